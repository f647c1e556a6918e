// Requester property sheets: records, builders, lookups, values, copying and
// merging.

#include "shared/tessom_requester.h"

#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string.h"

#include <cmath>

// Builds trees of requesters and properties in an arena, then searches, reads, sets, copies and
// prunes them. Sub-requesters and properties hang on singly linked lists with first and last
// pointers, which appending and unlinking must keep in step. A combo refers to a further requester
// as its choice list, so the tree walks recurse through combos as well as sub-requesters. Payloads
// share a union, so Type has to be checked before one is touched. The bulk copies all pass values
// through CopyPropertyValue. Nothing is freed here: an unlinked record stays in its arena.
int32 IdentityDisplay(int32 Position)
{
    return Position;
}

int32 PowerOfTwoDisplay(int32 Position)
{
    // The mask keeps the shift count within 0 to 31, where the shift is defined: position 3 gives
    // 8, position 33 gives 2.
    return (int32)(1u << ((uint32)Position & 31));
}

Requester *NewRequester(MemoryArena *Arena, uint32 Id, const char *Name, Requester *Parent, const char *Help)
{
    Requester *Sheet = (Requester *)ArenaPush(Arena, sizeof(Requester));
    if (!Sheet)
    {
        return nullptr;
    }
    *Sheet = Requester{};
    // Kept so that AddRequesterProperty can allocate from the same arena without being handed it.
    Sheet->Arena = Arena;
    Sheet->Name = Name;
    Sheet->Help = Help;
    Sheet->Id = Id;
    // The last pointer makes appending possible without walking the list; it is null exactly when
    // the parent has no sub-requesters yet, and then the first pointer is set instead. Without a
    // parent the requester stands alone, as a combo's choice list does in CopyRequester.
    if (Parent)
    {
        if (Parent->LastSubRequester)
        {
            Parent->LastSubRequester->NextSibling = Sheet;
        }
        else
        {
            Parent->FirstSubRequester = Sheet;
        }
        Parent->LastSubRequester = Sheet;
    }
    return Sheet;
}

// The cleared record has Type 0 until a typed builder sets it, and the value readers and setters
// treat that type as having no value.
RequesterProperty *AddRequesterProperty(Requester *Sheet, uint32 Id, const char *Name, const char *Help)
{
    if (!Sheet)
    {
        return nullptr;
    }
    RequesterProperty *Property = (RequesterProperty *)ArenaPush(Sheet->Arena, sizeof(RequesterProperty));
    if (!Property)
    {
        return nullptr;
    }
    *Property = RequesterProperty{};
    Property->Name = Name;
    Property->Help = Help;
    Property->Id = Id;
    if (Sheet->LastProperty)
    {
        Sheet->LastProperty->Next = Property;
    }
    else
    {
        Sheet->FirstProperty = Property;
    }
    Sheet->LastProperty = Property;
    return Property;
}

RequesterProperty *AddCheckboxProperty(Requester *Sheet, uint32 Id, const char *Name, int32 Value, const char *Help)
{
    RequesterProperty *Property = AddRequesterProperty(Sheet, Id, Name, Help);
    if (Property)
    {
        Property->Type = CheckboxPropertyType;
        Property->Checkbox.Default = (uint8)(Value != 0);
        Property->Checkbox.Value = Property->Checkbox.Default;
    }
    return Property;
}

// There is no separate integer type: bounds and value are held as real32, which represents whole
// numbers exactly up to a magnitude of 16777216.
RequesterProperty *AddIntegerProperty(Requester *Sheet, uint32 Id, const char *Name, int32 Minimum, int32 Maximum,
                                      int32 Default, const char *Help)
{
    return AddRealProperty(Sheet, Id, Name, (real32)Minimum, (real32)Maximum, (real32)Default, Help);
}

// The default is stored as given; clamping to the range happens only in SetPropertyReal, so the
// caller should pass a default within the bounds.
RequesterProperty *AddRealProperty(Requester *Sheet, uint32 Id, const char *Name, real32 Minimum, real32 Maximum,
                                   real32 Default, const char *Help)
{
    RequesterProperty *Property = AddRequesterProperty(Sheet, Id, Name, Help);
    if (Property)
    {
        Property->Type = NumberPropertyType;
        Property->Number.Maximum = Maximum;
        Property->Number.Minimum = Minimum;
        Property->Number.Default = Default;
        Property->Number.Value = Default;
    }
    return Property;
}

RequesterProperty *AddSliderProperty(Requester *Sheet, uint32 Id, const char *Name, int32 Minimum, int32 Maximum,
                                     int32 Default, SliderDisplayFunction *Display, const char *Help)
{
    RequesterProperty *Property = AddRequesterProperty(Sheet, Id, Name, Help);
    if (Property)
    {
        Property->Type = SliderPropertyType;
        Property->Slider.MaximumPosition = Maximum;
        Property->Slider.MinimumPosition = Minimum;
        Property->Slider.DefaultPosition = Default;
        Property->Slider.Position = Default;
        // GetPropertyInteger and NearestSliderPosition call Display without testing it, so a
        // slider must not be left with a null one.
        Property->Slider.Display = Display ? Display : IdentityDisplay;
    }
    return Property;
}

RequesterProperty *AddSeparatorProperty(Requester *Sheet, uint32 Id)
{
    RequesterProperty *Property = AddRequesterProperty(Sheet, Id, nullptr, nullptr);
    if (Property)
    {
        Property->Type = SeparatorPropertyType;
    }
    return Property;
}

RequesterProperty *AddComboProperty(Requester *Sheet, uint32 Id, const char *Name, const char *Help)
{
    RequesterProperty *Property = AddRequesterProperty(Sheet, Id, Name, Help);
    if (Property)
    {
        Property->Type = ComboPropertyType;
    }
    return Property;
}

// Has to come before any use of the Combo payload, because the same bytes hold other data in other
// property types.
static bool32 IsCombo(const RequesterProperty *Property)
{
    return Property && Property->Type == ComboPropertyType;
}

static bool32 HasChoiceList(const RequesterProperty *Property)
{
    return IsCombo(Property) && Property->Combo.Choices;
}

// Only the pointer is stored, so the list must live at least as long as the combo, and later
// changes to it show through.
void SetComboChoices(RequesterProperty *Combo, Requester *Choices)
{
    if (IsCombo(Combo))
    {
        Combo->Combo.Choices = Choices;
    }
}

// The choice should be a direct sub-requester of the combo's list: copying looks the selection up
// there by id and yields null when no choice has that id.
void SetComboSelection(RequesterProperty *Combo, Requester *Choice)
{
    if (IsCombo(Combo))
    {
        Combo->Combo.Selection = Choice;
    }
}

// Enabler links must not form a cycle, since GetPropertyEnableDepth and IsPropertyEnabled follow
// them until they reach null.
RequesterProperty *SetPropertyEnabledBy(RequesterProperty *Property, RequesterProperty *Enabler)
{
    if (Property)
    {
        Property->EnabledBy = Enabler;
    }
    return Property;
}

Requester *FindSubRequester(const Requester *Sheet, uint32 Id)
{
    for (Requester *Sub = Sheet ? Sheet->FirstSubRequester : nullptr; Sub; Sub = Sub->NextSibling)
    {
        if (Sub->Id == Id)
        {
            return Sub;
        }
    }
    return nullptr;
}

Requester *FindSubRequesterByName(const Requester *Sheet, const char *Name)
{
    for (Requester *Sub = Sheet ? Sheet->FirstSubRequester : nullptr; Sub; Sub = Sub->NextSibling)
    {
        if (StringsAreEqualLowercase(Sub->Name, Name))
        {
            return Sub;
        }
    }
    return nullptr;
}

// The depth-first search behind both property lookups.
template <typename Matches>
static RequesterProperty *FindPropertyWhere(const Requester *Sheet, const Matches &IsMatch)
{
    if (!Sheet)
    {
        return nullptr;
    }
    for (RequesterProperty *Property = Sheet->FirstProperty; Property; Property = Property->Next)
    {
        if (IsMatch(Property))
        {
            return Property;
        }
        // The combo itself is tested before its choices, and the first match wins. When ids
        // repeat, earlier ones hide later ones: with property 5 followed by a combo whose choice
        // holds another 5, a search for 5 returns the outer one.
        if (HasChoiceList(Property))
        {
            if (RequesterProperty *Found = FindPropertyWhere(Property->Combo.Choices, IsMatch))
            {
                return Found;
            }
        }
    }
    // This loop is also what reaches a combo's choices, since they are the sub-requesters of its
    // list.
    for (Requester *Sub = Sheet->FirstSubRequester; Sub; Sub = Sub->NextSibling)
    {
        if (RequesterProperty *Found = FindPropertyWhere(Sub, IsMatch))
        {
            return Found;
        }
    }
    return nullptr;
}

RequesterProperty *FindPropertyById(const Requester *Sheet, uint32 Id)
{
    return FindPropertyWhere(Sheet, [Id](const RequesterProperty *Property) { return Property->Id == Id; });
}

RequesterProperty *FindPropertyByName(const Requester *Sheet, const char *Name)
{
    return FindPropertyWhere(Sheet, [Name](const RequesterProperty *Property) {
        // Separators are built without a name, so the null test must come before the comparison.
        return Property->Name && StringsAreEqualLowercase(Property->Name, Name);
    });
}

// A property enabled by B, which is itself enabled by C, has depth 2.
int32 GetPropertyEnableDepth(const RequesterProperty *Property)
{
    int32 Depth = 0;
    for (const RequesterProperty *Link = Property ? Property->EnabledBy : nullptr; Link; Link = Link->EnabledBy)
    {
        ++Depth;
    }
    return Depth;
}

bool32 IsPropertyEnabled(const RequesterProperty *Property)
{
    if (!Property || !Property->EnabledBy)
    {
        return true;
    }
    // The enabler's own chain is checked first, so one zero anywhere up the chain disables
    // everything below it. For a slider the shown value counts, not the position: at position 0 a
    // power-of-two slider shows 1 and still enables. A combo or separator reads as 0 and therefore
    // never enables.
    return IsPropertyEnabled(Property->EnabledBy) && GetPropertyInteger(Property->EnabledBy) != 0;
}

// The maximum is tested last and so wins if the bounds are reversed: 5 with minimum 8 and maximum
// 3 becomes 3.
void ClampInt32(int32 *Value, int32 Minimum, int32 Maximum)
{
    if (*Value < Minimum)
    {
        *Value = Minimum;
    }
    if (*Value > Maximum)
    {
        *Value = Maximum;
    }
}

// A NaN fails both comparisons and passes through unchanged, which is why SetPropertyReal turns it
// away beforehand.
void ClampReal32(real32 *Value, real32 Minimum, real32 Maximum)
{
    if (*Value < Minimum)
    {
        *Value = Minimum;
    }
    if (*Value > Maximum)
    {
        *Value = Maximum;
    }
}

uint64 SquaredDifference(int32 A, int32 B)
{
    // Widened before subtracting because the difference can reach 2^32 - 1, too large for 32
    // signed bits. Its square lies just below 2^64, so the product must be unsigned.
    int64 Difference = (int64)A - (int64)B;
    uint64 Magnitude = (uint64)(Difference < 0 ? -Difference : Difference);
    return Magnitude * Magnitude;
}

int32 GetPropertyInteger(const RequesterProperty *Property)
{
    if (!Property)
    {
        return 0;
    }
    switch (Property->Type)
    {
    case CheckboxPropertyType:
        return Property->Checkbox.Value;
    case NumberPropertyType:
        return RoundToInt32(Property->Number.Value);
    case SliderPropertyType:
        return Property->Slider.Display(Property->Slider.Position);
    default:
        return 0;
    }
}

// Null and the other types fall through to GetPropertyInteger, which returns 0 for null, so no
// further test is needed.
real32 GetPropertyReal(const RequesterProperty *Property)
{
    if (Property && Property->Type == NumberPropertyType)
    {
        return Property->Number.Value;
    }
    return (real32)GetPropertyInteger(Property);
}

// The lowest position in the slider's range whose shown value lies nearest
// to Value.
static int32 NearestSliderPosition(const SliderPayload &Slider, int32 Value)
{
    // The minimum is also the answer when the range is empty and the loop never runs.
    int32 Best = Slider.MinimumPosition;
    // Larger than any result of SquaredDifference, so the first position tried is always taken.
    uint64 BestDistance = ~(uint64)0;
    // Every position is tried because Display may be any function, not necessarily a rising one;
    // the cost grows with the range. The 64-bit counter lets the loop end even when the maximum is
    // the largest int32.
    for (int64 Position = Slider.MinimumPosition; Position <= Slider.MaximumPosition; ++Position)
    {
        uint64 Distance = SquaredDifference(Slider.Display((int32)Position), Value);
        // Strictly less, so a tie keeps the lower position: with power-of-two display and Value 6,
        // positions 2 (shows 4) and 3 (shows 8) are equally far, and 2 is kept.
        if (Distance < BestDistance)
        {
            BestDistance = Distance;
            Best = (int32)Position;
        }
    }
    return Best;
}

void SetPropertyInteger(RequesterProperty *Property, int32 Value)
{
    if (!Property)
    {
        return;
    }
    switch (Property->Type)
    {
    case CheckboxPropertyType:
        Property->Checkbox.Value = (uint8)(Value != 0);
        break;
    case NumberPropertyType:
        // Goes through SetPropertyReal so that the range is applied in one place.
        SetPropertyReal(Property, (real32)Value);
        break;
    case SliderPropertyType:
        Property->Slider.Position = NearestSliderPosition(Property->Slider, Value);
        ClampInt32(&Property->Slider.Position, Property->Slider.MinimumPosition, Property->Slider.MaximumPosition);
        break;
    default:
        break;
    }
}

void SetPropertyReal(RequesterProperty *Property, real32 Value)
{
    // A NaN has no place in any range and no nearest integer: it is refused.
    if (!Property || std::isnan(Value))
    {
        return;
    }
    switch (Property->Type)
    {
    case NumberPropertyType:
        Property->Number.Value = Value;
        ClampReal32(&Property->Number.Value, Property->Number.Minimum, Property->Number.Maximum);
        break;
    case CheckboxPropertyType:
    case SliderPropertyType:
        // The two setters call each other but cannot loop: numbers end in SetPropertyReal,
        // checkboxes and sliders in SetPropertyInteger. Rounding comes first, so 0.4 clears a
        // checkbox and 0.6 sets it.
        SetPropertyInteger(Property, RoundToInt32(Value));
        break;
    default:
        break;
    }
}

// Source is not left untouched: each of its properties gets a CloneLink to its latest copy, so two
// copies of the same source must not be made at the same time. Properties are copied before
// sub-requesters, and a combo's choices as soon as the combo is met.
Requester *CopyRequester(MemoryArena *Arena, const Requester *Source, Requester *Parent)
{
    if (!Source)
    {
        return nullptr;
    }
    Requester *Copy = NewRequester(Arena, Source->Id, Source->Name, Parent, Source->Help);
    if (!Copy)
    {
        return nullptr;
    }
    for (RequesterProperty *Original = Source->FirstProperty; Original; Original = Original->Next)
    {
        RequesterProperty *Clone = AddRequesterProperty(Copy, Original->Id, Original->Name, Original->Help);
        // Stored before the null test, so that after a failed allocation the link is null and not
        // left over from an earlier copy; properties enabled by this one then get no enabler.
        Original->CloneLink = Clone;
        if (!Clone)
        {
            continue;
        }
        // Type, Lock and the whole payload come along; the links are the copy's own.
        *Clone = *Original;
        Clone->CloneLink = nullptr;
        // The assignment above also brought the source's Next, which would run the copy's list on
        // into the source's.
        Clone->Next = nullptr;
        // The enabler's CloneLink belongs to this copy only if the enabler was copied already, so
        // an enabler has to come before the properties that depend on it.
        Clone->EnabledBy = Original->EnabledBy ? Original->EnabledBy->CloneLink : nullptr;
        if (IsCombo(Original))
        {
            // The assignment left the clone pointing at the source's choices. The list is copied
            // without a parent, or it would also appear among the copy's sub-requesters.
            Clone->Combo.Choices = CopyRequester(Arena, Original->Combo.Choices, nullptr);
            // Needs the new choice list in place, because the selection is found again in it by
            // id.
            Clone->Combo.Selection = Original->Combo.Selection
                                         ? FindSubRequester(Clone->Combo.Choices, Original->Combo.Selection->Id)
                                         : nullptr;
        }
    }
    for (const Requester *Sub = Source->FirstSubRequester; Sub; Sub = Sub->NextSibling)
    {
        // Passing Copy as the parent is what attaches each sub-requester, in the source's order.
        CopyRequester(Arena, Sub, Copy);
    }
    return Copy;
}

// Declared ahead because it and the two functions below call each other.
static void IntersectSheets(const Requester *Reference, Requester *Target, bool32 SameSettingOnly);

// With SameSettingOnly, a property of the same id counts only when it is the
// same setting: of the same type and name.
static bool32 Corresponds(const RequesterProperty *Property, const RequesterProperty *Counterpart,
                          bool32 SameSettingOnly)
{
    if (!Counterpart)
    {
        return false;
    }
    return !SameSettingOnly ||
           (Counterpart->Type == Property->Type && StringsAreEqual(Counterpart->Name, Property->Name));
}

static void IntersectProperties(const Requester *Reference, Requester *Target, bool32 SameSettingOnly)
{
    RequesterProperty *Previous = nullptr;
    for (RequesterProperty *Property = Target->FirstProperty; Property; Property = Property->Next)
    {
        // The search goes through the whole of Reference, so a counterpart may also lie in a
        // combo's choices or a sub-requester there, not just at the same level.
        RequesterProperty *Counterpart = FindPropertyById(Reference, Property->Id);
        if (!Corresponds(Property, Counterpart, SameSettingOnly))
        {
            (Previous ? Previous->Next : Target->FirstProperty) = Property->Next;
            // The last pointer must step back to the last kept property, or to null when none is
            // left; otherwise the next appended property would hang on a record no longer in the
            // list.
            if (Target->LastProperty == Property)
            {
                Target->LastProperty = Previous;
            }
            // Previous stays on the last kept property, so neighbours can be removed in a row:
            // from A, B, C without B and C, A first links to C and then to null. The removed
            // record keeps its Next, which the loop still follows.
            continue;
        }
        if (IsCombo(Property) && IsCombo(Counterpart))
        {
            // A reference combo without a list has no choices in common, so the selection has to
            // go along with the list.
            if (!Counterpart->Combo.Choices)
            {
                Property->Combo.Choices = nullptr;
                Property->Combo.Selection = nullptr;
            }
            else if (Property->Combo.Choices)
            {
                // From here on only the counterpart's own choices serve as reference, so ids
                // elsewhere in the reference sheet no longer count as matches.
                IntersectSheets(Counterpart->Combo.Choices, Property->Combo.Choices, SameSettingOnly);
            }
        }
        Previous = Property;
    }
}

static void IntersectSubRequesters(const Requester *Reference, Requester *Target, bool32 SameSettingOnly)
{
    Requester *Previous = nullptr;
    for (Requester *Sub = Target->FirstSubRequester; Sub; Sub = Sub->NextSibling)
    {
        // Unlike properties, sub-requesters are matched among direct children and by id alone;
        // SameSettingOnly merely travels down to the properties inside them.
        Requester *Counterpart = FindSubRequester(Reference, Sub->Id);
        if (!Counterpart)
        {
            (Previous ? Previous->NextSibling : Target->FirstSubRequester) = Sub->NextSibling;
            if (Target->LastSubRequester == Sub)
            {
                Target->LastSubRequester = Previous;
            }
            continue;
        }
        IntersectSheets(Counterpart, Sub, SameSettingOnly);
        Previous = Sub;
    }
}

static void IntersectSheets(const Requester *Reference, Requester *Target, bool32 SameSettingOnly)
{
    // Only Target needs the test. With a null Reference every lookup finds nothing, so Target
    // loses all its properties and sub-requesters.
    if (!Target)
    {
        return;
    }
    IntersectProperties(Reference, Target, SameSettingOnly);
    IntersectSubRequesters(Reference, Target, SameSettingOnly);
}

void IntersectRequester(const Requester *Reference, Requester *Target)
{
    IntersectSheets(Reference, Target, false);
}

void IntersectCommonSettings(const Requester *Reference, Requester *Target)
{
    IntersectSheets(Reference, Target, true);
}

void CopyPropertyValue(const RequesterProperty *Source, RequesterProperty *Target, bool32 Force)
{
    if (!Source || !Target)
    {
        return;
    }
    if (Force || !Target->Lock)
    {
        // Lock travels even when the types differ and no value can follow. An unlocked target that
        // takes a locked source becomes locked itself, so later unforced copies leave it alone and
        // the order of copies matters.
        Target->Lock = Source->Lock;
        // The union makes a value meaningful only between equal types. Numbers and slider
        // positions are copied as stored, without applying the target's range, and defaults,
        // bounds and display function remain the target's.
        if (Source->Type == Target->Type)
        {
            switch (Target->Type)
            {
            case CheckboxPropertyType:
                Target->Checkbox.Value = Source->Checkbox.Value;
                break;
            case NumberPropertyType:
                Target->Number.Value = Source->Number.Value;
                break;
            case SliderPropertyType:
                Target->Slider.Position = Source->Slider.Position;
                break;
            case ComboPropertyType:
                // The source's selection points into the source's own list, so the choice of the
                // same id is looked up in the target's; if there is none, the target ends with no
                // selection.
                Target->Combo.Selection = Source->Combo.Selection
                                              ? FindSubRequester(Target->Combo.Choices, Source->Combo.Selection->Id)
                                              : nullptr;
                break;
            default:
                break;
            }
        }
    }
    if (HasChoiceList(Source) && HasChoiceList(Target))
    {
        CopyRequesterValues(Source->Combo.Choices, Target->Combo.Choices, Force);
    }
}

void CopyPropertyById(const RequesterProperty *Source, Requester *Target, bool32 Force)
{
    if (Source && Target)
    {
        // When Target has no property of that id, the lookup gives null and CopyPropertyValue does
        // nothing.
        CopyPropertyValue(Source, FindPropertyById(Target, Source->Id), Force);
    }
}

// The path 7, 2, 5 finds combo 7, enters its choice 2 and finds property 5 there. An empty path
// finds no property and copies nothing.
void CopyPropertyByPath(const RequesterProperty *Source, Requester *Target, int32 PathLength, const uint32 *Path,
                        bool32 Force)
{
    const Requester *Current = Target;
    RequesterProperty *Found = nullptr;
    int32 Index = 0;
    while (Current && Index < PathLength)
    {
        Found = FindPropertyById(Current, Path[Index++]);
        // Without a choice list to enter, the next id is searched from the same requester again
        // and replaces Found. A path that ends on a choice id, such as 7, 2, leaves Found at the
        // combo, so the value goes to combo 7 itself, provided that the choice exists.
        if (HasChoiceList(Found) && Index < PathLength)
        {
            // The walk ends, copying nothing, when the choice is not there.
            Current = FindSubRequester(Found->Combo.Choices, Path[Index++]);
        }
    }
    if (Current)
    {
        CopyPropertyValue(Source, Found, Force);
    }
}

void CopyRequesterValues(const Requester *Source, Requester *Target, bool32 Force)
{
    if (!Source || !Target)
    {
        return;
    }
    for (RequesterProperty *Property = Target->FirstProperty; Property; Property = Property->Next)
    {
        // The target decides what is visited: source properties it lacks are ignored, and target
        // properties unknown to the source get null here and stay as they are.
        CopyPropertyValue(FindPropertyById(Source, Property->Id), Property, Force);
    }
    for (Requester *Sub = Target->FirstSubRequester; Sub; Sub = Sub->NextSibling)
    {
        // A sub-requester the source lacks passes null and returns at the first test, unchanged.
        CopyRequesterValues(FindSubRequester(Source, Sub->Id), Sub, Force);
    }
}
