// The help texts of the export settings.

#include "export/tessom_settings_help.h"

// Include block and art-tool data (every object sheet; 66 also in the file sheet)
const char IncludeArtToolSpecificDataHelp[] =
    "This checkbox controls whether or not extra attributes and properties of this item will be "
    "included in the exported file.  If it is checked, all attributes and properties attached to the "
    "item will be included in the exported file.  Otherwise, no extra data will be stored.";
// A const array at namespace scope has internal linkage in C++ unless an extern declaration comes
// first, so these texts reach other source files only through the header included above. Each text
// is built from adjacent literals that the compiler joins without adding anything. The space
// before a closing quote is therefore what keeps two words apart, and rewrapping must preserve it.
const char IncludeReferenceInExportHelp[] =
    "This checkbox controls whether or not there is any mention of this item in the exported file "
    "whatsoever.  If it is not checked, neither a record for this item nor its data will appear in "
    "the file.";
// Together with the reference checkbox this gives three outcomes: no mention at all, a record
// without data, or a record with data. Data without a record is not possible, because clearing the
// reference removes both.
const char IncludeDataInExportHelp[] =
    "This checkbox controls whether or not the data of this item will be stored.  If it is checked, "
    "the data will be stored.  If it is not checked, a reference that this object existed can still "
    "be stored, but the data will not be.";

// Root sheet
const char RootSettingsHelp[] = "These are all the export settings.";
// These texts have static storage and are constant-initialized. A pointer to one stays valid for
// the whole run, and it can be used even from another file's static initializers.
const char MainWindowWidthHelp[] = "This value controls the width of the export settings window.";
const char MainWindowHeightHelp[] = "This value controls the height of the export settings window.";
const char AutoCloseOnExitHelp[] =
    "If this checkbox is checked, the export progress window will automatically close itself when the "
    "export is complete.";

// File sheet and its choices
const char FileSettingsHelp[] =
    "These are settings that affect the entire file, such as what type of file compression should be "
    "used, and how separate file records should be aligned.";
// The advice to leave this checked is part of the text, so it has to agree with the default that
// the file sheet's builder gives the setting.
const char IncludeExporterInfoHelp[] =
    "When checked, the name and version of this exporter will be included in the exported file.  "
    "Otherwise, no exporter information will appear.  It is recommended that you always leave this "
    "checked, since it incurs very little overhead but makes it easier for the source exporter to be "
    "identified in the event that you need to send an art file to Morlens, Inc. for debugging.";
// The choices are one pass-through plus two handednesses times two up axes, five in all. Each has
// its own text below.
const char CoordinateSystemHelp[] =
    "This combobox controls what coordinate system the file will be natively stored in.";
const char UseToolsCoordinatesHelp[] = "This setting passes through the tool's coordinate system unchanged.";
// Going from right-handed Y-up to right-handed Z-up is a pure rotation: (x, y, z) becomes (x, -z,
// y), so the up vector (0, 1, 0) turns into (0, 0, 1) and triangle winding is unaffected.
const char RightHandedYUpHelp[] =
    "This setting gives the file a right-handed coordinate system with the Y axis pointing up.";
const char RightHandedZUpHelp[] =
    "This setting gives the file a right-handed coordinate system with the Z axis pointing up.";
// Changing handedness needs a mirroring, for example negating one axis. That reverses the apparent
// winding of triangles, which matters to anyone who also uses the clockwise-triangles setting of
// the mesh sheet.
const char LeftHandedYUpHelp[] =
    "This setting gives the file a left-handed coordinate system with the Y axis pointing up.";
const char LeftHandedZUpHelp[] =
    "This setting gives the file a left-handed coordinate system with the Z axis pointing up.";
// This checkbox only switches rescaling on. The target comes from the units-per-meter value, so
// the two texts refer to each other and should be reworded together.
const char RescaleSceneOnExportHelp[] =
    "When checked, the scene will be rescaled during export to the desired units per meter that you "
    "specify in the associated units per meter edit box.";
// The value is a density, not a factor. A scene in centimeters has 100 units per meter; asking for
// 1 means scaling by 1 / 100, so a coordinate of 250 becomes 2.5. A larger value gives larger
// coordinates.
const char UnitsPerMeterHelp[] =
    "If scene rescaling is enabled, this value controls the desired output units per meter to which "
    "to scale.";
// Three choices follow: none, and two generations of the same compressor. The none and newer texts
// are written as opposites, loading speed against file size, while the older one is described as a
// matter of compatibility.
const char FileCompressionHelp[] =
    "This combobox controls what type of compression is used to compress the exported file.";
const char NoCompressionHelp[] =
    "This setting disables all file-level compression.  This will result in larger files, but they "
    "will load much faster because they do not have to be decompressed.  Select this option if your "
    "only concern is file loading speed.";
const char Tavik0CompressionHelp[] =
    "This setting enables an older version of Tavik file compression, Morlens' custom compressor.  "
    "Unless you are concerned about backwards compatibility, you should use Tavik-1 compression "
    "instead, since it compresses and decompresses faster.";
const char Tavik1CompressionHelp[] =
    "This setting enables Tavik file compression, Morlens' custom compressor.  This reduces file size "
    "considerably, but takes extra time during run-time file loading, since the decompression is "
    "expensive.  Select this option if file size is your primary concern.";
// Alignment rounds a record's start up to a multiple of the value. If the previous record ends at
// byte 130, alignment 4 starts the next at 132 and alignment 128 starts it at 256, so large values
// cost padding for each record.
const char ObjectAlignmentHelp[] =
    "This slider controls the alignment of individual records in the resulting file.  There is "
    "usually no reason to change this setting from 4 (meaning 4-byte alignment) unless you have "
    "special load-and-go concerns, such as needing textures to be 128-byte aligned on a particular "
    "console so you don't have to rearrange them after loading to use them.";
// Vertex buffers have their own alignment so that they can be strict without padding the other
// records. A buffer that would start at byte 100 moves to 128 with the value 32, but stays at 100
// with the value 4.
const char VertexObjectAlignmentHelp[] =
    "This slider controls the alignment of vertex buffers in the resulting file.  There is usually no "
    "reason to change this setting from 32 (meaning 32-byte alignment) unless you no longer wish to "
    "use the optimized blenders which usually require 32-byte alignment on most platforms.";
// This table concerns the fixed record layout, and the next setting concerns fields whose layout
// varies. They are separate switches, so a file can carry one description without the other.
const char IncludeTypeTableHelp[] =
    "When checked, structural information will be included in the file that defines the file format, "
    "such any version of Tessom greater than (or equal to) 2.0 will be able to read it.  If you do "
    "not check this, the file will not be backwards or forwards compatible with anything but the "
    "current SDK release you're using, so do not un-check this box unless you are positive you really "
    "need to save the (minimal) amount of overhead that this structure incurs.";
// Vertex arrays are named here because their layout depends on the mesh settings: the number of
// bones, texture coordinates and colors per vertex changes what a vertex contains, so a reader
// needs a description to parse it.
const char IncludeVariantTypesHelp[] =
    "When checked, the exported file will include structural information necessary to parse extended "
    "and flexible data fields, such as vertex arrays and art tool extensions.  The only time this "
    "checkbox should be un-checked is if you are not using any of this data.";

// Placement combos of the file sheet
const char PlacementComboHelp[] = "This combobox selects the file section in which to put this type of data.";
// This goes with choice 124 of a placement combo, the one selected at first. Because the normal
// place depends partly on where other types go, forcing one type into a section can also move
// types still left on this choice.
const char AllowDefaultPlacementHelp[] =
    "When this option is selected, then the type will be stored wherever it would normally go in the "
    "file format, which is in part determined by where other types are going.  Select a specific "
    "section instead if you want to force this type and its descendents into another section.";
// The wording names no section number, so it fits all eight section choices. Their ids are 0x20000
// plus the section, so section 3 is choice 0x20003 and the last, section 7, is 0x20007.
const char SectionChoiceHelp[] = "A section in the file format.";

// Texture sheet
const char TextureSettingsHelp[] = "These settings control how textures are exported.";
// Closest can mean up or down: 100 lies 28 below 128 and 36 above 64, so 128 is nearer, while 90
// is nearer to 64. Width and height have separate switches, so a texture may be adjusted on one
// side only.
const char ForceWidthToClosestPowerOf2Help[] =
    "When this checkbox is checked, textures are resized to ensure that their widths are a power of 2 "
    "(which is required for most 3D hardware).";
// This is an upper limit, not a target size: with 512, a texture 2048 wide is reduced and one 256
// wide has nothing to reduce. Limiting one side alone can change the aspect ratio.
const char MaximumWidthHelp[] =
    "All textures are resized to ensure that their widths are not greater than the value of this "
    "slider.";
const char ForceHeightToClosestPowerOf2Help[] =
    "When this checkbox is checked, textures are resized to ensure that their heights are a power of "
    "2 (which is required for most 3D hardware).";
const char MaximumHeightHelp[] =
    "All textures are resized to ensure that their heights are not greater than the value of this "
    "slider.";
// A full MIP chain adds about one third to the size, since each level has a quarter of the pixels
// of the one before: 1/4 + 1/16 + 1/64 and so on approaches 1/3. The next three settings matter
// only while this is on.
const char GenerateMIPMapsHelp[] =
    "When this checkbox is checked, the exporter will automatically generate MIP map images for this "
    "texture.  This takes up more space in the file, but can reduce the amount of time taken to "
    "process the texture at run-time, since its MIP maps are already generated.";
// Widths halve from level to level. For a texture 256 wide and a minimum of 32, the chain passes
// through 128 and 64 and ends at 32.
const char MinimumWidthHelp[] =
    "When MIP maps are being generated, they will only be generated until this minimum width is "
    "reached.";
const char MinimumHeightHelp[] =
    "When MIP maps are being generated, they will only be generated until this minimum height is "
    "reached.";
// The level count and the two minimum sizes are independent limits, and the first one reached ends
// the chain. A generous count therefore has no effect on a small texture.
const char MaximumMIPMapLevelsHelp[] =
    "When MIP maps are being generated, at most this many MIP levels will be generated (they may stop "
    "sooner because they've hit the minimum width or height).";
// Four format combos cover two questions, whether the texture has alpha and whether it sits in the
// normal or bump channel. This one and the next cover the textures outside that channel.
const char NoAlphaFormatHelp[] = "This combobox controls the texture format for textures that have no alpha channel.";
const char AlphaFormatHelp[] = "This combobox controls the texture format for textures that have alpha channels.";
// Normal and bump maps have their own combos because compression that looks fine on a color
// picture can visibly disturb lighting. Separate settings let them keep a more exact format.
const char NormalBumpWithoutAlphaFormatHelp[] =
    "This combobox controls the texture format for textures that are in the normal-map/bump-map "
    "channel, and have no alpha channels.";
const char NormalBumpWithAlphaFormatHelp[] =
    "This combobox controls the texture format for textures that are in the normal-map/bump-map "
    "channel, and have an alpha channel.";

// Texture format choices (list 23, the same in all four format combos; the Pelk choices' properties 24 and 106 share their texts)
const char RawRGB555Help[] =
    "This setting stores textures as uncompressed, 2-byte per pixel, 5-bit per channel RGB data.";
// The bits add up to 5 + 6 + 5 = 16, filling both bytes. Green gets 64 levels where red and blue
// get 32. The 5-5-5 format uses 15 bits and leaves one over.
const char RawRGB565Help[] =
    "This setting stores textures as uncompressed, 2-byte per pixel, 5-bit per channel RGB data, with "
    "the green channel using an extra bit.";
// The sixteenth bit carries alpha here, so a pixel is either fully opaque or fully transparent.
// Anything that needs soft edges needs a format with more alpha bits.
const char RawRGBA5551Help[] =
    "This setting stores textures as uncompressed, 2-byte per pixel, 5-bit per channel RGB data, with "
    "a 1 bit alpha channel.";
// Four bits for each of four channels also make 16, with 16 levels per channel. Alpha gains steps
// compared with 5-5-5-1, at the price of coarser color.
const char RawRGBA4444Help[] =
    "This setting stores textures as uncompressed, 2-byte per pixel, 4-bit per channel RGBA data.";
// Three bytes per pixel is less than the four of the RGBA format, but pixels do not start on
// 4-byte boundaries. A 256 by 256 texture takes 196,608 bytes here, 262,144 with alpha and 131,072
// in a 2-byte format.
const char RawRGB888Help[] =
    "This setting stores textures as uncompressed, 3-byte per pixel, 8-bit per channel RGB data.";
const char RawRGBA8888Help[] =
    "This setting stores textures as uncompressed, 4-byte per pixel, 8-bit per channel RGBA data.";
// The BGR texts mirror the six RGB ones with the same sizes and bit depths. Only red and blue
// trade places, so a reader that assumes the wrong order shows red surfaces as blue while green
// looks right.
const char RawBGR555NoCompressionHelp[] =
    "This setting stores textures as uncompressed, 2-byte per pixel, 5-bit per channel BGR data.";
const char RawBGR565NoCompressionHelp[] =
    "This setting stores textures as uncompressed, 2-byte per pixel, 5-bit per channel BGR data, with "
    "the green channel using an extra bit.";
const char RawBGRA5551NoCompressionHelp[] =
    "This setting stores textures as uncompressed, 2-byte per pixel, 5-bit per channel BGR data, with "
    "a 1 bit alpha channel.";
const char RawBGRA4444NoCompressionHelp[] =
    "This setting stores textures as uncompressed, 2-byte per pixel, 4-bit per channel BGRA data.";
const char RawBGR888NoCompressionHelp[] =
    "This setting stores textures as uncompressed, 3-byte per pixel, 8-bit per channel BGR data.";
const char RawBGRA8888NoCompressionHelp[] =
    "This setting stores textures as uncompressed, 4-byte per pixel, 8-bit per channel BGRA data.";
// The text is word for word the same as that of the Pelk0 choice with alpha, though each has its
// own array. A change to one normally belongs in the other.
const char Pelk0StillImageCompressionHelp[] =
    "This is a backwards-compatibility option for storing images with Pelk0 image compression.  Use "
    "only for compatibility with Tessom versions 2.2 and earlier.";
// The scale runs against what users may expect: higher means smaller and blurrier, so this is a
// compression amount and not a quality. All four Pelk choices show this text, so it must not
// mention a particular version or alpha.
const char PelkCompressionHelp[] =
    "Pelk's compression ratio is adjustable.  The higher the value of this slider, the smaller the "
    "file size, but the image will become more blurry.  The lower the value, the more accurate the "
    "image, but the file size will be larger.";
// YUV separates brightness from color, which lets a codec spend less on color because the eye
// notices it less. In a normal map the channels are vector components, so that saving turns into
// wrong directions. This is why the default is passed in as YuvDefault when the choices are built.
const char CompressInYUVSpaceHelp[] =
    "This setting makes Pelk convert the texture to YUV prior to compressing.  You should turn this "
    "setting off if you are compressing something that is not a color map, like for example, a "
    "normal-map.";
const char Pelk0StillImageCompressionWithAlphaChannelHelp[] =
    "This is a backwards-compatibility option for storing images with Pelk0 image compression.  Use "
    "only for compatibility with Tessom versions 2.2 and earlier.";
// Unlike the S3TC formats, these images have to be unpacked before use, so the saving is in file
// size and not in the memory of the finished texture.
const char Pelk1StillImageCompressionHelp[] =
    "This setting stores textures as Pelk1-compressed images.  Storing images this way saves a lot of "
    "space, but takes longer to process at run-time since they must be decompressed before use.";
const char Pelk1StillImageCompressionWithAlphaChannelHelp[] =
    "This setting stores textures as Pelk1-compressed images with an alpha channel.  Storing images "
    "this way saves a lot of space, but takes longer to process at run-time since they must be "
    "decompressed before use.";
// S3TC works on blocks of 4 by 4 pixels. Two 16-bit colors and sixteen 2-bit selectors make 64
// bits, and 64 / 16 pixels gives the 4 bits per pixel. A 256 by 256 texture always takes 32,768
// bytes, whatever it shows.
const char S3TCNoAlphaHelp[] =
    "This setting stores textures as 4-bit-per-pixel S3TC compressed images.  This is a fixed "
    "compression ratio scheme which can be fed directly to 3D graphics hardware.";
// The size stays at 4 bits per pixel because one of a block's four selector values is given to
// transparent. Only three colors remain in such a block, which is the quality loss the text speaks
// of.
const char S3TCOneBitAlphaHelp[] =
    "This setting stores textures as 4-bit-per-pixel S3TC compressed images, but trades some image "
    "quality for the ability to store 1-bit of alpha information per pixel (basically, an alpha "
    "mask).";
// The extra 4 bits per pixel hold an alpha value of their own for each pixel, giving 16 levels.
// This suits alpha with hard or irregular changes.
const char S3TCExplicitAlphaHelp[] =
    "This setting stores textures as 8-bit-per-pixel S3TC compressed images with an explicitly "
    "encoded alpha channel.";
// Alpha is stored as two 8-bit end values and sixteen 3-bit selectors per block, 16 + 48 = 64
// bits, so the size equals that of the explicit format. Smooth gradients come out better, while
// unrelated alpha values within a block come out worse.
const char S3TCInterpolatedAlphaHelp[] =
    "This setting stores textures as 8-bit-per-pixel S3TC compressed images with the alpha channel "
    "encoded in the same compressed fashion as the the colors.";
// Both candidates take 8 bits per pixel, so the pick changes quality and not file size. The
// exported format can therefore differ from texture to texture under one setting.
const char S3TCAutoAlphaHelp[] =
    "This setting tries both 8-bit-per-pixel S3TC formats and picks whichever one more faithfully "
    "reproduces the source texture.";

// Material, bone and model sheets
const char MaterialSettingsHelp[] = "These settings affect how materials are exported.";
const char BoneSettingsHelp[] = "These settings control how the bones of a model are exported.";
// The text separates the model record, which ties skeleton and meshes together, from the meshes
// and bones themselves. Those have sheets of their own.
const char ModelSettingsHelp[] =
    "These settings are for the structural records in the exported file that say what constitutes "
    "each model in the scene.  For example, a character's skeleton and meshes would make up a model.  "
    "A simple, rigid-mesh chair might also be a model.  These settings control how these records are "
    "stored.";

// Move-to-origin block
const char AnimationMoveToOriginHelp[] =
    "If this checkbox is checked, the initial displacement of the root bone in an animation is "
    "extracted and stored separately.  This allows the animation to be animated anywhere in world "
    "space while still having the exported animation act as if it was made at the origin.";
// The move-to-origin block is shared by sheets, and its builder takes this text as an argument.
// That is why the animation and model versions exist side by side, while the axis texts below
// speak only of an object and fit both.
const char ModelMoveToOriginHelp[] =
    "If this checkbox is checked, the initial displacement of the root bone of a model is extracted "
    "and stored separately.  This allows the model to be modeled anywhere in world space while still "
    "having the exported model defined as if it was made at the origin.";

// Move-to-origin block, the six axes
const char XTranslationHelp[] =
    "If this checkbox is checked, move-to-origin will be allowed to move the object to 0 along the X "
    "axis.";
// Each axis is released separately. With X and Z allowed and Y not, a root starting at (5, 2, 3)
// goes to (0, 2, 0), so a character keeps its height above the ground.
const char YTranslationHelp[] =
    "If this checkbox is checked, move-to-origin will be allowed to move the object to 0 along the Y "
    "axis.";
const char ZTranslationHelp[] =
    "If this checkbox is checked, move-to-origin will be allowed to move the object to 0 along the Z "
    "axis.";
// The orientation texts follow the same pattern with rotation in place of movement. Allowing only
// the up axis cancels the heading a character started with and leaves its lean alone.
const char XOrientationHelp[] =
    "If this checkbox is checked, move-to-origin will be allowed to rotate the object around the X "
    "axis.";
const char YOrientationHelp[] =
    "If this checkbox is checked, move-to-origin will be allowed to rotate the object around the Y "
    "axis.";
const char ZOrientationHelp[] =
    "If this checkbox is checked, move-to-origin will be allowed to rotate the object around the Z "
    "axis.";

// Mesh sheet
const char MeshSettingsHelp[] = "These settings control how meshes are exported.";
// Take bones Hips, Spine and Arm in a chain, a mesh on Arm, and Arm excluded by the user. Checked,
// the mesh binds to Spine, or to Hips if Spine is excluded too. Unchecked, it still names Arm.
const char BindMeshesToNearestParentHelp[] =
    "If this checkbox is checked, the mesh will look for parent bones that have been included in the "
    "file if their own bone has specifically been unincluded by the user.  If the box is not checked, "
    "then meshes always bind to their own bone, even if it has been unincluded.";
// The gain is half the index data: 10,000 triangles need 30,000 indices, which is 120,000 bytes at
// 32 bits and 60,000 at 16. The limit applies to the vertices of one mesh, not to the whole file.
const char TruncateVertexIndicesTo16BitHelp[] =
    "If this checkbox is checked, then the index list for each mesh will show up as 16-bit values in "
    "the exported file, rather than 32-bit values which is the default.  Note that any mesh that has "
    "more than 65,356 vertices cannot be exported properly with 16-bit indices, since 16 bits is not "
    "enough to store that range of values.";
// Winding decides which side of a triangle counts as its front. A renderer that culls back faces
// must be set to the same convention, or meshes appear inside out.
const char UseClockwiseTrianglesHelp[] =
    "If this checkbox is checked, the triangles for each mesh will be wound clockwise, instead of the "
    "default, which is counter-clockwise.";
// A mesh of 100 triangles with 20 marked two-sided leaves with 120. As the copies face the other
// way with opposite normals, they cannot reuse vertices that carry the original normals, so the
// vertex count can grow too.
const char Double2SidedTrianglesHelp[] =
    "If this checkbox is checked, the exporter will double any triangles marked as two-sided, with "
    "one set of triangles having opposite winding and normals.";
// This switch decides whether skinning is exported at all, and the bones-per-vertex slider only
// refines it. With the box cleared the meshes are rigid and the slider has nothing to limit.
const char AllowVertexWeightingHelp[] =
    "If this checkbox is checked, vertices which are smooth skinned to a skeleton will be exported as "
    "such.  If it is not checked, then all meshes will be forced to be rigid, even if they were "
    "skinned in the scene.";
// The selection goes by influence, not by bone order. For weights 0.15, 0.5, 0.05 and 0.3 and a
// limit of 2, the bones with 0.5 and 0.3 stay.
const char BonesPerVertexHelp[] =
    "This slider controls how many bones can influence any given vertex.  If there are more bones "
    "influencing a vertex than this number, only the most influencial ones will be considered.";
const char AllowTextureCoordinatesHelp[] =
    "If this checkbox is checked, texture coordinates will be allowed in the exported file.  If it is "
    "not checked, texture coordinates will not be present in the exported file, even if they appear "
    "in the scene.";
// This counts coordinate sets, while the elements slider below counts the numbers within one set.
// Two sets of UV make 2 * 2 = 4 numbers per vertex.
const char CoordsPerVertexHelp[] =
    "This slider controls the maximum number of texture coordinates a vertex is allowed to have.  If "
    "a mesh has more than this many texture coordinate channels assigned, the extra ones will not "
    "appear in the exported file.";
// The slider alone is a maximum; with this box it also becomes a minimum, so meshes end up with
// the same number of sets. With a setting of 2, a mesh with one set gets a dummy second one. The
// quoted name is the label of another control and has to follow it if that label changes.
const char InsertDummyCoordsIfMissingHelp[] =
    "If this checkbox is checked, and a mesh does not have the number of texture channels indicated "
    "by the \"Coords per vertex\" slider, dummy coords will be inserted to fill in.  If this checkbox "
    "is not checked, then the mesh will simply have less channels than the number specified by the "
    "slider.";
const char ElementsPerCoordHelp[] =
    "This slider controls the maximum number of elements in a single texture coordinate.  For UV, "
    "this should be set to 2, and for UVW it should be set to 3, and so on.";
const char AllowVertexColorsHelp[] =
    "If this checkbox is checked, vertex colors will be allowed in the exported file.  If it is not "
    "checked, vertex colors will not be present in the exported file, even if they appear in the "
    "scene.";
const char ColorsPerVertexHelp[] =
    "This slider controls the maximum number of vertex colors a vertex is allowed to have.  If a mesh "
    "has more than this many vertex color channels assigned, the extra ones will not appear in the "
    "exported file.";
// White is a neutral filler because renderers usually multiply vertex color into the surface
// color, and multiplying by 1 changes nothing. Black would turn the mesh dark.
const char InsertDummyColorsIfMissingHelp[] =
    "If this checkbox is checked, and a mesh does not have the number of vertex color channels "
    "indicated by the \"Color per vertex\" slider, white colors will be inserted to fill in.  If this "
    "checkbox is not checked, then the mesh will simply have less colors than the number specified by "
    "the slider.";
// Three or four elements is the choice between dropping and keeping vertex alpha. Together with
// the number of colors it sets the size: two RGBA colors make 8 values per vertex.
const char ElementsPerColorHelp[] =
    "This slider controls the maximum number of elements in a single vertex color.  For RGB, this "
    "should be set to 3, and for RGBA it should be set to 4, and so on.";
// Only the first and third elements trade places: 10, 20, 30, 40 in RGBA order becomes 30, 20, 10,
// 40. Green and alpha stay where they are. The setting concerns vertex colors, not the texture
// formats.
const char SwapRAndBChannelsHelp[] =
    "If this checkbox is checked, all vertex colors for this mesh will have their red and blue "
    "channels swapped.  This means the format will be (in byte order) BGRA instead of RGBA and so "
    "forth.  Usually, the reason to check this box is because you're using a Direct3D fixed-function "
    "pipeline, or something similar.";
// Tangents, binormals and their cross product are three separate switches, because each adds a
// vector to every vertex and a shader may need only some of them.
const char IncludeTangentVectorsHelp[] =
    "If this checkbox is checked, the exporter will compute and store tangent vectors for all the "
    "vertices in the mesh.";
const char IncludeBinormalVectorsHelp[] =
    "If this checkbox is checked, the exporter will compute and store binormal vectors for all the "
    "vertices in the mesh.";
// The cross product shows whether the texture is mirrored on the surface. Tangent (1, 0, 0) and
// binormal (0, 1, 0) give (0, 0, 1), but the mirrored binormal (0, -1, 0) gives (0, 0, -1).
const char IncludeCrossVectorsHelp[] =
    "If this checkbox is checked, the exporter will compute and store tangent-cross-binormal vectors "
    "for all the vertices in the mesh.";
// A collision test can first check each bone's bounds and then look only at the triangles listed
// for the bones that were hit, instead of walking the whole mesh.
const char IncludePerBoneTriangleArraysHelp[] =
    "When this checkbox is checked, the exported file will include an triangle index array for each "
    "bone used by this mesh.  This allows collision detection algorithms to optimize their tests "
    "based on bone-based operations before operating on the triangles directly.";
// A point on the border of two materials can be exported as two vertices, one for each side. This
// information lets a tool recognize them as the same point again.
const char IncludeTopologyInformationHelp[] =
    "When this checkbox is checked, the exported file will include information such as which "
    "triangles were neighboring eachother, which vertices were generated due to material boundaries, "
    "etc.  If you do not need this information, you will want to un-check this option so as not to "
    "waste space in the resulting file.";
const char IncludeVertexAnnotationHelp[] =
    "When this checkbox is checked, the exported file will include any vertex-based, non-rendering "
    "data that exists in the art tool.  If it is not checked, then this data isn't included.";
// Indexing pays off when values repeat. If 1,000 vertices share 4 distinct values, the indexed
// form keeps 4 values plus indices, while the parallel form keeps 1,000 values.
const char UseIndexedVertexAnnotationHelp[] =
    "When this checkbox is checked, vertex annotation will be stored in the file as index/data pairs.  "
    "If it is not checked, then it will be stored as a parallel array to the normal vertex data.  The "
    "same data is stored either way, this simply controls the way in which it is encoded.";
// The setting turns the direction of the map around. Unchecked, entry v names the annotation of
// vertex v. Checked, entry a names the vertex that annotation a belongs to, so annotations on
// vertices 5 and 900 alone give just the two entries 5 and 900. A reader must know which form it
// has, as both are plain index lists.
const char UseSparselyIndexedVertexAnnotationHelp[] =
    "When this checkbox is checked, vertex annotation indices map from the annotation number to the "
    "vertex number. If not checked, then the indices map from the vertex number to the annotation "
    "number. The unchecked option is by far the most intuitive, and this box should only be checked "
    "after referring to the Tessom documentation on this subject.";
const char IncludeTriangleAnnotationHelp[] =
    "When this checkbox is checked, the exported file will include any triangle-based, non-rendering "
    "data that exists in the art tool.  If it is not checked, then this data isn't included.";
const char UseIndexedTriangleAnnotationHelp[] =
    "When this checkbox is checked, triangle annotation will be stored in the file as index/data "
    "pairs.  If it is not checked, then it will be stored as a parallel array to the normal triangle "
    "data.  The same data is stored either way, this simply controls the way in which it is encoded.";
// This is the triangle counterpart of the vertex setting, with the same two directions. The two
// can differ in one mesh, so a reader cannot infer one from the other.
const char UseSparselyIndexedTriangleAnnotationHelp[] =
    "When this checkbox is checked, triangle annotation indices map from the annotation number to the "
    "triangle number. If not checked, then the indices map from the triangle number to the annotation "
    "number. The unchecked option is by far the most intuitive, and this box should only be checked "
    "after referring to the Tessom documentation on this subject.";
// This is the first of a chain: it turns snapshots on, the next setting decides whether their
// number is fixed, and the last gives that number. Each snapshot holds the mesh again, so the file
// grows with the count.
const char ExtractFrameByFrameHelp[] =
    "When this checkbox is checked, the exported file will include a snapshot of this mesh for "
    "various frames in the animation, depending on the parameters you specify.";
// For an animation of 300 frames and a frame count of 10, checking this gives 10 snapshots spread
// over the animation. Unchecked, it gives 300.
const char SetTotalFrameCountHelp[] =
    "When this checkbox is checked, you must specify a total number of frames to export for this "
    "mesh's snapshots.  These snapshots will be spaced evenly through the animation.  If you do not "
    "check this box, the mesh will have a snapshot taken at every frame.";
const char FrameCountHelp[] = "This value specifies the total number of frames to capture for this mesh.";
// This is the compact alternative to snapshots. The curves travel as vertex annotation, so a
// reader looks for them there and not in the vertex data proper.
const char CreateVertexMorphCurvesHelp[] =
    "When enabled, the movement during the animation of each vertex will be encoded as a spline curve "
    "and stored as vertex annotation data. This allows frame-by-frame morph target data, but taking "
    "up far less room, and encoded as smooth splines rather than separate frames.";
// Degree sets how smoothly the pieces of a curve join: degree 0 holds a value and steps, 1 draws
// straight lines, 2 keeps the direction continuous and 3 also the curvature. Position, normal,
// color and texture coordinates each have the same four texts: degree, tolerance, jump and crease.
const char VertexPositionCurveTypeHelp[] =
    "This slider controls the degree of the b-spline curve used to fit the vertex position.  0 "
    "represents essentially still frames, whereas 3 represents full 3rd-degree b-splines, which are "
    "the types of curves most animation packages use natively.  2 is the most common setting, since "
    "2nd-degree b-splines usually represent most animations sufficiently smoothly, and they are "
    "cheaper to evaluate at run-time, which means lower CPU usage for playing back the animation.";
// The unit is that of the scene, so the same number means different things. A tolerance of 0.1 is
// one millimeter in a scene in centimeters and ten centimeters in one in meters.
const char VertexPositionCurveToleranceHelp[] =
    "This is the amount of leeway to give the compressor when fitting the vertex position, expressed "
    "in the art tool's system units.  The lower the number, the more accurate the playback, but the "
    "larger the exported file.";
// With positions 0, 1, 2, 50, 51 and a tolerance of 10, only the step of 48 from 2 to 50 counts as
// a jump. Without that a smooth curve would sweep through the space between.
const char VertexPositionJumpToleranceHelp[] =
    "This value determines how big a jump the position of a vertex must make before the motion fitter "
    "decides that it has 'teleported' and should simply jump from one place to another.  The lower "
    "the value, the less distance an object must jump before the motion fitter considers it to have "
    "jumped.";
// A crease keeps the position continuous and breaks only the direction, as when a ball bounces. A
// jump breaks the position itself. This is why the two have separate tolerances.
const char VertexPositionCreaseToleranceHelp[] =
    "This value determines how sharp a turn the position of a vertex must make before the motion "
    "fitter decides that it should turn stiffly instead of smoothly.  The lower the value, the less "
    "sharp a turn has to be before the motion fitter considers it stiff.";
const char NormalCurveTypeHelp[] =
    "This slider controls the degree of the b-spline curve used to fit the vertex normal.  0 "
    "represents essentially still frames, whereas 3 represents full 3rd-degree b-splines, which are "
    "the types of curves most animation packages use natively.  2 is the most common setting, since "
    "2nd-degree b-splines usually represent most animations sufficiently smoothly, and they are "
    "cheaper to evaluate at run-time, which means lower CPU usage for playing back the animation.";
// A component runs from -1 to +1, so two values of it differ by at most 2, where the range in the
// text comes from. Useful tolerances lie near the bottom of it, since 2 would accept a normal
// pointing the opposite way.
const char NormalCurveToleranceHelp[] =
    "This is the amount of leeway to give the compressor when fitting the vertex normal, expressed "
    "from zero to two (since normals go from -1 to +1).  The lower the number, the more accurate the "
    "playback, but the larger the exported file.";
const char NormalJumpToleranceHelp[] =
    "This value determines how big a jump the normal of a vertex must make before the motion fitter "
    "decides that it has 'teleported' and should simply jump from one place to another.  The lower "
    "the value, the less distance an object must jump before the motion fitter considers it to have "
    "jumped.";
const char NormalCreaseToleranceHelp[] =
    "This value determines how sharp a turn the normal of a vertex must make before the motion fitter "
    "decides that it should turn stiffly instead of smoothly.  The lower the value, the less sharp a "
    "turn has to be before the motion fitter considers it stiff.";
const char ColorCurveTypeHelp[] =
    "This slider controls the degree of the b-spline curve used to fit the vertex colors.  0 "
    "represents essentially still frames, whereas 3 represents full 3rd-degree b-splines, which are "
    "the types of curves most animation packages use natively.  2 is the most common setting, since "
    "2nd-degree b-splines usually represent most animations sufficiently smoothly, and they are "
    "cheaper to evaluate at run-time, which means lower CPU usage for playing back the animation.";
// Colors run from 0 to 1, so a tolerance of 0.01 is about two and a half of the 255 steps of an
// 8-bit channel.
const char ColorCurveToleranceHelp[] =
    "This is the amount of leeway to give the compressor when fitting the vertex colors, expressed "
    "from zero to one.  The lower the number, the more accurate the playback, but the larger the "
    "exported file.";
// A typical jump is a blinking light, whose color goes from 1 to 0 in one frame. Fitted smoothly,
// it would fade instead.
const char ColorJumpToleranceHelp[] =
    "This value determines how big a jump the colors of a vertex must make before the motion fitter "
    "decides that it has 'teleported' and should simply jump from one place to another.  The lower "
    "the value, the less distance an object must jump before the motion fitter considers it to have "
    "jumped.";
const char ColorCreaseToleranceHelp[] =
    "This value determines how sharp a turn the colors of a vertex must make before the motion fitter "
    "decides that it should turn stiffly instead of smoothly.  The lower the value, the less sharp a "
    "turn has to be before the motion fitter considers it stiff.";
const char TextureCoordinateCurveTypeHelp[] =
    "This slider controls the degree of the b-spline curve used to fit the vertex texture "
    "coordinates.  0 represents essentially still frames, whereas 3 represents full 3rd-degree "
    "b-splines, which are the types of curves most animation packages use natively.  2 is the most "
    "common setting, since 2nd-degree b-splines usually represent most animations sufficiently "
    "smoothly, and they are cheaper to evaluate at run-time, which means lower CPU usage for playing "
    "back the animation.";
// The tolerance is a share of the texture, so its effect in pixels grows with the size: 0.001 is
// about one texel in a texture 1,024 wide and about four in one 4,096 wide.
const char TextureCoordinateCurveToleranceHelp[] =
    "This is the amount of leeway to give the compressor when fitting the vertex texture coordinates, "
    "expressed as zero to one, covering the whole texture size.  The lower the number, the more "
    "accurate the playback, but the larger the exported file.";
// Scrolling coordinates that wrap are the usual case: going from 0.98 to 0.02 is a step of 0.96 in
// value, though the picture moves on by only 0.04. Fitted as a jump, the wrap does not run
// backwards through the texture.
const char TextureCoordinateJumpToleranceHelp[] =
    "This value determines how big a jump the texture coordinates of a vertex must make before the "
    "motion fitter decides that it has 'teleported' and should simply jump from one place to another.  "
    "The lower the value, the less distance an object must jump before the motion fitter considers it "
    "to have jumped.";
const char TextureCoordinateCreaseToleranceHelp[] =
    "This value determines how sharp a turn the texture coordinates of a vertex must make before the "
    "motion fitter decides that it should turn stiffly instead of smoothly.  The lower the value, the "
    "less sharp a turn has to be before the motion fitter considers it stiff.";

// Animation sheet and its root-motion choices
const char AnimationSettingsHelp[] = "These settings control how the entire animation of the scene is exported.";
// The 2x is only wording, so it does not follow the slider's default by itself. More samples give
// the fitter more to follow between frames and take longer to process.
const char OversamplingHelp[] =
    "This slider controls the amount of oversampling for the animation.  The recommended oversampling "
    "is 2x, but for certain situations you may want more or less.";
// Three ways follow: keep the motion as it is, split off a constant part, or keep the full curve
// and accumulate at playback. They matter for loops whose last root position differs from the
// first.
const char RootMotionTypeHelp[] =
    "This setting selects how you would like looping animations that move the model (such as "
    "forward-moving walk cycles) to be played back at run-time.";
// With root positions 0, 3, 4, 6 in a walk cycle, a loop played this way snaps from 6 back to 0 on
// each repeat.
const char NoRootMotionAccumulationHelp[] = "This setting leaves the animation as-is, with no motion accumulation.";
// For root positions 0, 3, 4, 6 the constant part is 6 / 3 = 2 per frame and the offsets are 0, 1,
// 0, 0. The offsets start and end at zero, so the loop joins, and the playback need only add a
// steady movement.
const char ConstantMotionExtractionCMEHelp[] =
    "This setting stores root motion as a constant movement plus a non-constant offset.";
// Here 0, 3, 4, 6 stays one curve, and playback takes differences along it, adding the full 6 each
// time the loop comes round. The uneven speed is kept, at the cost of more work at run-time.
const char VariableDeltaAccumulationVDAHelp[] =
    "This setting stores root motion as a regular curve, and calculates accumulation at run-time.";

// Root-motion tolerances 158 .. 163, inside choice 177
const char RootMotionToleranceHelp[] =
    "This slider controls the metric used to determine whether or not a root bone has been displaced "
    "for purposes of accumulation, or whether it has effectively stayed in the same place (modulo "
    "small differences between the first and last frame).  If you're not getting the motion "
    "accumulation you expect, lower the value.If you're getting accumulation in a direction you don't "
    "want, increase the value.";

// Bone animation sheet
const char BoneAnimationSettingsHelp[] =
    "These settings control the export settings for the animation of a particular bone.  You can use "
    "per-bone settings to prevent certain bones from being part of the exported animation (either for "
    "saving space in the file, or if you don't actually want their motion to be part of the "
    "playback), or to change the accuracy settings for motion compression for specific bones that are "
    "playback back poorly.";

// Curve-fitting block (animation and bone animation sheets)
const char ReduceCurvesWherePossibleHelp[] =
    "If this checkbox is checked, the exporter will look at all the curves it generates to see "
    "whether or not they can be simplified to lower degree splines than you may have requested.  If "
    "it can, it will, which can save a considerable amount of space in the file as well as a great "
    "deal of playback evaluation time.  It is best to always leave this option checked unless you "
    "have a specific application need for a particular degree of curve.";
// When this is off, a constant track leaves nothing in the file, so playback has to take that
// value from elsewhere, such as the model's rest pose. Turn it on when an animation must hold a
// value that differs from that pose.
const char StoreUnchangingTracksHelp[] =
    "If this checkbox is checked, the exporter will store tracks that do not change over the course "
    "of the animation.  If it is unchecked, it will attempt to conserve space in the exported file by "
    "not including the tracks at all.";
// Raw storage grows with length: 50 bones over 300 timesteps make 15,000 transforms. With the box
// cleared no curves are fitted, so the degrees and tolerances below have nothing to act on.
const char CompressAnimationDataHelp[] =
    "If this checkbox is checked, all animation data will be compressed as b-spline curves.  If "
    "unchecked, the animation data will be stored as raw snapshots of the skeleton at every timestep, "
    "which is usually quite a large amount of data.";
// Position, orientation and scale/shear each have six texts in the same order: degree, tolerance,
// jump switch, jump tolerance, crease switch, crease tolerance. The mesh sheet's curve texts have
// no switches of this kind.
const char PositionCurveTypeHelp[] =
    "This slider controls the degree of the b-spline curve used to fit the translational movement of "
    "the animation.  0 represents essentially still frames, whereas 3 represents full 3rd-degree "
    "b-splines, which are the types of curves most animation packages use natively.  2 is the most "
    "common setting, since 2nd-degree b-splines usually represent most animations sufficiently "
    "smoothly, and they are cheaper to evaluate at run-time, which means lower CPU usage for playing "
    "back the animation.";
const char PositionCurveToleranceHelp[] =
    "This is the amount of leeway to give the compressor when fitting the translational movement of "
    "the animation, expressed in the art tool's system units.  The lower the number, the more "
    "accurate the playback, but the larger the exported file.";
// The switch permits jumps and the tolerance after it says how large a step must be to count as
// one. With the switch off, the tolerance has no jump to decide about.
const char AllowPositionJumpsHelp[] =
    "If this checkbox is checked, the motion fitter is allowed to use discontinuous jumps in the "
    "position of an object if it thinks it matches the motion best.";
const char PositionJumpToleranceHelp[] =
    "This value determines how big a jump the position of an object must make before the motion "
    "fitter decides that it has 'teleported' and should simply jump from one place to another.  The "
    "lower the value, the less distance an object must jump before the motion fitter considers it to "
    "have jumped.";
// Without creases a sudden stop or bounce is rounded off, since the fitter may only use smooth
// curves. With them it can keep the corner, and a foot can stay planted on the ground.
const char AllowPositionCreasingHelp[] =
    "If this checkbox is checked, the motion fitter is allowed to use sharp creases in the position "
    "curve of an object if it thinks it matches the motion best.";
const char PositionCreaseToleranceHelp[] =
    "This value determines how sharp a turn the position of an object must make before the motion "
    "fitter decides that it should turn stiffly instead of smoothly.  The lower the value, the less "
    "sharp a turn has to be before the motion fitter considers it stiff.";
const char OrientationCurveTypeHelp[] =
    "This slider controls the degree of the b-spline curve used to fit the rotational movement of the "
    "animation.  0 represents essentially still frames, whereas 3 represents full 3rd-degree "
    "b-splines, which are the types of curves most animation packages use natively.  2 is the most "
    "common setting, since 2nd-degree b-splines usually represent most animations sufficiently "
    "smoothly, and they are cheaper to evaluate at run-time, which means lower CPU usage for playing "
    "back the animation.";
// Rotation errors grow with distance from the joint and add up along a chain of bones. One degree
// at a shoulder moves a hand 100 units away by about 1.75 units, so a value that looks harmless on
// one bone can show at its end.
const char OrientationCurveToleranceHelp[] =
    "This is the amount of leeway to give the compressor when fitting the rotational movement of the "
    "animation, expressed in degrees of rotation.  The lower the number, the more accurate the "
    "playback, but the larger the exported file.";
const char AllowOrientationJumpsHelp[] =
    "If this checkbox is checked, the motion fitter is allowed to use discontinuous jumps in the "
    "orientation of an object if it thinks it matches the motion best.";
// The measure is rotation within one frame, so a fast but real spin can look like a jump. At 30
// frames per second, three turns a second are already 36 degrees per frame.
const char OrientationJumpToleranceHelp[] =
    "This value determines how big a jump the orientation of an object must make before the motion "
    "fitter decides that it has 'teleported' and should simply jump from one heading to another.  The "
    "lower the value, the less rotation an object must undergo in one frame before the motion fitter "
    "considers it to have jumped.";
// A door that hits its stop is a typical orientation crease: the angle is continuous, but its
// speed ends at once.
const char AllowOrientationCreasingHelp[] =
    "If this checkbox is checked, the motion fitter is allowed to use sharp creases in the "
    "orientation curve of an object if it thinks it matches the motion best.";
const char OrientationCreaseToleranceHelp[] =
    "This value determines how sharp a turn the orientation of an object must make before the motion "
    "fitter decides that it should turn stiffly instead of smoothly.  The lower the value, the less "
    "sharp a turn has to be before the motion fitter considers it stiff.";
const char ScaleShearCurveTypeHelp[] =
    "This slider controls the degree of the b-spline curve used to fit the scaling and shearing of "
    "the animation.  0 represents essentially still frames, whereas 3 represents full 3rd-degree "
    "b-splines, which are the types of curves most animation packages use natively.  2 is the most "
    "common setting, since 2nd-degree b-splines usually represent most animations sufficiently "
    "smoothly, and they are cheaper to evaluate at run-time, which means lower CPU usage for playing "
    "back the animation.";
const char ScaleShearCurveToleranceHelp[] =
    "This is the amount of leeway to give the compressor when fitting the scaling and shearing of the "
    "animation.  The lower the number, the more accurate the playback, but the larger the exported "
    "file.";
const char AllowScaleShearJumpsHelp[] =
    "If this checkbox is checked, the motion fitter is allowed to use discontinuous jumps in the "
    "scaling and shearing of an object if it thinks it matches the motion best.";
// A common case is an object hidden by scaling it from 1 to 0 in one frame. Taken as a jump it
// vanishes at once, while a smooth fit would make it shrink visibly.
const char ScaleShearJumpToleranceHelp[] =
    "This value determines how big a jump the scaling and shearing of an object must make before the "
    "motion fitter decides that it has 'warped' and should simply jump from one scale to another.  "
    "The lower the value, the less scaling an object must undergo in one frame before the motion "
    "fitter considers it to have warped.";
const char AllowScaleShearCreasingHelp[] =
    "If this checkbox is checked, the motion fitter is allowed to use sharp creases in the scaling "
    "and shearing curve of an object if it thinks it matches the motion best.";
// This closes the third group of six, so a change to the wording of the crease tolerance has
// counterparts in the position and orientation groups and in the four curve groups of the mesh
// sheet.
const char ScaleShearCreaseToleranceHelp[] =
    "This value determines how sharp a scale an object must make before the motion fitter decides "
    "that it should scale stitfly instead of smoothly.  The lower the value, the less sharp a scale "
    "has to be before the motion fitter considers it stiff.";
