/*
 * Rescales and reorders an adaptive model's slots while keeping each count and both symbol maps in
 * step; the swap reads SlotToSymbol as it finds it, so that map must already be filled.
 */
#include "rt/tessom_model_slots.h"

static void SetSlotSymbol(ModelSlots *Slots, uint32 Slot, uint32 Symbol)
{
    Slots->SlotToSymbol[Slot] = (uint16)Symbol;
    Slots->SymbolToSlot[Symbol] = (uint16)Slot;
}

uint32 HalveModelSlots(ModelSlots *Slots)
{
    uint16 *Count = Slots->Count;
    for (uint32 Symbol = 0; Symbol < Slots->SymbolLimit; ++Symbol)
    {
        if (Slots->SymbolToSlot[Symbol])
        {
            Slots->SlotToSymbol[Slots->SymbolToSlot[Symbol]] = (uint16)Symbol;
        }
    }
    uint32 Largest = 0;
    uint32 LargestSlot = 0;
    for (uint32 Slot = 1; Slot <= Slots->UniqueCount; ++Slot)
    {
        // Loops because the slot moved in may also be too small: counts 5, 1, 1 leave slot 1 with
        // 2, then slot 2 takes the last 1, becomes last itself and ends the walk, returning 1.
        while (Count[Slot] < 2)
        {
            uint32 Last = Slots->UniqueCount--;
            Slots->SymbolToSlot[Slots->SlotToSymbol[Slot]] = 0;
            if (Slot == Last)
            {
                Count[Slot] = 0;
                return LargestSlot;
            }
            Count[Slot] = Count[Last];
            Count[Last] = 0;
            // Overwrites the dropped symbol's entry, so that symbol had to be unmapped first.
            SetSlotSymbol(Slots, Slot, Slots->SlotToSymbol[Last]);
        }
        Count[Slot] /= 2;
        if (Count[Slot] > Largest)
        {
            Largest = Count[Slot];
            LargestSlot = Slot;
        }
    }
    return LargestSlot;
}

void SwapModelSlots(ModelSlots *Slots, uint32 A, uint32 B)
{
    uint16 Count = Slots->Count[A];
    Slots->Count[A] = Slots->Count[B];
    Slots->Count[B] = Count;
    uint32 SymbolA = Slots->SlotToSymbol[A];
    SetSlotSymbol(Slots, A, Slots->SlotToSymbol[B]);
    SetSlotSymbol(Slots, B, SymbolA);
}
