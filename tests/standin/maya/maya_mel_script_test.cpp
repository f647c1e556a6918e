// MEL scripts in the host: variables, expressions, back quotes, conditions
// and loops around the host's commands, and the commands scripts find and
// run things with (ls, scriptNode, workspace).

#include "tests/support/maya_test_scene.h"

#include <maya/MGlobal.h>

namespace
{
class MelScriptTest : public MayaTestScene
{
};

// Each script ends by creating a node whose name is put together from its variables. The command's
// result is that name, so one string comparison checks the values and their conversions.
TEST_F(MelScriptTest, VariablesHoldTypedValuesThatConvertOnAssignment)
{
    struct Case
    {
        // Conversion to int cuts towards zero: 2.9 gives 2 and -2.9 gives -2, hence "t2_2". Text
        // gives its leading number, so "12abc" is 12 and doubles to 24. Writing $a[3] fills the
        // skipped $a[2] with an empty string, and reading $a[9] past the end gives 0 without a
        // fault. Adding 1 to 2147483647 wraps to a negative number. In the last case the logic
        // gives 1, 3 % 2 gives 1 and 1 - -1 gives 2, hence "b112".
        const char *Script, *Result;
    } Cases[] = {
        {"int $i = 7 / 2; createNode transform -n (\"n\" + $i)", "n3"},
        {"float $f = 7 / 2.0; string $s = $f; createNode transform -n (\"f\" + ($s == \"3.5\"))", "f1"},
        {"int $i = 2.9; int $j = -2.9; createNode transform -n (\"t\" + $i + \"_\" + -$j)", "t2_2"},
        {"string $s = \"12abc\"; int $i = $s; createNode transform -n (\"p\" + ($i * 2))", "p24"},
        {"string $a[] = {\"x\", \"y\"}; $a[3] = \"w\"; createNode transform -n ($a[1] + $a[2] + $a[3])", "yw"},
        {"int $a[]; $a[2] = 5; createNode transform -n (\"s\" + $a[0] + $a[2] + $a[9])", "s050"},
        {"int $i = 2147483647; $i = $i + 1; createNode transform -n (\"w\" + ($i < 0))", "w1"},
        {"int $t = true && !off || 0; createNode transform -n (\"b\" + $t + (3 % 2) + (1 - -1))", "b112"},
    };
    for (const Case &Each : Cases)
    {
        // Starts each case from a new scene, so nodes of earlier cases cannot affect the names
        // given here.
        ResetMayaScene();
        EXPECT_EQ(Mel(Each.Script), Each.Result) << Each.Script;
    }
}

TEST_F(MelScriptTest, BackQuotesGiveCommandResultsAndArraysBecomeWords)
{
    Mel("createNode transform -n a; createNode transform -n b; setAttr a.tx 4");
    // An array handed to a command becomes one word per element, so select gets a and b. The float
    // $x is 4, which makes b.ty 5, and $all[1] + ".tz" names b.tz.
    Mel("string $all[] = `ls -type transform`; select $all; float $x = `getAttr a.tx`;"
        "setAttr b.ty ($x + 1); setAttr ($all[1] + \".tz\") `getAttr a.tx`");
    EXPECT_EQ(Mel("getAttr b.ty"), "5");
    EXPECT_EQ(Mel("getAttr b.tz"), "4");
    MSelectionList Selection;
    MGlobal::getActiveSelectionList(Selection);
    EXPECT_EQ(Selection.length(), 2u);
    EXPECT_EQ(Mel("string $type = \"joint\"; createNode $type -n (\"j\" + 1)"), "j1");
    EXPECT_TRUE(MelFails("string $clear = \"-cl\"; select $clear")) << "a string value is never taken for a flag";
    EXPECT_TRUE(Said(MayaMessageError, "No object matches name: -cl"));
}

// The last check works out n4 by converting at each assignment: 1 + 1.5 is stored as 2, then 2 +
// 2.5 as 4. Had the inner block changed the outer $n to 5, the result would be n8.
TEST_F(MelScriptTest, ConditionsAndLoopsChooseWhatRuns)
{
    Mel("createNode transform -n a; createNode joint -n j; createNode transform -n c");
    // A joint is also a transform, so the list is a, j, c. a raises $count to 1 and gets tx 1, j
    // is skipped by continue, and c leaves the loop before the count goes up. The count is
    // therefore 1 and the else branch creates "right".
    Mel("string $nodes[] = `ls -type transform`; string $each; int $count = 0;"
        "for ($each in $nodes) {"
        "  if ($each == \"j\") continue;"
        "  else if ($each == \"c\") { break; }"
        "  $count = $count + 1; setAttr ($each + \".tx\") $count;"
        "}"
        "if ($count != 1) createNode transform -n wrong; else createNode transform -n right;");
    EXPECT_EQ(Mel("getAttr a.tx"), "1");
    EXPECT_EQ(Mel("getAttr c.tx"), "0");
    EXPECT_EQ(Mel("ls -type transform"), "a j c right");
    // Blocks keep their declarations; a loop variable takes each element's
    // value converted to its own type.
    EXPECT_EQ(Mel("int $n = 1; { int $n = 5; } float $v; float $values[] = {1.5, 2.5}; for ($v in $values) $n = $n + $v;"
                  "createNode transform -n (\"n\" + $n)"),
              "n4");
}

// Each script starts with a valid createNode. If a later fault is found, even that first statement
// must not have run, which the failing "select a" shows.
TEST_F(MelScriptTest, FaultsAreFoundBeforeAnythingRuns)
{
    struct Case
    {
        // Columns count from 1. "createNode transform -n a;" takes 26 characters, so the second
        // statement starts at column 28 and the value after "string $s = " at column 40. An
        // unclosed quote is reported where it opens.
        const char *Script, *Error;
    } Cases[] = {
        {"createNode transform -n a; string $s = $missing;", "column 40: \"$missing\" is an undeclared variable"},
        {"createNode transform -n a; { string $s; } select $s;", "column 50: \"$s\" is an undeclared variable"},
        {"createNode transform -n a; break;", "column 28: 'break' outside a loop"},
        {"createNode transform -n a; int $i; string $i;", "\"$i\" is already declared as a int"},
        {"createNode transform -n a; int $i; $i[0] = 1;", "\"$i\" is not an array"},
        {"createNode transform -n a; int $i = (1 + ;", "expected a value"},
        {"createNode transform -n a; string $s = `ls -type script;", "column 40: unclosed '`'"},
        {"createNode transform -n a; int $x = size($a);", "'size' is not a value"},
        {"createNode transform -n a; while (1) {}", "'while' is not supported by this MEL subset"},
        {"createNode transform -n a; if (1) { select a; } }", "column 49: unmatched '}'"},
    };
    for (const Case &Each : Cases)
    {
        // Clears the errors of the case before, so that the text looked for must come from this
        // script.
        Messages.clear();
        EXPECT_TRUE(MelFails(Each.Script)) << Each.Script;
        EXPECT_TRUE(Said(MayaMessageError, Each.Error)) << Each.Script << "\n" << Output();
        EXPECT_TRUE(MelFails("select a")) << Each.Script;
    }
    // Parentheses, blocks and expressions nest only so deep.
    EXPECT_TRUE(MelFails("int $i = " + std::string(200, '(') + "1" + std::string(200, ')') + ";"));
    // 200 nested parentheses are past the limit and must end in an ordinary error.
    EXPECT_TRUE(Said(MayaMessageError, "the script nests too deeply"));
}

// These scripts are well formed and fail on a value or a name met while running. What follows the
// fault must not run, so the node "after" never exists.
TEST_F(MelScriptTest, FaultsWhileRunningStopTheScript)
{
    struct Case
    {
        const char *Script, *Error;
    } Cases[] = {
        {"int $a[] = {1}; int $i = $a; createNode transform -n after", "a int[] cannot be given to a int"},
        {"int $z = 0; int $i = 1 / $z; createNode transform -n after", "division by zero"},
        {"string $s[]; $s[-1] = \"x\"; createNode transform -n after", "array index -1 is out of range"},
        {"string $s = \"x\"; for ($s in \"abc\") select a; createNode transform -n after", "needs an array"},
        {"string $s = `getAttr nothing.tx`; createNode transform -n after", "No object matches name: nothing"},
    };
    for (const Case &Each : Cases)
    {
        Messages.clear();
        EXPECT_TRUE(MelFails(Each.Script)) << Each.Script;
        EXPECT_TRUE(Said(MayaMessageError, Each.Error)) << Each.Script << "\n" << Output();
        EXPECT_TRUE(MelFails("select after")) << Each.Script;
    }
}

TEST_F(MelScriptTest, LsListsNodesByTypeIncludingDerivedOnesAndTheSelection)
{
    Mel("createNode transform -n grp; createNode joint -n j -p grp; createNode joint -n j;"
        "createNode script -n s1; select s1 grp");
    // Two joints are named j, so each is listed with enough of its path to tell them apart. grp is
    // a plain transform and is left out.
    EXPECT_EQ(Mel("ls -type joint"), "grp|j |j");
    // Repeated -type flags add up. The order of the flags does not matter: script is named first,
    // yet s1 comes last.
    EXPECT_EQ(Mel("ls -type script -type joint"), "grp|j |j s1");
    // The nodes were selected as s1, then grp, so ls does not list them in the order of selection.
    EXPECT_EQ(Mel("ls -sl"), "grp s1");
    EXPECT_EQ(Mel("ls -sl -type script"), "s1");
    EXPECT_EQ(Mel("ls -type noSuchType"), "");
}

// The script node step of a Maya 4.0 export, as the plug-in runs it.
const char FirstSceneConfigurationScript[] =
    "string $sn[] = `ls -type script`;string $scriptNode;for ($scriptNode in $sn) {if (6 == `getAttr "
    "($scriptNode+\".scriptType\")`) {scriptNode -executeBefore $scriptNode;break;}}";

TEST_F(MelScriptTest, ScriptNodesRunTheirBeforeAndAfterScripts)
{
    // ui has type 3 and must be passed over. config is the first node of type 6, and the break
    // after it keeps second from running. Each before- or after-script leaves its own trace, a
    // playback range or a named transform, so the checks can tell which ones ran.
    Mel("createNode script -n ui; setAttr ui.st 3; setAttr ui.b -type \"string\" \"createNode transform -n uiRan\";"
        "createNode script -n config; setAttr config.st 6;"
        "setAttr config.b -type \"string\" \"playbackOptions -min 5 -max 40 -ast 1 -aet 50 \";"
        "setAttr config.a -type \"string\" \"createNode transform -n afterRan\";"
        "createNode script -n second; setAttr second.st 6; setAttr second.b -type \"string\" \"createNode transform -n secondRan\"");
    Mel(FirstSceneConfigurationScript);
    EXPECT_EQ(Mel("playbackOptions -q -min"), "5");
    EXPECT_EQ(Mel("playbackOptions -q -aet"), "50");
    EXPECT_EQ(Mel("ls -type transform"), "") << "only the first node of type 6 runs, and only its before-script";
    Mel("scriptNode -executeAfter config");
    EXPECT_EQ(Mel("ls -type transform"), "afterRan");

    // Without a script node of type 6 the step does nothing.
    ResetMayaScene();
    // The scene was reset, so ui is the only script node now, and its type is 3.
    Mel("createNode script -n ui; setAttr ui.st 3; setAttr ui.b -type \"string\" \"createNode transform -n uiRan\"");
    Mel(FirstSceneConfigurationScript);
    EXPECT_EQ(Mel("ls -type transform"), "");

    // The before-script is still the same text; changing stp alone makes the host refuse to run
    // it.
    Mel("setAttr ui.stp 1");
    EXPECT_TRUE(MelFails("scriptNode -eb ui"));
    EXPECT_TRUE(Said(MayaMessageError, "are Python, which this host does not run"));
    EXPECT_TRUE(MelFails("scriptNode -eb |"));
    Mel("createNode transform -n plain");
    EXPECT_TRUE(MelFails("scriptNode -eb plain"));
    EXPECT_TRUE(Said(MayaMessageError, "plain is not a script node"));
}

TEST_F(MelScriptTest, TheWorkspaceIsTheProjectAboveTheScenesFolder)
{
    // A scene in a folder named scenes has its project one level above that folder. Otherwise the
    // scene's own folder is the project, so /art/loose/walk.ma gives /art/loose.
    struct Case
    {
        const char *Scene, *Root;
    } Cases[] = {{"/art/walker/scenes/walk.ma", "/art/walker"}, {"/art/loose/walk.ma", "/art/loose"},
                 {"/walk.ma", "/"}};
    for (const Case &Each : Cases)
    {
        // Renaming sets the scene's path without reading or writing a file, so these folders need
        // not exist.
        Mel(std::string("file -rn \"") + Each.Scene + "\"");
        std::string Root = Each.Root;
        // The query ends the root in a slash, but "/" already has one and must not get a second.
        std::string Folder = Root == "/" ? "/" : Root + "/";
        EXPECT_EQ(Mel("workspace -q -rd"), Folder) << Each.Scene;
        EXPECT_EQ(Mel("workspace -rte \"sourceImages\""), "sourceimages");
        // The inner command turns the rule into a folder name and -en puts the project root before
        // it. The absolute path in the next check comes back unchanged.
        EXPECT_EQ(Mel("workspace -en (`workspace -rte \"textures\"`)"), Folder + "textures") << Each.Scene;
        EXPECT_EQ(Mel("workspace -en \"/elsewhere/maps\""), "/elsewhere/maps");
    }
    EXPECT_EQ(Mel("workspace -fileRuleEntry \"noSuchRule\""), "");
    // A new scene has no path, so the project falls back to the current folder.
    Mel("file -f -new");
    EXPECT_EQ(Mel("workspace -en \"sourceimages\""), "./sourceimages");
}
}  // namespace
