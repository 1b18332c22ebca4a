// SPDX-License-Identifier: MIT
#pragma once

// Things that are not a regular file of the user's with one link, planted under a name where
// the ledger expects one of its own temporaries, with what the ledger calls each in its
// message. Each leads to, or is, the file "notes.txt" beside it, which must never change.
//
//   for (const OddFile& odd : OddFiles()) { odd.plant(dir, "Bank.dat.moneysock-new"); ... }

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_ledger.h"

namespace test_support {

inline constexpr std::string_view kNotes = "precious\r\n";

struct OddFile {
    const char* what;
    const char* described;  // "... is a symbolic link, not what ..."
    std::function<void(const TempLedger& dir, const std::string& name)> plant;
};

// The odd files this process can make: another user's file only as root.
inline std::vector<OddFile> OddFiles() {
    namespace fs = std::filesystem;
    std::vector<OddFile> odd = {
        {"a link to the user's own file", "a symbolic link",
         [](const TempLedger& dir, const std::string& name) {
             fs::create_symlink("notes.txt", dir.Path(name));
         }},
        {"a dangling link", "a symbolic link",
         [](const TempLedger& dir, const std::string& name) {
             fs::create_symlink("gone.txt", dir.Path(name));
         }},
        {"a named pipe", "a named pipe",
         [](const TempLedger& dir, const std::string& name) {
             ::mkfifo(dir.Path(name).c_str(), 0600);
         }},
        {"a directory", "a directory",
         [](const TempLedger& dir, const std::string& name) {
             fs::create_directory(dir.Path(name));
         }},
        {"a second link to the user's file", "a file with 2 links",
         [](const TempLedger& dir, const std::string& name) {
             fs::create_hard_link(dir.Path("notes.txt"), dir.Path(name));
         }},
    };
    if (::geteuid() == 0) {
        odd.push_back({"another user's file", "another user's file",
                       [](const TempLedger& dir, const std::string& name) {
                           dir.Write(name, "1\r\n1\r\n1\r\n1\r\n1\r\n");
                           if (::lchown(dir.Path(name).c_str(), 65534, 65534) != 0) std::abort();
                       }});
    }
    return odd;
}

// The message that names the odd file `path`.
inline std::string OddFileMessage(const std::filesystem::path& path, const OddFile& odd) {
    return "File access error: " + path.string() + " is " + odd.described +
           ", not what an interrupted change of the ledger leaves; Moneysock leaves the ledger "
           "as it is until that file is moved away";
}

}  // namespace test_support
