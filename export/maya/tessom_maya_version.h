#ifndef TESSOM_MAYA_VERSION_H
#define TESSOM_MAYA_VERSION_H

// What differs between the plug-ins for each Maya version, answered by the
// version library each deliverable links (version/tessom_maya_version.cpp):
// the API version it declares, the revision it records (GetArtToolRevision)
// and whether it is the Maya 4.0 build. That SDK lacks MImage and the test
// for dynamic attributes, so the 4.0 build reads texture images through
// Maya's image library after converting them with Maya's image converter,
// reads no image file named by path, collects static attributes as well as
// dynamic ones, and runs the scene's script node of type 6 before
// TessomExport exports.

#include "rt/tessom_types.h"

bool32 IsMaya4_0Build(void);

#endif
