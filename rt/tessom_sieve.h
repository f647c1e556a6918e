#ifndef TESSOM_SIEVE_H
#define TESSOM_SIEVE_H

// A fixed set of stack allocators (groups) of one unit size, 1024 units per
// block. Group indices outside 0 to GroupCount - 1 get null, 0 or nothing.

#include "rt/tessom_types.h"

struct Sieve;

// A sieve of GroupCount empty groups (0 is valid), or null when the
// allocation fails or GroupCount is negative.
Sieve *NewSieve(int32 GroupCount, uint32 UnitSize);
// Empties every group.
void ClearSieve(Sieve *SieveHandle);
// Empties and frees the sieve; null is allowed.
void FreeSieve(Sieve *SieveHandle);
// Address of a new unit at the end of Group, or null.
void *AddSieveUnit(Sieve *SieveHandle, int32 Group);
int32 GetSieveGroupUnitCount(const Sieve *SieveHandle, int32 Group);
// Copies Group's units in order into Destination (count x UnitSize bytes).
void SerializeSieveGroup(const Sieve *SieveHandle, int32 Group, void *Destination);

#endif
