// SPDX-License-Identifier: MIT
#pragma once

// Where the program's own modules live. The code that pulls in large libraries that a start
// does not need (printing, the balance chart) is built as modules of their own and opened by
// path on first use; the path is fixed by the program's own location alone.

#include <filesystem>
#include <string_view>

namespace platform {

// Where the module of the program whose real path is `executable` lives. A program in the
// build tree (its path inside `buildRoot`) uses the module built there, `buildModule`; any
// other program, installed, uses the module at `installedRelative` from its own directory.
// Nothing here depends on the current directory or on an environment variable.
//   "/usr/bin/moneysock", relative "../lib/moneysock/moneysock-print.so"
//       -> "/usr/lib/moneysock/moneysock-print.so"
//   "<buildRoot>/tests/moneysock_gui_tests" -> buildModule
// The places come as views of the texts compiled into the program, not as paths made where
// it is called: a path made from a literal may be spread by the compiler over constants that
// hold pieces of it, and the strip for shipping blanks the build tree's path only where it
// stands whole.
[[nodiscard]] std::filesystem::path ModulePath(const std::filesystem::path& executable,
                                               std::string_view buildRoot,
                                               std::string_view buildModule,
                                               std::string_view installedRelative);

}  // namespace platform
