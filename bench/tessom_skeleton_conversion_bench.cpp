// Skeleton conversion through the stand-in host: a model of 10,001 bones
// (a root with 10,000 joints below it) as a wide tree and as ten chains
// 1000 joints deep, exported with the default settings (extended data of
// every bone included). Each iteration walks the scene into the node graph
// and settings tree (BeginSceneParse), then builds the file data and lays it
// into a file builder (BuildFileFromScene: skeletons, models, the tree
// writer). Reported per bone: the time of each phase, and the peak of the
// memory taken during the iteration, through the allocation hooks and the
// language's own allocation together. No peer exists for this; the figures
// stand alone.

#include "bench/bench_allocation_peak.h"
#include "export/maya/tessom_maya_export_context.h"
#include "export/tessom_scene_parser.h"
#include "rt/tessom_file_builder.h"
#include "rt/tessom_memory.h"
#include "standin/maya/host/maya_host.h"

#include <maya/MFnIkJoint.h>
#include <maya/MFnTransform.h>

#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace
{

enum SceneShape
{
    WideTree,
    DeepChains
};

const int JointCount = 10000;
const int ChainDepth = 1000;

void BuildRig(SceneShape Shape)
{
    ResetMayaScene();
    MFnTransform Root;
    MObject Rig = Root.create();
    MObject Parent = Rig;
    for (int Joint = 0; Joint < JointCount; ++Joint)
    {
        if (Shape == DeepChains && Joint % ChainDepth == 0)
            Parent = Rig;
        // Names unique in the scene, as rigs name their joints.
        MFnIkJoint Made;
        MObject Node = Made.create(Parent);
        Made.setName(("bone" + std::to_string(Joint)).c_str());
        Made.setTranslation(MVector(Shape == WideTree ? Joint : 1, 0.5, 0), MSpace::kTransform);
        if (Shape == DeepChains)
            Parent = Node;
    }
}

double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void SkeletonConversion(benchmark::State &State, SceneShape Shape)
{
    BuildRig(Shape);
    const std::string Temporary = std::filesystem::temp_directory_path().string();
    const int Bones = JointCount + 1;
    double WalkSeconds = 0, BuildSeconds = 0;
    long long Peak = 0;
    AllocationCallbackPair Previous = AllocationCallbacks;
    AllocationCallbacks = CountingAllocationHooks;
    AllocationPeak &Counted = BenchAllocations();
    for (auto _ : State)
    {
        Counted.Start();
        auto Start = std::chrono::steady_clock::now();
        MayaExportContext *Context = CreateExportContext(false);
        ParsedScene *Parse = BeginSceneParse(Context);
        WalkSeconds += Seconds(Start);

        Start = std::chrono::steady_clock::now();
        FileBuilder *Builder = NewFileBuilder(ExportSectionCount, 0x80000013, Temporary.c_str(), "SkeletonBench");
        bool32 Built = Parse && Builder && BuildFileFromScene(Parse, Builder, nullptr);
        BuildSeconds += Seconds(Start);
        if (!Built)
            State.SkipWithError("the file data was not built");
        Peak = std::max(Peak, Counted.Peak);

        DiscardFileBuilder(Builder);
        EndSceneParse(Parse);
        FreeExportContext(Context);
        Counted.Counting = false;
    }
    AllocationCallbacks = Previous;
    double Iterations = (double)State.iterations();
    State.counters["walk_us_per_bone"] = 1e6 * WalkSeconds / Iterations / Bones;
    State.counters["build_us_per_bone"] = 1e6 * BuildSeconds / Iterations / Bones;
    State.counters["peak_bytes_per_bone"] = (double)Peak / Bones;
    State.counters["bones"] = Bones;
    ResetMayaScene();
}

} // namespace

BENCHMARK_CAPTURE(SkeletonConversion, WideTree, WideTree)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(SkeletonConversion, DeepChains, DeepChains)->Unit(benchmark::kMillisecond)->Repetitions(5);
