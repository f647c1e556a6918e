// Animation through the stand-in host:
// - sampling a motion-capture-sized scene's curves (90 curves of 2,700 keys
//   at 2,700 frames);
// - exporting a 60-bone character with 300 frames of keyed animation with
//   "Compress animation data" on and off, side by side. Each export runs in
//   a child process of its own, so that its peak memory is its own.
//   Reported: the export's time (the benchmark's time), the child's peak
//   resident memory ("peak_MB") and the scene's alone ("scene_MB"), the
//   bytes of all knots and controls of the written tracks ("track_KB") and
//   of the file ("file_KB"), and the largest distance of the written tracks
//   from the host's own transforms at every sample: position in
//   centimetres ("max_cm"), orientation in degrees ("max_deg"), scale-shear
//   ("max_scale_shear"). The fitting tolerances are the defaults: 0.01 cm,
//   1 degree, 0.001.

#include "bench/bench_host_export.h"
#include "rt/tessom_math.h"
#include "rt/tessom_object_types.h"
#include "standin/maya/host/maya_host.h"
#include "tests/support/exported_file.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/track_curve_values.h"

#include <maya/MAnimControl.h>
#include <maya/MDGContext.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MTime.h>

#include <benchmark/benchmark.h>


#include <algorithm>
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

// ---- The character export ------------------------------------------------

const int CharacterBones = 60, CharacterFrames = 300, KeyEvery = 5;

// The root and nine chains of six or seven joints hanging from it. Every
// joint turns about all three axes (a key every five frames, auto
// tangents); the root also moves.
std::string CharacterScript()
{
    std::ostringstream Text;
    Text << "playbackOptions -min 1 -max " << CharacterFrames << " -ast 1 -aet " << CharacterFrames << ";";
    for (int Bone = 0; Bone < CharacterBones; ++Bone)
    {
        std::string Name = "j" + std::to_string(Bone);
        int Parent = Bone == 0 ? -1 : (Bone <= 9 ? 0 : Bone - 9);
        Text << "createNode joint -n " << Name;
        if (Parent >= 0)
            Text << " -p j" << Parent;
        Text << "; setAttr \".t\" " << (Bone == 0 ? 0 : 2 * std::sin(Bone)) << " " << (Bone == 0 ? 100 : 8) << " "
             << (Bone == 0 ? 0 : 2 * std::cos(Bone)) << ";";
        std::vector<std::string> Channels = {"rx", "ry", "rz"};
        if (Bone == 0)
            Channels.insert(Channels.end(), {"tx", "ty", "tz"});
        for (size_t Channel = 0; Channel < Channels.size(); ++Channel)
        {
            bool Moves = Channels[Channel][0] == 't';
            std::string Curve = Name + "_" + Channels[Channel];
            int Keys = (CharacterFrames - 1) / KeyEvery + 1;
            Text << "createNode " << (Moves ? "animCurveTL" : "animCurveTA") << " -n " << Curve
                 << "; setAttr \".tan\" 18; setAttr -s " << Keys << " \".ktv[0:" << Keys - 1 << "]\"";
            double Frequency = 0.02 + 0.005 * ((Bone * 3 + Channel) % 7), Phase = Bone + 2.0 * Channel;
            for (int Key = 0; Key < Keys; ++Key)
            {
                int Frame = 1 + Key * KeyEvery;
                double Wave = std::sin(Frequency * Frame + Phase) + 0.3 * std::sin(3.1 * Frequency * Frame);
                Text << " " << Frame << " " << (Moves ? (Channel == 3 ? 0.5 * Frame : 0) + 5 * Wave : 35 * Wave);
            }
            Text << "; connectAttr " << Curve << ".o " << Name << "." << Channels[Channel] << ";";
        }
    }
    return Text.str();
}

struct CharacterRun
{
    bool Exported;
    double Seconds, SceneMegabytes, PeakMegabytes, TrackKilobytes, FileKilobytes;
    double MaxCentimetres, MaxDegrees, MaxScaleShear;
};

double CurveBytes(const curve &Curve)
{
    return 4.0 * (Curve.KnotCount + Curve.ControlCount);
}

MDagPath PathOf(const std::string &Name)
{
    MSelectionList List;
    MDagPath Path;
    List.add(Name.c_str());
    List.getDagPath(0, Path);
    return Path;
}

// The host's local transform of joint Bone at the current time, as the
// plug-in reads it (joints have their pivots at their origins).
void HostLocalTransform(int Bone, real32 *Position, real32 *Orientation, real32 *ScaleShear)
{
    MMatrix World = PathOf("j" + std::to_string(Bone)).inclusiveMatrix();
    int Parent = Bone == 0 ? -1 : (Bone <= 9 ? 0 : Bone - 9);
    MMatrix Local = Parent < 0 ? World : World * PathOf("j" + std::to_string(Parent)).inclusiveMatrix().inverse();
    real32 Linear[9], Rotation[9];
    for (int Row = 0; Row < 3; ++Row)
    {
        Position[Row] = (real32)Local[3][Row];
        for (int Column = 0; Column < 3; ++Column)
            Linear[3 * Row + Column] = (real32)Local[Column][Row];
    }
    PolarDecompose(Linear, 1e-5f, Rotation, ScaleShear);
    QuaternionFromMatrix3x3(Orientation, Rotation);
}

// The largest distances of the written tracks from the host's transforms
// at every sample; the root's samples are taken into the group's
// placement, as "Move to Origin" takes them.
void MeasureTracks(const animation &Animation, CharacterRun &Run)
{
    const track_group &Group = *Animation.TrackGroups[0];
    const Transform &Placement = Group.InitialPlacement;
    const real32 Inverse[4] = {-Placement.Orientation[0], -Placement.Orientation[1], -Placement.Orientation[2],
                               Placement.Orientation[3]};
    const real32 Zero[3] = {0, 0, 0}, Identity[4] = {0, 0, 0, 1}, IdentityScale[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int Steps = (int)std::lround(Animation.Duration / Animation.TimeStep);
    for (int Sample = 0; Sample <= Steps; ++Sample)
    {
        MAnimControl::setCurrentTime(MTime(1 + (CharacterFrames - 1) * (double)Sample / Steps, MTime::uiUnit()));
        real32 Seconds = Sample * Animation.TimeStep;
        for (int Bone = 0; Bone < CharacterBones; ++Bone)
        {
            const transform_track *Track = FindTransformTrack(Group, ("j" + std::to_string(Bone)).c_str());
            if (!Track)
                continue;
            real32 Position[3], Orientation[4], ScaleShear[9], Fitted[9];
            HostLocalTransform(Bone, Position, Orientation, ScaleShear);
            if (Bone == 0)
            {
                VectorSubtract3(Position, Position, Placement.Position);
                RotateVectorByQuaternion(Position, Inverse);
                QuaternionMultiply(Orientation, Inverse, Orientation);
            }
            EvaluateTrackCurve(Track->PositionCurve, 3, false, Animation.TimeStep, Seconds, Zero, Fitted);
            VectorSubtract3(Fitted, Fitted, Position);
            Run.MaxCentimetres = std::max(Run.MaxCentimetres, (double)VectorLength3(Fitted));
            EvaluateTrackCurve(Track->OrientationCurve, 4, true, Animation.TimeStep, Seconds, Identity, Fitted);
            Run.MaxDegrees = std::max(Run.MaxDegrees, TurnDegreesBetween(Fitted, Orientation));
            EvaluateTrackCurve(Track->ScaleShearCurve, 9, false, Animation.TimeStep, Seconds, IdentityScale, Fitted);
            double Squares = 0;
            for (int Index = 0; Index < 9; ++Index)
                Squares += (Fitted[Index] - ScaleShear[Index]) * (Fitted[Index] - ScaleShear[Index]);
            Run.MaxScaleShear = std::max(Run.MaxScaleShear, std::sqrt(Squares));
        }
    }
}

void MeasureFile(const std::string &Output, CharacterRun &Run)
{
    ExportedFile Exported;
    if (!LoadExportedFile(Output, &Exported) || Exported.Info->AnimationCount != 1 ||
        Exported.Info->Animations[0]->TrackGroupCount != 1)
    {
        Run.Exported = false;
        return;
    }
    Run.FileKilobytes = (double)Exported.File.Header.TotalSize / 1024.0;
    const animation &Animation = *Exported.Info->Animations[0];
    const track_group &Group = *Animation.TrackGroups[0];
    double Bytes = 0;
    for (int32 Index = 0; Index < Group.TransformTrackCount; ++Index)
    {
        const transform_track &Track = Group.TransformTracks[Index];
        Bytes += CurveBytes(Track.PositionCurve) + CurveBytes(Track.OrientationCurve) +
                 CurveBytes(Track.ScaleShearCurve);
    }
    for (int32 Index = 0; Index < Group.VectorTrackCount; ++Index)
        Bytes += CurveBytes(Group.VectorTracks[Index].ValueCurve);
    Run.TrackKilobytes = Bytes / 1024.0;
    MeasureTracks(Animation, Run);
}

// In the child: the scene, the plug-in, the settings, then the timed
// export, and the written file measured against the host.
CharacterRun ExportCharacter(bool Compressed, const std::string &Output)
{
    CharacterRun Run = {};
#ifdef TESSOM_MAYA6_0_PLUGIN
    SetMayaMessageSink(Silence, nullptr);
    if (!RunMel(CharacterScript()) || !LoadMayaPlugin(TESSOM_MAYA6_0_PLUGIN))
        return Run;
    for (int Bone = 0; !Compressed && Bone < CharacterBones; ++Bone)
        if (!RunMel("TessomSetValue \"Compress animation data\" 0 boneanim j" + std::to_string(Bone)))
            return Run;
    HostExportTiming Timing = TimeHostExport(Output);
    Run.Exported = Timing.Exported;
    Run.Seconds = Timing.Seconds;
    Run.SceneMegabytes = Timing.SceneMegabytes;
    Run.PeakMegabytes = Timing.PeakMegabytes;
    if (Run.Exported)
        MeasureFile(Output, Run);
#else
    (void)Compressed;
    (void)Output;
#endif
    return Run;
}

void BM_ExportCharacter(benchmark::State &State)
{
#ifndef TESSOM_MAYA6_0_PLUGIN
    State.SkipWithError("built without the Maya 6.0 plug-in");
    return;
#endif
    bool Compressed = State.range(0) != 0;
    ScratchDirectory Directory;
    CharacterRun Run = {};
    for (auto _ : State)
    {
        std::string Output = Directory.File("character.ts2");
        Run = RunInChildProcess<CharacterRun>([&] { return ExportCharacter(Compressed, Output); }, CharacterRun{});
        if (!Run.Exported)
        {
            State.SkipWithError("the export failed");
            return;
        }
        State.SetIterationTime(Run.Seconds);
    }
    State.SetLabel(Compressed ? "compressed" : "raw");
    State.counters["peak_MB"] = Run.PeakMegabytes;
    State.counters["scene_MB"] = Run.SceneMegabytes;
    State.counters["track_KB"] = Run.TrackKilobytes;
    State.counters["file_KB"] = Run.FileKilobytes;
    State.counters["max_cm"] = Run.MaxCentimetres;
    State.counters["max_deg"] = Run.MaxDegrees;
    State.counters["max_scale_shear"] = Run.MaxScaleShear;
}
BENCHMARK(BM_ExportCharacter)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
}  // namespace
