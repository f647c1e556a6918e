// Window classes, creation and destruction, the window table's relations,
// window words and properties, placement, showing, enabling, focus and
// capture, atoms, modules, cursors and the system metrics.

#include "standin/win32/window_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <type_traits>

namespace standin
{
namespace
{

// Keeps the window tree and carries out the calls that change it. Calls that send messages follow
// one pattern: under the lock they check the handle, change the record and copy what they need,
// then they release the lock and send. Because a message handler may destroy the window, the code
// asks IsWindow again between sends. CreateWindowExA and DestroyWindow build and take down
// records, ShowWindow and SetWindowPos change their state and position, and focus, activation and
// capture are kept as handles that are checked when read. The last error is kept per thread and
// needs no lock, so it can be set with the guard held.
thread_local DWORD LastError = 0;

void Fail(DWORD Error)
{
    LastError = Error;
}

// A class name may be an atom packed into the pointer value. IS_INTRESOURCE recognises that form,
// which must not be read as a string.
bool IsTextName(LPCSTR Name)
{
    return Name && !IS_INTRESOURCE(Name);
}

// Looks first for a class registered by Instance itself, which wins at once. Otherwise, unless
// ExactInstance is set, it falls back to any class of that name, preferring a registered one to a
// system one. With ExactInstance a system class never matches, so a program may register its own
// "Button" without hitting ERROR_CLASS_ALREADY_EXISTS.
WindowClass *FindClassLocked(LPCSTR Name, HINSTANCE Instance, bool ExactInstance)
{
    LayerState &Layer = State();
    WindowClass *Fallback = nullptr;
    for (WindowClass *Class : Layer.Classes)
    {
        bool Matches = IS_INTRESOURCE(Name) ? Class->Atom == LOWORD(Name) : SameTextIgnoringCase(Class->Name, Name);
        if (!Matches)
            continue;
        if (!Class->System && Class->Instance == Instance)
            return Class;
        if (!ExactInstance && !Fallback)
            Fallback = Class;
        else if (!ExactInstance && Fallback->System && !Class->System)
            Fallback = Class;
    }
    return ExactInstance ? nullptr : Fallback;
}

// Copies the description into a new record and returns its atom, or 0 after setting the error. The
// name must be text, since an atom cannot name a new class. Names are compared without regard to
// case, so "Main" and "MAIN" clash within one instance.
ATOM RegisterClassLocked(const WNDCLASSEXA &Description)
{
    if (!IsTextName(Description.lpszClassName) || !Description.lpfnWndProc)
    {
        Fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClassLocked(Description.lpszClassName, Description.hInstance, true))
    {
        Fail(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    LayerState &Layer = State();
    WindowClass *Class = new WindowClass();
    Class->Name = Description.lpszClassName;
    // Class atoms come from the same counter as global atoms, so the two kinds do not share a
    // number. They are not entered in Layer.Atoms, so GlobalGetAtomNameA does not find them.
    Class->Atom = Layer.NextAtom++;
    Class->Style = Description.style;
    Class->Procedure = Description.lpfnWndProc;
    Class->WindowExtraBytes = Description.cbWndExtra > 0 ? Description.cbWndExtra : 0;
    Class->Instance = Description.hInstance;
    Class->Icon = Description.hIcon;
    Class->Cursor = Description.hCursor;
    Class->Background = Description.hbrBackground;
    Class->System = false;
    Class->Kind = ControlNone;
    Layer.Classes.push_back(Class);
    return Class->Atom;
}

// Maps a name to its atom, and with Create adds it or counts one more reference. Lookup uses a
// lower-case key, while Atoms keeps the first spelling: adding "Foo" and then "FOO" gives one
// atom, named "Foo", with a count of 2. A name that is already a packed integer is returned as it
// is and is not counted. The lock must be held.
ATOM AtomForName(LPCSTR Name, bool Create)
{
    if (IS_INTRESOURCE(Name))
        return LOWORD(Name);
    LayerState &Layer = State();
    std::string Key = Name;
    for (char &Character : Key)
        Character = (char)std::tolower((unsigned char)Character);
    auto Found = Layer.AtomsByName.find(Key);
    if (Found != Layer.AtomsByName.end())
    {
        if (Create)
            ++Layer.Atoms[Found->second].second;
        return Found->second;
    }
    if (!Create)
        return 0;
    ATOM Atom = Layer.NextAtom++;
    Layer.AtomsByName[Key] = Atom;
    Layer.Atoms[Atom] = {Name, 1};
    return Atom;
}

// Asks for the atom without creating it, so looking for an unknown property leaves the atom table
// unchanged. The pointer goes into the Properties vector and is good only until that vector
// changes or the lock is released.
std::pair<ATOM, HANDLE> *FindPropertyLocked(HWND Window, LPCSTR Name)
{
    WindowRecord *Record = Name ? FindWindowRecord(Window) : nullptr;
    ATOM Key = Name ? AtomForName(Name, false) : 0;
    if (!Record || !Key)
        return nullptr;
    for (auto &Entry : Record->Properties)
        if (Entry.first == Key)
            return &Entry;
    return nullptr;
}

// The maximized size is the screen plus a sizing frame on both sides, placed so that the frame
// falls outside the screen: 1280 x 1024 gives 1288 x 1032 at (-4, -4).
MINMAXINFO DefaultMinMaxInfo()
{
    LayerState &Layer = State();
    MINMAXINFO Info = {};
    Info.ptMaxSize = {Layer.ScreenWidth + 2 * SizingFrameWidth, Layer.ScreenHeight + 2 * SizingFrameWidth};
    Info.ptMaxPosition = {-SizingFrameWidth, -SizingFrameWidth};
    Info.ptMinTrackSize = {112, 27};
    Info.ptMaxTrackSize = {Layer.ScreenWidth + 12, Layer.ScreenHeight + 12};
    return Info;
}

// For the system font, which a null Font stands for, this is 16 + 8 = 24.
int ComboFieldHeight(HFONT Font)
{
    return FontOf(Font).Height + 8;
}

// The low two bits of the style select the kind of combo box. Every value except CBS_SIMPLE counts
// as drop-down, including 0.
bool IsDropDownCombo(const WindowRecord &Record)
{
    return Record.Class->Kind == ControlComboBox && (Record.Style & 3) != CBS_SIMPLE;
}

void RemoveFromParent(WindowRecord &Record)
{
    WindowRecord *Parent = FindWindowRecord(Record.Parent);
    if (!Parent)
        return;
    auto &Siblings = Parent->Children;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), Record.Handle), Siblings.end());
}

// Lists the window before its children, depth first. EnumChildWindows relies on the window itself
// being entry 0. The lock must be held.
void CollectSubtree(HWND Window, std::vector<HWND> &Result)
{
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
        return;
    Result.push_back(Window);
    for (HWND Child : Record->Children)
        CollectSubtree(Child, Result);
}

// Frees the record of a destroyed window and everything that refers to it;
// the lock is held.
void ReleaseRecordLocked(HWND Window)
{
    LayerState &Layer = State();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
        return;
    Layer.Timers.erase(std::remove_if(Layer.Timers.begin(), Layer.Timers.end(),
                                      [&](const Timer &Entry) { return Entry.Window == Window; }),
                       Layer.Timers.end());
    // Drops messages already posted to the window, so the queue does not deliver them to a handle
    // that no longer exists. This has to come before the record is deleted, as its ThreadId picks
    // the queue.
    ThreadQueue &Queue = QueueOf(Record->ThreadId);
    Queue.Posted.erase(std::remove_if(Queue.Posted.begin(), Queue.Posted.end(),
                                      [&](const MSG &Entry) { return Entry.hwnd == Window; }),
                       Queue.Posted.end());
    if (Queue.Focus == Window)
        Queue.Focus = nullptr;
    if (Queue.Active == Window)
        Queue.Active = nullptr;
    if (Layer.Capture == Window)
        Layer.Capture = nullptr;
    SetUpdatePending(*Record, false);
    if (Record->OwnContext)
    {
        delete FindGdi(Record->OwnContext);
        Layer.Gdi.erase((uintptr_t)Record->OwnContext);
    }
    // Windows still naming this one as owner are cut loose. DestroyWindow takes down the owned
    // windows of the same thread beforehand, so this matters for those of other threads.
    for (auto &Entry : Layer.Windows)
        if (Entry.second->Owner == Window)
            Entry.second->Owner = nullptr;
    RemoveFromParent(*Record);
    Layer.Windows.erase((uintptr_t)Window);
    delete Record;
}

// Sends WM_DESTROY to the parent before its children. The child list is copied after the parent
// has handled the message, so children it destroyed itself are not visited. The records are still
// there throughout; SendFinalMessages frees them.
void SendDestroyMessages(HWND Window)
{
    SendMessageA(Window, WM_DESTROY, 0, 0);
    std::vector<HWND> Children;
    WithWindow(Window, [&](WindowRecord &Record) { Children = Record.Children; });
    for (HWND Child : Children)
        if (IsWindow(Child))
            SendDestroyMessages(Child);
}

// Works from the bottom up: the children get WM_NCDESTROY and lose their records before their
// parent does. The list is copied because each freed child removes itself from the parent's
// Children.
void SendFinalMessages(HWND Window)
{
    std::vector<HWND> Children;
    WithWindow(Window, [&](WindowRecord &Record) { Children = Record.Children; });
    for (HWND Child : Children)
        if (IsWindow(Child))
            SendFinalMessages(Child);
    SendMessageA(Window, WM_NCDESTROY, 0, 0);
    // The menu handle is copied out before the record is freed, and the menu is destroyed once the
    // guard has ended. A child has no menu to free, because its menu argument was stored as its
    // id.
    HMENU MenuToFree = nullptr;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        WindowRecord *Record = FindWindowRecord(Window);
        if (Record && !(Record->Style & WS_CHILD))
            MenuToFree = Record->Menu;
        ReleaseRecordLocked(Window);
    }
    if (MenuToFree)
        DestroyMenu(MenuToFree);
}

} // namespace

DWORD GetLastErrorOfThread()
{
    return LastError;
}

void SetLastErrorOfThread(DWORD Error)
{
    LastError = Error;
}

// Climbs the Parent links, not the owners, so an owned dialog is its own top-level window. Returns
// null for an unknown handle.
HWND TopLevelOf(HWND Window)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    while (Record && (Record->Style & WS_CHILD))
    {
        WindowRecord *Parent = FindWindowRecord(Record->Parent);
        if (!Parent)
            break;
        Record = Parent;
    }
    return Record ? Record->Handle : nullptr;
}

// Replaces the update region with the whole client area, measured from (0, 0). An empty client
// area clears the pending state instead, so such a window is not queued for painting. The
// EraseUpdate flag follows the same result.
void InvalidateLocked(WindowRecord &Record, bool Children)
{
    RECT Client = ClientRectOf(Record);
    Record.Update = {0, 0, Client.right - Client.left, Client.bottom - Client.top};
    SetUpdatePending(Record, Record.Update.right > 0 && Record.Update.bottom > 0);
    Record.EraseUpdate = Record.HasUpdate;
    if (!Children)
        return;
    for (HWND Child : Record.Children)
        if (WindowRecord *ChildRecord = FindWindowRecord(Child))
            InvalidateLocked(*ChildRecord, true);
}

// Collects the size under the lock and sends after WithWindow has released it. A minimized window
// reports 0 x 0 whatever its stored rectangle says. The width goes in the low word and the height
// in the high word.
void SendSizeMessage(HWND Window)
{
    WPARAM Kind = SIZE_RESTORED;
    RECT Client = {0, 0, 0, 0};
    if (!WithWindow(Window, [&](WindowRecord &Record) {
            Client = ClientRectOf(Record);
            if (Record.ShowState == SW_SHOWMINIMIZED)
            {
                Kind = SIZE_MINIMIZED;
                Client = {0, 0, 0, 0};
            }
            else if (Record.ShowState == SW_SHOWMAXIMIZED)
                Kind = SIZE_MAXIMIZED;
        }))
        return;
    SendMessageA(Window, WM_SIZE, Kind, MAKELPARAM(Client.right - Client.left, Client.bottom - Client.top));
}

} // namespace standin

using namespace standin;

DWORD WINAPI GetLastError(void)
{
    return GetLastErrorOfThread();
}

void WINAPI SetLastError(DWORD Error)
{
    SetLastErrorOfThread(Error);
}

// Classes ---------------------------------------------------------------------

ATOM WINAPI RegisterClassA(const WNDCLASSA *Class)
{
    if (!Class)
        return 0;
    WNDCLASSEXA Extended = {sizeof(WNDCLASSEXA), Class->style, Class->lpfnWndProc, Class->cbClsExtra,
                            Class->cbWndExtra, Class->hInstance, Class->hIcon, Class->hCursor,
                            Class->hbrBackground, Class->lpszMenuName, Class->lpszClassName, nullptr};
    std::unique_lock<std::mutex> Guard = LockState();
    return RegisterClassLocked(Extended);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *Class)
{
    if (!Class || Class->cbSize != sizeof(WNDCLASSEXA))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::unique_lock<std::mutex> Guard = LockState();
    return RegisterClassLocked(*Class);
}

BOOL WINAPI UnregisterClassA(LPCSTR ClassName, HINSTANCE Instance)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    // The exact search means a system class or another instance's class cannot be unregistered
    // from here.
    WindowClass *Class = ClassName ? FindClassLocked(ClassName, Instance, true) : nullptr;
    if (!Class)
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Window records point at their class, so a class still used by any window is refused.
    for (auto &Entry : Layer.Windows)
        if (Entry.second->Class == Class)
        {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    // The record stays allocated: closed windows' procedures may still refer
    // to it through messages in flight, and classes are few.
    Layer.Classes.erase(std::remove(Layer.Classes.begin(), Layer.Classes.end(), Class), Layer.Classes.end());
    delete Class;
    return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE Instance, LPCSTR ClassName, WNDCLASSEXA *Description)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowClass *Class = ClassName ? FindClassLocked(ClassName, Instance, false) : nullptr;
    // The search may fall back to a class of another instance, which is turned away here. System
    // classes are reported to every instance.
    if (!Class || !Description || (!Class->System && Class->Instance != Instance))
    {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *Description = WNDCLASSEXA{sizeof(WNDCLASSEXA), Class->Style, Class->Procedure, 0, Class->WindowExtraBytes,
                               Class->Instance, Class->Icon, Class->Cursor, Class->Background, nullptr,
                               ClassName, nullptr};
    return TRUE;
}

int WINAPI GetClassNameA(HWND Window, LPSTR Buffer, int Size)
{
    std::string Name;
    if (!WithWindow(Window, [&](WindowRecord &Record) { Name = Record.Class->Name; }))
        return 0;
    CopyText(Name, Buffer, Size);
    // Returns the characters that fit, without the terminator: a name of 10 characters with Size 5
    // gives 4.
    return Size > 0 ? (int)std::min<size_t>(Name.size(), (size_t)Size - 1) : 0;
}

// Creation and destruction ------------------------------------------------------

HWND WINAPI CreateWindowExA(DWORD ExStyle, LPCSTR ClassName, LPCSTR WindowName, DWORD Style, int X, int Y,
                            int Width, int Height, HWND Parent, HMENU MenuOrId, HINSTANCE Instance, LPVOID Param)
{
    HWND Window = nullptr;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        LayerState &Layer = State();
        WindowClass *Class = ClassName ? FindClassLocked(ClassName, Instance, false) : nullptr;
        if (!Class)
        {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        HWND ParentHandle = nullptr;
        HWND OwnerHandle = nullptr;
        if (Style & WS_CHILD)
        {
            if (!Parent)
            {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
            if (!FindWindowRecord(Parent))
            {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            ParentHandle = Parent;
        }
        else if (Parent)
        {
            WindowRecord *Owner = FindWindowRecord(Parent);
            if (!Owner)
            {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            // An owner must be a top-level window, so a child given as Parent is replaced by the
            // top-level window it sits in.
            while (Owner->Style & WS_CHILD)
                Owner = FindWindowRecord(Owner->Parent);
            OwnerHandle = Owner->Handle;
        }
        // A window that is neither child nor popup is an overlapped one and gets a caption even if
        // none was asked for.
        if (!(Style & (WS_CHILD | WS_POPUP)))
            Style |= WS_CLIPSIBLINGS | WS_CAPTION;
        if (Class->Kind == ControlStatic && (Style & SS_SUNKEN))
            ExStyle |= WS_EX_STATICEDGE;

        WindowRecord *Record = new WindowRecord();
        Record->Handle = (HWND)Layer.NextWindowHandle;
        Layer.NextWindowHandle += 4;
        Record->ThreadId = CurrentThreadId();
        Record->Class = Class;
        Record->Procedure = Class->Procedure;
        // The window starts hidden whatever the style says. ShowWindow at the end makes it
        // visible, so that WM_SHOWWINDOW and activation follow creation. The local Style keeps
        // WS_VISIBLE for that test.
        Record->Style = Style & ~WS_VISIBLE;
        Record->ExStyle = ExStyle;
        Record->Parent = ParentHandle;
        Record->Owner = OwnerHandle;
        Record->Instance = Instance;
        // One parameter serves two purposes: for a child it is the control id, otherwise it is a
        // menu handle, kept only if it names a live menu.
        if (Style & WS_CHILD)
            Record->Id = (UINT_PTR)MenuOrId;
        else if (FindMenu(MenuOrId))
            Record->Menu = MenuOrId;
        // A default X also sets Y, and below a default Width also sets Height. The value passed
        // for the other one is then ignored. The default sizes are 640 x 480 at (100, 100) for
        // top-level windows and zero for children.
        if (X == CW_USEDEFAULT)
            X = Y = (Style & WS_CHILD) ? 0 : 100;
        if (Width == CW_USEDEFAULT)
        {
            Width = (Style & WS_CHILD) ? 0 : 640;
            Height = (Style & WS_CHILD) ? 0 : 480;
        }
        Record->Rect = {X, Y, X + std::max(Width, 0), Y + std::max(Height, 0)};
        Record->RestoredRect = Record->Rect;
        // Rounds the extra bytes up to whole 4-byte words: 10 bytes give (10 + 3) / 4 = 3 words,
        // at indexes 0, 4 and 8 in GetWindowLongA.
        Record->ExtraWords.assign((size_t)(Class->WindowExtraBytes + 3) / 4, 0);
        for (int Bar = SB_HORZ; Bar <= SB_VERT; ++Bar)
        {
            Record->Scroll[Bar].Visible = (Style & (Bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
            Record->Scroll[Bar].Maximum = Record->Scroll[Bar].Visible ? 100 : 0;
        }
        // For a drop-down combo box the requested height is that of the dropped list. The window
        // itself shrinks to the field height, 24 with the system font.
        if (IsDropDownCombo(*Record))
        {
            Record->Control.DroppedHeight = Height;
            Record->Rect.bottom = Record->Rect.top + ComboFieldHeight(nullptr);
        }
        Layer.Windows[(uintptr_t)Record->Handle] = Record;
        // A new child goes to the end of the list, which is the back of the front-to-back order.
        if (WindowRecord *ParentRecord = FindWindowRecord(ParentHandle))
            ParentRecord->Children.push_back(Record->Handle);
        Window = Record->Handle;
    }

    MINMAXINFO Limits = DefaultMinMaxInfo();
    SendMessageA(Window, WM_GETMINMAXINFO, 0, (LPARAM)&Limits);
    RECT Placed = {0, 0, 0, 0};
    // Reads the rectangle from the record again, since a combo box may have been given another
    // height and the procedure may have moved the window during the previous message.
    WithWindow(Window, [&](WindowRecord &Record) { Placed = Record.Rect; });
    CREATESTRUCTA Create = {Param,  Instance, MenuOrId, Parent, (int)(Placed.bottom - Placed.top),
                            (int)(Placed.right - Placed.left), (int)Placed.top, (int)Placed.left,
                            (LONG)Style, WindowName, ClassName, ExStyle};
    // A window refused here has not seen WM_CREATE, so it gets only WM_NCDESTROY and no
    // WM_DESTROY. A refusal of WM_CREATE below goes through the full DestroyWindow.
    if (!SendMessageA(Window, WM_NCCREATE, 0, (LPARAM)&Create))
    {
        SendFinalMessages(Window);
        return nullptr;
    }
    if (!IsWindow(Window))
        return nullptr;
    if (SendMessageA(Window, WM_CREATE, 0, (LPARAM)&Create) == -1)
    {
        DestroyWindow(Window);
        return nullptr;
    }
    if (!IsWindow(Window))
        return nullptr;
    SendSizeMessage(Window);
    if (IsWindow(Window))
        SendMessageA(Window, WM_MOVE, 0, MAKELPARAM(Placed.left, Placed.top));
    if ((Style & WS_VISIBLE) && IsWindow(Window))
        ShowWindow(Window, SW_SHOW);
    return IsWindow(Window) ? Window : nullptr;
}

// Marks, then notifies, then frees. The order is capture, owned windows, WM_DESTROY from the top
// down, and finally WM_NCDESTROY from the bottom up, which frees the records. Only the thread that
// created the window may do this, and the desktop is refused.
BOOL WINAPI DestroyWindow(HWND Window)
{
    std::vector<HWND> Owned;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        LayerState &Layer = State();
        WindowRecord *Record = FindWindowRecord(Window);
        if (!Record || Window == Layer.Desktop)
        {
            SetLastError(Record ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (Record->ThreadId != CurrentThreadId())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler of WM_DESTROY may call DestroyWindow again on the same window or on one of its
        // children. The flag, set on the whole subtree, makes such a call succeed without doing
        // the work twice.
        if (Record->Destroying)
            return TRUE;
        std::vector<HWND> Subtree;
        CollectSubtree(Window, Subtree);
        for (HWND Member : Subtree)
            FindWindowRecord(Member)->Destroying = true;
        Record->Style &= ~WS_VISIBLE;
        // Only owned windows of this thread are collected, because a window of another thread
        // would be refused by the thread check above.
        for (auto &Entry : Layer.Windows)
            if (Entry.second->Owner == Window && Entry.second->ThreadId == Record->ThreadId)
                Owned.push_back(Entry.second->Handle);
    }
    // Must happen while the records still exist: IsChild needs them to walk up from the holder,
    // and the holder still has to receive WM_CAPTURECHANGED.
    HWND Holder = GetCapture();
    if (Holder && (Holder == Window || IsChild(Window, Holder)))
        ReleaseCapture();
    for (HWND Popup : Owned)
        if (IsWindow(Popup))
            DestroyWindow(Popup);
    SendDestroyMessages(Window);
    SendFinalMessages(Window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND Window)
{
    std::unique_lock<std::mutex> Guard = LockState();
    return Window && FindWindowRecord(Window) ? TRUE : FALSE;
}

// Relations -------------------------------------------------------------------

BOOL WINAPI IsChild(HWND Parent, HWND Window)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    while (Record && (Record->Style & WS_CHILD))
    {
        if (Record->Parent == Parent)
            return TRUE;
        Record = FindWindowRecord(Record->Parent);
    }
    return FALSE;
}

// Gives the parent for a child and the owner for a popup. An overlapped window gives null even
// when it has an owner; GetWindow with GW_OWNER reports that one.
HWND WINAPI GetParent(HWND Window)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (Record->Style & WS_CHILD)
        return Record->Parent;
    return (Record->Style & WS_POPUP) ? Record->Owner : nullptr;
}

HWND WINAPI GetDesktopWindow(void)
{
    return State().Desktop;
}

// Searches direct children only, and the one nearest the front wins when ids repeat.
HWND WINAPI GetDlgItem(HWND Parent, int Id)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Parent);
    if (!Record)
        return nullptr;
    for (HWND Child : Record->Children)
        if (FindWindowRecord(Child)->Id == (UINT_PTR)Id)
            return Child;
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND Window)
{
    int Id = 0;
    WithWindow(Window, [&](WindowRecord &Record) {
        if (Record.Style & WS_CHILD)
            Id = (int)Record.Id;
    });
    return Id;
}

DWORD WINAPI GetWindowThreadProcessId(HWND Window, LPDWORD ProcessId)
{
    DWORD Thread = 0;
    WithWindow(Window, [&](WindowRecord &Record) { Thread = Record.ThreadId; });
    // All windows report process id 1. Thread 0 means an unknown handle, or the desktop, and then
    // the process id is 0 too.
    if (ProcessId)
        *ProcessId = Thread ? 1 : 0;
    return Thread;
}

namespace
{

// The window and its siblings in order: a child's are its parent's list; a
// top-level window's are gathered into TopLevel.
const std::vector<HWND> &SiblingsOf(const WindowRecord &Record, std::vector<HWND> &TopLevel)
{
    LayerState &Layer = State();
    if (Record.Style & WS_CHILD)
        return FindWindowRecord(Record.Parent)->Children;
    // Handles rise as windows are created, so map order lists top-level windows from oldest to
    // newest. The desktop is left out. The caller supplies TopLevel so that the returned reference
    // outlives this function.
    for (auto &Entry : Layer.Windows)
        if (!(Entry.second->Style & WS_CHILD) && Entry.second->Handle != Layer.Desktop)
            TopLevel.push_back(Entry.second->Handle);
    return TopLevel;
}

} // namespace

HWND WINAPI GetWindow(HWND Window, UINT Relation)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (Relation == GW_CHILD)
        return Record->Children.empty() ? nullptr : Record->Children.front();
    if (Relation == GW_OWNER)
        return (Record->Style & WS_CHILD) ? nullptr : Record->Owner;
    std::vector<HWND> TopLevel;
    const std::vector<HWND> &Siblings = SiblingsOf(*Record, TopLevel);
    auto Here = std::find(Siblings.begin(), Siblings.end(), Window);
    switch (Relation)
    {
    case GW_HWNDFIRST:
        return Siblings.front();
    case GW_HWNDLAST:
        return Siblings.back();
    case GW_HWNDNEXT:
        return (Here + 1 < Siblings.end()) ? *(Here + 1) : nullptr;
    case GW_HWNDPREV:
        return Here > Siblings.begin() ? *(Here - 1) : nullptr;
    }
    return nullptr;
}

// GA_PARENT goes one step up and answers the desktop for a top-level window. The other flags climb
// to the top-level window, and GA_ROOTOWNER then follows the owners from there until one has none.
HWND WINAPI GetAncestor(HWND Window, UINT Flags)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record || Window == State().Desktop)
        return nullptr;
    if (Flags == GA_PARENT)
        return (Record->Style & WS_CHILD) ? Record->Parent : State().Desktop;
    while (Record->Style & WS_CHILD)
        Record = FindWindowRecord(Record->Parent);
    if (Flags == GA_ROOTOWNER)
        while (WindowRecord *Owner = FindWindowRecord(Record->Owner))
            Record = Owner;
    return Record->Handle;
}

BOOL WINAPI EnumChildWindows(HWND Parent, WNDENUMPROC Function, LPARAM Value)
{
    std::vector<HWND> Descendants;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        if (!FindWindowRecord(Parent) || !Function)
            return FALSE;
        CollectSubtree(Parent, Descendants);
    }
    // Starts at 1 because entry 0 is Parent itself. The callback runs without the lock and may
    // destroy windows, so each handle is checked just before its call. Stopping early still
    // returns TRUE.
    for (size_t Index = 1; Index < Descendants.size(); ++Index)
        if (IsWindow(Descendants[Index]) && !Function(Descendants[Index], Value))
            break;
    return TRUE;
}

// Window words, text and properties ---------------------------------------------

namespace standin
{

// Reads a window word and, with NewValue, replaces it; the previous value.
static LONG ExchangeWindowWord(HWND Window, int Index, const LONG *NewValue)
{
    LONG Previous = 0;
    bool Valid = true;
    if (!WithWindow(Window, [&](WindowRecord &Record) {
            // The generic lambda casts between LONG and the field's own type, so pointers, handles
            // and numbers share one piece of code. With a null NewValue it only reads.
            auto Exchange = [&](auto &Field) {
                Previous = (LONG)Field;
                if (NewValue)
                    Field = (std::remove_reference_t<decltype(Field)>)*NewValue;
            };
            // Taken before the exchange, because it decides what GWL_HWNDPARENT refers to and has
            // to be put back after GWL_STYLE. Writing a style of 0 to a child therefore still
            // leaves WS_CHILD set.
            DWORD Child = Record.Style & WS_CHILD;
            switch (Index)
            {
            case GWL_WNDPROC: Exchange(Record.Procedure); break;
            case GWL_HINSTANCE: Exchange(Record.Instance); break;
            case GWL_HWNDPARENT:
                // The parent of a child can be read here but not changed, since the parent's
                // Children list would no longer agree with it. For other windows the value is the
                // owner.
                if (Child)
                    Previous = (LONG)Record.Parent;
                else
                    Exchange(Record.Owner);
                break;
            case GWL_ID: Exchange(Record.Id); break;
            case GWL_STYLE:
                Exchange(Record.Style);
                Record.Style = (Record.Style & ~WS_CHILD) | Child; // a window stays child or top-level
                break;
            case GWL_EXSTYLE: Exchange(Record.ExStyle); break;
            case GWL_USERDATA: Exchange(Record.UserData); break;
            default:
                // Extra words are addressed by byte offset and must be aligned: 4 is the second
                // word, while 6 or an offset past the end sets ERROR_INVALID_PARAMETER.
                if (Index >= 0 && Index % 4 == 0 && (size_t)Index / 4 < Record.ExtraWords.size())
                    Exchange(Record.ExtraWords[(size_t)Index / 4]);
                else
                    Valid = false;
            }
        }))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!Valid)
        SetLastError(ERROR_INVALID_PARAMETER);
    return Previous;
}

} // namespace standin

LONG WINAPI GetWindowLongA(HWND Window, int Index)
{
    return ExchangeWindowWord(Window, Index, nullptr);
}

LONG WINAPI SetWindowLongA(HWND Window, int Index, LONG Value)
{
    // Zero is a valid previous value, so the error is cleared first. A caller can then tell a
    // failure from an old value of 0 with GetLastError.
    SetLastError(0);
    return ExchangeWindowWord(Window, Index, &Value);
}

BOOL WINAPI SetWindowTextA(HWND Window, LPCSTR Text)
{
    if (!IsWindow(Window))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageA(Window, WM_SETTEXT, 0, (LPARAM)Text) ? TRUE : FALSE;
}

// A window of the calling thread is asked with WM_GETTEXT, so its procedure can answer in its own
// way. For another thread's window the stored text is copied directly, without waiting for that
// thread to handle a message. The result leaves out the terminator: "Hello" with Size 4 gives
// "Hel" and 3.
int WINAPI GetWindowTextA(HWND Window, LPSTR Buffer, int Size)
{
    if (Buffer && Size > 0)
        Buffer[0] = 0;
    DWORD Thread = GetWindowThreadProcessId(Window, nullptr);
    if (!Thread)
        return 0;
    if (Thread == CurrentThreadId())
        return (int)SendMessageA(Window, WM_GETTEXT, (WPARAM)Size, (LPARAM)Buffer);
    std::string Text;
    WithWindow(Window, [&](WindowRecord &Record) { Text = Record.Text; });
    CopyText(Text, Buffer, Size);
    return Size > 0 ? (int)std::min<size_t>(Text.size(), (size_t)Size - 1) : 0;
}

int WINAPI GetWindowTextLengthA(HWND Window)
{
    DWORD Thread = GetWindowThreadProcessId(Window, nullptr);
    if (!Thread)
        return 0;
    if (Thread == CurrentThreadId())
        return (int)SendMessageA(Window, WM_GETTEXTLENGTH, 0, 0);
    int Length = 0;
    WithWindow(Window, [&](WindowRecord &Record) { Length = (int)Record.Text.size(); });
    return Length;
}

BOOL WINAPI SetPropA(HWND Window, LPCSTR Name, HANDLE Data)
{
    if (!Name)
        return FALSE;
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    ATOM Key = AtomForName(Name, true);
    // Setting a property that exists replaces its data, so a window holds at most one entry for
    // each atom.
    for (auto &Entry : Record->Properties)
        if (Entry.first == Key)
        {
            Entry.second = Data;
            return TRUE;
        }
    Record->Properties.push_back({Key, Data});
    return TRUE;
}

HANDLE WINAPI GetPropA(HWND Window, LPCSTR Name)
{
    std::unique_lock<std::mutex> Guard = LockState();
    std::pair<ATOM, HANDLE> *Property = FindPropertyLocked(Window, Name);
    return Property ? Property->second : nullptr;
}

HANDLE WINAPI RemovePropA(HWND Window, LPCSTR Name)
{
    std::unique_lock<std::mutex> Guard = LockState();
    std::pair<ATOM, HANDLE> *Property = FindPropertyLocked(Window, Name);
    if (!Property)
        return nullptr;
    // The data is copied before the erase, which invalidates Property. Subtracting the start of
    // the vector turns the pointer into an index: the third entry gives 2.
    HANDLE Data = Property->second;
    auto &Properties = FindWindowRecord(Window)->Properties;
    Properties.erase(Properties.begin() + (Property - Properties.data()));
    return Data;
}

// Showing, enabling and placing ------------------------------------------------------

namespace
{

// Hides or brings back the windows owned by one being minimized or restored. HiddenWithOwner marks
// those hidden here, so that a window the program had hidden itself stays hidden afterwards.
// Messages go out after the lock is released, and only to windows of the calling thread.
void ShowOwnedWindows(HWND Owner, bool Show)
{
    std::vector<HWND> Changed;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        for (auto &Entry : State().Windows)
        {
            WindowRecord &Record = *Entry.second;
            if (Record.Owner != Owner || (Record.Style & WS_CHILD))
                continue;
            if (!Show && (Record.Style & WS_VISIBLE))
            {
                Record.Style &= ~WS_VISIBLE;
                Record.HiddenWithOwner = true;
                Changed.push_back(Record.Handle);
            }
            else if (Show && Record.HiddenWithOwner)
            {
                Record.Style |= WS_VISIBLE;
                Record.HiddenWithOwner = false;
                InvalidateLocked(Record, true);
                Changed.push_back(Record.Handle);
            }
        }
    }
    for (HWND Window : Changed)
        if (GetWindowThreadProcessId(Window, nullptr) == CurrentThreadId())
            SendMessageA(Window, WM_SHOWWINDOW, Show, Show ? SW_PARENTOPENING : SW_PARENTCLOSING);
}

} // namespace

// Changes visibility and the normal, minimized or maximized state under the lock, then sends
// messages, handles the owned windows and activates. The result is whether the window was visible
// before, not whether the call succeeded. For a window of another thread the record changes, but
// no message is sent to it from here.
BOOL WINAPI ShowWindow(HWND Window, int Command)
{
    bool WasVisible = false;
    bool NowVisible = false;
    bool Resized = false;
    bool TopLevel = false;
    int OldState = SW_SHOWNORMAL;
    int NewState = SW_SHOWNORMAL;
    bool SameThread = false;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        LayerState &Layer = State();
        WindowRecord *Record = FindWindowRecord(Window);
        if (!Record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        SameThread = Record->ThreadId == CurrentThreadId();
        TopLevel = !(Record->Style & WS_CHILD);
        WasVisible = (Record->Style & WS_VISIBLE) != 0;
        OldState = Record->ShowState;
        NewState = OldState;
        RECT OldRect = Record->Rect;
        bool Visible = true;
        switch (Command)
        {
        case SW_HIDE:
            Visible = false;
            break;
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
            NewState = SW_SHOWNORMAL;
            break;
        case SW_RESTORE:
            // Restoring from minimized goes back to maximized if the window was maximized before;
            // in all other cases it goes to normal.
            NewState = (OldState == SW_SHOWMINIMIZED && Record->RestoreToMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
            break;
        case SW_SHOWMAXIMIZED:
            // Children keep their state: only top-level windows can be maximized or minimized
            // here.
            NewState = TopLevel ? SW_SHOWMAXIMIZED : OldState;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            NewState = TopLevel ? SW_SHOWMINIMIZED : OldState;
            break;
        default:
            break;
        }
        if (NewState != OldState)
        {
            // The normal rectangle is saved only on leaving the normal state, so a detour does not
            // lose it. A window at {100, 100, 500, 400} that is maximized, minimized, restored and
            // restored again passes through {0, 0, 1280, 1024} and ends at its first rectangle.
            if (OldState == SW_SHOWNORMAL)
                Record->RestoredRect = Record->Rect;
            // A window minimized from maximized comes back maximized on restore.
            if (NewState == SW_SHOWMINIMIZED)
                Record->RestoreToMaximized = OldState == SW_SHOWMAXIMIZED;
            // Minimizing leaves Rect alone; SendSizeMessage and GetClientRect report an empty
            // client area from ShowState instead.
            if (NewState == SW_SHOWMAXIMIZED)
                Record->Rect = {0, 0, Layer.ScreenWidth, Layer.ScreenHeight};
            else if (NewState == SW_SHOWNORMAL)
                Record->Rect = Record->RestoredRect;
            Record->ShowState = NewState;
        }
        if (Visible)
            Record->Style |= WS_VISIBLE;
        else
            Record->Style &= ~WS_VISIBLE;
        Record->HiddenWithOwner = false;
        NowVisible = Visible;
        // Comparing the bytes works because RECT is four LONG values with no padding. A change of
        // state counts as a resize even if the rectangle stays the same, as when minimizing.
        Resized = NewState != OldState || std::memcmp(&OldRect, &Record->Rect, sizeof(RECT)) != 0;
        if ((NowVisible && !WasVisible) || Resized)
            InvalidateLocked(*Record, true);
    }
    if (SameThread && NowVisible != WasVisible)
        SendMessageA(Window, WM_SHOWWINDOW, NowVisible, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window, hence the new check.
    if (SameThread && Resized && IsWindow(Window))
        SendSizeMessage(Window);
    if (TopLevel && NewState != OldState)
    {
        if (NewState == SW_SHOWMINIMIZED)
            ShowOwnedWindows(Window, false);
        else if (OldState == SW_SHOWMINIMIZED)
            ShowOwnedWindows(Window, true);
    }
    bool Activates = Command != SW_HIDE && Command != SW_SHOWNA && Command != SW_SHOWNOACTIVATE &&
                     Command != SW_SHOWMINNOACTIVE && Command != SW_MINIMIZE;
    if (SameThread && TopLevel && NowVisible && Activates && IsWindow(Window))
    {
        SetActiveWindow(Window);
        // The focus stays where it is if it is already on this window or inside it. Otherwise, and
        // also when nothing has the focus, the window itself receives it.
        HWND Focused = GetFocus();
        if (Focused != Window && !IsChild(Window, Focused))
            SetFocus(Window);
    }
    return WasVisible ? TRUE : FALSE;
}

// Unlike the WS_VISIBLE bit alone, this also needs every parent up to the top-level window to be
// visible.
BOOL WINAPI IsWindowVisible(HWND Window)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    return Record && VisibleWithAncestors(*Record) ? TRUE : FALSE;
}

BOOL WINAPI IsIconic(HWND Window)
{
    bool Iconic = false;
    WithWindow(Window, [&](WindowRecord &Record) { Iconic = Record.ShowState == SW_SHOWMINIMIZED; });
    return Iconic ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND Window)
{
    bool Zoomed = false;
    WithWindow(Window, [&](WindowRecord &Record) { Zoomed = Record.ShowState == SW_SHOWMAXIMIZED; });
    return Zoomed ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND Window, BOOL Enable)
{
    bool WasDisabled = false;
    bool Changed = false;
    bool SameThread = false;
    if (!WithWindow(Window, [&](WindowRecord &Record) {
            WasDisabled = (Record.Style & WS_DISABLED) != 0;
            // Compares a disabled state with an enabling request: equal means a change. Enabling a
            // disabled window gives true == true, and disabling an enabled one gives false ==
            // false.
            Changed = WasDisabled == (Enable != FALSE);
            if (Enable)
                Record.Style &= ~WS_DISABLED;
            else
                Record.Style |= WS_DISABLED;
            SameThread = Record.ThreadId == CurrentThreadId();
            if (Changed)
                InvalidateLocked(Record, false);
        }))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A disabled window must not keep the keyboard, whether it has the focus itself or one of its
    // children does. The focus is dropped before WM_ENABLE is sent.
    if (Changed && !Enable && SameThread)
    {
        HWND Focused = GetFocus();
        if (Focused == Window || IsChild(Window, Focused))
            SetFocus(nullptr);
    }
    if (Changed && SameThread)
        SendMessageA(Window, WM_ENABLE, Enable ? TRUE : FALSE, 0);
    // Returns whether the window was disabled before the call, so callers can put the old state
    // back. An unknown handle also gives FALSE, with the error set.
    return WasDisabled ? TRUE : FALSE;
}

// Looks at the window's own style only; a disabled parent does not change the answer here, as it
// would in EnabledWithAncestors.
BOOL WINAPI IsWindowEnabled(HWND Window)
{
    bool Enabled = false;
    WithWindow(Window, [&](WindowRecord &Record) { Enabled = !(Record.Style & WS_DISABLED); });
    return Enabled ? TRUE : FALSE;
}

// Applies position, size, order and visibility in one step under the lock, then sends
// WM_SHOWWINDOW, WM_MOVE and WM_SIZE for whatever really changed. Each later message is sent only
// if the window survived the earlier ones.
BOOL WINAPI SetWindowPos(HWND Window, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags)
{
    bool Resized = false;
    bool VisibilityChanged = false;
    bool NowVisible = false;
    bool SameThread = false;
    bool Moved = false;
    RECT NewRect = {0, 0, 0, 0};
    if (!WithWindow(Window, [&](WindowRecord &Record) {
            SameThread = Record.ThreadId == CurrentThreadId();
            NewRect = Record.Rect;
            if (!(Flags & SWP_NOMOVE))
            {
                // Moves the right and bottom edges by the same distance before the left and top
                // are overwritten. {10, 10, 110, 60} with X 30 and Y 10 becomes {30, 10, 130, 60}.
                // The size step comes afterwards because it measures from the new corner.
                NewRect.right += X - NewRect.left;
                NewRect.bottom += Y - NewRect.top;
                NewRect.left = X;
                NewRect.top = Y;
            }
            if (!(Flags & SWP_NOSIZE))
            {
                NewRect.right = NewRect.left + std::max(Width, 0);
                NewRect.bottom = NewRect.top + std::max(Height, 0);
                if (IsDropDownCombo(Record))
                {
                    // A drop-down combo box keeps its field height; the height asked
                    // for is the height of its dropped-down list.
                    Record.Control.DroppedHeight = Height;
                    NewRect.bottom = NewRect.top + ComboFieldHeight(Record.Font);
                }
            }
            Resized = NewRect.right - NewRect.left != Record.Rect.right - Record.Rect.left ||
                      NewRect.bottom - NewRect.top != Record.Rect.bottom - Record.Rect.top;
            Moved = NewRect.left != Record.Rect.left || NewRect.top != Record.Rect.top;
            Record.Rect = NewRect;
            // While the window is maximized or minimized, RestoredRect keeps the normal placement
            // and must not follow.
            if (Record.ShowState == SW_SHOWNORMAL)
                Record.RestoredRect = NewRect;
            if (!(Flags & SWP_NOZORDER) && (Record.Style & WS_CHILD))
            {
                WindowRecord *Parent = FindWindowRecord(Record.Parent);
                auto &Siblings = Parent->Children;
                // The window is taken out first, so the search cannot find it and the iterator
                // belongs to the final list. With children A, B, C, placing C after A gives A, C,
                // B. An InsertAfter that is not among the siblings, null included, puts the window
                // in front.
                Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), Window), Siblings.end());
                auto After = std::find(Siblings.begin(), Siblings.end(), InsertAfter);
                if (InsertAfter == HWND_BOTTOM)
                    Siblings.push_back(Window);
                else if (After != Siblings.end())
                    Siblings.insert(After + 1, Window);
                else
                    Siblings.insert(Siblings.begin(), Window);
            }
            bool WasVisible = (Record.Style & WS_VISIBLE) != 0;
            // Hiding is applied last, so it wins if both flags are given.
            if (Flags & SWP_SHOWWINDOW)
                Record.Style |= WS_VISIBLE;
            if (Flags & SWP_HIDEWINDOW)
                Record.Style &= ~WS_VISIBLE;
            NowVisible = (Record.Style & WS_VISIBLE) != 0;
            VisibilityChanged = WasVisible != NowVisible;
            if (!(Flags & SWP_NOREDRAW) && (Resized || Moved || (VisibilityChanged && NowVisible)))
                InvalidateLocked(Record, true);
        }))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // For a window of another thread the record has been updated, but its messages are not sent
    // from here.
    if (!SameThread)
        return TRUE;
    if (VisibilityChanged)
        SendMessageA(Window, WM_SHOWWINDOW, NowVisible, 0);
    if (Moved && IsWindow(Window))
        SendMessageA(Window, WM_MOVE, 0, MAKELPARAM(NewRect.left, NewRect.top));
    if (Resized && IsWindow(Window))
        SendSizeMessage(Window);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint)
{
    return SetWindowPos(Window, nullptr, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

// Count only reserves space and is not a limit, so more windows may be deferred than announced.
// Nothing moves until EndDeferWindowPos.
HDWP WINAPI BeginDeferWindowPos(int Count)
{
    if (Count < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    uintptr_t Handle = Layer.NextDeferHandle;
    Layer.NextDeferHandle += 4;
    Layer.Deferred[Handle].reserve((size_t)Count);
    return (HDWP)Handle;
}

HDWP WINAPI DeferWindowPos(HDWP Positions, HWND Window, HWND InsertAfter, int X, int Y, int Width, int Height,
                           UINT Flags)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    auto Found = Layer.Deferred.find((uintptr_t)Positions);
    if (Found == Layer.Deferred.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!FindWindowRecord(Window))
    {
        // The whole set is dropped, as the platform does.
        Layer.Deferred.erase(Found);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Found->second.push_back(DeferredPosition{Window, InsertAfter, X, Y, Width, Height, Flags});
    return Positions;
}

BOOL WINAPI EndDeferWindowPos(HDWP Positions)
{
    std::vector<DeferredPosition> Pending;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        LayerState &Layer = State();
        auto Found = Layer.Deferred.find((uintptr_t)Positions);
        if (Found == Layer.Deferred.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The set is taken out and its handle removed before any window moves, because
        // SetWindowPos takes the lock itself and sends messages. A handler therefore finds the
        // handle already used up.
        Pending.swap(Found->second);
        Layer.Deferred.erase(Found);
    }
    BOOL Result = TRUE;
    // A failing entry, such as a window destroyed in the meantime, makes the result FALSE but does
    // not stop the rest.
    for (const DeferredPosition &Entry : Pending)
        if (!SetWindowPos(Entry.Window, Entry.InsertAfter, Entry.X, Entry.Y, Entry.Width, Entry.Height, Entry.Flags))
            Result = FALSE;
    return Result;
}

BOOL WINAPI GetWindowRect(HWND Window, LPRECT Rect)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record || !Rect)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *Rect = ScreenRectOf(*Record);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND Window, LPRECT Rect)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record || !Rect)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT Client = ClientRectOf(*Record);
    *Rect = {0, 0, Client.right - Client.left, Client.bottom - Client.top};
    // A minimized window keeps its old Rect, so the empty client area has to be set separately.
    if (Record->ShowState == SW_SHOWMINIMIZED)
        *Rect = {0, 0, 0, 0};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND Window, LPPOINT Point)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record || !Point)
        return FALSE;
    POINT Origin = ClientOriginOnScreen(*Record);
    Point->x += Origin.x;
    Point->y += Origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND Window, LPPOINT Point)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record || !Point)
        return FALSE;
    POINT Origin = ClientOriginOnScreen(*Record);
    Point->x -= Origin.x;
    Point->y -= Origin.y;
    return TRUE;
}

// Shifts points from one window's client coordinates to another's. Null or the desktop stands for
// the screen, with origin (0, 0). From a window whose client area starts at (104, 123) to the
// screen, every point moves by (104, 123). Both handles are checked before any point changes. The
// shift is returned with x in the low word and y in the high word, so 0 can mean a bad handle or
// no shift.
int WINAPI MapWindowPoints(HWND From, HWND To, LPPOINT Points, UINT Count)
{
    std::unique_lock<std::mutex> Guard = LockState();
    POINT FromOrigin = {0, 0};
    POINT ToOrigin = {0, 0};
    if (From && From != State().Desktop)
    {
        WindowRecord *Record = FindWindowRecord(From);
        if (!Record)
            return 0;
        FromOrigin = ClientOriginOnScreen(*Record);
    }
    if (To && To != State().Desktop)
    {
        WindowRecord *Record = FindWindowRecord(To);
        if (!Record)
            return 0;
        ToOrigin = ClientOriginOnScreen(*Record);
    }
    LONG DX = FromOrigin.x - ToOrigin.x;
    LONG DY = FromOrigin.y - ToOrigin.y;
    for (UINT Index = 0; Points && Index < Count; ++Index)
    {
        Points[Index].x += DX;
        Points[Index].y += DY;
    }
    return (int)MAKELONG(DX, DY);
}

// Looks one level down only, and includes hidden and disabled children. Child rectangles are
// already in the parent's client coordinates, so they compare directly with Point. Right and
// bottom edges are outside. A point in the client area but on no child gives Parent.
HWND WINAPI ChildWindowFromPoint(HWND Parent, POINT Point)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Parent);
    if (!Record)
        return nullptr;
    RECT Client = ClientRectOf(*Record);
    if (Point.x < 0 || Point.y < 0 || Point.x >= Client.right - Client.left || Point.y >= Client.bottom - Client.top)
        return nullptr;
    for (HWND Child : Record->Children)
    {
        const RECT &Rect = FindWindowRecord(Child)->Rect;
        if (Point.x >= Rect.left && Point.x < Rect.right && Point.y >= Rect.top && Point.y < Rect.bottom)
            return Child;
    }
    return Parent;
}

HWND WINAPI WindowFromPoint(POINT Point)
{
    HWND Hit = nullptr;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        LayerState &Layer = State();
        // The newest visible top-level window under the point is in front.
        for (auto Entry = Layer.Windows.rbegin(); Entry != Layer.Windows.rend(); ++Entry)
        {
            WindowRecord &Record = *Entry->second;
            if (Record.Handle == Layer.Desktop || (Record.Style & WS_CHILD) || !(Record.Style & WS_VISIBLE))
                continue;
            if (Point.x >= Record.Rect.left && Point.x < Record.Rect.right && Point.y >= Record.Rect.top &&
                Point.y < Record.Rect.bottom)
            {
                Hit = Record.Handle;
                break;
            }
        }
    }
    if (!Hit)
        return GetDesktopWindow();
    // The lock has been released by now, since ScreenToClient and DeepestChildAt each take it
    // themselves.
    POINT Local = Point;
    ScreenToClient(Hit, &Local);
    return DeepestChildAt(Hit, Local);
}

namespace standin
{

static bool LetsPointThrough(const WindowRecord &Record)
{
    if (Record.Class->Kind == ControlToolTip)
        return true;
    return Record.Class->Kind == ControlStatic && !(Record.Style & SS_NOTIFY);
}

// Tries the children from front to back and goes into each visible one under the point. If the
// answer is a window that lets points through, the search goes on to the siblings behind it, so a
// plain static lying over a button gives the button. Transparent is written only when Root itself
// is the answer, so the caller must start it as false. The lock must be held.
static HWND DeepestLocked(WindowRecord &Root, POINT ClientPoint, bool &Transparent)
{
    for (HWND Child : Root.Children)
    {
        WindowRecord *Record = FindWindowRecord(Child);
        if (!(Record->Style & WS_VISIBLE))
            continue;
        const RECT &Rect = Record->Rect;
        if (ClientPoint.x < Rect.left || ClientPoint.x >= Rect.right || ClientPoint.y < Rect.top ||
            ClientPoint.y >= Rect.bottom)
            continue;
        RECT Client = ClientRectOf(*Record);
        // Subtracts the child's corner and then its frame: for a child at x 10 with a 2-pixel
        // edge, a point at 15 becomes 3. On the frame the result is negative.
        POINT Inner = {ClientPoint.x - Rect.left - Client.left, ClientPoint.y - Rect.top - Client.top};
        bool InnerTransparent = false;
        HWND Hit = DeepestLocked(*Record, Inner, InnerTransparent);
        if (!InnerTransparent)
            return Hit;
    }
    Transparent = LetsPointThrough(Root);
    return Root.Handle;
}

HWND DeepestChildAt(HWND Root, POINT ClientPoint)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Root);
    if (!Record)
        return nullptr;
    bool Transparent = false;
    HWND Hit = DeepestLocked(*Record, ClientPoint, Transparent);
    // When Root is itself a child that lets points through, its parent takes the hit.
    if (Transparent && (Record->Style & WS_CHILD))
        return Record->Parent;
    return Hit;
}

} // namespace standin

// Focus, activation and capture ----------------------------------------------------

HWND WINAPI SetFocus(HWND Window)
{
    HWND Previous = nullptr;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        ThreadQueue &Queue = CurrentQueue();
        Previous = FindWindowRecord(Queue.Focus) ? Queue.Focus : nullptr;
        if (Window)
        {
            WindowRecord *Record = FindWindowRecord(Window);
            if (!Record || Record->ThreadId != CurrentThreadId())
            {
                SetLastError(Record ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
        if (Previous == Window)
            return Previous;
        Queue.Focus = Window;
        if (Window)
        {
            // Focus also makes the enclosing top-level window active. Clearing the focus with null
            // leaves the active window as it was.
            WindowRecord *Top = FindWindowRecord(Window);
            while (Top->Style & WS_CHILD)
                Top = FindWindowRecord(Top->Parent);
            Queue.Active = Top->Handle;
        }
    }
    if (Previous && IsWindow(Previous))
        SendMessageA(Previous, WM_KILLFOCUS, (WPARAM)Window, 0);
    // The handler of WM_KILLFOCUS may have moved the focus elsewhere. The check against GetFocus
    // keeps WM_SETFOCUS from reaching a window that no longer has it.
    if (Window && IsWindow(Window) && GetFocus() == Window)
        SendMessageA(Window, WM_SETFOCUS, (WPARAM)Previous, 0);
    return Previous;
}

HWND WINAPI GetFocus(void)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ThreadQueue &Queue = CurrentQueue();
    return FindWindowRecord(Queue.Focus) ? Queue.Focus : nullptr;
}

// Only records the window in the calling thread's queue; no activation message is sent. Null
// clears it, and an unknown handle changes nothing and gives null.
HWND WINAPI SetActiveWindow(HWND Window)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ThreadQueue &Queue = CurrentQueue();
    HWND Previous = FindWindowRecord(Queue.Active) ? Queue.Active : nullptr;
    if (Window && !FindWindowRecord(Window))
        return nullptr;
    Queue.Active = Window;
    return Previous;
}

HWND WINAPI GetActiveWindow(void)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ThreadQueue &Queue = CurrentQueue();
    return FindWindowRecord(Queue.Active) ? Queue.Active : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND Window)
{
    if (!IsWindow(Window))
        return FALSE;
    SetActiveWindow(Window);
    return TRUE;
}

// The foreground is the calling thread's active window, so two threads can get different answers.
HWND WINAPI GetForegroundWindow(void)
{
    return GetActiveWindow();
}

// There is one capture for the whole layer, not one per thread. An invalid handle leaves the
// capture unchanged and just reports the holder; ReleaseCapture is the way to clear it. The window
// that loses the capture is told which one gained it.
HWND WINAPI SetCapture(HWND Window)
{
    HWND Previous = nullptr;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        LayerState &Layer = State();
        Previous = FindWindowRecord(Layer.Capture) ? Layer.Capture : nullptr;
        if (!FindWindowRecord(Window))
            return Previous;
        Layer.Capture = Window;
    }
    if (Previous && Previous != Window)
        SendMessageA(Previous, WM_CAPTURECHANGED, 0, (LPARAM)Window);
    return Previous;
}

BOOL WINAPI ReleaseCapture(void)
{
    HWND Previous = nullptr;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        LayerState &Layer = State();
        Previous = FindWindowRecord(Layer.Capture) ? Layer.Capture : nullptr;
        // Cleared before the message goes out, so a handler that calls GetCapture already sees
        // null.
        Layer.Capture = nullptr;
    }
    if (Previous)
        SendMessageA(Previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    return FindWindowRecord(Layer.Capture) ? Layer.Capture : nullptr;
}

// Atoms, modules, icons and cursors ----------------------------------------------------

ATOM WINAPI GlobalAddAtomA(LPCSTR Name)
{
    if (!Name)
        return 0;
    std::unique_lock<std::mutex> Guard = LockState();
    return AtomForName(Name, true);
}

ATOM WINAPI GlobalFindAtomA(LPCSTR Name)
{
    if (!Name)
        return 0;
    std::unique_lock<std::mutex> Guard = LockState();
    return AtomForName(Name, false);
}

// Takes away one reference and forgets the atom when none is left. Returns 0 for success. An
// unknown number below 0xC000 is an integer atom with nothing to release and also gives 0, while
// an unknown one from there up is returned to show failure.
ATOM WINAPI GlobalDeleteAtom(ATOM Atom)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    auto Found = Layer.Atoms.find(Atom);
    if (Found == Layer.Atoms.end())
        return Atom < 0xC000 ? 0 : Atom;
    if (--Found->second.second == 0)
    {
        // AtomsByName is keyed by the lower-case name while Atoms holds the original spelling, so
        // the entry is found by its value. The loop must stop right after the erase, which
        // invalidates Entry.
        for (auto Entry = Layer.AtomsByName.begin(); Entry != Layer.AtomsByName.end(); ++Entry)
            if (Entry->second == Atom)
            {
                Layer.AtomsByName.erase(Entry);
                break;
            }
        Layer.Atoms.erase(Found);
    }
    return 0;
}

UINT WINAPI GlobalGetAtomNameA(ATOM Atom, LPSTR Buffer, int Size)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    auto Found = Layer.Atoms.find(Atom);
    if (Found == Layer.Atoms.end())
        return 0;
    CopyText(Found->second.first, Buffer, Size);
    return Size > 0 ? (UINT)std::min<size_t>(Found->second.first.size(), (size_t)Size - 1) : 0;
}

// The process's main module; a plug-in module handle is whatever its loader
// hands over.
HMODULE WINAPI GetModuleHandleA(LPCSTR ModuleName)
{
    return ModuleName ? nullptr : (HMODULE)0x00400000;
}

HICON WINAPI LoadIconA(HINSTANCE Instance, LPCSTR IconName)
{
    if (!IS_INTRESOURCE(IconName))
        return nullptr;
    // Builds a handle from the numbers instead of loading anything. Some bits of the instance are
    // moved above the 16-bit id, so equal ids in different modules can differ. Instance 0x00400000
    // has none of those bits set, so icon 101 gives 0x50065.
    return (HICON)(uintptr_t)(0x50000 + ((uintptr_t)Instance & 0xFF000) * 0x10 + LOWORD(IconName));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE Instance, LPCSTR CursorName)
{
    // Only the system's own cursors, asked for with a null instance and a numeric name, are
    // available. The same number gives the handle that AddSystemClass stores in the built-in
    // classes.
    if (Instance || !IS_INTRESOURCE(CursorName))
        return nullptr;
    return (HCURSOR)(uintptr_t)(0x60000 + LOWORD(CursorName));
}

HCURSOR WINAPI SetCursor(HCURSOR Cursor)
{
    std::unique_lock<std::mutex> Guard = LockState();
    HCURSOR Previous = State().Cursor;
    State().Cursor = Cursor;
    return Previous;
}

HCURSOR WINAPI GetCursor(void)
{
    std::unique_lock<std::mutex> Guard = LockState();
    return State().Cursor;
}

BOOL WINAPI GetCursorPos(LPPOINT Point)
{
    if (!Point)
        return FALSE;
    std::unique_lock<std::mutex> Guard = LockState();
    *Point = State().CursorPosition;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y)
{
    std::unique_lock<std::mutex> Guard = LockState();
    State().CursorPosition = {X, Y};
    return TRUE;
}

int WINAPI GetSystemMetrics(int Index)
{
    LayerState &Layer = State();
    switch (Index)
    {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
        return Layer.ScreenWidth;
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED:
        return Layer.ScreenHeight;
    // The height left for a client area under a caption: 1024 - 19 = 1005. The menu bar and frame
    // are not taken off.
    case SM_CYFULLSCREEN:
        return Layer.ScreenHeight - CaptionHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return ScrollBarWidth;
    case SM_CYCAPTION:
        return CaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return BorderWidth;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return DialogFrameWidth;
    case SM_CYMENU:
        return MenuBarHeight;
    // The smallest size, 112 x 27, repeats the minimum tracking size in DefaultMinMaxInfo, so the
    // two must be changed together.
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return SizingFrameWidth;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return ClientEdgeWidth;
    }
    return 0;
}

// Answers the work area query only, with the whole screen, as no part of it is set aside. Any
// other action, or a null Value, gives FALSE.
BOOL WINAPI SystemParametersInfoA(UINT Action, UINT, LPVOID Value, UINT)
{
    if (Action != SPI_GETWORKAREA || !Value)
        return FALSE;
    *(RECT *)Value = {0, 0, State().ScreenWidth, State().ScreenHeight};
    return TRUE;
}
