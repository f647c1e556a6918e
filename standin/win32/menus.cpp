// Menu bars, pop-up menus and their items.

#include "standin/win32/window_table.h"

#include <algorithm>

namespace standin
{
namespace
{

// Keeps menus as records in the layer's shared state, keyed by handles that are plain counters
// stepping by four, so a handle means something only while its entry is in the menu table. A menu
// owns its items by value, and an item refers to a pop-up by handle, which makes a menu bar a tree
// of table entries. The entry points take the state lock, resolve the handle and then read or edit
// an item in place, with one helper finding items by position or by id. Work that takes the lock
// again, such as destroying pop-ups or sending a size message, waits until the lock is released.
HMENU NewMenu(bool Popup)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    Menu *Record = new Menu();
    Record->Popup = Popup;
    uintptr_t Handle = Layer.NextMenuHandle;
    Layer.NextMenuHandle += 4;
    Layer.Menus[Handle] = Record;
    return (HMENU)Handle;
}

// The item an operation names: by position, or by command id searching the
// menu and its pop-ups (the menu holding it is returned in Owner).
MenuItem *FindItemLocked(HMENU MenuHandle, UINT Item, bool ByPosition, HMENU *Owner = nullptr)
{
    // The caller must hold the state lock for as long as it uses the returned pointer, because it
    // points into the menu's item vector and an insertion or a destroyed menu would leave it
    // dangling.
    Menu *Record = FindMenu(MenuHandle);
    if (!Record)
        return nullptr;
    if (ByPosition)
    {
        if (Item >= Record->Items.size())
            return nullptr;
        if (Owner)
            *Owner = MenuHandle;
        return &Record->Items[Item];
    }
    for (MenuItem &Entry : Record->Items)
    {
        // Items that open a pop-up do not match by id; the search goes into their menu instead.
        // The walk is depth first, so with duplicate ids the first in display order wins, even if
        // it sits in a nested pop-up ahead of a later top-level item.
        if (!Entry.Submenu && Entry.Id == Item)
        {
            if (Owner)
                *Owner = MenuHandle;
            return &Entry;
        }
        if (Entry.Submenu)
            if (MenuItem *Inner = FindItemLocked(Entry.Submenu, Item, false, Owner))
                return Inner;
    }
    return nullptr;
}

// Two structure sizes are accepted: the full one and the older layout without the trailing bitmap
// handle. With the 32-bit Win32 layout that is 48 or 44 bytes.
bool InfoSizeValid(UINT Size)
{
    return Size == sizeof(MENUITEMINFOA) || Size == sizeof(MENUITEMINFOA) - sizeof(HBITMAP);
}

// Copies only the fields that the mask names, so the same routine fills a fresh item and changes
// part of an existing one.
void ApplyInfo(MenuItem &Entry, const MENUITEMINFOA &Info)
{
    if (Info.fMask & (MIIM_TYPE | MIIM_FTYPE))
        Entry.Type = Info.fType;
    // MIIM_TYPE carries type and text together, but a separator has no text to take, so the item's
    // old text stays. A null pointer gives an empty text.
    if ((Info.fMask & MIIM_TYPE) && !(Info.fType & MFT_SEPARATOR))
        Entry.Text = Info.dwTypeData ? Info.dwTypeData : "";
    if (Info.fMask & MIIM_STRING)
        Entry.Text = Info.dwTypeData ? Info.dwTypeData : "";
    if (Info.fMask & MIIM_STATE)
        Entry.State = Info.fState;
    if (Info.fMask & MIIM_ID)
        Entry.Id = Info.wID;
    if (Info.fMask & MIIM_SUBMENU)
        Entry.Submenu = Info.hSubMenu;
    if (Info.fMask & MIIM_DATA)
        Entry.Data = Info.dwItemData;
}

} // namespace
} // namespace standin

using namespace standin;

HMENU WINAPI CreateMenu(void)
{
    return NewMenu(false);
}

HMENU WINAPI CreatePopupMenu(void)
{
    return NewMenu(true);
}

BOOL WINAPI DestroyMenu(HMENU MenuHandle)
{
    // The pop-ups are listed first because the record holding their handles is deleted before they
    // are destroyed.
    std::vector<HMENU> Submenus;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        LayerState &Layer = State();
        Menu *Record = FindMenu(MenuHandle);
        if (!Record)
        {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        for (const MenuItem &Entry : Record->Items)
            if (Entry.Submenu)
                Submenus.push_back(Entry.Submenu);
        delete Record;
        Layer.Menus.erase((uintptr_t)MenuHandle);
        // Windows refer to the menu by handle, so each one still showing it is cleared here;
        // otherwise GetMenu would return a handle with no record.
        for (auto &Entry : Layer.Windows)
            if (Entry.second->Menu == MenuHandle)
                Entry.second->Menu = nullptr;
    }
    // The recursion has to run after the block has released the lock: each call locks the same
    // mutex, which is not recursive. A pop-up that is already gone just fails its own call, and
    // the result is ignored.
    for (HMENU Submenu : Submenus)
        DestroyMenu(Submenu);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU MenuHandle)
{
    std::unique_lock<std::mutex> Guard = LockState();
    return FindMenu(MenuHandle) ? TRUE : FALSE;
}

BOOL WINAPI AppendMenuA(HMENU MenuHandle, UINT Flags, UINT_PTR IdOrSubmenu, LPCSTR Text)
{
    std::unique_lock<std::mutex> Guard = LockState();
    Menu *Record = FindMenu(MenuHandle);
    // With MF_POPUP the third argument is a menu handle and must name an existing menu; without
    // it, the argument is a command id.
    if (!Record || ((Flags & MF_POPUP) && !FindMenu((HMENU)IdOrSubmenu)))
    {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    MenuItem Entry;
    Entry.Type = (Flags & MF_SEPARATOR) ? MFT_SEPARATOR : MFT_STRING;
    Entry.State = Flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    // Either flag turns on both bits of MFS_GRAYED, so an item added with MF_GRAYED (1) is stored
    // as 3.
    if (Entry.State & (MF_GRAYED | MF_DISABLED))
        Entry.State |= MFS_GRAYED;
    if (Flags & MF_POPUP)
        Entry.Submenu = (HMENU)IdOrSubmenu;
    else
        Entry.Id = (UINT)IdOrSubmenu;
    if (!(Flags & MF_SEPARATOR) && Text)
        Entry.Text = Text;
    Record->Items.push_back(Entry);
    return TRUE;
}

BOOL WINAPI InsertMenuItemA(HMENU MenuHandle, UINT Item, BOOL ByPosition, LPCMENUITEMINFOA Info)
{
    std::unique_lock<std::mutex> Guard = LockState();
    Menu *Record = FindMenu(MenuHandle);
    if (!Record || !Info || !InfoSizeValid(Info->cbSize))
    {
        SetLastError(Record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // The end of the menu is the default, so an id that is not found appends the item.
    size_t Position = Record->Items.size();
    // A position past the end is clamped: in a menu of three items, position 10 or (UINT)-1
    // inserts at index 3, after the last one. The search by id covers this menu alone and does not
    // enter its pop-ups.
    if (ByPosition)
        Position = std::min<size_t>(Item, Record->Items.size());
    else
        for (size_t Index = 0; Index < Record->Items.size(); ++Index)
            if (!Record->Items[Index].Submenu && Record->Items[Index].Id == Item)
            {
                Position = Index;
                break;
            }
    MenuItem Entry;
    ApplyInfo(Entry, *Info);
    Record->Items.insert(Record->Items.begin() + (std::ptrdiff_t)Position, Entry);
    return TRUE;
}

BOOL WINAPI GetMenuItemInfoA(HMENU MenuHandle, UINT Item, BOOL ByPosition, LPMENUITEMINFOA Info)
{
    std::unique_lock<std::mutex> Guard = LockState();
    MenuItem *Entry = FindItemLocked(MenuHandle, Item, ByPosition != FALSE);
    if (!Entry || !Info || !InfoSizeValid(Info->cbSize))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        Info->fType = Entry->Type;
    if (Info->fMask & (MIIM_TYPE | MIIM_STRING))
    {
        // cch comes in as the buffer size and goes out as the full text length, even if the copy
        // was cut short. A caller can pass a null buffer first to learn the length.
        if (Info->dwTypeData && Info->cch > 0)
            CopyText(Entry->Text, Info->dwTypeData, (int)Info->cch);
        Info->cch = (UINT)Entry->Text.size();
    }
    if (Info->fMask & MIIM_STATE)
        Info->fState = Entry->State;
    if (Info->fMask & MIIM_ID)
        Info->wID = Entry->Id;
    if (Info->fMask & MIIM_SUBMENU)
        Info->hSubMenu = Entry->Submenu;
    if (Info->fMask & MIIM_DATA)
        Info->dwItemData = Entry->Data;
    return TRUE;
}

BOOL WINAPI SetMenuItemInfoA(HMENU MenuHandle, UINT Item, BOOL ByPosition, LPCMENUITEMINFOA Info)
{
    std::unique_lock<std::mutex> Guard = LockState();
    // By id, this can reach an item inside a nested pop-up, so a menu bar's handle is enough to
    // change any command below it.
    MenuItem *Entry = FindItemLocked(MenuHandle, Item, ByPosition != FALSE);
    if (!Entry || !Info || !InfoSizeValid(Info->cbSize))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ApplyInfo(*Entry, *Info);
    return TRUE;
}

int WINAPI GetMenuItemCount(HMENU MenuHandle)
{
    std::unique_lock<std::mutex> Guard = LockState();
    Menu *Record = FindMenu(MenuHandle);
    return Record ? (int)Record->Items.size() : -1;
}

UINT WINAPI GetMenuItemID(HMENU MenuHandle, int Position)
{
    std::unique_lock<std::mutex> Guard = LockState();
    MenuItem *Entry = Position < 0 ? nullptr : FindItemLocked(MenuHandle, (UINT)Position, true);
    // Pop-ups have no command id to report and give (UINT)-1, as do negative positions and those
    // past the end.
    return Entry && !Entry->Submenu ? Entry->Id : (UINT)-1;
}

HMENU WINAPI GetSubMenu(HMENU MenuHandle, int Position)
{
    std::unique_lock<std::mutex> Guard = LockState();
    MenuItem *Entry = Position < 0 ? nullptr : FindItemLocked(MenuHandle, (UINT)Position, true);
    return Entry ? Entry->Submenu : nullptr;
}

BOOL WINAPI EnableMenuItem(HMENU MenuHandle, UINT Item, UINT Enable)
{
    std::unique_lock<std::mutex> Guard = LockState();
    MenuItem *Entry = FindItemLocked(MenuHandle, Item, (Enable & MF_BYPOSITION) != 0);
    if (!Entry)
        return (BOOL)-1;
    // Only the two graying bits are replaced and returned. For a checked, grayed item (8 + 3 =
    // 11), enabling with 0 returns 3 and leaves 8.
    UINT Previous = Entry->State & MFS_GRAYED;
    Entry->State = (Entry->State & ~MFS_GRAYED) | (Enable & (MF_GRAYED | MF_DISABLED));
    return (BOOL)Previous;
}

DWORD WINAPI CheckMenuItem(HMENU MenuHandle, UINT Item, UINT Check)
{
    std::unique_lock<std::mutex> Guard = LockState();
    MenuItem *Entry = FindItemLocked(MenuHandle, Item, (Check & MF_BYPOSITION) != 0);
    if (!Entry)
        return (DWORD)-1;
    DWORD Previous = Entry->State & MF_CHECKED;
    // The check bit is replaced on its own, so graying survives; the return value is the old bit,
    // 8 or 0.
    Entry->State = (Entry->State & ~MF_CHECKED) | (Check & MF_CHECKED);
    return Previous;
}

BOOL WINAPI SetMenu(HWND Window, HMENU MenuHandle)
{
    bool Valid = false;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        WindowRecord *Record = FindWindowRecord(Window);
        // Child windows cannot carry a menu. A null handle is valid and removes the current menu.
        if (Record && !(Record->Style & WS_CHILD) && (!MenuHandle || FindMenu(MenuHandle)))
        {
            Record->Menu = MenuHandle;
            Valid = true;
        }
    }
    if (!Valid)
        return FALSE;
    // The menu bar takes its height from the client area.
    SendSizeMessage(Window);
    return TRUE;
}

HMENU WINAPI GetMenu(HWND Window)
{
    HMENU Result = nullptr;
    // The result stays null for a child window and when no window is found.
    WithWindow(Window, [&](WindowRecord &Record) { Result = (Record.Style & WS_CHILD) ? nullptr : Record.Menu; });
    return Result;
}

BOOL WINAPI DrawMenuBar(HWND Window)
{
    return IsWindow(Window);
}
