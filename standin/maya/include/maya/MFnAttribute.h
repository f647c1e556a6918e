#ifndef MAYA_MFNATTRIBUTE_H
#define MAYA_MFNATTRIBUTE_H

// Function set of every attribute. A new attribute is free until it is added
// to a node; its flags may be changed until then (and on dynamic attributes
// afterwards).

#include <maya/MFnBase.h>
#include <maya/MString.h>

class MFnAttribute : public MFnBase
{
public:
    MFnAttribute() {}
    MFnAttribute(const MObject &Attribute, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kAttribute; }

    MString name(MStatus *ReturnStatus = nullptr) const;
    MString shortName(MStatus *ReturnStatus = nullptr) const;
    // The compound attribute this one is a child of; null for top-level ones.
    MObject parent(MStatus *ReturnStatus = nullptr) const;
    bool isDynamic(MStatus *ReturnStatus = nullptr) const;

    bool isArray(MStatus *ReturnStatus = nullptr) const;
    bool isHidden(MStatus *ReturnStatus = nullptr) const;
    bool isKeyable(MStatus *ReturnStatus = nullptr) const;
    bool isConnectable(MStatus *ReturnStatus = nullptr) const;
    bool isReadable(MStatus *ReturnStatus = nullptr) const;
    bool isWritable(MStatus *ReturnStatus = nullptr) const;
    bool isStorable(MStatus *ReturnStatus = nullptr) const;
    MStatus setArray(bool Value);
    MStatus setHidden(bool Value);
    MStatus setKeyable(bool Value);
    MStatus setConnectable(bool Value);
    MStatus setReadable(bool Value);
    MStatus setWritable(bool Value);
    MStatus setStorable(bool Value);
};

#endif
