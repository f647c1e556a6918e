// Morph targets through the stand-in host: a grid mesh of 50,176 vertices
// (224 x 224, 49,729 quads, one UV set) with a blend shape in front of a
// skin of four joints, as Maya 2018 saves such a scene, exported with
// "Extract frame-by-frame" over 100 and 1,000 frames, with "Create vertex
// morph curves" off and on, without file compression (so that the time is
// the morph targets', not the compressor's). The blend shape's weight and
// three of the joints are keyed over the whole range. Each export runs in a child
// process of its own, so that its peak memory is its own. Reported: the
// export's time (the benchmark's time), the child's peak resident memory
// ("peak_MB") and the scene's alone ("scene_MB"), the frames the file kept
// ("frames": one mesh gives room for 255), whether the curves were made
// ("curves": 0 when their samples did not fit in memory) and the file's
// size ("file_MB").

#include "bench/bench_host_export.h"
#include "tests/support/scratch_directory.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const int Side = 224;  // points along each edge of the grid
const int Vertices = Side * Side;
const int Joints = 4;
const double JointSpacing = (Side - 1) / 4.0;

int Point(int X, int Y)
{
    return Y * Side + X;
}
int Horizontal(int X, int Y)
{
    return Y * (Side - 1) + X;
}
int Vertical(int X, int Y)
{
    return Side * (Side - 1) + Y * Side + X;
}

// The skin weights of a point at x along the chain: the two nearest joints.
void Weights(int X, int *First, double *Share)
{
    double Along = X / JointSpacing;
    *First = std::min((int)Along, Joints - 2);
    *Share = std::min(1.0, Along - *First);
}

std::string KeyedCurve(const char *Type, const std::string &Name, int Frames, double Amplitude, double Offset)
{
    std::ostringstream Text;
    int Keys = std::max(2, Frames / 10 + 1);
    Text << "createNode " << Type << " -n \"" << Name << "\";\n\tsetAttr \".tan\" 18;\n\tsetAttr \".wgt\" no;\n"
         << "\tsetAttr -s " << Keys << " \".ktv[0:" << Keys - 1 << "]\"";
    for (int Key = 0; Key < Keys; ++Key)
    {
        double Frame = 1 + (Frames - 1) * (double)Key / (Keys - 1);
        Text << " " << Frame << " " << Offset + Amplitude * std::sin(0.7 * Key);
    }
    Text << ";\n";
    return Text.str();
}

// The scene as Maya 2018 writes it: the grid's original shape, a tweak, the
// blend shape (one target lifting the grid into a bump) and the skin.
std::string SceneText(int Frames)
{
    std::ostringstream Text;
    Text << "//Maya ASCII 2018 scene\n//Name: grid.ma\nrequires maya \"2018\";\n"
         << "currentUnit -l centimeter -a degree -t film;\n"
         << "createNode transform -n \"grid\";\n"
         << "createNode mesh -n \"gridShape\" -p \"grid\";\n\tsetAttr -s 3 \".iog[0].og\";\n"
         << "\tsetAttr \".iog[0].og[0].gcl\" -type \"componentList\" 1 \"vtx[*]\";\n"
         << "\tsetAttr \".iog[0].og[1].gcl\" -type \"componentList\" 1 \"vtx[*]\";\n"
         << "\tsetAttr \".iog[0].og[2].gcl\" -type \"componentList\" 1 \"vtx[*]\";\n"
         << "\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n\tsetAttr \".cuvs\" -type \"string\" \"map1\";\n"
         << "createNode mesh -n \"gridShapeOrig\" -p \"grid\";\n\tsetAttr \".io\" yes;\n"
         << "\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n"
         << "\tsetAttr -s " << Vertices << " \".uvst[0].uvsp[0:" << Vertices - 1 << "]\" -type \"float2\"";
    for (int Y = 0; Y < Side; ++Y)
        for (int X = 0; X < Side; ++X)
            Text << " " << X / (Side - 1.0) << " " << Y / (Side - 1.0);
    Text << ";\n\tsetAttr \".cuvs\" -type \"string\" \"map1\";\n\tsetAttr -s " << Vertices << " \".vt[0:"
         << Vertices - 1 << "]\"";
    for (int Y = 0; Y < Side; ++Y)
        for (int X = 0; X < Side; ++X)
            Text << " " << X << " 0 " << Y;
    int Edges = 2 * Side * (Side - 1);
    Text << ";\n\tsetAttr -s " << Edges << " \".ed[0:" << Edges - 1 << "]\"";
    for (int Y = 0; Y < Side; ++Y)
        for (int X = 0; X + 1 < Side; ++X)
            Text << " " << Point(X, Y) << " " << Point(X + 1, Y) << " 1";
    for (int Y = 0; Y + 1 < Side; ++Y)
        for (int X = 0; X < Side; ++X)
            Text << " " << Point(X, Y) << " " << Point(X, Y + 1) << " 1";
    int Faces = (Side - 1) * (Side - 1);
    Text << ";\n\tsetAttr -s " << Faces << " \".fc[0:" << Faces - 1 << "]\" -type \"polyFaces\"";
    for (int Y = 0; Y + 1 < Side; ++Y)
        for (int X = 0; X + 1 < Side; ++X)
            Text << "\n\t\tf 4 " << Horizontal(X, Y) << " " << Vertical(X + 1, Y) << " " << -1 - Horizontal(X, Y + 1)
                 << " " << -1 - Vertical(X, Y) << " mu 0 4 " << Point(X, Y) << " " << Point(X + 1, Y) << " "
                 << Point(X + 1, Y + 1) << " " << Point(X, Y + 1);
    Text << ";\n";
    for (int Joint = 0; Joint < Joints; ++Joint)
    {
        std::string Parent = Joint ? " -p \"j" + std::to_string(Joint - 1) + "\"" : "";
        Text << "createNode joint -n \"j" << Joint << "\"" << Parent << ";\n\tsetAttr \".t\" -type \"double3\" "
             << (Joint ? JointSpacing : 0) << " 0 0 ;\n";
        if (Joint)
            Text << KeyedCurve("animCurveTA", "j" + std::to_string(Joint) + "_rotateY", Frames, 25, 0);
    }
    Text << "createNode blendShape -n \"blendShape1\";\n\tsetAttr \".it[0].itg[0].iti[6000].ipt\" -type \"pointArray\" "
         << Vertices;
    for (int Y = 0; Y < Side; ++Y)
        for (int X = 0; X < Side; ++X)
            Text << " 0 " << 20 * std::sin(X * 0.05) * std::cos(Y * 0.05) << " 0 1";
    Text << " ;\n\tsetAttr \".it[0].itg[0].iti[6000].ict\" -type \"componentList\" 1 \"vtx[0:" << Vertices - 1
         << "]\";\n"
         << KeyedCurve("animCurveTU", "blendShape1_bump", Frames, 0.5, 0.5)
         << "createNode skinCluster -n \"skinCluster1\";\n\tsetAttr -s " << Vertices << " \".wl\";\n\tsetAttr \".wl[0:"
         << Vertices - 1 << "].w\"";
    for (int Y = 0; Y < Side; ++Y)
        for (int X = 0; X < Side; ++X)
        {
            int First = 0;
            double Share = 0;
            Weights(X, &First, &Share);
            Text << "\n\t\t2 " << First << " " << 1 - Share << " " << First + 1 << " " << Share;
        }
    Text << ";\n\tsetAttr -s " << Joints << " \".pm\";\n";
    for (int Joint = 0; Joint < Joints; ++Joint)
        Text << "\tsetAttr \".pm[" << Joint << "]\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 " << -Joint * JointSpacing
             << " 0 0 1;\n";
    Text << "\tsetAttr \".gm\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1;\n"
         << "createNode tweak -n \"tweak1\";\n";
    for (const char *Deformer : {"skinCluster1", "tweak1", "blendShape1"})
        Text << "createNode objectSet -n \"" << Deformer << "Set\";\n\tsetAttr \".vo\" yes;\n"
             << "createNode groupId -n \"" << Deformer << "GroupId\";\n"
             << "createNode groupParts -n \"" << Deformer << "GroupParts\";\n"
             << "\tsetAttr \".ic\" -type \"componentList\" 1 \"vtx[*]\";\n";
    Text << "connectAttr \"skinCluster1.og[0]\" \"gridShape.i\";\n"
         << "connectAttr \"skinCluster1GroupParts.og\" \"skinCluster1.ip[0].ig\";\n"
         << "connectAttr \"blendShape1.og[0]\" \"skinCluster1GroupParts.ig\";\n"
         << "connectAttr \"blendShape1GroupParts.og\" \"blendShape1.ip[0].ig\";\n"
         << "connectAttr \"tweak1.og[0]\" \"blendShape1GroupParts.ig\";\n"
         << "connectAttr \"tweak1GroupParts.og\" \"tweak1.ip[0].ig\";\n"
         << "connectAttr \"gridShapeOrig.w\" \"tweak1GroupParts.ig\";\n"
         << "connectAttr \"blendShape1_bump.o\" \"blendShape1.w[0]\";\n";
    int Group = 0;
    for (const char *Deformer : {"skinCluster1", "tweak1", "blendShape1"})
    {
        Text << "connectAttr \"" << Deformer << "GroupId.id\" \"gridShape.iog.og[" << Group << "].gid\";\n"
             << "connectAttr \"" << Deformer << "GroupId.id\" \"" << Deformer << ".ip[0].gi\";\n"
             << "connectAttr \"" << Deformer << "GroupId.id\" \"" << Deformer << "GroupParts.gi\";\n"
             << "connectAttr \"" << Deformer << "GroupId.msg\" \"" << Deformer << "Set.gn\" -na;\n"
             << "connectAttr \"gridShape.iog.og[" << Group << "]\" \"" << Deformer << "Set.dsm\" -na;\n"
             << "connectAttr \"" << Deformer << ".msg\" \"" << Deformer << "Set.ub[0]\";\n";
        ++Group;
    }
    for (int Joint = 0; Joint < Joints; ++Joint)
    {
        Text << "connectAttr \"j" << Joint << ".wm\" \"skinCluster1.ma[" << Joint << "]\";\n";
        if (Joint)
            Text << "connectAttr \"j" << Joint << "_rotateY.o\" \"j" << Joint << ".ry\";\n";
    }
    Text << "connectAttr \"gridShape.iog\" \":initialShadingGroup.dsm\" -na;\n// End of grid.ma\n";
    return Text.str();
}

struct MorphRun
{
    bool Exported;
    double Seconds, SceneMegabytes, PeakMegabytes, FileMegabytes;
    int FramesKept;
    bool CurvesDropped;
};

// The frames kept and whether the curves were dropped, from the export
// log's warnings that say so (they go to the log, not to the host's
// messages).
struct Warnings
{
    int Kept = -1;
    bool CurvesDropped = false;
};

Warnings ReadWarnings(const std::string &LogFile)
{
    Warnings Seen;
    std::ifstream In(LogFile);
    for (std::string Line; std::getline(In, Line);)
    {
        size_t Kept = Line.find("; the first ");
        if (Kept != std::string::npos)
            Seen.Kept = std::atoi(Line.c_str() + Kept + std::strlen("; the first "));
        Seen.CurvesDropped = Seen.CurvesDropped || Line.find("gets no vertex morph curves") != std::string::npos;
    }
    return Seen;
}

// In the child: the scene, the plug-in, the settings, then the timed export.
MorphRun ExportGrid(const std::string &Scene, int Frames, bool Curves, const std::string &Output)
{
    MorphRun Run = {};
#ifdef TESSOM_MAYA6_0_PLUGIN
    SetMayaMessageSink([](MayaMessageKind, const char *, void *) {}, nullptr);  // the settings' echo
    std::string Range = std::to_string(Frames);
    std::string Settings = "playbackOptions -min 1 -max " + Range + " -ast 1 -aet " + Range +
                           "; TessomSetValue \"File compression\" \"No compression\" global File"
                           "; TessomSetValue \"Extract frame-by-frame\" 1 mesh gridShape"
                           "; TessomSetValue \"Create vertex morph curves\" " +
                           (Curves ? "1" : "0") +
                           " mesh gridShape; TessomSetValue \"Bones per vertex\" 2 mesh gridShape";
    std::string LogFile = Output + ".log";
    if (!RunMel("file -o -f \"" + Scene + "\"") || !LoadMayaPlugin(TESSOM_MAYA6_0_PLUGIN) || !RunMel(Settings) ||
        !RunMel("TessomStartLogging \"" + LogFile + "\""))
        return Run;
    HostExportTiming Timing = TimeHostExport(Output);
    RunMel("TessomStopLogging");
    Warnings Seen = ReadWarnings(LogFile);
    std::remove(LogFile.c_str());
    Run.Exported = Timing.Exported;
    Run.Seconds = Timing.Seconds;
    Run.SceneMegabytes = Timing.SceneMegabytes;
    Run.PeakMegabytes = Timing.PeakMegabytes;
    Run.FramesKept = Seen.Kept >= 0 ? Seen.Kept : Frames;
    struct stat Written = {};
    if (stat(Output.c_str(), &Written) == 0)
        Run.FileMegabytes = (double)Written.st_size / (1024.0 * 1024.0);
    Run.CurvesDropped = Seen.CurvesDropped;
#else
    (void)Scene;
    (void)Frames;
    (void)Curves;
    (void)Output;
#endif
    return Run;
}

void BM_ExportMorphTargets(benchmark::State &State)
{
#ifndef TESSOM_MAYA6_0_PLUGIN
    State.SkipWithError("built without the Maya 6.0 plug-in");
    return;
#endif
    int Frames = (int)State.range(0);
    bool Curves = State.range(1) != 0;
    ScratchDirectory Directory;
    std::string Scene = Directory.File("grid.ma");
    {
        std::ofstream Out(Scene, std::ios::binary);
        Out << SceneText(Frames);
    }
    MorphRun Run = {};
    for (auto _ : State)
    {
        std::string Output = Directory.File("grid.ts2");
        Run = RunInChildProcess<MorphRun>([&] { return ExportGrid(Scene, Frames, Curves, Output); }, MorphRun{});
        std::remove(Output.c_str());
        if (!Run.Exported)
        {
            State.SkipWithError("the export failed");
            return;
        }
        State.SetIterationTime(Run.Seconds);
    }
    State.SetLabel(Curves ? "curves" : "frames");
    State.counters["peak_MB"] = Run.PeakMegabytes;
    State.counters["scene_MB"] = Run.SceneMegabytes;
    State.counters["frames"] = Run.FramesKept;
    State.counters["curves"] = Curves && !Run.CurvesDropped;
    State.counters["file_MB"] = Run.FileMegabytes;
}
BENCHMARK(BM_ExportMorphTargets)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
} // namespace
