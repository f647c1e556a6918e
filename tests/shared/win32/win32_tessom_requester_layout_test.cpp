/*
 * Shows a sheet of properties in a small host window and checks the controls made for it: their
 * placement, the edits they report, greying and help. User input travels from a control to the
 * host's window procedure, which turns it into an edit with a path of ids, records it and
 * refreshes the controls. The properties live in an arena that the fixture makes for each test,
 * while the recorded edits and the layout scheme are file-wide because the window procedure can't
 * reach the fixture.
 */
#include "shared/win32/win32_tessom_requester_layout.h"

#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string.h"
#include "shared/win32/win32_tessom_window_utilities.h"
#include "standin/win32/test_driver.h"
#include "tests/support/window_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One edit as the host received it. The path runs from the outermost id to the property itself, so
// {19, 134, 106} is property 106 inside choice 134 of combo 19. Lock tells a press of the lock
// button from a change of the value.
struct ReportedEdit
{
    RequesterProperty *Property;
    std::vector<uint32> Path;
    bool32 Lock;
};

std::vector<ReportedEdit> Edits;
LayoutScheme HostScheme;

// A window that shows a requester the way the settings panel does: edits are
// recorded, and a combo edit lays the controls out again.
LRESULT CALLBACK HostProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    RequesterProperty *Property = nullptr;
    // The capacity handed over below must match this array; the deepest path in these tests has
    // three ids.
    uint32 Path[8];
    int32 Length = 0;
    bool32 Lock = false;
    if (HandleLayoutMessage(Window, Message, WParam, LParam, &Property, 8, Path, &Length, &Lock))
    {
        // Only the first Length entries are filled in, and they are copied because the array ends
        // with this call.
        Edits.push_back(ReportedEdit{Property, std::vector<uint32>(Path, Path + Length), Lock});
        // Refreshing after an edit is what greys or enables the controls that depend on the
        // changed property.
        RefreshLayoutControls(Window);
        // Another choice shows other controls of a different height, so the rows below have to
        // move; other edits leave the layout as it is.
        if (Property->Type == ComboPropertyType)
            ArrangeLayout(Window, &HostScheme, 0, nullptr);
        return 0;
    }
    // Answering TRUE ends the help request here, where the default procedure would pass it on to a
    // parent.
    if (Message == WM_HELP)
        return TRUE;
    return DefWindowProcA(Window, Message, WParam, LParam);
}

class RequesterLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A window class stays registered for the life of the process and a second registration of
        // the same name fails, so it is done once for all tests.
        static bool Registered = false;
        if (!Registered)
        {
            WNDCLASSA Class = {0, HostProc, 0, 0, GetModuleHandleA(nullptr), nullptr, nullptr, nullptr, nullptr,
                               "LayoutTestHost"};
            ASSERT_NE(0, RegisterClassA(&Class));
            Registered = true;
        }
        HostScheme = SettingsLayoutScheme();
        Edits.clear();
        Arena = NewMemoryArena();
        Sheet = NewRequester(Arena, 1, "Sheet", nullptr, "Sheet help");
    }
    void TearDown() override
    {
        // The layer is reset before the arena is freed, because the controls carry pointers to
        // properties that live in the arena.
        standin::ResetLayer();
        FreeMemoryArena(Arena);
    }

    // The host, 400 pixels wide without a border, showing the sheet.
    HWND Show(int Width = 400)
    {
        Host = CreateWindowExA(0, "LayoutTestHost", "Host", WS_POPUP | WS_VISIBLE, 10, 10, Width, 300, nullptr,
                               nullptr, nullptr, nullptr);
        // The order matters: the controls must exist before values can be put into them, and the
        // layout comes last so that ContentHeight describes the finished sheet.
        CreateLayoutControls(Host, Sheet, Sheet, &HostScheme);
        RefreshLayoutControls(Host);
        EXPECT_TRUE(ArrangeLayout(Host, &HostScheme, 0, &ContentHeight));
        return Host;
    }
    // A control by its text, or the value control of a property.
    HWND Find(const char *Text) { return standin::FindControl(Host, nullptr, Text); }
    HWND ValueOf(const char *Label, const char *Class)
    {
        HWND Found = nullptr;
        RequesterProperty *Property = FindPropertyByName(Sheet, Label);
        // Walks the whole tree of child windows with a stack, since the controls of a combo's
        // choices sit inside group windows and not directly in the host. The class is checked as
        // well as the property, which picks out the one kind of control the caller wants.
        std::vector<HWND> Pending = standin::ChildWindows(Host);
        while (!Pending.empty() && !Found)
        {
            HWND Control = Pending.back();
            Pending.pop_back();
            for (HWND Inner : standin::ChildWindows(Control))
                Pending.push_back(Inner);
            if (GetPropA(Control, "LayoutUpdateItemAtom") == Property &&
                StringsAreEqualLowercase(standin::ClassName(Control).c_str(), Class))
                Found = Control;
        }
        return Found;
    }
    // A lock button carries both a lock mark and its property. Only direct children of the host
    // are searched, so locks inside a combo's group are not found.
    HWND LockOf(const char *Label)
    {
        RequesterProperty *Property = FindPropertyByName(Sheet, Label);
        for (HWND Control : standin::ChildWindows(Host))
            if (GetPropA(Control, "LayoutLockAtom") && GetPropA(Control, "LayoutItemAtom") == Property)
                return Control;
        return nullptr;
    }
    // The texture-format combo: a raw choice without properties and a Pelk
    // choice holding "Compression" and "Compress in YUV space".
    RequesterProperty *AddFormatCombo()
    {
        RequesterProperty *Combo = AddComboProperty(Sheet, 19, "No alpha", "Format help");
        Requester *Choices = NewRequester(Arena, 23, "Compression Types", nullptr, nullptr);
        // The list of choices is attached while still empty; the two choices made below join it
        // through their parent argument.
        SetComboChoices(Combo, Choices);
        Requester *Raw = NewRequester(Arena, 38, "Raw RGB 555", Choices, "Raw help");
        Requester *Pelk = NewRequester(Arena, 134, "Pelk1 still-image compression", Choices, "Pelk help");
        AddSliderProperty(Pelk, 24, "Compression", 1, 64, 15, IdentityDisplay, "Compression help");
        AddCheckboxProperty(Pelk, 106, "Compress in YUV space", 1, "YUV help");
        // Starts with the choice that has no properties, so the controls of the other one begin
        // hidden.
        SetComboSelection(Combo, Raw);
        return Combo;
    }

    MemoryArena *Arena = nullptr;
    Requester *Sheet = nullptr;
    HWND Host = nullptr;
    int32 ContentHeight = 0;
};

TEST_F(RequesterLayout, RowsPlaceLockButtonsRightIndentByEnablerAndShareTheSpareWidth)
{
    RequesterProperty *Include = AddCheckboxProperty(Sheet, 75, "Include reference in export", 1, nullptr);
    // Being enabled by another property indents the row by 8, which moves its label from 3 to 11.
    SetPropertyEnabledBy(AddRealProperty(Sheet, 149, "Position curve tolerance", 0.00001f, 10000, 0.01f, nullptr),
                         Include);
    AddSliderProperty(Sheet, 13, "Maximum width", 0, 12, 8, PowerOfTwoDisplay, nullptr);
    AddSeparatorProperty(Sheet, 11);
    // Rows are 3 apart. A label of 24 characters is 168 wide, so it runs from 11 to 179 and its
    // edit box starts at 182. Locks end 3 before the right edge, at 397, and start at 351; value
    // controls stop 6 before that. The slider row is 30 high, so its 20-high lock is centred from
    // 54 to 74.
    Show();
    // Default font: 16 high, 7 a character. Lock 4 + 8 + 10 = 46 wide, 20 high.
    ExpectPlacements({
        {Find("Include reference in export"), {3, 3, 210, 23}},
        {LockOf("Include reference in export"), {351, 3, 397, 23}},
        {Find("Position curve tolerance"), {11, 26, 179, 46}},
        {ValueOf("Position curve tolerance", "EDIT"), {182, 26, 345, 46}},
        {LockOf("Position curve tolerance"), {351, 26, 397, 46}},
        {Find("Maximum width"), {3, 56, 94, 72}},
        {ValueOf("Maximum width", "msctls_trackbar32"), {97, 49, 345, 79}},
        {LockOf("Maximum width"), {351, 54, 397, 74}},
    });
    EXPECT_EQ(82 + 20 + 3 + 3, ContentHeight) << "the separator's row ends at 102";

    SetWindowPos(Host, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    int32 Moved = 0;
    ASSERT_TRUE(ArrangeLayout(Host, &HostScheme, -20, &Moved));
    EXPECT_EQ(ContentHeight, Moved) << "the offset is not part of the height";
    // The 100 extra pixels all go to the edit box, 345 + 100 = 445, and the offset of -20 lifts it
    // from 26 to 6.
    RECT Edit = PlacementOf(ValueOf("Position curve tolerance", "EDIT"));
    EXPECT_EQ(445, Edit.right) << "the growing control takes the new width";
    EXPECT_EQ(6, Edit.top);
}

TEST_F(RequesterLayout, SliderPagesAndTicksAreATenthOfTheRangeButAtLeastOne)
{
    // The range is 8 - 1 = 7, whose tenth is 0 in whole numbers; a step of 0 would be useless, so
    // it is raised to 1. The second slider has 63 and gets 6.
    AddSliderProperty(Sheet, 173, "Oversampling", 1, 8, 2, IdentityDisplay, nullptr);
    AddSliderProperty(Sheet, 82, "Coords per vertex", 1, 64, 1, IdentityDisplay, nullptr);
    Show();
    standin::TrackbarState Small = standin::Trackbar(ValueOf("Oversampling", "msctls_trackbar32"));
    EXPECT_EQ(1, Small.PageSize);
    EXPECT_EQ(1, Small.TickFrequency);
    EXPECT_EQ(2, Small.Position);
    standin::TrackbarState Large = standin::Trackbar(ValueOf("Coords per vertex", "msctls_trackbar32"));
    EXPECT_EQ(6, Large.PageSize);
    EXPECT_EQ(6, Large.TickFrequency);
    EXPECT_EQ(64, Large.Maximum);
}

TEST_F(RequesterLayout, DraggingATrackbarShowsTheDisplayedValueAndReportsTheEndOnly)
{
    AddSliderProperty(Sheet, 74, "Object alignment", 0, 12, 2, PowerOfTwoDisplay, nullptr);
    Show();
    HWND Trackbar = ValueOf("Object alignment", "msctls_trackbar32");
    // The slider holds the exponent: position 8 is shown as 2 to the power of 8, or 256. The steps
    // on the way there only update the tooltip, so a single edit is recorded.
    ASSERT_TRUE(standin::DragTrackbar(Trackbar, 8));
    EXPECT_EQ("256", standin::ToolTipText(Trackbar));
    ASSERT_EQ(1u, Edits.size());
    EXPECT_EQ(std::vector<uint32>{74}, Edits[0].Path);
    EXPECT_FALSE(Edits[0].Lock);
    // The integer read from the property is the displayed 256, not the position 8.
    EXPECT_EQ(256, GetPropertyInteger(FindPropertyById(Sheet, 74)));
}

TEST_F(RequesterLayout, NumberBoxesClampWhatIsTypedAndShowTheStoredValueWithoutReportingIt)
{
    AddRealProperty(Sheet, 149, "Position curve tolerance", 0.00001f, 10000, 0.01f, nullptr);
    AddCheckboxProperty(Sheet, 68, "Reduce curves where possible", 1, nullptr);
    Show();
    HWND Edit = ValueOf("Position curve tolerance", "EDIT");
    EXPECT_EQ("0.010000", standin::WindowText(Edit));
    RequesterProperty *Tolerance = FindPropertyById(Sheet, 149);

    // Entering and leaving the box rewrites its text, which sends a change notification like
    // typing does. Reporting it would mark an untouched sheet as edited.
    ASSERT_TRUE(standin::Focus(Edit));
    ASSERT_TRUE(standin::Focus(Find("Reduce curves where possible")));
    EXPECT_TRUE(Edits.empty()) << "rewriting the text on leaving is not the user's edit";
    EXPECT_EQ(0.01f, Tolerance->Number.Value);

    // Typing the five digits stores 2, 20, 200, 2000 and then 10000, the upper limit. The text
    // itself stays as typed until the focus leaves, so the user isn't interrupted halfway through
    // a number.
    ASSERT_TRUE(standin::ReplaceText(Edit, "20000"));
    EXPECT_EQ(5u, Edits.size()) << "every typed character is an edit";
    EXPECT_EQ(10000.0f, Tolerance->Number.Value);
    EXPECT_EQ("20000", standin::WindowText(Edit));
    ASSERT_TRUE(standin::Focus(Find("Reduce curves where possible")));
    EXPECT_EQ("10000.000000", standin::WindowText(Edit));
    EXPECT_EQ(5u, Edits.size());
}

TEST_F(RequesterLayout, ShownNumbersReadBackAsTheValueTheyShow)
{
    // Six decimals are enough for 0.01 but not for 0.0009765625, which would become 0.000977 and
    // read back as another value. Values that need more digits therefore have to get them.
    const real32 Values[] = {0.01f, 0.0009765625f, 0.00001f, 10000.0f, 1.0f / 3.0f, 0.2f, 720.0f};
    for (real32 Value : Values)
    {
        char Text[64];
        FormatLayoutNumber(Value, sizeof(Text), Text);
        // The comparison is exact on purpose: a value that drifted in the text would change by
        // merely being shown and read again.
        EXPECT_EQ(Value, ConvertToReal32(Text, true)) << Text;
    }
    char Text[64];
    FormatLayoutNumber(0.01f, sizeof(Text), Text);
    EXPECT_STREQ("0.010000", Text);
    FormatLayoutNumber(0.0009765625f, sizeof(Text), Text);
    EXPECT_STREQ("0.0009765625", Text);
}

TEST_F(RequesterLayout, ChoosingAComboChoiceShowsItsControlsBelowAndReportsTheirPaths)
{
    RequesterProperty *Combo = AddFormatCombo();
    AddSeparatorProperty(Sheet, 79);
    Show();
    HWND Box = ValueOf("No alpha", "COMBOBOX");
    EXPECT_EQ((std::vector<std::string>{"Raw RGB 555", "Pelk1 still-image compression"}), standin::ComboItems(Box));
    EXPECT_EQ(0, standin::ComboSelection(Box));
    // The controls of all choices are created up front, and those of the unselected ones are only
    // hidden, so this handle stays valid while the selection changes.
    HWND Compression = ValueOf("Compression", "msctls_trackbar32");
    ASSERT_NE(nullptr, Compression);
    EXPECT_FALSE(IsWindowVisible(Compression));
    int32 RawHeight = ContentHeight;

    ASSERT_TRUE(standin::SelectComboText(Box, "Pelk1 still-image compression"));
    ASSERT_EQ(1u, Edits.size());
    EXPECT_EQ(std::vector<uint32>{19}, Edits[0].Path);
    EXPECT_EQ(134u, Combo->Combo.Selection->Id);
    EXPECT_TRUE(IsWindowVisible(Compression));
    HWND Group = GetParent(Compression);
    RECT Block = PlacementOf(Group);
    EXPECT_EQ(3, Block.left);
    EXPECT_EQ(3 + 24 + 3, Block.top) << "below the combo's row (a 24-pixel combo field)";
    EXPECT_EQ(397, Block.right);
    int32 PelkHeight = 0;
    // Asked for again here because the host's own arrangement after the edit passes no place for
    // the height, which leaves ContentHeight at the earlier value.
    ArrangeLayout(Host, &HostScheme, 0, &PelkHeight);
    EXPECT_GT(PelkHeight, RawHeight);

    ASSERT_TRUE(standin::Click(ValueOf("Compress in YUV space", "BUTTON")));
    ASSERT_EQ(2u, Edits.size());
    EXPECT_EQ((std::vector<uint32>{19, 134, 106}), Edits[1].Path) << "commands come up through the group window";
    // The box started checked, so one click stores 0.
    EXPECT_EQ(0, FindPropertyById(Combo->Combo.Choices, 106)->Checkbox.Value);

    ASSERT_TRUE(standin::SelectComboText(Box, "Pelk1 still-image compression"));
    EXPECT_EQ(2u, Edits.size()) << "choosing the same choice again is no edit";
    ASSERT_TRUE(standin::SelectComboText(Box, "Raw RGB 555"));
    EXPECT_FALSE(IsWindowVisible(Compression));
}

TEST_F(RequesterLayout, LockButtonsReportLockEditsAndDisabledEnablersGreyTheirWholeChain)
{
    // Builds a chain of three: the first checkbox enables the second, which in turn enables the
    // tolerance.
    RequesterProperty *Compress = AddCheckboxProperty(Sheet, 52, "Compress animation data", 1, nullptr);
    RequesterProperty *Jumps = SetPropertyEnabledBy(AddCheckboxProperty(Sheet, 114, "Allow position jumps", 1, nullptr), Compress);
    SetPropertyEnabledBy(AddRealProperty(Sheet, 152, "Position jump tolerance", 0.00001f, 10000, 10, nullptr), Jumps);
    Show();
    ASSERT_TRUE(standin::Click(LockOf("Allow position jumps")));
    ASSERT_EQ(1u, Edits.size());
    EXPECT_TRUE(Edits[0].Lock);
    EXPECT_EQ(1, Jumps->Lock);

    // Only the first box is cleared. The second keeps its own check mark, so greying the tolerance
    // requires following the chain upwards and not just looking at the nearest enabler.
    ASSERT_TRUE(standin::Click(Find("Compress animation data")));
    EXPECT_EQ(0, Compress->Checkbox.Value);
    EXPECT_FALSE(IsWindowEnabled(Find("Allow position jumps")));
    EXPECT_FALSE(IsWindowEnabled(LockOf("Allow position jumps")));
    EXPECT_FALSE(IsWindowEnabled(ValueOf("Position jump tolerance", "EDIT"))) << "enabled through a greyed one";
    EXPECT_TRUE(IsWindowEnabled(Find("Compress animation data")));
    EXPECT_FALSE(standin::Click(Find("Allow position jumps")));
}

TEST_F(RequesterLayout, HelpShowsTheLockTheSelectedChoiceOrThePropertyBelowTheControl)
{
    AddFormatCombo();
    AddRealProperty(Sheet, 145, "Units per Meter", 0.0001f, 1000, 1, "Units help");
    Show();
    // The same row gives three different texts: its lock button explains locking, its combo box
    // explains the selected choice, and its label explains the property.
    struct Case
    {
        HWND Control;
        const char *Name;
        const char *Description;
    } Cases[] = {
        {LockOf("No alpha"), "Lock", "When depressed, the lock buton makes sure"},
        {ValueOf("No alpha", "COMBOBOX"), "Raw RGB 555", "Raw help"},
        {Find("No alpha"), "No alpha", "Format help"},
        {Find("Units per Meter"), "Units per Meter", "Units help"},
    };
    for (const Case &Entry : Cases)
    {
        ASSERT_TRUE(standin::PressKey(Entry.Control, VK_F1));
        HWND Popup = standin::FindTopLevel("TessomPopupHelpClass");
        ASSERT_NE(nullptr, Popup) << Entry.Name;
        EXPECT_EQ("Tessom Exporter Pop-up Help", standin::WindowText(Popup));
        EXPECT_STREQ(Entry.Name, (const char *)GetPropA(Popup, "PopupNameAtom"));
        // A result of 0 means that the text begins with the expected words, so the long lock
        // description needs only its start here.
        EXPECT_EQ(0, std::string((const char *)GetPropA(Popup, "PopupDescriptionAtom")).find(Entry.Description));
        RECT Control = standin::ScreenRect(Entry.Control);
        RECT Shown = standin::ScreenRect(Popup);
        // The pop-up hangs from the control: left edges line up, and its top is at the control's
        // bottom edge.
        EXPECT_EQ(Control.left, Shown.left);
        EXPECT_EQ(Control.bottom, Shown.top);
        EXPECT_EQ(Popup, standin::Capture());
        ASSERT_TRUE(standin::PressKey(Popup, VK_ESCAPE));
        EXPECT_FALSE(IsWindow(Popup)) << "a key closes it";
    }
}

} // namespace
