/*
 * Supplies pseudo-random inputs for property tests and gtest predicates that judge the results.
 * One engine feeds the generators, so the order of calls decides the values, and the transform
 * generator builds on the simpler ones. The predicates return an AssertionResult that names the
 * offending values, and the rotation checks rest on the element-wise comparison.
 */
#ifndef TESSOM_MATH_TEST_HELPERS_H
#define TESSOM_MATH_TEST_HELPERS_H

// Random rotations, matrices and transforms for the property tests of the
// math, transform and basis-conversion code, and comparisons within a
// tolerance. Seeds are fixed, so every run sees the same cases.

#include "rt/tessom_math.h"
#include "rt/tessom_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

struct RandomMath
{
    // The generators share this state, so an added, removed or reordered draw changes the values
    // that follow it, even with the same seed.
    std::mt19937 Engine;
    explicit RandomMath(uint32 Seed) : Engine(Seed) {}

    real32 Uniform(real32 Low, real32 High)
    {
        return std::uniform_real_distribution<real32>(Low, High)(Engine);
    }

    void UnitQuaternion(real32 *Q)
    {
        // Rejection sampling: points are drawn in the cube from -1 to 1 and kept only inside the
        // unit ball, so no direction is favoured towards the corners. Dropping lengths below 0.1
        // keeps the division well away from zero.
        real32 Length;
        do
        {
            for (int32 I = 0; I < 4; ++I)
            {
                Q[I] = Uniform(-1.0f, 1.0f);
            }
            Length = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3]);
        } while (Length < 0.1f || Length > 1.0f);
        for (int32 I = 0; I < 4; ++I)
        {
            Q[I] /= Length;
        }
    }

    void Vector3(real32 *V, real32 Range)
    {
        for (int32 I = 0; I < 3; ++I)
        {
            V[I] = Uniform(-Range, Range);
        }
    }

    // Identity plus a random perturbation: invertible, positive determinant.
    void NearIdentity3x3(real32 *M, real32 Spread)
    {
        for (int32 I = 0; I < 9; ++I)
        {
            // I % 4 == 0 picks elements 0, 4 and 8, the diagonal. With Spread 0.4 these lie around
            // 1 between 0.6 and 1.4, the others between -0.4 and 0.4.
            M[I] = (I % 4 == 0 ? 1.0f : 0.0f) + Uniform(-Spread, Spread);
        }
    }

    void Matrix3x3(real32 *M, real32 Range)
    {
        for (int32 I = 0; I < 9; ++I)
        {
            M[I] = Uniform(-Range, Range);
        }
    }

    void AnyTransform(Transform *T)
    {
        real32 Position[3], Orientation[4], ScaleShear[9];
        Vector3(Position, 10.0f);
        UnitQuaternion(Orientation);
        NearIdentity3x3(ScaleShear, 0.4f);
        SetTransform(T, Position, Orientation, ScaleShear);
    }
};

inline ::testing::AssertionResult RealsNear(const real32 *Expected, const real32 *Actual, int32 Count, real32 Tolerance)
{
    for (int32 I = 0; I < Count; ++I)
    {
        // Written as a negated <= so that a NaN fails: comparisons with NaN are false, and a plain
        // > would let it through.
        if (!(std::fabs(Expected[I] - Actual[I]) <= Tolerance))
        {
            return ::testing::AssertionFailure() << "element " << I << ": expected " << Expected[I] << ", got "
                                                 << Actual[I] << " (tolerance " << Tolerance << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const real32 *Expected, const real32 *Actual, real32 Tolerance)
{
    // The sign flips for the whole quaternion at once; a result with only some components negated
    // matches neither candidate.
    real32 Negated[4] = {-Expected[0], -Expected[1], -Expected[2], -Expected[3]};
    if (RealsNear(Expected, Actual, 4, Tolerance) || RealsNear(Negated, Actual, 4, Tolerance))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << Actual[0] << ", " << Actual[1] << ", " << Actual[2] << ", "
                                         << Actual[3] << ") is not +-(" << Expected[0] << ", " << Expected[1] << ", "
                                         << Expected[2] << ", " << Expected[3] << ")";
}

inline ::testing::AssertionResult IsProperRotation(const real32 *R, real32 Tolerance)
{
    real32 RtR[9];
    MatrixTransposeMultiply3x3(RtR, R, R);
    ::testing::AssertionResult Orthonormal = RealsNear(IdentityScaleShear, RtR, 9, Tolerance);
    if (!Orthonormal)
    {
        return Orthonormal << " in RᵀR";
    }
    // Orthonormality alone admits reflections: diag(1, 1, -1) passes the test above but has
    // determinant -1. The determinant is the triple product of the three consecutive triples of R.
    real32 Cross[3];
    VectorCrossProduct3(Cross, R, R + 3);
    real32 Determinant = InnerProduct3(Cross, R + 6);
    if (std::fabs(Determinant - 1.0f) > Tolerance)
    {
        return ::testing::AssertionFailure() << "determinant " << Determinant;
    }
    return ::testing::AssertionSuccess();
}

#endif
