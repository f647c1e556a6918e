/*
 * Checks the timing table while it is empty, the conversion of clock readings to seconds and of
 * seconds to sleep milliseconds, and that the tick rate is measured once.
 */
#include "rt/tessom_timing.h"

#include "rt/tessom_platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(Timing, TheTableIsEmpty)
{
    EXPECT_EQ(0, TimingBlockCount());
    ResetTimingBlockPeriod();
    TimingStatistics Stats;
    // Stats starts uninitialised, so the call itself must write the zero count and the empty name.
    TimingBlockStats(0, &Stats);
    EXPECT_EQ(0, Stats.Count);
    EXPECT_STREQ("", Stats.Name);
}

TEST(Clock, SecondsBetweenReadings)
{
    ClockReading Now;
    ReadClock(&Now);
    EXPECT_EQ(0.0f, ClockSecondsBetween(&Now, &Now));
    ClockReading Later = {Now.Counter + PlatformPerformanceFrequency()};
    EXPECT_FLOAT_EQ(1.0f, ClockSecondsBetween(&Now, &Later));
    // Readings in reverse order give zero, not a negative time.
    EXPECT_EQ(0.0f, ClockSecondsBetween(&Later, &Now));
}

TEST(Clock, SleepRoundsToTheNearestMillisecondAndNeverBelowZero)
{
    EXPECT_EQ(0u, SleepMillisecondsFor(0.0004f));
    EXPECT_EQ(1u, SleepMillisecondsFor(0.0006f));
    EXPECT_EQ(1500u, SleepMillisecondsFor(1.5f));
    EXPECT_EQ(0u, SleepMillisecondsFor(-3.0f));
    // Converting NaN or infinity to an integer is undefined in C++, so both must be caught before
    // the conversion.
    EXPECT_EQ(0u, SleepMillisecondsFor(std::nanf("")));
    EXPECT_EQ(0xFFFFFFFFu, SleepMillisecondsFor(std::numeric_limits<float>::infinity()));
    SleepSeconds(-1.0f); // returns at once
}

TEST(Clock, TicksPerSecondIsMeasuredOnlyOnce)
{
    EXPECT_EQ(0.0, TimingTicksPerSecond()) << "nothing counts timing ticks";
    // The readings start after the first call, which may sleep to measure.
    ClockReading Before, After;
    ReadClock(&Before);
    EXPECT_EQ(0.0, TimingTicksPerSecond());
    ReadClock(&After);
    EXPECT_LT(ClockSecondsBetween(&Before, &After), 0.5f) << "the second call must not sleep again";
}

} // namespace
