// The voxel grid of casting and the ray/triangle test.

#include "rt/tessom_voxel_grid.h"

#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_string.h"

#include <cfloat>
#include <cmath>
#include <cstddef>

namespace
{

enum
{
    VoxelEntriesPerBlock = 256,
    // A triangle clipped by two pairs of axis-aligned planes has at most
    // seven corners.
    ClipPolygonCapacity = 9
};

// Widens the box on both sides. Without it a flat mesh, with Minimum equal to Maximum on one axis,
// would get cells of size 0 and an infinite InverseCellSize.
const real32 VoxelGridPadding = 0.001f;

int32 NearestCell(real32 GridCoordinate)
{
    return RoundToInt32(GridCoordinate - 0.5f);
}

int32 ClampCell(int32 Cell, int32 Count)
{
    return Cell < 0 ? 0 : Cell >= Count ? Count - 1 : Cell;
}

// The cell of one coordinate along Axis, kept inside the grid.
int32 ClampedCellOf(const VoxelGrid *Grid, int32 Axis, real32 Value)
{
    // Values outside the grid land in a border cell, so a triangle that sticks out is still filed
    // somewhere.
    real32 GridCoordinate = (Value - Grid->Minimum[Axis]) * Grid->InverseCellSize[Axis];
    return ClampCell(NearestCell(GridCoordinate), Grid->CellCounts[Axis]);
}

// X runs fastest, then Y, then Z: in a 4 x 3 x 2 grid, cell (3, 2, 1) is (1 * 3 + 2) * 4 + 3 = 23,
// the last of 24. Nothing is checked, so the caller must pass a cell inside the grid.
int32 CellIndex(const VoxelGrid *Grid, int32 X, int32 Y, int32 Z)
{
    return (Z * Grid->CellCounts[1] + Y) * Grid->CellCounts[0] + X;
}

// Puts the triangle at the head of the cell's list. Looking at the head alone is enough to stop
// duplicates within one AddVoxelGridTriangle call, since no other triangle is added in between;
// adding the same triangle again later can file it twice.
void AddTriangleToCell(VoxelGrid *Grid, int32 X, int32 Y, int32 Z, int32 TriangleIndex, int32 MeshIndex)
{
    VoxelCell *Cell = &Grid->Cells[CellIndex(Grid, X, Y, Z)];
    VoxelEntry *First = Cell->First;
    if (First && First->TriangleIndex == TriangleIndex && First->MeshIndex == MeshIndex)
    {
        return;
    }
    int32 Unit;
    // When the pool has no unit to give, the cell's list stays as it was and the triangle is
    // missing from this cell.
    if (!NewStackUnit(&Grid->EntryPool, &Unit))
    {
        return;
    }
    VoxelEntry *Entry = static_cast<VoxelEntry *>(GetStackUnit(&Grid->EntryPool, Unit));
    Entry->TriangleIndex = TriangleIndex;
    Entry->MeshIndex = MeshIndex;
    Entry->Next = First;
    Cell->First = Entry;
}

// A convex polygon with its corners in order, the last joined to the first. Points from Count
// onward hold nothing meaningful.
struct ClipPolygon
{
    int32 Count;
    real32 Points[ClipPolygonCapacity][3];
};

// The part of In on one side of the plane Axis = Plane: at or above it when
// KeepAbove, else at or below it.
void ClipToPlane(const ClipPolygon &In, int32 Axis, real32 Plane, bool KeepAbove, ClipPolygon &Out)
{
    // Out is reset before In is read, so the two must be different polygons.
    Out.Count = 0;
    for (int32 Index = 0; Index < In.Count; ++Index)
    {
        const real32 *From = In.Points[Index];
        const real32 *To = In.Points[(Index + 1) % In.Count];
        real32 FromSide = KeepAbove ? From[Axis] - Plane : Plane - From[Axis];
        real32 ToSide = KeepAbove ? To[Axis] - Plane : Plane - To[Axis];
        // A corner exactly on the plane is kept here, and the crossing test below needs strictly
        // opposite sides, so such a corner is not added twice.
        if (FromSide >= 0 && Out.Count < ClipPolygonCapacity)
        {
            VectorCopy3(Out.Points[Out.Count++], From);
        }
        if (((FromSide < 0 && ToSide > 0) || (FromSide > 0 && ToSide < 0)) && Out.Count < ClipPolygonCapacity)
        {
            // The signs cancel in either direction: sides 1 and -3 give 1 / 4, and so do -1 and 3.
            real32 Share = FromSide / (FromSide - ToSide);
            real32 *Crossing = Out.Points[Out.Count++];
            for (int32 Component = 0; Component < 3; ++Component)
            {
                Crossing[Component] = From[Component] + Share * (To[Component] - From[Component]);
            }
            // Set outright, since the interpolated value may miss the plane by a rounding error.
            Crossing[Axis] = Plane;
        }
    }
}

// The cells along Axis that the polygon touches.
void PolygonCellRange(const VoxelGrid *Grid, const ClipPolygon &Polygon, int32 Axis, int32 *First, int32 *Last)
{
    // Needs at least one corner, which holds because SliceAlongAxis passes on no empty polygon.
    real32 Low = Polygon.Points[0][Axis];
    real32 High = Low;
    for (int32 Index = 1; Index < Polygon.Count; ++Index)
    {
        Low = Polygon.Points[Index][Axis] < Low ? Polygon.Points[Index][Axis] : Low;
        High = Polygon.Points[Index][Axis] > High ? Polygon.Points[Index][Axis] : High;
    }
    *First = ClampedCellOf(Grid, Axis, Low);
    *Last = ClampedCellOf(Grid, Axis, High);
}

// The polygon's part in each cell layer along Axis, handed to Next with the
// layer's index. Layers beyond the first and last keep what lies outside
// them, so nothing clamped onto the grid's border is lost.
template <typename LayerFunction>
void SliceAlongAxis(const VoxelGrid *Grid, const ClipPolygon &Polygon, int32 Axis, const LayerFunction &Next)
{
    int32 First, Last;
    PolygonCellRange(Grid, Polygon, Axis, &First, &Last);
    if (First == Last)
    {
        Next(Polygon, First);
        return;
    }
    // With First 2 and Last 4, layer 2 is cut only at plane 3, layer 3 at planes 3 and 4, and
    // layer 4 only at plane 4. The uncut copies made below serve the sides that get no cut.
    for (int32 Layer = First; Layer <= Last; ++Layer)
    {
        ClipPolygon Above = Polygon;
        ClipPolygon Inside = Polygon;
        if (Layer > First)
        {
            ClipToPlane(Polygon, Axis, Grid->Minimum[Axis] + (real32)Layer * Grid->CellSize[Axis], true, Above);
        }
        if (Layer < Last)
        {
            ClipToPlane(Above, Axis, Grid->Minimum[Axis] + (real32)(Layer + 1) * Grid->CellSize[Axis], false,
                        Inside);
        }
        else
        {
            Inside = Above;
        }
        if (Inside.Count > 0)
        {
            Next(Inside, Layer);
        }
    }
}

void AddTriangleSpan(VoxelGrid *Grid, const ClipPolygon &Row, int32 Y, int32 Z, int32 TriangleIndex,
                     int32 MeshIndex)
{
    // X needs no clipping: a convex row touches an unbroken run of cells, so its lowest and
    // highest X are enough.
    int32 FirstX, LastX;
    PolygonCellRange(Grid, Row, 0, &FirstX, &LastX);
    for (int32 X = FirstX; X <= LastX; ++X)
    {
        AddTriangleToCell(Grid, X, Y, Z, TriangleIndex, MeshIndex);
    }
}

void AddTriangleSlabRows(VoxelGrid *Grid, const ClipPolygon &Slab, int32 Z, int32 TriangleIndex, int32 MeshIndex)
{
    SliceAlongAxis(Grid, Slab, 1, [&](const ClipPolygon &Row, int32 Y) {
        AddTriangleSpan(Grid, Row, Y, Z, TriangleIndex, MeshIndex);
    });
}

// Cuts the triangle into Z slabs, each slab into Y rows, and files each row over its X span. A
// long slanted triangle thus enters the cells near it and not its whole bounding box.
void AddTriangleSlabs(VoxelGrid *Grid, const ClipPolygon &Triangle, int32 TriangleIndex, int32 MeshIndex)
{
    SliceAlongAxis(Grid, Triangle, 2, [&](const ClipPolygon &Slab, int32 Z) {
        AddTriangleSlabRows(Grid, Slab, Z, TriangleIndex, MeshIndex);
    });
}

// VertexStride is in bytes and the position must be the first three reals of a vertex. Widening to
// ptrdiff_t before multiplying keeps large offsets from overflowing 32 bits.
const real32 *MeshVertexPosition(const VoxelMesh *Mesh, int32 TriangleIndex, int32 Corner)
{
    int32 Vertex = Mesh->Indices[3 * TriangleIndex + Corner];
    return reinterpret_cast<const real32 *>(static_cast<const uint8 *>(Mesh->Vertices) +
                                            (ptrdiff_t)Vertex * Mesh->VertexStride);
}

// State of one cast, shared by both walkers. Sign is 1 when the closest hit is wanted and -1 for
// the farthest, so one comparison serves both; Hit means something only once Accepted is set.
struct RayQuery
{
    const VoxelGrid *Grid;
    const CastRayRules *Rules;
    const real32 *Origin;
    const real32 *Direction;
    real32 Sign;
    real32 Best;
    RayHit Hit;
    const VoxelEntry *Accepted;
};

bool32 RayHitsTriangle(RayQuery &Query, const VoxelMesh *Mesh, int32 TriangleIndex, real32 *T, real32 *B1,
                       real32 *B2)
{
    TriangleHit Hit;
    if (!IntersectRayTriangle(MeshVertexPosition(Mesh, TriangleIndex, 0), MeshVertexPosition(Mesh, TriangleIndex, 1),
                              MeshVertexPosition(Mesh, TriangleIndex, 2), Query.Origin, Query.Direction, &Hit))
    {
        return false;
    }
    // Back faces pass whatever the rule says; it can exclude front faces only.
    if (!Query.Rules->AllowFrontFacing && !Hit.BackFacing)
    {
        return false;
    }
    *T = Hit.T;
    real32 Distance = Query.Rules->UseAbsoluteValue ? ScalarAbs(Hit.T) : Hit.T;
    // For the farthest hit, Best 3 and Distance 5 compare as -5 < -3, so 5 wins. Floor and Ceiling
    // apply to the signed T even when absolute distances are compared, and the negated tests also
    // reject NaN.
    if (!(Distance * Query.Sign < Query.Best * Query.Sign) || !(Hit.T <= Query.Rules->Ceiling) ||
        !(Hit.T >= Query.Rules->Floor))
    {
        return false;
    }
    *B1 = Hit.U;
    *B2 = Hit.V;
    Query.Best = Distance;
    return true;
}

void TestCell(RayQuery &Query, const int32 *Cell)
{
    const VoxelCell *Found = GetVoxelGridCell(Query.Grid, Cell[0], Cell[1], Cell[2]);
    for (const VoxelEntry *Entry = Found ? Found->First : nullptr; Entry; Entry = Entry->Next)
    {
        // A separate candidate is needed because RayHitsTriangle writes T even for hits it then
        // rejects. A triangle filed in several cells may be tested again, but an equal distance
        // never replaces the accepted hit.
        RayHit Candidate;
        if (RayHitsTriangle(Query, &Query.Grid->Meshes[Entry->MeshIndex], Entry->TriangleIndex, &Candidate.T,
                            &Candidate.B1, &Candidate.B2))
        {
            Query.Hit = Candidate;
            Query.Accepted = Entry;
        }
    }
}

struct RayWalker
{
    int32 Cell[3];
    real32 Boundary[3]; // distance along the ray to the next cell boundary per axis
    bool Active;
    bool Forward;
};

// Steps the walker across its nearest boundary; it stops once nothing
// beyond that boundary can be accepted or it leaves the grid.
void StepWalker(const RayQuery &Query, RayWalker &Walker, const int32 *Step, const real32 *Delta)
{
    const real32 *D = Walker.Boundary;
    // Ties go to the later axis: with boundaries 2, 2 and 5 the step is along Y, and X follows in
    // the next step at the same distance.
    int32 Axis = D[0] < D[1] && D[0] < D[2] ? 0 : D[1] < D[2] ? 1 : 2;
    Walker.Cell[Axis] += Walker.Forward ? Step[Axis] : -Step[Axis];
    real32 Distance = D[Axis];
    // A triangle can be hit beyond the cell that listed it, and a later cell may hold a nearer
    // one, so a hit ends the walk only when it lies before the boundary just crossed. When the
    // farthest is wanted, no hit ends it.
    bool BeyondBest = Query.Rules->PickClosest && Query.Best < Distance;
    bool BeyondLimit = Walker.Forward ? Query.Rules->Ceiling < Distance : Query.Rules->Floor > Distance;
    int32 Moved = Walker.Cell[Axis];
    if (BeyondBest || BeyondLimit || Moved < 0 || Moved >= Query.Grid->CellCounts[Axis])
    {
        Walker.Active = false;
        return;
    }
    Walker.Boundary[Axis] += Delta[Axis];
}

bool SameCell(const int32 *A, const int32 *B)
{
    return A[0] == B[0] && A[1] == B[1] && A[2] == B[2];
}

} // namespace

VoxelGrid *NewVoxelGrid(int32 MeshCapacity, int32 CellsX, int32 CellsY, int32 CellsZ, const real32 *Minimum,
                        const real32 *Maximum)
{
    // The product is widened first, so 2000 cells per axis give 8,000,000,000 and are refused.
    int64 CellCount = (int64)CellsX * CellsY * CellsZ;
    if (MeshCapacity < 0 || CellsX < 1 || CellsY < 1 || CellsZ < 1 || CellCount > INT32_MAX)
    {
        Log(LogError, LogOriginVoxelGrid, "%s(%d): A voxel grid of %d x %d x %d cells for %d meshes is out of range",
            __FILE__, __LINE__, CellsX, CellsY, CellsZ, MeshCapacity);
        return nullptr;
    }
    VoxelGrid *Grid;
    // The grid and its two arrays come from one combined allocation, so Grid may be used only
    // after EndMultiAlloc succeeds, and FreeVoxelGrid releases them with one call.
    int32 GridOffset = MultiAllocPointer(&Grid, sizeof(VoxelGrid));
    MultiAllocInnerArray(GridOffset, offsetof(VoxelGrid, CellCount), offsetof(VoxelGrid, Cells), (int32)CellCount,
                         sizeof(VoxelCell));
    MultiAllocInnerArray(GridOffset, offsetof(VoxelGrid, MeshCapacity), offsetof(VoxelGrid, Meshes), MeshCapacity,
                         sizeof(VoxelMesh));
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    int32 Counts[3] = {CellsX, CellsY, CellsZ};
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        Grid->CellCounts[Axis] = Counts[Axis];
        Grid->Minimum[Axis] = Minimum[Axis] - VoxelGridPadding;
        Grid->Maximum[Axis] = Maximum[Axis] + VoxelGridPadding;
        Grid->CellSize[Axis] = (Grid->Maximum[Axis] - Grid->Minimum[Axis]) / (real32)Counts[Axis];
        Grid->InverseCellSize[Axis] = 1.0f / Grid->CellSize[Axis];
    }
    Grid->CellStrides[0] = 1;
    Grid->CellStrides[1] = CellsX;
    Grid->CellStrides[2] = CellsX * CellsY;
    // Cleared cells have a null First, which is the empty list that adding and casting start from.
    FillWords((uint32)Grid->CellCount * (sizeof(VoxelCell) / 4), 0, Grid->Cells);
    StackInitialize(&Grid->EntryPool, sizeof(VoxelEntry), VoxelEntriesPerBlock);
    Grid->MeshCount = 0;
    return Grid;
}

void FreeVoxelGrid(VoxelGrid *Grid)
{
    if (Grid)
    {
        // The pool's bookkeeping lies inside the grid, so it must be cleaned up before the grid's
        // memory goes.
        StackCleanUp(&Grid->EntryPool);
        TessomDeallocate(Grid);
    }
}

int32 AddVoxelGridMesh(VoxelGrid *Grid, int32 TriangleCount, const int32 *Indices, int32 VertexStride,
                       const void *Vertices, uint32 UserWord)
{
    if (Grid->MeshCount >= Grid->MeshCapacity)
    {
        Log(LogError, LogOriginVoxelGrid, "%s(%d): Grid.MeshCount %d is out of range [0, %d)", __FILE__, __LINE__,
            Grid->MeshCount, Grid->MeshCapacity);
        return -1;
    }
    // Indices and Vertices are kept as pointers, so the caller's arrays must outlive every later
    // triangle added and ray cast. No triangle enters a cell yet; AddVoxelGridTriangle does that
    // with the index returned here.
    VoxelMesh *Mesh = &Grid->Meshes[Grid->MeshCount];
    Mesh->Indices = Indices;
    Mesh->VertexStride = VertexStride;
    Mesh->Vertices = Vertices;
    Mesh->UserWord = UserWord;
    Mesh->TriangleCount = TriangleCount;
    return Grid->MeshCount++;
}

void AddVoxelGridTriangle(VoxelGrid *Grid, int32 MeshIndex, int32 TriangleIndex)
{
    if (MeshIndex < 0 || MeshIndex >= Grid->MeshCount || TriangleIndex < 0 ||
        TriangleIndex >= Grid->Meshes[MeshIndex].TriangleCount)
    {
        return;
    }
    const VoxelMesh *Mesh = &Grid->Meshes[MeshIndex];
    ClipPolygon Triangle;
    Triangle.Count = 3;
    int32 Cells[3][3];
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        VectorCopy3(Triangle.Points[Corner], MeshVertexPosition(Mesh, TriangleIndex, Corner));
        for (int32 Axis = 0; Axis < 3; ++Axis)
        {
            Cells[Corner][Axis] = ClampedCellOf(Grid, Axis, Triangle.Points[Corner][Axis]);
        }
    }
    // Most triangles of a fine mesh lie within one cell.
    if (SameCell(Cells[0], Cells[1]) && SameCell(Cells[0], Cells[2]))
    {
        AddTriangleToCell(Grid, Cells[0][0], Cells[0][1], Cells[0][2], TriangleIndex, MeshIndex);
        return;
    }
    AddTriangleSlabs(Grid, Triangle, TriangleIndex, MeshIndex);
}

const VoxelEntry *CastVoxelGridRay(const VoxelGrid *Grid, const CastRayRules *Rules, const real32 *Origin,
                                   const real32 *Direction, RayHit *Hit)
{
    if (Grid->MeshCount == 0)
    {
        return nullptr;
    }
    int32 Start[3], Step[3];
    real32 Forward[3], Backward[3], Delta[3];
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        real32 GridCoordinate = (Origin[Axis] - Grid->Minimum[Axis]) * Grid->InverseCellSize[Axis];
        // NaN is caught before the coordinate is rounded to an integer, where it could pass as an
        // ordinary cell.
        if (std::isnan(GridCoordinate) || std::isnan(Direction[Axis]))
        {
            return nullptr;
        }
        Start[Axis] = NearestCell(GridCoordinate);
        // A ray must start inside the grid; one that starts outside finds nothing, even if it
        // points at the grid.
        if (Start[Axis] < 0 || Start[Axis] >= Grid->CellCounts[Axis])
        {
            return nullptr;
        }
        real32 Fraction = GridCoordinate - (real32)Start[Axis];
        bool Ascending = Direction[Axis] > 0;
        Step[Axis] = Ascending ? 1 : -1;
        if (Direction[Axis] == 0)
        {
            // Never crossed: an infinite distance, not 0 x infinity.
            Delta[Axis] = Forward[Axis] = Backward[Axis] = INFINITY;
            continue;
        }
        // Distances count in lengths of Direction, which need not be a unit vector. With cell size
        // 2 and direction 0.5, Delta is 4; at Fraction 0.25 the next boundary is 3 ahead and 1
        // behind.
        Delta[Axis] = ScalarAbs(Grid->CellSize[Axis] / Direction[Axis]);
        Forward[Axis] = (Ascending ? 1 - Fraction : Fraction) * Delta[Axis];
        Backward[Axis] = (Ascending ? Fraction : 1 - Fraction) * Delta[Axis];
    }
    RayQuery Query = {Grid, Rules, Origin, Direction, Rules->PickClosest ? 1.0f : -1.0f, 0, {0, 0, 0}, nullptr};
    // The worst possible value for either choice, so the first hit within the limits is taken.
    Query.Best = Query.Sign * FLT_MAX;
    RayWalker Ahead = {{Start[0], Start[1], Start[2]}, {Forward[0], Forward[1], Forward[2]}, true, true};
    RayWalker Behind = {{Start[0], Start[1], Start[2]}, {Backward[0], Backward[1], Backward[2]}, true, false};
    while (Ahead.Active || Behind.Active)
    {
        // Both walkers start in the origin's cell, which is tested once, through Behind. After
        // that they move apart and never share a cell.
        if (Ahead.Active && !SameCell(Ahead.Cell, Behind.Cell))
        {
            TestCell(Query, Ahead.Cell);
        }
        if (Behind.Active)
        {
            TestCell(Query, Behind.Cell);
        }
        if (Ahead.Active)
        {
            StepWalker(Query, Ahead, Step, Delta);
        }
        if (Behind.Active)
        {
            StepWalker(Query, Behind, Step, Delta);
        }
    }
    if (Query.Accepted)
    {
        *Hit = Query.Hit;
    }
    return Query.Accepted;
}

// Solves for the hit as P0 + U * E1 + V * E2 and as Origin + T * Direction; Hit is written only on
// success. For the triangle (0,0,0), (1,0,0), (0,1,0), origin (0.25, 0.25, 1) and direction (0, 0,
// -1), the determinant is 1, U and V are 0.25 and T is 1.
int32 IntersectRayTriangle(const real32 *P0, const real32 *P1, const real32 *P2, const real32 *Origin,
                           const real32 *Direction, TriangleHit *Hit)
{
    // Written out rather than through the vector operations: this is the
    // innermost test of every ray.
    real32 E1[3] = {P1[0] - P0[0], P1[1] - P0[1], P1[2] - P0[2]};
    real32 E2[3] = {P2[0] - P0[0], P2[1] - P0[1], P2[2] - P0[2]};
    real32 P[3] = {Direction[1] * E2[2] - Direction[2] * E2[1], Direction[2] * E2[0] - Direction[0] * E2[2],
                   Direction[0] * E2[1] - Direction[1] * E2[0]};
    real32 Determinant = E1[0] * P[0] + E1[1] * P[1] + E1[2] * P[2];
    // Zero when the ray runs parallel to the triangle or the triangle has no area; dividing would
    // give no usable result.
    if (Determinant == 0)
    {
        return 0;
    }
    real32 Inverse = 1.0f / Determinant;
    real32 S[3] = {Origin[0] - P0[0], Origin[1] - P0[1], Origin[2] - P0[2]};
    real32 U = (S[0] * P[0] + S[1] * P[1] + S[2] * P[2]) * Inverse;
    // Strict bounds make a ray through an edge or corner a miss, and the negated form turns NaN
    // away as well.
    if (!(U > 0 && U < 1))
    {
        return 0;
    }
    real32 Q[3] = {S[1] * E1[2] - S[2] * E1[1], S[2] * E1[0] - S[0] * E1[2], S[0] * E1[1] - S[1] * E1[0]};
    real32 V = (Direction[0] * Q[0] + Direction[1] * Q[1] + Direction[2] * Q[2]) * Inverse;
    if (!(V > 0 && U + V < 1))
    {
        return 0;
    }
    Hit->T = (E2[0] * Q[0] + E2[1] * Q[1] + E2[2] * Q[2]) * Inverse;
    Hit->U = U;
    Hit->V = V;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        Hit->Edge1[Axis] = E1[Axis];
        Hit->Edge2[Axis] = E2[Axis];
    }
    // A negative determinant means that the ray runs along the normal E1 x E2, not against it.
    Hit->BackFacing = Determinant < 0;
    // Hits behind the origin give -1, which still counts as true in RayHitsTriangle; Floor decides
    // there whether they are wanted.
    return Hit->T < 0 ? -1 : 1;
}

// Unlike ClampedCellOf this does not clamp: the cell is written even when the point lies outside,
// so X, Y and Z may be used as a cell only if the result is true.
bool32 VoxelGridCellOf(const VoxelGrid *Grid, const real32 *Point, int32 *X, int32 *Y, int32 *Z)
{
    int32 *Cell[3] = {X, Y, Z};
    bool32 Inside = true;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        real32 GridCoordinate = (Point[Axis] - Grid->Minimum[Axis]) * Grid->InverseCellSize[Axis];
        *Cell[Axis] = NearestCell(GridCoordinate);
        Inside = Inside && !std::isnan(GridCoordinate) && *Cell[Axis] >= 0 && *Cell[Axis] < Grid->CellCounts[Axis];
    }
    return Inside;
}

const VoxelCell *GetVoxelGridCell(const VoxelGrid *Grid, int32 X, int32 Y, int32 Z)
{
    if (X < 0 || X >= Grid->CellCounts[0] || Y < 0 || Y >= Grid->CellCounts[1] || Z < 0 ||
        Z >= Grid->CellCounts[2])
    {
        return nullptr;
    }
    return &Grid->Cells[CellIndex(Grid, X, Y, Z)];
}
