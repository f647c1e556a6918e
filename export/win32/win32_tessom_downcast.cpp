// The casting console: its thread, its window and the record of the
// consoles still running, which the plug-in's unloading closes and joins.

#include "export/win32/win32_tessom_downcast.h"

#include "shared/win32/win32_tessom_window_utilities.h"

#include <list>
#include <mutex>
#include <new>

namespace
{

const char ConsoleClassName[] = "CastingConsoleClass";
const char ConsoleTitle[] = "Tessom Casting Console";

enum : DWORD
{
    ConsoleClassStyle = 0x23,       // CS_VREDRAW | CS_HREDRAW | CS_OWNDC
    ConsoleWindowStyle = 0x96CF0000 // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION |
                                    // WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
};

enum
{
    ConsoleIconResource = 101,
    ConsoleX = 100,
    ConsoleY = 100,
    ConsoleWidth = 540,
    ConsoleHeight = 380
};

// A console thread as the plug-in knows it: its handle, for the join at
// unloading, and its window once it exists.
struct ConsoleThread
{
    HANDLE Thread;
    HWND Window;
    bool CloseRequested;
};

std::mutex ConsolesLock;
std::list<ConsoleThread> &Consoles()
{
    static auto *Running = new std::list<ConsoleThread>();
    return *Running;
}

// What the console thread owns: the start values and its entry above.
struct ConsoleStartRecord
{
    CastingConsoleStart Values;
    ConsoleThread *Entry;
};

// On the console thread's stack, kept in the window's user-data word.
struct ConsoleState
{
    int32 Running;
    HWND Parent;
};

// Re-enables the parent however the handling of a command ends.
class ParentDisabled
{
public:
    explicit ParentDisabled(HWND Window) : Parent(Window) { EnableWindow(Parent, FALSE); }
    ~ParentDisabled() { EnableWindow(Parent, TRUE); }
    ParentDisabled(const ParentDisabled &) = delete;
    ParentDisabled &operator=(const ParentDisabled &) = delete;

private:
    HWND Parent;
};

void RegisterConsoleClass(HINSTANCE Instance)
{
    WNDCLASSEXA Class = {};
    Class.cbSize = sizeof(WNDCLASSEXA);
    Class.style = ConsoleClassStyle;
    Class.lpfnWndProc = CastingConsoleWindowProc;
    Class.hInstance = Instance;
    Class.hIcon = LoadIconA(Instance, MAKEINTRESOURCEA(ConsoleIconResource));
    Class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    Class.lpszClassName = ConsoleClassName;
    // A class left registered by an earlier console is simply reused.
    RegisterClassExA(&Class);
}

// Makes the window known to the unloading, or closes it at once when the
// unloading has already asked.
void PublishConsoleWindow(ConsoleThread *Entry, HWND Window)
{
    std::lock_guard<std::mutex> Guard(ConsolesLock);
    Entry->Window = Window;
    if (Entry->CloseRequested)
    {
        PostMessageA(Window, WM_CLOSE, 0, 0);
    }
}

void WithdrawConsoleWindow(ConsoleThread *Entry)
{
    std::lock_guard<std::mutex> Guard(ConsolesLock);
    Entry->Window = nullptr;
}

// Closes the handles of console threads that have ended.
void ForgetEndedConsolesLocked()
{
    for (auto Entry = Consoles().begin(); Entry != Consoles().end();)
    {
        if (WaitForSingleObject(Entry->Thread, 0) == WAIT_OBJECT_0)
        {
            CloseHandle(Entry->Thread);
            Entry = Consoles().erase(Entry);
        }
        else
        {
            ++Entry;
        }
    }
}

void PaintConsole(HWND Window)
{
    PAINTSTRUCT Paint;
    HDC Context = BeginPaint(Window, &Paint);
    if (Context)
    {
        FillRect(Context, &Paint.rcPaint, SystemColors.GetSystemColorBrush(COLOR_BTNFACE));
    }
    EndPaint(Window, &Paint);
}

} // namespace

void StartCastingConsole(const CastingConsoleStart *Values)
{
    ConsoleStartRecord *Record = new (std::nothrow) ConsoleStartRecord();
    if (!Record)
    {
        return;
    }
    Record->Values = *Values;
    std::lock_guard<std::mutex> Guard(ConsolesLock);
    ForgetEndedConsolesLocked();
    Consoles().push_back(ConsoleThread{nullptr, nullptr, false});
    Record->Entry = &Consoles().back();
    HANDLE Thread = CreateThread(nullptr, 0, CastingConsoleThread, Record, 0, nullptr);
    if (!Thread)
    {
        Consoles().pop_back();
        delete Record;
        return;
    }
    Consoles().back().Thread = Thread;
}

void CloseCastingConsoles(void)
{
    std::list<ConsoleThread> Closing;
    {
        std::lock_guard<std::mutex> Guard(ConsolesLock);
        for (ConsoleThread &Entry : Consoles())
        {
            Entry.CloseRequested = true;
            if (Entry.Window)
            {
                PostMessageA(Entry.Window, WM_CLOSE, 0, 0);
            }
        }
    }
    // The threads touch only their own entries, which stay in place until
    // they have ended.
    std::list<HANDLE> Threads;
    {
        std::lock_guard<std::mutex> Guard(ConsolesLock);
        for (ConsoleThread &Entry : Consoles())
        {
            Threads.push_back(Entry.Thread);
        }
    }
    for (HANDLE Thread : Threads)
    {
        WaitForSingleObject(Thread, INFINITE);
    }
    std::lock_guard<std::mutex> Guard(ConsolesLock);
    ForgetEndedConsolesLocked();
}

DWORD WINAPI CastingConsoleThread(LPVOID StartRecord)
{
    ConsoleStartRecord *Record = static_cast<ConsoleStartRecord *>(StartRecord);
    HINSTANCE Instance = Record->Values.Instance;
    RegisterConsoleClass(Instance);
    ConsoleState State = {1, Record->Values.Parent};
    HWND Window = CreateWindowExA(0, ConsoleClassName, ConsoleTitle, ConsoleWindowStyle, ConsoleX, ConsoleY,
                                  ConsoleWidth, ConsoleHeight, State.Parent, nullptr, Instance, &State);
    if (Window)
    {
        PublishConsoleWindow(Record->Entry, Window);
        MSG Message;
        while (State.Running && GetMessageA(&Message, Window, 0, 0) > 0)
        {
            TranslateMessage(&Message);
            DispatchMessageA(&Message);
        }
    }
    WithdrawConsoleWindow(Record->Entry);
    delete Record;
    return 0;
}

LRESULT CALLBACK CastingConsoleWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    ConsoleState *State = reinterpret_cast<ConsoleState *>(GetWindowLongA(Window, GWL_USERDATA));
    switch (Message)
    {
    case WM_CREATE:
    {
        void *Creation = reinterpret_cast<CREATESTRUCTA *>(LParam)->lpCreateParams;
        if (!Creation)
        {
            return -1;
        }
        SetWindowLongA(Window, GWL_USERDATA, (LONG) reinterpret_cast<LONG_PTR>(Creation));
        return 0;
    }
    case WM_DESTROY:
        if (State)
        {
            State->Running = 0;
        }
        return 0;
    case WM_PAINT:
        PaintConsole(Window);
        return 0;
    case WM_CLOSE:
        DestroyWindow(Window);
        return 0;
    case WM_COMMAND:
        if (State)
        {
            ParentDisabled Guard(State->Parent);
        }
        return 0;
    default:
        return DefWindowProcA(Window, Message, WParam, LParam);
    }
}
