/*
 * Gives a long operation a window on the operation's own thread. Creating the frame allocates a
 * record in WM_CREATE and attaches it to GWL_USERDATA; OpenProgressWindow then diverts the global
 * log callback to it. Progress calls change the record, repaint directly and dispatch waiting
 * messages, which is how a press on Cancel gets through while the operation is busy. The record
 * can outlive the window: its Window field is then null, and CloseProgressWindow must still be
 * called to free it. WaitForProgressWindow has to come before that call.
 */
#include "shared/win32/win32_tessom_progress_window.h"

#include "rt/tessom_format.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_string.h"
#include "shared/win32/win32_tessom_logo.h"
#include "shared/win32/win32_tessom_window_utilities.h"

#include <cmath>
#include <cstdarg>

namespace
{

const char ProgressWindowClass[] = "TessomProgressWindowClass";
const char ResultWindowClass[] = "TessomResultGLWindowClass";
const UINT_PTR AnimationTimer = 1;

LRESULT CALLBACK ProgressWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

void RegisterProgressClasses()
{
    static bool Registered = false;
    if (Registered)
        return;
    HINSTANCE Module = GetModuleHandleA(nullptr);
    WNDCLASSA Class = {0, ProgressWindowProc, 0, 0, Module, LoadIconA(Module, MAKEINTRESOURCEA(101)),
                       LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr, ProgressWindowClass};
    // RegisterClassA refuses a name that is already taken, so a class left under this name is
    // removed first. When there is none, the call merely fails.
    UnregisterClassA(ProgressWindowClass, Module);
    RegisterClassA(&Class);
    WNDCLASSA Result = {CS_HREDRAW | CS_VREDRAW | CS_OWNDC, DefWindowProcA, 0, 0, Module, nullptr,
                        LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr, ResultWindowClass};
    UnregisterClassA(ResultWindowClass, Module);
    RegisterClassA(&Result);
    Registered = true;
}

ProgressWindow *RecordOf(HWND Window)
{
    // Null until CreateProgressRecord has run and again after DestroyProgressRecord, so the window
    // procedure checks it before each use.
    return (ProgressWindow *)GetWindowLongA(Window, GWL_USERDATA);
}

bool Live(const ProgressWindow *Window)
{
    // False for a null record and also for one whose window was destroyed while the caller still
    // held it.
    return Window && Window->Window;
}

// Silently cut: these are display lines.
void CopyDisplayText(char *Destination, const char *Source)
{
    int32 Length = 0;
    // A null source gives an empty line. With a capacity of 512, a text of 600 characters keeps
    // its first 511 and the terminator.
    while (Source && Source[Length] && Length < ProgressTextCapacity - 1)
    {
        Destination[Length] = Source[Length];
        ++Length;
    }
    Destination[Length] = 0;
}

// While Total is 0 this cuts positive counts back to 0, so items counted before SetProgressTotal
// leave the bar empty.
void ClampCount(ProgressWindow *Window)
{
    if (Window->Count > Window->Total)
        Window->Count = Window->Total;
}

// What the pane shows also goes to standard error while the log echoes
// there (batch use, where nobody sees the window).
void AppendProgressLog(ProgressWindow *Window, const char *Text)
{
    EchoLogText(Text);
    int Length = GetWindowTextLengthA(Window->LogPane);
    // An empty selection at the very end turns the replacement below into an append. ES_READONLY
    // stops the user's typing, not this message.
    SendMessageA(Window->LogPane, EM_SETSEL, (WPARAM)Length, (LPARAM)Length);
    SendMessageA(Window->LogPane, EM_REPLACESEL, FALSE, (LPARAM)Text);
}

// Derives every measure from the font height. With H = 16 the margin is 5, the logo runs from 5 to
// 77, the three text lines from 5 to 53, the bar from 56 to 77, and the buttons are 20 high.
void LayoutProgressWindow(ProgressWindow *Window, RECT Client)
{
    HWND Frame = Window->Window;
    int32 H = GetWindowFontHeight(Frame);
    int32 Margin = H / 3;
    int32 LogoHeight = 4 * H + H / 2;
    int32 LogoWidth = (int32)std::lround((real32)LogoHeight * LogoAspectRatio());
    Window->LogoRect = {Margin, Margin, Margin + LogoWidth, Margin + LogoHeight};
    Window->TextRect = {Window->LogoRect.right + H / 2, Window->LogoRect.top, Client.right - Margin,
                        Window->LogoRect.top + 3 * H};
    Window->BarRect = {Window->TextRect.left, 3 * H + H / 2, Window->TextRect.right, Window->LogoRect.bottom};

    HFONT Font = GetDefaultFont();
    LONG ButtonBottom = Client.bottom - H / 2;
    LONG ButtonTop = Client.bottom - 5 * H / 4 - H / 2;
    LONG CancelRight = Client.right - Margin;
    // The buttons are placed from the right edge inwards, since the place of Minimize depends on
    // the width of Cancel. The extra 40 leaves 20 pixels on either side of the text.
    LONG CancelLeft = CancelRight - (GetWindowTextWidth(Window->CancelButton, Font) + 40);
    LONG MinimizeRight = CancelLeft - H / 2;
    LONG MinimizeLeft = MinimizeRight - (GetWindowTextWidth(Window->MinimizeButton, Font) + 40);
    SetWindowRect(Window->CancelButton, RECT{CancelLeft, ButtonTop, CancelRight, ButtonBottom});
    SetWindowRect(Window->MinimizeButton, RECT{MinimizeLeft, ButtonTop, MinimizeRight, ButtonBottom});
    SetWindowRect(Window->CloseCheckbox,
                  RECT{Margin, ButtonTop, Margin + GetWindowTextWidth(Window->CloseCheckbox, Font) + 30, ButtonBottom});
    // The log pane takes all the height left between the logo and the button row, so it alone
    // grows when the window gets taller.
    SetWindowRect(Window->LogPane,
                  RECT{Margin, Window->LogoRect.bottom + H / 2, Client.right - Margin, ButtonTop - H / 2});
    // Strips that PaintProgressWindow refills on each pass; they follow the client size and must
    // be worked out again whenever it changes.
    Window->RightMargin = {Window->TextRect.right, 0, Client.right, Client.bottom};
    Window->BottomMargin = {0, ButtonBottom, Client.right, Client.bottom};
}

void DrawCentredLine(HDC Context, RECT Line, const char *Text)
{
    int32 Width = 0;
    GetDCTextExtent(Context, Text, &Width, nullptr);
    // A text 120 wide in a line from 100 to 500 starts at 100 + (400 - 120) / 2 = 240. A text
    // wider than the line starts left of it and is clipped at both ends.
    int X = (int)(Line.left + ((Line.right - Line.left) - Width) / 2);
    // ETO_OPAQUE fills the whole line rectangle along with the text, so nothing of a longer
    // earlier text remains.
    ExtTextOutA(Context, X, (int)Line.top, ETO_OPAQUE | ETO_CLIPPED, &Line, Text, (UINT)StringLength(Text), nullptr);
}

void PaintBar(ProgressWindow *Window, HDC Context, int32 H)
{
    // A total of 0 shows as an empty bar instead of dividing by zero. A count of 2 out of 8 gives
    // 0.25, which fills 50 of 200 inner pixels and reads 25%.
    real32 Fraction = Window->Total != 0 ? (real32)Window->Count / (real32)Window->Total : 0.0f;
    RECT Bar = Window->BarRect;
    DrawEdge(Context, &Bar, EDGE_SUNKEN, BF_RECT);
    RECT Inner = {Bar.left + 2, Bar.top + 2, Bar.right - 2, Bar.bottom - 2};
    LONG Filled = (LONG)std::lround((real32)(Inner.right - Inner.left) * Fraction);
    RECT Done = {Inner.left, Inner.top, Inner.left + Filled, Inner.bottom};
    // Begins exactly where the filled part ends, so the two cover the whole inside and no earlier
    // state shows through.
    RECT Rest = {Inner.left + Filled, Inner.top, Inner.right, Inner.bottom};
    FillRect(Context, &Done, SystemColors.GetSystemColorBrush(COLOR_ACTIVECAPTION));
    FillRect(Context, &Rest, SystemColors.GetSystemColorBrush(COLOR_BTNFACE));

    char Percentage[16];
    FormatText(sizeof(Percentage), Percentage, "%d%%", (int32)std::lround(Fraction * 100.0f));
    int32 Width = 0;
    GetDCTextExtent(Context, Percentage, &Width, nullptr);
    int X = (int)((Bar.left + Bar.right) / 2 - Width / 2);
    int Y = (int)((Bar.top + Bar.bottom) / 2 - H / 2);
    int Length = StringLength(Percentage);
    SetBkMode(Context, TRANSPARENT);
    SetTextColor(Context, RGB(0, 0, 0));
    // Black one pixel down and right, then white on top: the outline keeps the figure readable
    // over both the filled and the empty part.
    TextOutA(Context, X + 1, Y + 1, Percentage, Length);
    SetTextColor(Context, RGB(255, 255, 255));
    TextOutA(Context, X, Y, Percentage, Length);
}

void PaintLogo(ProgressWindow *Window, HDC Context)
{
    // The state before the first timer tick and at each restart of the animation: there is no
    // segment to draw, so the area is just cleared.
    if (Window->DottedCount == 0 && Window->SolidCount == 0)
    {
        FillRect(Context, &Window->LogoRect, SystemColors.GetSystemColorBrush(COLOR_BTNFACE));
        return;
    }
    HGDIOBJ Previous = SelectObject(Context, Window->DottedPen);
    DrawBezierOutline(Context, Window->LogoRect, Window->DottedCount);
    // The solid segments must come second, because they are drawn over the dotted outline that is
    // already complete by then.
    SelectObject(Context, Window->SolidPen);
    DrawBezierOutline(Context, Window->LogoRect, Window->SolidCount);
    if (Previous)
        SelectObject(Context, Previous);
}

// Serves both WM_PAINT and RepaintProgress, so it may rely only on the record and must set up the
// colours and modes of Context itself.
void PaintProgressWindow(ProgressWindow *Window, HDC Context, const RECT &Update)
{
    int32 H = GetDCTextHeight(Context);
    HBRUSH Face = SystemColors.GetSystemColorBrush(COLOR_BTNFACE);
    FillRect(Context, &Update, Face);
    SetTextColor(Context, RGB(0, 0, 0));
    SetBkColor(Context, SystemColors.GetSystemColor(COLOR_BTNFACE));
    // Set before the lines are drawn, since PaintBar further down switches to transparent white
    // text.
    SetBkMode(Context, OPAQUE);
    const char *Lines[3] = {Window->Title, Window->Stage, Window->Item};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        RECT Line = {Window->TextRect.left, Window->TextRect.top + Index * H, Window->TextRect.right,
                     Window->TextRect.top + (Index + 1) * H};
        DrawCentredLine(Context, Line, Lines[Index]);
    }
    PaintBar(Window, Context, H);
    PaintLogo(Window, Context);
    FillRect(Context, &Window->RightMargin, Face);
    FillRect(Context, &Window->BottomMargin, Face);
}

// Paints the texts, the bar and the logo through a device context of the
// window, outside WM_PAINT.
void RepaintProgress(ProgressWindow *Window)
{
    HDC Context = GetDC(Window->Window);
    if (!Context)
        return;
    // Ends at the bottom of the logo; the log pane and the buttons lie below and are windows that
    // paint themselves.
    RECT Area = {0, 0, Window->TextRect.right, Window->LogoRect.bottom};
    PaintProgressWindow(Window, Context, Area);
    ReleaseDC(Window->Window, Context);
}

// Pumping runs the handlers of the thread's windows, CancelProgress among them, and may even
// destroy this window. Callers must not assume that Window->Window is still set afterwards.
void RefreshProgressWindow(ProgressWindow *Window)
{
    RepaintProgress(Window);
    PumpWindowMessages();
}

// UserData is the record given to SetLogCallback. Each log line repaints and pumps, so an
// operation that does nothing but log stays responsive as well.
void ProgressLogCallback(int32, int32, const char *Message, void *UserData)
{
    ProgressWindow *Window = (ProgressWindow *)UserData;
    if (!Live(Window))
        return;
    AppendProgressLog(Window, Message);
    AppendProgressLog(Window, "\r\n");
    RefreshProgressWindow(Window);
}

// Compares function and record, so that a callback somebody else has installed since is not
// replaced when this window puts the previous one back.
bool LogRoutedTo(const ProgressWindow *Window)
{
    LogCallback Current = GetLogCallback();
    return Current.Function == ProgressLogCallback && Current.UserData == Window;
}

// Children begin with no size; LayoutProgressWindow places them when WM_SIZE arrives.
HWND CreateChild(ProgressWindow *Window, DWORD ExStyle, const char *Class, const char *Text, DWORD Style)
{
    return CreateWindowExA(ExStyle, Class, Text, WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0, Window->Window, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Runs inside CreateWindowExA, so the record is in place when that call returns to
// OpenProgressWindow. The -1 on a failed allocation makes the creation itself fail.
LRESULT CreateProgressRecord(HWND Frame)
{
    ProgressWindow *Window = (ProgressWindow *)TessomAllocate(sizeof(ProgressWindow));
    if (!Window)
        return -1;
    // The length is given in 4-byte words, so the size of the record must stay a multiple of 4.
    FillWords(sizeof(ProgressWindow) / 4, 0, Window);
    Window->Window = Frame;
    // Applies when the parent was never minimized: WaitForProgressWindow then simply shows it.
    Window->ParentShowState = SW_SHOW;
    SetWindowLongA(Frame, GWL_USERDATA, (LONG)Window);
    COLORREF Caption = SystemColors.GetSystemColor(COLOR_ACTIVECAPTION);
    Window->DottedPen = CreatePen(PS_DOT, 0, Caption);
    Window->SolidPen = CreatePen(PS_SOLID, 0, Caption);
    Window->LogPane = CreateChild(Window, WS_EX_CLIENTEDGE, "EDIT", "",
                                  ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL |
                                      WS_HSCROLL);
    Window->CloseCheckbox = CreateButton(0, "Close when complete", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 0,
                                         0, Frame);
    Window->MinimizeButton = CreateButton(0, "Minimize until complete", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                                          0, 0, Frame);
    Window->CancelButton = CreateButton(0, "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0, Frame);
    SetTimer(Frame, AnimationTimer, 100, nullptr);
    // Comes after the last child is created, as it reaches only those that exist.
    SetFontOnChildren(Frame, GetDefaultFont());
    return 0;
}

// When the window goes without CloseProgressWindow (its owner was
// destroyed), the record stays for the caller, who still holds it, and
// CloseProgressWindow frees it later; the log no longer reaches it.
void DestroyProgressRecord(HWND Frame)
{
    ProgressWindow *Window = RecordOf(Frame);
    if (!Window)
        return;
    KillTimer(Frame, AnimationTimer);
    DeleteObject(Window->DottedPen);
    DeleteObject(Window->SolidPen);
    // Detached first, so the messages that still follow WM_DESTROY find no record.
    SetWindowLongA(Frame, GWL_USERDATA, 0);
    // CloseProgressWindow has already put the log back and no longer needs the record, so it goes
    // here.
    if (Window->Closing)
    {
        TessomDeallocate(Window);
        return;
    }
    if (LogRoutedTo(Window))
        SetLogCallback(Window->PreviousLog);
    // This is what makes Live answer false from now on.
    Window->Window = nullptr;
}

void MinimizeUntilComplete(ProgressWindow *Window)
{
    // With a parent, the parent is minimized instead, and Windows hides the progress window it
    // owns along with it.
    if (!Window->Parent)
    {
        ShowWindow(Window->Window, SW_MINIMIZE);
        return;
    }
    // Must be asked before minimizing, because a minimized window no longer counts as zoomed.
    // WaitForProgressWindow uses the answer.
    Window->ParentShowState = IsZoomed(Window->Parent) ? SW_MAXIMIZE : SW_RESTORE;
    ShowWindow(Window->Parent, SW_MINIMIZE);
}

// Adds one segment per tick: first dotted, then solid over it, then back to nothing. With 10
// segments a round takes 10 + 10 + 1 = 21 ticks, or 2.1 seconds at 100 milliseconds each.
void AnimateLogo(ProgressWindow *Window)
{
    if (Window->DottedCount < LogoSegmentCount())
        ++Window->DottedCount;
    else if (Window->SolidCount < LogoSegmentCount())
        ++Window->SolidCount;
    else
        Window->DottedCount = Window->SolidCount = 0;
    RepaintProgress(Window);
}

LRESULT CALLBACK ProgressWindowProc(HWND Frame, UINT Message, WPARAM WParam, LPARAM LParam)
{
    ProgressWindow *Window = RecordOf(Frame);
    switch (Message)
    {
    case WM_CREATE:
        return CreateProgressRecord(Frame);
    case WM_DESTROY:
        DestroyProgressRecord(Frame);
        return 0;
    case WM_SIZE:
        if (Window)
        {
            RECT Client;
            GetClientRect(Frame, &Client);
            LayoutProgressWindow(Window, Client);
        }
        return 0;
    case WM_PAINT:
        if (Window)
        {
            PAINTSTRUCT Paint;
            HDC Context = BeginPaint(Frame, &Paint);
            PaintProgressWindow(Window, Context, Paint.rcPaint);
            EndPaint(Frame, &Paint);
            return 0;
        }
        break;
    // Swallowed, so Alt+F4 or the caption cannot destroy the window under a running operation.
    case WM_CLOSE:
        return 0;
    // First sent before WM_CREATE, so it is answered without the record.
    case WM_GETMINMAXINFO:
        ((MINMAXINFO *)LParam)->ptMinTrackSize = POINT{500, 300};
        return 0;
    case WM_COMMAND:
        if (Window && (HWND)LParam == Window->CancelButton)
            CancelProgress(Window);
        else if (Window && (HWND)LParam == Window->MinimizeButton)
            MinimizeUntilComplete(Window);
        return 0;
    case WM_TIMER:
        if (Window && WParam == AnimationTimer)
            AnimateLogo(Window);
        return 0;
    case WM_CTLCOLORSTATIC:
        // A read-only edit control asks for its colours with this message and not with
        // WM_CTLCOLOREDIT; the white brush makes it look like an ordinary text pane.
        if (Window && (HWND)LParam == Window->LogPane)
            return (LRESULT)GetStockObject(WHITE_BRUSH);
        break;
    }
    return DefWindowProcA(Frame, Message, WParam, LParam);
}

} // namespace

void PumpWindowMessages(void)
{
    MSG Message;
    // The null window takes messages for all windows of the thread, so handlers of the caller's
    // other windows may run in the middle of the operation.
    while (PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&Message);
        DispatchMessageA(&Message);
    }
}

ProgressWindow *OpenProgressWindow(HWND Parent, bool32 CloseWhenComplete)
{
    RegisterProgressClasses();
    RECT Around = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (Parent)
    {
        // Progress calls dispatch the parent's messages too; if it stayed enabled, the user could
        // start something else from it while the operation runs.
        EnableWindow(Parent, FALSE);
        GetWindowRect(Parent, &Around);
    }
    // Half of the 600 by 400 window is taken from the centre. On a screen of 1280 by 1024 without
    // a parent this gives 340 and 312.
    int X = (int)(Around.left + (Around.right - Around.left) / 2 - 300);
    int Y = (int)(Around.top + (Around.bottom - Around.top) / 2 - 200);
    DWORD Style = WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (Parent ? WS_POPUP : WS_OVERLAPPED);
    HWND Frame = CreateWindowExA(0, ProgressWindowClass, "", Style, X, Y, 600, 400, Parent, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ProgressWindow *Window = Frame ? RecordOf(Frame) : nullptr;
    if (!Window)
    {
        // The parent must never stay disabled behind a window that is not there.
        if (Parent)
            EnableWindow(Parent, TRUE);
        return nullptr;
    }
    Window->Parent = Parent;
    // Saved before the line below replaces it; the other order would save this window's own
    // callback.
    Window->PreviousLog = GetLogCallback();
    SetLogCallback(LogCallback{ProgressLogCallback, Window});
    SendMessageA(Window->CloseCheckbox, BM_SETCHECK, CloseWhenComplete ? BST_CHECKED : BST_UNCHECKED, 0);
    ShowWindow(Frame, SW_RESTORE);
    // Lets the window appear and paint before the operation begins its work.
    PumpWindowMessages();
    return Window;
}

void CloseProgressWindow(ProgressWindow *Window)
{
    if (!Window)
        return;
    if (LogRoutedTo(Window))
        SetLogCallback(Window->PreviousLog);
    // Enabled before the window is destroyed: with a disabled owner, Windows would activate some
    // other window. The parent may be gone already, hence IsWindow.
    if (Window->Parent && IsWindow(Window->Parent))
        EnableWindow(Window->Parent, TRUE);
    // The window went first, with its owner, and DestroyProgressRecord left the record for this
    // call to free.
    if (!Window->Window)
    {
        TessomDeallocate(Window);
        return;
    }
    // Tells DestroyProgressRecord, which runs inside DestroyWindow, to free the record. Window is
    // a dead pointer once that call returns.
    Window->Closing = 1;
    DestroyWindow(Window->Window);
}

void SetProgressTitle(ProgressWindow *Window, const char *Text)
{
    if (!Live(Window))
        return;
    CopyDisplayText(Window->Title, Text);
    SetWindowTextA(Window->Window, Window->Title);
    RefreshProgressWindow(Window);
}

void SetProgressStage(ProgressWindow *Window, const char *Text)
{
    if (!Live(Window))
        return;
    // The log gets the text in full, while the stage line below keeps at most 511 characters.
    AppendProgressLog(Window, Text ? Text : "");
    AppendProgressLog(Window, "\r\n");
    CopyDisplayText(Window->Stage, Text);
    RefreshProgressWindow(Window);
}

void AddProgressItem(ProgressWindow *Window, const char *Name)
{
    if (!Live(Window))
        return;
    const char *Shown = Name ? Name : "(unnamed)";
    AppendProgressLog(Window, "    ");
    AppendProgressLog(Window, Shown);
    AppendProgressLog(Window, "\r\n");
    CopyDisplayText(Window->Item, Shown);
    ++Window->Count;
    ClampCount(Window);
    RefreshProgressWindow(Window);
}

void SetProgressItem(ProgressWindow *Window, const char *Text)
{
    if (!Live(Window))
        return;
    CopyDisplayText(Window->Item, Text);
    ++Window->Count;
    ClampCount(Window);
    RefreshProgressWindow(Window);
}

void SetProgressTotal(ProgressWindow *Window, int32 Total)
{
    if (!Live(Window))
        return;
    Window->Total = Total;
    Window->Count = 0;
    RefreshProgressWindow(Window);
}

void AdvanceProgress(ProgressWindow *Window, int32 Steps)
{
    if (!Live(Window))
        return;
    Window->Count += Steps;
    ClampCount(Window);
    RefreshProgressWindow(Window);
}

void SetProgressCount(ProgressWindow *Window, int32 Count)
{
    if (!Live(Window))
        return;
    Window->Count = Count;
    ClampCount(Window);
    RefreshProgressWindow(Window);
}

bool32 ProgressContinues(ProgressWindow *Window)
{
    // After the window is gone the flag in the record still answers, so an earlier Cancel is not
    // forgotten.
    if (!Live(Window))
        return Window ? !Window->Cancelled : true;
    // Pumps before reading the flag, so a click still waiting in the queue counts in this very
    // answer.
    RefreshProgressWindow(Window);
    return !Window->Cancelled;
}

void ProgressPrintf(ProgressWindow *Window, const char *Format, ...)
{
    if (!Live(Window))
        return;
    // Lives on the stack, so the calling thread needs this much room to spare.
    char Text[32768];
    va_list Arguments;
    va_start(Arguments, Format);
    FormatTextV(sizeof(Text), Text, Format, Arguments);
    va_end(Arguments);
    AppendProgressLog(Window, Text);
    AppendProgressLog(Window, "\r\n");
}

void WaitForProgressWindow(ProgressWindow *Window)
{
    if (!Live(Window))
        return;
    // Read only now, so the user can change the checkbox at any time during the operation.
    if (SendMessageA(Window->CloseCheckbox, BM_GETCHECK, 0, 0) == BST_CHECKED)
    {
        if (Window->Parent)
            ShowWindow(Window->Parent, Window->ParentShowState);
        return;
    }
    EnableWindow(Window->CloseCheckbox, FALSE);
    EnableWindow(Window->MinimizeButton, FALSE);
    // The button keeps its handler: a press still runs CancelProgress, and the flag it sets ends
    // the loop below. Whoever needs to know whether the operation was cancelled must ask before
    // this wait.
    SetWindowTextA(Window->CancelButton, "Close");
    if (Window->Parent)
    {
        EnableWindow(Window->Parent, TRUE);
        ShowWindow(Window->Parent, Window->ParentShowState);
        // Disabled again at once, so the parent can be seen but takes no input until
        // CloseProgressWindow enables it.
        EnableWindow(Window->Parent, FALSE);
    }
    ShowWindow(Window->Window, SW_RESTORE);
    // Until Close is pressed, or the thread is asked to quit.
    while (Live(Window) && !Window->Cancelled && DispatchNextMessage())
    {
    }
}

void CancelProgress(ProgressWindow *Window)
{
    if (!Window)
        return;
    // Set even when the window is gone, because ProgressContinues still reads it then.
    Window->Cancelled = 1;
    if (!Window->Window)
        return;
    EnableWindow(Window->CancelButton, FALSE);
    EnableWindow(Window->CloseCheckbox, FALSE);
}
