// What differs between the builds for each Maya version: the API version
// the plug-in declares, the Maya revision it records in exported files, and
// whether it is the Maya 4.0 build (see tessom_maya_version.h).
// The build gives TESSOM_MAYA_MAJOR, TESSOM_MAYA_MINOR and TESSOM_MAYA_API.

#include "export/maya/tessom_maya_version.h"
#include "export/tessom_tool_interface.h"

#include <maya/MTypes.h>

#if !defined(TESSOM_MAYA_MAJOR) || !defined(TESSOM_MAYA_MINOR) || !defined(TESSOM_MAYA_API)
#error "the build names the Maya version"
#endif

PLUGIN_EXPORT const char MApiVersion[] = TESSOM_MAYA_API;

void GetArtToolRevision(MayaExportContext *, uint32 *Major, uint32 *Minor)
{
    *Major = TESSOM_MAYA_MAJOR;
    *Minor = TESSOM_MAYA_MINOR;
}

bool32 IsMaya4_0Build(void)
{
    return TESSOM_MAYA_MAJOR == 4 && TESSOM_MAYA_MINOR == 0;
}
