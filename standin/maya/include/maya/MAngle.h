#ifndef MAYA_MANGLE_H
#define MAYA_MANGLE_H

// An angle in a unit. The host stores every angle in radians.

#include <maya/MStatus.h>

class MAngle
{
public:
    enum Unit
    {
        kInvalid = 0,
        kRadians,
        kDegrees,
        kAngMinutes,
        kAngSeconds,
        kLast
    };

    MAngle() : Value(0), AngleUnit(kRadians) {}
    MAngle(double Value, Unit AngleUnit = kRadians) : Value(Value), AngleUnit(AngleUnit) {}

    double value() const { return Value; }
    Unit unit() const { return AngleUnit; }
    double as(Unit Other) const;
    double asRadians() const { return as(kRadians); }
    double asDegrees() const { return as(kDegrees); }

    static Unit internalUnit() { return kRadians; }
    // The user interface's angle unit (currentUnit -angle).
    static Unit uiUnit();
    static MStatus setUIUnit(Unit NewUnit);

private:
    double Value;
    Unit AngleUnit;
};

#endif
