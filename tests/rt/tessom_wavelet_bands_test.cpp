/*
 * Checks the counts and costs taken from one wavelet band of 16-bit samples. For the quantiser
 * costs a band is filled in, its range measured and a histogram built, in that order; the
 * estimates for many step sizes are then compared with DirectQuantizerCost, which walks the
 * samples anew for each step. The remaining tests pin down run codes, bit lengths and the search
 * for zero runs with values worked out by hand.
 */
#include "rt/tessom_wavelet_bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

// The cost of a quantiser straight from the text: every magnitude visited,
// its bin's count gathered, then each non-empty bin's term in bin order.
void DirectQuantizerCost(const std::vector<int16> &Samples, uint32 Q, QuantizerCostKind Kind, real64 *Cost,
                         uint64 *Distortion)
{
    uint32 Largest = 0;
    for (int16 Sample : Samples)
    {
        Largest = std::max<uint32>(Largest, std::abs(Sample));
    }
    // A magnitude falls in bin M / Q, so Largest / Q is the last bin in use.
    std::vector<uint64> Bins(Largest / Q + 1);
    *Distortion = 0;
    for (int16 Sample : Samples)
    {
        uint32 M = std::abs(Sample);
        // The division rounds down and the remainder is the distortion: 7 at Q = 5 goes to bin 1
        // and adds 2.
        ++Bins[M / Q];
        *Distortion += M - Q * (M / Q);
    }
    real64 N = (real64)Samples.size();
    *Cost = 0;
    for (size_t Bin = 0; Bin < Bins.size(); ++Bin)
    {
        // An empty bin would divide by zero inside the logarithm.
        if (Bins[Bin] == 0)
        {
            continue;
        }
        real64 Count = (real64)Bins[Bin];
        *Cost += Kind == SquaredShareCost ? -(Count * Count) / N : Count * std::log2(N / Count);
        // Values outside bin 0 do not quantise to zero, so each costs one more for its sign, under
        // either kind of cost.
        if (Bin != 0)
        {
            *Cost += Count;
        }
    }
}

TEST(WaveletBands, QuantizerCostsFromCumulativeCountsEqualTheDirectSums)
{
    std::mt19937 Random(3);
    for (int32 Spread : {1, 7, 300, 5000})
    {
        std::vector<int16> Samples(24 * 16);
        for (int16 &Sample : Samples)
        {
            // Laplacian-like: most values small, a few far out.
            real64 U = (Random() % 10000 + 0.5) / 10000.0;
            // U stays strictly between 0 and 1, so the logarithm is finite and its size at most
            // about 9.9; spread 5000 then gives at most 12379, within int16.
            Sample = (int16)((Random() & 1 ? 1 : -1) * (int32)(-std::log(U) * Spread / 4));
        }
        WaveletBand Band = {};
        Band.Data = Samples.data();
        Band.Stride = 24;
        Band.Width = 24;
        Band.Height = 16;
        MeasureBandRange(Band.Data, Band.Stride, Band.Width, Band.Height, &Band.LargestMagnitude, &Band.AllEqual);
        std::vector<uint32> Histogram(BandHistogramEntries(&Band));
        BuildMagnitudeHistogram(&Band, Histogram.data());
        for (QuantizerCostKind Kind : {SquaredShareCost, EntropyBitsCost})
        {
            for (uint32 Q = 1; Q <= Band.LargestMagnitude + 1; ++Q)
            {
                real64 Cost, ExpectedCost;
                uint64 Distortion, ExpectedDistortion;
                EstimateQuantizerCost(&Band, Q, Kind, &Cost, &Distortion);
                DirectQuantizerCost(Samples, Q, Kind, &ExpectedCost, &ExpectedDistortion);
                // Compared exactly, not nearly: both sides have to add the same terms in the same
                // order.
                ASSERT_EQ(Cost, ExpectedCost) << "spread " << Spread << ", q " << Q;
                ASSERT_EQ(Distortion, ExpectedDistortion) << "spread " << Spread << ", q " << Q;
            }
        }
    }
}

TEST(WaveletBands, OneBinCostsNoBitsAndOnlyTheSignsOfItsValues)
{
    std::vector<int16> Samples = {5, -6, 7, 5, -5, 6, 7, 7}; // all in [5, 8) at q = 8: bin 0
    WaveletBand Band = {};
    Band.Data = Samples.data();
    Band.Stride = Band.Width = 8;
    Band.Height = 1;
    MeasureBandRange(Band.Data, 8, 8, 1, &Band.LargestMagnitude, &Band.AllEqual);
    std::vector<uint32> Histogram(BandHistogramEntries(&Band));
    BuildMagnitudeHistogram(&Band, Histogram.data());
    real64 Cost;
    uint64 Distortion;
    EstimateQuantizerCost(&Band, 8, EntropyBitsCost, &Cost, &Distortion);
    EXPECT_EQ(Cost, 0.0);
    EXPECT_EQ(Distortion, 48u);
    EstimateQuantizerCost(&Band, 5, EntropyBitsCost, &Cost, &Distortion);
    EXPECT_EQ(Cost, 8.0); // one bin [5, 10), not the first: a sign for each value
}

TEST(WaveletBands, RunCodesCutSpansAndZeroRunsIntoPieces)
{
    // Codes up to Top - 4 stand for themselves, the top four for the thresholds: 600 lies between
    // 512 and 1024, so it gets the third of them, 62, with base 512. Values past Top - 4 but below
    // the first threshold fall back to Top - 4, as 127 does to 59.
    const uint32 Spans[4] = {128, 256, 512, 1024};
    const uint32 Runs[4] = {512, 1024, 2048, 3072};
    const struct
    {
        uint32 Value, Top;
        const uint32 *Thresholds;
        uint32 Code, Base;
    } Cases[] = {
        {0, 63, Spans, 0, 0},        {59, 63, Spans, 59, 59},     {60, 63, Spans, 59, 59},
        {127, 63, Spans, 59, 59},    {128, 63, Spans, 60, 128},   {600, 63, Spans, 62, 512},
        {5000, 63, Spans, 63, 1024}, {45, 255, Runs, 45, 45},     {298, 255, Runs, 251, 251}, // 300 zeros: 253 + 47
        {511, 255, Runs, 251, 251},  {512, 255, Runs, 252, 512},  {3072, 255, Runs, 255, 3072},
    };
    for (const auto &Case : Cases)
    {
        uint32 Code, Base;
        GetRunCode(Case.Value, Case.Top, Case.Thresholds, &Code, &Base);
        EXPECT_EQ(Code, Case.Code) << Case.Value;
        EXPECT_EQ(Base, Case.Base) << Case.Value;
    }
    EXPECT_EQ(BitLength(0), 0u);
    EXPECT_EQ(BitLength(1), 1u);
    EXPECT_EQ(BitLength(255), 8u);
    EXPECT_EQ(BitLength(256), 9u);
    EXPECT_EQ(BitLength(1u << 20), 15u);
}

TEST(WaveletBands, ZeroRunsOfFourOrMoreAreFoundAcrossRows)
{
    // 6 x 3, raster order: 1 0 0 0 2 0 | 0 0 0 3 0 0 | 0 0 0 0 0 4
    std::vector<int16> Samples = {1, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 4};
    WaveletBand Band = {};
    Band.Data = Samples.data();
    Band.Stride = Band.Width = 6;
    Band.Height = 3;
    uint32 Run;
    // The run at 5 to 8 goes past the end of the first row, which is no break.
    EXPECT_EQ(FindZeroRun(&Band, 1, &Run), 5u); // three zeros at 1 are not a run
    EXPECT_EQ(Run, 4u);
    EXPECT_EQ(FindZeroRun(&Band, 10, &Run), 10u);
    EXPECT_EQ(Run, 7u);
    // With no run left, the position is the sample count, 18, and the length 0.
    EXPECT_EQ(FindZeroRun(&Band, 17, &Run), 18u);
    EXPECT_EQ(Run, 0u);
    EXPECT_EQ(CountZeroRun(&Band, 5), 4u);
}

} // namespace
