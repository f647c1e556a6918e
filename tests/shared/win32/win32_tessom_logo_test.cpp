/*
 * Checks the table of logo curve segments and the routine that draws the first so many of them
 * into a rectangle. Drawing goes through the device context of a plain pop-up window, and the
 * tests read back the recorded curve calls instead of pixels. Those records pile up per window, so
 * a second count needs a clear first.
 */
#include "shared/win32/win32_tessom_logo.h"

#include "standin/win32/test_driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class Logo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        Context = GetDC(Window);
    }
    void TearDown() override
    {
        ReleaseDC(Window, Context);
        standin::ResetLayer();
    }
    std::vector<standin::PaintRecord> Curves()
    {
        std::vector<standin::PaintRecord> Result;
        for (const standin::PaintRecord &Record : standin::PaintRecords(Window))
            if (Record.Call == standin::PaintBezier)
                Result.push_back(Record);
        return Result;
    }
    HWND Window = nullptr;
    HDC Context = nullptr;
};

TEST_F(Logo, HundredSegmentsLieInTheUnitSquare)
{
    ASSERT_EQ(100, LogoSegmentCount());
    EXPECT_FLOAT_EQ(0.82699f, LogoAspectRatio());
    for (int32 Index = 0; Index < LogoSegmentCount(); ++Index)
        for (const LogoPoint &Point : LogoSegment(Index).Points)
        {
            EXPECT_GE(Point.X, 0.0f);
            EXPECT_LE(Point.X, 1.0f);
            EXPECT_GE(Point.Y, 0.0f);
            EXPECT_LE(Point.Y, 1.0f);
        }
    // Addresses are compared, not values: an index past the end or below zero yields the very
    // first segment itself.
    EXPECT_EQ(&LogoSegment(0), &LogoSegment(100));
    EXPECT_EQ(&LogoSegment(0), &LogoSegment(-1));
}

TEST_F(Logo, DrawingCountsSegmentsAndRepeatsTheFirstPastTheEnd)
{
    RECT Box = {10, 20, 70, 92};
    DrawBezierOutline(Context, Box, 0);
    EXPECT_TRUE(Curves().empty());
    DrawBezierOutline(Context, Box, 100);
    EXPECT_EQ(100u, Curves().size());
    // Without this clear the 100 curves drawn above would be counted again, giving 202 instead of
    // 102.
    standin::ClearPaintRecords(Window);
    DrawBezierOutline(Context, Box, 102);
    std::vector<standin::PaintRecord> Drawn = Curves();
    ASSERT_EQ(102u, Drawn.size());
    for (size_t Extra : {100u, 101u})
        for (int Corner = 0; Corner < 4; ++Corner)
        {
            EXPECT_EQ(Drawn[0].Points[Corner].x, Drawn[Extra].Points[Corner].x);
            EXPECT_EQ(Drawn[0].Points[Corner].y, Drawn[Extra].Points[Corner].y);
        }
    const LogoSegmentPoints &Seven = LogoSegment(7);
    for (int Corner = 0; Corner < 4; ++Corner)
    {
        ASSERT_EQ(4u, Drawn[7].Points.size());
        // The box is 60 by 72 with its corner at (10, 20), so a point (0.5, 0.5) would land on
        // (40, 56).
        EXPECT_EQ(10 + std::lround(60.0f * Seven.Points[Corner].X), Drawn[7].Points[Corner].x);
        EXPECT_EQ(20 + std::lround(72.0f * Seven.Points[Corner].Y), Drawn[7].Points[Corner].y);
    }
}

} // namespace
