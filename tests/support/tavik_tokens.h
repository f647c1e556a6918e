#ifndef TESSOM_TEST_TAVIK_TOKENS_H
#define TESSOM_TEST_TAVIK_TOKENS_H

// The token syntax both Tavik streams share, for the test decoders: a
// length symbol per token (0 a literal, else a length code + 1), then the
// literal or the distance; and the token read back, for tests that pin the
// parse.

#include "rt/tessom_types.h"

#include <ostream>
#include <string>
#include <vector>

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

// The sizes of a block's contents in all into Output; false with Error when
// they cannot be held.
inline bool SizeDecodedBlock(const std::vector<uint32> &ContentSizes, std::vector<uint8> *Output, std::string *Error)
{
    uint64 Total = 0;
    for (uint32 Size : ContentSizes)
    {
        Total += Size;
    }
    if (Total > 0x7FFFFFFF)
    {
        *Error = "contents too large to decode";
        return false;
    }
    Output->assign((size_t)Total, 0);
    return true;
}

// Decodes one content of Size bytes into Out with the codec's Models, which
// read the length symbol in the model of the previous token's symbol
// (Length), a literal at a position (Literal) and a distance at a position
// (Distance), each false on bad input with the reason in Models->Error().
template <typename Models>
bool DecodeTavikContent(Models *Coder, uint32 Size, uint8 *Out, std::string *Error, std::vector<DecodedToken> *Tokens)
{
    uint32 Position = 0;
    uint32 Context = 0;
    while (Position < Size)
    {
        uint32 Symbol, Value;
        if (!Coder->Length(Context, &Symbol) ||
            !(Symbol == 0 ? Coder->Literal(Position, &Value) : Coder->Distance(Position, &Value)))
        {
            *Error = Coder->Error();
            return false;
        }
        Context = Symbol;
        if (Symbol == 0)
        {
            Out[Position++] = (uint8)Value;
            if (Tokens)
            {
                Tokens->push_back(LiteralToken((uint8)Value));
            }
            continue;
        }
        uint32 Length = LengthOfMatchCode(Symbol - 1);
        if (Value > Position)
        {
            *Error = "match distance " + std::to_string(Value) + " beyond position " + std::to_string(Position);
            return false;
        }
        if (Length > Size - Position)
        {
            *Error = "match length " + std::to_string(Length) + " beyond the content";
            return false;
        }
        for (uint32 Index = 0; Index < Length; ++Index, ++Position)
        {
            Out[Position] = Out[Position - Value];
        }
        if (Tokens)
        {
            Tokens->push_back(MatchToken(Length, Value));
        }
    }
    return true;
}

#endif
