#ifndef MAYA_MFNCOMPONENT_H
#define MAYA_MFNCOMPONENT_H

// Base of the component function sets: a component names parts of one
// geometry (vertices, edges, faces) by index.

#include <maya/MFnBase.h>

class MFnComponent : public MFnBase
{
public:
    MFnComponent() {}
    MFnComponent(const MObject &Component, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kComponent; }
    int elementCount(MStatus *ReturnStatus = nullptr) const;
    // The kind of its parts (kMeshVertComponent ...).
    MFn::Type componentType(MStatus *ReturnStatus = nullptr) const;
    bool isEmpty(MStatus *ReturnStatus = nullptr) const { return elementCount(ReturnStatus) == 0; }
};

#endif
