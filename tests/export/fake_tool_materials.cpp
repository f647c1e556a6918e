// The fake tool's texture and material queries: images and maps from the
// scene's FakeTexture and FakeMaterial records.

#include "tests/export/fake_tool.h"
#include "tests/export/fake_tool_geometry.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string_table.h"

#include <new>

// Serves texture and material queries by following the scene index in an entry's Value to its
// FakeTexture or FakeMaterial record, with a stand-by record for entries that have none. Images
// and map lists are allocated for the caller, who hands them back through the matching Free
// function; both sides adjust one live-value count, so an unreturned object shows up there. Map
// and texture links are stored as scene indexes and turned into graph entries through the tables
// filled when the node graph is built.
struct MayaMaterialMaps
{
    MayaExportContext *Context;
    // Points at a scene record or at a static empty one, so it is not null and is not owned here.
    // The scene's material list must stay in place while the maps are open.
    const FakeMaterial *Material;
};

namespace
{

// The scene's plain textures have an opaque white pixel.
const FakeTexture PlainTexture = {"texture.tga", 1, 1, false, false, {255, 255, 255, 255}};

const FakeTexture *SceneTextureOf(MayaExportContext *Context, ToolTextureEntry *Texture)
{
    int Index = Texture->Value->SceneTexture;
    // A negative index means the entry has no scene record; it then shares the plain white pixel.
    return Index >= 0 ? &Context->Scene->TextureImages[Index] : &PlainTexture;
}

const FakeMaterial *SceneMaterialOf(MayaExportContext *Context, ToolMaterialEntry *Material)
{
    int Index = Material->Value->SceneMaterial;
    return Index >= 0 ? &Context->Scene->MaterialDetails[Index] : nullptr;
}

} // namespace

const char *CopyTextureFileName(MayaExportContext *Context, ToolTextureEntry *Texture, StringTable *Strings)
{
    return InternString(Strings, SceneTextureOf(Context, Texture)->FileName.c_str());
}

MayaTextureImage *LoadTextureImage(MayaExportContext *Context, ToolTextureEntry *Texture)
{
    const FakeTexture *Scene = SceneTextureOf(Context, Texture);
    // A texture without pixels fails to load. Returning before the allocation leaves the live
    // count unchanged.
    if (Scene->Rgba.empty())
        return nullptr;
    // Handed over as a Maya front end does: rows stored bottom-up.
    MayaTextureImage *Image = new MayaTextureImage();
    Image->Width = (uint32)Scene->Width;
    Image->Height = (uint32)Scene->Height;
    Image->HasAlpha = Scene->Alpha;
    size_t RowBytes = (size_t)Scene->Width * 4;
    // Appends the scene's rows last to first. At 2 x 2 a row is 8 bytes, so bytes 8 to 15 go in
    // first and bytes 0 to 7 after them.
    for (int Row = Scene->Height - 1; Row >= 0; --Row)
        Image->Pixels.insert(Image->Pixels.end(), Scene->Rgba.begin() + Row * RowBytes,
                             Scene->Rgba.begin() + (Row + 1) * RowBytes);
    CountLiveFakeToolValue(1);
    return Image;
}

MayaTextureImage *LoadImageFile(const char *)
{
    return nullptr;
}

void FreeTextureImage(MayaExportContext *, MayaTextureImage *Image)
{
    // Null is accepted but not counted, which keeps the count right after a failed load.
    if (Image)
        CountLiveFakeToolValue(-1);
    delete Image;
}

void BuildTextureExtendedData(MayaExportContext *, ToolTextureEntry *, texture *, MemoryArena *, StringTable *)
{
}

ToolTextureEntry *GetMaterialTexture(MayaExportContext *Context, ToolMaterialEntry *Material)
{
    const FakeMaterial *Scene = SceneMaterialOf(Context, Material);
    // The result is also null when the graph build could not make that texture's entry, since its
    // slot is then left empty.
    return Scene && Scene->Texture >= 0 ? Context->Scene->TextureEntries[Scene->Texture] : nullptr;
}

const char *CopyMaterialStringAttribute(MayaExportContext *, ToolMaterialEntry *, const char *, StringTable *)
{
    return nullptr;
}

MayaMaterialMaps *ParseMaterialMaps(MayaExportContext *Context, ToolMaterialEntry *Material, StringTable *)
{
    // Static because the returned maps keep a pointer to it after this call.
    static const FakeMaterial NoMaps;
    const FakeMaterial *Scene = SceneMaterialOf(Context, Material);
    CountLiveFakeToolValue(1);
    return new MayaMaterialMaps{Context, Scene ? Scene : &NoMaps};
}

uint32 GetMaterialMapCount(const MayaMaterialMaps *Maps)
{
    return (uint32)Maps->Material->Maps.size();
}

ToolMaterialEntry *GetMaterialMapMaterial(MayaExportContext *Context, const MayaMaterialMaps *Maps, uint32 Index)
{
    if (Index >= Maps->Material->Maps.size())
        return nullptr;
    int Source = Maps->Material->Maps[Index].Source;
    const std::vector<ToolMaterialEntry *> &Entries = Context->Scene->MaterialEntries;
    // A map may name a source outside the entry list; it then has a name but no material.
    return Source >= 0 && Source < (int)Entries.size() ? Entries[Source] : nullptr;
}

const char *CopyMaterialMapName(const MayaMaterialMaps *Maps, StringTable *Strings, uint32 Index)
{
    return Index < Maps->Material->Maps.size() ? InternString(Strings, Maps->Material->Maps[Index].Name.c_str())
                                               : nullptr;
}

void FreeMaterialMaps(MayaMaterialMaps *Maps)
{
    if (Maps)
        CountLiveFakeToolValue(-1);
    delete Maps;
}

// The material's variant holds its entry's number as "Material".
bool32 BuildMaterialExtendedData(MayaExportContext *, ToolMaterialEntry *Material, material *Record,
                                 MemoryArena *Arena, StringTable *Strings)
{
    FillMarkerVariant(&Record->ExtendedData, "Material", Material->Value->Id, Arena, Strings);
    // Success is judged by whether the variant was given a type.
    return Record->ExtendedData.Type != nullptr;
}
