#ifndef WIN32_TESSOM_DOWNCAST_H
#define WIN32_TESSOM_DOWNCAST_H

// The casting console: a small top-level window, "Tessom Casting Console",
// owned by the host's main window, that runs its message loop on a thread of
// its own and so stays responsive while the host is busy. It has no
// controls. Each start opens one more console on one more thread; a console
// lives until the user closes it or the plug-in is unloaded.

#include "rt/tessom_types.h"
#include "standin/win32/windows.h"

struct CastingConsoleStart
{
    HWND Parent;
    HINSTANCE Instance;
};

// Starts a console thread with a copy of the values (from the language's own
// allocation, released by the thread). When the thread cannot be created
// nothing is shown and nothing is reported.
void StartCastingConsole(const CastingConsoleStart *Values);

// Closes every console still open and waits for its thread to end, so that
// no console runs code of a plug-in being unloaded. Call before unloading;
// consoles started afterwards are again closed by the next call.
void CloseCastingConsoles(void);

// The thread procedure (returns 0) and the window procedure.
DWORD WINAPI CastingConsoleThread(LPVOID StartRecord);
LRESULT CALLBACK CastingConsoleWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

#endif
