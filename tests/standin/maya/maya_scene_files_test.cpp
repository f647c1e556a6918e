// Scene files as Maya 2018 and later save them (the fixtures in scenes/).

#include "tests/support/maya_test_scene.h"

#include <maya/MDagPath.h>
#include <maya/MFileIO.h>
#include <maya/MPlugArray.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace
{
// Opens fixture scenes from copies in the test's own directory and offers two helpers, one that
// counts warnings and one that lists the plugs at the other end of a connection.
class SceneFileTest : public MayaTestScene
{
protected:
    // The fixture copied beside the others into this test's directory, so
    // that references find their files and saves go nowhere else.
    std::string Fixture(const std::string &Name)
    {
        for (const char *Each : {"empty_2018.ma", "set_attr_types.ma", "rig.ma", "character.ma", "missing_reference.ma"})
            WriteFile(TemporaryFile(Each), ReadFile(std::string(MAYA_TEST_SCENES) + "/" + Each));
        return TemporaryFile(Name);
    }

    // Returns a count rather than a yes or no, so that a test can tell a warning given once from
    // one that is repeated for every node.
    size_t WarningsSaying(const std::string &Part) const
    {
        size_t Count = 0;
        for (const Message &Each : Messages)
            Count += Each.Kind == MayaMessageWarning && Each.Text.find(Part) != std::string::npos;
        return Count;
    }

    // With AsDestination the result names the sources that feed the plug, without it the
    // destinations the plug feeds. An Element of 0 or more picks that logical element of an array;
    // the default of -1 asks about the plug itself.
    std::vector<std::string> Connected(const std::string &Node, const char *Attribute, bool AsDestination,
                                       int Element = -1)
    {
        MPlugArray Plugs;
        MPlug Plug = PlugNamed(Node, Attribute);
        if (Element >= 0)
            Plug = Plug.elementByLogicalIndex((unsigned)Element);
        Plug.connectedTo(Plugs, AsDestination, !AsDestination);
        std::vector<std::string> Names;
        for (unsigned Index = 0; Index < Plugs.length(); ++Index)
            Names.push_back(Plugs[Index].name().asChar());
        return Names;
    }
};

TEST_F(SceneFileTest, SavedScenesLoadWarnOncePerKindAndSaveBackTheSame)
{
    struct Case
    {
        const char *File;
        // Parts of messages, each of which has to occur in exactly one warning. Those that begin
        // with a line number also pin down which statement the warning is about.
        std::vector<const char *> Warnings;
    } Cases[] = {
        {"empty_2018.ma",
         {"line 6: the scene needs the plug-in stereoCamera", "line 74: nodes of type lightLinker are not modelled",
          "nodes of type displayLayer are", "nodes of type renderLayer are", "nodes of type nodeGraphEditorInfo",
          "line 111: nodes of type hardwareRenderingGlobals are",
          "line 24: attributes of camera nodes that this host does not model are kept as data: den, man, hc, rnd"}},
        {"set_attr_types.ma",
         {"the scene needs the plug-in mtoa", "nodes of type nurbsCurve are",
          "attributes of data type stringArray are not known",
          "attributes of data type attributeAlias",
          "attributes of mesh nodes that this host does not model are kept "
          "as data: vir, vif, covm, cdvm, cd, cvd, pd, hfd"}},
        {"character.ma", {"character.ma line 18: nodes of type reference are", "rig.ma line 30: nodes of type defaultShaderList"}},
        {"missing_reference.ma",
         {"line 7: the referenced file D:/assets/environment/forest.ma was not found; its nodes are not loaded",
          "line 8: the referenced file D:/assets/cameras/shot010.fbx is of type FBX, which this host cannot read",
          "2 nodes are kept as data"}},
    };
    for (const Case &Each : Cases)
    {
        // The copies are written afresh for each case, and all the cases save to the same file.
        std::string File = Fixture(Each.File), Saved = TemporaryFile("saved.ma");
        Messages.clear();
        ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();
        EXPECT_FALSE(Said(MayaMessageError, "")) << Each.File << "\n" << Output();
        for (const char *Warning : Each.Warnings)
            EXPECT_EQ(WarningsSaying(Warning), 1u) << Each.File << ": " << Warning << "\n" << Output();
        // Compares each pair of messages once, whatever their kind: no text may appear twice while
        // one scene loads.
        for (size_t First = 0; First < Messages.size(); ++First)
            for (size_t Second = First + 1; Second < Messages.size(); ++Second)
                EXPECT_NE(Messages[First].Text, Messages[Second].Text) << Each.File;
        ASSERT_TRUE(MFileIO::saveAs(Saved.c_str()));
        // The first save may differ from the fixture in form. What has to hold is that loading the
        // saved text and saving it again gives the same text, so it is kept here before save()
        // writes over the file.
        std::string Text = ReadFile(Saved);
        Messages.clear();
        ASSERT_TRUE(MFileIO::open(Saved.c_str()));
        EXPECT_FALSE(Said(MayaMessageError, "")) << Output();
        ASSERT_TRUE(MFileIO::save());
        EXPECT_EQ(ReadFile(Saved), Text) << Each.File;
    }
}

TEST_F(SceneFileTest, ValuesOfEveryFormLoad)
{
    ASSERT_TRUE(MFileIO::open(Fixture("set_attr_types.ma").c_str())) << Output();
    struct Case
    {
        const char *Plug, *Value;
    } Cases[] = {
        {"box.tx", "1.5"},
        {"box.tz", "0.5"},
        {"box.s", "1 2 1e+20"},
        {"box.v", "0"},
        {"box.ro", "3"},
        {"box.weight", "0.75"},
        {"box.tintG", "0.25"},
        {"box.tint", "0.5 0.25 1"},
        {"box.mode", "2"},
        {"box.note", "first part \"quoted\"\nsecond part\\with\ttab"},
        {"box.offset", "1 0 0 0 0 1 0 0 0 0 1 0 2 3 4 1"},
        {"box.d2", "0.5 -2.5"},
        {"box.l3", "1 2 3"},
        {"box.s2y", "-7"},
        {"box_translateY.ktv[2].kv", "-2.5"},
    };
    // A compound prints its children in order with spaces between them, so the 0.25 of box.tintG
    // is also the second number of box.tint. Strings come back with their escapes resolved, as
    // box.note shows with quotes, a line break, a backslash and a tab.
    for (const Case &Each : Cases)
        EXPECT_EQ(Mel(std::string("getAttr ") + Each.Plug), Each.Value) << Each.Plug;
    // With -t the value is taken at the given time instead of the current one.
    EXPECT_EQ(Mel("getAttr -t 12 box.ty"), "10");
    EXPECT_EQ(Mel("getAttr -as box.mode"), "auto");
    // Connections resolve by either name, and where one end is modelled:
    // the shape's instance groups into the set.
    EXPECT_EQ(Connected("aiStandardSurface1SG", "surfaceShader", true),
              std::vector<std::string>{"aiStandardSurface1.outColor"});
    EXPECT_EQ(Connected("pCubeShape1", "instObjGroups", false, 0),
              std::vector<std::string>{"aiStandardSurface1SG.dagSetMembers[0]"});
    EXPECT_EQ(Connected("bindPose1", "wm", true, 0), std::vector<std::string>{"box.worldMatrix[0]"});
    EXPECT_EQ(Connected("renderPartition", "st", true, 0), std::vector<std::string>{"aiStandardSurface1SG.partition"});
}

TEST_F(SceneFileTest, ReferencedFilesLoadUnderTheirNamespace)
{
    std::string File = Fixture("character.ma");
    ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();
    // The node handle belongs to the scene itself and has no prefix, while the two parents it
    // hangs under come from the referenced file and carry rig:.
    EXPECT_EQ(std::string(PathNamed("handle").fullPathName().asChar()), "|rig:root|rig:arm|handle");
    // The referenced file's meters are read as such; its units, time and
    // file information are not the scene's.
    EXPECT_EQ(Mel("getAttr rig:root.ty"), "100");
    EXPECT_EQ(Mel("currentUnit -q -l") + " " + Mel("currentUnit -q -t"), "cm film");
    EXPECT_EQ(Mel("getAttr -t 24 rig:arm.tx"), "75");
    EXPECT_EQ(Mel("getAttr -t 30 |rig:root.ry"), "90");
    EXPECT_EQ(Mel("getAttr rig:arm.is"), "1 1 1");
    std::string Saved = TemporaryFile("saved.ma");
    ASSERT_TRUE(MFileIO::saveAs(Saved.c_str()));
    std::string Text = ReadFile(Saved);
    // Nodes of the referenced file are not written out, or they would exist twice on the next
    // load. What the scene adds to them is, such as the connection from its own curve into
    // rig:arm.tx.
    EXPECT_EQ(Text.find("createNode joint"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("rig:skin"), std::string::npos) << Text;
    EXPECT_NE(Text.find("connectAttr \"arm_translateX.o\" \"|rig:root|rig:arm.tx\";"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\tlockNode -l 1;\n"), std::string::npos) << Text;
}

TEST_F(SceneFileTest, StatementsAboutNodesOfMissingReferencesAreKept)
{
    std::string File = Fixture("missing_reference.ma"), Saved = TemporaryFile("saved.ma");
    ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();
    EXPECT_EQ(Mel("getAttr prop.t"), "1 2 3");
    // The parent of marker, env:ground, belongs to the reference that was not found, so no such
    // node is made. Its statements are only kept as text.
    EXPECT_TRUE(MelFails("select marker"));
    ASSERT_TRUE(MFileIO::saveAs(Saved.c_str()));
    std::string Text = ReadFile(Saved);
    // Each part has to be in the saved file word for word, with its line breaks and tabs.
    for (const char *Kept : {"createNode transform -n \"marker\" -p \"|env:ground\";\n\trename -uid",
                             "\tsetAttr \".t\" -type \"double3\" 0 2 0;\n", "connectAttr \"prop.t\" \"env:ground.t\";\n",
                             "setAttr \"env:ground.tx\" 5;\n", "requires \"fbxmaya\" \"2018.1.1\";\n"})
        EXPECT_NE(Text.find(Kept), std::string::npos) << Kept << "\n" << Text;

    // A file that references itself by its bare name. Loading must come to an end with a warning,
    // and the rest of the file still applies, so x can be selected.
    std::string Self = TemporaryFile("self.ma");
    WriteFile(Self, "//Maya ASCII 2018 scene\nfile -r -ns \"me\" -typ \"mayaAscii\" \"self.ma\";\n"
                    "createNode transform -n \"x\";\n");
    Messages.clear();
    ASSERT_TRUE(MFileIO::open(Self.c_str()));
    EXPECT_TRUE(Said(MayaMessageWarning, "the referenced file self.ma references itself")) << Output();
    Mel("select x");
}

TEST_F(SceneFileTest, SyntaxErrorsNameLineAndColumnAndApplyNothing)
{
    // Long enough to go past the length at which messages cut their excerpt: the last case expects
    // the opening quote and 79 letters, 80 characters in all.
    std::string Long(200, 'x');
    struct Case
    {
        std::string Text, Error;
    } Cases[] = {
        {"createNode transform -n \"a\";\n\tsetAttr \".b\" -type \"string\" \"open", "line 3, column 30: unterminated string: \"\\\"open\""},
        {"setAttr \".b\" -type \"string\" (\"a\" + b);", "line 2, column 36: '+' joins strings only: \"b);\""},
        {"setAttr \".b\" -type \"string\" (\"a\" +\n \"b\";", "line 2, column 29: unclosed '('"},
        {"createNode transform -n \"a\";\n{ select a; }", "line 3, column 1: '{' is not supported"},
        {"createNode transform -n " + Long + ";\nstring $x;", "line 3, column 8: '$' is not supported"},
        {"createNode transform -n " + Long + "$;", "line 2, column 225: '$' is not supported by this MEL subset: \"$;\""},
        {"\"" + Long + " x", "line 2, column 1: unterminated string: \"\\\"" + Long.substr(0, 79) + "\""},
    };
    // Has to outlive every failed open below, which shows that the current scene is not thrown
    // away before the new file has been parsed.
    Mel("createNode transform -n existing");
    for (const Case &Each : Cases)
    {
        std::string File = TemporaryFile("broken.ma");
        WriteFile(File, "//Maya ASCII 2018 scene\n" + Each.Text);
        Messages.clear();
        EXPECT_FALSE(MFileIO::open(File.c_str()));
        EXPECT_TRUE(Said(MayaMessageError, File + " " + Each.Error)) << Output();
        Mel("select existing");
        // In two of the cases a valid createNode for a stands before the error. It must not have
        // run either, so the whole file has to be parsed before anything is applied.
        EXPECT_TRUE(MelFails("select a"));
    }
}

TEST_F(SceneFileTest, ScenePathsThatAreNoRegularFilesAreRefusedAtOnce)
{
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. The kind of file therefore has to be checked without waiting on it.
    std::string Fifo = TemporaryFile("pipe.ma");
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    auto Start = std::chrono::steady_clock::now();
    // A pipe, a directory and a device, all of which exist, so the refusal is about their kind and
    // not about a missing file.
    for (const std::string &Path : {Fifo, TemporaryFile(""), std::string("/dev/null")})
    {
        Messages.clear();
        EXPECT_FALSE(MFileIO::open(Path.c_str())) << Path;
        EXPECT_TRUE(Said(MayaMessageError, "it is not a regular file")) << Output();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5));
}

TEST_F(SceneFileTest, TheSceneFileNameIsAbsolute)
{
    std::string File = Fixture("empty_2018.ma");
    // The working directory belongs to the whole process, so it is remembered here and restored
    // before the results are checked.
    char Here[4096];
    ASSERT_TRUE(getcwd(Here, sizeof Here));
    ASSERT_EQ(chdir(TemporaryFile("").c_str()), 0);
    // Nothing in this test creates a directory named sub; the "." and ".." have to be folded out
    // of the path for the name to equal File.
    bool Opened = (bool)MFileIO::open("./sub/../empty_2018.ma");
    std::string Name = MFileIO::currentFile().asChar();
    // A relative new name is completed with the directory that is current now, so this has to run
    // before the change back.
    Mel("file -rename \"renamed.ma\"");
    std::string Renamed = MFileIO::currentFile().asChar();
    ASSERT_EQ(chdir(Here), 0);
    // Checked only now, with the results kept in variables, so that the directory is back in place
    // before any of them is judged.
    EXPECT_TRUE(Opened) << Output();
    EXPECT_EQ(Name, File);
    EXPECT_EQ(Renamed, TemporaryFile("renamed.ma"));
}
}  // namespace
