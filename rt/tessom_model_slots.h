#ifndef TESSOM_MODEL_SLOTS_H
#define TESSOM_MODEL_SLOTS_H

// Slot bookkeeping shared by the adaptive frequency models A and B: each
// holds per slot a count (slot 0 is the escape), per symbol its slot (0 for
// none) and a SlotToSymbol scratch for rescaling.

#include "rt/tessom_types.h"

struct ModelSlots
{
    uint16 *Count;
    uint16 *SymbolToSlot;
    uint16 *SlotToSymbol;
    uint32 SymbolLimit; // symbols 0 .. SymbolLimit - 1
    uint32 UniqueCount; // slots 1 .. UniqueCount are in use
};

// The rescale walk: fills SlotToSymbol, then halves the count of every slot
// from 1 on, after dropping each slot whose count is below 2 (its symbol
// loses it and the last slot moves into its place; a dropped last slot
// ends the walk). Returns the first slot with the largest halved count, 0
// when every one is 0. The escape's count is left to the caller.
uint32 HalveModelSlots(ModelSlots *Slots);

// Exchanges the counts and symbols of two slots.
void SwapModelSlots(ModelSlots *Slots, uint32 A, uint32 B);

#endif
