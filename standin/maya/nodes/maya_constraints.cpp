// The constraints rigs use, evaluated as Maya evaluates them: point, orient,
// parent, scale and aim constraints. Each is a transform below the object it
// constrains, reads its targets' values and parent matrices through its
// target[] inputs (weighted by targetWeight) and the constrained object's
// parent inverse matrix, pivot and joint orientation through its
// constraint... inputs, and gives the translation, rotation (in the
// constrained object's rotate order) or scale that its outputs drive. A
// constraint whose weights add up to nothing gives its rest values.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MEulerRotation.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPoint.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

namespace
{
// ---- Rotations (row vectors: v' = v * M) ---------------------------------

struct Quaternion
{
    // The vector part in x, y, z and the scalar part in w; the conversions below expect unit
    // length.
    double x, y, z, w;
};

// Element (Row, Column) of the column-vector form of M's rotation.
double ColumnForm(const MMatrix &M, int Row, int Column)
{
    // MMatrix works on row vectors, so swapping the indices lets the functions below use formulas
    // written for column vectors.
    return M[Column][Row];
}

// Expects an orthonormal matrix, which is why callers pass RotationPart results or Euler matrices.
// The branches choose a component that is well away from 0 to divide by.
Quaternion QuaternionOfRotation(const MMatrix &M)
{
    double Trace = M[0][0] + M[1][1] + M[2][2];
    Quaternion Q;
    // S is 4w here. The identity has trace 3, so S is 4, w is 1 and the other parts are 0.
    if (Trace > 0)
    {
        double S = 2 * std::sqrt(Trace + 1);
        Q = {(ColumnForm(M, 2, 1) - ColumnForm(M, 1, 2)) / S, (ColumnForm(M, 0, 2) - ColumnForm(M, 2, 0)) / S,
             (ColumnForm(M, 1, 0) - ColumnForm(M, 0, 1)) / S, S / 4};
        return Q;
    }
    int I = M[1][1] > M[0][0] ? 1 : 0;
    if (M[2][2] > M[I][I])
        I = 2;
    // The other two axes follow in cyclic order, which keeps the sign of w right for each choice
    // of I.
    int J = (I + 1) % 3, K = (I + 2) % 3;
    double S = 2 * std::sqrt(1 + ColumnForm(M, I, I) - ColumnForm(M, J, J) - ColumnForm(M, K, K));
    double Parts[3];
    Parts[I] = S / 4;
    Parts[J] = (ColumnForm(M, J, I) + ColumnForm(M, I, J)) / S;
    Parts[K] = (ColumnForm(M, K, I) + ColumnForm(M, I, K)) / S;
    return {Parts[0], Parts[1], Parts[2], (ColumnForm(M, K, J) - ColumnForm(M, J, K)) / S};
}

// Needs a unit quaternion; another length would bring scale into the result. The fourth row and
// column stay those of the identity.
MMatrix RotationOfQuaternion(const Quaternion &Q)
{
    double X = Q.x, Y = Q.y, Z = Q.z, W = Q.w;
    const double Column[3][3] = {{1 - 2 * (Y * Y + Z * Z), 2 * (X * Y - Z * W), 2 * (X * Z + Y * W)},
                                 {2 * (X * Y + Z * W), 1 - 2 * (X * X + Z * Z), 2 * (Y * Z - X * W)},
                                 {2 * (X * Z - Y * W), 2 * (Y * Z + X * W), 1 - 2 * (X * X + Y * Y)}};
    MMatrix M;
    // Column holds the column-vector form, so it is written transposed to fit the row vectors used
    // elsewhere.
    for (int Row = 0; Row < 3; ++Row)
        for (int Col = 0; Col < 3; ++Col)
            M[Col][Row] = Column[Row][Col];
    return M;
}

MVector Row(const MMatrix &M, int Index)
{
    return MVector(M[Index][0], M[Index][1], M[Index][2]);
}

// Unit vectors at right angles give a rotation that takes the x, y and z axes to A, B and C. The
// translation stays 0.
MMatrix MatrixOfRows(const MVector &A, const MVector &B, const MVector &C)
{
    MMatrix M;
    const MVector Rows[3] = {A, B, C};
    for (int Index = 0; Index < 3; ++Index)
        M[Index][0] = Rows[Index].x, M[Index][1] = Rows[Index].y, M[Index][2] = Rows[Index].z;
    return M;
}

// The rotation of M's 3x3 part without its scale and shear (its rows made
// orthonormal in order; a mirrored part stays mirrored).
MMatrix RotationPart(const MMatrix &M)
{
    MVector X = Row(M, 0).normal(), Y = Row(M, 1);
    // Removes the part of Y along X before normalising, which takes out the shear between the two
    // while X keeps its direction.
    Y = (Y - X * (X * Y)).normal();
    MVector Z = X ^ Y;
    // The cross product is right-handed whatever M was. A third row pointing the other way means M
    // mirrors: a scale of (2, 2, -3) gives the rows x, y and -z.
    if (Row(M, 2) * Z < 0)
        Z = Z * -1;
    return MatrixOfRows(X, Y, Z);
}

// The length of each row is that axis's scale factor. Lengths carry no sign, so a scale of -2
// reads as 2.
MVector ScaleOf(const MMatrix &M)
{
    return MVector(Row(M, 0).length(), Row(M, 1).length(), Row(M, 2).length());
}

MVector Origin(const MMatrix &M)
{
    return MVector(M[3][0], M[3][1], M[3][2]);
}

// The angles are in radians. An order outside 0 to 5 counts as xyz, and EulerAngles treats it the
// same way, so the two stay each other's inverse.
MMatrix EulerMatrix(const MVector &Angles, int Order)
{
    return MEulerRotation(Angles.x, Angles.y, Angles.z,
                          Order >= 0 && Order <= 5 ? (MEulerRotation::RotationOrder)Order : MEulerRotation::kXYZ)
        .asMatrix();
}

// The angles whose rotation, in Order, is the rotation M.
MVector EulerAngles(const MMatrix &M, int Order)
{
    // The axes in the order they apply; an odd permutation of x, y, z mirrors
    // the relabelled axes, which negates the angles.
    static const int Axes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    // The table is indexed by rotation order: xyz, yzx, zxy, xzy, yxz, zyx, the sequence that
    // Order declares for the enum attributes.
    const int *A = Axes[Order >= 0 && Order <= 5 ? Order : 0];
    int I = A[0], J = A[1], K = A[2];
    double Sign = (J - I + 3) % 3 == 1 ? 1 : -1;
    auto R = [&M](int Row, int Column) { return ColumnForm(M, Row, Column); };
    // A square root is not negative, so the middle angle comes out between -90 and 90 degrees,
    // which picks one of the two angle triples that describe the same rotation.
    double CosMiddle = std::sqrt(R(I, I) * R(I, I) + R(J, I) * R(J, I));
    double First, Middle, Last;
    Middle = std::atan2(-Sign * R(K, I), CosMiddle);
    // With the middle angle at 90 degrees the first and last axes line up and just their combined
    // turn is defined. The other branch gives all of it to the first angle and sets the last to 0.
    if (CosMiddle > 1e-12)
    {
        First = std::atan2(Sign * R(K, J), R(K, K));
        Last = std::atan2(Sign * R(J, I), R(I, I));
    }
    else
    {
        First = std::atan2(-Sign * R(J, K), R(J, J));
        Last = 0;
    }
    // The angles were solved in the order they apply and are put back by axis, so the result reads
    // x, y, z for any order.
    double Angles[3];
    Angles[I] = First;
    Angles[J] = Middle;
    Angles[K] = Last;
    return MVector(Angles[0], Angles[1], Angles[2]);
}

// Weighted average of rotations: quaternions turned into the first one's
// hemisphere, summed and normalised.
struct RotationBlend
{
    // The weighted sum of the quaternions added so far, not of unit length; Result normalises it,
    // so the weights need not add up to 1.
    Quaternion Sum = {0, 0, 0, 0};
    bool Any = false;
    Quaternion Reference = {0, 0, 0, 1};

    void Add(const MMatrix &Rotation, double Weight)
    {
        Quaternion Q = QuaternionOfRotation(Rotation);
        // The first rotation added becomes the reference whatever its weight, so the order of the
        // targets decides the hemisphere.
        if (!Any)
            Reference = Q, Any = true;
        // A quaternion and its negative are the same rotation. Without the flip two nearly equal
        // rotations with opposite signs would cancel out instead of averaging; negating the weight
        // has the same effect as negating Q.
        if (Q.x * Reference.x + Q.y * Reference.y + Q.z * Reference.z + Q.w * Reference.w < 0)
            Weight = -Weight;
        Sum.x += Weight * Q.x, Sum.y += Weight * Q.y, Sum.z += Weight * Q.z, Sum.w += Weight * Q.w;
    }
    MMatrix Result() const
    {
        double Length = std::sqrt(Sum.x * Sum.x + Sum.y * Sum.y + Sum.z * Sum.z + Sum.w * Sum.w);
        // Opposing contributions can sum to zero, which has no direction to normalise; the
        // identity is returned then. The negated comparison also catches a sum that is not a
        // number.
        if (!(Length > 0))
            return MMatrix();
        return RotationOfQuaternion({Sum.x / Length, Sum.y / Length, Sum.z / Length, Sum.w / Length});
    }
};

// ---- Reading the constraint's inputs -------------------------------------

struct Reader
{
    // Each solver gets one of these and reads through it, so all inputs of a result are taken from
    // the same node at the same time.
    MayaNode *Node;
    double Time;

    // A negative Target addresses an attribute of the node itself. Otherwise the address is
    // target[Target] followed by the named child.
    MayaSteps Steps(const char *Name, long long Target) const
    {
        if (Target < 0)
            return StepsForAttribute(FindNodeAttribute(Node, Name));
        MayaAttribute *Targets = FindNodeAttribute(Node, "target");
        return {{Targets, Target}, {FindNodeAttribute(Node, Name), -1}};
    }
    // A value that cannot be read counts as 0.
    double Number(const char *Name, long long Target = -1) const
    {
        MayaPlugValue Value;
        return ReadPlugValue(Node, Steps(Name, Target), Time, Value) ? Value.Number : 0;
    }
    // Reads the three children one by one, so an axis that cannot be read becomes 0 while the
    // others keep their values. The attribute must be a compound of at least three children, as
    // Triple makes it.
    MVector Vector(const char *Name, long long Target = -1) const
    {
        MayaSteps Compound = Steps(Name, Target);
        double Parts[3] = {0, 0, 0};
        for (int Index = 0; Index < 3; ++Index)
        {
            MayaSteps Child(Compound);
            Child.push_back({Compound.back().Attribute->Children[Index], -1});
            MayaPlugValue Value;
            if (ReadPlugValue(Node, Child, Time, Value))
                Parts[Index] = Value.Number;
        }
        return MVector(Parts);
    }
    // A matrix that cannot be read is the identity, so an unconnected parent matrix acts as a
    // parent at the origin.
    MMatrix Matrix(const char *Name, long long Target = -1) const
    {
        MayaPlugValue Value;
        if (!ReadPlugValue(Node, Steps(Name, Target), Time, Value))
            return MMatrix();
        const MayaDataRecord *Data = RecordAs<MayaDataRecord>(Value.Data, MFn::kMatrixData);
        return Data ? Data->Matrix : MMatrix();
    }
    int Order(const char *Name, long long Target = -1) const
    {
        return (int)Number(Name, Target);
    }
    // The targets with their weights, and the weights' sum.
    std::vector<std::pair<long long, double>> Targets(double &Total) const
    {
        std::vector<std::pair<long long, double>> Result;
        Total = 0;
        // Targets of weight 0 stay in the list. The weights are returned as read; the solvers
        // divide by Total or let the quaternion normalise.
        for (long long Target : ExistingElementIndices(Node, {{FindNodeAttribute(Node, "target"), -1}}))
        {
            double Weight = Number("targetWeight", Target);
            Result.push_back({Target, Weight});
            Total += Weight;
        }
        return Result;
    }
};

// The world position of a target's rotate pivot.
MVector TargetPivot(const Reader &In, long long Target)
{
    // The target's own rotation turns about this point and so does not move it. That is why the
    // pivot needs no rotation or scale before the parent matrix is applied.
    MVector Local = In.Vector("targetTranslate", Target) + In.Vector("targetRotatePivot", Target) +
                    In.Vector("targetRotateTranslate", Target);
    // As an MPoint the position picks up the matrix's translation; an MVector would take just its
    // rotation and scale.
    MPoint World = MPoint(Local.x, Local.y, Local.z) * In.Matrix("targetParentMatrix", Target);
    return MVector(World.x, World.y, World.z);
}

// A world rotation as the constrained object's local rotate angles: without
// its parent's rotation and its joint orientation.
MVector LocalAngles(const Reader &In, const MMatrix &World)
{
    // In row-vector order the world rotation is local * joint orientation * parent. The parent is
    // removed from the right first, then the joint orientation, whose transpose is its inverse as
    // it is a pure rotation.
    MMatrix Local = World * RotationPart(In.Matrix("constraintParentInverseMatrix")) *
                    EulerMatrix(In.Vector("constraintJointOrient"), MEulerRotation::kXYZ).transpose();
    return EulerAngles(Local, In.Order("constraintRotateOrder"));
}

// A world position of the constrained object's rotate pivot as its
// translation.
MVector LocalTranslation(const Reader &In, const MVector &World)
{
    // Undoes the sum in TargetPivot for the constrained object. With an identity parent, a rotate
    // pivot of (0, 1, 0) and a goal of (2, 5, 0), the translation is (2, 4, 0).
    MPoint Local = MPoint(World.x, World.y, World.z) * In.Matrix("constraintParentInverseMatrix");
    return MVector(Local.x, Local.y, Local.z) - In.Vector("constraintRotatePivot") -
           In.Vector("constraintRotateTranslate");
}

// The weighted mean of the targets' world pivots; false when the weights
// add up to nothing.
bool MeanTargetPivot(const Reader &In, MVector &Mean)
{
    double Total;
    auto Targets = In.Targets(Total);
    // The negated comparison turns away zero and negative sums and also one that is not a number,
    // so the division below is by a positive total.
    if (!(Total > 0))
        return false;
    MVector Sum;
    for (const auto &Target : Targets)
        Sum = Sum + TargetPivot(In, Target.first) * Target.second;
    // Dividing by the total makes the scale of the weights irrelevant: pivots at x 0 and 4 with
    // weights 1 and 3 give 12 / 4 = 3.
    Mean = Sum * (1 / Total);
    return true;
}

MVector SolvePoint(const Reader &In)
{
    MVector Mean;
    if (!MeanTargetPivot(In, Mean))
        return In.Vector("restTranslate");
    // The offset is added after the conversion, so it moves along the axes of the object's parent
    // and not of the world.
    return LocalTranslation(In, Mean) + In.Vector("offset");
}

MVector SolveOrient(const Reader &In)
{
    double Total;
    auto Targets = In.Targets(Total);
    if (!(Total > 0))
        return In.Vector("restRotate");
    RotationBlend Blend;
    // Row vectors apply the leftmost factor first: the target's rotation, its joint orientation,
    // then its parent. RotationPart strips the parent's scale, which the quaternion conversion
    // could not represent.
    for (const auto &Target : Targets)
        Blend.Add(EulerMatrix(In.Vector("targetRotate", Target.first), In.Order("targetRotateOrder", Target.first)) *
                      EulerMatrix(In.Vector("targetJointOrient", Target.first), MEulerRotation::kXYZ) *
                      RotationPart(In.Matrix("targetParentMatrix", Target.first)),
                  Target.second);
    // The offset stands on the left and so applies first, turning the object about its own axes
    // before the blended rotation.
    return LocalAngles(In, EulerMatrix(In.Vector("offset"), MEulerRotation::kXYZ) * Blend.Result());
}

MVector SolveScale(const Reader &In)
{
    double Total;
    auto Targets = In.Targets(Total);
    if (!(Total > 0))
        return In.Vector("restScale");
    MVector Sum;
    for (const auto &Target : Targets)
    {
        MVector Scale = In.Vector("targetScale", Target.first);
        MVector Parent = ScaleOf(In.Matrix("targetParentMatrix", Target.first));
        // World scale is taken per axis as the target's scale times its parent's, without regard
        // to how the parent is rotated.
        Sum = Sum + MVector(Scale.x * Parent.x, Scale.y * Parent.y, Scale.z * Parent.z) * Target.second;
    }
    // The inverse matrix of an unrotated parent scaled by 4 has row lengths of 0.25. A target
    // scale of 3 under a parent of 2 thus gives 3 * 2 * 0.25 = 1.5 before the offset, which
    // multiplies here.
    MVector Parent = ScaleOf(In.Matrix("constraintParentInverseMatrix")), Offset = In.Vector("offset");
    Sum = Sum * (1 / Total);
    return MVector(Sum.x * Parent.x * Offset.x, Sum.y * Parent.y * Offset.y, Sum.z * Parent.z * Offset.z);
}

// The world frame a parent constraint gives its object: each target's
// pivot frame (scale, rotation, joint orientation, pivot position, parent),
// carried by that target's offset, blended by weight.
bool SolveParentFrame(const Reader &In, MVector &Position, MMatrix &Rotation)
{
    // Position and rotation are blended separately, since averaging whole matrices would bring in
    // scale and shear. Both results are left unset when the function returns false.
    double Total;
    auto Targets = In.Targets(Total);
    if (!(Total > 0))
        return false;
    MVector Sum;
    RotationBlend Blend;
    for (const auto &Target : Targets)
    {
        long long T = Target.first;
        MVector Pivot = In.Vector("targetTranslate", T) + In.Vector("targetRotatePivot", T) +
                        In.Vector("targetRotateTranslate", T);
        // The pivot's translation comes after scale and rotation, so the frame's origin is the
        // target's rotate pivot and its axes are the target's.
        MMatrix Frame = ScalingMatrix(In.Vector("targetScale", T)) *
                        EulerMatrix(In.Vector("targetRotate", T), In.Order("targetRotateOrder", T)) *
                        EulerMatrix(In.Vector("targetJointOrient", T), MEulerRotation::kXYZ) *
                        TranslationMatrix(Pivot) * In.Matrix("targetParentMatrix", T);
        // The offset is expressed in the target's frame, so it turns and scales with the target.
        // With a target scaled by 2, a translation offset of (1, 0, 0) lies 2 units along its x
        // axis.
        MMatrix Carried = EulerMatrix(In.Vector("targetOffsetRotate", T), MEulerRotation::kXYZ) *
                          TranslationMatrix(In.Vector("targetOffsetTranslate", T)) * Frame;
        Sum = Sum + Origin(Carried) * Target.second;
        Blend.Add(RotationPart(Carried), Target.second);
    }
    Position = Sum * (1 / Total);
    Rotation = Blend.Result();
    return true;
}

// Solves the full frame and uses its position alone; SolveParentRotate does the same for the
// rotation, so each output can be computed independently of the other.
MVector SolveParentTranslate(const Reader &In)
{
    MVector Position;
    MMatrix Rotation;
    return SolveParentFrame(In, Position, Rotation) ? LocalTranslation(In, Position) : In.Vector("restTranslate");
}

MVector SolveParentRotate(const Reader &In)
{
    MVector Position;
    MMatrix Rotation;
    return SolveParentFrame(In, Position, Rotation) ? LocalAngles(In, Rotation) : In.Vector("restRotate");
}

// A unit vector at right angles to V.
MVector Perpendicular(const MVector &V)
{
    // Crossing with an axis nearly parallel to V would give a vector too short to normalise well.
    // For a unit V close to x the y axis is taken instead.
    MVector Axis = std::fabs(V.x) < 0.9 ? MVector(1, 0, 0) : MVector(0, 1, 0);
    return (V ^ Axis).normal();
}

// The rotation that turns From onto To (both unit length) the shortest way.
MMatrix ShortestTurn(const MVector &From, const MVector &To)
{
    MVector Axis = From ^ To;
    double Cos = From * To, Sin = Axis.length();
    // A vanishing cross product means the vectors point the same way or opposite ways, and the
    // cosine tells which.
    if (Sin < 1e-12)
    {
        if (Cos > 0)
            return MMatrix();
        // For opposite vectors every perpendicular axis gives a shortest turn, so one is chosen.
        // The cosine of -1 then makes the half angle 90 degrees, a half turn.
        Axis = Perpendicular(From);
        Sin = 0;
        Cos = -1;
    }
    else
        Axis = Axis * (1 / Sin);
    // Half-angle formulas: a right angle has cosine 0 and gives about 0.7071 for both. The max
    // keeps a cosine that rounding pushed slightly past 1 or -1 from producing a negative root.
    double HalfCos = std::sqrt(std::max(0.0, (1 + Cos) / 2)), HalfSin = std::sqrt(std::max(0.0, (1 - Cos) / 2));
    return RotationOfQuaternion({Axis.x * HalfSin, Axis.y * HalfSin, Axis.z * HalfSin, HalfCos});
}

// Rows: the vector, the second made perpendicular to it, and their cross
// product; false when either is degenerate.
bool Frame(MVector Aim, MVector Up, MMatrix &Rows)
{
    // Rows is written just on success. SolveAim relies on a false result to fall back to the
    // shortest turn.
    if (Aim.length() < 1e-12)
        return false;
    Aim = Aim.normal();
    // What is left of Up after removing its part along Aim is zero when the two are parallel, and
    // then no frame is defined.
    Up = Up - Aim * (Aim * Up);
    if (Up.length() < 1e-12)
        return false;
    Up = Up.normal();
    Rows = MatrixOfRows(Aim, Up, Aim ^ Up);
    return true;
}

// The values follow the order of the names given to worldUpType in RegisterConstraintNodeTypes,
// and the two have to stay in step.
enum WorldUpType
{
    WorldUpScene = 0,
    WorldUpObject = 1,
    WorldUpObjectRotation = 2,
    WorldUpVector = 3,
    WorldUpNone = 4
};

// Builds one frame from the object's own aim and up vectors and another from the wanted world
// directions, then takes the turn between them. Aim and rest cases both give angles, in the
// constrained object's rotate order.
MVector SolveAim(const Reader &In)
{
    MVector Mean;
    if (!MeanTargetPivot(In, Mean))
        return In.Vector("restRotate");
    // The object's own rotate pivot, brought into the world by inverting the parent inverse
    // matrix, is the point the aim is measured from.
    MVector Own = In.Vector("constraintTranslate") + In.Vector("constraintRotatePivot") +
                  In.Vector("constraintRotateTranslate");
    MPoint World = MPoint(Own.x, Own.y, Own.z) * In.Matrix("constraintParentInverseMatrix").inverse();
    MVector Aim = Mean - MVector(World.x, World.y, World.z);
    MVector LocalAim = In.Vector("aimVector"), LocalUp = In.Vector("upVector");
    // A target at the pivot itself or an aim vector of zero length gives no direction to turn to.
    if (Aim.length() < 1e-12 || LocalAim.length() < 1e-12)
        return In.Vector("restRotate");
    MVector Up;
    switch ((int)In.Number("worldUpType"))
    {
    case WorldUpObject:
        Up = Origin(In.Matrix("worldUpMatrix")) - MVector(World.x, World.y, World.z);
        break;
    case WorldUpObjectRotation:
        // Multiplying an MVector ignores the matrix's translation, so the up direction follows the
        // object's rotation but not its position.
        Up = In.Vector("worldUpVector") * In.Matrix("worldUpMatrix");
        break;
    case WorldUpVector:
        Up = In.Vector("worldUpVector");
        break;
    // Up stays the zero vector, so the second Frame call fails and the shortest turn is used.
    case WorldUpNone:
        break;
    // Covers the scene setting and also values outside the enum.
    default:
        Up = Scene().ZUp ? MVector(0, 0, 1) : MVector(0, 1, 0);
    }
    MMatrix From, To, Turn;
    // The transpose of From takes the local aim and up onto the x and y axes, and To takes those
    // to the world directions. The transpose is the inverse because the rows are orthonormal.
    if (Frame(LocalAim, LocalUp, From) && Frame(Aim, Up, To))
        Turn = From.transpose() * To;
    else
        Turn = ShortestTurn(LocalAim.normal(), Aim.normal());
    return LocalAngles(In, EulerMatrix(In.Vector("offset"), MEulerRotation::kXYZ) * Turn);
}

// ---- Schemas ---------------------------------------------------------------

typedef MVector Solver(const Reader &In);

// The solver's vector for the whole output or one of its children.
template <Solver *Solve>
bool ComputeOutput(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value)
{
    // The solver is a template argument, so each output gets a plain function that fits Compute
    // and needs no data of its own.
    MVector Result = Solve(Reader{Node, Time});
    const double Parts[3] = {Result.x, Result.y, Result.z};
    MayaAttribute *Attribute = Steps.back().Attribute;
    // A read of the whole output fills all three children; a read of one axis, handled below, runs
    // the solver too and keeps one part.
    if (!Attribute->Children.empty())
    {
        for (int Index = 0; Index < 3; ++Index)
            Value.Children[Attribute->Children[Index]].Number = Parts[Index];
        return true;
    }
    MayaAttribute *Parent = Attribute->Parent;
    // The position among the parent's children tells which axis was asked for.
    for (int Index = 0; Parent && Index < 3; ++Index)
        if (Parent->Children[Index] == Attribute)
            Value.Number = Parts[Index];
    return true;
}

// Builds a compound of three doubles, with kInvalid standing for numbers without a unit. The
// children are named by suffix: offset with short name o gets offsetX with ox, and so on.
MObject Triple(const char *Long, const char *Short, MFnUnitAttribute::Type Unit, MVector Default = MVector())
{
    MObject Parts[3];
    const double Defaults[3] = {Default.x, Default.y, Default.z};
    for (int Index = 0; Index < 3; ++Index)
    {
        std::string ChildLong = std::string(Long) + (char)('X' + Index);
        std::string ChildShort = std::string(Short) + (char)('x' + Index);
        Parts[Index] = Unit == MFnUnitAttribute::kInvalid
                           ? MFnNumericAttribute().create(ChildLong.c_str(), ChildShort.c_str(),
                                                          MFnNumericData::kDouble, Defaults[Index])
                           : MFnUnitAttribute().create(ChildLong.c_str(), ChildShort.c_str(), Unit, Defaults[Index]);
    }
    return MFnNumericAttribute().create(Long, Short, Parts[0], Parts[1], Parts[2]);
}

template <Solver *Solve>
MObject Output(const char *Long, const char *Short, MFnUnitAttribute::Type Unit)
{
    MObject Attribute = Triple(Long, Short, Unit);
    MayaAttribute *Record = RecordAs<MayaAttribute>(Attribute, MFn::kAttribute);
    // The compound and its children each need the compute function, because a connection may read
    // the whole vector or a single axis.
    for (MayaAttribute *Part : {Record, Record->Children[0], Record->Children[1], Record->Children[2]})
    {
        Part->Compute = ComputeOutput<Solve>;
        Part->Writable = Part->Storable = Part->Keyable = false;
    }
    return Attribute;
}

MObject Matrix(const char *Long, const char *Short)
{
    return MFnMatrixAttribute().create(Long, Short);
}

MObject Double(const char *Long, const char *Short, double Default = 0)
{
    return MFnNumericAttribute().create(Long, Short, MFnNumericData::kDouble, Default);
}

// The position in this list is the value handed to EulerMatrix and EulerAngles, so it must match
// both MEulerRotation's order and the table in EulerAngles.
MObject Order(const char *Long, const char *Short)
{
    return NewEnumAttribute(Long, Short, 0, {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"});
}

// A constraint type: its target[] compound (the given children, then
// targetWeight and targetParentMatrix), its own attributes, and the parent
// inverse matrix and rest and lock switches every constraint has.
void DeclareConstraint(const char *Name, MFn::Type Kind, std::initializer_list<MObject> TargetChildren,
                       std::initializer_list<MObject> Attributes)
{
    MayaNodeType *Type = DeclareNodeType(Name, Kind, "constraint", true);
    MFnCompoundAttribute Target;
    MObject Targets = Target.create("target", "tg");
    for (const MObject &Child : TargetChildren)
        Target.addChild(Child);
    // The default of 1 lets a target without a stored weight count fully.
    Target.addChild(Double("targetWeight", "tw", 1));
    Target.addChild(Matrix("targetParentMatrix", "tpm"));
    Target.setArray(true);
    AddTypeAttribute(Type, Targets);
    for (const MObject &Attribute : Attributes)
        AddTypeAttribute(Type, Attribute);
    // The solvers look this up by name to go from world to local space, so every constraint type
    // declared here has it.
    AddTypeAttribute(Type, Matrix("constraintParentInverseMatrix", "cpim"));
    AddTypeAttribute(Type, MFnNumericAttribute().create("enableRestPosition", "erp", MFnNumericData::kBoolean, 1));
    AddTypeAttribute(Type, MFnNumericAttribute().create("lockOutput", "lo", MFnNumericData::kBoolean));
}
}  // namespace

void RegisterConstraintNodeTypes()
{
    const MFnUnitAttribute::Type Distance = MFnUnitAttribute::kDistance, Angle = MFnUnitAttribute::kAngle,
                                 Plain = MFnUnitAttribute::kInvalid;
    // Scales and scale offsets multiply, so their neutral default is 1; the 0 that Triple gives
    // otherwise would collapse the result.
    const MVector Ones(1, 1, 1);
    // Declared first because the types below name it as their parent.
    DeclareNodeType("constraint", MFn::kConstraint, "transform", true, false, true);
    // A function and not a shared object, so each constraint type receives an attribute of its
    // own.
    auto Interpolation = []()
    { return NewEnumAttribute("interpType", "int", 1, {"noFlip", "average", "shortest", "longest", "cache"}); };

    DeclareConstraint("pointConstraint", MFn::kPointConstraint,
                      {Triple("targetTranslate", "tt", Distance), Triple("targetRotatePivot", "trp", Distance),
                       Triple("targetRotateTranslate", "trt", Distance)},
                      {Triple("constraintRotatePivot", "crp", Distance),
                       Triple("constraintRotateTranslate", "crt", Distance), Triple("offset", "o", Distance),
                       Triple("restTranslate", "rst", Distance),
                       Output<SolvePoint>("constraintTranslate", "ct", Distance)});
    DeclareConstraint("orientConstraint", MFn::kOrientConstraint,
                      {Triple("targetRotate", "tr", Angle), Order("targetRotateOrder", "tro"),
                       Triple("targetJointOrient", "tjo", Angle)},
                      {Order("constraintRotateOrder", "cro"), Triple("constraintJointOrient", "cjo", Angle),
                       Triple("offset", "o", Angle), Triple("restRotate", "rsrr", Angle), Interpolation(),
                       Output<SolveOrient>("constraintRotate", "cr", Angle)});
    // Two outputs with a solver each; both rely on the same target inputs, which is why scale,
    // rotation and pivot are all declared per target.
    DeclareConstraint("parentConstraint", MFn::kParentConstraint,
                      {Triple("targetTranslate", "tt", Distance), Triple("targetRotate", "tr", Angle),
                       Order("targetRotateOrder", "tro"), Triple("targetJointOrient", "tjo", Angle),
                       Triple("targetRotatePivot", "trp", Distance), Triple("targetRotateTranslate", "trt", Distance),
                       Triple("targetScale", "ts", Plain, Ones), Triple("targetOffsetTranslate", "tot", Distance),
                       Triple("targetOffsetRotate", "tor", Angle)},
                      {Triple("constraintRotatePivot", "crp", Distance),
                       Triple("constraintRotateTranslate", "crt", Distance), Order("constraintRotateOrder", "cro"),
                       Triple("constraintJointOrient", "cjo", Angle), Triple("restTranslate", "rst", Distance),
                       Triple("restRotate", "rsrr", Angle), Interpolation(),
                       Output<SolveParentTranslate>("constraintTranslate", "ct", Distance),
                       Output<SolveParentRotate>("constraintRotate", "cr", Angle)});
    DeclareConstraint("scaleConstraint", MFn::kScaleConstraint, {Triple("targetScale", "ts", Plain, Ones)},
                      {Triple("offset", "o", Plain, Ones), Triple("restScale", "rrs", Plain, Ones),
                       Output<SolveScale>("constraintScale", "cs", Plain)});
    // Here constraintTranslate is an input, the constrained object's own translation, whereas the
    // point and parent constraints compute an output of that name. The default aim along x and up
    // along y are at right angles, so Frame accepts them.
    DeclareConstraint("aimConstraint", MFn::kAimConstraint,
                      {Triple("targetTranslate", "tt", Distance), Triple("targetRotatePivot", "trp", Distance),
                       Triple("targetRotateTranslate", "trt", Distance)},
                      {Triple("constraintTranslate", "ct", Distance), Triple("constraintRotatePivot", "crp", Distance),
                       Triple("constraintRotateTranslate", "crt", Distance), Order("constraintRotateOrder", "cro"),
                       Triple("constraintJointOrient", "cjo", Angle), Triple("aimVector", "a", Plain, MVector(1, 0, 0)),
                       Triple("upVector", "u", Plain, MVector(0, 1, 0)),
                       Triple("worldUpVector", "wu", Plain, MVector(0, 1, 0)),
                       NewEnumAttribute("worldUpType", "wut", 0, {"scene", "object", "objectrotation", "vector", "none"}),
                       Matrix("worldUpMatrix", "wum"), Triple("offset", "o", Angle),
                       Triple("restRotate", "rsrr", Angle),
                       Output<SolveAim>("constraintRotate", "cr", Angle)});
}
