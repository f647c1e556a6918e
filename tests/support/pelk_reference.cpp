/*
 * Gives a second, plainly written computation of the codec's picture path to check results
 * against. Forwards, pixels become padded planes, go through four levels of an integer wavelet
 * transform and are read out band by band. Backwards, DecodePelkImage decodes a stream, compares
 * its declared memory with the expected one, and rebuilds the pixels in floating point. Both
 * directions use the band layout of PelkBandPlacement and must agree on the line lengths below
 * which simple pairs replace the filters. A separate measure rates how close two images are.
 */
#include "tests/support/pelk_reference.h"

#include <algorithm>
#include <cmath>

namespace
{
// 16.16 taps by distance from the centre sample.
const int64 LowTaps[5] = {55883, 24733, -7250, -1563, 2479};
// The taps cancel out: -51674 + 2 * (27400 + 2667 - 4230) = 0, so a constant line has a highpass
// of exactly zero.
const int64 HighTaps[4] = {-51674, 27400, 2667, -4230};

// Reflects an index at the line's ends without repeating the end sample: with N = 16, -2 becomes 2
// and 17 becomes 13. It reflects once only, so the filters' reach of 4 needs a line of at least 5
// samples.
int32 Mirror(int32 J, int32 N)
{
    return J < 0 ? -J : (J >= N ? 2 * (N - 1) - J : J);
}

// Clamps instead of wrapping, so an overshoot keeps its sign when it is stored in 16 bits.
int16 Saturate(int64 Value)
{
    return (int16)std::clamp<int64>(Value, -32768, 32767);
}

// One forward line of the integer transform. Interleaved: output o is the
// lowpass (even o) or highpass (odd o) centred on input o. Split: lowpass
// results first, then highpass.
std::vector<int16> ForwardIntegerLine(const std::vector<int16> &X, int32 MinimumLength, bool Interleaved)
{
    int32 N = (int32)X.size();
    std::vector<int16> Low(N / 2), High(N / 2);
    for (int32 I = 0; I < N / 2; ++I)
    {
        // Lines too short for the filters store the truncated mean and the difference of each
        // pair: 7 and 4 give 5 and 3.
        if (N < MinimumLength)
        {
            Low[I] = (int16)((X[2 * I] + X[2 * I + 1]) / 2);
            High[I] = Saturate(X[2 * I] - X[2 * I + 1]);
            continue;
        }
        auto At = [&](int32 J) { return (int64)X[Mirror(J, N)]; };
        // 64 bits are needed here: the lowpass taps' magnitudes add up to 127933, and times 32768
        // that is beyond 32 bits signed.
        int64 L = LowTaps[0] * At(2 * I), H = HighTaps[0] * At(2 * I + 1);
        for (int32 D = 1; D <= 4; ++D)
        {
            L += LowTaps[D] * (At(2 * I - D) + At(2 * I + D));
        }
        for (int32 D = 1; D <= 3; ++D)
        {
            H += HighTaps[D] * (At(2 * I + 1 - D) + At(2 * I + 1 + D));
        }
        // Rounds from 16.16 to the nearest integer, with an exact half going down: 1.5 becomes 1.
        Low[I] = Saturate((L + 32767) >> 16);
        High[I] = Saturate((H + 32767) >> 16);
    }
    std::vector<int16> Out(N);
    for (int32 I = 0; I < N / 2; ++I)
    {
        Out[Interleaved ? 2 * I : I] = Low[I];
        Out[Interleaved ? 2 * I + 1 : N / 2 + I] = High[I];
    }
    return Out;
}

// The CDF 9/7 lifting steps, and the scales that make their lowpass and
// highpass the stored filters.
const real64 Alpha = -1.586134342059924, Beta = -0.052980118572961, Gamma = 0.882911075530934,
             Delta = 0.443506852043971;

// S holds the even samples and D the odd ones; both must have the same length. Each step changes
// one half using only the other, which is what makes it reversible. The end cases match Mirror:
// the neighbour beyond the last D is the last S, and the one before the first S is the first D.
void LiftForward(std::vector<real64> &S, std::vector<real64> &D)
{
    int32 M = (int32)S.size();
    for (int32 I = 0; I < M; ++I)
    {
        D[I] += Alpha * (S[I] + S[I + 1 < M ? I + 1 : M - 1]);
    }
    for (int32 I = 0; I < M; ++I)
    {
        S[I] += Beta * (D[I == 0 ? 0 : I - 1] + D[I]);
    }
    for (int32 I = 0; I < M; ++I)
    {
        D[I] += Gamma * (S[I] + S[I + 1 < M ? I + 1 : M - 1]);
    }
    for (int32 I = 0; I < M; ++I)
    {
        S[I] += Delta * (D[I == 0 ? 0 : I - 1] + D[I]);
    }
}

// Undoes the four steps in reverse order. Each step reads the half it leaves alone, so it
// subtracts just what LiftForward added, apart from floating-point rounding.
void LiftInverse(std::vector<real64> &S, std::vector<real64> &D)
{
    int32 M = (int32)S.size();
    for (int32 I = 0; I < M; ++I)
    {
        S[I] -= Delta * (D[I == 0 ? 0 : I - 1] + D[I]);
    }
    for (int32 I = 0; I < M; ++I)
    {
        D[I] -= Gamma * (S[I] + S[I + 1 < M ? I + 1 : M - 1]);
    }
    for (int32 I = 0; I < M; ++I)
    {
        S[I] -= Beta * (D[I == 0 ? 0 : I - 1] + D[I]);
    }
    for (int32 I = 0; I < M; ++I)
    {
        D[I] -= Alpha * (S[I] + S[I + 1 < M ? I + 1 : M - 1]);
    }
}

// Lowpass gain at DC and highpass gain at the Nyquist frequency of the
// unscaled lifting, against those of the stored taps.
void LiftingScales(real64 *LowScale, real64 *HighScale)
{
    // A constant and an alternating line stay uniform within S and D under the mirrored ends, so
    // one sample from the middle gives the gain.
    const int32 M = 16;
    std::vector<real64> S(M, 1.0), D(M, 1.0);
    // S and D both 1 is a constant line. The lowpass taps add up to 55883 + 2 * 18399 = 92681, the
    // target gain in 65536ths.
    LiftForward(S, D);
    *LowScale = (92681.0 / 65536.0) / S[M / 2];
    std::vector<real64> S2(M, 1.0), D2(M, -1.0);
    // Even samples 1 and odd samples -1 make the fastest alternation. The highpass taps then give
    // 51674 + 2 * (27400 - 2667 - 4230) = 92680.
    LiftForward(S2, D2);
    *HighScale = (92680.0 / 65536.0) / D2[M / 2];
}

// Puts a nonzero value in the middle of its quantiser step: -3 with Q = 5 covers magnitudes 15 to
// 19 and becomes -17. Zero stays zero, and a Q of 0 or 1 leaves the value as it is.
real64 Dequantised(int16 Value, uint32 Q)
{
    if (Value == 0 || Q <= 1)
    {
        return Value;
    }
    real64 Size = std::abs((real64)Value) * Q + (Q - 1) / 2.0;
    return Value < 0 ? -Size : Size;
}

uint8 PixelByte(real64 Value)
{
    // Rounding comes before the clamp, and the clamp before the narrowing, so -3.2 gives 0 and 260
    // gives 255 without wrapping.
    return (uint8)std::clamp(std::lround(Value), 0L, 255L);
}

// Inverts the four levels of a plane of reals, level 4 first: each row's
// horizontal pass, then each column's vertical pass (lowpass in the even
// rows of the level, highpass in the odd ones).
void InversePlane(std::vector<real64> *Plane, int32 Width, int32 Height)
{
    // The coarsest level has to go first, because its output is the lowpass band that the next
    // finer level reads.
    for (int32 Level = 4; Level >= 1; --Level)
    {
        // A level's rows lie Step plane rows apart, while its columns sit next to each other at
        // the left edge. Level 3 of a 64 x 64 plane is 16 x 16 samples in every fourth row.
        int32 Step = 1 << (Level - 1), W = Width >> (Level - 1), H = Height >> (Level - 1);
        std::vector<real64> Line(std::max(W, H));
        for (int32 Row = 0; Row < H; ++Row)
        {
            real64 *Samples = Plane->data() + (size_t)Row * Step * Width;
            std::copy(Samples, Samples + W, Line.begin());
            // The limits, 12 for rows and 10 for columns, have to equal those of
            // ReferenceWaveletTransform, or a short line would be inverted by the wrong method.
            InverseWaveletLine(&Line, W, 12);
            std::copy(Line.begin(), Line.begin() + W, Samples);
        }
        for (int32 Column = 0; Column < W; ++Column)
        {
            for (int32 Row = 0; Row < H; ++Row)
            {
                // Vertical results are interleaved in the plane, but InverseWaveletLine expects
                // the lowpass half first, so the rows are sorted apart here.
                Line[(Row & 1) ? H / 2 + Row / 2 : Row / 2] = (*Plane)[(size_t)Row * Step * Width + Column];
            }
            InverseWaveletLine(&Line, H, 10);
            for (int32 Row = 0; Row < H; ++Row)
            {
                (*Plane)[(size_t)Row * Step * Width + Column] = Line[Row];
            }
        }
    }
}
} // namespace

// Turns four-byte pixels into planes whose sides are rounded up to multiples of 16, so 17 becomes
// 32. Flag bit 0 adds the fourth plane and bit 1 stores the channels without a colour transform.
std::vector<std::vector<int16>> ReferencePelkPlanes(const uint8 *Pixels, int32 Stride, int32 Width, int32 Height,
                                                    uint32 Flags, int32 *PaddedWidth, int32 *PaddedHeight)
{
    int32 PW = (Width + 15) / 16 * 16, PH = (Height + 15) / 16 * 16;
    *PaddedWidth = PW;
    *PaddedHeight = PH;
    int32 Count = (Flags & 1) ? 4 : 3;
    bool Plain = (Flags & 2) != 0;
    std::vector<std::vector<int16>> Planes(Count, std::vector<int16>((size_t)PW * PH));
    for (int32 Row = 0; Row < PH; ++Row)
    {
        for (int32 Column = 0; Column < PW; ++Column)
        {
            // Rows and columns beyond the image repeat its last row and column, which avoids an
            // artificial edge in the padding.
            const uint8 *P = Pixels + (int64)std::min(Row, Height - 1) * Stride + 4 * std::min(Column, Width - 1);
            // A weighted mean and two differences from the middle channel: 100, 50, 20 gives 55,
            // 50 and -30. The fourth channel is stored unscaled here, but times 4 in the plain
            // case below.
            int32 Samples[4] = {(P[0] + 2 * P[1] + P[2]) >> 2, P[0] - P[1], P[2] - P[1], P[3]};
            if (Plain)
            {
                for (int32 C = 0; C < 4; ++C)
                {
                    Samples[C] = 4 * P[C];
                }
            }
            for (int32 C = 0; C < Count; ++C)
            {
                Planes[C][(size_t)Row * PW + Column] = (int16)Samples[C];
            }
        }
    }
    return Planes;
}

// Transforms in place, columns before rows at each level. Since each pass rounds, swapping them
// could change the integers. The next level takes the even rows and the left half, which hold the
// lowpass of both passes.
void ReferenceWaveletTransform(std::vector<int16> *Plane, int32 Width, int32 Height)
{
    for (int32 Level = 1; Level <= 4; ++Level)
    {
        int32 Step = 1 << (Level - 1), W = Width >> (Level - 1), H = Height >> (Level - 1);
        auto At = [&](int32 Row, int32 Column) -> int16 & { return (*Plane)[(size_t)Row * Step * Width + Column]; };
        for (int32 Column = 0; Column < W; ++Column)
        {
            std::vector<int16> Line(H);
            for (int32 Row = 0; Row < H; ++Row)
            {
                Line[Row] = At(Row, Column);
            }
            // Columns stay interleaved, so the lowpass rows remain in the even rows of the level;
            // the row pass below splits instead and puts its lowpass on the left.
            Line = ForwardIntegerLine(Line, 10, true);
            for (int32 Row = 0; Row < H; ++Row)
            {
                At(Row, Column) = Line[Row];
            }
        }
        for (int32 Row = 0; Row < H; ++Row)
        {
            std::vector<int16> Line(&At(Row, 0), &At(Row, 0) + W);
            Line = ForwardIntegerLine(Line, 12, false);
            std::copy(Line.begin(), Line.end(), &At(Row, 0));
        }
    }
}

// Copies a band out of a transformed plane in raster order, the order of PelkDecodedBand::Values,
// but before any quantisation.
std::vector<int16> ReferenceBand(const std::vector<int16> &Plane, int32 Width, int32 Height, int32 Index)
{
    int32 W, H, Row, Column, Step;
    PelkBandPlacement(Index, Width, Height, &W, &H, &Row, &Column, &Step);
    std::vector<int16> Band;
    for (int32 R = 0; R < H; ++R)
    {
        for (int32 C = 0; C < W; ++C)
        {
            Band.push_back(Plane[(size_t)(Row + R * Step) * Width + Column + C]);
        }
    }
    return Band;
}

// Applies the same taps as ForwardIntegerLine in floating point, with no rounding or saturation,
// and leaves the lowpass half first. It has no short-line case, so N must be even and long enough
// for Mirror.
void ForwardWaveletLine(std::vector<real64> *Line, int32 N)
{
    // The input is copied because the results overwrite the line while later outputs still need
    // its samples.
    std::vector<real64> X(Line->begin(), Line->begin() + N);
    auto At = [&](int32 J) { return X[Mirror(J, N)]; };
    for (int32 I = 0; I < N / 2; ++I)
    {
        real64 L = LowTaps[0] * At(2 * I), H = HighTaps[0] * At(2 * I + 1);
        for (int32 D = 1; D <= 4; ++D)
        {
            L += LowTaps[D] * (At(2 * I - D) + At(2 * I + D));
        }
        for (int32 D = 1; D <= 3; ++D)
        {
            H += HighTaps[D] * (At(2 * I + 1 - D) + At(2 * I + 1 + D));
        }
        (*Line)[I] = L / 65536.0;
        (*Line)[N / 2 + I] = H / 65536.0;
    }
}

void InverseWaveletLine(std::vector<real64> *Line, int32 N, int32 MinimumLength)
{
    int32 M = N / 2;
    std::vector<real64> S(Line->begin(), Line->begin() + M), D(Line->begin() + M, Line->begin() + N);
    // Inverts the pairs of a short line from mean and difference. The forward mean is truncated,
    // so 7 and 4, stored as 5 and 3, come back as 6.5 and 3.5.
    if (N < MinimumLength)
    {
        for (int32 I = 0; I < M; ++I)
        {
            (*Line)[2 * I] = S[I] + D[I] / 2;
            (*Line)[2 * I + 1] = S[I] - D[I] / 2;
        }
        return;
    }
    static real64 LowScale = 0, HighScale = 0;
    // The scales depend on constants alone, so they are worked out on the first long line and
    // kept; 0 marks them as not yet computed.
    if (LowScale == 0)
    {
        LiftingScales(&LowScale, &HighScale);
    }
    for (int32 I = 0; I < M; ++I)
    {
        // The stored bands carry the gain of the taps, so it is divided out before the unscaled
        // lifting steps are undone.
        S[I] /= LowScale;
        D[I] /= HighScale;
    }
    LiftInverse(S, D);
    for (int32 I = 0; I < M; ++I)
    {
        (*Line)[2 * I] = S[I];
        (*Line)[2 * I + 1] = D[I];
    }
}

// Dequantises the bands into their places in a padded plane, inverts it, and turns the planes into
// four-byte pixels. Only Width x Height is copied out, so the padding is dropped.
std::vector<uint8> ReconstructPelkImage(const PelkDecodedStream &Stream, int32 PaddedWidth, int32 PaddedHeight,
                                        uint32 Flags, int32 Width, int32 Height)
{
    std::vector<std::vector<real64>> Planes;
    for (const PelkDecodedPlane &Decoded : Stream.Planes)
    {
        std::vector<real64> Plane((size_t)PaddedWidth * PaddedHeight);
        for (int32 Index = 0; Index < 13; ++Index)
        {
            const PelkDecodedBand &Band = Decoded.Bands[Index];
            int32 W, H, Row, Column, Step;
            PelkBandPlacement(Index, PaddedWidth, PaddedHeight, &W, &H, &Row, &Column, &Step);
            for (int32 R = 0; R < H; ++R)
            {
                for (int32 C = 0; C < W; ++C)
                {
                    Plane[(size_t)(Row + R * Step) * PaddedWidth + Column + C] =
                        Dequantised(Band.Values[(size_t)R * W + C], Band.Quantizer);
                }
            }
        }
        InversePlane(&Plane, PaddedWidth, PaddedHeight);
        Planes.push_back(Plane);
    }
    bool Plain = (Flags & 2) != 0;
    std::vector<uint8> Pixels((size_t)4 * Width * Height);
    for (int32 Row = 0; Row < Height; ++Row)
    {
        for (int32 Column = 0; Column < Width; ++Column)
        {
            size_t At = (size_t)Row * PaddedWidth + Column;
            uint8 *Out = &Pixels[((size_t)Row * Width + Column) * 4];
            // Without a fourth plane the image is opaque. The plain case uses 1020 because its
            // samples are 4 times the byte, and 1020 / 4 = 255.
            real64 A = Planes.size() > 3 ? Planes[3][At] : (Plain ? 1020.0 : 255.0);
            if (Plain)
            {
                for (int32 C = 0; C < 3; ++C)
                {
                    Out[C] = PixelByte(Planes[C][At] / 4);
                }
                Out[3] = PixelByte(A / 4);
                continue;
            }
            // Solves the weighted mean for the middle channel: 55 - (50 - 30) / 4 = 50, and adding
            // the differences gives back 100 and 20.
            real64 G = Planes[0][At] - (Planes[1][At] + Planes[2][At]) / 4;
            Out[0] = PixelByte(Planes[1][At] + G);
            Out[1] = PixelByte(G);
            Out[2] = PixelByte(Planes[2][At] + G);
            Out[3] = PixelByte(A);
        }
    }
    return Pixels;
}

bool DecodePelkImage(const uint8 *Bytes, uint32 Size, int32 Width, int32 Height, uint32 Flags,
                     std::vector<uint8> *Pixels, std::string *Error, PelkDecodedStream *Stream)
{
    int32 Components = (Flags & 1) ? 4 : 3;
    // Images of up to 256 pixels are stored as raw bytes with no header or planes, so 16 x 16 with
    // three components must be exactly 768 bytes. Stream is not filled in this case.
    if ((int64)Width * Height <= 256)
    {
        if (Size != (uint32)(Components * Width * Height))
        {
            *Error = "a raw level of the wrong size";
            return false;
        }
        // Filling with 255 first makes the fourth byte opaque when only three components are
        // copied over it.
        Pixels->assign((size_t)4 * Width * Height, 255);
        for (int32 Pixel = 0; Pixel < Width * Height; ++Pixel)
        {
            std::copy(Bytes + Pixel * Components, Bytes + (Pixel + 1) * Components, Pixels->begin() + 4 * Pixel);
        }
        return true;
    }
    int32 PW = (Width + 15) / 16 * 16, PH = (Height + 15) / 16 * 16;
    PelkDecodedStream Local;
    PelkDecodedStream *Decoded = Stream ? Stream : &Local;
    // Flag bit 2 selects the coder version. The stream is decoded at the padded size, since its
    // bands cover the padding too.
    if (!DecodePelkStream(Bytes, Size, (Flags >> 2) & 1, PW, PH, Components, Decoded, Error))
    {
        return false;
    }
    // A wrong memory word fails the image even though its samples decoded without an error.
    if (Decoded->DecoderMemory != Decoded->ExpectedDecoderMemory)
    {
        *Error = "decoder memory " + std::to_string(Decoded->DecoderMemory) + ", expected " +
                 std::to_string(Decoded->ExpectedDecoderMemory);
        return false;
    }
    *Pixels = ReconstructPelkImage(*Decoded, PW, PH, Flags, Width, Height);
    return true;
}

// Both images have four bytes per pixel whatever Channels is; only the first Channels bytes of
// each pixel count. A difference of 1 everywhere gives about 48.1 dB.
real64 PelkPsnr(const uint8 *A, const uint8 *B, int32 PixelCount, int32 Channels)
{
    real64 Sum = 0;
    for (int32 Pixel = 0; Pixel < PixelCount; ++Pixel)
    {
        for (int32 C = 0; C < Channels; ++C)
        {
            real64 Difference = (real64)A[4 * Pixel + C] - B[4 * Pixel + C];
            Sum += Difference * Difference;
        }
    }
    real64 Mse = Sum / ((real64)PixelCount * Channels);
    // Equal images have no error to divide by, so a fixed 99 stands for an infinite ratio.
    return Mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / Mse);
}
