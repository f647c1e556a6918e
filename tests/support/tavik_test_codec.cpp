#include "tests/support/tavik_test_codec.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_tavik0.h"
#include "rt/tessom_tavik1.h"
#include "tests/support/tavik0_decoder.h"
#include "tests/support/tavik1_decoder.h"

#include <cstring>

namespace
{
template <typename Coder, typename Sizes, typename Start, typename Compress, typename Finish, typename Release>
Bytes RunCoder(const std::vector<Bytes> &Contents, uint8 Padding, uint32 Offset, uint32 PlanBytes, Sizes SizesOf, Start StartOf,
               Compress CompressOf, Finish FinishOf, Release ReleaseOf)
{
    uint32 Total = 0;
    for (const Bytes &Content : Contents)
    {
        Total += (uint32)Content.size();
    }
    Coder *Block = nullptr;
    SizesOf(&Block, PlanBytes ? PlanBytes : Total, (int32)Contents.size());
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return Bytes();
    }
    StartOf(Block, (int32)Contents.size());
    for (const Bytes &Content : Contents)
    {
        std::vector<uint32> Words((Offset + Content.size() + CompressorInputPadding + 3) / 4 + 1);
        uint8 *Input = (uint8 *)Words.data() + Offset;
        memset(Words.data(), Padding, Words.size() * 4);
        if (!Content.empty())
        {
            memcpy(Input, Content.data(), Content.size());
        }
        CompressOf(Block, (uint32)Content.size(), Input);
    }
    uint8 *Stored = nullptr;
    uint32 Size = FinishOf(Block, &Stored);
    Bytes Result(Stored, Stored + Size);
    ReleaseOf(Block);
    TessomDeallocate(Block);
    return Result;
}
} // namespace

Bytes CompressTavik(TavikKind Kind, const std::vector<Bytes> &Contents, uint8 Padding, uint32 Offset,
                    uint32 PlanBytes)
{
    if (Kind == TavikKind0)
    {
        return RunCoder<Tavik0Coder>(Contents, Padding, Offset, PlanBytes, Tavik0Sizes, Tavik0Start, Tavik0CompressBlock,
                                     Tavik0Finish, Tavik0ReleaseOutput);
    }
    return RunCoder<Tavik1Coder>(Contents, Padding, Offset, PlanBytes, Tavik1Sizes, Tavik1Start, Tavik1CompressBlock,
                                 Tavik1Finish, Tavik1ReleaseOutput);
}

bool DecodeTavik(TavikKind Kind, const Bytes &Block, const std::vector<uint32> &Sizes, std::vector<Bytes> *Contents,
                 std::string *Error, std::vector<DecodedToken> *Tokens)
{
    Bytes All;
    bool Ok = Kind == TavikKind0 ? DecodeTavik0Block(Block.data(), (uint32)Block.size(), Sizes, &All, Error, Tokens)
                                 : DecodeTavik1Block(Block.data(), (uint32)Block.size(), Sizes, &All, Error, Tokens);
    Contents->clear();
    if (!Ok)
    {
        return false;
    }
    size_t At = 0;
    for (uint32 Size : Sizes)
    {
        Contents->emplace_back(All.begin() + At, All.begin() + At + Size);
        At += Size;
    }
    return true;
}
