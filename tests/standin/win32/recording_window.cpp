/*
 * Records the messages that windows of one class receive and lets the running test answer them.
 * The window procedure is a plain callback without access to the fixture, so it finds the test
 * through a file-wide pointer and appends to a file-wide log. SetUp connects the two and TearDown
 * disconnects them. The query methods filter copies out of the log, in order of arrival.
 */
#include "tests/standin/win32/recording_window.h"

const char RecordingClass[] = "StandinRecordingWindow";

namespace
{

// Null outside a running test. Messages are then only logged and given the default handling.
WindowLayerTest *Current = nullptr;
std::vector<SeenMessage> Log;

LRESULT CALLBACK RecordingProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    SeenMessage Entry{Window, Message, WParam, LParam, nullptr, 0};
    // The NMHDR belongs to the sender and may be gone once the message is handled, so its fields
    // are copied now.
    if (Message == WM_NOTIFY && LParam)
    {
        Entry.NotifyFrom = ((NMHDR *)LParam)->hwndFrom;
        Entry.NotifyCode = ((NMHDR *)LParam)->code;
    }
    // Logged before React runs, so messages the test answers itself are recorded too.
    Log.push_back(Entry);
    if (Current && Current->React)
        if (std::optional<LRESULT> Answer = Current->React(Window, Message, WParam, LParam))
            return *Answer;
    return DefWindowProcA(Window, Message, WParam, LParam);
}

} // namespace

void WindowLayerTest::SetUp()
{
    // Registration happens once per process, because a class name can be registered only once,
    // whereas SetUp runs for each test.
    static bool Registered = false;
    if (!Registered)
    {
        // CS_DBLCLKS is needed for double-click messages. A system colour used as a background
        // brush is given as its index plus 1.
        WNDCLASSA Class = {CS_DBLCLKS, RecordingProcedure, 0, 8, GetModuleHandleA(nullptr), nullptr,
                           LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1), nullptr, RecordingClass};
        ASSERT_NE(0, RegisterClassA(&Class));
        Registered = true;
    }
    Current = this;
    Log.clear();
}

void WindowLayerTest::TearDown()
{
    // The test's reactions capture its locals, which are gone by now.
    React = nullptr;
    standin::ResetLayer();
    Current = nullptr;
    // Cleared last, so that whatever the reset adds is removed as well.
    Log.clear();
}

HWND WindowLayerTest::Frame(DWORD Style, HWND Owner, DWORD ExStyle)
{
    return CreateWindowExA(ExStyle, RecordingClass, "Frame", Style, 100, 50, 400, 300, Owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

HWND WindowLayerTest::Child(HWND Parent, int Id, DWORD Style)
{
    // For a child window the menu argument carries the control's id.
    return CreateWindowExA(0, RecordingClass, "Child", WS_CHILD | Style, 10, 10, 100, 50, Parent, (HMENU)(UINT_PTR)Id,
                           GetModuleHandleA(nullptr), nullptr);
}

HWND WindowLayerTest::Control(HWND Parent, const char *Class, const char *Text, DWORD Style, int Id, int Width,
                              int Height)
{
    return CreateWindowExA(0, Class, Text, WS_CHILD | WS_VISIBLE | Style, 10, 10, Width, Height, Parent,
                           (HMENU)(UINT_PTR)Id, GetModuleHandleA(nullptr), nullptr);
}

// A null window or a message of 0 matches everything, so WM_NULL, which is 0, cannot be picked out
// this way.
std::vector<SeenMessage> WindowLayerTest::Seen(HWND Window, UINT Message) const
{
    std::vector<SeenMessage> Result;
    for (const SeenMessage &Entry : Log)
        if ((!Window || Entry.Window == Window) && (!Message || Entry.Message == Message))
            Result.push_back(Entry);
    return Result;
}

std::vector<UINT> WindowLayerTest::MessagesOf(HWND Window) const
{
    std::vector<UINT> Result;
    for (const SeenMessage &Entry : Seen(Window))
        Result.push_back(Entry.Message);
    return Result;
}

std::vector<UINT> WindowLayerTest::CommandsFrom(HWND Parent, HWND Control) const
{
    std::vector<UINT> Result;
    // WM_COMMAND carries the control's handle in LParam and the notification code in the high word
    // of WParam.
    for (const SeenMessage &Entry : Seen(Parent, WM_COMMAND))
        if ((HWND)Entry.LParam == Control)
            Result.push_back(HIWORD(Entry.WParam));
    return Result;
}

std::vector<UINT> WindowLayerTest::NotificationsFrom(HWND Parent, HWND Control) const
{
    std::vector<UINT> Result;
    // Uses the sender and code saved on arrival, since the pointer in LParam may no longer be
    // valid.
    for (const SeenMessage &Entry : Seen(Parent, WM_NOTIFY))
        if (Entry.NotifyFrom == Control)
            Result.push_back(Entry.NotifyCode);
    return Result;
}

void WindowLayerTest::ClearSeen()
{
    Log.clear();
}
