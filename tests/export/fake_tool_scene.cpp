// The fake tool's scene queries.

#include "tests/export/fake_tool.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_string_table.h"

#include <string>

namespace
{

FakeScene *NamingScene = nullptr;

const char *InternName(StringTable *Strings, const std::string &Name)
{
    if (NamingScene && NamingScene->OnName)
    {
        NamingScene->OnName(Name);
    }
    return InternString(Strings, Name.c_str());
}

const char *InternNumbered(StringTable *Strings, const char *Kind, int Id)
{
    return InternName(Strings, std::string(Kind) + std::to_string(Id));
}

void SetVector(real32 *Vector, real32 X, real32 Y, real32 Z)
{
    Vector[0] = X;
    Vector[1] = Y;
    Vector[2] = Z;
}

} // namespace

ToolNodeGraph *BuildNodeGraph(MayaExportContext *Context)
{
    ToolNodeGraph *Graph = NewToolNodeGraph();
    if (!Graph)
    {
        return nullptr;
    }
    const FakeScene &Scene = *Context->Scene;
    NamingScene = Context->Scene;
    RestartFakeToolValueIds();
    for (int Index = 0; Index < Scene.Textures; ++Index)
        CreateTextureEntry(Graph, "texture.tga");
    for (int Index = 0; Index < Scene.Materials; ++Index)
        CreateMaterialEntry(Graph);
    for (int Index = 0; Index < Scene.Models; ++Index)
        CreateBoneEntry(Graph);
    for (int Index = 0; Index < Scene.Meshes; ++Index)
    {
        ToolMeshEntry *Mesh = CreateMeshEntry(Graph);
        if (Scene.Models > 0)
            MergeToolNodes(Graph, Graph->FirstBoneEntry->Owner, Mesh->Owner);
    }
    for (int Index = 0; Index < Scene.Animations; ++Index)
        CreateAnimationEntry(Graph);
    return Graph;
}

void FreeNodeGraph(MayaExportContext *, ToolNodeGraph *Graph)
{
    FreeToolNodeGraph(Graph);
}

const char *CopyModelName(MayaExportContext *Context, ToolNode *Node, StringTable *Strings)
{
    return Node->FirstBoneEntry ? CopyBoneName(Context, Node->FirstBoneEntry, Strings) : nullptr;
}

const char *CopyBoneName(MayaExportContext *, ToolBoneEntry *Bone, StringTable *Strings)
{
    return InternNumbered(Strings, "bone", Bone->Value->Id);
}

const char *CopyMeshName(MayaExportContext *, ToolMeshEntry *Mesh, StringTable *Strings)
{
    return InternNumbered(Strings, "mesh", Mesh->Value->Id);
}

const char *CopyMaterialName(MayaExportContext *, ToolMaterialEntry *Material, StringTable *Strings)
{
    return InternNumbered(Strings, "material", Material->Value->Id);
}

const char *CopyTextureName(MayaExportContext *, ToolTextureEntry *Texture, StringTable *Strings)
{
    return InternNumbered(Strings, "texture", Texture->Value->Id);
}

const char *CopyAnimationName(MayaExportContext *Context, ToolAnimationEntry *, StringTable *Strings)
{
    return CopySceneFileName(Context, Strings);
}

const char *GetArtToolName(MayaExportContext *, StringTable *)
{
    return "FakeTool";
}

void GetArtToolCoordinateSystem(MayaExportContext *Context, real32 *UnitsPerMeter, real32 *Right, real32 *Up,
                                real32 *Back)
{
    *UnitsPerMeter = Context->Scene->UnitsPerMeter;
    SetVector(Right, 1, 0, 0);
    if (Context->Scene->ZUp)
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

void GetArtToolRevision(MayaExportContext *, uint32 *Major, uint32 *Minor)
{
    *Major = 3;
    *Minor = 7;
}

const char *CopySceneFileName(MayaExportContext *Context, StringTable *Strings)
{
    return InternName(Strings, Context->Scene->FileName);
}

void GoToFirstFrame(MayaExportContext *Context)
{
    ++Context->Scene->FirstFrameMoves;
    if (Context->Scene->OnFirstFrame)
    {
        Context->Scene->OnFirstFrame();
    }
}
