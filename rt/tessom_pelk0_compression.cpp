/*
 * Plugs a bit arithmetic coder into the shared wavelet encoder. CompressWaveletPlanes takes
 * Pelk0EntropyCoder as a template argument, so the names and signatures of its static members form
 * a contract with that template. A stream is opened by Begin, kept within its buffer by HasRoom
 * and closed by End, which yields its length.
 */
#include "rt/tessom_pelk0_compression.h"

#include "rt/tessom_arith_coder.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_wavelet_coder.h"

namespace
{
// Model A and the bit arithmetic coder. Room: what one operation can write
// (up to 31 bits and the deferred bits it releases) or the end, in whole
// words.
struct Pelk0EntropyCoder
{
    typedef ArithModel Model;
    static const QuantizerCostKind CostKind = SquaredShareCost;
    static const bool32 RoundsBudget = true;

    ArithEncoder Encoder;
    uint8 *Limit;

    static uint32 ModelSize(uint32 A, uint32 N) { return GetArithModelSizeTwoRanges(A, N); }
    static uint32 MapSize(uint32 N) { return GetRangeModelMapSize(N); }
    static uint32 DecoderModelSize(uint32 N) { return GetArithModelSizeOneRange(N); }
    static Model *InitModel(void *Memory, uint16 *Map, uint32 A, uint32 N)
    {
        return InitArithModel(Memory, Map, A, N);
    }
    static void Begin(Pelk0EntropyCoder *Coder, uint8 *Buffer, uint32 Capacity)
    {
        BeginArithEncoder(&Coder->Encoder, (uint32 *)Buffer);
        // The encoder writes 32-bit words, so a capacity of 1003 bytes gives a limit of 1000.
        Coder->Limit = Buffer + (Capacity & ~3u);
    }
    static bool32 HasRoom(const Pelk0EntropyCoder *Coder)
    {
        // The reserve grows with the deferred bits: a FollowCount of 0 needs 16 + 8 = 24 bytes,
        // 100 needs 16 + 20 = 36. The difference below is unsigned, so Cursor must not have passed
        // Limit.
        uint32 Needed = 16 + ((Coder->Encoder.FollowCount + 64) >> 3);
        return (uint32)(Coder->Limit - (uint8 *)Coder->Encoder.Cursor) >= Needed;
    }
    static bool32 EncodeSymbol(Pelk0EntropyCoder *Coder, Model *Model, uint32 Symbol)
    {
        return ArithEncodeSymbol(Model, &Coder->Encoder, Symbol) == NewSymbolEscape;
    }
    static void EncodeUniform(Pelk0EntropyCoder *Coder, uint32 Value, uint32 Count)
    {
        ArithEncodeUniform(&Coder->Encoder, Value, Count);
    }
    static void Encode(Pelk0EntropyCoder *Coder, uint32 Cum, uint32 Freq, uint32 Total)
    {
        ArithEncode(&Coder->Encoder, Cum, Freq, Total);
    }
    static uint32 End(Pelk0EntropyCoder *Coder)
    {
        EndArithEncoder(&Coder->Encoder);
        // Cursor advances in words, hence the factor 4; it is read after the encoder has been
        // ended so that the final words count too.
        return 4 * (uint32)(Coder->Encoder.Cursor - Coder->Encoder.Start);
    }
};

void *AllocatePelk0Block(uint32 Size)
{
    return TessomAllocateAligned(16, Size);
}

void FreePelk0Block(void *Block)
{
    TessomDeallocate(Block);
}
} // namespace

int64 Pelk0ScratchSize(int32 Width, int32 Height)
{
    return WaveletScratchSize(Width, Height);
}

int64 Pelk0OutputBound(int32 Width, int32 Height, int32 Planes, int64 TargetSize)
{
    // For 256 x 256, 3 planes and a target of 24576 bytes, the factor 30 gives (24576 + 216) x 30
    // = 743760, just below the cap of 786432.
    return WaveletOutputBound(Width, Height, Planes, TargetSize, 30);
}

void Pelk0PadDimensions(int32 *Width, int32 *Height)
{
    PadWaveletDimensions(Width, Height);
}

uint32 Pelk0Compress(void *Destination, uint32 Capacity, int64 TargetSize, int16 *const *Planes,
                     const real32 *Weights, int32 PlaneCount, int32 Width, int32 Height, void *Scratch,
                     uint32 ScratchSize, int32 *Passes)
{
    return CompressWaveletPlanes<Pelk0EntropyCoder>(Destination, Capacity, TargetSize, Planes, Weights, PlaneCount,
                                                    Width, Height, Scratch, ScratchSize, Passes, AllocatePelk0Block, FreePelk0Block);
}
