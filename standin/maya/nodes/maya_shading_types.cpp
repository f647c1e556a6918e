// Node types of shading networks as Maya 2018 and later save them: shading
// engines (the sets of what their surface shader shades), the shaders
// (lambert and the reflective kinds, surfaceShader, standardSurface and
// aiStandardSurface) with their colour inputs, file textures with their
// placement inputs, place2dTexture, bump2d, and the bookkeeping nodes
// materialInfo and partition. The host computes none of their outputs: a
// shader's or texture's outColor reads its stored value; the pixels of a
// file texture are read through MImage.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>

#include <initializer_list>
#include <string>

namespace
{

// Declares the schemas of shaders, textures and shading bookkeeping nodes. One-line factories make
// the attributes, and Declare or AddAll attaches lists of them to a type; types that share inputs
// go through a common function, such as AddPlacement for both texture nodes. NewColorAttribute and
// NewEnumAttribute are visible outside this code as well. RegisterShadingNetworkNodeTypes runs the
// whole sequence, and needs the objectSet type to be registered already because shadingEngine
// derives from it.
MObject Number(const char *Long, const char *Short, double Default = 0)
{
    return MFnNumericAttribute().create(Long, Short, MFnNumericData::kFloat, Default);
}

MObject Boolean(const char *Long, const char *Short, bool Default = false)
{
    return MFnNumericAttribute().create(Long, Short, MFnNumericData::kBoolean, Default ? 1 : 0);
}

// The value is in radians and starts at 0.
MObject Angle(const char *Long, const char *Short)
{
    return MFnUnitAttribute().create(Long, Short, MFnUnitAttribute::kAngle);
}

// Children named Long + "X", "Y", "Z" (Short + "x" ...).
MObject Vector(const char *Long, const char *Short)
{
    return MFnNumericAttribute().create(Long, Short, MFnNumericData::k3Float);
}

// Two float children with names of their own (coverageU, coverageV ...).
MObject Pair(const char *Long, const char *Short, const char *FirstLong, const char *FirstShort,
             const char *SecondLong, const char *SecondShort, double Default = 0)
{
    // Default goes to both children, so coverage with 1 starts as coverageU 1 and coverageV 1.
    return MFnNumericAttribute().create(Long, Short, Number(FirstLong, FirstShort, Default),
                                        Number(SecondLong, SecondShort, Default));
}

// Message attributes carry no value, only connections. Array lets one attribute hold many of them,
// as the sets of a partition need.
MObject Message(const char *Long, const char *Short, bool Array = false)
{
    MObject Attribute = MFnMessageAttribute().create(Long, Short);
    MFnAttribute(Attribute).setArray(Array);
    return Attribute;
}

MObject Text(const char *Long, const char *Short)
{
    return MFnTypedAttribute().create(Long, Short, MFnData::kString);
}

// Abstract comes last so that the usual concrete type can leave it out. The parent must have been
// declared by an earlier call, as lambert is before reflect.
void Declare(const char *Name, MFn::Type Kind, const char *Parent, std::initializer_list<MObject> Attributes,
             bool Abstract = false)
{
    MayaNodeType *Type = DeclareNodeType(Name, Kind, Parent, false, false, Abstract);
    for (const MObject &Attribute : Attributes)
        AddTypeAttribute(Type, Attribute);
}

// What every shading node gives the shading engine.
void AddShaderOutputs(MayaNodeType *Type, const char *OutColorShort)
{
    // Only the short name of outColor differs between callers, "oc" or "out"; outTransparency is
    // "ot" for both. The lambert family and surfaceShader list these outputs among their own
    // attributes instead.
    AddTypeAttribute(Type, NewColorAttribute("outColor", OutColorShort));
    AddTypeAttribute(Type, NewColorAttribute("outTransparency", "ot"));
}

void DeclareLambertFamily()
{
    // The grey colour of 0.5 and diffuse of 0.8 are the look of a new lambert. The later shaders
    // of this family build on these attributes, so a change here reaches them too.
    Declare("lambert", MFn::kLambert, "dependNode",
            {NewColorAttribute("color", "c", 0.5), NewColorAttribute("transparency", "it"),
             NewColorAttribute("ambientColor", "acl"), NewColorAttribute("incandescence", "ic"),
             Vector("normalCamera", "n"), Number("diffuse", "dc", 0.8), Number("translucence", "tc"),
             Number("translucenceDepth", "trsd", 0.5), Number("translucenceFocus", "tcf", 0.5),
             Number("glowIntensity", "gi"), NewColorAttribute("outColor", "oc"),
             NewColorAttribute("outTransparency", "ot"), NewColorAttribute("outGlowColor", "ogc"),
             NewColorAttribute("outMatteOpacity", "omo")});
    // Abstract: it only gathers the specular and reflection inputs that blinn, phong and phongE
    // share. A blinn thus has the attributes of lambert, those of reflect and its own two.
    Declare("reflect", MFn::kReflect, "lambert",
            {NewColorAttribute("specularColor", "sc", 0.5), Number("reflectivity", "rfl", 0.5),
             NewColorAttribute("reflectedColor", "rc")},
            true);
    Declare("blinn", MFn::kBlinn, "reflect", {Number("eccentricity", "ec", 0.3), Number("specularRollOff", "sro", 0.7)});
    Declare("phong", MFn::kPhong, "reflect", {Number("cosinePower", "cp", 20)});
    Declare("phongE", MFn::kPhongExplorer, "reflect",
            {Number("roughness", "rg", 0.7), Number("highlightSize", "hls", 0.5),
             NewColorAttribute("whiteness", "wn", 0.5)});
    // Its outColor is the colour it shows: an input as much as an output.
    Declare("surfaceShader", MFn::kSurfaceShader, "dependNode",
            {NewColorAttribute("outColor", "oc"), NewColorAttribute("outTransparency", "ot"),
             NewColorAttribute("outGlowColor", "ogc"), NewColorAttribute("outMatteOpacity", "omo")});
}

// The physically based surface of Maya (standardSurface) and of its Arnold
// renderer (aiStandardSurface, a plug-in node): the same inputs, under
// short names of their own.
void DeclareStandardSurface(const char *Name, MFn::Type Kind, bool ArnoldNames)
{
    // Long name, Maya's short name, Arnold's short name, default, colour.
    static const struct
    {
        // One row serves both shaders, so a new input needs both short names. Default is a single
        // number even for a colour, where all three channels take it: baseColor starts as a grey
        // of 0.8.
        const char *Long, *Short, *Arnold;
        double Default;
        bool Colour;
    } Inputs[] = {{"base", "b", "base", 0.8, false},
                  {"baseColor", "bc", "base_color", 0.8, true},
                  {"diffuseRoughness", "dr", "diffuse_roughness", 0, false},
                  {"metalness", "m", "metalness", 0, false},
                  {"specular", "s", "specular", 1, false},
                  {"specularColor", "sc", "specular_color", 1, true},
                  {"specularRoughness", "sr", "specular_roughness", 0.2, false},
                  {"specularIOR", "sior", "specular_IOR", 1.5, false},
                  {"transmission", "t", "transmission", 0, false},
                  {"transmissionColor", "tc", "transmission_color", 1, true},
                  {"subsurface", "sb", "subsurface", 0, false},
                  {"subsurfaceColor", "sbc", "subsurface_color", 1, true},
                  {"sheen", "sh", "sheen", 0, false},
                  {"sheenColor", "shc", "sheen_color", 1, true},
                  {"coat", "ct", "coat", 0, false},
                  {"coatColor", "cc", "coat_color", 1, true},
                  {"emission", "e", "emission", 0, false},
                  {"emissionColor", "ec", "emission_color", 1, true},
                  {"opacity", "o", "opacity", 1, true}};
    MayaNodeType *Type = DeclareNodeType(Name, Kind, "dependNode");
    for (const auto &Input : Inputs)
    {
        // The long name stays the same and only the short one changes. For baseColor the red
        // channel is bcr on standardSurface and base_colorr on aiStandardSurface, since the
        // channel letter is added to whichever short name is chosen.
        const char *Short = ArnoldNames ? Input.Arnold : Input.Short;
        // Both branches make float attributes; Colour decides between one number and a compound of
        // three.
        AddTypeAttribute(Type, Input.Colour ? NewColorAttribute(Input.Long, Short, Input.Default)
                                            : Number(Input.Long, Short, Input.Default));
    }
    AddTypeAttribute(Type, Vector("normalCamera", "n"));
    // The channels follow the short name too, so red is ocr for Maya's surface and outr for
    // Arnold's.
    AddShaderOutputs(Type, ArnoldNames ? "out" : "oc");
}

// For types whose attributes are added in several steps around a shared group, where a single
// Declare call would not do.
void AddAll(MayaNodeType *Type, std::initializer_list<MObject> Attributes)
{
    for (const MObject &Attribute : Attributes)
        AddTypeAttribute(Type, Attribute);
}

// The placement values place2dTexture computes and file textures take in,
// under the same names on both (rotateUV apart: "r" on place2dTexture, "ro"
// on file).
void AddPlacement(MayaNodeType *Type, const char *RotateUVShort)
{
    // Coverage and repeat start at 1, wrapping is on, and offsets and rotations are 0, so a new
    // placement lays the texture once over the whole UV square. Both texture types get their
    // values here, which keeps names and defaults equal on the two ends of each connection.
    AddAll(Type, {Pair("coverage", "c", "coverageU", "cu", "coverageV", "cv", 1),
                  Pair("translateFrame", "tf", "translateFrameU", "tfu", "translateFrameV", "tfv"),
                  Angle("rotateFrame", "rf"), Boolean("mirrorU", "mu"), Boolean("mirrorV", "mv"),
                  Boolean("stagger", "s"), Boolean("wrapU", "wu", true), Boolean("wrapV", "wv", true),
                  Pair("repeatUV", "re", "repeatU", "reu", "repeatV", "rev", 1),
                  Pair("offset", "of", "offsetU", "ofu", "offsetV", "ofv"), Angle("rotateUV", RotateUVShort),
                  Pair("noiseUV", "n", "noiseU", "nu", "noiseV", "nv"),
                  Pair("vertexUvOne", "vt1", "vertexUvOneU", "t1u", "vertexUvOneV", "t1v"),
                  Pair("vertexUvTwo", "vt2", "vertexUvTwoU", "t2u", "vertexUvTwoV", "t2v"),
                  Pair("vertexUvThree", "vt3", "vertexUvThreeU", "t3u", "vertexUvThreeV", "t3v"),
                  Vector("vertexCameraOne", "vc1")});
}

void DeclareTextures()
{
    // Attributes are added in the order of inputs, placement, outputs. uvCoord has the same names
    // on the file node.
    MayaNodeType *Place = DeclareNodeType("place2dTexture", MFn::kPlace2dTexture, "dependNode");
    AddTypeAttribute(Place, Pair("uvCoord", "uv", "uCoord", "u", "vCoord", "v"));
    AddPlacement(Place, "r");
    AddTypeAttribute(Place, Pair("outUV", "o", "outU", "ou", "outV", "ov"));
    AddTypeAttribute(Place, Pair("outUvFilterSize", "ofs", "outUvFilterSizeX", "ofsx", "outUvFilterSizeY", "ofsy"));

    MayaNodeType *File = DeclareNodeType("file", MFn::kFileTexture, "dependNode");
    // The defaults are field numbers: filterType 3 is Quadratic, counting Off as 0, and
    // uvTilingMode 0 is Off. Gains of 1 and offsets of 0 leave colour and alpha unchanged.
    AddAll(File, {Text("fileTextureName", "ftn"), Text("colorSpace", "cs"),
                  NewEnumAttribute("filterType", "ft", 3, {"Off", "Mipmap", "Box", "Quadratic", "Quartic", "Gaussian"}),
                  NewEnumAttribute("uvTilingMode", "uvt", 0, {"Off", "ZBrush", "Mudbox", "Mari", "Explicit"}),
                  Boolean("alphaIsLuminance", "ail"), Boolean("fileHasAlpha", "fha"), Boolean("invert", "i"),
                  NewColorAttribute("defaultColor", "dc", 0.5), NewColorAttribute("colorGain", "cg", 1),
                  NewColorAttribute("colorOffset", "co"), Number("alphaGain", "ag", 1), Number("alphaOffset", "ao"),
                  Pair("uvCoord", "uv", "uCoord", "u", "vCoord", "v"),
                  Pair("uvFilterSize", "fs", "uvFilterSizeX", "fsx", "uvFilterSizeY", "fsy")});
    // "ro" is passed because the short name of rotateUV differs between the two nodes; the other
    // placement names are identical.
    AddPlacement(File, "ro");
    AddAll(File, {NewColorAttribute("outColor", "oc"), Number("outAlpha", "oa"),
                  NewColorAttribute("outTransparency", "ot"),
                  Pair("outSize", "os", "outSizeX", "osx", "outSizeY", "osy")});

    // bumpInterp 0 reads bumpValue as a height; the other two modes stand for normal maps.
    // normalCamera is the incoming normal and outNormal the result a shader's normalCamera takes.
    Declare("bump2d", MFn::kBump, "dependNode",
            {Number("bumpValue", "bv"), Number("bumpDepth", "bd", 1),
             NewEnumAttribute("bumpInterp", "bi", 0, {"Bump", "Tangent Space Normals", "Object Space Normals"}),
             Number("bumpFilter", "bf", 1), Number("bumpFilterOffset", "bfo"), Vector("normalCamera", "n"),
             Vector("vertexCameraOne", "vc1"), Vector("vertexCameraTwo", "vc2"), Vector("outNormal", "o")});
}

}  // namespace

MObject NewEnumAttribute(const char *Long, const char *Short, short Default,
                         std::initializer_list<const char *> Fields)
{
    MFnEnumAttribute Enum;
    // Default is the number of a field, not its name, and is set before the fields exist. It must
    // therefore stay within the list the caller passes.
    MObject Attribute = Enum.create(Long, Short, Default);
    short Value = 0;
    // Numbering follows position, so inserting a field in the middle shifts the later ones and
    // changes what stored values mean. New fields belong at the end.
    for (const char *Field : Fields)
        Enum.addField(Field, Value++);
    return Attribute;
}

MObject NewColorAttribute(const char *Long, const char *Short, double Default)
{
    MObject Parts[3];
    for (int Index = 0; Index < 3; ++Index)
    {
        // Indexing the literal picks one letter, and the one-character string lets it be joined to
        // a name: "outColor" and "oc" give outColorR and ocr first.
        std::string Channel(1, "RGB"[Index]);
        std::string Lower(1, "rgb"[Index]);
        // The joined names are temporaries that live until create returns, so the pointers are
        // good for the length of the call.
        Parts[Index] = MFnNumericAttribute().create((Long + Channel).c_str(), (Short + Lower).c_str(),
                                                    MFnNumericData::kFloat, Default);
    }
    // The compound takes no default of its own here; its starting value is that of its three
    // channels.
    return MFnNumericAttribute().create(Long, Short, Parts[0], Parts[1], Parts[2]);
}

void RegisterShadingNetworkNodeTypes()
{
    // surfaceShader is a colour and not a message because a shader's outColor is connected to it.
    Declare("shadingEngine", MFn::kShadingEngine, "objectSet",
            {NewColorAttribute("surfaceShader", "ss"), Message("partition", "pa")});
    DeclareLambertFamily();
    DeclareStandardSurface("standardSurface", MFn::kStandardSurface, false);
    // Arnold's surface is a plug-in node, so it reports the general plug-in type and has to be
    // told from other plug-in nodes by its type name.
    DeclareStandardSurface("aiStandardSurface", MFn::kPluginDependNode, true);
    DeclareTextures();
    // What shading groups are filed under: the groups of one material with
    // its textures, and the render partition of every shading group.
    Declare("materialInfo", MFn::kMaterialInfo, "dependNode",
            {Message("shadingGroup", "sg"), Message("material", "m"), Message("texture", "t", true)});
    // The array end of the link to shading groups: each group's single partition attribute
    // connects to one element of sets.
    Declare("partition", MFn::kPartition, "dependNode", {Message("sets", "st", true)});
}
