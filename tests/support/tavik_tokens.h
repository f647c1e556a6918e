#ifndef TESSOM_TEST_TAVIK_TOKENS_H
#define TESSOM_TEST_TAVIK_TOKENS_H

// A token read back from a Tavik stream, for tests that pin the parse.

#include "rt/tessom_types.h"

#include <ostream>

struct DecodedToken
{
    uint32 Length;   // 1 for a literal
    uint32 Distance; // 0 for a literal
    uint8 Literal;

    bool operator==(const DecodedToken &Other) const
    {
        return Length == Other.Length && Distance == Other.Distance && (Distance != 0 || Literal == Other.Literal);
    }
};

inline void PrintTo(const DecodedToken &Token, std::ostream *Out)
{
    if (Token.Distance == 0)
    {
        *Out << "literal " << (int)Token.Literal;
    }
    else
    {
        *Out << "match " << Token.Length << " at " << Token.Distance;
    }
}

inline DecodedToken LiteralToken(uint8 Byte) { return {1, 0, Byte}; }
inline DecodedToken MatchToken(uint32 Length, uint32 Distance) { return {Length, Distance, 0}; }

// Length of a match with length code Code (0..63), as a decoder sees it.
inline uint32 LengthOfMatchCode(uint32 Code)
{
    static const uint32 Long[4] = {128, 192, 256, 512};
    return Code < 60 ? Code + 2 : Long[Code - 60];
}

#endif
