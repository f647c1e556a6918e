/*
 * Drives a skeleton builder through its life: create it with a fixed number of slots, add bones,
 * link parents, ask for the result size, then write into memory the caller provides. Writing ends
 * the builder's life whether or not memory was given, so the helper class drops its pointer
 * afterwards. The tests read the written bones back to check parent-first order, the remap from
 * builder to written indices, repaired parent links and inverse world matrices.
 */
#include "rt/tessom_skeleton_builder.h"

#include "rt/tessom_memory.h"
#include "tests/rt/math_test_helpers.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

const real32 Zero3[3] = {0, 0, 0};

// Builds a skeleton from bones given by their parents (builder indices);
// every bone's world position is its builder index along x, so a written
// bone names its builder bone through its inverse world matrix.
class SkeletonBuild
{
public:
    // The filler 99 is neither the -1 of an unused slot nor a written index in the tests that
    // check the remap, so an entry the writer skipped would show up. A negative slot count leaves
    // the remap empty instead of asking the vector for a huge size.
    explicit SkeletonBuild(int32 Slots) : Builder(NewSkeletonBuilder(Slots)), Remap(Slots > 0 ? Slots : 0, 99) {}
    ~SkeletonBuild()
    {
        // Writing with null memory is how an unwritten builder gets freed; without it, a test that
        // stops early would fail the leak check as well.
        if (Builder)
            WriteSkeletonInPlace(Builder, nullptr, nullptr);
    }
    void Add(int32 Count)
    {
        for (int32 Bone = 0; Bone < Count; ++Bone)
        {
            real32 World[3] = {(real32)Added++, 0, 0};
            AddBone(Builder, Zero3, IdentityOrientation, IdentityScaleShear, World, IdentityOrientation,
                    IdentityScaleShear);
        }
    }
    skeleton *Write()
    {
        // Dividing by 4 turns bytes into words; the extra word covers a remainder and keeps the
        // vector non-empty. The returned skeleton lives in this vector, so it is valid only while
        // the SkeletonBuild is.
        Memory.assign(GetSkeletonResultSize(Builder) / 4 + 1, 0);
        skeleton *Result = WriteSkeletonInPlace(Builder, Memory.data(), Remap.data());
        Builder = nullptr;
        return Result;
    }
    // The builder index of each written bone, read back from its inverse
    // world translation.
    static std::vector<int32> Sources(const skeleton *Written)
    {
        // The inverse of a move by +x keeps -x in row 3, column 0, so negating it gives the index:
        // the bone added third stands at x = 2, stores -2 and reads back as 2.
        std::vector<int32> Result;
        for (int32 Bone = 0; Bone < Written->BoneCount; ++Bone)
            Result.push_back((int32)-Written->Bones[Bone].InverseWorldTransform[3][0]);
        return Result;
    }
    static std::vector<int32> Parents(const skeleton *Written)
    {
        std::vector<int32> Result;
        for (int32 Bone = 0; Bone < Written->BoneCount; ++Bone)
            Result.push_back(Written->Bones[Bone].ParentIndex);
        return Result;
    }

    SkeletonBuilder *Builder;
    std::vector<int32> Remap;
    std::vector<uint32> Memory;
    int32 Added = 0;
};

class SkeletonBuilderTest : public testing::Test
{
protected:
    void SetUp() override { Marker = MarkLeakCheck(); }
    void TearDown() override { EXPECT_TRUE(ReportLeaksSince(Marker)); }
    void *Marker = nullptr;
};

struct OrderCase
{
    const char *Name;
    std::vector<int32> Parents; // per builder bone
    std::vector<int32> WrittenSources;
    std::vector<int32> WrittenParents;
};

TEST_F(SkeletonBuilderTest, ParentsAreWrittenBeforeTheirChildrenRootsFirst)
{
    // In the second case roots 0 and 1 go first. Bone 2 needs parent 3, so 3 is written at
    // position 2 and bone 2 follows at position 3 with parent 2; bone 4 comes last with parent 1.
    // In the last case the self-parented bone becomes a root but still follows the real root.
    const OrderCase Cases[] = {
        {"child, parent, grandparent", {1, 2, -1}, {2, 1, 0}, {-1, 0, 1}},
        {"two roots added first", {-1, -1, 3, 0, 1}, {0, 1, 3, 2, 4}, {-1, -1, 0, 2, 1}},
        {"roots in builder order", {2, -1, -1, 2}, {1, 2, 0, 3}, {-1, -1, 1, 1}},
        {"a bone its own parent", {0, -1}, {1, 0}, {-1, -1}},
    };
    for (const OrderCase &Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        LogCapture Messages;
        SkeletonBuild Build((int32)Case.Parents.size());
        Build.Add((int32)Case.Parents.size());
        for (int32 Bone = 0; Bone < (int32)Case.Parents.size(); ++Bone)
            SetBoneParent(Build.Builder, Bone, Case.Parents[Bone]);
        skeleton *Written = Build.Write();
        ASSERT_NE(nullptr, Written);
        EXPECT_EQ(nullptr, Written->Name);
        EXPECT_EQ(Case.WrittenSources, SkeletonBuild::Sources(Written));
        EXPECT_EQ(Case.WrittenParents, SkeletonBuild::Parents(Written));
        for (int32 Bone = 0; Bone < Written->BoneCount; ++Bone)
        {
            // The remap is the reverse of WrittenSources: in the first case written bone 0 came
            // from builder bone 2, so Remap[2] is 0.
            EXPECT_EQ(Bone, Build.Remap[Case.WrittenSources[Bone]]);
            EXPECT_EQ(nullptr, Written->Bones[Bone].Name);
            EXPECT_EQ(nullptr, Written->Bones[Bone].LightInfo);
            EXPECT_EQ(nullptr, Written->Bones[Bone].ExtendedData.Type);
        }
    }
}

TEST_F(SkeletonBuilderTest, ACircularChainIsReportedWhereItClosesAndItsBonesBecomeValid)
{
    LogCapture Messages;
    SkeletonBuild Build(3);
    Build.Add(3);
    SetBoneParent(Build.Builder, 0, 1);
    SetBoneParent(Build.Builder, 1, 0);
    SetBoneParent(Build.Builder, 2, 1);
    skeleton *Written = Build.Write();
    ASSERT_NE(nullptr, Written);
    EXPECT_EQ(1, Messages.CountContaining(LogError, "Circular parenting chain located at bone 0"));
    EXPECT_EQ(1, Messages.Count(LogError));
    // The bone whose parent closed the chain is a root, never a -2.
    EXPECT_EQ((std::vector<int32>{1, 0, 2}), SkeletonBuild::Sources(Written));
    // Bone 1 turns root and takes written index 0, so bones 0 and 2, both its children, name
    // parent 0. Bone 2 also leads into the ring, yet the ring is reported once.
    EXPECT_EQ((std::vector<int32>{-1, 0, 0}), SkeletonBuild::Parents(Written));
}

TEST_F(SkeletonBuilderTest, AParentNeverAddedMakesARootWithAWarning)
{
    LogCapture Messages;
    SkeletonBuild Build(4);
    Build.Add(2);
    SetBoneParent(Build.Builder, 0, 3);
    SetBoneParent(Build.Builder, 1, 0);
    skeleton *Written = Build.Write();
    ASSERT_NE(nullptr, Written);
    EXPECT_EQ(1, Messages.CountContaining(LogWarning, "Bone 0 names parent 3, which was never added"));
    EXPECT_EQ((std::vector<int32>{0, 1}), SkeletonBuild::Sources(Written));
    EXPECT_EQ((std::vector<int32>{-1, 0}), SkeletonBuild::Parents(Written));
    // Slots without a bone get -1 in place of the filler, so the writer fills the remap for each
    // slot, not just for each added bone.
    EXPECT_EQ((std::vector<int32>{0, 1, -1, -1}), Build.Remap);
}

TEST_F(SkeletonBuilderTest, OutOfDomainCallsAreRefusedAndLogged)
{
    struct ParentCase
    {
        int32 Bone, Parent;
        const char *Message;
    };
    // Three slots allow bones 0 to 2. As a parent, -1 is legal and means none, so the first
    // refused negative parent is -2.
    const ParentCase Cases[] = {
        {3, 0, "SetBoneParent bone index (3) is out of specified bone domain (3)"},
        {-1, 0, "SetBoneParent bone index (-1) is out of specified bone domain (3)"},
        {1, 5, "SetBoneParent parent index (5) is out of specified bone domain (3)"},
        {1, -2, "SetBoneParent parent index (-2) is out of specified bone domain (3)"},
    };
    LogCapture Messages;
    SkeletonBuild Build(3);
    Build.Add(3);
    SetBoneParent(Build.Builder, 1, 0);
    for (const ParentCase &Case : Cases)
    {
        SetBoneParent(Build.Builder, Case.Bone, Case.Parent);
        EXPECT_EQ(1, Messages.CountContaining(LogError, Case.Message)) << Case.Message;
    }
    Build.Add(1);
    EXPECT_EQ(1, Messages.CountContaining(LogError, "AddBone called after all allotted bones were already used"));
    for (const CapturedLogMessage &Message : Messages.Messages())
        EXPECT_EQ(LogOriginSkeletonBuilder, Message.Origin);

    skeleton *Written = Build.Write();
    ASSERT_NE(nullptr, Written);
    EXPECT_EQ(3, Written->BoneCount);
    // Only the link from 1 to 0 took effect, so roots 0 and 2 come first and bone 1 lands last
    // with parent 0.
    EXPECT_EQ((std::vector<int32>{-1, -1, 0}), SkeletonBuild::Parents(Written)) << "refused links change nothing";
}

TEST_F(SkeletonBuilderTest, BonesCarryTheirLocalTransformAndTheInverseOfTheirWorldMatrix)
{
    RandomMath Random(16);
    real32 Position[3], Orientation[4], ScaleShear[9];
    Random.Vector3(Position, 5);
    Random.UnitQuaternion(Orientation);
    Random.NearIdentity3x3(ScaleShear, 0.3f);
    const real32 Translation[3] = {1, 2, 3};

    SkeletonBuilder *Builder = NewSkeletonBuilder(2);
    ASSERT_NE(nullptr, Builder);
    // The local transform is identity while the world one is moved: the builder takes each as
    // given and does not derive one from the other.
    AddBone(Builder, Zero3, IdentityOrientation, IdentityScaleShear, Translation, IdentityOrientation,
            IdentityScaleShear);
    AddBone(Builder, Position, Orientation, ScaleShear, Position, Orientation, ScaleShear);
    std::vector<uint32> Memory(GetSkeletonResultSize(Builder) / 4);
    skeleton *Written = WriteSkeletonInPlace(Builder, Memory.data(), nullptr);
    ASSERT_NE(nullptr, Written);

    const bone &Translated = Written->Bones[0];
    EXPECT_EQ(0u, Translated.Transform.Flags) << "an identity local transform has no parts";
    const real32 ExpectedLastRow[4] = {-1, -2, -3, 1};
    EXPECT_TRUE(RealsNear(ExpectedLastRow, Translated.InverseWorldTransform[3], 4, 1e-6f));

    const bone &General = Written->Bones[1];
    EXPECT_EQ((uint32)(HasPosition | HasOrientation | HasScaleShear), General.Transform.Flags);
    EXPECT_TRUE(RealsNear(Position, General.Transform.Position, 3, 0));
    Transform World;
    SetTransform(&World, Position, Orientation, ScaleShear);
    real32 WorldMatrix[16], Product[16] = {};
    BuildCompositeTransform4x4(&World, WorldMatrix);
    // Multiplying the world matrix by the stored inverse must give identity, which checks the
    // inverse without a second inversion routine to compare with.
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            for (int K = 0; K < 4; ++K)
                Product[Row * 4 + Column] += WorldMatrix[Row * 4 + K] * General.InverseWorldTransform[K][Column];
    const real32 Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(RealsNear(Identity, Product, 16, 1e-5f));
}

TEST_F(SkeletonBuilderTest, ADeepChainAddedLeafFirstIsWrittenRootFirst)
{
    // Bone 0 is the leaf, so its walk to the root climbs 99999 links; a writer that recursed once
    // per link could exhaust the call stack here.
    const int32 Depth = 100000;
    SkeletonBuild Build(Depth);
    Build.Add(Depth);
    for (int32 Bone = 0; Bone + 1 < Depth; ++Bone)
        SetBoneParent(Build.Builder, Bone, Bone + 1);
    skeleton *Written = Build.Write();
    ASSERT_NE(nullptr, Written);
    ASSERT_EQ(Depth, Written->BoneCount);
    for (int32 Bone = 0; Bone < Depth; ++Bone)
    {
        ASSERT_EQ(Bone - 1, Written->Bones[Bone].ParentIndex);
        // Written bone 0 is builder bone 99999 and the last one written is builder bone 0. A
        // 32-bit real holds whole numbers exactly up to 16777216, so the positions read back
        // without rounding.
        ASSERT_EQ(Depth - 1 - Bone, (int32)-Written->Bones[Bone].InverseWorldTransform[3][0]);
    }
}

TEST_F(SkeletonBuilderTest, NoMemoryOrNoBuilderWritesNothing)
{
    SkeletonBuilder *Builder = NewSkeletonBuilder(1);
    ASSERT_NE(nullptr, Builder);
    AddBone(Builder, Zero3, IdentityOrientation, IdentityScaleShear, Zero3, IdentityOrientation,
            IdentityScaleShear);
    EXPECT_EQ(nullptr, WriteSkeletonInPlace(Builder, nullptr, nullptr)) << "and the builder is freed";
    EXPECT_EQ(nullptr, WriteSkeletonInPlace(nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, GetSkeletonResultSize(nullptr));
    LogCapture Messages;
    EXPECT_EQ(nullptr, NewSkeletonBuilder(-1));
    EXPECT_GT(Messages.Count(LogError), 0);

    SkeletonBuilder *Empty = NewSkeletonBuilder(0);
    ASSERT_NE(nullptr, Empty);
    std::vector<uint32> Memory(GetSkeletonResultSize(Empty) / 4);
    skeleton *Written = WriteSkeletonInPlace(Empty, Memory.data(), nullptr);
    ASSERT_NE(nullptr, Written);
    EXPECT_EQ(0, Written->BoneCount);
}

} // namespace
