// Tavik-1 and Tavik-0 against xz -9 (LZMA2, 256 KB dictionary), zstd -19
// with a window log of 18, zlib -9 and lz4hc on a deterministic corpus shaped
// like the sections of exported TS2 files: float vertex arrays, u16 index
// buffers, type definitions with their strings, animation curves and 8-bit
// textures. Every codec compresses the same contents one by one; the counters
// give the compressed size per kind of data and in total, and the time gives
// MB/s. BM_Kind then puts the two Tavik encoders and xz side by side on one
// kind of data at a time (vertex floats, scene text, runs, random bytes, a
// period of three bytes, floats sharing one 4-byte key) at 1 and 8 MiB, to
// compare their speed and show that time per byte does not grow with the size.

#include "rt/tessom_file_codecs.h"
#include "rt/tessom_file_format.h"
#include "rt/tessom_match_finder.h"
#include "rt/tessom_memory.h"
#include "tests/support/tavik_corpus.h"

#include <benchmark/benchmark.h>
#include <lz4hc.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char *const KindNames[CorpusContentKindCount] = {"floats", "indices", "definitions", "textures"};

const std::vector<CorpusSection> &Corpus()
{
    static std::vector<CorpusSection> Sections;
    if (Sections.empty())
    {
        CorpusRandom Rng = {0x1234567};
        size_t Total = 0;
        while (Total < 21 * 1000 * 1000)
        {
            size_t Before = Sections.size();
            AppendCorpusFile(&Sections, &Rng, BenchCorpusFileScale());
            for (size_t Index = Before; Index < Sections.size(); ++Index)
            {
                for (const CorpusContent &Content : Sections[Index].Streams)
                {
                    Total += Content.Data.size();
                }
            }
        }
    }
    return Sections;
}

uint64 CorpusBytes()
{
    uint64 Total = 0;
    for (const CorpusSection &Section : Corpus())
    {
        for (const CorpusContent &Content : Section.Streams)
        {
            Total += Content.Data.size();
        }
    }
    return Total;
}

// Each Tavik input gets the file compressor's spare bytes after it, zeroed.
Bytes PaddedInput(const CorpusContent &Content)
{
    Bytes Input(Content.Data);
    Input.resize(Content.Data.size() + CompressorInputPadding, 0);
    return Input;
}

void Report(benchmark::State &State, const uint64 (&PerKind)[CorpusContentKindCount])
{
    uint64 Total = 0;
    for (int Kind = 0; Kind < CorpusContentKindCount; ++Kind)
    {
        State.counters[std::string("out_") + KindNames[Kind]] = (double)PerKind[Kind];
        Total += PerKind[Kind];
    }
    uint64 In = CorpusBytes();
    State.counters["in_bytes"] = (double)In;
    State.counters["out_bytes"] = (double)Total;
    State.counters["ratio"] = (double)In / (double)Total;
    State.SetBytesProcessed((int64_t)(In * State.iterations()));
}

struct CoderOwner
{
    void *Coder;
};

// One block of the one content of Size bytes at Input (padded), through the
// file compressor's link to the codec; gives the stored size.
uint32 CompressOneContent(int32 Type, uint32 Size, const uint8 *Input)
{
    CoderOwner *Owner = nullptr;
    PlanFileCodec(Type, MultiAllocPointer(&Owner, sizeof(CoderOwner)), offsetof(CoderOwner, Coder), Size, 1);
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        abort();
    }
    StartFileCodec(Type, Owner->Coder, 1);
    CompressFileCodecBlock(Type, Owner->Coder, Size, Input);
    const uint8 *Stored;
    uint32 StoredSize = FinishFileCodec(Type, Owner->Coder, &Stored);
    ReleaseFileCodec(Type, Owner->Coder);
    TessomDeallocate(Owner);
    return StoredSize;
}

// Like the peers, Tavik codes every non-empty content apart: one block of
// one content each (its 12-byte header included in the size), through the
// file compressor's link to the codec.
void RunTavik(benchmark::State &State, int32 Type)
{
    std::vector<const CorpusContent *> Contents;
    std::vector<Bytes> Inputs;
    for (const CorpusSection &Section : Corpus())
    {
        for (const CorpusContent &Content : Section.Streams)
        {
            if (!Content.Data.empty())
            {
                Contents.push_back(&Content);
                Inputs.push_back(PaddedInput(Content));
            }
        }
    }
    uint64 PerKind[CorpusContentKindCount] = {};
    for (auto _ : State)
    {
        memset(PerKind, 0, sizeof PerKind);
        for (size_t Index = 0; Index < Contents.size(); ++Index)
        {
            PerKind[Contents[Index]->Kind] +=
                CompressOneContent(Type, (uint32)Contents[Index]->Data.size(), Inputs[Index].data());
        }
    }
    Report(State, PerKind);
}

void BM_Tavik1(benchmark::State &State)
{
    RunTavik(State, FileCompressionTavik1);
}

void BM_Tavik0(benchmark::State &State)
{
    RunTavik(State, FileCompressionTavik0);
}

// A peer codes every non-empty content on its own.
template <typename Codec> void RunPeer(benchmark::State &State, Codec Compress)
{
    const std::vector<CorpusSection> &Sections = Corpus();
    uint64 PerKind[CorpusContentKindCount] = {};
    Bytes Out;
    for (auto _ : State)
    {
        memset(PerKind, 0, sizeof PerKind);
        for (const CorpusSection &Section : Sections)
        {
            for (const CorpusContent &Content : Section.Streams)
            {
                if (!Content.Data.empty())
                {
                    PerKind[Content.Kind] += Compress(Content.Data, &Out);
                }
            }
        }
    }
    Report(State, PerKind);
}

// xz -9 with a 256 KB dictionary (the window of the Tavik encoders).
size_t CompressXz(const Bytes &In, Bytes *Out)
{
    lzma_options_lzma Options;
    lzma_lzma_preset(&Options, 9);
    Options.dict_size = 256 * 1024;
    lzma_filter Filters[2] = {{LZMA_FILTER_LZMA2, &Options}, {LZMA_VLI_UNKNOWN, nullptr}};
    Out->resize(lzma_stream_buffer_bound(In.size()));
    size_t Size = 0;
    if (lzma_stream_buffer_encode(Filters, LZMA_CHECK_NONE, nullptr, In.data(), In.size(), Out->data(), &Size,
                                  Out->size()) != LZMA_OK)
    {
        abort();
    }
    return Size;
}

void BM_Xz(benchmark::State &State)
{
    RunPeer(State, CompressXz);
}

enum KindCodec
{
    KindCodecXz,
    KindCodecTavik1,
    KindCodecTavik0
};

// Args: the codec (KindCodec), the size, and the kind of data
// (TavikInputKind, or TavikInputKindCount for floats sharing one 4-byte key).
void BM_Kind(benchmark::State &State)
{
    int Codec = (int)State.range(0);
    uint32 Size = (uint32)State.range(1);
    int Kind = (int)State.range(2);
    Bytes Input = Kind == TavikInputKindCount ? MakeCommonKeyFloats(Size, 99)
                                              : MakeTavikInput((TavikInputKind)Kind, Size, 5);
    const char *Name = Kind == TavikInputKindCount ? "common-key floats" : TavikInputName((TavikInputKind)Kind);
    State.SetLabel(std::string(Name) +
                   (Codec == KindCodecXz ? ", xz" : Codec == KindCodecTavik1 ? ", Tavik-1" : ", Tavik-0"));
    Bytes Out;
    Bytes Padded(Input);
    Padded.resize(Size + CompressorInputPadding, 0);
    size_t Stored = 0;
    for (auto _ : State)
    {
        Stored = Codec == KindCodecXz ? CompressXz(Input, &Out)
                                      : CompressOneContent(Codec == KindCodecTavik1 ? FileCompressionTavik1
                                                                                    : FileCompressionTavik0,
                                                           Size, Padded.data());
    }
    State.counters["out_bytes"] = (double)Stored;
    State.counters["ratio"] = (double)Size / (double)Stored;
    State.SetBytesProcessed((int64_t)Size * State.iterations());
}

void BM_Zstd19(benchmark::State &State)
{
    ZSTD_CCtx *Context = ZSTD_createCCtx();
    RunPeer(State, [Context](const Bytes &In, Bytes *Out) -> size_t {
        ZSTD_CCtx_reset(Context, ZSTD_reset_session_and_parameters);
        ZSTD_CCtx_setParameter(Context, ZSTD_c_compressionLevel, 19);
        ZSTD_CCtx_setParameter(Context, ZSTD_c_windowLog, 18);
        Out->resize(ZSTD_compressBound(In.size()));
        size_t Size = ZSTD_compress2(Context, Out->data(), Out->size(), In.data(), In.size());
        if (ZSTD_isError(Size))
        {
            abort();
        }
        return Size;
    });
    ZSTD_freeCCtx(Context);
}

void BM_Zlib9(benchmark::State &State)
{
    RunPeer(State, [](const Bytes &In, Bytes *Out) -> size_t {
        uLongf Size = compressBound((uLong)In.size());
        Out->resize(Size);
        if (compress2(Out->data(), &Size, In.data(), (uLong)In.size(), 9) != Z_OK)
        {
            abort();
        }
        return Size;
    });
}

void BM_Lz4Hc(benchmark::State &State)
{
    RunPeer(State, [](const Bytes &In, Bytes *Out) -> size_t {
        Out->resize(LZ4_compressBound((int)In.size()));
        int Size = LZ4_compress_HC((const char *)In.data(), (char *)Out->data(), (int)In.size(), (int)Out->size(),
                                   LZ4HC_CLEVEL_DEFAULT);
        if (Size <= 0)
        {
            abort();
        }
        return (size_t)Size;
    });
}
} // namespace

BENCHMARK(BM_Tavik1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tavik0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xz)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zstd19)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zlib9)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4Hc)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind)
    ->ArgsProduct({{KindCodecXz, KindCodecTavik1, KindCodecTavik0},
                   {1 << 20, 8 << 20},
                   {TavikInputVertexFloats, TavikInputText, TavikInputRuns, TavikInputRandom, TavikInputPeriodic,
                    TavikInputKindCount}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
