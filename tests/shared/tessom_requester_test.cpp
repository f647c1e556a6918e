// Requester records: lookups, values, copying, intersection and the rules by
// which values travel between sheets.

#include "shared/tessom_requester.h"

#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{

// Checks the in-memory side of requesters: building sheets, finding properties, reading and
// setting values, and moving values from one sheet to another. Sheets are trees: a requester holds
// a list of properties and a list of sub-requesters, and a combo property holds a further
// requester whose sub-requesters are its choices. The tests build such trees in the fixture's
// arena, run one operation, and then look at ids, values, Locks and links, including the first and
// last pointers that later additions rely on. Rounding and display functions need no sheet and are
// tested without the fixture.
class RequesterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Arena = NewMemoryArena();
        // A fatal failure here keeps the test body from running, so the tests need not check the
        // arena themselves.
        ASSERT_NE(Arena, nullptr);
    }
    void TearDown() override { FreeMemoryArena(Arena); }

    // Sheet 1: checkbox 10, combo 20 (choices 21 {checkbox 30} and 22
    // {slider 30}), number 30, sub-requester 40 {checkbox 41}.
    Requester *BuildSheet()
    {
        // Id 30 is used three times on purpose: a checkbox in choice 21, a slider in choice 22 and
        // a number on the sheet. Tests that want one of them must say which, as a search by id
        // stops at the first.
        Requester *Sheet = NewRequester(Arena, 1, "Sheet", nullptr, "sheet help");
        AddCheckboxProperty(Sheet, 10, "Toggle", 1, "toggle help");
        RequesterProperty *Combo = AddComboProperty(Sheet, 20, "Mode", "mode help");
        Requester *Choices = NewRequester(Arena, 29, "Modes", nullptr, nullptr);
        SetComboChoices(Combo, Choices);
        Requester *First = NewRequester(Arena, 21, "First", Choices, "first help");
        AddCheckboxProperty(First, 30, "Inner toggle", 0, nullptr);
        Requester *Second = NewRequester(Arena, 22, "Second", Choices, "second help");
        AddSliderProperty(Second, 30, "Inner slider", 0, 10, 5, IdentityDisplay, nullptr);
        SetComboSelection(Combo, Second);
        // Added last, so tests reach this number through LastProperty; FindPropertyById with 30
        // would return the checkbox in choice 21.
        AddRealProperty(Sheet, 30, "Amount", 0.0f, 100.0f, 50.0f, nullptr);
        Requester *Sub = NewRequester(Arena, 40, "Group", Sheet, nullptr);
        AddCheckboxProperty(Sub, 41, "Grouped", 0, nullptr);
        return Sheet;
    }

    MemoryArena *Arena = nullptr;
};

TEST_F(RequesterTest, PropertySearchEntersChoicesBeforeLaterPropertiesThenSubRequesters)
{
    Requester *Sheet = BuildSheet();
    // Choice 22 is the selected one, yet the hit comes from choice 21: the search goes through
    // choices in list order, whichever is selected, and before it reaches the number 30 that
    // follows the combo.
    RequesterProperty *Found = FindPropertyById(Sheet, 30);
    ASSERT_NE(Found, nullptr);
    EXPECT_STREQ(Found->Name, "Inner toggle");
    EXPECT_STREQ(FindPropertyById(Sheet, 41)->Name, "Grouped");
    EXPECT_EQ(FindPropertyById(Sheet, 99), nullptr);
    // Names are compared without regard to case, in property and sub-requester searches alike.
    EXPECT_EQ(FindPropertyByName(Sheet, "AMOUNT")->Id, 30u);
    EXPECT_EQ(FindPropertyByName(Sheet, "inner SLIDER")->Type, (uint32)SliderPropertyType);
    EXPECT_EQ(FindPropertyByName(Sheet, "Nothing"), nullptr);
    EXPECT_EQ(FindSubRequester(Sheet, 40)->Id, 40u);
    EXPECT_EQ(FindSubRequester(Sheet, 21), nullptr) << "only direct sub-requesters";
    EXPECT_EQ(FindSubRequesterByName(FindPropertyById(Sheet, 20)->Combo.Choices, "sECOND")->Id, 22u);
    EXPECT_EQ(FindPropertyById(nullptr, 30), nullptr);
}

TEST_F(RequesterTest, BuildersRefuseMissingSheetOrArena)
{
    EXPECT_EQ(AddCheckboxProperty(nullptr, 1, "x", 1, nullptr), nullptr);
    EXPECT_EQ(NewRequester(nullptr, 1, "x", nullptr, nullptr), nullptr);
    // Must return quietly; there is no result to check.
    SetComboChoices(nullptr, nullptr);
    Requester *Sheet = NewRequester(Arena, 1, "Sheet", nullptr, nullptr);
    // A checkbox holds 0 or 1, so the 7 is stored as 1, in the value and in the default.
    RequesterProperty *Box = AddCheckboxProperty(Sheet, 2, "Box", 7, nullptr);
    EXPECT_EQ(Box->Checkbox.Value, 1);
    EXPECT_EQ(Box->Checkbox.Default, 1);
    SetComboSelection(Box, Sheet);
    EXPECT_EQ(Box->Checkbox.Value, 1) << "combo setters leave other kinds alone";
    // With no property to set the link on, the setter hands back null, which lets it be wrapped
    // around a builder that failed.
    EXPECT_EQ(SetPropertyEnabledBy(nullptr, Box), nullptr);
}

TEST_F(RequesterTest, EnableChainNeedsEveryLinkEnabledAndNonZero)
{
    Requester *Sheet = NewRequester(Arena, 1, "Sheet", nullptr, nullptr);
    RequesterProperty *A = AddCheckboxProperty(Sheet, 1, "A", 1, nullptr);
    RequesterProperty *B = SetPropertyEnabledBy(AddCheckboxProperty(Sheet, 2, "B", 1, nullptr), A);
    // C's own value is 0 and it still counts as enabled below: what matters is the value of the
    // properties it depends on, not its own.
    RequesterProperty *C = SetPropertyEnabledBy(AddRealProperty(Sheet, 3, "C", 0, 1, 0, nullptr), B);
    // The depth counts the links up the chain: C to B and B to A make 2, and A, which depends on
    // nothing, has 0.
    EXPECT_EQ(GetPropertyEnableDepth(C), 2);
    EXPECT_EQ(GetPropertyEnableDepth(A), 0);
    EXPECT_EQ(GetPropertyEnableDepth(nullptr), 0);
    EXPECT_TRUE(IsPropertyEnabled(C));
    SetPropertyInteger(A, 0);
    EXPECT_FALSE(IsPropertyEnabled(B));
    EXPECT_FALSE(IsPropertyEnabled(C)) << "B is still on, but A greys out the chain";
    // A missing property counts as enabled, although its depth and value read as 0.
    EXPECT_TRUE(IsPropertyEnabled(nullptr));
}

TEST(RequesterValues, RoundingIsHalfToEvenAndSaturates)
{
    // Ties go to the even neighbour, so 0.5 and 2.5 go down to 0 and 2 while 1.5 goes up to 2.
    // 2147483648.0f is one more than INT_MAX; casting it, an infinity or a NaN straight to int32
    // is undefined in C++, so these must be caught before the conversion.
    struct Case
    {
        real32 Value;
        int32 Expected;
    } Cases[] = {{0.5f, 0},   {1.5f, 2},         {2.5f, 2},         {-0.5f, 0},      {-1.5f, -2},
                 {2.49f, 2},  {-2.51f, -3},      {3e9f, INT_MAX},   {-3e9f, INT_MIN}, {2147483648.0f, INT_MAX},
                 {NAN, 0},    {INFINITY, INT_MAX}, {-INFINITY, INT_MIN}};
    for (const Case &C : Cases)
    {
        EXPECT_EQ(RoundToInt32(C.Value), C.Expected) << C.Value;
    }
}

TEST(RequesterValues, SquaredDifferenceCoversTheWholeInt32Range)
{
    // The difference is 2^32 - 1, too large for an int32, and its square still fits into 64
    // unsigned bits. The subtraction therefore has to be done in a wider type.
    EXPECT_EQ(SquaredDifference(INT_MIN, INT_MAX), 0xFFFFFFFFull * 0xFFFFFFFFull);
    EXPECT_EQ(SquaredDifference(3, -4), 49u);
    // Bit 31 is the sign bit, so the highest position shows a negative number. 33 modulo 32 is 1,
    // which shows 2.
    EXPECT_EQ(PowerOfTwoDisplay(31), INT_MIN);
    EXPECT_EQ(PowerOfTwoDisplay(33), 2) << "shift count modulo 32";
}

TEST_F(RequesterTest, SliderTakesThePositionWhoseShownValueIsNearest)
{
    Requester *Sheet = NewRequester(Arena, 1, "Sheet", nullptr, nullptr);
    RequesterProperty *Power = AddSliderProperty(Sheet, 1, "Power", 0, 12, 2, PowerOfTwoDisplay, nullptr);
    RequesterProperty *Plain = AddSliderProperty(Sheet, 2, "Plain", 0, 10, 0, IdentityDisplay, nullptr);
    // Shown values need not rise with the position: here 30 shows 1 << 30 and 31 shows INT_MIN.
    // Looking for the first position at or above the wanted value would fail on such a slider.
    RequesterProperty *Wide = AddSliderProperty(Sheet, 3, "Wide", 0, 31, 0, PowerOfTwoDisplay, nullptr);
    // Set is a shown value, and the slider moves to the position showing the closest one. 300 is
    // 44 from 256 and 212 from 512, hence position 8. 3 lies 1 from both 2 and 4, and the lower
    // position wins the tie. INT_MAX goes to position 30, because the INT_MIN at 31 is as far off
    // as two int32 values can be.
    struct Case
    {
        RequesterProperty *Slider;
        int32 Set;
        int32 Position;
        int32 Shown;
    } Cases[] = {{Power, 256, 8, 256},  {Power, 300, 8, 256},  {Power, 4096, 12, 4096}, {Power, 1 << 20, 12, 4096},
                 {Power, 3, 1, 2},      {Power, -50, 0, 1},    {Plain, 100, 10, 10},    {Plain, -5, 0, 0},
                 {Wide, INT_MAX, 30, 1 << 30}, {Wide, INT_MIN, 31, INT_MIN}};
    for (const Case &C : Cases)
    {
        SetPropertyInteger(C.Slider, C.Set);
        EXPECT_EQ(C.Slider->Slider.Position, C.Position) << C.Set;
        EXPECT_EQ(GetPropertyInteger(C.Slider), C.Shown) << C.Set;
        EXPECT_EQ(GetPropertyReal(C.Slider), (real32)C.Shown);
    }
    // A real is rounded before the search, half to even, so 3.5 becomes 4.
    SetPropertyReal(Plain, 3.5f);
    EXPECT_EQ(Plain->Slider.Position, 4);
    // 1e30 saturates to INT_MAX when rounded, and the nearest position is then the top one, 10.
    SetPropertyReal(Plain, 1e30f);
    EXPECT_EQ(Plain->Slider.Position, 10);
}

TEST_F(RequesterTest, RealWritesClampNumbersAndRoundForOtherKinds)
{
    Requester *Sheet = NewRequester(Arena, 1, "Sheet", nullptr, nullptr);
    RequesterProperty *Number = AddRealProperty(Sheet, 1, "Number", 0.00001f, 10.0f, 2.0f, nullptr);
    RequesterProperty *Box = AddCheckboxProperty(Sheet, 2, "Box", 0, nullptr);
    RequesterProperty *Gap = AddSeparatorProperty(Sheet, 3);

    SetPropertyReal(Number, -4.0f);
    EXPECT_EQ(Number->Number.Value, 0.00001f);
    // An infinity is clamped to the limit like any large value. The blob reader is stricter and
    // refuses a blob that holds one.
    SetPropertyReal(Number, INFINITY);
    EXPECT_EQ(Number->Number.Value, 10.0f);
    SetPropertyInteger(Number, 3);
    EXPECT_EQ(GetPropertyReal(Number), 3.0f);
    SetPropertyReal(Number, NAN);
    EXPECT_EQ(Number->Number.Value, 3.0f) << "a NaN is refused";
    SetPropertyReal(Number, 2.5f);
    // Reading a number as an integer uses the same rounding, so 2.5 gives 2.
    EXPECT_EQ(GetPropertyInteger(Number), 2);

    SetPropertyReal(Box, 1.5f);
    EXPECT_EQ(Box->Checkbox.Value, 1);
    // Rounding comes before the test for non-zero: 0.5 becomes 0 and switches the box off, though
    // 0.5 itself is not zero.
    SetPropertyReal(Box, 0.5f);
    EXPECT_EQ(Box->Checkbox.Value, 0);
    SetPropertyInteger(Box, -9);
    EXPECT_EQ(GetPropertyInteger(Box), 1);

    // A separator has no value; setting it does nothing and reading it gives 0.
    SetPropertyInteger(Gap, 5);
    EXPECT_EQ(GetPropertyInteger(Gap), 0);
    EXPECT_EQ(GetPropertyReal(Gap), 0.0f);
    EXPECT_EQ(GetPropertyInteger(nullptr), 0);
}

TEST_F(RequesterTest, CopyIsDeepAndItsLinksPointIntoTheCopy)
{
    Requester *Sheet = BuildSheet();
    RequesterProperty *Toggle = FindPropertyById(Sheet, 10);
    RequesterProperty *Amount = Sheet->LastProperty;
    // Links two properties of the original, so that the copy has a pointer which would lead back
    // into the source if it were taken over as it is.
    SetPropertyEnabledBy(Amount, Toggle);
    Amount->Lock = 1;

    Requester *Copy = CopyRequester(Arena, Sheet, nullptr);
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->Id, 1u);
    EXPECT_STREQ(Copy->Help, "sheet help");
    RequesterProperty *CopiedAmount = Copy->LastProperty;
    EXPECT_NE(CopiedAmount, Amount);
    EXPECT_EQ(CopiedAmount->Lock, 1);
    EXPECT_EQ(CopiedAmount->Number.Value, 50.0f);
    // The link must lead to the copy's own Toggle. Otherwise changing the original's Toggle would
    // enable or grey out the property in the copy.
    EXPECT_EQ(CopiedAmount->EnabledBy, FindPropertyById(Copy, 10));
    EXPECT_NE(CopiedAmount->EnabledBy, Toggle);

    RequesterProperty *Combo = FindPropertyById(Copy, 20);
    EXPECT_NE(Combo->Combo.Choices, FindPropertyById(Sheet, 20)->Combo.Choices);
    // The same holds for the selection, which has to be one of the copied choices and not the
    // source's choice 22.
    EXPECT_EQ(Combo->Combo.Selection, FindSubRequester(Combo->Combo.Choices, 22));
    EXPECT_NE(FindSubRequester(Copy, 40), FindSubRequester(Sheet, 40));
    EXPECT_EQ(FindSubRequester(Copy, 40)->FirstProperty->Id, 41u);

    // Changing the copy and looking at the original shows that the value is not shared.
    SetPropertyReal(CopiedAmount, 7.0f);
    EXPECT_EQ(Amount->Number.Value, 50.0f);
    EXPECT_EQ(CopyRequester(Arena, nullptr, nullptr), nullptr);
}

TEST_F(RequesterTest, IntersectionKeepsOnlyWhatTheReferenceHas)
{
    Requester *Target = BuildSheet();
    // 50 and 51 stand side by side at the end of the list, and property 11 becomes the last
    // property, so the removal has to repair both the chain and the last pointers.
    NewRequester(Arena, 50, "Extra A", Target, nullptr);
    NewRequester(Arena, 51, "Extra B", Target, nullptr);
    AddCheckboxProperty(Target, 11, "Only here", 0, nullptr);

    Requester *Reference = NewRequester(Arena, 1, "Reference", nullptr, nullptr);
    // A checkbox here, a number in the target: this intersection goes by id alone, so the target's
    // 30 stays.
    AddCheckboxProperty(Reference, 30, "Amount", 0, nullptr);
    RequesterProperty *Combo = AddComboProperty(Reference, 20, "Mode", nullptr);
    Requester *Choices = NewRequester(Arena, 29, "Modes", nullptr, nullptr);
    SetComboChoices(Combo, Choices);
    NewRequester(Arena, 22, "Second", Choices, nullptr);
    NewRequester(Arena, 40, "Group", Reference, nullptr);

    IntersectRequester(Reference, Target);
    ASSERT_NE(Target->FirstProperty, nullptr);
    EXPECT_EQ(Target->FirstProperty->Id, 20u);
    EXPECT_EQ(Target->FirstProperty->Next->Id, 30u);
    EXPECT_EQ(Target->FirstProperty->Next, Target->LastProperty) << "the last field follows the unlinking";
    EXPECT_EQ(Target->FirstSubRequester->Id, 40u);
    EXPECT_EQ(Target->FirstSubRequester, Target->LastSubRequester) << "two adjacent missing ones both go";
    Requester *Pruned = Target->FirstProperty->Combo.Choices;
    EXPECT_EQ(Pruned->FirstSubRequester->Id, 22u);
    EXPECT_EQ(Pruned->FirstSubRequester, Pruned->LastSubRequester);
    // Group 40 stays but the reference's group is empty, so the pruning carries on into
    // sub-requesters that are kept.
    EXPECT_EQ(FindPropertyById(Target, 41), nullptr);

    // Appending goes through LastProperty. Had it still pointed at the removed 11, the new
    // property would hang on an unlinked one and be missing from the list.
    AddCheckboxProperty(Target, 12, "Appended", 0, nullptr);
    EXPECT_EQ(Target->FirstProperty->Next->Next->Id, 12u);
}

TEST_F(RequesterTest, CommonSettingsKeepAnIdOnlyWhereItIsTheSameSetting)
{
    Requester *Target = BuildSheet();
    // The two sheets have different ids, which does not keep their contents from being matched.
    Requester *Reference = NewRequester(Arena, 2, "Reference", nullptr, nullptr);
    AddCheckboxProperty(Reference, 10, "Toggle", 0, nullptr);
    RequesterProperty *Combo = AddComboProperty(Reference, 20, "Mode", nullptr);
    Requester *Choices = NewRequester(Arena, 29, "Modes", nullptr, nullptr);
    SetComboChoices(Combo, Choices);
    AddCheckboxProperty(NewRequester(Arena, 21, "First", Choices, nullptr), 30, "Inner toggle", 0, nullptr);
    // Same id and same name as the target's slider, but another kind; it must not count as the
    // same setting.
    AddCheckboxProperty(NewRequester(Arena, 22, "Second", Choices, nullptr), 30, "Inner slider", 0, nullptr);
    // The name Amount matches but the id does not, so this does not save the target's number 30
    // either.
    AddRealProperty(Reference, 31, "Amount", 0, 1, 0, nullptr);
    AddCheckboxProperty(NewRequester(Arena, 40, "Group", Reference, nullptr), 41, "Grouped", 0, nullptr);

    IntersectCommonSettings(Reference, Target);
    EXPECT_EQ(Target->FirstProperty->Id, 10u);
    EXPECT_EQ(Target->LastProperty->Id, 20u) << "30 is a number here and a checkbox there";
    Requester *Kept = Target->LastProperty->Combo.Choices;
    EXPECT_NE(FindSubRequester(Kept, 21)->FirstProperty, nullptr);
    EXPECT_EQ(FindSubRequester(Kept, 22)->FirstProperty, nullptr) << "a slider there, a checkbox here";
    EXPECT_NE(FindPropertyById(Target, 41), nullptr);
}

TEST_F(RequesterTest, ValueCopyRespectsTheTargetLockUnlessForced)
{
    // Without Force a locked target keeps both its value and its Lock; otherwise it takes both
    // from the source. The fifth case shows that a forced copy from an unlocked source also clears
    // the target's Lock.
    struct Case
    {
        bool32 Force;
        uint8 TargetLock;
        uint8 SourceLock;
        uint8 ExpectedLock;
        bool Copied;
    } Cases[] = {{false, 0, 0, 0, true}, {false, 0, 1, 1, true}, {false, 1, 0, 1, false},
                 {false, 1, 1, 1, false}, {true, 1, 0, 0, true}, {true, 0, 1, 1, true}};
    Requester *Sheet = NewRequester(Arena, 1, "Sheet", nullptr, nullptr);
    // The three properties share id 5 on one sheet. That does no harm, as CopyPropertyValue is
    // handed the properties directly and looks up nothing by id at this level.
    RequesterProperty *Source = AddRealProperty(Sheet, 5, "Source", 0, 10, 8, nullptr);
    RequesterProperty *Target = AddRealProperty(Sheet, 5, "Target", 0, 10, 1, nullptr);
    RequesterProperty *OtherKind = AddCheckboxProperty(Sheet, 5, "Other", 0, nullptr);
    for (const Case &C : Cases)
    {
        // Reset for each case, since the cases share one target and a copied 8 would otherwise
        // carry over into the next.
        Target->Number.Value = 1;
        Target->Lock = C.TargetLock;
        Source->Lock = C.SourceLock;
        CopyPropertyValue(Source, Target, C.Force);
        EXPECT_EQ(Target->Lock, C.ExpectedLock);
        EXPECT_EQ(Target->Number.Value, C.Copied ? 8.0f : 1.0f);
    }
    Source->Lock = 1;
    CopyPropertyValue(Source, OtherKind, false);
    EXPECT_EQ(OtherKind->Lock, 1) << "a different kind takes the Lock only";
    EXPECT_EQ(OtherKind->Checkbox.Value, 0);
}

TEST_F(RequesterTest, LockedComboStillPassesOnTheValuesInsideItsChoices)
{
    Requester *Source = BuildSheet();
    Requester *Target = BuildSheet();
    RequesterProperty *SourceCombo = FindPropertyById(Source, 20);
    RequesterProperty *TargetCombo = FindPropertyById(Target, 20);
    SetComboSelection(SourceCombo, FindSubRequester(SourceCombo->Combo.Choices, 21));
    SetPropertyInteger(FindSubRequester(SourceCombo->Combo.Choices, 21)->FirstProperty, 1);
    // Locks the combo but not the properties in its choices; each of those goes by its own Lock.
    TargetCombo->Lock = 1;

    CopyPropertyValue(SourceCombo, TargetCombo, false);
    EXPECT_EQ(TargetCombo->Combo.Selection->Id, 22u) << "locked: the selection stays";
    EXPECT_EQ(FindSubRequester(TargetCombo->Combo.Choices, 21)->FirstProperty->Checkbox.Value, 1);

    CopyPropertyValue(SourceCombo, TargetCombo, true);
    // The target's own choice 21 is expected, found by its id. Taking the source's pointer would
    // tie the two sheets together.
    EXPECT_EQ(TargetCombo->Combo.Selection, FindSubRequester(TargetCombo->Combo.Choices, 21));
    // No selection is a value as well and is copied like one, leaving the target without a
    // selection.
    SetComboSelection(SourceCombo, nullptr);
    CopyPropertyValue(SourceCombo, TargetCombo, true);
    EXPECT_EQ(TargetCombo->Combo.Selection, nullptr);
}

TEST_F(RequesterTest, PathCopiesReachPropertiesInsideChoices)
{
    Requester *Target = BuildSheet();
    Requester *Source = BuildSheet();
    RequesterProperty *Inner = FindSubRequester(FindPropertyById(Source, 20)->Combo.Choices, 22)->FirstProperty;
    SetPropertyInteger(Inner, 9);
    RequesterProperty *TargetInner =
        FindSubRequester(FindPropertyById(Target, 20)->Combo.Choices, 22)->FirstProperty;

    // A path lists the combo's id, the choice's id and the property's id. There is no choice 23,
    // so the copy stops there, although 20 and 30 both exist in the target.
    const uint32 MissingChoice[] = {20, 23, 30};
    CopyPropertyByPath(Inner, Target, 3, MissingChoice, false);
    EXPECT_EQ(TargetInner->Slider.Position, 5);
    EXPECT_EQ(FindPropertyById(Target, 30)->Checkbox.Value, 0);

    // Naming the choice is what reaches the slider; the plain search by id would end at the
    // checkbox 30 in choice 21.
    const uint32 Path[] = {20, 22, 30};
    CopyPropertyByPath(Inner, Target, 3, Path, false);
    EXPECT_EQ(TargetInner->Slider.Position, 9);

    // The array has one element because C++ allows no empty ones; the length of 0 is what makes
    // the path empty. Both calls are forced, so it is not a Lock that holds them back.
    const uint32 NoPath[] = {0};
    CopyPropertyByPath(Inner, Target, 0, NoPath, true);
    CopyPropertyByPath(Inner, nullptr, 3, Path, true);
    EXPECT_EQ(TargetInner->Slider.Position, 9);
}

TEST_F(RequesterTest, RequesterValuesTravelIntoSubRequesters)
{
    Requester *Source = BuildSheet();
    Requester *Target = BuildSheet();
    SetPropertyInteger(FindSubRequester(Source, 40)->FirstProperty, 1);
    SetPropertyInteger(Source->FirstProperty, 0);
    // Locks one property of the target: the copy must pass it by and still go on to the others and
    // into group 40.
    Target->FirstProperty->Lock = 1;
    CopyRequesterValues(Source, Target, false);
    EXPECT_EQ(FindSubRequester(Target, 40)->FirstProperty->Checkbox.Value, 1);
    EXPECT_EQ(Target->FirstProperty->Checkbox.Value, 1) << "locked";
    // A missing target is accepted even when the copy is forced.
    CopyRequesterValues(Source, nullptr, true);
}

} // namespace
