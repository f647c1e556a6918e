#ifndef MAYA_MFNSKINCLUSTER_H
#define MAYA_MFNSKINCLUSTER_H

// Function set of skin cluster deformers: the transforms that drive the
// deformed geometry, connected to the cluster's matrix[] elements.

#include <maya/MDagPathArray.h>
#include <maya/MFnDependencyNode.h>

class MFnSkinCluster : public MFnDependencyNode
{
public:
    MFnSkinCluster() {}
    MFnSkinCluster(const MObject &Node, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kSkinClusterFilter; }
    // A path to the node feeding each connected matrix[] element, in index
    // order; gives their number.
    unsigned influenceObjects(MDagPathArray &Paths, MStatus *ReturnStatus = nullptr) const;
};

#endif
