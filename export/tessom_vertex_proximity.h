#ifndef TESSOM_VERTEX_PROXIMITY_H
#define TESSOM_VERTEX_PROXIMITY_H

// Vertex proximity maps: for every vertex of a target mesh, up to K vertices
// of a source mesh, nearest first, each with a weight. The search floods a
// coarse 20 x 20 x 20 grid over both meshes from the target vertex's cell
// and stops at a distance limit.

#include "rt/tessom_types.h"

struct MayaMeshReader;

enum
{
    MaximumProximityCount = 16
};

// The defaults of the command that builds maps.
extern const real32 DefaultProximityMinTolerance; // 0.001
extern const real32 DefaultProximityMaxTolerance; // 1.0

// Fills Indices and Weights (K entries per target vertex: vertex j's at
// j x K to j x K + K - 1; the caller provides target vertex count x K of
// each) from the world-space vertex positions of both meshes. A target
// vertex's entries name source vertices nearest first (-1 once no more were
// found); a found vertex weighs 1 when K is 1, else 1 - its distance over
// the sum of the found distances; an empty entry weighs 0.
//
// A cell is searched while its box lies within the limit: MaxTolerance, or
// MinTolerance once a source vertex closer than MinTolerance is found, or
// the K-th distance found when that is nearer. Equally distant vertices keep
// the order in which the search met them.
//
// K 0 writes nothing and succeeds without reading the meshes. Returns false,
// with the outputs untouched, when K is negative or above 16 (logged as an
// error, origin 10) or when the grid cannot be allocated (logged by the
// allocator).
bool32 BuildVertexProximityMap(MayaMeshReader *Source, MayaMeshReader *Target, real32 MinTolerance,
                               real32 MaxTolerance, int32 K, int32 *Indices, real32 *Weights);

#endif
