/*
 * Checks a Maya data type that carries a list of numbered byte records, first on values held in
 * memory and then on values saved in scene files. The in-memory tests write a value as text or
 * binary, read it into another one and compare the record lists in order, since writing goes from
 * newest to oldest and each read turns that order round. Copies share one counted list, and a
 * value that cannot be read must leave the old records in place. Allocation failures are produced
 * through a global hook, which is cleared after each of those tests. The scene tests store and
 * query records with a MEL command.
 */
#include "export/maya/tessom_maya_data_attachment.h"

#include "tests/support/maya_test_scene.h"

#include <maya/MArgList.h>
#include <maya/MFileIO.h>

#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<uint8> Bytes;
// A list of pairs and not a map, so comparing two tables also compares the order of the records
// and would show a repeated ID.
typedef std::vector<std::pair<uint32, Bytes>> RecordTable;

class DataAttachmentTest : public MayaTestScene
{
protected:
    void TearDown() override
    {
        // The hook is global, so a test that sets it would otherwise make allocations fail in the
        // tests after it.
        AttachmentAllocationGate = nullptr;
        MayaTestScene::TearDown();
    }

    static std::string Ascii(TessomDataAttachment &Value)
    {
        std::ostringstream Out;
        EXPECT_TRUE(Value.writeASCII(Out));
        return Out.str();
    }
    static std::string Binary(TessomDataAttachment &Value)
    {
        std::ostringstream Out;
        EXPECT_TRUE(Value.writeBinary(Out));
        return Out.str();
    }
    // Splits text at white space into the argument list Maya would pass for a setAttr line.
    static MArgList Words(const std::string &Text)
    {
        MArgList Arguments;
        std::istringstream In(Text);
        for (std::string Word; In >> Word;)
            Arguments.addWord(Word, false);
        return Arguments;
    }
    // Reading starts at word 0. Consumed, if given, receives the index after the read, which tells
    // how many words were used up.
    static MStatus ReadAscii(TessomDataAttachment &Value, const std::string &Text, unsigned *Consumed = nullptr)
    {
        MArgList Arguments = Words(Text);
        unsigned Index = 0;
        MStatus Status = Value.readASCII(Arguments, Index);
        if (Consumed)
            *Consumed = Index;
        return Status;
    }
    static MStatus ReadBinary(TessomDataAttachment &Value, const std::string &Data)
    {
        std::istringstream In(Data);
        return Value.readBinary(In, (unsigned)Data.size());
    }
    // Lowest byte first, the order the binary form uses: 6 becomes 06 00 00 00.
    static std::string Words32(std::initializer_list<uint32> Values)
    {
        std::string Out;
        for (uint32 Value : Values)
            for (int Shift = 0; Shift < 32; Shift += 8)
                Out += (char)(Value >> Shift & 0xFF);
        return Out;
    }
    static void Add(TessomDataAttachment &Value, uint32 ID, const Bytes &Data)
    {
        SetRecordBytes(FindOrAddRecord(&Value, ID), (uint32)Data.size(), Data.data());
    }
    // Walks the list from First, so the newest record comes out first. An empty record has null
    // Data and size 0, which gives an empty byte list.
    static RecordTable Records(const TessomDataAttachment &Value)
    {
        RecordTable Table;
        for (const ExporterDataRecord *Record = Value.Records->First; Record; Record = Record->Next)
            Table.push_back({Record->ID, Bytes(Record->Data, Record->Data + Record->Size)});
        return Table;
    }
};

TEST_F(DataAttachmentTest, AnEmptyValueWritesACountOfZero)
{
    TessomDataAttachment Value;
    EXPECT_EQ(Ascii(Value), "0 ");
    EXPECT_EQ(Binary(Value), std::string(4, '\0'));
    // Text scene files name the type in their addAttr lines, so changing the name would stop saved
    // scenes from loading.
    EXPECT_EQ(Value.typeId().id(), 0x00103381u);
    EXPECT_EQ(Value.name(), "tessomDataAttachment");
}

// The text form is the count, then ID, size and bytes for each record: "1 6 3 1 2 3" is one record
// with ID 6 and three bytes. The binary form has the same order, with 32-bit words for the numbers
// and raw bytes for the data.
TEST_F(DataAttachmentTest, RecordsAreWrittenNewestFirstAndReadBackReversed)
{
    TessomDataAttachment Value;
    Add(Value, 6, {1, 2, 3});
    EXPECT_EQ(Ascii(Value), "1 6 3 1 2 3 ");
    Add(Value, 9, {});
    EXPECT_EQ(Ascii(Value), "2 9 0 6 3 1 2 3 ");
    EXPECT_EQ(Binary(Value), Words32({2, 9, 0, 6, 3}) + "\x01\x02\x03");
    for (bool UseBinary : {false, true})
    {
        TessomDataAttachment Read;
        ASSERT_TRUE(UseBinary ? ReadBinary(Read, Binary(Value)) : ReadAscii(Read, Ascii(Value)));
        // The reader meets 9 first and then puts 6 in front of it, hence the reversed order.
        EXPECT_EQ(Records(Read), (RecordTable{{6, {1, 2, 3}}, {9, {}}}));
        EXPECT_EQ(Read.Records->Count, 2u);
        EXPECT_EQ(FindOrAddRecord(&Read, 9)->Data, nullptr);
    }
}

TEST_F(DataAttachmentTest, FindOrAddRecordFindsAnExistingId)
{
    TessomDataAttachment Value;
    ExporterDataRecord *Record = FindOrAddRecord(&Value, 4);
    EXPECT_EQ(Record->Size, 0u);
    EXPECT_EQ(FindOrAddRecord(&Value, 4), Record);
    EXPECT_EQ(Value.Records->Count, 1u);
    SetRecordBytes(Record, 2, "ab");
    // A size of zero leaves no data behind, even when the pointer passed is not null.
    SetRecordBytes(Record, 0, "ab");
    EXPECT_EQ(Record->Data, nullptr);
}

// Copying takes a reference to the list and not a duplicate, so clearing or adding through one
// value shows in the other.
TEST_F(DataAttachmentTest, CopiesShareOneRecordList)
{
    TessomDataAttachment Source;
    Add(Source, 1, {5});
    {
        TessomDataAttachment Copy;
        Copy = Source;
        EXPECT_EQ(Copy.Records, Source.Records);
        EXPECT_EQ(Source.Records->RefCount, 2u);
        // Copying a value onto itself must leave the count alone.
        Copy.copy(Copy);
        EXPECT_EQ(Source.Records->RefCount, 2u);
        ClearRecords(&Copy);
        EXPECT_EQ(Source.Records->Count, 0u);
        Add(Copy, 2, {7});
        EXPECT_EQ(Records(Source), (RecordTable{{2, {7}}}));
    }
    // The copy has gone out of scope and given its reference back.
    EXPECT_EQ(Source.Records->RefCount, 1u);

    struct OtherData : MPxData
    {
        void copy(const MPxData &) override {}
        MTypeId typeId() const override { return MTypeId(0x7F001); }
        MString name() const override { return "other"; }
    } Other;
    std::ostringstream Captured;
    // The error stream is sent to a local buffer for this one call and put back at once, before
    // the buffer is destroyed.
    std::streambuf *Saved = std::cerr.rdbuf(Captured.rdbuf());
    Source.copy(Other);
    std::cerr.rdbuf(Saved);
    EXPECT_EQ(Captured.str(), "Incorrect data format.\n");
    EXPECT_EQ(Records(Source), (RecordTable{{2, {7}}}));
}

TEST_F(DataAttachmentTest, BinaryReadsStayWithinTheirLength)
{
    TessomDataAttachment First, Second;
    Add(First, 3, {1, 2});
    Add(Second, 4, {9});
    std::string A = Binary(First), B = Binary(Second);
    // The two values lie back to back: 14 bytes for A (count, ID, size, two data bytes) and 13 for
    // B. The second read works only if the first stops exactly at its own end.
    std::istringstream Both(A + B);
    TessomDataAttachment ReadA, ReadB;
    ASSERT_TRUE(ReadA.readBinary(Both, (unsigned)A.size()));
    ASSERT_TRUE(ReadB.readBinary(Both, (unsigned)B.size()));
    EXPECT_EQ(Records(ReadB), (RecordTable{{4, {9}}}));

    // A length shorter than the value fails and leaves the stream just past
    // it; a longer one with bytes after the value fails too and is consumed.
    std::istringstream Short(A + B);
    EXPECT_FALSE(ReadA.readBinary(Short, (unsigned)A.size() - 1));
    EXPECT_EQ((size_t)Short.tellg(), A.size() - 1);
    std::istringstream Long(A + "xyz" + B);
    EXPECT_FALSE(ReadA.readBinary(Long, (unsigned)A.size() + 3));
    EXPECT_TRUE(ReadB.readBinary(Long, (unsigned)B.size()));
    // ReadA failed twice after its first good read and must still hold what that one gave it.
    EXPECT_EQ(Records(ReadA), (RecordTable{{3, {1, 2}}}));
}

TEST_F(DataAttachmentTest, CorruptValuesFailAndKeepTheRecords)
{
    // Among them: a count or size far beyond the data, "1 6 3 1 2" with two of three bytes, "2 6
    // 0" without its second record, and an ID that does not fit 32 bits. In "3 1 1 1 2" the second
    // record has an ID but no size.
    const char *const AsciiCases[] = {"",           "-1",           "x",         "4294967295 1 0", "1 6 4294967295",
                                      "1 6 3 1 2",  "1 6 2 1 x",    "2 6 0",     "1 6 1 2.5",      "1 99999999999 0",
                                      "3 1 1 1 2"};
    const std::string BinaryCases[] = {std::string(),
                                       Words32({0xFFFFFFFF}),
                                       Words32({1, 6, 0xFFFFFFF0}),
                                       Words32({1, 6, 3}) + "\x01\x02",
                                       Words32({2, 6, 0}),
                                       Words32({1, 6}),
                                       std::string("\x01\x00", 2)};
    TessomDataAttachment Value;
    Add(Value, 8, {1, 2});
    const RecordTable Kept = Records(Value);
    for (const char *Text : AsciiCases)
    {
        // So that the message found below belongs to this case.
        Messages.clear();
        EXPECT_FALSE(ReadAscii(Value, Text)) << Text;
        EXPECT_EQ(Records(Value), Kept) << Text;
        EXPECT_TRUE(Said(MayaMessageOutput, "Corrupt tessomDataAttachment value")) << Text << Output();
    }
    for (const std::string &Data : BinaryCases)
    {
        EXPECT_FALSE(ReadBinary(Value, Data)) << Data.size();
        EXPECT_EQ(Records(Value), Kept);
    }
}

// Fails one allocation of one size, after letting FailingSkip of that size
// through.
uint32 FailingSize;
int FailingSkip;
// True lets the allocation through. The counter moves only for the chosen size: starting at 0, the
// first match fails and leaves it at -1, and later matches pass. Starting at 1, the second match
// fails instead.
bool FailOneSize(uint32 Size)
{
    return Size != FailingSize || FailingSkip-- != 0;
}

TEST_F(DataAttachmentTest, AFailedAllocationStillConsumesItsRecord)
{
    AttachmentAllocationGate = FailOneSize;
    // Three bytes is the size of record 5's data and of nothing else in the value, so exactly that
    // allocation fails.
    FailingSize = 3, FailingSkip = 0;
    TessomDataAttachment Value;
    unsigned Consumed = 0;
    ASSERT_TRUE(ReadAscii(Value, "2 5 3 7 7 7 6 2 1 2", &Consumed));
    // One word for the count, five for record 5 and four for record 6. Had the failed bytes not
    // been skipped, record 6 would be read from the wrong place.
    EXPECT_EQ(Consumed, 10u);
    // Record 5 stays in the list, but empty.
    EXPECT_EQ(Records(Value), (RecordTable{{6, {1, 2}}, {5, {}}}));
    EXPECT_TRUE(Said(MayaMessageOutput, "Out of memory"));
    // The counter was left at -1 by the failure above, so it has to be set again to fail once
    // more.
    FailingSkip = 0;
    ASSERT_TRUE(ReadBinary(Value, Words32({2, 5, 3}) + "\x07\x07\x07" + Words32({6, 2}) + "\x01\x02"));
    EXPECT_EQ(Records(Value), (RecordTable{{6, {1, 2}}, {5, {}}}));

    // Now the record itself cannot be allocated, so ID 5 is missing altogether. Its words are
    // still consumed, and the earlier contents of Value are replaced.
    FailingSize = sizeof(ExporterDataRecord), FailingSkip = 0;
    Messages.clear();
    ASSERT_TRUE(ReadAscii(Value, "2 5 3 7 7 7 6 2 1 2", &Consumed));
    EXPECT_EQ(Consumed, 10u);
    EXPECT_EQ(Records(Value), (RecordTable{{6, {1, 2}}}));
    EXPECT_TRUE(Said(MayaMessageOutput, "Unable to assign data record for ID"));
}

TEST_F(DataAttachmentTest, ARepeatedIdKeepsTheLastBytes)
{
    TessomDataAttachment Value;
    // ID 6 comes three times, with 9, with 7 8 and with nothing. The last one wins even though it
    // is empty, and only one record is left.
    ASSERT_TRUE(ReadAscii(Value, "3 6 1 9 6 2 7 8 6 0"));
    EXPECT_EQ(Records(Value), (RecordTable{{6, {}}}));
    ASSERT_TRUE(ReadAscii(Value, "2 6 1 9 6 2 7 8"));
    EXPECT_EQ(Records(Value), (RecordTable{{6, {7, 8}}}));
    EXPECT_EQ(Value.Records->Count, 1u);
}

// Scenes with the data type, through a plug-in built for the tests.
class DataAttachmentSceneTest : public MayaPluginTestScene
{
protected:
    DataAttachmentSceneTest() : MayaPluginTestScene(TESSOM_TEST_PLUGIN) {}
    // Within this class the name hides the byte list type above. The command answers with the
    // bytes as decimal numbers separated by spaces.
    std::string Bytes(const char *Node, int ID)
    {
        return Mel(std::string("tessomTestRecord -node ") + Node + " -id " + std::to_string(ID));
    }
};

TEST_F(DataAttachmentSceneTest, ValuesSurviveSavingAndLoadingByteForByte)
{
    std::string Every, Long;
    // Every byte value once, so none is lost or changed by the text form. Long adds a record of
    // 3000 bytes.
    for (int Byte = 0; Byte < 256; ++Byte)
        Every += (Byte ? " " : "") + std::to_string(Byte);
    for (int Index = 0; Index < 3000; ++Index)
        Long += (Index ? " " : "") + std::to_string(Index * 7 % 256);
    Mel("createNode transform -n a; tessomTestRecord -node a -id 1 -bytes \"" + Every +
        "\"; tessomTestRecord -node a -id 7; tessomTestRecord -node defaultRenderGlobals -id 6 -bytes \"1 2 3\";"
        "tessomTestRecord -node defaultRenderGlobals -id 9 -bytes \"" + Long + "\"");
    std::string File = TemporaryFile("attached.ma");
    ASSERT_TRUE(MFileIO::saveAs(File.c_str()));
    std::string First = ReadFile(File);
    EXPECT_NE(First.find("\taddAttr -sn \"TED\" -ln \"tessomInternalExporterData\" -dt \"tessomDataAttachment\" -h true -c false;"),
              std::string::npos)
        << First;
    // Record 6 was added before 9, so it is written last and ends the line.
    EXPECT_NE(First.find(" 6 3 1 2 3 ;\n"), std::string::npos);
    // Each load reverses the records' order, so two rounds give the file back.
    for (int Round = 0; Round < 2; ++Round)
    {
        ResetMayaScene();
        ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();
        EXPECT_EQ(Bytes("a", 1), Every);
        EXPECT_EQ(Bytes("a", 7), "");
        EXPECT_EQ(Bytes("defaultRenderGlobals", 6), "1 2 3");
        EXPECT_EQ(Bytes("defaultRenderGlobals", 9), Long);
        EXPECT_EQ(Mel("tessomTestRecord -node a -count"), "2");
        ASSERT_TRUE(MFileIO::save());
    }
    EXPECT_EQ(ReadFile(File), First);
    EXPECT_FALSE(Said(MayaMessageWarning, "")) << Output();
}

// A damaged value costs only its own node: the scene still opens with a warning, the node has no
// records to count, and the other node's value is read as usual.
TEST_F(DataAttachmentSceneTest, CorruptValuesInSceneFilesAreSkipped)
{
    Mel("createNode transform -n a; tessomTestRecord -node a -id 1 -bytes \"4 5\";"
        "tessomTestRecord -node defaultRenderGlobals -id 6 -bytes \"1 2 3\"");
    std::string File = TemporaryFile("corrupt.ma");
    ASSERT_TRUE(MFileIO::saveAs(File.c_str()));
    std::string Text = ReadFile(File);
    const char *const Values[] = {"1 1 2 4 5 ", "4294967295 1 2 4 5 ", "1 1 2 4 ", "1 1 2 4 5 6 ", "1 1 2 4 five "};
    // Starts at 1 because the first entry is the good text to be replaced. The others claim too
    // many records, lack a byte, have a word too many and hold a word that is no number.
    for (size_t Index = 1; Index < sizeof Values / sizeof *Values; ++Index)
    {
        // Each variant starts from the undamaged text, so the errors do not add up.
        std::string Variant = Text;
        size_t At = Variant.find(Values[0]);
        ASSERT_NE(At, std::string::npos) << Text;
        Variant.replace(At, std::string(Values[0]).size(), Values[Index]);
        WriteFile(File, Variant);
        Messages.clear();
        ASSERT_TRUE(MFileIO::open(File.c_str())) << Output();
        EXPECT_TRUE(Said(MayaMessageWarning, "setAttr: ")) << Values[Index] << Output();
        EXPECT_TRUE(MelFails("tessomTestRecord -node a -count")) << Values[Index];
        EXPECT_EQ(Bytes("defaultRenderGlobals", 6), "1 2 3");
    }
}
}  // namespace
