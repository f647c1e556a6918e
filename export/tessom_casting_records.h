#ifndef TESSOM_CASTING_RECORDS_H
#define TESSOM_CASTING_RECORDS_H

// The records of one casting run and the operations its three parts share:
// the run itself (tessom_downcast), the scene side that turns the tool's
// meshes and shading networks into casting records (tessom_casting_scene)
// and the per-texel and per-sample work (tessom_casting_samples). Every
// record is taken from the run's arena and lives until the run ends; names
// are interned in the run's string table.

#include "export/tessom_downcast.h"
#include "rt/tessom_hdr_texture.h"
#include "rt/tessom_triangle_rasterizer.h"

struct MayaTextureImage;
struct MemoryArena;
struct StringTable;
struct ToolMaterialEntry;
struct ToolMeshEntry;
struct tri_topology;
struct vertex_data;

// Destinations formed from texture file names use the platform's separator.
const char NativePathSeparator = '/';

// Text, or Otherwise when Text is null (for names that may be missing).
inline const char *TextOr(const char *Text, const char *Otherwise)
{
    return Text ? Text : Otherwise;
}

enum
{
    TextureSlotCapacity = 16,
    CastFileNameCapacity = 512,
    CastVertexRealCount = 14,
    CastVertexStride = CastVertexRealCount * 4,
    TangentFrameReals = 9
};

// A vertex as casting reads it (PositionNormalTangentBinormalUVLayout).
struct CastVertex
{
    real32 Position[3];
    real32 Normal[3];
    real32 Tangent[3];
    real32 Binormal[3];
    real32 UV[2];
};
static_assert(sizeof(CastVertex) == CastVertexStride, "cast vertices are 56 bytes");

// A source texture of a high-resolution material. An empty texture has no
// pixels and casts its constant colour, (1, 1, 1, 1).
struct CastingTexture
{
    const char *Name;
    real32 Color[4];
    int32 Width, Height;
    int32 Stride;          // pixels from one row to the next, negative: top row first
    const uint32 *Pixels;  // the top row's first pixel, red in the lowest byte
    real32 *Gradient;      // bump textures: two reals per texel
    MayaTextureImage *Image;
};

// One map to cast: from which texture (or material), into which file, from
// which texture slot (-1 for the normal or bump map).
struct CastTarget
{
    const char *Name;
    const char *File;
    int32 Slot;
};

struct CastingMaterial
{
    const char *Name;
    int32 Width, Height;
    CastTarget *NormalTarget;
    int32 TextureTargetCount;
    CastTarget *TextureTargets; // room for TextureSlotCapacity
};

struct CastingSourceMaterial
{
    CastingTexture *Bump;
    int32 TextureCount;        // the slots that existed when it was loaded
    CastingTexture *Textures;
};

struct CastingMesh
{
    int32 MaterialCount;
    CastingMaterial *Materials;             // low-resolution meshes
    CastingSourceMaterial *SourceMaterials; // high-resolution meshes
    const char *Name;
    vertex_data *VertexData;
    tri_topology *Topology;
    int32 TriangleCount;
    const int32 *Indices; // three per triangle
    uint8 *Kept;          // on the kept side of the mirror plane
    int32 *MaterialIndices;
    int32 VertexCount;
    CastVertex *Vertices;
};

struct CastingState
{
    CastingParameters Parameters;
    MayaExportContext *Context;
    StringTable *Strings;
    MemoryArena *Arena;
    ProgressWindow *Window;
    int32 SlotCapacity;
    int32 SlotCount;
    const char **SlotNames;
    int32 LowResCount;
    CastingMesh *LowRes;
    int32 HighResCount;
    CastingMesh *HighRes;
    VoxelGrid *Grid;
    bool32 CastFallback; // FallbackRayCanHelp of the parameters
};

// The user data of the rasteriser's callback while one triangle is cast.
struct CastTexelUser
{
    CastingState *State;
    const CastingMaterial *Material;
    HDRTexture *Target;
    const CastingMesh *Mesh;
    int32 Triangle;
};

// The run (tessom_downcast) -------------------------------------------------

// True when the file may be (re)written: always with OverwriteWithoutAsking
// or when no file of that name exists; otherwise the user is asked.
bool32 ConfirmOverwrite(CastingState *State, const char *File);
void CastMaterial(CastingState *State, const CastingMaterial *Material, const CastingMesh *Mesh,
                  int32 MaterialIndex, HDRTexture *Target);

// The scene side (tessom_casting_scene) ------------------------------------

void ExtractCastingMesh(CastingState *State, MayaExportContext *Context, ToolMeshEntry *Entry, CastingMesh *Mesh);
void GatherCastableTextures(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Material,
                            CastingMaterial *Record);
void InitHighResMaterialTextures(CastingState *State, CastingSourceMaterial *Record);
void LoadHighResMaterialTextures(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Material,
                                 CastingSourceMaterial *Record);
void InitCastingTexture(CastingTexture *Texture);
bool32 AllocateTextureSlot(CastingState *State, const char *Channel, int32 *Slot);
bool32 FindTextureSlot(CastingState *State, const char *Channel, int32 *Slot);
bool32 MaterialApproved(CastingState *State, const char *Name);
bool32 ChannelAllowed(CastingState *State, const char *Channel);
bool32 IsBumpChannel(CastingState *State, const char *Channel);
// The target's name, slot and destination file: WriteToFile, else the
// node's FilenameAttribute, else one formed from its texture's file, else
// the user's choice in the save dialog (dismissing it cancels the cast).
void ChooseCastDestination(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Node,
                           const char *Channel, int32 Slot, CastTarget *Target);
// Forms a destination from a texture's file name: & < > ? become _, path
// separators (/ and \) become the platform's, the extension after the last
// '.' of the file part (after the last separator) is cut, then Suffix, '.'
// and Extension follow. Into a CastFileNameCapacity buffer; false when the
// file name is empty.
bool32 FormCastDestination(const char *TextureFile, const char *Suffix, const char *Extension, char *Destination);
// UVs into the unit square: clamped (with a warning for each value moved)
// or wrapped; values that are not finite become 0 with a warning.
void ClampMeshUVs(CastingMesh *Mesh);
void WrapMeshUVs(CastingMesh *Mesh);

// Samples and bump maps (tessom_casting_samples) ---------------------------

// Lays triangle Triangle of the low-resolution mesh over the target by its
// UVs and casts every piece (CastTexel).
void CastLowResTriangle(CastingState *State, const CastingMaterial *Material, const CastingMesh *Mesh,
                        int32 Triangle, HDRTexture *Target);
// Whether the fallback ray can find what the primary did not: it is allowed
// and its rules differ (equal rules would only repeat the primary's walk).
bool32 FallbackRayCanHelp(const CastingParameters *Parameters);
// The rasteriser's piece callback (UserData is a CastTexelUser).
void CastTexel(void *UserData, int32 X, int32 Y, const RasterVertex *TopLeft, const RasterVertex *TopRight,
               const RasterVertex *BottomLeft, const RasterVertex *BottomRight);
void CastSample(CastingState *State, const CastingMaterial *Material, HDRTexture *Target, const real32 *Origin,
                const real32 *Frame, real32 Weight, int32 X, int32 Y, const real32 *Direction);
void BilinearInterpolateQuad(const RasterVertex *TopLeft, const RasterVertex *TopRight, const RasterVertex *BottomLeft,
                             const RasterVertex *BottomRight, real32 U, real32 V, RasterVertex *Result);

// The jitter generator of supersampling: one state word for as long as the
// plug-in is loaded, never reset (initially 2390209).
extern uint32 CastingJitterState;
int32 JitterRandom(uint32 *State);
real32 JitterUniform(uint32 *State);

// Plane null: true. Otherwise the corner farthest from the plane decides
// (the first of equally far ones): kept when it lies on the positive side.
bool32 TriangleOnMirrorSide(const real32 *P0, const real32 *P1, const real32 *P2, const real32 *Plane);
// Marks each triangle kept or not, and widens Minimum and Maximum by the
// corners of the kept ones.
void MeshBoundsOnMirrorSide(CastingMesh *Mesh, const real32 *Plane, real32 *Minimum, real32 *Maximum);

// The position record (position, normal, u, v) and tangent frame (tangent,
// binormal, normal) of a cast vertex.
void SplitCastVertex(const CastVertex *Vertex, real32 *Position, real32 *Frame);
void GetCastVertexFrame(const CastVertex *Vertex, real32 *Frame);

void FetchTexelColor(const CastingTexture *Texture, int32 X, int32 Y, real32 *Color);
void SampleTextureNearest(const CastingTexture *Texture, const real32 *UV, real32 *Color);
void SampleBumpGradient(const CastingTexture *Texture, const real32 *UV, real32 *Gradient);
void BuildBumpGradientMap(CastingState *State, CastingTexture *Texture);
void PerturbNormalByBump(const CastingState *State, const real32 *Frame, const CastingTexture *Bump, const real32 *UV,
                         real32 *Normal);
void NormalToTangentSpace(const CastingState *State, const real32 *Normal, const real32 *Frame, real32 *Result);
void InterpolateTangentFrame(const real32 *Frame0, const real32 *Frame1, const real32 *Frame2, real32 B1, real32 B2,
                             real32 *Result);

#endif
