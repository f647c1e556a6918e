// DAG paths and their names, and object names.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MDagPath.h>

#include <algorithm>

namespace
{
// Every path to Node, in instance order, up to MaximumDagPaths of them.
void CollectPaths(MayaNode *Node, std::vector<MObject> &Below, std::vector<MDagPath> &Paths)
{
    // Instancing multiplies paths: three levels with two parents each already give 8, so the walk
    // stops at the limit.
    if (Paths.size() >= MaximumDagPaths)
        return;
    if (Node == Scene().World)
    {
        // Below runs from the node up to the root, so it is reversed here. The world itself is not
        // part of a path.
        Paths.push_back(MDagPath(std::vector<MObject>(Below.rbegin(), Below.rend())));
        return;
    }
    Below.push_back(MObject(Node));
    for (MayaNode *Parent : Node->Parents)
        CollectPaths(Parent, Below, Paths);
    // Below is shared by the whole recursion and must be as it was before the next parent is
    // tried.
    Below.pop_back();
}

std::vector<std::string> SplitPath(const std::string &Name)
{
    std::vector<std::string> Parts;
    size_t Start = 0;
    // Running up to and including the size keeps empty parts: "a|" gives "a" and "", and an empty
    // name gives one empty part. The result therefore has at least one entry, which CollectMatches
    // needs for Parts.back().
    while (Start <= Name.size())
    {
        size_t End = Name.find('|', Start);
        if (End == std::string::npos)
            End = Name.size();
        Parts.push_back(Name.substr(Start, End - Start));
        Start = End + 1;
    }
    return Parts;
}

// How many trailing node names the two paths share.
size_t CommonTail(const std::vector<MObject> &A, const std::vector<MObject> &B)
{
    size_t Count = 0;
    while (Count < A.size() && Count < B.size() &&
           NodeOf(A[A.size() - 1 - Count])->Name == NodeOf(B[B.size() - 1 - Count])->Name)
        ++Count;
    return Count;
}

}  // namespace

MayaNode *LastNode(const std::vector<MObject> &Nodes)
{
    return Nodes.empty() ? Scene().World : NodeOf(Nodes.back());
}

bool IsIntermediate(MayaNode *Node)
{
    MayaAttribute *Attribute = FindNodeAttribute(Node, "intermediateObject");
    return Attribute && ReadPlugNumber(Node, Attribute, Scene().CurrentTime) != 0;
}

// Empty for a null or dead node and for one whose type is not part of the DAG.
std::vector<MDagPath> AllPathsTo(MayaNode *Node)
{
    std::vector<MDagPath> Paths;
    std::vector<MObject> Below;
    if (Node && Node->Alive && Node->Type->Dag)
        CollectPaths(Node, Below, Paths);
    return Paths;
}

MDagPath FirstPathTo(MayaNode *Node)
{
    std::vector<MObject> Nodes;
    // Follows the first parent at each level. The depth limit ends the climb even if the parent
    // links never reach the world.
    while (Node && Node != Scene().World && !Node->Parents.empty() && Nodes.size() <= MaximumDagDepth)
    {
        Nodes.push_back(MObject(Node));
        Node = Node->Parents[0];
    }
    // The climb ended at a null, parentless or too deep node, so there is no complete path to
    // return.
    if (Node != Scene().World)
        return MDagPath();
    std::reverse(Nodes.begin(), Nodes.end());
    return MDagPath(Nodes);
}

std::string FullPathName(const std::vector<MObject> &Nodes)
{
    std::string Name;
    for (const MObject &Node : Nodes)
        Name += "|" + NodeOf(Node)->Name;
    return Name;
}

std::string PartialPathName(const std::vector<MObject> &Nodes)
{
    if (Nodes.empty())
        return std::string();
    // Finds the fewest trailing names that tell this path from each other path ending in the same
    // name, including other instances of the same node. For |a|c and |b|c the shared tail is 1
    // name, so 2 are needed and the result is "a|c".
    size_t Needed = 1;
    auto Same = Scene().NodesByName.find(NodeOf(Nodes.back())->Name);
    if (Same != Scene().NodesByName.end())
        for (MayaNode *Candidate : Same->second)
            for (const MDagPath &Other : AllPathsTo(Candidate))
                if (Other.nodes() != Nodes)
                    Needed = std::max(Needed, CommonTail(Nodes, Other.nodes()) + 1);
    // The whole path is itself the tail of a longer one, as |c is of |x|c; only the leading bar
    // tells them apart.
    if (Needed > Nodes.size())
        return FullPathName(Nodes);
    std::string Name;
    for (size_t Index = Nodes.size() - Needed; Index < Nodes.size(); ++Index)
        Name += (Name.empty() ? "" : "|") + NodeOf(Nodes[Index])->Name;
    return Name;
}

namespace
{
// The objects whose path ends with Parts (the whole path when Absolute).
void CollectMatches(const std::vector<std::string> &Parts, bool Absolute, std::vector<MayaNamedObject> &Matches)
{
    auto Found = Scene().NodesByName.find(Parts.back());
    if (Found == Scene().NodesByName.end())
        return;
    for (MayaNode *Candidate : Found->second)
    {
        // A node outside the DAG has no path, so only a single name without a leading bar can
        // match it.
        if (!Candidate->Type->Dag)
        {
            if (Parts.size() == 1 && !Absolute)
                Matches.push_back({MObject(Candidate), MDagPath(), false});
            continue;
        }
        for (const MDagPath &Path : AllPathsTo(Candidate))
        {
            const std::vector<MObject> &Nodes = Path.nodes();
            if (Nodes.size() < Parts.size() || (Absolute && Nodes.size() != Parts.size()))
                continue;
            bool Match = true;
            // Lines up the ends: for the path a|b|c and the parts b|c, it compares the second and
            // third nodes.
            for (size_t Index = 0; Index < Parts.size() && Match; ++Index)
                Match = NodeOf(Nodes[Nodes.size() - Parts.size() + Index])->Name == Parts[Index];
            if (Match)
            {
                Matches.push_back({MObject(Candidate), Path, true});
                if (Parts.size() == 1)
                    break;  // a plain name picks the node's first instance
            }
        }
    }
}
}  // namespace

// Tries the current namespace, then the name as written, then a default node. A leading colon
// skips the first step. Object is written only on success.
MStatus ResolveObjectName(const std::string &Text, MayaNamedObject &Object, std::string *Error)
{
    std::string Name = Text;
    bool Rooted = !Name.empty() && Name[0] == ':';
    while (!Name.empty() && Name[0] == ':')
        Name.erase(0, 1);
    bool Absolute = !Name.empty() && Name[0] == '|';
    std::vector<std::string> Parts = SplitPath(Absolute ? Name.substr(1) : Name);
    for (const std::string &Part : Parts)
        if (!IsValidNodeName(Part))
            return InvalidParameter(Error, "No object matches name: " + Text);
    std::vector<MayaNamedObject> Matches;
    const std::string &Namespace = Scene().Namespace;
    if (!Rooted && !Namespace.empty())
    {
        std::vector<std::string> Inside(Parts);
        // Each part gets the prefix: in namespace n, "a|b" is looked up as "n:a|n:b".
        for (std::string &Part : Inside)
            Part = Namespace + ":" + Part;
        CollectMatches(Inside, Absolute, Matches);
    }
    // A match inside the namespace hides one of the same name outside it, so the two are not
    // reported as ambiguous.
    if (Matches.empty())
        CollectMatches(Parts, Absolute, Matches);
    // A lookup can reach CreateDefaultNodeNamed here; a null result falls through to the error
    // below.
    if (Matches.empty() && Parts.size() == 1 && !Absolute)
        if (MayaNode *Default = CreateDefaultNodeNamed(Parts[0]))
            Matches.push_back({MObject(Default), MDagPath(), false});
    if (Matches.empty())
        return InvalidParameter(Error, "No object matches name: " + Text);
    if (Matches.size() > 1)
        return InvalidParameter(Error, "More than one object matches name: " + Text);
    Object = Matches[0];
    return MS::kSuccess;
}

// A DAG node is named by the full path of its first instance, since its bare name may be shared
// with other nodes.
std::string NodeReferenceName(MayaNode *Node)
{
    return Node->Type->Dag ? FullPathName(FirstPathTo(Node).nodes()) : Node->Name;
}
