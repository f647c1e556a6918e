/*
 * Checks the host's MEL at the level of single statements: splitting text into words, flags and
 * their arguments, results and messages, units, selection and attributes. The tests run text and
 * compare the result as a string, or expect failure and look for the error among the collected
 * messages. Several failing scripts create a node before the fault, and selecting it afterwards
 * shows whether that part ran. The scene, the current units and the selection carry over from one
 * call to the next within a test, so the order of calls matters there.
 */
#include "tests/support/maya_test_scene.h"

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

namespace
{
class MelTest : public MayaTestScene
{
};

TEST_F(MelTest, StatementsAreWordsStringsAndCommentsUpToSemicolons)
{
    // The line comment ends at the newline, so the semicolon in it starts nothing and "skipped" is
    // never created. The block comment also holds a semicolon and runs over a line break. Inside
    // quotes, ; and // are plain text. -1.5e1 must be read as a number although it starts like a
    // flag.
    Mel("createNode transform -n t; // a comment; createNode transform -n skipped\n"
        "addAttr -ln note -dt string t; /* a block\n comment; */ setAttr t.note -type \"string\" "
        "\"say \\\"hi\\\"; // not a comment\\n\";\n"
        "setAttr t.tx -1.5e1");
    EXPECT_EQ(Mel("getAttr t.note"), "say \"hi\"; // not a comment\n");
    EXPECT_EQ(Mel("getAttr t.tx"), "-15");
    EXPECT_TRUE(MelFails("select skipped"));
}

TEST_F(MelTest, SyntaxErrorsStopTheTextBeforeAnythingRuns)
{
    struct Case
    {
        const char *Text, *Error;
    } Cases[] = {
        {"createNode transform -n a; setAttr \"a.tx 1", "line 1, column 36: unterminated string: \"\\\"a.tx 1\""},
        {"createNode transform -n a;\n$x = 1;", "line 2, column 1: \"$x\" is an undeclared variable"},
        {"createNode transform -n a; /* open", "unterminated comment"},
        {"createNode transform -n a; \"quoted\" word", "column 28: a statement starts with a command name"},
        {"createNode transform -n a; proc p() {}", "column 28: 'proc' is not supported by this MEL subset"},
        {"createNode transform -n a; if (1) { select a; ", "column 35: unclosed '{'"},
    };
    for (const Case &Each : Cases)
    {
        Messages.clear();
        EXPECT_TRUE(MelFails(Each.Text)) << Each.Text;
        EXPECT_TRUE(Said(MayaMessageError, Each.Error)) << Each.Text << "\n" << Output();
        // The first statement of each text creates a, so this fails only if nothing ran.
        EXPECT_TRUE(MelFails("select a"));
    }
}

TEST_F(MelTest, FlagsTakeShortOrLongNamesAndTypedArguments)
{
    // The minimum is set by its long name and read by its short one, and the maximum the other way
    // round, so both names must reach the same value.
    Mel("createNode transform -name longName; createNode transform -n shortName;"
        "playbackOptions -minTime 5 -max 10");
    EXPECT_EQ(Mel("playbackOptions -q -min"), "5");
    EXPECT_EQ(Mel("playbackOptions -query -maxTime"), "10");
    // The cases cover a wrong argument type, an unknown flag, a repeated flag, a flag without its
    // argument, missing operands, a range that is backwards, and an unknown command.
    struct Case
    {
        const char *Text, *Error;
    } Cases[] = {
        {"playbackOptions -min abc", "needs a number, not 'abc'"},
        {"createNode transform -bogus", "Invalid flag: -bogus"},
        {"createNode transform -n a -n b", "can only be given once"},
        {"createNode transform -n", "needs 1 argument"},
        {"createNode", "Expected 1 argument"},
        {"connectAttr a.tx", "Too few arguments"},
        {"playbackOptions -min 10 -max 2", "ends before it starts"},
        {"noSuchCommand 1 2", "Cannot find procedure \"noSuchCommand\"."},
    };
    for (const Case &Each : Cases)
    {
        Messages.clear();
        EXPECT_TRUE(MelFails(Each.Text)) << Each.Text;
        EXPECT_TRUE(Said(MayaMessageError, Each.Error)) << Each.Text << "\n" << Output();
    }
}

TEST_F(MelTest, ResultsAndErrorsGoToTheScriptOutput)
{
    // Both statements report a result here: the first its node name, the second the default x
    // scale, 1.
    EXPECT_TRUE(RunMel("createNode transform -n shown; getAttr shown.sx", nullptr, true));
    EXPECT_TRUE(Said(MayaMessageResult, "shown"));
    EXPECT_TRUE(Said(MayaMessageResult, "1"));
    EXPECT_EQ(FormatMayaMessage(MayaMessageResult, "shown"), "// Result: shown");
    EXPECT_EQ(FormatMayaMessage(MayaMessageError, "bad"), "// Error: bad");
    EXPECT_EQ(FormatMayaMessage(MayaMessageWarning, "odd"), "// Warning: odd");
}

// Unlike a syntax error, this fault shows up while running. What ran before it stays, so first can
// be selected, and what follows is dropped, so second cannot.
TEST_F(MelTest, AFailingStatementEndsTheText)
{
    EXPECT_TRUE(MelFails("createNode transform -n first; setAttr first.nothing 1; createNode transform -n second"));
    EXPECT_TRUE(Said(MayaMessageError, "no attribute 'nothing' on 'first'"));
    Mel("select first");
    EXPECT_TRUE(MelFails("select second"));
}

TEST_F(MelTest, UnitsAxisAndTimeAreSetAndQueried)
{
    Mel("currentUnit -l inch -a rad -t ntsc; upAxis -ax z; currentTime 12");
    // The unit was set by its long name but reads back in the short form.
    EXPECT_EQ(Mel("currentUnit -q -l"), "in");
    EXPECT_EQ(Mel("currentUnit -q -a"), "rad");
    EXPECT_EQ(Mel("currentUnit -q -t"), "ntsc");
    EXPECT_EQ(Mel("upAxis -q -ax"), "z");
    EXPECT_TRUE(MGlobal::isZAxisUp());
    EXPECT_EQ(Mel("currentTime -q"), "12");
    Mel("currentUnit -t film");
    // Changing the unit keeps the moment and converts its number: frame 12 at 30 per second is 0.4
    // seconds, which is frame 9.6 at 24 per second.
    EXPECT_EQ(Mel("currentTime -q"), "9.6");
    EXPECT_TRUE(MelFails("currentUnit -l parsec"));
    EXPECT_TRUE(MelFails("upAxis -ax x"));
}

TEST_F(MelTest, EveryTimeUnitConvertsWholeFramesExactly)
{
    struct Case
    {
        // Each row gives a number of frames that lasts a whole number of seconds. 23.976fps stands
        // for 24000 / 1001, so 24000 frames last exactly 1001 seconds; the rounded rate would give
        // about 1001.001. 30fps reads back as ntsc because that rate already has a name.
        const char *Unit, *Query, *Frames, *Seconds;
    } Cases[] = {
        {"game", "game", "15", "1"},           {"film", "film", "24", "1"},
        {"pal", "pal", "25", "1"},             {"ntsc", "ntsc", "30", "1"},
        {"show", "show", "48", "1"},           {"palf", "palf", "50", "1"},
        {"ntscf", "ntscf", "60", "1"},         {"30fps", "ntsc", "30", "1"},
        {"2fps", "2fps", "2", "1"},            {"120fps", "120fps", "120", "1"},
        {"6000fps", "6000fps", "6000", "1"},   {"23.976fps", "23.976fps", "24000", "1001"},
        {"29.97fps", "29.97fps", "30000", "1001"}, {"29.97df", "29.97df", "30000", "1001"},
        {"47.952fps", "47.952fps", "48000", "1001"}, {"59.94fps", "59.94fps", "60000", "1001"},
        {"44100fps", "44100fps", "44100", "1"}, {"48000fps", "48000fps", "48000", "1"},
        {"90fps", "90fps", "90", "1"},         {"millisec", "millisec", "1000", "1"},
    };
    for (const Case &Each : Cases)
    {
        Mel(std::string("currentUnit -t ") + Each.Unit);
        EXPECT_EQ(Mel("currentUnit -q -t"), Each.Query);
        // The time is set in the unit under test before the switch to seconds. The other way
        // round, the number would be taken as seconds and nothing would be converted.
        Mel(std::string("currentTime ") + Each.Frames + "; currentUnit -t sec");
        EXPECT_EQ(Mel("currentTime -q"), Each.Seconds) << Each.Unit;
    }
}

TEST_F(MelTest, ExecuteCommandGivesTypedResultsAndNests)
{
    Mel("createNode transform -n t; setAttr t.t 1 2 3");
    double Number = 0;
    EXPECT_TRUE(MGlobal::executeCommand("getAttr t.ty", Number));
    EXPECT_EQ(Number, 2);
    MDoubleArray Numbers;
    // The whole compound t.t comes back as an array of three numbers, where t.ty above gave the
    // single number 2.
    EXPECT_TRUE(MGlobal::executeCommand("getAttr t.t", Numbers));
    EXPECT_EQ(Numbers.length(), 3u);
    MString Text;
    EXPECT_TRUE(MGlobal::executeCommand("createNode joint -n j -p t", Text, true));
    EXPECT_EQ(Text, "j");
    EXPECT_TRUE(Said(MayaMessageResult, "j"));
    EXPECT_FALSE(MGlobal::executeCommand("getAttr t.nothing", Number));
}

TEST_F(MelTest, SelectReplacesAddsTogglesAndClears)
{
    Mel("createNode transform -n a; createNode transform -n b; createNode transform -n c; select a b");
    // Reads the selection through the API and not through MEL, so these checks also show that both
    // see the same list in the same order.
    auto Selected = [this]()
    {
        MSelectionList List;
        MStringArray Names;
        MGlobal::getActiveSelectionList(List);
        List.getSelectionStrings(Names);
        std::string All;
        for (unsigned Index = 0; Index < Names.length(); ++Index)
            All += std::string(Index ? " " : "") + Names[Index].asChar();
        return All;
    };
    EXPECT_EQ(Selected(), "a b");
    Mel("select -add c; select -d a");
    EXPECT_EQ(Selected(), "b c");
    // Toggling works name by name: b is selected and drops out, a is not and joins at the end, so
    // "b c" becomes "c a".
    Mel("select -tgl b a");
    EXPECT_EQ(Selected(), "c a");
    Mel("select -cl");
    EXPECT_EQ(Selected(), "");
    EXPECT_TRUE(MelFails("select a nothing"));
}

TEST_F(MelTest, RelativePlugsNameTheNodeJustCreatedOrSelected)
{
    // A plug name starting with a dot belongs to the current node. That is a right after its
    // creation, and again once select names it, although b was created in between.
    Mel("createNode transform -n a; setAttr \".tx\" 4; createNode transform -n b; select -ne :a; setAttr .ty 5");
    EXPECT_EQ(Mel("getAttr a.tx"), "4");
    EXPECT_EQ(Mel("getAttr a.ty"), "5");
    Mel("select -cl");
    EXPECT_TRUE(MelFails("setAttr .tz 1"));
    EXPECT_TRUE(Said(MayaMessageError, "no current node"));
}
}  // namespace

namespace
{
TEST_F(MelTest, CompoundsWaitForTheirChildrenAndNestOnlySoDeep)
{
    // pair announces two children but gets one, so it is not added to t. The same names can then
    // be declared again from the start, as the next script does.
    Mel("createNode transform -n t; addAttr -ln pair -at compound -nc 2 t; addAttr -ln left -at long -p pair t");
    EXPECT_TRUE(Said(MayaMessageWarning, "the compound attribute 'pair' did not get all its children"));
    EXPECT_TRUE(MelFails("getAttr t.pair"));
    Mel("addAttr -ln pair -at compound -nc 2 t; addAttr -ln left -at long -p pair t;"
        "addAttr -ln right -at double -p pair t; setAttr t.pair 4 2.5");
    EXPECT_EQ(Mel("getAttr t.pair"), "4 2.5");
    // pair already has the two children it announced, so a third is refused.
    EXPECT_TRUE(MelFails("addAttr -ln extra -at long -p pair t"));
    // Builds a chain of 70 compounds, c0 to c69, each the one child of the compound before it. c0
    // to c63 make 64 levels, so the error comes at c64. As c0 is still waiting for its child then,
    // it must not be left on the node.
    std::string Nested = "addAttr -ln c0 -at compound -nc 1 t;";
    for (int Depth = 1; Depth < 70; ++Depth)
        Nested += "addAttr -ln c" + std::to_string(Depth) + " -at compound -nc 1 -p c" + std::to_string(Depth - 1) + " t;";
    EXPECT_TRUE(MelFails(Nested));
    EXPECT_TRUE(Said(MayaMessageError, "'c64' cannot be a child of 'c63'")) << Output();
    EXPECT_TRUE(MelFails("getAttr t.c0"));
}
}  // namespace
