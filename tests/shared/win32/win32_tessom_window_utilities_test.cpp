#include "shared/win32/win32_tessom_window_utilities.h"

#include "standin/win32/test_driver.h"

#include <gtest/gtest.h>

namespace
{

class WindowUtilities : public ::testing::Test
{
protected:
    // Runs even when an ASSERT ended the test early, so handles left by one test don't reach the
    // next.
    void TearDown() override { standin::ResetLayer(); }

    HWND Frame(int X, int Y, int Width, int Height)
    {
        return CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, X, Y, Width, Height, nullptr, nullptr,
                               nullptr, nullptr);
    }
};

TEST_F(WindowUtilities, TheDefaultFontIsMadeOnceWithItsFixedDescription)
{
    HFONT Font = GetDefaultFont();
    ASSERT_NE(nullptr, Font);
    EXPECT_EQ(Font, GetDefaultFont());
    standin::FontDescription Description = standin::FontInfo(Font);
    EXPECT_EQ(16, Description.Height);
    EXPECT_EQ(FW_NORMAL, Description.Weight);
    EXPECT_FALSE(Description.Italic || Description.Underline || Description.StrikeOut);
    EXPECT_EQ(DEFAULT_CHARSET, Description.CharSet);
    EXPECT_EQ("MS Sans Serif", Description.Face);
}

TEST_F(WindowUtilities, FontsGoToEveryDirectChildOnly)
{
    HWND Parent = Frame(0, 0, 300, 200);
    HWND A = CreateButton(0, "A", WS_CHILD, 0, 0, 10, 10, Parent);
    HWND B = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, Parent, nullptr, nullptr, nullptr);
    // A child of B, not of Parent: it shows that the font is not passed further down the tree.
    HWND Grandchild = CreateButton(0, "C", WS_CHILD, 0, 0, 10, 10, B);
    SetFontOnChildren(Parent, GetDefaultFont());
    EXPECT_EQ(GetDefaultFont(), standin::WindowFont(A));
    EXPECT_EQ(GetDefaultFont(), standin::WindowFont(B));
    EXPECT_EQ(nullptr, standin::WindowFont(Grandchild));
    EXPECT_EQ("Button", standin::ClassName(A));
    EXPECT_EQ(0, GetDlgCtrlID(A)) << "buttons are made without a control id";
}

TEST_F(WindowUtilities, HeightsAndExtentsComeFromTheFontsInUse)
{
    HWND Window = Frame(0, 0, 300, 200);
    HFONT Big = CreateFontA(24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Big");
    EXPECT_EQ(16, GetWindowFontHeight(Window)) << "a fresh device context has the system font";
    EXPECT_EQ(24, GetFontHeight(Window, Big));
    int32 Width = 0, Height = 0;
    GetTextExtent(Window, Big, "Cancel", &Width, &Height);
    // Six characters at 11 pixels each in the 24 pixel font. The device context's own font is 16
    // high, so a height of 24 shows that Big was selected for measuring.
    EXPECT_EQ(6 * 11, Width);
    EXPECT_EQ(24, Height);
    EXPECT_EQ(20, GetDCTextHeight(nullptr)) << "no metrics";
    DeleteObject(Big);
}

TEST_F(WindowUtilities, BoxesAreCentredWithIntegerHalves)
{
    // Half the outer size less half the box, each rounded down. The second row is 101 by 31: 10 +
    // 50 - 10 = 50 across and 20 + 15 - 5 = 30 down. A box larger than its outer rectangle is not
    // clamped: 100 + 50 - 150 = 0.
    struct Case
    {
        RECT Outer;
        int32 Width, Height;
        WindowBox Expected;
    } Cases[] = {
        {{0, 0, 1280, 1024}, 600, 400, {340, 312, 600, 400}},
        {{10, 20, 111, 51}, 20, 11, {10 + 50 - 10, 20 + 15 - 5, 20, 11}},
        {{100, 100, 200, 200}, 300, 300, {0, 0, 300, 300}},
    };
    for (const Case &Entry : Cases)
    {
        WindowBox Box = CenterRectInRect(Entry.Outer, Entry.Width, Entry.Height);
        EXPECT_EQ(Entry.Expected.X, Box.X);
        EXPECT_EQ(Entry.Expected.Y, Box.Y);
        EXPECT_EQ(Entry.Expected.Width, Box.Width);
    }
    // With no parent the box is centred on the screen, 1280 wide here: 640 - 300 = 340.
    WindowBox OnScreen = GetCenteredWindowRect(nullptr, 600, 400);
    EXPECT_EQ(340, OnScreen.X);
    HWND Parent = Frame(100, 50, 800, 600);
    // The parent's origin counts too: 100 + 400 - 300 = 200 and 50 + 300 - 200 = 150.
    WindowBox OnParent = GetCenteredWindowRect(Parent, 600, 400);
    EXPECT_EQ(200, OnParent.X);
    EXPECT_EQ(150, OnParent.Y);
    // The rectangle holds edges, not a size: 5 to 105 and 6 to 206 make a window of 100 by 200.
    SetWindowRect(Parent, RECT{5, 6, 105, 206});
    RECT Placed = standin::ScreenRect(Parent);
    EXPECT_EQ(5, Placed.left);
    EXPECT_EQ(206, Placed.bottom);
}

TEST_F(WindowUtilities, MenuItemsTakeTheNextIdTheirStateAndData)
{
    HMENU Bar = CreateMenu();
    HMENU Files = CreatePopupMenu();
    AppendSubmenu(Bar, "Files", Files);
    // Ids count up from 1, which leaves 0 free as the result for a menu that can't take the item.
    // The two flags are checked, then enabled.
    EXPECT_EQ(1u, AddMenuItem(Files, "Load", false, true, 0xAA));
    EXPECT_EQ(2u, AddMenuItem(Files, "Save", true, false, 0xBB));
    EXPECT_EQ(3u, AddMenuItem(Files, "Third", false, true, 0));
    std::vector<standin::MenuEntry> Entries = standin::MenuEntries(Files);
    ASSERT_EQ(3u, Entries.size());
    EXPECT_EQ("Save", Entries[1].Text);
    EXPECT_EQ((UINT)(MFS_CHECKED | MFS_GRAYED), Entries[1].State);
    EXPECT_EQ(0u, Entries[0].State);
    EXPECT_EQ(Files, standin::MenuEntries(Bar)[0].Submenu);
    EXPECT_EQ(0xBBu, GetMenuItemData(Bar, 2)) << "found by command through the pop-up";
    // An unknown id gives 0, the same as an item whose data is 0, such as the third one.
    EXPECT_EQ(0u, GetMenuItemData(Files, 9));
    EXPECT_EQ(0u, AddMenuItem((HMENU)0x1234, "Nowhere", false, true, 0));
    // Destroying a menu also destroys the pop-ups attached to it, so Files needs no call of its
    // own.
    DestroyMenu(Bar);
}

} // namespace
