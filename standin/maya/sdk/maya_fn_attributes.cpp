// The attribute function sets: MFnAttribute and the numeric, typed, compound,
// enumeration, unit, message and matrix attributes built with them.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnAttribute.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnStringData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>

#include <algorithm>

namespace
{
// Every create method below starts here: the names are checked, a record of the given kind is
// allocated, and the caller then fills in what is special to its kind before attaching the
// function set. An empty short name falls back to the long one, so "offset" with no short name
// gets "offset" for both. If either name is invalid nothing is allocated, and a null MObject comes
// back with kInvalidParameter. ReturnStatus may be null throughout.
MObject NewAttribute(MFn::Type Kind, MayaAttributeKind AttributeKind, const MString &LongName,
                     const MString &ShortName, MStatus *ReturnStatus)
{
    std::string Short = ShortName.length() ? ShortName.text() : LongName.text();
    if (!IsValidName(LongName.text()) || !IsValidName(Short))
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kInvalidParameter;
        return MObject();
    }
    MayaAttribute *Attribute = new MayaAttribute(Kind);
    Attribute->AttributeKind = AttributeKind;
    Attribute->LongName = LongName.text();
    Attribute->ShortName = Short;
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return MObject(Attribute);
}

// Turns a handle into its attribute record. Callers treat a null result as "not an attribute" and
// test it before touching the record, which is also how a failed NewAttribute is noticed.
MayaAttribute *AttributeOf(const MObject &Object)
{
    return RecordAs<MayaAttribute>(Object, MFn::kAttribute);
}

// Picks the pair or triple type for a component type. Only a count of 3 selects the triple, and a
// component that is not short, long or float ends up as double: kFloat with 2 gives k2Float,
// kDouble with 3 gives k3Double.
MFnNumericData::Type CompoundOf(MFnNumericData::Type Component, unsigned Count)
{
    bool Three = Count == 3;
    switch (Component)
    {
    case MFnNumericData::kShort:
        return Three ? MFnNumericData::k3Short : MFnNumericData::k2Short;
    case MFnNumericData::kLong:
        return Three ? MFnNumericData::k3Long : MFnNumericData::k2Long;
    case MFnNumericData::kFloat:
        return Three ? MFnNumericData::k3Float : MFnNumericData::k2Float;
    default:
        return Three ? MFnNumericData::k3Double : MFnNumericData::k2Double;
    }
}

// Counts the ancestors by following Parent links, so a top-level attribute has depth 0 and a child
// of a top-level compound has depth 1.
unsigned DepthAbove(const MayaAttribute *Attribute)
{
    unsigned Depth = 0;
    for (const MayaAttribute *Each = Attribute->Parent; Each; Each = Each->Parent)
        ++Depth;
    return Depth;
}

// Counts the levels under an attribute along its longest branch. A leaf gives 0 and a compound
// holding only leaves gives 1. Together with DepthAbove it lets addChild work out how deep a
// joined tree would be.
unsigned HeightBelow(const MayaAttribute *Attribute)
{
    unsigned Height = 0;
    for (const MayaAttribute *Child : Attribute->Children)
        Height = std::max(Height, HeightBelow(Child) + 1);
    return Height;
}

// Links both directions of the tree and takes a reference for the parent, so the child record does
// not depend on the caller's MObject staying alive. Nothing is checked here: callers must already
// have refused a child that has a parent, since Parent holds just one.
void AdoptChild(MayaAttribute *Parent, MayaAttribute *Child)
{
    RetainRecord(Child);
    Child->Parent = Parent;
    Parent->Children.push_back(Child);
}

// A flag of a type's own attribute is fixed once the type is declared.
MStatus SetFlag(const MObject &Object, bool MayaAttribute::*Flag, bool Value)
{
    // The attribute setters all pass through here with a pointer to the member to change, so the
    // ownership rule is kept in one place.
    MayaAttribute *Attribute = AttributeOf(Object);
    if (!Attribute)
        return MS::kInvalidParameter;
    // Owned alone does not lock an attribute: one that is also Dynamic can still be changed. The
    // refusal is kFailure, which callers can tell from the kInvalidParameter given for a handle
    // that is no attribute.
    if (Attribute->Owned && !Attribute->Dynamic)
        return MS::kFailure;
    Attribute->*Flag = Value;
    return MS::kSuccess;
}

// Reads one flag for the is... queries. A handle that is no attribute also yields false, so only
// the status tells "flag is off" from "nothing to ask".
bool GetFlag(const MObject &Object, bool MayaAttribute::*Flag, MStatus *ReturnStatus)
{
    MayaAttribute *Attribute = AttributeOf(Object);
    if (ReturnStatus)
        *ReturnStatus = Attribute ? MS::kSuccess : MS::kInvalidParameter;
    return Attribute && Attribute->*Flag;
}

// Shared body of the constructors. The set's own setObject decides whether the object suits it,
// and a refusal shows only in ReturnStatus because a constructor cannot return it.
template <typename FunctionSet> void AttachAttribute(FunctionSet &Set, const MObject &Object, MStatus *ReturnStatus)
{
    MStatus Status = Set.setObject(Object);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

// Last step of the create methods: points the function set at the new attribute so that calls such
// as setKeyable or addChild can follow at once. The status of setObject is dropped because
// NewAttribute has already reported whether creation worked.
MObject Attach(MFnBase &Set, const MObject &Object)
{
    Set.setObject(Object);
    return Object;
}
}  // namespace

// ---- MFnAttribute ------------------------------------------------------

MFnAttribute::MFnAttribute(const MObject &Attribute, MStatus *ReturnStatus)
{
    AttachAttribute(*this, Attribute, ReturnStatus);
}

MString MFnAttribute::name(MStatus *ReturnStatus) const
{
    // attached reports the status and is tested first, so an unattached set never reaches the
    // record lookup and the caller gets an empty string.
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    return Attribute ? MString(Attribute->LongName) : MString();
}

MString MFnAttribute::shortName(MStatus *ReturnStatus) const
{
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    return Attribute ? MString(Attribute->ShortName) : MString();
}

MObject MFnAttribute::parent(MStatus *ReturnStatus) const
{
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    // A top-level attribute gives a null MObject although the status from attached still says
    // success, so a null result alone is not an error.
    return Attribute && Attribute->Parent ? MObject(Attribute->Parent) : MObject();
}

bool MFnAttribute::isDynamic(MStatus *ReturnStatus) const
{
    return GetFlag(Object, &MayaAttribute::Dynamic, ReturnStatus);
}

bool MFnAttribute::isArray(MStatus *ReturnStatus) const
{
    return GetFlag(Object, &MayaAttribute::Array, ReturnStatus);
}

bool MFnAttribute::isHidden(MStatus *ReturnStatus) const
{
    return GetFlag(Object, &MayaAttribute::Hidden, ReturnStatus);
}

bool MFnAttribute::isKeyable(MStatus *ReturnStatus) const
{
    return GetFlag(Object, &MayaAttribute::Keyable, ReturnStatus);
}

bool MFnAttribute::isConnectable(MStatus *ReturnStatus) const
{
    return GetFlag(Object, &MayaAttribute::Connectable, ReturnStatus);
}

bool MFnAttribute::isReadable(MStatus *ReturnStatus) const
{
    return GetFlag(Object, &MayaAttribute::Readable, ReturnStatus);
}

bool MFnAttribute::isWritable(MStatus *ReturnStatus) const
{
    return GetFlag(Object, &MayaAttribute::Writable, ReturnStatus);
}

bool MFnAttribute::isStorable(MStatus *ReturnStatus) const
{
    return GetFlag(Object, &MayaAttribute::Storable, ReturnStatus);
}

MStatus MFnAttribute::setArray(bool Value)
{
    return SetFlag(Object, &MayaAttribute::Array, Value);
}

MStatus MFnAttribute::setHidden(bool Value)
{
    return SetFlag(Object, &MayaAttribute::Hidden, Value);
}

MStatus MFnAttribute::setKeyable(bool Value)
{
    return SetFlag(Object, &MayaAttribute::Keyable, Value);
}

MStatus MFnAttribute::setConnectable(bool Value)
{
    return SetFlag(Object, &MayaAttribute::Connectable, Value);
}

MStatus MFnAttribute::setReadable(bool Value)
{
    return SetFlag(Object, &MayaAttribute::Readable, Value);
}

MStatus MFnAttribute::setWritable(bool Value)
{
    return SetFlag(Object, &MayaAttribute::Writable, Value);
}

MStatus MFnAttribute::setStorable(bool Value)
{
    return SetFlag(Object, &MayaAttribute::Storable, Value);
}

// ---- MFnNumericAttribute -----------------------------------------------

MFnNumericAttribute::MFnNumericAttribute(const MObject &Attribute, MStatus *ReturnStatus)
{
    AttachAttribute(*this, Attribute, ReturnStatus);
}

MObject MFnNumericAttribute::create(const MString &LongName, const MString &ShortName, MFnNumericData::Type UnitType,
                                    double DefaultValue, MStatus *ReturnStatus)
{
    // Both ends of the enumeration are markers rather than usable types, hence the exclusive
    // bounds. The test comes before ComponentCount so that only real types are asked for their
    // size.
    if (UnitType <= MFnNumericData::kInvalid || UnitType >= MFnNumericData::kLast)
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kInvalidParameter;
        return MObject();
    }
    unsigned Count = ComponentCount(UnitType);
    // A type with several components becomes a compound kind with one child for each component,
    // while a scalar becomes a plain numeric attribute. Both carry AttributeNumeric, so
    // NumericType is what tells them apart in the record.
    MObject Result = NewAttribute(Count > 1 ? NumericCompoundKind(UnitType) : MFn::kNumericAttribute,
                                  AttributeNumeric, LongName, ShortName, ReturnStatus);
    MayaAttribute *Attribute = AttributeOf(Result);
    // Returning before Attach leaves the set on whatever it was attached to earlier. NewAttribute
    // has already written the reason to ReturnStatus.
    if (!Attribute)
        return Result;
    Attribute->NumericType = UnitType;
    Attribute->Default = DefaultValue;
    Attribute->Keyable = true;
    static const char *const Suffixes[] = {"X", "Y", "Z"};
    // The second condition keeps a scalar, whose count is 1, from getting a lone X child. For
    // k3Float named "offset" with short name "o", the passes make offsetX/ox, offsetY/oy and
    // offsetZ/oz.
    for (unsigned Index = 0; Index < Count && Count > 1; ++Index)
    {
        MString Lower = MString(Suffixes[Index]).toLowerCase();
        // The child's short name is built from the record's ShortName, not from the parameter, so
        // the fallback for an empty short name carries over: "offset" alone gives children with
        // the short names offsetx, offsety and offsetz. The null status pointer leaves the
        // parent's reported status as it is.
        MObject Child = NewAttribute(MFn::kNumericAttribute, AttributeNumeric, LongName + Suffixes[Index],
                                     MString(Attribute->ShortName.c_str()) + Lower, nullptr);
        MayaAttribute *ChildRecord = AttributeOf(Child);
        ChildRecord->NumericType = ComponentType(UnitType);
        ChildRecord->Default = DefaultValue;
        ChildRecord->Keyable = true;
        // The parent must take its reference here, because the local Child handle goes out of
        // scope at the end of each pass.
        AdoptChild(Attribute, ChildRecord);
    }
    return Attach(*this, Result);
}

// Builds a numeric compound from two or three attributes that already exist. Each must be a free
// leaf number: no parent, not owned by a type, and not an enumeration. All the tests, and the
// creation of the parent, come before the first adoption, so a refused call leaves the children
// unlinked.
MObject MFnNumericAttribute::create(const MString &LongName, const MString &ShortName, const MObject &Child1,
                                    const MObject &Child2, const MObject &Child3, MStatus *ReturnStatus)
{
    MayaAttribute *Children[3] = {AttributeOf(Child1), AttributeOf(Child2), AttributeOf(Child3)};
    // The third child is optional. A null Child3, or one that is not an attribute, means a pair;
    // the first two are required and are caught by the null test in the loop.
    unsigned Count = Children[2] ? 3 : 2;
    for (unsigned Index = 0; Index < Count; ++Index)
        if (!Children[Index] || Children[Index]->Parent || Children[Index]->Owned || !IsLeafNumber(Children[Index]) ||
            Children[Index]->AttributeKind == AttributeEnum)
        {
            if (ReturnStatus)
                *ReturnStatus = MS::kInvalidParameter;
            return MObject();
        }
    // The first child alone decides the component type, and a unit attribute counts as double.
    // Three angle children therefore give kDouble with a count of 3, which CompoundOf turns into
    // k3Double.
    MFnNumericData::Type Component =
        Children[0]->AttributeKind == AttributeUnit ? MFnNumericData::kDouble : Children[0]->NumericType;
    MFnNumericData::Type Type = CompoundOf(Component, Count);
    MObject Result = NewAttribute(NumericCompoundKind(Type), AttributeNumeric, LongName, ShortName, ReturnStatus);
    MayaAttribute *Attribute = AttributeOf(Result);
    if (!Attribute)
        return Result;
    Attribute->NumericType = Type;
    Attribute->Keyable = true;
    for (unsigned Index = 0; Index < Count; ++Index)
        AdoptChild(Attribute, Children[Index]);
    return Attach(*this, Result);
}

MFnNumericData::Type MFnNumericAttribute::unitType(MStatus *ReturnStatus) const
{
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    return Attribute ? Attribute->NumericType : MFnNumericData::kInvalid;
}

// Reports the value stored on this record. For a compound that is the parent's own default, not
// one gathered from its children. Value is left untouched on failure.
MStatus MFnNumericAttribute::getDefault(double &Value) const
{
    MayaAttribute *Attribute = AttributeOf(Object);
    if (!Attribute)
        return MS::kInvalidParameter;
    Value = Attribute->Default;
    return MS::kSuccess;
}

MStatus MFnNumericAttribute::setDefault(double Value)
{
    MayaAttribute *Attribute = AttributeOf(Object);
    if (!Attribute)
        return MS::kInvalidParameter;
    // Same ownership rule as SetFlag, repeated because Default is not a bool flag.
    if (Attribute->Owned && !Attribute->Dynamic)
        return MS::kFailure;
    Attribute->Default = Value;
    // The components hold their own copies of the default, so a compound hands the new value to
    // each of them: setDefault(1.0) on a triple makes parent, X, Y and Z all 1.0.
    for (MayaAttribute *Child : Attribute->Children)
        Child->Default = Value;
    return MS::kSuccess;
}

// ---- MFnTypedAttribute -------------------------------------------------

MFnTypedAttribute::MFnTypedAttribute(const MObject &Attribute, MStatus *ReturnStatus)
{
    AttachAttribute(*this, Attribute, ReturnStatus);
}

MObject MFnTypedAttribute::create(const MString &LongName, const MString &ShortName, MFnData::Type DataType,
                                  const MObject &DefaultValue, MStatus *ReturnStatus)
{
    // Plug-in data is refused here because this overload has no type id to store; the overload
    // taking an MTypeId handles it.
    if (DataType <= MFnData::kInvalid || DataType >= MFnData::kLast || DataType == MFnData::kPlugin)
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kInvalidParameter;
        return MObject();
    }
    MObject Result = NewAttribute(MFn::kTypedAttribute, AttributeTyped, LongName, ShortName, ReturnStatus);
    MayaAttribute *Attribute = AttributeOf(Result);
    if (!Attribute)
        return Result;
    Attribute->DataType = DataType;
    // A default is used only when the attribute is a string and the object really holds string
    // data. Any other default is ignored without an error, and the attribute is still created.
    if (DataType == MFnData::kString && DefaultValue.hasFn(MFn::kStringData))
        Attribute->DefaultText = MFnStringData(DefaultValue).string().text();
    return Attach(*this, Result);
}

MObject MFnTypedAttribute::create(const MString &LongName, const MString &ShortName, const MTypeId &DataTypeId,
                                  const MObject &, MStatus *ReturnStatus)
{
    // The data type has to be registered before an attribute can name it. The unnamed MObject
    // parameter, the default value, is not used.
    if (!FindDataType(DataTypeId.id()))
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kInvalidParameter;
        return MObject();
    }
    MObject Result = NewAttribute(MFn::kTypedAttribute, AttributeTyped, LongName, ShortName, ReturnStatus);
    MayaAttribute *Attribute = AttributeOf(Result);
    if (!Attribute)
        return Result;
    Attribute->DataType = MFnData::kPlugin;
    // The record keeps the numeric id, and DataType is kPlugin, which is also what attrType then
    // returns for this attribute.
    Attribute->PluginTypeId = DataTypeId.id();
    return Attach(*this, Result);
}

MFnData::Type MFnTypedAttribute::attrType(MStatus *ReturnStatus) const
{
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    return Attribute ? Attribute->DataType : MFnData::kInvalid;
}

// ---- MFnCompoundAttribute ----------------------------------------------

MFnCompoundAttribute::MFnCompoundAttribute(const MObject &Attribute, MStatus *ReturnStatus)
{
    AttachAttribute(*this, Attribute, ReturnStatus);
}

// Lets numeric compounds in beside true compounds, so numChildren and child can walk the
// components of a triple. Being accepted does not make it extendable: addChild insists on
// AttributeCompound.
bool MFnCompoundAttribute::accepts(const MObject &Candidate) const
{
    MayaAttribute *Attribute = AttributeOf(Candidate);
    return Attribute && (Attribute->AttributeKind == AttributeCompound || IsNumericCompound(Attribute));
}

MObject MFnCompoundAttribute::create(const MString &LongName, const MString &ShortName, MStatus *ReturnStatus)
{
    // A failed NewAttribute yields a null object that is passed to Attach and returned as it is;
    // the status from NewAttribute is the one to check.
    return Attach(*this, NewAttribute(MFn::kCompoundAttribute, AttributeCompound, LongName, ShortName, ReturnStatus));
}

MStatus MFnCompoundAttribute::addChild(const MObject &Child)
{
    MayaAttribute *Attribute = AttributeOf(Object);
    MayaAttribute *ChildRecord = AttributeOf(Child);
    // Arguments of the wrong sort give kInvalidParameter, while the tests after this give kFailure
    // for attributes that are suitable in kind but cannot be joined in their present state.
    if (!Attribute || !ChildRecord || Attribute->AttributeKind != AttributeCompound || ChildRecord == Attribute)
        return MS::kInvalidParameter;
    // Children can be added only while neither side is owned by a type and the child is still
    // free. The sum is the level the child's deepest descendant would reach: adding a triple to a
    // top-level compound gives 0 + 1 + 1 = 2, which must stay below MaximumAttributeDepth.
    if (Attribute->Owned || ChildRecord->Owned || ChildRecord->Parent ||
        DepthAbove(Attribute) + 1 + HeightBelow(ChildRecord) >= MaximumAttributeDepth)
        return MS::kFailure;
    AdoptChild(Attribute, ChildRecord);
    return MS::kSuccess;
}

unsigned MFnCompoundAttribute::numChildren(MStatus *ReturnStatus) const
{
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    return Attribute ? (unsigned)Attribute->Children.size() : 0;
}

MObject MFnCompoundAttribute::child(unsigned Index, MStatus *ReturnStatus) const
{
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    // An index past the end overwrites the success that attached may have reported, so the null
    // result is always paired with kInvalidParameter.
    if (!Attribute || Index >= Attribute->Children.size())
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kInvalidParameter;
        return MObject();
    }
    return MObject(Attribute->Children[Index]);
}

// ---- MFnEnumAttribute --------------------------------------------------

MFnEnumAttribute::MFnEnumAttribute(const MObject &Attribute, MStatus *ReturnStatus)
{
    AttachAttribute(*this, Attribute, ReturnStatus);
}

MObject MFnEnumAttribute::create(const MString &LongName, const MString &ShortName, short DefaultValue,
                                 MStatus *ReturnStatus)
{
    MObject Result = NewAttribute(MFn::kEnumAttribute, AttributeEnum, LongName, ShortName, ReturnStatus);
    if (MayaAttribute *Attribute = AttributeOf(Result))
    {
        // The default is not compared with the fields, since none exist until addField is called
        // afterwards.
        Attribute->Default = DefaultValue;
        Attribute->Keyable = true;
    }
    return Attach(*this, Result);
}

MStatus MFnEnumAttribute::addField(const MString &Name, short Value)
{
    MayaAttribute *Attribute = AttributeOf(Object);
    if (!Attribute || Name.length() == 0)
        return MS::kInvalidParameter;
    // Names must be unique, but values need not be. With two names for the same value, fieldName
    // returns the one added first.
    for (const auto &Field : Attribute->EnumFields)
        if (Field.first == Name.text())
            return MS::kFailure;
    Attribute->EnumFields.emplace_back(Name.text(), Value);
    return MS::kSuccess;
}

MString MFnEnumAttribute::fieldName(short Value, MStatus *ReturnStatus) const
{
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    for (size_t Index = 0; Attribute && Index < Attribute->EnumFields.size(); ++Index)
        if (Attribute->EnumFields[Index].second == Value)
            return MString(Attribute->EnumFields[Index].first);
    // Reached when nothing matched or nothing is attached. It replaces a success from attached, so
    // an unknown value is reported as an error.
    if (ReturnStatus)
        *ReturnStatus = MS::kInvalidParameter;
    return MString();
}

short MFnEnumAttribute::fieldIndex(const MString &Name, MStatus *ReturnStatus) const
{
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    for (size_t Index = 0; Attribute && Index < Attribute->EnumFields.size(); ++Index)
        if (Attribute->EnumFields[Index].first == Name.text())
            return (short)Attribute->EnumFields[Index].second;
    if (ReturnStatus)
        *ReturnStatus = MS::kInvalidParameter;
    // 0 can also be a real field value, so the status has to be checked: with Off = 0 and On = 1,
    // asking for "Maybe" returns 0 together with kInvalidParameter.
    return 0;
}

// ---- MFnUnitAttribute, MFnMessageAttribute, MFnMatrixAttribute ---------

MFnUnitAttribute::MFnUnitAttribute(const MObject &Attribute, MStatus *ReturnStatus)
{
    AttachAttribute(*this, Attribute, ReturnStatus);
}

MObject MFnUnitAttribute::create(const MString &LongName, const MString &ShortName, Type UnitType,
                                 double DefaultValue, MStatus *ReturnStatus)
{
    // Both tables are indexed by UnitType and must stay in the order of that enumeration. Slot 0
    // only fills the place of kInvalid: kAngle picks kDoubleAngleAttribute here and UnitAngle in
    // the next table.
    static const MFn::Type Kinds[] = {MFn::kInvalid, MFn::kDoubleAngleAttribute, MFn::kDoubleLinearAttribute,
                                      MFn::kTimeAttribute};
    static const MayaUnitKind Units[] = {UnitNone, UnitAngle, UnitDistance, UnitTime};
    // This must come before the tables are indexed, as it is what keeps UnitType inside their four
    // entries.
    if (UnitType <= kInvalid || UnitType >= kLast)
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kInvalidParameter;
        return MObject();
    }
    MObject Result = NewAttribute(Kinds[UnitType], AttributeUnit, LongName, ShortName, ReturnStatus);
    if (MayaAttribute *Attribute = AttributeOf(Result))
    {
        Attribute->Unit = Units[UnitType];
        Attribute->Default = DefaultValue;
        Attribute->Keyable = true;
    }
    return Attach(*this, Result);
}

MFnUnitAttribute::Type MFnUnitAttribute::unitType(MStatus *ReturnStatus) const
{
    MayaAttribute *Attribute = attached(ReturnStatus) ? AttributeOf(Object) : nullptr;
    if (!Attribute)
        return kInvalid;
    // Reverses the Units table from create. Time is the remaining case and is not tested for by
    // itself.
    return Attribute->Unit == UnitAngle ? kAngle : Attribute->Unit == UnitDistance ? kDistance : kTime;
}

MFnMessageAttribute::MFnMessageAttribute(const MObject &Attribute, MStatus *ReturnStatus)
{
    AttachAttribute(*this, Attribute, ReturnStatus);
}

MObject MFnMessageAttribute::create(const MString &LongName, const MString &ShortName, MStatus *ReturnStatus)
{
    // Unlike the numeric, enumeration and unit versions, this does not turn Keyable on, so the
    // record keeps its initial setting.
    return Attach(*this, NewAttribute(MFn::kMessageAttribute, AttributeMessage, LongName, ShortName, ReturnStatus));
}

MFnMatrixAttribute::MFnMatrixAttribute(const MObject &Attribute, MStatus *ReturnStatus)
{
    AttachAttribute(*this, Attribute, ReturnStatus);
}

MObject MFnMatrixAttribute::create(const MString &LongName, const MString &ShortName, Type MatrixType,
                                   MStatus *ReturnStatus)
{
    // Both precisions share AttributeMatrix, and only the MFn type given to the record tells a
    // float matrix from a double one. Any MatrixType other than kFloat gives the double kind.
    return Attach(*this, NewAttribute(MatrixType == kFloat ? MFn::kFloatMatrixAttribute : MFn::kMatrixAttribute,
                                      AttributeMatrix, LongName, ShortName, ReturnStatus));
}
