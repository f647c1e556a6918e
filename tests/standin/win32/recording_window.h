#ifndef TESSOM_TESTS_STANDIN_RECORDING_WINDOW_H
#define TESSOM_TESTS_STANDIN_RECORDING_WINDOW_H

// A window class for the window layer's tests: every message it receives is
// recorded, and a test may answer messages itself before DefWindowProc does.

#include "standin/win32/test_driver.h"
#include "standin/win32/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SeenMessage
{
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    HWND NotifyFrom; // for WM_NOTIFY, read while it was handled
    UINT NotifyCode;
};

extern const char RecordingClass[];

class WindowLayerTest : public ::testing::Test
{
public:
    // Answers messages before the default handling; return a value to stop it.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> React;

protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level window or a child of the recording class.
    HWND Frame(DWORD Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND Owner = nullptr, DWORD ExStyle = 0);
    HWND Child(HWND Parent, int Id = 0, DWORD Style = WS_VISIBLE);
    // A child control of a built-in class.
    HWND Control(HWND Parent, const char *Class, const char *Text, DWORD Style, int Id, int Width = 80,
                 int Height = 20);

    // The messages seen, optionally only those of one window and kind.
    std::vector<SeenMessage> Seen(HWND Window = nullptr, UINT Message = 0) const;
    std::vector<UINT> MessagesOf(HWND Window) const;
    // WM_COMMAND notification codes a parent received from a control.
    std::vector<UINT> CommandsFrom(HWND Parent, HWND Control) const;
    // WM_NOTIFY codes a parent received from a control.
    std::vector<UINT> NotificationsFrom(HWND Parent, HWND Control) const;
    void ClearSeen();
};

#endif
