#ifndef TESSOM_STRING_TABLE_H
#define TESSOM_STRING_TABLE_H

// Interned strings: every distinct string is stored once, and equal strings
// share one address. Strings are packed into 4000-byte blocks (a longer one
// gets a block of its own size); nothing is released before the table is.

#include "rt/tessom_string.h"
#include "shared/rtl/contain.h"

// A tree key: the text and its 32-bit FNV-1a hash. The tree orders by hash
// first, so that a lookup compares whole strings about once instead of at
// every level; the order is internal and never walked.
struct InternedString
{
    const char *Text;
    uint32 Hash;
};

struct StringTreeOrder
{
    typedef InternedString Payload;
    typedef const InternedString &Key;
    enum { KeepsInsertionOrder = 0 };
    static int32 Compare(const InternedString &A, const InternedString &B)
    {
        if (A.Hash != B.Hash)
            return A.Hash < B.Hash ? -1 : 1;
        return StringDifference(A.Text, B.Text);
    }
    static int32 CompareKey(const InternedString &Key, const InternedString &Stored) { return Compare(Key, Stored); }
};

struct StringBlock
{
    char *Storage;
    char *Cursor; // next free byte
    StringBlock *Next;
};

struct StringTable
{
    BalancedTree<StringTreeOrder> Tree; // node key: the table's copy and its hash
    uint32 BlockSize;                   // 0 in a zeroed record: 4000 on first store
    StringBlock *Blocks;                // current block, older ones behind it
};

enum
{
    DefaultStringBlockSize = 4000
};

// An empty table with a first tree block of 32 nodes; null when it cannot be
// allocated. FreeStringTable frees its strings, nodes and itself (null is
// allowed).
StringTable *NewStringTable(void);
void FreeStringTable(StringTable *Table);

// The table's copy of String (case-sensitive): the earlier copy of an equal
// string, else a new one. A null String counts as "". Null when no copy can
// be stored; the table is unchanged then.
const char *InternString(StringTable *Table, const char *String);

// A copy of String in the table's blocks, not interned.
char *StoreString(StringTable *Table, const char *String);

// Length bytes of Source (left unset for a null Source) and a terminator in
// the table's blocks; null when no block can be had.
char *StoreStringBytes(StringTable *Table, uint32 Length, const char *Source);

// The key that InternString looks String up by.
InternedString MakeInternedStringKey(const char *String);

// A string block of Size bytes with its cursor at the start; null on failure.
StringBlock *NewStringBlock(uint32 Size);

#endif
