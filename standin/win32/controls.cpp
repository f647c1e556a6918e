// The built-in controls: buttons, static texts, edit boxes, combo boxes,
// trackbars and tooltips. Each keeps its state in its window record and
// reports to its parent the way the platform's controls do.

#include "standin/win32/window_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace standin
{
namespace
{

// Serves both font messages for all the controls here: WM_SETFONT stores the handle and repaints
// only if LParam asks for it, while any other message is answered with the stored font. The handle
// is kept as given and is not destroyed here.
LRESULT HandleFont(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_SETFONT)
    {
        WithWindow(Window, [&](WindowRecord &Record) {
            Record.Font = (HFONT)WParam;
            if (LParam)
                InvalidateLocked(Record, false);
        });
        return 0;
    }
    HFONT Font = nullptr;
    WithWindow(Window, [&](WindowRecord &Record) { Font = Record.Font; });
    return (LRESULT)Font;
}

DWORD StyleOf(HWND Window)
{
    return (DWORD)GetWindowLongA(Window, GWL_STYLE);
}

std::string TextOf(HWND Window)
{
    std::string Text;
    WithWindow(Window, [&](WindowRecord &Record) { Text = Record.Text; });
    return Text;
}

bool PointInClient(HWND Window, LPARAM LParam)
{
    RECT Client;
    GetClientRect(Window, &Client);
    // The signed macros are needed because the mouse can be left of or above the control while it
    // is captured, which gives negative coordinates.
    POINT Point = {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
    return PtInRect(&Client, Point) != FALSE;
}

UINT TextFormatOf(DWORD Style, bool Static)
{
    // DT_NOPREFIX makes an ampersand show as itself instead of underlining the next letter.
    UINT Format = DT_NOPREFIX;
    // Other controls keep their alignment in the two lowest style bits, where 1 and 2 mean centred
    // and right just as SS_CENTER and SS_RIGHT do, so one comparison serves both cases.
    DWORD Alignment = Static ? (Style & SS_TYPEMASK) : (Style & 3);
    if (Alignment == SS_CENTER)
        Format |= DT_CENTER;
    else if (Alignment == SS_RIGHT)
        Format |= DT_RIGHT;
    // Shortening with an ellipsis needs a single line, so it rules out word wrapping. Static texts
    // without an ellipsis style wrap.
    if (Static && (Style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS)
        Format |= DT_PATH_ELLIPSIS | DT_SINGLELINE;
    else if (Static && (Style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS)
        Format |= DT_END_ELLIPSIS | DT_SINGLELINE;
    else if (Static)
        Format |= DT_WORDBREAK;
    return Format;
}

// Buttons ---------------------------------------------------------------------

void ClickButton(HWND Button)
{
    // Only the automatic kinds change their own check. For the others the parent gets the click
    // and has to send BM_SETCHECK itself.
    DWORD Kind = StyleOf(Button) & BS_TYPEMASK;
    if (Kind == BS_AUTOCHECKBOX)
        WithWindow(Button, [](WindowRecord &Record) {
            Record.Control.Check = Record.Control.Check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            InvalidateLocked(Record, false);
        });
    else if (Kind == BS_AUTO3STATE)
        WithWindow(Button, [](WindowRecord &Record) {
            // Goes from unchecked (0) to checked (1) to indeterminate (2) and back to 0.
            Record.Control.Check = (Record.Control.Check + 1) % 3;
            InvalidateLocked(Record, false);
        });
    else if (Kind == BS_AUTORADIOBUTTON)
    {
        HWND Parent = GetParent(Button);
        // Every automatic radio button under the same parent forms one set, whatever the other
        // controls between them. The checks go out as messages so that each button updates and
        // repaints itself.
        for (HWND Sibling = GetWindow(Parent, GW_CHILD); Sibling; Sibling = GetWindow(Sibling, GW_HWNDNEXT))
        {
            char Class[16];
            // A class name longer than the buffer is cut to 15 characters, which still can't equal
            // "Button".
            GetClassNameA(Sibling, Class, sizeof(Class));
            if (SameTextIgnoringCase(Class, "Button") && (StyleOf(Sibling) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessageA(Sibling, BM_SETCHECK, Sibling == Button ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    // Sent last, so a handler that asks for BM_GETCHECK sees the new state.
    CommandParent(Button, BN_CLICKED);
}

// Names the kinds that hold a check mark; BM_SETCHECK is ignored for the rest, such as push
// buttons.
bool IsCheckKind(DWORD Kind)
{
    return Kind == BS_CHECKBOX || Kind == BS_AUTOCHECKBOX || Kind == BS_RADIOBUTTON || Kind == BS_3STATE ||
           Kind == BS_AUTO3STATE || Kind == BS_AUTORADIOBUTTON;
}

// Edit boxes ---------------------------------------------------------------------

// The start of the line before the one that starts at Start (Start > 0).
size_t PreviousLineStart(const std::string &Text, size_t Start)
{
    // The character at Start - 1 is the line break that ends the wanted line, so the search begins
    // one before it. In "ab\ncd\nef" with Start 6, it finds the break at 2 and returns 3. With
    // Start 1 the previous line is empty and starts at 0, and the guard keeps Start - 2 from
    // wrapping round.
    size_t Break = Start >= 2 ? Text.rfind('\n', Start - 2) : std::string::npos;
    return Break == std::string::npos ? 0 : Break + 1;
}

// The lines a multi-line edit box shows, Rows of them: from the top while
// the caret's line is among the first Rows, else the Rows that end with the
// caret's line, as the box scrolls the caret into view. Only those lines are
// looked at, so a long log costs no more to paint than a short one.
std::string CaretLines(const std::string &Text, int Caret, int Rows)
{
    // The stored caret can lie outside the text, so it is brought into range before it is used as
    // an index.
    size_t At = (size_t)std::min(std::max(Caret, 0), (int)Text.size());
    size_t CaretLineStart = At == 0 ? 0 : Text.rfind('\n', At - 1);
    CaretLineStart = CaretLineStart == std::string::npos || At == 0 ? 0 : CaretLineStart + 1;
    // Counts the lines above the caret's line but gives up at Rows, as more would not change the
    // choice below. This is what keeps the work small when the caret is far down a long text.
    int LinesBefore = 0;
    for (size_t Start = 0; LinesBefore < Rows;)
    {
        size_t Break = Text.find('\n', Start);
        if (Break == std::string::npos || Break >= CaretLineStart)
            break;
        ++LinesBefore;
        Start = Break + 1;
    }
    size_t First = 0;
    if (LinesBefore >= Rows)
    {
        // Steps back Rows - 1 lines so that the caret's line comes out last. For "a\nb\nc" with
        // the caret at the end and 2 rows, the caret's line starts at 4, one step back gives 2,
        // and "b\nc" is shown.
        First = CaretLineStart;
        for (int Line = 1; Line < Rows && First > 0; ++Line)
            First = PreviousLineStart(Text, First);
    }
    size_t End = First;
    // Moves past each line break except the last, so End rests on the break after the final row
    // and that break is left out of the result. If the text runs out first, End is npos and
    // everything from First on is taken.
    for (int Line = 0; Line < Rows && End != std::string::npos; ++Line)
    {
        End = Text.find('\n', End);
        if (End != std::string::npos && Line + 1 < Rows)
            ++End;
    }
    return Text.substr(First, End == std::string::npos ? std::string::npos : End - First);
}

void PaintEdit(HWND Window)
{
    DWORD Style = StyleOf(Window);
    // A read-only or disabled box asks its parent for colours with the static text's message, as
    // the platform does, so a parent that colours edit boxes through WM_CTLCOLOREDIT doesn't
    // affect it.
    bool Greyed = (Style & ES_READONLY) || (Style & WS_DISABLED);
    UINT ColorMessage = Greyed ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    if (!(Style & ES_MULTILINE))
    {
        PaintControl(Window, ColorMessage, DT_NOPREFIX | DT_SINGLELINE);
        return;
    }
    HFONT Font = (HFONT)SendMessageA(Window, WM_GETFONT, 0, 0);
    int LineHeight = 0;
    {
        // FontOf is called under the state guard, and the inner block drops that guard before the
        // window calls that follow. The minimum of 1 prevents a division by zero below.
        std::unique_lock<std::mutex> Guard = LockState();
        LineHeight = std::max(FontOf(Font).Height, 1);
    }
    RECT Client = {0, 0, 0, 0};
    GetClientRect(Window, &Client);
    // One row more than fits, so a partly visible line at the bottom is drawn too: a client height
    // of 50 with 16-pixel lines gives 3 + 1 = 4 rows.
    int Rows = (int)(Client.bottom - Client.top) / LineHeight + 1;
    std::string Shown;
    // The lines are picked inside the callback, so only the visible part of the text is copied.
    // SelectionEnd serves as the caret.
    WithWindow(Window, [&](WindowRecord &Record) { Shown = CaretLines(Record.Text, Record.Control.SelectionEnd, Rows); });
    PaintControl(Window, ColorMessage, DT_NOPREFIX | DT_WORDBREAK, &Shown);
}

// Every edit made by typing, Backspace, Delete or EM_REPLACESEL ends up here; an empty Insert just
// deletes the selection. It doesn't look at ES_READONLY, so key handling has to check that before
// calling.
void ReplaceSelection(HWND Edit, const std::string &Insert)
{
    WithWindow(Edit, [&](WindowRecord &Record) {
        int Length = (int)Record.Text.size();
        // The selection is forced into 0 <= Start <= End <= Length, because the stored values may
        // not fit the present text.
        int Start = std::min(std::max(Record.Control.SelectionStart, 0), Length);
        int End = std::min(std::max(Record.Control.SelectionEnd, Start), Length);
        std::string Added = Insert;
        if (Record.Control.TextLimit > 0)
        {
            // The characters about to be replaced make room as well. With a limit of 10, a text of
            // 9 and 2 selected, Room is 10 - (9 - 2) = 3, so "hello" goes in as "hel". A text
            // already over the limit gives a negative Room: nothing is added, but nothing else is
            // cut.
            int Room = Record.Control.TextLimit - (Length - (End - Start));
            if (Room < (int)Added.size())
                Added.resize((size_t)std::max(Room, 0));
        }
        Record.Text.replace((size_t)Start, (size_t)(End - Start), Added);
        // The caret ends up behind the inserted text with nothing selected, so the next typed
        // character follows on.
        Record.Control.SelectionStart = Record.Control.SelectionEnd = Start + (int)Added.size();
        InvalidateLocked(Record, false);
    });
    // The parent is told after the record is complete and outside the callback. Its EN_UPDATE
    // handler may destroy the box, hence the test before EN_CHANGE.
    CommandParent(Edit, EN_UPDATE);
    if (IsWindow(Edit))
        CommandParent(Edit, EN_CHANGE);
}

void TypeCharacter(HWND Edit, char Character)
{
    DWORD Style = StyleOf(Edit);
    if (Style & ES_READONLY)
        return;
    // Backspace and Enter are control characters themselves, so they have to be handled before the
    // test below 0x20 throws those away.
    if (Character == '\b')
    {
        bool Deletes = false;
        WithWindow(Edit, [&](WindowRecord &Record) {
            // With nothing selected, Backspace first selects the character before the caret and
            // then deletes it like any selection. At the start of the text the selection stays
            // empty, so the parent gets no change message.
            if (Record.Control.SelectionStart == Record.Control.SelectionEnd && Record.Control.SelectionStart > 0)
                --Record.Control.SelectionStart;
            Deletes = Record.Control.SelectionStart != Record.Control.SelectionEnd;
        });
        if (Deletes)
            ReplaceSelection(Edit, "");
        return;
    }
    if (Character == '\r')
    {
        // Enter adds a line only when both styles are set; otherwise it is swallowed without
        // effect.
        if ((Style & ES_MULTILINE) && (Style & ES_WANTRETURN))
            ReplaceSelection(Edit, "\r\n");
        return;
    }
    if ((unsigned char)Character < 0x20)
        return;
    // The digit test and the case styles below apply to typed characters only. Text from
    // WM_SETTEXT or EM_REPLACESEL goes in as given.
    if ((Style & ES_NUMBER) && !std::isdigit((unsigned char)Character))
        return;
    if (Style & ES_UPPERCASE)
        Character = (char)std::toupper((unsigned char)Character);
    if (Style & ES_LOWERCASE)
        Character = (char)std::tolower((unsigned char)Character);
    ReplaceSelection(Edit, std::string(1, Character));
}

// Combo boxes ----------------------------------------------------------------------

int FindComboEntry(const std::vector<ComboItem> &Items, int Start, const std::string &Text, bool Exact)
{
    int Count = (int)Items.size();
    for (int Step = 1; Step <= Count; ++Step)
    {
        // Starts behind Start, wraps round and tries Start itself last: with 3 entries and Start 1
        // the order is 2, 0, 1, and with Start -1 it is 0, 1, 2. An empty list never enters the
        // loop, so there is no division by zero.
        int Index = ((Start < 0 ? -1 : Start) + Step) % Count;
        const std::string &Entry = Items[(size_t)Index].Text;
        // Unless Exact is set, an entry matches when it begins with Text; an empty Text thus
        // matches the first entry tried.
        if (Exact ? SameTextIgnoringCase(Entry, Text)
                  : Entry.size() >= Text.size() && SameTextIgnoringCase(Entry.substr(0, Text.size()), Text))
            return Index;
    }
    return CB_ERR;
}

// Keeps the window text equal to the selected entry, so change the selected entry through here. An
// index outside the list, CB_ERR included, clears both. The parent is not told; that is up to the
// caller.
void SelectComboLocked(WindowRecord &Record, int Index)
{
    auto &Control = Record.Control;
    Control.Selection = Index >= 0 && Index < (int)Control.Items.size() ? Index : CB_ERR;
    Record.Text = Control.Selection == CB_ERR ? std::string() : Control.Items[(size_t)Control.Selection].Text;
    InvalidateLocked(Record, false);
}

LRESULT ComboMessage(HWND Combo, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // CB_ERR stays the answer for a bad index and for messages that no case below handles.
    LRESULT Result = CB_ERR;
    // LParam is a string for these messages only. In others it is an output buffer, a rectangle or
    // plain item data, which must not be read as text.
    std::string Text = (LParam && (Message == CB_ADDSTRING || Message == CB_INSERTSTRING ||
                                   Message == CB_FINDSTRING || Message == CB_FINDSTRINGEXACT ||
                                   Message == CB_SELECTSTRING))
                           ? std::string((const char *)LParam)
                           : std::string();
    DWORD Style = StyleOf(Combo);
    WithWindow(Combo, [&](WindowRecord &Record) {
        auto &Items = Record.Control.Items;
        int Count = (int)Items.size();
        int Index = (int)WParam;
        switch (Message)
        {
        case CB_ADDSTRING: {
            size_t Position = Items.size();
            if (Style & CBS_SORT)
            {
                Position = 0;
                // "<=" places a new entry behind the ones it equals, so equal texts stay in the
                // order they were added.
                while (Position < Items.size() && CompareTextIgnoringCase(Items[Position].Text, Text) <= 0)
                    ++Position;
            }
            Items.insert(Items.begin() + (std::ptrdiff_t)Position, ComboItem{Text, 0});
            // An entry put in at or before the selected one pushes it down, so the index follows:
            // with 2 selected, inserting at 1 makes it 3. Without a selection the index is
            // negative and stays put. The window text needs no change, as the same entry remains
            // selected.
            if (Record.Control.Selection >= (int)Position)
                ++Record.Control.Selection;
            Result = (LRESULT)Position;
            break;
        }
        case CB_INSERTSTRING: {
            // An index equal to Count is allowed and appends, as does any negative one. CBS_SORT
            // plays no part here: the caller picks the place.
            if (Index > Count)
                break;
            size_t Position = Index < 0 ? Items.size() : (size_t)Index;
            Items.insert(Items.begin() + (std::ptrdiff_t)Position, ComboItem{Text, 0});
            if (Record.Control.Selection >= (int)Position)
                ++Record.Control.Selection;
            Result = (LRESULT)Position;
            break;
        }
        case CB_DELETESTRING:
            if (Index < 0 || Index >= Count)
                break;
            Items.erase(Items.begin() + Index);
            // Deleting the selected entry leaves nothing selected and empties the window text.
            // Deleting an earlier one only moves the index back to the same entry.
            if (Record.Control.Selection == Index)
                SelectComboLocked(Record, CB_ERR);
            else if (Record.Control.Selection > Index)
                --Record.Control.Selection;
            Result = (LRESULT)Items.size();
            break;
        case CB_GETCOUNT:
            Result = Count;
            break;
        case CB_GETCURSEL:
            Result = Record.Control.Selection;
            break;
        // The parent gets no CBN_SELCHANGE for a selection set by message; only the arrow keys,
        // through MoveComboSelection, send it.
        case CB_SETCURSEL:
            SelectComboLocked(Record, Index);
            Result = Record.Control.Selection;
            break;
        case CB_GETLBTEXT:
            if (Index >= 0 && Index < Count)
            {
                const std::string &Entry = Items[(size_t)Index].Text;
                if (LParam)
                {
                    // The caller's buffer needs room for the length CB_GETLBTEXTLEN gives plus the
                    // closing zero. With no buffer, only the length is returned.
                    std::copy(Entry.begin(), Entry.end(), (char *)LParam);
                    ((char *)LParam)[Entry.size()] = 0;
                }
                Result = (LRESULT)Entry.size();
            }
            break;
        case CB_GETLBTEXTLEN:
            if (Index >= 0 && Index < Count)
                Result = (LRESULT)Items[(size_t)Index].Text.size();
            break;
        case CB_RESETCONTENT:
            Items.clear();
            SelectComboLocked(Record, CB_ERR);
            Result = CB_OKAY;
            break;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            Result = Count ? FindComboEntry(Items, Index, Text, Message == CB_FINDSTRINGEXACT) : CB_ERR;
            break;
        case CB_SELECTSTRING:
            // Matches by beginning, like CB_FINDSTRING, and starts after Index. When nothing
            // matches, the present selection is kept.
            Result = Count ? FindComboEntry(Items, Index, Text, false) : CB_ERR;
            if (Result != CB_ERR)
                SelectComboLocked(Record, (int)Result);
            break;
        case CB_GETITEMDATA:
            if (Index >= 0 && Index < Count)
                Result = Items[(size_t)Index].Data;
            break;
        case CB_SETITEMDATA:
            if (Index >= 0 && Index < Count)
            {
                Items[(size_t)Index].Data = LParam;
                Result = CB_OKAY;
            }
            break;
        case CB_SHOWDROPDOWN:
            Record.Control.DroppedDown = WParam != 0;
            Result = TRUE;
            break;
        case CB_GETDROPPEDSTATE:
            Result = Record.Control.DroppedDown;
            break;
        case CB_GETITEMHEIGHT:
            Result = FontOf(Record.Font).Height + 2;
            break;
        case CB_GETDROPPEDCONTROLRECT:
            if (LParam)
            {
                RECT Screen = ScreenRectOf(Record);
                // The rectangle keeps its top, left and width and reaches down to the open list's
                // height, but is never lower than the closed box.
                Screen.bottom = Screen.top + std::max<LONG>(Record.Control.DroppedHeight, Screen.bottom - Screen.top);
                *(RECT *)LParam = Screen;
                Result = TRUE;
            }
            break;
        }
    });
    return Result;
}

void MoveComboSelection(HWND Combo, int Step)
{
    bool Changed = false;
    WithWindow(Combo, [&](WindowRecord &Record) {
        int Count = (int)Record.Control.Items.size();
        if (!Count)
            return;
        // With nothing selected the index is -1, so either arrow lands on entry 0: down gives 0
        // and up gives -2, which is raised to 0. At either end of the list Next equals the
        // selection, and the parent hears nothing.
        int Next = std::max(0, std::min(Count - 1, Record.Control.Selection + Step));
        Changed = Next != Record.Control.Selection;
        SelectComboLocked(Record, Next);
    });
    if (Changed)
        CommandParent(Combo, CBN_SELCHANGE);
}

// Trackbars ---------------------------------------------------------------------------

void ClampTrackLocked(ControlState &Control)
{
    // The range is put right before the position, as the clamp needs minimum <= maximum. A maximum
    // below the minimum is raised to it, which leaves a single possible position.
    if (Control.RangeMaximum < Control.RangeMinimum)
        Control.RangeMaximum = Control.RangeMinimum;
    Control.TrackPosition = std::max(Control.RangeMinimum, std::min(Control.TrackPosition, Control.RangeMaximum));
}

void SendTrackScroll(HWND Trackbar, int Code, int Position)
{
    HWND Parent = GetParent(Trackbar);
    if (!Parent)
        return;
    UINT Message = (StyleOf(Trackbar) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    // Only the two thumb codes carry a position, in the high word and so cut to 16 bits. For the
    // other codes the parent has to ask with TBM_GETPOS.
    bool WithPosition = Code == TB_THUMBTRACK || Code == TB_THUMBPOSITION;
    SendMessageA(Parent, Message, MAKEWPARAM(Code, WithPosition ? Position : 0), (LPARAM)Trackbar);
}

// Applies one scroll code, then reports it followed by TB_ENDTRACK. The position is stored before
// the parent is told, so TBM_GETPOS in its handler gives the new value.
void StepTrackbar(HWND Trackbar, int Code)
{
    int Position = 0;
    WithWindow(Trackbar, [&](WindowRecord &Record) {
        ControlState &Control = Record.Control;
        switch (Code)
        {
        case TB_LINEUP: Control.TrackPosition -= Control.LineSize; break;
        case TB_LINEDOWN: Control.TrackPosition += Control.LineSize; break;
        case TB_PAGEUP: Control.TrackPosition -= Control.PageSize; break;
        case TB_PAGEDOWN: Control.TrackPosition += Control.PageSize; break;
        case TB_TOP: Control.TrackPosition = Control.RangeMinimum; break;
        case TB_BOTTOM: Control.TrackPosition = Control.RangeMaximum; break;
        }
        // A step past the end stops there: from 95 with a page of 10 and a maximum of 100,
        // TB_PAGEDOWN gives 100. The parent is told even if the position didn't move.
        ClampTrackLocked(Control);
        Position = Control.TrackPosition;
        InvalidateLocked(Record, false);
    });
    SendTrackScroll(Trackbar, Code, Position);
    // The parent may have destroyed the trackbar while handling the first message.
    if (IsWindow(Trackbar))
        SendTrackScroll(Trackbar, TB_ENDTRACK, Position);
}

// Changes made by message are not reported to the parent; scroll messages come from StepTrackbar
// and DragTrackbarThumb.
LRESULT TrackbarMessage(HWND Trackbar, UINT Message, WPARAM WParam, LPARAM LParam)
{
    LRESULT Result = 0;
    WithWindow(Trackbar, [&](WindowRecord &Record) {
        ControlState &Control = Record.Control;
        switch (Message)
        {
        case TBM_GETPOS: Result = Control.TrackPosition; break;
        case TBM_GETRANGEMIN: Result = Control.RangeMinimum; break;
        case TBM_GETRANGEMAX: Result = Control.RangeMaximum; break;
        case TBM_SETPOS: Control.TrackPosition = (int)LParam; break;
        case TBM_SETRANGE:
            // Both limits come as unsigned 16-bit halves, so they run from 0 to 65535. Negative or
            // larger limits need TBM_SETRANGEMIN and TBM_SETRANGEMAX.
            Control.RangeMinimum = LOWORD(LParam);
            Control.RangeMaximum = HIWORD(LParam);
            break;
        case TBM_SETRANGEMIN: Control.RangeMinimum = (int)LParam; break;
        case TBM_SETRANGEMAX: Control.RangeMaximum = (int)LParam; break;
        case TBM_SETTICFREQ: Control.TickFrequency = (int)WParam; break;
        case TBM_SETPAGESIZE:
            // The page and line size messages answer with the old size, so it has to be read
            // before it is overwritten.
            Result = Control.PageSize;
            Control.PageSize = (int)LParam;
            break;
        case TBM_GETPAGESIZE: Result = Control.PageSize; break;
        case TBM_SETLINESIZE:
            Result = Control.LineSize;
            Control.LineSize = (int)LParam;
            break;
        case TBM_GETLINESIZE: Result = Control.LineSize; break;
        case TBM_GETTOOLTIPS: Result = (LRESULT)Control.ToolTip; break;
        case TBM_SETTOOLTIPS: Control.ToolTip = (HWND)WParam; break;
        }
        // Runs after every message, so the order of setup matters: a position of 150 sent while
        // the maximum is still 100 becomes 100 for good. Set the range first, then the position.
        ClampTrackLocked(Control);
        InvalidateLocked(Record, false);
    });
    return Result;
}

} // namespace

LRESULT CALLBACK ButtonProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message)
    {
    case WM_SETFONT:
    case WM_GETFONT:
        return HandleFont(Window, Message, WParam, LParam);
    case BM_GETCHECK: {
        LRESULT Check = BST_UNCHECKED;
        WithWindow(Window, [&](WindowRecord &Record) { Check = Record.Control.Check; });
        return Check;
    }
    case BM_SETCHECK:
        // Setting a check this way repaints the button but sends no BN_CLICKED, which is why
        // ClickButton can use it on sibling radio buttons without setting off more clicks.
        if (IsCheckKind(StyleOf(Window) & BS_TYPEMASK))
            WithWindow(Window, [&](WindowRecord &Record) {
                Record.Control.Check = (int)WParam & 3;
                InvalidateLocked(Record, false);
            });
        return 0;
    case BM_GETSTATE: {
        LRESULT State = 0;
        WithWindow(Window, [&](WindowRecord &Record) {
            State = Record.Control.Check | (Record.Control.Pushed ? BST_PUSHED : 0);
        });
        // The check value sits in the low two bits, with the pushed and focus flags in higher
        // ones, so all three fit in one answer.
        return State | (GetFocus() == Window ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        WithWindow(Window, [&](WindowRecord &Record) { Record.Control.Pushed = WParam != 0; });
        return 0;
    case BM_CLICK:
        // A disabled button ignores BM_CLICK: neither its check nor the parent sees anything.
        if (IsWindowEnabled(Window))
            ClickButton(Window);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click. Treating it as a plain press
    // makes each of the two releases count as a click.
    case WM_LBUTTONDBLCLK:
        WithWindow(Window, [](WindowRecord &Record) { Record.Control.Pushed = true; });
        SetFocus(Window);
        // Capture brings the release to this button even if the mouse has left it, so Pushed is
        // always cleared there.
        SetCapture(Window);
        return 0;
    case WM_LBUTTONUP: {
        bool WasPushed = false;
        WithWindow(Window, [&](WindowRecord &Record) {
            // Pushed is read and cleared together, so a release without a press before it doesn't
            // click.
            WasPushed = Record.Control.Pushed;
            Record.Control.Pushed = false;
        });
        // Capture is given up before the click is reported, because the parent's handler may open
        // another window or destroy this one.
        if (GetCapture() == Window)
            ReleaseCapture();
        // Letting go outside the button cancels the click.
        if (WasPushed && PointInClient(Window, LParam))
            ClickButton(Window);
        return 0;
    }
    case WM_KEYUP:
        if (WParam == VK_SPACE)
            ClickButton(Window);
        return 0;
    case WM_PAINT:
        PaintControl(Window, WM_CTLCOLORBTN, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return 0;
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}

LRESULT CALLBACK StaticProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message)
    {
    case WM_SETFONT:
    case WM_GETFONT:
        return HandleFont(Window, Message, WParam, LParam);
    case WM_NCHITTEST:
        // Without SS_NOTIFY the text is transparent to the mouse, so clicks go to the window
        // beneath it. The two button messages below test the style again for when they are sent
        // directly.
        return (StyleOf(Window) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (StyleOf(Window) & SS_NOTIFY)
            CommandParent(Window, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(Window) & SS_NOTIFY)
            CommandParent(Window, STN_DBLCLK);
        return 0;
    case WM_PAINT:
        PaintControl(Window, WM_CTLCOLORSTATIC, TextFormatOf(StyleOf(Window), true));
        return 0;
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}

LRESULT CALLBACK EditProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message)
    {
    case WM_SETFONT:
    case WM_GETFONT:
        return HandleFont(Window, Message, WParam, LParam);
    case WM_SETTEXT: {
        // A null pointer empties the box. The text limit is not applied to text set this way.
        std::string Text = LParam ? (const char *)LParam : "";
        WithWindow(Window, [&](WindowRecord &Record) {
            Record.Text = Text;
            Record.Control.SelectionStart = Record.Control.SelectionEnd = 0;
            InvalidateLocked(Record, false);
        });
        // A single-line box reports text set from outside as a change; a
        // multi-line one does not.
        if (!(StyleOf(Window) & ES_MULTILINE))
        {
            // As in ReplaceSelection, the parent may destroy the box while handling EN_UPDATE.
            CommandParent(Window, EN_UPDATE);
            if (IsWindow(Window))
                CommandParent(Window, EN_CHANGE);
        }
        return TRUE;
    }
    case EM_GETSEL: {
        int Start = 0, End = 0;
        WithWindow(Window, [&](WindowRecord &Record) {
            Start = Record.Control.SelectionStart;
            End = Record.Control.SelectionEnd;
        });
        if (WParam)
            *(DWORD *)WParam = (DWORD)Start;
        if (LParam)
            *(DWORD *)LParam = (DWORD)End;
        // The return value has only 16 bits for each end, so larger positions are held at 0xFFFF.
        // Callers with long texts should pass the two pointers, which receive the full values.
        return MAKELRESULT(std::min(Start, 0xFFFF), std::min(End, 0xFFFF));
    }
    case EM_SETSEL:
        WithWindow(Window, [&](WindowRecord &Record) {
            int Length = (int)Record.Text.size();
            int Start = (int)WParam;
            int End = (int)LParam;
            // A start of -1 drops the selection and leaves the caret at its end.
            if (Start == -1)
            {
                Record.Control.SelectionStart = Record.Control.SelectionEnd;
                return;
            }
            // A negative end means the end of the text, so (0, -1) selects everything. The ends
            // may also come in reverse: (3, 1) is stored as 1 to 3, since SelectionStart must not
            // exceed SelectionEnd.
            if (End < 0 || End > Length)
                End = Length;
            Start = std::min(std::max(Start, 0), Length);
            Record.Control.SelectionStart = std::min(Start, End);
            Record.Control.SelectionEnd = std::max(Start, End);
        });
        return 0;
    case EM_REPLACESEL:
        ReplaceSelection(Window, LParam ? (const char *)LParam : "");
        return 0;
    case EM_LIMITTEXT:
        WithWindow(Window, [&](WindowRecord &Record) { Record.Control.TextLimit = (int)WParam; });
        return 0;
    case EM_GETLIMITTEXT: {
        LRESULT Limit = 0;
        // A limit of 0 is reported as 30000; ReplaceSelection cuts text for positive limits only.
        WithWindow(Window, [&](WindowRecord &Record) { Limit = Record.Control.TextLimit ? Record.Control.TextLimit : 30000; });
        return Limit;
    }
    case EM_SETREADONLY:
        WithWindow(Window, [&](WindowRecord &Record) {
            if (WParam)
                Record.Style |= ES_READONLY;
            else
                Record.Style &= ~(DWORD)ES_READONLY;
        });
        return TRUE;
    case EM_GETLINECOUNT: {
        std::string Text = TextOf(Window);
        // Counts line breaks, not wrapped rows: an empty box has 1 line and "a\r\nb" has 2.
        return 1 + (LRESULT)std::count(Text.begin(), Text.end(), '\n');
    }
    // Accepted without doing anything, as no scroll position is stored: PaintEdit works out the
    // visible lines from the caret each time.
    case EM_SCROLL:
    case EM_LINESCROLL:
    case EM_SCROLLCARET:
        return TRUE;
    case WM_CHAR:
        TypeCharacter(Window, (char)WParam);
        return 0;
    case WM_KEYDOWN:
        if (WParam == VK_DELETE && !(StyleOf(Window) & ES_READONLY))
        {
            bool Deletes = false;
            WithWindow(Window, [&](WindowRecord &Record) {
                // The mirror of Backspace: with nothing selected, Delete takes in the character
                // after the caret. At the end of the text nothing is deleted and nothing is
                // reported.
                if (Record.Control.SelectionStart == Record.Control.SelectionEnd &&
                    Record.Control.SelectionEnd < (int)Record.Text.size())
                    ++Record.Control.SelectionEnd;
                Deletes = Record.Control.SelectionStart != Record.Control.SelectionEnd;
            });
            if (Deletes)
                ReplaceSelection(Window, "");
            return 0;
        }
        if (WParam == VK_HOME || WParam == VK_END)
        {
            WithWindow(Window, [&](WindowRecord &Record) {
                // Home and End go to the ends of the whole text, not of the current line, and drop
                // the selection.
                int Caret = WParam == VK_HOME ? 0 : (int)Record.Text.size();
                Record.Control.SelectionStart = Record.Control.SelectionEnd = Caret;
            });
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetFocus(Window);
        return 0;
    case WM_SETFOCUS:
        CommandParent(Window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        CommandParent(Window, EN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        PaintEdit(Window);
        return 0;
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}

LRESULT CALLBACK ComboBoxProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // Relies on the platform's numbering, in which the combo messages from CB_ADDSTRING to
    // CB_FINDSTRINGEXACT are consecutive. Those in the range that ComboMessage doesn't handle are
    // answered with CB_ERR.
    if (Message >= CB_ADDSTRING && Message <= CB_FINDSTRINGEXACT)
        return ComboMessage(Window, Message, WParam, LParam);
    switch (Message)
    {
    case WM_SETFONT: {
        // The font is stored first, so the resize below runs with the new one in the record. That
        // resize passes the height of the open list, because a combo box is sized on this platform
        // with its list included; the height in Rect would replace it with the wrong measure.
        HandleFont(Window, Message, WParam, LParam);
        RECT Rect;
        GetWindowRect(Window, &Rect);
        LONG Dropped = 0;
        WithWindow(Window, [&](WindowRecord &Record) { Dropped = Record.Control.DroppedHeight; });
        SetWindowPos(Window, nullptr, 0, 0, Rect.right - Rect.left, Dropped, SWP_NOMOVE | SWP_NOZORDER);
        return 0;
    }
    case WM_GETFONT:
        return HandleFont(Window, Message, WParam, LParam);
    case WM_SETTEXT:
        return FALSE; // a drop-down list shows its selection only
    case WM_LBUTTONDOWN:
        SetFocus(Window);
        return 0;
    case WM_KEYDOWN:
        if (WParam == VK_DOWN || WParam == VK_UP)
        {
            MoveComboSelection(Window, WParam == VK_DOWN ? 1 : -1);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        CommandParent(Window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        CommandParent(Window, CBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        PaintControl(Window, WM_CTLCOLOREDIT, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        return 0;
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}

LRESULT CALLBACK TrackbarProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // Also relies on consecutive message numbers. Messages in the range without a case of their
    // own return 0.
    if (Message >= TBM_GETPOS && Message <= TBM_GETTOOLTIPS)
        return TrackbarMessage(Window, Message, WParam, LParam);
    switch (Message)
    {
    case WM_CREATE:
        if (StyleOf(Window) & TBS_TOOLTIPS)
        {
            HWND ToolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, Window,
                                           nullptr, nullptr, nullptr);
            // The two records point at each other: the tooltip knows its owner and the trackbar
            // its tooltip, which TBM_GETTOOLTIPS returns and DragTrackbarThumb fills with text.
            WithWindow(ToolTip, [&](WindowRecord &Record) { Record.Control.Owner = Window; });
            WithWindow(Window, [&](WindowRecord &Record) { Record.Control.ToolTip = ToolTip; });
        }
        return 0;
    case WM_DESTROY: {
        // The handle is copied out first, so DestroyWindow runs outside the callback. It is
        // whichever tooltip is set at this time, so one handed over with TBM_SETTOOLTIPS is
        // destroyed along with the trackbar.
        HWND ToolTip = nullptr;
        WithWindow(Window, [&](WindowRecord &Record) { ToolTip = Record.Control.ToolTip; });
        if (ToolTip && IsWindow(ToolTip))
            DestroyWindow(ToolTip);
        return 0;
    }
    case WM_SETFONT:
    case WM_GETFONT:
        return HandleFont(Window, Message, WParam, LParam);
    case WM_LBUTTONDOWN:
        SetFocus(Window);
        return 0;
    case WM_KEYDOWN:
        switch (WParam)
        {
        // Left and up lower the position, right and down raise it, whether the trackbar is
        // horizontal or vertical.
        case VK_LEFT:
        case VK_UP:
            StepTrackbar(Window, TB_LINEUP);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
            StepTrackbar(Window, TB_LINEDOWN);
            return 0;
        case VK_PRIOR:
            StepTrackbar(Window, TB_PAGEUP);
            return 0;
        case VK_NEXT:
            StepTrackbar(Window, TB_PAGEDOWN);
            return 0;
        case VK_HOME:
            StepTrackbar(Window, TB_TOP);
            return 0;
        case VK_END:
            StepTrackbar(Window, TB_BOTTOM);
            return 0;
        }
        break;
    }
    return DefWindowProcA(Window, Message, WParam, LParam);
}

LRESULT CALLBACK ToolTipProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_NCHITTEST)
        return HTTRANSPARENT;
    return DefWindowProcA(Window, Message, WParam, LParam);
}

// The trackbar drag of the test driver lives here, next to the control.
bool DragTrackbarThumb(HWND Trackbar, int Position)
{
    HWND ToolTip = nullptr;
    // Position is overwritten with the clamped value, so the messages and the tooltip below all
    // carry the position really reached: 500 on a range of 0 to 100 is reported as 100. If the
    // callback can't be run for this handle, nothing is sent and the result is false.
    if (!WithWindow(Trackbar, [&](WindowRecord &Record) {
            ClampTrackLocked(Record.Control);
            Record.Control.TrackPosition = Position;
            ClampTrackLocked(Record.Control);
            Position = Record.Control.TrackPosition;
            ToolTip = Record.Control.ToolTip;
            InvalidateLocked(Record, false);
        }))
        return false;
    // A drag is reported as TB_THUMBTRACK, then the tooltip's request for text, then
    // TB_THUMBPOSITION and TB_ENDTRACK. Any handler may destroy the windows, so each step checks
    // again that they exist.
    SendTrackScroll(Trackbar, TB_THUMBTRACK, Position);
    if (ToolTip && IsWindow(ToolTip) && IsWindow(Trackbar))
    {
        NMTTDISPINFOA Info = {};
        Info.hdr.hwndFrom = ToolTip;
        Info.hdr.idFrom = (UINT_PTR)Trackbar;
        Info.hdr.code = TTN_NEEDTEXTA;
        // The parent may write into szText, to which lpszText already points, or set lpszText to a
        // string of its own.
        Info.lpszText = Info.szText;
        HWND Parent = GetParent(Trackbar);
        if (Parent)
            SendMessageA(Parent, WM_NOTIFY, Info.hdr.idFrom, (LPARAM)&Info);
        std::string Shown;
        // The callback marker and resource numbers are not addresses of text, so they must not be
        // read. The length is bounded as well: szText may be filled without a closing zero, and a
        // string of the parent's own is read up to 4096 characters.
        if (Info.lpszText && Info.lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(Info.lpszText))
            Shown.assign(Info.lpszText, strnlen(Info.lpszText, Info.lpszText == Info.szText ? sizeof(Info.szText) : 4096));
        // With no parent, or no text from it, the tooltip shows the position as a number.
        if (Shown.empty())
            Shown = std::to_string(Position);
        WithWindow(ToolTip, [&](WindowRecord &Record) { Record.Text = Shown; });
    }
    if (IsWindow(Trackbar))
        SendTrackScroll(Trackbar, TB_THUMBPOSITION, Position);
    if (IsWindow(Trackbar))
        SendTrackScroll(Trackbar, TB_ENDTRACK, Position);
    return true;
}

} // namespace standin
