// The casting operation: its parameters, one run from the extraction of the
// meshes to the written maps, and the release of everything it took.

#include "export/tessom_downcast.h"

#include "export/tessom_casting_records.h"
#include "export/tessom_tool_interface.h"
#include "rt/tessom_format.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_pixel_layout.h"
#include "rt/tessom_string_table.h"
#include "rt/tessom_timing.h"
#include "shared/tessom_image_file.h"
#include "shared/win32/win32_tessom_message_boxes.h"
#include "shared/win32/win32_tessom_progress_window.h"
#include "standin/win32/windows.h"

#include <cfloat>
#include <cmath>

namespace
{

enum
{
    // One count serves all three axes, so the grid has 150 x 150 x 150 = 3,375,000 cells whatever
    // the shape of the bounds; raising it grows the cell count with the cube.
    GridCellsPerAxis = 150,
    GridBatch = 100,
    CastBatch = 25
};

// Added on both sides of each axis, so a box grows by 0.2 along it. Geometry that is flat along an
// axis still gets a box with some thickness there.
const real32 CastingBoundsPadding = 0.1f;

// Texture targets lie one after another behind the three normal channels of a cast buffer, and
// this is the step between them. Allocation, casting and writing must agree on it: with alpha,
// target 1 starts at channel 1 * 4 + 3 = 7.
int32 ChannelsPerTarget(const CastingState *State)
{
    return State->Parameters.CastAlpha ? 4 : 3;
}

bool Continues(const CastingState *State)
{
    // Loops ask this in their conditions, so a cancel ends each of them in turn and control still
    // reaches the code that releases buffers.
    return ProgressContinues(State->Window) != 0;
}

// Counts one item of a batch: once the countdown from Batch has passed zero
// (every Batch + 1 items) the progress advances by Batch and the countdown
// starts again; false when the operation has then been cancelled.
bool CountBatchItem(CastingState *State, int32 *Countdown, int32 Batch)
{
    // With a Batch of 25 the first 25 items bring the countdown from 25 to 0 and return here; the
    // 26th makes it -1 and goes on. A cancel is noticed only at that point, not at each item.
    if (--*Countdown >= 0)
    {
        return true;
    }
    // The advance is one less than the items counted, and a last partial batch is not reported at
    // all. Callers therefore set the exact count once their loop is done.
    AdvanceProgress(State->Window, Batch);
    *Countdown = Batch;
    return Continues(State);
}

// The cast maps' size must fit the targets' 16-bit fill links.
bool MapSizeUsable(const CastingState *State)
{
    int32 Width = State->Parameters.DefaultWidth, Height = State->Parameters.DefaultHeight;
    // Both limits are inclusive, and a zero or negative size from the parameters is refused here
    // before any mesh is extracted.
    if (Width >= 1 && Width <= HDRTextureMaxSize && Height >= 1 && Height <= HDRTextureMaxSize)
    {
        return true;
    }
    Log(LogError, LogOriginExporter, "%s(%d): Cast map size %d x %d is out of range (1 to %d texels each way)",
        __FILE__, __LINE__, Width, Height, HDRTextureMaxSize);
    return false;
}

// Width x Height 32-bit pixels for the image writers, or null (logged).
uint32 *NewConversionBuffer(const HDRTexture *Target)
{
    // The product is formed in 64 bits because it could wrap in 32 and pass as a small size. 32768
    // x 16384 pixels need 2^31 bytes, one more than INT32_MAX, and yield null instead of an
    // allocation. The caller frees the buffer with TessomDeallocate.
    uint64 Size = (uint64)Target->Width * (uint64)Target->Height * 4;
    uint32 *Buffer = Size <= INT32_MAX ? static_cast<uint32 *>(TessomAllocate((uint32)Size)) : nullptr;
    if (!Buffer)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate conversion buffer", __FILE__, __LINE__);
    }
    return Buffer;
}

HDRTexture *NewCastingBuffer(int32 Width, int32 Height, int32 Channels)
{
    // The caller owns the result and passes it to DestroyHDRTexture; on null the caller only has
    // to give up this map, as the failure is already logged.
    HDRTexture *Target = CreateHDRTexture(Width, Height, Channels);
    if (!Target)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate casting buffer", __FILE__, __LINE__);
    }
    return Target;
}

void WriteCastImage(const char *File, const HDRTexture *Target, const uint32 *Pixels, const pixel_layout *Layout)
{
    // The converted pixels are packed without gaps, so a row is Width * 4 bytes. The first layout
    // describes the buffer in memory, the last one what the file is to hold.
    WriteImageFile(File, Target->Width, Target->Height, &ABGR8888PixelLayout, Target->Width * 4, Pixels, Layout);
}

// A destination that could not be interned (out of memory) is not written.
void WriteNormalMap(CastingState *State, const HDRTexture *Target, uint32 *Buffer, const char *File)
{
    if (!File)
    {
        return;
    }
    // The normal takes channels 0 to 2 of every cast buffer, hence the offset 0 in both
    // conversions. Buffer is scratch space that each map overwrites, so one allocation serves all
    // maps of a target in turn.
    if (State->Parameters.BumpFormat == BumpMap)
    {
        HDRToGreyRangeMap(Target, Buffer, 0);
    }
    else
    {
        HDRToNormalMap(Target, Buffer, 0);
    }
    if (!ConfirmOverwrite(State, File))
    {
        ProgressPrintf(State->Window, "Skipping normal map \"%s\"", File);
        return;
    }
    ProgressPrintf(State->Window, "Writing normal map \"%s\"", File);
    WriteCastImage(File, Target, Buffer, &RGB888PixelLayout);
}

void WriteTextureMap(CastingState *State, const HDRTexture *Target, uint32 *Buffer, int32 Position,
                     int32 Channels, const char *File)
{
    if (!File)
    {
        return;
    }
    // Skips the three normal channels and the targets before this one: Position 2 without alpha
    // reads from channel 2 * 3 + 3 = 9. Channels must be the value the target was allocated with.
    HDRToColorMap(Target, Buffer, Position * Channels + 3);
    if (!ConfirmOverwrite(State, File))
    {
        ProgressPrintf(State->Window, "Skipping texture map \"%s\"", File);
        return;
    }
    ProgressPrintf(State->Window, "Writing texture map \"%s\"", File);
    // The file gets an alpha channel only when alpha was cast; without it the target has just
    // three channels for this texture.
    WriteCastImage(File, Target, Buffer, State->Parameters.CastAlpha ? &ARGB8888PixelLayout : &RGB888PixelLayout);
}

bool HasCastableTargets(const CastingMaterial *Material)
{
    return Material->NormalTarget || Material->TextureTargetCount > 0;
}

void PrintNoCastableTextures(CastingState *State, const CastingMaterial *Material)
{
    ProgressPrintf(State->Window, "Material \"%s\" has no castable textures - skipping", TextOr(Material->Name, ""));
}

void ExtractLowResMeshes(CastingState *State, ToolNodeGraph *Graph)
{
    // The slot table is set up before any material is gathered and is shared by the whole run: a
    // slot number means the same name in every high-res material, which DumpSourceBitmaps relies
    // on.
    State->SlotCapacity = TextureSlotCapacity;
    State->SlotCount = 0;
    State->SlotNames = static_cast<const char **>(ArenaPush(State->Arena, TextureSlotCapacity * sizeof(char *)));
    int32 Capacity = Graph ? Graph->MeshEntryCount : 0;
    State->LowRes = static_cast<CastingMesh *>(ArenaPush(State->Arena, (uint32)Capacity * sizeof(CastingMesh)));
    State->LowResCount = 0;
    SetProgressStage(State->Window, "Extracting low-res meshes");
    SetProgressTotal(State->Window, Capacity);
    // A push of zero bytes for an empty or null graph may give null without being a failure, so
    // LowRes is tested only when there are meshes. Returning here leaves LowResCount at zero, and
    // the casting loops then find nothing to do.
    if (!State->SlotNames || (Capacity > 0 && !State->LowRes))
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate low-res mesh records", __FILE__, __LINE__);
        return;
    }
    for (ToolMeshEntry *Entry = Graph ? Graph->FirstMeshEntry : nullptr; Entry && Continues(State);
         Entry = Entry->NextInGraph)
    {
        MObjectArray *Shaders = GetMeshShaders(State->Context, Entry);
        int32 ShaderCount = Shaders ? GetShaderCount(Shaders) : 0;
        if (ShaderCount <= 0)
        {
            // A mesh without shaders takes no record, so the records stay packed: four entries
            // with one unassigned give LowResCount 3, and a record's index need not match its
            // entry's place in the graph.
            ProgressPrintf(State->Window, "Warning: Low-res mesh \"%s\" has no material assigned",
                           TextOr(CopyMeshName(State->Context, Entry, State->Strings), ""));
        }
        else
        {
            CastingMesh *Mesh = &State->LowRes[State->LowResCount++];
            *Mesh = CastingMesh{};
            ExtractCastingMesh(State, State->Context, Entry, Mesh);
            ProgressPrintf(State->Window, "Process low-res mesh \"%s\" materials", TextOr(Mesh->Name, ""));
            if (State->Parameters.WrapUVs)
            {
                WrapMeshUVs(Mesh);
            }
            else
            {
                ClampMeshUVs(Mesh);
            }
            // Materials are stored in shader order. CastMaterial compares this position with the
            // mesh's per-triangle material indices, so the order must not change and no shader may
            // be left out.
            Mesh->Materials =
                static_cast<CastingMaterial *>(ArenaPush(State->Arena, (uint32)ShaderCount * sizeof(CastingMaterial)));
            // A failed allocation becomes a count of zero, which makes the loops below and the
            // later casting pass over this mesh.
            Mesh->MaterialCount = Mesh->Materials ? ShaderCount : 0;
            for (int32 Shader = 0; Shader < Mesh->MaterialCount; ++Shader)
            {
                // A material not gathered (cancelled) casts nothing.
                Mesh->Materials[Shader] = CastingMaterial{};
            }
            for (int32 Shader = 0; Shader < Mesh->MaterialCount && Continues(State); ++Shader)
            {
                GatherCastableTextures(State, State->Context, GetShaderMaterial(State->Context, Shaders, Shader),
                                       &Mesh->Materials[Shader]);
            }
        }
        FreeMeshShaders(Shaders);
        SetProgressItem(State->Window, "");
    }
}

void ExtractHighResMeshes(CastingState *State, ToolNodeGraph *Graph)
{
    int32 Count = Graph ? Graph->MeshEntryCount : 0;
    State->HighRes = static_cast<CastingMesh *>(ArenaPush(State->Arena, (uint32)Count * sizeof(CastingMesh)));
    // The full count is set before anything is extracted, which is why every record is cleared
    // first. If a run of five meshes is cancelled after two, the other three have no materials,
    // and both the bounds pass and the final release can still walk all five.
    State->HighResCount = State->HighRes ? Count : 0;
    for (int32 Index = 0; Index < State->HighResCount; ++Index)
    {
        State->HighRes[Index] = CastingMesh{};
    }
    SetProgressStage(State->Window, "Extracting high-res meshes");
    int32 Index = 0;
    for (ToolMeshEntry *Entry = Graph ? Graph->FirstMeshEntry : nullptr;
         Entry && Index < State->HighResCount && Continues(State); Entry = Entry->NextInGraph, ++Index)
    {
        CastingMesh *Mesh = &State->HighRes[Index];
        ExtractCastingMesh(State, State->Context, Entry, Mesh);
        ProgressPrintf(State->Window, "Process high-res mesh \"%s\" materials", TextOr(Mesh->Name, ""));
        MObjectArray *Shaders = GetMeshShaders(State->Context, Entry);
        int32 ShaderCount = Shaders ? GetShaderCount(Shaders) : 0;
        // A mesh without shaders still gets one record, filled by InitHighResMaterialTextures
        // below.
        int32 Records = ShaderCount > 0 ? ShaderCount : 1;
        Mesh->SourceMaterials = static_cast<CastingSourceMaterial *>(
            ArenaPush(State->Arena, (uint32)Records * sizeof(CastingSourceMaterial)));
        Mesh->MaterialCount = Mesh->SourceMaterials ? Records : 0;
        // All records are cleared before the first load, so that after a cancel the release finds
        // null images and no textures in those that were not reached.
        for (int32 Material = 0; Material < Mesh->MaterialCount; ++Material)
        {
            Mesh->SourceMaterials[Material] = CastingSourceMaterial{};
        }
        if (ShaderCount <= 0 && Mesh->MaterialCount > 0)
        {
            InitHighResMaterialTextures(State, &Mesh->SourceMaterials[0]);
        }
        for (int32 Shader = 0; Shader < ShaderCount && Shader < Mesh->MaterialCount && Continues(State); ++Shader)
        {
            LoadHighResMaterialTextures(State, State->Context, GetShaderMaterial(State->Context, Shaders, Shader),
                                        &Mesh->SourceMaterials[Shader]);
        }
        FreeMeshShaders(Shaders);
    }
}

void ComputeCastingBounds(CastingState *State, real32 *Minimum, real32 *Maximum)
{
    // A null plane stands for casting without mirroring, so the bounds call needs no separate
    // flag.
    const real32 *Plane = State->Parameters.Mirror ? State->Parameters.MirrorPlane : nullptr;
    SetProgressStage(State->Window, "Processing meshes");
    SetProgressTotal(State->Window, State->LowResCount + State->HighResCount);
    // One index runs over both lists, high-res first: with three high-res meshes, index 3 is
    // LowRes[0]. The low-res meshes are included so that the grid's box also covers the surfaces
    // being cast.
    for (int32 Index = 0; Index < State->HighResCount + State->LowResCount && Continues(State); ++Index)
    {
        CastingMesh *Mesh = Index < State->HighResCount ? &State->HighRes[Index]
                                                        : &State->LowRes[Index - State->HighResCount];
        // Minimum and Maximum are carried from mesh to mesh and widened by each, so the caller has
        // to initialise them.
        MeshBoundsOnMirrorSide(Mesh, Plane, Minimum, Maximum);
        SetProgressItem(State->Window, "");
    }
}

void AddHighResMeshesToGrid(CastingState *State)
{
    SetProgressStage(State->Window, "Processing high-res meshes");
    for (int32 Index = 0; Index < State->HighResCount && Continues(State); ++Index)
    {
        CastingMesh *Mesh = &State->HighRes[Index];
        // A negative result means the grid did not take the mesh; the triangle loop tests it in
        // its condition and then adds nothing.
        int32 GridMesh = AddVoxelGridMesh(State->Grid, Mesh->TriangleCount, Mesh->Indices, CastVertexStride,
                                          Mesh->Vertices, 0);
        SetProgressTotal(State->Window, Mesh->TriangleCount);
        int32 Countdown = GridBatch;
        for (int32 Triangle = 0; GridMesh >= 0 && Triangle < Mesh->TriangleCount; ++Triangle)
        {
            if (Mesh->Kept[Triangle])
            {
                AddVoxelGridTriangle(State->Grid, GridMesh, Triangle);
            }
            // Dropped triangles are counted too, because the progress total is the mesh's full
            // triangle count. The break leaves only this mesh; the outer condition ends the rest.
            if (!CountBatchItem(State, &Countdown, GridBatch))
            {
                break;
            }
        }
        // Makes up for what the batches did not report: 250 triangles advance by 100 at the 101st
        // and the 202nd, and this brings the count from 200 to 250.
        SetProgressCount(State->Window, Mesh->TriangleCount);
    }
}

void CastPerMaterialMaps(CastingState *State)
{
    for (int32 MeshIndex = 0; MeshIndex < State->LowResCount && Continues(State); ++MeshIndex)
    {
        const CastingMesh *Mesh = &State->LowRes[MeshIndex];
        SetProgressStage(State->Window, "Casting lowres mesh");
        for (int32 Index = 0; Index < Mesh->MaterialCount && Continues(State); ++Index)
        {
            const CastingMaterial *Material = &Mesh->Materials[Index];
            // The total is set again for each material because CastMaterial walks every triangle
            // of the mesh each time, not just those of its material.
            SetProgressTotal(State->Window, Mesh->TriangleCount);
            if (!HasCastableTargets(Material))
            {
                PrintNoCastableTextures(State, Material);
                continue;
            }
            int32 Channels = ChannelsPerTarget(State);
            // All maps of a material are cast in one pass into one buffer. Two texture targets
            // with alpha need 2 * 4 + 3 = 11 channels; the three for the normal are present even
            // when there is no normal target.
            HDRTexture *Target =
                NewCastingBuffer(Material->Width, Material->Height, Material->TextureTargetCount * Channels + 3);
            if (!Target)
            {
                continue;
            }
            CastMaterial(State, Material, Mesh, Index, Target);
            // Filling works on the cast buffer and so has to come before the conversions, which
            // read their pixels from it.
            if (State->Parameters.FillUncastPixels)
            {
                FillUncastTexels(Target);
            }
            if (uint32 *Buffer = NewConversionBuffer(Target))
            {
                if (Material->NormalTarget)
                {
                    WriteNormalMap(State, Target, Buffer, Material->NormalTarget->File);
                }
                for (int32 Position = 0; Position < Material->TextureTargetCount; ++Position)
                {
                    WriteTextureMap(State, Target, Buffer, Position, Channels,
                                    Material->TextureTargets[Position].File);
                }
                TessomDeallocate(Buffer);
            }
            DestroyHDRTexture(Target);
        }
    }
}

void CastSingleMap(CastingState *State, const char *File)
{
    int32 Channels = ChannelsPerTarget(State);
    // Every material of every low-res mesh is cast into this one buffer, so it is created and
    // destroyed outside the loops and its size comes from the parameters, not from a material. It
    // holds one normal and one texture: 6 channels, or 7 with alpha.
    HDRTexture *Target =
        NewCastingBuffer(State->Parameters.DefaultWidth, State->Parameters.DefaultHeight, 3 + Channels);
    if (!Target)
    {
        return;
    }
    bool32 NormalMap = false;
    for (int32 MeshIndex = 0; MeshIndex < State->LowResCount && Continues(State); ++MeshIndex)
    {
        const CastingMesh *Mesh = &State->LowRes[MeshIndex];
        SetProgressStage(State->Window, "Casting lowres mesh");
        SetProgressTotal(State->Window, Mesh->TriangleCount);
        for (int32 Index = 0; Index < Mesh->MaterialCount && Continues(State); ++Index)
        {
            const CastingMaterial *Material = &Mesh->Materials[Index];
            if (!HasCastableTargets(Material))
            {
                PrintNoCastableTextures(State, Material);
                continue;
            }
            // Once set this stays set. A single material with a normal target makes the file a
            // normal map, even if others have only textures; the texture is written only when no
            // cast material has one.
            NormalMap = NormalMap || Material->NormalTarget;
            if (Material->TextureTargetCount > 1)
            {
                ProgressPrintf(State->Window,
                               "Warning: material \"%s\" has %d texture targets; the single map holds the first",
                               TextOr(Material->Name, ""), Material->TextureTargetCount);
            }
            CastMaterial(State, Material, Mesh, Index, Target);
        }
    }
    if (State->Parameters.FillUncastPixels)
    {
        FillUncastTexels(Target);
    }
    if (uint32 *Buffer = NewConversionBuffer(Target))
    {
        if (NormalMap)
        {
            WriteNormalMap(State, Target, Buffer, File);
        }
        else
        {
            WriteTextureMap(State, Target, Buffer, 0, Channels, File);
        }
        TessomDeallocate(Buffer);
    }
    DestroyHDRTexture(Target);
}

void DumpSourceTexture(CastingState *State, const CastingMesh *Mesh, const char *Channel,
                       const CastingTexture *Texture)
{
    // A material may have no bump texture, and a texture may have no pixels; neither is dumped.
    if (!Texture || !Texture->Pixels)
    {
        return;
    }
    char File[CastFileNameCapacity];
    // Gives names such as "dump/Body - Bump - Skin.tga", where the middle part is "Bump" or the
    // slot's name.
    FormatText(sizeof(File), File, "%s/%s - %s - %s.%s", State->Parameters.DebugDirectory, TextOr(Mesh->Name, ""),
               TextOr(Channel, ""), TextOr(Texture->Name, ""), TextOr(State->Parameters.Extension, ""));
    ProgressPrintf(State->Window, "DEBUG: Writing source bitmap to %s", File);
    // Stride counts pixels while the writer takes bytes, hence the factor 4: a stride of 260 makes
    // rows 1040 bytes apart, even if the texture is only 256 wide.
    WriteImageFile(File, Texture->Width, Texture->Height, &ABGR8888PixelLayout, Texture->Stride * 4, Texture->Pixels,
                   &ARGB8888PixelLayout);
}

void DumpSourceBitmaps(CastingState *State, const CastingMesh *Mesh)
{
    for (int32 Index = 0; Index < Mesh->MaterialCount; ++Index)
    {
        const CastingSourceMaterial *Material = &Mesh->SourceMaterials[Index];
        DumpSourceTexture(State, Mesh, "Bump", Material->Bump);
        for (int32 Slot = 0; Slot < Material->TextureCount; ++Slot)
        {
            DumpSourceTexture(State, Mesh, State->SlotNames[Slot], &Material->Textures[Slot]);
        }
    }
}

void ReleaseTextureImage(CastingState *State, CastingTexture *Texture)
{
    // The pointers are cleared after the release, so a texture reached twice is freed once, and
    // Pixels does not outlive the image it was released with.
    if (Texture && Texture->Image)
    {
        FreeTextureImage(State->Context, Texture->Image);
        Texture->Image = nullptr;
        Texture->Pixels = nullptr;
    }
}

void ReleaseHighResImages(CastingState *State, CastingMesh *Mesh)
{
    for (int32 Index = 0; Index < Mesh->MaterialCount; ++Index)
    {
        CastingSourceMaterial *Material = &Mesh->SourceMaterials[Index];
        ReleaseTextureImage(State, Material->Bump);
        for (int32 Slot = 0; Slot < Material->TextureCount; ++Slot)
        {
            ReleaseTextureImage(State, &Material->Textures[Slot]);
        }
    }
}

void LogTimingReport(ProgressWindow *Window)
{
    // Two passes are needed because each line shows its block's share of the sum over all blocks.
    // Blocks of 3 and 1 seconds print as 75 and 25, followed by the run count, total and own time
    // in milliseconds, and the name.
    real64 Total = 0;
    for (int32 Index = 0; Index < TimingBlockCount(); ++Index)
    {
        TimingStatistics Stats;
        TimingBlockStats(Index, &Stats);
        Total += Stats.TotalSeconds;
    }
    for (int32 Index = 0; Index < TimingBlockCount(); ++Index)
    {
        TimingStatistics Stats;
        TimingBlockStats(Index, &Stats);
        if (Stats.Count != 0)
        {
            // The test of Total keeps a run too short to measure from dividing by zero; it prints
            // 0 instead.
            ProgressPrintf(Window, "%d [%d] %8d / %8d:  %s",
                           (int32)std::nearbyint(Total > 0 ? 100 * Stats.TotalSeconds / Total : 0), Stats.Count,
                           (int32)std::nearbyint(1000 * Stats.TotalSeconds),
                           (int32)std::nearbyint(1000 * Stats.SelfSeconds), TextOr(Stats.Name, ""));
        }
    }
}

// The grid over every kept triangle, padded, and the maps cast through it.
void CastThroughGrid(CastingState *State)
{
    // The box starts inside out, so that the first point compared replaces both ends on each axis.
    real32 Minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    real32 Maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    ComputeCastingBounds(State, Minimum, Maximum);
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        Minimum[Axis] -= CastingBoundsPadding;
        Maximum[Axis] += CastingBoundsPadding;
    }
    // A cancel during the bounds pass leaves a box that covers only some of the meshes, so no grid
    // is built from it.
    if (!Continues(State))
    {
        return;
    }
    State->Grid = NewVoxelGrid(State->HighResCount, GridCellsPerAxis, GridCellsPerAxis, GridCellsPerAxis, Minimum,
                               Maximum);
    if (!State->Grid)
    {
        Log(LogError, LogOriginExporter, "%s(%d): Unable to voxelize meshes", __FILE__, __LINE__);
        return;
    }
    AddHighResMeshesToGrid(State);
    if (State->Parameters.WriteToFile)
    {
        CastSingleMap(State, State->Parameters.WriteToFile);
    }
    else
    {
        CastPerMaterialMaps(State);
    }
    // Cleared right after it is freed because the destructor of CastingRun frees State.Grid as
    // well; with the pointer left in place the grid would be freed twice.
    FreeVoxelGrid(State->Grid);
    State->Grid = nullptr;
}

// Releases what a run took, also when it is left by an exception.
struct CastingRun
{
    CastingState State;
    ~CastingRun()
    {
        // The order matters: the high-res records that lead to the images lie in the arena, so the
        // images have to be released before the arena goes. The images themselves are not arena
        // memory and would be lost without this loop.
        FreeVoxelGrid(State.Grid);
        for (int32 Index = 0; Index < State.HighResCount; ++Index)
        {
            ReleaseHighResImages(&State, &State.HighRes[Index]);
        }
        FreeMemoryArena(State.Arena);
        FreeStringTable(State.Strings);
    }
};

} // namespace

// True means the file may be written. The user is asked only if a search finds the file and the
// parameters do not allow overwriting; a search that fails counts as no file being there.
bool32 ConfirmOverwrite(CastingState *State, const char *File)
{
    if (State->Parameters.OverwriteWithoutAsking)
    {
        return true;
    }
    WIN32_FIND_DATAA Found;
    HANDLE Search = FindFirstFileA(File, &Found);
    if (Search == INVALID_HANDLE_VALUE)
    {
        return true;
    }
    // The search was needed only to see whether the file exists; its handle has to be closed
    // before the answer is awaited or it would leak.
    FindClose(Search);
    return AskQuery(nullptr, "Are you sure you'd like to overwrite %s with a newly casted version?", File);
}

void CastMaterial(CastingState *State, const CastingMaterial *Material, const CastingMesh *Mesh,
                  int32 MaterialIndex, HDRTexture *Target)
{
    ProgressPrintf(State->Window, "Casting material \"%s\"", TextOr(Material->Name, ""));
    int32 Countdown = CastBatch;
    for (int32 Triangle = 0; Triangle < Mesh->TriangleCount; ++Triangle)
    {
        // MaterialIndex is the material's position in the mesh, so each triangle is cast for one
        // material at most. The target is added to and never cleared here, which lets
        // CastSingleMap call this repeatedly with the same one.
        if (Mesh->Kept[Triangle] && Mesh->MaterialIndices[Triangle] == MaterialIndex)
        {
            CastLowResTriangle(State, Material, Mesh, Triangle, Target);
        }
        if (!CountBatchItem(State, &Countdown, CastBatch))
        {
            break;
        }
    }
    SetProgressCount(State->Window, Mesh->TriangleCount);
}

void Downcast(MayaExportContext *Context, ToolNodeGraph *LowRes, ToolNodeGraph *HighRes,
              const CastingParameters *Parameters, ProgressWindow *Window)
{
    // Starts a new measuring period, so that the report at the end covers this run and not earlier
    // ones.
    ResetTimingBlockPeriod();
    {
        // Zeroed so that the destructor finds null pointers and zero counts wherever the run
        // stops. The inner block ends the run's life, and with it everything it took, before the
        // timing report is printed.
        CastingRun Run = {};
        CastingState *State = &Run.State;
        // The parameters are copied, but the strings they point to are not and must stay valid
        // until the run ends.
        State->Parameters = *Parameters;
        State->Context = Context;
        State->Window = Window;
        State->Strings = NewStringTable();
        State->Arena = NewMemoryArena();
        State->CastFallback = FallbackRayCanHelp(Parameters);
        LogCastingParameters(&State->Parameters, Window);
        if (!State->Strings || !State->Arena)
        {
            Log(LogError, LogOriginExporter, "%s(%d): Unable to allocate casting state", __FILE__, __LINE__);
        }
        else if (MapSizeUsable(State))
        {
            // The low-res meshes come first because this call also creates the slot table that the
            // high-res materials and the debug dump use.
            ExtractLowResMeshes(State, LowRes);
            for (int32 Index = 0; Index < State->LowResCount; ++Index)
            {
                Continues(State);
            }
            ExtractHighResMeshes(State, HighRes);
            // A null DebugDirectory turns the dump off. It has to happen while the source images
            // are still loaded, which they are until Run is destroyed.
            for (int32 Index = 0; Index < State->HighResCount && Continues(State); ++Index)
            {
                if (State->Parameters.DebugDirectory)
                {
                    DumpSourceBitmaps(State, &State->HighRes[Index]);
                }
            }
            CastThroughGrid(State);
        }
    }
    LogTimingReport(Window);
    // Reached after a failure or a cancel as well, so the window ends at 1 of 1 in every case that
    // returns normally.
    SetProgressStage(Window, "Casting complete");
    SetProgressTotal(Window, 1);
    SetProgressCount(Window, 1);
}
