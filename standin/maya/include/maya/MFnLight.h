#ifndef MAYA_MFNLIGHT_H
#define MAYA_MFNLIGHT_H

// Function set of light shapes (pointLight, directionalLight, spotLight,
// ambientLight).

#include <maya/MFnDagNode.h>

class MFnLight : public MFnDagNode
{
public:
    MFnLight() {}
    MFnLight(const MObject &Node, MStatus *ReturnStatus = nullptr);
    MFnLight(const MDagPath &Path, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kLight; }
};

#endif
