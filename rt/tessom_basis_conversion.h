#ifndef TESSOM_BASIS_CONVERSION_H
#define TESSOM_BASIS_CONVERSION_H

// Conversion of a whole file's data from the art tool's axes, origin and
// units (its art_tool_info) into the ones the user chose. A conversion is
// three arrays: Affine3 (an offset), L (a linear 3x3, column-vector form) and
// InverseL. Positions become L p + Affine3, directions L v, normals (L⁻¹)ᵀ n,
// orientations and scale-shears L X L⁻¹.

#include "rt/tessom_types.h"

struct FileInfo;
struct skeleton;
struct mesh;
struct animation;

enum TransformFileFlags
{
    // Renormalise normals, tangents, binormals and their morph curves (a
    // length not above 0.00001 becomes zero).
    TransformFileRenormalize = 1,
    // Reverse the triangle winding of meshes when L mirrors (det L < 0).
    TransformFileReorderTriangles = 2
};

// L = D A scaled by DesiredUnitsPerMeter / the art tool's UnitsPerMeter, with
// D the matrix whose columns are the desired right, up and back vectors and
// A the one whose rows are the art tool's; InverseL = L⁻¹ (left as the
// caller's buffer held it when L is singular); Affine3 = DesiredOrigin - the
// art tool's Origin. Without an art_tool_info logs an error (origin 38),
// writes nothing and returns false.
bool32 ComputeBasisConversion(const FileInfo *File, real32 DesiredUnitsPerMeter, const real32 *DesiredOrigin,
                              const real32 *DesiredRight, const real32 *DesiredUp, const real32 *DesiredBack,
                              real32 *Affine3, real32 *Linear3x3, real32 *InverseLinear3x3);

// Converts every skeleton, mesh, model placement and animation of File, in
// that order, skipping null entries. Textures and materials carry no
// geometry; vertex datas, topologies and track groups are reached through
// the meshes and animations that own them, and the vertex datas no mesh
// reaches (frames whose morph curves replace the morph targets) are
// converted after the meshes, each once.
void TransformFile(FileInfo *File, const real32 *Affine3, const real32 *L, const real32 *InverseL, uint32 Flags);
// Every bone's transform and inverse world matrix.
void TransformSkeleton(skeleton *Skeleton, const real32 *Affine3, const real32 *L, const real32 *InverseL,
                       uint32 Flags);
// The primary vertex data, its morph-curve annotation sets, the morph
// targets' vertex datas, the winding (TransformFileReorderTriangles) and
// the bone bindings' boxes.
void TransformMesh(mesh *Mesh, const real32 *Affine3, const real32 *L, const real32 *InverseL, uint32 Flags);
// Every track group of the animation.
void TransformAnimation(animation *Animation, const real32 *Affine3, const real32 *L, const real32 *InverseL,
                        uint32 Flags);
// Replaces the axis-aligned box Min-Max by the box around its eight corners
// moved by L c + Affine3. An empty box (Min above Max on some axis) is left
// as it is.
void ApplyBasisToBox(const real32 *Affine3, const real32 *L, real32 *Min, real32 *Max);

#endif
