#ifndef TESSOM_WAVELET_CODER_H
#define TESSOM_WAVELET_CODER_H

// The band coding and rate control that the Pelk0 and Pelk1 codecs share,
// written once over the entropy coder each of them uses (an adapter type
// with the operations listed at EncodeWaveletPlanes).
//
// Stream of transformed planes: u32 DecoderMemory, then per plane u32 entropy
// bytes, u32 raw bytes, the entropy-coded stream (zero-padded to whole
// words) and the raw bit stream. Within a plane: the low band (DPCM
// residuals), bands 1 to 12 (quantiser, all-equal flag or largest
// magnitude, the first sample, then spans of coded samples and zero runs),
// and the row flags of the plane's right half.
//
// Every write stays inside the destination's capacity: a stream that does
// not fit ends as an overflow and counts as too large in the rate control;
// the encode fails (0 bytes, logged) only when no pass fits.

#include "rt/tessom_raw_bit_writer.h"
#include "rt/tessom_wavelet_bands.h"
#include "rt/tessom_wavelet_transform.h"

struct WaveletImage
{
    int16 *Planes[MaximumWaveletPlanes]; // transformed, Width x Height each
    real32 Weights[MaximumWaveletPlanes];
    int32 PlaneCount;
    int32 Width, Height; // multiples of 16
    int64 TargetSize;     // bytes
    uint8 *Destination;   // 4-byte aligned
    uint32 Capacity;
    uint8 *Scratch; // working memory taken from here while it lasts
    uint32 ScratchSize;
    int32 *Passes; // receives the rate-control passes, when not null
};

// Fills Image from a codec's arguments; false (logged) for a plane count
// outside 1 to 4 or sizes that are not positive multiples of 16.
bool32 DescribeWaveletImage(WaveletImage *Image, void *Destination, uint32 Capacity, int64 TargetSize,
                            int16 *const *Planes, const real32 *Weights, int32 PlaneCount, int32 Width,
                            int32 Height, void *Scratch, uint32 ScratchSize, int32 *Passes);

// The codecs' shared sizes: the scratch of a whole encode besides histograms
// and models, (((W x H) >> 3) + 271) rounded down to 16, + 2 x W x H +
// 0x11000; and the output bound max(min((TargetSize + 72 x Planes) x Factor,
// W x H x Planes x 4), ((W x H) >> 8) x Planes x 3 >> 1, 16384).
int64 WaveletScratchSize(int32 Width, int32 Height);
// Both sizes rounded up to multiples of 16 (sizes within 15 of 2^31 are
// left as they are: no image of them can be coded).
void PadWaveletDimensions(int32 *Width, int32 *Height);
int64 WaveletOutputBound(int32 Width, int32 Height, int32 Planes, int64 TargetSize, int32 Factor);

// Working memory of one encode: the band records of every plane with their
// histograms, the raw-bit buffer of one plane (as large as a plane's raw bits
// can grow), the quantisation buffer of one
// band and the model block of one band. Blocks the scratch cannot hold come
// from the allocation hooks and go back in EndWaveletWorkspace.
struct WaveletWorkspace
{
    WaveletBand Bands[MaximumWaveletPlanes * WaveletBandCount];
    uint8 *RawBits;
    uint32 RawCapacity;
    int16 *Quantised;
    uint8 *Models;
    uint8 *ScratchCursor;
    uint32 ScratchLeft;
    void *Allocated[4];
    int32 AllocatedCount;
};

// Sets up the bands of every plane with their histograms and the raw and
// quantisation buffers; false (logged, nothing left allocated) when memory
// cannot be had.
bool32 BeginWaveletWorkspace(WaveletWorkspace *Space, const WaveletImage *Image);
// Takes the model block (Size bytes); false (logged) when it cannot be had.
bool32 TakeWaveletModelMemory(WaveletWorkspace *Space, uint32 Size);
void EndWaveletWorkspace(WaveletWorkspace *Space);

// The largest |value| of the detail bands and the largest low-band residual
// over the image's planes: the models' largest alphabets.
uint32 LargestDetailMagnitude(const WaveletWorkspace *Space, int32 PlaneCount);
uint32 LargestLowBandResidual(const WaveletWorkspace *Space, int32 PlaneCount);

// The size-driven iteration over rate-control passes. T' is the target plus
// 72 bytes per plane; the budget, in bits, starts at 8 T'. After each pass
// NextWaveletPass takes the size S of its plane streams (bytes), whether it
// overflowed the destination, and whether the unquantised cost already fit
// the budget; it answers whether another pass runs, with the budget to use.
struct WaveletRateState
{
    int64 TargetPlus; // T'
    real64 Budget;
    real64 BestBudget;
    int64 BestDifference; // -1 until a pass fits the destination
    int32 PassesWithoutGain;
    bool32 RoundsBudget; // integer budgets (Pelk0) or real ones (Pelk1)
    bool32 Final;        // the last pass is running
    int32 Passes;
};

void BeginWaveletRate(WaveletRateState *State, int64 TargetSize, int32 PlaneCount, bool32 RoundsBudget);
bool32 NextWaveletPass(WaveletRateState *State, int64 PlaneBytes, bool32 Overflowed, bool32 UnquantisedFits);

// The decoder memory the stream declares: the largest of 2 x W x H and the
// model memory of every coded band, plus H rounded up to 16.
uint32 FinishDecoderMemory(uint32 Largest, int32 Height);

void StoreLittleEndian32(uint8 *Bytes, uint32 Value);

enum
{
    WaveletSpanTop = 63,
    WaveletRunTop = 255,
    WaveletSpanEscapeBits = 6,
    WaveletRunEscapeBits = 8,
    WaveletModelCount = 16 // magnitude models of a band, at most
};
extern const uint32 WaveletSpanThresholds[4];
extern const uint32 WaveletRunThresholds[4];

// The neighbour activity of the individually coded sample at (Row, Column)
// of a band of quantised values (rows Stride samples apart), quantiser Q:
// ((|N| + |NE| + |NW| + |W|) x Q) >> 2, in the last column
// ((2|W| + |NW| + |N|) x Q) >> 2; in the first row the row above is the row
// itself shifted two to the right, in the first column W and NW are the
// sample above.
inline uint32 WaveletSampleActivity(const int16 *Values, int32 Stride, int32 Width, int32 Row, int32 Column, uint32 Q)
{
    const int16 *Here = Values + Row * Stride;
    const int16 *Above = Row == 0 ? Here : Here - Stride;
    // Column j of the row above; in the first row column j - 2 of the row
    // itself, its first sample standing in for columns 0 and 1.
    int32 Shift = Row == 0 ? 2 : 0;
    auto North = [&](int32 J) -> uint32 {
        int32 At = J - Shift < 0 ? 0 : J - Shift;
        return (uint32)(Above[At] < 0 ? -Above[At] : Above[At]);
    };
    uint32 N = North(Column);
    uint32 W = Column == 0 ? N : (uint32)(Here[Column - 1] < 0 ? -Here[Column - 1] : Here[Column - 1]);
    uint32 NW = Column == 0 ? N : North(Column - 1);
    if (Column == Width - 1)
    {
        return ((2 * W + NW + N) * Q) >> 2;
    }
    return ((N + North(Column + 1) + NW + W) * Q) >> 2;
}

// Whether columns Width / 2 .. Width - 1 of a plane row are all zero.
bool32 WaveletRowRightHalfIsZero(const int16 *Row, int32 Width);

// Logs an encode that cannot be finished (origin 20).
void LogWaveletFailure(const char *SourceFile, int32 SourceLine, const char *What, const WaveletImage *Image);

// ---- the coding scheme over an entropy coder adapter

// The models of one band laid out in the model block: Count magnitude
// models for symbols 0 .. Largest, the span and the zero-run model, on one
// shared map.
template <typename Coder> struct WaveletBandModels
{
    typename Coder::Model *Magnitude[WaveletModelCount];
    typename Coder::Model *Span;
    typename Coder::Model *Run;
};

template <typename Coder> uint32 WaveletBandModelBytes(uint32 Largest)
{
    uint32 Map = Coder::MapSize(Largest + 1 > 256 ? Largest + 1 : 256);
    return WaveletModelCount * Coder::ModelSize(Largest, Largest + 1) + Coder::ModelSize(WaveletSpanTop, 64) +
           Coder::ModelSize(WaveletRunTop, 256) + Map;
}

template <typename Coder> uint32 WaveletLowBandModelBytes(uint32 Largest)
{
    return Coder::ModelSize(Largest, Largest + 1) + Coder::MapSize(Largest + 1);
}

// One plane's coding state: the entropy coder, the raw bits, the model block
// and the running decoder memory.
template <typename Coder> struct WaveletPlaneCoder
{
    Coder Entropy;
    RawBitWriter Raw;
    uint8 *Models;
    uint32 DecoderMemory;
    bool32 Overflow; // the entropy stream would pass its capacity
    bool32 Unencodable;
};

// The entropy coder's operations, each only while the coder has room for
// what it may write; after that the plane counts as overflowed.
template <typename Coder> bool32 WaveletEntropyRoom(WaveletPlaneCoder<Coder> *State)
{
    State->Overflow = State->Overflow || !Coder::HasRoom(&State->Entropy);
    return !State->Overflow;
}

template <typename Coder>
bool32 WaveletSymbol(WaveletPlaneCoder<Coder> *State, typename Coder::Model *Model, uint32 Symbol)
{
    return WaveletEntropyRoom(State) && Coder::EncodeSymbol(&State->Entropy, Model, Symbol);
}

template <typename Coder> void WaveletUniform(WaveletPlaneCoder<Coder> *State, uint32 Value, uint32 Count)
{
    if (WaveletEntropyRoom(State))
    {
        Coder::EncodeUniform(&State->Entropy, Value, Count);
    }
}

template <typename Coder>
void WaveletInterval(WaveletPlaneCoder<Coder> *State, uint32 Cum, uint32 Freq, uint32 Total)
{
    if (WaveletEntropyRoom(State))
    {
        Coder::Encode(&State->Entropy, Cum, Freq, Total);
    }
}

template <typename Coder> uint32 FinishWaveletEntropy(WaveletPlaneCoder<Coder> *State)
{
    return WaveletEntropyRoom(State) ? Coder::End(&State->Entropy) : 0;
}

template <typename Coder> void CodeMagnitude(WaveletPlaneCoder<Coder> *State, typename Coder::Model *Model,
                                             uint32 Size, uint32 Alphabet, int32 Value)
{
    if (WaveletSymbol(State, Model, Size))
    {
        WaveletUniform(State, Size, Alphabet);
    }
    if (Value != 0)
    {
        WriteRawBits(&State->Raw, Value < 0, 1);
    }
}

template <typename Coder> void EncodeWaveletLowBand(WaveletPlaneCoder<Coder> *State, const WaveletBand *Band)
{
    bool32 AllEqual;
    uint32 Largest = MeasurePlaneResiduals(Band, &AllEqual);
    WriteRawBits(&State->Raw, AllEqual ? 1 : 0, 1);
    if (AllEqual)
    {
        WriteRawBits(&State->Raw, (uint16)Band->Data[0], 16);
        return;
    }
    if (Largest >= 0xFFFF)
    {
        // A model holds at most 65535 symbols; residuals this large need
        // samples spanning the whole 16-bit range.
        State->Unencodable = true;
        return;
    }
    WriteRawBits(&State->Raw, Largest, 16);
    uint16 *Map = (uint16 *)(State->Models + Coder::ModelSize(Largest, Largest + 1));
    typename Coder::Model *Model = Coder::InitModel(State->Models, Map, Largest, Largest + 1);
    uint32 Memory = Coder::DecoderModelSize(Largest + 1);
    State->DecoderMemory = Memory > State->DecoderMemory ? Memory : State->DecoderMemory;
    WriteRawBits(&State->Raw, (uint16)Band->Data[0], 16);
    for (int32 Row = 0; Row < Band->Height; ++Row)
    {
        const int16 *Samples = Band->Data + Row * Band->Stride;
        for (int32 Column = Row == 0 ? 1 : 0; Column < Band->Width; ++Column)
        {
            int32 Residual = Samples[Column] - PredictLowBandSample(Band->Data, Band->Stride, Row, Column);
            CodeMagnitude(State, Model, (uint32)(Residual < 0 ? -Residual : Residual), Largest + 1, Residual);
        }
    }
}

template <typename Coder>
void SetUpWaveletBandModels(WaveletPlaneCoder<Coder> *State, WaveletBandModels<Coder> *Models, uint32 Largest,
                            uint32 Count)
{
    uint8 *Cursor = State->Models;
    uint32 MagnitudeBytes = Coder::ModelSize(Largest, Largest + 1);
    uint16 *Map = (uint16 *)(Cursor + WaveletBandModelBytes<Coder>(Largest) -
                             Coder::MapSize(Largest + 1 > 256 ? Largest + 1 : 256));
    for (uint32 Index = 0; Index < Count; ++Index, Cursor += MagnitudeBytes)
    {
        Models->Magnitude[Index] = Coder::InitModel(Cursor, Map, Largest, Largest + 1);
    }
    Models->Span = Coder::InitModel(Cursor, Map, WaveletSpanTop, 64);
    Cursor += Coder::ModelSize(WaveletSpanTop, 64);
    Models->Run = Coder::InitModel(Cursor, Map, WaveletRunTop, 256);
    uint32 Memory = ((Coder::DecoderModelSize(Largest + 1) + 4) * Count + Coder::DecoderModelSize(64) +
                     Coder::DecoderModelSize(256) + 15) &
                    ~15u;
    State->DecoderMemory = Memory > State->DecoderMemory ? Memory : State->DecoderMemory;
}

// Codes the samples of a band after its first: spans of individually coded
// samples and runs of at least four zeros, each iteration one span piece and
// one run piece.
template <typename Coder>
void EncodeWaveletSpans(WaveletPlaneCoder<Coder> *State, const WaveletBand *Values, WaveletBandModels<Coder> *Models,
                        uint32 Largest, uint32 Q)
{
    uint32 Width = (uint32)Values->Width;
    uint32 Count = Width * (uint32)Values->Height;
    uint32 Position = 1, Span = 0, Run = 0;
    while (Position < Count)
    {
        if (Span == 0 && Run == 0)
        {
            Span = FindZeroRun(Values, Position, &Run) - Position;
        }
        uint32 SpanCode, Coded;
        GetRunCode(Span, WaveletSpanTop, WaveletSpanThresholds, &SpanCode, &Coded);
        Span -= Coded;
        if (WaveletSymbol(State, Models->Span, SpanCode))
        {
            WriteRawBits(&State->Raw, SpanCode, WaveletSpanEscapeBits);
        }
        uint32 RunCode = 0, Skipped = 0;
        if (Run != 0 && Span == 0)
        {
            uint32 Base;
            GetRunCode(Run - 2, WaveletRunTop, WaveletRunThresholds, &RunCode, &Base);
            Skipped = Base + 2;
            Run -= Skipped;
            Run = Run < 3 ? 0 : Run;
        }
        if (WaveletSymbol(State, Models->Run, RunCode))
        {
            WriteRawBits(&State->Raw, RunCode, WaveletRunEscapeBits);
        }
        int32 Row = (int32)(Position / Width), Column = (int32)(Position % Width);
        for (uint32 Index = 0; Index < Coded; ++Index)
        {
            int32 Value = Values->Data[Row * Values->Stride + Column];
            uint32 Activity = WaveletSampleActivity(Values->Data, Values->Stride, Values->Width, Row, Column, Q);
            CodeMagnitude(State, Models->Magnitude[BitLength(Activity)], (uint32)(Value < 0 ? -Value : Value),
                          Largest + 1, Value);
            if (++Column == Values->Width)
            {
                Column = 0;
                ++Row;
            }
        }
        Position += Coded + Skipped;
    }
}

// Band 1 .. 12 of a plane, from its quantised values (rows Stride apart)
// with quantiser Q, their largest magnitude and whether they are all equal.
template <typename Coder>
void EncodeWaveletBand(WaveletPlaneCoder<Coder> *State, const WaveletBand *Values, uint32 Q, uint32 Largest,
                       bool32 AllEqual)
{
    WriteRawBits(&State->Raw, Q, 16);
    WriteRawBits(&State->Raw, AllEqual ? 1 : 0, 1);
    if (AllEqual)
    {
        WriteRawBits(&State->Raw, (uint16)Values->Data[0], 16);
        return;
    }
    WriteRawBits(&State->Raw, Largest, 16);
    WaveletBandModels<Coder> Models;
    SetUpWaveletBandModels(State, &Models, Largest, BitLength(Largest * Q) + 1);
    int32 First = Values->Data[0];
    WaveletUniform(State, (uint32)(First < 0 ? -First : First), Largest + 1);
    if (First != 0)
    {
        WriteRawBits(&State->Raw, First < 0, 1);
    }
    EncodeWaveletSpans(State, Values, &Models, Largest, Q);
}

// Which rows of the plane have an all-zero right half: their count Z
// uniformly over H + 1, then one flag per row at odds Z : H - Z.
template <typename Coder>
void EncodeWaveletRowFlags(WaveletPlaneCoder<Coder> *State, const int16 *Plane, int32 Width, int32 Height)
{
    uint32 Zero = 0;
    for (int32 Row = 0; Row < Height; ++Row)
    {
        Zero += WaveletRowRightHalfIsZero(Plane + Row * Width, Width);
    }
    WaveletUniform(State, Zero, (uint32)Height + 1);
    for (int32 Row = 0; Row < Height; ++Row)
    {
        if (WaveletRowRightHalfIsZero(Plane + Row * Width, Width))
        {
            WaveletInterval(State, 0, Zero, (uint32)Height);
        }
        else
        {
            WaveletInterval(State, Zero, (uint32)Height - Zero, (uint32)Height);
        }
    }
}

enum WaveletPlaneOutcome
{
    WaveletPlaneEncoded,
    WaveletPlaneOverflowed,  // the destination or the raw buffer is too small
    WaveletPlaneUnencodable  // a low-band residual beyond what a model holds
};

// Codes plane PlaneIndex at Offset of the destination: its two count words,
// the entropy stream and the raw bits. On success *Bytes is the plane's
// size; *DecoderMemory rises by its models.
template <typename Coder>
WaveletPlaneOutcome EncodeWaveletPlane(WaveletWorkspace *Space, const WaveletImage *Image, int32 PlaneIndex,
                                       uint32 Offset, uint32 *Bytes, uint32 *DecoderMemory)
{
    if (Offset > Image->Capacity || Image->Capacity - Offset < 8)
    {
        return WaveletPlaneOverflowed;
    }
    uint32 Room = Image->Capacity - Offset;
    uint8 *Out = Image->Destination + Offset;
    WaveletPlaneCoder<Coder> State;
    Coder::Begin(&State.Entropy, Out + 8, Room - 8);
    BeginRawBits(&State.Raw, Space->RawBits, Space->RawCapacity);
    State.Models = Space->Models;
    State.DecoderMemory = *DecoderMemory;
    State.Overflow = false;
    State.Unencodable = false;

    const WaveletBand *Bands = &Space->Bands[PlaneIndex * WaveletBandCount];
    EncodeWaveletLowBand(&State, &Bands[0]);
    for (int32 Index = 1; Index < WaveletBandCount && !State.Overflow && !State.Unencodable; ++Index)
    {
        const WaveletBand *Band = &Bands[Index];
        if (Band->AllEqual || Band->Quantizer <= 1)
        {
            EncodeWaveletBand(&State, Band, 1, Band->LargestMagnitude, Band->AllEqual);
            continue;
        }
        WaveletBand Quantised = *Band;
        QuantizeBand(Band, Space->Quantised, &Quantised.LargestMagnitude, &Quantised.AllEqual);
        Quantised.Data = Space->Quantised;
        Quantised.Stride = Band->Width;
        EncodeWaveletBand(&State, &Quantised, Band->Quantizer, Quantised.LargestMagnitude, Quantised.AllEqual);
    }
    EncodeWaveletRowFlags(&State, Image->Planes[PlaneIndex], Image->Width, Image->Height);
    uint32 EntropyBytes = FinishWaveletEntropy(&State);
    uint32 RawBytes = EndRawBits(&State.Raw);
    if (State.Unencodable)
    {
        return WaveletPlaneUnencodable;
    }
    if (State.Overflow || State.Raw.Overflow || (uint64)EntropyBytes + RawBytes > Room - 8)
    {
        return WaveletPlaneOverflowed;
    }
    uint8 *RawOut = Out + 8 + EntropyBytes;
    for (uint32 Index = 0; Index < RawBytes; ++Index)
    {
        RawOut[Index] = Space->RawBits[Index];
    }
    StoreLittleEndian32(Out, EntropyBytes);
    StoreLittleEndian32(Out + 4, RawBytes);
    *Bytes = 8 + EntropyBytes + RawBytes;
    *DecoderMemory = State.DecoderMemory;
    return WaveletPlaneEncoded;
}

// Codes every plane after the DecoderMemory word; *PlaneBytes is their
// total and *DecoderMemory the largest need.
template <typename Coder>
WaveletPlaneOutcome EncodeWaveletPlaneStreams(WaveletWorkspace *Space, const WaveletImage *Image, uint32 *PlaneBytes,
                                              uint32 *DecoderMemory)
{
    uint32 Offset = 4;
    *DecoderMemory = 2 * (uint32)Image->Width * (uint32)Image->Height;
    for (int32 Plane = 0; Plane < Image->PlaneCount; ++Plane)
    {
        uint32 Bytes = 0;
        WaveletPlaneOutcome Outcome = EncodeWaveletPlane<Coder>(Space, Image, Plane, Offset, &Bytes, DecoderMemory);
        if (Outcome != WaveletPlaneEncoded)
        {
            return Outcome;
        }
        Offset += Bytes;
    }
    *PlaneBytes = Offset - 4;
    return WaveletPlaneEncoded;
}

// The whole stream of the image's transformed planes, its size driven
// toward the target by rate-control passes. Returns the stream's bytes, 0
// (logged) when it cannot be had.
//
// The adapter Coder provides: the model type Model; CostKind and
// RoundsBudget; ModelSize (A, N) of its models on a shared map, MapSize (N)
// and DecoderModelSize (N) of the stream's rule; and over a Coder value
// Begin (Buffer, Capacity), HasRoom (whether the next operation, or End,
// stays inside the capacity), EncodeSymbol (Model, Symbol: true after the
// escape of a new symbol), EncodeUniform (Value, Count), Encode (Cum, Freq,
// Total) and End (the stream's bytes, padded to whole words).
template <typename Coder> uint32 EncodeWaveletPlanes(const WaveletImage *Image)
{
    WaveletWorkspace Space;
    if (!BeginWaveletWorkspace(&Space, Image))
    {
        return 0;
    }
    uint32 DetailBytes = WaveletBandModelBytes<Coder>(LargestDetailMagnitude(&Space, Image->PlaneCount));
    uint32 LowBytes = WaveletLowBandModelBytes<Coder>(LargestLowBandResidual(&Space, Image->PlaneCount));
    if (!TakeWaveletModelMemory(&Space, DetailBytes > LowBytes ? DetailBytes : LowBytes))
    {
        EndWaveletWorkspace(&Space);
        return 0;
    }
    WaveletRateState Rate;
    BeginWaveletRate(&Rate, Image->TargetSize, Image->PlaneCount, Coder::RoundsBudget);
    WaveletPlaneOutcome Outcome;
    uint32 PlaneBytes = 0, DecoderMemory = 0;
    for (;;)
    {
        real64 Budget = Rate.Budget;
        real64 Unquantised = ChooseWaveletQuantizers(Space.Bands, Image->PlaneCount, Image->Weights, Budget,
                                                     Coder::CostKind, Coder::RoundsBudget);
        Outcome = EncodeWaveletPlaneStreams<Coder>(&Space, Image, &PlaneBytes, &DecoderMemory);
        bool32 Overflowed = Outcome == WaveletPlaneOverflowed;
        if (Outcome == WaveletPlaneUnencodable ||
            !NextWaveletPass(&Rate, Overflowed ? (int64)Image->Capacity + 1 : (int64)PlaneBytes, Overflowed,
                             Unquantised <= Budget))
        {
            break;
        }
    }
    EndWaveletWorkspace(&Space);
    if (Image->Passes)
    {
        *Image->Passes = Rate.Passes;
    }
    if (Outcome == WaveletPlaneEncoded)
    {
        StoreLittleEndian32(Image->Destination, FinishDecoderMemory(DecoderMemory, Image->Height));
        return 4 + PlaneBytes;
    }
    LogWaveletFailure(__FILE__, __LINE__,
                      Outcome == WaveletPlaneUnencodable ? "has samples beyond what its models can code"
                                                         : "does not fit in its destination",
                      Image);
    return 0;
}

// A codec's whole encode (Pelk0Compress, Pelk1Compress): transforms the
// planes and codes them; the scratch is the caller's when it holds
// WaveletScratchSize bytes, else a block from Allocate, returned to Free at
// the end. 0 (logged) for arguments the codecs do not take, when memory
// cannot be had, or when the destination is not 4-byte aligned.
template <typename Coder>
uint32 CompressWaveletPlanes(void *Destination, uint32 Capacity, int64 TargetSize, int16 *const *Planes,
                             const real32 *Weights, int32 PlaneCount, int32 Width, int32 Height, void *Scratch,
                             uint32 ScratchSize, int32 *Passes, void *(*Allocate)(uint32 Size),
                             void (*Free)(void *Block))
{
    WaveletImage Described;
    WaveletImage *Image = &Described;
    if (!DescribeWaveletImage(Image, Destination, Capacity, TargetSize, Planes, Weights, PlaneCount, Width, Height,
                              Scratch, ScratchSize, Passes))
    {
        return 0;
    }
    int64 ScratchNeeded = WaveletScratchSize(Width, Height);
    if (((uintptr_t)Image->Destination & 3) != 0)
    {
        LogWaveletFailure(__FILE__, __LINE__, "has a destination that is not 4-byte aligned", Image);
        return 0;
    }
    void *Owned = 0;
    if (!Image->Scratch || (int64)Image->ScratchSize < ScratchNeeded)
    {
        Owned = ScratchNeeded <= 0x7FFFFFFF ? Allocate((uint32)ScratchNeeded) : 0;
        if (!Owned)
        {
            LogWaveletFailure(__FILE__, __LINE__, "cannot have its working memory", Image);
            return 0;
        }
        Image->Scratch = (uint8 *)Owned;
        Image->ScratchSize = (uint32)ScratchNeeded;
    }
    for (int32 Plane = 0; Plane < Image->PlaneCount; ++Plane)
    {
        TransformWaveletPlane(Image->Planes[Plane], Image->Width, Image->Height, (int16 *)Image->Scratch);
    }
    uint32 Bytes = EncodeWaveletPlanes<Coder>(Image);
    if (Owned)
    {
        Free(Owned);
    }
    return Bytes;
}

#endif
