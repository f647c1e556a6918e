// Vertex proximity maps: the grid over both meshes, the flood through its
// cells from each target vertex, and the weights of what was found.
//
// Each cell's source vertices lie in one run of the vertex records, so a
// cell is read as one stretch of memory. A run longer than a few vertices
// is laid out as a k-d tree (each middle record splits the run on the
// widest axis), so that a cell holding a dense cluster is searched in
// logarithmic time instead of vertex by vertex. The tree only skips
// vertices that could not be taken; what a visit finds is what a scan of
// the whole cell would find.

#include "export/tessom_vertex_proximity.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include <emmintrin.h>

const real32 DefaultProximityMinTolerance = 0.001f;
const real32 DefaultProximityMaxTolerance = 1.0f;

namespace
{

enum
{
    GridCellsPerAxis = 20,
    GridCellCount = GridCellsPerAxis * GridCellsPerAxis * GridCellsPerAxis,
    // Runs (and parts of runs) of at most this many vertices are scanned.
    CellLeafSize = 8,
    // Every frame below the top of the flood's stack holds a cell it has
    // visited, and a query visits a cell once: one frame per cell and one
    // for the cell being tried.
    FloodStackSize = GridCellCount + 1,
    NoVertex = -1,
    NoStamp = -1
};

// The bounds reach this far beyond every position.
const real32 BoundsMargin = 0.001f;

struct ProximityCell
{
    int32 Stamp;       // the target vertex that last visited the cell
    int32 FirstVertex; // its run in the vertex records; NoVertex when empty
    int32 VertexCount;
};

struct ProximityVertex
{
    real32 Position[3];
    int32 SourceIndex;
};
static_assert(sizeof(ProximityVertex) == 16, "vertex records are 16 bytes");

// A cell of the flood and how far it has got: 0 not yet visited, 1 to 5 the
// next neighbour to search, 6 going on with the cell above.
struct FloodFrame
{
    uint8 X, Y, Z, Step;
};

struct ProximityGrid
{
    int32 CellCounts[3];
    int32 Strides[3];
    int32 CellCount;
    ProximityCell *Cells;
    real32 Minimum[3];
    real32 Maximum[3];
    real32 CellSize[3];
    real32 ReciprocalCellSize[3];
    int32 VertexCount;
    ProximityVertex *Vertices;
    // Per record: the axis its run's tree splits on at that record.
    uint8 *SplitAxes;
    FloodFrame *FloodStack;
};

struct ProximityPair
{
    real32 DistanceSquared;
    int32 Vertex;
};

struct ProximityQuery
{
    real32 Position[3];
    real32 MinTolerance;
    real32 MaxTolerance;
    int32 Stamp;
    int32 K;
    ProximityPair Pairs[MaximumProximityCount];
    // The cell visit that found each pair. Equally distant vertices rank in
    // the order the search meets them: cells in visiting order, and within a
    // cell from the highest source index down (the order its list runs in).
    int32 PairVisits[MaximumProximityCount];
    int32 Visits;
    // Source vertices in cells not visited yet; none left ends the flood.
    int32 UnseenVertices;
};

// The six neighbours in searching order: x - 1, x + 1, y - 1, y + 1, z - 1,
// then (going on rather than searching) z + 1.
const int8 NeighbourSteps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

ProximityGrid *AllocateProximityGrid(int32 SourceVertexCount)
{
    ProximityGrid *Grid;
    int32 Owner = MultiAllocPointer(&Grid, sizeof(ProximityGrid));
    MultiAllocInnerArray(Owner, offsetof(ProximityGrid, CellCount), offsetof(ProximityGrid, Cells), GridCellCount,
                         sizeof(ProximityCell));
    MultiAllocInnerArray(Owner, offsetof(ProximityGrid, VertexCount), offsetof(ProximityGrid, Vertices),
                         SourceVertexCount, sizeof(ProximityVertex));
    MultiAllocInnerPointer(Owner, offsetof(ProximityGrid, SplitAxes), (uint32)SourceVertexCount);
    MultiAllocInnerPointer(Owner, offsetof(ProximityGrid, FloodStack), FloodStackSize * sizeof(FloodFrame));
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        Grid->CellCounts[Axis] = GridCellsPerAxis;
    }
    Grid->Strides[0] = 1;
    Grid->Strides[1] = GridCellsPerAxis;
    Grid->Strides[2] = GridCellsPerAxis * GridCellsPerAxis;
    return Grid;
}

void ExtendBounds(const real32 *Position, real32 *Minimum, real32 *Maximum)
{
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        if (Position[Axis] < Minimum[Axis])
            Minimum[Axis] = Position[Axis];
        if (Position[Axis] > Maximum[Axis])
            Maximum[Axis] = Position[Axis];
    }
}

void ExtendBoundsByMesh(MayaMeshReader *Mesh, int32 VertexCount, real32 *Minimum, real32 *Maximum)
{
    for (int32 Vertex = 0; Vertex < VertexCount; ++Vertex)
    {
        real32 Position[3];
        GetMeshVertexPosition(Mesh, Vertex, Position);
        ExtendBounds(Position, Minimum, Maximum);
    }
}

// A degenerate axis (no extent left after rounding) puts everything into
// its first cell rather than dividing by zero.
void SetGridBounds(ProximityGrid *Grid, const real32 *Minimum, const real32 *Maximum)
{
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        Grid->Minimum[Axis] = Minimum[Axis] - BoundsMargin;
        Grid->Maximum[Axis] = Maximum[Axis] + BoundsMargin;
        Grid->CellSize[Axis] = (Grid->Maximum[Axis] - Grid->Minimum[Axis]) / GridCellsPerAxis;
        Grid->ReciprocalCellSize[Axis] = Grid->CellSize[Axis] > 0 ? 1.0f / Grid->CellSize[Axis] : 0.0f;
    }
}

// The cell of a point within the grid's bounds: the nearest integer (halves
// to even) to its offset in cells minus one half. A point that rounding
// carries past the last cell (at the maximum corner, or where the margin is
// lost to the precision of large coordinates) belongs to the border cell.
// The conversion rounds as the SSE unit is set: to nearest, halves to even.
// False for a point outside the bounds (or not a number).
bool ProximityCellOf(const ProximityGrid *Grid, const real32 *Point, int32 *X, int32 *Y, int32 *Z)
{
    int32 Cell[3];
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        if (!(Point[Axis] >= Grid->Minimum[Axis] && Point[Axis] <= Grid->Maximum[Axis]))
        {
            return false;
        }
        real32 Offset = (Point[Axis] - Grid->Minimum[Axis]) * Grid->ReciprocalCellSize[Axis] - 0.5f;
        if (!(Offset > 0.0f))
            Cell[Axis] = 0;
        else if (Offset >= GridCellsPerAxis - 1)
            Cell[Axis] = GridCellsPerAxis - 1;
        else
            Cell[Axis] = _mm_cvtss_si32(_mm_set_ss(Offset));
    }
    *X = Cell[0];
    *Y = Cell[1];
    *Z = Cell[2];
    return true;
}

bool CellIsInGrid(const ProximityGrid *Grid, int32 X, int32 Y, int32 Z)
{
    return X >= 0 && X < Grid->CellCounts[0] && Y >= 0 && Y < Grid->CellCounts[1] && Z >= 0 &&
           Z < Grid->CellCounts[2];
}

ProximityCell *GetProximityCell(ProximityGrid *Grid, int32 X, int32 Y, int32 Z)
{
    if (!CellIsInGrid(Grid, X, Y, Z))
    {
        return nullptr;
    }
    return &Grid->Cells[X * Grid->Strides[0] + Y * Grid->Strides[1] + Z * Grid->Strides[2]];
}

real32 DistanceSquaredToCell(const real32 *Point, const ProximityGrid *Grid, int32 X, int32 Y, int32 Z)
{
    const int32 Cell[3] = {X, Y, Z};
    real32 Sum = 0;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        real32 Low = Grid->Minimum[Axis] + (real32)Cell[Axis] * Grid->CellSize[Axis];
        real32 High = Grid->Minimum[Axis] + (real32)(Cell[Axis] + 1) * Grid->CellSize[Axis];
        if (Point[Axis] < Low)
            Sum += (Point[Axis] - Low) * (Point[Axis] - Low);
        else if (Point[Axis] > High)
            Sum += (Point[Axis] - High) * (Point[Axis] - High);
    }
    return Sum;
}

// Building the grid ------------------------------------------------------------

int32 WidestAxis(const ProximityVertex *Run, int32 Count)
{
    real32 Minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    real32 Maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int32 Index = 0; Index < Count; ++Index)
    {
        ExtendBounds(Run[Index].Position, Minimum, Maximum);
    }
    int32 Widest = 0;
    for (int Axis = 1; Axis < 3; ++Axis)
    {
        if (Maximum[Axis] - Minimum[Axis] > Maximum[Widest] - Minimum[Widest])
            Widest = Axis;
    }
    return Widest;
}

// Lays Run out as a tree: the middle record splits it on Axes[middle], the
// records before it lie at or below it on that axis, those after it at or
// above; each side is laid out the same way down to CellLeafSize records.
void BuildRunTree(ProximityVertex *Run, uint8 *Axes, int32 Count)
{
    while (Count > CellLeafSize)
    {
        int32 Axis = WidestAxis(Run, Count);
        int32 Middle = Count / 2;
        std::nth_element(Run, Run + Middle, Run + Count, [Axis](const ProximityVertex &A, const ProximityVertex &B) {
            return A.Position[Axis] < B.Position[Axis];
        });
        Axes[Middle] = (uint8)Axis;
        BuildRunTree(Run, Axes, Middle);
        Run += Middle + 1;
        Axes += Middle + 1;
        Count -= Middle + 1;
    }
}

// Counts each cell's vertices, gives every cell its run, then fills the runs
// from the highest source index down (using the stamps as fill positions).
// Vertices outside the bounds (positions that are not numbers) are left out:
// no distance to them could be taken.
void PlaceSourceVertices(ProximityGrid *Grid, MayaMeshReader *Source, int32 SourceVertexCount)
{
    for (int32 Cell = 0; Cell < GridCellCount; ++Cell)
    {
        Grid->Cells[Cell] = {0, NoVertex, 0};
    }
    real32 Position[3];
    int32 X, Y, Z;
    for (int32 Vertex = 0; Vertex < SourceVertexCount; ++Vertex)
    {
        GetMeshVertexPosition(Source, Vertex, Position);
        if (ProximityCellOf(Grid, Position, &X, &Y, &Z))
            ++GetProximityCell(Grid, X, Y, Z)->VertexCount;
    }
    int32 Placed = 0;
    for (int32 Cell = 0; Cell < GridCellCount; ++Cell)
    {
        ProximityCell *Record = &Grid->Cells[Cell];
        Record->FirstVertex = Record->VertexCount ? Placed : NoVertex;
        Record->Stamp = Placed;
        Placed += Record->VertexCount;
    }
    Grid->VertexCount = Placed;
    for (int32 Vertex = SourceVertexCount - 1; Vertex >= 0; --Vertex)
    {
        GetMeshVertexPosition(Source, Vertex, Position);
        if (ProximityCellOf(Grid, Position, &X, &Y, &Z))
        {
            ProximityVertex *Record = &Grid->Vertices[GetProximityCell(Grid, X, Y, Z)->Stamp++];
            Record->Position[0] = Position[0];
            Record->Position[1] = Position[1];
            Record->Position[2] = Position[2];
            Record->SourceIndex = Vertex;
        }
    }
    for (int32 Cell = 0; Cell < GridCellCount; ++Cell)
    {
        ProximityCell *Record = &Grid->Cells[Cell];
        Record->Stamp = NoStamp;
        if (Record->VertexCount)
            BuildRunTree(&Grid->Vertices[Record->FirstVertex], &Grid->SplitAxes[Record->FirstVertex],
                         Record->VertexCount);
    }
}

// Searching ------------------------------------------------------------------------

// Whether Pair ranks after a vertex met in the query's current visit: it is
// farther, or as far and met in the same cell with a lower index.
bool RanksAfter(const ProximityQuery *Query, int32 Pair, real32 DistanceSquared, int32 Vertex)
{
    const ProximityPair &Found = Query->Pairs[Pair];
    return Found.DistanceSquared > DistanceSquared ||
           (Found.DistanceSquared == DistanceSquared && Query->PairVisits[Pair] == Query->Visits &&
            Found.Vertex < Vertex);
}

// Inserts the vertex before the first pair that ranks after it, moving the
// pairs behind down by one (the last drops out); a vertex that ranks after
// every pair (or whose distance is not a number) is not taken.
void ConsiderVertex(ProximityQuery *Query, const ProximityVertex *Record)
{
    real32 X = Record->Position[0] - Query->Position[0];
    real32 Y = Record->Position[1] - Query->Position[1];
    real32 Z = Record->Position[2] - Query->Position[2];
    real32 DistanceSquared = X * X + Y * Y + Z * Z;
    int32 Last = Query->K - 1;
    if (!RanksAfter(Query, Last, DistanceSquared, Record->SourceIndex))
    {
        return;
    }
    int32 Slot = Last;
    while (Slot > 0 && RanksAfter(Query, Slot - 1, DistanceSquared, Record->SourceIndex))
    {
        Query->Pairs[Slot] = Query->Pairs[Slot - 1];
        Query->PairVisits[Slot] = Query->PairVisits[Slot - 1];
        --Slot;
    }
    Query->Pairs[Slot] = {DistanceSquared, Record->SourceIndex};
    Query->PairVisits[Slot] = Query->Visits;
}

// Every vertex of the run (a tree, BuildRunTree) that could be taken. A side
// of a split is skipped when the split plane alone lies farther than the
// last pair: its vertices lie farther still.
void SearchRun(ProximityQuery *Query, const ProximityVertex *Run, const uint8 *Axes, int32 Count)
{
    while (Count > CellLeafSize)
    {
        int32 Middle = Count / 2;
        int32 Axis = Axes[Middle];
        ConsiderVertex(Query, &Run[Middle]);
        real32 Offset = Query->Position[Axis] - Run[Middle].Position[Axis];
        int32 AfterMiddle = Middle + 1;
        if (Offset < 0)
        {
            SearchRun(Query, Run, Axes, Middle);
            Run += AfterMiddle;
            Axes += AfterMiddle;
            Count -= AfterMiddle;
        }
        else
        {
            SearchRun(Query, Run + AfterMiddle, Axes + AfterMiddle, Count - AfterMiddle);
            Count = Middle;
        }
        if (Offset * Offset > Query->Pairs[Query->K - 1].DistanceSquared)
        {
            return;
        }
    }
    for (int32 Index = 0; Index < Count; ++Index)
    {
        ConsiderVertex(Query, &Run[Index]);
    }
}

// Visits the cell unless the query has been there or its box lies at or
// beyond the limit: the smaller of the radius (MinTolerance once a vertex
// closer than that is found, else MaxTolerance) squared and the last pair's
// squared distance.
bool VisitCell(ProximityGrid *Grid, ProximityQuery *Query, int32 X, int32 Y, int32 Z)
{
    ProximityCell *Cell = GetProximityCell(Grid, X, Y, Z);
    if (Cell->Stamp == Query->Stamp)
    {
        return false;
    }
    real32 Radius = Query->Pairs[0].DistanceSquared < Query->MinTolerance * Query->MinTolerance
                        ? Query->MinTolerance
                        : Query->MaxTolerance;
    real32 Limit = Radius * Radius;
    if (Query->Pairs[Query->K - 1].DistanceSquared < Limit)
        Limit = Query->Pairs[Query->K - 1].DistanceSquared;
    if (!(DistanceSquaredToCell(Query->Position, Grid, X, Y, Z) < Limit))
    {
        return false;
    }
    Cell->Stamp = Query->Stamp;
    ++Query->Visits;
    Query->UnseenVertices -= Cell->VertexCount;
    if (Cell->VertexCount)
        SearchRun(Query, &Grid->Vertices[Cell->FirstVertex], &Grid->SplitAxes[Cell->FirstVertex],
                  Cell->VertexCount);
    return true;
}

// The flood from one cell: visit it, search its neighbours x - 1, x + 1,
// y - 1, y + 1 and z - 1 each with a whole flood of its own, then go on with
// z + 1, for as long as cells are visited. The frames on the stack stand for
// the floods under way, so the depth of the flood costs no call depth.
void GatherNearestVertices(ProximityGrid *Grid, ProximityQuery *Query, int32 X, int32 Y, int32 Z)
{
    FloodFrame *Stack = Grid->FloodStack;
    int32 Depth = 0;
    Stack[Depth++] = {(uint8)X, (uint8)Y, (uint8)Z, 0};
    while (Depth > 0 && Query->UnseenVertices > 0)
    {
        FloodFrame &Frame = Stack[Depth - 1];
        if (Frame.Step == 0)
        {
            if (!VisitCell(Grid, Query, Frame.X, Frame.Y, Frame.Z))
                --Depth;
            else
                Frame.Step = 1;
            continue;
        }
        const int8 *Step = NeighbourSteps[Frame.Step - 1];
        int32 NextX = Frame.X + Step[0], NextY = Frame.Y + Step[1], NextZ = Frame.Z + Step[2];
        bool GoesOn = Frame.Step == 6;
        if (!CellIsInGrid(Grid, NextX, NextY, NextZ))
        {
            if (GoesOn)
                --Depth;
            else
                ++Frame.Step;
        }
        else if (GoesOn)
        {
            Frame = {Frame.X, Frame.Y, (uint8)NextZ, 0};
        }
        else
        {
            ++Frame.Step;
            Stack[Depth++] = {(uint8)NextX, (uint8)NextY, (uint8)NextZ, 0};
        }
    }
}

void FindNearestVertices(ProximityGrid *Grid, ProximityQuery *Query)
{
    for (int32 Pair = 0; Pair < Query->K; ++Pair)
    {
        Query->Pairs[Pair] = {FLT_MAX, NoVertex};
        Query->PairVisits[Pair] = 0;
    }
    Query->Visits = 0;
    Query->UnseenVertices = Grid->VertexCount;
    int32 X, Y, Z;
    if (ProximityCellOf(Grid, Query->Position, &X, &Y, &Z))
    {
        GatherNearestVertices(Grid, Query, X, Y, Z);
    }
}

// The query's pairs as indices and weights: a found vertex weighs
// 1 - distance / (sum of the found distances) when K is above 1 and that
// sum is not 0, else 1; an empty pair weighs 0.
void WriteProximityEntries(const ProximityQuery *Query, int32 *Indices, real32 *Weights)
{
    real32 Distances[MaximumProximityCount];
    real32 Sum = 0;
    for (int32 Pair = 0; Pair < Query->K; ++Pair)
    {
        Indices[Pair] = Query->Pairs[Pair].Vertex;
        if (Query->Pairs[Pair].Vertex != NoVertex)
        {
            Distances[Pair] = std::sqrt(Query->Pairs[Pair].DistanceSquared);
            Sum += Distances[Pair];
        }
    }
    real32 Factor = (Query->K > 1 && Sum != 0) ? 1.0f / Sum : 0.0f;
    for (int32 Pair = 0; Pair < Query->K; ++Pair)
    {
        Weights[Pair] = Query->Pairs[Pair].Vertex != NoVertex ? 1.0f - Factor * Distances[Pair] : 0.0f;
    }
}

} // namespace

bool32 BuildVertexProximityMap(MayaMeshReader *Source, MayaMeshReader *Target, real32 MinTolerance,
                               real32 MaxTolerance, int32 K, int32 *Indices, real32 *Weights)
{
    if (K < 0 || K > MaximumProximityCount)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Cannot find %d nearest vertices: from 0 to %d can be found",
            __FILE__, __LINE__, K, (int32)MaximumProximityCount);
        return false;
    }
    int32 TargetVertexCount = std::max(GetMeshVertexCount(Target), 0);
    if (K == 0 || TargetVertexCount == 0)
    {
        return true;
    }
    int32 SourceVertexCount = std::max(GetMeshVertexCount(Source), 0);
    ProximityGrid *Grid = AllocateProximityGrid(SourceVertexCount);
    if (!Grid)
    {
        return false;
    }
    real32 Minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    real32 Maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    ExtendBoundsByMesh(Source, SourceVertexCount, Minimum, Maximum);
    ExtendBoundsByMesh(Target, TargetVertexCount, Minimum, Maximum);
    SetGridBounds(Grid, Minimum, Maximum);
    PlaceSourceVertices(Grid, Source, SourceVertexCount);

    ProximityQuery Query;
    Query.MinTolerance = MinTolerance;
    Query.MaxTolerance = MaxTolerance;
    Query.K = K;
    for (int32 Vertex = 0; Vertex < TargetVertexCount; ++Vertex)
    {
        GetMeshVertexPosition(Target, Vertex, Query.Position);
        Query.Stamp = Vertex;
        FindNearestVertices(Grid, &Query);
        size_t First = (size_t)Vertex * (size_t)K;
        WriteProximityEntries(&Query, Indices + First, Weights + First);
    }
    TessomDeallocate(Grid);
    return true;
}
