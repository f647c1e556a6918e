#ifndef TESSOM_MAYA_EXTENDED_DATA_H
#define TESSOM_MAYA_EXTENDED_DATA_H

// Extended data from Maya nodes: every attribute of a node becomes a member
// of a self-describing record (a variant), for bones, their light and
// camera shapes, materials and meshes. Values are read at Maya's current
// time in internal units.

#include "rt/tessom_data_type.h"

#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MString.h>

struct MayaExportContext;
struct MemoryArena;
struct StringTable;
struct VariantBuilder;

// Adds one member per attribute of Node, in the node's attribute order
// (static ones, then dynamic ones), each named by its plug's name without
// the node part: a plug fed by a material entry's node is a reference to
// that entry's material; otherwise exportable one-component numbers and
// enumerations are integer or real members, linear and angle units and
// times reals (centimetres, radians, seconds), string attributes strings
// and multi string attributes arrays of `strings` taken from Arena. Other
// kinds add nothing.
void AddNodeAttributeMembers(MayaExportContext *Context, VariantBuilder *Builder, StringTable *Strings,
                             MemoryArena *Arena, const MObject &Node);

// The variant of all of Node's attributes, its type and object taken from
// Arena; Variant stays empty when the builder or the memory cannot be had.
void BuildNodeExtendedData(MayaExportContext *Context, const MObject &Node, VariantReference *Variant,
                           MemoryArena *Arena, StringTable *Strings);

// The string a plug holds in the normal context; empty when it holds none.
MString GetStringPlugValue(const MPlug &Plug);

#endif
