/*
 * Lets tests read a vertex's position by having CopyVertex copy it into a layout that holds
 * nothing else.
 */
#ifndef TESSOM_TESTS_VERTEX_POSITIONS_H
#define TESSOM_TESTS_VERTEX_POSITIONS_H

// The position of a written vertex, whatever its layout.

#include "rt/tessom_object_types.h"
#include "rt/tessom_vertex_data.h"

struct VertexPoint
{
    real32 X, Y, Z;
};

inline VertexPoint VertexPosition(const vertex_data *Vertices, int32 Vertex)
{
    // Must match VertexPoint: three real32 values in a row, then the end marker.
    static const MemberDefinition PositionOnly[] = {DefineMember(Real32Member, "Position", nullptr, 3),
                                                    DefineMember(EndMember)};
    VertexPoint Position;
    CopyVertex(Vertices, Vertex, PositionOnly, &Position);
    return Position;
}

#endif
