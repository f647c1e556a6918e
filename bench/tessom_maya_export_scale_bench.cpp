// The export of generated scenes through the stand-in host, against their
// size: flat scenes of 1,000, 4,000 and 20,000 sibling transforms, and
// chains of 100 and 1,000 transforms each the child of the one before. Time
// and memory should grow linearly with the node count.
//
// Each run is a child process of its own (so that its peak memory is its
// own): it makes the scene with MEL, loads the plug-in and times TessomExport
// alone. Reported per run: the export's time (the benchmark's time), the
// peak resident memory of the whole child ("peak_MB") and what the scene
// alone held before the export ("scene_MB"), and the time per node.

#include "bench/bench_host_export.h"
#include "standin/maya/host/maya_host.h"
#include "tests/support/scratch_directory.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

enum SceneShape
{
    Siblings,
    Chain
};

struct ExportRun
{
    bool Exported;
    double Seconds;
    double SceneMegabytes;
    double PeakMegabytes;
};

std::string SceneScript(SceneShape Shape, int Count)
{
    std::string Script;
    Script.reserve((size_t)Count * 40);
    for (int Node = 0; Node < Count; ++Node)
    {
        Script += "createNode transform -n n" + std::to_string(Node);
        if (Shape == Chain && Node > 0)
            Script += " -p n" + std::to_string(Node - 1);
        Script += ";";
    }
    return Script;
}

// In the child: the scene, the plug-in, then the timed export.
ExportRun RunExport(SceneShape Shape, int Count, const std::string &Output)
{
    ExportRun Run = {false, 0.0, 0.0, 0.0};
#ifdef TESSOM_MAYA6_0_PLUGIN
    SetMayaMessageSink([](MayaMessageKind, const char *, void *) {}, nullptr);
    if (!RunMel(SceneScript(Shape, Count)) || !LoadMayaPlugin(TESSOM_MAYA6_0_PLUGIN))
        return Run;
    HostExportTiming Timing = TimeHostExport(Output);
    Run = {Timing.Exported, Timing.Seconds, Timing.SceneMegabytes, Timing.PeakMegabytes};
#else
    (void)Shape;
    (void)Count;
    (void)Output;
#endif
    return Run;
}

ExportRun RunExportInChild(SceneShape Shape, int Count, const std::string &Output)
{
    return RunInChildProcess<ExportRun>([&] { return RunExport(Shape, Count, Output); }, {false, 0.0, 0.0, 0.0});
}

void ExportScene(benchmark::State &State, SceneShape Shape)
{
    int Count = (int)State.range(0);
#ifndef TESSOM_MAYA6_0_PLUGIN
    State.SkipWithError("built without the Maya 6.0 plug-in");
    return;
#endif
    ScratchDirectory Directory;
    ExportRun Run = {false, 0.0, 0.0, 0.0};
    for (auto _ : State)
    {
        Run = RunExportInChild(Shape, Count, Directory.File("scene.ts2"));
        if (!Run.Exported)
        {
            State.SkipWithError("the export failed");
            return;
        }
        State.SetIterationTime(Run.Seconds);
    }
    State.counters["peak_MB"] = Run.PeakMegabytes;
    State.counters["scene_MB"] = Run.SceneMegabytes;
    State.counters["us_per_node"] = Run.Seconds * 1e6 / Count;
}

void ExportSiblings(benchmark::State &State)
{
    ExportScene(State, Siblings);
}

void ExportChain(benchmark::State &State)
{
    ExportScene(State, Chain);
}

BENCHMARK(ExportSiblings)->Arg(1000)->Arg(4000)->Arg(20000)->UseManualTime()->Iterations(1)->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ExportChain)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(1)->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
