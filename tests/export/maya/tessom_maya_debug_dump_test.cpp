// TessomDebugCommand's dumps: plugs and attributes of selected nodes, blind
// data of selected meshes, as the plug-in prints them into the script
// editor.

#include "tests/support/maya_test_scene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Runs a debug command in the loaded plug-in and hands back what it printed, one string per
// message, so the tests can compare whole lines, spaces included.
class DebugDumpTest : public MayaPluginTestScene
{
protected:
    DebugDumpTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}

    // The info lines of a command.
    std::vector<std::string> Dump(const std::string &Command)
    {
        // Messages also holds what earlier set-up commands printed; without the clear those lines
        // would come back as part of the dump.
        Messages.clear();
        Mel(Command);
        std::vector<std::string> Lines;
        // Warnings and errors are dropped here, so a line that a test finds was printed as plain
        // information, even the answer to an unrecognized command.
        for (const Message &Each : Messages)
            if (Each.Kind == MayaMessageInfo)
                Lines.push_back(Each.Text);
        return Lines;
    }
};

// Counts exact matches of the whole line. The tests need a number rather than a yes or no, since
// an attribute inside a compound is listed more than once.
int CountOf(const std::vector<std::string> &Lines, const std::string &Line)
{
    return (int)std::count(Lines.begin(), Lines.end(), Line);
}

TEST_F(DebugDumpTest, DumpPlugsListsConnectionsAndEveryAttributeWithItsValue)
{
    // The order matters: setAttr and addAttr without a node name act on the selection, which is j
    // until createNode selects curve, so j is selected again at the end. The compounds c1 to c9
    // each hold one child, with deep innermost.
    Mel("createNode joint -n j; setAttr .t 1 2 3;"
        "addAttr -ln mode -at enum -en \"a:b\"; addAttr -ln label -dt \"string\"; setAttr .label -type \"string\" hi;"
        "addAttr -ln c1 -at compound -nc 1; addAttr -ln c2 -at compound -nc 1 -p c1;"
        "addAttr -ln c3 -at compound -nc 1 -p c2; addAttr -ln c4 -at compound -nc 1 -p c3;"
        "addAttr -ln c5 -at compound -nc 1 -p c4; addAttr -ln c6 -at compound -nc 1 -p c5;"
        "addAttr -ln c7 -at compound -nc 1 -p c6; addAttr -ln c8 -at compound -nc 1 -p c7;"
        "addAttr -ln c9 -at compound -nc 1 -p c8; addAttr -ln deep -at double -p c9;"
        "createNode animCurveTL -n curve; connectAttr curve.o j.tx; select -r j");
    std::vector<std::string> Lines = Dump("TessomDebugCommand DumpPlugs");
    // The range below takes five lines from the start; a shorter dump has to stop the test here,
    // or the iterator would run past the end.
    ASSERT_GE(Lines.size(), 5u);
    EXPECT_EQ((std::vector<std::string>{"Debug Command:", "j:", "Plugs:", "j.translateX (kDoubleLinearAttribute)",
                                        "Attributes:"}),
              std::vector<std::string>(Lines.begin(), Lines.begin() + 5));
    // Children of a compound are printed on their own and under it.
    EXPECT_EQ(2, CountOf(Lines, "  translateY (kDoubleLinearAttribute) = Double: 2"));
    EXPECT_EQ(1, CountOf(Lines, "  translate (kAttribute3Double) = "));
    // An enum, like the compound above, is listed with nothing after the equals sign.
    EXPECT_EQ(1, CountOf(Lines, "  mode (kEnumAttribute) = "));
    EXPECT_EQ(1, CountOf(Lines, "  label (kTypedAttribute) = hi"));
    EXPECT_EQ(1, CountOf(Lines, "  visibility (kNumericAttribute) = Float: 1"));
    // Nine levels below c1 and c2 are cut; from c3 on the leaf is reached.
    EXPECT_EQ(2, CountOf(Lines, "(recursion depth exceeded)"));
    // Seven of these come from starting at c3 to c9 and one from deep itself. Starting at c3
    // visits c3 to c9 and deep, eight levels, which still fits.
    EXPECT_EQ(8, CountOf(Lines, "  deep (kNumericAttribute) = Float: 0"));
}

TEST_F(DebugDumpTest, DumpBlindDataPrintsEveryTypeAndComponent)
{
    Mel(std::string("file -o -f \"") + MAYA_TEST_SCENES + "/polygons_2018.ma\"; select -r cubeShape quadShape");
    std::vector<std::string> Lines = Dump("TessomDebugCommand DumpBlindData");
    std::vector<std::string> Expected = {"Debug Command:", "Blind Data", "cubeShape:", "VertexTypes: 1", "Name: ",
                                         "VertexCount: 8"};
    for (int Vertex = 0; Vertex < 8; ++Vertex)
    {
        Expected.push_back("Vertex " + std::to_string(Vertex) + ":");
        // Each vertex gets its heading, but only vertex 3 has a value below it.
        if (Vertex == 3)
            Expected.push_back("weightClass: 4 (integer)");
    }
    Expected.push_back("Name: surface");
    for (int Polygon = 0; Polygon < 6; ++Polygon)
    {
        Expected.push_back("Polygon " + std::to_string(Polygon) + ":");
        if (Polygon < 2)
            Expected.insert(Expected.end(), {"surfaceId: 7 (integer)", "friction: 0.5 (double)",
                                             "density: 2.25 (double)", "solid: 1 (integer)",
                                             "tag: \"stone\" (string)", "blob: 5 bytes (binary)"});
        // Polygon 4 has data whose values are zero or empty, and these are printed in full.
        // Polygons 2, 3 and 5 have none and show only their headings.
        if (Polygon == 4)
            Expected.insert(Expected.end(), {"surfaceId: 9 (integer)", "friction: 0 (double)", "density: 0 (double)",
                                             "solid: 0 (integer)", "tag: \"\" (string)", "blob: 0 bytes (binary)"});
    }
    // A mesh without blind data still gets its name and a count of zero.
    Expected.insert(Expected.end(), {"quadShape:", "VertexTypes: 0"});
    EXPECT_EQ(Expected, Lines);
    // Command names are case-sensitive: the lower-case spelling gets the heading and then the
    // refusal.
    EXPECT_EQ((std::vector<std::string>{"Debug Command:", "Unrecognized command: dumpplugs"}),
              Dump("TessomDebugCommand dumpplugs"));
}

} // namespace
