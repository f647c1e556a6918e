#ifndef TESSOM_TESTS_TRACK_CURVE_VALUES_H
#define TESSOM_TESTS_TRACK_CURVE_VALUES_H

// Values of written track curves, as a reader of the file finds them.

#include "rt/tessom_object_types.h"

// Value (Dimension reals) := the curve at Seconds: a fitted curve by the
// runtime's B-spline evaluation (renormalised for orientations), a raw one
// (controls but no knots: one control a sample, TimeStep apart) by its
// nearest sample, a curve without controls as Identity.
void EvaluateTrackCurve(const curve &Curve, int32 Dimension, bool Normalize, real32 TimeStep, real32 Seconds,
                        const real32 *Identity, real32 *Value);

// The angle in degrees of the turn between two unit quaternions (either
// sign), worked out in double precision from their relative turn.
double TurnDegreesBetween(const real32 *A, const real32 *B);

// The track of that name in the group, or null.
const transform_track *FindTransformTrack(const track_group &Group, const char *Name);
const vector_track *FindVectorTrack(const track_group &Group, const char *Name);

#endif
