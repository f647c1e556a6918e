/*
 * Builds, composes, inverts and applies placements made of a scale-shear, a rotation and a
 * translation. Composition and inversion multiply the linear parts as 3x3 matrices, then split the
 * product again into a rotation and a scale-shear, so that results keep the same three-part form.
 * The flags are a summary beside the values: the setters compute them, composition merges them,
 * and only the 4x4 conversion here reads one to skip work. Inversion finishes through the
 * identity-checking setter, so its flags describe the new values rather than those of its input.
 */
#include "rt/tessom_transform.h"

#include "rt/tessom_math.h"

#include <cmath>

const real32 IdentityPosition[3] = {0.0f, 0.0f, 0.0f};
const real32 IdentityOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const real32 IdentityScaleShear[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
// The tolerances bound the sum of the absolute differences, not each one: a position of (0.0004,
// 0.0004, 0.0004) sums to 0.0012 and does not count as identity.
const real32 PositionIdentityTolerance = 0.001f;
const real32 OrientationIdentityTolerance = 0.0001f;
const real32 ScaleShearIdentityTolerance = 0.001f;

static void CopyParts(Transform *T, const real32 *Position, const real32 *Orientation, const real32 *ScaleShear)
{
    VectorCopy3(T->Position, Position);
    VectorCopy4(T->Orientation, Orientation);
    for (int32 I = 0; I < 9; ++I)
    {
        T->ScaleShear[I] = ScaleShear[I];
    }
}

static real32 DistanceL1(int32 Count, const real32 *A, const real32 *B)
{
    real32 Sum = 0.0f;
    for (int32 I = 0; I < Count; ++I)
    {
        Sum += std::fabs(A[I] - B[I]);
    }
    return Sum;
}

static uint32 FlagIfNotBelow(real32 Distance, real32 Tolerance, uint32 Flag)
{
    // A NaN compares false and so yields Flag. Turning the test round to Distance >= Tolerance
    // would lose that.
    return Distance < Tolerance ? 0 : Flag;
}

void SetTransform(Transform *T, const real32 *Position, const real32 *Orientation, const real32 *ScaleShear)
{
    CopyParts(T, Position, Orientation, ScaleShear);
    T->Flags = HasPosition | HasOrientation | HasScaleShear;
}

void SetTransformWithIdentityCheck(Transform *T, const real32 *Position, const real32 *Orientation,
                                   const real32 *ScaleShear)
{
    CopyParts(T, Position, Orientation, ScaleShear);
    // Only the flags depend on the test; the values stay as copied. A position of (0.0005, 0, 0)
    // leaves HasPosition clear, yet TransformPoint still adds it.
    T->Flags = FlagIfNotBelow(DistanceL1(3, T->Position, IdentityPosition), PositionIdentityTolerance, HasPosition) |
               FlagIfNotBelow(DistanceL1(4, T->Orientation, IdentityOrientation), OrientationIdentityTolerance,
                              HasOrientation) |
               FlagIfNotBelow(DistanceL1(9, T->ScaleShear, IdentityScaleShear), ScaleShearIdentityTolerance,
                              HasScaleShear);
}

void MakeIdentityTransform(Transform *T)
{
    CopyParts(T, IdentityPosition, IdentityOrientation, IdentityScaleShear);
    T->Flags = 0;
}

void TransformPoint(real32 *Result, const Transform *T, const real32 *Point)
{
    // Working on a copy lets Result and Point be the same array.
    real32 P[3];
    VectorCopy3(P, Point);
    TransformVector3x3InPlace(P, T->ScaleShear);
    RotateVectorByQuaternion(P, T->Orientation);
    Result[0] = P[0] + T->Position[0];
    Result[1] = P[1] + T->Position[1];
    Result[2] = P[2] + T->Position[2];
}

// The combined linear part RA SA RB SB has a rotation in the middle. It is rewritten as (RA
// RB)(RB^T SA RB SB): the first factor becomes the orientation, the second the scale-shear. For
// example, if SA doubles x and RB is a quarter turn about z, RB^T SA RB doubles y instead.
void MultiplyTransforms(Transform *Result, const Transform *A, const Transform *B)
{
    real32 RA[9], RB[9], RBSB[9], SARBSB[9];
    Matrix3x3FromQuaternion(RA, A->Orientation);
    Matrix3x3FromQuaternion(RB, B->Orientation);
    MatrixMultiply3x3(RBSB, RB, B->ScaleShear);
    MatrixMultiply3x3(SARBSB, A->ScaleShear, RBSB);
    MatrixTransposeMultiply3x3(Result->ScaleShear, RB, SARBSB);

    real32 P[3];
    VectorCopy3(P, B->Position);
    // A's scale-shear is read again here, after Result's has been written, so with Result equal to
    // A this would use the product instead.
    TransformVector3x3InPlace(P, A->ScaleShear);
    TransformVector3x3InPlace(P, RA);
    Result->Position[0] = P[0] + A->Position[0];
    Result->Position[1] = P[1] + A->Position[1];
    Result->Position[2] = P[2] + A->Position[2];

    QuaternionMultiply(Result->Orientation, A->Orientation, B->Orientation);
    // The merged flags are not tested against identity: a transform composed with its inverse can
    // still carry flags.
    Result->Flags = A->Flags | B->Flags;
}

void PreMultiplyTransform(Transform *T, const Transform *Pre)
{
    // MultiplyTransforms may not write over an operand, so the product is built aside and then
    // copied.
    Transform Result;
    MultiplyTransforms(&Result, Pre, T);
    *T = Result;
}

void BuildInverseTransform(Transform *Result, const Transform *T)
{
    // The conjugate, which is the inverse rotation only for a unit quaternion.
    real32 Orientation[4] = {-T->Orientation[0], -T->Orientation[1], -T->Orientation[2], T->Orientation[3]};
    real32 R[9], InverseS[9], SR[9], ScaleShear[9];
    Matrix3x3FromQuaternion(R, Orientation);
    MatrixPseudoInvert3x3(InverseS, T->ScaleShear);
    MatrixMultiply3x3(SR, InverseS, R);
    // The inverse linear part is InverseS R, with the scale applied last, while the record needs
    // it first. R^T InverseS R is the scale-shear that gives the same product when R follows it.
    MatrixTransposeMultiply3x3(ScaleShear, R, SR);

    real32 Position[3] = {-T->Position[0], -T->Position[1], -T->Position[2]};
    // The inverse maps p to R ScaleShear (p - Position), so its translation is the negated
    // position put through both parts. A uniform scale of 2 at (4, 0, 0) inverts to a scale of 0.5
    // at (-2, 0, 0).
    TransformVector3x3InPlace(Position, ScaleShear);
    TransformVector3x3InPlace(Position, R);
    // T is no longer read at this point, which is what allows Result to equal T.
    SetTransformWithIdentityCheck(Result, Position, Orientation, ScaleShear);
}

void BuildCompositeTransform4x4(const Transform *T, real32 *M4)
{
    real32 R[9], X[9];
    Matrix3x3FromQuaternion(R, T->Orientation);
    const real32 *Linear = R;
    if (T->Flags & HasScaleShear)
    {
        MatrixMultiply3x3(X, R, T->ScaleShear);
        Linear = X;
    }
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            // Transposes from the column-vector to the row-vector convention: Linear[1] (row 0,
            // column 1) goes to M4[4]. The translation therefore fills the last row, elements 12
            // to 14.
            M4[4 * Row + Col] = Linear[3 * Col + Row];
        }
        M4[4 * Row + 3] = 0.0f;
        M4[12 + Row] = T->Position[Row];
    }
    M4[15] = 1.0f;
}

void ApplyBasisToTransformRecord(Transform *T, const real32 *Affine3, const real32 *L, const real32 *InverseL)
{
    ApplyBasisToTransform(Affine3, L, InverseL, T->Position, T->Orientation, T->ScaleShear);
}
