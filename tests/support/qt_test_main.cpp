// SPDX-License-Identifier: MIT
// The one main of the window tests: Qt's offscreen platform unless told otherwise, per-user
// runtime and cache directories of the run's own, one QApplication, and the watchdog that keeps
// a modal box from hanging a test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/modal_box.h"

namespace {

// Qt and fontconfig keep per-user files in XDG_RUNTIME_DIR and XDG_CACHE_HOME, falling back
// to /tmp/runtime-USER and ~/.cache. Where the caller gave none, the run makes a private
// directory for both and removes it at the end, so it leaves nothing of theirs behind.
class PrivateUserDirectories {
public:
    PrivateUserDirectories() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
        const char* tmp = std::getenv("TMPDIR");
        std::string name =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/moneysock-tests-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) return;
        directory_ = name;
        std::filesystem::create_directory(directory_ / "cache");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(directory_.string()));
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((directory_ / "cache").string()));
    }
    ~PrivateUserDirectories() {
        std::error_code ignored;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    }
    PrivateUserDirectories(const PrivateUserDirectories&) = delete;
    PrivateUserDirectories& operator=(const PrivateUserDirectories&) = delete;

private:
    std::filesystem::path directory_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateUserDirectories userDirectories;
    ::testing::InitGoogleTest(&argc, argv);
    int status = 0;
    {
        QApplication application(argc, argv);
        test_support::InstallModalWatchdog();
        status = RUN_ALL_TESTS();
    }
    return status;
}
