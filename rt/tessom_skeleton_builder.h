#ifndef TESSOM_SKELETON_BUILDER_H
#define TESSOM_SKELETON_BUILDER_H

// The skeleton builder: bones added in any order, with their local and
// world transforms and parent links, become one `skeleton` whose bones are
// ordered parents first (roots first, in the order they were added), so
// that a reader computes world transforms in one pass. Each written bone
// carries the inverse of its world matrix. Messages go through Log with
// origin 17.
//
// Life cycle: NewSkeletonBuilder, AddBone for each bone and SetBoneParent
// for each link (after both bones were added), GetSkeletonResultSize, then
// WriteSkeletonInPlace into a block of that size, which frees the builder.
// Bones are named by their builder index: the number of bones added before.

#include "rt/tessom_object_types.h"

struct SkeletonBuilder;

// A builder with BoneCount free slots; null when the allocation fails or
// BoneCount is negative (logged).
SkeletonBuilder *NewSkeletonBuilder(int32 BoneCount);

// Fills the next slot: no parent, both transforms set through
// SetTransformWithIdentityCheck (3 + 4 + 9 reals each). A full builder logs
// "AddBone called after all allotted bones were already used" and adds
// nothing. A null builder is ignored.
void AddBone(SkeletonBuilder *Builder, const real32 *LocalPosition, const real32 *LocalOrientation,
             const real32 *LocalScaleShear, const real32 *WorldPosition, const real32 *WorldOrientation,
             const real32 *WorldScaleShear);

// Sets the parent of bone BoneIndex (builder indices, -1 for none). A bone
// index outside [0, BoneCount), or a parent index below -1 or at or above
// BoneCount, is logged as an error and changes nothing.
void SetBoneParent(SkeletonBuilder *Builder, int32 BoneIndex, int32 ParentIndex);

// Bytes that WriteSkeletonInPlace lays out: the skeleton record and one bone
// record per added bone; 0 for a null builder.
uint32 GetSkeletonResultSize(const SkeletonBuilder *Builder);

// Lays the skeleton into Memory (GetSkeletonResultSize bytes) and returns
// it, fills IndexRemap (optional, BoneCount words: builder index to written
// index, -1 for slots never filled), and frees the builder. The skeleton's
// name, and each bone's name, light and camera records and extended data,
// are left empty for the caller. A parent that was never added counts as no
// parent (a warning); a circular parent chain is logged as an error at the
// bone where the walk closes it, and the child of that bone on the walk
// becomes a root.
// Null Memory writes nothing (still frees); a null builder gives null.
skeleton *WriteSkeletonInPlace(SkeletonBuilder *Builder, void *Memory, int32 *IndexRemap);

#endif
