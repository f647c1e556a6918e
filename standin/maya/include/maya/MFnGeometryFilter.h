#ifndef MAYA_MFNGEOMETRYFILTER_H
#define MAYA_MFNGEOMETRYFILTER_H

// Function set of deformers: the set of what they deform, their envelope
// and the geometry they read and give.

#include <maya/MFnDependencyNode.h>
#include <maya/MObjectArray.h>

class MFnGeometryFilter : public MFnDependencyNode
{
public:
    MFnGeometryFilter() {}
    MFnGeometryFilter(const MObject &Deformer, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kGeometryFilt; }
    // The set whose usedBy the deformer's message feeds; fails without one.
    MObject deformerSet(MStatus *ReturnStatus = nullptr) const;
    float envelope(MStatus *ReturnStatus = nullptr) const;
    // The element of outputGeometry that reaches the shape.
    unsigned indexForOutputShape(const MObject &Shape, MStatus *ReturnStatus = nullptr) const;
    MStatus getInputGeometry(MObjectArray &Geometry) const;
    MStatus getOutputGeometry(MObjectArray &Geometry) const;
};

#endif
