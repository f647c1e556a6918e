/*
 * Prepares the memory for coding a Pelk image and steers its repeated passes towards a target
 * size. DescribeWaveletImage checks the dimensions that later steps count on;
 * BeginWaveletWorkspace then measures the bands and takes the working blocks, model memory can be
 * added, and EndWaveletWorkspace releases what was allocated. BeginWaveletRate turns the target
 * into a bit budget, and NextWaveletPass corrects it from the bytes a pass produced until it
 * returns false.
 */
#include "rt/tessom_wavelet_coder.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <cmath>

const uint32 WaveletSpanThresholds[4] = {128, 256, 512, 1024};
const uint32 WaveletRunThresholds[4] = {512, 1024, 2048, 3072};

namespace
{
// A block of Size bytes (a multiple of 16) from the scratch while it lasts,
// else from the allocation hooks; null when neither has it.
void *TakeWorkspaceBlock(WaveletWorkspace *Space, uint64 Size)
{
    // Rounding up preserves the cursor's 16-byte alignment: 40 bytes take 48. Size stays 64-bit
    // until it is known to fit.
    Size = (Size + 15) & ~(uint64)15;
    if (Size <= Space->ScratchLeft)
    {
        void *Block = Space->ScratchCursor;
        Space->ScratchCursor += Size;
        Space->ScratchLeft -= (uint32)Size;
        return Block;
    }
    // The allocator takes a 32-bit size, and a block without a slot in Allocated could not be
    // released by EndWaveletWorkspace.
    if (Size > 0x7FFFFFFF || Space->AllocatedCount == (int32)(sizeof(Space->Allocated) / sizeof(Space->Allocated[0])))
    {
        return 0;
    }
    void *Block = TessomAllocateAligned(16, (uint32)Size);
    if (Block)
    {
        Space->Allocated[Space->AllocatedCount++] = Block;
    }
    return Block;
}

// The most raw bits one plane can have: a sign per sample; the low band's
// flag, largest residual and first sample; per detail band its quantiser,
// flag and value or largest magnitude, and the escapes of every span and
// run code its models can first meet. In whole words.
uint32 WaveletRawBitBound(uint32 Samples)
{
    const uint32 DetailBands = WaveletBandCount - 1;
    uint32 Escapes = DetailBands * (64 * WaveletSpanEscapeBits + 256 * WaveletRunEscapeBits);
    uint32 Bits = Samples + 49 + DetailBands * 33 + Escapes;
    return (Bits + 31) / 32 * 4;
}

bool32 BuildHistograms(WaveletWorkspace *Space, int32 PlaneCount)
{
    uint64 Entries = 0;
    for (int32 Index = 0; Index < PlaneCount * WaveletBandCount; ++Index)
    {
        // This test must match the one in the loop below, since the block is sized here and
        // divided there without further checks.
        Entries += Space->Bands[Index].AllEqual ? 0 : BandHistogramEntries(&Space->Bands[Index]);
    }
    uint32 *Histogram = (uint32 *)TakeWorkspaceBlock(Space, Entries * 4);
    if (!Histogram)
    {
        return false;
    }
    for (int32 Index = 0; Index < PlaneCount * WaveletBandCount; ++Index)
    {
        WaveletBand *Band = &Space->Bands[Index];
        if (!Band->AllEqual)
        {
            BuildMagnitudeHistogram(Band, Histogram);
            Histogram += BandHistogramEntries(Band);
        }
    }
    return true;
}
} // namespace

void LogWaveletFailure(const char *SourceFile, int32 SourceLine, const char *What, const WaveletImage *Image)
{
    Log(LogError, LogOriginTexture, "%s(%d): A %d x %d Pelk image %s", SourceFile, SourceLine, Image->Width,
        Image->Height, What);
}

bool32 DescribeWaveletImage(WaveletImage *Image, void *Destination, uint32 Capacity, int64 TargetSize,
                            int16 *const *Planes, const real32 *Weights, int32 PlaneCount, int32 Width,
                            int32 Height, void *Scratch, uint32 ScratchSize, int32 *Passes)
{
    *Image = WaveletImage();
    Image->Width = Width;
    Image->Height = Height;
    // Multiples of 16 can be halved four times exactly and leave at least one sample in each band.
    // The product is formed in 64 bits because two large sides would overflow 32.
    if (PlaneCount < 1 || PlaneCount > MaximumWaveletPlanes || Width < 16 || Height < 16 || (Width & 15) != 0 ||
        (Height & 15) != 0 || (int64)Width * Height > 0x20000000)
    {
        Log(LogError, LogOriginTexture, "%s(%d): A %d x %d Pelk image of %d planes cannot be coded", __FILE__,
            __LINE__, Width, Height, PlaneCount);
        return false;
    }
    for (int32 Plane = 0; Plane < PlaneCount; ++Plane)
    {
        Image->Planes[Plane] = Planes[Plane];
        Image->Weights[Plane] = Weights[Plane];
    }
    Image->PlaneCount = PlaneCount;
    Image->TargetSize = TargetSize < 0 ? 0 : TargetSize;
    Image->Destination = (uint8 *)Destination;
    Image->Capacity = Capacity;
    Image->Scratch = (uint8 *)Scratch;
    Image->ScratchSize = ScratchSize;
    Image->Passes = Passes;
    return true;
}

// For 64 x 64 this is 768 + 8192 + 69632 = 78592 bytes. A smaller scratch is no failure in itself,
// as TakeWorkspaceBlock turns to the allocator for a block that does not fit.
int64 WaveletScratchSize(int32 Width, int32 Height)
{
    int64 Samples = (int64)Width * Height;
    return (((Samples >> 3) + 271) & ~(int64)15) + 2 * Samples + 0x11000;
}

// A side of 17 becomes 32. One above 0x7FFFFFF0 would overflow when rounded, so it stays as it is
// and DescribeWaveletImage refuses it.
void PadWaveletDimensions(int32 *Width, int32 *Height)
{
    *Width = *Width <= 0x7FFFFFF0 ? (*Width + 15) & ~15 : *Width;
    *Height = *Height <= 0x7FFFFFF0 ? (*Height + 15) & ~15 : *Height;
}

// For 1024 x 1024, 3 planes, target 100000 and factor 2, the bound is 100216 x 2 = 200432, between
// the floor 18432 and the cap 12582912. The 16384 minimum is applied last, so it can exceed a
// small image's cap.
int64 WaveletOutputBound(int32 Width, int32 Height, int32 Planes, int64 TargetSize, int32 Factor)
{
    int64 Samples = (int64)Width * Height;
    int64 Bound = (TargetSize + 72 * (int64)Planes) * Factor;
    Bound = Bound < Samples * Planes * 4 ? Bound : Samples * Planes * 4;
    int64 Floor = ((Samples >> 8) * Planes * 3) >> 1;
    Bound = Bound > Floor ? Bound : Floor;
    return Bound > 16384 ? Bound : 16384;
}

bool32 BeginWaveletWorkspace(WaveletWorkspace *Space, const WaveletImage *Image)
{
    *Space = WaveletWorkspace();
    Space->ScratchCursor = Image->Scratch;
    Space->ScratchLeft = Image->Scratch ? Image->ScratchSize & ~15u : 0;
    uint32 Samples = (uint32)Image->Width * (uint32)Image->Height;
    // The bands are measured first because their ranges decide the size of the histogram block.
    for (int32 Plane = 0; Plane < Image->PlaneCount; ++Plane)
    {
        SetUpWaveletBands(&Space->Bands[Plane * WaveletBandCount], Image->Planes[Plane], Image->Width,
                          Image->Height);
    }
    Space->RawCapacity = WaveletRawBitBound(Samples);
    Space->RawBits = (uint8 *)TakeWorkspaceBlock(Space, Space->RawCapacity);
    // A level 1 band has a quarter of the samples at 2 bytes each, so this holds one quantised
    // detail band at a time.
    Space->Quantised = (int16 *)TakeWorkspaceBlock(Space, Samples / 2);
    if (!Space->RawBits || !Space->Quantised || !BuildHistograms(Space, Image->PlaneCount))
    {
        EndWaveletWorkspace(Space);
        LogWaveletFailure(__FILE__, __LINE__, "cannot have its working memory", Image);
        return false;
    }
    return true;
}

// On failure the workspace has already been ended, so its earlier blocks must not be used.
bool32 TakeWaveletModelMemory(WaveletWorkspace *Space, uint32 Size)
{
    Space->Models = (uint8 *)TakeWorkspaceBlock(Space, Size);
    if (!Space->Models)
    {
        Log(LogError, LogOriginTexture, "%s(%d): The models of a Pelk image cannot have their %u bytes", __FILE__,
            __LINE__, Size);
        EndWaveletWorkspace(Space);
        return false;
    }
    return true;
}

// The scratch stays with the caller. Resetting the count makes a second call do nothing.
void EndWaveletWorkspace(WaveletWorkspace *Space)
{
    for (int32 Index = 0; Index < Space->AllocatedCount; ++Index)
    {
        TessomDeallocate(Space->Allocated[Index]);
    }
    Space->AllocatedCount = 0;
}

// Quantising never enlarges a magnitude, so a result taken from the unquantised bands stays an
// upper bound for whatever quantisers are chosen.
uint32 LargestDetailMagnitude(const WaveletWorkspace *Space, int32 PlaneCount)
{
    uint32 Largest = 0;
    for (int32 Plane = 0; Plane < PlaneCount; ++Plane)
    {
        for (int32 Index = 1; Index < WaveletBandCount; ++Index)
        {
            uint32 Size = Space->Bands[Plane * WaveletBandCount + Index].LargestMagnitude;
            Largest = Size > Largest ? Size : Largest;
        }
    }
    return Largest;
}

uint32 LargestLowBandResidual(const WaveletWorkspace *Space, int32 PlaneCount)
{
    uint32 Largest = 0;
    for (int32 Plane = 0; Plane < PlaneCount; ++Plane)
    {
        bool32 AllEqual;
        uint32 Size = MeasurePlaneResiduals(&Space->Bands[Plane * WaveletBandCount], &AllEqual);
        Largest = Size > Largest ? Size : Largest;
    }
    // Beyond what a model holds the low band is refused when it is coded.
    return Largest < 0xFFFF ? Largest : 0xFFFE;
}

void BeginWaveletRate(WaveletRateState *State, int64 TargetSize, int32 PlaneCount, bool32 RoundsBudget)
{
    // The 72 bytes per plane keep this above 0 even for a target of 0, and NextWaveletPass divides
    // by it.
    State->TargetPlus = TargetSize + 72 * (int64)PlaneCount;
    State->Budget = (real64)(State->TargetPlus * 8);
    State->BestBudget = State->Budget;
    State->BestDifference = -1;
    State->PassesWithoutGain = 0;
    State->RoundsBudget = RoundsBudget;
    State->Final = false;
    State->Passes = 0;
}

namespace
{
// The budget that would have given the target: budget x T' / S, in whole
// bytes' worth of bits (Pelk0) or in reals (Pelk1), and 20 T' when that
// passes 2.5 T' bytes.
real64 ScaledWaveletBudget(const WaveletRateState *State, int64 PlaneBytes)
{
    int64 Target = State->TargetPlus;
    if (State->RoundsBudget)
    {
        int64 Numerator = Target * (int64)State->Budget;
        int64 Denominator = 8 * PlaneBytes;
        // Adding half the divisor rounds to the nearest byte. With T' = 1072, a budget of 8576 and
        // 1200 bytes produced, 957.65 becomes 958 and the budget 7664 bits; the real branch gives
        // about 7661.2. PlaneBytes must not be 0.
        int64 Budget = 8 * ((2 * Numerator + Denominator) / (2 * Denominator));
        return Budget / 8 > (5 * Target) / 2 ? (real64)(20 * Target) : (real64)Budget;
    }
    real64 Budget = (real64)Target * State->Budget / (8.0 * (real64)PlaneBytes) * 8.0;
    return Budget / 8.0 > (real64)((5 * Target) >> 1) ? (real64)(20 * Target) : Budget;
}
} // namespace

bool32 NextWaveletPass(WaveletRateState *State, int64 PlaneBytes, bool32 Overflowed, bool32 UnquantisedFits)
{
    ++State->Passes;
    if (State->Final)
    {
        return false;
    }
    // The count rises before the test and returns to 0 on a gain, so a third pass in a row without
    // one is not measured but goes straight to the fallback below.
    if (!UnquantisedFits && ++State->PassesWithoutGain <= 2)
    {
        int64 Difference = PlaneBytes > State->TargetPlus ? PlaneBytes - State->TargetPlus
                                                          : State->TargetPlus - PlaneBytes;
        if (!Overflowed && (State->BestDifference < 0 || Difference < State->BestDifference))
        {
            State->BestDifference = Difference;
            State->BestBudget = State->Budget;
            State->PassesWithoutGain = 0;
        }
        // Integer division sets the limit at 2 percent: for T' = 1000, a difference of 19 ends the
        // search and 20 scales the budget again.
        if (Overflowed || Difference * 100 / State->TargetPlus >= 2)
        {
            State->Budget = ScaledWaveletBudget(State, PlaneBytes);
            return true;
        }
    }
    // If the pass just made used the best budget, its result stands. Otherwise one last pass
    // repeats that budget, which is still the starting one when no pass qualified.
    if (State->Budget == State->BestBudget)
    {
        return false;
    }
    State->Budget = State->BestBudget;
    State->Final = true;
    return true;
}

uint32 FinishDecoderMemory(uint32 Largest, int32 Height)
{
    return Largest + (((uint32)Height + 15) & ~15u);
}

// Storing single bytes makes the order independent of the host and needs no alignment: 0x11223344
// becomes 44 33 22 11.
void StoreLittleEndian32(uint8 *Bytes, uint32 Value)
{
    Bytes[0] = (uint8)Value;
    Bytes[1] = (uint8)(Value >> 8);
    Bytes[2] = (uint8)(Value >> 16);
    Bytes[3] = (uint8)(Value >> 24);
}

// In the layout of SetUpWaveletBands, these columns of a plane row hold HL1 or HH1 samples; for
// Width 64 they are 32 to 63.
bool32 WaveletRowRightHalfIsZero(const int16 *Row, int32 Width)
{
    for (int32 Column = Width / 2; Column < Width; ++Column)
    {
        if (Row[Column] != 0)
        {
            return false;
        }
    }
    return true;
}
