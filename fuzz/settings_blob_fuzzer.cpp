// Fuzzes the requester and settings-tree blob readers. Beyond the sanitizers
// it checks what a read must guarantee: every value stays in its range, every
// selection is a choice of its own list, and a blob that was accepted writes
// back to bytes that read the same way again.

#include "fuzz/settings_blob_targets.h"

#include "rt/tessom_memory_arena.h"
#include "shared/tessom_requester_blob.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

static void Require(bool Condition)
{
    if (!Condition)
    {
        abort();
    }
}

static bool IsChoiceOf(const Requester *Choices, const Requester *Choice)
{
    for (const Requester *Sub = Choices ? Choices->FirstSubRequester : nullptr; Sub; Sub = Sub->NextSibling)
    {
        if (Sub == Choice)
        {
            return true;
        }
    }
    return false;
}

static void CheckValues(const Requester *Sheet)
{
    for (const RequesterProperty *Property = Sheet ? Sheet->FirstProperty : nullptr; Property;
         Property = Property->Next)
    {
        Require(Property->Lock <= 1);
        switch (Property->Type)
        {
        case CheckboxPropertyType:
            Require(Property->Checkbox.Value <= 1);
            break;
        case NumberPropertyType:
            Require(std::isfinite(Property->Number.Value));
            Require(Property->Number.Value >= Property->Number.Minimum);
            Require(Property->Number.Value <= Property->Number.Maximum);
            break;
        case SliderPropertyType:
            Require(Property->Slider.Position >= Property->Slider.MinimumPosition);
            Require(Property->Slider.Position <= Property->Slider.MaximumPosition);
            break;
        case ComboPropertyType:
            Require(!Property->Combo.Selection || IsChoiceOf(Property->Combo.Choices, Property->Combo.Selection));
            CheckValues(Property->Combo.Choices);
            break;
        default:
            break;
        }
    }
    for (const Requester *Sub = Sheet ? Sheet->FirstSubRequester : nullptr; Sub; Sub = Sub->NextSibling)
    {
        CheckValues(Sub);
    }
}

static void CheckTree(const SettingsTreeItem *Item)
{
    CheckValues(Item->OwnRequester);
    for (const SettingsTreeItem *Child = Item->FirstChild; Child; Child = Child->NextSibling)
    {
        CheckTree(Child);
    }
}

static std::vector<uint8> SheetBlob(const Requester *Sheet)
{
    std::vector<uint8> Bytes(GetRequesterSize(Sheet));
    BlobWriter Writer = MakeBlobWriter(Bytes.data(), (uint32)Bytes.size());
    WriteRequester(Sheet, &Writer);
    Require(!Writer.Overrun && Writer.Next == Writer.End);
    return Bytes;
}

static std::vector<uint8> TreeBlob(const SettingsTreeItem *Root)
{
    std::vector<uint8> Bytes(GetSettingsTreeSize(Root, TargetTreeDepth));
    BlobWriter Writer = MakeBlobWriter(Bytes.data(), (uint32)Bytes.size());
    WriteSettingsTree(Root, TargetTreeDepth, &Writer);
    Require(!Writer.Overrun && Writer.Next == Writer.End);
    return Bytes;
}

static void FuzzSheet(MemoryArena *Arena, uint32 Target, const uint8 *Blob, uint32 Size)
{
    Requester *Sheet = DefineTargetSheet(Arena, Target);
    const std::vector<uint8> Before = SheetBlob(Sheet);
    BlobReader Reader = MakeBlobReader(Blob, Size);
    bool32 Accepted = ReadRequester(Sheet, &Reader);
    CheckValues(Sheet);
    const std::vector<uint8> After = SheetBlob(Sheet);
    if (!Accepted)
    {
        Require(After == Before);
        return;
    }
    Requester *Again = DefineTargetSheet(Arena, Target);
    BlobReader Back = MakeBlobReader(After.data(), (uint32)After.size());
    Require(ReadRequester(Again, &Back));
    Require(SheetBlob(Again) == After);
}

static void FuzzTree(MemoryArena *Arena, const uint8 *Blob, uint32 Size)
{
    SettingsTreeItem *Root = BuildTargetTree(Arena);
    const std::vector<uint8> Before = TreeBlob(Root);
    BlobReader Reader = MakeBlobReader(Blob, Size);
    bool32 Accepted = ReadSettingsTree(Root, &Reader);
    CheckTree(Root);
    const std::vector<uint8> After = TreeBlob(Root);
    if (!Accepted)
    {
        Require(After == Before);
        return;
    }
    SettingsTreeItem *Again = BuildTargetTree(Arena);
    BlobReader Back = MakeBlobReader(After.data(), (uint32)After.size());
    Require(ReadSettingsTree(Again, &Back));
    Require(TreeBlob(Again) == After);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size < 1 || Size > (1u << 20))
    {
        return 0;
    }
    MemoryArena *Arena = NewMemoryArena();
    uint32 Target = Data[0] % TargetCount;
    if (Target == TreeTarget)
    {
        FuzzTree(Arena, Data + 1, (uint32)Size - 1);
    }
    else
    {
        FuzzSheet(Arena, Target, Data + 1, (uint32)Size - 1);
    }
    FreeMemoryArena(Arena);
    return 0;
}
