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

#include "export/maya/tessom_maya_export_context.h"
#include "export/tessom_scene_parser.h"
#include "rt/tessom_file_builder.h"
#include "rt/tessom_memory.h"
#include "standin/maya/host/maya_host.h"

#include <maya/MFnIkJoint.h>
#include <maya/MFnTransform.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace
{

// Live bytes of the iteration being measured and their peak.
long long LiveBytes = 0;
long long PeakBytes = 0;
bool Counting = false;

void CountTaken(long long Bytes)
{
    if (Counting)
    {
        LiveBytes += Bytes;
        PeakBytes = std::max(PeakBytes, LiveBytes);
    }
}

void *CountingAllocate(const char *SourceFile, int32 SourceLine, uint32 Alignment, uint32 Size)
{
    void *Block = HeapTrackAllocate(SourceFile, SourceLine, Alignment, Size);
    if (Block)
        CountTaken(Size);
    return Block;
}

void CountingFree(const char *SourceFile, int32 SourceLine, void *Pointer)
{
    const TrackedBlockHeader *Header = Pointer ? (const TrackedBlockHeader *)Pointer - 1 : nullptr;
    if (Header && Header->Magic == TrackedBlockMagic)
        CountTaken(-(long long)Header->RequestedSize);
    HeapTrackFree(SourceFile, SourceLine, Pointer);
}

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
    AllocationCallbacks = {CountingAllocate, CountingFree};
    for (auto _ : State)
    {
        LiveBytes = PeakBytes = 0;
        Counting = true;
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
        Peak = std::max(Peak, PeakBytes);

        DiscardFileBuilder(Builder);
        EndSceneParse(Parse);
        FreeExportContext(Context);
        Counting = false;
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

// The language's own allocation (the host's scene, the node graph, the
// front end's values) counted beside the hooks' blocks.
void *operator new(std::size_t Size)
{
    void *Block = std::malloc(Size ? Size : 1);
    if (!Block)
        throw std::bad_alloc();
    CountTaken((long long)malloc_usable_size(Block));
    return Block;
}

void operator delete(void *Block) noexcept
{
    if (Block)
        CountTaken(-(long long)malloc_usable_size(Block));
    std::free(Block);
}

void operator delete(void *Block, std::size_t) noexcept
{
    operator delete(Block);
}

BENCHMARK_CAPTURE(SkeletonConversion, WideTree, WideTree)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(SkeletonConversion, DeepChains, DeepChains)->Unit(benchmark::kMillisecond)->Repetitions(5);
