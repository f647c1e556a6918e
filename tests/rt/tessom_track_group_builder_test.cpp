/*
 * Builds track groups through the Begin, Set, Push and End calls, lays each one out in a single
 * block and checks the record that results. BuiltGroup does the last two steps, asking for the
 * size and then ending the builder, so a builder is finished once it has been handed over. The
 * tests cover sort order, array layout, unbalanced calls, bad counts and failed allocations. The
 * rest works on finished data: reducing constant samples, packing the flag halves, and changing
 * the basis of a group's curves, placement and periodic loop, for which GroupFixture supplies a
 * small group without a builder.
 */
#include "rt/tessom_track_group_builder.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_periodic_loop.h"
#include "tests/rt/math_test_helpers.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Ends the builder into a block of its own size; the block lives as long
// as the record.
struct BuiltGroup
{
    // Group points into this storage. A copied BuiltGroup would get a Block of its own while its
    // Group still pointed into the first one's.
    std::vector<uint32> Block;
    uint32 Size = 0;
    track_group *Group = nullptr;

    explicit BuiltGroup(TrackGroupBuilder *Builder)
    {
        // The size has to be asked for first: ending the builder also releases it, which the leak
        // check in the allocation test depends on.
        Size = GetResultingTrackGroupSize(Builder);
        // Size / 4 + 1 words cover a size that is not a multiple of 4; 10 bytes give 3 words. The
        // non-zero fill makes a field that was never written differ from the zeros and nulls the
        // tests expect.
        Block.assign(Size / 4 + 1, 0xDEADBEEFu);
        Group = EndTrackGroupInPlace(Builder, Block.data());
    }
    // One past the last byte of the reported size, not of Block, which is slightly longer. Tests
    // compare it with the end of the last array to show that the size and the layout agree.
    const uint8 *End() const { return (const uint8 *)Block.data() + Size; }
};

// Copies the names into strings so that a test can compare the whole order by content in one
// check, not by pointer.
std::vector<std::string> VectorTrackNames(const track_group *Group)
{
    std::vector<std::string> Names;
    for (int32 Index = 0; Index < Group->VectorTrackCount; ++Index)
    {
        Names.push_back(Group->VectorTracks[Index].Name);
    }
    return Names;
}

TEST(TrackGroupBuilder, TracksComeOutByNameWithEqualNamesInInsertionOrder)
{
    TrackGroupBuilder *Builder = BeginTrackGroup("group", 0, 0, 0, false);
    ASSERT_NE(nullptr, Builder);
    // Each track's single control tells the push it came from.
    const char *Names[] = {"b", "a", "c", "a", "a"};
    real32 Knot = 0;
    for (int32 Push = 0; Push < 5; ++Push)
    {
        real32 Control = (real32)Push;
        // One knot of one dimension, so the curve holds a single control: the number of the push.
        PushVectorTrack(Builder, Names[Push], 0, 1, 1, &Knot, &Control);
    }
    const char *TransformNames[] = {"hip", "foot", "knee"};
    for (const char *Name : TransformNames)
    {
        BeginTransformTrack(Builder, Name);
        EndTransformTrack(Builder);
    }
    BeginTextTrack(Builder, "z");
    EndTextTrack(Builder);
    BeginTextTrack(Builder, "y");
    EndTextTrack(Builder);

    BuiltGroup Built(Builder);
    ASSERT_NE(nullptr, Built.Group);
    EXPECT_STREQ("group", Built.Group->Name);
    EXPECT_EQ((std::vector<std::string>{"a", "a", "a", "b", "c"}), VectorTrackNames(Built.Group));
    // Pushes 1, 3 and 4 are the three "a" tracks, 0 is "b" and 2 is "c". A sort that is not stable
    // could swap the first three and still pass the check on names.
    const real32 PushOrder[] = {1, 3, 4, 0, 2};
    for (int32 Index = 0; Index < 5; ++Index)
    {
        EXPECT_EQ(PushOrder[Index], Built.Group->VectorTracks[Index].ValueCurve.Controls[0]) << Index;
    }
    ASSERT_EQ(3, Built.Group->TransformTrackCount);
    EXPECT_STREQ("foot", Built.Group->TransformTracks[0].Name);
    EXPECT_STREQ("hip", Built.Group->TransformTracks[1].Name);
    EXPECT_STREQ("knee", Built.Group->TransformTracks[2].Name);
    ASSERT_EQ(2, Built.Group->TextTrackCount);
    EXPECT_STREQ("y", Built.Group->TextTracks[0].Name);
}

TEST(TrackGroupBuilder, EmptyGroupIsTheRecordAloneWithDefaultsSet)
{
    // The three numbers differ so that the check for 2 below shows which of them lands in
    // AccumulationFlags. LOD error slots are asked for too, but with no transform tracks their
    // count stays 0.
    TrackGroupBuilder *Builder = BeginTrackGroup("empty", 1, 2, 3, true);
    ASSERT_NE(nullptr, Builder);
    BuiltGroup Built(Builder);
    // The block is no larger than the record, so the group's name takes up no room in it.
    EXPECT_EQ(sizeof(track_group), Built.Size);
    ASSERT_NE(nullptr, Built.Group);
    EXPECT_EQ(0, Built.Group->VectorTrackCount);
    EXPECT_EQ(0, Built.Group->TransformLODErrorCount);
    EXPECT_EQ(2, Built.Group->AccumulationFlags);
    EXPECT_EQ(nullptr, Built.Group->PeriodicLoop);
    EXPECT_EQ(nullptr, Built.Group->RootMotion);
    EXPECT_EQ(nullptr, Built.Group->ExtendedData.Type);
    EXPECT_EQ(nullptr, Built.Group->ExtendedData.Object);
    Transform Identity;
    MakeIdentityTransform(&Identity);
    // A comparison of bytes, so the placement must match what MakeIdentityTransform writes
    // exactly, flags included.
    EXPECT_EQ(0, std::memcmp(&Identity, &Built.Group->InitialPlacement, sizeof(Transform)));
}

TEST(TrackGroupBuilder, LODErrorSlotsOnlyWhenAskedForAndUnmeasured)
{
    for (bool32 Include : {false, true})
    {
        TrackGroupBuilder *Builder = BeginTrackGroup("g", 0, 0, 0, Include);
        ASSERT_NE(nullptr, Builder);
        BeginTransformTrack(Builder, "a");
        EndTransformTrack(Builder);
        BeginTransformTrack(Builder, "b");
        EndTransformTrack(Builder);
        BuiltGroup Built(Builder);
        ASSERT_NE(nullptr, Built.Group);
        // One slot for each of the two transform tracks when asked for, and none otherwise.
        ASSERT_EQ(Include ? 2 : 0, Built.Group->TransformLODErrorCount);
        for (int32 Index = 0; Index < Built.Group->TransformLODErrorCount; ++Index)
        {
            uint32 Bits;
            // Comparing the bits makes the match exact, and memcpy reads them without breaking the
            // aliasing rules.
            std::memcpy(&Bits, &Built.Group->TransformLODErrors[Index], sizeof(Bits));
            EXPECT_EQ(0x7F0FFFFFu, Bits);
        }
    }
}

TEST(TrackGroupBuilder, CurvesAreCopiedIntoOneKnotRunAndOneControlRun)
{
    TrackGroupBuilder *Builder = BeginTrackGroup("g", 0, 0, 0, false);
    ASSERT_NE(nullptr, Builder);
    const real32 Knots[] = {0.0f, 0.5f, 1.0f};
    const real32 Positions[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const real32 Orientation[] = {0, 0, 0, 1};
    // Four samples of nine reals each, the size of a 3x3 scale-shear matrix.
    std::vector<real32> Raw(9 * 4);
    for (size_t Index = 0; Index < Raw.size(); ++Index)
    {
        Raw[Index] = 0.25f * (real32)Index;
    }
    BeginTransformTrack(Builder, "bone");
    // Three knots of three reals use all nine values of Positions; the orientation curve below has
    // one knot of four reals.
    SetTransformTrackPositionCurve(Builder, 2, 3, Knots, Positions);
    SetTransformTrackOrientationCurve(Builder, 0, 1, Knots, Orientation);
    // A raw curve: degree 0, samples counted as knots but no knot array.
    SetTransformTrackScaleShearCurve(Builder, 0, 4, nullptr, Raw.data());
    EndTransformTrack(Builder);
    // Pushed after the transform track, yet its arrays come first in the block, so the layout
    // follows the kind of track and not the order of calls.
    PushVectorTrack(Builder, "attr", 1, 2, 2, Knots, Positions);

    BuiltGroup Built(Builder);
    ASSERT_NE(nullptr, Built.Group);
    const curve &VectorCurve = Built.Group->VectorTracks[0].ValueCurve;
    const transform_track &Track = Built.Group->TransformTracks[0];
    EXPECT_EQ(2, Built.Group->VectorTracks[0].Dimension);
    EXPECT_EQ(1, VectorCurve.Degree);
    ASSERT_EQ(2, VectorCurve.KnotCount);
    ASSERT_EQ(4, VectorCurve.ControlCount);
    EXPECT_EQ(0.5f, VectorCurve.Knots[1]);
    EXPECT_EQ(4.0f, VectorCurve.Controls[3]);
    EXPECT_EQ(2, Track.PositionCurve.Degree);
    ASSERT_EQ(3, Track.PositionCurve.KnotCount);
    EXPECT_EQ(0, std::memcmp(Positions, Track.PositionCurve.Controls, sizeof(Positions)));
    EXPECT_EQ(1, Track.OrientationCurve.KnotCount);
    EXPECT_EQ(0, Track.ScaleShearCurve.Degree);
    // The count of 4 passed in only sizes the controls, 4 * 9 = 36. Without a knot array the
    // finished curve reports no knots, and code that reads it must take the sample count from
    // ControlCount.
    EXPECT_EQ(0, Track.ScaleShearCurve.KnotCount);
    EXPECT_EQ(nullptr, Track.ScaleShearCurve.Knots);
    ASSERT_EQ(36, Track.ScaleShearCurve.ControlCount);
    EXPECT_EQ(0, std::memcmp(Raw.data(), Track.ScaleShearCurve.Controls, Raw.size() * sizeof(real32)));

    // Vector tracks' arrays first, then the transform tracks', each run
    // packed in that order, and the controls end the block.
    EXPECT_EQ(VectorCurve.Knots + 2, Track.PositionCurve.Knots);
    // The runs add up to 2 + 3 + 1 = 6 knots and 4 + 9 + 4 + 36 = 53 controls; the raw curve adds
    // nothing to the knot run.
    EXPECT_EQ(Track.PositionCurve.Knots + 3, Track.OrientationCurve.Knots);
    EXPECT_EQ(VectorCurve.Controls + 4, Track.PositionCurve.Controls);
    EXPECT_EQ(Track.OrientationCurve.Controls + 4, Track.ScaleShearCurve.Controls);
    EXPECT_EQ(Built.End(), (const uint8 *)(Track.ScaleShearCurve.Controls + 36));
}

TEST(TrackGroupBuilder, TextEntriesKeepTheirOrderPerTrack)
{
    TrackGroupBuilder *Builder = BeginTrackGroup("g", 0, 0, 0, false);
    ASSERT_NE(nullptr, Builder);
    // An entry needs an open text track to belong to. The counts of 1 and 2 checked below show
    // that this one did not slip into a later track.
    AddTextEntry(Builder, 9.0f, "dropped: no track is open");
    BeginTextTrack(Builder, "steps");
    AddTextEntry(Builder, 0.5f, "left");
    AddTextEntry(Builder, 1.0f, "right");
    EndTextTrack(Builder);
    BeginTextTrack(Builder, "cues");
    AddTextEntry(Builder, 0.25f, "shout");
    EndTextTrack(Builder);
    BuiltGroup Built(Builder);
    ASSERT_NE(nullptr, Built.Group);
    ASSERT_EQ(2, Built.Group->TextTrackCount);
    // "cues" sorts before "steps", so the tracks swap places while the entries inside each keep
    // the order they were added in.
    const text_track &Cues = Built.Group->TextTracks[0], &Steps = Built.Group->TextTracks[1];
    ASSERT_EQ(1, Cues.EntryCount);
    EXPECT_STREQ("shout", Cues.Entries[0].Text);
    ASSERT_EQ(2, Steps.EntryCount);
    EXPECT_EQ(0.5f, Steps.Entries[0].TimeStamp);
    EXPECT_STREQ("left", Steps.Entries[0].Text);
    EXPECT_STREQ("right", Steps.Entries[1].Text);
}

// A Begin left open, or followed by another Begin, still ends up written and
// counted: the counts and the records written agree.
TEST(TrackGroupBuilder, UnendedAndRepeatedBeginsAreEndedAndCounted)
{
    TrackGroupBuilder *Builder = BeginTrackGroup("g", 0, 0, 0, false);
    ASSERT_NE(nullptr, Builder);
    const real32 Knot = 0, Position[] = {1, 2, 3}, Other[] = {4, 5, 6};
    BeginTransformTrack(Builder, "first");
    SetTransformTrackPositionCurve(Builder, 0, 1, &Knot, Position);
    // Beginning a track ends the one still open, so "first" keeps its record and the curve set so
    // far, and the next Set goes to "second".
    BeginTransformTrack(Builder, "second");  // no End for "first"
    SetTransformTrackPositionCurve(Builder, 0, 1, &Knot, Other);
    // Text and transform tracks are open independently: this Begin leaves "second" current, and
    // the End calls below do not close "open".
    BeginTextTrack(Builder, "open");
    AddTextEntry(Builder, 0.0f, "never ended");
    EndTransformTrack(Builder);
    EndTransformTrack(Builder);  // a second End changes nothing
    SetTransformTrackPositionCurve(Builder, 0, 1, &Knot, Other);  // no track current

    // "open" has still not been ended here, so the size query and the final End must both take it
    // into account.
    BuiltGroup Built(Builder);
    ASSERT_NE(nullptr, Built.Group);
    ASSERT_EQ(2, Built.Group->TransformTrackCount);
    EXPECT_STREQ("first", Built.Group->TransformTracks[0].Name);
    EXPECT_EQ(1.0f, Built.Group->TransformTracks[0].PositionCurve.Controls[0]);
    EXPECT_EQ(4.0f, Built.Group->TransformTracks[1].PositionCurve.Controls[0]);
    ASSERT_EQ(1, Built.Group->TextTrackCount);
    ASSERT_EQ(1, Built.Group->TextTracks[0].EntryCount);
    // The last three controls finish exactly at the reported size, so neither the extra End nor
    // the stray Set added anything to the block.
    EXPECT_EQ(Built.End(), (const uint8 *)(Built.Group->TransformTracks[1].PositionCurve.Controls + 3));
}

TEST(TrackGroupBuilder, ImpossibleCountsGiveAnEmptyCurveAndALoggedError)
{
    TrackGroupBuilder *Builder = BeginTrackGroup("g", 0, 0, 0, false);
    ASSERT_NE(nullptr, Builder);
    const real32 Knot = 0;
    {
        LogCapture Log;
        // A count below zero is refused outright, while 9 * 0x7FFFFFFF controls in the next push
        // overflow int32. Knot is a single real, so copying by either count would read far past
        // it.
        PushVectorTrack(Builder, "negative", 1, 1, -5, &Knot, &Knot);
        PushVectorTrack(Builder, "huge", 1, 9, 0x7FFFFFFF, &Knot, &Knot);
        EXPECT_EQ(2, Log.Count(LogError));
    }
    BuiltGroup Built(Builder);
    ASSERT_NE(nullptr, Built.Group);
    // A refused curve does not drop its track: both tracks are still counted, with no knots and no
    // controls.
    ASSERT_EQ(2, Built.Group->VectorTrackCount);
    for (int32 Index = 0; Index < 2; ++Index)
    {
        EXPECT_EQ(0, Built.Group->VectorTracks[Index].ValueCurve.KnotCount);
        EXPECT_EQ(0, Built.Group->VectorTracks[Index].ValueCurve.ControlCount);
    }
}

// Whatever allocation fails, the group that comes out holds exactly the
// tracks it counts, and nothing is left allocated.
TEST(TrackGroupBuilder, FailedAllocationsNeverLeaveUncountedTracks)
{
    const real32 Knots[] = {0, 1}, Controls[] = {1, 2, 3, 4, 5, 6};
    // Each round fails one allocation, counted from 0, and the index rises until a round ends
    // before reaching it. By then each allocation the builder makes has had its turn to fail.
    for (int Fail = 0;; ++Fail)
    {
        void *Before = MarkLeakCheck();
        // Declared outside the inner scope because the built block, the faults and the log capture
        // must be destroyed before leaks are counted, while the result is still needed after that.
        bool Failed;
        {
            LogCapture Quiet;
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            // When the failing allocation is the one behind Begin itself, there is no builder and
            // nothing to end; the leak check still runs.
            if (TrackGroupBuilder *Builder = BeginTrackGroup("g", 0, 0, 0, false))
            {
                for (int32 Track = 0; Track < 40; ++Track)  // past one node block
                {
                    PushVectorTrack(Builder, "v", 1, 3, 2, Knots, Controls);
                    BeginTransformTrack(Builder, "t");
                    SetTransformTrackPositionCurve(Builder, 1, 2, Knots, Controls);
                    EndTransformTrack(Builder);
                    BeginTextTrack(Builder, "x");
                    AddTextEntry(Builder, 0.0f, "e");
                    EndTextTrack(Builder);
                }
                BuiltGroup Built(Builder);
                // Ending must succeed whatever failed earlier. Tracks may be lost, but the group
                // itself still comes out.
                ASSERT_NE(nullptr, Built.Group);
                // How many tracks survive depends on which allocation failed, so the test does not
                // expect 40. It checks that each counted record has its name, which a record left
                // as filler would not.
                for (int32 Index = 0; Index < Built.Group->VectorTrackCount; ++Index)
                {
                    EXPECT_STREQ("v", Built.Group->VectorTracks[Index].Name);
                }
                for (int32 Index = 0; Index < Built.Group->TransformTrackCount; ++Index)
                {
                    EXPECT_STREQ("t", Built.Group->TransformTracks[Index].Name);
                }
                for (int32 Index = 0; Index < Built.Group->TextTrackCount; ++Index)
                {
                    EXPECT_STREQ("x", Built.Group->TextTracks[Index].Name);
                }
            }
            // Has to be read while Faults is still in scope.
            Failed = Faults.Failed();
        }
        EXPECT_TRUE(ReportLeaksSince(Before)) << "allocation " << Fail;
        // A round without a failure means Fail has passed the last allocation, which ends the
        // loop.
        if (!Failed)
        {
            break;
        }
    }
}

TEST(ClassifyConstantSamples, ReducesOnlyStrictlyWithinTolerance)
{
    const real32 Nan = std::nanf("");
    const real32 Identity[2] = {0, 1};
    struct Case
    {
        const char *What;
        // Three samples of two reals. A reduced curve becomes degree 0, with no samples when all
        // are near the identity and with one when all are near the first. The first case meets
        // both conditions and gives 0, so the identity takes precedence. In the third case 5.5 - 5
        // equals the tolerance of 0.5 exactly, which is not enough. In the last, the samples
        // around the NaN match the identity, so a maximum that skipped the NaN would wrongly
        // reduce the curve.
        real32 Controls[6];
        bool32 Reduces;
        int32 Degree, Count;
    } Cases[] = {
        {"all near the identity", {0.01f, 1, 0, 0.99f, -0.01f, 1}, true, 0, 0},
        {"all equal, not the identity", {5, 5, 5, 5, 5, 5}, true, 0, 1},
        {"one exactly a tolerance from the first", {5, 5, 5, 5, 5.5f, 5}, false, 3, 3},
        {"a moving curve", {0, 1, 2, 3, 4, 5}, false, 3, 3},
        {"a NaN control", {0, 1, Nan, 1, 0, 1}, false, 3, 3},
    };
    for (const Case &C : Cases)
    {
        // Both start at -1 to show that they are written in each case, including the ones that do
        // not reduce and hand back 3 and 3.
        int32 Degree = -1, Count = -1;
        EXPECT_EQ(C.Reduces, ClassifyConstantSamples(3, 2, 3, nullptr, C.Controls, Identity, 0.5f, &Degree, &Count))
            << C.What;
        EXPECT_EQ(C.Degree, Degree) << C.What;
        EXPECT_EQ(C.Count, Count) << C.What;
    }
    real32 FromIdentity = -1, FromFirst = -1;
    // With no samples there is nothing to read, so the null pointers are allowed and both
    // deviations are written as zero.
    MeasureSampleDeviation(2, 0, nullptr, Identity, &FromIdentity, &FromFirst);
    EXPECT_EQ(0.0f, FromIdentity);
    EXPECT_EQ(0.0f, FromFirst);
}

TEST(TrackGroupFlags, HalvesReadAndWriteAsSignedHigh)
{
    track_group Group;
    std::memset(&Group, 0, sizeof(Group));
    WriteTrackGroupFlags(&Group, 2, 0);
    EXPECT_EQ(2, Group.AccumulationFlags);
    // The upper half, 0xFFFF, must come back sign-extended as -1, and the lower half as 3.
    Group.AccumulationFlags = (int32)0xFFFF0003u;
    int32 Low, High;
    ReadTrackGroupFlags(&Group, &Low, &High);
    EXPECT_EQ(3, Low);
    EXPECT_EQ(-1, High);
    // 5 * 0x10000 + 6 is 0x50006. The old upper half of 0xFFFF is replaced; merging the new bits
    // into it would have left it set.
    WriteTrackGroupFlags(&Group, 6, 5);
    EXPECT_EQ(0x50006, Group.AccumulationFlags);
}

// A group with one transform track of two keys and a periodic loop, over
// arrays the test owns.
struct GroupFixture
{
    real32 Positions[6] = {1, 2, 3, 4, 5, 6};
    real32 Orientations[8];
    real32 ScaleShears[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    // Track and Group hold pointers to the arrays and records of this same object, so a copy of
    // the fixture would still refer to the original.
    transform_track Track;
    periodic_loop Loop;
    track_group Group;

    GroupFixture()
    {
        std::memset(&Track, 0, sizeof(Track));
        std::memset(&Group, 0, sizeof(Group));
        // Degree 0 and no knots make these raw curves whose length follows from the control count:
        // 6 / 3 and 8 / 4 are two keys, and 9 reals are one matrix.
        Track.PositionCurve = {0, 0, nullptr, 6, Positions};
        Track.OrientationCurve = {0, 0, nullptr, 8, Orientations};
        Track.ScaleShearCurve = {0, 0, nullptr, 9, ScaleShears};
        Group.TransformTrackCount = 1;
        Group.TransformTracks = &Track;
        // Needed after the memset because an identity transform is not all zeros.
        MakeIdentityTransform(&Group.InitialPlacement);
        // The loop is cleared but not attached. Group.PeriodicLoop stays null until a test sets
        // it.
        ZeroPeriodicLoop(&Loop);
    }
};

// Basis changes: a Y-up to Z-up turn in metres, and the same with the back
// axis mirrored.
void TurnToZUpMetres(bool Mirror, real32 *Affine3, real32 *L, real32 *InverseL)
{
    // Stored by rows, this takes (x, y, z) to (x, -z, y).
    const real32 Turn[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    for (int32 I = 0; I < 9; ++I)
    {
        // Entries 6 to 8 are the third row, so mirroring negates the new z and makes the
        // determinant negative. The factor 0.01 turns centimetres into metres.
        L[I] = 0.01f * Turn[I] * ((Mirror && I >= 6) ? -1.0f : 1.0f);
    }
    // Must follow the loop, as the inverse has to include the scale and the mirror.
    MatrixInvert3x3(InverseL, L);
    Affine3[0] = 10;
    Affine3[1] = 20;
    Affine3[2] = 30;
}

TEST(ApplyBasisToTrackGroup, ConvertsCurvesPlacementAndLoopTranslation)
{
    GroupFixture F;
    // Two orientations a half-turn apart in quaternion sign: converted, the
    // second is flipped back next to the first.
    const real32 Q0[4] = {0, 0.6f, 0, 0.8f}, Q1[4] = {0, -0.6f, 0, -0.8f};
    std::memcpy(F.Orientations, Q0, sizeof(Q0));
    std::memcpy(F.Orientations + 4, Q1, sizeof(Q1));
    F.Group.LoopTranslation[0] = 0;
    // A displacement of 100 along y turns into z and shrinks to 1. Had the offset been added, it
    // would come out as (10, 20, 31).
    F.Group.LoopTranslation[1] = 100;
    F.Group.LoopTranslation[2] = 0;
    F.Group.InitialPlacement.Flags = HasPosition;
    // The placement starts at the same point as the first position key, so both must convert to
    // the same result.
    VectorCopy3(F.Group.InitialPlacement.Position, F.Positions);

    real32 Affine3[3], L[9], InverseL[9];
    TurnToZUpMetres(false, Affine3, L, InverseL);
    ApplyBasisToTrackGroup(&F.Group, Affine3, L, InverseL);

    // (1, 2, 3) turns to (1, -3, 2), scales to (0.01, -0.03, 0.02) and then gains the offset (10,
    // 20, 30).
    const real32 Position0[3] = {10.01f, 19.97f, 30.02f};
    EXPECT_TRUE(RealsNear(Position0, F.Positions, 3, 1e-5f));
    EXPECT_TRUE(RealsNear(Position0, F.Group.InitialPlacement.Position, 3, 1e-5f));
    const real32 Up[3] = {0, 0, 1};  // a displacement: no offset
    EXPECT_TRUE(RealsNear(Up, F.Group.LoopTranslation, 3, 1e-6f));
    // The rotation axis moves from y to z while the angle stays, and the 0.01 scale must leave no
    // trace in the quaternion.
    const real32 TurnedQ[4] = {0, 0, 0.6f, 0.8f};
    EXPECT_TRUE(RealsNear(TurnedQ, F.Orientations, 4, 1e-6f));
    EXPECT_TRUE(RealsNear(TurnedQ, F.Orientations + 4, 4, 1e-6f));
    // Scale 2 along Y-up's x stays along x.
    const real32 Stretch[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    // The matrix is converted with both L and its inverse, so the 0.01 cancels and the stretch
    // keeps its size of 2.
    EXPECT_TRUE(RealsNear(Stretch, F.ScaleShears, 9, 1e-5f));
}

// The converted loop carries the converted start transform to the converted
// end transform, with and without a mirror in the basis.
TEST(ApplyBasisToTrackGroup, PeriodicLoopTurnsWithTheConvertedTracks)
{
    for (bool Mirror : {false, true})
    {
        const real32 Start[3] = {10, 0, 5}, StartQ[4] = {0, 0, 0, 1};
        const real32 End[3] = {40, 12, -20};
        real32 EndQ[4] = {0.1f, 0.5f, 0.2f, 0.8f};
        // InnerProduct3 covers x, y and z, so w is added separately: 0.01 + 0.25 + 0.04 + 0.64 =
        // 0.94. A rotation needs a quaternion of unit length.
        real32 Length = std::sqrt(InnerProduct3(EndQ, EndQ) + EndQ[3] * EndQ[3]);
        for (real32 &C : EndQ)
        {
            C /= Length;
        }
        GroupFixture F;
        // Fitted in the old basis, so that over 2 seconds the loop carries Start to End. The
        // conversion then changes it in place.
        FitPeriodicLoop(Start, StartQ, End, EndQ, 2.0f, &F.Loop);
        F.Group.PeriodicLoop = &F.Loop;

        real32 Affine3[3], L[9], InverseL[9];
        TurnToZUpMetres(Mirror, Affine3, L, InverseL);
        ApplyBasisToTrackGroup(&F.Group, Affine3, L, InverseL);

        real32 Position[3], Orientation[4], Expected[3], ExpectedQ[4];
        // Two routes must meet: the start is converted and then moved by the converted loop, while
        // the end is converted directly.
        VectorCopy3(Position, Start);
        VectorCopy4(Orientation, StartQ);
        ApplyBasisToPosition(Affine3, L, Position);
        ApplyBasisToOrientation(L, InverseL, Orientation);
        VectorCopy3(Expected, End);
        VectorCopy4(ExpectedQ, EndQ);
        ApplyBasisToPosition(Affine3, L, Expected);
        ApplyBasisToOrientation(L, InverseL, ExpectedQ);
        ApplyPeriodicLoop(&F.Loop, 2.0f, Position, Orientation);
        EXPECT_TRUE(RealsNear(Expected, Position, 3, 1e-5f)) << "mirror " << Mirror;
        // A quaternion and its negative are the same rotation, so the two are compared as
        // rotations and not component by component.
        EXPECT_TRUE(SameRotation(ExpectedQ, Orientation, 1e-5f)) << "mirror " << Mirror;
    }
}

TEST(ApplyBasisToTrackGroup, CollapsedLoopAxisBecomesZeroAndScalesItsRise)
{
    GroupFixture F;
    F.Loop.Axis[1] = 1;
    F.Loop.dZ = 8;
    F.Loop.BasisX[0] = 1;
    F.Loop.Radius = 3;
    F.Group.PeriodicLoop = &F.Loop;
    const real32 Affine3[3] = {0, 0, 0};
    // The y axis shrinks to a length of 1e-6, too short to normalise, while x doubles. The rise
    // takes on the length of the converted axis, 8 * 1e-6 = 8e-6, and the radius that of BasisX, 3
    // * 2 = 6. BasisX itself returns to unit length.
    const real32 L[9] = {2, 0, 0, 0, 1e-6f, 0, 0, 0, 1};
    real32 InverseL[9];
    MatrixInvert3x3(InverseL, L);
    ApplyBasisToTrackGroup(&F.Group, Affine3, L, InverseL);
    const real32 Zero[3] = {0, 0, 0}, X[3] = {1, 0, 0};
    EXPECT_TRUE(RealsNear(Zero, F.Loop.Axis, 3, 0.0f));
    EXPECT_FLOAT_EQ(8e-6f, F.Loop.dZ);
    EXPECT_TRUE(RealsNear(X, F.Loop.BasisX, 3, 0.0f));
    EXPECT_FLOAT_EQ(6.0f, F.Loop.Radius);
}

} // namespace
