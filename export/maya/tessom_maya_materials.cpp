// Materials and textures of the Maya scene: names, the pixels of file
// textures through MImage, and the maps of shading nodes.

#include "export/maya/tessom_maya_materials.h"

#include "export/maya/tessom_maya_export_context.h"
#include "export/maya/tessom_maya_extended_data.h"
#include "export/maya/tessom_maya_version.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string_table.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MImage.h>
#include <maya/MPlugArray.h>

#include <new>

namespace
{

// Turns the scene's material and texture entries into the names, pixels and maps that the tool
// interface asks for. Names go through the caller's string table, so the returned text does not
// depend on a local MString. An image is loaded into a MayaTextureImage, queried for size, first
// row and stride, then released with FreeTextureImage. Maps work the same way: ParseMaterialMaps
// collects them once, the index queries read that record, and FreeMaterialMaps ends it. The Maya
// 4.0 build takes another path for images, and the stride and pixel queries follow the row order
// of that path.
const char *CopyNodeName(const MObject &Node, StringTable *Strings)
{
    MString Name;
    // A null node has no function set to ask, so it yields an empty name instead of a null
    // pointer.
    if (!Node.isNull())
    {
        Name = MFnDependencyNode(Node).name();
    }
    return InternString(Strings, Name.asChar());
}

// Reads an image by Read (a texture node or a path) into a new record; null
// with the error naming What when the record or the image cannot be had.
template <typename ReadImage>
MayaTextureImage *ReadTextureImage(const char *What, ReadImage Read)
{
    MayaTextureImage *Record = (MayaTextureImage *)TessomAllocate(sizeof(MayaTextureImage));
    if (!Record)
    {
        return nullptr;
    }
    MImage *Image = new (std::nothrow) MImage();
    // The test for a null MImage must come first, because Read is given the object itself. Both
    // failures share one exit, where deleting a null pointer does nothing.
    if (!Image || !Read(*Image))
    {
        delete Image;
        TessomDeallocate(Record);
        Log(LogError, LogOriginMaya, "%s(%d): Unable to read Maya texture image \"%s\"", __FILE__, __LINE__, What);
        return nullptr;
    }
    unsigned Width = 0, Height = 0;
    Image->getSize(Width, Height);
    // A depth of 4 bytes per pixel is taken as having alpha; the alpha values themselves are not
    // looked at.
    Record->HasAlpha = Image->depth() == 4;
    Record->Width = Width;
    Record->Height = Height;
    Record->ByteSize = Width * Height * 4;
    // These pixels belong to the MImage, so the record keeps it alive in Image until
    // FreeTextureImage deletes both.
    Record->Pixels = Image->pixels();
    Record->Image = Image;
    return Record;
}

// Appends a map for every source plug that feeds Fed from a material entry
// (further ones once the record is full are ignored).
void AddMapsOfPlug(MayaExportContext *Context, MayaMaterialMaps *Maps, const MPlug &Fed)
{
    MPlugArray Sources;
    // True, false asks for the plugs that feed Fed and leaves out those it feeds, so an outgoing
    // connection adds no map.
    Fed.connectedTo(Sources, true, false);
    for (unsigned Source = 0; Source < Sources.length() && Maps->MapCount < MaximumMaterialMaps; ++Source)
    {
        // A source node without a material entry is skipped and uses up no slot, which keeps the
        // two arrays filled without gaps up to MapCount.
        ToolMaterialEntry *Feeding = FindMaterialEntry(Context, Sources[Source].node());
        if (Feeding)
        {
            Maps->MapNames[Maps->MapCount] = Fed.name();
            Maps->MapMaterials[Maps->MapCount] = Feeding;
            ++Maps->MapCount;
        }
    }
}

} // namespace

// Textures ---------------------------------------------------------------------

const char *CopyTextureName(MayaExportContext *, ToolTextureEntry *Texture, StringTable *Strings)
{
    return CopyNodeName(Texture->Value->Node, Strings);
}

const char *CopyTextureFileName(MayaExportContext *, ToolTextureEntry *Texture, StringTable *Strings)
{
    return InternString(Strings, GetStringAttribute(Texture->Value->Node, "fileTextureName").asChar());
}

// Returns a record the caller must release with FreeTextureImage, or null. In the MImage path the
// file name serves only the error message; Maya reads the pixels from the node itself.
MayaTextureImage *LoadTextureImage(MayaExportContext *, ToolTextureEntry *Texture)
{
    const MObject &Node = Texture->Value->Node;
    if (IsMaya4_0Build())
    {
        return ReadTextureNodeImageThroughImageLibrary(Node);
    }
    MString FileName = GetStringAttribute(Node, "fileTextureName");
    return ReadTextureImage(FileName.asChar(), [&](MImage &Image) { return (bool)Image.readFromTextureNode(Node); });
}

MayaTextureImage *LoadImageFile(const char *Path)
{
    // The Maya 4.0 SDK reads no image file by its name.
    if (IsMaya4_0Build())
    {
        return nullptr;
    }
    return ReadTextureImage(Path, [&](MImage &Image) { return (bool)Image.readFromFile(Path); });
}

void FreeTextureImage(MayaExportContext *, MayaTextureImage *Image)
{
    // Null is accepted, so the result of a failed load can be passed on. The MImage goes first,
    // since its pointer is stored in the record.
    if (Image)
    {
        // The Maya 4.0 build's records own no MImage: record and pixels are
        // one block.
        delete Image->Image;
        TessomDeallocate(Image);
    }
}

bool32 ImageHasAlpha(const MayaTextureImage *Image)
{
    return Image->HasAlpha;
}

uint32 GetImageWidth(const MayaTextureImage *Image)
{
    return Image->Width;
}

uint32 GetImageHeight(const MayaTextureImage *Image)
{
    return Image->Height;
}

// The signed distance in bytes from one picture row to the row below it. It must be used with
// GetImagePixels, which picks the matching start: an image 4 pixels wide gives -16 for MImage rows
// and 16 in the Maya 4.0 build.
int32 GetImageStride(const MayaTextureImage *Image)
{
    int32 RowBytes = (int32)(Image->Width * 4);
    return IsMaya4_0Build() ? RowBytes : -RowBytes;
}

uint8 *GetImagePixels(const MayaTextureImage *Image)
{
    if (IsMaya4_0Build())
    {
        return Image->Pixels;
    }
    // The top row is the last one in memory. For 4 by 3 pixels it starts at (3 - 1) * 4 * 4 = 32
    // bytes, and two steps of -16 lead to the bottom row at 0.
    return Image->Pixels + (Image->Height - 1) * Image->Width * 4;
}

void BuildTextureExtendedData(MayaExportContext *, ToolTextureEntry *, texture *, MemoryArena *, StringTable *)
{
}

// Materials ----------------------------------------------------------------------

const char *CopyMaterialName(MayaExportContext *, ToolMaterialEntry *Material, StringTable *Strings)
{
    return CopyNodeName(Material->Value->Node, Strings);
}

// The lookup uses the material's own node, so a texture is found only when that same node also has
// a texture entry.
ToolTextureEntry *GetMaterialTexture(MayaExportContext *Context, ToolMaterialEntry *Material)
{
    return FindTextureEntry(Context, Material->Value->Node);
}

const char *CopyMaterialStringAttribute(MayaExportContext *, ToolMaterialEntry *Material, const char *AttributeName,
                                        StringTable *Strings)
{
    MString Value;
    // Null tells the caller that the attribute could not be read, as distinct from an attribute
    // whose text is empty.
    if (!GetStringAttribute(Material->Value->Node, AttributeName, Value))
    {
        return nullptr;
    }
    return InternString(Strings, Value.asChar());
}

MayaMaterialMaps *ParseMaterialMaps(MayaExportContext *Context, ToolMaterialEntry *Material, StringTable *)
{
    MayaMaterialMaps *Maps = new (std::nothrow) MayaMaterialMaps();
    if (!Maps)
    {
        Log(LogError, LogOriginMaya, "%s(%d): Unable to allocate memory for material map parsing", __FILE__,
            __LINE__);
        return nullptr;
    }
    Maps->Material = Material;
    Maps->MapCount = 0;
    const MObject &Node = Material->Value->Node;
    MPlugArray Connected;
    // With a null node the list of plugs stays empty, and the caller gets a valid record with no
    // maps.
    if (!Node.isNull())
    {
        // This lists the connected plugs in either direction; AddMapsOfPlug sorts out the incoming
        // ones.
        MFnDependencyNode(Node).getConnections(Connected);
    }
    for (unsigned Index = 0; Index < Connected.length(); ++Index)
    {
        AddMapsOfPlug(Context, Maps, Connected[Index]);
    }
    return Maps;
}

uint32 GetMaterialMapCount(const MayaMaterialMaps *Maps)
{
    return Maps->MapCount;
}

ToolMaterialEntry *GetMaterialMapMaterial(MayaExportContext *, const MayaMaterialMaps *Maps, uint32 Index)
{
    return Index < Maps->MapCount ? Maps->MapMaterials[Index] : nullptr;
}

const char *CopyMaterialMapName(const MayaMaterialMaps *Maps, StringTable *Strings, uint32 Index)
{
    if (Index >= Maps->MapCount)
    {
        return nullptr;
    }
    // An index below MapCount implies a node that is not null, since maps are only gathered from
    // one. Its name is passed along so that the node's part can be skipped in a plug name such as
    // "lambert1.color".
    MString NodeName = MFnDependencyNode(Maps->Material->Value->Node).name();
    return InternString(Strings, SkipNodeNamePrefix(Maps->MapNames[Index].asChar(), NodeName.asChar()));
}

void FreeMaterialMaps(MayaMaterialMaps *Maps)
{
    delete Maps;
}

bool32 BuildMaterialExtendedData(MayaExportContext *Context, ToolMaterialEntry *Material, material *Record,
                                 MemoryArena *Arena, StringTable *Strings)
{
    BuildNodeExtendedData(Context, Material->Value->Node, &Record->ExtendedData, Arena, Strings);
    // The caller learns from the type whether the node produced any extended data.
    return Record->ExtendedData.Type != nullptr;
}
