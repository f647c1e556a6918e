// Texture and material conversion: the tool's images into textures, its
// shading nodes into materials with their maps.

#include "export/tessom_texture_conversion.h"

#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_interface.h"
#include "rt/tessom_data_type_io.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_pelk.h"
#include "rt/tessom_pixel_layout.h"
#include "rt/tessom_s3tc.h"
#include "rt/tessom_texture.h"
#include "rt/tessom_texture_builder.h"

namespace
{

// Settings of a texture entry's item and of the file item.
enum TextureSettingId
{
    ForceWidthToPowerOfTwoSetting = 12,
    MaximumWidthSetting = 13,
    ForceHeightToPowerOfTwoSetting = 15,
    MaximumHeightSetting = 16,
    NoAlphaFormatSetting = 19,
    // The two ids marked as inside the Pelk choices are read with the GetChoiceSetting calls,
    // which also take the id of the format combo in use.
    CompressionSetting = 24, // inside the Pelk choices
    GenerateMipMapsSetting = 27,
    MaximumMipLevelsSetting = 29,
    MinimumWidthSetting = 30,
    MinimumHeightSetting = 31,
    AlphaFormatSetting = 36,
    BumpWithoutAlphaFormatSetting = 103,
    BumpWithAlphaFormatSetting = 105,
    CompressInYuvSetting = 106, // inside the Pelk choices
    PixelDataSectionSetting = 132
};

enum
{
    PixelDataDefaultSection = 5,
    // Raw rows are aligned to 4 bytes.
    RawStrideAlignment = 4
};

// Decides which builder NewFormatBuilder makes and which of TextureFormat's fields count.
enum TextureFormatKind
{
    RawTextureFormat,
    S3TCTextureFormat,
    BestS3TCTextureFormat,
    PelkTextureFormat
};

// A choice of the format combos and the builder it makes: the raw layout,
// the S3TC subformat or the Pelk flags.
struct TextureFormat
{
    // Compared with the value GetSettingChoice returns for a format combo. It must stay unique in
    // the table, because the search stops at the first match.
    uint32 Choice;
    TextureFormatKind Kind;
    // Set for the raw formats only; null for the others, whose builders take no layout.
    const pixel_layout *Layout;
    // The S3TC subformat for S3TCTextureFormat, but the flag bits for PelkTextureFormat. It is 0
    // and unread for the raw and best S3TC kinds.
    int32 SubFormat;
};

// "Raw BGR 555 (no compression)" shares its layout with "Raw RGB 555".
const TextureFormat TextureFormats[] = {
    {20, RawTextureFormat, &BGR888PixelLayout, 0},   {38, RawTextureFormat, &BGR555PixelLayout, 0},
    {39, RawTextureFormat, &BGR565PixelLayout, 0},   {40, RawTextureFormat, &ABGR1555PixelLayout, 0},
    {41, RawTextureFormat, &ABGR4444PixelLayout, 0}, {42, RawTextureFormat, &ABGR8888PixelLayout, 0},
    {43, RawTextureFormat, &BGR555PixelLayout, 0},   {44, RawTextureFormat, &RGB565PixelLayout, 0},
    {45, RawTextureFormat, &ARGB1555PixelLayout, 0}, {46, RawTextureFormat, &ARGB4444PixelLayout, 0},
    {47, RawTextureFormat, &RGB888PixelLayout, 0},   {48, RawTextureFormat, &ARGB8888PixelLayout, 0},
    {22, S3TCTextureFormat, nullptr, S3TCRGB555SubFormat},
    {49, S3TCTextureFormat, nullptr, S3TCRGBA5551SubFormat},
    {50, S3TCTextureFormat, nullptr, S3TCMappedAlphaSubFormat},
    {51, S3TCTextureFormat, nullptr, S3TCInterpolatedAlphaSubFormat},
    {34, BestS3TCTextureFormat, nullptr, 0},
    {21, PelkTextureFormat, nullptr, 0},             {37, PelkTextureFormat, nullptr, 1},
    {134, PelkTextureFormat, nullptr, 4},            {135, PelkTextureFormat, nullptr, 5}};

// Null for a choice the table lacks; NewFormatBuilder then logs the warning and makes no builder.
const TextureFormat *FindTextureFormat(uint32 Choice)
{
    for (const TextureFormat &Format : TextureFormats)
    {
        if (Format.Choice == Choice)
        {
            return &Format;
        }
    }
    return nullptr;
}

// Gives the id of a setting, not a format: the caller still has to read that combo's choice. A
// bump texture with alpha gives 105, an ordinary image without alpha 19.
uint32 FormatComboFor(bool32 HasAlpha, bool32 IsBump)
{
    if (IsBump)
    {
        return HasAlpha ? BumpWithAlphaFormatSetting : BumpWithoutAlphaFormatSetting;
    }
    return HasAlpha ? AlphaFormatSetting : NoAlphaFormatSetting;
}

// The image's size within the settings' limits.
void TargetSize(const SettingsTreeItem *Item, int32 *Width, int32 *Height)
{
    uint8 Flags = 0;
    if (GetSettingBool(Item, ForceWidthToPowerOfTwoSetting))
    {
        Flags |= ClipWidthToPowerOfTwo;
    }
    if (GetSettingBool(Item, ForceHeightToPowerOfTwoSetting))
    {
        Flags |= ClipHeightToPowerOfTwo;
    }
    // Width and Height go in as the image's own size and come back as the size to encode. The
    // minimum size settings play no part here; they only end the MIP chain in CountMipLevels.
    ClipTextureDimensions(1, 1, GetSettingInteger(Item, MaximumWidthSetting),
                          GetSettingInteger(Item, MaximumHeightSetting), Flags, Width, Height);
}

// 1 without MIP maps; else the halvings while both sizes stay at or above
// the minimums, at most "Maximum MIP map levels" and never fewer than the
// one level of the texture itself.
int32 CountMipLevels(const SettingsTreeItem *Item, int32 Width, int32 Height)
{
    if (!GetSettingBool(Item, GenerateMipMapsSetting))
    {
        return 1;
    }
    int32 MinimumWidth = GetSettingInteger(Item, MinimumWidthSetting);
    int32 MinimumHeight = GetSettingInteger(Item, MinimumHeightSetting);
    int32 Levels = 0;
    // 256 x 64 with minimums of 4 x 4 counts 256 x 64, 128 x 32, 64 x 16, 32 x 8 and 16 x 4, then
    // stops at 8 x 2: 5 levels. The tests against 0 matter when a minimum is 0 or less, as a size
    // halved down to 0 would otherwise keep counting up to MaximumMipLevels. The shorter side ends
    // the chain, so 8 x 1 has one level even with minimums of 0.
    while (Width >= MinimumWidth && Height >= MinimumHeight && Width > 0 && Height > 0 &&
           Levels < MaximumMipLevels)
    {
        Width >>= 1;
        Height >>= 1;
        ++Levels;
    }
    Levels = ClampToRange(Levels, GetSettingInteger(Item, MaximumMipLevelsSetting), 1);
    // Levels is 0 after the loop when the full size is already below a minimum. This last test
    // holds the result at 1 or more, also when the maximum setting itself is 0 or negative.
    return Levels < 1 ? 1 : Levels;
}

// The Pelk codec's builder takes the choice's "Compression" (24) as its
// ratio and the choice's flags, plus flag 2 when "Compress in YUV space"
// (106) is off.
TextureBuilder *NewPelkFormatBuilder(const SettingsTreeItem *Item, uint32 Combo, const TextureFormat *Format,
                                     int32 Width, int32 Height)
{
    // For this kind SubFormat holds flags. Choice 135 starts from 5 and becomes 5 | 2 = 7 when the
    // YUV setting is off.
    uint32 Flags = (uint32)Format->SubFormat;
    if (!GetChoiceSettingBool(Item, Combo, CompressInYuvSetting))
    {
        Flags |= PelkNoColourTransform;
    }
    return NewPelkTextureBuilder(Width, Height, GetChoiceSettingInteger(Item, Combo, CompressionSetting), Flags);
}

// Combo is the id from FormatComboFor. It selects the format here and is handed on to the Pelk
// builder, whose further settings lie under the same combo. A null result makes ConvertTexture
// write an empty texture instead.
TextureBuilder *NewFormatBuilder(const SettingsTreeItem *Item, uint32 Combo, int32 Width, int32 Height,
                                 const char *Name)
{
    const TextureFormat *Format = FindTextureFormat(GetSettingChoice(Item, Combo));
    if (!Format)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): Unrecognized image format identifier for texture %s", __FILE__,
            __LINE__, Name);
        return nullptr;
    }
    switch (Format->Kind)
    {
    case RawTextureFormat:
        return NewRawTextureBuilder(Width, Height, Format->Layout, RawStrideAlignment);
    case S3TCTextureFormat:
        return NewS3TCTextureBuilder(Width, Height, Format->SubFormat);
    case BestS3TCTextureFormat:
        return NewBestS3TCTextureBuilder(Width, Height);
    case PelkTextureFormat:
        return NewPelkFormatBuilder(Item, Combo, Format, Width, Height);
    }
    // Each kind returns from the switch; this is reached only by a Kind value outside the enum.
    return nullptr;
}

// The entry's image encoded by the builder its settings choose; null when
// there is no image or no builder.
TextureBuilder *EncodeEntryImage(MayaExportContext *ToolContext, ToolTextureEntry *Entry, const char *Name)
{
    MayaTextureImage *Image = LoadTextureImage(ToolContext, Entry);
    if (!Image)
    {
        Log(LogWarning, LogOriginExporter, "%s(%d): Texture %s stored by reference only", __FILE__, __LINE__,
            Name);
        return nullptr;
    }
    // The image's own size is kept apart from the target size because EncodeTextureImage needs
    // both: the source size as arguments, the target size through the builder.
    int32 ImageWidth = (int32)GetImageWidth(Image), ImageHeight = (int32)GetImageHeight(Image);
    int32 Width = ImageWidth, Height = ImageHeight;
    TargetSize(Entry->SettingsItem, &Width, &Height);
    int32 Levels = CountMipLevels(Entry->SettingsItem, Width, Height);
    // The combo depends on the alpha of the loaded image, so the format cannot be chosen before
    // the image is read.
    uint32 Combo = FormatComboFor(ImageHasAlpha(Image), Entry->IsBump);
    TextureBuilder *Builder = NewFormatBuilder(Entry->SettingsItem, Combo, Width, Height, Name);
    if (Builder)
    {
        EncodeTextureImage(Builder, ImageWidth, ImageHeight, GetImageStride(Image), Levels, GetImagePixels(Image));
    }
    // The image is released whether or not a builder was made, so an unrecognized format does not
    // leak it.
    FreeTextureImage(ToolContext, Image);
    return Builder;
}

// Lays the builder's texture into the arena (freeing the builder); null
// when the memory cannot be had.
texture *WriteTextureIntoArena(TextureBuilder *Builder, MemoryArena *Arena)
{
    // WriteTextureInPlace is called even when Memory is null, since that call is what frees the
    // builder; returning early on a failed push would leak it.
    void *Memory = Builder ? ArenaPush(Arena, GetTextureResultSize(Builder)) : nullptr;
    return WriteTextureInPlace(Builder, Memory);
}

// Moves only the pixel blocks to the section; the texture record and its level arrays are not
// touched. A texture without images passes through unchanged.
void PlaceLevelPixels(DataTreeWriter *Writer, const texture *Texture, int32 Section)
{
    for (int32 Image = 0; Image < Texture->ImageCount; ++Image)
    {
        const texture_image &Levels = Texture->Images[Image];
        for (int32 Level = 0; Level < Levels.MIPLevelCount; ++Level)
        {
            if (Levels.MIPLevels[Level].Pixels)
            {
                SetObjectSection(Writer, Levels.MIPLevels[Level].Pixels, Section);
            }
        }
    }
}

// Relies on CreateMaterial having run for the source entries, as a map whose source has no
// material yet is dropped.
void AddMaterialMaps(SceneFileData *Data, ToolMaterialEntry *Entry, material *Record)
{
    MayaMaterialMaps *Maps = ParseMaterialMaps(Data->ToolContext, Entry, Data->Strings);
    if (!Maps)
    {
        return;
    }
    uint32 Count = GetMaterialMapCount(Maps);
    // Room is taken for all Count maps, though some may be skipped below. If the push fails, the
    // loop's test of Record->Maps ends it at once and the material has no maps.
    Record->Maps = (material_map *)ArenaPush(Data->Arena, Count * (uint32)sizeof(material_map));
    for (uint32 Index = 0; Index < Count && Record->Maps; ++Index)
    {
        ToolMaterialEntry *Source = GetMaterialMapMaterial(Data->ToolContext, Maps, Index);
        const char *Usage = CopyMaterialMapName(Maps, Data->Strings, Index);
        if (Source && Source->Material && Usage && *Usage)
        {
            // MapCount advances only for kept maps, so the array has no gaps: of three maps with
            // the second skipped, the first and third land at 0 and 1. It counts up from the 0 of
            // the empty record.
            material_map &Map = Record->Maps[Record->MapCount++];
            MakeEmptyDataTypeObject(MaterialMapType, &Map);
            Map.Map = Source->Material;
            Map.Usage = Usage;
        }
    }
    // Keeps the pointer null whenever the count is 0, even though array memory was taken.
    if (Record->MapCount == 0)
    {
        Record->Maps = nullptr;
    }
    // The usage names outlive this, being interned in Data->Strings.
    FreeMaterialMaps(Maps);
}

} // namespace

void ConvertTexture(MayaExportContext *ToolContext, ToolTextureEntry *Entry, SceneFileData *Data)
{
    const char *Name = CopyTextureName(ToolContext, Entry, Data->Strings);
    bool32 Included = IsDataIncluded(Entry->SettingsItem);
    TextureBuilder *Builder = Included ? EncodeEntryImage(ToolContext, Entry, Name) : nullptr;
    // Excluded data, an unreadable image and an unrecognized format all meet here, so later steps
    // need not tell them apart.
    if (!Builder)
    {
        Builder = NewRawTextureBuilder(0, 0, &ABGR8888PixelLayout, RawStrideAlignment);
    }
    texture *Texture = WriteTextureIntoArena(Builder, Data->Arena);
    // The entry is linked only after the append succeeds, so it never points to a texture that
    // FileInfo lacks.
    if (!Texture || !AppendTextureToFileInfo(Data, Texture))
    {
        return;
    }
    Texture->FromFileName = CopyTextureFileName(ToolContext, Entry, Data->Strings);
    Entry->Texture = Texture;
    PlaceLevelPixels(Data->Writer, Texture,
                     GetSectionOption(Data->FileSettings, PixelDataSectionSetting, PixelDataDefaultSection));
    // Tests the setting, not whether an image was encoded, so an included entry written empty
    // still gets this call.
    if (Included)
    {
        BuildTextureExtendedData(ToolContext, Entry, Texture, Data->Arena, Data->Strings);
    }
}

void CreateMaterial(ToolMaterialEntry *Entry, SceneFileData *Data)
{
    material *Material = (material *)ArenaPush(Data->Arena, sizeof(material));
    if (!Material)
    {
        return;
    }
    // Must come before any field is set, as it resets the whole record.
    MakeEmptyDataTypeObject(MaterialType, Material);
    if (AppendMaterialToFileInfo(Data, Material))
    {
        Material->Name = CopyMaterialName(Data->ToolContext, Entry, Data->Strings);
        Entry->Material = Material;
    }
}

// Runs after the textures are converted and the materials created, because it copies pointers
// those steps leave in the entries.
void ConvertMaterialMaps(SceneFileData *Data, ToolMaterialEntry *Entry)
{
    material *Material = Entry->Material;
    if (!Material)
    {
        return;
    }
    if (IsDataIncluded(Entry->SettingsItem))
    {
        AddMaterialMaps(Data, Entry, Material);
    }
    // The texture link does not depend on the data being included, unlike the maps above.
    ToolTextureEntry *Texture = GetMaterialTexture(Data->ToolContext, Entry);
    if (Texture)
    {
        // This may be null, when ConvertTexture could not write the texture; the material then
        // refers to none.
        Material->Texture = Texture->Texture;
    }
    if (IsArtToolDataIncluded(Entry->SettingsItem))
    {
        BuildMaterialExtendedData(Data->ToolContext, Entry, Material, Data->Arena, Data->Strings);
    }
}
