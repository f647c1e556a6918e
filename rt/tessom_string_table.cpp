/*
 * Packs terminated strings into a chain of blocks and uses a balanced tree over them to hand out
 * one shared copy per distinct text. An interning call builds a key from the text and its hash,
 * searches the tree, and only on a miss copies the bytes into a block and links a node to that
 * copy. Plain stores use the same blocks but bypass the tree, so later lookups do not find them.
 * Blocks are freed together with the table, which ends the life of every returned pointer.
 */
#include "rt/tessom_string_table.h"

#include "rt/tessom_memory.h"

StringBlock *NewStringBlock(uint32 Size)
{
    // Keeps header plus Size within 32 bits; a wrapped sum would allocate less than the caller
    // expects to fill.
    if (Size > 0xFFFFFFFFu - (uint32)sizeof(StringBlock))
        return 0;
    StringBlock *Block = static_cast<StringBlock *>(TessomAllocate((uint32)sizeof(StringBlock) + Size));
    if (!Block)
        return 0;
    // The characters follow the header in the same allocation, so freeing the block frees both.
    Block->Storage = reinterpret_cast<char *>(Block + 1);
    Block->Cursor = Block->Storage;
    Block->Next = 0;
    return Block;
}

StringTable *NewStringTable(void)
{
    StringTable *Table = static_cast<StringTable *>(TessomAllocate(sizeof(StringTable)));
    if (!Table)
        return 0;
    if (!InitTree(&Table->Tree, 0))
    {
        TessomDeallocate(Table);
        return 0;
    }
    Table->BlockSize = DefaultStringBlockSize;
    Table->Blocks = 0;
    return Table;
}

void FreeStringTable(StringTable *Table)
{
    if (!Table)
        return;
    StringBlock *Block = Table->Blocks;
    while (Block)
    {
        StringBlock *Next = Block->Next;
        TessomDeallocate(Block);
        Block = Next;
    }
    FreeTreeNodeBlocks(&Table->Tree);
    TessomDeallocate(Table);
}

static uint32 SpaceLeft(const StringTable *Table)
{
    const StringBlock *Current = Table->Blocks;
    if (!Current)
        return 0;
    uint32 Used = (uint32)(Current->Cursor - Current->Storage);
    // An oversized string stored first becomes the current block with more than BlockSize bytes
    // used; answering 0 avoids an unsigned wrap and sends the next string to a fresh block.
    return Used < Table->BlockSize ? Table->BlockSize - Used : 0;
}

// The block that receives Need bytes: the current one while they fit, else a
// new regular block; a string longer than a block gets its own block behind
// the current one, so that the current one stays current.
static StringBlock *BlockForString(StringTable *Table, uint32 Need)
{
    if (Table->BlockSize == 0)
        Table->BlockSize = DefaultStringBlockSize;
    if (Need <= Table->BlockSize)
    {
        if (Table->Blocks && Need <= SpaceLeft(Table))
            return Table->Blocks;
        StringBlock *Block = NewStringBlock(Table->BlockSize);
        if (!Block)
            return 0;
        Block->Next = Table->Blocks;
        Table->Blocks = Block;
        return Block;
    }
    StringBlock *Block = NewStringBlock(Need);
    if (!Block)
        return 0;
    if (Table->Blocks)
    {
        Block->Next = Table->Blocks->Next;
        Table->Blocks->Next = Block;
    }
    else
    {
        Table->Blocks = Block;
    }
    return Block;
}

char *StoreStringBytes(StringTable *Table, uint32 Length, const char *Source)
{
    // Length + 1 would wrap to 0 for this value.
    if (Length == 0xFFFFFFFFu)
        return 0;
    StringBlock *Block = BlockForString(Table, Length + 1);
    if (!Block)
        return 0;
    char *Copy = Block->Cursor;
    if (Source)
        CopyBytes(Length, Source, Copy);
    Copy[Length] = 0;
    Block->Cursor += Length + 1;
    return Copy;
}

char *StoreString(StringTable *Table, const char *String)
{
    return StoreStringBytes(Table, (uint32)StringLength(String), String);
}

InternedString MakeInternedStringKey(const char *String)
{
    InternedString Key = {String ? String : "", 2166136261u};
    for (const char *Character = Key.Text; *Character; ++Character)
        Key.Hash = (Key.Hash ^ (uint8)*Character) * 16777619u;
    return Key;
}

const char *InternString(StringTable *Table, const char *String)
{
    InternedString Key = MakeInternedStringKey(String);
    TreeInsertPath<StringTreeOrder> Path;
    BalancedTreeNode<StringTreeOrder> *Found = FindTreeNodeOrPath(&Table->Tree, Key, &Path);
    if (Found)
        return Found->Value.Text;
    // The node is taken before the text is stored, so a failed store can be undone by handing the
    // node back.
    BalancedTreeNode<StringTreeOrder> *Node = TakeTreeNode(&Table->Tree);
    if (!Node)
        return 0;
    char *Copy = StoreString(Table, Key.Text);
    if (!Copy)
    {
        ReturnTreeNode(&Table->Tree, Node);
        return 0;
    }
    // Points at the table's copy, since the caller's buffer may change or go away afterwards.
    Node->Value.Text = Copy;
    Node->Value.Hash = Key.Hash;
    InsertTreeNodeAt(&Table->Tree, &Path, Node);
    return Copy;
}
