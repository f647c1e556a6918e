/*
 * Checks the Maya side's texture and material queries in two ways: directly, on scenes built with
 * MEL, and end to end, on a file the loaded plug-in writes and the test reads back. The direct
 * tests build a shading network, walk it so that the context has entries to look up, and then load
 * images or parse maps from those entries. The export tests share one helper that writes a Targa,
 * shades a mesh with it, chooses a storage format and exports. Expected pixels come from the
 * arrays that filled the image file, so a change of row or channel order shows up as a mismatch.
 */
#include "export/maya/tessom_maya_materials.h"

#include "export/maya/tessom_maya_export_context.h"
#include "export/tessom_tool_interface.h"
#include "rt/tessom_s3tc.h"
#include "rt/tessom_string_table.h"
#include "rt/tessom_texture_builder.h"
#include "rt/tessom_variant_builder.h"
#include "tests/support/exported_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/maya_walked_scene.h"
#include "tests/support/test_image_files.h"

#include <maya/MImage.h>

#include <squish.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// A smooth picture whose colours lie on one line (S3TC keeps it close),
// alpha ramping across.
std::vector<unsigned char> Gradient(int Width, int Height)
{
    // The cast comes before the products, so the size is worked out in size_t and not in int.
    std::vector<unsigned char> Rgba((size_t)Width * Height * 4);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
        {
            unsigned char *Pixel = &Rgba[((size_t)Y * Width + X) * 4];
            // The steps are chosen for small pictures. At 16 x 8 the largest X + Y is 22, giving
            // red 176, green 152 and blue 90, all within a byte. From X + Y = 32 on red would
            // wrap, and the picture would no longer be smooth.
            Pixel[0] = (unsigned char)((X + Y) * 8);
            Pixel[1] = (unsigned char)((X + Y) * 6 + 20);
            Pixel[2] = (unsigned char)(200 - (X + Y) * 5);
            // Alpha follows X alone and falls to 105 at X = 15. A width above 26 would take it
            // below zero and wrap it.
            Pixel[3] = (unsigned char)(255 - X * 10);
        }
    return Rgba;
}

class MaterialsTest : public MayaWalkedScene
{
protected:
    // Looks the node up among the context's entries, so the tests call it only after Walk().
    ToolMaterialEntry *Material(const char *Node) { return FindMaterialEntry(Context, NodeNamed(Node)); }
    // A mesh shaded by Shader (a lambert made here), so that the scene walk
    // gathers the network.
    void ShadedMesh(const char *Shader)
    {
        // Being a member of the shading engine, whose surfaceShader is the shader, is what ties
        // the mesh to the network. The names box, boxShape and shaderSG are fixed, so one scene
        // takes one call.
        Mel(std::string("createNode transform -n box; createNode mesh -n boxShape -p box; createNode lambert -n ") +
            Shader + "; createNode shadingEngine -n shaderSG; connectAttr " + Shader +
            ".outColor shaderSG.surfaceShader; connectAttr boxShape.instObjGroups[0] shaderSG.dagSetMembers[0]");
    }
    // The map names of the material, in order, and each map's material node.
    std::vector<std::string> MapsOf(const char *Node)
    {
        std::vector<std::string> Maps;
        // The list has to be freed by the caller, while the names are copied into Strings and do
        // not depend on it.
        MayaMaterialMaps *List = ParseMaterialMaps(Context, Material(Node), Strings);
        EXPECT_NE(nullptr, List);
        // A failed EXPECT does not leave the function, so the loop tests List itself and a failed
        // parse gives an empty result.
        for (uint32 Index = 0; List && Index < GetMaterialMapCount(List); ++Index)
        {
            ToolMaterialEntry *Source = GetMaterialMapMaterial(Context, List, Index);
            // One entry reads like "color skin": the name of the fed input, then the node that
            // feeds it.
            Maps.push_back(std::string(CopyMaterialMapName(List, Strings, Index)) + " " +
                           MFnDependencyNode(Source->Value->Node).name().asChar());
        }
        FreeMaterialMaps(List);
        return Maps;
    }

};

TEST_F(MaterialsTest, ImagesAreHandedOverTopRowFirstWithANegativeStride)
{
    std::vector<unsigned char> Rgba = DistinctPixels(2, 2);
    WriteTgaFile(TemporaryFile("two.tga"), 2, 2, Rgba, true);
    WriteTgaFile(TemporaryFile("opaque.tga"), 2, 2, Rgba, false);
    MayaTextureImage *Image = LoadImageFile(TemporaryFile("two.tga").c_str());
    ASSERT_NE(nullptr, Image);
    EXPECT_TRUE(ImageHasAlpha(Image));
    EXPECT_EQ(2u, GetImageWidth(Image));
    EXPECT_EQ(2u, GetImageHeight(Image));
    EXPECT_EQ(16u, Image->ByteSize);
    // A row takes 2 * 4 = 8 bytes and the rows are stored from the bottom up, so one step down the
    // picture goes back 8 bytes.
    EXPECT_EQ(-8, GetImageStride(Image));
    // The second stored row is the picture's top row.
    EXPECT_EQ(Image->Pixels + 8, GetImagePixels(Image));
    // The first 8 bytes of Rgba are its top row, and reading forward from GetImagePixels must give
    // the same row, left to right.
    EXPECT_EQ(std::vector<unsigned char>(Rgba.begin(), Rgba.begin() + 8),
              std::vector<unsigned char>(GetImagePixels(Image), GetImagePixels(Image) + 8));
    // These images came from LoadImageFile without a context, so they are freed with a null one.
    FreeTextureImage(nullptr, Image);

    Image = LoadImageFile(TemporaryFile("opaque.tga").c_str());
    ASSERT_NE(nullptr, Image);
    EXPECT_FALSE(ImageHasAlpha(Image));
    // A file without alpha still loads as four bytes a pixel, the fourth filled with 255.
    EXPECT_EQ(255, GetImagePixels(Image)[3]);
    FreeTextureImage(nullptr, Image);
    FreeTextureImage(nullptr, nullptr);
}

TEST_F(MaterialsTest, AnUnreadableTextureGivesOneErrorNamingItsFile)
{
    ShadedMesh("shader");
    Mel("createNode file -n gone; setAttr gone.ftn -type \"string\" \"maps/gone.png\"; connectAttr gone.oc shader.c");
    Walk();
    LogCapture Log;
    EXPECT_EQ(nullptr, LoadTextureImage(Context, FindTextureEntry(Context, NodeNamed("gone"))));
    // The exact count is taken before the second load below, which logs an error of its own.
    EXPECT_EQ(1, Log.Count(LogError));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to read Maya texture image \"maps/gone.png\""));
    EXPECT_EQ(nullptr, LoadImageFile(TemporaryFile("none.tga").c_str()));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to read Maya texture image \"" + TemporaryFile("none.tga")));
}

TEST_F(MaterialsTest, TextureFileNamesAreOnlyEverOpened)
{
    // Names that a shell or MEL would act on load as the files they name,
    // and do nothing else.
    std::string Odd = TemporaryFile("we\"ird; createNode transform -n evil; $(touch pwned) `touch pwned2`.tga");
    WriteTgaFile(Odd, 1, 1, DistinctPixels(1, 1), true);
    std::string MelText;
    // Within a MEL string only the quote and the backslash are escaped here, so the node receives
    // the exact name: we"ird is sent as we\"ird and stored as we"ird.
    for (char Character : Odd)
        MelText += Character == '"' || Character == '\\' ? std::string("\\") + Character : std::string(1, Character);
    ShadedMesh("shader");
    Mel("createNode file -n odd; setAttr odd.ftn -type \"string\" \"" + MelText + "\"; connectAttr odd.oc shader.c");
    Walk();
    ToolTextureEntry *Texture = FindTextureEntry(Context, NodeNamed("odd"));
    ASSERT_NE(nullptr, Texture);
    EXPECT_EQ(Odd, CopyTextureFileName(Context, Texture, Strings));
    MayaTextureImage *Image = LoadTextureImage(Context, Texture);
    ASSERT_NE(nullptr, Image) << Output();
    FreeTextureImage(Context, Image);
    MSelectionList List;
    // The add fails when no node has that name, which shows that the createNode inside the file
    // name never ran.
    EXPECT_FALSE(List.add("evil"));
    struct stat Status;
    // stat gives 0 for a file that exists. The names are relative, so they are looked for in the
    // working directory, where a shell started from this process would have created them.
    EXPECT_NE(0, stat("pwned", &Status));
    EXPECT_NE(0, stat("pwned2", &Status));
}

TEST_F(MaterialsTest, MapsAreTheInputsFedByOtherMaterialsInConnectionOrder)
{
    // The shader's colour comes from a file texture, its transparency from
    // another shader; its own output gives no map. A bump goes through
    // bump2d.
    ShadedMesh("shader");
    Mel("createNode file -n skin; setAttr skin.ftn -type \"string\" \"skin.tga\"; connectAttr skin.oc shader.c;"
        "createNode lambert -n glass; connectAttr glass.outTransparency shader.it;"
        "createNode file -n dents; setAttr dents.ftn -type \"string\" \"dents.tga\";"
        "createNode bump2d -n bump; connectAttr dents.oa bump.bv; connectAttr bump.o shader.n");
    Walk();
    // The inputs were connected by their short names (c, it, n), but the maps carry the long ones.
    EXPECT_EQ((std::vector<std::string>{"color skin", "transparency glass", "normalCamera bump"}), MapsOf("shader"));
    // A material lists only its direct inputs. The file texture behind the bump therefore appears
    // when bump is asked, not among the maps of shader.
    EXPECT_EQ((std::vector<std::string>{"bumpValue dents"}), MapsOf("bump"));
    EXPECT_TRUE(MapsOf("skin").empty());
    // The file texture's material names its texture entry; a shader none.
    EXPECT_EQ(FindTextureEntry(Context, NodeNamed("skin")), GetMaterialTexture(Context, Material("skin")));
    EXPECT_EQ(nullptr, GetMaterialTexture(Context, Material("shader")));
    EXPECT_STREQ("skin.tga", CopyMaterialStringAttribute(Context, Material("skin"), "fileTextureName", Strings));
    EXPECT_EQ(nullptr, CopyMaterialStringAttribute(Context, Material("skin"), "noSuchAttribute", Strings));

    MayaMaterialMaps *List = ParseMaterialMaps(Context, Material("shader"), Strings);
    ASSERT_NE(nullptr, List);
    // The shader has maps 0 to 2, so 3 is the first index past the end; both queries answer null
    // for it.
    EXPECT_EQ(nullptr, GetMaterialMapMaterial(Context, List, 3));
    EXPECT_EQ(nullptr, CopyMaterialMapName(List, Strings, 3));
    FreeMaterialMaps(List);
    FreeMaterialMaps(nullptr);
}

TEST_F(MaterialsTest, AtMost256MapsAreKept)
{
    ShadedMesh("shader");
    std::string Text = "createNode file -n many;";
    for (int Index = 0; Index < 300; ++Index)
    {
        // All 300 inputs are fed by the same output, so the limit counts maps and not distinct
        // source nodes.
        std::string Name = "in" + std::to_string(Index);
        Text += "addAttr -ln " + Name + " -at double shader; connectAttr many.oa shader." + Name + ";";
    }
    Mel(Text);
    Walk();
    std::vector<std::string> Maps = MapsOf("shader");
    ASSERT_EQ(256u, Maps.size());
    EXPECT_EQ("in0 many", Maps.front());
    // The first 256 connections stay, in0 to in255, and the 44 after them are dropped.
    EXPECT_EQ("in255 many", Maps.back());
}

// Through the plug-in loaded into the host: the file written by the
// translator, read back with the test reader.
class MaterialExportTest : public MayaPluginTestScene
{
protected:
    MaterialExportTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}

    // A mesh shaded by "skin", whose colour comes from the file texture
    // "skinColor" of Rgba (Width x Height, top row first) stored in Format
    // for its kind of image.
    const FileInfo *Export(int Width, int Height, const std::vector<unsigned char> &Rgba, bool Alpha,
                           const char *Combo, const char *Format)
    {
        std::string Image = TemporaryFile("skin.tga");
        WriteTgaFile(Image, Width, Height, Rgba, Alpha);
        Mel("createNode transform -n leg; createNode mesh -n legShape -p leg; createNode lambert -n skin;"
            "createNode shadingEngine -n skinSG; connectAttr skin.oc skinSG.ss;"
            "connectAttr legShape.iog[0] skinSG.dsm[0]; createNode file -n skinColor;"
            "setAttr skinColor.ftn -type \"string\" \"" + Image + "\"; connectAttr skinColor.oc skin.c;"
            "TessomSetValue \"" + Combo + "\" \"" + Format + "\" texture skinColor");
        std::string Output = TemporaryFile("out.ts2");
        Mel("file -exportAll -type \"Tessom\" \"" + Output + "\"");
        // A failed load is only recorded here, so callers assert on the returned pointer before
        // they use it.
        EXPECT_TRUE(LoadExportedFile(Output, &Exported)) << Exported.File.Error;
        return Exported.Info;
    }
    static const material *MaterialNamed(const FileInfo *Info, const char *Name)
    {
        // A null Info ends the search at once and gives null, the same answer as for an unknown
        // name.
        for (int32 Index = 0; Info && Index < Info->MaterialCount; ++Index)
            if (std::string(Info->Materials[Index]->Name) == Name)
                return Info->Materials[Index];
        return nullptr;
    }
    // The texture's only level decoded by libsquish.
    static std::vector<unsigned char> Decoded(const texture *Texture, int Flags)
    {
        // libsquish writes four bytes a pixel whatever the block format, so the buffer is sized
        // for RGBA even when the texture has no alpha.
        std::vector<unsigned char> Rgba((size_t)Texture->Width * Texture->Height * 4);
        squish::DecompressImage(Rgba.data(), Texture->Width, Texture->Height, Texture->Images[0].MIPLevels[0].Pixels,
                                Flags);
        return Rgba;
    }

    // Holds the file read last. What Export returns is taken from here, and the next Export loads
    // into the same object.
    ExportedFile Exported;
};

TEST_F(MaterialExportTest, TheMaterialMapsItsColourToTheFileTextureWithTheFilesPixels)
{
    std::vector<unsigned char> Rgba = DistinctPixels(8, 4);
    const FileInfo *Info = Export(8, 4, Rgba, false, "No alpha", "Raw RGB 888");
    ASSERT_TRUE(Info) << Output();
    ASSERT_EQ(1, Info->TextureCount);
    const texture *Texture = Info->Textures[0];
    EXPECT_EQ(TemporaryFile("skin.tga"), Texture->FromFileName);
    ASSERT_EQ(8, Texture->Width);
    ASSERT_EQ(4, Texture->Height);
    ASSERT_EQ(1, Texture->ImageCount);
    const texture_mip_level &Level = Texture->Images[0].MIPLevels[0];
    // 8 pixels of 3 bytes with no padding. This lets the loop below treat the 32 pixels as one
    // unbroken run.
    ASSERT_EQ(24, Level.Stride);
    for (int Pixel = 0; Pixel < 32; ++Pixel)
        for (int Channel = 0; Channel < 3; ++Channel)
            EXPECT_EQ(Rgba[Pixel * 4 + Channel], Level.Pixels[Pixel * 3 + Channel]) << Pixel;

    const material *Skin = MaterialNamed(Info, "skin");
    const material *SkinColor = MaterialNamed(Info, "skinColor");
    ASSERT_TRUE(Skin && SkinColor);
    ASSERT_EQ(1, Skin->MapCount);
    EXPECT_STREQ("color", Skin->Maps[0].Usage);
    // Pointers are compared, not names: the map must lead to the very material object listed in
    // the file.
    EXPECT_EQ(SkinColor, Skin->Maps[0].Map);
    EXPECT_EQ(Texture, SkinColor->Texture);
    EXPECT_EQ(nullptr, Skin->Texture);
    // The shader's attributes are its extended data, its colour a reference
    // to the texture's material.
    ASSERT_NE(nullptr, Skin->ExtendedData.Type);
    // FindMemberByName sets Address to where the member lies in the object. The member is itself a
    // pointer to a material, hence the extra level in the cast below.
    void *Address = nullptr;
    const MemberDefinition *Color = FindMemberByName(Skin->ExtendedData.Type, Skin->ExtendedData.Object, "color",
                                                     &Address);
    ASSERT_NE(nullptr, Color);
    EXPECT_EQ(SkinColor, *(const material *const *)Address);
}

TEST_F(MaterialExportTest, S3TCTexturesDecodeToTheFilesPixels)
{
    // libsquish decodes what was written: the blocks the encoder makes of
    // the file's pixels, close to them.
    const struct
    {
        bool Alpha;
        const char *Combo, *Format;
        int32 SubFormat;
        int Flags, Tolerance;
    } Cases[] = {{false, "No alpha", "4-bit S3TC no alpha", S3TCRGB555SubFormat, squish::kDxt1, 12},
                 {true, "Alpha", "8-bit S3TC interpolated alpha", S3TCInterpolatedAlphaSubFormat, squish::kDxt5, 12}};
    for (const auto &Case : Cases)
    {
        SCOPED_TRACE(Case.Format);
        // Export gives its nodes the same names each time, so every case starts from an empty
        // scene.
        ResetMayaScene();
        std::vector<unsigned char> Rgba = Gradient(16, 8);
        const FileInfo *Info = Export(16, 8, Rgba, Case.Alpha, Case.Combo, Case.Format);
        ASSERT_TRUE(Info) << Output();
        ASSERT_EQ(1, Info->TextureCount);
        const texture *Texture = Info->Textures[0];
        EXPECT_EQ(S3TCTextureEncoding, Texture->Encoding);
        EXPECT_EQ(Case.SubFormat, Texture->SubFormat);
        std::vector<unsigned char> FromFile = Decoded(Texture, Case.Flags);

        // 16 x 8 pixels make 4 * 2 = 8 blocks, of 8 bytes each in DXT1 (64) and 16 bytes each in
        // DXT5 (128). The encoders' 64 is the source stride, 16 pixels of 4 bytes.
        std::vector<unsigned char> Blocks(Case.Flags == squish::kDxt1 ? 64 : 128);
        (Case.Flags == squish::kDxt1 ? EncodeS3TCRGB555 : EncodeS3TCInterpolatedAlpha)(Blocks.data(), Rgba.data(), 64,
                                                                                       16, 8);
        std::vector<unsigned char> Expected(Rgba.size());
        squish::DecompressImage(Expected.data(), 16, 8, Blocks.data(), Case.Flags);
        // An exact match shows that the export passed the right pixels to the encoder. It would
        // also hold for a poor encoder, which is why the loop below compares with the source
        // picture.
        EXPECT_EQ(Expected, FromFile);
        for (size_t Byte = 0; Byte < Rgba.size(); ++Byte)
        {
            // Every fourth byte is alpha. Without an alpha channel in the file the ramp is lost,
            // and the decoded alpha is measured against 255.
            int Source = Case.Alpha || Byte % 4 != 3 ? Rgba[Byte] : 255;
            EXPECT_NEAR(Source, FromFile[Byte], Case.Tolerance) << "byte " << Byte;
        }
    }
}

} // namespace
