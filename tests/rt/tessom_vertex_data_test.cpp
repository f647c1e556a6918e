/*
 * Checks how vertices described by member-definition arrays are sized, written, copied,
 * weight-corrected and moved to another basis. The tests build raw memory, hand it over together
 * with its layout, and compare single fields or bytes afterwards, so the layout array and the
 * memory must agree byte for byte. Failing input is observed through a log capture that counts the
 * messages. The bone weight tests share one pair of helpers that pack and unpack integer weights
 * of different widths.
 */
#include "rt/tessom_vertex_data.h"

#include "rt/tessom_math.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_variant_builder.h"
#include "tests/rt/math_test_helpers.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace
{

// Closes hand-written layout arrays. Layouts are passed as bare pointers without a length, so an
// array needs this entry last.
const MemberDefinition End = DefineMember(EndMember);

TEST(VertexLayouts, SizesAndCounts)
{
    // Layout counts from one, while the table is indexed from zero. Size is in bytes: layout 8
    // holds 3 + 3 + 2 reals, which makes 32. BoneWeights counts the weights of a vertex and not
    // the members holding them, which is why layout 24 has three components but four weights.
    struct Case
    {
        int32 Layout;
        uint32 Size;
        int32 Components, Channels, BoneWeights;
    } Cases[] = {
        {1, 12, 1, 0, 0},  {7, 60, 5, 0, 0},  {8, 32, 3, 1, 0},  {9, 56, 5, 1, 0},   {11, 60, 5, 1, 0},
        {12, 28, 3, 0, 1}, {17, 60, 6, 1, 1}, {20, 48, 5, 1, 2}, {24, 32, 3, 0, 4}, {29, 64, 6, 1, 4},
    };
    for (const Case &C : Cases)
    {
        const MemberDefinition *Layout = StandardVertexLayouts[C.Layout - 1];
        EXPECT_EQ(C.Size, GetTotalObjectSize(Layout)) << "layout " << C.Layout;
        EXPECT_EQ(C.Components, GetVertexComponentCount(Layout)) << "layout " << C.Layout;
        EXPECT_EQ(C.Channels, GetVertexChannelCount(Layout)) << "layout " << C.Layout;
        EXPECT_EQ(C.BoneWeights, GetVertexBoneWeightCount(Layout)) << "layout " << C.Layout;
    }
    // These compare addresses, so a named layout has to be the very array in the table and not an
    // equal copy.
    EXPECT_EQ(PositionLayout, StandardVertexLayouts[0]);
    EXPECT_EQ(PositionNormalFrameLayout, StandardVertexLayouts[6]);
    EXPECT_EQ(PositionNormalUVLayout, StandardVertexLayouts[7]);
    EXPECT_EQ(PositionNormalTangentBinormalUVLayout, StandardVertexLayouts[8]);
    EXPECT_EQ(0, GetVertexComponentCount(0));
    EXPECT_TRUE(IsStandardVertexComponent("TangentBinormalCross"));
    // The lookup is case sensitive, and a channel name with its number attached does not count as
    // a standard component.
    EXPECT_FALSE(IsStandardVertexComponent("normal"));
    EXPECT_FALSE(IsStandardVertexComponent("TextureCoordinates0"));
}

TEST(VertexLayouts, ChannelNames)
{
    char Name[VertexChannelNameSize];
    MakeTextureCoordinatesName(3, Name);
    EXPECT_STREQ("TextureCoordinates3", Name);
    MakeDiffuseColorName(12, Name);
    EXPECT_STREQ("DiffuseColor12", Name);
}

// Layout 20 with a packed normal and a second colour.
const MemberDefinition PackedLayout[] = {
    DefineMember(Real32Member, "Position", 0, 3),         DefineMember(NormalUInt8Member, "BoneWeights", 0, 2),
    DefineMember(UInt8Member, "BoneIndices", 0, 2),       DefineMember(BinormalInt8Member, "Normal", 0, 3),
    DefineMember(Real32Member, "TextureCoordinates0", 0, 2), DefineMember(Real32Member, "DiffuseColor1", 0, 4),
    End};

// Mirrors PackedLayout byte for byte. UV starts at offset 12 + 2 + 2 + 3 = 19, where a compiler
// would normally insert a padding byte, so the packed attribute is needed for the offsets to
// match. Change the struct and the layout together.
struct PackedVertex
{
    real32 Position[3];
    uint8 Weights[2], Indices[2];
    int8 Normal[3];
    real32 UV[2];
    real32 Colour[4];
} __attribute__((packed));

TEST(VertexWriters, ChangeOnlyTheirComponent)
{
    PackedVertex V;
    // A non-zero fill makes a stray write of zeros visible as well.
    std::memset(&V, 0x11, sizeof(V));
    PackedVertex Before = V;
    const real32 Position[3] = {1, 2, 3};
    WriteVertexPosition(PackedLayout, &V, Position);
    EXPECT_EQ(3.0f, V.Position[2]);
    // Compares everything behind the 12 bytes of the position, 31 bytes of the 43, to show that
    // the writer stayed inside its member.
    EXPECT_EQ(0, std::memcmp(&Before.Weights, &V.Weights, sizeof(V) - 12));

    // Packing scales by 127, so -1 becomes -127 and 0.5 becomes 63.5 before rounding.
    const real32 Normal[3] = {0, -1, 0.5f};
    WriteVertexNormal(PackedLayout, &V, Normal);
    EXPECT_EQ(0, V.Normal[0]);
    EXPECT_EQ(-127, V.Normal[1]);
    EXPECT_EQ(64, V.Normal[2]);  // 63.5 to the even neighbour

    const real32 UVW[3] = {0.25f, 0.75f, 9};
    WriteVertexTextureCoordinates(PackedLayout, &V, 0, UVW);
    EXPECT_EQ(0.75f, V.UV[1]);
    // Taken after the valid write, so the comparison below isolates the call for channel 1.
    PackedVertex AfterUV = V;
    WriteVertexTextureCoordinates(PackedLayout, &V, 1, UVW);
    EXPECT_EQ(0, std::memcmp(&AfterUV, &V, sizeof(V))) << "a channel the layout lacks changes nothing";

    const real32 Colour[3] = {0.1f, 0.2f, 0.3f};
    WriteVertexDiffuseColor(PackedLayout, &V, 1, Colour);
    EXPECT_EQ(0.3f, V.Colour[2]);
    EXPECT_EQ(Before.Colour[3], V.Colour[3]) << "three reals are written, the fourth stays";
}

TEST(CopyVertex, ConvertsByLayoutAndChecksItsArguments)
{
    PackedVertex Vertices[2];
    std::memset(Vertices, 0, sizeof(Vertices));
    // Only the second vertex gets data. Reading it through index 1 therefore also checks that the
    // stride comes from the 43-byte source layout.
    Vertices[1].Position[0] = 5.0f;
    Vertices[1].Normal[2] = 127;
    vertex_data Data;
    std::memset(&Data, 0, sizeof(Data));
    Data.VertexType = PackedLayout;
    Data.VertexCount = 2;
    Data.Vertices = Vertices;

    // Room for one vertex of the target layout: position in 0 to 2, normal in 3 to 5, texture
    // coordinates in 6 and 7. The packed normal z of 127 has to arrive in Out[5] as 1.0.
    real32 Out[8];
    CopyVertex(&Data, 1, PositionNormalUVLayout, Out);
    EXPECT_EQ(5.0f, Out[0]);
    EXPECT_FLOAT_EQ(1.0f, Out[5]);

    LogCapture Log;
    // Nines let the loop at the end tell a cleared destination from an untouched one. Of the three
    // bad calls only the first has both a layout and a destination, so it is the one that clears
    // Out.
    std::fill(Out, Out + 8, 9.0f);
    CopyVertex(&Data, 2, PositionNormalUVLayout, Out);
    CopyVertex(&Data, 0, 0, Out);
    CopyVertex(&Data, 0, PositionLayout, 0);
    ASSERT_EQ(3u, Log.Messages().size());
    EXPECT_EQ(1, Log.CountContaining(LogError, "): VertexIndex 2 is out of range [0, 2)"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "): As is not allowed to be 0"));
    EXPECT_EQ(1, Log.CountContaining(LogError, "): Dest is not allowed to be 0"));
    for (const CapturedLogMessage &M : Log.Messages())
    {
        EXPECT_EQ(LogOriginVertexData, M.Origin);
    }
    for (real32 Value : Out)
    {
        EXPECT_EQ(0.0f, Value) << "an out-of-range vertex gives the empty object";
    }
}

// Only the first Count entries of Weights and Expected are used. Kind selects the storage width
// and the value that stands for one, for example 255 for NormalUInt8Member.
struct WeightCase
{
    uint32 Kind;
    int32 Weights[4];
    int32 Count;
    int32 Expected[4];
};

// Signed kinds go through the unsigned type of the same width, which keeps the bit pattern. The
// copy by bytes avoids any alignment demand on the buffer.
void StoreWeights(const WeightCase &C, const int32 *Values, uint8 *Bytes)
{
    for (int32 I = 0; I < C.Count; ++I)
    {
        if (C.Kind == NormalUInt16Member || C.Kind == BinormalInt16Member)
        {
            uint16 V = (uint16)Values[I];
            std::memcpy(Bytes + 2 * I, &V, 2);
        }
        else
        {
            Bytes[I] = (uint8)Values[I];
        }
    }
}

// Reverses StoreWeights, but reads the binormal kinds as signed, so a weight pushed below zero
// shows up as -1 and not as a large positive number.
int32 LoadWeight(uint32 Kind, const uint8 *Bytes, int32 I)
{
    switch (Kind)
    {
    case NormalUInt16Member: { uint16 V; std::memcpy(&V, Bytes + 2 * I, 2); return V; }
    case BinormalInt16Member: { int16 V; std::memcpy(&V, Bytes + 2 * I, 2); return V; }
    case BinormalInt8Member: return (int8)Bytes[I];
    default: return Bytes[I];
    }
}

TEST(EnsureExactOneNorm, MovesEachWeightByAtMostOne)
{
    // A missing unit goes to the front: 200 + 54 is 254, so 200 becomes 201. Surplus units are
    // taken from the back, one per weight: 200 + 57 is 257, so both weights lose one. An error
    // larger than the number of weights is left alone.
    const WeightCase Cases[] = {
        {NormalUInt8Member, {200, 54}, 2, {201, 54}},
        {NormalUInt8Member, {200, 56}, 2, {200, 55}},
        {NormalUInt8Member, {200, 57}, 2, {199, 56}},
        {NormalUInt8Member, {100, 100}, 2, {100, 100}},  // a deficit of 55 over two weights
        {NormalUInt8Member, {255, 0, 0, 1}, 4, {255, 0, 0, 0}},
        {NormalUInt8Member, {255, 1, 0, 0}, 4, {255, 0, 0, 0}},  // zeros are skipped
        {BinormalInt8Member, {127, 1}, 2, {127, 0}},
        {NormalUInt16Member, {65000, 534}, 2, {65001, 534}},
        {BinormalInt16Member, {32767, 2}, 2, {32766, 1}},
    };
    for (const WeightCase &C : Cases)
    {
        MemberDefinition Weights = DefineMember(C.Kind, "BoneWeights", 0, C.Count);
        // Fits the largest case, four weights of two bytes.
        uint8 Bytes[8];
        StoreWeights(C, C.Weights, Bytes);
        EnsureExactOneNorm(&Weights, Bytes);
        for (int32 I = 0; I < C.Count; ++I)
        {
            EXPECT_EQ(C.Expected[I], LoadWeight(C.Kind, Bytes, I)) << C.Weights[0] << ", " << C.Weights[1];
        }
    }
}

TEST(EnsureExactOneNorm, RealsAreLeftAndOtherKindsRefused)
{
    LogCapture Log;
    // The reals sum to 1.4 and still have to stay as they are, without a message.
    real32 Reals[2] = {0.7f, 0.7f};
    MemberDefinition RealWeights = DefineMember(Real32Member, "BoneWeights", 0, 2);
    EnsureExactOneNorm(&RealWeights, Reals);
    EXPECT_EQ(0.7f, Reals[0]);
    EXPECT_TRUE(Log.Messages().empty());

    // The sum of 300 would call for a correction if the kind were accepted, so unchanged bytes
    // show that the call was refused.
    uint8 Bytes[2] = {200, 100};
    MemberDefinition Plain = DefineMember(UInt8Member, "BoneWeights", 0, 2);
    EnsureExactOneNorm(&Plain, Bytes);
    EXPECT_EQ(200, Bytes[0]);
    ASSERT_EQ(1u, Log.Messages().size());
    EXPECT_EQ(1, Log.CountContaining(LogError, "): EnsureExactOneNorm called on unsupported type 12\n"));
    EXPECT_EQ(15, Log.Messages()[0].Origin);
}

// Weights as the mesh builder makes them: real weights summing to one,
// sorted heaviest first and rounded to the integer kind.
TEST(EnsureExactOneNorm, RandomDescendingWeightsSumToExactlyOne)
{
    // The fixed seed repeats the same sequence on each run, so a failing round can be reached
    // again.
    std::mt19937 Engine(31);
    const struct
    {
        uint32 Kind;
        int32 One;
    } Kinds[] = {{NormalUInt8Member, 255}, {BinormalInt8Member, 127}, {NormalUInt16Member, 65535},
                 {BinormalInt16Member, 32767}};
    for (const auto &K : Kinds)
    {
        for (int32 Round = 0; Round < 2000; ++Round)
        {
            int32 Count = 1 + (int32)(Engine() % 4);
            real64 Real[4], Total = 0;
            for (int32 I = 0; I < Count; ++I)
            {
                Real[I] = std::uniform_real_distribution<real64>(0.0, 1.0)(Engine);
                Total += Real[I];
            }
            // The correction gives missing units to the front and takes surplus ones from the
            // back, so the heaviest weight has to come first.
            std::sort(Real, Real + Count, [](real64 A, real64 B) { return A > B; });
            WeightCase C = {K.Kind, {0, 0, 0, 0}, Count, {0, 0, 0, 0}};
            int32 Rounded[4];
            for (int32 I = 0; I < Count; ++I)
            {
                // Each weight is off by at most half a unit after rounding. Four weights are then
                // off by at most two in total, so moving each by no more than one is enough to
                // reach the exact sum.
                Rounded[I] = (int32)std::lround(Real[I] / Total * K.One);
            }
            uint8 Bytes[8];
            StoreWeights(C, Rounded, Bytes);
            MemberDefinition Weights = DefineMember(K.Kind, "BoneWeights", 0, Count);
            EnsureExactOneNorm(&Weights, Bytes);
            int32 Sum = 0;
            for (int32 I = 0; I < Count; ++I)
            {
                int32 W = LoadWeight(K.Kind, Bytes, I);
                ASSERT_LE(std::abs(W - Rounded[I]), 1);
                // Catches a signed weight of 0 that was lowered to -1, which the difference check
                // above would let pass.
                ASSERT_GE(W, 0);
                Sum += W;
            }
            ASSERT_EQ(K.One, Sum) << "kind " << K.Kind << " round " << Round;
        }
    }
}

TEST(ApplyBasisToVertices, MovesEachComponentItsOwnWay)
{
    // Y up to Z up, centimetres to metres: x stays, y becomes z, z becomes -y.
    const real32 L[9] = {0.01f, 0, 0, 0, 0, -0.01f, 0, 0.01f, 0};
    real32 InverseL[9];
    ASSERT_TRUE(MatrixInvert3x3(InverseL, L));
    const real32 Offset[3] = {0, 0, 0.5f};
    real32 V[14] = {100, 200, 300, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0.25f, 0.75f};  // layout 9
    // Position (100, 200, 300) becomes (1, -3, 2 + 0.5), since the offset is added after the
    // matrix. The normal, tangent and binormal turn without the offset and come out with length
    // one despite the 0.01 scale. Texture coordinates stay.
    ApplyBasisToVertices(1, PositionNormalTangentBinormalUVLayout, V, Offset, L, InverseL, true);
    const real32 Expected[14] = {1, -3, 2.5f, 0, 0, 1, 1, 0, 0, 0, -1, 0, 0.25f, 0.75f};
    EXPECT_TRUE(RealsNear(Expected, V, 14, 1e-6f));

    // Without renormalising, normals scale by the inverse transpose.
    real32 W[6] = {0, 0, 0, 0, 1, 0};
    ApplyBasisToVertices(1, StandardVertexLayouts[2], W, Offset, L, InverseL, false);
    // The inverse of a 0.01 scale is 100, and y turns into z, so the normal (0, 1, 0) ends as (0,
    // 0, 100).
    EXPECT_FLOAT_EQ(100.0f, W[5]);

    // A normal too short to normalise becomes zero; the bone members of a
    // skinned layout are left as they were.
    const real32 Identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const real32 Zero[3] = {0, 0, 0};
    PackedVertex P;
    std::memset(&P, 0, sizeof(P));
    P.Weights[0] = 255;
    P.Indices[0] = 7;
    real32 Tiny[3] = {0, 0, 0.000001f};
    real32 Frame[15];
    std::memset(Frame, 0, sizeof(Frame));
    VectorCopy3(Frame + 3, Tiny);
    ApplyBasisToVertices(1, PositionNormalFrameLayout, Frame, Zero, Identity, Identity, true);
    EXPECT_TRUE(RealsNear(Zero, Frame + 3, 3, 0.0f));
    // Stands for the normal (0, 1, 0) in packed form. It is turned to z, brought back to length
    // one and packed again, hence 127 in Normal[2]. The position was zero, so it receives just the
    // offset.
    P.Normal[1] = 127;
    ApplyBasisToVertices(1, PackedLayout, &P, Offset, L, InverseL, true);
    EXPECT_EQ(127, P.Normal[2]);
    EXPECT_EQ(255, P.Weights[0]);
    EXPECT_EQ(7, P.Indices[0]);
    EXPECT_EQ(0.5f, P.Position[2]);
}

} // namespace
