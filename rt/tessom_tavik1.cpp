/*
 * Compresses byte contents into one range-coded stream of literals and matches with earlier data,
 * choosing between them by costs estimated from the very models that code them. Memory is planned
 * with Tavik1Sizes; after that come Tavik1Start, Tavik1CompressBlock for each content in turn, and
 * Tavik1Finish. The models and the match window in Tavik1Compressor are set up anew for every
 * content, while the range encoder and its output buffer run on across them. Position and Context
 * in that state select the models and alphabets for the next token, so the order in which symbols
 * are coded and these two are updated is part of the stream format.
 */
#include "rt/tessom_tavik1.h"

#include "rt/tessom_memory.h"

#include <cmath>
#include <cstddef>
#include <cstring>

enum
{
    Tavik1LiteralAlphabet = 256,
    Tavik1LengthAlphabet = MatchLengthCodeCount + 1, // 0 is a literal
    Tavik1LengthModelCount = 65,
    Tavik1LiteralModelCount = 4,
    Tavik1DistLowAlphabet = 4,
    // One mid model for each high part of a distance. D, the distance minus one, is split into D &
    // 3, (D >> 2) & 0xFF and D >> 10: 5000 gives low 0, mid 226 and high 4, as 4 x 1024 + 226 x 4
    // + 0 = 5000. The window of 262136 bytes keeps the high part within 0 to 255.
    Tavik1DistMidModelCount = 256,
    Tavik1FixedFieldBytes = 1408,
    // Bytes one token can add to the stream: twelve coding steps of at most
    // three bytes each, with room to spare (held-back bytes are counted apart).
    Tavik1TokenBytes = 64
};

// The fixed part of the state. The models and then the match window's memory follow in the same
// allocation, starting Tavik1FixedFieldBytes after the struct's address rather than at its end, so
// fields can be added as long as the assertion below holds.
struct Tavik1Compressor
{
    uint8 *LiteralModels;
    uint8 *LengthModels;
    RangeModel *DistLowModel;
    RangeModel *DistHighModel;
    uint8 *DistMidModels;
    uint32 LiteralModelSize;
    uint32 LengthModelSize;
    uint32 DistMidModelSize;
    uint32 LiteralAlphabet;
    uint32 MaxLiteralSlots;
    uint32 Window;
    uint32 DistLowAlphabet;
    uint32 DistMidAlphabetLimit;
    uint32 DistHighCount;
    MatchWindow Match;
    const uint8 *Data;
    uint32 Position; // bytes coded in this content
    uint32 DistHighAlphabet;
    uint32 DistMidAlphabet;
    uint32 Context; // the previous token's length symbol
};
static_assert(sizeof(Tavik1Compressor) <= Tavik1FixedFieldBytes, "fixed fields fit their planned size");

// Literals are modelled by their position modulo 4, counted from the start of the content, so
// bytes at the same place in 4-byte groups share statistics.
static RangeModel *Tavik1LiteralModel(const Tavik1Compressor *State, uint32 Position)
{
    return (RangeModel *)(State->LiteralModels + (Position & 3) * State->LiteralModelSize);
}

// Context is a length symbol (0 after a literal, match code + 1 after a match) and must stay below
// Tavik1LengthModelCount, as nothing checks it here.
static RangeModel *Tavik1LengthModel(const Tavik1Compressor *State, uint32 Context)
{
    return (RangeModel *)(State->LengthModels + Context * State->LengthModelSize);
}

static RangeModel *Tavik1DistMidModel(const Tavik1Compressor *State, uint32 High)
{
    return (RangeModel *)(State->DistMidModels + High * State->DistMidModelSize);
}

// Must cover exactly what InitTavik1Compressor lays out. The lone Literal at the end is the
// distance-high model, which has the literal models' shape; A and N therefore size the literal,
// mid and high models alike.
uint32 GetTavik1StateSize(uint32 A, uint32 N, uint32 Window)
{
    uint32 Literal = GetRangeModelSizeTwoRanges(A, N);
    return Tavik1LengthModelCount * GetRangeModelSizeTwoRanges(Tavik1LengthAlphabet - 1, Tavik1LengthAlphabet) +
           Tavik1FixedFieldBytes + GetMatchWindowMemorySize(Window) + Tavik1LiteralModelCount * Literal +
           GetRangeModelSizeTwoRanges(Tavik1DistLowAlphabet - 1, Tavik1DistLowAlphabet) +
           Tavik1DistMidModelCount * Literal + Literal;
}

uint32 GetTavik1SymbolMapSize(void)
{
    return GetRangeModelMapSize(Tavik1LiteralAlphabet);
}

// Lays the models out one after the other in the given count and shape;
// returns the memory after them.
static uint8 *InitTavik1Models(uint8 *Memory, uint16 *SymbolMap, uint32 Count, uint32 A, uint32 N)
{
    uint32 Size = GetRangeModelSizeTwoRanges(A, N);
    for (uint32 Index = 0; Index < Count; ++Index, Memory += Size)
    {
        InitRangeModel(Memory, SymbolMap, A, N);
    }
    return Memory;
}

static void UpdateTavik1Alphabets(Tavik1Compressor *State)
{
    // Only distances back to bytes already coded can occur, so the alphabets for new symbols grow
    // with the position up to the window. At position 1000 there is 1 high value and there are 251
    // mid values; at 5000 there are 5 and 256.
    uint32 M = State->Position < State->Window ? State->Position : State->Window;
    State->DistHighAlphabet = (M >> 10) + 1;
    State->DistMidAlphabet = M < 1024 ? (M >> 2) + 1 : State->DistMidAlphabetLimit;
}

static void InitTavik1Compressor(Tavik1Compressor *State, uint16 *SymbolMap, uint32 Size, const uint8 *Data)
{
    uint32 LiteralA = Tavik1LiteralAlphabet - 1;
    uint32 LiteralN = Tavik1LiteralAlphabet;
    // The models are laid out back to back from here, and each Memory value returned is where the
    // next group begins; what remains after the last group goes to the match window.
    uint8 *Memory = (uint8 *)State + Tavik1FixedFieldBytes;
    State->LiteralModelSize = GetRangeModelSizeTwoRanges(LiteralA, LiteralN);
    State->LengthModelSize = GetRangeModelSizeTwoRanges(Tavik1LengthAlphabet - 1, Tavik1LengthAlphabet);
    State->DistMidModelSize = State->LiteralModelSize;

    State->LiteralModels = Memory;
    Memory = InitTavik1Models(Memory, SymbolMap, Tavik1LiteralModelCount, LiteralA, LiteralN);
    State->LengthModels = Memory;
    Memory = InitTavik1Models(Memory, SymbolMap, Tavik1LengthModelCount, Tavik1LengthAlphabet - 1,
                              Tavik1LengthAlphabet);
    State->DistLowModel = (RangeModel *)Memory;
    Memory = InitTavik1Models(Memory, SymbolMap, 1, Tavik1DistLowAlphabet - 1, Tavik1DistLowAlphabet);
    State->DistHighModel = (RangeModel *)Memory;
    Memory = InitTavik1Models(Memory, SymbolMap, 1, LiteralA, LiteralN);
    State->DistMidModels = Memory;
    Memory = InitTavik1Models(Memory, SymbolMap, Tavik1DistMidModelCount, LiteralA, LiteralN);

    State->LiteralAlphabet = Tavik1LiteralAlphabet;
    State->MaxLiteralSlots = Tavik1LiteralAlphabet;
    State->Window = Tavik1Window;
    State->DistLowAlphabet = Tavik1Window + 1 < 4 ? Tavik1Window + 1 : 4;
    State->DistMidAlphabetLimit = (Tavik1Window >> 2) + 1 < 256 ? (Tavik1Window >> 2) + 1 : 256;
    State->DistHighCount = (Tavik1Window >> 10) + 1;
    InitMatchWindow(&State->Match, Memory, Tavik1Window, Data, Size);
    State->Data = Data;
    State->Position = 0;
    State->Context = 0;
    // Needs Position, Window and DistMidAlphabetLimit set above. At position 0 both alphabets come
    // out as 1.
    UpdateTavik1Alphabets(State);
}

// Cost times the inverse probabilities of the low and high parts of D.
static real32 Tavik1DistanceLowHighCost(const Tavik1Compressor *State, real32 Cost, uint32 D)
{
    Cost *= EstimateRangeSymbolCost(State->DistLowModel, D & 3, State->DistLowAlphabet);
    Cost *= EstimateRangeSymbolCost(State->DistHighModel, D >> 10, State->DistHighAlphabet);
    return Cost;
}

static real32 Tavik1DistanceMidEstimate(const Tavik1Compressor *State, uint32 D)
{
    return EstimateRangeSymbolCost(Tavik1DistMidModel(State, D >> 10), (D >> 2) & 0xFF, State->DistMidAlphabet);
}

// Cost times the inverse probabilities of the three distance parts of D.
static real32 Tavik1DistanceCost(const Tavik1Compressor *State, real32 Cost, uint32 D)
{
    return Tavik1DistanceLowHighCost(State, Cost, D) * Tavik1DistanceMidEstimate(State, D);
}

// Reads the current Context, so the estimate holds only for a token coded next, not for one after
// a literal still to come.
static real32 Tavik1LengthEstimate(const Tavik1Compressor *State, uint32 Code)
{
    return EstimateRangeSymbolCost(Tavik1LengthModel(State, State->Context), Code + 1, Tavik1LengthAlphabet);
}

static real32 Tavik1MatchProduct(const Tavik1Compressor *State, uint32 Code, uint32 D)
{
    return Tavik1DistanceCost(State, Tavik1LengthEstimate(State, Code), D);
}

// Below Log2(X) for X >= 1 by far more than Log2's rounding: the exponent
// plus the chord under log2 of the mantissa (at most 0.09 below the curve).
// Infinity and values below 1 give no bound.
static real64 Log2LowerBound(real32 X)
{
    // The negated test also catches NaN. An answer of minus infinity never exceeds a limit, so
    // such a candidate goes on to the full computation instead of being dropped by the bound.
    if (!(X >= 1.0f) || X == INFINITY)
    {
        return -INFINITY;
    }
    uint32 Bits;
    memcpy(&Bits, &X, 4);
    // For X = 6 the exponent is 2 and the fraction 0.5, giving just under 2.5 where the true
    // logarithm is about 2.585. The tiny amount taken off below keeps exact powers of two under a
    // slightly low Log2 result.
    real64 Exponent = (real64)((Bits >> 23) - 127);
    real64 Fraction = (real64)(Bits & 0x7FFFFF) * (1.0 / 8388608.0);
    return Exponent + Fraction - 1.0 / 1073741824.0;
}

// Tavik-1's measure of a candidate match: its bits per byte. A longer match
// can always cost less per byte, so every length is of use; most candidates
// lose to the best so far by more than the bound on their logarithm shows,
// and need no logarithm.
struct Tavik1MatchCosts
{
    const Tavik1Compressor *State;

    uint32 UsefulLength(real64) const
    {
        return MatchMaxLength;
    }

    // The product is formed as Tavik1MatchProduct forms it; as every
    // estimate is at least 1, the part before the distance-mid estimate
    // already bounds it from below.
    bool CostWithin(uint32 Code, uint32 Length, uint32 D, real64 Limit, real64 *Cost) const
    {
        // Products of inverse probabilities stand for sums of bits: 8 x 4 = 32 is 3 + 2 = 5 bits.
        // On a false answer Cost is left unwritten.
        real32 Product = Tavik1DistanceLowHighCost(State, Tavik1LengthEstimate(State, Code), D);
        if (Log2LowerBound(Product) / Length > Limit)
        {
            return false;
        }
        Product *= Tavik1DistanceMidEstimate(State, D);
        if (Log2LowerBound(Product) / Length > Limit)
        {
            return false;
        }
        *Cost = Log2(Product) / Length;
        return true;
    }
};

// The literal at Position including its flag, as an inverse probability; callers take Log2 where
// bits are needed. Position must lie inside the content, as the byte is read from Data.
static real32 Tavik1LiteralCost(const Tavik1Compressor *State, uint32 Position, real32 FlagCost)
{
    return EstimateRangeSymbolCost(Tavik1LiteralModel(State, Position), State->Data[Position],
                                   Tavik1LiteralAlphabet) *
           FlagCost;
}

static void Tavik1EncodeSymbol(RangeModel *Model, RangeEncoder *Encoder, uint32 Symbol, uint32 Alphabet)
{
    // A symbol the model cannot code yet goes out as an escape followed by its plain value, spread
    // evenly over Alphabet. Symbol must be below Alphabet, and a reader must arrive at the same
    // Alphabet at this point to decode it.
    if (RangeEncodeSymbol(Model, Encoder, Symbol) == NewSymbolEscape)
    {
        RangeEncodeUniform(Encoder, Symbol, Alphabet);
    }
}

// For a short match: whether coding its bytes as literals, or a literal
// followed by the match at the next position, promises fewer bits.
static bool Tavik1PrefersLiteral(Tavik1Compressor *State, const uint8 *P, uint32 N, const LzMatch *Match,
                                 real32 FlagCost, real32 LiteralCost)
{
    // The distance minus one: a source directly before P gives 0.
    uint32 D = (uint32)(P - Match->Source - 1);
    uint32 Position = State->Position;
    real32 MatchCost = Tavik1MatchProduct(State, Match->Code, D);

    real32 LitRun = LiteralCost;
    uint32 Tried = 1;
    // Each literal is priced as if those before it had been coded, by raising their counts for the
    // time being. The product cannot shrink as literals are added, so the run is abandoned once it
    // costs more than the match.
    for (; Tried < Match->Length && !(MatchCost < LitRun); ++Tried)
    {
        AdjustRangeModelCount(Tavik1LiteralModel(State, Position + Tried - 1), P[Tried - 1], 1);
        LitRun = EstimateRangeSymbolCost(Tavik1LiteralModel(State, Position + Tried), P[Tried],
                                         Tavik1LiteralAlphabet) *
                 FlagCost * LitRun;
    }
    // Takes back exactly the counts raised above, last one first. If the loop stopped with Tried
    // at 3, P[1] and P[0] are undone. Any count left behind would make the models differ from what
    // the coded tokens imply.
    while (--Tried >= 1)
    {
        AdjustRangeModelCount(Tavik1LiteralModel(State, Position + Tried - 1), P[Tried - 1], -1);
    }
    if (LitRun < MatchCost)
    {
        return true;
    }

    Tavik1MatchCosts Costs = {State};
    // The caller passes matches of at least two bytes, so there is a byte at Position + 1 to
    // price. The limit given is the cost in bits of coding that byte as a literal.
    const LzMatch *Ahead = LookAheadMatch(&State->Match, Position + 1, P + 1, N - 1,
                                          Log2(Tavik1LiteralCost(State, Position + 1, FlagCost)), &Costs);
    if (Ahead->Length <= 1)
    {
        return false;
    }
    // Length model 0 is used because the literal in front would leave Context at 0.
    real32 Cost2 = EstimateRangeSymbolCost(Tavik1LengthModel(State, 0), Ahead->Code + 1, Tavik1LengthAlphabet) *
                   LiteralCost;
    Cost2 = Tavik1DistanceCost(State, Cost2, D);
    // Compares bytes covered per bit, with the leading literal counted on the right. A match of 4
    // bytes for 20 bits yields 0.2, while a later match of 6 for 28 bits in total yields 7 / 28 =
    // 0.25, so the literal is chosen.
    return Match->Length / Log2(MatchCost) < (Ahead->Length + 1) / Log2(Cost2);
}

static uint32 Tavik1CodeLiteral(Tavik1Compressor *State, RangeEncoder *Encoder, const uint8 *P)
{
    // Picked before Position moves on, since the literal belongs to the model of its own position.
    RangeModel *Literal = Tavik1LiteralModel(State, State->Position);
    ++State->Position;
    UpdateTavik1Alphabets(State);
    Tavik1EncodeSymbol(Tavik1LengthModel(State, State->Context), Encoder, 0, Tavik1LengthAlphabet);
    State->Context = 0;
    Tavik1EncodeSymbol(Literal, Encoder, P[0], Tavik1LiteralAlphabet);
    return 1;
}

static uint32 Tavik1CodeMatch(Tavik1Compressor *State, RangeEncoder *Encoder, const uint8 *P, uint32 N,
                              const LzMatch *Match)
{
    uint32 D = (uint32)(P - Match->Source - 1);
    uint32 Length = Match->Length;
    Tavik1EncodeSymbol(Tavik1LengthModel(State, State->Context), Encoder, Match->Code + 1, Tavik1LengthAlphabet);
    Tavik1EncodeSymbol(State->DistLowModel, Encoder, D & 3, State->DistLowAlphabet);
    // The high part goes before the mid part because it selects the mid model, which a reader must
    // know first. Both use the alphabets of the position where the match starts; they are updated
    // only after the whole token.
    Tavik1EncodeSymbol(State->DistHighModel, Encoder, D >> 10, State->DistHighAlphabet);
    Tavik1EncodeSymbol(Tavik1DistMidModel(State, D >> 10), Encoder, (D >> 2) & 0xFF, State->DistMidAlphabet);
    State->Context = Match->Code + 1;
    State->Position += Length;
    UpdateTavik1Alphabets(State);
    InsertMatchedPositions(&State->Match, P, N, Length);
    return Length;
}

// Codes one token at P with N bytes left; returns the bytes it covers.
static uint32 Tavik1EncodeStep(Tavik1Compressor *State, RangeEncoder *Encoder, const uint8 *P, uint32 N)
{
    real32 FlagCost = EstimateRangeSymbolCost(Tavik1LengthModel(State, State->Context), 0, Tavik1LengthAlphabet);
    real32 LiteralCost = Tavik1LiteralCost(State, State->Position, FlagCost);
    LzMatch Match;
    Tavik1MatchCosts Costs = {State};
    // The search comes before P is inserted, as a source equal to P would make the distance minus
    // one wrap around. The limit is the literal's cost in bits, the figure a match has to beat per
    // byte.
    FindMatchAt(&State->Match, State->Position, P, N, Log2(LiteralCost), &Costs, &Match);
    InsertMatchPositions(&State->Match, P, N);

    // Matches of 2 to 5 bytes must also win against literals and the match one byte later; from 6
    // bytes on a match is taken without that comparison.
    if (Match.Length < 2 ||
        (Match.Length < 6 && Tavik1PrefersLiteral(State, P, N, &Match, FlagCost, LiteralCost)))
    {
        return Tavik1CodeLiteral(State, Encoder, P);
    }
    return Tavik1CodeMatch(State, Encoder, P, N, &Match);
}

void Tavik1Sizes(int32 OwnerOffset, int32 CoderMemberOffset, uint32 TotalBytes, int32 ContentCount)
{
    // Record is the coder's own place in the pending allocation, so the parts registered below
    // hang off members of the coder and not off the owner.
    int32 Record = MultiAllocInnerPointer(OwnerOffset, CoderMemberOffset, sizeof(Tavik1Coder));
    MultiAllocInnerPointer(Record, offsetof(Tavik1Coder, SymbolMap), GetTavik1SymbolMapSize());
    MultiAllocInnerPointer(Record, offsetof(Tavik1Coder, State),
                           GetTavik1StateSize(Tavik1LiteralAlphabet - 1, Tavik1LiteralAlphabet, Tavik1Window));
    PlanCompressedBlockOutput(Record, offsetof(Tavik1Coder, Block), TotalBytes, ContentCount);
}

void Tavik1Start(Tavik1Coder *Coder, int32 ContentCount)
{
    BeginRangeEncoder(&Coder->Encoder, StartCompressedBlock(&Coder->Block, ContentCount));
}

// Keeps room for Needed more bytes after those written and held back.
static bool Tavik1EnsureRoom(Tavik1Coder *Coder, uint32 Needed)
{
    RangeEncoder *Encoder = &Coder->Encoder;
    uint8 *Before = Coder->Block.Output.Buffer;
    // Held-back bytes are not in the buffer yet but may all be written by the next coding step, so
    // they are added to the room asked for.
    if (!EnsureCompressedBlockRoom(&Coder->Block, (uint32)(Encoder->Cursor + 1 - Before),
                                   Encoder->PendingCount + Needed))
    {
        return false;
    }
    // The buffer may have moved while growing, so both encoder pointers are carried over by their
    // offsets.
    Encoder->Cursor = Coder->Block.Output.Buffer + (Encoder->Cursor - Before);
    Encoder->Start = Coder->Block.Output.Buffer + (Encoder->Start - Before);
    return true;
}

static void WriteTavik1ContentHeader(Tavik1Coder *Coder)
{
    Tavik1Compressor *State = Coder->State;
    uint32 Literal = 0;
    for (uint32 Index = 0; Index < Tavik1LiteralModelCount; ++Index)
    {
        // The header has one literal figure for all four models, so the largest is kept: unique
        // counts of 60, 72, 65 and 10 give 73.
        uint32 Unique = GetRangeModelUniqueCount(Tavik1LiteralModel(State, Index)) + 1;
        Literal = Unique > Literal ? Unique : Literal;
    }
    // A high symbol stands for 1024 distances, hence the shift: 5 symbols seen give 6 << 10 =
    // 6144.
    uint32 High = (GetRangeModelUniqueCount(State->DistHighModel) + 1) << 10;
    uint32 Lengths[Tavik1LengthModelCount];
    for (uint32 Index = 0; Index < Tavik1LengthModelCount; ++Index)
    {
        Lengths[Index] = GetRangeModelUniqueCount(Tavik1LengthModel(State, Index)) + 1;
    }
    EndCompressedContent(&Coder->Block, Tavik1Window, Literal, High, Lengths);
}

bool32 Tavik1CompressBlock(Tavik1Coder *Coder, uint32 Size, const uint8 *Data)
{
    if (!BeginCompressedContent(&Coder->Block))
    {
        return false;
    }
    InitTavik1Compressor(Coder->State, Coder->SymbolMap, Size, Data);
    for (const uint8 *P = Data, *End = Data + Size; P < End;)
    {
        // Asked before every token, because the encode step writes without checking for room. A
        // failure here leaves the content without its header.
        if (!Tavik1EnsureRoom(Coder, Tavik1TokenBytes))
        {
            return false;
        }
        P += Tavik1EncodeStep(Coder->State, &Coder->Encoder, P, (uint32)(End - P));
    }
    // Has to follow the last token and precede the next content, whose setup resets the models
    // these counts are read from.
    WriteTavik1ContentHeader(Coder);
    return true;
}

uint32 Tavik1Finish(Tavik1Coder *Coder, uint8 **Buffer)
{
    *Buffer = 0;
    // The 8 bytes are room for ending the stream. The buffer address is read only after this call,
    // which may move it.
    if (Coder->Block.Failed || !Tavik1EnsureRoom(Coder, 8))
    {
        return 0;
    }
    EndRangeEncoder(&Coder->Encoder);
    *Buffer = Coder->Block.Output.Buffer;
    return (uint32)(Coder->Encoder.Cursor - *Buffer);
}

void Tavik1ReleaseOutput(Tavik1Coder *Coder)
{
    ReleaseCompressedOutput(&Coder->Block.Output);
}
