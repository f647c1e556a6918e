/*
 * Checks how messages travel: sent, posted, raised by timers, produced by queued user actions or
 * by painting, and passed between threads. Further tests cover paint records and text measurement.
 * Most use a recording window, whose log shows a message once its procedure has run, so posted
 * messages appear there only after a loop has dispatched them. Several tests pump and clear the
 * log first, to keep what window creation caused out of their counts. The threading tests must
 * wait for their threads to end before they check what is left.
 */
#include "tests/standin/win32/recording_window.h"

#include "rt/tessom_log.h"

namespace
{

using Messages = WindowLayerTest;

TEST_F(Messages, SendCallsAtOncePostQueuesAndPeekNeverWaits)
{
    HWND Window = Frame();
    // Empties the queue of whatever creating the window left there, so that the peeks below can
    // meet only the posted message.
    standin::PumpMessages();
    ClearSeen();
    EXPECT_EQ(0, SendMessageA(Window, WM_USER, 1, 2));
    ASSERT_EQ(1u, Seen(Window, WM_USER).size());
    EXPECT_TRUE(PostMessageA(Window, WM_USER + 1, 3, 4));
    EXPECT_TRUE(Seen(Window, WM_USER + 1).empty());
    MSG Message;
    // PM_NOREMOVE leaves the message queued, so the next peek gets the same one and takes it out.
    // Once it is dispatched the queue is empty and a further peek returns at once.
    ASSERT_TRUE(PeekMessageA(&Message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ((UINT)(WM_USER + 1), Message.message);
    ASSERT_TRUE(PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&Message);
    EXPECT_EQ(3u, Seen(Window, WM_USER + 1).at(0).WParam);
    EXPECT_FALSE(PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE));
    PostQuitMessage(5);
    // GetMessageA returns 0 for the quit message, which is what ends a message loop. The exit code
    // 5 arrives in wParam.
    EXPECT_FALSE(GetMessageA(&Message, nullptr, 0, 0));
    EXPECT_EQ(5u, Message.wParam);
}

TEST_F(Messages, TimersFireOnTheAdvancedClockOnceForManyPeriods)
{
    HWND Window = Frame();
    standin::PumpMessages();
    ASSERT_EQ(7u, SetTimer(Window, 7, 100, nullptr));
    EXPECT_EQ(100u, standin::TimerInterval(Window, 7));
    standin::PumpMessages();
    EXPECT_TRUE(Seen(Window, WM_TIMER).empty());
    standin::AdvanceClock(99);
    standin::PumpMessages();
    EXPECT_TRUE(Seen(Window, WM_TIMER).empty());
    // The clock now stands at 99 + 350 = 449. Four periods of 100 have passed, yet a single
    // WM_TIMER is delivered.
    standin::AdvanceClock(350);
    standin::PumpMessages();
    ASSERT_EQ(1u, Seen(Window, WM_TIMER).size()) << "periods missed are not queued up";
    EXPECT_EQ(7u, Seen(Window, WM_TIMER)[0].WParam);
    EXPECT_EQ(449u, GetTickCount());
    EXPECT_TRUE(KillTimer(Window, 7));
    standin::AdvanceClock(1000);
    standin::PumpMessages();
    // The log was not cleared, so a count still at 1 means the stopped timer added nothing during
    // the further 1000.
    EXPECT_EQ(1u, Seen(Window, WM_TIMER).size());
}

TEST_F(Messages, UserActionsRunWhenTheModalLoopFindsNothingToDo)
{
    HWND Window = Frame();
    int Result = 0;
    React = [&](HWND, UINT Message, WPARAM WParam, LPARAM) -> std::optional<LRESULT> {
        if (Message == WM_USER)
            Result = (int)WParam;
        return std::nullopt;
    };
    // The loop runs an action only when it has no message to deliver. The first action sets Result
    // to 1, which keeps the loop going until the second one posts the 2 that ends it.
    standin::QueueUserAction([&] { PostMessageA(Window, WM_USER, 1, 0); });
    standin::QueueUserAction([&] { PostMessageA(Window, WM_USER, 2, 0); });
    MSG Message;
    while (Result != 2 && GetMessageA(&Message, nullptr, 0, 0) > 0)
        DispatchMessageA(&Message);
    EXPECT_EQ(2, Result);
    EXPECT_EQ(0, standin::PendingUserActions());
}

TEST_F(Messages, AUserActionThatPostsNothingStillEndsTheRetrievalAsInputWould)
{
    bool Done = false;
    standin::QueueUserAction([&] { Done = true; });
    MSG Message;
    // No message is queued, so this call runs the action and then returns WM_NULL with no window
    // instead of waiting on.
    ASSERT_TRUE(GetMessageA(&Message, nullptr, 0, 0));
    EXPECT_TRUE(Done);
    EXPECT_EQ((UINT)WM_NULL, Message.message) << "so that a modal loop sees what the action did";
    EXPECT_EQ(nullptr, Message.hwnd);
}

TEST_F(Messages, DefaultHandlingClosesEnablesSetsTextAndHandsHelpUp)
{
    HWND Window = Frame();
    HWND Inner = Child(Window, 3);
    SetWindowTextA(Window, "Renamed");
    char Text[4];
    // Four bytes hold three characters and the terminator. The returned count leaves the
    // terminator out, and the full length of "Renamed" is still 7.
    EXPECT_EQ(3, GetWindowTextA(Window, Text, sizeof(Text)));
    EXPECT_STREQ("Ren", Text);
    EXPECT_EQ(7, GetWindowTextLengthA(Window));
    // The result tells whether the window was disabled before the call, not whether the call
    // worked, so it is false here and true on the next line.
    EXPECT_FALSE(EnableWindow(Window, FALSE));
    EXPECT_TRUE(EnableWindow(Window, TRUE)) << "reports that it was disabled";
    HELPINFO Help = {sizeof(HELPINFO), HELPINFO_WINDOW, 3, Inner, 0, {1, 2}};
    ClearSeen();
    // The child does not answer WM_HELP, so the default handling passes it to the parent with the
    // same HELPINFO pointer.
    SendMessageA(Inner, WM_HELP, 0, (LPARAM)&Help);
    ASSERT_EQ(1u, Seen(Window, WM_HELP).size());
    EXPECT_EQ((LPARAM)&Help, Seen(Window, WM_HELP)[0].LParam);
    SendMessageA(Window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Window));
}

TEST_F(Messages, InvalidatedWindowsGetOnePaintAndBeginPaintValidates)
{
    HWND Window = Frame();
    standin::PumpMessages();
    ClearSeen();
    standin::ClearPaintRecords(Window);
    RECT Area = {10, 10, 20, 20};
    InvalidateRect(Window, &Area, TRUE);
    int Painted = 0;
    // Returning 0 keeps the default handling from painting as well. BeginPaint marks the area as
    // painted, without which the window would go on asking for WM_PAINT.
    React = [&](HWND Hwnd, UINT Message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (Hwnd != Window || Message != WM_PAINT)
            return std::nullopt;
        ++Painted;
        PAINTSTRUCT Paint;
        HDC Context = BeginPaint(Hwnd, &Paint);
        EXPECT_EQ(10, Paint.rcPaint.left);
        EXPECT_EQ(20, Paint.rcPaint.bottom);
        TextOutA(Context, 1, 2, "Hi", 2);
        EndPaint(Hwnd, &Paint);
        return 0;
    };
    standin::PumpMessages();
    EXPECT_EQ(1, Painted);
    // One record comes from erasing the background, which InvalidateRect asked for with TRUE, and
    // one from TextOutA. Clearing the records beforehand is what makes the count of two exact.
    std::vector<standin::PaintRecord> Records = standin::PaintRecords(Window);
    ASSERT_EQ(2u, Records.size());
    EXPECT_EQ(standin::PaintFillRect, Records[0].Call) << "the class background erases first";
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Records[0].Color);
    EXPECT_EQ(standin::PaintTextOut, Records[1].Call);
    EXPECT_EQ("Hi", Records[1].Text);
}

TEST_F(Messages, PaintRecordsKeepOnlyTheMostRecentCalls)
{
    HWND Window = Frame();
    standin::ClearPaintRecords(Window);
    HDC Context = GetDC(Window);
    // 70000 calls exceed the limit of 65536 records. The lower bound leaves room for dropping old
    // records in blocks, and the distinct last text shows that the newest call is kept.
    for (int Call = 0; Call < 70000; ++Call)
        TextOutA(Context, 0, 0, Call == 69999 ? "last" : "x", Call == 69999 ? 4 : 1);
    ReleaseDC(Window, Context);
    std::vector<standin::PaintRecord> Records = standin::PaintRecords(Window);
    EXPECT_LE(Records.size(), 65536u);
    EXPECT_GT(Records.size(), 32768u);
    ASSERT_FALSE(Records.empty());
    EXPECT_EQ("last", Records.back().Text);
}

TEST_F(Messages, PaintRecordsKeepOnlyTheMostRecentBytes)
{
    HWND Window = Frame();
    standin::ClearPaintRecords(Window);
    HDC Context = GetDC(Window);
    std::string Long(100000, 'x');
    // About 100 * 100000 bytes are drawn, well over the limit of 4 << 20 = 4194304. The last call
    // draws only four characters, so it can be recognised among the rest.
    for (int Call = 0; Call < 100; ++Call)
        TextOutA(Context, 0, 0, Long.c_str(), Call == 99 ? 4 : (int)Long.size());
    ReleaseDC(Window, Context);
    size_t Held = 0;
    std::vector<standin::PaintRecord> Records = standin::PaintRecords(Window);
    for (const standin::PaintRecord &Record : Records)
        Held += Record.Text.size();
    EXPECT_LE(Held, 4u << 20);
    ASSERT_FALSE(Records.empty());
    EXPECT_EQ("xxxx", Records.back().Text);
}

TEST_F(Messages, TextMetricsAreFixedPerFont)
{
    HWND Window = Frame();
    HDC Context = GetDC(Window);
    TEXTMETRICA Metrics;
    ASSERT_TRUE(GetTextMetricsA(Context, &Metrics));
    EXPECT_EQ(16, Metrics.tmHeight);
    SIZE Extent;
    ASSERT_TRUE(GetTextExtentPoint32A(Context, "Cancel", 6, &Extent));
    // Six characters in 42 pixels come to 7 each. The font of height 20 below gives 54, or 9 each.
    EXPECT_EQ(42, Extent.cx);
    HFONT Font = CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Face");
    HGDIOBJ Previous = SelectObject(Context, Font);
    GetTextExtentPoint32A(Context, "Cancel", 6, &Extent);
    EXPECT_EQ(54, Extent.cx);
    EXPECT_EQ(20, Extent.cy);
    // At 9 pixels a character "Cancel it" needs 81, more than the 70 available, while "Cancel"
    // alone fits with 54. DT_CALCRECT only measures and stores the height in the rectangle.
    RECT Box = {0, 0, 70, 0};
    EXPECT_EQ(40, DrawTextA(Context, "Cancel it", -1, &Box, DT_WORDBREAK | DT_CALCRECT));
    EXPECT_EQ(40, Box.bottom) << "\"Cancel it\" wraps into two lines of 20";
    // The font has to leave the device context before it is deleted. The live count is taken after
    // that, so the difference of one is due to DeleteObject alone.
    SelectObject(Context, Previous);
    ReleaseDC(Window, Context);
    int Live = standin::LiveGdiObjectCount();
    DeleteObject(Font);
    EXPECT_EQ(Live - 1, standin::LiveGdiObjectCount());
}

TEST_F(Messages, GetMessageWithNothingToWaitForEndsTheTestInsteadOfHanging)
{
    // The statement runs in a process of its own, which is expected to end with this message, so
    // the test run itself goes on.
    EXPECT_DEATH(
        {
            MSG Message;
            GetMessageA(&Message, nullptr, 0, 0);
        },
        "would wait forever");
}

// Shared by the test and the window's thread. It lives on the test's stack, so the test must not
// return before that thread has ended.
struct ThreadStart
{
    HWND Window;
    bool Received;
};

LRESULT CALLBACK ThreadWindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // Still null for the messages that arrive while the window is being created, hence the check
    // before it is used.
    ThreadStart *Start = (ThreadStart *)GetWindowLongA(Window, GWL_USERDATA);
    if (Message == WM_USER && Start)
    {
        Start->Received = true;
        return 42;
    }
    // Ends the GetMessageA loop of the thread that owns the window, and with it the thread.
    if (Message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcA(Window, Message, WParam, LParam);
}

DWORD WINAPI WindowThread(LPVOID Parameter)
{
    ThreadStart *Start = (ThreadStart *)Parameter;
    HWND Window = CreateWindowExA(0, "StandinThreadWindow", "Thread", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                  100, nullptr, nullptr, nullptr, nullptr);
    // Stored before the loop starts. Messages sent from another thread are handled only once this
    // thread retrieves messages, so WM_USER finds the pointer in place.
    SetWindowLongA(Window, GWL_USERDATA, (LONG)Start);
    Start->Window = Window;
    MSG Message;
    while (GetMessageA(&Message, nullptr, 0, 0) > 0)
        DispatchMessageA(&Message);
    return 3;
}

TEST_F(Messages, EachThreadHasItsOwnQueueAndSendsWaitForTheWindowsThread)
{
    WNDCLASSA Class = {0, ThreadWindowProcedure, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                       "StandinThreadWindow"};
    RegisterClassA(&Class);
    ThreadStart Start = {nullptr, false};
    DWORD Id = 0;
    HANDLE Thread = CreateThread(nullptr, 0, WindowThread, &Start, 0, &Id);
    ASSERT_NE(nullptr, Thread);
    // The window appears some time after CreateThread returns, so the test polls, waiting up to a
    // millisecond on the thread between tries.
    while (!standin::FindTopLevel("StandinThreadWindow"))
        WaitForSingleObject(Thread, 1);
    HWND Window = standin::FindTopLevel("StandinThreadWindow");
    EXPECT_EQ(Id, GetWindowThreadProcessId(Window, nullptr));
    EXPECT_NE(GetCurrentThreadId(), Id);
    EXPECT_FALSE(DestroyWindow(Window)) << "only its own thread destroys a window";
    // The send returns only after the other thread has answered, so the 42 comes from
    // ThreadWindowProcedure and Received can be read straight afterwards.
    EXPECT_EQ(42, SendMessageA(Window, WM_USER, 0, 0));
    EXPECT_TRUE(Start.Received);
    EXPECT_TRUE(standin::CloseFrame(Window)) << "posted to the window's thread";
    // Closing destroys the window, which posts the quit message, ends the loop and lets the thread
    // return 3.
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(Thread, 10000));
    DWORD Code = 0;
    EXPECT_TRUE(GetExitCodeThread(Thread, &Code));
    EXPECT_EQ(3u, Code);
    EXPECT_TRUE(CloseHandle(Thread));
    EXPECT_TRUE(standin::WaitForLayerThreads(10000));
    EXPECT_FALSE(IsWindow(Window));
}

TEST_F(Messages, ThreadsEndingWithWindowsOpenTakeThemAlong)
{
    struct Starter
    {
        static DWORD WINAPI Run(LPVOID)
        {
            CreateWindowExA(0, RecordingClass, "Left open", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
            return 0;
        }
    };
    int Before = standin::LiveWindowCount();
    HANDLE Thread = CreateThread(nullptr, 0, Starter::Run, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, Thread);
    // Closing the handle does not stop the thread, so its end is awaited separately before the
    // windows are counted again.
    CloseHandle(Thread);
    ASSERT_TRUE(standin::WaitForLayerThreads(10000));
    EXPECT_EQ(Before, standin::LiveWindowCount());
}

} // namespace
