#ifndef WIN32_TESSOM_WINDOW_UTILITIES_H
#define WIN32_TESSOM_WINDOW_UTILITIES_H

// What every window of the system shares: the one default font, the system
// colours, text measuring, placing and centring windows, and buttons and
// menus. Everything runs on the calling thread.

#include "rt/tessom_types.h"
#include "standin/win32/windows.h"

// The default font, created on the first call and kept for the life of the
// process (never deleted): 16 pixels high, normal weight, "MS Sans Serif".
HFONT GetDefaultFont(void);

// System colours and their brushes; painting code calls them through this
// table (GetSysColor and GetSysColorBrush).
struct SystemColorTable
{
    DWORD(WINAPI *GetSystemColor)(int Index);
    HBRUSH(WINAPI *GetSystemColorBrush)(int Index);
};
extern SystemColorTable SystemColors;

// WM_SETFONT with redraw to the window, or to each of its direct children
// (first child through the next-sibling chain).
void SetWindowFont(HWND Window, HFONT Font);
void SetFontOnChildren(HWND Window, HFONT Font);

// Text heights (tmHeight): of the device context's selected font (20 when
// the metrics cannot be had), of a fresh device context of the window (the
// system font), and of the window's device context with Font selected.
int32 GetDCTextHeight(HDC Context);
int32 GetWindowFontHeight(HWND Window);
int32 GetFontHeight(HWND Window, HFONT Font);

// The extent of the whole text in the device context, or in a device context
// of the window with Font selected; 0 by 0 when it cannot be measured.
void GetDCTextExtent(HDC Context, const char *Text, int32 *Width, int32 *Height);
void GetTextExtent(HWND Window, HFONT Font, const char *Text, int32 *Width, int32 *Height);
// The width of the window's own text (its first 255 characters) in a device
// context of the window with Font selected; 0 when it cannot be measured.
int32 GetWindowTextWidth(HWND Window, HFONT Font);

// A window's box: position and size.
struct WindowBox
{
    int32 X;
    int32 Y;
    int32 Width;
    int32 Height;
};

// Moves and sizes the window to the rectangle, keeping its Z order.
void SetWindowRect(HWND Window, RECT Rect);
// A box of the size centred in Outer (integer halves of both sizes).
WindowBox CenterRectInRect(RECT Outer, int32 Width, int32 Height);
// A box of the size centred on the window's rectangle, or on the screen when
// Window is null.
WindowBox GetCenteredWindowRect(HWND Window, int32 Width, int32 Height);

// Waits for the thread's next message and dispatches it. False, dispatching
// nothing, when the wait fails or the thread is asked to quit; the quit
// message is then posted again for the loop that owns the thread.
bool32 DispatchNextMessage(void);

// A "BUTTON" of the process's main module without a control id.
HWND CreateButton(DWORD ExStyle, const char *Text, DWORD Style, int32 X, int32 Y, int32 Width, int32 Height,
                  HWND Parent);

// Appends a pop-up item opening Submenu.
void AppendSubmenu(HMENU Menu, const char *Text, HMENU Submenu);
// Adds a string item at the end with the command id item count + 1, checked
// and greyed as asked and carrying Data; returns the id (0 when the menu
// would not take it).
UINT AddMenuItem(HMENU Menu, const char *Text, bool32 Checked, bool32 Enabled, ULONG_PTR Data);
// The data of the item with that command id; 0 when there is none.
ULONG_PTR GetMenuItemData(HMENU Menu, UINT CommandId);

#endif
