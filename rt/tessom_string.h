#ifndef TESSOM_STRING_H
#define TESSOM_STRING_H

// The runtime's string functions: 8-bit, NUL-terminated, ASCII only. Every
// name comparison of the system goes through these, so their null and case
// rules are part of its behaviour. No locale is consulted.

#include "rt/tessom_types.h"

// The installable comparison (null by default; nothing installs one).
typedef int32 StringCompareFunction(const char *A, const char *B);
extern StringCompareFunction *StringCompareCallback;

// Characters before the terminator; 0 for null.
int32 StringLength(const char *String);
// Case-sensitive equality; with a null argument true only when both are null.
bool32 StringsAreEqual(const char *A, const char *B);
// Difference of the first differing characters read as signed 8-bit values,
// 0 when equal; a null string orders before every other (non-zero result).
int32 StringDifference(const char *A, const char *B);
// The installed StringCompareCallback's result, else StringDifference.
int32 CompareStringsWithCallback(const char *A, const char *B);
// Bounded copy: at most Capacity - 1 characters and a terminator; a null
// Source leaves Dest empty. When Source did not fit, Dest keeps the cut copy
// and the string overflow warning (origin 12) is logged. Capacity 0 or less
// writes nothing.
void StringEquals(char *Dest, int32 Capacity, const char *Source);
// Unbounded copy with the terminator; returns the bytes written (1 for "").
int32 CopyString(const char *Source, char *Dest);
// A copy in a block from the allocation hooks, freed by the caller through
// them; null for null or when the allocation fails.
char *CloneString(const char *String);

// '0' to '9' only (codes 128 to 255 are never digits).
bool32 IsDecimalDigit(char Character);
// 0 to 9 for a digit, else 0.
int32 DigitValue(char Character);
// 'A' to 'Z' become 'a' to 'z'; every other byte stays.
char ToLowercase(char Character);
// Case-insensitive prefix test and equality; with a null argument true only
// when both are null. An empty prefix is a prefix of every string.
bool32 StringBeginsWithLowercase(const char *String, const char *Prefix);
bool32 StringsAreEqualLowercase(const char *A, const char *B);
// First position in String where Part begins, case-insensitively, or null;
// an empty Part is found at String itself.
const char *FindLowercaseSubstring(const char *String, const char *Part);

// Nearest integer (halves to even), saturated to the int32 range; 0 for NaN.
int32 RoundToInt32(real64 Value);

// The decimal number at the start of String: one optional sign, digits, and
// with AllowFraction one '.' and more digits; parsing stops silently at any
// other character (no blanks, exponents or hexadecimal); no digits give 0.
// The integer forms round to the nearest 32-bit integer; values beyond the
// 32-bit range give its nearest end.
real64 ConvertToReal64(const char *String, bool32 AllowFraction);
real32 ConvertToReal32(const char *String, bool32 AllowFraction);
int32 ConvertToInt32(const char *String);
int32 ConvertToInteger(const char *String);

#endif
