#ifndef MAYA_MSELECTIONLIST_H
#define MAYA_MSELECTIONLIST_H

// A list of objects: DAG paths (with an optional component) and dependency
// nodes. Names are node names, full paths ("|a|b") or path tails ("a|b"); a
// leading ":" (the root namespace) is ignored. A name that matches several
// objects or none fails.

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <vector>

class MStringArray;

class MSelectionList
{
public:
    enum MergeStrategy
    {
        kMergeNormal = 0,
        kXORWithList,
        kRemoveFromList
    };

    MStatus add(const MString &Name, bool SearchChildNamespaces = false);
    MStatus add(const MObject &Node, bool MergeWithExisting = false);
    MStatus add(const MDagPath &Path, const MObject &Component = MObject::kNullObj, bool MergeWithExisting = false);
    MStatus remove(unsigned Index);
    MStatus clear();
    unsigned length(MStatus *ReturnStatus = nullptr) const;
    bool isEmpty(MStatus *ReturnStatus = nullptr) const;
    // Fails for an item that is not a DAG path.
    MStatus getDagPath(unsigned Index, MDagPath &Path, MObject &Component) const;
    MStatus getDagPath(unsigned Index, MDagPath &Path) const;
    // The item's node (for a DAG item, the path's last node).
    MStatus getDependNode(unsigned Index, MObject &Node) const;
    bool hasItem(const MObject &Node) const;
    bool hasItem(const MDagPath &Path) const;
    MStatus getSelectionStrings(MStringArray &Strings) const;
    MStatus merge(const MSelectionList &Other, MergeStrategy Strategy = kMergeNormal);

private:
    struct Item
    {
        MObject Node;
        MDagPath Path;
        MObject Component;
        bool IsDag;
    };
    bool Contains(const Item &Candidate) const;
    std::vector<Item> Items;
};

#endif
