// Bones of the Maya scene: parents, names, shapes, transforms, extended
// data and attribute tracks.

#include "export/maya/tessom_maya_bones.h"

#include "export/maya/tessom_maya_export_context.h"
#include "export/maya/tessom_maya_extended_data.h"
#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string_table.h"

#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnLight.h>

#include <cmath>
#include <string>

namespace
{

// The nearest transform strictly above the path's node; false when there
// is none.
bool NearestTransformAbove(MDagPath Path, MObject *Transform)
{
    // Popping before the test leaves the starting node out, even when it is itself a transform.
    // Path is passed by value, so the caller's path is not shortened, and *Transform stays
    // untouched when the result is false.
    while (Path.pop())
    {
        if (Path.hasFn(MFn::kTransform))
        {
            *Transform = Path.node();
            return true;
        }
    }
    return false;
}

// The bone's path extended to its shape (unchanged when it has none).
MDagPath ShapePath(const ToolBoneEntry *Bone)
{
    MDagPath Shape = Bone->Value->Path;
    Shape.extendToShape();
    return Shape;
}

// A function set's constructor reports failure through its status when the object is of a kind it
// cannot work on, so building one serves as the type test.
template <typename FunctionSet>
bool ShapeHasFunctionSet(const MDagPath &Shape)
{
    MStatus Status;
    FunctionSet Function(Shape, &Status);
    return Status == MS::kSuccess;
}

// The bone's world matrix with its origin at its pivot.
MMatrix BoneFrame(const ToolBoneEntry *Bone)
{
    return MoveMatrixOriginToPivot(Bone->Value->Path.inclusiveMatrix(), Bone->Value->Pivot);
}

// Rows of the 3x3 part so small against each other that their volume
// vanishes count as singular: the ordinary inverse would be meaningless.
bool IsSingular3x3(const MMatrix &M)
{
    // The determinant is measured against the product of the row lengths, so a small uniform scale
    // alone does not count as singular: a scale of 0.001 gives 1e-9 for both, a ratio of 1. Two
    // parallel rows give a determinant near 0 at any length.
    const double Determinant = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                               M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                               M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
    double RowLengths = 1;
    for (int Row = 0; Row < 3; ++Row)
    {
        RowLengths *= std::sqrt(M[Row][0] * M[Row][0] + M[Row][1] * M[Row][1] + M[Row][2] * M[Row][2]);
    }
    // Written as a negated comparison so that a NaN determinant counts as singular too.
    return RowLengths == 0 || !(std::fabs(Determinant) > 1e-12 * RowLengths);
}

} // namespace

MMatrix MoveMatrixOriginToPivot(const MMatrix &M, const MPoint &Pivot)
{
    // With Pivot (1, 0, 0) and M a pure move by (5, 0, 0), Carried is (6, 0, 0).
    MPoint Carried = Pivot * M;
    MMatrix Moved = M;
    Moved[3][0] = Carried.x;
    Moved[3][1] = Carried.y;
    Moved[3][2] = Carried.z;
    return Moved;
}

MMatrix InvertBoneMatrix(const MMatrix &M)
{
    if (!IsSingular3x3(M))
    {
        return M.inverse();
    }
    // Scale (2, 0, 1) with translation (4, 3, 1) gives a pseudo-inverse with diagonal (0.5, 0, 1)
    // and a translation of (-2, 0, -1): the collapsed axis contributes nothing.
    real32 Linear[9], Inverse[9];
    for (int Row = 0; Row < 3; ++Row)
    {
        for (int Column = 0; Column < 3; ++Column)
        {
            Linear[Row * 3 + Column] = (real32)M[Row][Column];
        }
    }
    MatrixPseudoInvert3x3(Inverse, Linear);
    // A new MMatrix is the identity, which supplies the fourth column (0, 0, 0, 1) that the loops
    // below do not write.
    MMatrix Result;
    for (int Column = 0; Column < 3; ++Column)
    {
        // Undoing p' = p A + t gives p = p' A^-1 - t A^-1, so the new translation is the old one
        // carried through the inverse and negated.
        double Translation = 0;
        for (int Row = 0; Row < 3; ++Row)
        {
            Result[Row][Column] = Inverse[Row * 3 + Column];
            Translation -= M[3][Row] * Inverse[Row * 3 + Column];
        }
        Result[3][Column] = Translation;
    }
    return Result;
}

void DecomposeBoneMatrix(const MMatrix &M, real32 *Position, real32 *Orientation, real32 *ScaleShear)
{
    real32 Linear[9];
    for (int Row = 0; Row < 3; ++Row)
    {
        Position[Row] = (real32)M[3][Row];
        for (int Column = 0; Column < 3; ++Column)
        {
            // The indices are swapped to turn Maya's row-vector matrix into the column-vector form
            // that the decomposition works in: M[0][1] lands in Linear[3], which is row 1, column
            // 0.
            Linear[Row * 3 + Column] = (real32)M[Column][Row];
        }
    }
    real32 Rotation[9];
    if (!PolarDecompose(Linear, 1e-5f, Rotation, ScaleShear))
    {
        Log(LogWarning, LogOriginMaya, "%s(%d): Unable to accurately decompose Maya transform Q", __FILE__,
            __LINE__);
    }
    QuaternionFromMatrix3x3(Orientation, Rotation);
    // Normalized here because Rotation is only as close to orthogonal as the decomposition's
    // tolerance, or an unconverged result, leaves it.
    real32 Length = std::sqrt(Orientation[0] * Orientation[0] + Orientation[1] * Orientation[1] +
                              Orientation[2] * Orientation[2] + Orientation[3] * Orientation[3]);
    for (int Component = 0; Component < 4; ++Component)
    {
        Orientation[Component] /= Length;
    }
}

// Gives null for the root bone alone, which ends a walk up the hierarchy. Only the nearest
// transform above is looked up: if it has no bone entry, the bone hangs directly from the root,
// even if a higher transform has one.
ToolBoneEntry *GetParentBone(MayaExportContext *Context, ToolBoneEntry *Bone)
{
    if (Bone == Context->RootBone)
    {
        return nullptr;
    }
    MObject Transform;
    ToolBoneEntry *Parent = nullptr;
    if (NearestTransformAbove(Bone->Value->Path, &Transform))
    {
        Parent = FindBoneEntry(Context, Transform);
    }
    return Parent ? Parent : Context->RootBone;
}

const char *GetBoneNameText(ToolBoneEntry *Bone)
{
    // The text lives in one static string shared by all bones, so the returned pointer holds only
    // until the next call. Use CopyBoneName for a name that must outlast it.
    static std::string Name;
    Name = Bone->Value->Path.partialPathName().asChar();
    return Name.c_str();
}

const char *CopyBoneName(MayaExportContext *, ToolBoneEntry *Bone, StringTable *Strings)
{
    return InternString(Strings, GetBoneNameText(Bone));
}

bool32 IsLightBone(MayaExportContext *, ToolBoneEntry *Bone)
{
    return ShapeHasFunctionSet<MFnLight>(ShapePath(Bone));
}

bool32 IsCameraBone(MayaExportContext *, ToolBoneEntry *Bone)
{
    return ShapeHasFunctionSet<MFnCamera>(ShapePath(Bone));
}

void GetBoneTransforms(MayaExportContext *Context, ToolBoneEntry *Bone, real32 *LocalPosition,
                       real32 *LocalOrientation, real32 *LocalScaleShear, real32 *WorldPosition,
                       real32 *WorldOrientation, real32 *WorldScaleShear)
{
    MMatrix World = BoneFrame(Bone);
    ToolBoneEntry *Parent = GetParentBone(Context, Bone);
    // With row vectors, World = Local * ParentWorld, so the parent's inverse is multiplied on the
    // right. Both frames have their origin at their pivot; a bone at x = 7 under an unrotated,
    // unscaled parent at x = 5 gets a local x of 2.
    MMatrix Local = Parent ? World * InvertBoneMatrix(BoneFrame(Parent)) : World;
    DecomposeBoneMatrix(Local, LocalPosition, LocalOrientation, LocalScaleShear);
    DecomposeBoneMatrix(World, WorldPosition, WorldOrientation, WorldScaleShear);
}

void BuildBoneExtendedData(MayaExportContext *Context, ToolBoneEntry *Bone, bone *Record, MemoryArena *Arena,
                           StringTable *Strings)
{
    // The transform's data goes on the bone record, the shape's on its camera or light record.
    // Those two records must be attached to Record before this call, or the shape's data is left
    // out.
    BuildNodeExtendedData(Context, Bone->Value->Path.node(), &Record->ExtendedData, Arena, Strings);
    MDagPath Shape = ShapePath(Bone);
    if (Record->CameraInfo && ShapeHasFunctionSet<MFnCamera>(Shape))
    {
        BuildNodeExtendedData(Context, Shape.node(), &Record->CameraInfo->ExtendedData, Arena, Strings);
    }
    if (Record->LightInfo && ShapeHasFunctionSet<MFnLight>(Shape))
    {
        BuildNodeExtendedData(Context, Shape.node(), &Record->LightInfo->ExtendedData, Arena, Strings);
    }
}

// Maya bones carry no text tracks; with a count of 0 here, the two functions below have no valid
// track index to serve.
int32 GetBoneTextTrackCount(MayaExportContext *, ToolBoneEntry *)
{
    return 0;
}

int32 GetTextTrackEntryCount(MayaExportContext *, ToolBoneEntry *, int32)
{
    return 0;
}

const char *GetTextTrackEntry(MayaExportContext *, ToolBoneEntry *, int32, int32, real32 *, StringTable *)
{
    return nullptr;
}

const char *CopyAttributeTrackName(MayaExportContext *, ToolAttributeEntry *Attribute, StringTable *Strings)
{
    const MPlug &Plug = Attribute->Value->Plug;
    // Both names are kept in locals so that the character pointers taken from them stay valid
    // until the string has been interned.
    MString PlugName = Plug.name();
    MString NodeName = MFnDependencyNode(Plug.node()).name();
    return InternString(Strings, SkipNodeNamePrefix(PlugName.asChar(), NodeName.asChar()));
}

void GetAttributeTrackValue(real32 *Value, MayaExportContext *, ToolAttributeEntry *Attribute)
{
    // The call needs somewhere to put the number of floats, but it is not passed on, so the caller
    // has to know how much room Value needs.
    int32 Count = 0;
    GetPlugValueAsFloat(Attribute->Value->Plug, &Count, Value);
}
