/*
 * Writes a square grid mesh as MEL text. Points and texture coordinates are gathered row by row,
 * and the faces then name their edges through EdgeList, which numbers each edge when it is first
 * asked for. The edge list is therefore complete only after the last face, and the final text is
 * put together after that.
 */
#include "tests/support/maya_mesh_mel.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

namespace
{

// Edges as a mesh stores them: each once, with the end it was first met
// from; a face names an edge met the other way round as -1 - e.
class EdgeList
{
public:
    // The key has the smaller end first, so both directions find the same entry. If edge 1 was
    // stored from 1 to 4, a face going 1 to 4 gets 1 and one going 4 to 1 gets -2. The extra -1
    // lets edge 0 be reversed too, as -1.
    int Named(int From, int To)
    {
        auto Key = std::make_pair(std::min(From, To), std::max(From, To));
        auto Found = Ids.find(Key);
        if (Found == Ids.end())
        {
            Found = Ids.emplace(Key, std::make_pair(Count++, From)).first;
            Ends << " " << From << " " << To << " 1";
        }
        return Found->second.second == From ? Found->second.first : -1 - Found->second.first;
    }
    int Size() const { return Count; }
    std::string Text() const { return Ends.str(); }

private:
    std::map<std::pair<int, int>, std::pair<int, int>> Ids; // ends -> id, the end it starts from
    std::ostringstream Ends;
    int Count = 0;
};

} // namespace

std::string GridMeshMel(const std::string &Name, int Quads, const GridVertexFunction &Vertex)
{
    std::ostringstream Points, UVs, Faces;
    for (int Row = 0; Row <= Quads; ++Row)
    {
        for (int Column = 0; Column <= Quads; ++Column)
        {
            double Position[3] = {0, 0, 0}, UV[2] = {0, 0};
            Vertex(Column, Row, Position, UV);
            Points << " " << Position[0] << " " << Position[1] << " " << Position[2];
            UVs << " " << UV[0] << " " << UV[1];
        }
    }
    EdgeList Edges;
    for (int Row = 0; Row < Quads; ++Row)
    {
        for (int Column = 0; Column < Quads; ++Column)
        {
            // Corners in order round the quad, with Quads + 1 points to a row. For Quads = 2, row
            // 1, column 0 they are 3, 4, 7 and 6.
            int A = Row * (Quads + 1) + Column, B = A + 1, C = A + Quads + 2, D = A + Quads + 1;
            Faces << " f 4 " << Edges.Named(A, B) << " " << Edges.Named(B, C) << " " << Edges.Named(C, D) << " "
                  << Edges.Named(D, A) << " mu 0 4 " << A << " " << B << " " << C << " " << D;
        }
    }
    // Quads must be at least 1, as 0 would give edge and face ranges of 0 to -1.
    int PointCount = (Quads + 1) * (Quads + 1);
    std::ostringstream Mel;
    Mel << "createNode transform -n " << Name << "; createNode mesh -n " << Name << "Shape -p " << Name << ";"
        << "setAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";"
        << "setAttr -s " << PointCount << " \".uvst[0].uvsp[0:" << PointCount - 1 << "]\" -type \"float2\"" << UVs.str()
        << "; setAttr \".cuvs\" -type \"string\" \"map1\";"
        << "setAttr -s " << PointCount << " \".vt[0:" << PointCount - 1 << "]\"" << Points.str() << ";"
        << "setAttr -s " << Edges.Size() << " \".ed[0:" << Edges.Size() - 1 << "]\"" << Edges.Text() << ";"
        << "setAttr -s " << Quads * Quads << " \".fc[0:" << Quads * Quads - 1 << "]\" -type \"polyFaces\""
        << Faces.str() << ";";
    return Mel.str();
}
