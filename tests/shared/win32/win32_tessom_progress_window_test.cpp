/*
 * Drives the progress window through a whole operation: opening, reporting, cancelling,
 * minimizing, waiting and closing. The tests read its public record together with the recorded
 * painting. Messages are handled inside ProgressContinues and WaitForProgressWindow, so timer
 * ticks and pending paints show their effect only after such a call. Opening disables the parent
 * and diverts the log, and closing undoes both, so a window that was opened must also be closed.
 */
#include "shared/win32/win32_tessom_progress_window.h"

#include "shared/win32/win32_tessom_window_utilities.h"
#include "standin/win32/test_driver.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"
#include "tests/support/window_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{

class Progress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fetching the font first puts whatever GDI object it needs into the baseline; otherwise
        // the first test to open a window would seem to leak it.
        GetDefaultFont();
        GdiBefore = standin::LiveGdiObjectCount();
        Parent = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 800, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    void TearDown() override { standin::ResetLayer(); }

    HWND Button(ProgressWindow *Window, const char *Text)
    {
        return standin::FindControl(Window->Window, "BUTTON", Text);
    }
    // The percentage last written on the bar (its white, second copy).
    std::string Percentage(ProgressWindow *Window)
    {
        std::string Last;
        for (const standin::PaintRecord &Record : standin::PaintRecords(Window->Window))
            if (Record.Call == standin::PaintTextOut && !Record.Text.empty() && Record.Text.back() == '%')
                Last = Record.Text;
        return Last;
    }
    std::string CentredLine(ProgressWindow *Window, int Line)
    {
        std::string Last;
        for (const standin::PaintRecord &Record : standin::PaintRecords(Window->Window))
            if (Record.Call == standin::PaintTextOut && Record.Rect.top == Window->TextRect.top + Line * 16 &&
                (Record.Flags & ETO_OPAQUE))
                Last = Record.Text;
        return Last;
    }

    HWND Parent = nullptr;
    int GdiBefore = 0;
};

TEST_F(Progress, OpensCentredOnItsDisabledParentWithoutACloseBox)
{
    ProgressWindow *Window = OpenProgressWindow(Parent, false);
    ASSERT_NE(nullptr, Window);
    RECT Rect = standin::ScreenRect(Window->Window);
    // Centred over the 1000 by 800 parent: (1000 - 600) / 2 = 200 across and (800 - 400) / 2 = 200
    // down.
    EXPECT_EQ(200, Rect.left);
    EXPECT_EQ(200, Rect.top);
    EXPECT_EQ(600, Rect.right - Rect.left);
    EXPECT_EQ(400, Rect.bottom - Rect.top);
    DWORD Style = standin::Style(Window->Window);
    EXPECT_EQ((DWORD)(WS_CAPTION | WS_THICKFRAME | WS_POPUP), Style & (WS_CAPTION | WS_THICKFRAME | WS_POPUP));
    EXPECT_EQ(0u, Style & WS_SYSMENU);
    EXPECT_EQ(Parent, standin::Owner(Window->Window));
    EXPECT_FALSE(IsWindowEnabled(Parent));
    EXPECT_TRUE(IsWindowVisible(Window->Window));
    EXPECT_FALSE(standin::CloseFrame(Window->Window));
    // The message is also sent directly, since it can arrive without a close box. Destroying the
    // window here would leave the running operation without its display.
    SendMessageA(Window->Window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(Window->Window)) << "closing from the frame is ignored";
    EXPECT_EQ(100u, standin::TimerInterval(Window->Window, 1));
    for (HWND Child : standin::ChildWindows(Window->Window))
        EXPECT_EQ(GetDefaultFont(), standin::WindowFont(Child));
    // The handle is copied because the record must not be read once it has been given to
    // CloseProgressWindow.
    HWND Frame = Window->Window;
    CloseProgressWindow(Window);
    EXPECT_FALSE(IsWindow(Frame));
    EXPECT_TRUE(IsWindowEnabled(Parent));
    EXPECT_EQ(GdiBefore, standin::LiveGdiObjectCount()) << "the pens are gone";
}

TEST_F(Progress, ControlsAreLaidOutFromTheFontHeight)
{
    ProgressWindow *Window = OpenProgressWindow(Parent, false);
    // The two push buttons are their text plus 40 wide: 6 * 7 + 40 = 82 for Cancel and 23 * 7 + 40
    // = 201 for Minimize. The checkbox gets 19 * 7 + 30 = 163. Gaps are 8, so the pane ends at 345
    // - 8 = 337.
    ASSERT_NE(nullptr, Window);
    // Client 592 x 373; h 16: margin 5, logo 72 high and 60 wide, buttons 20
    // high ending 8 above the bottom, texts 7 pixels a character.
    ExpectPlacements({
        {Button(Window, "Cancel"), {505, 345, 587, 365}},
        {Button(Window, "Minimize until complete"), {296, 345, 497, 365}},
        {Button(Window, "Close when complete"), {5, 345, 168, 365}},
        {Window->LogPane, {5, 85, 587, 337}},
    });
    // The logo spans 5 + 60 = 65 across and 5 + 72 = 77 down, and the text begins 8 to the right
    // of it, at 73.
    EXPECT_EQ(65, Window->LogoRect.right);
    EXPECT_EQ(77, Window->LogoRect.bottom);
    EXPECT_EQ(73, Window->TextRect.left);
    EXPECT_EQ(56, Window->BarRect.top);
    // Asking for 100 by 100 goes through the frame, where the minimum track size raises it to 500
    // by 300.
    EXPECT_TRUE(standin::ResizeFrame(Window->Window, 100, 100));
    RECT Rect = standin::ScreenRect(Window->Window);
    EXPECT_EQ(500, Rect.right - Rect.left) << "minimum track size";
    EXPECT_EQ(300, Rect.bottom - Rect.top);
    CloseProgressWindow(Window);
}

TEST_F(Progress, LogLinesGoToThePaneWhileItIsOpenAndToThePreviousCallbackAfter)
{
    // This capture has to be in place before the window opens, because the window remembers the
    // callback it displaces and puts that one back on closing.
    LogCapture Before;
    ProgressWindow *Window = OpenProgressWindow(nullptr, true);
    ASSERT_NE(nullptr, Window);
    Log(LogWarning, LogOriginExporter, "%s(%d): mesh has no normals", "scene.cpp", 12);
    SetProgressStage(Window, "Meshes");
    // An item without a name is listed as "(unnamed)". Items are indented by four spaces below
    // their stage, and a line break is added to each entry.
    AddProgressItem(Window, nullptr);
    AddProgressItem(Window, "Body");
    ProgressPrintf(Window, "%d of %d", 2, 3);
    EXPECT_EQ("scene.cpp(12): mesh has no normals\r\nMeshes\r\n    (unnamed)\r\n    Body\r\n2 of 3\r\n",
              standin::WindowText(Window->LogPane));
    // The lines are diverted, not duplicated: the earlier callback sees nothing while the pane is
    // taking them.
    EXPECT_TRUE(Before.Messages().empty());
    CloseProgressWindow(Window);
    Log(LogWarning, LogOriginExporter, "%s(%d): after", "scene.cpp", 13);
    EXPECT_EQ(1, Before.CountContaining(LogWarning, "after"));
}

TEST_F(Progress, CancelStopsTheOperationForGoodAndTheWaitThenReturnsAtOnce)
{
    ProgressWindow *Window = OpenProgressWindow(Parent, false);
    ASSERT_NE(nullptr, Window);
    EXPECT_TRUE(ProgressContinues(Window));
    ASSERT_TRUE(standin::Click(Button(Window, "Cancel")));
    EXPECT_FALSE(ProgressContinues(Window));
    // Asked twice because the answer must stick; a cancel that was used up by the first question
    // would let the operation carry on.
    EXPECT_FALSE(ProgressContinues(Window));
    EXPECT_FALSE(IsWindowEnabled(Window->CancelButton));
    EXPECT_FALSE(IsWindowEnabled(Window->CloseCheckbox));
    // Nothing is queued for the user: a wait that blocked would end the test.
    WaitForProgressWindow(Window);
    // The wait still turns the button into "Close" even though it has no need to hold the window
    // open.
    EXPECT_EQ("Close", standin::WindowText(Window->CancelButton));
    CloseProgressWindow(Window);
}

TEST_F(Progress, WithoutCloseWhenCompleteTheUserMustPressClose)
{
    ProgressWindow *Window = OpenProgressWindow(Parent, false);
    ASSERT_NE(nullptr, Window);
    std::string ShownWhileWaiting;
    bool ParentEnabledWhileWaiting = true;
    // The action runs from inside the wait, the only time this state can be seen. It captures
    // locals by reference, which is fine because the wait returns before they go out of scope.
    standin::QueueUserAction([&] {
        ShownWhileWaiting = standin::WindowText(Window->CancelButton);
        ParentEnabledWhileWaiting = IsWindowEnabled(Parent) != FALSE;
        // Neither choice has a meaning once the work is complete, so both controls refuse the
        // click and only Close remains.
        EXPECT_FALSE(standin::Click(Button(Window, "Minimize until complete")));
        EXPECT_FALSE(standin::Click(Button(Window, "Close when complete")));
        standin::Click(Window->CancelButton);
    });
    WaitForProgressWindow(Window);
    // An empty queue proves that the wait really blocked until the press; one that returned at
    // once would leave the action pending.
    EXPECT_EQ(0, standin::PendingUserActions());
    EXPECT_EQ("Close", ShownWhileWaiting);
    EXPECT_FALSE(ParentEnabledWhileWaiting);
    CloseProgressWindow(Window);

    Window = OpenProgressWindow(Parent, true);
    ASSERT_NE(nullptr, Window);
    WaitForProgressWindow(Window);
    EXPECT_EQ("Cancel", standin::WindowText(Window->CancelButton)) << "closes when complete: no waiting";
    CloseProgressWindow(Window);
}

TEST_F(Progress, MinimizeUntilCompleteBringsTheParentBackAsItWas)
{
    // Four cases: the parent starts maximized or normal, and the window closes by itself or waits
    // for a press. The parent must come back in its earlier state whichever way the wait ends.
    for (bool Maximized : {true, false})
        for (bool CloseWhenComplete : {true, false})
        {
            ShowWindow(Parent, Maximized ? SW_MAXIMIZE : SW_RESTORE);
            ProgressWindow *Window = OpenProgressWindow(Parent, CloseWhenComplete);
            ASSERT_NE(nullptr, Window);
            ASSERT_TRUE(standin::Click(Button(Window, "Minimize until complete")));
            EXPECT_TRUE(IsIconic(Parent));
            EXPECT_FALSE(IsWindowVisible(Window->Window)) << "it goes with its owner";
            // A press is queued only when the wait is going to block for it; otherwise the action
            // would be left over.
            if (!CloseWhenComplete)
                standin::QueueUserAction([&] { standin::Click(Window->CancelButton); });
            WaitForProgressWindow(Window);
            EXPECT_FALSE(IsIconic(Parent));
            EXPECT_EQ(Maximized, IsZoomed(Parent) != FALSE) << CloseWhenComplete;
            EXPECT_TRUE(IsWindowVisible(Window->Window));
            CloseProgressWindow(Window);
        }
}

TEST_F(Progress, TheBarShowsNoneAndAllAndTheCountIsCutBackToTheTotal)
{
    ProgressWindow *Window = OpenProgressWindow(Parent, true);
    ASSERT_NE(nullptr, Window);
    // With a total of 0 there is no fraction to compute, so the bar has to show 0% whatever is
    // counted.
    SetProgressTotal(Window, 0);
    EXPECT_EQ("0%", Percentage(Window));
    AdvanceProgress(Window, 3);
    EXPECT_EQ("0%", Percentage(Window)) << "a total of 0 shows nothing done";
    SetProgressTotal(Window, 10);
    // The 15 is cut to 10, so the step back of one below gives 9 of 10, or 90%, and not 14 of 10.
    SetProgressCount(Window, 15);
    EXPECT_EQ("100%", Percentage(Window));
    EXPECT_EQ(10, Window->Count);
    AdvanceProgress(Window, -1);
    EXPECT_EQ("90%", Percentage(Window));
    // Naming an item also counts it: 9 + 5 would be 14, which is again cut to 10.
    for (int Item = 0; Item < 5; ++Item)
        SetProgressItem(Window, "Item");
    EXPECT_EQ(10, Window->Count);
    // Drops the earlier paints so that the fill found below belongs to the count of 4; -1 would
    // mean that no fill was painted.
    standin::ClearPaintRecords(Window->Window);
    SetProgressCount(Window, 4);
    int Filled = -1;
    for (const standin::PaintRecord &Record : standin::PaintRecords(Window->Window))
        if (Record.Call == standin::PaintFillRect && Record.Color == GetSysColor(COLOR_ACTIVECAPTION))
            Filled = Record.Rect.right - Record.Rect.left;
    // The fill lies 2 pixels inside the bar on either side. A bar 504 wide would have 500 to fill,
    // and 4 of 10 would take 200 of them.
    int Inner = (Window->BarRect.right - Window->BarRect.left) - 4;
    EXPECT_EQ((int)std::lround(Inner * 0.4f), Filled);
    CloseProgressWindow(Window);
}

// The count is cut back when it changes, not only when the bar is painted:
// counting on from an overshoot starts at the total even when nothing could
// be painted in between.
TEST_F(Progress, TheCountIsCutBackAsItChangesEvenWithoutAPaint)
{
    ProgressWindow *Window = OpenProgressWindow(Parent, true);
    ASSERT_NE(nullptr, Window);
    SetProgressTotal(Window, 10);
    // With no device context nothing can be painted, so a cut made only while painting would be
    // missed: 15 + 4 - 1 = 18 would then show as 100%. Cutting at each change gives 10, 10 and 9.
    standin::FailDeviceContexts(true);
    SetProgressCount(Window, 15);
    EXPECT_EQ(10, Window->Count);
    AdvanceProgress(Window, 4);
    AdvanceProgress(Window, -1);
    standin::FailDeviceContexts(false);
    // Painting works again, and handling messages here draws the bar from the stored count.
    ProgressContinues(Window);
    EXPECT_EQ("90%", Percentage(Window));
    CloseProgressWindow(Window);
}

TEST_F(Progress, TextsAreCopiedNotKept)
{
    ProgressWindow *Window = OpenProgressWindow(Parent, true);
    ASSERT_NE(nullptr, Window);
    char Text[32] = "Exporting";
    SetProgressTitle(Window, Text);
    SetProgressItem(Window, Text);
    // The caller's buffer changes before the repaint, so a window that had kept the pointer would
    // paint "Overwritten".
    std::strcpy(Text, "Overwritten");
    ProgressContinues(Window);
    EXPECT_EQ("Exporting", CentredLine(Window, 0));
    EXPECT_EQ("Exporting", CentredLine(Window, 2));
    EXPECT_EQ("Exporting", standin::WindowText(Window->Window));
    CloseProgressWindow(Window);
}

TEST_F(Progress, TheLogoAnimatesOnTheTimerAndThePaneStaysWhite)
{
    ProgressWindow *Window = OpenProgressWindow(Parent, true);
    ASSERT_NE(nullptr, Window);
    for (int Tick = 0; Tick < 3; ++Tick)
    {
        // The timer runs every 100 milliseconds, so one step of the clock yields one tick, and
        // ProgressContinues delivers it. Three rounds therefore add three dotted segments and no
        // solid ones.
        standin::AdvanceClock(100);
        ProgressContinues(Window);
    }
    EXPECT_EQ(3, Window->DottedCount);
    EXPECT_EQ(0, Window->SolidCount);
    std::vector<standin::PaintRecord> Records = standin::PaintRecords(Window->Window);
    ASSERT_FALSE(Records.empty());
    int Curves = 0;
    for (const standin::PaintRecord &Record : Records)
        if (Record.Call == standin::PaintBezier)
        {
            ++Curves;
            EXPECT_EQ(PS_DOT, Record.PenStyle);
            EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), Record.Color);
        }
    EXPECT_GT(Curves, 0);
    // 100 is the number of segments in the logo. With both outlines complete, the next tick has
    // nothing to add and begins again from 0.
    Window->DottedCount = 100;
    Window->SolidCount = 100;
    standin::AdvanceClock(100);
    ProgressContinues(Window);
    EXPECT_EQ(0, Window->DottedCount) << "a full outline starts over";
    std::vector<standin::PaintRecord> Pane = standin::PaintRecords(Window->LogPane);
    ASSERT_FALSE(Pane.empty());
    EXPECT_EQ(RGB(255, 255, 255), Pane[0].Color);
    CloseProgressWindow(Window);
}

TEST_F(Progress, AFailedCreationEnablesTheParentAgainAndLaterCallsDoNothing)
{
    // The inner block ends the simulated allocation failure before the calls that follow, so those
    // meet only a null window.
    ProgressWindow *Window = nullptr;
    {
        AllocationFaults Faults;
        Faults.FailOnly(0);
        Window = OpenProgressWindow(Parent, false);
        EXPECT_TRUE(Faults.Failed());
    }
    EXPECT_EQ(nullptr, Window);
    // The parent must be enabled again on the failure path as well, or the user would be left with
    // a main window that takes no input.
    EXPECT_TRUE(IsWindowEnabled(Parent));
    EXPECT_EQ(nullptr, standin::FindTopLevel("TessomProgressWindowClass"));
    SetProgressTitle(Window, "x");
    SetProgressStage(Window, "x");
    AddProgressItem(Window, "x");
    SetProgressItem(Window, "x");
    SetProgressTotal(Window, 3);
    AdvanceProgress(Window, 1);
    SetProgressCount(Window, 1);
    ProgressPrintf(Window, "%d", 1);
    CancelProgress(Window);
    // Without a window there is nobody to cancel, so the operation is told to go on; callers need
    // no null check of their own.
    EXPECT_TRUE(ProgressContinues(Window));
    WaitForProgressWindow(Window);
    CloseProgressWindow(Window);
}

TEST_F(Progress, AWindowGoneWithItsOwnerLeavesTheRecordForTheCaller)
{
    LogCapture Before;
    ProgressWindow *Window = OpenProgressWindow(Parent, false);
    ASSERT_NE(nullptr, Window);
    // Windows destroys owned windows along with their owner, so the progress window disappears
    // while the caller still holds its record.
    DestroyWindow(Parent);
    EXPECT_EQ(nullptr, standin::FindTopLevel("TessomProgressWindowClass"));
    // The log callback must already be restored at this point, not only at the closing call, as
    // the pane it wrote to no longer exists.
    Log(LogWarning, LogOriginExporter, "%s(%d): still logged", "a.cpp", 1);
    EXPECT_EQ(1, Before.CountContaining(LogWarning, "still logged"));
    AddProgressItem(Window, "late");
    // Losing the window doesn't count as a cancel. The caller still has to close the record, which
    // the last call here does.
    EXPECT_TRUE(ProgressContinues(Window));
    WaitForProgressWindow(Window);
    CloseProgressWindow(Window);
}

} // namespace
