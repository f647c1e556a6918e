/*
 * Creates attributes that exist only to be linked, so create takes just the two names, with no
 * default value or value type as the enum and matrix versions have.
 */
#ifndef MAYA_MFNMESSAGEATTRIBUTE_H
#define MAYA_MFNMESSAGEATTRIBUTE_H

// Message attributes: valueless, only connected.

#include <maya/MFnAttribute.h>

class MFnMessageAttribute : public MFnAttribute
{
public:
    MFnMessageAttribute() {}
    MFnMessageAttribute(const MObject &Attribute, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kMessageAttribute; }

    MObject create(const MString &LongName, const MString &ShortName, MStatus *ReturnStatus = nullptr);
};

#endif
