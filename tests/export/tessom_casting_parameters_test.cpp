/*
 * Checks how casting parameters are turned into text and how bump format names are read. The
 * logging tests fill a CastingParameters with InitCastingParameters, change some fields and pass
 * it to LoggedLines, which logs it to a progress window and reads the text back from that window's
 * log pane. One test compares the entire log with a fixed list, the next looks for single lines
 * wherever they stand. The last test calls ParseBumpFormat and BumpFormatName directly and needs
 * no window.
 */
#include "export/tessom_downcast.h"

#include "shared/win32/win32_tessom_progress_window.h"
#include "standin/win32/test_driver.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> LoggedLines(const CastingParameters &Parameters)
{
    ProgressWindow *Window = OpenProgressWindow(nullptr, true);
    EXPECT_NE(nullptr, Window);
    LogCastingParameters(&Parameters, Window);
    // The text is copied out before the window is closed, because the pane goes away with its
    // window.
    std::string Text = standin::WindowText(Window->LogPane);
    CloseProgressWindow(Window);
    std::vector<std::string> Lines;
    std::istringstream Stream(Text);
    for (std::string Line; std::getline(Stream, Line);)
    {
        // getline cuts at the newline alone, so a line that ends in carriage return and newline
        // would keep the former and differ from its expected text.
        if (!Line.empty() && Line.back() == '\r')
        {
            Line.pop_back();
        }
        Lines.push_back(Line);
    }
    return Lines;
}

TEST(CastingParameters, DefaultsAreLoggedOneLineEach)
{
    CastingParameters Parameters;
    InitCastingParameters(&Parameters);
    EXPECT_EQ(512, Parameters.DefaultWidth);
    EXPECT_STREQ("tga", Parameters.Extension);
    // The extreme float values stand for "no limit", which the log words as "none" instead of
    // printing a number.
    EXPECT_EQ(-FLT_MAX, Parameters.FallbackRay.Floor);
    EXPECT_EQ(FLT_MAX, Parameters.FallbackRay.Ceiling);
    // The comparison covers every line and its position, so a parameter added to the log needs its
    // line here at the same place.
    const std::vector<std::string> Expected = {
        "Parameters:",
        "  Debugging: (disabled)",
        "  Custom Filename Attribute: (disabled)",
        "  Overwrite files without asking: no",
        "  Supersampling: 1",
        "  Cast alpha-channels: no",
        "  Channel restrictions: (disabled)",
        "  Material restrictions: (disabled)",
        "  Mirroring: none",
        "  Default output width: 512",
        "  Default output height: 512",
        "  Default filename suffix: _TessomCast",
        "  Substitute ray normal for misses: yes",
        "  Fill uncast pixels: yes",
        "  Bump format: Tangent-space Normal Map",
        "  High-res bump height: 1.000000",
        "  Wrap low-res UVs: no",
        "  Bump map channel name: (default)",
        "  Allow fallback casting: yes",
        "  Use absolute value: yes",
        "  Pick: closest",
        "  Allow front-facing: no",
        "  Floor: none",
        "  Ceiling: none",
        "  UMultiplier: 1.000000",
        "  VMultiplier: 1.000000",
        "  NMultiplier: 1.000000",
    };
    EXPECT_EQ(Expected, LoggedLines(Parameters));
}

TEST(CastingParameters, RestrictionsMirrorAndRayLimitsAreLogged)
{
    CastingParameters Parameters;
    InitCastingParameters(&Parameters);
    const char *Channels[] = {"color", "normalCamera"};
    const char *Materials[] = {"rock"};
    Parameters.ChannelCount = 2;
    // The parameters only point at these arrays, so the arrays must live until LoggedLines has
    // returned.
    Parameters.Channels = Channels;
    Parameters.MaterialCount = 1;
    Parameters.Materials = Materials;
    Parameters.Mirror = 1;
    // Components 1 and 2 stay at their defaults, which gives the two zeros in the expected
    // mirroring line.
    Parameters.MirrorPlane[0] = -1;
    Parameters.MirrorPlane[3] = -2;
    // Zero is a real limit and is logged as 0.000000, not as "none".
    Parameters.PrimaryRay.Floor = 0;
    Parameters.PrimaryRay.PickClosest = 0;
    Parameters.BumpFormat = 7;
    std::vector<std::string> Lines = LoggedLines(Parameters);
    auto Has = [&Lines](const std::string &Line) {
        return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
    };
    EXPECT_TRUE(Has("  Channel restrictions:"));
    // Entries are numbered from 0, so the second channel appears as 1.
    EXPECT_TRUE(Has("    1: \"normalCamera\""));
    EXPECT_TRUE(Has("    0: \"rock\""));
    EXPECT_TRUE(Has("  Mirroring: planar, {-1.000000, 0.000000, 0.000000, -2.000000}"));
    EXPECT_TRUE(Has("  Floor: 0.000000"));
    EXPECT_TRUE(Has("  Pick: farthest"));
    EXPECT_TRUE(Has("  Bump format: (unknown)"));
}

TEST(CastingParameters, BumpFormatsAreParsedIgnoringCase)
{
    const struct
    {
        const char *Text;
        bool Known;
        int32 Format;
    } Cases[] = {
        {"objectSpaceNormalMap", true, ObjectSpaceNormalMap}, {"OBJECT", true, ObjectSpaceNormalMap},
        {"tangentspacenormalmap", true, TangentSpaceNormalMap}, {"tangent", true, TangentSpaceNormalMap},
        {"bumpMap", true, BumpMap}, {"Bump", true, BumpMap}, {"height", false, -5}, {"", false, -5},
        {nullptr, false, -5},
    };
    for (const auto &Case : Cases)
    {
        // A refused name must leave the output untouched: Format starts at -5 and must still be -5
        // after "height", the empty string and null.
        int32 Format = -5;
        EXPECT_EQ(Case.Known, ParseBumpFormat(Case.Text, &Format) != 0) << (Case.Text ? Case.Text : "(null)");
        EXPECT_EQ(Case.Format, Format) << (Case.Text ? Case.Text : "(null)");
    }
    EXPECT_STREQ("Object-space Normal Map", BumpFormatName(ObjectSpaceNormalMap));
    EXPECT_STREQ("Bump map", BumpFormatName(BumpMap));
    EXPECT_STREQ("(unknown)", BumpFormatName(-1));
}

} // namespace
