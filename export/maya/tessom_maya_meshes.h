#ifndef TESSOM_MAYA_MESHES_H
#define TESSOM_MAYA_MESHES_H

// The Maya side's records behind the mesh queries: the mesh reader, the
// triangle iterator and the vertex annotation handle, and the blind data
// helpers that the mesh queries and the debug dump share.

#include "rt/tessom_data_type.h"

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MObjectArray.h>
#include <maya/MPointArray.h>
#include <maya/MStringArray.h>

struct MemoryArena;

struct MayaMeshReader
{
    uint32 TriangleCount; // over the polygons with a valid triangulation
    uint8 HasColours;
    MDagPath Path;
    MFnMesh Mesh;
    int32 ColourSetCount; // 1 with colours, else 0
    int32 UVSetCount;
    MStringArray UVSetNames;
    MObjectArray Shaders;
    MIntArray ShaderIndices; // per polygon, -1 for none
    MIntArray PolygonBlindDataTypes;
};

struct MayaTriangleIterator
{
    explicit MayaTriangleIterator(MayaMeshReader *Reader) : Reader(Reader), Polygons(Reader->Path) {}
    MayaMeshReader *Reader;
    MItMeshPolygon Polygons;
    uint32 TriangleIndex = 0;
    // Three polygon-relative vertex positions per triangle of the polygon.
    MIntArray Corners;
    // The polygon's triangles as getTriangles gives them (kept between
    // polygons so that their room is reused).
    MPointArray TrianglePoints;
    MIntArray TriangleVertices;
    // The polygon's own vertices, to find each triangle corner among them.
    MIntArray PolygonVertices;
};

struct MayaVertexAnnotationType
{
    int32 TypeId;
    MayaMeshReader *Reader;
};

// The blind data type's name: the bdUserInfo[0].bdUserInfoValue string of
// the first blindDataTemplate node whose typeId is the id (empty when that
// node lacks the plugs); "(unnamed)" without such a node.
MString GetBlindDataTypeName(int32 TypeId);

// A layout of one member per blind data attribute (by its format name) and
// the end member, names copied into the arena; null when the arena fails.
// An unknown format gives an Int32Member with a warning naming it.
MemberDefinition *BuildBlindDataLayout(MemoryArena *Arena, const MStringArray &FormatNames,
                                       const MStringArray &LongNames);
// The layout of a type's attributes on the mesh.
MemberDefinition *BuildBlindDataTypeLayout(MemoryArena *Arena, const MFnMesh &Mesh, int32 TypeId);

// Reads the component's values of the type into Destination (laid out as
// the layout says): ints, floats, strings and binary bytes copied into the
// arena. False, with Destination untouched, when the component has no data
// of the type.
bool32 ReadBlindDataValues(void *Destination, const MemberDefinition *Layout, const MFnMesh &Mesh,
                           MFn::Type ComponentType, int32 Component, int32 TypeId, MemoryArena *Arena);

#endif
