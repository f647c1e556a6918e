/*
 * Turns a tree of requesters and their properties into Win32 controls, places them in rows, and
 * reads the user's changes back. What belongs to a control hangs on it as window properties:
 * building attaches them, and later passes walk the child windows and read them instead of keeping
 * a table. CreateLayoutControls comes first; RefreshLayoutControls then shows values and enabled
 * states, and ArrangeLayout sets sizes and places. HandleLayoutMessage stores an edit in its
 * property and reports the path of Ids leading there. Rows depend on the order of the children, so
 * controls of one property must be created together.
 */
#include "shared/win32/win32_tessom_requester_layout.h"

#include "rt/tessom_format.h"
#include "rt/tessom_string.h"
#include "shared/win32/win32_tessom_popup_help.h"
#include "shared/win32/win32_tessom_window_utilities.h"

#include <cstdio>

namespace
{

const char SchemeAtom[] = "SchemeAtom";
const char RequesterAtom[] = "LayoutRequesterAtom";
const char GroupAtom[] = "LayoutGroupAtom";
// Carried by every control of a row, the label and the Lock button included.
const char ItemAtom[] = "LayoutItemAtom";
// Carried only by the control that shows and edits the value. ShowValue and HandleCommand use it
// to pick that control out of the row.
const char UpdateItemAtom[] = "LayoutUpdateItemAtom";
const char LabelAtom[] = "LayoutLabelAtom";
const char LockAtom[] = "LayoutLockAtom";
const char GrowAtom[] = "LayoutHorizontalGrowAtom";
const char ToolTipAtom[] = "LayoutToolTipAssociationAtom";
const char ComboBoxAtom[] = "LayoutComboBoxAtom";
const char ComboSubGroupAtom[] = "LayoutComboBoxSubGroupAtom";

const char LockHelp[] =
    "When depressed, the lock buton makes sure this setting on this item can only be changed when directly "
    "modifying it.  If it is not depressed, the setting can be changed by changing the global properties for that "
    "item's type.  So, it is generally used for setting a special setting on a sub-item that you don't want to "
    "accidentally change when modifying the global properties for that item's type.";

const int32 ComboListLines = 8;
// A starting size only: DeferWindowPos enlarges the batch when more windows are added.
const int32 DeferredWindowCount = 64;

// The number box whose text the layout itself is rewriting: its change
// notices are not the user's.
HWND RewritingEdit = nullptr;

// The procedure of the "STATIC" class, which group windows keep for
// everything they do not forward.
WNDPROC StaticWindowProc = nullptr;

RequesterProperty *PropertyOf(HWND Control)
{
    return (RequesterProperty *)GetPropA(Control, ItemAtom);
}

RequesterProperty *UpdatedPropertyOf(HWND Control)
{
    return (RequesterProperty *)GetPropA(Control, UpdateItemAtom);
}

bool32 Has(HWND Control, const char *Atom)
{
    return GetPropA(Control, Atom) != nullptr;
}

bool32 IsGroupWindow(HWND Window)
{
    return Has(Window, GroupAtom);
}

bool32 IsClass(HWND Window, const char *Class)
{
    char Name[32];
    GetClassNameA(Window, Name, sizeof(Name));
    // Windows reports the name as the class was registered, such as "Button" or "Edit", so letter
    // case must not count.
    return StringsAreEqualLowercase(Name, Class);
}

bool32 IsChecked(HWND Button)
{
    return SendMessageA(Button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Building ----------------------------------------------------------------------

struct ControlBuilder
{
    HWND Parent;
    const LayoutScheme *Scheme;
    RequesterProperty *Property;
};

// Creates the control at the origin; position and final size come from ArrangeLayout. Returns null
// on failure, which MarkUpdated and MarkGrowing accept.
HWND AddControl(const ControlBuilder &Builder, DWORD ExStyle, const char *Class, const char *Text, DWORD Style,
                int32 Width, int32 Height, HFONT Font)
{
    HWND Control = CreateWindowExA(ExStyle, Class, Text ? Text : "", WS_CHILD | WS_VISIBLE | Style, 0, 0, Width,
                                   Height, Builder.Parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!Control)
        return nullptr;
    // Neighbouring children with the same property here form one row in ArrangeChildren.
    SetPropA(Control, ItemAtom, (HANDLE)Builder.Property);
    SetWindowFont(Control, Font);
    return Control;
}

void MarkUpdated(HWND Control, RequesterProperty *Property)
{
    if (Control)
        SetPropA(Control, UpdateItemAtom, (HANDLE)Property);
}

void MarkGrowing(HWND Control)
{
    if (Control)
        SetPropA(Control, GrowAtom, (HANDLE)1);
}

// Created first in its row, yet PlaceRow puts it last, against the right edge.
void AddLockButton(const ControlBuilder &Builder)
{
    HWND Lock = AddControl(Builder, 0, "BUTTON", "Lock", BS_AUTOCHECKBOX, 0, 0, Builder.Scheme->ButtonFont);
    if (Lock)
        SetPropA(Lock, LockAtom, (HANDLE)1);
}

HWND AddLabel(const ControlBuilder &Builder, DWORD Style)
{
    HWND Label = AddControl(Builder, 0, "STATIC", Builder.Property->Name, Style, 0, 0, Builder.Scheme->LabelFont);
    // A label gets no UpdateItemAtom, and that is how SizeOf tells it from a path box, which is a
    // "STATIC" too.
    if (Label)
        SetPropA(Label, LabelAtom, (HANDLE)1);
    return Label;
}

// Controls notify their direct parent, which may be several groups deep. Each group passes these
// messages up, so in the end the top window gets them and can call HandleLayoutMessage.
LRESULT CALLBACK LayoutGroupProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message)
    {
    case WM_NOTIFY:
    case WM_HELP:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The result has to go back as well: for the colour messages it is the brush to paint
        // with.
        return SendMessageA(GetParent(Window), Message, WParam, LParam);
    }
    return CallWindowProcA(StaticWindowProc, Window, Message, WParam, LParam);
}

void BuildControls(HWND Window, Requester *Group, const LayoutScheme *Scheme);

// A sunken group window as wide as the parent's client area holding the
// group's own controls.
HWND AddGroupWindow(HWND Parent, Requester *Group, const LayoutScheme *Scheme)
{
    RECT Client;
    GetClientRect(Parent, &Client);
    HWND Window = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 0, 0, Client.right, 0,
                                  Parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!Window)
        return nullptr;
    WNDPROC Previous = (WNDPROC)SetWindowLongA(Window, GWL_WNDPROC, (LONG)LayoutGroupProc);
    // All group windows come from the same class, so the first procedure replaced serves for every
    // one of them.
    if (!StaticWindowProc)
        StaticWindowProc = Previous;
    SetPropA(Window, GroupAtom, (HANDLE)Group);
    SetPropA(Window, SchemeAtom, (HANDLE)Scheme);
    // Recurses through AddGroupWindow, so the whole tree below Group is built here.
    BuildControls(Window, Group, Scheme);
    return Window;
}

void AddTrackbar(const ControlBuilder &Builder)
{
    const SliderPayload &Slider = Builder.Property->Slider;
    HWND Trackbar = AddControl(Builder, 0, TRACKBAR_CLASSA, "", TBS_HORZ | TBS_AUTOTICKS | TBS_BOTH | TBS_TOOLTIPS,
                               Builder.Scheme->TrackbarWidth, Builder.Scheme->TrackbarHeight,
                               Builder.Scheme->ButtonFont);
    if (!Trackbar)
        return;
    MarkUpdated(Trackbar, Builder.Property);
    MarkGrowing(Trackbar);
    // A range from 0 to 100 gives steps of 10. A range from 0 to 5 gives 0, which is raised to 1
    // so that paging still moves the slider.
    int32 Step = (Slider.MaximumPosition - Slider.MinimumPosition) / 10;
    if (Step < 1)
        Step = 1;
    SendMessageA(Trackbar, TBM_SETRANGEMIN, FALSE, Slider.MinimumPosition);
    SendMessageA(Trackbar, TBM_SETRANGEMAX, FALSE, Slider.MaximumPosition);
    SendMessageA(Trackbar, TBM_SETPAGESIZE, 0, Step);
    SendMessageA(Trackbar, TBM_SETTICFREQ, (WPARAM)Step, 0);
    // Comes after the range, because the trackbar limits a position to the range it has at that
    // moment.
    SendMessageA(Trackbar, TBM_SETPOS, TRUE, Slider.Position);
    // The tool tip is a window of its own, and its request for text names only itself. This mark
    // leads AnswerToolTip back to the trackbar.
    if (HWND ToolTip = (HWND)SendMessageA(Trackbar, TBM_GETTOOLTIPS, 0, 0))
        SetPropA(ToolTip, ToolTipAtom, (HANDLE)Trackbar);
}

void AddCombo(const ControlBuilder &Builder)
{
    const LayoutScheme *Scheme = Builder.Scheme;
    AddLockButton(Builder);
    AddLabel(Builder, 0);
    int32 LineHeight = GetFontHeight(Builder.Parent, Scheme->ButtonFont);
    // The height given to a combo box is that of its dropped list, here eight lines. The list
    // stays empty until FillCombo runs.
    HWND Combo = AddControl(Builder, 0, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, Scheme->ComboWidth,
                            ComboListLines * LineHeight, Scheme->ButtonFont);
    MarkUpdated(Combo, Builder.Property);
    MarkGrowing(Combo);
    Requester *Choices = Builder.Property->Combo.Choices;
    // Every choice gets its group at once, next to the combo box and not inside it; selecting
    // another choice only changes which one is shown.
    for (Requester *Choice = Choices ? Choices->FirstSubRequester : nullptr; Choice; Choice = Choice->NextSibling)
    {
        HWND Group = AddGroupWindow(Builder.Parent, Choice, Scheme);
        if (!Group)
            continue;
        // The pair tells PlaceGroup when to show the group, and LayoutItemPath which combo box and
        // choice lie on the way to a control.
        SetPropA(Group, ComboBoxAtom, (HANDLE)Builder.Property);
        SetPropA(Group, ComboSubGroupAtom, (HANDLE)Choice);
        ShowWindow(Group, Choice == Builder.Property->Combo.Selection ? SW_SHOW : SW_HIDE);
    }
}

void AddPropertyControls(const ControlBuilder &Builder)
{
    RequesterProperty *Property = Builder.Property;
    const LayoutScheme *Scheme = Builder.Scheme;
    switch (Property->Type)
    {
    // Has neither a Lock button nor UpdateItemAtom, so HandleCommand does not report its clicks as
    // edits.
    case PushButtonPropertyType:
        MarkGrowing(AddControl(Builder, 0, "BUTTON", Property->Name, BS_PUSHBUTTON, 0, 0, Scheme->ButtonFont));
        break;
    case CheckboxPropertyType:
        AddLockButton(Builder);
        MarkUpdated(AddControl(Builder, 0, "BUTTON", Property->Name, BS_AUTOCHECKBOX, 0, 0, Scheme->ButtonFont),
                    Property);
        break;
    case NumberPropertyType: {
        AddLockButton(Builder);
        AddLabel(Builder, SS_NOTIFY);
        char Text[64];
        FormatLayoutNumber(Property->Number.Value, sizeof(Text), Text);
        // The text is given at creation: setting it afterwards would report
        // a change.
        HWND Edit = AddControl(Builder, WS_EX_CLIENTEDGE, "EDIT", Text, ES_AUTOHSCROLL, Scheme->EditWidth, 0,
                               Scheme->ValueFont);
        MarkUpdated(Edit, Property);
        MarkGrowing(Edit);
        break;
    }
    case StaticTextPropertyType:
        AddLabel(Builder, 0);
        break;
    case SliderPropertyType:
        AddLockButton(Builder);
        AddLabel(Builder, 0);
        AddTrackbar(Builder);
        break;
    case FilePathPropertyType: {
        AddLockButton(Builder);
        AddControl(Builder, 0, "BUTTON", "<<", BS_PUSHBUTTON, 0, 0, Scheme->ButtonFont);
        HWND Path = AddControl(Builder, 0, "STATIC", "", SS_PATHELLIPSIS, Scheme->PathWidth, 0, Scheme->LabelFont);
        MarkUpdated(Path, Property);
        MarkGrowing(Path);
        break;
    }
    case SeparatorPropertyType:
        AddControl(Builder, 0, "STATIC", "", 0, Scheme->SeparatorWidth, Scheme->SeparatorHeight, Scheme->LabelFont);
        break;
    case ComboPropertyType:
        AddCombo(Builder);
        break;
    }
}

void BuildControls(HWND Window, Requester *Group, const LayoutScheme *Scheme)
{
    // Subgroups are created before the group's own properties and therefore stand above them.
    for (Requester *Sub = Group->FirstSubRequester; Sub; Sub = Sub->NextSibling)
        AddGroupWindow(Window, Sub, Scheme);
    for (RequesterProperty *Property = Group->FirstProperty; Property; Property = Property->Next)
        AddPropertyControls(ControlBuilder{Window, Scheme, Property});
}

// Sizes ---------------------------------------------------------------------------

struct ControlSize
{
    int32 Width;
    int32 Height;       // asked for when placing (a combo box: its list's height)
    int32 ShownHeight;  // what the control takes in its row
};

int32 TallerFontHeight(HWND Control, const LayoutScheme *Scheme)
{
    int32 Label = GetFontHeight(Control, Scheme->LabelFont);
    int32 Value = GetFontHeight(Control, Scheme->ValueFont);
    return Label > Value ? Label : Value;
}

// Matches the label to the control beside it. With fonts 13 and 15 high and a PaddingY of 2, the
// label of a number box is 15 + 4 = 19 high, just like the box; a slider's label goes without the
// padding.
int32 LabelHeight(HWND Control, const LayoutScheme *Scheme)
{
    RequesterProperty *Property = PropertyOf(Control);
    // A control without a property is measured like plain text.
    uint32 Type = Property ? Property->Type : (uint32)StaticTextPropertyType;
    if (Type == NumberPropertyType)
        return TallerFontHeight(Control, Scheme) + 2 * Scheme->PaddingY;
    if (Type == SliderPropertyType)
        return TallerFontHeight(Control, Scheme);
    return GetFontHeight(Control, Scheme->LabelFont) + 2 * Scheme->PaddingY;
}

// The control's size from its text extent and the scheme; growing controls
// get their share of the row on top of it.
ControlSize SizeOf(HWND Control, const LayoutScheme *Scheme)
{
    int32 ButtonHeight = GetFontHeight(Control, Scheme->ButtonFont) + 2 * Scheme->PaddingY;
    if (IsClass(Control, "BUTTON"))
    {
        // The button kind is a number in the low bits of the style and not a set of flags, so it
        // is masked out and compared whole.
        DWORD Kind = (DWORD)GetWindowLongA(Control, GWL_STYLE) & BS_TYPEMASK;
        int32 Width = GetWindowTextWidth(Control, Scheme->ButtonFont) + 2 * Scheme->ButtonPaddingX;
        if (Kind == BS_AUTOCHECKBOX)
            Width += Scheme->CheckBoxWidth;
        return ControlSize{Width, ButtonHeight, ButtonHeight};
    }
    if (IsClass(Control, "EDIT"))
    {
        int32 Height = TallerFontHeight(Control, Scheme) + 2 * Scheme->PaddingY;
        return ControlSize{Scheme->EditWidth, Height, Height};
    }
    if (IsClass(Control, TRACKBAR_CLASSA))
        return ControlSize{Scheme->TrackbarWidth, Scheme->TrackbarHeight, Scheme->TrackbarHeight};
    if (IsClass(Control, "COMBOBOX"))
    {
        RECT Field;
        // The control itself decides how high its closed field is, so that height is measured,
        // while the list height is what placing has to ask for.
        GetWindowRect(Control, &Field);
        int32 ListHeight = ComboListLines * GetFontHeight(Control, Scheme->ButtonFont);
        return ControlSize{Scheme->ComboWidth, ListHeight, (int32)(Field.bottom - Field.top)};
    }
    RequesterProperty *Property = PropertyOf(Control);
    // Separators, path boxes and labels are all "STATIC": the property type singles out the first,
    // UpdateItemAtom the second, and the rest are labels.
    if (Property && Property->Type == SeparatorPropertyType)
        return ControlSize{Scheme->SeparatorWidth, Scheme->SeparatorHeight, Scheme->SeparatorHeight};
    int32 Height = LabelHeight(Control, Scheme);
    if (UpdatedPropertyOf(Control))
        return ControlSize{Scheme->PathWidth, Height, Height};
    return ControlSize{GetWindowTextWidth(Control, Scheme->LabelFont), Height, Height};
}

// Arranging ------------------------------------------------------------------------

struct Arrangement
{
    HWND Window;
    const LayoutScheme *Scheme;
    int32 ClientWidth;
    // The enable depth at which this window's content starts; only deeper properties are indented.
    int32 BaseDepth;
    HDWP Positions;
    int32 Y;
    int32 Bottom; // of the last row or block; -1 before the first
    bool32 Failed;
};

void Place(Arrangement &Layout, HWND Control, int32 X, int32 Y, int32 Width, int32 Height, UINT Flags)
{
    // Once DeferWindowPos has failed, the batch is lost and the remaining placements are skipped.
    // Y and Bottom still advance, so the height is worked out all the same.
    if (!Layout.Positions)
    {
        Layout.Failed = true;
        return;
    }
    // The returned handle may differ from the one passed in, so it must replace it every time.
    Layout.Positions = DeferWindowPos(Layout.Positions, Control, nullptr, X, Y, Width, Height,
                                      SWP_NOZORDER | SWP_NOACTIVATE | Flags);
}

int32 IndentOf(const Arrangement &Layout, int32 Depth)
{
    // With a base depth of 1, a depth of 3, a margin of 4 and an indent of 10, the result is 4 + 2
    // * 10 = 24. A depth below the base counts as no indent.
    int32 Levels = Depth - Layout.BaseDepth;
    return Layout.Scheme->RowLeftMargin + (Levels > 0 ? Levels : 0) * Layout.Scheme->Indent;
}

void EndRow(Arrangement &Layout, int32 Height)
{
    // A row 20 high at Y = 50 ends at 70, and with a gap of 3 the next one starts at 73.
    Layout.Bottom = Layout.Y + Height;
    Layout.Y = Layout.Bottom + Layout.Scheme->RowGap;
}

int32 ArrangeChildren(HWND Window, const LayoutScheme *Scheme, int32 ClientWidth, int32 YOffset, int32 BaseDepth,
                      bool32 *Failed);

// A group window as a block below the rows before it, its own controls
// arranged inside it; a choice group shows only while its choice is selected.
void PlaceGroup(Arrangement &Layout, HWND Group)
{
    RequesterProperty *Combo = (RequesterProperty *)GetPropA(Group, ComboBoxAtom);
    if (Combo && (Requester *)GetPropA(Group, ComboSubGroupAtom) != Combo->Combo.Selection)
    {
        // Hidden without EndRow, so the group of an unselected choice takes no room.
        Place(Layout, Group, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
        return;
    }
    // A choice group is indented like its combo box. The same depth becomes the base inside it, so
    // its controls are not indented a second time.
    int32 Depth = Combo ? GetPropertyEnableDepth(Combo) : Layout.BaseDepth;
    int32 X = IndentOf(Layout, Depth);
    // Leaves the margin free on the right as well: a client width of 400, a margin of 4 and X = 14
    // give 382.
    int32 Width = Layout.ClientWidth - Layout.Scheme->RowLeftMargin - X;
    RECT Outer, Inner;
    GetWindowRect(Group, &Outer);
    GetClientRect(Group, &Inner);
    // The width of both side borders together: 382 outside and 380 inside make 2. The children are
    // arranged in what remains inside.
    int32 Frame = (int32)(Outer.right - Outer.left) - (int32)Inner.right;
    int32 Height = ArrangeChildren(Group, Layout.Scheme, Width - Frame, 0, Depth, &Layout.Failed);
    // A group with nothing to show is hidden, so no empty sunken box is left.
    if (Height == 0)
    {
        Place(Layout, Group, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
        return;
    }
    Place(Layout, Group, X, Layout.Y, Width, Height, SWP_SHOWWINDOW);
    EndRow(Layout, Height);
}

// One row: the controls of one property, the Lock button against the right
// limit, the spare width shared by the growing controls.
void PlaceRow(Arrangement &Layout, HWND *Controls, int32 Count)
{
    const LayoutScheme *Scheme = Layout.Scheme;
    RequesterProperty *Property = PropertyOf(Controls[0]);
    int32 X = IndentOf(Layout, GetPropertyEnableDepth(Property));
    // Must hold as many entries as the Row array in ArrangeChildren, which limits Count to 8.
    ControlSize Sizes[8];
    HWND Lock = nullptr;
    ControlSize LockSize = {0, 0, 0};
    int32 RowHeight = 0;
    // Where the controls other than Lock would end without stretching, the gap after the last one
    // included.
    int32 Reached = X;
    int32 Growing = 0;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Sizes[Index] = SizeOf(Controls[Index], Scheme);
        if (Sizes[Index].ShownHeight > RowHeight)
            RowHeight = Sizes[Index].ShownHeight;
        if (Has(Controls[Index], LockAtom))
        {
            Lock = Controls[Index];
            LockSize = Sizes[Index];
            continue;
        }
        Reached += Sizes[Index].Width + Scheme->ControlGap;
        Growing += Has(Controls[Index], GrowAtom) ? 1 : 0;
    }
    // With a client width of 400, a Lock button of 40, margins of 4 and Reached at 252, 400 - 48 -
    // 252 = 100 is spare, and two growing controls get 50 each. When nothing is spare, the
    // controls keep their own widths.
    int32 Spare = Layout.ClientWidth - (LockSize.Width + 2 * Scheme->RowLeftMargin) - Reached;
    int32 Share = Spare > 0 && Growing > 0 ? Spare / Growing : 0;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        if (Controls[Index] == Lock)
            continue;
        int32 Width = Sizes[Index].Width + (Has(Controls[Index], GrowAtom) ? Share : 0);
        // Centred by the height the control shows, while the size passed on is the one asked for;
        // only for a combo box do the two differ.
        Place(Layout, Controls[Index], X, Layout.Y + (RowHeight - Sizes[Index].ShownHeight) / 2, Width,
              Sizes[Index].Height, 0);
        X += Width + Scheme->ControlGap;
    }
    if (Lock)
        Place(Layout, Lock, Layout.ClientWidth - Scheme->RowLeftMargin - LockSize.Width,
              Layout.Y + (RowHeight - LockSize.ShownHeight) / 2, LockSize.Width, LockSize.Height, 0);
    EndRow(Layout, RowHeight);
}

// Places the children of one window and returns the height they need, or 0, which makes PlaceGroup
// hide the window. Nested groups come back here through PlaceGroup.
int32 ArrangeChildren(HWND Window, const LayoutScheme *Scheme, int32 ClientWidth, int32 YOffset, int32 BaseDepth,
                      bool32 *Failed)
{
    // Windows moved in one batch must share a parent, so each nesting level opens a batch of its
    // own.
    Arrangement Layout = {Window, Scheme, ClientWidth, BaseDepth, BeginDeferWindowPos(DeferredWindowCount),
                          Scheme->TopMargin + YOffset, -1, false};
    // The walk follows the z-order. Place keeps that order with SWP_NOZORDER, so the rows come out
    // the same on every later pass.
    HWND Child = GetWindow(Window, GW_CHILD);
    while (Child)
    {
        if (IsGroupWindow(Child))
        {
            PlaceGroup(Layout, Child);
            Child = GetWindow(Child, GW_HWNDNEXT);
            continue;
        }
        // A row: the consecutive controls of one property.
        HWND Row[8];
        int32 Count = 0;
        RequesterProperty *Property = PropertyOf(Child);
        do
        {
            Row[Count++] = Child;
            // Moved on before the test below, so Child already stands at the start of the next row
            // when the loop ends. A control without a property makes a row by itself.
            Child = GetWindow(Child, GW_HWNDNEXT);
        } while (Child && Count < 8 && Property && !IsGroupWindow(Child) && PropertyOf(Child) == Property);
        PlaceRow(Layout, Row, Count);
    }
    // The children move only here, all together.
    if (!Layout.Positions || !EndDeferWindowPos(Layout.Positions))
        Layout.Failed = true;
    // Set but never cleared, so a failure in a nested group is still seen by ArrangeLayout.
    if (Layout.Failed)
        *Failed = true;
    if (Layout.Bottom < 0)
        return 0;
    // YOffset is taken out again, so shifting the content does not change its height. With a top
    // margin and a gap of 3, one row of 20 gives 23 + 3 + 3 = 29 at offset 0, and 33 - 10 + 6 = 29
    // at offset 10.
    return Layout.Bottom - YOffset + Scheme->RowGap + Scheme->TopMargin;
}

// Refreshing ------------------------------------------------------------------------

void FillCombo(HWND Combo, const RequesterProperty *Property)
{
    SendMessageA(Combo, CB_RESETCONTENT, 0, 0);
    Requester *Choices = Property->Combo.Choices;
    for (Requester *Choice = Choices ? Choices->FirstSubRequester : nullptr; Choice; Choice = Choice->NextSibling)
    {
        LRESULT Index = SendMessageA(Combo, CB_ADDSTRING, 0, (LPARAM)(Choice->Name ? Choice->Name : ""));
        if (Index < 0)
            continue;
        // The choice itself goes with the entry, so HandleCommand need not count through the list
        // of choices.
        SendMessageA(Combo, CB_SETITEMDATA, (WPARAM)Index, (LPARAM)Choice);
        // Setting the selection by message sends no CBN_SELCHANGE, so refilling the list is not
        // mistaken for an edit.
        if (Choice == Property->Combo.Selection)
            SendMessageA(Combo, CB_SETCURSEL, (WPARAM)Index, 0);
    }
}

void ShowValue(HWND Control)
{
    RequesterProperty *Property = PropertyOf(Control);
    if (!Property)
        return;
    // Asked first, because a Lock button lacks UpdateItemAtom and would be dropped by the test
    // further down.
    if (Has(Control, LockAtom))
    {
        SendMessageA(Control, BM_SETCHECK, Property->Lock ? BST_CHECKED : BST_UNCHECKED, 0);
        return;
    }
    if (!UpdatedPropertyOf(Control))
        return;
    if (Property->Type == CheckboxPropertyType)
        SendMessageA(Control, BM_SETCHECK, Property->Checkbox.Value ? BST_CHECKED : BST_UNCHECKED, 0);
    else if (Property->Type == SliderPropertyType)
        SendMessageA(Control, TBM_SETPOS, TRUE, Property->Slider.Position);
    else if (Property->Type == ComboPropertyType)
        FillCombo(Control, Property);
}

void ShowEnabledState(HWND Control)
{
    RequesterProperty *Property = PropertyOf(Control);
    if (!Property)
        return;
    bool32 Enabled = IsPropertyEnabled(Property);
    // Controls already in the right state are left alone, which avoids needless repainting. Both
    // sides are reduced to true or false first, as a BOOL may be any nonzero number.
    if ((IsWindowEnabled(Control) != FALSE) == (Enabled != 0))
        return;
    EnableWindow(Control, Enabled ? TRUE : FALSE);
    InvalidateRect(Control, nullptr, TRUE);
}

void RefreshChildren(HWND Window)
{
    for (HWND Child = GetWindow(Window, GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT))
    {
        if (IsGroupWindow(Child))
        {
            // Goes into hidden choice groups too, so their values are current when the choice is
            // selected.
            RefreshChildren(Child);
            continue;
        }
        ShowValue(Child);
        ShowEnabledState(Child);
    }
}

// Handling ------------------------------------------------------------------------------

struct LayoutEdit
{
    RequesterProperty *Property;
    // True when the Lock button was pressed and the value itself did not change.
    bool32 Lock;
};

// Returns true only when the user has changed something, and the property already holds the change
// by then.
bool32 HandleCommand(HWND Control, UINT Code, LayoutEdit &Edit)
{
    RequesterProperty *Property = PropertyOf(Control);
    if (!Property)
        return false;
    if (Has(Control, LockAtom))
    {
        if (Code != BN_CLICKED)
            return false;
        // The button has switched itself before the notice arrives, so its state is read and not
        // inverted.
        Property->Lock = IsChecked(Control) ? 1 : 0;
        Edit = LayoutEdit{Property, true};
        return true;
    }
    // Leaves out labels, push buttons and other controls that do not edit the value.
    if (UpdatedPropertyOf(Control) != Property)
        return false;
    switch (Property->Type)
    {
    case CheckboxPropertyType:
        if (Code != BN_CLICKED)
            return false;
        SetPropertyInteger(Property, IsChecked(Control) ? 1 : 0);
        break;
    case NumberPropertyType: {
        // On leaving the box, the typed text gives way to the value it was read as, so 1.5 shows
        // as 1.500000. The edit was already reported by EN_CHANGE, hence false.
        if (Code == EN_KILLFOCUS)
        {
            char Text[64];
            FormatLayoutNumber(Property->Number.Value, sizeof(Text), Text);
            // SetWindowTextA sends EN_CHANGE before it returns, and the test below must recognize
            // it. The earlier value is put back afterwards in case one rewrite runs inside
            // another.
            HWND Outer = RewritingEdit;
            RewritingEdit = Control;
            SetWindowTextA(Control, Text);
            RewritingEdit = Outer;
            return false;
        }
        if (Code != EN_CHANGE || Control == RewritingEdit)
            return false;
        char Text[64];
        GetWindowTextA(Control, Text, sizeof(Text));
        // Stored at every change of the text, without waiting for the box to lose the focus.
        SetPropertyReal(Property, ConvertToReal32(Text, true));
        break;
    }
    case ComboPropertyType: {
        if (Code != CBN_SELCHANGE)
            return false;
        LRESULT Index = SendMessageA(Control, CB_GETCURSEL, 0, 0);
        if (Index < 0)
            return false;
        Requester *Choice = (Requester *)SendMessageA(Control, CB_GETITEMDATA, (WPARAM)Index, 0);
        // Picking the entry that is already selected is no edit.
        if (Choice == Property->Combo.Selection)
            return false;
        // The groups on the screen follow at the next ArrangeLayout, when PlaceGroup compares them
        // with the new selection.
        SetComboSelection(Property, Choice);
        break;
    }
    default:
        return false;
    }
    Edit = LayoutEdit{Property, false};
    return true;
}

bool32 HandleTrackbarEnd(HWND Trackbar, WPARAM WParam, LayoutEdit &Edit)
{
    RequesterProperty *Property = UpdatedPropertyOf(Trackbar);
    // Only the end of a movement counts, so a drag gives one edit and not one for each step.
    // Scroll messages from other controls drop out here too.
    if (!Property || Property->Type != SliderPropertyType || LOWORD(WParam) != TB_ENDTRACK)
        return false;
    // TB_ENDTRACK carries no position, so the trackbar is asked for it.
    int32 Position = (int32)SendMessageA(Trackbar, TBM_GETPOS, 0, 0);
    ClampInt32(&Position, Property->Slider.MinimumPosition, Property->Slider.MaximumPosition);
    Property->Slider.Position = Position;
    Edit = LayoutEdit{Property, false};
    return true;
}

void AnswerToolTip(NMTTDISPINFOA *Info)
{
    HWND Trackbar = (HWND)GetPropA(Info->hdr.hwndFrom, ToolTipAtom);
    RequesterProperty *Property = Trackbar ? UpdatedPropertyOf(Trackbar) : nullptr;
    if (!Property || Property->Type != SliderPropertyType)
        return;
    int32 Position = (int32)SendMessageA(Trackbar, TBM_GETPOS, 0, 0);
    // Display, when set, turns the position into the number shown to the user; the stored position
    // is not touched.
    int32 Shown = Property->Slider.Display ? Property->Slider.Display(Position) : Position;
    FormatText(sizeof(Info->szText), Info->szText, "%d", Shown);
    // Points into the notice itself, so the text lasts as long as the tool tip control needs it.
    Info->lpszText = Info->szText;
}

void ShowControlHelp(HWND Window, HWND Control)
{
    // Window must be one that CreateLayoutControls has given a scheme; otherwise no help appears.
    const LayoutScheme *Scheme = (const LayoutScheme *)GetPropA(Window, SchemeAtom);
    RequesterProperty *Property = Control ? PropertyOf(Control) : nullptr;
    if (!Scheme || !Property)
        return;
    RECT Rect;
    GetWindowRect(Control, &Rect);
    // The pop-up opens at the lower left corner of the control, in screen coordinates as
    // ShowPopupHelp expects them.
    int32 X = (int32)Rect.left;
    int32 Y = (int32)Rect.bottom;
    if (Has(Control, LockAtom))
        ShowPopupHelp(X, Y, "Lock", LockHelp, Scheme);
    else if (Property->Type == ComboPropertyType && Property->Combo.Selection && IsClass(Control, "COMBOBOX"))
        ShowPopupHelp(X, Y, Property->Combo.Selection->Name, Property->Combo.Selection->Help, Scheme);
    else if (Property->Name || Property->Help)
        ShowPopupHelp(X, Y, Property->Name, Property->Help, Scheme);
}

} // namespace

LayoutScheme SettingsLayoutScheme(void)
{
    HFONT Font = GetDefaultFont();
    // The values are matched to the fields by position, so adding or moving a field of
    // LayoutScheme means changing this list as well.
    return LayoutScheme{3, 3, 3, 3, 4, 2, 10, Font, Font, 100, 100, 30, Font, 100, 30, 20, 8, 100};
}

void CreateLayoutControls(HWND Window, Requester *Sheet, Requester *Group, const LayoutScheme *Scheme)
{
    // Also marks the top window: LayoutItemPath climbs the parents until it meets this property.
    SetPropA(Window, RequesterAtom, (HANDLE)Sheet);
    // Only the pointer is kept, here and on each group window, so the scheme must live as long as
    // the controls.
    SetPropA(Window, SchemeAtom, (HANDLE)Scheme);
    if (Group)
        BuildControls(Window, Group, Scheme);
}

void RefreshLayoutControls(HWND Window)
{
    RefreshChildren(Window);
}

bool32 ArrangeLayout(HWND Window, const LayoutScheme *Scheme, int32 YOffset, int32 *ContentHeight)
{
    RECT Client;
    GetClientRect(Window, &Client);
    bool32 Failed = false;
    // Only the width of the client area limits the layout; the height is free and is reported back
    // for the caller to use.
    int32 Height = ArrangeChildren(Window, Scheme, (int32)Client.right, YOffset, 0, &Failed);
    if (ContentHeight)
        *ContentHeight = Height;
    return !Failed;
}

bool32 HandleLayoutMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, RequesterProperty **Property,
                           int32 PathCapacity, uint32 *Path, int32 *PathLength, bool32 *LockEdit)
{
    LayoutEdit Edit = {nullptr, false};
    HWND Control = (HWND)LParam;
    bool32 Edited = false;
    switch (Message)
    {
    case WM_COMMAND:
        // Menus and accelerators send WM_COMMAND without a control, so a null handle is passed
        // over.
        Edited = Control && HandleCommand(Control, HIWORD(WParam), Edit);
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        Edited = Control && HandleTrackbarEnd(Control, WParam, Edit);
        break;
    case WM_NOTIFY:
        if (LParam && ((NMHDR *)LParam)->code == TTN_NEEDTEXTA)
            AnswerToolTip((NMTTDISPINFOA *)LParam);
        break;
    case WM_HELP:
        if (LParam && ((HELPINFO *)LParam)->iContextType == HELPINFO_WINDOW)
            ShowControlHelp(Window, (HWND)((HELPINFO *)LParam)->hItemHandle);
        break;
    }
    // Tool tips and help end here as well: they are answered but never count as edits. The output
    // arguments are written only when the result is true.
    if (!Edited)
        return false;
    // The property has changed by now, so PathCapacity must be large enough for the deepest
    // nesting, or the change goes unreported.
    int32 Length = LayoutItemPath(PathCapacity, Path, Control);
    if (Length == 0)
        return false;
    *Property = Edit.Property;
    *PathLength = Length;
    *LockEdit = Edit.Lock;
    return true;
}

// Writes one pair of Ids, combo box and choice, for each choice group around the control, then the
// property's own Id. Property 7 under choice 3 of combo box 5 gives 5, 3, 7. Ordinary groups add
// nothing.
int32 LayoutItemPath(int32 Capacity, uint32 *Path, HWND Control)
{
    RequesterProperty *Property = PropertyOf(Control);
    if (!Property)
        return 0;
    // Count first, then fill from the end: the outermost choice comes first.
    int32 Length = 1;
    for (HWND Window = GetParent(Control); Window && !Has(Window, RequesterAtom); Window = GetParent(Window))
        Length += Has(Window, ComboBoxAtom) ? 2 : 0;
    // Tested before anything is written, so Path stays untouched when it is too short.
    if (Length > Capacity)
        return 0;
    int32 At = Length;
    Path[--At] = Property->Id;
    for (HWND Window = GetParent(Control); Window && !Has(Window, RequesterAtom); Window = GetParent(Window))
    {
        RequesterProperty *Combo = (RequesterProperty *)GetPropA(Window, ComboBoxAtom);
        if (!Combo)
            continue;
        // Climbing meets the innermost choice first, so each pair goes in front of the last one,
        // the choice before its combo box because the filling runs backwards.
        Path[--At] = ((Requester *)GetPropA(Window, ComboSubGroupAtom))->Id;
        Path[--At] = Combo->Id;
    }
    return Length;
}

void FormatLayoutNumber(real32 Value, uint32 Capacity, char *Text)
{
    // Six decimals are what the box shows; a value they cannot hold gets as
    // many more as it takes to read back as itself, so that showing a value
    // and reading it again never changes it.
    for (int Decimals = 6; Decimals <= 20; ++Decimals)
    {
        // The value 0.0000001 comes out as 0.000000 with six decimals, reads back as 0, and so
        // goes another round. The longest float takes a sign, 39 digits, the point and 20
        // decimals, 61 characters, which fits the callers' 64 bytes. If no round matches, the text
        // with 20 decimals stays.
        std::snprintf(Text, Capacity, "%.*f", Decimals, (double)Value);
        if (ConvertToReal32(Text, true) == Value)
            return;
    }
}
