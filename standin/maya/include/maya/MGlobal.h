#ifndef MAYA_MGLOBAL_H
#define MAYA_MGLOBAL_H

// Host-wide services: MEL, the script output, the active selection and the
// scene's up axis.

#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

class MSelectionList;

class MGlobal
{
public:
    enum ListAdjustment
    {
        kReplaceList = 0,
        kXORWithList,
        kAddToList,
        kRemoveFromList
    };
    enum MMayaState
    {
        kInteractive = 0,
        kBatch,
        kLibraryApp
    };

    // Lines in the script output: info as it stands, warnings and errors as
    // "// Warning: ..." and "// Error: ...".
    static void displayInfo(const MString &Text);
    static void displayWarning(const MString &Text);
    static void displayError(const MString &Text);

    // Runs MEL text; the result of its last command goes to Result. With
    // Display, results are shown as "// Result: ...". Undo is not kept.
    static MStatus executeCommand(const MString &Command, bool Display = false, bool Undoable = false);
    static MStatus executeCommand(const MString &Command, MString &Result, bool Display = false,
                                  bool Undoable = false);
    static MStatus executeCommand(const MString &Command, MStringArray &Result, bool Display = false,
                                  bool Undoable = false);
    static MStatus executeCommand(const MString &Command, int &Result, bool Display = false, bool Undoable = false);
    static MStatus executeCommand(const MString &Command, double &Result, bool Display = false,
                                  bool Undoable = false);
    static MStatus executeCommand(const MString &Command, MIntArray &Result, bool Display = false,
                                  bool Undoable = false);
    static MStatus executeCommand(const MString &Command, MDoubleArray &Result, bool Display = false,
                                  bool Undoable = false);

    static MStatus getActiveSelectionList(MSelectionList &List);
    static MStatus setActiveSelectionList(const MSelectionList &List, ListAdjustment Adjustment = kReplaceList);
    static MStatus selectByName(const MString &Name, ListAdjustment Adjustment = kAddToList);
    static MStatus getSelectionListByName(const MString &Name, MSelectionList &List);

    static bool isYAxisUp(MStatus *ReturnStatus = nullptr);
    static bool isZAxisUp(MStatus *ReturnStatus = nullptr);
    static MStatus setYAxisUp(bool RotateView = false);
    static MStatus setZAxisUp(bool RotateView = false);

    static MMayaState mayaState(MStatus *ReturnStatus = nullptr);
    static int apiVersion();
};

#endif
