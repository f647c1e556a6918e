/*
 * Narrows the DAG node function set to cameras through type() and adds no operations of its own.
 */
#ifndef MAYA_MFNCAMERA_H
#define MAYA_MFNCAMERA_H

// Function set of camera shapes.

#include <maya/MFnDagNode.h>

class MFnCamera : public MFnDagNode
{
public:
    MFnCamera() {}
    MFnCamera(const MObject &Node, MStatus *ReturnStatus = nullptr);
    // Attaching by path keeps the instance that matrices and path names refer to.
    MFnCamera(const MDagPath &Path, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kCamera; }
};

#endif
