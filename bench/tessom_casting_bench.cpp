// Casting at scale: a bumpy terrain of 500,000 high-resolution triangles over
// a flat low-resolution plane of 512 triangles, cast onto a 2048 x 2048
// tangent-space normal map.
//
// - GridBuild: entering the high-resolution triangles into the 150^3 voxel
//   grid; the grid's memory (cells and entries) as "grid_MB".
// - RaysHitHeavy: rays from the low-resolution surface along its normal,
//   every one hitting the terrain, in texel order as a cast shoots them
//   (RaysHitHeavyRandom: from random points, so that every ray meets cold
//   memory). RaysMissHeavy: rays above the terrain, parallel to it, walking
//   the grid end to end and hitting nothing.
// - HoleFill: filling the uncovered texels of a 2048 x 2048 target against
//   the share of texels covered (islands of covered texels).
// - CastNormalMap: the whole cast once the meshes are built: grid,
//   rasterising, rays, fill, conversion and the written TGA.
// - TessomCastInHost: the command as a user runs it, in the stand-in host,
//   on the two meshes as a Maya scene: mesh extraction (welding and tangent
//   frames) and the cast; timed alone, in a child process of its own.
// - BlenderBake: the peer: Debian's blender, headless, baking a
//   tangent-space normal map from the same two meshes written as OBJ, with
//   its default threads and with one thread (ours runs on one); the
//   benchmark's time is the bake call alone, "bake_cpu_s" the processor time
//   it took over all threads, and the whole process (start-up, OBJ import,
//   bake, save) is "process_s". Skipped when /usr/bin/blender is absent.

#include "bench/bench_child_process.h"
#include "export/tessom_casting_records.h"
#include "rt/tessom_hdr_texture.h"
#include "rt/tessom_pixel_layout.h"
#include "rt/tessom_voxel_grid.h"
#include "shared/tessom_image_file.h"
#include "tests/support/maya_mesh_mel.h"
#include "tests/support/scratch_directory.h"
#ifdef TESSOM_MAYA6_0_PLUGIN
#include "standin/maya/host/maya_host.h"
#endif

#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const int32 MapSize = 2048;
const int32 HighResQuads = 500; // 500 x 500 x 2 = 500,000 triangles
const int32 LowResQuads = 16;
const real32 Amplitude = 0.05f;
const char BlenderPath[] = "/usr/bin/blender";

// With TESSOM_BENCH_KEEP naming a directory, the written maps are copied
// there (cast.tga, blender.tga) to be looked at.
void KeepMap(const std::string &File, const char *Name)
{
    if (const char *Keep = std::getenv("TESSOM_BENCH_KEEP"))
        WriteWholeFile(std::string(Keep) + "/" + Name, ReadWholeFile(File));
}

struct CastMesh
{
    std::vector<CastVertex> Vertices;
    std::vector<int32> Indices;
    std::vector<uint8> Kept;
    std::vector<int32> MaterialIndices;
    int32 TriangleCount() const { return (int32)Indices.size() / 3; }
};

real32 Height(real32 X, real32 Y)
{
    return Amplitude * (std::sin(7.0f * X) * std::cos(5.0f * Y) + 0.3f * std::sin(23.0f * X + 11.0f * Y));
}

void HeightSlope(real32 X, real32 Y, real32 *DX, real32 *DY)
{
    *DX = Amplitude * (7.0f * std::cos(7.0f * X) * std::cos(5.0f * Y) + 6.9f * std::cos(23.0f * X + 11.0f * Y));
    *DY = Amplitude * (-5.0f * std::sin(7.0f * X) * std::sin(5.0f * Y) + 3.3f * std::cos(23.0f * X + 11.0f * Y));
}

void Normalise(real32 *V)
{
    real32 Length = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
    for (int32 I = 0; I < 3; ++I)
        V[I] /= Length;
}

// The square [-1, 1]^2 in Quads x Quads quads, with u along x and v along y;
// displaced by the height field when Bumpy.
CastMesh MakeTerrain(int32 Quads, bool Bumpy)
{
    CastMesh Mesh;
    for (int32 J = 0; J <= Quads; ++J)
    {
        for (int32 I = 0; I <= Quads; ++I)
        {
            real32 X = -1 + 2.0f * I / Quads, Y = -1 + 2.0f * J / Quads;
            real32 DX = 0, DY = 0;
            if (Bumpy)
                HeightSlope(X, Y, &DX, &DY);
            CastVertex V = {{X, Y, Bumpy ? Height(X, Y) : 0}, {-DX, -DY, 1}, {1, 0, DX}, {0, 1, DY},
                            {(X + 1) / 2, (Y + 1) / 2}};
            Normalise(V.Normal);
            Normalise(V.Tangent);
            Normalise(V.Binormal);
            Mesh.Vertices.push_back(V);
        }
    }
    for (int32 J = 0; J < Quads; ++J)
    {
        for (int32 I = 0; I < Quads; ++I)
        {
            int32 A = J * (Quads + 1) + I, B = A + 1, C = A + Quads + 1, D = C + 1;
            Mesh.Indices.insert(Mesh.Indices.end(), {A, B, D, A, D, C});
        }
    }
    Mesh.Kept.assign(Mesh.TriangleCount(), 1);
    Mesh.MaterialIndices.assign(Mesh.TriangleCount(), 0);
    return Mesh;
}

const CastMesh &HighRes()
{
    static CastMesh Mesh = MakeTerrain(HighResQuads, true);
    return Mesh;
}

const CastMesh &LowRes()
{
    static CastMesh Mesh = MakeTerrain(LowResQuads, false);
    return Mesh;
}

VoxelGrid *BuildGrid(const CastMesh &Mesh)
{
    real32 Minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, Maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const CastMesh *Each : {&Mesh, &LowRes()})
    {
        for (const CastVertex &V : Each->Vertices)
        {
            for (int32 Axis = 0; Axis < 3; ++Axis)
            {
                Minimum[Axis] = std::fmin(Minimum[Axis], V.Position[Axis] - 0.1f);
                Maximum[Axis] = std::fmax(Maximum[Axis], V.Position[Axis] + 0.1f);
            }
        }
    }
    VoxelGrid *Grid = NewVoxelGrid(1, 150, 150, 150, Minimum, Maximum);
    int32 Index = AddVoxelGridMesh(Grid, Mesh.TriangleCount(), Mesh.Indices.data(), CastVertexStride,
                                   Mesh.Vertices.data(), 0);
    for (int32 Triangle = 0; Triangle < Mesh.TriangleCount(); ++Triangle)
        AddVoxelGridTriangle(Grid, Index, Triangle);
    return Grid;
}

double GridMegabytes(const VoxelGrid *Grid)
{
    return ((double)Grid->CellCount * sizeof(VoxelCell) +
            (double)GetStackUnitCount(&Grid->EntryPool) * sizeof(VoxelEntry)) / (1024.0 * 1024.0);
}

void GridBuild(benchmark::State &State)
{
    const CastMesh &Mesh = HighRes();
    double Megabytes = 0, Entries = 0;
    for (auto _ : State)
    {
        VoxelGrid *Grid = BuildGrid(Mesh);
        Megabytes = GridMegabytes(Grid);
        Entries = GetStackUnitCount(&Grid->EntryPool);
        FreeVoxelGrid(Grid);
    }
    State.counters["grid_MB"] = Megabytes;
    State.counters["entries_per_triangle"] = Entries / Mesh.TriangleCount();
    State.counters["triangles"] = Mesh.TriangleCount();
}

enum RayKind
{
    HitsInTexelOrder, // from the low-resolution surface row by row, as a cast shoots them
    HitsAtRandom,     // from random points of it
    Misses            // above the terrain, parallel to it
};

void CastRays(benchmark::State &State, RayKind Kind)
{
    VoxelGrid *Grid = BuildGrid(HighRes());
    const CastRayRules Rules = {1, -FLT_MAX, FLT_MAX, 1, 0};
    std::mt19937 Random(25);
    std::uniform_real_distribution<real32> Coordinate(-0.99f, 0.99f);
    std::vector<real32> Rays;
    for (int32 Ray = 0; Ray < 100000; ++Ray)
    {
        real32 Angle = Coordinate(Random) * 3.14159f;
        real32 X = -1 + (2.0f * (Ray % MapSize) + 1) / MapSize, Y = -1 + (2.0f * (Ray / MapSize) + 1) / MapSize;
        if (Kind == HitsInTexelOrder)
            Rays.insert(Rays.end(), {X, Y, 0, 0, 0, 1});
        else if (Kind == HitsAtRandom)
            Rays.insert(Rays.end(), {Coordinate(Random), Coordinate(Random), 0, 0, 0, 1});
        else
            Rays.insert(Rays.end(),
                        {Coordinate(Random), Coordinate(Random), 0.12f, std::cos(Angle), std::sin(Angle), 0});
    }
    int64 Cast = 0, Found = 0;
    for (auto _ : State)
    {
        for (size_t Ray = 0; Ray < Rays.size(); Ray += 6)
        {
            RayHit Hit;
            Found += CastVoxelGridRay(Grid, &Rules, &Rays[Ray], &Rays[Ray + 3], &Hit) != nullptr;
            ++Cast;
        }
    }
    State.counters["rays_per_s"] = benchmark::Counter((double)Cast, benchmark::Counter::kIsRate);
    State.counters["hit_share"] = (double)Found / (double)Cast;
    FreeVoxelGrid(Grid);
}

void RaysHitHeavy(benchmark::State &State)
{
    CastRays(State, HitsInTexelOrder);
}

void RaysHitHeavyRandom(benchmark::State &State)
{
    CastRays(State, HitsAtRandom);
}

void RaysMissHeavy(benchmark::State &State)
{
    CastRays(State, Misses);
}

// Covered islands (discs) until the share is reached, as UV charts leave
// gaps between them.
void CoverIslands(HDRTexture *Target, double Share)
{
    std::mt19937 Random(7);
    std::uniform_int_distribution<int32> Place(0, MapSize - 1);
    int64 Wanted = (int64)(Share * MapSize * MapSize), Covered = 0;
    while (Covered < Wanted)
    {
        int32 CX = Place(Random), CY = Place(Random), R = 20 + Place(Random) % 100;
        for (int32 Y = std::max(0, CY - R); Y < std::min(MapSize, CY + R) && Covered < Wanted; ++Y)
        {
            for (int32 X = std::max(0, CX - R); X < std::min(MapSize, CX + R) && Covered < Wanted; ++X)
            {
                real32 *Texel = HDRTexel(Target, X, Y);
                if ((X - CX) * (X - CX) + (Y - CY) * (Y - CY) <= R * R && Texel[Target->WeightIndex] == 0)
                {
                    Texel[0] = 0.1f;
                    Texel[1] = 0.2f;
                    Texel[2] = 0.9f;
                    Texel[Target->WeightIndex] = 1;
                    ++Covered;
                }
            }
        }
    }
}

void HoleFill(benchmark::State &State)
{
    double Share = State.range(0) / 100.0;
    for (auto _ : State)
    {
        State.PauseTiming();
        HDRTexture *Target = CreateHDRTexture(MapSize, MapSize, 3);
        CoverIslands(Target, Share);
        State.ResumeTiming();
        FillUncastTexels(Target);
        State.PauseTiming();
        DestroyHDRTexture(Target);
        State.ResumeTiming();
    }
    State.counters["covered_percent"] = (double)State.range(0);
}

// The cast as TessomCast runs it once the meshes are built: grid, every
// low-resolution triangle rasterised with a sample per piece, fill,
// conversion, the written map.
void CastNormalMap(benchmark::State &State)
{
    const CastMesh &High = HighRes();
    const CastMesh &Low = LowRes();
    ScratchDirectory Directory;
    std::string File = Directory.File("cast.tga");
    CastingTexture NoBump = {"(null texture)", {1, 1, 1, 1}, 0, 0, 0, nullptr, nullptr, nullptr};
    CastingSourceMaterial Source = {&NoBump, 0, nullptr};
    CastingMesh HighMesh = {};
    HighMesh.MaterialCount = 1;
    HighMesh.SourceMaterials = &Source;
    HighMesh.TriangleCount = High.TriangleCount();
    HighMesh.Indices = High.Indices.data();
    HighMesh.MaterialIndices = const_cast<int32 *>(High.MaterialIndices.data());
    HighMesh.Vertices = const_cast<CastVertex *>(High.Vertices.data());
    HighMesh.VertexCount = (int32)High.Vertices.size();
    CastingMesh LowMesh = {};
    LowMesh.TriangleCount = Low.TriangleCount();
    LowMesh.Indices = Low.Indices.data();
    LowMesh.Vertices = const_cast<CastVertex *>(Low.Vertices.data());
    CastTarget Normal = {"terrain", File.c_str(), -1};
    CastingMaterial Material = {"terrain", MapSize, MapSize, &Normal, 0, nullptr};
    for (auto _ : State)
    {
        CastingState Cast = {};
        InitCastingParameters(&Cast.Parameters);
        Cast.HighRes = &HighMesh;
        Cast.HighResCount = 1;
        Cast.Grid = BuildGrid(High);
        HDRTexture *Target = CreateHDRTexture(MapSize, MapSize, 3);
        for (int32 Triangle = 0; Triangle < LowMesh.TriangleCount; ++Triangle)
            CastLowResTriangle(&Cast, &Material, &LowMesh, Triangle, Target);
        FillUncastTexels(Target);
        std::vector<uint32> Pixels((size_t)MapSize * MapSize);
        HDRToNormalMap(Target, Pixels.data(), 0);
        WriteImageFile(File.c_str(), MapSize, MapSize, &ABGR8888PixelLayout, MapSize * 4, Pixels.data(),
                       &RGB888PixelLayout);
        DestroyHDRTexture(Target);
        FreeVoxelGrid(Cast.Grid);
    }
    KeepMap(File, "cast.tga");
    State.counters["texels"] = (double)MapSize * MapSize;
}

// The same mesh as a Maya scene; Maya hands texture coordinates over as
// (u, 1 - v), so the scene holds 1 - v for the cast to see v.
std::string MeshScene(const std::string &Name, const CastMesh &Mesh, int32 Quads)
{
    return GridMeshMel(Name, Quads, [&](int Column, int Row, double *Position, double *UV) {
        const CastVertex &V = Mesh.Vertices[(size_t)Row * (Quads + 1) + Column];
        for (int32 Axis = 0; Axis < 3; ++Axis)
            Position[Axis] = V.Position[Axis];
        UV[0] = V.UV[0];
        UV[1] = 1 - V.UV[1];
    });
}

struct HostCast
{
    bool Cast;
    double Seconds;
};

// In a child process of its own: the scene, the plug-in, then the timed
// TessomCast (mesh extraction with tangent frames, grid, cast, fill, file).
HostCast RunHostCast(const std::string &Output)
{
    HostCast Run = {false, 0};
#ifdef TESSOM_MAYA6_0_PLUGIN
    SetMayaMessageSink([](MayaMessageKind, const char *, void *) {}, nullptr);
    std::string Scene = MeshScene("high", HighRes(), HighResQuads) + MeshScene("low", LowRes(), LowResQuads) +
                        "createNode lambert -n lowMat; createNode shadingEngine -n lowSG;"
                        "connectAttr lowMat.oc lowSG.ss; connectAttr lowShape.iog lowSG.dsm -na;";
    if (!RunMel(Scene) || !LoadMayaPlugin(TESSOM_MAYA6_0_PLUGIN))
        return Run;
    auto Start = std::chrono::steady_clock::now();
    Run.Cast = (bool)RunMel("TessomCast -t low -f high -u " + std::to_string(MapSize) + " -v " +
                            std::to_string(MapSize) + " -ch normalCamera -fc true -ovw true -atc true -wtf \"" +
                            Output + "\"");
    Run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
#else
    (void)Output;
#endif
    return Run;
}

void TessomCastInHost(benchmark::State &State)
{
#ifndef TESSOM_MAYA6_0_PLUGIN
    State.SkipWithError("built without the Maya 6.0 plug-in");
    return;
#endif
    ScratchDirectory Directory;
    std::string Output = Directory.File("host.tga");
    for (auto _ : State)
    {
        HostCast Run = RunInChildProcess<HostCast>([&] { return RunHostCast(Output); }, HostCast{false, 0});
        if (!Run.Cast)
        {
            State.SkipWithError("TessomCast failed in the host");
            return;
        }
        State.SetIterationTime(Run.Seconds);
    }
    KeepMap(Output, "host.tga");
}

void WriteObj(const std::string &Path, const CastMesh &Mesh)
{
    std::FILE *File = std::fopen(Path.c_str(), "w");
    for (const CastVertex &V : Mesh.Vertices)
        std::fprintf(File, "v %.6f %.6f %.6f\n", V.Position[0], V.Position[1], V.Position[2]);
    for (const CastVertex &V : Mesh.Vertices)
        std::fprintf(File, "vt %.6f %.6f\n", V.UV[0], V.UV[1]);
    for (const CastVertex &V : Mesh.Vertices)
        std::fprintf(File, "vn %.6f %.6f %.6f\n", V.Normal[0], V.Normal[1], V.Normal[2]);
    for (size_t I = 0; I < Mesh.Indices.size(); I += 3)
    {
        int32 A = Mesh.Indices[I] + 1, B = Mesh.Indices[I + 1] + 1, C = Mesh.Indices[I + 2] + 1;
        std::fprintf(File, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", A, A, A, B, B, B, C, C, C);
    }
    std::fclose(File);
}

std::string BlenderScript(const std::string &High, const std::string &Low, const std::string &Out, int Threads)
{
    std::string Script =
        "import bpy, time\n"
        // The factory scene's settings, without its objects (an empty factory
        // scene bakes nothing).
        "for each in list(bpy.data.objects): bpy.data.objects.remove(each)\n"
        "bpy.ops.wm.obj_import(filepath='" + High + "')\n"
        "hi = bpy.context.selected_objects[0]\n"
        "bpy.ops.wm.obj_import(filepath='" + Low + "')\n"
        "lo = bpy.context.selected_objects[0]\n"
        "img = bpy.data.images.new('bake', " + std::to_string(MapSize) + ", " + std::to_string(MapSize) + ")\n"
        "mat = bpy.data.materials.new('bake')\n"
        "mat.use_nodes = True\n"
        "node = mat.node_tree.nodes.new('ShaderNodeTexImage')\n"
        "node.image = img\n"
        "mat.node_tree.nodes.active = node\n"
        "lo.data.materials.append(mat)\n"
        "scene = bpy.context.scene\n"
        "scene.render.engine = 'CYCLES'\n"
        "scene.cycles.device = 'CPU'\n"
        "scene.cycles.samples = 1\n"
        "scene.cycles.use_denoising = False\n";
    if (Threads > 0)
        Script += "scene.render.threads_mode = 'FIXED'\nscene.render.threads = " + std::to_string(Threads) + "\n";
    Script += "bake = scene.render.bake\n"
              "bake.use_selected_to_active = True\n"
              "bake.cage_extrusion = 0.1\n"
              "bake.normal_space = 'TANGENT'\n"
              "bake.margin = 16\n"
              "bpy.ops.object.select_all(action='DESELECT')\n"
              "hi.select_set(True)\n"
              "lo.select_set(True)\n"
              "bpy.context.view_layer.objects.active = lo\n"
              "start = time.time()\n"
              "cpu = time.process_time()\n"
              "bpy.ops.object.bake(type='NORMAL')\n"
              "seconds = time.time() - start\n"
              "cpu = time.process_time() - cpu\n"
              "img.filepath_raw = '" + Out + "'\n"
              "img.file_format = 'TARGA'\n"
              "img.save()\n"
              "print('TESSOM_BAKE_SECONDS', seconds, cpu)\n";
    return Script;
}

void BlenderBake(benchmark::State &State)
{
    if (access(BlenderPath, X_OK) != 0)
    {
        State.SkipWithError("/usr/bin/blender is absent: the peer bake is skipped");
        return;
    }
    ScratchDirectory Directory;
    std::string High = Directory.File("high.obj"), Low = Directory.File("low.obj");
    WriteObj(High, HighRes());
    WriteObj(Low, LowRes());
    std::string ScriptFile = Directory.File("bake.py");
    std::ofstream(ScriptFile) << BlenderScript(High, Low, Directory.File("bake.tga"), (int)State.range(0));
    double Process = 0, Processor = 0;
    std::string Threads = State.range(0) ? " -t " + std::to_string(State.range(0)) : "";
    for (auto _ : State)
    {
        auto Start = std::chrono::steady_clock::now();
        std::string Command = std::string(BlenderPath) + " -b --factory-startup" + Threads +
                              " --python-expr \"exec(open('" + ScriptFile + "').read())\" 2>&1";
        std::FILE *Output = popen(Command.c_str(), "r");
        double Bake = -1;
        char Line[4096];
        while (Output && std::fgets(Line, sizeof(Line), Output))
            std::sscanf(Line, "TESSOM_BAKE_SECONDS %lf %lf", &Bake, &Processor);
        int Status = Output ? pclose(Output) : -1;
        Process = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        if (Status != 0 || Bake < 0)
        {
            State.SkipWithError("blender did not bake");
            return;
        }
        State.SetIterationTime(Bake);
    }
    KeepMap(Directory.File("bake.tga"), "blender.tga");
    State.counters["process_s"] = Process;
    State.counters["bake_cpu_s"] = Processor;
    State.counters["threads"] = State.range(0) ? (double)State.range(0) : (double)sysconf(_SC_NPROCESSORS_ONLN);
}

BENCHMARK(GridBuild)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(RaysHitHeavy)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(RaysHitHeavyRandom)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(RaysMissHeavy)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(HoleFill)->Arg(25)->Arg(50)->Arg(75)->Arg(95)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(CastNormalMap)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(TessomCastInHost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BlenderBake)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
