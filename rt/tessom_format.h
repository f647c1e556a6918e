#ifndef TESSOM_FORMAT_H
#define TESSOM_FORMAT_H

// The runtime's own bounded text formatting: writes at most BufferSize - 1
// characters and always a terminator (nothing for BufferSize 0); returns the
// characters written. Conversions: c d i u x X o s, l (count then text),
// n, f (precision only; digits truncated from 32-bit reals, "(infinity)",
// "(-infinity)" and "(qnan)" for values a 32-bit real cannot hold); flags
// and widths are read and ignored. Never allocates. FormatTextV advances
// Arguments past every argument it used.

#include "rt/tessom_types.h"

#include <cstdarg>

int32 FormatText(uint32 BufferSize, char *Buffer, const char *Format, ...);
int32 FormatTextV(uint32 BufferSize, char *Buffer, const char *Format, va_list &Arguments);

#endif
