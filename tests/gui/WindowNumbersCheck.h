#pragma once

// The main window started on stored window settings, case by case, on whatever screen the test
// has: offscreen, or a desktop whose window manager frames the window.
#include "GuiTest.h"
#include "Main_frm.h"
#include "QtPrinting.h"

#include "ui/FramePlacement.h"
#include "ui/HeaderControl.h"
#include "ui/StringGrid.h"

#include <QTest>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

struct WindowCase {
    const char* what;
    WindowNumbers stored;
    QRect frame;                     // where the window then is, its frame included
    std::array<int32_t, 6> columns;  // the widths of its header's sections
};

// Columns as a user may leave them, and the widths of a first start.
inline constexpr std::array<int32_t, 6> someColumns = {40, 300, 120, 90, 60, 80};
inline constexpr std::array<int32_t, 6> defaultColumns = {30, 250, 150, 250, 50, 70};

// Every value the same, such as the largest or the smallest number.
inline WindowNumbers allWindowNumbers(int32_t value)
{
    WindowNumbers numbers{};
    numbers.fill(value);
    return numbers;
}

// The stored numbers of a window with these columns.
inline WindowNumbers windowNumbers(int32_t top, int32_t left, int32_t width, int32_t height,
                                   const std::array<int32_t, 6>& columns)
{
    return {top, left, width, height, columns[0], columns[1], columns[2], columns[3], columns[4], columns[5]};
}

// For each case: the window opened on the stored numbers has the case's frame and columns, its
// close stores exactly these, and the next start shows them again.
inline void expectWindows(const std::vector<WindowCase>& cases, const std::function<std::unique_ptr<Tfrm_main>()>& open)
{
    auto expectShown = [](const Tfrm_main& window, const WindowCase& c) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return frameOf(window) == c.frame; }))
            << testing::PrintToString(frameOf(window));
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(window.hec_main->sectionWidth(i), c.columns[size_t(i)]) << "column " << i;
            EXPECT_EQ(window.strg_main->gridColumnWidth(i), c.columns[size_t(i)] - 1) << "column " << i;
        }
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        storeWindowSettings(c.stored);
        auto window = open();
        expectShown(*window, c);
        window->close();
        EXPECT_EQ(storedWindowSettings(), windowNumbers(c.frame.top(), c.frame.left(), c.frame.width(),
                                                        c.frame.height(), c.columns));
        auto again = open();
        expectShown(*again, c);
    }
}
