/*
 * Builds an indexed triangle mesh from input points and triangle corners, sharing vertices whose
 * attributes agree. A pushed point fills the vertex slot of its own number with position and skin;
 * a pushed triangle then welds its corners, reusing a vertex from the ring of vertices made from
 * the same point or appending a new one. An optional tangent step splits vertices further and adds
 * frames. The results are written into caller memory as vertex data and a topology with triangles
 * grouped by material and sides linked across edges. Points have to be pushed before the triangles
 * that use them, and triangles before the tangent step.
 */
#include "rt/tessom_mesh_builder.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string.h"
#include "rt/tessom_tangent_frame.h"
#include "rt/tessom_variant_builder.h"
#include "rt/tessom_vertex_data.h"

#include <cstring>

namespace
{

enum
{
    FrameAttributeCount = 4,  // Normal, Tangent, Binormal, TangentBinormalCross
    FrameAttributeRealCount = 3,
    CornerFrameRealCount = FrameAttributeCount * FrameAttributeRealCount,
    ChannelRealCount = 4,
    // Also the limit on the number of attributes the in-place weld comparison can hold.
    MaxCopyRuns = 32
};

// Greatest length of the difference between two attribute values that still weld; the tests
// compare squares.
const real32 WeldTolerance = 0.001f;

// The layout the chosen bones are merged into a vertex from.
const MemberDefinition BoneWeightScratchLayout[] = {
    DefineMember(Real32Member, "BoneWeights", 0, MeshBuilderMaxBonesPerVertex),
    DefineMember(UInt32Member, "BoneIndices", 0, MeshBuilderMaxBonesPerVertex),
    DefineMember(EndMember),
};

// Must match BoneWeightScratchLayout member for member, because MergeObject reads this record
// through that layout.
struct BoneWeightScratch
{
    real32 BoneWeights[MeshBuilderMaxBonesPerVertex];
    uint32 BoneIndices[MeshBuilderMaxBonesPerVertex];
};

// The corner layout begins with the corner frame: four attributes of three
// reals; every channel follows as four reals.
const MemberDefinition CornerFrameMembers[FrameAttributeCount] = {
    DefineMember(Real32Member, "Normal", 0, 3),
    DefineMember(Real32Member, "Tangent", 0, 3),
    DefineMember(Real32Member, "Binormal", 0, 3),
    DefineMember(Real32Member, "TangentBinormalCross", 0, 3),
};

// A conversion between two layouts that stay the same for the builder's
// life, worked out once. When both hold only plain numbers and every member
// pair matched by name has one kind, converting is what ConvertObject does
// for such pairs: the common bytes copied, the rest cleared (or, merging,
// left alone). Anything else goes through the general conversion.
struct CopyRun
{
    uint32 SourceOffset;
    uint32 DestOffset;
    uint32 Size;
};

// Runs count only while Direct is true; otherwise the two types are handed to the general
// conversion.
struct LayoutCopy
{
    const MemberDefinition *SourceType;
    const MemberDefinition *DestType;
    // The bytes ConvertWith clears before it copies the runs.
    uint32 DestSize;
    bool32 Direct;
    int32 RunCount;
    CopyRun Runs[MaxCopyRuns];
};

// How welding compares two result vertices in place, when every corner
// attribute the layout stores lies in it as reals of that attribute alone:
// what reading both back into the corner layout and comparing would give,
// since the reals the layout lacks read as zero on both sides.
struct StoredAttribute
{
    uint32 Offset;
    // The smaller of the corner attribute's width and the width the layout stores.
    int32 RealCount;
    real32 Tolerance;
};

struct WeldComparison
{
    // False sends the comparison through the corner layout, reading both vertices back first.
    bool32 InPlace;
    int32 AttributeCount;
    StoredAttribute Attributes[MaxCopyRuns];
    int32 KeyOffset;  // of the key real in a vertex; -1 when the layout lacks it (it reads as zero)
};

// One distinct edge of input points in the neighbour-map table, with the
// first and the latest side code found on it.
struct EdgeEntry
{
    int32 VertexA;  // -1: free slot
    int32 VertexB;
    // Kept so that the last side on the edge can be linked back to it, which closes the cycle.
    int32 FirstSide;
    int32 LastSide;
};

} // namespace

// The record and its small arrays share one block; the per-vertex, per-triangle and edge arrays
// are blocks of their own. FreeMeshBuilder relies on that split.
struct MeshBuilder
{
    // PrepareWeldComparison and KeyTolerance copy these at creation, so a later change here would
    // not reach the in-place comparison.
    real32 NormalTolerance, TangentTolerance, BinormalTolerance, TangentBinormalCrossTolerance;
    real32 ChannelTolerances[MeshBuilderMaxChannels];

    const MemberDefinition *VertexType;
    uint32 VertexSize;
    int32 ChannelCount;

    // Result vertices and what is kept per vertex.
    int32 ResultVertexCapacity;
    // The number of input points announced at creation, whether or not they have been pushed.
    int32 VertexCount;
    int32 PushedVertexCount;
    // Starts at VertexCount, since the first slots belong to the input points; vertices split off
    // by welding follow after them.
    int32 ResultVertexCount;
    uint8 *ResultVertices;
    // The next vertex made from the same input point, going round; -1 for a point that no corner
    // has used yet.
    int32 *CoincidentRing;
    int32 *VertexToTriangle;  // push order
    int32 *InputVertexOf;
    real32 *WeldKeys;  // per vertex, its stored value of the key component

    // The point being built and its skin.
    real32 Position[3];
    int32 BoneCount;
    // Indexed by bone. Outside the point being built all sums are zero; ClearPoint restores that.
    real32 *BoneWeightSums;
    int32 *BoneStamps;  // PushedVertexCount + 1 for the bones the point touched
    // Each bone the point touched, listed once however often weight was added to it.
    int32 *TouchedBones;
    int32 TouchedBoneCount;
    int32 BoneWeightCount;  // N
    int64 LargestBoneIndex; // what the layout's BoneIndices can hold
    bool32 ReportedBoneIndex;
    const MemberDefinition *BoneWeightsMember;
    uint32 BoneWeightsOffset;
    BoneWeightScratch Top;

    // Triangles.
    int32 TriangleCapacity;
    int32 TriangleCount;
    // Three result vertex indices per triangle, in push order.
    int32 *Triangles;
    // The next triangle of the same material, or -1 at the end. The lists start in MaterialFirst
    // and run from the newest triangle to the oldest.
    int32 *TriangleNext;
    int32 MaterialCount;
    int32 *MaterialFirst;
    // Materials with at least one triangle, which is the number of groups written.
    int32 UsedMaterialCount;
    int32 EdgeSlotCount;
    EdgeEntry *EdgeHash;

    // The triangle being built.
    int32 CurrentMaterial;
    int32 CornerVertex[3];
    MemberDefinition *CornerLayout;
    // 12 frame reals plus 4 per channel, so 20 with two channels.
    int32 CornerRealCount;
    real32 *CornerBuffers;  // three corners
    real32 *CornerStored;   // the corner as the result stores it
    real32 *CornerScratch;  // a ring vertex read back into the corner layout
    uint8 *VertexScratch;   // the vertex the corner would make
    int32 KeyReal;          // the corner real that prefilters the ring walk
    real32 KeyTolerance;

    LayoutCopy CornerToVertex;
    LayoutCopy VertexToCorner;
    LayoutCopy PositionToVertex;
    WeldComparison Weld;

    int32 ComponentNameCount;
    // The caller's own string pointers; the characters are copied only when the results are
    // written.
    const char **ComponentNames;
};

namespace
{

// ------------------------------------------------------------ layout copies

bool IsPlainNumber(uint32 Kind)
{
    // Relies on the plain number kinds lying together in the enumeration, from Real32Member to
    // UInt32Member.
    return Kind >= Real32Member && Kind <= UInt32Member;
}

// Appends Run, joined to the last one when it continues it on both sides
// (Normal, Tangent and Binormal usually do).
void AddRun(LayoutCopy *Copy, const CopyRun &Run)
{
    if (Copy->RunCount > 0)
    {
        CopyRun &Last = Copy->Runs[Copy->RunCount - 1];
        // For example Normal copied from 12 to 0 and Tangent from 24 to 12, each 12 bytes, become
        // one run of 24 bytes.
        if (Last.SourceOffset + Last.Size == Run.SourceOffset &&
            Last.DestOffset + Last.Size == Run.DestOffset)
        {
            Last.Size += Run.Size;
            return;
        }
    }
    Copy->Runs[Copy->RunCount++] = Run;
}

// Walks the destination members, looks up the source member of the same name for each and notes
// the bytes both share. A destination member without a partner gets no run: it is zero after
// ConvertWith and untouched after MergeWith.
void PrepareLayoutCopy(LayoutCopy *Copy, const MemberDefinition *SourceType, const MemberDefinition *DestType)
{
    Copy->SourceType = SourceType;
    Copy->DestType = DestType;
    Copy->DestSize = GetTotalObjectSize(DestType);
    Copy->Direct = true;
    Copy->RunCount = 0;
    for (const MemberDefinition *M = SourceType; M && M->Type != EndMember; ++M)
    {
        // One source member that is not a plain number rules out the direct way, even if the
        // destination does not use it.
        Copy->Direct = Copy->Direct && IsPlainNumber(M->Type);
    }
    // Members follow one another without padding, so offsets are the sums of the member sizes.
    uint32 DestOffset = 0;
    for (const MemberDefinition *D = DestType; Copy->Direct && D->Type != EndMember; ++D)
    {
        void *SourceOffset = 0;
        // Searching from base address 0 makes the returned address the offset itself.
        const MemberDefinition *S = FindMemberByName(SourceType, 0, D->Name, &SourceOffset);
        uint32 DestSize = GetMemberTypeSize(D);
        // AddRun does not check its bounds, so the limit is tested here, even when the run would
        // have been joined to the last one.
        if (!IsPlainNumber(D->Type) || (S && (S->Type != D->Type || Copy->RunCount == MaxCopyRuns)))
        {
            Copy->Direct = false;
        }
        else if (S)
        {
            uint32 SourceSize = GetMemberTypeSize(S);
            // Only the common bytes are copied: three reals meeting four give a run of 12 bytes.
            AddRun(Copy, {(uint32)(uintptr_t)SourceOffset, DestOffset, SourceSize < DestSize ? SourceSize : DestSize});
        }
        DestOffset += DestSize;
    }
}

// The runs are a few bytes each: copied inline, by words where they can be.
inline void CopyRuns(const LayoutCopy &Copy, const uint8 *Source, uint8 *Dest)
{
    for (int32 Index = 0; Index < Copy.RunCount; ++Index)
    {
        const CopyRun &Run = Copy.Runs[Index];
        const uint8 *From = Source + Run.SourceOffset;
        uint8 *To = Dest + Run.DestOffset;
        // A run of 14 bytes is copied as three words, then bytes 12 and 13 singly.
        uint32 Words = Run.Size / 4, Byte = 4 * Words;
        for (uint32 Word = 0; Word < Words; ++Word)
        {
            std::memcpy(To + 4 * Word, From + 4 * Word, 4);
        }
        for (; Byte < Run.Size; ++Byte)
        {
            To[Byte] = From[Byte];
        }
    }
}

void ConvertWith(const LayoutCopy &Copy, const void *Source, void *Dest)
{
    if (!Copy.Direct)
    {
        ConvertObject(Copy.SourceType, Source, Copy.DestType, Dest);
        return;
    }
    // Clears the whole destination, so whatever it held before is lost; MergeWith is the form that
    // keeps it.
    std::memset(Dest, 0, Copy.DestSize);
    CopyRuns(Copy, (const uint8 *)Source, (uint8 *)Dest);
}

// Leaves destination members without a run alone. Welding depends on this to lay corner attributes
// over a vertex that already has position and skin.
void MergeWith(const LayoutCopy &Copy, const void *Source, void *Dest)
{
    if (!Copy.Direct)
    {
        MergeObject(Copy.SourceType, Source, Copy.DestType, Dest);
        return;
    }
    CopyRuns(Copy, (const uint8 *)Source, (uint8 *)Dest);
}

// ------------------------------------------------------------------ access

uint8 *VertexAt(const MeshBuilder *Builder, int32 Vertex)
{
    return Builder->ResultVertices + (size_t)Builder->VertexSize * (uint32)Vertex;
}

real32 *CornerBuffer(const MeshBuilder *Builder, int32 Corner)
{
    return Builder->CornerBuffers + (size_t)Builder->CornerRealCount * (uint32)Corner;
}

void ReportMisuse(const char *What, int32 Value, int32 Limit)
{
    Log(LogError, LogOriginVertexData, "%s(%d): Mesh builder: %s %d is outside [0, %d) and was ignored", __FILE__,
        __LINE__, What, Value, Limit);
}

bool InRange(int32 Value, int32 Limit, const char *What)
{
    if (Value >= 0 && Value < Limit)
    {
        return true;
    }
    ReportMisuse(What, Value, Limit);
    return false;
}

// ------------------------------------------------------------------ sizes

struct BuilderSizes
{
    size_t Capacity;         // result vertices
    size_t TriangleCapacity;
    size_t EdgeSlots;
    size_t VertexBytes;
    size_t TriangleBytes;
    size_t EdgeBytes;
    size_t PerVertexBytes;   // one int32 or real32 per result vertex
};

// Fails above 32 bits even where size_t is wider, since the allocation hooks take 32-bit sizes.
bool Multiply(size_t A, size_t B, size_t *Result)
{
    return !__builtin_mul_overflow(A, B, Result) && *Result <= UINT32_MAX;
}

// Every size the builder allocates, in size_t; false when one cannot be
// expressed (the hooks take 32-bit sizes, indices are 32-bit signed).
bool ComputeBuilderSizes(int32 VertexCount, int32 TriangleCount, uint32 VertexSize, BuilderSizes *Sizes)
{
    // For 60 points and 100 triangles: 300 corners, 360 with the points, room for 1440 vertices,
    // 200 triangles, 600 sides and 1201 edge slots. Even 200 triangles that add a vertex at each
    // corner and are split once more by the tangent step need at most 60 + 600 + 600 = 1260
    // vertices. The extra edge slot guarantees that one stays free.
    size_t Corners = 0, Sum = 0, SideCapacity = 0;
    return Multiply((uint32)TriangleCount, 3, &Corners) &&
           !__builtin_add_overflow(Corners, (size_t)(uint32)VertexCount, &Sum) &&
           Multiply(Sum, 4, &Sizes->Capacity) && Sizes->Capacity <= INT32_MAX &&
           Multiply((uint32)TriangleCount, 2, &Sizes->TriangleCapacity) &&
           Multiply(Sizes->TriangleCapacity, 3, &SideCapacity) && SideCapacity <= INT32_MAX &&
           Multiply(SideCapacity, 2, &Sizes->EdgeSlots) && ++Sizes->EdgeSlots <= INT32_MAX &&
           Multiply(Sizes->Capacity, VertexSize, &Sizes->VertexBytes) &&
           Multiply(Sizes->Capacity, sizeof(int32), &Sizes->PerVertexBytes) &&
           Multiply(SideCapacity, sizeof(int32), &Sizes->TriangleBytes) &&
           Multiply(Sizes->EdgeSlots, sizeof(EdgeEntry), &Sizes->EdgeBytes);
}

// ------------------------------------------------------------- creation

void BuildCornerLayout(MeshBuilder *Builder)
{
    // The array was sized for four frame members, ChannelCount channels and the end marker, so the
    // members accepted below must be as many as GetVertexChannelCount reports.
    MemberDefinition *Out = Builder->CornerLayout;
    for (const MemberDefinition &Frame : CornerFrameMembers)
    {
        *Out++ = Frame;
    }
    for (const MemberDefinition *M = Builder->VertexType; M->Type != EndMember; ++M)
    {
        if (!IsStandardVertexComponent(M->Name))
        {
            *Out = *M;
            // A channel keeps its name but becomes four reals, whatever the vertex stores; the
            // layout copies convert between the two forms.
            Out->Type = Real32Member;
            Out->ArrayWidth = ChannelRealCount;
            Out->ReferenceType = 0;
            ++Out;
        }
    }
    *Out = DefineMember(EndMember);
}

// The limit of the BoneIndices member's kind: a larger bone would be cut to
// its low bits and land on another bone.
int64 LargestStorableBoneIndex(const MemberDefinition *VertexType)
{
    const MemberDefinition *Indices = FindMemberByName(VertexType, 0, "BoneIndices", 0);
    switch (Indices ? Indices->Type : (uint32)EndMember)
    {
    case Int8Member:
    case BinormalInt8Member:
        return INT8_MAX;
    case UInt8Member:
    case NormalUInt8Member:
        return UINT8_MAX;
    case Int16Member:
    case BinormalInt16Member:
        return INT16_MAX;
    case UInt16Member:
    case NormalUInt16Member:
        return UINT16_MAX;
    case Real32Member:
        // Above 2^24 a 32-bit real no longer holds every integer: 16777217 would read back as
        // 16777216.
        return 1 << 24;
    default:
        // Reached for the other kinds, and when the layout has no BoneIndices, where there is
        // nothing to cut off.
        return INT32_MAX;
    }
}

void PrepareWeldComparison(MeshBuilder *Builder);

// The order matters: the tolerances come first, then the corner layout, then the copies built from
// it, and PrepareWeldComparison last, because it reads all of these.
void SetUpBuilderRecord(MeshBuilder *Builder, int32 VertexCount, int32 MaterialSlots, int32 BoneCount,
                        const MemberDefinition *VertexType, const BuilderSizes &Sizes)
{
    Builder->NormalTolerance = Builder->TangentTolerance = WeldTolerance;
    Builder->BinormalTolerance = Builder->TangentBinormalCrossTolerance = WeldTolerance;
    for (real32 &Tolerance : Builder->ChannelTolerances)
    {
        Tolerance = WeldTolerance;
    }
    Builder->VertexType = VertexType;
    Builder->VertexSize = GetTotalObjectSize(VertexType);
    Builder->ChannelCount = GetVertexChannelCount(VertexType);
    Builder->ResultVertexCapacity = (int32)Sizes.Capacity;
    Builder->VertexCount = VertexCount;
    Builder->ResultVertexCount = VertexCount;
    Builder->BoneCount = BoneCount;
    // Limited to what the scratch record Top can hold.
    int32 BoneWeightCount = GetVertexBoneWeightCount(VertexType);
    Builder->BoneWeightCount =
        BoneWeightCount < MeshBuilderMaxBonesPerVertex ? BoneWeightCount : MeshBuilderMaxBonesPerVertex;
    Builder->LargestBoneIndex = LargestStorableBoneIndex(VertexType);
    void *WeightsOffset = 0;
    Builder->BoneWeightsMember = FindMemberByName(VertexType, 0, "BoneWeights", &WeightsOffset);
    Builder->BoneWeightsOffset = (uint32)(uintptr_t)WeightsOffset;
    Builder->TriangleCapacity = (int32)Sizes.TriangleCapacity;
    Builder->MaterialCount = MaterialSlots;
    Builder->EdgeSlotCount = (int32)Sizes.EdgeSlots;
    Builder->CornerRealCount = CornerFrameRealCount + ChannelRealCount * Builder->ChannelCount;
    Builder->ComponentNameCount = GetVertexComponentCount(VertexType);

    BuildCornerLayout(Builder);
    // The ring walk is prefiltered by one real: the first of the last
    // channel (in the exporter's layouts the last texture coordinates), else
    // the normal's x.
    Builder->KeyReal = Builder->ChannelCount ? Builder->CornerRealCount - ChannelRealCount : 0;
    // Must be the tolerance of the attribute that holds the key real, otherwise MayMatch could
    // reject vertices the full comparison would accept. With two channels the key is real 16, the
    // first of channel 1.
    Builder->KeyTolerance =
        Builder->ChannelCount ? Builder->ChannelTolerances[Builder->ChannelCount - 1] : Builder->NormalTolerance;
    PrepareLayoutCopy(&Builder->CornerToVertex, Builder->CornerLayout, VertexType);
    PrepareLayoutCopy(&Builder->VertexToCorner, VertexType, Builder->CornerLayout);
    PrepareLayoutCopy(&Builder->PositionToVertex, PositionLayout, VertexType);
    PrepareWeldComparison(Builder);
    for (int32 Material = 0; Material < MaterialSlots; ++Material)
    {
        Builder->MaterialFirst[Material] = -1;
    }
    // Corner attributes that are never set thus read as zero.
    std::memset(Builder->CornerBuffers, 0, sizeof(real32) * 3 * (size_t)Builder->CornerRealCount);
}

// Clears only the slots of the input points, so that a point never pushed still has defined bytes.
// Slots behind them are written whole when a vertex is appended.
void InitialisePointSlots(MeshBuilder *Builder)
{
    std::memset(Builder->ResultVertices, 0, (size_t)Builder->VertexSize * (uint32)Builder->VertexCount);
    for (int32 Point = 0; Point < Builder->VertexCount; ++Point)
    {
        Builder->CoincidentRing[Point] = -1;
        Builder->VertexToTriangle[Point] = -1;
        Builder->InputVertexOf[Point] = Point;
    }
}

template <typename T> bool Allocate(T **Array, size_t Bytes)
{
    *Array = (T *)TessomAllocate((uint32)Bytes);
    return *Array != 0;
}

// Stops at the first failure; FreeMeshBuilder releases what was taken.
bool AllocateArrays(MeshBuilder *Builder, const BuilderSizes &Sizes)
{
    // Fields after a failed one are still null from the cleared record, and freeing null does
    // nothing, so a half-filled builder can be released normally.
    return Allocate(&Builder->ResultVertices, Sizes.VertexBytes) &&
           Allocate(&Builder->CoincidentRing, Sizes.PerVertexBytes) &&
           Allocate(&Builder->VertexToTriangle, Sizes.PerVertexBytes) &&
           Allocate(&Builder->InputVertexOf, Sizes.PerVertexBytes) &&
           Allocate(&Builder->WeldKeys, Sizes.PerVertexBytes) && Allocate(&Builder->Triangles, Sizes.TriangleBytes) &&
           Allocate(&Builder->TriangleNext, Sizes.TriangleCapacity * sizeof(int32)) &&
           Allocate(&Builder->EdgeHash, Sizes.EdgeBytes);
}

// The record and its small arrays in one block.
MeshBuilder *AllocateBuilderRecord(const MemberDefinition *VertexType, int32 BoneCount, int32 MaterialSlots)
{
    // The record is registered first and so lies at offset 0: Builder is the address of the whole
    // block, and one deallocation frees the small arrays with it.
    int32 Channels = GetVertexChannelCount(VertexType);
    uint32 CornerBytes = sizeof(real32) * (CornerFrameRealCount + ChannelRealCount * (uint32)Channels);
    uint32 BoneBytes = sizeof(int32) * (uint32)BoneCount;
    MeshBuilder *Builder = 0;
    int32 Record = MultiAllocPointer(&Builder, sizeof(MeshBuilder));
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, CornerLayout),
                           sizeof(MemberDefinition) * (FrameAttributeCount + (uint32)Channels + 1));
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, CornerBuffers), 3 * CornerBytes);
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, CornerStored), CornerBytes);
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, CornerScratch), CornerBytes);
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, VertexScratch), GetTotalObjectSize(VertexType));
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, BoneWeightSums), BoneBytes);
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, BoneStamps), BoneBytes);
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, TouchedBones), BoneBytes);
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, MaterialFirst), sizeof(int32) * (uint32)MaterialSlots);
    MultiAllocInnerPointer(Record, offsetof(MeshBuilder, ComponentNames),
                           sizeof(const char *) * (uint32)GetVertexComponentCount(VertexType));
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return 0;
    }
    // Every field starts at zero except the parts just patched in.
    MeshBuilder Parts = *Builder;
    // Would erase the patched pointers too, hence the copy taken above. An inner array added to
    // the block has to be restored below as well, or it stays null.
    std::memset(Builder, 0, sizeof(MeshBuilder));
    Builder->CornerLayout = Parts.CornerLayout;
    Builder->CornerBuffers = Parts.CornerBuffers;
    Builder->CornerStored = Parts.CornerStored;
    Builder->CornerScratch = Parts.CornerScratch;
    Builder->VertexScratch = Parts.VertexScratch;
    Builder->BoneWeightSums = Parts.BoneWeightSums;
    Builder->BoneStamps = Parts.BoneStamps;
    Builder->TouchedBones = Parts.TouchedBones;
    Builder->MaterialFirst = Parts.MaterialFirst;
    Builder->ComponentNames = Parts.ComponentNames;
    return Builder;
}

bool CountsAreValid(int32 VertexCount, int32 TriangleCount, int32 MaterialCount, int32 BoneCount,
                    const MemberDefinition *VertexType)
{
    // Tested first, because the channel count further down is read from the layout.
    if (!VertexType)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): A mesh builder needs a vertex layout", __FILE__, __LINE__);
        return false;
    }
    // The bone limit keeps the three arrays of four bytes per bone below the 2 GB a multi-part
    // allocation accepts.
    if (VertexCount < 0 || TriangleCount < 0 || MaterialCount < 0 || BoneCount < 0 ||
        BoneCount > INT32_MAX / 16)
    {
        Log(LogError, LogOriginVertexData,
            "%s(%d): Invalid mesh builder counts (%d vertices, %d triangles, %d materials, %d bones)", __FILE__,
            __LINE__, VertexCount, TriangleCount, MaterialCount, BoneCount);
        return false;
    }
    int32 Channels = GetVertexChannelCount(VertexType);
    // ChannelTolerances has a fixed number of entries, one per channel.
    if (Channels > MeshBuilderMaxChannels)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): The vertex layout has %d channels, more than %d", __FILE__,
            __LINE__, Channels, (int32)MeshBuilderMaxChannels);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- points

void ReportUnstorableBone(MeshBuilder *Builder, int32 Bone)
{
    // One warning per builder, however many vertices are affected.
    if (!Builder->ReportedBoneIndex)
    {
        Builder->ReportedBoneIndex = true;
        Log(LogWarning, LogOriginVertexData,
            "%s(%d): Bone %d does not fit the vertex layout's BoneIndices (at most %d); vertices keep their "
            "weights on the bones that fit",
            __FILE__, __LINE__, Bone, (int32)Builder->LargestBoneIndex);
    }
}

// Keeps (Weight, Bone) in the top list, heaviest first and, among equal
// weights, the lower bone first; the lightest entry falls out.
void InsertTopBone(BoneWeightScratch *Top, int32 Count, real32 Weight, int32 Bone)
{
    // With 0.5 on bone 2 and 0.3 on bone 7, adding 0.3 on bone 4 stops at entry 1, since the
    // weights are equal and 7 is above 4. The order becomes 2, 4, 7 whichever bone was touched
    // first. Unused entries weigh zero and so give way to any positive weight.
    int32 At = 0;
    while (At < Count && !(Top->BoneWeights[At] < Weight ||
                           (Top->BoneWeights[At] == Weight && Top->BoneIndices[At] > (uint32)Bone)))
    {
        ++At;
    }
    if (At == Count)
    {
        return;
    }
    // Runs from the back so that no entry is overwritten before it has been moved.
    for (int32 Index = Count - 1; Index > At; --Index)
    {
        Top->BoneWeights[Index] = Top->BoneWeights[Index - 1];
        Top->BoneIndices[Index] = Top->BoneIndices[Index - 1];
    }
    Top->BoneWeights[At] = Weight;
    Top->BoneIndices[At] = (uint32)Bone;
}

// Turns the summed weights of the touched bones into at most N entries that add up to about 1. N
// may be 0, in which case nothing is written.
void ChooseTopBones(MeshBuilder *Builder)
{
    BoneWeightScratch *Top = &Builder->Top;
    int32 N = Builder->BoneWeightCount;
    for (int32 Index = 0; Index < N; ++Index)
    {
        Top->BoneWeights[Index] = 0.0f;
        Top->BoneIndices[Index] = 0;
    }
    for (int32 Index = 0; Index < Builder->TouchedBoneCount; ++Index)
    {
        int32 Bone = Builder->TouchedBones[Index];
        real32 Weight = Builder->BoneWeightSums[Bone];
        // Written as a negation so that a weight that is not a number is skipped along with zero
        // and negative ones.
        if (!(Weight > 0.0f))
        {
            continue;
        }
        // Skipped before the list is filled, so the share of such a bone is spread over the bones
        // that remain.
        if (Bone > Builder->LargestBoneIndex)
        {
            ReportUnstorableBone(Builder, Bone);
            continue;
        }
        InsertTopBone(Top, N, Weight, Bone);
    }
    real32 Sum = 0.0f;
    for (int32 Index = 0; Index < N; ++Index)
    {
        Sum += Top->BoneWeights[Index];
    }
    // Without any usable weight the vertex is bound wholly to bone 0, so the division below never
    // meets a zero sum.
    if (!(Sum > 0.0f))
    {
        if (N > 0)
        {
            Top->BoneWeights[0] = 1.0f;
            Top->BoneIndices[0] = 0;
        }
        return;
    }
    // Makes up for bones that fell out: kept weights 0.5 and 0.3 sum to 0.8 and become 0.625 and
    // 0.375.
    real32 Scale = 1.0f / Sum;
    for (int32 Index = 0; Index < N; ++Index)
    {
        Top->BoneWeights[Index] *= Scale;
    }
}

// Resets only the touched sums, so the cost per point does not grow with the number of bones.
void ClearPoint(MeshBuilder *Builder)
{
    Builder->Position[0] = Builder->Position[1] = Builder->Position[2] = 0.0f;
    for (int32 Index = 0; Index < Builder->TouchedBoneCount; ++Index)
    {
        Builder->BoneWeightSums[Builder->TouchedBones[Index]] = 0.0f;
    }
    Builder->TouchedBoneCount = 0;
}

// ---------------------------------------------------------------- welding

real32 CornerRealTolerance(const MeshBuilder *Builder, int32 Real)
{
    // Maps a real's index to its attribute: real 7 gives 7 / 3 = 2, the binormal; real 17 gives
    // (17 - 12) / 4 = 1, channel 1.
    const real32 FrameTolerances[FrameAttributeCount] = {Builder->NormalTolerance, Builder->TangentTolerance,
                                                         Builder->BinormalTolerance,
                                                         Builder->TangentBinormalCrossTolerance};
    return Real < CornerFrameRealCount ? FrameTolerances[Real / FrameAttributeRealCount]
                                       : Builder->ChannelTolerances[(Real - CornerFrameRealCount) / ChannelRealCount];
}

// The in-place comparison exists when both copies are direct, and every
// corner attribute the layout stores is a member of reals that answers to
// that attribute alone (its name leads back to the same corner member).
void PrepareWeldComparison(MeshBuilder *Builder)
{
    WeldComparison &Weld = Builder->Weld;
    Weld.InPlace = Builder->VertexToCorner.Direct && Builder->CornerToVertex.Direct;
    Weld.AttributeCount = 0;
    Weld.KeyOffset = -1;
    int32 FirstReal = 0;
    for (const MemberDefinition *C = Builder->CornerLayout; Weld.InPlace && C->Type != EndMember; ++C)
    {
        void *Offset = 0;
        const MemberDefinition *V = FindMemberByName(Builder->VertexType, 0, C->Name, &Offset);
        int32 Width = GetMemberArrayWidth(C);
        if (V)
        {
            // A layout that stores two reals of a four-real channel is compared on those two; the
            // others read as zero on both sides.
            int32 Stored = GetMemberArrayWidth(V) < Width ? GetMemberArrayWidth(V) : Width;
            Weld.InPlace = V->Type == Real32Member && FindMemberByName(Builder->CornerLayout, 0, V->Name, 0) == C &&
                           Weld.AttributeCount < MaxCopyRuns;
            if (Weld.InPlace)
            {
                Weld.Attributes[Weld.AttributeCount++] = {(uint32)(uintptr_t)Offset, Stored,
                                                          CornerRealTolerance(Builder, FirstReal)};
            }
            // Stays at -1 when the layout does not store the key real, and StoredKey then answers
            // zero for all vertices.
            if (Builder->KeyReal >= FirstReal && Builder->KeyReal < FirstReal + Stored)
            {
                Weld.KeyOffset = (int32)((uintptr_t)Offset + sizeof(real32) * (uint32)(Builder->KeyReal - FirstReal));
            }
        }
        // Advances by the width in the corner layout, not the stored width, since KeyReal and the
        // tolerances are counted in corner reals.
        FirstReal += Width;
    }
}

// Measures the length of the whole difference, not single components: differences of 0.0008 in two
// components sum to 0.00000128 and fail against 0.000001. A value that is not a number never
// matches.
bool AttributeMatches(const real32 *A, const real32 *B, int32 Count, real32 Tolerance)
{
    real32 Sum = 0.0f;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        real32 D = A[Index] - B[Index];
        Sum += D * D;
    }
    return Sum <= Tolerance * Tolerance;
}

// Two corners in the corner layout: Normal, Tangent, Binormal and
// TangentBinormalCross, then every channel, each within its tolerance.
bool CornersMatch(const MeshBuilder *Builder, const real32 *A, const real32 *B)
{
    // Steps by three reals through the frame attributes and by four through the channels, so First
    // is at the start of an attribute each time.
    for (int32 First = 0; First < Builder->CornerRealCount;)
    {
        int32 Count = First < CornerFrameRealCount ? FrameAttributeRealCount : ChannelRealCount;
        if (!AttributeMatches(A + First, B + First, Count, CornerRealTolerance(Builder, First)))
        {
            return false;
        }
        First += Count;
    }
    return true;
}

// Members are packed by size, so an address need not be a multiple of four; copying the bytes
// works for any address.
real32 LoadReal(const uint8 *Address)
{
    real32 Value;
    std::memcpy(&Value, Address, sizeof(Value));
    return Value;
}

// Must compute the same sums as AttributeMatches, so that both ways of comparing weld the same
// vertices.
bool StoredAttributesMatch(const WeldComparison &Weld, const uint8 *A, const uint8 *B)
{
    for (int32 Index = 0; Index < Weld.AttributeCount; ++Index)
    {
        const StoredAttribute &Attribute = Weld.Attributes[Index];
        real32 Sum = 0.0f;
        for (int32 Real = 0; Real < Attribute.RealCount; ++Real)
        {
            uint32 Offset = Attribute.Offset + sizeof(real32) * (uint32)Real;
            real32 D = LoadReal(A + Offset) - LoadReal(B + Offset);
            Sum += D * D;
        }
        if (!(Sum <= Attribute.Tolerance * Attribute.Tolerance))
        {
            return false;
        }
    }
    return true;
}

// The key real of a result vertex as stored. Without the in-place
// comparison it reads the vertex back into CornerStored, which the ring walk
// then compares against.
real32 StoredKey(MeshBuilder *Builder, const uint8 *Vertex)
{
    if (Builder->Weld.InPlace)
    {
        return Builder->Weld.KeyOffset < 0 ? 0.0f : LoadReal(Vertex + Builder->Weld.KeyOffset);
    }
    // VertexMatches needs this side effect: CornerStored must still hold the candidate when the
    // ring is walked.
    ConvertWith(Builder->VertexToCorner, Vertex, Builder->CornerStored);
    return Builder->CornerStored[Builder->KeyReal];
}

// Whether ring vertex Vertex has the attributes of Candidate, whose key was
// just taken by StoredKey.
bool VertexMatches(MeshBuilder *Builder, const uint8 *Candidate, int32 Vertex)
{
    if (Builder->Weld.InPlace)
    {
        return StoredAttributesMatch(Builder->Weld, Candidate, VertexAt(Builder, Vertex));
    }
    // The ring vertex goes into a buffer of its own, so the candidate in CornerStored survives the
    // whole walk.
    ConvertWith(Builder->VertexToCorner, VertexAt(Builder, Vertex), Builder->CornerScratch);
    return CornersMatch(Builder, Builder->CornerStored, Builder->CornerScratch);
}

// A necessary condition for a match, on the key real, computed exactly as
// the full comparison computes that real's term (a sum of squares is never
// below one of its terms). It keeps the ring walk at one subtraction per
// vertex, also round a pole split a thousand ways.
bool MayMatch(const MeshBuilder *Builder, real32 Key, real32 OtherKey)
{
    real32 D = Key - OtherKey;
    return D * D <= Builder->KeyTolerance * Builder->KeyTolerance;
}

// The first vertex of Point's ring whose attributes match Candidate's, or
// -1; *Last becomes the last vertex walked.
int32 FindWeldVertex(MeshBuilder *Builder, int32 Point, const uint8 *Candidate, real32 Key, int32 *Last)
{
    // Point must already have a ring, or the walk would follow -1. After a walk without a match,
    // *Last is the vertex whose link leads back to Point, where a new one is inserted; after a
    // match the caller ignores it.
    int32 Vertex = Point;
    do
    {
        if (MayMatch(Builder, Key, Builder->WeldKeys[Vertex]) && VertexMatches(Builder, Candidate, Vertex))
        {
            return Vertex;
        }
        *Last = Vertex;
        Vertex = Builder->CoincidentRing[Vertex];
    } while (Vertex != Point);
    return -1;
}

void RecordNewVertex(MeshBuilder *Builder, int32 Vertex, int32 Point, int32 Triangle, real32 Key)
{
    Builder->VertexToTriangle[Vertex] = Triangle;
    Builder->InputVertexOf[Vertex] = Point;
    Builder->WeldKeys[Vertex] = Key;
}

// The result vertex of one corner of triangle Triangle.
int32 WeldCorner(MeshBuilder *Builder, int32 Corner, int32 Triangle)
{
    // Three outcomes are possible: the first corner on a point completes the point's own slot, a
    // later one finds a match in the ring, or a new vertex is appended and linked in.
    const real32 *Values = CornerBuffer(Builder, Corner);
    int32 Point = Builder->CornerVertex[Corner];
    uint8 *Own = VertexAt(Builder, Point);
    if (Builder->CoincidentRing[Point] < 0)
    {
        MergeWith(Builder->CornerToVertex, Values, Own);
        Builder->CoincidentRing[Point] = Point;
        // Taken from the slot after the merge, because the key is the value as stored, which a
        // narrower number kind may have rounded.
        RecordNewVertex(Builder, Point, Point, Triangle, StoredKey(Builder, Own));
        return Point;
    }
    // The vertex the corner would make: the point's position and skin with
    // the corner's attributes, as the layout stores them.
    uint8 *Candidate = Builder->VertexScratch;
    // The point's slot already carries its first corner's attributes; the merge replaces those the
    // corner layout covers and leaves position and skin.
    std::memcpy(Candidate, Own, Builder->VertexSize);
    MergeWith(Builder->CornerToVertex, Values, Candidate);
    real32 Key = StoredKey(Builder, Candidate);
    int32 Last = Point;
    int32 Found = FindWeldVertex(Builder, Point, Candidate, Key, &Last);
    if (Found >= 0)
    {
        return Found;
    }
    // Room is not tested here; TriangleCanBePushed has made sure of three free slots before the
    // first corner.
    int32 Vertex = Builder->ResultVertexCount++;
    std::memcpy(VertexAt(Builder, Vertex), Candidate, Builder->VertexSize);
    // Inserts at the end of the ring: with 4, 9 and back to 4, a new vertex 12 links to 4 and 9
    // links to 12, giving 4, 9, 12, 4.
    Builder->CoincidentRing[Vertex] = Point;
    Builder->CoincidentRing[Last] = Vertex;
    RecordNewVertex(Builder, Vertex, Point, Triangle, Key);
    return Vertex;
}

void ResetCorners(MeshBuilder *Builder)
{
    Builder->CurrentMaterial = 0;
    Builder->CornerVertex[0] = Builder->CornerVertex[1] = Builder->CornerVertex[2] = 0;
    std::memset(Builder->CornerBuffers, 0, sizeof(real32) * 3 * (size_t)Builder->CornerRealCount);
}

// All tests run before any corner is welded, so a refused triangle leaves no vertices behind. The
// 3 covers the case in which each corner needs a new vertex.
bool TriangleCanBePushed(const MeshBuilder *Builder)
{
    if (Builder->TriangleCount >= Builder->TriangleCapacity ||
        Builder->ResultVertexCount > Builder->ResultVertexCapacity - 3)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): Mesh builder has room for %d triangles; triangle left out",
            __FILE__, __LINE__, Builder->TriangleCapacity);
        return false;
    }
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        if (!InRange(Builder->CornerVertex[Corner], Builder->VertexCount, "triangle corner vertex"))
        {
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------ tangent step

// Every vertex of a ring comes from the ring's input point.
void RecordInputVertices(MeshBuilder *Builder)
{
    // The tangent step enters split vertices only in the rings, so their origin is recovered by
    // walking the ring of each used point. Unused points still map to themselves from creation.
    for (int32 Point = 0; Point < Builder->VertexCount; ++Point)
    {
        if (Builder->CoincidentRing[Point] < 0)
        {
            continue;
        }
        int32 Vertex = Point;
        do
        {
            Builder->InputVertexOf[Vertex] = Point;
            Vertex = Builder->CoincidentRing[Vertex];
        } while (Vertex != Point);
    }
}

// Per vertex the first triangle (push order) that uses it: the one whose
// corner created it, also for vertices split off by the tangent step.
void RecordFirstTriangles(MeshBuilder *Builder)
{
    for (int32 Vertex = 0; Vertex < Builder->ResultVertexCount; ++Vertex)
    {
        Builder->VertexToTriangle[Vertex] = -1;
    }
    // Goes backwards so that the lowest triangle using a vertex is written last and stays.
    for (int32 Triangle = Builder->TriangleCount - 1; Triangle >= 0; --Triangle)
    {
        for (int32 Corner = 2; Corner >= 0; --Corner)
        {
            Builder->VertexToTriangle[Builder->Triangles[3 * Triangle + Corner]] = Triangle;
        }
    }
}

// ------------------------------------------------------------------ writing

uint32 NameCharacterBytes(const MeshBuilder *Builder)
{
    uint32 Bytes = 0;
    for (int32 Index = 0; Index < Builder->ComponentNameCount; ++Index)
    {
        Bytes += (uint32)StringLength(Builder->ComponentNames[Index]) + 1;
    }
    return Bytes;
}

// The size query and the writing both register through here, so a size reported earlier fits what
// is written, provided the builder has not changed in between.
void RegisterVertexDataParts(const MeshBuilder *Builder, vertex_data **Data, char **Characters)
{
    int32 Record = MultiAllocPointer(Data, sizeof(vertex_data));
    MultiAllocInnerPointer(Record, offsetof(vertex_data, VertexType), GetTotalTypeSize(Builder->VertexType));
    MultiAllocInnerArray(Record, offsetof(vertex_data, VertexCount), offsetof(vertex_data, Vertices),
                         Builder->ResultVertexCount, Builder->VertexSize);
    MultiAllocInnerArray(Record, offsetof(vertex_data, VertexComponentNameCount),
                         offsetof(vertex_data, VertexComponentNames), Builder->ComponentNameCount,
                         sizeof(const char *));
    MultiAllocPointer(Characters, NameCharacterBytes(Builder));
}

void RegisterTopologyParts(const MeshBuilder *Builder, tri_topology **Topology)
{
    // Indices and sides number three per triangle; both vertex maps have one entry per result
    // vertex.
    int32 Record = MultiAllocPointer(Topology, sizeof(tri_topology));
    int32 Indices = 3 * Builder->TriangleCount;
    MultiAllocInnerArray(Record, offsetof(tri_topology, GroupCount), offsetof(tri_topology, Groups),
                         Builder->UsedMaterialCount, sizeof(tri_material_group));
    MultiAllocInnerArray(Record, offsetof(tri_topology, IndexCount), offsetof(tri_topology, Indices), Indices,
                         sizeof(int32));
    MultiAllocInnerArray(Record, offsetof(tri_topology, VertexToVertexCount),
                         offsetof(tri_topology, VertexToVertexMap), Builder->ResultVertexCount, sizeof(int32));
    MultiAllocInnerArray(Record, offsetof(tri_topology, VertexToTriangleCount),
                         offsetof(tri_topology, VertexToTriangleMap), Builder->ResultVertexCount, sizeof(int32));
    MultiAllocInnerArray(Record, offsetof(tri_topology, SideToNeighborCount),
                         offsetof(tri_topology, SideToNeighborMap), Indices, sizeof(int32));
}

// Zero counts keep no pointer into the block.
template <typename T> void NullWhenEmpty(int32 Count, T **Pointer)
{
    if (Count == 0)
    {
        *Pointer = 0;
    }
}

// Places the parts in Memory, fills them from the builder and returns null when placing fails. The
// builder itself is not changed.
vertex_data *WriteVertexData(const MeshBuilder *Builder, void *Memory)
{
    vertex_data *Data = 0;
    char *Characters = 0;
    RegisterVertexDataParts(Builder, &Data, &Characters);
    if (!EndMultiAllocPlaced(__FILE__, __LINE__, Memory))
    {
        return 0;
    }
    // The block gets its own copy of the member table, to which Data->VertexType already points.
    CopyBytes(GetTotalTypeSize(Builder->VertexType), Builder->VertexType, (void *)Data->VertexType);
    CopyBytes(Builder->VertexSize * (uint32)Builder->ResultVertexCount, Builder->ResultVertices, Data->Vertices);
    for (int32 Index = 0; Index < Builder->ComponentNameCount; ++Index)
    {
        const char *Name = Builder->ComponentNames[Index];
        Data->VertexComponentNames[Index] = Characters;
        Characters += CopyString(Name ? Name : "", Characters);
    }
    // Comes after the copying, which uses these pointers. An empty part would otherwise keep the
    // address of whatever follows it.
    NullWhenEmpty(Data->VertexCount, &Data->Vertices);
    NullWhenEmpty(Data->VertexComponentNameCount, &Data->VertexComponentNames);
    // No registered part covers these fields, and the caller's memory may hold anything, so they
    // are set explicitly.
    Data->VertexAnnotationSetCount = 0;
    Data->VertexAnnotationSets = 0;
    return Data;
}

// Groups and indices in written order; WrittenIndexOf[t] receives the
// written position of pushed triangle t.
void WriteTriangleGroups(const MeshBuilder *Builder, tri_topology *Topology, int32 *WrittenIndexOf)
{
    // Groups follow material order, and triangles within a group run from newest to oldest. If
    // triangles 0 and 2 have material 1 and triangle 1 has material 0, the written order is 1, 2,
    // 0 and WrittenIndexOf becomes 2, 0, 1.
    int32 Written = 0, Group = 0;
    for (int32 Material = 0; Material < Builder->MaterialCount; ++Material)
    {
        // Unused materials take no group, which keeps Group within the UsedMaterialCount groups
        // registered.
        if (Builder->MaterialFirst[Material] < 0)
        {
            continue;
        }
        tri_material_group &Out = Topology->Groups[Group++];
        Out.MaterialIndex = Material;
        Out.TriFirst = Written;
        for (int32 T = Builder->MaterialFirst[Material]; T >= 0; T = Builder->TriangleNext[T], ++Written)
        {
            std::memcpy(&Topology->Indices[3 * Written], &Builder->Triangles[3 * T], 3 * sizeof(int32));
            WrittenIndexOf[T] = Written;
        }
        Out.TriCount = Written - Out.TriFirst;
    }
}

// 17 x High + Low keeps edges of nearby points in nearby slots, which the
// usual vertex order of meshes turns into few cache misses.
uint32 EdgeSlot(int32 Low, int32 High, uint32 SlotCount)
{
    // Computed in 64 bits so that large indices do not wrap before the remainder is taken.
    return (uint32)((17 * (uint64)(uint32)High + (uint32)Low) % SlotCount);
}

int32 SideIndex(int32 SideCode)
{
    // A side code is 4 x triangle + side, while the map has three entries per triangle: code 9 is
    // side 1 of triangle 2, entry 7.
    return 3 * (SideCode >> 2) + (SideCode & 3);
}

// Every side maps to the next side (written order, round again) on the same
// edge of input points, a side alone on its edge to itself. One table entry
// per distinct edge keeps the first and the latest side found on it.
void WriteSideToNeighborMap(const MeshBuilder *Builder, const int32 *Indices, int32 *Map)
{
    int32 SideCount = 3 * Builder->TriangleCount;
    // More than twice as many slots as sides, so a free slot is there to end each probe. It fits
    // the allocated table because TriangleCount never exceeds TriangleCapacity.
    uint32 SlotCount = 2 * (uint32)SideCount + 1;
    EdgeEntry *Table = Builder->EdgeHash;
    for (uint32 Slot = 0; Slot < SlotCount; ++Slot)
    {
        // The table is scratch space and is cleared at each call, so results can be written more
        // than once.
        Table[Slot].VertexA = -1;
    }
    for (int32 Side = 0; Side < SideCount; ++Side)
    {
        int32 First = Side - Side % 3;
        // Compares input points, not result vertices, so triangles remain neighbours across a seam
        // where the point was split.
        int32 A = Builder->InputVertexOf[Indices[Side]];
        // The side runs from its corner to the next one, round within the triangle: side 5 starts
        // at corner 5 and ends at corner 3.
        int32 B = Builder->InputVertexOf[Indices[First + (Side + 1) % 3]];
        // Sorted, because two triangles may run along the same edge in opposite directions.
        int32 Low = A < B ? A : B, High = A < B ? B : A;
        int32 Code = 4 * (Side / 3) + Side % 3;
        uint32 Slot = EdgeSlot(Low, High, SlotCount);
        while (Table[Slot].VertexA >= 0 && (Table[Slot].VertexA != Low || Table[Slot].VertexB != High))
        {
            Slot = Slot + 1 == SlotCount ? 0 : Slot + 1;
        }
        EdgeEntry &Edge = Table[Slot];
        if (Edge.VertexA < 0)
        {
            Edge = {Low, High, Code, Code};
        }
        else
        {
            // Links the previous side on this edge to the current one; the last link is still open
            // until the loop below.
            Map[SideIndex(Edge.LastSide)] = Code;
            Edge.LastSide = Code;
        }
    }
    for (uint32 Slot = 0; Slot < SlotCount; ++Slot)
    {
        if (Table[Slot].VertexA >= 0)
        {
            // Closes each cycle: sides a, b, c map to b, c, a. For a side alone the first and last
            // are the same, so it maps to itself.
            Map[SideIndex(Table[Slot].LastSide)] = Table[Slot].FirstSide;
        }
    }
}

tri_topology *WriteTopology(const MeshBuilder *Builder, void *Memory)
{
    tri_topology *Topology = 0;
    RegisterTopologyParts(Builder, &Topology);
    if (!EndMultiAllocPlaced(__FILE__, __LINE__, Memory))
    {
        return 0;
    }
    // The side map's room holds the written order of the pushed triangles
    // until the vertex-to-triangle map is renumbered with it.
    int32 *WrittenIndexOf = Topology->SideToNeighborMap;
    // Writes one entry per triangle into room for three per triangle.
    WriteTriangleGroups(Builder, Topology, WrittenIndexOf);
    std::memcpy(Topology->VertexToVertexMap, Builder->CoincidentRing,
                sizeof(int32) * (uint32)Builder->ResultVertexCount);
    for (int32 Vertex = 0; Vertex < Builder->ResultVertexCount; ++Vertex)
    {
        int32 Pushed = Builder->VertexToTriangle[Vertex];
        // A point that no triangle uses has no triangle to renumber and keeps -1.
        Topology->VertexToTriangleMap[Vertex] = Pushed < 0 ? -1 : WrittenIndexOf[Pushed];
    }
    // Has to come after the renumbering, because it overwrites the written order kept in the same
    // array.
    WriteSideToNeighborMap(Builder, Topology->Indices, Topology->SideToNeighborMap);
    NullWhenEmpty(Topology->GroupCount, &Topology->Groups);
    NullWhenEmpty(Topology->IndexCount, &Topology->Indices);
    NullWhenEmpty(Topology->VertexToVertexCount, &Topology->VertexToVertexMap);
    NullWhenEmpty(Topology->VertexToTriangleCount, &Topology->VertexToTriangleMap);
    NullWhenEmpty(Topology->SideToNeighborCount, &Topology->SideToNeighborMap);
    Topology->Index16Count = 0;
    Topology->Indices16 = 0;
    Topology->BonesForTriangleCount = 0;
    Topology->BonesForTriangle = 0;
    Topology->TriangleToBoneIndexCount = 0;
    Topology->TriangleToBoneIndices = 0;
    Topology->TriAnnotationSetCount = 0;
    Topology->TriAnnotationSets = 0;
    return Topology;
}

} // namespace

// ------------------------------------------------------------- interface

MeshBuilder *NewMeshBuilder(int32 VertexCount, int32 TriangleCount, int32 MaterialCount, int32 BoneCount,
                            const MemberDefinition *VertexType)
{
    // Checks the counts, computes all sizes, allocates, and only then initialises. A failure on
    // the way releases what was taken and returns null.
    if (!CountsAreValid(VertexCount, TriangleCount, MaterialCount, BoneCount, VertexType))
    {
        return 0;
    }
    BuilderSizes Sizes = {};
    MeshBuilder *Builder = 0;
    // At least one slot, because ResetCorners sets material 0 and PushBuilderTriangle uses it
    // without a further test.
    int32 MaterialSlots = MaterialCount > 0 ? MaterialCount : 1;
    if (ComputeBuilderSizes(VertexCount, TriangleCount, GetTotalObjectSize(VertexType), &Sizes))
    {
        Builder = AllocateBuilderRecord(VertexType, BoneCount, MaterialSlots);
    }
    if (Builder && !AllocateArrays(Builder, Sizes))
    {
        FreeMeshBuilder(Builder);
        Builder = 0;
    }
    if (!Builder)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): Unable to allocate a mesh builder for %d vertices and %d triangles",
            __FILE__, __LINE__, VertexCount, TriangleCount);
        return 0;
    }
    SetUpBuilderRecord(Builder, VertexCount, MaterialSlots, BoneCount, VertexType, Sizes);
    // These arrays lie behind the record, so the clearing in AllocateBuilderRecord did not reach
    // them. Stamps in use start at 1, which makes 0 mean untouched.
    std::memset(Builder->BoneWeightSums, 0, sizeof(real32) * (uint32)BoneCount);
    std::memset(Builder->BoneStamps, 0, sizeof(int32) * (uint32)BoneCount);
    std::memset(Builder->ComponentNames, 0, sizeof(const char *) * (uint32)Builder->ComponentNameCount);
    InitialisePointSlots(Builder);
    return Builder;
}

void SetMeshChannelNames(MeshBuilder *Builder, int32 ChannelCount, const char *const *Names)
{
    if (!Builder)
    {
        return;
    }
    // Despite its name, ChannelCount counts all components of the layout, not only the channels.
    // On a mismatch the former names stay.
    if (ChannelCount != Builder->ComponentNameCount)
    {
        Log(LogError, LogOriginVertexData,
            "%s(%d): ChannelCount == GetVertexComponentCount(Builder.VertexType) was not true", __FILE__, __LINE__);
        return;
    }
    for (int32 Index = 0; Index < ChannelCount; ++Index)
    {
        // Keeps the pointer, not the text, so the strings must live until the results have been
        // written. A null Names clears all names.
        Builder->ComponentNames[Index] = Names ? Names[Index] : 0;
    }
}

void SetBuilderPosition(MeshBuilder *Builder, real32 X, real32 Y, real32 Z)
{
    if (Builder)
    {
        Builder->Position[0] = X;
        Builder->Position[1] = Y;
        Builder->Position[2] = Z;
    }
}

void AddBuilderWeight(MeshBuilder *Builder, int32 BoneIndex, real32 Weight)
{
    if (!Builder || !InRange(BoneIndex, Builder->BoneCount, "bone index"))
    {
        return;
    }
    // The stamp changes with each accepted point, which makes all older stamps stale at once
    // without clearing the array.
    int32 Stamp = Builder->PushedVertexCount + 1;
    if (Builder->BoneStamps[BoneIndex] != Stamp)
    {
        Builder->BoneStamps[BoneIndex] = Stamp;
        // Cannot run past the end: the list has room for BoneCount entries, and the stamp lets
        // each bone in once per point.
        Builder->TouchedBones[Builder->TouchedBoneCount++] = BoneIndex;
    }
    // Weights added to the same bone accumulate; ChooseTopBones later scales the kept ones.
    Builder->BoneWeightSums[BoneIndex] += Weight;
}

void PushBuilderVertex(MeshBuilder *Builder)
{
    if (!Builder)
    {
        return;
    }
    if (Builder->PushedVertexCount >= Builder->VertexCount)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): Mesh builder has room for %d vertices; vertex left out",
            __FILE__, __LINE__, Builder->VertexCount);
        // Drops the refused point's position and weights as well, so nothing of it is carried on.
        ClearPoint(Builder);
        return;
    }
    uint8 *Slot = VertexAt(Builder, Builder->PushedVertexCount);
    // Rewrites the whole slot, not just the position. Attributes a corner had already merged into
    // it would be lost, which is why points come before their triangles.
    ConvertWith(Builder->PositionToVertex, Builder->Position, Slot);
    if (Builder->BoneWeightCount > 0)
    {
        ChooseTopBones(Builder);
        MergeObject(BoneWeightScratchLayout, &Builder->Top, Builder->VertexType, Slot);
        if (Builder->BoneWeightsMember)
        {
            // Works on the weights as stored, since converting them to the layout's number kind
            // may have moved their sum away from one.
            EnsureExactOneNorm(Builder->BoneWeightsMember, Slot + Builder->BoneWeightsOffset);
        }
    }
    ClearPoint(Builder);
    ++Builder->PushedVertexCount;
}

// The input vertex is stored unchecked; TriangleCanBePushed tests it when the triangle is pushed,
// and a bad one refuses the whole triangle.
void SetBuilderCornerVertex(MeshBuilder *Builder, int32 Corner, int32 InputVertex)
{
    if (Builder && InRange(Corner, 3, "corner"))
    {
        Builder->CornerVertex[Corner] = InputVertex;
    }
}

void SetBuilderCornerNormal(MeshBuilder *Builder, int32 Corner, real32 X, real32 Y, real32 Z)
{
    if (Builder && InRange(Corner, 3, "corner"))
    {
        real32 *Normal = CornerBuffer(Builder, Corner);
        Normal[0] = X;
        Normal[1] = Y;
        Normal[2] = Z;
    }
}

// Values must hold four reals even when the layout stores fewer for this channel. A null Values is
// ignored without a message.
void SetBuilderCornerChannel(MeshBuilder *Builder, int32 Corner, int32 Channel, const real32 *Values)
{
    if (Builder && Values && InRange(Corner, 3, "corner") && InRange(Channel, Builder->ChannelCount, "channel"))
    {
        std::memcpy(CornerBuffer(Builder, Corner) + CornerFrameRealCount + ChannelRealCount * Channel, Values,
                    sizeof(real32) * ChannelRealCount);
    }
}

// Holds for one triangle only, since the next push sets the material back to 0.
void SetBuilderTriangleMaterial(MeshBuilder *Builder, int32 MaterialIndex)
{
    if (Builder && InRange(MaterialIndex, Builder->MaterialCount, "material"))
    {
        Builder->CurrentMaterial = MaterialIndex;
    }
}

void PushBuilderTriangle(MeshBuilder *Builder)
{
    if (!Builder)
    {
        return;
    }
    if (TriangleCanBePushed(Builder))
    {
        int32 Triangle = Builder->TriangleCount;
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            // Welding uses the number this triangle will have; TriangleCount goes up only after
            // all three corners are done.
            Builder->Triangles[3 * Triangle + Corner] = WeldCorner(Builder, Corner, Triangle);
        }
        ++Builder->TriangleCount;
        int32 &First = Builder->MaterialFirst[Builder->CurrentMaterial];
        // The first triangle of a material opens a new group.
        Builder->UsedMaterialCount += First < 0 ? 1 : 0;
        // Puts the triangle at the head of its material's list, which is why groups are later
        // written newest first.
        Builder->TriangleNext[Triangle] = First;
        First = Triangle;
    }
    // Also runs after a refused triangle, so its corner values do not leak into the next one.
    ResetCorners(Builder);
}

// Needs all triangles to be in place: WeldKeys gets no entries for vertices split off here, so
// later corners could not be compared with them.
void GenerateBuilderTangentFrames(MeshBuilder *Builder)
{
    if (!Builder)
    {
        return;
    }
    int32 Before = Builder->ResultVertexCount;
    // Room for one split per corner; the multi-part allocation refuses more
    // than 2 GB.
    uint64 Room = (uint64)Before + 3 * (uint64)Builder->TriangleCount;
    uint64 FrameBytes = sizeof(real32) * TangentFrameRealCount;
    real32 *TriangleFrames = 0, *VertexFrames = 0;
    // Split vertices are appended to ResultVertices and CoincidentRing in place, and neither array
    // can grow, so the worst case has to fit beforehand.
    if (Room <= (uint64)Builder->ResultVertexCapacity && FrameBytes * Room <= UINT32_MAX)
    {
        MultiAllocPointer(&TriangleFrames, (uint32)(FrameBytes * (uint64)Builder->TriangleCount));
        MultiAllocPointer(&VertexFrames, (uint32)(FrameBytes * Room));
        // The result can be ignored because a failure nulls TriangleFrames, which is tested next.
        EndMultiAlloc(__FILE__, __LINE__);
    }
    int32 After = TriangleFrames ? BuildTangentFrames(Builder->TriangleCount, Builder->Triangles, TriangleFrames,
                                                      Before, Builder->VertexType, Builder->ResultVertices,
                                                      VertexFrames, Builder->CoincidentRing)
                                 : -1;
    if (After < 0)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): Unable to add tangent frames to %d vertices and %d triangles",
            __FILE__, __LINE__, Before, Builder->TriangleCount);
    }
    else
    {
        // Only the frame attributes the layout has are stored; the rest of each vertex is left as
        // it is.
        MergeObjects(After, TangentFrameLayout, VertexFrames, sizeof(real32) * TangentFrameRealCount,
                     Builder->VertexType, Builder->ResultVertices, Builder->VertexSize);
        // Must be set before the maps are rebuilt, as RecordFirstTriangles runs over
        // ResultVertexCount.
        Builder->ResultVertexCount = After;
        RecordInputVertices(Builder);
        RecordFirstTriangles(Builder);
    }
    // TriangleFrames is the first part and so the address of the block; VertexFrames goes with it.
    // After a failed allocation it is null and nothing happens.
    TessomDeallocate(TriangleFrames);
}

// Counts the slots of all announced points, including those not pushed or not used by a triangle.
int32 GetBuilderResultVertexCount(const MeshBuilder *Builder)
{
    return Builder ? Builder->ResultVertexCount : 0;
}

// Points into the builder's own array, which is never reallocated, so it stays valid until the
// builder is freed.
void *GetBuilderResultVertices(const MeshBuilder *Builder)
{
    return Builder ? Builder->ResultVertices : 0;
}

const int32 *GetBuilderCoincidentRing(const MeshBuilder *Builder)
{
    return Builder ? Builder->CoincidentRing : 0;
}

const int32 *GetBuilderVertexTriangleMap(const MeshBuilder *Builder)
{
    return Builder ? Builder->VertexToTriangle : 0;
}

int32 FindInputVertex(const MeshBuilder *Builder, int32 ResultVertex)
{
    if (!Builder || ResultVertex < 0 || ResultVertex >= Builder->ResultVertexCount)
    {
        return -1;
    }
    return Builder->InputVertexOf[ResultVertex];
}

// Registers the parts without allocating. Ask after the last triangle, the names and the tangent
// step, since each of them can change the size.
uint32 GetVertexDataResultSize(const MeshBuilder *Builder)
{
    if (!Builder)
    {
        return 0;
    }
    // Throwaway variables: after a size query they hold offsets, not addresses.
    vertex_data *Data = 0;
    char *Characters = 0;
    RegisterVertexDataParts(Builder, &Data, &Characters);
    return EndMultiAllocSize(__FILE__, __LINE__);
}

uint32 GetTopologyResultSize(const MeshBuilder *Builder)
{
    if (!Builder)
    {
        return 0;
    }
    tri_topology *Topology = 0;
    RegisterTopologyParts(Builder, &Topology);
    return EndMultiAllocSize(__FILE__, __LINE__);
}

void WriteMeshBuilderResults(MeshBuilder *Builder, void *VertexDataMemory, vertex_data **VertexData,
                             void *TopologyMemory, tri_topology **Topology)
{
    *VertexData = 0;
    *Topology = 0;
    if (!Builder)
    {
        return;
    }
    *VertexData = WriteVertexData(Builder, VertexDataMemory);
    // The topology is written only after the vertex data succeeded. If the topology alone fails,
    // *VertexData stays set, so a caller has to test both.
    if (*VertexData)
    {
        *Topology = WriteTopology(Builder, TopologyMemory);
    }
}

// Frees the builder even when writing failed, so the results cannot be requested again.
void FinishMeshBuilder(MeshBuilder *Builder, void *VertexDataMemory, vertex_data **VertexData,
                       void *TopologyMemory, tri_topology **Topology)
{
    WriteMeshBuilderResults(Builder, VertexDataMemory, VertexData, TopologyMemory, Topology);
    FreeMeshBuilder(Builder);
}

void FreeMeshBuilder(MeshBuilder *Builder)
{
    if (!Builder)
    {
        return;
    }
    TessomDeallocate(Builder->ResultVertices);
    TessomDeallocate(Builder->CoincidentRing);
    TessomDeallocate(Builder->VertexToTriangle);
    TessomDeallocate(Builder->InputVertexOf);
    TessomDeallocate(Builder->WeldKeys);
    TessomDeallocate(Builder->Triangles);
    TessomDeallocate(Builder->TriangleNext);
    TessomDeallocate(Builder->EdgeHash);
    // Comes last, because the pointers released above are read from this block, which also
    // contains the small arrays.
    TessomDeallocate(Builder);
}
