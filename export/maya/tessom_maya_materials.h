#ifndef TESSOM_MAYA_MATERIALS_H
#define TESSOM_MAYA_MATERIALS_H

// The Maya side's records behind the texture and material queries of the
// tool interface: a texture image read through MImage, and the maps of one
// shading node (what feeds its plugs from other material entries).

#include "rt/tessom_types.h"

#include <maya/MString.h>

class MImage;
struct ToolMaterialEntry;

// A block from the allocation hooks; the MImage it owns is made with new.
// Pixels are 4 bytes each (R, G, B, A), rows from the bottom of the picture
// up; the queries hand out the top row and a negative stride.
struct MayaTextureImage
{
    uint8 HasAlpha;
    uint32 Width;
    uint32 Height;
    uint32 ByteSize;
    uint8 *Pixels;
    MImage *Image;
};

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
