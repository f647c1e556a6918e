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

// Reads the blob into a fresh target. A refused blob must leave the target as
// it was; an accepted one must write back to bytes that a second fresh target
// accepts and writes back the same.
template <typename BuildFunction, typename BlobFunction, typename ReadFunction, typename CheckFunction>
static void FuzzTarget(const BuildFunction &Build, const BlobFunction &BlobOf, const ReadFunction &Read,
                       const CheckFunction &Check, const uint8 *Blob, uint32 Size)
{
    auto Target = Build();
    const std::vector<uint8> Before = BlobOf(Target);
    BlobReader Reader = MakeBlobReader(Blob, Size);
    bool32 Accepted = Read(Target, &Reader);
    Check(Target);
    const std::vector<uint8> After = BlobOf(Target);
    if (!Accepted)
    {
        Require(After == Before);
        return;
    }
    auto Again = Build();
    BlobReader Back = MakeBlobReader(After.data(), (uint32)After.size());
    Require(Read(Again, &Back));
    Require(BlobOf(Again) == After);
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
        FuzzTarget([Arena] { return BuildTargetTree(Arena); }, TreeBlob, ReadSettingsTree, CheckTree, Data + 1,
                   (uint32)Size - 1);
    }
    else
    {
        FuzzTarget([Arena, Target] { return DefineTargetSheet(Arena, Target); }, SheetBlob, ReadRequester,
                   CheckValues, Data + 1, (uint32)Size - 1);
    }
    FreeMemoryArena(Arena);
    return 0;
}
