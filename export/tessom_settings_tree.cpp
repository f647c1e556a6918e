// The settings tree: items, inheritance, hand-down, setting accessors and the
// settings-tree blob.

#include "export/tessom_settings_tree.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory_arena.h"
#include "shared/tessom_requester_blob.h"

SettingsTreeItem *NewSettingsTreeItem(MemoryArena *Arena, const char *Name, SettingsTreeItem *Parent,
                                      Requester *Sheet)
{
    SettingsTreeItem *Item = (SettingsTreeItem *)ArenaPush(Arena, sizeof(SettingsTreeItem));
    // Tested before Parent is touched, so a failed allocation leaves the tree as it was.
    if (!Item)
    {
        return nullptr;
    }
    *Item = SettingsTreeItem{};
    Item->Parent = Parent;
    Item->Name = Name;
    // Heading starts as the same pointer as Name; setting another heading later leaves the name
    // alone.
    Item->Heading = Name;
    // A null Sheet is valid and makes the item inherit.
    Item->OwnRequester = Sheet;
    if (Parent)
    {
        // FirstChild and LastChild are either both null or both set. LastChild makes appending
        // possible without a walk and keeps the children in creation order, which the hand-down,
        // the blob and the search by id all follow.
        if (Parent->LastChild)
        {
            Parent->LastChild->NextSibling = Item;
        }
        else
        {
            Parent->FirstChild = Item;
        }
        Parent->LastChild = Item;
    }
    return Item;
}

Requester *GetEffectiveRequester(const SettingsTreeItem *Item)
{
    // The walk starts at the item itself. The result may belong to an ancestor, so a write through
    // it changes every item that inherits from there.
    for (; Item; Item = Item->Parent)
    {
        if (Item->OwnRequester)
        {
            return Item->OwnRequester;
        }
    }
    return nullptr;
}

SettingsTreeItem *FindSettingsChildById(const SettingsTreeItem *Item, uint32 RequesterId)
{
    for (SettingsTreeItem *Child = Item->FirstChild; Child; Child = Child->NextSibling)
    {
        // Looks at the child's own requester, not the effective one; otherwise an inheriting child
        // would match its parent's id. Item must not be null here; FindSettingsChild accepts null.
        if (Child->OwnRequester && Child->OwnRequester->Id == RequesterId)
        {
            return Child;
        }
    }
    return nullptr;
}

SettingsTreeItem *FindSettingsChild(const SettingsTreeItem *Item, uint32 RequesterId)
{
    return Item ? FindSettingsChildById(Item, RequesterId) : nullptr;
}

int32 CountSubItems(const SettingsTreeItem *Item)
{
    int32 Count = 0;
    for (const SettingsTreeItem *Child = Item ? Item->FirstChild : nullptr; Child; Child = Child->NextSibling)
    {
        ++Count;
    }
    return Count;
}

int32 CountLockedProperties(const SettingsTreeItem *Item)
{
    int32 Count = 0;
    const Requester *Sheet = Item ? Item->OwnRequester : nullptr;
    for (const RequesterProperty *Property = Sheet ? Sheet->FirstProperty : nullptr; Property;
         Property = Property->Next)
    {
        // Counts one per property, whatever nonzero value Lock holds.
        Count += Property->Lock ? 1 : 0;
    }
    return Count;
}

// Copies into the item's own requester with ForceItem, then into every
// descendant in child order with ForceDescendants.
template <typename CopyFunction>
static void PushDownSubtree(SettingsTreeItem *Item, bool32 ForceItem, bool32 ForceDescendants,
                            const CopyFunction &CopyInto)
{
    if (!Item)
    {
        return;
    }
    // The target is null for an item that inherits, and the walk still goes on to its children.
    CopyInto(Item->OwnRequester, ForceItem);
    for (SettingsTreeItem *Child = Item->FirstChild; Child; Child = Child->NextSibling)
    {
        // ForceDescendants is passed for both flags, so ForceItem affects the top item only. With
        // ForceItem true and ForceDescendants false, a locked property is overwritten in the item
        // but keeps its value in children and grandchildren.
        PushDownSubtree(Child, ForceDescendants, ForceDescendants, CopyInto);
    }
}

void PushRequesterToSubtree(const Requester *Source, SettingsTreeItem *Item, bool32 ForceItem,
                            bool32 ForceDescendants)
{
    PushDownSubtree(Item, ForceItem, ForceDescendants,
                    [Source](Requester *Target, bool32 Force) { CopyRequesterValues(Source, Target, Force); });
}

void PushPropertyToSubtree(const RequesterProperty *Source, SettingsTreeItem *Item, bool32 ForceItem,
                           bool32 ForceDescendants)
{
    PushDownSubtree(Item, ForceItem, ForceDescendants,
                    [Source](Requester *Target, bool32 Force) { CopyPropertyById(Source, Target, Force); });
}

void PushPropertyPathToSubtree(const RequesterProperty *Source, SettingsTreeItem *Item, int32 PathLength,
                               const uint32 *Path, bool32 ForceItem, bool32 ForceDescendants)
{
    // The capture copies the Path pointer, not the ids, so the array must stay valid until the
    // walk returns.
    PushDownSubtree(Item, ForceItem, ForceDescendants, [=](Requester *Target, bool32 Force) {
        CopyPropertyByPath(Source, Target, PathLength, Path, Force);
    });
}

RequesterProperty *FindSetting(const SettingsTreeItem *Item, uint32 Id)
{
    // Searches the nearest requester only. If that one lacks the id, requesters further up are not
    // tried and the setting counts as missing.
    return FindPropertyById(GetEffectiveRequester(Item), Id);
}

RequesterProperty *FindSettingByName(const SettingsTreeItem *Item, const char *Name)
{
    return FindPropertyByName(GetEffectiveRequester(Item), Name);
}

int32 GetSettingInteger(const SettingsTreeItem *Item, uint32 Id)
{
    return GetPropertyInteger(FindSetting(Item, Id));
}

real32 GetSettingReal(const SettingsTreeItem *Item, uint32 Id)
{
    return GetPropertyReal(FindSetting(Item, Id));
}

bool32 GetSettingBool(const SettingsTreeItem *Item, uint32 Id)
{
    return GetSettingInteger(Item, Id) != 0;
}

static const Requester *GetSelectedChoice(const SettingsTreeItem *Item, uint32 ComboId)
{
    const RequesterProperty *Combo = FindSetting(Item, ComboId);
    // The type is tested first, so Selection is read from combo properties only.
    return Combo && Combo->Type == ComboPropertyType ? Combo->Combo.Selection : nullptr;
}

uint32 GetSettingChoice(const SettingsTreeItem *Item, uint32 ComboId)
{
    const Requester *Choice = GetSelectedChoice(Item, ComboId);
    return Choice ? Choice->Id : 0;
}

int32 GetChoiceSettingInteger(const SettingsTreeItem *Item, uint32 ComboId, uint32 Id)
{
    // Searches inside the selected choice alone, whereas GetSettingInteger searches the whole
    // requester and could find the same id in a choice that is not selected.
    return GetPropertyInteger(FindPropertyById(GetSelectedChoice(Item, ComboId), Id));
}

bool32 GetChoiceSettingBool(const SettingsTreeItem *Item, uint32 ComboId, uint32 Id)
{
    return GetChoiceSettingInteger(Item, ComboId, Id) != 0;
}

void SetSettingInteger(SettingsTreeItem *Item, uint32 Id, int32 Value)
{
    // Writes to the effective requester: for an inheriting item the value changes in the ancestor,
    // and so for its other heirs too. Nothing is handed down to descendants that own a requester.
    SetPropertyInteger(FindSetting(Item, Id), Value);
}

bool32 IsIncludedInExport(const SettingsTreeItem *Item)
{
    return GetSettingBool(Item, 75);
}

bool32 IsDataIncluded(const SettingsTreeItem *Item)
{
    // Both must be set: 2 = 1 with 75 = 0 gives false.
    return GetSettingBool(Item, 2) && IsIncludedInExport(Item);
}

bool32 IsArtToolDataIncluded(const SettingsTreeItem *Item)
{
    return GetSettingBool(Item, 66);
}

uint32 GetSettingsTreeSize(const SettingsTreeItem *Item, int32 Depth)
{
    // Magic (4), requester blob, child count (4). With a requester blob of 20 bytes the item alone
    // takes 28. At Depth 1, two children with requester blobs of 12 and 16 bytes add 8 + 20 and 8
    // + 24, which makes 88.
    uint32 Size = 4 + GetRequesterSize(Item ? Item->OwnRequester : nullptr) + 4;
    for (const SettingsTreeItem *Child = (Item && Depth > 0) ? Item->FirstChild : nullptr; Child;
         Child = Child->NextSibling)
    {
        // A child without own requester is left out with its whole subtree, even if deeper items
        // own one. WriteSettingsTree must make the same choice, or the sizes it writes would not
        // match the bytes.
        if (Child->OwnRequester)
        {
            // The 8 bytes are the record's id and size.
            Size += 8 + GetSettingsTreeSize(Child, Depth - 1);
        }
    }
    return Size;
}

void WriteSettingsTree(const SettingsTreeItem *Item, int32 Depth, BlobWriter *Writer)
{
    WriteBlobUInt32(Writer, SettingsTreeBlobMagic);
    WriteRequester(Item ? Item->OwnRequester : nullptr, Writer);
    // The count is raised per record written, since skipped children must not be counted.
    uint8 *ChildCount = BeginBlobCount(Writer);
    for (const SettingsTreeItem *Child = (Item && Depth > 0) ? Item->FirstChild : nullptr; Child;
         Child = Child->NextSibling)
    {
        if (Child->OwnRequester)
        {
            WriteBlobUInt32(Writer, Child->OwnRequester->Id);
            // The size lets a reader step over a child it does not know. It has to be known before
            // the child is written, so each level measures its subtree again.
            WriteBlobUInt32(Writer, GetSettingsTreeSize(Child, Depth - 1));
            WriteSettingsTree(Child, Depth - 1, Writer);
            RaiseBlobCount(ChildCount);
        }
    }
}

// One pass over a tree blob; with Apply false it checks the blob whole and
// changes nothing.
static bool32 ReadSettingsTreePass(SettingsTreeItem *Item, BlobReader *Reader, bool32 Apply)
{
    // An unknown id returns true, so the record counts as good. The recursion goes only into
    // children that exist, so the tree limits its depth, not the blob. If two records carry the
    // same id, both go to the same child and the later one is applied last.
    auto ReadChildBlob = [Item, Apply](uint32 Id, BlobReader *Blob) {
        SettingsTreeItem *Child = FindSettingsChildById(Item, Id);
        return !Child || ReadSettingsTreePass(Child, Blob, Apply);
    };
    // The operands run from left to right in the order of the blob, and the first failure stops
    // the rest.
    return ReadBlobUInt32(Reader) == SettingsTreeBlobMagic && ReadRequesterPass(Item->OwnRequester, Reader, Apply) &&
           ReadBlobRecords(Reader, ReadChildBlob);
}

bool32 ReadSettingsTree(SettingsTreeItem *Item, BlobReader *Reader)
{
    // The check runs on a copy, so the caller's reader still stands at the start of the blob for
    // the second pass.
    BlobReader Check = *Reader;
    if (!Item)
    {
        Reader->Overrun = true;
        return false;
    }
    if (!ReadSettingsTreePass(Item, &Check, false))
    {
        Log(LogError, LogOriginExporter, "%s(%d): Corrupted settings data encountered", __FILE__, __LINE__);
        // Set by hand, because the check moved only the copy and the caller's reader would
        // otherwise show no error.
        Reader->Overrun = true;
        return false;
    }
    // Same route as the check, now storing values and moving the caller's reader.
    return ReadSettingsTreePass(Item, Reader, true);
}
