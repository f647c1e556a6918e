#ifndef TESSOM_SIEVE_H
#define TESSOM_SIEVE_H

// A fixed set of stack allocators (groups) of one unit size, 1024 units per
// block.

#include "rt/tessom_types.h"

struct Sieve;

Sieve *NewSieve(int32 GroupCount, uint32 UnitSize);
void ClearSieve(Sieve *SieveHandle);
void FreeSieve(Sieve *SieveHandle);
void *AddSieveUnit(Sieve *SieveHandle, int32 Group);
int32 GetSieveGroupUnitCount(const Sieve *SieveHandle, int32 Group);
void SerializeSieveGroup(const Sieve *SieveHandle, int32 Group, void *Destination);

#endif
