#ifndef TESSOM_TRI_TOPOLOGY_H
#define TESSOM_TRI_TOPOLOGY_H

// Small operations on triangle topologies: reversing the winding together
// with the side-to-neighbour map, converting index arrays between 1, 2 and 4
// bytes per index, and reading a mesh's indices whichever width its primary
// topology uses. A side code is 4 x triangle + side (side 0 runs from corner
// 0 to corner 1, side 1 from corner 1 to 2, side 2 from corner 2 to 0); -1
// marks no neighbour.

#include "rt/tessom_types.h"

struct mesh;
struct tri_topology;

// Turns every whole triangle (a, b, c) of Indices and of Indices16 into
// (c, b, a) and rewrites SideToNeighborMap to match. Reversing twice restores
// the topology. A null topology is ignored.
void ReverseTriangleWinding(tri_topology *Topology);
// Side 0 becomes 1 and side 1 becomes 0; side 2 and negative codes (no
// neighbour) stay.
void SwapNeighborSide(int32 *SideCode);
// Copies Count indices from one width to another (1, 2 or 4 bytes): widening
// fills with zeros, narrowing keeps the low bytes. From and To may be the
// same buffer (narrowing runs front to back, widening back to front), but
// must not overlap otherwise. An unsupported width logs an error (origin 15)
// and copies nothing.
void ConvertIndexWidth(int32 Count, int32 FromBytesPerIndex, const void *From, int32 ToBytesPerIndex, void *To);
// The index count of the mesh's primary topology (Indices when it has any,
// else Indices16) and the matching array; 0 and null without a topology.
int32 MeshIndexCount(const mesh *Mesh);
void *MeshIndexPointer(const mesh *Mesh);

#endif
