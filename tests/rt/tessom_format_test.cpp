#include "rt/tessom_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

template <typename... Arguments> std::string Formatted(uint32 Size, const char *Format, Arguments... Values)
{
    char Buffer[600];
    std::fill(Buffer, Buffer + sizeof(Buffer), '#');
    int32 Written = FormatText(Size, Buffer, Format, Values...);
    EXPECT_EQ('\0', Buffer[Written]) << "always terminated right after the text";
    return std::string(Buffer, Written);
}

TEST(FormatText, IntegerConversions)
{
    struct Case
    {
        const char *Format;
        uint32 Value;
        const char *Expected;
    } Cases[] = {
        {"%d", 0, "0"},
        {"%d", (uint32)-42, "-42"},
        {"%i", 0x80000000u, "-2147483648"},
        {"%u", 0xFFFFFFFFu, "4294967295"},
        {"%x", 255, "ff"},
        {"%X", 255, "FF"},
        {"%x", 0, "0"},
        {"%o", 8, "10"},
        {"%5d", 7, "7"},
        {"%-08d", 7, "7"},
        {"[%+ #d]", 3, "[3]"},
        {"%c", 'A', "A"},
    };
    for (const Case &C : Cases)
    {
        EXPECT_EQ(C.Expected, Formatted(100, C.Format, C.Value)) << C.Format;
    }
    EXPECT_EQ(std::string("a\0b", 3), Formatted(100, "a%cb", 0)) << "a zero character is written and counted";
}

TEST(FormatText, BufferLimitKeepsRoomForTheTerminatorAndTheLowDigits)
{
    EXPECT_EQ("345", Formatted(4, "%d", 12345));
    EXPECT_EQ("abc", Formatted(4, "abc"));
    EXPECT_EQ("abc", Formatted(4, "abcd"));
    EXPECT_EQ("", Formatted(1, "abcd"));
    char Untouched = 'x';
    EXPECT_EQ(0, FormatText(0, &Untouched, "abc"));
    EXPECT_EQ('x', Untouched);
    int32 Stored = -1;
    EXPECT_EQ("ab", Formatted(3, "abcd%n", &Stored)) << "a full buffer still walks the format";
    EXPECT_EQ(2, Stored);
}

TEST(FormatText, TextAndSpecialConversions)
{
    EXPECT_EQ("ab", Formatted(100, "%l", 2, "abcdef"));
    EXPECT_EQ("abc", Formatted(100, "%l", 10, "abc"));
    EXPECT_EQ("", Formatted(100, "%l", -5, "abc"));
    EXPECT_EQ("[]", Formatted(100, "[%s]", static_cast<const char *>(nullptr)));
    EXPECT_EQ("[x]", Formatted(100, "[%s]", "x"));
    EXPECT_EQ("%", Formatted(100, "%%"));
    EXPECT_EQ("q", Formatted(100, "%q"));
    EXPECT_EQ("ab", Formatted(100, "ab%"));
    EXPECT_EQ("ab", Formatted(100, "ab%5"));
    EXPECT_EQ("x", Formatted(100, "%ex"));
    EXPECT_EQ("7", Formatted(100, "%*d", 99, 7)) << "'*' takes and ignores an argument";
    int32 Stored = -1;
    EXPECT_EQ("ab", Formatted(100, "ab%n", &Stored));
    EXPECT_EQ(2, Stored);
}

TEST(FormatText, RealsAreTruncatedFrom32BitReals)
{
    const double Infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *Format;
        double Value;
        const char *Expected;
    } Cases[] = {
        {"%f", 0.0, "0.000000"},
        {"%f", -0.0, "0.000000"},
        {"%f", 1.5, "1.500000"},
        {"%f", -0.25, "-0.250000"},
        {"%.2f", 3.14159, "3.14"},
        {"%.0f", 7.0, "7."},
        {"%.3f", 1234.5678, "1234.567"},
        {"%.1f", 100.0, "100.0"},
        {"%f", Infinity, "(infinity)"},
        {"%f", -Infinity, "(-infinity)"},
        {"%f", std::nan(""), "(qnan)"},
        {"%f", -std::nan(""), "(qnan)"},
        {"%f", 1e300, "(infinity)"},
        {"%f", -1e300, "(-infinity)"},
        {"%.-3f", 2.5, "2."},
    };
    for (const Case &C : Cases)
    {
        EXPECT_EQ(C.Expected, Formatted(100, C.Format, C.Value)) << C.Format << " " << C.Value;
    }
}

TEST(FormatText, ExtremeRealsAndPrecisionsTerminateWithDefinedText)
{
    std::string Largest = Formatted(100, "%.0f", 3.4e38);
    EXPECT_EQ(40u, Largest.size()) << "39 integer digits and the point";
    std::string LongFraction = Formatted(600, "%.500f", 0.5);
    EXPECT_EQ(502u, LongFraction.size());
    EXPECT_EQ(std::string::npos, LongFraction.find_first_not_of("0123456789.")) << LongFraction;
    std::string Huge = Formatted(20, "%.99999999999f", 1.0);
    EXPECT_EQ("1.00000000000000000", Huge);
    EXPECT_EQ("0.000", Formatted(6, "%.2000000000f", 0.0));
}

} // namespace
