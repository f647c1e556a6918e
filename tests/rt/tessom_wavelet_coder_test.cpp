#include "rt/tessom_wavelet_coder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Pass
{
    int64 PlaneBytes;
    bool Overflowed, UnquantisedFits;
};

// Runs the iteration over passes of the given sizes; gives the budget of
// every pass, the last one repeated when the iteration stops early.
std::vector<real64> Budgets(int64 Target, int32 Planes, bool32 RoundsBudget, const std::vector<Pass> &Passes)
{
    WaveletRateState State;
    BeginWaveletRate(&State, Target, Planes, RoundsBudget);
    std::vector<real64> Seen;
    for (const Pass &Next : Passes)
    {
        Seen.push_back(State.Budget);
        if (!NextWaveletPass(&State, Next.PlaneBytes, Next.Overflowed, Next.UnquantisedFits))
        {
            break;
        }
    }
    return Seen;
}

TEST(WaveletRate, BudgetsFollowTheSizeUntilWithinTwoPercent)
{
    // T' = 1000 + 216; 8 T' = 9728 bits. A stream of 2432 bytes (twice T')
    // halves the budget: 8 round(1216 x 9728 / (8 x 2432)) = 4864.
    std::vector<real64> Seen = Budgets(1000, 3, true, {{2432, false, false}, {1230, false, false}, {0, 0, 0}});
    ASSERT_EQ(Seen.size(), 2u); // 14 bytes from T' is within 2 %: the stream stands
    EXPECT_EQ(Seen[0], 9728.0);
    EXPECT_EQ(Seen[1], 4864.0);
    // In reals the budget is not rounded to whole bytes.
    Seen = Budgets(1000, 3, false, {{2000, false, false}, {1216, false, false}});
    EXPECT_DOUBLE_EQ(Seen[1], 1216.0 * 9728.0 / (8.0 * 2000.0) * 8.0);
}

TEST(WaveletRate, AFitOfTheUnquantisedCostsEndsTheIterationWhateverTheSize)
{
    EXPECT_EQ(Budgets(1000, 3, true, {{90000, false, true}, {0, 0, 0}}).size(), 1u);
}

TEST(WaveletRate, ThreePassesWithoutGainEndWithTheBestBudgetCodedOnceMore)
{
    // A target so small that the size never follows: 400 is the best
    // difference; then three passes no closer; then the best budget again.
    std::vector<Pass> Passes = {{1616, false, false}, {1700, false, false}, {1800, false, false},
                                {1900, false, false}, {2500, false, false}, {9999, false, false}};
    std::vector<real64> Seen = Budgets(1000, 3, true, Passes);
    ASSERT_EQ(Seen.size(), 5u);
    EXPECT_EQ(Seen[4], Seen[0]);
    // An overflowed pass is never the best, nor within 2 %, whatever size
    // it reports.
    Passes[1] = {1230, true, false};
    Seen = Budgets(1000, 3, false, Passes);
    ASSERT_EQ(Seen.size(), 5u);
    EXPECT_EQ(Seen[4], Seen[0]);
}

TEST(WaveletRate, LargeTargetsScaleTheirBudgetsWithoutOverflow)
{
    // A 4096 x 4096 colour image at ratio 1: T' x budget passes 2^54.
    int64 Target = 3 * 4096 * 4096;
    int64 Plus = Target + 216;
    std::vector<real64> Seen = Budgets(Target, 3, true, {{Plus * 2, false, false}, {Plus, false, false}});
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen[1], (real64)(4 * Plus));
    // A stream far below its target raises the budget to at most 20 T'.
    Seen = Budgets(Target, 3, true, {{Plus / 8, false, false}, {Plus, false, false}});
    EXPECT_EQ(Seen[1], (real64)(20 * Plus));
}

} // namespace
