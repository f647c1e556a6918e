#ifndef TESSOM_BSPLINE_FITTING_H
#define TESSOM_BSPLINE_FITTING_H

// Least-squares B-spline fitting of uniformly spaced samples of any
// supported dimension (positions, quaternions, scale-shear matrices,
// attribute and morph values) within a tolerance.
//
// The fit starts from a minimal knot vector (plus knots at detected jumps and
// creases), solves the control points, and then adds at most one knot per
// span and pass where a sample's error exceeds the tolerance, until no span
// needs splitting. Spans shorter than 3 samples (6 for the first span and for
// a span right after a repeated knot) are never split. Knots are worked out
// in sample units and returned in time units (sample index x TimeStep).
//
// The result is a curve in the sense of tessom_bspline_evaluation.h: as many
// control points as knots, evaluated with renormalisation when the samples
// are quaternions.
//
// Usage: allocate one solver for the largest degree and sample count of a
// run of fits, size the output arrays with GetMaximumKnotCount, fit any
// number of curves of that size or smaller with the same solver, then
// deallocate it. A solver keeps nothing between fits. Fitting uses the
// solver's memory and is not reentrant for one solver.

#include "rt/tessom_types.h"

struct BSplineSolver;

// Bits of the Flags argument of FitBSplineToSamples.
enum BSplineFitFlags
{
    // Samples are unit quaternions (Dimension 4, made continuous by the
    // caller): a sample's error is |1 - dot(sample, fitted value)| and the
    // curve is evaluated with renormalisation.
    BSplineFitQuaternions = 1,
    // Degree + 1 knots at every interior sample further than JumpThreshold
    // from a neighbour.
    BSplineFitJumpKnots = 2,
    // Degree knots at every interior sample whose second difference is
    // longer than CreaseThreshold (a jump wins over a crease).
    BSplineFitCreaseKnots = 4,
    // A refinement knot goes at the worst sample; without it, at the middle
    // of the span.
    BSplineFitSplitAtWorstSample = 8,
    // Degree - 1 extra knots at 0.1, 0.2, ... sample units after the first.
    BSplineFitLeadingKnots = 16,
    // The first and last control points are the first and last samples.
    BSplineFitPinEnds = 32
};

// (Degree + 1) x SampleCount: the most knots (and control points) a fit can
// return; size KnotsOut with it and ControlsOut with it times Dimension.
int32 GetMaximumKnotCount(int32 Degree, int32 SampleCount);

// A solver for fits of degree up to MaximumDegree (0..3) and up to
// SampleCount samples: one block from the allocation hooks. Null when the
// block cannot be allocated or the sizes are out of range (logged).
BSplineSolver *AllocateBSplineSolver(int32 MaximumDegree, int32 SampleCount);
void DeallocateBSplineSolver(BSplineSolver *Solver);

// Fits SampleCount samples of Dimension reals (sample-major) with a curve of
// Degree and returns its knot count; KnotsOut receives the knots in time
// units, ControlsOut the control points (KnotCount x Dimension reals).
//
// Thresholds are in the samples' own unit and are converted once, here:
// - plain samples: distances (the error of a sample is its Euclidean
//   distance from the curve; a jump is a distance to a neighbour; a crease
//   the length of 2 x sample i - sample i-1 - sample i+1);
// - quaternions (BSplineFitQuaternions): all three are quaternion errors,
//   1 - cos(angle / 2), as the animation conversion makes from its angle
//   tolerances; a sample is within Tolerance when |1 - dot| is not above it,
//   and a jump or crease counts when its squared quaternion distance exceeds
//   2 x the threshold (the squared distance of a turn whose error is that
//   threshold).
// A sample whose error equals the tolerance is within it.
//
// Every sample but the first is measured in every refinement pass, those
// on knots included; with BSplineFitPinEnds the measure is taken on the
// pinned curve, so that the samples next to the ends keep to the tolerance
// too (and the first and last samples are met exactly). Where a sample
// misses the tolerance in a span too short to split, it stays missed.
//
// One sample gives one knot (0) whose control point is the sample; no
// samples give 0 and write nothing. A null solver, a SampleCount above the
// solver's, a Degree outside 0 .. the solver's MaximumDegree, or a Dimension
// that the evaluation lacks for the chosen normalisation (1, 2, 3, 4, 9;
// quaternions above degree 0: 3 or 4) is logged and gives 0.
int32 FitBSplineToSamples(BSplineSolver *Solver, real32 TimeStep, int32 SampleCount, const real32 *Samples,
                          uint32 Flags, real32 Tolerance, real32 JumpThreshold, real32 CreaseThreshold,
                          int32 Dimension, int32 Degree, real32 *KnotsOut, real32 *ControlsOut);

// The smallest index j >= 1 with t <= Knots[j] (binary search over Count
// sorted knots); 1 when Count is below 2. For t beyond the last knot the
// answer is Count - 1, whose span then extends past its end. Locates the
// span of a time for SampleSpline.
int32 LocateKnotSpan(int32 Count, const real32 *Knots, real32 t);

#endif
