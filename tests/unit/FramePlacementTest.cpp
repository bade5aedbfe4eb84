#include "ui/FramePlacement.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

constexpr int32_t most = std::numeric_limits<int32_t>::max();
constexpr int32_t least = std::numeric_limits<int32_t>::min();

const QList<QRect> oneScreen{QRect(0, 0, 1280, 1024)};
// A wide screen with a smaller one to its right, their tops in line.
const QList<QRect> twoScreens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
const QSize smallest(400, 300);
const QSize fallback(909, 660);

} // namespace

TEST(FramePlacement, StoredNumbersGiveAFrameTheScreensShow)
{
    struct Case {
        const char* what;
        QList<QRect> screens;
        StoredFrame stored;  // left, top, width, height
        QRect expected;
    };
    const Case cases[] = {
        {"whole on the screen", oneScreen, {50, 40, 800, 500}, {50, 40, 800, 500}},
        {"over the right edge, as the user left it", oneScreen, {700, 40, 800, 500}, {700, 40, 800, 500}},
        {"over the bottom edge", oneScreen, {50, 700, 800, 500}, {50, 700, 800, 500}},
        {"title bar above the screen", oneScreen, {50, -20, 800, 500}, {50, 0, 800, 500}},
        {"centre right of the screen", oneScreen, {1000, 40, 800, 500}, {480, 40, 800, 500}},
        {"far off every screen", oneScreen, {90000, -5000, 600, 400}, {680, 0, 600, 400}},
        {"the smallest and largest places", oneScreen, {least, most, 600, 400}, {0, 624, 600, 400}},
        {"the largest size", oneScreen, {0, 0, most, most}, {0, 0, 1280, 1024}},
        {"larger than the screen by a pixel", oneScreen, {0, 0, 1281, 1024}, {0, 0, 1280, 1024}},
        {"negative size", oneScreen, {50, 40, -800, -1}, {50, 40, 909, 660}},
        {"no size", oneScreen, {50, 40, 0, 0}, {50, 40, 909, 660}},
        {"smaller than the window can be", oneScreen, {50, 40, 399, 299}, {50, 40, 909, 660}},
        {"the smallest the window can be", oneScreen, {50, 40, 400, 300}, {50, 40, 400, 300}},
        {"negative size at the far edge", oneScreen, {1200, 1000, least, least}, {371, 364, 909, 660}},
        {"across both screens", twoScreens, {1500, 100, 1200, 700}, {1500, 100, 1200, 700}},
        {"wider than one screen, across both", twoScreens, {0, 0, 3200, 1000}, {0, 0, 3200, 1000}},
        {"below the smaller screen", twoScreens, {2000, 1050, 600, 400}, {2000, 624, 600, 400}},
        {"off to the right of both", twoScreens, {9000, 100, 600, 400}, {2600, 100, 600, 400}},
        {"mostly on the smaller screen", twoScreens, {1800, -3000, 1000, 900}, {1920, 0, 1000, 900}},
        {"larger than both, at the right", twoScreens, {3000, 0, most, most}, {1920, 0, 1280, 1024}},
        {"no screen at all", {}, {50, 40, 800, 500}, {0, 0, 909, 660}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitOnScreens(c.stored, c.screens, smallest, fallback), c.expected) << c.what;
}
