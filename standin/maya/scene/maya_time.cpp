// Times, lengths and angles, the scene's units, its current time and ranges.

#include "standin/maya/scene/maya_scene.h"

#include <maya/MAngle.h>
#include <maya/MAnimControl.h>
#include <maya/MDGContext.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>

#include <cmath>

namespace
{
// Every time unit is a whole number of 1/141120000 second ticks. The units
// that are whole numbers of 1/6000 second convert on that base among
// themselves, to the same bits as always.
const double TicksPerSecond = 141120000;

// Gives the length of one unit in ticks, and 0 for a unit it doesn't know. The conversions,
// setUnit and setUIUnit read that 0 as "not a unit", so a new unit must be given a non-zero length
// here before they accept it.
double TicksPerUnit(MTime::Unit Unit)
{
    // Indexed directly by the enum value, so the order must follow MTime::Unit. The leading 0
    // fills the slot of kInvalid, which the range test below never reads.
    static const double Seconds[] = {0, 3600, 60, 1, 0.001};
    // Frames per second, indexed by the distance from kGames. The rows must stay in enum order up
    // to k6000FPS: kFilm is one past kGames, so it reads 24 and gives 141120000 / 24 = 5880000
    // ticks.
    static const double Rates[] = {15,   24,   25,   30,   48,   50,   60,  2,   3,   4,    5,    6,    8,    10,
                                   12,   16,   20,   40,   75,   80,   100, 120, 125, 150,  200,  240,  250,  300,
                                   375,  400,  500,  600,  750,  1200, 1500, 2000, 3000, 6000};
    if (Unit > MTime::kInvalid && Unit <= MTime::kMilliseconds)
        return TicksPerSecond * Seconds[Unit];
    if (Unit >= MTime::kGames && Unit <= MTime::k6000FPS)
        return TicksPerSecond / Rates[Unit - MTime::kGames];
    // These units lie outside the two ranges above. The 1001 rates multiply before they divide,
    // which keeps the result a whole number: 141120000 * 1001 / 24000 is exactly 5885880 ticks per
    // frame.
    switch (Unit)
    {
    case MTime::k23_976FPS:
        return TicksPerSecond * 1001 / 24000;
    case MTime::k29_97FPS:
    case MTime::k29_97DF:
        return TicksPerSecond * 1001 / 30000;
    case MTime::k47_952FPS:
        return TicksPerSecond * 1001 / 48000;
    case MTime::k59_94FPS:
        return TicksPerSecond * 1001 / 60000;
    case MTime::k44100FPS:
        return TicksPerSecond / 44100;
    case MTime::k48000FPS:
        return TicksPerSecond / 48000;
    case MTime::k90FPS:
        return TicksPerSecond / 90;
    default:
        return 0;
    }
}

// Converts through ticks. An unknown unit on either side gives 0, which also keeps the division
// below from dividing by zero; a caller can't tell that 0 from a converted time of 0.
double ConvertTime(double Value, MTime::Unit From, MTime::Unit To)
{
    // 23520 ticks, the length of 1/6000 second.
    const double Coarse = TicksPerSecond / 6000;
    double FromTicks = TicksPerUnit(From), ToTicks = TicksPerUnit(To);
    if (FromTicks == 0 || ToTicks == 0)
        return 0;
    // Both lengths are restated in 1/6000 second steps. A film frame is 5880000 / 23520 = 250
    // steps and a second is 6000, so 24 film frames become 24 * 250 / 6000 = 1 second.
    double FromCoarse = FromTicks / Coarse, ToCoarse = ToTicks / Coarse;
    // Both units must be whole on the coarse base. A 23.976 frame is 250.25 steps, so a conversion
    // to or from it takes the tick path. Sending all units through ticks could change the last
    // bits of a result, because the intermediate products are larger and round differently.
    if (FromCoarse == std::floor(FromCoarse) && ToCoarse == std::floor(ToCoarse))
        return Value * FromCoarse / ToCoarse;
    // For example, 24 film frames in 23.976 frames are 24 * 5880000 / 5885880, about 23.976.
    return Value * FromTicks / ToTicks;
}

// Centimetres are the common base for lengths. As with time, 0 marks a unit that can't be
// converted.
double CentimetresPerUnit(MDistance::Unit Unit)
{
    // Indexed by enum value: inches, feet, yards, miles, millimetres, centimetres, kilometres,
    // metres, after the unused slot of kInvalid.
    static const double Factors[] = {0, 2.54, 30.48, 91.44, 160934.4, 0.1, 1, 100000, 100};
    return Unit > MDistance::kInvalid && Unit < MDistance::kLast ? Factors[Unit] : 0;
}

double RadiansPerUnit(MAngle::Unit Unit)
{
    const double Pi = 3.14159265358979323846;
    // Radians, degrees, minutes of arc and seconds of arc, in enum order. A half turn has 180 * 60
    // = 10800 minutes and 180 * 3600 = 648000 seconds.
    static const double Factors[] = {0, 1, Pi / 180, Pi / 10800, Pi / 648000};
    return Unit > MAngle::kInvalid && Unit < MAngle::kLast ? Factors[Unit] : 0;
}

// Shared by MDistance and MAngle. The factors take the value to the base unit and out again: 12
// inches in feet are 12 * 2.54 / 30.48 = 1. A zero factor on either side gives 0 instead of a
// division by zero.
double Convert(double Value, double FromFactor, double ToFactor)
{
    return FromFactor == 0 || ToFactor == 0 ? 0 : Value * FromFactor / ToFactor;
}

// Unit is a plain int so that one table type can serve the three separate unit enums.
struct UnitName
{
    const char *Short, *Long;
    int Unit;
};

// The first row of each table is also what NameOf returns for a unit that has no row, so moving it
// changes that fallback.
const UnitName LinearNames[] = {{"mm", "millimeter", MDistance::kMillimeters}, {"cm", "centimeter", MDistance::kCentimeters},
                                {"m", "meter", MDistance::kMeters},           {"km", "kilometer", MDistance::kKilometers},
                                {"in", "inch", MDistance::kInches},           {"ft", "foot", MDistance::kFeet},
                                {"yd", "yard", MDistance::kYards},            {"mi", "mile", MDistance::kMiles}};
// Minutes and seconds of arc have no row here, although RadiansPerUnit converts them. They can't
// be found by name, and NameOf gives them the degree row.
const UnitName AngleNames[] = {{"deg", "degree", MAngle::kDegrees}, {"rad", "radian", MAngle::kRadians}};
// Some units appear twice, and the order of the rows decides which name is reported. A search by
// unit stops at the first match, so kFilm is reported as "film", while a search by name finds
// kFilm from either "film" or "24fps". The frame count aliases must therefore stay after the main
// names.
const UnitName TimeNames[] = {{"game", "game", MTime::kGames},       {"film", "film", MTime::kFilm},
                              {"pal", "pal", MTime::kPALFrame},      {"ntsc", "ntsc", MTime::kNTSCFrame},
                              {"show", "show", MTime::kShowScan},    {"palf", "palf", MTime::kPALField},
                              {"ntscf", "ntscf", MTime::kNTSCField}, {"hour", "hour", MTime::kHours},
                              {"min", "min", MTime::kMinutes},       {"sec", "sec", MTime::kSeconds},
                              {"millisec", "millisec", MTime::kMilliseconds},
                              {"2fps", "2fps", MTime::k2FPS},        {"3fps", "3fps", MTime::k3FPS},
                              {"4fps", "4fps", MTime::k4FPS},        {"5fps", "5fps", MTime::k5FPS},
                              {"6fps", "6fps", MTime::k6FPS},        {"8fps", "8fps", MTime::k8FPS},
                              {"10fps", "10fps", MTime::k10FPS},     {"12fps", "12fps", MTime::k12FPS},
                              {"16fps", "16fps", MTime::k16FPS},     {"20fps", "20fps", MTime::k20FPS},
                              {"40fps", "40fps", MTime::k40FPS},     {"75fps", "75fps", MTime::k75FPS},
                              {"80fps", "80fps", MTime::k80FPS},     {"100fps", "100fps", MTime::k100FPS},
                              {"120fps", "120fps", MTime::k120FPS},  {"125fps", "125fps", MTime::k125FPS},
                              {"150fps", "150fps", MTime::k150FPS},  {"200fps", "200fps", MTime::k200FPS},
                              {"240fps", "240fps", MTime::k240FPS},  {"250fps", "250fps", MTime::k250FPS},
                              {"300fps", "300fps", MTime::k300FPS},  {"375fps", "375fps", MTime::k375FPS},
                              {"400fps", "400fps", MTime::k400FPS},  {"500fps", "500fps", MTime::k500FPS},
                              {"600fps", "600fps", MTime::k600FPS},  {"750fps", "750fps", MTime::k750FPS},
                              {"1200fps", "1200fps", MTime::k1200FPS}, {"1500fps", "1500fps", MTime::k1500FPS},
                              {"2000fps", "2000fps", MTime::k2000FPS}, {"3000fps", "3000fps", MTime::k3000FPS},
                              {"6000fps", "6000fps", MTime::k6000FPS}, {"23.976fps", "23.976fps", MTime::k23_976FPS},
                              {"29.97fps", "29.97fps", MTime::k29_97FPS}, {"29.97df", "29.97df", MTime::k29_97DF},
                              {"47.952fps", "47.952fps", MTime::k47_952FPS}, {"59.94fps", "59.94fps", MTime::k59_94FPS},
                              {"44100fps", "44100fps", MTime::k44100FPS}, {"48000fps", "48000fps", MTime::k48000FPS},
                              {"90fps", "90fps", MTime::k90FPS},
                              // The same rates by their frame counts.
                              {"15fps", "15fps", MTime::kGames},     {"24fps", "24fps", MTime::kFilm},
                              {"25fps", "25fps", MTime::kPALFrame},  {"30fps", "30fps", MTime::kNTSCFrame},
                              {"48fps", "48fps", MTime::kShowScan},  {"50fps", "50fps", MTime::kPALField},
                              {"60fps", "60fps", MTime::kNTSCField}};

// A family other than LinearUnits and AngleUnits gets the time table. The counts come from the
// array sizes, so a row can be added without changing anything here.
std::pair<const UnitName *, size_t> Names(MayaUnitFamily Family)
{
    if (Family == LinearUnits)
        return {LinearNames, sizeof LinearNames / sizeof *LinearNames};
    if (Family == AngleUnits)
        return {AngleNames, sizeof AngleNames / sizeof *AngleNames};
    return {TimeNames, sizeof TimeNames / sizeof *TimeNames};
}

// The reference points into a static table, so the names taken from it stay valid for the whole
// run and must not be freed.
const UnitName &NameOf(MayaUnitFamily Family, int Unit)
{
    auto [List, Count] = Names(Family);
    for (size_t Index = 0; Index < Count; ++Index)
        if (List[Index].Unit == Unit)
            return List[Index];
    return List[0];
}

// The scene keeps its times in seconds, and this expresses one in the current UI unit: with film
// as that unit, 2 seconds become an MTime of 48 film frames.
MTime SecondsToUi(double Seconds)
{
    return MTime(MTime(Seconds, MTime::kSeconds).as(MTime::uiUnit()), MTime::uiUnit());
}
}  // namespace

// Matches the short or long name exactly, including case. The result is a value of the enum that
// belongs to Family, or -1 if no row matches; test for -1 before casting it to a unit.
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
    return ConvertTime(Value, TimeUnit, Other);
}

// Changes the unit but not the number, so the time itself changes: 24 film frames set to kSeconds
// become 24 seconds. Use as() to keep the same moment. A refused unit leaves the object as it was.
MStatus MTime::setUnit(Unit NewUnit)
{
    if (TicksPerUnit(NewUnit) == 0)
        return MS::kInvalidParameter;
    TimeUnit = NewUnit;
    return MS::kSuccess;
}

// The right side is converted first and the sum stays in the unit of the left side: 1 second plus
// 12 film frames is 1.5 seconds.
MTime MTime::operator+(const MTime &Other) const
{
    return MTime(Value + Other.as(TimeUnit), TimeUnit);
}

MTime MTime::operator-(const MTime &Other) const
{
    return MTime(Value - Other.as(TimeUnit), TimeUnit);
}

// Compares ticks, so equal moments match across units: 1 second and 24 film frames are both
// 141120000 ticks. There is no tolerance, so a value that carries rounding error can compare
// unequal.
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

// The check keeps a unit without a length out of the scene; with one, each UI conversion would
// return 0. The stored times are in seconds, so they need no rescaling when the unit changes.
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
    // For example, 1 inch in millimetres is 1 * 2.54 / 0.1 = 25.4.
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

// Internal values are centimetres, radians and seconds, whatever the UI units are. With feet as
// the linear unit, a distance of 2 becomes 60.96. InternalToUi is the inverse, and the two must
// agree on the base units or a value would change on a round trip.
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
    // Other attributes carry no unit, so their numbers pass through unchanged.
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
    // A context without a time of its own follows the scene, so its answer changes when the
    // current time does.
    Result = Timed ? Time : SecondsToUi(Scene().CurrentTime);
    return MS::kSuccess;
}

MTime MAnimControl::currentTime()
{
    return SecondsToUi(Scene().CurrentTime);
}

// Stored in seconds and not limited to the playback range. A time whose unit is unknown is stored
// as 0, because as() returns 0 for it.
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

// Sets one end without comparing it with the other. Use setMinMaxTime when the order of the two
// must be checked.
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
    // Tested before either end is written, so a refused pair leaves the old range whole. Equal
    // ends are accepted.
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

// The animation range is stored apart from the min and max times, so setting it doesn't move them.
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
