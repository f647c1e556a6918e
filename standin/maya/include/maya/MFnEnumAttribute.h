/*
 * Builds an enumeration in steps: create makes the attribute with its default value, addField then
 * names values one by one, and fieldName and fieldIndex look them up in opposite directions.
 */
#ifndef MAYA_MFNENUMATTRIBUTE_H
#define MAYA_MFNENUMATTRIBUTE_H

// Enumeration attributes: an integer value with named fields.

#include <maya/MFnAttribute.h>

class MFnEnumAttribute : public MFnAttribute
{
public:
    MFnEnumAttribute() {}
    MFnEnumAttribute(const MObject &Attribute, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kEnumAttribute; }

    MObject create(const MString &LongName, const MString &ShortName, short DefaultValue = 0,
                   MStatus *ReturnStatus = nullptr);
    MStatus addField(const MString &Name, short Value);
    MString fieldName(short Value, MStatus *ReturnStatus = nullptr) const;
    // Any short could be a field's value, so ReturnStatus is what tells a failed lookup from a
    // real result.
    short fieldIndex(const MString &Name, MStatus *ReturnStatus = nullptr) const;
};

#endif
