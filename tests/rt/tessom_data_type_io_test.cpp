/*
 * Builds object trees in memory, writes them through a data tree writer and a file builder, loads
 * the file again and compares the result with the source. Most tests take one path through the
 * fixture: begin a writer, set flags or section rules, write into a new builder, save, parse, load
 * the sections, walk the objects and apply the pointer fixups. The two tests that make the write
 * itself fail drive the writer and builder directly. Source trees must stay in place while they
 * are written, because sharing and placement go by address.
 */
#include "rt/tessom_data_type_io.h"

#include "rt/tessom_object_types.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"
#include "tests/support/object_tree_compare.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/ts2_object_walk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

const uint32 TypeTag = 0x80000013;

// A written and loaded file: walked by its own type definitions before the
// pointer fixups are applied, then usable in place.
struct LoadedFile
{
    std::vector<uint8> Bytes;
    Ts2File File;
    Ts2ObjectWalk Walk;
    // Result of the tree step alone. It stays false when no builder could be made; saving and
    // loading report through expectations instead.
    bool Written = false;

    const void *Root() const
    {
        return ResolveTs2Reference(File, File.Header.RootObject, 0);
    }
    const MemberDefinition *RootType() const
    {
        return reinterpret_cast<const MemberDefinition *>(ResolveTs2Reference(File, File.Header.RootType, 32));
    }
    // The section that holds Address, or -1.
    int32 SectionOf(const void *Address) const
    {
        const uint8 *Byte = static_cast<const uint8 *>(Address);
        for (uint32 Index = 0; Index < File.Sections.size(); ++Index)
        {
            const Ts2Section &Section = File.Sections[Index];
            // The range is half open: the address just behind a section does not belong to it, and
            // a section without data is passed over.
            if (Section.Data && Byte >= Section.Data && Byte < Section.Data + Section.Header.ExpandedSize)
                return (int32)Index;
        }
        return -1;
    }
    // Offset of Address in its section's expanded data.
    uint32 OffsetOf(const void *Address) const
    {
        // Address must lie in the data of a loaded section, because the -1 that SectionOf gives
        // otherwise is no valid index.
        return (uint32)(static_cast<const uint8 *>(Address) - File.Sections[SectionOf(Address)].Data);
    }
    uint32 MarshallingFixupCount() const
    {
        uint32 Count = 0;
        for (const Ts2Section &Section : File.Sections)
            Count += (uint32)Section.MarshallingFixups.size();
        return Count;
    }
};

class TreeWriterTest : public ::testing::Test
{
protected:
    ScratchDirectory Scratch;
    int32 Files = 0;

    // Writes the writer's tree as a file and loads it back; the walk by the
    // file's own definitions must succeed.
    std::unique_ptr<LoadedFile> WriteAndLoad(DataTreeWriter *Writer)
    {
        // Returned even when a step fails. The failures are recorded with EXPECT, because gtest's
        // ASSERT macros return without a value and do not compile in a function that returns one.
        // A caller should therefore test Written before it reads the tree.
        std::unique_ptr<LoadedFile> Loaded(new LoadedFile);
        // The counter names the files tree0, tree1 and so on, so a second write in the same test
        // does not replace the first file.
        std::string Name = "tree" + std::to_string(Files++);
        FileBuilder *Builder = NewFileBuilder(8, TypeTag, Scratch.Path().c_str(), Name.c_str());
        EXPECT_NE(nullptr, Builder);
        if (!Builder)
            return Loaded;
        // The writer is neither reset nor ended here, so a caller can write the same tree again
        // under the rules it has set.
        Loaded->Written = WriteTreeIntoFileBuilder(Writer, Builder);
        std::string Path = Scratch.File(Name + ".ts2");
        EXPECT_TRUE(WriteFileBuilderToPath(Builder, Path.c_str()));
        Loaded->Bytes = ReadWholeFile(Path);
        EXPECT_TRUE(ParseTs2File(Loaded->Bytes, &Loaded->File)) << Loaded->File.Error;
        EXPECT_TRUE(LoadTs2Sections(&Loaded->File)) << Loaded->File.Error;
        // Works on the slots as the file stores them. Applying the fixups puts addresses into
        // these slots, so this step cannot move below it.
        EXPECT_TRUE(WalkTs2Objects(Loaded->File, &Loaded->Walk)) << Loaded->Walk.Error;
        // Emptied variant types no longer describe the references inside variant objects. The walk
        // cannot follow those, so some fixups may stay unreached and the count is not checked.
        if (!(Writer->Flags & DataTreeWriterEmptyVariantTypes))
        {
            EXPECT_EQ(0, Loaded->Walk.UnreachedFixups);
        }
        EXPECT_TRUE(ApplyTs2PointerFixups(&Loaded->File)) << Loaded->File.Error;
        return Loaded;
    }

    // Type definitions go to the discardable section, objects to the main one.
    static DataTreeWriter *BeginWriter(const MemberDefinition *Type, const void *Root)
    {
        DataTreeWriter *Writer = BeginDataTreeWriter(Type, Root, StandardDiscardableSection, StandardMainSection);
        EXPECT_NE(nullptr, Writer);
        return Writer;
    }

    // The flags have to be set between the begin and the write. The loaded file does not depend on
    // the writer, so the writer can end before the result is used.
    std::unique_ptr<LoadedFile> Write(const MemberDefinition *Type, const void *Root, uint32 Flags = 0)
    {
        DataTreeWriter *Writer = BeginWriter(Type, Root);
        SetDataTreeWriterFlags(Writer, Flags);
        std::unique_ptr<LoadedFile> Loaded = WriteAndLoad(Writer);
        EndDataTreeWriter(Writer);
        return Loaded;
    }
};

// A vertex layout that mixes 32-bit reals and bytes.
const MemberDefinition SkinnedVertexType[] = {
    DefineMember(Real32Member, "Position", 0, 3),
    DefineMember(NormalUInt8Member, "BoneWeights", 0, 4),
    DefineMember(UInt8Member, "BoneIndices", 0, 4),
    DefineMember(EndMember),
};

// Has to match the definition above byte for byte: 12 bytes of position, 4 of weights and 4 of
// indices, 20 in all without padding.
struct SkinnedVertex
{
    real32 Position[3];
    uint8 BoneWeights[4];
    uint8 BoneIndices[4];
};

// Extended data as the variant builder lays it out: a real, a text and a
// reference.
const MemberDefinition MeshExtrasType[] = {
    DefineMember(Real32Member, "Smoothing"),
    DefineMember(StringMember, "Layer"),
    DefineMember(ReferenceMember, "Shader", MaterialType),
    DefineMember(EndMember),
};

#pragma pack(push, 1)
// One-byte packing keeps padding out from between the real and the pointers whatever the pointer
// size. The writer finds the members through the type definition and not through this struct, so
// both have to agree on the offsets.
struct MeshExtras
{
    real32 Smoothing;
    const char *Layer;
    material *Shader;
};
#pragma pack(pop)

// A small scene that uses every kind of reference the file types have:
// shared sub-objects, texts used many times, a mixed-width vertex array, a
// 16-bit index array, variants and a null text.
struct Scene
{
    art_tool_info ArtTool;
    exporter_info Exporter;
    uint8 Pixels[2][16];
    texture_mip_level Levels[2];
    texture_image Image;
    texture Texture;
    material_map Maps[2];
    material Materials[2];
    bone Bones[2];
    light_info Light;
    int32 LightIntensity;
    skeleton Skeleton;
    SkinnedVertex Vertices[3];
    const char *ComponentNames[2];
    int32 AnnotationValues[3];
    vertex_annotation_set Annotations;
    vertex_data VertexData;
    tri_material_group Groups[2];
    int32 Indices[3];
    int16 Indices16[3];
    tri_topology Topology;
    material_binding MaterialBindings[2];
    bone_binding BoneBindings[1];
    MeshExtras Extras;
    mesh Mesh;
    model_mesh_binding MeshBindings[1];
    model Model;
    real32 Knots[2];
    real32 Controls[6];
    vector_track VectorTracks[1];
    transform_track TransformTracks[2];
    text_track_entry Entries[2];
    text_track TextTracks[1];
    periodic_loop Loop;
    track_group TrackGroup;
    animation Animation;
    texture *TexturePointers[1];
    material *MaterialPointers[2];
    skeleton *SkeletonPointers[1];
    vertex_data *VertexDataPointers[1];
    tri_topology *TopologyPointers[1];
    mesh *MeshPointers[1];
    model *ModelPointers[1];
    track_group *TrackGroupPointers[1];
    animation *AnimationPointers[1];
    FileInfo Info;

    // The members point at one another, so a copied Scene would still refer to the old one; the
    // tests create it on the heap and leave it there. An array such as TrackGroupPointers can be
    // referred to before it is filled, because only its address is taken at that point.
    Scene()
    {
        // Whatever is not set below counts as 0 or null, such as the remaining members of the
        // topology. It also keeps leftover memory out of the scene, which matters because two
        // scenes have to give identical files.
        std::memset(this, 0, sizeof(*this));
        ArtTool = {"Maya", 6, 0, 100.0f, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        Exporter = {"Tessom", 2, 6, 0, 1234};
        for (int32 Index = 0; Index < 16; ++Index)
            Pixels[0][Index] = Pixels[1][Index] = (uint8)(Index * 13);
        // The first level has 2 x 2 pixels of 4 bytes, so 8 bytes a row and 16 in all. The second
        // is a single pixel of 4 bytes and uses only the start of its array.
        Levels[0] = {8, 16, Pixels[0]};
        Levels[1] = {4, 4, Pixels[1]};
        Image = {2, Levels};
        // Comes before the assignments, so that they fill in an object already made empty and are
        // not undone by it.
        MakeEmptyDataTypeObject(TextureType, &Texture);
        Texture.FromFileName = "stone.tga";
        Texture.Width = Texture.Height = 2;
        Texture.Encoding = 1;
        Texture.Layout = {4, {0, 8, 16, 24}, {8, 8, 8, 8}};
        Texture.ImageCount = 1;
        Texture.Images = &Image;

        // Five places refer to this material: both maps of the layered one, a mesh binding, the
        // extended data of the mesh and the material list.
        Materials[1] = {"Base", 0, 0, &Texture, {0, 0}};
        Maps[0] = {"Diffuse", &Materials[1]};
        Maps[1] = {"Base", &Materials[1]}; // the usage repeats a material name
        Materials[0] = {"Layered", 2, Maps, &Texture, {0, 0}};

        LightIntensity = 3;
        // The object of a variant need not be a structure; here it is one integer.
        Light.ExtendedData = {Int32Type, &LightIntensity};
        for (int32 Index = 0; Index < 2; ++Index)
        {
            MakeEmptyDataTypeObject(BoneType, &Bones[Index]);
            // The root gets parent -1 and the hand parent 0. The hand lies at 1 on the second
            // axis, so its inverse transform moves by -1.
            Bones[Index].ParentIndex = Index - 1;
            Bones[Index].Transform.Position[1] = (real32)Index;
            Bones[Index].InverseWorldTransform[3][1] = -(real32)Index;
        }
        Bones[0].Name = "Root";
        Bones[1].Name = "Hand";
        Bones[1].LightInfo = &Light;
        Skeleton = {"Root", 2, Bones}; // the skeleton shares its root bone's name

        for (int32 Index = 0; Index < 3; ++Index)
            Vertices[Index] = {{(real32)Index, 1, 2}, {255, 0, 0, 0}, {(uint8)Index, 0, 0, 0}};
        ComponentNames[0] = "Position";
        ComponentNames[1] = "BoneIndices";
        AnnotationValues[0] = 7;
        AnnotationValues[1] = 8;
        AnnotationValues[2] = 9;
        Annotations = {"Crease", Int32Type, 3, AnnotationValues, 0, 0, 0};
        VertexData = {SkinnedVertexType, 3, Vertices, 2, ComponentNames, 1, &Annotations};

        Groups[0] = {0, 0, 1};
        Groups[1] = {1, 1, 0};
        Indices[0] = 0, Indices[1] = 1, Indices[2] = 2;
        Indices16[0] = 2, Indices16[1] = 1, Indices16[2] = 0;
        Topology.GroupCount = 2;
        Topology.Groups = Groups;
        Topology.IndexCount = 3;
        Topology.Indices = Indices;
        Topology.Index16Count = 3;
        Topology.Indices16 = Indices16;

        MaterialBindings[0] = {&Materials[0]};
        MaterialBindings[1] = {&Materials[1]};
        BoneBindings[0] = {"Hand", {0, 0, 0}, {1, 1, 1}, 3, Indices}; // shares the topology's index array
        Extras = {0.5f, "Detail", &Materials[1]};
        Mesh = {"Body", &VertexData, 0, 0, &Topology, 2, MaterialBindings, 1, BoneBindings, {MeshExtrasType, &Extras}};
        MeshBindings[0] = {&Mesh};
        MakeEmptyDataTypeObject(ModelType, &Model);
        Model.Name = "Body";
        Model.Skeleton = &Skeleton;
        Model.MeshBindingCount = 1;
        Model.MeshBindings = MeshBindings;

        Knots[0] = 0, Knots[1] = 1;
        for (int32 Index = 0; Index < 6; ++Index)
            Controls[Index] = (real32)Index;
        // 3 dimensions times 2 knots make the 6 controls. The position curve below uses the same
        // two arrays with the same counts, so tracks of different types share them.
        VectorTracks[0] = {"Blink", 3, {1, 2, Knots, 6, Controls}};
        TransformTracks[0].Name = "Root";
        TransformTracks[0].PositionCurve = {1, 2, Knots, 6, Controls};
        TransformTracks[1].Name = nullptr; // written as an empty text
        Entries[0] = {0.0f, "Start"};
        Entries[1] = {1.0f, "Start"};
        TextTracks[0] = {"Events", 2, Entries};
        Loop = {1.0f, 0.5f, 0.25f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        MakeEmptyDataTypeObject(TrackGroupType, &TrackGroup);
        TrackGroup.Name = "Body";
        TrackGroup.VectorTrackCount = 1;
        TrackGroup.VectorTracks = VectorTracks;
        TrackGroup.TransformTrackCount = 2;
        TrackGroup.TransformTracks = TransformTracks;
        TrackGroup.TextTrackCount = 1;
        TrackGroup.TextTracks = TextTracks;
        TrackGroup.PeriodicLoop = &Loop;
        TrackGroup.RootMotion = &TransformTracks[0]; // one element of an array written before
        Animation = {"Walk", 1.0f, 1.0f / 30, 1.0f, 1, TrackGroupPointers};

        TexturePointers[0] = &Texture;
        MaterialPointers[0] = &Materials[0];
        MaterialPointers[1] = &Materials[1];
        SkeletonPointers[0] = &Skeleton;
        VertexDataPointers[0] = &VertexData;
        TopologyPointers[0] = &Topology;
        MeshPointers[0] = &Mesh;
        ModelPointers[0] = &Model;
        TrackGroupPointers[0] = &TrackGroup;
        AnimationPointers[0] = &Animation;
        Info = {&ArtTool, &Exporter, "scene.mb", 1, TexturePointers, 2, MaterialPointers, 1, SkeletonPointers, 1,
                VertexDataPointers, 1, TopologyPointers, 1, MeshPointers, 1, ModelPointers, 1, TrackGroupPointers,
                1, AnimationPointers, {0, 0}};
    }
};

const FileInfo *LoadedInfo(const LoadedFile &Loaded)
{
    return static_cast<const FileInfo *>(Loaded.Root());
}

} // namespace

TEST_F(TreeWriterTest, SceneRoundTripsThroughTheFile)
{
    std::unique_ptr<Scene> Original(new Scene);
    std::unique_ptr<LoadedFile> Loaded = Write(FileInfoType, &Original->Info);
    ASSERT_TRUE(Loaded->Written);
    EXPECT_EQ(TypeTag, Loaded->File.Header.TypeTag);
    // The comparison returns a text that is empty when nothing differs; otherwise gtest prints it
    // with the failure. The definitions come first, since the objects are only meaningful if their
    // types survived.
    EXPECT_EQ("", CompareTypeDefinitions(FileInfoType, Loaded->RootType()));
    const FileInfo *Info = LoadedInfo(*Loaded);
    ASSERT_NE(nullptr, Info);
    EXPECT_EQ("", CompareObjectTrees(FileInfoType, &Original->Info, Info));

    // Shared sub-objects are written once and every reference lands on them.
    const material *Layered = Info->Materials[0], *Base = Info->Materials[1];
    EXPECT_EQ(Base, Layered->Maps[0].Map);
    EXPECT_EQ(Base, Layered->Maps[1].Map);
    EXPECT_EQ(Info->Textures[0], Base->Texture);
    EXPECT_EQ(Info->VertexDatas[0], Info->Meshes[0]->PrimaryVertexData);
    EXPECT_EQ(Info->Meshes[0], Info->Models[0]->MeshBindings[0].Mesh);
    EXPECT_EQ(Info->TrackGroups[0], Info->Animations[0]->TrackGroups[0]);
    // Both references have the same address and the same count of 3, so one copy can serve them.
    EXPECT_EQ(Info->Meshes[0]->PrimaryTopology->Indices, Info->Meshes[0]->BoneBindings[0].TriangleIndices);
    // Element 0 has the address of the array itself, so the single reference resolves to the array
    // already written.
    EXPECT_EQ(Info->TrackGroups[0]->TransformTracks, Info->TrackGroups[0]->RootMotion);
    const MeshExtras *Extras = static_cast<const MeshExtras *>(Info->Meshes[0]->ExtendedData.Object);
    EXPECT_EQ(Base, Extras->Shader);

    // Equal texts share one copy; a null text is one terminator.
    EXPECT_EQ(Base->Name, Layered->Maps[1].Usage);
    EXPECT_EQ(Info->Skeletons[0]->Name, Info->Skeletons[0]->Bones[0].Name);
    EXPECT_EQ(Info->TrackGroups[0]->TextTracks[0].Entries[0].Text, Info->TrackGroups[0]->TextTracks[0].Entries[1].Text);
    // The source holds null here and the file an empty text, and the tree comparison above has to
    // accept the two as equal. That is why this difference gets a check of its own.
    const char *Empty = Info->TrackGroups[0]->TransformTracks[1].Name;
    ASSERT_NE(nullptr, Empty);
    EXPECT_EQ('\0', Empty[0]);

    // The mixed vertex array has one marshalling fixup for its 3 vertices,
    // against the real layout; nothing else is mixed.
    ASSERT_EQ(1u, Loaded->MarshallingFixupCount());
    const vertex_data *Vertices = Info->VertexDatas[0];
    // Index 0 is enough, as the total is known to be 1. The fixup names the array by its offset in
    // the section and the layout by a section and an offset; the latter must lead to the very
    // definition that the vertex data refers to.
    const MarshallingFixup &Fixup = Loaded->File.Sections[Loaded->SectionOf(Vertices->Vertices)].MarshallingFixups[0];
    EXPECT_EQ(3u, Fixup.Count);
    EXPECT_EQ(Loaded->OffsetOf(Vertices->Vertices), Fixup.ObjectOffset);
    EXPECT_EQ(reinterpret_cast<const uint8 *>(Vertices->VertexType),
              ResolveTs2Reference(Loaded->File, {Fixup.TypeSection, Fixup.TypeOffset}, 32));

    // 16-bit indices go to the middle stream, texts to the last.
    const Ts2Section &Main = Loaded->File.Sections[StandardMainSection];
    // The section data is divided at two offsets: 16-bit data lies from Start16BitPart up to, but
    // not including, Start8BitPart, and byte data such as texts lies from there on.
    uint32 Indices16 = Loaded->OffsetOf(Info->TriTopologies[0]->Indices16);
    EXPECT_GE(Indices16, Main.Header.Start16BitPart);
    EXPECT_LT(Indices16, Main.Header.Start8BitPart);
    EXPECT_GE(Loaded->OffsetOf(Info->FromFileName), Main.Header.Start8BitPart);
}

TEST_F(TreeWriterTest, EqualTreesGiveByteIdenticalFiles)
{
    // The second scene lies elsewhere in memory, made after other blocks.
    std::unique_ptr<Scene> First(new Scene);
    // Blocks of 64 to 3200 bytes stay allocated while the second scene is made, and so does the
    // first scene. An address that leaked into the file, or an order taken from addresses, could
    // then show up as a difference.
    std::vector<std::unique_ptr<char[]>> Clutter;
    for (int32 Index = 0; Index < 50; ++Index)
        Clutter.emplace_back(new char[64 * (Index + 1)]);
    std::unique_ptr<Scene> Second(new Scene);
    std::unique_ptr<LoadedFile> A = Write(FileInfoType, &First->Info);
    std::unique_ptr<LoadedFile> B = Write(FileInfoType, &Second->Info);
    ASSERT_FALSE(A->Bytes.empty());
    // The two files are written under different names, tree0 and tree1, so their bytes must not
    // depend on the name either.
    EXPECT_TRUE(A->Bytes == B->Bytes);
    // Guards against a trivial match: two nearly empty files would be equal as well.
    EXPECT_GT(A->Walk.PointerFixups, 100);
}

TEST_F(TreeWriterTest, OneWriterWritesTheTreeAgainIntoASecondBuilder)
{
    std::unique_ptr<Scene> Original(new Scene);
    DataTreeWriter *Writer = BeginWriter(FileInfoType, &Original->Info);
    ASSERT_NE(nullptr, Writer);
    // Set once, before both writes. The section check at the end looks at the second file, because
    // a rule lost after the first write would show only there.
    SetTypeDefaultSection(Writer, MeshType, StandardRigidVertexSection);
    std::unique_ptr<LoadedFile> First = WriteAndLoad(Writer);
    std::unique_ptr<LoadedFile> Second = WriteAndLoad(Writer);
    EndDataTreeWriter(Writer);
    EXPECT_TRUE(First->Written && Second->Written);
    EXPECT_TRUE(First->Bytes == Second->Bytes);
    EXPECT_EQ(StandardRigidVertexSection, Second->SectionOf(LoadedInfo(*Second)->Meshes[0]));
}

TEST_F(TreeWriterTest, PlacementRulesDecideTheSections)
{
    std::unique_ptr<Scene> Original(new Scene);
    DataTreeWriter *Writer = BeginWriter(FileInfoType, &Original->Info);
    ASSERT_NE(nullptr, Writer);
    // Rules by type take the type definition as the key, and texts are covered by the rule for
    // StringType.
    SetTypeDefaultSection(Writer, MeshType, StandardRigidIndexSection);
    SetTypeDefaultSection(Writer, StringType, StandardUnloadedSection);
    SetTypeDefaultSection(Writer, VertexDataType, StandardDeformableIndexSection);
    SetTypeDefaultSection(Writer, TriTopologyType, StandardDeformableVertexSection);
    // Rules by object take the address in the source scene as the key. The vertices belong to
    // vertex data that has a section of its own, so this rule has to win over the inherited
    // section.
    SetObjectSection(Writer, Original->Vertices, StandardRigidVertexSection);
    SetObjectSection(Writer, &Original->Texture, StandardTextureSection);
    std::unique_ptr<LoadedFile> Loaded = WriteAndLoad(Writer);
    EndDataTreeWriter(Writer);
    ASSERT_TRUE(Loaded->Written);
    const FileInfo *Info = LoadedInfo(*Loaded);
    const mesh *Mesh = Info->Meshes[0];
    // The expected order of precedence is the object's own address, then its type, then, for an
    // unplaced array, the section of the object that holds it, and last the writer's default. The
    // texture images show that a section given by address is inherited too. The index array is
    // also used by a bone binding of the mesh, yet it is expected with the topology.
    struct Case
    {
        const char *What;
        const void *Address;
        int32 Section;
    } Cases[] = {
        {"root object", Info, StandardMainSection},
        {"object of a type without a section", Info->Materials[0], StandardMainSection},
        {"object of a placed type", Mesh, StandardRigidIndexSection},
        {"unplaced array of an object of a placed type", Mesh->MaterialBindings, StandardRigidIndexSection},
        {"array placed by address", Mesh->PrimaryVertexData->Vertices, StandardRigidVertexSection},
        {"unplaced array of the placed vertex data", Mesh->PrimaryVertexData->VertexComponentNames,
         StandardDeformableIndexSection},
        {"unplaced index array of a placed topology", Mesh->PrimaryTopology->Indices, StandardDeformableVertexSection},
        {"object placed by address", Info->Textures[0], StandardTextureSection},
        {"array of an object placed by address", Info->Textures[0]->Images, StandardTextureSection},
        {"texts", Mesh->Name, StandardUnloadedSection},
        {"pointer array of the root", Info->Materials, StandardMainSection},
        {"root type definition", Loaded->RootType(), StandardDiscardableSection},
        {"variant type definition", Mesh->ExtendedData.Type, StandardDiscardableSection},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(C.Section, Loaded->SectionOf(C.Address)) << C.What;
}

TEST_F(TreeWriterTest, EmptyTypeFlagsReplaceRootAndVariantTypes)
{
    std::unique_ptr<Scene> Original(new Scene);
    std::unique_ptr<LoadedFile> Loaded =
        Write(FileInfoType, &Original->Info, DataTreeWriterEmptyRootType | DataTreeWriterEmptyVariantTypes);
    ASSERT_TRUE(Loaded->Written);
    // An empty definition consists of the end member alone, so its first entry is already
    // EndMember.
    EXPECT_EQ((uint32)EndMember, Loaded->RootType()->Type);
    const FileInfo *Info = LoadedInfo(*Loaded);
    const mesh *Mesh = Info->Meshes[0];
    EXPECT_EQ((uint32)EndMember, Mesh->ExtendedData.Type->Type);
    EXPECT_EQ((uint32)EndMember, Mesh->PrimaryVertexData->VertexType->Type);
    EXPECT_EQ((uint32)EndMember, Info->Skeletons[0]->Bones[1].LightInfo->ExtendedData.Type->Type);
    // The objects are still written by their own types.
    EXPECT_EQ("", CompareObjectTrees(FileInfoType, &Original->Info, Info));
    // The mixed vertices keep their marshalling fixup against the real layout.
    ASSERT_EQ(1u, Loaded->MarshallingFixupCount());
    const MarshallingFixup &Fixup =
        Loaded->File.Sections[Loaded->SectionOf(Mesh->PrimaryVertexData->Vertices)].MarshallingFixups[0];
    // The vertex data now refers to an empty type, so the real layout can only be reached through
    // the fixup. Emptying that one too would leave the mixed widths of the vertices undescribed.
    const MemberDefinition *Layout = reinterpret_cast<const MemberDefinition *>(
        ResolveTs2Reference(Loaded->File, {Fixup.TypeSection, Fixup.TypeOffset}, 32));
    EXPECT_EQ("", CompareTypeDefinitions(SkinnedVertexType, Layout));
}

namespace
{

// One member of each kind whose slot must stay empty in the cases below.
const MemberDefinition *const SwitchList[] = {Int32Type, nullptr};
// The list for the switch holds one type before its null end, so 0 is the only valid index. The
// last two members name no type at all, which leaves the writer nothing to write their targets by.
const MemberDefinition SlotsType[] = {
    DefineMember(SwitchableTypeMember, "Switch", reinterpret_cast<const MemberDefinition *>(SwitchList)),
    DefineMember(ReferenceToArrayMember, "Array", Int32Type),
    DefineMember(ArrayOfReferencesMember, "Pointers", Int32Type),
    DefineMember(VariantReferenceMember, "Variant"),
    DefineMember(ReferenceToVariantArrayMember, "VariantArray"),
    DefineMember(ReferenceMember, "Untyped"),
    DefineMember(ReferenceToArrayMember, "UntypedArray"),
    DefineMember(EndMember),
};

// Follows SlotsType member by member: a switch is an index and a pointer, an array a count and a
// pointer, a variant array a type, a count and a pointer. A change to one has to be made in the
// other.
struct Slots
{
    int32 SwitchIndex;
    void *Switch;
    int32 ArrayCount;
    int32 *Array;
    int32 PointerCount;
    int32 **Pointers;
    VariantReference Variant;
    const MemberDefinition *VariantArrayType;
    int32 VariantArrayCount;
    int32 *VariantArray;
    int32 *Untyped;
    int32 UntypedArrayCount;
    int32 *UntypedArray;
};

} // namespace

TEST_F(TreeWriterTest, ReferencesThatCannotBeWrittenBecomeNullSlots)
{
    // Real data, so that a pointer in the cases below is valid in itself and only its index, count
    // or type keeps it from being written.
    int32 Values[2] = {5, 6};
    int32 *Pointers[1] = {&Values[0]};
    // A case sets one pointer that must be dropped and leaves the other pointers to data null, so
    // the checks after loading can be the same for the whole table.
    struct Case
    {
        const char *What;
        Slots Root;
    } Cases[] = {
        {"switch index past its list", {1, Values, 0, 0, 0, 0, {0, 0}, 0, 0, 0, 0, 0, 0}},
        {"negative switch index", {-1, Values, 0, 0, 0, 0, {0, 0}, 0, 0, 0, 0, 0, 0}},
        {"array count 0", {0, 0, 0, Values, 0, 0, {0, 0}, 0, 0, 0, 0, 0, 0}},
        {"negative array count", {0, 0, -3, Values, 0, 0, {0, 0}, 0, 0, 0, 0, 0, 0}},
        {"pointer array count 0", {0, 0, 0, 0, 0, Pointers, {0, 0}, 0, 0, 0, 0, 0, 0}},
        {"variant without type", {0, 0, 0, 0, 0, 0, {0, Values}, 0, 0, 0, 0, 0, 0}},
        {"variant array without type", {0, 0, 0, 0, 0, 0, {0, 0}, 0, 2, Values, 0, 0, 0}},
        {"variant array count 0", {0, 0, 0, 0, 0, 0, {0, 0}, Int32Type, 0, Values, 0, 0, 0}},
        {"reference without type", {0, 0, 0, 0, 0, 0, {0, 0}, 0, 0, 0, Values, 0, 0}},
        {"array without type", {0, 0, 0, 0, 0, 0, {0, 0}, 0, 0, 0, 0, 2, Values}},
    };
    for (const Case &C : Cases)
    {
        SCOPED_TRACE(C.What);
        std::unique_ptr<LoadedFile> Loaded = Write(SlotsType, &C.Root);
        ASSERT_TRUE(Loaded->Written);
        // The walk has checked that every pointer slot is zero in the file
        // and every fixup comes from a slot it followed.
        const Slots *Read = static_cast<const Slots *>(Loaded->Root());
        EXPECT_EQ(nullptr, Read->Switch);
        EXPECT_EQ(nullptr, Read->Array);
        EXPECT_EQ(nullptr, Read->Pointers);
        EXPECT_EQ(nullptr, Read->Variant.Object);
        EXPECT_EQ(nullptr, Read->VariantArray);
        EXPECT_EQ(nullptr, Read->Untyped);
        EXPECT_EQ(nullptr, Read->UntypedArray);
        // Only the pointer is dropped. The number beside it is stored as it was, so a count of -3
        // comes back as -3 next to a null array.
        EXPECT_EQ(C.Root.ArrayCount, Read->ArrayCount);
        EXPECT_EQ(C.Root.SwitchIndex, Read->SwitchIndex);
        // The source still holds the pointer that the file lacks, so the comparison has to treat
        // an unwritable reference as null as well.
        EXPECT_EQ("", CompareObjectTrees(SlotsType, &C.Root, Read));
    }
}

TEST_F(TreeWriterTest, AddressMetAgainWithMoreElementsIsWrittenInFull)
{
    const MemberDefinition Type[] = {
        DefineMember(ReferenceMember, "One", Int32Type),
        DefineMember(ReferenceToArrayMember, "Two", Int32Type),
        DefineMember(ReferenceToArrayMember, "Four", Int32Type),
        DefineMember(ReferenceToArrayMember, "AgainTwo", Int32Type),
        DefineMember(EndMember),
    };
    struct Root
    {
        int32 *One;
        int32 TwoCount;
        int32 *Two;
        int32 FourCount;
        int32 *Four;
        int32 AgainTwoCount;
        int32 *AgainTwo;
    };
    int32 Values[4] = {1, 2, 3, 4};
    // One address is met with 1, 2, 4 and again 2 elements. A copy already written can serve a
    // reference only if it is long enough, so the count of 4 needs a new copy, while the final 2
    // finds the array of 4.
    Root Original = {Values, 2, Values, 4, Values, 2, Values};
    std::unique_ptr<LoadedFile> Loaded = Write(Type, &Original);
    ASSERT_TRUE(Loaded->Written);
    const Root *Read = static_cast<const Root *>(Loaded->Root());
    EXPECT_EQ("", CompareObjectTrees(Type, &Original, Read));
    // The full array serves the later, shorter reference too.
    EXPECT_EQ(Read->Four, Read->AgainTwo);
    // The single element was written before the longer array was known and is not redirected to
    // it. Sharing by address is therefore not kept when a later reference is longer.
    EXPECT_NE(Read->One, Read->Four);
}

namespace
{

// A root with more distinct objects than the first placement block holds.
const MemberDefinition ManyItemsType[] = {DefineMember(ArrayOfReferencesMember, "Items", Int32Type),
                                          DefineMember(EndMember)};

struct ManyItems
{
    // The count and the pointer have to stay first, because they are the part that ManyItemsType
    // describes. The vectors only own the storage and are not in the file, so a loaded root must
    // not be read beyond Items.
    int32 ItemCount;
    int32 **Items;
    std::vector<int32> Values;
    std::vector<int32 *> Pointers;

    // Members are initialised in the order of their declaration, so ItemCount has to stay declared
    // before the vectors that take their size from it. The values have different addresses and so
    // cannot share one placement record. Items points into this object's own vector, so the object
    // must not be copied.
    ManyItems() : ItemCount(ObjectPlacementBlockSize + 1000), Values(ItemCount), Pointers(ItemCount)
    {
        for (int32 Index = 0; Index < ItemCount; ++Index)
        {
            Values[Index] = Index;
            Pointers[Index] = &Values[Index];
        }
        Items = Pointers.data();
    }
};

// Fails only allocations of exactly one size: here, the placement blocks.
struct FailingSize
{
    // Static because the allocation callback is a plain function and receives no pointer to any
    // state.
    static uint32 Size;
    static AllocationCallbackPair Previous;
    static void *Allocate(const char *File, int32 Line, uint32 Alignment, uint32 Bytes)
    {
        // Other sizes go to the callback that was installed before, so the rest of the write works
        // as usual.
        return Bytes == Size ? nullptr : Previous.Allocate(File, Line, Alignment, Bytes);
    }
};
uint32 FailingSize::Size;
AllocationCallbackPair FailingSize::Previous;

} // namespace

TEST_F(TreeWriterTest, PlacementTableGrowsPastItsFirstBlock)
{
    std::unique_ptr<ManyItems> Original(new ManyItems);
    std::unique_ptr<LoadedFile> Loaded = Write(ManyItemsType, Original.get());
    ASSERT_TRUE(Loaded->Written);
    const ManyItems *Read = static_cast<const ManyItems *>(Loaded->Root());
    ASSERT_EQ(Original->ItemCount, Read->ItemCount);
    // Checks that objects recorded after the first block was full are still found under the right
    // slot. ASSERT stops at the first wrong item instead of reporting thousands.
    for (int32 Index = 0; Index < Read->ItemCount; ++Index)
        ASSERT_EQ(Index, *Read->Items[Index]);
}

TEST_F(TreeWriterTest, PlacementTableThatCannotGrowFailsTheWrite)
{
    std::unique_ptr<ManyItems> Original(new ManyItems);
    // Has to begin before the failing callback is installed. The first placement block has the
    // size that will fail, and the capacity checked below shows that the writer already owns it.
    DataTreeWriter *Writer = BeginDataTreeWriter(ManyItemsType, Original.get(), 0, 0);
    ASSERT_NE(nullptr, Writer);
    FileBuilder *Builder = NewFileBuilder(1, TypeTag, Scratch.Path().c_str(), "grow");
    ASSERT_NE(nullptr, Builder);
    LogCapture Log;
    // Saved before the callback is replaced; the other way round, Allocate would end up calling
    // itself.
    FailingSize::Previous = AllocationCallbacks;
    // A block is its header plus its records. This must equal the size the writer asks for, or
    // nothing fails and the write succeeds.
    FailingSize::Size = (uint32)sizeof(ObjectPlacementBlock) + ObjectPlacementBlockSize * (uint32)sizeof(ObjectPlacement);
    AllocationCallbacks.Allocate = FailingSize::Allocate;
    bool32 Written = WriteTreeIntoFileBuilder(Writer, Builder);
    // Restored before the first check. An ASSERT placed between the two assignments could leave
    // the test with the failing callback still installed for later tests.
    AllocationCallbacks = FailingSize::Previous;
    EXPECT_FALSE(Written);
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to grow the object placement table beyond 131072 records"));
    // The failed growth leaves the capacity at one block, so the writer does not claim records it
    // has no memory for.
    EXPECT_EQ((uint32)ObjectPlacementBlockSize, Writer->PlacementCapacity);
    // The failed write releases neither of the two, so both are still ended by hand.
    DiscardFileBuilder(Builder);
    EndDataTreeWriter(Writer);
}

TEST_F(TreeWriterTest, EveryFailedAllocationFailsTheWriteWithoutLeaks)
{
    std::unique_ptr<Scene> Original(new Scene);
    // Each round fails the next allocation in turn. The first round in which none fails has passed
    // the last allocation and ends the loop.
    for (int32 Fail = 0;; ++Fail)
    {
        // Taken before the builder is made, so the builder's own memory has to be gone by the
        // check as well.
        void *Mark = MarkLeakCheck();
        bool Failed;
        {
            // Made before the faults start, so its allocations always succeed and are not
            // numbered; the count begins with the writer.
            FileBuilder *Builder = NewFileBuilder(8, TypeTag, Scratch.Path().c_str(), "faults");
            ASSERT_NE(nullptr, Builder);
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            DataTreeWriter *Writer = BeginDataTreeWriter(FileInfoType, &Original->Info, 6, 0);
            bool32 Written = Writer && WriteTreeIntoFileBuilder(Writer, Builder);
            // Also reached with a null writer when its own allocation failed, so ending a null
            // writer must be allowed. It comes before the file is saved, so the builder may not
            // rely on the writer's memory.
            EndDataTreeWriter(Writer);
            // The builder goes to exactly one of the two calls. No other call releases it, so the
            // leak check covers saving, failed saving and discarding.
            if (Written)
                Written = WriteFileBuilderToPath(Builder, Scratch.File("faults.ts2").c_str());
            else
                DiscardFileBuilder(Builder);
            // Read while Faults still exists. The leak check follows after the scope, when the
            // faults no longer apply.
            Failed = Faults.Failed();
            // A failed allocation anywhere (writer or builder) must not end
            // in a file reported as written.
            EXPECT_EQ(!Failed, Written != 0) << Fail;
        }
        EXPECT_TRUE(ReportLeaksSince(Mark)) << Fail;
        if (!Failed)
            break;
    }
}
