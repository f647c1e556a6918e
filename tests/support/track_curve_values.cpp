#include "tests/support/track_curve_values.h"

#include "rt/tessom_bspline_evaluation.h"
#include "rt/tessom_bspline_fitting.h"

#include <cmath>
#include <cstring>

void EvaluateTrackCurve(const curve &Curve, int32 Dimension, bool Normalize, real32 TimeStep, real32 Seconds,
                        const real32 *Identity, real32 *Value)
{
    int32 Points = Dimension > 0 ? Curve.ControlCount / Dimension : 0;
    if (Points < 1 || !Curve.Controls)
    {
        std::memcpy(Value, Identity, Dimension * sizeof(real32));
        return;
    }
    if (Curve.KnotCount < 1 || !Curve.Knots)
    {
        long Sample = TimeStep > 0 ? std::lround(Seconds / TimeStep) : 0;
        Sample = Sample < 0 ? 0 : (Sample >= Points ? Points - 1 : Sample);
        std::memcpy(Value, Curve.Controls + Sample * Dimension, Dimension * sizeof(real32));
        return;
    }
    SampleSpline(Dimension, Normalize, &Curve, LocateKnotSpan(Curve.KnotCount, Curve.Knots, Seconds), Seconds, Value);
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
