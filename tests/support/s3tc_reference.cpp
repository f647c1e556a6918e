// The S3TC block search written out step by step, as slowly as it reads.

#include "tests/support/s3tc_reference.h"

#include <climits>
#include <cstdlib>

namespace
{

// A colour at endpoint precision: R and B in 0 to 31, G in 0 to 63.
struct Colour
{
    int R, G, B;
};

// The 5:6:5 word of a colour. It serves as identity, as the order that decides the block's mode,
// and as the endpoint value written to the block.
int Key(Colour C)
{
    return (C.R << 11) | (C.G << 5) | C.B;
}

int Distance(Colour A, Colour Bc)
{
    return abs(A.R - Bc.R) + abs(A.G - Bc.G) + abs(A.B - Bc.B);
}

// Red is the low byte of the pixel. Low bits are cut off, not rounded, so 0xFF8040 becomes R 8, G
// 32, B 31; alpha is ignored.
Colour Reduce(uint32 Pixel)
{
    return {(int)(Pixel & 0xFF) >> 3, (int)((Pixel >> 8) & 0xFF) >> 2, (int)((Pixel >> 16) & 0xFF) >> 3};
}

// Colours in order of first appearance with the number of pixels of each, which weights the errors
// of the searches.
struct DistinctColours
{
    Colour Colours[16];
    int Counts[16];
    int Count;
};

// RowStride counts pixels here, whereas ReferenceAlphaBlock takes it in bytes.
uint32 PixelAt(const uint32 *Pixels, int32 RowStride, int Index)
{
    return Pixels[(Index / 4) * RowStride + Index % 4];
}

bool IsTransparent(uint32 Pixel)
{
    return (Pixel >> 24) < 128;
}

// Pixels that differ only in bits dropped by Reduce fall into one entry. With OpaqueOnly the
// result can be empty, when all 16 pixels are transparent.
DistinctColours Collect(const uint32 *Pixels, int32 RowStride, bool OpaqueOnly)
{
    DistinctColours D = {};
    for (int Index = 0; Index < 16; ++Index)
    {
        uint32 Pixel = PixelAt(Pixels, RowStride, Index);
        if (OpaqueOnly && IsTransparent(Pixel))
        {
            continue;
        }
        Colour C = Reduce(Pixel);
        int Found = 0;
        while (Found < D.Count && Key(D.Colours[Found]) != Key(C))
        {
            ++Found;
        }
        if (Found == D.Count)
        {
            D.Colours[D.Count] = C;
            D.Counts[D.Count++] = 0;
        }
        ++D.Counts[Found];
    }
    return D;
}

// Tries six pairs of endpoints for one channel near its bounds and keeps the one whose four-entry
// ramp lies closest to the values. Ties stay with the earlier pair; bounds less than 2 apart are
// left as they are.
void RefinePair(int Maximum, const int *Values, const int *Weights, int Count, int &Low, int &High)
{
    if (High - Low < 2)
    {
        return;
    }
    int Candidates[4];
    // From a width of 3 on, the two values at each end are four different candidates.
    if (High - Low >= 3)
    {
        Candidates[0] = Low, Candidates[1] = Low + 1, Candidates[2] = High - 1, Candidates[3] = High;
    }
    else
    {
        // For a width of 2 the candidates are four neighbours, shifted down if they would pass
        // Maximum: bounds 29 and 31 with Maximum 31 give 28 to 31.
        int First = Low >= Maximum - 3 ? Maximum - 3 : Low;
        for (int C = 0; C < 4; ++C)
        {
            Candidates[C] = First + C;
        }
    }
    static const int Pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    int Best = INT_MAX;
    for (const auto &Pair : Pairs)
    {
        int P = Candidates[Pair[0]], Q = Candidates[Pair[1]];
        int Palette[4] = {P, (2 * P + Q) / 3, (P + 2 * Q) / 3, Q};
        int Error = 0;
        // Stopping once Error reaches Best is harmless, since the sum cannot shrink and only a
        // smaller one is accepted.
        for (int V = 0; V < Count && Error < Best; ++V)
        {
            int Nearest = INT_MAX;
            for (int Entry : Palette)
            {
                Nearest = abs(Values[V] - Entry) < Nearest ? abs(Values[V] - Entry) : Nearest;
            }
            Error += Weights[V] * Nearest;
        }
        if (Error < Best)
        {
            Best = Error;
            Low = P, High = Q;
            if (Best == 0)
            {
                break;
            }
        }
    }
}

int ChannelOf(Colour C, int Channel)
{
    return Channel == 0 ? C.R : Channel == 1 ? C.G : C.B;
}

// Each channel is narrowed on its own. D must hold at least one colour, or the bounds would keep
// their INT_MAX and INT_MIN start values; the search is run with three or more.
void RefineBounds(const DistinctColours &D, int Low[3], int High[3])
{
    static const int Maxima[3] = {31, 63, 31};
    for (int Channel = 0; Channel < 3; ++Channel)
    {
        int Values[16];
        Low[Channel] = INT_MAX, High[Channel] = INT_MIN;
        for (int Index = 0; Index < D.Count; ++Index)
        {
            Values[Index] = ChannelOf(D.Colours[Index], Channel);
            Low[Channel] = Values[Index] < Low[Channel] ? Values[Index] : Low[Channel];
            High[Channel] = Values[Index] > High[Channel] ? Values[Index] : High[Channel];
        }
        RefinePair(Maxima[Channel], Values, D.Counts, D.Count, Low[Channel], High[Channel]);
    }
}

// Entries are in the block's index order and divisions truncate: red 31 and 0 give 20 and 10 in
// between, or 15 with three colours. In that case Palette[3] is not written, as index 3 means
// transparent.
int MakePalette(Colour A, Colour B, bool FourColours, Colour *Palette)
{
    Palette[0] = A;
    Palette[1] = B;
    if (FourColours)
    {
        Palette[2] = {(2 * A.R + B.R) / 3, (2 * A.G + B.G) / 3, (2 * A.B + B.B) / 3};
        Palette[3] = {(A.R + 2 * B.R) / 3, (A.G + 2 * B.G) / 3, (A.B + 2 * B.B) / 3};
        return 4;
    }
    Palette[2] = {(A.R + B.R) >> 1, (A.G + B.G) >> 1, (A.B + B.B) >> 1};
    return 3;
}

// Ties go to the lowest index, because a later entry must be strictly closer.
int NearestEntry(Colour C, const Colour *Palette, int Size, int *Nearest)
{
    int Best = 0;
    for (int Entry = 1; Entry < Size; ++Entry)
    {
        if (Distance(C, Palette[Entry]) < Distance(C, Palette[Best]))
        {
            Best = Entry;
        }
    }
    *Nearest = Distance(C, Palette[Best]);
    return Best;
}

// Tries the corners of the refined box as endpoints and returns the smallest error, summed over
// pixels in 5:6:5 units. BestA and BestB are set on every call with colours, as combination 0
// makes A equal B and is not skipped.
int SearchEndpoints(const DistinctColours &D, bool FourColours, Colour &BestA, Colour &BestB)
{
    int Low[3], High[3];
    RefineBounds(D, Low, High);
    int Best = INT_MAX;
    for (int Combination = 0; Combination < 64; ++Combination)
    {
        // Bits 0, 2 and 4 choose low or high for A's channels, bits 1, 3 and 5 for B's.
        // Combination 42 is the all-low A with the all-high B.
        Colour A = {Combination & 1 ? High[0] : Low[0], Combination & 4 ? High[1] : Low[1],
                    Combination & 16 ? High[2] : Low[2]};
        Colour B = {Combination & 2 ? High[0] : Low[0], Combination & 8 ? High[1] : Low[1],
                    Combination & 32 ? High[2] : Low[2]};
        // Swapping the endpoints only reorders the palette, so the mirrored pair covers this one.
        // It also leaves Key(A) <= Key(B) for the callers.
        if (Key(A) > Key(B))
        {
            continue;
        }
        Colour Palette[4];
        int Size = MakePalette(A, B, FourColours, Palette);
        int Error = 0;
        for (int Index = 0; Index < D.Count && Error < Best; ++Index)
        {
            int Nearest;
            NearestEntry(D.Colours[Index], Palette, Size, &Nearest);
            Error += D.Counts[Index] * Nearest;
        }
        if (Error < Best)
        {
            Best = Error;
            BestA = A, BestB = B;
            if (Best == 0)
            {
                break;
            }
        }
    }
    return Best;
}

// Endpoints are stored low byte first, then the 32 index bits, with pixel 0 in the lowest two.
void WriteColourBlock(uint8 *Block, int Endpoint0, int Endpoint1, uint32 Indices)
{
    Block[0] = (uint8)Endpoint0, Block[1] = (uint8)(Endpoint0 >> 8);
    Block[2] = (uint8)Endpoint1, Block[3] = (uint8)(Endpoint1 >> 8);
    for (int Byte = 0; Byte < 4; ++Byte)
    {
        Block[4 + Byte] = (uint8)(Indices >> (8 * Byte));
    }
}

} // namespace

int32 ReferenceColorBlock(uint8 *Block, const uint32 *Pixels, int32 RowStride)
{
    DistinctColours D = Collect(Pixels, RowStride, false);
    uint32 Indices = 0;
    if (D.Count == 1)
    {
        // Endpoint 0 has to be above 0 for four-colour mode. Black therefore takes 0xFFFF and 0 as
        // endpoints and index 1 for all pixels, which is 0x55555555.
        int C = Key(D.Colours[0]);
        WriteColourBlock(Block, C ? C : 0xFFFF, 0, C ? 0 : 0x55555555);
        return 0;
    }
    if (D.Count == 2)
    {
        Colour Greater = D.Colours[0], Smaller = D.Colours[1];
        if (Key(Greater) < Key(Smaller))
        {
            Greater = D.Colours[1], Smaller = D.Colours[0];
        }
        for (int Index = 0; Index < 16; ++Index)
        {
            Colour C = Reduce(PixelAt(Pixels, RowStride, Index));
            // Both colours are endpoints and so exact: index 0 is the greater, index 1 the
            // smaller.
            Indices |= (uint32)(Distance(C, Smaller) < Distance(C, Greater)) << (2 * Index);
        }
        WriteColourBlock(Block, Key(Greater), Key(Smaller), Indices);
        return 0;
    }
    Colour A, B;
    int Error = SearchEndpoints(D, true, A, B);
    Colour Palette[4];
    // The greater endpoint goes first to select four-colour mode. The palette is built in that
    // swapped order too, so that the indices match the block.
    MakePalette(B, A, true, Palette);
    for (int Index = 0; Index < 16; ++Index)
    {
        int Nearest;
        Indices |= (uint32)NearestEntry(Reduce(PixelAt(Pixels, RowStride, Index)), Palette, 4, &Nearest)
                   << (2 * Index);
    }
    WriteColourBlock(Block, Key(B), Key(A), Indices);
    return Error;
}

// A transparent pixel needs index 3 of three-colour mode, which holds when endpoint 0 is not above
// endpoint 1. Each branch below keeps that order.
int32 ReferenceColorBlockWithAlphaBit(uint8 *Block, const uint32 *Pixels, int32 RowStride)
{
    uint32 Transparent = 0;
    for (int Index = 0; Index < 16; ++Index)
    {
        Transparent |= (uint32)IsTransparent(PixelAt(Pixels, RowStride, Index)) << Index;
    }
    if (!Transparent)
    {
        return ReferenceColorBlock(Block, Pixels, RowStride);
    }
    DistinctColours D = Collect(Pixels, RowStride, true);
    int Endpoint0, Endpoint1, Error = 0, OpaqueEntry = -1;
    Colour Palette[4];
    if (D.Count <= 1)
    {
        // With no opaque pixel C is 0, the same as for black: endpoints 0 and 0xFFFF. Any other
        // single colour becomes endpoint 1 and is reached by index 1.
        int C = D.Count ? Key(D.Colours[0]) : 0;
        Endpoint0 = 0, Endpoint1 = C ? C : 0xFFFF;
        OpaqueEntry = C ? 1 : 0;
    }
    else if (D.Count == 2)
    {
        Colour Smaller = D.Colours[0], Greater = D.Colours[1];
        if (Key(Greater) < Key(Smaller))
        {
            Smaller = D.Colours[1], Greater = D.Colours[0];
        }
        Endpoint0 = Key(Smaller), Endpoint1 = Key(Greater);
        Palette[0] = Smaller, Palette[1] = Greater, Palette[2] = Smaller;
    }
    else
    {
        Colour A, B;
        Error = SearchEndpoints(D, false, A, B);
        Endpoint0 = Key(A), Endpoint1 = Key(B);
        MakePalette(A, B, false, Palette);
    }
    uint32 Indices = 0;
    for (int Index = 0; Index < 16; ++Index)
    {
        uint32 Pixel = PixelAt(Pixels, RowStride, Index);
        // Entry 3 stays for transparent pixels; an OpaqueEntry of -1 means the nearest entry is
        // looked up per pixel.
        int Nearest, Entry = 3;
        if (!IsTransparent(Pixel))
        {
            Entry = OpaqueEntry >= 0 ? OpaqueEntry : NearestEntry(Reduce(Pixel), Palette, D.Count == 2 ? 2 : 3, &Nearest);
        }
        Indices |= (uint32)Entry << (2 * Index);
    }
    WriteColourBlock(Block, Endpoint0, Endpoint1, Indices);
    return Error;
}

namespace
{

// The best pair so far, carried through both palette kinds, so that a later pair has to be
// strictly better.
struct AlphaSearch
{
    const int *Values;
    int Count;
    int Best;
    int BestLow, BestHigh;
    bool BestSixValue;
};

// The ramp runs from High to Low, while a six-value block runs from its low endpoint up. Only the
// set of values matters to the search: 10 and 60 give 50, 40, 30 and 20, plus 0 and 255.
int PaletteOfPair(int Low, int High, bool SixValue, int *Palette)
{
    Palette[0] = Low;
    Palette[1] = High;
    if (SixValue)
    {
        for (int K = 1; K <= 4; ++K)
        {
            Palette[1 + K] = (K * Low + (5 - K) * High) / 5;
        }
        Palette[6] = 0, Palette[7] = 255;
    }
    else
    {
        for (int K = 1; K <= 6; ++K)
        {
            Palette[1 + K] = (K * Low + (7 - K) * High) / 7;
        }
    }
    return 8;
}

// Each distinct alpha counts once, however many pixels have it.
void TryAlphaPair(AlphaSearch &S, int Low, int High, bool SixValue)
{
    int Palette[8];
    PaletteOfPair(Low, High, SixValue, Palette);
    int Error = 0;
    for (int V = 0; V < S.Count && Error < S.Best; ++V)
    {
        int Nearest = INT_MAX;
        for (int Entry : Palette)
        {
            Nearest = abs(S.Values[V] - Entry) < Nearest ? abs(S.Values[V] - Entry) : Nearest;
        }
        Error += Nearest;
    }
    if (Error < S.Best)
    {
        S.Best = Error;
        S.BestLow = Low, S.BestHigh = High, S.BestSixValue = SixValue;
    }
}

// Low goes from one below Minimum to one above, and High climbs from Low + 4 in steps of 4. The
// first High beyond Maximum is still tried if it fits a byte: for 10 to 20, Low 9 is paired with
// 13, 17 and 21.
void SearchAlphaPairs(AlphaSearch &S, int Minimum, int Maximum, bool SixValue)
{
    int FirstLow = Minimum == 0 ? 0 : Minimum - 1;
    for (int Low = FirstLow; Low <= Minimum + 1 && Low <= 255; ++Low)
    {
        for (int High = Low + 4;; High += 4)
        {
            if (High < 256)
            {
                TryAlphaPair(S, Low, High, SixValue);
                if (S.Best == 0)
                {
                    return;
                }
            }
            if (High > Maximum)
            {
                break;
            }
        }
    }
}

} // namespace

int32 ReferenceAlphaBlock(uint8 *Block, const uint8 *Alpha, int32 RowStride)
{
    int Alphas[16], Distinct[16], Count = 0;
    // The second pair of bounds leaves out 0, 1, 254 and 255, which the fixed 0 and 255 of the
    // six-value palette match to within 1.
    int Minimum = 255, Maximum = 0, MinimumFrom2 = 256, MaximumTo253 = -1;
    for (int Index = 0; Index < 16; ++Index)
    {
        int A = Alpha[(Index / 4) * RowStride + 4 * (Index % 4)];
        Alphas[Index] = A;
        int Found = 0;
        while (Found < Count && Distinct[Found] != A)
        {
            ++Found;
        }
        if (Found == Count)
        {
            Distinct[Count++] = A;
        }
        Minimum = A < Minimum ? A : Minimum;
        Maximum = A > Maximum ? A : Maximum;
        if (A >= 2 && A < MinimumFrom2)
        {
            MinimumFrom2 = A;
        }
        if (A <= 253 && A > MaximumTo253)
        {
            MaximumTo253 = A;
        }
    }
    int Alpha0, Alpha1, Error = 0;
    if (Count == 1)
    {
        Alpha0 = Distinct[0], Alpha1 = 0;
    }
    else if (Count == 2)
    {
        Alpha0 = Alphas[0], Alpha1 = Distinct[0] == Alphas[0] ? Distinct[1] : Distinct[0];
    }
    else
    {
        AlphaSearch S = {Distinct, Count, INT_MAX, 0, 0, false};
        SearchAlphaPairs(S, Minimum, Maximum, false);
        // The six-value search needs two different alphas within 2 to 253, and is pointless after
        // an exact match.
        if (S.Best != 0 && MinimumFrom2 < MaximumTo253)
        {
            SearchAlphaPairs(S, MinimumFrom2, MaximumTo253, true);
        }
        if (S.Best == INT_MAX)
        {
            // No pair lies below 256 (alphas 253 to 255 only): the bounds.
            TryAlphaPair(S, Minimum, Maximum, false);
        }
        Error = S.Best;
        // The order of the endpoints tells the decoder the palette: the higher one first means
        // eight interpolated values, the lower one first means six plus 0 and 255.
        Alpha0 = S.BestSixValue ? S.BestLow : S.BestHigh;
        Alpha1 = S.BestSixValue ? S.BestHigh : S.BestLow;
    }
    int Palette[8] = {Alpha0, Alpha1};
    // The palette in index order, as a decoder derives it. Endpoints 70 and 0 give 60 at index 2
    // down to 10 at index 7; 0 and 50 give 10 to 40 at indices 2 to 5.
    for (int Index = 2; Index < 8; ++Index)
    {
        Palette[Index] = Alpha0 < Alpha1 ? (Index < 6 ? ((6 - Index) * Alpha0 + (Index - 1) * Alpha1) / 5
                                                      : (Index == 6 ? 0 : 255))
                                         : ((8 - Index) * Alpha0 + (Index - 1) * Alpha1) / 7;
    }
    uint64 Indices = 0;
    for (int Index = 0; Index < 16; ++Index)
    {
        int Best = 0;
        for (int Entry = 1; Entry < 8; ++Entry)
        {
            int D = abs(Alphas[Index] - Palette[Entry]), BestD = abs(Alphas[Index] - Palette[Best]);
            // Between equally near entries the smaller alpha wins, so 55 between 60 and 50 becomes
            // 50. Entries of equal value keep the lower index.
            if (D < BestD || (D == BestD && Palette[Entry] < Palette[Best]))
            {
                Best = Entry;
            }
        }
        // Sixteen indices of 3 bits make 48 bits, hence the 64-bit type; they are written low byte
        // first.
        Indices |= (uint64)Best << (3 * Index);
    }
    Block[0] = (uint8)Alpha0;
    Block[1] = (uint8)Alpha1;
    for (int Byte = 0; Byte < 6; ++Byte)
    {
        Block[2 + Byte] = (uint8)(Indices >> (8 * Byte));
    }
    return Error;
}
