#ifndef TESSOM_POINTER_HASH_H
#define TESSOM_POINTER_HASH_H

// A map from one pointer to another: a balanced tree over a node pool, keys
// ordered by address. Entries are only added; the map is destroyed whole.

#include "shared/rtl/contain.h"

struct PointerHashEntry
{
    const void *Key;
    void *Value;
};

struct PointerHashOrder
{
    typedef PointerHashEntry Payload;
    typedef const void *Key;
    enum { KeepsInsertionOrder = 0 };
    static int32 CompareKey(const void *Key, const PointerHashEntry &Entry)
    {
        uintptr_t A = reinterpret_cast<uintptr_t>(Key), B = reinterpret_cast<uintptr_t>(Entry.Key);
        return A < B ? -1 : (A > B ? 1 : 0);
    }
    static int32 Compare(const PointerHashEntry &A, const PointerHashEntry &B) { return CompareKey(A.Key, B); }
};

struct PointerHash
{
    BalancedTree<PointerHashOrder> Tree;
};

// An empty map with a first block of 32 nodes; null when it cannot be
// allocated. DestroyPointerHash frees the nodes and the map (null allowed).
PointerHash *CreatePointerHash(void);
void DestroyPointerHash(PointerHash *Hash);

// Adds Key -> Value without looking for an existing Key; true when added.
// When no node can be had: error "Out of space in pointer hash table"
// (origin 22), nothing added, false.
bool32 PointerHashInsert(PointerHash *Hash, const void *Key, void *Value);

// Sets the value of an existing Key and returns true; else adds the entry
// (logging as PointerHashInsert when it cannot) and returns false.
bool32 PointerHashAssign(PointerHash *Hash, const void *Key, void *Value);

// The value slot of Key, added (holding 0) when Key is absent, with *Added
// telling which; one descent for a lookup-or-add. Null when no node can be
// had (logged as PointerHashInsert). The slot stays valid while the map
// lives.
void **PointerHashFindOrAdd(PointerHash *Hash, const void *Key, bool32 *Added);

// True with *Value set when Key is present, else false with *Value 0.
bool32 PointerHashLookup(const PointerHash *Hash, const void *Key, void **Value);

// The value of Key, or 0 when absent.
void *PointerHashValue(const PointerHash *Hash, const void *Key);

#endif
