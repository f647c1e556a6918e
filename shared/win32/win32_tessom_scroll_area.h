#ifndef WIN32_TESSOM_SCROLL_AREA_H
#define WIN32_TESSOM_SCROLL_AREA_H

// A window whose children are laid out over a content area larger than its
// client area, scrolled with the window's own two scroll bars: horizontal
// scroll messages move x, vertical ones y. A position lies in 0 .. content -
// page (at least 0).

#include "rt/tessom_types.h"
#include "standin/win32/windows.h"

struct ScrollArea
{
    HWND Window;
    int32 PositionX;
    int32 PositionY;
    int32 PageX;
    int32 PageY;
    int32 ContentX;
    int32 ContentY;
};

// An area of Window at position 0 with no page and no content.
void InitScrollArea(ScrollArea *Area, HWND Window);
// Handles WM_HSCROLL and WM_VSCROLL of the window's own bars: lines of 10
// pixels, pages, the thumb, top and bottom. When the position changes, the
// bar follows and, with MoveChildren, every child moves by the change. True
// when the position changed.
bool32 HandleScrollAreaMessage(ScrollArea *Area, UINT Message, WPARAM WParam, LPARAM LParam,
                               bool32 MoveChildrenToo);
// Brings a position beyond its largest back to it (scrolling the children),
// then sets each bar to range 0 .. content, page and position; a bar with
// nothing to scroll is greyed rather than hidden.
void UpdateScrollAreaBars(ScrollArea *Area);
// Set the page (the client size) or the content size, then update the bars.
void SetScrollAreaPage(ScrollArea *Area, int32 Width, int32 Height);
void SetScrollAreaContent(ScrollArea *Area, int32 Width, int32 Height);
// Moves every child of the window by (DX, DY) in one deferred positioning,
// keeping sizes and Z order.
void MoveChildren(HWND Window, int32 DX, int32 DY);

#endif
