#include "rt/tessom_file_writer.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>
#include <zlib.h>


namespace
{

using Bytes = std::vector<unsigned char>;

TEST(FileWriter, WritesSeeksAndKeepsARunningCRC)
{
    ScratchDirectory Scratch;
    std::string Path = Scratch.File("out.bin");
    FileWriter *Writer = OpenFileWriter(Path.c_str(), true);
    ASSERT_NE(nullptr, Writer);
    EXPECT_TRUE(FileWriterWrite(Writer, 3, "abc"));
    FileWriterStartCRC(Writer);
    EXPECT_TRUE(FileWriterWrite(Writer, 4, "defg"));
    EXPECT_EQ((uint32)crc32(0, reinterpret_cast<const Bytef *>("defg"), 4), FileWriterStopCRC(Writer));
    EXPECT_EQ(7u, FileWriterTell(Writer));
    EXPECT_EQ(1u, FileWriterSeekSet(Writer, 1));
    EXPECT_TRUE(FileWriterWrite(Writer, 1, "B"));
    EXPECT_EQ(7u, FileWriterSeekEnd(Writer, 0));
    EXPECT_EQ(5u, FileWriterSeekCurrent(Writer, -2));
    EXPECT_TRUE(CloseFileWriter(Writer));
    EXPECT_EQ((Bytes{'a', 'B', 'c', 'd', 'e', 'f', 'g'}), ReadWholeFile(Path));

    Writer = OpenFileWriter(Path.c_str(), false); // keeps the contents
    ASSERT_NE(nullptr, Writer);
    FileWriterSeekEnd(Writer, 0);
    FileWriterWrite(Writer, 1, "h");
    CloseFileWriter(Writer);
    EXPECT_EQ(8u, ReadWholeFile(Path).size());
    Writer = OpenFileWriter(Path.c_str(), true); // empties it
    CloseFileWriter(Writer);
    EXPECT_TRUE(ReadWholeFile(Path).empty());
    EXPECT_TRUE(CloseFileWriter(nullptr));
}

TEST(FileWriter, UnopenablePathIsLoggedAndGivesNull)
{
    ScratchDirectory Scratch;
    WriteWholeFile(Scratch.File("plain"), {});
    LogCapture Capture;
    EXPECT_EQ(nullptr, OpenFileWriter(Scratch.File("plain/x").c_str(), true));
    EXPECT_EQ(nullptr, OpenFileWriter(nullptr, true));
    EXPECT_EQ(2, Capture.CountContaining(LogWarning, "CreateFile failed with error"));
    FileWriter *Writer = OpenFileWriter(Scratch.File("seek").c_str(), true);
    EXPECT_EQ(0xFFFFFFFFu, FileWriterSeekSet(Writer, -5));
    EXPECT_TRUE(Capture.Contains("SetFilePointer failed"));
    CloseFileWriter(Writer);
}

TEST(FileWriter, FullDeviceMakesTheWriteFailWithAWarning)
{
    LogCapture Capture;
    FileWriter *Writer = OpenFileWriter("/dev/full", true);
    ASSERT_NE(nullptr, Writer);
    EXPECT_FALSE(FileWriterWrite(Writer, 4, "abcd"));
    EXPECT_TRUE(Capture.Contains("WriteFile failed with error \"No space left on device\""));
    CloseFileWriter(Writer);
}

TEST(FileWriter, ShortWriteAtTheFileSizeLimitIsAFailure)
{
    ScratchDirectory Scratch;
    FileWriter *Writer = OpenFileWriter(Scratch.File("limited").c_str(), true);
    ASSERT_NE(nullptr, Writer);
    LogCapture Capture;
    Bytes Data(100, 'x');
    bool32 Written;
    {
        FileSizeLimit Limit(10);
        Written = FileWriterWrite(Writer, (uint32)Data.size(), Data.data());
    }
    EXPECT_FALSE(Written);
    EXPECT_TRUE(Capture.Contains("WriteFile failed"));
    CloseFileWriter(Writer);
    EXPECT_EQ(10u, ReadWholeFile(Scratch.File("limited")).size());
}

} // namespace
