// CRC-32 of one 64 MB buffer: ours against zlib's crc32.

#include "rt/tessom_crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace
{

// Times two CRC-32 routines over one shared buffer of pseudo-random bytes, built on first use and
// then reused, so both hash identical input.
const std::vector<uint8> &SixtyFourMegabytes()
{
    static std::vector<uint8> Buffer = [] {
        std::vector<uint8> Bytes(64u << 20);
        // The fixed seed gives the same bytes on every run.
        std::mt19937 Random(1);
        for (uint8 &Byte : Bytes)
        {
            Byte = (uint8)Random();
        }
        return Bytes;
    }();
    return Buffer;
}

void TessomCRC32(benchmark::State &State)
{
    // Fetched ahead of the loop, so filling the buffer on first use is not timed.
    const std::vector<uint8> &Buffer = SixtyFourMegabytes();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(FinishCRC32(UpdateCRC32(StartCRC32(), (uint32)Buffer.size(), Buffer.data())));
    }
    // The total needs 64 bits: 64 passes over 67,108,864 bytes already reach 2^32.
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Buffer.size());
}

void ZlibCRC32(benchmark::State &State)
{
    const std::vector<uint8> &Buffer = SixtyFourMegabytes();
    for (auto _ : State)
    {
        // The 0 is zlib's starting CRC, so each pass is independent of the last.
        benchmark::DoNotOptimize(crc32(0, Buffer.data(), (uInt)Buffer.size()));
    }
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Buffer.size());
}

BENCHMARK(TessomCRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCRC32)->Unit(benchmark::kMillisecond);

} // namespace
