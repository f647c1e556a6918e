// Message boxes, the open and save file dialogs and the shell's "open",
// answered by the test driver's responder, or in batch use (no responder) by
// the default button or a cancel, with the question written to the log.

#include "rt/tessom_log.h"
#include "standin/win32/window_table.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace standin
{
namespace
{

// One scripted reply to a file dialog. Path counts only for Choose and Error only for Failure; the
// queueing functions leave the other one empty or 0.
struct FileAnswer
{
    enum Kind
    {
        Choose,
        Cancel,
        Failure
    } What;
    std::string Path;
    DWORD Error;
};

// State shared by all threads, read and written only under Lock. The two deques hold answers still
// to be given, oldest first; the vectors record what was asked, in order. Recording and answering
// happen only while Installed is true.
struct Responder
{
    std::mutex Lock;
    bool Installed = false;
    std::deque<int> BoxAnswers;
    std::deque<FileAnswer> FileAnswers;
    std::vector<MessageBoxQuestion> Boxes;
    std::vector<FileDialogQuestion> Dialogs;
    std::vector<ShellRequest> Shell;
};

// Created on first use and never deleted, so calls made while other static objects are being
// destroyed still find a live mutex and queues.
Responder &TheResponder()
{
    static Responder *Instance = new Responder();
    return *Instance;
}

// Kept per thread, so a dialog that fails on one thread does not change what CommDlgExtendedError
// reports on another.
thread_local DWORD DialogError = 0;

int ButtonCount(UINT Type)
{
    switch (Type & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
    case MB_YESNO:
    case MB_RETRYCANCEL:
        return 2;
    case MB_ABORTRETRYIGNORE:
    case MB_YESNOCANCEL:
        return 3;
    }
    return 1;
}

// The table is indexed by the box type, 0 to 5, then by button from the left. Two-button rows
// repeat their last entry and the OK row repeats IDOK to fill three columns. Button must be 0 to
// 2, which DefaultAnswer ensures; a type above 5 yields IDOK.
int ButtonAnswer(UINT Type, int Button)
{
    static const int Answers[6][3] = {
        {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},      {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL},
    };
    UINT Kind = Type & MB_TYPEMASK;
    return Kind < 6 ? Answers[Kind][Button] : IDOK;
}

// The default button sits in bits 8 to 11 of the type, counted from 0. MB_YESNOCANCEL with
// MB_DEFBUTTON2 is 0x103: row 3, button 1, so IDNO.
int DefaultAnswer(UINT Type)
{
    int Button = (int)((Type & MB_DEFMASK) >> 8);
    // A default beyond the buttons present falls back to the first. MB_OKCANCEL with MB_DEFBUTTON3
    // gives button 2 of 2, so the answer is IDOK. This also keeps the table index in range.
    if (Button >= ButtonCount(Type))
        Button = 0;
    return ButtonAnswer(Type, Button);
}

const char *AnswerName(int Answer)
{
    static const char *Names[] = {"none", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return Answer >= 0 && Answer <= IDNO ? Names[Answer] : "other";
}

// The filter list up to its double NUL.
std::string FilterOf(LPCSTR Filter)
{
    // A null filter gives an empty string, while an empty list gives a single NUL, so the two stay
    // distinguishable in the record.
    std::string Result;
    if (!Filter)
        return Result;
    const char *Cursor = Filter;
    while (*Cursor)
    {
        size_t Length = std::strlen(Cursor);
        // The extra character copies each part's own NUL, keeping the separators. "Text", "*.txt"
        // and the closing NUL become 5 + 6 + 1 = 12 characters.
        Result.append(Cursor, Length + 1);
        Cursor += Length + 1;
    }
    Result.push_back(0);
    return Result;
}

// Reads at most Size characters, so a caller's buffer without a terminator is not read past its
// end.
std::string BoundedText(LPCSTR Text, DWORD Size)
{
    if (!Text)
        return std::string();
    size_t Length = 0;
    while (Length < Size && Text[Length])
        ++Length;
    return std::string(Text, Length);
}

// Places the chosen path into the caller's buffer as the dialog does, with
// the default extension added when the name has none.
BOOL DeliverPath(LPOPENFILENAMEA Dialog, std::string Path)
{
    size_t NameStart = Path.find_last_of("\\/");
    NameStart = NameStart == std::string::npos ? 0 : NameStart + 1;
    // The search starts at the file name so that a dot in a folder does not count as an extension.
    // For "C:\a.b\file" NameStart is 7, no dot follows, and a default of "txt" gives
    // "C:\a.b\file.txt".
    size_t Dot = Path.find('.', NameStart);
    if (Dot == std::string::npos && Dialog->lpstrDefExt && *Dialog->lpstrDefExt)
        Path += std::string(".") + Dialog->lpstrDefExt;
    // The terminating NUL needs room too: with nMaxFile 260, a path of 259 characters fits and one
    // of 260 does not.
    if (Path.size() + 1 > Dialog->nMaxFile)
    {
        if (Dialog->nMaxFile >= 2)
        {
            // On a short buffer the first two bytes receive the size needed, NUL included, instead
            // of a path: 301 for 300 characters, capped at 65535 to fit a WORD. The guard above
            // skips this when the buffer cannot hold two bytes.
            WORD Needed = (WORD)std::min<size_t>(Path.size() + 1, 0xFFFF);
            std::memcpy(Dialog->lpstrFile, &Needed, sizeof(Needed));
        }
        DialogError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(Dialog->lpstrFile, Path.c_str(), Path.size() + 1);
    size_t LastDot = Path.rfind('.');
    Dialog->nFileOffset = (WORD)NameStart;
    // The extension offset points just past the last dot of the name, 12 for "C:\a.b\file.txt".
    // Without a dot in the name it points at the terminating NUL.
    Dialog->nFileExtension = (WORD)(LastDot != std::string::npos && LastDot >= NameStart ? LastDot + 1 : Path.size());
    return TRUE;
}

// Common path of the open and save dialogs: check the structure, record the question, take the
// next answer, then deliver it. A structure that fails the checks is neither recorded nor uses up
// a queued answer.
BOOL RunFileDialog(LPOPENFILENAMEA Dialog, bool Save)
{
    // Cleared on every call, so after a FALSE return a zero error means cancelled and a nonzero
    // one means failed.
    DialogError = 0;
    if (!Dialog || Dialog->lStructSize != sizeof(OPENFILENAMEA))
    {
        DialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!Dialog->lpstrFile || Dialog->nMaxFile == 0 || (Dialog->hwndOwner && !IsWindow(Dialog->hwndOwner)))
    {
        DialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    // Copied before any answer is delivered, because DeliverPath overwrites lpstrFile, which still
    // holds the caller's initial name here.
    FileDialogQuestion Question{Save,
                                Dialog->hwndOwner,
                                Dialog->hInstance,
                                Dialog->lpstrTitle ? Dialog->lpstrTitle : "",
                                FilterOf(Dialog->lpstrFilter),
                                BoundedText(Dialog->lpstrFile, Dialog->nMaxFile),
                                Dialog->lpstrDefExt ? Dialog->lpstrDefExt : "",
                                Dialog->Flags,
                                Dialog->nMaxFile,
                                Dialog->lStructSize};
    // Cancel stands when no responder is installed, and also when one is installed but its queue
    // is empty.
    FileAnswer Answer{FileAnswer::Cancel, std::string(), 0};
    bool Installed = false;
    {
        // The lock covers only the queues and the record; logging and writing to the caller's
        // buffer happen after it is released.
        Responder &Answers = TheResponder();
        std::lock_guard<std::mutex> Guard(Answers.Lock);
        Installed = Answers.Installed;
        if (Installed)
        {
            Answers.Dialogs.push_back(Question);
            if (!Answers.FileAnswers.empty())
            {
                Answer = Answers.FileAnswers.front();
                Answers.FileAnswers.pop_front();
            }
        }
    }
    if (!Installed)
        Log(LogWarning, LogOriginWin32, "%s(%d): %s file dialog \"%s\" cancelled: nobody to answer it", __FILE__,
            __LINE__, Save ? "Save" : "Open", Question.Title.c_str());
    if (Answer.What == FileAnswer::Failure)
    {
        DialogError = Answer.Error;
        return FALSE;
    }
    if (Answer.What == FileAnswer::Cancel)
        return FALSE;
    return DeliverPath(Dialog, Answer.Path);
}

} // namespace

// Drops unused answers and all records as well as the responder. The calling thread's DialogError
// is left as it was.
void ResetDialogs()
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    Answers.Installed = false;
    Answers.BoxAnswers.clear();
    Answers.FileAnswers.clear();
    Answers.Boxes.clear();
    Answers.Dialogs.clear();
    Answers.Shell.clear();
}

// Keeps whatever is queued, so answers may be queued before or after this call.
void InstallResponder()
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    Answers.Installed = true;
}

// Only switches answering off: queued answers and records survive and are available again after
// InstallResponder.
void RemoveResponder()
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    Answers.Installed = false;
}

// The value is returned to the program as given, without a check that the box has such a button.
void QueueMessageBoxAnswer(int Answer)
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    Answers.BoxAnswers.push_back(Answer);
}

// A null path is queued as an empty one and still counts as a choice, not a cancel.
void QueueFileDialogAnswer(const char *Path)
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    Answers.FileAnswers.push_back(FileAnswer{FileAnswer::Choose, Path ? Path : "", 0});
}

void QueueFileDialogCancel()
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    Answers.FileAnswers.push_back(FileAnswer{FileAnswer::Cancel, std::string(), 0});
}

void QueueFileDialogFailure(DWORD Error)
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    Answers.FileAnswers.push_back(FileAnswer{FileAnswer::Failure, std::string(), Error});
}

// Returns a copy made under the lock, so the caller can walk it while other threads show more
// boxes. FileDialogs and ShellRequests do the same.
std::vector<MessageBoxQuestion> MessageBoxes()
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    return Answers.Boxes;
}

std::vector<FileDialogQuestion> FileDialogs()
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    return Answers.Dialogs;
}

std::vector<ShellRequest> ShellRequests()
{
    Responder &Answers = TheResponder();
    std::lock_guard<std::mutex> Guard(Answers.Lock);
    return Answers.Shell;
}

} // namespace standin

using namespace standin;

int WINAPI MessageBoxA(HWND Owner, LPCSTR Text, LPCSTR Caption, UINT Type)
{
    if (Owner && !IsWindow(Owner))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Starts with the default button's answer, which a queued answer may replace below. A null
    // caption becomes "Error".
    MessageBoxQuestion Question{Owner, Caption ? Caption : "Error", Text ? Text : "", Type, DefaultAnswer(Type)};
    bool Installed = false;
    {
        Responder &Answers = TheResponder();
        std::lock_guard<std::mutex> Guard(Answers.Lock);
        Installed = Answers.Installed;
        if (Installed)
        {
            if (!Answers.BoxAnswers.empty())
            {
                Question.Answer = Answers.BoxAnswers.front();
                Answers.BoxAnswers.pop_front();
            }
            // Recorded after the answer is settled, so the record shows what the program actually
            // received.
            Answers.Boxes.push_back(Question);
        }
    }
    if (!Installed)
        Log(LogWarning, LogOriginWin32, "%s(%d): Message box \"%s\" answered %s: %s", __FILE__, __LINE__,
            Question.Caption.c_str(), AnswerName(Question.Answer), Question.Text.c_str());
    return Question.Answer;
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA Dialog)
{
    return RunFileDialog(Dialog, false);
}

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA Dialog)
{
    return RunFileDialog(Dialog, true);
}

// Reading does not clear the value; it stays until this thread runs its next file dialog.
DWORD WINAPI CommDlgExtendedError(void)
{
    return DialogError;
}

// Starts nothing: the request is recorded or logged, and the caller is told it succeeded either
// way.
HINSTANCE WINAPI ShellExecuteA(HWND Owner, LPCSTR Verb, LPCSTR File, LPCSTR Parameters, LPCSTR Directory, INT Show)
{
    ShellRequest Request{Owner,
                         Verb ? Verb : "",
                         File ? File : "",
                         Parameters != nullptr,
                         Parameters ? Parameters : "",
                         Directory ? Directory : "",
                         Show};
    bool Installed = false;
    {
        Responder &Answers = TheResponder();
        std::lock_guard<std::mutex> Guard(Answers.Lock);
        Installed = Answers.Installed;
        if (Installed)
            Answers.Shell.push_back(Request);
    }
    if (!Installed)
        Log(LogWarning, LogOriginWin32, "%s(%d): Shell \"%s\" of \"%s\" not carried out: nobody to see it", __FILE__,
            __LINE__, Request.Verb.c_str(), Request.File.c_str());
    // Above 32 is success.
    return (HINSTANCE)42;
}
