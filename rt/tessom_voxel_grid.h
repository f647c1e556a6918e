#ifndef TESSOM_VOXEL_GRID_H
#define TESSOM_VOXEL_GRID_H

// The voxel grid of casting: a regular grid of cells over an axis-aligned
// box, each cell listing the (mesh, triangle) entries of the triangles that
// pass through it. Meshes are registered by reference and their triangles
// entered one by one, so the caller chooses which take part. A ray is
// answered by walking the cells along its line in both directions from the
// origin's cell and testing every triangle found against the ray rules,
// with an exact ray/triangle intersection.
//
// Built once, then only read: queries do not change the grid.

#include "rt/tessom_stack_allocator.h"
#include "rt/tessom_types.h"

// Which hits a ray accepts. Distances are the signed t along the ray, in
// units of the direction's length.
struct CastRayRules
{
    bool32 UseAbsoluteValue; // hits compete by |t| instead of t
    real32 Floor;            // lowest accepted t; -FLT_MAX for none
    real32 Ceiling;          // highest accepted t; FLT_MAX for none
    bool32 PickClosest;      // the smallest distance wins, else the largest
    bool32 AllowFrontFacing; // triangles facing the origin's side may be hit
};

struct RayHit
{
    real32 T;
    real32 B1, B2; // barycentric weights of the triangle's second and third corners
};

struct TriangleHit
{
    real32 T, U, V;
    real32 Edge1[3], Edge2[3]; // p1 - p0, p2 - p0
    uint8 BackFacing;          // the ray runs along the normal Edge1 x Edge2
};

struct VoxelEntry
{
    int32 TriangleIndex;
    int32 MeshIndex;
    VoxelEntry *Next;
};

struct VoxelCell
{
    VoxelEntry *First;
};

struct VoxelMesh
{
    const int32 *Indices; // three vertex indices per triangle
    int32 VertexStride;   // bytes from one vertex to the next
    const void *Vertices; // each vertex begins with its position (3 reals)
    uint32 UserWord;
    int32 TriangleCount;  // triangles entered must lie below it
};

struct VoxelGrid
{
    int32 CellCounts[3];
    int32 CellStrides[3]; // 1, X, X x Y
    int32 CellCount;
    VoxelCell *Cells;
    real32 Minimum[3]; // the given box widened by 0.001 on every side
    real32 Maximum[3];
    real32 CellSize[3];
    real32 InverseCellSize[3];
    StackAllocator EntryPool; // VoxelEntry units, 256 per block
    int32 MeshCapacity;
    int32 MeshCount;
    VoxelMesh *Meshes;
};

// A grid of CellsX x CellsY x CellsZ empty cells over Minimum to Maximum
// (each widened by 0.001), with room for MeshCapacity meshes; header, cells
// and mesh table are one block (4 bytes per cell). Null when a count is
// below 1, the block would exceed 2 GB or cannot be allocated (logged,
// origin 42 or 40).
VoxelGrid *NewVoxelGrid(int32 MeshCapacity, int32 CellsX, int32 CellsY, int32 CellsZ, const real32 *Minimum,
                        const real32 *Maximum);
// Frees the entry pool and the grid; null allowed.
void FreeVoxelGrid(VoxelGrid *Grid);

// Registers a mesh (the arrays are referenced, not copied, and must outlive
// the grid) and returns its index; -1 when the table is full, logged as
// "Grid.MeshCount %d is out of range [0, %d)" (origin 42).
int32 AddVoxelGridMesh(VoxelGrid *Grid, int32 TriangleCount, const int32 *Indices, int32 VertexStride,
                       const void *Vertices, uint32 UserWord);
// Enters the triangle into every cell it passes through (cells outside the
// grid are clamped onto its border, so huge or thin triangles stay inside).
// An unknown mesh or a triangle outside the mesh's count is ignored; an
// entry that cannot be allocated is silently left out.
void AddVoxelGridTriangle(VoxelGrid *Grid, int32 MeshIndex, int32 TriangleIndex);

// The entry of the triangle the ray from Origin along Direction accepts
// under Rules, or null; Hit is written only when one is accepted. A ray
// whose origin lies outside the grid (or is not a number) finds nothing.
const VoxelEntry *CastVoxelGridRay(const VoxelGrid *Grid, const CastRayRules *Rules, const real32 *Origin,
                                   const real32 *Direction, RayHit *Hit);

// Moller-Trumbore in 32-bit reals: 0 for no hit (a parallel ray, or a hit
// on or outside an edge: all tests are strict), 1 for a hit at t >= 0, -1
// for one behind the origin. Hit is filled for hits.
int32 IntersectRayTriangle(const real32 *P0, const real32 *P1, const real32 *P2, const real32 *Origin,
                           const real32 *Direction, TriangleHit *Hit);

// The cell of a point: per axis the nearest integer to
// (point - Minimum) / CellSize - 0.5, halves to even. True when it lies
// inside the grid; the coordinates are written either way.
bool32 VoxelGridCellOf(const VoxelGrid *Grid, const real32 *Point, int32 *X, int32 *Y, int32 *Z);
// The cell at (X, Y, Z), or null outside the grid.
const VoxelCell *GetVoxelGridCell(const VoxelGrid *Grid, int32 X, int32 Y, int32 Z);

#endif
