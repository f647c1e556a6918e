#include "tests/support/tavik1_decoder.h"

#include "tests/support/range_decoder.h"

#include <algorithm>

namespace
{
const uint32 Window = 0x3FFFF;
const uint32 LengthAlphabet = 65;

struct Tavik1Models
{
    RangeModelMirror Literal[4];
    RangeModelMirror Length[65];
    RangeModelMirror DistLow, DistHigh;
    RangeModelMirror DistMid[256];

    Tavik1Models()
    {
        for (RangeModelMirror &Model : Literal)
        {
            ResetRangeModelMirror(&Model, 255, 256);
        }
        for (RangeModelMirror &Model : Length)
        {
            ResetRangeModelMirror(&Model, 64, 65);
        }
        ResetRangeModelMirror(&DistLow, 3, 4);
        ResetRangeModelMirror(&DistHigh, 255, 256);
        for (RangeModelMirror &Model : DistMid)
        {
            ResetRangeModelMirror(&Model, 255, 256);
        }
    }
};

bool Fail(std::string *Error, const std::string &Text)
{
    *Error = Text;
    return false;
}

bool DecodeContent(RangeDecoder *Decoder, uint32 Size, uint8 *Out, std::string *Error,
                   std::vector<DecodedToken> *Tokens)
{
    Tavik1Models Models;
    uint32 Position = 0;
    uint32 Context = 0;
    while (Position < Size)
    {
        uint32 Symbol;
        if (!DecodeRangeModelSymbol(&Models.Length[Context], Decoder, LengthAlphabet, &Symbol))
        {
            return Fail(Error, Decoder->Error);
        }
        if (Symbol == 0)
        {
            uint32 Byte;
            if (!DecodeRangeModelSymbol(&Models.Literal[Position & 3], Decoder, 256, &Byte))
            {
                return Fail(Error, Decoder->Error);
            }
            Out[Position++] = (uint8)Byte;
            Context = 0;
            if (Tokens)
            {
                Tokens->push_back(LiteralToken((uint8)Byte));
            }
            continue;
        }
        uint32 Length = LengthOfMatchCode(Symbol - 1);
        uint32 Seen = std::min(Position, Window);
        uint32 HighAlphabet = (Seen >> 10) + 1;
        uint32 MidAlphabet = Seen < 1024 ? (Seen >> 2) + 1 : 256;
        uint32 Low, High, Mid;
        if (!DecodeRangeModelSymbol(&Models.DistLow, Decoder, 4, &Low) ||
            !DecodeRangeModelSymbol(&Models.DistHigh, Decoder, HighAlphabet, &High) ||
            !DecodeRangeModelSymbol(&Models.DistMid[High], Decoder, MidAlphabet, &Mid))
        {
            return Fail(Error, Decoder->Error);
        }
        uint32 Distance = ((High << 10) | (Mid << 2) | Low) + 1;
        if (Distance > Position)
        {
            return Fail(Error, "match distance " + std::to_string(Distance) + " beyond position " +
                                   std::to_string(Position));
        }
        if (Length > Size - Position)
        {
            return Fail(Error, "match length " + std::to_string(Length) + " beyond the content");
        }
        for (uint32 Index = 0; Index < Length; ++Index, ++Position)
        {
            Out[Position] = Out[Position - Distance];
        }
        Context = Symbol;
        if (Tokens)
        {
            Tokens->push_back(MatchToken(Length, Distance));
        }
    }
    return true;
}
} // namespace

bool DecodeTavik1Block(const uint8 *Block, uint32 BlockSize, const std::vector<uint32> &ContentSizes,
                       std::vector<uint8> *Output, std::string *Error, std::vector<DecodedToken> *Tokens)
{
    uint64 HeaderBytes = 12 * (uint64)ContentSizes.size();
    if (BlockSize < HeaderBytes + 4)
    {
        return Fail(Error, "block too small for its content headers and stream");
    }
    uint64 Total = 0;
    for (uint32 Size : ContentSizes)
    {
        Total += Size;
    }
    Output->assign(Total, 0);
    RangeDecoder Decoder;
    BeginRangeDecoder(&Decoder, Block + HeaderBytes, BlockSize - (uint32)HeaderBytes);
    uint8 *Out = Output->data();
    for (uint32 Size : ContentSizes)
    {
        if (!DecodeContent(&Decoder, Size, Out, Error, Tokens))
        {
            return false;
        }
        Out += Size;
    }
    return true;
}
