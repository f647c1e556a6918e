/*
 * Defines the predefined vertex layouts as tables closed by EndMember, and reads, writes and
 * transforms vertices whose layout is known only at run time. Counting walks a table up to its
 * EndMember; reading and writing pass the table to the conversion and merge functions, so no
 * member offset is worked out here. CopyVertex checks its arguments and then goes through
 * ConvertVertexAt, while the writers describe their value as a one-member layout and merge it in.
 * ApplyBasisToVertices converts chunks into one fixed frame layout, transforms them there and
 * merges them back.
 */
#include "rt/tessom_vertex_data.h"

#include "rt/tessom_format.h"
#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string.h"
#include "rt/tessom_variant_builder.h"

#include <cstring>

// ------------------------------------------------------------------ layouts

static const char *const StandardComponentNames[] = {
    "Position", "Normal", "Tangent", "Binormal", "TangentBinormalCross", "BoneIndices", "BoneWeights",
};

// The members of the predefined layouts, as short names for the tables.
#define P DefineMember(Real32Member, "Position", 0, 3)
#define N DefineMember(Real32Member, "Normal", 0, 3)
#define T DefineMember(Real32Member, "Tangent", 0, 3)
#define B DefineMember(Real32Member, "Binormal", 0, 3)
#define C DefineMember(Real32Member, "TangentBinormalCross", 0, 3)
#define UV2 DefineMember(Real32Member, "TextureCoordinates0", 0, 2)
#define UV3 DefineMember(Real32Member, "TextureCoordinates0", 0, 3)
#define I1 DefineMember(UInt32Member, "BoneIndices", 0, 1)
// Two members from one short name, weights first and then indices of the same width, so these
// layouts have one more member than their lists suggest.
#define W2 DefineMember(NormalUInt8Member, "BoneWeights", 0, 2), DefineMember(UInt8Member, "BoneIndices", 0, 2)
#define W4 DefineMember(NormalUInt8Member, "BoneWeights", 0, 4), DefineMember(UInt8Member, "BoneIndices", 0, 4)
#define END DefineMember(EndMember)

const MemberDefinition PositionLayout[] = {P, END};
static const MemberDefinition Layout2[] = {P, UV2, END};
static const MemberDefinition Layout3[] = {P, N, END};
static const MemberDefinition Layout4[] = {P, N, T, END};
static const MemberDefinition Layout5[] = {P, N, T, UV2, END};
static const MemberDefinition Layout6[] = {P, N, T, B, END};
const MemberDefinition PositionNormalFrameLayout[] = {P, N, T, B, C, END};
const MemberDefinition PositionNormalUVLayout[] = {P, N, UV2, END};
const MemberDefinition PositionNormalTangentBinormalUVLayout[] = {P, N, T, B, UV2, END};
static const MemberDefinition Layout10[] = {P, N, UV3, END};
static const MemberDefinition Layout11[] = {P, N, T, B, UV3, END};
static const MemberDefinition Layout12[] = {P, I1, N, END};
static const MemberDefinition Layout13[] = {P, I1, N, T, END};
static const MemberDefinition Layout14[] = {P, I1, N, T, UV3, END};
static const MemberDefinition Layout15[] = {P, I1, N, T, B, END};
static const MemberDefinition Layout16[] = {P, I1, N, UV2, END};
static const MemberDefinition Layout17[] = {P, I1, N, T, B, UV2, END};
static const MemberDefinition Layout18[] = {P, W2, N, END};
static const MemberDefinition Layout19[] = {P, W2, N, T, END};
static const MemberDefinition Layout20[] = {P, W2, N, T, UV2, END};
static const MemberDefinition Layout21[] = {P, W2, N, T, B, END};
static const MemberDefinition Layout22[] = {P, W2, N, UV2, END};
static const MemberDefinition Layout23[] = {P, W2, N, T, B, UV2, END};
static const MemberDefinition Layout24[] = {P, W4, N, END};
static const MemberDefinition Layout25[] = {P, W4, N, T, END};
static const MemberDefinition Layout26[] = {P, W4, N, T, UV2, END};
static const MemberDefinition Layout27[] = {P, W4, N, T, B, END};
static const MemberDefinition Layout28[] = {P, W4, N, UV2, END};
static const MemberDefinition Layout29[] = {P, W4, N, T, B, UV2, END};

#undef P
#undef N
#undef T
#undef B
#undef C
#undef UV2
#undef UV3
#undef I1
#undef W2
#undef W4
#undef END

// The place in this array is the layout number less one, so the order is fixed: entry 6 is
// PositionNormalFrameLayout, layout 7.
const MemberDefinition *const StandardVertexLayouts[StandardVertexLayoutCount] = {
    PositionLayout, Layout2,  Layout3,  Layout4,  Layout5,  Layout6,  PositionNormalFrameLayout,
    PositionNormalUVLayout, PositionNormalTangentBinormalUVLayout, Layout10, Layout11, Layout12, Layout13,
    Layout14, Layout15, Layout16, Layout17, Layout18, Layout19, Layout20, Layout21, Layout22, Layout23,
    Layout24, Layout25, Layout26, Layout27, Layout28, Layout29,
};

// ------------------------------------------------------------------ queries

bool32 IsStandardVertexComponent(const char *Name)
{
    // This comparison is exact, unlike the member search of MergeObject: a member named "position"
    // is written as a position but is not standard here.
    for (const char *Standard : StandardComponentNames)
    {
        if (StringsAreEqual(Name, Standard))
        {
            return true;
        }
    }
    return false;
}

// Skipping the weights makes a pair of weights and indices count once: layout 23 has seven members
// and gives 6.
int32 GetVertexComponentCount(const MemberDefinition *VertexType)
{
    int32 Count = 0;
    for (const MemberDefinition *M = VertexType; M && M->Type != EndMember; ++M)
    {
        if (!StringsAreEqual(M->Name, "BoneWeights"))
        {
            ++Count;
        }
    }
    return Count;
}

int32 GetVertexChannelCount(const MemberDefinition *VertexType)
{
    int32 Count = 0;
    // The null test covers a missing table only; a table without EndMember would be read past its
    // end.
    for (const MemberDefinition *M = VertexType; M && M->Type != EndMember; ++M)
    {
        if (!IsStandardVertexComponent(M->Name))
        {
            ++Count;
        }
    }
    return Count;
}

int32 GetVertexBoneWeightCount(const MemberDefinition *VertexType)
{
    const MemberDefinition *Bones = FindMemberByName(VertexType, 0, "BoneWeights", 0);
    if (!Bones)
    {
        // Layouts 12 to 17 name one bone and have no weights, so the width of BoneIndices, 1,
        // serves as the count.
        Bones = FindMemberByName(VertexType, 0, "BoneIndices", 0);
    }
    return Bones ? GetMemberArrayWidth(Bones) : 0;
}

void MakeTextureCoordinatesName(int32 Index, char *Buffer)
{
    FormatText(VertexChannelNameSize, Buffer, "%s%d", "TextureCoordinates", Index);
}

void MakeDiffuseColorName(int32 Index, char *Buffer)
{
    FormatText(VertexChannelNameSize, Buffer, "%s%d", "DiffuseColor", Index);
}

// ------------------------------------------------------ copying and writing

void ConvertVertexAt(const MemberDefinition *VertexType, const void *Vertices, int32 Index,
                     const MemberDefinition *AsType, void *Dest)
{
    // Vertices lie packed, so the stride is the object size of the layout. Index is not checked
    // here; CopyVertex does that before calling.
    const uint8 *Vertex = (const uint8 *)Vertices + (uint32)Index * GetTotalObjectSize(VertexType);
    ConvertObject(VertexType, Vertex, AsType, Dest);
}

void CopyVertex(const vertex_data *VertexData, int32 VertexIndex, const MemberDefinition *As, void *Dest)
{
    if (!As)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): As is not allowed to be 0", __FILE__, __LINE__);
        return;
    }
    if (!Dest)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): Dest is not allowed to be 0", __FILE__, __LINE__);
        return;
    }
    // Null vertex data counts as having no vertices, so every index takes the out-of-range path
    // and Dest still gets a defined value.
    int32 Count = VertexData ? VertexData->VertexCount : 0;
    if (VertexIndex < 0 || VertexIndex >= Count)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): VertexIndex %d is out of range [0, %d)", __FILE__, __LINE__,
            VertexIndex, Count);
        MakeEmptyDataTypeObject(As, Dest);
        return;
    }
    ConvertVertexAt(VertexData->VertexType, VertexData->Vertices, VertexIndex, As, Dest);
}

// Merges three reals as the one member Name into the vertex. The layout is
// built per call, so the writers are reentrant.
static void MergeComponent(const MemberDefinition *VertexType, void *Vertex, const char *Name, const real32 *Value)
{
    const MemberDefinition Single[] = {DefineMember(Real32Member, Name, 0, 3), DefineMember(EndMember)};
    MergeObject(Single, Value, VertexType, Vertex);
}

void WriteVertexPosition(const MemberDefinition *VertexType, void *Vertex, const real32 *Position)
{
    MergeObject(PositionLayout, Position, VertexType, Vertex);
}

void WriteVertexNormal(const MemberDefinition *VertexType, void *Vertex, const real32 *Normal)
{
    MergeComponent(VertexType, Vertex, "Normal", Normal);
}

void WriteVertexDiffuseColor(const MemberDefinition *VertexType, void *Vertex, int32 Index, const real32 *Colour)
{
    char Name[VertexChannelNameSize];
    MakeDiffuseColorName(Index, Name);
    MergeComponent(VertexType, Vertex, Name, Colour);
}

void WriteVertexTextureCoordinates(const MemberDefinition *VertexType, void *Vertex, int32 Index,
                                   const real32 *Coordinates)
{
    char Name[VertexChannelNameSize];
    MakeTextureCoordinatesName(Index, Name);
    MergeComponent(VertexType, Vertex, Name, Coordinates);
}

// --------------------------------------------------------------- exact one

template <typename Element> static void MakeExactOne(int32 Count, int32 One, void *Weights)
{
    // Rounding leaves integer weights slightly off One: 0.5, 0.25, 0.25 and 0 become 128, 64, 64
    // and 0 as uint8, which sum to 256 and not 255.
    Element *W = (Element *)Weights;
    int32 Sum = 0;
    for (int32 I = 0; I < Count; ++I)
    {
        Sum += W[I];
    }
    // Negative for a surplus, positive for a deficit. A difference larger than Count is more than
    // one step per weight could mend, so neither branch runs.
    int32 D = One - Sum;
    if (D < 0 && -D <= Count)
    {
        // One pass, so each weight gives up at most one. Starting at the end spares the leading
        // weights, and skipping zeros keeps unsigned weights from wrapping: 128, 64, 64, 0 becomes
        // 128, 64, 63, 0.
        for (int32 I = Count - 1; I >= 0 && D < 0; --I)
        {
            if (W[I] > 0)
            {
                W[I] = (Element)(W[I] - 1);
                ++D;
            }
        }
    }
    else if (D > 0 && D <= Count)
    {
        // From the front this time: 84, 84, 84, 0 sums to 252, D is 3, and the result is 85, 85,
        // 85, 0. The test against One keeps a full weight from overflowing its type.
        for (int32 I = 0; I < Count && D > 0; ++I)
        {
            if (W[I] < One)
            {
                W[I] = (Element)(W[I] + 1);
                --D;
            }
        }
    }
}

// Weights points at the weights themselves, not at the vertex holding them, and must have the
// width and element type that WeightsMember describes.
void EnsureExactOneNorm(const MemberDefinition *WeightsMember, void *Weights)
{
    int32 Count = GetMemberArrayWidth(WeightsMember);
    switch (WeightsMember->Type)
    {
    case Real32Member:
        break;
    case BinormalInt8Member:
        // In each integer case One is the largest value of the element type.
        MakeExactOne<int8>(Count, 127, Weights);
        break;
    case NormalUInt8Member:
        MakeExactOne<uint8>(Count, 255, Weights);
        break;
    case BinormalInt16Member:
        MakeExactOne<int16>(Count, 32767, Weights);
        break;
    case NormalUInt16Member:
        MakeExactOne<uint16>(Count, 65535, Weights);
        break;
    default:
        Log(LogError, LogOriginTriTopology, "%s(%d): EnsureExactOneNorm called on unsupported type %d\n", __FILE__,
            __LINE__, (int32)WeightsMember->Type);
        break;
    }
}

// ------------------------------------------------------------ basis change

// The layout-7 vertex that every layout is read into.
struct FrameVertex
{
    // Field order must follow PositionNormalFrameLayout, because the conversion writes by that
    // table and the loop reads by these fields. The size check below would not notice two swapped
    // fields.
    real32 Position[3];
    real32 Normal[3];
    real32 Tangent[3];
    real32 Binormal[3];
    real32 TangentBinormalCross[3];
};
static_assert(sizeof(FrameVertex) == 60, "a vertex of layout 7");

void ApplyBasisToVertices(int32 VertexCount, const MemberDefinition *VertexType, void *Vertices,
                          const real32 *Affine3, const real32 *L, const real32 *InverseL, bool32 Renormalise)
{
    // Normals need this matrix to stay perpendicular when L scales unevenly. With L doubling x,
    // tangent (1, -1, 0) becomes (2, -1, 0) and normal (1, 1, 0) becomes (0.5, 1, 0), whose dot
    // product is 0; L itself would give (2, 1, 0) and a product of 3.
    real32 NormalMatrix[9];  // (L⁻¹)ᵀ
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            NormalMatrix[3 * Row + Col] = InverseL[3 * Col + Row];
        }
    }
    uint32 Stride = GetTotalObjectSize(VertexType);
    uint8 *Vertex = (uint8 *)Vertices;
    // A fixed stack buffer of 64 frames avoids an allocation that grows with VertexCount; 130
    // vertices run as 64, 64 and 2.
    const int32 ChunkSize = 64;
    for (int32 First = 0; First < VertexCount; First += ChunkSize, Vertex += ChunkSize * Stride)
    {
        int32 Count = VertexCount - First < ChunkSize ? VertexCount - First : ChunkSize;
        FrameVertex Frames[ChunkSize];
        // Components that the layout lacks are transformed along with the rest, and the merge
        // below then drops them.
        ConvertObjects(Count, VertexType, Vertex, Stride, PositionNormalFrameLayout, Frames, sizeof(FrameVertex));
        for (int32 Index = 0; Index < Count; ++Index)
        {
            FrameVertex &Frame = Frames[Index];
            ApplyBasisToPosition(Affine3, L, Frame.Position);
            TransformVector3x3InPlace(Frame.Tangent, L);
            TransformVector3x3InPlace(Frame.Binormal, L);
            TransformVector3x3InPlace(Frame.Normal, NormalMatrix);
            TransformVector3x3InPlace(Frame.TangentBinormalCross, NormalMatrix);
            if (Renormalise)
            {
                NormalizeOrZero3(Frame.Tangent);
                NormalizeOrZero3(Frame.Binormal);
                NormalizeOrZero3(Frame.TangentBinormalCross);
                NormalizeOrZero3(Frame.Normal);
            }
        }
        // Merging, not converting, leaves members outside the frame, such as bone data and texture
        // coordinates, as they were.
        MergeObjects(Count, PositionNormalFrameLayout, Frames, sizeof(FrameVertex), VertexType, Vertex, Stride);
    }
}
