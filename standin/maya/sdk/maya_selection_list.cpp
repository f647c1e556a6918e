// MSelectionList: selected nodes, DAG paths and their names.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MDagPath.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <algorithm>

// ---- MSelectionList ----------------------------------------------------

bool MSelectionList::Contains(const Item &Candidate) const
{
    // Two items are equal only when kind, node, path and component all match, so one node can be
    // listed once per path and once per component. The add overloads ask here first and drop a
    // repeat without reporting an error.
    for (const Item &Existing : Items)
        if (Existing.IsDag == Candidate.IsDag && Existing.Node == Candidate.Node && Existing.Path == Candidate.Path &&
            Existing.Component == Candidate.Component)
            return true;
    return false;
}

// Stores the object found by name with no component. When the name doesn't resolve, the list stays
// as it was and the resolver's status is returned; a name that is already listed still gives
// kSuccess.
MStatus MSelectionList::add(const MString &Name, bool)
{
    MayaNamedObject Object;
    MStatus Status = ResolveObjectName(Name.text(), Object, nullptr);
    if (!Status)
        return Status;
    Item Candidate{Object.Node, Object.Path, MObject(), Object.IsDag};
    if (!Contains(Candidate))
        Items.push_back(Candidate);
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MObject &Node, bool)
{
    MayaNode *Found = LiveNodeOf(Node);
    if (!Found || Found == Scene().World)
        return MS::kInvalidParameter;
    // A DAG node given without a path is stored under the one path FirstPathTo yields, not once
    // per instance. Other nodes keep an empty path, and IsDag tells the two kinds apart later.
    Item Candidate{Node, Found->Type->Dag ? FirstPathTo(Found) : MDagPath(), MObject(), Found->Type->Dag};
    if (!Contains(Candidate))
        Items.push_back(Candidate);
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MDagPath &Path, const MObject &Component, bool)
{
    // A zero-length path is refused even when it is valid, just as the MObject overload refuses
    // World.
    if (!Path.isValid() || Path.length() == 0)
        return MS::kInvalidParameter;
    Item Candidate{Path.node(), Path, Component, true};
    if (!Contains(Candidate))
        Items.push_back(Candidate);
    return MS::kSuccess;
}

// Later items move down by one: after remove(0), the item that was at index 1 is at index 0. A
// loop that removes as it goes should therefore run from the end.
MStatus MSelectionList::remove(unsigned Index)
{
    if (Index >= Items.size())
        return MS::kInvalidParameter;
    Items.erase(Items.begin() + Index);
    return MS::kSuccess;
}

MStatus MSelectionList::clear()
{
    Items.clear();
    return MS::kSuccess;
}

unsigned MSelectionList::length(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, true);
    return (unsigned)Items.size();
}

bool MSelectionList::isEmpty(MStatus *ReturnStatus) const
{
    SetStatus(ReturnStatus, true);
    return Items.empty();
}

// Path and Component are written only on success. A bad index gives kInvalidParameter, while a
// good index whose item is not a DAG item gives kFailure.
MStatus MSelectionList::getDagPath(unsigned Index, MDagPath &Path, MObject &Component) const
{
    if (Index >= Items.size())
        return MS::kInvalidParameter;
    if (!Items[Index].IsDag)
        return MS::kFailure;
    Path = Items[Index].Path;
    Component = Items[Index].Component;
    return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned Index, MDagPath &Path) const
{
    MObject Component;
    return getDagPath(Index, Path, Component);
}

MStatus MSelectionList::getDependNode(unsigned Index, MObject &Node) const
{
    if (Index >= Items.size())
        return MS::kInvalidParameter;
    Node = Items[Index].Node;
    return MS::kSuccess;
}

// Compares the node alone, so a node listed under any path or with any component counts as
// present.
bool MSelectionList::hasItem(const MObject &Node) const
{
    for (const Item &Existing : Items)
        if (Existing.Node == Node)
            return true;
    return false;
}

bool MSelectionList::hasItem(const MDagPath &Path) const
{
    for (const Item &Existing : Items)
        if (Existing.IsDag && Existing.Path == Path)
            return true;
    return false;
}

MStatus MSelectionList::getSelectionStrings(MStringArray &Strings) const
{
    Strings.clear();
    // Components are not written out, so two items that differ only in their component give the
    // same string twice.
    for (const Item &Existing : Items)
        Strings.append(Existing.IsDag ? Existing.Path.partialPathName() : MString(NodeOf(Existing.Node)->Name));
    return MS::kSuccess;
}

// Matches items by the same four fields as Contains. kMergeNormal adds what is absent,
// kRemoveFromList takes out what is present, and any other strategy does both. Merging {B, C} into
// {A, B} gives {A, B, C}, {A} and {A, C} in turn.
MStatus MSelectionList::merge(const MSelectionList &Other, MergeStrategy Strategy)
{
    for (const Item &Candidate : Other.Items)
    {
        auto Found = std::find_if(Items.begin(), Items.end(),
                                  [&](const Item &Existing)
                                  {
                                      return Existing.IsDag == Candidate.IsDag && Existing.Node == Candidate.Node &&
                                             Existing.Path == Candidate.Path &&
                                             Existing.Component == Candidate.Component;
                                  });
        if (Found != Items.end() && Strategy != kMergeNormal)
            Items.erase(Found);
        else if (Found == Items.end() && Strategy != kRemoveFromList)
            Items.push_back(Candidate);
    }
    return MS::kSuccess;
}
