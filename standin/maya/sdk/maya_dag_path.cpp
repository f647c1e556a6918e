// MDagPath, MFnDagNode and MItDag: paths through the DAG, DAG nodes and walks
// over them.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MItDag.h>

#include <algorithm>

// ---- MDagPath ----------------------------------------------------------

MDagPath::MDagPath(const std::vector<MObject> &PathNodes) : Valid(true), Nodes(PathNodes) {}

// Checks the path against the scene as it is now, since nodes may have been deleted or moved after
// the path was made. Starting from the world, each node must be live and must list the node before
// it as a parent: for A then B, the world must be a parent of A and A a parent of B. An empty path
// stands for the world itself and passes if its flag is set.
bool MDagPath::isValid(MStatus *ReturnStatus) const
{
    bool Result = Valid;
    MayaNode *Parent = Scene().World;
    for (size_t Index = 0; Index < Nodes.size() && Result; ++Index)
    {
        MayaNode *Node = LiveNodeOf(Nodes[Index]);
        Result = Node && std::find(Node->Parents.begin(), Node->Parents.end(), Parent) != Node->Parents.end();
        Parent = Node;
    }
    // The status reports that the check ran, not its outcome; an invalid path still gives
    // kSuccess.
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return Result;
}

// Looks at the Valid flag alone, as most of the accessors below do. They don't repeat the scene
// check of isValid, so call that first if the scene may have changed.
MString MDagPath::fullPathName(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    return MString(FullPathName(Nodes));
}

MString MDagPath::partialPathName(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    return MString(PartialPathName(Nodes));
}

MObject MDagPath::node(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    return Valid ? MObject(LastNode(Nodes)) : MObject();
}

// Searches from the end of the path towards the root, so a path that ends in a shape gives the
// nearest transform above it, and one that ends in a transform gives that transform.
MObject MDagPath::transform(MStatus *ReturnStatus) const
{
    // Index stays one above the slot it reads, which lets the unsigned counter stop at 0 without
    // wrapping.
    for (size_t Index = Nodes.size(); Valid && Index > 0; --Index)
        if (Nodes[Index - 1].hasFn(MFn::kTransform))
        {
            SetStatus(ReturnStatus, true);
            return Nodes[Index - 1];
        }
    SetStatus(ReturnStatus, false);
    return MObject();
}

MFn::Type MDagPath::apiType(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    return Valid ? LastNode(Nodes)->Kind : MFn::kInvalid;
}

bool MDagPath::hasFn(MFn::Type Type, MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    return Valid && KindIsA(LastNode(Nodes)->Kind, Type);
}

// The world isn't stored in the path, so a direct child of the world has length 1.
unsigned MDagPath::length(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    return (unsigned)Nodes.size();
}

unsigned MDagPath::childCount(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    return Valid ? (unsigned)LastNode(Nodes)->Children.size() : 0;
}

MObject MDagPath::child(unsigned Index, MStatus *ReturnStatus) const
{
    MayaNode *Node = Valid ? LastNode(Nodes) : nullptr;
    bool Found = Node && Index < Node->Children.size();
    SetStatus(ReturnStatus, Found);
    return Found ? MObject(Node->Children[Index]) : MObject();
}

// Removing as many nodes as the path holds is allowed and leaves the empty path of the world. A
// larger count is refused and changes nothing.
MStatus MDagPath::pop(unsigned Count)
{
    if (!Valid || Count > Nodes.size())
        return MS::kInvalidParameter;
    Nodes.resize(Nodes.size() - Count);
    return MS::kSuccess;
}

// The new node must already be a child of the last one, which keeps the path a real chain through
// the DAG. A refused node leaves the path unchanged.
MStatus MDagPath::push(const MObject &Child)
{
    MayaNode *Node = LiveNodeOf(Child);
    MayaNode *Parent = Valid ? LastNode(Nodes) : nullptr;
    if (!Node || !Parent || std::find(Parent->Children.begin(), Parent->Children.end(), Node) == Parent->Children.end())
        return MS::kInvalidParameter;
    Nodes.push_back(Child);
    return MS::kSuccess;
}

// Extends the path when exactly one shape that isn't intermediate lies directly below. A path that
// already ends in a shape succeeds as it is, so repeating the call is harmless.
MStatus MDagPath::extendToShape()
{
    MayaNode *Node = Valid ? LastNode(Nodes) : nullptr;
    if (!Node)
        return MS::kInvalidParameter;
    if (Node->Type->Shape)
        return MS::kSuccess;
    MayaNode *Shape = nullptr;
    for (MayaNode *Child : Node->Children)
        if (Child->Type->Shape && !IsIntermediate(Child))
        {
            // A second candidate makes the choice ambiguous. The path is extended after the loop,
            // so this return leaves it untouched.
            if (Shape)
                return MS::kFailure;
            Shape = Child;
        }
    if (!Shape)
        return MS::kFailure;
    Nodes.push_back(MObject(Shape));
    return MS::kSuccess;
}

// Intermediate shapes count here, unlike in extendToShape: with one visible and one intermediate
// shape this gives 2, yet extendToShape succeeds. The total is both returned and stored in Count.
unsigned MDagPath::numberOfShapesDirectlyBelow(unsigned &Count) const
{
    Count = 0;
    if (MayaNode *Node = Valid ? LastNode(Nodes) : nullptr)
        for (MayaNode *Child : Node->Children)
            Count += Child->Type->Shape ? 1 : 0;
    return Count;
}

MMatrix MDagPath::inclusiveMatrix(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    return PathMatrix(Nodes, Nodes.size(), Scene().CurrentTime);
}

MMatrix MDagPath::exclusiveMatrix(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    // The exclusive matrix uses one node fewer, leaving out the last. An empty path is handled
    // apart because size() - 1 would wrap to a huge unsigned number.
    return PathMatrix(Nodes, Nodes.empty() ? 0 : Nodes.size() - 1, Scene().CurrentTime);
}

// The status comes from the forward matrix and tells whether the path is valid, not whether that
// matrix has an inverse.
MMatrix MDagPath::inclusiveMatrixInverse(MStatus *ReturnStatus) const
{
    return inclusiveMatrix(ReturnStatus).inverse();
}

MMatrix MDagPath::exclusiveMatrixInverse(MStatus *ReturnStatus) const
{
    return exclusiveMatrix(ReturnStatus).inverse();
}

// The number is the position of this path in the list from AllPathsTo, so it depends on that order
// and can change when instances are added or removed.
unsigned MDagPath::instanceNumber(MStatus *ReturnStatus) const
{
    std::vector<MDagPath> Paths = Valid && !Nodes.empty() ? AllPathsTo(NodeOf(Nodes.back())) : std::vector<MDagPath>();
    for (size_t Index = 0; Index < Paths.size(); ++Index)
        if (Paths[Index] == *this)
        {
            SetStatus(ReturnStatus, true);
            return (unsigned)Index;
        }
    // Reached when no listed path matches. The empty path of the world is the one case that counts
    // as a success with number 0; otherwise the 0 means nothing and the status must be checked.
    SetStatus(ReturnStatus, Valid && Nodes.empty());
    return 0;
}

bool MDagPath::isInstanced(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Valid);
    return Valid && !Nodes.empty() && AllPathsTo(NodeOf(Nodes.back())).size() > 1;
}

// Compares the whole chain of nodes, so two instances of one node are different paths.
bool MDagPath::operator==(const MDagPath &Other) const
{
    return Valid == Other.Valid && Nodes == Other.Nodes;
}

MStatus MDagPath::getAPathTo(const MObject &Node, MDagPath &Path)
{
    MayaNode *Found = LiveNodeOf(Node);
    if (!Found || !Found->Type->Dag)
        return MS::kInvalidParameter;
    // The world has no parents to trace, so it gets the empty path directly. An instanced node
    // gets its first path; use getAllPathsTo when the others matter. Path is overwritten even when
    // the result is kFailure.
    Path = Found == Scene().World ? MDagPath(std::vector<MObject>()) : FirstPathTo(Found);
    return Path.Valid ? MS::kSuccess : MS::kFailure;
}

MStatus MDagPath::getAllPathsTo(const MObject &Node, MDagPathArray &Paths)
{
    // Cleared before the checks, so a failed call leaves an empty array and not the old paths.
    Paths.clear();
    MayaNode *Found = LiveNodeOf(Node);
    if (!Found || !Found->Type->Dag)
        return MS::kInvalidParameter;
    for (const MDagPath &Path : AllPathsTo(Found))
        Paths.append(Path);
    return MS::kSuccess;
}

// ---- MFnDagNode --------------------------------------------------------

MFnDagNode::MFnDagNode(const MObject &Node, MStatus *ReturnStatus)
{
    MStatus Status = setObject(Node);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

MFnDagNode::MFnDagNode(const MDagPath &DagPath, MStatus *ReturnStatus)
{
    MStatus Status = setObject(DagPath);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

bool MFnDagNode::accepts(const MObject &Node) const
{
    return Node.hasFn(type()) && LiveNodeOf(Node);
}

// Keeps Object and Path in step. An MObject doesn't say which instance is meant, so the first path
// is taken.
MStatus MFnDagNode::setObject(const MObject &Node)
{
    MStatus Status = MFnBase::setObject(Node);
    Path = Status ? (NodeOf(Node) == Scene().World ? MDagPath(std::vector<MObject>()) : FirstPathTo(NodeOf(Node)))
                  : MDagPath();
    return Status;
}

// Keeps the given path, and with it the chosen instance, where the MObject form would fall back to
// the first.
MStatus MFnDagNode::setObject(const MDagPath &DagPath)
{
    // A stale path detaches the function set, so later calls don't go on working with the node it
    // held before.
    if (!DagPath.isValid())
    {
        Object = MObject();
        Path = MDagPath();
        return MS::kInvalidParameter;
    }
    MStatus Status = MFnBase::setObject(DagPath.node());
    Path = Status ? DagPath : MDagPath();
    return Status;
}

MObject MFnDagNode::create(const MString &TypeName, const MString &Name, const MObject &Parent, MStatus *ReturnStatus)
{
    const MayaNodeType *Type = FindNodeType(TypeName.text());
    MayaNode *ParentNode = Parent.isNull() ? nullptr : LiveNodeOf(Parent);
    MayaNode *Node = nullptr;
    // A null Parent is allowed and is passed on as no parent. A Parent that is given but no longer
    // live is refused, because it would otherwise look the same as a null one.
    if (Type && Type->Dag && (Parent.isNull() || ParentNode))
        Node = CreateNode(Type, Name.text(), ParentNode, ReturnStatus);
    else if (ReturnStatus)
        *ReturnStatus = MS::kInvalidParameter;
    setObject(Node ? MObject(Node) : MObject());
    return Object;
}

MObject MFnDagNode::create(const MString &TypeName, const MObject &Parent, MStatus *ReturnStatus)
{
    return create(TypeName, MString(), Parent, ReturnStatus);
}

unsigned MFnDagNode::parentCount(MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? LiveNodeOf(Object) : nullptr;
    return Node ? (unsigned)Node->Parents.size() : 0;
}

MObject MFnDagNode::parent(unsigned Index, MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? LiveNodeOf(Object) : nullptr;
    bool Found = Node && Index < Node->Parents.size();
    // Replaces the status that attached() wrote, so the caller also learns of an index out of
    // range.
    SetStatus(ReturnStatus, Found);
    return Found ? MObject(Node->Parents[Index]) : MObject();
}

unsigned MFnDagNode::childCount(MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? LiveNodeOf(Object) : nullptr;
    return Node ? (unsigned)Node->Children.size() : 0;
}

MObject MFnDagNode::child(unsigned Index, MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? LiveNodeOf(Object) : nullptr;
    bool Found = Node && Index < Node->Children.size();
    SetStatus(ReturnStatus, Found);
    return Found ? MObject(Node->Children[Index]) : MObject();
}

// Index is the wanted position among the children. ParentNode does the linking, and the child is
// then moved from the end of the list.
MStatus MFnDagNode::addChild(MObject &Child, unsigned Index, bool KeepExistingParents)
{
    MayaNode *Parent = LiveNodeOf(Object);
    MayaNode *ChildNode = LiveNodeOf(Child);
    if (!Parent || !ChildNode)
        return MS::kInvalidParameter;
    MStatus Status = ParentNode(ChildNode, Parent, KeepExistingParents);
    // With children A and B, adding C at index 1 first gives A, B, C. As 1 < 2, C is taken off the
    // end and put back to give A, C, B. An index at or past the last slot leaves the child at the
    // end.
    if (Status && Index < Parent->Children.size() - 1)
    {
        Parent->Children.pop_back();
        Parent->Children.insert(Parent->Children.begin() + Index, ChildNode);
    }
    return Status;
}

MStatus MFnDagNode::removeChild(MObject &Child)
{
    MayaNode *Parent = LiveNodeOf(Object);
    MayaNode *ChildNode = LiveNodeOf(Child);
    if (!Parent || !ChildNode ||
        std::find(Parent->Children.begin(), Parent->Children.end(), ChildNode) == Parent->Children.end())
        return MS::kInvalidParameter;
    // Erasing the links by hand would leave a child with one parent with none at all, and isValid
    // would then reject its paths. ParentNode handles this case instead.
    if (ChildNode->Parents.size() == 1)
        return ParentNode(ChildNode, nullptr, false);
    // Both lists must change together: walks go down through Children, while isValid checks
    // upwards through Parents.
    Parent->Children.erase(std::find(Parent->Children.begin(), Parent->Children.end(), ChildNode));
    ChildNode->Parents.erase(std::find(ChildNode->Parents.begin(), ChildNode->Parents.end(), Parent));
    return MS::kSuccess;
}

// Returns the path stored by setObject. It isn't looked up again, so it can be out of date if the
// node has since been moved.
MStatus MFnDagNode::getPath(MDagPath &Result) const
{
    if (Object.isNull())
        return MS::kInvalidParameter;
    Result = Path;
    return MS::kSuccess;
}

MDagPath MFnDagNode::dagPath(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, !Object.isNull());
    return Path;
}

MString MFnDagNode::fullPathName(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, !Object.isNull());
    return Path.fullPathName();
}

MString MFnDagNode::partialPathName(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, !Object.isNull());
    return Path.partialPathName();
}

bool MFnDagNode::isIntermediateObject(MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? LiveNodeOf(Object) : nullptr;
    return Node && IsIntermediate(Node);
}

// Writes the flag as a number, 1 or 0, through the node's attribute. A node without that attribute
// gives kInvalidParameter.
MStatus MFnDagNode::setIntermediateObject(bool Intermediate)
{
    MayaNode *Node = LiveNodeOf(Object);
    MayaAttribute *Attribute = Node ? FindNodeAttribute(Node, "intermediateObject") : nullptr;
    return Attribute ? WriteLeafNumber(Node, StepsForAttribute(Attribute), Intermediate ? 1 : 0)
                     : MStatus(MS::kInvalidParameter);
}

bool MFnDagNode::isInstanced(bool, MStatus *ReturnStatus) const
{
    return instanceCount(true, ReturnStatus) > 1;
}

// Counts paths, not parents: a node with a single parent has two paths if that parent is itself
// instanced twice. The bool argument is ignored, so indirect instances are always included.
unsigned MFnDagNode::instanceCount(bool, MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? LiveNodeOf(Object) : nullptr;
    return Node ? (unsigned)AllPathsTo(Node).size() : 0;
}

// The node's own matrix at the scene's current time, without its ancestors.
// MDagPath::inclusiveMatrix takes in the whole path.
MMatrix MFnDagNode::transformationMatrix(MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? LiveNodeOf(Object) : nullptr;
    return Node ? NodeLocalMatrix(Node, Scene().CurrentTime) : MMatrix();
}

// ---- MItDag ------------------------------------------------------------

MItDag::MItDag(TraversalType WalkTraversal, MFn::Type WalkFilter, MStatus *ReturnStatus)
    : Traversal(WalkTraversal), Filter(WalkFilter)
{
    MStatus Status = reset();
    if (ReturnStatus)
        *ReturnStatus = Status;
}

// Does the whole walk at once and stores the matching paths; next() then just steps through them.
// Nodes added later don't appear until reset() is called again.
MStatus MItDag::reset()
{
    Paths.clear();
    Position = 0;
    // Every path below the world, parents before children.
    std::vector<MDagPath> Pending;
    // Pushed in reverse because the depth-first walk pops from the back. For world children A and
    // B, the list is B, A and A comes out first.
    for (auto Child = Scene().World->Children.rbegin(); Child != Scene().World->Children.rend(); ++Child)
        Pending.push_back(MDagPath(std::vector<MObject>{MObject(*Child)}));
    // The breadth-first walk reads from the front, so it needs the natural order back.
    if (Traversal == kBreadthFirst)
        std::reverse(Pending.begin(), Pending.end());
    // Front is the read position of the breadth-first queue. Entries stay in Pending after they
    // are read.
    size_t Front = 0, Visited = 0, TotalLength = 0;
    bool Truncated = false;
    while (Traversal == kBreadthFirst ? Front < Pending.size() : !Pending.empty())
    {
        // A copy, not a reference: the inserts at the end of the loop can reallocate Pending while
        // Path is still in use.
        MDagPath Path;
        if (Traversal == kBreadthFirst)
            Path = Pending[Front++];
        else
        {
            Path = Pending.back();
            Pending.pop_back();
        }
        // Limits the total size as well as the number of paths, since each path stores its full
        // chain. A single chain 1000 nodes deep has just 1000 paths but 1000 * 1001 / 2 = 500500
        // stored nodes.
        TotalLength += Path.nodes().size();
        if (++Visited > MaximumDagPaths || TotalLength > MaximumDagPaths * 64)
        {
            Truncated = true;
            break;
        }
        MayaNode *Node = NodeOf(Path.nodes().back());
        // The filter decides what is recorded, not where the walk goes. Children of a rejected
        // node are still visited, so a filter for meshes finds those below transforms.
        if (KindIsA(Node->Kind, Filter))
            Paths.push_back(Path);
        std::vector<MDagPath> Children;
        // An instanced node is reached once through each of its parents, so it appears once per
        // path and not once per node.
        for (MayaNode *Child : Node->Children)
        {
            std::vector<MObject> Nodes(Path.nodes());
            Nodes.push_back(MObject(Child));
            Children.push_back(MDagPath(Nodes));
        }
        if (Traversal == kBreadthFirst)
            Pending.insert(Pending.end(), Children.begin(), Children.end());
        else
            Pending.insert(Pending.end(), Children.rbegin(), Children.rend());
    }
    // Truncation gives a warning while reset() still returns kSuccess, and the paths found so far
    // remain usable. The limit counts visited paths, including those the filter rejected.
    if (Truncated)
        EmitMayaMessage(MayaMessageWarning, "the DAG has too many paths; the walk stops after " +
                                                std::to_string(MaximumDagPaths));
    return MS::kSuccess;
}

bool MItDag::isDone(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, true);
    return Position >= Paths.size();
}

// Stepping past the end fails and leaves Position at the end, so the walk stays done.
MStatus MItDag::next()
{
    if (Position >= Paths.size())
        return MS::kFailure;
    ++Position;
    return MS::kSuccess;
}

MObject MItDag::currentItem(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Position < Paths.size());
    return Position < Paths.size() ? Paths[Position].node() : MObject();
}

MStatus MItDag::getPath(MDagPath &Path) const
{
    // At the end of the walk the caller's Path is left unchanged.
    if (Position >= Paths.size())
        return MS::kFailure;
    Path = Paths[Position];
    return MS::kSuccess;
}

MString MItDag::fullPathName(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Position < Paths.size());
    return Position < Paths.size() ? Paths[Position].fullPathName() : MString();
}

MString MItDag::partialPathName(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Position < Paths.size());
    return Position < Paths.size() ? Paths[Position].partialPathName() : MString();
}

// The depth is the number of nodes in the path, so direct children of the world have depth 1. A 0
// means the walk is done.
unsigned MItDag::depth(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, Position < Paths.size());
    return Position < Paths.size() ? Paths[Position].length() : 0;
}
