// Node types of meshes, shading networks and deformers, as connected nodes:
// the mesh shape with its geometry plugs, shading engines and the shaders,
// file textures and bump nodes that feed them, skin and joint clusters
// between joints and the geometry they deform. Their data (points,
// polygons, weights, images) is not part of this host yet.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MIntArray.h>
#include <maya/MPlugArray.h>

#include <initializer_list>
#include <string>

namespace
{
// Children named Long + "R", "G", "B" (Short + "r" ...).
MObject Color(const char *Long, const char *Short)
{
    MObject Parts[3];
    for (int Index = 0; Index < 3; ++Index)
    {
        std::string Channel(1, "RGB"[Index]);
        std::string Lower(1, "rgb"[Index]);
        Parts[Index] = MFnNumericAttribute().create((Long + Channel).c_str(), (Short + Lower).c_str(),
                                                    MFnNumericData::kFloat);
    }
    return MFnNumericAttribute().create(Long, Short, Parts[0], Parts[1], Parts[2]);
}

// Children named Long + "X", "Y", "Z".
MObject Vector(const char *Long, const char *Short)
{
    return MFnNumericAttribute().create(Long, Short, MFnNumericData::k3Float);
}

MObject Number(const char *Long, const char *Short)
{
    return MFnNumericAttribute().create(Long, Short, MFnNumericData::kFloat);
}

MObject Geometry(const char *Long, const char *Short, bool Array = false)
{
    MFnTypedAttribute Typed;
    MObject Attribute = Typed.create(Long, Short, MFnData::kMesh);
    Typed.setArray(Array);
    return Attribute;
}

// The deformer's geometry: input[].inputGeometry in, outputGeometry[] out.
void AddDeformerGeometry(MayaNodeType *Type)
{
    AddTypeAttribute(Type, NewCompoundAttribute("input", "ip", {Geometry("inputGeometry", "ig")}, true));
    AddTypeAttribute(Type, Geometry("outputGeometry", "og", true));
}

void Declare(const char *Name, MFn::Type Kind, const char *Parent, std::initializer_list<MObject> Attributes,
             bool Abstract = false)
{
    MayaNodeType *Type = DeclareNodeType(Name, Kind, Parent, false, false, Abstract);
    for (const MObject &Attribute : Attributes)
        AddTypeAttribute(Type, Attribute);
}
}  // namespace

void RegisterGeometryAndShadingNodeTypes()
{
    MayaNodeType *Mesh = DeclareNodeType("mesh", MFn::kMesh, "shape", true, true);
    AddTypeAttribute(Mesh, Geometry("inMesh", "i"));
    AddTypeAttribute(Mesh, Geometry("outMesh", "o"));

    // A set member plug takes an instance's instObjGroups element.
    Declare("objectSet", MFn::kSet, "dependNode",
            {NewCompoundAttribute(
                "dagSetMembers", "dsm",
                {NewCompoundAttribute("objectGroups", "og",
                                      {MFnNumericAttribute().create("objectGroupId", "gid", MFnNumericData::kLong)},
                                      true)},
                true)});
    Declare("shadingEngine", MFn::kShadingEngine, "objectSet", {Color("surfaceShader", "ss")});

    Declare("lambert", MFn::kLambert, "dependNode",
            {Color("color", "c"), Color("transparency", "it"), Vector("normalCamera", "n"), Color("outColor", "oc")});
    Declare("blinn", MFn::kBlinn, "lambert", {Color("specularColor", "sc")});
    Declare("phong", MFn::kPhong, "lambert", {Color("specularColor", "sc")});

    MFnTypedAttribute Typed;
    Declare("file", MFn::kFileTexture, "dependNode",
            {Typed.create("fileTextureName", "ftn", MFnData::kString), Color("outColor", "oc"),
             Number("outAlpha", "oa")});
    Declare("bump2d", MFn::kBump, "dependNode", {Number("bumpValue", "bv"), Vector("outNormal", "o")});

    Declare("geometryFilter", MFn::kGeometryFilt, "dependNode", {}, true);
    MayaNodeType *Skin = DeclareNodeType("skinCluster", MFn::kSkinClusterFilter, "geometryFilter");
    AddDeformerGeometry(Skin);
    MFnMatrixAttribute Matrices;
    MObject Matrix = Matrices.create("matrix", "ma");
    Matrices.setArray(true);
    AddTypeAttribute(Skin, Matrix);
    Declare("weightGeometryFilter", MFn::kWeightGeometryFilt, "geometryFilter", {}, true);
    MayaNodeType *Cluster = DeclareNodeType("jointCluster", MFn::kJointCluster, "weightGeometryFilter");
    AddDeformerGeometry(Cluster);
    AddTypeAttribute(Cluster, MFnMatrixAttribute().create("matrix", "ma"));
}

MFnSkinCluster::MFnSkinCluster(const MObject &Node, MStatus *ReturnStatus)
{
    MStatus Status = setObject(Node);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

unsigned MFnSkinCluster::influenceObjects(MDagPathArray &Paths, MStatus *ReturnStatus) const
{
    Paths.clear();
    MStatus Status;
    MPlug Matrix = findPlug("matrix", &Status);
    if (ReturnStatus)
        *ReturnStatus = Status;
    if (!Status)
        return 0;
    MIntArray Indices;
    Matrix.getExistingArrayAttributeIndices(Indices);
    for (unsigned Position = 0; Position < Indices.length(); ++Position)
    {
        MPlugArray Sources;
        MDagPath Path;
        if (Matrix.elementByLogicalIndex((unsigned)Indices[Position]).connectedTo(Sources, true, false) &&
            Sources.length() > 0 && MDagPath::getAPathTo(Sources[0].node(), Path))
            Paths.append(Path);
    }
    return Paths.length();
}
