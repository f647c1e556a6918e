#ifndef TESSOM_TOOL_INTERFACE_H
#define TESSOM_TOOL_INTERFACE_H

// The queries through which the exporter core reads the tool's scene. The
// tool's front end implements them as plain functions; most take the
// front end's export context and a node-graph entry. Names come back
// interned in the caller's string table (the art tool's name excepted: a
// constant text). Every read is made at the tool's current time; the
// sampling queries move that time and leave it moved (freeing the export
// context puts back the time it was made at).

#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_types.h"

class MObjectArray;
struct MayaExportContext;
struct MayaMaterialMaps;
struct MayaMeshReader;
struct MayaSkinInfo;
struct MayaTextureImage;
struct MayaTriangleIterator;
struct MayaVertexAnnotationType;
struct MemberDefinition;
struct MemoryArena;
struct StringTable;
struct bone;
struct material;
struct mesh;
struct texture;

// The scene ----------------------------------------------------------------

// The node graph of the export (the whole scene or the selection, with the
// entries gathered into one ToolNode per model and the animation entry);
// null when the graph cannot be made. FreeNodeGraph frees it (null allowed).
ToolNodeGraph *BuildNodeGraph(MayaExportContext *Context);
void FreeNodeGraph(MayaExportContext *Context, ToolNodeGraph *Graph);

// The model's name: its shallowest bone's name; null without bone entries.
const char *CopyModelName(MayaExportContext *Context, ToolNode *Node, StringTable *Strings);
// The node's bone entry with the fewest parent steps (ties go to the later
// entry); null when it has none.
ToolBoneEntry *FindShallowestBoneEntry(MayaExportContext *Context, ToolNode *Node);
// Parent steps (GetParentBone) until there is none.
int32 GetBoneDepth(MayaExportContext *Context, ToolBoneEntry *Bone);

// Bones ----------------------------------------------------------------------

// The bone entry of the nearest transform strictly above the bone, else the
// scene's root bone; null for the root bone itself and when there is none.
ToolBoneEntry *GetParentBone(MayaExportContext *Context, ToolBoneEntry *Bone);
// The bone's partial path name, in a static text that the next call
// overwrites.
const char *GetBoneNameText(ToolBoneEntry *Bone);
const char *CopyBoneName(MayaExportContext *Context, ToolBoneEntry *Bone, StringTable *Strings);
// Whether the bone's shape is a light, or a camera.
bool32 IsLightBone(MayaExportContext *Context, ToolBoneEntry *Bone);
bool32 IsCameraBone(MayaExportContext *Context, ToolBoneEntry *Bone);
// The bone's transform relative to its parent bone (GetParentBone) and in
// the world, at the current time: position (3 reals), unit orientation
// quaternion (x, y, z, w) and scale-shear (9 reals, row-major, column-vector
// convention). Each frame's origin is the bone's pivot.
void GetBoneTransforms(MayaExportContext *Context, ToolBoneEntry *Bone, real32 *LocalPosition,
                       real32 *LocalOrientation, real32 *LocalScaleShear, real32 *WorldPosition,
                       real32 *WorldOrientation, real32 *WorldScaleShear);
// Fills Record's extended data from the attributes of the bone's node, and
// that of its LightInfo or CameraInfo record (when the caller linked one in)
// from the attributes of the light or camera shape. Types and objects are
// taken from Arena; a variant whose memory cannot be had stays empty.
void BuildBoneExtendedData(MayaExportContext *Context, ToolBoneEntry *Bone, bone *Record, MemoryArena *Arena,
                           StringTable *Strings);
// Text tracks of the bone (none in a tool without them).
int32 GetBoneTextTrackCount(MayaExportContext *Context, ToolBoneEntry *Bone);
// Entries of the bone's text track Track (0 in a tool without them).
int32 GetTextTrackEntryCount(MayaExportContext *Context, ToolBoneEntry *Bone, int32 Track);
// Entry Index of that track: its text, interned, and its time stamp in
// seconds; null in a tool without text tracks.
const char *GetTextTrackEntry(MayaExportContext *Context, ToolBoneEntry *Bone, int32 Track, int32 Index,
                              real32 *TimeStamp, StringTable *Strings);

// Attribute tracks ----------------------------------------------------------

// The attribute's name without its node's name, interned.
const char *CopyAttributeTrackName(MayaExportContext *Context, ToolAttributeEntry *Attribute,
                                   StringTable *Strings);
// The attribute's value at the current time, as one real.
void GetAttributeTrackValue(real32 *Value, MayaExportContext *Context, ToolAttributeEntry *Attribute);

// Meshes, materials and textures ------------------------------------------

const char *CopyMeshName(MayaExportContext *Context, ToolMeshEntry *Mesh, StringTable *Strings);
// The bone entry of the nearest transform above the mesh shape, or null.
ToolBoneEntry *GetMeshBone(MayaExportContext *Context, ToolMeshEntry *Mesh);
// The mesh kind: 1 for a polygon mesh, 0 for anything else.
int32 IsPolygonMesh(MayaExportContext *Context, ToolMeshEntry *Mesh);
// The shaders of the mesh instance in the order its triangles' material
// indices count them (empty without a mesh; null when out of memory), their
// number, the material entry of shader Index (null outside the shaders or
// for a shader without one), and their release (null allowed).
MObjectArray *GetMeshShaders(MayaExportContext *Context, ToolMeshEntry *Mesh);
int32 GetShaderCount(const MObjectArray *Shaders);
ToolMaterialEntry *GetShaderMaterial(MayaExportContext *Context, const MObjectArray *Shaders, int32 Index);
void FreeMeshShaders(MObjectArray *Shaders);
// The mesh record's extended data from every attribute of the mesh shape;
// false when it could not be made.
bool32 BuildMeshExtendedData(MayaExportContext *Context, ToolMeshEntry *Mesh, mesh *Record, MemoryArena *Arena,
                             StringTable *Strings);

// Mesh readers ----------------------------------------------------------------

// A reader of the mesh at the current time; null when out of memory.
// CloseMeshReader frees it (null allowed); it must outlive its iterators
// and annotation handles.
MayaMeshReader *OpenMeshReader(MayaExportContext *Context, ToolMeshEntry *Mesh);
void CloseMeshReader(MayaMeshReader *Reader);
// Triangles of the polygons that triangulate; vertices; shaders (at least 1).
int32 GetMeshTriangleCount(MayaMeshReader *Reader);
int32 GetMeshVertexCount(MayaMeshReader *Reader);
int32 GetMeshMaterialCount(MayaMeshReader *Reader);
// The vertex's world position; a vertex outside the mesh is logged and gives
// the origin.
void GetMeshVertexPosition(MayaMeshReader *Reader, int32 Vertex, real32 *Position);
int32 GetMeshUVSetCount(MayaMeshReader *Reader);
// The set's name interned; null for a set outside [0, count).
const char *CopyUVSetName(MayaMeshReader *Reader, StringTable *Strings, int32 Set);
// 1 when some polygon has colours, else 0.
int32 GetMeshColorSetCount(MayaMeshReader *Reader);

// A walk over every triangle of every polygon that triangulates, starting on
// the first (null when out of memory). Corners are 0 to 2; their normals,
// UVs and colours are the polygon's face-vertex values.
MayaTriangleIterator *BeginMeshTriangles(MayaMeshReader *Reader);
bool32 TriangleIteratorValid(MayaTriangleIterator *Iterator);
void NextTriangle(MayaTriangleIterator *Iterator);
void EndMeshTriangles(MayaTriangleIterator *Iterator);
int32 GetCornerVertexIndex(MayaTriangleIterator *Iterator, int32 Corner);
// World-space normal (3 reals); UV as (u, 1 - v, 0, 0) and colour as
// (r, g, b, a), all zeros for a set outside the mesh's.
void GetCornerNormal(MayaTriangleIterator *Iterator, int32 Corner, real32 *Normal);
void GetCornerUV(MayaTriangleIterator *Iterator, int32 Corner, int32 Set, real32 *UV);
void GetCornerColor(MayaTriangleIterator *Iterator, int32 Corner, int32 Set, real32 *Color);
// The current polygon's shader index; 0 without shaders or shader.
int32 GetTriangleMaterialIndex(MayaTriangleIterator *Iterator);
// Maya triangles are never two-sided, and every vertex component comes from
// the corner queries (no source).
bool32 IsTriangleTwoSided(MayaExportContext *Context, ToolMeshEntry *Mesh, MayaTriangleIterator *Iterator);
const char *GetVertexComponentSource(MayaMeshReader *Reader, int32 Component);

// Triangle and vertex annotations (blind data) ------------------------------

// Polygon blind data types of the reader; a type's name and member layout
// copied into Arena (null for a type index outside the reader's); the
// current polygon's values written into Destination as the layout lays
// them out (false when the polygon has no data of the type).
int32 GetTriangleAnnotationTypeCount(MayaMeshReader *Reader);
const char *CopyTriangleAnnotationTypeName(MayaMeshReader *Reader, int32 Type, MemoryArena *Arena);
MemberDefinition *GetTriangleAnnotationLayout(MayaMeshReader *Reader, int32 Type, MemoryArena *Arena);
bool32 GetTriangleAnnotationValue(MayaTriangleIterator *Iterator, int32 Type, MemoryArena *Arena,
                                  const MemberDefinition *Layout, void *Destination);
// The same for vertex blind data, through a handle per type (null outside
// the types or when out of memory; CloseVertexAnnotationType takes null).
int32 GetVertexAnnotationTypeCount(MayaMeshReader *Reader);
MayaVertexAnnotationType *OpenVertexAnnotationType(MayaMeshReader *Reader, int32 Type);
const char *CopyVertexAnnotationTypeName(MayaVertexAnnotationType *Handle, MemoryArena *Arena);
MemberDefinition *GetVertexAnnotationLayout(MayaVertexAnnotationType *Handle, MemoryArena *Arena);
bool32 GetVertexAnnotationValue(MayaVertexAnnotationType *Handle, MemoryArena *Arena, int32 Vertex,
                                const MemberDefinition *Layout, void *Destination);
void CloseVertexAnnotationType(MayaVertexAnnotationType *Handle);

// Skinning ----------------------------------------------------------------------

// The bones that deform the mesh (skin clusters and joint clusters upstream)
// and each vertex's (local bone, weight) pairs; null when nothing skins it
// or out of memory. ReleaseMeshSkinning frees it (null allowed).
MayaSkinInfo *GetMeshSkinning(MayaExportContext *Context, ToolMeshEntry *Mesh);
void ReleaseMeshSkinning(MayaSkinInfo *Skin);
// Distinct bones, local index to bone entry (null outside [0, count)).
int32 GetSkinBoneCount(MayaSkinInfo *Skin);
ToolBoneEntry *GetSkinBone(MayaExportContext *Context, MayaSkinInfo *Skin, int32 LocalBone);
// The vertex's pairs, newest first: their number (0 for a vertex outside
// the mesh), and pair Influence (false, outputs untouched, outside them).
int32 GetVertexInfluenceCount(MayaSkinInfo *Skin, int32 Vertex);
bool32 GetVertexInfluence(MayaExportContext *Context, MayaSkinInfo *Skin, int32 Vertex, int32 Influence,
                          int32 *LocalBone, real32 *Weight);
const char *CopyMaterialName(MayaExportContext *Context, ToolMaterialEntry *Material, StringTable *Strings);
const char *CopyTextureName(MayaExportContext *Context, ToolTextureEntry *Texture, StringTable *Strings);

// Textures ------------------------------------------------------------------

// The texture node's "fileTextureName", interned (empty when it has none).
const char *CopyTextureFileName(MayaExportContext *Context, ToolTextureEntry *Texture, StringTable *Strings);
// The pixels of the file the texture node names (see MImage for where it
// is looked for); null with the error "Unable to read Maya texture image
// "<file name>"" logged when it cannot be read or the record cannot be had.
MayaTextureImage *LoadTextureImage(MayaExportContext *Context, ToolTextureEntry *Texture);
// The same for an image file named by path.
MayaTextureImage *LoadImageFile(const char *Path);
// Frees the image and its pixels; null allowed.
void FreeTextureImage(MayaExportContext *Context, MayaTextureImage *Image);
bool32 ImageHasAlpha(const MayaTextureImage *Image);
uint32 GetImageWidth(const MayaTextureImage *Image);
uint32 GetImageHeight(const MayaTextureImage *Image);
// The image is handed over top row first: GetImagePixels gives the top row
// of the picture, and rows GetImageStride bytes apart (negative, minus 4 x
// width) go down it. Pixels are 4 bytes: R, G, B, A.
int32 GetImageStride(const MayaTextureImage *Image);
uint8 *GetImagePixels(const MayaTextureImage *Image);
// Textures carry no extended data from Maya: does nothing.
void BuildTextureExtendedData(MayaExportContext *Context, ToolTextureEntry *Texture, texture *Record,
                              MemoryArena *Arena, StringTable *Strings);

// Materials -------------------------------------------------------------------

// The texture entry of the material's own node (a file texture is both), or
// null.
ToolTextureEntry *GetMaterialTexture(MayaExportContext *Context, ToolMaterialEntry *Material);
// The node's string attribute of that name, interned; null when the node has
// no such attribute.
const char *CopyMaterialStringAttribute(MayaExportContext *Context, ToolMaterialEntry *Material,
                                        const char *AttributeName, StringTable *Strings);
// What feeds the material's node from other material entries: one map per
// fed plug and feeding material entry, in the order of the node's
// connections, at most 256. Null, with the error "Unable to allocate memory
// for material map parsing" logged, when the record cannot be had.
// FreeMaterialMaps frees it (null allowed).
MayaMaterialMaps *ParseMaterialMaps(MayaExportContext *Context, ToolMaterialEntry *Material, StringTable *Strings);
uint32 GetMaterialMapCount(const MayaMaterialMaps *Maps);
// Map Index's material entry; null for an index beyond the count.
ToolMaterialEntry *GetMaterialMapMaterial(MayaExportContext *Context, const MayaMaterialMaps *Maps, uint32 Index);
// Map Index's name: the fed plug's name without its node ("color"),
// interned; null for an index beyond the count.
const char *CopyMaterialMapName(const MayaMaterialMaps *Maps, StringTable *Strings, uint32 Index);
void FreeMaterialMaps(MayaMaterialMaps *Maps);
// Fills Record's extended data from every attribute of the material's node
// (a plug fed by another material entry becomes a reference to its
// material). True when the variant was made.
bool32 BuildMaterialExtendedData(MayaExportContext *Context, ToolMaterialEntry *Material, material *Record,
                                 MemoryArena *Arena, StringTable *Strings);

// Art-tool information --------------------------------------------------------

// The art tool's name: a constant text, not interned.
const char *GetArtToolName(MayaExportContext *Context, StringTable *Strings);
// The tool's internal units per metre and its right, up and back axes.
void GetArtToolCoordinateSystem(MayaExportContext *Context, real32 *UnitsPerMeter, real32 *Right, real32 *Up,
                                real32 *Back);
// The tool version the build is made for.
void GetArtToolRevision(MayaExportContext *Context, uint32 *Major, uint32 *Minor);
// The scene's file name, interned.
const char *CopySceneFileName(MayaExportContext *Context, StringTable *Strings);

// Time sampling ----------------------------------------------------------------

// Moves the current time to the start of the playback range.
void GoToFirstFrame(MayaExportContext *Context);
// Frames of the playback range, counting both ends.
int32 GetSceneFrameCount(MayaExportContext *Context);
// Length of the playback range in seconds.
real32 GetSceneDuration(MayaExportContext *Context);
// Moves the current time to sample Index of Count over the scene range:
// start + frame count x Index / Count frames, not rounded to whole frames.
void GoToSceneSample(MayaExportContext *Context, int32 Index, int32 Count);
// An animation is named after its scene file.
const char *CopyAnimationName(MayaExportContext *Context, ToolAnimationEntry *Animation, StringTable *Strings);
int32 GetAnimationFrameCount(ToolAnimationEntry *Animation);
// The range's length in seconds over its frame count; 0 for a range of
// no whole frame.
real32 GetAnimationSecondsPerFrame(ToolAnimationEntry *Animation);
// Moves the current time to sample Index of Count over the entry's range.
void GoToAnimationSample(MayaExportContext *Context, ToolAnimationEntry *Animation, int32 Index, int32 Count);

#endif
