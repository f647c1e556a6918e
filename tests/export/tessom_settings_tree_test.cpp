// The settings tree: inheritance, accessors, hand-down with locks and the
// tree blob.

#include "export/tessom_settings_tree.h"

#include "export/tessom_settings_definitions.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory_arena.h"
#include "shared/tessom_requester_blob.h"
#include "tests/export/settings_tree_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/requester_blob_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Lowest byte first, as the blobs store their words: 0xCA5EBABA is appended as BA BA 5E CA.
void AppendWord(std::vector<uint8> &Bytes, uint32 Word)
{
    for (int32 Shift = 0; Shift < 32; Shift += 8)
    {
        Bytes.push_back((uint8)(Word >> Shift));
    }
}

bool32 ReadTree(SettingsTreeItem *Root, const std::vector<uint8> &Bytes, uint32 Size)
{
    BlobReader Reader = MakeBlobReader(Bytes.data(), Size);
    return ReadSettingsTree(Root, &Reader);
}

// Every value of the tree, as the blobs of every item's own requester.
std::vector<uint8> SnapshotOf(const SettingsTreeItem *Item)
{
    // Parent first, then the children in order. Unlike a tree blob, this also takes in what lies
    // below an item without a sheet, so a stray write to Image would show.
    std::vector<uint8> All = RequesterBlobOf(Item->OwnRequester);
    for (const SettingsTreeItem *Child = Item->FirstChild; Child; Child = Child->NextSibling)
    {
        std::vector<uint8> Part = SnapshotOf(Child);
        All.insert(All.end(), Part.begin(), Part.end());
    }
    return All;
}

class SettingsTreeTest : public ::testing::Test
{
protected:
    void SetUp() override { Arena = NewMemoryArena(); }
    void TearDown() override { FreeMemoryArena(Arena); }

    // "Settings" (root sheet) with "File", "Meshes" (a mesh below it) and an
    // item "Loose" without sheet, holding a texture sheet item.
    SettingsTreeItem *BuildTree(bool MeshesFirst)
    {
        // The children come out as File, Meshes, Loose, or as Meshes, File, Loose with the flag.
        // Loose is last either way, and the tests reach it as LastChild.
        SettingsTreeItem *Root = NewSettingsTreeItem(Arena, "Settings", nullptr, DefineRootSettings(Arena));
        SettingsTreeItem *Meshes = nullptr;
        if (MeshesFirst)
        {
            Meshes = NewSettingsTreeItem(Arena, "Meshes", Root, DefineMeshSettings(Arena));
        }
        NewSettingsTreeItem(Arena, "File", Root, DefineFileSettings(Arena));
        if (!MeshesFirst)
        {
            Meshes = NewSettingsTreeItem(Arena, "Meshes", Root, DefineMeshSettings(Arena));
        }
        NewSettingsTreeItem(Arena, "Cube", Meshes, DefineMeshSettings(Arena));
        SettingsTreeItem *Loose = NewSettingsTreeItem(Arena, "Loose", Root, nullptr);
        NewSettingsTreeItem(Arena, "Image", Loose, DefineTextureSettings(Arena));
        return Root;
    }

    MemoryArena *Arena = nullptr;
};

TEST_F(SettingsTreeTest, ItemsInheritTheNearestOwnedRequester)
{
    SettingsTreeItem *Root = BuildTree(false);
    SettingsTreeItem *Loose = Root->LastChild;
    SettingsTreeItem *Orphan = NewSettingsTreeItem(Arena, "Orphan", Loose, nullptr);
    // Neither item has a sheet, so the search climbs from Orphan over Loose to Root, whose window
    // width of 640 is read further down.
    EXPECT_EQ(GetEffectiveRequester(Loose), Root->OwnRequester);
    EXPECT_EQ(GetEffectiveRequester(Orphan), Root->OwnRequester);
    EXPECT_EQ(GetEffectiveRequester(nullptr), nullptr);
    EXPECT_STREQ(Orphan->Heading, "Orphan");
    EXPECT_EQ(GetSettingInteger(Orphan, 147), 640);
    EXPECT_EQ(CountSubItems(Root), 3);
    EXPECT_EQ(CountSubItems(nullptr), 0);
    EXPECT_STREQ(FindSettingsChild(Root, MeshSettingsId)->Name, "Meshes");
    EXPECT_EQ(FindSettingsChild(Root, TextureSettingsId), nullptr) << "only direct children with a sheet";
    EXPECT_EQ(FindSettingsChild(nullptr, MeshSettingsId), nullptr);
}

TEST_F(SettingsTreeTest, MissingSettingsReadAsZeroAndAreNotCreated)
{
    SettingsTreeItem *Root = BuildTree(false);
    // Setting an unknown id does nothing, so a mistyped id goes unnoticed and later reads back as
    // zero or as no choice.
    SetSettingInteger(Root, 9999, 5);
    EXPECT_EQ(FindSetting(Root, 9999), nullptr);
    EXPECT_EQ(GetSettingInteger(Root, 9999), 0);
    EXPECT_EQ(GetSettingReal(Root, 9999), 0.0f);
    EXPECT_EQ(GetSettingChoice(Root, 147), 0u) << "not a combo";
    EXPECT_EQ(GetChoiceSettingInteger(Root, 147, 24), 0);
    EXPECT_FALSE(IsIncludedInExport(nullptr));
    EXPECT_FALSE(IsArtToolDataIncluded(nullptr));
    EXPECT_EQ(CountLockedProperties(Root->LastChild), 0) << "no own requester";
}

TEST_F(SettingsTreeTest, DataIsIncludedOnlyWithTheReference)
{
    SettingsTreeItem *Mesh = FindSettingsChild(BuildTree(false), MeshSettingsId)->FirstChild;
    // Id 75 is the gate: with it at 0 the data is left out even if id 2 is 1, as the third row
    // shows.
    struct Case
    {
        int32 Reference;
        int32 Data;
        bool32 Included;
        bool32 DataIncluded;
    } Cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, false}, {0, 0, false, false}};
    for (const Case &C : Cases)
    {
        SetSettingInteger(Mesh, 75, C.Reference);
        SetSettingInteger(Mesh, 2, C.Data);
        EXPECT_EQ(IsIncludedInExport(Mesh), C.Included);
        EXPECT_EQ(IsDataIncluded(Mesh), C.DataIncluded);
    }
    // After the last row both settings are 0, so art tool data does not depend on either.
    EXPECT_TRUE(IsArtToolDataIncluded(Mesh));
}

TEST_F(SettingsTreeTest, LockedPropertiesAreCountedInTheOwnListOnly)
{
    SettingsTreeItem *Textures = NewSettingsTreeItem(Arena, "Textures", nullptr, DefineTextureSettings(Arena));
    FindSetting(Textures, 75)->Lock = 1;
    FindSetting(Textures, 13)->Lock = 1;
    // Id 24 is in a choice of a combo, not in the sheet's own list, so three locks are set and two
    // counted.
    FindSetting(Textures, 24)->Lock = 1;
    EXPECT_EQ(CountLockedProperties(Textures), 2);
}

TEST_F(SettingsTreeTest, PushWithoutForceSkipsLockedItemsButReachesTheirChildren)
{
    SettingsTreeItem *Root = BuildTree(false);
    SettingsTreeItem *Meshes = FindSettingsChild(Root, MeshSettingsId);
    SettingsTreeItem *Cube = Meshes->FirstChild;
    // The chain is Meshes, Cube, Sphere, with the first two locked below. A push that stopped at a
    // locked item would not get to Sphere.
    SettingsTreeItem *Sphere = NewSettingsTreeItem(Arena, "Sphere", Cube, DefineMeshSettings(Arena));
    FindSetting(Cube, 2)->Lock = 1;
    FindSetting(Meshes, 2)->Lock = 1;
    RequesterProperty *Source = FindPropertyById(DefineMeshSettings(Arena), 2);
    SetPropertyInteger(Source, 0);

    // The first flag forces the push on the starting item, the second on everything below it. With
    // both off, only the unlocked Sphere takes the 0.
    PushPropertyToSubtree(Source, Meshes, false, false);
    EXPECT_TRUE(GetSettingBool(Meshes, 2));
    EXPECT_TRUE(GetSettingBool(Cube, 2));
    EXPECT_FALSE(GetSettingBool(Sphere, 2));

    SetPropertyInteger(Source, 1);
    PushPropertyToSubtree(Source, Sphere, false, false);
    // Forcing the starting item alone overwrites the Lock of Meshes as well, with the source's 0,
    // while Cube below keeps its own.
    PushPropertyToSubtree(Source, Meshes, true, false);
    EXPECT_FALSE(FindSetting(Meshes, 2)->Lock) << "forced: takes the source's Lock and value";
    EXPECT_TRUE(FindSetting(Cube, 2)->Lock);

    SetPropertyInteger(Source, 0);
    Source->Lock = 1;
    // Meshes needs no force here, as the push before removed its Lock. Cube is forced and Sphere
    // is free, so all three end with the value 0 and the source's Lock.
    PushPropertyToSubtree(Source, Meshes, false, true);
    EXPECT_FALSE(GetSettingBool(Cube, 2)) << "descendants forced";
    EXPECT_TRUE(FindSetting(Sphere, 2)->Lock) << "a locked source locks what it reaches";
}

TEST_F(SettingsTreeTest, RequesterPushReachesDescendantsThroughItemsWithoutSheet)
{
    SettingsTreeItem *Root = BuildTree(false);
    SettingsTreeItem *Loose = Root->LastChild;
    SettingsTreeItem *Image = Loose->FirstChild;
    Requester *Source = DefineTextureSettings(Arena);
    SetPropertyInteger(FindPropertyById(Source, 13), 1024);
    SetPropertyInteger(FindPropertyById(Source, 147), 999);
    // The effective sheet of Loose is the root's. The push must not follow that inheritance and
    // write into Root, yet it has to pass through Loose to Image.
    PushRequesterToSubtree(Source, Loose, false, false);
    EXPECT_EQ(GetSettingInteger(Image, 13), 1024);
    EXPECT_EQ(GetSettingInteger(Root, 147), 640) << "an item without own sheet receives nothing";
}

TEST_F(SettingsTreeTest, PathPushReachesTheChoiceInEveryItemBelow)
{
    SettingsTreeItem *Textures = NewSettingsTreeItem(Arena, "Textures", nullptr, DefineTextureSettings(Arena));
    SettingsTreeItem *Image = NewSettingsTreeItem(Arena, "Image", Textures, DefineTextureSettings(Arena));
    // The source is a property of a detached copy, so changing it to 40 leaves the tree at the
    // default 15 until the push.
    Requester *Panel = CopyRequester(Arena, Textures->OwnRequester, nullptr);
    RequesterProperty *Compression = FindPropertyById(
        FindSubRequester(FindPropertyById(Panel, 19)->Combo.Choices, 134), 24);
    SetPropertyInteger(Compression, 40);
    // Combo, choice, property: id 24 occurs in choices of several combos, so only the whole path
    // tells which one is meant.
    const uint32 Path[] = {19, 134, 24};
    PushPropertyPathToSubtree(Compression, Textures, 3, Path, true, false);
    EXPECT_EQ(GetChoiceSettingInteger(Textures, 19, 24), 40);
    EXPECT_EQ(GetChoiceSettingInteger(Image, 19, 24), 40);
    EXPECT_EQ(GetChoiceSettingInteger(Image, 36, 24), 15) << "the same id in another combo is untouched";
}

TEST_F(SettingsTreeTest, DepthZeroBlobIsTheRootSheetFramedByMagicAndNoChildren)
{
    SettingsTreeItem *Root = BuildTree(false);
    std::vector<uint8> Expected;
    AppendWord(Expected, 0xCA5EBABA);
    std::vector<uint8> Sheet = RequesterBlobOf(Root->OwnRequester);
    Expected.insert(Expected.end(), Sheet.begin(), Sheet.end());
    AppendWord(Expected, 0);
    EXPECT_EQ(TreeBlobOf(Root, 0), Expected);
}

TEST_F(SettingsTreeTest, DepthOneBlobLeavesOutGrandchildrenAndItemsWithoutSheet)
{
    SettingsTreeItem *Root = BuildTree(false);
    SettingsTreeItem *File = Root->FirstChild;
    SettingsTreeItem *Meshes = File->NextSibling;
    std::vector<uint8> Expected;
    AppendWord(Expected, 0xCA5EBABA);
    std::vector<uint8> Sheet = RequesterBlobOf(Root->OwnRequester);
    Expected.insert(Expected.end(), Sheet.begin(), Sheet.end());
    // Two, as Loose has no sheet. Each child follows as its id, its size in bytes and then a full
    // tree blob with a magic of its own.
    AppendWord(Expected, 2);
    for (SettingsTreeItem *Child : {File, Meshes})
    {
        AppendWord(Expected, Child->OwnRequester->Id);
        AppendWord(Expected, GetSettingsTreeSize(Child, 0));
        std::vector<uint8> Part = TreeBlobOf(Child, 0);
        Expected.insert(Expected.end(), Part.begin(), Part.end());
    }
    EXPECT_EQ(TreeBlobOf(Root, 1), Expected);
    EXPECT_GT(GetSettingsTreeSize(Root, 2), GetSettingsTreeSize(Root, 1));
}

TEST_F(SettingsTreeTest, CategoriesAreReachedByIdWhateverTheirOrder)
{
    SettingsTreeItem *Source = BuildTree(false);
    SetSettingInteger(Source, 147, 1000);
    SetSettingInteger(FindSettingsChild(Source, FileSettingsId), 74, 64);
    SetSettingInteger(FindSettingsChild(Source, MeshSettingsId), 8, 7);
    SetSettingInteger(FindSettingsChild(Source, MeshSettingsId)->FirstChild, 8, 2);
    std::vector<uint8> Blob = TreeBlobOf(Source, 2);

    // Source lists File before Meshes and Target the other way round, so reading by position would
    // mix up the two. Depth 2 brings in Cube, whose 2 has to survive next to its parent's 7.
    SettingsTreeItem *Target = BuildTree(true);
    ASSERT_TRUE(ReadTree(Target, Blob, (uint32)Blob.size()));
    EXPECT_EQ(GetSettingInteger(Target, 147), 1000);
    EXPECT_EQ(GetSettingInteger(FindSettingsChild(Target, FileSettingsId), 74), 64);
    EXPECT_EQ(GetSettingInteger(FindSettingsChild(Target, MeshSettingsId), 8), 7);
    EXPECT_EQ(GetSettingInteger(FindSettingsChild(Target, MeshSettingsId)->FirstChild, 8), 2);
}

TEST_F(SettingsTreeTest, ChildRecordsOfUnknownIdsAreSkippedAndOnlyTheFirstOfAnIdReads)
{
    SettingsTreeItem *Source = NewSettingsTreeItem(Arena, "Settings", nullptr, DefineRootSettings(Arena));
    // Target has no texture item, so the reader has to jump over this child's record to reach that
    // of the models behind it.
    NewSettingsTreeItem(Arena, "Textures", Source, DefineTextureSettings(Arena));
    SettingsTreeItem *Models = NewSettingsTreeItem(Arena, "Models", Source, DefineModelSettings(Arena));
    SetSettingInteger(Models, 97, 0);
    std::vector<uint8> Blob = TreeBlobOf(Source, 1);

    SettingsTreeItem *Target = NewSettingsTreeItem(Arena, "Settings", nullptr, DefineRootSettings(Arena));
    SettingsTreeItem *First = NewSettingsTreeItem(Arena, "Models", Target, DefineModelSettings(Arena));
    // Same id as First. One record feeds one item, so Second keeps the default 1 for id 97.
    SettingsTreeItem *Second = NewSettingsTreeItem(Arena, "Models too", Target, DefineModelSettings(Arena));
    ASSERT_TRUE(ReadTree(Target, Blob, (uint32)Blob.size()));
    EXPECT_FALSE(GetSettingBool(First, 97));
    EXPECT_TRUE(GetSettingBool(Second, 97));
}

TEST_F(SettingsTreeTest, CorruptOrTruncatedTreeBlobsChangeNothingAnywhere)
{
    SettingsTreeItem *Source = BuildTree(false);
    SetSettingInteger(Source, 148, 700);
    SetSettingInteger(FindSettingsChild(Source, MeshSettingsId), 8, 9);
    const std::vector<uint8> Blob = TreeBlobOf(Source, 1);

    SettingsTreeItem *Target = BuildTree(false);
    const std::vector<uint8> Before = SnapshotOf(Target);
    LogCapture Log;
    // Every proper prefix, the empty one included, is refused. Prefixes that end in the last child
    // have a whole root and File in front, so nothing of those may stick before the rest has been
    // checked.
    for (uint32 Size = 0; Size < Blob.size(); ++Size)
    {
        ASSERT_FALSE(ReadTree(Target, Blob, Size)) << Size;
        ASSERT_EQ(SnapshotOf(Target), Before) << Size;
    }
    // Tree and requester magic of the root and of the last child.
    const uint32 LastChild = (uint32)Blob.size() - GetSettingsTreeSize(Source->FirstChild->NextSibling, 0);
    // The blob of the last child ends the whole blob, so its start is the total less its size.
    // There lies its tree magic, and four bytes on the magic of its sheet.
    const uint32 Offsets[] = {0, 4, LastChild, LastChild + 4};
    for (uint32 Offset : Offsets)
    {
        std::vector<uint8> Bad = Blob;
        Bad[Offset] ^= 0x40;
        EXPECT_FALSE(ReadTree(Target, Bad, (uint32)Bad.size())) << Offset;
        EXPECT_EQ(SnapshotOf(Target), Before) << Offset;
    }
    // One message for each refused read: one per prefix length and four for the flipped bits. The
    // read into null comes after the counting and is not part of it.
    EXPECT_EQ(Log.CountContaining(LogError, "export/tessom_settings_tree.cpp("), (int)Blob.size() + 4);
    EXPECT_EQ(Log.CountContaining(LogError, "): Corrupted settings data encountered"), (int)Blob.size() + 4);
    EXPECT_FALSE(ReadTree(nullptr, Blob, (uint32)Blob.size()));
}

} // namespace
