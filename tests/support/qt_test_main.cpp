// SPDX-License-Identifier: MIT
// The one main of the window tests: Qt's offscreen platform unless told otherwise, one
// QApplication, and the watchdog that keeps a modal box from hanging a test.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/modal_box.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    test_support::InstallModalWatchdog();
    return RUN_ALL_TESTS();
}
