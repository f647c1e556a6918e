// Vertex morph curves: the mesh sampled frame by frame into morph targets
// in the mesh builder's welded vertex order, and the samples of every
// result vertex fitted as curves.

#include "export/tessom_vertex_morph_curves.h"

#include "export/tessom_animation_conversion.h"
#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_interface.h"
#include "rt/tessom_bspline_fitting.h"
#include "rt/tessom_data_type_io.h"
#include "rt/tessom_format.h"
#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_mesh_builder.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_vertex_data.h"

namespace
{
// A curve set's settings on the mesh item: the degree slider, then the
// curve, jump and crease tolerances.
struct CurveSetSettings
{
    uint32 Degree, Tolerance, JumpTolerance, CreaseTolerance;
};
const CurveSetSettings PositionCurveSettings = {189, 190, 191, 192};
const CurveSetSettings NormalCurveSettings = {194, 195, 196, 197};
const CurveSetSettings ColorCurveSettings = {200, 199, 201, 202};
const CurveSetSettings CoordinateCurveSettings = {204, 205, 206, 207};

// Morph curves are cubic at most, fitted with jump and crease knots,
// leading knots and pinned ends, and reduced towards zero.
const int32 MaximumCurveDegree = 3;
const uint32 MorphCurveFitFlags =
    BSplineFitJumpKnots | BSplineFitCreaseKnots | BSplineFitLeadingKnots | BSplineFitPinEnds;
const real32 ZeroIdentity[4] = {0, 0, 0, 0};

const int32 PointReals = 3;
const int32 ChannelReals = 4;
const int32 FixedCurveSets = 2;  // positions and normals
// Sample buffers and the curve work area are single blocks below 2 GB.
const uint64 MaximumBlockSize = 0x7FFFFFFF;

// One frame's values of every result vertex, set by set, vertex by vertex,
// frame by frame: positions and normals of 3 reals, ColorSets colour sets
// and CoordinateSets texture-coordinate sets of 4 reals.
struct MorphSamples
{
    int32 Frames, Vertices;
    real32 *Positions, *Normals, *Colors, *Coordinates;
};

real32 *SampleAt(const MorphSamples &Samples, real32 *Buffer, int32 Set, int32 Vertex, int32 Frame, int32 Dimension)
{
    return Buffer + (((size_t)Set * (size_t)Samples.Vertices + (size_t)Vertex) * (size_t)Samples.Frames +
                     (size_t)Frame) *
                        (size_t)Dimension;
}

struct MorphWork
{
    SceneFileData *Data;
    ToolMeshEntry *Entry;
    MeshBuilder *Builder;
    const MemberDefinition *Layout;
    uint32 VertexSize;
    mesh *Mesh;
    int32 VertexSection, TriangleCount, ColorSets, CoordinateSets;
    bool32 SwapRedAndBlue, Curves;
    // R result vertices; the frames kept, and the count the scene's range
    // is divided by to place them (the frames asked for).
    int32 ResultVertices, Frames, SpacingCount;
    const int32 *Ring, *FirstTriangle;
    MorphSamples Samples;
    // Frame 0's corner vertices, three per triangle (null when they could
    // not be kept; the frames then count as inconsistent).
    int32 *Corners;
    // Per result vertex the frame (plus 1) whose corners last wrote it.
    int32 *WrittenIn;
    // A vertex's values as the samples hold them, and their layout.
    MemberDefinition *ValueLayout;
    real32 *Values;
    // The first frame that had a reader: its counts and corners are the
    // ones every later frame must have.
    int32 FirstFrame, FirstVertexCount, FirstTriangleCount, FirstMaterialCount;
    bool32 Inconsistent;
};

uint64 SampleBytes(int32 Sets, int32 Frames, int32 Vertices, int32 Dimension)
{
    return (uint64)Sets * (uint64)Frames * (uint64)Vertices * (uint64)Dimension * sizeof(real32);
}

real32 *AllocateRealsOrNull(uint64 Count)
{
    uint64 Bytes = Count * sizeof(real32);
    return Bytes > 0 && Bytes <= MaximumBlockSize ? (real32 *)TessomAllocate((uint32)Bytes) : nullptr;
}

real32 *AllocateReals(uint64 Bytes, bool32 *Failed)
{
    if (Bytes == 0)
    {
        return nullptr;
    }
    real32 *Block = Bytes <= MaximumBlockSize ? (real32 *)TessomAllocate((uint32)Bytes) : nullptr;
    *Failed = *Failed || !Block;
    return Block;
}

void ReleaseSamples(MorphSamples *Samples)
{
    TessomDeallocate(Samples->Positions);
    TessomDeallocate(Samples->Normals);
    TessomDeallocate(Samples->Colors);
    TessomDeallocate(Samples->Coordinates);
    Samples->Positions = Samples->Normals = Samples->Colors = Samples->Coordinates = nullptr;
}

// The layout a vertex's sampled values are read back in: Position, Normal,
// then four reals per colour and coordinate set, named as the mesh layout
// names them. One block from the hooks, names after the members.
MemberDefinition *NewValueLayout(int32 ColorSets, int32 CoordinateSets)
{
    int32 Members = FixedCurveSets + ColorSets + CoordinateSets;
    uint64 Bytes = (uint64)(Members + 1) * sizeof(MemberDefinition) +
                   (uint64)(ColorSets + CoordinateSets) * VertexChannelNameSize;
    MemberDefinition *Layout = Bytes <= MaximumBlockSize ? (MemberDefinition *)TessomAllocate((uint32)Bytes) : nullptr;
    if (!Layout)
    {
        return nullptr;
    }
    char *Names = (char *)(Layout + Members + 1);
    Layout[0] = DefineMember(Real32Member, "Position", 0, PointReals);
    Layout[1] = DefineMember(Real32Member, "Normal", 0, PointReals);
    for (int32 Set = 0; Set < ColorSets + CoordinateSets; ++Set)
    {
        char *Name = Names + (size_t)Set * VertexChannelNameSize;
        if (Set < ColorSets)
        {
            MakeDiffuseColorName(Set, Name);
        }
        else
        {
            MakeTextureCoordinatesName(Set - ColorSets, Name);
        }
        Layout[FixedCurveSets + Set] = DefineMember(Real32Member, Name, 0, ChannelReals);
    }
    Layout[Members] = DefineMember(EndMember);
    return Layout;
}

// The first frame's corner table, the written-in marks, and with curves
// the sample buffers and the value layout. When the samples cannot be had
// curves are off (with a warning: the user asked for them); the morph
// targets are still made. Without a corner table the frames count as
// inconsistent.
void AllocateWork(MorphWork *Work)
{
    if (Work->TriangleCount > 0)
    {
        uint64 CornerBytes = (uint64)Work->TriangleCount * 3 * sizeof(int32);
        Work->Corners = CornerBytes <= MaximumBlockSize ? (int32 *)TessomAllocate((uint32)CornerBytes) : nullptr;
        Work->Inconsistent = !Work->Corners;
        // A corner the first frame does not record (its vertex data could
        // not be made) reads as no vertex, never as an unset word.
        if (Work->Corners)
        {
            FillWords((uint32)Work->TriangleCount * 3, 0xFFFFFFFFu, Work->Corners);
        }
    }
    uint64 MarkBytes = (uint64)Work->ResultVertices * sizeof(int32);
    Work->WrittenIn = MarkBytes <= MaximumBlockSize ? (int32 *)TessomAllocate((uint32)MarkBytes) : nullptr;
    if (Work->WrittenIn)
    {
        FillWords((uint32)Work->ResultVertices, 0, Work->WrittenIn);
    }
    if (!Work->Curves)
    {
        return;
    }
    bool32 Failed = !Work->WrittenIn;
    MorphSamples &Samples = Work->Samples;
    Samples.Frames = Work->Frames;
    Samples.Vertices = Work->ResultVertices;
    Samples.Positions = AllocateReals(SampleBytes(1, Work->Frames, Work->ResultVertices, PointReals), &Failed);
    Samples.Normals = AllocateReals(SampleBytes(1, Work->Frames, Work->ResultVertices, PointReals), &Failed);
    Samples.Colors =
        AllocateReals(SampleBytes(Work->ColorSets, Work->Frames, Work->ResultVertices, ChannelReals), &Failed);
    Samples.Coordinates =
        AllocateReals(SampleBytes(Work->CoordinateSets, Work->Frames, Work->ResultVertices, ChannelReals), &Failed);
    Work->ValueLayout = NewValueLayout(Work->ColorSets, Work->CoordinateSets);
    uint64 ValueBytes = GetTotalObjectSize(Work->ValueLayout);
    Work->Values = Work->ValueLayout ? (real32 *)TessomAllocate((uint32)ValueBytes) : nullptr;
    if (Failed || !Work->ValueLayout || !Work->Values)
    {
        ReleaseSamples(&Samples);
        Log(LogWarning, LogOriginExporter,
            "%s(%d): No memory for the samples of %d frames of %d vertices; the mesh gets no vertex morph curves",
            __FILE__, __LINE__, Work->Frames, Work->ResultVertices);
        Work->Curves = false;
    }
}

void ReleaseWork(MorphWork *Work)
{
    ReleaseSamples(&Work->Samples);
    TessomDeallocate(Work->Corners);
    TessomDeallocate(Work->WrittenIn);
    TessomDeallocate(Work->ValueLayout);
    TessomDeallocate(Work->Values);
}

// ---- One frame ------------------------------------------------------------

// A new vertex_data in the arena holding a copy of the builder's result
// vertices and of their layout; null when the arena has no room.
vertex_data *NewFrameVertexData(MorphWork *Work)
{
    MemoryArena *Arena = Work->Data->Arena;
    uint64 VertexBytes = (uint64)Work->ResultVertices * Work->VertexSize;
    vertex_data *Copy = (vertex_data *)ArenaPush(Arena, sizeof(vertex_data));
    MemberDefinition *Layout =
        (MemberDefinition *)ArenaPushCopy(Arena, GetTotalTypeSize(Work->Layout), Work->Layout);
    void *Vertices = VertexBytes <= MaximumBlockSize
                         ? ArenaPushCopy(Arena, (uint32)VertexBytes, GetBuilderResultVertices(Work->Builder))
                         : nullptr;
    if (!Copy || !Layout || (!Vertices && VertexBytes > 0))
    {
        return nullptr;
    }
    MakeEmptyDataTypeObject(VertexDataType, Copy);
    Copy->VertexType = Layout;
    Copy->VertexCount = Work->ResultVertices;
    Copy->Vertices = Vertices;
    return Copy;
}

void *VertexAt(MorphWork *Work, vertex_data *Copy, int32 Vertex)
{
    return (uint8 *)Copy->Vertices + (size_t)Vertex * Work->VertexSize;
}

void CheckCounts(MorphWork *Work, MayaMeshReader *Reader, int32 Frame)
{
    int32 Vertices = GetMeshVertexCount(Reader);
    int32 Triangles = GetMeshTriangleCount(Reader);
    int32 Materials = GetMeshMaterialCount(Reader);
    if (Work->FirstFrame < 0)
    {
        Work->FirstFrame = Frame;
        Work->FirstVertexCount = Vertices;
        Work->FirstTriangleCount = Triangles;
        Work->FirstMaterialCount = Materials;
    }
    else if (Vertices != Work->FirstVertexCount || Triangles != Work->FirstTriangleCount ||
             Materials != Work->FirstMaterialCount)
    {
        Work->Inconsistent = true;
    }
}

// The first frame records the corner's vertex, later frames compare with it.
void CheckCorner(MorphWork *Work, int32 Frame, int32 Triangle, int32 Corner, int32 Vertex)
{
    if (!Work->Corners)
    {
        return;
    }
    bool32 Known = Triangle < Work->TriangleCount && Triangle < Work->FirstTriangleCount;
    int32 *Recorded = Known ? &Work->Corners[3 * (size_t)Triangle + (size_t)Corner] : nullptr;
    if (Frame == Work->FirstFrame)
    {
        if (Recorded)
        {
            *Recorded = Vertex;
        }
    }
    else if (!Recorded || *Recorded != Vertex)
    {
        Work->Inconsistent = true;
    }
}

// The result vertex a corner of Triangle on input point Vertex made: the
// first of the point's ring whose first triangle is Triangle; -1 for a
// corner that made none (it reuses a vertex of an earlier triangle).
int32 CornerResultVertex(const MorphWork *Work, int32 Vertex, int32 Triangle)
{
    if (Work->Ring[Vertex] < 0)
    {
        return -1;
    }
    int32 Result = Vertex;
    do
    {
        if (Work->FirstTriangle[Result] == Triangle)
        {
            return Result;
        }
        Result = Work->Ring[Result];
    } while (Result != Vertex && Result >= 0);
    return -1;
}

// Whether a corner's vertex is an input point of the builder and of frame 0.
bool32 IsKnownPoint(const MorphWork *Work, int32 Vertex)
{
    return Vertex >= 0 && Vertex < Work->FirstVertexCount && Vertex < Work->ResultVertices &&
           FindInputVertex(Work->Builder, Vertex) == Vertex;
}

void StoreSample(real32 *Sample, const real32 *Values, int32 Dimension)
{
    for (int32 Index = 0; Index < Dimension; ++Index)
    {
        Sample[Index] = Values[Index];
    }
}

void SampleCorner(MorphWork *Work, MayaMeshReader *Reader, MayaTriangleIterator *Iterator, vertex_data *Copy,
                  int32 Frame, int32 Triangle, int32 Corner)
{
    int32 Vertex = GetCornerVertexIndex(Iterator, Corner);
    CheckCorner(Work, Frame, Triangle, Corner, Vertex);
    if (!IsKnownPoint(Work, Vertex))
    {
        Work->Inconsistent = true;
        return;
    }
    int32 Result = CornerResultVertex(Work, Vertex, Triangle);
    if (Result < 0)
    {
        return;
    }
    void *Target = VertexAt(Work, Copy, Result);
    const MorphSamples &Samples = Work->Samples;
    real32 Position[3], Normal[3], Channel[4];
    GetMeshVertexPosition(Reader, Vertex, Position);
    GetCornerNormal(Iterator, Corner, Normal);
    WriteVertexPosition(Work->Layout, Target, Position);
    WriteVertexNormal(Work->Layout, Target, Normal);
    if (Work->Curves)
    {
        StoreSample(SampleAt(Samples, Samples.Positions, 0, Result, Frame, PointReals), Position, PointReals);
        StoreSample(SampleAt(Samples, Samples.Normals, 0, Result, Frame, PointReals), Normal, PointReals);
    }
    for (int32 Set = 0; Set < Work->ColorSets; ++Set)
    {
        GetCornerColor(Iterator, Corner, Set, Channel);
        if (Work->SwapRedAndBlue)
        {
            real32 Red = Channel[0];
            Channel[0] = Channel[2];
            Channel[2] = Red;
        }
        WriteVertexDiffuseColor(Work->Layout, Target, Set, Channel);
        if (Work->Curves)
        {
            StoreSample(SampleAt(Samples, Samples.Colors, Set, Result, Frame, ChannelReals), Channel, ChannelReals);
        }
    }
    for (int32 Set = 0; Set < Work->CoordinateSets; ++Set)
    {
        GetCornerUV(Iterator, Corner, Set, Channel);
        WriteVertexTextureCoordinates(Work->Layout, Target, Set, Channel);
        if (Work->Curves)
        {
            StoreSample(SampleAt(Samples, Samples.Coordinates, Set, Result, Frame, ChannelReals), Channel,
                        ChannelReals);
        }
    }
    if (Work->WrittenIn)
    {
        Work->WrittenIn[Result] = Frame + 1;
    }
}

// The samples of vertex Vertex in Frame from a vertex laid out as the mesh.
void SampleVertexValues(MorphWork *Work, const void *Vertices, int32 Vertex, int32 Frame, const real32 *Position)
{
    const MorphSamples &Samples = Work->Samples;
    real32 *Values = Work->Values;
    ConvertVertexAt(Work->Layout, Vertices, Vertex, Work->ValueLayout, Values);
    StoreSample(SampleAt(Samples, Samples.Positions, 0, Vertex, Frame, PointReals), Position ? Position : Values,
                PointReals);
    StoreSample(SampleAt(Samples, Samples.Normals, 0, Vertex, Frame, PointReals), Values + PointReals, PointReals);
    const real32 *Channels = Values + 2 * PointReals;
    for (int32 Set = 0; Set < Work->ColorSets; ++Set, Channels += ChannelReals)
    {
        StoreSample(SampleAt(Samples, Samples.Colors, Set, Vertex, Frame, ChannelReals), Channels, ChannelReals);
    }
    for (int32 Set = 0; Set < Work->CoordinateSets; ++Set, Channels += ChannelReals)
    {
        StoreSample(SampleAt(Samples, Samples.Coordinates, Set, Vertex, Frame, ChannelReals), Channels,
                    ChannelReals);
    }
}

// Result vertices that no corner of the frame wrote (points no triangle
// uses, copies no triangle reaches first) keep their other values and take
// their input point's position of this frame.
void FillUnwrittenVertices(MorphWork *Work, MayaMeshReader *Reader, vertex_data *Copy, int32 Frame)
{
    if (!Work->WrittenIn)
    {
        return;
    }
    int32 PointCount = GetMeshVertexCount(Reader);
    for (int32 Vertex = 0; Vertex < Work->ResultVertices; ++Vertex)
    {
        if (Work->WrittenIn[Vertex] == Frame + 1)
        {
            continue;
        }
        int32 Point = FindInputVertex(Work->Builder, Vertex);
        real32 Position[3];
        bool32 Moved = Point >= 0 && Point < PointCount && Point < Work->FirstVertexCount;
        if (Moved)
        {
            GetMeshVertexPosition(Reader, Point, Position);
            WriteVertexPosition(Work->Layout, VertexAt(Work, Copy, Vertex), Position);
        }
        if (Work->Curves)
        {
            SampleVertexValues(Work, Copy->Vertices, Vertex, Frame, Moved ? Position : nullptr);
        }
    }
}

// A frame without a reader holds the samples of the frame before (the
// builder's values at frame 0).
void HoldSamples(MorphWork *Work, int32 Frame)
{
    const MorphSamples &Samples = Work->Samples;
    for (int32 Vertex = 0; Work->Curves && Vertex < Work->ResultVertices; ++Vertex)
    {
        if (Frame == 0)
        {
            SampleVertexValues(Work, GetBuilderResultVertices(Work->Builder), Vertex, 0, nullptr);
            continue;
        }
        StoreSample(SampleAt(Samples, Samples.Positions, 0, Vertex, Frame, PointReals),
                    SampleAt(Samples, Samples.Positions, 0, Vertex, Frame - 1, PointReals), PointReals);
        StoreSample(SampleAt(Samples, Samples.Normals, 0, Vertex, Frame, PointReals),
                    SampleAt(Samples, Samples.Normals, 0, Vertex, Frame - 1, PointReals), PointReals);
        for (int32 Set = 0; Set < Work->ColorSets; ++Set)
        {
            StoreSample(SampleAt(Samples, Samples.Colors, Set, Vertex, Frame, ChannelReals),
                        SampleAt(Samples, Samples.Colors, Set, Vertex, Frame - 1, ChannelReals), ChannelReals);
        }
        for (int32 Set = 0; Set < Work->CoordinateSets; ++Set)
        {
            StoreSample(SampleAt(Samples, Samples.Coordinates, Set, Vertex, Frame, ChannelReals),
                        SampleAt(Samples, Samples.Coordinates, Set, Vertex, Frame - 1, ChannelReals), ChannelReals);
        }
    }
}

void WalkTriangles(MorphWork *Work, MayaMeshReader *Reader, vertex_data *Copy, int32 Frame)
{
    MayaTriangleIterator *Iterator = BeginMeshTriangles(Reader);
    for (int32 Triangle = 0; TriangleIteratorValid(Iterator); NextTriangle(Iterator), ++Triangle)
    {
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            SampleCorner(Work, Reader, Iterator, Copy, Frame, Triangle, Corner);
        }
    }
    EndMeshTriangles(Iterator);
    FillUnwrittenVertices(Work, Reader, Copy, Frame);
}

// Frame f: the scene at sample f of the frames asked for, its vertex data
// appended, and the morph target pointing at it unless curves take over.
// False when the mesh has no triangles (the step ends after frame 0).
bool32 SampleFrame(MorphWork *Work, int32 Frame)
{
    MayaExportContext *Tool = Work->Data->ToolContext;
    GoToSceneSample(Tool, Frame, Work->SpacingCount);
    MayaMeshReader *Reader = OpenMeshReader(Tool, Work->Entry);
    vertex_data *Copy = Reader ? NewFrameVertexData(Work) : nullptr;
    if (Reader)
    {
        CheckCounts(Work, Reader, Frame);
    }
    if (Copy)
    {
        AppendVertexDataToFileInfo(Work->Data, Copy);
    }
    if (Work->TriangleCount <= 0)
    {
        CloseMeshReader(Reader);
        return false;
    }
    if (Copy)
    {
        WalkTriangles(Work, Reader, Copy, Frame);
        SetObjectSection(Work->Data->Writer, Copy->Vertices, Work->VertexSection);
    }
    else
    {
        HoldSamples(Work, Frame);
    }
    CloseMeshReader(Reader);
    morph_target *Target = &Work->Mesh->MorphTargets[Frame];
    Target->ScalarName = nullptr;
    Target->VertexData = Work->Curves ? nullptr : Copy;
    return true;
}

// ---- Curves ---------------------------------------------------------------

// What set s is fitted from and named after.
struct CurveSet
{
    real32 *Samples;  // the set's samples: vertex by vertex, frame by frame
    int32 Dimension;
    const CurveSetSettings *Settings;
    const char *Name;
};

// "VertexMorphCurve" and the channel word, or "Color" or
// "TextureCoordinates" and the set's number, copied into the arena.
const char *CurveSetName(MemoryArena *Arena, int32 Set, int32 ColorSets)
{
    static const char *const Channels[] = {"Position", "Normal", "DiffuseColor", "SpecularColor"};
    char Name[96];
    int32 Color = Set - FixedCurveSets;
    if (Set < FixedCurveSets || (Color < 2 && Color < ColorSets))
    {
        FormatText(sizeof(Name), Name, "%s%s", "VertexMorphCurve", Channels[Set]);
    }
    else if (Color < ColorSets)
    {
        FormatText(sizeof(Name), Name, "%s%s%i", "VertexMorphCurve", "Color", Color);
    }
    else
    {
        FormatText(sizeof(Name), Name, "%s%s%i", "VertexMorphCurve", "TextureCoordinates", Color - ColorSets);
    }
    return ArenaPushString(Arena, Name);
}

CurveSet CurveSetAt(const MorphWork *Work, int32 Set)
{
    const MorphSamples &Samples = Work->Samples;
    CurveSet Curves;
    Curves.Name = nullptr;
    if (Set < FixedCurveSets)
    {
        Curves.Samples = Set == 0 ? Samples.Positions : Samples.Normals;
        Curves.Dimension = PointReals;
        Curves.Settings = Set == 0 ? &PositionCurveSettings : &NormalCurveSettings;
        return Curves;
    }
    bool32 Color = Set < FixedCurveSets + Work->ColorSets;
    int32 Index = Color ? Set - FixedCurveSets : Set - FixedCurveSets - Work->ColorSets;
    Curves.Samples = SampleAt(Samples, Color ? Samples.Colors : Samples.Coordinates, Index, 0, 0, ChannelReals);
    Curves.Dimension = ChannelReals;
    Curves.Settings = Color ? &ColorCurveSettings : &CoordinateCurveSettings;
    return Curves;
}

// A growing run of reals from the hooks, into which one set's knots or
// controls are fitted before they are copied into the arena in one block.
struct RealRun
{
    real32 *Reals;
    uint32 Count, Room;
};

bool32 AppendReals(RealRun *Run, const real32 *Reals, uint32 Count)
{
    if (Run->Count + (uint64)Count > Run->Room)
    {
        uint64 Room = Run->Room ? 2 * (uint64)Run->Room : 1024;
        while (Room < Run->Count + (uint64)Count)
        {
            Room *= 2;
        }
        real32 *Grown = Room * sizeof(real32) <= MaximumBlockSize
                            ? (real32 *)TessomAllocate((uint32)(Room * sizeof(real32)))
                            : nullptr;
        if (!Grown)
        {
            return false;
        }
        CopyWords(Run->Count, Run->Reals, Grown);
        TessomDeallocate(Run->Reals);
        Run->Reals = Grown;
        Run->Room = (uint32)Room;
    }
    CopyWords(Count, Reals, Run->Reals + Run->Count);
    Run->Count += Count;
    return true;
}

// The fitting state of one call: solver, buffers, and the time base.
struct CurveFitter
{
    BSplineSolver *Solver;
    real32 *Knots, *Controls;
    real32 TimeStep, Duration;
};

// Fits every vertex's curve of one set into Curves (R records); knots and
// controls go into two arena blocks, which the records point into. A set
// whose arrays cannot be had keeps curves without knots.
void FitCurveSet(MorphWork *Work, const CurveFitter &Fitter, const CurveSet &Set, curve *Curves)
{
    const SettingsTreeItem *Item = Work->Entry->SettingsItem;
    int32 Degree = GetSettingInteger(Item, Set.Settings->Degree);
    Degree = Degree < 0 ? 0 : Degree > MaximumCurveDegree ? MaximumCurveDegree : Degree;
    real32 Tolerance = GetSettingReal(Item, Set.Settings->Tolerance);
    real32 JumpTolerance = GetSettingReal(Item, Set.Settings->JumpTolerance);
    real32 CreaseTolerance = GetSettingReal(Item, Set.Settings->CreaseTolerance);
    RealRun Knots = {nullptr, 0, 0}, Controls = {nullptr, 0, 0};
    bool32 Kept = true;
    size_t VertexSamples = (size_t)Work->Frames * (size_t)Set.Dimension;
    for (int32 Vertex = 0; Vertex < Work->ResultVertices; ++Vertex)
    {
        int32 FittedDegree = Degree, KnotCount = 0;
        FitCurve(Fitter.Duration, Fitter.Solver, Fitter.TimeStep, Work->Frames, Set.Samples + Vertex * VertexSamples,
                 MorphCurveFitFlags, Tolerance, JumpTolerance, CreaseTolerance, true, ZeroIdentity, Set.Dimension,
                 Degree, &FittedDegree, &KnotCount, Fitter.Knots, Fitter.Controls);
        curve *Curve = &Curves[Vertex];
        Curve->Degree = FittedDegree;
        if (KnotCount >= 1 && Kept)
        {
            Curve->KnotCount = KnotCount;
            Curve->ControlCount = KnotCount * Set.Dimension;
            Kept = AppendReals(&Knots, Fitter.Knots, (uint32)KnotCount) &&
                   AppendReals(&Controls, Fitter.Controls, (uint32)Curve->ControlCount);
        }
    }
    // The records take their arrays from the two blocks in vertex order.
    MemoryArena *Arena = Work->Data->Arena;
    real32 *KnotBlock = Kept && Knots.Count ? (real32 *)ArenaPushCopy(Arena, Knots.Count * 4, Knots.Reals) : nullptr;
    real32 *ControlBlock =
        Kept && Controls.Count ? (real32 *)ArenaPushCopy(Arena, Controls.Count * 4, Controls.Reals) : nullptr;
    for (int32 Vertex = 0; Vertex < Work->ResultVertices; ++Vertex)
    {
        curve *Curve = &Curves[Vertex];
        if (Curve->KnotCount > 0 && KnotBlock && ControlBlock)
        {
            Curve->Knots = KnotBlock;
            Curve->Controls = ControlBlock;
            KnotBlock += Curve->KnotCount;
            ControlBlock += Curve->ControlCount;
        }
        else
        {
            Curve->KnotCount = Curve->ControlCount = 0;
        }
    }
    TessomDeallocate(Knots.Reals);
    TessomDeallocate(Controls.Reals);
}

// The time between two frames: the scene's range (its frame count of
// frames) divided by the count the frames were asked for, in seconds, as
// the animation's time step is the time between its samples.
real32 FrameTimeStep(MayaExportContext *Tool, int32 SpacingCount)
{
    int32 SceneFrames = GetSceneFrameCount(Tool);
    real32 Duration = GetSceneDuration(Tool);
    if (SceneFrames < 2 || SpacingCount < 1)
    {
        return SpacingCount > 1 ? Duration / (real32)(SpacingCount - 1) : 0.0f;
    }
    return (real32)((double)Duration / (double)(SceneFrames - 1) * (double)SceneFrames / (double)SpacingCount);
}

// The curve sets handed over through the entry: names and S x R zeroed
// curve records in the arena, then every set fitted.
void FitCurves(MorphWork *Work)
{
    MemoryArena *Arena = Work->Data->Arena;
    int32 SetCount = FixedCurveSets + Work->ColorSets + Work->CoordinateSets;
    uint64 CurveBytes = (uint64)SetCount * (uint64)Work->ResultVertices * sizeof(curve);
    const char **Names = (const char **)ArenaPush(Arena, (uint32)(SetCount * sizeof(const char *)));
    curve *Curves = CurveBytes <= MaximumBlockSize ? (curve *)ArenaPush(Arena, (uint32)CurveBytes) : nullptr;
    if (!Names || !Curves)
    {
        return;
    }
    FillBytes((uint32)CurveBytes, 0, Curves);
    for (int32 Set = 0; Set < SetCount; ++Set)
    {
        Names[Set] = CurveSetName(Arena, Set, Work->ColorSets);
    }
    ToolMeshEntry *Entry = Work->Entry;
    Entry->MorphVertexCount = Work->ResultVertices;
    Entry->MorphCurveSetCount = SetCount;
    Entry->MorphCurveSetNames = Names;
    Entry->MorphCurves = Curves;

    CurveFitter Fitter;
    Fitter.TimeStep = FrameTimeStep(Work->Data->ToolContext, Work->SpacingCount);
    Fitter.Duration = Fitter.TimeStep * (real32)(Work->Frames - 1);
    Fitter.Solver = AllocateBSplineSolver(MaximumCurveDegree, Work->Frames);
    uint64 KnotReals = (uint64)GetMaximumKnotCount(MaximumCurveDegree, Work->Frames);
    Fitter.Knots = AllocateRealsOrNull(KnotReals);
    Fitter.Controls = AllocateRealsOrNull(KnotReals * ChannelReals);
    if (Fitter.Solver && Fitter.Knots && Fitter.Controls)
    {
        for (int32 Set = 0; Set < SetCount; ++Set)
        {
            FitCurveSet(Work, Fitter, CurveSetAt(Work, Set), Curves + (size_t)Set * (size_t)Work->ResultVertices);
        }
    }
    DeallocateBSplineSolver(Fitter.Solver);
    TessomDeallocate(Fitter.Knots);
    TessomDeallocate(Fitter.Controls);
}

// How many frames FileInfo.VertexDatas still has room for, with one place
// kept for this mesh's own vertex data and one for each mesh still to come.
int32 FrameRoom(const SceneFileData *Data)
{
    int32 MeshesToCome = Data->NodeGraph->MeshEntryCount - Data->File.MeshCount;
    int64 Room = (int64)Data->Capacity.VertexDatas - Data->File.VertexDataCount - 1 -
                 (MeshesToCome > 0 ? MeshesToCome : 0);
    return Room < 0 ? 0 : Room > 0x7FFFFFFF ? 0x7FFFFFFF : (int32)Room;
}
} // namespace

void BuildVertexMorphCurves(SceneFileData *Data, ToolMeshEntry *Entry, MeshBuilder *Builder,
                            const MemberDefinition *VertexLayout, mesh *Mesh, int32 VertexSection,
                            int32 TriangleCount, int32 ColorSetCount, int32 TextureCoordinateSetCount,
                            bool32 SwapRedAndBlue, bool32 CreateCurves)
{
    int32 Asked = Mesh->MorphTargets ? Mesh->MorphTargetCount : 0;
    if (Asked <= 0 || !Builder)
    {
        return;
    }
    MorphWork Work;
    FillBytes(sizeof(Work), 0, &Work);
    Work.Data = Data;
    Work.Entry = Entry;
    Work.Builder = Builder;
    Work.Layout = VertexLayout;
    Work.VertexSize = GetTotalObjectSize(VertexLayout);
    Work.Mesh = Mesh;
    Work.VertexSection = VertexSection;
    Work.TriangleCount = TriangleCount;
    Work.ColorSets = ColorSetCount > 0 ? ColorSetCount : 0;
    Work.CoordinateSets = TextureCoordinateSetCount > 0 ? TextureCoordinateSetCount : 0;
    Work.SwapRedAndBlue = SwapRedAndBlue;
    Work.ResultVertices = GetBuilderResultVertexCount(Builder);
    Work.Ring = GetBuilderCoincidentRing(Builder);
    Work.FirstTriangle = GetBuilderVertexTriangleMap(Builder);
    Work.FirstFrame = -1;
    Work.SpacingCount = Asked;
    Work.Frames = Asked;
    int32 Room = FrameRoom(Data);
    if (Room < Asked)
    {
        Log(LogWarning, LogOriginExporter,
            "%s(%d): Mesh %s: the file has room for %d of its %d morph-target frames; the first %d are kept",
            __FILE__, __LINE__, Mesh->Name ? Mesh->Name : "", Room, Asked, Room);
        Work.Frames = Room;
        Mesh->MorphTargetCount = Room;
    }
    Work.Curves = CreateCurves && Work.Frames > 0;
    AllocateWork(&Work);
    bool32 Walked = Work.Frames > 0;
    for (int32 Frame = 0; Walked && Frame < Work.Frames; ++Frame)
    {
        Walked = SampleFrame(&Work, Frame);
    }
    if (Walked)
    {
        GoToFirstFrame(Data->ToolContext);
        if (Work.Curves)
        {
            FitCurves(&Work);
        }
    }
    ReleaseWork(&Work);
    if (Work.Inconsistent)
    {
        Log(LogError, LogOriginExporter,
            "%s(%d): ERROR: Different frames of a morph-target animation have differently triangulated meshes. "
            "To use morph-targets, you need to triangulate the mesh manually before "
            "deforming the mesh. The export may have succeeded, but some keyframes may be incorrect.",
            __FILE__, __LINE__);
    }
}
