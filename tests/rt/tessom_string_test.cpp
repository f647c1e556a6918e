/*
 * Pins the rules of the string helpers: bounded copying with a warning on overflow, comparison and
 * search with null arguments, ASCII character classes, cloning, and number parsing. Parsing reads
 * a prefix of the text and ignores the rest, and the integer forms clamp to the 32-bit range.
 */
#include "rt/tessom_string.h"

#include "rt/tessom_memory.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

TEST(StringEquals, CopiesWithinCapacityAndWarnsWhenCut)
{
    LogCapture Capture;
    char Dest[8] = "zzzzzzz";
    // Capacity counts the terminator, so 4 leaves room for three characters; the message reports
    // the full source length of 6.
    StringEquals(Dest, 4, "abcdef");
    EXPECT_STREQ("abc", Dest);
    ASSERT_EQ(1, Capture.Count(LogWarning));
    EXPECT_NE(std::string::npos,
              Capture.Messages()[0].Text.find(
                  "String overflow in StringEquals (Source is 6 characters, but dest can only hold 4)"));
    EXPECT_EQ(LogOriginString, Capture.Messages()[0].Origin);

    StringEquals(Dest, 4, "abc");
    StringEquals(Dest + 4, 4, nullptr);
    EXPECT_STREQ("abc", Dest);
    EXPECT_STREQ("", Dest + 4);
    // Still one: "abc" with its terminator fills 4 bytes exactly, and a null source is copied as
    // an empty string, not treated as an overflow.
    EXPECT_EQ(1, Capture.Count(LogWarning));
}

TEST(StringEquals, CapacityZeroOrLessNeverWrites)
{
    LogCapture Capture;
    char Dest[4] = "xyz";
    StringEquals(Dest, 0, "abc");
    StringEquals(Dest, -1, "abc");
    StringEquals(Dest, 0, "");
    EXPECT_STREQ("xyz", Dest);
    EXPECT_EQ(2, Capture.Count(LogWarning));
}

TEST(Strings, NullAndCaseRules)
{
    EXPECT_TRUE(StringsAreEqual(nullptr, nullptr));
    EXPECT_FALSE(StringsAreEqual(nullptr, ""));
    EXPECT_FALSE(StringsAreEqual("a", "A"));
    EXPECT_TRUE(StringsAreEqualLowercase("Mesh", "mESH"));
    EXPECT_FALSE(StringsAreEqualLowercase("Mesh", "Meshes"));
    EXPECT_FALSE(StringsAreEqualLowercase("", nullptr));
    EXPECT_TRUE(StringsAreEqualLowercase(nullptr, nullptr));
    EXPECT_TRUE(StringBeginsWithLowercase("", ""));
    EXPECT_FALSE(StringBeginsWithLowercase("", "a"));
    EXPECT_TRUE(StringBeginsWithLowercase("TextureCoordinates0", "texture"));
    EXPECT_FALSE(StringBeginsWithLowercase("Tex", "texture"));
    EXPECT_FALSE(StringBeginsWithLowercase("abc", nullptr));
    const char *Name = "polySurfaceShape1";
    // "poly" and "Surface" take 4 + 7 characters, so the match starts at 11. The result points
    // into the searched string and lives only as long as that does.
    EXPECT_EQ(Name + 11, FindLowercaseSubstring(Name, "SHAPE"));
    EXPECT_EQ(Name, FindLowercaseSubstring(Name, ""));
    EXPECT_EQ(nullptr, FindLowercaseSubstring(Name, "shape2"));
    EXPECT_EQ(0, StringLength(nullptr));
    EXPECT_EQ(3, StringLength("abc"));
}

TEST(Strings, DifferenceReadsCharactersAsSigned)
{
    EXPECT_EQ(0, StringDifference("abc", "abc"));
    EXPECT_LT(StringDifference("abc", "abd"), 0);
    EXPECT_GT(StringDifference("abcd", "abc"), 0);
    // 0xC8 is 200 unsigned but -56 as a signed char, which is below 'A' at 65. The result must not
    // depend on whether the platform's char is signed.
    EXPECT_LT(StringDifference("\xC8", "A"), 0) << "a byte of 128 or more orders before 'A'";
    EXPECT_EQ(0, StringDifference(nullptr, nullptr));
    EXPECT_NE(0, StringDifference(nullptr, ""));
    EXPECT_NE(0, StringDifference("", nullptr));
    EXPECT_EQ(StringDifference("a", "b"), CompareStringsWithCallback("a", "b"));
}

TEST(Strings, CharacterClassesAreAsciiOnly)
{
    EXPECT_TRUE(IsDecimalDigit('0'));
    EXPECT_TRUE(IsDecimalDigit('9'));
    EXPECT_FALSE(IsDecimalDigit('a'));
    EXPECT_FALSE(IsDecimalDigit((char)200));
    EXPECT_EQ((char)200, ToLowercase((char)200));
    EXPECT_EQ('q', ToLowercase('Q'));
    EXPECT_EQ('[', ToLowercase('['));
    EXPECT_EQ(7, DigitValue('7'));
    // Zero is also the value of '0', so IsDecimalDigit must be asked first to tell the two apart.
    EXPECT_EQ(0, DigitValue('x'));
}

TEST(Strings, CopiesAndClones)
{
    char Dest[8];
    EXPECT_EQ(1, CopyString("", Dest));
    EXPECT_EQ(4, CopyString("abc", Dest));
    EXPECT_STREQ("abc", Dest);
    char *Clone = CloneString("clone me");
    ASSERT_NE(nullptr, Clone);
    EXPECT_STREQ("clone me", Clone);
    // The clone belongs to the caller, who releases it with TessomDeallocate.
    TessomDeallocate(Clone);
    EXPECT_EQ(nullptr, CloneString(nullptr));
}

TEST(NumberParsing, SignDigitsAndOnePoint)
{
    // One sign, then digits with at most one point; the first character that does not fit ends the
    // number. So "12e3" is 12, "1.2.3" is 1.2, and a leading space or a second sign gives 0.
    struct Case
    {
        const char *Text;
        bool32 AllowFraction;
        double Expected;
    } Cases[] = {
        {"-1.25", true, -1.25}, {"-1.25", false, -1.0}, {"+7x", false, 7.0}, {"1.2.3", true, 1.2},
        {" 5", true, 0.0},      {"", true, 0.0},        {"--3", true, 0.0},  {"12e3", true, 12.0},
        {"0x1A", false, 0.0},   {".5", true, 0.5},
    };
    for (const Case &C : Cases)
    {
        EXPECT_DOUBLE_EQ(C.Expected, ConvertToReal64(C.Text, C.AllowFraction)) << C.Text;
    }
    // A lone minus gives -0.0, which EXPECT_DOUBLE_EQ cannot tell from 0.0, so the sign bit is
    // read instead.
    EXPECT_TRUE(std::signbit(ConvertToReal64("-", true)));
    EXPECT_EQ(12, ConvertToInt32("12.7"));
    EXPECT_EQ(-3, ConvertToInt32("-3"));
    // 16777217 is 2^24 + 1, which a 32-bit real cannot hold; it rounds to 16777216.
    EXPECT_EQ(16777216, ConvertToInteger("16777217")) << "goes through a 32-bit real";
    EXPECT_FLOAT_EQ(0.1f, ConvertToReal32("0.1", true));
}

TEST(NumberParsing, OutOfRangeTextGivesTheNearestEndOfTheRange)
{
    // 300 nines still fit a 64-bit real but not a 32-bit one, while 400 exceed both, so clamping
    // is tried on either side of the 64-bit limit.
    std::string ThreeHundredDigits(300, '9');
    std::string FourHundredDigits(400, '9');
    EXPECT_EQ(1, ConvertToInt32("1e300"));
    EXPECT_EQ(INT32_MAX, ConvertToInt32(ThreeHundredDigits.c_str()));
    EXPECT_EQ(INT32_MIN, ConvertToInt32(("-" + ThreeHundredDigits).c_str()));
    EXPECT_EQ(INT32_MAX, ConvertToInt32(FourHundredDigits.c_str()));
    EXPECT_EQ(INT32_MAX, ConvertToInteger(ThreeHundredDigits.c_str()));
    EXPECT_EQ(INT32_MAX, ConvertToInt32("2147483647"));
    EXPECT_EQ(INT32_MAX, ConvertToInt32("2147483648"));
    EXPECT_EQ(INT32_MIN, ConvertToInt32("-2147483648"));
    EXPECT_EQ(INT32_MIN, ConvertToInt32("-2147483649"));
    // The real form has no clamp: a value too large for 32 bits becomes infinity.
    EXPECT_TRUE(std::isinf(ConvertToReal32(ThreeHundredDigits.c_str(), false)));
}

} // namespace
