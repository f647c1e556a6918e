#ifndef TESSOM_MAYA_EXPORT_CONTEXT_H
#define TESSOM_MAYA_EXPORT_CONTEXT_H

// The Maya side's record of one export (or one tool command) and the scene
// walk that turns the Maya scene into the exporter core's node graph. Every
// other Maya query receives the context and finds the entries of Maya nodes
// through its tables. Node kinds are told by their MFn type names.

#include "export/maya/tessom_maya_tool_values.h"
#include "export/tessom_tool_interface.h"

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MTime.h>

struct PointerHash;

struct MayaExportContext
{
    uint8 SelectedOnly;
    // The bone whose name contains "TessomRootBone"; null when none does.
    ToolBoneEntry *RootBone;
    // Maya node (its identity, see MayaNodeKey) to entry; 0 for none.
    PointerHash *BoneTable;
    PointerHash *MeshTable;
    PointerHash *TextureTable;
    PointerHash *MaterialTable;
    // Maya's current time when the context was made.
    MTime SavedTime;
};

// A process-wide flag, clear by default: while it is set, file texture
// nodes that name the same file get texture entries of their own.
extern uint8 TextureNoMergeFlag;

// A context for a walk of the selection or of the whole scene, with the
// current time saved; null when it cannot be allocated. FreeExportContext
// puts the saved time back and frees it (null allowed).
MayaExportContext *CreateExportContext(bool32 SelectedOnly);
void FreeExportContext(MayaExportContext *Context);

// A new graph of the items of Selection only: no root bone, no merging, no
// animation entry; null when it cannot be made. For the tools.
ToolNodeGraph *BuildNodeGraphFromSelection(MayaExportContext *Context, const MSelectionList &Selection);

// The identity of a node: the object pointer that every MObject of it holds.
const void *MayaNodeKey(const MObject &Node);

// Entries of Maya nodes; null when the node has none. Recording null makes
// later lookups give null.
ToolBoneEntry *FindBoneEntry(MayaExportContext *Context, const MObject &Node);
ToolMeshEntry *FindMeshEntry(MayaExportContext *Context, const MObject &Node);
ToolMaterialEntry *FindMaterialEntry(MayaExportContext *Context, const MObject &Node);
ToolTextureEntry *FindTextureEntry(MayaExportContext *Context, const MObject &Node);
void AddBoneEntry(MayaExportContext *Context, const MObject &Node, ToolBoneEntry *Entry);
void AddMeshEntry(MayaExportContext *Context, const MObject &Node, ToolMeshEntry *Entry);
void AddMaterialEntry(MayaExportContext *Context, const MObject &Node, ToolMaterialEntry *Entry);
void AddTextureEntry(MayaExportContext *Context, const MObject &Node, ToolTextureEntry *Entry);

// The bone whose transform feeds the joint cluster's matrix plug; null,
// with a warning, when none does.
ToolBoneEntry *GetBoneIndexForCluster(MayaExportContext *Context, const MObject &Cluster);

// The node of the first plug that feeds the node's named plug; the null
// object when the node has no such plug or nothing feeds it.
MObject GetConnectedSourceNode(const MObject &Node, const char *PlugName);
// The node's named string attribute at the current time; false (Value
// untouched) when the node has no such plug. The second form gives the text
// itself, empty when absent.
bool32 GetStringAttribute(const MObject &Node, const char *AttributeName, MString &Value);
MString GetStringAttribute(const MObject &Node, const char *AttributeName);
// The position in PlugName after its node part: after the longest run it
// shares with NodeName and then the first "." (when there is one), so that
// "node.attr" and "grp|node.attr" both give "attr".
const char *SkipNodeNamePrefix(const char *PlugName, const char *NodeName);
// The plug's current value as one number, by its attribute's kind:
// one-component numeric attributes (integers for boolean, byte, char, short
// and long, reals for float and double), linear and angle units (reals in
// centimetres and radians), times (reals in seconds) and enumerations
// (integers). Other kinds, and a value that cannot be read, give none.
enum PlugNumberKind
{
    NoPlugNumber,
    IntegerPlugNumber,
    RealPlugNumber
};
struct PlugNumber
{
    PlugNumberKind Kind;
    int32 Integer; // set for integers
    real32 Real;   // set for both kinds
};
PlugNumber ReadPlugNumber(const MPlug &Plug);
// The same as one float; *Count is 1 when a value was read, else 0 (and
// *Value untouched).
void GetPlugValueAsFloat(const MPlug &Plug, int32 *Count, real32 *Value);
// False for attribute names that are never exported: those holding "[-",
// and those beginning, in any case, with "instObjGroups" or
// "compInstObjGroups".
bool IsExportableAttributeName(const char *Name);
// False only for the ground plane's transform.
bool32 IsNotGroundPlane(const MDagPath &Path);

#endif
