// The layer's state record, its lookups and the geometry every part shares.

#include "standin/win32/window_table.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

namespace standin
{

namespace
{

// Builds the shared state on first use and answers questions about it for the other parts. The
// first call to State() runs MakeState, which fills in the built-in classes, the stock GDI
// objects, the system colour brushes and the desktop window. The finders, the queue lookups and
// the geometry functions read that state without locking, so their caller must already hold the
// guard from LockState. WithWindow, NotifyParent and CommandParent take the lock themselves or
// call functions that do, so they must be entered without it.
struct SystemClassEntry
{
    const char *Name;
    WNDPROC Procedure;
    ControlKind Kind;
    UINT Style;
    int Cursor;
};

// Takes the record as a parameter instead of calling State(), because MakeState runs while
// State()'s static variable is still being initialized and must not re-enter it. The cursor handle
// has the form LoadCursorA returns for the same number: 32512 gives 0x60000 + 0x7F00 = 0x67F00.
void AddSystemClass(LayerState &Layer, const SystemClassEntry &Entry)
{
    WindowClass *Class = new WindowClass();
    Class->Name = Entry.Name;
    Class->Atom = Layer.NextAtom++;
    Class->Style = Entry.Style;
    Class->Procedure = Entry.Procedure;
    Class->WindowExtraBytes = 0;
    Class->Instance = nullptr;
    Class->Icon = nullptr;
    Class->Cursor = (HCURSOR)(uintptr_t)(0x60000 + Entry.Cursor);
    Class->Background = nullptr;
    Class->System = true;
    Class->Kind = Entry.Kind;
    Layer.Classes.push_back(Class);
}

// Stores the object under a fixed handle chosen by the caller, so NextGdiHandle is not advanced.
// The Stock flag is set through NewGdiObject.
GdiObject *AddStockObject(LayerState &Layer, uintptr_t Handle, GdiKind Kind)
{
    GdiObject *Object = NewGdiObject(Kind, true);
    Layer.Gdi[Handle] = Object;
    return Object;
}

LRESULT CALLBACK DesktopProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    return DefWindowProcA(Window, Message, WParam, LParam);
}

// Runs inside the initialization of State()'s static variable, so nothing called from here may
// reach State(); work on Layer directly. Classes come before the desktop, which looks its own
// class up by name.
LayerState *MakeState()
{
    LayerState *Layer = new LayerState();
    const SystemClassEntry SystemClasses[] = {
        {"Button", ButtonProcedure, ControlButton, CS_DBLCLKS | CS_PARENTDC, 32512},
        {"Static", StaticProcedure, ControlStatic, CS_DBLCLKS | CS_PARENTDC, 32512},
        {"Edit", EditProcedure, ControlEdit, CS_DBLCLKS | CS_PARENTDC, 32513},
        {"ComboBox", ComboBoxProcedure, ControlComboBox, CS_DBLCLKS | CS_PARENTDC, 32512},
        {TRACKBAR_CLASSA, TrackbarProcedure, ControlTrackbar, CS_DBLCLKS, 32512},
        {TOOLTIPS_CLASSA, ToolTipProcedure, ControlToolTip, CS_DBLCLKS | CS_SAVEBITS, 32512},
        {WC_LISTVIEWA, ListViewProcedure, ControlListView, CS_DBLCLKS, 32512},
        {WC_HEADERA, HeaderProcedure, ControlHeader, CS_DBLCLKS, 32512},
        {"#32769", DesktopProcedure, ControlNone, 0, 32512},
    };
    for (const SystemClassEntry &Entry : SystemClasses)
        AddSystemClass(*Layer, Entry);

    // Stock objects live at the handles 0x100 + index; system colour brushes
    // at 0x200 + colour index.
    const struct
    {
        int Index;
        GdiKind Kind;
        COLORREF Color;
        bool Null;
    } Stock[] = {
        {WHITE_BRUSH, GdiBrush, RGB(255, 255, 255), false}, {LTGRAY_BRUSH, GdiBrush, RGB(192, 192, 192), false},
        {GRAY_BRUSH, GdiBrush, RGB(128, 128, 128), false},  {DKGRAY_BRUSH, GdiBrush, RGB(64, 64, 64), false},
        {BLACK_BRUSH, GdiBrush, RGB(0, 0, 0), false},       {NULL_BRUSH, GdiBrush, 0, true},
        {WHITE_PEN, GdiPen, RGB(255, 255, 255), false},     {BLACK_PEN, GdiPen, RGB(0, 0, 0), false},
        {NULL_PEN, GdiPen, 0, true},                        {OEM_FIXED_FONT, GdiFont, 0, false},
        {ANSI_FIXED_FONT, GdiFont, 0, false},               {ANSI_VAR_FONT, GdiFont, 0, false},
        {SYSTEM_FONT, GdiFont, 0, false},                   {DEVICE_DEFAULT_FONT, GdiFont, 0, false},
        {SYSTEM_FIXED_FONT, GdiFont, 0, false},             {DEFAULT_GUI_FONT, GdiFont, 0, false},
    };
    for (const auto &Entry : Stock)
    {
        GdiObject *Object = AddStockObject(*Layer, 0x100 + Entry.Index, Entry.Kind);
        Object->Color = Entry.Color;
        Object->NullBrush = Entry.Null;
        // NullBrush marks both null brushes and null pens in this table, but a pen also needs its
        // style changed, since NewGdiObject starts every object as PS_SOLID.
        if (Entry.Kind == GdiPen && Entry.Null)
            Object->PenStyle = PS_NULL;
    }
    for (int Index = 0; Index <= COLOR_INFOBK; ++Index)
        AddStockObject(*Layer, 0x200 + Index, GdiBrush)->Color = GetSysColor(Index);

    // The desktop takes the first window handle, 0x10000, and the next window gets 0x10004. Its
    // ThreadId stays 0, an id that NextThreadId does not start from, so the desktop belongs to no
    // thread.
    WindowRecord *Desktop = new WindowRecord();
    Desktop->Handle = (HWND)Layer->NextWindowHandle;
    Layer->NextWindowHandle += 4;
    for (WindowClass *Class : Layer->Classes)
        if (Class->Name == "#32769")
            Desktop->Class = Class;
    Desktop->Procedure = DesktopProcedure;
    Desktop->Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    Desktop->Rect = {0, 0, Layer->ScreenWidth, Layer->ScreenHeight};
    Layer->Windows[(uintptr_t)Desktop->Handle] = Desktop;
    Layer->Desktop = Desktop->Handle;
    return Layer;
}

// Starts at 1 because 0 in ThisThreadId means that the thread has no id yet. CurrentThreadId and
// NewThreadId both draw from this counter, which keeps their ids apart, and being atomic it needs
// no lock.
std::atomic<DWORD> NextThreadId{1};
thread_local DWORD ThisThreadId = 0;

} // namespace

// If several threads make the first call together, C++ lets one run MakeState while the others
// wait. The reference itself gives no protection: fields that change need the guard from
// LockState.
LayerState &State()
{
    static LayerState *Layer = MakeState();
    return *Layer;
}

// The guard must be kept in a named variable, or it unlocks at the end of the statement.
// std::mutex is not recursive, so a thread that already holds it must not call anything that locks
// again, such as WithWindow or IsWindow.
std::unique_lock<std::mutex> LockState()
{
    return std::unique_lock<std::mutex>(State().Lock);
}

DWORD CurrentThreadId()
{
    if (ThisThreadId == 0)
        ThisThreadId = NextThreadId++;
    return ThisThreadId;
}

// Should run before the thread first asks for its id; otherwise CurrentThreadId has already handed
// out a different one, and a queue may exist under it.
void AdoptThreadId(DWORD Id)
{
    ThisThreadId = Id;
}

DWORD NewThreadId()
{
    return NextThreadId++;
}

// The pointer is good only while the lock is held, because ReleaseRecordLocked deletes the record.
// Keep the handle and look it up again after any unlock.
WindowRecord *FindWindowRecord(HWND Window)
{
    LayerState &Layer = State();
    auto Found = Layer.Windows.find((uintptr_t)Window);
    return Found == Layer.Windows.end() ? nullptr : Found->second;
}

GdiObject *FindGdi(HGDIOBJ Object)
{
    LayerState &Layer = State();
    auto Found = Layer.Gdi.find((uintptr_t)Object);
    return Found == Layer.Gdi.end() ? nullptr : Found->second;
}

Menu *FindMenu(HMENU MenuHandle)
{
    LayerState &Layer = State();
    auto Found = Layer.Menus.find((uintptr_t)MenuHandle);
    return Found == Layer.Menus.end() ? nullptr : Found->second;
}

ThreadQueue &QueueOf(DWORD ThreadId)
{
    LayerState &Layer = State();
    // Indexing the map adds a null entry for an unknown thread, and the reference to that entry
    // lets the new queue be stored in place. Queues are held by pointer, so a returned reference
    // survives later insertions.
    ThreadQueue *&Queue = Layer.Queues[ThreadId];
    if (!Queue)
    {
        Queue = new ThreadQueue();
        Queue->ThreadId = ThreadId;
    }
    return *Queue;
}

ThreadQueue &CurrentQueue()
{
    return QueueOf(CurrentThreadId());
}

// Keeps HasUpdate and the Unpainted set in step. Setting the same state twice is harmless, since
// inserting or erasing in a set can be repeated.
void SetUpdatePending(WindowRecord &Record, bool Pending)
{
    Record.HasUpdate = Pending;
    std::set<uintptr_t> &Unpainted = State().Unpainted;
    if (Pending)
        Unpainted.insert((uintptr_t)Record.Handle);
    else
        Unpainted.erase((uintptr_t)Record.Handle);
}

bool WithWindow(HWND Window, const std::function<void(WindowRecord &)> &Function)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
        return false;
    Function(*Record);
    return true;
}

// Works out how much of the window each side loses to frame, edges, caption, menu and scroll bars.
// Only the widest frame style counts, while the two edge styles add up. A WS_THICKFRAME window
// with a caption and a menu loses 4 + 19 + 19 = 42 at the top and 4 on each other side.
static RECT NonClientInsets(const WindowRecord &Record)
{
    RECT Insets = {0, 0, 0, 0};
    int Frame = 0;
    if (Record.Style & WS_THICKFRAME)
        Frame = SizingFrameWidth;
    else if (Record.Style & WS_DLGFRAME)
        Frame = DialogFrameWidth;
    else if (Record.Style & WS_BORDER)
        Frame = BorderWidth;
    int Edge = 0;
    if (Record.ExStyle & WS_EX_CLIENTEDGE)
        Edge += ClientEdgeWidth;
    if (Record.ExStyle & WS_EX_STATICEDGE)
        Edge += BorderWidth;
    Insets.left = Insets.right = Insets.top = Insets.bottom = Frame + Edge;
    // WS_CAPTION is made of two bits, one of which is WS_BORDER, so both must be present; a plain
    // non-zero test would give every bordered window a caption.
    if ((Record.Style & WS_CAPTION) == WS_CAPTION)
        Insets.top += CaptionHeight;
    if (!(Record.Style & WS_CHILD) && Record.Menu)
        Insets.top += MenuBarHeight;
    if (Record.Scroll[SB_VERT].Visible)
        Insets.right += ScrollBarWidth;
    if (Record.Scroll[SB_HORZ].Visible)
        Insets.bottom += ScrollBarWidth;
    return Insets;
}

RECT ClientRectOf(const WindowRecord &Record)
{
    RECT Insets = NonClientInsets(Record);
    LONG Width = Record.Rect.right - Record.Rect.left;
    LONG Height = Record.Rect.bottom - Record.Rect.top;
    RECT Client = {Insets.left, Insets.top, Width - Insets.right, Height - Insets.bottom};
    // A window smaller than its frame gets an empty client area instead of a negative one. With a
    // top inset of 23, a bottom inset of 4 and a height of 20, bottom would be 16 and is raised to
    // 23.
    if (Client.right < Client.left)
        Client.right = Client.left;
    if (Client.bottom < Client.top)
        Client.bottom = Client.top;
    return Client;
}

// Recurses with ClientOriginOnScreen up the parent chain until a window without WS_CHILD, whose
// Rect is already in screen coordinates. A child at (10, 10) in a parent at (100, 100) with a
// 4-pixel frame and a caption starts at (110 + 4, 110 + 23) = (114, 133).
RECT ScreenRectOf(const WindowRecord &Record)
{
    RECT Rect = Record.Rect;
    if (Record.Style & WS_CHILD)
    {
        WindowRecord *Parent = FindWindowRecord(Record.Parent);
        if (Parent)
        {
            POINT Origin = ClientOriginOnScreen(*Parent);
            Rect.left += Origin.x;
            Rect.right += Origin.x;
            Rect.top += Origin.y;
            Rect.bottom += Origin.y;
        }
    }
    return Rect;
}

POINT ClientOriginOnScreen(const WindowRecord &Record)
{
    RECT Screen = ScreenRectOf(Record);
    RECT Client = ClientRectOf(Record);
    return POINT{Screen.left + Client.left, Screen.top + Client.top};
}

// The walk ends with true at the first window that is not a child, so owners do not matter. A
// child whose parent cannot be found counts as not visible.
bool VisibleWithAncestors(const WindowRecord &Record)
{
    const WindowRecord *Current = &Record;
    while (Current)
    {
        if (!(Current->Style & WS_VISIBLE))
            return false;
        if (!(Current->Style & WS_CHILD))
            return true;
        Current = FindWindowRecord(Current->Parent);
    }
    return false;
}

bool EnabledWithAncestors(const WindowRecord &Record)
{
    const WindowRecord *Current = &Record;
    while (Current)
    {
        if (Current->Style & WS_DISABLED)
            return false;
        if (!(Current->Style & WS_CHILD))
            return true;
        Current = FindWindowRecord(Current->Parent);
    }
    return false;
}

// Size includes the terminating zero, so "Hello" with Size 4 becomes "Hel". With a null buffer or
// a Size of zero or less nothing is written.
void CopyText(const std::string &Text, LPSTR Buffer, int Size)
{
    if (!Buffer || Size <= 0)
        return;
    size_t Count = Text.size() < (size_t)(Size - 1) ? Text.size() : (size_t)(Size - 1);
    std::memcpy(Buffer, Text.data(), Count);
    Buffer[Count] = 0;
}

bool SameTextIgnoringCase(const std::string &A, const std::string &B)
{
    if (A.size() != B.size())
        return false;
    // The casts matter: std::tolower is undefined for negative values, which plain char can give
    // for bytes above 127.
    for (size_t Index = 0; Index < A.size(); ++Index)
        if (std::tolower((unsigned char)A[Index]) != std::tolower((unsigned char)B[Index]))
            return false;
    return true;
}

// When one text is the start of the other, the shorter sorts first: "abc" against "ABCD" gives 3 -
// 4 = -1.
int CompareTextIgnoringCase(const std::string &A, const std::string &B)
{
    size_t Count = std::min(A.size(), B.size());
    for (size_t Index = 0; Index < Count; ++Index)
    {
        int Difference = std::tolower((unsigned char)A[Index]) - std::tolower((unsigned char)B[Index]);
        if (Difference)
            return Difference;
    }
    return (int)A.size() - (int)B.size();
}

FontData SystemFontDescription()
{
    return FontData{SystemFontHeight, SystemFontCharacterWidth, FW_NORMAL, false, false, false, DEFAULT_CHARSET,
                    "System"};
}

// Returns an object that is not yet in the Gdi table; the caller chooses the handle and stores it,
// as AddStockObject does.
GdiObject *NewGdiObject(GdiKind Kind, bool Stock)
{
    GdiObject *Object = new GdiObject();
    Object->Kind = Kind;
    Object->Stock = Stock;
    Object->Font = SystemFontDescription();
    Object->PenStyle = PS_SOLID;
    Object->PenWidth = 0;
    Object->Color = 0;
    Object->NullBrush = false;
    return Object;
}

LRESULT CallProcedure(WNDPROC Procedure, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (!Procedure)
        return 0;
    return Procedure(Window, Message, WParam, LParam);
}

// Fills in Header even when there is no parent. The parent receives the address, not a copy, so a
// larger structure that begins with this header can be read and changed by the parent before the
// send returns.
LRESULT NotifyParent(HWND Control, NMHDR &Header, UINT Code)
{
    HWND Parent = GetParent(Control);
    Header.hwndFrom = Control;
    Header.idFrom = (UINT_PTR)GetDlgCtrlID(Control);
    Header.code = Code;
    if (!Parent)
        return 0;
    return SendMessageA(Parent, WM_NOTIFY, Header.idFrom, (LPARAM)&Header);
}

void CommandParent(HWND Control, UINT Code)
{
    HWND Parent = GetParent(Control);
    if (Parent)
        SendMessageA(Parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Control), Code), (LPARAM)Control);
}

} // namespace standin
