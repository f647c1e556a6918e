/*
 * Drives the export settings window as a user would and checks what it shows and what it stores in
 * the settings tree. The fixture builds the tree in an arena; Run queues the steps of a test as
 * user actions and then calls ShowExportSettingsWindow, which returns once a step has ended the
 * window. Steps look up the controls they need by class and text, and checks on stored values,
 * dialogs and message boxes can follow after Run. Further tests cover batch use, a window that
 * cannot be made and the text of a settings path.
 */
#include "export/win32/win32_tessom_settings_window.h"

#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"
#include "rt/tessom_memory_arena.h"
#include "standin/win32/test_driver.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/window_placement.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

const char FrameClass[] = "TessomRootSettingsWindowClass";

class SettingsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The items and their requesters are taken from this one arena, so freeing it in TearDown
        // releases the tree. The categories are made in an order other than by name, which lets
        // the tests see that the list sorts them.
        Arena = NewMemoryArena();
        Root = NewSettingsTreeItem(Arena, "Settings", nullptr, DefineRootSettings(Arena));
        File = NewSettingsTreeItem(Arena, "File", Root, DefineFileSettings(Arena));
        Textures = Category("Textures", DefineTextureSettings(Arena), {"brick", "grass"});
        Meshes = Category("Meshes", DefineMeshSettings(Arena), {"body", "head"});
        Models = Category("Models", DefineModelSettings(Arena), {"hero"});
        // The heading becomes the title of the first list column while the children of hero are
        // shown. Models is given no heading here, and its level is titled with its name.
        Models->FirstChild->Heading = "Bones";
        NewSettingsTreeItem(Arena, "hip", Models->FirstChild, CopyRequester(Arena, Models->OwnRequester, nullptr));
        Parent = CreateWindowExA(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 800, nullptr,
                                 nullptr, nullptr, nullptr);
        standin::InstallResponder();
    }
    void TearDown() override
    {
        // The layer is reset first, so that no window left over from a failed test still refers to
        // tree items when the arena is freed.
        standin::ResetLayer();
        FreeMemoryArena(Arena);
    }

    SettingsTreeItem *Category(const char *Name, Requester *Sheet, std::initializer_list<const char *> Objects)
    {
        SettingsTreeItem *Item = NewSettingsTreeItem(Arena, Name, Root, Sheet);
        // Each object gets its own copy of the sheet, so a value or lock set on one does not
        // change its category or its siblings.
        for (const char *Object : Objects)
            NewSettingsTreeItem(Arena, Object, Item, CopyRequester(Arena, Sheet, nullptr));
        return Item;
    }
    SettingsTreeItem *Child(SettingsTreeItem *Item, const char *Name)
    {
        // Looks at the direct children only and gives null for a name that is not among them.
        for (SettingsTreeItem *Entry = Item->FirstChild; Entry; Entry = Entry->NextSibling)
            if (std::string(Entry->Name) == Name)
                return Entry;
        return nullptr;
    }

    // Runs the window; each step runs as the user's action once the window
    // waits, the last one should end it.
    bool32 Run(std::vector<std::function<void()>> Steps)
    {
        // The steps have to be queued first, because the call below keeps control until the window
        // ends. Since the window goes back to waiting between two steps, a check placed in the
        // next step sees the finished effect of the one before.
        for (std::function<void()> &Step : Steps)
            standin::QueueUserAction(Step);
        return ShowExportSettingsWindow(nullptr, nullptr, nullptr, Arena, Root, Parent, &CloseWhenComplete);
    }
    // The windows are searched for on each call instead of being stored, because the panel comes
    // and goes with the selection and the frame is gone after Run.
    static HWND Frame() { return standin::FindTopLevel(FrameClass); }
    static HWND List() { return standin::FindControl(Frame(), WC_LISTVIEWA); }
    static HWND Panel() { return standin::FindControl(Frame(), "TessomRequesterWindowClass"); }
    static HWND Button(const char *Text) { return standin::FindControl(Frame(), "BUTTON", Text); }
    // The text the panel's place shows while nothing is selected.
    static HWND Hint()
    {
        for (HWND Control : standin::ChildWindows(Frame()))
            if (standin::WindowText(Control).find("Select an item from the contents window") == 0)
                return Control;
        return nullptr;
    }
    // A failed ASSERT leaves just this helper; the step that called it goes on to its next line.
    static void Press(const char *Text) { ASSERT_TRUE(standin::Click(Button(Text))) << Text; }
    static int RowOf(const char *Name)
    {
        // Rows are found by name because sorting moves them. The result is -1 when the level on
        // show has no such item.
        for (int Row = 0; Row < standin::ListRowCount(List()); ++Row)
            if (standin::ListCell(List(), Row, 0) == Name)
                return Row;
        return -1;
    }
    static std::vector<std::string> Column(int Index)
    {
        std::vector<std::string> Cells;
        for (int Row = 0; Row < standin::ListRowCount(List()); ++Row)
            Cells.push_back(standin::ListCell(List(), Row, Index));
        return Cells;
    }
    static void Select(std::initializer_list<const char *> Names)
    {
        bool First = true;
        // The first click replaces the old selection and the later ones add to it, so the result
        // does not depend on what was selected before.
        for (const char *Name : Names)
        {
            ASSERT_TRUE(standin::ClickListRow(List(), RowOf(Name), !First)) << Name;
            First = false;
        }
    }
    // The checkboxes and labels of the properties panel, Lock buttons left out.
    static std::vector<std::string> PanelTexts()
    {
        std::vector<std::string> Texts;
        std::vector<HWND> Pending = {Panel()};
        // Settings sit in nested child windows, so the walk goes through them level by level and
        // the texts come out in that order. Invisible controls are left out, which is how a
        // setting hidden by the current choice drops from the result.
        while (!Pending.empty())
        {
            HWND Window = Pending.front();
            Pending.erase(Pending.begin());
            for (HWND Control : standin::ChildWindows(Window))
            {
                Pending.push_back(Control);
                std::string Text = standin::WindowText(Control);
                if (!Text.empty() && Text != "Lock" && IsWindowVisible(Control))
                    Texts.push_back(Text);
            }
        }
        return Texts;
    }
    // The pop-up help's name and description; closes it.
    static std::pair<std::string, std::string> TakePopup()
    {
        HWND Popup = standin::FindTopLevel("TessomPopupHelpClass");
        // The placeholder name makes a comparison fail with a readable text when no pop-up is
        // open.
        if (!Popup)
            return {"(none)", ""};
        // The texts hang on the window as properties, so they are copied into strings before the
        // window is destroyed.
        std::pair<std::string, std::string> Texts = {(const char *)GetPropA(Popup, "PopupNameAtom"),
                                                     (const char *)GetPropA(Popup, "PopupDescriptionAtom")};
        DestroyWindow(Popup);
        return Texts;
    }

    MemoryArena *Arena = nullptr;
    SettingsTreeItem *Root = nullptr;
    SettingsTreeItem *File = nullptr;
    SettingsTreeItem *Textures = nullptr;
    SettingsTreeItem *Meshes = nullptr;
    SettingsTreeItem *Models = nullptr;
    HWND Parent = nullptr;
    bool32 CloseWhenComplete = false;
};

TEST_F(SettingsWindowTest, ExportCancelAndTheFrameEndTheModalWindowAndPassOnCloseWhenComplete)
{
    // Each row gives the way the window ends, whether the checkbox is clicked first, the expected
    // return value and the expected CloseWhenComplete. The third row shows that the checkbox is
    // kept even when the export itself is cancelled.
    struct Case
    {
        std::function<void()> End;
        bool ToggleCheckbox;
        bool32 Exported;
        bool32 Close;
    } Cases[] = {
        {[] { Press("Export"); }, false, true, false},
        {[] { Press("Export"); }, true, true, true},
        {[] { Press("Cancel"); }, true, false, true},
        {[] { ASSERT_TRUE(standin::CloseFrame(Frame())); }, false, false, false},
    };
    for (const Case &Entry : Cases)
    {
        // An earlier round may have left the setting on, and a click on the checkbox would then
        // turn it off.
        SetSettingInteger(Root, 67, 0);
        // Counted with the parent already open, so an equal count after Run means that the frame
        // and all its controls are gone.
        int Windows = standin::LiveWindowCount();
        bool32 Exported = Run({[&] {
                                   HWND Window = Frame();
                                   ASSERT_NE(nullptr, Window);
                                   EXPECT_EQ("Tessom Export Settings", standin::WindowText(Window));
                                   EXPECT_EQ(Parent, standin::Owner(Window));
                                   EXPECT_TRUE(standin::ExStyle(Window) & WS_EX_CONTEXTHELP);
                                   EXPECT_FALSE(IsWindowEnabled(Parent)) << "modal";
                                   if (Entry.ToggleCheckbox)
                                       Press("Close when complete");
                               },
                               Entry.End});
        EXPECT_EQ(Entry.Exported, Exported);
        EXPECT_EQ(Entry.Close, CloseWhenComplete);
        EXPECT_EQ(Entry.Close, GetSettingBool(Root, 67)) << "kept in the root sheet";
        EXPECT_TRUE(IsWindowEnabled(Parent));
        EXPECT_EQ(nullptr, Frame());
        EXPECT_EQ(Windows, standin::LiveWindowCount()) << "nothing of the window is left";
    }
    SetSettingInteger(Root, 67, 1);
    Run({[] { EXPECT_TRUE(standin::IsChecked(Button("Close when complete"))) << "from setting 67"; },
         [] { Press("Cancel"); }});
    EXPECT_TRUE(CloseWhenComplete);
}

TEST_F(SettingsWindowTest, TheSizeIsKeptInTheRootSheetAndCannotGoBelow600By300)
{
    Run({[] {
             // The parent is 1000 x 800 at 0, 0, so the left edge is (1000 - 640) / 2 = 180 and
             // the top (800 - 480) / 2 = 160.
             RECT Rect = standin::ScreenRect(Frame());
             EXPECT_EQ(180, Rect.left) << "640 x 480 centred on the parent";
             EXPECT_EQ(160, Rect.top);
             EXPECT_EQ(640, Rect.right - Rect.left);
         },
         [] { Press("Export"); }});
    EXPECT_EQ(640, GetSettingInteger(Root, 147)) << "unchanged without resizing";
    EXPECT_EQ(480, GetSettingInteger(Root, 148));
    // This run ends with Cancel and the next with Export: a new size is stored either way.
    Run({[] { ASSERT_TRUE(standin::ResizeFrame(Frame(), 800, 600)); }, [] { Press("Cancel"); }});
    EXPECT_EQ(800, GetSettingInteger(Root, 147));
    EXPECT_EQ(600, GetSettingInteger(Root, 148));
    Run({[] {
             RECT Rect = standin::ScreenRect(Frame());
             EXPECT_EQ(800, Rect.right - Rect.left) << "opens at the kept size";
             // The request for 100 x 100 is raised to 600 x 300 while the frame is being sized,
             // and the raised size is what gets stored.
             ASSERT_TRUE(standin::ResizeFrame(Frame(), 100, 100));
         },
         [] { Press("Export"); }});
    EXPECT_EQ(600, GetSettingInteger(Root, 147)) << "the minimum track size";
    EXPECT_EQ(300, GetSettingInteger(Root, 148));
}

TEST_F(SettingsWindowTest, ControlsFollowTheFontAndTheDividerKeepsItsShareWhenResized)
{
    Run({[] {
             // Client 632 x 434; h 16: t 5, b 20; divider range 200 .. 432.
             ExpectPlacements({
                 {List(), {5, 33, 312, 401}},
                 {Hint(), {320, 33, 627, 401}},
                 {standin::FindControl(Frame(), "STATIC", "Settings"), {81, 8, 627, 25}},
                 {Button("Cancel"), {545, 406, 627, 426}},
                 {Button("Export"), {455, 406, 537, 426}},
                 {Button("Close when complete"), {5, 406, 168, 426}},
                 {Button("Back"), {5, 8, 73, 25}},
             });
             HWND Window = Frame();
             // The divider starts in the middle of its range, (200 + 432) / 2 = 316. The list ends
             // 4 before it at 312 and the panel's place begins 4 after it at 320.
             ASSERT_TRUE(standin::MouseMove(Window, 316, 200));
             EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZEWE), GetCursor()) << "over the divider";
             ASSERT_TRUE(standin::MouseMove(Window, 600, 28));
             EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), GetCursor());
             ASSERT_TRUE(standin::MouseDown(Window, 316, 200));
             // The range is 232 wide, and three quarters of it is 174, so 374 is the point for a
             // share of 0.75. The list then ends at 370.
             ASSERT_TRUE(standin::MouseMove(Window, 374, 300));
             ASSERT_TRUE(standin::MouseUp(Window, 374, 300));
             // The drag must give up the mouse capture when the button is released, or later mouse
             // input would still go to the frame.
             EXPECT_EQ(nullptr, standin::Capture());
             EXPECT_EQ(370, PlacementOf(List()).right) << "three quarters of the range";
             ASSERT_TRUE(standin::MouseMove(Window, 500, 300));
             EXPECT_EQ(370, PlacementOf(List()).right) << "no longer dragging";
             // The frame grows by 200, so the client is 832 wide and the divider range becomes 200
             // to 632. Three quarters of 432 is 324, which puts the divider at 524 and the end of
             // the list at 520.
             ASSERT_TRUE(standin::ResizeFrame(Window, 840, 480));
             EXPECT_EQ(200 + 324 - 4, PlacementOf(List()).right) << "the share is kept: 0.75 of 432";
         },
         [] { Press("Export"); }});
}

TEST_F(SettingsWindowTest, TheListShowsALevelAndMovesDownAndBackUpTheTree)
{
    Run({[] {
             // Sorted by name from the start; SetUp makes the categories in another order.
             EXPECT_EQ((std::vector<std::string>{"File", "Meshes", "Models", "Textures"}), Column(0));
             EXPECT_EQ((std::vector<std::string>{"", "yes", "yes", "yes"}), Column(1));
             EXPECT_EQ((std::vector<std::string>{"0", "0", "0", "0"}), Column(2));
             // Counts direct children: Models has 1 for hero, and hip one level further down is
             // not added.
             EXPECT_EQ((std::vector<std::string>{"0", "2", "1", "2"}), Column(3));
             EXPECT_EQ((std::vector<std::string>{"Settings", "Included", "Locked Properties", "Sub-items"}),
                       standin::ListColumnTitles(List()));
             EXPECT_EQ((std::vector<int>{125, 50, 50, 50}), standin::ListColumnWidths(List()));
             EXPECT_TRUE(standin::ListExtendedStyle(List()) & LVS_EX_HEADERDRAGDROP);
             EXPECT_EQ("Settings", standin::WindowText(standin::FindControl(Frame(), "STATIC", "Settings")));
             EXPECT_FALSE(IsWindowEnabled(Button("Back"))) << "nowhere further back";
             EXPECT_EQ(nullptr, Panel());
             EXPECT_NE(nullptr, Hint()) << "nothing selected: the hint text";
         },
         [] { ASSERT_TRUE(standin::PressKey(List(), VK_RETURN)); },
         [] {
             EXPECT_EQ(4, standin::ListRowCount(List())) << "Enter without a selection does nothing";
             ASSERT_TRUE(standin::DoubleClickListRow(List(), RowOf("File")));
             EXPECT_EQ(4, standin::ListRowCount(List())) << "a double-click needs sub-items";
             // The move to the new level is checked in the next step, after the window has waited
             // again.
             ASSERT_TRUE(standin::DoubleClickListRow(List(), RowOf("Models")));
         },
         [] {
             EXPECT_EQ((std::vector<std::string>{"hero"}), Column(0));
             EXPECT_EQ("Models", standin::ListColumnTitles(List())[0]);
             ASSERT_TRUE(standin::DoubleClickListRow(List(), 0));
         },
         [] {
             EXPECT_EQ((std::vector<std::string>{"hip"}), Column(0));
             EXPECT_EQ("Bones", standin::ListColumnTitles(List())[0]);
             EXPECT_NE(nullptr, standin::FindControl(Frame(), "STATIC", "Settings\\Models\\hero"));
             EXPECT_TRUE(IsWindowEnabled(Button("Back")));
             ASSERT_TRUE(standin::ClickListRow(List(), 0));
             ASSERT_TRUE(standin::PressKey(List(), VK_RETURN));
         },
         [] {
             // Enter opened hip although it has no children, while the double-click on File did
             // nothing for lack of them. The two ways down follow different rules, and an empty
             // level has to be shown without trouble.
             EXPECT_EQ(0, standin::ListRowCount(List())) << "Enter goes into a leaf too";
             // The path is now Settings, Models, hero, hip, so three steps back reach the top.
             // They are pressed in one step, so each must have taken effect before the next.
             Press("Back");
             Press("Back");
             Press("Back");
         },
         [] {
             EXPECT_EQ(4, standin::ListRowCount(List()));
             EXPECT_FALSE(IsWindowEnabled(Button("Back")));
             Press("Export");
         }});
}

TEST_F(SettingsWindowTest, SeveralSelectedItemsShowOnlyTheSettingsTheyShare)
{
    Run({[] {
             Select({"Meshes", "Textures"});
             EXPECT_EQ((std::vector<std::string>{"Include reference in export", "Include data in export",
                                                 "Include art tool specific data"}),
                       PanelTexts());
             // Settings are matched by more than their number: one that has the same number but
             // differs between the two sheets must not appear, as a single edit would then mean
             // two things.
             Select({"File", "Meshes"});
             EXPECT_EQ(std::vector<std::string>{"Include art tool specific data"}, PanelTexts())
                 << "96 is a different setting in the file and the mesh sheet";
             Select({"Textures"});
             // With one item selected its own settings are back, such as this one, which was
             // missing while Meshes was selected too.
             std::vector<std::string> Texts = PanelTexts();
             EXPECT_NE(Texts.end(), std::find(Texts.begin(), Texts.end(), "Force width to closest power of 2"));
         },
         [] { Press("Export"); }});
}

TEST_F(SettingsWindowTest, AValueEditSparesLockedDescendantsWhileALockEditReachesThemAll)
{
    SettingsTreeItem *Head = Child(Meshes, "head");
    SettingsTreeItem *Body = Child(Meshes, "body");
    // Locked directly in the tree before the window opens, so that the value edit below meets one
    // descendant it has to leave alone.
    FindSetting(Head, 2)->Lock = 1;
    Run({[] {
             Select({"Meshes"});
             // The setting starts on, so this click turns it off for Meshes and hands that down to
             // body but not to the locked head.
             ASSERT_TRUE(standin::Click(standin::FindControl(Panel(), "BUTTON", "Include data in export")));
         },
         [&] {
             EXPECT_FALSE(GetSettingBool(Meshes, 2));
             EXPECT_FALSE(GetSettingBool(Body, 2));
             EXPECT_TRUE(GetSettingBool(Head, 2)) << "locked below the selection";
             // With its data left out but its reference still included, an item reads as name only
             // instead of yes.
             EXPECT_EQ("name only", standin::ListCell(List(), RowOf("Meshes"), 1));
             // In window order the Lock button stands directly before the checkbox of its setting.
             HWND Lock = GetWindow(standin::FindControl(Panel(), "BUTTON", "Include data in export"), GW_HWNDPREV);
             ASSERT_EQ("Lock", standin::WindowText(Lock));
             ASSERT_TRUE(standin::Click(Lock));
         },
         [&] {
             // The lock edit takes the value along with it. Head had kept its value through the
             // first edit; now it is off like the others, even though it was locked before.
             for (SettingsTreeItem *Item : {Meshes, Body, Head})
             {
                 EXPECT_EQ(1, FindSetting(Item, 2)->Lock) << Item->Name;
                 EXPECT_FALSE(GetSettingBool(Item, 2)) << Item->Name;
             }
             // Body and head are locked as well, yet the cell shows 1: it counts the locks of the
             // item itself, not those below it.
             EXPECT_EQ("1", standin::ListCell(List(), RowOf("Meshes"), 2));
             Press("Export");
         }});
}

TEST_F(SettingsWindowTest, ColumnClicksSortByNameInclusionLocksAndSubItems)
{
    // Without these two changes the inclusion and lock columns would have little to tell the rows
    // apart: Models becomes name only, and File gets the single lock.
    SetSettingInteger(Models, 2, 0);
    FindSetting(File, 94)->Lock = 1;
    Run({[] {
             ASSERT_TRUE(standin::ClickListColumn(List(), 1));
             EXPECT_EQ((std::vector<std::string>{"Meshes", "Textures", "Models", "File"}), Column(0))
                 << "yes, then name only, then empty";
             // The largest number comes first here: 2, 2, 1, 0. Meshes and Textures are equal and
             // stay in name order.
             ASSERT_TRUE(standin::ClickListColumn(List(), 3));
             EXPECT_EQ((std::vector<std::string>{"Meshes", "Textures", "Models", "File"}), Column(0));
             ASSERT_TRUE(standin::ClickListColumn(List(), 2));
             // Just the first row is checked, since the other three items all have no locks and
             // are equal in this column.
             EXPECT_EQ("File", Column(0)[0]) << "the one with a locked property";
             ASSERT_TRUE(standin::ClickListColumn(List(), 0));
             EXPECT_EQ((std::vector<std::string>{"File", "Meshes", "Models", "Textures"}), Column(0));
         },
         [] { Press("Export"); }});
}

TEST_F(SettingsWindowTest, TheTextureFormatComboShowsItsChoiceAndThePanelScrollsWhenItDoesNotFit)
{
    Run({[] {
             Select({"Textures"});
             // The combo box is reached from the label in front of it, as its own text changes
             // with the choice.
             HWND Combo = GetWindow(standin::FindControl(Panel(), "STATIC", "No alpha"), GW_HWNDNEXT);
             ASSERT_EQ("ComboBox", standin::ClassName(Combo));
             EXPECT_EQ("Pelk1 still-image compression", standin::WindowText(Combo));
             ASSERT_TRUE(standin::SelectComboText(Combo, "Raw RGB 555"));
             // The visible texts are taken after each choice and compared by number, so the test
             // depends on the two extra settings and not on the whole content of the sheet.
             std::vector<std::string> Raw = PanelTexts();
             ASSERT_TRUE(standin::SelectComboText(Combo, "Pelk0 still-image compression"));
             std::vector<std::string> Pelk = PanelTexts();
             EXPECT_EQ(Raw.size() + 2, Pelk.size()) << "Compression and Compress in YUV space";
             EXPECT_TRUE(standin::ScrollBarEnabled(Panel(), SB_VERT)) << "taller than the panel";
             EXPECT_FALSE(standin::ScrollBarEnabled(Panel(), SB_HORZ)) << "never across";
             HWND First = standin::ChildWindows(Panel())[0];
             LONG Top = PlacementOf(First).top;
             // One line down scrolls by 10 pixels, which moves the controls up by the same amount.
             ASSERT_TRUE(standin::ScrollBar(Panel(), SB_VERT, SB_LINEDOWN));
             EXPECT_EQ(Top - 10, PlacementOf(First).top);
         },
         [] { Press("Export"); }});
    // Both picks were made on the category. The last one is what remains, and it has reached both
    // textures, since neither was locked.
    for (SettingsTreeItem *Item : {Textures, Child(Textures, "brick"), Child(Textures, "grass")})
        EXPECT_EQ(21u, GetSettingChoice(Item, 19)) << Item->Name;
}

TEST_F(SettingsWindowTest, HelpNamesTheMenuItemDividerListColumnsRowsAndControls)
{
    Run({[] {
             HWND Window = Frame();
             ASSERT_TRUE(standin::MenuItemHelp(Window, "Files", "Save top-level settings to file"));
             EXPECT_EQ("Save top-level settings to file", TakePopup().first);
             // The divider is drawn by the frame and is no control of its own, so its help has to
             // be found from the position. This is the middle of its range at the opening size.
             ASSERT_TRUE(standin::ContextHelpAt(Window, 316, 200));
             EXPECT_EQ("Contents / Settings divider bar", TakePopup().first);
             ASSERT_TRUE(standin::ContextHelp(Window, Button("Back")));
             std::pair<std::string, std::string> Back = TakePopup();
             EXPECT_EQ("Back", Back.first);
             EXPECT_EQ(0u, Back.second.find("Clicking on this button moves back up"));
             // The list's client area starts at (7, 35): header 22, rows 18.
             struct Case
             {
                 int X;
                 int Y;
                 std::string Name;
             } Cases[] = {
                 {7 + 10, 35 + 5, "Item"},
                 {7 + 130, 35 + 5, "Included"},
                 {7 + 10, 35 + 22 + 3 * 18 + 9, "Texture settings"},
                 {7 + 190, 35 + 22 + 9, "Locked Properties"},
                 {7 + 240, 35 + 22 + 9, "Sub-items"},
                 {7 + 10, 35 + 300, "Contents List"},
             };
             // The columns begin at 0, 125, 175 and 225 within the list, so 130 lies in the
             // second, 190 in the third and 240 in the fourth. In height, 22 + 3 * 18 + 9 is the
             // middle of the fourth row, Textures. The four rows end at 22 + 4 * 18 = 94, so a
             // point 300 down is below them and gets the help of the list as a whole.
             for (const Case &Entry : Cases)
             {
                 ASSERT_TRUE(standin::ContextHelpAt(Window, Entry.X, Entry.Y));
                 EXPECT_EQ(Entry.Name, TakePopup().first) << Entry.X << ", " << Entry.Y;
             }
             Select({"Textures"});
             ASSERT_TRUE(standin::PressKey(standin::FindControl(Panel(), "BUTTON", "Generate MIP maps"), VK_F1));
             EXPECT_EQ("Generate MIP maps", TakePopup().first);
             // TakePopup has closed the first pop-up, so one still open here would mean that the
             // frame had answered the same key as well.
             EXPECT_EQ(nullptr, standin::FindTopLevel("TessomPopupHelpClass")) << "only the panel answers";
         },
         [] { Press("Export"); }});
}

TEST_F(SettingsWindowTest, TheFilesMenuSavesAndLoadsTheTopLevelWhichIsHandedDownPastLocks)
{
    ScratchDirectory Scratch;
    std::string Saved = Scratch.File("top.tes");
    SettingsTreeItem *Brick = Child(Textures, "brick");
    SettingsTreeItem *Grass = Child(Textures, "grass");
    // Saved with the value off and turned on again after the first run, so that the load has a
    // visible change to make.
    SetSettingInteger(Textures, 12, 0);
    // The answer has to be waiting before Run, because the dialog opens and is answered inside the
    // step that picks the menu item.
    standin::QueueFileDialogAnswer(Saved.c_str());
    Run({[] { ASSERT_TRUE(standin::PickMenuItem(Frame(), "Files", "Save top-level settings to file")); },
         [] { Press("Cancel"); }});
    ASSERT_FALSE(ReadWholeFile(Saved).empty());

    SetSettingInteger(Textures, 12, 1);
    FindSetting(Brick, 12)->Lock = 1;
    standin::QueueFileDialogAnswer(Saved.c_str());
    Run({[] {
             // Selected so that the next step can see the load clear the selection and remove the
             // panel.
             ASSERT_TRUE(standin::ClickListRow(List(), RowOf("Textures")));
             ASSERT_TRUE(standin::PickMenuItem(Frame(), "Files", "Load top-level settings from file"));
         },
         [] {
             EXPECT_EQ(4, standin::ListRowCount(List())) << "the level is shown again";
             EXPECT_EQ(nullptr, Panel()) << "with nothing selected";
             Press("Export");
         }});
    EXPECT_FALSE(GetSettingBool(Textures, 12));
    EXPECT_FALSE(GetSettingBool(Grass, 12)) << "handed down";
    EXPECT_TRUE(GetSettingBool(Brick, 12)) << "locked";

    std::vector<standin::FileDialogQuestion> Dialogs = standin::FileDialogs();
    ASSERT_EQ(2u, Dialogs.size());
    EXPECT_TRUE(Dialogs[0].Save);
    EXPECT_EQ("Save top-level settings to file", Dialogs[0].Title);
    const char Filter[] = "Tessom Exporter Settings Files (*.tes)\0*.tes\0All Files (*.*)\0*.*\0";
    // The filter is a list of texts separated by null characters. The length is passed so that the
    // string does not stop at the first of them, and sizeof also takes in the closing null of the
    // literal, which gives the double null that ends the list.
    EXPECT_EQ(std::string(Filter, sizeof(Filter)), Dialogs[0].Filter);
    EXPECT_EQ("tes", Dialogs[0].DefaultExtension);
    EXPECT_EQ(512u, Dialogs[0].BufferSize);
    EXPECT_FALSE(Dialogs[1].Save);
    EXPECT_EQ("Load top-level settings from file", Dialogs[1].Title);
    // The save was made in an earlier run of the window, so the path is remembered after that
    // window has closed.
    EXPECT_EQ(Saved, Dialogs[1].ProposedFile) << "the last path chosen";
    EXPECT_TRUE(standin::MessageBoxes().empty());
}

TEST_F(SettingsWindowTest, ACorruptOrUnwritableFileShowsTheFatalErrorBoxAndChangesNothing)
{
    ScratchDirectory Scratch;
    std::string Corrupt = Scratch.File("corrupt.tes");
    WriteWholeFile(Corrupt, std::vector<unsigned char>(40, 0xAB));
    SettingsTreeItem *Grass = Child(Textures, "grass");
    // The category has this value on and grass has it off, so a hand-down after the failed load
    // would show as a change in grass.
    SetSettingInteger(Grass, 12, 0);
    // The answers are used in the order they were queued: the corrupt file for the first load, a
    // path in a directory that does not exist for the save, and the cancel for the second load.
    standin::QueueFileDialogAnswer(Corrupt.c_str());
    standin::QueueFileDialogAnswer(Scratch.File("missing/top.tes").c_str());
    standin::QueueFileDialogCancel();
    HWND Window = nullptr;
    Run({[&] {
             // Kept for the owner check at the end, since Frame() finds nothing once Run has
             // returned.
             Window = Frame();
             ASSERT_TRUE(standin::PickMenuItem(Frame(), "Files", "Load top-level settings from file"));
             ASSERT_TRUE(standin::PickMenuItem(Frame(), "Files", "Save top-level settings to file"));
             ASSERT_TRUE(standin::PickMenuItem(Frame(), "Files", "Load top-level settings from file"));
         },
         [] { Press("Export"); }});
    EXPECT_TRUE(GetSettingBool(Textures, 12));
    EXPECT_FALSE(GetSettingBool(Grass, 12)) << "nothing handed down";
    std::vector<standin::MessageBoxQuestion> Boxes = standin::MessageBoxes();
    ASSERT_EQ(2u, Boxes.size()) << "a cancelled dialog shows nothing";
    EXPECT_EQ("Tessom Fatal Error", Boxes[0].Caption);
    EXPECT_EQ("Unable to read settings file", Boxes[0].Text);
    EXPECT_EQ("Unable to write settings file", Boxes[1].Text);
    EXPECT_EQ(Window, Boxes[0].Owner) << "owned by the settings window";
}

TEST_F(SettingsWindowTest, InBatchUseExportIsPressedOnceTheWindowIsUpAndLogged)
{
    standin::RemoveResponder();
    LogCapture Capture;
    // Called directly instead of through Run, as there are no user steps to queue; without a
    // responder the window has to be answered by itself or this call would not return.
    EXPECT_TRUE(ShowExportSettingsWindow(nullptr, nullptr, nullptr, Arena, Root, Parent, &CloseWhenComplete));
    EXPECT_TRUE(Capture.Contains("\"Tessom Export Settings\" answered \"Export\""));
    EXPECT_EQ(nullptr, Frame());
}

TEST_F(SettingsWindowTest, AWindowThatCannotBeMadeCountsAsCancelled)
{
    AllocationFaults Faults;
    // Failing from the first allocation on keeps the window from being made. The caller must get
    // the same result as from Cancel, with the parent still usable.
    Faults.FailFrom(0);
    EXPECT_FALSE(ShowExportSettingsWindow(nullptr, nullptr, nullptr, Arena, Root, Parent, &CloseWhenComplete));
    // Shows that an injected failure was really met; otherwise the false result could have another
    // cause.
    EXPECT_TRUE(Faults.Failed());
    EXPECT_TRUE(IsWindowEnabled(Parent));
    EXPECT_EQ(nullptr, Frame());
}

TEST(SettingsPath, JoinsTheNamesFromTheRootWithBackslashesWithinTheCapacity)
{
    MemoryArena *Arena = NewMemoryArena();
    // The path is built from names and parents alone, so the items need no requesters.
    SettingsTreeItem *Root = NewSettingsTreeItem(Arena, "Settings", nullptr, nullptr);
    SettingsTreeItem *Leaf = NewSettingsTreeItem(Arena, "hero", NewSettingsTreeItem(Arena, "Models", Root, nullptr), nullptr);
    char Text[64];
    GetSettingsPath(Leaf, sizeof(Text), Text);
    EXPECT_STREQ("Settings\\Models\\hero", Text);
    // A capacity of 12 leaves room for 11 characters and the closing null. The root name takes 8
    // and the backslash 1, so two letters of the next name fit.
    GetSettingsPath(Leaf, 12, Text);
    EXPECT_STREQ("Settings\\Mo", Text);
    // Text still holds the path from the call before, so this also shows that a null item empties
    // the buffer instead of leaving it as it was.
    GetSettingsPath(nullptr, sizeof(Text), Text);
    EXPECT_STREQ("", Text);
    FreeMemoryArena(Arena);
}

} // namespace
