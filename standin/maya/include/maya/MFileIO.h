#ifndef MAYA_MFILEIO_H
#define MAYA_MFILEIO_H

// Scene files. This host reads and writes the Maya ASCII subset described in
// its README ("mayaAscii", extension .ma); exports of other types go to the
// registered file translators.

#include <maya/MStatus.h>
#include <maya/MString.h>

class MFileIO
{
public:
    // Replaces the scene by a new, untitled one.
    static MStatus newFile(bool Force = false);
    // Replaces the scene by the file's; on failure the scene is unchanged.
    static MStatus open(const MString &FileName, const char *Type = nullptr, bool Force = false);
    // Saves to the current file name; fails for an untitled scene.
    static MStatus save(bool Force = false);
    static MStatus saveAs(const MString &FileName, const char *Type = nullptr, bool Force = false);
    static MStatus exportAll(const MString &FileName, const char *Type = nullptr);
    static MStatus exportSelected(const MString &FileName, const char *Type = nullptr);
    // The scene's file name as it was opened or saved; "untitled" for a new
    // scene.
    static MString currentFile();
    static MStatus setCurrentFile(const MString &FileName);
};

#endif
