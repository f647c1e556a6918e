#ifndef TESSOM_TIMING_H
#define TESSOM_TIMING_H

// Timing blocks (none are ever opened in this system) and the clock.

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

int32 TimingBlockCount(void);
void TimingBlockStats(int32 Index, TimingStatistics *Stats);
void ResetTimingBlockPeriod(void);
real64 TimingTicksPerSecond(void);
void ReadClock(ClockReading *Reading);
real32 ClockSecondsBetween(const ClockReading *Earlier, const ClockReading *Later);
void SleepSeconds(real32 Seconds);

#endif
