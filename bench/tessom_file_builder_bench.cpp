// The file builder appending 100 MB into one section, in small and in large
// pieces, and writing the file; against writing the same bytes with stdio.

#include "rt/tessom_file_builder.h"
#include "rt/tessom_file_operations.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

const uint32 TotalBytes = 100u << 20;

std::string OutputPath()
{
    return std::string(TemporaryDirectory()) + "tessom_bench_output.ts2";
}

const std::vector<uint8> &Piece(uint32 Size)
{
    static std::vector<uint8> Bytes;
    if (Bytes.size() < Size)
    {
        Bytes.resize(Size);
        for (size_t Index = 0; Index < Bytes.size(); ++Index)
        {
            Bytes[Index] = (uint8)(Index * 31 + 7);
        }
    }
    return Bytes;
}

// Range(0): bytes per append (a multiple of the alignment, so no padding).
void FileBuilderAppendAndWrite(benchmark::State &State)
{
    uint32 PieceSize = (uint32)State.range(0);
    const uint8 *Data = Piece(PieceSize).data();
    std::string Output = OutputPath();
    for (auto _ : State)
    {
        FileBuilder *Builder = NewFileBuilder(8, 0x80000013u, TemporaryDirectory(), "TessomBench");
        for (uint32 Appended = 0; Appended < TotalBytes; Appended += PieceSize)
        {
            AppendSectionData(Builder, 1, 0, PieceSize, Data);
        }
        if (!WriteFileBuilderToPath(Builder, Output.c_str()))
        {
            State.SkipWithError("the file builder failed");
            break;
        }
    }
    RemoveFile(Output.c_str());
    State.SetBytesProcessed((int64_t)State.iterations() * TotalBytes);
}

// The peer: the same bytes in the same pieces through stdio into one file.
void StdioWrite(benchmark::State &State)
{
    uint32 PieceSize = (uint32)State.range(0);
    const uint8 *Data = Piece(PieceSize).data();
    std::string Output = OutputPath();
    for (auto _ : State)
    {
        FILE *File = std::fopen(Output.c_str(), "wb");
        for (uint32 Appended = 0; Appended < TotalBytes; Appended += PieceSize)
        {
            std::fwrite(Data, 1, PieceSize, File);
        }
        std::fclose(File);
    }
    RemoveFile(Output.c_str());
    State.SetBytesProcessed((int64_t)State.iterations() * TotalBytes);
}

BENCHMARK(FileBuilderAppendAndWrite)->Arg(16)->Arg(256)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(StdioWrite)->Arg(16)->Arg(256)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
