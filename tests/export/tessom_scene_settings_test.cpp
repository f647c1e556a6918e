/*
 * Takes a settings tree through its whole life against a fake scene: built from a node graph,
 * changed, stored in the scene's records or in a file, then loaded again, also from damaged bytes
 * and with allocations failing. Build() reads whatever records exist at that moment and leaves its
 * graph's entries pointing at the new tree, so Mesh() and Bone() lead to the items built last. The
 * fake records are state outside the fixture, cleared before and after each test. Files hold only
 * the root and its categories.
 */
#include "export/tessom_scene_settings.h"

#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_interface.h"
#include "export/tessom_tool_records.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string_table.h"
#include "shared/tessom_requester_blob.h"
#include "tests/export/fake_tool.h"
#include "tests/export/fake_tool_records.h"
#include "tests/export/file_settings_edits.h"
#include "tests/export/settings_tree_bytes.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"
#include "tests/support/requester_blob_bytes.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Setting ids, except the last, which is a choice inside the combo FileCompression. A fresh file
// sheet has choice 133 selected there, so picking 73 is a visible change.
const uint32 IncludeReference = 75;
const uint32 TruncateIndices = 76;
const uint32 AllowVertexColors = 84;
const uint32 WindowWidth = 147;
const uint32 FileCompression = 70;
const uint32 Tavik0Choice = 73;

// The whole tree, down to the bones of the track groups.
FakeRecordBytes WholeTree(const SettingsTreeItem *Root)
{
    return TreeBlobOf(Root, 4);
}

// Goes depth first: the item itself, then each child with all below it. NextSibling is read after
// the child was visited, so Visit may change values but must not unlink items.
void ForEachItem(SettingsTreeItem *Item, const std::function<void(SettingsTreeItem *)> &Visit)
{
    Visit(Item);
    for (SettingsTreeItem *Child = Item->FirstChild; Child; Child = Child->NextSibling)
        ForEachItem(Child, Visit);
}

void SetLocked(SettingsTreeItem *Item, uint32 Id, int32 Value)
{
    SetSettingInteger(Item, Id, Value);
    FindSetting(Item, Id)->Lock = 1;
}

// Owns one graph and every arena and further graph that a test asks for. Trees stay alive until
// TearDown, even after a later Build(), unless a test frees their arena itself.
class SceneSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Marker = MarkLeakCheck();
        ClearFakeRecords();
        Strings = NewStringTable();
        Scene.Textures = 1;
        Scene.Materials = 1;
        Scene.Meshes = 1;
        Scene.Models = 2;
        Scene.Animations = 1;
        Graph = BuildNodeGraph(&Context);
        ASSERT_NE(nullptr, Graph);
    }
    void TearDown() override
    {
        // Trees go before the graphs and the string table they were built from. The handle count
        // is checked before the records are cleared, the live values after, and the leak check
        // comes last, when all of these are gone.
        for (MemoryArena *Arena : Arenas)
            FreeMemoryArena(Arena);
        for (ToolNodeGraph *Each : OtherGraphs)
            FreeNodeGraph(&Context, Each);
        FreeNodeGraph(&Context, Graph);
        FreeStringTable(Strings);
        EXPECT_EQ(0, OutstandingFakeRecordHandles());
        ClearFakeRecords();
        EXPECT_EQ(0, LiveFakeToolValues());
        EXPECT_TRUE(ReportLeaksSince(Marker));
    }

    // Every call gets a new arena, so two builds of one graph give two separate trees, and the
    // graph's entries then refer to the second. All trees of a test share one string table.
    SettingsTreeItem *Build(ToolNodeGraph *Of = nullptr)
    {
        Arenas.push_back(NewMemoryArena());
        return BuildSettingsTreeFromScene(Strings, Of ? Of : Graph, &Context, Arenas.back());
    }
    // The graph of another scene, alike but for its number of meshes.
    ToolNodeGraph *OtherScene(int Meshes)
    {
        // The scene is a member because the graph outlives this call, while the context ends with
        // it. There is one such member, which a second call overwrites.
        Other = Scene;
        Other.Meshes = Meshes;
        MayaExportContext OtherContext = {&Other};
        OtherGraphs.push_back(BuildNodeGraph(&OtherContext));
        return OtherGraphs.back();
    }
    // The sheet is made in an arena that is gone before the return; only its bytes leave. An id
    // without a case gives empty bytes, which then fail the comparison. Bones need no case: model
    // and bone sheets share id 17, so bone items are compared with the model sheet.
    static FakeRecordBytes DefaultSheet(uint32 SheetId)
    {
        MemoryArena *Arena = NewMemoryArena();
        Requester *Sheet = nullptr;
        switch (SheetId)
        {
        case RootSettingsId: Sheet = DefineRootSettings(Arena); break;
        case FileSettingsId: Sheet = DefineFileSettings(Arena); break;
        case TextureSettingsId: Sheet = DefineTextureSettings(Arena); break;
        case MaterialSettingsId: Sheet = DefineMaterialSettings(Arena); break;
        case MeshSettingsId: Sheet = DefineMeshSettings(Arena); break;
        case ModelSettingsId: Sheet = DefineModelSettings(Arena); break;
        case AnimationSettingsId: Sheet = DefineAnimationSettings(Arena); break;
        case BoneAnimationSettingsId: Sheet = DefineBoneAnimationSettings(Arena); break;
        }
        FakeRecordBytes Blob = Sheet ? RequesterBlobOf(Sheet) : FakeRecordBytes();
        FreeMemoryArena(Arena);
        return Blob;
    }
    ToolMeshEntry *Mesh() { return Graph->FirstMeshEntry; }
    ToolBoneEntry *Bone() { return Graph->FirstBoneEntry; }

    void *Marker = nullptr;
    FakeScene Scene;
    FakeScene Other;
    MayaExportContext Context = {&Scene};
    ToolNodeGraph *Graph = nullptr;
    StringTable *Strings = nullptr;
    std::vector<MemoryArena *> Arenas;
    std::vector<ToolNodeGraph *> OtherGraphs;
    ScratchDirectory Scratch;
};

TEST_F(SceneSettingsTest, FreshSceneHasDefaultsEverywhereAndTheFirstStoreFillsEveryRecord)
{
    SettingsTreeItem *Root = Build();
    ASSERT_NE(nullptr, Root);
    int Items = 0;
    ForEachItem(Root, [&](SettingsTreeItem *Item) {
        ++Items;
        // ASSERT inside the lambda leaves only this visit, not the test, so an item without a
        // sheet is reported and the walk goes on.
        ASSERT_NE(nullptr, Item->OwnRequester) << Item->Name;
        EXPECT_EQ(DefaultSheet(Item->OwnRequester->Id), RequesterBlobOf(Item->OwnRequester)) << Item->Name;
    });
    // Root, file, three categories with one object each, models with two
    // models of one bone, animations with one animation of two track groups.
    EXPECT_EQ(19, Items);
    // Asking for the settings made every record, empty so far: file, tree,
    // texture, material, mesh, animation, and per model its model, track
    // group, bone and bone animation records.
    EXPECT_EQ(14, FakeRecordCount());
    EXPECT_TRUE(FindFakeRecord(MeshSettingsRecordId, Mesh())->empty());

    StoreSettingsTreeInScene(Root, Graph, &Context);
    EXPECT_EQ(14, FakeRecordCount());
    EXPECT_EQ(TreeBlobOf(Root, 1), *FindFakeRecord(SettingsTreeRecordId, nullptr));
    EXPECT_EQ(RequesterBlobOf(Root->FirstChild->OwnRequester), *FindFakeRecord(FileSettingsRecordId, nullptr));
    EXPECT_EQ(RequesterBlobOf(Mesh()->SettingsItem->OwnRequester), *FindFakeRecord(MeshSettingsRecordId, Mesh()));
    // This record and the track group's both hang on the bone, so the bone's graph entry is the
    // key to look them up.
    EXPECT_EQ(RequesterBlobOf(Bone()->AnimationSettingsItem->OwnRequester),
              *FindFakeRecord(BoneAnimationSettingsRecordId, Bone()));
    EXPECT_EQ(RequesterBlobOf(Bone()->Owner->TrackGroupSettingsItem->OwnRequester),
              *FindFakeRecord(TrackGroupSettingsRecordId, Bone()));
}

TEST_F(SceneSettingsTest, StoredValuesComeBackAndObjectsWithoutRecordsStartFromTheirDefinitions)
{
    SettingsTreeItem *Root = Build();
    ASSERT_NE(nullptr, Root);
    SetLocked(Mesh()->SettingsItem, AllowVertexColors, 1);
    SetSettingInteger(FindSettingsChild(Root, MeshSettingsId), TruncateIndices, 1);
    SelectChoice(FindSettingsChild(Root, FileSettingsId), FileCompression, Tavik0Choice);
    SetSettingInteger(Bone()->Owner->ModelSettingsItem, IncludeReference, 0);
    StoreSettingsTreeInScene(Root, Graph, &Context);

    Root = Build();
    ASSERT_NE(nullptr, Root);
    EXPECT_EQ(1, GetSettingInteger(Mesh()->SettingsItem, AllowVertexColors));
    EXPECT_EQ(1, FindSetting(Mesh()->SettingsItem, AllowVertexColors)->Lock);
    // A build does not hand the category's 1 down: the mesh has 0 in its own record and keeps it.
    EXPECT_EQ(0, GetSettingInteger(Mesh()->SettingsItem, TruncateIndices));
    EXPECT_EQ(1, GetSettingInteger(FindSettingsChild(Root, MeshSettingsId), TruncateIndices));
    EXPECT_EQ(Tavik0Choice, GetSettingChoice(FindSettingsChild(Root, FileSettingsId), FileCompression));

    // Without records of their own, the mesh starts from the definitions,
    // not from its stored category, and the bone from its model as loaded.
    SetFakeRecord(MeshSettingsRecordId, Mesh(), {});
    SetFakeRecord(BoneSettingsRecordId, Bone(), {});
    Root = Build();
    ASSERT_NE(nullptr, Root);
    EXPECT_EQ(DefaultSheet(MeshSettingsId), RequesterBlobOf(Mesh()->SettingsItem->OwnRequester));
    EXPECT_EQ(1, GetSettingInteger(FindSettingsChild(Root, MeshSettingsId), TruncateIndices));
    EXPECT_FALSE(IsIncludedInExport(Bone()->SettingsItem));
}

TEST_F(SceneSettingsTest, SettingsFileFromOneSceneHandsCategoryValuesDownInAnotherExceptWhereLocked)
{
    SettingsTreeItem *Saved = Build();
    ASSERT_NE(nullptr, Saved);
    SetSettingInteger(Saved, WindowWidth, 800);
    SetSettingInteger(FindSettingsChild(Saved, MeshSettingsId), AllowVertexColors, 1);
    SetSettingInteger(FindSettingsChild(Saved, ModelSettingsId), IncludeReference, 0);
    std::string File = Scratch.File("scene.tes");
    ASSERT_TRUE(SaveSettingsFile(Saved, File.c_str()));
    // The file has the same layout as the tree record: depth one, so no values of single objects
    // are in it.
    EXPECT_EQ(TreeBlobOf(Saved, 1), ReadWholeFile(File));

    ToolNodeGraph *Other = OtherScene(2);
    SettingsTreeItem *Root = Build(Other);
    ASSERT_NE(nullptr, Root);
    ToolMeshEntry *Locked = Other->FirstMeshEntry;
    ToolMeshEntry *Free = Locked->NextInGraph;
    SetLocked(Locked->SettingsItem, AllowVertexColors, 0);
    ASSERT_TRUE(LoadSettingsFile(Root, File.c_str()));

    EXPECT_EQ(800, GetSettingInteger(Root, WindowWidth));
    EXPECT_EQ(1, GetSettingInteger(FindSettingsChild(Root, MeshSettingsId), AllowVertexColors));
    EXPECT_EQ(1, GetSettingInteger(Free->SettingsItem, AllowVertexColors));
    EXPECT_EQ(0, GetSettingInteger(Locked->SettingsItem, AllowVertexColors));
    EXPECT_EQ(1, FindSetting(Locked->SettingsItem, AllowVertexColors)->Lock);
    // The 0 saved for the model category has to reach the models and the bones below them, though
    // the file holds only the category.
    ForEachItem(FindSettingsChild(Root, ModelSettingsId),
                [](SettingsTreeItem *Item) { EXPECT_FALSE(IsIncludedInExport(Item)) << Item->Name; });
}

TEST_F(SceneSettingsTest, SettingsFileThatIsNotAWholeSettingsTreeFailsAndChangesNothing)
{
    SettingsTreeItem *Root = Build();
    ASSERT_NE(nullptr, Root);
    std::string Good = Scratch.File("good.tes");
    ASSERT_TRUE(SaveSettingsFile(Root, Good.c_str()));
    // These bytes are read before the tree is changed, so they hold 0 and 640 where the tree will
    // have 1 and 1000. A failed load that still applied either would differ from the snapshot
    // taken below.
    FakeRecordBytes Blob = ReadWholeFile(Good);
    // Values that a successful load would hand down over.
    SetSettingInteger(Mesh()->SettingsItem, AllowVertexColors, 1);
    SetSettingInteger(Root, WindowWidth, 1000);
    FakeRecordBytes Before = WholeTree(Root);

    FakeRecordBytes BadMagic = Blob;
    BadMagic[0] ^= 0xFF;
    struct Case
    {
        const char *Name;
        bool Exists;
        FakeRecordBytes Bytes;
        const char *Error;
    };
    // Six bytes end inside the root sheet, just after the four of the tree magic. The last case
    // loses only the final four bytes, so all that comes before them is still well formed.
    const Case Cases[] = {
        {"missing", false, {}, "Unable to open settings file"},
        {"empty", true, {}, "Corrupted settings data encountered"},
        {"short", true, FakeRecordBytes(Blob.begin(), Blob.begin() + 6), "Corrupted settings data encountered"},
        {"bad magic", true, BadMagic, "Corrupted settings data encountered"},
        {"cut short", true, FakeRecordBytes(Blob.begin(), Blob.end() - 4), "Corrupted settings data encountered"},
    };
    for (const Case &Each : Cases)
    {
        std::string File = Scratch.File(std::string(Each.Name) + ".tes");
        if (Each.Exists)
            WriteWholeFile(File, Each.Bytes);
        LogCapture Log;
        EXPECT_FALSE(LoadSettingsFile(Root, File.c_str())) << Each.Name;
        EXPECT_EQ(1, Log.CountContaining(LogError, Each.Error)) << Each.Name;
        EXPECT_EQ(Before, WholeTree(Root)) << Each.Name;
    }
}

TEST_F(SceneSettingsTest, CorruptRecordsLeaveTheirItemsAtTheirDefaults)
{
    SettingsTreeItem *Root = Build();
    ASSERT_NE(nullptr, Root);
    SetSettingInteger(Mesh()->SettingsItem, AllowVertexColors, 1);
    SetSettingInteger(Root, WindowWidth, 1000);
    StoreSettingsTreeInScene(Root, Graph, &Context);
    // Both records are damaged in place, the mesh's by losing its last four bytes and the tree's
    // in its magic. Each costs one error message, and the build still succeeds.
    FakeRecordBytes *MeshRecord = FindFakeRecord(MeshSettingsRecordId, Mesh());
    MeshRecord->resize(MeshRecord->size() - 4);
    (*FindFakeRecord(SettingsTreeRecordId, nullptr))[0] ^= 0xFF;

    LogCapture Log;
    Root = Build();
    ASSERT_NE(nullptr, Root);
    EXPECT_EQ(2, Log.CountContaining(LogError, "Corrupted settings data encountered"));
    EXPECT_EQ(0, GetSettingInteger(Mesh()->SettingsItem, AllowVertexColors));
    EXPECT_EQ(640, GetSettingInteger(Root, WindowWidth));
}

TEST_F(SceneSettingsTest, SettingsFileThatCannotBeWrittenFails)
{
    SettingsTreeItem *Root = Build();
    ASSERT_NE(nullptr, Root);
    LogCapture Log;
    EXPECT_FALSE(SaveSettingsFile(Root, Scratch.File("missing/directory.tes").c_str()));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to write settings file"));
}

// Whatever allocation fails, nothing leaks, every handle is given back and
// no record holds part of a blob.
TEST_F(SceneSettingsTest, RunningOutOfMemoryAnywhereLeavesOnlyWholeRecords)
{
    std::string File = Scratch.File("faults.tes");
    // Each round lets exactly one allocation fail, number 0 first, then 1 and so on, until a round
    // finishes without reaching its number. That round has to succeed completely and is the only
    // way out of the loop.
    for (int Fail = 0;; ++Fail)
    {
        ClearFakeRecords();
        bool Saved = false, Loaded = false;
        {
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            SettingsTreeItem *Root = Build();
            if (Root)
            {
                StoreSettingsTreeInScene(Root, Graph, &Context);
                Saved = SaveSettingsFile(Root, File.c_str());
                Loaded = LoadSettingsFile(Root, File.c_str());
            }
            if (!Faults.Failed())
            {
                EXPECT_TRUE(Root && Saved && Loaded);
                break;
            }
        }
        EXPECT_EQ(0, OutstandingFakeRecordHandles());
        ForEachFakeRecord([Fail](uint32 Id, const FakeRecordBytes &Bytes) {
            // The tree record is left out because it holds a tree blob, not a single requester.
            // Empty records are allowed: asking for settings creates a record that stays empty
            // until a store fills it.
            if (Id != SettingsTreeRecordId && !Bytes.empty())
            {
                BlobReader Reader = MakeBlobReader(Bytes.data(), (uint32)Bytes.size());
                EXPECT_TRUE(ReadRequesterPass(nullptr, &Reader, false)) << Fail << " record " << Id;
            }
        });
        // Frees the tree of this round at once instead of keeping one per failed allocation. The
        // last round breaks out earlier and leaves its arena to TearDown.
        FreeMemoryArena(Arenas.back());
        Arenas.pop_back();
    }
}

} // namespace
