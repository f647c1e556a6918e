// The README's export of the example scene, run as a user runs it: the
// command is taken from the README itself, the host program loads the
// plug-in and examples/walker.ma and exports through the file translator;
// the written file is read back with the test reader.

#include "rt/tessom_transform.h"
#include "standin/maya/mel/maya_mel.h"
#include "tests/support/exported_file.h"
#include "tests/support/image_readers.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/track_curve_values.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace
{

// A plug-in of the README and the API version the host loads it with.
struct Build
{
    const char *Plugin;
    const char *Api;
};

std::ostream &operator<<(std::ostream &Out, const Build &Each)
{
    return Out << "API " << Each.Api;
}

// The commands of the README's sh blocks, lines joined where a backslash
// ends them, split into words as a shell splits them; those a shell would
// do more with than split (pipes, expansions) are left out.
std::vector<std::vector<std::string>> ReadmeCommands()
{
    std::ifstream Readme(std::string(TESSOM_EXAMPLES_DIR) + "/../README.md");
    std::vector<std::vector<std::string>> Commands;
    std::string Line, Command;
    bool InShell = false;
    while (std::getline(Readme, Line))
    {
        if (Line.rfind("```", 0) == 0)
        {
            InShell = !InShell && Line == "```sh";
            continue;
        }
        if (!InShell)
            continue;
        if (!Line.empty() && Line.back() == '\\')
        {
            Command += Line.substr(0, Line.size() - 1);
            continue;
        }
        Command += Line;
        std::vector<std::string> Words;
        std::string Problem;
        if (SplitShellWords(Command, Words, Problem))
            Commands.push_back(Words);
        Command.clear();
    }
    return Commands;
}

bool EndsWith(const std::string &Text, const std::string &End)
{
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// The README's export of the example scene for the build's plug-in, word
// for word, with the paths it gives from the source directory (the host
// program, the plug-in, the example scene) put where this build keeps them;
// empty when the README has none.
std::vector<std::string> ReadmeExport(const Build &Each)
{
    const std::string Plugin = Each.Plugin, PluginFile = Plugin.substr(Plugin.rfind('/') + 1);
    for (std::vector<std::string> Words : ReadmeCommands())
    {
        auto Has = [&](const std::string &Word) { return std::find(Words.begin(), Words.end(), Word) != Words.end(); };
        if (Words.empty() || !EndsWith(Words[0], "/maya_host") || !Has("build/export/maya/" + PluginFile) ||
            !Has("file -exportAll -type \"Tessom\" \"walker.ts2\""))
            continue;
        for (std::string &Word : Words)
        {
            if (&Word == &Words[0])
                Word = TESSOM_MAYA_HOST;
            else if (Word == "build/export/maya/" + PluginFile)
                Word = Plugin;
            else if (Word.rfind("examples/", 0) == 0)
                Word = std::string(TESSOM_EXAMPLES_DIR) + Word.substr(8);
        }
        return Words;
    }
    return {};
}

// Runs the README's export command for the build in Directory, the system's
// temporary directory being Temporary; its exit status.
int RunReadmeExport(const Build &Each, const std::string &Directory, const std::string &Temporary)
{
    std::vector<std::string> Words = ReadmeExport(Each);
    if (Words.empty())
        return -1;
    std::vector<char *> Arguments;
    for (std::string &Word : Words)
        Arguments.push_back(&Word[0]);
    Arguments.push_back(nullptr);
    pid_t Child = fork();
    if (Child == 0)
    {
        if (chdir(Directory.c_str()) != 0 || setenv("TMPDIR", Temporary.c_str(), 1) != 0)
            _exit(126);
        execv(Arguments[0], Arguments.data());
        _exit(127);
    }
    int Status = -1;
    if (Child < 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status))
        return -1;
    return WEXITSTATUS(Status);
}

// The README's export through each build, loaded back. The 4.0 build reads
// the colour map through Maya's image converter and image library, and
// leaves no temporary file behind.
class WalkerExample : public testing::TestWithParam<Build>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, RunReadmeExport(GetParam(), Directory.Path(), Temporary.Path()));
        ASSERT_TRUE(LoadExportedFile(Directory.File("walker.ts2"), &Exported)) << Exported.File.Error;
        Info = Exported.Info;
        EXPECT_EQ(std::vector<std::string>(), Temporary.Entries());
    }
    ScratchDirectory Directory, Temporary;
    ExportedFile Exported;
    const FileInfo *Info = nullptr;
};

INSTANTIATE_TEST_SUITE_P(EachBuild, WalkerExample,
                         testing::Values(Build{TESSOM_MAYA6_0_PLUGIN, "600"}, Build{TESSOM_MAYA4_0_PLUGIN, "400"}));

TEST_P(WalkerExample, TheReadmeExportGivesAModelWithTheThreeJointsWhereTheScenePutsThem)
{
    ASSERT_GE(Info->ModelCount, 1);
    const model *Walker = Info->Models[0];
    EXPECT_STREQ("hip", Walker->Name);
    const skeleton *Skeleton = Walker->Skeleton;
    ASSERT_NE(nullptr, Skeleton);
    EXPECT_STREQ("hip", Skeleton->Name);
    ASSERT_EQ(3, Skeleton->BoneCount);

    // Parents first: hip, knee, foot, each placed at the scene's time 1 (the
    // hip's turn starts at 0 degrees).
    const char *Names[] = {"hip", "knee", "foot"};
    const real32 WorldPositions[3][3] = {{0, 90, 0}, {0, 45, 5}, {0, 5, 0}};
    Transform World[3];
    for (int32 Bone = 0; Bone < 3; ++Bone)
    {
        SCOPED_TRACE(Names[Bone]);
        const bone &Written = Skeleton->Bones[Bone];
        EXPECT_STREQ(Names[Bone], Written.Name);
        EXPECT_EQ(Bone - 1, Written.ParentIndex);
        const Transform &Parent = Bone == 0 ? Walker->InitialPlacement : World[Bone - 1];
        MultiplyTransforms(&World[Bone], &Parent, &Written.Transform);
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            EXPECT_NEAR(WorldPositions[Bone][Axis], World[Bone].Position[Axis], 1e-4) << Axis;
            // The inverse world matrix undoes the world placement.
            EXPECT_NEAR(-WorldPositions[Bone][Axis], Written.InverseWorldTransform[3][Axis], 1e-4) << Axis;
        }
    }
    // The knee's weight bias travels as the knee's extended data.
    const VariantReference &Knee = Skeleton->Bones[1].ExtendedData;
    ASSERT_NE(nullptr, Knee.Type);
    bool HasWeightBias = false;
    for (const MemberDefinition *Member = Knee.Type; Member->Type != EndMember; ++Member)
        HasWeightBias = HasWeightBias || std::string(Member->Name) == "weightBias";
    EXPECT_TRUE(HasWeightBias);
}

TEST_P(WalkerExample, TheReadmeExportGivesTheModelItsSkinnedLegMesh)
{
    ASSERT_EQ(1, Info->MeshCount);
    const mesh *Leg = Info->Meshes[0];
    EXPECT_STREQ("legShape", Leg->Name);
    ASSERT_TRUE(Leg->PrimaryVertexData && Leg->PrimaryTopology);
    // 44 polygons in 92 triangles over 68 welded vertices.
    EXPECT_EQ(3 * 92, Leg->PrimaryTopology->IndexCount);
    EXPECT_EQ(68, Leg->PrimaryVertexData->VertexCount);
    ASSERT_EQ(1, Leg->MaterialBindingCount);
    ASSERT_NE(nullptr, Leg->MaterialBindings[0].Material);
    EXPECT_STREQ("skin", Leg->MaterialBindings[0].Material->Name);
    ASSERT_EQ(3, Leg->BoneBindingCount);
    const char *Joints[] = {"hip", "knee", "foot"};
    for (int Bone = 0; Bone < 3; ++Bone)
        EXPECT_STREQ(Joints[Bone], Leg->BoneBindings[Bone].BoneName);
    ASSERT_GE(Info->ModelCount, 1);
    ASSERT_EQ(1, Info->Models[0]->MeshBindingCount);
    EXPECT_EQ(Leg, Info->Models[0]->MeshBindings[0].Mesh);
}

TEST_P(WalkerExample, TheReadmeExportAnimatesTheHipsTurnAndTheKneesWeightBias)
{
    ASSERT_EQ(1, Info->AnimationCount);
    const animation *Animation = Info->Animations[0];
    // Frames 1 to 24 at 24 per second, oversampled twice.
    EXPECT_FLOAT_EQ(23.0f / 24.0f, Animation->Duration);
    EXPECT_FLOAT_EQ(1.0f / 48.0f, Animation->TimeStep);
    ASSERT_EQ(1, Animation->TrackGroupCount);
    ASSERT_EQ(1, Info->TrackGroupCount);
    const track_group &Group = *Animation->TrackGroups[0];
    EXPECT_STREQ("hip", Group.Name);
    EXPECT_EQ(0, Group.TextTrackCount);  // Maya's bones have none

    // The hip turns a quarter about y over the range, easing in and out (two
    // keys with auto tangents), within the default orientation tolerance of
    // 1 degree at every sample.
    const transform_track *Hip = FindTransformTrack(Group, "hip");
    ASSERT_NE(nullptr, Hip);
    const real32 Identity[4] = {0, 0, 0, 1};
    const real32 Pi = 3.14159265f;
    for (int32 Sample = 0; Sample <= 46; ++Sample)
    {
        real32 Seconds = Sample * Animation->TimeStep, Turned[4];
        EvaluateTrackCurve(Hip->OrientationCurve, 4, true, Animation->TimeStep, Seconds, Identity, Turned);
        real32 Angle = 2 * std::atan2(Turned[1], Turned[3]);
        real32 Along = Sample / 46.0f, Expected = Pi / 2 * Along * Along * (3 - 2 * Along);
        EXPECT_NEAR(std::fabs(Turned[0]) + std::fabs(Turned[2]), 0, 1e-3) << Sample;
        EXPECT_NEAR(Expected, Angle, Pi / 180) << Sample;
    }
    // The knee's weight bias, keyed 0.5, 1 and 0.25 at frames 1, 12 and 24,
    // comes out as a vector track of one value.
    const vector_track *WeightBias = FindVectorTrack(Group, "weightBias");
    ASSERT_NE(nullptr, WeightBias);
    EXPECT_EQ(1, WeightBias->Dimension);
    const real32 Frames[3] = {1, 12, 24}, Keyed[3] = {0.5f, 1, 0.25f}, Zero = 0;
    for (int Key = 0; Key < 3; ++Key)
    {
        real32 Value;
        EvaluateTrackCurve(WeightBias->ValueCurve, 1, false, Animation->TimeStep, (Frames[Key] - 1) / 24, &Zero, &Value);
        EXPECT_NEAR(Keyed[Key], Value, 0.002f) << "frame " << Frames[Key];
    }
}

TEST_P(WalkerExample, TheReadmeExportWritesTheColourMapPixelForPixelAndTheMaterialThatMapsIt)
{
    ASSERT_EQ(1, Info->TextureCount);
    const texture *Texture = Info->Textures[0];
    EXPECT_STREQ("textures/skin.tga", Texture->FromFileName);
    // Raw RGB 888, as the scene's settings for the texture say: the file's
    // pixels as ImageMagick reads them, row by row from the top.
    ReadImage File = ReadWithImageMagick(std::string(TESSOM_EXAMPLES_DIR) + "/textures/skin.tga");
    ASSERT_TRUE(File.Readable) << File.Complaint;
    ASSERT_EQ(File.Width, Texture->Width);
    ASSERT_EQ(File.Height, Texture->Height);
    ASSERT_EQ(1, Texture->ImageCount);
    ASSERT_EQ(1, Texture->Images[0].MIPLevelCount);
    const texture_mip_level &Level = Texture->Images[0].MIPLevels[0];
    ASSERT_EQ(File.Width * 3, Level.Stride);
    std::vector<uint8> Written, Expected;
    for (int Pixel = 0; Pixel < File.Width * File.Height; ++Pixel)
        for (int Channel = 0; Channel < 3; ++Channel)
        {
            Written.push_back(Level.Pixels[Pixel * 3 + Channel]);
            Expected.push_back(File.Rgba[Pixel * 4 + Channel]);
        }
    EXPECT_EQ(Expected, Written);

    // The shader maps its colour to the file texture's material, which
    // holds the texture.
    auto Named = [&](const std::string &Name) -> const material * {
        for (int32 Index = 0; Index < Info->MaterialCount; ++Index)
            if (Info->Materials[Index]->Name == Name)
                return Info->Materials[Index];
        return nullptr;
    };
    const material *Skin = Named("skin"), *SkinColor = Named("skinColor");
    ASSERT_TRUE(Skin && SkinColor);
    ASSERT_EQ(1, Skin->MapCount);
    EXPECT_STREQ("color", Skin->Maps[0].Usage);
    EXPECT_EQ(SkinColor, Skin->Maps[0].Map);
    EXPECT_EQ(Texture, SkinColor->Texture);
}

} // namespace
