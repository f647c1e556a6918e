/*
 * Checks the transforms, extended data, names and attribute tracks that the bone code gives for
 * scenes built in MEL. A test sends its MEL, calls Walk and only then looks up entries with Bone,
 * because the entries come from the graph of the walked scene. TransformsOf and ExtendedBone turn
 * an entry into values that can be compared, using the fixture's Context, Arena and Strings. The
 * expected numbers are worked out from the scene, read from Maya, or reached by a second route
 * such as composing a local transform with its parent's.
 */
#include "export/maya/tessom_maya_bones.h"

#include "export/maya/tessom_maya_export_context.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string_table.h"
#include "rt/tessom_transform.h"
#include "rt/tessom_variant_builder.h"
#include "tests/support/log_capture.h"
#include "tests/support/maya_walked_scene.h"

#include <maya/MFnTransform.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// A walked scene with its bones' transforms and extended data at hand.
class MayaBonesTest : public MayaWalkedScene
{
protected:
    // Matches Maya's partial path name, the shortest path that is unique in the scene. A node
    // whose name is shared is therefore found as "arm|joint1" and not as "joint1". A miss marks
    // the test as failed but does not stop it, so a caller has to assert on the result before
    // using it.
    ToolBoneEntry *Bone(const std::string &Name)
    {
        ToolEntryIterator Bones;
        for (GraphBoneEntries(&Bones, Graph); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
            if (Name == CurrentBoneEntry(&Bones)->Value->Path.partialPathName().asChar())
                return CurrentBoneEntry(&Bones);
        ADD_FAILURE() << "no bone " << Name;
        return nullptr;
    }
    struct BoneTransforms
    {
        Transform Local, World;
    };
    // Packs the six raw arrays into two transforms, so that tests can compose them and send points
    // through them. Local is relative to the parent bone; for a root it equals World.
    BoneTransforms TransformsOf(ToolBoneEntry *Entry)
    {
        real32 LP[3], LQ[4], LS[9], WP[3], WQ[4], WS[9];
        GetBoneTransforms(Context, Entry, LP, LQ, LS, WP, WQ, WS);
        BoneTransforms Result;
        SetTransform(&Result.Local, LP, LQ, LS);
        SetTransform(&Result.World, WP, WQ, WS);
        return Result;
    }
    // A bone record of the shape kinds the bone has, filled with its
    // extended data.
    bone ExtendedBone(ToolBoneEntry *Entry)
    {
        bone Record;
        // The checks of LightInfo and CameraInfo below rely on these pointers being null unless a
        // shape sets them, so the record is emptied before anything else.
        MakeEmptyDataTypeObject(BoneType, &Record);
        if (IsLightBone(Context, Entry))
            Record.LightInfo = (light_info *)ArenaPush(Arena, sizeof(light_info));
        if (IsCameraBone(Context, Entry))
            Record.CameraInfo = (camera_info *)ArenaPush(Arena, sizeof(camera_info));
        if (Record.LightInfo)
            MakeEmptyDataTypeObject(LightInfoType, Record.LightInfo);
        if (Record.CameraInfo)
            MakeEmptyDataTypeObject(CameraInfoType, Record.CameraInfo);
        // Comes last because the shapes' attributes go into the light and camera structures, which
        // have to be in place by then. The record is returned by value, but what it points to
        // stays in the arena.
        BuildBoneExtendedData(Context, Entry, &Record, Arena, Strings);
        return Record;
    }
    // A variant without a type counts as having no members, so a lookup in empty extended data
    // gives null. Value receives the address of the member's storage, not its content, which is
    // why callers cast it to int32 *, real32 * or const char **. It may be null when only the
    // presence of the member matters.
    static const MemberDefinition *Member(const VariantReference &Variant, const char *Name, void **Value)
    {
        return Variant.Type ? FindMemberByName(Variant.Type, Variant.Object, Name, Value) : nullptr;
    }
    static std::vector<std::string> MemberNames(const VariantReference &Variant)
    {
        std::vector<std::string> Names;
        // A member list has no count; it ends at the entry of type EndMember. A null type gives an
        // empty list.
        for (const MemberDefinition *Each = Variant.Type; Each && Each->Type != EndMember; ++Each)
            Names.push_back(Each->Name);
        return Names;
    }

};

// The tolerance is inclusive, so passing 0 asks for exactly equal values. A mismatch does not end
// the loop, and each wrong component is reported with its index.
void ExpectNear(const real32 *Expected, const real32 *Actual, int Count, real32 Tolerance, const char *What)
{
    for (int Index = 0; Index < Count; ++Index)
        EXPECT_NEAR(Expected[Index], Actual[Index], Tolerance) << What << " [" << Index << "]";
}

real32 QuaternionLength(const real32 *Q)
{
    return std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3]);
}

// Every rotate order on joints with orients and rotate axes below a
// transform with pivots off the origin, shear and scale; the inverse scale
// of each joint fed by its parent's scale, compensated on some.
const char ChainScene[] =
    "createNode transform -n base; setAttr base.t 1 2 3; setAttr base.r 10 20 30; setAttr base.s 1.5 0.8 1.2;"
    "setAttr base.sh 0.3 0.1 -0.2; setAttr base.rp 0.5 -1 2; setAttr base.sp -0.5 1 0.25; setAttr base.rpt 0 1 0;"
    "setAttr base.spt 0.2 0 0";

TEST_F(MayaBonesTest, LocalTimesParentGivesTheWorldTransformInEveryRotateOrder)
{
    std::string Scene = ChainScene;
    std::string Parent = "base";
    for (int Order = 0; Order < 6; ++Order)
    {
        // Joint jN uses rotate order N and hangs below the joint before it, with angles and scale
        // that vary with N. For example, j3 gets the rotation 25 -40 45, the orient 5 -60 30, the
        // scale 1 1.6 0.9 and, being odd, no scale compensation.
        std::string Joint = "j" + std::to_string(Order);
        Scene += "; createNode joint -n " + Joint + " -p " + Parent + "; setAttr " + Joint + ".t 1 " +
                 std::to_string(Order) + " -2; setAttr " + Joint + ".r 25 -40 " + std::to_string(15 * Order) +
                 "; setAttr " + Joint + ".ro " + std::to_string(Order) + "; setAttr " + Joint + ".jo 5 " +
                 std::to_string(-20 * Order) + " 30; setAttr " + Joint + ".ra 12 0 -7; setAttr " + Joint +
                 ".s 1 " + std::to_string(1 + 0.2 * Order) + " 0.9; connectAttr " + Parent + ".s " + Joint +
                 ".is; setAttr " + Joint + ".ssc " + (Order % 2 ? "off" : "on");
        Parent = Joint;
    }
    Mel(Scene);
    // Starts before the walk, so that a warning from either the walk or the later transform calls
    // is counted at the end.
    LogCapture Log;
    Walk();
    std::vector<std::string> Names = {"base", "j0", "j1", "j2", "j3", "j4", "j5"};
    for (size_t Index = 0; Index < Names.size(); ++Index)
    {
        SCOPED_TRACE(Names[Index]);
        ToolBoneEntry *Entry = Bone(Names[Index]);
        ASSERT_NE(nullptr, Entry);
        BoneTransforms Own = TransformsOf(Entry);
        EXPECT_NEAR(1, QuaternionLength(Own.Local.Orientation), 1e-6);
        EXPECT_NEAR(1, QuaternionLength(Own.World.Orientation), 1e-6);
        // The frame's origin is the bone's pivot, where Maya puts it.
        MPoint Pivot = MFnTransform(Entry->Value->Path).rotatePivot(MSpace::kWorld);
        const real32 PivotPosition[3] = {(real32)Pivot.x, (real32)Pivot.y, (real32)Pivot.z};
        ExpectNear(PivotPosition, Own.World.Position, 3, 1e-5f, "world position");

        ToolBoneEntry *ParentEntry = GetParentBone(Context, Entry);
        if (Index == 0)
        {
            EXPECT_EQ(nullptr, ParentEntry);
            ExpectNear(Own.World.Position, Own.Local.Position, 3, 0, "a root's local position");
            ExpectNear(Own.World.ScaleShear, Own.Local.ScaleShear, 9, 0, "a root's local scale-shear");
            continue;
        }
        // Names is in chain order, so the bone before this one has to be its parent. Entries are
        // compared by address: the parent must be the very entry that the graph holds.
        ASSERT_EQ(Bone(Names[Index - 1]), ParentEntry);
        Transform Composed, ParentWorld = TransformsOf(ParentEntry).World;
        MultiplyTransforms(&Composed, &ParentWorld, &Own.Local);
        // Sends the origin and the first two rows of the identity matrix through both transforms.
        // Points are compared rather than the parts, since the same mapping can be written with
        // different parts: a quaternion and its negative turn a point alike.
        for (const real32 *Point : {IdentityPosition, IdentityScaleShear, IdentityScaleShear + 3})
        {
            real32 ViaParent[3], Direct[3];
            TransformPoint(ViaParent, &Composed, Point);
            TransformPoint(Direct, &Own.World, Point);
            ExpectNear(Direct, ViaParent, 3, 1e-5f, "local times parent");
        }
    }
    EXPECT_EQ(0, Log.Count(LogWarning)) << "ordinary matrices decompose within the tolerance";
}

TEST_F(MayaBonesTest, AChildsLocalPositionIsItsPivotInItsParentsPivotFrame)
{
    Mel("createNode joint -n root1; setAttr root1.t 0 10 0; setAttr root1.rp 0 0 2; setAttr root1.r 0 90 0;"
        "createNode joint -n joint2 -p root1; setAttr joint2.t 3 0 0");
    Walk();
    BoneTransforms Root = TransformsOf(Bone("root1")), Child = TransformsOf(Bone("joint2"));
    // The root's frame sits at its pivot (0, 10, 2) turned by 90 degrees
    // about y; joint2's origin is at (3, 0, 0) in root1's space, 3 along x
    // and 2 below the pivot in z.
    const real32 RootPivot[3] = {2, 10, 0};
    // In root1's own space the pivot is (0, 0, 2). The turn of 90 degrees about y takes it to (2,
    // 0, 0), and the translation then adds 10 in y.
    ExpectNear(RootPivot, Root.World.Position, 3, 1e-5f, "root1 world");
    ExpectNear(Root.World.Position, Root.Local.Position, 3, 0, "root1 local");
    ExpectNear(Root.World.Orientation, Root.Local.Orientation, 4, 0, "root1 local");
    const real32 Expected[3] = {3, 0, -2};
    ExpectNear(Expected, Child.Local.Position, 3, 1e-5f, "joint2 local");
}

TEST_F(MayaBonesTest, AJointScaledToZeroGivesItsChildAFiniteTransform)
{
    // A zero scale leaves a matrix without an inverse, which a child's local transform would need.
    // flat loses all three axes and also feeds its zeros to its child's inverse scale; squashed
    // loses only y.
    Mel("createNode joint -n flat; setAttr flat.s 0 0 0; setAttr flat.t 1 2 3;"
        "createNode joint -n under -p flat; setAttr under.t 0 4 0; connectAttr flat.s under.is;"
        "createNode transform -n squashed; setAttr squashed.s 1 0 1; createNode transform -n onTop -p squashed;"
        "setAttr onTop.t 0 5 0");
    // Held but not counted: whether such matrices draw a warning is left open here.
    LogCapture Log;
    Walk();
    for (const char *Name : {"flat", "under", "squashed", "onTop"})
    {
        SCOPED_TRACE(Name);
        ToolBoneEntry *Entry = Bone(Name);
        ASSERT_NE(nullptr, Entry);
        BoneTransforms Own = TransformsOf(Entry);
        for (const Transform *Each : {&Own.Local, &Own.World})
        {
            for (real32 Value : Each->Position)
                EXPECT_TRUE(std::isfinite(Value));
            for (real32 Value : Each->Orientation)
                EXPECT_TRUE(std::isfinite(Value));
            for (real32 Value : Each->ScaleShear)
                EXPECT_TRUE(std::isfinite(Value));
            EXPECT_NEAR(1, QuaternionLength(Each->Orientation), 1e-6);
        }
        MPoint Pivot = Entry->Value->Pivot;
        EXPECT_TRUE(std::isfinite(Pivot.x) && std::isfinite(Pivot.y) && std::isfinite(Pivot.z));
    }
    // The squashed parent keeps x and z: the child's local position along
    // them is still recovered, the collapsed y is not.
    BoneTransforms OnTop = TransformsOf(Bone("onTop"));
    // onTop sits at 0 5 0 below a parent scaled by 1 0 1. The 5 is multiplied by 0, so the world
    // transform holds no trace of it, and y is left unchecked.
    EXPECT_NEAR(0, OnTop.Local.Position[0], 1e-6);
    EXPECT_NEAR(0, OnTop.Local.Position[2], 1e-6);
}

TEST_F(MayaBonesTest, ExtendedDataHoldsEachKindOfAttributeUnderItsOwnName)
{
    // The second prop at the root makes the name shared, so plug names have to carry the path
    // arm|prop, and the name checks at the end can catch a path that slips through. The tags are
    // set at 0, 1 and 4 to leave a gap.
    Mel("currentUnit -l meter; createNode transform -n arm; createNode transform -n prop -p arm;"
        "createNode transform -n prop; setAttr arm|prop.tx 2;"
        "addAttr -ln flag -at bool arm|prop; setAttr arm|prop.flag on;"
        "addAttr -ln small -at byte -dv 7 arm|prop; addAttr -ln letter -at char -dv 65 arm|prop;"
        "addAttr -ln count -at short -dv -3 arm|prop; addAttr -ln hits -at long -dv 40000 arm|prop;"
        "addAttr -ln ratio -at float -dv 0.25 arm|prop; addAttr -ln weight -at double -dv 1.5 arm|prop;"
        "addAttr -ln reach -at doubleLinear arm|prop; setAttr arm|prop.reach 0.5;"
        "addAttr -ln spin -at doubleAngle arm|prop; setAttr arm|prop.spin 180;"
        "addAttr -ln when -at time arm|prop; setAttr arm|prop.when 48;"
        "addAttr -ln kind -at enum -en \"low:mid:high\" arm|prop; setAttr arm|prop.kind 2;"
        "addAttr -ln note -dt \"string\" arm|prop; setAttr arm|prop.note -type \"string\" \"left hand\";"
        "addAttr -ln tags -dt \"string\" -m arm|prop; setAttr arm|prop.tags[0] -type \"string\" \"a\";"
        "setAttr arm|prop.tags[1] -type \"string\" \"b\"; setAttr arm|prop.tags[4] -type \"string\" \"c\";"
        "addAttr -ln aim -at double3 arm|prop; addAttr -ln samples -at double -m arm|prop;"
        "setAttr arm|prop.samples[0] 4");
    Walk();
    ToolBoneEntry *Entry = Bone("arm|prop");
    ASSERT_NE(nullptr, Entry);
    bone Record = ExtendedBone(Entry);
    const VariantReference &Data = Record.ExtendedData;
    ASSERT_NE(nullptr, Data.Type);

    struct Expectation
    {
        const char *Name;
        uint32 Kind;
        real64 Value;
    };
    // The scene is in metres, but lengths come out in centimetres: 2 gives 200 and 0.5 gives 50.
    // An angle of 180 degrees comes out as pi radians, and frame 48 at 24 frames a second as 2
    // seconds. Booleans, bytes, chars, shorts, longs and enums all become Int32Member; floats,
    // doubles, lengths, angles and times become Real32Member. The compound aim shows up only
    // through children such as aimX.
    const Expectation Expected[] = {
        {"translateX", Real32Member, 200}, // centimetres
        {"visibility", Int32Member, 1},   {"flag", Int32Member, 1},      {"small", Int32Member, 7},
        {"letter", Int32Member, 65},      {"count", Int32Member, -3},    {"hits", Int32Member, 40000},
        {"ratio", Real32Member, 0.25},    {"weight", Real32Member, 1.5}, {"reach", Real32Member, 50},
        {"spin", Real32Member, 3.14159265358979}, {"when", Real32Member, 2}, {"kind", Int32Member, 2},
        {"aimX", Real32Member, 0},
    };
    for (const Expectation &Each : Expected)
    {
        void *Value = nullptr;
        const MemberDefinition *Found = Member(Data, Each.Name, &Value);
        ASSERT_NE(nullptr, Found) << Each.Name;
        EXPECT_EQ(Each.Kind, Found->Type) << Each.Name;
        if (Each.Kind == Int32Member)
            EXPECT_EQ((int32)Each.Value, *(int32 *)Value) << Each.Name;
        else
            EXPECT_NEAR(Each.Value, *(real32 *)Value, 1e-5) << Each.Name;
    }
    void *Note = nullptr;
    ASSERT_NE(nullptr, Member(Data, "note", &Note));
    EXPECT_STREQ("left hand", *(const char **)Note);
    void *Tags = nullptr;
    const MemberDefinition *TagsMember = Member(Data, "tags", &Tags);
    ASSERT_NE(nullptr, TagsMember);
    EXPECT_EQ((uint32)ReferenceToArrayMember, TagsMember->Type);
    struct StringArray
    {
        int32 Count;
        const char **Strings;
    } Array;
    // The member holds a count followed by a pointer to the strings. Copying it into a local
    // struct assumes nothing about the alignment of Tags. CopyBytes takes the size, then the
    // source, then the destination.
    CopyBytes(sizeof(Array), Tags, &Array);
    // Only elements that exist are taken, and the gap closes: tags[4] ends up as Strings[2], so
    // the original index is not kept.
    ASSERT_EQ(3, Array.Count);
    EXPECT_STREQ("a", Array.Strings[0]);
    EXPECT_STREQ("b", Array.Strings[1]);
    EXPECT_STREQ("c", Array.Strings[2]);
    // Compares addresses, not text: the exported string has to be the table's own copy.
    EXPECT_EQ(InternString(Strings, "c"), Array.Strings[2]) << "interned";

    // No compound, matrix or message attribute, no instance groups, and no
    // name carries its node's path.
    for (const std::string &Name : MemberNames(Data))
    {
        EXPECT_EQ(std::string::npos, Name.find('|')) << Name;
        EXPECT_EQ(std::string::npos, Name.find('.')) << Name;
        // Whole names are compared, so "aim" is refused here while aimX, checked above, is
        // allowed.
        for (const char *Absent : {"translate", "aim", "worldMatrix", "message", "instObjGroups", "samples"})
            EXPECT_NE(Absent, Name);
    }
    EXPECT_EQ(nullptr, Record.LightInfo);
}

TEST_F(MayaBonesTest, LightsAndCamerasCarryTheirShapesAttributes)
{
    // The attributes are set by their short names (in, fl, imn) but looked up below by their long
    // ones: intensity, focalLength and imageName. The node plain has no shape and must count as
    // neither light nor camera.
    Mel("createNode transform -n lamp; createNode pointLight -n lampShape -p lamp; setAttr lampShape.in 3;"
        "createNode transform -n eye; createNode camera -n eyeShape -p eye; setAttr eyeShape.fl 50;"
        "setAttr eyeShape.imn -type \"string\" \"eye\"; createNode transform -n plain");
    Walk();
    ToolBoneEntry *Lamp = Bone("lamp"), *Eye = Bone("eye"), *Plain = Bone("plain");
    // Bone returns null on a miss, so the test stops here before an entry is used.
    ASSERT_TRUE(Lamp && Eye && Plain);
    EXPECT_TRUE(IsLightBone(Context, Lamp));
    EXPECT_FALSE(IsCameraBone(Context, Lamp));
    EXPECT_TRUE(IsCameraBone(Context, Eye));
    EXPECT_FALSE(IsLightBone(Context, Eye));
    EXPECT_FALSE(IsLightBone(Context, Plain) || IsCameraBone(Context, Plain));

    bone LampRecord = ExtendedBone(Lamp);
    ASSERT_NE(nullptr, LampRecord.LightInfo);
    void *Intensity = nullptr;
    ASSERT_NE(nullptr, Member(LampRecord.LightInfo->ExtendedData, "intensity", &Intensity));
    // Exact comparison works because 3, like the 50 below, has an exact float value.
    EXPECT_EQ(3.0f, *(real32 *)Intensity);
    EXPECT_EQ(nullptr, Member(LampRecord.ExtendedData, "intensity", nullptr)) << "the shape's, not the bone's";
    EXPECT_NE(nullptr, Member(LampRecord.ExtendedData, "translateX", nullptr));

    bone EyeRecord = ExtendedBone(Eye);
    ASSERT_NE(nullptr, EyeRecord.CameraInfo);
    void *Focal = nullptr, *Image = nullptr;
    ASSERT_NE(nullptr, Member(EyeRecord.CameraInfo->ExtendedData, "focalLength", &Focal));
    EXPECT_EQ(50.0f, *(real32 *)Focal);
    ASSERT_NE(nullptr, Member(EyeRecord.CameraInfo->ExtendedData, "imageName", &Image));
    EXPECT_STREQ("eye", *(const char **)Image);
}

TEST_F(MayaBonesTest, AnAttributeFedByAMaterialEntryIsAReferenceToItsMaterial)
{
    // The file node grain plays two parts: it feeds paint's colour, which brings it into the
    // materials of the shaded mesh, and its alpha drives the float attribute glow on a joint.
    Mel("createNode transform -n holder; createNode mesh -n holderShape -p holder;"
        "createNode lambert -n paint; createNode shadingEngine -n paintSG; connectAttr paint.oc paintSG.ss;"
        "connectAttr holderShape.iog[0] paintSG.dsm[0]; createNode file -n grain; connectAttr grain.oc paint.c;"
        "createNode joint -n driven; addAttr -ln glow -at float driven; connectAttr grain.oa driven.glow");
    Walk();
    ToolMaterialEntry *Grain = FindMaterialEntry(Context, NodeNamed("grain"));
    ASSERT_NE(nullptr, Grain);
    material Made = {};
    // Has to be set before ExtendedBone runs, since the reference written into the extended data
    // is the pointer that the entry holds at that moment.
    Grain->Material = &Made;
    bone Record = ExtendedBone(Bone("driven"));
    void *Value = nullptr;
    const MemberDefinition *Glow = Member(Record.ExtendedData, "glow", &Value);
    ASSERT_NE(nullptr, Glow);
    // glow was declared as a float, yet the connection decides the member's kind: it holds a
    // pointer to the material instead of a number.
    EXPECT_EQ((uint32)ReferenceMember, Glow->Type);
    EXPECT_EQ(MaterialType, Glow->ReferenceType);
    EXPECT_EQ(&Made, *(material **)Value);
}

TEST_F(MayaBonesTest, NamesAndTracksOfBonesWhoseNamesAreShared)
{
    Mel("createNode transform -n arm; createNode joint -n joint1 -p arm; createNode transform -n leg;"
        "createNode joint -n joint1 -p leg; addAttr -ln weightBias -at double -dv 0.5 leg|joint1");
    Walk();
    ToolBoneEntry *Arm = Bone("arm|joint1"), *Leg = Bone("leg|joint1");
    ASSERT_TRUE(Arm && Leg);
    EXPECT_STREQ("arm|joint1", GetBoneNameText(Arm));
    // Kept from before the second call to show that both calls return the same buffer: after that
    // call, First reads "leg|joint1" too. A caller that needs the name for longer takes it from
    // CopyBoneName, which still gives Arm's name afterwards.
    const char *First = GetBoneNameText(Arm);
    const char *Second = GetBoneNameText(Leg);
    EXPECT_EQ(First, Second) << "one text, overwritten by each call";
    EXPECT_STREQ("leg|joint1", Second);
    EXPECT_STREQ("arm|joint1", CopyBoneName(Context, Arm, Strings));

    // Only leg|joint1 was given weightBias, and it is the first entry in its owner's list.
    ASSERT_NE(nullptr, Leg->Owner->FirstAttributeEntry);
    ToolAttributeEntry *Track = Leg->Owner->FirstAttributeEntry;
    EXPECT_STREQ("weightBias", CopyAttributeTrackName(Context, Track, Strings));
    real32 Value = 0;
    GetAttributeTrackValue(&Value, Context, Track);
    EXPECT_EQ(0.5f, Value);
    // weightBias is a number, so it does not count as a text track.
    EXPECT_EQ(0, GetBoneTextTrackCount(Context, Leg));

    // The node part goes up to the first dot whatever the plug name holds.
    const char *Cases[][3] = {{"joint1.tx", "joint1", "tx"},
                              {"leg|joint1.weights[0]", "joint1", "weights[0]"},
                              {"bump1.normalCamera", "bump1", "normalCamera"},
                              {"node.parent.child", "node", "parent.child"},
                              {"nodot", "node", "ot"}};
    // Each case holds a plug name, a node name and the expected rest. A path before the node name
    // is skipped as well, and later dots stay in the result, as in "parent.child". The last case
    // has no dot to stop at: "nodot" and "node" share "nod", and what follows it, "ot", is
    // expected.
    for (const auto &Case : Cases)
        EXPECT_STREQ(Case[2], SkipNodeNamePrefix(Case[0], Case[1])) << Case[0];
}

} // namespace
