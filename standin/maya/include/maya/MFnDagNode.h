#ifndef MAYA_MFNDAGNODE_H
#define MAYA_MFNDAGNODE_H

// Function set of DAG nodes, attached to a node or to one path of it; the
// path decides which instance the matrix and path names are for (the first
// path when only the node is given).

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>

class MFnDagNode : public MFnDependencyNode
{
public:
    MFnDagNode() {}
    MFnDagNode(const MObject &Node, MStatus *ReturnStatus = nullptr);
    MFnDagNode(const MDagPath &Path, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kDagNode; }
    MStatus setObject(const MObject &Node) override;
    MStatus setObject(const MDagPath &Path);

    // Creates a DAG node of the named type below Parent (the world when null).
    MObject create(const MString &TypeName, const MString &Name = MString(), const MObject &Parent = MObject::kNullObj,
                   MStatus *ReturnStatus = nullptr);
    MObject create(const MString &TypeName, const MObject &Parent, MStatus *ReturnStatus = nullptr);

    unsigned parentCount(MStatus *ReturnStatus = nullptr) const;
    MObject parent(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    unsigned childCount(MStatus *ReturnStatus = nullptr) const;
    MObject child(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    // Makes Child a child of this node: moved from its parents, or added as
    // a further instance when KeepExistingParents.
    MStatus addChild(MObject &Child, unsigned Index = kNextPos, bool KeepExistingParents = false);
    MStatus removeChild(MObject &Child);

    MStatus getPath(MDagPath &Path) const;
    MDagPath dagPath(MStatus *ReturnStatus = nullptr) const;
    MString fullPathName(MStatus *ReturnStatus = nullptr) const;
    MString partialPathName(MStatus *ReturnStatus = nullptr) const;
    bool isIntermediateObject(MStatus *ReturnStatus = nullptr) const;
    MStatus setIntermediateObject(bool Intermediate);
    bool isInstanced(bool IndirectAsWell = true, MStatus *ReturnStatus = nullptr) const;
    unsigned instanceCount(bool Total, MStatus *ReturnStatus = nullptr) const;
    // The node's own local matrix.
    MMatrix transformationMatrix(MStatus *ReturnStatus = nullptr) const;

    static const unsigned kNextPos = 0xFFFFFFFFu;

protected:
    bool accepts(const MObject &Node) const override;
    MDagPath Path;
};

#endif
