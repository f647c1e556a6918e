#ifndef TESSOM_MESH_CONVERSION_H
#define TESSOM_MESH_CONVERSION_H

// Mesh conversion: each mesh entry of the node graph becomes one mesh of the
// file. Its vertices with their skin weights and its triangles with normals,
// colours and texture coordinates are welded by the mesh builder into one
// vertex_data and one tri_topology (material groups, neighbour maps,
// optional tangent frames); its shaders give the material bindings, its
// skin (or the bone it hangs from) the bone bindings with boxes in bone
// space and, on request, per-bone triangle lists; polygon blind data gives
// triangle annotations. The mesh's settings choose the vertex layout, what
// is included and the file sections of the large arrays. Conversion
// failures of one mesh are warnings and leave it named but without data.

#include "rt/tessom_data_type.h"
#include "rt/tessom_types.h"

class MObjectArray;
struct MayaMeshReader;
struct MayaSkinInfo;
struct MemoryArena;
struct MeshBuilder;
struct SceneFileData;
struct SettingsTreeItem;
struct StringTable;
struct ToolMeshEntry;
struct Transform;
struct mesh;
struct tri_annotation_set;

// Makes, appends and records the entry's mesh (a named reference only when
// its data is not included).
void ConvertMeshNode(ToolMeshEntry *Mesh, SceneFileData *Data);

// The tool's mesh kind: 1 converts by ConvertPolygonMesh, 2 does nothing,
// any other warns "Unrecognized mesh type encountered".
void ConvertMeshByType(SceneFileData *Data, ToolMeshEntry *Entry, MayaSkinInfo *Skin, MObjectArray *Shaders,
                       mesh *Mesh, Transform *BindTransforms);
void ConvertPolygonMesh(SceneFileData *Data, ToolMeshEntry *Entry, MayaSkinInfo *Skin, MObjectArray *Shaders,
                        mesh *Mesh, Transform *BindTransforms);

// The mesh's vertex layout in the arena: Position, the skin members
// (BoneWeights as NormalUInt8 x bones per vertex when at least two, else
// none; BoneIndices as UInt8 x bones per vertex, or one UInt32 for one bone
// per vertex; both only for skins of at least two bones), Normal, the
// tangent frame members the settings ask for, a DiffuseColor per colour set
// and a TextureCoordinates per coordinate set of the settings' widths. Also
// the colour and coordinate set counts and one channel name per member
// other than BoneWeights (the UV set names for coordinates). Null when the
// arena fails.
MemberDefinition *BuildVertexLayout(MayaMeshReader *Reader, MemoryArena *Arena, StringTable *Strings,
                                    int32 BonesPerVertex, int32 SkinBoneCount, const SettingsTreeItem *MeshSettings,
                                    int32 *ColorSetCount, int32 *UVSetCount, int32 *ChannelNameCount,
                                    const char ***ChannelNames);

// Every tool vertex in order: its position and, with a skin, its valid
// influences.
void AddWeightedVertices(SceneFileData *Data, MayaMeshReader *Reader, MayaSkinInfo *Skin, int32 VertexCount,
                         MeshBuilder *Builder);

// Every tool triangle with its corners' vertices, normals, colours and
// coordinates and its material, and each annotation set's value for it.
void AddMeshTriangles(int32 TriangleCount, SceneFileData *Data, MayaMeshReader *Reader, int32 ColorSetCount,
                      int32 UVSetCount, MeshBuilder *Builder, MObjectArray *Shaders, int32 AnnotationSetCount,
                      tri_annotation_set *AnnotationSets, bool32 SwapRedAndBlue, bool32 DoubleTwoSided,
                      ToolMeshEntry *Entry);

// Grows each binding's box by the corners that weight its bone and, on
// request, fills the per-bone triangle lists and the topology's bone lists.
// BoneCount is the mesh's number of bindings; 0 logs the error "WARNING:
// Mesh has no bones" and does nothing.
void BuildBoneBindings(SceneFileData *Data, mesh *Mesh, int32 BoneCount, const Transform *BindTransforms,
                       bool32 IncludeTopology, bool32 PerBoneTriangles);

// Brings the world position into the bone's space and widens its binding's
// box to hold it.
void GrowBoneBounds(mesh *Mesh, int32 Bone, const real32 *Position, const Transform *BindTransforms);

#endif
