// What every exported file records about the art tool and its scene.

#include "export/maya/tessom_maya_export_context.h"

#include "rt/tessom_string_table.h"

#include <maya/MDistance.h>
#include <maya/MFileIO.h>
#include <maya/MGlobal.h>

namespace
{

// Answers questions about the running Maya session: the tool's name, its units and axes, and the
// open scene's file name.
void SetVector(real32 *Vector, real32 X, real32 Y, real32 Z)
{
    Vector[0] = X;
    Vector[1] = Y;
    Vector[2] = Z;
}

} // namespace

const char *GetArtToolName(MayaExportContext *, StringTable *)
{
    return "Maya";
}

// UnitsPerMeter is one metre expressed in Maya's internal unit, so 100 when that is the
// centimetre. In both branches Right x Up equals Back, which keeps the basis right-handed.
void GetArtToolCoordinateSystem(MayaExportContext *, real32 *UnitsPerMeter, real32 *Right, real32 *Up, real32 *Back)
{
    *UnitsPerMeter = (real32)MDistance(1.0, MDistance::kMeters).as(MDistance::internalUnit());
    SetVector(Right, 1, 0, 0);
    if (MGlobal::isZAxisUp())
    {
        SetVector(Up, 0, 0, 1);
        SetVector(Back, 0, -1, 0);
    }
    else
    {
        SetVector(Up, 0, 1, 0);
        SetVector(Back, 0, 0, 1);
    }
}

const char *CopySceneFileName(MayaExportContext *, StringTable *Strings)
{
    // Interned within this expression because the string currentFile() returns is a temporary.
    return InternString(Strings, MFileIO::currentFile().asChar());
}
