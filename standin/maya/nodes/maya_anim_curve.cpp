// Animation curves as Maya saves and evaluates them (their node types, keys,
// tangents and infinities, and MFnAnimCurve), and the unit conversion and
// time nodes that feed them.
//
// A curve's keys are read once into a MayaAnimCurveKeys record kept on the
// node until one of the node's values changes; each evaluation then finds
// its segment by binary search.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnAnimCurve.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
// Tangent types as scene files number them (keyTanInType, keyTanOutType and
// the curve's tangentType).
enum FileTangent
{
    // The numbers have gaps, so they cannot be cast to or from MFnAnimCurve::TangentType;
    // FileTangentCode and ApiTangent convert through the table below.
    FileGlobal = 0,
    FileFixed = 1,
    FileLinear = 2,
    FileFlat = 3,
    FileSmooth = 4,
    FileStep = 5,
    FileSlow = 6,
    FileFast = 7,
    FileSpline = 9,
    FileClamped = 10,
    FilePlateau = 16,
    FileStepNext = 17,
    FileAuto = 18
};

// MFnAnimCurve::TangentType in order, with its scene-file number.
const FileTangent FileTangentOfApi[] = {FileGlobal, FileFixed,   FileLinear,  FileFlat,
                                        FileSmooth, FileStep,    FileSlow,    FileFast,
                                        FileClamped, FilePlateau, FileStepNext, FileAuto};

// These values are also the enum field indices that InfinityAttribute declares, so the two must
// stay in step. 2 is not used.
enum Infinity
{
    InfinityConstant = 0,
    InfinityLinear = 1,
    InfinityCycle = 3,
    InfinityCycleRelative = 4,
    InfinityOscillate = 5
};

struct CurveKey
{
    // The key's index in the node's keyTimeValue array, which also indexes its tangent arrays. It
    // is not the key's position in the sorted Keys, and it may be sparse.
    long long Element;
    double Time, Value;  // Time: seconds, or the input's value for driven curves
    int In, Out;         // file tangent types, global resolved
    double InX, InY, OutX, OutY;  // fixed tangents as stored
};

// The out tangent of the segment's first key alone decides the kind; the second key's in tangent
// only shapes a curve.
enum SegmentKind
{
    SegmentCurve,
    SegmentHold,  // a stepped out tangent: the first key's value
    SegmentNext   // stepped next: the second key's value after the first key
};

// The segment from key i to key i + 1 as a cubic Bezier in (time, value):
// its inner control points are the first key plus (OutX, OutY) and the
// second key minus (InX, InY).
struct CurveSegment
{
    SegmentKind Kind;
    // With evenly spaced controls, time runs linearly with the Bezier parameter, so EvaluateInside
    // can divide instead of searching for it.
    bool Uniform;  // controls at a third and two thirds of the span in time
    double OutX, OutY, InX, InY;
};
}  // namespace

// Segments[i] joins Keys[i] to Keys[i + 1], so there is one segment fewer than there are keys, and
// none for a curve with one key or no keys.
struct MayaAnimCurveKeys
{
    // The node's ValueVersion at the time of reading; CurveKeys rebuilds the record when the two
    // differ.
    unsigned long long Version = 0;
    int PreInfinity = InfinityConstant, PostInfinity = InfinityConstant;
    std::vector<CurveKey> Keys;  // time order
    std::vector<CurveSegment> Segments;
    // Read only for linear infinity, where they extend the curve past its end keys.
    double InSlope = 0, OutSlope = 0;  // the first key's in and last key's out slope
};

namespace
{
bool IsDrivenCurve(const MayaNode *Curve)
{
    return KindIsA(Curve->Kind, MFn::kAnimCurveUnitlessToDistance) ||
           KindIsA(Curve->Kind, MFn::kAnimCurveUnitlessToAngle) ||
           KindIsA(Curve->Kind, MFn::kAnimCurveUnitlessToUnitless);
}

// A non-array attribute is read whole, whatever Element says. Missing comes back both when the
// node has no such attribute and when the read fails, so a caller cannot tell it from a stored
// value.
double StoredNumber(MayaNode *Curve, const char *Name, long long Element, double Missing)
{
    MayaAttribute *Attribute = FindNodeAttribute(Curve, Name);
    MayaPlugValue Value;
    if (!Attribute || !ReadPlugValue(Curve, {{Attribute, Attribute->Array ? Element : -1}}, 0, Value))
        return Missing;
    return Value.Number;
}

// A key's global code takes the curve's default first. With code 0 and default 2 the result is
// linear; if the default is 0 as well, the switch falls through to spline.
int ResolveTangent(int Code, int CurveDefault)
{
    if (Code == FileGlobal)
        Code = CurveDefault;
    switch (Code)
    {
    case FileFixed:
    case FileLinear:
    case FileFlat:
    case FileStep:
    case FileClamped:
    case FilePlateau:
    case FileStepNext:
    case FileAuto:
        return Code;
    default:
        return FileSpline;  // spline, smooth, slow, fast and unknown codes
    }
}

std::vector<CurveKey> ReadKeys(MayaNode *Curve)
{
    std::vector<CurveKey> Keys;
    MayaAttribute *Pairs = FindNodeAttribute(Curve, "keyTimeValue");
    // Both children are indexed below, the first as time and the second as value, so any other
    // shape gives no keys.
    if (!Pairs || Pairs->Children.size() != 2)
        return Keys;
    int Default = (int)StoredNumber(Curve, "tangentType", -1, FileGlobal);
    for (long long Element : ExistingElementIndices(Curve, {{Pairs, -1}}))
    {
        MayaPlugValue Pair;
        if (!ReadPlugValue(Curve, {{Pairs, Element}}, 0, Pair))
            continue;
        CurveKey Key;
        Key.Element = Element;
        Key.Time = Pair.Children[Pairs->Children[0]].Number;
        Key.Value = Pair.Children[Pairs->Children[1]].Number;
        // A NaN time would also break the ordering that the sort and the later binary search
        // depend on.
        if (!std::isfinite(Key.Time))
            continue;  // a key at no time orders nowhere
        // Global is resolved here, once, so the slope code and the API getters never meet
        // FileGlobal in a key.
        Key.In = ResolveTangent((int)StoredNumber(Curve, "keyTanInType", Element, FileGlobal), Default);
        Key.Out = ResolveTangent((int)StoredNumber(Curve, "keyTanOutType", Element, FileGlobal), Default);
        // The fallback vector (1, 0) is a flat tangent and matches the defaults declared in
        // DeclareAnimCurve.
        Key.InX = StoredNumber(Curve, "keyTanInX", Element, 1);
        Key.InY = StoredNumber(Curve, "keyTanInY", Element, 0);
        Key.OutX = StoredNumber(Curve, "keyTanOutX", Element, 1);
        Key.OutY = StoredNumber(Curve, "keyTanOutY", Element, 0);
        Keys.push_back(Key);
    }
    // Elements need not be stored in time order. The stable sort leaves keys at equal times in
    // element order, so the result does not vary between reads.
    std::stable_sort(Keys.begin(), Keys.end(), [](const CurveKey &A, const CurveKey &B) { return A.Time < B.Time; });
    return Keys;
}

double Secant(const std::vector<CurveKey> &Keys, size_t A, size_t B)
{
    // Keys at the same time have no slope; 0 avoids the division by zero.
    double Span = Keys[B].Time - Keys[A].Time;
    return Span > 0 ? (Keys[B].Value - Keys[A].Value) / Span : 0;
}

// The slope through both neighbours; at an end key, towards its neighbour.
double SplineSlope(const std::vector<CurveKey> &Keys, size_t I)
{
    size_t Count = Keys.size();
    if (Count < 2)
        return 0;
    if (I == 0)
        return Secant(Keys, 0, 1);
    if (I + 1 == Count)
        return Secant(Keys, Count - 2, Count - 1);
    // The key's own value plays no part here. For keys (0, 0), (1, 2) and (4, 2) the middle slope
    // is (2 - 0) / (4 - 0) = 0.5.
    return Secant(Keys, I - 1, I + 1);
}

bool ValuesMeet(double A, double B)
{
    // The tolerance grows with the values: about 1e-9 near zero, and about 2e-6 for two values
    // near 1000.
    return std::fabs(A - B) <= 1e-9 * (1 + std::fabs(A) + std::fabs(B));
}

// Plateau: flat at the end keys and where the key is a peak or a valley;
// elsewhere the spline slope, limited so that neither segment overshoots
// its keys (at most three times the gentler secant).
double PlateauSlope(const std::vector<CurveKey> &Keys, size_t I)
{
    if (I == 0 || I + 1 == Keys.size())
        return 0;
    double Left = Secant(Keys, I - 1, I), Right = Secant(Keys, I, I + 1);
    // A negative product means a peak or a valley; zero means that one neighbour is level with the
    // key, where a sloped tangent would overshoot.
    if (Left * Right <= 0)
        return 0;
    // The limit is a magnitude, so the clamp below works for rising and falling curves alike. For
    // keys (0, 0), (1, 1) and (2, 11) the secants are 1 and 10, the limit is 3, and the spline
    // slope 5.5 is cut to 3.
    double Limit = 3 * std::min(std::fabs(Left), std::fabs(Right));
    double Slope = SplineSlope(Keys, I);
    return std::max(-Limit, std::min(Limit, Slope));
}

// Key I's slope on one side (value per second, or per input unit).
double TangentSlope(const std::vector<CurveKey> &Keys, size_t I, bool Out)
{
    const CurveKey &Key = Keys[I];
    size_t Count = Keys.size();
    switch (Out ? Key.Out : Key.In)
    {
    case FileFixed:
    {
        double X = Out ? Key.OutX : Key.InX, Y = Out ? Key.OutY : Key.InY;
        // A vertical or backward vector has no usable slope and counts as flat.
        return X > 0 ? Y / X : 0;
    }
    case FileLinear:
        if (Count < 2)
            return 0;
        // An end key has a segment on one side only, so its outer tangent borrows that segment's
        // slope. Linear infinity then carries straight on from the last segment.
        if (Out)
            return I + 1 < Count ? Secant(Keys, I, I + 1) : Secant(Keys, I - 1, I);
        return I > 0 ? Secant(Keys, I - 1, I) : Secant(Keys, 0, 1);
    case FileFlat:
    case FileStep:
    case FileStepNext:
        return 0;
    case FileClamped:
        // One neighbour at the same value is enough to flatten the tangent on both sides, which
        // keeps the level stretch from bulging.
        if ((I > 0 && ValuesMeet(Key.Value, Keys[I - 1].Value)) ||
            (I + 1 < Count && ValuesMeet(Key.Value, Keys[I + 1].Value)))
            return 0;
        return SplineSlope(Keys, I);
    case FilePlateau:
    case FileAuto:
        return PlateauSlope(Keys, I);
    default:
        return SplineSlope(Keys, I);
    }
}

// A tangent's control offset (a third of the stored vector) for a segment
// of Span: weighted fixed tangents keep their length, shortened so that the
// control stays within the span; every other tangent lies a third of the
// span along its slope.
void ControlOffset(const std::vector<CurveKey> &Keys, size_t I, bool Out, bool Weighted, double Span, double &X,
                   double &Y)
{
    const CurveKey &Key = Keys[I];
    if (Weighted && (Out ? Key.Out : Key.In) == FileFixed)
    {
        // A negative length is cut to zero. With both controls held between 0 and Span, the
        // segment's time never runs backwards, which SegmentParameter needs for its search.
        X = std::max(0.0, (Out ? Key.OutX : Key.InX) / 3);
        Y = (Out ? Key.OutY : Key.InY) / 3;
        if (X > Span)
        {
            // Y is scaled before X is overwritten, because the ratio needs the old X. A stored
            // vector (6, 3) gives the offset (2, 1); in a span of 1 it becomes (1, 0.5), shorter
            // but in the same direction.
            Y *= Span / X;
            X = Span;
        }
        return;
    }
    // With a span of 3 and a slope of 2 the offset is (1, 2).
    X = Span / 3;
    Y = TangentSlope(Keys, I, Out) * Span / 3;
}

// Keys must already be sorted and their tangents resolved, since slopes are taken from
// neighbouring positions in the vector.
void BuildSegments(MayaAnimCurveKeys &Curve, bool Weighted)
{
    const std::vector<CurveKey> &Keys = Curve.Keys;
    Curve.Segments.clear();
    // Written as I + 1 < size because size() - 1 would wrap around for an empty vector.
    for (size_t I = 0; I + 1 < Keys.size(); ++I)
    {
        CurveSegment Segment;
        double Span = Keys[I + 1].Time - Keys[I].Time;
        Segment.Kind = Keys[I].Out == FileStep ? SegmentHold : Keys[I].Out == FileStepNext ? SegmentNext : SegmentCurve;
        ControlOffset(Keys, I, true, Weighted, Span, Segment.OutX, Segment.OutY);
        // The far end uses the second key's in tangent; EvaluateInside subtracts this offset from
        // that key.
        ControlOffset(Keys, I + 1, false, Weighted, Span, Segment.InX, Segment.InY);
        // Exact comparison works because ControlOffset computes the very same Span / 3 for
        // tangents that are not weighted and fixed. A weighted tangent that misses it merely takes
        // the slower search.
        Segment.Uniform = Segment.OutX == Span / 3 && Segment.InX == Span / 3;
        Curve.Segments.push_back(Segment);
    }
    if (!Keys.empty())
    {
        Curve.InSlope = TangentSlope(Keys, 0, false);
        Curve.OutSlope = TangentSlope(Keys, Keys.size() - 1, true);
    }
}

// The reference points into the record the node holds. Once a value of the node changes, the next
// call replaces that record, so do not keep the reference, or pointers to its keys, across a
// write.
const MayaAnimCurveKeys &CurveKeys(MayaNode *Curve)
{
    if (!Curve->CurveKeys || Curve->CurveKeys->Version != Curve->ValueVersion)
    {
        auto Keys = std::make_shared<MayaAnimCurveKeys>();
        // The version is noted before the reads. If a value changes while they run, the versions
        // differ and the next call reads again.
        Keys->Version = Curve->ValueVersion;
        Keys->Keys = ReadKeys(Curve);
        Keys->PreInfinity = (int)StoredNumber(Curve, "preInfinity", -1, InfinityConstant);
        Keys->PostInfinity = (int)StoredNumber(Curve, "postInfinity", -1, InfinityConstant);
        // This comes last because the segments are built from the keys read above.
        BuildSegments(*Keys, StoredNumber(Curve, "weightedTangents", -1, 0) != 0);
        Curve->CurveKeys = Keys;
    }
    return *Curve->CurveKeys;
}

double Bezier(double P0, double P1, double P2, double P3, double S)
{
    double R = 1 - S;
    return R * R * R * P0 + 3 * R * R * S * P1 + 3 * R * S * S * P2 + S * S * S * P3;
}

// The Bezier parameter at which the segment's time reaches Time (its time
// runs from the first key's to the second's).
double SegmentParameter(double T0, double T1, double T2, double T3, double Time)
{
    // Bisection relies on the segment's time rising with the parameter. Each step halves the
    // interval, so about 50 steps bring it under 1e-15; the cap of 60 guarantees an end.
    double Low = 0, High = 1;
    for (int Step = 0; Step < 60 && High - Low > 1e-15; ++Step)
    {
        // The conditional picks which bound to move: Low when the middle is still too early, High
        // otherwise.
        double Middle = (Low + High) / 2;
        (Bezier(T0, T1, T2, T3, Middle) < Time ? Low : High) = Middle;
    }
    return (Low + High) / 2;
}

// The value at Time within the keys' range.
double EvaluateInside(const MayaAnimCurveKeys &Curve, double Time)
{
    const std::vector<CurveKey> &Keys = Curve.Keys;
    // Finds the first key later than Time, so the key before it starts the segment. Where several
    // keys share a time, the last of them is used.
    size_t I = std::upper_bound(Keys.begin(), Keys.end(), Time,
                                [](double Value, const CurveKey &Key) { return Value < Key.Time; }) -
               Keys.begin();
    if (I == 0)
        return Keys.front().Value;
    // Reached at the last key's own time, and for a curve with a single key; neither has a segment
    // to the right.
    if (I == Keys.size())
        return Keys.back().Value;
    --I;
    const CurveKey &A = Keys[I], &B = Keys[I + 1];
    const CurveSegment &Segment = Curve.Segments[I];
    double Span = B.Time - A.Time;
    // Exactly on a key the result is that key's value, so a step-next segment jumps only after its
    // first key.
    if (Time <= A.Time || Segment.Kind == SegmentHold)
        return A.Value;
    if (Segment.Kind == SegmentNext || Span <= 0)
        return B.Value;
    // For a uniform segment from 2 to 6, time 3 gives S = 0.25 directly.
    double S = Segment.Uniform ? (Time - A.Time) / Span
                               : SegmentParameter(A.Time, A.Time + Segment.OutX, B.Time - Segment.InX, B.Time, Time);
    return Bezier(A.Value, A.Value + Segment.OutY, B.Value - Segment.InY, B.Value, S);
}

// Beyond the keys: held, extended along the end tangent, or repeated
// (cycled, cycled with the rise of each cycle added, or back and forth).
double EvaluateBeyond(const MayaAnimCurveKeys &Curve, double Time, bool Before)
{
    // Curve must have at least one key; EvaluateKeys sees to that.
    const CurveKey &First = Curve.Keys.front(), &Last = Curve.Keys.back();
    const CurveKey &End = Before ? First : Last;
    int Mode = Before ? Curve.PreInfinity : Curve.PostInfinity;
    double Period = Last.Time - First.Time;
    // Before the first key the time difference is negative, so the same formula extends the curve
    // backwards.
    if (Mode == InfinityLinear)
        return End.Value + (Before ? Curve.InSlope : Curve.OutSlope) * (Time - End.Time);
    // A single key, or keys all at one time, has no period to repeat and is held.
    if ((Mode != InfinityCycle && Mode != InfinityCycleRelative && Mode != InfinityOscillate) || !(Period > 0))
        return End.Value;
    // Floor also numbers the cycles before the first key. With keys (0, 0) and (10, 5), time 23
    // gives cycle 2 and local time 3, while time -3 gives cycle -1 and local time 7.
    double Cycles = std::floor((Time - First.Time) / Period);
    // Rounding can push the local time slightly past an end key; the clamp brings it back into the
    // keys' range.
    double Local = std::min(Last.Time, std::max(First.Time, Time - Cycles * Period));
    // Odd cycles run backwards. Cycle numbers may be negative, hence the fabs: time -3 in the
    // example above is in cycle -1, so local time 7 is mirrored to 3.
    if (Mode == InfinityOscillate && std::fmod(std::fabs(Cycles), 2) == 1)
        Local = First.Time + Last.Time - Local;
    double Value = EvaluateInside(Curve, Local);
    // The rise is added once per cycle and subtracted before the keys: with the rise of 5 above,
    // time 23 adds 10 and time -3 takes away 5.
    return Mode == InfinityCycleRelative ? Value + Cycles * (Last.Value - First.Value) : Value;
}

// Inputs exactly on an end key count as inside. A NaN input fails both range tests and ends at the
// last key's value.
double EvaluateKeys(const MayaAnimCurveKeys &Curve, double Input)
{
    if (Curve.Keys.empty())
        return 0;
    if (Input < Curve.Keys.front().Time)
        return EvaluateBeyond(Curve, Input, true);
    if (Input > Curve.Keys.back().Time)
        return EvaluateBeyond(Curve, Input, false);
    return EvaluateInside(Curve, Input);
}

// What the curve is evaluated at: its input when connected (a driven
// curve's input always), else the time.
double CurveInput(MayaNode *Curve, double Time)
{
    // A time curve ignores a value merely stored on its input; a driven curve reads it even when
    // nothing is connected.
    MayaAttribute *Input = FindNodeAttribute(Curve, "input");
    if (!Input || (!IsDrivenCurve(Curve) && !IncomingConnection(Curve, StepsForAttribute(Input), nullptr)))
        return Time;
    return ReadPlugNumber(Curve, Input, Time);
}

bool ComputeCurveOutput(MayaNode *Node, const MayaSteps &, double Time, MayaPlugValue &Value)
{
    Value.Number = EvaluateAnimCurve(Node, CurveInput(Node, Time));
    return true;
}

bool ComputeUnitConversion(MayaNode *Node, const MayaSteps &, double Time, MayaPlugValue &Value)
{
    // Both plugs are read at the requested time, so a connected input or factor is evaluated for
    // that same time.
    Value.Number = ReadPlugNumber(Node, FindNodeAttribute(Node, "input"), Time) *
                   ReadPlugNumber(Node, FindNodeAttribute(Node, "conversionFactor"), Time);
    return true;
}

bool ComputeTime(MayaNode *, const MayaSteps &, double Time, MayaPlugValue &Value)
{
    Value.Number = Time;
    return true;
}

// ---- Schemas -----------------------------------------------------------

MObject Number(const char *Long, const char *Short, MFnNumericData::Type Type, double Default = 0,
               bool Array = false)
{
    MFnNumericAttribute Set;
    MObject Attribute = Set.create(Long, Short, Type, Default);
    Set.setArray(Array);
    return Attribute;
}

// A double, or a length, angle or time value.
MObject Value(const char *Long, const char *Short, MFnUnitAttribute::Type Unit)
{
    // kInvalid stands for no unit and gives a plain double.
    return Unit == MFnUnitAttribute::kInvalid ? Number(Long, Short, MFnNumericData::kDouble)
                                              : MFnUnitAttribute().create(Long, Short, Unit);
}

// Changes the attribute's own record and returns the same attribute, so the call can sit inside a
// declaration list. The flags are cleared because the value is worked out on demand.
MObject Computed(MObject Attribute, MayaComputeFunction *Compute)
{
    MayaAttribute *Record = RecordAs<MayaAttribute>(Attribute, MFn::kAttribute);
    Record->Compute = Compute;
    Record->Writable = Record->Storable = Record->Keyable = false;
    return Attribute;
}

MObject InfinityAttribute(const char *Long, const char *Short)
{
    MFnEnumAttribute Set;
    MObject Attribute = Set.create(Long, Short, InfinityConstant);
    const char *const Names[] = {"constant", "linear", "constant", "cycle", "cycleRelative", "oscillate"};
    // The name at index 2 only fills its place so that the other names line up with their stored
    // numbers; no field is added for it.
    for (short Index = 0; Index < 6; ++Index)
        if (Index != 2)
            Set.addField(Names[Index], Index);
    return Attribute;
}

void Declare(const char *Name, MFn::Type Kind, const char *Parent, std::initializer_list<MObject> Attributes)
{
    MayaNodeType *Type = DeclareNodeType(Name, Kind, Parent);
    for (const MObject &Attribute : Attributes)
        AddTypeAttribute(Type, Attribute);
}

// ReadKeys and CurveKeys look these attributes up by long name, so a renamed one would silently
// fall back to its missing value. The time child must stay ahead of the value child, as ReadKeys
// takes them by position.
void DeclareAnimCurve(const char *Name, MFn::Type Kind, MFnUnitAttribute::Type InputUnit,
                      MFnUnitAttribute::Type OutputUnit)
{
    const MFnNumericData::Type Short = MFnNumericData::kShort, Double = MFnNumericData::kDouble,
                               Boolean = MFnNumericData::kBoolean;
    Declare(Name, Kind, "animCurve",
            {NewCompoundAttribute("keyTimeValue", "ktv",
                                  {Value("keyTime", "kt", InputUnit), Value("keyValue", "kv", OutputUnit)}, true),
             Number("keyTanInType", "kit", Short, FileGlobal, true),
             Number("keyTanOutType", "kot", Short, FileGlobal, true),
             Number("keyTanInX", "kix", Double, 1, true), Number("keyTanInY", "kiy", Double, 0, true),
             Number("keyTanOutX", "kox", Double, 1, true), Number("keyTanOutY", "koy", Double, 0, true),
             Number("keyTanLocked", "klk", Boolean, 1, true), Number("keyWeightLocked", "kwl", Boolean, 1, true),
             Number("keyBreakdown", "kbd", Boolean, 0, true), Value("input", "i", InputUnit),
             Computed(Value("output", "o", OutputUnit), ComputeCurveOutput)});
}
}  // namespace

void RegisterAnimationNodeTypes()
{
    // The base type carries the settings shared by the seven curve types below, which name it as
    // their parent.
    MayaNodeType *Curve = DeclareNodeType("animCurve", MFn::kAnimCurve, "dependNode", false, false, true);
    MFnEnumAttribute Rotation;
    MObject RotationInterpolation = Rotation.create("rotationInterpolation", "roti", 1);
    const char *const Interpolations[] = {"none", "euler", "synchronizedEuler", "synchronizedQuaternion",
                                          "quaternionSlerp", "quaternionSquad"};
    for (short Index = 0; Index < 6; ++Index)
        Rotation.addField(Interpolations[Index], Index);
    for (const MObject &Attribute :
         {Number("tangentType", "tan", MFnNumericData::kShort, FileGlobal),
          Number("weightedTangents", "wgt", MFnNumericData::kBoolean), InfinityAttribute("preInfinity", "pre"),
          InfinityAttribute("postInfinity", "pst"), RotationInterpolation})
        AddTypeAttribute(Curve, Attribute);

    const MFnUnitAttribute::Type Time = MFnUnitAttribute::kTime, Distance = MFnUnitAttribute::kDistance,
                                 Angle = MFnUnitAttribute::kAngle, Unitless = MFnUnitAttribute::kInvalid;
    // CurveTypeName repeats these names, and IsDrivenCurve and animCurveType repeat the kinds, so
    // a change to the set has to be made there too.
    DeclareAnimCurve("animCurveTL", MFn::kAnimCurveTimeToDistance, Time, Distance);
    DeclareAnimCurve("animCurveTA", MFn::kAnimCurveTimeToAngle, Time, Angle);
    DeclareAnimCurve("animCurveTU", MFn::kAnimCurveTimeToUnitless, Time, Unitless);
    DeclareAnimCurve("animCurveTT", MFn::kAnimCurveTimeToTime, Time, Time);
    DeclareAnimCurve("animCurveUL", MFn::kAnimCurveUnitlessToDistance, Unitless, Distance);
    DeclareAnimCurve("animCurveUA", MFn::kAnimCurveUnitlessToAngle, Unitless, Angle);
    DeclareAnimCurve("animCurveUU", MFn::kAnimCurveUnitlessToUnitless, Unitless, Unitless);

    Declare("unitConversion", MFn::kUnitConversion, "dependNode",
            {Number("input", "i", MFnNumericData::kDouble),
             Number("conversionFactor", "cf", MFnNumericData::kDouble, 1),
             Computed(Number("output", "o", MFnNumericData::kDouble), ComputeUnitConversion)});
    // The scene's time node: what it stores (scene files set the time it
    // was saved at) is kept, what it gives is the time being read.
    MObject OutTime = Value("outTime", "o", Time), Unwarped = Value("unwarpedTime", "unw", Time);
    // Only the compute function is set. Going through Computed would also clear the writable and
    // storable flags, and scene files could no longer set these values.
    for (const MObject &Attribute : {OutTime, Unwarped})
        RecordAs<MayaAttribute>(Attribute, MFn::kAttribute)->Compute = ComputeTime;
    Declare("time", MFn::kTime, "dependNode", {OutTime, Unwarped});
}

double EvaluateAnimCurve(MayaNode *Curve, double Input)
{
    // A null or deleted curve gives 0, the same as a curve without keys.
    return Curve && Curve->Alive ? EvaluateKeys(CurveKeys(Curve), Input) : 0;
}

// ---- MFnAnimCurve ------------------------------------------------------

namespace
{
const char *CurveTypeName(MFnAnimCurve::AnimCurveType Type)
{
    switch (Type)
    {
    case MFnAnimCurve::kAnimCurveTA:
        return "animCurveTA";
    case MFnAnimCurve::kAnimCurveTL:
        return "animCurveTL";
    case MFnAnimCurve::kAnimCurveTT:
        return "animCurveTT";
    case MFnAnimCurve::kAnimCurveTU:
        return "animCurveTU";
    case MFnAnimCurve::kAnimCurveUA:
        return "animCurveUA";
    case MFnAnimCurve::kAnimCurveUL:
        return "animCurveUL";
    case MFnAnimCurve::kAnimCurveUU:
        return "animCurveUU";
    default:
        // Null marks a type that has no node; the create method taking a type reports it as an
        // invalid parameter.
        return nullptr;
    }
}

std::string CurveName(MayaNode *Node, const MayaSteps &Steps)
{
    // Path punctuation becomes underscores and minus signs are dropped, so a path such as a[2].b
    // ends up as a_2__b.
    std::string Name = Node->Name + "_" + StepsName(Steps, true, true);
    for (char &Character : Name)
        if (Character == '.' || Character == '[' || Character == ']')
            Character = '_';
    Name.erase(std::remove(Name.begin(), Name.end(), '-'), Name.end());
    return Name;
}

// Smooth, slow and fast are stored as given but resolved to spline on reading, and spline is not
// in the table. A key added as slow therefore reports smooth.
MFnAnimCurve::TangentType ApiTangent(int FileCode)
{
    for (size_t Index = 0; Index < sizeof(FileTangentOfApi) / sizeof(FileTangentOfApi[0]); ++Index)
        if (FileTangentOfApi[Index] == FileCode)
            return (MFnAnimCurve::TangentType)Index;
    return MFnAnimCurve::kTangentSmooth;  // spline
}

int FileTangentCode(MFnAnimCurve::TangentType Type)
{
    // A type outside the table is stored as global, so the key follows the curve's default.
    return Type >= 0 && Type < (int)(sizeof(FileTangentOfApi) / sizeof(FileTangentOfApi[0])) ? FileTangentOfApi[Type]
                                                                                          : FileGlobal;
}

const std::vector<CurveKey> &KeysOf(const MObject &Object)
{
    // A static empty list lets the function return a reference even when the object is not a live
    // curve.
    static const std::vector<CurveKey> None;
    MayaNode *Curve = LiveNodeOf(Object);
    return Curve && KindIsA(Curve->Kind, MFn::kAnimCurve) ? CurveKeys(Curve).Keys : None;
}

// Index is the position in time order, not the element index. The pointer stays good only until
// the node's keys are read again.
const CurveKey *KeyAt(const MObject &Object, unsigned Index, MStatus *ReturnStatus)
{
    const std::vector<CurveKey> &Keys = KeysOf(Object);
    ReportStatus(ReturnStatus, Index < Keys.size() ? MS::kSuccess : MS::kInvalidParameter);
    return Index < Keys.size() ? &Keys[Index] : nullptr;
}
}  // namespace

MFnAnimCurve::MFnAnimCurve(const MObject &Curve, MStatus *ReturnStatus)
{
    ReportStatus(ReturnStatus, setObject(Curve));
}

MObject MFnAnimCurve::create(MPlug &Plug, MStatus *ReturnStatus)
{
    MayaNode *Node = LiveNodeOf(Plug.node());
    const MayaSteps &Steps = Plug.steps();
    // Only a single, fully indexed numeric plug that can be written and connected and has no
    // source yet may take a curve. These checks come before the node is created, so a refused plug
    // leaves no stray curve behind.
    if (!Node || Steps.empty() || !StepsResolved(Steps) || !IsLeafNumber(Steps.back().Attribute) ||
        !Steps.back().Attribute->Writable || !Steps.back().Attribute->Connectable ||
        IncomingConnection(Node, Steps, nullptr))
    {
        ReportStatus(ReturnStatus, MS::kInvalidParameter);
        return MObject();
    }
    // The plug's unit picks the curve type, so the output is in the unit the plug expects;
    // anything but distance, angle or time gets the unitless type.
    MayaUnitKind Unit = Steps.back().Attribute->Unit;
    AnimCurveType Type = Unit == UnitDistance ? kAnimCurveTL
                         : Unit == UnitAngle  ? kAnimCurveTA
                         : Unit == UnitTime   ? kAnimCurveTT
                                              : kAnimCurveTU;
    MayaNode *Curve = CreateNode(FindNodeType(CurveTypeName(Type)), CurveName(Node, Steps), nullptr, ReturnStatus);
    if (!Curve)
        return MObject();
    MayaPlugRef Source{Curve, StepsForAttribute(FindNodeAttribute(Curve, "output"))};
    MayaPlugRef Destination{Node, Steps};
    // The connection's status is what the caller receives. If it fails, the new curve still exists
    // and is still returned.
    ReportStatus(ReturnStatus, ConnectPlugs(Source, Destination, false, nullptr));
    Object = MObject(Curve);
    return Object;
}

MObject MFnAnimCurve::create(AnimCurveType Type, MStatus *ReturnStatus)
{
    const char *TypeName = CurveTypeName(Type);
    // CreateNode reports its own status, so only an unknown type needs reporting here.
    MayaNode *Curve = TypeName ? CreateNode(FindNodeType(TypeName), "", nullptr, ReturnStatus) : nullptr;
    if (!TypeName)
        ReportStatus(ReturnStatus, MS::kInvalidParameter);
    // On failure the function set is emptied rather than left on an earlier curve.
    Object = Curve ? MObject(Curve) : MObject();
    return Object;
}

MFnAnimCurve::AnimCurveType MFnAnimCurve::animCurveType(MStatus *ReturnStatus) const
{
    ReportStatus(ReturnStatus, Object.isNull() ? MS::kInvalidParameter : MS::kSuccess);
    const std::pair<MFn::Type, AnimCurveType> Types[] = {
        {MFn::kAnimCurveTimeToAngle, kAnimCurveTA},         {MFn::kAnimCurveTimeToDistance, kAnimCurveTL},
        {MFn::kAnimCurveTimeToTime, kAnimCurveTT},          {MFn::kAnimCurveTimeToUnitless, kAnimCurveTU},
        {MFn::kAnimCurveUnitlessToAngle, kAnimCurveUA},     {MFn::kAnimCurveUnitlessToDistance, kAnimCurveUL},
        {MFn::kAnimCurveUnitlessToUnitless, kAnimCurveUU}};
    for (const auto &Type : Types)
        if (Object.apiType() == Type.first)
            return Type.second;
    return kAnimCurveUnknown;
}

unsigned MFnAnimCurve::numKeys(MStatus *ReturnStatus) const
{
    ReportStatus(ReturnStatus, Object.isNull() ? MS::kInvalidParameter : MS::kSuccess);
    // Counts the keys evaluation uses, so elements skipped by ReadKeys are left out.
    return (unsigned)KeysOf(Object).size();
}

unsigned MFnAnimCurve::addKey(const MTime &Time, double Value, TangentType InType, TangentType OutType,
                              MStatus *ReturnStatus)
{
    MayaNode *Curve = LiveNodeOf(Object);
    MayaAttribute *Pairs = Curve ? FindNodeAttribute(Curve, "keyTimeValue") : nullptr;
    if (!Pairs)
    {
        ReportStatus(ReturnStatus, MS::kInvalidParameter);
        return 0;
    }
    double Seconds = Time.as(MTime::kSeconds);
    // A new key goes one past the highest element in use: with elements 0, 1 and 5 it becomes 6.
    // Existing elements are not renumbered.
    long long Element = 0;
    for (const CurveKey &Key : CurveKeys(Curve).Keys)
        Element = std::max(Element, Key.Element + 1);
    // A key at exactly the same time is overwritten instead of doubled. This must follow the first
    // loop, whose result it replaces.
    for (const CurveKey &Key : CurveKeys(Curve).Keys)
        if (Key.Time == Seconds)
            Element = Key.Element;
    WriteLeafNumber(Curve, {{Pairs, Element}, {Pairs->Children[0], -1}}, Seconds);
    WriteLeafNumber(Curve, {{Pairs, Element}, {Pairs->Children[1], -1}}, Value);
    WriteLeafNumber(Curve, {{FindNodeAttribute(Curve, "keyTanInType"), Element}}, FileTangentCode(InType));
    WriteLeafNumber(Curve, {{FindNodeAttribute(Curve, "keyTanOutType"), Element}}, FileTangentCode(OutType));
    // The keys are fetched afresh because the writes outdate the earlier record. The new key's
    // position comes from the sort, and keys after it move up by one.
    const std::vector<CurveKey> &Keys = CurveKeys(Curve).Keys;
    for (size_t Index = 0; Index < Keys.size(); ++Index)
        if (Keys[Index].Element == Element)
        {
            ReportStatus(ReturnStatus, MS::kSuccess);
            return (unsigned)Index;
        }
    // A time that is not finite ends here, since ReadKeys drops such a key.
    ReportStatus(ReturnStatus, MS::kFailure);
    return 0;
}

MTime MFnAnimCurve::time(unsigned Index, MStatus *ReturnStatus) const
{
    const CurveKey *Key = KeyAt(Object, Index, ReturnStatus);
    // The stored seconds are converted so that the result counts in the user's time unit: at 24
    // frames per second, a key at 0.5 seconds comes back as 12.
    return Key ? MTime(MTime(Key->Time, MTime::kSeconds).as(MTime::uiUnit()), MTime::uiUnit()) : MTime();
}

double MFnAnimCurve::value(unsigned Index, MStatus *ReturnStatus) const
{
    const CurveKey *Key = KeyAt(Object, Index, ReturnStatus);
    // 0 may also be a real key value, so only the status tells a bad index apart.
    return Key ? Key->Value : 0;
}

MFnAnimCurve::TangentType MFnAnimCurve::inTangentType(unsigned Index, MStatus *ReturnStatus) const
{
    const CurveKey *Key = KeyAt(Object, Index, ReturnStatus);
    return Key ? ApiTangent(Key->In) : kTangentGlobal;
}

MFnAnimCurve::TangentType MFnAnimCurve::outTangentType(unsigned Index, MStatus *ReturnStatus) const
{
    const CurveKey *Key = KeyAt(Object, Index, ReturnStatus);
    return Key ? ApiTangent(Key->Out) : kTangentGlobal;
}

MStatus MFnAnimCurve::evaluate(const MTime &Time, double &Value) const
{
    MayaNode *Curve = LiveNodeOf(Object);
    if (!Curve)
        return MS::kInvalidParameter;
    // The given time goes straight to the keys, past CurveInput, so a connection on the curve's
    // input has no effect here.
    Value = EvaluateAnimCurve(Curve, Time.as(MTime::kSeconds));
    return MS::kSuccess;
}
