#ifndef MAYA_MITDAG_H
#define MAYA_MITDAG_H

// Walks every DAG path below the world (the world itself is not visited),
// depth first (parents before children, children in order) or breadth first.
// An instanced node is visited once per path. With a filter, only paths
// whose node has that kind are visited.

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <vector>

class MItDag
{
public:
    enum TraversalType
    {
        kInvalidType = 0,
        kDepthFirst,
        kBreadthFirst
    };

    MItDag(TraversalType Traversal = kDepthFirst, MFn::Type Filter = MFn::kInvalid, MStatus *ReturnStatus = nullptr);

    bool isDone(MStatus *ReturnStatus = nullptr) const;
    MStatus next();
    MStatus reset();
    MObject currentItem(MStatus *ReturnStatus = nullptr) const;
    MStatus getPath(MDagPath &Path) const;
    MString fullPathName(MStatus *ReturnStatus = nullptr) const;
    MString partialPathName(MStatus *ReturnStatus = nullptr) const;
    unsigned depth(MStatus *ReturnStatus = nullptr) const;

private:
    TraversalType Traversal;
    MFn::Type Filter;
    std::vector<MDagPath> Paths;
    unsigned Position = 0;
};

#endif
