#ifndef TESSOM_TYPES_H
#define TESSOM_TYPES_H

// Fixed-width types of the runtime. The TS2 format stores objects exactly as
// they lie in memory on the 32-bit target, so pointers must be four bytes.

#include <cstddef>
#include <cstdint>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef float real32;
typedef double real64;
typedef int32 bool32;

static_assert(sizeof(void *) == 4, "the runtime is built for a 32-bit target");
static_assert(sizeof(real32) == 4 && sizeof(real64) == 8, "IEEE reals expected");
static_assert(sizeof(long) == 4, "ILP32 data model expected");

#endif
