// Threads: CreateThread runs the start routine on a std::thread with a
// message queue of its own. When the routine returns, the thread's remaining
// windows are destroyed and messages still sent to it are answered with 0.

#include "standin/win32/window_table.h"

#include <chrono>
#include <thread>

namespace standin
{
namespace
{

// CreateThread makes this record and EndThread fills in the result. WaitForLayerThreads deletes it
// once three things hold: the thread has ended, a waiter has moved Runner out, and CloseHandle has
// cleared HandleOpen.
struct LayerThread
{
    std::thread Runner;
    DWORD Id = 0;
    DWORD ExitCode = STILL_ACTIVE;
    bool Ended = false;
    bool HandleOpen = true;
};

// Thread records by handle; guarded by the layer's lock.
std::map<uintptr_t, LayerThread *> &Threads()
{
    // Never freed, so a thread still running during static destruction finds the table intact.
    static auto *Table = new std::map<uintptr_t, LayerThread *>();
    return *Table;
}

uintptr_t NextThreadHandle = 0x80000;

void EndThread(LayerThread &Thread, DWORD ExitCode)
{
    // Comes before the lock is taken, because it locks the same non-recursive mutex itself.
    DestroyWindowsOfThisThread();
    std::unique_lock<std::mutex> Guard = LockState();
    ThreadQueue &Queue = CurrentQueue();
    Queue.Ended = true;
    while (!Queue.Incoming.empty())
    {
        CrossThreadSend *Send = Queue.Incoming.front();
        Queue.Incoming.pop_front();
        Send->Done = true;
        // Message.time carries the sender's thread id here, not a time; it selects the queue whose
        // owner is waiting for Done.
        QueueOf(Send->Message.time).Wakeup.notify_all();
    }
    Queue.Posted.clear();
    // Stored under the same lock as Ended, so a waiter that sees the end also sees the final code.
    Thread.ExitCode = ExitCode;
    Thread.Ended = true;
    State().ThreadsChanged.notify_all();
}

// The caller must hold the layer's lock. A closed handle counts as unknown even while its record
// remains.
LayerThread *FindThreadLocked(HANDLE Handle)
{
    auto Found = Threads().find((uintptr_t)Handle);
    return Found == Threads().end() || !Found->second->HandleOpen ? nullptr : Found->second;
}

} // namespace

void DestroyWindowsOfThisThread()
{
    // Handles are collected first because DestroyWindow changes the window table and cannot run
    // under this lock. Destroying one window may take others with it, hence the IsWindow check
    // before each.
    std::vector<HWND> TopLevel;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        for (auto &Entry : State().Windows)
            if (Entry.second->ThreadId == CurrentThreadId() && !(Entry.second->Style & WS_CHILD))
                TopLevel.push_back(Entry.second->Handle);
    }
    for (HWND Window : TopLevel)
        if (IsWindow(Window))
            DestroyWindow(Window);
}

bool WaitForLayerThreads(DWORD Milliseconds)
{
    std::vector<std::thread> Finished;
    bool AllEnded;
    {
        std::unique_lock<std::mutex> Guard = LockState();
        // With no threads recorded the condition holds at once, so the result is true even for 0
        // milliseconds.
        AllEnded = State().ThreadsChanged.wait_for(Guard, std::chrono::milliseconds(Milliseconds), [] {
            for (auto &Entry : Threads())
                if (!Entry.second->Ended)
                    return false;
            return true;
        });
        for (auto &Entry : Threads())
            if (Entry.second->Ended && Entry.second->Runner.joinable())
                Finished.push_back(std::move(Entry.second->Runner));
    }
    // The time limit covers only the wait for Ended. Threads that did end are joined even when
    // others timed out, and without the lock, so the layer stays usable meanwhile.
    for (std::thread &Runner : Finished)
        Runner.join();
    if (!AllEnded)
        return false;
    std::unique_lock<std::mutex> Guard = LockState();
    // Records whose handle is still open stay, so GetExitCodeThread keeps working on them.
    for (auto Entry = Threads().begin(); Entry != Threads().end();)
    {
        if (Entry->second->Ended && !Entry->second->Runner.joinable() && !Entry->second->HandleOpen)
        {
            delete Entry->second;
            Entry = Threads().erase(Entry);
        }
        else
            ++Entry;
    }
    return true;
}

int RunningLayerThreads()
{
    std::unique_lock<std::mutex> Guard = LockState();
    int Running = 0;
    for (auto &Entry : Threads())
        Running += Entry.second->Ended ? 0 : 1;
    return Running;
}

} // namespace standin

using namespace standin;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE Start, LPVOID Parameter,
                           DWORD Flags, LPDWORD ThreadId)
{
    // No creation flag is supported, so a request for a suspended start is refused too.
    if (!Start || Flags != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LayerThread *Thread = new LayerThread();
    Thread->Id = NewThreadId();
    uintptr_t Handle;
    {
        // The new thread waits for the lock before it touches the layer, so
        // its record is complete by then.
        std::unique_lock<std::mutex> Guard = LockState();
        Handle = NextThreadHandle;
        NextThreadHandle += 4;
        Threads()[Handle] = Thread;
        QueueOf(Thread->Id).StandinThread = true;
        Thread->Runner = std::thread([Thread, Start, Parameter] {
            // Must come first: Start and EndThread find their queue and windows through the
            // current thread id.
            AdoptThreadId(Thread->Id);
            DWORD ExitCode = Start(Parameter);
            EndThread(*Thread, ExitCode);
        });
    }
    // The routine may already be running by now, so it cannot count on the caller's variable being
    // filled.
    if (ThreadId)
        *ThreadId = Thread->Id;
    return (HANDLE)Handle;
}

BOOL WINAPI CloseHandle(HANDLE Object)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerThread *Thread = FindThreadLocked(Object);
    if (!Thread)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Closing neither stops the thread nor frees its record; a second close fails with
    // ERROR_INVALID_HANDLE.
    Thread->HandleOpen = false;
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE Object, DWORD Milliseconds)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerThread *Thread = FindThreadLocked(Object);
    if (!Thread)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto Ended = [Thread] { return Thread->Ended; };
    // INFINITE needs its own branch, since as a number it would be a timeout of about 49.7 days. A
    // time of 0 just polls.
    if (Milliseconds == INFINITE)
        State().ThreadsChanged.wait(Guard, Ended);
    else if (!State().ThreadsChanged.wait_for(Guard, std::chrono::milliseconds(Milliseconds), Ended))
        return WAIT_TIMEOUT;
    // A thread's handle is signalled once the thread has terminated, not when
    // its routine returns: the first waiter to see the end joins it.
    std::thread Finished;
    // Moving Runner out under the lock leaves it unjoinable, so exactly one waiter joins; later
    // ones return without joining.
    if (Thread->Runner.joinable() && Thread->Runner.get_id() != std::this_thread::get_id())
        Finished = std::move(Thread->Runner);
    Guard.unlock();
    if (Finished.joinable())
        Finished.join();
    return WAIT_OBJECT_0;
}

BOOL WINAPI GetExitCodeThread(HANDLE Object, LPDWORD ExitCode)
{
    // Does not wait: a running thread yields STILL_ACTIVE.
    std::unique_lock<std::mutex> Guard = LockState();
    LayerThread *Thread = FindThreadLocked(Object);
    if (!Thread || !ExitCode)
        return FALSE;
    *ExitCode = Thread->ExitCode;
    return TRUE;
}

DWORD WINAPI GetCurrentThreadId(void)
{
    return CurrentThreadId();
}
