// A chain of separately allocated blocks, freed all at once.

#include "rt/tessom_memory_arena.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_string.h"

// The arena handle is one link word: the newest block, or null. Every block
// begins with a link word to the next older block, then the payload.
struct MemoryArena
{
    void *Newest;
};

MemoryArena *NewMemoryArena(void)
{
    MemoryArena *Arena = (MemoryArena *)TessomAllocate(sizeof(MemoryArena));
    if (Arena)
    {
        Arena->Newest = nullptr;
    }
    return Arena;
}

void ClearArena(MemoryArena *Arena)
{
    if (!Arena)
    {
        return;
    }
    void *Block = Arena->Newest;
    while (Block)
    {
        void *Older = *(void **)Block;
        TessomDeallocate(Block);
        Block = Older;
    }
    Arena->Newest = nullptr;
}

void FreeMemoryArena(MemoryArena *Arena)
{
    ClearArena(Arena);
    TessomDeallocate(Arena);
}

void *ArenaPush(MemoryArena *Arena, uint32 Size)
{
    if (!Arena)
    {
        return nullptr;
    }
    void **Link;
    void *Payload;
    MultiAllocPointer(&Link, sizeof(*Link));
    MultiAllocPointer(&Payload, Size);
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    *Link = Arena->Newest;
    Arena->Newest = Link;
    return Payload;
}

void *ArenaPushCopy(MemoryArena *Arena, uint32 Size, const void *Source)
{
    void *Copy = ArenaPush(Arena, Size);
    if (Copy)
    {
        CopyBytes(Size, Source, Copy);
    }
    return Copy;
}

char *ArenaPushString(MemoryArena *Arena, const char *String)
{
    return (char *)ArenaPushCopy(Arena, (uint32)StringLength(String) + 1, String ? String : "");
}
