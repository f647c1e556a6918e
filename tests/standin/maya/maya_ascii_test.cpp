/*
 * Saves and opens ASCII scene files through MFileIO, building scenes with MEL and the API and
 * reading them back mostly with getAttr. One shared scene feeds both the round trip and the damage
 * test; the others use small files written by hand or an exported selection. Two kinds of failure
 * are told apart: a statement that can't be carried out gives a warning with its line number and
 * loading goes on, while a file that can't be read as a whole gives an error and leaves the open
 * scene alone.
 */
#include "tests/support/maya_test_scene.h"

#include <maya/MDagPath.h>
#include <maya/MFileIO.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTransform.h>
#include <maya/MItDag.h>
#include <maya/MSelectionList.h>


namespace
{
class AsciiTest : public MayaTestScene
{
protected:
    // A scene with something of every kind the files carry.
    void BuildScene()
    {
        // The units come first because the numbers after them are read in inches and radians. The
        // lamp gets a second parent, so one shape has two paths. Element 1 of labels is left
        // unset, and element 2 holds quotes and a newline that the writer must escape.
        Mel("currentUnit -l inch -a rad -t ntsc; upAxis -ax z; playbackOptions -min 2 -max 48 -ast 0 -aet 50;"
            "currentTime 7.5; fileInfo \"author\" \"tests\";"
            "createNode transform -n grp; setAttr grp.t 1 2 3; setAttr grp.ro 3;"
            "createNode joint -n j1 -p grp; setAttr j1.jo 0.5 0 0; setAttr j1.iog[0].og[1].gid 4;"
            "createNode pointLight -n lamp -p grp; parent -add -s lamp j1;"
            "createNode pointLight -n hiddenLamp -p grp; setAttr hiddenLamp.io yes;"
            "addAttr -ln choice -at enum -en \"off:on=3\" j1; setAttr j1.choice on;"
            "addAttr -ln labels -dt string -m j1; setAttr j1.labels[0] -type \"string\" a;"
            "setAttr j1.labels[2] -type \"string\" \"c \\\"q\\\"\\n\";"
            "addAttr -ln pair -at compound -nc 2 j1; addAttr -ln first -at double -p pair j1;"
            "addAttr -ln second -at double3 -p pair j1; setAttr j1.first 1.25; setAttr j1.second 1 2 3;"
            "addAttr -ln speed -at doubleLinear -dv 2 -h true -k false j1;"
            "addAttr -ln link -at message j1; addAttr -ln frame -dt matrix j1;"
            "setAttr j1.frame -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1;"
            "createNode animCurveTA -n spin; setAttr \".ktv[0:1]\" 2 0 48 3; setAttr \".kot[0:1]\" 5 2;"
            "connectAttr spin.o grp.ry; connectAttr grp.msg j1.link; connectAttr grp.tx lamp.intensity");
        MFnTransform Transform;
        Transform.create();
        Transform.setName("fromApi");
        // The API takes lengths in centimetres whatever the current unit, so this is not 0.125
        // inches.
        Transform.setTranslation(MVector(0.125, 0, -8), MSpace::kTransform);
        MFnNumericAttribute Numeric;
        MObject Weight = Numeric.create("weight", "wt", MFnNumericData::kFloat, 0.75);
        Numeric.setArray(true);
        Transform.addAttribute(Weight);
        // Only element 3 gets a value; the others keep the default of 0.75.
        Transform.findPlug("weight").elementByLogicalIndex(3).setValue(0.5f);
    }
};

TEST_F(AsciiTest, SavedScenesLoadBackTheSame)
{
    BuildScene();
    std::string File = TemporaryFile("scene.ma");
    ASSERT_TRUE(MFileIO::saveAs(File.c_str()));
    // Taken before the second save, which writes over the same file. Equal text then shows that
    // loading lost nothing the writer puts out and that the order of writing is stable.
    std::string First = ReadFile(File);
    ResetMayaScene();
    ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();
    EXPECT_FALSE(Said(MayaMessageWarning, "")) << Output();
    EXPECT_EQ(MFileIO::currentFile(), File.c_str());
    ASSERT_TRUE(MFileIO::save());
    EXPECT_EQ(ReadFile(File), First);

    EXPECT_EQ(Mel("currentUnit -q -l"), "in");
    EXPECT_EQ(Mel("upAxis -q -ax"), "z");
    EXPECT_EQ(Mel("currentTime -q"), "7.5");
    EXPECT_EQ(Mel("getAttr j1.labels[2]"), "c \"q\"\n");
    EXPECT_EQ(Mel("getAttr -as j1.choice"), "on");
    EXPECT_EQ(Mel("getAttr j1.second"), "1 2 3");
    // The key at frame 2 leaves with a step tangent, so frame 25 still reads 0; a linear one would
    // give 1.5 there. Frame 48 is on the second key.
    EXPECT_EQ(Mel("getAttr -t 25 grp.ry"), "0");
    EXPECT_EQ(Mel("getAttr -t 48 grp.ry"), "3");
    EXPECT_EQ(Mel("getAttr fromApi.weight[3]"), "0.5");
    EXPECT_EQ(Mel("getAttr fromApi.weight[1]"), "0.75");
    // The translation was set in centimetres while the scene is in inches, so the unit must change
    // before the numbers compare.
    Mel("currentUnit -l cm");
    EXPECT_EQ(Mel("getAttr fromApi.t"), "0.125 0 -8");
    EXPECT_EQ(Mel("getAttr j1.frame"), "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1");
    std::string Paths;
    for (MItDag Dag(MItDag::kDepthFirst, MFn::kLight); !Dag.isDone(); Dag.next())
        Paths += std::string(Dag.fullPathName().asChar()) + " ";
    // The shared lamp comes up once under each parent, and the light marked as intermediate is
    // still visited.
    EXPECT_EQ(Paths, "|grp|j1|lamp |grp|lamp |grp|hiddenLamp ");
    EXPECT_NE(First.find("addAttr -sn \"speed\" -ln \"speed\" -at \"doubleLinear\" -dv 2 -h true -k false;"), std::string::npos)
        << First;
}

TEST_F(AsciiTest, UnmodelledTypesAndAttributesAreKeptAndBadStatementsSkipped)
{
    std::string File = TemporaryFile("odd.ma");
    WriteFile(File, "//Maya ASCII 6.0 scene\n"
                "createNode transform -n \"keep\";\n"
                "\tsetAttr \".tx\" 3;\n"
                "createNode mysteryNode -n \"kept\";\n"
                "\tsetAttr \".tx\" 99;\n"
                "createNode transform -n \"alsoKept\";\n"
                "\tsetAttr \".nosuch\" 5;\n"
                "\tsetAttr \".ty\" 4;\n"
                "file -o \"other.ma\";\n"
                "loadPlugin \"evil.so\";\n"
                "connectAttr \"kept.out\" \"keep.tx\";\n"
                "connectAttr \"gone.out\" \"keep.ty\";\n"
                "\tsetAttr \".ty\" x;\n");
    ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();
    // The link from the unmodelled node is kept, but that node has no value to deliver, so keep.tx
    // reads its own 3.
    EXPECT_EQ(Mel("getAttr keep.tx"), "3");
    EXPECT_EQ(Mel("getAttr alsoKept.ty"), "4");
    EXPECT_TRUE(Said(MayaMessageWarning, File + " line 4: nodes of type mysteryNode are not modelled by this host; "
                                                "1 node is kept as data"))
        << Output();
    EXPECT_TRUE(Said(MayaMessageWarning, "line 7: attributes of transform nodes that this host does not model are kept "
                                         "as data: nosuch"));
    EXPECT_TRUE(Said(MayaMessageWarning, "line 9: file is not allowed in scene files"));
    EXPECT_TRUE(Said(MayaMessageWarning, "line 10: loadPlugin is not allowed in scene files"));
    EXPECT_TRUE(Said(MayaMessageWarning, "line 12: No object matches name: gone"));
    EXPECT_TRUE(Said(MayaMessageWarning, "line 13: setAttr: 'x' is no value for alsoKept.translateY"));
    EXPECT_FALSE(Said(MayaMessageError, ""));
    // Saving over the input shows that data the host can't use is still written back. The link's
    // target comes out as a full path.
    ASSERT_TRUE(MFileIO::save());
    std::string Text = ReadFile(File);
    for (const char *Kept : {"createNode mysteryNode -n \"kept\";\n\tsetAttr \".tx\" 99;\n", "\tsetAttr \".nosuch\" 5;\n",
                             "connectAttr \"kept.out\" \"|keep.tx\";\n"})
        EXPECT_NE(Text.find(Kept), std::string::npos) << Kept << "\n" << Text;
}

TEST_F(AsciiTest, UnreadableFilesLeaveTheSceneAsItWas)
{
    // In order: no header line, a string that never ends, script beyond plain commands, and an
    // open comment. Each makes the whole open fail, not just one statement.
    const char *const Texts[] = {
        "createNode transform -n \"x\";\n",
        "//Maya ASCII 6.0 scene\ncreateNode transform -n \"x;\n",
        "//Maya ASCII 6.0 scene\nstring $nodes[] = `ls`;\n",
        "//Maya ASCII 6.0 scene\n/* never closed\n",
    };
    Mel("createNode transform -n existing; file -rename \"kept.ma\"");
    for (const char *Text : Texts)
    {
        std::string File = TemporaryFile("broken.ma");
        WriteFile(File, Text);
        // Without this, the error from the previous text could satisfy the check below.
        Messages.clear();
        EXPECT_FALSE(MFileIO::open(File.c_str())) << Text;
        EXPECT_TRUE(Said(MayaMessageError, File)) << Output();
        Mel("select existing");
        EXPECT_EQ(MFileIO::currentFile(), Mel("file -q -sn").c_str());
        EXPECT_NE(std::string(MFileIO::currentFile().asChar()).find("/kept.ma"), std::string::npos);
    }
    // The rest fail for reasons outside the text: a missing file, the binary extension on open and
    // on save, and a folder that doesn't exist.
    EXPECT_FALSE(MFileIO::open(TemporaryFile("missing.ma").c_str()));
    EXPECT_TRUE(Said(MayaMessageError, "Unable to open"));
    EXPECT_FALSE(MFileIO::open("scene.mb"));
    EXPECT_FALSE(MFileIO::saveAs(TemporaryFile("scene.mb").c_str()));
    EXPECT_FALSE(MFileIO::saveAs((TemporaryFile("no_dir") + "/scene.ma").c_str()));
    EXPECT_TRUE(Said(MayaMessageError, "Unable to write"));
}

TEST_F(AsciiTest, CountsAndIndicesBeyondTheDataAreRefused)
{
    std::string File = TemporaryFile("huge.ma");
    // The range 0 to 3999999999 has 4000000000 elements of two values each, so the count of
    // 8000000000 needs more than 32 bits. Index 4294967295 is the largest that fits 32 bits and is
    // accepted; the one before it is too large and is refused.
    WriteFile(File, "//Maya ASCII 6.0 scene\n"
                "createNode animCurveTL -n \"c\";\n"
                "\tsetAttr -s 4000000000 \".ktv[0:3999999999]\" 1 2;\n"
                "\tsetAttr \".ktv[99999999999]\" 1 2;\n"
                "\tsetAttr \".ktv[4294967295]\" 5 6;\n");
    ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();
    EXPECT_TRUE(Said(MayaMessageWarning, "line 3: setAttr: c.keyTimeValue[0] takes 8000000000 value(s), not 2"))
        << Output();
    EXPECT_TRUE(Said(MayaMessageWarning, "line 4: bad element index"));
    // The pair is time then value, so 5 6 puts 6 in kv.
    EXPECT_EQ(Mel("getAttr c.ktv[4294967295].kv"), "6");
}

TEST_F(AsciiTest, CorruptedFilesNeverBreakTheHost)
{
    BuildScene();
    std::string File = TemporaryFile("scene.ma"), Damaged = TemporaryFile("damaged.ma");
    ASSERT_TRUE(MFileIO::saveAs(File.c_str()));
    std::string Text = ReadFile(File);
    const char Replacements[] = {'"', ';', '[', ']', '9', '-', ' ', '\n', 'x', '\0', '.', ':', '|', '\\'};
    for (size_t Step = 0; Step < 240; ++Step)
    {
        std::string Variant = Text;
        // The first 12 characters, "//Maya ASCII", are never touched, so the damage falls behind
        // the start of the header. The fixed stride spreads the positions without chance, so a
        // failing step can be repeated from its number.
        size_t Position = 12 + (Step * 7919) % (Text.size() - 12);
        // Every third step cuts the file short at the position; the others overwrite one character
        // there.
        if (Step % 3 == 0)
            Variant.resize(Position);
        else
            Variant[Position] = Replacements[Step % sizeof Replacements];
        WriteFile(Damaged, Variant);
        // The result is ignored because some damage still leaves a readable file. What counts is
        // that the scene can be saved afterwards, whether the open worked or not.
        MFileIO::open(Damaged.c_str());
        ASSERT_TRUE(MFileIO::saveAs(Damaged.c_str())) << "step " << Step;
    }
}

TEST_F(AsciiTest, ExportedSelectionsHoldTheSelectedSubtrees)
{
    // One connection comes from outside the exported subtree and one lies within it; tip.tx and
    // tip.ty show below what became of each.
    Mel("createNode transform -n grp; createNode joint -n j1 -p grp; createNode joint -n tip -p j1;"
        "createNode transform -n other; connectAttr other.tx tip.tx; connectAttr j1.tx tip.ty;"
        "setAttr j1.tx 6; select j1");
    std::string File = TemporaryFile("part.ma");
    Mel("file -es \"" + File + "\"");
    ASSERT_TRUE(MFileIO::open(File.c_str()));
    // The path starts at j1 because its parent grp was not exported.
    Mel("select |j1|tip");
    EXPECT_TRUE(MelFails("select grp"));
    EXPECT_TRUE(MelFails("select other"));
    // The inner connection survived and carries j1.tx. The one from other was dropped with its
    // source, so tip.tx is back at 0.
    EXPECT_EQ(Mel("getAttr tip.ty"), "6");
    EXPECT_EQ(Mel("getAttr tip.tx"), "0");
}
}  // namespace
