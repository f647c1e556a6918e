#ifndef MAYA_MFNSKINCLUSTER_H
#define MAYA_MFNSKINCLUSTER_H

// Function set of skin cluster deformers: the transforms that drive the
// deformed geometry, connected to the cluster's matrix[] elements, and the
// weights of each vertex.

#include <maya/MDagPathArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnGeometryFilter.h>

class MFnSkinCluster : public MFnGeometryFilter
{
public:
    MFnSkinCluster() {}
    MFnSkinCluster(const MObject &Node, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kSkinClusterFilter; }
    // A path to the node feeding each connected matrix[] element, in index
    // order; gives their number.
    unsigned influenceObjects(MDagPathArray &Paths, MStatus *ReturnStatus = nullptr) const;
    // The logical matrix[] index of an influence; fails for a path that is
    // no influence.
    unsigned indexForInfluenceObject(const MDagPath &Influence, MStatus *ReturnStatus = nullptr) const;
    // For each vertex of the component (every vertex when it is null), the
    // weight of every influence in influenceObjects order; InfluenceCount is
    // that order's length.
    MStatus getWeights(const MDagPath &Shape, const MObject &Components, MDoubleArray &Weights,
                       unsigned &InfluenceCount) const;
};

#endif
