#ifndef TESSOM_MEMORY_ARENA_H
#define TESSOM_MEMORY_ARENA_H

// A chain of separately allocated blocks, freed all at once. Everything pushed
// stays valid until ClearArena or FreeMemoryArena; nothing is freed singly.

#include "rt/tessom_types.h"

struct MemoryArena;

// A new empty arena, or null when the allocation fails.
MemoryArena *NewMemoryArena(void);
// Frees every block and the arena itself; null is allowed.
void FreeMemoryArena(MemoryArena *Arena);
// Frees every block; the arena stays usable.
void ClearArena(MemoryArena *Arena);
// Size bytes (contents undefined, aligned to 4) in a block of their own, or
// null when the allocation fails (the arena is then unchanged).
void *ArenaPush(MemoryArena *Arena, uint32 Size);
// ArenaPush, then a copy of Size bytes from Source; null on failure.
void *ArenaPushCopy(MemoryArena *Arena, uint32 Size, const void *Source);
// A copy of String with its terminator; null on failure.
char *ArenaPushString(MemoryArena *Arena, const char *String);

#endif
