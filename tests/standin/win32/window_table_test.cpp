/*
 * Checks how windows are created, related, measured, shown and destroyed, mostly through the plain
 * Win32 calls. The window procedure behind Frame and Child records each message it gets; Seen and
 * MessagesOf give the record back, even for a window that is already gone. Tests of order compare
 * positions in that record, while tests of state ask the window itself or the standin helpers.
 * React is set before the action it has to influence, which for creation means before the window
 * exists.
 */
#include "tests/standin/win32/recording_window.h"

#include <algorithm>

namespace
{

using Windows = WindowLayerTest;

// Compares the first occurrence of each message. If either is missing the answer is false, so a
// message that never came cannot pass as being in order.
bool Before(const std::vector<SeenMessage> &Seen, HWND A, UINT MessageA, HWND B, UINT MessageB)
{
    auto Position = [&](HWND Window, UINT Message) {
        return std::find_if(Seen.begin(), Seen.end(),
                            [&](const SeenMessage &Entry) { return Entry.Window == Window && Entry.Message == Message; });
    };
    auto First = Position(A, MessageA);
    auto Second = Position(B, MessageB);
    return First != Seen.end() && Second != Seen.end() && First < Second;
}

TEST_F(Windows, CreationSendsMinMaxInfoCreateAndSizeWithTheCreationParameter)
{
    int Parameter = 7;
    void *Received = nullptr;
    React = [&](HWND, UINT Message, WPARAM, LPARAM LParam) -> std::optional<LRESULT> {
        if (Message == WM_CREATE)
            Received = ((CREATESTRUCTA *)LParam)->lpCreateParams;
        return std::nullopt;
    };
    HWND Window = CreateWindowExA(0, RecordingClass, "Title", WS_POPUP | WS_CAPTION, 10, 20, 300, 200, nullptr,
                                  nullptr, nullptr, &Parameter);
    ASSERT_TRUE(IsWindow(Window));
    std::vector<UINT> Messages = MessagesOf(Window);
    // Comparing whole lists also proves that nothing else was sent, such as a message about
    // showing, as the style lacks WS_VISIBLE.
    std::vector<UINT> Expected = {WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(Expected, Messages);
    // The last argument of CreateWindowExA reaches the window as lpCreateParams, as the same
    // pointer.
    EXPECT_EQ(&Parameter, Received);
    EXPECT_EQ("Title", standin::WindowText(Window));
    // The caption (19) and the dialog frame (3 each side) come off the client.
    SeenMessage Size = Seen(Window, WM_SIZE).front();
    // The width is 300 - 2 * 3 = 294 and the height 200 - 2 * 3 - 19 = 175.
    EXPECT_EQ(MAKELPARAM(294, 175), Size.LParam);
    RECT Client = standin::ClientRect(Window);
    EXPECT_EQ(294, Client.right);
    EXPECT_EQ(175, Client.bottom);
}

TEST_F(Windows, CreateAnsweringMinusOneRefusesTheWindowAndDestroysIt)
{
    HWND Refused = nullptr;
    React = [&](HWND Window, UINT Message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (Message == WM_CREATE)
        {
            // Creation gives the caller a null handle, so the handle has to be caught here while
            // the window still exists.
            Refused = Window;
            return -1;
        }
        return std::nullopt;
    };
    EXPECT_EQ(nullptr, Frame());
    ASSERT_NE(nullptr, Refused);
    EXPECT_FALSE(IsWindow(Refused));
    std::vector<UINT> Messages = MessagesOf(Refused);
    EXPECT_EQ(WM_NCDESTROY, Messages.back());
    // A refused window still goes through one full destruction, but never gets a WM_SIZE, because
    // the refusal comes before the sizing step.
    EXPECT_EQ(1, std::count(Messages.begin(), Messages.end(), WM_DESTROY));
    EXPECT_EQ(0, std::count(Messages.begin(), Messages.end(), WM_SIZE));
}

TEST_F(Windows, DestructionReachesTheParentBeforeItsChildrenAndOwnedWindowsFirst)
{
    // The tree is Parent, First, Inner from the top down, with Owned as a separate top-level
    // window that Parent owns.
    HWND Parent = Frame();
    HWND First = Child(Parent, 1);
    HWND Inner = Child(First, 2);
    HWND Owned = Frame(WS_POPUP | WS_VISIBLE, Parent);
    ASSERT_EQ(Parent, standin::Owner(Owned));
    ClearSeen();
    ASSERT_TRUE(DestroyWindow(Parent));
    std::vector<SeenMessage> All = Seen();
    // The owned window is completely gone before its owner hears of its own destruction.
    EXPECT_TRUE(Before(All, Owned, WM_NCDESTROY, Parent, WM_DESTROY));
    // WM_DESTROY travels down the tree, from parent to child, while WM_NCDESTROY reaches the
    // innermost window before the outermost. A parent can thus still use its children during
    // WM_DESTROY.
    EXPECT_TRUE(Before(All, Parent, WM_DESTROY, First, WM_DESTROY));
    EXPECT_TRUE(Before(All, First, WM_DESTROY, Inner, WM_DESTROY));
    EXPECT_TRUE(Before(All, Inner, WM_NCDESTROY, Parent, WM_NCDESTROY));
    for (HWND Window : {Parent, First, Inner, Owned})
        EXPECT_FALSE(IsWindow(Window));
    EXPECT_EQ(0, standin::LiveWindowCount());
}

TEST_F(Windows, AWindowDestroyedWhileHandlingAClickIsNotTouchedAgain)
{
    HWND Parent = Frame();
    HWND Button = Control(Parent, "BUTTON", "Go", BS_PUSHBUTTON, 5);
    // The timer and the message posted below are both pending when the window dies, and neither
    // may be delivered afterwards.
    SetTimer(Parent, 1, 100, nullptr);
    React = [&](HWND Window, UINT Message, WPARAM WParam, LPARAM) -> std::optional<LRESULT> {
        if (Window == Parent && Message == WM_COMMAND && LOWORD(WParam) == 5)
        {
            // The click on the button sends its command to the parent, which destroys the button
            // too while the click is still being handled. Code that continues after the command
            // must check that its window still exists.
            DestroyWindow(Parent);
            return 0;
        }
        return std::nullopt;
    };
    PostMessageA(Parent, WM_USER, 0, 0);
    EXPECT_TRUE(standin::Click(Button));
    EXPECT_FALSE(IsWindow(Button));
    EXPECT_EQ(0, standin::TimerCount(Parent));
    // 500 ms would be enough for the 100 ms timer to fire several times if it had survived.
    standin::AdvanceClock(500);
    MSG Message;
    EXPECT_FALSE(PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE)) << "its posted messages and timers are gone";
}

TEST_F(Windows, ChildrenFollowCreationOrderAndParentsAndOwnersAreTold)
{
    HWND Parent = Frame();
    HWND A = Child(Parent, 1);
    HWND B = Child(Parent, 2);
    HWND C = Child(Parent, 3);
    // Siblings are walked from the first created to the last: A, B, C, then null.
    EXPECT_EQ(A, GetWindow(Parent, GW_CHILD));
    EXPECT_EQ(B, GetWindow(A, GW_HWNDNEXT));
    EXPECT_EQ(C, GetWindow(B, GW_HWNDNEXT));
    EXPECT_EQ(nullptr, GetWindow(C, GW_HWNDNEXT));
    EXPECT_EQ(B, GetDlgItem(Parent, 2));
    EXPECT_EQ(Parent, GetParent(B));
    EXPECT_TRUE(IsChild(Parent, B));
    // B is a child and cannot own a window, so ownership moves up to its top-level window, Parent.
    HWND Popup = Frame(WS_POPUP, B);
    HWND Overlapped = Frame(WS_OVERLAPPED, B);
    EXPECT_EQ(Parent, GetParent(Popup)) << "a pop-up's parent is its owner, the child's top-level window";
    // GetParent reports an owner for pop-ups only. An overlapped window has one as well, but
    // GW_OWNER is needed to see it.
    EXPECT_EQ(nullptr, GetParent(Overlapped));
    EXPECT_EQ(Parent, GetWindow(Overlapped, GW_OWNER));
    EXPECT_EQ(nullptr, CreateWindowExA(0, RecordingClass, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                       nullptr));
    EXPECT_EQ((DWORD)ERROR_TLW_WITH_WSCHILD, GetLastError());
}

TEST_F(Windows, WordsPropertiesAndSubclassedProceduresAreKept)
{
    HWND Window = Frame();
    // SetWindowLongA returns the value it replaces, so the first store into a fresh slot gives 0.
    EXPECT_EQ(0, SetWindowLongA(Window, GWL_USERDATA, 1234));
    EXPECT_EQ(1234, GetWindowLongA(Window, GWL_USERDATA));
    // An offset of zero or more addresses the extra bytes reserved by the window's class, here
    // those starting at byte 4.
    EXPECT_EQ(0, SetWindowLongA(Window, 4, 99));
    EXPECT_EQ(99, GetWindowLongA(Window, 4));
    int Value = 0;
    ATOM Atom = GlobalAddAtomA("ThingAtom");
    EXPECT_TRUE(SetPropA(Window, "ThingAtom", &Value));
    EXPECT_EQ(&Value, GetPropA(Window, MAKEINTATOM(Atom))) << "a name and its atom are one property";
    EXPECT_EQ(&Value, GetPropA(Window, "thingatom"));
    EXPECT_EQ(&Value, RemovePropA(Window, "ThingAtom"));
    EXPECT_EQ(nullptr, GetPropA(Window, "ThingAtom"));

    // A window procedure is a plain function that cannot capture locals, so what it shares with
    // the test is static.
    static WNDPROC Previous;
    static int Intercepted;
    struct Subclass
    {
        static LRESULT CALLBACK Procedure(HWND Hwnd, UINT Message, WPARAM WParam, LPARAM LParam)
        {
            if (Message == WM_USER + 1)
                ++Intercepted;
            // Every message is passed on, the counted one included, so the replaced procedure
            // misses nothing.
            return CallWindowProcA(Previous, Hwnd, Message, WParam, LParam);
        }
    };
    // Statics keep their values between runs in one process, so the count starts over here.
    Intercepted = 0;
    // The replaced procedure comes back as the return value and is the one the subclass calls.
    Previous = (WNDPROC)SetWindowLongA(Window, GWL_WNDPROC, (LONG)Subclass::Procedure);
    ClearSeen();
    SendMessageA(Window, WM_USER + 1, 0, 0);
    EXPECT_EQ(1, Intercepted);
    EXPECT_EQ(1u, Seen(Window, WM_USER + 1).size()) << "and the original procedure still gets it";
}

TEST_F(Windows, ClassesRegisterOnceAndCannotBeDroppedWhileInUse)
{
    WNDCLASSEXA Class = {sizeof(WNDCLASSEXA), 0, DefWindowProcA, 0, 0, GetModuleHandleA(nullptr), nullptr, nullptr,
                         nullptr, nullptr, "StandinOnce", nullptr};
    ASSERT_NE(0, RegisterClassExA(&Class));
    EXPECT_EQ(0, RegisterClassExA(&Class));
    EXPECT_EQ((DWORD)ERROR_CLASS_ALREADY_EXISTS, GetLastError());
    WNDCLASSEXA WrongSize = Class;
    WrongSize.cbSize = 44;
    EXPECT_EQ(0, RegisterClassExA(&WrongSize));
    HWND Window = CreateWindowExA(0, "standinonce", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(IsWindow(Window)) << "class names ignore case";
    // A class stays registered while a window of it lives; once that window is destroyed the same
    // call succeeds.
    EXPECT_FALSE(UnregisterClassA("StandinOnce", GetModuleHandleA(nullptr)));
    EXPECT_EQ((DWORD)ERROR_CLASS_HAS_WINDOWS, GetLastError());
    DestroyWindow(Window);
    EXPECT_TRUE(UnregisterClassA("StandinOnce", GetModuleHandleA(nullptr)));
    EXPECT_EQ(nullptr, CreateWindowExA(0, "StandinOnce", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(Windows, FramesScrollBarsAndMenusComeOffTheClientArea)
{
    // The windows are 400 by 300. A border takes 1 from each side, a dialog frame 3, a sizing
    // frame 4 and a client edge 2; a caption takes 19 from the height and a scroll bar 16 from its
    // direction. With caption and sizing frame that leaves 400 - 8 = 392 by 300 - 8 - 19 = 273.
    struct Case
    {
        DWORD Style;
        DWORD ExStyle;
        LONG Width;
        LONG Height;
    } Cases[] = {
        {WS_POPUP, 0, 400, 300},
        {WS_POPUP | WS_BORDER, 0, 398, 298},
        {WS_POPUP | WS_CAPTION, 0, 394, 275},
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 392, 273},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 384, 284},
        {WS_POPUP, WS_EX_CLIENTEDGE, 396, 296},
    };
    for (const Case &Entry : Cases)
    {
        HWND Window = Frame(Entry.Style, nullptr, Entry.ExStyle);
        RECT Client = standin::ClientRect(Window);
        EXPECT_EQ(Entry.Width, Client.right) << std::hex << Entry.Style;
        EXPECT_EQ(Entry.Height, Client.bottom) << std::hex << Entry.Style;
    }
    HWND Window = Frame(WS_POPUP);
    HMENU Bar = CreateMenu();
    ClearSeen();
    SetMenu(Window, Bar);
    // Even an empty menu bar takes a row of 19, so 300 becomes 281, and the window is told once
    // through WM_SIZE.
    EXPECT_EQ(281, standin::ClientRect(Window).bottom);
    EXPECT_EQ(1u, Seen(Window, WM_SIZE).size());
    DestroyWindow(Window);
    EXPECT_FALSE(IsMenu(Bar)) << "a window's menu goes with it";
}

TEST_F(Windows, DeferredPositionsApplyTogetherAndAnInvalidWindowDropsTheSet)
{
    HWND Parent = Frame();
    HWND A = Child(Parent, 1);
    HWND B = Child(Parent, 2);
    HDWP Positions = BeginDeferWindowPos(2);
    // The handle may change with each call, so the returned one must be used for the next.
    Positions = DeferWindowPos(Positions, A, nullptr, 1, 2, 30, 40, SWP_NOZORDER);
    Positions = DeferWindowPos(Positions, B, nullptr, 5, 6, 70, 80, SWP_NOZORDER);
    EXPECT_EQ(100, standin::ScreenRect(A).right - standin::ScreenRect(A).left) << "nothing moves before the end";
    ASSERT_TRUE(EndDeferWindowPos(Positions));
    RECT Rect;
    GetWindowRect(B, &Rect);
    // Child positions are relative to the parent's client area, whereas GetWindowRect answers in
    // screen coordinates, so the client origin is added before comparing.
    POINT Origin = {0, 0};
    ClientToScreen(Parent, &Origin);
    EXPECT_EQ(Origin.x + 5, Rect.left);
    EXPECT_EQ(Origin.y + 6 + 80, Rect.bottom);
    // A null result means the whole set is gone, so there is nothing left to pass to
    // EndDeferWindowPos.
    HDWP Broken = DeferWindowPos(BeginDeferWindowPos(1), (HWND)0x12345678, nullptr, 0, 0, 1, 1, 0);
    EXPECT_EQ(nullptr, Broken);
}

TEST_F(Windows, ShowingMinimizingAndRestoringTellTheWindowAndItsOwnedPopups)
{
    HWND Owner = Frame();
    HWND Popup = Frame(WS_POPUP | WS_VISIBLE, Owner);
    ShowWindow(Owner, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(Owner));
    // Creation may already have sent a WM_SIZE, so the last one is the one that belongs to
    // maximizing.
    EXPECT_EQ(MAKELPARAM(1272, 997), Seen(Owner, WM_SIZE).back().LParam);
    ShowWindow(Owner, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(Owner));
    EXPECT_FALSE(IsWindowVisible(Popup)) << "owned pop-ups hide with their minimized owner";
    ShowWindow(Owner, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(Owner)) << "restoring a window minimized from maximized maximizes it";
    EXPECT_TRUE(IsWindowVisible(Popup));
    // The first restore went back to maximized; this second one returns to the normal rectangle,
    // whose left edge of 100 and width of 400 were kept throughout.
    ShowWindow(Owner, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(Owner));
    RECT Rect = standin::ScreenRect(Owner);
    EXPECT_EQ(100, Rect.left);
    EXPECT_EQ(400, Rect.right - Rect.left);
}

} // namespace
