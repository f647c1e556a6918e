#ifndef TESSOM_TRANSFORM_H
#define TESSOM_TRANSFORM_H

// The runtime's one placement record. A point p is transformed as
// Orientation(ScaleShear p) + Position: scale-shear first, then rotation,
// then translation. The operations apply all three parts whatever the flags
// say, except where a contract states otherwise. The record is stored in
// files byte for byte (68 bytes).

#include "rt/tessom_types.h"

enum TransformFlags
{
    HasPosition = 1,
    HasOrientation = 2,
    HasScaleShear = 4
};

struct Transform
{
    uint32 Flags;
    real32 Position[3];
    real32 Orientation[4];  // quaternion x, y, z, w
    real32 ScaleShear[9];   // row-major, column-vector convention
};
static_assert(sizeof(Transform) == 68, "a transform is stored as 68 bytes");

// The identity values, and the L1 distances from them below which a part
// counts as identity.
extern const real32 IdentityPosition[3];
extern const real32 IdentityOrientation[4];
extern const real32 IdentityScaleShear[9];
extern const real32 PositionIdentityTolerance;     // 0.001
extern const real32 OrientationIdentityTolerance;  // 0.0001
extern const real32 ScaleShearIdentityTolerance;   // 0.001

// Copies the three parts and sets all three flags.
void SetTransform(Transform *T, const real32 *Position, const real32 *Orientation, const real32 *ScaleShear);
// Copies the three parts; each flag is set when its part's L1 distance from
// identity is not below the part's tolerance (a NaN distance sets it).
void SetTransformWithIdentityCheck(Transform *T, const real32 *Position, const real32 *Orientation,
                                   const real32 *ScaleShear);
void MakeIdentityTransform(Transform *T);
// Result = Orientation(ScaleShear Point) + Position; Result may equal Point.
void TransformPoint(real32 *Result, const Transform *T, const real32 *Point);
// Result = A after B: transforming by Result equals transforming by B, then
// by A. Flags are A's OR B's. Result must differ from A and B.
void MultiplyTransforms(Transform *Result, const Transform *A, const Transform *B);
// T = Pre after T.
void PreMultiplyTransform(Transform *T, const Transform *Pre);
// Result = the inverse of T (orientation taken as unit), flags by the
// identity test. A singular scale-shear (an axis scaled to zero) inverts to
// its pseudo-inverse, so the collapsed axis maps to zero. Result may equal T.
void BuildInverseTransform(Transform *Result, const Transform *T);
// M4 = the 4x4 row-vector matrix of T; the scale-shear is included only when
// HasScaleShear is set, orientation and position always.
void BuildCompositeTransform4x4(const Transform *T, real32 *M4);
// Moves T's three parts into another basis (see ApplyBasisToTransform);
// Flags unchanged.
void ApplyBasisToTransformRecord(Transform *T, const real32 *Affine3, const real32 *L, const real32 *InverseL);

#endif
