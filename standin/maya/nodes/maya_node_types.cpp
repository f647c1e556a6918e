// The core node types and their attribute schemas: dependency and DAG
// nodes, transforms and joints, light and camera shapes, the render globals
// and script nodes, and the scene's default nodes. Node types of meshes,
// deformers, shading, animation curves and constraints are declared beside
// this file.

#include "standin/maya/files/maya_ascii.h"
#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>

#include <initializer_list>

namespace
{
// Builds the attribute schemas of the core node types and makes the scene's default nodes. Small
// factories create attribute objects, and wrappers such as Output, ArrayOf and PerInstance change
// an attribute's flags and hand the same object back, so they nest inside the lists that Add
// attaches to a type. The DAG matrix outputs carry callbacks that find a path to the node and
// multiply the matrices along it. RegisterCoreNodeTypes declares each parent type before the types
// derived from it, and it must run before the functions that create default nodes, since those
// look their types up by name.
MayaAttribute *Record(const MObject &Attribute)
{
    return RecordAs<MayaAttribute>(Attribute, MFn::kAttribute);
}

// Default is a double whatever the Type, so a boolean that starts on is given as 1. The function
// set is a temporary; the returned MObject is what refers to the attribute.
MObject Numeric(const char *Long, const char *Short, MFnNumericData::Type Type, double Default = 0)
{
    return MFnNumericAttribute().create(Long, Short, Type, Default);
}

// Default is in internal units: an angle is given in radians and a distance in centimetres,
// whatever units the user interface shows.
MObject Unit(const char *Long, const char *Short, MFnUnitAttribute::Type Type, double Default = 0)
{
    return MFnUnitAttribute().create(Long, Short, Type, Default);
}

// A three-component attribute: unit children (lengths, angles) or doubles.
MObject Triple(const char *Long, const char *Short, const char *const Children[6], MFnUnitAttribute::Type Type,
               double Default = 0)
{
    // Children holds long and short names in pairs, so child 1 takes entries 2 and 3. kInvalid is
    // not a unit here but the marker for plain double children, which scale and shear use.
    MObject Parts[3];
    for (int Index = 0; Index < 3; ++Index)
        Parts[Index] = Type == MFnUnitAttribute::kInvalid
                           ? Numeric(Children[2 * Index], Children[2 * Index + 1], MFnNumericData::kDouble, Default)
                           : Unit(Children[2 * Index], Children[2 * Index + 1], Type, Default);
    // The children must exist first, because this form of create builds the compound out of three
    // finished attributes.
    return MFnNumericAttribute().create(Long, Short, Parts[0], Parts[1], Parts[2]);
}

// Children named Long + "X" and Short + "x" and so on.
MObject Triple(const char *Long, const char *Short, MFnUnitAttribute::Type Type, double Default = 0)
{
    // The strings own the characters that Pointers refers to, so they have to live until the other
    // Triple returns.
    std::string Names[6];
    const char *Pointers[6];
    for (int Index = 0; Index < 3; ++Index)
    {
        // Adding Index to the letter steps through the axes: "translate" and "t" give translateX
        // and tx, then translateY and ty, then translateZ and tz.
        Names[2 * Index] = std::string(Long) + (char)('X' + Index);
        Names[2 * Index + 1] = std::string(Short) + (char)('x' + Index);
    }
    // Pointers are taken only once all six strings have their final text, because assigning to a
    // string can move its buffer.
    for (int Index = 0; Index < 6; ++Index)
        Pointers[Index] = Names[Index].c_str();
    return Triple(Long, Short, Pointers, Type, Default);
}

// Makes an attribute a computed result: its value comes from Compute, so it is closed to writing,
// saving and keying. Indices is for array outputs and lists the elements that exist; a single
// output such as matrix leaves it null.
MObject Output(MObject Attribute, MayaComputeFunction *Compute, MayaComputedIndicesFunction *Indices = nullptr)
{
    MayaAttribute *Attributes = Record(Attribute);
    Attributes->Compute = Compute;
    Attributes->ComputedIndices = Indices;
    Attributes->Writable = false;
    Attributes->Storable = false;
    Attributes->Keyable = false;
    return Attribute;
}

// Changes the attribute in place and returns the same object, so the order of nesting with Output
// and PerInstance does not matter.
MObject ArrayOf(MObject Attribute)
{
    MFnAttribute(Attribute).setArray(true);
    return Attribute;
}

// Also turns keyable off, so the attribute is neither displayed nor offered for animation.
MObject Hidden(MObject Attribute)
{
    MFnAttribute Set(Attribute);
    Set.setHidden(true);
    Set.setKeyable(false);
    return Attribute;
}

// One element per instance of the node.
MObject PerInstance(MObject Attribute)
{
    Record(Attribute)->PerInstance = true;
    return Attribute;
}

// Attributes are attached in the order of the list, which is also the order in which the braces
// create them.
void Add(MayaNodeType *Type, std::initializer_list<MObject> Attributes)
{
    for (const MObject &Attribute : Attributes)
        AddTypeAttribute(Type, Attribute);
}

// ---- Computed outputs --------------------------------------------------

bool PathForElement(MayaNode *Node, const MayaSteps &Steps, MDagPath &Path)
{
    // The index of the last step is read as an instance number into the list of paths. A node with
    // two paths accepts 0 and 1; a negative index or 2 fails and leaves Path unchanged. Steps must
    // not be empty, since back() needs an element.
    std::vector<MDagPath> Paths = AllPathsTo(Node);
    long long Index = Steps.back().Index;
    if (Index < 0 || Index >= (long long)Paths.size())
        return false;
    Path = Paths[Index];
    return true;
}

// Counts the same AllPathsTo list that PathForElement indexes, so the indices given here are the
// ones it accepts: three paths give 0, 1, 2. The two functions must keep using the same list.
std::vector<long long> InstanceIndices(MayaNode *Node)
{
    std::vector<long long> Indices(AllPathsTo(Node).size());
    for (size_t Index = 0; Index < Indices.size(); ++Index)
        Indices[Index] = (long long)Index;
    return Indices;
}

// The local matrix does not depend on the path by which the node is reached, so the steps are
// ignored and one value serves all instances.
bool ComputeLocalMatrix(MayaNode *Node, const MayaSteps &, double Time, MayaPlugValue &Value)
{
    Value.Data = NewMatrixData(NodeLocalMatrix(Node, Time));
    return true;
}

// One body serves four outputs. Inclusive takes in the node's own matrix (worldMatrix) or stops at
// its parent (parentMatrix), and Inverse inverts the result. An element without a matching path
// returns false and leaves Value untouched.
template <bool Inclusive, bool Inverse>
bool ComputePathMatrix(MayaNode *Node, const MayaSteps &Steps, double Time, MayaPlugValue &Value)
{
    MDagPath Path;
    if (!PathForElement(Node, Steps, Path))
        return false;
    const std::vector<MObject> &Nodes = Path.nodes();
    // The count says how many nodes from the top of the path are multiplied. For a path of group
    // and child, 2 gives the child's world matrix and 1 gives the group's, which is the child's
    // parent matrix.
    MMatrix Matrix = PathMatrix(Nodes, Inclusive ? Nodes.size() : Nodes.size() - 1, Time);
    // The whole product is inverted at once, so the inverse outputs stay consistent with the plain
    // ones at the same time and path.
    Value.Data = NewMatrixData(Inverse ? Matrix.inverse() : Matrix);
    return true;
}

}  // namespace

void RegisterCoreNodeTypes()
{
    // Child names that the suffix rule of the shorter Triple cannot form: the colour channels end
    // in R, G and B, and the shear components in pairs of axes.
    static const char *const RgbChildren[6] = {"colorR", "cr", "colorG", "cg", "colorB", "cb"};
    static const char *const ShearChildren[6] = {"shearXY", "shxy", "shearXZ", "shxz", "shearYZ", "shyz"};

    // The root of the hierarchy, so its parent is null. The last flag marks a type as abstract,
    // meant as a base and not for nodes of its own.
    MayaNodeType *Depend = DeclareNodeType("dependNode", MFn::kDependencyNode, nullptr, false, false, true);
    Add(Depend, {Hidden(MFnMessageAttribute().create("message", "msg"))});

    DeclareNodeType("world", MFn::kWorld, "dependNode", true);

    MayaNodeType *Dag = DeclareNodeType("dagNode", MFn::kDagNode, "dependNode", true, false, true);
    // The four path matrices are arrays with one element per instance, while matrix is a single
    // value. If a node is instanced under two groups, worldMatrix[0] and worldMatrix[1] follow its
    // first and second path, and parentMatrix[1] leaves the node itself out of the second.
    // Visibility starts at 1, so new nodes are shown.
    Add(Dag, {Numeric("visibility", "v", MFnNumericData::kBoolean, 1),
              Hidden(Numeric("intermediateObject", "io", MFnNumericData::kBoolean)),
              PerInstance(Hidden(NewCompoundAttribute(
                  "instObjGroups", "iog",
                  {NewCompoundAttribute("objectGroups", "og",
                                        {Numeric("objectGroupId", "gid", MFnNumericData::kLong),
                                         MFnTypedAttribute().create("objectGrpCompList", "gcl",
                                                                    MFnData::kComponentList),
                                         Numeric("objectGrpColor", "gco", MFnNumericData::kShort)},
                                        true)},
                  true))),
              Output(MFnMatrixAttribute().create("matrix", "m"), ComputeLocalMatrix),
              PerInstance(Output(ArrayOf(MFnMatrixAttribute().create("worldMatrix", "wm")),
                                 ComputePathMatrix<true, false>, InstanceIndices)),
              PerInstance(Output(ArrayOf(MFnMatrixAttribute().create("worldInverseMatrix", "wim")),
                                 ComputePathMatrix<true, true>, InstanceIndices)),
              PerInstance(Output(ArrayOf(MFnMatrixAttribute().create("parentMatrix", "pm")),
                                 ComputePathMatrix<false, false>, InstanceIndices)),
              PerInstance(Output(ArrayOf(MFnMatrixAttribute().create("parentInverseMatrix", "pim")),
                                 ComputePathMatrix<false, true>, InstanceIndices))});

    MayaNodeType *Transform = DeclareNodeType("transform", MFn::kTransform, "dagNode");
    MFnEnumAttribute Order;
    MObject RotateOrder = Order.create("rotateOrder", "ro");
    // The position in this list is the stored value: xyz is 0, yzx is 1 and zyx is 5. Scenes hold
    // the number and not the name, so reordering the list would change what saved rotations mean.
    const char *const Orders[] = {"xyz", "yzx", "zxy", "xzy", "yxz", "zyx"};
    // The function set still refers to the attribute that create made, so fields added here belong
    // to RotateOrder, although the MObject was taken earlier.
    for (short Index = 0; Index < 6; ++Index)
        Order.addField(Orders[Index], Index);
    // Scale is the one triple here that defaults to 1; with 0 a new transform would collapse its
    // contents to a point. Scale and shear are plain ratios and pass kInvalid, so unit conversion
    // does not touch them.
    Add(Transform, {Triple("translate", "t", MFnUnitAttribute::kDistance),
                    Triple("rotate", "r", MFnUnitAttribute::kAngle), RotateOrder,
                    Triple("scale", "s", MFnUnitAttribute::kInvalid, 1),
                    Triple("shear", "sh", ShearChildren, MFnUnitAttribute::kInvalid),
                    Triple("rotatePivot", "rp", MFnUnitAttribute::kDistance),
                    Triple("rotatePivotTranslate", "rpt", MFnUnitAttribute::kDistance),
                    Triple("scalePivot", "sp", MFnUnitAttribute::kDistance),
                    Triple("scalePivotTranslate", "spt", MFnUnitAttribute::kDistance),
                    Triple("rotateAxis", "ra", MFnUnitAttribute::kAngle)});

    // Joint extends transform, so it only adds what a transform lacks. inverseScale starts at 1 on
    // each axis, the neutral scale.
    MayaNodeType *Joint = DeclareNodeType("joint", MFn::kJoint, "transform");
    Add(Joint, {Triple("jointOrient", "jo", MFnUnitAttribute::kAngle),
                Numeric("segmentScaleCompensate", "ssc", MFnNumericData::kBoolean, 1),
                Triple("inverseScale", "is", MFnUnitAttribute::kInvalid, 1),
                Numeric("radius", "radi", MFnNumericData::kDouble, 1)});

    DeclareNodeType("shape", MFn::kShape, "dagNode", true, true, true);

    // Clip planes, orthographic width and centre of interest are distances, but focal length and
    // film apertures are plain doubles. Focal length is in millimetres and the apertures are in
    // inches: 1.41732 by 0.94488 inches is a film frame of 36 by 24 mm.
    MayaNodeType *Camera = DeclareNodeType("camera", MFn::kCamera, "shape");
    Add(Camera, {Numeric("focalLength", "fl", MFnNumericData::kDouble, 35),
                 Unit("nearClipPlane", "ncp", MFnUnitAttribute::kDistance, 0.1),
                 Unit("farClipPlane", "fcp", MFnUnitAttribute::kDistance, 10000),
                 Numeric("orthographic", "o", MFnNumericData::kBoolean),
                 Unit("orthographicWidth", "ow", MFnUnitAttribute::kDistance, 30),
                 Unit("centerOfInterest", "coi", MFnUnitAttribute::kDistance, 5),
                 Numeric("horizontalFilmAperture", "hfa", MFnNumericData::kDouble, 1.41732),
                 Numeric("verticalFilmAperture", "vfa", MFnNumericData::kDouble, 0.94488),
                 MFnTypedAttribute().create("imageName", "imn", MFnData::kString)});

    // An abstract base with the values common to all lights. Colour channels default to 1, which
    // with intensity 1 gives a plain white light.
    MayaNodeType *Light = DeclareNodeType("light", MFn::kLight, "shape", true, true, true);
    Add(Light, {Triple("color", "cl", RgbChildren, MFnUnitAttribute::kInvalid, 1),
                Numeric("intensity", "in", MFnNumericData::kFloat, 1)});
    // Derives from light directly, and so stays without the decay rate and the diffuse and
    // specular switches that nonAmbientLight adds.
    MayaNodeType *Ambient = DeclareNodeType("ambientLight", MFn::kAmbientLight, "light");
    Add(Ambient, {Numeric("ambientShade", "as", MFnNumericData::kFloat, 0.45)});
    MayaNodeType *NonAmbient = DeclareNodeType("nonAmbientLight", MFn::kNonAmbientLight, "light", true, true, true);
    MFnEnumAttribute Decay;
    MObject DecayRate = Decay.create("decayRate", "de");
    // Numbered from 0 in this order, so the default is No Decay and Quadratic is 2.
    const char *const Decays[] = {"No Decay", "Linear", "Quadratic", "Cubic"};
    for (short Index = 0; Index < 4; ++Index)
        Decay.addField(Decays[Index], Index);
    Add(NonAmbient, {DecayRate, Numeric("emitDiffuse", "edi", MFnNumericData::kBoolean, 1),
                     Numeric("emitSpecular", "esp", MFnNumericData::kBoolean, 1)});
    // Adds no attributes; it is a level of the hierarchy that the point, directional, spot and
    // area lights share.
    DeclareNodeType("nonExtendedLight", MFn::kNonExtendedLight, "nonAmbientLight", true, true, true);
    DeclareNodeType("pointLight", MFn::kPointLight, "nonExtendedLight");
    DeclareNodeType("directionalLight", MFn::kDirectionalLight, "nonExtendedLight");
    MayaNodeType *Spot = DeclareNodeType("spotLight", MFn::kSpotLight, "nonExtendedLight");
    // The cone angle is in radians: 0.698 is 40 degrees. Penumbra and dropoff start at 0, which
    // gives a hard edge.
    Add(Spot, {Unit("coneAngle", "ca", MFnUnitAttribute::kAngle, 0.6981317007977318),
               Unit("penumbraAngle", "pa", MFnUnitAttribute::kAngle), Numeric("dropoff", "dro", MFnNumericData::kDouble)});
    DeclareNodeType("areaLight", MFn::kAreaLight, "nonExtendedLight");

    // Has no attributes of its own, but must be declared for CreateDefaultNodes to find it by
    // name.
    DeclareNodeType("renderGlobals", MFn::kRenderGlobals, "dependNode");

    MayaNodeType *Script = DeclareNodeType("script", MFn::kScript, "dependNode");
    Add(Script, {MFnTypedAttribute().create("before", "b", MFnData::kString),
                 MFnTypedAttribute().create("after", "a", MFnData::kString),
                 Numeric("scriptType", "st", MFnNumericData::kLong),
                 Numeric("sourceType", "stp", MFnNumericData::kLong)});
}

// Needs RegisterCoreNodeTypes to have run. If the node cannot be created, nothing is marked and no
// error is raised here.
void CreateDefaultNodes()
{
    if (MayaNode *Node = CreateNode(FindNodeType("renderGlobals"), "defaultRenderGlobals", nullptr, nullptr))
        Node->Default = true;
}

// Makes one default node on demand. The name must match an entry exactly, including case. This
// function does not itself check for an existing node of that name. defaultRenderGlobals is not in
// the table, because CreateDefaultNodes makes it.
MayaNode *CreateDefaultNodeNamed(const std::string &Name)
{
    // The default nodes every scene of Maya 2018 and later has, by name,
    // with their types; the types the host does not model are opaque.
    static const char *const Defaults[][2] = {
        {"time1", "time"},
        {"sequenceManager1", "sequenceManager"},
        {"hardwareRenderingGlobals", "hardwareRenderingGlobals"},
        {"renderPartition", "partition"},
        {"characterPartition", "partition"},
        {"renderGlobalsList1", "renderGlobalsList"},
        {"defaultLightList1", "defaultLightList"},
        {"defaultShaderList1", "defaultShaderList"},
        {"postProcessList1", "postProcessList"},
        {"defaultRenderUtilityList1", "defaultRenderUtilityList"},
        {"defaultRenderingList1", "defaultRenderingList"},
        {"lightList1", "lightList"},
        {"defaultTextureList1", "defaultTextureList"},
        {"lambert1", "lambert"},
        {"standardSurface1", "standardSurface"},
        {"particleCloud1", "particleCloud"},
        {"shaderGlow1", "shaderGlow"},
        {"initialShadingGroup", "shadingEngine"},
        {"initialParticleSE", "shadingEngine"},
        {"initialMaterialInfo", "materialInfo"},
        {"defaultRenderQuality", "renderQuality"},
        {"defaultResolution", "resolution"},
        {"defaultLightSet", "objectSet"},
        {"defaultObjectSet", "objectSet"},
        {"defaultViewColorManager", "viewColorManager"},
        {"defaultColorMgtGlobals", "colorManagementGlobals"},
        {"hardwareRenderGlobals", "hwRenderGlobals"},
        {"defaultHardwareRenderGlobals", "hwRenderGlobals"},
        {"ikSystem", "ikSystem"},
        {"hyperGraphInfo", "hyperGraphInfo"},
        {"hyperGraphLayout", "hyperLayout"},
        {"globalCacheControl", "globalCacheControl"},
        {"strokeGlobals", "strokeGlobals"},
        {"dof1", "dof"},
        {"dynController1", "dynController"},
        {"defaultRenderLayerFilter", "objectRenderFilter"},
    };
    for (const auto &Default : Defaults)
        if (Name == Default[0])
        {
            // A registered type is preferred, so "renderPartition" becomes a node of the partition
            // type with its sets attribute.
            const MayaNodeType *Type = FindNodeType(Default[1]);
            if (!Type)
            {
                Type = OpaqueNodeType(Default[1], false);
                NoteUnmodelledNodeType(Default[1]);
            }
            MayaNode *Node = CreateNode(Type, Name, nullptr, nullptr);
            if (Node)
                Node->Default = true;
            // Null here means the creation failed; callers get the same result for a name that is
            // not in the table.
            return Node;
        }
    return nullptr;
}
