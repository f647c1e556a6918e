#ifndef TESSOM_OBJECT_TYPES_H
#define TESSOM_OBJECT_TYPES_H

// The object types of a TS2 file: the root FileInfo and the 32 types of the
// type registry, as C records and as the constant definitions that describe
// them. Objects are written byte for byte as they lie in memory, so each
// record's member order, kinds and widths are the file format; the static
// asserts in the source file hold every record to its definition's size.
//
// In-memory forms: a ReferenceToArrayMember X is {int32 XCount, pointer X}
// (the count named for one element), an ArrayOfReferencesMember the same with
// a pointer to pointers, a VariantReferenceMember a VariantReference, and a
// ReferenceToVariantArrayMember {type, count, pointer}.

#include "rt/tessom_data_type.h"
#include "rt/tessom_transform.h"

struct texture;
struct material;
struct skeleton;
struct vertex_data;
struct tri_topology;
struct mesh;
struct model;
struct track_group;
struct animation;

struct art_tool_info
{
    const char *FromArtToolName;
    int32 ArtToolMajorRevision;
    int32 ArtToolMinorRevision;
    real32 UnitsPerMeter;
    real32 Origin[3];
    real32 RightVector[3];
    real32 UpVector[3];
    real32 BackVector[3];
};

struct exporter_info
{
    const char *ExporterName;
    int32 ExporterMajorRevision;
    int32 ExporterMinorRevision;
    int32 ExporterCustomization;
    int32 ExporterBuildNumber;
};

struct FileInfo
{
    art_tool_info *ArtToolInfo;
    exporter_info *ExporterInfo;
    const char *FromFileName;
    int32 TextureCount;
    texture **Textures;
    int32 MaterialCount;
    material **Materials;
    int32 SkeletonCount;
    skeleton **Skeletons;
    int32 VertexDataCount;
    vertex_data **VertexDatas;
    int32 TriTopologyCount;
    tri_topology **TriTopologies;
    int32 MeshCount;
    mesh **Meshes;
    int32 ModelCount;
    model **Models;
    int32 TrackGroupCount;
    track_group **TrackGroups;
    int32 AnimationCount;
    animation **Animations;
    VariantReference ExtendedData;
};

// Components in the order red, green, blue, alpha.
struct pixel_layout
{
    int32 BytesPerPixel;
    int32 ShiftForComponent[4];
    int32 BitsForComponent[4];
};

struct texture_mip_level
{
    int32 Stride;
    int32 PixelByteCount;
    uint8 *Pixels;
};

// MIP levels largest first.
struct texture_image
{
    int32 MIPLevelCount;
    texture_mip_level *MIPLevels;
};

struct texture
{
    const char *FromFileName;
    int32 TextureType;
    int32 Width;
    int32 Height;
    int32 Encoding;
    int32 SubFormat;
    pixel_layout Layout;
    int32 ImageCount;
    texture_image *Images;
    VariantReference ExtendedData;
};

struct material_map
{
    const char *Usage;
    material *Map;
};

struct material
{
    const char *Name;
    int32 MapCount;
    material_map *Maps;
    texture *Texture;
    VariantReference ExtendedData;
};

struct light_info
{
    VariantReference ExtendedData;
};

struct camera_info
{
    VariantReference ExtendedData;
};

struct bone
{
    const char *Name;
    int32 ParentIndex; // -1 for a root
    ::Transform Transform;
    real32 InverseWorldTransform[4][4];
    light_info *LightInfo;
    camera_info *CameraInfo;
    VariantReference ExtendedData;
};

struct skeleton
{
    const char *Name;
    int32 BoneCount;
    bone *Bones;
};

struct vertex_annotation_set
{
    const char *Name;
    const MemberDefinition *VertexAnnotationType;
    int32 VertexAnnotationCount;
    void *VertexAnnotations;
    int32 IndicesMapFromVertexToAnnotation;
    int32 VertexAnnotationIndexCount;
    int32 *VertexAnnotationIndices;
};

struct vertex_data
{
    const MemberDefinition *VertexType;
    int32 VertexCount;
    void *Vertices;
    int32 VertexComponentNameCount;
    const char **VertexComponentNames;
    int32 VertexAnnotationSetCount;
    vertex_annotation_set *VertexAnnotationSets;
};

struct tri_material_group
{
    int32 MaterialIndex;
    int32 TriFirst;
    int32 TriCount;
};

struct tri_annotation_set
{
    const char *Name;
    const MemberDefinition *TriAnnotationType;
    int32 TriAnnotationCount;
    void *TriAnnotations;
    int32 IndicesMapFromTriToAnnotation;
    int32 TriAnnotationIndexCount;
    int32 *TriAnnotationIndices;
};

struct tri_topology
{
    int32 GroupCount;
    tri_material_group *Groups;
    int32 IndexCount;
    int32 *Indices;
    int32 Index16Count;
    int16 *Indices16;
    int32 VertexToVertexCount;
    int32 *VertexToVertexMap;
    int32 VertexToTriangleCount;
    int32 *VertexToTriangleMap;
    int32 SideToNeighborCount;
    int32 *SideToNeighborMap;
    int32 BonesForTriangleCount;
    int32 *BonesForTriangle;
    int32 TriangleToBoneIndexCount;
    int32 *TriangleToBoneIndices;
    int32 TriAnnotationSetCount;
    tri_annotation_set *TriAnnotationSets;
};

struct morph_target
{
    const char *ScalarName;
    vertex_data *VertexData;
};

struct material_binding
{
    material *Material;
};

struct bone_binding
{
    const char *BoneName;
    real32 OBBMin[3];
    real32 OBBMax[3];
    int32 TriangleIndexCount;
    int32 *TriangleIndices;
};

struct mesh
{
    const char *Name;
    vertex_data *PrimaryVertexData;
    int32 MorphTargetCount;
    morph_target *MorphTargets;
    tri_topology *PrimaryTopology;
    int32 MaterialBindingCount;
    material_binding *MaterialBindings;
    int32 BoneBindingCount;
    bone_binding *BoneBindings;
    VariantReference ExtendedData;
};

struct model_mesh_binding
{
    mesh *Mesh;
};

struct model
{
    const char *Name;
    skeleton *Skeleton;
    Transform InitialPlacement;
    int32 MeshBindingCount;
    model_mesh_binding *MeshBindings;
};

// Degree, then the knots and the control points' reals one after the other
// (ControlCount counts reals).
struct curve
{
    int32 Degree;
    int32 KnotCount;
    real32 *Knots;
    int32 ControlCount;
    real32 *Controls;
};

struct vector_track
{
    const char *Name;
    int32 Dimension; // reals per control point
    curve ValueCurve;
};

struct transform_track
{
    const char *Name;
    curve PositionCurve;
    curve OrientationCurve;
    curve ScaleShearCurve;
};

struct text_track_entry
{
    real32 TimeStamp;
    const char *Text;
};

struct text_track
{
    const char *Name;
    int32 EntryCount;
    text_track_entry *Entries;
};

struct periodic_loop
{
    real32 Radius;
    real32 dAngle;
    real32 dZ;
    real32 BasisX[3];
    real32 BasisY[3];
    real32 Axis[3];
};

struct track_group
{
    const char *Name;
    int32 VectorTrackCount;
    vector_track *VectorTracks;
    int32 TransformTrackCount;
    transform_track *TransformTracks;
    int32 TransformLODErrorCount;
    real32 *TransformLODErrors;
    int32 TextTrackCount;
    text_track *TextTracks;
    Transform InitialPlacement;
    int32 AccumulationFlags;
    real32 LoopTranslation[3];
    periodic_loop *PeriodicLoop;
    transform_track *RootMotion;
    VariantReference ExtendedData;
};

struct animation
{
    const char *Name;
    real32 Duration;
    real32 TimeStep;
    real32 Oversampling;
    int32 TrackGroupCount;
    track_group **TrackGroups;
};

// The definitions. The root type is not in the registry; `strings` is the
// standard StringType of the type system.
extern const MemberDefinition FileInfoType[];
extern const MemberDefinition AnimationType[];
extern const MemberDefinition ArtToolInfoType[];
extern const MemberDefinition CurveType[];
extern const MemberDefinition ExporterInfoType[];
extern const MemberDefinition MaterialMapType[];
extern const MemberDefinition MaterialType[];
extern const MemberDefinition BoneBindingType[];
extern const MemberDefinition MaterialBindingType[];
extern const MemberDefinition MorphTargetType[];
extern const MemberDefinition MeshType[];
extern const MemberDefinition ModelMeshBindingType[];
extern const MemberDefinition ModelType[];
extern const MemberDefinition PeriodicLoopType[];
extern const MemberDefinition PixelLayoutType[];
extern const MemberDefinition LightInfoType[];
extern const MemberDefinition CameraInfoType[];
extern const MemberDefinition BoneType[];
extern const MemberDefinition SkeletonType[];
extern const MemberDefinition TextureMIPLevelType[];
extern const MemberDefinition TextureImageType[];
extern const MemberDefinition TextureType[];
extern const MemberDefinition VectorTrackType[];
extern const MemberDefinition TransformTrackType[];
extern const MemberDefinition TextTrackEntryType[];
extern const MemberDefinition TextTrackType[];
extern const MemberDefinition TrackGroupType[];
extern const MemberDefinition TriMaterialGroupType[];
extern const MemberDefinition TriAnnotationSetType[];
extern const MemberDefinition TriTopologyType[];
extern const MemberDefinition VertexAnnotationSetType[];
extern const MemberDefinition VertexDataType[];

// The type registry: 32 rows, tags 0x10001 to 0x10020 in this order. The
// exporter core also uses each tag as the id of the type's placement setting.
struct TypeRegistryEntry
{
    uint32 Tag;
    const char *Name;
    const MemberDefinition *Type;
};

enum
{
    TypeRegistrySize = 32,
    FirstTypeRegistryTag = 0x10001
};
extern const TypeRegistryEntry TypeRegistry[TypeRegistrySize];

// 32.
int32 GetTypeRegistryCount(void);

#endif
