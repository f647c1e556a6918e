#ifndef TESSOM_TIMING_H
#define TESSOM_TIMING_H

// Timing blocks (none are ever opened in this system, so the table is empty)
// and the clock: a monotonic counter converted to seconds, and sleeping.

#include "rt/tessom_types.h"

struct TimingStatistics
{
    const char *Name;
    int32 Count;
    real64 TotalSeconds;
    real64 SelfSeconds;
    real64 TotalTicks;
    real64 SelfTicks;
    int32 MaxCount;
    real64 MaxTotalSeconds;
    real64 MaxSelfSeconds;
};

struct ClockReading
{
    uint64 Counter;
};

// Number of timing blocks: 0 in this system.
int32 TimingBlockCount(void);
// Fills Stats for block Index, ticks converted with TimingTicksPerSecond; an
// index outside the table gives all zeros and an empty name.
void TimingBlockStats(int32 Index, TimingStatistics *Stats);
// Folds the current period of every block into its maxima and clears it.
void ResetTimingBlockPeriod(void);
// Timing ticks per second, measured once over a one-second sleep (the first
// call sleeps; later calls return the stored result, also when it is 0).
real64 TimingTicksPerSecond(void);

void ReadClock(ClockReading *Reading);
// Seconds from Earlier to Later; 0 when Later is not later.
real32 ClockSecondsBetween(const ClockReading *Earlier, const ClockReading *Later);
// Sleeps Seconds rounded to the nearest millisecond (SleepMillisecondsFor:
// negative and NaN give 0, huge values the largest count).
void SleepSeconds(real32 Seconds);
uint32 SleepMillisecondsFor(real32 Seconds);

#endif
