// Animation through the stand-in host: sampling a motion-capture-sized
// scene's curves (90 curves of 2,700 keys at 2,700 frames).

#include "standin/maya/host/maya_host.h"

#include <maya/MDGContext.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const int CaptureBones = 30, CaptureFrames = 2700;

void Silence(MayaMessageKind, const char *, void *) {}

// 30 transforms whose translations carry one key per frame (a baked
// capture: spline tangents, 2,700 keys a curve).
std::vector<MPlug> BuildCaptureScene()
{
    ResetMayaScene();
    std::vector<MPlug> Plugs;
    for (int Bone = 0; Bone < CaptureBones; ++Bone)
    {
        std::ostringstream Text;
        Text << "createNode transform -n bone" << Bone << ";";
        for (const char *Axis : {"x", "y", "z"})
        {
            std::string Curve = "bone" + std::to_string(Bone) + "_t" + Axis;
            Text << "createNode animCurveTL -n " << Curve << "; setAttr \".tan\" 9; setAttr -s " << CaptureFrames
                 << " \".ktv[0:" << CaptureFrames - 1 << "]\"";
            for (int Frame = 0; Frame < CaptureFrames; ++Frame)
                Text << " " << Frame + 1 << " " << std::sin(0.01 * Frame * (Bone + 1) + Axis[0]) * 10;
            Text << "; connectAttr " << Curve << ".o bone" << Bone << ".t" << Axis << ";";
        }
        RunMel(Text.str());
        MSelectionList List;
        List.add(("bone" + std::to_string(Bone)).c_str());
        MObject Node;
        List.getDependNode(0, Node);
        for (const char *Axis : {"tx", "ty", "tz"})
            Plugs.push_back(MFnDependencyNode(Node).findPlug(Axis));
    }
    return Plugs;
}

void BM_SampleMotionCaptureCurves(benchmark::State &State)
{
    SetMayaMessageSink(Silence, nullptr);
    std::vector<MPlug> Plugs = BuildCaptureScene();
    double Checksum = 0;
    for (auto _ : State)
    {
        for (int Frame = 0; Frame < CaptureFrames; ++Frame)
        {
            MDGContext At(MTime(Frame + 1.5, MTime::kFilm));
            for (MPlug &Plug : Plugs)
            {
                double Value = 0;
                Plug.getValue(Value, At);
                Checksum += Value;
            }
        }
    }
    benchmark::DoNotOptimize(Checksum);
    State.counters["evaluations"] = (double)Plugs.size() * CaptureFrames;
    ResetMayaScene();
    SetMayaMessageSink(nullptr, nullptr);
}
BENCHMARK(BM_SampleMotionCaptureCurves)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
