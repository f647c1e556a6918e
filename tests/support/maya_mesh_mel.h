#ifndef TESSOM_TESTS_MAYA_MESH_MEL_H
#define TESSOM_TESTS_MAYA_MESH_MEL_H

// Polygon meshes as MEL, in the attributes Maya saves them with, for tests
// and benchmarks on the stand-in host.

#include <functional>
#include <string>

// A point of a grid mesh: its position and its texture coordinates.
typedef std::function<void(int Column, int Row, double *Position, double *UV)> GridVertexFunction;

// A transform Name with the mesh shape Name + "Shape": Quads x Quads quads
// over the (Quads + 1)^2 points Vertex gives (Column and Row from 0 to
// Quads), each quad from point (c, r) to (c + 1, r), (c + 1, r + 1) and
// (c, r + 1) with the points' texture coordinates in the UV set "map1";
// every edge smooth.
std::string GridMeshMel(const std::string &Name, int Quads, const GridVertexFunction &Vertex);

#endif
