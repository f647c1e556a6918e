/*
 * Declares the calls through which texture and material conversion reach the tool: copying names
 * and string attributes by way of a string table, loading an image and reading its size, stride
 * and pixels, and parsing a material's maps and fetching them by index.
 */
#ifndef TESSOM_PENDING_MESH_QUERIES_H
#define TESSOM_PENDING_MESH_QUERIES_H

// Placeholder for the material and texture queries until they land.

#include "export/tessom_tool_interface.h"
#include "rt/tessom_types.h"

struct MayaExportContext;
struct MayaMeshReader;
struct MayaTriangleIterator;
struct MayaMaterialMaps;
struct MayaTextureImage;
const char *CopyTextureFileName(MayaExportContext *Context, ToolTextureEntry *Texture, StringTable *Strings);
// The image is an opaque handle, read through the getters below and released with
// FreeTextureImage.
MayaTextureImage *LoadTextureImage(MayaExportContext *Context, ToolTextureEntry *Texture);
void FreeTextureImage(MayaExportContext *Context, MayaTextureImage *Image);
uint32 GetImageWidth(const MayaTextureImage *Image);
uint32 GetImageHeight(const MayaTextureImage *Image);
int32 GetImageStride(const MayaTextureImage *Image);
uint8 *GetImagePixels(const MayaTextureImage *Image);
ToolTextureEntry *GetMaterialTexture(MayaExportContext *Context, ToolMaterialEntry *Material);
const char *CopyMaterialStringAttribute(MayaExportContext *Context, ToolMaterialEntry *Material,
                                        const char *AttributeName, StringTable *Strings);
// The result is released with FreeMaterialMaps; until then the count, material and name queries
// read from it.
MayaMaterialMaps *ParseMaterialMaps(MayaExportContext *Context, ToolMaterialEntry *Material, StringTable *Strings);
uint32 GetMaterialMapCount(const MayaMaterialMaps *Maps);
ToolMaterialEntry *GetMaterialMapMaterial(MayaExportContext *Context, const MayaMaterialMaps *Maps, uint32 Index);
const char *CopyMaterialMapName(const MayaMaterialMaps *Maps, StringTable *Strings, uint32 Index);
void FreeMaterialMaps(MayaMaterialMaps *Maps);

#endif
