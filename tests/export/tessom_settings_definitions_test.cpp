// The settings sheets: their defaults, ranges, choices, help texts and the
// round trip of every sheet through its blob.

#include "export/tessom_settings_definitions.h"

#include "export/tessom_settings_help.h"
#include "export/tessom_settings_tree.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_object_types.h"
#include "shared/tessom_requester_blob.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/requester_blob_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

typedef Requester *DefineFunction(MemoryArena *Arena);

// The tests that run over all sheets take them from here, so a sheet added to this list is covered
// by them at once. Name serves only failure messages.
const struct
{
    const char *Name;
    DefineFunction *Define;
} Sheets[] = {{"root", DefineRootSettings},           {"file", DefineFileSettings},
              {"texture", DefineTextureSettings},     {"material", DefineMaterialSettings},
              {"mesh", DefineMeshSettings},           {"model", DefineModelSettings},
              {"animation", DefineAnimationSettings}, {"bone animation", DefineBoneAnimationSettings},
              {"bone", DefineBoneSettings}};

// The sheet brings the definitions and the blob only values, so the sheet must be defined first;
// values for properties it lacks are passed over.
bool32 ReadBlob(Requester *Sheet, const std::vector<uint8> &Bytes)
{
    BlobReader Reader = MakeBlobReader(Bytes.data(), (uint32)Bytes.size());
    return ReadRequester(Sheet, &Reader);
}

// Gives every property of the sheet, inside choices too, a value other than
// its default and every other property a Lock, and selects another choice.
void ChangeEverything(Requester *Sheet)
{
    // Locks go to the first, third, fifth property and so on. The count starts again in every
    // nested call, so the first property of each choice is locked too.
    int32 Count = 0;
    for (RequesterProperty *Property = Sheet->FirstProperty; Property; Property = Property->Next)
    {
        Property->Lock = (uint8)(Count++ % 2 == 0);
        switch (Property->Type)
        {
        case CheckboxPropertyType:
            Property->Checkbox.Value = !Property->Checkbox.Default;
            break;
        case NumberPropertyType:
            // Goes to the maximum, or to the minimum when the value is at the maximum already, so
            // a default at the end of its range changes as well.
            Property->Number.Value = Property->Number.Value == Property->Number.Maximum ? Property->Number.Minimum
                                                                                         : Property->Number.Maximum;
            break;
        case SliderPropertyType:
            // Works on positions, which are not always the values shown: in the file sheet,
            // setting 74 has position 12 for the value 4096.
            Property->Slider.Position = Property->Slider.Position == Property->Slider.MaximumPosition
                                            ? Property->Slider.MinimumPosition
                                            : Property->Slider.MaximumPosition;
            break;
        case ComboPropertyType:
        {
            Requester *Choices = Property->Combo.Choices;
            ASSERT_NE(Choices, nullptr) << Property->Id;
            // The last choice is taken unless it is selected already, then the first. The list of
            // choices is itself a requester with the choices as sub-requesters, so the call below
            // reaches the properties of unselected ones too.
            SetComboSelection(Property, Property->Combo.Selection == Choices->LastSubRequester
                                            ? Choices->FirstSubRequester
                                            : Choices->LastSubRequester);
            ChangeEverything(Choices);
            break;
        }
        default:
            break;
        }
    }
    for (Requester *Sub = Sheet->FirstSubRequester; Sub; Sub = Sub->NextSibling)
    {
        ChangeEverything(Sub);
    }
}

// Every sheet and choice carries help; choice lists and separators carry none.
void ExpectHelpEverywhere(const Requester *Sheet, bool IsChoiceList, const std::string &Where)
{
    if (IsChoiceList)
    {
        EXPECT_EQ(Sheet->Help, nullptr) << Where;
    }
    else
    {
        EXPECT_NE(Sheet->Help, nullptr) << Where;
    }
    for (const RequesterProperty *Property = Sheet->FirstProperty; Property; Property = Property->Next)
    {
        // The path grows with every step, so a failure names its place: property 24 in choice 134
        // of combo 19 reads texture/19>134/24.
        std::string Here = Where + "/" + std::to_string(Property->Id);
        if (Property->Type == SeparatorPropertyType)
        {
            EXPECT_EQ(Property->Help, nullptr) << Here;
            EXPECT_EQ(Property->Name, nullptr) << Here;
            continue;
        }
        EXPECT_NE(Property->Help, nullptr) << Here;
        if (Property->Type == ComboPropertyType && Property->Combo.Choices)
        {
            // The list has no help but each choice in it does, so the flag is true for this one
            // level and false again for its sub-requesters.
            ExpectHelpEverywhere(Property->Combo.Choices, true, Here);
        }
    }
    for (const Requester *Sub = Sheet->FirstSubRequester; Sub; Sub = Sub->NextSibling)
    {
        ExpectHelpEverywhere(Sub, false, Where + ">" + std::to_string(Sub->Id));
    }
}

class SettingsDefinitionsTest : public ::testing::Test
{
protected:
    void SetUp() override { Arena = NewMemoryArena(); }
    void TearDown() override { FreeMemoryArena(Arena); }

    SettingsTreeItem *ItemOf(DefineFunction *Define)
    {
        return NewSettingsTreeItem(Arena, "Item", nullptr, Define(Arena));
    }

    MemoryArena *Arena = nullptr;
};

TEST_F(SettingsDefinitionsTest, EverySheetRoundTripsChangedValuesLocksAndChoices)
{
    for (const auto &Sheet : Sheets)
    {
        Requester *Changed = Sheet.Define(Arena);
        ChangeEverything(Changed);
        const std::vector<uint8> Blob = RequesterBlobOf(Changed);
        Requester *Fresh = Sheet.Define(Arena);
        // Without this check the round trip could pass on a blob that still held the defaults.
        EXPECT_NE(RequesterBlobOf(Fresh), Blob) << Sheet.Name;
        ASSERT_TRUE(ReadBlob(Fresh, Blob)) << Sheet.Name;
        EXPECT_EQ(RequesterBlobOf(Fresh), Blob) << Sheet.Name;
    }
}

TEST_F(SettingsDefinitionsTest, SheetsCarryTheirIdsAndNames)
{
    const struct
    {
        DefineFunction *Define;
        uint32 Id;
        const char *Name;
    } Cases[] = {{DefineRootSettings, 1, "Root settings"},         {DefineFileSettings, 69, "File settings"},
                 {DefineTextureSettings, 10, "Texture settings"},  {DefineMaterialSettings, 9, "Material settings"},
                 {DefineMeshSettings, 6, "Mesh settings"},         {DefineModelSettings, 17, "Model settings"},
                 {DefineAnimationSettings, 4, "Animation settings"},
                 {DefineBoneAnimationSettings, 65, "Bone animation settings"},
                 {DefineBoneSettings, 17, "Bone settings"}};
    for (const auto &C : Cases)
    {
        Requester *Sheet = C.Define(Arena);
        EXPECT_EQ(Sheet->Id, C.Id);
        EXPECT_STREQ(Sheet->Name, C.Name);
        EXPECT_EQ(C.Define(nullptr), nullptr);
    }
}

// A plain TEST, since the fixture would make its arena before the faults start. A refused
// allocation can leave a sheet without some of its parts, and such a sheet must still copy, write
// and read.
TEST(SettingsDefinitionsUnderFaults, SheetsMissingWhatTheArenaRefusedStillCopyAndRoundTrip)
{
    for (const auto &Sheet : Sheets)
    {
        // Counts from 0 anew for each sheet and stops in the first round that finishes before
        // allocation number Fail is reached.
        for (int Fail = 0;; ++Fail)
        {
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            MemoryArena *Arena = NewMemoryArena();
            Requester *Defined = Arena ? Sheet.Define(Arena) : nullptr;
            Requester *Copy = CopyRequester(Arena, Defined, nullptr);
            if (Defined && Copy)
            {
                // When the failure falls into the copying, the blob can have less than Defined
                // expects, and the read must still succeed.
                std::vector<uint8> Blob = RequesterBlobOf(Copy);
                EXPECT_TRUE(ReadBlob(Defined, Blob)) << Sheet.Name << " " << Fail;
            }
            FreeMemoryArena(Arena);
            if (!Faults.Failed())
            {
                EXPECT_NE(Defined, nullptr);
                break;
            }
        }
    }
}

TEST_F(SettingsDefinitionsTest, FreshFileSheetDefaults)
{
    SettingsTreeItem *File = ItemOf(DefineFileSettings);
    EXPECT_EQ(GetSettingChoice(File, 70), 133u);
    EXPECT_EQ(GetSettingChoice(File, 136), 142u);
    EXPECT_EQ(GetSettingInteger(File, 74), 4);
    EXPECT_EQ(GetSettingInteger(File, 87), 32);
    EXPECT_FALSE(GetSettingBool(File, 144));
    EXPECT_EQ(GetSettingReal(File, 145), 1.0f);
    // 4096 is 2 to the 12th: this slider's position is the exponent, while the accessors deal in
    // the value.
    SetSettingInteger(File, 74, 4096);
    EXPECT_EQ(FindSetting(File, 74)->Slider.Position, 12);
}

TEST_F(SettingsDefinitionsTest, PlacementCombosOfferEverySectionAndStartAtTheDefault)
{
    SettingsTreeItem *File = ItemOf(DefineFileSettings);
    // Seven fixed combos, then one for each type in the registry, with the type's tag as its id.
    // The total of 39 therefore stands for 32 registered types and changes when a type is added.
    std::vector<uint32> Ids = {125, 126, 127, 128, 129, 130, 132};
    for (int32 Index = 0; Index < GetTypeRegistryCount(); ++Index)
    {
        Ids.push_back(TypeRegistry[Index].Tag);
        EXPECT_STREQ(FindSetting(File, TypeRegistry[Index].Tag)->Name, TypeRegistry[Index].Name);
    }
    EXPECT_EQ(Ids.size(), 39u);
    for (uint32 Id : Ids)
    {
        RequesterProperty *Combo = FindSetting(File, Id);
        ASSERT_NE(Combo, nullptr) << Id;
        EXPECT_EQ(GetSettingChoice(File, Id), 124u) << Id;
        Requester *Choices = Combo->Combo.Choices;
        // The list's id is derived from that of its combo: combo 125 has the list 0x807D.
        EXPECT_EQ(Choices->Id, Id + 0x8000) << Id;
        EXPECT_STREQ(Choices->Name, Combo->Name);
        // The first choice is not a section, so the walk starts at the second and expects ids
        // 0x20000 to 0x20007, then the end of the list.
        Requester *Choice = Choices->FirstSubRequester->NextSibling;
        for (uint32 Section = 0; Section < 8; ++Section, Choice = Choice->NextSibling)
        {
            ASSERT_NE(Choice, nullptr);
            EXPECT_EQ(Choice->Id, 0x20000 + Section);
        }
        EXPECT_EQ(Choice, nullptr);
    }
    Requester *Sections = FindSetting(File, 125)->Combo.Choices;
    EXPECT_STREQ(Sections->FirstSubRequester->NextSibling->Name, "0 - StandardMainSection");
    EXPECT_STREQ(Sections->LastSubRequester->Name, "7 - StandardUnloadedSection");
}

TEST_F(SettingsDefinitionsTest, TextureFormatsStartOnPelk1WithTheirYuvDefaults)
{
    SettingsTreeItem *Textures = ItemOf(DefineTextureSettings);
    const struct
    {
        uint32 Combo;
        uint32 Choice;
        int32 Yuv;
    } Cases[] = {{19, 134, 1}, {36, 135, 1}, {103, 134, 0}, {105, 135, 0}};
    for (const auto &C : Cases)
    {
        EXPECT_EQ(GetSettingChoice(Textures, C.Combo), C.Choice);
        // Looks in the selected choice of the combo: for combo 19 that is choice 134, whose
        // property 24 is 15. All four combos use the same inner ids and the same list id 23, so
        // the combo has to be named each time.
        EXPECT_EQ(GetChoiceSettingInteger(Textures, C.Combo, 24), 15);
        EXPECT_EQ(GetChoiceSettingInteger(Textures, C.Combo, 106), C.Yuv);
        Requester *Formats = FindSetting(Textures, C.Combo)->Combo.Choices;
        EXPECT_EQ(Formats->Id, 23u);
        int32 Count = 0;
        for (Requester *Format = Formats->FirstSubRequester; Format; Format = Format->NextSibling)
        {
            ++Count;
        }
        EXPECT_EQ(Count, 21);
    }
    RequesterProperty *NoAlpha = FindSetting(Textures, 19);
    SetComboSelection(NoAlpha, FindSubRequester(NoAlpha->Combo.Choices, 38));
    EXPECT_EQ(GetChoiceSettingInteger(Textures, 19, 24), 0) << "raw formats have no compression ratio";
    EXPECT_EQ(GetSettingInteger(Textures, 13), 256);
    EXPECT_EQ(GetSettingInteger(Textures, 30), 1);
    EXPECT_EQ(GetSettingInteger(Textures, 29), 12);
}

TEST_F(SettingsDefinitionsTest, SlidersKeepTheirRanges)
{
    SettingsTreeItem *Mesh = ItemOf(DefineMeshSettings);
    // Values outside a slider's range end at the nearer limit: 17 becomes 16 for id 8, and -3
    // becomes 1 for id 83. Each set replaces the last, so the three cases for id 8 do not disturb
    // one another.
    const struct
    {
        uint32 Id;
        int32 Set;
        int32 Expected;
    } Cases[] = {{8, 0, 1}, {8, 17, 16}, {8, 4, 4}, {82, 100, 64}, {83, -3, 1}, {86, 5, 4}, {189, 9, 3}};
    for (const auto &C : Cases)
    {
        SetSettingInteger(Mesh, C.Id, C.Set);
        EXPECT_EQ(GetSettingInteger(Mesh, C.Id), C.Expected) << C.Id;
    }
    SetSettingInteger(Mesh, 166, 50000);
    EXPECT_EQ(GetSettingReal(Mesh, 166), 10000.0f);
}

TEST_F(SettingsDefinitionsTest, RootMotionTolerancesAreFoundWhateverChoiceIsSelected)
{
    SettingsTreeItem *Animation = ItemOf(DefineAnimationSettings);
    EXPECT_EQ(GetSettingChoice(Animation, 185), 176u);
    for (uint32 Id = 158; Id <= 163; ++Id)
    {
        EXPECT_EQ(GetSettingReal(Animation, Id), 10.0f) << Id;
    }
    EXPECT_EQ(GetSettingInteger(Animation, 173), 2);
    EXPECT_EQ(GetSettingReal(Animation, 150), 1.0f);
    EXPECT_TRUE(IsPropertyEnabled(FindSetting(Animation, 53)));
    // 52 is two steps above 152, and the 114 between them stays as it was, so the enabled check
    // has to follow the whole chain.
    SetSettingInteger(Animation, 52, 0);
    EXPECT_FALSE(IsPropertyEnabled(FindSetting(Animation, 152))) << "jump tolerance hangs on 114, then 52";
}

TEST_F(SettingsDefinitionsTest, ModelAndBoneSheetsShareTheirIdAndCommonValues)
{
    Requester *Model = DefineModelSettings(Arena);
    SetPropertyInteger(FindPropertyById(Model, 2), 0);
    SetPropertyInteger(FindPropertyById(Model, 97), 0);
    Requester *Bone = DefineBoneSettings(Arena);
    // Property 2 is in both sheets and takes the model's 0. The bone sheet has no 97, so that
    // value is dropped and no property is added for it.
    ASSERT_TRUE(ReadBlob(Bone, RequesterBlobOf(Model)));
    EXPECT_EQ(GetPropertyInteger(FindPropertyById(Bone, 2)), 0);
    EXPECT_EQ(FindPropertyById(Bone, 97), nullptr);

    Requester *Back = DefineModelSettings(Arena);
    ASSERT_TRUE(ReadBlob(Back, RequesterBlobOf(Bone)));
    EXPECT_EQ(GetPropertyInteger(FindPropertyById(Back, 2)), 0);
    // The bone's blob has nothing to say about 97, so the fresh model keeps its default 1 and the
    // 0 is lost on the way through the bone.
    EXPECT_EQ(GetPropertyInteger(FindPropertyById(Back, 97)), 1);
}

TEST_F(SettingsDefinitionsTest, MeshAndMaterialShareOnlyTheIncludeBlock)
{
    Requester *Mesh = DefineMeshSettings(Arena);
    // Cuts the mesh sheet itself down to the ids the material sheet has too, leaving the rest in
    // their order, which the comparison below also checks.
    IntersectRequester(DefineMaterialSettings(Arena), Mesh);
    std::vector<uint32> Ids;
    for (RequesterProperty *Property = Mesh->FirstProperty; Property; Property = Property->Next)
    {
        Ids.push_back(Property->Id);
    }
    EXPECT_EQ(Ids, (std::vector<uint32>{75, 2, 66, 80}));
}

TEST_F(SettingsDefinitionsTest, EverySheetPropertyAndChoiceHasItsHelp)
{
    for (const auto &Sheet : Sheets)
    {
        ExpectHelpEverywhere(Sheet.Define(Arena), false, Sheet.Name);
    }
}

TEST_F(SettingsDefinitionsTest, HelpTextsAreTheSystemsOwnWordForWord)
{
    Requester *Textures = DefineTextureSettings(Arena);
    RequesterProperty *First = FindPropertyById(FindSubRequester(FindPropertyById(Textures, 19)->Combo.Choices, 21), 24);
    RequesterProperty *Last = FindPropertyById(FindSubRequester(FindPropertyById(Textures, 105)->Combo.Choices, 135), 24);
    // Compares pointers, not text: both choices must use the one string.
    EXPECT_EQ(First->Help, Last->Help) << "every Pelk choice shows the same compression help";
    EXPECT_STREQ(FindPropertyById(DefineMeshSettings(Arena), 75)->Help,
                 "This checkbox controls whether or not there is any mention of this item in the exported file "
                 "whatsoever.  If it is not checked, neither a record for this item nor its data will appear in "
                 "the file.");
    EXPECT_STREQ(FindPropertyById(DefineRootSettings(Arena), 147)->Help,
                 "This value controls the width of the export settings window.");
    EXPECT_STREQ(FindSubRequester(FindPropertyById(DefineFileSettings(Arena), 126)->Combo.Choices, 0x20003)->Help,
                 "A section in the file format.");
    // The missing space after the full stop, and the misspelling expected below, are part of the
    // texts. Correcting them in the definitions makes this test fail.
    EXPECT_NE(std::string(FindPropertyById(DefineAnimationSettings(Arena), 160)->Help)
                  .find("lower the value.If you're getting accumulation"),
              std::string::npos);
    EXPECT_NE(std::string(FindPropertyById(DefineBoneAnimationSettings(Arena), 157)->Help).find("scale stitfly"),
              std::string::npos);
    // Pointers again: the two sheets share an id but not a help text. In the same way property 97
    // has one text in models and another in animations.
    EXPECT_NE(DefineModelSettings(Arena)->Help, DefineBoneSettings(Arena)->Help);
    EXPECT_STREQ(FindPropertyById(DefineModelSettings(Arena), 97)->Help, ModelMoveToOriginHelp);
    EXPECT_STREQ(FindPropertyById(DefineAnimationSettings(Arena), 97)->Help, AnimationMoveToOriginHelp);
}

} // namespace
