#ifndef MAYA_MDAGPATH_H
#define MAYA_MDAGPATH_H

// A path from the world down to one DAG node through one chain of parents:
// an instanced node (one with several parents) has one path per instance.
// A path of length 0 is the world itself.

#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <vector>

class MDagPathArray;

class MDagPath
{
public:
    MDagPath() : Valid(false) {}

    bool isValid(MStatus *ReturnStatus = nullptr) const;
    // "|a|b|c"; the world's path gives an empty name.
    MString fullPathName(MStatus *ReturnStatus = nullptr) const;
    // The shortest tail of the full path that names this path alone.
    MString partialPathName(MStatus *ReturnStatus = nullptr) const;
    MObject node(MStatus *ReturnStatus = nullptr) const;
    // The path's last transform: the node, or for a shape its parent.
    MObject transform(MStatus *ReturnStatus = nullptr) const;
    MFn::Type apiType(MStatus *ReturnStatus = nullptr) const;
    bool hasFn(MFn::Type Type, MStatus *ReturnStatus = nullptr) const;
    unsigned length(MStatus *ReturnStatus = nullptr) const;
    unsigned childCount(MStatus *ReturnStatus = nullptr) const;
    MObject child(unsigned Index, MStatus *ReturnStatus = nullptr) const;

    // Drops the last Count nodes; fails (path unchanged) past the world.
    MStatus pop(unsigned Count = 1);
    // Appends a child of the last node.
    MStatus push(const MObject &Child);
    // Extends a transform's path to its one shape that is no intermediate
    // object; fails, path unchanged, when it has none or several.
    MStatus extendToShape();
    unsigned numberOfShapesDirectlyBelow(unsigned &Count) const;

    // Local matrices of the path's nodes multiplied from the node up to the
    // world (inclusive) or from its parent up (exclusive).
    MMatrix inclusiveMatrix(MStatus *ReturnStatus = nullptr) const;
    MMatrix exclusiveMatrix(MStatus *ReturnStatus = nullptr) const;
    MMatrix inclusiveMatrixInverse(MStatus *ReturnStatus = nullptr) const;
    MMatrix exclusiveMatrixInverse(MStatus *ReturnStatus = nullptr) const;
    // This path's position among all paths to its node (parent order).
    unsigned instanceNumber(MStatus *ReturnStatus = nullptr) const;
    bool isInstanced(MStatus *ReturnStatus = nullptr) const;

    bool operator==(const MDagPath &Other) const;
    bool operator!=(const MDagPath &Other) const { return !(*this == Other); }

    static MStatus getAPathTo(const MObject &Node, MDagPath &Path);
    static MStatus getAllPathsTo(const MObject &Node, MDagPathArray &Paths);

    // Host side: the nodes below the world, top first.
    explicit MDagPath(const std::vector<MObject> &Nodes);
    const std::vector<MObject> &nodes() const { return Nodes; }

private:
    bool Valid;
    std::vector<MObject> Nodes;
};

#endif
