// Timing blocks and the clock.

#include "rt/tessom_timing.h"

#include "rt/tessom_platform.h"

#include <cmath>

namespace
{

// Reports per-block tick statistics in seconds and wraps the platform's performance counter and
// sleep. TimingBlockStats converts a block's raw ticks by the rate from TimingTicksPerSecond,
// which times a sleep with ReadClock and ClockSecondsBetween. The rate and the length of one
// counter step are kept in function statics after first use, so the first call that needs the rate
// takes about a second. ResetTimingBlockPeriod folds the running totals into the maxima, so the
// maxima cover closed periods and not the current one.
struct TimingBlock
{
    const char *Name;
    int32 Count;
    uint64 TotalTicks;
    uint64 ChildTicks;
    int32 MaxCount;
    uint64 MaxTotalTicks;
    uint64 MaxSelfTicks;
};

// No code opens a timing block, so the table stays empty; the operations
// below still work over whatever it holds.
TimingBlock *TimingBlocks = nullptr;
int32 TimingBlockTotal = 0;

// Ticks counted by timing blocks; nothing counts them.
uint64 TimingTicksCounted(void)
{
    return 0;
}

template <typename T> T Larger(T A, T B)
{
    return A > B ? A : B;
}

} // namespace

int32 TimingBlockCount(void)
{
    return TimingBlockTotal;
}

void TimingBlockStats(int32 Index, TimingStatistics *Stats)
{
    *Stats = TimingStatistics();
    Stats->Name = "";
    if (Index < 0 || Index >= TimingBlockTotal)
    {
        return;
    }
    const TimingBlock &Block = TimingBlocks[Index];
    real64 TicksPerSecond = TimingTicksPerSecond();
    // A rate of 0 means that no ticks were counted; the seconds then come out as 0 instead of
    // dividing by zero, while the raw tick fields stay filled.
    real64 SecondsPerTick = TicksPerSecond > 0 ? 1.0 / TicksPerSecond : 0.0;
    Stats->Name = Block.Name;
    Stats->Count = Block.Count;
    Stats->TotalTicks = (real64)Block.TotalTicks;
    Stats->SelfTicks = (real64)(Block.TotalTicks - Block.ChildTicks);
    Stats->TotalSeconds = Stats->TotalTicks * SecondsPerTick;
    Stats->SelfSeconds = Stats->SelfTicks * SecondsPerTick;
    Stats->MaxCount = Block.MaxCount;
    Stats->MaxTotalSeconds = (real64)Block.MaxTotalTicks * SecondsPerTick;
    Stats->MaxSelfSeconds = (real64)Block.MaxSelfTicks * SecondsPerTick;
}

void ResetTimingBlockPeriod(void)
{
    for (int32 Index = 0; Index < TimingBlockTotal; ++Index)
    {
        TimingBlock &Block = TimingBlocks[Index];
        // The maxima are independent: periods of 5 calls with 100 ticks and 2 calls with 300 ticks
        // leave 5 and 300. They must be taken before the totals are cleared below.
        Block.MaxCount = Larger(Block.MaxCount, Block.Count);
        Block.MaxTotalTicks = Larger(Block.MaxTotalTicks, Block.TotalTicks);
        Block.MaxSelfTicks = Larger(Block.MaxSelfTicks, Block.TotalTicks - Block.ChildTicks);
        Block.Count = 0;
        Block.TotalTicks = 0;
        Block.ChildTicks = 0;
    }
}

real64 TimingTicksPerSecond(void)
{
    // Measured once: with no tick source the result is 0, which must not
    // send every later call into another second of sleep.
    static bool32 Measured = false;
    static real64 TicksPerSecond = 0.0;
    if (!Measured)
    {
        ClockReading Before, After;
        ReadClock(&Before);
        uint64 TicksBefore = TimingTicksCounted();
        SleepSeconds(1.0f);
        uint64 TicksAfter = TimingTicksCounted();
        ReadClock(&After);
        // Divides by the time that really passed, since a sleep can last longer than asked.
        real32 Seconds = ClockSecondsBetween(&Before, &After);
        TicksPerSecond = Seconds > 0 ? (real64)(TicksAfter - TicksBefore) / Seconds : 0.0;
        Measured = true;
    }
    return TicksPerSecond;
}

void ReadClock(ClockReading *Reading)
{
    Reading->Counter = PlatformPerformanceCounter();
}

real32 ClockSecondsBetween(const ClockReading *Earlier, const ClockReading *Later)
{
    static real64 SecondsPerCount = 0.0;
    if (SecondsPerCount == 0.0)
    {
        SecondsPerCount = 1.0 / (real64)PlatformPerformanceFrequency();
    }
    // The counters are unsigned, so subtracting a later reading from an earlier one would wrap to
    // a huge interval.
    if (Later->Counter <= Earlier->Counter)
    {
        return 0.0f;
    }
    return (real32)((real64)(Later->Counter - Earlier->Counter) * SecondsPerCount);
}

uint32 SleepMillisecondsFor(real32 Seconds)
{
    // Adding 0.5 before floor rounds to nearest: 0.25 s gives 250.5 and so 250, and 0.0004 s gives
    // 0.9 and so 0.
    real64 Milliseconds = std::floor((real64)Seconds * 1000.0 + 0.5);
    if (!(Milliseconds > 0.0))
    {
        return 0; // negative or NaN
    }
    // Clamped before the cast, because converting a real beyond the uint32 range is undefined.
    return Milliseconds >= 4294967295.0 ? 0xFFFFFFFFu : (uint32)Milliseconds;
}

void SleepSeconds(real32 Seconds)
{
    PlatformSleepMilliseconds(SleepMillisecondsFor(Seconds));
}
