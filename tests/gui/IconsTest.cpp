#include "QtPrinting.h"
#include "ui/Icons.h"

#include <gtest/gtest.h>

namespace {

// Every command shows its picture at the ribbon's 32 pixels and the quick access toolbar's 16,
// drawn at full size rather than a smaller picture of the theme in a larger button.
TEST(Icons, EveryCommandPictureFillsItsButton)
{
    useIconTheme();
    for (int index = 0; index <= 17; ++index) {
        if (index == 10)
            continue;
        SCOPED_TRACE(index);
        const QIcon icon = archivinaIcon(index);
        ASSERT_FALSE(icon.isNull());
        for (const int size : {16, 32})
            EXPECT_EQ(icon.pixmap(QSize(size, size), 1.0).size(), QSize(size, size));
    }
}

TEST(Icons, IndexesWithoutPictureGiveNoIcon)
{
    useIconTheme();
    for (const int index : {-1, 10, 18})
        EXPECT_TRUE(archivinaIcon(index).isNull()) << index;
}

TEST(Icons, ApplicationIcon)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(QSize(48, 48), 1.0).size(), QSize(48, 48));
}

} // namespace
