#ifndef TESSOM_TANGENT_FRAME_H
#define TESSOM_TANGENT_FRAME_H

// Tangent frames (Tangent, Binormal, TangentBinormalCross) for every vertex
// of a triangle mesh, from its positions, normals and first texture
// coordinates (read through PositionNormalUVLayout, so only those matter and
// a layout that lacks one reads it as zeros). Vertices whose triangles
// disagree about the handedness of the texture mapping are split, so that
// each vertex has one handedness; frames are then averaged across the
// vertices that one point was split into (texture seams) where the normals
// agree, and finally made orthonormal around the vertex normal.

#include "rt/tessom_data_type.h"

enum
{
    TangentFrameRealCount = 9  // Tangent[3], Binormal[3], TangentBinormalCross[3]
};

// Real32Member Tangent[3], Binormal[3], TangentBinormalCross[3]: how a frame
// lies in memory, and the layout it is merged into vertices from.
extern const MemberDefinition TangentFrameLayout[];

// Computes a frame for every vertex and returns the new vertex count.
// - Triangles: three vertex indices per triangle, each below VertexCount; a
//   corner may be redirected to a vertex split off here.
// - TriangleFrames: scratch of TriangleCount frames.
// - Vertices (VertexType) and VertexFrames: room for VertexCount +
//   3 x TriangleCount vertices and frames (a split adds at most one vertex
//   per corner). A split vertex is a byte copy of the corner's vertex.
// - Ring: per vertex, the next vertex made from the same point (a ring
//   closing on itself; -1 is a ring of its own); split vertices are linked
//   in right after the vertex they were copied from.
// A corner moves only to a vertex of its triangle's handedness that holds
// the same data as its own (every byte outside the frame members), so no
// corner ever picks up another vertex's colours or coordinates. A triangle
// without a defined handedness (texture coordinates or positions enclosing
// no area) contributes nothing; a vertex left without a usable tangent gets
// one built from its normal. Every frame is finite: a missing (zero or
// non-finite) normal gives an all-zero frame.
// The scratch (about 40 bytes per vertex and 4 per corner) comes from the
// allocation hooks; when it cannot be had (the hooks log it) nothing is
// changed and the answer is -1.
int32 BuildTangentFrames(int32 TriangleCount, int32 *Triangles, real32 *TriangleFrames, int32 VertexCount,
                         const MemberDefinition *VertexType, void *Vertices, real32 *VertexFrames, int32 *Ring);

#endif
