// The fake tool's animation queries: the range, sampling, attribute tracks
// and text tracks.

#include "tests/export/fake_tool.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_string_table.h"

namespace
{
// Answers animation queries from the FakeScene held by the export context. Bone and attribute
// entries lead back to their scene records through an index kept in the entry's Value. Sampling
// works through one shared clock: a GoTo call sets the scene's Time, and attribute values are then
// computed from that time, so the move has to come before the read. Names and text entries are
// handed out through the caller's string table.
const FakeBone *SceneBoneOf(MayaExportContext *Context, ToolBoneEntry *Bone)
{
    int Index = Bone->Value->SceneBone;
    return Index >= 0 ? &Context->Scene->Bones[Index] : nullptr;
}

const FakeAttribute &SceneAttributeOf(MayaExportContext *Context, ToolAttributeEntry *Attribute)
{
    return Context->Scene->Attributes[Attribute->Value->SceneAttribute];
}
} // namespace

// The scene's range is the animation entries' one.
int32 GetSceneFrameCount(MayaExportContext *Context)
{
    return Context->Scene->AnimationFrames;
}

// Its length in seconds, and its samples by index: frame i x frames / count.
real32 GetSceneDuration(MayaExportContext *Context)
{
    const FakeScene &Scene = *Context->Scene;
    // N frames span N - 1 intervals: 31 frames at 0.1 seconds each last 3 seconds. A single frame,
    // or none, has no length.
    return Scene.AnimationFrames > 1 ? (real32)(Scene.AnimationFrames - 1) * Scene.SecondsPerFrame : 0.0f;
}

void GoToSceneSample(MayaExportContext *Context, int32 Index, int32 Count)
{
    FakeScene &Scene = *Context->Scene;
    // Worked out in double so that fractions of a frame survive: 10 frames at index 1 of 4 give
    // frame 2.5. A Count of zero or less goes to time 0 instead of dividing by it.
    double Frames = Count > 0 ? (double)Scene.AnimationFrames * Index / Count : 0;
    Scene.Time = (real32)(Frames * Scene.SecondsPerFrame);
}

int32 GetAnimationFrameCount(ToolAnimationEntry *Animation)
{
    return Animation->FrameCount;
}

real32 GetAnimationSecondsPerFrame(ToolAnimationEntry *Animation)
{
    return Animation->Value->SecondsPerFrame;
}

void GoToAnimationSample(MayaExportContext *Context, ToolAnimationEntry *Animation, int32 Index, int32 Count)
{
    double Frames = Count > 0 ? (double)Animation->FrameCount * Index / Count : 0;
    // Uses the entry's own frame count and rate, but moves the same scene clock as
    // GoToSceneSample, so the later of the two calls wins.
    Context->Scene->Time = (real32)(Frames * Animation->Value->SecondsPerFrame);
}

const char *CopyAttributeTrackName(MayaExportContext *Context, ToolAttributeEntry *Attribute, StringTable *Strings)
{
    return InternString(Strings, SceneAttributeOf(Context, Attribute).Name.c_str());
}

void GetAttributeTrackValue(real32 *Value, MayaExportContext *Context, ToolAttributeEntry *Attribute)
{
    // The value function is optional; an attribute without one reads as 0 at any time.
    const FakeAttribute &Scene = SceneAttributeOf(Context, Attribute);
    *Value = Scene.Value ? Scene.Value(Context->Scene->Time) : 0;
}

int32 GetBoneTextTrackCount(MayaExportContext *Context, ToolBoneEntry *Bone)
{
    const FakeBone *SceneBone = SceneBoneOf(Context, Bone);
    return SceneBone ? (int32)SceneBone->TextTracks.size() : 0;
}

int32 GetTextTrackEntryCount(MayaExportContext *Context, ToolBoneEntry *Bone, int32 Track)
{
    // Needs a bone with a scene record and a Track below GetBoneTextTrackCount. That count is 0
    // for a bone without a record, so a loop bounded by it does not get here.
    return (int32)SceneBoneOf(Context, Bone)->TextTracks[Track].size();
}

const char *GetTextTrackEntry(MayaExportContext *Context, ToolBoneEntry *Bone, int32 Track, int32 Index,
                              real32 *TimeStamp, StringTable *Strings)
{
    const std::pair<real32, std::string> &Entry = SceneBoneOf(Context, Bone)->TextTracks[Track][Index];
    *TimeStamp = Entry.first;
    return InternString(Strings, Entry.second.c_str());
}
