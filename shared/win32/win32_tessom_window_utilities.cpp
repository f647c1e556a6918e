/*
 * Thin helpers over the ANSI Win32 calls for fonts, text measuring, window placement, buttons,
 * menus and one step of a message loop. The functions that measure for a window borrow its device
 * context, leave the measuring to GetDCTextHeight or GetDCTextExtent, and give the context back
 * afterwards. Measuring and menu failures come back as plain values, such as a height of 20, an
 * extent of 0 by 0 or an id of 0. The state that lasts between calls is the font cached in
 * GetDefaultFont and the SystemColors table.
 */
#include "shared/win32/win32_tessom_window_utilities.h"

#include "rt/tessom_string.h"

SystemColorTable SystemColors = {GetSysColor, GetSysColorBrush};

HFONT GetDefaultFont(void)
{
    static HFONT Font = nullptr;
    // A failed creation leaves Font null, so the next call tries again. Callers share this one
    // handle and must not delete it.
    if (!Font)
        Font = CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    return Font;
}

void SetWindowFont(HWND Window, HFONT Font)
{
    SendMessageA(Window, WM_SETFONT, (WPARAM)Font, TRUE);
}

void SetFontOnChildren(HWND Window, HFONT Font)
{
    // The IsWindow test ends the walk when a handle in the chain no longer names a window.
    for (HWND Child = GetWindow(Window, GW_CHILD); Child && IsWindow(Child); Child = GetWindow(Child, GW_HWNDNEXT))
        SetWindowFont(Child, Font);
}

int32 GetDCTextHeight(HDC Context)
{
    TEXTMETRICA Metrics;
    if (!Context || !GetTextMetricsA(Context, &Metrics))
        return 20;
    return (int32)Metrics.tmHeight;
}

int32 GetWindowFontHeight(HWND Window)
{
    HDC Context = GetDC(Window);
    int32 Height = GetDCTextHeight(Context);
    // Without a context the height is already the fallback of 20 and there is nothing to release.
    if (Context)
        ReleaseDC(Window, Context);
    return Height;
}

int32 GetFontHeight(HWND Window, HFONT Font)
{
    HDC Context = GetDC(Window);
    if (!Context)
        return GetDCTextHeight(nullptr);
    HGDIOBJ Previous = SelectObject(Context, Font);
    int32 Height = GetDCTextHeight(Context);
    // The earlier font goes back before the release, so that Font is not left selected and its
    // owner can delete it.
    if (Previous)
        SelectObject(Context, Previous);
    ReleaseDC(Window, Context);
    return Height;
}

void GetDCTextExtent(HDC Context, const char *Text, int32 *Width, int32 *Height)
{
    SIZE Extent = {0, 0};
    // The reset makes a failed measurement 0 by 0, whatever the call left in Extent.
    if (!Context || !Text || !GetTextExtentPoint32A(Context, Text, StringLength(Text), &Extent))
        Extent = {0, 0};
    // Either output may be null; GetWindowTextWidth asks for the width alone.
    if (Width)
        *Width = (int32)Extent.cx;
    if (Height)
        *Height = (int32)Extent.cy;
}

void GetTextExtent(HWND Window, HFONT Font, const char *Text, int32 *Width, int32 *Height)
{
    HDC Context = GetDC(Window);
    if (!Context)
    {
        // Called even without a context, so that the caller's outputs become 0 instead of keeping
        // old values.
        GetDCTextExtent(nullptr, Text, Width, Height);
        return;
    }
    HGDIOBJ Previous = SelectObject(Context, Font);
    GetDCTextExtent(Context, Text, Width, Height);
    if (Previous)
        SelectObject(Context, Previous);
    ReleaseDC(Window, Context);
}

int32 GetWindowTextWidth(HWND Window, HFONT Font)
{
    char Text[256];
    GetWindowTextA(Window, Text, sizeof(Text));
    int32 Width = 0;
    GetTextExtent(Window, Font, Text, &Width, nullptr);
    return Width;
}

void SetWindowRect(HWND Window, RECT Rect)
{
    // RECT holds edges but SetWindowPos wants a size: left 10 and right 110 give a width of 100.
    SetWindowPos(Window, nullptr, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top,
                 SWP_NOZORDER);
}

WindowBox CenterRectInRect(RECT Outer, int32 Width, int32 Height)
{
    int32 OuterWidth = (int32)(Outer.right - Outer.left);
    int32 OuterHeight = (int32)(Outer.bottom - Outer.top);
    // Outer from 100 to 500 with Width 101 gives X = 100 + 200 - 50 = 250. A box wider than Outer
    // starts to the left of it.
    return WindowBox{(int32)Outer.left + OuterWidth / 2 - Width / 2, (int32)Outer.top + OuterHeight / 2 - Height / 2,
                     Width, Height};
}

WindowBox GetCenteredWindowRect(HWND Window, int32 Width, int32 Height)
{
    RECT Outer = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // If GetWindowRect fails, Outer still holds the screen's rectangle.
    if (Window)
        GetWindowRect(Window, &Outer);
    return CenterRectInRect(Outer, Width, Height);
}

bool32 DispatchNextMessage(void)
{
    MSG Message;
    BOOL Got = GetMessageA(&Message, nullptr, 0, 0);
    // GetMessageA returns -1 on failure, so testing for 0 alone would dispatch a message that was
    // not filled in.
    if (Got <= 0)
    {
        if (Got == 0)
            PostQuitMessage((int)Message.wParam);
        return false;
    }
    TranslateMessage(&Message);
    DispatchMessageA(&Message);
    return true;
}

HWND CreateButton(DWORD ExStyle, const char *Text, DWORD Style, int32 X, int32 Y, int32 Width, int32 Height,
                  HWND Parent)
{
    return CreateWindowExA(ExStyle, "BUTTON", Text, Style, X, Y, Width, Height, Parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

void AppendSubmenu(HMENU Menu, const char *Text, HMENU Submenu)
{
    AppendMenuA(Menu, MF_POPUP | MF_STRING, (UINT_PTR)Submenu, Text);
}

UINT AddMenuItem(HMENU Menu, const char *Text, bool32 Checked, bool32 Enabled, ULONG_PTR Data)
{
    int Count = GetMenuItemCount(Menu);
    if (Count < 0)
        return 0;
    MENUITEMINFOA Item = {};
    Item.cbSize = sizeof(MENUITEMINFOA);
    Item.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE | MIIM_DATA;
    Item.fType = MFT_STRING;
    Item.fState = (Checked ? MFS_CHECKED : 0) | (Enabled ? 0 : MFS_GRAYED | MFS_DISABLED);
    // An empty menu gives id 1, which leaves 0 free to mean failure.
    Item.wID = (UINT)Count + 1;
    Item.dwItemData = Data;
    Item.dwTypeData = (LPSTR)Text;
    Item.cch = (UINT)StringLength(Text);
    if (!InsertMenuItemA(Menu, (UINT)Count, TRUE, &Item))
        return 0;
    return Item.wID;
}

ULONG_PTR GetMenuItemData(HMENU Menu, UINT CommandId)
{
    MENUITEMINFOA Item = {};
    Item.cbSize = sizeof(MENUITEMINFOA);
    Item.fMask = MIIM_DATA;
    // FALSE makes the lookup go by command id, not position. An item that stores 0 cannot be told
    // from a missing one.
    if (!GetMenuItemInfoA(Menu, CommandId, FALSE, &Item))
        return 0;
    return Item.dwItemData;
}
