/*
 * Rebuilds the contents of a block from one arithmetic-coded stream. DecodeTavik0Block checks the
 * block's size, sizes the output, then calls DecodeTavikContent once per content, with models that
 * answer its requests for lengths, literals and distances. The decoder's position in the stream
 * carries on from one content to the next, while the models start afresh.
 */
#include "tests/support/tavik0_decoder.h"

#include "tests/support/arith_decoder.h"

#include <algorithm>
#include <memory>

namespace
{
const uint32 Window = 0x3FFF8;

// Fresh models of one content: one literal model, one length model per
// previous symbol, and the distance models (low two bits, the rest).
struct Tavik0Models
{
    ArithDecoder *Decoder;
    ArithModelMirror Literals;
    ArithModelMirror Lengths[65];
    ArithModelMirror DistLow, DistHigh;

    explicit Tavik0Models(ArithDecoder *Stream) : Decoder(Stream)
    {
        ResetArithModelMirror(&Literals, 255, 256);
        for (ArithModelMirror &Model : Lengths)
        {
            ResetArithModelMirror(&Model, 64, 65);
        }
        ResetArithModelMirror(&DistLow, 3, 4);
        ResetArithModelMirror(&DistHigh, Window >> 2, (Window >> 2) + 1);
    }

    bool Length(uint32 Context, uint32 *Symbol)
    {
        return DecodeArithModelSymbol(&Lengths[Context], Decoder, 65, Symbol);
    }
    bool Literal(uint32, uint32 *Byte) { return DecodeArithModelSymbol(&Literals, Decoder, 256, Byte); }
    // The high part's alphabet grows with the position, up to the window. At position 10 it has 10
    // / 4 + 1 = 3 symbols, so the largest distance that can be coded is 2 * 4 + 3 + 1 = 12. The
    // alphabet alone therefore does not keep a distance within the position.
    bool Distance(uint32 Position, uint32 *Distance)
    {
        uint32 HighAlphabet = (std::min(Position, Window) >> 2) + 1;
        uint32 Low, High;
        bool Ok = DecodeArithModelSymbol(&DistLow, Decoder, 4, &Low) &&
                  DecodeArithModelSymbol(&DistHigh, Decoder, HighAlphabet, &High);
        *Distance = High * 4 + Low + 1;
        return Ok;
    }
    const std::string &Error() const { return Decoder->Error; }
};
} // namespace

bool DecodeTavik0Block(const uint8 *Block, uint32 BlockSize, const std::vector<uint32> &ContentSizes,
                       std::vector<uint8> *Output, std::string *Error, std::vector<DecodedToken> *Tokens)
{
    // Computed in 64 bits so that the product cannot wrap. Two contents take 24 bytes of headers,
    // so the smallest block accepted for them is 28 bytes.
    uint64 HeaderBytes = 12 * (uint64)ContentSizes.size();
    if (BlockSize < HeaderBytes + 4 || (BlockSize - HeaderBytes) % 4 != 0)
    {
        *Error = "block too small for its content headers, or its stream not whole words";
        return false;
    }
    if (!SizeDecodedBlock(ContentSizes, Output, Error))
    {
        return false;
    }
    ArithDecoder Decoder;
    BeginArithDecoder(&Decoder, Block + HeaderBytes, BlockSize - (uint32)HeaderBytes);
    uint8 *Out = Output->data();
    for (uint32 Size : ContentSizes)
    {
        std::unique_ptr<Tavik0Models> Models(new Tavik0Models(&Decoder));
        if (!DecodeTavikContent(Models.get(), Size, Out, Error, Tokens))
        {
            return false;
        }
        Out += Size;
    }
    return true;
}
