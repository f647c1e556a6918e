#ifndef TESSOM_STRING_TABLE_H
#define TESSOM_STRING_TABLE_H

// Interned strings: every distinct string is stored once, and equal strings
// share one address. Strings are packed into 4000-byte blocks (a longer one
// gets a block of its own size); nothing is released before the table is.

#include "rt/tessom_string.h"
#include "shared/rtl/contain.h"

struct StringTreeOrder
{
    typedef const char *Payload;
    typedef const char *Key;
    enum { KeepsInsertionOrder = 0 };
    static int32 Compare(const char *A, const char *B) { return StringDifference(A, B); }
    static int32 CompareKey(const char *Key, const char *Stored) { return StringDifference(Key, Stored); }
};

struct StringBlock
{
    char *Storage;
    char *Cursor; // next free byte
    StringBlock *Next;
};

struct StringTable
{
    BalancedTree<StringTreeOrder> Tree; // node key: the table's copy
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

// A string block of Size bytes with its cursor at the start; null on failure.
StringBlock *NewStringBlock(uint32 Size);

#endif
