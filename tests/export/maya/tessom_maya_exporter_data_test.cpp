/*
 * Checks the records of raw bytes that the exporter keeps on scene nodes, in one hidden attribute
 * per node, each record found by its ID. The tests build nodes with MEL, then request, fill and
 * clear records through the exporter's functions. They look at the result through those functions
 * or through the tessomTestRecord command, so both must see the same stored value. Requesting a
 * record creates it when it is absent, which is why several tests check that nothing was added
 * where nothing should be.
 */
#include "export/maya/tessom_maya_exporter_data.h"

#include "export/maya/tessom_maya_export_context.h"

#include "tests/support/maya_test_scene.h"

#include <maya/MFileIO.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDependencyNode.h>

namespace
{

class ExporterDataTest : public MayaPluginTestScene
{
protected:
    ExporterDataTest() : MayaPluginTestScene(TESSOM_TEST_PLUGIN) {}
    // Counts through MEL because GetExporterDataRecord adds a record that it does not find, which
    // would change the number being checked. The result is text, so callers compare it with
    // strings such as "2".
    std::string RecordCount(const char *Node)
    {
        return Mel(std::string("tessomTestRecord -node ") + Node + " -count");
    }
};

TEST_F(ExporterDataTest, FirstRequestAddsTheHiddenAttributeAndLaterOnesFindTheSameRecords)
{
    Mel("createNode joint -n j");
    MObject Joint = NodeNamed("j");
    ExporterDataRecord *Bone = GetExporterDataRecord(Joint, BoneSettingsRecordId);
    ASSERT_NE(nullptr, Bone);
    EXPECT_EQ((uint32)BoneSettingsRecordId, Bone->ID);
    // A new record has its ID but no contents: a null pointer and size 0.
    EXPECT_EQ(nullptr, GetExporterDataBytes(Bone));
    EXPECT_EQ(0u, GetExporterDataSize(Bone));

    MFnAttribute Attribute(MFnDependencyNode(Joint).attribute(ExporterDataAttributeName));
    EXPECT_EQ(MString(ExporterDataAttributeShortName), Attribute.shortName());
    EXPECT_TRUE(Attribute.isHidden());
    EXPECT_FALSE(Attribute.isKeyable());
    EXPECT_FALSE(Attribute.isConnectable());

    EXPECT_EQ(Bone, GetExporterDataRecord(Joint, BoneSettingsRecordId));
    ExporterDataRecord *Animation = GetExporterDataRecord(Joint, BoneAnimationSettingsRecordId);
    ASSERT_NE(nullptr, Animation);
    EXPECT_NE(Bone, Animation);
    // Three requests with two different IDs leave two records, so the repeated request added none.
    EXPECT_EQ("2", RecordCount("j"));

    // The handle reaches the node's own value: what is set through it is what
    // the scene holds.
    const uint8 Bytes[] = {1, 2, 3};
    // Bone was obtained before the Animation record was added, so this also relies on a handle
    // staying valid when its node gains another record.
    SetExporterDataRecord(Bone, sizeof Bytes, Bytes);
    EXPECT_EQ("1 2 3", Mel("tessomTestRecord -node j -id 1"));
    EXPECT_EQ(3u, GetExporterDataSize(GetExporterDataRecord(Joint, BoneSettingsRecordId)));
}

TEST_F(ExporterDataTest, ClearingKeepsTheAttributeAndTheNextRequestStartsEmpty)
{
    Mel("createNode transform -n t; tessomTestRecord -node t -id 4 -bytes \"9 9\"; tessomTestRecord -node t -id 0");
    MObject Node = NodeNamed("t");
    ClearExporterData(Node);
    EXPECT_FALSE(MFnDependencyNode(Node).attribute(ExporterDataAttributeName).isNull());
    // Clearing empties the list but leaves the attribute in place; the request below then brings
    // the count from 0 to 1.
    EXPECT_EQ("0", RecordCount("t"));
    ExporterDataRecord *Mesh = GetExporterDataRecord(Node, MeshSettingsRecordId);
    ASSERT_NE(nullptr, Mesh);
    EXPECT_EQ(0u, GetExporterDataSize(Mesh));
    EXPECT_EQ("1", RecordCount("t"));

    // Nodes without the attribute, and no node, are left alone.
    Mel("createNode transform -n bare");
    // Clearing must not create the attribute on a node that never had it.
    ClearExporterData(NodeNamed("bare"));
    ClearExporterData(MObject::kNullObj);
    EXPECT_TRUE(MFnDependencyNode(NodeNamed("bare")).attribute(ExporterDataAttributeName).isNull());
    EXPECT_EQ(nullptr, GetExporterDataRecord(MObject::kNullObj, MeshSettingsRecordId));
}

TEST_F(ExporterDataTest, AnAttributeOfThatNameButAnotherTypeIsNeitherReadNorReplaced)
{
    // A string attribute takes the name first. The request then has to give null, and the text
    // must outlive both the request and the clear.
    Mel("createNode transform -n t; addAttr -ln tessomInternalExporterData -dt \"string\";"
        "setAttr t.tessomInternalExporterData -type \"string\" \"not ours\"");
    MObject Node = NodeNamed("t");
    EXPECT_EQ(nullptr, GetExporterDataRecord(Node, FileSettingsRecordId));
    ClearExporterData(Node);
    EXPECT_EQ("not ours", Mel("getAttr t.tessomInternalExporterData"));
}

TEST_F(ExporterDataTest, AModelWithoutBonesHasNoRecordsAndMakesNone)
{
    MayaExportContext *Context = CreateExportContext(false);
    ASSERT_NE(nullptr, Context);
    ToolNode Model;
    InitToolNode(&Model);
    EXPECT_EQ(nullptr, GetModelSettingsRecord(Context, &Model));
    EXPECT_EQ(nullptr, GetTrackGroupSettingsRecord(Context, &Model));
    FreeExportContext(Context);
    // Neither lookup may fall back to the render globals node and leave an attribute there. The
    // question is put to the scene, so the context can already be freed.
    EXPECT_TRUE(MFnDependencyNode(GetRenderGlobalsNode()).attribute(ExporterDataAttributeName).isNull());
}

TEST_F(ExporterDataTest, RecordsSurviveSavingAndOpeningTheScene)
{
    Mel("createNode joint -n j");
    // Zero and values above 127 are included because a saved form that treated the bytes as text
    // could cut or change them.
    const uint8 Bytes[] = {0, 255, 7, 128};
    SetExporterDataRecord(GetExporterDataRecord(NodeNamed("j"), BoneSettingsRecordId), sizeof Bytes, Bytes);
    // Only the first two bytes are stored here, hence "0 255" after reopening.
    SetExporterDataRecord(GetExporterDataRecord(GetRenderGlobalsNode(), SettingsTreeRecordId), 2, Bytes);
    std::string File = TemporaryFile("records.ma");
    ASSERT_TRUE(MFileIO::saveAs(File.c_str()));
    // Emptying the scene makes sure that what is read below comes from the file. Nodes and records
    // are looked up afresh afterwards, as the earlier ones went with the old scene.
    ResetMayaScene();
    ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();

    ExporterDataRecord *Bone = GetExporterDataRecord(NodeNamed("j"), BoneSettingsRecordId);
    // The size has to match before memcmp reads that many bytes from the record.
    ASSERT_EQ(sizeof Bytes, GetExporterDataSize(Bone));
    EXPECT_EQ(0, memcmp(Bytes, GetExporterDataBytes(Bone), sizeof Bytes));
    EXPECT_EQ("0 255", Mel("tessomTestRecord -node defaultRenderGlobals -id 6"));
    EXPECT_EQ(MString("defaultRenderGlobals"), MFnDependencyNode(GetRenderGlobalsNode()).name());
}

} // namespace
