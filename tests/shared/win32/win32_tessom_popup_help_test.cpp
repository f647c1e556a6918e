/*
 * Checks the help pop-up's size and position, the text it paints, and how it closes. The window is
 * shown first and painted only when messages are pumped, which leaves room to destroy the caller's
 * data in between. While open it holds the mouse capture, and that is how a press over another
 * window reaches it.
 */
#include "shared/win32/win32_tessom_popup_help.h"

#include "shared/win32/win32_tessom_window_utilities.h"
#include "standin/win32/test_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class PopupHelp : public ::testing::Test
{
protected:
    void TearDown() override { standin::ResetLayer(); }
};

TEST_F(PopupHelp, FitsItsDescriptionKeepsItsOwnCopiesAndPaintsNameAndText)
{
    LayoutScheme *Scheme = new LayoutScheme(SettingsLayoutScheme());
    std::string Name = "Units per Meter";
    // At 7 pixels a character the 50 letters take 350 pixels, more than the 320 of the window, so
    // the words after them wrap to a second line.
    std::string Description(50, 'x');
    Description += " second line";
    HWND Popup = ShowPopupHelp(100, 120, Name.c_str(), Description.c_str(), Scheme);
    ASSERT_NE(nullptr, Popup);
    // The scheme and both strings are spoiled before the first paint, so a pop-up that kept
    // pointers to them would show question marks or read freed memory.
    delete Scheme;
    Name.assign(Name.size(), '?');
    Description.assign(Description.size(), '?');
    RECT Rect = standin::ScreenRect(Popup);
    EXPECT_EQ(100, Rect.left);
    EXPECT_EQ(120, Rect.top);
    EXPECT_EQ(320, Rect.right - Rect.left);
    EXPECT_EQ(40 + 2 * 16 + 10, Rect.bottom - Rect.top) << "two lines of text, 10 below them";
    EXPECT_EQ(nullptr, standin::Owner(Popup));

    standin::PumpMessages();
    std::vector<std::string> Texts;
    for (const standin::PaintRecord &Record : standin::PaintRecords(Popup))
        if (Record.Call == standin::PaintDrawText)
        {
            Texts.push_back(Record.Text);
            EXPECT_EQ(GetDefaultFont(), Record.Font);
            EXPECT_EQ(GetSysColor(COLOR_INFOTEXT), Record.TextColor);
        }
    ASSERT_EQ(2u, Texts.size());
    EXPECT_EQ("Units per Meter", Texts[0]) << "painted from its own copy";
    EXPECT_EQ(std::string(50, 'x') + " second line", Texts[1]);
}

TEST_F(PopupHelp, AnyMouseButtonPressedAnywhereClosesIt)
{
    LayoutScheme Scheme = SettingsLayoutScheme();
    HWND Other = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 600, 600, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    for (UINT Press : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN})
    {
        HWND Popup = ShowPopupHelp(0, 0, "Name", "Text", &Scheme);
        ASSERT_EQ(Popup, standin::Capture());
        // The left press is aimed at the other window to prove the capture redirects it; the other
        // two buttons are sent straight to the pop-up.
        if (Press == WM_LBUTTONDOWN)
            ASSERT_TRUE(standin::MouseDown(Other, 50, 50)) << "goes to the capture";
        else
            SendMessageA(Popup, Press, 0, 0);
        EXPECT_FALSE(IsWindow(Popup));
        EXPECT_EQ(nullptr, standin::Capture());
    }
}

} // namespace
