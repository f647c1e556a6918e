/*
 * Small float vector, 3x3 and 4x4 matrix, quaternion and nine-element array routines that work on
 * caller-supplied arrays. The 3x3 matrices are row-major and multiply column vectors, while the
 * 4x4 ones use row vectors with the translation in elements 12 to 14; quaternions are stored X, Y,
 * Z, W. Inversion and polar decomposition widen their input to real64, work there and narrow at
 * the end. Matrices with a zero determinant go through an eigenvalue-based singular value path
 * shared by the pseudo-inverse and the polar decomposition. The basis-change functions combine
 * these pieces to rewrite positions, orientations, scale/shear matrices and whole transforms in
 * place. No state is kept between calls.
 */
#include "rt/tessom_math.h"

#include <cmath>
#include <cstring>

// Compared with the length itself, not its square, in NormalizeOrZero3.
const real32 NormalizeCutoff = 0.00001f;

// Internal forms of the small vector operations, so that calls within this
// file inline even in position-independent builds.
static inline real32 Dot3(const real32 *A, const real32 *B)
{
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}

static inline void Scale3(real32 *V, real32 S)
{
    V[0] *= S;
    V[1] *= S;
    V[2] *= S;
}

// ---------------------------------------------------------------- 3-vectors

void VectorScale3(real32 *V, real32 S)
{
    Scale3(V, S);
}

real32 InnerProduct3(const real32 *A, const real32 *B)
{
    return Dot3(A, B);
}

// Result must not overlap A or B: Result[0] is stored before A[0] and B[0] are read for the other
// two components.
void VectorCrossProduct3(real32 *Result, const real32 *A, const real32 *B)
{
    Result[0] = A[1] * B[2] - A[2] * B[1];
    Result[1] = A[2] * B[0] - A[0] * B[2];
    Result[2] = A[0] * B[1] - A[1] * B[0];
}

real32 VectorLengthSquared3(const real32 *V)
{
    return Dot3(V, V);
}

real32 VectorLength3(const real32 *V)
{
    return std::sqrt(Dot3(V, V));
}

// V must be non-zero. A zero length makes the factor infinite, and zero times infinity leaves NaN
// in V; NormalizeOrZero3 handles that input.
real32 Normalize3(real32 *V)
{
    real32 Length = std::sqrt(Dot3(V, V));
    Scale3(V, 1.0f / Length);
    return Length;
}

// Returns the measured length even when V is cleared, so a tiny non-zero return value can go with
// a zero vector. Test V or compare against the cutoff rather than testing the result for zero.
real32 NormalizeOrZero3(real32 *V)
{
    real32 Length = std::sqrt(Dot3(V, V));
    if (Length > NormalizeCutoff)
    {
        Scale3(V, 1.0f / Length);
    }
    else
    {
        V[0] = V[1] = V[2] = 0.0f;
    }
    return Length;
}

// Folds B into A, so a running lower bound can be built by repeated calls. A NaN in B fails the
// comparison and leaves A as it was.
void VectorMin3(real32 *A, const real32 *B)
{
    for (int32 I = 0; I < 3; ++I)
    {
        if (B[I] < A[I])
        {
            A[I] = B[I];
        }
    }
}

void VectorMax3(real32 *A, const real32 *B)
{
    for (int32 I = 0; I < 3; ++I)
    {
        if (B[I] > A[I])
        {
            A[I] = B[I];
        }
    }
}

void TransformVector3x3InPlace(real32 *V, const real32 *M)
{
    // All three inputs are saved first because V is both source and destination.
    real32 X = V[0], Y = V[1], Z = V[2];
    V[0] = M[0] * X + M[1] * Y + M[2] * Z;
    V[1] = M[3] * X + M[4] * Y + M[5] * Z;
    V[2] = M[6] * X + M[7] * Y + M[8] * Z;
}

void VectorZero3(real32 *V)
{
    V[0] = V[1] = V[2] = 0.0f;
}

void VectorNegate3(real32 *V)
{
    V[0] = -V[0];
    V[1] = -V[1];
    V[2] = -V[2];
}

void VectorCopy3(real32 *Dest, const real32 *Source)
{
    Dest[0] = Source[0];
    Dest[1] = Source[1];
    Dest[2] = Source[2];
}

void VectorCopy4(real32 *Dest, const real32 *Source)
{
    Dest[0] = Source[0];
    Dest[1] = Source[1];
    Dest[2] = Source[2];
    Dest[3] = Source[3];
}

void VectorSubtract3(real32 *Result, const real32 *A, const real32 *B)
{
    Result[0] = A[0] - B[0];
    Result[1] = A[1] - B[1];
    Result[2] = A[2] - B[2];
}

void VectorAddScaled3(real32 *V, real32 S, const real32 *W)
{
    V[0] += S * W[0];
    V[1] += S * W[1];
    V[2] += S * W[2];
}

real32 ScalarArcTan2(real32 Y, real32 X)
{
    return std::atan2(Y, X);
}

real32 ScalarSqrt(real32 X)
{
    return std::sqrt(X);
}

real32 ScalarCos(real32 X)
{
    return std::cos(X);
}

real32 ScalarAbs(real32 X)
{
    return std::fabs(X);
}

real32 ScalarSquare(real32 X)
{
    return X * X;
}

// ------------------------------------------------------------- 3x3 matrices

void MatrixMultiply3x3(real32 *Result, const real32 *A, const real32 *B)
{
    // Each entry is a row of A times a column of B. Result must be separate from both inputs,
    // since entries already stored would otherwise be read again as operands.
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Column = 0; Column < 3; ++Column)
        {
            Result[3 * Row + Column] = A[3 * Row + 0] * B[0 + Column] + A[3 * Row + 1] * B[3 + Column] +
                                       A[3 * Row + 2] * B[6 + Column];
        }
    }
}

// Computes AᵀB without forming the transpose: stepping through A by 3 walks down a column instead
// of along a row. Result must not overlap either input.
void MatrixTransposeMultiply3x3(real32 *Result, const real32 *A, const real32 *B)
{
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Column = 0; Column < 3; ++Column)
        {
            Result[3 * Row + Column] = A[0 + Row] * B[0 + Column] + A[3 + Row] * B[3 + Column] +
                                       A[6 + Row] * B[6 + Column];
        }
    }
}

// Cofactor inverse in double precision; false (Result untouched) when the
// determinant is exactly zero.
static bool InvertCofactors(real64 *Result, const real64 *M)
{
    // These are the first-row cofactors with their signs already folded in. They serve twice:
    // expanded along row 0 they give the determinant, and scaled by its reciprocal they form the
    // first column of the inverse.
    real64 C00 = M[4] * M[8] - M[5] * M[7];
    real64 C01 = M[5] * M[6] - M[3] * M[8];
    real64 C02 = M[3] * M[7] - M[4] * M[6];
    real64 Determinant = M[0] * C00 + M[1] * C01 + M[2] * C02;
    // Only an exact zero is rejected. A nearly singular matrix still gets an ordinary inverse,
    // with very large entries.
    if (Determinant == 0.0)
    {
        return false;
    }
    real64 R = 1.0 / Determinant;
    // The inverse is the transposed cofactor matrix over the determinant. M is still read after
    // this store, so Result needs its own buffer.
    Result[0] = C00 * R;
    Result[1] = (M[2] * M[7] - M[1] * M[8]) * R;
    Result[2] = (M[1] * M[5] - M[2] * M[4]) * R;
    Result[3] = C01 * R;
    Result[4] = (M[0] * M[8] - M[2] * M[6]) * R;
    Result[5] = (M[2] * M[3] - M[0] * M[5]) * R;
    Result[6] = C02 * R;
    Result[7] = (M[1] * M[6] - M[0] * M[7]) * R;
    Result[8] = (M[0] * M[4] - M[1] * M[3]) * R;
    return true;
}

static real64 Determinant3x3(const real64 *M)
{
    return M[0] * (M[4] * M[8] - M[5] * M[7]) + M[1] * (M[5] * M[6] - M[3] * M[8]) +
           M[2] * (M[3] * M[7] - M[4] * M[6]);
}

static void Widen9(real64 *Dest, const real32 *Source)
{
    for (int32 I = 0; I < 9; ++I)
    {
        Dest[I] = Source[I];
    }
}

static void Narrow9(real32 *Dest, const real64 *Source)
{
    for (int32 I = 0; I < 9; ++I)
    {
        Dest[I] = (real32)Source[I];
    }
}

// Result is written only on success and only after M has been copied, so a matrix can be inverted
// in place and survives a failed attempt unchanged.
bool32 MatrixInvert3x3(real32 *Result, const real32 *M)
{
    real64 Wide[9], Inverse[9];
    Widen9(Wide, M);
    if (!InvertCofactors(Inverse, Wide))
    {
        return false;
    }
    Narrow9(Result, Inverse);
    return true;
}

// Singular values of a 3x3 through the eigen-decomposition of MᵀM (cyclic
// Jacobi rotations). Values come out in descending order; column i of
// RightVectors (at indices i, 3 + i, 6 + i) belongs to Values[i].
struct SingularValues3x3
{
    real64 Values[3];
    real64 RightVectors[9];
    // Number of leading Values that count as non-zero, 0 to 3. Consumers use it to decide which
    // directions they may divide by.
    int32 Rank;
};

// Applies one plane rotation J that zeroes the symmetric pair A[P][Q] and A[Q][P], up to rounding:
// A becomes JᵀAJ and V becomes VJ, so V gathers the eigenvectors in its columns. With both
// diagonal entries 2 and the pair 1, Theta is 0, T is 1, and the diagonal becomes 1 and 3.
static void JacobiRotate(real64 *A, real64 *V, int32 P, int32 Q)
{
    real64 Apq = A[3 * P + Q];
    // Already zero, and Theta below would divide by it.
    if (Apq == 0.0)
    {
        return;
    }
    real64 Theta = (A[3 * Q + Q] - A[3 * P + P]) / (2.0 * Apq);
    // T is the tangent of the rotation angle, taken as the smaller root of t² + 2·Theta·t - 1 = 0.
    // That keeps the angle within 45 degrees, and adding two non-negative terms in the divisor
    // avoids cancellation.
    real64 T = (Theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(Theta) + std::sqrt(Theta * Theta + 1.0));
    real64 C = 1.0 / std::sqrt(T * T + 1.0);
    real64 S = T * C;
    for (int32 K = 0; K < 3; ++K)
    {
        // Both old values are needed for both new ones, so they are read before either is stored.
        // The row and eigenvector loops below do the same.
        real64 Akp = A[3 * K + P], Akq = A[3 * K + Q];
        A[3 * K + P] = C * Akp - S * Akq;
        A[3 * K + Q] = S * Akp + C * Akq;
    }
    for (int32 K = 0; K < 3; ++K)
    {
        real64 Apk = A[3 * P + K], Aqk = A[3 * Q + K];
        A[3 * P + K] = C * Apk - S * Aqk;
        A[3 * Q + K] = S * Apk + C * Aqk;
    }
    for (int32 K = 0; K < 3; ++K)
    {
        real64 Vkp = V[3 * K + P], Vkq = V[3 * K + Q];
        V[3 * K + P] = C * Vkp - S * Vkq;
        V[3 * K + Q] = S * Vkp + C * Vkq;
    }
}

static void ComputeSingularValues(SingularValues3x3 *Result, const real64 *M)
{
    real64 A[9];
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Column = 0; Column < 3; ++Column)
        {
            // Entry of MᵀM, the dot product of two columns of M. Its eigenvalues are the squared
            // singular values of M.
            A[3 * Row + Column] = M[Row] * M[Column] + M[3 + Row] * M[3 + Column] + M[6 + Row] * M[6 + Column];
        }
    }
    real64 V[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int32 Sweep = 0; Sweep < 64; ++Sweep)
    {
        real64 Off = std::fabs(A[1]) + std::fabs(A[2]) + std::fabs(A[5]);
        real64 Diagonal = std::fabs(A[0]) + std::fabs(A[4]) + std::fabs(A[8]);
        // Written as a negated test so that NaN also ends the loop. A zero matrix stops here at
        // once, since 0 > 0 is false.
        if (!(Off > Diagonal * 1e-18))
        {
            break;
        }
        // Each rotation disturbs the entries cleared by the others, which is why whole sweeps are
        // repeated until the off-diagonal sum is negligible.
        JacobiRotate(A, V, 0, 1);
        JacobiRotate(A, V, 0, 2);
        JacobiRotate(A, V, 1, 2);
    }
    int32 Order[3] = {0, 1, 2};
    for (int32 I = 0; I < 2; ++I)
    {
        for (int32 J = I + 1; J < 3; ++J)
        {
            // Element 4 * i is the diagonal entry (i, i). Only the index list is sorted, so each
            // eigenvalue can still be matched with its column of V afterwards.
            if (A[4 * Order[J]] > A[4 * Order[I]])
            {
                int32 Swap = Order[I];
                Order[I] = Order[J];
                Order[J] = Swap;
            }
        }
    }
    for (int32 I = 0; I < 3; ++I)
    {
        real64 Eigenvalue = A[4 * Order[I]];
        // Rounding can push a zero eigenvalue slightly below zero, where the square root would
        // give NaN.
        Result->Values[I] = Eigenvalue > 0.0 ? std::sqrt(Eigenvalue) : 0.0;
        for (int32 K = 0; K < 3; ++K)
        {
            Result->RightVectors[3 * K + I] = V[3 * K + Order[I]];
        }
    }
    // Singular values this far below the largest are rounding noise of a
    // collapsed axis.
    real64 Cutoff = Result->Values[0] * 1e-6;
    Result->Rank = 0;
    // Values are in descending order, so counting stops at the first one that fails. Values of 2,
    // 1 and 1e-7 give a cutoff of 2e-6 and rank 2; a zero matrix gives a cutoff of 0 and, because
    // the test is strict, rank 0.
    while (Result->Rank < 3 && Result->Values[Result->Rank] > Cutoff)
    {
        ++Result->Rank;
    }
}

static void Column(real64 *Dest, const real64 *M, int32 Index)
{
    Dest[0] = M[Index];
    Dest[1] = M[3 + Index];
    Dest[2] = M[6 + Index];
}

static void MultiplyColumn(real64 *Dest, const real64 *M, const real64 *V)
{
    for (int32 Row = 0; Row < 3; ++Row)
    {
        Dest[Row] = M[3 * Row] * V[0] + M[3 * Row + 1] * V[1] + M[3 * Row + 2] * V[2];
    }
}

// Overload of the real32 version above; the pointer type of the arguments selects between them.
static real64 Dot3(const real64 *A, const real64 *B)
{
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}

static void Cross3(real64 *Result, const real64 *A, const real64 *B)
{
    Result[0] = A[1] * B[2] - A[2] * B[1];
    Result[1] = A[2] * B[0] - A[0] * B[2];
    Result[2] = A[0] * B[1] - A[1] * B[0];
}

// Makes V a unit vector orthogonal to the unit vector U, starting from V's
// own direction; any perpendicular of U when V is (nearly) parallel to it.
static void OrthonormalizeAgainst(real64 *V, const real64 *U)
{
    real64 Along = Dot3(V, U);
    for (int32 K = 0; K < 3; ++K)
    {
        // Removes the part of V that lies along U, which works as a projection only because U has
        // unit length.
        V[K] -= Along * U[K];
    }
    real64 Length = std::sqrt(Dot3(V, V));
    if (Length < 1e-6)
    {
        int32 Smallest = 0;
        for (int32 K = 1; K < 3; ++K)
        {
            // The axis on which U is smallest is the one furthest from parallel to U, so the cross
            // product cannot vanish: its length is at least sqrt(2/3). For U = (1, 0, 0) the axis
            // is (0, 1, 0) and V becomes (0, 0, 1).
            if (std::fabs(U[K]) < std::fabs(U[Smallest]))
            {
                Smallest = K;
            }
        }
        real64 Axis[3] = {0, 0, 0};
        Axis[Smallest] = 1.0;
        Cross3(V, U, Axis);
        Length = std::sqrt(Dot3(V, V));
    }
    for (int32 K = 0; K < 3; ++K)
    {
        V[K] /= Length;
    }
}

// Moore-Penrose pseudo-inverse: the sum of v uᵀ / σ over the non-zero
// singular values, with u = M v / σ.
static void PseudoInverse(real64 *Result, const real64 *M)
{
    SingularValues3x3 Svd;
    ComputeSingularValues(&Svd, M);
    std::memset(Result, 0, 9 * sizeof(real64));
    for (int32 I = 0; I < Svd.Rank; ++I)
    {
        real64 V[3], MV[3];
        Column(V, Svd.RightVectors, I);
        MultiplyColumn(MV, M, V);
        // M v is σu rather than u, so one division by σ normalizes it and the second is the σ of
        // the formula. For M = diag(2, 0, 0), v is (1, 0, 0) up to sign, M v has length 2, and 2 *
        // 1/4 gives the expected 0.5.
        real64 Scale = 1.0 / (Svd.Values[I] * Svd.Values[I]);
        for (int32 Row = 0; Row < 3; ++Row)
        {
            for (int32 Col = 0; Col < 3; ++Col)
            {
                Result[3 * Row + Col] += V[Row] * MV[Col] * Scale;
            }
        }
    }
}

// Relies on InvertCofactors leaving its output alone on failure. M is read again by PseudoInverse
// after Result has been cleared, so the two must be different arrays.
static void InvertOrPseudoInvert(real64 *Result, const real64 *M)
{
    if (!InvertCofactors(Result, M))
    {
        PseudoInverse(Result, M);
    }
}

void MatrixPseudoInvert3x3(real32 *Result, const real32 *M)
{
    real64 Wide[9], Inverse[9];
    Widen9(Wide, M);
    InvertOrPseudoInvert(Inverse, Wide);
    Narrow9(Result, Inverse);
}

// Elements 3, 7, 11 and 15 of M are not read; they are taken to be 0, 0, 0, 1. Everything needed
// is copied out before the first store, so Result may be M itself.
void MatrixInvertAffine4x4(real32 *Result, const real32 *M)
{
    // The row-vector 3x3 part inverts like any 3x3 matrix.
    real64 Part[9], Inverse[9];
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            Part[3 * Row + Col] = M[4 * Row + Col];
        }
    }
    InvertOrPseudoInvert(Inverse, Part);
    real64 T[3] = {M[12], M[13], M[14]};
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            Result[4 * Row + Col] = (real32)Inverse[3 * Row + Col];
        }
        Result[4 * Row + 3] = 0.0f;
    }
    for (int32 Col = 0; Col < 3; ++Col)
    {
        // The inverse translation is -T times the inverted 3x3 part, as a row vector. A uniform
        // scale of 2 with translation (4, 0, 0) yields (-2, 0, 0).
        Result[12 + Col] = (real32)-(T[0] * Inverse[Col] + T[1] * Inverse[3 + Col] + T[2] * Inverse[6 + Col]);
    }
    Result[15] = 1.0f;
}

// -------------------------------------------------------------- quaternions

void Matrix3x3FromQuaternion(real32 *M, const real32 *Q)
{
    // Q must have unit length for the result to be a rotation. Every term is a product of two
    // components, so Q and -Q give the same matrix. A quarter turn about Z, (0, 0, 0.7071,
    // 0.7071), gives M[1] = -1 and M[3] = 1, which takes +X to +Y.
    real32 X = Q[0], Y = Q[1], Z = Q[2], W = Q[3];
    M[0] = 1.0f - 2.0f * (Y * Y + Z * Z);
    M[1] = 2.0f * (X * Y - Z * W);
    M[2] = 2.0f * (X * Z + Y * W);
    M[3] = 2.0f * (X * Y + Z * W);
    M[4] = 1.0f - 2.0f * (X * X + Z * Z);
    M[5] = 2.0f * (Y * Z - X * W);
    M[6] = 2.0f * (X * Z - Y * W);
    M[7] = 2.0f * (Y * Z + X * W);
    M[8] = 1.0f - 2.0f * (X * X + Y * Y);
}

void QuaternionFromMatrix3x3(real32 *Q, const real32 *M)
{
    real32 Trace = M[0] + M[4] + M[8];
    // For a rotation the trace is 4W² - 1, so S is 2|W| and F is 1 / (4|W|). The identity has
    // trace 3, S = 2 and W = 1. W comes out positive in this branch.
    if (Trace > 0.0f)
    {
        real32 S = std::sqrt(Trace + 1.0f);
        real32 F = 0.5f / S;
        Q[3] = S * 0.5f;
        Q[0] = (M[7] - M[5]) * F;
        Q[1] = (M[2] - M[6]) * F;
        Q[2] = (M[3] - M[1]) * F;
        return;
    }
    // With a small W the division above would lose precision, so the largest diagonal element
    // picks the largest of X, Y and Z to divide by instead.
    int32 I = M[4] > M[0] ? 1 : 0;
    if (M[8] > M[4 * I])
    {
        I = 2;
    }
    int32 J = (I + 1) % 3;
    int32 K = (I + 2) % 3;
    // M[i][i] >= the other diagonal elements and the trace is not positive,
    // so the root's argument is at least 1.
    real32 S = std::sqrt(M[4 * I] - (M[4 * J] + M[4 * K]) + 1.0f);
    real32 F = 0.5f / S;
    Q[I] = S * 0.5f;
    Q[J] = (M[3 * J + I] + M[3 * I + J]) * F;
    Q[K] = (M[3 * K + I] + M[3 * I + K]) * F;
    Q[3] = (M[3 * K + J] - M[3 * J + K]) * F;
}

void QuaternionMultiply(real32 *Result, const real32 *A, const real32 *B)
{
    // The product is built in locals so that Result may be A or B. As rotations, B is applied
    // first and then A.
    real32 X = A[3] * B[0] + B[3] * A[0] + (A[1] * B[2] - A[2] * B[1]);
    real32 Y = A[3] * B[1] + B[3] * A[1] + (A[2] * B[0] - A[0] * B[2]);
    real32 Z = A[3] * B[2] + B[3] * A[2] + (A[0] * B[1] - A[1] * B[0]);
    real32 W = A[3] * B[3] - (A[0] * B[0] + A[1] * B[1] + A[2] * B[2]);
    Result[0] = X;
    Result[1] = Y;
    Result[2] = Z;
    Result[3] = W;
}

// For a unit A the conjugate is its inverse, so the result is the rotation D for which A * D
// equals B.
void QuaternionConjugateMultiply(real32 *Result, const real32 *A, const real32 *B)
{
    real32 Conjugate[4] = {-A[0], -A[1], -A[2], A[3]};
    QuaternionMultiply(Result, Conjugate, B);
}

void RotateVectorByQuaternion(real32 *V, const real32 *Q)
{
    real32 M[9];
    Matrix3x3FromQuaternion(M, Q);
    TransformVector3x3InPlace(V, M);
}

// Q and -Q are the same rotation, but interpolating between opposite signs takes the long way
// round. The first quaternion keeps its sign; each later one is negated if its dot product with
// its predecessor is negative. The predecessor may itself have just been flipped, so the pass must
// run in order.
void EnsureQuaternionContinuity(int32 Count, real32 *Quaternions)
{
    const real32 *Previous = 0;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        real32 *Q = Quaternions + 4 * Index;
        if (Previous)
        {
            real32 Dot = Q[0] * Previous[0] + Q[1] * Previous[1] + Q[2] * Previous[2] + Q[3] * Previous[3];
            if (Dot < 0.0f)
            {
                Q[0] = -Q[0];
                Q[1] = -Q[1];
                Q[2] = -Q[2];
                Q[3] = -Q[3];
            }
        }
        Previous = Q;
    }
}

// ------------------------------------------------------ polar decomposition

// The rotation factor of a singular M from its singular vectors: R = U Vᵀ
// with the left vectors of collapsed axes completed so that R is proper and
// turns as little as possible.
static void SingularRotation(real64 *Rotation, const real64 *M)
{
    SingularValues3x3 Svd;
    ComputeSingularValues(&Svd, M);
    real64 V[3][3], U[3][3];
    for (int32 I = 0; I < 3; ++I)
    {
        Column(V[I], Svd.RightVectors, I);
    }
    // With no usable direction at all, the rotation defaults to the identity.
    if (Svd.Rank == 0)
    {
        real64 Identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(Rotation, Identity, sizeof(Identity));
        return;
    }
    MultiplyColumn(U[0], M, V[0]);
    for (int32 K = 0; K < 3; ++K)
    {
        U[0][K] /= Svd.Values[0];
    }
    if (Svd.Rank > 1)
    {
        MultiplyColumn(U[1], M, V[1]);
    }
    else
    {
        // For rank 1 the second left vector is free. Starting from V[1] itself keeps the turn
        // small; the next call makes it perpendicular to U[0].
        std::memcpy(U[1], V[1], sizeof(U[1]));
    }
    OrthonormalizeAgainst(U[1], U[0]);
    Cross3(U[2], U[0], U[1]);
    real64 CrossV[3];
    Cross3(CrossV, V[0], V[1]);
    // The triple product is the determinant of V, +1 or -1. Giving U the same sign makes the
    // determinant of U Vᵀ +1.
    if (Dot3(CrossV, V[2]) < 0.0)
    {
        // V is improper; flip the free third left vector to match.
        for (int32 K = 0; K < 3; ++K)
        {
            U[2][K] = -U[2][K];
        }
    }
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            Rotation[3 * Row + Col] = U[0][Row] * V[0][Col] + U[1][Row] * V[1][Col] + U[2][Row] * V[2][Col];
        }
    }
}

// Splits M into Rotation * ScaleShear by repeatedly averaging Q with its inverse transpose, which
// drives each singular value to 1: 2 becomes 1.25, then 1.025. Tolerance bounds the summed
// absolute change of the nine entries in one round and must be positive, as the test is strict. If
// 1000 rounds do not reach it the result is false, but both outputs are still written. Neither
// output may overlap M, which is read again at the end.
bool32 PolarDecompose(const real32 *M, real32 Tolerance, real32 *Rotation, real32 *ScaleShear)
{
    real64 Q[9];
    Widen9(Q, M);
    real64 Determinant = Determinant3x3(Q);
    // Negating the third column makes the determinant positive, so the iteration ends at a proper
    // rotation. The mirroring ends up in ScaleShear, computed from the unmodified M: diag(2, 3,
    // -4) gives the identity and diag(2, 3, -4).
    if (Determinant < 0.0)
    {
        Q[2] = -Q[2];
        Q[5] = -Q[5];
        Q[8] = -Q[8];
    }
    bool32 Converged = false;
    bool Singular = Determinant == 0.0;
    for (int32 Round = 0; Round < 1000 && !Singular && !Converged; ++Round)
    {
        real64 Inverse[9];
        if (!InvertCofactors(Inverse, Q))
        {
            Singular = true;
            break;
        }
        real64 Difference = 0.0;
        for (int32 Row = 0; Row < 3; ++Row)
        {
            for (int32 Col = 0; Col < 3; ++Col)
            {
                // The swapped indices read the inverse transposed. Q can be updated in place
                // because Inverse was completed beforehand and each entry of Q depends only on its
                // own old value.
                real64 Next = (Q[3 * Row + Col] + Inverse[3 * Col + Row]) * 0.5;
                Difference += std::fabs(Next - Q[3 * Row + Col]);
                Q[3 * Row + Col] = Next;
            }
        }
        Converged = Difference < Tolerance;
    }
    if (Singular)
    {
        real64 Wide[9];
        // Starts again from M, since Q may have had a column negated or been partly iterated by
        // now.
        Widen9(Wide, M);
        SingularRotation(Q, Wide);
        Converged = true;
    }
    Narrow9(Rotation, Q);
    MatrixTransposeMultiply3x3(ScaleShear, Rotation, M);
    return Converged;
}

// ------------------------------------------------------------- basis change

void ApplyBasisToPosition(const real32 *Affine3, const real32 *L, real32 *P)
{
    TransformVector3x3InPlace(P, L);
    P[0] += Affine3[0];
    P[1] += Affine3[1];
    P[2] += Affine3[2];
}

// Forms L R L⁻¹, so InverseL must be the inverse of L; a uniform scale in L cancels out. The sign
// of Q may change on the way through the matrix, so a sequence made continuous earlier can need
// EnsureQuaternionContinuity again.
void ApplyBasisToOrientation(const real32 *L, const real32 *InverseL, real32 *Q)
{
    real32 Length = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3]);
    // A zero quaternion has no direction to convert and stays as it is; the negated test catches
    // NaN too.
    if (!(Length > 0.0f))
    {
        return;
    }
    real32 Unit[4] = {Q[0] / Length, Q[1] / Length, Q[2] / Length, Q[3] / Length};
    real32 R[9], LR[9], Converted[9];
    Matrix3x3FromQuaternion(R, Unit);
    MatrixMultiply3x3(LR, L, R);
    MatrixMultiply3x3(Converted, LR, InverseL);
    QuaternionFromMatrix3x3(Q, Converted);
    // The matrix conversion needs a unit quaternion, so the original length is put back
    // afterwards.
    Q[0] *= Length;
    Q[1] *= Length;
    Q[2] *= Length;
    Q[3] *= Length;
}

// Uses the same L … L⁻¹ form as the orientation, so the inner L⁻¹L cancels and the converted
// rotation times the converted scale/shear equals the converted product.
void ApplyBasisToScaleShear(const real32 *L, const real32 *InverseL, real32 *S)
{
    real32 LS[9];
    MatrixMultiply3x3(LS, L, S);
    MatrixMultiply3x3(S, LS, InverseL);
}

void ApplyBasisToTransform(const real32 *Affine3, const real32 *L, const real32 *InverseL,
                           real32 *Position, real32 *Orientation, real32 *ScaleShear)
{
    ApplyBasisToPosition(Affine3, L, Position);
    ApplyBasisToOrientation(L, InverseL, Orientation);
    ApplyBasisToScaleShear(L, InverseL, ScaleShear);
}

void ApplyBasisToMatrix4x4(const real32 *Affine3, const real32 *L, const real32 *InverseL, real32 *M4)
{
    // The row-vector 3x3 part A is stored transposed: reading it row-major
    // as a column-vector matrix gives Aᵀ directly.
    real32 Transposed[9], LA[9], Converted[9];
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            Transposed[3 * Row + Col] = M4[4 * Col + Row];
        }
    }
    MatrixMultiply3x3(LA, L, Transposed);
    MatrixMultiply3x3(Converted, LA, InverseL);
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            // Transposes back to the row-vector layout. The fourth column of M4 is neither read
            // nor changed.
            M4[4 * Row + Col] = Converted[3 * Col + Row];
        }
    }
    // The translation row is converted as an ordinary position, so it receives both L and the
    // offset in Affine3.
    ApplyBasisToPosition(Affine3, L, M4 + 12);
}

// --------------------------------------------------------- nine-real arrays

void VectorSubtract9(real32 *Result, const real32 *A, const real32 *B)
{
    for (int32 I = 0; I < 9; ++I)
    {
        Result[I] = A[I] - B[I];
    }
}

void VectorScale9(real32 *V, real32 S)
{
    for (int32 I = 0; I < 9; ++I)
    {
        V[I] *= S;
    }
}

void VectorSetScaled9(real32 *Result, real32 S, const real32 *A)
{
    for (int32 I = 0; I < 9; ++I)
    {
        Result[I] = S * A[I];
    }
}

void VectorAddScaled9(real32 *Result, real32 S, const real32 *A)
{
    for (int32 I = 0; I < 9; ++I)
    {
        Result[I] += S * A[I];
    }
}

// Computes A + S * B element by element, so Result may be the same array as A or B.
void VectorScaleAdd9(real32 *Result, const real32 *A, real32 S, const real32 *B)
{
    for (int32 I = 0; I < 9; ++I)
    {
        Result[I] = A[I] + S * B[I];
    }
}

void VectorAdd9(real32 *Result, const real32 *A)
{
    for (int32 I = 0; I < 9; ++I)
    {
        Result[I] += A[I];
    }
}

// ------------------------------------------------------------------ filling

void FillBytes(uint32 Count, uint8 Value, void *Destination)
{
    // Repeats the byte in all four positions, for example 0xAB becomes 0xABABABAB, so byte order
    // does not matter.
    uint32 Word = Value * 0x01010101u;
    uint8 *Bytes = (uint8 *)Destination;
    uint32 Words = Count / 4;
    for (uint32 I = 0; I < Words; ++I, Bytes += 4)
    {
        // memcpy allows a Destination that is not aligned to four bytes.
        std::memcpy(Bytes, &Word, 4);
    }
    // Bytes now points past the last whole word. A Count of 10 writes two words and then two
    // single bytes here.
    for (uint32 I = 0; I < Count % 4; ++I)
    {
        Bytes[I] = Value;
    }
}
