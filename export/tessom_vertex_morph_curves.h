#ifndef TESSOM_VERTEX_MORPH_CURVES_H
#define TESSOM_VERTEX_MORPH_CURVES_H

// The mesh conversion's look beyond one frame: the mesh is sampled once
// per morph target, each frame becoming a vertex_data in the welded vertex
// order of the mesh builder, and, when asked, every result vertex's
// position, normal, colours and texture coordinates over the frames are
// fitted as B-spline curves and handed to the vertex annotations through
// the mesh entry.

#include "rt/tessom_types.h"

struct MemberDefinition;
struct MeshBuilder;
struct SceneFileData;
struct ToolMeshEntry;
struct mesh;

// Fills the mesh's morph targets: for each of its MorphTargetCount frames
// (at most as many as FileInfo.VertexDatas still has room for, keeping one
// place for every mesh still to come; beyond that a warning names the
// frames kept) the scene goes to the frame, a copy of the builder's result
// vertices (layout VertexLayout, array placed in VertexSection) takes the
// frame's positions, normals, ColorSetCount colour sets and
// TextureCoordinateSetCount coordinate sets, and is appended to the file.
// Result vertices no triangle corner reaches take their input point's
// position. Without CreateCurves each morph target points at its frame's
// vertex data; with it they point at none, and the curves go to the entry.
// The curves' time step is the time between the frames, so they run over
// the scene's time as the animation's tracks do. Frames triangulated
// differently from the first log one error (origin 10) and their corners
// outside the first frame's vertices are skipped. No frames: nothing
// happens (no curves either). The scene is left at its first frame.
void BuildVertexMorphCurves(SceneFileData *Data, ToolMeshEntry *Entry, MeshBuilder *Builder,
                            const MemberDefinition *VertexLayout, mesh *Mesh, int32 VertexSection,
                            int32 TriangleCount, int32 ColorSetCount, int32 TextureCoordinateSetCount,
                            bool32 SwapRedAndBlue, bool32 CreateCurves);

#endif
