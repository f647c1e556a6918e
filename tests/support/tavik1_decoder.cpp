/*
 * Rebuilds the contents of a block from one range-coded stream. DecodeTavik1Block checks the size,
 * prepares the output and calls DecodeTavikContent for each content in turn, advancing Out by the
 * content's size. All contents share one RangeDecoder, but each gets new models, so statistics
 * never pass from one content to another.
 */
#include "tests/support/tavik1_decoder.h"

#include "tests/support/range_decoder.h"

#include <algorithm>
#include <memory>

namespace
{
const uint32 Window = 0x3FFFF;

// Fresh models of one content: four literal models chosen by position,
// one length model per previous symbol, and the distance models (low two
// bits, high bits, and the middle byte in the model of the high bits).
struct Tavik1Models
{
    RangeDecoder *Decoder;
    RangeModelMirror Literals[4];
    RangeModelMirror Lengths[65];
    RangeModelMirror DistLow, DistHigh;
    RangeModelMirror DistMid[256];

    explicit Tavik1Models(RangeDecoder *Stream) : Decoder(Stream)
    {
        for (RangeModelMirror &Model : Literals)
        {
            ResetRangeModelMirror(&Model, 255, 256);
        }
        for (RangeModelMirror &Model : Lengths)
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

    bool Length(uint32 Context, uint32 *Symbol)
    {
        return DecodeRangeModelSymbol(&Lengths[Context], Decoder, 65, Symbol);
    }
    // The low two bits of the position choose the model, so in data made of 32-bit values each
    // byte of the value gathers its own statistics.
    bool Literal(uint32 Position, uint32 *Byte)
    {
        return DecodeRangeModelSymbol(&Literals[Position & 3], Decoder, 256, Byte);
    }
    // A distance is coded less one, in three parts. For 5000 the value 4999 splits into High 4,
    // Mid 225 and Low 3: 4 * 1024 + 225 * 4 + 3 = 4999.
    bool Distance(uint32 Position, uint32 *Distance)
    {
        uint32 Seen = std::min(Position, Window);
        uint32 HighAlphabet = (Seen >> 10) + 1;
        // Below position 1024 High can only be 0, so the position limits Mid instead: position 100
        // leaves 26 symbols. From 1024 on Mid needs its full range.
        uint32 MidAlphabet = Seen < 1024 ? (Seen >> 2) + 1 : 256;
        uint32 Low, High, Mid;
        // High must come before Mid because it selects Mid's model. The && chain also keeps
        // DistMid from being indexed when High failed to decode.
        bool Ok = DecodeRangeModelSymbol(&DistLow, Decoder, 4, &Low) &&
                  DecodeRangeModelSymbol(&DistHigh, Decoder, HighAlphabet, &High) &&
                  DecodeRangeModelSymbol(&DistMid[High], Decoder, MidAlphabet, &Mid);
        *Distance = ((High << 10) | (Mid << 2) | Low) + 1;
        return Ok;
    }
    const std::string &Error() const { return Decoder->Error; }
};
} // namespace

bool DecodeTavik1Block(const uint8 *Block, uint32 BlockSize, const std::vector<uint32> &ContentSizes,
                       std::vector<uint8> *Output, std::string *Error, std::vector<DecodedToken> *Tokens)
{
    uint64 HeaderBytes = 12 * (uint64)ContentSizes.size();
    if (BlockSize < HeaderBytes + 4)
    {
        *Error = "block too small for its content headers and stream";
        return false;
    }
    if (!SizeDecodedBlock(ContentSizes, Output, Error))
    {
        return false;
    }
    RangeDecoder Decoder;
    BeginRangeDecoder(&Decoder, Block + HeaderBytes, BlockSize - (uint32)HeaderBytes);
    uint8 *Out = Output->data();
    for (uint32 Size : ContentSizes)
    {
        std::unique_ptr<Tavik1Models> Models(new Tavik1Models(&Decoder));
        if (!DecodeTavikContent(Models.get(), Size, Out, Error, Tokens))
        {
            return false;
        }
        Out += Size;
    }
    return true;
}
