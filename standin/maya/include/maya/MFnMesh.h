#ifndef MAYA_MFNMESH_H
#define MAYA_MFNMESH_H

// Function set of polygon mesh shapes: the evaluated geometry at the
// current time (the shape's history applied), on a DAG path for world-space
// reads or on a node (object space only). Blind data is read per component
// and type id; a type's attributes come from its blindDataTemplate node.

#include <maya/MColor.h>
#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MIntArray.h>
#include <maya/MObjectArray.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSpace.h>
#include <maya/MStringArray.h>
#include <maya/MVector.h>

#include <memory>

class MFnMesh : public MFnDagNode
{
public:
    MFnMesh() {}
    MFnMesh(const MObject &Node, MStatus *ReturnStatus = nullptr);
    MFnMesh(const MDagPath &Path, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kMesh; }

    int numVertices(MStatus *ReturnStatus = nullptr) const;
    int numPolygons(MStatus *ReturnStatus = nullptr) const;
    int numEdges(MStatus *ReturnStatus = nullptr) const;
    int numFaceVertices(MStatus *ReturnStatus = nullptr) const;
    MStatus getPoint(int Vertex, MPoint &Point, MSpace::Space Space = MSpace::kObject) const;
    MStatus getPoints(MPointArray &Points, MSpace::Space Space = MSpace::kObject) const;
    MStatus getPolygonVertices(int Polygon, MIntArray &Vertices) const;
    MStatus getPolygonNormal(int Polygon, MVector &Normal, MSpace::Space Space = MSpace::kObject) const;

    int numUVSets(MStatus *ReturnStatus = nullptr) const;
    MStatus getUVSetNames(MStringArray &Names) const;
    MStatus getCurrentUVSetName(MString &Name) const;
    int numUVs(const MString *UVSet = nullptr, MStatus *ReturnStatus = nullptr) const;
    int numColorSets(MStatus *ReturnStatus = nullptr) const;
    MStatus getColorSetNames(MStringArray &Names) const;

    // The shading engines of an instance, and per polygon the index of its
    // engine in Shaders (-1 for none).
    MStatus getConnectedShaders(unsigned Instance, MObjectArray &Shaders, MIntArray &Indices) const;

    MStatus getBlindDataTypes(MFn::Type ComponentType, MIntArray &TypeIds) const;
    MStatus getBlindDataAttrNames(int TypeId, MStringArray &LongNames, MStringArray &ShortNames,
                                  MStringArray &FormatNames) const;
    bool hasBlindData(int Component, MFn::Type ComponentType, int TypeId, MStatus *ReturnStatus = nullptr) const;
    MStatus getIntBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                            int &Value) const;
    MStatus getBoolBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                             bool &Value) const;
    MStatus getFloatBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                              float &Value) const;
    MStatus getDoubleBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                               double &Value) const;
    MStatus getStringBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                               MString &Value) const;
    // The bytes, in an MString whose length is their number.
    MStatus getBinaryBlindData(int Component, MFn::Type ComponentType, int TypeId, const MString &Attribute,
                               MString &Value) const;

private:
    // The geometry and world matrix last read, kept for one scene
    // generation and time.
    struct Evaluated;
    const Evaluated &Current() const;
    mutable std::shared_ptr<Evaluated> Cache;
};

#endif
