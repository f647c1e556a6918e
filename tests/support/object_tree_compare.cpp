/*
 * Compares an object tree with its loaded copy by walking both under the original's type
 * definition, and describes the first difference with its path. Objects goes through arrays,
 * Members through the fields of one object, and CompareMember follows each kind of pointer back
 * into Objects by way of Target. Definitions compares the type tables themselves, for variants and
 * for callers who want only that. Each failure goes through Differ, whose false return unwinds the
 * whole walk, so the first message stays.
 */
#include "tests/support/object_tree_compare.h"

#include <cstring>
#include <set>
#include <utility>

namespace
{

// Copied with memcpy, so At needs no particular alignment.
const void *PointerAt(const uint8 *At)
{
    const void *Value;
    std::memcpy(&Value, At, sizeof(Value));
    return Value;
}

int32 Int32At(const uint8 *At)
{
    int32 Value;
    std::memcpy(&Value, At, sizeof(Value));
    return Value;
}

class Comparer
{
public:
    std::string Difference;

    // Walks both tables in step up to the end marker. Tables of different length differ in kind
    // where the shorter one ends, so neither is read past its end.
    bool Definitions(const MemberDefinition *Original, const MemberDefinition *Loaded, const std::string &Path)
    {
        if (!Original || !Loaded)
            return Original == Loaded || Differ(Path, "one type is null");
        // The pair is noted before its members are compared, so a type that refers to itself ends
        // here. Returning true hides nothing, because a difference found in the first visit stops
        // the whole comparison.
        if (!SeenTypes.insert(std::make_pair(Original, Loaded)).second)
            return true;
        for (int32 Index = 0;; ++Index)
        {
            const MemberDefinition &A = Original[Index], &B = Loaded[Index];
            std::string Here = Path + "[" + std::to_string(Index) + "]";
            if (A.Type != B.Type)
                return Differ(Here, "member kinds differ");
            if (A.Type == EndMember)
                return true;
            const char *NameA = A.Name ? A.Name : "";
            // A null name in the original matches an empty loaded one, but a null loaded name is a
            // difference.
            if (!B.Name || std::strcmp(NameA, B.Name) != 0 || GetMemberArrayWidth(&A) != GetMemberArrayWidth(&B))
                return Differ(Here, "names or widths differ");
            if (A.Type == SwitchableTypeMember)
            {
                const MemberDefinition *const *ListA = GetSwitchableTypeList(&A), *const *ListB = GetSwitchableTypeList(&B);
                if (CountTypeList(ListA) != CountTypeList(ListB))
                    return Differ(Here, "type lists differ in length");
                // The entry number goes into the path, as in type[2].Name<0> for the first type in
                // the list of member 2.
                for (int32 Entry = 0; Entry < CountTypeList(ListA); ++Entry)
                    if (!Definitions(ListA[Entry], ListB[Entry], Here + "." + NameA + "<" + std::to_string(Entry) + ">"))
                        return false;
            }
            else if (A.Type <= ArrayOfReferencesMember)
            {
                if (!Definitions(A.ReferenceType, B.ReferenceType, Here + "." + NameA))
                    return false;
            }
            else if (B.ReferenceType)
            {
                // Only the loaded side has to be null; what the original holds here is not looked
                // at.
                return Differ(Here, "a kind without reference type refers to one");
            }
        }
    }

    bool Objects(const MemberDefinition *Type, const void *Original, const void *Loaded, uint32 Count,
                 const std::string &Path)
    {
        uint32 Size = GetTotalObjectSize(Type);
        for (uint32 Index = 0; Index < Count; ++Index)
        {
            const uint8 *A = static_cast<const uint8 *>(Original) + Index * Size;
            const uint8 *B = static_cast<const uint8 *>(Loaded) + Index * Size;
            std::string Here = Count > 1 ? Path + "[" + std::to_string(Index) + "]" : Path;
            // Stops cycles and repeated work on shared objects. The type is part of the key
            // because an object and its first member can have the same address and still need
            // separate visits.
            if (!SeenObjects.insert(std::make_pair(static_cast<const void *>(A), Type)).second)
                continue;
            if (!Members(Type, A, B, Here))
                return false;
        }
        return true;
    }

private:
    bool Differ(const std::string &Path, const std::string &What)
    {
        Difference = Path + ": " + What;
        return false;
    }

    bool Null(const void *Loaded, const std::string &Path)
    {
        return !Loaded || Differ(Path, "written as null, loaded as a pointer");
    }

    // An original with a null pointer, no type or no elements has nothing to follow, so the loaded
    // pointer must then be null.
    bool Target(const MemberDefinition *Type, const void *Original, const void *Loaded, uint32 Count,
                const std::string &Path)
    {
        if (!Original || !Type || Count == 0)
            return Null(Loaded, Path);
        if (!Loaded)
            return Differ(Path, "loaded as null");
        return Objects(Type, Original, Loaded, Count, Path);
    }

    bool Members(const MemberDefinition *Type, const uint8 *A, const uint8 *B, const std::string &Path)
    {
        for (const MemberDefinition *Member = Type; Member && Member->Type != EndMember; ++Member)
        {
            std::string Here = Path + "." + (Member->Name ? Member->Name : "");
            if (!CompareMember(Member, A, B, Here))
                return false;
            // Both sides advance by the original's member sizes, so the loaded objects must have
            // the same layout.
            A += GetMemberTypeSize(Member);
            B += GetMemberTypeSize(Member);
        }
        return true;
    }

    // A variant: the type word first, the object (or array) word at
    // ObjectOffset. The loaded type may be the empty type, which the writer
    // writes in place of variant types when asked to.
    bool Variant(const uint8 *A, const uint8 *B, uint32 ObjectOffset, uint32 Count, const std::string &Path)
    {
        const MemberDefinition *TypeA = static_cast<const MemberDefinition *>(PointerAt(A));
        const MemberDefinition *TypeB = static_cast<const MemberDefinition *>(PointerAt(B));
        // Without a type the object cannot be interpreted, so both the type and the object must
        // have loaded as null, whatever the original's object word holds.
        if (!TypeA)
            return Null(TypeB, Path + "<type>") && Null(PointerAt(B + ObjectOffset), Path);
        if (!TypeB)
            return Differ(Path, "type loaded as null");
        if (TypeB->Type != EndMember && !Definitions(TypeA, TypeB, Path + "<type>"))
            return false;
        // Walks under TypeA even when the loaded type is the empty one, so the object's contents
        // are still compared.
        return Target(TypeA, PointerAt(A + ObjectOffset), PointerAt(B + ObjectOffset), Count, Path);
    }

    // A member may be an array of such references' targets, so a count of 3 with a width of 4
    // means 12 elements. A negative count is taken as none.
    static uint32 Elements(const MemberDefinition *Member, int32 Count)
    {
        return Count > 0 ? (uint32)Count * (uint32)GetMemberArrayWidth(Member) : 0;
    }

    bool CompareMember(const MemberDefinition *Member, const uint8 *A, const uint8 *B, const std::string &Path)
    {
        switch (Member->Type)
        {
        // Inline objects lie inside their parent, so there is no pointer to follow and no entry in
        // SeenObjects.
        case InlineMember:
            return Members(Member->ReferenceType, A, B, Path);
        case ReferenceMember:
            return Target(Member->ReferenceType, PointerAt(A), PointerAt(B), 1, Path);
        case ReferenceToArrayMember:
            if (Int32At(A) != Int32At(B))
                return Differ(Path, "counts differ");
            // The count comes first and the pointer 4 bytes on. This and the other fixed offsets
            // in this switch rely on 4-byte pointers.
            return Target(Member->ReferenceType, PointerAt(A + 4), PointerAt(B + 4), Elements(Member, Int32At(A)), Path);
        case ArrayOfReferencesMember:
        {
            if (Int32At(A) != Int32At(B))
                return Differ(Path, "counts differ");
            const void *const *ListA = static_cast<const void *const *>(PointerAt(A + 4));
            const void *const *ListB = static_cast<const void *const *>(PointerAt(B + 4));
            uint32 Count = Elements(Member, Int32At(A));
            if (!ListA || !Member->ReferenceType || Count == 0)
                return Null(ListB, Path);
            if (!ListB)
                return Differ(Path, "loaded as null");
            // Entries are followed one by one, and a null entry in the original must be null in
            // the loaded list too.
            for (uint32 Index = 0; Index < Count; ++Index)
                if (!Target(Member->ReferenceType, ListA[Index], ListB[Index], 1, Path + "[" + std::to_string(Index) + "]"))
                    return false;
            return true;
        }
        case VariantReferenceMember:
            return Variant(A, B, 4, 1, Path);
        case SwitchableTypeMember:
        {
            if (Int32At(A) != Int32At(B))
                return Differ(Path, "indices differ");
            int32 Index = Int32At(A);
            const MemberDefinition *const *List = GetSwitchableTypeList(Member);
            // An index outside the list, such as -1, chooses no type, and Target then expects a
            // null loaded pointer.
            const MemberDefinition *Chosen = Index >= 0 && Index < CountTypeList(List) ? List[Index] : 0;
            return Target(Chosen, PointerAt(A + 4), PointerAt(B + 4), 1, Path);
        }
        case ReferenceToVariantArrayMember:
            if (Int32At(A + 4) != Int32At(B + 4))
                return Differ(Path, "counts differ");
            // The type word is at 0, the count at 4 and the array pointer at 8.
            return Variant(A, B, 8, Elements(Member, Int32At(A + 4)), Path);
        case StringMember:
        {
            const char *TextA = static_cast<const char *>(PointerAt(A));
            const char *TextB = static_cast<const char *>(PointerAt(B));
            // A null original text must load as an empty string; a null loaded text is a
            // difference.
            if (!TextB || std::strcmp(TextA ? TextA : "", TextB) != 0)
                return Differ(Path, "texts differ");
            return true;
        }
        default:
            // Plain values are compared byte for byte, so floats must match in their bits: 0.0 and
            // -0.0 differ.
            if (std::memcmp(A, B, GetMemberTypeSize(Member)) != 0)
                return Differ(Path, "values differ");
            return true;
        }
    }

    std::set<std::pair<const void *, const MemberDefinition *>> SeenObjects;
    std::set<std::pair<const MemberDefinition *, const MemberDefinition *>> SeenTypes;
};

} // namespace

std::string CompareObjectTrees(const MemberDefinition *Type, const void *Original, const void *Loaded)
{
    Comparer Compare;
    // The result can be ignored, because Difference stays empty exactly when everything matched.
    Compare.Objects(Type, Original, Loaded, 1, "root");
    return Compare.Difference;
}

std::string CompareTypeDefinitions(const MemberDefinition *Original, const MemberDefinition *Loaded)
{
    Comparer Compare;
    Compare.Definitions(Original, Loaded, "type");
    return Compare.Difference;
}
