// Node types of shading networks, as connected nodes: shading engines and
// the shaders, file textures and bump nodes that feed them. Meshes are in
// maya_mesh.cpp, deformers and sets in maya_deformers.cpp.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>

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
}
