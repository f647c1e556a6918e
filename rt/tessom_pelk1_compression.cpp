/*
 * Runs the shared wavelet encoder with a range coder that writes bytes. Pelk1EntropyCoder supplies
 * the models, the output and the rate-control choices as static members that CompressWaveletPlanes
 * resolves at compile time; here cost is measured by EntropyBitsCost and the budget is not
 * rounded. The functions at the end bind that template to this coder and to a matching pair of
 * allocation functions.
 */
#include "rt/tessom_pelk1_compression.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_range_coder.h"
#include "rt/tessom_wavelet_coder.h"

namespace
{
// Model B and the range coder. Room: what one symbol can write (up to three
// coding steps of three bytes each, after the 0xFF bytes held back) or the
// end with its padding.
struct Pelk1EntropyCoder
{
    typedef RangeModel Model;
    static const QuantizerCostKind CostKind = EntropyBitsCost;
    static const bool32 RoundsBudget = false;

    RangeEncoder Encoder;
    uint32 Capacity;

    static uint32 ModelSize(uint32 A, uint32 N) { return GetRangeModelSizeTwoRanges(A, N); }
    static uint32 MapSize(uint32 N) { return GetRangeModelMapSize(N); }
    static uint32 DecoderModelSize(uint32 N) { return GetRangeModelSizeOneRange(N); }
    static Model *InitModel(void *Memory, uint16 *Map, uint32 A, uint32 N)
    {
        return InitRangeModel(Memory, Map, A, N);
    }
    static void Begin(Pelk1EntropyCoder *Coder, uint8 *Buffer, uint32 Capacity)
    {
        BeginRangeEncoder(&Coder->Encoder, Buffer);
        // With the capacity a multiple of 4, End can round a length that fits up to whole words
        // and still fit: 1003 becomes 1000, and a stream of 997 bytes ends at 1000.
        Coder->Capacity = Capacity & ~3u;
    }
    static bool32 HasRoom(const Pelk1EntropyCoder *Coder)
    {
        // The cursor is the last byte written.
        uint32 Written = (uint32)(Coder->Encoder.Cursor + 1 - Coder->Encoder.Start);
        // The first test keeps the unsigned subtraction from wrapping. With a capacity of 1000 and
        // 950 bytes written, 50 remain: enough for 10 pending bytes, which need 42, but not for
        // 20, which need 52.
        return Written <= Coder->Capacity && Coder->Capacity - Written >= Coder->Encoder.PendingCount + 32;
    }
    static bool32 EncodeSymbol(Pelk1EntropyCoder *Coder, Model *Model, uint32 Symbol)
    {
        return RangeEncodeSymbol(Model, &Coder->Encoder, Symbol) == NewSymbolEscape;
    }
    static void EncodeUniform(Pelk1EntropyCoder *Coder, uint32 Value, uint32 Count)
    {
        RangeEncodeUniform(&Coder->Encoder, Value, Count);
    }
    static void Encode(Pelk1EntropyCoder *Coder, uint32 Cum, uint32 Freq, uint32 Total)
    {
        RangeEncode(&Coder->Encoder, Cum, Freq, Total);
    }
    // The stream padded with zero bytes to whole words.
    static uint32 End(Pelk1EntropyCoder *Coder)
    {
        EndRangeEncoder(&Coder->Encoder);
        // 80 bits are 10 bytes, which round up to 12.
        uint32 Bytes = ((GetRangeEncoderBitCount(&Coder->Encoder) >> 3) + 3) & ~3u;
        for (uint8 *Pad = Coder->Encoder.Cursor; Pad < Coder->Encoder.Start + Bytes; ++Pad)
        {
            *Pad = 0;
        }
        return Bytes;
    }
};
} // namespace

void *Pelk1Allocate(uint32 Size)
{
    return TessomAllocateAligned(16, Size);
}

void Pelk1Free(void *Block)
{
    // Must stay the counterpart of Pelk1Allocate, as the encoder receives both together.
    TessomDeallocate(Block);
}

int64 Pelk1ScratchSize(int32 Width, int32 Height)
{
    return WaveletScratchSize(Width, Height);
}

int64 Pelk1OutputBound(int32 Width, int32 Height, int32 Planes, int64 TargetSize)
{
    // The factor is 3 here: 256 x 256, 3 planes and a target of 24576 bytes give (24576 + 216) x 3
    // = 74376.
    return WaveletOutputBound(Width, Height, Planes, TargetSize, 3);
}

void Pelk1PadDimensions(int32 *Width, int32 *Height)
{
    PadWaveletDimensions(Width, Height);
}

uint32 Pelk1Compress(void *Destination, uint32 Capacity, int64 TargetSize, int16 *const *Planes,
                     const real32 *Weights, int32 PlaneCount, int32 Width, int32 Height, void *Scratch,
                     uint32 ScratchSize, int32 *Passes)
{
    return CompressWaveletPlanes<Pelk1EntropyCoder>(Destination, Capacity, TargetSize, Planes, Weights, PlaneCount,
                                                    Width, Height, Scratch, ScratchSize, Passes, Pelk1Allocate, Pelk1Free);
}
