/*
 * Records sampled transforms frame by frame and checks that they end up as one continuous run for
 * each transform, ready for curve fitting. A sampler is created for a fixed number of transforms
 * and samples; each frame sets its transforms and then advances, and the runs are read once
 * sampling is over. One test follows that path on through the B-spline solver and compares the
 * fitted curves with the samples. Another checks that impossible sizes and a failed allocation
 * give no sampler.
 */
#include "rt/tessom_track_group_sampler.h"

#include "rt/tessom_bspline_evaluation.h"
#include "rt/tessom_bspline_fitting.h"
#include "rt/tessom_log.h"
#include "tests/rt/math_test_helpers.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Transform t at sample s: every real encodes (t, s, component).
void SampleValues(int32 Transform, int32 Sample, real32 *Position, real32 *Orientation, real32 *ScaleShear)
{
    for (int32 C = 0; C < 9; ++C)
    {
        // Transform 1, sample 2, component 2 gives 100 + 20 + 2 = 122. Samples and components stay
        // below 10, so no two places share a value, and the sign and the half below tell the three
        // arrays apart.
        real32 Value = 100.0f * Transform + 10.0f * Sample + C;
        if (C < 3)
        {
            Position[C] = Value;
        }
        if (C < 4)
        {
            Orientation[C] = -Value;
        }
        ScaleShear[C] = 0.5f * Value;
    }
}

TEST(TrackGroupSampler, FramesLandInTransformMajorRuns)
{
    TrackGroupSampler *Sampler = NewTrackGroupSampler(2, 3);
    ASSERT_NE(nullptr, Sampler);
    EXPECT_EQ(0, Sampler->CurrentSample);
    // 2 transforms * 3 samples * 3 reals; the other two counts use 4 and 9 reals in place of 3.
    EXPECT_EQ(18, Sampler->PositionCount);
    EXPECT_EQ(24, Sampler->OrientationCount);
    EXPECT_EQ(54, Sampler->ScaleShearCount);
    // The run of one transform covers all of its samples, here 3 * 3 = 9 reals.
    EXPECT_EQ(SamplerPositions(Sampler, 0) + 9, SamplerPositions(Sampler, 1));
    EXPECT_EQ(SamplerOrientations(Sampler, 0) + 12, SamplerOrientations(Sampler, 1));
    EXPECT_EQ(SamplerScaleShears(Sampler, 0) + 27, SamplerScaleShears(Sampler, 1));

    for (int32 Sample = 0; Sample < 3; ++Sample)
    {
        for (int32 Transform = 0; Transform < 2; ++Transform)
        {
            real32 Position[3], Orientation[4], ScaleShear[9];
            SampleValues(Transform, Sample, Position, Orientation, ScaleShear);
            SetSamplerTransform(Sampler, Transform, Position, Orientation, ScaleShear);
        }
        // Advances once per frame, after both transforms are set, since they share the current
        // sample.
        AdvanceSamplerFrame(Sampler);
    }
    EXPECT_EQ(3, Sampler->CurrentSample);
    for (int32 Transform = 0; Transform < 2; ++Transform)
    {
        for (int32 Sample = 0; Sample < 3; ++Sample)
        {
            real32 Position[3], Orientation[4], ScaleShear[9];
            SampleValues(Transform, Sample, Position, Orientation, ScaleShear);
            EXPECT_TRUE(RealsNear(Position, SamplerPositions(Sampler, Transform) + 3 * Sample, 3, 0.0f));
            EXPECT_TRUE(RealsNear(Orientation, SamplerOrientations(Sampler, Transform) + 4 * Sample, 4, 0.0f));
            EXPECT_TRUE(RealsNear(ScaleShear, SamplerScaleShears(Sampler, Transform) + 9 * Sample, 9, 0.0f));
        }
    }
    // Transform 1 at sample 2 is the last entry of each array.
    EXPECT_EQ(122.0f, Sampler->Positions[17]);
    EXPECT_EQ(-123.0f, Sampler->Orientations[23]);
    EXPECT_EQ(64.0f, Sampler->ScaleShears[53]);
    FreeTrackGroupSampler(Sampler);
}

TEST(TrackGroupSampler, SampledRunsFitCurvesOverTheWholeAnimation)
{
    // 10 frames at 30 frames per second, oversampled twice: 21 samples, a
    // time step of 1/60 s and a duration of 1/3 s.
    const int32 Frames = 10, Oversampling = 2;
    // Twenty steps have twenty-one ends; the extra sample puts the last one exactly at the end of
    // the animation.
    const int32 SampleCount = Frames * Oversampling + 1;
    const real32 TimeStep = (1.0f / 30.0f) / Oversampling;
    TrackGroupSampler *Sampler = NewTrackGroupSampler(1, SampleCount);
    ASSERT_NE(nullptr, Sampler);
    for (int32 Sample = 0; Sample < SampleCount; ++Sample)
    {
        real32 T = Sample * TimeStep;
        // Constant, linear and quadratic components, all of which a curve of degree 2 can follow.
        const real32 Position[3] = {T, 2.0f * T * T, -1.0f};
        real32 Angle = 3.0f * T;
        // Every other sample as the sign-flipped twin a scene may hand over.
        real32 Sign = Sample % 2 ? -1.0f : 1.0f;
        // A turn about y at 3 radians per second. Quaternions hold the half angle, hence the 0.5.
        const real32 Orientation[4] = {0, Sign * std::sin(Angle * 0.5f), 0, Sign * std::cos(Angle * 0.5f)};
        SetSamplerTransform(Sampler, 0, Position, Orientation, IdentityScaleShear);
        AdvanceSamplerFrame(Sampler);
    }
    // Must come before the fit, which would otherwise try to follow a jump between q and -q at
    // each step.
    EnsureQuaternionContinuity(SampleCount, SamplerOrientations(Sampler, 0));

    BSplineSolver *Solver = AllocateBSplineSolver(3, SampleCount);
    ASSERT_NE(nullptr, Solver);
    std::vector<real32> Knots(GetMaximumKnotCount(3, SampleCount));
    // Four reals per knot is enough for the larger of the two runs, the orientations.
    std::vector<real32> Controls(4 * Knots.size());
    struct Run
    {
        real32 *Samples;
        int32 Dimension;
        uint32 Flags;
        // The orientation tolerance is one minus the cosine of half of 0.5 degrees, given in
        // radians.
        real32 Tolerance;
    } Runs[] = {
        {SamplerPositions(Sampler, 0), 3, 0x30, 0.0001f},
        {SamplerOrientations(Sampler, 0), 4, 0x31, 1.0f - std::cos(0.5f * 0.017453292f * 0.5f)},
    };
    for (const Run &R : Runs)
    {
        // The solver and both buffers are used again for the next run, so each curve has to be
        // checked before the following fit overwrites it.
        int32 Count = FitBSplineToSamples(Solver, TimeStep, SampleCount, R.Samples, R.Flags, R.Tolerance, 1.0f,
                                          1.0f, R.Dimension, 2, Knots.data(), Controls.data());
        ASSERT_GE(Count, 2);
        EXPECT_FLOAT_EQ(1.0f / 3.0f, Knots[Count - 1]);
        curve Curve{2, Count, Knots.data(), Count * R.Dimension, Controls.data()};
        for (int32 Sample = 0; Sample < SampleCount; ++Sample)
        {
            real32 T = Sample * TimeStep;
            real32 Value[4];
            // Bit 0 is set only in the orientation run's flags and is passed on here, so fitting
            // and evaluation treat the run alike.
            SampleSpline(R.Dimension, R.Flags & 1, &Curve, LocateKnotSpan(Count, Knots.data(), T), T, Value);
            EXPECT_TRUE(RealsNear(R.Samples + Sample * R.Dimension, Value, R.Dimension, 0.005f)) << Sample;
        }
    }
    DeallocateBSplineSolver(Solver);
    FreeTrackGroupSampler(Sampler);
}

TEST(TrackGroupSampler, CountsBeyondTheAddressSpaceAreRefused)
{
    struct Case
    {
        int32 TransformCount;
        int32 SampleCount;
    } Cases[] = {{-1, 10}, {10, -1}, {0x10000, 0x10000}, {1000, 0x7FFFFFFF}, {6000, 10000}};
    for (const Case &C : Cases)
    {
        LogCapture Log;
        EXPECT_EQ(nullptr, NewTrackGroupSampler(C.TransformCount, C.SampleCount));
        EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to sample")) << C.TransformCount << " " << C.SampleCount;
    }
    // Zero counts are valid, unlike negative ones, and give a sampler that still has to be freed.
    TrackGroupSampler *Empty = NewTrackGroupSampler(0, 0);
    ASSERT_NE(nullptr, Empty);
    FreeTrackGroupSampler(Empty);

    AllocationFaults Faults;
    Faults.FailOnly(0);
    EXPECT_EQ(nullptr, NewTrackGroupSampler(4, 100));
    // Confirms that the null came from the injected failure and not from a refused size.
    EXPECT_TRUE(Faults.Failed());
}

}  // namespace
