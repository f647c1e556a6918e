#ifndef TESSOM_TESTS_WINDOW_PLACEMENT_H
#define TESSOM_TESTS_WINDOW_PLACEMENT_H

// Where a child window lies in its parent's client area, and a check of a
// table of expected placements, for the tests of the system's windows.

#include "standin/win32/test_driver.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

inline RECT PlacementOf(HWND Child)
{
    RECT Rect = standin::ScreenRect(Child);
    MapWindowPoints(nullptr, GetParent(Child), (LPPOINT)&Rect, 2);
    return Rect;
}

struct ExpectedPlacement
{
    HWND Control;
    RECT Rect;
};

inline void ExpectPlacements(std::initializer_list<ExpectedPlacement> Expected)
{
    for (const ExpectedPlacement &Entry : Expected)
    {
        RECT Rect = PlacementOf(Entry.Control);
        std::string Name = standin::WindowText(Entry.Control);
        EXPECT_EQ(Entry.Rect.left, Rect.left) << Name;
        EXPECT_EQ(Entry.Rect.top, Rect.top) << Name;
        EXPECT_EQ(Entry.Rect.right, Rect.right) << Name;
        EXPECT_EQ(Entry.Rect.bottom, Rect.bottom) << Name;
    }
}

#endif
