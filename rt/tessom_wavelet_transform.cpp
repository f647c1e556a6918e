#include "rt/tessom_wavelet_transform.h"

namespace
{
// 16.16 taps of the 9/7 analysis pair by distance from the centre sample.
const int32 L0 = 55883, L1 = 24733, L2 = -7250, L3 = -1563, L4 = 2479;
const int32 H0 = -51674, H1 = 27400, H2 = 2667, H3 = -4230;
const int32 FilterReach = 4;
// Below this magnitude every 9/7 sum of 16-bit samples fits in 32 bits
// (the taps' magnitudes add up to 127933, 16383 x 127933 + 32767 < 2^31), so
// those levels are summed in 32 bits; larger samples take 64-bit sums.
const int32 NarrowSampleLimit = 16383;

inline int16 SaturateSample(int64 Value)
{
    return (int16)(Value < -32768 ? -32768 : (Value > 32767 ? 32767 : Value));
}

template <typename Sum> inline int16 RoundSum(Sum Value)
{
    return SaturateSample(((int64)Value + 32767) >> 16);
}

// Index J of a line of N samples, mirrored at both ends without repeating
// the edge sample.
inline int32 MirrorIndex(int32 J, int32 N)
{
    if (J < 0)
    {
        return -J;
    }
    return J >= N ? 2 * (N - 1) - J : J;
}

// The 9/7 results centred on X[0], whose neighbours lie Step samples apart.
template <typename Sum> inline int16 FilterLow(const int16 *X, int32 Step)
{
    Sum Value = (Sum)L0 * X[0] + (Sum)L1 * (X[-Step] + X[Step]) + (Sum)L2 * (X[-2 * Step] + X[2 * Step]) +
                (Sum)L3 * (X[-3 * Step] + X[3 * Step]) + (Sum)L4 * (X[-4 * Step] + X[4 * Step]);
    return RoundSum(Value);
}

template <typename Sum> inline int16 FilterHigh(const int16 *X, int32 Step)
{
    Sum Value = (Sum)H0 * X[0] + (Sum)H1 * (X[-Step] + X[Step]) + (Sum)H2 * (X[-2 * Step] + X[2 * Step]) +
                (Sum)H3 * (X[-3 * Step] + X[3 * Step]);
    return RoundSum(Value);
}

// The same over nine rows of samples, column by column.
template <typename Sum> void FilterRows(const int16 *const *Rows, bool32 High, int32 Width, int16 *Out)
{
    const int16 *A = Rows[0], *B = Rows[1], *C = Rows[2], *D = Rows[3], *E = Rows[4];
    const int16 *F = Rows[5], *G = Rows[6], *H = Rows[7], *I = Rows[8];
    for (int32 Column = 0; Column < Width; ++Column)
    {
        Sum Value;
        if (High)
        {
            Value = (Sum)H0 * E[Column] + (Sum)H1 * (D[Column] + F[Column]) + (Sum)H2 * (C[Column] + G[Column]) +
                    (Sum)H3 * (B[Column] + H[Column]);
        }
        else
        {
            Value = (Sum)L0 * E[Column] + (Sum)L1 * (D[Column] + F[Column]) + (Sum)L2 * (C[Column] + G[Column]) +
                    (Sum)L3 * (B[Column] + H[Column]) + (Sum)L4 * (A[Column] + I[Column]);
        }
        Out[Column] = RoundSum(Value);
    }
}

inline int16 HaarLow(int32 A, int32 B)
{
    return (int16)((A + B) / 2);
}

inline int16 HaarHigh(int32 A, int32 B)
{
    return SaturateSample(A - B);
}

bool32 SamplesAreNarrow(const int16 *Plane, int32 RowSamples, int32 Width, int32 Height)
{
    int32 Low = 0, High = 0;
    for (int32 Row = 0; Row < Height; ++Row)
    {
        const int16 *Samples = Plane + Row * RowSamples;
        for (int32 Column = 0; Column < Width; ++Column)
        {
            Low = Samples[Column] < Low ? Samples[Column] : Low;
            High = Samples[Column] > High ? Samples[Column] : High;
        }
    }
    return Low >= -NarrowSampleLimit && High <= NarrowSampleLimit;
}

// Vertical pass: output row o of the level is the lowpass (even o) or the
// highpass (odd o) centred on input row o; rows go compacted into Scratch.
template <typename Sum>
void VerticalPass(const int16 *Plane, int32 RowSamples, int32 Width, int32 Height, int16 *Scratch)
{
    if (Height < CDF97MinimumColumnLength)
    {
        for (int32 Row = 0; Row < Height; Row += 2)
        {
            const int16 *Even = Plane + Row * RowSamples;
            const int16 *Odd = Even + RowSamples;
            int16 *Low = Scratch + Row * Width;
            int16 *High = Low + Width;
            for (int32 Column = 0; Column < Width; ++Column)
            {
                Low[Column] = HaarLow(Even[Column], Odd[Column]);
                High[Column] = HaarHigh(Even[Column], Odd[Column]);
            }
        }
        return;
    }
    for (int32 Row = 0; Row < Height; ++Row)
    {
        const int16 *Rows[2 * FilterReach + 1];
        for (int32 D = -FilterReach; D <= FilterReach; ++D)
        {
            Rows[D + FilterReach] = Plane + MirrorIndex(Row + D, Height) * RowSamples;
        }
        FilterRows<Sum>(Rows, Row & 1, Width, Scratch + Row * Width);
    }
}

// Horizontal pass of one row of Width samples: lowpass i to column i,
// highpass i to column Width / 2 + i.
template <typename Sum> void HorizontalPass(const int16 *In, int32 Width, int16 *Out)
{
    int32 Half = Width / 2;
    if (Width < CDF97MinimumRowLength)
    {
        for (int32 I = 0; I < Half; ++I)
        {
            Out[I] = HaarLow(In[2 * I], In[2 * I + 1]);
            Out[Half + I] = HaarHigh(In[2 * I], In[2 * I + 1]);
        }
        return;
    }
    // The edges through a mirrored copy, the middle straight from the row.
    int16 Edge[2 * FilterReach + 1];
    auto Filter = [&](int32 Centre, const int16 *X) {
        if (Centre & 1)
        {
            Out[Half + Centre / 2] = FilterHigh<Sum>(X, 1);
        }
        else
        {
            Out[Centre / 2] = FilterLow<Sum>(X, 1);
        }
    };
    auto FilterEdge = [&](int32 Centre) {
        for (int32 D = -FilterReach; D <= FilterReach; ++D)
        {
            Edge[D + FilterReach] = In[MirrorIndex(Centre + D, Width)];
        }
        Filter(Centre, Edge + FilterReach);
    };
    for (int32 Centre = 0; Centre < FilterReach; ++Centre)
    {
        FilterEdge(Centre);
    }
    for (int32 Centre = FilterReach; Centre < Width - FilterReach; Centre += 2)
    {
        Out[Centre / 2] = FilterLow<Sum>(In + Centre, 1);
        Out[Half + Centre / 2] = FilterHigh<Sum>(In + Centre + 1, 1);
    }
    for (int32 Centre = Width - FilterReach; Centre < Width; ++Centre)
    {
        FilterEdge(Centre);
    }
}

template <typename Sum> void HorizontalPasses(const int16 *Scratch, int32 Width, int32 Height, int16 *Plane,
                                              int32 RowSamples)
{
    for (int32 Row = 0; Row < Height; ++Row)
    {
        HorizontalPass<Sum>(Scratch + Row * Width, Width, Plane + Row * RowSamples);
    }
}
} // namespace

int16 RoundWaveletSum(int64 Sum)
{
    return RoundSum(Sum);
}

uint32 WaveletLevelScratchSize(int32 Width, int32 Height)
{
    return (uint32)Width * (uint32)Height * 2;
}

void WaveletTransformLevel(int16 *Plane, int32 RowPitch, int32 Width, int32 Height, int16 *Scratch)
{
    // Each pass sums in 32 bits when its input allows it.
    int32 RowSamples = RowPitch / 2;
    if (SamplesAreNarrow(Plane, RowSamples, Width, Height))
    {
        VerticalPass<int32>(Plane, RowSamples, Width, Height, Scratch);
    }
    else
    {
        VerticalPass<int64>(Plane, RowSamples, Width, Height, Scratch);
    }
    if (SamplesAreNarrow(Scratch, Width, Width, Height))
    {
        HorizontalPasses<int32>(Scratch, Width, Height, Plane, RowSamples);
    }
    else
    {
        HorizontalPasses<int64>(Scratch, Width, Height, Plane, RowSamples);
    }
}

void TransformWaveletPlane(int16 *Plane, int32 Width, int32 Height, int16 *Scratch)
{
    for (int32 Level = 1; Level <= WaveletLevelCount; ++Level)
    {
        WaveletTransformLevel(Plane, (1 << Level) * Width, Width >> (Level - 1), Height >> (Level - 1), Scratch);
    }
}
