// The fake tool's scene queries.

#include "tests/export/fake_tool.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string_table.h"
#include "rt/tessom_transform.h"
#include "rt/tessom_variant_builder.h"

#include <string>

namespace
{

// Builds the node graph from the FakeScene's counts and lists, then answers queries about it.
// BuildNodeGraph stores each record's index in its entry and each entry in a list at the same
// index, so later calls can cross between the two in either direction; it must run before queries
// that follow parents. Names, apart from the tool's own, go through InternName, which tells the
// scene's OnName hook first. That hook is reached through NamingScene, shared state that the
// latest build sets.
FakeScene *NamingScene = nullptr;

const char *InternName(StringTable *Strings, const std::string &Name)
{
    // The scene is not passed in, so names copied before the first build skip the hook.
    // NamingScene stays set after the graph is freed, so the scene must outlive later naming
    // calls.
    if (NamingScene && NamingScene->OnName)
    {
        NamingScene->OnName(Name);
    }
    return InternString(Strings, Name.c_str());
}

const char *InternNumbered(StringTable *Strings, const char *Kind, int Id)
{
    // Kind "mesh" with number 4 gives "mesh4".
    return InternName(Strings, std::string(Kind) + std::to_string(Id));
}

void SetVector(real32 *Vector, real32 X, real32 Y, real32 Z)
{
    Vector[0] = X;
    Vector[1] = Y;
    Vector[2] = Z;
}

const FakeBone *SceneBoneOf(MayaExportContext *Context, ToolBoneEntry *Bone)
{
    int Index = Bone->Value->SceneBone;
    // Bones made from the plain model count have no scene record and give null; callers then fall
    // back to defaults.
    return Index >= 0 ? &Context->Scene->Bones[Index] : nullptr;
}

// Each of the scene's bones gets an entry; those of one model share a node.
void CreateSceneBones(MayaExportContext *Context, ToolNodeGraph *Graph)
{
    const std::vector<FakeBone> &Bones = Context->Scene->Bones;
    // Sized up front so that slots match scene indexes, which GetParentBone and the mesh queries
    // depend on.
    Context->Scene->BoneEntries.assign(Bones.size(), nullptr);
    for (size_t Index = 0; Index < Bones.size(); ++Index)
    {
        ToolBoneEntry *Bone = CreateBoneEntry(Graph);
        Bone->Value->SceneBone = (int)Index;
        Context->Scene->BoneEntries[Index] = Bone;
        // Merging with the first earlier bone of the same model is enough, since the earlier ones
        // already share a node. For models {0, 1, 0}, bone 2 joins bone 0 and bone 1 stays apart.
        for (size_t Other = 0; Other < Index; ++Other)
            if (Bones[Other].Model == Bones[Index].Model)
            {
                MergeToolNodes(Graph, Context->Scene->BoneEntries[Other]->Owner, Bone->Owner);
                break;
            }
    }
}

void CreateSceneTexturesAndMaterials(MayaExportContext *Context, ToolNodeGraph *Graph)
{
    FakeScene &Scene = *Context->Scene;
    Scene.TextureEntries.assign(Scene.TextureImages.size(), nullptr);
    for (size_t Index = 0; Index < Scene.TextureImages.size(); ++Index)
    {
        ToolTextureEntry *Texture = CreateTextureEntry(Graph, Scene.TextureImages[Index].FileName.c_str());
        // A failed entry leaves its slot null instead of closing the gap, so later textures keep
        // their indexes.
        if (!Texture)
            continue;
        Texture->Value->SceneTexture = (int)Index;
        Texture->IsBump = Scene.TextureImages[Index].Bump;
        Scene.TextureEntries[Index] = Texture;
    }
    Scene.MaterialEntries.assign(Scene.MaterialDetails.size(), nullptr);
    for (size_t Index = 0; Index < Scene.MaterialDetails.size(); ++Index)
    {
        ToolMaterialEntry *Material = CreateMaterialEntry(Graph);
        if (!Material)
            continue;
        // The index goes into the entry and the entry into the list, the same two-way link that
        // textures have.
        Material->Value->SceneMaterial = (int)Index;
        Scene.MaterialEntries[Index] = Material;
    }
}

} // namespace

void FillMarkerVariant(VariantReference *Variant, const char *Name, int32 Value, MemoryArena *Arena,
                       StringTable *Strings)
{
    VariantBuilder *Builder = CreateVariantBuilder(Strings);
    VariantBuilderAddInt32(Builder, Name, Value);
    // The sizes depend on the members added, so both are asked for after the value is in. Type and
    // object live in the arena, and the variant is good for as long as the arena is.
    void *Type = ArenaPush(Arena, VariantBuilderTypeSize(Builder));
    void *Object = ArenaPush(Arena, VariantBuilderObjectSize(Builder));
    VariantBuilderFinish(Builder, Type, &Variant->Type, Object, &Variant->Object);
}

ToolNodeGraph *BuildNodeGraph(MayaExportContext *Context)
{
    ToolNodeGraph *Graph = NewToolNodeGraph();
    if (!Graph)
    {
        return nullptr;
    }
    const FakeScene &Scene = *Context->Scene;
    // Set before any entry is made, so names copied from this graph reach this scene's hook.
    NamingScene = Context->Scene;
    // Entry numbers become part of generated names, so they restart before the first entry of a
    // build.
    RestartFakeToolValueIds();
    // These plain entries are not linked to a scene record; the detailed textures and materials
    // follow them.
    for (int Index = 0; Index < Scene.Textures; ++Index)
        CreateTextureEntry(Graph, "texture.tga");
    for (int Index = 0; Index < Scene.Materials; ++Index)
        CreateMaterialEntry(Graph);
    CreateSceneTexturesAndMaterials(Context, Graph);
    for (int Index = 0; Index < Scene.Models; ++Index)
        CreateBoneEntry(Graph);
    // Emptied first because the loop appends. Entries left from an earlier build would shift the
    // pairing with MeshShapes.
    Context->Scene->MeshEntries.clear();
    for (int Index = 0; Index < Scene.Meshes; ++Index)
    {
        ToolMeshEntry *Mesh = CreateMeshEntry(Graph);
        Context->Scene->MeshEntries.push_back(Mesh);
        // The plain models made above guarantee a first bone entry here. All meshes join that
        // bone's node; without plain models no merge is done.
        if (Scene.Models > 0)
            MergeToolNodes(Graph, Graph->FirstBoneEntry->Owner, Mesh->Owner);
    }
    // Has to come before the attributes, which look up their bone in the list filled here.
    CreateSceneBones(Context, Graph);
    for (size_t Index = 0; Index < Scene.Attributes.size(); ++Index)
    {
        ToolAttributeEntry *Attribute = CreateAttributeEntry(Graph);
        Attribute->ComponentCount = Scene.Attributes[Index].Components;
        Attribute->Value->SceneAttribute = (int)Index;
        // An attribute belongs to its bone's node, so its Bone must be a valid index into the
        // scene's bones.
        MergeToolNodes(Graph, Scene.BoneEntries[Scene.Attributes[Index].Bone]->Owner, Attribute->Owner);
    }
    for (int Index = 0; Index < Scene.Animations; ++Index)
    {
        ToolAnimationEntry *Animation = CreateAnimationEntry(Graph);
        // All animations get the scene's own length and rate.
        Animation->FrameCount = Scene.AnimationFrames;
        Animation->Value->SecondsPerFrame = Scene.SecondsPerFrame;
    }
    return Graph;
}

void FreeNodeGraph(MayaExportContext *, ToolNodeGraph *Graph)
{
    FreeToolNodeGraph(Graph);
}

// The bone with the fewest parents (ties to the later one).
ToolBoneEntry *FindShallowestBoneEntry(MayaExportContext *Context, ToolNode *Node)
{
    ToolBoneEntry *Shallowest = nullptr;
    int ShallowestDepth = 0;
    ToolEntryIterator Bones;
    for (NodeBoneEntries(&Bones, Node); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
    {
        int Depth = 0;
        // Depth is the number of steps to a bone without a parent. The parent chain must not loop,
        // or this walk would not end.
        for (ToolBoneEntry *Parent = GetParentBone(Context, CurrentBoneEntry(&Bones)); Parent;
             Parent = GetParentBone(Context, Parent))
            ++Depth;
        // The first bone is taken whatever its depth, because ShallowestDepth starts at 0. For
        // depths 1, 0, 0 the third bone is chosen.
        if (!Shallowest || Depth <= ShallowestDepth)
        {
            Shallowest = CurrentBoneEntry(&Bones);
            ShallowestDepth = Depth;
        }
    }
    return Shallowest;
}

// Named after the shallowest bone.
const char *CopyModelName(MayaExportContext *Context, ToolNode *Node, StringTable *Strings)
{
    ToolBoneEntry *Shallowest = FindShallowestBoneEntry(Context, Node);
    // A node without bones has no name. Otherwise the naming hook sees the bone's name again, this
    // time for the model.
    return Shallowest ? CopyBoneName(Context, Shallowest, Strings) : nullptr;
}

const char *CopyBoneName(MayaExportContext *Context, ToolBoneEntry *Bone, StringTable *Strings)
{
    const FakeBone *SceneBone = SceneBoneOf(Context, Bone);
    // An empty scene name counts as no name, so the bone gets a numbered one.
    if (SceneBone && !SceneBone->Name.empty())
        return InternName(Strings, SceneBone->Name);
    return InternNumbered(Strings, "bone", Bone->Value->Id);
}

ToolBoneEntry *GetParentBone(MayaExportContext *Context, ToolBoneEntry *Bone)
{
    const FakeBone *SceneBone = SceneBoneOf(Context, Bone);
    // Parent is an index into the scene's bones; a negative one marks a root.
    return SceneBone && SceneBone->Parent >= 0 ? Context->Scene->BoneEntries[SceneBone->Parent] : nullptr;
}

bool32 IsLightBone(MayaExportContext *Context, ToolBoneEntry *Bone)
{
    const FakeBone *SceneBone = SceneBoneOf(Context, Bone);
    return SceneBone && SceneBone->Light;
}

bool32 IsCameraBone(MayaExportContext *Context, ToolBoneEntry *Bone)
{
    const FakeBone *SceneBone = SceneBoneOf(Context, Bone);
    return SceneBone && SceneBone->Camera;
}

void GetBoneTransforms(MayaExportContext *Context, ToolBoneEntry *Bone, real32 *LocalPosition,
                       real32 *LocalOrientation, real32 *LocalScaleShear, real32 *WorldPosition,
                       real32 *WorldOrientation, real32 *WorldScaleShear)
{
    // Supplies the default transforms for bones without a scene record.
    static const FakeBone ModelBone;
    const FakeBone *SceneBone = SceneBoneOf(Context, Bone);
    if (!SceneBone)
        SceneBone = &ModelBone;
    CopyBytes(sizeof(SceneBone->LocalPosition), SceneBone->LocalPosition, LocalPosition);
    CopyBytes(sizeof(SceneBone->LocalOrientation), SceneBone->LocalOrientation, LocalOrientation);
    CopyBytes(sizeof(SceneBone->WorldPosition), SceneBone->WorldPosition, WorldPosition);
    CopyBytes(sizeof(SceneBone->WorldOrientation), SceneBone->WorldOrientation, WorldOrientation);
    // Scene bones store no scale or shear, so both matrices start as the identity.
    CopyBytes(9 * sizeof(real32), IdentityScaleShear, LocalScaleShear);
    CopyBytes(9 * sizeof(real32), IdentityScaleShear, WorldScaleShear);
    // Runs last because it overwrites the stored local values. It is not given the world outputs,
    // so those keep the stored values at any time.
    if (SceneBone->Motion)
        SceneBone->Motion(Context->Scene->Time, LocalPosition, LocalOrientation, LocalScaleShear);
}

// The bone's variant holds its entry's number as "Entry"; a light's or a
// camera's record holds it as "Shape".
void BuildBoneExtendedData(MayaExportContext *Context, ToolBoneEntry *Bone, bone *Record, MemoryArena *Arena,
                           StringTable *Strings)
{
    FillMarkerVariant(&Record->ExtendedData, "Entry", Bone->Value->Id, Arena, Strings);
    // Needs both the light record and a bone marked as a light. The number is the bone's own, so
    // "Entry" and "Shape" hold the same value.
    if (Record->LightInfo && IsLightBone(Context, Bone))
        FillMarkerVariant(&Record->LightInfo->ExtendedData, "Shape", Bone->Value->Id, Arena, Strings);
    if (Record->CameraInfo && IsCameraBone(Context, Bone))
        FillMarkerVariant(&Record->CameraInfo->ExtendedData, "Shape", Bone->Value->Id, Arena, Strings);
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
    // The entry is ignored: all animations are named after the scene file.
    return CopySceneFileName(Context, Strings);
}

const char *GetArtToolName(MayaExportContext *, StringTable *)
{
    // A literal, so it needs no place in the string table and does not reach the naming hook.
    return "FakeTool";
}

void GetArtToolCoordinateSystem(MayaExportContext *Context, real32 *UnitsPerMeter, real32 *Right, real32 *Up,
                                real32 *Back)
{
    *UnitsPerMeter = Context->Scene->UnitsPerMeter;
    SetVector(Right, 1, 0, 0);
    // Back is the cross product of Right and Up in both cases, which keeps the axes right-handed:
    // for Z up, (1, 0, 0) x (0, 0, 1) is (0, -1, 0).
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
    // Counts the move even when there is no hook. The scene's Time is not changed here.
    ++Context->Scene->FirstFrameMoves;
    if (Context->Scene->OnFirstFrame)
    {
        Context->Scene->OnFirstFrame();
    }
}
