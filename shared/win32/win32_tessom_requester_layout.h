#ifndef WIN32_TESSOM_REQUESTER_LAYOUT_H
#define WIN32_TESSOM_REQUESTER_LAYOUT_H

// A requester shown as child controls of a window: one row of controls per
// property (Lock button, label, edit box, trackbar, combo box ...), a group
// window per sub-requester and per combo choice, rows that grow with the
// window, and the user's actions on them turned back into property values.
// Controls find their property, role and metrics through window properties
// set on them ("LayoutItemAtom", "LayoutLockAtom", "SchemeAtom" ...); there
// is no other bookkeeping. Everything runs on the window's thread.

#include "rt/tessom_types.h"
#include "shared/tessom_requester.h"
#include "standin/win32/windows.h"

// Layout metrics, kept by the owner of the window and attached to it.
struct LayoutScheme
{
    int32 RowLeftMargin; // x of a row at depth 0; the margin on each side of a Lock button
    int32 TopMargin;
    int32 ControlGap;
    int32 RowGap;
    int32 ButtonPaddingX; // added twice to a button's or checkbox's text width
    int32 PaddingY;       // added twice to a control's text height
    int32 CheckBoxWidth;  // added to a checkbox's text width
    HFONT ButtonFont;     // buttons, checkboxes, Lock buttons, combo boxes
    HFONT LabelFont;      // labels and the pop-up help
    int32 EditWidth;
    int32 TrackbarWidth;
    int32 TrackbarHeight;
    HFONT ValueFont; // edit boxes
    int32 PathWidth;
    int32 SeparatorWidth;
    int32 SeparatorHeight;
    int32 Indent; // per level of a property's enabled-by chain
    int32 ComboWidth;
};

// The metrics of the settings window's properties panel (all fonts the
// default font).
LayoutScheme SettingsLayoutScheme(void);

// Attaches Sheet and Scheme to Window and builds the controls of Group (the
// sheet itself at the top level): a group window per sub-requester, then a
// row per property, a combo followed by a group window per choice. Sheet
// and Scheme must outlive the controls.
void CreateLayoutControls(HWND Window, Requester *Sheet, Requester *Group, const LayoutScheme *Scheme);
// Shows every property's value in its controls (Lock buttons, checkboxes,
// trackbars, combo boxes refilled with their choices; number boxes are left
// as they are) and enables each control exactly when its property is enabled.
void RefreshLayoutControls(HWND Window);
// Places every control in rows from the top margin + YOffset; the selected
// choice's group shows below its combo, the others hide. ContentHeight gets
// the height the rows need (0 without controls). False when the positioning
// failed.
bool32 ArrangeLayout(HWND Window, const LayoutScheme *Scheme, int32 YOffset, int32 *ContentHeight);
// Handles a message of Window or of its group windows: commands, number
// edits, combo choices, trackbar ends, trackbar tooltips and help requests.
// True when the user edited a property: Property, the path of ids from the
// sheet down to it (at most PathCapacity ids) and whether the edit was of a
// Lock button are given back.
bool32 HandleLayoutMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, RequesterProperty **Property,
                           int32 PathCapacity, uint32 *Path, int32 *PathLength, bool32 *LockEdit);
// The ids from the sheet down to the control's property: for each enclosing
// choice group its combo's id and the choice's id, then the property's id;
// at most Capacity of them. Returns how many were written.
int32 LayoutItemPath(int32 Capacity, uint32 *Path, HWND Control);

// The text a number edit box shows for Value: "%f", with more decimals when
// six do not read back as exactly the same value.
void FormatLayoutNumber(real32 Value, uint32 Capacity, char *Text);

#endif
