#include "rt/tessom_tavik0.h"

#include "rt/tessom_memory.h"

#include <cstddef>

enum
{
    Tavik0LiteralAlphabet = 256,
    Tavik0LengthAlphabet = MatchLengthCodeCount + 1, // 0 is a literal
    Tavik0LengthModelCount = 65,
    Tavik0DistLowAlphabet = 4,
    Tavik0DistHighCount = (Tavik0Window >> 2) + 1,
    Tavik0FixedFieldBytes = 360,
    // Bits one token can add: six coding steps of at most eighteen bits each,
    // with room to spare (deferred bits are counted apart).
    Tavik0TokenBytes = 64
};

struct Tavik0Compressor
{
    ArithModel *LiteralModel;
    uint8 *LengthModels;
    ArithModel *DistLowModel;
    ArithModel *DistHighModel;
    uint32 LengthModelSize;
    uint32 LiteralAlphabet;
    uint32 MaxLiteralSlots;
    uint32 Window;
    uint32 DistLowAlphabet;
    uint32 DistHighCount;
    MatchWindow Match;
    const uint8 *Data;
    uint32 Position; // bytes coded in this content
    uint32 DistHighAlphabet;
    uint32 Context; // the previous token's length symbol
};
static_assert(sizeof(Tavik0Compressor) <= Tavik0FixedFieldBytes, "fixed fields fit their planned size");

static ArithModel *Tavik0LengthModel(const Tavik0Compressor *State, uint32 Context)
{
    return (ArithModel *)(State->LengthModels + Context * State->LengthModelSize);
}

uint32 GetTavik0StateSize(uint32 A, uint32 N, uint32 Window)
{
    return GetArithModelSizeTwoRanges(A, N) + Tavik0FixedFieldBytes + GetMatchWindowMemorySize(Window) +
           Tavik0LengthModelCount * GetArithModelSizeTwoRanges(Tavik0LengthAlphabet - 1, Tavik0LengthAlphabet) +
           GetArithModelSizeTwoRanges(Tavik0DistLowAlphabet - 1, Tavik0DistLowAlphabet) +
           GetArithModelSizeTwoRanges(Window >> 2, (Window >> 2) + 1);
}

uint32 GetTavik0SymbolMapSize(void)
{
    return GetRangeModelMapSize(Tavik0DistHighCount);
}

static uint8 *InitTavik0Model(uint8 *Memory, uint16 *SymbolMap, uint32 A, uint32 N)
{
    InitArithModel(Memory, SymbolMap, A, N);
    return Memory + GetArithModelSizeTwoRanges(A, N);
}

static void UpdateTavik0Alphabet(Tavik0Compressor *State)
{
    uint32 M = State->Position < State->Window ? State->Position : State->Window;
    State->DistHighAlphabet = (M >> 2) + 1;
}

static void InitTavik0Compressor(Tavik0Compressor *State, uint16 *SymbolMap, uint32 Size, const uint8 *Data)
{
    uint8 *Memory = (uint8 *)State + Tavik0FixedFieldBytes;
    State->LiteralModel = (ArithModel *)Memory;
    Memory = InitTavik0Model(Memory, SymbolMap, Tavik0LiteralAlphabet - 1, Tavik0LiteralAlphabet);
    State->LengthModels = Memory;
    State->LengthModelSize = GetArithModelSizeTwoRanges(Tavik0LengthAlphabet - 1, Tavik0LengthAlphabet);
    for (uint32 Index = 0; Index < Tavik0LengthModelCount; ++Index)
    {
        Memory = InitTavik0Model(Memory, SymbolMap, Tavik0LengthAlphabet - 1, Tavik0LengthAlphabet);
    }
    State->DistLowModel = (ArithModel *)Memory;
    Memory = InitTavik0Model(Memory, SymbolMap, Tavik0DistLowAlphabet - 1, Tavik0DistLowAlphabet);
    State->DistHighModel = (ArithModel *)Memory;
    Memory = InitTavik0Model(Memory, SymbolMap, Tavik0Window >> 2, Tavik0DistHighCount);

    State->LiteralAlphabet = Tavik0LiteralAlphabet;
    State->MaxLiteralSlots = Tavik0LiteralAlphabet;
    State->Window = Tavik0Window;
    State->DistLowAlphabet = Tavik0Window < 4 ? Tavik0Window : 4;
    State->DistHighCount = Tavik0DistHighCount;
    InitMatchWindow(&State->Match, Memory, Tavik0Window, Data, Size);
    State->Data = Data;
    State->Position = 0;
    State->Context = 0;
    UpdateTavik0Alphabet(State);
}

// The parser's cost of a symbol: the model's estimate, a negated probability.
// Costs of one token are added (a match's sum divided by its length when
// matches are compared); lower is better. This measure is Tavik-0's own and
// decides which tokens its streams hold: it favours literals strongly once
// the literal model has learnt the data.
static real64 Tavik0SymbolCost(const ArithModel *Model, uint32 Symbol, uint32 Alphabet)
{
    return EstimateArithSymbolCost(Model, Symbol, Alphabet);
}

static real64 Tavik0DistanceCost(const Tavik0Compressor *State, uint32 D)
{
    return Tavik0SymbolCost(State->DistLowModel, D & 3, State->DistLowAlphabet) +
           Tavik0SymbolCost(State->DistHighModel, D >> 2, State->DistHighAlphabet);
}

static real64 Tavik0MatchSum(const Tavik0Compressor *State, uint32 Context, uint32 Code, uint32 D)
{
    return Tavik0SymbolCost(Tavik0LengthModel(State, Context), Code + 1, Tavik0LengthAlphabet) +
           Tavik0DistanceCost(State, D);
}

// The lowest cost a symbol (other than 0 when ExceptSymbol0) can have in
// Model: a symbol with a slot holds at most the counts of the slots that are
// neither the escape's nor, when excepted, symbol 0's.
static real64 LowestTavik0SymbolCost(const ArithModel *Model, uint32 Alphabet, bool ExceptSymbol0)
{
    real64 NewSymbol = -1.0 / (real64)Alphabet;
    if (Model->UniqueCount == 0)
    {
        return NewSymbol;
    }
    const uint16 *Count = ArithModelCounts(Model);
    uint32 Most = Model->Total - Count[0];
    if (ExceptSymbol0 && Model->SymbolToSlot[0] != 0)
    {
        Most -= Count[Model->SymbolToSlot[0]];
    }
    real64 Seen = -((real64)Most + 1) / ((real64)Model->Total + 1);
    return Seen < NewSymbol ? Seen : NewSymbol;
}

// Tavik-0's measure of a candidate match: its summed symbol costs divided by
// its length. Every cost is at least the lowest sum any match can have here
// divided by its length, which rises with the length: beyond the length
// where that bound passes the best so far, no match can win, and a confident
// literal leaves no length at all.
struct Tavik0MatchCosts
{
    const Tavik0Compressor *State;
    real64 LowestSum;

    uint32 UsefulLength(real64 BestCost) const
    {
        uint32 Low = 2, High = MatchMaxLength;
        if (!(LowestSum / Low <= BestCost))
        {
            return 0;
        }
        if (LowestSum / High <= BestCost)
        {
            return High;
        }
        while (High - Low > 1) // LowestSum / Low is at most BestCost, LowestSum / High above it
        {
            uint32 Middle = (Low + High) / 2;
            *(LowestSum / Middle <= BestCost ? &Low : &High) = Middle;
        }
        return Low;
    }

    bool CostWithin(uint32 Code, uint32 Length, uint32 D, real64, real64 *Cost) const
    {
        *Cost = Tavik0MatchSum(State, State->Context, Code, D) / Length;
        return true;
    }
};

static Tavik0MatchCosts MakeTavik0MatchCosts(const Tavik0Compressor *State)
{
    real64 Length = LowestTavik0SymbolCost(Tavik0LengthModel(State, State->Context), Tavik0LengthAlphabet, true);
    real64 Distance = LowestTavik0SymbolCost(State->DistLowModel, State->DistLowAlphabet, false) +
                      LowestTavik0SymbolCost(State->DistHighModel, State->DistHighAlphabet, false);
    return {State, Length + Distance};
}

static real64 Tavik0ByteCost(const Tavik0Compressor *State, uint8 Byte)
{
    return Tavik0SymbolCost(State->LiteralModel, Byte, Tavik0LiteralAlphabet);
}

static void Tavik0EncodeSymbol(ArithModel *Model, ArithEncoder *Encoder, uint32 Symbol, uint32 Alphabet)
{
    if (ArithEncodeSymbol(Model, Encoder, Symbol) == NewSymbolEscape)
    {
        ArithEncodeUniform(Encoder, Symbol, Alphabet);
    }
}

// For a short match: whether its bytes as literals, or a literal followed by
// the match at the next position, promise a lower cost.
static bool Tavik0PrefersLiteral(Tavik0Compressor *State, const uint8 *P, uint32 N, const LzMatch *Match,
                                 real64 FlagCost, real64 LiteralCost)
{
    uint32 D = (uint32)(P - Match->Source - 1);
    real64 MatchCost = Tavik0MatchSum(State, State->Context, Match->Code, D);

    real64 LitRun = LiteralCost;
    uint32 Tried = 1;
    for (; Tried < Match->Length && !(MatchCost < LitRun); ++Tried)
    {
        AdjustArithModelCount(State->LiteralModel, P[Tried - 1], 1);
        LitRun = LitRun + Tavik0ByteCost(State, P[Tried]) + FlagCost;
    }
    while (--Tried >= 1)
    {
        AdjustArithModelCount(State->LiteralModel, P[Tried - 1], -1);
    }
    if (LitRun < MatchCost)
    {
        return true;
    }

    Tavik0MatchCosts Costs = MakeTavik0MatchCosts(State);
    const LzMatch *Ahead = LookAheadMatch(&State->Match, State->Position + 1, P + 1, N - 1,
                                          Tavik0ByteCost(State, P[1]) + FlagCost, &Costs);
    if (Ahead->Length <= 1)
    {
        return false;
    }
    uint32 D2 = (uint32)(P + 1 - Ahead->Source - 1);
    real64 Cost2 = LiteralCost + Tavik0MatchSum(State, 0, Ahead->Code, D2);
    return Match->Length / MatchCost < (Ahead->Length + 1) / Cost2;
}

static uint32 Tavik0CodeLiteral(Tavik0Compressor *State, ArithEncoder *Encoder, const uint8 *P)
{
    ++State->Position;
    UpdateTavik0Alphabet(State);
    Tavik0EncodeSymbol(Tavik0LengthModel(State, State->Context), Encoder, 0, Tavik0LengthAlphabet);
    State->Context = 0;
    Tavik0EncodeSymbol(State->LiteralModel, Encoder, P[0], Tavik0LiteralAlphabet);
    return 1;
}

static uint32 Tavik0CodeMatch(Tavik0Compressor *State, ArithEncoder *Encoder, const uint8 *P, uint32 N,
                              const LzMatch *Match)
{
    uint32 D = (uint32)(P - Match->Source - 1);
    uint32 Length = Match->Length;
    Tavik0EncodeSymbol(Tavik0LengthModel(State, State->Context), Encoder, Match->Code + 1, Tavik0LengthAlphabet);
    Tavik0EncodeSymbol(State->DistLowModel, Encoder, D & 3, State->DistLowAlphabet);
    Tavik0EncodeSymbol(State->DistHighModel, Encoder, D >> 2, State->DistHighAlphabet);
    State->Context = Match->Code + 1;
    State->Position += Length;
    UpdateTavik0Alphabet(State);
    InsertMatchedPositions(&State->Match, P, N, Length);
    return Length;
}

static uint32 Tavik0EncodeStep(Tavik0Compressor *State, ArithEncoder *Encoder, const uint8 *P, uint32 N)
{
    real64 FlagCost = Tavik0SymbolCost(Tavik0LengthModel(State, State->Context), 0, Tavik0LengthAlphabet);
    real64 LiteralCost = Tavik0ByteCost(State, P[0]) + FlagCost;
    LzMatch Match;
    Tavik0MatchCosts Costs = MakeTavik0MatchCosts(State);
    FindMatchAt(&State->Match, State->Position, P, N, LiteralCost, &Costs, &Match);
    InsertMatchPositions(&State->Match, P, N);

    if (Match.Length < 2 ||
        (Match.Length < 6 && Tavik0PrefersLiteral(State, P, N, &Match, FlagCost, LiteralCost)))
    {
        return Tavik0CodeLiteral(State, Encoder, P);
    }
    return Tavik0CodeMatch(State, Encoder, P, N, &Match);
}

void Tavik0Sizes(int32 OwnerOffset, int32 CoderMemberOffset, uint32 TotalBytes, int32 ContentCount)
{
    int32 Record = MultiAllocInnerPointer(OwnerOffset, CoderMemberOffset, sizeof(Tavik0Coder));
    MultiAllocInnerPointer(Record, offsetof(Tavik0Coder, SymbolMap), GetTavik0SymbolMapSize());
    MultiAllocInnerPointer(Record, offsetof(Tavik0Coder, State),
                           GetTavik0StateSize(Tavik0LiteralAlphabet - 1, Tavik0LiteralAlphabet, Tavik0Window));
    PlanCompressedBlockOutput(Record, offsetof(Tavik0Coder, Block), TotalBytes, ContentCount);
}

void Tavik0Start(Tavik0Coder *Coder, int32 ContentCount)
{
    BeginArithEncoder(&Coder->Encoder, (uint32 *)StartCompressedBlock(&Coder->Block, ContentCount));
}

// Keeps room for Needed more bytes after the words written and the bits
// buffered and deferred.
static bool Tavik0EnsureRoom(Tavik0Coder *Coder, uint32 Needed)
{
    ArithEncoder *Encoder = &Coder->Encoder;
    uint32 *Before = (uint32 *)Coder->Block.Output.Buffer;
    uint64 Pending = ((uint64)Encoder->BitCount + Encoder->FollowCount + 7) / 8 + 4;
    if (Pending > 0x7FFFFFFF ||
        !EnsureCompressedBlockRoom(&Coder->Block, 4 * (uint32)(Encoder->Cursor - Before), (uint32)Pending + Needed))
    {
        Coder->Block.Failed = true;
        return false;
    }
    uint32 *After = (uint32 *)Coder->Block.Output.Buffer;
    Encoder->Cursor = After + (Encoder->Cursor - Before);
    Encoder->Start = After + (Encoder->Start - Before);
    return true;
}

static void WriteTavik0ContentHeader(Tavik0Coder *Coder)
{
    Tavik0Compressor *State = Coder->State;
    uint32 Literal = GetArithModelUniqueCount(State->LiteralModel) + 1;
    uint32 High = GetArithModelUniqueCount(State->DistHighModel) + 1;
    uint32 Lengths[Tavik0LengthModelCount];
    for (uint32 Index = 0; Index < Tavik0LengthModelCount; ++Index)
    {
        Lengths[Index] = GetArithModelUniqueCount(Tavik0LengthModel(State, Index)) + 1;
    }
    EndCompressedContent(&Coder->Block, Tavik0Window, Literal, High, Lengths);
}

bool32 Tavik0CompressBlock(Tavik0Coder *Coder, uint32 Size, const uint8 *Data)
{
    if (!BeginCompressedContent(&Coder->Block))
    {
        return false;
    }
    InitTavik0Compressor(Coder->State, Coder->SymbolMap, Size, Data);
    for (const uint8 *P = Data, *End = Data + Size; P < End;)
    {
        if (!Tavik0EnsureRoom(Coder, Tavik0TokenBytes))
        {
            return false;
        }
        P += Tavik0EncodeStep(Coder->State, &Coder->Encoder, P, (uint32)(End - P));
    }
    WriteTavik0ContentHeader(Coder);
    return true;
}

uint32 Tavik0Finish(Tavik0Coder *Coder, uint8 **Buffer)
{
    *Buffer = 0;
    if (Coder->Block.Failed || !Tavik0EnsureRoom(Coder, 8))
    {
        return 0;
    }
    EndArithEncoder(&Coder->Encoder);
    *Buffer = Coder->Block.Output.Buffer;
    return (uint32)((uint8 *)Coder->Encoder.Cursor - *Buffer);
}

void Tavik0ReleaseOutput(Tavik0Coder *Coder)
{
    ReleaseCompressedOutput(&Coder->Block.Output);
}
