/*
 * Checks how transforms are built, inverted, multiplied and turned into matrices, mostly by their
 * effect on points: a transform is set up by hand or drawn from a seeded generator, combined or
 * inverted, and a point sent through TransformPoint is compared with one that took another route.
 * A transform carries flags beside its three parts, so several tests also check which flags a call
 * leaves set. In the products here the right operand acts first.
 */
#include "rt/tessom_transform.h"

#include "rt/tessom_math.h"
#include "tests/rt/math_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(Transform, IdentityCheckUsesEachPartsTolerance)
{
    // NaN compares false with everything, so a check written as "difference above the tolerance"
    // would take it for identity. The last row demands that NaN sets the flag.
    const real32 NaN = std::numeric_limits<real32>::quiet_NaN();
    struct Case
    {
        real32 Position[3];
        real32 Orientation[4];
        real32 ScaleShearXX;
        uint32 ExpectedFlags;
    } Cases[] = {
        {{0.0004f, 0.0004f, 0}, {0, 0, 0, 1}, 1, 0},
        {{0.0006f, 0.0005f, 0}, {0, 0, 0, 1}, 1, HasPosition},
        {{0, 0, 0}, {0.00003f, 0.00003f, 0, 1}, 1, 0},
        {{0, 0, 0}, {0, 0, 0, -1}, 1, HasOrientation},  // the same rotation, yet not identity
        {{0, 0, 0}, {0, 0, 0, 1}, 1.0009f, 0},
        {{0, 0, 0}, {0, 0, 0, 1}, 1.001f, HasScaleShear},
        {{NaN, 0, 0}, {0, 0, 0, 1}, NaN, HasPosition | HasScaleShear},
    };
    for (const Case &C : Cases)
    {
        real32 ScaleShear[9] = {C.ScaleShearXX, 0, 0, 0, 1, 0, 0, 0, 1};
        Transform T;
        SetTransformWithIdentityCheck(&T, C.Position, C.Orientation, ScaleShear);
        EXPECT_EQ(C.ExpectedFlags, T.Flags) << C.Position[0] << " " << C.Orientation[0] << " " << C.ScaleShearXX;
    }
    Transform T;
    SetTransform(&T, IdentityPosition, IdentityOrientation, IdentityScaleShear);
    EXPECT_EQ(7u, T.Flags);
    MakeIdentityTransform(&T);
    EXPECT_EQ(0u, T.Flags);
    EXPECT_EQ(1.0f, T.Orientation[3]);
    EXPECT_EQ(1.0f, T.ScaleShear[8]);
}

TEST(Transform, InverseOfATranslation)
{
    const real32 Position[3] = {1, 2, 3};
    Transform T, Inverse;
    SetTransform(&T, Position, IdentityOrientation, IdentityScaleShear);
    // T comes in with the flags SetTransform gave it, yet the inverse must report a position
    // alone, so its flags have to follow from the resulting values.
    BuildInverseTransform(&Inverse, &T);
    const real32 Expected[3] = {-1, -2, -3};
    EXPECT_TRUE(RealsNear(Expected, Inverse.Position, 3, 0.0f));
    EXPECT_EQ((uint32)HasPosition, Inverse.Flags);
}

TEST(Transform, TranslationAfterRotationRotatesFirst)
{
    const real32 Move[3] = {10, 0, 0};
    const real32 QuarterTurnZ[4] = {0, 0, 0.7071068f, 0.7071068f};
    Transform A, B, Result;
    SetTransformWithIdentityCheck(&A, Move, IdentityOrientation, IdentityScaleShear);
    SetTransformWithIdentityCheck(&B, IdentityPosition, QuarterTurnZ, IdentityScaleShear);
    // B acts first: the quarter turn takes (1, 0, 0) to (0, 1, 0), then the move gives (10, 1, 0).
    // The opposite order would give (0, 11, 0).
    MultiplyTransforms(&Result, &A, &B);
    EXPECT_EQ((uint32)(HasPosition | HasOrientation), Result.Flags);
    const real32 Point[3] = {1, 0, 0};
    real32 Moved[3];
    TransformPoint(Moved, &Result, Point);
    const real32 Expected[3] = {10, 1, 0};
    EXPECT_TRUE(RealsNear(Expected, Moved, 3, 1e-6f));
}

TEST(Transform, CompositionMatchesSequentialTransformPoint)
{
    RandomMath Random(21);
    for (int32 Round = 0; Round < 300; ++Round)
    {
        Transform A, B, Result;
        Random.AnyTransform(&A);
        Random.AnyTransform(&B);
        MultiplyTransforms(&Result, &A, &B);
        Transform Pre = B;
        PreMultiplyTransform(&Pre, &A);
        real32 Point[3], Sequential[3], Composed[3], PreComposed[3];
        Random.Vector3(Point, 5.0f);
        TransformPoint(Sequential, &B, Point);
        // Source and destination are the same array, so TransformPoint has to read the whole point
        // before it overwrites it.
        TransformPoint(Sequential, &A, Sequential);
        TransformPoint(Composed, &Result, Point);
        TransformPoint(PreComposed, &Pre, Point);
        ASSERT_TRUE(RealsNear(Sequential, Composed, 3, 1e-3f)) << "round " << Round;
        // The two ways of composing must agree exactly, while the sequential path above rounds at
        // other places and is allowed 1e-3.
        ASSERT_TRUE(RealsNear(Composed, PreComposed, 3, 0.0f));
    }
}

TEST(Transform, InverseTimesTransformIsIdentity)
{
    RandomMath Random(22);
    for (int32 Round = 0; Round < 300; ++Round)
    {
        Transform T, Inverse, Product;
        Random.AnyTransform(&T);
        BuildInverseTransform(&Inverse, &T);
        MultiplyTransforms(&Product, &Inverse, &T);
        ASSERT_TRUE(RealsNear(IdentityPosition, Product.Position, 3, 1e-4f)) << "round " << Round;
        ASSERT_TRUE(SameRotation(IdentityOrientation, Product.Orientation, 1e-5f));
        ASSERT_TRUE(RealsNear(IdentityScaleShear, Product.ScaleShear, 9, 1e-4f));

        real32 Point[3], There[3], Back[3];
        Random.Vector3(Point, 5.0f);
        TransformPoint(There, &T, Point);
        TransformPoint(Back, &Inverse, There);
        ASSERT_TRUE(RealsNear(Point, Back, 3, 1e-3f));

        // This comes last in the round because it overwrites T, which the product and the round
        // trip above still needed.
        BuildInverseTransform(&T, &T);  // in place
        ASSERT_TRUE(RealsNear(Inverse.ScaleShear, T.ScaleShear, 9, 0.0f));
    }
}

TEST(Transform, InverseOfAZeroScaledJointProjectsOntoTheKeptAxes)
{
    const real32 Position[3] = {1, 2, 3};
    const real32 Flattened[9] = {0, 0, 0, 0, 2, 0, 0, 0, 1};
    Transform T, Inverse;
    SetTransform(&T, Position, IdentityOrientation, Flattened);
    // The zero scale on X has no reciprocal and must come back as zero instead of infinity. Point
    // (5, 6, 7) becomes (0, 12, 7) plus the position, (1, 14, 10); going back removes the
    // position, halves Y and leaves X at 0.
    BuildInverseTransform(&Inverse, &T);
    const real32 Point[3] = {5, 6, 7};
    real32 There[3], Back[3];
    TransformPoint(There, &T, Point);
    TransformPoint(Back, &Inverse, There);
    const real32 Expected[3] = {0, 6, 7};
    EXPECT_TRUE(RealsNear(Expected, Back, 3, 1e-6f));
}

TEST(Transform, CompositeMatrixActsOnRowVectors)
{
    RandomMath Random(23);
    for (int32 Round = 0; Round < 50; ++Round)
    {
        Transform T;
        Random.AnyTransform(&T);
        for (uint32 Flags : {7u, 3u})
        {
            // The flags are overwritten while the scale values stay in T, so with 3 the matrix has
            // to ignore values that are still present.
            T.Flags = Flags;
            real32 M[16], Point[3], Expected[3], RowProduct[3];
            BuildCompositeTransform4x4(&T, M);
            Random.Vector3(Point, 5.0f);
            Transform Used = T;
            if (!(Flags & HasScaleShear))
            {
                for (int32 I = 0; I < 9; ++I)
                {
                    Used.ScaleShear[I] = IdentityScaleShear[I];
                }
            }
            TransformPoint(Expected, &Used, Point);
            for (int32 Col = 0; Col < 3; ++Col)
            {
                // The point is a row on the left of the matrix: matrix rows are four reals apart
                // and the translation sits in M[12] to M[14].
                RowProduct[Col] = Point[0] * M[Col] + Point[1] * M[4 + Col] + Point[2] * M[8 + Col] + M[12 + Col];
            }
            ASSERT_TRUE(RealsNear(Expected, RowProduct, 3, 1e-4f));
            EXPECT_EQ(0.0f, M[3]);
            EXPECT_EQ(0.0f, M[7]);
            EXPECT_EQ(0.0f, M[11]);
            EXPECT_EQ(1.0f, M[15]);
        }
    }
}

} // namespace
