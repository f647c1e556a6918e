#ifndef WIN32_TESSOM_MESSAGE_BOXES_H
#define WIN32_TESSOM_MESSAGE_BOXES_H

// The system's three message boxes, the open and save file dialogs and
// opening a document through the shell. The boxes share one 65536-byte text
// buffer and the dialogs one filter buffer: one box or dialog is prepared at
// a time, on the calling thread.

#include "rt/tessom_types.h"
#include "standin/win32/windows.h"

// The formatted text (cut to fit the shared buffer) in a task-modal box
// brought to the foreground; Owner may be null.
// "Tessom Notification", information icon, OK: the box's result.
int32 ShowNotification(HWND Owner, const char *Format, ...);
// "Tessom Query", question icon, Yes and No with No the default: true only
// when Yes was pressed.
bool32 AskQuery(HWND Owner, const char *Format, ...);
// "Tessom Fatal Error", stop sign, OK: the box's result.
int32 ShowFatalError(HWND Owner, const char *Format, ...);

enum MessageBoxFlags
{
    NotificationBoxFlags = 0x12040,
    QueryBoxFlags = 0x12124,
    FatalErrorBoxFlags = 0x12010
};

// The dialogs' filter in the static buffer: Description, "*." Extension,
// "All Files (*.*)" and "*.*", each NUL-terminated, then a second NUL.
// Texts too long for the buffer are cut.
const char *BuildFileFilter(const char *Description, const char *Extension);
// A zeroed dialog record for the owner and the process's main module with
// that title, file buffer, filter and default extension, asking for an
// existing path and leaving the current directory alone.
void InitFileDialog(OPENFILENAMEA *Dialog, HWND Owner, const char *Title, uint32 BufferSize, char *FileBuffer,
                    const char *FilterDescription, const char *DefaultExtension);
// Run the save dialog (confirming an overwrite) or the open dialog (for an
// existing file) with the buffer's contents as the proposed name; true when
// the user chose a file, whose path is then in the buffer. A cancel logs
// nothing; a failure of the dialog is logged as an error naming the call.
bool32 AskSaveFileName(HWND Owner, const char *Title, uint32 BufferSize, char *FileBuffer,
                       const char *FilterDescription, const char *DefaultExtension);
bool32 AskOpenFileName(HWND Owner, const char *Title, uint32 BufferSize, char *FileBuffer,
                       const char *FilterDescription, const char *DefaultExtension);

// Opens the path or address with the shell's "open" verb, shown restored;
// the result is not checked.
void OpenWithShell(const char *PathOrAddress);

#endif
