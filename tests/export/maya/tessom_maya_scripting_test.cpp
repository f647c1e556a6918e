// The MEL commands, run in the stand-in host with the plug-in loaded as Maya
// loads it. The plug-in carries its own copy of the runtime, so what it logs
// is seen through the log file.

#include "export/maya/tessom_maya_scripting.h"

#include "export/maya/tessom_maya_exporter_data.h"
#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "rt/tessom_memory_arena.h"
#include "shared/tessom_requester_blob.h"
#include "tests/support/maya_test_scene.h"
#include "tests/support/ts2_reader.h"

#include <maya/MFileIO.h>
#include <maya/MFnPluginData.h>

#include <sys/stat.h>

namespace
{

typedef std::vector<uint8> Bytes;

// Ids under which the settings sheets hold what TessomSetValue addresses by its label:
// IncludeData, for instance, is "Include data in export".
const uint32 IncludeReference = 75;
const uint32 IncludeData = 2;
const uint32 PositionTolerance = 149;
const uint32 Oversampling = 173;

// Each test starts with the joint j1 and its child j2. Commands go through MEL, and what they
// stored is then read from the nodes, either as raw record bytes or through a settings sheet.
class ScriptingTest : public MayaPluginTestScene
{
protected:
    ScriptingTest() : MayaPluginTestScene(TESSOM_MAYA6_0_PLUGIN) {}
    void SetUp() override
    {
        MayaPluginTestScene::SetUp();
        Mel("createNode joint -n j1; createNode joint -n j2 -p j1");
        // What loading the plug-in and making the joints printed is dropped, so that a test sees
        // its own messages.
        Messages.clear();
    }
    void TearDown() override
    {
        // A test that fails between starting and stopping the log would otherwise leave it open
        // for the next one.
        RunMel("TessomStopLogging");
        // The held objects belong to the scene and are let go before the base class takes the host
        // down.
        Holders.clear();
        MayaPluginTestScene::TearDown();
    }

    // The node's record of that id, read without making anything; null when
    // the node has none.
    const ExporterDataRecord *FindRecord(const std::string &Node, uint32 Id)
    {
        MFnDependencyNode Function(NodeNamed(Node));
        // The attribute is looked up first because a node that never had settings has no such plug
        // to read.
        if (Function.attribute(ExporterDataAttributeName).isNull())
            return nullptr;
        MObject Value;
        Function.findPlug(ExporterDataAttributeName).getValue(Value);
        // constData points into the object in Value. Keeping that object in Holders lets the
        // returned record outlive this call.
        Holders.push_back(Value);
        const TessomDataAttachment *Data = static_cast<const TessomDataAttachment *>(MFnPluginData(Value).constData());
        // A node without data skips the loop and ends in the null below.
        for (const ExporterDataRecord *Record = Data ? Data->Records->First : nullptr; Record; Record = Record->Next)
            if (Record->ID == Id)
                return Record;
        return nullptr;
    }
    Bytes RecordBytes(const std::string &Node, uint32 Id)
    {
        // The bytes are copied and so stay valid after the record is changed or the scene is
        // closed. A missing record and a record of size 0 both give an empty result; where the
        // difference matters, ask FindRecord.
        const ExporterDataRecord *Record = FindRecord(Node, Id);
        return Record ? Bytes(Record->Data, Record->Data + Record->Size) : Bytes();
    }
    // A setting as the node's record holds it.
    RequesterProperty *Setting(NodeSettingsScope &Scope, uint32 Id) { return FindSetting(Scope.Item, Id); }
    int32 StoredInteger(const std::string &Node, SettingsRecordId Category, uint32 Id)
    {
        // Goes through the sheet and not the raw bytes, so it gives a value even for a node on
        // which nothing was set: the sheet's default.
        NodeSettingsScope Scope(Node.c_str(), NodeNamed(Node), Category);
        return GetSettingInteger(Scope.Item, Id);
    }
    static std::vector<uint32> SectionCompressions(const std::string &Path)
    {
        Ts2File File;
        // A file that can't be read is reported but doesn't end the test here; the comparison at
        // the caller then fails as well.
        EXPECT_TRUE(LoadTs2File(Path, &File)) << File.Error;
        std::vector<uint32> Result;
        // One number per section in file order, so position 5 of the result is the sixth section.
        for (const Ts2Section &Section : File.Sections)
            Result.push_back(Section.Header.Compression);
        return Result;
    }
    std::string ErrorLine(const std::string &Text) { return FormatMayaMessage(MayaMessageError, Text.c_str()); }
    bool ShowedError(const std::string &Text)
    {
        // The kind and the whole text have to match. Messages from earlier commands count too, so
        // clear Messages before a command whose error is to be checked.
        for (const Message &Each : Messages)
            if (Each.Kind == MayaMessageError && Each.Text == Text)
                return true;
        return false;
    }

    // Keeps the plug-in data alive that records returned by FindRecord point into. Clear it before
    // the scene is replaced.
    std::vector<MObject> Holders;
};

TEST_F(ScriptingTest, FreshSceneExportsDefaultsAndSetValueReachesTheWrittenFile)
{
    std::string File = TemporaryFile("out.ts2");
    Mel("TessomExport \"" + File + "\"");
    // Eight sections, of which the sixth is uncompressed by default while the others share one
    // setting.
    EXPECT_EQ((std::vector<uint32>{2, 2, 2, 2, 2, 0, 2, 2}), SectionCompressions(File));
    // An export without the settings window stores nothing back; asking for
    // the settings made the records, empty.
    EXPECT_NE(nullptr, FindRecord("defaultRenderGlobals", FileSettingsRecordId));
    EXPECT_TRUE(RecordBytes("defaultRenderGlobals", FileSettingsRecordId).empty());

    // The setting, its choice and the category are typed in lower case, yet the reply shows "File"
    // and "No compression": names are matched without regard to case and reported as they are
    // defined.
    Mel("TessomSetValue \"file compression\" \"no compression\" global file");
    EXPECT_TRUE(Said(MayaMessageInfo, "File set to No compression")) << Output();
    EXPECT_FALSE(RecordBytes("defaultRenderGlobals", FileSettingsRecordId).empty());
    // A global value is kept in two records of this node, the category's own and the settings
    // tree.
    EXPECT_FALSE(RecordBytes("defaultRenderGlobals", SettingsTreeRecordId).empty());
    Mel("TessomExport \"" + File + "\"");
    // The parentheses matter: they make eight zeros, where braces would make the two values 8 and
    // 0.
    EXPECT_EQ((std::vector<uint32>(8, 0)), SectionCompressions(File));
}

TEST_F(ScriptingTest, SetValueStoresIntoTheNodeAndReadsWholeNumbersAsIntegers)
{
    Mel("TessomSetValue \"Include data in export\" 0 bone j1");
    EXPECT_TRUE(Said(MayaMessageInfo, "Set \"j1::Include data in export\" to 0")) << Output();
    EXPECT_EQ(0, StoredInteger("j1", BoneSettingsRecordId, IncludeData));
    // j2 was not named in the command and keeps the default 1, although it is a child of j1.
    EXPECT_EQ(1, StoredInteger("j2", BoneSettingsRecordId, IncludeData));

    Mel("TessomSetValue \"position curve tolerance\" 2.5 boneanim j1");
    Mel("TessomSetValue \"Oversampling\" 3 modelanim j1; TessomSetValue \"Oversampling\" 2.5 modelanim j2");
    EXPECT_TRUE(Said(MayaMessageInfo, "Set \"j1::Position curve tolerance\" to 2.5")) << Output();
    EXPECT_TRUE(Said(MayaMessageInfo, "Set \"j1::Oversampling\" to 3")) << Output();
    // 2.5 is no whole number: set as a real, which the slider rounds to even.
    EXPECT_TRUE(Said(MayaMessageInfo, "Set \"j2::Oversampling\" to 2")) << Output();
    // The category selects the record: the tolerance lies in the bone animation settings of j1,
    // Oversampling in its track group settings.
    NodeSettingsScope Scope("j1", NodeNamed("j1"), BoneAnimationSettingsRecordId);
    // 2.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(2.5f, GetSettingReal(Scope.Item, PositionTolerance));
    EXPECT_EQ(3, StoredInteger("j1", TrackGroupSettingsRecordId, Oversampling));
}

// The settings tree stores a bone's record with its model's sheet; the
// bone sheet that TessomSetValue edits it with is smaller and must not drop
// the model's values.
TEST_F(ScriptingTest, SettingABoneValueKeepsTheModelValuesOfItsRecord)
{
    const uint32 MoveToOrigin = 97;
    // Reads the record with the model sheet, because the bone sheet that StoredInteger would use
    // lacks Move to Origin. Stored has to outlive the reader, and the integers are copied out
    // before the arena that holds the sheet is freed.
    auto StoredModelValues = [&] {
        Bytes Stored = RecordBytes("j2", BoneSettingsRecordId);
        MemoryArena *Arena = NewMemoryArena();
        Requester *Sheet = DefineModelSettings(Arena);
        BlobReader Reader = MakeBlobReader(Stored.data(), (uint32)Stored.size());
        EXPECT_TRUE(ReadRequester(Sheet, &Reader));
        std::vector<int32> Values = {GetPropertyInteger(FindPropertyById(Sheet, MoveToOrigin)),
                                     GetPropertyInteger(FindPropertyById(Sheet, IncludeData))};
        FreeMemoryArena(Arena);
        return Values;
    };
    Mel("TessomSetValue \"Move to Origin\" 0 global Models");
    // The first value is Move to Origin, just set to 0; the second is Include data, still at its
    // default 1. This is the state the bone command must preserve.
    ASSERT_EQ((std::vector<int32>{0, 1}), StoredModelValues());
    Mel("TessomSetValue \"Include data in export\" 0 bone j2");
    // Only the second value may change. A 1 in the first place would mean the record was rewritten
    // from the bone sheet and the model value fell back to its default.
    EXPECT_EQ((std::vector<int32>{0, 0}), StoredModelValues());
}

TEST_F(ScriptingTest, StoredSettingsSurviveSavingAndOpeningTheSceneByteForByte)
{
    Mel("TessomSetValue \"Include data in export\" 0 bone j2;"
        "TessomSetValue \"File compression\" \"No compression\" global File");
    // These copies are taken before the scene goes; they are what the reopened scene is compared
    // with.
    Bytes Bone = RecordBytes("j2", BoneSettingsRecordId);
    Bytes Tree = RecordBytes("defaultRenderGlobals", SettingsTreeRecordId);
    Bytes FileSettings = RecordBytes("defaultRenderGlobals", FileSettingsRecordId);
    ASSERT_FALSE(Bone.empty());
    std::string Scene = TemporaryFile("scene.ma");
    ASSERT_TRUE(MFileIO::saveAs(Scene.c_str()));
    // The objects held from the old scene are released before it is reset.
    Holders.clear();
    ResetMayaScene();
    ASSERT_TRUE(MFileIO::open(Scene.c_str())) << Output();

    EXPECT_EQ(Bone, RecordBytes("j2", BoneSettingsRecordId));
    EXPECT_EQ(Tree, RecordBytes("defaultRenderGlobals", SettingsTreeRecordId));
    EXPECT_EQ(FileSettings, RecordBytes("defaultRenderGlobals", FileSettingsRecordId));
    EXPECT_EQ(0, StoredInteger("j2", BoneSettingsRecordId, IncludeData));
    std::string File = TemporaryFile("out.ts2");
    Mel("TessomExport \"" + File + "\"");
    // The reopened settings must also act: the export uses the stored "No compression" for each of
    // the eight sections without being told again.
    EXPECT_EQ((std::vector<uint32>(8, 0)), SectionCompressions(File));
}

TEST_F(ScriptingTest, SettingsFileFromOneSceneHandsCategoryValuesToAnotherExceptWhereLocked)
{
    std::string Settings = TemporaryFile("models.tes");
    Mel("TessomSetValue \"Include reference in export\" 0 global Models; TessomSaveSettings \"" + Settings + "\"");

    ResetMayaScene();
    // Fresh nodes in a new scene, so a value of 0 found on them can come only from the settings
    // file.
    Mel("createNode joint -n kept; createNode joint -n handed");
    {
        // The block ends the scope before the settings are loaded, because the load has to find
        // the lock on kept.
        NodeSettingsScope Scope("kept", NodeNamed("kept"), ModelSettingsRecordId);
        Setting(Scope, IncludeReference)->Lock = 1;
    }
    Mel("TessomLoadSettings \"" + Settings + "\"");
    // The locked setting keeps its default 1, while the unlocked joint below takes the 0 from the
    // file.
    EXPECT_EQ(1, StoredInteger("kept", ModelSettingsRecordId, IncludeReference));
    EXPECT_EQ(0, StoredInteger("handed", ModelSettingsRecordId, IncludeReference));
    // handed is both a model and a bone, and the value reaches its bone record as well.
    EXPECT_EQ(0, StoredInteger("handed", BoneSettingsRecordId, IncludeReference));
}

TEST_F(ScriptingTest, BadSettingsFilesFailAndChangeNoStoredSettings)
{
    std::string Good = TemporaryFile("good.tes");
    Mel("TessomSetValue \"Include reference in export\" 0 global Models; TessomSaveSettings \"" + Good + "\"");
    std::string Blob = ReadFile(Good);
    // The good file holds 0 and the scene now holds 1. A damaged copy that was applied in part
    // before it was refused would show up as a changed record.
    Mel("TessomSetValue \"Include reference in export\" 1 global Models");
    Bytes Tree = RecordBytes("defaultRenderGlobals", SettingsTreeRecordId);
    Bytes Model = RecordBytes("j1", ModelSettingsRecordId);

    std::string BadMagic = Blob;
    BadMagic[3] = 0;
    // The cases are an empty file, one that ends after seven bytes, one with its fourth byte
    // zeroed and one that lacks just its last byte. The last can be recognised only by reading to
    // the end.
    const std::pair<const char *, std::string> Files[] = {
        {"empty.tes", ""}, {"short.tes", Blob.substr(0, 7)}, {"magic.tes", BadMagic},
        {"cut.tes", Blob.substr(0, Blob.size() - 1)}};
    for (const auto &Each : Files)
    {
        std::string Path = TemporaryFile(Each.first);
        WriteFile(Path, Each.second);
        // Without this the error of the previous file would satisfy the check for the current one.
        Messages.clear();
        EXPECT_TRUE(MelFails("TessomLoadSettings \"" + Path + "\"")) << Each.first;
        EXPECT_TRUE(ShowedError("Unable to load settings")) << Each.first << Output();
    }
    EXPECT_TRUE(MelFails("TessomLoadSettings \"" + TemporaryFile("missing.tes") + "\""));
    // Compared once after the loop, so a change made by whichever of the files fails here.
    EXPECT_EQ(Tree, RecordBytes("defaultRenderGlobals", SettingsTreeRecordId));
    EXPECT_EQ(Model, RecordBytes("j1", ModelSettingsRecordId));
}

TEST_F(ScriptingTest, FileNamesAreUsedAsTheyStand)
{
    // The name holds a space and characters that a shell acts on. If it passed through a shell,
    // the command inside it would create pwned in the working directory.
    std::string Odd = TemporaryFile("a b;$(touch pwned)|`x`.tes");
    Mel("TessomSaveSettings \"" + Odd + "\"; TessomLoadSettings \"" + Odd + "\"");
    struct stat Info;
    EXPECT_EQ(0, stat(Odd.c_str(), &Info));
    EXPECT_NE(0, stat("pwned", &Info));
}

TEST_F(ScriptingTest, EveryCommandReportsItsErrorsInTheHostsForm)
{
    const std::string Missing = TemporaryFile("missing.tes");
    // Each command is paired with the error it must show. The first two give too few arguments and
    // an object type without its object: after the name and value, arguments come in pairs, so "e"
    // is left over.
    const std::pair<std::string, std::string> Cases[] = {
        {"TessomSetValue a b c",
         "Usage: TessomSetValue <name of setting> <new value> <object type> <object> [<object type> <object>...]"},
        {"TessomSetValue a b c d e",
         "Usage: TessomSetValue <name of setting> <new value> <object type> <object> [<object type> <object>...]"},
        {"TessomSetValue \"Include data in export\" 0 widget j1",
         "widget must be one of bone, boneanim, mesh, model, modelanim, material, global, or quiet"},
        {"TessomSetValue \"Include data in export\" 0 bone nothere", "Warning: nothere does not exist - set ignored"},
        {"TessomSetValue \"No such setting\" 0 bone j1", "Warning: j1 does not have a setting called No such setting"},
        {"TessomSetValue \"Include data in export\" off bone j1", "Warning: off is not a number - set ignored"},
        {"TessomSetValue \"File compression\" Bogus global File",
         "File does not have an option called Bogus. Try:"},
        {"TessomSetValue a 1 global Nothing",
         "Warning: Nothing is not a global Tessom settings category - set ignored"},
        {"TessomLoadSettings \"" + Missing + "\"", "Unable to load settings"},
        {"TessomSaveSettings \"" + TemporaryFile("no/such/directory.tes") + "\"", "Unable to save settings"},
        {"TessomStartLogging \"" + TemporaryFile("no/such/log.txt") + "\"",
         "Unable to open log file " + TemporaryFile("no/such/log.txt")},
    };
    for (const auto &Case : Cases)
    {
        Messages.clear();
        EXPECT_TRUE(MelFails(Case.first)) << Case.first;
        EXPECT_TRUE(ShowedError(Case.second)) << Case.first << "\n" << Output();
        // The same text is looked for once more in the printed output, this time in the form the
        // host gives to errors.
        EXPECT_NE(std::string::npos, Output().find(ErrorLine(Case.second)));
    }
    // The choices of a combo follow its error, one info line each.
    Messages.clear();
    EXPECT_TRUE(MelFails("TessomSetValue \"File compression\" Bogus global File"));
    // The whole output is compared, so an additional line, a missing choice or another order
    // fails.
    EXPECT_EQ(ErrorLine("File does not have an option called Bogus. Try:") +
                  "\n    \"No compression\"\n    \"Tavik-0 Compression\"\n    \"Tavik-1 Compression\"\n",
              Output());

    // Commands with a syntax leave missing or extra arguments to the parser.
    for (const char *Text : {"TessomLoadSettings", "TessomSaveSettings", "TessomStartLogging", "TessomClearSettings",
                             "TessomDebugCommand", "TessomExport", "TessomVersion extra", "TessomStopLogging now",
                             "TessomClearAllSettings everything", "TessomExport -s maybe x.ts2"})
    {
        Messages.clear();
        EXPECT_TRUE(MelFails(Text)) << Text;
        EXPECT_TRUE(Said(MayaMessageError, "")) << Text;
    }
}

TEST_F(ScriptingTest, QuietPairsSilenceTheWarningsThatFollowAndTheSceneIsStillStored)
{
    // The pairs are handled from left to right. quiet comes first and so silences the unknown
    // category and the missing node behind it.
    Mel("TessomSetValue anything 1 quiet 1 global Nothing bone nothere");
    EXPECT_TRUE(Messages.empty()) << Output();
    // The settings tree is stored although none of the pairs changed a value.
    EXPECT_FALSE(RecordBytes("defaultRenderGlobals", SettingsTreeRecordId).empty());
    // A pair of another type is no warning of the setting and still fails.
    EXPECT_TRUE(MelFails("TessomSetValue anything 1 quiet 1 widget j1"));
}

TEST_F(ScriptingTest, CommandsThatOnlyReportSucceedQuietly)
{
    // The command shows an error and yet counts as successful: Mel accepts it here, where other
    // tests use MelFails.
    Mel("TessomExport \"\"");
    EXPECT_TRUE(ShowedError("Parameter needs to be a valid filename")) << Output();
    Mel("TessomClearSettings nothere; TessomDebugCommand Whatever; TessomVersion");
    EXPECT_TRUE(Said(MayaMessageInfo, "Unrecognized command: Whatever"));
    EXPECT_TRUE(Said(MayaMessageInfo, "Tessom 2.5.0.5"));
}

TEST_F(ScriptingTest, ClearingRemovesRecordsButLeavesTheGroundPlane)
{
    Mel("createNode transform -n groundPlane_transform");
    // The ground plane is given a record like the joints, so that there is something for clearing
    // to leave behind.
    for (const char *Node : {"j1", "j2", "groundPlane_transform"})
        Mel(std::string("TessomSetValue \"Include data in export\" 0 bone ") + Node);
    Mel("TessomSetValue \"File compression\" \"No compression\" global File");

    Mel("TessomClearSettings j1");
    EXPECT_EQ(nullptr, FindRecord("j1", BoneSettingsRecordId));
    // Clearing j1 does not reach down to its child j2.
    EXPECT_NE(nullptr, FindRecord("j2", BoneSettingsRecordId));
    Mel("TessomClearAllSettings");
    EXPECT_EQ(nullptr, FindRecord("j2", BoneSettingsRecordId));
    // Clearing everything includes the scene-wide record, not just those on the joints.
    EXPECT_EQ(nullptr, FindRecord("defaultRenderGlobals", FileSettingsRecordId));
    EXPECT_NE(nullptr, FindRecord("groundPlane_transform", BoneSettingsRecordId));
}

TEST_F(ScriptingTest, LoadedSettingsReachEveryTextureNodeAndClearingAllReachesTheShadingNetwork)
{
    const uint32 GenerateMipMaps = 27;
    // The two file nodes name one file apart from case, and both feed the same lambert. This is
    // the shape of network in which textures are merged.
    Mel("createNode transform -n box; createNode mesh -n boxShape -p box;"
        "createNode lambert -n wood; createNode shadingEngine -n woodSG; connectAttr wood.outColor woodSG.surfaceShader;"
        "connectAttr boxShape.instObjGroups[0] woodSG.dagSetMembers[0];"
        "createNode file -n grain; setAttr grain.fileTextureName -type \"string\" \"grain.tga\";"
        "connectAttr grain.outColor wood.color;"
        "createNode file -n grainAgain; setAttr grainAgain.fileTextureName -type \"string\" \"GRAIN.tga\";"
        "connectAttr grainAgain.outColor wood.transparency");
    std::string Settings = TemporaryFile("textures.tes");
    // An export merges the two nodes of one file into one texture, kept on
    // the first node; loading settings hands them to each node.
    Mel("TessomSetValue \"Generate MIP maps\" 1 global Textures; TessomSaveSettings \"" + Settings + "\"");
    // Setting the value and saving it leave the second node without a record, so the record found
    // after the load must come from the load.
    EXPECT_EQ(nullptr, FindRecord("grainAgain", TextureSettingsRecordId));
    Mel("TessomLoadSettings \"" + Settings + "\"");
    ASSERT_NE(nullptr, FindRecord("grainAgain", TextureSettingsRecordId));
    EXPECT_EQ(1, StoredInteger("grain", TextureSettingsRecordId, GenerateMipMaps));
    EXPECT_EQ(1, StoredInteger("grainAgain", TextureSettingsRecordId, GenerateMipMaps));
    // These asserts make sure that the records exist before they are cleared; otherwise the null
    // checks at the end would prove nothing.
    ASSERT_NE(nullptr, FindRecord("wood", MaterialSettingsRecordId));
    ASSERT_NE(nullptr, FindRecord("boxShape", MeshSettingsRecordId));

    Mel("TessomClearAllSettings");
    EXPECT_EQ(nullptr, FindRecord("wood", MaterialSettingsRecordId));
    EXPECT_EQ(nullptr, FindRecord("grain", TextureSettingsRecordId));
    EXPECT_EQ(nullptr, FindRecord("grainAgain", TextureSettingsRecordId));
    EXPECT_EQ(nullptr, FindRecord("boxShape", MeshSettingsRecordId));
}

TEST_F(ScriptingTest, LoggingWritesEveryLineOfAFollowingExportUntilStopped)
{
    // Both names count as the root bone, so a walk of this scene is sure to log an error.
    Mel("createNode joint -n TessomRootBone1; createNode joint -n TessomRootBone2");
    std::string Log = TemporaryFile("export.log");
    // Old content that must be gone as soon as logging starts, before anything is logged.
    WriteFile(Log, "stale\n");
    // The directory doesn't exist, so the export walks the scene, logs the duplicate root bone and
    // then fails to write its file.
    std::string Unwritable = TemporaryFile("no/such/directory/out.ts2");
    Mel("TessomStartLogging \"" + Log + "\"");
    EXPECT_EQ("", ReadFile(Log));
    EXPECT_TRUE(MelFails("TessomExport \"" + Unwritable + "\""));
    std::string Logged = ReadFile(Log);
    EXPECT_NE(std::string::npos, Logged.find("Found two bones called TessomRootBone in the scene.")) << Logged;
    std::istringstream Lines(Logged);
    int Count = 0;
    // Each logged line must carry its prefix, recognised by the "): " that ends it. A message
    // written without one would fail here.
    for (std::string Line; std::getline(Lines, Line); ++Count)
        EXPECT_NE(std::string::npos, Line.find("): ")) << Line;
    // The count keeps the loop from passing on an empty log and asks for more than the root bone
    // message alone.
    EXPECT_GE(Count, 2) << Logged;

    Mel("TessomStopLogging");
    EXPECT_TRUE(MelFails("TessomExport \"" + Unwritable + "\""));
    // The second export runs into the same errors, so an unchanged file shows that logging had
    // stopped.
    EXPECT_EQ(Logged, ReadFile(Log));
}

} // namespace
