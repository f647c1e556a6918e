/*
 * Lets the user edit a tree of export settings in a modal window and reports whether Export or
 * Cancel ended it. One record per frame window, reached through the window's user data, holds the
 * level shown, the panel and the result; it lives from WM_CREATE to WM_NCDESTROY. Selecting rows
 * in the list builds a panel from a copy of their common settings, and an edit in that panel is
 * pushed into the tree item of each selected row. Handlers only set the result; a local message
 * loop polls it, and the window's size and checkbox are read before the window is destroyed. Edits
 * go straight into the tree, and nothing here rolls them back on Cancel.
 */
#include "export/win32/win32_tessom_settings_window.h"

#include "export/tessom_scene_settings.h"
#include "export/tessom_settings_help.h"
#include "export/tessom_settings_tree.h"
#include "rt/tessom_format.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string.h"
#include "shared/win32/win32_tessom_message_boxes.h"
#include "shared/win32/win32_tessom_popup_help.h"
#include "shared/win32/win32_tessom_window_utilities.h"

#include <cmath>
#include <new>

namespace
{

const char RootWindowClass[] = "TessomRootSettingsWindowClass";
const char PanelWindowClass[] = "TessomRequesterWindowClass";
// Window properties that tie a control to its help title and text. The values are plain pointers
// to string constants, so no one frees them; ShowSettingsHelp reads them back.
const char NameAtom[] = "ButtonNameAtom";
const char DescriptionAtom[] = "ButtonDescriptionAtom";

enum
{
    MainWindowWidthId = 147,
    MainWindowHeightId = 148,
    AutoCloseOnExitId = 67,
    // The most path steps that one edit in the panel can report.
    EditPathCapacity = 32,
    LocationCapacity = 1024,
    // Pixels kept free on either side of the divider's travel; in a client area 800 wide its
    // centre moves between 200 and 600.
    DividerMargin = 200
};

const char NoSelectionText[] =
    "Select an item from the contents window on the left and its properties will appear here.  If you select "
    "multiple items, only their common properties will be shown.\r\n\r\nDouble-clicking on an item in the contents "
    "window will bring up a list of its sub-items if it has any.  Use the 'Back' button to move up from a sub-item "
    "list.";

const char BackDescription[] =
    "Clicking on this button moves back up the settings hierarchy to the previous settings category listed to the "
    "right of the button.  Once you are at the top level of settings, this button is grayed out since you can go no "
    "further back.  The opposite of clicking on the back button is double-clicking on an item listed in the list "
    "window, which will go down that branch of the settings hierarchy where you can control the settings of its "
    "sub-items.";
const char LocationDescription[] = "This string describes your current location in the settings hierarchy.  It is "
                                   "controlled by the Back button and the list window.";
const char CancelDescription[] =
    "Clicking on this button will cancel the settings changes you have made, and the export process, and return "
    "you to the art tool as it was before you began exporting.";
const char ExportDescription[] =
    "Clicking on this button will save the settings changes you have made, and begin exporting the scene.  You will "
    "be presented with a progress window which will describe the state of the export process, and allow you to "
    "cancel mid-export at any time.";

const char DividerName[] = "Contents / Settings divider bar";
const char DividerDescription[] =
    "This divider separates the contents list window from the settings window.  By clicking and dragging this bar, "
    "you can change the relative sizes of the contents list and the settings list to suit your tastes.";
const char ListName[] = "Contents List";
const char ListDescription[] =
    "This window lists all the items at the current hierarchy level that have settings.  You can move down the "
    "hierarchy by double-clicking on one of the items in this list, or move up the hierarchy by clicking on the "
    "Back button above the list.  The contents location string next to the Back button always shows your current "
    "location in the hierarchy.";
const char ItemColumnDescription[] =
    "This column shows the items at this level of the settings hierarchy.  To edit the settings of an item, select "
    "it.  To edit multiple items, select them all.  To edit sub-items of an item, double-click on the item.";
const char IncludedColumnDescription[] =
    "This column shows at-a-glance the included status of each contents item.  If it reads \"yes\", then the item "
    "will be included in the export.  If it reads \"name only\", the item will be included by reference, but its "
    "data will not be embedded in the file.  If it is blank, the item will not be in the file (or it is not an item "
    "that can be included).  To change the inclusion state, select the item, and click on the various include "
    "option checkboxes in the settings window.";
const char LockedColumnDescription[] =
    "This column shows at-a-glance how many properties of a particular item have their \"Lock\" buttons depressed.";
const char SubItemsColumnDescription[] =
    "This column shows how many sub-items this item has.  If this number is not zero, then you can double-click on "
    "the item to modify settings for it's sub-items directly.";

struct ListColumnInfo
{
    const char *Title;
    int Format;
    int Width;
    const char *Description;
};
// The position in this table is the column's index in the list. UpdateListItem, the comparison
// table in SortListByColumn and ColumnAt rely on the same order and on the count of four.
const ListColumnInfo ListColumns[4] = {
    {"Item", LVCFMT_LEFT, 125, ItemColumnDescription},
    {"Included", LVCFMT_CENTER, 50, IncludedColumnDescription},
    {"Locked Properties", LVCFMT_CENTER, 50, LockedColumnDescription},
    {"Sub-items", LVCFMT_CENTER, 50, SubItemsColumnDescription},
};

// The file dialogs' one name buffer for the process: the last path chosen.
char SettingsFileName[512] = "settings.tes";
const char SettingsFileDescription[] = "Tessom Exporter Settings Files (*.tes)";
const char SettingsFileExtension[] = "tes";

void ShowSettingsLevel(SettingsWindow *Window);

// A cancelled dialog ends the command silently. After a load the rows and the panel still show old
// values, so the level is rebuilt; it stays at Window->Current, which the load must therefore
// leave in the tree.
void LoadTopLevelSettings(SettingsWindow *Window)
{
    if (!AskOpenFileName(Window->Window, "Load top-level settings from file", sizeof(SettingsFileName),
                         SettingsFileName, SettingsFileDescription, SettingsFileExtension))
        return;
    if (LoadSettingsFile(Window->Root, SettingsFileName))
        ShowSettingsLevel(Window);
    else
        ShowFatalError(Window->Window, "Unable to read settings file");
}

// Writes from the root whatever level is on show, and includes panel edits made so far, since
// those are already in the tree.
void SaveTopLevelSettings(SettingsWindow *Window)
{
    if (!AskSaveFileName(Window->Window, "Save top-level settings to file", sizeof(SettingsFileName),
                         SettingsFileName, SettingsFileDescription, SettingsFileExtension))
        return;
    if (!SaveSettingsFile(Window->Root, SettingsFileName))
        ShowFatalError(Window->Window, "Unable to write settings file");
}

// The "Files" menu: each item carries its record as item data.
struct SettingsMenuRecord
{
    const char *Name;
    const char *Description;
    // Run by HandleCommand when the item is chosen.
    void (*Action)(SettingsWindow *Window);
};

// CreateSettingsMenu stores the addresses of these entries in the menu, so they have to outlive
// every settings window.
const SettingsMenuRecord FilesMenu[2] = {
    {"Load top-level settings from file",
     "Selecting this command allows you to load a Tessom exporter settings file (*.tes) into the current scene, "
     "which will replace all your current settings with the settings from the file.",
     LoadTopLevelSettings},
    {"Save top-level settings to file",
     "Selecting this command allows you to save the current top-level exporter settings to a Tessom export "
     "settings file (*.tes).",
     SaveTopLevelSettings},
};

// The menu of the item last highlighted; commands are looked up there.
HMENU LastHighlightedMenu = nullptr;

// Null until CreateSettingsRecord has stored the record, and null again once FreeSettingsRecord
// has cleared the word.
SettingsWindow *RecordOf(HWND Window)
{
    return (SettingsWindow *)GetWindowLongA(Window, GWL_USERDATA);
}

// The record of a window that is not being destroyed; null otherwise.
SettingsWindow *LiveRecordOf(HWND Window)
{
    SettingsWindow *Record = RecordOf(Window);
    return Record && !Record->Destroying ? Record : nullptr;
}

// All four edges count as outside, unlike in the system's PtInRect, which takes in the left and
// top ones. A rectangle from 396 to 404 holds x 397 to 403, and an empty one, such as a divider
// not yet laid out, holds nothing.
bool32 PointInRect(const RECT &Rect, POINT Point)
{
    return Point.x > Rect.left && Point.x < Rect.right && Point.y > Rect.top && Point.y < Rect.bottom;
}

// Measures with the font that SetFontOnChildren gives the controls; with another font the buttons
// would be sized for text they do not show.
int32 ControlTextWidth(HWND Control)
{
    return GetWindowTextWidth(Control, GetDefaultFont());
}

// The list -------------------------------------------------------------------------

SettingsTreeItem *GetListItemNode(HWND List, int Row)
{
    // NextSelectedRow and the list's mouse notifications give -1 for no row, so their answers can
    // be passed in unchecked and come out as null.
    if (Row < 0)
        return nullptr;
    LVITEMA Item = {};
    Item.mask = LVIF_PARAM;
    Item.iItem = Row;
    if (!SendMessageA(List, LVM_GETITEMA, 0, (LPARAM)&Item))
        return nullptr;
    return (SettingsTreeItem *)Item.lParam;
}

// Searches below After, which is itself left out: -1 starts at the top, and -1 comes back when no
// further row is selected.
int NextSelectedRow(HWND List, int After)
{
    return (int)SendMessageA(List, LVM_GETNEXTITEM, (WPARAM)After, LVNI_SELECTED);
}

void SetCellText(HWND List, int Row, int Column, const char *Text)
{
    LVITEMA Cell = {};
    Cell.iSubItem = Column;
    Cell.pszText = (LPSTR)Text;
    SendMessageA(List, LVM_SETITEMTEXTA, (WPARAM)Row, (LPARAM)&Cell);
}

// Column 0 is left alone: it holds the name given at insertion, which the panel's edits do not
// refresh here.
void UpdateListItem(HWND List, int Row, const SettingsTreeItem *Item)
{
    const char *Included = IsDataIncluded(Item) ? "yes" : IsIncludedInExport(Item) ? "name only" : "";
    SetCellText(List, Row, 1, Included);
    // Room for the longest int32, -2147483648, which takes 11 characters and the terminating zero.
    char Count[16];
    FormatText(sizeof(Count), Count, "%d", CountLockedProperties(Item));
    SetCellText(List, Row, 2, Count);
    FormatText(sizeof(Count), Count, "%d", CountSubItems(Item));
    SetCellText(List, Row, 3, Count);
}

// A null name counts as an empty one.
int32 CompareNamesIgnoringCase(const char *A, const char *B)
{
    A = A ? A : "";
    B = B ? B : "";
    for (;; ++A, ++B)
    {
        char Left = ToLowercase(*A);
        char Right = ToLowercase(*B);
        // Ends at the first difference or when both names end together. A name that is the start
        // of another sorts first: "Ab" against "abc" gives 0 - 99 at the third character. The
        // unsigned casts put characters above 127 after the ASCII ones instead of before them.
        if (Left != Right || !Left)
            return (int32)(unsigned char)Left - (int32)(unsigned char)Right;
    }
}

// -1 when the first is greater, 1 when it is smaller: larger counts first.
int32 CompareDescending(int32 First, int32 Second)
{
    return First > Second ? -1 : First < Second ? 1 : 0;
}

// The list passes each row's item data to the comparison, which ShowSettingsLevel set to the tree
// item. Names sort ascending; the other three columns sort largest first.
int CALLBACK CompareByName(LPARAM First, LPARAM Second, LPARAM)
{
    return CompareNamesIgnoringCase(((SettingsTreeItem *)First)->Name, ((SettingsTreeItem *)Second)->Name);
}

// Turns the two inclusion tests into a rank: 2 when both hold, 1 for one of them, 0 for neither.
// Sorted descending, full inclusion comes first and blank rows last.
int32 IncludedScore(const SettingsTreeItem *Item)
{
    return (IsIncludedInExport(Item) ? 1 : 0) + (IsDataIncluded(Item) ? 1 : 0);
}

int CALLBACK CompareByIncluded(LPARAM First, LPARAM Second, LPARAM)
{
    return CompareDescending(IncludedScore((SettingsTreeItem *)First), IncludedScore((SettingsTreeItem *)Second));
}

// Compares the counts from the tree, not the cell texts: 10 goes before 9, where a descending text
// order would put 9 first.
int CALLBACK CompareByLockedCount(LPARAM First, LPARAM Second, LPARAM)
{
    return CompareDescending(CountLockedProperties((SettingsTreeItem *)First),
                             CountLockedProperties((SettingsTreeItem *)Second));
}

int CALLBACK CompareBySubItems(LPARAM First, LPARAM Second, LPARAM)
{
    return CompareDescending(CountSubItems((SettingsTreeItem *)First), CountSubItems((SettingsTreeItem *)Second));
}

// Sorts once, in a fixed direction; a second click does not reverse it. Rows change their indexes
// but keep their item data, so code must find a row's tree item through GetListItemNode and not by
// its place among the siblings.
void SortListByColumn(SettingsWindow *Window, int Column)
{
    static const PFNLVCOMPARE Comparisons[4] = {CompareByName, CompareByIncluded, CompareByLockedCount,
                                                CompareBySubItems};
    if (Column >= 0 && Column < 4)
        SendMessageA(Window->List, LVM_SORTITEMS, 0, (LPARAM)Comparisons[Column]);
}

// Layout ---------------------------------------------------------------------------

void LayoutRequesterPanel(SettingsWindow *Window)
{
    // Changing the scroll ranges can show or hide a scroll bar, which sends the panel WM_SIZE and
    // leads back here; the flag stops that recursion. The notice panel has no requester and
    // nothing to arrange.
    if (!Window->PanelRequester || Window->LayingOutPanel)
        return;
    Window->LayingOutPanel = 1;
    // Scroll bars that come or go change the client area; lay out again then.
    for (int Pass = 0; Pass < 3; ++Pass)
    {
        RECT Client;
        GetClientRect(Window->Panel, &Client);
        int32 Height = 0;
        // The controls are shifted up by the scroll position, and the height they need comes back
        // for the scroll range.
        ArrangeLayout(Window->Panel, &Window->Scheme, -Window->PanelScroll.PositionY, &Height);
        SetScrollAreaPage(&Window->PanelScroll, (int32)Client.right, (int32)Client.bottom);
        // The content width is put one below the page width, for instance 299 for a client area
        // 300 wide.
        SetScrollAreaContent(&Window->PanelScroll, (int32)Client.right - 1, Height);
        RECT After;
        GetClientRect(Window->Panel, &After);
        // An unchanged client area means the arrangement fits the bars now shown. The limit of
        // three passes ends the case where a bar keeps coming and going.
        if (After.right == Client.right && After.bottom == Client.bottom)
            break;
    }
    Window->LayingOutPanel = 0;
}

// Places everything from the client rectangle, the font height and DividerFraction, and records
// the divider's rectangle and travel for the mouse and help code. It can be repeated at any time,
// as no position depends on the previous layout.
void LayoutSettingsWindow(SettingsWindow *Window, RECT Client)
{
    HWND Frame = Window->Window;
    // Example with a font height of 16, a client area of 800 x 600 and a fraction of 0.5: T is 5
    // and B is 20, so the list and the panel run from 33 to 567. The span is 200, the list ends at
    // 200 + 200 - 4 = 396 and the panel starts at 404, which centres the divider on 400.
    LONG H = GetWindowFontHeight(Frame);
    LONG T = H / 3;
    LONG B = 5 * H / 4;
    // The travel of the divider's centre, also used by DragDivider. In a client area narrower than
    // 400 the right end falls left of the left one; DragDivider then does nothing.
    Window->DividerLeft = (int32)Client.left + DividerMargin;
    Window->DividerRight = (int32)Client.right - DividerMargin;
    LONG Top = Client.top + B + H / 2 + T;
    LONG Bottom = Client.bottom - B - H / 2 - T;
    LONG ListLeft = Client.left + T;
    LONG Span = (LONG)std::lround((real32)(Window->DividerRight - Window->DividerLeft) * Window->DividerFraction);
    LONG ListRight = Window->DividerLeft + Span - (H / 2) / 2;
    LONG PanelLeft = ListRight + H / 2;
    SetWindowRect(Window->List, RECT{ListLeft, Top, ListRight, Bottom});
    // No control covers this gap, so the mouse messages over it reach the frame itself, which is
    // how dragging, the cursor and the divider's help work.
    Window->DividerRect = RECT{ListRight, Top, PanelLeft, Bottom};
    // There is no panel before the first ShowSettingsLevel, nor while RebuildRequesterPanel is
    // replacing one.
    if (Window->Panel)
    {
        // A panel that keeps its size gets no WM_SIZE, so its controls are arranged here
        // explicitly. The notice is repainted whole because its text wraps to the width.
        SetWindowRect(Window->Panel, RECT{PanelLeft, Top, Client.right - T, Bottom});
        if (Window->PanelRequester)
            LayoutRequesterPanel(Window);
        else
            InvalidateRect(Window->Panel, nullptr, TRUE);
    }

    LONG RowTop = Client.bottom - B - H / 2;
    LONG RowBottom = Client.bottom - H / 2;
    LONG CancelRight = Client.right - T;
    // The bottom row is built from the right edge inwards. In the example above, with "Cancel" 40
    // pixels wide, the button runs from 715 to 795 and Export ends at 707. The added 40 pad a
    // button's text; the checkbox gets 30 for its box.
    LONG CancelLeft = CancelRight - (ControlTextWidth(Window->CancelButton) + 40);
    LONG ExportRight = CancelLeft - H / 2;
    LONG ExportLeft = ExportRight - (ControlTextWidth(Window->ExportButton) + 40);
    SetWindowRect(Window->CancelButton, RECT{CancelLeft, RowTop, CancelRight, RowBottom});
    SetWindowRect(Window->ExportButton, RECT{ExportLeft, RowTop, ExportRight, RowBottom});
    SetWindowRect(Window->CloseCheckbox,
                  RECT{ListLeft, RowTop, ListLeft + ControlTextWidth(Window->CloseCheckbox) + 30, RowBottom});

    LONG BackTop = Client.top + H / 2;
    LONG BackBottom = Top - H / 2;
    // The Back button is as wide as its text needs, and the location line takes the rest of the
    // row.
    LONG BackRight = ListLeft + ControlTextWidth(Window->BackButton) + 40;
    SetWindowRect(Window->BackButton, RECT{ListLeft, BackTop, BackRight, BackBottom});
    SetWindowRect(Window->LocationLine, RECT{BackRight + H / 2, BackTop, Client.right - T, BackBottom});
}

void RelayoutSettingsWindow(SettingsWindow *Window)
{
    RECT Client;
    GetClientRect(Window->Window, &Client);
    LayoutSettingsWindow(Window, Client);
}

// The panel --------------------------------------------------------------------------

HWND CreatePanelWindow(SettingsWindow *Window, DWORD ExStyle, const char *Class, const char *Text, DWORD Style)
{
    // Created with no size; the caller has to lay the window out afterwards. The record goes along
    // as the creation parameter, which RequesterPanelWindowProc stores on WM_CREATE and the STATIC
    // class has no use for.
    HWND Panel = CreateWindowExA(ExStyle, Class, Text, WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0, Window->Window,
                                 nullptr, GetModuleHandleA(nullptr), Window);
    if (Panel)
        SetWindowFont(Panel, GetDefaultFont());
    return Panel;
}

// The copy of the first selected item's sheet, cut down to what every other
// selected item has too.
Requester *CommonRequester(SettingsWindow *Window, int FirstRow)
{
    // Works on a copy in the panel's arena because the intersection removes settings; done on the
    // item's own sheet it would cut the tree.
    Requester *Common =
        CopyRequester(Window->PanelArena, GetEffectiveRequester(GetListItemNode(Window->List, FirstRow)), nullptr);
    // With rows 2, 5 and 7 selected, the copy of row 2's sheet is cut first by row 5's and then by
    // row 7's. With one row it stays whole; if the copy failed, the loop does not start.
    for (int Row = NextSelectedRow(Window->List, FirstRow); Common && Row >= 0;
         Row = NextSelectedRow(Window->List, Row))
        IntersectCommonSettings(GetEffectiveRequester(GetListItemNode(Window->List, Row)), Common);
    return Common;
}

// Called for each change of selection and each change of level. It leaves either a panel with its
// requester, or the notice with PanelRequester null; the layout code tells the two apart by that
// pointer.
void RebuildRequesterPanel(SettingsWindow *Window)
{
    // The old panel goes before its requester copy: its controls may still
    // report while they are destroyed.
    if (HWND Old = Window->Panel)
    {
        // Cleared before the destruction, so that messages the old panel gets on its way out no
        // longer match Window->Panel and go to the default handling.
        Window->Panel = nullptr;
        DestroyWindow(Old);
    }
    // Releases the previous requester copy, which is why the selection's pointers into it are
    // dropped right after and a new copy is made below.
    ClearArena(Window->PanelArena);
    Window->PanelRequester = nullptr;
    InitScrollArea(&Window->PanelScroll, nullptr);

    int FirstRow = NextSelectedRow(Window->List, -1);
    Requester *Common = FirstRow >= 0 ? CommonRequester(Window, FirstRow) : nullptr;
    if (Common)
        Window->Panel = CreatePanelWindow(Window, WS_EX_CLIENTEDGE, PanelWindowClass, "",
                                          WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN);
    // Reached with nothing selected, and also when the copy or the panel window could not be made;
    // the user sees the same notice in all three cases.
    if (!Window->Panel)
    {
        Window->Panel = CreatePanelWindow(Window, 0, "STATIC", NoSelectionText, 0);
        RelayoutSettingsWindow(Window);
        return;
    }
    // Set only now that the window exists: until then the panel's procedure passes its messages
    // on. The scroll state is attached before the controls are made and laid out, since the layout
    // reads its position.
    Window->PanelRequester = Common;
    InitScrollArea(&Window->PanelScroll, Window->Panel);
    CreateLayoutControls(Window->Panel, Common, Common, &Window->Scheme);
    RefreshLayoutControls(Window->Panel);
    RelayoutSettingsWindow(Window);
}

// The property belongs to the panel's copy, so the edit is carried to the real settings here, by
// the path that leads to it, once for each selected row.
void ApplyEditToSelection(SettingsWindow *Window, const RequesterProperty *Property, const uint32 *Path,
                          int32 PathLength, bool32 LockEdit)
{
    for (int Row = NextSelectedRow(Window->List, -1); Row >= 0; Row = NextSelectedRow(Window->List, Row))
    {
        SettingsTreeItem *Item = GetListItemNode(Window->List, Row);
        PushPropertyPathToSubtree(Property, Item, PathLength, Path, true, LockEdit);
        // An edit can change the lock count or the inclusion state, which the row shows.
        UpdateListItem(Window->List, Row, Item);
    }
}

// Refills the whole window for Window->Current: rows, first column title, location, panel and Back
// button. Call it after changing Current or after the tree's values changed outside the panel.
void ShowSettingsLevel(SettingsWindow *Window)
{
    HWND List = Window->List;
    // This also drops the selection, so the panel rebuilt at the end shows the notice.
    SendMessageA(List, LVM_DELETEALLITEMS, 0, 0);
    SettingsTreeItem *Current = Window->Current;
    if (Current)
    {
        LVCOLUMNA Title = {};
        Title.mask = LVCF_TEXT;
        Title.pszText = (LPSTR)Current->Heading;
        SendMessageA(List, LVM_SETCOLUMNA, 0, (LPARAM)&Title);
        int Count = 0;
        for (SettingsTreeItem *Child = Current->FirstChild; Child; Child = Child->NextSibling)
        {
            LVITEMA Row = {};
            Row.mask = LVIF_TEXT | LVIF_PARAM;
            Row.iItem = Count++;
            Row.pszText = (LPSTR)(Child->Name ? Child->Name : "");
            // The link from a row back to its tree item, on which GetListItemNode and the sort
            // comparisons depend.
            Row.lParam = (LPARAM)Child;
            // The list sorts by name as it inserts, so the row may land elsewhere than at the
            // index asked for: "Alpha" inserted second after "Beta" gets row 0. The other cells
            // are therefore filled at the returned index.
            int Index = (int)SendMessageA(List, LVM_INSERTITEMA, 0, (LPARAM)&Row);
            if (Index >= 0)
                UpdateListItem(List, Index, Child);
        }
    }
    char Location[LocationCapacity];
    GetSettingsPath(Current, sizeof(Location), Location);
    SetWindowTextA(Window->LocationLine, Location);
    RebuildRequesterPanel(Window);
    // Greyed at the root, which has no level above it.
    EnableWindow(Window->BackButton, Current && Current->Parent ? TRUE : FALSE);
}

void ShowLevelOf(SettingsWindow *Window, SettingsTreeItem *Item)
{
    Window->Current = Item;
    ShowSettingsLevel(Window);
}

// Notifications, commands and help ------------------------------------------------------

LRESULT HandleListNotification(SettingsWindow *Window, NMHDR *Header)
{
    switch (Header->code)
    {
    case LVN_COLUMNCLICK:
        SortListByColumn(Window, ((NMLISTVIEW *)Header)->iSubItem);
        break;
    case LVN_ITEMCHANGED: {
        NMLISTVIEW *Change = (NMLISTVIEW *)Header;
        // The exclusive or leaves the state bits that changed. A row losing only the focus goes
        // from 3 to 2, which differs in bit 1 and not in the selection bit 2, so the panel and an
        // edit under way in it are kept.
        if ((Change->uChanged & LVIF_STATE) && ((Change->uOldState ^ Change->uNewState) & LVIS_SELECTED))
            RebuildRequesterPanel(Window);
        break;
    }
    case NM_DBLCLK: {
        // A double-click beside the rows reports row -1, which gives null. Items without sub-items
        // are not opened this way.
        SettingsTreeItem *Item = GetListItemNode(Window->List, ((NMITEMACTIVATE *)Header)->iItem);
        if (Item && Item->FirstChild)
            ShowLevelOf(Window, Item);
        break;
    }
    // With several rows selected, the topmost one is opened.
    case LVN_KEYDOWN:
        // Enter with no row selected would leave the list empty with no
        // way back; it does nothing.
        if (((NMLVKEYDOWN *)Header)->wVKey == VK_RETURN)
            if (SettingsTreeItem *Item = GetListItemNode(Window->List, NextSelectedRow(Window->List, -1)))
                ShowLevelOf(Window, Item);
        break;
    }
    return 0;
}

// Menu choices and button clicks arrive in the same message; a null control handle marks those
// that come from no control. The close checkbox needs no case, as it toggles itself and is read
// when the window ends.
void HandleCommand(SettingsWindow *Window, WPARAM WParam, LPARAM LParam)
{
    HWND Control = (HWND)LParam;
    if (!Control)
    {
        // A menu command: its record is the item data in the menu last
        // highlighted.
        const SettingsMenuRecord *Record =
            (const SettingsMenuRecord *)GetMenuItemData(LastHighlightedMenu, LOWORD(WParam));
        // A high word of 0 marks a menu choice; an accelerator would give 1.
        if (HIWORD(WParam) == 0 && Record)
            Record->Action(Window);
        return;
    }
    if (HIWORD(WParam) != BN_CLICKED)
        return;
    // The window stays open here: RunMessageLoop sees the result once this message has been
    // handled, and RunSettingsWindow then destroys the frame.
    if (Control == Window->CancelButton)
        Window->Result = SettingsWindowCancel;
    else if (Control == Window->ExportButton)
        Window->Result = SettingsWindowExport;
    else if (Control == Window->BackButton && Window->Current && Window->Current->Parent)
        ShowLevelOf(Window, Window->Current->Parent);
}

// WM_COMMAND brings only the item's id and not its menu, so the menu is noted while the user moves
// over its items.
void RememberHighlightedMenu(WPARAM WParam, LPARAM LParam)
{
    UINT Flags = HIWORD(WParam);
    HMENU Menu = (HMENU)LParam;
    // Flags of 0xFFFF with no menu announce that the menu has closed. That comes before the
    // command of the chosen item, so the noted menu has to survive it.
    bool32 MenuClosed = Flags == 0xFFFF && !Menu;
    // For an entry that opens a submenu the low word is a position and not a command id, so the
    // menu holding it is not noted.
    if (!MenuClosed && !(Flags & (MF_POPUP | MF_SYSMENU)))
        LastHighlightedMenu = Menu;
}

// Takes screen coordinates. A control without help properties gives two nulls, and no popup
// appears.
void ShowHelp(SettingsWindow *Window, POINT At, const char *Name, const char *Description)
{
    if (Name || Description)
        ShowPopupHelp((int32)At.x, (int32)At.y, Name, Description, &Window->Scheme);
}

// X counts from the header's left edge. The widths are asked for each time because the user can
// drag them. With the initial 125, 50, 50 and 50, X 124 is column 0, 125 is column 1, and 275 lies
// beyond the last and gives -1.
int ColumnAt(HWND List, int X)
{
    int Left = 0;
    for (int Column = 0; Column < 4; ++Column)
    {
        int Right = Left + (int)SendMessageA(List, LVM_GETCOLUMNWIDTH, (WPARAM)Column, 0);
        if (X >= Left && X < Right)
            return Column;
        Left = Right;
    }
    return -1;
}

// Over a row, column 0 explains the item itself by its own sheet's help, or shows nothing when it
// has none. The other columns, and the header, for which Row is null, get the column's text.
void ShowColumnHelp(SettingsWindow *Window, POINT At, int Column, const SettingsTreeItem *Row)
{
    if (Column == 0 && Row)
    {
        if (Row->OwnRequester)
            ShowHelp(Window, At, Row->OwnRequester->Name, Row->OwnRequester->Help);
        return;
    }
    if (Column >= 0 && Column < 4)
        ShowHelp(Window, At, ListColumns[Column].Title, ListColumns[Column].Description);
}

// The header is a window of its own inside the list, with its own client coordinates, so the point
// is converted for whichever of the two was hit; At keeps the screen position for the popup.
void ShowListHelp(SettingsWindow *Window, HWND Control, POINT At)
{
    HWND Header = (HWND)SendMessageA(Window->List, LVM_GETHEADER, 0, 0);
    POINT Local = At;
    if (Control == Header)
    {
        ScreenToClient(Header, &Local);
        ShowColumnHelp(Window, At, ColumnAt(Window->List, (int)Local.x), nullptr);
        return;
    }
    ScreenToClient(Window->List, &Local);
    LVHITTESTINFO Hit = {Local, 0, -1, -1};
    // Fills in the column hit as well as returning the row; below the last row it returns -1 and
    // the list's general help is shown.
    int Row = (int)SendMessageA(Window->List, LVM_SUBITEMHITTEST, 0, (LPARAM)&Hit);
    if (Row < 0)
        ShowHelp(Window, At, ListName, ListDescription);
    else
        ShowColumnHelp(Window, At, Hit.iSubItem, GetListItemNode(Window->List, Row));
}

void ShowSettingsHelp(SettingsWindow *Window, const HELPINFO *Info)
{
    POINT At = Info->MousePos;
    if (Info->iContextType == HELPINFO_MENUITEM)
    {
        // A help request names its menu directly, so the last highlighted one is not needed here.
        const SettingsMenuRecord *Record =
            (const SettingsMenuRecord *)GetMenuItemData((HMENU)Info->hItemHandle, (UINT)Info->iCtrlId);
        if (Record)
            ShowHelp(Window, At, Record->Name, Record->Description);
        return;
    }
    HWND Control = (HWND)Info->hItemHandle;
    POINT Local = At;
    ScreenToClient(Window->Window, &Local);
    // The divider is only a region of the frame, so it is recognised by position. The list and its
    // header come next, as they carry no help properties; what remains is looked up by property.
    if (Control == Window->Window && PointInRect(Window->DividerRect, Local))
        ShowHelp(Window, At, DividerName, DividerDescription);
    else if (Control == Window->List || (Control && GetParent(Control) == Window->List))
        ShowListHelp(Window, Control, At);
    else if (Control)
        ShowHelp(Window, At, (const char *)GetPropA(Control, NameAtom), (const char *)GetPropA(Control, DescriptionAtom));
}

// The divider -------------------------------------------------------------------------

void DragDivider(SettingsWindow *Window, int32 X)
{
    // X is in the frame's client coordinates. With a travel from 200 to 600, X 300 gives 0.25 and
    // X 700 gives 1.75 before the limit is applied...
    int32 Range = Window->DividerRight - Window->DividerLeft;
    if (Range <= 0)
        return;
    real32 Fraction = (real32)(X - Window->DividerLeft) / (real32)Range;
    Window->DividerFraction = Fraction > 1.0f ? 1.0f : Fraction < 0.0f ? 0.0f : Fraction;
    RelayoutSettingsWindow(Window);
}

// True when the cursor has been set. Borders and caption are refused so that the default handling
// can show their sizing cursors.
bool32 SetDividerCursor(SettingsWindow *Window, WPARAM WParam, LPARAM LParam)
{
    if ((HWND)WParam != Window->Window || LOWORD(LParam) != HTCLIENT)
        return false;
    POINT Cursor;
    // The message carries no coordinates, so the position is asked for.
    GetCursorPos(&Cursor);
    ScreenToClient(Window->Window, &Cursor);
    bool32 Sizing = Window->Dragging || PointInRect(Window->DividerRect, Cursor);
    SetCursor(LoadCursorA(nullptr, Sizing ? IDC_SIZEWE : IDC_ARROW));
    return true;
}

// Creation and destruction ------------------------------------------------------------------

HWND AddNamedControl(HWND Frame, DWORD ExStyle, const char *Class, const char *Text, DWORD Style, const char *Name,
                     const char *Description)
{
    HWND Control = CreateWindowExA(ExStyle, Class, Text, WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0, Frame, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (Control)
    {
        // Only the pointers are kept, so Name and Description must outlive the control; the
        // callers pass constants.
        SetPropA(Control, NameAtom, (HANDLE)Name);
        SetPropA(Control, DescriptionAtom, (HANDLE)Description);
    }
    return Control;
}

void AddListColumns(HWND List)
{
    for (int Column = 0; Column < 4; ++Column)
    {
        LVCOLUMNA Info = {};
        Info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        Info.fmt = ListColumns[Column].Format;
        Info.cx = ListColumns[Column].Width;
        Info.pszText = (LPSTR)ListColumns[Column].Title;
        Info.iSubItem = Column;
        SendMessageA(List, LVM_INSERTCOLUMNA, (WPARAM)Column, (LPARAM)&Info);
    }
}

// Runs inside CreateWindowExA. Returning -1 makes the creation fail, and RunSettingsWindow then
// reports Cancel. Root and Current are filled in only after the creation.
LRESULT CreateSettingsRecord(HWND Frame)
{
    SettingsWindow *Window = new (std::nothrow) SettingsWindow();
    if (!Window)
        return -1;
    Window->PanelArena = NewMemoryArena();
    if (!Window->PanelArena)
    {
        delete Window;
        return -1;
    }
    Window->Window = Frame;
    Window->DividerFraction = 0.5f;
    Window->Scheme = SettingsLayoutScheme();
    // Stored once the arena exists: a creation that failed earlier has freed its own record and
    // leaves none for WM_NCDESTROY. From here on the frame's destruction frees it.
    SetWindowLongA(Frame, GWL_USERDATA, (LONG)Window);

    // Several rows may be selected, as the single-selection style is absent, and the selection
    // stays visible while the focus is in the panel. The sort style affects insertion; see
    // ShowSettingsLevel.
    Window->List = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                                   WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SORTASCENDING |
                                       LVS_ALIGNLEFT | LVS_AUTOARRANGE,
                                   0, 0, 0, 0, Frame, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(Window->List, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
    AddListColumns(Window->List);
    Window->BackButton = AddNamedControl(Frame, 0, "BUTTON", "Back", BS_PUSHBUTTON, "Back", BackDescription);
    // Without SS_NOTIFY a static control lets the mouse through to the frame, and help asked for
    // over the line would not find its properties. A path too long for the line is shortened with
    // an ellipsis.
    Window->LocationLine = AddNamedControl(Frame, 0, "STATIC", "", SS_PATHELLIPSIS | SS_NOTIFY, "Settings location",
                                           LocationDescription);
    Window->CancelButton = AddNamedControl(Frame, 0, "BUTTON", "Cancel", BS_PUSHBUTTON, "Cancel", CancelDescription);
    // The default button: Export is what a user without a window (batch use)
    // is taken to choose.
    Window->ExportButton =
        AddNamedControl(Frame, 0, "BUTTON", "Export", BS_DEFPUSHBUTTON, "Export", ExportDescription);
    // The checkbox shows the root's "Auto close on exit" and shares its help.
    Window->CloseCheckbox = AddNamedControl(Frame, 0, "BUTTON", "Close when complete", BS_AUTOCHECKBOX,
                                            "Close when complete", AutoCloseOnExitHelp);
    // Done last, when all the fixed controls exist; the panel, made later and anew each time, gets
    // its font in CreatePanelWindow.
    SetFontOnChildren(Frame, GetDefaultFont());
    return 0;
}

void FreeSettingsRecord(HWND Frame)
{
    SettingsWindow *Window = RecordOf(Frame);
    // Cleared before the record is deleted, so that the default handling that follows cannot lead
    // back to freed memory. The last requester copy goes with the arena.
    SetWindowLongA(Frame, GWL_USERDATA, 0);
    if (!Window)
        return;
    FreeMemoryArena(Window->PanelArena);
    delete Window;
}

void PaintSettingsWindow(HWND Frame)
{
    PAINTSTRUCT Paint;
    HDC Context = BeginPaint(Frame, &Paint);
    RECT Client;
    GetClientRect(Frame, &Client);
    // The frame's class has no background brush, so this is what fills it; the clip-children style
    // keeps the fill off the controls.
    FillRect(Context, &Client, SystemColors.GetSystemColorBrush(COLOR_BTNFACE));
    EndPaint(Frame, &Paint);
}

// The first switch takes the messages that must work without a live record: some arrive before
// WM_CREATE, and WM_NCDESTROY after the record was marked as going. The second one needs the
// record.
LRESULT CALLBACK RootSettingsWindowProc(HWND Frame, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message)
    {
    case WM_CREATE:
        return CreateSettingsRecord(Frame);
    case WM_GETMINMAXINFO:
        ((MINMAXINFO *)LParam)->ptMinTrackSize = POINT{600, 300};
        return 0;
    case WM_NCDESTROY:
        // After every child has gone: nothing can report to the record now.
        FreeSettingsRecord(Frame);
        return DefWindowProcA(Frame, Message, WParam, LParam);
    }
    SettingsWindow *Window = LiveRecordOf(Frame);
    if (!Window)
        return DefWindowProcA(Frame, Message, WParam, LParam);
    switch (Message)
    {
    case WM_DESTROY:
        // The frame gets WM_DESTROY before its children are destroyed; from here on their
        // notifications find no live record and are passed over.
        Window->Destroying = 1;
        return 0;
    case WM_SIZE:
        RelayoutSettingsWindow(Window);
        return 0;
    case WM_PAINT:
        PaintSettingsWindow(Frame);
        return 0;
    case WM_CLOSE:
        // Only noted, so that the window still exists when its size and checkbox are read.
        Window->Result = SettingsWindowCancel;
        return 0;
    case WM_SETCURSOR:
        // Over a child the child's own cursor holds.
        if (SetDividerCursor(Window, WParam, LParam))
            return TRUE;
        if ((HWND)WParam != Frame)
            return FALSE;
        break;
    case WM_LBUTTONDOWN:
        if (PointInRect(Window->DividerRect, POINT{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}))
        {
            // The capture keeps the moves and the button release coming when the cursor leaves the
            // narrow gap or the frame.
            SetCapture(Frame);
            Window->Dragging = 1;
        }
        return 0;
    case WM_MOUSEMOVE:
        if (Window->Dragging)
            DragDivider(Window, GET_X_LPARAM(LParam));
        return 0;
    case WM_LBUTTONUP:
        if (Window->Dragging)
        {
            // Cleared first, because releasing the capture sends WM_CAPTURECHANGED at once.
            Window->Dragging = 0;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Ends the drag also when another window takes the capture and no button release will
        // arrive.
        Window->Dragging = 0;
        return 0;
    case WM_NOTIFY:
        if (((NMHDR *)LParam)->hwndFrom == Window->List)
            return HandleListNotification(Window, (NMHDR *)LParam);
        return 0;
    case WM_COMMAND:
        HandleCommand(Window, WParam, LParam);
        return 0;
    case WM_MENUSELECT:
        RememberHighlightedMenu(WParam, LParam);
        return 0;
    case WM_HELP:
        ShowSettingsHelp(Window, (const HELPINFO *)LParam);
        return TRUE;
    }
    return DefWindowProcA(Frame, Message, WParam, LParam);
}

// Routes scrolling, resizing and edits of the requester panel; the notice is a STATIC window and
// does not come here.
LRESULT CALLBACK RequesterPanelWindowProc(HWND Panel, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_CREATE)
    {
        SetWindowLongA(Panel, GWL_USERDATA, (LONG)((CREATESTRUCTA *)LParam)->lpCreateParams);
        return 0;
    }
    SettingsWindow *Window = (SettingsWindow *)GetWindowLongA(Panel, GWL_USERDATA);
    // A panel on its way out (or not yet taken up) reports nothing.
    if (!Window || Window->Destroying || Window->Panel != Panel || !Window->PanelRequester)
        return DefWindowProcA(Panel, Message, WParam, LParam);
    // A null LParam marks the panel's own scroll bars; a scroll bar control would send its handle.
    if ((Message == WM_HSCROLL || Message == WM_VSCROLL) && LParam == 0)
    {
        HandleScrollAreaMessage(&Window->PanelScroll, Message, WParam, LParam, true);
        return 0;
    }
    if (Message == WM_SIZE)
    {
        LayoutRequesterPanel(Window);
        return 0;
    }
    RequesterProperty *Property = nullptr;
    uint32 Path[EditPathCapacity];
    int32 PathLength = 0;
    bool32 LockEdit = false;
    // True means an edit was made: Property and the first PathLength entries of Path then tell
    // which setting it was.
    if (HandleLayoutMessage(Panel, Message, WParam, LParam, &Property, EditPathCapacity, Path, &PathLength,
                            &LockEdit))
    {
        ApplyEditToSelection(Window, Property, Path, PathLength, LockEdit);
        // After the tree has taken the edit, the controls are brought in line with it. Only an
        // edit of a combo property has the panel laid out again as well.
        RefreshLayoutControls(Panel);
        if (Property->Type == ComboPropertyType)
            LayoutRequesterPanel(Window);
        return 0;
    }
    if (Message == WM_HELP)
        return TRUE; // answered above; not handed up to the window's own help
    return DefWindowProcA(Panel, Message, WParam, LParam);
}

// Runs its body once for as long as the module stays loaded.
void RegisterSettingsClasses()
{
    static bool Registered = false;
    if (Registered)
        return;
    HINSTANCE Module = GetModuleHandleA(nullptr);
    WNDCLASSA Root = {0, RootSettingsWindowProc, 0, 0, Module, LoadIconA(Module, MAKEINTRESOURCEA(101)),
                      LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr, RootWindowClass};
    // A class of this name left registered would make the registration fail and keep its old
    // window procedure, so it is removed first; when there is none the call merely fails.
    UnregisterClassA(RootWindowClass, Module);
    RegisterClassA(&Root);
    WNDCLASSA Panel = {0, RequesterPanelWindowProc, 0, 0, Module, nullptr, LoadCursorA(nullptr, IDC_ARROW),
                       SystemColors.GetSystemColorBrush(COLOR_BTNFACE), nullptr, PanelWindowClass};
    UnregisterClassA(PanelWindowClass, Module);
    RegisterClassA(&Panel);
    Registered = true;
}

void CreateSettingsMenu(SettingsWindow *Window)
{
    HMENU Bar = CreateMenu();
    HMENU Files = CreatePopupMenu();
    // Taken by reference so that the stored address is the table entry's own; the address of a
    // loop copy would be dead after the loop.
    for (const SettingsMenuRecord &Record : FilesMenu)
        AddMenuItem(Files, Record.Name, false, true, (ULONG_PTR)&Record);
    AppendSubmenu(Bar, "Files", Files);
    // The window now owns the menu bar and its submenu and destroys them with itself.
    SetMenu(Window->Window, Bar);
}

// The result so far; a window that is gone (destroyed from outside) counts
// as cancelled.
int32 CurrentResult(HWND Frame)
{
    // The record is looked up anew from the handle each time, since handling a message may have
    // destroyed the window and freed it.
    SettingsWindow *Window = IsWindow(Frame) ? LiveRecordOf(Frame) : nullptr;
    return Window ? Window->Result : SettingsWindowCancel;
}

// The result is checked before each wait for a message, so a window that was answered or is gone
// ends the loop without needing another one.
int32 RunMessageLoop(HWND Frame)
{
    int32 Result = SettingsWindowRunning;
    while ((Result = CurrentResult(Frame)) == SettingsWindowRunning)
    {
        // A quit message ends the window as Cancel and is passed on.
        if (!DispatchNextMessage())
            return SettingsWindowCancel;
    }
    return Result;
}

} // namespace

// Writes the names from the outermost ancestor down to Item, joined by backslashes:
// "Scene\Meshes\Body". A null item gives an empty text, and a capacity of 0 leaves the buffer
// untouched.
void GetSettingsPath(const SettingsTreeItem *Item, uint32 Capacity, char *Text)
{
    if (Capacity == 0)
        return;
    Text[0] = 0;
    const SettingsTreeItem *Chain[64];
    int32 Depth = 0;
    // Collected from the item upwards and written in reverse below. Beyond 64 levels the outermost
    // ancestors are left out.
    for (const SettingsTreeItem *Step = Item; Step && Depth < 64; Step = Step->Parent)
        Chain[Depth++] = Step;
    uint32 At = 0;
    for (int32 Index = Depth - 1; Index >= 0; --Index)
    {
        const char *Parts[2] = {Index == Depth - 1 ? "" : "\\", Chain[Index]->Name ? Chain[Index]->Name : ""};
        // Text that does not fit is cut, with one place kept for the terminating zero: a capacity
        // of 8 gives "Scene\M".
        for (const char *Part : Parts)
            for (; *Part && At + 1 < Capacity; ++Part)
                Text[At++] = *Part;
    }
    Text[At] = 0;
}

// Returns once the user has answered or the window is gone. Each way out enables the parent again
// and fills in Request->CloseWhenComplete.
int32 RunSettingsWindow(SettingsWindowRequest *Request)
{
    RegisterSettingsClasses();
    HWND Parent = Request->Parent;
    SettingsTreeItem *Root = Request->Root;
    // Makes the window modal: the parent takes no input until it is enabled below.
    if (Parent)
        EnableWindow(Parent, FALSE);
    // Read before the window exists, so that a failed creation or a window destroyed from outside
    // still answers with the stored choice.
    bool32 CloseWhenComplete = GetSettingBool(Root, AutoCloseOnExitId);
    WindowBox Box = GetCenteredWindowRect(Parent, GetSettingInteger(Root, MainWindowWidthId),
                                          GetSettingInteger(Root, MainWindowHeightId));
    // With a parent the frame is a popup owned by it and stays above it. The styles leave out the
    // minimize and maximize boxes, with which the system would not show the context help button.
    DWORD Style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                  (Parent ? WS_POPUP : WS_OVERLAPPED);
    HWND Frame = CreateWindowExA(WS_EX_CONTEXTHELP, RootWindowClass, "Tessom Export Settings", Style, Box.X, Box.Y,
                                 Box.Width, Box.Height, Parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SettingsWindow *Window = Frame ? LiveRecordOf(Frame) : nullptr;
    if (!Window)
    {
        if (Frame)
            DestroyWindow(Frame);
        if (Parent)
            EnableWindow(Parent, TRUE);
        Request->CloseWhenComplete = CloseWhenComplete;
        return SettingsWindowCancel;
    }
    // Needed before ShowSettingsLevel, which fills the list from Current; the frame is still
    // hidden then, so the user does not see it empty.
    Window->Root = Root;
    Window->Current = Root;
    ShowSettingsLevel(Window);
    CreateSettingsMenu(Window);
    SendMessageA(Window->CloseCheckbox, BM_SETCHECK, CloseWhenComplete ? BST_CHECKED : BST_UNCHECKED, 0);
    ShowWindow(Frame, SW_RESTORE);

    int32 Result = RunMessageLoop(Frame);
    // Size and checkbox are stored after Cancel as well as after Export. If the window is already
    // gone the record is too, and Window must not be touched.
    if (LiveRecordOf(Frame))
    {
        RECT Outer;
        GetWindowRect(Frame, &Outer);
        SetSettingInteger(Root, MainWindowWidthId, (int32)(Outer.right - Outer.left));
        SetSettingInteger(Root, MainWindowHeightId, (int32)(Outer.bottom - Outer.top));
        CloseWhenComplete = SendMessageA(Window->CloseCheckbox, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SetSettingInteger(Root, AutoCloseOnExitId, CloseWhenComplete ? 1 : 0);
    }
    Request->CloseWhenComplete = CloseWhenComplete;
    // Done before the frame is destroyed: with its owner still disabled, the system would activate
    // some other window instead.
    if (Parent)
        EnableWindow(Parent, TRUE);
    if (IsWindow(Frame))
        DestroyWindow(Frame);
    return Result;
}

// The checkbox state is passed back on Cancel too; the return value alone tells whether to export,
// and a failed window counts as Cancel.
bool32 ShowExportSettingsWindow(StringTable *Strings, ToolNodeGraph *Graph, MayaExportContext *ToolContext,
                                MemoryArena *Arena, SettingsTreeItem *Root, HWND Parent,
                                bool32 *CloseWhenComplete)
{
    SettingsWindowRequest Request = {Strings, Graph, ToolContext, Arena, Root, Parent, false};
    int32 Result = RunSettingsWindow(&Request);
    if (CloseWhenComplete)
        *CloseWhenComplete = Request.CloseWhenComplete;
    return Result == SettingsWindowExport;
}
