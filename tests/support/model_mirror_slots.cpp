/*
 * Keeps the slot tables of the mirrored models, where slot and symbol point at each other and have
 * to be changed together.
 */
#include "tests/support/model_mirror_slots.h"

#include <utility>

void ResetMirrorSlots(MirrorSlots *Slots, uint32 SymbolCount, uint32 SlotCount)
{
    // One more than SlotCount, because slot 0 is the escape and symbols start at slot 1.
    Slots->Count.assign(SlotCount + 1, 0);
    Slots->SlotSymbol.assign(SlotCount + 1, 0);
    Slots->SymbolSlot.assign(SymbolCount, 0);
    Slots->Unique = 0;
}

void AssignMirrorSlot(MirrorSlots *Slots, uint32 Slot, uint32 Symbol)
{
    Slots->SlotSymbol[Slot] = Symbol;
    Slots->SymbolSlot[Symbol] = Slot;
}

// Counts 5, 1, 6 in slots 1 to 3 become 2, 3: slot 2 is dropped, takes the 6 from slot 3 and is
// then halved itself, and 2 is returned. The escape count in slot 0 is not touched.
uint32 HalveMirrorSlots(MirrorSlots *Slots)
{
    std::vector<uint32> &Count = Slots->Count;
    uint32 Largest = 0, LargestSlot = 0;
    uint32 Slot = 1;
    while (Slot <= Slots->Unique)
    {
        if (Count[Slot] >= 2)
        {
            Count[Slot] /= 2;
            if (Count[Slot] > Largest)
            {
                Largest = Count[Slot];
                LargestSlot = Slot;
            }
            ++Slot;
            continue;
        }
        uint32 Last = Slots->Unique--;
        Slots->SymbolSlot[Slots->SlotSymbol[Slot]] = 0;
        if (Slot == Last)
        {
            Count[Slot] = 0;
            break;
        }
        Count[Slot] = Count[Last];
        Count[Last] = 0;
        AssignMirrorSlot(Slots, Slot, Slots->SlotSymbol[Last]); // looked at again
    }
    return LargestSlot;
}

// Both slots should be in use, since the symbols of both get their slot rewritten.
void SwapMirrorSlots(MirrorSlots *Slots, uint32 A, uint32 B)
{
    std::swap(Slots->Count[A], Slots->Count[B]);
    uint32 SymbolA = Slots->SlotSymbol[A], SymbolB = Slots->SlotSymbol[B];
    AssignMirrorSlot(Slots, A, SymbolB);
    AssignMirrorSlot(Slots, B, SymbolA);
}

uint32 SumMirrorCounts(const MirrorSlots &Slots)
{
    uint32 Total = 0;
    for (uint32 Slot = 0; Slot <= Slots.Unique; ++Slot)
    {
        Total += Slots.Count[Slot];
    }
    return Total;
}
