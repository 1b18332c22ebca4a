// SPDX-License-Identifier: MIT
#include "platform/module_path.h"

namespace platform {

namespace fs = std::filesystem;

fs::path ModulePath(const fs::path& executable, std::string_view buildRoot,
                    std::string_view buildModule, std::string_view installedRelative) {
    // Inside the build root means every component of the root, not only its spelling as a
    // prefix: "/build/release-old/..." is not inside "/build/release".
    fs::path root = fs::path(buildRoot).lexically_normal();
    if (!root.has_filename()) root = root.parent_path();
    const fs::path inside = executable.lexically_normal().lexically_relative(root);
    const bool inBuildTree = root.is_absolute() && !inside.empty() && *inside.begin() != "..";
    if (inBuildTree) return fs::path(buildModule);
    return (executable.parent_path() / fs::path(installedRelative)).lexically_normal();
}

}  // namespace platform
