#ifndef TESSOM_CRC32_H
#define TESSOM_CRC32_H

// CRC-32 as zlib computes it (reflected, polynomial 0xEDB88320): start with
// StartCRC32, feed bytes with UpdateCRC32 in any number of pieces, and
// FinishCRC32 inverts the running value into the checksum.

#include "rt/tessom_types.h"

uint32 StartCRC32(void);
uint32 UpdateCRC32(uint32 CRC, uint32 Size, const void *Bytes);
uint32 FinishCRC32(uint32 CRC);

#endif
