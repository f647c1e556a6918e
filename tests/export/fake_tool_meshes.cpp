// The fake tool's mesh queries as the casting operation asks them: the fake
// scene's meshes have no shaders and cannot be opened for reading, so the
// iteration queries are never reached and see no triangles.

#include "export/tessom_tool_interface.h"
#include "tests/export/fake_tool_geometry.h"

MObjectArray *GetMeshShaders(MayaExportContext *, ToolMeshEntry *)
{
    return nullptr;
}

int32 GetShaderCount(const MObjectArray *)
{
    return 0;
}

ToolMaterialEntry *GetShaderMaterial(MayaExportContext *, const MObjectArray *, int32)
{
    return nullptr;
}

void FreeMeshShaders(MObjectArray *)
{
}

MayaMeshReader *OpenMeshReader(MayaExportContext *, ToolMeshEntry *)
{
    return nullptr;
}

void CloseMeshReader(MayaMeshReader *)
{
}

int32 GetMeshTriangleCount(MayaMeshReader *)
{
    return 0;
}

int32 GetMeshVertexCount(MayaMeshReader *Reader)
{
    return (int32)Reader->Positions.size();
}

int32 GetMeshMaterialCount(MayaMeshReader *)
{
    return 1;
}

void GetMeshVertexPosition(MayaMeshReader *Reader, int32 Vertex, real32 *Position)
{
    for (int Axis = 0; Axis < 3; ++Axis)
        Position[Axis] = Reader->Positions[(size_t)Vertex][(size_t)Axis];
}

int32 GetMeshUVSetCount(MayaMeshReader *)
{
    return 0;
}

MayaTriangleIterator *BeginMeshTriangles(MayaMeshReader *)
{
    return nullptr;
}

bool32 TriangleIteratorValid(MayaTriangleIterator *)
{
    return false;
}

void NextTriangle(MayaTriangleIterator *)
{
}

void EndMeshTriangles(MayaTriangleIterator *)
{
}

int32 GetCornerVertexIndex(MayaTriangleIterator *, int32)
{
    return 0;
}

void GetCornerNormal(MayaTriangleIterator *, int32, real32 *Normal)
{
    Normal[0] = Normal[1] = Normal[2] = 0;
}

void GetCornerUV(MayaTriangleIterator *, int32, int32, real32 *UV)
{
    UV[0] = UV[1] = UV[2] = UV[3] = 0;
}

int32 GetTriangleMaterialIndex(MayaTriangleIterator *)
{
    return 0;
}
