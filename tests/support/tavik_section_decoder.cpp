/*
 * Expands a stored section by passing its bytes to the block decoder of one Tavik kind, after
 * turning the stream starts in the section header into three content sizes. The two entry points
 * share DecodeSection and differ only in the decoder they give it.
 */
#include "tests/support/tavik_section_decoder.h"

#include "tests/support/tavik0_decoder.h"
#include "tests/support/tavik1_decoder.h"

#include <cstring>

namespace
{
typedef bool BlockDecoder(const uint8 *Block, uint32 BlockSize, const std::vector<uint32> &ContentSizes,
                          std::vector<uint8> *Output, std::string *Error, std::vector<DecodedToken> *Tokens);

bool DecodeSection(BlockDecoder *Decode, const Ts2Section &Section, uint8_t *Expanded, std::string *Error)
{
    const SectionHeader &Header = Section.Header;
    // Keeps the unsigned subtractions below from wrapping. Starts of 100 and 160 with an expanded
    // size of 200 give contents of 100, 60 and 40 bytes.
    if (Header.Start16BitPart > Header.Start8BitPart || Header.Start8BitPart > Header.ExpandedSize)
    {
        *Error = "stream starts out of order in the section header";
        return false;
    }
    std::vector<uint32> Sizes = {Header.Start16BitPart, Header.Start8BitPart - Header.Start16BitPart,
                                 Header.ExpandedSize - Header.Start8BitPart};
    std::vector<uint8> Output;
    if (!Decode(Section.Stored.data(), (uint32)Section.Stored.size(), Sizes, &Output, Error, nullptr))
    {
        return false;
    }
    // The three sizes add up to ExpandedSize, so the caller's buffer needs that many bytes.
    memcpy(Expanded, Output.data(), Output.size());
    return true;
}
} // namespace

bool DecodeTavik0Section(const Ts2Section &Section, uint8_t *Expanded, std::string *Error)
{
    return DecodeSection(DecodeTavik0Block, Section, Expanded, Error);
}

bool DecodeTavik1Section(const Ts2Section &Section, uint8_t *Expanded, std::string *Error)
{
    return DecodeSection(DecodeTavik1Block, Section, Expanded, Error);
}
