// Animation conversion: sampling, curve fitting and root motion.

#include "export/tessom_animation_conversion.h"

#include "export/tessom_model_conversion.h"
#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_interface.h"
#include "rt/tessom_bspline_fitting.h"
#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_periodic_loop.h"
#include "rt/tessom_track_group_builder.h"
#include "rt/tessom_track_group_sampler.h"
#include "rt/tessom_transform.h"

#include <cmath>

namespace
{
// Turns one animation into a record in the file with a track group per exported node.
// ConvertAnimation makes the record and its timing, allocates the buffers, samples the whole scene
// into them in one pass over time, and then builds the groups node by node, freeing the node's
// samples as it goes. Sampling and building visit bones and attributes in the same order, which is
// what ties a buffer to its entry. The curves share one solver and one pair of knot and control
// buffers, so a fitted curve must reach the builder before the next fit.
enum AnimationSetting
{
    OversamplingSetting = 173,
    MoveToOriginSetting = 97,
    RootMotionTypeSetting = 185,
    NoRootMotionChoice = 176,
    ConstantMotionChoice = 177,
    VariableDeltaChoice = 178,
    // The ids from here to LastRootMotionFlagSetting must stay consecutive: RootMotionChoiceFlags
    // turns each into the bit of its distance from the first.
    FirstRootMotionFlagSetting = 179,
    LastRootMotionFlagSetting = 184,
    // Id for the first axis; BeginRootMotion adds 0, 1 or 2, so positions use 158 to 160 and
    // rotations 161 to 163.
    XPositionToleranceSetting = 158,
    XRotationToleranceSetting = 161,
    CompressSetting = 52,
    ReduceSetting = 68,
    StoreUnchangingSetting = 107
};

// The settings of one channel of a bone's curves.
struct ChannelSettings
{
    // These are ids of settings to look up in the bone's item, not the values themselves.
    uint32 Degree, Tolerance, Jumps, JumpTolerance, Creases, CreaseTolerance;
    int32 Dimension;
    bool32 Angles;  // tolerances in degrees, fitted as quaternion errors
};

// The numbers follow the field order of ChannelSettings: the position degree is read from setting
// 53, its tolerance from 149, and a sample has three reals.
const ChannelSettings PositionChannel = {53, 149, 114, 152, 115, 153, 3, false};
const ChannelSettings OrientationChannel = {56, 150, 117, 154, 118, 155, 4, true};
const ChannelSettings ScaleShearChannel = {59, 151, 120, 156, 121, 157, 9, false};

// Nine zeros cover the largest fittable dimension, so the same array serves positions and
// attribute tracks.
const real32 ZeroIdentity[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
const real32 IdentityOrientationControl[4] = {0, 0, 0, 1};
const real32 IdentityScaleShearControl[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Attribute tracks: a quadratic fit within 0.001, jumps and creases beyond
// 0.1, reduced.
const uint32 AttributeFitFlags = 0x36;
const real32 AttributeTolerance = 0.001f;
const real32 AttributeJumpTolerance = 0.1f;
const int32 AttributeDegree = 2;

// The curve buffers hold a cubic fit of nine reals a control; their size
// in bytes must fit in 2 GB.
const int64 MaximumSampleCount = 0x7FFFFFFF / (9 * 4 * (int64)sizeof(real32));

// What one tool node samples: its bones' transforms and its attributes'
// values (a buffer per attribute entry, null where there is none).
struct NodeSamples
{
    ToolNode *Node;
    TrackGroupSampler *Sampler;
    int32 AttributeCount;
    real32 **Attributes;
};

// The working data of one conversion.
struct AnimationWork
{
    SceneFileData *Data;
    MayaExportContext *Tool;
    ToolAnimationEntry *Entry;
    animation *Animation;
    // Steps counts the intervals and SampleCount is one more, as both ends of the range are
    // sampled.
    int32 Steps, SampleCount;
    BSplineSolver *Solver;
    // Scratch space that the next FitCurve call overwrites, sized for the cubic, nine-real case.
    real32 *Knots, *Controls;
    int32 NodeCount;
    NodeSamples *Nodes;
};

// The value counts per sample that may go on to FitCurve; AddAttributeTracks logs and skips an
// attribute with any other count, such as 5.
bool32 IsFittableDimension(int32 Dimension)
{
    return Dimension == 1 || Dimension == 2 || Dimension == 3 || Dimension == 4 || Dimension == 9;
}

// Leaves the fields empty so that a second call finds nothing to free. That happens in a normal
// run: BuildTrackGroups releases each node when done and ReleaseWork goes over them again.
void ReleaseNodeSamples(NodeSamples *Samples)
{
    FreeTrackGroupSampler(Samples->Sampler);
    Samples->Sampler = nullptr;
    for (int32 Index = 0; Samples->Attributes && Index < Samples->AttributeCount; ++Index)
    {
        TessomDeallocate(Samples->Attributes[Index]);
    }
    TessomDeallocate(Samples->Attributes);
    Samples->Attributes = nullptr;
    Samples->AttributeCount = 0;
}

// Works at any stage of preparation because ConvertAnimation zero-fills the work and the node
// array is zeroed too.
void ReleaseWork(AnimationWork *Work)
{
    for (int32 Index = 0; Work->Nodes && Index < Work->NodeCount; ++Index)
    {
        ReleaseNodeSamples(&Work->Nodes[Index]);
    }
    TessomDeallocate(Work->Nodes);
    DeallocateBSplineSolver(Work->Solver);
    TessomDeallocate(Work->Knots);
    TessomDeallocate(Work->Controls);
}

// Calls Visit for the bones whose animation data is included, numbering just those. With the
// second of three bones left out, the first and third get slots 0 and 1. Sampling and building
// both go through here, so a slot names the same bone in both, provided the settings do not change
// in between.
template <typename Visitor>
void ForEachAnimatedBone(ToolNode *Node, Visitor Visit)
{
    int32 Slot = 0;
    ToolEntryIterator Iterator;
    for (NodeBoneEntries(&Iterator, Node); CurrentBoneEntry(&Iterator); NextBoneEntry(&Iterator))
    {
        ToolBoneEntry *Bone = CurrentBoneEntry(&Iterator);
        if (IsDataIncluded(Bone->AnimationSettingsItem))
        {
            Visit(Bone, Slot++);
        }
    }
}

// The node's attribute buffers (only a node whose track-group data is
// included builds tracks from them); false when memory runs out.
bool32 PrepareAttributeBuffers(AnimationWork *Work, NodeSamples *Samples, bool32 *AnySampled)
{
    ToolNode *Node = Samples->Node;
    if (Node->AttributeEntryCount <= 0)
    {
        return true;
    }
    Samples->Attributes = (real32 **)TessomAllocate((uint32)Node->AttributeEntryCount * sizeof(real32 *));
    if (!Samples->Attributes)
    {
        return false;
    }
    // The count is set and the pointers are cleared before any buffer is made, so a failure
    // halfway leaves something ReleaseNodeSamples can free.
    Samples->AttributeCount = Node->AttributeEntryCount;
    FillBytes((uint32)Node->AttributeEntryCount * sizeof(real32 *), 0, Samples->Attributes);
    int32 Index = 0;
    ToolEntryIterator Iterator;
    for (NodeAttributeEntries(&Iterator, Node); CurrentAttributeEntry(&Iterator) && Index < Samples->AttributeCount;
         NextEntry(&Iterator), ++Index)
    {
        int32 Components = CurrentAttributeEntry(&Iterator)->ComponentCount;
        // The entry keeps its index with a null buffer, so later buffers still line up with their
        // attributes.
        if (Components < 1)
        {
            continue;
        }
        // Worked out in 64 bits because SetTiming's limit allows for at most 36 reals a sample.
        // Forty components over 14,913,080 samples would need 2,386,092,800 bytes, which is
        // refused.
        int64 Bytes = (int64)Components * Work->SampleCount * sizeof(real32);
        Samples->Attributes[Index] = Bytes <= 0x7FFFFFFF ? (real32 *)TessomAllocate((uint32)Bytes) : nullptr;
        if (!Samples->Attributes[Index])
        {
            return false;
        }
        *AnySampled = true;
    }
    return true;
}

// A node whose track-group data is left out succeeds without a sampler; AddBoneTrack takes that
// null as the sign to write text tracks alone.
bool32 PrepareNode(AnimationWork *Work, NodeSamples *Samples, bool32 *AnySampled)
{
    ToolNode *Node = Samples->Node;
    if (!IsDataIncluded(Node->TrackGroupSettingsItem))
    {
        return true;
    }
    // Sized for all bone entries, which is enough since included bones alone take slots.
    Samples->Sampler = NewTrackGroupSampler(Node->BoneEntryCount, Work->SampleCount);
    if (!Samples->Sampler)
    {
        return false;
    }
    ForEachAnimatedBone(Node, [&](ToolBoneEntry *, int32) { *AnySampled = true; });
    return PrepareAttributeBuffers(Work, Samples, AnySampled);
}

// The solver, the curve buffers and every node's samplers and buffers;
// false (with what was made still to release) when one cannot be had.
bool32 PrepareWork(AnimationWork *Work, bool32 *AnySampled)
{
    // Degree 3 and nine reals a control are the largest case, so one set of buffers serves curves
    // of lower degree and dimension as well.
    int32 MaximumKnots = GetMaximumKnotCount(3, Work->SampleCount);
    Work->Solver = AllocateBSplineSolver(3, Work->SampleCount);
    Work->Knots = (real32 *)TessomAllocate((uint32)MaximumKnots * sizeof(real32));
    Work->Controls = (real32 *)TessomAllocate((uint32)MaximumKnots * 9 * sizeof(real32));
    int32 NodeCount = Work->Data->NodeGraph->ToolNodeCount;
    Work->Nodes = NodeCount > 0 ? (NodeSamples *)TessomAllocate((uint32)NodeCount * sizeof(NodeSamples)) : nullptr;
    if (Work->Nodes)
    {
        // Set only once the array exists, and the array is zeroed before use, so ReleaseWork can
        // go over nodes that were not prepared yet.
        Work->NodeCount = NodeCount;
        FillBytes((uint32)NodeCount * sizeof(NodeSamples), 0, Work->Nodes);
    }
    if (!Work->Solver || !Work->Knots || !Work->Controls || (NodeCount > 0 && !Work->Nodes))
    {
        return false;
    }
    int32 Index = 0;
    ToolNodeIterator Iterator;
    for (GraphToolNodes(&Iterator, Work->Data->NodeGraph); !ToolNodeIteratorDone(&Iterator) && Index < Work->NodeCount;
         NextToolNode(&Iterator), ++Index)
    {
        Work->Nodes[Index].Node = Iterator.Current;
        if (!PrepareNode(Work, &Work->Nodes[Index], AnySampled))
        {
            return false;
        }
    }
    // If the iterator gave fewer nodes than the graph's count, the later loops must stop before
    // the entries whose Node is null.
    Work->NodeCount = Index;
    return true;
}

// Must run once per sample in ascending order: the sampler keeps its own current frame, while the
// attribute buffers are addressed by Sample.
void SampleNode(AnimationWork *Work, NodeSamples *Samples, int32 Sample)
{
    if (TrackGroupSampler *Sampler = Samples->Sampler)
    {
        ForEachAnimatedBone(Samples->Node, [&](ToolBoneEntry *Bone, int32 Slot) {
            real32 Position[3], Orientation[4], ScaleShear[9], WorldPosition[3], WorldOrientation[4],
                WorldScaleShear[9];
            // The three World results have to be taken from the call but are not stored; the
            // tracks are built from the first three.
            GetBoneTransforms(Work->Tool, Bone, Position, Orientation, ScaleShear, WorldPosition, WorldOrientation,
                              WorldScaleShear);
            SetSamplerTransform(Sampler, Slot, Position, Orientation, ScaleShear);
        });
        // Comes after the last bone, since SetSamplerTransform takes no sample number and writes
        // to the current frame.
        AdvanceSamplerFrame(Sampler);
    }
    int32 Index = 0;
    ToolEntryIterator Iterator;
    for (NodeAttributeEntries(&Iterator, Samples->Node);
         CurrentAttributeEntry(&Iterator) && Index < Samples->AttributeCount; NextEntry(&Iterator), ++Index)
    {
        ToolAttributeEntry *Attribute = CurrentAttributeEntry(&Iterator);
        if (real32 *Buffer = Samples->Attributes[Index])
        {
            // Samples lie one after another, so sample 5 of a three-component attribute starts at
            // real 15.
            GetAttributeTrackValue(Buffer + (size_t)Sample * Attribute->ComponentCount, Work->Tool, Attribute);
        }
    }
}

// Time is the outer loop so that Maya's current time moves once per sample, with the nodes read
// while it stands there.
void SampleScene(AnimationWork *Work)
{
    for (int32 Sample = 0; Sample < Work->SampleCount; ++Sample)
    {
        // Steps, not SampleCount, is the divisor, so the last sample falls on the end of the
        // range: for 30 frames in 60 steps, sample 60 lies 30 x 60 / 60 = 30 frames after the
        // start.
        GoToAnimationSample(Work->Tool, Work->Entry, Sample, Work->Steps);
        for (int32 Index = 0; Index < Work->NodeCount; ++Index)
        {
            SampleNode(Work, &Work->Nodes[Index], Sample);
        }
    }
}

// The tolerance, jump and crease tolerances of a channel, angles turned
// into quaternion errors (once: the fitter takes them as they come).
void ChannelTolerances(const SettingsTreeItem *Item, const ChannelSettings &Channel, real32 *Tolerances)
{
    const uint32 Ids[3] = {Channel.Tolerance, Channel.JumpTolerance, Channel.CreaseTolerance};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        real32 Value = GetSettingReal(Item, Ids[Index]);
        Tolerances[Index] = Channel.Angles ? AngleToleranceToQuaternionError(Value) : Value;
    }
}

// The signature shared by the builder's position, orientation and scale-shear setters, which lets
// AddTrackCurve serve all three channels.
typedef void SetTrackCurve(TrackGroupBuilder *Builder, int32 Degree, int32 KnotCount, const real32 *Knots,
                           const real32 *Controls);

// One curve of a bone's transform track: raw samples (degree 0, a control
// per sample, no knots) without compression, else fitted.
void AddTrackCurve(AnimationWork *Work, TrackGroupBuilder *Builder, const SettingsTreeItem *Item,
                   const ChannelSettings &Channel, const real32 *Samples, const real32 *Identity,
                   SetTrackCurve *Set)
{
    if (!GetSettingBool(Item, CompressSetting))
    {
        Set(Builder, 0, Work->SampleCount, nullptr, Samples);
        return;
    }
    real32 Tolerances[3];
    ChannelTolerances(Item, Channel, Tolerances);
    // Bit 0 goes to the fitter for the orientation channel alone, whose tolerances are quaternion
    // errors.
    uint32 Flags = TrackCurveFlags(Item, Channel.Jumps, Channel.Creases) | (Channel.Angles ? 1u : 0u);
    int32 Degree, KnotCount;
    FitCurve(Work->Animation->Duration, Work->Solver, Work->Animation->TimeStep, Work->SampleCount, Samples, Flags,
             Tolerances[0], Tolerances[1], Tolerances[2], GetSettingBool(Item, ReduceSetting), Identity,
             Channel.Dimension, GetSettingInteger(Item, Channel.Degree), &Degree, &KnotCount, Work->Knots,
             Work->Controls);
    Set(Builder, Degree, KnotCount, Work->Knots, Work->Controls);
}

// The root's motion, as the track-group item asks for it.
struct RootMotion
{
    ToolBoneEntry *Root;
    bool32 MoveToOrigin, ConstantMotion, MadeLoop;
    real32 PositionTolerances[3], RotationTolerances[3];
    // Stays zero unless the root travels without turning; a turning root has its motion in Loop
    // instead.
    real32 LoopTranslation[3];
    periodic_loop Loop;
    Transform Placement;
};

// Reads the settings and gives the results neutral values. BuildTrackGroup copies those results
// into the group even when the root bone is left out or asks for neither treatment, so they must
// be set here.
void BeginRootMotion(AnimationWork *Work, ToolNode *Node, RootMotion *Motion)
{
    const SettingsTreeItem *Item = Node->TrackGroupSettingsItem;
    Motion->Root = FindShallowestBoneEntry(Work->Tool, Node);
    Motion->MoveToOrigin = GetSettingBool(Item, MoveToOriginSetting);
    Motion->ConstantMotion = GetSettingChoice(Item, RootMotionTypeSetting) == ConstantMotionChoice;
    Motion->MadeLoop = false;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        Motion->PositionTolerances[Axis] = GetSettingReal(Item, XPositionToleranceSetting + Axis);
        Motion->RotationTolerances[Axis] =
            AngleToleranceToQuaternionError(GetSettingReal(Item, XRotationToleranceSetting + Axis));
    }
    VectorZero3(Motion->LoopTranslation);
    ZeroPeriodicLoop(&Motion->Loop);
    MakeIdentityTransform(&Motion->Placement);
}

// Works on the bone's samples in place: the root is moved to the origin, signs are evened out, the
// constant motion is removed, and only then is the remainder tested and fitted. A bone that fails
// the test gets no transform track, though its text tracks are already written.
void AddBoneTrack(AnimationWork *Work, NodeSamples *Samples, RootMotion *Motion, TrackGroupBuilder *Builder,
                  ToolBoneEntry *Bone, int32 Slot)
{
    const SettingsTreeItem *Item = Bone->AnimationSettingsItem;
    bool32 Store = GetSettingBool(Item, StoreUnchangingSetting);
    // BuildTextTracks stands first so that it runs even when Store is already set. A bone with
    // text entries thus keeps its transform track although it does not move.
    Store = BuildTextTracks(Work->Data, Bone, Work->Entry, Builder) || Store;
    TrackGroupSampler *Sampler = Samples->Sampler;
    if (!Sampler)
    {
        return;  // the track group's data is left out: text tracks only
    }
    const char *Name = CopyBoneName(Work->Tool, Bone, Work->Data->Strings);
    real32 *Positions = SamplerPositions(Sampler, Slot);
    real32 *Orientations = SamplerOrientations(Sampler, Slot);
    real32 *ScaleShears = SamplerScaleShears(Sampler, Slot);
    int32 Count = Work->SampleCount;
    // Has to come before the loop is taken out, so that the loop is measured in the moved frame
    // that Placement describes.
    if (Bone == Motion->Root && Motion->MoveToOrigin)
    {
        MoveSamplesToOrigin(Samples->Node->TrackGroupSettingsItem, Count, Positions, Orientations, &Motion->Placement);
    }
    // A quaternion and its negative are the same rotation, but a change of sign between neighbours
    // would look like a jump to the fitter.
    EnsureQuaternionContinuity(Count, Orientations);
    if (Bone == Motion->Root && Motion->ConstantMotion)
    {
        Motion->MadeLoop = LoopRootMotion(Work->Animation->Duration, Count, Positions, Orientations,
                                          Motion->PositionTolerances, Motion->RotationTolerances,
                                          Motion->LoopTranslation, &Motion->Loop);
    }
    real32 Tolerances[3][3];
    ChannelTolerances(Item, PositionChannel, Tolerances[0]);
    ChannelTolerances(Item, OrientationChannel, Tolerances[1]);
    ChannelTolerances(Item, ScaleShearChannel, Tolerances[2]);
    // One channel leaving its tolerance is enough to write the track, and then all three curves
    // are written. For a root with constant motion this judges what remains after the motion was
    // removed.
    if (!Store && !SamplesExceedTolerance(Count, 3, Positions, Tolerances[0][0]) &&
        !SamplesExceedTolerance(Count, 4, Orientations, Tolerances[1][0]) &&
        !SamplesExceedTolerance(Count, 9, ScaleShears, Tolerances[2][0]))
    {
        return;
    }
    BeginTransformTrack(Builder, Name);
    AddTrackCurve(Work, Builder, Item, PositionChannel, Positions, ZeroIdentity, SetTransformTrackPositionCurve);
    AddTrackCurve(Work, Builder, Item, OrientationChannel, Orientations, IdentityOrientationControl,
                  SetTransformTrackOrientationCurve);
    AddTrackCurve(Work, Builder, Item, ScaleShearChannel, ScaleShears, IdentityScaleShearControl,
                  SetTransformTrackScaleShearCurve);
    EndTransformTrack(Builder);
}

void AddAttributeTracks(AnimationWork *Work, NodeSamples *Samples, TrackGroupBuilder *Builder)
{
    int32 Index = 0;
    ToolEntryIterator Iterator;
    for (NodeAttributeEntries(&Iterator, Samples->Node);
         CurrentAttributeEntry(&Iterator) && Index < Samples->AttributeCount; NextEntry(&Iterator), ++Index)
    {
        ToolAttributeEntry *Attribute = CurrentAttributeEntry(&Iterator);
        const real32 *Buffer = Samples->Attributes[Index];
        // Null marks an attribute without components, which PrepareAttributeBuffers passed over.
        if (!Buffer)
        {
            continue;
        }
        const char *Name = CopyAttributeTrackName(Work->Tool, Attribute, Work->Data->Strings);
        int32 Components = Attribute->ComponentCount;
        if (!IsFittableDimension(Components))
        {
            Log(LogWarning, LogOriginExporter, "%s(%d): Attribute %s of %d values a sample skipped: no curve fits it",
                __FILE__, __LINE__, Name ? Name : "(unnamed)", Components);
            continue;
        }
        int32 Degree, KnotCount;
        FitCurve(Work->Animation->Duration, Work->Solver, Work->Animation->TimeStep, Work->SampleCount, Buffer,
                 AttributeFitFlags, AttributeTolerance, AttributeJumpTolerance, AttributeJumpTolerance, true,
                 ZeroIdentity, Components, AttributeDegree, &Degree, &KnotCount, Work->Knots, Work->Controls);
        if (KnotCount >= 2)
        {
            PushVectorTrack(Builder, Name, Degree, Components, KnotCount, Work->Knots, Work->Controls);
        }
    }
}

// The flag pair follows the root motion type: 3 and 0 for constant motion, 6 and the bits from
// RootMotionChoiceFlags for variable delta, 2 and 0 for anything else, NoRootMotionChoice
// included.
void SetAccumulationFlags(track_group *Group, const SettingsTreeItem *Item)
{
    int32 Low, High;
    ReadTrackGroupFlags(Group, &Low, &High);
    switch (GetSettingChoice(Item, RootMotionTypeSetting))
    {
    case ConstantMotionChoice:
        Low = 3, High = 0;
        break;
    case VariableDeltaChoice:
        Low = 6, High = RootMotionChoiceFlags(Item);
        break;
    default:
        Low = 2, High = 0;
    }
    WriteTrackGroupFlags(Group, Low, High);
}

// The node's track group, laid into the parse's arena; null when it cannot
// be made.
track_group *BuildTrackGroup(AnimationWork *Work, NodeSamples *Samples)
{
    ToolNode *Node = Samples->Node;
    TrackGroupBuilder *Builder = BeginTrackGroup(CopyModelName(Work->Tool, Node, Work->Data->Strings), 0,
                                                 Node->BoneEntryCount, Node->BoneEntryCount, false);
    if (!Builder)
    {
        return nullptr;
    }
    RootMotion Motion;
    BeginRootMotion(Work, Node, &Motion);
    ForEachAnimatedBone(Node, [&](ToolBoneEntry *Bone, int32 Slot) {
        AddBoneTrack(Work, Samples, &Motion, Builder, Bone, Slot);
    });
    if (Samples->Sampler)
    {
        AddAttributeTracks(Work, Samples, Builder);
    }
    // The size is asked for after the last track was added, as it depends on what the builder
    // holds.
    track_group *Group =
        EndTrackGroupInPlace(Builder, ArenaPush(Work->Data->Arena, GetResultingTrackGroupSize(Builder)));
    if (!Group)
    {
        return nullptr;
    }
    // These values are filled in while the root's track is added, so the copy has to follow the
    // bone loop.
    VectorCopy3(Group->LoopTranslation, Motion.LoopTranslation);
    Group->InitialPlacement = Motion.Placement;
    SetAccumulationFlags(Group, Node->TrackGroupSettingsItem);
    // Motion lives on the stack, so the loop is copied into the arena that holds the group.
    if (Motion.MadeLoop)
    {
        Group->PeriodicLoop =
            (periodic_loop *)ArenaPushCopy(Work->Data->Arena, sizeof(periodic_loop), &Motion.Loop);
    }
    return Group;
}

// A node whose group cannot be built or appended is left out and the rest carry on.
void BuildTrackGroups(AnimationWork *Work)
{
    for (int32 Index = 0; Index < Work->NodeCount; ++Index)
    {
        NodeSamples *Samples = &Work->Nodes[Index];
        if (IsIncludedInExport(Samples->Node->TrackGroupSettingsItem))
        {
            track_group *Group = BuildTrackGroup(Work, Samples);
            if (Group && AppendTrackGroupToFileInfo(Work->Data, Group))
            {
                // Cannot run past the array: it has room for a group per tool node, and a node
                // adds at most one.
                Work->Animation->TrackGroups[Work->Animation->TrackGroupCount++] = Group;
            }
        }
        ReleaseNodeSamples(Samples);
    }
}

// The animation record appended to the file, with its name, timing and
// room for a track group per tool node; null when it cannot be had.
animation *NewAnimation(AnimationWork *Work)
{
    SceneFileData *Data = Work->Data;
    animation *Animation = (animation *)ArenaPush(Data->Arena, sizeof(animation));
    if (!Animation)
    {
        return nullptr;
    }
    FillBytes(sizeof(animation), 0, Animation);
    // The record joins the file before it is complete. If timing or preparation fails later it
    // stays there, with the zero track-group count it was filled with.
    if (!AppendAnimationToFileInfo(Data, Animation))
    {
        return nullptr;
    }
    Animation->Name = CopyAnimationName(Work->Tool, Work->Entry, Data->Strings);
    int32 Nodes = Data->NodeGraph->ToolNodeCount;
    Animation->TrackGroups =
        Nodes > 0 ? (track_group **)ArenaPush(Data->Arena, (uint32)Nodes * sizeof(track_group *)) : nullptr;
    return Animation;
}

// Steps and samples over the range; false (logged) for a range too long to
// sample.
bool32 SetTiming(AnimationWork *Work)
{
    int32 Oversampling = GetSettingInteger(Work->Entry->SettingsItem, OversamplingSetting);
    if (Oversampling < 1)
    {
        // Also keeps the division in the time step away from zero.
        Oversampling = 1;
    }
    int32 Frames = GetAnimationFrameCount(Work->Entry);
    // Multiplied in 64 bits, so that a long range with heavy oversampling is caught by the limit
    // instead of wrapping around.
    int64 Steps = (int64)(Frames > 0 ? Frames : 0) * Oversampling;
    if (Steps + 1 > MaximumSampleCount)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to sample %d frames %d times each", __FILE__, __LINE__,
            Frames, Oversampling);
        return false;
    }
    // Thirty frames of 1/30 second with oversampling 2 give 60 steps, 61 samples, a time step of
    // 1/60 second and a duration of one second. A range without frames gives no steps, one sample
    // and a duration of zero.
    Work->Steps = (int32)Steps;
    Work->SampleCount = Work->Steps + 1;
    animation *Animation = Work->Animation;
    Animation->Oversampling = (real32)Oversampling;
    Animation->TimeStep = GetAnimationSecondsPerFrame(Work->Entry) / (real32)Oversampling;
    Animation->Duration = (real32)Work->Steps * Animation->TimeStep;
    return true;
}
}  // namespace

// Appends one converted animation to the file data. Failures are not returned: they leave the
// record without some or all of its track groups.
void ConvertAnimation(MayaExportContext *ToolContext, ToolAnimationEntry *Entry, SceneFileData *Data)
{
    AnimationWork Work;
    // ReleaseWork depends on the zeros to tell what was allocated.
    FillBytes(sizeof(Work), 0, &Work);
    Work.Data = Data;
    Work.Tool = ToolContext;
    Work.Entry = Entry;
    Work.Animation = NewAnimation(&Work);
    if (!Work.Animation || !SetTiming(&Work))
    {
        return;
    }
    bool32 AnySampled = false;
    // A null TrackGroups is normal without tool nodes but means a failed allocation when there are
    // some.
    if ((Data->NodeGraph->ToolNodeCount <= 0 || Work.Animation->TrackGroups) && PrepareWork(&Work, &AnySampled))
    {
        // With neither bones nor attributes to read, Maya's time is not moved. The groups are
        // still built, since text tracks need no samples.
        if (AnySampled)
        {
            SampleScene(&Work);
        }
        BuildTrackGroups(&Work);
    }
    ReleaseWork(&Work);
}

// Fits one curve and, on request, lets a constant one be reduced, which may change both degree and
// knot count; callers must therefore use the returned pair, not the degree they asked for. Knots
// and Controls must have room for the largest fit of this sample count.
void FitCurve(real32 Duration, BSplineSolver *Solver, real32 TimeStep, int32 SampleCount, const real32 *Samples,
              uint32 FitFlags, real32 Tolerance, real32 JumpTolerance, real32 CreaseTolerance, bool32 Reduce,
              const real32 *Identity, int32 Dimension, int32 Degree, int32 *OutDegree, int32 *OutKnotCount,
              real32 *Knots, real32 *Controls)
{
    *OutDegree = Degree;
    *OutKnotCount = FitBSplineToSamples(Solver, TimeStep, SampleCount, Samples, FitFlags, Tolerance, JumpTolerance,
                                        CreaseTolerance, Dimension, Degree, Knots, Controls);
    if (Reduce)
    {
        ClassifyConstantSamples(*OutDegree, Dimension, *OutKnotCount, Knots, Controls, Identity, Tolerance, OutDegree,
                                OutKnotCount);
    }
    if (*OutKnotCount >= 2)
    {
        // Puts the last knot exactly on the animation's end, free of rounding in multiples of the
        // time step. A single knot is left alone, being the first one as well.
        Knots[*OutKnotCount - 1] = Duration;
    }
}

// Leading knots and pinned ends are on for every bone curve; the two settings add knots at jumps
// and creases.
uint32 TrackCurveFlags(const SettingsTreeItem *Item, uint32 JumpSettingId, uint32 CreaseSettingId)
{
    uint32 Flags = BSplineFitLeadingKnots | BSplineFitPinEnds;
    Flags |= GetSettingBool(Item, JumpSettingId) ? BSplineFitJumpKnots : 0;
    Flags |= GetSettingBool(Item, CreaseSettingId) ? BSplineFitCreaseKnots : 0;
    return Flags;
}

// Tells whether the samples stray from the first one, not from identity, so a bone resting in an
// unusual pose counts as unchanging.
bool32 SamplesExceedTolerance(int32 SampleCount, int32 Dimension, const real32 *Samples, real32 Tolerance)
{
    if (SampleCount < 1)
    {
        return false;
    }
    real32 FromIdentity, FromFirst;
    MeasureSampleDeviation(Dimension, SampleCount, Samples, Samples, &FromIdentity, &FromFirst);
    // Written as a negated comparison so that a deviation that is not a number counts as exceeding
    // and the track is kept.
    return !(FromFirst <= Tolerance);
}

// A quaternion holds the cosine of half its angle, hence the 0.5, and the error is how far that
// cosine falls short of one. Ten degrees become 1 - cos(5 degrees), about 0.0038.
real32 AngleToleranceToQuaternionError(real32 Degrees)
{
    return 1.0f - ScalarCos(Degrees * 0.017453292f * 0.5f);
}

// Writes a text track under the bone's name for each of its tracks that has entries. True means at
// least one was written, which makes AddBoneTrack keep the transform track.
bool32 BuildTextTracks(SceneFileData *Data, ToolBoneEntry *Bone, ToolAnimationEntry *Entry,
                       TrackGroupBuilder *Builder)
{
    (void)Entry;
    bool32 Wrote = false;
    int32 Tracks = GetBoneTextTrackCount(Data->ToolContext, Bone);
    for (int32 Track = 0; Track < Tracks; ++Track)
    {
        int32 Entries = GetTextTrackEntryCount(Data->ToolContext, Bone, Track);
        if (Entries <= 0)
        {
            continue;
        }
        BeginTextTrack(Builder, CopyBoneName(Data->ToolContext, Bone, Data->Strings));
        for (int32 Index = 0; Index < Entries; ++Index)
        {
            real32 TimeStamp = 0;
            const char *Text = GetTextTrackEntry(Data->ToolContext, Bone, Track, Index, &TimeStamp, Data->Strings);
            AddTextEntry(Builder, TimeStamp, Text);
        }
        EndTextTrack(Builder);
        Wrote = true;
    }
    return Wrote;
}

// p := conjugate(R) rotation of (p - T), q := conjugate(R) q.
static void TakeIntoFrame(const real32 *T, const real32 *R, real32 *Position, real32 *Orientation)
{
    // The conjugate undoes a unit rotation; the real part comes last. With T (1, 0, 0) and R a
    // quarter turn about z, the point (1, 2, 0) becomes (0, 2, 0) and then (2, 0, 0).
    const real32 Inverse[4] = {-R[0], -R[1], -R[2], R[3]};
    real32 Relative[3];
    VectorSubtract3(Relative, Position, T);
    RotateVectorByQuaternion(Relative, Inverse);
    VectorCopy3(Position, Relative);
    QuaternionMultiply(Orientation, Inverse, Orientation);
}

// Takes all samples into one common frame, so the motion between them is unchanged. Placement is
// that frame, which BuildTrackGroup stores as the group's initial placement.
void MoveSamplesToOrigin(const SettingsTreeItem *Item, int32 SampleCount, real32 *Positions, real32 *Orientations,
                         Transform *Placement)
{
    if (SampleCount < 1)
    {
        MakeIdentityTransform(Placement);
        return;
    }
    // Must be worked out before the loop, which overwrites the samples it is read from.
    PlacementTransformFromFlags(Item, Positions, Orientations, Placement);
    for (int32 Sample = 0; Sample < SampleCount; ++Sample)
    {
        TakeIntoFrame(Placement->Position, Placement->Orientation, Positions + 3 * Sample, Orientations + 4 * Sample);
    }
}

// Whether the twist of D about one axis is within the tolerance: the twist
// quaternion's own error, 1 - cos(angle / 2), so that a tolerance made from
// degrees means those degrees.
static bool32 AxisIsStill(const real32 *D, int32 Axis, real32 Tolerance)
{
    // Keeping the real part and one axis, then normalizing, isolates the turn about that axis.
    real32 Twist[4] = {0, 0, 0, D[3]};
    Twist[Axis] = D[Axis];
    NormalizeQuaternionOrZero(Twist);
    // Absolute values make a quaternion and its negative agree. A turn of 20 degrees gives a half
    // angle of 10 and an error of about 0.0152, above the 0.0086 that a tolerance of 15 degrees
    // allows.
    real32 HalfAngle = ScalarArcTan2(ScalarAbs(Twist[Axis]), ScalarAbs(Twist[3]));
    return 1.0f - ScalarCos(HalfAngle) <= Tolerance;
}

// Splits the steady motion between the first and last sample from the rest and removes it from the
// samples in place. A root that does not turn yields a LoopTranslation and returns false; one that
// turns yields a periodic loop and returns true. With fewer than two samples the outputs are not
// written, so the caller must have set them.
bool32 LoopRootMotion(real32 Duration, int32 SampleCount, real32 *Positions, real32 *Orientations,
                      const real32 *PositionTolerances, const real32 *RotationTolerances, real32 *LoopTranslation,
                      periodic_loop *Loop)
{
    if (SampleCount < 2)
    {
        return false;
    }
    int32 Last = SampleCount - 1;
    // The end samples are copied because they are adjusted here and the arrays are rewritten
    // below.
    real32 P0[3], Q0[4], PL[3], QL[4], D[4];
    VectorCopy3(P0, Positions);
    VectorCopy4(Q0, Orientations);
    VectorCopy3(PL, Positions + 3 * Last);
    VectorCopy4(QL, Orientations + 4 * Last);
    QuaternionConjugateMultiply(D, Q0, QL);
    bool32 Turns = false;
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        if (AxisIsStill(D, Axis, RotationTolerances[Axis]))
        {
            // Clearing a still axis at both ends keeps small drift about it out of the loop; the
            // quaternions are normalized again afterwards.
            Q0[Axis] = 0;
            QL[Axis] = 0;
        }
        else
        {
            Turns = true;
        }
    }
    NormalizeQuaternionOrZero(Q0);
    NormalizeQuaternionOrZero(QL);
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        // Small travel on an axis stays in the curve instead of the loop. With a tolerance of 0.1,
        // ends at 2.00 and 2.05 count as equal and the 0.05 remains in the samples.
        if (ScalarAbs(P0[Axis] - PL[Axis]) < PositionTolerances[Axis])
        {
            PL[Axis] = P0[Axis];
        }
    }
    if (!Turns)
    {
        VectorSubtract3(LoopTranslation, PL, P0);
        ZeroPeriodicLoop(Loop);
        for (int32 Sample = 0; Sample < SampleCount; ++Sample)
        {
            // Removes a share that grows evenly with time: for a translation of 10 over five
            // samples, sample 2 loses 5 and sample 4 loses 10.
            VectorAddScaled3(Positions + 3 * Sample, -(real32)Sample / (real32)Last, LoopTranslation);
        }
        // False means there is no periodic loop to store, not that the motion was lost:
        // LoopTranslation carries it.
        return false;
    }
    // The loop describes the travel too, so a translation beside it would count the motion twice.
    VectorZero3(LoopTranslation);
    FitPeriodicLoop(P0, Q0, PL, QL, Duration, Loop);
    real32 TimeStep = Duration / (real32)Last;
    // The moving frame starts at no offset but with the first orientation, so the root's starting
    // position is not subtracted.
    real32 T[3] = {0, 0, 0}, R[4];
    VectorCopy4(R, Q0);
    for (int32 Sample = 0; Sample < SampleCount; ++Sample)
    {
        // The sample is taken into the frame before the frame moves on, so sample 0 meets the
        // starting frame and sample n the frame after n steps.
        TakeIntoFrame(T, R, Positions + 3 * Sample, Orientations + 4 * Sample);
        ApplyPeriodicLoop(Loop, TimeStep, T, R);
    }
    return true;
}

// Packs the choice's switches into bits, the first id being bit 0: ids 179 and 182 switched on
// give 1 + 8 = 9.
int32 RootMotionChoiceFlags(const SettingsTreeItem *Item)
{
    int32 Flags = 0;
    for (uint32 Id = FirstRootMotionFlagSetting; Id <= LastRootMotionFlagSetting; ++Id)
    {
        if (GetChoiceSettingBool(Item, RootMotionTypeSetting, Id))
        {
            Flags |= 1 << (Id - FirstRootMotionFlagSetting);
        }
    }
    return Flags;
}
