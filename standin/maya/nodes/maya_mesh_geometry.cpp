// Polygon mesh geometry: the face-vertex normals (user normals, else the
// faces' normals averaged across smooth edges), the triangulation of
// convex, concave and holed polygons, and the polyFaces and componentList
// values of scene files.

#include "standin/maya/nodes/maya_mesh_geometry.h"

#include "standin/maya/host/maya_host_state.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <numeric>

namespace
{
// Works out shading normals and triangles from a polygon mesh's shared topology and one state's
// points, and converts polyFaces and componentList values between setAttr words and records. The
// two derived results are made on the first request and kept in the geometry's mutable members, so
// topology and points must be final before anything asks for them. Both start from Newell's
// normal: the normals pass weighs it per corner and sums it across smooth edges, while
// triangulation uses it to flatten a polygon before holes are bridged and ears clipped. The
// parsers walk a word list with a shared cursor and stop at the first error.
struct Vector3
{
    // Zero by default, so a fresh value serves both as an empty sum and as the direction of a face
    // without area.
    double X = 0, Y = 0, Z = 0;
};

Vector3 PointAt(const MayaMeshGeometry &Geometry, int Vertex)
{
    // The index is widened before it is multiplied, since three times a large vertex number would
    // not fit an int. The vertex itself is not range-checked.
    const double *Point = &Geometry.Points[3 * (size_t)Vertex];
    return {Point[0], Point[1], Point[2]};
}

Vector3 Minus(const Vector3 &A, const Vector3 &B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
Vector3 Cross(const Vector3 &A, const Vector3 &B)
{
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
double Dot(const Vector3 &A, const Vector3 &B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
double Length(const Vector3 &A) { return std::sqrt(Dot(A, A)); }

// Newell's normal of the polygon's outer loop, not normalised (its length is
// twice the loop's area).
Vector3 NewellNormal(const MayaMeshGeometry &Geometry, int Polygon)
{
    const MayaMeshTopology &Topology = *Geometry.Topology;
    // The outer loop ends where the polygon's second loop starts, or at the polygon's end when
    // there are no holes.
    int First = Topology.LoopStarts[Topology.PolygonLoops[Polygon]];
    int End = Topology.PolygonLoops[Polygon] + 1 < Topology.PolygonLoops[Polygon + 1]
                  ? Topology.LoopStarts[Topology.PolygonLoops[Polygon] + 1]
                  : Topology.PolygonStarts[Polygon + 1];
    Vector3 Normal;
    for (int Corner = First; Corner < End; ++Corner)
    {
        Vector3 A = PointAt(Geometry, Topology.FaceVertices[Corner]);
        Vector3 B = PointAt(Geometry, Topology.FaceVertices[Corner + 1 < End ? Corner + 1 : First]);
        // Counter-clockwise corners seen from the tip give a normal towards the viewer: the unit
        // square (0,0), (1,0), (1,1), (0,1) sums to Z = 2, twice its area of 1.
        Normal.X += (A.Y - B.Y) * (A.Z + B.Z);
        Normal.Y += (A.Z - B.Z) * (A.X + B.X);
        Normal.Z += (A.X - B.X) * (A.Y + B.Y);
    }
    return Normal;
}

// The loop (start and end in FaceVertices) that holds a face-vertex.
void LoopOf(const MayaMeshTopology &Topology, int Polygon, int Corner, int &Start, int &End)
{
    // A polygon without holes is one loop, so its own bounds answer without a search.
    if (Topology.PolygonLoops[Polygon + 1] - Topology.PolygonLoops[Polygon] == 1)
    {
        Start = Topology.PolygonStarts[Polygon];
        End = Topology.PolygonStarts[Polygon + 1];
        return;
    }
    for (int Loop = Topology.PolygonLoops[Polygon]; Loop < Topology.PolygonLoops[Polygon + 1]; ++Loop)
    {
        Start = Topology.LoopStarts[Loop];
        End = Loop + 1 < Topology.PolygonLoops[Polygon + 1] ? Topology.LoopStarts[Loop + 1]
                                                            : Topology.PolygonStarts[Polygon + 1];
        if (Corner >= Start && Corner < End)
            return;
    }
}

// Root of an item's group in a union-find forest. Each step points the item at its grandparent,
// which shortens later searches without changing which item is the root.
int Find(std::vector<int> &Parents, int Item)
{
    while (Parents[Item] != Item)
        Item = Parents[Item] = Parents[Parents[Item]];
    return Item;
}

// ---- Triangulation ------------------------------------------------------

struct Point2
{
    double X, Y;
};

// Twice the signed area of the triangle O, A, B: positive when the path turns left at A, zero when
// the three are in line.
double Cross2(const Point2 &O, const Point2 &A, const Point2 &B)
{
    return (A.X - O.X) * (B.Y - O.Y) - (A.Y - O.Y) * (B.X - O.X);
}

// Expects A, B, C counter-clockwise. Points on the border count as inside, so a vertex touching a
// candidate ear's edge keeps that ear from being cut.
bool InsideTriangle(const Point2 &P, const Point2 &A, const Point2 &B, const Point2 &C)
{
    return Cross2(A, B, P) >= 0 && Cross2(B, C, P) >= 0 && Cross2(C, A, P) >= 0;
}

// True only for a crossing strictly inside both segments. Shared ends and touching do not count,
// so a bridge is not blocked by the edges that meet at its own ends.
bool SegmentsCross(const Point2 &A, const Point2 &B, const Point2 &C, const Point2 &D)
{
    double D1 = Cross2(A, B, C), D2 = Cross2(A, B, D), D3 = Cross2(C, D, A), D4 = Cross2(C, D, B);
    return ((D1 > 0 && D2 < 0) || (D1 < 0 && D2 > 0)) && ((D3 > 0 && D4 < 0) || (D3 < 0 && D4 > 0));
}

// Joins each hole into the outer ring through a bridge to the nearest
// outer-ring position it sees, so that one ring (with the bridge's ends
// repeated) remains. Ring holds polygon-relative positions.
std::vector<int> BridgeHoles(const std::vector<Point2> &Plane, std::vector<int> Ring,
                             const std::vector<std::vector<int>> &Holes)
{
    // Holes are joined one after another, and a later hole may bridge to corners of one already
    // joined because Ring has grown by then. Loops are joined in their given direction, so a hole
    // has to wind against the outer ring for the result to enclose the area between them.
    for (const std::vector<int> &Hole : Holes)
    {
        if (Hole.empty())
            continue;
        int Best = -1, BestHole = 0;
        double BestDistance = 0;
        for (size_t HoleIndex = 0; HoleIndex < Hole.size(); ++HoleIndex)
            for (size_t RingIndex = 0; RingIndex < Ring.size(); ++RingIndex)
            {
                const Point2 &A = Plane[Hole[HoleIndex]], &B = Plane[Ring[RingIndex]];
                double Distance = (A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y);
                // The distance test comes before the crossing tests because those visit the edges
                // of every loop. On equal distances the pair found first stays.
                if (Best >= 0 && Distance >= BestDistance)
                    continue;
                bool Blocked = false;
                auto CheckLoop = [&](const std::vector<int> &Loop) {
                    for (size_t Edge = 0; Edge < Loop.size() && !Blocked; ++Edge)
                        Blocked = SegmentsCross(A, B, Plane[Loop[Edge]], Plane[Loop[(Edge + 1) % Loop.size()]]);
                };
                CheckLoop(Ring);
                // The hole being joined is tested too, so the bridge cannot cut through its own
                // hole to reach the ring.
                for (const std::vector<int> &Other : Holes)
                    CheckLoop(Other);
                if (!Blocked)
                    Best = (int)RingIndex, BestHole = (int)HoleIndex, BestDistance = Distance;
            }
        // With no unblocked pair the hole's first corner is joined to the ring's first position,
        // so its corners still end up in the ring.
        if (Best < 0)
            Best = 0;
        std::vector<int> Joined(Ring.begin(), Ring.begin() + Best + 1);
        // The step count includes the hole's size, so the walk returns to its starting corner, and
        // the ring then resumes at Best again. Ring 0 1 2 3 with hole 4 5 6, Best 1 and BestHole 2
        // becomes 0 1 6 4 5 6 1 2 3: 4 + 3 + 2 entries.
        for (size_t Step = 0; Step <= Hole.size(); ++Step)
            Joined.push_back(Hole[(BestHole + Step) % Hole.size()]);
        Joined.insert(Joined.end(), Ring.begin() + Best, Ring.end());
        Ring.swap(Joined);
    }
    return Ring;
}

// Ear clipping of a counter-clockwise ring; appends polygon-relative
// triangles. Where no ear is left (a self-crossing ring) the most convex
// corner is cut, so that every ring of n positions gives n - 2 triangles.
void ClipEars(const std::vector<Point2> &Plane, std::vector<int> Ring, std::vector<int> &Out)
{
    while (Ring.size() > 3)
    {
        size_t Count = Ring.size(), Chosen = Count;
        double BestTurn = -1e300;
        size_t BestCorner = 0;
        for (size_t Corner = 0; Corner < Count && Chosen == Count; ++Corner)
        {
            const Point2 &A = Plane[Ring[(Corner + Count - 1) % Count]], &B = Plane[Ring[Corner]],
                         &C = Plane[Ring[(Corner + 1) % Count]];
            double Turn = Cross2(A, B, C);
            // Recorded before reflex corners are skipped, so that the fallback has a candidate
            // even when no corner turns left.
            if (Turn > BestTurn)
                BestTurn = Turn, BestCorner = Corner;
            if (Turn <= 0)
                continue;
            bool Empty = true;
            for (size_t Other = 0; Other < Count && Empty; ++Other)
            {
                int Position = Ring[Other];
                // Compared by position rather than by ring index: a bridge's ends occur twice in
                // the ring, and the second copy would lie on the triangle's corner and wrongly
                // rule out the ear.
                if (Position == Ring[(Corner + Count - 1) % Count] || Position == Ring[Corner] ||
                    Position == Ring[(Corner + 1) % Count])
                    continue;
                Empty = !InsideTriangle(Plane[Position], A, B, C);
            }
            if (Empty)
                Chosen = Corner;
        }
        // BestCorner starts at 0, so some corner is cut in every round and the loop ends for any
        // input.
        if (Chosen == Count)
            Chosen = BestCorner;
        Out.push_back(Ring[(Chosen + Count - 1) % Count]);
        Out.push_back(Ring[Chosen]);
        Out.push_back(Ring[(Chosen + 1) % Count]);
        // Only the ear's tip goes; its two neighbours become adjacent and may turn into ears
        // themselves.
        Ring.erase(Ring.begin() + Chosen);
    }
    // A ring that came in with fewer than three positions adds nothing.
    if (Ring.size() == 3)
        Out.insert(Out.end(), Ring.begin(), Ring.end());
}

// Triangles and convex quads without holes, cut as ear clipping cuts them
// (the quad's first ear is its first corner), without the general path's
// work; false for other polygons.
bool ConvexFastPath(const MayaMeshGeometry &Geometry, int First, int Count, const Vector3 &Normal,
                    std::vector<int> &Out)
{
    // The caller has already ruled out holes and polygons without area, so three corners need no
    // further test.
    if (Count == 3)
    {
        Out.insert(Out.end(), {0, 1, 2});
        return true;
    }
    if (Count != 4)
        return false;
    Vector3 Corners[4];
    for (int Corner = 0; Corner < 4; ++Corner)
        Corners[Corner] = PointAt(Geometry, Geometry.Topology->FaceVertices[(size_t)(First + Corner)]);
    for (int Corner = 0; Corner < 4; ++Corner)
    {
        // The turn from the incoming to the outgoing edge, measured against the polygon's normal;
        // a convex corner turns the same way as the whole loop.
        Vector3 Turn = Cross(Minus(Corners[Corner], Corners[(Corner + 3) % 4]),
                             Minus(Corners[(Corner + 1) % 4], Corners[Corner]));
        // Written as a negated comparison so that a NaN is refused as well as a straight or reflex
        // corner.
        if (!(Dot(Turn, Normal) > 0))
            return false;
    }
    // Matches ClipEars on ring 0 1 2 3: corner 0 is cut as 3 0 1, which leaves 1 2 3. A change to
    // the clipping order there has to be mirrored here.
    Out.insert(Out.end(), {3, 0, 1, 1, 2, 3});
    return true;
}

// Relative size below which a polygon counts as having no area.
const double DegenerateArea = 1e-12;
}  // namespace

// Writes three doubles to Normal and computes them afresh on each call; nothing is cached.
void MayaMeshGeometry::PolygonNormal(int Polygon, double *Normal) const
{
    Vector3 Newell = NewellNormal(*this, Polygon);
    double Size = Length(Newell);
    double Scale = Size > 0 ? 1 / Size : 0;
    Normal[0] = Newell.X * Scale, Normal[1] = Newell.Y * Scale, Normal[2] = Newell.Z * Scale;
}

// Runs in four passes: weigh each corner's face normal, join corners across smooth edges, add up
// each joined group, then write one unit normal per corner. The reference returned is to the
// cached member.
const std::vector<float> &MayaMeshGeometry::FaceVertexNormals() const
{
    if (NormalsMade)
        return Normals;
    NormalsMade = true;
    const MayaMeshTopology &Topology = *this->Topology;
    size_t Corners = Topology.FaceVertices.size();
    Normals.assign(3 * Corners, 0.0f);
    // Per face-vertex, its polygon, its weight and the polygon's unit normal.
    std::vector<int> PolygonOf(Corners);
    std::vector<Vector3> Weighted(Corners);
    for (int Polygon = 0; Polygon < Topology.PolygonCount(); ++Polygon)
    {
        Vector3 Newell = NewellNormal(*this, Polygon);
        // Newell's length is twice the area. It covers the outer loop, so holes do not reduce a
        // face's weight.
        double Area = Length(Newell) / 2;
        Vector3 Unit = Area > 0 ? Vector3{Newell.X / (2 * Area), Newell.Y / (2 * Area), Newell.Z / (2 * Area)}
                                : Vector3();
        for (int Corner = Topology.PolygonStarts[Polygon]; Corner < Topology.PolygonStarts[Polygon + 1]; ++Corner)
        {
            PolygonOf[Corner] = Polygon;
            int Start = 0, End = 0;
            // Neighbours are taken within the corner's own loop; otherwise the last corner of the
            // outer loop would be paired with the first corner of a hole.
            LoopOf(Topology, Polygon, Corner, Start, End);
            Vector3 Here = PointAt(*this, Topology.FaceVertices[Corner]);
            Vector3 ToPrevious =
                Minus(PointAt(*this, Topology.FaceVertices[Corner > Start ? Corner - 1 : End - 1]), Here);
            Vector3 ToNext = Minus(PointAt(*this, Topology.FaceVertices[Corner + 1 < End ? Corner + 1 : Start]), Here);
            double Lengths = Length(ToPrevious) * Length(ToNext);
            // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp.
            // An edge of zero length gives angle 0.
            double Angle = Lengths > 0 ? std::acos(std::max(-1.0, std::min(1.0, Dot(ToPrevious, ToNext) / Lengths))) : 0;
            // Values other than 0, 1 and 2 weigh by angle and area together. A corner of a unit
            // square then weighs about 1.571 × 1.
            double Weight = Topology.NormalMethod == 0   ? 1
                            : Topology.NormalMethod == 1 ? Angle
                            : Topology.NormalMethod == 2 ? Area
                                                         : Angle * Area;
            Weighted[Corner] = {Unit.X * Weight, Unit.Y * Weight, Unit.Z * Weight};
        }
    }
    // Face-vertices of one vertex on either side of a smooth edge share a
    // normal: the edge's corners at the same vertex are joined.
    std::vector<int> Parents(Corners);
    // Every corner starts as its own group, so corners that no smooth edge joins keep separate
    // normals, which is what makes a hard edge look sharp.
    std::iota(Parents.begin(), Parents.end(), 0);
    size_t EdgeCount = Topology.EdgeSmooth.size();
    std::vector<std::vector<int>> CornersOfEdge(EdgeCount);
    for (int Polygon = 0; Polygon < Topology.PolygonCount(); ++Polygon)
        for (int Corner = Topology.PolygonStarts[Polygon]; Corner < Topology.PolygonStarts[Polygon + 1]; ++Corner)
        {
            int Start = 0, End = 0;
            LoopOf(Topology, Polygon, Corner, Start, End);
            int Next = Corner + 1 < End ? Corner + 1 : Start;
            int A = Topology.FaceVertices[Corner], B = Topology.FaceVertices[Next];
            int Edge = Topology.FaceVertexEdges[Corner];
            // A hard edge, or an edge index outside the mesh, joins nothing.
            if (Edge < 0 || (size_t)Edge >= EdgeCount || !Topology.EdgeSmooth[Edge])
                continue;
            std::vector<int> &Users = CornersOfEdge[Edge];
            // Matching by vertex works whichever way each face walks the edge. If one face runs 5
            // to 7 and its neighbour 7 to 5, the corners at 5 are joined and so are those at 7.
            // Further faces on the same edge join the same two groups.
            for (int Other : Users)
            {
                int OtherVertex = Topology.FaceVertices[Other];
                if (OtherVertex == A)
                    Parents[Find(Parents, Other)] = Find(Parents, Corner);
                else if (OtherVertex == B)
                    Parents[Find(Parents, Other)] = Find(Parents, Next);
            }
            Users.push_back(Corner);
            Users.push_back(Next);
        }
    std::vector<Vector3> Sums(Corners);
    for (size_t Corner = 0; Corner < Corners; ++Corner)
    {
        // Sums are kept at the group's root, so all joins must be finished before this loop
        // starts.
        Vector3 &Sum = Sums[Find(Parents, (int)Corner)];
        Sum.X += Weighted[Corner].X, Sum.Y += Weighted[Corner].Y, Sum.Z += Weighted[Corner].Z;
    }
    for (size_t Corner = 0; Corner < Corners; ++Corner)
    {
        float *Out = &Normals[3 * Corner];
        // The set flags may be shorter than the corner list or empty; corners beyond them get
        // computed normals. A user normal is copied as it is, without normalising, and its face
        // still counts towards the other corners of its group.
        if (Corner < UserNormalSet.size() && UserNormalSet[Corner])
        {
            std::copy(&UserNormals[3 * Corner], &UserNormals[3 * Corner] + 3, Out);
            continue;
        }
        Vector3 Sum = Sums[Find(Parents, (int)Corner)];
        double Size = Length(Sum);
        // Reached when the group's weights are all zero and also when opposing faces cancel
        // exactly. The polygon's own normal is already unit length, or zero if it has no area, so
        // Size becomes 1.
        if (Size <= 0)
        {
            // A vertex whose faces have no area keeps its own polygon's normal.
            double Own[3];
            PolygonNormal(PolygonOf[Corner], Own);
            Sum = {Own[0], Own[1], Own[2]};
            Size = 1;
        }
        Out[0] = (float)(Sum.X / Size), Out[1] = (float)(Sum.Y / Size), Out[2] = (float)(Sum.Z / Size);
    }
    return Normals;
}

// Fills Valid, Triangles and TriangleStarts together, in polygon order. A polygon without usable
// area adds no triangles but still gets an entry in the other two, so they can be indexed by
// polygon.
void MayaMeshGeometry::Triangulate() const
{
    if (Triangulated)
        return;
    Triangulated = true;
    const MayaMeshTopology &Topology = *this->Topology;
    int Polygons = Topology.PolygonCount();
    TriangleStarts.assign(1, 0);
    Valid.assign(Polygons, 0);
    for (int Polygon = 0; Polygon < Polygons; ++Polygon)
    {
        int First = Topology.PolygonStarts[Polygon];
        int Count = Topology.PolygonVertexCount(Polygon);
        Vector3 Newell = NewellNormal(*this, Polygon);
        double Size = Length(Newell);
        // Scale of the polygon, so that "no area" does not depend on units.
        double Extent = 0;
        // Extent is the largest absolute coordinate, holes included, and so is measured from the
        // origin. At 100 units, Newell's length must exceed 1e-12 × 10000 = 1e-8; below 1 unit the
        // limit stays at 1e-12.
        for (int Corner = 0; Corner < Count; ++Corner)
        {
            Vector3 P = PointAt(*this, Topology.FaceVertices[First + Corner]);
            Extent = std::max(Extent, std::max(std::fabs(P.X), std::max(std::fabs(P.Y), std::fabs(P.Z))));
        }
        bool Holed = Topology.PolygonLoops[Polygon + 1] - Topology.PolygonLoops[Polygon] > 1;
        // The fast path is tested last because it appends to Triangles when it succeeds; when it
        // refuses, nothing has been written and the general path below takes over.
        if (Count >= 3 && Size > DegenerateArea * std::max(1.0, Extent * Extent) && !Holed &&
            ConvexFastPath(*this, First, Count, Newell, Triangles))
        {
            Valid[Polygon] = 1;
        }
        else if (Count >= 3 && Size > DegenerateArea * std::max(1.0, Extent * Extent))
        {
            Valid[Polygon] = 1;
            // Project onto the plane across the normal's largest axis, keeping
            // the winding counter-clockwise.
            Vector3 Unit{Newell.X / Size, Newell.Y / Size, Newell.Z / Size};
            // The helper axis must not be nearly parallel to the normal, or their cross product
            // would vanish. With the 0.9 limit its length stays above about 0.43.
            Vector3 Axis = std::fabs(Unit.X) < 0.9 ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
            Vector3 U = Cross(Axis, Unit);
            // All three divisions read the old U, since the new value is complete before it is
            // assigned.
            U = {U.X / Length(U), U.Y / Length(U), U.Z / Length(U)};
            // U, V and the normal form a right-handed frame lying in the polygon's own plane, so
            // the outer loop runs counter-clockwise in it. For normal (0,0,1), U is (0,-1,0) and V
            // is (1,0,0), which maps (x, y) to (-y, x), a plain quarter turn.
            Vector3 V = Cross(Unit, U);
            std::vector<Point2> Plane(Count);
            for (int Corner = 0; Corner < Count; ++Corner)
            {
                Vector3 P = PointAt(*this, Topology.FaceVertices[First + Corner]);
                // No origin is subtracted, as the clipping works on differences between points.
                Plane[Corner] = {Dot(P, U), Dot(P, V)};
            }
            std::vector<int> Ring;
            std::vector<std::vector<int>> Holes;
            for (int Loop = Topology.PolygonLoops[Polygon]; Loop < Topology.PolygonLoops[Polygon + 1]; ++Loop)
            {
                // Loop offsets count from the start of the mesh's face-vertices; subtracting First
                // makes them polygon-relative. An outer loop at 12 and a hole at 16 in a polygon
                // of 7 corners from 12 give positions 0 to 3 and 4 to 6.
                int Start = Topology.LoopStarts[Loop] - First;
                int End = (Loop + 1 < Topology.PolygonLoops[Polygon + 1] ? Topology.LoopStarts[Loop + 1] - First
                                                                          : Count);
                std::vector<int> Positions(End - Start);
                std::iota(Positions.begin(), Positions.end(), Start);
                if (Loop == Topology.PolygonLoops[Polygon])
                    Ring = Positions;
                else
                    Holes.push_back(Positions);
            }
            // Each non-empty hole adds two repeated positions, so n corners with h such holes give
            // n + 2h - 2 triangles: 7 corners with one hole give 7.
            ClipEars(Plane, BridgeHoles(Plane, Ring, Holes), Triangles);
        }
        // Pushed for every polygon, including one that was skipped, whose start and end are then
        // equal.
        TriangleStarts.push_back((int)(Triangles.size() / 3));
    }
}

bool MayaMeshGeometry::HasValidTriangulation(int Polygon) const
{
    Triangulate();
    return Polygon >= 0 && Polygon < (int)Valid.size() && Valid[Polygon];
}

// The pointer leads into the cached list, which is not rebuilt by later calls. A polygon without
// area gives a count of 0, so callers should go by the count rather than by the pointer.
const int *MayaMeshGeometry::PolygonTriangles(int Polygon, int *TriangleCount) const
{
    Triangulate();
    *TriangleCount = 0;
    if (Polygon < 0 || Polygon >= (int)Valid.size())
        return nullptr;
    *TriangleCount = TriangleStarts[Polygon + 1] - TriangleStarts[Polygon];
    return Triangles.data() + 3 * (size_t)TriangleStarts[Polygon];
}

// ---- Scene file values --------------------------------------------------

namespace
{
// Moves Next past the word only on success. Error must not be null, as it is written without a
// check.
bool ReadCount(const std::vector<std::string> &Words, size_t &Next, long long Limit, long long &Count,
               std::string *Error)
{
    if (Next >= Words.size() || !ParseInteger(Words[Next], Count) || Count < 0 || Count > Limit)
    {
        *Error = "a count is missing or out of range";
        return false;
    }
    ++Next;
    return true;
}

bool ReadIndices(const std::vector<std::string> &Words, size_t &Next, long long Count, std::vector<int> &Out,
                 std::string *Error)
{
    // Compared with the words that remain before Out is resized, so a huge count in a short value
    // allocates nothing.
    if ((long long)(Words.size() - Next) < Count)
    {
        *Error = "the value ends inside a list";
        return false;
    }
    Out.resize((size_t)Count);
    for (long long Index = 0; Index < Count; ++Index)
    {
        long long Value = 0;
        // Negative values are accepted, because an edge read backwards is stored as -1 - e. The
        // range check keeps the narrowing to int exact.
        if (!ParseInteger(Words[Next], Value) || Value < INT32_MIN || Value > INT32_MAX)
        {
            *Error = "'" + Words[Next].substr(0, 80) + "' is no index";
            return false;
        }
        Out[(size_t)Index] = (int)Value;
        ++Next;
    }
    return true;
}
}  // namespace

// A small keyword grammar: f opens a face, h opens a hole in it, and mu or mc belong to the loop
// opened last, so UVs after an h go to that hole. Records are appended to Faces as they are met,
// and those read before an error stay there.
bool ParsePolyFaces(const std::vector<std::string> &Words, std::vector<MObject> &Faces, std::string *Error)
{
    const long long Limit = 1 << 24;
    MayaPolyFaceRecord *Face = nullptr;
    size_t Next = 0;
    while (Next < Words.size())
    {
        const std::string &Key = Words[Next++];
        long long Set = 0, Count = 0;
        if (Key == "f" || Key == "h")
        {
            if (Key == "f")
            {
                Face = new MayaPolyFaceRecord();
                Faces.push_back(MObject(Face));
            }
            else if (!Face)
            {
                *Error = "a hole comes before its face";
                return false;
            }
            // The loop is added before its edges are read. Every face therefore has at least one
            // loop by the time a mu or mc asks for the last one.
            Face->Loops.emplace_back();
            if (!ReadCount(Words, Next, Limit, Count, Error) ||
                !ReadIndices(Words, Next, Count, Face->Loops.back().Edges, Error))
                return false;
        }
        else if (Key == "mu" || Key == "mc")
        {
            if (!Face)
            {
                *Error = "'" + Key + "' comes before a face";
                return false;
            }
            // The set index is capped at 65535, so its cast to int below loses nothing.
            if (!ReadCount(Words, Next, 65535, Set, Error) || !ReadCount(Words, Next, Limit, Count, Error))
                return false;
            MayaPolyFaceRecord::Loop &Loop = Face->Loops.back();
            // Naming the same set twice for one loop replaces the earlier list, since ReadIndices
            // resizes and overwrites it.
            std::vector<int> &Indices = Key == "mu" ? Loop.UVs[(int)Set] : Loop.Colors[(int)Set];
            if (!ReadIndices(Words, Next, Count, Indices, Error))
                return false;
        }
        else
        {
            *Error = "'" + Key.substr(0, 80) + "' is no part of a polyFaces value";
            return false;
        }
    }
    return true;
}

bool ParseComponentList(const std::vector<std::string> &Words, MObject &List, std::string *Error)
{
    long long Count = 0;
    size_t Next = 0;
    if (!ReadCount(Words, Next, 1 << 24, Count, Error))
        return false;
    // The count has to match exactly; surplus words are refused just like missing ones.
    if ((long long)(Words.size() - Next) != Count)
    {
        *Error = "a componentList value of " + std::to_string(Count) + " component(s) has " +
                 std::to_string(Words.size() - Next);
        return false;
    }
    for (size_t Index = Next; Index < Words.size(); ++Index)
        for (char Character : Words[Index])
            if (!std::isalnum((unsigned char)Character) && !std::strchr("[]:*_.", Character))
            {
                *Error = "'" + Words[Index].substr(0, 80) + "' is no component name";
                return false;
            }
    // The record is made after all checks, so List is left alone on failure.
    MayaComponentListRecord *Record = new MayaComponentListRecord();
    List = MObject(Record);
    Record->Components.assign(Words.begin() + Next, Words.end());
    return true;
}

// Appends to Indices without clearing it and leaves it untouched on failure. For "[*]" it adds
// nothing and sets All, so the caller has to supply the full range.
bool ComponentIndices(const std::string &Component, const char *Kind, std::vector<int> &Indices, bool &All)
{
    All = false;
    std::string Prefix = std::string(Kind) + "[";
    // The prefix includes the bracket, so kind "f" does not match a longer name that starts with
    // f. An empty component fails the comparison before back() is reached.
    if (Component.compare(0, Prefix.size(), Prefix) != 0 || Component.back() != ']')
        return false;
    std::string Inside = Component.substr(Prefix.size(), Component.size() - Prefix.size() - 1);
    if (Inside == "*")
    {
        All = true;
        return true;
    }
    size_t Colon = Inside.find(':');
    long long First = 0, Last = 0;
    // Without a colon, find gives npos and the whole text is read for both ends: "vtx[7]" covers 7
    // alone, and "vtx[3:5]" covers 3, 4 and 5.
    if (!ParseInteger(Inside.substr(0, Colon), First) ||
        !ParseInteger(Colon == std::string::npos ? Inside.substr(0, Colon) : Inside.substr(Colon + 1), Last) ||
        First < 0 || Last < First || Last > INT32_MAX || Last - First >= (1 << 24))
        return false;
    // The counter is wider than int, so a range ending at the largest int still terminates.
    for (long long Index = First; Index <= Last; ++Index)
        Indices.push_back((int)Index);
    return true;
}

bool MeshDataText(const MayaDataRecord *Record, std::string &Text)
{
    // Every piece starts with a space, so pieces can be appended in any number. Set is null for
    // edge lists, which carry no set index.
    auto List = [&](const char *Key, const std::vector<int> &Indices, const int *Set) {
        Text += std::string(" ") + Key;
        if (Set)
            Text += " " + std::to_string(*Set);
        Text += " " + std::to_string(Indices.size());
        for (int Index : Indices)
            Text += " " + std::to_string(Index);
    };
    // The record's class decides, not its type id, because polyFaces and whole meshes both use
    // kMeshData. A null record matches neither class and gives false, with Text unchanged.
    if (const MayaPolyFaceRecord *Face = dynamic_cast<const MayaPolyFaceRecord *>(Record))
    {
        Text = "-type \"polyFaces\"";
        for (size_t Loop = 0; Loop < Face->Loops.size(); ++Loop)
        {
            List(Loop == 0 ? "f" : "h", Face->Loops[Loop].Edges, nullptr);
            // The maps iterate by ascending set index, with UVs before colours, so the text may
            // order them differently from the words that were parsed.
            for (const auto &UVs : Face->Loops[Loop].UVs)
                List("mu", UVs.second, &UVs.first);
            for (const auto &Colors : Face->Loops[Loop].Colors)
                List("mc", Colors.second, &Colors.first);
        }
        return true;
    }
    if (const MayaComponentListRecord *Components = dynamic_cast<const MayaComponentListRecord *>(Record))
    {
        Text = "-type \"componentList\" " + std::to_string(Components->Components.size());
        for (const std::string &Name : Components->Components)
            Text += " \"" + Name + "\"";
        return true;
    }
    return false;
}

std::shared_ptr<const MayaMeshGeometry> GeometryOf(const MObject &Data)
{
    MayaDataRecord *Record = RecordAs<MayaDataRecord>(Data, MFn::kMeshData);
    // A polyFaces record has the same type id and passes the first lookup, so this cast is what
    // turns it into null.
    MayaMeshDataRecord *Mesh = dynamic_cast<MayaMeshDataRecord *>(Record);
    return Mesh ? Mesh->Geometry : nullptr;
}

// The geometry is shared, not copied, so holders of the same pointer also share its cached normals
// and triangles.
MObject NewMeshData(std::shared_ptr<const MayaMeshGeometry> Geometry)
{
    MayaMeshDataRecord *Record = new MayaMeshDataRecord();
    Record->Geometry = std::move(Geometry);
    return MObject(Record);
}
