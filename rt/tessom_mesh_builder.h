#ifndef TESSOM_MESH_BUILDER_H
#define TESSOM_MESH_BUILDER_H

// The mesh builder turns a polygon mesh as a modelling tool holds it (one
// position and skin per point; per triangle corner a normal and any number
// of four-real channels such as texture coordinates and colours) into a
// vertex_data of one vertex layout and a tri_topology whose triangles index
// its vertices, grouped by material, with vertex-to-vertex,
// vertex-to-triangle and side-to-neighbour maps.
//
// Welding: a corner reuses a vertex already made from the same point when
// every attribute agrees within 0.001 (the square root of the summed squared
// component differences, per attribute, after rounding to what the layout
// stores); otherwise the point is split into a new vertex. The vertices made
// from one point form its coincident ring. Skins are cut to the layout's N
// strongest bones per point, summing exactly to one in the layout's integer
// form. Tangent frames can be added before writing.
//
// Calling order: NewMeshBuilder; SetMeshChannelNames; per input point in
// order SetBuilderPosition, any AddBuilderWeight, PushBuilderVertex (exactly
// VertexCount times); per triangle the corners' vertex, normal and channels,
// SetBuilderTriangleMaterial, PushBuilderTriangle; optionally
// GenerateBuilderTangentFrames; the two result sizes; FinishMeshBuilder (or
// WriteMeshBuilderResults, then FreeMeshBuilder). Corner attributes not set
// are zero; a triangle without a material gets material 0.
//
// Every operation takes a null builder and does nothing (answers 0, null or
// -1). Calls outside the builder's capacities are logged as errors (origin
// 14) and ignored, so bad counts from a scene never write out of bounds.
// All memory comes from the allocation hooks.

#include "rt/tessom_data_type.h"

struct MeshBuilder;
struct vertex_data;
struct tri_topology;

enum
{
    MeshBuilderMaxChannels = 256,
    MeshBuilderMaxBonesPerVertex = 256
};

// A builder for VertexCount input points and TriangleCount triangles (room
// for twice as many, for doubled two-sided triangles), MaterialCount
// materials (at least material 0 exists) and a skin of BoneCount bones;
// VertexType is the result layout and must outlive the builder. Room is
// taken for 4 x (VertexCount + 3 x TriangleCount) result vertices, so that
// neither welding nor tangent splits can run out: VertexSize + 16 bytes per
// result vertex and 224 per triangle (triangles and the neighbour-map
// table), address space more than memory, since only what is used is ever
// touched. Null, with an error logged, for negative counts, a null
// layout, a layout with more than 256 channels, sizes beyond 32 bits, or
// when an allocation fails (the hooks log it too); nothing is kept then.
MeshBuilder *NewMeshBuilder(int32 VertexCount, int32 TriangleCount, int32 MaterialCount, int32 BoneCount,
                            const MemberDefinition *VertexType);

// Stores the result's component names: one per member of the layout other
// than BoneWeights, in layout order. The pointers are kept (the texts must
// live until the results are written); a null name is written as "". A
// count other than GetVertexComponentCount(layout) logs an error and stores
// nothing.
void SetMeshChannelNames(MeshBuilder *Builder, int32 ChannelCount, const char *const *Names);

// The point being built: its position and its skin (Weight added to that
// bone's sum; BoneIndex below BoneCount, else logged and ignored).
void SetBuilderPosition(MeshBuilder *Builder, real32 X, real32 Y, real32 Z);
void AddBuilderWeight(MeshBuilder *Builder, int32 BoneIndex, real32 Weight);
// Writes the point into its own result slot (position; the N heaviest bones,
// heaviest first, ties to the lower bone; weights scaled to sum to one; no
// positive weight gives weight one on bone 0) and clears the point. A bone
// whose index the layout's BoneIndices cannot hold (256 or more in 8 bits)
// is left out, so the point keeps its weights on the bones that fit; the
// first such bone is reported with one warning per builder. More than
// VertexCount pushes are logged and ignored.
void PushBuilderVertex(MeshBuilder *Builder);

// The corners (0 to 2) of the triangle being built: its input point, its
// normal, and four reals for a channel (channels numbered in layout order,
// counting only the members that are not standard components). Out-of-range
// corners and channels are logged and ignored.
void SetBuilderCornerVertex(MeshBuilder *Builder, int32 Corner, int32 InputVertex);
void SetBuilderCornerNormal(MeshBuilder *Builder, int32 Corner, real32 X, real32 Y, real32 Z);
void SetBuilderCornerChannel(MeshBuilder *Builder, int32 Corner, int32 Channel, const real32 *Values);
// A material outside [0, MaterialCount) is logged and the triangle keeps
// material 0.
void SetBuilderTriangleMaterial(MeshBuilder *Builder, int32 MaterialIndex);
// Welds the three corners and stores the triangle (push order), then resets
// the corners and the material. A triangle beyond the builder's room or with
// a corner point outside [0, VertexCount) is logged and left out.
void PushBuilderTriangle(MeshBuilder *Builder);

// Adds tangent frames to every result vertex (BuildTangentFrames, merged
// into whatever of Tangent, Binormal and TangentBinormalCross the layout
// has); vertices whose triangles disagree about the handedness of the
// mapping are split, so the result vertex count may grow by up to one per
// corner. Takes 36 bytes per result vertex and triangle from the hooks for
// the duration of the call; without them an error is logged and nothing
// changes.
void GenerateBuilderTangentFrames(MeshBuilder *Builder);

// The current result vertices (layout VertexType), their coincident ring
// (per vertex the next vertex made from the same point, back round to the
// point's own slot; -1 for a point no corner uses) and vertex-to-triangle
// map (per vertex the first triangle, in push order, that uses it; -1 when
// none does), for callers that derive per-vertex data before writing. The
// arrays belong to the builder and change with further pushes.
int32 GetBuilderResultVertexCount(const MeshBuilder *Builder);
void *GetBuilderResultVertices(const MeshBuilder *Builder);
const int32 *GetBuilderCoincidentRing(const MeshBuilder *Builder);
const int32 *GetBuilderVertexTriangleMap(const MeshBuilder *Builder);
// The input point a result vertex was made from (itself below VertexCount);
// -1 outside [0, result vertex count). Constant time; works after
// WriteMeshBuilderResults too, until the builder is freed.
int32 FindInputVertex(const MeshBuilder *Builder, int32 ResultVertex);

// Bytes of the two result blocks as they stand; 0 for a null builder or
// when a block would exceed 2 GB (logged). Nothing may be pushed between
// asking and writing.
uint32 GetVertexDataResultSize(const MeshBuilder *Builder);
uint32 GetTopologyResultSize(const MeshBuilder *Builder);

// Writes both results into caller memory of the sizes above and points the
// outputs at them (both are set to null first; a block that cannot be
// placed, null memory included, stops the writing there).
// - vertex_data: the record, a copy of the layout's member records (end
//   member included) as the vertices' type, the vertices, the component
//   names (pointers, then their characters); no vertex annotation sets.
// - tri_topology: the record; one tri_material_group per material that has
//   triangles, from material 0 up; the triangles grouped by material and,
//   within a material, newest first (reverse push order); 32-bit Indices
//   only; VertexToVertexMap (the coincident ring); VertexToTriangleMap in
//   the written triangle order; SideToNeighborMap (side code 4 x triangle +
//   side, side 0 from corner 0 to 1): each side maps to the next side, in
//   written order and round again, on the same edge of input points, a side
//   alone on its edge to itself. Bone and annotation arrays are empty.
// The builder stays as it was (it may be asked again).
void WriteMeshBuilderResults(MeshBuilder *Builder, void *VertexDataMemory, vertex_data **VertexData,
                             void *TopologyMemory, tri_topology **Topology);
// WriteMeshBuilderResults, then FreeMeshBuilder.
void FinishMeshBuilder(MeshBuilder *Builder, void *VertexDataMemory, vertex_data **VertexData,
                       void *TopologyMemory, tri_topology **Topology);
void FreeMeshBuilder(MeshBuilder *Builder);

#endif
