// The skeleton builder: orders bones parents first and writes them with
// their inverse world matrices.

#include "rt/tessom_skeleton_builder.h"

#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"

#include <cstddef>

namespace
{

struct BuilderBone
{
    int32 ParentIndex; // builder index, -1 for none
    Transform LocalTransform;
    Transform WorldTransform;
};

enum : int32
{
    NoBone = -1,
    // WriteState of a bone on the current parent walk.
    BeingWritten = -2
};

} // namespace

// One multi-part block: the header, the bones, and per bone its write state
// (-1 not yet written, -2 on the current walk, else its written index) and a
// slot of the walk's stack, so that chains of any depth are walked without
// recursion.
struct SkeletonBuilder
{
    int32 BoneCount;
    int32 UsedBoneCount;
    BuilderBone *Bones;
    int32 *WriteState;
    int32 *WalkStack;
};

SkeletonBuilder *NewSkeletonBuilder(int32 BoneCount)
{
    SkeletonBuilder *Builder;
    int32 Header = MultiAllocPointer(&Builder, sizeof(SkeletonBuilder));
    MultiAllocInnerArray(Header, offsetof(SkeletonBuilder, BoneCount), offsetof(SkeletonBuilder, Bones), BoneCount,
                         sizeof(BuilderBone));
    MultiAllocInnerPointer(Header, offsetof(SkeletonBuilder, WriteState), (uint32)BoneCount * sizeof(int32));
    MultiAllocInnerPointer(Header, offsetof(SkeletonBuilder, WalkStack), (uint32)BoneCount * sizeof(int32));
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    Builder->UsedBoneCount = 0;
    for (int32 Index = 0; Index < Builder->BoneCount; ++Index)
    {
        Builder->Bones[Index].ParentIndex = NoBone;
        Builder->WriteState[Index] = NoBone;
    }
    return Builder;
}

void AddBone(SkeletonBuilder *Builder, const real32 *LocalPosition, const real32 *LocalOrientation,
             const real32 *LocalScaleShear, const real32 *WorldPosition, const real32 *WorldOrientation,
             const real32 *WorldScaleShear)
{
    if (!Builder)
    {
        return;
    }
    if (Builder->UsedBoneCount >= Builder->BoneCount)
    {
        Log(LogError, LogOriginSkeletonBuilder, "%s(%d): AddBone called after all allotted bones were already used",
            __FILE__, __LINE__);
        return;
    }
    BuilderBone &Bone = Builder->Bones[Builder->UsedBoneCount++];
    Bone.ParentIndex = NoBone;
    SetTransformWithIdentityCheck(&Bone.LocalTransform, LocalPosition, LocalOrientation, LocalScaleShear);
    SetTransformWithIdentityCheck(&Bone.WorldTransform, WorldPosition, WorldOrientation, WorldScaleShear);
}

void SetBoneParent(SkeletonBuilder *Builder, int32 BoneIndex, int32 ParentIndex)
{
    if (!Builder)
    {
        return;
    }
    if (BoneIndex < 0 || BoneIndex >= Builder->BoneCount)
    {
        Log(LogError, LogOriginSkeletonBuilder,
            "%s(%d): SetBoneParent bone index (%d) is out of specified bone domain (%d)", __FILE__, __LINE__,
            BoneIndex, Builder->BoneCount);
        return;
    }
    if (ParentIndex < NoBone || ParentIndex >= Builder->BoneCount)
    {
        Log(LogError, LogOriginSkeletonBuilder,
            "%s(%d): SetBoneParent parent index (%d) is out of specified bone domain (%d)", __FILE__, __LINE__,
            ParentIndex, Builder->BoneCount);
        return;
    }
    Builder->Bones[BoneIndex].ParentIndex = ParentIndex;
}

namespace
{

// Registers the skeleton record and its bone array for one multi-part end.
void RegisterSkeletonLayout(skeleton **Skeleton, int32 BoneCount)
{
    int32 Record = MultiAllocPointer(Skeleton, sizeof(skeleton));
    MultiAllocInnerArray(Record, offsetof(skeleton, BoneCount), offsetof(skeleton, Bones), BoneCount, sizeof(bone));
}

// A parent that was never added is no parent; said once per bone, before
// any bone is written.
void DropUnfilledParents(SkeletonBuilder *Builder)
{
    for (int32 Index = 0; Index < Builder->UsedBoneCount; ++Index)
    {
        BuilderBone &Bone = Builder->Bones[Index];
        if (Bone.ParentIndex >= Builder->UsedBoneCount)
        {
            Log(LogWarning, LogOriginSkeletonBuilder,
                "%s(%d): Bone %d names parent %d, which was never added; it is written as a root", __FILE__,
                __LINE__, Index, Bone.ParentIndex);
            Bone.ParentIndex = NoBone;
        }
    }
}

struct SkeletonWrite
{
    SkeletonBuilder *Builder;
    skeleton *Skeleton;
    int32 *IndexRemap;
    int32 WrittenCount;
};

void WriteBoneRecord(SkeletonWrite *Write, int32 BoneIndex)
{
    SkeletonBuilder *Builder = Write->Builder;
    const BuilderBone &Source = Builder->Bones[BoneIndex];
    int32 Parent = Source.ParentIndex;
    // A parent still on the walk closed a circular chain and has no written
    // index yet: this bone becomes a root.
    int32 WrittenParent = Parent >= 0 && Builder->WriteState[Parent] >= 0 ? Builder->WriteState[Parent] : NoBone;

    bone &Written = Write->Skeleton->Bones[Write->WrittenCount];
    Written.ParentIndex = WrittenParent;
    Written.Transform = Source.LocalTransform;
    real32 World[16];
    BuildCompositeTransform4x4(&Source.WorldTransform, World);
    MatrixInvertAffine4x4(&Written.InverseWorldTransform[0][0], World);

    if (Write->IndexRemap)
    {
        Write->IndexRemap[BoneIndex] = Write->WrittenCount;
    }
    Builder->WriteState[BoneIndex] = Write->WrittenCount++;
}

// Writes the bone after those of its ancestors not yet written: walks up
// the parent chain, stacking each unwritten bone, then writes the stack
// from the top (the shallowest) down.
void EmitBone(SkeletonWrite *Write, int32 BoneIndex)
{
    SkeletonBuilder *Builder = Write->Builder;
    int32 Depth = 0;
    for (int32 Current = BoneIndex; Current != NoBone; Current = Builder->Bones[Current].ParentIndex)
    {
        if (Builder->WriteState[Current] == BeingWritten)
        {
            Log(LogError, LogOriginSkeletonBuilder, "%s(%d): Circular parenting chain located at bone %d", __FILE__,
                __LINE__, Current);
            break;
        }
        if (Builder->WriteState[Current] >= 0)
        {
            break;
        }
        Builder->WriteState[Current] = BeingWritten;
        Builder->WalkStack[Depth++] = Current;
    }
    while (Depth > 0)
    {
        WriteBoneRecord(Write, Builder->WalkStack[--Depth]);
    }
}

} // namespace

uint32 GetSkeletonResultSize(const SkeletonBuilder *Builder)
{
    if (!Builder)
    {
        return 0;
    }
    skeleton *Skeleton;
    RegisterSkeletonLayout(&Skeleton, Builder->UsedBoneCount);
    return EndMultiAllocSize(__FILE__, __LINE__);
}

skeleton *WriteSkeletonInPlace(SkeletonBuilder *Builder, void *Memory, int32 *IndexRemap)
{
    if (!Builder)
    {
        return nullptr;
    }
    skeleton *Skeleton;
    RegisterSkeletonLayout(&Skeleton, Builder->UsedBoneCount);
    if (!EndMultiAllocPlaced(__FILE__, __LINE__, Memory))
    {
        TessomDeallocate(Builder);
        return nullptr;
    }
    Skeleton->Name = nullptr;
    for (int32 Index = 0; Index < Skeleton->BoneCount; ++Index)
    {
        MakeEmptyDataTypeObject(BoneType, &Skeleton->Bones[Index]);
    }
    if (IndexRemap)
    {
        FillWords((uint32)Builder->BoneCount, (uint32)NoBone, IndexRemap);
    }

    DropUnfilledParents(Builder);
    SkeletonWrite Write = {Builder, Skeleton, IndexRemap, 0};
    for (int32 Index = 0; Index < Builder->UsedBoneCount; ++Index)
    {
        if (Builder->Bones[Index].ParentIndex == NoBone)
        {
            EmitBone(&Write, Index);
        }
    }
    for (int32 Index = 0; Index < Builder->UsedBoneCount; ++Index)
    {
        if (Builder->WriteState[Index] == NoBone)
        {
            EmitBone(&Write, Index);
        }
    }
    TessomDeallocate(Builder);
    return Skeleton;
}
