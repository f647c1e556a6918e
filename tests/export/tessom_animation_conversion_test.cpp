/*
 * Exports fake scenes whose bones move by functions of time, and holds the tracks in the written
 * file against those same functions. A test fills Scene, changes settings of the parsed scene in a
 * callback, and gets the first track group of the loaded file from ExportGroup. That call also
 * sets Animation, whose TimeStep and Duration MeasureTrack and the tests use to find the sample
 * times, so it has to succeed before anything is measured. Timing, fitting tolerances,
 * uncompressed curves, root motion, attribute tracks and text tracks are checked this way.
 */
#include "export/tessom_animation_conversion.h"

#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_bspline_fitting.h"
#include "rt/tessom_math.h"
#include "rt/tessom_periodic_loop.h"
#include "tests/export/fake_scene_export.h"
#include "tests/export/file_settings_edits.h"
#include "tests/rt/math_test_helpers.h"
#include "tests/support/log_capture.h"
#include "tests/support/track_curve_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Ids by which the tests find settings. ConstantMotion and VariableDelta are no settings of their
// own but choices of RootMotionType, handed to SelectChoice.
const uint32 IncludeData = 2, IncludeReference = 75, MoveToOrigin = 97, Compress = 52, Reduce = 68,
             StoreUnchanging = 107, OrientationTolerance = 150, RootMotionType = 185, ConstantMotion = 177,
             VariableDelta = 178;

// Writes the pose at Seconds: 3 reals of position, 4 of orientation with the scalar part last, and
// 9 of scale-shear. The same function feeds the export and later gives the expected values, so it
// must return the same pose whenever it is asked for the same time.
typedef std::function<void(real32 Seconds, real32 *Position, real32 *Orientation, real32 *ScaleShear)> Motion;

// A turn of Angle radians about the unit Axis.
void AxisTurn(const real32 *Axis, real32 Angle, real32 *Orientation)
{
    // A quaternion holds half the angle: 0.5 radians about z gives (0, 0, 0.247, 0.969). With an
    // axis not of unit length the result would not be a unit quaternion.
    for (int Component = 0; Component < 3; ++Component)
        Orientation[Component] = Axis[Component] * std::sin(Angle / 2);
    Orientation[3] = std::cos(Angle / 2);
}

// A bone that moves along a wave, turns back and forth about a tilted axis
// and swells.
void Wave(real32 Seconds, real32 *Position, real32 *Orientation, real32 *ScaleShear)
{
    Position[0] = 10 * std::sin(4 * Seconds);
    Position[1] = 5 + 30 * Seconds;
    Position[2] = -2 * std::cos(7 * Seconds);
    // Of unit length, as AxisTurn needs: 0.36 + 0.64 = 1.
    const real32 Axis[3] = {0.6f, 0.8f, 0};
    AxisTurn(Axis, 1.2f * std::sin(5 * Seconds), Orientation);
    // Indices 0, 4 and 8 are the diagonal of the 3x3 matrix and grow from 1 to 1.1 in a third of a
    // second; index 1 adds a small shear, the rest stay 0.
    for (int Index = 0; Index < 9; ++Index)
        ScaleShear[Index] = Index % 4 == 0 ? 1 + 0.3f * Seconds : (Index == 1 ? 0.1f * std::sin(3 * Seconds) : 0);
}

// The same pose all the time, no part of it the identity.
void Posed(real32, real32 *Position, real32 *Orientation, real32 *ScaleShear)
{
    const real32 Axis[3] = {0, 0, 1};
    Position[0] = 3, Position[1] = 4, Position[2] = 5;
    AxisTurn(Axis, 0.5f, Orientation);
    // Twice the size along each axis, so that a track falling back to the identity would show.
    for (int Index = 0; Index < 9; ++Index)
        ScaleShear[Index] = Index % 4 == 0 ? 2.0f : 0.0f;
}

// Holds a scene with one animation of 10 frames at 30 per second, a third of a second long. Tests
// add bones first and export after; settings can be changed only in the callback given to
// ExportGroup or ExportParse, since the items belong to the parsed scene.
class AnimationConversionTest : public FakeSceneExportTest
{
protected:
    void SetUp() override
    {
        // The base class sets up first, so that the values below are the ones that stay.
        FakeSceneExportTest::SetUp();
        Scene.Animations = 1;
        Scene.AnimationFrames = 10;
        Scene.SecondsPerFrame = 1.0f / 30;
    }
    int AddBone(const char *Name, int Parent, const Motion &Moves)
    {
        FakeBone Bone;
        Bone.Name = Name;
        Bone.Parent = Parent;
        Bone.Motion = Moves;
        Scene.Bones.push_back(Bone);
        // The index returned is what a child bone passes as Parent; a root passes -1.
        return (int)Scene.Bones.size() - 1;
    }
    // The node's track-group item and a bone's animation item, once parsed.
    static SettingsTreeItem *GroupItem(ParsedScene *Parse)
    {
        ToolNodeIterator Nodes;
        GraphToolNodes(&Nodes, Parse->NodeGraph);
        // Takes the node the iterator starts on, the first of the graph.
        return Nodes.Current->TrackGroupSettingsItem;
    }
    SettingsTreeItem *BoneItem(int Bone) { return Scene.BoneEntries[Bone]->AnimationSettingsItem; }
    void SetForBones(uint32 Id, int32 Value)
    {
        for (ToolBoneEntry *Bone : Scene.BoneEntries)
            SetSettingInteger(Bone->AnimationSettingsItem, Id, Value);
    }
    // Exports with Edit applied and gives the file's first track group.
    const track_group *ExportGroup(const std::function<void(ParsedScene *Parse)> &Edit = nullptr)
    {
        // Edit runs on the parsed scene before the file is written, so what it sets decides what
        // is exported.
        EXPECT_TRUE(ExportParse(Edit));
        const FileInfo *Info = Load();
        // A function that returns a value cannot use the ASSERT macros, so a missing group is
        // recorded as a failure and given back as null, which callers have to check.
        if (!Info || Info->AnimationCount != 1 || Info->Animations[0]->TrackGroupCount < 1)
        {
            ADD_FAILURE() << "no track group";
            return nullptr;
        }
        // Set only on success: after a null result it still has its earlier value.
        Animation = Info->Animations[0];
        return Animation->TrackGroups[0];
    }
    // The largest distance of a track's curve from the tool's values at
    // every sample (orientations as angles in degrees), the tool's values
    // taken through Convert first.
    struct Deviation
    {
        // The scale-shear figure is the root of the summed squares over all nine values, not the
        // largest single difference.
        real32 Position = 0, Degrees = 0, ScaleShear = 0;
    };
    Deviation MeasureTrack(const transform_track &Track, const Motion &Moves,
                           const std::function<void(real32 *, real32 *, real32 *)> &Convert = nullptr)
    {
        Deviation Worst;
        // The steps between samples plus one: 1/3 s in steps of 1/60 s are 20 steps and 21
        // samples. Rounding keeps a quotient just below 20 from losing the last sample.
        int32 Samples = (int32)std::lround(Animation->Duration / Animation->TimeStep) + 1;
        const real32 Zero[3] = {0, 0, 0};
        for (int32 Sample = 0; Sample < Samples; ++Sample)
        {
            real32 Seconds = Sample * Animation->TimeStep;
            // Fitted takes each of the three curves in turn, so it has room for the widest, the
            // nine values of scale-shear.
            real32 Position[3], Orientation[4], ScaleShear[9], Fitted[9];
            Moves(Seconds, Position, Orientation, ScaleShear);
            // Brings the expected pose into the file's coordinates, so that both sides are
            // compared in the same units and handedness.
            if (Convert)
                Convert(Position, Orientation, ScaleShear);
            EvaluateTrackCurve(Track.PositionCurve, 3, false, Animation->TimeStep, Seconds, Zero, Fitted);
            // Fitted becomes the difference itself, whose length is the distance.
            VectorSubtract3(Fitted, Fitted, Position);
            Worst.Position = std::max(Worst.Position, VectorLength3(Fitted));
            EvaluateTrackCurve(Track.OrientationCurve, 4, true, Animation->TimeStep, Seconds, IdentityOrientation,
                               Fitted);
            Worst.Degrees = std::max(Worst.Degrees, (real32)TurnDegreesBetween(Fitted, Orientation));
            EvaluateTrackCurve(Track.ScaleShearCurve, 9, false, Animation->TimeStep, Seconds, IdentityScaleShear,
                               Fitted);
            real32 Squares = 0;
            for (int Index = 0; Index < 9; ++Index)
                Squares += (Fitted[Index] - ScaleShear[Index]) * (Fitted[Index] - ScaleShear[Index]);
            Worst.ScaleShear = std::max(Worst.ScaleShear, std::sqrt(Squares));
        }
        return Worst;
    }

    // The animation of the last successful ExportGroup, pointing into the loaded file.
    const animation *Animation = nullptr;
};

TEST_F(AnimationConversionTest, TimingFollowsTheRangeAndTheOversampling)
{
    Scene.FileName = "walk.ma";
    int Samples = 0;
    // Counts how often the exporter asks for a pose, then passes on to Wave.
    AddBone("hip", -1, [&](real32 Seconds, real32 *P, real32 *Q, real32 *S) {
        ++Samples;
        Wave(Seconds, P, Q, S);
    });
    ASSERT_NE(nullptr, ExportGroup());
    // 10 frames at 30 per second, oversampled twice: 21 samples 1/60 s apart.
    EXPECT_STREQ("walk.ma", Animation->Name);
    EXPECT_FLOAT_EQ(2.0f, Animation->Oversampling);
    EXPECT_FLOAT_EQ(1.0f / 60, Animation->TimeStep);
    EXPECT_FLOAT_EQ(1.0f / 3, Animation->Duration);
    EXPECT_GE(Samples, 21);  // the skeleton stage reads the bone too
    const transform_track &Hip = Animation->TrackGroups[0]->TransformTracks[0];
    // Makes sure there is a last knot to look at below.
    ASSERT_GE(Hip.PositionCurve.KnotCount, 2);
    // Compared exactly: the last knot has to be the duration itself, not merely near it.
    EXPECT_EQ(Animation->Duration, Hip.PositionCurve.Knots[Hip.PositionCurve.KnotCount - 1]);
}

// Fitted curves keep to the bones' tolerances (position 0.01, orientation
// 1 degree, scale-shear 0.001) at every sample, also once the file is
// mirrored into left-handed metres.
TEST_F(AnimationConversionTest, FittedTracksStayWithinTheTolerancesAfterTheCoordinateConversion)
{
    AddBone("hip", -1, Wave);
    for (bool Mirrored : {false, true})
    {
        SCOPED_TRACE(Mirrored ? "left-handed metres" : "the tool's coordinates");
        const track_group *Group = ExportGroup([&](ParsedScene *Parse) {
            // With the move to the origin on, the track would hold the motion relative to its
            // first pose and could not be compared with Wave directly.
            SetSettingInteger(GroupItem(Parse), MoveToOrigin, 0);
            if (Mirrored)
            {
                SettingsTreeItem *File = FindSettingsChild(Parse->SettingsRoot, FileSettingsId);
                SelectChoice(File, 136, 140);
                SetSettingInteger(File, 144, 1);
                SetPropertyReal(FindSetting(File, 145), 1.0f);
            }
        });
        ASSERT_NE(nullptr, Group);
        ASSERT_EQ(1, Group->TransformTrackCount);
        real32 Scale = Mirrored ? 0.01f : 1.0f;
        // Scales by a hundredth and turns z around when mirrored: a position of (10, 5, -2)
        // becomes (0.1, 0.05, 0.02).
        const real32 L[9] = {Scale, 0, 0, 0, Scale, 0, 0, 0, Mirrored ? -Scale : Scale};
        real32 InverseL[9];
        MatrixInvert3x3(InverseL, L);
        const real32 Zero[3] = {0, 0, 0};
        // The same basis change is applied to Wave's poses, so the fit is judged in the
        // coordinates it was written in.
        Deviation Worst = MeasureTrack(Group->TransformTracks[0], Wave, [&](real32 *P, real32 *Q, real32 *S) {
            ApplyBasisToTransform(Zero, L, InverseL, P, Q, S);
        });
        // The position tolerance shrinks with the unit, to 0.0001 in metres, while angles and
        // scale-shear do not depend on it. The factor 1.001 leaves room for rounding.
        EXPECT_LE(Worst.Position, 0.01f * Scale * 1.001f);
        EXPECT_LE(Worst.Degrees, 1.0f);
        EXPECT_LE(Worst.ScaleShear, 0.001f * 1.001f);
        EXPECT_GT(Worst.Degrees, 0.0f);  // a fit, not the samples
    }
}

// The orientation tolerance is in degrees and converted once: each setting
// bounds the error, and a coarser one needs fewer knots, far fewer than the
// samples.
TEST_F(AnimationConversionTest, OrientationToleranceIsTheAngleItNames)
{
    // 60 frames oversampled twice make 121 samples.
    Scene.AnimationFrames = 60;
    AddBone("hip", -1, Wave);
    // Larger than any knot count to come, so the first tolerance always passes the comparison.
    int32 PreviousKnots = 1 << 30;
    for (real32 Degrees : {0.25f, 1.0f, 5.0f})
    {
        SCOPED_TRACE(Degrees);
        const track_group *Group = ExportGroup([&](ParsedScene *Parse) {
            SetSettingInteger(GroupItem(Parse), MoveToOrigin, 0);
            SetPropertyReal(FindSetting(BoneItem(0), OrientationTolerance), Degrees);
        });
        ASSERT_NE(nullptr, Group);
        const transform_track &Hip = Group->TransformTracks[0];
        EXPECT_LE(MeasureTrack(Hip, Wave).Degrees, Degrees);
        // Tolerances run from fine to coarse, so the count may stay the same or fall but not rise.
        EXPECT_LE(Hip.OrientationCurve.KnotCount, PreviousKnots);
        // The division is a whole-number one: fewer than 60 knots for 121 samples.
        EXPECT_LT(Hip.OrientationCurve.KnotCount, 121 / 2);
        PreviousKnots = Hip.OrientationCurve.KnotCount;
    }
}

TEST_F(AnimationConversionTest, UnchangingBonesAreStoredOnlyWhenAskedAndThenReduced)
{
    AddBone("hip", -1, Wave);
    AddBone("knee", 0, Posed);
    struct Case
    {
        bool Store, Reduce;
        int32 Tracks;
        // The 0 of the first case is never compared, since the knee has no track there and the
        // loop moves on.
        int32 KneeKnots;  // of each curve; -1 for at least two
    } Cases[] = {{false, true, 1, 0}, {true, true, 2, 1}, {true, false, 2, -1}};
    for (const Case &C : Cases)
    {
        SCOPED_TRACE(testing::Message() << "store " << C.Store << " reduce " << C.Reduce);
        const track_group *Group = ExportGroup([&](ParsedScene *) {
            // Both settings are set on the hip too, but its motion changes, so its track is
            // written in each case.
            SetForBones(StoreUnchanging, C.Store);
            SetForBones(Reduce, C.Reduce);
        });
        ASSERT_NE(nullptr, Group);
        ASSERT_EQ(C.Tracks, Group->TransformTrackCount);
        const transform_track *Knee = FindTransformTrack(*Group, "knee");
        // The knee is the only track that may be missing: one track means the hip alone, two mean
        // both.
        ASSERT_EQ(C.Tracks == 2, Knee != nullptr);
        if (!Knee)
            continue;
        for (const curve *Curve : {&Knee->PositionCurve, &Knee->OrientationCurve, &Knee->ScaleShearCurve})
        {
            if (C.KneeKnots >= 0)
            {
                // A reduced constant curve is of degree 0 with a single knot; without the
                // reduction at least two knots remain.
                EXPECT_EQ(0, Curve->Degree);
                EXPECT_EQ(C.KneeKnots, Curve->KnotCount);
            }
            else
                EXPECT_GE(Curve->KnotCount, 2);
        }
        EXPECT_LE(MeasureTrack(*Knee, Posed).Position, 1e-5f);
    }
}

TEST_F(AnimationConversionTest, WithoutCompressionEveryCurveIsTheRawSamples)
{
    AddBone("hip", -1, Wave);
    const track_group *Group = ExportGroup([&](ParsedScene *Parse) {
        SetSettingInteger(GroupItem(Parse), MoveToOrigin, 0);
        SetForBones(Compress, 0);
    });
    ASSERT_NE(nullptr, Group);
    const transform_track &Hip = Group->TransformTracks[0];
    const curve *Curves[3] = {&Hip.PositionCurve, &Hip.OrientationCurve, &Hip.ScaleShearCurve};
    const int32 Dimensions[3] = {3, 4, 9};
    for (int Index = 0; Index < 3; ++Index)
    {
        EXPECT_EQ(0, Curves[Index]->Degree);
        EXPECT_EQ(0, Curves[Index]->KnotCount);
        // One control per value and sample: 63 for position, 84 for orientation and 189 for
        // scale-shear.
        EXPECT_EQ(21 * Dimensions[Index], Curves[Index]->ControlCount);
    }
    real32 Position[3], Orientation[4], ScaleShear[9];
    Wave(20 * Animation->TimeStep, Position, Orientation, ScaleShear);
    // The last sample is number 20, so its position starts at control 20 x 3 = 60 and its
    // orientation at 20 x 4 = 80.
    EXPECT_TRUE(RealsNear(Position, Hip.PositionCurve.Controls + 60, 3, 1e-5f));
    EXPECT_TRUE(SameRotation(Orientation, Hip.OrientationCurve.Controls + 80, 1e-6f));
    Deviation Worst = MeasureTrack(Hip, Wave);
    EXPECT_LE(Worst.Position, 1e-5f);
    EXPECT_LE(Worst.ScaleShear, 1e-6f);
}

// Root motion on the root bone: "Move to Origin" hands its first pose to
// the placement; constant motion extraction takes a straight walk's drift
// out as the loop translation and a turning walk's as a periodic loop.
TEST_F(AnimationConversionTest, RootMotionIsMovedToTheOriginAndMadeLoopable)
{
    const real32 Up[3] = {0, 1, 0};
    Motion Straight = [](real32 Seconds, real32 *P, real32 *Q, real32 *S) {
        Posed(Seconds, P, Q, S);
        // The drift is 90 units a second, 30 over the third of a second.
        P[0] += 90 * Seconds;
        P[1] += 0.001f * std::sin(9 * Seconds);  // below the position tolerance
    };
    // Walking round a circle, facing along it: a screw motion.
    Motion Turning = [&](real32 Seconds, real32 *P, real32 *Q, real32 *S) {
        // Only Posed's scale-shear is kept; position and orientation are replaced below.
        Posed(Seconds, P, Q, S);
        real32 Angle = 3 * Seconds;  // a turn of one radian over the range
        // On a circle of radius 50 the walk goes from (0, 0, 50) to about (42.07, 0, 27.02).
        P[0] = 50 * std::sin(Angle), P[1] = 0, P[2] = 50 * std::cos(Angle);
        AxisTurn(Up, Angle, Q);
    };
    // A straight walk that turns 7 degrees, within the default rotation
    // tolerance of 10 degrees.
    Motion Veering = [&](real32 Seconds, real32 *P, real32 *Q, real32 *S) {
        Straight(Seconds, P, Q, S);
        // 3 * Seconds runs from 0 to 1 over the range, so the turn grows evenly to 7 degrees, here
        // in radians.
        AxisTurn(Up, 3 * Seconds * 7 * 0.017453292f, Q);
    };
    struct Case
    {
        const char *Name;
        Motion Moves;
        uint32 Choice;
        bool MoveToOrigin;
        // The flags follow the choice of root motion, not the move to the origin: constant motion
        // gives 3 with it and without. Loop tells whether a periodic loop is expected, which takes
        // a turn beyond the tolerance: one radian is about 57 degrees, the veering walk has 7.
        int32 Flags;
        bool Loop;
    } Cases[] = {
        {"no accumulation", Straight, 176, true, 2, false},
        {"constant motion, straight", Straight, ConstantMotion, false, 3, false},
        {"constant motion, turning, at the origin", Turning, ConstantMotion, true, 3, true},
        {"constant motion, veering within the tolerance", Veering, ConstantMotion, false, 3, false},
        {"variable delta", Straight, VariableDelta, true, 6, false},
    };
    for (const Case &C : Cases)
    {
        SCOPED_TRACE(C.Name);
        // Scene lives through all the cases, so the bone of the case before has to go, or two
        // would be exported.
        Scene.Bones.clear();
        AddBone("hip", -1, C.Moves);
        const track_group *Group = ExportGroup([&](ParsedScene *Parse) {
            SelectChoice(GroupItem(Parse), RootMotionType, C.Choice);
            SetSettingInteger(GroupItem(Parse), MoveToOrigin, C.MoveToOrigin);
        });
        ASSERT_NE(nullptr, Group);
        EXPECT_EQ(C.Flags, Group->AccumulationFlags);
        EXPECT_EQ(C.Loop, Group->PeriodicLoop != nullptr);
        const transform_track &Hip = Group->TransformTracks[0];
        real32 First[3], Last[3], FirstTurn[4], LastTurn[4];
        const real32 Zero[3] = {0, 0, 0};
        // The written track's first and last pose, to be held against the motion's own ends below.
        EvaluateTrackCurve(Hip.PositionCurve, 3, false, Animation->TimeStep, 0, Zero, First);
        EvaluateTrackCurve(Hip.PositionCurve, 3, false, Animation->TimeStep, Animation->Duration, Zero, Last);
        EvaluateTrackCurve(Hip.OrientationCurve, 4, true, Animation->TimeStep, 0, IdentityOrientation, FirstTurn);
        EvaluateTrackCurve(Hip.OrientationCurve, 4, true, Animation->TimeStep, Animation->Duration,
                           IdentityOrientation, LastTurn);
        real32 Start[3], StartTurn[4], End[3], EndTurn[4], ScaleShear[9];
        C.Moves(0, Start, StartTurn, ScaleShear);
        C.Moves(Animation->Duration, End, EndTurn, ScaleShear);
        if (C.MoveToOrigin)
        {
            // The first pose moves into the group's placement, which leaves the track to start at
            // zero and unturned.
            EXPECT_TRUE(RealsNear(Start, Group->InitialPlacement.Position, 3, 1e-5f));
            EXPECT_TRUE(SameRotation(StartTurn, Group->InitialPlacement.Orientation, 1e-5f));
            EXPECT_TRUE(RealsNear(Zero, First, 3, 0.011f));
            EXPECT_TRUE(SameRotation(IdentityOrientation, FirstTurn, 0.001f));
        }
        // The two constant motion cases without a periodic loop, straight and veering.
        if (C.Flags == 3 && !C.Loop)
        {
            // The drift along x is the loop translation; y's wobble is snapped.
            const real32 Drift[3] = {End[0] - Start[0], 0, 0};
            // The drift is 30 along x. The wobble in y ends at 0.001 * sin(3), about 0.00014,
            // which would fail the 0.0001 allowed here if it were not snapped to zero.
            EXPECT_TRUE(RealsNear(Drift, Group->LoopTranslation, 3, 1e-4f));
            // With the drift taken out both ends meet, each within the position tolerance of 0.01,
            // hence 0.02.
            EXPECT_TRUE(RealsNear(First, Last, 3, 0.02f));
        }
        if (C.Loop)
        {
            // Exactly zero: the whole motion is in the periodic loop, and none of it is counted
            // again as a translation.
            EXPECT_TRUE(RealsNear(Zero, Group->LoopTranslation, 3, 0.0f));
            // The loop carries the first pose (at the origin, unturned) to
            // the last one (moved to the origin with the first).
            real32 Position[3] = {0, 0, 0}, Orientation[4] = {0, 0, 0, 1}, Moved[3];
            ApplyPeriodicLoop(Group->PeriodicLoop, Animation->Duration, Position, Orientation);
            // The turning walk starts unturned, so moving it to the origin is a plain subtraction,
            // giving about (42.07, 0, -22.98), and its last orientation can be compared as it is.
            VectorSubtract3(Moved, End, Start);
            EXPECT_TRUE(RealsNear(Moved, Position, 3, 0.01f));
            EXPECT_TRUE(SameRotation(EndTurn, Orientation, 1e-4f));
            // With the loop's motion taken out, the samples end where they began.
            EXPECT_TRUE(RealsNear(First, Last, 3, 0.03f));
            EXPECT_TRUE(SameRotation(FirstTurn, LastTurn, 0.002f));
        }
    }
}

TEST_F(AnimationConversionTest, AnimatedAttributesBecomeVectorTracksAndConstantOnesDoNot)
{
    AddBone("hip", -1, Wave);
    auto AddAttribute = [&](const char *Name, int Components, std::function<real32(real32)> Value) {
        FakeAttribute Attribute;
        Attribute.Name = Name;
        Attribute.Components = Components;
        Attribute.Value = Value;
        Scene.Attributes.push_back(Attribute);
    };
    // Serves both as the attribute's value in the scene and as the expected value of the track
    // below.
    auto Bias = [](real32 Seconds) { return 0.5f + 0.4f * std::sin(6 * Seconds); };
    AddAttribute("weightBias", 1, Bias);
    // Never changes, so it must give no track; together with the refused colour this leaves a
    // count of 1.
    AddAttribute("steady", 1, [](real32) { return 0.75f; });
    AddAttribute("colour", 5, Bias);  // no curve of five values a sample
    // In place before the export, so that the warning about the colour is caught.
    LogCapture Log;
    const track_group *Group = ExportGroup();
    ASSERT_NE(nullptr, Group);
    ASSERT_EQ(1, Group->VectorTrackCount);
    const vector_track &Track = Group->VectorTracks[0];
    EXPECT_STREQ("weightBias", Track.Name);
    EXPECT_EQ(1, Track.Dimension);
    EXPECT_EQ(2, Track.ValueCurve.Degree);
    const real32 Zero = 0;
    // Samples 0 to 20 are the whole range of 21, both ends included.
    for (int32 Sample = 0; Sample <= 20; ++Sample)
    {
        real32 Seconds = Sample * Animation->TimeStep, Value;
        EvaluateTrackCurve(Track.ValueCurve, 1, false, Animation->TimeStep, Seconds, &Zero, &Value);
        EXPECT_NEAR(Bias(Seconds), Value, 0.001f * 1.001f) << Sample;
    }
    // The attribute that is left out is reported, and only once.
    EXPECT_EQ(1, Log.CountContaining(LogWarning, "colour"));
}

TEST_F(AnimationConversionTest, TextTracksAreNamedAfterTheirBoneAndKeepTheBone)
{
    int Hip = AddBone("hip", -1, Posed);
    // Two text tracks, the second without entries; only the first is expected in the file.
    Scene.Bones[Hip].TextTracks = {{{0.1f, "step"}, {0.2f, "land"}}, {}};
    AddBone("knee", Hip, Posed);
    FakeAttribute Attribute;
    Attribute.Name = "weightBias";
    // Grows with time, so that it makes a vector track whenever the group's data is included.
    Attribute.Value = [](real32 Seconds) { return Seconds; };
    Scene.Attributes.push_back(Attribute);
    for (bool GroupData : {true, false})
    {
        SCOPED_TRACE(GroupData ? "group data included" : "group data left out");
        const track_group *Group = ExportGroup([&](ParsedScene *Parse) {
            // Neither bone moves, so with this off a transform track needs another reason to be
            // written, here the hip's text.
            SetForBones(StoreUnchanging, 0);
            SetSettingInteger(GroupItem(Parse), IncludeData, GroupData);
        });
        ASSERT_NE(nullptr, Group);
        ASSERT_EQ(1, Group->TextTrackCount);
        const text_track &Text = Group->TextTracks[0];
        EXPECT_STREQ("hip", Text.Name);
        ASSERT_EQ(2, Text.EntryCount);
        EXPECT_FLOAT_EQ(0.1f, Text.Entries[0].TimeStamp);
        EXPECT_STREQ("step", Text.Entries[0].Text);
        EXPECT_STREQ("land", Text.Entries[1].Text);
        // The unchanging hip keeps its track for its text; the knee has
        // none. Without the group's data only text tracks are built.
        EXPECT_EQ(GroupData ? 1 : 0, Group->TransformTrackCount);
        EXPECT_EQ(GroupData ? 1 : 0, Group->VectorTrackCount);
    }
}

TEST_F(AnimationConversionTest, GroupsLeftOutOfTheExportAreNotWritten)
{
    AddBone("hip", -1, Wave);
    // Exports without ExportGroup, which would count the missing track group as a failure.
    ASSERT_TRUE(ExportParse([&](ParsedScene *Parse) { SetSettingInteger(GroupItem(Parse), IncludeReference, 0); }));
    const FileInfo *Info = Load();
    ASSERT_NE(nullptr, Info);
    // The animation itself is still written; only its track group is gone, from the animation's
    // list and from the file's.
    ASSERT_EQ(1, Info->AnimationCount);
    EXPECT_EQ(0, Info->Animations[0]->TrackGroupCount);
    EXPECT_EQ(0, Info->TrackGroupCount);
}

} // namespace
