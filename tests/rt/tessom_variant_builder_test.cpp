/*
 * Covers the building of described objects and the conversion between them. A VariantBuilder
 * collects named members and reports the bytes needed for type and object; VariantBuilderFinish
 * writes both into caller memory and frees the builder. ConvertObject and MergeObject map one
 * described object onto another by member name, and differ in whether destination members without
 * a source are cleared or left. Matches are remembered as plans, so the cache tests compare
 * planned conversions with ones made while the cache is off. The compare hook and the cache switch
 * are global, so tests that change them put them back.
 */
#include "rt/tessom_variant_builder.h"

#include "rt/tessom_memory.h"
#include "rt/tessom_string.h"
#include "rt/tessom_string_table.h"
#include "rt/tessom_transform.h"
#include "tests/support/allocation_faults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

// Takes the width before the reference type, the reverse of DefineMember, so that layouts without
// references stay short.
MemberDefinition Member(uint32 Kind, const char *Name, int32 Width = 0, const MemberDefinition *Reference = 0)
{
    return DefineMember(Kind, Name, Reference, Width);
}

const MemberDefinition End = DefineMember(EndMember);

struct VariantBuilderTest : ::testing::Test
{
    // Members are initialised in order: the table exists before the mark is taken, so its first
    // allocations do not count, while strings and nodes made during a test do.
    StringTable *Strings = NewStringTable();
    void *Mark = MarkLeakCheck();

    void TearDown() override
    {
        // The table has to go first, because strings interned after the mark belong to it and
        // would be reported as leaks.
        FreeStringTable(Strings);
        EXPECT_TRUE(ReportLeaksSince(Mark)) << "the builder frees all its nodes";
    }
};

TEST_F(VariantBuilderTest, EmptyBuilderGivesTheEndMemberAndFourObjectBytes)
{
    VariantBuilder *Builder = CreateVariantBuilder(Strings);
    ASSERT_NE(nullptr, Builder);
    // A type without members still needs its terminator, one 32-byte MemberDefinition, and the
    // object size is 4 rather than 0.
    EXPECT_EQ(32u, VariantBuilderTypeSize(Builder));
    EXPECT_EQ(4u, VariantBuilderObjectSize(Builder));
    MemberDefinition TypeMemory[1];
    std::memset(TypeMemory, 0xAB, sizeof(TypeMemory));
    uint8 ObjectMemory[4] = {0xCD, 0xCD, 0xCD, 0xCD};
    const MemberDefinition *Type = 0;
    void *Object = 0;
    EXPECT_TRUE(VariantBuilderFinish(Builder, TypeMemory, &Type, ObjectMemory, &Object));
    EXPECT_EQ(TypeMemory, Type);
    EXPECT_EQ((void *)ObjectMemory, Object);
    EXPECT_EQ((uint32)EndMember, Type[0].Type);
    EXPECT_EQ(nullptr, Type[0].Name);
    EXPECT_EQ(0xCD, ObjectMemory[0]) << "no bytes are written for an empty object";
}

TEST_F(VariantBuilderTest, MembersAreInternedAndPackedInOrder)
{
    VariantBuilder *Builder = CreateVariantBuilder(Strings);
    // A local array has its own address, so equality with the interned pointer below shows that
    // the builder stored the table's copy and not the argument.
    char Name[] = "Weight";
    VariantBuilderAddReal32(Builder, Name, 0.5f);
    VariantBuilderAddString(Builder, "Label", "hello");
    // Two members and the terminator make 96 type bytes; the object holds a 4-byte real and a
    // 4-byte pointer, with nothing for the terminator.
    EXPECT_EQ(3 * 32u, VariantBuilderTypeSize(Builder));
    EXPECT_EQ(8u, VariantBuilderObjectSize(Builder));
    MemberDefinition TypeMemory[3];
    uint8 ObjectMemory[8];
    const MemberDefinition *Type;
    void *Object;
    ASSERT_TRUE(VariantBuilderFinish(Builder, TypeMemory, &Type, ObjectMemory, &Object));

    EXPECT_EQ((uint32)Real32Member, Type[0].Type);
    EXPECT_EQ(InternString(Strings, "Weight"), Type[0].Name) << "names are the table's shared copies";
    EXPECT_EQ(0, Type[0].ArrayWidth);
    EXPECT_EQ((uint32)StringMember, Type[1].Type);
    EXPECT_EQ((uint32)EndMember, Type[2].Type);
    real32 Value;
    const char *Text;
    std::memcpy(&Value, ObjectMemory, 4);
    // The object stores the pointer itself in four bytes; memcpy avoids relying on the alignment
    // of a byte array.
    std::memcpy(&Text, ObjectMemory + 4, 4);
    EXPECT_EQ(0.5f, Value);
    EXPECT_EQ(InternString(Strings, "hello"), Text);
}

TEST_F(VariantBuilderTest, ReferencesCarryTheirTypeAndValue)
{
    static const MemberDefinition Target[] = {DefineMember(Int32Member, "Int32"), DefineMember(EndMember)};
    int32 Values[3] = {1, 2, 3};
    VariantBuilder *Builder = CreateVariantBuilder(Strings);
    VariantBuilderAddInt32(Builder, "Count", -7);
    VariantBuilderAddReference(Builder, "One", Target, &Values[0]);
    VariantBuilderAddArrayReference(Builder, "All", 3, Target, Values);
    MemberDefinition TypeMemory[4];
    uint8 ObjectMemory[16];
    // The array reference takes eight bytes, a count followed by a pointer, so the sum is 4 + 4 +
    // 8 = 16.
    EXPECT_EQ(sizeof(ObjectMemory), VariantBuilderObjectSize(Builder));
    const MemberDefinition *Type;
    void *Object;
    ASSERT_TRUE(VariantBuilderFinish(Builder, TypeMemory, &Type, ObjectMemory, &Object));
    EXPECT_EQ((uint32)ReferenceMember, Type[1].Type);
    EXPECT_EQ(Target, Type[1].ReferenceType);
    EXPECT_EQ((uint32)ReferenceToArrayMember, Type[2].Type);
    EXPECT_EQ(Target, Type[2].ReferenceType);
    struct
    {
        int32 Count;
        int32 *One;
        int32 AllCount;
        int32 *All;
    } Read;
    static_assert(sizeof(Read) == 16, "packed like the type");
    std::memcpy(&Read, ObjectMemory, sizeof(Read));
    EXPECT_EQ(-7, Read.Count);
    EXPECT_EQ(&Values[0], Read.One);
    EXPECT_EQ(3, Read.AllCount);
    EXPECT_EQ(Values, Read.All);
}

TEST_F(VariantBuilderTest, FinishWithoutMemoryOnlyFrees)
{
    VariantBuilder *Builder = CreateVariantBuilder(Strings);
    VariantBuilderAddInt32(Builder, "A", 1);
    // Both outputs start non-null, so the nulls expected after the failed call must have been
    // written by it.
    const MemberDefinition *Type = &End;
    void *Object = &Type;
    // Without memory the call still consumes the builder, which must not be used afterwards; the
    // leak check in TearDown would report its nodes if they stayed allocated.
    EXPECT_FALSE(VariantBuilderFinish(Builder, 0, &Type, 0, &Object));
    EXPECT_EQ(nullptr, Type);
    EXPECT_EQ(nullptr, Object);
    EXPECT_FALSE(VariantBuilderFinish(0, 0, &Type, 0, &Object));
}

TEST_F(VariantBuilderTest, AFailedNodeAllocationDropsThatMember)
{
    VariantBuilder *Builder = CreateVariantBuilder(Strings);
    InternString(Strings, "Lost");  // so that interning needs no block while allocation fails
    VariantBuilderAddInt32(Builder, "Kept", 1);
    {
        AllocationFaults Faults;
        // With the name already interned, the first allocation is the node itself, so the failure
        // hits the member and not its string.
        Faults.FailOnly(0);
        VariantBuilderAddInt32(Builder, "Lost", 2);
        EXPECT_TRUE(Faults.Failed());
    }
    // The fault ends with the scope above, so this node is allocated again and has to follow
    // "Kept" directly: 3 ends up in slot 1 and nothing remains of 2.
    VariantBuilderAddInt32(Builder, "AlsoKept", 3);
    EXPECT_EQ(3 * 32u, VariantBuilderTypeSize(Builder));
    MemberDefinition TypeMemory[3];
    int32 ObjectMemory[2];
    const MemberDefinition *Type;
    void *Object;
    ASSERT_TRUE(VariantBuilderFinish(Builder, TypeMemory, &Type, ObjectMemory, &Object));
    EXPECT_STREQ("AlsoKept", Type[1].Name);
    EXPECT_EQ(3, ObjectMemory[1]);
}

// --------------------------------------------------------------- lookup

TEST(FindMemberByName, IgnoresCaseTakesTheFirstAndGivesTheAddress)
{
    const MemberDefinition Type[] = {Member(Real32Member, "Position", 3), Member(UInt8Member, "Normal", 3),
                                     Member(Real32Member, "NORMAL", 3), End};
    uint8 Object[24] = {};
    void *Address = 0;
    // The second and third names both match when case is ignored, and the earlier one wins. Its
    // offset is 12 because Position takes three 4-byte reals.
    const MemberDefinition *Found = FindMemberByName(Type, Object, "normal", &Address);
    EXPECT_EQ(&Type[1], Found);
    EXPECT_EQ(Object + 12, Address);
    EXPECT_EQ(nullptr, FindMemberByName(Type, Object, "Tangent", &Address));
    EXPECT_EQ(nullptr, Address);
    EXPECT_EQ(nullptr, FindMemberByName(0, Object, "Normal", 0));
}

// Case-sensitive hook: zero means equal, so "normal" and "Normal" count as different names.
int32 ExactCompare(const char *A, const char *B)
{
    return StringDifference(A, B);
}

TEST(FindMemberByName, AnInstalledCompareHookDecides)
{
    const MemberDefinition Type[] = {Member(Real32Member, "Normal", 3), End};
    StringCompareFunction *Saved = StringCompareCallback;
    StringCompareCallback = ExactCompare;
    EXPECT_EQ(nullptr, FindMemberByName(Type, 0, "normal", 0));
    EXPECT_EQ(&Type[0], FindMemberByName(Type, 0, "Normal", 0));

    // Plans made under another hook are not reused.
    real32 Source[3] = {1, 2, 3}, Dest[3] = {9, 9, 9};
    const MemberDefinition Lower[] = {Member(Real32Member, "normal", 3), End};
    // The exact hook finds no match, so the member is cleared. Once the hook is restored, the same
    // pair of types has to match again and yield 1; a plan kept from this call would still clear
    // it.
    ConvertObject(Lower, Source, Type, Dest);
    EXPECT_EQ(0.0f, Dest[0]);
    StringCompareCallback = Saved;
    ConvertObject(Lower, Source, Type, Dest);
    EXPECT_EQ(1.0f, Dest[0]);
}

// ------------------------------------------------------------ conversion

struct ElementCase
{
    uint32 SourceKind;
    // A real64 holds every 32-bit integer and every real32 exactly, so one table serves the listed
    // kinds and results can be compared for equality.
    real64 SourceValue;  // stored in the source member's kind
    uint32 DestKind;
    real64 Expected;     // read from the destination member's kind
};

// Normalised kinds are stored as their raw integers, so 255 in a NormalUInt8Member stands for 1.0.
// A kind that is not listed writes nothing.
void StoreAs(uint32 Kind, real64 Value, void *Address)
{
    switch (Kind)
    {
    case Real32Member: { real32 V = (real32)Value; std::memcpy(Address, &V, 4); break; }
    case Int8Member: case BinormalInt8Member: { int8 V = (int8)Value; std::memcpy(Address, &V, 1); break; }
    case UInt8Member: case NormalUInt8Member: { uint8 V = (uint8)Value; std::memcpy(Address, &V, 1); break; }
    case Int16Member: case BinormalInt16Member: { int16 V = (int16)Value; std::memcpy(Address, &V, 2); break; }
    case UInt16Member: case NormalUInt16Member: { uint16 V = (uint16)Value; std::memcpy(Address, &V, 2); break; }
    case Int32Member: { int32 V = (int32)Value; std::memcpy(Address, &V, 4); break; }
    case UInt32Member: { uint32 V = (uint32)Value; std::memcpy(Address, &V, 4); break; }
    }
}

// Returns the raw stored number, also for normalised kinds. UInt32Member has no case of its own
// and takes the default, which reads four bytes.
real64 LoadAs(uint32 Kind, const void *Address)
{
    switch (Kind)
    {
    case Real32Member: { real32 V; std::memcpy(&V, Address, 4); return V; }
    case Int8Member: case BinormalInt8Member: { int8 V; std::memcpy(&V, Address, 1); return V; }
    case UInt8Member: case NormalUInt8Member: { uint8 V; std::memcpy(&V, Address, 1); return V; }
    case Int16Member: case BinormalInt16Member: { int16 V; std::memcpy(&V, Address, 2); return V; }
    case UInt16Member: case NormalUInt16Member: { uint16 V; std::memcpy(&V, Address, 2); return V; }
    case Int32Member: { int32 V; std::memcpy(&V, Address, 4); return V; }
    default: { uint32 V; std::memcpy(&V, Address, 4); return V; }
    }
}

TEST(ConvertObject, ConvertsElementsBetweenKinds)
{
    const real64 Inf = std::numeric_limits<real64>::infinity();
    const real64 NaN = std::numeric_limits<real64>::quiet_NaN();
    // Normalised sources are scaled before rounding: 128 / 255 is just over a half and gives 1,
    // 127 / 255 is just under and gives 0. For signed bytes the divisor is 127, so 64 gives 1 and
    // 63 gives 0. Exact halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    const ElementCase Cases[] = {
        {NormalUInt8Member, 255, Real32Member, 1.0},
        {NormalUInt8Member, 128, Int32Member, 1},
        {NormalUInt8Member, 127, Int32Member, 0},
        {Real32Member, 0.5, NormalUInt8Member, 128},  // 127.5 rounds to the even neighbour
        {Real32Member, 1.2, NormalUInt8Member, 50},   // 306, cut to 8 bits
        {Real32Member, -1, BinormalInt8Member, -127},
        {Int8Member, -1, Real32Member, -1.0},
        {UInt32Member, 7, Real32Member, 7.0},
        {UInt32Member, 4000000000.0, Real32Member, 4000000000.0},
        {Int32Member, -2, UInt8Member, 254},
        {UInt16Member, 65535, Int16Member, -1},
        {Int16Member, -1, UInt32Member, 4294967295.0},  // sign-extended
        {BinormalInt8Member, 64, Int32Member, 1},
        {BinormalInt8Member, -64, Int32Member, -1},
        {BinormalInt8Member, 63, Int32Member, 0},
        {BinormalInt8Member, 127, Real32Member, 127 * 0.007874016f},
        {BinormalInt16Member, -16384, Int8Member, -1},
        {NormalUInt16Member, 32768, UInt8Member, 1},
        {NormalUInt16Member, 65535, Real32Member, 65535 * 1.5259022e-5f},
        {Real32Member, 2.5, Int32Member, 2},
        {Real32Member, 3.5, Int32Member, 4},
        {Real32Member, -2.5, Int16Member, -2},
        {Real32Member, 0.25, NormalUInt16Member, 16384},  // 16383.75
        {Real32Member, 3000000000.0, UInt32Member, 3000000000.0},
        // Reals beyond the integer ranges are defined: NaN is 0, the rest
        // saturates before the cut to the member's width.
        {Real32Member, NaN, Int32Member, 0},
        {Real32Member, NaN, NormalUInt8Member, 0},
        {Real32Member, Inf, Int32Member, 2147483647},
        {Real32Member, -Inf, Int32Member, -2147483648.0},
        {Real32Member, 3e9, Int32Member, 2147483647},
        {Real32Member, Inf, UInt32Member, 4294967295.0},
        {Real32Member, 1e30, Int16Member, -1},          // 0x7FFFFFFF cut to 16 bits
        {Real32Member, -1e30, UInt8Member, 0},          // 0x80000000 cut to 8 bits
        {Real32Member, 1e30, NormalUInt8Member, 255},
        {Real32Member, -Inf, BinormalInt16Member, 0},
    };
    for (const ElementCase &C : Cases)
    {
        const MemberDefinition SourceType[] = {Member(C.SourceKind, "Value"), End};
        const MemberDefinition DestType[] = {Member(C.DestKind, "value"), End};
        uint8 Source[4] = {0, 0, 0, 0}, Dest[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        StoreAs(C.SourceKind, C.SourceValue, Source);
        ConvertObject(SourceType, Source, DestType, Dest);
        EXPECT_EQ(C.Expected, LoadAs(C.DestKind, Dest))
            << GetMemberTypeName(C.SourceKind) << " " << C.SourceValue << " -> " << GetMemberTypeName(C.DestKind);
    }
}

TEST(ConvertObject, StringsConvertToNumbersAndNumbersNeverToStrings)
{
    const MemberDefinition Text[] = {Member(StringMember, "A"), Member(StringMember, "B"), End};
    const MemberDefinition Numbers[] = {Member(Int32Member, "A"), Member(Real32Member, "B"), End};
    // Two packed 4-byte pointers have the same layout as the two string members, so the array
    // itself serves as the object.
    const char *Source[2] = {"42", "2.5"};
    uint8 Dest[8];
    ConvertObject(Text, Source, Numbers, Dest);
    EXPECT_EQ(42.0, LoadAs(Int32Member, Dest));
    EXPECT_EQ(2.5, LoadAs(Real32Member, Dest + 4));

    const char *Null[2] = {0, 0};
    ConvertObject(Text, Null, Numbers, Dest);
    EXPECT_EQ(0.0, LoadAs(Int32Member, Dest));

    const char *Strings[2] = {"keep", "keep"};
    int32 Values[2] = {5, 6};
    // The members match by name, so even a merge writes them. Leaving "keep" in place is reserved
    // for members without a match.
    MergeObject(Numbers, Values, Text, Strings);
    EXPECT_EQ(nullptr, Strings[0]) << "no string storage: a converted string is null";
}

TEST(ConvertObject, MatchesByNameAndClearsWhatHasNoSource)
{
    const MemberDefinition PositionNormal[] = {Member(Real32Member, "Position", 3), Member(Real32Member, "normal", 3),
                                               End};
    const MemberDefinition PositionUV[] = {Member(Real32Member, "Position", 3),
                                           Member(Real32Member, "TextureCoordinates0", 2),
                                           Member(Real32Member, "Normal", 2), Member(TransformMember, "Pose"), End};
    struct Vertex
    {
        real32 Position[3], UV[2], Normal[2];
        Transform Pose;
    };
    const real32 Source[6] = {1, 2, 3, 4, 5, 6};
    Vertex Dest;
    std::memset(&Dest, 0x7F, sizeof(Dest));
    // Members are matched by name, not by offset: the source's normal starts at real 3 and lands
    // behind the UV pair, which has no source.
    ConvertObject(PositionNormal, Source, PositionUV, &Dest);
    EXPECT_EQ(3.0f, Dest.Position[2]);
    EXPECT_EQ(0.0f, Dest.UV[0]);
    EXPECT_EQ(0.0f, Dest.UV[1]);
    EXPECT_EQ(4.0f, Dest.Normal[0]) << "a 3-real member fills a 2-real one with its first two";
    EXPECT_EQ(5.0f, Dest.Normal[1]);
    EXPECT_EQ(0u, Dest.Pose.Flags);
    EXPECT_EQ(1.0f, Dest.Pose.Orientation[3]) << "an unmatched transform becomes the identity";

    Dest.UV[0] = 7.0f;
    Dest.Pose.Position[0] = 8.0f;
    // The two changed fields have no source, so a merge has to keep them where ConvertObject reset
    // them above.
    MergeObject(PositionNormal, Source, PositionUV, &Dest);
    EXPECT_EQ(7.0f, Dest.UV[0]) << "merging leaves unmatched members";
    EXPECT_EQ(8.0f, Dest.Pose.Position[0]);

    // A 2-real member into a 3-real one sets the first two and clears the
    // third (or leaves it when merging).
    real32 Wide[6] = {9, 9, 9, 9, 9, 9};
    // The roles are swapped: Dest now acts as the source. Wide[3] to Wide[5] hold the normal, of
    // which the source supplies two reals.
    ConvertObject(PositionUV, &Dest, PositionNormal, Wide);
    EXPECT_EQ(4.0f, Wide[3]);
    EXPECT_EQ(0.0f, Wide[5]);
    Wide[5] = 9.0f;
    MergeObject(PositionUV, &Dest, PositionNormal, Wide);
    EXPECT_EQ(9.0f, Wide[5]);
}

TEST(ConvertObject, InlineObjectsConvertOnlyIntoInlineObjects)
{
    const MemberDefinition Inner[] = {Member(Int32Member, "Degree"), Member(Real32Member, "Scale"), End};
    const MemberDefinition OtherInner[] = {Member(Real32Member, "scale"), Member(Int16Member, "degree"), End};
    const MemberDefinition Source[] = {Member(InlineMember, "Curve", 0, Inner), Member(InlineMember, "Slot", 0, Inner),
                                       End};
    // Curve pairs two inline types whose members differ in order and kind, so the match has to
    // descend into them by name. Slot pairs an inline object with a pointer of the same name,
    // which counts as no match.
    const MemberDefinition Dest[] = {Member(InlineMember, "Curve", 0, OtherInner),
                                     Member(ReferenceMember, "Slot", 0, Inner), Member(UInt32Member, "Guard"), End};
    struct
    {
        int32 Degree;
        real32 Scale;
        // If the inline bytes were copied into the pointer slot, this number would become an
        // address.
        int32 SlotDegree;
        real32 SlotScale;
    } From = {3, 0.5f, 1234567, 2.0f};
    struct
    {
        real32 Scale;
        // Packing removes the padding that would otherwise follow the int16: 4 + 2 + 4 + 4 = 14.
        int16 Degree;
        void *Slot;
        uint32 Guard;
    } __attribute__((packed)) To;
    static_assert(sizeof(To) == 14, "packed like the type");
    int32 Target = 0;
    To.Slot = &Target;
    To.Guard = 0xFEEDFACE;
    MergeObject(Source, &From, Dest, &To);
    EXPECT_EQ(0.5f, To.Scale);
    EXPECT_EQ(3, To.Degree);
    EXPECT_EQ(&Target, To.Slot) << "the pointer slot is not written over";
    EXPECT_EQ(0xFEEDFACEu, To.Guard);
    // Converting clears what the merge left: the pointer because the kinds do not fit, the guard
    // because no source member has its name.
    ConvertObject(Source, &From, Dest, &To);
    EXPECT_EQ(nullptr, To.Slot);
    EXPECT_EQ(0u, To.Guard);
}

TEST(ConvertObject, NullSourceClearsOrLeavesEverything)
{
    real32 Dest[3] = {1, 2, 3};
    const MemberDefinition Type[] = {Member(Real32Member, "Position", 3), End};
    // A null source behaves like one without members: merging keeps the destination, converting
    // clears it. The last call passes a null destination and merely has to return.
    MergeObject(Type, 0, Type, Dest);
    EXPECT_EQ(2.0f, Dest[1]);
    ConvertObject(Type, 0, Type, Dest);
    EXPECT_EQ(0.0f, Dest[1]);
    ConvertObject(Type, Dest, Type, 0);
}

// -------------------------------------------------------------- the cache

// Random layouts over names that differ in case between the two sides, with
// random kinds and widths, converted with and without the plan cache.
struct RandomLayouts
{
    std::mt19937 Engine{77};
    // Make reuses this vector, so a pointer it returned is valid until the next call; a caller
    // that needs two layouts has to copy the first.
    std::vector<MemberDefinition> Members;
    const char *Names[6][2] = {{"Position", "position"}, {"Normal", "NORMAL"}, {"BoneWeights", "boneweights"},
                               {"Label", "label"},       {"Pose", "Pose"},     {"TextureCoordinates0", "texturecoordinates0"}};

    const MemberDefinition *Make(int32 Side)
    {
        static const uint32 Kinds[] = {Real32Member,       Int8Member,   UInt8Member,       BinormalInt8Member,
                                       NormalUInt8Member,  Int16Member,  UInt16Member,      BinormalInt16Member,
                                       NormalUInt16Member, Int32Member,  UInt32Member,      StringMember,
                                       TransformMember,    ReferenceMember, ReferenceToArrayMember};
        Members.clear();
        int32 Count = std::uniform_int_distribution<int32>(0, 5)(Engine);
        for (int32 I = 0; I < Count; ++I)
        {
            // Names are drawn independently, so a layout can contain the same name twice and the
            // choice among duplicates is compared too.
            int32 Name = std::uniform_int_distribution<int32>(0, 5)(Engine);
            uint32 Kind = Kinds[std::uniform_int_distribution<int32>(0, 14)(Engine)];
            // Transforms are kept at width 1, while other kinds also get width 0, the form the
            // builder uses for a single element.
            int32 Width = Kind == TransformMember ? 1 : std::uniform_int_distribution<int32>(0, 4)(Engine);
            Members.push_back(Member(Kind, Names[Name][Side], Width));
        }
        Members.push_back(End);
        return Members.data();
    }

    // Random bytes, except that strings point at texts or are null.
    void Fill(const MemberDefinition *Type, uint8 *Object)
    {
        static const char *Texts[] = {"1.5", "-3", "x", 0};
        for (const MemberDefinition *M = Type; M->Type != EndMember; ++M)
        {
            uint32 Size = GetMemberTypeSize(M);
            for (uint32 B = 0; B < Size; ++B)
            {
                Object[B] = (uint8)Engine();
            }
            // Random bytes would be an arbitrary address here, and converting a string to a number
            // reads through it. Each element therefore gets a real text or null.
            if (M->Type == StringMember)
            {
                for (int32 E = 0; E < GetMemberArrayWidth(M); ++E)
                {
                    const char *Text = Texts[Engine() % 4];
                    std::memcpy(Object + 4 * E, &Text, 4);
                }
            }
            Object += Size;
        }
    }
};

TEST(ConversionPlanCache, GivesTheSameBytesAsConvertingWithoutIt)
{
    RandomLayouts Random;
    for (int32 Round = 0; Round < 400; ++Round)
    {
        Random.Make(0);
        std::vector<MemberDefinition> SourceType = Random.Members;
        Random.Make(1);
        std::vector<MemberDefinition> DestType = Random.Members;
        uint8 Source[1024], Initial[1024], Planned[1024], Direct[1024];
        Random.Fill(SourceType.data(), Source);
        for (uint8 &Byte : Initial)
        {
            // Leftover bytes matter: a merge must keep them in unmatched members, and both results
            // start from this same pattern.
            Byte = (uint8)Random.Engine();
        }
        uint32 DestSize = GetTotalObjectSize(DestType.data());
        for (int32 Merge = 0; Merge < 2; ++Merge)
        {
            for (int32 Repeat = 0; Repeat < 2; ++Repeat)  // building the plan, then using it
            {
                std::memcpy(Planned, Initial, sizeof(Initial));
                std::memcpy(Direct, Initial, sizeof(Initial));
                SetConversionPlanCache(true);
                (Merge ? MergeObject : ConvertObject)(SourceType.data(), Source, DestType.data(), Planned);
                SetConversionPlanCache(false);
                (Merge ? MergeObject : ConvertObject)(SourceType.data(), Source, DestType.data(), Direct);
                // The cache goes back on before the assertions, since a failing ASSERT leaves the
                // test at once and would skip a later reset.
                SetConversionPlanCache(true);
                ASSERT_EQ(0, std::memcmp(Planned, Direct, sizeof(Planned))) << "round " << Round << " merge " << Merge;
                ASSERT_EQ(0, std::memcmp(Planned + DestSize, Initial + DestSize, sizeof(Planned) - DestSize))
                    << "nothing is written past the destination object";
            }
        }
    }
}

TEST(ConvertObjects, ConvertsWholeArraysAtTheirStrides)
{
    const MemberDefinition Wide[] = {Member(Real32Member, "Position", 3), Member(UInt8Member, "Index"),
                                     Member(Real32Member, "Normal", 3), End};
    const MemberDefinition Narrow[] = {Member(Real32Member, "normal", 2), Member(Int16Member, "index"),
                                       Member(Real32Member, "Extra"), End};
    // Wide is 12 + 1 + 12 = 25 bytes and is stepped without gaps. Narrow is 8 + 2 + 4 = 14 bytes
    // but is stepped by 16, so the two bytes after each object must stay as they were.
    uint8 Source[3 * 25];
    for (uint32 I = 0; I < sizeof(Source); ++I)
    {
        Source[I] = (uint8)(I * 7);
    }
    for (int32 Cache = 0; Cache < 2; ++Cache)
    {
        SetConversionPlanCache(Cache);
        uint8 One[3 * 16], All[3 * 16];
        std::memset(One, 0x55, sizeof(One));
        std::memset(All, 0x55, sizeof(All));
        for (int32 I = 0; I < 3; ++I)
        {
            // Object-by-object calls give the reference for the array call. After a merge, Extra
            // must still hold the filler; after a conversion it is zero.
            MergeObject(Wide, Source + 25 * I, Narrow, One + 16 * I);
        }
        MergeObjects(3, Wide, Source, 25, Narrow, All, 16);
        EXPECT_EQ(0, std::memcmp(One, All, sizeof(One)));
        for (int32 I = 0; I < 3; ++I)
        {
            ConvertObject(Wide, Source + 25 * I, Narrow, One + 16 * I);
        }
        ConvertObjects(3, Wide, Source, 25, Narrow, All, 16);
        EXPECT_EQ(0, std::memcmp(One, All, sizeof(One)));
    }
    SetConversionPlanCache(true);
}

TEST(ConversionPlanCache, ALayoutRewrittenInPlaceGetsANewPlan)
{
    char Name[32] = "Normal";
    MemberDefinition Layout[] = {Member(Real32Member, Name, 3), End};
    const MemberDefinition Source[] = {Member(Real32Member, "Normal", 3), Member(Real32Member, "Tangent", 3), End};
    const real32 Values[6] = {1, 2, 3, 4, 5, 6};
    real32 Dest[3];
    ConvertObject(Source, Values, Layout, Dest);
    EXPECT_EQ(1.0f, Dest[0]);
    std::strcpy(Name, "Tangent");  // same type and name addresses, new contents
    ConvertObject(Source, Values, Layout, Dest);
    // Tangent begins at real 3 of the source, hence 4. A plan recognised by addresses alone would
    // still copy the normal and give 1.
    EXPECT_EQ(4.0f, Dest[0]);
    // Here the definition changes and not the name: a plan still holding width 3 would overwrite
    // Dest[1] with 5.
    Layout[0].ArrayWidth = 1;
    Dest[1] = 9.0f;
    ConvertObject(Source, Values, Layout, Dest);
    EXPECT_EQ(9.0f, Dest[1]) << "the narrowed layout writes one real";
    Layout[0] = End;
    Dest[0] = 9.0f;
    ConvertObject(Source, Values, Layout, Dest);
    EXPECT_EQ(9.0f, Dest[0]) << "an emptied layout writes nothing";
}

// Every name of a cached pair, on either side and at any position, is
// checked on each use: rewriting one in place (to a name of the same length,
// a shorter or a longer one) converts as a fresh match would.
TEST(ConversionPlanCache, NoticesANameRewrittenOnEitherSide)
{
    // The rewrites differ in effect. Binormal, Pos and Tangents match nothing; Normal as the third
    // source name becomes a duplicate behind the first one; Tangent as the first source name takes
    // over, so the destination's Tangent gets 1, 2, 3 instead of 7, 8, 9.
    const struct
    {
        int32 Side;    // 0: source, 1: destination
        int32 Member;  // which of the three names
        const char *Rewritten;
    } Cases[] = {
        {0, 0, "Tangent"}, {0, 2, "Normal"}, {0, 1, "Binormal"}, {0, 2, "Pos"},
        {1, 0, "Binormal"}, {1, 1, "Position"}, {1, 2, "Normal"}, {1, 2, "Tangents"},
    };
    for (const auto &Case : Cases)
    {
        // Sixteen bytes leave room for the longest rewrite with its terminator, so strcpy stays
        // within the name.
        char Names[2][3][16] = {{"Position", "Normal", "Tangent"}, {"Tangent", "Normal", "Position"}};
        MemberDefinition Types[2][4];
        for (int32 Side = 0; Side < 2; ++Side)
        {
            for (int32 Index = 0; Index < 3; ++Index)
            {
                Types[Side][Index] = Member(Real32Member, Names[Side][Index], 3);
            }
            Types[Side][3] = End;
        }
        const real32 Values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        real32 Cached[9], Fresh[9];
        ConvertObject(Types[0], Values, Types[1], Cached);  // builds the plan
        std::strcpy(Names[Case.Side][Case.Member], Case.Rewritten);
        // The second call sees the same type addresses but a changed name. Its result is compared
        // with a match made while the cache is off.
        ConvertObject(Types[0], Values, Types[1], Cached);
        SetConversionPlanCache(false);
        ConvertObject(Types[0], Values, Types[1], Fresh);
        SetConversionPlanCache(true);
        EXPECT_EQ(0, std::memcmp(Cached, Fresh, sizeof(Cached)))
            << "side " << Case.Side << " member " << Case.Member << " as " << Case.Rewritten;
    }
}

} // namespace
