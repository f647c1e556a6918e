/*
 * Keeps a map from pointer to pointer in a balanced tree whose nodes come from a pool. Assigning
 * goes through PointerHashFindOrAdd, which searches and adds in one descent, and PointerHashValue
 * goes through PointerHashLookup, while PointerHashInsert adds without a search for the key. When
 * no node can be had, the adding functions log an error and leave the map as it was.
 */
#include "rt/tessom_pointer_hash.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

typedef BalancedTreeNode<PointerHashOrder> PointerHashNode;

PointerHash *CreatePointerHash(void)
{
    PointerHash *Hash = static_cast<PointerHash *>(TessomAllocate(sizeof(PointerHash)));
    if (!Hash)
        return 0;
    if (!InitTree(&Hash->Tree, 0))
    {
        TessomDeallocate(Hash);
        return 0;
    }
    return Hash;
}

void DestroyPointerHash(PointerHash *Hash)
{
    if (!Hash)
        return;
    FreeTreeNodeBlocks(&Hash->Tree);
    TessomDeallocate(Hash);
}

static void ReportOutOfSpace(void)
{
    Log(LogError, LogOriginPointerHash, "%s(%d): Out of space in pointer hash table", __FILE__, __LINE__);
}

bool32 PointerHashInsert(PointerHash *Hash, const void *Key, void *Value)
{
    PointerHashEntry Entry = {Key, Value};
    if (AddTreeNode(&Hash->Tree, Entry))
        return true;
    ReportOutOfSpace();
    return false;
}

void **PointerHashFindOrAdd(PointerHash *Hash, const void *Key, bool32 *Added)
{
    TreeInsertPath<PointerHashOrder> Path;
    // A failed search leaves in Path the place for the new node, so the tree must not change
    // before InsertTreeNodeAt uses it.
    PointerHashNode *Node = FindTreeNodeOrPath(&Hash->Tree, Key, &Path);
    *Added = !Node;
    if (!Node)
    {
        Node = TakeTreeNode(&Hash->Tree);
        if (!Node)
        {
            ReportOutOfSpace();
            return 0;
        }
        Node->Value.Key = Key;
        Node->Value.Value = 0;
        InsertTreeNodeAt(&Hash->Tree, &Path, Node);
    }
    return &Node->Value.Value;
}

bool32 PointerHashAssign(PointerHash *Hash, const void *Key, void *Value)
{
    bool32 Added;
    void **Slot = PointerHashFindOrAdd(Hash, Key, &Added);
    if (Slot)
        *Slot = Value;
    // False covers both a new entry and a failed one; only the log tells them apart.
    return Slot && !Added;
}

bool32 PointerHashLookup(const PointerHash *Hash, const void *Key, void **Value)
{
    PointerHashNode *Found = FindTreeNode(&Hash->Tree, Key);
    *Value = Found ? Found->Value.Value : 0;
    return Found != 0;
}

void *PointerHashValue(const PointerHash *Hash, const void *Key)
{
    void *Value;
    PointerHashLookup(Hash, Key, &Value);
    return Value;
}
