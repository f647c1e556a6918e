/*
 * Builds a small project on disk, opens its scene through MFileIO and then inspects the result
 * with MEL queries, plug connections and image reads. The fixture writes the texture and the scene
 * into temporary folders laid out as a project, and the one test opens that copy before it asks
 * anything. Loader messages are checked first, then attribute values, then the wiring of the
 * shading network, and last whether the file textures resolve to the image.
 */
#include "tests/support/maya_test_scene.h"
#include "tests/support/test_image_files.h"

#include <maya/MFileIO.h>
#include <maya/MImage.h>
#include <maya/MPlugArray.h>

#include <filesystem>

namespace
{
class ShadingTest : public MayaTestScene
{
protected:
    // The fixture as project/scenes/shading_2018.ma beside
    // project/sourceimages/brick.tga (2 x 2 pixels).
    std::string ProjectScene()
    {
        // Both folders have to exist before the writes below. The scene is a copy, so its folder
        // has a sourceimages neighbour in which textures can be looked up.
        std::filesystem::create_directories(TemporaryFile("project/scenes"));
        std::filesystem::create_directories(TemporaryFile("project/sourceimages"));
        // Sixteen bytes are 2 x 2 pixels of four channels, each set to 200.
        std::vector<unsigned char> Rgba(16, 200);
        WriteTgaFile(TemporaryFile("project/sourceimages/brick.tga"), 2, 2, Rgba, true);
        std::string Scene = TemporaryFile("project/scenes/shading_2018.ma");
        WriteFile(Scene, ReadFile(std::string(MAYA_TEST_SCENES) + "/shading_2018.ma"));
        return Scene;
    }
    std::string Source(const std::string &Node, const char *Attribute)
    {
        MPlugArray Sources;
        // The flags ask for plugs that feed this one (as destination) and leave out those it
        // feeds, so the array holds the incoming source if there is one.
        PlugNamed(Node, Attribute).connectedTo(Sources, true, false);
        // A missing connection comes back as "(none)", so a failed comparison shows readable text
        // instead of indexing an empty array.
        return Sources.length() == 1 ? Sources[0].name().asChar() : std::string("(none)");
    }
};

TEST_F(ShadingTest, NetworksAsMayaSavesThemLoadWithEveryShadingNodeModelled)
{
    ASSERT_TRUE(MFileIO::open(ProjectScene().c_str())) << Output();
    for (const char *Type : {"lambert", "blinn", "phong", "phongE", "surfaceShader", "standardSurface",
                             "aiStandardSurface", "file", "place2dTexture", "bump2d", "materialInfo", "partition"})
    {
        // The type name sits between fixed words, so "phong" does not match a message about
        // "phongE".
        EXPECT_FALSE(Said(MayaMessageWarning, std::string("type ") + Type + " are")) << Type << "\n" << Output();
        EXPECT_FALSE(Said(MayaMessageWarning, std::string("attributes of ") + Type + " nodes")) << Output();
    }
    EXPECT_FALSE(Said(MayaMessageError, "")) << Output();
    // Values and connections by the short names Maya writes.
    EXPECT_EQ("0.25 0.25 0.3", Mel("getAttr metal.color"));
    EXPECT_EQ("0.4", Mel("getAttr satin.roughness"));
    EXPECT_EQ("0.1 0.4 0.8", Mel("getAttr standardSurface2.baseColor"));
    EXPECT_EQ("0.8 0.2 0.1", Mel("getAttr aiStandardSurface1.baseColor"));
    EXPECT_EQ("2 2", Mel("getAttr place2dTexture1.repeatUV"));
    EXPECT_EQ("brickColor.outColor", Source("brick", "color"));
    EXPECT_EQ("bump2d1.outNormal", Source("brick", "normalCamera"));
    EXPECT_EQ("brickBump.outAlpha", Source("bump2d1", "bumpValue"));
    EXPECT_EQ("place2dTexture1.rotateUV", Source("brickColor", "rotateUV"));
    EXPECT_EQ("brick.outColor", Source("brickSG", "surfaceShader"));
    EXPECT_EQ("brickSG.message", Source("materialInfo1", "shadingGroup"));
    // Both file textures find the project's image: one by its path in the
    // project, one (saved on another machine) by its name in sourceimages.
    for (const char *Texture : {"brickColor", "brickBump"})
    {
        MImage Image;
        EXPECT_TRUE(Image.readFromTextureNode(NodeNamed(Texture))) << Texture << "\n" << Output();
    }
}

} // namespace
