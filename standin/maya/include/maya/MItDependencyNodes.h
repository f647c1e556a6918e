#ifndef MAYA_MITDEPENDENCYNODES_H
#define MAYA_MITDEPENDENCYNODES_H

// Walks every node of the scene (DAG nodes included, the world excluded) in
// the order they were created; with a filter, only nodes of that kind.

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <vector>

class MItDependencyNodes
{
public:
    MItDependencyNodes(MFn::Type Filter = MFn::kInvalid, MStatus *ReturnStatus = nullptr);

    bool isDone(MStatus *ReturnStatus = nullptr) const;
    MStatus next();
    MStatus reset(MFn::Type Filter = MFn::kInvalid);
    MObject item(MStatus *ReturnStatus = nullptr) const;
    MObject thisNode(MStatus *ReturnStatus = nullptr) const { return item(ReturnStatus); }

private:
    std::vector<MObject> Nodes;
    unsigned Position = 0;
};

#endif
