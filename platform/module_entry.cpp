// SPDX-License-Identifier: MIT
#include "platform/module_entry.h"

#include <QLibrary>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/module_path.h"
#include "platform/qt_text.h"
#include "platform/translations.h"

namespace platform {

namespace fs = std::filesystem;

QFunctionPointer OpenModuleEntry(const char* buildModule, const char* installedRelative,
                                 const char* entryPoint, const ModuleTexts& texts) {
    // This process's own file, as the kernel knows it: the real path, whatever link or relative
    // name it was started by. Deliberately no fallback to argv[0] or PATH, which the user's
    // directory or environment could point elsewhere.
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        throw ModuleError(
            ToUtf8(Translate("platform", "the program cannot find its own location (%1)")
                       .arg(ToQString(error.message()))));
    }
    const fs::path path =
        ModulePath(executable, MONEYSOCK_BUILD_ROOT, buildModule, installedRelative);
    QLibrary library(QString::fromStdString(path.string()));
    if (!library.load()) throw ModuleError(ToUtf8(texts.notLoaded.arg(library.errorString())));
    const QFunctionPointer entry = library.resolve(entryPoint);
    if (entry == nullptr) {
        throw ModuleError(
            ToUtf8(texts.otherVersion.arg(ToQString(path.string()), library.errorString())));
    }
    return entry;
}

void KeepModuleFailure(void* context, const char* message) noexcept {
    try {
        static_cast<std::string*>(context)->assign(message);
    } catch (...) {
        // Out of memory: the reason left as it was still reports the failure.
    }
}

}  // namespace platform
