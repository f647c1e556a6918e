/*
 * Decodes a wavelet stream plane by plane and separately works out the span and run pieces that a
 * band's values should give. DecodePelkStream picks a coder side, DecodeStream walks the planes,
 * and DecodePlane sets up one PlaneDecoder that takes 13 bands and then the row flags. Two bit
 * streams advance side by side, one entropy coded and one raw, and neither has markers, so every
 * read has to come in exactly this order. Errors meet in one shared string in which the first
 * message stays, and the loops test it before they go on.
 */
#include "tests/support/pelk_decoder.h"

#include "rt/tessom_arith_coder.h"
#include "rt/tessom_range_coder.h"
#include "tests/support/arith_decoder.h"
#include "tests/support/range_decoder.h"

#include <algorithm>
#include <memory>

namespace
{
// Lengths for span codes 60 to 63; codes up to 59 are the length itself. Code 61 therefore means
// 256 coded samples.
const uint32 SpanBases[4] = {128, 256, 512, 1024};
// Bases for run codes 252 to 255. A run is its base or literal code plus 2, so code 1 skips 3
// zeros, code 251 skips 253 and code 252 skips 514. Code 0 means no run.
const uint32 RunBases[4] = {512, 1024, 2048, 3072};

// Assembles a little-endian word bytewise, so Bytes needs no alignment. The casts keep the top
// byte's shift by 24 out of signed arithmetic.
uint32 ReadWord(const uint8 *Bytes)
{
    return Bytes[0] | (uint32)Bytes[1] << 8 | (uint32)Bytes[2] << 16 | (uint32)Bytes[3] << 24;
}

// Number of significant bits, capped at 15: 0 gives 0, 5 gives 3, 40000 gives 15. The cap limits a
// detail band to 16 magnitude models.
uint32 BitLengthOf(uint32 Value)
{
    uint32 Length = 0;
    for (; Value != 0 && Length < 15; Value >>= 1)
    {
        ++Length;
    }
    return Length;
}

// Raw bits: little-endian words, each read from bit 0 upwards; an n-bit
// value arrives least significant bit first.
struct RawBitReader
{
    const uint8 *Bytes = nullptr;
    uint64 BitCount = 0, Position = 0;
    // Points to the same string as PlaneDecoder::Error, so a raw stream that runs out also makes
    // Failed() true.
    std::string *Error = nullptr;

    uint32 Read(uint32 Count)
    {
        uint32 Value = 0;
        for (uint32 Bit = 0; Bit < Count; ++Bit, ++Position)
        {
            // Past the end the read gives 0 and drops the bits gathered so far. Callers carry on
            // with that 0 until their next Failed() test, so they must stay in bounds with it.
            if (Position >= BitCount)
            {
                if (Error->empty())
                {
                    *Error = "raw bit stream ends early";
                }
                return 0;
            }
            // Taking bytes in order, lowest bit first, gives the same bits as reading
            // little-endian words from bit 0, so no word has to be assembled.
            Value |= (uint32)((Bytes[Position >> 3] >> (Position & 7)) & 1) << Bit;
        }
        return Value;
    }
};

// The entropy side of each codec over the test decoders: model A with the
// arithmetic decoder, or model B with the range decoder.
struct Pelk0Side
{
    typedef ArithModelMirror Model;
    ArithDecoder Decoder;
    void Begin(const uint8 *Bytes, uint32 Size) { BeginArithDecoder(&Decoder, Bytes, Size); }
    static uint32 ModelMemory(uint32 N) { return GetArithModelSizeOneRange(N); }
    static void Reset(Model *Mirror, uint32 A, uint32 N) { ResetArithModelMirror(Mirror, A, N); }
    bool Symbol(Model *Mirror, const std::function<uint32()> &ReadNew, uint32 *Symbol)
    {
        return DecodeArithModelSymbolThen(Mirror, &Decoder, ReadNew, Symbol);
    }
    uint32 Uniform(uint32 Count) { return ArithDecodeUniform(&Decoder, Count); }
    // Decodes one yes/no choice whose yes has Cut chances in Total. The decoder must then be
    // narrowed to the part that was chosen, [0, Cut) or [Cut, Total), or the following symbols
    // would be read wrongly.
    bool Split(uint32 Cut, uint32 Total)
    {
        bool Below = ArithDecodeTarget(&Decoder, Total) < Cut;
        ArithDecodeNarrow(&Decoder, Below ? 0 : Cut, Below ? Cut : Total - Cut, Total);
        return Below;
    }
    const std::string &Error() const { return Decoder.Error; }
};

// Offers the same members as Pelk0Side, which lets PlaneDecoder be written once for both. The
// narrowing call differs in argument order: here the total comes before the start and width.
struct Pelk1Side
{
    typedef RangeModelMirror Model;
    RangeDecoder Decoder;
    void Begin(const uint8 *Bytes, uint32 Size) { BeginRangeDecoder(&Decoder, Bytes, Size); }
    static uint32 ModelMemory(uint32 N) { return GetRangeModelSizeOneRange(N); }
    static void Reset(Model *Mirror, uint32 A, uint32 N) { ResetRangeModelMirror(Mirror, A, N); }
    bool Symbol(Model *Mirror, const std::function<uint32()> &ReadNew, uint32 *Symbol)
    {
        return DecodeRangeModelSymbolThen(Mirror, &Decoder, ReadNew, Symbol);
    }
    uint32 Uniform(uint32 Count) { return RangeDecodeUniform(&Decoder, Count); }
    bool Split(uint32 Cut, uint32 Total)
    {
        bool Below = RangeDecodeTargetOf(&Decoder, Total) < Cut;
        RangeDecodeNarrowOf(&Decoder, Total, Below ? 0 : Cut, Below ? Cut : Total - Cut);
        return Below;
    }
    const std::string &Error() const { return Decoder.Error; }
};

// Decodes the parts of one plane. Entropy and Raw keep their positions from band to band, while
// the models are local to a band and start afresh in each.
template <typename Side> struct PlaneDecoder
{
    Side Entropy;
    RawBitReader Raw;
    std::string *Error;
    uint32 *Memory;

    // The entropy decoder records errors in its own string, so both places have to be looked at.
    bool Failed() const { return !Error->empty() || !Entropy.Error().empty(); }
    void Fail(const std::string &Why)
    {
        if (Error->empty())
        {
            *Error = Why;
        }
    }
    // Keeps the largest need instead of a sum, because the models of one band are gone before the
    // next band starts.
    void NeedMemory(uint32 Bytes) { *Memory = std::max(*Memory, Bytes); }

    // A magnitude with Model (escape: uniform over Alphabet), then its sign.
    int32 SignedValue(typename Side::Model *Model, uint32 Alphabet)
    {
        uint32 Size = 0;
        if (!Entropy.Symbol(Model, [&]() { return Entropy.Uniform(Alphabet); }, &Size))
        {
            Fail("magnitude: " + Entropy.Error());
            return 0;
        }
        // A zero has no sign bit in the raw stream; reading one for it would shift all later raw
        // reads.
        return Size != 0 && Raw.Read(1) ? -(int32)Size : (int32)Size;
    }

    // An all-equal flag and value; false when the band is coded further.
    bool ConstantBand(PelkDecodedBand *Band)
    {
        Band->AllEqual = Raw.Read(1) != 0;
        if (Band->AllEqual)
        {
            // The 16 bits are read once, before the fill, and the cast makes them signed: 65535
            // becomes -1.
            std::fill(Band->Values.begin(), Band->Values.end(), (int16)Raw.Read(16));
        }
        return Band->AllEqual;
    }

    // Decodes the coarsest band as differences from a prediction. The first sample is 16 raw bits,
    // and the rest go through a single model whose alphabet is 0 to Largest.
    void LowBand(PelkDecodedBand *Band)
    {
        if (ConstantBand(Band))
        {
            return;
        }
        uint32 Largest = Raw.Read(16);
        typename Side::Model Model;
        Side::Reset(&Model, Largest, Largest + 1);
        NeedMemory(Side::ModelMemory(Largest + 1));
        int32 W = Band->Width;
        std::vector<int16> &X = Band->Values;
        X[0] = (int16)Raw.Read(16);
        for (int32 Index = 1; Index < W * Band->Height && !Failed(); ++Index)
        {
            int32 Row = Index / W, Column = Index % W;
            // The top row predicts from the left and the first column from above. Elsewhere it is
            // the mean of both, truncated towards zero, so -3 and 0 predict -1.
            int32 Prediction = Row == 0      ? X[Index - 1]
                               : Column == 0 ? X[Index - W]
                                             : (X[Index - W] + X[Index - 1]) / 2;
            X[Index] = (int16)(Prediction + SignedValue(&Model, Largest + 1));
        }
    }

    // The activity of the sample at Index from its decoded neighbours.
    static uint32 Activity(const PelkDecodedBand &Band, int32 Index, uint32 Q)
    {
        int32 W = Band.Width, Row = Index / W, Column = Index % W;
        auto Value = [&](int32 R, int32 C) { return (uint32)std::abs((int32)Band.Values[R * W + C]); };
        // The top row has nothing above it, so samples two to the left stand in. The shift by 2
        // matters for the above-right neighbour: column C + 1 maps to C - 1, which is already
        // decoded.
        auto Above = [&](int32 C) { return Row == 0 ? Value(0, std::max(C - 2, 0)) : Value(Row - 1, C); };
        uint32 N = Above(Column);
        uint32 Left = Column == 0 ? N : Value(Row, Column - 1);
        uint32 NW = Column == 0 ? N : Above(Column - 1);
        // The last column has no above-right neighbour, so the left one counts twice and the
        // weights still add up to 4.
        if (Column == W - 1)
        {
            return ((2 * Left + NW + N) * Q) >> 2;
        }
        // The mean of four magnitudes times the quantiser. Magnitudes 2, 4, 1 and 3 with Q = 5
        // give 50 >> 2 = 12, which has bit length 4 and selects model 4.
        return ((N + Above(Column + 1) + NW + Left) * Q) >> 2;
    }

    // Decodes a band as alternating spans of coded values and runs of zeros. Each coded value uses
    // the model that its neighbours' activity selects.
    void DetailBand(PelkDecodedBand *Band)
    {
        // The quantiser comes ahead of the all-equal flag, so a constant band has one too.
        Band->Quantizer = Raw.Read(16);
        if (ConstantBand(Band))
        {
            return;
        }
        uint32 Largest = Raw.Read(16), Q = Band->Quantizer;
        // With no magnitude above Largest, the activity stays within Largest * Q, so its bit
        // length is a valid index into the models.
        uint32 Count = BitLengthOf(Largest * Q) + 1;
        std::vector<typename Side::Model> Magnitudes(Count);
        for (auto &Model : Magnitudes)
        {
            Side::Reset(&Model, Largest, Largest + 1);
        }
        typename Side::Model Spans, Runs;
        Side::Reset(&Spans, 63, 64);
        Side::Reset(&Runs, 255, 256);
        // Counts the magnitude models with 4 bytes more for each, plus the span and run models,
        // rounded up to a multiple of 16.
        NeedMemory(((Side::ModelMemory(Largest + 1) + 4) * Count + Side::ModelMemory(64) + Side::ModelMemory(256) +
                    15) &
                   ~15u);
        std::vector<int16> &X = Band->Values;
        // The first sample has no decoded neighbours to pick a model by, so it is coded uniformly
        // over 0 to Largest.
        uint32 First = Entropy.Uniform(Largest + 1);
        X[0] = (int16)(First != 0 && Raw.Read(1) ? -(int32)First : (int32)First);
        int32 Total = Band->Width * Band->Height;
        for (int32 Position = 1; Position < Total && !Failed();)
        {
            uint32 SpanCode = 0, RunCode = 0;
            // New span and run codes come from the raw stream, 6 and 8 bits wide, unlike new
            // magnitudes, which are uniform in the entropy stream.
            if (!Entropy.Symbol(&Spans, [&]() { return Raw.Read(6); }, &SpanCode) ||
                !Entropy.Symbol(&Runs, [&]() { return Raw.Read(8); }, &RunCode))
            {
                Fail("span or run code: " + Entropy.Error());
                return;
            }
            Band->Pieces.emplace_back(SpanCode, RunCode);
            int32 Coded = (int32)(SpanCode <= 59 ? SpanCode : SpanBases[SpanCode - 60]);
            int32 Skipped = RunCode == 0 ? 0 : (int32)(RunCode <= 251 ? RunCode : RunBases[RunCode - 252]) + 2;
            // Checked before anything is written, so the loop below stays inside the band. A piece
            // of length zero would leave Position where it is and repeat forever.
            if (Coded + Skipped > Total - Position || Coded + Skipped == 0)
            {
                Fail("a span or run passes the band's end, or codes nothing");
                return;
            }
            for (int32 Index = Position; Index < Position + Coded && !Failed(); ++Index)
            {
                X[Index] = (int16)SignedValue(&Magnitudes[BitLengthOf(Activity(*Band, Index, Q))], Largest + 1);
                // Activity of later samples reads this value, and the number of models was chosen
                // from Largest. A larger value could select a model that doesn't exist.
                if ((uint32)std::abs((int32)X[Index]) > Largest)
                {
                    Fail("a value above the band's largest magnitude");
                }
            }
            // Skipped samples are not written; they keep the zeros DecodePlane filled the band
            // with.
            Position += Coded + Skipped;
        }
    }

    // Decodes how many rows have the flag set, then one choice per row at the fixed odds of that
    // count to Height. The flags must add up to the count again.
    void RowFlags(PelkDecodedPlane *Plane, int32 Height)
    {
        uint32 Zero = Entropy.Uniform((uint32)Height + 1);
        uint32 Counted = 0;
        for (int32 Row = 0; Row < Height; ++Row)
        {
            Plane->RightHalfZero.push_back(Entropy.Split(Zero, (uint32)Height));
            Counted += Plane->RightHalfZero.back();
        }
        if (Counted != Zero)
        {
            Fail("row flags disagree with their count");
        }
    }
};

// Splits a plane into its 8 byte header, entropy bytes and raw bytes, then decodes both streams
// together. Width and Height must be at least 16, so that the level 4 bands have a first sample.
template <typename Side>
bool DecodePlane(const uint8 *Bytes, uint32 Size, int32 Width, int32 Height, PelkDecodedPlane *Plane,
                 uint32 *Memory, std::string *Error)
{
    if (Size < 8)
    {
        *Error = "plane header beyond the stream";
        return false;
    }
    Plane->EntropyBytes = ReadWord(Bytes);
    Plane->RawBytes = ReadWord(Bytes + 4);
    // The OR lets one test check both sizes for whole words. The sum is taken in 64 bits because
    // two large sizes could wrap round in 32 and appear to fit.
    if ((Plane->EntropyBytes | Plane->RawBytes) % 4 != 0 ||
        (uint64)Plane->EntropyBytes + Plane->RawBytes > Size - 8)
    {
        *Error = "plane stream sizes are not whole words or pass the stream";
        return false;
    }
    auto State = std::make_unique<PlaneDecoder<Side>>();
    State->Error = Error;
    State->Memory = Memory;
    State->Entropy.Begin(Bytes + 8, Plane->EntropyBytes);
    State->Raw.Bytes = Bytes + 8 + Plane->EntropyBytes;
    State->Raw.BitCount = (uint64)Plane->RawBytes * 8;
    State->Raw.Error = Error;
    for (int32 Index = 0; Index < 13; ++Index)
    {
        PelkDecodedBand &Band = Plane->Bands[Index];
        int32 Row, Column, Step;
        PelkBandPlacement(Index, Width, Height, &Band.Width, &Band.Height, &Row, &Column, &Step);
        Band.Values.assign((size_t)Band.Width * Band.Height, 0);
        if (Index == 0)
        {
            State->LowBand(&Band);
        }
        else
        {
            State->DetailBand(&Band);
        }
        if (State->Failed())
        {
            // Takes effect only if the shared string is still empty, which is when the entropy
            // decoder alone has reported an error.
            State->Fail("band " + std::to_string(Index) + ": " + State->Entropy.Error());
            return false;
        }
    }
    State->RowFlags(Plane, Height);
    // Up to 31 unread bits are accepted as the padding of the last word.
    if (State->Raw.Position + 32 <= State->Raw.BitCount)
    {
        State->Fail("raw bit stream holds a whole unused word");
    }
    return !State->Failed();
}

// Decodes the planes one after another from behind the memory word. Offset can't pass Size, since
// DecodePlane has checked each plane's sizes against the bytes left.
template <typename Side>
bool DecodeStream(const uint8 *Bytes, uint32 Size, int32 Width, int32 Height, int32 PlaneCount,
                  PelkDecodedStream *Stream, std::string *Error)
{
    // Starts at two bytes per plane sample and grows only if some band's models need more.
    uint32 Memory = 2 * (uint32)Width * (uint32)Height;
    uint32 Offset = 4;
    Stream->Planes.resize(PlaneCount);
    for (auto &Plane : Stream->Planes)
    {
        if (!DecodePlane<Side>(Bytes + Offset, Size - Offset, Width, Height, &Plane, &Memory, Error))
        {
            return false;
        }
        Offset += 8 + Plane.EntropyBytes + Plane.RawBytes;
    }
    if (Offset != Size)
    {
        *Error = "stream holds bytes after its last plane";
        return false;
    }
    // The row flags add a byte per row, rounded up to 16. A 64 x 64 plane whose models fit in 8192
    // bytes gives 8192 + 64 = 8256.
    Stream->ExpectedDecoderMemory = Memory + (((uint32)Height + 15) & ~15u);
    return true;
}
} // namespace

void PelkBandPlacement(int32 Index, int32 Width, int32 Height, int32 *BandWidth, int32 *BandHeight, int32 *Row,
                       int32 *Column, int32 *RowStep)
{
    // Band 0 is the level 4 lowpass, bands 1 to 3 are level 4 details, and 10 to 12 are level 1.
    // Index 5 in a 64 x 64 plane is level 3, kind LH: 8 x 8 samples from row 4, column 0, with
    // rows 8 apart.
    int32 Level = Index == 0 ? 4 : 4 - (Index - 1) / 3;
    int32 Kind = Index == 0 ? 3 : (Index - 1) % 3; // 0 HL, 1 LH, 2 HH, 3 LL
    *BandWidth = Width >> Level;
    *BandHeight = Height >> Level;
    *Row = (Kind == 1 || Kind == 2) ? 1 << (Level - 1) : 0;
    *Column = (Kind == 0 || Kind == 2) ? Width >> Level : 0;
    *RowStep = 1 << Level;
}

bool DecodePelkStream(const uint8 *Bytes, uint32 Size, int32 Version, int32 Width, int32 Height, int32 PlaneCount,
                      PelkDecodedStream *Stream, std::string *Error)
{
    *Stream = PelkDecodedStream();
    // Must be empty at the start, because Failed() takes leftover text for an error.
    Error->clear();
    if (Size < 4)
    {
        *Error = "stream shorter than its decoder memory word";
        return false;
    }
    Stream->DecoderMemory = ReadWord(Bytes);
    return Version ? DecodeStream<Pelk1Side>(Bytes, Size, Width, Height, PlaneCount, Stream, Error)
                   : DecodeStream<Pelk0Side>(Bytes, Size, Width, Height, PlaneCount, Stream, Error);
}

std::vector<std::pair<uint32, uint32>> ExpectedPelkPieces(const std::vector<int16> &Values)
{
    // From the stream's rules: the first run of at least four zeros ahead
    // ends a span; spans and runs are cut into pieces by their codes.
    auto RunCode = [](uint32 V, uint32 Top, const uint32 *T, uint32 *Base) {
        if (V < T[0])
        {
            // Lengths between the largest literal and the first base are cut: a span of 100 gives
            // code 59 and leaves 41 for the next piece.
            return *Base = std::min(V, Top - 4);
        }
        uint32 Step = 0;
        while (Step < 3 && V >= T[Step + 1])
        {
            ++Step;
        }
        *Base = T[Step];
        return Top - 3 + Step;
    };
    std::vector<std::pair<uint32, uint32>> Pieces;
    uint32 Count = (uint32)Values.size(), Position = 1, Span = 0, Run = 0;
    while (Position < Count)
    {
        if (Span == 0 && Run == 0)
        {
            uint32 Start = Position, Zeros = 0;
            // Looks for the next four zeros in a row. Shorter groups are stepped over and become
            // part of the span, so 5, 0, 0, 7 and four zeros give span 4 and run 4, coded as (4,
            // 2).
            for (; Start < Count; Start += std::max(Zeros, 1u))
            {
                Zeros = 0;
                while (Start + Zeros < Count && Values[Start + Zeros] == 0)
                {
                    ++Zeros;
                }
                if (Zeros >= 4)
                {
                    break;
                }
            }
            Span = std::min(Start, Count) - Position;
            Run = Start < Count ? Zeros : 0;
        }
        uint32 Coded, Skipped = 0, Code2 = 0;
        uint32 Code1 = RunCode(Span, 63, SpanBases, &Coded);
        Span -= Coded;
        // The run goes with the last piece of its span. A span of 200 is cut into 128, 59 and 13,
        // and the first two pieces carry run code 0.
        if (Run != 0 && Span == 0)
        {
            Code2 = RunCode(Run - 2, 255, RunBases, &Skipped);
            Skipped += 2;
            Run -= Skipped;
            // The shortest run a code can express is 3, so one or two leftover zeros go to the
            // next span. A run of 255 skips 253 and leaves 2.
            Run = Run < 3 ? 0 : Run;
        }
        Pieces.emplace_back(Code1, Code2);
        Position += Coded + Skipped;
    }
    return Pieces;
}
