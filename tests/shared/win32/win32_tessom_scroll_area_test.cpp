/*
 * Drives a scroll area's message handler and its page and content setters against a window with
 * both scroll bars and one child. The fixture makes new windows for each test and binds the area
 * to the parent. One test writes the area's fields directly and checks the position arithmetic;
 * the other goes through the setters and checks that the child and the bars follow.
 */
#include "shared/win32/win32_tessom_scroll_area.h"

#include "standin/win32/test_driver.h"

#include <gtest/gtest.h>

namespace
{

class Scrolling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 200, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        Child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 50, 20, 20, Window, nullptr, nullptr,
                                nullptr);
        InitScrollArea(&Area, Window);
    }
    void TearDown() override { standin::ResetLayer(); }

    // The child's top in the parent's client coordinates: 50 at position 0, and less as the
    // position grows.
    int32 ChildTop()
    {
        RECT Rect = standin::ScreenRect(Child);
        MapWindowPoints(nullptr, Window, (LPPOINT)&Rect, 2);
        return (int32)Rect.top;
    }

    HWND Window = nullptr;
    HWND Child = nullptr;
    ScrollArea Area;
};

TEST_F(Scrolling, LinesPagesThumbAndEndsStayWithinTheContent)
{
    struct Case
    {
        int32 Content;
        int32 From;
        WPARAM Code;
        int32 To;
    } Cases[] = {
        {305, 0, SB_LINEDOWN, 5},          {305, 5, SB_LINEUP, 0},
        {1000, 0, SB_LINEDOWN, 10},        {1000, 15, SB_LINEUP, 5},
        {1000, 10, SB_LINEUP, 0},          {1000, 0, SB_PAGEDOWN, 300},
        {1000, 400, SB_PAGEDOWN, 700},     {1000, 300, SB_PAGEUP, 0},
        {1000, 500, SB_PAGEUP, 200},       {1000, 0, MAKEWPARAM(SB_THUMBTRACK, 123), 123},
        {1000, 0, MAKEWPARAM(SB_THUMBPOSITION, 900), 700}, {1000, 500, SB_TOP, 0},
        {1000, 0, SB_BOTTOM, 700},         {1000, 40, SB_ENDSCROLL, 40},
    };
    // The position stays between 0 and content less page. With 1000 over 300 the limit is 700, so
    // a page down from 400 and a thumb at 900 both end there.
    for (const Case &Entry : Cases)
    {
        Area.PageY = 300;
        Area.ContentY = Entry.Content;
        Area.PositionY = Entry.From;
        bool32 Changed = HandleScrollAreaMessage(&Area, WM_VSCROLL, Entry.Code, 0, false);
        EXPECT_EQ(Entry.To, Area.PositionY) << Entry.Content << " from " << Entry.From << " code " << Entry.Code;
        EXPECT_EQ(Entry.To != Entry.From, Changed != 0);
        EXPECT_EQ(0, Area.PositionX);
    }
}

TEST_F(Scrolling, ScrollingMovesTheChildrenAndTheBarByTheChange)
{
    SetScrollAreaPage(&Area, 184, 284);
    SetScrollAreaContent(&Area, 183, 289);
    EXPECT_TRUE(standin::ScrollBarEnabled(Window, SB_VERT));
    ASSERT_TRUE(HandleScrollAreaMessage(&Area, WM_VSCROLL, SB_LINEDOWN, 0, true));
    EXPECT_EQ(5, Area.PositionY) << "5 pixels taller than the page: a line moves 5, not 10";
    EXPECT_EQ(45, ChildTop());
    EXPECT_EQ(5, standin::ScrollBarInfo(Window, SB_VERT).nPos);
    EXPECT_FALSE(standin::ScrollBarEnabled(Window, SB_HORZ)) << "nothing to scroll across: greyed";
    EXPECT_TRUE(standin::ScrollBarVisible(Window, SB_HORZ));

    // A height of 100 fits the page of 284, so the position drops from 5 to 0 and the child has to
    // come back down from 45 to 50.
    SetScrollAreaContent(&Area, 183, 100);
    EXPECT_EQ(0, Area.PositionY) << "content that shrank takes the position back";
    EXPECT_EQ(50, ChildTop());
    EXPECT_FALSE(standin::ScrollBarEnabled(Window, SB_VERT));
}

} // namespace
