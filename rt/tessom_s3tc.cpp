// S3TC block encoder.
//
// The block search is exhaustive over a small candidate set, and its result
// is defined as "the first candidate, in search order, with the smallest
// error". The code below gets exactly that result with SSE2, one lane per
// pixel: each candidate's error is a sum over the 16 pixels (a colour that
// occurs n times counts n times), so it is computed for all pixels at once
// instead of per distinct colour, and because a candidate only wins when it
// is strictly better, evaluating every candidate fully (without abandoning a
// sum once it reaches the best) and keeping the first minimum picks the same
// winner as the abandoning search. L1 distances in 5:6:5 units are at most
// 31 + 63 + 31 = 125, so they add and compare as bytes.

#include "rt/tessom_s3tc.h"

#include "rt/tessom_texture.h"

#include <emmintrin.h>

#include <climits>
#include <cstring>

const char *const S3TCSubFormatNames[S3TCSubFormatCount] = {
    "S3TC RGB555 (DXT1)",
    "S3TC RGBA5551 (DXT1 with alpha)",
    "S3TC RGBA8888, mapped alpha (DXT2/3)",
    "S3TC RGBA8888, interpolated alpha (DXT4/5)",
};

const pixel_layout *GetS3TCPixelLayout(int32 SubFormat)
{
    switch (SubFormat)
    {
    case S3TCRGB555SubFormat:
        return &RGB565PixelLayout;
    case S3TCRGBA5551SubFormat:
        return &ARGB1555PixelLayout;
    default:
        return &ARGB8888PixelLayout;
    }
}

namespace
{

// ---------------------------------------------------------------------------
// Lane helpers

inline __m128i Splat8(int32 Value)
{
    return _mm_set1_epi8((char)Value);
}

inline __m128i AbsoluteDifference8(__m128i A, __m128i B)
{
    return _mm_or_si128(_mm_subs_epu8(A, B), _mm_subs_epu8(B, A));
}

inline __m128i AllLanes()
{
    return _mm_set1_epi32(-1);
}

inline __m128i Minimum4(__m128i A, __m128i B, __m128i C, __m128i D)
{
    return _mm_min_epu8(_mm_min_epu8(A, B), _mm_min_epu8(C, D));
}

inline int32 SumBytes(__m128i Bytes)
{
    __m128i Sums = _mm_sad_epu8(Bytes, _mm_setzero_si128());
    return _mm_cvtsi128_si32(_mm_add_epi32(Sums, _mm_srli_si128(Sums, 8)));
}

// Sixteen byte indices of Bits bits each (lane i = pixel i) packed into one
// little-endian integer, pixel 0 in the lowest bits.
inline uint64 PackIndices(__m128i Indices, int Bits)
{
    __m128i Pairs = _mm_or_si128(_mm_and_si128(Indices, _mm_set1_epi16(0xFF)),
                                 _mm_slli_epi16(_mm_srli_epi16(Indices, 8), Bits));
    __m128i Quads = _mm_or_si128(_mm_and_si128(Pairs, _mm_set1_epi32(0xFFFF)),
                                 _mm_slli_epi32(_mm_srli_epi32(Pairs, 16), 2 * Bits));
    __m128i Eights = _mm_or_si128(_mm_and_si128(Quads, _mm_set_epi32(0, -1, 0, -1)),
                                  _mm_slli_epi64(_mm_srli_epi64(Quads, 32), 4 * Bits));
    uint32 Low = (uint32)_mm_cvtsi128_si32(Eights);
    uint32 High = (uint32)_mm_cvtsi128_si32(_mm_srli_si128(Eights, 8));
    return (uint64)Low | ((uint64)High << (8 * Bits));
}

// The 16 pixels of a block, one row of four per register (bytes R, G, B, A).
struct BlockRows
{
    __m128i Row[4];
};

BlockRows LoadBlock(const uint8 *TopLeft, intptr_t RowBytes)
{
    BlockRows Rows;
    for (int Row = 0; Row < 4; ++Row)
    {
        Rows.Row[Row] = _mm_loadu_si128((const __m128i *)(TopLeft + Row * RowBytes));
    }
    return Rows;
}

// One byte of every pixel, lane i = pixel i (row-major).
__m128i ChannelOf(const BlockRows &Rows, int Shift)
{
    const __m128i Byte = _mm_set1_epi32(0xFF);
    __m128i Lanes[4];
    for (int Row = 0; Row < 4; ++Row)
    {
        Lanes[Row] = _mm_and_si128(_mm_srli_epi32(Rows.Row[Row], Shift), Byte);
    }
    return _mm_packus_epi16(_mm_packs_epi32(Lanes[0], Lanes[1]), _mm_packs_epi32(Lanes[2], Lanes[3]));
}

// Per-byte minimum or maximum over the block's pixels: bytes R, G, B, A.
uint32 BlockMinimum(const __m128i Row[4])
{
    __m128i M = _mm_min_epu8(_mm_min_epu8(Row[0], Row[1]), _mm_min_epu8(Row[2], Row[3]));
    M = _mm_min_epu8(M, _mm_shuffle_epi32(M, 0x4E));
    M = _mm_min_epu8(M, _mm_shuffle_epi32(M, 0xB1));
    return (uint32)_mm_cvtsi128_si32(M);
}

uint32 BlockMaximum(const __m128i Row[4])
{
    __m128i M = _mm_max_epu8(_mm_max_epu8(Row[0], Row[1]), _mm_max_epu8(Row[2], Row[3]));
    M = _mm_max_epu8(M, _mm_shuffle_epi32(M, 0x4E));
    M = _mm_max_epu8(M, _mm_shuffle_epi32(M, 0xB1));
    return (uint32)_mm_cvtsi128_si32(M);
}

// ---------------------------------------------------------------------------
// Colours of a block reduced to 5:6:5

const int32 ChannelMaxima[3] = {31, 63, 31};
const int32 ChannelDrop[3] = {3, 2, 3};

struct ReducedBlock
{
    __m128i Channel[3]; // R5, G6, B5 per pixel
    uint16 Keys[16];    // R5 << 11 | G6 << 5 | B5 per pixel
    __m128i KeyLanes[2];
};

ReducedBlock Reduce(const BlockRows &Rows)
{
    ReducedBlock Block;
    for (int C = 0; C < 3; ++C)
    {
        __m128i Bytes = ChannelOf(Rows, 8 * C);
        Block.Channel[C] = _mm_and_si128(_mm_srli_epi16(Bytes, ChannelDrop[C]), Splat8(ChannelMaxima[C]));
    }
    const __m128i Zero = _mm_setzero_si128();
    for (int Half = 0; Half < 2; ++Half)
    {
        __m128i Wide[3];
        for (int C = 0; C < 3; ++C)
        {
            Wide[C] = Half ? _mm_unpackhi_epi8(Block.Channel[C], Zero) : _mm_unpacklo_epi8(Block.Channel[C], Zero);
        }
        Block.KeyLanes[Half] =
            _mm_or_si128(_mm_or_si128(_mm_slli_epi16(Wide[0], 11), _mm_slli_epi16(Wide[1], 5)), Wide[2]);
        _mm_storeu_si128((__m128i *)(Block.Keys + 8 * Half), Block.KeyLanes[Half]);
    }
    return Block;
}

// Pixels (bit i = pixel i) whose reduced colour is Key.
uint32 PixelsOfColour(const ReducedBlock &Block, uint16 Key)
{
    __m128i K = _mm_set1_epi16((short)Key);
    __m128i Equal =
        _mm_packs_epi16(_mm_cmpeq_epi16(Block.KeyLanes[0], K), _mm_cmpeq_epi16(Block.KeyLanes[1], K));
    return (uint32)_mm_movemask_epi8(Equal);
}

inline int32 LowestBit(uint32 Bits)
{
    return __builtin_ctz(Bits);
}

// Up to two distinct colours of the pixels in Among: Count is 0, 1, 2, or 3
// for "three or more".
struct FewColours
{
    int32 Count;
    uint16 Key[2];
    uint32 Pixels[2];
};

FewColours CountFewColours(const ReducedBlock &Block, uint32 Among)
{
    FewColours Few = {0, {0, 0}, {0, 0}};
    for (uint32 Rest = Among; Rest; ++Few.Count)
    {
        if (Few.Count == 2)
        {
            Few.Count = 3;
            break;
        }
        Few.Key[Few.Count] = Block.Keys[LowestBit(Rest)];
        Few.Pixels[Few.Count] = PixelsOfColour(Block, Few.Key[Few.Count]) & Among;
        Rest &= ~Few.Pixels[Few.Count];
    }
    return Few;
}

// Bits of Mask spread to 2-bit indices: bit i becomes Index << 2i.
uint32 SpreadIndices(uint32 Mask, uint32 Index)
{
    uint32 Spread = Mask & 0xFFFF;
    Spread = (Spread | (Spread << 8)) & 0x00FF00FF;
    Spread = (Spread | (Spread << 4)) & 0x0F0F0F0F;
    Spread = (Spread | (Spread << 2)) & 0x33333333;
    Spread = (Spread | (Spread << 1)) & 0x55555555;
    return Spread * Index;
}

void WriteColourBlock(uint8 *Block, uint32 Endpoint0, uint32 Endpoint1, uint32 Indices)
{
    Block[0] = (uint8)Endpoint0;
    Block[1] = (uint8)(Endpoint0 >> 8);
    Block[2] = (uint8)Endpoint1;
    Block[3] = (uint8)(Endpoint1 >> 8);
    memcpy(Block + 4, &Indices, 4);
}

uint16 KeyOf(const int32 Colour[3])
{
    return (uint16)((Colour[0] << 11) | (Colour[1] << 5) | Colour[2]);
}

// ---------------------------------------------------------------------------
// Endpoint search

// Each channel's bounds over the pixels in Opaque (lane mask, all pixels when
// every lane is set), reduced to 5:6:5.
void ChannelBounds(const BlockRows &Rows, __m128i OpaqueRows[4], int32 Low[3], int32 High[3])
{
    __m128i ForMinimum[4], ForMaximum[4];
    for (int Row = 0; Row < 4; ++Row)
    {
        ForMinimum[Row] = _mm_or_si128(Rows.Row[Row], _mm_xor_si128(OpaqueRows[Row], _mm_set1_epi32(-1)));
        ForMaximum[Row] = _mm_and_si128(Rows.Row[Row], OpaqueRows[Row]);
    }
    uint32 Minimum = BlockMinimum(ForMinimum), Maximum = BlockMaximum(ForMaximum);
    for (int C = 0; C < 3; ++C)
    {
        Low[C] = (int32)((Minimum >> (8 * C)) & 0xFF) >> ChannelDrop[C];
        High[C] = (int32)((Maximum >> (8 * C)) & 0xFF) >> ChannelDrop[C];
    }
}

// Refines one channel's (Low, High): of four candidates around the bounds,
// the first of the six ordered pairs whose palette p, (2p + q) / 3,
// (p + 2q) / 3, q has the smallest summed distance over the pixels in Mask.
void RefineEndpointPair(__m128i Values, __m128i Mask, int32 Maximum, int32 &Low, int32 &High)
{
    if (High - Low < 2)
    {
        return;
    }
    int32 Candidates[4];
    if (High - Low >= 3)
    {
        Candidates[0] = Low, Candidates[1] = Low + 1, Candidates[2] = High - 1, Candidates[3] = High;
    }
    else
    {
        int32 First = Low >= Maximum - 3 ? Maximum - 3 : Low;
        for (int C = 0; C < 4; ++C)
        {
            Candidates[C] = First + C;
        }
    }
    __m128i ToCandidate[4];
    for (int C = 0; C < 4; ++C)
    {
        ToCandidate[C] = AbsoluteDifference8(Values, Splat8(Candidates[C]));
    }
    static const int Pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    int32 Best = INT_MAX;
    for (const auto &Pair : Pairs)
    {
        int32 P = Candidates[Pair[0]], Q = Candidates[Pair[1]];
        __m128i Nearest = Minimum4(ToCandidate[Pair[0]], ToCandidate[Pair[1]],
                                   AbsoluteDifference8(Values, Splat8((2 * P + Q) / 3)),
                                   AbsoluteDifference8(Values, Splat8((P + 2 * Q) / 3)));
        int32 Error = SumBytes(_mm_and_si128(Nearest, Mask));
        if (Error < Best)
        {
            Best = Error;
            Low = P, High = Q;
            if (Best == 0)
            {
                return;
            }
        }
    }
}

// Per channel, every pixel's distance to the palette entries an endpoint
// choice can produce. Option o of a channel picks A's value (bit 0) and B's
// (bit 1) from {Low, High}; Entry[o][k] is the distance to palette entry k of
// A, B, (2A + B) / 3, (A + 2B) / 3 (four colours) or A, B, (A + B) / 2
// (three colours).
struct ChannelPalettes
{
    __m128i Entry[4][4];
};

ChannelPalettes DistancesToPalettes(__m128i Values, int32 Low, int32 High, bool FourColours)
{
    __m128i ToLow = AbsoluteDifference8(Values, Splat8(Low));
    __m128i ToHigh = AbsoluteDifference8(Values, Splat8(High));
    __m128i ToThird = AbsoluteDifference8(Values, Splat8(FourColours ? (2 * Low + High) / 3 : (Low + High) >> 1));
    __m128i ToTwoThirds = FourColours ? AbsoluteDifference8(Values, Splat8((Low + 2 * High) / 3)) : ToThird;
    ChannelPalettes P = {{{ToLow, ToLow, ToLow, ToLow},
                          {ToHigh, ToLow, ToTwoThirds, ToThird},
                          {ToLow, ToHigh, ToThird, ToTwoThirds},
                          {ToHigh, ToHigh, ToHigh, ToHigh}}};
    return P;
}

struct EndpointSearch
{
    int32 Error;
    int32 A[3], B[3];
    __m128i Distance[4]; // each pixel's distance to palette entry k of the winner
};

// The 64 choices of A's and B's channels from the refined bounds, in the
// order bits 0/1 = R of A/B, 2/3 = G, 4/5 = B (set = High), skipping those
// with A > B; the first with the smallest error over the pixels in Mask wins.
// A channel whose bounds are equal makes its other options repeat option 0
// later in the order, so they are not evaluated.
EndpointSearch SearchEndpoints(const ReducedBlock &Block, __m128i Mask, const int32 Low[3], const int32 High[3],
                               bool FourColours)
{
    ChannelPalettes P[3];
    for (int C = 0; C < 3; ++C)
    {
        P[C] = DistancesToPalettes(Block.Channel[C], Low[C], High[C], FourColours);
    }
    int32 OptionCount[3];
    for (int C = 0; C < 3; ++C)
    {
        OptionCount[C] = Low[C] == High[C] ? 1 : 4;
    }
    int32 Best = INT_MAX, BestCombination = 0;
    int32 Entries = FourColours ? 4 : 3;
    for (int32 OB = 0; OB < OptionCount[2] && Best; ++OB)
    {
        for (int32 OG = 0; OG < OptionCount[1] && Best; ++OG)
        {
            __m128i GB[4];
            for (int K = 0; K < 4; ++K)
            {
                GB[K] = _mm_add_epi8(P[1].Entry[OG][K], P[2].Entry[OB][K]);
            }
            __m128i NearestGB =
                _mm_min_epu8(_mm_min_epu8(GB[0], GB[1]), FourColours ? _mm_min_epu8(GB[2], GB[3]) : GB[2]);
            int32 AGB = ((OG & 1 ? High[1] : Low[1]) << 5) | (OB & 1 ? High[2] : Low[2]);
            int32 BGB = ((OG & 2 ? High[1] : Low[1]) << 5) | (OB & 2 ? High[2] : Low[2]);
            for (int32 OR = 0; OR < OptionCount[0]; ++OR)
            {
                int32 AKey = ((OR & 1 ? High[0] : Low[0]) << 11) | AGB;
                int32 BKey = ((OR & 2 ? High[0] : Low[0]) << 11) | BGB;
                if (AKey > BKey)
                {
                    continue;
                }
                __m128i Nearest;
                if (OR == 0 || OR == 3)
                {
                    Nearest = _mm_add_epi8(NearestGB, P[0].Entry[OR][0]);
                }
                else
                {
                    Nearest = _mm_min_epu8(_mm_add_epi8(GB[0], P[0].Entry[OR][0]),
                                           _mm_add_epi8(GB[1], P[0].Entry[OR][1]));
                    Nearest = _mm_min_epu8(Nearest, _mm_add_epi8(GB[2], P[0].Entry[OR][2]));
                    if (FourColours)
                    {
                        Nearest = _mm_min_epu8(Nearest, _mm_add_epi8(GB[3], P[0].Entry[OR][3]));
                    }
                }
                int32 Error = SumBytes(_mm_and_si128(Nearest, Mask));
                if (Error < Best)
                {
                    Best = Error;
                    BestCombination = OR | OG << 2 | OB << 4;
                    if (Best == 0)
                    {
                        break;
                    }
                }
            }
        }
    }
    EndpointSearch Result;
    Result.Error = Best;
    for (int C = 0; C < 3; ++C)
    {
        int32 Option = (BestCombination >> (2 * C)) & 3;
        Result.A[C] = Option & 1 ? High[C] : Low[C];
        Result.B[C] = Option & 2 ? High[C] : Low[C];
    }
    for (int K = 0; K < Entries; ++K)
    {
        Result.Distance[K] = _mm_add_epi8(_mm_add_epi8(P[0].Entry[BestCombination & 3][K],
                                                       P[1].Entry[(BestCombination >> 2) & 3][K]),
                                          P[2].Entry[(BestCombination >> 4) & 3][K]);
    }
    return Result;
}

// Per pixel the entry of Order with the smallest distance, ties to the entry
// listed first; the result lane holds the entry's position in Order.
__m128i NearestEntries(const __m128i *Distance, const int *Order, int Count)
{
    __m128i Best = Distance[Order[0]];
    __m128i Index = _mm_setzero_si128();
    for (int Position = 1; Position < Count; ++Position)
    {
        __m128i D = Distance[Order[Position]];
        // Distances are at most 125, so the signed compare is exact.
        __m128i Nearer = _mm_cmpgt_epi8(Best, D);
        Best = _mm_min_epu8(Best, D);
        Index = _mm_or_si128(_mm_andnot_si128(Nearer, Index), _mm_and_si128(Nearer, Splat8(Position)));
    }
    return Index;
}

// ---------------------------------------------------------------------------
// Colour blocks

int32 EncodeColourRows(uint8 *Out, const BlockRows &Rows)
{
    ReducedBlock Block = Reduce(Rows);
    FewColours Few = CountFewColours(Block, 0xFFFF);
    if (Few.Count == 1)
    {
        uint16 C = Few.Key[0];
        WriteColourBlock(Out, C ? C : 0xFFFF, 0, C ? 0 : 0x55555555);
        return 0;
    }
    if (Few.Count == 2)
    {
        int Greater = Few.Key[0] > Few.Key[1] ? 0 : 1;
        WriteColourBlock(Out, Few.Key[Greater], Few.Key[1 - Greater], SpreadIndices(Few.Pixels[1 - Greater], 1));
        return 0;
    }
    int32 Low[3], High[3];
    __m128i Every[4] = {AllLanes(), AllLanes(), AllLanes(), AllLanes()};
    ChannelBounds(Rows, Every, Low, High);
    for (int C = 0; C < 3; ++C)
    {
        RefineEndpointPair(Block.Channel[C], AllLanes(), ChannelMaxima[C], Low[C], High[C]);
    }
    EndpointSearch Search = SearchEndpoints(Block, AllLanes(), Low, High, true);
    // Written as endpoint 0 = B, endpoint 1 = A: entries B, A, (2B + A) / 3,
    // (B + 2A) / 3 are search entries 1, 0, 3, 2.
    static const int WrittenOrder[4] = {1, 0, 3, 2};
    __m128i Indices = NearestEntries(Search.Distance, WrittenOrder, 4);
    WriteColourBlock(Out, KeyOf(Search.B), KeyOf(Search.A), (uint32)PackIndices(Indices, 2));
    return Search.Error;
}

int32 EncodeColourRowsWithAlphaBit(uint8 *Out, const BlockRows &Rows)
{
    // A pixel is opaque when its alpha byte (the word's top byte) is >= 128.
    __m128i OpaqueRows[4];
    for (int Row = 0; Row < 4; ++Row)
    {
        OpaqueRows[Row] = _mm_srai_epi32(Rows.Row[Row], 31);
    }
    __m128i Opaque = _mm_packs_epi16(_mm_packs_epi32(OpaqueRows[0], OpaqueRows[1]),
                                     _mm_packs_epi32(OpaqueRows[2], OpaqueRows[3]));
    uint32 OpaquePixels = (uint32)_mm_movemask_epi8(Opaque);
    if (OpaquePixels == 0xFFFF)
    {
        return EncodeColourRows(Out, Rows);
    }
    uint32 TransparentIndices = SpreadIndices(~OpaquePixels, 3);
    ReducedBlock Block = Reduce(Rows);
    FewColours Few = CountFewColours(Block, OpaquePixels);
    if (Few.Count <= 1)
    {
        uint16 C = Few.Count ? Few.Key[0] : 0;
        WriteColourBlock(Out, 0, C ? C : 0xFFFF, TransparentIndices | (C ? SpreadIndices(OpaquePixels, 1) : 0));
        return 0;
    }
    if (Few.Count == 2)
    {
        int Smaller = Few.Key[0] < Few.Key[1] ? 0 : 1;
        WriteColourBlock(Out, Few.Key[Smaller], Few.Key[1 - Smaller],
                         TransparentIndices | SpreadIndices(Few.Pixels[1 - Smaller], 1));
        return 0;
    }
    int32 Low[3], High[3];
    ChannelBounds(Rows, OpaqueRows, Low, High);
    for (int C = 0; C < 3; ++C)
    {
        RefineEndpointPair(Block.Channel[C], Opaque, ChannelMaxima[C], Low[C], High[C]);
    }
    EndpointSearch Search = SearchEndpoints(Block, Opaque, Low, High, false);
    static const int SearchOrder[3] = {0, 1, 2};
    __m128i Indices = _mm_or_si128(NearestEntries(Search.Distance, SearchOrder, 3), _mm_andnot_si128(Opaque, Splat8(3)));
    WriteColourBlock(Out, KeyOf(Search.A), KeyOf(Search.B), (uint32)PackIndices(Indices, 2));
    return Search.Error;
}

// ---------------------------------------------------------------------------
// Alpha blocks

// Distances of an interpolated palette measured from its low end: entry j of
// the eight-value palette of (Low, Low + 4i) is Low + (4ij) / 7, j = 0..7,
// and of the six-value palette Low + (4ij) / 5, j = 0..5 (plus 0 and 255).
// The tables hold those offsets in every lane, for i = 1..63.
struct AlphaOffsetTables
{
    uint8 Eight[64][8][16];
    uint8 Six[64][6][16];
    constexpr AlphaOffsetTables() : Eight(), Six()
    {
        for (int I = 0; I < 64; ++I)
        {
            for (int Lane = 0; Lane < 16; ++Lane)
            {
                for (int J = 0; J < 8; ++J)
                {
                    Eight[I][J][Lane] = (uint8)(4 * I * J / 7);
                }
                for (int J = 0; J < 6; ++J)
                {
                    Six[I][J][Lane] = (uint8)(4 * I * J / 5);
                }
            }
        }
    }
};
constexpr AlphaOffsetTables AlphaOffsets;

inline __m128i OffsetLanes(const uint8 (&Lanes)[16])
{
    return _mm_loadu_si128((const __m128i *)Lanes);
}

struct AlphaValues
{
    uint8 Alphas[16]; // per pixel
    int32 Count;      // distinct values
    int32 Minimum, Maximum;           // over all values
    int32 MinimumFrom2, MaximumTo253; // over the values in 2..253
    // Per pixel its alpha, and all ones on the first pixel of each distinct
    // value: errors summed over distinct values count only those lanes.
    __m128i Lanes, FirstOfValue;
};

template <int Shift> inline void MarkRepeats(__m128i Lanes, __m128i &Repeats)
{
    // Lane i repeats lane i - Shift; lanes below Shift have no such lane.
    __m128i Earlier = _mm_slli_si128(Lanes, Shift);
    __m128i Exists = _mm_slli_si128(_mm_set1_epi32(-1), Shift);
    Repeats = _mm_or_si128(Repeats, _mm_and_si128(_mm_cmpeq_epi8(Lanes, Earlier), Exists));
}

inline int32 LaneMinimum(__m128i Lanes)
{
    Lanes = _mm_min_epu8(Lanes, _mm_srli_si128(Lanes, 8));
    Lanes = _mm_min_epu8(Lanes, _mm_srli_si128(Lanes, 4));
    Lanes = _mm_min_epu8(Lanes, _mm_srli_si128(Lanes, 2));
    Lanes = _mm_min_epu8(Lanes, _mm_srli_si128(Lanes, 1));
    return _mm_cvtsi128_si32(Lanes) & 0xFF;
}

inline int32 LaneMaximum(__m128i Lanes)
{
    Lanes = _mm_max_epu8(Lanes, _mm_srli_si128(Lanes, 8));
    Lanes = _mm_max_epu8(Lanes, _mm_srli_si128(Lanes, 4));
    Lanes = _mm_max_epu8(Lanes, _mm_srli_si128(Lanes, 2));
    Lanes = _mm_max_epu8(Lanes, _mm_srli_si128(Lanes, 1));
    return _mm_cvtsi128_si32(Lanes) & 0xFF;
}

AlphaValues CollectAlphas(__m128i Alphas)
{
    AlphaValues V;
    _mm_storeu_si128((__m128i *)V.Alphas, Alphas);
    __m128i Repeats = _mm_setzero_si128();
    MarkRepeats<1>(Alphas, Repeats), MarkRepeats<2>(Alphas, Repeats), MarkRepeats<3>(Alphas, Repeats);
    MarkRepeats<4>(Alphas, Repeats), MarkRepeats<5>(Alphas, Repeats), MarkRepeats<6>(Alphas, Repeats);
    MarkRepeats<7>(Alphas, Repeats), MarkRepeats<8>(Alphas, Repeats), MarkRepeats<9>(Alphas, Repeats);
    MarkRepeats<10>(Alphas, Repeats), MarkRepeats<11>(Alphas, Repeats), MarkRepeats<12>(Alphas, Repeats);
    MarkRepeats<13>(Alphas, Repeats), MarkRepeats<14>(Alphas, Repeats), MarkRepeats<15>(Alphas, Repeats);
    V.Lanes = Alphas;
    V.FirstOfValue = _mm_andnot_si128(Repeats, _mm_set1_epi32(-1));
    V.Count = __builtin_popcount((uint32)_mm_movemask_epi8(V.FirstOfValue));
    V.Minimum = LaneMinimum(Alphas);
    V.Maximum = LaneMaximum(Alphas);
    // Values 0 and 1 raised to 255 for the minimum, 254 and 255 lowered to 0
    // for the maximum.
    __m128i AtMost1 = _mm_cmpeq_epi8(_mm_subs_epu8(Alphas, Splat8(1)), _mm_setzero_si128());
    __m128i AtMost253 = _mm_cmpeq_epi8(_mm_subs_epu8(Alphas, Splat8(253)), _mm_setzero_si128());
    V.MinimumFrom2 = LaneMinimum(_mm_or_si128(Alphas, AtMost1));
    V.MaximumTo253 = LaneMaximum(_mm_and_si128(Alphas, AtMost253));
    return V;
}

struct AlphaPair
{
    int32 Error;
    int32 Low, High;
    bool SixValue;
};

inline void KeepFirstBest(AlphaPair &Best, int32 Error, int32 Low, int32 High, bool SixValue)
{
    if (Error < Best.Error)
    {
        Best = {Error, Low, High, SixValue};
    }
}

// Pairs (Low, Low + 4i) for Low around Minimum (Minimum - 1 to Minimum + 1,
// or 0 and 1 for a minimum of 0), i counting up to the first high above
// Maximum, highs of 256 or more skipped; ends at an error of 0.
//
// Measured from Low, each distinct value v >= Low sits at v - Low against the
// offset table; a value below Low is nearest to Low itself (or, in six-value
// mode, to 0 or 255), a distance that does not depend on the high end and is
// added once per Low. Pairs whose error cannot get below the best so far are
// not evaluated: they could not replace it.
void SearchAlphaPairs(const AlphaValues &V, int32 Minimum, int32 Maximum, bool SixValue, AlphaPair &Best)
{
    __m128i Values = _mm_and_si128(V.Lanes, V.FirstOfValue);
    __m128i ToEdge = _mm_and_si128(_mm_min_epu8(V.Lanes, _mm_subs_epu8(Splat8(255), V.Lanes)), V.FirstOfValue);
    const int32 Entries = SixValue ? 6 : 8;
    for (int32 Low = Minimum == 0 ? 0 : Minimum - 1; Low <= Minimum + 1 && Low <= 255; ++Low)
    {
        // Distances of the values below Low: to Low, or in six-value mode to
        // 0 or 255 where nearer. No pair of this Low can do better.
        __m128i BelowLow = _mm_and_si128(_mm_subs_epu8(Splat8(Low), V.Lanes), V.FirstOfValue);
        int32 BelowLowError = SumBytes(SixValue ? _mm_min_epu8(BelowLow, ToEdge) : BelowLow);
        if (BelowLowError >= Best.Error)
        {
            continue;
        }
        // Lanes below Low (and repeated values) become offset 0, the
        // palette's low end, so they add nothing here.
        __m128i Offsets = _mm_subs_epu8(Values, Splat8(Low));
        for (int32 I = 1; Low + 4 * I < 256; ++I)
        {
            const uint8(*T)[16] = SixValue ? AlphaOffsets.Six[I] : AlphaOffsets.Eight[I];
            // The values above the high end are at least their distance to it
            // (or to 255) away: a pair that cannot win is passed over.
            __m128i AboveHigh = _mm_subs_epu8(Offsets, OffsetLanes(T[Entries - 1]));
            if (SixValue)
            {
                AboveHigh = _mm_min_epu8(AboveHigh, ToEdge);
            }
            if (BelowLowError + SumBytes(AboveHigh) < Best.Error)
            {
                __m128i Nearest = _mm_min_epu8(Offsets, AbsoluteDifference8(Offsets, OffsetLanes(T[1])));
                for (int J = 2; J < Entries; ++J)
                {
                    Nearest = _mm_min_epu8(Nearest, AbsoluteDifference8(Offsets, OffsetLanes(T[J])));
                }
                if (SixValue)
                {
                    Nearest = _mm_min_epu8(Nearest, ToEdge);
                }
                KeepFirstBest(Best, BelowLowError + SumBytes(Nearest), Low, Low + 4 * I, SixValue);
                if (Best.Error == 0)
                {
                    return;
                }
            }
            if (Low + 4 * I > Maximum)
            {
                break;
            }
        }
    }
}

// The error of one eight-value pair, computed directly.
int32 EightValuePairError(const AlphaValues &V, int32 Low, int32 High)
{
    __m128i Nearest = _mm_set1_epi32(-1);
    for (int K = 0; K < 8; ++K)
    {
        int32 Entry = K == 0 ? Low : K == 7 ? High : (K * Low + (7 - K) * High) / 7;
        Nearest = _mm_min_epu8(Nearest, AbsoluteDifference8(V.Lanes, Splat8(Entry)));
    }
    return SumBytes(_mm_and_si128(Nearest, V.FirstOfValue));
}

// The eight palette values of a DXT5 alpha block in index order: six-value
// mode when alpha 0 < alpha 1, else eight-value mode.
void AlphaPalette(int32 Alpha0, int32 Alpha1, int32 Palette[8])
{
    Palette[0] = Alpha0;
    Palette[1] = Alpha1;
    for (int Index = 2; Index < 8; ++Index)
    {
        if (Alpha0 >= Alpha1)
        {
            Palette[Index] = ((8 - Index) * Alpha0 + (Index - 1) * Alpha1) / 7;
        }
        else if (Index < 6)
        {
            Palette[Index] = ((6 - Index) * Alpha0 + (Index - 1) * Alpha1) / 5;
        }
        else
        {
            Palette[Index] = Index == 6 ? 0 : 255;
        }
    }
}

// Each pixel takes the nearest palette value; a tie goes to the smaller value,
// and between equal values to the lower index. The palette of a pair is
// monotone, so its entries are visited in ascending order of value and only a
// strictly nearer entry replaces the choice; an entry equal in value to the
// one before it takes over that entry's pixels when its index is lower.
// (Equal endpoints make all entries equal: every index is 0.)
uint64 NearestAlphaIndices(__m128i Alphas, int32 Alpha0, int32 Alpha1, const int32 Palette[8])
{
    if (Alpha0 == Alpha1)
    {
        return 0;
    }
    static const int EightValueOrder[8] = {1, 7, 6, 5, 4, 3, 2, 0};
    static const int SixValueOrder[8] = {6, 0, 2, 3, 4, 5, 1, 7};
    const int *Order = Alpha0 < Alpha1 ? SixValueOrder : EightValueOrder;
    __m128i Best = AbsoluteDifference8(Alphas, Splat8(Palette[Order[0]]));
    __m128i Index = Splat8(Order[0]);
    for (int Position = 1; Position < 8; ++Position)
    {
        int Entry = Order[Position], Previous = Order[Position - 1];
        if (Palette[Entry] == Palette[Previous])
        {
            if (Entry < Previous)
            {
                __m128i Taken = _mm_cmpeq_epi8(Index, Splat8(Previous));
                Index = _mm_or_si128(_mm_andnot_si128(Taken, Index), _mm_and_si128(Taken, Splat8(Entry)));
            }
            continue;
        }
        __m128i D = AbsoluteDifference8(Alphas, Splat8(Palette[Entry]));
        // D < Best exactly when Best - D (saturating) is not 0.
        __m128i NotNearer = _mm_cmpeq_epi8(_mm_subs_epu8(Best, D), _mm_setzero_si128());
        Best = _mm_min_epu8(Best, D);
        Index = _mm_or_si128(_mm_and_si128(NotNearer, Index), _mm_andnot_si128(NotNearer, Splat8(Entry)));
    }
    return PackIndices(Index, 3);
}

void WriteAlphaBlock(uint8 *Out, int32 Alpha0, int32 Alpha1, uint64 Indices)
{
    Out[0] = (uint8)Alpha0;
    Out[1] = (uint8)Alpha1;
    for (int Byte = 0; Byte < 6; ++Byte)
    {
        Out[2 + Byte] = (uint8)(Indices >> (8 * Byte));
    }
}

int32 EncodeAlphaLanes(uint8 *Out, __m128i Alphas)
{
    AlphaValues V = CollectAlphas(Alphas);
    int32 Alpha0, Alpha1, Error = 0;
    if (V.Count == 1)
    {
        Alpha0 = V.Alphas[0], Alpha1 = 0;
    }
    else if (V.Count == 2)
    {
        // The other value first appears at the second lane that starts one.
        uint32 Firsts = (uint32)_mm_movemask_epi8(V.FirstOfValue);
        Alpha0 = V.Alphas[0];
        Alpha1 = V.Alphas[LowestBit(Firsts & (Firsts - 1))];
    }
    else
    {
        AlphaPair Best = {INT_MAX, 0, 0, false};
        SearchAlphaPairs(V, V.Minimum, V.Maximum, false, Best);
        if (Best.Error != 0 && V.MinimumFrom2 < V.MaximumTo253)
        {
            SearchAlphaPairs(V, V.MinimumFrom2, V.MaximumTo253, true, Best);
        }
        if (Best.Error == INT_MAX)
        {
            // Only alphas 253 to 255 leave no pair below 256: use the bounds.
            Best = {EightValuePairError(V, V.Minimum, V.Maximum), V.Minimum, V.Maximum, false};
        }
        Error = Best.Error;
        Alpha0 = Best.SixValue ? Best.Low : Best.High;
        Alpha1 = Best.SixValue ? Best.High : Best.Low;
    }
    int32 Palette[8];
    AlphaPalette(Alpha0, Alpha1, Palette);
    WriteAlphaBlock(Out, Alpha0, Alpha1, NearestAlphaIndices(Alphas, Alpha0, Alpha1, Palette));
    return Error;
}

// DXT3 alpha: alpha >> 4 per pixel, pixel 0 of each row in the low bits of
// that row's 16-bit word. Returns the sum of |alpha - 17 x (alpha >> 4)|.
int32 WriteExplicitAlpha(uint8 *Out, __m128i Alphas)
{
    __m128i Nibbles = _mm_and_si128(_mm_srli_epi16(Alphas, 4), Splat8(0x0F));
    __m128i PairBytes = _mm_and_si128(_mm_or_si128(Nibbles, _mm_srli_epi16(Nibbles, 4)), _mm_set1_epi16(0xFF));
    _mm_storel_epi64((__m128i *)Out, _mm_packus_epi16(PairBytes, PairBytes));
    __m128i Expanded = _mm_or_si128(Nibbles, _mm_slli_epi16(Nibbles, 4));
    return SumBytes(AbsoluteDifference8(Alphas, Expanded));
}

// ---------------------------------------------------------------------------
// Images

struct ImageGrid
{
    const uint8 *Pixels;
    intptr_t Stride;
    int32 BlocksAcross, BlocksDown;
    int32 ImageBytes;

    BlockRows Block(int32 Across, int32 Down) const
    {
        return LoadBlock(Pixels + 4 * Down * Stride + 16 * Across, Stride);
    }
};

ImageGrid GridOf(int32 SubFormat, const void *Pixels, int32 Stride, int32 Width, int32 Height)
{
    ImageGrid Grid;
    Grid.Pixels = (const uint8 *)Pixels;
    Grid.Stride = Stride;
    Grid.ImageBytes = S3TCImageSize(SubFormat, Width, Height);
    bool Encodable = Grid.ImageBytes > 0 && Width >= 4 && Height >= 4;
    Grid.BlocksAcross = Encodable ? Width / 4 : 0;
    Grid.BlocksDown = Encodable ? Height / 4 : 0;
    return Grid;
}

int32 GridBlockBytes(const ImageGrid &Grid, int32 BlockBytes)
{
    return Grid.BlocksAcross * Grid.BlocksDown * BlockBytes;
}

void ZeroTail(void *Destination, const ImageGrid &Grid, int32 BlockBytes)
{
    int32 Written = GridBlockBytes(Grid, BlockBytes);
    memset((uint8 *)Destination + Written, 0, (size_t)(Grid.ImageBytes - Written));
}

__m128i AlphaLanes(const BlockRows &Rows)
{
    return ChannelOf(Rows, 24);
}

template <typename EncodeBlock>
int64 EncodeEveryBlock(void *Destination, const ImageGrid &Grid, int32 BlockBytes, EncodeBlock Encode)
{
    int64 Error = 0;
    uint8 *Out = (uint8 *)Destination;
    for (int32 Down = 0; Down < Grid.BlocksDown; ++Down)
    {
        for (int32 Across = 0; Across < Grid.BlocksAcross; ++Across, Out += BlockBytes)
        {
            Error += Encode(Out, Grid.Block(Across, Down));
        }
    }
    return Error;
}

// Every block of one subformat, then the zero tail of the level.
template <typename EncodeBlock>
int64 EncodeImage(int32 SubFormat, void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height,
                  EncodeBlock Encode)
{
    ImageGrid Grid = GridOf(SubFormat, Pixels, Stride, Width, Height);
    int32 BlockBytes = SubFormat == S3TCRGB555SubFormat || SubFormat == S3TCRGBA5551SubFormat ? 8 : 16;
    int64 Error = EncodeEveryBlock(Destination, Grid, BlockBytes, Encode);
    ZeroTail(Destination, Grid, BlockBytes);
    return Error;
}

int32 EncodeExplicitAlphaBlock(uint8 *Out, const BlockRows &Rows)
{
    return WriteExplicitAlpha(Out, AlphaLanes(Rows)) + EncodeColourRows(Out + 8, Rows);
}

} // namespace

int32 EncodeColorBlock(uint8 *Block, const uint32 *Pixels, int32 RowStride)
{
    return EncodeColourRows(Block, LoadBlock((const uint8 *)Pixels, 4 * (intptr_t)RowStride));
}

int32 EncodeColorBlockWithAlphaBit(uint8 *Block, const uint32 *Pixels, int32 RowStride)
{
    return EncodeColourRowsWithAlphaBit(Block, LoadBlock((const uint8 *)Pixels, 4 * (intptr_t)RowStride));
}

int32 EncodeAlphaBlock(uint8 *Block, const uint8 *Alpha, int32 RowStride)
{
    uint8 Alphas[16];
    for (int Index = 0; Index < 16; ++Index)
    {
        Alphas[Index] = Alpha[(Index / 4) * (intptr_t)RowStride + 4 * (Index % 4)];
    }
    return EncodeAlphaLanes(Block, _mm_loadu_si128((const __m128i *)Alphas));
}

int64 EncodeS3TCRGB555(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height)
{
    return EncodeImage(S3TCRGB555SubFormat, Destination, Pixels, Stride, Width, Height, EncodeColourRows);
}

int64 EncodeS3TCRGBA5551(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height)
{
    return EncodeImage(S3TCRGBA5551SubFormat, Destination, Pixels, Stride, Width, Height, EncodeColourRowsWithAlphaBit);
}

int64 EncodeS3TCMappedAlpha(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height)
{
    return EncodeImage(S3TCMappedAlphaSubFormat, Destination, Pixels, Stride, Width, Height, EncodeExplicitAlphaBlock);
}

int64 EncodeS3TCInterpolatedAlpha(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height)
{
    return EncodeImage(S3TCInterpolatedAlphaSubFormat, Destination, Pixels, Stride, Width, Height,
                       [](uint8 *Out, const BlockRows &Rows) {
                           return EncodeAlphaLanes(Out, AlphaLanes(Rows)) + EncodeColourRows(Out + 8, Rows);
                       });
}

int64 EncodeS3TCBestAlpha(void *Destination, const void *Pixels, int32 Stride, int32 Width, int32 Height,
                          int32 *KeptAlpha)
{
    ImageGrid Grid = GridOf(S3TCMappedAlphaSubFormat, Pixels, Stride, Width, Height);
    int64 ExplicitError = 0;
    int64 ColourError = EncodeEveryBlock(Destination, Grid, 16, [&](uint8 *Out, const BlockRows &Rows) {
        ExplicitError += WriteExplicitAlpha(Out, AlphaLanes(Rows));
        return EncodeColourRows(Out + 8, Rows);
    });
    ZeroTail(Destination, Grid, 16);
    *KeptAlpha = S3TCKeptExplicitAlpha;
    if (ExplicitError == 0)
    {
        return ColourError;
    }
    int64 InterpolatedError = EncodeEveryBlock(Destination, Grid, 16, [](uint8 *Out, const BlockRows &Rows) {
        return EncodeAlphaLanes(Out, AlphaLanes(Rows));
    });
    if (InterpolatedError > ExplicitError)
    {
        EncodeEveryBlock(Destination, Grid, 16,
                         [](uint8 *Out, const BlockRows &Rows) { return WriteExplicitAlpha(Out, AlphaLanes(Rows)); });
        return ColourError + ExplicitError;
    }
    *KeptAlpha = S3TCKeptInterpolatedAlpha;
    return ColourError + InterpolatedError;
}
