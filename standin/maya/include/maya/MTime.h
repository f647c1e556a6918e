#ifndef MAYA_MTIME_H
#define MAYA_MTIME_H

// A time: a value in a unit. Conversions between units are exact for whole
// frames (every unit is a whole number of 1/141120000 second ticks).

#include <maya/MStatus.h>

class MTime
{
public:
    enum Unit
    {
        kInvalid = 0,
        kHours,
        kMinutes,
        kSeconds,
        kMilliseconds,
        kGames,      // 15 frames per second
        kFilm,       // 24
        kPALFrame,   // 25
        kNTSCFrame,  // 30
        kShowScan,   // 48
        kPALField,   // 50
        kNTSCField,  // 60
        k2FPS,
        k3FPS,
        k4FPS,
        k5FPS,
        k6FPS,
        k8FPS,
        k10FPS,
        k12FPS,
        k16FPS,
        k20FPS,
        k40FPS,
        k75FPS,
        k80FPS,
        k100FPS,
        k120FPS,
        k125FPS,
        k150FPS,
        k200FPS,
        k240FPS,
        k250FPS,
        k300FPS,
        k375FPS,
        k400FPS,
        k500FPS,
        k600FPS,
        k750FPS,
        k1200FPS,
        k1500FPS,
        k2000FPS,
        k3000FPS,
        k6000FPS,
        k23_976FPS,  // 24000/1001
        k29_97FPS,   // 30000/1001
        k29_97DF,    // 30000/1001, drop frame
        k47_952FPS,  // 48000/1001
        k59_94FPS,   // 60000/1001
        k44100FPS,
        k48000FPS,
        k90FPS,
        kLast
    };

    // Zero in the user interface's time unit.
    MTime();
    MTime(double Value, Unit TimeUnit = uiUnit());

    double value() const { return Value; }
    Unit unit() const { return TimeUnit; }
    // The time in another unit.
    double as(Unit Other) const;
    MStatus setValue(double NewValue) { Value = NewValue; return MS::kSuccess; }
    // Keeps the value, changes its unit.
    MStatus setUnit(Unit NewUnit);

    MTime operator+(const MTime &Other) const;
    MTime operator-(const MTime &Other) const;
    MTime operator*(double Factor) const { return MTime(Value * Factor, TimeUnit); }
    bool operator==(const MTime &Other) const;
    bool operator!=(const MTime &Other) const { return !(*this == Other); }
    bool operator<(const MTime &Other) const;
    bool operator<=(const MTime &Other) const;
    bool operator>(const MTime &Other) const { return Other < *this; }
    bool operator>=(const MTime &Other) const { return Other <= *this; }

    // The user interface's time unit (currentUnit -time).
    static Unit uiUnit();
    static MStatus setUIUnit(Unit NewUnit);

private:
    double Value;
    Unit TimeUnit;
};

#endif
