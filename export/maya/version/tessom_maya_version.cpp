// What differs between the builds for each Maya version: the API version
// the plug-in declares and the Maya revision it records in exported files.
// The build gives TESSOM_MAYA_MAJOR, TESSOM_MAYA_MINOR and TESSOM_MAYA_API.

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
