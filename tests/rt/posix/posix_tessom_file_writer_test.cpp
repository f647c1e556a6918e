/*
 * Exercises the file writer on real files inside a scratch directory that each test makes for
 * itself. The tests write through the writer, then check its return values, the bytes read back
 * from disk and the captured log. They cover seeking, checksums, paths that must be refused,
 * temporary files without a name, and a write cut short by a size limit.
 */
#include "rt/tessom_file_writer.h"

#include "rt/tessom_file_reader.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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
    // Only bytes written between start and stop count: the expected value is the CRC of "defg",
    // without the "abc" written before.
    FileWriterStartCRC(Writer);
    EXPECT_TRUE(FileWriterWrite(Writer, 4, "defg"));
    EXPECT_EQ((uint32)crc32(0, reinterpret_cast<const Bytef *>("defg"), 4), FileWriterStopCRC(Writer));
    EXPECT_EQ(7u, FileWriterTell(Writer));
    // Seeks return the new absolute position. Writing "B" at 1 moves the position to 2, the end is
    // at 7, and -2 from there gives 5.
    EXPECT_EQ(1u, FileWriterSeekSet(Writer, 1));
    EXPECT_TRUE(FileWriterWrite(Writer, 1, "B"));
    EXPECT_EQ(7u, FileWriterSeekEnd(Writer, 0));
    EXPECT_EQ(5u, FileWriterSeekCurrent(Writer, -2));
    EXPECT_TRUE(CloseFileWriter(Writer));
    EXPECT_EQ((Bytes{'a', 'B', 'c', 'd', 'e', 'f', 'g'}), ReadWholeFile(Path));

    Writer = OpenFileWriter(Path.c_str(), false); // keeps the contents
    ASSERT_NE(nullptr, Writer);
    // The seek makes the write an append, so the 7 bytes kept from before become 8.
    FileWriterSeekEnd(Writer, 0);
    FileWriterWrite(Writer, 1, "h");
    CloseFileWriter(Writer);
    EXPECT_EQ(8u, ReadWholeFile(Path).size());
    Writer = OpenFileWriter(Path.c_str(), true); // empties it
    CloseFileWriter(Writer);
    EXPECT_TRUE(ReadWholeFile(Path).empty());
    // Closing a null writer counts as success.
    EXPECT_TRUE(CloseFileWriter(nullptr));
}

TEST(FileWriter, UnopenablePathIsLoggedAndGivesNull)
{
    ScratchDirectory Scratch;
    WriteWholeFile(Scratch.File("plain"), {});
    LogCapture Capture;
    // "plain" is a regular file, so no path can lead through it. This failure and the null path
    // below log the same message, hence the count of 2.
    EXPECT_EQ(nullptr, OpenFileWriter(Scratch.File("plain/x").c_str(), true));
    EXPECT_EQ(nullptr, OpenFileWriter(nullptr, true));
    EXPECT_EQ(2, Capture.CountContaining(LogWarning, "CreateFile failed with error"));
    FileWriter *Writer = OpenFileWriter(Scratch.File("seek").c_str(), true);
    // A position before the start of the file is refused, and the failure value is all bits set
    // rather than a position.
    EXPECT_EQ(0xFFFFFFFFu, FileWriterSeekSet(Writer, -5));
    EXPECT_TRUE(Capture.Contains("SetFilePointer failed"));
    CloseFileWriter(Writer);
}

// Opening a FIFO without a reader would wait forever, a device would take
// the bytes: both are refused at once, as is a directory, naming the path.
TEST(FileWriter, FifosDevicesAndDirectoriesAreRefusedWithoutWaiting)
{
    ScratchDirectory Scratch;
    std::string Fifo = Scratch.File("fifo");
    ASSERT_EQ(0, mkfifo(Fifo.c_str(), 0600));
    for (const std::string &Path : {Fifo, std::string("/dev/full"), std::string("/dev/null"), Scratch.Path()})
    {
        // A fresh capture for each path, so a message about an earlier path cannot satisfy the
        // check.
        LogCapture Capture;
        EXPECT_EQ(nullptr, OpenFileWriter(Path.c_str(), true)) << Path;
        EXPECT_TRUE(Capture.Contains(Path + " is not a regular file")) << Path;
        EXPECT_EQ(nullptr, OpenFileReader(Path.c_str())) << Path;
    }
}

TEST(FileWriter, ATemporaryFileIsNewAndPrivateAndLeavesNoName)
{
    ScratchDirectory Scratch;
    std::string Victim = Scratch.File("victim"), Name = Scratch.File("TessomExport1_1_0_0.utf");
    WriteWholeFile(Victim, {'k', 'e', 'e', 'p'});
    // The name already exists as a link to the victim. A writer that simply opened it would follow
    // the link and overwrite "keep".
    ASSERT_EQ(0, symlink(Victim.c_str(), Name.c_str())) << "a name planted to redirect the write";
    FileWriter *Writer = OpenTemporaryFileWriter(Name.c_str());
    ASSERT_NE(nullptr, Writer);
    EXPECT_TRUE(FileWriterWrite(Writer, 4, "data"));
    struct stat Status;
    ASSERT_EQ(0, fstat(Writer->Handle, &Status));
    EXPECT_EQ(0600u, Status.st_mode & 0777u);
    // A link count of 0 means the open handle alone keeps the file alive. It cannot be reopened by
    // path, so the reader is made from the writer.
    EXPECT_EQ(0u, Status.st_nlink) << "the file has no name left";
    FileReader *Reader = OpenReaderOfWriter(__FILE__, __LINE__, Writer);
    ASSERT_NE(nullptr, Reader);
    char Back[4] = {};
    EXPECT_EQ(4u, FileReaderReadAt(Reader, 0, 4, Back));
    EXPECT_EQ(0, std::memcmp(Back, "data", 4));
    CloseFileReader(Reader);
    CloseFileWriter(Writer);
    EXPECT_EQ((Bytes{'k', 'e', 'e', 'p'}), ReadWholeFile(Victim));
    // Only the planted link and its target remain: the temporary file left no entry, and the link
    // itself was not replaced.
    EXPECT_EQ((std::vector<std::string>{"TessomExport1_1_0_0.utf", "victim"}), Scratch.Entries());

    // Receives the name really used, which differs from the requested one here because the link
    // still occupies it.
    char Created[TemporaryFileNameCapacity];
    Writer = CreateExclusiveFileWriter(Name.c_str(), sizeof(Created), Created);
    ASSERT_NE(nullptr, Writer);
    EXPECT_EQ(Name + ".1", Created) << "a taken name gets a fresh one";
    CloseFileWriter(Writer);
}

TEST(FileWriter, ShortWriteAtTheFileSizeLimitIsAFailure)
{
    ScratchDirectory Scratch;
    FileWriter *Writer = OpenFileWriter(Scratch.File("limited").c_str(), true);
    ASSERT_NE(nullptr, Writer);
    LogCapture Capture;
    Bytes Data(100, 'x');
    // Declared outside the block so the result outlives Limit, whose scope covers the write alone
    // and not the checks after it.
    bool32 Written;
    {
        FileSizeLimit Limit(10);
        Written = FileWriterWrite(Writer, (uint32)Data.size(), Data.data());
    }
    EXPECT_FALSE(Written);
    EXPECT_TRUE(Capture.Contains("WriteFile failed"));
    CloseFileWriter(Writer);
    // The 10 bytes that fitted stay in the file: a failed write is reported but not rolled back.
    EXPECT_EQ(10u, ReadWholeFile(Scratch.File("limited")).size());
}

} // namespace
