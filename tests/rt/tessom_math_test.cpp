/*
 * Checks the matrix, quaternion and vector routines with small cases worked out by hand and with
 * random input. The random tests mostly close a loop, going through one routine and back through
 * another, or reach one result by two routes, so they need no stored answers. Matrices are flat
 * arrays of 9 or 16 reals, and quaternions keep their scalar part last. Several calls pass the
 * same array as input and output on purpose, since callers may work in place.
 */
#include "rt/tessom_math.h"

#include "tests/rt/math_test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

const real32 Identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Writes all nine elements, so M may be uninitialised.
void Diagonal(real32 *M, real32 A, real32 B, real32 C)
{
    const real32 D[9] = {A, 0, 0, 0, B, 0, 0, 0, C};
    std::memcpy(M, D, sizeof(D));
}

TEST(Quaternion, FromMatrixTakesEachBranch)
{
    // The traces are 3, -1, -1 and -1. For the last three the position of the largest diagonal
    // element decides which component is worked out first.
    struct Case
    {
        real32 Diagonal[3];
        real32 Expected[4];
    } Cases[] = {
        {{1, 1, 1}, {0, 0, 0, 1}},    // positive trace
        {{1, -1, -1}, {1, 0, 0, 0}},  // half turn about x
        {{-1, 1, -1}, {0, 1, 0, 0}},  // half turn about y
        {{-1, -1, 1}, {0, 0, 1, 0}},  // half turn about z
    };
    for (const Case &C : Cases)
    {
        real32 M[9], Q[4];
        Diagonal(M, C.Diagonal[0], C.Diagonal[1], C.Diagonal[2]);
        QuaternionFromMatrix3x3(Q, M);
        // Tolerance 0 also fixes the sign: the half turn about x must give +1, although -1 would
        // describe the same rotation.
        EXPECT_TRUE(RealsNear(C.Expected, Q, 4, 0.0f)) << C.Diagonal[0] << " " << C.Diagonal[1];
    }
}

TEST(Quaternion, QuarterTurnAboutZMapsXToY)
{
    // 0.7071068 is both the sine and the cosine of 45 degrees, half of the 90 degree turn.
    const real32 Q[4] = {0, 0, 0.7071068f, 0.7071068f};
    real32 M[9], V[3] = {1, 0, 0};
    Matrix3x3FromQuaternion(M, Q);
    TransformVector3x3InPlace(V, M);
    const real32 Y[3] = {0, 1, 0};
    EXPECT_TRUE(RealsNear(Y, V, 3, 1e-6f));
}

TEST(Quaternion, MatrixRoundTripGivesTheQuaternionUpToSign)
{
    RandomMath Random(11);
    for (int32 Round = 0; Round < 2000; ++Round)
    {
        real32 Q[4], M[9], Back[4];
        Random.UnitQuaternion(Q);
        if (Round % 4 == 0)
        {
            // A unit quaternion gives a matrix with trace 4w² - 1, so w = 0.01 yields -0.9996,
            // well away from the positive-trace branch.
            Q[3] = Random.Uniform(-0.01f, 0.01f);  // near half turns: the largest-diagonal branch
            // Replacing w broke the unit length, which the conversion to a proper rotation needs,
            // so it is restored here.
            real32 Length = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3]);
            for (real32 &Component : Q)
            {
                Component /= Length;
            }
        }
        Matrix3x3FromQuaternion(M, Q);
        ASSERT_TRUE(IsProperRotation(M, 1e-5f));
        QuaternionFromMatrix3x3(Back, M);
        // Q and -Q are the same rotation and the way through the matrix loses the sign, so the
        // components cannot be compared directly.
        ASSERT_TRUE(SameRotation(Q, Back, 2e-5f)) << "round " << Round;
    }
}

TEST(Quaternion, ProductComposesRotations)
{
    RandomMath Random(5);
    for (int32 Round = 0; Round < 200; ++Round)
    {
        real32 A[4], B[4], AB[4], V[3], Sequential[3], Composed[3];
        Random.UnitQuaternion(A);
        Random.UnitQuaternion(B);
        Random.Vector3(V, 5.0f);
        VectorCopy3(Sequential, V);
        // B turns the vector first and A second; the product A B has to apply them in that same
        // order.
        RotateVectorByQuaternion(Sequential, B);
        RotateVectorByQuaternion(Sequential, A);
        QuaternionMultiply(AB, A, B);
        VectorCopy3(Composed, V);
        RotateVectorByQuaternion(Composed, AB);
        ASSERT_TRUE(RealsNear(Sequential, Composed, 3, 1e-4f));

        // conjugate(A) (A B) = B, also with the result written over an input.
        QuaternionConjugateMultiply(AB, A, AB);
        // A has unit length, so its conjugate is its inverse and cancels it. B comes back with its
        // own sign, which is why a plain comparison is enough.
        ASSERT_TRUE(RealsNear(B, AB, 4, 1e-5f));
    }
}

TEST(Quaternion, ContinuityFlipsIntoThePreviousHemisphere)
{
    // Each sample is compared with its predecessor after that one was corrected. The second has
    // dot product -1 with the first and becomes (0, 0, 0, 1); against this the third gives -0.99
    // and is flipped too. Against the unflipped second it would give +0.99 and wrongly stay.
    real32 Samples[12] = {0, 0, 0, 1, 0, 0, 0, -1, 0, 0.1f, 0, -0.99f};
    EnsureQuaternionContinuity(3, Samples);
    const real32 Expected[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, -0.1f, 0, 0.99f};
    EXPECT_TRUE(RealsNear(Expected, Samples, 12, 0.0f));

    // Counts 0 and 1 have no pair to compare, so even a negative scalar part is left alone.
    real32 Untouched[4] = {0, 0, 0, -1};
    EnsureQuaternionContinuity(0, Untouched);
    EnsureQuaternionContinuity(1, Untouched);
    EXPECT_EQ(-1.0f, Untouched[3]);
}

TEST(PolarDecomposition, DiagonalCases)
{
    struct Case
    {
        real32 Diagonal[3];
        // The signs multiply to +1 in each row, because the rotation must be proper even where M
        // has a negative determinant.
        int32 ExpectedRotationDiagonalSign[3];
    } Cases[] = {
        {{2, 3, 4}, {1, 1, 1}},
        {{1, 1, -1}, {1, 1, 1}},  // the reflection stays in the scale-shear
        {{-1, -1, 1}, {-1, -1, 1}},  // a half turn
    };
    for (const Case &C : Cases)
    {
        real32 M[9], Rotation[9], ScaleShear[9], ExpectedRotation[9], ExpectedScale[9];
        Diagonal(M, C.Diagonal[0], C.Diagonal[1], C.Diagonal[2]);
        EXPECT_TRUE(PolarDecompose(M, 0.00001f, Rotation, ScaleShear));
        Diagonal(ExpectedRotation, (real32)C.ExpectedRotationDiagonalSign[0],
                 (real32)C.ExpectedRotationDiagonalSign[1], (real32)C.ExpectedRotationDiagonalSign[2]);
        // From M = R S follows S = Rᵀ M. For the half turn that is the identity, for {1, 1, -1} it
        // is M itself.
        MatrixTransposeMultiply3x3(ExpectedScale, ExpectedRotation, M);
        EXPECT_TRUE(RealsNear(ExpectedRotation, Rotation, 9, 1e-5f)) << C.Diagonal[0];
        EXPECT_TRUE(RealsNear(ExpectedScale, ScaleShear, 9, 1e-5f)) << C.Diagonal[0];
    }
}

// Rotation ScaleShear reproduces M, the rotation is proper and, for a
// non-reflecting M, the scale-shear is symmetric.
::testing::AssertionResult IsPolarDecompositionOf(const real32 *M, const real32 *Rotation, const real32 *ScaleShear)
{
    ::testing::AssertionResult Proper = IsProperRotation(Rotation, 1e-4f);
    // Returns the failed check as it is, so its message reaches the test output.
    if (!Proper)
    {
        return Proper;
    }
    real32 Product[9];
    MatrixMultiply3x3(Product, Rotation, ScaleShear);
    return RealsNear(M, Product, 9, 1e-4f);
}

TEST(PolarDecomposition, ReproducesRandomMatricesWithProperRotations)
{
    RandomMath Random(3);
    for (int32 Round = 0; Round < 500; ++Round)
    {
        real32 M[9], Rotation[9], ScaleShear[9];
        Random.Matrix3x3(M, 2.0f);
        EXPECT_TRUE(PolarDecompose(M, 0.00001f, Rotation, ScaleShear));
        ASSERT_TRUE(IsPolarDecompositionOf(M, Rotation, ScaleShear)) << "round " << Round;
        real32 Cross[3];
        VectorCrossProduct3(Cross, M, M + 3);
        // The triple product of the rows is the determinant. The symmetry check is made only when
        // it is positive, as otherwise the scale-shear also carries the reflection.
        if (InnerProduct3(Cross, M + 6) > 0.0f)
        {
            // Lists ScaleShear column by column, which is its transpose; a symmetric matrix equals
            // it.
            real32 Transposed[9] = {ScaleShear[0], ScaleShear[3], ScaleShear[6], ScaleShear[1], ScaleShear[4],
                                    ScaleShear[7], ScaleShear[2], ScaleShear[5], ScaleShear[8]};
            ASSERT_TRUE(RealsNear(ScaleShear, Transposed, 9, 1e-3f)) << "round " << Round;
        }
    }
}

TEST(PolarDecomposition, SingularMatricesDecomposeExactly)
{
    RandomMath Random(8);
    real32 Turn[4], R[9];
    Random.UnitQuaternion(Turn);
    Matrix3x3FromQuaternion(R, Turn);
    // The four have rank 2, 1, 0 and 2. The last is a rotated one, so the collapsed axis is not
    // met only in diagonal form.
    real32 Collapsed[4][9];
    Diagonal(Collapsed[0], 0, 1, 1);  // a joint scaled to zero along x
    Diagonal(Collapsed[1], 0, 0, 3);
    Diagonal(Collapsed[2], 0, 0, 0);
    real32 Scaled[9];
    Diagonal(Scaled, 2, 0, 5);
    MatrixMultiply3x3(Collapsed[3], R, Scaled);
    for (const real32 *M : Collapsed)
    {
        real32 Rotation[9], ScaleShear[9];
        FillBytes(sizeof(Rotation), 0xFF, Rotation);  // NaN patterns: every element must be written
        FillBytes(sizeof(ScaleShear), 0xFF, ScaleShear);
        EXPECT_TRUE(PolarDecompose(M, 0.00001f, Rotation, ScaleShear));
        EXPECT_TRUE(IsPolarDecompositionOf(M, Rotation, ScaleShear));
    }
    real32 Rotation[9], ScaleShear[9];
    // With one axis collapsed, the two remaining axes and the demand for a proper rotation settle
    // the third, so the rotation is known: the identity here, R for Collapsed[3]. With more axes
    // collapsed many rotations fit, and those matrices get only the product check above.
    PolarDecompose(Collapsed[0], 0.00001f, Rotation, ScaleShear);
    EXPECT_TRUE(RealsNear(Identity, Rotation, 9, 1e-6f));
    PolarDecompose(Collapsed[3], 0.00001f, Rotation, ScaleShear);
    EXPECT_TRUE(RealsNear(R, Rotation, 9, 1e-5f));
}

TEST(MatrixInverse, SingularLeavesResultAsItWas)
{
    const real32 ZeroRow[9] = {1, 2, 3, 0, 0, 0, 4, 5, 6};
    real32 Result[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    const real32 Before[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    // The zero row makes the determinant exactly 0. The call reports false and writes nothing, so
    // a value the caller put into Result beforehand survives.
    EXPECT_FALSE(MatrixInvert3x3(Result, ZeroRow));
    EXPECT_TRUE(RealsNear(Before, Result, 9, 0.0f));
}

TEST(MatrixInverse, InvertsRandomMatricesInPlace)
{
    RandomMath Random(4);
    for (int32 Round = 0; Round < 200; ++Round)
    {
        real32 M[9], Inverse[9], Product[9];
        Random.NearIdentity3x3(M, 0.6f);
        std::memcpy(Inverse, M, sizeof(M));
        // Input and output are the same array here; M keeps the original for the product below.
        ASSERT_TRUE(MatrixInvert3x3(Inverse, Inverse));
        MatrixMultiply3x3(Product, M, Inverse);
        ASSERT_TRUE(RealsNear(Identity, Product, 9, 1e-4f));
    }
}

TEST(MatrixInverse, PseudoInverseMapsCollapsedAxesToZero)
{
    real32 M[9], Result[9], Expected[9];
    Diagonal(M, 0, 2, 4);
    // The zero scale must map to 0 instead of a division by zero, while 2 and 4 become 0.5 and
    // 0.25.
    MatrixPseudoInvert3x3(Result, M);
    Diagonal(Expected, 0, 0.5f, 0.25f);
    EXPECT_TRUE(RealsNear(Expected, Result, 9, 1e-6f));

    // M M⁺ M = M for a rotated rank-2 matrix.
    RandomMath Random(6);
    real32 Turn[4], R[9], RotatedM[9], Pseudo[9], MP[9], MPM[9];
    Random.UnitQuaternion(Turn);
    Matrix3x3FromQuaternion(R, Turn);
    Diagonal(M, 3, 0, 1);
    MatrixMultiply3x3(RotatedM, R, M);
    MatrixPseudoInvert3x3(Pseudo, RotatedM);
    // With rank 2 this product cannot be the identity; it is only a projection onto the two axes
    // that survive. Hence the further multiplication by the matrix before comparing.
    MatrixMultiply3x3(MP, RotatedM, Pseudo);
    MatrixMultiply3x3(MPM, MP, RotatedM);
    EXPECT_TRUE(RealsNear(RotatedM, MPM, 9, 1e-5f));

    // A regular matrix gets its ordinary inverse.
    const real32 Regular[9] = {2, 1, 0, 0, 1, 0, 0, 0, 4};
    real32 Ordinary[9];
    MatrixInvert3x3(Ordinary, Regular);
    MatrixPseudoInvert3x3(Result, Regular);
    // Tolerance 0: for an invertible matrix both functions must give equal values, not merely
    // close ones.
    EXPECT_TRUE(RealsNear(Ordinary, Result, 9, 0.0f));
}

TEST(MatrixInverse, AffineInverseUndoesTheMatrix)
{
    RandomMath Random(9);
    const real32 Identity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int32 Round = 0; Round < 100; ++Round)
    {
        real32 Part[9], M[16], Inverse[16], Product[16];
        Random.NearIdentity3x3(Part, 0.5f);
        // Builds an affine matrix: the 3x3 part in the upper left, zeros in the last column, the
        // translation in elements 12 to 14 and 1 in element 15.
        for (int32 Row = 0; Row < 3; ++Row)
        {
            for (int32 Col = 0; Col < 3; ++Col)
            {
                M[4 * Row + Col] = Part[3 * Row + Col];
            }
            M[4 * Row + 3] = 0.0f;
        }
        Random.Vector3(M + 12, 10.0f);
        M[15] = 1.0f;
        MatrixInvertAffine4x4(Inverse, M);
        for (int32 Row = 0; Row < 4; ++Row)
        {
            for (int32 Col = 0; Col < 4; ++Col)
            {
                Product[4 * Row + Col] = 0.0f;
                for (int32 K = 0; K < 4; ++K)
                {
                    Product[4 * Row + Col] += M[4 * Row + K] * Inverse[4 * K + Col];
                }
            }
        }
        ASSERT_TRUE(RealsNear(Identity4, Product, 16, 1e-4f));
    }

    // A bone scaled to zero along y: every element written, the scaled axes
    // inverted, the collapsed one zero.
    const real32 Collapsed[16] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 6, 7, 8, 1};
    real32 Result[16];
    // The 0xFF bytes form NaNs, so an element left unwritten fails the comparison.
    FillBytes(sizeof(Result), 0xFF, Result);
    MatrixInvertAffine4x4(Result, Collapsed);
    // The translation is negated and sent through the inverted part: -6 * 0.5 = -3, -7 * 0 = 0 and
    // -8 * 0.25 = -2.
    const real32 Expected[16] = {0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0, -3, 0, -2, 1};
    EXPECT_TRUE(RealsNear(Expected, Result, 16, 1e-6f));
}

TEST(Vector, NormalisingCutsOffTinyVectors)
{
    real32 Tiny[3] = {0.000001f, 0, 0};
    // The length returned is the one measured before the vector was set to zero, so a caller can
    // still see how short it was.
    EXPECT_EQ(0.000001f, NormalizeOrZero3(Tiny));
    const real32 Zero[3] = {0, 0, 0};
    EXPECT_TRUE(RealsNear(Zero, Tiny, 3, 0.0f));

    real32 V[3] = {3, 0, 4};
    // 3, 0, 4 has length 5, which is returned while the vector itself becomes 0.6, 0, 0.8.
    EXPECT_EQ(5.0f, NormalizeOrZero3(V));
    const real32 Unit[3] = {0.6f, 0, 0.8f};
    EXPECT_TRUE(RealsNear(Unit, V, 3, 1e-7f));
    real32 W[3] = {0, -2, 0};
    EXPECT_EQ(2.0f, Normalize3(W));
    EXPECT_EQ(-1.0f, W[1]);
}

TEST(Vector, CrossProductAndMinMax)
{
    const real32 X[3] = {1, 0, 0}, Y[3] = {0, 1, 0}, Z[3] = {0, 0, 1};
    real32 Cross[3];
    VectorCrossProduct3(Cross, X, Y);
    EXPECT_TRUE(RealsNear(Z, Cross, 3, 0.0f));
    real32 A[3] = {1, 5, -2};
    const real32 B[3] = {3, 2, -1};
    VectorMin3(A, B);
    const real32 Min[3] = {1, 2, -2};
    EXPECT_TRUE(RealsNear(Min, A, 3, 0.0f));
    // A now holds the element-wise minimum, so its maximum with B must be exactly B, whatever A
    // held at first.
    VectorMax3(A, B);
    EXPECT_TRUE(RealsNear(B, A, 3, 0.0f));
}

TEST(FillBytes, WholeWordsThenTheRest)
{
    uint8 Buffer[9];
    std::memset(Buffer, 0xEE, sizeof(Buffer));
    // The count comes first and the destination last, unlike memset. Seven bytes do not divide
    // into whole words, so a remainder has to be filled, and the 0xEE bytes at both ends show that
    // nothing outside the range is touched.
    FillBytes(7, 0x5A, Buffer + 1);
    const uint8 Expected[9] = {0xEE, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xEE};
    EXPECT_EQ(0, std::memcmp(Expected, Buffer, sizeof(Buffer)));
    // A count of zero writes nothing, so the guard byte stays.
    FillBytes(0, 0, Buffer);
    EXPECT_EQ(0xEE, Buffer[0]);
}

// Axis conversions: uniform scales of signed permutations, mirrored or not.
void AxisConversion(real32 *L, real32 *InverseL, real32 Scale, bool Mirror)
{
    // Applied to a column vector this takes (x, y, z) to (x, -z, y), so the up axis y lands on z.
    const real32 YUpToZUp[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    for (int32 I = 0; I < 9; ++I)
    {
        // Negating the first row alone makes the determinant negative, which turns the conversion
        // into a mirroring one.
        L[I] = YUpToZUp[I] * Scale * (Mirror && I < 3 ? -1.0f : 1.0f);
    }
    // At Scale 0.01 the determinant is only about 0.000001 in size. The tests rely on the inverse
    // being written all the same.
    MatrixInvert3x3(InverseL, L);
}

TEST(BasisChange, MatrixAndTransformAgree)
{
    RandomMath Random(12);
    for (int32 Mirror = 0; Mirror < 2; ++Mirror)
    {
        real32 L[9], InverseL[9];
        AxisConversion(L, InverseL, 0.01f, Mirror != 0);
        const real32 Offset[3] = {1, -2, 3};
        for (int32 Round = 0; Round < 50; ++Round)
        {
            real32 Position[3], Orientation[4], ScaleShear[9];
            Random.Vector3(Position, 50.0f);
            Random.UnitQuaternion(Orientation);
            Random.NearIdentity3x3(ScaleShear, 0.3f);
            Transform T;
            SetTransform(&T, Position, Orientation, ScaleShear);
            real32 Matrix[16], FromTransform[16];
            // The matrix has to be built before T is converted below. One route converts the
            // finished matrix, the other converts the transform and then builds its matrix, and
            // both must meet.
            BuildCompositeTransform4x4(&T, Matrix);
            ApplyBasisToMatrix4x4(Offset, L, InverseL, Matrix);
            ApplyBasisToTransformRecord(&T, Offset, L, InverseL);
            // 7 is 1 + 2 + 4: the three lowest flag bits are set after the conversion.
            EXPECT_EQ(7u, T.Flags);
            BuildCompositeTransform4x4(&T, FromTransform);
            ASSERT_TRUE(RealsNear(Matrix, FromTransform, 16, 1e-4f)) << "mirror " << Mirror;
        }
    }
}

TEST(BasisChange, OrientationKeepsItsLengthAndZeroStaysZero)
{
    real32 L[9], InverseL[9];
    AxisConversion(L, InverseL, 100.0f, false);
    real32 Zero[4] = {0, 0, 0, 0};
    // A zero quaternion has no length to divide by; it must come out as zeros and not as NaN.
    ApplyBasisToOrientation(L, InverseL, Zero);
    const real32 ZeroExpected[4] = {0, 0, 0, 0};
    EXPECT_TRUE(RealsNear(ZeroExpected, Zero, 4, 0.0f));

    // A quarter turn about y (Y up) becomes a quarter turn about z (Z up),
    // with the length 2 of the input kept.
    real32 Q[4] = {0, 1.4142136f, 0, 1.4142136f};
    // The input length is the root of 2 + 2, which is 2. L scales by 100 and InverseL by 0.01, so
    // the scale must not show in the result.
    ApplyBasisToOrientation(L, InverseL, Q);
    const real32 Expected[4] = {0, 0, 1.4142136f, 1.4142136f};
    EXPECT_TRUE(SameRotation(Expected, Q, 1e-5f));
}

TEST(NineReals, ElementWiseArithmetic)
{
    real32 A[9], B[9], R[9];
    for (int32 I = 0; I < 9; ++I)
    {
        A[I] = (real32)I;
        B[I] = (real32)(10 * I);
    }
    // Traced for I = 4, where A is 4 and B is 40: 4 + 20 = 24, then 24 - 8 = 16, 16 + 4 = 20, 20 *
    // 2 = 40 and 40 - 40 = 0.
    VectorScaleAdd9(R, A, 0.5f, B);  // 6 I
    VectorAddScaled9(R, -2.0f, A);   // 4 I
    VectorAdd9(R, A);                // 5 I
    VectorScale9(R, 2.0f);           // 10 I
    VectorSubtract9(R, R, B);        // 0
    // Source and destination are the same array here, as they are for R in the subtraction before.
    VectorSetScaled9(A, 3.0f, A);    // 3 I
    // The values are small whole numbers that a float holds exactly, so the comparisons need no
    // tolerance.
    for (int32 I = 0; I < 9; ++I)
    {
        EXPECT_EQ(0.0f, R[I]);
        EXPECT_EQ(3.0f * I, A[I]);
    }
}

} // namespace
