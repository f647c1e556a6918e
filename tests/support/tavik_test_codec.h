#ifndef TESSOM_TEST_TAVIK_TEST_CODEC_H
#define TESSOM_TEST_TAVIK_TEST_CODEC_H

// Runs the runtime's Tavik compressors over whole contents the way the file
// compressor does (one block, every content padded), and decodes blocks with
// the test decoders.

#include "rt/tessom_types.h"
#include "tests/support/tavik_tokens.h"

#include <string>
#include <vector>

typedef std::vector<uint8> Bytes;

enum TavikKind
{
    TavikKind0 = 1, // the file compression type of each
    TavikKind1 = 2
};

// The stored block of the contents; Padding is the value of the spare bytes
// after each input, Offset puts each input that many bytes past a 4-byte
// boundary, and PlanBytes (when not 0) replaces the total input size the
// output buffer is planned for.
Bytes CompressTavik(TavikKind Kind, const std::vector<Bytes> &Contents, uint8 Padding = 0, uint32 Offset = 0,
                    uint32 PlanBytes = 0);

// Decodes a block into its contents; false with Error on bad input.
bool DecodeTavik(TavikKind Kind, const Bytes &Block, const std::vector<uint32> &Sizes, std::vector<Bytes> *Contents,
                 std::string *Error, std::vector<DecodedToken> *Tokens = nullptr);

// The tokens of one content coded alone, checked to decode to it (a failure
// is reported to the running test).
std::vector<DecodedToken> TavikTokensOf(TavikKind Kind, const Bytes &Content);

Bytes TextBytes(const std::string &Text);

// The size and CRC-32 of the stored block a compressor wrote for a case.
struct RecordedTavikStream
{
    const char *Name;
    uint32 Size;
    uint32 Crc;
};

// Compresses every case of the corpus with the compressor of Kind, expects
// each block to match its record (in the order of MakeTavikStreamCorpus) and to decode to its
// contents; a mismatch prints the record the block would need.
void ExpectRecordedTavikStreams(TavikKind Kind, const std::vector<RecordedTavikStream> &Recorded);


#endif
