#include "rt/tessom_tangent_frame.h"

#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_variant_builder.h"
#include "rt/tessom_vertex_data.h"

#include <cmath>
#include <cstring>

const MemberDefinition TangentFrameLayout[] = {
    DefineMember(Real32Member, "Tangent", 0, 3),
    DefineMember(Real32Member, "Binormal", 0, 3),
    DefineMember(Real32Member, "TangentBinormalCross", 0, 3),
    DefineMember(EndMember),
};

namespace
{

// A frame is nine reals: the tangent, the binormal and the cross (the face
// normal for a triangle, the vertex normal in the end).
enum
{
    TangentOffset = 0,
    BinormalOffset = 3,
    CrossOffset = 6,
    MaxDataRanges = 16
};

// Attributes that differ by less than this (summed absolute differences)
// count as equal; frames whose tangents and binormals both agree beyond this
// (absolute dot products) are averaged across a seam.
const real32 SameValueLimit = 0.00001f;
const real32 CompatibleDotLimit = 0.25f;

// A vertex as the frames read it: layout 8 (Position, Normal,
// TextureCoordinates0 of two reals).
struct SurfacePoint
{
    real32 Position[3];
    real32 Normal[3];
    real32 UV[2];
};
static_assert(sizeof(SurfacePoint) == 32, "a vertex of PositionNormalUVLayout");

// One member of the ring being averaged: what the averaging reads of it,
// side by side, and its sums, kept apart until the whole ring is done.
struct RingEntry
{
    int32 Vertex;
    real32 Normal[3];
    real32 Tangent[3];
    real32 Binormal[3];
    real32 TangentSum[3];
    real32 BinormalSum[3];
};

// The vertex bytes outside the frame members: two vertices hold the same
// data when these agree.
struct DataRanges
{
    int32 Count;
    uint32 Offset[MaxDataRanges];
    uint32 Size[MaxDataRanges];
};

struct TangentWork
{
    const MemberDefinition *VertexType;
    uint8 *Vertices;
    uint32 VertexSize;
    int32 *Ring;
    real32 *Frames;
    int32 OriginalCount;  // vertices before any split
    int32 VertexCount;    // vertices so far
    SurfacePoint *Points; // per original vertex
    int32 *SplitSource;   // per split vertex: the original it copies
    int32 *Uses;          // per original vertex: the corners that use it
    uint8 *Visited;       // per vertex
    RingEntry *RingEntries;
    DataRanges Data;
};

real32 *FrameOf(const TangentWork &Work, int32 Vertex)
{
    return Work.Frames + (size_t)TangentFrameRealCount * (uint32)Vertex;
}

const SurfacePoint &PointOf(const TangentWork &Work, int32 Vertex)
{
    int32 Original = Vertex < Work.OriginalCount ? Vertex : Work.SplitSource[Vertex - Work.OriginalCount];
    return Work.Points[Original];
}

// The next vertex of Vertex's ring, or -1 once the ring is back at Start (a
// vertex whose ring entry is -1 is a ring of its own).
int32 NextInRing(const int32 *Ring, int32 Vertex, int32 Start)
{
    int32 Next = Ring[Vertex];
    return Next < 0 || Next == Start ? -1 : Next;
}

// ------------------------------------------------------------ vector helpers

// Inline: the steps below run them several times per corner and, when
// averaging, for every pair of a ring.
inline real32 Dot3(const real32 *A, const real32 *B)
{
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}

inline void Cross3(real32 *Result, const real32 *A, const real32 *B)
{
    Result[0] = A[1] * B[2] - A[2] * B[1];
    Result[1] = A[2] * B[0] - A[0] * B[2];
    Result[2] = A[0] * B[1] - A[1] * B[0];
}

inline void Subtract3(real32 *Result, const real32 *A, const real32 *B)
{
    Result[0] = A[0] - B[0];
    Result[1] = A[1] - B[1];
    Result[2] = A[2] - B[2];
}

inline void Copy3(real32 *Dest, const real32 *Source)
{
    Dest[0] = Source[0];
    Dest[1] = Source[1];
    Dest[2] = Source[2];
}

inline void Zero3(real32 *V)
{
    V[0] = V[1] = V[2] = 0.0f;
}

inline bool IsFinite3(const real32 *V)
{
    return std::isfinite(V[0]) && std::isfinite(V[1]) && std::isfinite(V[2]);
}

// Unit length, or zero for a length not above the cut-off and for a vector
// that is not finite, so that nothing downstream sees a NaN.
inline void NormalizeFiniteOrZero3(real32 *V)
{
    real32 Length = std::sqrt(Dot3(V, V));
    if (Length > NormalizeCutoff && IsFinite3(V))
    {
        real32 Scale = 1.0f / Length;
        V[0] *= Scale;
        V[1] *= Scale;
        V[2] *= Scale;
    }
    else
    {
        Zero3(V);
    }
}

bool IsZero3(const real32 *V)
{
    return V[0] == 0.0f && V[1] == 0.0f && V[2] == 0.0f;
}

inline bool SameValue3(const real32 *A, const real32 *B)
{
    return std::fabs(A[0] - B[0]) + std::fabs(A[1] - B[1]) + std::fabs(A[2] - B[2]) < SameValueLimit;
}

// (Tangent x Binormal) . Cross of a frame; 0 counts as positive.
real32 Handedness(const real32 *Frame)
{
    real32 Cross[3];
    Cross3(Cross, Frame + TangentOffset, Frame + BinormalOffset);
    return Dot3(Cross, Frame + CrossOffset);
}

bool IsNegative(real32 Handedness)
{
    return Handedness < 0.0f;
}

// Adds V to Sum, or subtracts it when it points away from Sum.
inline void AddAligned3(real32 *Sum, const real32 *V)
{
    real32 Sign = Dot3(Sum, V) >= 0.0f ? 1.0f : -1.0f;
    Sum[0] += Sign * V[0];
    Sum[1] += Sign * V[1];
    Sum[2] += Sign * V[2];
}

// --------------------------------------------------------------- same data

bool IsFrameMember(const MemberDefinition *Member)
{
    return FindMemberByName(TangentFrameLayout, 0, Member->Name, 0) != 0;
}

// The byte ranges of the layout outside the members a frame is merged into.
// Past MaxDataRanges the last range reaches over the rest, frame members
// included, which only makes the comparison stricter.
void FindDataRanges(const MemberDefinition *VertexType, DataRanges *Ranges)
{
    Ranges->Count = 0;
    uint32 Offset = 0;
    bool InRange = false;
    for (const MemberDefinition *Member = VertexType; Member && Member->Type != EndMember; ++Member)
    {
        uint32 Size = GetMemberTypeSize(Member);
        if (IsFrameMember(Member))
        {
            InRange = false;
        }
        else if (InRange)
        {
            Ranges->Size[Ranges->Count - 1] += Size;
        }
        else if (Ranges->Count < MaxDataRanges)
        {
            Ranges->Offset[Ranges->Count] = Offset;
            Ranges->Size[Ranges->Count] = Size;
            ++Ranges->Count;
            InRange = true;
        }
        else
        {
            int32 Last = Ranges->Count - 1;
            Ranges->Size[Last] = Offset + Size - Ranges->Offset[Last];
            InRange = true;
        }
        Offset += Size;
    }
}

bool HoldSameData(const TangentWork &Work, int32 A, int32 B)
{
    const uint8 *VertexA = Work.Vertices + (size_t)Work.VertexSize * (uint32)A;
    const uint8 *VertexB = Work.Vertices + (size_t)Work.VertexSize * (uint32)B;
    for (int32 Index = 0; Index < Work.Data.Count; ++Index)
    {
        uint32 Offset = Work.Data.Offset[Index];
        if (std::memcmp(VertexA + Offset, VertexB + Offset, Work.Data.Size[Index]) != 0)
        {
            return false;
        }
    }
    return true;
}

// --------------------------------------------------------------- scratch

bool AllocateWork(TangentWork *Work, int32 TriangleCount)
{
    size_t Vertices = (uint32)Work->OriginalCount;
    size_t Corners = 0, PointBytes = 0, SplitBytes = 0, UseBytes = 0, VisitedBytes = 0;
    if (__builtin_mul_overflow((size_t)(uint32)TriangleCount, (size_t)3, &Corners) ||
        __builtin_mul_overflow(Vertices, sizeof(SurfacePoint), &PointBytes) ||
        __builtin_mul_overflow(Corners, sizeof(int32), &SplitBytes) ||
        __builtin_mul_overflow(Vertices, sizeof(int32), &UseBytes) ||
        __builtin_add_overflow(Vertices, Corners, &VisitedBytes) || PointBytes > UINT32_MAX ||
        SplitBytes > UINT32_MAX || UseBytes > UINT32_MAX || VisitedBytes > UINT32_MAX)
    {
        Log(LogError, LogOriginVertexData, "%s(%d): No room for the tangent frames of %d vertices and %d triangles",
            __FILE__, __LINE__, Work->OriginalCount, TriangleCount);
        return false;
    }
    MultiAllocPointer(&Work->Points, (uint32)PointBytes);
    MultiAllocPointer(&Work->SplitSource, (uint32)SplitBytes);
    MultiAllocPointer(&Work->Uses, (uint32)UseBytes);
    MultiAllocPointer(&Work->Visited, (uint32)VisitedBytes);
    return EndMultiAlloc(__FILE__, __LINE__) != 0;
}

// Walks every ring once and returns the most vertices one ring can reach:
// its members plus one split per corner that uses them.
int32 LargestRingAfterSplits(TangentWork *Work, int32 TriangleCount, const int32 *Triangles)
{
    std::memset(Work->Uses, 0, sizeof(int32) * (size_t)(uint32)Work->OriginalCount);
    std::memset(Work->Visited, 0, (uint32)Work->OriginalCount);
    for (size_t Corner = 0; Corner < 3 * (size_t)(uint32)TriangleCount; ++Corner)
    {
        ++Work->Uses[Triangles[Corner]];
    }
    int32 Largest = 0;
    for (int32 Start = 0; Start < Work->OriginalCount; ++Start)
    {
        if (Work->Visited[Start])
        {
            continue;
        }
        int32 Reach = 0;
        for (int32 Vertex = Start; Vertex >= 0; Vertex = NextInRing(Work->Ring, Vertex, Start))
        {
            Work->Visited[Vertex] = 1;
            Reach += 1 + Work->Uses[Vertex];
        }
        Largest = Reach > Largest ? Reach : Largest;
    }
    return Largest;
}

// ------------------------------------------------------------------ steps

// The triangle's frame: the face normal as its cross; tangent and binormal
// from the texture mapping, zero when the coordinates enclose no area.
void ComputeTriangleFrame(const SurfacePoint &A, const SurfacePoint &B, const SurfacePoint &C, real32 *Frame)
{
    real32 E1[3], E2[3];
    Subtract3(E1, B.Position, A.Position);
    Subtract3(E2, C.Position, A.Position);
    real32 Du1 = B.UV[0] - A.UV[0], Dv1 = B.UV[1] - A.UV[1];
    real32 Du2 = C.UV[0] - A.UV[0], Dv2 = C.UV[1] - A.UV[1];
    real32 Area = Du1 * Dv2 - Du2 * Dv1;
    real32 R = Area != 0.0f ? 1.0f / Area : 0.0f;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        Frame[TangentOffset + Axis] = R * (Dv1 * E2[Axis] - Dv2 * E1[Axis]);
        Frame[BinormalOffset + Axis] = R * (Du1 * E2[Axis] - Du2 * E1[Axis]);
    }
    Cross3(Frame + CrossOffset, E1, E2);
    NormalizeFiniteOrZero3(Frame + TangentOffset);
    NormalizeFiniteOrZero3(Frame + BinormalOffset);
    NormalizeFiniteOrZero3(Frame + CrossOffset);
}

// The first vertex of Corner's ring that has the wanted handedness and holds
// Corner's data, or -1.
int32 FindVertexOfHandedness(const TangentWork &Work, int32 Corner, bool Negative)
{
    for (int32 Vertex = Corner; Vertex >= 0; Vertex = NextInRing(Work.Ring, Vertex, Corner))
    {
        if (IsNegative(Handedness(FrameOf(Work, Vertex))) == Negative &&
            (Vertex == Corner || HoldSameData(Work, Vertex, Corner)))
        {
            return Vertex;
        }
    }
    return -1;
}

// A byte copy of Original with an empty frame, linked into the ring right
// after it.
int32 SplitVertex(TangentWork *Work, int32 Original)
{
    int32 Copy = Work->VertexCount++;
    std::memcpy(Work->Vertices + (size_t)Work->VertexSize * (uint32)Copy,
                Work->Vertices + (size_t)Work->VertexSize * (uint32)Original, Work->VertexSize);
    std::memset(FrameOf(*Work, Copy), 0, sizeof(real32) * TangentFrameRealCount);
    int32 Next = Work->Ring[Original] < 0 ? Original : Work->Ring[Original];
    Work->Ring[Copy] = Next;
    Work->Ring[Original] = Copy;
    Work->SplitSource[Copy - Work->OriginalCount] = Original;
    return Copy;
}

// Adds each triangle's frame to the vertices of its corners, moving a corner
// to a vertex of the triangle's handedness (split off when there is none).
void AccumulateTriangleFrames(TangentWork *Work, int32 TriangleCount, int32 *Triangles, const real32 *TriangleFrames)
{
    for (int32 Triangle = 0; Triangle < TriangleCount; ++Triangle)
    {
        const real32 *Frame = TriangleFrames + (size_t)TangentFrameRealCount * (uint32)Triangle;
        real32 Hand = Handedness(Frame);
        if (!(Hand > 0.0f || Hand < 0.0f))
        {
            continue;  // no defined handedness (no area, or not finite): nothing to add
        }
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            int32 *Index = &Triangles[3 * (size_t)(uint32)Triangle + Corner];
            int32 Vertex = FindVertexOfHandedness(*Work, *Index, IsNegative(Hand));
            if (Vertex < 0)
            {
                Vertex = SplitVertex(Work, *Index);
            }
            *Index = Vertex;
            real32 *Sum = FrameOf(*Work, Vertex);
            for (int32 Real = 0; Real < TangentFrameRealCount; ++Real)
            {
                Sum[Real] += Frame[Real];
            }
        }
    }
}

// Tangent and binormal to unit length and the vertex normal as the cross,
// for the averaging that follows.
void NormalizeAccumulatedFrames(TangentWork *Work)
{
    for (int32 Vertex = 0; Vertex < Work->VertexCount; ++Vertex)
    {
        real32 *Frame = FrameOf(*Work, Vertex);
        Copy3(Frame + CrossOffset, PointOf(*Work, Vertex).Normal);
        NormalizeFiniteOrZero3(Frame + TangentOffset);
        NormalizeFiniteOrZero3(Frame + BinormalOffset);
        NormalizeFiniteOrZero3(Frame + CrossOffset);
    }
}

inline bool FramesAreCompatible(const RingEntry &A, const RingEntry &B)
{
    return std::fabs(Dot3(A.Tangent, B.Tangent)) > CompatibleDotLimit &&
           std::fabs(Dot3(A.Binormal, B.Binormal)) > CompatibleDotLimit;
}

// Every member w of one ring (Count entries, in ring order) sums the frames
// of the members u, walked from w on, whose normal equals w's and whose
// frame is compatible with w's. The sums replace the frames once the whole
// ring is done, since every member reads the others' frames.
void AverageRing(TangentWork *Work, int32 Count)
{
    RingEntry *Entries = Work->RingEntries;
    for (int32 I = 0; I < Count; ++I)
    {
        const real32 *Frame = FrameOf(*Work, Entries[I].Vertex);
        Copy3(Entries[I].Normal, PointOf(*Work, Entries[I].Vertex).Normal);
        Copy3(Entries[I].Tangent, Frame + TangentOffset);
        Copy3(Entries[I].Binormal, Frame + BinormalOffset);
    }
    for (int32 I = 0; I < Count; ++I)
    {
        RingEntry &W = Entries[I];
        Zero3(W.TangentSum);
        Zero3(W.BinormalSum);
        for (int32 Step = 0, J = I; Step < Count; ++Step, J = J + 1 == Count ? 0 : J + 1)
        {
            const RingEntry &U = Entries[J];
            if (SameValue3(W.Normal, U.Normal) && FramesAreCompatible(W, U))
            {
                AddAligned3(W.TangentSum, U.Tangent);
                AddAligned3(W.BinormalSum, U.Binormal);
            }
        }
    }
    for (int32 I = 0; I < Count; ++I)
    {
        real32 *Frame = FrameOf(*Work, Entries[I].Vertex);
        Copy3(Frame + TangentOffset, Entries[I].TangentSum);
        Copy3(Frame + BinormalOffset, Entries[I].BinormalSum);
    }
}

// Each ring is walked once (not once per member): the sums come out the
// same up to a factor that the normalisation takes away.
void AverageAcrossRings(TangentWork *Work)
{
    std::memset(Work->Visited, 0, (uint32)Work->VertexCount);
    for (int32 Start = 0; Start < Work->VertexCount; ++Start)
    {
        if (Work->Visited[Start])
        {
            continue;
        }
        int32 Count = 0;
        for (int32 Vertex = Start; Vertex >= 0; Vertex = NextInRing(Work->Ring, Vertex, Start))
        {
            Work->Visited[Vertex] = 1;
            Work->RingEntries[Count++].Vertex = Vertex;
        }
        AverageRing(Work, Count);
    }
}

// A tangent and binormal around Normal (unit) for a vertex that has none of
// its own: the coordinate axis least aligned with the normal, made
// orthogonal as a frame of positive handedness is.
void FrameFromNormal(const real32 *Normal, real32 *Tangent, real32 *Binormal)
{
    int32 Axis = 0;
    for (int32 Candidate = 1; Candidate < 3; ++Candidate)
    {
        if (std::fabs(Normal[Candidate]) < std::fabs(Normal[Axis]))
        {
            Axis = Candidate;
        }
    }
    real32 Start[3] = {0.0f, 0.0f, 0.0f};
    Start[Axis] = 1.0f;
    Cross3(Binormal, Start, Normal);
    Cross3(Tangent, Normal, Binormal);
    NormalizeFiniteOrZero3(Tangent);
    NormalizeFiniteOrZero3(Binormal);
}

// The final frame: averaged tangent and binormal made orthonormal around the
// vertex normal, keeping the averaged frame's handedness.
void FinishFrame(real32 *Frame, const real32 *VertexNormal)
{
    real32 *T = Frame + TangentOffset, *B = Frame + BinormalOffset, *N = Frame + CrossOffset;
    NormalizeFiniteOrZero3(T);
    NormalizeFiniteOrZero3(B);
    Copy3(N, VertexNormal);
    if (!IsFinite3(N))
    {
        Zero3(N);
    }
    real32 NewT[3], NewB[3];
    if (!IsNegative(Handedness(Frame)))
    {
        Cross3(NewB, T, N);
        Cross3(NewT, N, NewB);
    }
    else
    {
        Cross3(NewB, N, T);
        Cross3(NewT, NewB, N);
    }
    NormalizeFiniteOrZero3(NewT);
    NormalizeFiniteOrZero3(NewB);
    NormalizeFiniteOrZero3(N);
    if (!IsZero3(N) && (IsZero3(NewT) || IsZero3(NewB)))
    {
        FrameFromNormal(N, NewT, NewB);
    }
    Copy3(T, NewT);
    Copy3(B, NewB);
}

} // namespace

int32 BuildTangentFrames(int32 TriangleCount, int32 *Triangles, real32 *TriangleFrames, int32 VertexCount,
                         const MemberDefinition *VertexType, void *Vertices, real32 *VertexFrames, int32 *Ring)
{
    if (VertexCount < 0 || TriangleCount < 0)
    {
        return -1;
    }
    TangentWork Work = {};
    Work.VertexType = VertexType;
    Work.Vertices = (uint8 *)Vertices;
    Work.VertexSize = GetTotalObjectSize(VertexType);
    Work.Ring = Ring;
    Work.Frames = VertexFrames;
    Work.OriginalCount = VertexCount;
    Work.VertexCount = VertexCount;
    if (!AllocateWork(&Work, TriangleCount))
    {
        return -1;
    }
    int32 LargestRing = LargestRingAfterSplits(&Work, TriangleCount, Triangles);
    Work.RingEntries = (RingEntry *)TessomAllocate(sizeof(RingEntry) * (uint32)LargestRing);
    if (!Work.RingEntries)
    {
        TessomDeallocate(Work.Points);
        return -1;
    }
    FindDataRanges(VertexType, &Work.Data);
    ConvertObjects(VertexCount, VertexType, Vertices, Work.VertexSize, PositionNormalUVLayout, Work.Points,
                   sizeof(SurfacePoint));

    for (int32 Triangle = 0; Triangle < TriangleCount; ++Triangle)
    {
        const int32 *Corners = &Triangles[3 * (size_t)(uint32)Triangle];
        ComputeTriangleFrame(Work.Points[Corners[0]], Work.Points[Corners[1]], Work.Points[Corners[2]],
                             TriangleFrames + (size_t)TangentFrameRealCount * (uint32)Triangle);
    }
    std::memset(VertexFrames, 0, sizeof(real32) * TangentFrameRealCount * (size_t)(uint32)VertexCount);
    AccumulateTriangleFrames(&Work, TriangleCount, Triangles, TriangleFrames);
    NormalizeAccumulatedFrames(&Work);
    AverageAcrossRings(&Work);
    for (int32 Vertex = 0; Vertex < Work.VertexCount; ++Vertex)
    {
        FinishFrame(FrameOf(Work, Vertex), PointOf(Work, Vertex).Normal);
    }

    TessomDeallocate(Work.RingEntries);
    TessomDeallocate(Work.Points);
    return Work.VertexCount;
}
