// Least-squares B-spline fitting with knot refinement.
//
// The normal equations of the fit are banded: control point c only meets
// the samples of the spans c .. c + Degree. Samples are grouped by the knot
// that ends their span (sample s belongs to the first knot not below s), the
// basis values of each sample are computed once per solve, and the band is
// factored by a banded Cholesky. For the solve the knot vector is extended on
// the left by -1 .. -Degree and on the right by copies of the last knot;
// controls with a negative index are control 0, which the evaluation's
// padding of the first control point reproduces exactly.

#include "rt/tessom_bspline_fitting.h"

#include "rt/tessom_banded_cholesky.h"
#include "rt/tessom_bspline_evaluation.h"
#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"

#include <cstddef>

struct BSplineSolver
{
    int32 KnotLimit;     // refinement stops when the knot count reaches it
    int32 *SpanStart;    // per knot the first sample of its group
    real32 *KnotsA;      // the working knot vector and the next one,
    real32 *KnotsB;      // each with MaximumDegree + 1 slots before index 0
    real32 *Basis;       // per sample its Degree + 1 basis values
    real32 *Band;        // per control point its Degree + 1 band entries
    int32 MaximumDegree;
    int32 SampleCount;
    real32 FitValue[9];  // the curve's value at the sample being measured
};

namespace
{

// One fit's inputs, with its thresholds converted to the measures they are
// compared with.
struct FitProblem
{
    BSplineSolver *Solver;
    int32 SampleCount;
    const real32 *Samples;
    int32 Dimension;
    int32 Degree;
    uint32 Flags;
    real32 ErrorLimit;   // compared with SampleFitError
    real32 JumpLimit;    // compared with JumpMeasure
    real32 CreaseLimit;  // compared with CreaseMeasure
    real32 *Controls;
    BSplineKernel *Kernel;  // evaluates the curve for the error measure
};

const int32 UnlimitedKnots = 0x7FFFFFFF;

const real32 *SampleAt(const FitProblem *Problem, int32 Index)
{
    return Problem->Samples + (size_t)Index * Problem->Dimension;
}

real32 SquaredDistance(int32 Dimension, const real32 *A, const real32 *B)
{
    real32 Sum = 0.0f;
    for (int32 Component = 0; Component < Dimension; ++Component)
    {
        real32 Difference = A[Component] - B[Component];
        Sum += Difference * Difference;
    }
    return Sum;
}

void ConvertThresholds(FitProblem *Problem, real32 Tolerance, real32 JumpThreshold, real32 CreaseThreshold)
{
    if (Problem->Flags & BSplineFitQuaternions)
    {
        // |q - p|^2 = 2 (1 - dot(q, p)) for unit quaternions.
        Problem->ErrorLimit = Tolerance;
        Problem->JumpLimit = 2.0f * JumpThreshold;
        Problem->CreaseLimit = 2.0f * CreaseThreshold;
        return;
    }
    Problem->ErrorLimit = Tolerance * Tolerance;
    Problem->JumpLimit = JumpThreshold * JumpThreshold;
    Problem->CreaseLimit = CreaseThreshold * CreaseThreshold;
}

void SetUniformKnots(int32 SampleCount, int32 Count, real32 *Knots)
{
    real32 Step = (real32)((double)(SampleCount - 1) / (double)(Count - 1));
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Knots[Index] = (real32)Index * Step;
    }
}

// Shifts the knots from Position up by one; the slot at Position is free.
void OpenKnotSlot(real32 *Knots, int32 *Count, int32 Position)
{
    for (int32 Index = *Count; Index > Position; --Index)
    {
        Knots[Index] = Knots[Index - 1];
    }
    ++*Count;
}

real32 JumpMeasure(const FitProblem *Problem, int32 I)
{
    const real32 *Sample = SampleAt(Problem, I);
    real32 Before = SquaredDistance(Problem->Dimension, Sample, SampleAt(Problem, I - 1));
    real32 After = SquaredDistance(Problem->Dimension, Sample, SampleAt(Problem, I + 1));
    return Before > After ? Before : After;
}

real32 CreaseMeasure(const FitProblem *Problem, int32 I)
{
    const real32 *Before = SampleAt(Problem, I - 1);
    const real32 *Sample = SampleAt(Problem, I);
    const real32 *After = SampleAt(Problem, I + 1);
    real32 Sum = 0.0f;
    for (int32 Component = 0; Component < Problem->Dimension; ++Component)
    {
        real32 Bend = 2.0f * Sample[Component] - Before[Component] - After[Component];
        Sum += Bend * Bend;
    }
    return Sum;
}

void InsertDiscontinuityKnots(const FitProblem *Problem, real32 *Knots, int32 *Count)
{
    int32 Degree = Problem->Degree;
    if (Problem->Flags & BSplineFitLeadingKnots)
    {
        for (int32 Value = Degree - 1; Value >= 1; --Value)
        {
            OpenKnotSlot(Knots, Count, 1);
            Knots[1] = (real32)Value * 0.1f;
        }
    }
    for (int32 I = 1; I <= Problem->SampleCount - 2; ++I)
    {
        int32 Copies = 0;
        if ((Problem->Flags & BSplineFitCreaseKnots) && CreaseMeasure(Problem, I) > Problem->CreaseLimit)
        {
            Copies = Degree;
        }
        if ((Problem->Flags & BSplineFitJumpKnots) && JumpMeasure(Problem, I) > Problem->JumpLimit)
        {
            Copies = Degree + 1;
        }
        for (int32 Copy = 0; Copy < Copies; ++Copy)
        {
            int32 Position = LocateKnotSpan(*Count, Knots, (real32)I);
            OpenKnotSlot(Knots, Count, Position);
            Knots[Position] = (real32)I;
        }
    }
}

// Groups the samples by the knot that ends their span (SpanStart) and
// computes each sample's basis values, with the weight of the controls
// before 0 moved onto control 0.
void ComputeSampleBases(FitProblem *Problem, const real32 *Knots, int32 Count)
{
    BSplineSolver *Solver = Problem->Solver;
    int32 Degree = Problem->Degree;
    int32 Sample = 0;
    for (int32 Knot = 0; Knot < Count; ++Knot)
    {
        Solver->SpanStart[Knot] = Sample;
        for (; Sample < Problem->SampleCount && Knots[Knot] >= (real32)Sample; ++Sample)
        {
            real32 *Row = Solver->Basis + (size_t)Sample * (Degree + 1);
            ComputeBSplineBasis(Degree, Knots + Knot, (real32)Sample, Row + Degree);
            // The first Degree - Knot slots belong to controls before 0.
            for (int32 Slot = 1; Slot <= Degree - Knot; ++Slot)
            {
                Row[Slot] += Row[Slot - 1];
            }
        }
    }
    Solver->SpanStart[Count] = Sample;
}

// The upper band of the normal equations (into the solver's Band) and their
// right-hand side (into Problem->Controls), from the grouped bases.
void BuildBandedNormalEquations(FitProblem *Problem, int32 Count)
{
    BSplineSolver *Solver = Problem->Solver;
    int32 Degree = Problem->Degree;
    int32 Width = Degree + 1;
    int32 Dimension = Problem->Dimension;
    FillWords((uint32)(Count * Width), 0, Solver->Band);
    FillWords((uint32)(Count * Dimension), 0, Problem->Controls);
    for (int32 Group = 0; Group < Count; ++Group)
    {
        int32 FirstSlot = Degree - Group > 0 ? Degree - Group : 0;
        for (int32 S = Solver->SpanStart[Group]; S < Solver->SpanStart[Group + 1]; ++S)
        {
            const real32 *Row = Solver->Basis + (size_t)S * Width;
            const real32 *Values = SampleAt(Problem, S);
            for (int32 Slot = FirstSlot; Slot <= Degree; ++Slot)
            {
                int32 Control = Group - Degree + Slot;
                real32 Weight = Row[Slot];
                real32 *BandRow = Solver->Band + Control * Width;
                for (int32 Offset = 0; Offset <= Degree - Slot; ++Offset)
                {
                    BandRow[Offset] += Weight * Row[Slot + Offset];
                }
                real32 *RightHandSide = Problem->Controls + Control * Dimension;
                for (int32 Component = 0; Component < Dimension; ++Component)
                {
                    RightHandSide[Component] += Weight * Values[Component];
                }
            }
        }
    }
}

void PinEnds(FitProblem *Problem, int32 Count)
{
    int32 Dimension = Problem->Dimension;
    CopyWords((uint32)Dimension, SampleAt(Problem, 0), Problem->Controls);
    CopyWords((uint32)Dimension, SampleAt(Problem, Problem->SampleCount - 1),
              Problem->Controls + (Count - 1) * Dimension);
}

// Knots has Degree slots before index 0 and Degree after Count - 1, which
// receive the solve's extension of the knot vector.
void SolveForControls(FitProblem *Problem, real32 *Knots, int32 Count)
{
    int32 Degree = Problem->Degree;
    FillWords((uint32)(Count + Degree + 2), 0, Problem->Solver->SpanStart);
    for (int32 Index = 1; Index <= Degree; ++Index)
    {
        Knots[-Index] = -(real32)Index;
        Knots[Count - 1 + Index] = Knots[Count - 1];
    }
    ComputeSampleBases(Problem, Knots, Count);
    BuildBandedNormalEquations(Problem, Count);
    FactorBandedCholesky(Degree + 1, Count, Problem->Solver->Band);
    SolveBandedCholesky(Degree + 1, Count, Problem->Solver->Band, Problem->Dimension, Problem->Controls);
    // Pinned after every solve, so that the refinement measures the curve
    // that is returned: the samples next to the ends keep to the tolerance.
    if (Problem->Flags & BSplineFitPinEnds)
    {
        PinEnds(Problem, Count);
    }
}

// The window of the current curve's span J, gathered once for all the
// samples of the span.
struct SpanWindow
{
    int32 Span = -1;
    const real32 *W;
    const real32 *C;
    real32 KnotScratch[BSplineWindowKnotCapacity];
    real32 ControlScratch[BSplineWindowControlCapacity];
};

void MoveWindowTo(const FitProblem *Problem, const curve *Curve, int32 J, SpanWindow *Window)
{
    if (Window->Span == J)
    {
        return;
    }
    Window->Span = J;
    if (GatherSplineWindow(Problem->Dimension, Curve, J, Window->KnotScratch, Window->ControlScratch, &Window->W,
                           &Window->C) &&
        (Problem->Flags & BSplineFitQuaternions) && Problem->Dimension == 4)
    {
        EnsureQuaternionContinuity(Problem->Degree + 1, Window->ControlScratch);
    }
}

// Squared distance of sample I from the current curve in span J, or for
// quaternions |1 - dot| with the renormalised curve.
real32 SampleFitError(FitProblem *Problem, const curve *Curve, int32 I, int32 J, SpanWindow *Window)
{
    real32 *Value = Problem->Solver->FitValue;
    MoveWindowTo(Problem, Curve, J, Window);
    Problem->Kernel(Window->W, Window->C, (real32)I, Value);
    const real32 *Sample = SampleAt(Problem, I);
    if (Problem->Flags & BSplineFitQuaternions)
    {
        real32 Dot = Sample[0] * Value[0] + Sample[1] * Value[1] + Sample[2] * Value[2] + Sample[3] * Value[3];
        real32 Error = 1.0f - Dot;
        return Error < 0.0f ? -Error : Error;
    }
    return SquaredDistance(Problem->Dimension, Sample, Value);
}

bool32 SpanIsSplittable(const real32 *Knots, int32 J)
{
    real32 Length = Knots[J] - Knots[J - 1];
    bool32 AfterRepeatedKnot = J < 2 || Knots[J - 2] == Knots[J - 1];
    return Length >= (AfterRepeatedKnot ? 6.0f : 3.0f);
}

// One refinement pass from Knots into New: at most one knot per span, at
// the sample of largest error above the limit. True when a knot was added.
bool32 RefineKnots(FitProblem *Problem, const real32 *Knots, int32 Count, real32 *New, int32 *NewCount)
{
    curve Curve = {Problem->Degree, Count, const_cast<real32 *>(Knots), Count * Problem->Dimension,
                   Problem->Controls};
    real32 BestError = Problem->ErrorLimit;
    int32 PendingSpan = 0;  // 0: no knot pending
    int32 PendingSample = 0;
    int32 J = 0;
    int32 Written = 0;
    bool32 Added = false;
    SpanWindow Window;
    auto FlushPending = [&]() {
        if (PendingSpan)
        {
            New[Written++] = (Problem->Flags & BSplineFitSplitAtWorstSample)
                                 ? (real32)PendingSample
                                 : (Knots[PendingSpan] + Knots[PendingSpan - 1]) * 0.5f;
            Added = true;
            PendingSpan = 0;
            BestError = Problem->ErrorLimit;
        }
    };
    for (int32 I = 1; I < Problem->SampleCount; ++I)
    {
        real32 T = (real32)I;
        while (J < Count - 1 && Knots[J] < T)
        {
            FlushPending();
            New[Written++] = Knots[J++];
        }
        // A sample on the span's end knot cannot be a split point, but its
        // error still splits the span at the middle.
        bool32 SplitsAtSample = (Problem->Flags & BSplineFitSplitAtWorstSample) != 0;
        if (J < 1 || (SplitsAtSample && Knots[J] == T) || !SpanIsSplittable(Knots, J))
        {
            continue;
        }
        real32 Error = SampleFitError(Problem, &Curve, I, J, &Window);
        if (Error > BestError)
        {
            BestError = Error;
            PendingSpan = J;
            PendingSample = I;
        }
    }
    FlushPending();
    while (J < Count)
    {
        New[Written++] = Knots[J++];
    }
    *NewCount = Written;
    return Added;
}

bool32 FitIsPossible(const BSplineSolver *Solver, int32 SampleCount, uint32 Flags, int32 Dimension, int32 Degree)
{
    if (!Solver)
    {
        Log(LogError, LogOriginBSpline, "%s(%d): No B-spline solver to fit with", __FILE__, __LINE__);
        return false;
    }
    if (SampleCount > Solver->SampleCount)
    {
        Log(LogError, LogOriginBSpline, "%s(%d): %d samples exceed the B-spline solver's %d", __FILE__, __LINE__,
            SampleCount, Solver->SampleCount);
        return false;
    }
    if (!GetBSplineKernel(Degree, Dimension, (Flags & BSplineFitQuaternions) != 0))
    {
        return false;
    }
    if (Degree > Solver->MaximumDegree)
    {
        Log(LogError, LogOriginBSpline, "%s(%d): Degree %d exceeds the B-spline solver's maximum degree %d",
            __FILE__, __LINE__, Degree, Solver->MaximumDegree);
        return false;
    }
    return true;
}

}  // namespace

int32 GetMaximumKnotCount(int32 Degree, int32 SampleCount)
{
    return (Degree + 1) * SampleCount;
}

BSplineSolver *AllocateBSplineSolver(int32 MaximumDegree, int32 SampleCount)
{
    int32 Width = MaximumDegree + 1;
    int64 Entries = (int64)Width * ((int64)SampleCount + 2) + 1;
    int64 Reals = 3 * Entries + (int64)SampleCount * Width + Entries * Width;
    if (MaximumDegree < 0 || MaximumDegree >= BSplineDegreeLimit || SampleCount < 0 || Reals * 4 > 0x7FFFFFFF)
    {
        Log(LogError, LogOriginBSpline, "%s(%d): Unable to make a B-spline solver for degree %d and %d samples",
            __FILE__, __LINE__, MaximumDegree, SampleCount);
        return nullptr;
    }
    BSplineSolver *Solver;
    int32 Count = (int32)Entries;
    int32 Offset = MultiAllocPointer(&Solver, sizeof(BSplineSolver));
    MultiAllocInnerPointer(Offset, offsetof(BSplineSolver, SpanStart), (uint32)Count * sizeof(int32));
    MultiAllocInnerPointer(Offset, offsetof(BSplineSolver, KnotsA), (uint32)Count * sizeof(real32));
    MultiAllocInnerPointer(Offset, offsetof(BSplineSolver, KnotsB), (uint32)Count * sizeof(real32));
    MultiAllocInnerPointer(Offset, offsetof(BSplineSolver, Basis), (uint32)(SampleCount * Width) * sizeof(real32));
    MultiAllocInnerPointer(Offset, offsetof(BSplineSolver, Band), (uint32)(Count * Width) * sizeof(real32));
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    Solver->KnotLimit = UnlimitedKnots;
    Solver->SpanStart += Width;
    Solver->KnotsA += Width;
    Solver->KnotsB += Width;
    Solver->MaximumDegree = MaximumDegree;
    Solver->SampleCount = SampleCount;
    return Solver;
}

void DeallocateBSplineSolver(BSplineSolver *Solver)
{
    TessomDeallocate(Solver);
}

int32 LocateKnotSpan(int32 Count, const real32 *Knots, real32 t)
{
    if (Count < 2)
    {
        return 1;
    }
    int32 Low = 1;
    int32 High = Count - 1;
    while (Low < High)
    {
        int32 Middle = Low + (High - Low) / 2;
        if (t <= Knots[Middle])
        {
            High = Middle;
        }
        else
        {
            Low = Middle + 1;
        }
    }
    return Low;
}

int32 FitBSplineToSamples(BSplineSolver *Solver, real32 TimeStep, int32 SampleCount, const real32 *Samples,
                          uint32 Flags, real32 Tolerance, real32 JumpThreshold, real32 CreaseThreshold,
                          int32 Dimension, int32 Degree, real32 *KnotsOut, real32 *ControlsOut)
{
    if (!FitIsPossible(Solver, SampleCount, Flags, Dimension, Degree) || SampleCount <= 0)
    {
        return 0;
    }
    if (SampleCount == 1)
    {
        KnotsOut[0] = 0.0f;
        CopyWords((uint32)Dimension, Samples, ControlsOut);
        return 1;
    }
    FitProblem Problem = {Solver, SampleCount, Samples, Dimension, Degree, Flags, 0, 0, 0, ControlsOut,
                          GetBSplineKernel(Degree, Dimension, (Flags & BSplineFitQuaternions) != 0)};
    ConvertThresholds(&Problem, Tolerance, JumpThreshold, CreaseThreshold);

    real32 *Knots = Solver->KnotsA;
    real32 *Spare = Solver->KnotsB;
    int32 Count = 2;
    SetUniformKnots(SampleCount, Count, Knots);
    InsertDiscontinuityKnots(&Problem, Knots, &Count);
    if (Count == 2)
    {
        Count = Degree > 0 ? Degree + 1 : 2;
        SetUniformKnots(SampleCount, Count, Knots);
    }
    SolveForControls(&Problem, Knots, Count);
    while (Count < Solver->KnotLimit)
    {
        int32 NewCount;
        if (!RefineKnots(&Problem, Knots, Count, Spare, &NewCount))
        {
            break;
        }
        real32 *Swap = Knots;
        Knots = Spare;
        Spare = Swap;
        Count = NewCount;
        SolveForControls(&Problem, Knots, Count);
    }
    for (int32 Index = 0; Index < Count; ++Index)
    {
        KnotsOut[Index] = TimeStep * Knots[Index];
    }
    return Count;
}
