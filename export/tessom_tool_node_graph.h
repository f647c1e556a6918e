#ifndef TESSOM_TOOL_NODE_GRAPH_H
#define TESSOM_TOOL_NODE_GRAPH_H

// The tool node graph: the exporter core's tool-independent list of what one
// export (or one casting run) is about. The tool's front end fills it while
// it walks the scene; each remaining ToolNode becomes one model of the file.
//
// Every list is singly linked and grows at its head, so it runs from the
// newest entry to the oldest. Mesh, bone and attribute entries belong to
// exactly one ToolNode; material, texture and animation entries to the graph
// alone. The graph, its nodes and entries are made with the language's own
// allocation; only a texture entry's file name is a block from the
// allocation hooks.
//
// Each entry carries the front end's value for the object it stands for
// (ToolMeshValue and so on, defined and created by the front end through
// tessom_tool_values.h). The graph creates and destroys them with the entry
// and never looks inside.

#include "export/tessom_tool_values.h"
#include "rt/tessom_types.h"

struct SettingsTreeItem;
struct skeleton;
struct mesh;
struct material;
struct texture;
struct curve;
struct ToolNode;

// Mesh and attribute entries begin alike with their owner and two links, so
// that one advance (NextEntry) serves both.
struct ToolMeshEntry
{
    ToolNode *Owner;
    ToolMeshEntry *NextInNode;
    ToolMeshEntry *NextInGraph;
    SettingsTreeItem *SettingsItem;
    mesh *Mesh;
    // Vertex morph curves handed from the mesh conversion to the vertex
    // annotations: VertexCount result vertices, CurveSetCount sets of
    // VertexCount curves each, set by set. Valid only while CurveSetCount
    // is above 0; the stage driver clears it before each mesh.
    int32 MorphVertexCount;
    int32 MorphCurveSetCount;
    const char **MorphCurveSetNames;
    curve *MorphCurves;
    ToolMeshValue *Value;
};

struct ToolBoneEntry
{
    SettingsTreeItem *SettingsItem;
    SettingsTreeItem *AnimationSettingsItem;
    // Index in the written skeleton; -1 until the skeleton conversion sets it.
    int32 BoneIndex;
    ToolNode *Owner;
    ToolBoneEntry *NextInNode;
    ToolBoneEntry *NextInGraph;
    ToolBoneValue *Value;
};

struct ToolAttributeEntry
{
    ToolNode *Owner;
    ToolAttributeEntry *NextInNode;
    ToolAttributeEntry *NextInGraph;
    // 32-bit floats per sampled value; 0 until the front end sets it.
    int32 ComponentCount;
    ToolAttributeValue *Value;
};

struct ToolMaterialEntry
{
    SettingsTreeItem *SettingsItem;
    material *Material;
    ToolMaterialEntry *Next;
    ToolMaterialValue *Value;
};

struct ToolTextureEntry
{
    SettingsTreeItem *SettingsItem;
    // Owned copy from the allocation hooks; may be null.
    char *FileName;
    texture *Texture;
    // Non-zero when the texture feeds a bump or normal input.
    uint8 IsBump;
    ToolTextureEntry *Next;
    ToolTextureValue *Value;
};

struct ToolAnimationEntry
{
    SettingsTreeItem *SettingsItem;
    ToolAnimationEntry *Next;
    // Whole frames of the range, set by the front end.
    int32 FrameCount;
    ToolAnimationValue *Value;
};

// One model of the file.
struct ToolNode
{
    SettingsTreeItem *ModelSettingsItem;
    SettingsTreeItem *TrackGroupSettingsItem;
    skeleton *Skeleton;
    ToolNode *Next;
    ToolNode *Previous;
    int32 MeshEntryCount;
    ToolMeshEntry *FirstMeshEntry;
    int32 BoneEntryCount;
    ToolBoneEntry *FirstBoneEntry;
    int32 AttributeEntryCount;
    ToolAttributeEntry *FirstAttributeEntry;
};

struct ToolNodeGraph
{
    int32 MeshEntryCount;
    ToolMeshEntry *FirstMeshEntry;
    int32 BoneEntryCount;
    ToolBoneEntry *FirstBoneEntry;
    int32 AttributeEntryCount;
    ToolAttributeEntry *FirstAttributeEntry;
    int32 MaterialEntryCount;
    ToolMaterialEntry *FirstMaterialEntry;
    int32 TextureEntryCount;
    ToolTextureEntry *FirstTextureEntry;
    int32 ToolNodeCount;
    // Closes the circular, doubly linked list of all tool nodes; none of its
    // other fields is used.
    ToolNode Sentinel;
    int32 AnimationEntryCount;
    ToolAnimationEntry *FirstAnimationEntry;
};

// Iterators live on the caller's stack. An entry iterator follows "next in
// graph" when GraphWide is set, else "next in node"; it serves mesh, bone
// and attribute entries (Current is cast by the typed accessors below).
struct ToolEntryIterator
{
    void *Current;
    uint8 GraphWide;
};

struct ToolListIterator
{
    void *Current;
};

// Done when Current is the sentinel.
struct ToolNodeIterator
{
    ToolNode *Sentinel;
    ToolNode *Current;
};

// A graph with all counts zero and every list empty; null when memory runs
// out. FreeToolNodeGraph frees the graph with every node and entry and
// their front-end values (newest node first); null is allowed.
ToolNodeGraph *NewToolNodeGraph(void);
void FreeToolNodeGraph(ToolNodeGraph *Graph);

// Settings items and skeleton null, both links at the node itself, all
// counts zero and lists empty.
void InitToolNode(ToolNode *Node);
// A new node linked in just before the sentinel (it becomes the newest);
// null when memory runs out.
ToolNode *AddToolNode(ToolNodeGraph *Graph);

// Each makes an entry with a node of its own at the head of both its lists,
// raising both counts; null when memory runs out (the graph is unchanged).
// A bone entry's index starts at -1.
ToolMeshEntry *CreateMeshEntry(ToolNodeGraph *Graph);
ToolBoneEntry *CreateBoneEntry(ToolNodeGraph *Graph);
ToolAttributeEntry *CreateAttributeEntry(ToolNodeGraph *Graph);
// Each makes an entry at the head of the graph's list of its kind; null when
// memory runs out (the graph is unchanged). A texture entry keeps its own
// copy of FileName (a null name stays null; a copy that cannot be made fails
// the creation) and starts with the bump flag clear.
ToolMaterialEntry *CreateMaterialEntry(ToolNodeGraph *Graph);
ToolTextureEntry *CreateTextureEntry(ToolNodeGraph *Graph, const char *FileName);
ToolAnimationEntry *CreateAnimationEntry(ToolNodeGraph *Graph);

// The newest texture entry whose file name equals FileName ignoring ASCII
// case (two null names are equal); null when none does.
ToolTextureEntry *FindTextureEntryByFileName(ToolNodeGraph *Graph, const char *FileName);

// Moves every entry of one node into the other and deletes the emptied one.
// A survives unless B holds strictly more mesh and bone entries together.
// Moved entries end up in reverse order in front of the survivor's own.
// Graph-wide lists and counts are untouched; A == B does nothing.
void MergeToolNodes(ToolNodeGraph *Graph, ToolNode *A, ToolNode *B);
// Deletes a node that holds no mesh entry, with its bone and attribute
// entries, which leave the graph-wide lists and counts; null is allowed.
void RemoveToolNode(ToolNodeGraph *Graph, ToolNode *Node);

// Iteration, newest first. Initialisers fill the caller's iterator; the
// Next... operations move it one entry on.
void InitEntryIterator(ToolEntryIterator *Iterator, void *First, bool32 GraphWide);
void InitListIterator(ToolListIterator *Iterator, void *First);
void InitToolNodeIterator(ToolNodeIterator *Iterator, ToolNode *Sentinel, ToolNode *First);

void GraphMeshEntries(ToolEntryIterator *Iterator, ToolNodeGraph *Graph);
void NodeMeshEntries(ToolEntryIterator *Iterator, ToolNode *Node);
void GraphBoneEntries(ToolEntryIterator *Iterator, ToolNodeGraph *Graph);
void NodeBoneEntries(ToolEntryIterator *Iterator, ToolNode *Node);
void NodeAttributeEntries(ToolEntryIterator *Iterator, ToolNode *Node);
void GraphMaterialEntries(ToolListIterator *Iterator, ToolNodeGraph *Graph);
void GraphTextureEntries(ToolListIterator *Iterator, ToolNodeGraph *Graph);
void GraphAnimationEntries(ToolListIterator *Iterator, ToolNodeGraph *Graph);
// From the newest node to the oldest.
void GraphToolNodes(ToolNodeIterator *Iterator, ToolNodeGraph *Graph);

// NextEntry serves mesh and attribute entries, whose two links stand alike.
void NextEntry(ToolEntryIterator *Iterator);
void NextBoneEntry(ToolEntryIterator *Iterator);
void NextMaterialEntry(ToolListIterator *Iterator);
void NextTextureEntry(ToolListIterator *Iterator);
void NextAnimationEntry(ToolListIterator *Iterator);
void NextToolNode(ToolNodeIterator *Iterator);
bool32 ToolNodeIteratorDone(const ToolNodeIterator *Iterator);

// The iterator's current entry as its kind; null when done.
inline ToolMeshEntry *CurrentMeshEntry(const ToolEntryIterator *Iterator)
{
    return (ToolMeshEntry *)Iterator->Current;
}
inline ToolBoneEntry *CurrentBoneEntry(const ToolEntryIterator *Iterator)
{
    return (ToolBoneEntry *)Iterator->Current;
}
inline ToolAttributeEntry *CurrentAttributeEntry(const ToolEntryIterator *Iterator)
{
    return (ToolAttributeEntry *)Iterator->Current;
}
inline ToolMaterialEntry *CurrentMaterialEntry(const ToolListIterator *Iterator)
{
    return (ToolMaterialEntry *)Iterator->Current;
}
inline ToolTextureEntry *CurrentTextureEntry(const ToolListIterator *Iterator)
{
    return (ToolTextureEntry *)Iterator->Current;
}
inline ToolAnimationEntry *CurrentAnimationEntry(const ToolListIterator *Iterator)
{
    return (ToolAnimationEntry *)Iterator->Current;
}

#endif
