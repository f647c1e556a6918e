#ifndef TESSOM_TEST_TAVIK0_DECODER_H
#define TESSOM_TEST_TAVIK0_DECODER_H

// Decodes a Tavik-0 stored block (12-byte content headers, then one
// arithmetic-coded stream of 32-bit words) whose content sizes come from the
// section header.

#include "tests/support/tavik_tokens.h"

#include <string>
#include <vector>

// As DecodeTavik1Block.
bool DecodeTavik0Block(const uint8 *Block, uint32 BlockSize, const std::vector<uint32> &ContentSizes,
                       std::vector<uint8> *Output, std::string *Error, std::vector<DecodedToken> *Tokens = nullptr);

#endif
