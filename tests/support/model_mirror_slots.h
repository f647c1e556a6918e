#ifndef TESSOM_TEST_MODEL_MIRROR_SLOTS_H
#define TESSOM_TEST_MODEL_MIRROR_SLOTS_H

// What the test decoders' mirrors of models A and B share: per slot a count
// (slot 0 is the escape) and a symbol, per symbol its slot (0 for none).

#include "rt/tessom_types.h"

#include <vector>

struct MirrorSlots
{
    std::vector<uint32> Count;
    std::vector<uint32> SlotSymbol;
    std::vector<uint32> SymbolSlot;
    uint32 Unique = 0; // slots 1 .. Unique are in use
};

void ResetMirrorSlots(MirrorSlots *Slots, uint32 SymbolCount, uint32 SlotCount);
void AssignMirrorSlot(MirrorSlots *Slots, uint32 Slot, uint32 Symbol);
// Rescale walk of both models: from slot 1 on, a slot whose count is below 2
// loses its symbol and takes the last slot in its place (a dropped last slot
// ends the walk); every other count is halved. Returns the first slot with
// the largest halved count, 0 when there is none.
uint32 HalveMirrorSlots(MirrorSlots *Slots);
void SwapMirrorSlots(MirrorSlots *Slots, uint32 A, uint32 B);
// Sum of the counts of slots 0 .. Unique.
uint32 SumMirrorCounts(const MirrorSlots &Slots);

#endif
