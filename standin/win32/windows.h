/*
 * Lets window code for the 32-bit Windows API compile against this header: types, structures,
 * macros and prototypes, with no function bodies. Control follows the platform's pattern: a class
 * is registered with a window procedure, windows are created from it, and messages reach that
 * procedure either directly through SendMessage or by way of the queue that GetMessage and
 * DispatchMessage drain. Controls answer their parent with WM_COMMAND, or with WM_NOTIFY, whose
 * lParam points to a structure that starts with NMHDR. Pointers travel through 32-bit integers
 * such as LPARAM and LONG, so the declarations suit a 32-bit build. They also need C++, because
 * structure names are used without the struct keyword.
 */
#ifndef STANDIN_WIN32_WINDOWS_H
#define STANDIN_WIN32_WINDOWS_H

// The headless window layer's platform interface: the types, constants,
// messages, styles, control classes, notifications and calls of the 32-bit
// Win32 user interface that the system's windows use, with the platform's own
// numeric values, so that window code is written here exactly as it would be
// for the platform. Only the ANSI forms exist; the unsuffixed names map to
// them. Everything is answered by the stand-in layer (standin/win32/): no
// window is ever shown, and standin/win32/test_driver.h plays the user.

#include <cstddef>
#include <cstdint>

// With stdcall on 32-bit x86 the called function removes its own arguments from the stack. A
// callback defined without CALLBACK and forced in with a cast would therefore leave the stack
// pointer wrong after each call.
#define WINAPI __attribute__((stdcall))
#define CALLBACK __attribute__((stdcall))
#define APIENTRY WINAPI

// Basic types ---------------------------------------------------------------

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// DWORD and LONG are 32 bits wide only where long is, as in a 32-bit build. Where long has 64
// bits, every structure holding them would change its layout.
typedef unsigned long DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef long LONG;
typedef char CHAR;
typedef CHAR *LPSTR;
typedef const CHAR *LPCSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef DWORD *LPDWORD;
// These pointer-sized integers are plain int and long, so a pointer survives the trip through
// WPARAM or LPARAM only when pointers are 32 bits wide.
typedef int INT_PTR;
typedef unsigned int UINT_PTR;
typedef long LONG_PTR;
typedef unsigned long ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef void *HANDLE;

// Gives each handle kind its own structure, so the compiler rejects an HMENU where an HWND is
// expected. For HWND it yields struct HWND__ and the type HWND as a pointer to it. The macro ends
// without a semicolon; each use supplies it.
#define STANDIN_DECLARE_HANDLE(Name) \
    struct Name##__                  \
    {                                \
        int Unused;                  \
    };                               \
    typedef struct Name##__ *Name

STANDIN_DECLARE_HANDLE(HWND);
STANDIN_DECLARE_HANDLE(HMENU);
STANDIN_DECLARE_HANDLE(HINSTANCE);
STANDIN_DECLARE_HANDLE(HDC);
STANDIN_DECLARE_HANDLE(HFONT);
STANDIN_DECLARE_HANDLE(HPEN);
STANDIN_DECLARE_HANDLE(HBRUSH);
STANDIN_DECLARE_HANDLE(HICON);
STANDIN_DECLARE_HANDLE(HBITMAP);
STANDIN_DECLARE_HANDLE(HRGN);
// A module and an instance are the same type and can be passed for each other without a cast. The
// same holds for cursors and icons below.
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
// As a void pointer it accepts a pen, brush or font without a cast. The way back, such as storing
// SelectObject's result in an HFONT, needs an explicit cast in C++.
typedef void *HGDIOBJ;
typedef void *HDWP;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Takes bits 0 to 15, and HIWORD takes bits 16 to 31: for 0x12345678 they give 0x5678 and 0x1234.
// Both results are unsigned.
#define LOWORD(Value) ((WORD)(((DWORD_PTR)(Value)) & 0xFFFF))
#define HIWORD(Value) ((WORD)((((DWORD_PTR)(Value)) >> 16) & 0xFFFF))
// Each half is cut to 16 bits before joining, so a negative low part can't spill into the high
// one: MAKELONG(-5, 10) is 0x000AFFFB. The high half becomes a DWORD before the shift, which keeps
// the shift out of signed overflow.
#define MAKELONG(Low, High) ((LONG)(((WORD)(((DWORD_PTR)(Low)) & 0xFFFF)) | ((DWORD)((WORD)(((DWORD_PTR)(High)) & 0xFFFF))) << 16))
#define MAKEWPARAM(Low, High) ((WPARAM)(DWORD)MAKELONG(Low, High))
#define MAKELPARAM(Low, High) ((LPARAM)(DWORD)MAKELONG(Low, High))
#define MAKELRESULT(Low, High) ((LRESULT)(DWORD)MAKELONG(Low, High))
// The cast to short restores the sign. From 0x000AFFFB this gives x = -5 and y = 10, while LOWORD
// alone would give 65531. Negative coordinates do occur, for instance when a captured mouse leaves
// the window to the left.
#define GET_X_LPARAM(Value) ((int)(short)LOWORD(Value))
#define GET_Y_LPARAM(Value) ((int)(short)HIWORD(Value))
// Stores a 16-bit number in the pointer itself. The result must not be dereferenced; code that
// receives a name has to test IS_INTRESOURCE before reading it as text.
#define MAKEINTRESOURCEA(Id) ((LPSTR)((ULONG_PTR)((WORD)(Id))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// True when the upper 16 bits are zero, so a null pointer passes the test as well.
#define IS_INTRESOURCE(Value) ((((ULONG_PTR)(Value)) >> 16) == 0)
#define MAKEINTATOM(Atom) ((LPSTR)((ULONG_PTR)((WORD)(Atom))))
// Red sits in the lowest byte: RGB(1, 2, 3) is 0x00030201. The top byte stays zero, so no colour
// built here can equal CLR_INVALID. The casts to BYTE drop anything above 255, so 256 becomes 0.
#define RGB(R, G, B) ((COLORREF)(((BYTE)(R) | ((WORD)((BYTE)(G)) << 8)) | (((DWORD)(BYTE)(B)) << 16)))
#define GetRValue(Color) ((BYTE)(Color))
#define GetGValue(Color) ((BYTE)(((WORD)(Color)) >> 8))
#define GetBValue(Color) ((BYTE)((Color) >> 16))
#define CLR_INVALID 0xFFFFFFFF

// By the platform's convention right and bottom lie just outside the area, so the width is right -
// left. A rectangle from 0 to 100 covers columns 0 to 99.
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT *LPRECT;
typedef const RECT *LPCRECT;

struct POINT
{
    LONG x;
    LONG y;
};
typedef POINT *LPPOINT;

struct SIZE
{
    LONG cx;
    LONG cy;
};
typedef SIZE *LPSIZE;

// Errors --------------------------------------------------------------------

#define ERROR_SUCCESS 0L
// Values for the calling thread's last error. On the platform they mean something only after a
// call has reported failure, since a successful call need not reset the value.
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_NO_TIMER_RESOURCES 1405L

// Read it straight after the failing call, because another API call in between may replace the
// value.
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD Error);

// Modules and resources -----------------------------------------------------

HMODULE WINAPI GetModuleHandleA(LPCSTR ModuleName);
HICON WINAPI LoadIconA(HINSTANCE Instance, LPCSTR IconName);
HCURSOR WINAPI LoadCursorA(HINSTANCE Instance, LPCSTR CursorName);
HCURSOR WINAPI SetCursor(HCURSOR Cursor);
HCURSOR WINAPI GetCursor(void);
BOOL WINAPI GetCursorPos(LPPOINT Point);
BOOL WINAPI SetCursorPos(int X, int Y);
// These mappings are plain text macros, so they also rename any method or variable of the same
// name in a file that includes this header. A class with such a method must be seen with the same
// macros in each file that uses it, or the names no longer match at link time.
#define GetModuleHandle GetModuleHandleA
#define LoadIcon LoadIconA
#define LoadCursor LoadCursorA

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
// Has the same number as IDI_APPLICATION. The loader it is passed to, LoadCursor or LoadIcon,
// decides which kind of resource is meant. Predefined ones are loaded with a null instance.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_HELP MAKEINTRESOURCEA(32651)

// Atoms ---------------------------------------------------------------------

ATOM WINAPI GlobalAddAtomA(LPCSTR Name);
ATOM WINAPI GlobalFindAtomA(LPCSTR Name);
// Returns 0 on success, the reverse of the BOOL calls around it.
ATOM WINAPI GlobalDeleteAtom(ATOM Atom);
UINT WINAPI GlobalGetAtomNameA(ATOM Atom, LPSTR Buffer, int Size);
#define GlobalAddAtom GlobalAddAtomA
#define GlobalFindAtom GlobalFindAtomA
// The local atom names map to the global calls, so both share one table here: an atom made with
// AddAtom is also found by GlobalFindAtom and is released with GlobalDeleteAtom.
#define AddAtomA GlobalAddAtomA
#define AddAtom GlobalAddAtomA
#define FindAtomA GlobalFindAtomA
#define FindAtom GlobalFindAtomA

// Window classes ------------------------------------------------------------

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    // Extra bytes kept for each window, reached through GetWindowLong and SetWindowLong with
    // offsets from 0 upward. The system's own slots use negative indices, so the two can't
    // collide.
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // May hold a system colour index plus one in place of a brush, for example COLOR_WINDOW (5)
    // passed as 6. The one is added because COLOR_SCROLLBAR is 0 and would otherwise look like a
    // null brush, which means no background erasing.
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct WNDCLASSEXA
{
    // Must be set to sizeof(WNDCLASSEXA) before the structure is passed; the platform uses it to
    // tell structure versions apart. WNDCLASSA has no such field.
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
typedef WNDCLASSA WNDCLASS;
typedef WNDCLASSEXA WNDCLASSEX;

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// Returns the class atom, or 0 on failure. The atom can stand for the class name in CreateWindowEx
// when wrapped with MAKEINTATOM.
ATOM WINAPI RegisterClassA(const WNDCLASSA *Class);
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *Class);
BOOL WINAPI UnregisterClassA(LPCSTR ClassName, HINSTANCE Instance);
BOOL WINAPI GetClassInfoExA(HINSTANCE Instance, LPCSTR ClassName, WNDCLASSEXA *Class);
int WINAPI GetClassNameA(HWND Window, LPSTR Buffer, int Size);
#define RegisterClass RegisterClassA
#define RegisterClassEx RegisterClassExA
#define UnregisterClass UnregisterClassA
#define GetClassInfoEx GetClassInfoExA
#define GetClassName GetClassNameA

// Window styles -------------------------------------------------------------

#define WS_OVERLAPPED 0x00000000L
// This value doesn't fit a signed 32-bit long, so the constant is unsigned. Stored in a LONG, as
// GetWindowLong returns it, a popup's style is negative; test it with & and not by comparing
// sizes.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Combines WS_BORDER and WS_DLGFRAME (0x00800000 | 0x00400000). A plain & test is also true for a
// window with just a border, so compare (style & WS_CAPTION) with WS_CAPTION.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. For a child control
// the bits concern keyboard navigation, for a framed top-level window the caption buttons.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_SIZEBOX WS_THICKFRAME
// Comes to 0x00CF0000. WS_OVERLAPPED adds nothing because it is zero, so it can't be detected with
// &.
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L

// The lowest int serves as a marker, not a coordinate. On the platform it takes effect for
// overlapped windows.
#define CW_USEDEFAULT ((int)0x80000000)

// Window creation and the window table --------------------------------------

struct CREATESTRUCTA
{
    // Carries the last argument of CreateWindowEx. The window procedure finds this structure
    // through lParam in WM_NCCREATE and WM_CREATE, which is the usual moment to tie an object to
    // its window.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Size and position stand in the reverse of CreateWindowEx's argument order. Fill or read them
    // by name, since a positional initializer would swap them.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTA CREATESTRUCT;

// For a child window Menu is not a menu but the control's id cast to HMENU, the number GetDlgItem
// and WM_COMMAND use later. The procedure already receives messages before this call returns, so
// it can't rely on the caller having stored the handle. Null means failure, including a refusal by
// WM_NCCREATE (0) or WM_CREATE (-1).
HWND WINAPI CreateWindowExA(DWORD ExStyle, LPCSTR ClassName, LPCSTR WindowName, DWORD Style, int X, int Y,
                            int Width, int Height, HWND Parent, HMENU Menu, HINSTANCE Instance, LPVOID Param);
// A macro with arguments, not a function, so its address can't be taken. It supplies 0 as the
// extended style.
#define CreateWindowA(ClassName, WindowName, Style, X, Y, Width, Height, Parent, Menu, Instance, Param) \
    CreateWindowExA(0L, ClassName, WindowName, Style, X, Y, Width, Height, Parent, Menu, Instance, Param)
#define CreateWindowEx CreateWindowExA
#define CreateWindow CreateWindowA
// On the platform WM_DESTROY goes to the window before its children, and WM_NCDESTROY is the last
// message each one gets, which makes it the place to release per-window data. The call fails from
// a thread that did not create the window.
BOOL WINAPI DestroyWindow(HWND Window);
BOOL WINAPI IsWindow(HWND Window);
BOOL WINAPI IsChild(HWND Parent, HWND Window);
// For a popup this gives the owner and not a parent. GetAncestor with GA_PARENT leaves owners out.
HWND WINAPI GetParent(HWND Window);
HWND WINAPI GetDesktopWindow(void);
// Searches direct children, not deeper levels.
HWND WINAPI GetDlgItem(HWND Parent, int Id);
int WINAPI GetDlgCtrlID(HWND Window);
DWORD WINAPI GetWindowThreadProcessId(HWND Window, LPDWORD ProcessId);

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
HWND WINAPI GetWindow(HWND Window, UINT Relation);
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3
HWND WINAPI GetAncestor(HWND Window, UINT Flags);
typedef BOOL(CALLBACK *WNDENUMPROC)(HWND, LPARAM);
// Visits grandchildren and deeper levels too, unlike a walk with GW_CHILD and GW_HWNDNEXT. The
// callback returns FALSE to stop early.
BOOL WINAPI EnumChildWindows(HWND Parent, WNDENUMPROC Function, LPARAM Value);

// Replacing this slot subclasses the window. Keep the returned old procedure and pass unhandled
// messages on with CallWindowProc, or the control loses its built-in behaviour.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_HWNDPARENT GWL_HWNDPARENT
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA
LONG WINAPI GetWindowLongA(HWND Window, int Index);
// Returns the previous value, so 0 may be either a former zero or a failure. To tell them apart,
// call SetLastError(0) first and check GetLastError afterwards.
LONG WINAPI SetWindowLongA(HWND Window, int Index, LONG Value);
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
// The pointer-sized names can share the LONG calls because a pointer and a LONG have the same
// width in a 32-bit build.
#define GetWindowLongPtrA GetWindowLongA
#define SetWindowLongPtrA SetWindowLongA
#define GetWindowLongPtr GetWindowLongA
#define SetWindowLongPtr SetWindowLongA

BOOL WINAPI SetWindowTextA(HWND Window, LPCSTR Text);
// Size counts the terminating zero while the result doesn't: with a 5-byte buffer the text
// "Button" becomes "Butt" and the call returns 4. A buffer for the full text needs
// GetWindowTextLength plus one.
int WINAPI GetWindowTextA(HWND Window, LPSTR Buffer, int Size);
int WINAPI GetWindowTextLengthA(HWND Window);
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA

// Window properties: the name is a text or an atom (MAKEINTATOM).
BOOL WINAPI SetPropA(HWND Window, LPCSTR Name, HANDLE Data);
// Null means that no such property exists, so a stored null can't be told from an absent one.
HANDLE WINAPI GetPropA(HWND Window, LPCSTR Name);
HANDLE WINAPI RemovePropA(HWND Window, LPCSTR Name);
#define SetProp SetPropA
#define GetProp GetPropA
#define RemoveProp RemovePropA

// Placing, showing and enabling ---------------------------------------------

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
// This and SW_PARENTOPENING are lParam values of WM_SHOWWINDOW, not commands for ShowWindow, and
// so may repeat numbers from the list above.
#define SW_PARENTCLOSING 1
#define SW_PARENTOPENING 3

// The SWP_NO flags switch parts off, so a part left unnamed is applied. Moving a window and
// nothing else takes SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, which is 0x0015.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
// Equal to a null handle, so passing null as InsertAfter raises the window to the top unless
// SWP_NOZORDER is set.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

// The result tells whether the window was visible before, not whether the call worked.
BOOL WINAPI ShowWindow(HWND Window, int Command);
// Also looks at the parents: a child with WS_VISIBLE counts as hidden while its parent is hidden.
// Test the style bit to learn the child's own setting.
BOOL WINAPI IsWindowVisible(HWND Window);
BOOL WINAPI IsIconic(HWND Window);
BOOL WINAPI IsZoomed(HWND Window);
// The result tells whether the window was disabled before the call.
BOOL WINAPI EnableWindow(HWND Window, BOOL Enable);
BOOL WINAPI IsWindowEnabled(HWND Window);
BOOL WINAPI SetWindowPos(HWND Window, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags);
BOOL WINAPI MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint);
HDWP WINAPI BeginDeferWindowPos(int Count);
// May return another handle than the one passed in, so carry the newest into the next call and
// into EndDeferWindowPos. On null the batch is lost and must not be ended.
HDWP WINAPI DeferWindowPos(HDWP Positions, HWND Window, HWND InsertAfter, int X, int Y, int Width, int Height,
                           UINT Flags);
BOOL WINAPI EndDeferWindowPos(HDWP Positions);
// Gives screen coordinates, while GetClientRect gives client coordinates with left and top at 0.
// Placing a child from the former needs a conversion to its parent's client area first.
BOOL WINAPI GetWindowRect(HWND Window, LPRECT Rect);
BOOL WINAPI GetClientRect(HWND Window, LPRECT Rect);
BOOL WINAPI ClientToScreen(HWND Window, LPPOINT Point);
BOOL WINAPI ScreenToClient(HWND Window, LPPOINT Point);
// Converts the points in place; a null window stands for the screen. A RECT can be passed as two
// points, since its four LONGs have the layout of two POINTs.
int WINAPI MapWindowPoints(HWND From, HWND To, LPPOINT Points, UINT Count);
HWND WINAPI WindowFromPoint(POINT Point);
// Returns Parent itself when the point hits no child but lies inside the parent's client area, and
// null when it lies outside.
HWND WINAPI ChildWindowFromPoint(HWND Parent, POINT Point);

HWND WINAPI SetFocus(HWND Window);
HWND WINAPI GetFocus(void);
HWND WINAPI SetActiveWindow(HWND Window);
HWND WINAPI GetActiveWindow(void);
BOOL WINAPI SetForegroundWindow(HWND Window);
HWND WINAPI GetForegroundWindow(void);
// One window at a time receives the captured mouse. The window that loses it gets
// WM_CAPTURECHANGED, so drag state should be cleared there and not just on button release.
HWND WINAPI SetCapture(HWND Window);
BOOL WINAPI ReleaseCapture(void);
HWND WINAPI GetCapture(void);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
int WINAPI GetSystemMetrics(int Index);
// With this action Value must point to a RECT, which receives the screen area left free by
// taskbars.
#define SPI_GETWORKAREA 0x0030
BOOL WINAPI SystemParametersInfoA(UINT Action, UINT Parameter, LPVOID Value, UINT WinIni);
#define SystemParametersInfo SystemParametersInfoA

// Messages ------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
// A request, not yet an end: DefWindowProc answers it with DestroyWindow, and a procedure that
// handles it without doing so keeps the window open. The main window then usually calls
// PostQuitMessage from WM_DESTROY.
#define WM_CLOSE 0x0010
// Ends the message loop by making GetMessage return 0; it isn't dispatched to a window procedure.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
// On the platform DefWindowProc turns this into WM_MOVE and WM_SIZE. A procedure that handles it
// and doesn't pass it on stops receiving those two.
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
// The low word of wParam is the id, the high word the notification code, and lParam the control's
// handle. From a menu, lParam and the code are both 0, so lParam is what separates a menu choice
// from BN_CLICKED, also 0.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
// The low word of wParam holds an SB_ code. lParam is 0 for a window's own scroll bar and
// otherwise the handle of the control, so one handler can serve several.
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
// The WM_CTLCOLOR messages ask the parent for a background brush, returned as the LRESULT. The
// control doesn't take ownership, so the brush has to outlive the painting and be deleted by its
// creator.
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
// Sent to windows whose class has CS_DBLCLKS, in place of the second WM_LBUTTONDOWN. Without that
// style both presses arrive as button-down messages.
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// Its lParam holds screen coordinates, unlike the button and move messages, which use client
// coordinates.
#define WM_MOUSEWHEEL 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_CAPTURECHANGED 0x0215
// Numbers from here up to WM_APP belong to each window class. The trackbar messages below start
// here, so the same number means something else to another class.
#define WM_USER 0x0400
#define WM_APP 0x8000

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// The system uses the low four bits of WM_SYSCOMMAND's wParam itself, so mask before comparing:
// 0xF012 & 0xFFF0 gives 0xF010, SC_MOVE.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
#define SC_CONTEXTHELP 0xF180

#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70

struct MSG
{
    // Null for a message posted to a thread and not to a window. DispatchMessage has no procedure
    // to call for it, so the loop must handle it itself.
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG *LPMSG;

// Arrives with WM_GETMINMAXINFO already holding the defaults; the procedure overwrites just the
// limits it wants to change.
struct MINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Being the first member of the larger notification structures, it can be read before the kind is
// known. Check hwndFrom or idFrom and code first, then cast lParam to the full structure.
struct NMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR *LPNMHDR;

#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002
struct HELPINFO
{
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    // A window or a menu handle, as iContextType says.
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
typedef HELPINFO *LPHELPINFO;

// Returns after the message was handled. For a window of the calling thread the procedure is
// called directly, bypassing the queue, so handlers can be entered again while one is still
// running.
LRESULT WINAPI SendMessageA(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
// Returns at once, so a pointer passed in WParam or LParam must still be valid when the message is
// handled later. The result tells whether it was queued, not what the procedure answered.
BOOL WINAPI PostMessageA(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
BOOL WINAPI PostThreadMessageA(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam);
void WINAPI PostQuitMessage(int ExitCode);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
BOOL WINAPI PeekMessageA(LPMSG Message, HWND Window, UINT First, UINT Last, UINT Remove);
// Returns 0 for WM_QUIT but -1 on error, although the type is BOOL. A loop that tests just for
// nonzero would go on after an error with an unfilled message.
BOOL WINAPI GetMessageA(LPMSG Message, HWND Window, UINT First, UINT Last);
BOOL WINAPI WaitMessage(void);
// Posts WM_CHAR for key presses that produce a character, so it belongs before DispatchMessage in
// the loop. The message itself is left as it is.
BOOL WINAPI TranslateMessage(const MSG *Message);
LRESULT WINAPI DispatchMessageA(const MSG *Message);
LRESULT WINAPI DefWindowProcA(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
LRESULT WINAPI CallWindowProcA(WNDPROC Procedure, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
BOOL WINAPI InSendMessage(void);
#define SendMessage SendMessageA
#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define PeekMessage PeekMessageA
#define GetMessage GetMessageA
#define DispatchMessage DispatchMessageA
#define DefWindowProc DefWindowProcA
#define CallWindowProc CallWindowProcA

// Timers run on the layer's clock, which only the test driver advances.
typedef void(CALLBACK *TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// The platform raises shorter intervals to this many milliseconds.
#define USER_TIMER_MINIMUM 0x0000000A
// Setting a timer with the same window and id replaces the old one. With a null window the Id is
// not used as given; keep the returned value for KillTimer. Without a Function the timer arrives
// as WM_TIMER.
UINT_PTR WINAPI SetTimer(HWND Window, UINT_PTR Id, UINT Elapse, TIMERPROC Function);
BOOL WINAPI KillTimer(HWND Window, UINT_PTR Id);
// Wraps to 0 after 2^32 milliseconds, about 49.7 days. Subtract as DWORD instead of comparing:
// from 0xFFFFFFF0 to 0x00000010 the difference is 0x20, or 32 ms.
DWORD WINAPI GetTickCount(void);
LONG WINAPI GetMessageTime(void);

// Painting and GDI ----------------------------------------------------------

struct PAINTSTRUCT
{
    HDC hdc;
    // Nonzero when the background still has to be erased by the painting code, because
    // WM_ERASEBKGND did not do it.
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT *LPPAINTSTRUCT;

struct TEXTMETRICA
{
    // The sum of ascent and descent, for instance 13 + 3 = 16. The distance between lines is this
    // plus tmExternalLeading.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRICA TEXTMETRIC;

// Belongs in WM_PAINT and needs its EndPaint. It also marks the update area as done; a handler
// that returns without this or ValidateRect gets WM_PAINT again and again.
HDC WINAPI BeginPaint(HWND Window, LPPAINTSTRUCT Paint);
BOOL WINAPI EndPaint(HWND Window, const PAINTSTRUCT *Paint);
HDC WINAPI GetDC(HWND Window);
int WINAPI ReleaseDC(HWND Window, HDC Context);
HWND WINAPI WindowFromDC(HDC Context);
// A null Rect means the whole client area. The call just records the area; painting follows when
// the queue is otherwise empty, or at once with UpdateWindow.
BOOL WINAPI InvalidateRect(HWND Window, const RECT *Rect, BOOL Erase);
BOOL WINAPI ValidateRect(HWND Window, const RECT *Rect);
BOOL WINAPI UpdateWindow(HWND Window);
BOOL WINAPI GetUpdateRect(HWND Window, LPRECT Rect, BOOL Erase);

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0
// A negative Height asks for the character height, a positive one for the cell height, which
// includes internal leading. The caller deletes the font once no device context has it selected.
HFONT WINAPI CreateFontA(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic,
                         DWORD Underline, DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision, DWORD ClipPrecision,
                         DWORD Quality, DWORD PitchAndFamily, LPCSTR FaceName);
#define CreateFont CreateFontA

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
HPEN WINAPI CreatePen(int Style, int Width, COLORREF Color);
HBRUSH WINAPI CreateSolidBrush(COLORREF Color);

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
HGDIOBJ WINAPI GetStockObject(int Index);
// Returns the object that was selected before. Put it back before deleting your own, because an
// object must not be deleted while it is selected.
HGDIOBJ WINAPI SelectObject(HDC Context, HGDIOBJ Object);
BOOL WINAPI DeleteObject(HGDIOBJ Object);
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
DWORD WINAPI GetObjectType(HGDIOBJ Object);

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
DWORD WINAPI GetSysColor(int Index);
// The system owns this brush, so it isn't to be deleted, unlike one from CreateSolidBrush.
HBRUSH WINAPI GetSysColorBrush(int Index);

#define TRANSPARENT 1
#define OPAQUE 2
COLORREF WINAPI SetTextColor(HDC Context, COLORREF Color);
COLORREF WINAPI SetBkColor(HDC Context, COLORREF Color);
int WINAPI SetBkMode(HDC Context, int Mode);
BOOL WINAPI GetTextMetricsA(HDC Context, TEXTMETRICA *Metrics);
// Count gives the length in bytes, so the text needs no terminating zero.
BOOL WINAPI GetTextExtentPoint32A(HDC Context, LPCSTR Text, int Count, LPSIZE Size);
BOOL WINAPI TextOutA(HDC Context, int X, int Y, LPCSTR Text, int Count);
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
BOOL WINAPI ExtTextOutA(HDC Context, int X, int Y, UINT Options, const RECT *Rect, LPCSTR Text, UINT Count,
                        const INT *Spacing);
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// Vertical centring, like DT_BOTTOM, works with DT_SINGLELINE alone; DT_TOP and DT_LEFT are 0 and
// are simply the defaults.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_WORD_ELLIPSIS 0x00040000
// A Count of -1 means the text ends with a zero. With DT_CALCRECT nothing is drawn and Rect is
// resized to fit instead, which is why Rect isn't const. Without DT_NOPREFIX an & underlines the
// next character.
int WINAPI DrawTextA(HDC Context, LPCSTR Text, int Count, LPRECT Rect, UINT Format);
#define GetTextMetrics GetTextMetricsA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define DrawText DrawTextA

int WINAPI FillRect(HDC Context, const RECT *Rect, HBRUSH Brush);
int WINAPI FrameRect(HDC Context, const RECT *Rect, HBRUSH Brush);
BOOL WINAPI Rectangle(HDC Context, int Left, int Top, int Right, int Bottom);
BOOL WINAPI MoveToEx(HDC Context, int X, int Y, LPPOINT Previous);
// Draws up to but not including the end point and then makes it the current position, so joined
// lines don't paint the shared point twice.
BOOL WINAPI LineTo(HDC Context, int X, int Y);
// The first curve takes four points and each further one three, since it starts at the last end
// point: 4, 7, 10 and so on.
BOOL WINAPI PolyBezier(HDC Context, const POINT *Points, DWORD Count);
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
// The named edges pair one outer with one inner bit: raised is 0x5, sunken 0xA, etched 0x6 and
// bump 0x9.
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
// Makes DrawEdge shrink the caller's rectangle to the area inside the edge, so Rect has to be
// writable.
#define BF_ADJUST 0x2000
BOOL WINAPI DrawEdge(HDC Context, LPRECT Rect, UINT Edge, UINT Flags);

BOOL WINAPI SetRect(LPRECT Rect, int Left, int Top, int Right, int Bottom);
BOOL WINAPI SetRectEmpty(LPRECT Rect);
BOOL WINAPI IsRectEmpty(const RECT *Rect);
// Left and top count as inside, right and bottom as outside: in a rectangle from 0 to 10, x = 0
// hits and x = 10 misses. Adjacent rectangles thus don't both claim a point.
BOOL WINAPI PtInRect(const RECT *Rect, POINT Point);
// Moves both sides, so DX = 2 makes the rectangle 4 wider. Negative values shrink it.
BOOL WINAPI InflateRect(LPRECT Rect, int DX, int DY);
BOOL WINAPI OffsetRect(LPRECT Rect, int DX, int DY);
BOOL WINAPI IntersectRect(LPRECT Result, const RECT *A, const RECT *B);
BOOL WINAPI UnionRect(LPRECT Result, const RECT *A, const RECT *B);

// Scroll bars ---------------------------------------------------------------

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
// Horizontal codes share the numbers of the vertical ones. The message, WM_HSCROLL or WM_VSCROLL,
// tells the direction.
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
// The message carries the thumb position in 16 bits. For larger ranges read nTrackPos through
// GetScrollInfo instead.
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// Comes to 0x0017; SIF_DISABLENOSCROLL is left out because it asks for a behaviour and selects no
// field.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003

struct SCROLLINFO
{
    UINT cbSize;
    // Selects the fields that are read or filled in; the others are ignored. Both this and cbSize
    // must be set before a get as well as a set.
    UINT fMask;
    int nMin;
    int nMax;
    // The page shortens the reachable range: the highest position is nMax - nPage + 1. With nMin
    // 0, nMax 99 and nPage 10 that is 90, so that the last page ends exactly at 99.
    UINT nPage;
    int nPos;
    int nTrackPos;
};
typedef SCROLLINFO *LPSCROLLINFO;
typedef const SCROLLINFO *LPCSCROLLINFO;

int WINAPI SetScrollInfo(HWND Window, int Bar, LPCSCROLLINFO Info, BOOL Redraw);
BOOL WINAPI GetScrollInfo(HWND Window, int Bar, LPSCROLLINFO Info);
int WINAPI SetScrollPos(HWND Window, int Bar, int Position, BOOL Redraw);
int WINAPI GetScrollPos(HWND Window, int Bar);
BOOL WINAPI SetScrollRange(HWND Window, int Bar, int Minimum, int Maximum, BOOL Redraw);
BOOL WINAPI ShowScrollBar(HWND Window, int Bar, BOOL Show);
BOOL WINAPI EnableScrollBar(HWND Window, UINT Bars, UINT Arrows);

// Menus ---------------------------------------------------------------------

#define MF_STRING 0x00000000L
// The zero flags name defaults and can't be tested with &. An item is enabled when neither
// MF_GRAYED nor MF_DISABLED is set.
#define MF_ENABLED 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_BYCOMMAND 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_HILITE 0x00000080L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_SYSMENU 0x00002000L
#define MF_MOUSESELECT 0x00008000L
#define MFT_STRING MF_STRING
#define MFT_SEPARATOR MF_SEPARATOR
// Joins the bits of MF_GRAYED and MF_DISABLED (1 | 2), so one MFS_ value both dims the item and
// blocks it.
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_DEFAULT 0x00001000L
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
// The older flag, covering type and text together. MIIM_STRING, MIIM_FTYPE and MIIM_BITMAP split
// that up and aren't to be mixed with it.
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

struct MENUITEMINFOA
{
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    // For reading text, a first call with dwTypeData null returns the length here without the
    // terminator. The second call needs a buffer of that length plus one, with cch set to the
    // buffer size.
    UINT cch;
    HBITMAP hbmpItem;
};
typedef MENUITEMINFOA MENUITEMINFO;
typedef MENUITEMINFOA *LPMENUITEMINFOA;
typedef const MENUITEMINFOA *LPCMENUITEMINFOA;

HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
// Destroys submenus too. A menu attached to a window goes with that window, so destroy just menus
// that are attached to none.
BOOL WINAPI DestroyMenu(HMENU Menu);
BOOL WINAPI IsMenu(HMENU Menu);
// With MF_POPUP, IdOrSubmenu is a submenu handle cast to an integer, and the submenu then belongs
// to this menu.
BOOL WINAPI AppendMenuA(HMENU Menu, UINT Flags, UINT_PTR IdOrSubmenu, LPCSTR Text);
BOOL WINAPI InsertMenuItemA(HMENU Menu, UINT Item, BOOL ByPosition, LPCMENUITEMINFOA Info);
BOOL WINAPI GetMenuItemInfoA(HMENU Menu, UINT Item, BOOL ByPosition, LPMENUITEMINFOA Info);
BOOL WINAPI SetMenuItemInfoA(HMENU Menu, UINT Item, BOOL ByPosition, LPCMENUITEMINFOA Info);
int WINAPI GetMenuItemCount(HMENU Menu);
// Returns 0xFFFFFFFF for an item that opens a submenu, as such an item has no command id.
UINT WINAPI GetMenuItemID(HMENU Menu, int Position);
HMENU WINAPI GetSubMenu(HMENU Menu, int Position);
BOOL WINAPI EnableMenuItem(HMENU Menu, UINT Item, UINT Enable);
DWORD WINAPI CheckMenuItem(HMENU Menu, UINT Item, UINT Check);
// Leaves the former menu alive, so the caller must destroy it or keep it for later.
BOOL WINAPI SetMenu(HWND Window, HMENU Menu);
HMENU WINAPI GetMenu(HWND Window);
BOOL WINAPI DrawMenuBar(HWND Window);
#define AppendMenu AppendMenuA
#define InsertMenuItem InsertMenuItemA
#define GetMenuItemInfo GetMenuItemInfoA
#define SetMenuItemInfo SetMenuItemInfoA

// Message boxes, file dialogs and the shell -----------------------------------

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
// The low digits hold numbers, not separate flags: 0x31 & MB_ICONMASK is 0x30, the exclamation
// icon, though 0x30 also contains the bits of MB_ICONHAND and MB_ICONQUESTION. Mask first, then
// compare for equality.
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define MB_MODEMASK 0x00003000L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
int WINAPI MessageBoxA(HWND Owner, LPCSTR Text, LPCSTR Caption, UINT Type);
#define MessageBox MessageBoxA

typedef UINT_PTR(CALLBACK *LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
struct OPENFILENAMEA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of strings, a label and its pattern, each ending with a zero, and one more zero after
    // the last pair. Without that extra zero the reader would run past the end.
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    // Counts from 1, not 0, and holds the user's choice on return.
    DWORD nFilterIndex;
    // Used in both directions: its text prefills the dialog and the chosen path replaces it. Put a
    // zero in the first byte when there is no proposal. nMaxFile gives the buffer's size.
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    // Index of the file name within lpstrFile: for C:\dir\file.ext it is 7, and nFileExtension is
    // 12, just after the dot.
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef OPENFILENAMEA OPENFILENAME;
typedef OPENFILENAMEA *LPOPENFILENAMEA;
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_INITIALIZATION 0x0002
#define CDERR_STRUCTSIZE 0x0001
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003
// FALSE covers both a cancelled dialog and an error. CommDlgExtendedError returns 0 for the former
// and a code such as FNERR_BUFFERTOOSMALL for the latter.
BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA Dialog);
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA Dialog);
DWORD WINAPI CommDlgExtendedError(void);
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA

// The result is a status in the shape of a handle: cast to an integer, a value above 32 means
// success and a lower one an error.
HINSTANCE WINAPI ShellExecuteA(HWND Owner, LPCSTR Verb, LPCSTR File, LPCSTR Parameters, LPCSTR Directory,
                               INT Show);
#define ShellExecute ShellExecuteA

// Threads -------------------------------------------------------------------

struct SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES *LPSECURITY_ATTRIBUTES;
typedef DWORD(WINAPI *LPTHREAD_START_ROUTINE)(LPVOID);
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF
// Equals 259, so a thread that exits with this code looks as if it were still running. Wait on the
// handle to be certain.
#define STILL_ACTIVE 0x00000103L
// The returned handle needs CloseHandle, which doesn't stop the thread. Whatever Parameter points
// to must stay valid until the new thread has finished with it.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES Security, size_t StackSize, LPTHREAD_START_ROUTINE Start,
                           LPVOID Parameter, DWORD Flags, LPDWORD ThreadId);
BOOL WINAPI CloseHandle(HANDLE Object);
// A thread blocked here doesn't run its message loop. If the awaited thread uses SendMessage on
// one of the waiting thread's windows, both hang.
DWORD WINAPI WaitForSingleObject(HANDLE Object, DWORD Milliseconds);
BOOL WINAPI GetExitCodeThread(HANDLE Thread, LPDWORD ExitCode);
DWORD WINAPI GetCurrentThreadId(void);

// Finding files: the first directory entry whose name matches the last path
// component (* and ? as wildcards, case-sensitive as the file system is).
#define MAX_PATH 260
// All bits set, not null, so a failed FindFirstFile isn't caught by a null test.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
struct FILETIME
{
    // The two halves form one 64-bit count of 100-nanosecond steps since 1601. Join them with the
    // high part shifted left by 32 in a 64-bit type.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    // The high half comes first, the opposite of FILETIME. The size is the high part times 2^32
    // plus the low part.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    // Holds the bare name without the directory, so the caller has to put the path in front again
    // before opening it.
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA *LPWIN32_FIND_DATAA;
HANDLE WINAPI FindFirstFileA(LPCSTR FileName, LPWIN32_FIND_DATAA FindData);
// Search handles are closed with this call and not with CloseHandle.
BOOL WINAPI FindClose(HANDLE Search);
#define FindFirstFile FindFirstFileA
#define WIN32_FIND_DATA WIN32_FIND_DATAA

// Common controls -----------------------------------------------------------

struct INITCOMMONCONTROLSEX
{
    DWORD dwSize;
    DWORD dwICC;
};
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_BAR_CLASSES 0x00000004
#define ICC_WIN95_CLASSES 0x000000FF
void WINAPI InitCommonControls(void);
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX *Controls);

// Notification codes count down from an unsigned zero and wrap: NM_CLICK is 0xFFFFFFFE. They
// therefore compare directly with the unsigned code field of NMHDR.
#define NM_FIRST (0U - 0U)
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

// Buttons ("BUTTON").
#define WC_BUTTONA "Button"
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
// Button kinds are numbers in the low four bits, not flags: this 3 also contains the bits of
// BS_DEFPUSHBUTTON and BS_CHECKBOX. Mask with BS_TYPEMASK and compare. The AUTO kinds change their
// own check mark, while the plain ones leave that to the parent.
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_PUSHLIKE 0x00001000L
#define BM_GETCHECK 0x00F0
// Sets the mark without telling the parent, whereas BM_CLICK acts like a user's click and leads to
// BN_CLICKED.
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// Static texts ("STATIC").
#define WC_STATICA "Static"
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
// Without this style a static text doesn't report clicks, so STN_CLICKED stays away.
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_SUNKEN 0x00001000L
#define SS_ENDELLIPSIS 0x00004000L
#define SS_PATHELLIPSIS 0x00008000L
// The ellipsis kinds form a two-bit number: this one has the bits of both SS_ENDELLIPSIS and
// SS_PATHELLIPSIS, so compare after masking with SS_ELLIPSISMASK.
#define SS_WORDELLIPSIS 0x0000C000L
#define SS_ELLIPSISMASK 0x0000C000L
#define STN_CLICKED 0
#define STN_DBLCLK 1

// Edit boxes ("EDIT").
#define WC_EDITA "Edit"
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_GETSEL 0x00B0
// Start 0 with end -1 selects the whole text; a start of -1 removes the selection.
#define EM_SETSEL 0x00B1
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
// Limits what the user can type or paste, not what WM_SETTEXT puts in.
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// Combo boxes ("COMBOBOX").
#define WC_COMBOBOXA "ComboBox"
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// Has the bits of both CBS_SIMPLE and CBS_DROPDOWN, so the kind must be compared as a two-bit
// number.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
// With CBS_SORT the text goes to its sorted place, so use the returned index for CB_SETITEMDATA.
// CB_INSERTSTRING puts the text where it is told and doesn't sort.
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
// Takes no buffer size, so ask CB_GETLBTEXTLEN first and provide one byte more for the terminator.
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
// An index of -1 clears the selection. The parent gets no CBN_SELCHANGE for it, so code that
// depends on the choice has to be run separately.
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_GETITEMHEIGHT 0x0154
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// Trackbars ("msctls_trackbar32").
#define TRACKBAR_CLASSA "msctls_trackbar32"
#define TRACKBAR_CLASS TRACKBAR_CLASSA
#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
#define TBS_HORZ 0x0000
// One bit means top for a horizontal trackbar and left for a vertical one; TBS_VERT decides.
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010
#define TBS_ENABLESELRANGE 0x0020
#define TBS_FIXEDLENGTH 0x0040
#define TBS_NOTHUMB 0x0080
#define TBS_TOOLTIPS 0x0100
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
// Packs the minimum into the low word and the maximum into the high word of lParam, so 0 to 100 is
// 0x00640000. Limits beyond 16 bits need TBM_SETRANGEMIN and TBM_SETRANGEMAX.
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_SETTOOLTIPS (WM_USER + 29)
#define TBM_GETTOOLTIPS (WM_USER + 30)
// These codes arrive in WM_HSCROLL or WM_VSCROLL and equal the SB_ codes number for number. Just
// the two thumb codes carry a position in the high word, so handlers do better to ask with
// TBM_GETPOS.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// Tooltips ("tooltips_class32"): a trackbar's tooltip asks the trackbar's
// parent for its text with TTN_NEEDTEXTA while the thumb is dragged.
#define TOOLTIPS_CLASSA "tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSA
#define TTN_FIRST (0U - 520U)
#define TTN_GETDISPINFOA (TTN_FIRST - 0)
#define TTN_NEEDTEXTA TTN_GETDISPINFOA
#define TTN_GETDISPINFO TTN_GETDISPINFOA
#define TTN_NEEDTEXT TTN_NEEDTEXTA
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
struct NMTTDISPINFOA
{
    NMHDR hdr;
    // The handler may fill szText or point this at its own text. Such text must outlive the
    // handler, so a local array won't do. szText holds 79 characters and the terminator.
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
typedef NMTTDISPINFOA NMTTDISPINFO;
typedef NMTTDISPINFOA TOOLTIPTEXTA;
typedef NMTTDISPINFOA *LPNMTTDISPINFOA;

// List views ("SysListView32") and their headers ("SysHeader32").
#define WC_LISTVIEWA "SysListView32"
#define WC_LISTVIEW WC_LISTVIEWA
#define WC_HEADERA "SysHeader32"
#define WC_HEADER WC_HEADERA
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_NOSCROLL 0x2000
#define LVS_ALIGNTOP 0x0000
#define LVS_ALIGNLEFT 0x0800
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000
// The LVS_EX_ styles are set with LVM_SETEXTENDEDLISTVIEWSTYLE after creation. As ExStyle of
// CreateWindowEx the same bits would mean WS_EX_ styles.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_HEADERDRAGDROP 0x00000010
#define LVS_EX_FULLROWSELECT 0x00000020

#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_SETITEMA (LVM_FIRST + 6)
// Inserts a whole row, so iSubItem must be 0; the other columns are filled afterwards with
// LVM_SETITEMTEXTA. Use the returned index, since a sorted list may place the row elsewhere than
// iItem.
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
// The search begins after the index in wParam, so start with -1 and pass each result back in until
// -1 returns.
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
// The comparison function receives the lParam values of two items, not their indices, so each item
// needs a telling lParam before sorting.
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
// wParam is a mask of the styles to change and lParam their new values. A mask of 0 replaces the
// whole set.
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA

#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVIR_BOUNDS 0
#define LVIR_LABEL 2
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
// Has the same value as LVHT_ONITEMSTATEICON, and so also passes a test against LVHT_ONITEM
// (0x000E). Check that iItem isn't -1 before taking a hit as one on an item.
#define LVHT_ABOVE 0x0008
#define LVHT_BELOW 0x0010
#define LVHT_TORIGHT 0x0020
#define LVHT_TOLEFT 0x0040
// A marker, not an address. Code that copies or prints pszText must rule it out first.
#define LPSTR_TEXTCALLBACKA ((LPSTR)-1L)

// Counts down from 0xFFFFFF9C, so LVN_COLUMNCLICK is 0xFFFFFF94.
#define LVN_FIRST (0U - 100U)
// Sent before the change, and a TRUE answer prevents it; LVN_ITEMCHANGED comes afterwards and its
// answer is ignored.
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
// The place to free memory that an item's lParam points to, since it is sent for single deletions.
// For LVN_DELETEALLITEMS, answering TRUE suppresses the per-item notifications, so return FALSE if
// they do the freeing.
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_KEYDOWN (LVN_FIRST - 55)

struct LVITEMA
{
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    // Names the state bits that count; bits of state outside this mask are left alone. To deselect
    // an item, set LVIS_SELECTED here and leave state at 0.
    UINT stateMask;
    LPSTR pszText;
    // The size of the pszText buffer when text is read; ignored when text is set.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
typedef LVITEMA LVITEM;
typedef LVITEMA LV_ITEM;

struct LVCOLUMNA
{
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
};
typedef LVCOLUMNA LVCOLUMN;
typedef LVCOLUMNA LV_COLUMN;

// The caller fills in pt in client coordinates, and the list view fills in the rest. LVM_HITTEST
// finds the item; the column comes from LVM_SUBITEMHITTEST.
struct LVHITTESTINFO
{
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

struct NMLISTVIEW
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Compare with uOldState to see what changed: a new selection has LVIS_SELECTED here and not
    // there. One click can bring several notifications, for the item that loses the selection and
    // the one that gains it.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
typedef NMLISTVIEW *LPNMLISTVIEW;
typedef NMLISTVIEW NM_LISTVIEW;

struct NMITEMACTIVATE
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
typedef NMITEMACTIVATE *LPNMITEMACTIVATE;

#pragma pack(push, 1)
// Packing puts flags at offset 14, directly after the 12-byte header and the 2-byte key, for a
// size of 18. Normal alignment would move it to 16 and make the size 20, so sender and receiver
// must both use this layout.
struct NMLVKEYDOWN
{
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
#pragma pack(pop)
typedef NMLVKEYDOWN *LPNMLVKEYDOWN;

// Returns a negative, zero or positive number for the order of the first two values. The third is
// the value given to LVM_SORTITEMS, handy for the column or direction.
typedef int(CALLBACK *PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

#endif
