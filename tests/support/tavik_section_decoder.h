#ifndef TESSOM_TEST_TAVIK_SECTION_DECODER_H
#define TESSOM_TEST_TAVIK_SECTION_DECODER_H

// The test reader's decompressors for sections stored with compression 1
// (Tavik-0) and 2 (Tavik-1): the block's three contents are the section's
// streams, sized by its header (Start16BitPart, Start8BitPart, ExpandedSize).

#include "tests/support/ts2_reader.h"

bool DecodeTavik0Section(const Ts2Section &Section, uint8_t *Expanded, std::string *Error);
bool DecodeTavik1Section(const Ts2Section &Section, uint8_t *Expanded, std::string *Error);

#endif
