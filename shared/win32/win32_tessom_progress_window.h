#ifndef WIN32_TESSOM_PROGRESS_WINDOW_H
#define WIN32_TESSOM_PROGRESS_WINDOW_H

// The progress window of long operations: title, stage and item lines, a
// progress bar with its percentage, a log pane that shows every runtime log
// line while the window is open, an animated logo, Cancel (polled by the
// operation), "Minimize until complete" and "Close when complete". The
// window lives on the calling thread and stays responsive because every
// progress call pumps the thread's pending messages. One window at a time
// (the log callback is global).
//
// Every operation accepts the null window that a failed OpenProgressWindow
// returns and then does nothing (ProgressContinues answers true).
//
// While the runtime log echoes to standard error (SetLogEcho, batch use),
// every text appended to the pane is echoed there too.

#include "rt/tessom_log.h"
#include "rt/tessom_types.h"
#include "standin/win32/windows.h"

enum
{
    ProgressTextCapacity = 512
};

struct ProgressWindow
{
    HWND Parent;
    int32 ParentShowState;
    HWND Window;
    int32 DottedCount;
    int32 SolidCount;
    // Copies of the texts shown, cut to the capacity.
    char Title[ProgressTextCapacity];
    char Stage[ProgressTextCapacity];
    char Item[ProgressTextCapacity];
    int32 Count;
    int32 Total;
    RECT LogoRect;
    RECT TextRect;
    RECT BarRect;
    RECT RightMargin;
    RECT BottomMargin;
    HPEN DottedPen;
    HPEN SolidPen;
    HWND LogPane;
    HWND CloseCheckbox;
    HWND MinimizeButton;
    HWND CancelButton;
    uint8 Cancelled;
    uint8 Closing;
    LogCallback PreviousLog;
};

// Opens the window centred on the parent (disabled while the window is open)
// or on the screen, routes the runtime log to its pane and shows it. Null
// when the window cannot be made; the parent is then enabled again.
ProgressWindow *OpenProgressWindow(HWND Parent, bool32 CloseWhenComplete);
// Restores the previous log callback, enables the parent, destroys the
// window and frees the record.
void CloseProgressWindow(ProgressWindow *Window);

// The title line and caption.
void SetProgressTitle(ProgressWindow *Window, const char *Text);
// Appends the text and a line break to the log pane and shows it as the
// stage line.
void SetProgressStage(ProgressWindow *Window, const char *Text);
// Appends four spaces, the name (or "(unnamed)") and a line break to the
// log pane, shows it as the item line and counts it.
void AddProgressItem(ProgressWindow *Window, const char *Name);
// Shows the text as the item line and counts it, without logging.
void SetProgressItem(ProgressWindow *Window, const char *Text);
// The total that the bar fills towards; the count starts again at 0.
void SetProgressTotal(ProgressWindow *Window, int32 Total);
// Adds to or sets the count; a count past the total is cut back to it.
void AdvanceProgress(ProgressWindow *Window, int32 Steps);
void SetProgressCount(ProgressWindow *Window, int32 Count);
// Repaints and pumps; false once Cancel has been pressed, for good.
bool32 ProgressContinues(ProgressWindow *Window);
// Formats into a 32768-byte buffer and appends the text and a line break to
// the log pane (no repaint).
void ProgressPrintf(ProgressWindow *Window, const char *Format, ...);
// The end of the operation: with "Close when complete" checked, the parent
// comes back as it was and this returns at once; otherwise Cancel becomes
// Close and this waits for it (unless Cancel was pressed already).
void WaitForProgressWindow(ProgressWindow *Window);
// Sets the cancelled flag and greys Cancel and the checkbox.
void CancelProgress(ProgressWindow *Window);

// Takes and dispatches every pending message of the thread; never waits.
void PumpWindowMessages(void);

#endif
