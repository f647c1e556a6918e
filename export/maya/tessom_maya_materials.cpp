// Materials and textures of the Maya scene: names.

#include "export/maya/tessom_maya_export_context.h"

#include "rt/tessom_string_table.h"

#include <maya/MFnDependencyNode.h>

namespace
{

const char *CopyNodeName(const MObject &Node, StringTable *Strings)
{
    MString Name;
    if (!Node.isNull())
    {
        Name = MFnDependencyNode(Node).name();
    }
    return InternString(Strings, Name.asChar());
}

} // namespace

const char *CopyMaterialName(MayaExportContext *, ToolMaterialEntry *Material, StringTable *Strings)
{
    return CopyNodeName(Material->Value->Node, Strings);
}

const char *CopyTextureName(MayaExportContext *, ToolTextureEntry *Texture, StringTable *Strings)
{
    return CopyNodeName(Texture->Value->Node, Strings);
}
