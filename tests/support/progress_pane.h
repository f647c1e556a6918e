#ifndef TESSOM_TESTS_PROGRESS_PANE_H
#define TESSOM_TESTS_PROGRESS_PANE_H

// Watches the log pane of the progress window that the next operation opens
// on this thread: at the window's first pump it subclasses the pane and from
// then on keeps every text appended to it, so that the pane's lines are
// known after the window has gone. It can also act at the n-th appended
// text (a stage line, an item or a log line): press Cancel, or throw.
// Header only: it lives on the window layer of the test that includes it.

#include "standin/win32/test_driver.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class ProgressPaneRecorder
{
public:
    ProgressPaneRecorder()
    {
        Current() = this;
        standin::QueueUserAction([this] {
            Pane = standin::FindControl(ProgressWindow(), "EDIT");
            if (Pane)
                PaneProcedure() = (WNDPROC)SetWindowLongPtrA(Pane, GWLP_WNDPROC, (LONG_PTR)&Record);
        });
    }
    ~ProgressPaneRecorder()
    {
        Current() = nullptr;
    }
    ProgressPaneRecorder(const ProgressPaneRecorder &) = delete;
    ProgressPaneRecorder &operator=(const ProgressPaneRecorder &) = delete;

    static HWND ProgressWindow()
    {
        return standin::FindTopLevel("TessomProgressWindowClass");
    }
    // Presses Cancel in the open progress window; false without one.
    static bool PressCancel()
    {
        return standin::Click(standin::FindControl(ProgressWindow(), "BUTTON", "Cancel"));
    }

    // Runs Action when the Count-th text (from 1) is appended, before it is.
    void AtAppend(int Count, std::function<void()> Action)
    {
        ActAt = Count;
        ActionAtAppend = std::move(Action);
    }
    int Appends() const
    {
        return AppendCount;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> Lines;
        for (size_t Start = 0, End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2)
            Lines.push_back(Text.substr(Start, End - Start));
        return Lines;
    }
    bool Contains(const std::string &Part) const
    {
        return Text.find(Part) != std::string::npos;
    }
    // The pane ends with a stage line and the empty item after it.
    std::string LastStage() const
    {
        std::vector<std::string> All = Lines();
        return All.size() >= 2 && All.back() == "    " ? All[All.size() - 2] : std::string();
    }

private:
    // The edit control's own procedure, which every subclassed pane calls on.
    static WNDPROC &PaneProcedure()
    {
        static WNDPROC Procedure = nullptr;
        return Procedure;
    }
    static ProgressPaneRecorder *&Current()
    {
        static ProgressPaneRecorder *Recorder = nullptr;
        return Recorder;
    }
    static LRESULT CALLBACK Record(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
    {
        ProgressPaneRecorder *Self = Current();
        if (Message == EM_REPLACESEL && Self && LParam)
        {
            if (++Self->AppendCount == Self->ActAt && Self->ActionAtAppend)
                Self->ActionAtAppend();
            Self->Text += (const char *)LParam;
        }
        return CallWindowProcA(PaneProcedure(), Window, Message, WParam, LParam);
    }

    HWND Pane = nullptr;
    std::string Text;
    int AppendCount = 0;
    int ActAt = -1;
    std::function<void()> ActionAtAppend;
};

#endif
