/*
 * Finds the subbands of a transformed plane in place, measures them and chooses how coarsely each
 * is divided so that an estimated total meets a budget. SetUpWaveletBands sets the geometry and
 * ranges first; BuildMagnitudeHistogram sizes its counts by them, and the cost estimates read
 * those counts. ChooseWaveletQuantizers works with a current and a candidate quantiser per band,
 * and AdvanceQuantizer renews the candidate after each step taken. QuantizeBand then writes the
 * quotients to a separate buffer, leaving the plane unchanged.
 */
#include "rt/tessom_wavelet_bands.h"

#include <cmath>

namespace
{
// Samples arrive widened to 32 bits, so -32768 becomes 32768 instead of overflowing.
uint32 Magnitude(int32 Value)
{
    return (uint32)(Value < 0 ? -Value : Value);
}

uint32 BandSampleCount(const WaveletBand *Band)
{
    return (uint32)Band->Width * (uint32)Band->Height;
}

const int16 *BandRow(const WaveletBand *Band, int32 Row)
{
    return Band->Data + Row * Band->Stride;
}

// Samples of the histogram in bin [Low, High] (High clipped to the largest
// magnitude).
uint32 BinCount(const WaveletBand *Band, uint32 Low, uint32 High)
{
    // Low must not exceed the largest magnitude, which the loop condition in EstimateQuantizerCost
    // ensures. Bin [2, 3] is Cumulative[3] - Cumulative[1].
    const uint32 *Cumulative = Band->Histogram;
    uint32 Top = High < Band->LargestMagnitude ? High : Band->LargestMagnitude;
    return Cumulative[Top] - (Low ? Cumulative[Low - 1] : 0);
}
} // namespace

void SetUpWaveletBands(WaveletBand *Bands, int16 *Plane, int32 Width, int32 Height)
{
    for (int32 Index = 0; Index < WaveletBandCount; ++Index)
    {
        WaveletBand *Band = &Bands[Index];
        *Band = WaveletBand();
        // Bands 1 .. 12 come in threes per level from 4 down to 1 (HL, LH,
        // HH); band 0 is the low band of level 4.
        int32 Level = Index == 0 ? 4 : 4 - (Index - 1) / 3;
        int32 Kind = Index == 0 ? -1 : (Index - 1) % 3;
        int32 BandWidth = Width >> Level, BandHeight = Height >> Level;
        // Rows of a level lie 2^Level plane rows apart, with the vertically high ones halfway
        // between; columns are split into a left and a right part. For Width 64, band 5 has level
        // 3 and kind 1, so it starts at row 4, column 0, with stride 512.
        int32 Row = (Kind == 1 || Kind == 2) ? 1 << (Level - 1) : 0;
        int32 Column = (Kind == 0 || Kind == 2) ? BandWidth : 0;
        Band->Width = BandWidth;
        Band->Height = BandHeight;
        Band->Quantizer = 1;
        Band->Data = Plane + Row * Width + Column;
        Band->Stride = Width << Level;
        MeasureBandRange(Band->Data, Band->Stride, BandWidth, BandHeight, &Band->LargestMagnitude, &Band->AllEqual);
    }
}

void MeasureBandRange(const int16 *Data, int32 Stride, int32 Width, int32 Height, uint32 *Largest,
                      bool32 *AllEqual)
{
    uint32 Most = 0;
    bool32 Equal = true;
    int16 First = (Width > 0 && Height > 0) ? Data[0] : 0;
    for (int32 Row = 0; Row < Height; ++Row)
    {
        const int16 *Samples = Data + Row * Stride;
        for (int32 Column = 0; Column < Width; ++Column)
        {
            uint32 Size = Magnitude(Samples[Column]);
            Most = Size > Most ? Size : Most;
            Equal &= Samples[Column] == First;
        }
    }
    *Largest = Most;
    *AllEqual = Equal;
}

// In the first row Column must be above 0, or the read falls before the band. Above -4 and left 1
// give -3 / 2 = -1, where an arithmetic shift would give -2.
int32 PredictLowBandSample(const int16 *Data, int32 Stride, int32 Row, int32 Column)
{
    const int16 *Here = Data + Row * Stride + Column;
    if (Row == 0)
    {
        return Here[-1];
    }
    if (Column == 0)
    {
        return Here[-Stride];
    }
    return (Here[-Stride] + Here[-1]) / 2;
}

uint32 MeasurePlaneResiduals(const WaveletBand *Band, bool32 *AllEqual)
{
    uint32 Most = 0;
    bool32 Equal = true;
    int16 First = Band->Data[0];
    for (int32 Row = 0; Row < Band->Height; ++Row)
    {
        const int16 *Samples = BandRow(Band, Row);
        for (int32 Column = 0; Column < Band->Width; ++Column)
        {
            Equal &= Samples[Column] == First;
            if (Row != 0 || Column != 0)
            {
                // The difference needs 32 bits: 32767 against a prediction of -32768 gives 65535.
                uint32 Size = Magnitude(Samples[Column] - PredictLowBandSample(Band->Data, Band->Stride, Row, Column));
                Most = Size > Most ? Size : Most;
            }
        }
    }
    *AllEqual = Equal;
    return Most;
}

uint32 CountZeroRun(const WaveletBand *Band, uint32 Position)
{
    uint32 Width = (uint32)Band->Width;
    uint32 Row = Position / Width, Column = Position % Width;
    uint32 Count = 0;
    for (; Row < (uint32)Band->Height; ++Row, Column = 0)
    {
        const int16 *Samples = BandRow(Band, (int32)Row);
        for (; Column < Width; ++Column, ++Count)
        {
            if (Samples[Column] != 0)
            {
                return Count;
            }
        }
    }
    return Count;
}

// Keeps the start and length of the run in progress and drops it if a nonzero sample comes before
// the fourth zero. For 5 0 0 0 7 0 0 0 0 3 from position 0, the result is position 5, length 4.
uint32 FindZeroRun(const WaveletBand *Band, uint32 Position, uint32 *RunLength)
{
    uint32 Width = (uint32)Band->Width;
    uint32 Row = Position / Width, Column = Position % Width;
    uint32 RunStart = Position, Run = 0;
    for (; Row < (uint32)Band->Height; ++Row, Column = 0)
    {
        const int16 *Samples = BandRow(Band, (int32)Row);
        for (; Column < Width; ++Column, ++Position)
        {
            if (Samples[Column] != 0)
            {
                if (Run >= 4)
                {
                    *RunLength = Run;
                    return RunStart;
                }
                Run = 0;
                continue;
            }
            RunStart = Run == 0 ? Position : RunStart;
            ++Run;
        }
    }
    *RunLength = Run >= 4 ? Run : 0;
    // A run that reaches the band's end meets no nonzero sample to close it, so it is judged here;
    // otherwise Position has advanced to the sample count.
    return Run >= 4 ? RunStart : Position;
}

uint32 BandHistogramEntries(const WaveletBand *Band)
{
    return Band->LargestMagnitude + 1;
}

// The samples must not have changed since LargestMagnitude was measured, or a larger one would be
// counted past the array's end. Magnitudes 0, 1, 1, 3 count as 1, 2, 0, 1 and accumulate to 1, 3,
// 3, 4, with sum 5.
void BuildMagnitudeHistogram(WaveletBand *Band, uint32 *Histogram)
{
    uint32 Entries = BandHistogramEntries(Band);
    for (uint32 Index = 0; Index < Entries; ++Index)
    {
        Histogram[Index] = 0;
    }
    uint64 Sum = 0;
    for (int32 Row = 0; Row < Band->Height; ++Row)
    {
        const int16 *Samples = BandRow(Band, Row);
        for (int32 Column = 0; Column < Band->Width; ++Column)
        {
            uint32 Size = Magnitude(Samples[Column]);
            ++Histogram[Size];
            Sum += Size;
        }
    }
    for (uint32 Index = 1; Index < Entries; ++Index)
    {
        Histogram[Index] += Histogram[Index - 1];
    }
    Band->Histogram = Histogram;
    Band->MagnitudeSum = Sum;
}

// For magnitudes 0, 1, 1, 3 and Q = 2 the bins hold 3 and 1. The entropy cost is 3 log2(4/3) +
// log2(4) + 1, about 4.25; the squared-share cost is -9/4 - 1/4 + 1 = -1.5; the distortion is 5 -
// 2 = 3.
void EstimateQuantizerCost(const WaveletBand *Band, uint32 Q, QuantizerCostKind Kind, real64 *Cost,
                           uint64 *Distortion)
{
    real64 Samples = (real64)BandSampleCount(Band);
    real64 Total = 0;
    uint64 Restored = 0; // sum of q floor(|x| / q): what quantisation keeps
    for (uint32 Bin = 0, Low = 0; Low <= Band->LargestMagnitude; ++Bin, Low += Q)
    {
        uint32 Count = BinCount(Band, Low, Low + Q - 1);
        if (Count == 0)
        {
            // An empty bin would divide by zero and make the entropy total not-a-number.
            continue;
        }
        real64 N = (real64)Count;
        Total += Kind == SquaredShareCost ? -(N * N) / Samples : N * std::log2(Samples / N);
        if (Bin != 0)
        {
            Total += N;
        }
        Restored += (uint64)Low * Count;
    }
    *Cost = Total;
    *Distortion = Band->MagnitudeSum - Restored;
}

// Cost and Distortion must already describe the current quantiser, as tries are compared with
// them. The search ends at LargestMagnitude + 1 at the latest, where the whole band falls into bin
// 0 and the distortion equals MagnitudeSum.
void AdvanceQuantizer(WaveletBand *Band, QuantizerCostKind Kind)
{
    if (Band->Quantizer > Band->LargestMagnitude)
    {
        return;
    }
    uint32 Tried = Band->Quantizer;
    real64 Cost;
    uint64 Distortion;
    for (;;)
    {
        ++Tried;
        EstimateQuantizerCost(Band, Tried, Kind, &Cost, &Distortion);
        if (Cost <= Band->Cost && Distortion <= Band->Distortion)
        {
            Band->Cost = Cost;
            Band->Distortion = Distortion;
            Band->Quantizer = Tried;
        }
        // A try just taken now has the band's own cost, so the search goes on. One that is still
        // cheaper here was refused for its added distortion, and PickBandToCoarsen weighs that
        // trade.
        if (Tried > Band->LargestMagnitude || Cost < Band->Cost)
        {
            break;
        }
    }
    Band->CandidateCost = Cost;
    Band->CandidateDistortion = Distortion;
    Band->CandidateQuantizer = Tried;
}

namespace
{
bool32 BandCanCoarsen(const WaveletBand *Band)
{
    return !Band->AllEqual && Band->Quantizer <= Band->LargestMagnitude;
}

// The detail band whose candidate saves the most cost per weighted
// distortion added (only gains above 0 count; the first wins ties), or none.
WaveletBand *PickBandToCoarsen(WaveletBand *Bands, int32 PlaneCount, const real32 *Weights)
{
    WaveletBand *Best = 0;
    real64 BestGain = 0;
    for (int32 Plane = 0; Plane < PlaneCount; ++Plane)
    {
        for (int32 Index = 1; Index < WaveletBandCount; ++Index)
        {
            WaveletBand *Band = &Bands[Plane * WaveletBandCount + Index];
            if (!BandCanCoarsen(Band))
            {
                continue;
            }
            real64 Added = (real64)((int64)Band->CandidateDistortion - (int64)Band->Distortion);
            // Added is above 0 whenever cost is saved, since AdvanceQuantizer would otherwise have
            // taken the try itself. Saving 300 for 50 more distortion scores 6 at weight 1 and 3
            // at weight 2.
            real64 Gain = (Band->Cost - Band->CandidateCost) / (Added * (real64)Weights[Plane]);
            if (Gain > BestGain)
            {
                Best = Band;
                BestGain = Gain;
            }
        }
    }
    return Best;
}
} // namespace

real64 ChooseWaveletQuantizers(WaveletBand *Bands, int32 PlaneCount, const real32 *Weights, real64 Budget,
                               QuantizerCostKind Kind, bool32 RoundTotal)
{
    real64 Total = 0;
    for (int32 Index = 0; Index < PlaneCount * WaveletBandCount; ++Index)
    {
        WaveletBand *Band = &Bands[Index];
        Band->Quantizer = 1;
        Band->Cost = Band->CandidateCost = 0;
        Band->Distortion = Band->CandidateDistortion = 0;
        Band->CandidateQuantizer = 1;
        if (Band->AllEqual)
        {
            continue;
        }
        EstimateQuantizerCost(Band, 1, Kind, &Band->Cost, &Band->Distortion);
        Total += Band->Cost;
        AdvanceQuantizer(Band, Kind);
    }
    real64 Unquantised = Total;
    while ((RoundTotal ? std::round(Total) : Total) > Budget)
    {
        WaveletBand *Band = PickBandToCoarsen(Bands, PlaneCount, Weights);
        if (!Band)
        {
            break;
        }
        // The saving is measured against the old cost, so the total must change before the band's
        // fields; the next candidate is sought last, from the values just adopted.
        Total += Band->CandidateCost - Band->Cost;
        Band->Cost = Band->CandidateCost;
        Band->Distortion = Band->CandidateDistortion;
        Band->Quantizer = Band->CandidateQuantizer;
        AdvanceQuantizer(Band, Kind);
    }
    return Unquantised;
}

void QuantizeBand(const WaveletBand *Band, int16 *Out, uint32 *Largest, bool32 *AllEqual)
{
    // |x| / q as |x| x ceil(2^32 / q) >> 32: for |x| <= 2^15 and q < 2^17
    // the error stays below 1 / q, so the quotient is exact.
    uint32 Q = Band->Quantizer;
    // For q = 3 this is 1431655766, and 7 times it shifted down by 32 gives 2. For q = 1 it is
    // 2^32, which needs 64 bits.
    uint64 Reciprocal = (((uint64)1 << 32) + Q - 1) / Q;
    uint32 Most = 0;
    bool32 Equal = true;
    int16 First = 0;
    for (int32 Row = 0; Row < Band->Height; ++Row)
    {
        const int16 *Samples = BandRow(Band, Row);
        int16 *Quantised = Out + Row * Band->Width;
        for (int32 Column = 0; Column < Band->Width; ++Column)
        {
            int32 Sample = Samples[Column];
            uint32 Size = (uint32)(((uint64)Magnitude(Sample) * Reciprocal) >> 32);
            int16 Value = (int16)(Sample < 0 ? -(int32)Size : (int32)Size);
            Quantised[Column] = Value;
            Most = Size > Most ? Size : Most;
            // Equality is judged on the quotients, not the samples: 1, 2 and -1 divided by 3 are
            // all 0.
            First = (Row == 0 && Column == 0) ? Value : First;
            Equal &= Value == First;
        }
    }
    *Largest = Most;
    *AllEqual = Equal;
}

// Top must be at least 4 and the thresholds ascending. With Top 63 and thresholds 128, 256, 512,
// 1024, the value 100 gives code 59 and base 59, 300 gives 61 and 256, and 5000 gives 63 and 1024.
void GetRunCode(uint32 Value, uint32 Top, const uint32 *Thresholds, uint32 *Code, uint32 *Base)
{
    if (Value < Thresholds[0])
    {
        *Code = *Base = Value <= Top - 4 ? Value : Top - 4;
        return;
    }
    uint32 Step = 1;
    while (Step < 4 && Value >= Thresholds[Step])
    {
        ++Step;
    }
    *Code = Top - 4 + Step;
    *Base = Thresholds[Step - 1];
}
