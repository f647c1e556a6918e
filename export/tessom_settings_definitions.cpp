// The export settings: the nine sheets and their shared blocks.

#include "export/tessom_settings_definitions.h"

#include "export/tessom_settings_help.h"
#include "rt/tessom_file_format.h"
#include "rt/tessom_object_types.h"

// A choice, a checkbox or a combo of a table below: id, label and help.
struct LabelledId
{
    // Identifies the choice or checkbox within its list or sheet; combos select their default by
    // this number, so a row's position in its table does not matter.
    uint32 Id;
    const char *Name;
    // May be null, as in the placement rows of DefineFileSettings, where the shared placement help
    // is used instead.
    const char *Help;
};

// Count is deduced from the array, so a table can gain or lose rows without a separate length to
// keep in step. It accepts real arrays only, not pointers to rows.
template <int32 Count>
static void AddChoices(Requester *ChoiceList, const LabelledId (&Choices)[Count])
{
    // A null list does not end the loop: the conditional only avoids reading Arena through a null
    // pointer, and NewRequester is then handed a null arena and a null parent for each row.
    for (const LabelledId &Choice : Choices)
    {
        NewRequester(ChoiceList ? ChoiceList->Arena : nullptr, Choice.Id, Choice.Name, ChoiceList, Choice.Help);
    }
}

// A new choice list for Combo, selecting the choice SelectedId.
template <int32 Count>
static Requester *AddChoiceList(MemoryArena *Arena, RequesterProperty *Combo, uint32 ListId, const char *ListName,
                                const LabelledId (&Choices)[Count], uint32 SelectedId)
{
    // The list is made without a parent because it belongs to the combo, which refers to it
    // through SetComboChoices; the choices in turn get the list as their parent.
    Requester *ChoiceList = NewRequester(Arena, ListId, ListName, nullptr, nullptr);
    SetComboChoices(Combo, ChoiceList);
    AddChoices(ChoiceList, Choices);
    // Selection has to come after AddChoices, since FindSubRequester searches the list by id and
    // would find nothing in an empty one. For the file compression combo, list 71 is searched for
    // 133, which is its third row.
    SetComboSelection(Combo, FindSubRequester(ChoiceList, SelectedId));
    // Handed back so that a caller can extend the list, as the placement settings do with sections
    // and the animation sheet does with tolerances under one choice.
    return ChoiceList;
}

// Separate from AddIncludeSettings because the file sheet takes this checkbox alone, without the
// reference and data checkboxes. The id is 66 wherever it appears.
void AddIncludeArtToolDataSetting(Requester *Sheet)
{
    AddCheckboxProperty(Sheet, 66, "Include art tool specific data", 1, IncludeArtToolSpecificDataHelp);
}

// Shared opening block of the texture, material, bone, model, mesh, animation and bone animation
// sheets. A change here changes all seven, so an id added here must be unused in each of them.
void AddIncludeSettings(Requester *Sheet)
{
    RequesterProperty *Reference =
        AddCheckboxProperty(Sheet, 75, "Include reference in export", 1, IncludeReferenceInExportHelp);
    // Data can be included only along with the reference, so checkbox 2 is enabled by 75. The art
    // tool checkbox added next has no such dependency.
    SetPropertyEnabledBy(AddCheckboxProperty(Sheet, 2, "Include data in export", 1, IncludeDataInExportHelp),
                         Reference);
    AddIncludeArtToolDataSetting(Sheet);
    AddSeparatorProperty(Sheet, 80);
}

// Used by the model and animation sheets with the same ids; only the help of the main checkbox
// differs, which is why it is a parameter while the axis helps are fixed.
void AddMoveToOriginSettings(Requester *Sheet, const char *MoveToOriginHelp)
{
    static const LabelledId Axes[] = {
        {167, "X Translation", XTranslationHelp}, {168, "Y Translation", YTranslationHelp},
        {169, "Z Translation", ZTranslationHelp}, {170, "X Orientation", XOrientationHelp},
        {171, "Y Orientation", YOrientationHelp}, {172, "Z Orientation", ZOrientationHelp}};
    RequesterProperty *MoveToOrigin = AddCheckboxProperty(Sheet, 97, "Move to Origin", 1, MoveToOriginHelp);
    for (const LabelledId &Axis : Axes)
    {
        // Each axis starts checked, so turning on 97 alone covers all six components, and a user
        // clears the ones to be left out.
        SetPropertyEnabledBy(AddCheckboxProperty(Sheet, Axis.Id, Axis.Name, 1, Axis.Help), MoveToOrigin);
    }
}

// A number of a table below: its maximum is the row's, its minimum 0.00001.
struct ToleranceDefinition
{
    uint32 Id;
    const char *Name;
    // Starting value; it should lie between 0.00001 and the maximum the channel supplies.
    real32 Default;
    const char *Help;
};

// One channel of the curve-fitting block: curve type, tolerance, jumps and
// creases with their tolerances, then a separator; all hang on 52.
struct CurveChannelDefinition
{
    LabelledId CurveType;
    // Starting position of the curve type slider, whose range is 0 .. 3 for each channel.
    int32 Degree;
    // One upper bound for the channel's three tolerances: curve, jump and crease. The orientation
    // channel uses 720 and the other two use 10000.
    real32 Maximum;
    ToleranceDefinition Tolerance;
    LabelledId Jumps;
    ToleranceDefinition JumpTolerance;
    LabelledId Creases;
    ToleranceDefinition CreaseTolerance;
    // Closes the channel's group; it is enabled by the compression checkbox like the group's other
    // top-level entries.
    uint32 SeparatorId;
};

// Builds a two-level dependency. The curve type, curve tolerance, both allowances and the
// separator are enabled by Compress directly, while the jump and crease tolerances are enabled by
// their own allowance, and so reach Compress through it.
static void AddCurveChannel(Requester *Sheet, RequesterProperty *Compress, const CurveChannelDefinition &Channel)
{
    // The lower bound is a small positive number rather than zero, so a tolerance set within its
    // range can never be exactly zero.
    auto AddTolerance = [Sheet, &Channel](const ToleranceDefinition &Tolerance) {
        return AddRealProperty(Sheet, Tolerance.Id, Tolerance.Name, 0.00001f, Channel.Maximum, Tolerance.Default,
                               Tolerance.Help);
    };
    // Allowances start unchecked. The lambda returns the checkbox itself, passed through by
    // SetPropertyEnabledBy, because the matching tolerance needs it as its enabler.
    auto AddAllowance = [Sheet, Compress](const LabelledId &Allowance) {
        return SetPropertyEnabledBy(AddCheckboxProperty(Sheet, Allowance.Id, Allowance.Name, 0, Allowance.Help),
                                    Compress);
    };
    SetPropertyEnabledBy(AddSliderProperty(Sheet, Channel.CurveType.Id, Channel.CurveType.Name, 0, 3, Channel.Degree,
                                           IdentityDisplay, Channel.CurveType.Help),
                         Compress);
    SetPropertyEnabledBy(AddTolerance(Channel.Tolerance), Compress);
    RequesterProperty *Jumps = AddAllowance(Channel.Jumps);
    // Enabled by Jumps and not by Compress: a jump tolerance has no use while jumps are
    // disallowed. For the position channel, 152 depends on 114, which depends on 52.
    SetPropertyEnabledBy(AddTolerance(Channel.JumpTolerance), Jumps);
    RequesterProperty *Creases = AddAllowance(Channel.Creases);
    SetPropertyEnabledBy(AddTolerance(Channel.CreaseTolerance), Creases);
    SetPropertyEnabledBy(AddSeparatorProperty(Sheet, Channel.SeparatorId), Compress);
}

// Shared by the animation and bone animation sheets, so both offer the same ids, ranges and
// defaults. The three channels differ only in their table rows; a new channel needs a row here and
// ids unused on both sheets.
void AddCurveFittingSettings(Requester *Sheet)
{
    // Reading the first row: slider 53 starts at 2, number 149 at 0.01 with a maximum of 10000,
    // checkbox 114 with tolerance 152 at 10, checkbox 115 with tolerance 153 at 10, and separator
    // 55 ends the group.
    static const CurveChannelDefinition Channels[] = {
        {{53, "Position curve type", PositionCurveTypeHelp},
         2,
         10000.0f,
         {149, "Position curve tolerance", 0.01f, PositionCurveToleranceHelp},
         {114, "Allow position jumps", AllowPositionJumpsHelp},
         {152, "Position jump tolerance", 10.0f, PositionJumpToleranceHelp},
         {115, "Allow position creasing", AllowPositionCreasingHelp},
         {153, "Position crease tolerance", 10.0f, PositionCreaseToleranceHelp},
         55},
        {{56, "Orientation curve type", OrientationCurveTypeHelp},
         2,
         720.0f,
         {150, "Orientation curve tolerance", 1.0f, OrientationCurveToleranceHelp},
         {117, "Allow orientation jumps", AllowOrientationJumpsHelp},
         {154, "Orientation jump tolerance", 10.0f, OrientationJumpToleranceHelp},
         {118, "Allow orientation creasing", AllowOrientationCreasingHelp},
         {155, "Orientation crease tolerance", 10.0f, OrientationCreaseToleranceHelp},
         58},
        {{59, "Scale/shear curve type", ScaleShearCurveTypeHelp},
         1,
         10000.0f,
         {151, "Scale/shear curve tolerance", 0.001f, ScaleShearCurveToleranceHelp},
         {120, "Allow scale/shear jumps", AllowScaleShearJumpsHelp},
         {156, "Scale/shear jump tolerance", 1.0f, ScaleShearJumpToleranceHelp},
         {121, "Allow scale/shear creasing", AllowScaleShearCreasingHelp},
         {157, "Scale/shear crease tolerance", 1.0f, ScaleShearCreaseToleranceHelp},
         61}};
    // This checkbox and the next are not tied to Compress, so they stay available when compression
    // is off.
    AddCheckboxProperty(Sheet, 68, "Reduce curves where possible", 1, ReduceCurvesWherePossibleHelp);
    AddCheckboxProperty(Sheet, 107, "Store unchanging tracks", 1, StoreUnchangingTracksHelp);
    // Must exist before the loop, because every channel needs it as an enabler.
    RequesterProperty *Compress =
        AddCheckboxProperty(Sheet, 52, "Compress animation data", 1, CompressAnimationDataHelp);
    for (const CurveChannelDefinition &Channel : Channels)
    {
        AddCurveChannel(Sheet, Compress, Channel);
    }
}

// Adds its numbers to a single choice of the root motion combo rather than to a sheet, so they
// belong to that choice alone. Positions may go up to 10000 and rotations up to 360; all six start
// at 10.
void AddRootMotionTolerances(Requester *Choice)
{
    AddRealProperty(Choice, 158, "X Position Tolerance", 0.00001f, 10000.0f, 10.0f, RootMotionToleranceHelp);
    AddRealProperty(Choice, 159, "Y Position Tolerance", 0.00001f, 10000.0f, 10.0f, RootMotionToleranceHelp);
    AddRealProperty(Choice, 160, "Z Position Tolerance", 0.00001f, 10000.0f, 10.0f, RootMotionToleranceHelp);
    AddRealProperty(Choice, 161, "X Rotation Tolerance", 0.00001f, 360.0f, 10.0f, RootMotionToleranceHelp);
    AddRealProperty(Choice, 162, "Y Rotation Tolerance", 0.00001f, 360.0f, 10.0f, RootMotionToleranceHelp);
    AddRealProperty(Choice, 163, "Z Rotation Tolerance", 0.00001f, 360.0f, 10.0f, RootMotionToleranceHelp);
}

// Picks out the formats that carry sub-settings of their own, by id: 21 and 37 are the Pelk0 pair,
// 134 and 135 the Pelk1 pair. A new format with the same two settings has to be added here as well
// as to the table.
static bool32 IsPelkFormat(uint32 ChoiceId)
{
    return ChoiceId == 21 || ChoiceId == 37 || ChoiceId == 134 || ChoiceId == 135;
}

// Fills the combo but selects nothing; the caller sets the default afterwards, because it differs
// between combos. Every call makes a new list with new choices, so the compression values under
// one combo are independent of those under another.
void AddTextureFormatChoices(MemoryArena *Arena, RequesterProperty *Combo, bool32 YuvDefault)
{
    static const LabelledId Formats[] = {
        {38, "Raw RGB 555", RawRGB555Help},
        {39, "Raw RGB 565", RawRGB565Help},
        {40, "Raw RGBA 5551", RawRGBA5551Help},
        {41, "Raw RGBA 4444", RawRGBA4444Help},
        {20, "Raw RGB 888", RawRGB888Help},
        {42, "Raw RGBA 8888", RawRGBA8888Help},
        {43, "Raw BGR 555 (no compression)", RawBGR555NoCompressionHelp},
        {44, "Raw BGR 565 (no compression)", RawBGR565NoCompressionHelp},
        {45, "Raw BGRA 5551 (no compression)", RawBGRA5551NoCompressionHelp},
        {46, "Raw BGRA 4444 (no compression)", RawBGRA4444NoCompressionHelp},
        {47, "Raw BGR 888 (no compression)", RawBGR888NoCompressionHelp},
        {48, "Raw BGRA 8888 (no compression)", RawBGRA8888NoCompressionHelp},
        {21, "Pelk0 still-image compression", Pelk0StillImageCompressionHelp},
        {37, "Pelk0 still-image compression with alpha channel", Pelk0StillImageCompressionWithAlphaChannelHelp},
        {134, "Pelk1 still-image compression", Pelk1StillImageCompressionHelp},
        {135, "Pelk1 still-image compression with alpha channel", Pelk1StillImageCompressionWithAlphaChannelHelp},
        {22, "4-bit S3TC no alpha", S3TCNoAlphaHelp},
        {49, "4-bit S3TC 1-bit alpha", S3TCOneBitAlphaHelp},
        {50, "8-bit S3TC explicit alpha", S3TCExplicitAlphaHelp},
        {51, "8-bit S3TC interpolated alpha", S3TCInterpolatedAlphaHelp},
        {34, "8-bit S3TC auto alpha", S3TCAutoAlphaHelp}};
    // List id 23 is the same for each combo that gets these choices; it is the combo's own id that
    // tells the lists apart.
    Requester *ChoiceList = NewRequester(Arena, 23, "Compression Types", nullptr, nullptr);
    SetComboChoices(Combo, ChoiceList);
    for (const LabelledId &Format : Formats)
    {
        Requester *Choice = NewRequester(Arena, Format.Id, Format.Name, ChoiceList, Format.Help);
        // Choice is tested because the properties below are added to it, not to the sheet. Of the
        // 21 formats only four pass, so only those show a compression slider and the YUV checkbox.
        if (Choice && IsPelkFormat(Format.Id))
        {
            AddSliderProperty(Choice, 24, "Compression", 1, 64, 15, IdentityDisplay, PelkCompressionHelp);
            // Ids 24 and 106 repeat under all four Pelk choices; each pair hangs under its own
            // choice, so a lookup has to start from the choice and not from the id alone.
            AddCheckboxProperty(Choice, 106, "Compress in YUV space", YuvDefault, CompressInYUVSpaceHelp);
        }
    }
}

// Makes a combo that chooses a section for one kind of data, with a first entry that leaves the
// placement open. The list id is derived from the combo's, so combo 125 gets list 125 +
// PlacementChoiceListOffset; ids on the sheet must be spaced so that these sums do not collide.
void AddSectionPlacementSetting(MemoryArena *Arena, Requester *Sheet, uint32 Id, const char *Name)
{
    RequesterProperty *Combo = AddComboProperty(Sheet, Id, Name, PlacementComboHelp);
    static const LabelledId DefaultPlacement[] = {
        {DefaultPlacementChoiceId, "(allow default placement)", AllowDefaultPlacementHelp}};
    // The list starts with the default entry alone, already selected, so the sections added below
    // cannot change what a fresh sheet selects.
    Requester *ChoiceList =
        AddChoiceList(Arena, Combo, Id + PlacementChoiceListOffset, Name, DefaultPlacement, DefaultPlacementChoiceId);
    // ChoiceList does not change in the loop, so the test means all sections or none: without a
    // list nothing is created.
    for (int32 Section = 0; Section < StandardSectionCount && ChoiceList; ++Section)
    {
        // A section is identified by SectionChoiceBase plus its index, so section 2 is
        // SectionChoiceBase + 2 in every placement list. Reordering the standard sections would
        // therefore change what an existing choice id refers to.
        NewRequester(Arena, SectionChoiceBase + Section, StandardSectionName(Section), ChoiceList, SectionChoiceHelp);
    }
}

// The sheet has no parent and lives in the given arena, as do the other sheets made below. Its
// window sizes carry their own limits: width 600 .. 4096, height 300 .. 4096.
Requester *DefineRootSettings(MemoryArena *Arena)
{
    Requester *Sheet = NewRequester(Arena, RootSettingsId, "Root settings", nullptr, RootSettingsHelp);
    AddIntegerProperty(Sheet, 147, "Main window width", 600, 4096, 640, MainWindowWidthHelp);
    AddIntegerProperty(Sheet, 148, "Main window height", 300, 4096, 480, MainWindowHeightHelp);
    AddCheckboxProperty(Sheet, 67, "Auto close on exit", 0, AutoCloseOnExitHelp);
    return Sheet;
}

// The longest part of this sheet is generated: seven fixed placement combos, then one per
// registered type, so its size follows the type registry.
Requester *DefineFileSettings(MemoryArena *Arena)
{
    static const LabelledId CoordinateSystems[] = {
        {142, "Use tool's coordinates", UseToolsCoordinatesHelp},
        {138, "Right-handed, Y up", RightHandedYUpHelp},
        {139, "Right-handed, Z up", RightHandedZUpHelp},
        {140, "Left-handed, Y up", LeftHandedYUpHelp},
        {141, "Left-handed, Z up", LeftHandedZUpHelp}};
    static const LabelledId Compressions[] = {
        {72, "No compression", NoCompressionHelp},
        {73, "Tavik-0 Compression", Tavik0CompressionHelp},
        {133, "Tavik-1 Compression", Tavik1CompressionHelp}};
    // Help is null because AddSectionPlacementSetting takes only an id and a name and gives each
    // combo the same help.
    static const LabelledId Placements[] = {
        {125, "Types default", nullptr},     {126, "Objects default", nullptr},
        {127, "Rigid vertices", nullptr},    {128, "Rigid indices", nullptr},
        {129, "Deformable vertices", nullptr}, {130, "Deformable indices", nullptr},
        {132, "Pixel data", nullptr}};

    Requester *Sheet = NewRequester(Arena, FileSettingsId, "File settings", nullptr, FileSettingsHelp);
    AddCheckboxProperty(Sheet, 94, "Include exporter info", 1, IncludeExporterInfoHelp);
    AddIncludeArtToolDataSetting(Sheet);
    // The combo (136) and its list (137) have separate ids but the same label. The selected 142 is
    // the first row, which keeps the tool's own coordinates.
    AddChoiceList(Arena, AddComboProperty(Sheet, 136, "Coordinate system", CoordinateSystemHelp), 137,
                  "Coordinate system", CoordinateSystems, 142);
    RequesterProperty *Rescale = AddCheckboxProperty(Sheet, 144, "Rescale scene on export", 0, RescaleSceneOnExportHelp);
    // Rescaling starts off, so the 1.0 units per meter is disabled until 144 is checked.
    SetPropertyEnabledBy(AddRealProperty(Sheet, 145, "Units per Meter", 0.0001f, 1000.0f, 1.0f, UnitsPerMeterHelp),
                         Rescale);
    AddSeparatorProperty(Sheet, 146);
    AddChoiceList(Arena, AddComboProperty(Sheet, 70, "File compression", FileCompressionHelp), 71,
                  "File compression", Compressions, 133);
    // Alignments are kept as slider positions 0 .. 12, not as byte counts, and shown through
    // PowerOfTwoDisplay. Vertex objects start at a higher position, 5 against 2.
    AddSliderProperty(Sheet, 74, "Object alignment", 0, 12, 2, PowerOfTwoDisplay, ObjectAlignmentHelp);
    AddSliderProperty(Sheet, 87, "Vertex object alignment", 0, 12, 5, PowerOfTwoDisplay, VertexObjectAlignmentHelp);
    AddCheckboxProperty(Sheet, 95, "Include type table", 1, IncludeTypeTableHelp);
    AddCheckboxProperty(Sheet, 96, "Include variant types", 1, IncludeVariantTypesHelp);
    AddSeparatorProperty(Sheet, 123);
    for (const LabelledId &Placement : Placements)
    {
        AddSectionPlacementSetting(Arena, Sheet, Placement.Id, Placement.Name);
    }
    AddSeparatorProperty(Sheet, 131);
    // The type's tag doubles as the property id, so a tag must differ from the fixed ids of this
    // sheet. The registry also supplies the label, and a newly registered type gets its combo
    // without a change here.
    for (int32 Index = 0; Index < GetTypeRegistryCount(); ++Index)
    {
        AddSectionPlacementSetting(Arena, Sheet, TypeRegistry[Index].Tag, TypeRegistry[Index].Name);
    }
    return Sheet;
}

// Size limits come first, then MIP maps, then one format combo for each combination of colour or
// normal/bump data with or without alpha.
Requester *DefineTextureSettings(MemoryArena *Arena)
{
    Requester *Sheet = NewRequester(Arena, TextureSettingsId, "Texture settings", nullptr, TextureSettingsHelp);
    AddIncludeSettings(Sheet);
    AddCheckboxProperty(Sheet, 12, "Force width to closest power of 2", 1, ForceWidthToClosestPowerOf2Help);
    // The value is a slider position, default 8, not a pixel count; code reading the setting has
    // to convert it. The height and the minimum MIP sizes follow the same pattern.
    AddSliderProperty(Sheet, 13, "Maximum width", 0, 12, 8, PowerOfTwoDisplay, MaximumWidthHelp);
    AddSeparatorProperty(Sheet, 11);
    AddCheckboxProperty(Sheet, 15, "Force height to closest power of 2", 1, ForceHeightToClosestPowerOf2Help);
    AddSliderProperty(Sheet, 16, "Maximum height", 0, 12, 8, PowerOfTwoDisplay, MaximumHeightHelp);
    AddSeparatorProperty(Sheet, 14);
    RequesterProperty *MipMaps = AddCheckboxProperty(Sheet, 27, "Generate MIP maps", 0, GenerateMIPMapsHelp);
    SetPropertyEnabledBy(AddSliderProperty(Sheet, 30, "Minimum width", 0, 12, 0, PowerOfTwoDisplay, MinimumWidthHelp),
                         MipMaps);
    SetPropertyEnabledBy(
        AddSliderProperty(Sheet, 31, "Minimum height", 0, 12, 0, PowerOfTwoDisplay, MinimumHeightHelp), MipMaps);
    // Unlike the two minimum sizes above, this is a plain count of levels, hence IdentityDisplay.
    // Its default equals its maximum, so the count does not limit the chain below what the slider
    // allows.
    SetPropertyEnabledBy(AddSliderProperty(Sheet, 29, "Maximum MIP map levels", 0, 12, 12, IdentityDisplay,
                                           MaximumMIPMapLevelsHelp),
                         MipMaps);
    AddSeparatorProperty(Sheet, 28);

    // Format combos: id, label, help, default choice, "Compress in YUV space".
    static const struct
    {
        uint32 Id;
        const char *Name;
        const char *Help;
        uint32 DefaultFormat;
        bool32 Yuv;
        // Id of the separator that follows the combo; 0 means none, as after the last row.
        uint32 SeparatorAfter;
    } FormatCombos[] = {{19, "No alpha", NoAlphaFormatHelp, 134, true, 79},
                        {36, "Alpha", AlphaFormatHelp, 135, true, 102},
                        {103, "Normal/bump without alpha", NormalBumpWithoutAlphaFormatHelp, 134, false, 104},
                        {105, "Normal/bump with alpha", NormalBumpWithAlphaFormatHelp, 135, false, 0}};
    for (const auto &Format : FormatCombos)
    {
        RequesterProperty *Combo = AddComboProperty(Sheet, Format.Id, Format.Name, Format.Help);
        AddTextureFormatChoices(Arena, Combo, Format.Yuv);
        // The selection reads the combo's Choices member, so a combo that could not be made has to
        // be skipped here. The lookup must also follow AddTextureFormatChoices, which attaches and
        // fills that list: combo 19 finds 134 in its own list, combo 36 finds 135.
        if (Combo)
        {
            SetComboSelection(Combo, FindSubRequester(Combo->Combo.Choices, Format.DefaultFormat));
        }
        if (Format.SeparatorAfter)
        {
            AddSeparatorProperty(Sheet, Format.SeparatorAfter);
        }
    }
    return Sheet;
}

// Consists of the shared include block alone, so a material has no export options beyond whether
// its reference, data and art tool data are written.
Requester *DefineMaterialSettings(MemoryArena *Arena)
{
    Requester *Sheet = NewRequester(Arena, MaterialSettingsId, "Material settings", nullptr, MaterialSettingsHelp);
    AddIncludeSettings(Sheet);
    return Sheet;
}

// Every id on this sheet also occurs on the model sheet, since both begin with the same block.
// Keep it that way: a bone's record is written with its model's sheet and later updated through
// this smaller one.
Requester *DefineBoneSettings(MemoryArena *Arena)
{
    Requester *Sheet = NewRequester(Arena, BoneSettingsId, "Bone settings", nullptr, BoneSettingsHelp);
    AddIncludeSettings(Sheet);
    return Sheet;
}

// Extends what the bone sheet holds by the move-to-origin group; those values have no counterpart
// on the bone sheet and survive there only because UpdateItemSettings preserves them.
Requester *DefineModelSettings(MemoryArena *Arena)
{
    Requester *Sheet = NewRequester(Arena, ModelSettingsId, "Model settings", nullptr, ModelSettingsHelp);
    AddIncludeSettings(Sheet);
    AddMoveToOriginSettings(Sheet, ModelMoveToOriginHelp);
    return Sheet;
}

// The mesh sheet's vertex morph curves (188 .. 207), all enabled by 188.
static void AddVertexMorphCurveSettings(Requester *Sheet, RequesterProperty *MorphCurves)
{
    struct CurveRow
    {
        uint32 Id;
        const char *Name;
        real32 Maximum;
        real32 Default;
        const char *Help;
    };
    // A slider row has Maximum 0: its range is 0 .. 3 and Default its degree;
    // a separator row has no name.
    static const CurveRow Rows[] = {
        {189, "Position curve type", 0.0f, 2.0f, VertexPositionCurveTypeHelp},
        {190, "Position curve tolerance", 10000.0f, 0.01f, VertexPositionCurveToleranceHelp},
        {191, "Position jump tolerance", 10000.0f, 10.0f, VertexPositionJumpToleranceHelp},
        {192, "Position crease tolerance", 10000.0f, 10.0f, VertexPositionCreaseToleranceHelp},
        {193, nullptr, 0.0f, 0.0f, nullptr},
        {194, "Normal curve type", 0.0f, 1.0f, NormalCurveTypeHelp},
        {195, "Normal curve tolerance", 2.0f, 0.01f, NormalCurveToleranceHelp},
        {196, "Normal jump tolerance", 2.0f, 0.2f, NormalJumpToleranceHelp},
        {197, "Normal crease tolerance", 2.0f, 0.2f, NormalCreaseToleranceHelp},
        {198, nullptr, 0.0f, 0.0f, nullptr},
        {200, "Color curve type", 0.0f, 1.0f, ColorCurveTypeHelp},
        {199, "Color curve tolerance", 1.0f, 0.01f, ColorCurveToleranceHelp},
        {201, "Color jump tolerance", 1.0f, 0.2f, ColorJumpToleranceHelp},
        {202, "Color crease tolerance", 1.0f, 0.2f, ColorCreaseToleranceHelp},
        {203, nullptr, 0.0f, 0.0f, nullptr},
        {204, "Texture coordinate curve type", 0.0f, 1.0f, TextureCoordinateCurveTypeHelp},
        {205, "Texture coordinate curve tolerance", 1.0f, 0.0009765625f, TextureCoordinateCurveToleranceHelp},
        {206, "Texture coordinate jump tolerance", 1.0f, 0.1f, TextureCoordinateJumpToleranceHelp},
        {207, "Texture coordinate crease tolerance", 1.0f, 0.1f, TextureCoordinateCreaseToleranceHelp}};
    // One loop handles three kinds of row, told apart by Name and Maximum, so each of the 19 rows
    // ends up with the same enabler.
    for (const CurveRow &Row : Rows)
    {
        RequesterProperty *Property;
        // The name has to be tested first: separator rows also have Maximum 0 and would otherwise
        // be taken for sliders.
        if (!Row.Name)
        {
            Property = AddSeparatorProperty(Sheet, Row.Id);
        }
        else if (Row.Maximum == 0.0f)
        {
            // Degrees are stored as real numbers so that all rows share one struct; the cast is
            // exact for the whole values used, such as 2.0 giving 2 in row 189.
            Property = AddSliderProperty(Sheet, Row.Id, Row.Name, 0, 3, (int32)Row.Default, IdentityDisplay, Row.Help);
        }
        else
        {
            // Row 205 shows the number case: it starts at 0.0009765625, which is 1/1024, and runs
            // from 0.00001 to 1.
            Property = AddRealProperty(Sheet, Row.Id, Row.Name, 0.00001f, Row.Maximum, Row.Default, Row.Help);
        }
        SetPropertyEnabledBy(Property, MorphCurves);
    }
}

// Pointers to checkboxes are kept wherever later properties depend on them, so an enabler has to
// be added before its dependents. Ids are unique per sheet only: 96 here swaps colour channels,
// while on the file sheet it includes variant types.
Requester *DefineMeshSettings(MemoryArena *Arena)
{
    Requester *Sheet = NewRequester(Arena, MeshSettingsId, "Mesh settings", nullptr, MeshSettingsHelp);
    AddIncludeSettings(Sheet);
    AddCheckboxProperty(Sheet, 174, "Bind meshes to nearest parent", 0, BindMeshesToNearestParentHelp);
    AddCheckboxProperty(Sheet, 76, "Truncate vertex indices to 16-bit", 0, TruncateVertexIndicesTo16BitHelp);
    AddCheckboxProperty(Sheet, 143, "Use clockwise triangles", 0, UseClockwiseTrianglesHelp);
    AddCheckboxProperty(Sheet, 186, "Double 2-sided Triangles", 0, Double2SidedTrianglesHelp);

    RequesterProperty *Weighting = AddCheckboxProperty(Sheet, 7, "Allow vertex weighting", 1, AllowVertexWeightingHelp);
    SetPropertyEnabledBy(AddSliderProperty(Sheet, 8, "Bones per vertex", 1, 16, 4, IdentityDisplay, BonesPerVertexHelp),
                         Weighting);

    // Texture coordinates start on and vertex colors, set up the same way below, start off, so a
    // fresh sheet has the coordinate group enabled and the color group disabled.
    RequesterProperty *Coords = AddCheckboxProperty(Sheet, 81, "Allow texture coordinates", 1, AllowTextureCoordinatesHelp);
    SetPropertyEnabledBy(
        AddSliderProperty(Sheet, 82, "Coords per vertex", 1, 64, 1, IdentityDisplay, CoordsPerVertexHelp), Coords);
    SetPropertyEnabledBy(
        AddCheckboxProperty(Sheet, 88, "Insert dummy coords if missing", 1, InsertDummyCoordsIfMissingHelp), Coords);
    SetPropertyEnabledBy(
        AddSliderProperty(Sheet, 83, "Elements per coord", 1, 4, 2, IdentityDisplay, ElementsPerCoordHelp), Coords);

    RequesterProperty *Colors = AddCheckboxProperty(Sheet, 84, "Allow vertex colors", 0, AllowVertexColorsHelp);
    SetPropertyEnabledBy(
        AddSliderProperty(Sheet, 85, "Colors per vertex", 1, 64, 1, IdentityDisplay, ColorsPerVertexHelp), Colors);
    SetPropertyEnabledBy(
        AddCheckboxProperty(Sheet, 89, "Insert dummy colors if missing", 1, InsertDummyColorsIfMissingHelp), Colors);
    SetPropertyEnabledBy(
        AddSliderProperty(Sheet, 86, "Elements per color", 1, 4, 3, IdentityDisplay, ElementsPerColorHelp), Colors);
    SetPropertyEnabledBy(AddCheckboxProperty(Sheet, 96, "Swap R and B channels", 0, SwapRAndBChannelsHelp), Colors);

    AddCheckboxProperty(Sheet, 99, "Include tangent vectors", 0, IncludeTangentVectorsHelp);
    AddCheckboxProperty(Sheet, 100, "Include binormal vectors", 0, IncludeBinormalVectorsHelp);
    AddCheckboxProperty(Sheet, 101, "Include cross vectors", 0, IncludeCrossVectorsHelp);
    AddCheckboxProperty(Sheet, 98, "Include per-bone triangle arrays", 0, IncludePerBoneTriangleArraysHelp);
    AddCheckboxProperty(Sheet, 77, "Include topology information", 0, IncludeTopologyInformationHelp);

    // Annotation options form chains of three: 208 is enabled by 91, which is enabled by 90.
    // Triangles repeat this with 209, 93 and 92. The middle pointer is needed because the sparse
    // form is a refinement of the indexed one.
    RequesterProperty *VertexAnnotation =
        AddCheckboxProperty(Sheet, 90, "Include vertex annotation", 0, IncludeVertexAnnotationHelp);
    RequesterProperty *IndexedVertexAnnotation = SetPropertyEnabledBy(
        AddCheckboxProperty(Sheet, 91, "Use indexed vertex annotation", 0, UseIndexedVertexAnnotationHelp),
        VertexAnnotation);
    SetPropertyEnabledBy(AddCheckboxProperty(Sheet, 208, "Use sparsely indexed vertex annotation", 0,
                                             UseSparselyIndexedVertexAnnotationHelp),
                         IndexedVertexAnnotation);
    RequesterProperty *TriangleAnnotation =
        AddCheckboxProperty(Sheet, 92, "Include triangle annotation", 0, IncludeTriangleAnnotationHelp);
    RequesterProperty *IndexedTriangleAnnotation = SetPropertyEnabledBy(
        AddCheckboxProperty(Sheet, 93, "Use indexed triangle annotation", 0, UseIndexedTriangleAnnotationHelp),
        TriangleAnnotation);
    SetPropertyEnabledBy(AddCheckboxProperty(Sheet, 209, "Use sparsely indexed triangle annotation", 0,
                                             UseSparselyIndexedTriangleAnnotationHelp),
                         IndexedTriangleAnnotation);

    // Heads a small tree: 166 depends on 165, and the rows of the morph curve table depend on 188,
    // while 165 and 188 both depend on this checkbox. With it off, as by default, everything below
    // is disabled.
    RequesterProperty *FrameByFrame = AddCheckboxProperty(Sheet, 164, "Extract frame-by-frame", 0, ExtractFrameByFrameHelp);
    RequesterProperty *TotalFrames = SetPropertyEnabledBy(
        AddCheckboxProperty(Sheet, 165, "Set total frame count", 0, SetTotalFrameCountHelp), FrameByFrame);
    SetPropertyEnabledBy(AddRealProperty(Sheet, 166, "Frame count", 1.0f, 10000.0f, 10.0f, FrameCountHelp), TotalFrames);
    RequesterProperty *MorphCurves = SetPropertyEnabledBy(
        AddCheckboxProperty(Sheet, 188, "Create vertex morph curves", 0, CreateVertexMorphCurvesHelp), FrameByFrame);
    AddVertexMorphCurveSettings(Sheet, MorphCurves);
    return Sheet;
}

// Holds all the ids of the bone animation sheet plus oversampling, move-to-origin and root motion,
// which apply to the animation as a whole.
Requester *DefineAnimationSettings(MemoryArena *Arena)
{
    static const LabelledId RootMotionTypes[] = {
        {176, "No root motion accumulation", NoRootMotionAccumulationHelp},
        {177, "Constant Motion Extraction (CME)", ConstantMotionExtractionCMEHelp},
        {178, "Variable Delta Accumulation (VDA)", VariableDeltaAccumulationVDAHelp}};
    Requester *Sheet = NewRequester(Arena, AnimationSettingsId, "Animation settings", nullptr, AnimationSettingsHelp);
    AddIncludeSettings(Sheet);
    AddSliderProperty(Sheet, 173, "Oversampling", 1, 8, 2, IdentityDisplay, OversamplingHelp);
    AddMoveToOriginSettings(Sheet, AnimationMoveToOriginHelp);
    RequesterProperty *RootMotion = AddComboProperty(Sheet, 185, "Root Motion Type", RootMotionTypeHelp);
    Requester *ChoiceList = AddChoiceList(Arena, RootMotion, 175, "Root Motion Types", RootMotionTypes, 176);
    // Only constant motion extraction has tolerances; 176 and 178 get none. Since 176 is the
    // initial selection, these numbers sit under a choice that is not selected on a fresh sheet.
    // The lookup relies on AddChoiceList having filled the list already.
    AddRootMotionTolerances(FindSubRequester(ChoiceList, 177));
    AddSeparatorProperty(Sheet, 62);
    AddCurveFittingSettings(Sheet);
    return Sheet;
}

// Repeats the animation sheet's curve fitting with the same ids and defaults, so changes inside
// AddCurveFittingSettings reach both. Separator 62 is added by each sheet itself, not by the
// shared block.
Requester *DefineBoneAnimationSettings(MemoryArena *Arena)
{
    Requester *Sheet =
        NewRequester(Arena, BoneAnimationSettingsId, "Bone animation settings", nullptr, BoneAnimationSettingsHelp);
    AddIncludeSettings(Sheet);
    AddSeparatorProperty(Sheet, 62);
    AddCurveFittingSettings(Sheet);
    return Sheet;
}
