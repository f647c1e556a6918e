#ifndef TESSOM_MAYA_BONES_H
#define TESSOM_MAYA_BONES_H

// The matrix steps behind a bone's transforms: Maya matrices act on row
// vectors (translation in the fourth row, p' = p M).

#include "rt/tessom_types.h"

#include <maya/MMatrix.h>
#include <maya/MPoint.h>

// M with its origin moved to Pivot (given in M's own space): the
// translation row becomes Pivot carried by M; the 3x3 part is kept.
MMatrix MoveMatrixOriginToPivot(const MMatrix &M, const MPoint &Pivot);

// The inverse of the affine matrix M; when its 3x3 part is singular (a
// joint scaled to zero), its pseudo-inverse, so that collapsed axes map to
// zero and the result is always finite for finite input.
MMatrix InvertBoneMatrix(const MMatrix &M);

// Position (3), unit quaternion (x, y, z, w) and scale-shear (9, row-major,
// column-vector convention) of M, by polar decomposition of its 3x3 part. A
// decomposition that does not converge is logged as a warning (origin 6)
// and used all the same.
void DecomposeBoneMatrix(const MMatrix &M, real32 *Position, real32 *Orientation, real32 *ScaleShear);

#endif
