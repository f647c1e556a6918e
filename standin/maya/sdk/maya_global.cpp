// MGlobal (script output, MEL, selection, up axis) and M3dView.

#include "standin/maya/mel/maya_mel.h"

#include <maya/M3dView.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

namespace
{
template <typename Convert> MStatus Execute(const MString &Command, bool Display, Convert Store)
{
    // The result is collected in a local and passed to Store only on success, so after a failed
    // command the caller's output variable still holds its old value. Each executeCommand overload
    // with an output supplies its own conversion as Store.
    MayaResult Result;
    MStatus Status = RunMelText(Command.text(), Display, &Result);
    if (Status)
        Store(Result);
    return Status;
}
}  // namespace

void MGlobal::displayInfo(const MString &Text)
{
    EmitMayaMessage(MayaMessageInfo, Text.text());
}

void MGlobal::displayWarning(const MString &Text)
{
    EmitMayaMessage(MayaMessageWarning, Text.text());
}

void MGlobal::displayError(const MString &Text)
{
    EmitMayaMessage(MayaMessageError, Text.text());
}

MStatus Fail(const std::string &Text)
{
    // Reporting and returning are joined so that a caller can leave in one statement, as in return
    // Fail("text").
    MGlobal::displayError(MString(Text));
    return MS::kFailure;
}

MStatus MGlobal::executeCommand(const MString &Command, bool Display, bool)
{
    // The null pointer tells RunMelText that the caller wants no result.
    return RunMelText(Command.text(), Display, nullptr);
}

MStatus MGlobal::executeCommand(const MString &Command, MString &Result, bool Display, bool)
{
    return Execute(Command, Display, [&](const MayaResult &Value) { Result = MString(Value.Text()); });
}

MStatus MGlobal::executeCommand(const MString &Command, MStringArray &Result, bool Display, bool)
{
    return Execute(Command, Display,
                   [&](const MayaResult &Value)
                   {
                       // Old contents are dropped first, then the strings are copied one by one. A
                       // numeric result has no strings and gives a single element with its whole
                       // Text(), while a command without a result leaves the array empty.
                       Result.clear();
                       if (!Value.Strings.empty())
                           for (const std::string &Text : Value.Strings)
                               Result.append(MString(Text));
                       else if (Value.ResultKind != MayaResult::None)
                           Result.append(MString(Value.Text()));
                   });
}

MStatus MGlobal::executeCommand(const MString &Command, int &Result, bool Display, bool)
{
    // Only the first number counts: {4, 5} gives 4, and a result without numbers gives 0. The cast
    // drops the fraction, so 2.9 becomes 2.
    return Execute(Command, Display,
                   [&](const MayaResult &Value) { Result = Value.Numbers.empty() ? 0 : (int)Value.Numbers[0]; });
}

MStatus MGlobal::executeCommand(const MString &Command, double &Result, bool Display, bool)
{
    // As for int, the first number or 0, but with the fraction kept.
    return Execute(Command, Display,
                   [&](const MayaResult &Value) { Result = Value.Numbers.empty() ? 0 : Value.Numbers[0]; });
}

MStatus MGlobal::executeCommand(const MString &Command, MIntArray &Result, bool Display, bool)
{
    return Execute(Command, Display,
                   [&](const MayaResult &Value)
                   {
                       Result.clear();
                       // Each number is cut towards zero, so {1.9, -1.9} becomes {1, -1}. A scalar
                       // result gives an array of one.
                       for (double Number : Value.Numbers)
                           Result.append((int)Number);
                   });
}

MStatus MGlobal::executeCommand(const MString &Command, MDoubleArray &Result, bool Display, bool)
{
    return Execute(Command, Display,
                   [&](const MayaResult &Value)
                   {
                       Result.clear();
                       for (double Number : Value.Numbers)
                           Result.append(Number);
                   });
}

MStatus MGlobal::getActiveSelectionList(MSelectionList &List)
{
    List = Scene().Selection;
    return MS::kSuccess;
}

MStatus MGlobal::setActiveSelectionList(const MSelectionList &List, ListAdjustment Adjustment)
{
    MSelectionList &Selection = Scene().Selection;
    // MGlobal and MSelectionList each have their own enum with some equal names, hence the
    // qualified names in the merge calls. A value outside these four cases leaves the selection as
    // it was and still returns kSuccess.
    switch (Adjustment)
    {
    case kReplaceList:
        Selection = List;
        break;
    case kXORWithList:
        Selection.merge(List, MSelectionList::kXORWithList);
        break;
    case kAddToList:
        Selection.merge(List, MSelectionList::kMergeNormal);
        break;
    case kRemoveFromList:
        Selection.merge(List, MSelectionList::kRemoveFromList);
        break;
    }
    return MS::kSuccess;
}

MStatus MGlobal::selectByName(const MString &Name, ListAdjustment Adjustment)
{
    MSelectionList List;
    // The name is resolved into a temporary list first, so a name that cannot be added leaves the
    // scene's selection unchanged and its status goes back to the caller.
    MStatus Status = List.add(Name);
    return Status ? setActiveSelectionList(List, Adjustment) : Status;
}

MStatus MGlobal::getSelectionListByName(const MString &Name, MSelectionList &List)
{
    // List ends up with matches for this name only. Its former contents are lost even if the add
    // fails.
    List.clear();
    return List.add(Name);
}

bool MGlobal::isYAxisUp(MStatus *ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    // The up axis is one flag in the scene, so isYAxisUp and isZAxisUp are always opposites, and
    // setting one axis up unsets the other.
    return !Scene().ZUp;
}

bool MGlobal::isZAxisUp(MStatus *ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    return Scene().ZUp;
}

MStatus MGlobal::setYAxisUp(bool)
{
    Scene().ZUp = false;
    return MS::kSuccess;
}

MStatus MGlobal::setZAxisUp(bool)
{
    Scene().ZUp = true;
    return MS::kSuccess;
}

MGlobal::MMayaState MGlobal::mayaState(MStatus *ReturnStatus)
{
    if (ReturnStatus)
        *ReturnStatus = MS::kSuccess;
    // There are only two answers here: batch if the host state says so, otherwise interactive.
    return HostState().Batch ? kBatch : kInteractive;
}

int MGlobal::apiVersion()
{
    return HostState().ApiVersion;
}

MWindow M3dView::applicationShell()
{
    // The window is simply what setApplicationShell last stored in the host state, so the host has
    // to set it before anyone asks for it.
    return HostState().ApplicationShell;
}

void M3dView::setApplicationShell(MWindow Window)
{
    HostState().ApplicationShell = Window;
}
