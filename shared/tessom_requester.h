#ifndef TESSOM_REQUESTER_H
#define TESSOM_REQUESTER_H

// Requester property sheets: a named sheet of typed properties (checkbox,
// number, slider, separator, combo) identified by numeric ids. A requester is
// also the list of choices of a combo; each choice is a sub-requester that may
// hold properties of its own. Everything lives in a MemoryArena and dies with
// it; names and help texts are kept by pointer, never copied.

#include "rt/tessom_types.h"

struct MemoryArena;
struct RequesterProperty;

struct Requester
{
    MemoryArena *Arena;
    const char *Name;
    const char *Help;
    uint32 Id;
    Requester *FirstSubRequester;
    Requester *LastSubRequester;
    RequesterProperty *FirstProperty;
    RequesterProperty *LastProperty;
    Requester *NextSibling;
};

enum RequesterPropertyType
{
    // 0, 3 and 5 are known to the layout windows only; nothing here makes them.
    PushButtonPropertyType = 0,
    CheckboxPropertyType = 1,
    NumberPropertyType = 2,
    StaticTextPropertyType = 3,
    SliderPropertyType = 4,
    FilePathPropertyType = 5,
    SeparatorPropertyType = 6,
    ComboPropertyType = 7
};

// Maps a slider position to the value the user sees and integer reads return.
typedef int32 SliderDisplayFunction(int32 Position);

struct CheckboxPayload
{
    uint8 Default;
    uint8 Value;
};

struct NumberPayload
{
    real32 Maximum;
    real32 Minimum;
    real32 Default;
    real32 Value;
};

struct SliderPayload
{
    int32 MaximumPosition;
    int32 MinimumPosition;
    int32 DefaultPosition;
    int32 Position;
    SliderDisplayFunction *Display;
};

struct ComboPayload
{
    Requester *Choices;
    Requester *Selection;
};

struct RequesterProperty
{
    const char *Name;
    const char *Help;
    uint32 Id;
    uint8 Lock;
    RequesterProperty *EnabledBy;
    // Set on a source property by CopyRequester to its copy; only that copy
    // reads it, to remap its enabled-by link.
    RequesterProperty *CloneLink;
    uint32 Type;
    union
    {
        CheckboxPayload Checkbox;
        NumberPayload Number;
        SliderPayload Slider;
        ComboPayload Combo;
    };
    RequesterProperty *Next;
};

// Shown value = position.
int32 IdentityDisplay(int32 Position);
// Shown value = 1 << position, the shift count taken modulo 32.
int32 PowerOfTwoDisplay(int32 Position);

// Builders. Each returns the new record, or null when the arena gives no
// memory or the requester is null. NewRequester appends the new requester as
// Parent's last sub-requester when Parent is given.
Requester *NewRequester(MemoryArena *Arena, uint32 Id, const char *Name, Requester *Parent, const char *Help);
// Appends a property of no type yet (Lock 0, no enabler); the typed builders
// below call it and then set type and payload.
RequesterProperty *AddRequesterProperty(Requester *Sheet, uint32 Id, const char *Name, const char *Help);
// Default and value both = (Value != 0).
RequesterProperty *AddCheckboxProperty(Requester *Sheet, uint32 Id, const char *Name, int32 Value, const char *Help);
// A number from whole bounds; value = default.
RequesterProperty *AddIntegerProperty(Requester *Sheet, uint32 Id, const char *Name, int32 Minimum, int32 Maximum,
                                      int32 Default, const char *Help);
RequesterProperty *AddRealProperty(Requester *Sheet, uint32 Id, const char *Name, real32 Minimum, real32 Maximum,
                                   real32 Default, const char *Help);
// Range and default are positions; position = default.
RequesterProperty *AddSliderProperty(Requester *Sheet, uint32 Id, const char *Name, int32 Minimum, int32 Maximum,
                                     int32 Default, SliderDisplayFunction *Display, const char *Help);
RequesterProperty *AddSeparatorProperty(Requester *Sheet, uint32 Id);
// A combo without choice list and selection.
RequesterProperty *AddComboProperty(Requester *Sheet, uint32 Id, const char *Name, const char *Help);
// Nothing for a null property or one that is not a combo.
void SetComboChoices(RequesterProperty *Combo, Requester *Choices);
void SetComboSelection(RequesterProperty *Combo, Requester *Choice);
// Returns Property (null: nothing).
RequesterProperty *SetPropertyEnabledBy(RequesterProperty *Property, RequesterProperty *Enabler);

// The first direct sub-requester with the id, or whose name equals Name
// ignoring ASCII case; null otherwise.
Requester *FindSubRequester(const Requester *Sheet, uint32 Id);
Requester *FindSubRequesterByName(const Requester *Sheet, const char *Name);
// Depth first: the properties in order, entering each combo's whole choice
// list before the next property, then the sub-requesters in order. Null when
// nothing matches; names compare ignoring ASCII case.
RequesterProperty *FindPropertyById(const Requester *Sheet, uint32 Id);
RequesterProperty *FindPropertyByName(const Requester *Sheet, const char *Name);
// Number of links in the enabled-by chain (0 for null).
int32 GetPropertyEnableDepth(const RequesterProperty *Property);
// True for null or no enabler; else the enabler is enabled and its integer
// value is non-zero.
bool32 IsPropertyEnabled(const RequesterProperty *Property);

// Values; none of them touches Lock. Integer reads: checkbox value, number
// rounded half to even (saturated; 0 for NaN), slider shown value; 0 for other
// types. Real reads: number value, else the integer read as a real.
int32 GetPropertyInteger(const RequesterProperty *Property);
real32 GetPropertyReal(const RequesterProperty *Property);
// Checkbox: value != 0. Number: as SetPropertyReal. Slider: the lowest
// position in range whose shown value is nearest to Value. Others: nothing.
void SetPropertyInteger(RequesterProperty *Property, int32 Value);
// Number: Value clamped to the range. Checkbox and slider: SetPropertyInteger
// of Value rounded half to even. A NaN changes nothing.
void SetPropertyReal(RequesterProperty *Property, real32 Value);
void ClampInt32(int32 *Value, int32 Minimum, int32 Maximum);
void ClampReal32(real32 *Value, real32 Minimum, real32 Maximum);
// (A - B) squared, exact for every pair of 32-bit integers.
uint64 SquaredDifference(int32 A, int32 B);

// Deep copy into Arena (enabled-by links point into the copy; combo
// selections follow by choice id). Null for a null source.
Requester *CopyRequester(MemoryArena *Arena, const Requester *Source, Requester *Parent);
// Unlinks from Target every property and sub-requester whose id Reference
// lacks, and prunes combo choice lists alike (recursively).
void IntersectRequester(const Requester *Reference, Requester *Target);
// The same, keeping a property only when the reference's property of its id
// is the same setting (same type and name): ids mean different things in
// different sheets (96 is one setting of the file sheet and another of the
// mesh sheet), so this is the cut that several selected items can share.
void IntersectCommonSettings(const Requester *Reference, Requester *Target);
// The one rule by which values travel: unless forced, a locked target keeps
// its Lock and value; else it takes Lock and (same type) value or selection.
// Values inside both combos' choices travel in any case, each by its own Lock.
void CopyPropertyValue(const RequesterProperty *Source, RequesterProperty *Target, bool32 Force);
// CopyPropertyValue onto the target property with the source's id.
void CopyPropertyById(const RequesterProperty *Source, Requester *Target, bool32 Force);
// CopyPropertyValue onto the property that Path reaches: ids of properties,
// each combo id followed by the id of the choice to continue in.
void CopyPropertyByPath(const RequesterProperty *Source, Requester *Target, int32 PathLength, const uint32 *Path,
                        bool32 Force);
// For every target property the source property of its id, then every
// target sub-requester with the source's of its id (recursively).
void CopyRequesterValues(const Requester *Source, Requester *Target, bool32 Force);

#endif
