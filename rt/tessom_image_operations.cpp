// Image resampling with separable filters.
//
// The image is produced one destination column at a time: a horizontal pass
// filters that column out of every source row into one accumulator per row,
// then a vertical pass filters the accumulators into the column's pixels. The
// four bytes of a pixel are filtered together in one SSE register, lane by
// lane, with the same 32-bit operations in the same order as one byte at a
// time would take.

#include "rt/tessom_image_operations.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <emmintrin.h>

#include <cmath>

namespace
{

typedef real32 FilterKernel(real32 X);

real32 MitchellFilter(real32 X)
{
    X = fabsf(X);
    if (X < 1.0f)
    {
        return (7.0f / 6.0f) * X * X * X - 2.0f * X * X + 8.0f / 9.0f;
    }
    if (X < 2.0f)
    {
        return (-7.0f / 18.0f) * X * X * X + 2.0f * X * X - (10.0f / 3.0f) * X + 16.0f / 9.0f;
    }
    return 0.0f;
}

real32 TentFilter(real32 X)
{
    X = fabsf(X);
    return X < 1.0f ? 1.0f - X : 0.0f;
}

real32 BoxFilter(real32 X)
{
    return X > -0.5f && X <= 0.5f ? 1.0f : 0.0f;
}

struct PixelFilter
{
    FilterKernel *Kernel;
    real32 Radius;
};

const PixelFilter PixelFilters[PixelFilterTypeCount] = {
    {MitchellFilter, 2.0f},
    {TentFilter, 1.0f},
    {BoxFilter, 0.5f},
};

struct FilterContribution
{
    real32 Weight;
    int32 SourceIndex;
};

// The contributions of one axis, one heap block: a count per destination
// position, then per position a slot of SlotSize contributions.
struct FilterAxis
{
    int32 *Counts;
    FilterContribution *Slots;
    int32 SlotSize;
};

struct ImageResampler
{
    int32 DestWidth, DestHeight;
    int32 SourceWidth, SourceHeight;
    FilterAxis Horizontal;
    FilterAxis Vertical;
    __m128 *Accumulators; // one per source row
};

const uint64 LargestWorkingBlock = 0x7FFFFFFF;

int32 MirroredIndex(int32 J, int32 SourceCount)
{
    if (J < 0)
    {
        return (-J) % SourceCount;
    }
    if (J >= SourceCount)
    {
        return SourceCount - 1 - ((J - SourceCount + 1) % SourceCount);
    }
    return J;
}

// Where destination position I of an axis reads its source: the centre, the
// filter's half width and the first and last source positions it covers.
struct AxisMapping
{
    real32 Scale;
    real32 Width;
    bool Reducing;
};

AxisMapping MapAxis(int32 DestCount, int32 SourceCount, real32 Radius)
{
    AxisMapping Map;
    real32 N = (real32)(uint32)DestCount, S = (real32)(uint32)SourceCount;
    Map.Scale = DestCount == 1 || SourceCount == 1 ? N / S : (N - 1.0f) / (S - 1.0f);
    Map.Reducing = Map.Scale < 1.0f;
    Map.Width = Map.Reducing ? Radius / Map.Scale : Radius;
    return Map;
}

void SourceRange(const AxisMapping &Map, int32 I, real32 *Centre, int32 *Left, int32 *Right)
{
    *Centre = (real32)I / Map.Scale;
    *Left = (int32)ceilf(*Centre - Map.Width);
    *Right = (int32)floorf(*Centre + Map.Width);
}

// Weights of every destination position, normalised to sum 1. The slot size
// is 2 x width + 1 (truncated when enlarging, rounded up when reducing), or
// more when rounding of the range ends ever asks for it.
bool ComputeFilterContributions(FilterAxis *Axis, int32 DestCount, int32 SourceCount, const PixelFilter &Filter)
{
    AxisMapping Map = MapAxis(DestCount, SourceCount, Filter.Radius);
    int32 SlotSize =
        Map.Reducing ? (int32)ceilf(2.0f * Map.Width + 1.0f) : (int32)(2.0f * Filter.Radius + 1.0f);
    for (int32 I = 0; I < DestCount; ++I)
    {
        real32 Centre;
        int32 Left, Right;
        SourceRange(Map, I, &Centre, &Left, &Right);
        SlotSize = Right - Left + 1 > SlotSize ? Right - Left + 1 : SlotSize;
    }
    uint64 Bytes = (uint64)DestCount * sizeof(int32) + (uint64)DestCount * (uint64)SlotSize * sizeof(FilterContribution);
    if (Bytes > LargestWorkingBlock)
    {
        Log(LogError, LogOriginTexture, "%s(%d): Scaling %d to %d pixels needs more than 2 GB of filter weights",
            __FILE__, __LINE__, SourceCount, DestCount);
        return false;
    }
    Axis->Counts = (int32 *)TessomAllocate((uint32)Bytes);
    if (!Axis->Counts)
    {
        return false;
    }
    Axis->Slots = (FilterContribution *)(Axis->Counts + DestCount);
    Axis->SlotSize = SlotSize;
    for (int32 I = 0; I < DestCount; ++I)
    {
        real32 Centre;
        int32 Left, Right;
        SourceRange(Map, I, &Centre, &Left, &Right);
        FilterContribution *Slot = Axis->Slots + (intptr_t)I * SlotSize;
        int32 Count = 0;
        real32 Sum = 0.0f;
        for (int32 J = Left; J <= Right; ++J, ++Count)
        {
            real32 Offset = Centre - (real32)J;
            real32 Weight = Map.Reducing ? Filter.Kernel(Offset * Map.Scale) * Map.Scale : Filter.Kernel(Offset);
            Slot[Count] = {Weight, MirroredIndex(J, SourceCount)};
            Sum += Weight;
        }
        real32 Normaliser = 1.0f / Sum;
        for (int32 C = 0; C < Count; ++C)
        {
            Slot[C].Weight *= Normaliser;
        }
        Axis->Counts[I] = Count;
    }
    return true;
}

void FreeImageResampler(ImageResampler *Resampler)
{
    TessomDeallocate(Resampler->Horizontal.Counts);
    TessomDeallocate(Resampler->Vertical.Counts);
    TessomDeallocate(Resampler);
}

ImageResampler *NewImageResampler(const PixelFilter &Filter, int32 DestWidth, int32 DestHeight, int32 SourceWidth,
                                  int32 SourceHeight)
{
    const uint32 AccumulatorOffset = (sizeof(ImageResampler) + 15) & ~15u;
    uint64 Bytes = AccumulatorOffset + (uint64)SourceHeight * sizeof(__m128);
    if (Bytes > LargestWorkingBlock)
    {
        Log(LogError, LogOriginTexture, "%s(%d): Scaling %d rows needs more than 2 GB of accumulators", __FILE__,
            __LINE__, SourceHeight);
        return nullptr;
    }
    ImageResampler *Resampler = (ImageResampler *)TessomAllocateAligned(16, (uint32)Bytes);
    if (!Resampler)
    {
        return nullptr;
    }
    *Resampler = {DestWidth, DestHeight, SourceWidth, SourceHeight, {}, {}, (__m128 *)((uint8 *)Resampler + AccumulatorOffset)};
    if (!ComputeFilterContributions(&Resampler->Horizontal, DestWidth, SourceWidth, Filter) ||
        !ComputeFilterContributions(&Resampler->Vertical, DestHeight, SourceHeight, Filter))
    {
        FreeImageResampler(Resampler);
        return nullptr;
    }
    return Resampler;
}

inline __m128 PixelLanes(uint32 Pixel)
{
    __m128i Zero = _mm_setzero_si128();
    __m128i Bytes = _mm_cvtsi32_si128((int)Pixel);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(Bytes, Zero), Zero));
}

// 0 at or below 0 (and for NaN), 255 from 254.5, else nearest, halves to even.
inline uint32 PackFilteredPixel(__m128 Value)
{
    __m128 Clamped = _mm_min_ps(_mm_max_ps(Value, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    __m128i Rounded = _mm_cvtps_epi32(Clamped);
    __m128i Saturated = _mm_and_si128(_mm_castps_si128(_mm_cmpge_ps(Value, _mm_set1_ps(254.5f))), _mm_set1_epi32(255));
    Rounded = _mm_or_si128(Rounded, Saturated);
    __m128i Words = _mm_packs_epi32(Rounded, Rounded);
    return (uint32)_mm_cvtsi128_si32(_mm_packus_epi16(Words, Words));
}

// The horizontal pass of one destination column: every source row's sum over
// the column's contributions, in contribution order. Four rows are summed at
// once (independent sums, each in the same order as alone).
void FilterColumnOfRows(const ImageResampler &Resampler, const FilterContribution *Column, int32 Count,
                        const uint8 *SourcePixels, int32 SourceStride)
{
    int32 Row = 0;
    for (; Row + 4 <= Resampler.SourceHeight; Row += 4)
    {
        const uint32 *Rows[4];
        for (int K = 0; K < 4; ++K)
        {
            Rows[K] = (const uint32 *)(SourcePixels + (intptr_t)(Row + K) * SourceStride);
        }
        __m128 Sum0 = _mm_setzero_ps(), Sum1 = Sum0, Sum2 = Sum0, Sum3 = Sum0;
        for (int32 C = 0; C < Count; ++C)
        {
            __m128 Weight = _mm_set1_ps(Column[C].Weight);
            int32 Index = Column[C].SourceIndex;
            Sum0 = _mm_add_ps(Sum0, _mm_mul_ps(Weight, PixelLanes(Rows[0][Index])));
            Sum1 = _mm_add_ps(Sum1, _mm_mul_ps(Weight, PixelLanes(Rows[1][Index])));
            Sum2 = _mm_add_ps(Sum2, _mm_mul_ps(Weight, PixelLanes(Rows[2][Index])));
            Sum3 = _mm_add_ps(Sum3, _mm_mul_ps(Weight, PixelLanes(Rows[3][Index])));
        }
        Resampler.Accumulators[Row] = Sum0;
        Resampler.Accumulators[Row + 1] = Sum1;
        Resampler.Accumulators[Row + 2] = Sum2;
        Resampler.Accumulators[Row + 3] = Sum3;
    }
    for (; Row < Resampler.SourceHeight; ++Row)
    {
        const uint32 *Pixels = (const uint32 *)(SourcePixels + (intptr_t)Row * SourceStride);
        __m128 Sum = _mm_setzero_ps();
        for (int32 C = 0; C < Count; ++C)
        {
            Sum = _mm_add_ps(Sum, _mm_mul_ps(_mm_set1_ps(Column[C].Weight), PixelLanes(Pixels[Column[C].SourceIndex])));
        }
        Resampler.Accumulators[Row] = Sum;
    }
}

inline __m128 FilterAccumulators(const ImageResampler &Resampler, const FilterContribution *Rows, int32 Count)
{
    __m128 Sum = _mm_setzero_ps();
    for (int32 C = 0; C < Count; ++C)
    {
        Sum = _mm_add_ps(Sum, _mm_mul_ps(_mm_set1_ps(Rows[C].Weight), Resampler.Accumulators[Rows[C].SourceIndex]));
    }
    return Sum;
}

// The vertical pass of one destination column; two destination rows with as
// many contributions are summed at once.
void FilterRowsOfColumn(const ImageResampler &Resampler, uint8 *Column, int32 DestStride)
{
    const FilterAxis &V = Resampler.Vertical;
    int32 Y = 0;
    for (; Y + 2 <= Resampler.DestHeight; Y += 2)
    {
        const FilterContribution *First = V.Slots + (intptr_t)Y * V.SlotSize, *Second = First + V.SlotSize;
        __m128 Sum0, Sum1;
        if (V.Counts[Y] == V.Counts[Y + 1])
        {
            Sum0 = Sum1 = _mm_setzero_ps();
            for (int32 C = 0; C < V.Counts[Y]; ++C)
            {
                Sum0 = _mm_add_ps(Sum0, _mm_mul_ps(_mm_set1_ps(First[C].Weight), Resampler.Accumulators[First[C].SourceIndex]));
                Sum1 = _mm_add_ps(Sum1, _mm_mul_ps(_mm_set1_ps(Second[C].Weight), Resampler.Accumulators[Second[C].SourceIndex]));
            }
        }
        else
        {
            Sum0 = FilterAccumulators(Resampler, First, V.Counts[Y]);
            Sum1 = FilterAccumulators(Resampler, Second, V.Counts[Y + 1]);
        }
        *(uint32 *)(Column + (intptr_t)Y * DestStride) = PackFilteredPixel(Sum0);
        *(uint32 *)(Column + (intptr_t)(Y + 1) * DestStride) = PackFilteredPixel(Sum1);
    }
    if (Y < Resampler.DestHeight)
    {
        *(uint32 *)(Column + (intptr_t)Y * DestStride) =
            PackFilteredPixel(FilterAccumulators(Resampler, V.Slots + (intptr_t)Y * V.SlotSize, V.Counts[Y]));
    }
}

void ApplyImageResampler(const ImageResampler &Resampler, uint8 *DestPixels, int32 DestStride,
                         const uint8 *SourcePixels, int32 SourceStride)
{
    const FilterAxis &H = Resampler.Horizontal;
    for (int32 X = 0; X < Resampler.DestWidth; ++X)
    {
        FilterColumnOfRows(Resampler, H.Slots + (intptr_t)X * H.SlotSize, H.Counts[X], SourcePixels, SourceStride);
        FilterRowsOfColumn(Resampler, DestPixels + 4 * (intptr_t)X, DestStride);
    }
}

} // namespace

bool32 ScaleImage(int32 FilterType, int32 SourceWidth, int32 SourceHeight, int32 SourceStride,
                  const void *SourcePixels, int32 DestWidth, int32 DestHeight, int32 DestStride, void *DestPixels)
{
    if (FilterType < 0 || FilterType >= PixelFilterTypeCount)
    {
        Log(LogError, LogOriginTexture, "%s(%d): Invalid pixel filter specified (%d)", __FILE__, __LINE__, FilterType);
        return false;
    }
    bool Negative = SourceWidth < 0 || SourceHeight < 0 || DestWidth < 0 || DestHeight < 0;
    if (!Negative && (DestWidth == 0 || DestHeight == 0))
    {
        return true;
    }
    if (Negative || SourceWidth == 0 || SourceHeight == 0)
    {
        Log(LogError, LogOriginTexture, "%s(%d): Cannot scale a %d x %d image to %d x %d", __FILE__, __LINE__,
            SourceWidth, SourceHeight, DestWidth, DestHeight);
        return false;
    }
    ImageResampler *Resampler =
        NewImageResampler(PixelFilters[FilterType], DestWidth, DestHeight, SourceWidth, SourceHeight);
    if (!Resampler)
    {
        return false;
    }
    ApplyImageResampler(*Resampler, (uint8 *)DestPixels, DestStride, (const uint8 *)SourcePixels, SourceStride);
    FreeImageResampler(Resampler);
    return true;
}
