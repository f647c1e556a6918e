// Sending, posting and retrieving messages, the per-thread queues, timers on
// the layer's clock, painting requests and the default window procedure.

#include "standin/win32/window_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace standin
{
namespace
{

// Decides what each thread's message loop sees next, with all queues, timers and paint requests
// kept in one state under one lock. A retrieval looks in a fixed order: sends from other threads,
// posted messages, the quit flag, paint requests, due timers and then queued user actions. Only
// when all of these are empty does it return, wait or abort. Window procedures and user actions
// run with the lock released, because they call back into these functions, and so the loop starts
// again from the top after each one. A send to another thread puts a pointer to the sender's own
// record in the target queue and waits for it to be marked done.
bool IsDescendantLocked(HWND Window, HWND Ancestor)
{
    WindowRecord *Record = FindWindowRecord(Window);
    while (Record)
    {
        if (Record->Handle == Ancestor)
            return true;
        // The climb stops at the first window that is not a child, so a dialog's owner does not
        // count as its ancestor.
        if (!(Record->Style & WS_CHILD))
            return false;
        Record = FindWindowRecord(Record->Parent);
    }
    return false;
}

// A filter of -1 accepts only messages without a window, null accepts messages for any window, and
// a real handle accepts that window and its descendants. First and Last of 0 turn the range test
// off; otherwise both ends are included, so 0x100 to 0x108 lets 0x108 through.
bool MatchesFilter(HWND Window, UINT Message, HWND Filter, UINT First, UINT Last)
{
    if (Filter == (HWND)-1 && Window)
        return false;
    if (Filter && Filter != (HWND)-1 && !IsDescendantLocked(Window, Filter))
        return false;
    if (First == 0 && Last == 0)
        return true;
    return Message >= First && Message <= Last;
}

// Handles one message sent from another thread; the lock is held on entry
// and on return.
void DeliverIncomingSend(ThreadQueue &Queue, std::unique_lock<std::mutex> &Guard)
{
    CrossThreadSend *Send = Queue.Incoming.front();
    // The entry leaves the queue before the lock is released. A procedure that runs its own
    // message loop would otherwise find the same send at the front and deliver it again.
    Queue.Incoming.pop_front();
    WindowRecord *Record = FindWindowRecord(Send->Message.hwnd);
    // The procedure is read under the lock, since the record may be gone once the lock is
    // released.
    WNDPROC Procedure = Record ? Record->Procedure : nullptr;
    Guard.unlock();
    LRESULT Result = CallProcedure(Procedure, Send->Message.hwnd, Send->Message.message, Send->Message.wParam,
                                   Send->Message.lParam);
    Guard.lock();
    // The result is stored before Done, both under the lock, so a sender that sees Done also sees
    // the result.
    Send->Result = Result;
    Send->Done = true;
    // The time field of a cross-thread send holds the sender's thread id, which picks the queue to
    // wake.
    QueueOf(Send->Message.time).Wakeup.notify_all();
}

// Tells whether some other thread of the layer is still alive and could yet produce a message.
// TakeMessage uses it to tell a wait that may end from one that cannot.
bool OtherLayerThreadRunning(DWORD Self)
{
    for (auto &Entry : State().Queues)
        if (Entry.first != Self && Entry.second->StandinThread && !Entry.second->Ended)
            return true;
    return false;
}

// Builds a paint message without clearing the request, whether or not the caller removes messages.
// The same window is reported again until its update is validated, so a handler that does not
// validate keeps its loop busy. Hidden windows are passed over but keep their request.
bool TakePaint(ThreadQueue &Queue, MSG &Message, HWND Filter, UINT First, UINT Last)
{
    for (uintptr_t Handle : State().Unpainted)
    {
        // The record is used without a null test, so a handle must leave Unpainted before its
        // window record goes away.
        WindowRecord &Record = *FindWindowRecord((HWND)Handle);
        if (Record.ThreadId != Queue.ThreadId || !VisibleWithAncestors(Record))
            continue;
        if (!MatchesFilter(Record.Handle, WM_PAINT, Filter, First, Last))
            continue;
        Message = MSG{Record.Handle, WM_PAINT, 0, 0, State().Clock, State().CursorPosition};
        return true;
    }
    return false;
}

bool TakeTimer(ThreadQueue &Queue, MSG &Message, HWND Filter, UINT First, UINT Last, bool Remove)
{
    LayerState &Layer = State();
    // Timers are tried in list order, not by the earliest due time.
    for (Timer &Entry : Layer.Timers)
    {
        if (Entry.ThreadId != Queue.ThreadId || Entry.Due > Layer.Clock)
            continue;
        if (!MatchesFilter(Entry.Window, WM_TIMER, Filter, First, Last))
            continue;
        Message = MSG{Entry.Window, WM_TIMER, Entry.Id, (LPARAM)Entry.Function, Layer.Clock, Layer.CursorPosition};
        // The next due time counts from now and not from the missed one, so late ticks collapse
        // into a single message. With an interval of 100 due at 1000 and the clock at 1350, one
        // message is returned and the next is due at 1450. A peek that does not remove leaves the
        // timer due.
        if (Remove)
            Entry.Due = Layer.Clock + Entry.Interval;
        return true;
    }
    return false;
}

[[noreturn]] void AbortWaitingForever()
{
    std::fprintf(stderr, "standin window layer: GetMessage would wait forever: the thread has no message, "
                         "no queued user action and no other layer thread that could post one\n");
    std::fflush(stderr);
    std::abort();
}

} // namespace

// The shared core of GetMessageA, PeekMessageA and WaitMessage. False is possible only when Wait
// is false; with Wait set it returns with a message, lets an action's exception through, or ends
// the process. RunActions allows queued user actions to run when nothing else is ready.
bool TakeMessage(MSG &Message, HWND Filter, UINT First, UINT Last, bool Remove, bool RunActions, bool Wait)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    ThreadQueue &Queue = CurrentQueue();
    for (;;)
    {
        // Sends come first and ignore the filter, because another thread is blocked until each is
        // answered.
        if (!Queue.Incoming.empty())
        {
            DeliverIncomingSend(Queue, Guard);
            continue;
        }
        for (auto Entry = Queue.Posted.begin(); Entry != Queue.Posted.end(); ++Entry)
        {
            // Messages that do not match stay queued in their order for a later call with another
            // filter.
            if (!MatchesFilter(Entry->hwnd, Entry->message, Filter, First, Last))
                continue;
            Message = *Entry;
            if (Remove)
                Queue.Posted.erase(Entry);
            Queue.MessageTime = (LONG)Message.time;
            return true;
        }
        // The quit flag also ignores the filter, but it is reached only when no posted message
        // matches. A peek without removal leaves the flag set, so the next call reports it again.
        if (Queue.QuitPosted)
        {
            Message = MSG{nullptr, WM_QUIT, (WPARAM)Queue.QuitCode, 0, Layer.Clock, Layer.CursorPosition};
            if (Remove)
                Queue.QuitPosted = false;
            return true;
        }
        // Paint goes before timers, so a timer that is always due cannot hold back painting.
        if (TakePaint(Queue, Message, Filter, First, Last) || TakeTimer(Queue, Message, Filter, First, Last, Remove))
        {
            Queue.MessageTime = (LONG)Message.time;
            return true;
        }
        // The running flag keeps a message loop started inside an action, such as a modal
        // dialog's, from starting the next action before this one has finished.
        if (RunActions && !Queue.RunningUserAction && !Queue.UserActions.empty())
        {
            // The action is moved out and popped while the lock is held, so it runs once and may
            // queue further actions itself.
            std::function<void()> Action = std::move(Queue.UserActions.front());
            Queue.UserActions.pop_front();
            Queue.RunningUserAction = true;
            Guard.unlock();
            try
            {
                Action();
            }
            catch (...)
            {
                // An action may throw through the loop that ran it (a test's
                // fault); later actions must still run.
                Guard.lock();
                Queue.RunningUserAction = false;
                throw;
            }
            Guard.lock();
            Queue.RunningUserAction = false;
            // The user's input reaches the platform's loops as messages, so a
            // loop that checks a flag between messages sees what the action
            // did: an unfiltered retrieval returns WM_NULL when nothing else
            // came of it.
            if (!Filter && First == 0 && Last == 0 && Queue.Posted.empty() && Queue.Incoming.empty())
            {
                Message = MSG{nullptr, WM_NULL, 0, 0, Layer.Clock, Layer.CursorPosition};
                return true;
            }
            continue;
        }
        if (!Wait)
            return false;
        // A thread that the layer did not start, with no other layer thread running, has nobody
        // left to wake it. AnswerWaitingWindow gets one chance to change that; if it reports
        // success the queues are checked again, otherwise the process aborts with a message
        // instead of hanging.
        if (!Queue.StandinThread && !OtherLayerThreadRunning(Queue.ThreadId))
        {
            Guard.unlock();
            bool Answered = AnswerWaitingWindow();
            Guard.lock();
            if (!Answered)
                AbortWaitingForever();
            continue;
        }
        // The wait is limited to 50 milliseconds, so changes made without a notification, such as
        // another thread ending, are still noticed on the next pass.
        Queue.Wakeup.wait_for(Guard, std::chrono::milliseconds(50));
    }
}

} // namespace standin

using namespace standin;

LRESULT WINAPI SendMessageA(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
    {
        Guard.unlock();
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Copied while the record is protected; the call below runs without the lock, so the procedure
    // can send messages and destroy windows.
    WNDPROC Procedure = Record->Procedure;
    DWORD Self = CurrentThreadId();
    if (Record->ThreadId == Self)
    {
        Guard.unlock();
        return CallProcedure(Procedure, Window, Message, WParam, LParam);
    }
    // Another thread's window: the message waits in that thread's queue until
    // the thread takes its messages; meanwhile this thread answers messages
    // sent to it. The sender's id travels in the time field.
    ThreadQueue &Target = QueueOf(Record->ThreadId);
    // An ended thread will not take its messages again, so the send returns 0 at once instead of
    // queueing.
    if (Target.Ended)
        return 0;
    // This record lives on the sender's stack and the target queue holds only its address, so the
    // function must not return while that address is still queued.
    CrossThreadSend Send;
    Send.Message = MSG{Window, Message, WParam, LParam, Self, {0, 0}};
    Target.Incoming.push_back(&Send);
    Target.Wakeup.notify_all();
    ThreadQueue &Mine = CurrentQueue();
    while (!Send.Done)
    {
        // Answering incoming sends here prevents a deadlock when two threads send to each other at
        // the same time: each one handles the other's message while it waits for its own.
        if (!Mine.Incoming.empty())
        {
            DeliverIncomingSend(Mine, Guard);
            continue;
        }
        // The target ended before replying. The pointer is taken out of its queue, since it would
        // dangle after the return, and the record's initial result is passed back.
        if (Target.Ended)
        {
            Target.Incoming.erase(std::remove(Target.Incoming.begin(), Target.Incoming.end(), &Send),
                                  Target.Incoming.end());
            break;
        }
        Mine.Wakeup.wait_for(Guard, std::chrono::milliseconds(50));
    }
    return Send.Result;
}

BOOL WINAPI PostMessageA(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    DWORD Thread = CurrentThreadId();
    // Without a window the message goes to the calling thread's own queue.
    if (Window)
    {
        WindowRecord *Record = FindWindowRecord(Window);
        if (!Record)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        Thread = Record->ThreadId;
    }
    ThreadQueue &Queue = QueueOf(Thread);
    Queue.Posted.push_back(MSG{Window, Message, WParam, LParam, Layer.Clock, Layer.CursorPosition});
    Queue.Wakeup.notify_all();
    return TRUE;
}

BOOL WINAPI PostThreadMessageA(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    auto Found = Layer.Queues.find(ThreadId);
    // The thread must already have a queue that has not ended; the lookup does not create one.
    if (Found == Layer.Queues.end() || Found->second->Ended)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Found->second->Posted.push_back(MSG{nullptr, Message, WParam, LParam, Layer.Clock, Layer.CursorPosition});
    Found->second->Wakeup.notify_all();
    return TRUE;
}

void WINAPI PostQuitMessage(int ExitCode)
{
    std::unique_lock<std::mutex> Guard = LockState();
    ThreadQueue &Queue = CurrentQueue();
    // Quitting is a flag and not a queue entry, so matching messages that are already posted are
    // still retrieved first. A second call before retrieval only replaces the exit code.
    Queue.QuitPosted = true;
    Queue.QuitCode = ExitCode;
}

BOOL WINAPI PeekMessageA(LPMSG Message, HWND Window, UINT First, UINT Last, UINT Remove)
{
    if (!Message)
        return FALSE;
    // A peek does not wait, but it may run one or more user actions, and an unfiltered one can
    // then return true with WM_NULL.
    return TakeMessage(*Message, Window, First, Last, (Remove & PM_REMOVE) != 0, true, false) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG Message, HWND Window, UINT First, UINT Last)
{
    // Failure is -1, which differs from the 0 for WM_QUIT, so a loop that tests only for nonzero
    // keeps going on an error. The filter value -1 is exempt from the window check because it
    // names no window.
    if (!Message || (Window && Window != (HWND)-1 && !IsWindow(Window)))
    {
        SetLastError(Message ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    TakeMessage(*Message, Window, First, Last, true, true, true);
    return Message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI WaitMessage(void)
{
    MSG Message;
    // Nothing is removed, so a posted message that ended the wait is still there for the next
    // retrieval.
    TakeMessage(Message, nullptr, 0, 0, false, true, true);
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG *)
{
    // The test driver delivers characters itself.
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG *Message)
{
    if (!Message)
        return 0;
    // A timer set with a callback carries it in lParam and skips the window procedure, which also
    // lets timers without a window work.
    if (Message->message == WM_TIMER && Message->lParam)
    {
        TIMERPROC Function = (TIMERPROC)Message->lParam;
        Function(Message->hwnd, WM_TIMER, Message->wParam, GetTickCount());
        return 0;
    }
    if (!Message->hwnd)
        return 0;
    WNDPROC Procedure = nullptr;
    bool Mine = false;
    WithWindow(Message->hwnd, [&](WindowRecord &Record) {
        Procedure = Record.Procedure;
        Mine = Record.ThreadId == CurrentThreadId();
    });
    // A window is dispatched only on its own thread; a message for another thread's window, or for
    // one destroyed since retrieval, gives 0.
    if (!Procedure || !Mine)
        return 0;
    return CallProcedure(Procedure, Message->hwnd, Message->message, Message->wParam, Message->lParam);
}

LRESULT WINAPI CallWindowProcA(WNDPROC Procedure, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    return CallProcedure(Procedure, Window, Message, WParam, LParam);
}

BOOL WINAPI InSendMessage(void)
{
    return FALSE;
}

// Timers ----------------------------------------------------------------------

UINT_PTR WINAPI SetTimer(HWND Window, UINT_PTR Id, UINT Elapse, TIMERPROC Function)
{
    std::unique_lock<std::mutex> Guard = LockState();
    LayerState &Layer = State();
    if (Window)
    {
        WindowRecord *Record = FindWindowRecord(Window);
        // A timer can be set only for a window of the calling thread. Without a window the id
        // passed in is ignored and a new one is assigned.
        if (!Record || Record->ThreadId != CurrentThreadId())
        {
            SetLastError(Record ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    else
        Id = Layer.NextTimerId++;
    // Short intervals are raised to the platform's minimum of 10, so a request for 1 at clock 5000
    // comes due at 5010.
    Elapse = std::max<UINT>(Elapse, USER_TIMER_MINIMUM);
    // The window and id together identify a timer. Setting the same pair again restarts the
    // existing entry with the new interval and callback and adds no second one.
    for (Timer &Entry : Layer.Timers)
        if (Entry.Window == Window && Entry.Id == Id)
        {
            Entry.Interval = Elapse;
            Entry.Due = Layer.Clock + Elapse;
            Entry.Function = Function;
            return Id ? Id : 1;
        }
    Layer.Timers.push_back(Timer{Window, Id, Elapse, Layer.Clock + Elapse, Function, CurrentThreadId()});
    // Zero means failure to the caller, so a timer with id 0 reports 1. It is still stored under
    // 0, and KillTimer has to be given 0 to find it.
    return Id ? Id : 1;
}

BOOL WINAPI KillTimer(HWND Window, UINT_PTR Id)
{
    std::unique_lock<std::mutex> Guard = LockState();
    auto &Timers = State().Timers;
    for (auto Entry = Timers.begin(); Entry != Timers.end(); ++Entry)
        if (Entry->Window == Window && Entry->Id == Id)
        {
            // Erasing invalidates the iterator, so the function returns at once; SetTimer keeps
            // each pair unique, so there is no second match to look for.
            Timers.erase(Entry);
            return TRUE;
        }
    return FALSE;
}

DWORD WINAPI GetTickCount(void)
{
    std::unique_lock<std::mutex> Guard = LockState();
    // This is the layer's clock, the same one that due times and message times use, so tests of
    // elapsed time agree with the timers.
    return State().Clock;
}

LONG WINAPI GetMessageTime(void)
{
    std::unique_lock<std::mutex> Guard = LockState();
    // Holds the time of the last posted, paint or timer message retrieved; WM_QUIT and the WM_NULL
    // after an action leave it unchanged.
    return CurrentQueue().MessageTime;
}

// Painting requests ---------------------------------------------------------------

BOOL WINAPI InvalidateRect(HWND Window, const RECT *Rect, BOOL Erase)
{
    std::unique_lock<std::mutex> Guard = LockState();
    if (!Window)
    {
        // A null window invalidates each window of the calling thread, and the rectangle and erase
        // arguments are ignored.
        for (auto &Entry : State().Windows)
            if (Entry.second->ThreadId == CurrentThreadId())
                InvalidateLocked(*Entry.second, false);
        return TRUE;
    }
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
        return FALSE;
    RECT Client = ClientRectOf(*Record);
    // The client rectangle is moved to the origin, because update areas are in client coordinates:
    // 10,30 to 210,130 becomes 0,0 to 200,100.
    RECT Area = {0, 0, Client.right - Client.left, Client.bottom - Client.top};
    if (Rect)
    {
        RECT Clipped;
        // A rectangle wholly outside the client area counts as success but leaves no paint
        // request.
        if (!IntersectRect(&Clipped, Rect, &Area))
            return TRUE;
        Area = Clipped;
    }
    if (Area.right <= Area.left || Area.bottom <= Area.top)
        return TRUE;
    // One bounding rectangle is kept per window. Adding 50,50 to 60,60 to a pending 0,0 to 10,10
    // gives 0,0 to 60,60, including the untouched space between them.
    if (Record->HasUpdate)
        UnionRect(&Record->Update, &Record->Update, &Area);
    else
        Record->Update = Area;
    SetUpdatePending(*Record, true);
    // Once requested, erasing stays requested, even if a later call passes FALSE.
    Record->EraseUpdate = Record->EraseUpdate || Erase;
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND Window, const RECT *Rect)
{
    std::unique_lock<std::mutex> Guard = LockState();
    WindowRecord *Record = FindWindowRecord(Window);
    if (!Record)
        return FALSE;
    // The request is cleared only by a rectangle that covers all of it. With 0,0 to 60,60 pending,
    // validating 0,0 to 60,30 changes nothing, so the window is repainted in full and not too
    // little.
    bool Covers = !Rect || (Rect->left <= Record->Update.left && Rect->top <= Record->Update.top &&
                            Rect->right >= Record->Update.right && Rect->bottom >= Record->Update.bottom);
    if (Covers)
    {
        SetUpdatePending(*Record, false);
        Record->EraseUpdate = false;
    }
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND Window)
{
    bool Pending = false;
    // A hidden window is not painted now, but its request stays pending for when it is shown.
    if (!WithWindow(Window, [&](WindowRecord &Record) { Pending = Record.HasUpdate && VisibleWithAncestors(Record); }))
        return FALSE;
    // Sent after WithWindow has returned, because SendMessageA takes the state lock itself. It
    // goes straight to the procedure and does not pass through the posted messages.
    if (Pending)
        SendMessageA(Window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND Window, LPRECT Rect, BOOL)
{
    bool Pending = false;
    WithWindow(Window, [&](WindowRecord &Record) {
        Pending = Record.HasUpdate;
        // The rectangle is set to empty when nothing is pending, so the caller does not read stale
        // values.
        if (Rect)
            *Rect = Record.HasUpdate ? Record.Update : RECT{0, 0, 0, 0};
    });
    return Pending ? TRUE : FALSE;
}

// The default window procedure ---------------------------------------------------------

static void ForwardHelp(HWND Window, LPARAM Info)
{
    HWND Target = nullptr;
    // Help goes from a child to its parent and from other windows to their owner. Each default
    // procedure on the way does the same, so the request climbs until a window handles it or none
    // is left.
    WithWindow(Window, [&](WindowRecord &Record) { Target = (Record.Style & WS_CHILD) ? Record.Parent : Record.Owner; });
    if (Target)
        SendMessageA(Target, WM_HELP, 0, Info);
}

static void RaiseHelpFromKey(HWND Window)
{
    HELPINFO Info = {};
    Info.cbSize = sizeof(HELPINFO);
    Info.iContextType = HELPINFO_WINDOW;
    Info.iCtrlId = GetDlgCtrlID(Window);
    Info.hItemHandle = Window;
    GetCursorPos(&Info.MousePos);
    // The request goes to the window itself first, so its own procedure can answer before the
    // default handling passes it on. Info can live on the stack because the send waits for the
    // reply.
    SendMessageA(Window, WM_HELP, 0, (LPARAM)&Info);
}

static LRESULT DefaultSetCursor(HWND Window, WPARAM WParam, LPARAM LParam)
{
    HWND Parent = nullptr;
    HCURSOR Cursor = nullptr;
    WithWindow(Window, [&](WindowRecord &Record) {
        if (Record.Style & WS_CHILD)
            Parent = Record.Parent;
        Cursor = Record.Class->Cursor;
    });
    // The parent is asked first, and a nonzero answer stops here. As the parent's default handling
    // asks its own parent, the outermost window gets the first say.
    if (Parent && SendMessageA(Parent, WM_SETCURSOR, WParam, LParam))
        return TRUE;
    // The low word of lParam is the hit-test code. Outside the client area the cursor is left
    // alone and FALSE tells the caller that nobody set it.
    if (LOWORD(LParam) != HTCLIENT)
        return FALSE;
    SetCursor(Cursor);
    return TRUE;
}

static LRESULT DefaultControlColor(UINT Message, WPARAM WParam)
{
    HDC Context = (HDC)WParam;
    bool EditLike = Message == WM_CTLCOLOREDIT || Message == WM_CTLCOLORLISTBOX;
    int Background = EditLike ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(Context, GetSysColor(EditLike ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(Context, GetSysColor(Background));
    // The brush fills the area behind the text and matches the background colour set above, except
    // for scroll bars, which have their own. It is a system brush, so the caller must not delete
    // it.
    return (LRESULT)GetSysColorBrush(Message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : Background);
}

LRESULT WINAPI DefWindowProcA(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message)
    {
    case WM_NCCREATE: {
        const CREATESTRUCTA *Create = (const CREATESTRUCTA *)LParam;
        // A name may be an integer resource id packed into the pointer, below 0x10000; reading
        // that as a string would crash.
        if (Create && Create->lpszName && !IS_INTRESOURCE(Create->lpszName))
        {
            std::string Text = Create->lpszName;
            WithWindow(Window, [&](WindowRecord &Record) { Record.Text = Text; });
        }
        // Returning FALSE here would make window creation fail.
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(Window);
        return 0;
    case WM_SETTEXT: {
        std::string Text = LParam ? (const char *)LParam : "";
        WithWindow(Window, [&](WindowRecord &Record) {
            Record.Text = Text;
            // Only a child shows its text inside its client area as a control does, so only a
            // child is repainted.
            if (Record.Style & WS_CHILD)
                InvalidateLocked(Record, false);
        });
        return TRUE;
    }
    case WM_GETTEXT: {
        std::string Text;
        WithWindow(Window, [&](WindowRecord &Record) { Text = Record.Text; });
        CopyText(Text, (LPSTR)LParam, (int)WParam);
        // The count leaves out the terminator: a text of 7 characters with a buffer of 5 gives 4.
        // Testing the size first keeps WParam - 1 from wrapping around when the size is 0.
        return (int)WParam > 0 && LParam ? (LRESULT)std::min<size_t>(Text.size(), WParam - 1) : 0;
    }
    case WM_GETTEXTLENGTH: {
        LRESULT Length = 0;
        WithWindow(Window, [&](WindowRecord &Record) { Length = (LRESULT)Record.Text.size(); });
        return Length;
    }
    case WM_PAINT: {
        PAINTSTRUCT Paint;
        // Nothing is drawn, but the begin and end pair validates the window. Without it TakePaint
        // would report the same request again and again.
        BeginPaint(Window, &Paint);
        EndPaint(Window, &Paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH Background = nullptr;
        RECT Client = {0, 0, 0, 0};
        WithWindow(Window, [&](WindowRecord &Record) { Background = Record.Class->Background; });
        // Returning 0 tells the caller that the background was not erased, which leaves it to the
        // window's own painting.
        if (!Background)
            return 0;
        GetClientRect(Window, &Client);
        FillRect((HDC)WParam, &Client, Background);
        return 1;
    }
    case WM_SYSCOMMAND:
        // The low four bits of the command are used by the system and must be masked off: 0xF063
        // still means SC_CLOSE, 0xF060.
        switch (WParam & 0xFFF0)
        {
        case SC_CLOSE:
            // Closing goes through WM_CLOSE and does not destroy the window directly, so its
            // procedure can ask or refuse.
            SendMessageA(Window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(Window, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(Window, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(Window, SW_RESTORE);
            break;
        }
        return 0;
    case WM_HELP:
        ForwardHelp(Window, LParam);
        return TRUE;
    case WM_KEYDOWN:
        if (WParam == VK_F1)
            RaiseHelpFromKey(Window);
        return 0;
    case WM_SETCURSOR:
        return DefaultSetCursor(Window, WParam, LParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return DefaultControlColor(Message, WParam);
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_MOUSEACTIVATE:
        return 1;
    case WM_CONTEXTMENU: {
        HWND Parent = nullptr;
        WithWindow(Window, [&](WindowRecord &Record) {
            if (Record.Style & WS_CHILD)
                Parent = Record.Parent;
        });
        // The request climbs from child to parent with WParam unchanged, so the window that
        // handles it still learns where the click happened.
        if (Parent)
            SendMessageA(Parent, WM_CONTEXTMENU, WParam, LParam);
        return 0;
    }
    }
    return 0;
}
