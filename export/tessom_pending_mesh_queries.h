#ifndef TESSOM_PENDING_MESH_QUERIES_H
#define TESSOM_PENDING_MESH_QUERIES_H

// Placeholder for the mesh queries of the tool interface until they land.

#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_types.h"

struct MayaExportContext;
struct MayaMeshReader;
struct MayaTriangleIterator;
class MObjectArray;
struct StringTable;

MObjectArray *GetMeshShaders(MayaExportContext *Context, ToolMeshEntry *Mesh);
int32 GetShaderCount(const MObjectArray *Shaders);
ToolMaterialEntry *GetShaderMaterial(MayaExportContext *Context, const MObjectArray *Shaders, int32 Index);
void FreeMeshShaders(MObjectArray *Shaders);

MayaMeshReader *OpenMeshReader(MayaExportContext *Context, ToolMeshEntry *Mesh);
void CloseMeshReader(MayaMeshReader *Reader);
int32 GetMeshTriangleCount(MayaMeshReader *Reader);
int32 GetMeshVertexCount(MayaMeshReader *Reader);
int32 GetMeshMaterialCount(MayaMeshReader *Reader);
void GetMeshVertexPosition(MayaMeshReader *Reader, int32 Vertex, real32 *Position);
int32 GetMeshUVSetCount(MayaMeshReader *Reader);
MayaTriangleIterator *BeginMeshTriangles(MayaMeshReader *Reader);
bool32 TriangleIteratorValid(MayaTriangleIterator *Iterator);
void NextTriangle(MayaTriangleIterator *Iterator);
void EndMeshTriangles(MayaTriangleIterator *Iterator);
int32 GetCornerVertexIndex(MayaTriangleIterator *Iterator, int32 Corner);
void GetCornerNormal(MayaTriangleIterator *Iterator, int32 Corner, real32 *Normal);
void GetCornerUV(MayaTriangleIterator *Iterator, int32 Corner, int32 UVSet, real32 *UV);
int32 GetTriangleMaterialIndex(MayaTriangleIterator *Iterator);

struct MayaMaterialMaps;
struct MayaTextureImage;
const char *CopyTextureFileName(MayaExportContext *Context, ToolTextureEntry *Texture, StringTable *Strings);
MayaTextureImage *LoadTextureImage(MayaExportContext *Context, ToolTextureEntry *Texture);
void FreeTextureImage(MayaExportContext *Context, MayaTextureImage *Image);
uint32 GetImageWidth(const MayaTextureImage *Image);
uint32 GetImageHeight(const MayaTextureImage *Image);
int32 GetImageStride(const MayaTextureImage *Image);
uint8 *GetImagePixels(const MayaTextureImage *Image);
ToolTextureEntry *GetMaterialTexture(MayaExportContext *Context, ToolMaterialEntry *Material);
const char *CopyMaterialStringAttribute(MayaExportContext *Context, ToolMaterialEntry *Material,
                                        const char *AttributeName, StringTable *Strings);
MayaMaterialMaps *ParseMaterialMaps(MayaExportContext *Context, ToolMaterialEntry *Material, StringTable *Strings);
uint32 GetMaterialMapCount(const MayaMaterialMaps *Maps);
ToolMaterialEntry *GetMaterialMapMaterial(MayaExportContext *Context, const MayaMaterialMaps *Maps, uint32 Index);
const char *CopyMaterialMapName(const MayaMaterialMaps *Maps, StringTable *Strings, uint32 Index);
void FreeMaterialMaps(MayaMaterialMaps *Maps);

#endif
