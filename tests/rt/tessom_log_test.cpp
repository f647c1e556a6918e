/*
 * Exercises the message log from the call to Log through to its outputs: the counters, the
 * callback, the log file and the echo to standard error. Those settings and counts outlive a
 * single test, so a test that changes the file name, echo or callback puts it back, and counts are
 * compared with values read beforehand. While a LogCapture is in scope it collects what the
 * callback receives, and FileText reads back what reached the file.
 */
#include "rt/tessom_log.h"

#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/standard_error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace
{

// Keeps the bytes as they are, so the comparisons below also cover line ends and text left over
// from earlier writes.
std::string FileText(const std::string &Path)
{
    std::vector<unsigned char> Bytes = ReadWholeFile(Path);
    return std::string(Bytes.begin(), Bytes.end());
}

TEST(Log, CountsEveryMessageByTypeAndOriginAndDeliversTheFormattedText)
{
    // Earlier tests in the same process may already have logged, so only the increase over these
    // values is checked.
    int32 Errors = GetLogMessageCount(LogError);
    int32 CountedOnly = GetLogMessageCount(LogCountOnly);
    int32 FromStrings = GetLogOriginCount(LogOriginString);
    LogCapture Capture;
    Log(LogError, LogOriginString, "%s(%d): value %d", "file.cpp", 12, 34);
    // A LogCountOnly message raises both its type and its origin counter but is not delivered. The
    // two calls therefore add 2 to the origin count and leave one captured message.
    Log(LogCountOnly, LogOriginString, "%s(%d): never formatted", "file.cpp", 13);
    EXPECT_EQ(Errors + 1, GetLogMessageCount(LogError));
    EXPECT_EQ(CountedOnly + 1, GetLogMessageCount(LogCountOnly));
    EXPECT_EQ(FromStrings + 2, GetLogOriginCount(LogOriginString));
    ASSERT_EQ(1u, Capture.Messages().size());
    EXPECT_EQ("file.cpp(12): value 34", Capture.Messages()[0].Text);
    EXPECT_EQ(LogOriginString, Capture.Messages()[0].Origin);
}

TEST(Log, InvalidTypesAndOriginsAreNeverUsedAsCounterIndices)
{
    LogCapture Capture;
    // Both signs are tried because a check of the upper bound alone would let -1 and INT32_MIN
    // through as indices.
    for (int32 BadOrigin : {-1, 45, 1000000, INT32_MIN})
    {
        Log(LogWarning, BadOrigin, "%s(%d): bad origin", __FILE__, __LINE__);
        EXPECT_EQ(0, GetLogOriginCount(BadOrigin));
    }
    for (int32 BadType : {-1, 4, 1000000, INT32_MIN})
    {
        Log(BadType, LogOriginMemory, "%s(%d): bad type", __FILE__, __LINE__);
        EXPECT_EQ(0, GetLogMessageCount(BadType));
    }
    // A bad origin does not change the type, so all four still arrive as LogWarning. With the four
    // bad types that makes the eight messages below.
    EXPECT_EQ(4, Capture.CountContaining(LogWarning, "bad origin"));
    EXPECT_EQ(8u, Capture.Messages().size()) << "still delivered";
}

TEST(Log, FileGetsOneLinePerMessageAndIsEmptiedWhenSetWithErase)
{
    ScratchDirectory Scratch;
    std::string Path = Scratch.File("run.log");
    WriteWholeFile(Path, {'o', 'l', 'd', '\n'});
    // Without erase the existing "old" line stays and the new message is appended after it.
    ASSERT_TRUE(SetLogFileName(Path.c_str(), false));
    Log(LogWarning, LogOriginMemory, "%s(%d): first", "a.cpp", 1);
    EXPECT_EQ("old\na.cpp(1): first\n", FileText(Path));
    // Setting the same name again with erase empties the file once. The two messages that follow
    // both remain, so the erase is not repeated per write.
    ASSERT_TRUE(SetLogFileName(Path.c_str(), true));
    EXPECT_TRUE(LoggingIsActive());
    Log(LogWarning, LogOriginMemory, "%s(%d): second", "a.cpp", 2);
    Log(LogError, LogOriginMemory, "%s(%d): third", "a.cpp", 3);
    EXPECT_EQ("a.cpp(2): second\na.cpp(3): third\n", FileText(Path));
    // A null name turns file logging off and counts as success; the file keeps what it holds.
    EXPECT_TRUE(SetLogFileName(nullptr, false));
    Log(LogWarning, LogOriginMemory, "%s(%d): not written", "a.cpp", 4);
    EXPECT_EQ("a.cpp(2): second\na.cpp(3): third\n", FileText(Path));
}

TEST(Log, LogFileThatCannotBeOpenedLeavesTheCallbackTheOriginalText)
{
    ScratchDirectory Scratch;
    WriteWholeFile(Scratch.File("plain"), {});
    std::string Unopenable = Scratch.File("plain/run.log"); // beneath a regular file
    // The name stays in force although this call fails, so each later Log tries the open again and
    // reports the failure.
    EXPECT_FALSE(SetLogFileName(Unopenable.c_str(), true));
    {
        LogCapture Capture;
        Log(LogWarning, LogOriginMemory, "%s(%d): the original warning", "a.cpp", 5);
        Log(LogError, LogOriginMemory, "%s(%d): the original error", "a.cpp", 6);
        // Two calls give four messages: open report, warning, open report, error. The report is
        // logged while the caller's message is still under way, so indices 1 and 3 show that it
        // did not overwrite that text.
        ASSERT_EQ(4u, Capture.Messages().size());
        // The open's own report comes first, then the message being delivered.
        EXPECT_NE(std::string::npos, Capture.Messages()[0].Text.find("CreateFile failed with error"));
        EXPECT_EQ("a.cpp(5): the original warning", Capture.Messages()[1].Text);
        EXPECT_EQ("a.cpp(6): the original error", Capture.Messages()[3].Text);
    }
    SetLogFileName(nullptr, false);
}

TEST(Log, AFifoOrDeviceAsLogFileIsRefusedAtOnceAndNotTriedAgain)
{
    ScratchDirectory Scratch;
    std::string Fifo = Scratch.File("run.log");
    // Nobody reads from this FIFO, so an ordinary blocking open for writing would wait forever and
    // hang the test.
    ASSERT_EQ(0, mkfifo(Fifo.c_str(), 0600));
    for (const std::string &Path : {Fifo, std::string("/dev/null")})
    {
        LogCapture Capture;
        EXPECT_FALSE(SetLogFileName(Path.c_str(), true)) << Path;
        EXPECT_TRUE(Capture.Contains("The log file " + Path + " is not a regular file")) << Path;
        Log(LogWarning, LogOriginMemory, "%s(%d): later", "a.cpp", 1);
        // One message is the refusal, the other the later line. A second attempt at the file would
        // have added a third.
        EXPECT_EQ(2u, Capture.Messages().size()) << "no log file is tried for later lines";
    }
}

// Batch use: warnings and errors that no callback shows go to standard
// error, one line each, as do the texts a window echoes.
TEST(Log, TheEchoWritesWhatNoCallbackShowsToStandardError)
{
    std::string Written;
    {
        StandardErrorCapture Capture;
        Log(LogWarning, LogOriginMemory, "%s(%d): before the echo", "a.cpp", 1);
        SetLogEcho(true);
        Log(LogWarning, LogOriginMemory, "%s(%d): warned", "a.cpp", 2);
        Log(LogCountOnly, LogOriginMemory, "%s(%d): counted", "a.cpp", 3);
        {
            // While a callback is installed the error goes to it and is not echoed. The
            // surrounding lines depend on no callback being installed outside this block.
            LogCapture Shown;
            Log(LogError, LogOriginMemory, "%s(%d): shown by the callback", "a.cpp", 4);
        }
        // EchoLogText takes window text ending in "\r\n"; the expected output has a bare "\n".
        EchoLogText("    pane line\r\n");
        Log(LogError, LogOriginMemory, "%s(%d): failed", "a.cpp", 5);
        SetLogEcho(false);
        EchoLogText("after\r\n");
        Log(LogError, LogOriginMemory, "%s(%d): after the echo", "a.cpp", 6);
        // The text has to be copied out before Capture goes out of scope.
        Written = Capture.Text();
    }
    EXPECT_EQ("a.cpp(2): warned\n    pane line\na.cpp(5): failed\n", Written);
}

TEST(Log, NameLongerThan511CharactersIsCutWithTheOverflowWarning)
{
    ScratchDirectory Scratch;
    std::string Long = Scratch.File(std::string(600, 'n'));
    LogCapture Capture;
    SetLogFileName(Long.c_str(), false);
    // Clears the cut-off name again. The null name raises no overflow warning of its own, so the
    // count below stays at 1.
    SetLogFileName(nullptr, false);
    EXPECT_EQ(1, Capture.CountContaining(LogWarning, "String overflow in StringEquals (Source is " +
                                                         std::to_string(Long.size()) +
                                                         " characters, but dest can only hold 512)"));
}

// Logs from inside the callback, but only for the first message. The nested call enters here again
// with two entries in Seen, which ends the recursion. Message is read once more afterwards to see
// whether the nested formatting changed it.
void NestingCallback(int32, int32, const char *Message, void *UserData)
{
    std::vector<std::string> *Seen = static_cast<std::vector<std::string> *>(UserData);
    Seen->push_back(Message);
    if (Seen->size() == 1)
    {
        Log(LogWarning, LogOriginMemory, "%s(%d): nested", "b.cpp", 1);
        Seen->push_back(std::string("after nesting: ") + Message);
    }
}

TEST(Log, MessageRaisedByTheCallbackDoesNotOverwriteTheOneBeingDelivered)
{
    std::vector<std::string> Seen;
    LogCallback Previous = GetLogCallback();
    SetLogCallback(LogCallback{NestingCallback, &Seen});
    Log(LogWarning, LogOriginMemory, "%s(%d): outer", "b.cpp", 0);
    // Seen is a local that the callback points to, so the callback must be replaced before the
    // test returns.
    SetLogCallback(Previous);
    ASSERT_EQ(3u, Seen.size());
    EXPECT_EQ("b.cpp(1): nested", Seen[1]);
    EXPECT_EQ("after nesting: b.cpp(0): outer", Seen[2]);
}

TEST(Log, ReportWin32ErrorLogsTheLastErrorWithItsTextOrNothing)
{
    LogCapture Capture;
    // errno stands in for the last error: zero logs nothing. It is set directly before each call
    // because library calls in between may change it.
    errno = 0;
    ReportWin32Error(true, "c.cpp", 9, "WriteFile");
    EXPECT_TRUE(Capture.Messages().empty());
    errno = ENOENT;
    ReportWin32Error(true, "c.cpp", 9, "WriteFile");
    errno = EACCES;
    // The first argument picks the type: true logs a LogError, false a LogWarning.
    ReportWin32Error(false, "c.cpp", 10, "CreateFile");
    ASSERT_EQ(2u, Capture.Messages().size());
    EXPECT_EQ(LogError, Capture.Messages()[0].Type);
    EXPECT_EQ(LogOriginWin32, Capture.Messages()[0].Origin);
    EXPECT_NE(std::string::npos,
              Capture.Messages()[0].Text.find("WriteFile failed with error \"No such file or directory\" at c.cpp(9)"));
    EXPECT_EQ(LogWarning, Capture.Messages()[1].Type);
}

} // namespace
