#include "rt/tessom_wavelet_transform.h"

namespace
{
// 16.16 taps of the 9/7 analysis pair by distance from the centre sample.
const int32 LowTaps[5] = {55883, 24733, -7250, -1563, 2479};
const int32 HighTaps[4] = {-51674, 27400, 2667, -4230};
const int32 FilterReach = 4;

int16 SaturateSample(int32 Value)
{
    return (int16)(Value < -32768 ? -32768 : (Value > 32767 ? 32767 : Value));
}

// Index J of a line of N samples, mirrored at both ends without repeating
// the edge sample.
int32 MirrorIndex(int32 J, int32 N)
{
    if (J < 0)
    {
        return -J;
    }
    return J >= N ? 2 * (N - 1) - J : J;
}

// The 9/7 result centred on X[0] (X[-4] .. X[4] readable), lowpass or
// highpass.
int16 FilterLow(const int16 *X, int32 Step)
{
    int64 Sum = (int64)LowTaps[0] * X[0];
    for (int32 D = 1; D <= 4; ++D)
    {
        Sum += (int64)LowTaps[D] * (X[-D * Step] + X[D * Step]);
    }
    return RoundWaveletSum(Sum);
}

int16 FilterHigh(const int16 *X, int32 Step)
{
    int64 Sum = (int64)HighTaps[0] * X[0];
    for (int32 D = 1; D <= 3; ++D)
    {
        Sum += (int64)HighTaps[D] * (X[-D * Step] + X[D * Step]);
    }
    return RoundWaveletSum(Sum);
}

int16 HaarLow(int32 A, int32 B)
{
    return (int16)((A + B) / 2);
}

int16 HaarHigh(int32 A, int32 B)
{
    return SaturateSample(A - B);
}

// Vertical pass: output row o of the level is the lowpass (even o) or the
// highpass (odd o) centred on input row o; rows go compacted into Scratch.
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
        int16 *Out = Scratch + Row * Width;
        for (int32 Column = 0; Column < Width; ++Column)
        {
            int16 X[2 * FilterReach + 1];
            for (int32 Tap = 0; Tap < 2 * FilterReach + 1; ++Tap)
            {
                X[Tap] = Rows[Tap][Column];
            }
            Out[Column] = (Row & 1) ? FilterHigh(X + FilterReach, 1) : FilterLow(X + FilterReach, 1);
        }
    }
}

// Horizontal pass of one row of Width samples: lowpass i to column i,
// highpass i to column Width / 2 + i.
void HorizontalPass(const int16 *In, int32 Width, int16 *Out)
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
    for (int32 Centre = 0; Centre < Width; ++Centre)
    {
        const int16 *X = In + Centre;
        if (Centre < FilterReach || Centre >= Width - FilterReach)
        {
            for (int32 D = -FilterReach; D <= FilterReach; ++D)
            {
                Edge[D + FilterReach] = In[MirrorIndex(Centre + D, Width)];
            }
            X = Edge + FilterReach;
        }
        if (Centre & 1)
        {
            Out[Half + Centre / 2] = FilterHigh(X, 1);
        }
        else
        {
            Out[Centre / 2] = FilterLow(X, 1);
        }
    }
}
} // namespace

int16 RoundWaveletSum(int64 Sum)
{
    int64 Rounded = (Sum + 32767) >> 16;
    return (int16)(Rounded < -32768 ? -32768 : (Rounded > 32767 ? 32767 : Rounded));
}

uint32 WaveletLevelScratchSize(int32 Width, int32 Height)
{
    return (uint32)Width * (uint32)Height * 2;
}

void WaveletTransformLevel(int16 *Plane, int32 RowPitch, int32 Width, int32 Height, int16 *Scratch)
{
    int32 RowSamples = RowPitch / 2;
    VerticalPass(Plane, RowSamples, Width, Height, Scratch);
    for (int32 Row = 0; Row < Height; ++Row)
    {
        HorizontalPass(Scratch + Row * Width, Width, Plane + Row * RowSamples);
    }
}

void TransformWaveletPlane(int16 *Plane, int32 Width, int32 Height, int16 *Scratch)
{
    for (int32 Level = 1; Level <= WaveletLevelCount; ++Level)
    {
        WaveletTransformLevel(Plane, (1 << Level) * Width, Width >> (Level - 1), Height >> (Level - 1), Scratch);
    }
}
