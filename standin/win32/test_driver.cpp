// The test driver: the user's actions delivered as the platform delivers
// them, the message loop helpers, and the readers of window state.

#include "standin/win32/test_driver.h"
#include "standin/win32/window_table.h"

#include <algorithm>

namespace standin
{
namespace
{

// Whether the user can reach the window: it is live, shown with all its
// parents, and neither it nor a parent is disabled.
bool Reachable(HWND Window)
{
    // The lock is held through the whole check, so the record and its ancestors cannot change
    // between the tests.
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    // A minimized window does not count as reachable, so RestoreFrame has to make its own checks.
    return Record && VisibleWithAncestors(*Record) && EnabledWithAncestors(*Record) &&
           Record->ShowState != SW_SHOWMINIMIZED;
}

ControlKind KindOf(HWND Window)
{
    // Remains the answer when the window has no record.
    ControlKind Kind = ControlNone;
    WithWindow(Window, [&](WindowRecord &Record) { Kind = Record.Class->Kind; });
    return Kind;
}

bool SameThread(HWND Window)
{
    return GetWindowThreadProcessId(Window, nullptr) == CurrentThreadId();
}

bool IsTopLevel(HWND Window)
{
    // Owned pop-ups count as top-level too, since only WS_CHILD rules a window out.
    return IsWindow(Window) && !(Style(Window) & WS_CHILD);
}

void Deliver(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // A window of the calling thread has handled the message on return. For another thread's
    // window the message is only posted, so the driver does not block on that thread and the
    // effect comes later.
    if (SameThread(Window))
        SendMessageA(Window, Message, WParam, LParam);
    else
        PostMessageA(Window, Message, WParam, LParam);
}

bool SystemCommand(HWND Frame, WPARAM Command, DWORD NeededStyle)
{
    // One bit of NeededStyle is enough to pass; the callers each name a single style.
    if (!IsTopLevel(Frame) || !Reachable(Frame) || !(Style(Frame) & NeededStyle))
        return false;
    Deliver(Frame, WM_SYSCOMMAND, Command, 0);
    return true;
}

// Routes a mouse message to the capture or to the window under the point.
bool Mouse(HWND Window, int X, int Y, UINT Message, WPARAM Keys)
{
    if (!Reachable(Window))
        return false;
    POINT Screen = {X, Y};
    ClientToScreen(Window, &Screen);
    // The cursor moves before any message is sent, so a handler that calls GetCursorPos sees the
    // point of this event.
    SetCursorPos(Screen.x, Screen.y);
    // A captured mouse goes to its holder wherever the point lies, even outside that window.
    HWND Target = GetCapture();
    bool Captured = Target != nullptr;
    if (!Captured)
        Target = DeepestChildAt(Window, POINT{X, Y});
    // The child under the point can be disabled although Window itself is reachable.
    if (!Target || !Reachable(Target))
        return false;
    // The target's own client coordinates are derived from the screen point. They can be negative
    // when a captured mouse is left of or above the holder.
    POINT Local = Screen;
    ScreenToClient(Target, &Local);
    // While the mouse is captured no WM_SETCURSOR is sent, as on the platform.
    if (!Captured)
        SendMessageA(Target, WM_SETCURSOR, (WPARAM)Target, MAKELPARAM(HTCLIENT, Message));
    // The WM_SETCURSOR handler may have destroyed the target.
    if (IsWindow(Target))
        SendMessageA(Target, Message, Keys, MAKELPARAM(Local.x, Local.y));
    return true;
}

POINT CentreOf(HWND Window)
{
    RECT Client = {0, 0, 0, 0};
    GetClientRect(Window, &Client);
    // A client area starts at 0, 0, so right and bottom are its size: 75 by 23 gives the point 37,
    // 11.
    return POINT{Client.right / 2, Client.bottom / 2};
}

// Lets a test name "Save As" where the menu holds "Save &As". Both sides of a comparison pass
// through here, so the caller may write the ampersands or leave them out.
std::string WithoutAccelerators(const std::string &Text)
{
    std::string Result;
    for (char Character : Text)
        if (Character != '&')
            Result.push_back(Character);
    return Result;
}

// Filled by FindMenuItemPath and used by OpenMenuAt and the menu actions. The contents are
// complete only when the search returned true.
struct MenuPath
{
    HMENU Bar = nullptr;
    HMENU Popup = nullptr;
    int PopupPosition = -1;
    UINT ItemId = 0;
    UINT ItemState = 0;
};

// Looks through the menu bar and then through one pop-up, without entering nested submenus. Texts
// must match in full apart from ampersands, including case and any shortcut text after a tab.
bool FindMenuItemPath(HWND Frame, const char *PopupText, const char *ItemText, MenuPath &Path)
{
    if (!IsTopLevel(Frame) || !Reachable(Frame) || !PopupText || !ItemText)
        return false;
    Path.Bar = GetMenu(Frame);
    std::vector<MenuEntry> Bar = MenuEntries(Path.Bar);
    // The loop goes on after a match, so of several pop-ups with the same title the last is used,
    // and a grayed one makes the search fail.
    for (size_t Index = 0; Index < Bar.size(); ++Index)
        if (Bar[Index].Submenu && WithoutAccelerators(Bar[Index].Text) == WithoutAccelerators(PopupText))
        {
            if (Bar[Index].State & MFS_GRAYED)
                return false;
            Path.Popup = Bar[Index].Submenu;
            // The index equals the menu position because MenuEntries keeps every item, separators
            // included.
            Path.PopupPosition = (int)Index;
        }
    if (!Path.Popup)
        return false;
    for (const MenuEntry &Entry : MenuEntries(Path.Popup))
        if (!Entry.Separator && !Entry.Submenu && WithoutAccelerators(Entry.Text) == WithoutAccelerators(ItemText))
        {
            // A grayed item cannot be picked, and the search ends here without trying a later item
            // of the same text.
            if (Entry.State & MFS_GRAYED)
                return false;
            Path.ItemId = Entry.Id;
            Path.ItemState = Entry.State;
            return true;
        }
    return false;
}

// Opens the pop-up and highlights the item, as the mouse does.
bool OpenMenuAt(HWND Frame, const MenuPath &Path)
{
    // Each handler in this sequence may destroy the frame, so every later step tests the window
    // again.
    SendMessageA(Frame, WM_INITMENU, (WPARAM)Path.Bar, 0);
    // For an item that opens a pop-up, WM_MENUSELECT carries its position in the low word; for a
    // command item, as further down, it carries the identifier.
    if (IsWindow(Frame))
        SendMessageA(Frame, WM_MENUSELECT, MAKEWPARAM(Path.PopupPosition, MF_POPUP | MF_HILITE | MF_MOUSESELECT),
                     (LPARAM)Path.Bar);
    if (IsWindow(Frame))
        SendMessageA(Frame, WM_INITMENUPOPUP, (WPARAM)Path.Popup, MAKELPARAM(Path.PopupPosition, FALSE));
    if (IsWindow(Frame))
        SendMessageA(Frame, WM_MENUSELECT, MAKEWPARAM(Path.ItemId, (Path.ItemState & MF_CHECKED) | MF_HILITE | MF_MOUSESELECT),
                     (LPARAM)Path.Popup);
    return IsWindow(Frame) != FALSE;
}

void CloseMenu(HWND Frame)
{
    // Flags of 0xFFFF with a null menu are how WM_MENUSELECT reports that the menu has closed.
    if (IsWindow(Frame))
        SendMessageA(Frame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

// HELPINFO lives on this stack frame, which works because SendMessageA returns only after the
// handler is done. A handler must not keep the pointer.
void SendHelp(HWND Target, int ContextType, int Id, HANDLE Item, POINT Screen)
{
    HELPINFO Info = {};
    Info.cbSize = sizeof(HELPINFO);
    Info.iContextType = ContextType;
    Info.iCtrlId = Id;
    Info.hItemHandle = Item;
    Info.MousePos = Screen;
    SendMessageA(Target, WM_HELP, 0, (LPARAM)&Info);
}

char CharacterOfKey(int VirtualKey)
{
    // Virtual key codes of digits and letters equal their ASCII codes, so the key 'A' gives an
    // upper case "A". No shift state is considered.
    if ((VirtualKey >= '0' && VirtualKey <= '9') || (VirtualKey >= 'A' && VirtualKey <= 'Z'))
        return (char)VirtualKey;
    switch (VirtualKey)
    {
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 27;
    case VK_SPACE: return ' ';
    case VK_TAB: return '\t';
    }
    // Zero tells PressKey that the key produces no character, as for the arrow keys.
    return 0;
}

// Searches depth first: a child is tested before its own children, and those before its next
// sibling. The first match in that order ends up in Found. ChildWindows returns a copy, so the
// walk does not hold on to a parent's record.
void Collect(HWND Root, const char *ClassName, const char *Text, int Id, HWND &Found)
{
    for (HWND Child : ChildWindows(Root))
    {
        // Stops the remaining siblings once the recursive call below has found something.
        if (Found)
            return;
        // A null ClassName or Text and an Id of -1 match anything. The qualified
        // standin::ClassName is needed because the parameter hides the function.
        bool Matches = (!ClassName || SameTextIgnoringCase(standin::ClassName(Child), ClassName)) &&
                       (!Text || WindowText(Child) == Text) && (Id == -1 || GetDlgCtrlID(Child) == Id);
        if (Matches)
        {
            Found = Child;
            return;
        }
        Collect(Child, ClassName, Text, Id, Found);
    }
}

} // namespace

// Finding -------------------------------------------------------------------------

HWND FindControl(HWND Root, const char *ClassName, const char *Text, int Id)
{
    // Root itself is not a candidate, only its descendants. Null means that nothing matched.
    HWND Found = nullptr;
    Collect(Root, ClassName, Text, Id, Found);
    return Found;
}

HWND FindTopLevel(const char *ClassName, const char *Text)
{
    for (HWND Window : TopLevelWindows())
        if ((!ClassName || SameTextIgnoringCase(standin::ClassName(Window), ClassName)) &&
            (!Text || WindowText(Window) == Text))
            return Window;
    return nullptr;
}

std::vector<HWND> TopLevelWindows()
{
    std::unique_lock<std::mutex> Guard = LockState();
    std::vector<HWND> Result;
    // The desktop has a record like any window but is left out, so callers see only created
    // windows.
    for (auto &Entry : State().Windows)
        if (!(Entry.second->Style & WS_CHILD) && Entry.second->Handle != State().Desktop)
            Result.push_back(Entry.second->Handle);
    return Result;
}

std::vector<HWND> ChildWindows(HWND Parent)
{
    std::vector<HWND> Result;
    // Copies the direct children, so the caller can go through them while handlers create or
    // destroy windows.
    WithWindow(Parent, [&](WindowRecord &Record) { Result = Record.Children; });
    return Result;
}

// Acting ------------------------------------------------------------------------------

bool Click(HWND Control)
{
    // Taken before the press, since the handler may resize or destroy the control. The release
    // then uses the same point.
    POINT Centre = CentreOf(Control);
    if (!Mouse(Control, Centre.x, Centre.y, WM_LBUTTONDOWN, MK_LBUTTON))
        return false;
    // If the press destroyed the control, the release still goes to a window that holds the
    // capture, so a drag begun by the handler can end.
    if (IsWindow(Control))
        Mouse(Control, Centre.x, Centre.y, WM_LBUTTONUP, 0);
    else if (HWND Holder = GetCapture())
        SendMessageA(Holder, WM_LBUTTONUP, 0, 0);
    // True says that the press was delivered, whatever the release did.
    return true;
}

bool MouseDown(HWND Window, int X, int Y, WPARAM Keys)
{
    return Mouse(Window, X, Y, WM_LBUTTONDOWN, Keys | MK_LBUTTON);
}

bool MouseMove(HWND Window, int X, int Y, WPARAM Keys)
{
    return Mouse(Window, X, Y, WM_MOUSEMOVE, Keys);
}

bool MouseUp(HWND Window, int X, int Y, WPARAM Keys)
{
    return Mouse(Window, X, Y, WM_LBUTTONUP, Keys);
}

bool DoubleClick(HWND Window, int X, int Y)
{
    if (!Mouse(Window, X, Y, WM_LBUTTONDOWN, MK_LBUTTON))
        return false;
    Mouse(Window, X, Y, WM_LBUTTONUP, 0);
    // Looked up after the first click, which may have changed what lies under the point. A target
    // without a record leaves the class style at 0 and so gets an ordinary second press.
    HWND Target = DeepestChildAt(Window, POINT{X, Y});
    UINT ClassStyle = 0;
    WithWindow(Target, [&](WindowRecord &Record) { ClassStyle = Record.Class->Style; });
    // Without CS_DBLCLKS the second press is an ordinary one.
    Mouse(Window, X, Y, (ClassStyle & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON);
    Mouse(Window, X, Y, WM_LBUTTONUP, 0);
    return true;
}

bool Focus(HWND Window)
{
    // Static controls are refused because they do not take the keyboard focus.
    if (!Reachable(Window) || KindOf(Window) == ControlStatic)
        return false;
    // Skipped when the focus is already there, so no needless focus messages are sent.
    if (GetFocus() != Window)
        SetFocus(Window);
    return true;
}

bool Type(HWND Edit, const char *Text)
{
    // Focus stands last because it changes state; an edit that fails the earlier tests is left
    // untouched.
    if (KindOf(Edit) != ControlEdit || (Style(Edit) & ES_READONLY) || !Focus(Edit))
        return false;
    // A handler may destroy the edit in the middle of the text, which ends the loop. The cast to
    // unsigned char keeps bytes above 127 from being sign-extended: 0xE9 arrives as 0xE9. Null
    // text just sets the focus.
    for (const char *Character = Text; Character && *Character && IsWindow(Edit); ++Character)
        SendMessageA(Edit, WM_CHAR, (WPARAM)(unsigned char)*Character, 1);
    return true;
}

bool ReplaceText(HWND Edit, const char *Text)
{
    if (KindOf(Edit) != ControlEdit || (Style(Edit) & ES_READONLY) || !Focus(Edit))
        return false;
    // From 0 to -1 selects the whole text, so the first character typed replaces it.
    SendMessageA(Edit, EM_SETSEL, 0, -1);
    return Type(Edit, Text);
}

// Plays a choice from the list as the parent sees it: the list drops down, the selection changes,
// then the notifications follow in the order of Steps.
bool SelectComboItem(HWND Combo, int Index)
{
    if (KindOf(Combo) != ControlComboBox || !Reachable(Combo))
        return false;
    int Count = (int)SendMessageA(Combo, CB_GETCOUNT, 0, 0);
    // An empty combo box has a count of 0 and so rejects every index.
    if (Index < 0 || Index >= Count)
        return false;
    Focus(Combo);
    CommandParent(Combo, CBN_DROPDOWN);
    const UINT Steps[] = {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
    // CB_SETCURSEL does not notify the parent, so the loop below does. The selection is set first,
    // so a CBN_SELCHANGE handler that asks for it gets the new one.
    if (IsWindow(Combo))
        SendMessageA(Combo, CB_SETCURSEL, (WPARAM)Index, 0);
    for (UINT Step : Steps)
        if (IsWindow(Combo))
            CommandParent(Combo, Step);
    return true;
}

bool SelectComboText(HWND Combo, const char *Text)
{
    std::vector<std::string> Items = ComboItems(Combo);
    // Compares whole texts with case. Of equal items the first is chosen, and null text matches
    // none.
    for (size_t Index = 0; Text && Index < Items.size(); ++Index)
        if (Items[Index] == Text)
            return SelectComboItem(Combo, (int)Index);
    return false;
}

bool DragTrackbar(HWND Trackbar, int Position)
{
    if (KindOf(Trackbar) != ControlTrackbar || !Reachable(Trackbar))
        return false;
    Focus(Trackbar);
    return DragTrackbarThumb(Trackbar, Position);
}

bool PressKey(HWND Window, int VirtualKey)
{
    if (!Reachable(Window))
        return false;
    // A static control still receives the key messages below, but the focus stays where it was.
    if (KindOf(Window) != ControlStatic && GetFocus() != Window)
        SetFocus(Window);
    // The messages go straight to the window and not through the queue, so a message loop cannot
    // translate or filter them.
    SendMessageA(Window, WM_KEYDOWN, (WPARAM)VirtualKey, 1);
    char Character = CharacterOfKey(VirtualKey);
    if (Character && IsWindow(Window))
        SendMessageA(Window, WM_CHAR, (WPARAM)(unsigned char)Character, 1);
    // Bits 30 and 31 say that the key was down before and is now released; the low word is a
    // repeat count of 1.
    if (IsWindow(Window))
        SendMessageA(Window, WM_KEYUP, (WPARAM)VirtualKey, (LPARAM)0xC0000001);
    return true;
}

bool CloseFrame(HWND Frame)
{
    UINT ClassStyle = 0;
    WithWindow(Frame, [&](WindowRecord &Record) { ClassStyle = Record.Class->Style; });
    // CS_NOCLOSE disables closing even when the frame has a system menu.
    if (ClassStyle & CS_NOCLOSE)
        return false;
    // True means that the command was delivered. The frame may still refuse to close.
    return SystemCommand(Frame, SC_CLOSE, WS_SYSMENU);
}

bool ResizeFrame(HWND Frame, int Width, int Height)
{
    if (!IsTopLevel(Frame) || !Reachable(Frame) || !(Style(Frame) & WS_THICKFRAME) || IsZoomed(Frame))
        return false;
    // These are the limits the frame gets if it does not change them in WM_GETMINMAXINFO. On a
    // screen 1280 wide the largest width is 1292.
    MINMAXINFO Limits = {};
    Limits.ptMinTrackSize = {112, 27};
    Limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN) + 12, GetSystemMetrics(SM_CYSCREEN) + 12};
    SendMessageA(Frame, WM_GETMINMAXINFO, 0, (LPARAM)&Limits);
    // The upper limit is applied first, so the minimum wins if the two conflict. With the default
    // limits a width of 50 becomes 112.
    Width = std::max<int>(Limits.ptMinTrackSize.x, std::min<int>(Width, Limits.ptMaxTrackSize.x));
    Height = std::max<int>(Limits.ptMinTrackSize.y, std::min<int>(Height, Limits.ptMaxTrackSize.y));
    return IsWindow(Frame) && SetWindowPos(Frame, nullptr, 0, 0, Width, Height, SWP_NOMOVE | SWP_NOZORDER);
}

bool MinimizeFrame(HWND Frame)
{
    return SystemCommand(Frame, SC_MINIMIZE, WS_MINIMIZEBOX);
}

bool MaximizeFrame(HWND Frame)
{
    return SystemCommand(Frame, SC_MAXIMIZE, WS_MAXIMIZEBOX);
}

bool RestoreFrame(HWND Frame)
{
    // Reachable cannot be used here because it rejects minimized windows, and those are what this
    // restores, along with maximized ones.
    if (!IsTopLevel(Frame) || !IsWindowVisible(Frame) || !IsWindowEnabled(Frame) ||
        (!IsIconic(Frame) && !IsZoomed(Frame)))
        return false;
    Deliver(Frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
}

bool PickMenuItem(HWND Frame, const char *Popup, const char *Item)
{
    MenuPath Path;
    if (!FindMenuItemPath(Frame, Popup, Item, Path) || !OpenMenuAt(Frame, Path))
        return false;
    // The menu is closed before the command goes out, so a handler that opens a dialog does not
    // run with the menu still open.
    CloseMenu(Frame);
    // A high word and an LPARAM of 0 mark the command as coming from a menu and not from a
    // control.
    if (IsWindow(Frame))
        SendMessageA(Frame, WM_COMMAND, MAKEWPARAM(Path.ItemId, 0), 0);
    return true;
}

bool MenuItemHelp(HWND Frame, const char *Popup, const char *Item)
{
    MenuPath Path;
    if (!FindMenuItemPath(Frame, Popup, Item, Path) || !OpenMenuAt(Frame, Path))
        return false;
    POINT Cursor;
    GetCursorPos(&Cursor);
    // Help is requested while the item is still highlighted, and no WM_COMMAND follows. The
    // position is wherever the last action left the cursor.
    SendHelp(Frame, HELPINFO_MENUITEM, (int)Path.ItemId, Path.Popup, Cursor);
    CloseMenu(Frame);
    return true;
}

bool ContextHelpAt(HWND Frame, int X, int Y)
{
    // Only the frame has to be reachable; the target below gets no such check.
    if (!IsTopLevel(Frame) || !Reachable(Frame) || !(ExStyle(Frame) & WS_EX_CONTEXTHELP))
        return false;
    HWND Target = DeepestChildAt(Frame, POINT{X, Y});
    POINT Screen = {X, Y};
    ClientToScreen(Frame, &Screen);
    SetCursorPos(Screen.x, Screen.y);
    SendHelp(Target, HELPINFO_WINDOW, GetDlgCtrlID(Target), Target, Screen);
    return true;
}

bool ContextHelp(HWND Frame, HWND Control)
{
    // Visibility is enough, so help can also be asked for a disabled control that Mouse would
    // refuse.
    if (!IsWindowVisible(Control) || !IsChild(Frame, Control))
        return false;
    POINT Centre = CentreOf(Control);
    // The centre is in the control's coordinates, but ContextHelpAt expects the frame's.
    MapWindowPoints(Control, Frame, &Centre, 1);
    return ContextHelpAt(Frame, Centre.x, Centre.y);
}

// Computes a client point inside the row for a simulated click. It fails if the window is no list
// view, the row does not exist or there are no columns.
static bool RowPoint(HWND List, int Row, POINT &Point)
{
    bool Valid = false;
    WithWindow(List, [&](WindowRecord &Record) {
        if (Record.Class->Kind != ControlListView || Row < 0 || Row >= (int)Record.Control.Rows.size() ||
            Record.Control.Columns.empty())
            return;
        int RowHeight = ListViewRowHeight(List);
        // X stays within the first column even if that is one pixel wide, which gives 0. Y is the
        // middle of the row: a header of 20 and rows of 16 put row 2 at 20 + 32 + 8 = 60.
        Point = {std::min(2, Record.Control.Columns[0].Width - 1),
                 ListViewHeaderHeight(List) + Row * RowHeight + RowHeight / 2};
        Valid = true;
    });
    return Valid;
}

bool ClickListRow(HWND List, int Row, bool AddToSelection)
{
    POINT Point;
    if (!RowPoint(List, Row, Point))
        return false;
    // The Control key is reported in both the press and the release, as if held throughout the
    // click.
    WPARAM Keys = AddToSelection ? MK_CONTROL : 0;
    if (!Mouse(List, Point.x, Point.y, WM_LBUTTONDOWN, Keys | MK_LBUTTON))
        return false;
    Mouse(List, Point.x, Point.y, WM_LBUTTONUP, Keys);
    return true;
}

bool DoubleClickListRow(HWND List, int Row)
{
    POINT Point;
    return RowPoint(List, Row, Point) && DoubleClick(List, Point.x, Point.y);
}

bool ClickListColumn(HWND List, int Column)
{
    HWND Header = nullptr;
    int X = 0;
    bool Valid = false;
    WithWindow(List, [&](WindowRecord &Record) {
        if (Record.Class->Kind != ControlListView || Column < 0 || Column >= (int)Record.Control.Columns.size())
            return;
        Header = Record.Control.Header;
        // Adds up the columns to the left: with widths 100, 50 and 80, column 2 starts at 150 and
        // is clicked at 152.
        for (int Index = 0; Index < Column; ++Index)
            X += Record.Control.Columns[(size_t)Index].Width;
        X += std::min(2, Record.Control.Columns[(size_t)Column].Width - 1);
        Valid = true;
    });
    if (!Valid || !Header || !Reachable(List))
        return false;
    // The clicks go to the header, a window of its own, so X and Y are in its coordinates. They
    // are sent after the callback, when the record is no longer in use.
    Mouse(Header, X, 2, WM_LBUTTONDOWN, MK_LBUTTON);
    Mouse(Header, X, 2, WM_LBUTTONUP, 0);
    return true;
}

bool ScrollBar(HWND Window, int Bar, int Code, int Position)
{
    if (!Reachable(Window) || (Bar != SB_HORZ && Bar != SB_VERT) || !ScrollBarVisible(Window, Bar) ||
        !ScrollBarEnabled(Window, Bar))
        return false;
    // The message has only 16 bits for the position, so 70000 would arrive as 4464. The full value
    // is stored beforehand for a handler that asks for SIF_TRACKPOS.
    if (Code == SB_THUMBTRACK)
        WithWindow(Window, [&](WindowRecord &Record) { Record.Scroll[Bar].TrackPosition = Position; });
    // The bar's own position is not changed here; that is up to the handler, through
    // SetScrollInfo.
    SendMessageA(Window, Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(Code, Position), 0);
    return true;
}

// The message loop -------------------------------------------------------------------

void QueueUserAction(std::function<void()> Action)
{
    std::unique_lock<std::mutex> Guard = LockState();
    // The lock is needed because queues are part of the state shared between threads.
    CurrentQueue().UserActions.push_back(std::move(Action));
}

int PendingUserActions()
{
    std::unique_lock<std::mutex> Guard = LockState();
    return (int)CurrentQueue().UserActions.size();
}

void AdvanceClock(DWORD Milliseconds)
{
    std::unique_lock<std::mutex> Guard = LockState();
    State().Clock += Milliseconds;
    // Threads may be waiting for a timer that the new time makes due, so each queue is woken to
    // look again.
    for (auto &Entry : State().Queues)
        Entry.second->Wakeup.notify_all();
}

void PumpMessages()
{
    MSG Message;
    // Runs until TakeMessage reports nothing more. TranslateMessage is not called; PressKey sends
    // its own WM_CHAR.
    while (TakeMessage(Message, nullptr, 0, 0, true, false, false))
        DispatchMessageA(&Message);
}

// Reading back ---------------------------------------------------------------------------

std::string WindowText(HWND Window)
{
    std::string Text;
    // Reads the stored text directly instead of sending WM_GETTEXT, so a test does not trigger the
    // window procedure by looking. Most readers below work in the same way.
    WithWindow(Window, [&](WindowRecord &Record) { Text = Record.Text; });
    return Text;
}

std::string ClassName(HWND Window)
{
    std::string Name;
    WithWindow(Window, [&](WindowRecord &Record) { Name = Record.Class->Name; });
    return Name;
}

RECT ScreenRect(HWND Window)
{
    RECT Rect = {0, 0, 0, 0};
    GetWindowRect(Window, &Rect);
    return Rect;
}

RECT ClientRect(HWND Window)
{
    RECT Rect = {0, 0, 0, 0};
    GetClientRect(Window, &Rect);
    return Rect;
}

DWORD Style(HWND Window)
{
    DWORD Value = 0;
    WithWindow(Window, [&](WindowRecord &Record) { Value = Record.Style; });
    return Value;
}

DWORD ExStyle(HWND Window)
{
    DWORD Value = 0;
    WithWindow(Window, [&](WindowRecord &Record) { Value = Record.ExStyle; });
    return Value;
}

HWND Owner(HWND Window)
{
    return GetWindow(Window, GW_OWNER);
}

bool IsChecked(HWND Button)
{
    bool Checked = false;
    // The third state of a three-state button, BST_INDETERMINATE, counts as not checked.
    WithWindow(Button, [&](WindowRecord &Record) { Checked = Record.Control.Check == BST_CHECKED; });
    return Checked;
}

int ComboSelection(HWND Combo)
{
    // Also the answer for a window that has no record.
    int Selection = CB_ERR;
    WithWindow(Combo, [&](WindowRecord &Record) { Selection = Record.Control.Selection; });
    return Selection;
}

std::vector<std::string> ComboItems(HWND Combo)
{
    std::vector<std::string> Items;
    WithWindow(Combo, [&](WindowRecord &Record) {
        for (const ComboItem &Item : Record.Control.Items)
            Items.push_back(Item.Text);
    });
    return Items;
}

TrackbarState Trackbar(HWND Window)
{
    TrackbarState Result = {0, 0, 0, 0, 0};
    WithWindow(Window, [&](WindowRecord &Record) {
        const ControlState &Control = Record.Control;
        // The values are matched by position, so their order must follow the fields of
        // TrackbarState.
        Result = {Control.RangeMinimum, Control.RangeMaximum, Control.TrackPosition, Control.PageSize,
                  Control.TickFrequency};
    });
    return Result;
}

std::string ToolTipText(HWND Window)
{
    HWND ToolTip = nullptr;
    WithWindow(Window, [&](WindowRecord &Record) { ToolTip = Record.Control.ToolTip; });
    // The tooltip is a window with its own record, looked up only after the first callback has
    // ended.
    return WindowText(ToolTip);
}

std::vector<std::string> ListColumnTitles(HWND List)
{
    std::vector<std::string> Titles;
    WithWindow(List, [&](WindowRecord &Record) {
        for (const ListColumn &Column : Record.Control.Columns)
            Titles.push_back(Column.Text);
    });
    return Titles;
}

std::vector<int> ListColumnWidths(HWND List)
{
    std::vector<int> Widths;
    WithWindow(List, [&](WindowRecord &Record) {
        for (const ListColumn &Column : Record.Control.Columns)
            Widths.push_back(Column.Width);
    });
    return Widths;
}

int ListRowCount(HWND List)
{
    int Count = 0;
    WithWindow(List, [&](WindowRecord &Record) { Count = (int)Record.Control.Rows.size(); });
    return Count;
}

std::string ListCell(HWND List, int Row, int Column)
{
    std::string Text;
    WithWindow(List, [&](WindowRecord &Record) {
        // A row can hold fewer texts than the list has columns, so Column is checked against the
        // row itself. An absent cell reads the same as an empty one.
        if (Row >= 0 && Row < (int)Record.Control.Rows.size() && Column >= 0 &&
            Column < (int)Record.Control.Rows[(size_t)Row].Texts.size())
            Text = Record.Control.Rows[(size_t)Row].Texts[(size_t)Column];
    });
    return Text;
}

LPARAM ListRowData(HWND List, int Row)
{
    // Zero is returned for a missing row as well, so it does not prove that the row exists.
    LPARAM Data = 0;
    WithWindow(List, [&](WindowRecord &Record) {
        if (Row >= 0 && Row < (int)Record.Control.Rows.size())
            Data = Record.Control.Rows[(size_t)Row].Data;
    });
    return Data;
}

std::vector<int> ListSelectedRows(HWND List)
{
    std::vector<int> Rows;
    WithWindow(List, [&](WindowRecord &Record) {
        for (size_t Index = 0; Index < Record.Control.Rows.size(); ++Index)
            if (Record.Control.Rows[Index].State & LVIS_SELECTED)
                Rows.push_back((int)Index);
    });
    return Rows;
}

DWORD ListExtendedStyle(HWND List)
{
    DWORD Value = 0;
    WithWindow(List, [&](WindowRecord &Record) { Value = Record.Control.ExtendedListStyle; });
    return Value;
}

SCROLLINFO ScrollBarInfo(HWND Window, int Bar)
{
    // All fields start at 0, which is what the caller sees if the bar or window is invalid.
    SCROLLINFO Info = {sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Window, Bar, &Info);
    return Info;
}

bool ScrollBarVisible(HWND Window, int Bar)
{
    bool Visible = false;
    // Bar is tested before it is used as an index, so SB_BOTH gives false instead of reading past
    // the two bars.
    WithWindow(Window, [&](WindowRecord &Record) { Visible = (Bar == SB_HORZ || Bar == SB_VERT) && Record.Scroll[Bar].Visible; });
    return Visible;
}

bool ScrollBarEnabled(HWND Window, int Bar)
{
    bool Enabled = false;
    WithWindow(Window, [&](WindowRecord &Record) { Enabled = (Bar == SB_HORZ || Bar == SB_VERT) && Record.Scroll[Bar].Enabled; });
    return Enabled;
}

std::vector<MenuEntry> MenuEntries(HMENU MenuHandle)
{
    std::unique_lock<std::mutex> Guard = LockState();
    std::vector<MenuEntry> Entries;
    Menu *Record = FindMenu(MenuHandle);
    if (!Record)
        return Entries;
    // Copies all items in menu order, so an index into the result is also a menu position.
    for (const MenuItem &Item : Record->Items)
        Entries.push_back(MenuEntry{Item.Text, Item.Id, Item.State, Item.Data, (Item.Type & MFT_SEPARATOR) != 0,
                                    Item.Submenu});
    return Entries;
}

HWND Capture()
{
    return GetCapture();
}

int TimerCount(HWND Window)
{
    std::unique_lock<std::mutex> Guard = LockState();
    return (int)std::count_if(State().Timers.begin(), State().Timers.end(),
                              [&](const Timer &Entry) { return Entry.Window == Window; });
}

UINT TimerInterval(HWND Window, UINT_PTR Id)
{
    std::unique_lock<std::mutex> Guard = LockState();
    for (const Timer &Entry : State().Timers)
        if (Entry.Window == Window && Entry.Id == Id)
            return Entry.Interval;
    // Zero stands for a timer that does not exist.
    return 0;
}

int LiveWindowCount()
{
    std::unique_lock<std::mutex> Guard = LockState();
    // One is taken off for the desktop, which has a record of its own.
    return (int)State().Windows.size() - 1;
}

int LiveGdiObjectCount()
{
    std::unique_lock<std::mutex> Guard = LockState();
    int Count = 0;
    for (auto &Entry : State().Gdi)
        Count += Entry.second->Stock ? 0 : 1;
    return Count;
}

FontDescription FontInfo(HFONT Font)
{
    std::unique_lock<std::mutex> Guard = LockState();
    return FontOf(Font);
}

HFONT WindowFont(HWND Window)
{
    HFONT Font = nullptr;
    WithWindow(Window, [&](WindowRecord &Record) { Font = Record.Font; });
    return Font;
}

std::vector<PaintRecord> PaintRecords(HWND Window)
{
    std::vector<PaintRecord> Records;
    WithWindow(Window, [&](WindowRecord &Record) { Records = Record.Painting; });
    return Records;
}

void ClearPaintRecords(HWND Window)
{
    WithWindow(Window, [&](WindowRecord &Record) {
        Record.Painting.clear();
        // Cleared together with the list, so the byte count keeps matching the records.
        Record.PaintingBytes = 0;
    });
}

// Screen and reset ------------------------------------------------------------------

void SetScreenSize(int Width, int Height)
{
    std::unique_lock<std::mutex> Guard = LockState();
    State().ScreenWidth = Width;
    State().ScreenHeight = Height;
    // The desktop window covers the screen, so its rectangle has to follow the new size. No window
    // is sent a message about it.
    if (WindowRecord *Desktop = FindWindowRecord(State().Desktop))
        Desktop->Rect = {0, 0, Width, Height};
}

// Brings the calling thread and the shared settings back to a starting state between tests.
// Windows, queue and timers are cleared for this thread only, whereas the capture, cursor, clock
// and screen size are shared by all threads.
void ResetLayer()
{
    // Windows go first and before the lock is taken. Whatever their destruction leaves in this
    // thread's queue is then removed below.
    DestroyWindowsOfThisThread();
    ResetDialogs();
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    ThreadQueue &Queue = CurrentQueue();
    Queue.Posted.clear();
    Queue.UserActions.clear();
    Queue.QuitPosted = false;
    Queue.Focus = nullptr;
    Queue.Active = nullptr;
    DWORD Self = CurrentThreadId();
    // Timers of other threads stay, though the clock they run on is set back to 0 below.
    Layer.Timers.erase(std::remove_if(Layer.Timers.begin(), Layer.Timers.end(),
                                      [&](const Timer &Entry) { return Entry.ThreadId == Self; }),
                       Layer.Timers.end());
    Layer.Capture = nullptr;
    Layer.Cursor = nullptr;
    Layer.CursorPosition = {0, 0};
    Layer.Clock = 0;
    Layer.DeviceContextsFail = false;
    // SetScreenSize takes the same lock, and a std::mutex must not be locked twice by one thread.
    Guard.unlock();
    SetScreenSize(1280, 1024);
}

void FailDeviceContexts(bool Fail)
{
    std::unique_lock<std::mutex> Guard = LockState();
    // Remains in force until it is switched off or ResetLayer clears it.
    State().DeviceContextsFail = Fail;
}

} // namespace standin
