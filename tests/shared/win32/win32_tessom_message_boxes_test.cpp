/*
 * Checks the message boxes, file dialogs and shell requests by what they ask of Windows. A test
 * queues the user's answer first, makes the call, and then reads the recorded question back.
 * Several tests rely on the order of the queue, since an answer must be waiting before the dialog
 * that is to take it opens.
 */
#include "shared/win32/win32_tessom_message_boxes.h"

#include "standin/win32/test_driver.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace
{

class MessageBoxes : public ::testing::Test
{
protected:
    void SetUp() override { standin::InstallResponder(); }
    void TearDown() override { standin::ResetLayer(); }
};

TEST_F(MessageBoxes, TheThreeBoxesHaveTheirCaptionsAndFlags)
{
    HWND Owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ShowNotification(Owner, "%d files written to %s", 3, "C:/out");
    ShowFatalError(nullptr, "Unable to read settings file");
    AskQuery(nullptr, "Overwrite %s?", "a.tga");
    std::vector<standin::MessageBoxQuestion> Boxes = standin::MessageBoxes();
    ASSERT_EQ(3u, Boxes.size());
    EXPECT_EQ(Owner, Boxes[0].Owner);
    EXPECT_EQ("Tessom Notification", Boxes[0].Caption);
    EXPECT_EQ("3 files written to C:/out", Boxes[0].Text);
    // The literal pins the combined bits, and the next line names them: 0x2000 task modal, 0x10000
    // foreground and 0x40 information icon, with MB_OK adding nothing.
    EXPECT_EQ(0x12040u, Boxes[0].Flags);
    EXPECT_EQ((UINT)(MB_TASKMODAL | MB_SETFOREGROUND | MB_ICONINFORMATION | MB_OK), Boxes[0].Flags);
    EXPECT_EQ("Tessom Fatal Error", Boxes[1].Caption);
    EXPECT_EQ(0x12010u, Boxes[1].Flags);
    EXPECT_EQ("Tessom Query", Boxes[2].Caption);
    EXPECT_EQ(0x12124u, Boxes[2].Flags);
    EXPECT_EQ((UINT)(MB_TASKMODAL | MB_SETFOREGROUND | MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2), Boxes[2].Flags);
    // No answer was queued, so the box is answered by its default button, which MB_DEFBUTTON2
    // makes the second of Yes and No.
    EXPECT_EQ(IDNO, Boxes[2].Answer) << "No is the default";
}

TEST_F(MessageBoxes, AQueryIsYesOnlyWhenYesWasPressed)
{
    // The 0 is what MessageBox returns when it can't show the box, so a failed question must count
    // as a refusal too.
    for (int Answer : {IDYES, IDNO, IDCANCEL, 0})
    {
        standin::QueueMessageBoxAnswer(Answer);
        EXPECT_EQ(Answer == IDYES, AskQuery(nullptr, "Sure?") != 0) << Answer;
    }
    // A notification hands back the raw button code, unlike a query, which folds all but IDYES
    // into zero.
    standin::QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(IDCANCEL, ShowNotification(nullptr, "closed"));
}

TEST_F(MessageBoxes, AnOverlongTextIsCutToTheSharedBufferAndStaysTerminated)
{
    std::string Long(70000, 'x');
    ShowFatalError(nullptr, "%s", Long.c_str());
    std::vector<standin::MessageBoxQuestion> Boxes = standin::MessageBoxes();
    ASSERT_EQ(1u, Boxes.size());
    // Of the 70000 characters 65535 remain, which with the terminator makes 65536 bytes.
    EXPECT_EQ(std::string(65535, 'x'), Boxes[0].Text);
}

TEST_F(MessageBoxes, TheFileFilterListsTheTypeThenAllFiles)
{
    const char *Filter = BuildFileFilter("Tessom Exporter Settings Files (*.tes)", "tes");
    // The literal's implicit terminator is the second NUL that ends the list, and sizeof includes
    // it in the comparison.
    const char Expected[] = "Tessom Exporter Settings Files (*.tes)\0*.tes\0All Files (*.*)\0*.*\0";
    EXPECT_EQ(0, std::memcmp(Expected, Filter, sizeof(Expected))) << "each part NUL-terminated, then a second NUL";
    std::string Huge(5000, 'd');
    Filter = BuildFileFilter(Huge.c_str(), Huge.c_str());
    size_t First = std::strlen(Filter);
    // Both the description and the extension are 5000 characters here, yet the description must
    // come back shorter than 512.
    EXPECT_LT(First, 512u);
    // Steps over the description and the pattern, with one NUL after each, to reach the third
    // string. For the "tes" filter above that would be 38 + 1 + 5 + 1 = 45 characters in.
    EXPECT_STREQ("All Files (*.*)", Filter + First + 1 + std::strlen(Filter + First + 1) + 1);
}

TEST_F(MessageBoxes, FileDialogsAskForThePathWithTheirFlagsAndFillTheBuffer)
{
    HWND Owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The buffer works both ways: its content is proposed to the user and then replaced by the
    // choice, so the save below starts from the result of the load.
    char Path[512] = "settings.tes";
    standin::QueueFileDialogAnswer("D:/scenes/top.tes");
    ASSERT_TRUE(AskOpenFileName(Owner, "Load top-level settings from file", sizeof(Path), Path,
                                "Tessom Exporter Settings Files (*.tes)", "tes"));
    EXPECT_STREQ("D:/scenes/top.tes", Path);
    // The answer has no extension, so the default one is appended to give "saved.tes".
    standin::QueueFileDialogAnswer("D:/scenes/saved");
    ASSERT_TRUE(AskSaveFileName(Owner, "Save top-level settings to file", sizeof(Path), Path,
                                "Tessom Exporter Settings Files (*.tes)", "tes"));
    EXPECT_STREQ("D:/scenes/saved.tes", Path);
    std::vector<standin::FileDialogQuestion> Asked = standin::FileDialogs();
    ASSERT_EQ(2u, Asked.size());
    EXPECT_EQ(76u, Asked[0].StructSize);
    EXPECT_EQ(Owner, Asked[0].Owner);
    EXPECT_EQ(GetModuleHandleA(nullptr), Asked[0].Instance);
    EXPECT_EQ("Load top-level settings from file", Asked[0].Title);
    EXPECT_EQ("settings.tes", Asked[0].ProposedFile);
    EXPECT_EQ("tes", Asked[0].DefaultExtension);
    EXPECT_EQ(512u, Asked[0].BufferSize);
    // Loading insists on an existing file while saving asks before overwriting; both leave the
    // current directory as it was.
    EXPECT_EQ((DWORD)(OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST), Asked[0].Flags);
    EXPECT_EQ((DWORD)(OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT), Asked[1].Flags);
    EXPECT_TRUE(Asked[1].Save);
    EXPECT_EQ("D:/scenes/top.tes", Asked[1].ProposedFile) << "the last choice is proposed";
    const char Filter[] = "Tessom Exporter Settings Files (*.tes)\0*.tes\0All Files (*.*)\0*.*\0";
    // The length is given explicitly because a string built from the pointer alone would stop at
    // the first embedded NUL.
    EXPECT_EQ(std::string(Filter, sizeof(Filter)), Asked[0].Filter);
}

TEST_F(MessageBoxes, ACancelledDialogLogsNothingEvenWithAnErrorLeftOver)
{
    char Path[64] = "";
    // Both error values are already set before the dialog opens, so code that took either for the
    // dialog's own result would log on a plain cancel.
    errno = ENOENT;
    SetLastError(ERROR_ACCESS_DENIED);
    LogCapture Capture;
    standin::QueueFileDialogCancel();
    EXPECT_FALSE(AskOpenFileName(nullptr, "Open", sizeof(Path), Path, "Files (*.x)", "x"));
    standin::QueueFileDialogCancel();
    EXPECT_FALSE(AskSaveFileName(nullptr, "Save", sizeof(Path), Path, "Files (*.x)", "x"));
    EXPECT_TRUE(Capture.Messages().empty());
    // A real failure returns false just as a cancel does; only the logged error tells them apart.
    standin::QueueFileDialogFailure(FNERR_INVALIDFILENAME);
    EXPECT_FALSE(AskSaveFileName(nullptr, "Save", sizeof(Path), Path, "Files (*.x)", "x"));
    EXPECT_EQ(1, Capture.CountContaining(LogError, "GetSaveFileName"));
    // This path has 69 characters and can't fit in the 64 bytes of the buffer, so the call fails
    // and is logged.
    standin::QueueFileDialogAnswer("C:/a/path/much/longer/than/the/sixty-four/bytes/of/the/whole/buffer.x");
    EXPECT_FALSE(AskOpenFileName(nullptr, "Open", sizeof(Path), Path, "Files (*.x)", "x"));
    EXPECT_EQ(1, Capture.CountContaining(LogError, "GetOpenFileName"));
}

TEST_F(MessageBoxes, DocumentsOpenThroughTheShellRestored)
{
    OpenWithShell("https://example.invalid/casting.html");
    std::vector<standin::ShellRequest> Requests = standin::ShellRequests();
    ASSERT_EQ(1u, Requests.size());
    EXPECT_EQ(nullptr, Requests[0].Owner);
    EXPECT_EQ("open", Requests[0].Verb);
    EXPECT_EQ("https://example.invalid/casting.html", Requests[0].File);
    EXPECT_FALSE(Requests[0].HasParameters);
    EXPECT_EQ("", Requests[0].Directory);
    EXPECT_EQ(SW_RESTORE, Requests[0].Show);
}

} // namespace
