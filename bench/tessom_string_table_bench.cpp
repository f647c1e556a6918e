// String table: 1,000,000 interns of which half repeat an earlier string,
// against std::unordered_set<std::string_view> over a block arena.

#include "rt/tessom_string_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{

// Times two ways of keeping one copy of each distinct string, both fed the same shuffled list of
// names. The list is built on first use and fetched by each benchmark before its timed loop, so
// generating it is not measured. Each iteration starts from an empty table and includes the cost
// of tearing it down.
const int32 InternCount = 1000000;

// Scene-like names ("joint_0001234_skin"), each used twice, in random order.
const std::vector<std::string> &InternSequence()
{
    static std::vector<std::string> Sequence;
    if (Sequence.empty())
    {
        std::vector<int32> Order;
        // Halving gives 0, 0, 1, 1 and so on up to 499999, so each id occurs exactly twice; the
        // fixed seed below repeats the same shuffle from run to run.
        for (int32 Index = 0; Index < InternCount; ++Index)
            Order.push_back(Index / 2);
        std::mt19937 Random(7);
        std::shuffle(Order.begin(), Order.end(), Random);
        const char *Kinds[] = {"joint", "pCube", "polySurfaceShape", "lambert", "file"};
        for (int32 Id : Order)
        {
            char Name[64];
            std::snprintf(Name, sizeof(Name), "%s_%07d_%s", Kinds[Id % 5], Id, (Id & 1) ? "skin" : "geo");
            Sequence.push_back(Name);
        }
    }
    return Sequence;
}

// The peer's storage: bump allocation in 4000-byte blocks, as the table does.
struct PeerArena
{
    std::vector<char *> Blocks;
    // Starts as if a block were full, so the first Copy allocates one before Blocks.back() is
    // used.
    size_t Used = 4000;
    const char *Copy(std::string_view Text)
    {
        if (Used + Text.size() + 1 > 4000)
        {
            // A text of 5000 characters gets a block of 5001 bytes; Used then ends at 5001, which
            // makes the next Copy open a new block.
            Blocks.push_back(new char[std::max<size_t>(4000, Text.size() + 1)]);
            Used = 0;
        }
        char *Place = Blocks.back() + Used;
        std::memcpy(Place, Text.data(), Text.size());
        Place[Text.size()] = 0;
        Used += Text.size() + 1;
        return Place;
    }
    ~PeerArena()
    {
        for (char *Block : Blocks)
            delete[] Block;
    }
};

void StringTableInterns(benchmark::State &State)
{
    const std::vector<std::string> &Sequence = InternSequence();
    for (auto _ : State)
    {
        StringTable *Table = NewStringTable();
        for (const std::string &Name : Sequence)
            benchmark::DoNotOptimize(InternString(Table, Name.c_str()));
        FreeStringTable(Table);
    }
    State.SetItemsProcessed(State.iterations() * InternCount);
}

void UnorderedSetInterns(benchmark::State &State)
{
    const std::vector<std::string> &Sequence = InternSequence();
    for (auto _ : State)
    {
        // Declared before Set so that it is destroyed after it: the set's keys are views into
        // these blocks.
        PeerArena Arena;
        std::unordered_set<std::string_view> Set;
        for (const std::string &Name : Sequence)
        {
            auto Found = Set.find(Name);
            if (Found == Set.end())
                Found = Set.insert(std::string_view(Arena.Copy(Name), Name.size())).first;
            benchmark::DoNotOptimize(Found->data());
        }
    }
    State.SetItemsProcessed(State.iterations() * InternCount);
}

} // namespace

BENCHMARK(StringTableInterns)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedSetInterns)->Unit(benchmark::kMillisecond);
