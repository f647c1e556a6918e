/*
 * Plays the part of the user against small test windows and checks what the windows, dialogs and
 * recorded requests show afterwards. A test builds its windows with Frame and Control, acts
 * through a standin function such as PickMenuItem or MouseDown, and reads the delivered messages
 * back with Seen. React lets a test watch or answer messages as they arrive, with std::nullopt
 * meaning it has no answer of its own. InstallResponder has to come before the calls whose
 * questions are to be recorded, and ClearSeen drops what the set-up sent, so that counts cover the
 * action alone.
 */
#include "tests/standin/win32/recording_window.h"

#include "tests/support/log_capture.h"

#include <cstring>

namespace
{

using Driver = WindowLayerTest;

TEST_F(Driver, FindsControlsByClassTextAndIdDepthFirst)
{
    HWND Parent = Frame();
    HWND Group = Control(Parent, "STATIC", "", SS_SUNKEN, 1, 200, 100);
    // Inner and Later share class and text, so only the search order tells them apart. Inner sits
    // a level deeper but under the earlier sibling, so going depth first meets it first; going
    // level by level would give Later.
    HWND Inner = Control(Group, "BUTTON", "Lock", BS_AUTOCHECKBOX, 2);
    HWND Later = Control(Parent, "BUTTON", "Lock", BS_AUTOCHECKBOX, 3);
    EXPECT_EQ(Inner, standin::FindControl(Parent, "button", "Lock"));
    // Null for class and text matches anything, which leaves the id alone to choose.
    EXPECT_EQ(Later, standin::FindControl(Parent, nullptr, nullptr, 3));
    EXPECT_EQ(nullptr, standin::FindControl(Parent, "EDIT"));
    EXPECT_EQ(Parent, standin::FindTopLevel(RecordingClass, "Frame"));
}

TEST_F(Driver, MessageBoxesAreAnsweredFromTheQueueAndRecorded)
{
    HWND Owner = Frame();
    standin::InstallResponder();
    standin::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(IDNO, MessageBoxA(Owner, "Overwrite?", "Query", MB_YESNO | MB_DEFBUTTON2));
    // The one queued answer was used up by the first box, so this box falls back to its default.
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "Done", "Note", MB_OK)) << "an empty queue gives the default button";
    // Boxes answered by default are recorded too, in the order they were asked.
    std::vector<standin::MessageBoxQuestion> Boxes = standin::MessageBoxes();
    ASSERT_EQ(2u, Boxes.size());
    EXPECT_EQ(Owner, Boxes[0].Owner);
    EXPECT_EQ("Query", Boxes[0].Caption);
    EXPECT_EQ("Overwrite?", Boxes[0].Text);
    EXPECT_EQ((UINT)(MB_YESNO | MB_DEFBUTTON2), Boxes[0].Flags);
    EXPECT_EQ(nullptr, Boxes[1].Owner);
}

TEST_F(Driver, WithoutAResponderBoxesTakeTheirDefaultButtonAndGoToTheLog)
{
    // The last case asks for a third default button in a box that has two, so the choice falls
    // back to the first, IDOK.
    struct Case
    {
        UINT Flags;
        int Answer;
    } Cases[] = {{MB_OK, IDOK}, {MB_YESNO, IDYES}, {MB_YESNO | MB_DEFBUTTON2, IDNO},
                 {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}, {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}};
    for (const Case &Entry : Cases)
    {
        // A fresh capture for each case keeps the text logged by an earlier box from satisfying
        // the checks.
        LogCapture Capture;
        EXPECT_EQ(Entry.Answer, MessageBoxA(nullptr, "Question text", "Caption", Entry.Flags));
        EXPECT_TRUE(Capture.Contains("\"Caption\"")) << Entry.Flags;
        EXPECT_TRUE(Capture.Contains("Question text"));
    }
    EXPECT_TRUE(standin::MessageBoxes().empty());
}

TEST_F(Driver, FileDialogsRecordTheQuestionAndFillTheBufferWithTheAnswer)
{
    standin::InstallResponder();
    // The buffer holds 16 bytes: enough for the 12 characters of C:\a\top.tes and the terminator,
    // too few for the longer path below.
    char File[16] = "settings.tes";
    const char Filter[] = "Settings (*.tes)\0*.tes\0\0";
    OPENFILENAMEA Dialog = {};
    Dialog.lStructSize = sizeof(OPENFILENAMEA);
    Dialog.lpstrFilter = Filter;
    Dialog.lpstrFile = File;
    Dialog.nMaxFile = sizeof(File);
    Dialog.lpstrTitle = "Load";
    Dialog.lpstrDefExt = "tes";
    Dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    standin::QueueFileDialogAnswer("C:\\a\\top");
    ASSERT_TRUE(GetOpenFileNameA(&Dialog));
    EXPECT_STREQ("C:\\a\\top.tes", File) << "the default extension is added to a bare name";
    // In C:\a\top.tes the name starts at index 5, after the last backslash, and the extension at
    // index 9, just after the dot.
    EXPECT_EQ(5, Dialog.nFileOffset);
    EXPECT_EQ(9, Dialog.nFileExtension);

    // This path takes 22 characters and a terminator, 23 bytes against the buffer's 16, so the
    // call fails with an error code.
    standin::QueueFileDialogAnswer("C:\\a\\much\\too\\long.tes");
    EXPECT_FALSE(GetSaveFileNameA(&Dialog));
    EXPECT_EQ((DWORD)FNERR_BUFFERTOOSMALL, CommDlgExtendedError());
    // Cancelling also returns FALSE; the extended error of 0 is what tells it from a failure.
    standin::QueueFileDialogCancel();
    EXPECT_FALSE(GetSaveFileNameA(&Dialog));
    EXPECT_EQ(0u, CommDlgExtendedError());

    std::vector<standin::FileDialogQuestion> Asked = standin::FileDialogs();
    ASSERT_EQ(3u, Asked.size());
    EXPECT_FALSE(Asked[0].Save);
    // The proposal is the buffer's content on entry, which the answer has since overwritten, so it
    // has to be copied before the buffer is filled.
    EXPECT_EQ("settings.tes", Asked[0].ProposedFile);
    // The filter has embedded terminators, so the length is given explicitly. Taking 1 from sizeof
    // drops the terminator the compiler adds and keeps the two written in the literal.
    EXPECT_EQ(std::string(Filter, sizeof(Filter) - 1), Asked[0].Filter);
    EXPECT_EQ((DWORD)(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST), Asked[0].Flags);
    EXPECT_TRUE(Asked[1].Save);
    Dialog.lStructSize = 88;
    EXPECT_FALSE(GetOpenFileNameA(&Dialog));
    EXPECT_EQ((DWORD)CDERR_STRUCTSIZE, CommDlgExtendedError());
}

TEST_F(Driver, ShellRequestsAreRecorded)
{
    standin::InstallResponder();
    // ShellExecuteA reports success as a value above 32; lower values are error codes.
    EXPECT_GT((uintptr_t)ShellExecuteA(nullptr, "open", "help.html", nullptr, "", SW_RESTORE), 32u);
    std::vector<standin::ShellRequest> Requests = standin::ShellRequests();
    ASSERT_EQ(1u, Requests.size());
    EXPECT_EQ("open", Requests[0].Verb);
    EXPECT_EQ("help.html", Requests[0].File);
    // A null parameter string is recorded as absent.
    EXPECT_FALSE(Requests[0].HasParameters);
    EXPECT_EQ(SW_RESTORE, Requests[0].Show);
}

TEST_F(Driver, PickingAMenuItemHighlightsItClosesTheMenuAndSendsItsCommand)
{
    HWND Window = Frame();
    HMENU Bar = CreateMenu();
    HMENU Files = CreatePopupMenu();
    AppendMenuA(Files, MF_STRING, 1, "Load");
    AppendMenuA(Files, MF_STRING | MF_GRAYED, 2, "Save");
    AppendMenuA(Bar, MF_POPUP, (UINT_PTR)Files, "Files");
    SetMenu(Window, Bar);
    // Creating the window and attaching the menu may send messages of their own, which would upset
    // the exact counts below.
    ClearSeen();
    EXPECT_TRUE(standin::PickMenuItem(Window, "Files", "Load"));
    std::vector<SeenMessage> Selects = Seen(Window, WM_MENUSELECT);
    // Three selections are expected: the Files popup on the bar, the Load item inside it, and the
    // closing notice, which has flags 0xFFFF and a null menu.
    ASSERT_EQ(3u, Selects.size());
    EXPECT_EQ(MF_POPUP, HIWORD(Selects[0].WParam) & MF_POPUP);
    EXPECT_EQ(1, LOWORD(Selects[1].WParam));
    EXPECT_EQ((LPARAM)Files, Selects[1].LParam);
    EXPECT_EQ(0xFFFF, HIWORD(Selects[2].WParam)) << "the menu closes before the command";
    EXPECT_EQ(0, Selects[2].LParam);
    std::vector<SeenMessage> Commands = Seen(Window, WM_COMMAND);
    ASSERT_EQ(1u, Commands.size());
    // The low word is the item's id, and the 0 in the high word marks a command that came from a
    // menu.
    EXPECT_EQ(MAKEWPARAM(1, 0), Commands[0].WParam);
    EXPECT_FALSE(standin::PickMenuItem(Window, "Files", "Save")) << "greyed";
    EXPECT_FALSE(standin::PickMenuItem(Window, "Files", "Print"));
    ClearSeen();
    EXPECT_TRUE(standin::MenuItemHelp(Window, "Files", "Load"));
    ASSERT_EQ(1u, Seen(Window, WM_HELP).size());
    // Asking for help on an item must not also carry it out.
    EXPECT_TRUE(Seen(Window, WM_COMMAND).empty());
}

TEST_F(Driver, ContextHelpAndF1ReachTheFrameNamingTheControl)
{
    HWND Window = Frame(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, nullptr, WS_EX_CONTEXTHELP);
    HWND Button = Control(Window, "BUTTON", "Back", BS_PUSHBUTTON, 12);
    std::vector<HELPINFO> Helps;
    React = [&](HWND Hwnd, UINT Message, WPARAM, LPARAM LParam) -> std::optional<LRESULT> {
        // The structure belongs to the sender and is valid only during the message, so it is
        // copied. The filter on Window shows that help aimed at the button arrives at the frame.
        if (Hwnd == Window && Message == WM_HELP)
            Helps.push_back(*(HELPINFO *)LParam);
        return std::nullopt;
    };
    ASSERT_TRUE(standin::ContextHelp(Window, Button));
    ASSERT_EQ(1u, Helps.size());
    EXPECT_EQ(HELPINFO_WINDOW, Helps[0].iContextType);
    EXPECT_EQ(Button, Helps[0].hItemHandle);
    EXPECT_EQ(12, Helps[0].iCtrlId);
    RECT Rect = standin::ScreenRect(Button);
    // The reported mouse position is in screen coordinates, at the middle of the button.
    EXPECT_EQ((Rect.left + Rect.right) / 2, Helps[0].MousePos.x);
    ASSERT_TRUE(standin::PressKey(Button, VK_F1));
    ASSERT_EQ(2u, Helps.size());
    EXPECT_EQ(Button, Helps[1].hItemHandle);
    HWND Plain = Frame();
    EXPECT_FALSE(standin::ContextHelp(Plain, Control(Plain, "BUTTON", "Back", BS_PUSHBUTTON, 12))) << "no help button";
}

TEST_F(Driver, FramesCloseAndResizeOnlyThroughWhatTheyHave)
{
    HWND Plain = Frame(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
    EXPECT_FALSE(standin::CloseFrame(Plain)) << "no close box without a system menu";
    EXPECT_TRUE(IsWindow(Plain));
    React = [&](HWND, UINT Message, WPARAM, LPARAM LParam) -> std::optional<LRESULT> {
        // The window sets its own smallest size, 600 by 300. The request for 500 by 700 therefore
        // ends as 600 by 700: the width is raised and the height stands.
        if (Message == WM_GETMINMAXINFO)
            ((MINMAXINFO *)LParam)->ptMinTrackSize = {600, 300};
        return std::nullopt;
    };
    ASSERT_TRUE(standin::ResizeFrame(Plain, 500, 700));
    RECT Rect = standin::ScreenRect(Plain);
    EXPECT_EQ(600, Rect.right - Rect.left);
    EXPECT_EQ(700, Rect.bottom - Rect.top);
    HWND Closable = Frame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // A disabled window takes no input from the user, so its close box does nothing until it is
    // enabled again.
    EnableWindow(Closable, FALSE);
    EXPECT_FALSE(standin::CloseFrame(Closable));
    EnableWindow(Closable, TRUE);
    EXPECT_TRUE(standin::CloseFrame(Closable));
    EXPECT_FALSE(IsWindow(Closable));
    EXPECT_FALSE(standin::MinimizeFrame(Plain));
}

TEST_F(Driver, DraggingWithTheCaptureKeepsTheMouseOnTheCapturingWindow)
{
    HWND Window = Frame(WS_POPUP | WS_VISIBLE);
    HWND Button = Control(Window, "BUTTON", "x", BS_PUSHBUTTON, 1, 20, 20);
    React = [&](HWND Hwnd, UINT Message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (Hwnd == Window && Message == WM_LBUTTONDOWN)
            SetCapture(Window);
        if (Hwnd == Window && Message == WM_SETCURSOR)
        {
            // Returning TRUE ends the handling of WM_SETCURSOR; otherwise the default processing
            // could put the class cursor back.
            SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        return std::nullopt;
    };
    // The press lands outside the 20 by 20 button, so Window gets it and takes the capture.
    ASSERT_TRUE(standin::MouseDown(Window, 200, 150));
    EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZEWE), GetCursor());
    EXPECT_EQ(Window, standin::Capture());
    ASSERT_TRUE(standin::MouseMove(Window, 15, 15)) << "over the button, yet captured";
    std::vector<SeenMessage> Moves = Seen(Window, WM_MOUSEMOVE);
    ASSERT_EQ(1u, Moves.size());
    EXPECT_EQ(MAKELPARAM(15, 15), Moves[0].LParam);
    ReleaseCapture();
    ClearSeen();
    // The same point without the capture belongs to the button, so Window no longer sees the move.
    standin::MouseMove(Window, 15, 15);
    EXPECT_TRUE(Seen(Window, WM_MOUSEMOVE).empty());
    EXPECT_NE(nullptr, Button);
}

} // namespace
