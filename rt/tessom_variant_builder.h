#ifndef TESSOM_VARIANT_BUILDER_H
#define TESSOM_VARIANT_BUILDER_H

// Two services over the self-describing types: the variant builder makes a
// new type and one object of it member by member at run time (extended data
// from a node's extra attributes), and object conversion copies an object of
// one type into an object of another, matching members by name (ignoring
// ASCII case, or through StringCompareCallback when one is installed) and
// converting numbers between member kinds. Every vertex access goes through
// the conversion, so vertex layouts of any kinds and orders interoperate.

#include "rt/tessom_data_type.h"

struct StringTable;
struct VariantBuilderMember;

struct VariantBuilder
{
    StringTable *Strings;  // interns member names and string values
    int32 MemberCount;     // members so far plus one for the end member
    uint32 DataSize;       // bytes of the object so far
    VariantBuilderMember *FirstMember;
    VariantBuilderMember *LastMember;
};

// An empty builder whose names and texts are interned in Strings; null when
// the allocation fails.
VariantBuilder *CreateVariantBuilder(StringTable *Strings);
// Each add interns Name, appends one member of width 0 with the value and
// returns nothing; a member whose node cannot be allocated is dropped (the
// allocation hooks log it). A null builder is ignored.
void VariantBuilderAddReal32(VariantBuilder *Builder, const char *Name, real32 Value);
void VariantBuilderAddInt32(VariantBuilder *Builder, const char *Name, int32 Value);
// The value is the interned copy of Text (null stays null).
void VariantBuilderAddString(VariantBuilder *Builder, const char *Name, const char *Text);
void VariantBuilderAddReference(VariantBuilder *Builder, const char *Name, const MemberDefinition *Type,
                                void *Pointer);
// The value is {Count, Pointer}.
void VariantBuilderAddArrayReference(VariantBuilder *Builder, const char *Name, int32 Count,
                                     const MemberDefinition *Type, void *Pointer);
// Appends a copy of Member's definition (Name as given) and a copy of its
// GetMemberTypeSize(Member) bytes of Value.
void VariantBuilderAppend(VariantBuilder *Builder, const MemberDefinition *Member, const void *Value);
// Bytes the finished type needs (end member included), and the object's
// bytes (4 when there are none, so that the object has an address).
uint32 VariantBuilderTypeSize(const VariantBuilder *Builder);
uint32 VariantBuilderObjectSize(const VariantBuilder *Builder);
// Writes the type into TypeMemory and the object into ObjectMemory (sized by
// the two size operations) and sets the outputs to them; without a builder
// or either memory both outputs are null. Always frees the builder. True when
// both outputs were set.
bool32 VariantBuilderFinish(VariantBuilder *Builder, void *TypeMemory, const MemberDefinition **Type,
                            void *ObjectMemory, void **Object);

// The first member of Type whose name matches Name, or null; *Address (when
// Address is not null) becomes Base plus the sizes of the members before it,
// or null when none matches.
const MemberDefinition *FindMemberByName(const MemberDefinition *Type, const void *Base, const char *Name,
                                         void **Address);

// Converts Source (of SourceType) into Dest (of DestType) member by member
// by name. ConvertObject sets Dest members without a source counterpart to
// their empty value; MergeObject leaves them as they are. Numbers convert
// between kinds: reals become integers rounded to nearest (ties to even),
// NaN as 0, saturated at the signed 32-bit range (the unsigned one for
// UInt32 members), then cut to the member's low bits.
// Source and Dest must not overlap. Never fails.
void ConvertObject(const MemberDefinition *SourceType, const void *Source, const MemberDefinition *DestType,
                   void *Dest);
void MergeObject(const MemberDefinition *SourceType, const void *Source, const MemberDefinition *DestType,
                 void *Dest);

// The same for Count objects lying SourceStride and DestStride bytes apart
// (whole vertex arrays); the types are checked once for all of them.
void ConvertObjects(int32 Count, const MemberDefinition *SourceType, const void *Source, uint32 SourceStride,
                    const MemberDefinition *DestType, void *Dest, uint32 DestStride);
void MergeObjects(int32 Count, const MemberDefinition *SourceType, const void *Source, uint32 SourceStride,
                  const MemberDefinition *DestType, void *Dest, uint32 DestStride);

// Conversion plans: the member matching of a pair of types is worked out
// once and kept (validated against the types' current contents on every
// use), so repeated conversions between the same types skip the name
// lookups. The cache is static memory of the process (no heap blocks, so
// nothing shows in leak reports) and, like every conversion, single-threaded.
// On by default; turning it off gives identical results more slowly (for
// measurements and tests).
void SetConversionPlanCache(bool32 Enabled);

#endif
