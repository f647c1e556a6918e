// Export settings between the settings tree, the tool's scene records and
// settings files.

#include "export/tessom_scene_settings.h"

#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_interface.h"
#include "export/tessom_tool_records.h"
#include "rt/tessom_file_operations.h"
#include "rt/tessom_file_reader.h"
#include "rt/tessom_file_writer.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "shared/tessom_blob_cursor.h"
#include "shared/tessom_requester_blob.h"

namespace
{

// The system writes the root and its categories only.
const int32 StoredTreeDepth = 1;

// Items hold these headings by pointer, so the arrays are static and outlive every settings tree.
const char BonesHeading[] = "Bones";
const char TrackGroupsHeading[] = "Track Groups";

// Passed by const reference through the Add functions. It only borrows its four pointers: nothing
// here frees them, and the items made from Arena live as long as that arena does.
struct TreeBuild
{
    StringTable *Strings;
    ToolNodeGraph *Graph;
    MayaExportContext *ToolContext;
    MemoryArena *Arena;
};

// An item below Parent with a sheet of its own; null when either cannot
// be had.
SettingsTreeItem *NewSheetItem(MemoryArena *Arena, const char *Name, SettingsTreeItem *Parent, Requester *Sheet)
{
    // A null sheet has to stop here. NewSettingsTreeItem also accepts null, as NewObjectItem
    // shows, and then makes an item that inherits its sheet, so a failed definition would
    // otherwise pass for a valid item.
    return Sheet ? NewSettingsTreeItem(Arena, Name, Parent, Sheet) : nullptr;
}

// An object item below Parent that owns a copy of the sheet it would
// otherwise inherit, loaded from the object's record; null when the item or
// its copy cannot be had.
SettingsTreeItem *NewObjectItem(const TreeBuild &Build, const char *Name, SettingsTreeItem *Parent,
                                ExporterDataRecord *Record)
{
    // The item starts without a sheet so that LoadItemSettings copies the inherited one. A null
    // item needs no check: the load call returns false for it and still releases Record.
    SettingsTreeItem *Item = NewSettingsTreeItem(Build.Arena, Name, Parent, nullptr);
    return LoadItemSettingsAndRelease(Build.Arena, Item, Record) ? Item : nullptr;
}

// An item named by the tool below Category for every entry of a list, each
// loaded from its own record.
template <typename Entry, typename Iterator>
bool32 AddEntryItems(const TreeBuild &Build, SettingsTreeItem *Category, Iterator *Entries,
                     Entry *(*Current)(const Iterator *), void (*Next)(Iterator *),
                     const char *(*Name)(MayaExportContext *, Entry *, StringTable *),
                     ExporterDataRecord *(*Record)(MayaExportContext *, Entry *))
{
    // Callers pass the result of NewSheetItem straight in, so this one check covers a sheet that
    // could not be defined as well as an item that could not be made.
    if (!Category)
    {
        return false;
    }
    for (; Current(Entries); Next(Entries))
    {
        Entry *Each = Current(Entries);
        // The item is kept in the tool's entry, which is where StoreEntryItems looks for it later.
        // The record is fetched even if the item then fails; NewObjectItem releases it either way.
        Each->SettingsItem = NewObjectItem(Build, Name(Build.ToolContext, Each, Build.Strings), Category,
                                           Record(Build.ToolContext, Each));
        // The first failure ends the walk. Entries already passed keep their items, and the false
        // travels up until BuildSettingsTreeFromScene returns null.
        if (!Each->SettingsItem)
        {
            return false;
        }
    }
    return true;
}

// Textures and materials are walked with the same kind of iterator, meshes with another;
// AddEntryItems deduces the type from the argument. Each category is created in the call that
// fills it.
bool32 AddTextureMaterialAndMeshItems(const TreeBuild &Build, SettingsTreeItem *Root)
{
    MemoryArena *Arena = Build.Arena;
    ToolListIterator List;
    GraphTextureEntries(&List, Build.Graph);
    if (!AddEntryItems(Build, NewSheetItem(Arena, "Textures", Root, DefineTextureSettings(Arena)), &List,
                       CurrentTextureEntry, NextTextureEntry, CopyTextureName, GetTextureSettingsRecord))
    {
        return false;
    }
    // The iterator has run to the end of the textures and must be set to the materials before it
    // is used again.
    GraphMaterialEntries(&List, Build.Graph);
    if (!AddEntryItems(Build, NewSheetItem(Arena, "Materials", Root, DefineMaterialSettings(Arena)), &List,
                       CurrentMaterialEntry, NextMaterialEntry, CopyMaterialName, GetMaterialSettingsRecord))
    {
        return false;
    }
    ToolEntryIterator Meshes;
    GraphMeshEntries(&Meshes, Build.Graph);
    return AddEntryItems(Build, NewSheetItem(Arena, "Meshes", Root, DefineMeshSettings(Arena)), &Meshes,
                         CurrentMeshEntry, NextEntry, CopyMeshName, GetMeshSettingsRecord);
}

// Builds two levels below the category: an item per tool node and, under it, an item per bone of
// that node. Both use the sheet defined for models; a bone reaches it through its model item.
bool32 AddModelItems(const TreeBuild &Build, SettingsTreeItem *Root)
{
    SettingsTreeItem *Category = NewSheetItem(Build.Arena, "Models", Root, DefineModelSettings(Build.Arena));
    if (!Category)
    {
        return false;
    }
    ToolNodeIterator Nodes;
    for (GraphToolNodes(&Nodes, Build.Graph); !ToolNodeIteratorDone(&Nodes); NextToolNode(&Nodes))
    {
        ToolNode *Node = Nodes.Current;
        // The model's record is read here, before the bone loop, because the bones copy this
        // item's sheet. If a model's record changes a value from 1 to 5, a bone without a record
        // starts at 5, not at 1.
        Node->ModelSettingsItem = NewObjectItem(Build, CopyModelName(Build.ToolContext, Node, Build.Strings),
                                                Category, GetModelSettingsRecord(Build.ToolContext, Node));
        if (!Node->ModelSettingsItem)
        {
            return false;
        }
        Node->ModelSettingsItem->Heading = BonesHeading;
        // Each bone takes its copy from its model item as just loaded.
        ToolEntryIterator Bones;
        for (NodeBoneEntries(&Bones, Node); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
        {
            ToolBoneEntry *Bone = CurrentBoneEntry(&Bones);
            Bone->SettingsItem = NewObjectItem(Build, CopyBoneName(Build.ToolContext, Bone, Build.Strings),
                                               Node->ModelSettingsItem,
                                               GetBoneSettingsRecord(Build.ToolContext, Bone));
            if (!Bone->SettingsItem)
            {
                return false;
            }
        }
    }
    return true;
}

// One track group per model below the animation item, each with a bone
// animation sheet of its own per bone of the model.
bool32 AddTrackGroupItems(const TreeBuild &Build, SettingsTreeItem *AnimationItem)
{
    ToolNodeIterator Nodes;
    for (GraphToolNodes(&Nodes, Build.Graph); !ToolNodeIteratorDone(&Nodes); NextToolNode(&Nodes))
    {
        ToolNode *Node = Nodes.Current;
        Node->TrackGroupSettingsItem =
            NewObjectItem(Build, CopyModelName(Build.ToolContext, Node, Build.Strings), AnimationItem,
                          GetTrackGroupSettingsRecord(Build.ToolContext, Node));
        if (!Node->TrackGroupSettingsItem)
        {
            return false;
        }
        Node->TrackGroupSettingsItem->Heading = BonesHeading;
        ToolEntryIterator Bones;
        for (NodeBoneEntries(&Bones, Node); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
        {
            ToolBoneEntry *Bone = CurrentBoneEntry(&Bones);
            // Unlike the bones below a model, these do not copy their parent's sheet: a bone
            // animation has its own definition, so the item is made with it and LoadItemSettings
            // finds nothing to copy.
            Bone->AnimationSettingsItem =
                NewSheetItem(Build.Arena, CopyBoneName(Build.ToolContext, Bone, Build.Strings),
                             Node->TrackGroupSettingsItem, DefineBoneAnimationSettings(Build.Arena));
            // A null item, from a failed definition or a failed allocation, is caught here too:
            // the load returns false after the record has been released.
            if (!LoadItemSettingsAndRelease(Build.Arena, Bone->AnimationSettingsItem,
                                            GetBoneAnimationSettingsRecord(Build.ToolContext, Bone)))
            {
                return false;
            }
        }
    }
    return true;
}

// Nests animation, track group and bone below the category. The sheet passes from category to
// animation to track group by copying, and each level is loaded from its record before the next
// one copies it.
bool32 AddAnimationItems(const TreeBuild &Build, SettingsTreeItem *Root)
{
    SettingsTreeItem *Category =
        NewSheetItem(Build.Arena, "Animations", Root, DefineAnimationSettings(Build.Arena));
    if (!Category)
    {
        return false;
    }
    ToolListIterator Iterator;
    for (GraphAnimationEntries(&Iterator, Build.Graph); CurrentAnimationEntry(&Iterator);
         NextAnimationEntry(&Iterator))
    {
        ToolAnimationEntry *Animation = CurrentAnimationEntry(&Iterator);
        Animation->SettingsItem =
            NewObjectItem(Build, CopyAnimationName(Build.ToolContext, Animation, Build.Strings), Category,
                          GetAnimationSettingsRecord(Build.ToolContext, Animation));
        if (!Animation->SettingsItem)
        {
            return false;
        }
        Animation->SettingsItem->Heading = TrackGroupsHeading;
        // Must follow the loading of the animation item, since a track group without a record of
        // its own keeps the values it copies from that item.
        if (!AddTrackGroupItems(Build, Animation->SettingsItem))
        {
            return false;
        }
    }
    return true;
}

// The file settings item, loaded from the scene's file record.
bool32 AddFileItem(const TreeBuild &Build, SettingsTreeItem *Root)
{
    SettingsTreeItem *File = NewSheetItem(Build.Arena, "File", Root, DefineFileSettings(Build.Arena));
    // File is a category without objects below it, so the record is read straight into the
    // category's own sheet. A null File makes the load return false, with the record still
    // released.
    return LoadItemSettingsAndRelease(Build.Arena, File, GetFileSettingsRecord(Build.ToolContext));
}

// Stores the item of every entry of a list into the entry's record.
template <typename Entry, typename Iterator>
void StoreEntryItems(MayaExportContext *ToolContext, Iterator *Entries, Entry *(*Current)(const Iterator *),
                     void (*Next)(Iterator *), ExporterDataRecord *(*Record)(MayaExportContext *, Entry *))
{
    for (; Current(Entries); Next(Entries))
    {
        // An entry without an item is passed on as null: StoreItemSettings then writes nothing,
        // and the record just fetched is still released.
        StoreItemSettingsAndRelease(Current(Entries)->SettingsItem, Record(ToolContext, Current(Entries)));
    }
}

// Counterpart of AddTextureMaterialAndMeshItems: the same lists and the same record getters, so
// that each item goes back to the record it was loaded from. A list added to one must be added to
// the other.
void StoreTextureMaterialAndMeshItems(ToolNodeGraph *Graph, MayaExportContext *ToolContext)
{
    ToolListIterator List;
    GraphTextureEntries(&List, Graph);
    StoreEntryItems(ToolContext, &List, CurrentTextureEntry, NextTextureEntry, GetTextureSettingsRecord);
    GraphMaterialEntries(&List, Graph);
    StoreEntryItems(ToolContext, &List, CurrentMaterialEntry, NextMaterialEntry, GetMaterialSettingsRecord);
    ToolEntryIterator Meshes;
    GraphMeshEntries(&Meshes, Graph);
    StoreEntryItems(ToolContext, &Meshes, CurrentMeshEntry, NextEntry, GetMeshSettingsRecord);
}

// Counterpart of AddModelItems. The order of models and bones does not matter here, as each item
// writes only its own sheet and reads nothing from its parent.
void StoreModelItems(ToolNodeGraph *Graph, MayaExportContext *ToolContext)
{
    ToolNodeIterator Nodes;
    for (GraphToolNodes(&Nodes, Graph); !ToolNodeIteratorDone(&Nodes); NextToolNode(&Nodes))
    {
        ToolNode *Node = Nodes.Current;
        StoreItemSettingsAndRelease(Node->ModelSettingsItem, GetModelSettingsRecord(ToolContext, Node));
        ToolEntryIterator Bones;
        for (NodeBoneEntries(&Bones, Node); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
        {
            ToolBoneEntry *Bone = CurrentBoneEntry(&Bones);
            StoreItemSettingsAndRelease(Bone->SettingsItem, GetBoneSettingsRecord(ToolContext, Bone));
        }
    }
}

void StoreAnimationItems(ToolNodeGraph *Graph, MayaExportContext *ToolContext)
{
    ToolListIterator Animations;
    for (GraphAnimationEntries(&Animations, Graph); CurrentAnimationEntry(&Animations);
         NextAnimationEntry(&Animations))
    {
        ToolAnimationEntry *Animation = CurrentAnimationEntry(&Animations);
        StoreItemSettingsAndRelease(Animation->SettingsItem, GetAnimationSettingsRecord(ToolContext, Animation));
        ToolNodeIterator Nodes;
        for (GraphToolNodes(&Nodes, Graph); !ToolNodeIteratorDone(&Nodes); NextToolNode(&Nodes))
        {
            ToolNode *Node = Nodes.Current;
            StoreItemSettingsAndRelease(Node->TrackGroupSettingsItem,
                                        GetTrackGroupSettingsRecord(ToolContext, Node));
            ToolEntryIterator Bones;
            for (NodeBoneEntries(&Bones, Node); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
            {
                ToolBoneEntry *Bone = CurrentBoneEntry(&Bones);
                StoreItemSettingsAndRelease(Bone->AnimationSettingsItem,
                                            GetBoneAnimationSettingsRecord(ToolContext, Bone));
            }
        }
    }
}

// The root and its categories as one tree blob in a buffer from the
// allocation hooks; null when none can be had. Size receives its length.
uint8 *WriteStoredTree(const SettingsTreeItem *Root, uint32 *Size)
{
    *Size = GetSettingsTreeSize(Root, StoredTreeDepth);
    // Allocated to the exact measured size. The caller owns the buffer and returns it with
    // TessomDeallocate; Size is set even when null is returned.
    uint8 *Buffer = (uint8 *)TessomAllocate(*Size);
    if (Buffer)
    {
        BlobWriter Writer = MakeBlobWriter(Buffer, *Size);
        // Needs the same root and depth as the measuring call above, and no change to the tree
        // between the two, or the blob would no longer match the buffer's size.
        WriteSettingsTree(Root, StoredTreeDepth, &Writer);
    }
    return Buffer;
}

// Reads a stored tree blob into the root; a blob that does not check out
// changes nothing and is logged by the reader.
bool32 ReadStoredTree(SettingsTreeItem *Root, const void *Bytes, uint32 Size)
{
    // The reader works directly on the caller's bytes. Both callers release the record or free the
    // buffer right after this returns, so the tree may not keep pointers into them.
    BlobReader Reader = MakeBlobReader(Bytes, Size);
    return ReadSettingsTree(Root, &Reader);
}

} // namespace

// Works in two steps: first make sure the item has a sheet of its own, then read the record over
// it. The result speaks only for the item and its sheet; a missing or empty record still gives
// true.
bool32 LoadItemSettings(MemoryArena *Arena, SettingsTreeItem *Item, ExporterDataRecord *Record)
{
    if (!Item)
    {
        return false;
    }
    // Items made by NewSheetItem, such as File and the bone animations, already have a sheet and
    // skip the copy.
    if (!Item->OwnRequester)
    {
        // Without the copy, the record's values would have to go into the inherited sheet and
        // would change it for every other item that shares it.
        Item->OwnRequester = CopyRequester(Arena, GetEffectiveRequester(Item), nullptr);
        if (!Item->OwnRequester)
        {
            return false;
        }
    }
    const void *Bytes = Record ? GetExporterDataBytes(Record) : nullptr;
    // With no stored bytes the sheet stays as it was: the values copied from the parent, or those
    // of the item's own definition.
    if (Bytes)
    {
        BlobReader Reader = MakeBlobReader(Bytes, GetExporterDataSize(Record));
        ReadRequester(Item->OwnRequester, &Reader);
    }
    return true;
}

bool32 LoadItemSettingsAndRelease(MemoryArena *Arena, SettingsTreeItem *Item, ExporterDataRecord *Record)
{
    // The record's bytes are read in place, so the release has to come after the load. It also
    // comes when the load fails, which lets callers fetch a record inside the call without keeping
    // track of it.
    bool32 Loaded = LoadItemSettings(Arena, Item, Record);
    ReleaseExporterDataRecord(Record);
    return Loaded;
}

// Replaces the record's contents with the item's sheet. If the item, record, own sheet or buffer
// is missing, the record silently keeps what it had.
void StoreItemSettings(SettingsTreeItem *Item, ExporterDataRecord *Record)
{
    if (!Item || !Record || !Item->OwnRequester)
    {
        return;
    }
    uint32 Size = GetRequesterSize(Item->OwnRequester);
    void *Buffer = TessomAllocate(Size);
    if (Buffer)
    {
        BlobWriter Writer = MakeBlobWriter(Buffer, Size);
        WriteRequester(Item->OwnRequester, &Writer);
        SetExporterDataRecord(Record, Size, Buffer);
        // The buffer is only scratch space and is gone once the record has been set, so the record
        // must not depend on it afterwards.
        TessomDeallocate(Buffer);
    }
}

// Differs from StoreItemSettings in that the new blob is built from the item's sheet together with
// the bytes already in the record, not from the sheet alone.
void UpdateItemSettings(SettingsTreeItem *Item, ExporterDataRecord *Record)
{
    if (!Item || !Record || !Item->OwnRequester)
    {
        return;
    }
    BlobReader Stored = MakeBlobReader(GetExporterDataBytes(Record), GetExporterDataSize(Record));
    // The size depends on the stored bytes as well as on the sheet, so the write below must be
    // given the same two.
    uint32 Size = GetRequesterSizeOver(Item->OwnRequester, Stored);
    void *Buffer = TessomAllocate(Size);
    if (Buffer)
    {
        BlobWriter Writer = MakeBlobWriter(Buffer, Size);
        WriteRequesterOver(Item->OwnRequester, Stored, &Writer);
        // Stored still points at the record's old bytes while the new blob is written. The record
        // may therefore be replaced only now, from a separate buffer.
        SetExporterDataRecord(Record, Size, Buffer);
        TessomDeallocate(Buffer);
    }
}

void StoreItemSettingsAndRelease(SettingsTreeItem *Item, ExporterDataRecord *Record)
{
    StoreItemSettings(Item, Record);
    ReleaseExporterDataRecord(Record);
}

SettingsTreeItem *BuildSettingsTreeFromScene(StringTable *Strings, ToolNodeGraph *Graph,
                                             MayaExportContext *ToolContext, MemoryArena *Arena)
{
    TreeBuild Build = {Strings, Graph, ToolContext, Arena};
    SettingsTreeItem *Root = NewSheetItem(Arena, "Settings", nullptr, DefineRootSettings(Arena));
    // The steps run left to right and stop at the first failure. File has to come first, because
    // StoreSettingsTreeInScene takes the root's first child to be the file item.
    if (!Root || !AddFileItem(Build, Root) || !AddTextureMaterialAndMeshItems(Build, Root) ||
        !AddModelItems(Build, Root) || !AddAnimationItems(Build, Root))
    {
        return nullptr;
    }
    // The objects took their copies above, so an object without a record of
    // its own starts from the definitions, not from the stored categories.
    ExporterDataRecord *TreeRecord = GetSettingsTreeRecord(ToolContext);
    const void *Bytes = TreeRecord ? GetExporterDataBytes(TreeRecord) : nullptr;
    if (Bytes)
    {
        // If a category's definition says 1 and the stored tree says 7, the category ends at 7
        // while a texture without a record keeps 1. The result is ignored on purpose of the flow:
        // a blob that is refused leaves the definitions, and the build still succeeds. File is a
        // category too, so the blob is read after its own record.
        ReadStoredTree(Root, Bytes, GetExporterDataSize(TreeRecord));
    }
    ReleaseExporterDataRecord(TreeRecord);
    return Root;
}

void StoreSettingsTreeInScene(SettingsTreeItem *Root, ToolNodeGraph *Graph, MayaExportContext *ToolContext)
{
    if (!Root)
    {
        return;
    }
    // The first child is the File category, which BuildSettingsTreeFromScene adds before the
    // others.
    StoreItemSettingsAndRelease(Root->FirstChild, GetFileSettingsRecord(ToolContext));
    StoreTextureMaterialAndMeshItems(Graph, ToolContext);
    StoreModelItems(Graph, ToolContext);
    StoreAnimationItems(Graph, ToolContext);
    uint32 Size;
    // Object settings went into their own records above; this blob adds the root and the
    // categories. If no buffer or no tree record can be had, the old tree blob stays while the
    // object records are already new.
    uint8 *Buffer = WriteStoredTree(Root, &Size);
    if (Buffer)
    {
        ExporterDataRecord *TreeRecord = GetSettingsTreeRecord(ToolContext);
        if (TreeRecord)
        {
            SetExporterDataRecord(TreeRecord, Size, Buffer);
            ReleaseExporterDataRecord(TreeRecord);
        }
        TessomDeallocate(Buffer);
    }
}

// Writes the same blob as the scene's tree record: the root and its categories. Values set on
// single textures, models or bones do not reach the file.
bool32 SaveSettingsFile(SettingsTreeItem *Root, const char *FileName)
{
    uint32 Size;
    uint8 *Buffer = WriteStoredTree(Root, &Size);
    if (!Buffer)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate settings buffer", __FILE__, __LINE__);
        return false;
    }
    bool32 Result = false;
    FileWriter *Writer = OpenFileWriter(FileName, true);
    if (!Writer)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to write settings file", __FILE__, __LINE__);
    }
    else
    {
        // A close that fails may have lost the last bytes: the file is not whole.
        Result = FileWriterWrite(Writer, Size, Buffer);
        // The close stands on the left of && so that it runs even after a failed write; the other
        // way round, a false Result would skip it and leave the writer open.
        Result = CloseFileWriter(Writer) && Result;
    }
    TessomDeallocate(Buffer);
    return Result;
}

// Settings change only once the whole file has been read and the tree reader has accepted it. Each
// failure before that leaves the tree as it was and returns false.
bool32 LoadSettingsFile(SettingsTreeItem *Root, const char *FileName)
{
    FileReader *Reader = OpenFileReader(FileName);
    if (!Reader)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to open settings file", __FILE__, __LINE__);
        return false;
    }
    bool32 Result = false;
    uint32 Size = FileSizeOf(FileName);
    // An empty file needs no buffer; the tree reader refuses it.
    void *Buffer = Size ? TessomAllocate(Size) : nullptr;
    // Both this test and the next need a Size above 0, so an empty file falls through to
    // ReadStoredTree with a null buffer and size 0.
    if (Size && !Buffer)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate file reading buffer", __FILE__, __LINE__);
    }
    else if (Size && FileReaderReadAt(Reader, 0, Size, Buffer) < Size)
    {
        // A short read counts as a failure: with 100 bytes expected and 60 delivered, the partial
        // blob never gets to the tree reader.
        Log(LogError, LogOriginExporter, "%s(%d): Unable to read settings from file", __FILE__, __LINE__);
    }
    else if (ReadStoredTree(Root, Buffer, Size))
    {
        // The file holds no object settings, so each category's sheet is pushed down to the items
        // below it. BuildSettingsTreeFromScene leaves this out, since there the objects have
        // records of their own.
        for (SettingsTreeItem *Category = Root->FirstChild; Category; Category = Category->NextSibling)
        {
            PushRequesterToSubtree(Category->OwnRequester, Category, false, false);
        }
        Result = true;
    }
    // Reached on every path once the reader is open. Buffer is null here after an empty file or a
    // failed allocation.
    TessomDeallocate(Buffer);
    CloseFileReader(Reader);
    return Result;
}
