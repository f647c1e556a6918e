/*
 * Reverses triangle winding, converts index arrays between byte widths and gives uniform access to
 * a mesh's indices. Reversal must treat the index arrays and the neighbour map together, since
 * side numbers follow from corner order. Width conversion works on raw bytes through a 32-bit
 * value, with the loop direction chosen so that it can run in place. The two mesh accessors choose
 * their array by the same test, so a count and a pointer taken from an unchanged mesh belong
 * together.
 */
#include "rt/tessom_tri_topology.h"

#include "rt/tessom_log.h"
#include "rt/tessom_object_types.h"

#include <cstring>

template <typename Index> static void ReverseTriangles(int32 IndexCount, Index *Indices)
{
    // An incomplete triangle at the end is left alone: with 7 indices the loop handles 0 to 5 and
    // index 6 stays.
    for (int32 First = 0; First + 2 < IndexCount; First += 3)
    {
        Index Swap = Indices[First];
        Indices[First] = Indices[First + 2];
        Indices[First + 2] = Swap;
    }
}

void ReverseTriangleWinding(tri_topology *Topology)
{
    if (!Topology)
    {
        return;
    }
    // Both arrays are reversed, whichever is in use; an empty one simply runs no iterations.
    ReverseTriangles(Topology->IndexCount, Topology->Indices);
    ReverseTriangles(Topology->Index16Count, Topology->Indices16);
    int32 *Sides = Topology->SideToNeighborMap;
    for (int32 First = 0; First + 2 < Topology->SideToNeighborCount; First += 3)
    {
        // (a, b, c) becomes (c, b, a): the new side 0 (c to b) is the old
        // side 1 and the new side 1 the old side 0. Every neighbour is
        // reversed as well, so the codes' sides swap too.
        int32 Swap = Sides[First];
        Sides[First] = Sides[First + 1];
        Sides[First + 1] = Swap;
        SwapNeighborSide(&Sides[First]);
        SwapNeighborSide(&Sides[First + 1]);
        // Side 2 joins the same two corners before and after, so its entry keeps its place, but
        // the neighbour side it names may still have been renumbered.
        SwapNeighborSide(&Sides[First + 2]);
    }
}

// The low two bits hold the side, so adding or subtracting 1 leaves the triangle number intact: 21
// (triangle 5, side 1) becomes 20, and 22 stays.
void SwapNeighborSide(int32 *SideCode)
{
    int32 Code = *SideCode;
    // This must come before the masks: -4 & 3 is 0, so such a code would otherwise be changed.
    if (Code < 0)
    {
        return;
    }
    if ((Code & 3) == 0)
    {
        *SideCode = Code + 1;
    }
    else if ((Code & 3) == 1)
    {
        *SideCode = Code - 1;
    }
}

static bool IsIndexWidth(int32 BytesPerIndex)
{
    return BytesPerIndex == 1 || BytesPerIndex == 2 || BytesPerIndex == 4;
}

// Little-endian reads and writes of the low bytes.
static uint32 ReadIndex(const uint8 *Source, int32 Bytes)
{
    uint32 Value = 0;
    for (int32 Byte = 0; Byte < Bytes; ++Byte)
    {
        // Assembling by shifts makes the result independent of the machine's byte order and
        // alignment: bytes 0x34, 0x12 give 0x1234.
        Value |= (uint32)Source[Byte] << (8 * Byte);
    }
    return Value;
}

static void WriteIndex(uint8 *Dest, int32 Bytes, uint32 Value)
{
    for (int32 Byte = 0; Byte < Bytes; ++Byte)
    {
        // The cast keeps one byte per step, so 0x12345 written in 2 bytes is stored as 0x2345.
        Dest[Byte] = (uint8)(Value >> (8 * Byte));
    }
}

void ConvertIndexWidth(int32 Count, int32 FromBytesPerIndex, const void *From, int32 ToBytesPerIndex, void *To)
{
    if (!IsIndexWidth(FromBytesPerIndex))
    {
        Log(LogError, LogOriginTriTopology, "%s(%d): Illegal value for FromBytesPerIndex (%d)", __FILE__, __LINE__,
            FromBytesPerIndex);
        return;
    }
    if (!IsIndexWidth(ToBytesPerIndex))
    {
        Log(LogError, LogOriginTriTopology, "%s(%d): Illegal value for ToBytesPerIndex (%d)", __FILE__, __LINE__,
            ToBytesPerIndex);
        return;
    }
    // Also keeps a negative count from turning into a huge unsigned size in the memmove below.
    if (Count <= 0)
    {
        return;
    }
    const uint8 *Source = (const uint8 *)From;
    uint8 *Dest = (uint8 *)To;
    if (FromBytesPerIndex == ToBytesPerIndex)
    {
        std::memmove(Dest, Source, (uint32)Count * (uint32)FromBytesPerIndex);
    }
    else if (ToBytesPerIndex < FromBytesPerIndex)
    {
        // In one buffer each index is read before anything is written over
        // it: the write position never passes the read position.
        for (int32 I = 0; I < Count; ++I)
        {
            WriteIndex(Dest + I * ToBytesPerIndex, ToBytesPerIndex, ReadIndex(Source + I * FromBytesPerIndex,
                                                                              FromBytesPerIndex));
        }
    }
    else
    {
        // Back to front, because wider writes run ahead of the reads. Going from 2 to 4 bytes,
        // writing index 0 first would fill bytes 0 to 3 and destroy index 1 in bytes 2 and 3.
        for (int32 I = Count - 1; I >= 0; --I)
        {
            WriteIndex(Dest + I * ToBytesPerIndex, ToBytesPerIndex, ReadIndex(Source + I * FromBytesPerIndex,
                                                                              FromBytesPerIndex));
        }
    }
}

int32 MeshIndexCount(const mesh *Mesh)
{
    const tri_topology *Topology = Mesh ? Mesh->PrimaryTopology : 0;
    if (!Topology)
    {
        return 0;
    }
    // Indices wins when both arrays are filled; the counts are never added.
    return Topology->IndexCount ? Topology->IndexCount : Topology->Index16Count;
}

void *MeshIndexPointer(const mesh *Mesh)
{
    const tri_topology *Topology = Mesh ? Mesh->PrimaryTopology : 0;
    if (!Topology)
    {
        return 0;
    }
    // The pointer does not reveal the index width; a caller has to derive it from the same
    // IndexCount test.
    return Topology->IndexCount ? (void *)Topology->Indices : (void *)Topology->Indices16;
}
