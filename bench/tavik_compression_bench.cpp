// Tavik-1 and Tavik-0 against xz (LZMA2, 256 KB dictionary), zstd -19 with a
// window log of 18, zlib -9 and lz4hc on a deterministic corpus shaped like
// the sections of exported TS2 files: float vertex arrays, u16 index buffers,
// type definitions with their strings, animation curves and 8-bit textures.
// Every codec compresses the same contents one by one; the counters give the compressed size per
// kind of data and in total, and the time gives MB/s.

#include "rt/tessom_file_codecs.h"
#include "rt/tessom_file_format.h"
#include "rt/tessom_match_finder.h"
#include "rt/tessom_memory.h"

#include <benchmark/benchmark.h>
#include <lz4hc.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8> Bytes;

enum ContentKind
{
    KindFloats,
    KindIndices,
    KindDefinitions,
    KindTexture,
    KindCount
};
const char *const KindNames[KindCount] = {"floats", "indices", "definitions", "textures"};

struct CorpusContent
{
    ContentKind Kind;
    Bytes Data;
};

// One section: its three streams (32-bit, 16-bit, 8-bit data).
struct CorpusSection
{
    CorpusContent Streams[3];
};

struct Random
{
    uint32 State;
    uint32 Next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    float Unit() { return (Next() >> 8) * (1.0f / 16777216.0f); }
};

template <typename T> void Append(Bytes *Out, T Value)
{
    uint8 Raw[sizeof(T)];
    memcpy(Raw, &Value, sizeof(T));
    Out->insert(Out->end(), Raw, Raw + sizeof(T));
}

// A parametric surface of Rows x Columns vertices, each position, normal,
// tangent (w = 1), uv and four bone weights, as an exporter writes them.
void AppendSurface(Bytes *Floats, Random *Rng, int Rows, int Columns, int Shape)
{
    float Radius = 0.5f + 2.0f * Rng->Unit();
    float Offset[3] = {10.0f * Rng->Unit(), 10.0f * Rng->Unit(), 10.0f * Rng->Unit()};
    for (int Row = 0; Row < Rows; ++Row)
    {
        for (int Column = 0; Column < Columns; ++Column)
        {
            float U = (float)Column / (Columns - 1), V = (float)Row / (Rows - 1);
            float Theta = U * 6.2831853f, Phi = V * 3.1415926f;
            float N[3] = {std::sin(Phi) * std::cos(Theta), std::cos(Phi), std::sin(Phi) * std::sin(Theta)};
            float P[3];
            if (Shape == 0) // sphere
            {
                for (int Axis = 0; Axis < 3; ++Axis)
                {
                    P[Axis] = Offset[Axis] + Radius * N[Axis];
                }
            }
            else // height field
            {
                P[0] = Offset[0] + U * 8.0f;
                P[1] = Offset[1] + 0.3f * std::sin(U * 17.0f) * std::cos(V * 11.0f);
                P[2] = Offset[2] + V * 8.0f;
                N[0] = 0.0f;
                N[1] = 1.0f;
                N[2] = 0.0f;
            }
            for (float Value : P)
            {
                Append(Floats, Value);
            }
            for (float Value : N)
            {
                Append(Floats, Value);
            }
            float Tangent[4] = {-std::sin(Theta), 0.0f, std::cos(Theta), 1.0f};
            for (float Value : Tangent)
            {
                Append(Floats, Value);
            }
            Append(Floats, U);
            Append(Floats, 1.0f - V);
            bool Blended = Rng->Next() % 4 == 0;
            float First = Blended ? 0.5f + 0.5f * Rng->Unit() : 1.0f;
            float Weights[4] = {First, 1.0f - First, 0.0f, 0.0f};
            for (float Value : Weights)
            {
                Append(Floats, Value);
            }
        }
    }
}

// Triangle list of a Rows x Columns grid, row by row, as u16 indices.
void AppendGridIndices(Bytes *Indices, int Rows, int Columns, int Base)
{
    for (int Row = 0; Row + 1 < Rows; ++Row)
    {
        for (int Column = 0; Column + 1 < Columns; ++Column)
        {
            int A = Base + Row * Columns + Column, B = A + 1, C = A + Columns, D = C + 1;
            for (int Index : {A, C, B, B, C, D})
            {
                Append(Indices, (uint16)Index);
            }
        }
    }
}

// Triangles of a welded irregular mesh: indices near each other, no pattern.
void AppendScatteredIndices(Bytes *Indices, Random *Rng, int Triangles, int VertexCount)
{
    int Cursor = 0;
    for (int Triangle = 0; Triangle < Triangles; ++Triangle)
    {
        Cursor = (Cursor + (int)(Rng->Next() % 7)) % (VertexCount - 40);
        for (int Corner = 0; Corner < 3; ++Corner)
        {
            Append(Indices, (uint16)(Cursor + Rng->Next() % 40));
        }
    }
}

void AppendText(Bytes *Text, const std::string &Value)
{
    Text->insert(Text->end(), Value.begin(), Value.end());
    Text->push_back(0);
    while (Text->size() % 4)
    {
        Text->push_back(0);
    }
}

// The main section: member definitions and object records (32-bit) with
// the names, paths and type names they point at (8-bit).
void AppendDefinitions(Bytes *Words, Bytes *Text, Random *Rng, int Objects)
{
    static const char *const Members[] = {"Position", "Normal", "Tangent", "TextureCoordinates0", "BoneWeights",
                                          "BoneIndices", "Name", "ParentIndex", "Transform", "Flags",
                                          "InverseWorldTransform", "Material", "Texture", "Curve", "Knots",
                                          "Controls", "Degree", "Dimension", "TrackGroups", "ExtendedData"};
    static const char *const Parts[] = {"Spine", "Neck", "Head", "Clavicle", "UpperArm", "Forearm", "Hand",
                                        "Thigh", "Calf", "Foot", "Toe", "Finger", "Jaw", "Eye"};
    for (int Object = 0; Object < Objects; ++Object)
    {
        int MemberCount = 3 + Rng->Next() % 8;
        for (int Member = 0; Member < MemberCount; ++Member)
        {
            uint32 Which = Rng->Next() % 20;
            Append(Words, (uint32)(1 + Which % 9));           // member type
            Append(Words, (uint32)Text->size());              // name offset
            Append(Words, (uint32)(Which < 5 ? 0 : 0x400 + 64 * (Which % 6))); // referenced type
            Append(Words, (uint32)(Which % 3 == 0 ? 3 + Which % 2 : 0));       // array width
            Append(Words, (uint32)0);
            Append(Words, (uint32)0);
            AppendText(Text, Members[Which]);
        }
        std::string Name = std::string("Bip01_") + (Rng->Next() % 2 ? "L_" : "R_") + Parts[Rng->Next() % 14] +
                           std::to_string(Rng->Next() % 4);
        AppendText(Text, Name);
        AppendText(Text, "C:/Projects/Game/Art/Characters/Hero/" + Name + ".ma");
        // a bone: parent, transform flags, position, quaternion, identity scale-shear
        Append(Words, (uint32)(Object ? Rng->Next() % Object : 0xFFFFFFFF));
        Append(Words, (uint32)3);
        for (int Value = 0; Value < 3; ++Value)
        {
            Append(Words, 20.0f * Rng->Unit() - 10.0f);
        }
        float Q[4] = {Rng->Unit() - 0.5f, Rng->Unit() - 0.5f, Rng->Unit() - 0.5f, 1.0f};
        float Length = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3]);
        for (float Value : Q)
        {
            Append(Words, Value / Length);
        }
        for (int Value = 0; Value < 9; ++Value)
        {
            Append(Words, Value % 4 == 0 ? 1.0f : 0.0f);
        }
    }
}

// Animation curves: knots at a regular step and smooth control values.
void AppendCurves(Bytes *Words, Random *Rng, int Curves)
{
    for (int Curve = 0; Curve < Curves; ++Curve)
    {
        int Controls = 8 + Rng->Next() % 56;
        float Phase = Rng->Unit() * 6.0f, Speed = 0.05f + 0.3f * Rng->Unit();
        Append(Words, (uint32)Controls);
        for (int Knot = 0; Knot < Controls; ++Knot)
        {
            Append(Words, Knot / 30.0f);
        }
        for (int Control = 0; Control < Controls * 4; ++Control)
        {
            Append(Words, std::sin(Phase + Speed * Control));
        }
    }
}

// RGBA texels: smooth colour fields with noise, and a tangent-space normal
// map, each with its MIP chain.
void AppendTexture(Bytes *Texels, Random *Rng, int Size, bool NormalMap)
{
    float Base[3] = {Rng->Unit(), Rng->Unit(), Rng->Unit()};
    for (int Level = Size; Level >= 1; Level /= 2)
    {
        for (int Y = 0; Y < Level; ++Y)
        {
            for (int X = 0; X < Level; ++X)
            {
                float Fx = (float)X / Level, Fy = (float)Y / Level;
                float Wave = 0.5f + 0.25f * std::sin(Fx * 19.0f) + 0.25f * std::cos(Fy * 13.0f + Fx * 5.0f);
                int Noise = (int)(Rng->Next() % 9) - 4;
                if (NormalMap)
                {
                    Texels->push_back((uint8)(128 + 40 * std::sin(Fx * 31.0f) + Noise));
                    Texels->push_back((uint8)(128 + 40 * std::cos(Fy * 23.0f) + Noise));
                    Texels->push_back((uint8)(235 + Noise));
                    Texels->push_back(255);
                    continue;
                }
                for (float Channel : Base)
                {
                    int Value = (int)(255.0f * Channel * Wave) + Noise;
                    Texels->push_back((uint8)(Value < 0 ? 0 : Value > 255 ? 255 : Value));
                }
                Texels->push_back(Fx < 0.9f ? 255 : (uint8)(Rng->Next() & 0xFF));
            }
        }
    }
}

CorpusSection MakeSection(ContentKind Word, ContentKind Half, ContentKind Byte)
{
    CorpusSection Section;
    Section.Streams[0].Kind = Word;
    Section.Streams[1].Kind = Half;
    Section.Streams[2].Kind = Byte;
    return Section;
}

// One exported file: main, rigid vertex, index, deformable vertex and
// texture sections.
void AppendFile(std::vector<CorpusSection> *Sections, Random *Rng)
{
    CorpusSection Main = MakeSection(KindDefinitions, KindIndices, KindDefinitions);
    AppendDefinitions(&Main.Streams[0].Data, &Main.Streams[2].Data, Rng, 400);
    AppendCurves(&Main.Streams[0].Data, Rng, 300);
    for (int Value = 0; Value < 2000; ++Value)
    {
        Append(&Main.Streams[1].Data, (uint16)(Rng->Next() % 300)); // 16-bit bone indices
    }
    Sections->push_back(Main);

    CorpusSection Vertices = MakeSection(KindFloats, KindIndices, KindDefinitions);
    CorpusSection Indices = MakeSection(KindFloats, KindIndices, KindDefinitions);
    int Base = 0;
    for (int Mesh = 0; Mesh < 6; ++Mesh)
    {
        int Rows = 40 + Rng->Next() % 60, Columns = 40 + Rng->Next() % 60;
        AppendSurface(&Vertices.Streams[0].Data, Rng, Rows, Columns, Mesh % 2);
        if (Base + Rows * Columns > 65535)
        {
            Base = 0;
        }
        if (Mesh % 3 == 2)
        {
            AppendScatteredIndices(&Indices.Streams[1].Data, Rng, 2 * Rows * Columns, Rows * Columns);
        }
        else
        {
            AppendGridIndices(&Indices.Streams[1].Data, Rows, Columns, Base);
        }
        Base += Rows * Columns;
    }
    Sections->push_back(Vertices);
    Sections->push_back(Indices);

    CorpusSection Textures = MakeSection(KindDefinitions, KindIndices, KindTexture);
    AppendTexture(&Textures.Streams[2].Data, Rng, 256, false);
    AppendTexture(&Textures.Streams[2].Data, Rng, 256, true);
    AppendTexture(&Textures.Streams[2].Data, Rng, 128, false);
    Sections->push_back(Textures);
}

const std::vector<CorpusSection> &Corpus()
{
    static std::vector<CorpusSection> Sections;
    if (Sections.empty())
    {
        Random Rng = {0x1234567};
        size_t Total = 0;
        while (Total < 21 * 1000 * 1000)
        {
            size_t Before = Sections.size();
            AppendFile(&Sections, &Rng);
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

void Report(benchmark::State &State, const uint64 (&PerKind)[KindCount])
{
    uint64 Total = 0;
    for (int Kind = 0; Kind < KindCount; ++Kind)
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
    uint64 PerKind[KindCount] = {};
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

// Words of which every other one is 1.0f and the others noise that never
// repeats: one 4-byte key at every eighth position, each a search that finds
// only short matches, the case that makes an unbounded chain walk visit the
// whole window at every such position.
Bytes CommonKeyFloats(uint32 Size)
{
    Random Rng = {99};
    Bytes Floats;
    while (Floats.size() < Size)
    {
        Append(&Floats, 1.0f);
        Append(&Floats, Rng.Next());
    }
    Floats.resize(Size + CompressorInputPadding, 0);
    return Floats;
}

// Time per byte must not grow with the size: Args are the input size and
// the compression type.
void BM_TavikCommonKey(benchmark::State &State)
{
    uint32 Size = (uint32)State.range(0);
    int32 Type = (int32)State.range(1);
    Bytes Input = CommonKeyFloats(Size);
    uint32 Stored = 0;
    for (auto _ : State)
    {
        Stored = CompressOneContent(Type, Size, Input.data());
    }
    State.counters["out_bytes"] = Stored;
    State.SetBytesProcessed((int64_t)Size * State.iterations());
}

// A peer codes every non-empty content on its own.
template <typename Codec> void RunPeer(benchmark::State &State, Codec Compress)
{
    const std::vector<CorpusSection> &Sections = Corpus();
    uint64 PerKind[KindCount] = {};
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

void BM_Xz(benchmark::State &State)
{
    RunPeer(State, [](const Bytes &In, Bytes *Out) -> size_t {
        lzma_options_lzma Options;
        lzma_lzma_preset(&Options, 6);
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
    });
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
BENCHMARK(BM_TavikCommonKey)
    ->ArgsProduct({{1 << 18, 1 << 20, 1 << 22}, {FileCompressionTavik0, FileCompressionTavik1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xz)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zstd19)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zlib9)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4Hc)->Iterations(1)->Unit(benchmark::kMillisecond);
