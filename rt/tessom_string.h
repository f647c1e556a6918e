#ifndef TESSOM_STRING_H
#define TESSOM_STRING_H

// The runtime's string functions: 8-bit, NUL-terminated, ASCII only. Every
// name comparison of the system goes through these, so their null and case
// rules are part of its behaviour.

#include "rt/tessom_types.h"

typedef int32 StringCompareFunction(const char *A, const char *B);
extern StringCompareFunction *StringCompareCallback;

int32 StringLength(const char *String);
bool32 StringsAreEqual(const char *A, const char *B);
int32 StringDifference(const char *A, const char *B);
int32 CompareStringsWithCallback(const char *A, const char *B);
// Bounded copy: at most Capacity - 1 characters and a terminator; logs the
// overflow warning when Source did not fit. Capacity 0 copies nothing.
void StringEquals(char *Dest, int32 Capacity, const char *Source);
int32 CopyString(const char *Source, char *Dest);
char *CloneString(const char *String);

bool32 IsDecimalDigit(char Character);
int32 DigitValue(char Character);
char ToLowercase(char Character);
bool32 StringBeginsWithLowercase(const char *String, const char *Prefix);
bool32 StringsAreEqualLowercase(const char *A, const char *B);
const char *FindLowercaseSubstring(const char *String, const char *Part);

real64 ConvertToReal64(const char *String, bool32 AllowFraction);
real32 ConvertToReal32(const char *String, bool32 AllowFraction);
int32 ConvertToInt32(const char *String);
int32 ConvertToInteger(const char *String);

#endif
