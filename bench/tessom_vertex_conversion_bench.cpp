// Vertex conversion by member name, the hot path of every mesh operation:
// each of the 29 standard layouts converted into a wide layout and back,
// with the conversion plan cache and without it.

#include "rt/tessom_variant_builder.h"
#include "rt/tessom_vertex_data.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// Times member-by-member conversion between each standard vertex layout and one wide layout, in
// both directions. Each vertex is converted into the wide buffer and then merged back from it, so
// the two buffers carry their contents from one layout and iteration to the next. The benchmark's
// argument turns the plan cache on or off for the whole run.
const MemberDefinition WideLayout[] = {
    DefineMember(Real32Member, "Position", 0, 3),
    DefineMember(Real32Member, "Normal", 0, 3),
    DefineMember(Real32Member, "Tangent", 0, 3),
    DefineMember(Real32Member, "Binormal", 0, 3),
    DefineMember(Real32Member, "TangentBinormalCross", 0, 3),
    DefineMember(NormalUInt8Member, "BoneWeights", 0, 4),
    DefineMember(UInt8Member, "BoneIndices", 0, 4),
    DefineMember(Real32Member, "TextureCoordinates0", 0, 2),
    DefineMember(Real32Member, "TextureCoordinates1", 0, 2),
    DefineMember(Real32Member, "TextureCoordinates2", 0, 2),
    DefineMember(Real32Member, "TextureCoordinates3", 0, 2),
    DefineMember(Real32Member, "DiffuseColor0", 0, 4),
    DefineMember(Real32Member, "DiffuseColor1", 0, 4),
    DefineMember(EndMember),
};

const int32 VerticesPerLayout = 64;

void ConvertStandardAndWideLayouts(benchmark::State &State)
{
    SetConversionPlanCache(State.range(0) != 0);
    uint32 WideSize = GetTotalObjectSize(WideLayout);
    std::vector<uint8> Wide(WideSize * VerticesPerLayout, 0x3F);
    // Vertices are packed at the current layout's own size, so 128 bytes is the largest standard
    // vertex this buffer can hold. The fill byte makes each real32 about 0.747, an ordinary finite
    // value.
    std::vector<uint8> Standard(128 * VerticesPerLayout, 0x3F);
    for (auto _ : State)
    {
        for (const MemberDefinition *Layout : StandardVertexLayouts)
        {
            uint32 Size = GetTotalObjectSize(Layout);
            for (int32 V = 0; V < VerticesPerLayout; ++V)
            {
                ConvertObject(Layout, &Standard[V * Size], WideLayout, &Wide[V * WideSize]);
                MergeObject(WideLayout, &Wide[V * WideSize], Layout, &Standard[V * Size]);
            }
        }
        benchmark::ClobberMemory();
    }
    // Counts both directions: 29 layouts x 64 vertices x 2 is 3712 conversions per iteration.
    State.SetItemsProcessed(State.iterations() * StandardVertexLayoutCount * VerticesPerLayout * 2);
    SetConversionPlanCache(true);
}
BENCHMARK(ConvertStandardAndWideLayouts)->ArgName("plan_cache")->Arg(1)->Arg(0);

} // namespace
