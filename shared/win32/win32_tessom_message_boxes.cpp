/*
 * Shows formatted message boxes, runs the open and save file dialogs and opens documents through
 * the shell. The three box functions collect their arguments and go through ShowBox, which formats
 * into MessageText. The two file dialogs go through RunDialog, which has InitFileDialog fill the
 * record and BuildFileFilter fill FilterText. Both buffers are static and are overwritten by the
 * next use, so calls must not overlap on different threads.
 */
#include "shared/win32/win32_tessom_message_boxes.h"

#include "rt/tessom_format.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_string.h"

#include <cstdarg>

namespace
{

char MessageText[65536];

// Room for descriptions and extensions far longer than the system's own.
char FilterText[512];
// Keeps the filter within its buffer: 201 bytes for the description, 203 for the pattern, 16 and 4
// for the fixed pair and 1 for the last NUL make 425 of 512.
const uint32 FilterPartLimit = 200;

int32 ShowBox(HWND Owner, const char *Caption, UINT Flags, const char *Format, va_list &Arguments)
{
    FormatTextV(sizeof(MessageText), MessageText, Format, Arguments);
    return MessageBoxA(Owner, MessageText, Caption, Flags);
}

// Appends at most FilterPartLimit characters of each text, then a NUL.
uint32 AppendFilterPart(uint32 At, const char *Prefix, const char *Text)
{
    // Prefix is copied without a limit, so it has to be a short literal. A null Text adds nothing.
    for (uint32 Index = 0; Prefix[Index]; ++Index)
        FilterText[At++] = Prefix[Index];
    for (uint32 Index = 0; Text && Text[Index] && Index < FilterPartLimit; ++Index)
        FilterText[At++] = Text[Index];
    FilterText[At++] = 0;
    // The index just past the NUL, where the next part begins.
    return At;
}

bool32 RunDialog(BOOL(WINAPI *Dialog)(LPOPENFILENAMEA), const char *Name, DWORD ExtraFlags, HWND Owner,
                 const char *Title, uint32 BufferSize, char *FileBuffer, const char *FilterDescription,
                 const char *DefaultExtension)
{
    OPENFILENAMEA Record;
    InitFileDialog(&Record, Owner, Title, BufferSize, FileBuffer, FilterDescription, DefaultExtension);
    // Comes after InitFileDialog, which assigns Flags as a whole and would wipe out anything set
    // earlier.
    Record.Flags |= ExtraFlags;
    if (Dialog(&Record))
        return true;
    // The dialog reports its own failures; a cancel has none, and the
    // thread's last error may be left over from anything earlier.
    DWORD Error = CommDlgExtendedError();
    if (Error != 0)
        Log(LogError, LogOriginWin32, "%s(%d): %s failed with dialog error 0x%x", __FILE__, __LINE__, Name,
            (uint32)Error);
    return false;
}

} // namespace

int32 ShowNotification(HWND Owner, const char *Format, ...)
{
    va_list Arguments;
    va_start(Arguments, Format);
    int32 Result = ShowBox(Owner, "Tessom Notification", NotificationBoxFlags, Format, Arguments);
    va_end(Arguments);
    return Result;
}

bool32 AskQuery(HWND Owner, const char *Format, ...)
{
    va_list Arguments;
    va_start(Arguments, Format);
    int32 Result = ShowBox(Owner, "Tessom Query", QueryBoxFlags, Format, Arguments);
    va_end(Arguments);
    // No gives false, and so does a box that could not be shown, for which MessageBoxA returns 0.
    return Result == IDYES;
}

int32 ShowFatalError(HWND Owner, const char *Format, ...)
{
    va_list Arguments;
    va_start(Arguments, Format);
    int32 Result = ShowBox(Owner, "Tessom Fatal Error", FatalErrorBoxFlags, Format, Arguments);
    va_end(Arguments);
    return Result;
}

// For "Scene" and "tes" the parts are "Scene", "*.tes", "All Files (*.*)" and "*.*". The extension
// comes without a dot, since the dot is added here.
const char *BuildFileFilter(const char *Description, const char *Extension)
{
    uint32 At = AppendFilterPart(0, "", Description);
    At = AppendFilterPart(At, "*.", Extension);
    At = AppendFilterPart(At, "All Files (*.*)", nullptr);
    At = AppendFilterPart(At, "*.*", nullptr);
    // The dialogs read pairs of strings until they meet an empty one, which this extra NUL
    // provides.
    FilterText[At] = 0;
    return FilterText;
}

void InitFileDialog(OPENFILENAMEA *Dialog, HWND Owner, const char *Title, uint32 BufferSize, char *FileBuffer,
                    const char *FilterDescription, const char *DefaultExtension)
{
    FillWords(sizeof(OPENFILENAMEA) / 4, 0, Dialog);
    Dialog->lStructSize = sizeof(OPENFILENAMEA);
    Dialog->hwndOwner = Owner;
    Dialog->hInstance = GetModuleHandleA(nullptr);
    // Points into the static buffer, so the filter is still there when the dialog runs after this
    // function has returned.
    Dialog->lpstrFilter = BuildFileFilter(FilterDescription, DefaultExtension);
    // Used in both directions: it must hold a NUL-terminated name, possibly empty, before the
    // dialog runs, and receives the chosen path.
    Dialog->lpstrFile = FileBuffer;
    Dialog->nMaxFile = BufferSize;
    Dialog->lpstrTitle = Title;
    Dialog->lpstrDefExt = DefaultExtension;
    Dialog->Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
}

bool32 AskSaveFileName(HWND Owner, const char *Title, uint32 BufferSize, char *FileBuffer,
                       const char *FilterDescription, const char *DefaultExtension)
{
    return RunDialog(GetSaveFileNameA, "GetSaveFileName", OFN_OVERWRITEPROMPT, Owner, Title, BufferSize, FileBuffer,
                     FilterDescription, DefaultExtension);
}

bool32 AskOpenFileName(HWND Owner, const char *Title, uint32 BufferSize, char *FileBuffer,
                       const char *FilterDescription, const char *DefaultExtension)
{
    return RunDialog(GetOpenFileNameA, "GetOpenFileName", OFN_FILEMUSTEXIST, Owner, Title, BufferSize, FileBuffer,
                     FilterDescription, DefaultExtension);
}

// The shell picks the program by the file's type or the address's scheme.
void OpenWithShell(const char *PathOrAddress)
{
    ShellExecuteA(nullptr, "open", PathOrAddress, nullptr, "", SW_RESTORE);
}
