#ifndef MAYA_MFNSET_H
#define MAYA_MFNSET_H

// Function set of object sets (deformer sets, shading engines): their
// members, read from the connections to dagSetMembers and dnSetMembers.

#include <maya/MFnDependencyNode.h>
#include <maya/MSelectionList.h>

class MFnSet : public MFnDependencyNode
{
public:
    MFnSet() {}
    MFnSet(const MObject &Set, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kSet; }
    // DAG members (a path with the member's components, or none for a whole
    // instance), then dependency node members. Flatten splits members into
    // single items; a component list covering every part ("vtx[*]") is
    // given as the indices of every part then.
    MStatus getMembers(MSelectionList &Members, bool Flatten) const;
    bool isMember(const MDagPath &Path, const MObject &Component = MObject::kNullObj,
                  MStatus *ReturnStatus = nullptr) const;
};

#endif
