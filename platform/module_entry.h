// SPDX-License-Identifier: MIT
#pragma once

// One of the program's own modules (module_path.h) opened by path on first use, and what every
// module's caller needs besides: the reason a module cannot be had, in the user's language, and
// the callback through which a module hands back the reason for a failure.

#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace platform {

// A module that cannot be opened. what() is the reason in the user's language, e.g.
// "the printing module cannot be loaded (<the loader's reason>)".
class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the caller says, in the user's language, when its module cannot be had.
struct ModuleTexts {
    QString notLoaded;     // %1: the loader's reason
    QString otherVersion;  // %1: the module's path, %2: the loader's reason
};

// Loads the program's module, the one built at `buildModule` or the one installed at
// `installedRelative` from the program's directory (ModulePath chooses by the program's own
// real location), and returns its `entryPoint`. The module stays loaded for the rest of the run.
// Throws ModuleError when the program cannot find its own location, when the module cannot be
// loaded (texts.notLoaded), or when it has no such entry point, being of another version
// (texts.otherVersion).
[[nodiscard]] QFunctionPointer OpenModuleEntry(const char* buildModule,
                                               const char* installedRelative,
                                               const char* entryPoint, const ModuleTexts& texts);

// A module's failure callback: keeps `message` in the std::string at `context`. It never throws
// back into the module; out of memory, the string stays as it was.
void KeepModuleFailure(void* context, const char* message) noexcept;

}  // namespace platform
