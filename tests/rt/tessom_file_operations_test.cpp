#include "rt/tessom_file_operations.h"

#include "rt/tessom_file_reader.h"
#include "rt/tessom_file_writer.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

using Bytes = std::vector<unsigned char>;

TEST(FileOperations, CopyFileToWriterCopiesThroughTheBufferAndCounts)
{
    ScratchDirectory Scratch;
    Bytes Contents(10000);
    for (size_t Index = 0; Index < Contents.size(); ++Index)
    {
        Contents[Index] = (unsigned char)(Index % 251);
    }
    WriteWholeFile(Scratch.File("source"), Contents);
    FileWriter *Writer = OpenFileWriter(Scratch.File("copy").c_str(), true);
    uint8 Buffer[999];
    uint32 Total = 0;
    EXPECT_TRUE(CopyFileToWriter(Writer, Scratch.File("source").c_str(), sizeof(Buffer), Buffer, &Total));
    EXPECT_EQ(10000u, Total);
    EXPECT_FALSE(CopyFileToWriter(Writer, Scratch.File("missing").c_str(), sizeof(Buffer), Buffer, &Total));
    EXPECT_EQ(0u, Total);
    CloseFileWriter(Writer);
    EXPECT_EQ(Contents, ReadWholeFile(Scratch.File("copy")));
    EXPECT_EQ(0, OpenFileReaderCount());
}

TEST(FileOperations, FileSizeOfAndRemoveFile)
{
    ScratchDirectory Scratch;
    WriteWholeFile(Scratch.File("seven"), Bytes(7, 1));
    EXPECT_EQ(7u, FileSizeOf(Scratch.File("seven").c_str()));
    RemoveFile(Scratch.File("seven").c_str());
    RemoveFile(Scratch.File("seven").c_str());
    LogCapture Capture;
    EXPECT_EQ(0u, FileSizeOf(Scratch.File("seven").c_str()));
    EXPECT_EQ(1, Capture.CountContaining(LogError, "Unable to get file size for " + Scratch.File("seven")));
    EXPECT_EQ(LogOriginFileFormat, Capture.Messages()[0].Origin);
}

TEST(FileOperations, TemporaryDirectoryEndsWithASeparator)
{
    const char *Saved = std::getenv("TMPDIR");
    std::string Restore = Saved ? Saved : "";
    struct Case
    {
        const char *Environment;
        const char *Expected;
    } Cases[] = {{"/var/tmp", "/var/tmp/"}, {"/scratch/", "/scratch/"}, {"", "/tmp/"}};
    for (const Case &C : Cases)
    {
        setenv("TMPDIR", C.Environment, 1);
        EXPECT_STREQ(C.Expected, TemporaryDirectory());
    }
    setenv("TMPDIR", ("/" + std::string(300, 'd')).c_str(), 1);
    EXPECT_STREQ("/tmp/", TemporaryDirectory()) << "a directory longer than 259 characters is not used";
    if (Saved)
    {
        setenv("TMPDIR", Restore.c_str(), 1);
    }
    else
    {
        unsetenv("TMPDIR");
    }
}

TEST(FileReader, ReadsAtPositionsAndKeepsTheRingOfOpenReaders)
{
    ScratchDirectory Scratch;
    WriteWholeFile(Scratch.File("data"), Bytes{'0', '1', '2', '3', '4', '5'});
    EXPECT_EQ(nullptr, OpenFileReader(Scratch.File("missing").c_str()));
    FileReader *First = OpenFileReader(Scratch.File("data").c_str());
    FileReader *Second = OpenFileReader(Scratch.File("data").c_str());
    ASSERT_TRUE(First && Second);
    EXPECT_EQ(2, OpenFileReaderCount());
    char Buffer[8] = {};
    EXPECT_EQ(3u, FileReaderReadAt(First, 2, 3, Buffer));
    EXPECT_STREQ("234", Buffer);
    EXPECT_EQ(2u, FileReaderReadAt(Second, 4, 8, Buffer));
    EXPECT_EQ(0u, FileReaderReadAt(Second, 6, 8, Buffer));
    EXPECT_EQ(0u, FileReaderReadAt(Second, 100, 8, Buffer));
    CloseFileReader(First);
    EXPECT_EQ(1, OpenFileReaderCount());
    CloseFileReader(Second);
    EXPECT_EQ(0, OpenFileReaderCount());
}

} // namespace
