#ifndef STANDIN_WIN32_TEST_DRIVER_H
#define STANDIN_WIN32_TEST_DRIVER_H

// The test driver of the headless window layer: it plays the user (clicks,
// typing, selections, trackbar drags, keys, menus, help requests, closing
// and sizing frames), answers message boxes, file dialogs and shell requests
// through a responder, advances the layer's clock, and reads back what the
// windows hold and what they painted.
//
// Every action is delivered the way the platform delivers it (mouse and key
// messages, notifications to the parent) on the calling thread, and returns
// false without doing anything when the target is not a live window, is
// hidden or disabled (itself or an ancestor), or lacks what the action needs
// (a close box, a sizing border, a menu item that is enabled ...).

#include "standin/win32/windows.h"

#include <functional>
#include <string>
#include <vector>

namespace standin
{

// Finding windows -----------------------------------------------------------

// The first descendant of Root, depth first in creation order, whose class
// (ignoring case), text and control id match the criteria given; a null
// class or text and an id of -1 match anything. Null when none matches.
HWND FindControl(HWND Root, const char *ClassName, const char *Text = nullptr, int Id = -1);
// The first live top-level window (oldest first) with that class and text.
HWND FindTopLevel(const char *ClassName, const char *Text = nullptr);
std::vector<HWND> TopLevelWindows();
std::vector<HWND> ChildWindows(HWND Parent); // direct children in creation order

// Acting as the user ----------------------------------------------------------

// Presses and releases the left button in the middle of the control (buttons
// toggle and report BN_CLICKED, notify statics report STN_CLICKED ...).
bool Click(HWND Control);
// Mouse actions at a point of Window's client area. The message goes to the
// deepest visible child under the point (statics without SS_NOTIFY let it
// through), or to the window holding the capture.
bool MouseDown(HWND Window, int X, int Y, WPARAM Keys = 0);
bool MouseMove(HWND Window, int X, int Y, WPARAM Keys = 0);
bool MouseUp(HWND Window, int X, int Y, WPARAM Keys = 0);
bool DoubleClick(HWND Window, int X, int Y);
// Gives the keyboard focus to the window (WM_KILLFOCUS, WM_SETFOCUS).
bool Focus(HWND Window);
// Focuses the edit box and types the characters at its selection, one
// WM_CHAR each (so EN_CHANGE follows every character). Refused for
// read-only boxes.
bool Type(HWND Edit, const char *Text);
// Selects all of the edit box's text and types Text over it.
bool ReplaceText(HWND Edit, const char *Text);
// Opens the combo box's list and picks an entry (CBN_DROPDOWN, CBN_SELCHANGE,
// CBN_SELENDOK, CBN_CLOSEUP). Refused for an index outside the list.
bool SelectComboItem(HWND Combo, int Index);
bool SelectComboText(HWND Combo, const char *Text);
// Drags the thumb to Position (clamped to the range): the parent gets
// TB_THUMBTRACK, the tooltip (TBS_TOOLTIPS) asks for its text, then
// TB_THUMBPOSITION and TB_ENDTRACK.
bool DragTrackbar(HWND Trackbar, int Position);
// Focuses the window and presses the key (WM_KEYDOWN, WM_CHAR for
// characters, WM_KEYUP). F1 brings up WM_HELP through DefWindowProc.
bool PressKey(HWND Window, int VirtualKey);
// The frame's close box (needs WS_SYSMENU): WM_SYSCOMMAND SC_CLOSE, sent on
// the frame's own thread or posted to it from another thread.
bool CloseFrame(HWND Frame);
// Sizes the frame with its sizing border (needs WS_THICKFRAME); the size is
// kept within the frame's WM_GETMINMAXINFO track sizes.
bool ResizeFrame(HWND Frame, int Width, int Height);
// The minimize and maximize boxes and restoring (WM_SYSCOMMAND).
bool MinimizeFrame(HWND Frame);
bool MaximizeFrame(HWND Frame);
bool RestoreFrame(HWND Frame);
// Chooses Item from the menu bar's pop-up Popup (WM_INITMENU,
// WM_INITMENUPOPUP, WM_MENUSELECT for the pop-up and the item, the closing
// WM_MENUSELECT, then WM_COMMAND). Refused for grayed or missing items.
bool PickMenuItem(HWND Frame, const char *Popup, const char *Item);
// Highlights the item and presses F1 (WM_HELP with HELPINFO_MENUITEM).
bool MenuItemHelp(HWND Frame, const char *Popup, const char *Item);
// The caption's help button (needs WS_EX_CONTEXTHELP), then a click on the
// control, or at a point of the frame's client area: WM_HELP with
// HELPINFO_WINDOW to the window under it, which DefWindowProc hands up.
bool ContextHelp(HWND Frame, HWND Control);
bool ContextHelpAt(HWND Frame, int X, int Y);
// List view rows and column headers, clicked where they lie.
bool ClickListRow(HWND List, int Row, bool AddToSelection = false);
bool DoubleClickListRow(HWND List, int Row);
bool ClickListColumn(HWND List, int Column);
// A scroll bar of the window: WM_HSCROLL or WM_VSCROLL with the code and
// thumb position. Refused when the bar is hidden or disabled.
bool ScrollBar(HWND Window, int Bar, int Code, int Position = 0);

// The message loop ------------------------------------------------------------

// Queues an action of the user on the calling thread. Actions run one at a
// time whenever the thread finds its queue empty: in GetMessage before it
// would wait, and in PeekMessage before it reports that nothing is there.
// As the user's input would, each action ends the retrieval: an unfiltered
// GetMessage or PeekMessage returns what the action posted, or WM_NULL.
// GetMessage on a thread with nothing queued, no action left and no other
// layer thread that could post aborts the test rather than hang, unless
// batch use answers a window (see the responder below).
void QueueUserAction(std::function<void()> Action);
int PendingUserActions();
// Advances the layer's clock; timers that fall due are delivered as WM_TIMER
// when their thread next looks at its queue.
void AdvanceClock(DWORD Milliseconds);
// Dispatches every message pending on the calling thread (timers due and
// paints included) until none is left; runs no user actions.
void PumpMessages();

// Reading back ----------------------------------------------------------------

std::string WindowText(HWND Window);
std::string ClassName(HWND Window);
RECT ScreenRect(HWND Window); // GetWindowRect
RECT ClientRect(HWND Window); // GetClientRect
DWORD Style(HWND Window);
DWORD ExStyle(HWND Window);
HWND Owner(HWND Window);
bool IsChecked(HWND Button);
int ComboSelection(HWND Combo);
std::vector<std::string> ComboItems(HWND Combo);
struct TrackbarState
{
    int Minimum;
    int Maximum;
    int Position;
    int PageSize;
    int TickFrequency;
};
TrackbarState Trackbar(HWND Trackbar);
std::string ToolTipText(HWND Trackbar); // the text its tooltip last showed
std::vector<std::string> ListColumnTitles(HWND List);
std::vector<int> ListColumnWidths(HWND List);
int ListRowCount(HWND List);
std::string ListCell(HWND List, int Row, int Column);
LPARAM ListRowData(HWND List, int Row);
std::vector<int> ListSelectedRows(HWND List);
DWORD ListExtendedStyle(HWND List);
SCROLLINFO ScrollBarInfo(HWND Window, int Bar);
bool ScrollBarVisible(HWND Window, int Bar);
bool ScrollBarEnabled(HWND Window, int Bar);
struct MenuEntry
{
    std::string Text;
    UINT Id;
    UINT State;
    ULONG_PTR Data;
    bool Separator;
    HMENU Submenu;
};
std::vector<MenuEntry> MenuEntries(HMENU Menu);
HWND Capture();
int TimerCount(HWND Window);
UINT TimerInterval(HWND Window, UINT_PTR Id); // 0 when no such timer
int LiveWindowCount();
int LiveGdiObjectCount(); // pens, brushes, fonts and contexts not yet deleted
struct FontDescription
{
    int Height;
    int Width; // of every character
    int Weight;
    bool Italic;
    bool Underline;
    bool StrikeOut;
    int CharSet;
    std::string Face;
};
FontDescription FontInfo(HFONT Font); // the system font's for a null or unknown font
HFONT WindowFont(HWND Window); // the font a control was given with WM_SETFONT

// Painting is recorded per window, call by call, with the device context's
// state at the time of the call.
enum PaintCall
{
    PaintFillRect,
    PaintFrameRect,
    PaintRectangle,
    PaintTextOut, // TextOutA and ExtTextOutA: Points[0] is the position
    PaintDrawText,
    PaintLine,    // Points: from, to
    PaintBezier,  // Points: the curve's points
    PaintEdge     // Flags: edge in the low word, border flags in the high word
};
struct PaintRecord
{
    PaintCall Call;
    RECT Rect;            // filled, framed or text rectangle; the bar or edge drawn
    std::string Text;
    UINT Flags;           // ExtTextOut options, DrawText format
    COLORREF Color;       // brush colour for fills, pen colour for lines and curves
    int PenStyle;         // for lines and curves
    COLORREF TextColor;
    COLORREF BackColor;
    int BackMode;
    HFONT Font;
    std::vector<POINT> Points;
};
// The window's recorded drawing calls, oldest first; a window keeps at most
// its most recent 65536, holding at most 4 MB of texts and points (older
// halves are dropped as it grows past either).
std::vector<PaintRecord> PaintRecords(HWND Window);
void ClearPaintRecords(HWND Window);

// The responder ---------------------------------------------------------------

// Without a responder (batch use) every message box is answered with its
// default button and every file dialog is cancelled, and the question is
// written to the log. So is a window that waits for the user: when GetMessage
// would wait forever, the thread's newest usable top-level window with a
// default push button (BS_DEFPUSHBUTTON), or else with exactly one usable
// push button, has that button pressed, and the log names window and button.
// With a responder, answers are taken from the queues below (the default
// button or a cancel when a queue is empty), every question is recorded, and
// windows wait for the user's queued actions.
void InstallResponder();
void RemoveResponder();
void QueueMessageBoxAnswer(int Answer);
void QueueFileDialogAnswer(const char *Path);
void QueueFileDialogCancel();
void QueueFileDialogFailure(DWORD DialogError); // the dialog fails with that CommDlgExtendedError code
struct MessageBoxQuestion
{
    HWND Owner;
    std::string Caption;
    std::string Text;
    UINT Flags;
    int Answer;
};
struct FileDialogQuestion
{
    bool Save;
    HWND Owner;
    HINSTANCE Instance;
    std::string Title;
    std::string Filter; // the whole filter list, NULs included, up to its double NUL
    std::string ProposedFile;
    std::string DefaultExtension;
    DWORD Flags;
    DWORD BufferSize;
    DWORD StructSize;
};
struct ShellRequest
{
    HWND Owner;
    std::string Verb;
    std::string File;
    bool HasParameters;
    std::string Parameters;
    std::string Directory;
    int Show;
};
std::vector<MessageBoxQuestion> MessageBoxes();
std::vector<FileDialogQuestion> FileDialogs();
std::vector<ShellRequest> ShellRequests();

// Threads, screen and reset ---------------------------------------------------

// Waits until every thread started with CreateThread has ended and joins
// them; false when some are still running after the time (real time).
bool WaitForLayerThreads(DWORD Milliseconds);
int RunningLayerThreads();
void SetScreenSize(int Width, int Height);
// While set, GetDC answers null, as when the system has no device context
// left: nothing is painted outside WM_PAINT.
void FailDeviceContexts(bool Fail);
// Puts the layer back to its start for the next test: destroys every window
// of the calling thread (with their messages), drops its queue, user actions
// and thread timers, the capture, the responder and its records, sets the
// clock to 0, the screen back to 1280 x 1024 and device contexts to
// working. Window classes and GDI objects stay (the system keeps some
// for the life of the process).
void ResetLayer();

} // namespace standin

#endif
