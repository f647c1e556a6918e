// Sampling the scene over time. Every Go... query moves Maya's current time
// and leaves it moved; freeing the export context puts the saved time back.

#include "export/maya/tessom_maya_export_context.h"

#include <maya/MAnimControl.h>

namespace
{

// Start plus Frames x Index / Count frames of the UI time unit; a count of
// no samples stays at the start.
void GoToSample(const MTime &Start, double Frames, int32 Index, int32 Count)
{
    double Offset = Count > 0 ? Frames * (double)Index / (double)Count : 0.0;
    MTime::Unit Unit = MTime::uiUnit();
    MAnimControl::setCurrentTime(MTime(Start.as(Unit) + Offset, Unit));
}

double RangeInUIUnits(const MTime &Start, const MTime &End)
{
    MTime::Unit Unit = MTime::uiUnit();
    return End.as(Unit) - Start.as(Unit);
}

} // namespace

void GoToFirstFrame(MayaExportContext *)
{
    MAnimControl::setCurrentTime(MAnimControl::minTime());
}

int32 GetSceneFrameCount(MayaExportContext *)
{
    return (int32)RangeInUIUnits(MAnimControl::minTime(), MAnimControl::maxTime()) + 1;
}

real32 GetSceneDuration(MayaExportContext *)
{
    return (real32)(MAnimControl::maxTime().as(MTime::kSeconds) - MAnimControl::minTime().as(MTime::kSeconds));
}

void GoToSceneSample(MayaExportContext *Context, int32 Index, int32 Count)
{
    GoToSample(MAnimControl::minTime(), GetSceneFrameCount(Context), Index, Count);
}

const char *CopyAnimationName(MayaExportContext *Context, ToolAnimationEntry *, StringTable *Strings)
{
    return CopySceneFileName(Context, Strings);
}

int32 GetAnimationFrameCount(ToolAnimationEntry *Animation)
{
    return Animation->FrameCount;
}

real32 GetAnimationSecondsPerFrame(ToolAnimationEntry *Animation)
{
    if (Animation->FrameCount <= 0)
    {
        return 0;
    }
    double Seconds = Animation->Value->End.as(MTime::kSeconds) - Animation->Value->Start.as(MTime::kSeconds);
    return (real32)(Seconds / Animation->FrameCount);
}

void GoToAnimationSample(MayaExportContext *, ToolAnimationEntry *Animation, int32 Index, int32 Count)
{
    GoToSample(Animation->Value->Start, Animation->FrameCount, Index, Count);
}
