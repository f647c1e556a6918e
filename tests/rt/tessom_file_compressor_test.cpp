#include "rt/tessom_file_compressor.h"

#include "rt/tessom_file_format.h"
#include "rt/tessom_file_writer.h"
#include "rt/tessom_memory.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

namespace
{

using Bytes = std::vector<unsigned char>;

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

    ScratchDirectory Scratch;
    FileWriter *Writer = nullptr;
    uint8 Buffer[4096];
};

TEST_F(FileCompressorTest, PlainCopyOfThreeContentsStoresThemOneAfterTheOther)
{
    void *Marker = MarkLeakCheck();
    FileCompressor *Compressor = BeginFileCompression(17, 3, FileCompressionNone, Writer);
    ASSERT_NE(nullptr, Compressor);
    EXPECT_TRUE(Add(Compressor, 12, "a"));
    EXPECT_TRUE(Add(Compressor, 0, "b"));
    EXPECT_TRUE(Add(Compressor, 5, "c"));
    uint32 Stored = 0;
    EXPECT_TRUE(EndFileCompression(Compressor, &Stored));
    EXPECT_EQ(17u, Stored);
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

// The codecs of types 1 and 2 plug in behind the compressor; until they do,
// both types fail cleanly.
TEST_F(FileCompressorTest, CompressedTypesFailCleanlyWhileNoCodecIsBuiltIn)
{
    void *Marker = MarkLeakCheck();
    LogCapture Capture;
    EXPECT_EQ(nullptr, BeginFileCompression(17, 3, FileCompressionTavik0, Writer));
    EXPECT_EQ(nullptr, BeginFileCompression(17, 3, FileCompressionTavik1, Writer));
    EXPECT_EQ(2, Capture.Count(LogError));
    EXPECT_TRUE(ReportLeaksSince(Marker));
}

} // namespace
