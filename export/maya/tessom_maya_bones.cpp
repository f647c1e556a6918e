// Bones of the Maya scene: parents and names.

#include "export/maya/tessom_maya_export_context.h"

#include "rt/tessom_string_table.h"

#include <string>

namespace
{

// The nearest transform strictly above the path's node; false when there
// is none.
bool NearestTransformAbove(MDagPath Path, MObject *Transform)
{
    while (Path.pop())
    {
        if (Path.hasFn(MFn::kTransform))
        {
            *Transform = Path.node();
            return true;
        }
    }
    return false;
}

} // namespace

ToolBoneEntry *GetParentBone(MayaExportContext *Context, ToolBoneEntry *Bone)
{
    if (Bone == Context->RootBone)
    {
        return nullptr;
    }
    MObject Transform;
    ToolBoneEntry *Parent = nullptr;
    if (NearestTransformAbove(Bone->Value->Path, &Transform))
    {
        Parent = FindBoneEntry(Context, Transform);
    }
    return Parent ? Parent : Context->RootBone;
}

const char *GetBoneNameText(ToolBoneEntry *Bone)
{
    static std::string Name;
    Name = Bone->Value->Path.partialPathName().asChar();
    return Name.c_str();
}

const char *CopyBoneName(MayaExportContext *, ToolBoneEntry *Bone, StringTable *Strings)
{
    return InternString(Strings, GetBoneNameText(Bone));
}
