#include "ShownModally.h"

#include "Waiting.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

ShownModally::ShownModally(QDialog& dialog) : dialog_(dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, patience)) << dialog.objectName().toStdString();
}

ShownModally::~ShownModally()
{
    dialog_.hide();
}
