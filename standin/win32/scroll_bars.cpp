// The standard horizontal and vertical scroll bars of windows. A bar that
// appears or disappears changes the client area, which the window learns
// through WM_SIZE.

#include "standin/win32/window_table.h"

#include <algorithm>

namespace standin
{
namespace
{

// Keeps Bar usable as an index into WindowRecord::Scroll. SB_BOTH fails here, so only
// ShowScrollBar and EnableScrollBar take it.
bool ValidBar(int Bar)
{
    return Bar == SB_HORZ || Bar == SB_VERT;
}

// Whether the bar has anything to scroll.
bool CanScroll(const ScrollBarState &Bar)
{
    // A page as long as the whole range leaves nothing to scroll: range 0 to 9 with page 10 gives
    // 10 <= 9, false, while page 9 still scrolls. Page 0 means that no page size is set.
    return Bar.Maximum > Bar.Minimum && (Bar.Page == 0 || (int)Bar.Page <= Bar.Maximum - Bar.Minimum);
}

int ClampPosition(const ScrollBarState &Bar, int Position)
{
    // The last page must stay full, so range 0 to 99 with page 10 stops at 99 - 9 = 90. Page 0
    // allows the maximum itself.
    int Largest = Bar.Maximum - std::max<int>((int)Bar.Page - 1, 0);
    // A range set without SIF_PAGE can leave an older, longer page behind, which puts Largest
    // below Minimum. The inner max then pins the position to Minimum.
    return std::max(Bar.Minimum, std::min(Position, std::max(Largest, Bar.Minimum)));
}

// Applies Info to the bar; returns whether the bar's visibility changed.
bool ApplyScrollInfo(WindowRecord &Record, int Bar, const SCROLLINFO &Info, int &Position)
{
    // The range goes first because the page is cut to it, and the position last because it is
    // clamped to both.
    ScrollBarState &State = Record.Scroll[Bar];
    bool WasVisible = State.Visible;
    if (Info.fMask & SIF_RANGE)
    {
        State.Minimum = Info.nMin;
        // A reversed range collapses to the single value nMin.
        State.Maximum = std::max(Info.nMax, Info.nMin);
    }
    if (Info.fMask & SIF_PAGE)
        State.Page = std::min<UINT>(Info.nPage, (UINT)(State.Maximum - State.Minimum + 1));
    if (Info.fMask & SIF_POS)
        State.Position = Info.nPos;
    // Runs even without SIF_POS, since a new range or page can leave the old position out of
    // bounds.
    State.Position = ClampPosition(State, State.Position);
    // Setting only the position never shows or hides the bar.
    if (Info.fMask & (SIF_RANGE | SIF_PAGE))
    {
        if (CanScroll(State))
        {
            State.Visible = true;
            State.Enabled = true;
        }
        else if (Info.fMask & SIF_DISABLENOSCROLL)
        {
            State.Visible = true;
            State.Enabled = false;
        }
        else
            State.Visible = false;
    }
    Position = State.Position;
    return WasVisible != State.Visible;
}

} // namespace
} // namespace standin

using namespace standin;

int WINAPI SetScrollInfo(HWND Window, int Bar, LPCSCROLLINFO Info, BOOL Redraw)
{
    if (!ValidBar(Bar) || !Info)
        return 0;
    int Position = 0;
    bool Reshaped = false;
    bool SameThread = false;
    if (!WithWindow(Window, [&](WindowRecord &Record) {
            Reshaped = ApplyScrollInfo(Record, Bar, *Info, Position);
            // The owning thread is noted while the record is at hand, as the size message is sent
            // only after the callback has returned.
            SameThread = Record.ThreadId == CurrentThreadId();
            if (Reshaped && Redraw)
                InvalidateLocked(Record, false);
        }))
        return 0;
    if (Reshaped && SameThread)
        SendSizeMessage(Window);
    // This is the clamped position, not the requested one. A failed call also gives 0.
    return Position;
}

BOOL WINAPI GetScrollInfo(HWND Window, int Bar, LPSCROLLINFO Info)
{
    if (!ValidBar(Bar) || !Info)
        return FALSE;
    return WithWindow(Window, [&](WindowRecord &Record) {
               const ScrollBarState &State = Record.Scroll[Bar];
               // Fields whose mask bit is clear keep the caller's values, which is why the callers
               // here zero them first.
               if (Info->fMask & SIF_RANGE)
               {
                   Info->nMin = State.Minimum;
                   Info->nMax = State.Maximum;
               }
               if (Info->fMask & SIF_PAGE)
                   Info->nPage = State.Page;
               if (Info->fMask & SIF_POS)
                   Info->nPos = State.Position;
               if (Info->fMask & SIF_TRACKPOS)
                   Info->nTrackPos = State.TrackPosition;
           })
               ? TRUE
               : FALSE;
}

int WINAPI SetScrollPos(HWND Window, int Bar, int Position, BOOL Redraw)
{
    int Previous = GetScrollPos(Window, Bar);
    // With SIF_POS alone the bar cannot appear or disappear, so no size message results.
    SCROLLINFO Info = {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, Position, 0};
    SetScrollInfo(Window, Bar, &Info, Redraw);
    return Previous;
}

int WINAPI GetScrollPos(HWND Window, int Bar)
{
    SCROLLINFO Info = {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(Window, Bar, &Info);
    return Info.nPos;
}

BOOL WINAPI SetScrollRange(HWND Window, int Bar, int Minimum, int Maximum, BOOL Redraw)
{
    SCROLLINFO Info = {sizeof(SCROLLINFO), SIF_RANGE, Minimum, Maximum, 0, 0, 0};
    // The position from SetScrollInfo is dropped, because 0 is a valid position and cannot signal
    // failure.
    return IsWindow(Window) && ValidBar(Bar) ? (SetScrollInfo(Window, Bar, &Info, Redraw), TRUE) : FALSE;
}

BOOL WINAPI ShowScrollBar(HWND Window, int Bar, BOOL Show)
{
    bool Reshaped = false;
    if (!WithWindow(Window, [&](WindowRecord &Record) {
            for (int Which = SB_HORZ; Which <= SB_VERT; ++Which)
                if (Bar == Which || Bar == SB_BOTH)
                {
                    // Compared before the write below. The result accumulates, so with SB_BOTH one
                    // changed bar is enough.
                    Reshaped = Reshaped || Record.Scroll[Which].Visible != (Show != FALSE);
                    Record.Scroll[Which].Visible = Show != FALSE;
                }
        }))
        return FALSE;
    if (Reshaped)
        SendSizeMessage(Window);
    return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND Window, UINT Bars, UINT Arrows)
{
    return WithWindow(Window, [&](WindowRecord &Record) {
               for (int Which = SB_HORZ; Which <= SB_VERT; ++Which)
                   if ((int)Bars == Which || Bars == SB_BOTH)
                       Record.Scroll[Which].Enabled = Arrows != ESB_DISABLE_BOTH;
           })
               ? TRUE
               : FALSE;
}
