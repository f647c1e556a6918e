#ifndef MAYA_MITDEPENDENCYGRAPH_H
#define MAYA_MITDEPENDENCYGRAPH_H

// Walks the nodes reachable from a root through connections: upstream
// (towards sources) or downstream (towards destinations), depth or breadth
// first, each node once, neighbours in connection order. From a root plug
// the first step follows that plug (and its children and elements) only.
// The root comes first. With a filter only nodes of that kind are visited;
// the walk still passes through other nodes unless pruning on the filter is
// enabled (it is off by default), which stops it at every node that fails
// the filter.

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <unordered_set>
#include <vector>

struct MayaNode;

class MItDependencyGraph
{
public:
    enum Direction
    {
        kDownstream = 0,
        kUpstream
    };
    enum Traversal
    {
        kDepthFirst = 0,
        kBreadthFirst
    };
    enum Level
    {
        kNodeLevel = 0,
        kPlugLevel
    };

    MItDependencyGraph(const MObject &Root, MFn::Type Filter = MFn::kInvalid, Direction WalkDirection = kDownstream,
                       Traversal WalkTraversal = kDepthFirst, Level WalkLevel = kNodeLevel,
                       MStatus *ReturnStatus = nullptr);
    MItDependencyGraph(const MPlug &Root, MFn::Type Filter = MFn::kInvalid, Direction WalkDirection = kDownstream,
                       Traversal WalkTraversal = kDepthFirst, Level WalkLevel = kNodeLevel,
                       MStatus *ReturnStatus = nullptr);

    bool isDone(MStatus *ReturnStatus = nullptr) const;
    MStatus next();
    MObject currentItem(MStatus *ReturnStatus = nullptr) const;
    MObject thisNode(MStatus *ReturnStatus = nullptr) const { return currentItem(ReturnStatus); }
    MStatus enablePruningOnFilter();
    MStatus disablePruningOnFilter();
    bool isPruningOnFilter(MStatus *ReturnStatus = nullptr) const;

private:
    void Start(const MObject &RootNode, const MPlug *RootPlug, MStatus *ReturnStatus);
    void Push(const std::vector<MObject> &Neighbours);
    void Expand(const MObject &Node);
    bool Matches(const MObject &Node) const;
    void Advance();

    MFn::Type Filter;
    Direction WalkDirection;
    Traversal WalkTraversal;
    bool Pruning = false;
    std::vector<MObject> Pending;  // a stack (depth first) or a queue
    unsigned QueueFront = 0;
    std::unordered_set<const MayaNode *> Visited;
    MObject Current;
    bool CurrentExpanded = false;
};

#endif
