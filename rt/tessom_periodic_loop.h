#ifndef TESSOM_PERIODIC_LOOP_H
#define TESSOM_PERIODIC_LOOP_H

// Periodic loops: the per-cycle motion of a looping animation whose root
// moves and turns, as a screw motion about one axis (the file format's
// `periodic_loop`). With a = t x dAngle, the displacement after t seconds,
// in the frame of the loop's start orientation, is
//   t x dZ x Axis + (cos a - 1) x Radius x BasisX + sin a x Radius x BasisY
// and the turn is the quaternion (sin(a/2) x Axis, cos(a/2)). BasisX points
// from the circle's centre to the start point, BasisY = Axis x BasisX; a
// loop of Radius 0.0001 or less has zero BasisX and BasisY. Positions are 3
// reals, orientations quaternions x, y, z, w.

#include "rt/tessom_object_types.h"
#include "rt/tessom_types.h"

// All twelve reals := 0 (a loop that neither moves nor turns).
void ZeroPeriodicLoop(periodic_loop *Loop);
// Fits the loop that carries the start transform to the end transform in
// Seconds; dAngle and dZ are per second, or per cycle when Seconds is not
// above 0. A cycle that does not turn (equal orientations) gets a zero Axis
// and dAngle 0 instead of an undefined axis.
void FitPeriodicLoop(const real32 *StartPosition, const real32 *StartOrientation, const real32 *EndPosition,
                     const real32 *EndOrientation, real32 Seconds, periodic_loop *Loop);
// Out := the displacement after Seconds, in the loop's frame.
void ComputePeriodicLoopVector(const periodic_loop *Loop, real32 Seconds, real32 *Out);
// Advances a transform by Seconds of the loop: Position moves by the
// displacement rotated by Orientation, then Orientation turns by the loop.
void ApplyPeriodicLoop(const periodic_loop *Loop, real32 Seconds, real32 *Position, real32 *Orientation);

#endif
