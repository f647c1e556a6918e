/*
 * Drives the built-in controls and window scroll bars with ordinary window calls and with the
 * simulated user actions of the standin namespace, then checks what the controls hold and what
 * they told their parent. The parents are recording windows, so the WM_COMMAND and WM_NOTIFY
 * messages they received can be read back through CommandsFrom and NotificationsFrom. Where a test
 * must look at a control while a message is being handled, it installs React, which runs inside
 * the parent's window procedure. ClearSeen has to sit between setup and the action under test,
 * otherwise earlier messages end up in the comparison.
 */
#include "tests/standin/win32/recording_window.h"

#include <algorithm>
#include <cstdlib>

namespace
{

using Controls = WindowLayerTest;

// BS_AUTOCHECKBOX makes the button flip its own check state, so one click both checks it and sends
// exactly one BN_CLICKED. BM_SETCHECK then sets the state directly.
TEST_F(Controls, CheckboxesToggleAndReportWhileGreyedOrHiddenOnesRefuseTheClick)
{
    HWND Parent = Frame();
    HWND Box = Control(Parent, "BUTTON", "Close when complete", BS_AUTOCHECKBOX, 4);
    EXPECT_TRUE(standin::Click(Box));
    EXPECT_TRUE(standin::IsChecked(Box));
    EXPECT_EQ(std::vector<UINT>{BN_CLICKED}, CommandsFrom(Parent, Box));
    SendMessageA(Box, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_FALSE(standin::IsChecked(Box));

    // Each obstacle is lifted before the next is set up, so every refused click has a single
    // cause: the box disabled, its parent disabled, the box hidden. The log is not cleared in
    // between, so the empty command list at the end covers all three attempts.
    ClearSeen();
    EnableWindow(Box, FALSE);
    EXPECT_FALSE(standin::Click(Box));
    EnableWindow(Box, TRUE);
    EnableWindow(Parent, FALSE);
    EXPECT_FALSE(standin::Click(Box)) << "a disabled parent keeps the user out";
    EnableWindow(Parent, TRUE);
    ShowWindow(Box, SW_HIDE);
    EXPECT_FALSE(standin::Click(Box));
    EXPECT_TRUE(CommandsFrom(Parent, Box).empty());
    EXPECT_FALSE(standin::IsChecked(Box));
}

TEST_F(Controls, EditBoxesReportEveryTypedCharacterAndKeepTheirSelection)
{
    HWND Parent = Frame();
    HWND Edit = Control(Parent, "EDIT", "12", ES_AUTOHSCROLL, 6);
    std::vector<std::string> Texts;
    // The text is read while EN_CHANGE is being handled, because the message carries only the
    // control's handle. Read after the typing, it would show just the final value. Returning
    // nullopt leaves the default handling in place.
    React = [&](HWND, UINT Message, WPARAM WParam, LPARAM LParam) -> std::optional<LRESULT> {
        if (Message == WM_COMMAND && HIWORD(WParam) == EN_CHANGE)
            Texts.push_back(standin::WindowText((HWND)LParam));
        return std::nullopt;
    };
    // The first typed character replaces the old "12" in one change, so the parent sees "1", "15"
    // and "150" and must cope with half-typed numbers.
    EXPECT_TRUE(standin::ReplaceText(Edit, "150"));
    std::vector<std::string> Expected = {"1", "15", "150"};
    EXPECT_EQ(Expected, Texts);
    EXPECT_EQ(EN_SETFOCUS, CommandsFrom(Parent, Edit).front());
    // The selection from 1 to 2 covers the "5" of "150", so the replacement gives "1" + "xy" +
    // "0". The caret ends up behind the inserted text at 1 + 2 = 3 with nothing selected, hence
    // equal start and end.
    SendMessageA(Edit, EM_SETSEL, 1, 2);
    SendMessageA(Edit, EM_REPLACESEL, FALSE, (LPARAM) "xy");
    EXPECT_EQ("1xy0", standin::WindowText(Edit));
    DWORD Start = 0, End = 0;
    SendMessageA(Edit, EM_GETSEL, (WPARAM)&Start, (LPARAM)&End);
    EXPECT_EQ(3u, Start);
    EXPECT_EQ(3u, End);
    // Emptied so that the next comparison holds only what SetWindowTextA reports.
    Texts.clear();
    SetWindowTextA(Edit, "7");
    EXPECT_EQ(std::vector<std::string>{"7"}, Texts) << "a single-line box reports text set from outside";
    HWND Other = Control(Parent, "BUTTON", "OK", BS_PUSHBUTTON, 7);
    ClearSeen();
    standin::Click(Other);
    EXPECT_EQ(EN_KILLFOCUS, CommandsFrom(Parent, Edit).front()) << "clicking elsewhere takes the focus away";
}

TEST_F(Controls, ReadOnlyLogPanesTakeAppendedTextButNoTyping)
{
    HWND Parent = Frame();
    HWND Pane = Control(Parent, "EDIT", "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL, 8, 300, 100);
    SetWindowTextA(Pane, "first\r\n");
    EXPECT_TRUE(CommandsFrom(Parent, Pane).empty()) << "a multi-line box does not report text set from outside";
    // A start of -1 only drops the selection. Placing both ends at the text length then puts the
    // caret at the very end, which turns EM_REPLACESEL into an append.
    SendMessageA(Pane, EM_SETSEL, (WPARAM)-1, -1);
    SendMessageA(Pane, EM_SETSEL, GetWindowTextLengthA(Pane), GetWindowTextLengthA(Pane));
    SendMessageA(Pane, EM_REPLACESEL, FALSE, (LPARAM) "second\r\n");
    EXPECT_EQ("first\r\nsecond\r\n", standin::WindowText(Pane));
    EXPECT_FALSE(standin::Type(Pane, "x"));
    // Two line breaks make three lines, because the empty line after the last break counts.
    EXPECT_EQ(3, SendMessageA(Pane, EM_GETLINECOUNT, 0, 0));
    // The reaction has to be in place before the messages are pumped, since that is when the pane
    // paints and asks its parent for a brush. The brush returned here decides the colour checked
    // in the first paint record.
    React = [&](HWND, UINT Message, WPARAM, LPARAM LParam) -> std::optional<LRESULT> {
        if (Message == WM_CTLCOLORSTATIC && (HWND)LParam == Pane)
            return (LRESULT)GetStockObject(WHITE_BRUSH);
        return std::nullopt;
    };
    standin::PumpMessages();
    std::vector<standin::PaintRecord> Painted = standin::PaintRecords(Pane);
    ASSERT_FALSE(Painted.empty());
    EXPECT_EQ(RGB(255, 255, 255), Painted[0].Color) << "a read-only box asks for the static colour";
}

// The text a multi-line box drew the last time it painted.
std::string LastDrawnText(HWND Edit)
{
    // Later records overwrite earlier ones, so the newest text wins. The result is empty if the
    // box has drawn no text.
    std::string Drawn;
    for (const standin::PaintRecord &Record : standin::PaintRecords(Edit))
        if (Record.Call == standin::PaintDrawText)
            Drawn = Record.Text;
    return Drawn;
}

TEST_F(Controls, AMultiLineBoxPaintsOnlyTheLinesAroundItsCaret)
{
    HWND Parent = Frame();
    // 100 pixels of 16-pixel lines: 7 rows, the last one partly shown.
    HWND Pane = Control(Parent, "EDIT", "", ES_MULTILINE | ES_READONLY, 8, 300, 100);
    std::string Log;
    for (int Line = 0; Line < 3000; ++Line)
        Log += "line " + std::to_string(Line) + "\r\n";
    SetWindowTextA(Pane, Log.c_str());
    SendMessageA(Pane, EM_SETSEL, 0, 0);
    standin::PumpMessages();
    // The drawn part stops just before the line feed that ends the seventh line, which is why a
    // lone carriage return is left at its end.
    EXPECT_EQ("line 0\r\nline 1\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6\r", LastDrawnText(Pane));
    SendMessageA(Pane, EM_SETSEL, Log.size(), Log.size());
    SendMessageA(Pane, EM_REPLACESEL, FALSE, (LPARAM) "last");
    standin::PumpMessages();
    EXPECT_EQ("line 2994\r\nline 2995\r\nline 2996\r\nline 2997\r\nline 2998\r\nline 2999\r\nlast",
              LastDrawnText(Pane))
        << "appending scrolls the caret's line into view";
}

TEST_F(Controls, ComboBoxesKeepItemsDataAndSelectionAndReportUserChoices)
{
    HWND Parent = Frame();
    HWND Combo = Control(Parent, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 9, 100, 8 * 16);
    EXPECT_EQ(24, standin::ScreenRect(Combo).bottom - standin::ScreenRect(Combo).top)
        << "the field keeps its height; the height given is the list's";
    // The item data is derived from the index CB_ADDSTRING returns: 100, 101 and 102. Index 2 must
    // therefore give 102, while index 3 lies past the end and gives CB_ERR.
    for (const char *Text : {"Raw", "S3TC", "Pelk"})
    {
        int Index = (int)SendMessageA(Combo, CB_ADDSTRING, 0, (LPARAM)Text);
        SendMessageA(Combo, CB_SETITEMDATA, Index, 100 + Index);
    }
    SendMessageA(Combo, CB_SETCURSEL, 1, 0);
    EXPECT_TRUE(CommandsFrom(Parent, Combo).empty()) << "setting the selection is not reported";
    EXPECT_EQ(102, SendMessageA(Combo, CB_GETITEMDATA, 2, 0));
    EXPECT_EQ(CB_ERR, SendMessageA(Combo, CB_GETITEMDATA, 3, 0));
    // Unlike CB_SETCURSEL above, this acts as a user would, so the parent receives the whole
    // sequence from gaining the focus to closing the list. The comparison fixes the order of the
    // codes as well.
    EXPECT_TRUE(standin::SelectComboText(Combo, "Pelk"));
    EXPECT_EQ(2, SendMessageA(Combo, CB_GETCURSEL, 0, 0));
    std::vector<UINT> Expected = {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
    EXPECT_EQ(Expected, CommandsFrom(Parent, Combo));
    EXPECT_FALSE(standin::SelectComboItem(Combo, 3));
    // Removing the items also removes the selection, so no stale index is left behind.
    SendMessageA(Combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(CB_ERR, SendMessageA(Combo, CB_GETCURSEL, 0, 0));
}

TEST_F(Controls, TrackbarDragsReportTrackingTheTooltipTextAndTheEnd)
{
    HWND Parent = Frame();
    HWND Slider = Control(Parent, TRACKBAR_CLASSA, "", TBS_AUTOTICKS | TBS_BOTH | TBS_TOOLTIPS, 10, 100, 30);
    // MAKELONG puts the minimum, 1, in the low word and the maximum, 64, in the high word.
    SendMessageA(Slider, TBM_SETRANGE, TRUE, MAKELONG(1, 64));
    SendMessageA(Slider, TBM_SETPAGESIZE, 0, 6);
    SendMessageA(Slider, TBM_SETTICFREQ, 6, 0);
    HWND ToolTip = (HWND)SendMessageA(Slider, TBM_GETTOOLTIPS, 0, 0);
    ASSERT_TRUE(IsWindow(ToolTip));
    std::vector<std::pair<int, int>> Scrolls;
    // The position is read inside the handler to show that the trackbar has already moved when its
    // parent hears of it. The same reaction supplies the tooltip text on request, twice the
    // position, so 64 becomes "128 px".
    React = [&](HWND, UINT Message, WPARAM WParam, LPARAM LParam) -> std::optional<LRESULT> {
        if (Message == WM_HSCROLL && (HWND)LParam == Slider)
            Scrolls.push_back({LOWORD(WParam), (int)SendMessageA(Slider, TBM_GETPOS, 0, 0)});
        if (Message == WM_NOTIFY && ((NMHDR *)LParam)->code == TTN_NEEDTEXTA)
        {
            NMTTDISPINFOA *Info = (NMTTDISPINFOA *)LParam;
            EXPECT_EQ(ToolTip, Info->hdr.hwndFrom);
            std::snprintf(Info->szText, sizeof(Info->szText), "%d px", 2 * (int)SendMessageA(Slider, TBM_GETPOS, 0, 0));
        }
        return std::nullopt;
    };
    // The drag aims at 90, beyond the range, and stops at the maximum of 64. All three messages
    // must report that limited position.
    EXPECT_TRUE(standin::DragTrackbar(Slider, 90));
    std::vector<std::pair<int, int>> Expected = {{TB_THUMBTRACK, 64}, {TB_THUMBPOSITION, 64}, {TB_ENDTRACK, 64}};
    EXPECT_EQ(Expected, Scrolls);
    EXPECT_EQ("128 px", standin::ToolTipText(Slider));
    standin::TrackbarState State = standin::Trackbar(Slider);
    EXPECT_EQ(1, State.Minimum);
    EXPECT_EQ(6, State.PageSize);
    EXPECT_EQ(6, State.TickFrequency);
    Scrolls.clear();
    // An arrow key moves one step, 64 to 63, and closes with TB_ENDTRACK just as a drag does.
    standin::PressKey(Slider, VK_LEFT);
    Expected = {{TB_LINEUP, 63}, {TB_ENDTRACK, 63}};
    EXPECT_EQ(Expected, Scrolls);
    DestroyWindow(Slider);
    EXPECT_FALSE(IsWindow(ToolTip)) << "the tooltip goes with its trackbar";
}

// Sort callback for LVM_SORTITEMS, which passes the data of two rows. A negative result places A
// first, so larger data comes first, and equal data gives 0. The third argument, the value sent
// with the message, is not needed.
int CALLBACK ByDataDescending(LPARAM A, LPARAM B, LPARAM)
{
    return A > B ? -1 : A < B ? 1 : 0;
}

// Supplies a report-style list with two columns and three rows, each with the first letter of its
// name as data and "yes" in the second column. The tests rely on the sorted order Bone, mesh,
// texture as rows 0, 1 and 2.
class ListViews : public WindowLayerTest
{
protected:
    void SetUp() override
    {
        // Must come first: it registers the window class that Frame needs and empties the log.
        WindowLayerTest::SetUp();
        Parent = Frame();
        List = Control(Parent, WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SORTASCENDING, 11, 300, 200);
        LVCOLUMNA Column = {LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, LVCFMT_LEFT, 125, (LPSTR) "Item", 0, 0, 0, 0};
        SendMessageA(List, LVM_INSERTCOLUMNA, 0, (LPARAM)&Column);
        Column = {LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, LVCFMT_CENTER, 50, (LPSTR) "Included", 0, 0, 0, 0};
        SendMessageA(List, LVM_INSERTCOLUMNA, 1, (LPARAM)&Column);
        for (const char *Name : {"mesh", "Bone", "texture"})
        {
            LVITEMA Item = {LVIF_TEXT | LVIF_PARAM, 0, 0, 0, 0, (LPSTR)Name, 0, 0, (LPARAM)Name[0], 0};
            // Every row asks for index 0, but LVS_SORTASCENDING picks the real place. The returned
            // index is therefore the only right one for filling the second column.
            int Row = (int)SendMessageA(List, LVM_INSERTITEMA, 0, (LPARAM)&Item);
            LVITEMA Cell = {0, 0, 1, 0, 0, (LPSTR) "yes", 0, 0, 0, 0};
            SendMessageA(List, LVM_SETITEMTEXTA, Row, (LPARAM)&Cell);
        }
        ClearSeen();
    }
    HWND Parent = nullptr;
    HWND List = nullptr;
};

TEST_F(ListViews, RowsInsertSortedByTextIgnoringCaseAndKeepTheirData)
{
    std::vector<std::string> Names = {standin::ListCell(List, 0, 0), standin::ListCell(List, 1, 0),
                                      standin::ListCell(List, 2, 0)};
    std::vector<std::string> Expected = {"Bone", "mesh", "texture"};
    EXPECT_EQ(Expected, Names);
    // Row 1 is "mesh", so its data must be 'm': the data moved along with the row when the list
    // was sorted.
    EXPECT_EQ('m', standin::ListRowData(List, 1));
    EXPECT_EQ("yes", standin::ListCell(List, 2, 1));
    // The callback orders by data, 't' before 'm' before 'B', which reverses the order the list's
    // own style gave.
    ASSERT_TRUE(SendMessageA(List, LVM_SORTITEMS, 0, (LPARAM)ByDataDescending));
    EXPECT_EQ("texture", standin::ListCell(List, 0, 0));
    EXPECT_EQ("Bone", standin::ListCell(List, 2, 0));
    // The mask names only the text, so the zeros in the other fields do not touch the column's
    // width or alignment.
    LVCOLUMNA Title = {LVCF_TEXT, 0, 0, (LPSTR) "Meshes", 0, 0, 0, 0};
    SendMessageA(List, LVM_SETCOLUMNA, 0, (LPARAM)&Title);
    EXPECT_EQ("Meshes", standin::ListColumnTitles(List)[0]);
}

TEST_F(ListViews, ClicksSelectRowsAndReportChangesDoubleClicksAndColumns)
{
    ASSERT_TRUE(standin::ClickListRow(List, 1));
    // The third argument adds the row to the selection instead of replacing it.
    ASSERT_TRUE(standin::ClickListRow(List, 2, true));
    EXPECT_EQ((std::vector<int>{1, 2}), standin::ListSelectedRows(List));
    // The search starts behind the given row, so starting from 1 it finds 2.
    EXPECT_EQ(2, SendMessageA(List, LVM_GETNEXTITEM, 1, LVNI_SELECTED));
    ASSERT_TRUE(standin::ClickListRow(List, 0));
    EXPECT_EQ(std::vector<int>{0}, standin::ListSelectedRows(List)) << "a plain click selects only that row";
    std::vector<UINT> Codes = NotificationsFrom(Parent, List);
    EXPECT_EQ(NM_CLICK, Codes.back());
    // The clicks switch rows 1 and 2 on, then both off and row 0 on, which is five changes. The
    // check is a lower bound and does not fix the exact number.
    EXPECT_GE(std::count(Codes.begin(), Codes.end(), (UINT)LVN_ITEMCHANGED), 4);

    ClearSeen();
    // Starts at -2, which neither a row index nor the "no row" value -1 can equal. Column clicks
    // are stored as 100 plus the column, so column 1 gives 101 and cannot pass for a row.
    int Activated = -2;
    React = [&](HWND, UINT Message, WPARAM, LPARAM LParam) -> std::optional<LRESULT> {
        if (Message == WM_NOTIFY && ((NMHDR *)LParam)->code == NM_DBLCLK)
            Activated = ((NMITEMACTIVATE *)LParam)->iItem;
        if (Message == WM_NOTIFY && ((NMHDR *)LParam)->code == LVN_COLUMNCLICK)
            Activated = 100 + ((NMLISTVIEW *)LParam)->iSubItem;
        return std::nullopt;
    };
    ASSERT_TRUE(standin::DoubleClickListRow(List, 2));
    EXPECT_EQ(2, Activated);
    ASSERT_TRUE(standin::ClickListColumn(List, 1));
    EXPECT_EQ(101, Activated);
    ClearSeen();
    standin::PressKey(List, VK_RETURN);
    Codes = NotificationsFrom(Parent, List);
    EXPECT_NE(Codes.end(), std::find(Codes.begin(), Codes.end(), (UINT)LVN_KEYDOWN));
    EXPECT_EQ(NM_RETURN, Codes.back());
}

// The columns are 125 and 50 pixels wide, so x = 130 falls in column 1 and x = 180 lies right of
// both. For y = 43, (43 - 22) / 18 gives row 1, and y = 22 + 3 * 18 = 76 is the first pixel below
// the third row. A miss must report -1 for row and column alike.
TEST_F(ListViews, HitTestsNameRowsAndColumnsBelowTheHeader)
{
    // Header 22 pixels, rows 18 (default font 16).
    struct Case
    {
        POINT Point;
        int Row;
        int Column;
        UINT Flags;
    } Cases[] = {
        {{5, 10}, -1, -1, LVHT_NOWHERE},
        {{5, 22}, 0, 0, LVHT_ONITEMLABEL},
        {{130, 22 + 18 + 3}, 1, 1, LVHT_ONITEMLABEL},
        {{180, 30}, -1, -1, LVHT_NOWHERE},
        {{5, 22 + 3 * 18}, -1, -1, LVHT_NOWHERE},
    };
    for (const Case &Entry : Cases)
    {
        LVHITTESTINFO Info = {Entry.Point, 0, 0, 0};
        EXPECT_EQ(Entry.Row, SendMessageA(List, LVM_SUBITEMHITTEST, 0, (LPARAM)&Info));
        EXPECT_EQ(Entry.Column, Info.iSubItem);
        EXPECT_EQ(Entry.Flags, Info.flags);
    }
    EXPECT_EQ(WC_HEADERA, standin::ClassName((HWND)SendMessageA(List, LVM_GETHEADER, 0, 0)));
}

TEST_F(ListViews, ADestroyedListDeletesItsRowsWithNoticesAfterItsParentHadWmDestroy)
{
    DestroyWindow(Parent);
    // The log can still be asked about the destroyed window, because it holds copies of the
    // messages filed under the window's handle.
    std::vector<SeenMessage> All = Seen(Parent);
    auto Destroyed = std::find_if(All.begin(), All.end(), [](const SeenMessage &Entry) { return Entry.Message == WM_DESTROY; });
    auto DeleteAll = std::find_if(All.begin(), All.end(), [](const SeenMessage &Entry) {
        return Entry.Message == WM_NOTIFY && Entry.NotifyCode == LVN_DELETEALLITEMS;
    });
    ASSERT_NE(All.end(), DeleteAll);
    // Positions in the log stand for time. Had WM_DESTROY not been recorded, its position would be
    // the log's size and the comparison would fail too. A parent must therefore expect list
    // notices after its own WM_DESTROY.
    EXPECT_LT(Destroyed - All.begin(), DeleteAll - All.begin());
    std::vector<UINT> Codes = NotificationsFrom(Parent, List);
    EXPECT_EQ(3, std::count(Codes.begin(), Codes.end(), (UINT)LVN_DELETEITEM));
}

TEST_F(Controls, ScrollBarsHideOrGreyWhenNothingScrollsAndTheClientFollows)
{
    // A popup without a border, so the client area is the 400 by 300 window less its scroll bars.
    HWND Panel = Frame(WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    // A page of 300 is larger than the range 0 to 100, so there is nothing to scroll. The
    // horizontal bar disappears and gives its height back to the client area, which is announced
    // by a single WM_SIZE.
    SCROLLINFO Info = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 300, 0, 0};
    ClearSeen();
    SetScrollInfo(Panel, SB_HORZ, &Info, TRUE);
    EXPECT_FALSE(standin::ScrollBarVisible(Panel, SB_HORZ));
    EXPECT_EQ(300, standin::ClientRect(Panel).bottom);
    EXPECT_EQ(1u, Seen(Panel, WM_SIZE).size());
    // With this flag the bar stays in place but is greyed, and a user's click on it is refused.
    Info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(Panel, SB_VERT, &Info, TRUE);
    EXPECT_TRUE(standin::ScrollBarVisible(Panel, SB_VERT));
    EXPECT_FALSE(standin::ScrollBarEnabled(Panel, SB_VERT));
    EXPECT_FALSE(standin::ScrollBar(Panel, SB_VERT, SB_LINEDOWN));
    // The new mask leaves out SIF_DISABLENOSCROLL. The requested position 50 is limited to 305 -
    // 300 + 1 = 6, which leaves room to scroll, so the bar works again.
    Info = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 305, 300, 50, 0};
    EXPECT_EQ(6, SetScrollInfo(Panel, SB_VERT, &Info, TRUE)) << "the position stops at maximum - page + 1";
    EXPECT_TRUE(standin::ScrollBar(Panel, SB_VERT, SB_LINEDOWN));
    EXPECT_EQ(MAKEWPARAM(SB_LINEDOWN, 0), Seen(Panel, WM_VSCROLL).back().WParam);
}

} // namespace
