/*
 * Builds small scenes of fake bones, exports them and checks the skeletons that come out. A test
 * fills Scene.Bones and calls ExportParse with up to two steps: the first edits the settings of
 * the parsed scene, the second looks at the bone entries after the stages have run. What is needed
 * later, such as the entry indices, is copied out in that second step, because the entries belong
 * to the parse. Tests of the written records then call Load, while the last test makes allocations
 * fail and looks at the entries alone.
 */
#include "export/tessom_skeleton_conversion.h"

#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_variant_builder.h"
#include "tests/export/fake_scene_export.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// A bone of the fake scene at World along y, Local above its parent.
FakeBone SceneBone(const char *Name, int Parent, real32 WorldY, real32 LocalY, int Model = 0)
{
    FakeBone Bone;
    Bone.Name = Name;
    Bone.Parent = Parent;
    Bone.Model = Model;
    Bone.WorldPosition[1] = WorldY;
    Bone.LocalPosition[1] = LocalY;
    return Bone;
}

class SkeletonConversionTest : public FakeSceneExportTest
{
protected:
    // Leaves the bones where the tool puts them (no move to the origin).
    static void KeepBonesInPlace(ParsedScene *Parse)
    {
        // Setting 97 is cleared on each node of the graph, so scenes with several models are
        // covered too. The comparison of InverseWorldTransform with the fake world positions
        // relies on this.
        ToolNodeIterator Nodes;
        for (GraphToolNodes(&Nodes, Parse->NodeGraph); !ToolNodeIteratorDone(&Nodes); NextToolNode(&Nodes))
            SetSettingInteger(Nodes.Current->ModelSettingsItem, 97, 0);
    }
    // Bone counts in the order of Scene.Bones, not in the written order.
    SettingsTreeItem *BoneItem(int Bone) { return Scene.BoneEntries[Bone]->SettingsItem; }

    static std::vector<std::string> Names(const skeleton *Skeleton)
    {
        std::vector<std::string> Result;
        // A std::string must not be built from a null pointer, so a missing name becomes text that
        // shows up as a mismatch.
        for (int32 Bone = 0; Bone < Skeleton->BoneCount; ++Bone)
            Result.push_back(Skeleton->Bones[Bone].Name ? Skeleton->Bones[Bone].Name : "(null)");
        return Result;
    }
    static std::vector<int32> Parents(const skeleton *Skeleton)
    {
        std::vector<int32> Result;
        for (int32 Bone = 0; Bone < Skeleton->BoneCount; ++Bone)
            Result.push_back(Skeleton->Bones[Bone].ParentIndex);
        return Result;
    }
    // The scene bones' entries' indices after the skeletons stage.
    std::vector<int32> BoneIndices() const
    {
        // One value per scene bone in the order of Scene.Bones; -1 marks a bone that was not
        // written.
        std::vector<int32> Result;
        for (const ToolBoneEntry *Bone : Scene.BoneEntries)
            Result.push_back(Bone->BoneIndex);
        return Result;
    }
    static bool HasMember(const VariantReference &Variant, const char *Name)
    {
        // An empty variant has a null Type, so that is tested before the member lookup.
        return Variant.Type && FindMemberByName(Variant.Type, Variant.Object, Name, nullptr);
    }
};

// WrittenNames and WrittenParents follow the order of the file, EntryIndices the order of the
// scene. With the knee excluded the file holds foot, hip, so the entries read hip 1, knee -1, foot
// 0.
struct ExclusionCase
{
    const char *Name;
    bool ExcludeMiddle;
    std::vector<std::string> WrittenNames;
    std::vector<int32> WrittenParents;
    std::vector<int32> EntryIndices; // hip, knee, foot
};

TEST_F(SkeletonConversionTest, BonesAreWrittenParentsFirstAndAnExcludedParentMakesItsChildARoot)
{
    // The node lists its bones newest first: the foot comes before its
    // parents.
    Scene.Bones = {SceneBone("hip", -1, 90, 90), SceneBone("knee", 0, 45, -45), SceneBone("foot", 1, 5, -40)};
    // With all bones included the foot is met first, but its parents go ahead of it, giving hip,
    // knee, foot. Without the knee nothing ties the foot to the hip, so the list order stays and
    // both have parent -1.
    const ExclusionCase Cases[] = {
        {"all included", false, {"hip", "knee", "foot"}, {-1, 0, 1}, {0, 1, 2}},
        {"knee excluded", true, {"foot", "hip"}, {-1, -1}, {1, -1, 0}},
    };
    for (const ExclusionCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::vector<int32> Indices;
        ASSERT_TRUE(ExportParse(
            [&](ParsedScene *Parse) {
                KeepBonesInPlace(Parse);
                if (Case.ExcludeMiddle)
                    SetSettingInteger(BoneItem(1), 2, 0);
            },
            [&](ParsedScene *) { Indices = BoneIndices(); }));
        const FileInfo *Info = Load();
        ASSERT_NE(nullptr, Info);
        ASSERT_EQ(1, Info->SkeletonCount);
        const skeleton *Skeleton = Info->Skeletons[0];
        EXPECT_STREQ("hip", Skeleton->Name) << "named after the model";
        EXPECT_EQ(Case.WrittenNames, Names(Skeleton));
        EXPECT_EQ(Case.WrittenParents, Parents(Skeleton));
        EXPECT_EQ(Case.EntryIndices, Indices);
        // Each entry's index leads to its own record.
        for (int Bone = 0; Bone < 3; ++Bone)
        {
            // The excluded knee has no record to compare.
            if (Indices[Bone] < 0)
                continue;
            const bone &Written = Skeleton->Bones[Indices[Bone]];
            EXPECT_EQ(Scene.Bones[Bone].Name, Written.Name);
            // The local position is expected unchanged even for the foot that became a root: it
            // stays -40.
            EXPECT_EQ(Scene.Bones[Bone].LocalPosition[1], Written.Transform.Position[1]);
            // The fake bones are only moved, not turned, so the inverse holds the negated world
            // position in row 3: the hip at 90 gives -90.
            EXPECT_EQ(-Scene.Bones[Bone].WorldPosition[1], Written.InverseWorldTransform[3][1]);
        }
        ASSERT_EQ(1, Info->ModelCount);
        EXPECT_EQ(Skeleton, Info->Models[0]->Skeleton);
    }
}

TEST_F(SkeletonConversionTest, AModelLeftOutWritesNoSkeletonAndNumbersItsBonesInListOrder)
{
    Scene.Bones = {SceneBone("hip", -1, 0, 0), SceneBone("knee", 0, 0, 0), SceneBone("lamp", -1, 0, 0, 1)};
    std::vector<int32> Indices;
    // Setting 75 of the first model's node leaves out that model with its hip and knee; the lamp
    // belongs to model 1 and stays.
    ASSERT_TRUE(ExportParse(
        [&](ParsedScene *) { SetSettingInteger(Scene.BoneEntries[0]->Owner->ModelSettingsItem, 75, 0); },
        [&](ParsedScene *) {
            Indices = BoneIndices();
            EXPECT_EQ(nullptr, Scene.BoneEntries[0]->Owner->Skeleton);
        }));
    const FileInfo *Info = Load();
    ASSERT_NE(nullptr, Info);
    ASSERT_EQ(1, Info->SkeletonCount);
    EXPECT_EQ((std::vector<std::string>{"lamp"}), Names(Info->Skeletons[0]));
    ASSERT_EQ(1, Info->ModelCount);
    EXPECT_STREQ("lamp", Info->Models[0]->Name);
    // Hip and knee keep numbers although no skeleton holds them: knee 0, hip 1. The lamp's 0
    // counts in its own skeleton.
    EXPECT_EQ((std::vector<int32>{1, 0, 0}), Indices) << "knee, newest, is first in the list";
}

TEST_F(SkeletonConversionTest, LightAndCameraBonesCarryTheirRecordsAndExtendedData)
{
    Scene.Bones = {SceneBone("plain", -1, 0, 0), SceneBone("lamp", -1, 0, 0), SceneBone("eye", -1, 0, 0),
                   SceneBone("quietLamp", -1, 0, 0)};
    Scene.Bones[1].Light = Scene.Bones[3].Light = true;
    Scene.Bones[2].Camera = true;
    std::vector<int32> Indices;
    ASSERT_TRUE(ExportParse([&](ParsedScene *) { SetSettingInteger(BoneItem(3), 66, 0); },
                            [&](ParsedScene *) { Indices = BoneIndices(); }));
    const FileInfo *Info = Load();
    ASSERT_NE(nullptr, Info);
    ASSERT_EQ(1, Info->SkeletonCount);
    // The written order differs from the scene's, so each bone is found through its entry's index.
    const bone *Bones = Info->Skeletons[0]->Bones;
    const bone &Plain = Bones[Indices[0]], &Lamp = Bones[Indices[1]], &Eye = Bones[Indices[2]],
               &QuietLamp = Bones[Indices[3]];

    EXPECT_EQ(nullptr, Plain.LightInfo);
    EXPECT_EQ(nullptr, Plain.CameraInfo);
    EXPECT_TRUE(HasMember(Plain.ExtendedData, "Entry"));

    ASSERT_NE(nullptr, Lamp.LightInfo);
    EXPECT_EQ(nullptr, Lamp.CameraInfo);
    EXPECT_TRUE(HasMember(Lamp.ExtendedData, "Entry"));
    EXPECT_TRUE(HasMember(Lamp.LightInfo->ExtendedData, "Shape"));

    ASSERT_NE(nullptr, Eye.CameraInfo);
    EXPECT_EQ(nullptr, Eye.LightInfo);
    EXPECT_TRUE(HasMember(Eye.CameraInfo->ExtendedData, "Shape"));

    // Without art-tool data the record is there, the data is not.
    ASSERT_NE(nullptr, QuietLamp.LightInfo);
    EXPECT_EQ(nullptr, QuietLamp.ExtendedData.Type);
    EXPECT_EQ(nullptr, QuietLamp.LightInfo->ExtendedData.Type);
}

TEST_F(SkeletonConversionTest, ASkeletonThatCannotBeMadeLeavesTheModelWithoutOne)
{
    Scene.Bones = {SceneBone("hip", -1, 0, 0), SceneBone("knee", 0, 0, 0)};
    // Fails each allocation from the start of the stages in turn until one
    // is the skeleton's.
    std::unique_ptr<AllocationFaults> Faults;
    int Fail = 0;
    // The faults start with the first frame, so allocations made earlier in the parse are not
    // counted.
    Scene.OnFirstFrame = [&] {
        Faults.reset(new AllocationFaults);
        Faults->FailOnly(Fail);
    };
    for (;; ++Fail)
    {
        LogCapture Messages;
        std::vector<int32> Indices;
        skeleton *Kept = nullptr;
        ExportParse(nullptr, [&](ParsedScene *) {
            // This ends the search once Fail is past the last allocation. An ASSERT inside a
            // lambda returns from the lambda alone, so Faults then stays set for the check after
            // ExportParse.
            ASSERT_TRUE(Faults->Failed()) << "no failed allocation of the stages lost the skeleton";
            Faults.reset();
            Indices = BoneIndices();
            Kept = Scene.BoneEntries[0]->Owner->Skeleton;
        });
        // Stops the test if the second step did not run or gave up early; without it the loop
        // would have no end.
        ASSERT_EQ(nullptr, Faults.get());
        if (Messages.CountContaining(LogWarning, "Skeleton hip stored by reference only") > 0)
        {
            EXPECT_EQ(nullptr, Kept);
            // The parents-first numbering would be hip 0, knee 1; here the list order, newest
            // first, is still in place.
            EXPECT_EQ((std::vector<int32>{1, 0}), Indices) << "the indices of the first pass";
            break;
        }
    }
}

} // namespace
