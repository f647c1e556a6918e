// Meshes of the Maya scene: names and the bones they hang under.

#include "export/maya/tessom_maya_export_context.h"

#include "rt/tessom_string_table.h"

const char *CopyMeshName(MayaExportContext *, ToolMeshEntry *Mesh, StringTable *Strings)
{
    return InternString(Strings, Mesh->Value->Path.partialPathName().asChar());
}

ToolBoneEntry *GetMeshBone(MayaExportContext *Context, ToolMeshEntry *Mesh)
{
    MDagPath Path = Mesh->Value->Path;
    while (!Path.hasFn(MFn::kTransform) && Path.pop())
    {
    }
    return FindBoneEntry(Context, Path.node());
}
