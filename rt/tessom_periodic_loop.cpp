// Fitting and applying periodic loops (screw motions).

#include "rt/tessom_periodic_loop.h"

#include "rt/tessom_math.h"

#include <cmath>

namespace
{

const real32 Pi = 3.14159274f;
const real32 MinimumRadius = 0.0001f;
const real32 HalfTurnWindow = 1e-5f;

// The turn of the loop after Angle radians about its axis.
void LoopTurn(const periodic_loop *Loop, real32 Angle, real32 *Turn)
{
    // With the zero Axis and zero dAngle of a cycle that does not turn, this gives 0, 0, 0, 1, the
    // identity.
    real32 Sine = std::sin(Angle * 0.5f);
    Turn[0] = Sine * Loop->Axis[0];
    Turn[1] = Sine * Loop->Axis[1];
    Turn[2] = Sine * Loop->Axis[2];
    Turn[3] = std::cos(Angle * 0.5f);
}

// BasisX and BasisY of a loop whose chord Chord (across the axis) is turned
// by Angle about Axis on a circle of Radius.
void SetLoopBasis(periodic_loop *Loop, const real32 *Chord, real32 Angle)
{
    real32 Centre[3];
    VectorCopy3(Centre, Chord);
    VectorScale3(Centre, 0.5f);
    VectorCopy3(Loop->BasisY, Chord);
    NormalizeOrZero3(Loop->BasisY);
    // BasisX serves as scratch here: the unit direction across both chord and axis, along which
    // the centre lies.
    VectorCrossProduct3(Loop->BasisX, Loop->BasisY, Loop->Axis);
    NormalizeOrZero3(Loop->BasisX);
    if (!(ScalarAbs(Angle - Pi) <= HalfTurnWindow))
    {
        // The centre lies on the chord's bisector; rounding near a half
        // turn can make the squared distance slightly negative.
        real32 Side = ScalarAbs(Angle) <= Pi ? -1.0f : 1.0f;
        // Half the chord, the centre's distance and the radius form a right triangle: a quarter
        // turn with Radius 1 has a squared chord of 2, so Distance is sqrt(1 - 0.5), about 0.707.
        real32 Radicand = Loop->Radius * Loop->Radius - 0.25f * VectorLengthSquared3(Chord);
        real32 Distance = Radicand > 0.0f ? ScalarSqrt(Radicand) : 0.0f;
        VectorAddScaled3(Centre, Side * Distance, Loop->BasisX);
    }
    // Centre is measured from the start point, so its negation points from the centre back to the
    // start.
    VectorCopy3(Loop->BasisX, Centre);
    VectorNegate3(Loop->BasisX);
    NormalizeOrZero3(Loop->BasisX);
    VectorCrossProduct3(Loop->BasisY, Loop->Axis, Loop->BasisX);
    NormalizeOrZero3(Loop->BasisY);
}

}  // namespace

void ZeroPeriodicLoop(periodic_loop *Loop)
{
    FillBytes(sizeof(*Loop), 0, Loop);
}

void FitPeriodicLoop(const real32 *StartPosition, const real32 *StartOrientation, const real32 *EndPosition,
                     const real32 *EndOrientation, real32 Seconds, periodic_loop *Loop)
{
    // Clearing first leaves BasisX and BasisY zero when the radius is too small for SetLoopBasis.
    ZeroPeriodicLoop(Loop);
    real32 Turn[4];
    QuaternionConjugateMultiply(Turn, StartOrientation, EndOrientation);
    const real32 Inverse[4] = {-StartOrientation[0], -StartOrientation[1], -StartOrientation[2],
                               StartOrientation[3]};
    real32 ToStartFrame[9];
    Matrix3x3FromQuaternion(ToStartFrame, Inverse);

    VectorCopy3(Loop->Axis, Turn);
    real32 TurnSine = VectorLength3(Loop->Axis);
    bool32 Turns = TurnSine > 0.0f;
    if (Turns)
    {
        VectorScale3(Loop->Axis, 1.0f / TurnSine);
    }
    real32 Chord[3];
    VectorSubtract3(Chord, EndPosition, StartPosition);
    TransformVector3x3InPlace(Chord, ToStartFrame);
    Loop->dZ = InnerProduct3(Chord, Loop->Axis);
    VectorAddScaled3(Chord, -Loop->dZ, Loop->Axis);
    // TurnSine is not negative, so the angle runs from 0 to two Pi; SetLoopBasis picks the
    // centre's side by comparing it with Pi.
    Loop->dAngle = Turns ? 2.0f * ScalarArcTan2(TurnSine, Turn[3]) : 0.0f;

    // The squared chord is Radius squared times this scale: at a quarter turn the scale is 2, so a
    // squared chord of 2 gives Radius 1.
    real32 ChordScale = 2.0f * (1.0f - ScalarCos(Loop->dAngle));
    Loop->Radius = ChordScale > 0.0f ? ScalarSqrt(VectorLengthSquared3(Chord) / ChordScale) : 0.0f;
    if (Loop->Radius > MinimumRadius)
    {
        SetLoopBasis(Loop, Chord, Loop->dAngle);
    }
    if (Seconds > 0.0f)
    {
        // The rates come last because the radius and the basis need the angle of the whole cycle.
        Loop->dAngle /= Seconds;
        Loop->dZ /= Seconds;
    }
}

void ComputePeriodicLoopVector(const periodic_loop *Loop, real32 Seconds, real32 *Out)
{
    real32 Angle = Seconds * Loop->dAngle;
    VectorCopy3(Out, Loop->Axis);
    VectorScale3(Out, Seconds * Loop->dZ);
    VectorAddScaled3(Out, (std::cos(Angle) - 1.0f) * Loop->Radius, Loop->BasisX);
    VectorAddScaled3(Out, std::sin(Angle) * Loop->Radius, Loop->BasisY);
}

void ApplyPeriodicLoop(const periodic_loop *Loop, real32 Seconds, real32 *Position, real32 *Orientation)
{
    real32 Displacement[3];
    ComputePeriodicLoopVector(Loop, Seconds, Displacement);
    // The displacement must be rotated by the orientation from before the turn, so Orientation is
    // updated last.
    RotateVectorByQuaternion(Displacement, Orientation);
    VectorAddScaled3(Position, 1.0f, Displacement);
    real32 Turn[4];
    LoopTurn(Loop, Seconds * Loop->dAngle, Turn);
    QuaternionMultiply(Orientation, Orientation, Turn);
}
