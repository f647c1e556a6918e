#ifndef MAYA_MFNCOMPOUNDATTRIBUTE_H
#define MAYA_MFNCOMPOUNDATTRIBUTE_H

// Compound attributes: a parent with child attributes. Also attaches to
// two- and three-component numeric attributes, whose components are children.

#include <maya/MFnAttribute.h>

class MFnCompoundAttribute : public MFnAttribute
{
public:
    MFnCompoundAttribute() {}
    MFnCompoundAttribute(const MObject &Attribute, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kCompoundAttribute; }

    MObject create(const MString &LongName, const MString &ShortName, MStatus *ReturnStatus = nullptr);
    // Adds a free attribute as the next child; fails once the compound
    // belongs to a node.
    MStatus addChild(const MObject &Child);
    unsigned numChildren(MStatus *ReturnStatus = nullptr) const;
    MObject child(unsigned Index, MStatus *ReturnStatus = nullptr) const;

protected:
    bool accepts(const MObject &Attribute) const override;
};

#endif
