#ifndef TESSOM_TESTS_SETTINGS_WINDOW_USER_H
#define TESSOM_TESTS_SETTINGS_WINDOW_USER_H

// The user of the export settings window, for tests that export with the
// interface: queued steps run as soon as the window waits. Queue them before
// anything meant for the progress window (a ProgressPaneRecorder): the
// settings window comes first. Header only.

#include "standin/win32/test_driver.h"

#include <gtest/gtest.h>

#include <functional>

inline HWND SettingsWindowFrame()
{
    return standin::FindTopLevel("TessomRootSettingsWindowClass");
}

inline HWND SettingsWindowControl(const char *Class, const char *Text)
{
    return standin::FindControl(SettingsWindowFrame(), Class, Text);
}

// Runs Steps in the open settings window, then checks "Close when complete"
// (so that the progress window closes by itself) and presses Export.
inline void QueueSettingsWindowExport(std::function<void()> Steps = nullptr)
{
    standin::QueueUserAction([Steps] {
        ASSERT_NE(nullptr, SettingsWindowFrame()) << "the settings window is up";
        if (Steps)
            Steps();
        HWND Close = SettingsWindowControl("BUTTON", "Close when complete");
        if (!standin::IsChecked(Close))
            standin::Click(Close);
        EXPECT_TRUE(standin::Click(SettingsWindowControl("BUTTON", "Export")));
    });
}

#endif
