/*
 * Works out what a stored animation curve yields at a given time, finds tracks by name and
 * measures how far two orientations lie apart. The curve's arrays decide the path: without
 * controls the identity is copied, without knots the nearest sample, and otherwise the runtime's
 * spline code is called.
 */
#include "tests/support/track_curve_values.h"

#include "rt/tessom_bspline_evaluation.h"
#include "rt/tessom_bspline_fitting.h"

#include <cmath>
#include <cstring>

void EvaluateTrackCurve(const curve &Curve, int32 Dimension, bool Normalize, real32 TimeStep, real32 Seconds,
                        const real32 *Identity, real32 *Value)
{
    // ControlCount counts reals, not points: 12 controls of dimension 3 are 4 points.
    int32 Points = Dimension > 0 ? Curve.ControlCount / Dimension : 0;
    if (Points < 1 || !Curve.Controls)
    {
        std::memcpy(Value, Identity, Dimension * sizeof(real32));
        return;
    }
    if (Curve.KnotCount < 1 || !Curve.Knots)
    {
        long Sample = TimeStep > 0 ? std::lround(Seconds / TimeStep) : 0;
        // Times outside the curve hold its first or last sample. At a TimeStep of 0.1, 0.26
        // seconds rounds to sample 3, which becomes 2 if there are only 3 points.
        Sample = Sample < 0 ? 0 : (Sample >= Points ? Points - 1 : Sample);
        std::memcpy(Value, Curve.Controls + Sample * Dimension, Dimension * sizeof(real32));
        return;
    }
    SampleSpline(Dimension, Normalize, &Curve, LocateKnotSpan(Curve.KnotCount, Curve.Knots, Seconds), Seconds, Value);
}

double TurnDegreesBetween(const real32 *A, const real32 *B)
{
    // conjugate(A) B: its vector part's length and its real part.
    double Ax = A[0], Ay = A[1], Az = A[2], Aw = A[3], Bx = B[0], By = B[1], Bz = B[2], Bw = B[3];
    double X = Aw * Bx - Ax * Bw - Ay * Bz + Az * By;
    double Y = Aw * By - Ay * Bw - Az * Bx + Ax * Bz;
    double Z = Aw * Bz - Az * Bw - Ax * By + Ay * Bx;
    double W = Aw * Bw + Ax * Bx + Ay * By + Az * Bz;
    // The absolute real part makes q and -q the same turn, and atan2 stays exact for tiny angles
    // where an arc cosine loses digits. Length and real part both 0.707 give 45 degrees, doubled
    // to 90.
    return 2 * std::atan2(std::sqrt(X * X + Y * Y + Z * Z), std::fabs(W)) * 180 / 3.14159265358979323846;
}

const transform_track *FindTransformTrack(const track_group &Group, const char *Name)
{
    for (int32 Index = 0; Index < Group.TransformTrackCount; ++Index)
        if (std::strcmp(Group.TransformTracks[Index].Name, Name) == 0)
            return &Group.TransformTracks[Index];
    return nullptr;
}

const vector_track *FindVectorTrack(const track_group &Group, const char *Name)
{
    for (int32 Index = 0; Index < Group.VectorTrackCount; ++Index)
        if (std::strcmp(Group.VectorTracks[Index].Name, Name) == 0)
            return &Group.VectorTracks[Index];
    return nullptr;
}
