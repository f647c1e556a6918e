// The runtime's string functions.

#include "rt/tessom_string.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <cmath>
#include <emmintrin.h>

StringCompareFunction *StringCompareCallback = nullptr;

namespace
{

enum
{
    DigitClass = 64
};

struct CharacterClassTable
{
    uint8 Classes[256];
    constexpr CharacterClassTable() : Classes()
    {
        for (int Code = '0'; Code <= '9'; ++Code)
        {
            Classes[Code] = DigitClass;
        }
    }
};
constexpr CharacterClassTable CharacterClasses;

} // namespace

// Rounds to the nearest 32-bit integer; values beyond the range give its
// nearest end, so every text has a defined result.
int32 RoundToInt32(real64 Value)
{
    // Written as a negation so that NaN, which fails every ordered comparison, lands here too. The
    // tie -2147483648.5 also does, and rounding halves to even gives INT32_MIN for it anyway.
    if (!(Value > -2147483648.5))
    {
        return std::isnan(Value) ? 0 : INT32_MIN;
    }
    // The tie itself is included: halves to even would take 2147483647.5 up to 2147483648, which
    // an int32 cannot hold.
    if (Value >= 2147483647.5)
    {
        return INT32_MAX;
    }
    // The SSE2 conversion rounds by the current mode (to nearest, halves to
    // even), as nearbyint does, without saving and restoring the floating-
    // point environment: casting rounds millions of coordinates.
    return _mm_cvtsd_si32(_mm_set_sd(Value));
}

int32 StringLength(const char *String)
{
    int32 Length = 0;
    if (String)
    {
        while (String[Length])
        {
            ++Length;
        }
    }
    return Length;
}

bool32 StringsAreEqual(const char *A, const char *B)
{
    return StringDifference(A, B) == 0;
}

int32 StringDifference(const char *A, const char *B)
{
    if (!A || !B)
    {
        return A == B ? 0 : (A ? 1 : -1);
    }
    // Testing only A for the end is enough: when B ends first, its 0 differs from A's character
    // and stops the loop.
    while (*A && *A == *B)
    {
        ++A;
        ++B;
    }
    // The int8 casts fix the order of codes above 127 whether or not plain char is signed: byte
    // 0xE9 against 'a' gives -23 - 97 = -120.
    return (int32)(int8)*A - (int32)(int8)*B;
}

int32 CompareStringsWithCallback(const char *A, const char *B)
{
    return StringCompareCallback ? StringCompareCallback(A, B) : StringDifference(A, B);
}

void StringEquals(char *Dest, int32 Capacity, const char *Source)
{
    if (!Dest)
    {
        return;
    }
    int32 Copied = 0;
    if (Capacity > 0)
    {
        if (Source)
        {
            // Stops one short of Capacity to keep room for the terminator; with Capacity 4, "abcd"
            // leaves "abc" and Copied at 3.
            while (Source[Copied] && Copied < Capacity - 1)
            {
                Dest[Copied] = Source[Copied];
                ++Copied;
            }
        }
        Dest[Copied] = 0;
    }
    // A character left where copying stopped means a cut. Copied is still 0 for a Capacity of 0 or
    // less, so there a non-empty Source counts as overflow.
    if (Source && Source[Copied])
    {
        Log(LogWarning, LogOriginString,
            "%s(%d): String overflow in StringEquals (Source is %d characters, but dest can only hold %d)", __FILE__,
            __LINE__, StringLength(Source), Capacity);
    }
}

int32 CopyString(const char *Source, char *Dest)
{
    int32 Index = 0;
    // Assigns before testing, so the terminator is copied too. Neither pointer may be null, and
    // Dest needs StringLength(Source) + 1 bytes.
    while ((Dest[Index] = Source[Index]) != 0)
    {
        ++Index;
    }
    return Index + 1;
}

char *CloneString(const char *String)
{
    if (!String)
    {
        return nullptr;
    }
    char *Copy = (char *)TessomAllocate((uint32)StringLength(String) + 1);
    if (Copy)
    {
        CopyString(String, Copy);
    }
    return Copy;
}

bool32 IsDecimalDigit(char Character)
{
    // Without the cast, a code above 127 would be a negative index where char is signed.
    return (CharacterClasses.Classes[(uint8)Character] & DigitClass) != 0;
}

int32 DigitValue(char Character)
{
    return IsDecimalDigit(Character) ? Character - '0' : 0;
}

char ToLowercase(char Character)
{
    return Character >= 'A' && Character <= 'Z' ? (char)(Character + ('a' - 'A')) : Character;
}

// Walks both strings while the first has characters and their lower-case
// forms agree; leaves both at the first pair that differs.
static void SkipCommonLowercase(const char *&A, const char *&B)
{
    while (*A && ToLowercase(*A) == ToLowercase(*B))
    {
        ++A;
        ++B;
    }
}

bool32 StringBeginsWithLowercase(const char *String, const char *Prefix)
{
    if (!String || !Prefix)
    {
        return String == Prefix;
    }
    SkipCommonLowercase(String, Prefix);
    // "TANGENT" against "Tangent0" stops on the prefix's terminator and matches; a String that
    // ends first leaves Prefix on a character.
    return *Prefix == 0;
}

bool32 StringsAreEqualLowercase(const char *A, const char *B)
{
    if (!A || !B)
    {
        return A == B;
    }
    SkipCommonLowercase(A, B);
    // After the walk the pair agrees only when both stand on their terminators.
    return ToLowercase(*A) == ToLowercase(*B);
}

const char *FindLowercaseSubstring(const char *String, const char *Part)
{
    if (!String || !Part)
    {
        return nullptr;
    }
    for (const char *At = String;; ++At)
    {
        if (StringBeginsWithLowercase(At, Part))
        {
            return At;
        }
        if (!*At)
        {
            return nullptr;
        }
    }
}

real64 ConvertToReal64(const char *String, bool32 AllowFraction)
{
    if (!String)
    {
        return 0.0;
    }
    real64 Sign = 1.0;
    if (*String == '-')
    {
        Sign = -1.0;
        ++String;
    }
    else if (*String == '+')
    {
        ++String;
    }
    real64 Value = 0.0;
    real64 Scale = 1.0;
    bool32 InFraction = false;
    for (; *String; ++String)
    {
        if (IsDecimalDigit(*String))
        {
            if (InFraction)
            {
                // Scale is the weight of the next decimal place: "1.25" adds 2 * 0.1 and then 5 *
                // 0.01.
                Value += DigitValue(*String) * Scale;
                Scale *= 0.1;
            }
            else
            {
                Value = Value * 10.0 + DigitValue(*String);
            }
        }
        else if (*String == '.' && AllowFraction && !InFraction)
        {
            Scale = 0.1;
            InFraction = true;
        }
        else
        {
            // A second '.', or the first one without AllowFraction, also ends the number, so "2.7"
            // then reads as 2.
            break;
        }
    }
    return Value * Sign;
}

real32 ConvertToReal32(const char *String, bool32 AllowFraction)
{
    return (real32)ConvertToReal64(String, AllowFraction);
}

int32 ConvertToInt32(const char *String)
{
    return RoundToInt32(ConvertToReal64(String, false));
}

int32 ConvertToInteger(const char *String)
{
    // Goes through real32, so large numbers lose low digits before rounding: "16777217" gives
    // 16777216 here but 16777217 from ConvertToInt32.
    return RoundToInt32(ConvertToReal32(String, false));
}
