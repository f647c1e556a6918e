#ifndef TESSOM_TEXTURE_CONVERSION_H
#define TESSOM_TEXTURE_CONVERSION_H

// The "Textures" and "Materials" stages' conversions: every texture entry
// becomes one texture of the file, encoded from the tool's image in the
// format its settings choose for its kind of image, scaled to the settings'
// limits and optionally MIP-mapped; every material entry becomes one
// material whose maps refer to other materials and whose texture is the one
// made for its own node. Each entry keeps its record (ToolTextureEntry::
// Texture, ToolMaterialEntry::Material) for later stages: the mesh
// conversion binds the materials.

struct MayaExportContext;
struct SceneFileData;
struct ToolMaterialEntry;
struct ToolTextureEntry;

// Makes the entry's texture and appends it to FileInfo.Textures, named by
// the tool's file name. With the entry's data included, the tool's image is
// encoded by the format combo of its kind: "No alpha" (19), "Alpha" (36),
// "Normal/bump without alpha" (103) or "Normal/bump with alpha" (105) for a
// bump texture. Without an image ("Texture <name> stored by reference
// only"), with a format that cannot be made ("Unrecognized image format
// identifier for texture <name>") or with the data excluded, the texture is
// written empty: 0 x 0, raw ABGR8888, no images, still naming its file.
// The pixels of its levels go to the section of "Pixel data" (132). When
// the texture cannot be written, the entry keeps none.
void ConvertTexture(MayaExportContext *ToolContext, ToolTextureEntry *Texture, SceneFileData *Data);

// Makes the entry's material (empty, named by the tool) and appends it to
// FileInfo.Materials; the entry keeps it. The stage makes every included
// material before it converts any maps, so that maps can name any of them.
void CreateMaterial(ToolMaterialEntry *Material, SceneFileData *Data);

// Fills the maps, texture and extended data of the material the entry made
// (nothing when it made none): with its data included, one map per map of
// the tool's list whose source material exists and whose name is not empty,
// in the list's order; the texture of the entry's own node; with "Include
// art tool specific data" (66), the tool's extended data.
void ConvertMaterialMaps(SceneFileData *Data, ToolMaterialEntry *Material);

#endif
