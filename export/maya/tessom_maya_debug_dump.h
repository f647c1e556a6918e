#ifndef TESSOM_MAYA_DEBUG_DUMP_H
#define TESSOM_MAYA_DEBUG_DUMP_H

// What TessomDebugCommand prints into Maya's script editor, one info line
// each: a node's connected plugs and every attribute with its current
// value, and a mesh's blind data of every type on vertices and polygons.

#include "rt/tessom_data_type.h"

#include <maya/MFn.h>
#include <maya/MObject.h>

class MFnDependencyNode;
class MFnMesh;

// "Plugs:", a line per connected plug (its name and attribute kind), then
// "Attributes:" and the attributes by DumpAttribute at depth 8.
void DumpNodePlugsAndAttributes(const MFnDependencyNode &Node);
// "  name (kind) = value", then its children one level deeper; at depth 0
// "(recursion depth exceeded)" instead.
void DumpAttribute(int32 Depth, const MObject &Node, const MObject &Attribute);
// "VertexTypes: n" and per vertex blind data type its name, the vertex
// count and every vertex's values; then per polygon type its name and every
// polygon's values.
void DumpMesh(const MFnMesh &Mesh);
// One line per member of the layout for a component with data of the type;
// nothing for one without.
void DumpBlindDataValues(const MemberDefinition *Layout, const MFnMesh &Mesh, MFn::Type ComponentType,
                         int32 Component, int32 TypeId);

#endif
