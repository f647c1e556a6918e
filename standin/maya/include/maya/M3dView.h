#ifndef MAYA_M3DVIEW_H
#define MAYA_M3DVIEW_H

// The host's windows. The host program runs without windows: the main window
// is whatever handle the host was given (null by default).

typedef void *MWindow;

class M3dView
{
public:
    static MWindow applicationShell();
    // Host side: sets the handle that applicationShell gives.
    static void setApplicationShell(MWindow Window);
};

#endif
