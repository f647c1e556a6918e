/*
 * Moves loaded file data into another set of axes, origin and units, in place. The conversion is
 * computed once from the art tool's description and then handed unchanged to the walk over
 * skeletons, meshes, vertex datas, model placements and animations. Each object type picks the
 * rule that suits its data, with positions, directions and normals moving differently. The walk
 * overwrites its input, so running it again on the same object would apply the conversion a second
 * time.
 */
#include "rt/tessom_basis_conversion.h"

#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_pointer_hash.h"
#include "rt/tessom_string.h"
#include "rt/tessom_track_group_builder.h"
#include "rt/tessom_transform.h"
#include "rt/tessom_tri_topology.h"
#include "rt/tessom_vertex_data.h"

bool32 ComputeBasisConversion(const FileInfo *File, real32 DesiredUnitsPerMeter, const real32 *DesiredOrigin,
                              const real32 *DesiredRight, const real32 *DesiredUp, const real32 *DesiredBack,
                              real32 *Affine3, real32 *Linear3x3, real32 *InverseLinear3x3)
{
    const art_tool_info *Tool = File ? File->ArtToolInfo : 0;
    if (!Tool)
    {
        Log(LogError, LogOriginBasisConversion, "%s(%d): FileInfo.ArtToolInfo is not allowed to be 0", __FILE__,
            __LINE__);
        return false;
    }
    // A turns a point into amounts along the art tool's right, up and back axes, and D rebuilds it
    // from the same amounts along the desired axes. That is why one is filled by rows and the
    // other by columns; equal orthonormal axes on both sides give the identity.
    const real32 *Desired[3] = {DesiredRight, DesiredUp, DesiredBack};
    const real32 *ToolAxes[3] = {Tool->RightVector, Tool->UpVector, Tool->BackVector};
    real32 D[9], A[9];
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            D[3 * Row + Col] = Desired[Col][Row];
            A[3 * Row + Col] = ToolAxes[Row][Col];
        }
    }
    MatrixMultiply3x3(Linear3x3, D, A);
    // Going from 1 unit per meter to 100 scales by 100. The scale goes in before the inversion, so
    // that InverseLinear3x3 undoes it as well.
    real32 Scale = DesiredUnitsPerMeter / Tool->UnitsPerMeter;
    for (int32 I = 0; I < 9; ++I)
    {
        Linear3x3[I] *= Scale;
    }
    MatrixInvert3x3(InverseLinear3x3, Linear3x3);
    VectorSubtract3(Affine3, DesiredOrigin, Tool->Origin);
    return true;
}

void TransformSkeleton(skeleton *Skeleton, const real32 *Affine3, const real32 *L, const real32 *InverseL,
                       uint32 Flags)
{
    (void)Flags;
    for (int32 Index = 0; Index < Skeleton->BoneCount; ++Index)
    {
        bone *Bone = &Skeleton->Bones[Index];
        // The bone's transform and its inverse world matrix describe the same pose, so both have
        // to be converted for skinning to stay consistent.
        ApplyBasisToTransformRecord(&Bone->Transform, Affine3, L, InverseL);
        ApplyBasisToMatrix4x4(Affine3, L, InverseL, &Bone->InverseWorldTransform[0][0]);
    }
}

static void TransformVertexData(vertex_data *Data, const real32 *Affine3, const real32 *L, const real32 *InverseL,
                                uint32 Flags)
{
    ApplyBasisToVertices(Data->VertexCount, Data->VertexType, Data->Vertices, Affine3, L, InverseL,
                         (Flags & TransformFileRenormalize) != 0);
}

// How the control points of a vertex morph-curve set move.
enum MorphCurveKind
{
    MorphCurveUntouched,
    MorphCurvePosition,   // L p + Affine3
    MorphCurveNormal,     // (L⁻¹)ᵀ n
    MorphCurveDirection   // L v
};

// The set's name alone decides how its points move. The cross product of tangent and binormal is
// perpendicular to both, so it follows the normals rather than L. Sets with other names stay as
// they are.
static MorphCurveKind KindOfMorphCurveSet(const char *Name)
{
    if (StringsAreEqual(Name, "VertexMorphCurvePosition"))
    {
        return MorphCurvePosition;
    }
    if (StringsAreEqual(Name, "VertexMorphCurveNormal") ||
        StringsAreEqual(Name, "VertexMorphCurveTangentBinormalCross"))
    {
        return MorphCurveNormal;
    }
    if (StringsAreEqual(Name, "VertexMorphCurveTangent") || StringsAreEqual(Name, "VertexMorphCurveBinormal"))
    {
        return MorphCurveDirection;
    }
    return MorphCurveUntouched;
}

// Moving the control points is enough to move a curve, because a B-spline point is a weighted sum
// of them with weights that add up to one.
static void TransformMorphCurves(vertex_annotation_set *Set, MorphCurveKind Kind, const real32 *Affine3,
                                 const real32 *L, const real32 *NormalMatrix, uint32 Flags)
{
    // Only curve records are read as curves, whatever a set is named (a
    // blind-data set may carry any name).
    if (Set->VertexAnnotationType != CurveType)
    {
        return;
    }
    curve *Curves = (curve *)Set->VertexAnnotations;
    for (int32 Index = 0; Index < Set->VertexAnnotationCount; ++Index)
    {
        curve *Curve = &Curves[Index];
        // Controls are taken as packed triples, and one or two leftover reals are ignored: a
        // ControlCount of 7 gives points at 0 and 3.
        for (int32 First = 0; First + 2 < Curve->ControlCount; First += 3)
        {
            real32 *Point = Curve->Controls + First;
            if (Kind == MorphCurvePosition)
            {
                // Positions leave the loop body here, because normalising them would destroy their
                // distance from the origin.
                ApplyBasisToPosition(Affine3, L, Point);
                continue;
            }
            TransformVector3x3InPlace(Point, Kind == MorphCurveNormal ? NormalMatrix : L);
            if (Flags & TransformFileRenormalize)
            {
                NormalizeOrZero3(Point);
            }
        }
    }
}

void TransformMesh(mesh *Mesh, const real32 *Affine3, const real32 *L, const real32 *InverseL, uint32 Flags)
{
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With L
    // stretching x by 2, tangent (1, -1, 0) becomes (2, -1, 0) and normal (1, 1, 0) becomes (0.5,
    // 1, 0), whose product is still 0; L itself would give (2, 1, 0) and a product of 3.
    real32 NormalMatrix[9];  // (L⁻¹)ᵀ
    for (int32 Row = 0; Row < 3; ++Row)
    {
        for (int32 Col = 0; Col < 3; ++Col)
        {
            NormalMatrix[3 * Row + Col] = InverseL[3 * Col + Row];
        }
    }
    if (vertex_data *Data = Mesh->PrimaryVertexData)
    {
        TransformVertexData(Data, Affine3, L, InverseL, Flags);
        // Annotation sets are visited for the primary vertex data only; the morph targets below
        // have just their vertices converted.
        for (int32 Index = 0; Index < Data->VertexAnnotationSetCount; ++Index)
        {
            vertex_annotation_set *Set = &Data->VertexAnnotationSets[Index];
            MorphCurveKind Kind = KindOfMorphCurveSet(Set->Name);
            if (Kind != MorphCurveUntouched)
            {
                TransformMorphCurves(Set, Kind, Affine3, L, NormalMatrix, Flags);
            }
        }
    }
    for (int32 Index = 0; Index < Mesh->MorphTargetCount; ++Index)
    {
        if (vertex_data *Data = Mesh->MorphTargets[Index].VertexData)
        {
            TransformVertexData(Data, Affine3, L, InverseL, Flags);
        }
    }
    // The cross product of the first two rows with the third is the determinant of L. Mirroring x
    // gives -1: such a map turns each triangle's orientation around, and reversing the winding
    // makes up for it.
    real32 Cross[3];
    VectorCrossProduct3(Cross, L, L + 3);
    if ((Flags & TransformFileReorderTriangles) && Mesh->PrimaryTopology && InnerProduct3(Cross, L + 6) < 0.0f)
    {
        ReverseTriangleWinding(Mesh->PrimaryTopology);
    }
    for (int32 Index = 0; Index < Mesh->BoneBindingCount; ++Index)
    {
        bone_binding *Binding = &Mesh->BoneBindings[Index];
        // Boxes are converted on their own instead of being rebuilt from the vertices, so they can
        // come out looser than the mesh needs.
        ApplyBasisToBox(Affine3, L, Binding->OBBMin, Binding->OBBMax);
    }
}

static void TransformTrackGroup(track_group *Group, const real32 *Affine3, const real32 *L, const real32 *InverseL)
{
    ApplyBasisToTrackGroup(Group, Affine3, L, InverseL);
}

void TransformAnimation(animation *Animation, const real32 *Affine3, const real32 *L, const real32 *InverseL,
                        uint32 Flags)
{
    (void)Flags;
    for (int32 Index = 0; Index < Animation->TrackGroupCount; ++Index)
    {
        // Track group entries may be null and are then passed over.
        if (track_group *Group = Animation->TrackGroups[Index])
        {
            TransformTrackGroup(Group, Affine3, L, InverseL);
        }
    }
}

// The file's vertex datas that no mesh reaches (the frames of a mesh whose
// morph curves stand in for its morph targets), each converted once.
static void TransformUnreachedVertexDatas(FileInfo *File, const real32 *Affine3, const real32 *L,
                                          const real32 *InverseL, uint32 Flags)
{
    // Used as a set: only the presence of a pointer counts, and the stored value 0 carries no
    // meaning.
    PointerHash *Reached = CreatePointerHash();
    if (!Reached)
    {
        // Without the set there is no telling which vertex datas the meshes have converted
        // already, and converting one twice would spoil it, so nothing is touched.
        return;
    }
    for (int32 Index = 0; Index < File->MeshCount; ++Index)
    {
        const mesh *Mesh = File->Meshes[Index];
        if (Mesh && Mesh->PrimaryVertexData)
        {
            PointerHashAssign(Reached, Mesh->PrimaryVertexData, 0);
        }
        for (int32 Target = 0; Mesh && Target < Mesh->MorphTargetCount; ++Target)
        {
            if (Mesh->MorphTargets[Target].VertexData)
            {
                PointerHashAssign(Reached, Mesh->MorphTargets[Target].VertexData, 0);
            }
        }
    }
    for (int32 Index = 0; Index < File->VertexDataCount; ++Index)
    {
        bool32 Added = false;
        vertex_data *Data = File->VertexDatas[Index];
        // Adding while looking up also covers a vertex data listed twice in the file: the second
        // visit finds it present and skips it.
        if (Data && PointerHashFindOrAdd(Reached, Data, &Added) && Added)
        {
            TransformVertexData(Data, Affine3, L, InverseL, Flags);
        }
    }
    DestroyPointerHash(Reached);
}

void TransformFile(FileInfo *File, const real32 *Affine3, const real32 *L, const real32 *InverseL, uint32 Flags)
{
    for (int32 Index = 0; Index < File->SkeletonCount; ++Index)
    {
        if (skeleton *Skeleton = File->Skeletons[Index])
        {
            TransformSkeleton(Skeleton, Affine3, L, InverseL, Flags);
        }
    }
    for (int32 Index = 0; Index < File->MeshCount; ++Index)
    {
        if (mesh *Mesh = File->Meshes[Index])
        {
            TransformMesh(Mesh, Affine3, L, InverseL, Flags);
        }
    }
    // Takes the same Flags as the meshes, so vertex datas outside them get the same renormalising.
    TransformUnreachedVertexDatas(File, Affine3, L, InverseL, Flags);
    for (int32 Index = 0; Index < File->ModelCount; ++Index)
    {
        if (model *Model = File->Models[Index])
        {
            // The placement is converted with the same L and offset as the mesh and skeleton data,
            // which keeps a placed model where it was relative to the rest.
            ApplyBasisToTransformRecord(&Model->InitialPlacement, Affine3, L, InverseL);
        }
    }
    for (int32 Index = 0; Index < File->AnimationCount; ++Index)
    {
        if (animation *Animation = File->Animations[Index])
        {
            TransformAnimation(Animation, Affine3, L, InverseL, Flags);
        }
    }
}

// The two corners cannot simply be moved by themselves: mirroring x turns the range 1 to 3 into -1
// to -3, with the ends swapped. A rotation can also make the new box larger than the old one,
// since it stays aligned with the axes.
void ApplyBasisToBox(const real32 *Affine3, const real32 *L, real32 *Min, real32 *Max)
{
    // An empty box (a bone binding without triangles has Min above Max)
    // stays empty instead of growing from its sentinel corners.
    if (Min[0] > Max[0] || Min[1] > Max[1] || Min[2] > Max[2])
    {
        return;
    }
    // The largest finite real32, so that the first corner replaces both bounds.
    const real32 Largest = 3.4028235e38f;
    real32 NewMin[3] = {Largest, Largest, Largest};
    real32 NewMax[3] = {-Largest, -Largest, -Largest};
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        // The three bits of Corner choose Max or Min per axis: corner 5 is Max x, Min y, Max z.
        real32 Point[3] = {(Corner & 1) ? Max[0] : Min[0], (Corner & 2) ? Max[1] : Min[1],
                           (Corner & 4) ? Max[2] : Min[2]};
        ApplyBasisToPosition(Affine3, L, Point);
        VectorMin3(NewMin, Point);
        VectorMax3(NewMax, Point);
    }
    // Written only after the loop, because each corner is still built from the old Min and Max.
    VectorCopy3(Min, NewMin);
    VectorCopy3(Max, NewMax);
}
