#ifndef WIN32_TESSOM_SETTINGS_WINDOW_H
#define WIN32_TESSOM_SETTINGS_WINDOW_H

// The export settings window: a modal window, "Tessom Export Settings", in
// which the user edits the settings tree of a parse before an export. A
// contents list of the current tree level on the left, the common properties
// of the selected items on the right, a divider between them that can be
// dragged, Back and the location above the list, Cancel, Export and "Close
// when complete" at the bottom, and a "Files" menu for the top level of the
// settings. Every edit goes straight into the tree: to each selected item
// (forced) and down its subtree (respecting locks). The window keeps its
// size and the "Close when complete" choice in the root's sheet.

#include "rt/tessom_types.h"
#include "shared/tessom_requester.h"
#include "shared/win32/win32_tessom_requester_layout.h"
#include "shared/win32/win32_tessom_scroll_area.h"
#include "standin/win32/windows.h"

struct MayaExportContext;
struct MemoryArena;
struct SettingsTreeItem;
struct StringTable;
struct ToolNodeGraph;

enum SettingsWindowResult
{
    SettingsWindowRunning = 0,
    SettingsWindowExport = 1,
    SettingsWindowCancel = 2
};

// The window's own record, made when the window is created and freed after
// its last child has gone; the window keeps it in its user data.
struct SettingsWindow
{
    HWND Window;
    int32 Result;
    MemoryArena *PanelArena; // the panel's requester copy; cleared with every rebuild
    Requester *PanelRequester;
    uint8 Dragging;
    uint8 Destroying;
    uint8 LayingOutPanel;
    RECT DividerRect; // the gap between list and panel, in client coordinates
    int32 DividerLeft;
    int32 DividerRight;
    real32 DividerFraction;
    HWND List;
    HWND CancelButton;
    HWND ExportButton;
    HWND CloseCheckbox;
    HWND BackButton;
    HWND LocationLine;
    HWND Panel; // a "TessomRequesterWindowClass" window, or a static text when nothing is selected
    LayoutScheme Scheme;
    SettingsTreeItem *Root;
    SettingsTreeItem *Current; // the level the list shows
    ScrollArea PanelScroll;
};

// What one run of the window works on. The string table, node graph, tool
// context and arena are the parse's; CloseWhenComplete is given back.
struct SettingsWindowRequest
{
    StringTable *Strings;
    ToolNodeGraph *Graph;
    MayaExportContext *ToolContext;
    MemoryArena *Arena;
    SettingsTreeItem *Root;
    HWND Parent;
    bool32 CloseWhenComplete;
};

// Runs the window over the parse's settings tree, with Parent (Maya's main
// window, or null) disabled meanwhile. True exactly when the user chose
// Export; CloseWhenComplete gets the checkbox's final state either way.
bool32 ShowExportSettingsWindow(StringTable *Strings, ToolNodeGraph *Graph, MayaExportContext *ToolContext,
                                MemoryArena *Arena, SettingsTreeItem *Root, HWND Parent,
                                bool32 *CloseWhenComplete);
// The modal run itself: SettingsWindowExport or SettingsWindowCancel (also
// when the window cannot be made). Stores the window's size into settings
// 147 and 148 and the checkbox into 67 of the root.
int32 RunSettingsWindow(SettingsWindowRequest *Request);

// The location text: the names from the root down to Item joined by
// backslashes, cut to the capacity.
void GetSettingsPath(const SettingsTreeItem *Item, uint32 Capacity, char *Text);

#endif
