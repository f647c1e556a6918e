// Transform composition of transforms and joints, path matrices, and the
// transform, joint, light and camera function sets.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnCamera.h>
#include <maya/MFnIkJoint.h>
#include <maya/MFnLight.h>
#include <maya/MFnTransform.h>

// Builds 4x4 matrices for row vectors, so translation sits in the last row and a product applies
// its leftmost factor first. NodeLocalMatrix composes one node's matrix from its plugs at a given
// time, XformMatrix does so from a flat array of numbers, and PathMatrix multiplies local matrices
// from the root down, sharing the results through a cache kept in the scene. The function sets
// read and write the same attributes through ObjectVector and WriteVector, reading at the scene's
// current time, and use their Path for world space.
MMatrix TranslationMatrix(const MVector &Offset)
{
    MMatrix Result;
    Result[3][0] = Offset.x, Result[3][1] = Offset.y, Result[3][2] = Offset.z;
    return Result;
}

MMatrix ScalingMatrix(const MVector &Scale)
{
    MMatrix Result;
    Result[0][0] = Scale.x, Result[1][1] = Scale.y, Result[2][2] = Scale.z;
    return Result;
}

namespace
{

// Shear (xy, xz, yz): x gains y * xy + z * xz, y gains z * yz.
MMatrix Shearing(const MVector &Shear)
{
    MMatrix Result;
    Result[1][0] = Shear.x, Result[2][0] = Shear.y, Result[2][1] = Shear.z;
    return Result;
}

MVector ReadVector(MayaNode *Node, const char *Name, double Time)
{
    MayaAttribute *Compound = FindNodeAttribute(Node, Name);
    return MVector(ReadChildNumber(Node, Compound, 0, Time), ReadChildNumber(Node, Compound, 1, Time),
                   ReadChildNumber(Node, Compound, 2, Time));
}

// A stored value outside 0 to 5 falls back to XYZ, so the cast never makes an order that the enum
// lacks; 7 reads as kXYZ.
MEulerRotation::RotationOrder ReadOrder(MayaNode *Node, double Time)
{
    int Order = (int)ReadPlugNumber(Node, FindNodeAttribute(Node, "rotateOrder"), Time);
    return Order >= 0 && Order <= 5 ? (MEulerRotation::RotationOrder)Order : MEulerRotation::kXYZ;
}

MMatrix Rotation(const MVector &Angles, MEulerRotation::RotationOrder Order)
{
    return MEulerRotation(Angles.x, Angles.y, Angles.z, Order).asMatrix();
}

// A zero scale has no inverse, so its axis is left at 1 instead of dividing by zero: (2, 0, 4)
// becomes (0.5, 1, 0.25).
MVector Reciprocal(const MVector &Scale)
{
    auto Inverse = [](double Value) { return Value == 0 ? 1 : 1 / Value; };
    return MVector(Inverse(Scale.x), Inverse(Scale.y), Inverse(Scale.z));
}

// The part of a transform's matrix from the rotate pivot stage on:
// RP^-1 * RA * R * RP * RT * T.
MMatrix RotateStage(MayaNode *Node, double Time)
{
    MVector Pivot = ReadVector(Node, "rotatePivot", Time);
    // Moving the pivot to the origin and back keeps it fixed under the rotations. With the pivot
    // at (1, 0, 0) and 90 degrees about z, the point (2, 0, 0) goes to (1, 0, 0), then (0, 1, 0),
    // then (1, 1, 0).
    return TranslationMatrix(Pivot * -1) * Rotation(ReadVector(Node, "rotateAxis", Time), MEulerRotation::kXYZ) *
           Rotation(ReadVector(Node, "rotate", Time), ReadOrder(Node, Time)) * TranslationMatrix(Pivot) *
           TranslationMatrix(ReadVector(Node, "rotatePivotTranslate", Time)) *
           TranslationMatrix(ReadVector(Node, "translate", Time));
}

bool IsJoint(const MayaNode *Node)
{
    return KindIsA(Node->Kind, MFn::kJoint);
}

// The inverse of the parent's scale (through inverseScale) while segment
// scale compensation is on; nothing when it is off.
MMatrix InverseScaleStage(MayaNode *Node, double Time)
{
    if (ReadPlugNumber(Node, FindNodeAttribute(Node, "segmentScaleCompensate"), Time) == 0)
        return MMatrix();
    return ScalingMatrix(Reciprocal(ReadVector(Node, "inverseScale", Time)));
}

// Checks for exactly three children before writing anything. The components are then written in
// order, and the first failure is returned with the earlier ones already stored.
MStatus WriteVector(const MObject &Object, const char *Name, const MVector &Value)
{
    MayaNode *Node = LiveNodeOf(Object);
    MayaAttribute *Compound = Node ? FindNodeAttribute(Node, Name) : nullptr;
    if (!Compound || Compound->Children.size() != 3)
        return MS::kInvalidParameter;
    const double Values[3] = {Value.x, Value.y, Value.z};
    for (unsigned Index = 0; Index < 3; ++Index)
    {
        MStatus Status = WriteLeafNumber(Node, StepsForAttribute(Compound->Children[Index]), Values[Index]);
        if (!Status)
            return Status;
    }
    return MS::kSuccess;
}

// The status tells only whether the object still has a live node; without one the result is a zero
// vector. ReturnStatus may be null.
MVector ObjectVector(const MObject &Object, const char *Name, MStatus *ReturnStatus)
{
    MayaNode *Node = LiveNodeOf(Object);
    if (ReturnStatus)
        *ReturnStatus = Node ? MS::kSuccess : MS::kInvalidParameter;
    return Node ? ReadVector(Node, Name, Scene().CurrentTime) : MVector();
}

// Constructors cannot return a status, so they share this to pass the result of setObject to the
// caller's optional pointer.
template <typename Set> void Attach(Set &FunctionSet, const MObject &Node, MStatus *ReturnStatus)
{
    MStatus Status = FunctionSet.setObject(Node);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

template <typename Set> void Attach(Set &FunctionSet, const MDagPath &Path, MStatus *ReturnStatus)
{
    MStatus Status = FunctionSet.setObject(Path);
    if (ReturnStatus)
        *ReturnStatus = Status;
}
}  // namespace

// A null or dead node, or one that is no transform, gives the identity, so a shape at the end of a
// path leaves the product unchanged.
MMatrix NodeLocalMatrix(MayaNode *Node, double Time)
{
    if (!Node || !Node->Alive || !KindIsA(Node->Kind, MFn::kTransform))
        return MMatrix();
    MMatrix Scale = ScalingMatrix(ReadVector(Node, "scale", Time));
    // A joint uses neither pivots nor shear. Its inverse scale stage comes before the translation,
    // so it undoes the parent's scale for the joint's size but not for its offset: under a parent
    // scaled by 2, with inverseScale 2, a joint translated by 3 keeps size 1 and sits at 6.
    if (IsJoint(Node))
        return Scale * Rotation(ReadVector(Node, "rotateAxis", Time), MEulerRotation::kXYZ) *
               Rotation(ReadVector(Node, "rotate", Time), ReadOrder(Node, Time)) *
               Rotation(ReadVector(Node, "jointOrient", Time), MEulerRotation::kXYZ) * InverseScaleStage(Node, Time) *
               TranslationMatrix(ReadVector(Node, "translate", Time));
    MVector ScalePivot = ReadVector(Node, "scalePivot", Time);
    // Scale and shear act around the scale pivot: with the pivot at x = 1 and scale 2, x = 3
    // becomes 2, then 4, then 5. The rotate stage has to follow, as its pivot is given in the
    // space after scaling.
    return TranslationMatrix(ScalePivot * -1) * Scale * Shearing(ReadVector(Node, "shear", Time)) *
           TranslationMatrix(ScalePivot) * TranslationMatrix(ReadVector(Node, "scalePivotTranslate", Time)) *
           RotateStage(Node, Time);
}

namespace
{
// The rotation of a unit quaternion (x, y, z, w), for row vectors.
MMatrix QuaternionRotation(const double *Q)
{
    double X = Q[0], Y = Q[1], Z = Q[2], W = Q[3];
    // This is the squared length. Dividing by it below makes the result a pure rotation even for a
    // quaternion that is not of unit length; a zero quaternion has no direction and gives the
    // identity.
    double Length = X * X + Y * Y + Z * Z + W * W;
    if (Length == 0)
        return MMatrix();
    // For (0, 0, 2, 2) the squared length is 8 and S is 0.25, so the first row becomes (0, 1, 0),
    // a turn of 90 degrees about z.
    double S = 2 / Length;
    MMatrix Matrix;
    Matrix[0][0] = 1 - S * (Y * Y + Z * Z);
    Matrix[0][1] = S * (X * Y + Z * W);
    Matrix[0][2] = S * (X * Z - Y * W);
    Matrix[1][0] = S * (X * Y - Z * W);
    Matrix[1][1] = 1 - S * (X * X + Z * Z);
    Matrix[1][2] = S * (Y * Z + X * W);
    Matrix[2][0] = S * (X * Z + Y * W);
    Matrix[2][1] = S * (Y * Z - X * W);
    Matrix[2][2] = 1 - S * (X * X + Y * Y);
    return Matrix;
}
}  // namespace

// Values must hold 33 numbers: scale at 0, rotation at 3, rotation order at 6, translation at 7,
// shear at 10, scale pivot at 13 and its translation at 16, rotate pivot at 19 and its translation
// at 22, then two quaternions at 25 and 29. The first quaternion takes the place of rotateAxis,
// before the rotation, and the second that of a joint's jointOrient, after it.
MMatrix XformMatrix(const double *Values)
{
    auto Vector = [Values](int At) { return MVector(Values[At], Values[At + 1], Values[At + 2]); };
    int Order = (int)Values[6];
    if (Order < 0 || Order > 5)
        Order = 0;
    MVector ScalePivot = Vector(13), RotatePivot = Vector(19);
    return TranslationMatrix(ScalePivot * -1) * ScalingMatrix(Vector(0)) * Shearing(Vector(10)) *
           TranslationMatrix(ScalePivot) * TranslationMatrix(Vector(16)) * TranslationMatrix(RotatePivot * -1) *
           QuaternionRotation(Values + 25) *
           Rotation(Vector(3), (MEulerRotation::RotationOrder)Order) * QuaternionRotation(Values + 29) *
           TranslationMatrix(RotatePivot) * TranslationMatrix(Vector(22)) * TranslationMatrix(Vector(7));
}

// Composes the first Count nodes, root first; Count must not exceed the size of Nodes, and 0 gives
// the identity. The cache is a tree: each entry is keyed by its parent's entry and a node, so
// paths that share a beginning share its matrices.
MMatrix PathMatrix(const std::vector<MObject> &Nodes, size_t Count, double Time)
{
    MayaScene &Current = Scene();
    MayaWorldMatrixCache &Cache = Current.WorldMatrices;
    // Entries hold for a single scene generation and a single time. Both containers are cleared
    // together because Entries stores indices into Matrices.
    if (!Cache.Filled || Cache.Generation != Current.Generation || !(Cache.Time == Time))
    {
        Cache.Entries.clear();
        Cache.Matrices.clear();
        Cache.Filled = true;
        Cache.Generation = Current.Generation;
        Cache.Time = Time;
        // Lets an outer call that is still composing notice that its entry indices have become
        // stale.
        ++Cache.Resets;
    }
    // -1 stands for the root, the parent of each path's first node.
    int Entry = -1;
    MMatrix World;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        MayaNode *Node = NodeOf(Nodes[Index]);
        // The parent entry is part of the key because an instanced node has a different world
        // matrix under each parent.
        auto Found = Cache.Entries.find({Entry, Node});
        if (Found != Cache.Entries.end())
        {
            Entry = Found->second;
            World = Cache.Matrices[Entry];
            continue;
        }
        // Reading the node's values may evaluate other paths (a plug fed by a
        // world matrix), at another time even: when that drops the cache,
        // the rest of this path is composed without it.
        unsigned long long Resets = Cache.Resets;
        World = NodeLocalMatrix(Node, Time) * World;
        if (Cache.Resets != Resets)
        {
            // The current node is already multiplied in, so this starts at the next one. Nothing
            // is stored, since Entry refers to the cache from before the reset.
            for (++Index; Index < Count; ++Index)
                World = NodeLocalMatrix(NodeOf(Nodes[Index]), Time) * World;
            return World;
        }
        Cache.Matrices.push_back(World);
        // Kept before Entry moves on, since the key needs the parent's index. The new index is
        // taken after the push because a nested evaluation may have added matrices of its own.
        int Parent = Entry;
        Entry = (int)Cache.Matrices.size() - 1;
        Cache.Entries.emplace(std::make_pair(Parent, Node), Entry);
    }
    return World;
}

// ---- MFnTransform ------------------------------------------------------

MFnTransform::MFnTransform(const MObject &Node, MStatus *ReturnStatus)
{
    Attach(*this, Node, ReturnStatus);
}

MFnTransform::MFnTransform(const MDagPath &DagPath, MStatus *ReturnStatus)
{
    Attach(*this, DagPath, ReturnStatus);
}

MObject MFnTransform::create(const MObject &Parent, MStatus *ReturnStatus)
{
    return MFnDagNode::create("transform", MString(), Parent, ReturnStatus);
}

MVector MFnTransform::getTranslation(MSpace::Space Space, MStatus *ReturnStatus) const
{
    if (Space != MSpace::kWorld)
        return ObjectVector(Object, "translate", ReturnStatus);
    // The origin of the node's space maps to the last row of its world matrix.
    MMatrix World = Path.inclusiveMatrix(ReturnStatus);
    return MVector(World[3][0], World[3][1], World[3][2]);
}

// World space is refused without writing; in any other space the value goes straight into the
// translate attribute.
MStatus MFnTransform::setTranslation(const MVector &Translation, MSpace::Space Space)
{
    return Space == MSpace::kWorld ? MStatus(MS::kNotImplemented) : WriteVector(Object, "translate", Translation);
}

MStatus MFnTransform::getRotation(MEulerRotation &Rotation) const
{
    MStatus Status;
    MVector Angles = ObjectVector(Object, "rotate", &Status);
    // The stored angles mean nothing without the node's rotation order, so both are read together.
    // On failure Rotation is left as it was.
    if (Status)
        Rotation = MEulerRotation(Angles.x, Angles.y, Angles.z, rotationOrder());
    return Status;
}

// Stores the order along with the angles, so the node turns them in the order the caller meant and
// not in the one it had before.
MStatus MFnTransform::setRotation(const MEulerRotation &Rotation)
{
    MayaNode *Node = LiveNodeOf(Object);
    MayaAttribute *Order = Node ? FindNodeAttribute(Node, "rotateOrder") : nullptr;
    if (!Order)
        return MS::kInvalidParameter;
    WriteLeafNumber(Node, StepsForAttribute(Order), Rotation.order);
    return WriteVector(Object, "rotate", MVector(Rotation.x, Rotation.y, Rotation.z));
}

MEulerRotation::RotationOrder MFnTransform::rotationOrder(MStatus *ReturnStatus) const
{
    MayaNode *Node = LiveNodeOf(Object);
    if (ReturnStatus)
        *ReturnStatus = Node ? MS::kSuccess : MS::kInvalidParameter;
    return Node ? ReadOrder(Node, Scene().CurrentTime) : MEulerRotation::kXYZ;
}

// Unlike getRotation, this also writes its output on failure, filling Scale with zeros.
MStatus MFnTransform::getScale(double Scale[3]) const
{
    MStatus Status;
    MVector Value = ObjectVector(Object, "scale", &Status);
    Scale[0] = Value.x, Scale[1] = Value.y, Scale[2] = Value.z;
    return Status;
}

MStatus MFnTransform::setScale(const double Scale[3])
{
    return WriteVector(Object, "scale", MVector(Scale));
}

// The components are xy, xz and yz, in the order that Shearing expects.
MStatus MFnTransform::getShear(double Shear[3]) const
{
    MStatus Status;
    MVector Value = ObjectVector(Object, "shear", &Status);
    Shear[0] = Value.x, Shear[1] = Value.y, Shear[2] = Value.z;
    return Status;
}

MStatus MFnTransform::setShear(const double Shear[3])
{
    return WriteVector(Object, "shear", MVector(Shear));
}

MPoint MFnTransform::rotatePivot(MSpace::Space Space, MStatus *ReturnStatus) const
{
    MPoint Pivot = ObjectVector(Object, "rotatePivot", ReturnStatus);
    MayaNode *Node = LiveNodeOf(Object);
    if (Space != MSpace::kWorld || !Node)
        return Pivot;
    // A joint's matrix leaves pivots out, so its pivot is an ordinary point of its space and takes
    // the whole matrix.
    if (IsJoint(Node))
        return Pivot * Path.inclusiveMatrix();
    // The rotations leave the pivot where it is, so in the parent's space it is moved only by
    // these two translations. A pivot at (1, 0, 0) with translate (0, 5, 0) lies at (1, 5, 0)
    // whatever the rotation.
    MVector Offset = ReadVector(Node, "rotatePivotTranslate", Scene().CurrentTime) +
                     ReadVector(Node, "translate", Scene().CurrentTime);
    return MPoint(Pivot.x + Offset.x, Pivot.y + Offset.y, Pivot.z + Offset.z) * Path.exclusiveMatrix();
}

// Writes the pivot alone; rotatePivotTranslate keeps its value, and the last argument has no
// effect.
MStatus MFnTransform::setRotatePivot(const MPoint &Pivot, MSpace::Space Space, bool)
{
    return Space == MSpace::kWorld ? MStatus(MS::kNotImplemented)
                                   : WriteVector(Object, "rotatePivot", MVector(Pivot.x, Pivot.y, Pivot.z));
}

MPoint MFnTransform::scalePivot(MSpace::Space Space, MStatus *ReturnStatus) const
{
    MPoint Pivot = ObjectVector(Object, "scalePivot", ReturnStatus);
    MayaNode *Node = LiveNodeOf(Object);
    if (Space != MSpace::kWorld || !Node)
        return Pivot;
    if (IsJoint(Node))
        return Pivot * Path.inclusiveMatrix();
    // Scale and shear leave their own pivot fixed, so only its translation is added before the
    // rotate stage and the parents' matrix apply.
    MPoint Moved = Pivot + ReadVector(Node, "scalePivotTranslate", Scene().CurrentTime);
    return Moved * RotateStage(Node, Scene().CurrentTime) * Path.exclusiveMatrix();
}

MStatus MFnTransform::setScalePivot(const MPoint &Pivot, MSpace::Space Space, bool)
{
    return Space == MSpace::kWorld ? MStatus(MS::kNotImplemented)
                                   : WriteVector(Object, "scalePivot", MVector(Pivot.x, Pivot.y, Pivot.z));
}

// The space is not consulted: the stored vector is returned for each of them.
MVector MFnTransform::rotatePivotTranslation(MSpace::Space, MStatus *ReturnStatus) const
{
    return ObjectVector(Object, "rotatePivotTranslate", ReturnStatus);
}

MVector MFnTransform::scalePivotTranslation(MSpace::Space, MStatus *ReturnStatus) const
{
    return ObjectVector(Object, "scalePivotTranslate", ReturnStatus);
}

// ---- MFnIkJoint --------------------------------------------------------

MFnIkJoint::MFnIkJoint(const MObject &Node, MStatus *ReturnStatus)
{
    Attach(*this, Node, ReturnStatus);
}

MFnIkJoint::MFnIkJoint(const MDagPath &DagPath, MStatus *ReturnStatus)
{
    Attach(*this, DagPath, ReturnStatus);
}

MObject MFnIkJoint::create(const MObject &Parent, MStatus *ReturnStatus)
{
    return MFnDagNode::create("joint", MString(), Parent, ReturnStatus);
}

MStatus MFnIkJoint::getOrientation(MEulerRotation &Orientation) const
{
    MStatus Status;
    MVector Angles = ObjectVector(Object, "jointOrient", &Status);
    // Built in the default XYZ order, the one in which NodeLocalMatrix applies jointOrient.
    if (Status)
        Orientation = MEulerRotation(Angles.x, Angles.y, Angles.z);
    return Status;
}

// Only the angles are stored, and they are read back as XYZ, so Orientation has to be given in
// that order.
MStatus MFnIkJoint::setOrientation(const MEulerRotation &Orientation)
{
    return WriteVector(Object, "jointOrient", MVector(Orientation.x, Orientation.y, Orientation.z));
}

// ---- MFnLight and MFnCamera --------------------------------------------

MFnLight::MFnLight(const MObject &Node, MStatus *ReturnStatus)
{
    Attach(*this, Node, ReturnStatus);
}

MFnLight::MFnLight(const MDagPath &DagPath, MStatus *ReturnStatus)
{
    Attach(*this, DagPath, ReturnStatus);
}

MFnCamera::MFnCamera(const MObject &Node, MStatus *ReturnStatus)
{
    Attach(*this, Node, ReturnStatus);
}

MFnCamera::MFnCamera(const MDagPath &DagPath, MStatus *ReturnStatus)
{
    Attach(*this, DagPath, ReturnStatus);
}
