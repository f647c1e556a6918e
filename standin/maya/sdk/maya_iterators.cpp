// Walks over the scene's nodes and over the dependency graph.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MItDependencyGraph.h>
#include <maya/MItDependencyNodes.h>

#include <algorithm>

// ---- MItDependencyNodes ------------------------------------------------

MItDependencyNodes::MItDependencyNodes(MFn::Type Filter, MStatus *ReturnStatus)
{
    MStatus Status = reset(Filter);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

// Takes a snapshot: nodes created later are not seen until the next reset(). The handles keep
// their records alive, so a node deleted during the walk stays in the list. A filter of
// MFn::kInvalid lets every live node through, because KindIsA accepts any kind for it.
MStatus MItDependencyNodes::reset(MFn::Type Filter)
{
    Nodes.clear();
    Position = 0;
    for (MayaNode *Node : Scene().Nodes)
        if (Node->Alive && KindIsA(Node->Kind, Filter))
            Nodes.push_back(MObject(Node));
    return MS::kSuccess;
}

bool MItDependencyNodes::isDone(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return Position >= Nodes.size();
}

MStatus MItDependencyNodes::next()
{
    // Position stops at Nodes.size(). With two nodes, the second next() still succeeds and makes
    // isDone() true; a third one fails and moves nothing.
    if (Position >= Nodes.size())
        return MS::kFailure;
    ++Position;
    return MS::kSuccess;
}

MObject MItDependencyNodes::item(MStatus *ReturnStatus) const
{
    bool Valid = Position < Nodes.size();
    if (ReturnStatus)
        *ReturnStatus = Valid ? MS::kSuccess : MS::kFailure;
    return Valid ? Nodes[Position] : MObject();
}

// ---- MItDependencyGraph ------------------------------------------------

namespace
{
// True when Steps is the plug Prefix or lies below it. A negative index in Prefix matches any
// element: weights[-1] covers weights[3], while weights[2] covers just weights[2].
bool Extends(const MayaSteps &Prefix, const MayaSteps &Steps)
{
    if (Prefix.size() > Steps.size())
        return false;
    for (size_t Index = 0; Index < Prefix.size(); ++Index)
        if (Prefix[Index].Attribute != Steps[Index].Attribute ||
            (Prefix[Index].Index >= 0 && Prefix[Index].Index != Steps[Index].Index))
            return false;
    return true;
}

// The nodes at the other end of Node's connections (those through Plug and
// the plugs below it, when given), in connection order.
std::vector<MObject> Neighbours(MayaNode *Node, bool Upstream, const MayaSteps *Plug)
{
    std::vector<MObject> Result;
    for (const MayaConnection *Connection : Node->Connections)
    {
        const MayaPlugRef &Near = Upstream ? Connection->Destination : Connection->Source;
        const MayaPlugRef &Far = Upstream ? Connection->Source : Connection->Destination;
        // A node joined by two connections is listed twice here, and a node connected to itself
        // lists itself; Advance() drops such repeats through Visited.
        if (Near.Node == Node && (!Plug || Extends(*Plug, Near.Steps)))
            Result.push_back(MObject(Far.Node));
    }
    return Result;
}
}  // namespace

MItDependencyGraph::MItDependencyGraph(const MObject &Root, MFn::Type WalkFilter, Direction Walk, Traversal Order,
                                       Level, MStatus *ReturnStatus)
    : Filter(WalkFilter), WalkDirection(Walk), WalkTraversal(Order)
{
    Start(Root, nullptr, ReturnStatus);
}

MItDependencyGraph::MItDependencyGraph(const MPlug &Root, MFn::Type WalkFilter, Direction Walk, Traversal Order,
                                       Level, MStatus *ReturnStatus)
    : Filter(WalkFilter), WalkDirection(Walk), WalkTraversal(Order)
{
    Start(Root.node(), &Root, ReturnStatus);
}

void MItDependencyGraph::Start(const MObject &RootNode, const MPlug *RootPlug, MStatus *ReturnStatus)
{
    MayaNode *Node = LiveNodeOf(RootNode);
    if (ReturnStatus)
        *ReturnStatus = Node ? MS::kSuccess : MS::kInvalidParameter;
    // Current is left unset, so a walk from a dead or null root is done from the start.
    if (!Node)
        return;
    // The root counts as visited before anything is followed, so a cycle leading back to it does
    // not return it again.
    Visited.insert(Node);
    if (RootPlug)
    {
        // The first step goes through the root plug alone.
        Push(Neighbours(Node, WalkDirection == kUpstream, &RootPlug->steps()));
        // Keeps Advance() from expanding the root a second time, which would follow the
        // connections of its other plugs too.
        CurrentExpanded = true;
    }
    Current = RootNode;
    // A root that fails the filter is passed over but still expanded, whatever the pruning
    // setting, since Advance() expands Current without asking Pruning.
    if (!Matches(Current))
        Advance();
}

// Breadth-first reads Pending from the front as a queue, depth-first from the back as a stack. The
// stack gets its nodes reversed so that they come off in connection order: A, B is stored as B, A,
// and A is popped first.
void MItDependencyGraph::Push(const std::vector<MObject> &Found)
{
    if (WalkTraversal == kBreadthFirst)
        Pending.insert(Pending.end(), Found.begin(), Found.end());
    else
        Pending.insert(Pending.end(), Found.rbegin(), Found.rend());
}

void MItDependencyGraph::Expand(const MObject &Node)
{
    if (MayaNode *Found = LiveNodeOf(Node))
        Push(Neighbours(Found, WalkDirection == kUpstream, nullptr));
}

bool MItDependencyGraph::Matches(const MObject &Node) const
{
    return KindIsA(Node.apiType(), Filter);
}

// Moves to the next node that matches the filter, expanding the current
// one first.
void MItDependencyGraph::Advance()
{
    // Expansion waits until the walk leaves the node, so connections changed while the caller held
    // it are the ones followed.
    if (!CurrentExpanded && !Current.isNull())
        Expand(Current);
    // Stays null if Pending runs out below, which is what isDone() tests.
    Current = MObject();
    CurrentExpanded = false;
    for (;;)
    {
        bool Empty = WalkTraversal == kBreadthFirst ? QueueFront >= Pending.size() : Pending.empty();
        if (Empty)
            return;
        MObject Next;
        // The queue is read by moving QueueFront; entries already read stay in Pending.
        if (WalkTraversal == kBreadthFirst)
            Next = Pending[QueueFront++];
        else
        {
            Next = Pending.back();
            Pending.pop_back();
        }
        MayaNode *Node = LiveNodeOf(Next);
        // Nodes are marked when taken out, not when pushed, so a depth-first walk reaches a node
        // by its deepest pending route. Nodes that died while waiting are skipped here as well.
        if (!Node || !Visited.insert(Node).second)
            continue;
        if (Matches(Next))
        {
            Current = Next;
            return;
        }
        // With A to B to C and a filter that B fails, the walk goes through B and returns C; with
        // pruning it stops at B, and C is found only by another route.
        if (!Pruning)
            Expand(Next);
    }
}

bool MItDependencyGraph::isDone(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return Current.isNull();
}

MStatus MItDependencyGraph::next()
{
    if (Current.isNull())
        return MS::kFailure;
    Advance();
    return MS::kSuccess;
}

MObject MItDependencyGraph::currentItem(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = Current.isNull() ? MS::kFailure : MS::kSuccess;
    return Current;
}

MStatus MItDependencyGraph::enablePruningOnFilter()
{
    Pruning = true;
    return MS::kSuccess;
}

MStatus MItDependencyGraph::disablePruningOnFilter()
{
    Pruning = false;
    return MS::kSuccess;
}

bool MItDependencyGraph::isPruningOnFilter(MStatus *ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return Pruning;
}
