// The track group builder: named tracks in three name trees, their curves
// in an arena, laid out into one block at the end.

#include "rt/tessom_track_group_builder.h"

#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string.h"
#include "rt/tessom_transform.h"
#include "shared/rtl/contain.h"

#include <cstddef>

namespace
{
// A curve as the builder holds it, laid out like `curve`; its arrays live in
// the builder's arena.
typedef curve BuilderCurve;

struct BuilderVectorTrack
{
    const char *Name;
    int32 Dimension;
    BuilderCurve ValueCurve;
};

// BeginTransformTrack clears the record, so a curve that no setter fills keeps null arrays and
// WriteCurve writes it out empty.
struct BuilderTransformTrack
{
    const char *Name;
    BuilderCurve PositionCurve;
    BuilderCurve OrientationCurve;
    BuilderCurve ScaleShearCurve;
};

// One link of a text track's chain. It lives in the builder's arena and is released with it, so
// entries are not freed one by one.
struct BuilderTextEntry
{
    real32 TimeStamp;
    const char *Text;
    BuilderTextEntry *Next;
};

// The chain keeps entries in the order they were added and does not sort by TimeStamp. LastEntry
// lets AddTextEntry append without walking the chain.
struct BuilderTextTrack
{
    const char *Name;
    int32 EntryCount;
    BuilderTextEntry *FirstEntry;
    BuilderTextEntry *LastEntry;
};

// Tracks ordered by name; equal names keep the order they were added in.
template <typename Track>
struct TrackNameOrder
{
    typedef Track Payload;
    typedef const char *Key;
    enum { KeepsInsertionOrder = 1 };
    static int32 Compare(const Payload &A, const Payload &B)
    {
        return CompareStringsWithCallback(A.Name, B.Name);
    }
    static int32 CompareKey(Key K, const Payload &P)
    {
        return CompareStringsWithCallback(K, P.Name);
    }
};

typedef TrackNameOrder<BuilderVectorTrack> VectorTrackOrder;
typedef TrackNameOrder<BuilderTransformTrack> TransformTrackOrder;
typedef TrackNameOrder<BuilderTextTrack> TextTrackOrder;

enum
{
    PositionReals = 3,
    OrientationReals = 4,
    ScaleShearReals = 9,
    // Reals that a result block can hold at most (2 GB).
    RealLimit = 0x7FFFFFFF / sizeof(real32)
};

// Bits 0x7F0FFFFF: the LOD error of a track nobody has measured.
const uint32 UnmeasuredLODErrorBits = 0x7F0FFFFFu;
}  // namespace

// Collects tracks until their total size is known. The trees hold the track records in output
// order and the arena holds knots, controls and text entries; the counts and totals kept beside
// them size the result block. The write functions walk the trees and trust those counts, so a
// change that adds a node or array must update the matching count, or the walk runs past the part
// reserved for it.
struct TrackGroupBuilder
{
    MemoryArena *Arena;
    const char *Name;
    int32 VectorTrackCount;
    BalancedTree<VectorTrackOrder> VectorTracks;
    // Raised when a track ends, not when it begins, so it is one behind the tree while a track is
    // open.
    int32 TransformTrackCount;
    BalancedTree<TransformTrackOrder> TransformTracks;
    int32 TextTrackCount;
    BalancedTree<TextTrackOrder> TextTracks;
    int32 TextEntryCount;
    // Sum of the knots copied into the arena, replaced curves included, so it can exceed what the
    // result finally uses but does not fall below it. ControlTotal works the same way.
    int32 KnotTotal;
    int32 ControlTotal;
    bool32 IncludeLODErrorSpace;
    // Points at the record inside its tree node, so the setters change the stored track directly.
    // Null while no transform track is open.
    BuilderTransformTrack *CurrentTransformTrack;
    BuilderTextTrack *CurrentTextTrack;
};

// Releases the builder and what it collected. The builder itself goes last because its members are
// read by the calls before. A finished track group survives this: its knots, controls and entries
// were copied into the caller's block.
static void FreeTrackGroupBuilder(TrackGroupBuilder *Builder)
{
    FreeMemoryArena(Builder->Arena);
    FreeTreeNodeBlocks(&Builder->VectorTracks);
    FreeTreeNodeBlocks(&Builder->TransformTracks);
    FreeTreeNodeBlocks(&Builder->TextTracks);
    TessomDeallocate(Builder);
}

TrackGroupBuilder *BeginTrackGroup(const char *Name, int32 VectorTrackCount, int32 TransformTrackCount,
                                   int32 TextTrackCount, bool32 IncludeLODErrorSpace)
{
    (void)VectorTrackCount;
    (void)TransformTrackCount;
    (void)TextTrackCount;
    TrackGroupBuilder *Builder = (TrackGroupBuilder *)TessomAllocate(sizeof(TrackGroupBuilder));
    if (!Builder)
    {
        return nullptr;
    }
    // Counts, totals and current-track pointers start at zero, and the failure path below finds
    // zeros in members that were not reached, because the || chain stops at the first failure.
    FillBytes(sizeof(TrackGroupBuilder), 0, Builder);
    Builder->Name = Name;
    Builder->IncludeLODErrorSpace = IncludeLODErrorSpace;
    Builder->Arena = NewMemoryArena();
    if (!Builder->Arena || !InitTree(&Builder->VectorTracks, 0) || !InitTree(&Builder->TransformTracks, 0) ||
        !InitTree(&Builder->TextTracks, 0))
    {
        FreeTrackGroupBuilder(Builder);
        return nullptr;
    }
    return Builder;
}

// Copies a curve into the builder. An array that is null or empty is not
// copied (its pointer stays null and the totals unchanged) while its count
// stays in the curve; counts the result could not hold give an empty curve.
static void CopyCurve(TrackGroupBuilder *Builder, BuilderCurve *Curve, int32 Degree, int32 Dimension,
                      int32 KnotCount, const real32 *Knots, const real32 *Controls)
{
    FillBytes(sizeof(BuilderCurve), 0, Curve);
    Curve->Degree = Degree;
    // Multiplied in 64 bits so that the limit test sees the true count: 200,000,000 knots of 3
    // reals make 600,000,000 control reals, above the limit of 536,870,911, so the curve is
    // refused. Passing the test also makes the later cast to int32 lossless.
    int64 ControlReals = (int64)Dimension * KnotCount;
    if (KnotCount < 0 || Dimension < 0 || (int64)Builder->KnotTotal + KnotCount > RealLimit ||
        (int64)Builder->ControlTotal + ControlReals > RealLimit)
    {
        Log(LogError, LogOriginMemory, "%s(%d): Unable to hold a curve of %d knots of %d reals in a track group.",
            __FILE__, __LINE__, KnotCount, Dimension);
        return;
    }
    Curve->KnotCount = KnotCount;
    Curve->ControlCount = (int32)ControlReals;
    if (KnotCount > 0 && Knots)
    {
        Curve->Knots = (real32 *)ArenaPushCopy(Builder->Arena, (uint32)KnotCount * sizeof(real32), Knots);
        // A failed arena copy leaves the pointer null and adds nothing, so the totals stay in step
        // with the arrays that WriteCurve will copy.
        Builder->KnotTotal += Curve->Knots ? KnotCount : 0;
    }
    if (ControlReals > 0 && Controls)
    {
        Curve->Controls =
            (real32 *)ArenaPushCopy(Builder->Arena, (uint32)ControlReals * sizeof(real32), Controls);
        Builder->ControlTotal += Curve->Controls ? (int32)ControlReals : 0;
    }
}

// The curve is copied into the arena before the record enters the tree. If the node cannot be
// added, the track is dropped but its reals stay in the totals, which makes the result block
// larger than needed, not smaller.
void PushVectorTrack(TrackGroupBuilder *Builder, const char *Name, int32 Degree, int32 Dimension, int32 KnotCount,
                     const real32 *Knots, const real32 *Controls)
{
    BuilderVectorTrack Track;
    Track.Name = Name;
    Track.Dimension = Dimension;
    CopyCurve(Builder, &Track.ValueCurve, Degree, Dimension, KnotCount, Knots, Controls);
    // The count follows the tree: it goes up when a node was really added, since WriteVectorTracks
    // writes one record per node.
    if (AddTreeNode(&Builder->VectorTracks, Track))
    {
        ++Builder->VectorTrackCount;
    }
}

void BeginTransformTrack(TrackGroupBuilder *Builder, const char *Name)
{
    // Closing the open track first counts it; overwriting the current pointer alone would leave
    // its node in the tree uncounted.
    EndTransformTrack(Builder);
    BuilderTransformTrack Track;
    FillBytes(sizeof(Track), 0, &Track);
    Track.Name = Name;
    BalancedTreeNode<TransformTrackOrder> *Node = AddTreeNode(&Builder->TransformTracks, Track);
    // Taken from the node, not from the local Track, which was copied into the tree and ends with
    // this function. If the node is missing the pointer is null, and the setters and
    // EndTransformTrack then do nothing.
    Builder->CurrentTransformTrack = Node ? &Node->Value : nullptr;
}

// Shared body of the three curve setters. The member pointer picks the curve to fill and Dimension
// gives the reals per control point. Dimension comes before Degree here but after it in CopyCurve,
// and both are int32, so a swap would compile unnoticed.
static void SetTransformTrackCurve(TrackGroupBuilder *Builder, BuilderCurve BuilderTransformTrack::*Member,
                                   int32 Dimension, int32 Degree, int32 KnotCount, const real32 *Knots,
                                   const real32 *Controls)
{
    if (BuilderTransformTrack *Track = Builder->CurrentTransformTrack)
    {
        CopyCurve(Builder, &(Track->*Member), Degree, Dimension, KnotCount, Knots, Controls);
    }
}

void SetTransformTrackPositionCurve(TrackGroupBuilder *Builder, int32 Degree, int32 KnotCount, const real32 *Knots,
                                    const real32 *Controls)
{
    SetTransformTrackCurve(Builder, &BuilderTransformTrack::PositionCurve, PositionReals, Degree, KnotCount, Knots,
                           Controls);
}

void SetTransformTrackOrientationCurve(TrackGroupBuilder *Builder, int32 Degree, int32 KnotCount,
                                       const real32 *Knots, const real32 *Controls)
{
    SetTransformTrackCurve(Builder, &BuilderTransformTrack::OrientationCurve, OrientationReals, Degree, KnotCount,
                           Knots, Controls);
}

void SetTransformTrackScaleShearCurve(TrackGroupBuilder *Builder, int32 Degree, int32 KnotCount,
                                      const real32 *Knots, const real32 *Controls)
{
    SetTransformTrackCurve(Builder, &BuilderTransformTrack::ScaleShearCurve, ScaleShearReals, Degree, KnotCount,
                           Knots, Controls);
}

// Counts the open track and closes it. Calling it with no open track changes nothing, so the size
// and the result can both call it without counting a track twice.
void EndTransformTrack(TrackGroupBuilder *Builder)
{
    if (Builder->CurrentTransformTrack)
    {
        ++Builder->TransformTrackCount;
        Builder->CurrentTransformTrack = nullptr;
    }
}

void BeginTextTrack(TrackGroupBuilder *Builder, const char *Name)
{
    EndTextTrack(Builder);
    BuilderTextTrack Track = {Name, 0, nullptr, nullptr};
    BalancedTreeNode<TextTrackOrder> *Node = AddTreeNode(&Builder->TextTracks, Track);
    Builder->CurrentTextTrack = Node ? &Node->Value : nullptr;
}

void AddTextEntry(TrackGroupBuilder *Builder, real32 TimeStamp, const char *Text)
{
    BuilderTextTrack *Track = Builder->CurrentTextTrack;
    if (!Track)
    {
        return;
    }
    BuilderTextEntry *Entry = (BuilderTextEntry *)ArenaPush(Builder->Arena, sizeof(BuilderTextEntry));
    if (!Entry)
    {
        return;
    }
    Entry->TimeStamp = TimeStamp;
    Entry->Text = Text;
    Entry->Next = nullptr;
    // The first entry becomes the head of the chain; later ones hang on the previous last entry.
    if (Track->LastEntry)
    {
        Track->LastEntry->Next = Entry;
    }
    else
    {
        Track->FirstEntry = Entry;
    }
    Track->LastEntry = Entry;
    // Both counts rise together after the entry is linked: the track's own count goes into its
    // result record, and the builder's total sizes the one array that holds the entries of all
    // text tracks.
    ++Track->EntryCount;
    ++Builder->TextEntryCount;
}

void EndTextTrack(TrackGroupBuilder *Builder)
{
    if (Builder->CurrentTextTrack)
    {
        ++Builder->TextTrackCount;
        Builder->CurrentTextTrack = nullptr;
    }
}

// The result block's parts, registered with the multi-part allocation in
// their order; the caller ends the registration.
struct TrackGroupParts
{
    track_group *Group;
    text_track_entry *Entries;
    real32 *Knots;
    real32 *Controls;
};

// Describes the result block to the multi-part allocation. GetResultingTrackGroupSize and
// EndTrackGroupInPlace both use it, so the size reported and the layout filled come from the same
// list. Parts belongs to the caller because its pointers are filled when the registration ends,
// after this function has returned.
static void RegisterTrackGroupParts(TrackGroupBuilder *Builder, TrackGroupParts *Parts)
{
    // Open tracks must be closed before the counts are read. Otherwise the tree would hold one
    // node more than the array has records, and the writer would run past its end.
    EndTransformTrack(Builder);
    EndTextTrack(Builder);
    int32 Group = MultiAllocPointer(&Parts->Group, sizeof(track_group));
    MultiAllocInnerArray(Group, offsetof(track_group, VectorTrackCount), offsetof(track_group, VectorTracks),
                         Builder->VectorTrackCount, sizeof(vector_track));
    // Without LOD error space the count is 0, so no slots are reserved and the fill loop in
    // EndTrackGroupInPlace does not run.
    MultiAllocInnerArray(Group, offsetof(track_group, TransformLODErrorCount),
                         offsetof(track_group, TransformLODErrors),
                         Builder->IncludeLODErrorSpace ? Builder->TransformTrackCount : 0, sizeof(real32));
    MultiAllocInnerArray(Group, offsetof(track_group, TransformTrackCount), offsetof(track_group, TransformTracks),
                         Builder->TransformTrackCount, sizeof(transform_track));
    MultiAllocInnerArray(Group, offsetof(track_group, TextTrackCount), offsetof(track_group, TextTracks),
                         Builder->TextTrackCount, sizeof(text_track));
    MultiAllocPointer(&Parts->Entries, (uint32)Builder->TextEntryCount * sizeof(text_track_entry));
    MultiAllocPointer(&Parts->Knots, (uint32)Builder->KnotTotal * sizeof(real32));
    MultiAllocPointer(&Parts->Controls, (uint32)Builder->ControlTotal * sizeof(real32));
}

// Registers the parts and ends the registration for its size alone, writing no track data. The
// builder stays usable, but anything added afterwards makes the returned size out of date.
uint32 GetResultingTrackGroupSize(TrackGroupBuilder *Builder)
{
    TrackGroupParts Parts;
    RegisterTrackGroupParts(Builder, &Parts);
    return EndMultiAllocSize(__FILE__, __LINE__);
}

// Where the next curve's knots and controls go in the result.
struct CurveRuns
{
    real32 *Knots;
    real32 *Controls;
};

// Copies one curve to the current run positions and moves them past it. A curve of 4 knots with 3
// reals each advances Knots by 4 and Controls by 12, where the next curve begins.
static void WriteCurve(const BuilderCurve &Source, curve *Target, CurveRuns *Runs)
{
    Target->Degree = Source.Degree;
    Target->KnotCount = 0;
    Target->Knots = nullptr;
    Target->ControlCount = 0;
    Target->Controls = nullptr;
    // Tests the array, not the count: a curve given a count but a null array holds that count in
    // the builder and must come out with a count of 0. Knots and controls are judged separately.
    if (Source.Knots)
    {
        Target->KnotCount = Source.KnotCount;
        Target->Knots = Runs->Knots;
        CopyWords((uint32)Source.KnotCount, Source.Knots, Runs->Knots);
        Runs->Knots += Source.KnotCount;
    }
    if (Source.Controls)
    {
        Target->ControlCount = Source.ControlCount;
        Target->Controls = Runs->Controls;
        CopyWords((uint32)Source.ControlCount, Source.Controls, Runs->Controls);
        Runs->Controls += Source.ControlCount;
    }
}

// Walks the tree in name order and fills the records front to back. Runs is shared with
// WriteTransformTracks, which continues where this one stops.
static void WriteVectorTracks(TrackGroupBuilder *Builder, track_group *Group, CurveRuns *Runs)
{
    vector_track *Target = Group->VectorTracks;
    for (BalancedTreeNode<VectorTrackOrder> *Node = FirstTreeNode(&Builder->VectorTracks); Node;
         Node = NextTreeNode(&Builder->VectorTracks, Node), ++Target)
    {
        Target->Name = Node->Value.Name;
        Target->Dimension = Node->Value.Dimension;
        WriteCurve(Node->Value.ValueCurve, &Target->ValueCurve, Runs);
    }
}

static void WriteTransformTracks(TrackGroupBuilder *Builder, track_group *Group, CurveRuns *Runs)
{
    transform_track *Target = Group->TransformTracks;
    for (BalancedTreeNode<TransformTrackOrder> *Node = FirstTreeNode(&Builder->TransformTracks); Node;
         Node = NextTreeNode(&Builder->TransformTracks, Node), ++Target)
    {
        Target->Name = Node->Value.Name;
        WriteCurve(Node->Value.PositionCurve, &Target->PositionCurve, Runs);
        WriteCurve(Node->Value.OrientationCurve, &Target->OrientationCurve, Runs);
        WriteCurve(Node->Value.ScaleShearCurve, &Target->ScaleShearCurve, Runs);
    }
}

static void WriteTextTracks(TrackGroupBuilder *Builder, track_group *Group, text_track_entry *Entries)
{
    text_track *Target = Group->TextTracks;
    for (BalancedTreeNode<TextTrackOrder> *Node = FirstTreeNode(&Builder->TextTracks); Node;
         Node = NextTreeNode(&Builder->TextTracks, Node), ++Target)
    {
        Target->Name = Node->Value.Name;
        Target->EntryCount = Node->Value.EntryCount;
        // Each track points into the shared entry array where the previous track stopped: after a
        // track of 3 entries the next begins at index 3. A track without entries still gets a
        // pointer, with a count of 0, so readers must go by EntryCount.
        Target->Entries = Entries;
        for (const BuilderTextEntry *Entry = Node->Value.FirstEntry; Entry; Entry = Entry->Next, ++Entries)
        {
            Entries->TimeStamp = Entry->TimeStamp;
            Entries->Text = Entry->Text;
        }
    }
}

track_group *EndTrackGroupInPlace(TrackGroupBuilder *Builder, void *Memory)
{
    if (!Builder)
    {
        return nullptr;
    }
    // Cleared so that Group stays null when there is no Memory; the writing below is then skipped
    // and null is returned.
    TrackGroupParts Parts = {};
    if (Memory)
    {
        RegisterTrackGroupParts(Builder, &Parts);
        EndMultiAllocPlaced(__FILE__, __LINE__, Memory);
    }
    if (track_group *Group = Parts.Group)
    {
        Group->Name = Builder->Name;
        CurveRuns Runs = {Parts.Knots, Parts.Controls};
        WriteVectorTracks(Builder, Group, &Runs);
        WriteTransformTracks(Builder, Group, &Runs);
        WriteTextTracks(Builder, Group, Parts.Entries);
        real32 Unmeasured;
        // Copies the bits as they are; a plain conversion would turn the integer's value into a
        // real instead.
        CopyBytes(sizeof(Unmeasured), &UnmeasuredLODErrorBits, &Unmeasured);
        for (int32 Index = 0; Index < Group->TransformLODErrorCount; ++Index)
        {
            Group->TransformLODErrors[Index] = Unmeasured;
        }
        MakeIdentityTransform(&Group->InitialPlacement);
        Group->AccumulationFlags = 2;
        VectorZero3(Group->LoopTranslation);
        Group->PeriodicLoop = nullptr;
        Group->RootMotion = nullptr;
        Group->ExtendedData.Type = nullptr;
        Group->ExtendedData.Object = nullptr;
    }
    // Must follow the writing, which still reads the trees and the arena. The builder is gone
    // after this call whatever the outcome, so the caller must not use it again.
    FreeTrackGroupBuilder(Builder);
    return Parts.Group;
}

// A NaN deviation is taken and then kept, so that it never passes for small.
static void KeepLargerDeviation(real32 *Largest, real32 Deviation)
{
    if (Deviation > *Largest || Deviation != Deviation)
    {
        *Largest = Deviation;
    }
}

// Sums absolute component differences per sample and keeps the largest sums. With a zero Identity,
// the samples (1, 0, 0) and (1, 0.5, 0) give 1.5 from the identity and 0.5 from the first sample.
// Samples is not read when SampleCount is 0.
void MeasureSampleDeviation(int32 Dimension, int32 SampleCount, const real32 *Samples, const real32 *Identity,
                            real32 *MaxFromIdentity, real32 *MaxFromFirst)
{
    *MaxFromIdentity = 0;
    *MaxFromFirst = 0;
    for (int32 Sample = 0; Sample < SampleCount; ++Sample)
    {
        // Widened to size_t before multiplying, so that a long sample run does not overflow int32.
        const real32 *Values = Samples + (size_t)Sample * Dimension;
        real32 FromIdentity = 0, FromFirst = 0;
        for (int32 Component = 0; Component < Dimension; ++Component)
        {
            FromIdentity += ScalarAbs(Values[Component] - Identity[Component]);
            FromFirst += ScalarAbs(Values[Component] - Samples[Component]);
        }
        KeepLargerDeviation(MaxFromIdentity, FromIdentity);
        KeepLargerDeviation(MaxFromFirst, FromFirst);
    }
}

bool32 ClassifyConstantSamples(int32 Degree, int32 Dimension, int32 Count, const real32 *Knots,
                               const real32 *Controls, const real32 *Identity, real32 Tolerance, int32 *OutDegree,
                               int32 *OutCount)
{
    (void)Knots;
    real32 FromIdentity, FromFirst;
    MeasureSampleDeviation(Dimension, Count, Controls, Identity, &FromIdentity, &FromFirst);
    // Tested before the constant case, because samples near the identity are often near each other
    // too and dropping the curve is the stronger reduction. With no samples both deviations are 0,
    // so a positive Tolerance ends here. The comparison is strict: a Tolerance of 0 reduces
    // nothing, not even exact matches.
    if (FromIdentity < Tolerance)
    {
        *OutDegree = 0;
        *OutCount = 0;
        return true;
    }
    // For deviations of 1.5 from the identity and 0.5 from the first sample, a Tolerance of 0.6
    // fails the test above and passes here, giving degree 0 and count 1.
    if (FromFirst < Tolerance)
    {
        *OutDegree = 0;
        *OutCount = 1;
        return true;
    }
    *OutDegree = Degree;
    *OutCount = Count;
    return false;
}

// Splits the word through uint32 so that the shift brings in zeros; the int16 cast then restores
// the sign of the upper half. 0xFFFF0002 reads as Low 2 and High -1.
void ReadTrackGroupFlags(const track_group *Group, int32 *Low, int32 *High)
{
    uint32 Flags = (uint32)Group->AccumulationFlags;
    *Low = (int32)(Flags & 0xFFFF);
    *High = (int32)(int16)(Flags >> 16);
}

void WriteTrackGroupFlags(track_group *Group, int32 Low, int32 High)
{
    // High is shifted as unsigned, so a negative value is well defined: High -1 and Low 2 store
    // 0xFFFF0002. Low must lie in 0 to 0xFFFF, since any higher bits would mix into High.
    Group->AccumulationFlags = (int32)(((uint32)High << 16) | (uint32)Low);
}

// Converts the control points of the three curves in place and leaves knots and degrees alone. The
// number of points is the control count divided by the reals per point, so 12 reals are 4
// positions or 3 orientations. Curves without controls are skipped.
static void ConvertTransformTrack(transform_track *Track, const real32 *Affine3, const real32 *L,
                                  const real32 *InverseL)
{
    curve &Positions = Track->PositionCurve;
    for (int32 Point = 0; Positions.Controls && Point < Positions.ControlCount / PositionReals; ++Point)
    {
        ApplyBasisToPosition(Affine3, L, Positions.Controls + PositionReals * Point);
    }
    curve &Orientations = Track->OrientationCurve;
    if (Orientations.Controls)
    {
        int32 Count = Orientations.ControlCount / OrientationReals;
        for (int32 Point = 0; Point < Count; ++Point)
        {
            ApplyBasisToOrientation(L, InverseL, Orientations.Controls + OrientationReals * Point);
        }
        // Runs after the whole curve is converted, as it compares neighbours. A quaternion and its
        // negative are the same rotation, but blending between controls of opposite sign would
        // swing through wrong orientations.
        EnsureQuaternionContinuity(Count, Orientations.Controls);
    }
    curve &ScaleShears = Track->ScaleShearCurve;
    for (int32 Point = 0; ScaleShears.Controls && Point < ScaleShears.ControlCount / ScaleShearReals; ++Point)
    {
        ApplyBasisToScaleShear(L, InverseL, ScaleShears.Controls + ScaleShearReals * Point);
    }
}

// V := L V made unit length (zero when not longer than 0.00001); returns the
// length L V had.
static real32 ConvertLoopDirection(real32 *V, const real32 *L)
{
    TransformVector3x3InPlace(V, L);
    real32 Length = VectorLength3(V);
    if (Length > 1e-5f)
    {
        VectorScale3(V, 1.0f / Length);
    }
    else
    {
        VectorZero3(V);
    }
    // Returns the length from before normalising, so that the caller can move the stretch into a
    // scalar such as dZ or Radius.
    return Length;
}

// Keeps the loop's vectors at unit length and puts the scale of L into dZ and Radius. With an L
// that scales by 100, a unit Axis gets length 100, so a dZ of 2 becomes 200 while Axis is unit
// length again. This relies on Axis and BasisX being unit vectors beforehand.
static void ConvertPeriodicLoop(periodic_loop *Loop, const real32 *L)
{
    Loop->dZ *= ConvertLoopDirection(Loop->Axis, L);
    Loop->Radius *= ConvertLoopDirection(Loop->BasisX, L);
    ConvertLoopDirection(Loop->BasisY, L);
    // A mirror turns rotations the other way: the converted orientations
    // turn about -L Axis, so the loop's axis (and its rise along it, which
    // keeps the rise's direction) flip with them; BasisY = Axis x BasisX
    // still holds.
    real32 Cross[3];
    VectorCrossProduct3(Cross, L, L + 3);
    // The cross product of the first two triples of L dotted with the third is its determinant,
    // negative when L mirrors. For a diagonal L of 1, 1, -1 the cross product is (0, 0, 1) and the
    // result -1, so Axis and dZ are flipped.
    if (InnerProduct3(Cross, L + 6) < 0.0f)
    {
        VectorNegate3(Loop->Axis);
        Loop->dZ = -Loop->dZ;
    }
}

// Changes the group in place, so a second call converts it again. InverseL is used as given and
// must be the inverse of L, or orientations and scale-shears will not match the positions.
void ApplyBasisToTrackGroup(track_group *Group, const real32 *Affine3, const real32 *L, const real32 *InverseL)
{
    for (int32 Index = 0; Index < Group->TransformTrackCount; ++Index)
    {
        ConvertTransformTrack(&Group->TransformTracks[Index], Affine3, L, InverseL);
    }
    // The loop translation is a displacement per cycle: the origin's offset
    // does not apply to it.
    TransformVector3x3InPlace(Group->LoopTranslation, L);
    if (Group->PeriodicLoop)
    {
        ConvertPeriodicLoop(Group->PeriodicLoop, L);
    }
    // The placement does take the Affine3 offset, unlike the loop translation, because it is a
    // position in space and not a displacement.
    ApplyBasisToTransformRecord(&Group->InitialPlacement, Affine3, L, InverseL);
}
