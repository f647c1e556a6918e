#ifndef TESSOM_DOWNCAST_H
#define TESSOM_DOWNCAST_H

// Normal-map and texture casting (downcasting): surface detail of
// high-resolution meshes is cast onto the texture space of low-resolution
// meshes. For every texel a low-resolution triangle covers in its UV layout,
// rays are shot from the low-resolution surface along its normal into a
// voxel grid of the high-resolution triangles; the surface hit supplies a
// normal (object or tangent space), a displacement (bump map) and the
// colours of its textures. Results are accumulated in floating-point
// targets, optionally spread into uncovered texels, and written as BMP,
// TGA, DDS or TIFF images.

#include "rt/tessom_types.h"
#include "rt/tessom_voxel_grid.h"

struct MayaExportContext;
struct ProgressWindow;
struct ToolNodeGraph;

enum BumpFormat
{
    ObjectSpaceNormalMap = 0,
    TangentSpaceNormalMap = 1,
    BumpMap = 2
};

// The parameters of one cast: 41 words, defaulted by InitCastingParameters.
// Texts are borrowed: they must outlive the cast.
struct CastingParameters
{
    const char *DebugDirectory;    // every high-resolution source texture is also written here
    const char *FilenameAttribute; // string attribute naming a cast texture's destination
    bool32 OverwriteWithoutAsking;
    int32 Supersampling; // samples per piece; 1 or less: one at its centre
    bool32 CastAlpha;    // four channels per texture target, maps written with alpha
    int32 ChannelCount;  // 0: every channel allowed
    const char *const *Channels;
    int32 MaterialCount; // 0: every material approved
    const char *const *Materials;
    bool32 Mirror;
    real32 MirrorPlane[4]; // kept side: A x + B y + C z + D > 0
    int32 DefaultWidth;
    int32 DefaultHeight;
    const char *Suffix;
    const char *Extension;
    bool32 UseRayNormalForMisses;
    bool32 FillUncastPixels;
    int32 BumpFormat;
    real32 BumpHeight;
    bool32 WrapUVs;
    const char *WriteToFile; // all low-resolution meshes into one map
    bool32 AutoClose;
    bool32 ForceChannels;
    const char *BumpMapChannelName; // null: "normalCamera" or "Bump"
    real32 UMultiplier;
    real32 VMultiplier;
    real32 NMultiplier;
    bool32 AllowFallback;
    CastRayRules PrimaryRay;
    CastRayRules FallbackRay;
};
static_assert(sizeof(CastingParameters) == 41 * 4, "the casting parameters are 41 words");

// Every default: no debugging, filename attribute or restrictions, no
// mirror (plane (1, 0, 0, 0)), supersampling 1, 512 x 512 maps, suffix
// "_TessomCast", extension "tga", ray normal for misses, fill, tangent-space
// normal maps, bump height and multipliers 1, fallback allowed, both rays
// {absolute, no floor, no ceiling, closest, back faces only}.
void InitCastingParameters(CastingParameters *Parameters);
// One line per parameter into the window's log pane, from "Parameters:" on.
void LogCastingParameters(const CastingParameters *Parameters, ProgressWindow *Window);

// "Object-space Normal Map", "Tangent-space Normal Map", "Bump map" or
// "(unknown)".
const char *BumpFormatName(int32 Format);
// "objectSpaceNormalMap"/"object", "tangentSpaceNormalMap"/"tangent",
// "bumpMap"/"bump", ignoring ASCII case; anything else gives false and
// leaves Format unchanged.
bool32 ParseBumpFormat(const char *Text, int32 *Format);

// Casts the low-resolution graph's meshes from the high-resolution graph's
// under the parameters (copied), reporting in the progress window; the
// caller asks ProgressContinues afterwards. Failures are logged (origin 10)
// and end that map or the run; the high-resolution images and every record
// of the run are always released.
void Downcast(MayaExportContext *Context, ToolNodeGraph *LowRes, ToolNodeGraph *HighRes,
              const CastingParameters *Parameters, ProgressWindow *Window);

#endif
