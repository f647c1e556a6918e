// Animation curves: their keys, tangents and evaluation, and MFnAnimCurve.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnAnimCurve.h>

#include <algorithm>

namespace
{
struct CurveKey
{
    long long Element;
    double Time, Value;
    int In, Out;
};

MayaAttribute *Attribute(MayaNode *Curve, const char *Name)
{
    return FindNodeAttribute(Curve, Name);
}

int TangentAt(MayaNode *Curve, const char *Name, long long Element)
{
    MayaAttribute *Array = Attribute(Curve, Name);
    if (!Array)
        return MFnAnimCurve::kTangentGlobal;
    MayaPlugValue Value;
    int Code = ReadPlugValue(Curve, {{Array, Element}}, 0, Value) ? (int)Value.Number : MFnAnimCurve::kTangentGlobal;
    return Code >= MFnAnimCurve::kTangentGlobal && Code <= MFnAnimCurve::kTangentClamped ? Code
                                                                                         : MFnAnimCurve::kTangentGlobal;
}

// The keys in time order (element order among equal times).
std::vector<CurveKey> ReadKeys(MayaNode *Curve)
{
    std::vector<CurveKey> Keys;
    MayaAttribute *Pairs = Curve ? Attribute(Curve, "keyTimeValue") : nullptr;
    if (!Pairs || Pairs->Children.size() != 2)
        return Keys;
    for (long long Element : ExistingElementIndices(Curve, {{Pairs, -1}}))
    {
        MayaPlugValue Pair;
        if (!ReadPlugValue(Curve, {{Pairs, Element}}, 0, Pair))
            continue;
        Keys.push_back({Element, Pair.Children[Pairs->Children[0]].Number, Pair.Children[Pairs->Children[1]].Number,
                        TangentAt(Curve, "keyTanInType", Element), TangentAt(Curve, "keyTanOutType", Element)});
    }
    std::stable_sort(Keys.begin(), Keys.end(), [](const CurveKey &A, const CurveKey &B) { return A.Time < B.Time; });
    return Keys;
}

double Secant(const std::vector<CurveKey> &Keys, size_t A, size_t B)
{
    double Span = Keys[B].Time - Keys[A].Time;
    return Span > 0 ? (Keys[B].Value - Keys[A].Value) / Span : 0;
}

// The slope of key I's in or out tangent (value per second).
double Slope(const std::vector<CurveKey> &Keys, size_t I, bool Out)
{
    size_t Count = Keys.size();
    int Type = Out ? Keys[I].Out : Keys[I].In;
    if (Count < 2 || Type == MFnAnimCurve::kTangentFlat || Type == MFnAnimCurve::kTangentStep)
        return 0;
    bool First = I == 0, Last = I + 1 == Count;
    if (Type == MFnAnimCurve::kTangentLinear)
        return (Out && !Last) || First ? Secant(Keys, I, I + 1) : Secant(Keys, I - 1, I);
    if (First)
        return Secant(Keys, 0, 1);
    if (Last)
        return Secant(Keys, Count - 2, Count - 1);
    if (Type == MFnAnimCurve::kTangentClamped)
    {
        double Previous = Keys[I - 1].Value, Here = Keys[I].Value, Next = Keys[I + 1].Value;
        if ((Here >= Previous && Here >= Next) || (Here <= Previous && Here <= Next))
            return 0;
    }
    return Secant(Keys, I - 1, I + 1);
}

double Evaluate(const std::vector<CurveKey> &Keys, double Time)
{
    if (Keys.empty())
        return 0;
    if (Time <= Keys.front().Time)
        return Keys.front().Value;
    if (Time >= Keys.back().Time)
        return Keys.back().Value;
    size_t I = std::upper_bound(Keys.begin(), Keys.end(), Time,
                                [](double Value, const CurveKey &Key) { return Value < Key.Time; }) -
               Keys.begin() - 1;
    const CurveKey &A = Keys[I], &B = Keys[I + 1];
    double Span = B.Time - A.Time;
    if (A.Out == MFnAnimCurve::kTangentStep)
        return A.Value;
    if (Span <= 0)
        return B.Value;
    // Cubic Hermite segment between the two keys.
    double S = (Time - A.Time) / Span, S2 = S * S, S3 = S2 * S;
    double M0 = Slope(Keys, I, true) * Span, M1 = Slope(Keys, I + 1, false) * Span;
    return (2 * S3 - 3 * S2 + 1) * A.Value + (S3 - 2 * S2 + S) * M0 + (-2 * S3 + 3 * S2) * B.Value +
           (S3 - S2) * M1;
}

const char *CurveTypeName(MFnAnimCurve::AnimCurveType Type)
{
    switch (Type)
    {
    case MFnAnimCurve::kAnimCurveTA:
        return "animCurveTA";
    case MFnAnimCurve::kAnimCurveTL:
        return "animCurveTL";
    case MFnAnimCurve::kAnimCurveTU:
        return "animCurveTU";
    default:
        return nullptr;
    }
}

std::string CurveName(MayaNode *Node, const MayaSteps &Steps)
{
    std::string Name = Node->Name + "_" + StepsName(Steps, true, true);
    for (char &Character : Name)
        if (Character == '.' || Character == '[' || Character == ']')
            Character = '_';
    Name.erase(std::remove(Name.begin(), Name.end(), '-'), Name.end());
    return Name;
}
}  // namespace

double EvaluateAnimCurve(MayaNode *Curve, double Time)
{
    return Evaluate(ReadKeys(Curve), Time);
}

MFnAnimCurve::MFnAnimCurve(const MObject &Curve, MStatus *ReturnStatus)
{
    ReportStatus(ReturnStatus, setObject(Curve));
}

MObject MFnAnimCurve::create(MPlug &Plug, MStatus *ReturnStatus)
{
    MayaNode *Node = LiveNodeOf(Plug.node());
    const MayaSteps &Steps = Plug.steps();
    if (!Node || Steps.empty() || !StepsResolved(Steps) || !IsLeafNumber(Steps.back().Attribute) ||
        !Steps.back().Attribute->Writable || !Steps.back().Attribute->Connectable ||
        IncomingConnection(Node, Steps, nullptr))
    {
        ReportStatus(ReturnStatus, MS::kInvalidParameter);
        return MObject();
    }
    MayaUnitKind Unit = Steps.back().Attribute->Unit;
    AnimCurveType Type = Unit == UnitDistance ? kAnimCurveTL : Unit == UnitAngle ? kAnimCurveTA : kAnimCurveTU;
    MayaNode *Curve = CreateNode(FindNodeType(CurveTypeName(Type)), CurveName(Node, Steps), nullptr, ReturnStatus);
    if (!Curve)
        return MObject();
    MayaPlugRef Source{Curve, StepsForAttribute(FindNodeAttribute(Curve, "output"))};
    MayaPlugRef Destination{Node, Steps};
    ReportStatus(ReturnStatus, ConnectPlugs(Source, Destination, false, nullptr));
    Object = MObject(Curve);
    return Object;
}

MObject MFnAnimCurve::create(AnimCurveType Type, MStatus *ReturnStatus)
{
    const char *TypeName = CurveTypeName(Type);
    MayaNode *Curve = TypeName ? CreateNode(FindNodeType(TypeName), "", nullptr, ReturnStatus) : nullptr;
    if (!TypeName)
        ReportStatus(ReturnStatus, MS::kInvalidParameter);
    Object = Curve ? MObject(Curve) : MObject();
    return Object;
}

MFnAnimCurve::AnimCurveType MFnAnimCurve::animCurveType(MStatus *ReturnStatus) const
{
    ReportStatus(ReturnStatus, Object.isNull() ? MS::kInvalidParameter : MS::kSuccess);
    switch (Object.apiType())
    {
    case MFn::kAnimCurveTimeToAngle:
        return kAnimCurveTA;
    case MFn::kAnimCurveTimeToDistance:
        return kAnimCurveTL;
    case MFn::kAnimCurveTimeToUnitless:
        return kAnimCurveTU;
    default:
        return kAnimCurveUnknown;
    }
}

unsigned MFnAnimCurve::numKeys(MStatus *ReturnStatus) const
{
    ReportStatus(ReturnStatus, Object.isNull() ? MS::kInvalidParameter : MS::kSuccess);
    return (unsigned)ReadKeys(LiveNodeOf(Object)).size();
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
    std::vector<CurveKey> Keys = ReadKeys(Curve);
    long long Element = 0;
    for (const CurveKey &Key : Keys)
        Element = std::max(Element, Key.Element + 1);
    for (const CurveKey &Key : Keys)
        if (Key.Time == Seconds)
            Element = Key.Element;
    WriteLeafNumber(Curve, {{Pairs, Element}, {Pairs->Children[0], -1}}, Seconds);
    WriteLeafNumber(Curve, {{Pairs, Element}, {Pairs->Children[1], -1}}, Value);
    WriteLeafNumber(Curve, {{FindNodeAttribute(Curve, "keyTanInType"), Element}}, InType);
    WriteLeafNumber(Curve, {{FindNodeAttribute(Curve, "keyTanOutType"), Element}}, OutType);
    Keys = ReadKeys(Curve);
    for (size_t Index = 0; Index < Keys.size(); ++Index)
        if (Keys[Index].Element == Element)
        {
            ReportStatus(ReturnStatus, MS::kSuccess);
            return (unsigned)Index;
        }
    ReportStatus(ReturnStatus, MS::kFailure);
    return 0;
}

MTime MFnAnimCurve::time(unsigned Index, MStatus *ReturnStatus) const
{
    std::vector<CurveKey> Keys = ReadKeys(LiveNodeOf(Object));
    ReportStatus(ReturnStatus, Index < Keys.size() ? MS::kSuccess : MS::kInvalidParameter);
    return Index < Keys.size() ? MTime(MTime(Keys[Index].Time, MTime::kSeconds).as(MTime::uiUnit()), MTime::uiUnit())
                               : MTime();
}

double MFnAnimCurve::value(unsigned Index, MStatus *ReturnStatus) const
{
    std::vector<CurveKey> Keys = ReadKeys(LiveNodeOf(Object));
    ReportStatus(ReturnStatus, Index < Keys.size() ? MS::kSuccess : MS::kInvalidParameter);
    return Index < Keys.size() ? Keys[Index].Value : 0;
}

MFnAnimCurve::TangentType MFnAnimCurve::inTangentType(unsigned Index, MStatus *ReturnStatus) const
{
    std::vector<CurveKey> Keys = ReadKeys(LiveNodeOf(Object));
    ReportStatus(ReturnStatus, Index < Keys.size() ? MS::kSuccess : MS::kInvalidParameter);
    return Index < Keys.size() ? (TangentType)Keys[Index].In : kTangentGlobal;
}

MFnAnimCurve::TangentType MFnAnimCurve::outTangentType(unsigned Index, MStatus *ReturnStatus) const
{
    std::vector<CurveKey> Keys = ReadKeys(LiveNodeOf(Object));
    ReportStatus(ReturnStatus, Index < Keys.size() ? MS::kSuccess : MS::kInvalidParameter);
    return Index < Keys.size() ? (TangentType)Keys[Index].Out : kTangentGlobal;
}

MStatus MFnAnimCurve::evaluate(const MTime &Time, double &Value) const
{
    MayaNode *Curve = LiveNodeOf(Object);
    if (!Curve)
        return MS::kInvalidParameter;
    Value = EvaluateAnimCurve(Curve, Time.as(MTime::kSeconds));
    return MS::kSuccess;
}
