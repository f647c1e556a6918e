// Object tree writer: a tree of 1,000,000 small objects (materials) naming
// 200,000 distinct texts, a quarter of them with a two-map array that refers
// to other materials, all sharing 1,000 textures, written into an
// eight-section file builder. Reports objects/s and the peak of the heap
// blocks taken through the allocation hooks during one write (the writer's
// placement table, maps, texts and scratch, and the builder's fixup pools;
// not the tree itself).

#include "rt/tessom_data_type_io.h"
#include "rt/tessom_file_operations.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_object_types.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

const int32 ObjectCount = 1000000;
const int32 DistinctTexts = 200000;

struct MaterialTree
{
    std::vector<std::string> Names;
    std::vector<texture> Textures;
    std::vector<material> Materials;
    std::vector<material_map> Maps;
    std::vector<material *> Pointers;
    FileInfo Info;

    MaterialTree() : Names(DistinctTexts), Textures(1000), Materials(ObjectCount), Maps(ObjectCount / 2),
                     Pointers(ObjectCount)
    {
        for (int32 Index = 0; Index < DistinctTexts; ++Index)
        {
            char Name[32];
            std::snprintf(Name, sizeof(Name), "lambert%d_SG", Index * 7);
            Names[Index] = Name;
        }
        for (texture &Texture : Textures)
            MakeEmptyDataTypeObject(TextureType, &Texture);
        for (int32 Index = 0; Index < ObjectCount; ++Index)
        {
            material &Material = Materials[Index];
            Material = {Names[Index % DistinctTexts].c_str(), 0, 0, &Textures[Index % 1000], {0, 0}};
            if (Index % 4 == 0)
            {
                // Maps refer to materials without maps, so chains stay short.
                material_map *Pair = &Maps[Index / 2];
                Pair[0] = {"Diffuse", &Materials[(Index % 997) * 4 + 1]};
                Pair[1] = {"Bump", &Materials[(Index % 991) * 4 + 2]};
                Material.MapCount = 2;
                Material.Maps = Pair;
            }
            Pointers[Index] = &Material;
        }
        MakeEmptyDataTypeObject(FileInfoType, &Info);
        Info.MaterialCount = ObjectCount;
        Info.Materials = Pointers.data();
    }
};

const MaterialTree &Tree()
{
    static MaterialTree Built;
    return Built;
}

bool WriteOnce(const FileInfo *Info)
{
    FileBuilder *Builder = NewFileBuilder(8, 0x80000013, TemporaryDirectory(), "tessom_tree_bench");
    DataTreeWriter *Writer = BeginDataTreeWriter(FileInfoType, Info, 6, 0);
    bool Written = Builder && Writer && WriteTreeIntoFileBuilder(Writer, Builder);
    EndDataTreeWriter(Writer);
    DiscardFileBuilder(Builder);
    return Written;
}

// Live and peak bytes of the blocks taken through the hooks.
struct HeapWatch
{
    static AllocationCallbackPair Previous;
    static uint64 Live, Peak;
    static void *Allocate(const char *File, int32 Line, uint32 Alignment, uint32 Size)
    {
        void *Block = Previous.Allocate(File, Line, Alignment, Size);
        if (Block && (Live += Size) > Peak)
            Peak = Live;
        return Block;
    }
    static void Deallocate(const char *File, int32 Line, void *Pointer)
    {
        if (Pointer)
            Live -= (reinterpret_cast<TrackedBlockHeader *>(Pointer) - 1)->RequestedSize;
        Previous.Deallocate(File, Line, Pointer);
    }
};
AllocationCallbackPair HeapWatch::Previous;
uint64 HeapWatch::Live, HeapWatch::Peak;

void TreeWriterWritesSmallObjects(benchmark::State &State)
{
    const FileInfo *Info = &Tree().Info;
    HeapWatch::Previous = AllocationCallbacks;
    HeapWatch::Live = HeapWatch::Peak = 0;
    AllocationCallbacks = {HeapWatch::Allocate, HeapWatch::Deallocate};
    bool Written = WriteOnce(Info);
    AllocationCallbacks = HeapWatch::Previous;
    if (!Written)
        State.SkipWithError("the tree could not be written");
    for (auto _ : State)
        benchmark::DoNotOptimize(WriteOnce(Info));
    State.counters["objects/s"] = benchmark::Counter((double)ObjectCount, benchmark::Counter::kIsIterationInvariantRate);
    State.counters["PeakMB"] = (double)HeapWatch::Peak / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(TreeWriterWritesSmallObjects)->Unit(benchmark::kMillisecond);
