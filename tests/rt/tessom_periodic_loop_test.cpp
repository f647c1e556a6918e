/*
 * Fits a helical motion, a turn about an axis plus a slide along it, to a start pose, an end pose
 * and a duration, then checks the fitted fields and plays the motion back. FitPeriodicLoop fills
 * the periodic_loop; ComputePeriodicLoopVector and ApplyPeriodicLoop then use it, and must be
 * given the fitted duration in total to arrive at the end pose. The random cases use constant
 * seeds, so a failing trial number can be run again.
 */
#include "rt/tessom_periodic_loop.h"

#include "rt/tessom_math.h"
#include "tests/rt/math_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

const real32 Pi = 3.14159274f;

// Quaternions are stored x, y, z, w and hold the half angle: Pi / 2 gives (0, 0, 0.707, 0.707),
// and Pi gives about (0, 0, 1, 0).
void TurnAboutZ(real32 Angle, real32 *Q)
{
    Q[0] = 0.0f;
    Q[1] = 0.0f;
    Q[2] = std::sin(Angle * 0.5f);
    Q[3] = std::cos(Angle * 0.5f);
}

::testing::AssertionResult LoopIsFinite(const periodic_loop &Loop)
{
    // The struct is read as one run of reals, so Radius has to stay the first of twelve adjacent
    // real32 members: Radius, three vectors and two rates make 1 + 9 + 2.
    const real32 *Reals = &Loop.Radius;
    for (int32 I = 0; I < 12; ++I)
    {
        if (!std::isfinite(Reals[I]))
        {
            return ::testing::AssertionFailure() << "real " << I << " is " << Reals[I];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PeriodicLoop, HalfAndQuarterTurnsAboutZ)
{
    const real32 Origin[3] = {0, 0, 0};
    const real32 End[3] = {2, 0, 0};
    const real32 H = std::sqrt(0.5f);
    // The chord runs from the origin to (2, 0, 0), so the centre lies 1 / tan(Angle / 2) to the
    // side of its midpoint (1, 0, 0). For Pi / 2 that is 1, the centre is (1, 1, 0) and the radius
    // sqrt(2). BasisX is the unit vector from the centre to the start, (-H, -H, 0), and BasisY is
    // Axis x BasisX, (H, -H, 0).
    struct Case
    {
        real32 Angle;
        real32 Radius;
        real32 BasisX[3];
        real32 BasisY[3];
    } Cases[] = {
        {Pi, 1.0f, {-1, 0, 0}, {0, -1, 0}},                     // the centre is the chord's midpoint
        {Pi / 2, std::sqrt(2.0f), {-H, -H, 0}, {H, -H, 0}},     // the centre is (1, 1, 0)
        {1.5f * Pi, std::sqrt(2.0f), {-H, H, 0}, {-H, -H, 0}},  // beyond a half turn: (1, -1, 0)
    };
    for (const Case &C : Cases)
    {
        real32 EndOrientation[4];
        TurnAboutZ(C.Angle, EndOrientation);
        periodic_loop Loop;
        FitPeriodicLoop(Origin, IdentityOrientation, End, EndOrientation, 1.0f, &Loop);
        const real32 Axis[3] = {0, 0, 1};
        // At 1.5 * Pi the end quaternion has a negative w, the cosine of 135 degrees. The axis
        // must still be +Z with the long turn kept, not -Z with a turn of Pi / 2.
        EXPECT_TRUE(RealsNear(Axis, Loop.Axis, 3, 1e-6f)) << C.Angle;
        EXPECT_NEAR(0.0f, Loop.dZ, 1e-6f);
        EXPECT_NEAR(C.Angle, Loop.dAngle, 1e-5f);
        EXPECT_NEAR(C.Radius, Loop.Radius, 1e-5f);
        EXPECT_TRUE(RealsNear(C.BasisX, Loop.BasisX, 3, 1e-5f)) << C.Angle;
        EXPECT_TRUE(RealsNear(C.BasisY, Loop.BasisY, 3, 1e-5f)) << C.Angle;
        real32 Displacement[3];
        // The vector is relative to the start, which is the origin here, so after the full second
        // it equals End itself.
        ComputePeriodicLoopVector(&Loop, 1.0f, Displacement);
        EXPECT_TRUE(RealsNear(End, Displacement, 3, 1e-5f)) << C.Angle;
    }
}

TEST(PeriodicLoop, CarriesAnyStartToItsEndInOneStepOrMany)
{
    RandomMath Random(23);
    for (int32 Trial = 0; Trial < 200; ++Trial)
    {
        real32 StartPosition[3], EndPosition[3], StartOrientation[4], EndOrientation[4];
        Random.Vector3(StartPosition, 10.0f);
        Random.Vector3(EndPosition, 10.0f);
        Random.UnitQuaternion(StartOrientation);
        Random.UnitQuaternion(EndOrientation);
        real32 Seconds = Random.Uniform(0.5f, 3.0f);
        periodic_loop Loop;
        FitPeriodicLoop(StartPosition, StartOrientation, EndPosition, EndOrientation, Seconds, &Loop);
        ASSERT_TRUE(LoopIsFinite(Loop));

        real32 Position[3], Orientation[4];
        VectorCopy3(Position, StartPosition);
        VectorCopy4(Orientation, StartOrientation);
        // The pose is changed in place, which is why it is copied from the start here and again
        // before the stepped run.
        ApplyPeriodicLoop(&Loop, Seconds, Position, Orientation);
        EXPECT_TRUE(RealsNear(EndPosition, Position, 3, 2e-3f)) << Trial;
        EXPECT_TRUE(SameRotation(EndOrientation, Orientation, 1e-4f)) << Trial;

        // The way the animation conversion walks a cycle, sample by sample.
        VectorCopy3(Position, StartPosition);
        VectorCopy4(Orientation, StartOrientation);
        // Each step starts from the rounded result of the one before, so the tolerances below are
        // wider than for the single step: 5e-3 against 2e-3 for the position, 1e-3 against 1e-4
        // for the orientation.
        for (int32 Step = 0; Step < 20; ++Step)
        {
            ApplyPeriodicLoop(&Loop, Seconds / 20, Position, Orientation);
        }
        EXPECT_TRUE(RealsNear(EndPosition, Position, 3, 5e-3f)) << Trial;
        EXPECT_TRUE(SameRotation(EndOrientation, Orientation, 1e-3f)) << Trial;
    }
}

TEST(PeriodicLoop, NearAHalfTurnTheCentreStaysFinite)
{
    // Just outside the half-turn window the radius and the half chord agree
    // in real32, and rounding often makes their squared difference negative.
    const real32 Origin[3] = {0, 0, 0};
    RandomMath Random(31);
    // K * 1e-6 sweeps the angle from 3e-4 below Pi to 3e-4 above it, with K = 0 landing on Pi
    // itself, so both sides of the half-turn window are covered.
    for (int32 K = -300; K <= 300; K += 5)
    {
        real32 Angle = Pi + (real32)K * 1e-6f;
        real32 EndOrientation[4];
        TurnAboutZ(Angle, EndOrientation);
        for (int32 Trial = 0; Trial < 10; ++Trial)
        {
            real32 End[3];
            Random.Vector3(End, 5.0f);
            periodic_loop Loop;
            FitPeriodicLoop(Origin, IdentityOrientation, End, EndOrientation, 2.0f, &Loop);
            ASSERT_TRUE(LoopIsFinite(Loop)) << K << " " << Trial;
            real32 Displacement[3];
            ComputePeriodicLoopVector(&Loop, 2.0f, Displacement);
            // Near a half turn the centre's distance from the chord's
            // midpoint is the root of a difference of nearly equal squares:
            // in real32 it is known to about the radius times 1e-3.
            real32 Reach = 2e-3f * (1.0f + VectorLength3(End));
            // The tolerance grows with the chord: an End of length 4 allows 2e-3 * 5 = 0.01. The
            // added 1 keeps it from shrinking to nothing for a very short chord.
            EXPECT_TRUE(RealsNear(End, Displacement, 3, Reach)) << K << " " << Trial;
        }
    }
}

TEST(PeriodicLoop, CyclesWithoutSidewaysMotionOrWithoutATurn)
{
    const real32 Origin[3] = {0, 0, 0};
    // A turn with motion only along the axis: a pure screw of radius 0.
    real32 Quarter[4];
    TurnAboutZ(Pi / 2, Quarter);
    const real32 Up[3] = {0, 0, 3};
    periodic_loop Loop;
    FitPeriodicLoop(Origin, IdentityOrientation, Up, Quarter, 2.0f, &Loop);
    const real32 Zero[3] = {0, 0, 0};
    EXPECT_NEAR(0.0f, Loop.Radius, 1e-6f);
    // With radius 0 there is no direction from the centre to the start, so both vectors must be
    // exactly zero and not a normalised rounding remainder.
    EXPECT_TRUE(RealsNear(Zero, Loop.BasisX, 3, 0.0f));
    EXPECT_TRUE(RealsNear(Zero, Loop.BasisY, 3, 0.0f));
    // Rates are per second: 3 units and a quarter turn in 2 seconds give 1.5 and Pi / 4.
    EXPECT_NEAR(1.5f, Loop.dZ, 1e-6f);
    EXPECT_NEAR(Pi / 4, Loop.dAngle, 1e-6f);
    // Seconds 0 keeps the rates per cycle.
    FitPeriodicLoop(Origin, IdentityOrientation, Up, Quarter, 0.0f, &Loop);
    EXPECT_NEAR(3.0f, Loop.dZ, 1e-6f);
    EXPECT_NEAR(Pi / 2, Loop.dAngle, 1e-6f);

    // A cycle that moves but does not turn has no axis to loop about.
    const real32 Aside[3] = {4, 1, 0};
    // Start and end share an orientation that is not the identity, so the zero turn has to come
    // from comparing the two. Loop still holds the previous fit, whose axis and angle must be
    // overwritten.
    FitPeriodicLoop(Origin, Quarter, Aside, Quarter, 1.0f, &Loop);
    EXPECT_TRUE(LoopIsFinite(Loop));
    EXPECT_TRUE(RealsNear(Zero, Loop.Axis, 3, 0.0f));
    EXPECT_EQ(0.0f, Loop.dAngle);
    EXPECT_EQ(0.0f, Loop.Radius);
}

TEST(PeriodicLoop, AZeroLoopChangesNothing)
{
    periodic_loop Loop;
    // Every byte is set to 0x7F, which makes each real a huge nonzero number, so a member that
    // ZeroPeriodicLoop left alone would show up in the loop below.
    std::memset(&Loop, 0x7F, sizeof(Loop));
    ZeroPeriodicLoop(&Loop);
    const real32 *Reals = &Loop.Radius;
    for (int32 I = 0; I < 12; ++I)
    {
        EXPECT_EQ(0.0f, Reals[I]);
    }
    real32 Position[3] = {1, -2, 3};
    real32 Orientation[4] = {0.5f, -0.5f, 0.5f, 0.5f};
    // The orientation has length exactly 1 (four times 0.25), and a tolerance of 0 demands that
    // the pose come back without even a rounding change.
    ApplyPeriodicLoop(&Loop, 1.7f, Position, Orientation);
    const real32 ExpectedPosition[3] = {1, -2, 3};
    const real32 ExpectedOrientation[4] = {0.5f, -0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(RealsNear(ExpectedPosition, Position, 3, 0.0f));
    EXPECT_TRUE(RealsNear(ExpectedOrientation, Orientation, 4, 0.0f));
}

}  // namespace
