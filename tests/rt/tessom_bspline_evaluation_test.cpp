#include "rt/tessom_bspline_evaluation.h"

#include "rt/tessom_log.h"
#include "tests/rt/math_test_helpers.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// The reference: de Boor's algorithm in double precision over the curve's
// knots and control points, the first (last) ones repeated past either end.
// Control c's basis function lives on (Knots[c-1], Knots[c+Degree]], so span
// j is the polynomial piece of the controls j - Degree .. j.
struct ReferenceCurve
{
    int32 Degree;
    int32 Dimension;
    std::vector<real32> Knots;
    std::vector<real32> Controls;

    double Knot(int32 Index) const
    {
        Index = std::max(0, std::min(Index, (int32)Knots.size() - 1));
        return Knots[Index];
    }

    double Control(int32 Index, int32 Component) const
    {
        Index = std::max(0, std::min(Index, (int32)Knots.size() - 1));
        return Controls[(size_t)Index * Dimension + Component];
    }

    double Evaluate(int32 Span, double T, int32 Component) const
    {
        double D[4];
        for (int32 I = 0; I <= Degree; ++I)
        {
            D[I] = Control(Span - Degree + I, Component);
        }
        for (int32 R = 1; R <= Degree; ++R)
        {
            for (int32 I = Degree; I >= R; --I)
            {
                double Low = Knot(Span + I - Degree - 1);
                double High = Knot(Span + I - R);
                double Alpha = (T - Low) / (High - Low);
                D[I] = (1.0 - Alpha) * D[I - 1] + Alpha * D[I];
            }
        }
        return D[Degree];
    }

    curve AsCurve()
    {
        return curve{Degree, (int32)Knots.size(), Knots.data(), (int32)Controls.size(), Controls.data()};
    }
};

// Sorted knots from 0 with some repeated (never the first or last, so both
// end spans have length), and random control points.
ReferenceCurve RandomCurve(RandomMath &Random, int32 Degree, int32 Dimension, int32 KnotCount)
{
    ReferenceCurve Curve{Degree, Dimension, {}, {}};
    real32 Knot = 0.0f;
    for (int32 Index = 0; Index < KnotCount; ++Index)
    {
        bool Repeat = Index > 1 && Index < KnotCount - 1 && Random.Uniform(0, 1) < 0.3f;
        if (Index > 0 && !Repeat)
        {
            Knot += Random.Uniform(0.5f, 3.0f);
        }
        Curve.Knots.push_back(Knot);
    }
    for (int32 Index = 0; Index < KnotCount * Dimension; ++Index)
    {
        Curve.Controls.push_back(Random.Uniform(-2.0f, 2.0f));
    }
    return Curve;
}

// Parameters inside every span of positive length (its right end included),
// and past both ends of the knot range in the end spans.
std::vector<std::pair<int32, real32>> SpanParameters(const ReferenceCurve &Curve)
{
    std::vector<std::pair<int32, real32>> Result;
    int32 Count = (int32)Curve.Knots.size();
    for (int32 Span = 1; Span < Count; ++Span)
    {
        real32 Low = Curve.Knots[Span - 1];
        real32 High = Curve.Knots[Span];
        if (High > Low)
        {
            for (real32 Fraction : {0.01f, 0.37f, 0.5f, 0.93f, 1.0f})
            {
                Result.push_back({Span, Low + Fraction * (High - Low)});
            }
        }
    }
    Result.push_back({1, Curve.Knots[0] - 0.75f});
    Result.push_back({Count - 1, Curve.Knots[Count - 1] + 0.75f});
    return Result;
}

TEST(BSplineEvaluation, KernelsMatchDeBoorForEveryDegreeAndDimension)
{
    RandomMath Random(17);
    for (int32 Degree = 0; Degree <= 3; ++Degree)
    {
        for (int32 Dimension : {1, 2, 3, 4, 9})
        {
            for (int32 KnotCount : {2, 3, 5, 12})
            {
                ReferenceCurve Reference = RandomCurve(Random, Degree, Dimension, KnotCount);
                curve Curve = Reference.AsCurve();
                for (const auto &[Span, T] : SpanParameters(Reference))
                {
                    real32 Value[9];
                    SampleSpline(Dimension, false, &Curve, Span, T, Value);
                    for (int32 Component = 0; Component < Dimension; ++Component)
                    {
                        double Expected = Reference.Evaluate(Span, T, Component);
                        ASSERT_NEAR(Expected, Value[Component], 2e-5 * (1.0 + std::fabs(Expected)))
                            << "degree " << Degree << " dimension " << Dimension << " knots " << KnotCount
                            << " span " << Span << " t " << T;
                    }
                }
            }
        }
    }
}

TEST(BSplineEvaluation, RenormalizingKernelsTakeOneNewtonStepTowardsUnitLength)
{
    RandomMath Random(5);
    for (int32 Degree = 1; Degree <= 3; ++Degree)
    {
        for (int32 Dimension : {3, 4})
        {
            ReferenceCurve Reference = RandomCurve(Random, Degree, Dimension, 7);
            curve Curve = Reference.AsCurve();
            for (const auto &[Span, T] : SpanParameters(Reference))
            {
                bool Padded = Span < Degree || Span + Degree > Curve.KnotCount;
                if (Padded && Dimension == 4)
                {
                    continue;  // padded quaternion windows are made continuous first (below)
                }
                double Expected[4];
                double LengthSquared = 0.0;
                for (int32 Component = 0; Component < Dimension; ++Component)
                {
                    Expected[Component] = Reference.Evaluate(Span, T, Component);
                    LengthSquared += Expected[Component] * Expected[Component];
                }
                real32 Value[4];
                SampleSpline(Dimension, true, &Curve, Span, T, Value);
                for (int32 Component = 0; Component < Dimension; ++Component)
                {
                    double Scaled = Expected[Component] * (3.0 - LengthSquared) * 0.5;
                    ASSERT_NEAR(Scaled, Value[Component], 1e-4 * (1.0 + std::fabs(Scaled)));
                }
            }
        }
    }
    // Halfway between (1, 0, 0, 0) and (0, 1, 0, 0): (0.5, 0.5, 0, 0) x 1.25.
    real32 Knots[2] = {0, 1};
    real32 Controls[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    curve Curve{1, 2, Knots, 8, Controls};
    real32 Value[4];
    SampleSpline(4, true, &Curve, 1, 0.5f, Value);
    const real32 Expected[4] = {0.625f, 0.625f, 0, 0};
    EXPECT_TRUE(RealsNear(Expected, Value, 4, 1e-7f));
}

TEST(BSplineEvaluation, BasisValuesAreTheCurvesWeights)
{
    RandomMath Random(3);
    for (int32 Degree = 0; Degree <= 3; ++Degree)
    {
        ReferenceCurve Reference = RandomCurve(Random, Degree, 1, 2 * Degree + 4);
        // Knots are read through the window W[-Degree] .. W[Degree - 1] of an
        // inner span, so no padding is involved.
        int32 Span = Degree + 1;
        const real32 *W = Reference.Knots.data() + Span;
        if (!(W[0] > W[-1]))
        {
            continue;
        }
        for (real32 Fraction : {0.1f, 0.6f, 1.0f})
        {
            real32 T = W[-1] + Fraction * (W[0] - W[-1]);
            real32 Basis[4];
            ComputeBSplineBasis(Degree, W, T, Basis + Degree);
            double Sum = 0.0;
            for (int32 Slot = 0; Slot <= Degree; ++Slot)
            {
                ReferenceCurve Unit = Reference;
                std::fill(Unit.Controls.begin(), Unit.Controls.end(), 0.0f);
                Unit.Controls[Span - Degree + Slot] = 1.0f;
                EXPECT_NEAR(Unit.Evaluate(Span, T, 0), Basis[Slot], 1e-6) << Degree << " slot " << Slot;
                Sum += Basis[Slot];
            }
            EXPECT_NEAR(1.0, Sum, 1e-6);
        }
    }
}

TEST(BSplineEvaluation, SmallCurvesAndPaddedWindows)
{
    // Degree 1 between knots 0 and 10, controls 2 and 4: 3 at the middle.
    real32 LineKnots[2] = {0, 10};
    real32 LineControls[2] = {2, 4};
    curve Line{1, 2, LineKnots, 2, LineControls};
    real32 Value[9] = {};
    SampleSpline(1, false, &Line, 1, 5.0f, Value);
    EXPECT_FLOAT_EQ(3.0f, Value[0]);

    // A degree-3 curve of four knots read in span 1 repeats its first knot
    // and control point in front of the curve.
    real32 Knots[4] = {0, 1, 2, 3};
    real32 Controls[4] = {5, 6, 7, 8};
    curve Cubic{3, 4, Knots, 4, Controls};
    real32 KnotScratch[BSplineWindowKnotCapacity];
    real32 ControlScratch[BSplineWindowControlCapacity];
    const real32 *W;
    const real32 *C;
    ASSERT_TRUE(GatherSplineWindow(1, &Cubic, 1, KnotScratch, ControlScratch, &W, &C));
    const real32 ExpectedKnots[6] = {0, 0, 0, 1, 2, 3};
    const real32 ExpectedControls[4] = {5, 5, 5, 6};
    EXPECT_TRUE(RealsNear(ExpectedKnots, W - 3, 6, 0.0f));
    EXPECT_TRUE(RealsNear(ExpectedControls, C - 3, 4, 0.0f));
    // The padded curve starts at its first control point and ends at its last.
    SampleSpline(1, false, &Cubic, 1, 0.0f, Value);
    EXPECT_FLOAT_EQ(5.0f, Value[0]);
    SampleSpline(1, false, &Cubic, 3, 3.0f, Value);
    EXPECT_FLOAT_EQ(8.0f, Value[0]);
    // A window wholly inside the curve points into it.
    real32 Long[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    curve Inner{3, 8, Long, 8, Long};
    EXPECT_FALSE(GatherSplineWindow(1, &Inner, 4, KnotScratch, ControlScratch, &W, &C));
    EXPECT_EQ(Long + 4, W);

    // One knot: its control point for any t; no knots: Result untouched.
    real32 Single[3] = {1, 2, 3};
    curve One{2, 1, Single, 3, Single};
    SampleSpline(3, false, &One, 1, -40.0f, Value);
    EXPECT_TRUE(RealsNear(Single, Value, 3, 0.0f));
    curve None{2, 0, nullptr, 0, nullptr};
    Value[0] = 99.0f;
    SampleSpline(3, false, &None, 1, 0.0f, Value);
    EXPECT_EQ(99.0f, Value[0]);
}

TEST(BSplineEvaluation, PaddedQuaternionWindowsAreMadeContinuous)
{
    // A degree-2 curve of two knots: its window repeats the first control
    // point, and the second is the first one's negated twin. Made continuous,
    // all three are the first rotation.
    const real32 S = std::sqrt(0.5f);
    real32 Knots[2] = {0, 1};
    real32 Controls[8] = {0, 0, -S, -S, 0, 0, S, S};
    curve Curve{2, 2, Knots, 8, Controls};
    real32 Value[4];
    SampleSpline(4, true, &Curve, 1, 0.5f, Value);
    const real32 Expected[4] = {0, 0, -S, -S};
    EXPECT_TRUE(RealsNear(Expected, Value, 4, 1e-6f));
}

TEST(BSplineEvaluation, UnsupportedCombinationsAreLoggedAndLeaveTheResult)
{
    struct Case
    {
        int32 Degree;
        int32 Dimension;
        bool32 Normalize;
        const char *Message;
    } Cases[] = {
        {4, 3, false, "Degree 4 is out of range [0, 4)"},
        {-1, 3, false, "Degree -1 is out of range [0, 4)"},
        {1, 10, false, "Dimension 10 is out of range [0, 10)"},
        {2, 9, true, "Unrecognized degree/dimension combination (2/9)"},
        {3, 5, false, "Unrecognized degree/dimension combination (3/5)"},
        {1, 0, false, "Unrecognized degree/dimension combination (1/0)"},
    };
    real32 Knots[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    real32 Controls[80] = {};
    for (const Case &C : Cases)
    {
        LogCapture Log;
        real32 Value[9] = {42, 42, 42, 42, 42, 42, 42, 42, 42};
        SampleBSpline(C.Degree, C.Dimension, C.Normalize, Knots + 4, Controls + 40, 3.5f, Value);
        EXPECT_EQ(1, Log.CountContaining(LogError, C.Message)) << C.Message;
        EXPECT_EQ(LogOriginBSpline, Log.Messages()[0].Origin);
        EXPECT_EQ(42.0f, Value[0]);
        EXPECT_EQ(nullptr, GetBSplineKernel(C.Degree, C.Dimension, C.Normalize));
    }
    for (int32 Dimension : {1, 2, 3, 4, 9})
    {
        EXPECT_NE(nullptr, GetBSplineKernel(0, Dimension, true)) << Dimension;
    }
}

}  // namespace
