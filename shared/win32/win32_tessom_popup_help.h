#ifndef WIN32_TESSOM_POPUP_HELP_H
#define WIN32_TESSOM_POPUP_HELP_H

// The pop-up help window: a small unowned pop-up at a point of the screen
// with a name and a description on the info colours, opened by F1 or the
// caption's help button. It holds the mouse capture while it exists, and
// any key or mouse-button press closes it.

#include "shared/win32/win32_tessom_requester_layout.h"

// Opens a 320-pixel wide pop-up at screen point (X, Y), as high as the
// word-wrapped description needs. The pop-up keeps copies of the texts and
// of the scheme (it may outlive the window that opened it); null texts show
// as empty. Returns the pop-up, or null when it cannot be made.
HWND ShowPopupHelp(int32 X, int32 Y, const char *Name, const char *Description, const LayoutScheme *Scheme);

#endif
