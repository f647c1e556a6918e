/*
 * Declares the strings that the export settings show in their pop-up help and holds none of the
 * text itself. The arrays are defined in a source file, so a changed wording needs no rebuild of
 * the files that include this header. Some of the strings serve several properties, choices or
 * sheets, so one changed wording can show in several places of the settings window.
 */
#ifndef TESSOM_SETTINGS_HELP_H
#define TESSOM_SETTINGS_HELP_H

// The help texts of the export settings: one for every sheet, property and
// choice of the settings definitions (choice lists and separators have none),
// shown by the pop-up help. They are the system's own texts, kept exactly as
// they stand (spelling and the two spaces after full stops included).

// Include block and art-tool data (every object sheet; 66 also in the file sheet)
extern const char IncludeArtToolSpecificDataHelp[];
// Property 75, which IsIncludedInExport reads. The extern matters: a const array at namespace
// scope is local to its source file in C++, so the defining file must see this declaration first
// or repeat the extern, or the linker finds no definition.
extern const char IncludeReferenceInExportHelp[];
// Property 2. IsDataIncluded asks for 75 as well, so 2 on with 75 off still counts as no data.
extern const char IncludeDataInExportHelp[];

// Root sheet
extern const char RootSettingsHelp[];
// The arrays are declared without a length, so sizeof does not compile on them outside the
// defining file. They have static storage, so a pointer to one may be kept without a copy.
extern const char MainWindowWidthHelp[];
extern const char MainWindowHeightHelp[];
extern const char AutoCloseOnExitHelp[];

// File sheet and its choices
extern const char FileSettingsHelp[];
extern const char IncludeExporterInfoHelp[];
extern const char CoordinateSystemHelp[];
// Choices follow their combo: five for the coordinate system here, and three for the file
// compression further down.
extern const char UseToolsCoordinatesHelp[];
extern const char RightHandedYUpHelp[];
extern const char RightHandedZUpHelp[];
extern const char LeftHandedYUpHelp[];
extern const char LeftHandedZUpHelp[];
extern const char RescaleSceneOnExportHelp[];
extern const char UnitsPerMeterHelp[];
extern const char FileCompressionHelp[];
extern const char NoCompressionHelp[];
extern const char Tavik0CompressionHelp[];
extern const char Tavik1CompressionHelp[];
extern const char ObjectAlignmentHelp[];
extern const char VertexObjectAlignmentHelp[];
extern const char IncludeTypeTableHelp[];
extern const char IncludeVariantTypesHelp[];

// Placement combos of the file sheet
extern const char PlacementComboHelp[];
// A single combo text is declared for the placement combos, so its wording has to fit each of
// them.
extern const char AllowDefaultPlacementHelp[];
extern const char SectionChoiceHelp[];

// Texture sheet
extern const char TextureSettingsHelp[];
extern const char ForceWidthToClosestPowerOf2Help[];
extern const char MaximumWidthHelp[];
extern const char ForceHeightToClosestPowerOf2Help[];
extern const char MaximumHeightHelp[];
extern const char GenerateMIPMapsHelp[];
extern const char MinimumWidthHelp[];
extern const char MinimumHeightHelp[];
extern const char MaximumMIPMapLevelsHelp[];
// The four format combos each have a text of their own here, while the choices they offer come
// from one common list.
extern const char NoAlphaFormatHelp[];
extern const char AlphaFormatHelp[];
extern const char NormalBumpWithoutAlphaFormatHelp[];
extern const char NormalBumpWithAlphaFormatHelp[];

// Texture format choices (list 23, the same in all four format combos; the Pelk choices' properties 24 and 106 share their texts)
extern const char RawRGB555Help[];
// One edit to a format text shows in four places, because the four format combos use the same
// list.
extern const char RawRGB565Help[];
extern const char RawRGBA5551Help[];
extern const char RawRGBA4444Help[];
extern const char RawRGB888Help[];
extern const char RawRGBA8888Help[];
// The six BGR names repeat the six RGB ones in the same order, but carry NoCompression in the
// name.
extern const char RawBGR555NoCompressionHelp[];
extern const char RawBGR565NoCompressionHelp[];
extern const char RawBGRA5551NoCompressionHelp[];
extern const char RawBGRA4444NoCompressionHelp[];
extern const char RawBGR888NoCompressionHelp[];
extern const char RawBGRA8888NoCompressionHelp[];
extern const char Pelk0StillImageCompressionHelp[];
extern const char PelkCompressionHelp[];
// Belongs to a property inside a choice, not to a format. The same property ids recur in several
// choices, so the export has to read such a value through GetChoiceSettingInteger with the combo's
// id; a plain search by id could meet the property of a choice that is not selected.
extern const char CompressInYUVSpaceHelp[];
extern const char Pelk0StillImageCompressionWithAlphaChannelHelp[];
extern const char Pelk1StillImageCompressionHelp[];
extern const char Pelk1StillImageCompressionWithAlphaChannelHelp[];
extern const char S3TCNoAlphaHelp[];
extern const char S3TCOneBitAlphaHelp[];
extern const char S3TCExplicitAlphaHelp[];
extern const char S3TCInterpolatedAlphaHelp[];
extern const char S3TCAutoAlphaHelp[];

// Material, bone and model sheets
extern const char MaterialSettingsHelp[];
extern const char BoneSettingsHelp[];
extern const char ModelSettingsHelp[];

// Move-to-origin block
extern const char AnimationMoveToOriginHelp[];
// The animation and the model block differ in this heading text only; the six axis texts below
// have no separate versions for the two.
extern const char ModelMoveToOriginHelp[];

// Move-to-origin block, the six axes
extern const char XTranslationHelp[];
extern const char YTranslationHelp[];
extern const char ZTranslationHelp[];
extern const char XOrientationHelp[];
extern const char YOrientationHelp[];
extern const char ZOrientationHelp[];

// Mesh sheet
extern const char MeshSettingsHelp[];
extern const char BindMeshesToNearestParentHelp[];
extern const char TruncateVertexIndicesTo16BitHelp[];
extern const char UseClockwiseTrianglesHelp[];
extern const char Double2SidedTrianglesHelp[];
extern const char AllowVertexWeightingHelp[];
extern const char BonesPerVertexHelp[];
extern const char AllowTextureCoordinatesHelp[];
// Texture coordinates and vertex colors have matching entries (allow, number per vertex, dummies
// if missing, elements), and the colors add the channel swap. A change to one group usually has a
// counterpart in the other.
extern const char CoordsPerVertexHelp[];
extern const char InsertDummyCoordsIfMissingHelp[];
extern const char ElementsPerCoordHelp[];
extern const char AllowVertexColorsHelp[];
extern const char ColorsPerVertexHelp[];
extern const char InsertDummyColorsIfMissingHelp[];
extern const char ElementsPerColorHelp[];
extern const char SwapRAndBChannelsHelp[];
extern const char IncludeTangentVectorsHelp[];
extern const char IncludeBinormalVectorsHelp[];
extern const char IncludeCrossVectorsHelp[];
extern const char IncludePerBoneTriangleArraysHelp[];
extern const char IncludeTopologyInformationHelp[];
extern const char IncludeVertexAnnotationHelp[];
// Vertex and triangle annotation have the same three entries: include, indexed and sparsely
// indexed.
extern const char UseIndexedVertexAnnotationHelp[];
extern const char UseSparselyIndexedVertexAnnotationHelp[];
extern const char IncludeTriangleAnnotationHelp[];
extern const char UseIndexedTriangleAnnotationHelp[];
extern const char UseSparselyIndexedTriangleAnnotationHelp[];
extern const char ExtractFrameByFrameHelp[];
extern const char SetTotalFrameCountHelp[];
extern const char FrameCountHelp[];
extern const char CreateVertexMorphCurvesHelp[];
// Start of four sets of four entries (curve type, curve tolerance, jump tolerance, crease
// tolerance), for vertex position, normal, color and texture coordinate. Unlike the curve-fitting
// block of the animation sheets, these sets have no separate entries that allow jumps or creasing.
extern const char VertexPositionCurveTypeHelp[];
extern const char VertexPositionCurveToleranceHelp[];
extern const char VertexPositionJumpToleranceHelp[];
extern const char VertexPositionCreaseToleranceHelp[];
extern const char NormalCurveTypeHelp[];
extern const char NormalCurveToleranceHelp[];
extern const char NormalJumpToleranceHelp[];
extern const char NormalCreaseToleranceHelp[];
extern const char ColorCurveTypeHelp[];
extern const char ColorCurveToleranceHelp[];
extern const char ColorJumpToleranceHelp[];
extern const char ColorCreaseToleranceHelp[];
extern const char TextureCoordinateCurveTypeHelp[];
extern const char TextureCoordinateCurveToleranceHelp[];
extern const char TextureCoordinateJumpToleranceHelp[];
extern const char TextureCoordinateCreaseToleranceHelp[];

// Animation sheet and its root-motion choices
extern const char AnimationSettingsHelp[];
extern const char OversamplingHelp[];
extern const char RootMotionTypeHelp[];
// The three root-motion choices; the list that holds them has no text, so help exists for the
// combo and for each choice only.
extern const char NoRootMotionAccumulationHelp[];
extern const char ConstantMotionExtractionCMEHelp[];
extern const char VariableDeltaAccumulationVDAHelp[];

// Root-motion tolerances 158 .. 163, inside choice 177
extern const char RootMotionToleranceHelp[];

// Bone animation sheet
extern const char BoneAnimationSettingsHelp[];

// Curve-fitting block (animation and bone animation sheets)
extern const char ReduceCurvesWherePossibleHelp[];
// The texts of this block appear on both the animation and the bone animation sheet, so a wording
// that fits just one of them would mislead on the other.
extern const char StoreUnchangingTracksHelp[];
extern const char CompressAnimationDataHelp[];
// Start of three sets of six entries, for position, orientation and scale/shear. In each set the
// entry that allows jumps or creasing stands directly before its tolerance.
extern const char PositionCurveTypeHelp[];
extern const char PositionCurveToleranceHelp[];
extern const char AllowPositionJumpsHelp[];
extern const char PositionJumpToleranceHelp[];
extern const char AllowPositionCreasingHelp[];
extern const char PositionCreaseToleranceHelp[];
extern const char OrientationCurveTypeHelp[];
extern const char OrientationCurveToleranceHelp[];
extern const char AllowOrientationJumpsHelp[];
extern const char OrientationJumpToleranceHelp[];
extern const char AllowOrientationCreasingHelp[];
extern const char OrientationCreaseToleranceHelp[];
extern const char ScaleShearCurveTypeHelp[];
extern const char ScaleShearCurveToleranceHelp[];
extern const char AllowScaleShearJumpsHelp[];
extern const char ScaleShearJumpToleranceHelp[];
extern const char AllowScaleShearCreasingHelp[];
extern const char ScaleShearCreaseToleranceHelp[];

#endif
