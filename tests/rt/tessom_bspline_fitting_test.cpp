/*
 * Checks the B-spline fitter and the banded Cholesky solver beneath it against results that the
 * tests work out for themselves. A typical fitting test generates samples, packs the settings into
 * a FitRequest, runs them through Fit on a solver owned by a SolverHolder, then evaluates the
 * returned curve at the sample times with LargestError or compares its knots with an expected
 * list. Random inputs come from seeded generators that are drawn from in loop order, so adding or
 * reordering cases changes the signals of the later ones. The last two tests call the band
 * factorization and solve directly, factor first, since both work in place.
 */
#include "rt/tessom_bspline_fitting.h"

#include "rt/tessom_banded_cholesky.h"
#include "rt/tessom_bspline_evaluation.h"
#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "tests/rt/math_test_helpers.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

const real32 DegreesToRadians = 0.017453292f;

// The quaternion error of an angle tolerance in degrees, as the animation
// conversion passes it.
real32 QuaternionError(real32 Degrees)
{
    // Two unit quaternions whose rotations differ by an angle have a dot product of the cosine of
    // half that angle, hence the factor 0.5. For 2 degrees this gives 1 - cos(1 degree), about
    // 0.00015.
    return 1.0f - std::cos(Degrees * DegreesToRadians * 0.5f);
}

// Owns one solver for the length of a scope, so a failed ASSERT, which returns from the test
// early, still frees it.
struct SolverHolder
{
    BSplineSolver *Solver;
    SolverHolder(int32 MaximumDegree, int32 SampleCount)
        : Solver(AllocateBSplineSolver(MaximumDegree, SampleCount))
    {
    }
    ~SolverHolder() { DeallocateBSplineSolver(Solver); }
};

// A fitted curve with its own storage. There is one control point of Dimension values per knot, so
// Controls holds KnotCount * Dimension reals.
struct FitResult
{
    int32 Degree;
    int32 Dimension;
    bool32 Quaternions;
    int32 KnotCount;
    std::vector<real32> Knots;
    std::vector<real32> Controls;

    // The curve's value at t, in the span that holds t (degree 0 keeps its
    // first control point for the first knot itself).
    void Evaluate(real32 T, real32 *Value) const
    {
        // The curve structure takes pointers to mutable data, so the constness of this result has
        // to be cast away to build a view of it. The view borrows the vectors and must not outlive
        // them.
        curve Curve{Degree, KnotCount, const_cast<real32 *>(Knots.data()), KnotCount * Dimension,
                    const_cast<real32 *>(Controls.data())};
        int32 Span = Degree == 0 && T <= Knots[0] ? 0 : LocateKnotSpan(KnotCount, Knots.data(), T);
        SampleSpline(Dimension, Quaternions, &Curve, Span, T, Value);
    }
};

// The settings of one fit, in the order the tests' brace lists rely on: moving a field changes the
// meaning of those lists. TimeStep comes last and is set by name where a test needs something
// other than 1, which otherwise makes knot times equal sample indices.
struct FitRequest
{
    int32 Degree;
    int32 Dimension;
    uint32 Flags;
    real32 Tolerance;
    real32 JumpThreshold = 1.0f;
    real32 CreaseThreshold = 1.0f;
    real32 TimeStep = 1.0f;
};

FitResult Fit(BSplineSolver *Solver, const FitRequest &Request, const std::vector<real32> &Samples)
{
    // Samples are stored one after another, Dimension reals each, so 150 reals of dimension 3 are
    // 50 samples.
    int32 SampleCount = (int32)Samples.size() / Request.Dimension;
    FitResult Result{Request.Degree, Request.Dimension, (Request.Flags & BSplineFitQuaternions) != 0, 0, {}, {}};
    // Exactly the documented sizes, so that the sanitizer build sees any
    // write past them.
    Result.Knots.resize(GetMaximumKnotCount(Request.Degree, SampleCount));
    Result.Controls.resize(Result.Knots.size() * Request.Dimension);
    Result.KnotCount = FitBSplineToSamples(Solver, Request.TimeStep, SampleCount, Samples.data(), Request.Flags,
                                           Request.Tolerance, Request.JumpThreshold, Request.CreaseThreshold,
                                           Request.Dimension, Request.Degree, Result.Knots.data(),
                                           Result.Controls.data());
    // Cutting both vectors to the returned count lets tests compare whole vectors with ==. A
    // refused fit returns 0 and leaves them empty.
    Result.Knots.resize(Result.KnotCount);
    Result.Controls.resize((size_t)Result.KnotCount * Request.Dimension);
    return Result;
}

// The largest distance (for quaternions: angle in degrees) between a sample
// and the fitted curve, over every sample including the first and last, or
// over the samples First .. Last.
real32 LargestError(const FitResult &Result, const std::vector<real32> &Samples, real32 TimeStep,
                    size_t First = 0, size_t Last = ~(size_t)0)
{
    // The default Last is the largest size_t, so without an explicit range the size of Samples
    // ends the loop. Index * TimeStep rebuilds each sample's time, so TimeStep must be the one the
    // fit was made with.
    int32 Dimension = Result.Dimension;
    real32 Largest = 0.0f;
    for (size_t Index = First; Index <= Last && Index * Dimension < Samples.size(); ++Index)
    {
        // Nine is the largest dimension the tests fit.
        real32 Value[9];
        Result.Evaluate((real32)Index * TimeStep, Value);
        const real32 *Sample = &Samples[Index * Dimension];
        double Error;
        if (Result.Quaternions)
        {
            double Dot = 0.0, Length = 0.0;
            for (int32 C = 0; C < 4; ++C)
            {
                Dot += Sample[C] * Value[C];
                Length += Value[C] * Value[C];
            }
            // The curve's value is a blend of controls and need not have unit length, so it is
            // divided out here, while the samples are taken to be unit length. The absolute value
            // makes q and -q count as the same rotation, and the cap at 1 keeps rounding from
            // pushing acos out of its domain, where it would return NaN.
            double Cosine = std::fmin(1.0, std::fabs(Dot) / std::sqrt(Length));
            // acos gives half the rotation angle, so it is doubled before the conversion to
            // degrees.
            Error = 2.0 * std::acos(Cosine) / DegreesToRadians;
        }
        else
        {
            double Sum = 0.0;
            for (int32 C = 0; C < Dimension; ++C)
            {
                Sum += (Sample[C] - Value[C]) * (double)(Sample[C] - Value[C]);
            }
            Error = std::sqrt(Sum);
        }
        Largest = std::fmax(Largest, (real32)Error);
    }
    return Largest;
}

// Sums of three slow sines per component: smooth at the sample spacing.
std::vector<real32> SmoothSignal(RandomMath &Random, int32 SampleCount, int32 Dimension)
{
    std::vector<real32> Samples((size_t)SampleCount * Dimension);
    for (int32 C = 0; C < Dimension; ++C)
    {
        real32 Frequency[3], Phase[3], Amplitude[3];
        for (int32 H = 0; H < 3; ++H)
        {
            // At most 0.02 radians per sample means a full period takes at least 314 samples. With
            // three amplitudes of at most 1, a component moves by no more than 0.06 between
            // neighbours, and even nine components together by no more than 0.18, well below the
            // jump thresholds of 0.5 used with these signals.
            Frequency[H] = Random.Uniform(0.0f, 0.02f);
            Phase[H] = Random.Uniform(0.0f, 6.28f);
            Amplitude[H] = Random.Uniform(0.0f, 1.0f);
        }
        for (int32 I = 0; I < SampleCount; ++I)
        {
            real32 Value = 0.0f;
            for (int32 H = 0; H < 3; ++H)
            {
                Value += Amplitude[H] * std::sin(Frequency[H] * I + Phase[H]);
            }
            Samples[(size_t)I * Dimension + C] = Value;
        }
    }
    return Samples;
}

// Scales knots given in sample units to times. The result is compared exactly, so it has to round
// the same way as the fitter's own knots.
std::vector<real32> TimesStep(std::vector<real32> Knots, real32 TimeStep)
{
    for (real32 &Knot : Knots)
    {
        Knot *= TimeStep;
    }
    return Knots;
}

::testing::AssertionResult KnotsAreAscending(const FitResult &Result, int32 SampleCount, real32 TimeStep)
{
    // The count is tested first so that an empty result never reaches the element reads. Both ends
    // must match exactly, without a rounding allowance, and a fit of a single sample, which has
    // one knot, does not pass.
    if (Result.KnotCount < 2 || Result.Knots[0] != 0.0f ||
        Result.Knots[Result.KnotCount - 1] != (real32)(SampleCount - 1) * TimeStep)
    {
        return ::testing::AssertionFailure() << Result.KnotCount << " knots do not span the samples";
    }
    for (int32 Index = 1; Index < Result.KnotCount; ++Index)
    {
        // Equal neighbours are allowed, because jumps and creases repeat knots.
        if (Result.Knots[Index] < Result.Knots[Index - 1])
        {
            return ::testing::AssertionFailure() << "knot " << Index << " goes back";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(BSplineFitting, SmoothSignalsStayWithinToleranceAtEverySample)
{
    const int32 SampleCount = 200;
    const real32 TimeStep = 1.0f / 30.0f;
    const real32 Tolerance = 0.01f;
    SolverHolder Holder(3, SampleCount);
    RandomMath Random(29);
    for (uint32 Flags : {0x30u, 0x36u})
    {
        for (int32 Degree = 1; Degree <= 3; ++Degree)
        {
            for (int32 Dimension : {1, 2, 3, 4, 9})
            {
                for (int32 Trial = 0; Trial < 3; ++Trial)
                {
                    std::vector<real32> Samples = SmoothSignal(Random, SampleCount, Dimension);
                    // Jump and crease thresholds above anything a smooth signal shows.
                    FitRequest Request{Degree, Dimension, Flags, Tolerance, 0.5f, 0.5f};
                    Request.TimeStep = TimeStep;
                    FitResult Result = Fit(Holder.Solver, Request, Samples);
                    // This has to be an ASSERT: the error measurement below locates spans in the
                    // knots and means nothing if they are out of order.
                    ASSERT_TRUE(KnotsAreAscending(Result, SampleCount, TimeStep));
                    // The small factor covers rounding between the fitter's error measurement and
                    // the one made here.
                    EXPECT_LE(LargestError(Result, Samples, TimeStep), Tolerance * 1.0001f)
                        << "flags " << Flags << " degree " << Degree << " dimension " << Dimension;
                    // For 200 samples this allows at most 49 knots, so a fit that meets the
                    // tolerance by splitting nearly everywhere still fails.
                    EXPECT_LT(Result.KnotCount, SampleCount / 4) << "a smooth signal needs few knots";
                }
            }
        }
    }
}

// Smooth turns about a wandering axis, with the sign flips a sampled
// rotation may show, made continuous as the sampler's caller does.
std::vector<real32> SmoothRotations(RandomMath &Random, int32 SampleCount)
{
    std::vector<real32> Samples(4 * (size_t)SampleCount);
    real32 Rate[3], Phase[3];
    for (int32 C = 0; C < 3; ++C)
    {
        Rate[C] = Random.Uniform(0.005f, 0.03f);
        Phase[C] = Random.Uniform(0.0f, 6.28f);
    }
    for (int32 I = 0; I < SampleCount; ++I)
    {
        // The constant third component keeps the length at 0.5 or more before normalizing, so the
        // axis can never degenerate to zero.
        real32 Axis[3] = {std::sin(Rate[0] * I + Phase[0]), std::cos(Rate[1] * I + Phase[1]), 0.5f};
        Normalize3(Axis);
        real32 Angle = 2.5f * std::sin(Rate[2] * I + Phase[2]);
        real32 *Q = &Samples[4 * (size_t)I];
        // Flips about three samples in ten to the opposite sign, which is the same rotation but a
        // distant point for a spline that blends components.
        real32 Sign = Random.Uniform(0.0f, 1.0f) < 0.3f ? -1.0f : 1.0f;
        for (int32 C = 0; C < 3; ++C)
        {
            Q[C] = Sign * std::sin(Angle * 0.5f) * Axis[C];
        }
        Q[3] = Sign * std::cos(Angle * 0.5f);
    }
    // Must run before the fit: a curve led from q to a neighbouring -q would pass close to zero
    // and through unrelated rotations.
    EnsureQuaternionContinuity(SampleCount, Samples.data());
    return Samples;
}

TEST(BSplineFitting, QuaternionFitsKeepEveryRotationWithinTheAngle)
{
    const int32 SampleCount = 300;
    SolverHolder Holder(3, SampleCount);
    RandomMath Random(41);
    for (real32 Degrees : {0.5f, 2.0f})
    {
        for (int32 Degree = 1; Degree <= 3; ++Degree)
        {
            std::vector<real32> Samples = SmoothRotations(Random, SampleCount);
            FitRequest Request{Degree, 4, 0x31u, QuaternionError(Degrees)};
            FitResult Result = Fit(Holder.Solver, Request, Samples);
            ASSERT_TRUE(KnotsAreAscending(Result, SampleCount, 1.0f));
            // The one percent allowance is needed at small angles. Half a degree becomes a
            // tolerance of about 9.5e-6, while floats just below 1 are about 6e-8 apart, so the
            // subtraction from 1 already loses a fraction of a percent.
            EXPECT_LE(LargestError(Result, Samples, 1.0f), Degrees * 1.01f) << Degree;
            // The tolerance is met with a compact curve, not by refining
            // until no span can be split.
            EXPECT_LT(Result.KnotCount, SampleCount / 5) << Degrees << " degrees, degree " << Degree;
        }
    }
}

// Counts how often a knot is repeated, by exact comparison. That works because these fits use a
// time step of 1, where jump and crease knots lie on whole sample numbers.
int32 KnotsAt(const FitResult &Result, real32 Value)
{
    int32 Count = 0;
    for (real32 Knot : Result.Knots)
    {
        Count += Knot == Value;
    }
    return Count;
}

TEST(BSplineFitting, JumpsAndCreasesGetTheirKnots)
{
    // Sized for the longest input below, the 41 samples of the crease; the shorter step fits share
    // it.
    SolverHolder Holder(3, 41);
    // A step between samples 9 and 10 of 20: both sides see it, so each gets
    // Degree + 1 knots, and the fit holds the step exactly.
    std::vector<real32> Step(20, 0.0f);
    for (int32 I = 10; I < 20; ++I)
    {
        Step[I] = 1.0f;
    }
    for (int32 Degree = 0; Degree <= 3; ++Degree)
    {
        FitRequest Request{Degree, 1, BSplineFitJumpKnots, 0.001f, 0.5f};
        FitResult Result = Fit(Holder.Solver, Request, Step);
        EXPECT_EQ(Degree + 1, KnotsAt(Result, 9.0f)) << Degree;
        EXPECT_EQ(Degree + 1, KnotsAt(Result, 10.0f)) << Degree;
        // Two end knots plus Degree + 1 knots on each side of the step: 4 at degree 0 and 10 at
        // degree 3. A larger count would mean that a span was split although the step is already
        // held.
        EXPECT_EQ(2 * Degree + 4, Result.KnotCount);
        EXPECT_LE(LargestError(Result, Step, 1.0f), 1e-5f) << Degree;
        // Without the flag, or above the threshold, there are none.
        Request.JumpThreshold = 1.5f;
        // The step is 1 high, so 1.5 lies above it and the flag alone adds nothing.
        EXPECT_EQ(0, KnotsAt(Fit(Holder.Solver, Request, Step), 9.0f));
    }
    // A crease at sample 20 gets Degree knots, and the curve bends there
    // within the tolerance (near the start, the spans after the leading
    // knots are too short to split).
    std::vector<real32> Vee(41);
    for (int32 I = 0; I < 41; ++I)
    {
        Vee[I] = std::fabs(I - 20.0f);
    }
    // The slope of the V turns from -1 to 1 at sample 20, a change of 2. The threshold 1.5 lies
    // below that and gives the crease its knots; 2.5, set further down, lies above it.
    FitRequest Crease{2, 1, 0x30 | BSplineFitCreaseKnots, 0.01f, 1.0f, 1.5f};
    FitResult Bent = Fit(Holder.Solver, Crease, Vee);
    EXPECT_EQ(2, KnotsAt(Bent, 20.0f));
    EXPECT_LE(LargestError(Bent, Vee, 1.0f, 5), 0.01f);
    Crease.CreaseThreshold = 2.5f;
    EXPECT_EQ(0, KnotsAt(Fit(Holder.Solver, Crease, Vee), 20.0f));
    // A jump wins over a crease at the same sample.
    Crease.Flags |= BSplineFitJumpKnots;
    Crease.JumpThreshold = 0.5f;
    Crease.CreaseThreshold = 0.5f;
    Step.resize(21, 1.0f);
    // At degree 2 a jump gives 3 knots and a crease 2. Both thresholds are exceeded at this
    // sample, so 2 would mean the crease had won and 5 that both were added.
    EXPECT_EQ(3, KnotsAt(Fit(Holder.Solver, Crease, Step), 10.0f));
}

TEST(BSplineFitting, SamplesOnJumpKnotsKeepToTheTolerance)
{
    // The sample just before a step lies on its jump knots; when the curve
    // misses it, the span ending there is split like any other.
    RandomMath Random(61);
    SolverHolder Holder(2, 300);
    for (int32 Trial = 0; Trial < 40; ++Trial)
    {
        std::vector<real32> Samples = SmoothSignal(Random, 300, 3);
        // Keeps the step at least 30 samples away from both ends, so there are long smooth
        // stretches to refine on either side.
        int32 Step = (int32)Random.Uniform(30.0f, 270.0f);
        for (size_t Index = 3 * (size_t)Step; Index < Samples.size(); ++Index)
        {
            // Each of the three components rises by 2, a distance of about 3.5, while the smooth
            // part moves by at most about 0.1 per sample. With a threshold of 0.5 the step is
            // therefore the one jump in the signal.
            Samples[Index] += 2.0f;
        }
        FitRequest Request{2, 3, 0x36, 0.001f, 0.5f, 0.5f};
        FitResult Result = Fit(Holder.Solver, Request, Samples);
        EXPECT_EQ(3, KnotsAt(Result, (real32)(Step - 1))) << Trial;
        EXPECT_LE(LargestError(Result, Samples, 1.0f), 0.001f * 1.0001f) << Trial << ", step at " << Step;
    }
}

// A rotation about z that jumps by JumpDegrees between samples 9 and 10.
std::vector<real32> TurnWithJump(real32 JumpDegrees)
{
    std::vector<real32> Samples;
    for (int32 I = 0; I < 20; ++I)
    {
        // The slow turn of 0.2 degrees per sample goes on across the jump, so samples 9 and 10 are
        // JumpDegrees + 0.2 apart, for example 30.2 degrees.
        real32 Angle = (0.2f * I + (I >= 10 ? JumpDegrees : 0.0f)) * DegreesToRadians;
        Samples.insert(Samples.end(), {0, 0, std::sin(Angle * 0.5f), std::cos(Angle * 0.5f)});
    }
    return Samples;
}

TEST(BSplineFitting, QuaternionJumpAndCreaseThresholdsAreAnglesLikeTheTolerance)
{
    SolverHolder Holder(3, 20);
    struct Case
    {
        real32 JumpDegrees;
        real32 ThresholdDegrees;
        uint32 Flag;
        // At degree 1 a jump gives 2 knots and a crease 1.
        int32 KnotsAtNine;
    } Cases[] = {
        {30.0f, 10.0f, BSplineFitJumpKnots, 2},
        {5.0f, 10.0f, BSplineFitJumpKnots, 0},
        {30.0f, 10.0f, BSplineFitCreaseKnots, 1},
        {5.0f, 10.0f, BSplineFitCreaseKnots, 0},
    };
    for (const Case &C : Cases)
    {
        // Ten degrees become about 0.0038. The step of 5.2 degrees measures about 0.001 on the
        // same scale and stays below, but its plain component distance is about 0.045, so a fitter
        // comparing distances would fail the second and fourth rows.
        real32 Threshold = QuaternionError(C.ThresholdDegrees);
        FitRequest Request{1, 4, 0x31 | C.Flag, QuaternionError(0.5f), Threshold, Threshold};
        FitResult Result = Fit(Holder.Solver, Request, TurnWithJump(C.JumpDegrees));
        EXPECT_EQ(C.KnotsAtNine, KnotsAt(Result, 9.0f))
            << C.JumpDegrees << " degrees against " << C.ThresholdDegrees << ", flag " << C.Flag;
        // Where the turn gets no knots of its own, only their absence is checked, not how closely
        // the curve follows the sudden turn.
        if (C.KnotsAtNine)
        {
            EXPECT_LE(LargestError(Result, TurnWithJump(C.JumpDegrees), 1.0f), 0.5f);
        }
    }
}

TEST(BSplineFitting, StartingKnotVectors)
{
    SolverHolder Holder(3, 20);
    std::vector<real32> Line(20), Cubic(20);
    for (int32 I = 0; I < 20; ++I)
    {
        Line[I] = 0.5f * I - 3.0f;
        Cubic[I] = 0.001f * I * I * I - 0.02f * I * I + 0.3f * I;
    }
    struct Case
    {
        const char *Name;
        int32 Degree;
        uint32 Flags;
        const std::vector<real32> *Samples;
        std::vector<real32> Knots;  // in sample units
    } Cases[] = {
        {"a line at degree 1 needs its two end knots", 1, 0, &Line, {0, 19}},
        {"degree 3 starts from four uniform knots", 3, 0, &Cubic, {0, 19.0f / 3, 38.0f / 3, 19}},
        {"leading knots at degree 3", 3, BSplineFitLeadingKnots, &Cubic, {0, 0.1f, 0.2f, 19}},
        {"leading knots at degree 2", 2, BSplineFitLeadingKnots, &Line, {0, 0.1f, 19}},
        {"degree 0 starts from its two end knots", 0, 0, &Line, {0, 19}},
    };
    const real32 TimeStep = 0.04f;
    for (const Case &C : Cases)
    {
        // The samples stay within single digits, so a tolerance of 1000 is met by the first fit.
        // No span is split and the result is the starting knot vector itself.
        FitRequest Request{C.Degree, 1, C.Flags, 1000.0f};
        Request.TimeStep = TimeStep;
        FitResult Result = Fit(Holder.Solver, Request, *C.Samples);
        // The comparison is exact, including thirds such as 19 / 3, so it also fixes how the
        // fitter rounds its uniform knots.
        EXPECT_EQ(TimesStep(C.Knots, TimeStep), Result.Knots) << C.Name;
    }
    // Repeats the line with a tight tolerance. Degree 1 can represent it exactly, so two knots
    // must still be enough, this time because the curve fits and not because the tolerance is
    // loose.
    FitRequest Exact{1, 1, 0, 1e-4f};
    Exact.TimeStep = TimeStep;
    FitResult Result = Fit(Holder.Solver, Exact, Line);
    EXPECT_EQ(2, Result.KnotCount);
    EXPECT_FLOAT_EQ(19 * TimeStep, Result.Knots[1]);
    EXPECT_LE(LargestError(Result, Line, TimeStep), 1e-5f);
}

TEST(BSplineFitting, SpansBelowTheMinimumLengthAreNeverSplit)
{
    // Noise of +-1 everywhere it is present: far above the tolerance.
    auto Noisy = [](int32 Count, int32 From, real32 Base) {
        std::vector<real32> Samples(Count, 0.0f);
        for (int32 I = From; I < Count; ++I)
        {
            Samples[I] = Base + (I % 2 ? 1.0f : -1.0f);
        }
        return Samples;
    };
    // Each pair of rows brackets one limit: a first span, or one after a repeated knot, is split
    // from 6 samples on, and an inner span after a single knot from 3 on.
    struct Case
    {
        const char *Name;
        int32 Degree;
        uint32 Flags;
        int32 SampleCount;
        int32 NoiseFrom;
        real32 NoiseBase;
        std::vector<real32> Start;  // knots before refinement
        bool Split;
    } Cases[] = {
        {"a first span of 5 samples", 0, 0, 6, 1, 0.0f, {0, 5}, false},
        {"a first span of 6 samples", 0, 0, 7, 1, 0.0f, {0, 6}, true},
        {"a span of 5 after a repeated knot", 1, BSplineFitJumpKnots, 16, 10, 5.0f, {0, 9, 9, 10, 10, 15}, false},
        {"a span of 6 after a repeated knot", 1, BSplineFitJumpKnots, 17, 10, 5.0f, {0, 9, 9, 10, 10, 16}, true},
        {"an inner span of 2 samples", 0, BSplineFitJumpKnots, 13, 10, 5.0f, {0, 9, 10, 12}, false},
        {"an inner span of 3 samples", 0, BSplineFitJumpKnots, 14, 10, 5.0f, {0, 9, 10, 13}, true},
    };
    SolverHolder Holder(1, 20);
    for (const Case &C : Cases)
    {
        // A jump threshold of 3 separates the noise, which moves by 2 per sample, from the rise at
        // sample 10, which goes from 0 to 5 - 1 = 4. Only that rise gets jump knots, and the flat
        // part before it needs no splitting.
        FitRequest Request{C.Degree, 1, C.Flags, 0.01f, 3.0f};
        FitResult Result = Fit(Holder.Solver, Request, Noisy(C.SampleCount, C.NoiseFrom, C.NoiseBase));
        if (C.Split)
        {
            // Only growth is checked here, since where the new knots go is not the subject of this
            // test.
            EXPECT_GT(Result.KnotCount, (int32)C.Start.size()) << C.Name;
        }
        else
        {
            EXPECT_EQ(C.Start, Result.Knots) << C.Name;
        }
    }
}

TEST(BSplineFitting, AnErrorEqualToTheToleranceIsWithinIt)
{
    // Degree 0 over knots 0 and 10: control 1 is the mean 1 of samples
    // 1 .. 10, each 0.5 away from it.
    std::vector<real32> Samples(11);
    for (int32 I = 0; I < 11; ++I)
    {
        Samples[I] = I % 2 ? 1.5f : 0.5f;
    }
    SolverHolder Holder(0, 11);
    // 0.5, 1 and 1.5 are exact in binary, so the error equals the tolerance without any rounding
    // and this really tests the boundary. At 0.49 the same span must be split.
    EXPECT_EQ(2, Fit(Holder.Solver, FitRequest{0, 1, 0, 0.5f}, Samples).KnotCount);
    EXPECT_LT(2, Fit(Holder.Solver, FitRequest{0, 1, 0, 0.49f}, Samples).KnotCount);
}

TEST(BSplineFitting, PinnedEndsAreTheSamplesBitForBit)
{
    RandomMath Random(8);
    std::vector<real32> Samples(3 * 50);
    for (real32 &Value : Samples)
    {
        Value = Random.Uniform(-1.0f, 1.0f);
    }
    SolverHolder Holder(3, 50);
    for (int32 Degree = 0; Degree <= 3; ++Degree)
    {
        FitResult Result = Fit(Holder.Solver, FitRequest{Degree, 3, BSplineFitPinEnds, 0.1f}, Samples);
        // Compares bytes because a solved end control could come out very close to its noisy
        // sample and pass a tolerance check, while pinning promises the sample itself.
        EXPECT_EQ(0, std::memcmp(&Samples[0], &Result.Controls[0], 3 * sizeof(real32))) << Degree;
        EXPECT_EQ(0, std::memcmp(&Samples[3 * 49], &Result.Controls[3 * (Result.KnotCount - 1)],
                                 3 * sizeof(real32)))
            << Degree;
    }
}

TEST(BSplineFitting, AControlWithoutSamplesTakesTheNextControl)
{
    // Degree 3 with four knots at each side of a step: controls 2 .. 4 meet
    // no sample, so each takes the value of control 5.
    std::vector<real32> Step(20, 0.0f);
    for (int32 I = 10; I < 20; ++I)
    {
        Step[I] = 1.0f;
    }
    SolverHolder Holder(3, 20);
    FitResult Result = Fit(Holder.Solver, FitRequest{3, 1, BSplineFitJumpKnots, 0.001f, 0.5f}, Step);
    // The knots are 0, four at 9, four at 10, and 19. Stopping on any other count keeps the
    // control indices below meaningful and inside the vector.
    ASSERT_EQ(10, Result.KnotCount);
    for (int32 Control = 2; Control <= 4; ++Control)
    {
        // Exact equality is right because the value is handed down from control 5 through 4 and 3
        // to 2, not solved for. EverySkippedPivotStillGivesFiniteValues checks the same rule in
        // the band solver.
        EXPECT_EQ(Result.Controls[5], Result.Controls[Control]) << Control;
    }
}

// Degree 3 starts from four knots and so four controls, more than two or three samples can
// determine. The fit must still give usable values for the undetermined controls and pass through
// the samples.
TEST(BSplineFitting, DegreeAboveTheSampleCountGivesFiniteControls)
{
    SolverHolder Holder(3, 4);
    struct Case
    {
        int32 Degree;
        std::vector<real32> Samples;
    } Cases[] = {
        {3, {2.0f, -1.0f}},
        {3, {2.0f, -1.0f, 4.0f}},
        {2, {7.0f, 7.0f}},
        {3, {5.0f, 5.0f, 5.0f, 5.0f}},
    };
    for (const Case &C : Cases)
    {
        for (uint32 Flags : {0u, 0x30u, 0x36u})
        {
            FitResult Result = Fit(Holder.Solver, FitRequest{C.Degree, 1, Flags, 0.001f}, C.Samples);
            for (real32 Control : Result.Controls)
            {
                // Needs its own check, because fmax ignores a NaN operand and LargestError would
                // therefore not report one.
                EXPECT_TRUE(std::isfinite(Control)) << C.Degree << " " << C.Samples.size() << " flags " << Flags;
            }
            EXPECT_LE(LargestError(Result, C.Samples, 1.0f), 0.001f) << C.Degree << " " << C.Samples.size();
        }
    }
}

TEST(BSplineFitting, OneSampleGivesOneKnotAndNoSamplesGiveNone)
{
    SolverHolder Holder(3, 10);
    // Deliberately not of unit length (the squares add up to 0.95), so normalizing the sample on
    // its way into the control would be noticed.
    const real32 Sample[4] = {0.1f, 0.2f, 0.3f, 0.9f};
    for (int32 Degree = 0; Degree <= 3; ++Degree)
    {
        for (uint32 Flags : {0u, 0x10u, 0x36u, 0x3Fu})
        {
            // The value -7 marks untouched memory, here and in the tests below: an element still
            // holding it was not written.
            real32 Knots[4] = {-7, -7, -7, -7};
            real32 Controls[16];
            int32 Count = FitBSplineToSamples(Holder.Solver, 0.5f, 1, Sample, Flags, 0.01f, 0.1f, 0.1f, 4, Degree,
                                              Knots, Controls);
            ASSERT_EQ(1, Count) << Degree << " flags " << Flags;
            EXPECT_EQ(0.0f, Knots[0]);
            EXPECT_EQ(-7.0f, Knots[1]);
            EXPECT_TRUE(RealsNear(Sample, Controls, 4, 0.0f));
        }
    }
    real32 Knot = -7.0f, Control = -7.0f;
    // With no samples the sample pointer may be null, and neither output is written.
    EXPECT_EQ(0, FitBSplineToSamples(Holder.Solver, 0.5f, 0, nullptr, 0x3F, 0.01f, 0.1f, 0.1f, 1, 2, &Knot,
                                     &Control));
    EXPECT_EQ(-7.0f, Knot);
    EXPECT_EQ(-7.0f, Control);
}

TEST(BSplineFitting, FitsTheSolverCannotHoldAreRefusedWithALogLine)
{
    SolverHolder Holder(2, 10);
    // Large enough for the biggest count and the biggest dimension among the rows, so a row that
    // is wrongly accepted fails its expectations instead of reading past the samples.
    std::vector<real32> Samples(9 * 11, 0.5f);
    struct Case
    {
        const char *Name;
        BSplineSolver *Solver;
        int32 SampleCount;
        uint32 Flags;
        int32 Dimension;
        int32 Degree;
        const char *Message;
    } Cases[] = {
        {"more samples than the solver's", Holder.Solver, 11, 0, 1, 1, "11 samples exceed the B-spline solver's 10"},
        {"a degree above the solver's", Holder.Solver, 10, 0, 1, 3,
         "Degree 3 exceeds the B-spline solver's maximum degree 2"},
        {"a degree above 3", Holder.Solver, 10, 0, 1, 4, "Degree 4 is out of range [0, 4)"},
        {"dimension 5", Holder.Solver, 10, 0, 5, 1, "combination (1/5)"},
        {"dimension 8", Holder.Solver, 10, 0, 8, 2, "combination (2/8)"},
        {"quaternions of dimension 9", Holder.Solver, 10, BSplineFitQuaternions, 9, 1, "combination (1/9)"},
        {"no solver", nullptr, 10, 0, 1, 1, "No B-spline solver to fit with"},
    };
    for (const Case &C : Cases)
    {
        // A new capture for each row keeps earlier errors out of the count of exactly one.
        LogCapture Log;
        std::vector<real32> Knots(40, -7.0f), Controls(400, -7.0f);
        EXPECT_EQ(0, FitBSplineToSamples(C.Solver, 1.0f, C.SampleCount, Samples.data(), C.Flags, 0.01f, 1, 1,
                                         C.Dimension, C.Degree, Knots.data(), Controls.data()))
            << C.Name;
        EXPECT_EQ(1, Log.Count(LogError)) << C.Name;
        EXPECT_TRUE(Log.Contains(C.Message)) << C.Name;
        EXPECT_EQ(LogOriginBSpline, Log.Messages().empty() ? -1 : Log.Messages()[0].Origin);
        EXPECT_EQ(-7.0f, Knots[0]);
    }
}

TEST(BSplineFitting, OneSolverServesEverySmallerFit)
{
    RandomMath Random(77);
    std::vector<real32> Large = SmoothSignal(Random, 300, 3);
    std::vector<real32> Small = SmoothSignal(Random, 40, 9);
    SolverHolder Shared(3, 300);
    // The larger fit has to come first: it fills the shared solver with data that the smaller fit
    // must not pick up.
    Fit(Shared.Solver, FitRequest{3, 3, 0x36, 0.001f, 0.1f, 0.1f}, Large);
    FitResult Reused = Fit(Shared.Solver, FitRequest{2, 9, 0x30, 0.001f}, Small);
    SolverHolder Exact(2, 40);
    FitResult Fresh = Fit(Exact.Solver, FitRequest{2, 9, 0x30, 0.001f}, Small);
    // Knots and controls must be equal, not just close, to those from a solver made for exactly
    // this size. Any influence of leftovers or of the larger capacity would show.
    EXPECT_EQ(Fresh.Knots, Reused.Knots);
    EXPECT_EQ(Fresh.Controls, Reused.Controls);
}

TEST(BSplineFitting, SolverAllocationFailsCleanly)
{
    // The last pair is a count just below the int32 limit, where the storage size no longer fits
    // 32 bits. It must be refused like the negative counts and bad degrees, not wrapped into a
    // small allocation.
    for (const auto &[Degree, Samples] : {std::pair<int32, int32>{-1, 10}, {4, 10}, {2, -1}, {3, 0x7FFFFFF0}})
    {
        LogCapture Log;
        EXPECT_EQ(nullptr, AllocateBSplineSolver(Degree, Samples)) << Degree << " " << Samples;
        EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to make a B-spline solver")) << Degree << " " << Samples;
    }
    AllocationFaults Faults;
    Faults.FailOnly(0);
    EXPECT_EQ(nullptr, AllocateBSplineSolver(3, 100));
    // Confirms that the injected fault was really hit, so that the null result above comes from
    // it.
    EXPECT_TRUE(Faults.Failed());
}

// A symmetric positive definite band and the dense double solve of it.
TEST(BandedCholesky, SolvesLikeADenseSolve)
{
    RandomMath Random(12);
    for (int32 Width = 1; Width <= 4; ++Width)
    {
        const int32 Rows = 12;
        std::vector<double> Dense(Rows * Rows, 0.0);
        std::vector<real32> Band(Rows * Width, 0.0f);
        for (int32 R = 0; R < Rows; ++R)
        {
            for (int32 M = 0; M < Width && R + M < Rows; ++M)
            {
                // The diagonal is at least Width, while the other entries of a row, at most 2 *
                // (Width - 1) of up to 0.5 each, add up to no more than Width - 1. That makes the
                // matrix diagonally dominant and positive definite for any random draw.
                real32 Value = M == 0 ? Random.Uniform(Width, Width + 2.0f) : Random.Uniform(-0.5f, 0.5f);
                // A band row stores the diagonal first and then the couplings to the following
                // rows. At width 3, Band[2 * 3 + 1] couples rows 2 and 3. Slots that would reach
                // past the last row stay 0.
                Band[R * Width + M] = Value;
                Dense[R * Rows + R + M] = Dense[(R + M) * Rows + R] = Value;
            }
        }
        std::vector<real32> Values(Rows * 2);
        for (real32 &Value : Values)
        {
            Value = Random.Uniform(-3.0f, 3.0f);
        }
        // Taken before the solve, which overwrites Values with the solution. Two right-hand sides
        // are interleaved, so entry R * 2 + K belongs to row R of side K.
        std::vector<double> Expected(Values.begin(), Values.end());
        // Gaussian elimination without pivoting (the matrix is diagonally dominant).
        for (int32 P = 0; P < Rows; ++P)
        {
            for (int32 R = P + 1; R < Rows; ++R)
            {
                double Factor = Dense[R * Rows + P] / Dense[P * Rows + P];
                for (int32 C = P; C < Rows; ++C)
                {
                    Dense[R * Rows + C] -= Factor * Dense[P * Rows + C];
                }
                for (int32 K = 0; K < 2; ++K)
                {
                    Expected[R * 2 + K] -= Factor * Expected[P * 2 + K];
                }
            }
        }
        // Back substitution runs upwards because each row needs the finished unknowns of all rows
        // below it.
        for (int32 R = Rows - 1; R >= 0; --R)
        {
            for (int32 K = 0; K < 2; ++K)
            {
                for (int32 C = R + 1; C < Rows; ++C)
                {
                    Expected[R * 2 + K] -= Dense[R * Rows + C] * Expected[C * 2 + K];
                }
                Expected[R * 2 + K] /= Dense[R * Rows + R];
            }
        }
        FactorBandedCholesky(Width, Rows, Band.data());
        SolveBandedCholesky(Width, Rows, Band.data(), 2, Values.data());
        for (int32 I = 0; I < Rows * 2; ++I)
        {
            // The allowance grows with the value, from 1e-5 near zero to 3e-5 at 2, since single
            // precision results are compared with double precision ones.
            EXPECT_NEAR(Expected[I], Values[I], 1e-5 * (1.0 + std::fabs(Expected[I]))) << "width " << Width;
        }
    }
}

TEST(BandedCholesky, EverySkippedPivotStillGivesFiniteValues)
{
    const real32 NaN = std::numeric_limits<real32>::quiet_NaN();
    // Diagonals at or below the pivot limit (zero, tiny, negative, NaN) with
    // large couplings, which must not feed into the rows after them.
    std::vector<real32> Band;
    for (int32 Row = 0; Row < 40; ++Row)
    {
        real32 Diagonal = Row % 4 == 0 ? 0.0f : (Row % 4 == 1 ? 1e-6f : (Row % 4 == 2 ? -5.0f : NaN));
        // Products of two such couplings, around 1e60, overflow a real32, so using even one
        // skipped row in an update would spread infinities or NaN.
        Band.insert(Band.end(), {Diagonal, 1e30f, -1e30f, 1e30f});
    }
    std::vector<real32> Values(40);
    for (int32 Row = 0; Row < 40; ++Row)
    {
        Values[Row] = (real32)Row;
    }
    FactorBandedCholesky(4, 40, Band.data());
    SolveBandedCholesky(4, 40, Band.data(), 1, Values.data());
    for (int32 Row = 0; Row < 40; ++Row)
    {
        EXPECT_TRUE(std::isfinite(Values[Row])) << Row;
        // No row changes another on the way forward, so row 39 keeps its 39. On the way back each
        // skipped row copies the one after it, which carries 39 up to row 0.
        EXPECT_EQ(39.0f, Values[Row]) << "every unknown takes the last one's forward value";
    }
    // A skipped row's coupling does not reach the rows after it: 4 x1 = 8
    // and x2 = 3 are solved, and x0 takes the value of x1.
    real32 Coupled[6] = {0.0f, 1e20f, 4.0f, 0.0f, 1.0f, 0.0f};
    // The 5 belongs to the skipped row and must vanish from the result. Feeding it forward through
    // the coupling of 1e20 would swamp the 8 of the next row.
    real32 RightHandSide[3] = {5.0f, 8.0f, 3.0f};
    FactorBandedCholesky(2, 3, Coupled);
    SolveBandedCholesky(2, 3, Coupled, 1, RightHandSide);
    const real32 Expected[3] = {2.0f, 2.0f, 3.0f};
    EXPECT_TRUE(RealsNear(Expected, RightHandSide, 3, 1e-6f));
}

}  // namespace
