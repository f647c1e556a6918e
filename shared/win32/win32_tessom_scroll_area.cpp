/*
 * Turns scroll bar messages and size changes into a scroll position per axis, and keeps bars and
 * child windows in step with it. A message yields a clamped next position; if it differs, the
 * position is stored, the bar set and the children shifted. Setting a page or content size stores
 * it first, then pulls back a position now out of range before both bars are rewritten.
 */
#include "shared/win32/win32_tessom_scroll_area.h"

#include "rt/tessom_memory.h"

namespace
{

const int32 ScrollLine = 10;

// Content 500 with page 200 gives 300; content smaller than the page gives 0, so a position never
// has to go negative.
int32 LargestPosition(int32 Content, int32 Page)
{
    return Content - Page > 0 ? Content - Page : 0;
}

// Codes without a case, such as SB_ENDSCROLL, keep the position, which the caller reports as no
// change.
int32 ScrolledPosition(int32 Position, int32 Page, int32 Largest, WPARAM WParam)
{
    switch (LOWORD(WParam))
    {
    case SB_LINEUP:
        return Position < ScrollLine + 1 ? 0 : Position - ScrollLine;
    case SB_LINEDOWN:
        return Position + ScrollLine > Largest ? Largest : Position + ScrollLine;
    case SB_PAGEUP:
        return Position <= Page ? 0 : Position - Page;
    case SB_PAGEDOWN:
        return Position + Page >= Largest ? Largest : Position + Page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        int32 Thumb = (int32)HIWORD(WParam);
        // The bar's range ends at the content size itself, so the thumb can reach one past the
        // largest position: 301 for content 500 and page 200.
        return Thumb > Largest ? Largest : Thumb;
    }
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return Largest;
    }
    return Position;
}

void SetBar(HWND Window, int Bar, int32 Content, int32 Page, int32 Position)
{
    // A negative page would turn into a huge unsigned value, hence the floor at 0.
    SCROLLINFO Info = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, Content,
                       (UINT)(Page > 0 ? Page : 0), Position, 0};
    SetScrollInfo(Window, Bar, &Info, TRUE);
}

} // namespace

void InitScrollArea(ScrollArea *Area, HWND Window)
{
    FillWords(sizeof(ScrollArea) / 4, 0, Area);
    Area->Window = Window;
}

bool32 HandleScrollAreaMessage(ScrollArea *Area, UINT Message, WPARAM WParam, LPARAM, bool32 MoveChildrenToo)
{
    if (Message != WM_HSCROLL && Message != WM_VSCROLL)
        return false;
    bool32 Vertical = Message == WM_VSCROLL;
    int32 *Position = Vertical ? &Area->PositionY : &Area->PositionX;
    int32 Page = Vertical ? Area->PageY : Area->PageX;
    int32 Largest = LargestPosition(Vertical ? Area->ContentY : Area->ContentX, Page);
    int32 Next = ScrolledPosition(*Position, Page, Largest, WParam);
    if (Next == *Position)
        return false;
    int32 Change = Next - *Position;
    *Position = Next;
    SetScrollPos(Area->Window, Vertical ? SB_VERT : SB_HORZ, Next, TRUE);
    // Children move against the scroll: going from 0 to 10 shifts them by -10.
    if (MoveChildrenToo)
        MoveChildren(Area->Window, Vertical ? 0 : -Change, Vertical ? -Change : 0);
    return true;
}

void UpdateScrollAreaBars(ScrollArea *Area)
{
    // SB_BOTTOM lands on the largest position for the sizes just stored, and moves the children
    // along with it.
    if (Area->PositionX > LargestPosition(Area->ContentX, Area->PageX))
        HandleScrollAreaMessage(Area, WM_HSCROLL, SB_BOTTOM, 0, true);
    if (Area->PositionY > LargestPosition(Area->ContentY, Area->PageY))
        HandleScrollAreaMessage(Area, WM_VSCROLL, SB_BOTTOM, 0, true);
    SetBar(Area->Window, SB_HORZ, Area->ContentX, Area->PageX, Area->PositionX);
    SetBar(Area->Window, SB_VERT, Area->ContentY, Area->PageY, Area->PositionY);
}

void SetScrollAreaPage(ScrollArea *Area, int32 Width, int32 Height)
{
    Area->PageX = Width;
    Area->PageY = Height;
    UpdateScrollAreaBars(Area);
}

void SetScrollAreaContent(ScrollArea *Area, int32 Width, int32 Height)
{
    Area->ContentX = Width;
    Area->ContentY = Height;
    UpdateScrollAreaBars(Area);
}

void MoveChildren(HWND Window, int32 DX, int32 DY)
{
    int32 Count = 0;
    for (HWND Child = GetWindow(Window, GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT))
        ++Count;
    HDWP Positions = BeginDeferWindowPos(Count);
    for (HWND Child = GetWindow(Window, GW_CHILD); Child && Positions; Child = GetWindow(Child, GW_HWNDNEXT))
    {
        RECT Rect;
        GetWindowRect(Child, &Rect);
        // Screen coordinates become client coordinates of the parent, which positioning a child
        // expects.
        MapWindowPoints(nullptr, Window, (LPPOINT)&Rect, 2);
        // The returned handle may differ from the one passed in; null ends the loop and skips the
        // final call.
        Positions = DeferWindowPos(Positions, Child, nullptr, Rect.left + DX, Rect.top + DY, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (Positions)
        EndDeferWindowPos(Positions);
}
