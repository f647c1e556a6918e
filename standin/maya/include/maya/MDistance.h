#ifndef MAYA_MDISTANCE_H
#define MAYA_MDISTANCE_H

// A length in a unit. The host stores every length in centimetres.

#include <maya/MStatus.h>

class MDistance
{
public:
    enum Unit
    {
        kInvalid = 0,
        kInches,
        kFeet,
        kYards,
        kMiles,
        kMillimeters,
        kCentimeters,
        kKilometers,
        kMeters,
        kLast
    };

    MDistance() : Value(0), DistanceUnit(kCentimeters) {}
    MDistance(double Value, Unit DistanceUnit = kCentimeters) : Value(Value), DistanceUnit(DistanceUnit) {}

    double value() const { return Value; }
    Unit unit() const { return DistanceUnit; }
    double as(Unit Other) const;
    double asCentimeters() const { return as(kCentimeters); }

    static Unit internalUnit() { return kCentimeters; }
    // The user interface's length unit (currentUnit -linear).
    static Unit uiUnit();
    static MStatus setUIUnit(Unit NewUnit);

private:
    double Value;
    Unit DistanceUnit;
};

#endif
