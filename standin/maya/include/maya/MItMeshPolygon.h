#ifndef MAYA_MITMESHPOLYGON_H
#define MAYA_MITMESHPOLYGON_H

// Walks the polygons of a mesh (every polygon, or those of a face
// component) in index order. Per-vertex queries take the vertex's position
// in the polygon (0 to polygonVertexCount - 1; holes follow the outer loop).

#include <maya/MColor.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MSpace.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include <memory>
#include <vector>

struct MayaMeshGeometry;

typedef float float2[2];

class MItMeshPolygon
{
public:
    MItMeshPolygon(const MDagPath &Path, MObject Component = MObject::kNullObj, MStatus *ReturnStatus = nullptr);
    MItMeshPolygon(const MObject &Mesh, MStatus *ReturnStatus = nullptr);
    ~MItMeshPolygon();

    bool isDone(MStatus *ReturnStatus = nullptr) const;
    MStatus next();
    MStatus reset();
    int count(MStatus *ReturnStatus = nullptr) const;
    unsigned index(MStatus *ReturnStatus = nullptr) const;

    unsigned polygonVertexCount(MStatus *ReturnStatus = nullptr) const;
    int vertexIndex(int Position, MStatus *ReturnStatus = nullptr) const;
    MStatus getVertices(MIntArray &Vertices) const;
    MPoint point(int Position, MSpace::Space Space = MSpace::kObject, MStatus *ReturnStatus = nullptr) const;
    // The face-vertex normal (a user normal, or the vertex normal averaged
    // across smooth edges).
    MStatus getNormal(unsigned Position, MVector &Normal, MSpace::Space Space = MSpace::kObject) const;
    // The polygon's own normal.
    MStatus getNormal(MVector &Normal, MSpace::Space Space = MSpace::kObject) const;
    bool hasUVs(MStatus *ReturnStatus = nullptr) const;
    // The UV of the vertex in the named set (the current set when null);
    // fails where the vertex has none.
    MStatus getUV(int Position, float2 &UV, const MString *UVSet = nullptr) const;
    bool hasColor(MStatus *ReturnStatus = nullptr) const;
    // The vertex's colour in the current colour set; fails where it has none.
    MStatus getColor(MColor &Color, int Position);
    bool hasValidTriangulation(MStatus *ReturnStatus = nullptr) const;
    MStatus numTriangles(int &Count) const;
    // Every triangle's three points and mesh vertex indices.
    MStatus getTriangles(MPointArray &Points, MIntArray &Vertices, MSpace::Space Space = MSpace::kObject) const;

private:
    // The polygon the iterator is on; -1 when done.
    int CurrentPolygon() const;
    std::shared_ptr<const MayaMeshGeometry> Geometry;
    MDagPath Path;
    // The path's world matrix and the one normals go through, at the time
    // the iterator was made.
    MMatrix World, NormalWorld;
    bool HasPath = false;
    std::vector<int> Polygons;  // the polygons walked; empty with All
    bool All = true;
    unsigned Position = 0;
};

#endif
