// A skinned mesh of 200,000 triangles (a wavy sheet of 100,000 quads with
// UVs, smooth edges and weights on 4 of 60 joints per vertex) exported whole
// through the stand-in host, against assimp converting the same mesh,
// written as OBJ with its UVs and normals, to binary glTF with identical
// vertices joined and tangent frames computed
// (`assimp export mesh.obj out.glb -jiv -ct`).
//
// The scene is written as a Maya ASCII file and loaded once. Each iteration
// starts a new scene generation (so the host evaluates the skin again) and
// times, in order: the host's skinning of the mesh (what Maya does before
// the exporter reads it), the scene walk into the node graph and settings
// (BeginSceneParse), the file data (BuildFileFromScene: the mesh
// conversion with its skin and triangle reads, welding, tangent frames and
// bone bindings, then skeleton, model and the tree writer) and the file's
// writing; "total_ms" is their sum, the whole export with the skinning.
// "skin_read_ms" and "triangle_read_ms" time the front end's skin and
// triangle queries on their own, as a breakdown of the mesh conversion.
// Memory: the peak of what the export takes through the allocation hooks
// and the language's own allocation, the host's evaluation included
// ("export_peak_MB"), of the hooks' blocks alone (the exporter's own
// working memory and file data, "exporter_blocks_peak_MB"), and the peak
// resident memory of the whole process with the host's scene.
//
// The peer runs as a child process; its time and peak resident memory are
// its own. "ratio" is our total over assimp's time. Without
// /usr/bin/assimp the peer benchmark says so and skips.

#include "bench/bench_allocation_peak.h"
#include "bench/bench_child_process.h"
#include "export/maya/tessom_maya_export_context.h"
#include "export/tessom_scene_parser.h"
#include "rt/tessom_file_builder.h"
#include "rt/tessom_memory.h"
#include "standin/maya/host/maya_host.h"
#include "tests/support/scratch_directory.h"

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MSelectionList.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const int Columns = 500, Rows = 200;       // quads
const int BoneCount = 60, Influences = 4;  // joints along x
const double Spacing = 1.0;

double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

int VertexIndex(int Column, int Row)
{
    return Row * (Columns + 1) + Column;
}

double Height(double X, double Y)
{
    return 2 * std::sin(X * 0.15) * std::cos(Y * 0.11);
}

// The sheet as Maya saves a skinned mesh: the original shape with points,
// edges (smooth), polyFaces with UVs, the skin cluster with its compact
// weight lists and bind pre-matrices, the joints, the deformed shape.
std::string SceneText()
{
    std::ostringstream Out;
    Out << "//Maya ASCII 2018 scene\nrequires maya \"2018\";\ncurrentUnit -l centimeter -a degree -t film;\n";
    const double Length = Columns * Spacing / BoneCount;
    for (int Bone = 0; Bone < BoneCount; ++Bone)
    {
        Out << "createNode joint -n \"j" << Bone << "\"";
        if (Bone > 0)
            Out << " -p \"j" << Bone - 1 << "\"";
        Out << ";\n\tsetAttr \".t\" " << (Bone == 0 ? 0.0 : Length) << " 0 0;\n";
    }
    const int Vertices = (Columns + 1) * (Rows + 1);
    Out << "createNode transform -n \"sheet\";\ncreateNode mesh -n \"sheetShape\" -p \"sheet\";\n"
        << "\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n\tsetAttr \".cuvs\" -type \"string\" \"map1\";\n"
        << "createNode mesh -n \"sheetShapeOrig\" -p \"sheet\";\n\tsetAttr \".io\" yes;\n"
        << "\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n";
    Out << "\tsetAttr -s " << Vertices << " \".uvst[0].uvsp[0:" << Vertices - 1 << "]\" -type \"float2\"";
    for (int Row = 0; Row <= Rows; ++Row)
        for (int Column = 0; Column <= Columns; ++Column)
            Out << " " << (double)Column / Columns << " " << (double)Row / Rows;
    Out << ";\n\tsetAttr \".cuvs\" -type \"string\" \"map1\";\n";
    Out << "\tsetAttr -s " << Vertices << " \".vt[0:" << Vertices - 1 << "]\"";
    for (int Row = 0; Row <= Rows; ++Row)
        for (int Column = 0; Column <= Columns; ++Column)
            Out << " " << Column * Spacing << " " << Row * Spacing << " " << Height(Column, Row);
    Out << ";\n";
    // Edges: the horizontal ones, then the vertical ones.
    const int Horizontal = Columns * (Rows + 1), Vertical = (Columns + 1) * Rows;
    Out << "\tsetAttr -s " << Horizontal + Vertical << " \".ed[0:" << Horizontal + Vertical - 1 << "]\"";
    for (int Row = 0; Row <= Rows; ++Row)
        for (int Column = 0; Column < Columns; ++Column)
            Out << " " << VertexIndex(Column, Row) << " " << VertexIndex(Column + 1, Row) << " 1";
    for (int Row = 0; Row < Rows; ++Row)
        for (int Column = 0; Column <= Columns; ++Column)
            Out << " " << VertexIndex(Column, Row) << " " << VertexIndex(Column, Row + 1) << " 1";
    Out << ";\n";
    auto HorizontalEdge = [](int Column, int Row) { return Row * Columns + Column; };
    auto VerticalEdge = [&](int Column, int Row) { return Horizontal + Row * (Columns + 1) + Column; };
    Out << "\tsetAttr -s " << Columns * Rows << " \".fc[0:" << Columns * Rows - 1 << "]\" -type \"polyFaces\"";
    for (int Row = 0; Row < Rows; ++Row)
        for (int Column = 0; Column < Columns; ++Column)
            Out << "\n\t\tf 4 " << HorizontalEdge(Column, Row) << " " << VerticalEdge(Column + 1, Row) << " "
                << -1 - HorizontalEdge(Column, Row + 1) << " " << -1 - VerticalEdge(Column, Row) << " mu 0 4 "
                << VertexIndex(Column, Row) << " " << VertexIndex(Column + 1, Row) << " "
                << VertexIndex(Column + 1, Row + 1) << " " << VertexIndex(Column, Row + 1);
    Out << ";\n";
    // Four influences per vertex: the bones around its column, by distance.
    Out << "createNode skinCluster -n \"skin\";\n\tsetAttr -s " << Vertices << " \".wl\";\n\tsetAttr \".wl[0:"
        << Vertices - 1 << "].w\"";
    for (int Row = 0; Row <= Rows; ++Row)
        for (int Column = 0; Column <= Columns; ++Column)
        {
            double Along = Column * Spacing / Length;
            int First = std::min(std::max((int)Along - 1, 0), BoneCount - Influences);
            double Weights[Influences], Sum = 0;
            for (int Bone = 0; Bone < Influences; ++Bone)
                Sum += Weights[Bone] = 1 / (0.25 + std::fabs(Along - (First + Bone) - 0.5));
            Out << "\n\t\t" << Influences;
            for (int Bone = 0; Bone < Influences; ++Bone)
                Out << " " << First + Bone << " " << Weights[Bone] / Sum;
        }
    Out << ";\n";
    for (int Bone = 0; Bone < BoneCount; ++Bone)
        Out << "\tsetAttr \".pm[" << Bone << "]\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 " << -Bone * Length
            << " 0 0 1;\n";
    Out << "\tsetAttr \".gm\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1;\n";
    for (int Bone = 0; Bone < BoneCount; ++Bone)
    {
        Out << "connectAttr \"";
        for (int Above = 0; Above <= Bone; ++Above)
            Out << "|j" << Above;
        Out << ".wm[0]\" \"skin.ma[" << Bone << "]\";\n";
    }
    Out << "connectAttr \"|sheet|sheetShapeOrig.o\" \"skin.ip[0].ig\";\n"
        << "connectAttr \"skin.og[0]\" \"|sheet|sheetShape.i\";\n";
    return Out.str();
}

// The same sheet at its bind pose as OBJ: points, UVs, the host's vertex
// normals, and the triangles.
void WriteObj(const std::string &Path, const MDagPath &Shape)
{
    MFnMesh Mesh(Shape);
    std::vector<MVector> Normals((size_t)Mesh.numVertices());
    for (MItMeshPolygon Polygon(Shape); !Polygon.isDone(); Polygon.next())
        for (unsigned Corner = 0; Corner < Polygon.polygonVertexCount(); ++Corner)
            Polygon.getNormal(Corner, Normals[(size_t)Polygon.vertexIndex((int)Corner)], MSpace::kWorld);
    std::ofstream Out(Path);
    MPointArray Points;
    Mesh.getPoints(Points, MSpace::kWorld);
    for (unsigned Vertex = 0; Vertex < Points.length(); ++Vertex)
        Out << "v " << Points[Vertex].x << " " << Points[Vertex].y << " " << Points[Vertex].z << "\n";
    for (int Row = 0; Row <= Rows; ++Row)
        for (int Column = 0; Column <= Columns; ++Column)
            Out << "vt " << (double)Column / Columns << " " << (double)Row / Rows << "\n";
    for (const MVector &Normal : Normals)
        Out << "vn " << Normal.x << " " << Normal.y << " " << Normal.z << "\n";
    for (int Row = 0; Row < Rows; ++Row)
        for (int Column = 0; Column < Columns; ++Column)
        {
            int Corners[4] = {VertexIndex(Column, Row), VertexIndex(Column + 1, Row), VertexIndex(Column + 1, Row + 1),
                              VertexIndex(Column, Row + 1)};
            // Two triangles, as the exporter splits the quad (the peer's
            // vertex joining fails on quads).
            for (int Triangle = 0; Triangle < 2; ++Triangle)
            {
                Out << "f";
                for (int Corner : {Corners[0], Corners[1 + Triangle], Corners[2 + Triangle]})
                    Out << " " << Corner + 1 << "/" << Corner + 1 << "/" << Corner + 1;
                Out << "\n";
            }
        }
}

struct SheetScene
{
    ScratchDirectory Directory;
    bool Loaded = false;
    MDagPath Shape;
};

SheetScene &Scene()
{
    static SheetScene Made;
    if (!Made.Loaded)
    {
        SetMayaMessageSink([](MayaMessageKind, const char *, void *) {}, nullptr);
        std::string Path = Made.Directory.File("sheet.ma");
        std::ofstream(Path) << SceneText();
        Made.Loaded = (bool)RunMel("file -o -f \"" + Path + "\"");
        MSelectionList List;
        Made.Loaded = Made.Loaded && List.add("sheetShape") && (bool)List.getDagPath(0, Made.Shape);
        if (Made.Loaded)
            WriteObj(Made.Directory.File("mesh.obj"), Made.Shape);
    }
    return Made;
}

struct PeerRun
{
    bool Ran;
    double Seconds;
    double PeakMegabytes;
};

PeerRun RunAssimp(const std::string &Input, const std::string &Output)
{
    PeerRun Run = {false, 0, 0};
    auto Start = std::chrono::steady_clock::now();
    pid_t Child = fork();
    if (Child == 0)
    {
        int Null = open("/dev/null", O_WRONLY);
        if (Null >= 0)
        {
            dup2(Null, 1);
            dup2(Null, 2);
        }
        execl("/usr/bin/assimp", "assimp", "export", Input.c_str(), Output.c_str(), "-jiv", "-ct", (char *)nullptr);
        _exit(127);
    }
    int Status = 0;
    rusage Usage = {};
    if (Child > 0 && wait4(Child, &Status, 0, &Usage) == Child && WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
    {
        Run.Ran = true;
        Run.Seconds = Seconds(Start);
        Run.PeakMegabytes = (double)Usage.ru_maxrss / 1024.0;
    }
    return Run;
}

bool HaveAssimp()
{
    return access("/usr/bin/assimp", X_OK) == 0;
}

void SkinnedMeshExport(benchmark::State &State)
{
    SheetScene &Sheet = Scene();
    if (!Sheet.Loaded)
    {
        State.SkipWithError("the sheet scene did not load");
        return;
    }
    const std::string Output = Sheet.Directory.File("sheet.ts2");
    double Skinning = 0, Walk = 0, Build = 0, Write = 0, SkinRead = 0, TriangleRead = 0, Peer = 0;
    long long Peak = 0, HookPeak = 0;
    AllocationPeak &Counted = BenchAllocations();
    AllocationCallbackPair Previous = AllocationCallbacks;
    AllocationCallbacks = CountingAllocationHooks;
    for (auto _ : State)
    {
        // A new scene generation: the host evaluates the skin again.
        RunMel("setAttr j0.tx 0");
        Counted.Start();
        auto Start = std::chrono::steady_clock::now();
        MFnMesh(Sheet.Shape).numVertices();
        Skinning += Seconds(Start);

        Start = std::chrono::steady_clock::now();
        MayaExportContext *Context = CreateExportContext(false);
        ParsedScene *Parse = BeginSceneParse(Context);
        Walk += Seconds(Start);

        Start = std::chrono::steady_clock::now();
        FileBuilder *Builder = NewFileBuilder(ExportSectionCount, 0x80000013, Sheet.Directory.Path().c_str(), "Bench");
        bool32 Built = Parse && Builder && BuildFileFromScene(Parse, Builder, nullptr);
        Build += Seconds(Start);

        Start = std::chrono::steady_clock::now();
        bool32 Written = Built && WriteFileBuilderToPath(Builder, Output.c_str());
        Write += Seconds(Start);
        if (!Written)
            State.SkipWithError("the file was not written");
        Peak = std::max(Peak, Counted.Peak);
        HookPeak = std::max(HookPeak, Counted.PeakHooks);
        Counted.Counting = false;

        // The breakdown: the front end's skin and triangle queries alone.
        ToolMeshEntry *Mesh = Parse ? Parse->NodeGraph->FirstMeshEntry : nullptr;
        if (Mesh)
        {
            Start = std::chrono::steady_clock::now();
            ReleaseMeshSkinning(GetMeshSkinning(Context, Mesh));
            SkinRead += Seconds(Start);
            Start = std::chrono::steady_clock::now();
            MayaMeshReader *Reader = OpenMeshReader(Context, Mesh);
            MayaTriangleIterator *Iterator = BeginMeshTriangles(Reader);
            real32 Sink[4] = {0, 0, 0, 0};
            for (; TriangleIteratorValid(Iterator); NextTriangle(Iterator))
                for (int32 Corner = 0; Corner < 3; ++Corner)
                {
                    real32 Values[4];
                    GetCornerNormal(Iterator, Corner, Values);
                    GetCornerUV(Iterator, Corner, 0, Values);
                    Sink[0] += Values[0] + (real32)GetCornerVertexIndex(Iterator, Corner);
                }
            benchmark::DoNotOptimize(Sink);
            EndMeshTriangles(Iterator);
            CloseMeshReader(Reader);
            TriangleRead += Seconds(Start);
        }
        if (!Written)
            DiscardFileBuilder(Builder);
        EndSceneParse(Parse);
        FreeExportContext(Context);
        // The peer right after, on the same mesh, for the ratio.
        if (HaveAssimp())
            Peer += RunAssimp(Sheet.Directory.File("mesh.obj"), Sheet.Directory.File("out.glb")).Seconds;
    }
    AllocationCallbacks = Previous;
    double Iterations = (double)State.iterations();
    State.counters["host_skinning_ms"] = 1e3 * Skinning / Iterations;
    State.counters["walk_ms"] = 1e3 * Walk / Iterations;
    State.counters["file_data_ms"] = 1e3 * Build / Iterations;
    State.counters["write_ms"] = 1e3 * Write / Iterations;
    State.counters["total_ms"] = 1e3 * (Skinning + Walk + Build + Write) / Iterations;
    State.counters["skin_read_ms"] = 1e3 * SkinRead / Iterations;
    State.counters["triangle_read_ms"] = 1e3 * TriangleRead / Iterations;
    State.counters["export_peak_MB"] = (double)Peak / (1024.0 * 1024.0);
    State.counters["exporter_blocks_peak_MB"] = (double)HookPeak / (1024.0 * 1024.0);
    State.counters["process_peak_MB"] = PeakResidentMegabytes();
    State.counters["triangles"] = 2.0 * Columns * Rows;
    if (Peer > 0)
    {
        State.counters["assimp_ms"] = 1e3 * Peer / Iterations;
        State.counters["ratio"] = (Skinning + Walk + Build + Write) / Peer;
    }
    else
        State.SetLabel("no ratio: /usr/bin/assimp is absent");
}

void AssimpConversion(benchmark::State &State)
{
    if (!HaveAssimp())
    {
        State.SkipWithError("/usr/bin/assimp is absent (package assimp-utils, tools/install-bench-peers.sh)");
        return;
    }
    SheetScene &Sheet = Scene();
    if (!Sheet.Loaded)
    {
        State.SkipWithError("the sheet scene did not load");
        return;
    }
    double Total = 0, Peak = 0;
    for (auto _ : State)
    {
        PeerRun Run = RunAssimp(Sheet.Directory.File("mesh.obj"), Sheet.Directory.File("out.glb"));
        if (!Run.Ran)
        {
            State.SkipWithError("assimp failed");
            return;
        }
        Total += Run.Seconds;
        Peak = std::max(Peak, Run.PeakMegabytes);
    }
    State.counters["total_ms"] = 1e3 * Total / (double)State.iterations();
    State.counters["process_peak_MB"] = Peak;
}

} // namespace

BENCHMARK(SkinnedMeshExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(AssimpConversion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
