/*
 * Exports fake textures and materials and checks the records read back: encoding, layout, size,
 * MIP levels, the section of the pixels, and the maps between materials. A test fills
 * Scene.TextureImages or Scene.MaterialDetails, then ExportAndLoad applies its edits to the parsed
 * settings, exports and loads the file. Written textures are found by file name and materials by
 * the name made from their id, so the order of the records in the file does not matter. The last
 * test calls the material conversion directly on a SceneFileData it sets up itself, to reach a
 * state in which one record was not made.
 */
#include "export/tessom_texture_conversion.h"

#include "export/tessom_settings_definitions.h"
#include "export/tessom_tool_node_graph.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_pelk.h"
#include "rt/tessom_pixel_layout.h"
#include "rt/tessom_s3tc.h"
#include "rt/tessom_string_table.h"
#include "rt/tessom_texture_builder.h"
#include "rt/tessom_variant_builder.h"
#include "tests/export/fake_scene_export.h"
#include "tests/support/log_capture.h"
#include "tests/support/pelk_reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The pixels take four bytes each whether or not Alpha is set; the flag does not change the
// pattern. The pixel number is added to the byte pattern and the sum wraps at 256: byte 1 is 37,
// byte 4 is 148 + 1 = 149, byte 7 is 260 and so 4. A size of 0 x 0 gives an empty buffer.
FakeTexture MakeTexture(const char *FileName, int Width, int Height, bool Alpha = false, bool Bump = false)
{
    FakeTexture Texture;
    Texture.FileName = FileName;
    Texture.Width = Width;
    Texture.Height = Height;
    Texture.Alpha = Alpha;
    Texture.Bump = Bump;
    Texture.Rgba.resize((size_t)Width * Height * 4);
    for (size_t Byte = 0; Byte < Texture.Rgba.size(); ++Byte)
        Texture.Rgba[Byte] = (uint8)(Byte * 37 + Byte / 4);
    return Texture;
}

// Compares the raw bytes, so a difference in any field counts.
bool SameLayout(const pixel_layout &A, const pixel_layout &B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

class TextureConversionTest : public FakeSceneExportTest
{
protected:
    SettingsTreeItem *TextureItem(int Index) { return Scene.TextureEntries[Index]->SettingsItem; }

    // Exports with Edit applied to the parse and loads the file back.
    const FileInfo *ExportAndLoad(const ParseStep &Edit)
    {
        // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns
        // a value. Callers test the result for null before they use it.
        EXPECT_TRUE(ExportParse(Edit));
        return Load();
    }
    // The written texture whose file name is Name.
    const texture *TextureNamed(const FileInfo *Info, const char *Name)
    {
        // A null Info skips the loop and ends in the recorded failure, as an absent texture does.
        for (int32 Index = 0; Info && Index < Info->TextureCount; ++Index)
            if (std::string(Info->Textures[Index]->FromFileName) == Name)
                return Info->Textures[Index];
        ADD_FAILURE() << "no texture " << Name;
        return nullptr;
    }
    const material *MaterialNamed(const FileInfo *Info, const std::string &Name)
    {
        for (int32 Index = 0; Info && Index < Info->MaterialCount; ++Index)
            if (Info->Materials[Index]->Name == Name)
                return Info->Materials[Index];
        // Adds no failure, unlike TextureNamed, because one test expects a material to be absent.
        return nullptr;
    }
};

TEST_F(TextureConversionTest, EachKindOfImageIsEncodedByItsOwnFormatCombo)
{
    // Each combo chooses another raw layout, so the texture's layout tells
    // which combo was read: a bump texture with alpha takes its own combo,
    // whatever "Alpha" selects.
    Scene.TextureImages = {MakeTexture("plain.tga", 4, 4), MakeTexture("alpha.tga", 4, 4, true),
                           MakeTexture("bump.tga", 4, 4, false, true), MakeTexture("bumpalpha.tga", 4, 4, true, true)};
    // Combo 19 serves plain images, 36 those with alpha, 103 bump textures and 105 bump textures
    // with alpha. Four different choices keep the cases apart: had the last image been read
    // through combo 36, it would come out as ABGR8888 instead of ABGR4444.
    const FileInfo *Info = ExportAndLoad([](ParsedScene *Parse) {
        SelectTextureFormat(Parse, 19, 20);
        SelectTextureFormat(Parse, 36, 42);
        SelectTextureFormat(Parse, 103, 39);
        SelectTextureFormat(Parse, 105, 41);
    });
    ASSERT_TRUE(Info);
    ASSERT_EQ(4, Info->TextureCount);
    const struct
    {
        const char *File;
        const pixel_layout *Layout;
    } Cases[] = {{"plain.tga", &BGR888PixelLayout},
                 {"alpha.tga", &ABGR8888PixelLayout},
                 {"bump.tga", &BGR565PixelLayout},
                 {"bumpalpha.tga", &ABGR4444PixelLayout}};
    for (const auto &Case : Cases)
    {
        const texture *Texture = TextureNamed(Info, Case.File);
        ASSERT_TRUE(Texture);
        EXPECT_EQ(RawTextureEncoding, Texture->Encoding) << Case.File;
        EXPECT_TRUE(SameLayout(*Case.Layout, Texture->Layout)) << Case.File;
    }
    // The ABGR8888 texture holds the image's own bytes.
    const texture_mip_level &Level = TextureNamed(Info, "alpha.tga")->Images[0].MIPLevels[0];
    // Comparing vectors checks the length as well: 4 x 4 pixels of 4 bytes make 64, so padding in
    // the rows would fail too.
    EXPECT_EQ(std::vector<uint8>(Level.Pixels, Level.Pixels + Level.PixelByteCount), Scene.TextureImages[1].Rgba);
}

TEST_F(TextureConversionTest, EveryFormatChoiceMakesItsBuilder)
{
    // "Raw BGR 555 (no compression)" shares the layout of "Raw RGB 555".
    const struct
    {
        uint32 Choice;
        int32 Encoding, SubFormat;
        const pixel_layout *Layout;
    } Cases[] = {{38, RawTextureEncoding, 0, &BGR555PixelLayout},
                 {43, RawTextureEncoding, 0, &BGR555PixelLayout},
                 {44, RawTextureEncoding, 0, &RGB565PixelLayout},
                 {45, RawTextureEncoding, 0, &ARGB1555PixelLayout},
                 {46, RawTextureEncoding, 0, &ARGB4444PixelLayout},
                 {47, RawTextureEncoding, 0, &RGB888PixelLayout},
                 {48, RawTextureEncoding, 0, &ARGB8888PixelLayout},
                 {40, RawTextureEncoding, 0, &ABGR1555PixelLayout},
                 {22, S3TCTextureEncoding, S3TCRGB555SubFormat, GetS3TCPixelLayout(0)},
                 {49, S3TCTextureEncoding, S3TCRGBA5551SubFormat, GetS3TCPixelLayout(1)},
                 {50, S3TCTextureEncoding, S3TCMappedAlphaSubFormat, &ARGB8888PixelLayout},
                 {51, S3TCTextureEncoding, S3TCInterpolatedAlphaSubFormat, &ARGB8888PixelLayout},
                 {34, S3TCTextureEncoding, S3TCMappedAlphaSubFormat, &ARGB8888PixelLayout}};
    for (const auto &Case : Cases)
    {
        SCOPED_TRACE(Case.Choice);
        // The image has no alpha, so combo 19 is the one read, even for choices whose layout has
        // alpha bits.
        Scene.TextureImages = {MakeTexture("image.tga", 8, 8)};
        const FileInfo *Info = ExportAndLoad([&](ParsedScene *Parse) { SelectTextureFormat(Parse, 19, Case.Choice); });
        ASSERT_TRUE(Info);
        const texture *Texture = TextureNamed(Info, "image.tga");
        ASSERT_TRUE(Texture);
        EXPECT_EQ(Case.Encoding, Texture->Encoding);
        EXPECT_EQ(Case.SubFormat, Texture->SubFormat);
        EXPECT_TRUE(SameLayout(*Case.Layout, Texture->Layout));
        ASSERT_EQ(1, Texture->ImageCount);
        // Checks that data was produced, not what it holds; the layout and sub format above tell
        // the choices apart.
        EXPECT_GT(Texture->Images[0].MIPLevels[0].PixelByteCount, 0);
    }
}

// A smooth picture with a soft alpha, such as a painted texture.
FakeTexture SmoothTexture(const char *FileName, int Width, int Height, bool Alpha)
{
    // MakeTexture supplies the size and flags, then its pattern, which jumps by 37 from byte to
    // byte, is replaced by slow gradients. The Pelk test needs such a picture to stay above its
    // limit on the loss.
    FakeTexture Texture = MakeTexture(FileName, Width, Height, Alpha);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
        {
            uint8 *Pixel = &Texture.Rgba[((size_t)Y * Width + X) * 4];
            Pixel[0] = (uint8)(4 * X + Y);
            Pixel[1] = (uint8)(128 + 2 * Y - X);
            Pixel[2] = (uint8)(200 - 3 * Y);
            // Without alpha the fourth byte is still there, as a constant 255.
            Pixel[3] = Alpha ? (uint8)(255 - 5 * X) : 255;
        }
    return Texture;
}

// Sets the property Id inside the combo's selected choice.
void SetChoiceSetting(SettingsTreeItem *Item, uint32 Combo, uint32 Id, int32 Value)
{
    // The property is looked up in the choice selected at the time of the call, so the format must
    // be selected first; otherwise the value would go to another choice or the lookup would find
    // nothing.
    RequesterProperty *Property = FindPropertyById(FindSetting(Item, Combo)->Combo.Selection, Id);
    // Leaves this helper before a null property is written to; the calling test goes on with the
    // failure recorded.
    ASSERT_NE(nullptr, Property);
    SetPropertyInteger(Property, Value);
}

TEST_F(TextureConversionTest, PelkChoicesStoreStreamsOfTheirCodecRatioAndColourTransform)
{
    // The flags: alpha by the choice, Pelk1 by the choice, 2 when "Compress
    // in YUV space" is off; "Compression" is the ratio.
    const struct
    {
        uint32 Choice;
        bool Alpha, Yuv;
        int32 Ratio, Flags;
    } Cases[] = {{21, false, true, 8, 0}, {37, true, false, 8, 3}, {134, false, false, 24, 6}, {135, true, true, 4, 5}};
    for (const auto &Case : Cases)
    {
        SCOPED_TRACE(Case.Choice);
        Scene.TextureImages = {SmoothTexture("image.tga", 64, 32, Case.Alpha)};
        const FileInfo *Info = ExportAndLoad([&](ParsedScene *Parse) {
            // The combo has to match the image's alpha, or the export would read the other combo
            // and miss the choice and its settings.
            uint32 Combo = Case.Alpha ? 36 : 19;
            SelectTextureFormat(Parse, Combo, Case.Choice);
            SetChoiceSetting(Scene.TextureEntries[0]->SettingsItem, Combo, 24, Case.Ratio);
            SetChoiceSetting(Scene.TextureEntries[0]->SettingsItem, Combo, 106, Case.Yuv);
        });
        ASSERT_TRUE(Info);
        const texture *Texture = TextureNamed(Info, "image.tga");
        ASSERT_TRUE(Texture);
        EXPECT_EQ(PelkTextureEncoding, Texture->Encoding);
        // The sub format is the sum of the flags: 1 for alpha, 2 for YUV off, 4 for Pelk1. Choice
        // 134 without alpha and YUV gives 2 + 4 = 6; choice 135 with both gives 1 + 4 = 5.
        EXPECT_EQ(Case.Flags, Texture->SubFormat);
        EXPECT_EQ(64, Texture->Width);
        EXPECT_EQ(32, Texture->Height);
        EXPECT_TRUE(SameLayout(Case.Alpha ? ABGR8888PixelLayout : BGR888PixelLayout, Texture->Layout));
        ASSERT_EQ(1, Texture->ImageCount);
        const texture_mip_level &Level = Texture->Images[0].MIPLevels[0];
        // The level is one compressed stream without rows, so it has no stride.
        EXPECT_EQ(0, Level.Stride);
        // Allows the raw size divided by the ratio, half as much again, and 400 bytes on top. For
        // choice 134 that is 6144 / 24 = 256, then 384, then 784 bytes; for choice 135 it is 8192
        // / 4 = 2048, then 3072, then 3472.
        EXPECT_LE(Level.PixelByteCount, (Case.Alpha ? 4 : 3) * 64 * 32 / Case.Ratio * 3 / 2 + 400);
        std::vector<uint8> Decoded;
        std::string Error;
        // The size and flags are passed in from the case and not taken from the stream; they must
        // be those it was stored with.
        ASSERT_TRUE(DecodePelkImage(Level.Pixels, (uint32)Level.PixelByteCount, 64, 32, (uint32)Case.Flags, &Decoded,
                                    &Error))
            << Error;
        // Opaque images are compared over three channels, so their constant fourth byte cannot
        // raise the score.
        EXPECT_GT(PelkPsnr(Scene.TextureImages[0].Rgba.data(), Decoded.data(), 64 * 32, Case.Alpha ? 4 : 3), 30.0);
    }
}

TEST_F(TextureConversionTest, SizesAreClippedAndMipLevelsCountedFromTheSettings)
{
    // The size sliders are read as the powers of two they show.
    const struct
    {
        int Width, Height;
        bool MipMaps;
        int32 MinimumPosition, MaximumLevels, ExpectedWidth, ExpectedHeight, ExpectedLevels;
    } Cases[] = {
        {300, 200, false, 0, 12, 256, 256, 1}, // width rounded, then both clamped to 256
        {300, 200, true, 2, 12, 256, 256, 7},  // halvings down to 4 x 4
        {256, 256, true, 0, 12, 256, 256, 9},  // down to 1 x 1
        {256, 64, true, 0, 12, 256, 64, 7},    // until the height passes 1
        {256, 256, true, 0, 4, 256, 256, 4},   // "Maximum MIP map levels" caps the count
        {64, 64, true, 8, 12, 64, 64, 1},      // minimums above the size keep the one level
    };
    for (const auto &Case : Cases)
    {
        SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height) + " levels " +
                     std::to_string(Case.ExpectedLevels));
        Scene.TextureImages = {MakeTexture("image.tga", Case.Width, Case.Height)};
        const FileInfo *Info = ExportAndLoad([&](ParsedScene *Parse) {
            StoreTexturesRaw(Parse);
            SettingsTreeItem *Item = Scene.TextureEntries[0]->SettingsItem;
            SetSettingInteger(Item, 27, Case.MipMaps);
            // Both minimums get the same position, an exponent: 2 stands for 4 pixels and 8 for
            // 256. From 256 down to 4 takes six halvings, so with the full size there are 7
            // levels; a minimum of 256 is above a 64 pixel image, which keeps its single level.
            // The maximum below is a plain count and not an exponent.
            SetSliderPosition(Item, 30, Case.MinimumPosition);
            SetSliderPosition(Item, 31, Case.MinimumPosition);
            SetSliderPosition(Item, 29, Case.MaximumLevels);
        });
        ASSERT_TRUE(Info);
        const texture *Texture = TextureNamed(Info, "image.tga");
        ASSERT_TRUE(Texture);
        EXPECT_EQ(Case.ExpectedWidth, Texture->Width);
        EXPECT_EQ(Case.ExpectedHeight, Texture->Height);
        ASSERT_EQ(1, Texture->ImageCount);
        EXPECT_EQ(Case.ExpectedLevels, Texture->Images[0].MIPLevelCount);
        const texture_mip_level &Last = Texture->Images[0].MIPLevels[Texture->Images[0].MIPLevelCount - 1];
        // Raw rows here take 3 bytes a pixel, rounded up to a multiple of 4. With 7 levels the
        // last width is 256 >> 6 = 4, so 12 bytes; with 9 levels it is 1, so 3 becomes 4.
        EXPECT_EQ(((Case.ExpectedWidth >> (Case.ExpectedLevels - 1)) * 3 + 3) & ~3, Last.Stride);
    }
}

TEST_F(TextureConversionTest, TexturesWithoutPixelsStillNameTheirFile)
{
    // Data excluded (no image is read), no image, and no format at all: each
    // is an empty raw texture that names its file; a texture excluded from
    // the export is not written.
    Scene.TextureImages = {MakeTexture("excluded.tga", 4, 4), MakeTexture("missing.tga", 0, 0),
                           MakeTexture("none.tga", 4, 4), MakeTexture("left-out.tga", 4, 4)};
    Scene.TextureImages[1].Rgba.clear();
    LogCapture Log;
    std::vector<std::string> Names;
    const FileInfo *Info = ExportAndLoad([&](ParsedScene *Parse) {
        // The warnings name a texture by its id and not its file, so the names are collected while
        // the entries can be read.
        for (ToolTextureEntry *Entry : Scene.TextureEntries)
            Names.push_back("texture" + std::to_string(Entry->Value->Id));
        // The general choice comes first, so that the edits of single textures after it stand; the
        // third one needs its combo 19 left at choice 0.
        StoreTexturesRaw(Parse);
        SetSettingInteger(TextureItem(0), 2, 0);
        SelectChoice(TextureItem(2), 19, 0);
        SetSettingInteger(TextureItem(3), 75, 0);
    });
    ASSERT_TRUE(Info);
    EXPECT_EQ(3, Info->TextureCount);
    for (const char *File : {"excluded.tga", "missing.tga", "none.tga"})
    {
        const texture *Texture = TextureNamed(Info, File);
        ASSERT_TRUE(Texture) << File;
        EXPECT_EQ(0, Texture->Width) << File;
        EXPECT_EQ(0, Texture->Height) << File;
        EXPECT_EQ(RawTextureEncoding, Texture->Encoding) << File;
        EXPECT_TRUE(SameLayout(ABGR8888PixelLayout, Texture->Layout)) << File;
        EXPECT_EQ(0, Texture->ImageCount) << File;
    }
    ASSERT_EQ(4u, Names.size());
    EXPECT_EQ(1, Log.CountContaining(LogWarning, "Texture " + Names[1] + " stored by reference only"));
    EXPECT_EQ(1, Log.CountContaining(LogWarning, "Unrecognized image format identifier for texture " + Names[2]));
    // The total shows that the two textures left out on purpose, by data or as a whole, cause no
    // warning.
    EXPECT_EQ(2, Log.Count(LogWarning));
}

TEST_F(TextureConversionTest, LevelPixelsGoToThePixelDataSection)
{
    Scene.TextureImages = {MakeTexture("image.tga", 8, 8)};
    const FileInfo *Info = ExportAndLoad([](ParsedScene *Parse) {
        StoreTexturesRaw(Parse);
        // The choice is the section's index on top of SectionChoiceBase, so + 3 means Sections[3],
        // the one looked at below.
        SelectChoice(FindSettingsChild(Parse->SettingsRoot, FileSettingsId), 132, SectionChoiceBase + 3);
    });
    ASSERT_TRUE(Info);
    const uint8 *Pixels = TextureNamed(Info, "image.tga")->Images[0].MIPLevels[0].Pixels;
    const Ts2Section &Section = Exported.File.Sections[3];
    // The loaded pointer leads into the section's own data, so a range test shows where the pixels
    // went. The end is exclusive.
    EXPECT_TRUE(Pixels >= Section.Data && Pixels < Section.Data + Section.Header.ExpandedSize);
}

TEST_F(TextureConversionTest, MaterialsMapOtherMaterialsInListOrderAndTakeTheirNodesTexture)
{
    // 0 is a shader fed by 1 (a file texture) as "color", by 2 (excluded)
    // as "transparency", by nothing and under an empty name; then by 3 as
    // "normalCamera".
    Scene.TextureImages = {MakeTexture("skin.tga", 4, 4)};
    Scene.MaterialDetails.resize(4);
    // Of these five maps two are left: "transparency" leads to a material that is not written,
    // "specularColor" to none, and the empty name is dropped although material 3 is written. The
    // others keep their order, "color" before "normalCamera".
    Scene.MaterialDetails[0].Maps = {{"color", 1}, {"transparency", 2}, {"specularColor", -1}, {"", 3},
                                     {"normalCamera", 3}};
    // An index into Scene.TextureImages, here skin.tga.
    Scene.MaterialDetails[1].Texture = 0;
    std::vector<std::string> Names;
    const FileInfo *Info = ExportAndLoad([&](ParsedScene *Parse) {
        for (ToolMaterialEntry *Entry : Scene.MaterialEntries)
            Names.push_back("material" + std::to_string(Entry->Value->Id));
        StoreTexturesRaw(Parse);
        // Setting 75 leaves material 2 out of the file; setting 66 keeps material 3 but drops its
        // extended data.
        SetSettingInteger(Scene.MaterialEntries[2]->SettingsItem, 75, 0);
        SetSettingInteger(Scene.MaterialEntries[3]->SettingsItem, 66, 0);
    });
    ASSERT_TRUE(Info);
    EXPECT_EQ(3, Info->MaterialCount);
    ASSERT_EQ(4u, Names.size());
    EXPECT_EQ(nullptr, MaterialNamed(Info, Names[2]));
    const material *Shader = MaterialNamed(Info, Names[0]);
    const material *File = MaterialNamed(Info, Names[1]);
    const material *Bump = MaterialNamed(Info, Names[3]);
    ASSERT_TRUE(Shader && File && Bump);
    ASSERT_EQ(2, Shader->MapCount);
    EXPECT_STREQ("color", Shader->Maps[0].Usage);
    // The map must point at the very record in the material list, not at an equal one.
    EXPECT_EQ(File, Shader->Maps[0].Map);
    EXPECT_STREQ("normalCamera", Shader->Maps[1].Usage);
    EXPECT_EQ(Bump, Shader->Maps[1].Map);
    // The shader reaches the texture through its "color" map; the texture is not handed up to the
    // shader itself.
    EXPECT_EQ(nullptr, Shader->Texture);
    EXPECT_EQ(TextureNamed(Info, "skin.tga"), File->Texture);
    EXPECT_EQ(0, File->MapCount);
    // "Include art tool specific data" brings the tool's extended data.
    ASSERT_TRUE(Shader->ExtendedData.Type);
    EXPECT_TRUE(FindMemberByName(Shader->ExtendedData.Type, Shader->ExtendedData.Object, "Material", nullptr));
    EXPECT_EQ(nullptr, Bump->ExtendedData.Type);
}

TEST_F(TextureConversionTest, AMaterialThatWasNotMadeLeavesTheOthersTheirOwnRecords)
{
    // The first entry's material could not be made: converting its maps
    // does nothing, and the second entry fills its own record.
    Scene.MaterialDetails.resize(3);
    Scene.MaterialDetails[1].Maps = {{"color", 2}};
    // Begins a parse without exporting, so that the test decides which entries get a record.
    ParsedScene *Parse = BeginSceneParse(&Context);
    ASSERT_TRUE(Parse);
    // Zeroes the rest, above all MaterialCount, from which the records are numbered.
    SceneFileData Data = {};
    Data.Arena = Parse->Arena;
    Data.Strings = Parse->Strings;
    Data.ToolContext = &Context;
    Data.NodeGraph = Parse->NodeGraph;
    // The array is the test's own, and its size must agree with Capacity.Materials.
    material *Records[3] = {};
    Data.File.Materials = Records;
    Data.Capacity.Materials = 3;
    // Entry 0 is passed over, so its Material stays null. All records are created before any maps
    // are converted, because a map needs its target's record: entry 1 refers to entry 2, which
    // comes after it.
    CreateMaterial(Scene.MaterialEntries[1], &Data);
    CreateMaterial(Scene.MaterialEntries[2], &Data);
    ConvertMaterialMaps(&Data, Scene.MaterialEntries[0]);
    ConvertMaterialMaps(&Data, Scene.MaterialEntries[1]);
    ConvertMaterialMaps(&Data, Scene.MaterialEntries[2]);
    ASSERT_EQ(2, Data.File.MaterialCount);
    EXPECT_EQ(nullptr, Scene.MaterialEntries[0]->Material);
    // Records are packed, so entry and record numbers differ by one from here: entry 1 has record
    // 0 and entry 2 record 1. Code that took the entry's number as the record's would fill the
    // wrong one.
    EXPECT_EQ(Records[0], Scene.MaterialEntries[1]->Material);
    ASSERT_EQ(1, Records[0]->MapCount);
    EXPECT_EQ(Records[1], Records[0]->Maps[0].Map);
    EXPECT_EQ(0, Records[1]->MapCount);
    // Comes after the checks, since the entries they read belong to the parse, whose arena was
    // also lent to Data.
    EndSceneParse(Parse);
}

} // namespace
