#ifndef TESSOM_MEMORY_ARENA_H
#define TESSOM_MEMORY_ARENA_H

// A chain of separately allocated blocks, freed all at once.

#include "rt/tessom_types.h"

struct MemoryArena;

MemoryArena *NewMemoryArena(void);
void FreeMemoryArena(MemoryArena *Arena);
void ClearArena(MemoryArena *Arena);
void *ArenaPush(MemoryArena *Arena, uint32 Size);
void *ArenaPushCopy(MemoryArena *Arena, uint32 Size, const void *Source);
char *ArenaPushString(MemoryArena *Arena, const char *String);

#endif
