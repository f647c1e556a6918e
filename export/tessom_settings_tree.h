#ifndef TESSOM_SETTINGS_TREE_H
#define TESSOM_SETTINGS_TREE_H

// The settings tree of one scene: items that own a requester or inherit their
// nearest ancestor's, the hand-down of values that respects each property's
// Lock, the accessors by which the export reads a setting by id, and the
// settings-tree blob kept in the scene and in .tes files:
//   magic 0xCA5EBABA, the item's requester blob, child count c,
//   c x (id of the child's requester, size s, s bytes: the child's tree blob
//   one level shallower).
// Only children that own a requester are written. Items live in an arena.

#include "shared/tessom_blob_cursor.h"
#include "shared/tessom_requester.h"

struct MemoryArena;

struct SettingsTreeItem
{
    SettingsTreeItem *Parent;
    const char *Name;
    // Title of the list of this item's children in the settings window.
    const char *Heading;
    Requester *OwnRequester;
    SettingsTreeItem *FirstChild;
    SettingsTreeItem *LastChild;
    SettingsTreeItem *NextSibling;
};

enum
{
    SettingsTreeBlobMagic = 0xCA5EBABA
};

// A new item (heading = name) appended as Parent's last child when Parent is
// given; null when the arena gives no memory. Name and Sheet are kept by
// pointer.
SettingsTreeItem *NewSettingsTreeItem(MemoryArena *Arena, const char *Name, SettingsTreeItem *Parent,
                                      Requester *Sheet);
// The item's own requester, else the nearest ancestor's; null when none has one.
Requester *GetEffectiveRequester(const SettingsTreeItem *Item);
// The first child whose own requester has the id; null for a null item, no
// match, and children without own requester.
SettingsTreeItem *FindSettingsChild(const SettingsTreeItem *Item, uint32 RequesterId);
SettingsTreeItem *FindSettingsChildById(const SettingsTreeItem *Item, uint32 RequesterId);
// Number of children (0 for null).
int32 CountSubItems(const SettingsTreeItem *Item);
// Locked properties directly in the item's own requester (not inside combo
// choices or sub-requesters); 0 for null or no own requester.
int32 CountLockedProperties(const SettingsTreeItem *Item);

// Hand values down: the item's own requester with ForceItem, then every
// descendant in child order with ForceDescendants. A locked target property
// keeps its value unless forced. An item without own requester receives
// nothing itself; its descendants still do.
void PushRequesterToSubtree(const Requester *Source, SettingsTreeItem *Item, bool32 ForceItem,
                            bool32 ForceDescendants);
void PushPropertyToSubtree(const RequesterProperty *Source, SettingsTreeItem *Item, bool32 ForceItem,
                           bool32 ForceDescendants);
// As PushPropertyToSubtree, reaching the target along a path of ids (a plain
// property id, or combo id, choice id, property id and so on).
void PushPropertyPathToSubtree(const RequesterProperty *Source, SettingsTreeItem *Item, int32 PathLength,
                               const uint32 *Path, bool32 ForceItem, bool32 ForceDescendants);

// Settings by id (or name, ignoring ASCII case) in the item's effective
// requester, including the properties inside combo choices. Missing settings
// read as 0 and are not created by SetSettingInteger.
RequesterProperty *FindSetting(const SettingsTreeItem *Item, uint32 Id);
RequesterProperty *FindSettingByName(const SettingsTreeItem *Item, const char *Name);
int32 GetSettingInteger(const SettingsTreeItem *Item, uint32 Id);
real32 GetSettingReal(const SettingsTreeItem *Item, uint32 Id);
bool32 GetSettingBool(const SettingsTreeItem *Item, uint32 Id);
// The id of the combo's selected choice; 0 when missing, not a combo, or no
// selection.
uint32 GetSettingChoice(const SettingsTreeItem *Item, uint32 ComboId);
// The integer value of the property Id inside the combo's selected choice; 0
// when the combo, the selection or the property is missing.
int32 GetChoiceSettingInteger(const SettingsTreeItem *Item, uint32 ComboId, uint32 Id);
bool32 GetChoiceSettingBool(const SettingsTreeItem *Item, uint32 ComboId, uint32 Id);
void SetSettingInteger(SettingsTreeItem *Item, uint32 Id, int32 Value);
// "Include reference in export" (75); "Include data in export" (2) and 75;
// "Include art tool specific data" (66). False for null.
bool32 IsIncludedInExport(const SettingsTreeItem *Item);
bool32 IsDataIncluded(const SettingsTreeItem *Item);
bool32 IsArtToolDataIncluded(const SettingsTreeItem *Item);

// Bytes of the item's tree blob down to Depth (0: the item alone).
uint32 GetSettingsTreeSize(const SettingsTreeItem *Item, int32 Depth);
// Writes GetSettingsTreeSize(Item, Depth) bytes; nothing past the writer's end
// (a short buffer leaves the writer overrun).
void WriteSettingsTree(const SettingsTreeItem *Item, int32 Depth, BlobWriter *Writer);
// Reads a tree blob into an existing tree: the item's requester, then each
// child record into the first child whose own requester has the record's id
// (records of children the tree lacks are skipped). The blob is checked whole
// first: one that is not changes nothing, logs "Corrupted settings data
// encountered", leaves the reader overrun and returns false.
bool32 ReadSettingsTree(SettingsTreeItem *Item, BlobReader *Reader);

#endif
