#ifndef TESSOM_WAVELET_BANDS_H
#define TESSOM_WAVELET_BANDS_H

// The 13 subbands of a plane after the four-level wavelet transform, their
// statistics, and the per-band quantiser choice that the Pelk codecs' rate
// control makes from magnitude histograms.
//
// Bands in coding order (W, H the plane's size, rows W samples apart):
// 0 LL4; 1 HL4, 2 LH4, 3 HH4; 4 HL3, 5 LH3, 6 HH3; 7 HL2, 8 LH2, 9 HH2;
// 10 HL1, 11 LH1, 12 HH1. Band 0 is never quantised.

#include "rt/tessom_types.h"

enum
{
    WaveletBandCount = 13,
    MaximumWaveletPlanes = 4
};

struct WaveletBand
{
    real64 Cost; // estimated cost at Quantizer
    real64 CandidateCost;
    // Distortions are sums of quantisation remainders over up to millions of
    // samples: 64 bits, where 32 would wrap on large bands.
    uint64 Distortion;
    uint64 CandidateDistortion;
    uint32 Quantizer;
    uint32 CandidateQuantizer;
    int16 *Data; // the band's first sample in the plane
    int32 Stride; // samples between the band's rows
    int32 Width, Height;
    uint32 LargestMagnitude;
    bool32 AllEqual; // every sample equals the first
    // Cumulative magnitude counts: Histogram[m] = samples with |x| <= m, for
    // m = 0 .. LargestMagnitude; and the sum of all magnitudes.
    uint32 *Histogram;
    uint64 MagnitudeSum;
};

// Positions the 13 bands of a Width x Height plane (multiples of 16) and
// measures each with MeasureBandRange.
void SetUpWaveletBands(WaveletBand *Bands, int16 *Plane, int32 Width, int32 Height);

// The largest |sample| of a band, and whether all its samples equal the
// first (raster order from Data, rows Stride samples apart).
void MeasureBandRange(const int16 *Data, int32 Stride, int32 Width, int32 Height, uint32 *Largest,
                      bool32 *AllEqual);

// The low band's prediction of the sample at (Row, Column), not both 0: the
// left neighbour in the first row, the sample above in the first column,
// else (above + left) / 2 rounded toward zero.
int32 PredictLowBandSample(const int16 *Data, int32 Stride, int32 Row, int32 Column);

// The largest |sample - prediction| over a band's samples after the first,
// and whether all samples equal the first.
uint32 MeasurePlaneResiduals(const WaveletBand *Band, bool32 *AllEqual);

// Consecutive zero samples from raster Position of a band, across rows.
uint32 CountZeroRun(const WaveletBand *Band, uint32 Position);
// The first run of at least 4 consecutive zero samples at or after raster
// Position: its position, its length in *RunLength. None: the band's sample
// count, and 0.
uint32 FindZeroRun(const WaveletBand *Band, uint32 Position, uint32 *RunLength);

// Entries of a band's histogram (LargestMagnitude + 1), and building it into
// Histogram (that many u32 counts), cumulative, with MagnitudeSum.
uint32 BandHistogramEntries(const WaveletBand *Band);
void BuildMagnitudeHistogram(WaveletBand *Band, uint32 *Histogram);

// How a band's cost at a quantiser q is estimated from its histogram. The
// magnitudes fall into bins [jq, (j + 1)q); each non-empty bin of n of the
// band's N samples adds its term, and bins but the first add n (a sign per
// nonzero value).
enum QuantizerCostKind
{
    SquaredShareCost, // -n^2 / N (Pelk0)
    EntropyBitsCost   // n log2(N / n), in bits (Pelk1)
};

// Cost and distortion (sum of |x| - q floor(|x| / q)) of quantiser Q, from
// the cumulative histogram: O(LargestMagnitude / Q).
void EstimateQuantizerCost(const WaveletBand *Band, uint32 Q, QuantizerCostKind Kind, real64 *Cost,
                           uint64 *Distortion);

// While the band's quantiser does not exceed its largest magnitude: tries
// q + 1, q + 2, ...; one not costlier and not more distorting is taken at
// once; the try that ends the search (the first above the largest
// magnitude, or the first cheaper than the band) becomes the candidate.
void AdvanceQuantizer(WaveletBand *Band, QuantizerCostKind Kind);

// One rate-control pass over PlaneCount x 13 bands with histograms: every
// band that is not all equal starts at quantiser 1 with its cost in the
// total; then, while the total (rounded to an integer when RoundTotal)
// exceeds Budget, the detail band with the largest cost saved per weighted
// distortion added takes its candidate. Returns the total at quantiser 1.
real64 ChooseWaveletQuantizers(WaveletBand *Bands, int32 PlaneCount, const real32 *Weights, real64 Budget,
                               QuantizerCostKind Kind, bool32 RoundTotal);

// The band divided sample by sample by its quantiser (truncation toward
// zero) into Out, rows Width samples apart, with the largest |value| and
// whether all values equal the first.
void QuantizeBand(const WaveletBand *Band, int16 *Out, uint32 *Largest, bool32 *AllEqual);

// Run codes of the span and zero-run pieces: (v, v) for v <= Top - 4 and
// v < Thresholds[0]; (Top - 4, Top - 4) for other v < Thresholds[0]; then
// (Top - 3, Thresholds[0]) ... (Top, Thresholds[3]) for v from each
// threshold up.
void GetRunCode(uint32 Value, uint32 Top, const uint32 *Thresholds, uint32 *Code, uint32 *Base);

// 0 for 0, else floor(log2 Value) + 1, at most 15.
inline uint32 BitLength(uint32 Value)
{
    if (Value == 0)
    {
        return 0;
    }
    uint32 Length = 32 - (uint32)__builtin_clz(Value);
    return Length < 15 ? Length : 15;
}

#endif
