#ifndef TESSOM_BSPLINE_EVALUATION_H
#define TESSOM_BSPLINE_EVALUATION_H

// Evaluation of B-spline curves of degree 0 to 3 and the basis values the
// curve fitting puts into its normal equations.
//
// A curve (the file format's `curve`) has KnotCount knots and as many control
// points of Dimension reals; the dimension is not stored, callers pass it.
// Span j is the parameter interval (Knots[j-1], Knots[j]]; its value depends
// on the control points j - Degree .. j and the knots j - Degree ..
// j + Degree - 1. Past either end the curve repeats its first (last) knot and
// control point, so it starts at its first control point and ends at its last.
//
// A window for span j is a knot pointer W with W[0] = Knots[j], valid from
// W[-Degree] to W[Degree - 1], and a control pointer C with C[0] = control
// point j, valid from C[-Degree x Dimension] to C[Dimension - 1].
//
// Supported: every degree 0..3 with the dimensions 1, 2, 3, 4 and 9; with
// renormalisation, degree 0 with all of these and degrees 1..3 with 3 and 4
// (unit vectors and quaternions). A renormalised value V is scaled by
// (3 - |V|^2) / 2, one Newton step towards unit length. Errors are logged
// with origin LogOriginBSpline.

#include "rt/tessom_object_types.h"
#include "rt/tessom_types.h"

enum
{
    BSplineDegreeLimit = 4,      // degrees 0 .. BSplineDegreeLimit - 1
    BSplineDimensionLimit = 10,  // dimensions below this are looked up
    // Scratch that GatherSplineWindow may fill: 2 x Degree knots and as many
    // control points of up to nine reals.
    BSplineWindowKnotCapacity = 2 * (BSplineDegreeLimit - 1),
    BSplineWindowControlCapacity = 2 * (BSplineDegreeLimit - 1) * 9
};

// Out[-Degree .. 0] := the basis values at t of the control points
// j - Degree .. j of the span whose knot window is W (t in (W[-1], W[0]];
// outside it the span's polynomials are extended). Degree must be 0..3.
void ComputeBSplineBasis(int32 Degree, const real32 *W, real32 t, real32 *Out);
// Out[0 .. 2] (Out[0 .. 3]) := the degree-2 (degree-3) basis values of the
// span's control points j - 2 .. j (j - 3 .. j); reads W[-2] .. W[1]
// (W[-3] .. W[2]). Every ratio of the Cox-de Boor recursion is rounded to
// real32 before use.
void QuadraticBasis(const real32 *W, real32 t, real32 *Out);
void CubicBasis(const real32 *W, real32 t, real32 *Out);

// A kernel: Result (Dimension reals) := the value at t of the window (W, C).
typedef void BSplineKernel(const real32 *W, const real32 *C, real32 t, real32 *Result);
// The kernel for Degree, Dimension and Normalize; when there is none, logs
// why (the degree, the dimension or the combination) and answers null.
BSplineKernel *GetBSplineKernel(int32 Degree, int32 Dimension, bool32 Normalize);
// Result (Dimension reals) := the value at t of the window (W, C) of a
// degree-Degree curve. An unsupported combination is logged as in
// GetBSplineKernel and leaves Result untouched.
void SampleBSpline(int32 Degree, int32 Dimension, bool32 Normalize, const real32 *W, const real32 *C, real32 t,
                   real32 *Result);
// Result := the value at t of Curve's span KnotIndex (1 .. KnotCount - 1, a
// span of positive length; t outside the span extends its polynomial; a
// degree-0 curve also has span 0, its first control point, which holds at
// the first knot itself). A
// curve of one knot gives its control point for any t; one of no knots
// leaves Result untouched. A padded window of a renormalised 4-dimensional
// curve has its quaternions made continuous before evaluation.
void SampleSpline(int32 Dimension, bool32 Normalize, const curve *Curve, int32 KnotIndex, real32 t,
                  real32 *Result);
// Points *W and *C at span KnotIndex of Curve when its whole window lies in
// the curve (answer false); otherwise copies the window into the scratch
// (BSplineWindowKnotCapacity knots, BSplineWindowControlCapacity reals),
// repeating the first knot and control point before the curve and the last
// ones after it, points *W and *C into the scratch and answers true. Needs
// KnotCount >= 1.
bool32 GatherSplineWindow(int32 Dimension, const curve *Curve, int32 KnotIndex, real32 *KnotScratch,
                          real32 *ControlScratch, const real32 **W, const real32 **C);

#endif
