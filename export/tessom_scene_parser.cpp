// The scene parse and the file-data stages.

#include "export/tessom_scene_parser.h"

#include "export/tessom_animation_conversion.h"
#include "export/tessom_mesh_conversion.h"
#include "export/tessom_model_conversion.h"
#include "export/tessom_scene_settings.h"
#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_skeleton_conversion.h"
#include "export/tessom_texture_conversion.h"
#include "export/tessom_tool_interface.h"
#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_basis_conversion.h"
#include "rt/tessom_data_type_io.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string_table.h"
#include "shared/win32/win32_tessom_progress_window.h"

#include <cmath>

namespace
{

// Settings of the file sheet read here, and the choices of its coordinate
// system combo.
enum : uint32
{
    IncludeExporterInfoSetting = 94,
    IncludeTypeTableSetting = 95,
    IncludeVariantTypesSetting = 96,
    TypesDefaultSetting = 125,
    ObjectsDefaultSetting = 126,
    CoordinateSystemSetting = 136,
    RightHandedYUpChoice = 138,
    RightHandedZUpChoice = 139,
    LeftHandedYUpChoice = 140,
    LeftHandedZUpChoice = 141,
    ToolCoordinatesChoice = 142,
    RescaleSceneSetting = 144,
    UnitsPerMeterSetting = 145
};

// Sections used when the file sheet's choice names none: the first for type descriptions, the
// second for objects.
enum : int32
{
    DefaultTypeSection = 6,
    DefaultObjectSection = 0
};

// FillFileInformation stores this pointer without copying the text, so it has to stay static. The
// version in it is repeated there number by number as 2, 5, 0 and 5, so the two places change
// together.
const char ExporterName[] = "Tessom Standard Exporter, SDK version 2.5.0.5";

// One entry of the coordinate system combo with the unit axes it stands for.
struct AxisChoice
{
    uint32 Choice;
    real32 Right[3];
    real32 Up[3];
    real32 Back[3];
};

// Back is right cross up in the right-handed rows and its opposite in the left-handed ones: with z
// up, x cross z is (0, -1, 0), so the left-handed row has (0, 1, 0). The tool's own coordinates
// have no row, because their axes come from the art-tool info.
const AxisChoice AxisChoices[] = {
    {RightHandedYUpChoice, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {RightHandedZUpChoice, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {LeftHandedYUpChoice, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    {LeftHandedZUpChoice, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
};

// Shared by the failure paths of BeginSceneParse and by EndSceneParse. After a failed start some
// of the parts passed in may be null. The tool context is only used here, not freed.
void FreeParseParts(MayaExportContext *ToolContext, MemoryArena *Arena, StringTable *Strings, ToolNodeGraph *Graph)
{
    FreeNodeGraph(ToolContext, Graph);
    FreeStringTable(Strings);
    FreeMemoryArena(Arena);
}

// A section index from a placement choice; -1 for a choice that names no
// section of the file.
int32 SectionOfChoice(uint32 Choice)
{
    // The choices for sections are consecutive ids, so the base itself gives section 0 and the
    // last valid one gives ExportSectionCount - 1. Testing the lower bound first keeps the
    // unsigned subtraction below from wrapping.
    if (Choice < SectionChoiceBase || Choice >= SectionChoiceBase + ExportSectionCount)
    {
        return -1;
    }
    return (int32)(Choice - SectionChoiceBase);
}

// A choice outside the combo's list (a scene or file that lost it) takes
// the definitions' default, the tool's own coordinates.
uint32 CoordinateSystemChoice(const SettingsTreeItem *FileSettings)
{
    uint32 Choice = GetSettingChoice(FileSettings, CoordinateSystemSetting);
    // The range test relies on the five choices having consecutive ids, 138 to 142, with the
    // tool's coordinates last. A new choice must keep that run unbroken; a stored 0, for example,
    // becomes 142.
    return Choice >= RightHandedYUpChoice && Choice <= ToolCoordinatesChoice ? Choice : ToolCoordinatesChoice;
}

// Takes room for pointers to elements, not for the elements, which the conversions allocate one by
// one. False means failure; a null array alone does not.
template <typename Element>
bool32 PushArray(MemoryArena *Arena, int32 Room, Element ***Array)
{
    *Array = nullptr;
    // A scene without entries of this kind is no error: the array stays null, and AppendToArray
    // refuses any item because its room is 0.
    if (Room <= 0)
    {
        return true;
    }
    // The arena takes a 32-bit size, so the product is formed in 64 bits and refused when it does
    // not fit. With 8-byte pointers a room of 536870912 needs 4294967296 bytes, which would be cut
    // to 0 by the cast.
    uint64 Size = (uint64)Room * sizeof(Element *);
    if (Size > 0xFFFFFFFFu)
    {
        return false;
    }
    *Array = (Element **)ArenaPush(Arena, (uint32)Size);
    return *Array != nullptr;
}

// Multiplies two counts without overflow: 70000 times 70000 gives 2147483647 instead of a wrapped
// number. PushArray then refuses that room as too large, so the export fails cleanly rather than
// working with an array that is too short.
int32 SaturatingProduct(int32 A, int32 B)
{
    int64 Product = (int64)A * (int64)B;
    return Product > 0x7FFFFFFF ? 0x7FFFFFFF : (int32)Product;
}

// The nine arrays of FileInfo with the room the conversions may fill.
bool32 PushFileInfoArrays(SceneFileData *Data)
{
    const ToolNodeGraph *Graph = Data->NodeGraph;
    // The same numbers size the arrays here and limit the Append functions later, so a conversion
    // that starts to add more objects per entry needs its room raised here.
    FileInfoCapacity &Room = Data->Capacity;
    Room.Textures = Graph->TextureEntryCount;
    Room.Materials = Graph->MaterialEntryCount;
    Room.Skeletons = Graph->ToolNodeCount;
    Room.VertexDatas = SaturatingProduct(VertexDatasPerMesh, Graph->MeshEntryCount);
    Room.TriTopologies = Graph->MeshEntryCount;
    Room.Meshes = Graph->MeshEntryCount;
    Room.Models = Graph->ToolNodeCount;
    // Room for one track group per pair of animation and node: 3 animations and 4 nodes allow 12.
    Room.TrackGroups = SaturatingProduct(Graph->AnimationEntryCount, Graph->ToolNodeCount);
    Room.Animations = Graph->AnimationEntryCount;
    FileInfo &File = Data->File;
    MemoryArena *Arena = Data->Arena;
    // Stops at the first array that cannot be had, and BuildFileData then gives up the whole
    // build.
    return PushArray(Arena, Room.Textures, &File.Textures) && PushArray(Arena, Room.Materials, &File.Materials) &&
           PushArray(Arena, Room.Skeletons, &File.Skeletons) &&
           PushArray(Arena, Room.VertexDatas, &File.VertexDatas) &&
           PushArray(Arena, Room.TriTopologies, &File.TriTopologies) &&
           PushArray(Arena, Room.Meshes, &File.Meshes) && PushArray(Arena, Room.Models, &File.Models) &&
           PushArray(Arena, Room.TrackGroups, &File.TrackGroups) &&
           PushArray(Arena, Room.Animations, &File.Animations);
}

// The art-tool info (always built: the coordinate conversion reads it) and
// the exporter info when it is wanted.
bool32 FillFileInformation(SceneFileData *Data)
{
    art_tool_info *ArtTool = (art_tool_info *)ArenaPush(Data->Arena, sizeof(art_tool_info));
    if (!ArtTool)
    {
        return false;
    }
    MakeEmptyDataTypeObject(ArtToolInfoType, ArtTool);
    // Units and axes are read whether or not the art-tool data is wanted, while name and revision
    // are added only on request. BuildFileData takes the whole record out again after the
    // coordinate conversion if it was not wanted.
    GetArtToolCoordinateSystem(Data->ToolContext, &ArtTool->UnitsPerMeter, ArtTool->RightVector, ArtTool->UpVector,
                               ArtTool->BackVector);
    if (IsArtToolDataIncluded(Data->FileSettings))
    {
        ArtTool->FromArtToolName = GetArtToolName(Data->ToolContext, Data->Strings);
        uint32 Major = 0, Minor = 0;
        GetArtToolRevision(Data->ToolContext, &Major, &Minor);
        ArtTool->ArtToolMajorRevision = (int32)Major;
        ArtTool->ArtToolMinorRevision = (int32)Minor;
    }
    Data->File.ArtToolInfo = ArtTool;

    if (GetSettingBool(Data->FileSettings, IncludeExporterInfoSetting))
    {
        // Without the setting, the file's exporter pointer is left as the empty FileInfo has it.
        exporter_info *Exporter = (exporter_info *)ArenaPush(Data->Arena, sizeof(exporter_info));
        if (!Exporter)
        {
            return false;
        }
        Exporter->ExporterName = ExporterName;
        Exporter->ExporterMajorRevision = 2;
        Exporter->ExporterMinorRevision = 5;
        Exporter->ExporterCustomization = 0;
        Exporter->ExporterBuildNumber = 5;
        Data->File.ExporterInfo = Exporter;
    }
    // A scene always has a file name, "untitled" ones too; none means the
    // string table is out of memory.
    Data->File.FromFileName = CopySceneFileName(Data->ToolContext, Data->Strings);
    return Data->File.FromFileName != nullptr;
}

// Nodes count twice because both the skeleton stage and the model stage add an item per node. With
// 2 textures, 3 materials, 4 meshes, 1 node and 1 animation the total is 2 + 3 + 4 + 2 + 1 + 3 =
// 15.
int32 ProgressStepsOfScene(const ToolNodeGraph *Graph)
{
    // One per progress item of the stages, and the two items with which the
    // export operation closes, plus the I/O item.
    return Graph->TextureEntryCount + Graph->MaterialEntryCount + Graph->MeshEntryCount +
           2 * Graph->ToolNodeCount + Graph->AnimationEntryCount + 3;
}

// The stages. Each shows its stage line and, before each entry, polls for
// Cancel and leaves at once when the user has cancelled. The conversions of
// the single scene objects plug in where each stage names its entry.

void RunTextureStage(SceneFileData *Data, ProgressWindow *Progress)
{
    SetProgressStage(Progress, "Textures");
    ToolListIterator Iterator;
    for (GraphTextureEntries(&Iterator, Data->NodeGraph); CurrentTextureEntry(&Iterator);
         NextTextureEntry(&Iterator))
    {
        if (!ProgressContinues(Progress))
        {
            return;
        }
        ToolTextureEntry *Texture = CurrentTextureEntry(&Iterator);
        // The item is added before the inclusion test, as in the other stages, because the
        // progress total counts left-out entries too.
        AddProgressItem(Progress, CopyTextureName(Data->ToolContext, Texture, Data->Strings));
        if (IsIncludedInExport(Texture->SettingsItem))
        {
            ConvertTexture(Data->ToolContext, Texture, Data);
        }
    }
}

// Every included material is made before any maps are converted, so that
// a map can name any material. Each entry converts the maps of the record
// it made itself: one whose material could not be made is passed over
// without shifting the others.
void RunMaterialStage(SceneFileData *Data, ProgressWindow *Progress)
{
    SetProgressStage(Progress, "Materials");
    ToolListIterator Iterator;
    // This pass neither polls for Cancel nor adds progress items; the total has one item per
    // material, and the second pass adds it.
    for (GraphMaterialEntries(&Iterator, Data->NodeGraph); CurrentMaterialEntry(&Iterator);
         NextMaterialEntry(&Iterator))
    {
        ToolMaterialEntry *Material = CurrentMaterialEntry(&Iterator);
        if (IsIncludedInExport(Material->SettingsItem))
        {
            CreateMaterial(Material, Data);
        }
    }
    for (GraphMaterialEntries(&Iterator, Data->NodeGraph); CurrentMaterialEntry(&Iterator);
         NextMaterialEntry(&Iterator))
    {
        if (!ProgressContinues(Progress))
        {
            return;
        }
        ToolMaterialEntry *Material = CurrentMaterialEntry(&Iterator);
        AddProgressItem(Progress, CopyMaterialName(Data->ToolContext, Material, Data->Strings));
        if (IsIncludedInExport(Material->SettingsItem))
        {
            ConvertMaterialMaps(Data, Material);
        }
    }
}

// A node whose model is left out still numbers its bones: the mesh and
// animation conversions index by them.
void ConvertNodeSkeleton(ToolNode *Node, SceneFileData *Data)
{
    if (IsIncludedInExport(Node->ModelSettingsItem))
    {
        ConvertSkeleton(Data->ToolContext, Node, Data);
    }
    else
    {
        IndexUnexportedSkeleton(Node);
    }
}

// The skeleton of a left-out node has been indexed by ConvertNodeSkeleton, but no model is made
// for it.
void ConvertNodeModel(ToolNode *Node, SceneFileData *Data)
{
    if (IsIncludedInExport(Node->ModelSettingsItem))
    {
        ConvertModel(Node, Data);
    }
}

// The loop shared by the skeleton and model stages. Convert is called for left-out nodes as well
// and has to test the inclusion itself, since the skeleton stage still has work to do for them.
void RunModelNodeStage(SceneFileData *Data, ProgressWindow *Progress, const char *Stage,
                       void (*Convert)(ToolNode *Node, SceneFileData *Data))
{
    SetProgressStage(Progress, Stage);
    ToolNodeIterator Iterator;
    for (GraphToolNodes(&Iterator, Data->NodeGraph); !ToolNodeIteratorDone(&Iterator); NextToolNode(&Iterator))
    {
        if (!ProgressContinues(Progress))
        {
            return;
        }
        AddProgressItem(Progress, CopyModelName(Data->ToolContext, Iterator.Current, Data->Strings));
        Convert(Iterator.Current, Data);
    }
}

void RunMeshStage(SceneFileData *Data, ProgressWindow *Progress)
{
    SetProgressStage(Progress, "Meshes");
    ToolEntryIterator Iterator;
    for (GraphMeshEntries(&Iterator, Data->NodeGraph); CurrentMeshEntry(&Iterator); NextEntry(&Iterator))
    {
        if (!ProgressContinues(Progress))
        {
            return;
        }
        ToolMeshEntry *Mesh = CurrentMeshEntry(&Iterator);
        // Reset ahead of the inclusion test, so that a mesh that is left out does not carry a
        // count into the animation stage.
        Mesh->MorphCurveSetCount = 0;
        AddProgressItem(Progress, CopyMeshName(Data->ToolContext, Mesh, Data->Strings));
        if (IsIncludedInExport(Mesh->SettingsItem))
        {
            // Records the converted mesh on the entry, where BindConvertedMeshes looks for it
            // during the model stage.
            ConvertMeshNode(Mesh, Data);
        }
    }
}

void RunAnimationStage(SceneFileData *Data, ProgressWindow *Progress)
{
    SetProgressStage(Progress, "Animations");
    ToolListIterator Iterator;
    for (GraphAnimationEntries(&Iterator, Data->NodeGraph); CurrentAnimationEntry(&Iterator);
         NextAnimationEntry(&Iterator))
    {
        if (!ProgressContinues(Progress))
        {
            return;
        }
        ToolAnimationEntry *Animation = CurrentAnimationEntry(&Iterator);
        AddProgressItem(Progress, CopyAnimationName(Data->ToolContext, Animation, Data->Strings));
        if (IsIncludedInExport(Animation->SettingsItem))
        {
            ConvertAnimation(Data->ToolContext, Animation, Data);
        }
    }
}

// A type's registry tag doubles as the id of the setting that holds its section. A choice that
// names no section makes no call, so the type stays with the default the writer was begun with.
void PlaceTypesInSections(DataTreeWriter *Writer, const SettingsTreeItem *FileSettings)
{
    for (int32 Index = 0; Index < GetTypeRegistryCount(); ++Index)
    {
        const TypeRegistryEntry &Entry = TypeRegistry[Index];
        int32 Section = SectionOfChoice(GetSettingChoice(FileSettings, Entry.Tag));
        if (Section >= 0)
        {
            SetTypeDefaultSection(Writer, Entry.Type, Section);
        }
    }
}

// The checkboxes say what to include and the flags what to leave empty, so each test is negated:
// both boxes on give 0, both off give both flags.
uint32 DataTreeWriterFlagsOf(const SettingsTreeItem *FileSettings)
{
    uint32 Flags = 0;
    if (!GetSettingBool(FileSettings, IncludeTypeTableSetting))
    {
        Flags |= DataTreeWriterEmptyRootType;
    }
    if (!GetSettingBool(FileSettings, IncludeVariantTypesSetting))
    {
        Flags |= DataTreeWriterEmptyVariantTypes;
    }
    return Flags;
}

// Common body of the Append functions. Count, array and room must belong to the same kind of
// object; the item is stored by pointer and not copied, so it has to live as long as the file
// data.
template <typename Element>
bool32 AppendToArray(int32 *Count, Element **Array, int32 Room, Element *Item, const char *ArrayName)
{
    // Also catches a null array, whose room is 0 or less. When full, the count stays as it was and
    // the item does not get into the file.
    if (*Count >= Room)
    {
        Log(LogError, LogOriginExporter, "%s(%d): No room for another entry in FileInfo.%s (%d)", __FILE__, __LINE__,
            ArrayName, Room);
        return false;
    }
    Array[(*Count)++] = Item;
    return true;
}

} // namespace

// Returns a scene that the caller gives back to EndSceneParse, or null with whatever was made
// already released.
ParsedScene *BeginSceneParse(MayaExportContext *ToolContext)
{
    // All three are attempted before any is tested, which leaves one failure path for every
    // combination.
    MemoryArena *Arena = NewMemoryArena();
    StringTable *Strings = NewStringTable();
    ToolNodeGraph *Graph = BuildNodeGraph(ToolContext);
    if (!Arena || !Strings || !Graph)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to create arena, string table builder and scene graph",
            __FILE__, __LINE__);
        FreeParseParts(ToolContext, Arena, Strings, Graph);
        return nullptr;
    }
    // Allocated outside the arena, because EndSceneParse still has to release this record after
    // the arena is gone.
    ParsedScene *Scene = (ParsedScene *)TessomAllocate(sizeof(ParsedScene));
    if (!Scene)
    {
        FreeParseParts(ToolContext, Arena, Strings, Graph);
        return nullptr;
    }
    // These fields are set before the settings tree is built, so that EndSceneParse can release
    // everything if building fails.
    Scene->Arena = Arena;
    Scene->Strings = Strings;
    Scene->ToolContext = ToolContext;
    Scene->NodeGraph = Graph;
    Scene->SettingsRoot = BuildSettingsTreeFromScene(Strings, Graph, ToolContext, Arena);
    // Without its whole settings tree the export would run on zeros: every
    // object left out, the file sections unformatted.
    if (!Scene->SettingsRoot)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to build the export settings of the scene", __FILE__,
            __LINE__);
        EndSceneParse(Scene);
        return nullptr;
    }
    return Scene;
}

// Needs the graph and settings of a scene that has not been ended yet.
void StoreSceneSettings(ParsedScene *Scene)
{
    StoreSettingsTreeInScene(Scene->SettingsRoot, Scene->NodeGraph, Scene->ToolContext);
}

void EndSceneParse(ParsedScene *Scene)
{
    if (!Scene)
    {
        return;
    }
    // The parts are released before the record that holds their pointers. Records the conversions
    // pushed into the arena go with it, so the file has to be built before this call.
    FreeParseParts(Scene->ToolContext, Scene->Arena, Scene->Strings, Scene->NodeGraph);
    TessomDeallocate(Scene);
}

// Reads a placement choice and falls back to the caller's section: the types' default setting
// gives 6 when its choice names no section, the objects' default 0.
int32 GetSectionOption(const SettingsTreeItem *Item, uint32 SettingId, int32 DefaultSection)
{
    int32 Section = SectionOfChoice(GetSettingChoice(Item, SettingId));
    return Section >= 0 ? Section : DefaultSection;
}

// Works out the wanted origin, axes and units, converts the whole file to them and only then
// rewrites the art-tool info to match. It therefore has to run after the last conversion stage and
// while the art-tool info is still attached.
void ApplyCoordinateSystem(SceneFileData *Data, const SettingsTreeItem *FileSettings)
{
    art_tool_info *ArtTool = Data->File.ArtToolInfo;
    if (!ArtTool)
    {
        return;
    }
    uint32 Choice = CoordinateSystemChoice(FileSettings);
    // The fixed coordinate systems use this zero origin; only the tool's own coordinates bring
    // theirs along.
    real32 Origin[3] = {0, 0, 0};
    real32 Right[3], Up[3], Back[3];
    if (Choice == ToolCoordinatesChoice)
    {
        CopyBytes(sizeof(Origin), ArtTool->Origin, Origin);
        CopyBytes(sizeof(Right), ArtTool->RightVector, Right);
        CopyBytes(sizeof(Up), ArtTool->UpVector, Up);
        CopyBytes(sizeof(Back), ArtTool->BackVector, Back);
    }
    else
    {
        // CoordinateSystemChoice has already limited the choice to the combo's list, so one row
        // matches and the three axes are set. A choice added there needs a row in AxisChoices too.
        for (const AxisChoice &Axes : AxisChoices)
        {
            if (Axes.Choice == Choice)
            {
                CopyBytes(sizeof(Right), Axes.Right, Right);
                CopyBytes(sizeof(Up), Axes.Up, Up);
                CopyBytes(sizeof(Back), Axes.Back, Back);
            }
        }
    }
    bool32 Rescale = GetSettingBool(FileSettings, RescaleSceneSetting);
    // The tool's own units stay in force unless rescaling is on and the entered value is usable.
    // Not-a-number fails the comparison with 0 below, and infinity fails the finite test.
    real32 UnitsPerMeter = ArtTool->UnitsPerMeter;
    if (Rescale)
    {
        real32 Chosen = GetSettingReal(FileSettings, UnitsPerMeterSetting);
        // A scale of zero or beyond the reals would collapse or destroy the
        // whole file; such a value keeps the tool's own units.
        if (Chosen > 0 && std::isfinite(Chosen))
        {
            UnitsPerMeter = Chosen;
        }
    }
    if (!Rescale && Choice == RightHandedYUpChoice)
    {
        return;
    }
    real32 Affine[3], Linear[9], InverseLinear[9];
    // The art-tool info in the file still describes the source system at this point, so it must
    // not be updated earlier. When no conversion can be computed, the data and its description
    // both stay as they were.
    if (!ComputeBasisConversion(&Data->File, UnitsPerMeter, Origin, Right, Up, Back, Affine, Linear, InverseLinear))
    {
        return;
    }
    TransformFile(&Data->File, Affine, Linear, InverseLinear,
                  TransformFileRenormalize | TransformFileReorderTriangles);
    // From here on the info describes the converted data: with 100 units per metre in the tool and
    // 1 chosen, it now says 1.
    ArtTool->UnitsPerMeter = UnitsPerMeter;
    CopyBytes(sizeof(Origin), Origin, ArtTool->Origin);
    CopyBytes(sizeof(Right), Right, ArtTool->RightVector);
    CopyBytes(sizeof(Up), Up, ArtTool->UpVector);
    CopyBytes(sizeof(Back), Back, ArtTool->BackVector);
}

namespace
{

// Everything of one build after the tree writer has begun; the caller ends
// the writer.
bool32 BuildFileData(SceneFileData *Data, FileBuilder *Builder, ProgressWindow *Progress)
{
    // The writer already holds the address of this object, so it is filled in place and must not
    // be replaced by another one.
    MakeEmptyDataTypeObject(FileInfoType, &Data->File);
    if (!PushFileInfoArrays(Data) || !FillFileInformation(Data))
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate the file information", __FILE__, __LINE__);
        return false;
    }

    SetProgressTotal(Progress, ProgressStepsOfScene(Data->NodeGraph));
    // Comes before the stages, which read the scene through the same tool context.
    GoToFirstFrame(Data->ToolContext);
    // The order matters: skeletons come before meshes and animations, which index by bone, and
    // meshes before models, which bind the meshes found on the entries. The model stage may also
    // move a root bone, so shifting it changes what the other stages see.
    RunTextureStage(Data, Progress);
    RunMaterialStage(Data, Progress);
    RunModelNodeStage(Data, Progress, "Skeletons", ConvertNodeSkeleton);
    RunMeshStage(Data, Progress);
    RunModelNodeStage(Data, Progress, "Models", ConvertNodeModel);
    RunAnimationStage(Data, Progress);

    ApplyCoordinateSystem(Data, Data->FileSettings);
    // The record can be dropped only now, because ApplyCoordinateSystem does nothing without it.
    if (!IsArtToolDataIncluded(Data->FileSettings))
    {
        Data->File.ArtToolInfo = nullptr;
    }
    PlaceTypesInSections(Data->Writer, Data->FileSettings);
    SetDataTreeWriterFlags(Data->Writer, DataTreeWriterFlagsOf(Data->FileSettings));

    // A cancel counts as no failure: true is returned although nothing was written, so the result
    // alone does not tell the caller that the builder was filled.
    if (!ProgressContinues(Progress))
    {
        return true;
    }
    SetProgressStage(Progress, "I/O");
    AddProgressItem(Progress, "Writing file");
    return WriteTreeIntoFileBuilder(Data->Writer, Builder);
}

} // namespace

// Runs one build on a parsed scene. The converted objects come from the scene's arena, while the
// file record and the writer last only for this call.
bool32 BuildFileFromScene(ParsedScene *Scene, FileBuilder *Builder, ProgressWindow *Progress)
{
    // Starting from zeros matters for the object counts, which the Append functions advance.
    SceneFileData Data = {};
    Data.FileSettings = FindSettingsChild(Scene->SettingsRoot, FileSettingsId);
    if (!Data.FileSettings)
    {
        Log(LogError, LogOriginExporter, "%s(%d): The export settings hold no file settings", __FILE__, __LINE__);
        return false;
    }
    // The writer receives the address of the local file record while that is still empty; the tree
    // is written at the end of BuildFileData. The record therefore has to outlive the writer,
    // which each path below ends before returning.
    Data.Writer = BeginDataTreeWriter(FileInfoType, &Data.File,
                                      GetSectionOption(Data.FileSettings, TypesDefaultSetting, DefaultTypeSection),
                                      GetSectionOption(Data.FileSettings, ObjectsDefaultSetting, DefaultObjectSection));
    if (!Data.Writer)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to begin file data tree writing", __FILE__, __LINE__);
        return false;
    }
    Data.Arena = Scene->Arena;
    Data.Strings = Scene->Strings;
    Data.ToolContext = Scene->ToolContext;
    Data.NodeGraph = Scene->NodeGraph;
    bool32 Result;
    // The writer lives only in this run; an exception from a stage must not
    // take it along.
    try
    {
        Result = BuildFileData(&Data, Builder, Progress);
    }
    catch (...)
    {
        // Ends the writer and passes the exception on, so the caller still has to deal with it.
        EndDataTreeWriter(Data.Writer);
        throw;
    }
    EndDataTreeWriter(Data.Writer);
    return Result;
}

// Like its eight siblings below, pairs one count and array of the file with the room
// PushFileInfoArrays set for it. False means the object was left out, which has been logged.
bool32 AppendTextureToFileInfo(SceneFileData *Data, texture *Texture)
{
    return AppendToArray(&Data->File.TextureCount, Data->File.Textures, Data->Capacity.Textures, Texture,
                         "Textures");
}

bool32 AppendMaterialToFileInfo(SceneFileData *Data, material *Material)
{
    return AppendToArray(&Data->File.MaterialCount, Data->File.Materials, Data->Capacity.Materials, Material,
                         "Materials");
}

bool32 AppendSkeletonToFileInfo(SceneFileData *Data, skeleton *Skeleton)
{
    return AppendToArray(&Data->File.SkeletonCount, Data->File.Skeletons, Data->Capacity.Skeletons, Skeleton,
                         "Skeletons");
}

// A mesh may add more than one of these; the room allows VertexDatasPerMesh for each mesh entry.
bool32 AppendVertexDataToFileInfo(SceneFileData *Data, vertex_data *VertexData)
{
    return AppendToArray(&Data->File.VertexDataCount, Data->File.VertexDatas, Data->Capacity.VertexDatas,
                         VertexData, "VertexDatas");
}

bool32 AppendTriTopologyToFileInfo(SceneFileData *Data, tri_topology *TriTopology)
{
    return AppendToArray(&Data->File.TriTopologyCount, Data->File.TriTopologies, Data->Capacity.TriTopologies,
                         TriTopology, "TriTopologies");
}

bool32 AppendMeshToFileInfo(SceneFileData *Data, mesh *Mesh)
{
    return AppendToArray(&Data->File.MeshCount, Data->File.Meshes, Data->Capacity.Meshes, Mesh, "Meshes");
}

bool32 AppendModelToFileInfo(SceneFileData *Data, model *Model)
{
    return AppendToArray(&Data->File.ModelCount, Data->File.Models, Data->Capacity.Models, Model, "Models");
}

// The room is the product of animations and nodes, so a second group for the same pair could use
// up the place of another.
bool32 AppendTrackGroupToFileInfo(SceneFileData *Data, track_group *TrackGroup)
{
    return AppendToArray(&Data->File.TrackGroupCount, Data->File.TrackGroups, Data->Capacity.TrackGroups,
                         TrackGroup, "TrackGroups");
}

bool32 AppendAnimationToFileInfo(SceneFileData *Data, animation *Animation)
{
    return AppendToArray(&Data->File.AnimationCount, Data->File.Animations, Data->Capacity.Animations, Animation,
                         "Animations");
}
