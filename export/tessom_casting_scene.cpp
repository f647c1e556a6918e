// The scene side of casting: the tool's meshes become welded triangle meshes
// with tangent frames and one UV set; low-resolution materials yield the
// maps to cast with their destinations; high-resolution materials yield
// their source textures as pixel arrays. Both sides meet in a table of at
// most 16 texture slots, one per castable channel name.

#include "export/tessom_casting_records.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_format.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_mesh_builder.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string.h"
#include "rt/tessom_string_table.h"
#include "rt/tessom_vertex_data.h"
#include "shared/win32/win32_tessom_message_boxes.h"
#include "shared/win32/win32_tessom_progress_window.h"

#include <cmath>

namespace
{

// The last destination formed or chosen since the plug-in was loaded: the
// save dialog proposes it.
char LastCastDestination[CastFileNameCapacity];

// A constant with static storage, so textures can point to it without a copy in the string table.
const char EmptyTextureName[] = "(null texture)";

// A search of a shading graph goes no deeper than this (the stack's guard).
const int32 ShadingGraphDepthLimit = 64;

// Null means either a count of zero or a failed allocation; a caller that must tell them apart
// checks the count itself. No constructors run, so the records have to be filled before they are
// read.
template <typename Record>
Record *PushRecords(CastingState *State, int32 Count)
{
    if (Count <= 0)
    {
        return nullptr;
    }
    return static_cast<Record *>(ArenaPush(State->Arena, (uint32)Count * sizeof(Record)));
}

// Vertices are pushed in the reader's order, because the corner indices read by ReadMeshTriangles
// refer to these positions.
void ReadMeshVertices(MeshBuilder *Builder, MayaMeshReader *Reader, int32 VertexCount)
{
    for (int32 Vertex = 0; Vertex < VertexCount; ++Vertex)
    {
        real32 Position[3];
        GetMeshVertexPosition(Reader, Vertex, Position);
        SetBuilderPosition(Builder, Position[0], Position[1], Position[2]);
        PushBuilderVertex(Builder);
    }
}

void ReadMeshTriangles(MeshBuilder *Builder, MayaMeshReader *Reader, bool HasUVs)
{
    MayaTriangleIterator *Iterator = BeginMeshTriangles(Reader);
    for (; TriangleIteratorValid(Iterator); NextTriangle(Iterator))
    {
        // Corner and material settings are gathered in the builder first and become a triangle at
        // PushBuilderTriangle, so they must all come before it.
        SetBuilderTriangleMaterial(Builder, GetTriangleMaterialIndex(Iterator));
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            // UV starts at zero so that a mesh without a mapping still gives its corners a defined
            // coordinate.
            real32 Normal[3], UV[4] = {0, 0, 0, 0};
            SetBuilderCornerVertex(Builder, Corner, GetCornerVertexIndex(Iterator, Corner));
            GetCornerNormal(Iterator, Corner, Normal);
            SetBuilderCornerNormal(Builder, Corner, Normal[0], Normal[1], Normal[2]);
            if (HasUVs)
            {
                // UV set 0 is the one read; further sets only cause the warning in
                // BuildCastingMesh.
                GetCornerUV(Iterator, Corner, 0, UV);
            }
            SetBuilderCornerChannel(Builder, Corner, 0, UV);
        }
        PushBuilderTriangle(Builder);
    }
    EndMeshTriangles(Iterator);
}

// The built mesh's triangles, vertices and per-triangle materials. The
// topology may hold fewer triangles than the tool counted (the builder
// leaves out triangles with bad corners), so its own count is used.
void TakeBuiltMesh(CastingState *State, CastingMesh *Mesh)
{
    tri_topology *Topology = Mesh->Topology;
    int32 TriangleCount = Topology->IndexCount / 3;
    Mesh->Kept = PushRecords<uint8>(State, TriangleCount);
    Mesh->MaterialIndices = PushRecords<int32>(State, TriangleCount);
    // PushRecords also returns null for an empty mesh, which is no failure, hence the test of the
    // count.
    if (TriangleCount > 0 && (!Mesh->Kept || !Mesh->MaterialIndices))
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate triangle records of mesh \"%s\"", __FILE__,
            __LINE__, TextOr(Mesh->Name, ""));
        // The counts set to zero by ExtractCastingMesh are still in place, so loops over this mesh
        // do nothing.
        return;
    }
    for (int32 Triangle = 0; Triangle < TriangleCount; ++Triangle)
    {
        Mesh->Kept[Triangle] = 0;
        // Triangles that no material group covers keep material 0.
        Mesh->MaterialIndices[Triangle] = 0;
    }
    // Spreads the groups' ranges over the triangles, so that a ray hit can look up its material by
    // triangle index alone. A group with TriFirst 10 and TriCount 5 covers 10 to 14.
    for (int32 Group = 0; Group < Topology->GroupCount; ++Group)
    {
        const tri_material_group &Range = Topology->Groups[Group];
        for (int32 Triangle = Range.TriFirst; Triangle < Range.TriFirst + Range.TriCount; ++Triangle)
        {
            // The range comes from the group record; this check keeps it inside the array
            // allocated above.
            if (Triangle >= 0 && Triangle < TriangleCount)
            {
                Mesh->MaterialIndices[Triangle] = Range.MaterialIndex;
            }
        }
    }
    // Set after both arrays have been filled, so a nonzero count implies usable Kept and
    // MaterialIndices.
    Mesh->TriangleCount = TriangleCount;
    Mesh->Indices = Topology->Indices;
    Mesh->VertexCount = Mesh->VertexData->VertexCount;
    // The cast depends on the layout passed to NewMeshBuilder in BuildCastingMesh matching
    // CastVertex. Indices and vertices are shared with the built mesh, not copied.
    Mesh->Vertices = static_cast<CastVertex *>(Mesh->VertexData->Vertices);
}

bool BuildCastingMesh(CastingState *State, MayaMeshReader *Reader, CastingMesh *Mesh)
{
    int32 VertexCount = GetMeshVertexCount(Reader);
    int32 TriangleCount = GetMeshTriangleCount(Reader);
    int32 UVSets = GetMeshUVSetCount(Reader);
    // Both cases only warn. Without a mapping the corners get (0, 0); with several, the first is
    // used.
    if (UVSets == 0)
    {
        ProgressPrintf(State->Window, "Warning: mesh \"%s\" does not have a UV mapping assigned", Mesh->Name);
    }
    else if (UVSets > 1)
    {
        ProgressPrintf(State->Window, "Warning: mesh \"%s\" has multiple UV mappings assigned", Mesh->Name);
    }
    MeshBuilder *Builder = NewMeshBuilder(VertexCount, TriangleCount, GetMeshMaterialCount(Reader), 0,
                                          PositionNormalTangentBinormalUVLayout);
    if (!Builder)
    {
        return false;
    }
    ReadMeshVertices(Builder, Reader, VertexCount);
    ReadMeshTriangles(Builder, Reader, UVSets > 0);
    // Tangents follow from positions, normals and UVs, so all triangles must be in the builder by
    // now. The result sizes are asked for afterwards.
    GenerateBuilderTangentFrames(Builder);
    uint32 TopologySize = GetTopologyResultSize(Builder);
    uint32 VertexDataSize = GetVertexDataResultSize(Builder);
    // A size of zero skips the allocation and passes null on to FinishMeshBuilder, whose two
    // outputs then tell whether the mesh was built.
    void *TopologyMemory = TopologySize ? ArenaPush(State->Arena, TopologySize) : nullptr;
    void *VertexDataMemory = VertexDataSize ? ArenaPush(State->Arena, VertexDataSize) : nullptr;
    FinishMeshBuilder(Builder, VertexDataMemory, &Mesh->VertexData, TopologyMemory, &Mesh->Topology);
    // The two results are useful only together: indices without vertices, or the reverse, are
    // dropped so that the mesh counts as unbuilt.
    if (!Mesh->VertexData || !Mesh->Topology)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to build casting mesh \"%s\"", __FILE__, __LINE__,
            TextOr(Mesh->Name, ""));
        Mesh->VertexData = nullptr;
        Mesh->Topology = nullptr;
        return false;
    }
    return true;
}

// A target from the arena for the channel, its destination chosen.
CastTarget *NewCastTarget(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Node,
                          const char *Channel, int32 Slot, CastTarget *Into)
{
    // Texture targets are written into the material's own array through Into; the normal target
    // passes null and gets a record from the arena.
    CastTarget *Target = Into ? Into : PushRecords<CastTarget>(State, 1);
    if (Target)
    {
        ChooseCastDestination(State, Context, Node, Channel, Slot, Target);
    }
    return Target;
}

bool HasTargetForSlot(const CastingMaterial *Record, int32 Slot)
{
    for (int32 Index = 0; Index < Record->TextureTargetCount; ++Index)
    {
        if (Record->TextureTargets[Index].Slot == Slot)
        {
            return true;
        }
    }
    return false;
}

// The channel's map for the material: a bump channel replaces the normal
// map target; any other channel gets a texture target for its slot, once.
void AddCastTarget(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Node, const char *Channel,
                   CastingMaterial *Record)
{
    // The normal map takes no texture slot, so its target carries -1. If a material has several
    // bump channels, the last one whose target could be allocated wins.
    if (IsBumpChannel(State, Channel))
    {
        if (CastTarget *Target = NewCastTarget(State, Context, Node, Channel, -1, nullptr))
        {
            Record->NormalTarget = Target;
        }
        return;
    }
    int32 Slot;
    // The order matters: AllocateTextureSlot sets Slot, which HasTargetForSlot then reads. Two
    // maps with the same channel name share a slot, so the second is ignored. The last test keeps
    // the count within the array from GatherCastableTextures.
    if (!AllocateTextureSlot(State, Channel, &Slot) || HasTargetForSlot(Record, Slot) ||
        Record->TextureTargetCount >= TextureSlotCapacity)
    {
        return;
    }
    NewCastTarget(State, Context, Node, Channel, Slot, &Record->TextureTargets[Record->TextureTargetCount++]);
}

bool IsCastableChannel(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Node, const char *Channel)
{
    // The channel filter comes first because it needs no query to the tool.
    if (!ChannelAllowed(State, Channel))
    {
        return false;
    }
    // When a filename attribute is configured, nodes that do not carry it are left out rather than
    // given a formed name.
    return !State->Parameters.FilenameAttribute ||
           CopyMaterialStringAttribute(Context, Node, State->Parameters.FilenameAttribute, State->Strings);
}

// One search of a shading graph: the nodes already entered, each searched
// once (a node that fed no texture the first time feeds none the second,
// and one on the current path closes a cycle).
struct ShadingGraphSearch
{
    CastingState *State;
    MayaExportContext *Context;
    // Lives in the arena. An outgrown list is not freed on its own but stays there with the
    // arena's other memory.
    ToolMaterialEntry **Entered;
    int32 EnteredCount;
    int32 EnteredCapacity;
};

bool WasEntered(const ShadingGraphSearch *Search, const ToolMaterialEntry *Node)
{
    for (int32 Index = 0; Index < Search->EnteredCount; ++Index)
    {
        // Nodes are compared by address, so this relies on the tool returning the same entry for
        // the same node.
        if (Search->Entered[Index] == Node)
        {
            return true;
        }
    }
    return false;
}

// False when the list cannot grow (logged): the search then ends.
bool MarkEntered(ShadingGraphSearch *Search, ToolMaterialEntry *Node)
{
    if (Search->EnteredCount == Search->EnteredCapacity)
    {
        // Capacity goes 16, 32, 64 and so on, so the abandoned lists together take less room than
        // the current one.
        int32 Capacity = Search->EnteredCapacity ? 2 * Search->EnteredCapacity : 16;
        ToolMaterialEntry **Grown = PushRecords<ToolMaterialEntry *>(Search->State, Capacity);
        if (!Grown)
        {
            Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate the shading graph search", __FILE__,
                __LINE__);
            return false;
        }
        for (int32 Index = 0; Index < Search->EnteredCount; ++Index)
        {
            Grown[Index] = Search->Entered[Index];
        }
        Search->Entered = Grown;
        Search->EnteredCapacity = Capacity;
    }
    Search->Entered[Search->EnteredCount++] = Node;
    return true;
}

ToolMaterialEntry *SearchShadingGraph(ShadingGraphSearch *Search, ToolMaterialEntry *Material, int32 Depth)
{
    // Marking comes last, so nodes refused for depth are not recorded and can still be reached by
    // a shorter path. The starting material has depth 0, and nodes down to depth 64 are searched.
    if (!Material || Depth > ShadingGraphDepthLimit || WasEntered(Search, Material) || !MarkEntered(Search, Material))
    {
        return nullptr;
    }
    // Tested before the maps are parsed: a texture ends the search even if other nodes feed it.
    if (GetMaterialTexture(Search->Context, Material))
    {
        return Material;
    }
    MayaMaterialMaps *Maps = ParseMaterialMaps(Search->Context, Material, Search->State->Strings);
    ToolMaterialEntry *Found = nullptr;
    uint32 Count = Maps ? GetMaterialMapCount(Maps) : 0;
    for (uint32 Index = 0; Index < Count && !Found; ++Index)
    {
        // Depth first: everything behind one map is searched before the next map is looked at, so
        // the order of the maps decides which texture is found.
        Found = SearchShadingGraph(Search, GetMaterialMapMaterial(Search->Context, Maps, Index), Depth + 1);
    }
    // Maps is still read between the recursive calls, so it can be freed only after the loop;
    // every level on the path holds its own until then.
    FreeMaterialMaps(Maps);
    return Found;
}

// The material itself when it is a texture, else the first texture found
// depth first through what feeds it. Each node is searched once, so a graph
// that feeds itself (or meets itself again) takes no longer than its nodes.
ToolMaterialEntry *FindTextureInShadingGraph(CastingState *State, MayaExportContext *Context,
                                             ToolMaterialEntry *Material)
{
    // Each call starts with an empty list, so a texture shared by two channels is found for both.
    ShadingGraphSearch Search = {State, Context, nullptr, 0, 0};
    return SearchShadingGraph(&Search, Material, 0);
}

ToolTextureEntry *FindChannelTexture(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Material)
{
    ToolMaterialEntry *Node = FindTextureInShadingGraph(State, Context, Material);
    return Node ? GetMaterialTexture(Context, Node) : nullptr;
}

void LoadCastingTexture(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Source,
                        CastingTexture *Texture)
{
    ToolTextureEntry *Entry = FindChannelTexture(State, Context, Source);
    MayaTextureImage *Image = Entry ? LoadTextureImage(Context, Entry) : nullptr;
    if (!Image)
    {
        // A channel without a readable texture becomes a white one without pixels, which casts as
        // plain white instead of failing.
        InitCastingTexture(Texture);
        return;
    }
    // Pixels points into this image, so it has to stay loaded for as long as the texture is
    // sampled.
    Texture->Image = Image;
    Texture->Name = CopyTextureName(Context, Entry, State->Strings);
    Texture->Width = (int32)GetImageWidth(Image);
    Texture->Height = (int32)GetImageHeight(Image);
    // The image reports bytes per row and the pixels are read as 32-bit values: 400 bytes make a
    // stride of 100.
    Texture->Stride = GetImageStride(Image) / 4;
    Texture->Pixels = reinterpret_cast<const uint32 *>(GetImagePixels(Image));
    // BuildBumpGradientMap fills this in for bump textures; others keep null.
    Texture->Gradient = nullptr;
}

void ChooseCastDestinationFile(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Node,
                               const char *Channel, CastTarget *Target)
{
    const CastingParameters &Parameters = State->Parameters;
    // The sources are tried in order: one file for everything, the node's attribute, a name formed
    // from its texture file, and last a question to the user.
    if (Parameters.WriteToFile)
    {
        Target->File = InternString(State->Strings, Parameters.WriteToFile);
        return;
    }
    if (Parameters.FilenameAttribute)
    {
        Target->File = CopyMaterialStringAttribute(Context, Node, Parameters.FilenameAttribute, State->Strings);
        // An attribute the node lacks gives null, and the choice moves on to the texture's file
        // name.
        if (Target->File)
        {
            return;
        }
    }
    ToolTextureEntry *Texture = GetMaterialTexture(Context, Node);
    const char *TextureFile = Texture ? CopyTextureFileName(Context, Texture, State->Strings) : nullptr;
    // On failure the buffer is untouched and still holds the previous destination, which the
    // dialog then proposes.
    if (!FormCastDestination(TextureFile, Parameters.Suffix, Parameters.Extension, LastCastDestination))
    {
        char Title[CastFileNameCapacity];
        FormatText(sizeof(Title), Title, "Select a destination bitmap for texture %s (channel %s):",
                   TextOr(Target->Name, ""), TextOr(Channel, ""));
        if (!AskSaveFileName(nullptr, Title, sizeof(LastCastDestination), LastCastDestination, "Bitmap",
                             TextOr(Parameters.Extension, "")))
        {
            // Dismissing the dialog cancels the whole run; the loops over material maps notice
            // through ProgressContinues.
            CancelProgress(State->Window);
        }
    }
    // The shared buffer is overwritten for the next target, so this one needs its own lasting
    // copy.
    Target->File = InternString(State->Strings, LastCastDestination);
}

bool IsFinite(real32 Value)
{
    return std::isfinite(Value);
}

void ReplaceNonFiniteUV(real32 *Value, int32 Vertex, const char *Name)
{
    Log(LogWarning, LogOriginExporter, "%s(%d): Vertex %d has invalid %s coordinate (%f) - set to 0", __FILE__,
        __LINE__, Vertex, Name, (real64)*Value);
    *Value = 0;
}

void ClampUVCoordinate(real32 *Value, int32 Vertex, const char *Name)
{
    // Tested first because NaN compares false with both bounds and would pass through unchanged.
    // Infinities also become 0 here, not 1.
    if (!IsFinite(*Value))
    {
        ReplaceNonFiniteUV(Value, Vertex, Name);
    }
    else if (*Value < 0)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): Vertex %d has invalid %s coordinate (%f) - clamped to 0",
            __FILE__, __LINE__, Vertex, Name, (real64)*Value);
        *Value = 0;
    }
    else if (*Value > 1)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): Vertex %d has invalid %s coordinate (%f) - clamped to 1",
            __FILE__, __LINE__, Vertex, Name, (real64)*Value);
        *Value = 1;
    }
}

void WrapUVCoordinate(real32 *Value, int32 Vertex, const char *Name)
{
    // A NaN or infinity has no nearest integer to subtract, so it must be caught before the
    // rounding below. For finite values, 1.75 becomes 0.75 and -0.25 becomes 0.75.
    if (!IsFinite(*Value))
    {
        ReplaceNonFiniteUV(Value, Vertex, Name);
        return;
    }
    *Value -= (real32)RoundToInt32(*Value - 0.5f);
}

} // namespace

void ExtractCastingMesh(CastingState *State, MayaExportContext *Context, ToolMeshEntry *Entry, CastingMesh *Mesh)
{
    // A mesh that cannot be read or built keeps its name and no triangles.
    Mesh->VertexData = nullptr;
    Mesh->Topology = nullptr;
    Mesh->TriangleCount = 0;
    Mesh->VertexCount = 0;
    // Read before the mesh is opened, so that even an unreadable mesh has a name for messages.
    Mesh->Name = CopyMeshName(Context, Entry, State->Strings);
    MayaMeshReader *Reader = OpenMeshReader(Context, Entry);
    if (!Reader)
    {
        return;
    }
    if (BuildCastingMesh(State, Reader, Mesh))
    {
        TakeBuiltMesh(State, Mesh);
    }
    // Reached whether or not the build succeeded, so an opened reader is closed on both paths.
    CloseMeshReader(Reader);
}

void GatherCastableTextures(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Material,
                            CastingMaterial *Record)
{
    *Record = CastingMaterial{};
    Record->Name = Material ? CopyMaterialName(Context, Material, State->Strings) : nullptr;
    // The default size is given even to a material that ends up with no targets.
    Record->Width = State->Parameters.DefaultWidth;
    Record->Height = State->Parameters.DefaultHeight;
    // Allocated at full capacity at once: AddCastTarget appends in place, and entries never move.
    Record->TextureTargets = PushRecords<CastTarget>(State, TextureSlotCapacity);
    if (!Record->TextureTargets || !Material || !MaterialApproved(State, Record->Name))
    {
        return;
    }
    // Forced channels are taken from the parameters without looking at the material's maps. The
    // material itself then stands as the node, and IsCastableChannel is not asked.
    if (State->Parameters.ForceChannels)
    {
        for (int32 Index = 0; Index < State->Parameters.ChannelCount; ++Index)
        {
            AddCastTarget(State, Context, Material, State->Parameters.Channels[Index], Record);
        }
        return;
    }
    MayaMaterialMaps *Maps = ParseMaterialMaps(Context, Material, State->Strings);
    uint32 Count = Maps ? GetMaterialMapCount(Maps) : 0;
    // Stops between maps once the user cancels; targets gathered so far stay in the record.
    for (uint32 Index = 0; Index < Count && ProgressContinues(State->Window); ++Index)
    {
        const char *Channel = CopyMaterialMapName(Maps, State->Strings, Index);
        // The map may be fed through several other nodes, so the destination is chosen for the
        // texture node behind it while the channel name stays that of the material.
        ToolMaterialEntry *Node =
            FindTextureInShadingGraph(State, Context, GetMaterialMapMaterial(Context, Maps, Index));
        if (Node && IsCastableChannel(State, Context, Node, Channel))
        {
            AddCastTarget(State, Context, Node, Channel, Record);
        }
    }
    FreeMaterialMaps(Maps);
}

void InitHighResMaterialTextures(CastingState *State, CastingSourceMaterial *Record)
{
    // The slot table must already be filled from the low-resolution materials, because the array
    // gets as many entries as there are slots now.
    Record->Bump = PushRecords<CastingTexture>(State, 1);
    Record->Textures = PushRecords<CastingTexture>(State, State->SlotCount);
    // If the array could not be allocated, a count of zero makes SlotTexture return null, so
    // sampling falls back to white.
    Record->TextureCount = Record->Textures ? State->SlotCount : 0;
    if (Record->Bump)
    {
        InitCastingTexture(Record->Bump);
    }
    // Slots that this material has no map for keep this state and cast as white.
    for (int32 Slot = 0; Slot < Record->TextureCount; ++Slot)
    {
        InitCastingTexture(&Record->Textures[Slot]);
    }
}

void LoadHighResMaterialTextures(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Material,
                                 CastingSourceMaterial *Record)
{
    InitHighResMaterialTextures(State, Record);
    MayaMaterialMaps *Maps = Material ? ParseMaterialMaps(Context, Material, State->Strings) : nullptr;
    uint32 Count = Maps ? GetMaterialMapCount(Maps) : 0;
    if (Count > 0)
    {
        // The total is the number of maps, used or not; the item step at the end of the loop body
        // matches it.
        SetProgressTotal(State->Window, (int32)Count);
    }
    for (uint32 Index = 0; Index < Count && ProgressContinues(State->Window); ++Index)
    {
        const char *Channel = CopyMaterialMapName(Maps, State->Strings, Index);
        ToolMaterialEntry *Source = GetMaterialMapMaterial(Context, Maps, Index);
        int32 Slot;
        // If the bump record could not be allocated, the channel falls through to the slot lookup
        // like any other.
        if (IsBumpChannel(State, Channel) && Record->Bump)
        {
            LoadCastingTexture(State, Context, Source, Record->Bump);
            // Must follow the load, as it reads the pixels just set. Without an image it returns
            // at once and the gradient stays null.
            BuildBumpGradientMap(State, Record->Bump);
        }
        else if (FindTextureSlot(State, Channel, &Slot) && Slot < Record->TextureCount)
        {
            // Slots are looked up here, never added, so textures are loaded only for channels that
            // a low-resolution material asked for.
            LoadCastingTexture(State, Context, Source, &Record->Textures[Slot]);
        }
        SetProgressItem(State->Window, "");
    }
    FreeMaterialMaps(Maps);
}

void InitCastingTexture(CastingTexture *Texture)
{
    *Texture = CastingTexture{};
    // The fields not set here are reset by the assignment above, so Pixels and Gradient are null
    // and samplers take the flat colour.
    Texture->Name = EmptyTextureName;
    for (real32 &Component : Texture->Color)
    {
        Component = 1;
    }
}

bool32 AllocateTextureSlot(CastingState *State, const char *Channel, int32 *Slot)
{
    // A known channel keeps its slot across materials; this is what lets low- and high-resolution
    // materials meet by index.
    if (FindTextureSlot(State, Channel, Slot))
    {
        return true;
    }
    if (State->SlotCount >= State->SlotCapacity)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): Out of texture slots for castable texture channel \"%s\"",
            __FILE__, __LINE__, TextOr(Channel, ""));
        // Slot is not written on this path, so callers must test the result before using it.
        return false;
    }
    // The pointer is stored, not the text, so the channel name must live as long as the table.
    State->SlotNames[State->SlotCount] = Channel;
    *Slot = State->SlotCount++;
    return true;
}

bool32 FindTextureSlot(CastingState *State, const char *Channel, int32 *Slot)
{
    // Slots are filled from the front without gaps, so the first SlotCount names are the whole
    // table.
    for (int32 Index = 0; Index < State->SlotCount; ++Index)
    {
        if (StringsAreEqualLowercase(State->SlotNames[Index], Channel))
        {
            *Slot = Index;
            return true;
        }
    }
    return false;
}

bool32 MaterialApproved(CastingState *State, const char *Name)
{
    ProgressPrintf(State->Window, "(calling MaterialApproved on \"%s\")", TextOr(Name, ""));
    // An empty list means no filter, not that nothing is approved.
    if (State->Parameters.MaterialCount == 0)
    {
        return true;
    }
    for (int32 Index = 0; Index < State->Parameters.MaterialCount; ++Index)
    {
        if (StringsAreEqualLowercase(State->Parameters.Materials[Index], Name))
        {
            return true;
        }
    }
    ProgressPrintf(State->Window, "(material \"%s\" ignored by material filter)", TextOr(Name, ""));
    return false;
}

bool32 ChannelAllowed(CastingState *State, const char *Channel)
{
    // As with materials, an empty channel list lets everything through.
    if (State->Parameters.ChannelCount == 0)
    {
        return true;
    }
    for (int32 Index = 0; Index < State->Parameters.ChannelCount; ++Index)
    {
        if (StringsAreEqualLowercase(State->Parameters.Channels[Index], Channel))
        {
            return true;
        }
    }
    return false;
}

bool32 IsBumpChannel(CastingState *State, const char *Channel)
{
    // A configured name replaces the built-in ones rather than adding to them: with it set,
    // "normalCamera" is treated as an ordinary texture channel unless it is that name.
    if (State->Parameters.BumpMapChannelName)
    {
        return StringsAreEqualLowercase(Channel, State->Parameters.BumpMapChannelName);
    }
    return StringsAreEqualLowercase(Channel, "normalCamera") || StringsAreEqualLowercase(Channel, "Bump");
}

void ChooseCastDestination(CastingState *State, MayaExportContext *Context, ToolMaterialEntry *Node,
                           const char *Channel, int32 Slot, CastTarget *Target)
{
    // Set before the file is chosen, because the save dialog's title shows this name.
    Target->Name = CopyMaterialName(Context, Node, State->Strings);
    Target->Slot = Slot;
    ChooseCastDestinationFile(State, Context, Node, Channel, Target);
    ProgressPrintf(State->Window, "Texture \"%s\" set to cast to \"%s\"", TextOr(Target->Name, ""),
                   TextOr(Target->File, ""));
}

// With suffix "_cast" and extension "png", "art/v1.2/wall.tga" becomes "art/v1.2/wall_cast.png",
// with the platform's separators. Destination must hold CastFileNameCapacity characters.
bool32 FormCastDestination(const char *TextureFile, const char *Suffix, const char *Extension, char *Destination)
{
    if (!TextureFile || !*TextureFile)
    {
        return false;
    }
    // Edited in a buffer of its own, so Destination keeps its old text when there is no file name
    // to work from.
    char Edited[CastFileNameCapacity];
    StringEquals(Edited, sizeof(Edited), TextureFile);
    char *FileStart = Edited;
    for (char *At = Edited; *At; ++At)
    {
        if (*At == '&' || *At == '<' || *At == '>' || *At == '?')
        {
            *At = '_';
        }
        else if (*At == '/' || *At == '\\')
        {
            *At = NativePathSeparator;
            // After the loop this points just past the last separator, or to the beginning if
            // there is none.
            FileStart = At + 1;
        }
    }
    char *Dot = nullptr;
    for (char *At = FileStart; *At; ++At)
    {
        // Later dots replace earlier ones, so "wall.old.tga" loses just ".tga". Starting at
        // FileStart keeps a dot in a folder name, such as "v1.2", from cutting the path short.
        Dot = *At == '.' ? At : Dot;
    }
    if (Dot)
    {
        *Dot = '\0';
    }
    FormatText(CastFileNameCapacity, Destination, "%s%s.%s", Edited, TextOr(Suffix, ""), TextOr(Extension, ""));
    return true;
}

void ClampMeshUVs(CastingMesh *Mesh)
{
    for (int32 Vertex = 0; Vertex < Mesh->VertexCount; ++Vertex)
    {
        ClampUVCoordinate(&Mesh->Vertices[Vertex].UV[0], Vertex, "U coordinate");
        ClampUVCoordinate(&Mesh->Vertices[Vertex].UV[1], Vertex, "V coordinate");
    }
}

// Also in place, but keeps the position within the repeat: 1.2 becomes 0.2. Vertices are wrapped
// one by one, without regard to the triangles that join them, and finite values are changed
// without a warning.
void WrapMeshUVs(CastingMesh *Mesh)
{
    for (int32 Vertex = 0; Vertex < Mesh->VertexCount; ++Vertex)
    {
        WrapUVCoordinate(&Mesh->Vertices[Vertex].UV[0], Vertex, "U coordinate");
        WrapUVCoordinate(&Mesh->Vertices[Vertex].UV[1], Vertex, "V coordinate");
    }
}
