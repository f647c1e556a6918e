#ifndef TESSOM_TRANSFORM_H
#define TESSOM_TRANSFORM_H

// The runtime's placement record. A point p is transformed as
// Orientation(ScaleShear p) + Position: scale-shear, then rotation, then
// translation. The record is written into files exactly as it lies here.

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
    real32 Orientation[4];   // quaternion x, y, z, w
    real32 ScaleShear[3][3]; // row-major, acts on column vectors
};
static_assert(sizeof(Transform) == 68, "Transform is 68 bytes in the file format");

#endif
