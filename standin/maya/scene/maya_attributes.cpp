// Attribute records: their kinds, leaves and components.

#include "standin/maya/host/maya_host_state.h"

// Gives up its hold on the children through ReleaseRecord when an attribute record goes away. The
// functions after it classify attributes by kind and numeric type and walk the child tree. They
// rest on ComponentCount, which is above 1 only for the two and three component types, so that
// tells a numeric compound from a single number.
MayaAttribute::~MayaAttribute()
{
    for (MayaAttribute *Child : Children)
        ReleaseRecord(Child);
}

// A type that is not a compound comes back unchanged, so plain numbers can be passed too.
MFnNumericData::Type ComponentType(MFnNumericData::Type CompoundType)
{
    switch (CompoundType)
    {
    case MFnNumericData::k2Short:
    case MFnNumericData::k3Short:
        return MFnNumericData::kShort;
    case MFnNumericData::k2Long:
    case MFnNumericData::k3Long:
        return MFnNumericData::kLong;
    case MFnNumericData::k2Float:
    case MFnNumericData::k3Float:
        return MFnNumericData::kFloat;
    case MFnNumericData::k2Double:
    case MFnNumericData::k3Double:
        return MFnNumericData::kDouble;
    default:
        return CompoundType;
    }
}

unsigned ComponentCount(MFnNumericData::Type Type)
{
    switch (Type)
    {
    case MFnNumericData::k2Short:
    case MFnNumericData::k2Long:
    case MFnNumericData::k2Float:
    case MFnNumericData::k2Double:
        return 2;
    case MFnNumericData::k3Short:
    case MFnNumericData::k3Long:
    case MFnNumericData::k3Float:
    case MFnNumericData::k3Double:
        return 3;
    default:
        return 1;
    }
}

// Meant for compound types: whatever is not listed, k3Double included, maps to kAttribute3Double.
MFn::Type NumericCompoundKind(MFnNumericData::Type Type)
{
    switch (Type)
    {
    case MFnNumericData::k2Short:
        return MFn::kAttribute2Short;
    case MFnNumericData::k3Short:
        return MFn::kAttribute3Short;
    case MFnNumericData::k2Long:
        return MFn::kAttribute2Int;
    case MFnNumericData::k3Long:
        return MFn::kAttribute3Int;
    case MFnNumericData::k2Float:
        return MFn::kAttribute2Float;
    case MFnNumericData::k3Float:
        return MFn::kAttribute3Float;
    case MFnNumericData::k2Double:
        return MFn::kAttribute2Double;
    default:
        return MFn::kAttribute3Double;
    }
}

bool IsNumericCompound(const MayaAttribute *Attribute)
{
    return Attribute->AttributeKind == AttributeNumeric && ComponentCount(Attribute->NumericType) > 1;
}

bool IsLeafNumber(const MayaAttribute *Attribute)
{
    return (Attribute->AttributeKind == AttributeNumeric && !IsNumericCompound(Attribute)) ||
           Attribute->AttributeKind == AttributeUnit || Attribute->AttributeKind == AttributeEnum;
}

// Counts the numbers in one element: a compound of a three-number child and an array child has 3,
// as arrays vary in length. A matrix is 16 numbers without having children.
unsigned AttributeLeafCount(const MayaAttribute *Attribute)
{
    if (Attribute->AttributeKind == AttributeMatrix)
        return 16;
    if (Attribute->Children.empty())
        return 1;
    unsigned Count = 0;
    for (const MayaAttribute *Child : Attribute->Children)
        Count += Child->Array ? 0 : AttributeLeafCount(Child);
    return Count;
}

// Appends parents before their children and, unlike AttributeLeafCount, includes array children.
void FlattenAttribute(MayaAttribute *Attribute, std::vector<MayaAttribute *> &Out)
{
    Out.push_back(Attribute);
    for (MayaAttribute *Child : Attribute->Children)
        FlattenAttribute(Child, Out);
}
