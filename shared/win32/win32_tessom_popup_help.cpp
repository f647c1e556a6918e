/*
 * Shows a small help window that owns copies of the texts and of the scheme it draws with.
 * ShowPopupHelp builds the record and hands it over as the creation parameter; WM_CREATE stores it
 * in GWL_USERDATA, where painting finds it. Once the window exists, its own procedure frees the
 * record on WM_NCDESTROY, so the caller has no memory to release. The window is created hidden,
 * fitted to the description and only then shown.
 */
#include "shared/win32/win32_tessom_popup_help.h"

#include "rt/tessom_string.h"
#include "shared/win32/win32_tessom_window_utilities.h"

#include <new>

namespace
{

const char PopupHelpClass[] = "TessomPopupHelpClass";
const int32 PopupWidth = 320;
const int32 PopupHeight = 200;
const int32 PopupInset = 10;
const int32 NameTop = 10;
const int32 NameBottom = 30;
const int32 DescriptionTop = 40;

// What the pop-up shows, copied: the window that opened it may go first.
struct PopupHelpRecord
{
    LayoutScheme Scheme;
    char *Name;
    char *Description;
};

// Null means that the allocation failed, and NewPopupRecord relies on that. The caller releases
// the copy with delete[].
char *CopyText(const char *Text)
{
    int32 Length = StringLength(Text);
    char *Copy = new (std::nothrow) char[(size_t)Length + 1];
    if (Copy)
        CopyString(Text ? Text : "", Copy);
    return Copy;
}

// Accepts a half-built record: delete[] on a null text does nothing, so NewPopupRecord can call
// this whichever copy failed.
void FreePopupRecord(PopupHelpRecord *Record)
{
    if (!Record)
        return;
    delete[] Record->Name;
    delete[] Record->Description;
    delete Record;
}

PopupHelpRecord *NewPopupRecord(const char *Name, const char *Description, const LayoutScheme *Scheme)
{
    PopupHelpRecord *Record = new (std::nothrow) PopupHelpRecord();
    if (!Record)
        return nullptr;
    // Scheme must not be null. Its fonts are handles, so the copy shares the fonts themselves and
    // they must outlive the pop-up.
    Record->Scheme = *Scheme;
    Record->Name = CopyText(Name);
    Record->Description = CopyText(Description);
    if (!Record->Name || !Record->Description)
    {
        FreePopupRecord(Record);
        return nullptr;
    }
    return Record;
}

PopupHelpRecord *RecordOf(HWND Window)
{
    // The pointer travels through a LONG, which holds it only where pointers are 32 bits wide.
    // Null before WM_CREATE has run.
    return (PopupHelpRecord *)GetWindowLongA(Window, GWL_USERDATA);
}

// The height the text takes word-wrapped between Left and Right.
int32 WrappedHeight(HDC Context, const char *Text, LONG Left, LONG Right)
{
    // DT_CALCRECT draws nothing and only moves the bottom edge. The font to measure with must
    // already be selected in Context.
    RECT Measure = {Left, 0, Right, 0};
    DrawTextA(Context, Text, -1, &Measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return (int32)(Measure.bottom - Measure.top);
}

void PaintPopupHelp(HWND Window, PopupHelpRecord *Record)
{
    PAINTSTRUCT Paint;
    HDC Context = BeginPaint(Window, &Paint);
    RECT Client;
    GetClientRect(Window, &Client);
    HGDIOBJ Previous = SelectObject(Context, Record->Scheme.LabelFont);
    SetTextColor(Context, SystemColors.GetSystemColor(COLOR_INFOTEXT));
    SetBkColor(Context, SystemColors.GetSystemColor(COLOR_INFOBK));
    FrameRect(Context, &Client, SystemColors.GetSystemColorBrush(COLOR_INFOTEXT));
    LONG Left = PopupInset;
    LONG Right = Client.right - PopupInset;
    int32 NameHeight = WrappedHeight(Context, Record->Name, Left, Right);
    // Centres the name in the band from 10 to 30: a height of 14 starts it at 10 + (20 - 14) / 2 =
    // 13, and a wrapped height of 28 at 6.
    LONG NameY = NameTop + ((NameBottom - NameTop) - NameHeight) / 2;
    RECT NameRect = {Left, NameY, Right, NameY + NameHeight};
    DrawTextA(Context, Record->Name, -1, &NameRect, DT_WORDBREAK | DT_NOPREFIX);
    RECT DescriptionRect = {Left, DescriptionTop, Right, Client.bottom - PopupInset};
    DrawTextA(Context, Record->Description, -1, &DescriptionRect, DT_WORDBREAK | DT_NOPREFIX);
    // The record's font must not stay selected in a context that is being given back.
    if (Previous)
        SelectObject(Context, Previous);
    EndPaint(Window, &Paint);
}

// Shrinks or grows the window so that its bottom lies 10 below the text.
void FitToDescription(HWND Window, PopupHelpRecord *Record)
{
    HDC Context = GetDC(Window);
    if (!Context)
        return;
    HGDIOBJ Previous = SelectObject(Context, Record->Scheme.LabelFont);
    // Measures over the same 300 pixels, 10 to 310, that painting uses, so both wrap alike. A text
    // 42 high gives a window of 40 + 42 + 10 = 92.
    int32 Height = WrappedHeight(Context, Record->Description, PopupInset, PopupWidth - PopupInset);
    if (Previous)
        SelectObject(Context, Previous);
    ReleaseDC(Window, Context);
    SetWindowPos(Window, nullptr, 0, 0, PopupWidth, DescriptionTop + Height + PopupInset,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK PopupHelpWndProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    PopupHelpRecord *Record = RecordOf(Window);
    switch (Message)
    {
    case WM_CREATE:
        SetWindowLongA(Window, GWL_USERDATA, (LONG)((CREATESTRUCTA *)LParam)->lpCreateParams);
        // With the capture, presses over the thread's other windows arrive here too and close the
        // pop-up.
        SetCapture(Window);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // WM_NCDESTROY runs inside this call and frees the record, so Record must not be used
        // after it.
        DestroyWindow(Window);
        return 0;
    case WM_PAINT:
        if (Record)
        {
            PaintPopupHelp(Window, Record);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        // Detached before it is freed, so that no later message finds a dead pointer.
        SetWindowLongA(Window, GWL_USERDATA, 0);
        FreePopupRecord(Record);
        return 0;
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}

void RegisterPopupHelpClass()
{
    static bool Registered = false;
    if (Registered)
        return;
    WNDCLASSA Class = {0, PopupHelpWndProc, 0, 0, GetModuleHandleA(nullptr), nullptr,
                       LoadCursorA(nullptr, IDC_ARROW), SystemColors.GetSystemColorBrush(COLOR_INFOBK), nullptr,
                       PopupHelpClass};
    // A failed registration leaves the flag false, and the next call tries again.
    Registered = RegisterClassA(&Class) != 0;
}

} // namespace

HWND ShowPopupHelp(int32 X, int32 Y, const char *Name, const char *Description, const LayoutScheme *Scheme)
{
    RegisterPopupHelpClass();
    PopupHelpRecord *Record = NewPopupRecord(Name, Description, Scheme);
    if (!Record)
        return nullptr;
    HWND Window = CreateWindowExA(0, PopupHelpClass, "Tessom Exporter Pop-up Help", WS_POPUP, X, Y, PopupWidth,
                                  PopupHeight, nullptr, nullptr, GetModuleHandleA(nullptr), Record);
    if (!Window)
    {
        FreePopupRecord(Record);
        return nullptr;
    }
    // These properties point into the record and are valid only until WM_NCDESTROY frees it.
    SetPropA(Window, "SchemeAtom", (HANDLE)&Record->Scheme);
    SetPropA(Window, "PopupNameAtom", (HANDLE)Record->Name);
    SetPropA(Window, "PopupDescriptionAtom", (HANDLE)Record->Description);
    FitToDescription(Window, Record);
    ShowWindow(Window, SW_SHOW);
    return Window;
}
