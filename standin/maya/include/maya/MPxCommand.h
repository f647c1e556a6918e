#ifndef MAYA_MPXCOMMAND_H
#define MAYA_MPXCOMMAND_H

// Base of plug-in commands. The host makes one object per invocation through
// the registered creator, calls doIt with the words after the command name,
// and deletes it. Results set during doIt become the command's result. This
// host keeps no undo queue: commands are run once.

#include <maya/MArgList.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

class MPxCommand
{
public:
    MPxCommand() {}
    virtual ~MPxCommand() {}
    virtual MStatus doIt(const MArgList &Arguments);
    virtual MStatus undoIt();
    virtual MStatus redoIt();
    virtual bool isUndoable() const;
    virtual bool hasSyntax() const;

    // The syntax made by the command's registered syntax creator (empty
    // when it has none).
    MSyntax syntax() const;

    static void setResult(bool Value);
    static void setResult(int Value);
    static void setResult(double Value);
    static void setResult(const MString &Value);
    static void setResult(const char *Value);
    static void setResult(const MIntArray &Value);
    static void setResult(const MDoubleArray &Value);
    static void setResult(const MStringArray &Value);
    // Appending makes the result an array of the appended kind.
    static void appendToResult(int Value);
    static void appendToResult(double Value);
    static void appendToResult(const MString &Value);
    static void appendToResult(const char *Value);
    static void clearResult();

    static void displayInfo(const MString &Text);
    static void displayWarning(const MString &Text);
    static void displayError(const MString &Text);

    // Host side: the syntax this object answers with.
    void setSyntax(const MSyntax &Syntax) { CommandSyntax = Syntax; }

private:
    MSyntax CommandSyntax;
};

#endif
