#ifndef TESSOM_MAYA_MATERIALS_H
#define TESSOM_MAYA_MATERIALS_H

// The Maya side's records behind the texture and material queries of the
// tool interface: a texture image read through MImage, and the maps of one
// shading node (what feeds its plugs from other material entries).

#include "rt/tessom_types.h"

#include <maya/MString.h>

class MImage;
class MObject;
struct ToolMaterialEntry;

// A block from the allocation hooks; the MImage it owns is made with new.
// Pixels are 4 bytes each (R, G, B, A), rows from the bottom of the picture
// up; the queries hand out the top row and a negative stride. In the Maya
// 4.0 build there is no MImage (Image is null): the pixels follow the
// record in its block, rows from the top of the picture down, and the
// stride is positive.
struct MayaTextureImage
{
    uint8 HasAlpha;
    uint32 Width;
    uint32 Height;
    uint32 ByteSize;
    uint8 *Pixels;
    MImage *Image;
};

// The Maya 4.0 build's image of a file texture node: the file its
// "fileTextureName" names (as it stands, else beside the scene file, else
// in the project's texture folder, each attempt logged) is copied into the
// temporary directory, converted to IFF by Maya's image converter and read
// through Maya's image library. Null, with the error of the step that
// failed logged, when the image cannot be had; no temporary file stays.
MayaTextureImage *ReadTextureNodeImageThroughImageLibrary(const MObject &Node);

// A node's record pointer as the temporary names of its conversion carry it:
// lower-case hexadecimal at the full width of a pointer, leading zeros kept
// (8 digits in a 32-bit build, 16 in a 64-bit one). Text receives
// NodePointerTextSize characters, the terminator included.
enum
{
    NodePointerTextSize = 2 * sizeof(void *) + 1
};
void FormatNodePointer(const void *Pointer, char (&Text)[NodePointerTextSize]);

enum
{
    MaximumMaterialMaps = 256
};

// Made with new by ParseMaterialMaps, deleted by FreeMaterialMaps.
struct MayaMaterialMaps
{
    ToolMaterialEntry *Material;
    uint32 MapCount;
    // The fed plug's name with its node's ("lambert1.color").
    MString MapNames[MaximumMaterialMaps];
    ToolMaterialEntry *MapMaterials[MaximumMaterialMaps];
};

#endif
