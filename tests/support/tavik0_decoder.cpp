#include "tests/support/tavik0_decoder.h"

#include "tests/support/arith_decoder.h"

#include <algorithm>

namespace
{
const uint32 Window = 0x3FFF8;
const uint32 LengthAlphabet = 65;

struct Tavik0Models
{
    ArithModelMirror Literal;
    ArithModelMirror Length[65];
    ArithModelMirror DistLow, DistHigh;

    Tavik0Models()
    {
        ResetArithModelMirror(&Literal, 255, 256);
        for (ArithModelMirror &Model : Length)
        {
            ResetArithModelMirror(&Model, 64, 65);
        }
        ResetArithModelMirror(&DistLow, 3, 4);
        ResetArithModelMirror(&DistHigh, Window >> 2, (Window >> 2) + 1);
    }
};

bool Fail(std::string *Error, const std::string &Text)
{
    *Error = Text;
    return false;
}

bool DecodeContent(ArithDecoder *Decoder, uint32 Size, uint8 *Out, std::string *Error,
                   std::vector<DecodedToken> *Tokens)
{
    Tavik0Models Models;
    uint32 Position = 0;
    uint32 Context = 0;
    while (Position < Size)
    {
        uint32 Symbol;
        if (!DecodeArithModelSymbol(&Models.Length[Context], Decoder, LengthAlphabet, &Symbol))
        {
            return Fail(Error, Decoder->Error);
        }
        if (Symbol == 0)
        {
            uint32 Byte;
            if (!DecodeArithModelSymbol(&Models.Literal, Decoder, 256, &Byte))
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
        uint32 HighAlphabet = (std::min(Position, Window) >> 2) + 1;
        uint32 Low, High;
        if (!DecodeArithModelSymbol(&Models.DistLow, Decoder, 4, &Low) ||
            !DecodeArithModelSymbol(&Models.DistHigh, Decoder, HighAlphabet, &High))
        {
            return Fail(Error, Decoder->Error);
        }
        uint32 Distance = High * 4 + Low + 1;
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

bool DecodeTavik0Block(const uint8 *Block, uint32 BlockSize, const std::vector<uint32> &ContentSizes,
                       std::vector<uint8> *Output, std::string *Error, std::vector<DecodedToken> *Tokens)
{
    uint64 HeaderBytes = 12 * (uint64)ContentSizes.size();
    if (BlockSize < HeaderBytes + 4 || (BlockSize - HeaderBytes) % 4 != 0)
    {
        return Fail(Error, "block too small for its content headers, or its stream not whole words");
    }
    uint64 Total = 0;
    for (uint32 Size : ContentSizes)
    {
        Total += Size;
    }
    Output->assign(Total, 0);
    ArithDecoder Decoder;
    BeginArithDecoder(&Decoder, Block + HeaderBytes, BlockSize - (uint32)HeaderBytes);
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
