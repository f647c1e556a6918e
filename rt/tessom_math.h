#ifndef TESSOM_MATH_H
#define TESSOM_MATH_H

// The runtime's small linear algebra over plain arrays of 32-bit reals.
// 3-vectors are x, y, z; quaternions x, y, z, w (vector part first). A 3x3
// matrix is nine reals, row-major, acting on column vectors (v' = M v). A 4x4
// matrix is sixteen reals, row-major, acting on row vectors (p' = p M): its
// upper-left 3x3 is the transpose of the column-vector 3x3 of the same map and
// the translation is the last row. Results go through an output pointer that
// may equal an input only where a contract says so. Nothing here allocates.

#include "rt/tessom_types.h"

// Lengths not above this count as zero when normalising.
extern const real32 NormalizeCutoff;

// 3-vectors.
void VectorScale3(real32 *V, real32 S);
real32 InnerProduct3(const real32 *A, const real32 *B);
// Result = A x B; Result must differ from A and B.
void VectorCrossProduct3(real32 *Result, const real32 *A, const real32 *B);
real32 VectorLengthSquared3(const real32 *V);
real32 VectorLength3(const real32 *V);
// Divides V by its length and returns the former length; V must not be zero.
real32 Normalize3(real32 *V);
// Like Normalize3, but a length not above NormalizeCutoff sets V to zero.
// Returns the former length.
real32 NormalizeOrZero3(real32 *V);
// Component-wise minimum (maximum) of A and B, into A.
void VectorMin3(real32 *A, const real32 *B);
void VectorMax3(real32 *A, const real32 *B);
// V = M V.
void TransformVector3x3InPlace(real32 *V, const real32 *M);

void VectorZero3(real32 *V);
void VectorNegate3(real32 *V);
void VectorCopy3(real32 *Dest, const real32 *Source);
void VectorCopy4(real32 *Dest, const real32 *Source);
// Result = A - B; Result may equal A or B.
void VectorSubtract3(real32 *Result, const real32 *A, const real32 *B);
// V = V + S W.
void VectorAddScaled3(real32 *V, real32 S, const real32 *W);

real32 ScalarArcTan2(real32 Y, real32 X);
real32 ScalarSqrt(real32 X);
real32 ScalarCos(real32 X);
real32 ScalarAbs(real32 X);
real32 ScalarSquare(real32 X);

// 3x3 matrices. Result = A B (Aᵀ B); Result must differ from A and B.
void MatrixMultiply3x3(real32 *Result, const real32 *A, const real32 *B);
void MatrixTransposeMultiply3x3(real32 *Result, const real32 *A, const real32 *B);
// Result = M⁻¹ by cofactors over the determinant. When the determinant is
// exactly 0, Result is left unchanged and the answer is false. Result may
// equal M.
bool32 MatrixInvert3x3(real32 *Result, const real32 *M);
// Result = the 4x4 inverse of the affine row-vector matrix M: inverted 3x3
// part, last column 0, 0, 0, 1, translation -t R. A singular 3x3 part gets its
// pseudo-inverse (collapsed axes map to zero), so Result is always written.
// Result may equal M.
void MatrixInvertAffine4x4(real32 *Result, const real32 *M);
// Result = M⁻¹ when the determinant is not zero, else the pseudo-inverse of M
// (collapsed axes map to zero); always written. Result may equal M.
void MatrixPseudoInvert3x3(real32 *Result, const real32 *M);

// Quaternions.
// M = the rotation matrix of Q (Q taken as unit).
void Matrix3x3FromQuaternion(real32 *M, const real32 *Q);
// Q = the unit quaternion of the rotation matrix M.
void QuaternionFromMatrix3x3(real32 *Q, const real32 *M);
// Hamilton product A B; Result may equal A or B.
void QuaternionMultiply(real32 *Result, const real32 *A, const real32 *B);
// conjugate(A) B; Result may equal A or B.
void QuaternionConjugateMultiply(real32 *Result, const real32 *A, const real32 *B);
// V = R(Q) V with the rotation matrix of Q.
void RotateVectorByQuaternion(real32 *V, const real32 *Q);
// Negates every quaternion whose 4-component dot product with its (already
// processed) predecessor is negative, so that neighbours share a hemisphere.
// The first one never changes.
void EnsureQuaternionContinuity(int32 Count, real32 *Quaternions);
// M = Rotation ScaleShear with Rotation proper (a reflection stays in
// ScaleShear). True when the iteration converged below Tolerance within 1000
// rounds. A singular M (a joint scaled to zero) is decomposed exactly through
// its singular values and answers true; both outputs are always written.
bool32 PolarDecompose(const real32 *M, real32 Tolerance, real32 *Rotation, real32 *ScaleShear);

// Basis change, all in place. Affine3 is an offset, L a linear map and
// InverseL its inverse (as the basis conversion computes them).
// P = L P + Affine3.
void ApplyBasisToPosition(const real32 *Affine3, const real32 *L, real32 *P);
// Q = quaternion of L R(Q) L⁻¹, keeping Q's former length; a zero-length Q
// is left unchanged.
void ApplyBasisToOrientation(const real32 *L, const real32 *InverseL, real32 *Q);
// S = L S L⁻¹.
void ApplyBasisToScaleShear(const real32 *L, const real32 *InverseL, real32 *S);
void ApplyBasisToTransform(const real32 *Affine3, const real32 *L, const real32 *InverseL,
                           real32 *Position, real32 *Orientation, real32 *ScaleShear);
// Translation row t becomes L t + Affine3; the 3x3 part A becomes
// (L Aᵀ L⁻¹)ᵀ.
void ApplyBasisToMatrix4x4(const real32 *Affine3, const real32 *L, const real32 *InverseL, real32 *M4);

// Nine-real arrays, element by element; Result may equal an input.
void VectorSubtract9(real32 *Result, const real32 *A, const real32 *B);
void VectorScale9(real32 *V, real32 S);
void VectorSetScaled9(real32 *Result, real32 S, const real32 *A);
void VectorAddScaled9(real32 *Result, real32 S, const real32 *A);
void VectorScaleAdd9(real32 *Result, const real32 *A, real32 S, const real32 *B);
void VectorAdd9(real32 *Result, const real32 *A);

// Sets Count bytes to Value: whole 32-bit words first, then the remaining
// zero to three bytes.
void FillBytes(uint32 Count, uint8 Value, void *Destination);

#endif
