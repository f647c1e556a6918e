// Node types of meshes, shading engines and deformers, as connected nodes:
// the mesh shape with its geometry plugs, the shading engines that group
// what their shaders shade, skin and joint clusters between joints and the
// geometry they deform. Their data (points, polygons, weights) is not part
// of this host yet.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MIntArray.h>
#include <maya/MPlugArray.h>

#include <initializer_list>
#include <string>

namespace
{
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
    // The shaders, textures and utilities of shading networks are declared
    // in maya_shading_types.cpp.
    Declare("shadingEngine", MFn::kShadingEngine, "objectSet",
            {NewColorAttribute("surfaceShader", "ss"), MFnMessageAttribute().create("partition", "pa")});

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
