#ifndef STANDIN_WIN32_WINDOW_TABLE_H
#define STANDIN_WIN32_WINDOW_TABLE_H

// The stand-in window layer's own state: the window table, window classes,
// GDI objects, menus, message queues, timers and the clock. Internal to
// standin/win32/; window code uses windows.h and tests use test_driver.h.
//
// One lock guards all of it. It is never held while a window procedure runs:
// every operation looks its window up by handle, copies what it needs, and
// lets go before calling out, so a window destroyed by its own message
// handling is never touched again (handles are never reused).

#include "standin/win32/test_driver.h"
#include "standin/win32/windows.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace standin
{

enum ControlKind
{
    ControlNone,
    ControlButton,
    ControlStatic,
    ControlEdit,
    ControlComboBox,
    ControlTrackbar,
    ControlListView,
    ControlHeader,
    ControlToolTip
};

struct WindowClass
{
    std::string Name;
    ATOM Atom;
    UINT Style;
    WNDPROC Procedure;
    int WindowExtraBytes;
    HINSTANCE Instance;
    HICON Icon;
    HCURSOR Cursor;
    HBRUSH Background;
    bool System;
    ControlKind Kind;
};

struct ScrollBarState
{
    int Minimum = 0;
    int Maximum = 0;
    UINT Page = 0;
    int Position = 0;
    int TrackPosition = 0;
    bool Visible = false;
    bool Enabled = true;
};

struct ComboItem
{
    std::string Text;
    LPARAM Data = 0;
};

struct ListColumn
{
    std::string Text;
    int Format = LVCFMT_LEFT;
    int Width = 0;
    int SubItem = 0;
};

struct ListRow
{
    std::vector<std::string> Texts;
    LPARAM Data = 0;
    UINT State = 0;
};

struct ControlState
{
    // Buttons.
    int Check = BST_UNCHECKED;
    bool Pushed = false;
    // Edit boxes.
    int SelectionStart = 0;
    int SelectionEnd = 0;
    int TextLimit = 0;
    // Combo boxes.
    std::vector<ComboItem> Items;
    int Selection = CB_ERR;
    int DroppedHeight = 0;
    bool DroppedDown = false;
    // Trackbars.
    int RangeMinimum = 0;
    int RangeMaximum = 100;
    int TrackPosition = 0;
    int PageSize = 20;
    int LineSize = 1;
    int TickFrequency = 1;
    HWND ToolTip = nullptr;
    // List views.
    std::vector<ListColumn> Columns;
    std::vector<ListRow> Rows;
    DWORD ExtendedListStyle = 0;
    HWND Header = nullptr;
    // Headers and tooltips: the control they belong to.
    HWND Owner = nullptr;
};

struct WindowRecord
{
    HWND Handle = nullptr;
    DWORD ThreadId = 0;
    const WindowClass *Class = nullptr;
    WNDPROC Procedure = nullptr;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    HWND Parent = nullptr;
    HWND Owner = nullptr;
    std::vector<HWND> Children;
    std::string Text;
    RECT Rect = {0, 0, 0, 0};        // in the parent's client coordinates (screen for top-level)
    RECT RestoredRect = {0, 0, 0, 0}; // the normal placement while minimized or maximized
    int ShowState = SW_SHOWNORMAL;    // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
    bool HiddenWithOwner = false;
    bool RestoreToMaximized = false;
    HINSTANCE Instance = nullptr;
    UINT_PTR Id = 0;
    HMENU Menu = nullptr;
    LONG UserData = 0;
    std::vector<LONG> ExtraWords;
    std::vector<std::pair<ATOM, HANDLE>> Properties;
    HFONT Font = nullptr;
    ScrollBarState Scroll[2];
    bool HasUpdate = false; // written only through SetUpdatePending
    bool EraseUpdate = false;
    RECT Update = {0, 0, 0, 0};
    HDC OwnContext = nullptr;
    bool Destroying = false;
    ControlState Control;
    std::vector<PaintRecord> Painting;
    size_t PaintingBytes = 0; // what Painting holds, as StoreLocked counts it
};

// A message sent to a window of another thread, waiting there to be handled.
struct CrossThreadSend
{
    MSG Message;
    LRESULT Result = 0;
    bool Done = false;
};

struct ThreadQueue
{
    DWORD ThreadId = 0;
    std::deque<MSG> Posted;
    std::deque<CrossThreadSend *> Incoming;
    std::condition_variable Wakeup;
    bool QuitPosted = false;
    int QuitCode = 0;
    bool StandinThread = false;
    bool Ended = false;
    std::deque<std::function<void()>> UserActions;
    bool RunningUserAction = false;
    HWND Focus = nullptr;
    HWND Active = nullptr;
    DWORD LastError = 0;
    LONG MessageTime = 0;
    int SendDepth = 0;
};

struct Timer
{
    HWND Window;
    UINT_PTR Id;
    UINT Interval;
    DWORD Due;
    TIMERPROC Function;
    DWORD ThreadId;
};

enum GdiKind
{
    GdiFont = OBJ_FONT,
    GdiPen = OBJ_PEN,
    GdiBrush = OBJ_BRUSH,
    GdiContext = OBJ_DC
};

// Width is the one width of every character.
typedef FontDescription FontData;

struct ContextData
{
    HWND Window = nullptr;
    HFONT Font = nullptr;
    HPEN Pen = nullptr;
    HBRUSH Brush = nullptr;
    COLORREF TextColor = RGB(0, 0, 0);
    COLORREF BackColor = RGB(255, 255, 255);
    int BackMode = OPAQUE;
    POINT Position = {0, 0};
    bool Owned = false;
};

struct GdiObject
{
    GdiKind Kind;
    bool Stock;
    FontData Font;
    int PenStyle;
    int PenWidth;
    COLORREF Color;
    bool NullBrush;
    ContextData Context;
};

struct MenuItem
{
    UINT Type = MFT_STRING;
    UINT State = 0;
    UINT Id = 0;
    HMENU Submenu = nullptr;
    ULONG_PTR Data = 0;
    std::string Text;
};

struct Menu
{
    bool Popup = false;
    std::vector<MenuItem> Items;
};

struct DeferredPosition
{
    HWND Window;
    HWND InsertAfter;
    int X, Y, Width, Height;
    UINT Flags;
};

struct LayerState
{
    std::mutex Lock;
    std::map<uintptr_t, WindowRecord *> Windows;
    std::set<uintptr_t> Unpainted; // the windows with an update region, in handle order
    uintptr_t NextWindowHandle = 0x10000;
    std::vector<WindowClass *> Classes;
    std::map<std::string, ATOM> AtomsByName;
    std::map<ATOM, std::pair<std::string, int>> Atoms; // name and reference count
    ATOM NextAtom = 0xC000;
    std::map<uintptr_t, GdiObject *> Gdi;
    uintptr_t NextGdiHandle = 0x20000;
    std::map<uintptr_t, Menu *> Menus;
    uintptr_t NextMenuHandle = 0x30000;
    std::map<uintptr_t, std::vector<DeferredPosition>> Deferred;
    uintptr_t NextDeferHandle = 0x40000;
    std::map<DWORD, ThreadQueue *> Queues;
    std::vector<Timer> Timers;
    UINT_PTR NextTimerId = 0x7000;
    DWORD Clock = 0;
    HWND Desktop = nullptr;
    HWND Capture = nullptr;
    HCURSOR Cursor = nullptr;
    POINT CursorPosition = {0, 0};
    int ScreenWidth = 1280;
    int ScreenHeight = 1024;
    bool DeviceContextsFail = false; // GetDC answers null (the test driver's fault)
    std::condition_variable ThreadsChanged;
};

// The layer's one state record, made on first use and never destroyed.
LayerState &State();
std::unique_lock<std::mutex> LockState();

// Lookups, with the lock held. Null for a handle that is not (or no longer) a
// live window, GDI object or menu.
WindowRecord *FindWindowRecord(HWND Window);
GdiObject *FindGdi(HGDIOBJ Object);
Menu *FindMenu(HMENU Menu);
ThreadQueue &QueueOf(DWORD ThreadId);
ThreadQueue &CurrentQueue();
DWORD CurrentThreadId();
DWORD NewThreadId();
void AdoptThreadId(DWORD Id); // a layer thread takes the id CreateThread gave it

// Runs Function on the window's record with the lock held; false when the
// handle is not a live window. Function must not call out of the layer.
bool WithWindow(HWND Window, const std::function<void(WindowRecord &)> &Function);

// Geometry, with the lock held.
RECT ClientRectOf(const WindowRecord &Record);          // client area in window coordinates
POINT ClientOriginOnScreen(const WindowRecord &Record); // screen position of the client's (0, 0)
RECT ScreenRectOf(const WindowRecord &Record);
bool VisibleWithAncestors(const WindowRecord &Record);
bool EnabledWithAncestors(const WindowRecord &Record);

// Text helpers shared by the controls.
void CopyText(const std::string &Text, LPSTR Buffer, int Size);
bool SameTextIgnoringCase(const std::string &A, const std::string &B);
int CompareTextIgnoringCase(const std::string &A, const std::string &B); // ASCII, like strcmp

// Calls a window procedure with no lock held. Used by every send.
LRESULT CallProcedure(WNDPROC Procedure, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

// The message retrieval behind PeekMessage, GetMessage and the driver's pump
// (messages.cpp). RunActions lets queued user actions run when the queue is
// empty; Wait blocks until something arrives.
bool TakeMessage(MSG &Message, HWND Filter, UINT First, UINT Last, bool Remove, bool RunActions, bool Wait);
// Sets whether the window has an update region, keeping the list of windows
// to paint; the lock is held.
void SetUpdatePending(WindowRecord &Record, bool Pending);
// Marks the window's whole client area (and, with Children, its
// descendants') for repainting; the lock is held.
void InvalidateLocked(WindowRecord &Record, bool Children);
// Sends WM_SIZE with the window's current client size.
void SendSizeMessage(HWND Window);
// The top-level window that a window belongs to (itself when top-level).
HWND TopLevelOf(HWND Window);
// The deepest visible child of Root under a point of Root's client area, in
// front-to-back order; statics without SS_NOTIFY and tooltips let the point
// through. Root itself when no child is hit. Lock not held.
HWND DeepestChildAt(HWND Root, POINT ClientPoint);

// Paints a control the common way: asks the parent for its colours with
// ColorMessage, fills the client area and draws the text (Shown in place of
// the control's own when given).
void PaintControl(HWND Control, UINT ColorMessage, UINT Format, const std::string *Shown = nullptr);

// The driver's drag of a trackbar's thumb (controls.cpp).
bool DragTrackbarThumb(HWND Trackbar, int Position);

// Sends WM_NOTIFY from a control to its parent.
LRESULT NotifyParent(HWND Control, NMHDR &Header, UINT Code);
// Sends WM_COMMAND with a notification code from a control to its parent.
void CommandParent(HWND Control, UINT Code);

// Built-in control procedures (controls.cpp, list_view.cpp).
LRESULT CALLBACK ButtonProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolTipProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProcedure(HWND, UINT, WPARAM, LPARAM);

// Metrics of the layer's fixed frame: widths of borders, caption, menu bar
// and scroll bars, and the text metrics of fonts.
enum Metrics
{
    CaptionHeight = 19,
    MenuBarHeight = 19,
    SizingFrameWidth = 4,
    DialogFrameWidth = 3,
    BorderWidth = 1,
    ClientEdgeWidth = 2,
    ScrollBarWidth = 16,
    SystemFontHeight = 16,
    SystemFontCharacterWidth = 7
};
FontData SystemFontDescription();
FontData FontOf(HFONT Font); // the system font for null or unknown fonts
// A new pen, brush, font (the system font's description) or context record.
GdiObject *NewGdiObject(GdiKind Kind, bool Stock);
int ListViewHeaderHeight(HWND ListView);
int ListViewRowHeight(HWND ListView);

DWORD GetLastErrorOfThread();
void SetLastErrorOfThread(DWORD Error);

// In batch use (no responder installed), presses the button that answers
// the calling thread's newest usable top-level window that has one (its
// default push button, else its only usable push button): posts it
// BM_CLICK and logs it; false
// when a responder is installed or no window can be answered. Lock not held.
bool AnswerWaitingWindow();

// Destroys the calling thread's top-level windows (and with them their
// children and owned windows). Lock not held.
void DestroyWindowsOfThisThread();

// Reset hooks of the parts of the layer that keep state of their own.
void ResetDialogs();

} // namespace standin

#endif
