// B-spline fitting: fits per second, knots per curve and the largest error
// actually measured, for 1,000 curves of 2,000 samples (3 components, degree
// 2, tolerance 0.01) of smooth, noisy and discontinuous signals; and for real
// motion capture (the BVH clips of the assimp test models), every joint's
// local position and orientation fitted at 0.1 cm and 0.5 degree, as the
// animation conversion does with its default curve types. For the clips the
// knots and bytes per second of animation stand beside the size of the raw
// samples (3 + 4 reals per joint and frame). The clip benchmarks skip with a
// message when the files are absent.

#include "rt/tessom_bspline_evaluation.h"
#include "rt/tessom_bspline_fitting.h"
#include "rt/tessom_math.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <glob.h>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const int32 CurveCount = 1000;
const int32 SampleCount = 2000;
const int32 Dimension = 3;
const int32 Degree = 2;
const real32 SignalTolerance = 0.01f;
const real32 DegreesToRadians = 0.017453292f;

// Flags as the animation conversion passes them: leading knots and pinned
// ends, plus jump and crease knots where it allows them.
const uint32 PlainFlags = 0x30;
const uint32 DiscontinuityFlags = 0x36;
const uint32 QuaternionFlags = 0x31;

struct FitBuffers
{
    BSplineSolver *Solver;
    std::vector<real32> Knots;
    std::vector<real32> Controls;

    FitBuffers(int32 Samples)
        : Solver(AllocateBSplineSolver(Degree, Samples)), Knots(GetMaximumKnotCount(Degree, Samples)),
          Controls(4 * Knots.size())
    {
    }
    ~FitBuffers() { DeallocateBSplineSolver(Solver); }
};

// One run of samples and how it is fitted. Limit is the tolerance in the
// unit the measure below reports (a distance, or degrees).
struct CurveRun
{
    const real32 *Samples;
    int32 SampleTotal;
    int32 Components;
    uint32 Flags;
    real32 Tolerance;
    real32 JumpThreshold;
    real32 CreaseThreshold;
    real32 TimeStep;
    real32 Limit;
};

// The largest error found and the samples beyond their run's limit.
struct FitMeasure
{
    real32 Largest = 0.0f;
    int64 OverLimit = 0;
};

int32 FitRun(FitBuffers &Buffers, const CurveRun &Run)
{
    return FitBSplineToSamples(Buffers.Solver, Run.TimeStep, Run.SampleTotal, Run.Samples, Run.Flags, Run.Tolerance,
                               Run.JumpThreshold, Run.CreaseThreshold, Run.Components, Degree, Buffers.Knots.data(),
                               Buffers.Controls.data());
}

// The error of one sample against the fitted value: a distance, or for
// quaternions the angle between the two rotations in degrees.
double SampleError(const real32 *Sample, const real32 *Value, int32 Components, bool Quaternions)
{
    double Sum = 0.0, Dot = 0.0, Length = 0.0;
    for (int32 C = 0; C < Components; ++C)
    {
        Sum += (Sample[C] - Value[C]) * (double)(Sample[C] - Value[C]);
        Dot += Sample[C] * (double)Value[C];
        Length += Value[C] * (double)Value[C];
    }
    if (!Quaternions)
        return std::sqrt(Sum);
    return 2.0 * std::acos(std::fmin(1.0, std::fabs(Dot) / std::sqrt(Length))) / DegreesToRadians;
}

// Fits the run and measures the curve at every sample, first and last
// included.
int32 FitAndMeasure(FitBuffers &Buffers, const CurveRun &Run, FitMeasure &Measure)
{
    int32 KnotCount = FitRun(Buffers, Run);
    bool Quaternions = (Run.Flags & BSplineFitQuaternions) != 0;
    curve Curve{Degree, KnotCount, Buffers.Knots.data(), KnotCount * Run.Components, Buffers.Controls.data()};
    for (int32 Index = 0; Index < Run.SampleTotal; ++Index)
    {
        real32 T = (real32)Index * Run.TimeStep;
        real32 Value[4];
        SampleSpline(Run.Components, Quaternions, &Curve, LocateKnotSpan(KnotCount, Buffers.Knots.data(), T), T,
                     Value);
        double Error = SampleError(Run.Samples + (size_t)Index * Run.Components, Value, Run.Components, Quaternions);
        Measure.Largest = std::fmax(Measure.Largest, (real32)Error);
        Measure.OverLimit += Error > Run.Limit * 1.0001;
    }
    return KnotCount;
}

enum SignalKind
{
    SmoothSignal,
    NoisySignal,
    DiscontinuousSignal
};

// Sums of slow sines; the noisy kind adds uniform noise of half the
// tolerance; the discontinuous kind adds steps and kinks about every 200
// samples.
std::vector<real32> MakeSignals(SignalKind Kind)
{
    std::mt19937 Engine(1234 + Kind);
    std::uniform_real_distribution<real32> Unit(0.0f, 1.0f);
    std::vector<real32> Samples((size_t)CurveCount * SampleCount * Dimension);
    for (int32 Curve = 0; Curve < CurveCount; ++Curve)
    {
        for (int32 C = 0; C < Dimension; ++C)
        {
            real32 Frequency[3], Phase[3], Amplitude[3];
            for (int32 H = 0; H < 3; ++H)
            {
                Frequency[H] = 0.02f * Unit(Engine);
                Phase[H] = 6.28f * Unit(Engine);
                Amplitude[H] = Unit(Engine);
            }
            real32 Offset = 0.0f, Slope = 0.0f;
            for (int32 I = 0; I < SampleCount; ++I)
            {
                if (Kind == DiscontinuousSignal && I > 0 && Unit(Engine) < 1.0f / 200.0f)
                {
                    if (Unit(Engine) < 0.5f)
                        Offset += Unit(Engine) < 0.5f ? -0.5f - Unit(Engine) : 0.5f + Unit(Engine);
                    else
                        Slope += 0.02f * (Unit(Engine) - 0.5f);
                }
                Offset += Slope;
                real32 Value = Offset;
                for (int32 H = 0; H < 3; ++H)
                    Value += Amplitude[H] * std::sin(Frequency[H] * I + Phase[H]);
                if (Kind == NoisySignal)
                    Value += SignalTolerance * (Unit(Engine) - 0.5f);
                Samples[((size_t)Curve * SampleCount + I) * Dimension + C] = Value;
            }
        }
    }
    return Samples;
}

void BM_FitSignals(benchmark::State &State)
{
    SignalKind Kind = (SignalKind)State.range(0);
    static std::vector<real32> Signals[3];
    if (Signals[Kind].empty())
        Signals[Kind] = MakeSignals(Kind);
    const std::vector<real32> &Samples = Signals[Kind];
    uint32 Flags = Kind == DiscontinuousSignal ? DiscontinuityFlags : PlainFlags;
    const real32 TimeStep = 1.0f / 30.0f;
    FitBuffers Buffers(SampleCount);
    auto CurveAt = [&](int32 Curve) {
        return CurveRun{&Samples[(size_t)Curve * SampleCount * Dimension], SampleCount, Dimension, Flags,
                        SignalTolerance, 0.25f, 0.05f, TimeStep, SignalTolerance};
    };
    int64 Knots = 0;
    for (auto _ : State)
    {
        Knots = 0;
        for (int32 Curve = 0; Curve < CurveCount; ++Curve)
            Knots += FitRun(Buffers, CurveAt(Curve));
        benchmark::DoNotOptimize(Knots);
    }
    // The measured error, once, outside the timing.
    FitMeasure Measure;
    for (int32 Curve = 0; Curve < CurveCount; ++Curve)
        FitAndMeasure(Buffers, CurveAt(Curve), Measure);
    State.counters["curves/s"] =
        benchmark::Counter((double)CurveCount, benchmark::Counter::kIsIterationInvariantRate);
    State.counters["knots/curve"] = (double)Knots / CurveCount;
    State.counters["max_error"] = Measure.Largest;
    State.counters["tolerance"] = SignalTolerance;
    State.counters["over_tolerance"] = (double)Measure.OverLimit / ((double)CurveCount * SampleCount);
}
BENCHMARK(BM_FitSignals)
    ->ArgName("smooth_noisy_discontinuous")
    ->Arg(SmoothSignal)
    ->Arg(NoisySignal)
    ->Arg(DiscontinuousSignal)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A BVH clip read as local joint transforms: per joint its offset plus
// position channels, and the product of its rotation channels in the order
// the file lists them.
struct MotionClip
{
    std::string Name;
    real32 CentimetresPerUnit = 1.0f;
    int32 JointCount = 0;
    int32 FrameCount = 0;
    real32 FrameTime = 0.0f;
    std::vector<real32> Positions;     // joint-major: 3 reals per frame
    std::vector<real32> Orientations;  // joint-major: 4 reals per frame
};

struct BvhJoint
{
    real32 Offset[3];
    std::vector<std::string> Channels;
};

bool ReadBvhHierarchy(std::istream &In, std::vector<BvhJoint> &Joints)
{
    std::string Word;
    int32 Depth = 0;
    bool InEndSite = false;
    int32 EndSiteDepth = 0;
    while (In >> Word)
    {
        if (Word == "ROOT" || Word == "JOINT")
        {
            In >> Word;
            Joints.push_back(BvhJoint{{0, 0, 0}, {}});
        }
        else if (Word == "End")
        {
            In >> Word;
            InEndSite = true;
            EndSiteDepth = Depth;
        }
        else if (Word == "{")
        {
            ++Depth;
        }
        else if (Word == "}")
        {
            if (--Depth == EndSiteDepth)
                InEndSite = false;
        }
        else if (Word == "OFFSET")
        {
            real32 Offset[3];
            if (!(In >> Offset[0] >> Offset[1] >> Offset[2]))
                return false;
            if (!InEndSite && !Joints.empty())
                std::memcpy(Joints.back().Offset, Offset, sizeof(Offset));
        }
        else if (Word == "CHANNELS")
        {
            int32 Count;
            if (!(In >> Count) || Joints.empty() || Count < 0 || Count > 6)
                return false;
            Joints.back().Channels.resize(Count);
            for (std::string &Channel : Joints.back().Channels)
                In >> Channel;
        }
        else if (Word == "MOTION")
        {
            return Depth == 0 && !Joints.empty();
        }
    }
    return false;
}

void AxisQuaternion(int32 Axis, real32 Degrees, real32 *Q)
{
    real32 Half = Degrees * DegreesToRadians * 0.5f;
    Q[0] = Q[1] = Q[2] = 0.0f;
    Q[Axis] = std::sin(Half);
    Q[3] = std::cos(Half);
}

bool ReadBvh(const std::string &Path, MotionClip &Clip)
{
    std::ifstream File(Path);
    std::vector<BvhJoint> Joints;
    if (!File || !ReadBvhHierarchy(File, Joints))
        return false;
    std::string Word;
    int32 Frames = 0;
    if (!(File >> Word >> Frames) || Word != "Frames:" || Frames < 1)
        return false;
    if (!(File >> Word >> Word >> Clip.FrameTime) || Clip.FrameTime <= 0.0f)
        return false;
    Clip.JointCount = (int32)Joints.size();
    Clip.FrameCount = Frames;
    Clip.Positions.assign((size_t)Clip.JointCount * Frames * 3, 0.0f);
    Clip.Orientations.assign((size_t)Clip.JointCount * Frames * 4, 0.0f);
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        for (int32 J = 0; J < Clip.JointCount; ++J)
        {
            real32 *Position = &Clip.Positions[((size_t)J * Frames + Frame) * 3];
            real32 *Orientation = &Clip.Orientations[((size_t)J * Frames + Frame) * 4];
            VectorCopy3(Position, Joints[J].Offset);
            Orientation[0] = Orientation[1] = Orientation[2] = 0.0f;
            Orientation[3] = 1.0f;
            for (const std::string &Channel : Joints[J].Channels)
            {
                real32 Value;
                if (!(File >> Value) || Channel.size() < 2)
                    return false;
                int32 Axis = Channel[0] - 'X';
                if (Axis < 0 || Axis > 2)
                    return false;
                if (Channel.find("position") != std::string::npos)
                {
                    Position[Axis] += Value;
                }
                else
                {
                    real32 Turn[4];
                    AxisQuaternion(Axis, Value, Turn);
                    QuaternionMultiply(Orientation, Orientation, Turn);
                }
            }
        }
    }
    for (int32 J = 0; J < Clip.JointCount; ++J)
        EnsureQuaternionContinuity(Frames, &Clip.Orientations[(size_t)J * Frames * 4]);
    return true;
}

// The CMU clips (named like 01_03.bvh) keep the capture's unit of 1/0.45
// inch; the others are taken to be in centimetres.
real32 CentimetresPerUnit(const std::string &Name)
{
    bool Cmu = Name.size() > 3 && std::isdigit((unsigned char)Name[0]) && std::isdigit((unsigned char)Name[1]) &&
               Name[2] == '_';
    return Cmu ? 2.54f / 0.45f : 1.0f;
}

std::vector<MotionClip> &MotionClips()
{
    static std::vector<MotionClip> Clips;
    static bool Loaded = false;
    if (!Loaded)
    {
        Loaded = true;
        glob_t Found;
        if (glob("/usr/share/assimp/models/BVH/*.bvh", 0, nullptr, &Found) == 0)
        {
            for (size_t I = 0; I < Found.gl_pathc; ++I)
            {
                MotionClip Clip;
                std::string Path = Found.gl_pathv[I];
                Clip.Name = Path.substr(Path.find_last_of('/') + 1);
                Clip.CentimetresPerUnit = CentimetresPerUnit(Clip.Name);
                if (ReadBvh(Path, Clip))
                    Clips.push_back(std::move(Clip));
                else
                    std::fprintf(stderr, "%s: not a BVH clip this reader understands\n", Path.c_str());
            }
            globfree(&Found);
        }
    }
    return Clips;
}

// How the clips are fitted: as the animation conversion does by default,
// or with its jump and crease knots allowed at their default thresholds
// (10 cm, 10 degrees).
struct MotionFitting
{
    const char *Name;
    uint32 PositionFlags;
    uint32 OrientationFlags;
};
const MotionFitting DefaultFitting = {"default", PlainFlags, QuaternionFlags};
const MotionFitting JumpFitting = {"jumps", DiscontinuityFlags, DiscontinuityFlags | QuaternionFlags};

struct MotionFitResult
{
    int64 PositionKnots = 0;
    int64 OrientationKnots = 0;
    FitMeasure Positions;     // in the clip's units
    FitMeasure Orientations;  // in degrees
};

void FitClip(const MotionClip &Clip, const MotionFitting &Fitting, FitBuffers &Buffers, bool Measure,
             MotionFitResult &Result)
{
    const int32 Frames = Clip.FrameCount;
    const real32 PositionTolerance = 0.1f / Clip.CentimetresPerUnit;
    const real32 PositionJump = 10.0f / Clip.CentimetresPerUnit;
    const real32 OrientationTolerance = 1.0f - std::cos(0.5f * DegreesToRadians * 0.5f);
    const real32 OrientationJump = 1.0f - std::cos(10.0f * DegreesToRadians * 0.5f);
    for (int32 J = 0; J < Clip.JointCount; ++J)
    {
        CurveRun Position{&Clip.Positions[(size_t)J * Frames * 3], Frames, 3, Fitting.PositionFlags,
                          PositionTolerance, PositionJump, PositionJump, Clip.FrameTime, PositionTolerance};
        CurveRun Orientation{&Clip.Orientations[(size_t)J * Frames * 4], Frames, 4, Fitting.OrientationFlags,
                             OrientationTolerance, OrientationJump, OrientationJump, Clip.FrameTime, 0.5f};
        Result.PositionKnots +=
            Measure ? FitAndMeasure(Buffers, Position, Result.Positions) : FitRun(Buffers, Position);
        Result.OrientationKnots +=
            Measure ? FitAndMeasure(Buffers, Orientation, Result.Orientations) : FitRun(Buffers, Orientation);
    }
}

void FitMotionCapture(benchmark::State &State, const MotionClip *Found, const MotionFitting *Fitting)
{
    if (!Found)
    {
        State.SkipWithError("no BVH clip: /usr/share/assimp/models/BVH/*.bvh is absent (package assimp-testmodels)");
        return;
    }
    const MotionClip &Clip = *Found;
    FitBuffers Buffers(Clip.FrameCount);
    for (auto _ : State)
    {
        MotionFitResult Timed;
        FitClip(Clip, *Fitting, Buffers, false, Timed);
        benchmark::DoNotOptimize(Timed.PositionKnots);
    }
    MotionFitResult Result;
    FitClip(Clip, *Fitting, Buffers, true, Result);
    double Seconds = (double)(Clip.FrameCount - 1) * Clip.FrameTime;
    // A knot is one real; each carries a control point of 3 or 4 reals.
    double FittedBytes = 4.0 * (Result.PositionKnots * (1 + 3) + Result.OrientationKnots * (1 + 4));
    double RawBytes = 4.0 * (3 + 4) * (double)Clip.JointCount * Clip.FrameCount;
    State.counters["curves/s"] =
        benchmark::Counter(2.0 * Clip.JointCount, benchmark::Counter::kIsIterationInvariantRate);
    State.counters["joints"] = Clip.JointCount;
    State.counters["seconds"] = Seconds;
    State.counters["knots/s_anim"] = (Result.PositionKnots + Result.OrientationKnots) / Seconds;
    State.counters["bytes/s_anim"] = FittedBytes / Seconds;
    State.counters["raw_bytes/s_anim"] = RawBytes / Seconds;
    State.counters["raw/fitted"] = RawBytes / FittedBytes;
    State.counters["max_cm"] = Result.Positions.Largest * Clip.CentimetresPerUnit;
    State.counters["max_deg"] = Result.Orientations.Largest;
    State.counters["over_tolerance"] = (double)(Result.Positions.OverLimit + Result.Orientations.OverLimit) /
                                       (2.0 * Clip.JointCount * Clip.FrameCount);
}

// Two benchmarks per clip found, or one that says none was found.
[[maybe_unused]] const bool MotionCaptureRegistered = [] {
    std::vector<const MotionClip *> Entries;
    for (const MotionClip &Clip : MotionClips())
        Entries.push_back(&Clip);
    if (Entries.empty())
        Entries.push_back(nullptr);
    for (const MotionClip *Clip : Entries)
    {
        for (const MotionFitting *Fitting : {&DefaultFitting, &JumpFitting})
        {
            std::string Name = "BM_FitMotionCapture/" + (Clip ? Clip->Name : std::string("absent")) + "/" +
                               Fitting->Name;
            benchmark::RegisterBenchmark(Name.c_str(), FitMotionCapture, Clip, Fitting)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
            if (!Clip)
                break;
        }
    }
    return true;
}();

}  // namespace
