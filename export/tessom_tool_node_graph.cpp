// The tool node graph: nodes and entries, their lists, merging and removal.

#include "export/tessom_tool_node_graph.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_string.h"

#include <cstddef>
#include <new>

namespace
{

// An entry record together with its front-end value, or null (nothing left
// behind) when either cannot be had.
template <typename Entry, typename Value>
Entry *NewEntryWithValue(Value *(*NewValue)(void))
{
    // The empty parentheses zero the whole record, so links, counts and settings pointers start
    // null without being set one by one.
    Entry *Made = new (std::nothrow) Entry();
    if (!Made)
    {
        return nullptr;
    }
    Made->Value = NewValue();
    if (!Made->Value)
    {
        delete Made;
        return nullptr;
    }
    return Made;
}

// Works on the entry alone: both lists still hold it, so the caller must have unlinked it, never
// linked it, or be dropping the lists as a whole.
void DeleteMeshEntry(ToolMeshEntry *Entry)
{
    DeleteToolMeshValue(Entry->Value);
    delete Entry;
}

void DeleteBoneEntry(ToolBoneEntry *Entry)
{
    DeleteToolBoneValue(Entry->Value);
    delete Entry;
}

void DeleteAttributeEntry(ToolAttributeEntry *Entry)
{
    DeleteToolAttributeValue(Entry->Value);
    delete Entry;
}

// The sentinel closes the ring, so both neighbours exist and the first and last node need no
// special case. Entries are not looked at; they must have been moved or deleted before.
void UnlinkToolNode(ToolNodeGraph *Graph, ToolNode *Node)
{
    Node->Previous->Next = Node->Next;
    Node->Next->Previous = Node->Previous;
    delete Node;
    --Graph->ToolNodeCount;
}

// Takes Entry out of the graph-wide list that starts at *First: the
// predecessor whose "next in graph" is Entry is relinked; when there is
// none, Entry is the head.
template <typename Entry>
void UnlinkFromGraphList(Entry **First, Entry *Removed)
{
    // A singly linked list has no way back, so the predecessor is searched from the head. With C,
    // B, A: removing B stops at C and links it to A; removing C finds no predecessor, and the head
    // becomes B.
    for (Entry *Scan = *First; Scan; Scan = Scan->NextInGraph)
    {
        if (Scan->NextInGraph == Removed)
        {
            Scan->NextInGraph = Removed->NextInGraph;
            return;
        }
    }
    *First = Removed->NextInGraph;
}

// Moves the entries of one node list, one by one from its head, to the head
// of the survivor's list of that kind.
template <typename Entry>
void MoveNodeEntries(Entry **From, int32 *FromCount, Entry **To, int32 *ToCount, ToolNode *Survivor)
{
    // Moving 3, 2, 1 in front of 9 gives 1, 2, 3, 9. The graph-wide links stay as they are, since
    // the entries remain in the graph.
    while (*From)
    {
        Entry *Moved = *From;
        *From = Moved->NextInNode;
        // The old owner is deleted after a merge, so an entry that kept it would point at freed
        // memory.
        Moved->Owner = Survivor;
        // Overwrites the link to the rest of the source list, so *From must have been advanced
        // first.
        Moved->NextInNode = *To;
        *To = Moved;
    }
    *ToCount += *FromCount;
    *FromCount = 0;
}

// Gives Entry a node of its own and puts it at the head of both its lists.
template <typename Entry>
Entry *LinkNodeEntry(ToolNodeGraph *Graph, Entry *Made, void (*DeleteEntry)(Entry *),
                     Entry *ToolNode::*NodeFirst, int32 ToolNode::*NodeCount, Entry *ToolNodeGraph::*GraphFirst,
                     int32 ToolNodeGraph::*GraphCount)
{
    // The creators pass on a failed allocation as null; stopping here keeps an empty node out of
    // the graph.
    if (!Made)
    {
        return nullptr;
    }
    // The node is the last thing that can fail. Until it exists the entry is in no list, so
    // deleting the entry is all there is to undo.
    ToolNode *Owner = AddToolNode(Graph);
    if (!Owner)
    {
        DeleteEntry(Made);
        return nullptr;
    }
    Made->Owner = Owner;
    // The member pointers select the lists and counts of one kind, so this body serves mesh, bone
    // and attribute entries alike.
    Made->NextInNode = Owner->*NodeFirst;
    Owner->*NodeFirst = Made;
    ++(Owner->*NodeCount);
    Made->NextInGraph = Graph->*GraphFirst;
    Graph->*GraphFirst = Made;
    ++(Graph->*GraphCount);
    return Made;
}

} // namespace

ToolNodeGraph *NewToolNodeGraph(void)
{
    ToolNodeGraph *Graph = new (std::nothrow) ToolNodeGraph();
    if (Graph)
    {
        // AddToolNode writes through the sentinel's links, so they must point at the sentinel
        // itself, not null, before the first node is added.
        InitToolNode(&Graph->Sentinel);
    }
    return Graph;
}

void FreeToolNodeGraph(ToolNodeGraph *Graph)
{
    if (!Graph)
    {
        return;
    }
    ToolNode *Sentinel = &Graph->Sentinel;
    // The sentinel is part of the graph record and ends the walk; it must not be deleted itself.
    // In an empty graph its Previous is the sentinel, so the loop does not run.
    for (ToolNode *Node = Sentinel->Previous; Node != Sentinel;)
    {
        ToolNode *Older = Node->Previous;
        // Entries are freed through their node's list only. The graph-wide lists hold the same
        // entries, and walking those too would free each one twice.
        for (ToolMeshEntry *Entry = Node->FirstMeshEntry; Entry;)
        {
            ToolMeshEntry *Next = Entry->NextInNode;
            DeleteMeshEntry(Entry);
            Entry = Next;
        }
        for (ToolBoneEntry *Entry = Node->FirstBoneEntry; Entry;)
        {
            ToolBoneEntry *Next = Entry->NextInNode;
            DeleteBoneEntry(Entry);
            Entry = Next;
        }
        for (ToolAttributeEntry *Entry = Node->FirstAttributeEntry; Entry;)
        {
            ToolAttributeEntry *Next = Entry->NextInNode;
            DeleteAttributeEntry(Entry);
            Entry = Next;
        }
        delete Node;
        Node = Older;
    }
    for (ToolMaterialEntry *Entry = Graph->FirstMaterialEntry; Entry;)
    {
        ToolMaterialEntry *Next = Entry->Next;
        DeleteToolMaterialValue(Entry->Value);
        delete Entry;
        Entry = Next;
    }
    for (ToolTextureEntry *Entry = Graph->FirstTextureEntry; Entry;)
    {
        ToolTextureEntry *Next = Entry->Next;
        // This block came from the allocation hooks, so it goes back through them and not through
        // delete.
        TessomDeallocate(Entry->FileName);
        DeleteToolTextureValue(Entry->Value);
        delete Entry;
        Entry = Next;
    }
    for (ToolAnimationEntry *Entry = Graph->FirstAnimationEntry; Entry;)
    {
        ToolAnimationEntry *Next = Entry->Next;
        DeleteToolAnimationValue(Entry->Value);
        delete Entry;
        Entry = Next;
    }
    delete Graph;
}

// Overwrites everything, links included, so it is for a node that is in no ring and holds no
// entries.
void InitToolNode(ToolNode *Node)
{
    *Node = ToolNode();
    Node->Next = Node;
    Node->Previous = Node;
}

ToolNode *AddToolNode(ToolNodeGraph *Graph)
{
    ToolNode *Node = new (std::nothrow) ToolNode();
    if (!Node)
    {
        return nullptr;
    }
    InitToolNode(Node);
    ToolNode *Sentinel = &Graph->Sentinel;
    Node->Next = Sentinel;
    Node->Previous = Sentinel->Previous;
    // Must come before the sentinel's Previous changes, as it still needs the old newest node. In
    // an empty ring that is the sentinel, whose Next then becomes the new node.
    Sentinel->Previous->Next = Node;
    Sentinel->Previous = Node;
    ++Graph->ToolNodeCount;
    return Node;
}

ToolMeshEntry *CreateMeshEntry(ToolNodeGraph *Graph)
{
    return LinkNodeEntry(Graph, NewEntryWithValue<ToolMeshEntry>(NewToolMeshValue), DeleteMeshEntry,
                         &ToolNode::FirstMeshEntry, &ToolNode::MeshEntryCount, &ToolNodeGraph::FirstMeshEntry,
                         &ToolNodeGraph::MeshEntryCount);
}

ToolBoneEntry *CreateBoneEntry(ToolNodeGraph *Graph)
{
    ToolBoneEntry *Entry = NewEntryWithValue<ToolBoneEntry>(NewToolBoneValue);
    if (Entry)
    {
        // Zeroed memory would give 0, which could be taken for a real index.
        Entry->BoneIndex = -1;
    }
    return LinkNodeEntry(Graph, Entry, DeleteBoneEntry, &ToolNode::FirstBoneEntry, &ToolNode::BoneEntryCount,
                         &ToolNodeGraph::FirstBoneEntry, &ToolNodeGraph::BoneEntryCount);
}

ToolAttributeEntry *CreateAttributeEntry(ToolNodeGraph *Graph)
{
    return LinkNodeEntry(Graph, NewEntryWithValue<ToolAttributeEntry>(NewToolAttributeValue), DeleteAttributeEntry,
                         &ToolNode::FirstAttributeEntry, &ToolNode::AttributeEntryCount,
                         &ToolNodeGraph::FirstAttributeEntry, &ToolNodeGraph::AttributeEntryCount);
}

ToolMaterialEntry *CreateMaterialEntry(ToolNodeGraph *Graph)
{
    ToolMaterialEntry *Entry = NewEntryWithValue<ToolMaterialEntry>(NewToolMaterialValue);
    if (Entry)
    {
        Entry->Next = Graph->FirstMaterialEntry;
        Graph->FirstMaterialEntry = Entry;
        ++Graph->MaterialEntryCount;
    }
    return Entry;
}

ToolTextureEntry *CreateTextureEntry(ToolNodeGraph *Graph, const char *FileName)
{
    ToolTextureEntry *Entry = NewEntryWithValue<ToolTextureEntry>(NewToolTextureValue);
    if (!Entry)
    {
        return nullptr;
    }
    Entry->FileName = CloneString(FileName);
    // A null copy is a failure only if there was a name to copy; this tells it from an entry made
    // without a name.
    if (FileName && !Entry->FileName)
    {
        DeleteToolTextureValue(Entry->Value);
        delete Entry;
        return nullptr;
    }
    Entry->Next = Graph->FirstTextureEntry;
    Graph->FirstTextureEntry = Entry;
    ++Graph->TextureEntryCount;
    return Entry;
}

ToolAnimationEntry *CreateAnimationEntry(ToolNodeGraph *Graph)
{
    ToolAnimationEntry *Entry = NewEntryWithValue<ToolAnimationEntry>(NewToolAnimationValue);
    if (Entry)
    {
        Entry->Next = Graph->FirstAnimationEntry;
        Graph->FirstAnimationEntry = Entry;
        ++Graph->AnimationEntryCount;
    }
    return Entry;
}

ToolTextureEntry *FindTextureEntryByFileName(ToolNodeGraph *Graph, const char *FileName)
{
    // CreateTextureEntry does not check for an existing name, so a caller that wants one entry per
    // file has to search here first.
    for (ToolTextureEntry *Entry = Graph->FirstTextureEntry; Entry; Entry = Entry->Next)
    {
        if (StringsAreEqualLowercase(Entry->FileName, FileName))
        {
            return Entry;
        }
    }
    return nullptr;
}

void MergeToolNodes(ToolNodeGraph *Graph, ToolNode *A, ToolNode *B)
{
    // Moving a non-empty list onto itself would put the same head back each time and never end.
    if (A == B)
    {
        return;
    }
    ToolNode *Survivor = A;
    ToolNode *Emptied = B;
    // Attribute entries do not count. With 3 against 4, B survives; with 3 against 3, A does. The
    // caller is not told which pointer died, but the Owner of any entry from either node names the
    // survivor.
    if (B->MeshEntryCount + B->BoneEntryCount > A->MeshEntryCount + A->BoneEntryCount)
    {
        Survivor = B;
        Emptied = A;
    }
    MoveNodeEntries(&Emptied->FirstMeshEntry, &Emptied->MeshEntryCount, &Survivor->FirstMeshEntry,
                    &Survivor->MeshEntryCount, Survivor);
    MoveNodeEntries(&Emptied->FirstBoneEntry, &Emptied->BoneEntryCount, &Survivor->FirstBoneEntry,
                    &Survivor->BoneEntryCount, Survivor);
    MoveNodeEntries(&Emptied->FirstAttributeEntry, &Emptied->AttributeEntryCount, &Survivor->FirstAttributeEntry,
                    &Survivor->AttributeEntryCount, Survivor);
    // The emptied node's settings items and skeleton are not carried over; they go with it.
    UnlinkToolNode(Graph, Emptied);
}

void RemoveToolNode(ToolNodeGraph *Graph, ToolNode *Node)
{
    if (!Node)
    {
        return;
    }
    // Only bone and attribute entries are handled, hence the rule about meshes: a mesh entry left
    // here would stay in the graph's list with a freed Owner.
    for (ToolBoneEntry *Entry = Node->FirstBoneEntry; Entry;)
    {
        ToolBoneEntry *Next = Entry->NextInNode;
        // Reads the entry's own link, so it must run before the entry is deleted. The node's list
        // needs no repair because the node goes too.
        UnlinkFromGraphList(&Graph->FirstBoneEntry, Entry);
        --Graph->BoneEntryCount;
        DeleteBoneEntry(Entry);
        Entry = Next;
    }
    for (ToolAttributeEntry *Entry = Node->FirstAttributeEntry; Entry;)
    {
        ToolAttributeEntry *Next = Entry->NextInNode;
        UnlinkFromGraphList(&Graph->FirstAttributeEntry, Entry);
        --Graph->AttributeEntryCount;
        DeleteAttributeEntry(Entry);
        Entry = Next;
    }
    UnlinkToolNode(Graph, Node);
}

void InitEntryIterator(ToolEntryIterator *Iterator, void *First, bool32 GraphWide)
{
    Iterator->Current = First;
    // Reduces any non-zero flag to 1 before it is stored in 8 bits; 256, for example, would
    // otherwise be cut to 0.
    Iterator->GraphWide = GraphWide ? 1 : 0;
}

void InitListIterator(ToolListIterator *Iterator, void *First)
{
    Iterator->Current = First;
}

void InitToolNodeIterator(ToolNodeIterator *Iterator, ToolNode *Sentinel, ToolNode *First)
{
    Iterator->Sentinel = Sentinel;
    Iterator->Current = First;
}

void GraphMeshEntries(ToolEntryIterator *Iterator, ToolNodeGraph *Graph)
{
    InitEntryIterator(Iterator, Graph->FirstMeshEntry, true);
}

void NodeMeshEntries(ToolEntryIterator *Iterator, ToolNode *Node)
{
    InitEntryIterator(Iterator, Node->FirstMeshEntry, false);
}

void GraphBoneEntries(ToolEntryIterator *Iterator, ToolNodeGraph *Graph)
{
    // Advance this iterator with NextBoneEntry, not NextEntry, because bone entries keep their
    // links at other offsets.
    InitEntryIterator(Iterator, Graph->FirstBoneEntry, true);
}

void NodeBoneEntries(ToolEntryIterator *Iterator, ToolNode *Node)
{
    InitEntryIterator(Iterator, Node->FirstBoneEntry, false);
}

void NodeAttributeEntries(ToolEntryIterator *Iterator, ToolNode *Node)
{
    InitEntryIterator(Iterator, Node->FirstAttributeEntry, false);
}

void GraphMaterialEntries(ToolListIterator *Iterator, ToolNodeGraph *Graph)
{
    InitListIterator(Iterator, Graph->FirstMaterialEntry);
}

void GraphTextureEntries(ToolListIterator *Iterator, ToolNodeGraph *Graph)
{
    InitListIterator(Iterator, Graph->FirstTextureEntry);
}

void GraphAnimationEntries(ToolListIterator *Iterator, ToolNodeGraph *Graph)
{
    InitListIterator(Iterator, Graph->FirstAnimationEntry);
}

void GraphToolNodes(ToolNodeIterator *Iterator, ToolNodeGraph *Graph)
{
    InitToolNodeIterator(Iterator, &Graph->Sentinel, Graph->Sentinel.Previous);
}

// NextEntry uses the mesh offsets for attribute entries too, so a field moved in only one of the
// two structs has to stop the build.
static_assert(offsetof(ToolMeshEntry, NextInNode) == offsetof(ToolAttributeEntry, NextInNode) &&
                  offsetof(ToolMeshEntry, NextInGraph) == offsetof(ToolAttributeEntry, NextInGraph),
              "mesh and attribute entries link alike");

void NextEntry(ToolEntryIterator *Iterator)
{
    if (!Iterator->Current)
    {
        return;
    }
    // The entry may be of either kind: read the link by its shared offset.
    size_t LinkOffset = Iterator->GraphWide ? offsetof(ToolMeshEntry, NextInGraph) : offsetof(ToolMeshEntry, NextInNode);
    void *Next;
    // Copies the pointer's bytes so that an attribute entry is not accessed as a mesh entry. With
    // 8-byte pointers the link lies at offset 8 within the node and 16 within the graph.
    CopyBytes(sizeof(Next), (const char *)Iterator->Current + LinkOffset, &Next);
    Iterator->Current = Next;
}

void NextBoneEntry(ToolEntryIterator *Iterator)
{
    ToolBoneEntry *Entry = (ToolBoneEntry *)Iterator->Current;
    if (Entry)
    {
        // The link is read from the current entry, so a loop that deletes entries must advance
        // first.
        Iterator->Current = Iterator->GraphWide ? Entry->NextInGraph : Entry->NextInNode;
    }
}

void NextMaterialEntry(ToolListIterator *Iterator)
{
    if (Iterator->Current)
    {
        Iterator->Current = ((ToolMaterialEntry *)Iterator->Current)->Next;
    }
}

void NextTextureEntry(ToolListIterator *Iterator)
{
    if (Iterator->Current)
    {
        Iterator->Current = ((ToolTextureEntry *)Iterator->Current)->Next;
    }
}

void NextAnimationEntry(ToolListIterator *Iterator)
{
    if (Iterator->Current)
    {
        Iterator->Current = ((ToolAnimationEntry *)Iterator->Current)->Next;
    }
}

void NextToolNode(ToolNodeIterator *Iterator)
{
    // Without this test a further call would step from the sentinel back to the newest node and
    // start the walk again.
    if (Iterator->Current != Iterator->Sentinel)
    {
        Iterator->Current = Iterator->Current->Previous;
    }
}

bool32 ToolNodeIteratorDone(const ToolNodeIterator *Iterator)
{
    // The ring has no null end, so node loops must test this and not Current for null.
    return Iterator->Current == Iterator->Sentinel;
}
