#ifndef TESSOM_TEST_TAVIK1_DECODER_H
#define TESSOM_TEST_TAVIK1_DECODER_H

// Decodes a Tavik-1 stored block (12-byte content headers, then one range
// coded stream) whose content sizes come from the section header.

#include "tests/support/tavik_tokens.h"

#include <string>
#include <vector>

// Output receives the contents one after the other. False with Error set
// on any inconsistency (a distance beyond the position, a length beyond the
// content, a stream that ends early); nothing is read or written out of
// bounds. Tokens, when given, receives every token decoded.
bool DecodeTavik1Block(const uint8 *Block, uint32 BlockSize, const std::vector<uint32> &ContentSizes,
                       std::vector<uint8> *Output, std::string *Error, std::vector<DecodedToken> *Tokens = nullptr);

#endif
