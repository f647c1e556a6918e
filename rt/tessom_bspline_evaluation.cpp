// B-spline evaluation: basis values by the Cox-de Boor recursion and one
// kernel per degree and dimension, chosen by table lookup. The fitter
// evaluates its curve at every sample in every refinement pass, so the
// kernels are instantiated per dimension and carry no loop over it at run
// time.

#include "rt/tessom_bspline_evaluation.h"

#include "rt/tessom_log.h"
#include "rt/tessom_math.h"

namespace
{

// (t - W[A]) / (W[B] - W[A]); B >= 0 > A, so the divisor spans the span
// itself and never vanishes for a span of positive length.
inline real32 KnotRatio(const real32 *W, int32 A, int32 B, real32 t)
{
    return (t - W[A]) / (W[B] - W[A]);
}

// Fills Degree + 1 weights for t in the span W[-1] to W[0]. Out[0] belongs to the earliest control
// point, Out[Degree] to the one at the span's end, and together they add up to one. W must be
// readable from W[-Degree] to W[Degree - 1].
template <int32 Degree>
inline void BasisValues(const real32 *W, real32 t, real32 *Out);

template <>
inline void BasisValues<0>(const real32 *, real32, real32 *Out)
{
    Out[0] = 1.0f;
}

template <>
inline void BasisValues<1>(const real32 *W, real32 t, real32 *Out)
{
    // For a span from 2 to 4, t = 2.5 gives U = 0.25 and weights 0.75 and 0.25.
    real32 U = KnotRatio(W, -1, 0, t);
    Out[0] = 1.0f - U;
    Out[1] = U;
}

template <>
inline void BasisValues<2>(const real32 *W, real32 t, real32 *Out)
{
    real32 U = KnotRatio(W, -1, 0, t);
    real32 Wr = KnotRatio(W, -2, 0, t);
    real32 X = KnotRatio(W, -1, 1, t);
    Out[2] = U * X;
    Out[0] = (1.0f - U) * (1.0f - Wr);
    // The middle weight is what the outer two leave of one. Knots 0, 1, 2, 3 and t = 1.5 give
    // 0.125, 0.75, 0.125.
    Out[1] = 1.0f - Out[0] - Out[2];
}

template <>
inline void BasisValues<3>(const real32 *W, real32 t, real32 *Out)
{
    real32 U = KnotRatio(W, -1, 0, t);
    real32 X = KnotRatio(W, -1, 1, t);
    real32 Y = KnotRatio(W, -1, 2, t);
    real32 Wr = KnotRatio(W, -2, 0, t);
    real32 V = KnotRatio(W, -2, 1, t);
    real32 Z = KnotRatio(W, -3, 0, t);
    // Degree 2 over W[-2] .. W[1], then degree 3.
    real32 Left = (1.0f - U) * (1.0f - Wr);
    // Left, Middle and Right are the three quadratic weights. The lines after them split each
    // between two neighbouring cubic weights, so the sum stays one. Knots 0 to 5 with t = 2 give
    // Left and Middle 0.5 and Right 0, hence weights 1/6, 2/3, 1/6 and 0.
    real32 Middle = Wr * (1.0f - U) + (1.0f - X) * U;
    real32 Right = U * X;
    Out[3] = Y * Right;
    Out[2] = V * Middle + (1.0f - Y) * Right;
    Out[1] = Z * Left + (1.0f - V) * Middle;
    Out[0] = (1.0f - Z) * Left;
}

template <int32 Dimension>
inline void Renormalize(real32 *V)
{
    real32 LengthSquared = 0.0f;
    for (int32 Component = 0; Component < Dimension; ++Component)
    {
        LengthSquared += V[Component] * V[Component];
    }
    // One Newton step towards length one, which avoids a square root and a division. It suits
    // vectors already close to unit length: 0.9 becomes about 0.986. A zero vector stays zero, and
    // far from one the result is not a unit vector.
    real32 Scale = (3.0f - LengthSquared) * 0.5f;
    for (int32 Component = 0; Component < Dimension; ++Component)
    {
        V[Component] *= Scale;
    }
}

// W points at the knot that ends the span and C at the control point with the same index. Degree 0
// reads neither W nor t and returns that control point unchanged.
template <int32 Degree, int32 Dimension, bool Normalize>
void EvaluateKernel(const real32 *W, const real32 *C, real32 t, real32 *Result)
{
    if constexpr (Degree == 0)
    {
        for (int32 Component = 0; Component < Dimension; ++Component)
        {
            Result[Component] = C[Component];
        }
    }
    else
    {
        real32 Basis[Degree + 1];
        BasisValues<Degree>(W, t, Basis);
        // The Degree + 1 control points in use end at C, so the sum starts Degree points earlier.
        const real32 *First = C - Degree * Dimension;
        for (int32 Component = 0; Component < Dimension; ++Component)
        {
            real32 Sum = Basis[0] * First[Component];
            for (int32 I = 1; I <= Degree; ++I)
            {
                Sum += Basis[I] * First[I * Dimension + Component];
            }
            Result[Component] = Sum;
        }
        if constexpr (Normalize)
        {
            Renormalize<Dimension>(Result);
        }
    }
}

// The position in the list is the dimension, so the null entries must stay: removing one would
// shift all later lookups. Kernels exist for dimensions 1 to 4 and 9.
#define TESSOM_PLAIN_KERNELS(Degree)                                                                         \
    nullptr, EvaluateKernel<Degree, 1, false>, EvaluateKernel<Degree, 2, false>,                            \
        EvaluateKernel<Degree, 3, false>, EvaluateKernel<Degree, 4, false>, nullptr, nullptr, nullptr, nullptr, \
        EvaluateKernel<Degree, 9, false>

// Renormalising is offered for dimensions 3 and 4 only; other dimensions find a null entry and end
// in the lookup's error.
#define TESSOM_RENORMALIZING_KERNELS(Degree)                                                                 \
    nullptr, nullptr, nullptr, EvaluateKernel<Degree, 3, true>, EvaluateKernel<Degree, 4, true>, nullptr,   \
        nullptr, nullptr, nullptr, nullptr

// Indexed by Degree x BSplineDimensionLimit + Dimension.
BSplineKernel *const PlainKernels[BSplineDegreeLimit * BSplineDimensionLimit] = {
    TESSOM_PLAIN_KERNELS(0), TESSOM_PLAIN_KERNELS(1), TESSOM_PLAIN_KERNELS(2), TESSOM_PLAIN_KERNELS(3)};
// Degree 0 needs no renormalisation: its value is a control point.
BSplineKernel *const RenormalizingKernels[BSplineDegreeLimit * BSplineDimensionLimit] = {
    TESSOM_PLAIN_KERNELS(0), TESSOM_RENORMALIZING_KERNELS(1), TESSOM_RENORMALIZING_KERNELS(2),
    TESSOM_RENORMALIZING_KERNELS(3)};

#undef TESSOM_PLAIN_KERNELS
#undef TESSOM_RENORMALIZING_KERNELS

BSplineKernel *FindKernel(int32 Degree, int32 Dimension, bool32 Normalize)
{
    // Both ranges are checked before the table is indexed. A pair in range can still have no
    // kernel, which is logged as well; callers must expect null.
    if (Degree < 0 || Degree >= BSplineDegreeLimit)
    {
        Log(LogError, LogOriginBSpline, "%s(%d): Degree %d is out of range [0, %d)", __FILE__, __LINE__, Degree,
            (int32)BSplineDegreeLimit);
        return nullptr;
    }
    if (Dimension < 0 || Dimension >= BSplineDimensionLimit)
    {
        Log(LogError, LogOriginBSpline, "%s(%d): Dimension %d is out of range [0, %d)", __FILE__, __LINE__,
            Dimension, (int32)BSplineDimensionLimit);
        return nullptr;
    }
    BSplineKernel *const *Table = Normalize ? RenormalizingKernels : PlainKernels;
    BSplineKernel *Kernel = Table[Degree * BSplineDimensionLimit + Dimension];
    if (!Kernel)
    {
        Log(LogError, LogOriginBSpline, "%s(%d): Unrecognized degree/dimension combination (%d/%d)", __FILE__,
            __LINE__, Degree, Dimension);
    }
    return Kernel;
}

// Count must be at least 1, otherwise the result is not a valid index.
int32 ClampIndex(int32 Index, int32 Count)
{
    return Index < 0 ? 0 : (Index >= Count ? Count - 1 : Index);
}

}  // namespace

// Out points at the last weight, not the first: the values land in Out[-Degree] to Out[0], the
// same offsets at which their control points lie from C. An unsupported degree writes nothing.
void ComputeBSplineBasis(int32 Degree, const real32 *W, real32 t, real32 *Out)
{
    switch (Degree)
    {
    case 0:
        BasisValues<0>(W, t, Out);
        break;
    case 1:
        BasisValues<1>(W, t, Out - 1);
        break;
    case 2:
        QuadraticBasis(W, t, Out - 2);
        break;
    case 3:
        CubicBasis(W, t, Out - 3);
        break;
    default:
        break;
    }
}

void QuadraticBasis(const real32 *W, real32 t, real32 *Out)
{
    BasisValues<2>(W, t, Out);
}

void CubicBasis(const real32 *W, real32 t, real32 *Out)
{
    BasisValues<3>(W, t, Out);
}

BSplineKernel *GetBSplineKernel(int32 Degree, int32 Dimension, bool32 Normalize)
{
    return FindKernel(Degree, Dimension, Normalize);
}

// Reads knots and control points directly around W and C, so the caller must provide the
// neighbours on both sides. Without a kernel Result is left as it was.
void SampleBSpline(int32 Degree, int32 Dimension, bool32 Normalize, const real32 *W, const real32 *C, real32 t,
                   real32 *Result)
{
    BSplineKernel *Kernel = FindKernel(Degree, Dimension, Normalize);
    if (Kernel)
    {
        Kernel(W, C, t, Result);
    }
}

// Returns true when the window was copied into the scratch arrays, false when W and C point
// straight into the curve. In the second case the pointers are valid only as long as the curve's
// arrays.
bool32 GatherSplineWindow(int32 Dimension, const curve *Curve, int32 KnotIndex, real32 *KnotScratch,
                          real32 *ControlScratch, const real32 **W, const real32 **C)
{
    int32 Degree = Curve->Degree;
    int32 Count = Curve->KnotCount;
    // The last test matters for degree 0, where KnotIndex equal to Count would pass the other two.
    if (KnotIndex - Degree >= 0 && KnotIndex + Degree <= Count && KnotIndex < Count)
    {
        *W = Curve->Knots + KnotIndex;
        *C = Curve->Controls + KnotIndex * Dimension;
        return false;
    }
    // Indices KnotIndex - Degree .. KnotIndex + After - 1; degree 0 still
    // needs its own control point.
    int32 After = Degree > 0 ? Degree : 1;
    for (int32 Slot = 0; Slot < Degree + After; ++Slot)
    {
        // Indices past an end repeat the end knot and its control point. Degree 3, 10 knots and
        // KnotIndex 1 ask for -2 to 3 and get 0, 0, 0, 1, 2, 3.
        int32 Source = ClampIndex(KnotIndex - Degree + Slot, Count);
        KnotScratch[Slot] = Curve->Knots[Source];
        for (int32 Component = 0; Component < Dimension; ++Component)
        {
            ControlScratch[Slot * Dimension + Component] = Curve->Controls[Source * Dimension + Component];
        }
    }
    *W = KnotScratch + Degree;
    *C = ControlScratch + Degree * Dimension;
    return true;
}

// KnotIndex names the knot that ends the span containing t. A curve without knots leaves Result
// untouched.
void SampleSpline(int32 Dimension, bool32 Normalize, const curve *Curve, int32 KnotIndex, real32 t,
                  real32 *Result)
{
    if (Curve->KnotCount <= 0)
    {
        return;
    }
    // One knot forms no span to interpolate over, so the curve is constant, whatever its degree.
    if (Curve->KnotCount == 1)
    {
        for (int32 Component = 0; Component < Dimension; ++Component)
        {
            Result[Component] = Curve->Controls[Component];
        }
        return;
    }
    BSplineKernel *Kernel = FindKernel(Curve->Degree, Dimension, Normalize);
    if (!Kernel)
    {
        return;
    }
    // W and C may point into these arrays, so they have to live until the kernel has run.
    real32 KnotScratch[BSplineWindowKnotCapacity];
    real32 ControlScratch[BSplineWindowControlCapacity];
    const real32 *W;
    const real32 *C;
    // Opposite quaternions stand for the same rotation, but blending them cancels out, so the
    // signs are aligned first. This is done only on the scratch copy, as the curve itself is
    // const, and covers the Degree + 1 control points the kernel reads.
    if (GatherSplineWindow(Dimension, Curve, KnotIndex, KnotScratch, ControlScratch, &W, &C) && Normalize &&
        Dimension == 4)
    {
        EnsureQuaternionContinuity(Curve->Degree + 1, ControlScratch);
    }
    Kernel(W, C, t, Result);
}
