// The report-style list view and its column header: columns, rows with their
// texts, data and states, sorting, hit testing, and the notifications that
// mouse, keys and the list's destruction bring about.

#include "standin/win32/window_table.h"

#include <algorithm>
#include <cctype>

namespace standin
{
namespace
{

std::string TextArgument(LPCSTR Text)
{
    // LPSTR_TEXTCALLBACKA is a marker value and not an address, so it must be caught before it is
    // read as text; such a cell is stored as empty.
    if (!Text || Text == LPSTR_TEXTCALLBACKA)
        return std::string();
    return Text;
}

// A row stores texts only as far as the last cell set: setting column 3 of a row with one text
// fills 1 and 2 with empty ones. Readers must therefore check Texts.size() before they index.
void SetCell(ListRow &Row, size_t Column, const std::string &Text)
{
    if (Row.Texts.size() <= Column)
        Row.Texts.resize(Column + 1);
    Row.Texts[Column] = Text;
}

int TotalColumnWidth(const ControlState &Control)
{
    int Total = 0;
    for (const ListColumn &Column : Control.Columns)
        Total += Column.Width;
    return Total;
}

// The column under a horizontal position of the list (-1 for none).
int ColumnAt(const ControlState &Control, int X)
{
    int Column = -1;
    int Left = 0;
    for (size_t Index = 0; Index < Control.Columns.size(); ++Index)
    {
        int Right = Left + Control.Columns[Index].Width;
        // Each column covers its left edge but not its right one. With widths 50 and 30, X = 50 is
        // in column 1 and X = 80 in none; a column of width 0 is never hit.
        if (X >= Left && X < Right)
            Column = (int)Index;
        Left = Right;
    }
    return Column;
}

// The row and column under a point of the list's client area (-1 for none).
void HitTestLocked(WindowRecord &Record, POINT Point, int &Row, int &Column, UINT &Flags)
{
    Row = -1;
    Column = -1;
    RECT Client = ClientRectOf(Record);
    // Both heights read the window table directly, which is allowed here because the lock is
    // already held.
    int Header = ListViewHeaderHeight(Record.Handle);
    int RowHeight = ListViewRowHeight(Record.Handle);
    if (Point.y < 0)
    {
        Flags = LVHT_ABOVE;
        return;
    }
    if (Point.y >= Client.bottom - Client.top)
    {
        Flags = LVHT_BELOW;
        return;
    }
    Flags = LVHT_NOWHERE;
    // The header strip belongs to no row, so a point there keeps LVHT_NOWHERE.
    if (Point.y < Header || Point.x < 0)
        return;
    // With a header of 22 and rows of 18, y = 60 gives (60 - 22) / 18 = 2. Row 0 always lies right
    // below the header, since no scroll position enters into it.
    int Index = (Point.y - Header) / RowHeight;
    Column = ColumnAt(Record.Control, Point.x);
    // Below the last row or right of the last column counts as nothing hit, and the column is
    // reset so that both answers agree.
    if (Index >= (int)Record.Control.Rows.size() || Column < 0)
    {
        Column = -1;
        return;
    }
    Row = Index;
    Flags = LVHT_ONITEMLABEL;
}

// Changes a row's state with LVN_ITEMCHANGING and LVN_ITEMCHANGED; the
// parent may refuse the change.
void ChangeRowState(HWND List, int Row, UINT State, UINT Mask)
{
    NMLISTVIEW Change = {};
    bool Valid = WithWindow(List, [&](WindowRecord &Record) {
        if (Row < 0 || Row >= (int)Record.Control.Rows.size())
            return;
        const ListRow &Entry = Record.Control.Rows[(size_t)Row];
        Change.iItem = Row;
        Change.uOldState = Entry.State;
        // Only bits in Mask change: an old state of 1 (focused) with State 2 and Mask 2 gives 3
        // (focused and selected), while Mask 3 gives 2.
        Change.uNewState = (Entry.State & ~Mask) | (State & Mask);
        // Set only when the row exists, so a zero uChanged after the call means that Row was out
        // of range.
        Change.uChanged = LVIF_STATE;
        Change.lParam = Entry.Data;
    });
    // No notices go out for a change that changes nothing.
    if (!Valid || Change.uOldState == Change.uNewState || Change.uChanged == 0)
        return;
    // The parent gets a copy, so whatever it writes there does not reach the state stored below.
    NMLISTVIEW Asking = Change;
    if (NotifyParent(List, Asking.hdr, LVN_ITEMCHANGING))
        return;
    bool Applied = false;
    WithWindow(List, [&](WindowRecord &Record) {
        // The parent's code has run since the first look and may have removed rows, so the range
        // is checked again and the old state read anew for the second notice.
        if (Row >= (int)Record.Control.Rows.size())
            return;
        ListRow &Entry = Record.Control.Rows[(size_t)Row];
        Change.uOldState = Entry.State;
        Entry.State = Change.uNewState;
        Applied = true;
        InvalidateLocked(Record, false);
    });
    if (Applied)
        NotifyParent(List, Change.hdr, LVN_ITEMCHANGED);
}

// Gives 0 for a window that is gone. Loops that send notices ask again on every pass, so they end
// in time when the parent deletes rows or the list.
int RowCount(HWND List)
{
    int Count = 0;
    WithWindow(List, [&](WindowRecord &Record) { Count = (int)Record.Control.Rows.size(); });
    return Count;
}

bool SingleSelection(HWND List)
{
    return (GetWindowLongA(List, GWL_STYLE) & LVS_SINGLESEL) != 0;
}

// The other rows are cleared first, so the parent hears of the lost selection before the new one.
// A Row of -1 clears every row.
void SelectOnly(HWND List, int Row)
{
    for (int Index = 0; Index < RowCount(List); ++Index)
        if (Index != Row)
            ChangeRowState(List, Index, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (Row >= 0)
        ChangeRowState(List, Row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void SetStateMessage(HWND List, int Row, const LVITEMA &Item)
{
    bool Selecting = (Item.stateMask & LVIS_SELECTED) && (Item.state & LVIS_SELECTED);
    if (Selecting && SingleSelection(List))
        for (int Index = 0; Index < RowCount(List); ++Index)
            if (Index != Row)
                ChangeRowState(List, Index, 0, LVIS_SELECTED);
    if (Row >= 0)
    {
        ChangeRowState(List, Row, Item.state, Item.stateMask);
        return;
    }
    // A negative row applies the change to all rows, each with its own notices.
    for (int Index = 0; Index < RowCount(List); ++Index)
        ChangeRowState(List, Index, Item.state, Item.stateMask);
}

// Reports a click or double click, also when it hit no row: iItem is then -1, the subitem 0 and
// lParam 0. The row's data is copied under the lock and the notice sent after it.
void NotifyActivation(HWND List, UINT Code, int Row, int Column, POINT Point, UINT Keys)
{
    NMITEMACTIVATE Activate = {};
    Activate.iItem = Row;
    Activate.iSubItem = Column < 0 ? 0 : Column;
    Activate.ptAction = Point;
    Activate.uKeyFlags = Keys;
    WithWindow(List, [&](WindowRecord &Record) {
        if (Row >= 0 && Row < (int)Record.Control.Rows.size())
            Activate.lParam = Record.Control.Rows[(size_t)Row].Data;
    });
    NotifyParent(List, Activate.hdr, Code);
}

int InsertRow(HWND List, const LVITEMA &Item)
{
    // A new row always starts with its first column; the other cells are set later with
    // LVM_SETITEMTEXTA or LVM_SETITEMA.
    if (Item.iSubItem != 0)
        return -1;
    DWORD Style = (DWORD)GetWindowLongA(List, GWL_STYLE);
    int Position = -1;
    WithWindow(List, [&](WindowRecord &Record) {
        auto &Rows = Record.Control.Rows;
        ListRow Row;
        SetCell(Row, 0, (Item.mask & LVIF_TEXT) ? TextArgument(Item.pszText) : std::string());
        if (Item.mask & LVIF_PARAM)
            Row.Data = Item.lParam;
        if (Item.mask & LVIF_STATE)
            Row.State = Item.state & Item.stateMask;
        // The wanted place is limited at both ends: a negative index inserts at the front, one
        // past the end appends.
        size_t Index = (size_t)std::max(Item.iItem, 0);
        if (Style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))
        {
            bool Ascending = (Style & LVS_SORTASCENDING) != 0;
            Index = 0;
            while (Index < Rows.size())
            {
                int Order = CompareTextIgnoringCase(Rows[Index].Texts[0], Row.Texts[0]);
                // Stops at the first row that sorts strictly after the new one, so the new row
                // goes behind its equals. Adding "B" to "a", "c" in ascending order stops at "c"
                // and gives index 1. With a sorting style the caller's iItem has no say.
                if (Ascending ? Order > 0 : Order < 0)
                    break;
                ++Index;
            }
        }
        Index = std::min(Index, Rows.size());
        Rows.insert(Rows.begin() + (std::ptrdiff_t)Index, Row);
        Position = (int)Index;
        InvalidateLocked(Record, false);
    });
    if (Position >= 0)
    {
        NMLISTVIEW Inserted = {};
        Inserted.iItem = Position;
        Inserted.lParam = Item.lParam;
        // Sent after the lock is released, so the parent can query the list from its handler and
        // finds the row in place.
        NotifyParent(List, Inserted.hdr, LVN_INSERTITEM);
    }
    return Position;
}

// Deletes the row Only, or every row when it is negative. The data values are copied first, the
// notices go out without the lock, and the rows are removed last, so they can still be read while
// the parent handles a notice.
void DeleteRows(HWND List, int Only)
{
    std::vector<LPARAM> Data;
    WithWindow(List, [&](WindowRecord &Record) {
        for (const ListRow &Row : Record.Control.Rows)
            Data.push_back(Row.Data);
    });
    if (Only >= (int)Data.size())
        return;
    bool Quiet = false;
    if (Only < 0)
    {
        NMLISTVIEW All = {};
        All.iItem = -1;
        // A nonzero answer spares the parent the notice for each row; the rows are deleted all the
        // same.
        Quiet = NotifyParent(List, All.hdr, LVN_DELETEALLITEMS) != 0;
    }
    for (int Index = 0; Index < (int)Data.size() && !Quiet; ++Index)
        if (Only < 0 || Index == Only)
        {
            NMLISTVIEW Deleted = {};
            // When all rows go, each notice names index 0, so the parent has to tell the rows
            // apart by lParam.
            Deleted.iItem = Only < 0 ? 0 : Index;
            Deleted.lParam = Data[(size_t)Index];
            NotifyParent(List, Deleted.hdr, LVN_DELETEITEM);
        }
    WithWindow(List, [&](WindowRecord &Record) {
        auto &Rows = Record.Control.Rows;
        if (Only < 0)
            Rows.clear();
        else if (Only < (int)Rows.size())
            Rows.erase(Rows.begin() + Only);
        InvalidateLocked(Record, false);
    });
}

// Sorts with the caller's comparison, called without the lock (it is the
// application's code); insertion sort keeps equal rows in order and stays
// within bounds whatever the comparison answers.
bool SortRows(HWND List, LPARAM Argument, PFNLVCOMPARE Compare)
{
    if (!Compare)
        return false;
    // The sort works on a copy, since the comparison runs without the lock and may itself send
    // messages to the list.
    std::vector<ListRow> Rows;
    if (!WithWindow(List, [&](WindowRecord &Record) { Rows = Record.Control.Rows; }))
        return false;
    for (size_t Next = 1; Next < Rows.size(); ++Next)
    {
        size_t Place = Next;
        // The comparison is given the rows' data values, not their indexes. Stopping at 0 or above
        // is what keeps equal rows in order.
        while (Place > 0 && Compare(Rows[Next].Data, Rows[Place - 1].Data, Argument) < 0)
            --Place;
        if (Place != Next)
            std::rotate(Rows.begin() + (std::ptrdiff_t)Place, Rows.begin() + (std::ptrdiff_t)Next,
                        Rows.begin() + (std::ptrdiff_t)Next + 1);
    }
    return WithWindow(List, [&](WindowRecord &Record) {
        // If rows were added or removed during the sort, the copy is out of date and the list
        // keeps its present rows.
        if (Record.Control.Rows.size() == Rows.size())
            Record.Control.Rows = Rows;
        InvalidateLocked(Record, false);
    });
}

// Handles the column messages in one locked step and sends no notices. A missing structure or an
// index out of range changes no column and answers 0, or -1 for an insertion.
LRESULT ColumnMessage(HWND List, UINT Message, WPARAM WParam, LPARAM LParam)
{
    LRESULT Result = 0;
    int Index = (int)WParam;
    WithWindow(List, [&](WindowRecord &Record) {
        auto &Columns = Record.Control.Columns;
        int Count = (int)Columns.size();
        LVCOLUMNA *Column = (LVCOLUMNA *)LParam;
        switch (Message)
        {
        case LVM_INSERTCOLUMNA: {
            if (!Column || Index < 0)
            {
                Result = -1;
                break;
            }
            ListColumn Entry;
            if (Column->mask & LVCF_FMT)
                Entry.Format = Column->fmt;
            if (Column->mask & LVCF_WIDTH)
                Entry.Width = Column->cx;
            if (Column->mask & LVCF_TEXT)
                Entry.Text = TextArgument(Column->pszText);
            // An index past the end appends the column: 9 with two columns gives position 2, which
            // is also the answer.
            int Position = std::min(Index, Count);
            // Without LVCF_SUBITEM the column takes its position as its subitem number.
            Entry.SubItem = (Column->mask & LVCF_SUBITEM) ? Column->iSubItem : Position;
            Columns.insert(Columns.begin() + Position, Entry);
            Result = Position;
            break;
        }
        case LVM_SETCOLUMNA:
            if (!Column || Index < 0 || Index >= Count)
                break;
            if (Column->mask & LVCF_FMT)
                Columns[(size_t)Index].Format = Column->fmt;
            if (Column->mask & LVCF_WIDTH)
                Columns[(size_t)Index].Width = Column->cx;
            if (Column->mask & LVCF_TEXT)
                Columns[(size_t)Index].Text = TextArgument(Column->pszText);
            Result = TRUE;
            break;
        case LVM_GETCOLUMNA:
            if (!Column || Index < 0 || Index >= Count)
                break;
            if (Column->mask & LVCF_FMT)
                Column->fmt = Columns[(size_t)Index].Format;
            if (Column->mask & LVCF_WIDTH)
                Column->cx = Columns[(size_t)Index].Width;
            if (Column->mask & LVCF_TEXT)
                CopyText(Columns[(size_t)Index].Text, Column->pszText, Column->cchTextMax);
            if (Column->mask & LVCF_SUBITEM)
                Column->iSubItem = Columns[(size_t)Index].SubItem;
            Result = TRUE;
            break;
        case LVM_DELETECOLUMN:
            if (Index < 0 || Index >= Count)
                break;
            Columns.erase(Columns.begin() + Index);
            // The rows' texts go along with the column, so the later cells still stand under their
            // headings. Rows too short to have a text there need no change.
            for (ListRow &Row : Record.Control.Rows)
                if ((int)Row.Texts.size() > Index)
                    Row.Texts.erase(Row.Texts.begin() + Index);
            Result = TRUE;
            break;
        case LVM_GETCOLUMNWIDTH:
            Result = Index >= 0 && Index < Count ? Columns[(size_t)Index].Width : 0;
            break;
        case LVM_SETCOLUMNWIDTH:
            if (Index < 0 || Index >= Count)
                break;
            // The width is the low word alone, read as a signed 16-bit number.
            Columns[(size_t)Index].Width = (int)(short)LOWORD(LParam);
            Result = TRUE;
            break;
        }
        InvalidateLocked(Record, true);
    });
    return Result;
}

// Handles the messages that read or set rows without notices. All of it runs under the lock, so
// nothing in here may send a message or call a function that locks.
LRESULT ItemMessage(HWND List, UINT Message, WPARAM WParam, LPARAM LParam)
{
    LRESULT Result = 0;
    LVITEMA *Item = (LVITEMA *)LParam;
    WithWindow(List, [&](WindowRecord &Record) {
        auto &Rows = Record.Control.Rows;
        int Count = (int)Rows.size();
        switch (Message)
        {
        case LVM_GETITEMCOUNT:
            Result = Count;
            break;
        case LVM_GETITEMA: {
            if (!Item || Item->iItem < 0 || Item->iItem >= Count)
                break;
            const ListRow &Row = Rows[(size_t)Item->iItem];
            if (Item->mask & LVIF_TEXT)
                CopyText((size_t)Item->iSubItem < Row.Texts.size() ? Row.Texts[(size_t)Item->iSubItem] : "",
                         Item->pszText, Item->cchTextMax);
            if (Item->mask & LVIF_PARAM)
                Item->lParam = Row.Data;
            // Only the bits asked for in stateMask are returned.
            if (Item->mask & LVIF_STATE)
                Item->state = Row.State & Item->stateMask;
            Result = TRUE;
            break;
        }
        case LVM_SETITEMTEXTA:
        case LVM_SETITEMA: {
            // The text message carries its row in WParam, the general one in the structure. A
            // missing structure gives -1 and is turned away by the next check.
            int Row = Message == LVM_SETITEMTEXTA ? (int)WParam : (Item ? Item->iItem : -1);
            if (!Item || Row < 0 || Row >= Count || Item->iSubItem < 0)
                break;
            // The text message always sets the text and ignores the mask. State is not handled
            // here: ListViewProcedure has already passed it to SetStateMessage, which sends the
            // notices.
            if (Message == LVM_SETITEMTEXTA || (Item->mask & LVIF_TEXT))
                SetCell(Rows[(size_t)Row], (size_t)Item->iSubItem, TextArgument(Item->pszText));
            if (Message == LVM_SETITEMA && (Item->mask & LVIF_PARAM) && Item->iSubItem == 0)
                Rows[(size_t)Row].Data = Item->lParam;
            InvalidateLocked(Record, false);
            Result = TRUE;
            break;
        }
        case LVM_GETITEMTEXTA: {
            int Row = (int)WParam;
            if (!Item || Row < 0 || Row >= Count)
                break;
            const ListRow &Entry = Rows[(size_t)Row];
            std::string Text = (size_t)Item->iSubItem < Entry.Texts.size() ? Entry.Texts[(size_t)Item->iSubItem] : "";
            CopyText(Text, Item->pszText, Item->cchTextMax);
            // The answer is the length that fits beside the terminator: ten characters with room
            // for 5 give 4.
            Result = Item->cchTextMax > 0 ? (LRESULT)std::min<size_t>(Text.size(), (size_t)Item->cchTextMax - 1) : 0;
            break;
        }
        case LVM_GETITEMSTATE:
            Result = (int)WParam >= 0 && (int)WParam < Count ? (LRESULT)(Rows[WParam].State & (UINT)LParam) : 0;
            break;
        case LVM_GETNEXTITEM: {
            UINT Wanted = (UINT)LParam & (LVNI_SELECTED | LVNI_FOCUSED);
            Result = -1;
            // The search begins after the given row, so -1 starts at row 0. The LVNI bits equal
            // the LVIS ones and can be compared with State directly; a row must have all the
            // wanted bits, and with none wanted the next row matches.
            for (int Index = (int)WParam + 1; Index < Count; ++Index)
                if ((Rows[(size_t)Index].State & Wanted) == Wanted)
                {
                    Result = Index;
                    break;
                }
            break;
        }
        case LVM_GETSELECTEDCOUNT:
            Result = std::count_if(Rows.begin(), Rows.end(),
                                   [](const ListRow &Row) { return (Row.State & LVIS_SELECTED) != 0; });
            break;
        case LVM_GETITEMRECT: {
            RECT *Rect = (RECT *)LParam;
            int Row = (int)WParam;
            if (!Rect || Row < 0 || Row >= Count)
                break;
            // With a header of 22 and rows of 18, row 2 runs from 22 + 36 = 58 to 76, the same
            // layout that HitTestLocked reverses.
            int Top = ListViewHeaderHeight(List) + Row * ListViewRowHeight(List);
            *Rect = {0, Top, TotalColumnWidth(Record.Control), Top + ListViewRowHeight(List)};
            Result = TRUE;
            break;
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            LVHITTESTINFO *Info = (LVHITTESTINFO *)LParam;
            if (!Info)
                break;
            int Row, Column;
            HitTestLocked(Record, Info->pt, Row, Column, Info->flags);
            Info->iItem = Row;
            // Only the subitem message reports the column; the plain one always gives 0.
            Info->iSubItem = Message == LVM_SUBITEMHITTEST ? (Row < 0 ? -1 : Column) : 0;
            Result = Row;
            break;
        }
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            // A mask of 0 means all bits. Otherwise only the masked ones change: 0x21 with mask
            // 0x20 and a value of 0 leaves 0x01. The former style is the answer.
            DWORD Mask = WParam ? (DWORD)WParam : 0xFFFFFFFF;
            Result = (LRESULT)Record.Control.ExtendedListStyle;
            Record.Control.ExtendedListStyle = (Record.Control.ExtendedListStyle & ~Mask) | ((DWORD)LParam & Mask);
            break;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            Result = (LRESULT)Record.Control.ExtendedListStyle;
            break;
        case LVM_GETHEADER:
            Result = (LRESULT)Record.Control.Header;
            break;
        // The list keeps no scroll position, so there is nothing to move and the answer is simply
        // success.
        case LVM_ENSUREVISIBLE:
        case LVM_REDRAWITEMS:
            Result = TRUE;
            break;
        }
    });
    return Result;
}

void ClickRows(HWND List, WPARAM Keys, LPARAM Point, bool Double)
{
    // Focus comes first because it may send notices whose handlers change the rows; the hit test
    // then sees the list as it is afterwards.
    SetFocus(List);
    int Row = -1, Column = -1;
    UINT Flags = 0;
    POINT At = {GET_X_LPARAM(Point), GET_Y_LPARAM(Point)};
    WithWindow(List, [&](WindowRecord &Record) { HitTestLocked(Record, At, Row, Column, Flags); });
    if (!Double)
    {
        // Ctrl toggles this row and leaves the selection of the others; a single-selection list
        // treats such a click like a plain one.
        if (Row >= 0 && (Keys & MK_CONTROL) && !SingleSelection(List))
        {
            UINT State = 0;
            WithWindow(List, [&](WindowRecord &Record) { State = Record.Control.Rows[(size_t)Row].State; });
            // The mask covers both bits, so a selected row keeps only the focus and loses its
            // selection, while an unselected one gets both.
            ChangeRowState(List, Row, (State & LVIS_SELECTED) ? LVIS_FOCUSED : LVIS_SELECTED | LVIS_FOCUSED,
                           LVIS_SELECTED | LVIS_FOCUSED);
        }
        else if (Row >= 0 || !(Keys & MK_CONTROL))
            SelectOnly(List, Row);
    }
    // The notices sent above may have led the parent to destroy the list. A double click skips the
    // selection step and sends only this notice.
    if (IsWindow(List))
        NotifyActivation(List, Double ? NM_DBLCLK : NM_CLICK, Row, Column, At, (UINT)Keys);
}

void PressListKey(HWND List, WPARAM Key)
{
    NMLVKEYDOWN Down = {};
    Down.wVKey = (WORD)Key;
    NotifyParent(List, Down.hdr, LVN_KEYDOWN);
    // The parent may close the window in answer to a key, so the list is checked before going on.
    if (!IsWindow(List))
        return;
    if (Key == VK_RETURN)
    {
        NMHDR Header = {};
        NotifyParent(List, Header, NM_RETURN);
        return;
    }
    if (Key == VK_DOWN || Key == VK_UP)
    {
        int Focused = (int)SendMessageA(List, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
        // Without a focused row either arrow goes to row 0. At the ends Next becomes -1 or the row
        // count and the check below leaves the selection as it is.
        int Next = Focused < 0 ? 0 : Focused + (Key == VK_DOWN ? 1 : -1);
        if (Next >= 0 && Next < RowCount(List))
            SelectOnly(List, Next);
    }
}

} // namespace

// A list without a header control gives 0, so its rows start at the top. Otherwise it is the
// height of the list's font plus 6: 16 gives 22.
int ListViewHeaderHeight(HWND ListView)
{
    // Called with the lock held.
    WindowRecord *Record = FindWindowRecord(ListView);
    if (!Record || !Record->Control.Header)
        return 0;
    return FontOf(Record->Font).Height + 6;
}

// Needs the lock held too, as it reads the window table directly. A font 16 high gives rows of 18;
// a missing window is measured with the system font.
int ListViewRowHeight(HWND ListView)
{
    WindowRecord *Record = FindWindowRecord(ListView);
    return FontOf(Record ? Record->Font : nullptr).Height + 2;
}

LRESULT CALLBACK ListViewProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message)
    {
    case WM_CREATE: {
        DWORD Style = (DWORD)GetWindowLongA(Window, GWL_STYLE);
        // Only a report list that shows column headings gets a header window; for the others
        // Control.Header is left unset and the header height is 0.
        if ((Style & LVS_TYPEMASK) == LVS_REPORT && !(Style & LVS_NOCOLUMNHEADER))
        {
            RECT Client;
            GetClientRect(Window, &Client);
            HWND Header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE, 0, 0, Client.right,
                                          SystemFontHeight + 6, Window, nullptr, nullptr, nullptr);
            // List and header refer to each other: the header needs its owner to report clicks,
            // the list needs the header to size it and to answer LVM_GETHEADER.
            WithWindow(Header, [&](WindowRecord &Record) { Record.Control.Owner = Window; });
            WithWindow(Window, [&](WindowRecord &Record) { Record.Control.Header = Header; });
        }
        return 0;
    }
    case WM_SIZE:
    case WM_SETFONT: {
        HWND Header = nullptr;
        int Height = 0;
        if (Message == WM_SETFONT)
            WithWindow(Window, [&](WindowRecord &Record) {
                Record.Font = (HFONT)WParam;
                InvalidateLocked(Record, true);
            });
        {
            // The block ends the lock before the calls below, which send messages and lock again.
            // The height is read after the new font is stored, so it already fits that font.
            std::unique_lock<std::mutex> Guard = LockState();
            WindowRecord *Record = FindWindowRecord(Window);
            if (Record)
            {
                Header = Record->Control.Header;
                Height = ListViewHeaderHeight(Window);
            }
        }
        if (Header)
        {
            RECT Client;
            GetClientRect(Window, &Client);
            if (Message == WM_SETFONT)
                SendMessageA(Header, WM_SETFONT, WParam, LParam);
            SetWindowPos(Header, nullptr, 0, 0, Client.right, Height, SWP_NOZORDER);
        }
        return 0;
    }
    case WM_GETFONT: {
        HFONT Font = nullptr;
        WithWindow(Window, [&](WindowRecord &Record) { Font = Record.Font; });
        return (LRESULT)Font;
    }
    case LVM_INSERTCOLUMNA:
    case LVM_SETCOLUMNA:
    case LVM_GETCOLUMNA:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH:
        return ColumnMessage(Window, Message, WParam, LParam);
    case LVM_INSERTITEMA:
        return LParam ? InsertRow(Window, *(const LVITEMA *)LParam) : -1;
    case LVM_DELETEITEM:
        // The range must be checked here, because DeleteRows takes a negative index as an order to
        // delete every row.
        if ((int)WParam < 0 || (int)WParam >= RowCount(Window))
            return FALSE;
        DeleteRows(Window, (int)WParam);
        return TRUE;
    case LVM_DELETEALLITEMS:
        DeleteRows(Window, -1);
        return TRUE;
    case LVM_SETITEMSTATE:
        if (LParam)
            SetStateMessage(Window, (int)WParam, *(const LVITEMA *)LParam);
        return TRUE;
    case LVM_SETITEMA:
        // State goes through SetStateMessage so that the parent is asked and told; ItemMessage
        // then sets the text and data from the same structure.
        if (LParam && (((const LVITEMA *)LParam)->mask & LVIF_STATE))
            SetStateMessage(Window, ((const LVITEMA *)LParam)->iItem, *(const LVITEMA *)LParam);
        return ItemMessage(Window, Message, WParam, LParam);
    case LVM_SORTITEMS:
        return SortRows(Window, (LPARAM)WParam, (PFNLVCOMPARE)LParam) ? TRUE : FALSE;
    case WM_LBUTTONDOWN:
        ClickRows(Window, WParam, LParam, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        ClickRows(Window, WParam, LParam, true);
        return 0;
    case WM_KEYDOWN:
        // F1 gets no LVN_KEYDOWN and goes on to the default handling instead.
        if (WParam == VK_F1)
            break;
        PressListKey(Window, WParam);
        return 0;
    case WM_NCDESTROY:
        // A list view that goes deletes its rows with the usual notices, after
        // its parent has had WM_DESTROY.
        DeleteRows(Window, -1);
        break;
    case WM_SETFOCUS: {
        NMHDR Header = {};
        NotifyParent(Window, Header, NM_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS: {
        NMHDR Header = {};
        NotifyParent(Window, Header, NM_KILLFOCUS);
        return 0;
    }
    default:
        // Takes the remaining messages of the list view's own range; one that ItemMessage does not
        // know answers 0.
        if (Message >= LVM_FIRST && Message < LVM_FIRST + 0x100)
            return ItemMessage(Window, Message, WParam, LParam);
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}

LRESULT CALLBACK HeaderProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message)
    {
    case WM_SETFONT:
        WithWindow(Window, [&](WindowRecord &Record) { Record.Font = (HFONT)WParam; });
        return 0;
    case WM_GETFONT: {
        HFONT Font = nullptr;
        WithWindow(Window, [&](WindowRecord &Record) { Font = Record.Font; });
        return (LRESULT)Font;
    }
    case WM_LBUTTONDOWN: {
        HWND List = nullptr;
        int Column = -1;
        int X = GET_X_LPARAM(LParam);
        WithWindow(Window, [&](WindowRecord &Record) { List = Record.Control.Owner; });
        bool Sorts = false;
        // A second lookup after the first has ended, not one inside the other, since the lock
        // cannot be taken twice. The header starts at the list's left edge, so X can be compared
        // with the columns as it is.
        WithWindow(List, [&](WindowRecord &Record) {
            Sorts = !(Record.Style & LVS_NOSORTHEADER);
            Column = ColumnAt(Record.Control, X);
        });
        if (Column >= 0 && Sorts)
        {
            NMLISTVIEW Click = {};
            Click.iItem = -1;
            Click.iSubItem = Column;
            // The header sorts nothing itself; the parent learns the column from iSubItem and may
            // answer with LVM_SORTITEMS. Lists with LVS_NOSORTHEADER and clicks beside the columns
            // send nothing.
            NotifyParent(List, Click.hdr, LVN_COLUMNCLICK);
        }
        return 0;
    }
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}

} // namespace standin
