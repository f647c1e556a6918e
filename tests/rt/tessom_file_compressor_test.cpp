#include "rt/tessom_file_compressor.h"

#include "rt/tessom_file_builder.h"
#include "rt/tessom_file_format.h"
#include "rt/tessom_file_writer.h"
#include "rt/tessom_memory.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tavik_test_codec.h"
#include "tests/support/ts2_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{

class FileCompressorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteWholeFile(Scratch.File("a"), Bytes(12, 'a'));
        WriteWholeFile(Scratch.File("b"), Bytes());
        WriteWholeFile(Scratch.File("c"), Bytes(5, 'c'));
        Writer = OpenFileWriter(Scratch.File("stored").c_str(), true);
        ASSERT_NE(nullptr, Writer);
    }
    void TearDown() override { CloseFileWriter(Writer); }
    bool32 Add(FileCompressor *Compressor, uint32 Size, const char *Name)
    {
        return CompressContentsOfFile(Compressor, Size, Scratch.File(Name).c_str(), sizeof(Buffer), Buffer);
    }
    // Stores the contents a (12 bytes), b (empty) and c (5 bytes) with Type;
    // gives the stored size.
    uint32 StoreThreeContents(int32 Type)
    {
        FileCompressor *Compressor = BeginFileCompression(17, 3, Type, Writer);
        EXPECT_NE(nullptr, Compressor);
        EXPECT_TRUE(Add(Compressor, 12, "a"));
        EXPECT_TRUE(Add(Compressor, 0, "b"));
        EXPECT_TRUE(Add(Compressor, 5, "c"));
        uint32 Stored = 0;
        EXPECT_TRUE(EndFileCompression(Compressor, &Stored));
        return Stored;
    }

    ScratchDirectory Scratch;
    FileWriter *Writer = nullptr;
    uint8 Buffer[4096];
};

TEST_F(FileCompressorTest, PlainCopyOfThreeContentsStoresThemOneAfterTheOther)
{
    void *Marker = MarkLeakCheck();
    EXPECT_EQ(17u, StoreThreeContents(FileCompressionNone));
    EXPECT_TRUE(ReportLeaksSince(Marker));
    CloseFileWriter(Writer);
    Writer = nullptr;
    Bytes Expected(12, 'a');
    Expected.insert(Expected.end(), 5, 'c');
    EXPECT_EQ(Expected, ReadWholeFile(Scratch.File("stored")));
}

TEST_F(FileCompressorTest, ContentShorterOrLongerThanItsSizeOrMissingFails)
{
    LogCapture Capture;
    FileCompressor *Compressor = BeginFileCompression(40, 3, FileCompressionNone, Writer);
    EXPECT_FALSE(Add(Compressor, 20, "a"));
    EXPECT_FALSE(Add(Compressor, 4, "c"));
    EXPECT_FALSE(Add(Compressor, 4, "missing"));
    uint32 Stored = 0;
    EXPECT_TRUE(EndFileCompression(Compressor, &Stored));
    EXPECT_EQ(3, Capture.CountContaining(LogError, "bytes arrived"));
    EXPECT_TRUE(Capture.Contains("12 of 20 bytes arrived"));
    EXPECT_EQ(LogOriginCompressor, Capture.Messages()[0].Origin);
}

TEST_F(FileCompressorTest, UnrecognizedTypesAreRefusedAtEveryStep)
{
    LogCapture Capture;
    EXPECT_EQ(nullptr, BeginFileCompression(17, 3, 3, Writer));
    EXPECT_TRUE(Capture.Contains("Unrecognized compression type 3"));
    EXPECT_FALSE(Add(nullptr, 12, "a"));
    uint32 Stored = 99;
    EXPECT_FALSE(EndFileCompression(nullptr, &Stored));
    EXPECT_EQ(0u, Stored);
}

class CompressedTypes : public FileCompressorTest, public ::testing::WithParamInterface<TavikKind>
{
};

// Types 1 and 2 store one block of the three contents, which the test
// suite's own decoders read back; nothing stays allocated.
TEST_P(CompressedTypes, StoreOneBlockTheDecodersReadBack)
{
    void *Marker = MarkLeakCheck();
    uint32 Stored = StoreThreeContents(GetParam());
    EXPECT_TRUE(ReportLeaksSince(Marker));
    CloseFileWriter(Writer);
    Writer = nullptr;
    Bytes Block = ReadWholeFile(Scratch.File("stored"));
    EXPECT_EQ(Stored, Block.size());
    std::vector<Bytes> Contents;
    std::string Error;
    ASSERT_TRUE(DecodeTavik(GetParam(), Block, {12, 0, 5}, &Contents, &Error)) << Error;
    EXPECT_EQ(Contents, (std::vector<Bytes>{Bytes(12, 'a'), Bytes(), Bytes(5, 'c')}));
}

TEST_P(CompressedTypes, ContentShorterThanItsSizeFailsAndFreesEverything)
{
    void *Marker = MarkLeakCheck();
    LogCapture Capture;
    FileCompressor *Compressor = BeginFileCompression(30, 2, GetParam(), Writer);
    EXPECT_FALSE(Add(Compressor, 20, "a"));
    EXPECT_FALSE(Add(Compressor, 4, "missing"));
    uint32 Stored = 0;
    EndFileCompression(Compressor, &Stored);
    EXPECT_TRUE(Capture.Contains("12 of 20 bytes arrived"));
    EXPECT_TRUE(ReportLeaksSince(Marker));
}

INSTANTIATE_TEST_SUITE_P(Tavik, CompressedTypes, ::testing::Values(TavikKind0, TavikKind1),
                         [](const ::testing::TestParamInfo<TavikKind> &Info) {
                             return Info.param == TavikKind0 ? std::string("Tavik0") : std::string("Tavik1");
                         });

// A whole file of eight sections with data in every stream and fixups
// between them, written with every section plain, then Tavik-0, then
// Tavik-1, then mixed: the test reader decodes every section to the same
// expanded data and resolves the same pointers.
TEST(CompressedFile, EverySectionOfAFileReadsBackUnderEachCompression)
{
    std::mt19937 Rng(8);
    std::vector<std::vector<Bytes>> Streams(8, std::vector<Bytes>(3));
    for (int Section = 0; Section < 8; ++Section)
    {
        for (int Index = 0; Index < 4000 + Section * 500; ++Index)
        {
            float Value = Index % 3 ? 1.0f : (float)(Rng() % 300) / 7.0f;
            uint16 Half = (uint16)(Index / 3 + Rng() % 4);
            Streams[Section][0].insert(Streams[Section][0].end(), (uint8 *)&Value, (uint8 *)&Value + 4);
            Streams[Section][1].insert(Streams[Section][1].end(), (uint8 *)&Half, (uint8 *)&Half + 2);
            Streams[Section][2].push_back((uint8)("bone material texture "[Index % 22] + Rng() % 2));
        }
    }
    ScratchDirectory Scratch;
    auto Write = [&](const std::string &Name, const uint32 (&Compression)[8]) {
        FileBuilder *Builder = NewFileBuilder(8, 0x80000013, Scratch.Path().c_str(), "Compressed");
        FileLocation First[8];
        for (int Section = 0; Section < 8; ++Section)
        {
            SetFileBuilderSectionFormat(Builder, Section, Compression[Section], 4);
            First[Section] = AppendSectionData(Builder, Section, 4, (uint32)Streams[Section][0].size(),
                                               Streams[Section][0].data());
            AppendSectionData(Builder, Section, 2, (uint32)Streams[Section][1].size(), Streams[Section][1].data());
            AppendSectionData(Builder, Section, 1, (uint32)Streams[Section][2].size(), Streams[Section][2].data());
        }
        for (int Section = 0; Section < 8; ++Section)
        {
            AddPointerFixup(Builder, First[Section], 8, First[(Section + 3) % 8]);
        }
        SetFileBuilderRoot(Builder, First[0], First[1]);
        EXPECT_TRUE(WriteFileBuilderToPath(Builder, Scratch.File(Name).c_str()));
        return Scratch.File(Name);
    };
    Ts2File Plain;
    ASSERT_TRUE(LoadTs2File(Write("plain.ts2", {0, 0, 0, 0, 0, 0, 0, 0}), &Plain)) << Plain.Error;
    const uint32 Layouts[3][8] = {{1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 2, 0, 1, 2, 2, 0}};
    for (const auto &Compression : Layouts)
    {
        Ts2File File;
        std::string Path = Write("packed.ts2", Compression);
        ASSERT_TRUE(LoadTs2File(Path, &File)) << File.Error;
        EXPECT_LT(ReadWholeFile(Path).size(), ReadWholeFile(Scratch.File("plain.ts2")).size());
        for (int Section = 0; Section < 8; ++Section)
        {
            const SectionHeader &Header = File.Sections[Section].Header;
            EXPECT_EQ(Header.Compression, Compression[Section]);
            ASSERT_EQ(Header.ExpandedSize, Plain.Sections[Section].Header.ExpandedSize);
            EXPECT_EQ(Header.Start16BitPart, Streams[Section][0].size());
            const uint8 *Data = File.Sections[Section].Data, *Expected = Plain.Sections[Section].Data;
            EXPECT_EQ(0, memcmp(Data, Expected, 8)) << "section " << Section;
            EXPECT_EQ(0, memcmp(Data + 12, Expected + 12, Header.ExpandedSize - 12)) << "section " << Section;
            const uint8 *Pointer = *(const uint8 *const *)(Data + 8);
            EXPECT_EQ(Pointer, File.Sections[(Section + 3) % 8].Data);
        }
    }
}

} // namespace
