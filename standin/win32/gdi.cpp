// Device contexts, pens, brushes and fonts, deterministic text metrics, the
// system colours, and the drawing calls, each recorded on the window painted.

#include "standin/win32/window_table.h"

#include <algorithm>
#include <cstring>

namespace standin
{
namespace
{

// Registers the object and hands its ownership to the table; DeleteObject or ReleaseDC deletes it
// later. Handles go up by 4 and are not handed out again here, so a stale handle does not come to
// name a newer object.
uintptr_t NewGdiHandleLocked(GdiObject *Object)
{
    LayerState &Layer = State();
    uintptr_t Handle = Layer.NextGdiHandle;
    Layer.NextGdiHandle += 4;
    Layer.Gdi[Handle] = Object;
    return Handle;
}

// Answers null for an unknown handle and for a pen, brush or font passed as a context. The pointer
// leads into the table's object, so it may be used only while the lock is held.
ContextData *FindContextLocked(HDC Context)
{
    GdiObject *Object = FindGdi(Context);
    return Object && Object->Kind == GdiContext ? &Object->Context : nullptr;
}

// A new context starts with stock objects selected, named by the same 0x100 + index handles that
// GetStockObject gives: SYSTEM_FONT is 13, so the font is 0x10D. SelectObject therefore has a
// previous handle to return from the first call on.
HDC NewContextLocked(HWND Window)
{
    GdiObject *Object = NewGdiObject(GdiContext, false);
    Object->Context.Window = Window;
    Object->Context.Font = (HFONT)(uintptr_t)(0x100 + SYSTEM_FONT);
    Object->Context.Pen = (HPEN)(uintptr_t)(0x100 + BLACK_PEN);
    Object->Context.Brush = (HBRUSH)(uintptr_t)(0x100 + WHITE_BRUSH);
    return (HDC)NewGdiHandleLocked(Object);
}

// The colour a brush paints with; brushes given as a system colour index + 1
// (class backgrounds) paint that colour. False for the null brush.
bool BrushColorLocked(HBRUSH Brush, COLORREF &Color)
{
    uintptr_t Value = (uintptr_t)Brush;
    // Small values are colour indexes, not handles: COLOR_WINDOW + 1 is 6, which gives index 5,
    // white. GetSysColor takes no lock, so it can be called from here.
    if (Value >= 1 && Value <= COLOR_INFOBK + 1)
    {
        Color = GetSysColor((int)Value - 1);
        return true;
    }
    // An unknown handle, or one of another kind, is treated like the null brush: there is no
    // colour to paint with.
    GdiObject *Object = FindGdi(Brush);
    if (!Object || Object->Kind != GdiBrush || Object->NullBrush)
        return false;
    Color = Object->Color;
    return true;
}

// Starts a record from the context's state at the time of the call, so later changes to the
// context do not alter what was recorded. Callers fill in the rectangle, points, text and flags
// that belong to their call.
PaintRecord BaseRecord(const ContextData &Context, PaintCall Call)
{
    PaintRecord Record;
    Record.Call = Call;
    Record.Rect = {0, 0, 0, 0};
    Record.Flags = 0;
    Record.Color = 0;
    Record.PenStyle = PS_SOLID;
    Record.TextColor = Context.TextColor;
    Record.BackColor = Context.BackColor;
    Record.BackMode = Context.BackMode;
    Record.Font = Context.Font;
    // The context holds the pen only by handle. If the pen has been deleted meanwhile, the lookup
    // finds nothing and the solid style and colour 0 stay.
    GdiObject *Pen = FindGdi(Context.Pen);
    if (Pen && Pen->Kind == GdiPen)
    {
        Record.PenStyle = Pen->PenStyle;
        // Only these three calls draw with the pen's colour. Fills and frames set Color from their
        // brush afterwards; the others leave it 0.
        if (Call == PaintLine || Call == PaintBezier || Call == PaintRectangle)
            Record.Color = Pen->Color;
    }
    return Record;
}

// The layer also runs inside the plug-ins, where nothing reads or clears the
// records: keep only the most recent ones, by count and by the bytes they
// hold, so a long export that refreshes its progress window stays small.
const size_t MaxPaintRecordsPerWindow = 65536;
// 4 MiB, or 4194304 bytes; trimming brings the total down to half of that where it can.
const size_t MaxPaintBytesPerWindow = 4u << 20;

// Counts only the text and the points, the parts that vary in size; the fixed part of a record is
// held in check by the record count. The same sum must be used when adding and when dropping, or
// PaintingBytes drifts away from the records.
size_t PaintRecordBytes(const PaintRecord &Record)
{
    return Record.Text.size() + Record.Points.size() * sizeof(POINT);
}

void StoreLocked(const ContextData &Context, PaintRecord &&Record)
{
    // A context without a window, as GetDC(nullptr) gives, or one whose window is gone has nowhere
    // to record, so the drawing call still succeeds and leaves no trace.
    WindowRecord *Window = FindWindowRecord(Context.Window);
    if (!Window)
        return;
    std::vector<PaintRecord> &Painting = Window->Painting;
    // Must come before the move below, which may leave Record's text and points empty and so count
    // too few bytes.
    Window->PaintingBytes += PaintRecordBytes(Record);
    Painting.push_back(std::move(Record));
    if (Painting.size() <= MaxPaintRecordsPerWindow && Window->PaintingBytes <= MaxPaintBytesPerWindow)
        return;
    // Drop the older half of the records, or of the bytes, whichever is more.
    size_t Dropped = 0, DroppedBytes = 0;
    // With 65537 small records the loop drops 32768 and keeps 32769. It goes on past half the
    // count while more than 2 MiB remain, but the first condition keeps the newest record even if
    // that one alone is over the limit. Dropping in large steps spares an erase at the front on
    // each later call.
    while (Dropped + 1 < Painting.size() &&
           (Dropped < Painting.size() / 2 || Window->PaintingBytes - DroppedBytes > MaxPaintBytesPerWindow / 2))
        DroppedBytes += PaintRecordBytes(Painting[Dropped++]);
    Painting.erase(Painting.begin(), Painting.begin() + (std::ptrdiff_t)Dropped);
    Window->PaintingBytes -= DroppedBytes;
}

// Each character has the same width, so ten characters in a font 7 wide measure 70 whatever they
// are. Text is not read and may be null when Length is 0.
int TextWidth(const FontData &Font, const char *Text, size_t Length)
{
    (void)Text;
    return (int)Length * Font.Width;
}

// Splits text into the lines DrawText lays out: at line breaks unless single
// line, and at spaces where a line would pass Width with word breaking.
std::vector<std::string> LayOutLines(const FontData &Font, const std::string &Text, UINT Format, int Width)
{
    std::vector<std::string> Lines;
    if (Format & DT_SINGLELINE)
    {
        Lines.push_back(Text);
        return Lines;
    }
    size_t Start = 0;
    // The <= lets an empty text give one empty line, and a text ending in a line break give an
    // empty last line: "a\n" makes two lines.
    while (Start <= Text.size())
    {
        size_t End = Text.find('\n', Start);
        std::string Paragraph = Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
        // Takes off the '\r' of a "\r\n" pair, which would otherwise be measured as a character.
        if (!Paragraph.empty() && Paragraph.back() == '\r')
            Paragraph.pop_back();
        if (!(Format & DT_WORDBREAK))
            Lines.push_back(Paragraph);
        else
        {
            std::string Line;
            size_t Position = 0;
            while (Position <= Paragraph.size())
            {
                size_t Space = Paragraph.find(' ', Position);
                std::string Word =
                    Paragraph.substr(Position, Space == std::string::npos ? std::string::npos : Space - Position);
                std::string Candidate = Line.empty() ? Word : Line + " " + Word;
                // With a font 7 wide and a Width of 40, "ab cd ef" first collects "ab cd" (35);
                // adding "ef" would make 56, so "ef" starts a new line. A word wider than Width is
                // not split: it goes on an empty line as it is.
                if (!Line.empty() && TextWidth(Font, Candidate.c_str(), Candidate.size()) > Width)
                {
                    Lines.push_back(Line);
                    Line = Word;
                }
                else
                    Line = Candidate;
                if (Space == std::string::npos)
                    break;
                // The position may now equal the paragraph's size, when it ends in a space; the
                // loop then adds an empty word, which keeps that space in the line.
                Position = Space + 1;
            }
            Lines.push_back(Line);
        }
        if (End == std::string::npos)
            break;
        Start = End + 1;
    }
    return Lines;
}

} // namespace

// Falls back to the system font for a null, deleted or wrong handle, so callers always get usable
// measures. It must not take the lock itself: the text functions call it with the lock held, and a
// std::mutex cannot be locked twice by one thread.
FontData FontOf(HFONT Font)
{
    GdiObject *Object = FindGdi(Font);
    if (Object && Object->Kind == GdiFont)
        return Object->Font;
    return SystemFontDescription();
}

// Paints a simple control: font, background, then text. Shown replaces the window's own text when
// given. The public calls used here take the lock themselves, so this must be called without it.
void PaintControl(HWND Control, UINT ColorMessage, UINT Format, const std::string *Shown)
{
    PAINTSTRUCT Paint;
    HDC Context = BeginPaint(Control, &Paint);
    if (!Context)
        return;
    HWND Parent = GetParent(Control);
    HFONT Font = (HFONT)SendMessageA(Control, WM_GETFONT, 0, 0);
    if (Font)
        SelectObject(Context, Font);
    HBRUSH Brush = nullptr;
    // The parent is asked before anything is drawn, since its answer is the background brush and
    // it may set the context's text colours while handling the message. The control is checked
    // again because the messages sent so far run window code that may destroy it.
    if (Parent && IsWindow(Control))
        Brush = (HBRUSH)SendMessageA(Parent, ColorMessage, (WPARAM)Context, (LPARAM)Control);
    // A parent that gives no brush leaves the choice to the default handling of the same message.
    if (!Brush)
        Brush = (HBRUSH)DefWindowProcA(Control, ColorMessage, (WPARAM)Context, (LPARAM)Control);
    RECT Client = {0, 0, 0, 0};
    GetClientRect(Control, &Client);
    FillRect(Context, &Client, Brush);
    std::string Text;
    if (Shown)
        Text = *Shown;
    else
        WithWindow(Control, [&](WindowRecord &Record) { Text = Record.Text; });
    if (!Text.empty())
        DrawTextA(Context, Text.c_str(), -1, &Client, Format);
    EndPaint(Control, &Paint);
}

} // namespace standin

using namespace standin;

// Reads only a constant table and takes no lock, so it can be called with or without it. The table
// has one entry for each index up to COLOR_INFOBK; an index outside it gives 0, which is also the
// value for black.
DWORD WINAPI GetSysColor(int Index)
{
    static const COLORREF Colors[COLOR_INFOBK + 1] = {
        RGB(192, 192, 192), // scroll bar
        RGB(0, 128, 128),   // background
        RGB(0, 0, 128),     // active caption
        RGB(128, 128, 128), // inactive caption
        RGB(192, 192, 192), // menu
        RGB(255, 255, 255), // window
        RGB(0, 0, 0),       // window frame
        RGB(0, 0, 0),       // menu text
        RGB(0, 0, 0),       // window text
        RGB(255, 255, 255), // caption text
        RGB(192, 192, 192), // active border
        RGB(192, 192, 192), // inactive border
        RGB(128, 128, 128), // application workspace
        RGB(0, 0, 128),     // highlight
        RGB(255, 255, 255), // highlight text
        RGB(192, 192, 192), // button face
        RGB(128, 128, 128), // button shadow
        RGB(128, 128, 128), // grey text
        RGB(0, 0, 0),       // button text
        RGB(192, 192, 192), // inactive caption text
        RGB(255, 255, 255), // button highlight
        RGB(0, 0, 0),       // 3-D dark shadow
        RGB(223, 223, 223), // 3-D light
        RGB(0, 0, 0),       // info text
        RGB(255, 255, 225), // info background
    };
    return Index >= 0 && Index <= COLOR_INFOBK ? Colors[Index] : 0;
}

HBRUSH WINAPI GetSysColorBrush(int Index)
{
    return Index >= 0 && Index <= COLOR_INFOBK ? (HBRUSH)(uintptr_t)(0x200 + Index) : nullptr;
}

HGDIOBJ WINAPI GetStockObject(int Index)
{
    std::unique_lock<std::mutex> Guard = LockState();
    // The lookup turns an index without a registered object into null instead of a handle that
    // names nothing.
    return FindGdi((HGDIOBJ)(uintptr_t)(0x100 + Index)) ? (HGDIOBJ)(uintptr_t)(0x100 + Index) : nullptr;
}

HFONT WINAPI CreateFontA(int Height, int Width, int, int, int Weight, DWORD Italic, DWORD Underline,
                         DWORD StrikeOut, DWORD CharSet, DWORD, DWORD, DWORD, DWORD, LPCSTR FaceName)
{
    // The object is filled in before the lock is taken; no other thread can reach it until
    // NewGdiHandleLocked puts it in the table.
    GdiObject *Object = NewGdiObject(GdiFont, false);
    // Positive heights are cell heights; negative ones character heights, to
    // which the internal leading is added; 0 is the default size.
    int Cell = Height > 0 ? Height : Height < 0 ? -Height + (-Height + 2) / 5 : SystemFontHeight;
    Object->Font = FontData{Cell,
                            Width > 0 ? Width : (Cell * 7 + 8) / 16,
                            Weight ? Weight : FW_NORMAL,
                            Italic != 0,
                            Underline != 0,
                            StrikeOut != 0,
                            (int)CharSet,
                            FaceName ? FaceName : ""};
    std::unique_lock<std::mutex> Guard = LockState();
    return (HFONT)NewGdiHandleLocked(Object);
}

HPEN WINAPI CreatePen(int Style, int Width, COLORREF Color)
{
    GdiObject *Object = NewGdiObject(GdiPen, false);
    Object->PenStyle = Style;
    Object->PenWidth = Width;
    Object->Color = Color;
    std::unique_lock<std::mutex> Guard = LockState();
    return (HPEN)NewGdiHandleLocked(Object);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF Color)
{
    GdiObject *Object = NewGdiObject(GdiBrush, false);
    Object->Color = Color;
    std::unique_lock<std::mutex> Guard = LockState();
    return (HBRUSH)NewGdiHandleLocked(Object);
}

// The object's kind decides which slot of the context it goes into, and the former handle from
// that slot is returned so that the caller can put it back. An unknown context or object changes
// nothing and returns null.
HGDIOBJ WINAPI SelectObject(HDC Context, HGDIOBJ Object)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    GdiObject *Selected = FindGdi(Object);
    if (!Data || !Selected)
        return nullptr;
    HGDIOBJ Previous = nullptr;
    switch (Selected->Kind)
    {
    case GdiFont:
        Previous = Data->Font;
        Data->Font = (HFONT)Object;
        break;
    case GdiPen:
        Previous = Data->Pen;
        Data->Pen = (HPEN)Object;
        break;
    case GdiBrush:
        Previous = Data->Brush;
        Data->Brush = (HBRUSH)Object;
        break;
    // A context cannot be selected into another context.
    case GdiContext:
        return nullptr;
    }
    return Previous;
}

// A context still holding the deleted object keeps the old handle; BaseRecord and FontOf then fall
// back to their defaults.
BOOL WINAPI DeleteObject(HGDIOBJ Object)
{
    std::unique_lock<std::mutex> Guard = LockState();
    GdiObject *Found = FindGdi(Object);
    // Contexts are given back through ReleaseDC, which knows whether the window owns them.
    if (!Found || Found->Kind == GdiContext)
        return FALSE;
    // Stock objects are shared, so deleting one reports success and leaves it in place.
    if (Found->Stock)
        return TRUE;
    delete Found;
    State().Gdi.erase((uintptr_t)Object);
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ Object)
{
    std::unique_lock<std::mutex> Guard = LockState();
    GdiObject *Found = FindGdi(Object);
    // The Kind value itself is the answer, so renumbering the kinds changes what callers see.
    return Found ? (DWORD)Found->Kind : 0;
}

// Device contexts ------------------------------------------------------------

HDC WINAPI GetDC(HWND Window)
{
    std::unique_lock<std::mutex> Guard = LockState();
    // Checked before everything else, so while it is set, contexts of windows that own one are
    // refused as well.
    if (State().DeviceContextsFail)
        return nullptr;
    if (!Window)
        return NewContextLocked(nullptr);
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
        return nullptr;
    // A CS_OWNDC window gets one context, made on the first request and returned each time after.
    // Its font, pen, colours and position therefore last from one GetDC to the next, while other
    // windows start afresh each time.
    if (Record->Class->Style & CS_OWNDC)
    {
        if (!Record->OwnContext)
        {
            Record->OwnContext = NewContextLocked(Window);
            // The Owned mark is what keeps ReleaseDC from deleting this context while the window
            // record still refers to it.
            FindContextLocked(Record->OwnContext)->Owned = true;
        }
        return Record->OwnContext;
    }
    return NewContextLocked(Window);
}

// The window is not looked at; the context alone decides. An owned context is left alive and the
// call still reports 1; 0 means the handle is not a context.
int WINAPI ReleaseDC(HWND, HDC Context)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data)
        return 0;
    if (!Data->Owned)
    {
        delete FindGdi(Context);
        State().Gdi.erase((uintptr_t)Context);
    }
    return 1;
}

HWND WINAPI WindowFromDC(HDC Context)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    return Data ? Data->Window : nullptr;
}

HDC WINAPI BeginPaint(HWND Window, LPPAINTSTRUCT Paint)
{
    if (!Paint)
        return nullptr;
    std::memset(Paint, 0, sizeof(PAINTSTRUCT));
    bool Erase = false;
    if (!WithWindow(Window, [&](WindowRecord &Record) {
            // The update area is copied and cleared in the same locked step, before any painting,
            // so whatever is invalidated while painting goes on stays pending for the next round.
            Paint->rcPaint = Record.HasUpdate ? Record.Update : RECT{0, 0, 0, 0};
            Erase = Record.EraseUpdate;
            SetUpdatePending(Record, false);
            Record.EraseUpdate = false;
        }))
        return nullptr;
    Paint->hdc = GetDC(Window);
    // Sent outside the locked step, as the window's code will usually draw with calls that lock. A
    // zero answer means that the background was not erased, and fErase passes that on to the
    // caller.
    if (Erase && !SendMessageA(Window, WM_ERASEBKGND, (WPARAM)Paint->hdc, 0))
        Paint->fErase = TRUE;
    return Paint->hdc;
}

// Gives back the context that BeginPaint took; an owned one survives this. The update area is not
// touched, having been cleared at the start.
BOOL WINAPI EndPaint(HWND Window, const PAINTSTRUCT *Paint)
{
    if (Paint && Paint->hdc)
        ReleaseDC(Window, Paint->hdc);
    return TRUE;
}

COLORREF WINAPI SetTextColor(HDC Context, COLORREF Color)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data)
        return CLR_INVALID;
    COLORREF Previous = Data->TextColor;
    Data->TextColor = Color;
    return Previous;
}

COLORREF WINAPI SetBkColor(HDC Context, COLORREF Color)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data)
        return CLR_INVALID;
    COLORREF Previous = Data->BackColor;
    Data->BackColor = Color;
    return Previous;
}

int WINAPI SetBkMode(HDC Context, int Mode)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    // TRANSPARENT is 1 and OPAQUE 2, so the 0 returned for a bad context or mode cannot be
    // mistaken for an accepted mode.
    if (!Data || (Mode != TRANSPARENT && Mode != OPAQUE))
        return 0;
    int Previous = Data->BackMode;
    Data->BackMode = Mode;
    return Previous;
}

// Text ---------------------------------------------------------------------------

BOOL WINAPI GetTextMetricsA(HDC Context, TEXTMETRICA *Metrics)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data || !Metrics)
        return FALSE;
    FontData Font = FontOf(Data->Font);
    std::memset(Metrics, 0, sizeof(TEXTMETRICA));
    Metrics->tmHeight = Font.Height;
    // A height of 16 gives a descent of 3 and an ascent of 13. The ascent is taken as the
    // difference, so the two always add up to the height in spite of the rounding.
    Metrics->tmDescent = Font.Height / 5;
    Metrics->tmAscent = Font.Height - Metrics->tmDescent;
    Metrics->tmInternalLeading = Font.Height / 8;
    Metrics->tmAveCharWidth = Font.Width;
    Metrics->tmMaxCharWidth = Font.Width;
    Metrics->tmWeight = Font.Weight;
    Metrics->tmDigitizedAspectX = 96;
    Metrics->tmDigitizedAspectY = 96;
    Metrics->tmFirstChar = 0x20;
    Metrics->tmLastChar = 0xFF;
    Metrics->tmDefaultChar = 0x80;
    Metrics->tmBreakChar = 0x20;
    Metrics->tmItalic = Font.Italic;
    Metrics->tmUnderlined = Font.Underline;
    Metrics->tmStruckOut = Font.StrikeOut;
    Metrics->tmCharSet = (BYTE)Font.CharSet;
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC Context, LPCSTR Text, int Count, LPSIZE Size)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    // A null text is accepted with a count of 0 and measures 0 wide, yet one full line high.
    if (!Data || !Size || Count < 0 || (Count > 0 && !Text))
        return FALSE;
    FontData Font = FontOf(Data->Font);
    Size->cx = TextWidth(Font, Text, (size_t)Count);
    Size->cy = Font.Height;
    return TRUE;
}

BOOL WINAPI TextOutA(HDC Context, int X, int Y, LPCSTR Text, int Count)
{
    // A negative count becomes an empty text, which is still recorded. No lock is taken here
    // because ExtTextOutA takes it.
    return ExtTextOutA(Context, X, Y, 0, nullptr, Text, Count < 0 ? 0 : (UINT)Count, nullptr);
}

BOOL WINAPI ExtTextOutA(HDC Context, int X, int Y, UINT Options, const RECT *Rect, LPCSTR Text, UINT Count,
                        const INT *)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data || (Count > 0 && !Text))
        return FALSE;
    PaintRecord Record = BaseRecord(*Data, PaintTextOut);
    Record.Flags = Options;
    if (Rect)
        Record.Rect = *Rect;
    // Takes exactly Count bytes, so the text need not be terminated; a null text is only reached
    // with a count of 0.
    Record.Text.assign(Text ? Text : "", Count);
    // The one point is the position the text was given; the rectangle stays all zero when the
    // caller passed none.
    Record.Points.push_back(POINT{X, Y});
    StoreLocked(*Data, std::move(Record));
    return TRUE;
}

int WINAPI DrawTextA(HDC Context, LPCSTR Text, int Count, LPRECT Rect, UINT Format)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data || !Text || !Rect)
        return 0;
    // A negative count means that the text ends at its terminator.
    std::string Whole = Count < 0 ? std::string(Text) : std::string(Text, (size_t)Count);
    FontData Font = FontOf(Data->Font);
    std::vector<std::string> Lines = LayOutLines(Font, Whole, Format, Rect->right - Rect->left);
    int Height = (int)Lines.size() * Font.Height;
    if (Format & DT_CALCRECT)
    {
        int Widest = 0;
        for (const std::string &Line : Lines)
            Widest = std::max(Widest, TextWidth(Font, Line.c_str(), Line.size()));
        // Without word breaking the rectangle takes the width of the widest line. With it the
        // given width stays, unless a single long word needs more: an 8-letter word in a font 7
        // wide stretches a width of 40 to 56.
        if (!(Format & DT_WORDBREAK) || Widest > Rect->right - Rect->left)
            Rect->right = Rect->left + Widest;
        Rect->bottom = Rect->top + Height;
        // Measuring alone leaves no record on the window.
        return Height;
    }
    PaintRecord Record = BaseRecord(*Data, PaintDrawText);
    Record.Rect = *Rect;
    Record.Flags = Format;
    // Stores the text as given, not the broken lines; anyone who needs the lines can find them
    // again from Rect, Flags and Font.
    Record.Text = Whole;
    StoreLocked(*Data, std::move(Record));
    return Height;
}

// Shapes -------------------------------------------------------------------------------

static int FillOrFrame(HDC Context, const RECT *Rect, HBRUSH Brush, PaintCall Call)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    COLORREF Color = 0;
    if (!Data || !Rect)
        return 0;
    // A null or unknown brush counts as success but paints nothing, so no record is made.
    if (!BrushColorLocked(Brush, Color))
        return 1;
    PaintRecord Record = BaseRecord(*Data, Call);
    Record.Rect = *Rect;
    Record.Color = Color;
    StoreLocked(*Data, std::move(Record));
    return 1;
}

int WINAPI FillRect(HDC Context, const RECT *Rect, HBRUSH Brush)
{
    return FillOrFrame(Context, Rect, Brush, PaintFillRect);
}

int WINAPI FrameRect(HDC Context, const RECT *Rect, HBRUSH Brush)
{
    return FillOrFrame(Context, Rect, Brush, PaintFrameRect);
}

BOOL WINAPI Rectangle(HDC Context, int Left, int Top, int Right, int Bottom)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data)
        return FALSE;
    PaintRecord Record = BaseRecord(*Data, PaintRectangle);
    Record.Rect = {Left, Top, Right, Bottom};
    StoreLocked(*Data, std::move(Record));
    return TRUE;
}

// Moves the context's position for the next LineTo and draws nothing, so nothing is recorded.
BOOL WINAPI MoveToEx(HDC Context, int X, int Y, LPPOINT Previous)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data)
        return FALSE;
    if (Previous)
        *Previous = Data->Position;
    Data->Position = {X, Y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC Context, int X, int Y)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data)
        return FALSE;
    PaintRecord Record = BaseRecord(*Data, PaintLine);
    // The old position is the start of the line, so it has to be read before the next statement
    // replaces it. Calls in a row thus form a connected path.
    Record.Points = {Data->Position, POINT{X, Y}};
    Data->Position = {X, Y};
    StoreLocked(*Data, std::move(Record));
    return TRUE;
}

BOOL WINAPI PolyBezier(HDC Context, const POINT *Points, DWORD Count)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    // A curve is a start point and three points per segment.
    if (!Data || !Points || Count < 4 || (Count - 1) % 3 != 0)
        return FALSE;
    PaintRecord Record = BaseRecord(*Data, PaintBezier);
    // Accepts 4, 7, 10 and so on; 5 is refused since (5 - 1) % 3 is 1. The context's position is
    // neither used nor moved.
    Record.Points.assign(Points, Points + Count);
    StoreLocked(*Data, std::move(Record));
    return TRUE;
}

BOOL WINAPI DrawEdge(HDC Context, LPRECT Rect, UINT Edge, UINT Flags)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ContextData *Data = FindContextLocked(Context);
    if (!Data || !Rect)
        return FALSE;
    PaintRecord Record = BaseRecord(*Data, PaintEdge);
    Record.Rect = *Rect;
    // Packs both arguments into one value, the edge in the low 16 bits and the flags above:
    // EDGE_RAISED (0x5) with BF_RECT (0xF) gives 0x000F0005.
    Record.Flags = (Edge & 0xFFFF) | (Flags << 16);
    StoreLocked(*Data, std::move(Record));
    // The record above already holds the outer rectangle; only the caller's copy shrinks to what
    // lies inside the edge.
    if (Flags & BF_ADJUST)
    {
        // The outer and inner border count one pixel each, so EDGE_RAISED, which has both, moves
        // each chosen side in by 2.
        int Width = ((Edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) ? 1 : 0) +
                    ((Edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) ? 1 : 0);
        if (Flags & BF_LEFT)
            Rect->left += Width;
        if (Flags & BF_TOP)
            Rect->top += Width;
        if (Flags & BF_RIGHT)
            Rect->right -= Width;
        if (Flags & BF_BOTTOM)
            Rect->bottom -= Width;
    }
    return TRUE;
}

// Rectangles ----------------------------------------------------------------------------

BOOL WINAPI SetRect(LPRECT Rect, int Left, int Top, int Right, int Bottom)
{
    if (!Rect)
        return FALSE;
    *Rect = {Left, Top, Right, Bottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT Rect)
{
    return SetRect(Rect, 0, 0, 0, 0);
}

// A missing rectangle counts as empty, and so does one with its sides the wrong way round.
BOOL WINAPI IsRectEmpty(const RECT *Rect)
{
    return !Rect || Rect->right <= Rect->left || Rect->bottom <= Rect->top;
}

BOOL WINAPI PtInRect(const RECT *Rect, POINT Point)
{
    // The left and top sides belong to the rectangle, the right and bottom do not: {0, 0, 10, 10}
    // holds (0, 0) but not (10, 10), so a point falls into only one of two adjoining rectangles.
    return Rect && Point.x >= Rect->left && Point.x < Rect->right && Point.y >= Rect->top && Point.y < Rect->bottom;
}

// Each side moves by the full amount, so the width grows by twice DX; negative amounts shrink it
// and may turn the rectangle inside out.
BOOL WINAPI InflateRect(LPRECT Rect, int DX, int DY)
{
    if (!Rect)
        return FALSE;
    Rect->left -= DX;
    Rect->right += DX;
    Rect->top -= DY;
    Rect->bottom += DY;
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT Rect, int DX, int DY)
{
    if (!Rect)
        return FALSE;
    Rect->left += DX;
    Rect->right += DX;
    Rect->top += DY;
    Rect->bottom += DY;
    return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT Result, const RECT *A, const RECT *B)
{
    if (!Result || !A || !B)
        return FALSE;
    // Built apart from Result, so the caller may pass the same rectangle as input and output.
    RECT Both = {std::max(A->left, B->left), std::max(A->top, B->top), std::min(A->right, B->right),
                 std::min(A->bottom, B->bottom)};
    // Rectangles that only touch do not overlap: {0, 0, 10, 10} and {10, 0, 20, 10} give left =
    // right = 10.
    if (Both.right <= Both.left || Both.bottom <= Both.top)
    {
        *Result = {0, 0, 0, 0};
        return FALSE;
    }
    *Result = Both;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT Result, const RECT *A, const RECT *B)
{
    if (!Result || !A || !B)
        return FALSE;
    // An empty rectangle must not take part in the minimum and maximum below, or its position
    // would stretch the result, for example towards (0, 0).
    if (IsRectEmpty(A))
    {
        *Result = *B;
        return !IsRectEmpty(B);
    }
    if (IsRectEmpty(B))
    {
        *Result = *A;
        return TRUE;
    }
    *Result = {std::min(A->left, B->left), std::min(A->top, B->top), std::max(A->right, B->right),
               std::max(A->bottom, B->bottom)};
    return TRUE;
}
