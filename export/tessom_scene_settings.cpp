// The settings tree of one parse, and settings files.

#include "export/tessom_scene_settings.h"

#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_interface.h"
#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_file_operations.h"
#include "rt/tessom_file_reader.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "shared/tessom_blob_cursor.h"

namespace
{

// An item below Parent with a sheet of its own; null when either cannot
// be had.
SettingsTreeItem *NewCategoryItem(MemoryArena *Arena, const char *Name, SettingsTreeItem *Parent, Requester *Sheet)
{
    return Sheet ? NewSettingsTreeItem(Arena, Name, Parent, Sheet) : nullptr;
}

// An object item below Parent that owns a copy of the sheet it would
// otherwise inherit.
SettingsTreeItem *NewObjectItem(MemoryArena *Arena, const char *Name, SettingsTreeItem *Parent)
{
    SettingsTreeItem *Item = NewSettingsTreeItem(Arena, Name, Parent, nullptr);
    if (!Item)
    {
        return nullptr;
    }
    Item->OwnRequester = CopyRequester(Arena, GetEffectiveRequester(Item), nullptr);
    return Item->OwnRequester ? Item : nullptr;
}

const char BonesHeading[] = "Bones";
const char TrackGroupsHeading[] = "Track Groups";

struct TreeBuild
{
    StringTable *Strings;
    ToolNodeGraph *Graph;
    MayaExportContext *ToolContext;
    MemoryArena *Arena;
};

bool32 AddTextureItems(const TreeBuild &Build, SettingsTreeItem *Root)
{
    SettingsTreeItem *Category = NewCategoryItem(Build.Arena, "Textures", Root, DefineTextureSettings(Build.Arena));
    if (!Category)
    {
        return false;
    }
    ToolListIterator Iterator;
    for (GraphTextureEntries(&Iterator, Build.Graph); CurrentTextureEntry(&Iterator); NextTextureEntry(&Iterator))
    {
        ToolTextureEntry *Texture = CurrentTextureEntry(&Iterator);
        Texture->SettingsItem =
            NewObjectItem(Build.Arena, CopyTextureName(Build.ToolContext, Texture, Build.Strings), Category);
        if (!Texture->SettingsItem)
        {
            return false;
        }
    }
    return true;
}

bool32 AddMaterialItems(const TreeBuild &Build, SettingsTreeItem *Root)
{
    SettingsTreeItem *Category =
        NewCategoryItem(Build.Arena, "Materials", Root, DefineMaterialSettings(Build.Arena));
    if (!Category)
    {
        return false;
    }
    ToolListIterator Iterator;
    for (GraphMaterialEntries(&Iterator, Build.Graph); CurrentMaterialEntry(&Iterator);
         NextMaterialEntry(&Iterator))
    {
        ToolMaterialEntry *Material = CurrentMaterialEntry(&Iterator);
        Material->SettingsItem =
            NewObjectItem(Build.Arena, CopyMaterialName(Build.ToolContext, Material, Build.Strings), Category);
        if (!Material->SettingsItem)
        {
            return false;
        }
    }
    return true;
}

bool32 AddMeshItems(const TreeBuild &Build, SettingsTreeItem *Root)
{
    SettingsTreeItem *Category = NewCategoryItem(Build.Arena, "Meshes", Root, DefineMeshSettings(Build.Arena));
    if (!Category)
    {
        return false;
    }
    ToolEntryIterator Iterator;
    for (GraphMeshEntries(&Iterator, Build.Graph); CurrentMeshEntry(&Iterator); NextEntry(&Iterator))
    {
        ToolMeshEntry *Mesh = CurrentMeshEntry(&Iterator);
        Mesh->SettingsItem = NewObjectItem(Build.Arena, CopyMeshName(Build.ToolContext, Mesh, Build.Strings), Category);
        if (!Mesh->SettingsItem)
        {
            return false;
        }
    }
    return true;
}

bool32 AddModelItems(const TreeBuild &Build, SettingsTreeItem *Root)
{
    SettingsTreeItem *Category = NewCategoryItem(Build.Arena, "Models", Root, DefineModelSettings(Build.Arena));
    if (!Category)
    {
        return false;
    }
    ToolNodeIterator Nodes;
    for (GraphToolNodes(&Nodes, Build.Graph); !ToolNodeIteratorDone(&Nodes); NextToolNode(&Nodes))
    {
        ToolNode *Node = Nodes.Current;
        Node->ModelSettingsItem =
            NewObjectItem(Build.Arena, CopyModelName(Build.ToolContext, Node, Build.Strings), Category);
        if (!Node->ModelSettingsItem)
        {
            return false;
        }
        Node->ModelSettingsItem->Heading = BonesHeading;
        ToolEntryIterator Bones;
        for (NodeBoneEntries(&Bones, Node); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
        {
            ToolBoneEntry *Bone = CurrentBoneEntry(&Bones);
            Bone->SettingsItem = NewObjectItem(Build.Arena, CopyBoneName(Build.ToolContext, Bone, Build.Strings),
                                               Node->ModelSettingsItem);
            if (!Bone->SettingsItem)
            {
                return false;
            }
        }
    }
    return true;
}

// One track group per model below the animation item, each with a bone
// animation sheet per bone of the model.
bool32 AddTrackGroupItems(const TreeBuild &Build, SettingsTreeItem *AnimationItem)
{
    ToolNodeIterator Nodes;
    for (GraphToolNodes(&Nodes, Build.Graph); !ToolNodeIteratorDone(&Nodes); NextToolNode(&Nodes))
    {
        ToolNode *Node = Nodes.Current;
        Node->TrackGroupSettingsItem =
            NewObjectItem(Build.Arena, CopyModelName(Build.ToolContext, Node, Build.Strings), AnimationItem);
        if (!Node->TrackGroupSettingsItem)
        {
            return false;
        }
        Node->TrackGroupSettingsItem->Heading = BonesHeading;
        ToolEntryIterator Bones;
        for (NodeBoneEntries(&Bones, Node); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
        {
            ToolBoneEntry *Bone = CurrentBoneEntry(&Bones);
            Bone->AnimationSettingsItem = NewCategoryItem(
                Build.Arena, CopyBoneName(Build.ToolContext, Bone, Build.Strings), Node->TrackGroupSettingsItem,
                DefineBoneAnimationSettings(Build.Arena));
            if (!Bone->AnimationSettingsItem)
            {
                return false;
            }
        }
    }
    return true;
}

bool32 AddAnimationItems(const TreeBuild &Build, SettingsTreeItem *Root)
{
    SettingsTreeItem *Category =
        NewCategoryItem(Build.Arena, "Animations", Root, DefineAnimationSettings(Build.Arena));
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
            NewObjectItem(Build.Arena, CopyAnimationName(Build.ToolContext, Animation, Build.Strings), Category);
        if (!Animation->SettingsItem)
        {
            return false;
        }
        Animation->SettingsItem->Heading = TrackGroupsHeading;
        if (!AddTrackGroupItems(Build, Animation->SettingsItem))
        {
            return false;
        }
    }
    return true;
}

} // namespace

SettingsTreeItem *BuildSettingsTreeFromScene(StringTable *Strings, ToolNodeGraph *Graph,
                                             MayaExportContext *ToolContext, MemoryArena *Arena)
{
    TreeBuild Build = {Strings, Graph, ToolContext, Arena};
    SettingsTreeItem *Root = NewCategoryItem(Arena, "Settings", nullptr, DefineRootSettings(Arena));
    if (!Root || !NewCategoryItem(Arena, "File", Root, DefineFileSettings(Arena)) || !AddTextureItems(Build, Root) ||
        !AddMaterialItems(Build, Root) || !AddMeshItems(Build, Root) || !AddModelItems(Build, Root) ||
        !AddAnimationItems(Build, Root))
    {
        return nullptr;
    }
    return Root;
}

void StoreSettingsTreeInScene(SettingsTreeItem *, ToolNodeGraph *, MayaExportContext *)
{
}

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
    void *Buffer = TessomAllocate(Size);
    if (!Buffer)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate file reading buffer", __FILE__, __LINE__);
    }
    else if (FileReaderReadAt(Reader, 0, Size, Buffer) < Size)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to read settings from file", __FILE__, __LINE__);
    }
    else
    {
        // A blob that does not check out leaves the values as they were; they
        // are handed down all the same.
        BlobReader Blob = MakeBlobReader(Buffer, Size);
        ReadSettingsTree(Root, &Blob);
        for (SettingsTreeItem *Category = Root->FirstChild; Category; Category = Category->NextSibling)
        {
            PushRequesterToSubtree(Category->OwnRequester, Category, false, false);
        }
        Result = true;
    }
    TessomDeallocate(Buffer);
    CloseFileReader(Reader);
    return Result;
}
