// Times, lengths and angles, the scene's units, its current time and ranges.

#include "standin/maya/scene/maya_scene.h"

#include <maya/MAngle.h>
#include <maya/MAnimControl.h>
#include <maya/MDGContext.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>

namespace
{
// Every time unit is a whole number of 1/6000 second ticks.
double TicksPerUnit(MTime::Unit Unit)
{
    static const double Ticks[] = {0, 21600000, 360000, 6000, 6, 400, 250, 240, 200, 125, 120, 100};
    return Unit > MTime::kInvalid && Unit < MTime::kLast ? Ticks[Unit] : 0;
}

double CentimetresPerUnit(MDistance::Unit Unit)
{
    static const double Factors[] = {0, 2.54, 30.48, 91.44, 160934.4, 0.1, 1, 100000, 100};
    return Unit > MDistance::kInvalid && Unit < MDistance::kLast ? Factors[Unit] : 0;
}

double RadiansPerUnit(MAngle::Unit Unit)
{
    const double Pi = 3.14159265358979323846;
    static const double Factors[] = {0, 1, Pi / 180, Pi / 10800, Pi / 648000};
    return Unit > MAngle::kInvalid && Unit < MAngle::kLast ? Factors[Unit] : 0;
}

double Convert(double Value, double FromFactor, double ToFactor)
{
    return FromFactor == 0 || ToFactor == 0 ? 0 : Value * FromFactor / ToFactor;
}

struct UnitName
{
    const char *Short, *Long;
    int Unit;
};

const UnitName LinearNames[] = {{"mm", "millimeter", MDistance::kMillimeters}, {"cm", "centimeter", MDistance::kCentimeters},
                                {"m", "meter", MDistance::kMeters},           {"km", "kilometer", MDistance::kKilometers},
                                {"in", "inch", MDistance::kInches},           {"ft", "foot", MDistance::kFeet},
                                {"yd", "yard", MDistance::kYards},            {"mi", "mile", MDistance::kMiles}};
const UnitName AngleNames[] = {{"deg", "degree", MAngle::kDegrees}, {"rad", "radian", MAngle::kRadians}};
const UnitName TimeNames[] = {{"game", "game", MTime::kGames},       {"film", "film", MTime::kFilm},
                              {"pal", "pal", MTime::kPALFrame},      {"ntsc", "ntsc", MTime::kNTSCFrame},
                              {"show", "show", MTime::kShowScan},    {"palf", "palf", MTime::kPALField},
                              {"ntscf", "ntscf", MTime::kNTSCField}, {"hour", "hour", MTime::kHours},
                              {"min", "min", MTime::kMinutes},       {"sec", "sec", MTime::kSeconds},
                              {"millisec", "millisec", MTime::kMilliseconds}};

std::pair<const UnitName *, size_t> Names(MayaUnitFamily Family)
{
    if (Family == LinearUnits)
        return {LinearNames, sizeof LinearNames / sizeof *LinearNames};
    if (Family == AngleUnits)
        return {AngleNames, sizeof AngleNames / sizeof *AngleNames};
    return {TimeNames, sizeof TimeNames / sizeof *TimeNames};
}

const UnitName &NameOf(MayaUnitFamily Family, int Unit)
{
    auto [List, Count] = Names(Family);
    for (size_t Index = 0; Index < Count; ++Index)
        if (List[Index].Unit == Unit)
            return List[Index];
    return List[0];
}

MTime SecondsToUi(double Seconds)
{
    return MTime(MTime(Seconds, MTime::kSeconds).as(MTime::uiUnit()), MTime::uiUnit());
}
}  // namespace

int FindUnitByName(MayaUnitFamily Family, const std::string &Name)
{
    auto [List, Count] = Names(Family);
    for (size_t Index = 0; Index < Count; ++Index)
        if (Name == List[Index].Short || Name == List[Index].Long)
            return List[Index].Unit;
    return -1;
}

const char *UnitShortName(MayaUnitFamily Family, int Unit)
{
    return NameOf(Family, Unit).Short;
}

const char *UnitLongName(MayaUnitFamily Family, int Unit)
{
    return NameOf(Family, Unit).Long;
}

// ---- MTime -------------------------------------------------------------

MTime::MTime() : Value(0), TimeUnit(uiUnit()) {}

MTime::MTime(double Value, Unit TimeUnit) : Value(Value), TimeUnit(TimeUnit) {}

double MTime::as(Unit Other) const
{
    return Convert(Value, TicksPerUnit(TimeUnit), TicksPerUnit(Other));
}

MStatus MTime::setUnit(Unit NewUnit)
{
    if (TicksPerUnit(NewUnit) == 0)
        return MS::kInvalidParameter;
    TimeUnit = NewUnit;
    return MS::kSuccess;
}

MTime MTime::operator+(const MTime &Other) const
{
    return MTime(Value + Other.as(TimeUnit), TimeUnit);
}

MTime MTime::operator-(const MTime &Other) const
{
    return MTime(Value - Other.as(TimeUnit), TimeUnit);
}

bool MTime::operator==(const MTime &Other) const
{
    return Value * TicksPerUnit(TimeUnit) == Other.Value * TicksPerUnit(Other.TimeUnit);
}

bool MTime::operator<(const MTime &Other) const
{
    return Value * TicksPerUnit(TimeUnit) < Other.Value * TicksPerUnit(Other.TimeUnit);
}

bool MTime::operator<=(const MTime &Other) const
{
    return !(Other < *this);
}

MTime::Unit MTime::uiUnit()
{
    return Scene().TimeUnit;
}

MStatus MTime::setUIUnit(Unit NewUnit)
{
    if (TicksPerUnit(NewUnit) == 0)
        return MS::kInvalidParameter;
    Scene().TimeUnit = NewUnit;
    return MS::kSuccess;
}

// ---- MDistance and MAngle ----------------------------------------------

double MDistance::as(Unit Other) const
{
    return Convert(Value, CentimetresPerUnit(DistanceUnit), CentimetresPerUnit(Other));
}

MDistance::Unit MDistance::uiUnit()
{
    return Scene().LinearUnit;
}

MStatus MDistance::setUIUnit(Unit NewUnit)
{
    if (CentimetresPerUnit(NewUnit) == 0)
        return MS::kInvalidParameter;
    Scene().LinearUnit = NewUnit;
    return MS::kSuccess;
}

double MAngle::as(Unit Other) const
{
    return Convert(Value, RadiansPerUnit(AngleUnit), RadiansPerUnit(Other));
}

MAngle::Unit MAngle::uiUnit()
{
    return Scene().AngleUnit;
}

MStatus MAngle::setUIUnit(Unit NewUnit)
{
    if (RadiansPerUnit(NewUnit) == 0)
        return MS::kInvalidParameter;
    Scene().AngleUnit = NewUnit;
    return MS::kSuccess;
}

double UiToInternal(const MayaAttribute *Attribute, double Value)
{
    switch (Attribute->Unit)
    {
    case UnitDistance:
        return MDistance(Value, MDistance::uiUnit()).as(MDistance::kCentimeters);
    case UnitAngle:
        return MAngle(Value, MAngle::uiUnit()).as(MAngle::kRadians);
    case UnitTime:
        return MTime(Value, MTime::uiUnit()).as(MTime::kSeconds);
    default:
        return Value;
    }
}

double InternalToUi(const MayaAttribute *Attribute, double Value)
{
    switch (Attribute->Unit)
    {
    case UnitDistance:
        return MDistance(Value, MDistance::kCentimeters).as(MDistance::uiUnit());
    case UnitAngle:
        return MAngle(Value, MAngle::kRadians).as(MAngle::uiUnit());
    case UnitTime:
        return MTime(Value, MTime::kSeconds).as(MTime::uiUnit());
    default:
        return Value;
    }
}

// ---- Current time and ranges -------------------------------------------

MDGContext MDGContext::fsNormal;

MStatus MDGContext::getTime(MTime &Result) const
{
    Result = Timed ? Time : SecondsToUi(Scene().CurrentTime);
    return MS::kSuccess;
}

MTime MAnimControl::currentTime()
{
    return SecondsToUi(Scene().CurrentTime);
}

MStatus MAnimControl::setCurrentTime(const MTime &Time)
{
    Scene().CurrentTime = Time.as(MTime::kSeconds);
    return MS::kSuccess;
}

MTime MAnimControl::minTime()
{
    return SecondsToUi(Scene().MinTime);
}

MTime MAnimControl::maxTime()
{
    return SecondsToUi(Scene().MaxTime);
}

MStatus MAnimControl::setMinTime(const MTime &Time)
{
    Scene().MinTime = Time.as(MTime::kSeconds);
    return MS::kSuccess;
}

MStatus MAnimControl::setMaxTime(const MTime &Time)
{
    Scene().MaxTime = Time.as(MTime::kSeconds);
    return MS::kSuccess;
}

MStatus MAnimControl::setMinMaxTime(const MTime &Min, const MTime &Max)
{
    if (Max < Min)
        return MS::kInvalidParameter;
    setMinTime(Min);
    return setMaxTime(Max);
}

MTime MAnimControl::animationStartTime()
{
    return SecondsToUi(Scene().StartTime);
}

MTime MAnimControl::animationEndTime()
{
    return SecondsToUi(Scene().EndTime);
}

MStatus MAnimControl::setAnimationStartTime(const MTime &Time)
{
    Scene().StartTime = Time.as(MTime::kSeconds);
    return MS::kSuccess;
}

MStatus MAnimControl::setAnimationEndTime(const MTime &Time)
{
    Scene().EndTime = Time.as(MTime::kSeconds);
    return MS::kSuccess;
}
