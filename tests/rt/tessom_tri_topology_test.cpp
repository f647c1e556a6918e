/*
 * Exercises triangle index helpers on small meshes: reversing the winding together with the
 * neighbour map, converting index widths and choosing between 32-bit and 16-bit indices. A
 * neighbour code is four times the triangle plus the side, and -1 means none. Reversing a triangle
 * exchanges its first and last corners, so its sides 0 and 1 change places and the codes that
 * point at them must follow. The width tests read and write indices byte by byte, independently of
 * the converter.
 */
#include "rt/tessom_tri_topology.h"

#include "rt/tessom_object_types.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Triangles (0, 1, 2) and (1, 3, 2) share the edge 1-2: side 1 of triangle 0
// meets side 2 of triangle 1 (code 4 * 1 + 2 = 6) and back (code 1); every
// other side has no neighbour. A 16-bit copy of the indices rides along.
struct TwoTriangles
{
    int32 Indices[6] = {0, 1, 2, 1, 3, 2};
    int16 Indices16[7] = {0, 1, 2, 1, 3, 2, 9};  // a remainder index is ignored
    int32 Sides[6] = {-1, 6, -1, -1, -1, 1};
    tri_topology Topology;

    // The topology points into this object's own arrays, so a copy would still refer to the arrays
    // of its source. Zeroing first leaves the remaining fields empty.
    TwoTriangles()
    {
        std::memset(&Topology, 0, sizeof(Topology));
        Topology.IndexCount = 6;
        Topology.Indices = Indices;
        Topology.Index16Count = 7;
        Topology.Indices16 = Indices16;
        Topology.SideToNeighborCount = 6;
        Topology.SideToNeighborMap = Sides;
    }
};

TEST(ReverseTriangleWinding, ReversesTrianglesAndTheirNeighbourSides)
{
    TwoTriangles T;
    ReverseTriangleWinding(&T.Topology);
    const int32 Indices[6] = {2, 1, 0, 2, 3, 1};
    const int16 Indices16[7] = {2, 1, 0, 2, 3, 1, 9};
    EXPECT_EQ(0, std::memcmp(Indices, T.Indices, sizeof(Indices)));
    EXPECT_EQ(0, std::memcmp(Indices16, T.Indices16, sizeof(Indices16)));
    // (2, 1, 0) meets (2, 3, 1) along its side 0 (2 to 1), their side 2
    // (1 to 2).
    const int32 Sides[6] = {6, -1, -1, -1, -1, 0};
    // Slots 0 and 1 of triangle 0 swap, which moves code 6 to the front; it names side 2, so it
    // stays 6. Triangle 1 keeps its slot 2, but the code 1 in it becomes 0.
    EXPECT_EQ(0, std::memcmp(Sides, T.Sides, sizeof(Sides)));

    ReverseTriangleWinding(&T.Topology);
    TwoTriangles Original;
    EXPECT_EQ(0, std::memcmp(Original.Indices, T.Indices, sizeof(T.Indices)));
    EXPECT_EQ(0, std::memcmp(Original.Indices16, T.Indices16, sizeof(T.Indices16)));
    EXPECT_EQ(0, std::memcmp(Original.Sides, T.Sides, sizeof(T.Sides)));
    ReverseTriangleWinding(0);
}

TEST(ReverseTriangleWinding, SidesZeroAndOneSwapBetweenNeighbours)
{
    // Side 1 of triangle 0 mapped to side 0 of triangle 1 (code 4) and back
    // (code 1).
    int32 Sides[6] = {-1, 4, -1, 1, -1, -1};
    tri_topology Topology;
    std::memset(&Topology, 0, sizeof(Topology));
    Topology.SideToNeighborCount = 6;
    Topology.SideToNeighborMap = Sides;
    // Slots and codes both move here: 4 goes from slot 1 to slot 0 and becomes 5, and 1 goes from
    // slot 3 to slot 4 and becomes 0. The index counts are zero, so the map has to be handled
    // without any indices.
    ReverseTriangleWinding(&Topology);
    EXPECT_EQ(5, Sides[0]);
    EXPECT_EQ(0, Sides[4]);
    EXPECT_EQ(-1, Sides[1]);
}

TEST(SwapNeighborSide, SwapsSidesZeroAndOneOnly)
{
    const struct
    {
        int32 Code, Expected;
    } Cases[] = {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {8, 9}, {13, 12}, {-1, -1}};
    for (const auto &C : Cases)
    {
        int32 Code = C.Code;
        // The low two bits hold the side: 13 is triangle 3, side 1, and becomes 12. For -1 those
        // bits are 3, so the no-neighbour mark survives.
        SwapNeighborSide(&Code);
        EXPECT_EQ(C.Expected, Code) << C.Code;
    }
}

uint32 ReadLittleEndian(const uint8 *Bytes, int32 Width)
{
    uint32 Value = 0;
    for (int32 B = 0; B < Width; ++B)
    {
        Value |= (uint32)Bytes[B] << (8 * B);
    }
    return Value;
}

void WriteLittleEndian(uint8 *Bytes, int32 Width, uint32 Value)
{
    for (int32 B = 0; B < Width; ++B)
    {
        Bytes[B] = (uint8)(Value >> (8 * B));
    }
}

TEST(ConvertIndexWidth, WidensWithZerosAndNarrowsToTheLowBytes)
{
    const struct
    {
        int32 From, To;
        uint32 Value, Expected;
    } Cases[] = {
        {4, 2, 65537, 1},     {2, 4, 65535, 65535}, {1, 4, 200, 200},
        {4, 1, 0x1234, 0x34}, {2, 1, 0x1FF, 0xFF},  {4, 4, 0xDEADBEEF, 0xDEADBEEF},
    };
    for (const auto &C : Cases)
    {
        uint8 From[4], To[8];
        std::memset(To, 0xEE, sizeof(To));
        WriteLittleEndian(From, C.From, C.Value);
        ConvertIndexWidth(1, C.From, From, C.To, To);
        EXPECT_EQ(C.Expected, ReadLittleEndian(To, C.To)) << C.From << " -> " << C.To;
        EXPECT_EQ(0xEE, To[C.To]) << "one index written";
    }
}

TEST(ConvertIndexWidth, InPlaceConversionKeepsEveryIndex)
{
    for (int32 From : {1, 2, 4})
    {
        for (int32 To : {1, 2, 4})
        {
            const int32 Count = 100;
            std::vector<uint8> Buffer(Count * 4);
            // Values are limited to the narrower of the two widths so that they survive either
            // direction. Four bytes need their own branch, since shifting a 32-bit value by 32 is
            // undefined.
            uint32 Mask = (From < To ? From : To) == 4 ? 0xFFFFFFFFu : (1u << (8 * (From < To ? From : To))) - 1;
            for (int32 I = 0; I < Count; ++I)
            {
                WriteLittleEndian(&Buffer[I * From], From, (uint32)(I * 2654435761u) & Mask);
            }
            // Widening in place has to run from the last index to the first: from 1 to 4 bytes,
            // writing index 0 covers the bytes of indices 1 to 3. Narrowing has to run forwards.
            ConvertIndexWidth(Count, From, Buffer.data(), To, Buffer.data());
            for (int32 I = 0; I < Count; ++I)
            {
                ASSERT_EQ((uint32)(I * 2654435761u) & Mask, ReadLittleEndian(&Buffer[I * To], To))
                    << From << " -> " << To << " index " << I;
            }
        }
    }
}

TEST(ConvertIndexWidth, RefusesUnsupportedWidths)
{
    LogCapture Log;
    uint8 From[4] = {1, 2, 3, 4}, To[4] = {9, 9, 9, 9};
    ConvertIndexWidth(1, 4, From, 3, To);
    ConvertIndexWidth(1, 0, From, 2, To);
    ASSERT_EQ(2u, Log.Messages().size());
    EXPECT_EQ(1, Log.CountContaining(LogError, "): Illegal value for ToBytesPerIndex (3)"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "): Illegal value for FromBytesPerIndex (0)"));
    EXPECT_EQ(LogOriginTriTopology, Log.Messages()[0].Origin);
    EXPECT_EQ(9, To[0]);
}

TEST(MeshIndices, PreferThirtyTwoBitIndicesWhenThereAreAny)
{
    TwoTriangles T;
    mesh Mesh;
    std::memset(&Mesh, 0, sizeof(Mesh));
    EXPECT_EQ(0, MeshIndexCount(&Mesh));
    EXPECT_EQ(nullptr, MeshIndexPointer(&Mesh));
    Mesh.PrimaryTopology = &T.Topology;
    EXPECT_EQ(6, MeshIndexCount(&Mesh));
    EXPECT_EQ((void *)T.Indices, MeshIndexPointer(&Mesh));
    // The count decides, not the pointer, because Indices is still set here. The 36 is merely
    // reported; no index is read.
    T.Topology.IndexCount = 0;
    T.Topology.Index16Count = 36;
    EXPECT_EQ(36, MeshIndexCount(&Mesh));
    EXPECT_EQ((void *)T.Indices16, MeshIndexPointer(&Mesh));
}

} // namespace
