// Pointer hash: 1,000,000 inserts and then 1,000,000 lookups, against
// std::unordered_map. Keys are the addresses of 1M small objects, taken in
// allocation order (as the tree writer meets arena objects) or shuffled.

#include "rt/tessom_pointer_hash.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{

// Each benchmark takes its key order from Keys before timing starts; every iteration then creates
// an empty table, fills it, looks the keys up in insertion order and destroys it, so setup and
// teardown count in the time.
const int32 KeyCount = 1000000;

std::vector<const void *> Keys(bool Shuffled)
{
    // Static, so the addresses stay valid after the return and both benchmarks hash the same ones.
    // Four int32 per key set neighbours 16 bytes apart: key 3 is element 12, at byte 48.
    static std::vector<int32> Objects(KeyCount * 4);
    std::vector<const void *> Result;
    for (int32 Index = 0; Index < KeyCount; ++Index)
        Result.push_back(&Objects[Index * 4]);
    // The fixed seed gives both tables the same shuffled order.
    if (Shuffled)
        std::shuffle(Result.begin(), Result.end(), std::mt19937(11));
    return Result;
}

void PointerHashInsertsAndLookups(benchmark::State &State)
{
    std::vector<const void *> Order = Keys(State.range(0) != 0);
    for (auto _ : State)
    {
        PointerHash *Hash = CreatePointerHash();
        for (const void *Key : Order)
            PointerHashInsert(Hash, Key, const_cast<void *>(Key));
        // DoNotOptimize keeps the compiler from dropping lookups whose results go unused.
        for (const void *Key : Order)
            benchmark::DoNotOptimize(PointerHashValue(Hash, Key));
        DestroyPointerHash(Hash);
    }
    // An insert and a lookup per key make 2,000,000 items an iteration; the 64-bit iteration count
    // comes first, so the product is not computed in int32.
    State.SetItemsProcessed(State.iterations() * KeyCount * 2);
}

void UnorderedMapInsertsAndLookups(benchmark::State &State)
{
    std::vector<const void *> Order = Keys(State.range(0) != 0);
    for (auto _ : State)
    {
        std::unordered_map<const void *, void *> Map;
        for (const void *Key : Order)
            Map.emplace(Key, const_cast<void *>(Key));
        // Dereferencing find's result unchecked relies on the loop above having inserted every
        // key.
        for (const void *Key : Order)
            benchmark::DoNotOptimize(Map.find(Key)->second);
    }
    State.SetItemsProcessed(State.iterations() * KeyCount * 2);
}

} // namespace

BENCHMARK(PointerHashInsertsAndLookups)->Arg(0)->Arg(1)->ArgName("shuffled")->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedMapInsertsAndLookups)->Arg(0)->Arg(1)->ArgName("shuffled")->Unit(benchmark::kMillisecond);
