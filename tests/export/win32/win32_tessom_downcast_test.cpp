/*
 * Opens casting consoles, windows that each run on a thread of their own, and checks how they
 * look, how they end and how unloading closes them. The fixture makes an owner window; a test then
 * calls Start and polls with Consoles, because a console's window appears some time after the
 * start call has returned. Tear-down closes whatever a test left open and checks that no thread is
 * still running before it resets the window layer.
 */
#include "export/win32/win32_tessom_downcast.h"

#include "standin/win32/test_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

class CastingConsoleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Parent = CreateWindowExA(0, "STATIC", "Maya", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, Parent);
    }
    void TearDown() override
    {
        // The consoles go before ResetLayer, so that no console thread is still using the layer
        // when its state is dropped. The thread count then shows whether each of them was really
        // joined.
        CloseCastingConsoles();
        EXPECT_EQ(0, standin::RunningLayerThreads());
        standin::ResetLayer();
    }

    void Start()
    {
        CastingConsoleStart Values = {Parent, (HINSTANCE)0x400000};
        StartCastingConsole(&Values);
    }
    // The consoles open now, once Count of them exist (their threads make
    // them a moment after the start).
    static std::vector<HWND> Consoles(size_t Count)
    {
        std::vector<HWND> Found;
        // Gives up after 500 tries of 10 ms, about five seconds, and returns whatever was found
        // last, so callers must check the size themselves. A Count of 0 is met on the first pass,
        // which makes Consoles(0) an immediate look without waiting.
        for (int Try = 0; Try < 500; ++Try)
        {
            Found.clear();
            for (HWND Window : standin::TopLevelWindows())
                if (standin::ClassName(Window) == "CastingConsoleClass")
                    Found.push_back(Window);
            if (Found.size() >= Count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Found;
    }
    static bool ThreadsEnd() { return standin::WaitForLayerThreads(5000); }

    HWND Parent = nullptr;
};

TEST_F(CastingConsoleTest, OpensOwnedByTheMainWindowOnAThreadOfItsOwn)
{
    Start();
    std::vector<HWND> Open = Consoles(1);
    ASSERT_EQ(1u, Open.size());
    HWND Console = Open[0];
    EXPECT_EQ("Tessom Casting Console", standin::WindowText(Console));
    RECT Frame = standin::ScreenRect(Console);
    EXPECT_EQ(100, Frame.left);
    EXPECT_EQ(100, Frame.top);
    EXPECT_EQ(540, Frame.right - Frame.left);
    EXPECT_EQ(380, Frame.bottom - Frame.top);
    EXPECT_EQ(Parent, standin::Owner(Console));
    EXPECT_EQ(0x96CF0000u, standin::Style(Console));
    EXPECT_NE(GetCurrentThreadId(), GetWindowThreadProcessId(Console, nullptr));
    EXPECT_EQ(1, standin::RunningLayerThreads());
    // It shows the dialog background, painted on its own thread.
    bool Painted = false;
    // The painting runs beside the test, so its records are polled for up to about five seconds
    // instead of being read once. The sleep drops to 0 as soon as the fill is found.
    for (int Try = 0; Try < 500 && !Painted; ++Try)
    {
        for (const standin::PaintRecord &Record : standin::PaintRecords(Console))
            Painted = Painted || (Record.Call == standin::PaintFillRect && Record.Color == GetSysColor(COLOR_BTNFACE));
        std::this_thread::sleep_for(std::chrono::milliseconds(Painted ? 0 : 10));
    }
    EXPECT_TRUE(Painted);
    // Closing it ends its thread.
    EXPECT_TRUE(standin::CloseFrame(Console));
    EXPECT_TRUE(ThreadsEnd());
    EXPECT_FALSE(IsWindow(Console));
}

TEST_F(CastingConsoleTest, ASecondConsoleOpensBesideTheFirst)
{
    Start();
    Start();
    std::vector<HWND> Open = Consoles(2);
    ASSERT_EQ(2u, Open.size());
    EXPECT_NE(GetWindowThreadProcessId(Open[0], nullptr), GetWindowThreadProcessId(Open[1], nullptr));
    EXPECT_TRUE(standin::CloseFrame(Open[1]));
    EXPECT_TRUE(IsWindow(Open[0]) || Consoles(1).size() == 1);
    Start(); // the ended console's thread is forgotten as the next one starts
    EXPECT_EQ(2u, Consoles(2).size());
}

TEST_F(CastingConsoleTest, UnloadingClosesEveryConsoleAndJoinsItsThread)
{
    Start();
    Start();
    ASSERT_EQ(2u, Consoles(2).size());
    // Also a console whose thread has not made its window yet is closed.
    Start();
    CloseCastingConsoles();
    EXPECT_EQ(0, standin::RunningLayerThreads()) << "CloseCastingConsoles returns once the threads have ended";
    EXPECT_TRUE(Consoles(0).empty());
    Start();
    ASSERT_EQ(1u, Consoles(1).size()) << "consoles can open again afterwards";
}

} // namespace
