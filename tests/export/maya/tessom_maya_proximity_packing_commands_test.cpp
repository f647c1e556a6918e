// TessomProxMap and TessomTexPack, run in the stand-in host with the plug-in
// loaded as Maya loads it.

#include "rt/tessom_types.h"
#include "tests/support/maya_test_scene.h"

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class ToolCommandsTest : public MayaPluginTestScene
{
protected:
    ToolCommandsTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}

    // A triangle mesh "<Name>Shape" under the transform Name, its transform
    // moved by Offset.
    void MakeMesh(const std::string &Name, const std::vector<real32> &Points, const std::string &Offset = "0 0 0")
    {
        int Count = (int)Points.size() / 3;
        std::ostringstream Mel;
        Mel << std::setprecision(9);
        Mel << "createNode transform -n " << Name << "; setAttr " << Name << ".t -type double3 " << Offset
            << "; createNode mesh -n " << Name << "Shape -p " << Name << "; setAttr -s " << Count << " " << Name
            << "Shape.vt[0:" << Count - 1 << "]";
        for (real32 Coordinate : Points)
            Mel << " " << Coordinate;
        Mel << "; setAttr -s 3 " << Name << "Shape.ed[0:2] 0 1 0 1 2 0 2 0 0; setAttr " << Name
            << "Shape.fc[0] -type polyFaces f 3 0 1 2";
        this->Mel(Mel.str());
    }
    static std::vector<double> Numbers(const std::string &Text)
    {
        std::istringstream In(Text);
        std::vector<double> All;
        for (double Value; In >> Value;)
            All.push_back(Value);
        return All;
    }
};

TEST_F(ToolCommandsTest, ProxMapGivesEachToVertexItsNearestFromVerticesInTheWorldWithWeights)
{
    MakeMesh("from", {0, 0, 0, 1, 0, 0, 0, 3, 0});
    // World positions (0.25, 0, 0), (1.5, 0, 0) and (0, -4/3, 0).
    MakeMesh("to", {0, 0, 0, 1.25f, 0, 0, -0.25f, -4.0f / 3, 0}, "0.25 0 0");
    std::vector<double> Map = Numbers(Mel("TessomProxMap -f from -t to -c 2 -max 5"));
    ASSERT_EQ(12u, Map.size()) << Output();
    // Index, then 1 - distance / (sum of both distances): 0.25 and 0.75,
    // 0.5 and 1.5, 4/3 and 5/3.
    const std::vector<double> Expected = {0, 0.75, 1, 0.25, 1, 0.75, 0, 0.25, 0, 5 / 9.0, 1, 4 / 9.0};
    for (size_t I = 0; I < 12; ++I)
        EXPECT_NEAR(Expected[I], Map[I], 1e-6) << I;
    // The defaults: one neighbour within 1.0, weight 1; none beyond it.
    Map = Numbers(Mel("TessomProxMap -fromMesh from -toMesh to"));
    EXPECT_EQ((std::vector<double>{0, 1, 1, 1, -1, 0}), Map);
    // No neighbours asked for: an empty map.
    EXPECT_EQ("", Mel("TessomProxMap -f from -t to -c 0"));
}

TEST_F(ToolCommandsTest, ProxMapRefusalsSayWhyAndFail)
{
    MakeMesh("from", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    MakeMesh("to", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    MakeMesh("other", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    Mel("createNode joint -n bone");
    struct Case
    {
        const char *Command;
        const char *Said;
    };
    const Case Cases[] = {
        {"TessomProxMap -f from -f other -t to", "You must specify exactly one 'from' mesh and one 'to' mesh."},
        {"TessomProxMap -f from", "You must specify exactly one 'from' mesh and one 'to' mesh."},
        {"TessomProxMap -f nowhere -t to", "Unrecognized object: nowhere"},
        {"TessomProxMap -f from -t to -c 17", "The closest count must be from 0 to 16, not 17."},
        {"TessomProxMap -f from -t to -c -1", "The closest count must be from 0 to 16, not -1."},
        {"TessomProxMap -f bone -t to", "Unable to create Maya scene graph"},
    };
    for (const Case &C : Cases)
    {
        Messages.clear();
        EXPECT_TRUE(MelFails(C.Command)) << C.Command;
        EXPECT_TRUE(Said(MayaMessageInfo, C.Said)) << C.Command << "\n" << Output();
        EXPECT_FALSE(Said(MayaMessageInfo, "Out of memory for results.")) << C.Command << "\n" << Output();
    }
}

} // namespace
