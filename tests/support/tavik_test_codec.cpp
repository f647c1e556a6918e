/*
 * Takes a Tavik file codec through its whole life in one call (plan, allocate, start, one block
 * call per content, finish, release) and reads the result back with the test decoders. The token
 * helper and the check of recorded streams both rest on that round trip, so a change in a
 * compressor shows as a new size or CRC, or as contents that differ.
 */
#include "tests/support/tavik_test_codec.h"

#include "rt/tessom_file_codecs.h"
#include "rt/tessom_memory.h"
#include "tests/support/tavik0_decoder.h"
#include "tests/support/tavik1_decoder.h"
#include "tests/support/tavik_corpus.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace
{
// The record the coder hangs from, as the file compressor's own does.
struct CoderOwner
{
    void *Coder;
};
} // namespace

Bytes CompressTavik(TavikKind Kind, const std::vector<Bytes> &Contents, uint8 Padding, uint32 Offset,
                    uint32 PlanBytes)
{
    uint32 Total = 0;
    for (const Bytes &Content : Contents)
    {
        Total += (uint32)Content.size();
    }
    int32 Count = (int32)Contents.size();
    CoderOwner *Owner = nullptr;
    int32 OwnerOffset = MultiAllocPointer(&Owner, sizeof(CoderOwner));
    // The coder hangs from the owner planned just before it: the codec gets the owner's offset and
    // that of its Coder field, and Owner is read only once EndMultiAlloc has succeeded.
    PlanFileCodec(Kind, OwnerOffset, offsetof(CoderOwner, Coder), PlanBytes ? PlanBytes : Total, Count);
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return Bytes();
    }
    StartFileCodec(Kind, Owner->Coder, Count);
    bool Coded = true;
    for (const Bytes &Content : Contents)
    {
        // Words rather than bytes make the buffer start 4-byte aligned, so Offset alone sets the
        // input's alignment. With Offset 1, 10 content bytes and a codec padding of 4, 18 / 4 + 1
        // gives 5 words: 20 bytes for the 15 needed.
        std::vector<uint32> Words((Offset + Content.size() + FileCodecInputPadding(Kind) + 3) / 4 + 1);
        memset(Words.data(), Padding, Words.size() * 4);
        uint8 *Input = (uint8 *)Words.data() + Offset;
        if (!Content.empty())
        {
            memcpy(Input, Content.data(), Content.size());
        }
        // The call stands left of && so that the contents after a failed one are still handed
        // over, as many as StartFileCodec was told.
        Coded = CompressFileCodecBlock(Kind, Owner->Coder, (uint32)Content.size(), Input) && Coded;
    }
    const uint8 *Stored = nullptr;
    uint32 Size = FinishFileCodec(Kind, Owner->Coder, &Stored);
    // Copied while the coder is still alive, since Stored comes from it; one failed content makes
    // the whole result empty.
    Bytes Result = Coded && Stored ? Bytes(Stored, Stored + Size) : Bytes();
    ReleaseFileCodec(Kind, Owner->Coder);
    TessomDeallocate(Owner);
    return Result;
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
        // Sizes of 3, 0 and 5 cut All into 0..3, 3..3 and 3..8, so an empty content keeps its
        // place.
        Contents->emplace_back(All.begin() + At, All.begin() + At + Size);
        At += Size;
    }
    return true;
}

std::vector<DecodedToken> TavikTokensOf(TavikKind Kind, const Bytes &Content)
{
    Bytes Block = CompressTavik(Kind, {Content});
    std::vector<Bytes> Out;
    std::string Error;
    std::vector<DecodedToken> Tokens;
    // Not an ASSERT, which gtest allows only in functions that return void.
    EXPECT_TRUE(DecodeTavik(Kind, Block, {(uint32)Content.size()}, &Out, &Error, &Tokens)) << Error;
    EXPECT_EQ(Out, std::vector<Bytes>{Content});
    return Tokens;
}

Bytes TextBytes(const std::string &Text)
{
    return Bytes(Text.begin(), Text.end());
}

void ExpectRecordedTavikStreams(TavikKind Kind, const std::vector<RecordedTavikStream> &Recorded)
{
    std::vector<TavikCorpusCase> Cases = MakeTavikStreamCorpus();
    // Fatal, because the loop reads Recorded at the index of every case.
    ASSERT_EQ(Cases.size(), Recorded.size());
    for (size_t Index = 0; Index < Cases.size(); ++Index)
    {
        const TavikCorpusCase &Case = Cases[Index];
        Bytes Block = CompressTavik(Kind, Case.Contents);
        uint32 Crc = (uint32)crc32(0, Block.data(), (uInt)Block.size());
        char Record[128];
        snprintf(Record, sizeof Record, "{\"%s\", %u, 0x%08X},", Case.Name.c_str(), (uint32)Block.size(), Crc);
        EXPECT_EQ(Case.Name, Recorded[Index].Name);
        EXPECT_TRUE(Block.size() == Recorded[Index].Size && Crc == Recorded[Index].Crc)
            << "the stream changed; it now needs " << Record;

        std::vector<uint32> Sizes;
        for (const Bytes &Content : Case.Contents)
        {
            Sizes.push_back((uint32)Content.size());
        }
        std::vector<Bytes> Decoded;
        std::string Error;
        // Checked apart from the record, to tell a stream that changed but still decodes from a
        // broken one.
        EXPECT_TRUE(DecodeTavik(Kind, Block, Sizes, &Decoded, &Error)) << Case.Name << ": " << Error;
        EXPECT_TRUE(Decoded == Case.Contents) << Case.Name << " does not decode to its contents";
    }
}
