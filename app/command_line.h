// SPDX-License-Identifier: MIT
#pragma once

// The command line, read before the window system is reached: --help and --version answer on
// the terminal and end the program; otherwise it says where the ledger lives. A terminal start
// keeps it in the current directory or in DIRECTORY; the desktop's menu passes --user-ledger,
// which keeps it in the user's data directory. Reading the command line creates nothing; only
// LedgerDirectory makes the user's data directory, once the program is about to open it.

#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>

namespace app {

enum class LedgerPlace {
    CurrentDirectory,  // no argument: the directory the program was started in
    GivenDirectory,    // DIRECTORY
    UserData,          // --user-ledger: UserLedgerDirectory()
};

// Start the program with the ledger in this place.
struct RunProgram {
    LedgerPlace place = LedgerPlace::CurrentDirectory;
    std::filesystem::path directory;  // GivenDirectory only: DIRECTORY, absolute and resolved
};

// Print this text and end the program with this status.
struct EndProgram {
    int status = 0;
    std::string text;  // UTF-8, ends with a newline
    bool toStandardError = false;
};

using CommandLine = std::variant<RunProgram, EndProgram>;

// Reads the arguments, the program's name first (as QCoreApplication::arguments() has them):
//   {"moneysock"}                 -> RunProgram{CurrentDirectory}
//   {"moneysock", "--version"}    -> EndProgram{0, "moneysock 1.0.0\n"}
//   {"moneysock", "--bogus"}      -> EndProgram{2, "moneysock: Unknown option 'bogus'.\n" usage,
//   stderr}
//   {"moneysock", "/no/such"}     -> EndProgram{1, "moneysock: the ledger directory /no/such
//                                    does not exist\n", stderr}
//   {"moneysock", ""}           -> EndProgram{1, "moneysock: the ledger directory '' does not
//                                    exist\n", stderr}
// Status 2 is a command line that cannot be read (an unknown option, two directories,
// --user-ledger beside a DIRECTORY), status 1 a DIRECTORY that is missing or not a directory.
// The options of Qt's own for every GUI program (-platform NAME, -style NAME, -reverse, ...)
// are accepted and left to QApplication.
[[nodiscard]] CommandLine ReadCommandLine(const QStringList& arguments);

// Writes the answer to its stream and returns the program's status. An answer that cannot be
// written all the way (standard output is a full disk or a closed pipe) is not an answer: the
// reason goes to err, as GNU tools give it, and the status is 1 instead of 0.
//   ({0, "moneysock 1.0.0\n"}, /dev/full, stderr) -> 1, "moneysock: write error: No space left
//                                                   on device\n" on stderr
[[nodiscard]] int PrintAnswer(const EndProgram& end, std::FILE* out, std::FILE* err);

// The directory of the menu's ledger, by the XDG rule: $XDG_DATA_HOME/moneysock, or
// $HOME/.local/share/moneysock when XDG_DATA_HOME is unset, empty or not an absolute path.
// Throws FileAccess when HOME is not an absolute path either.
//   ("/data", "/home/u")  -> "/data/moneysock"
//   (nullptr, "/home/u")  -> "/home/u/.local/share/moneysock"
//   ("data", "/home/u")   -> "/home/u/.local/share/moneysock"
[[nodiscard]] std::filesystem::path UserLedgerDirectory(const char* xdgDataHome, const char* home);

// Makes the directory and each missing parent with mode 0700, whatever the umask; a directory
// that exists keeps its mode. Throws FileAccess naming the path that could not be made or that
// is not a directory.
void MakePrivateDirectories(const std::filesystem::path& directory);

// The ledger directory of the run: the current directory, DIRECTORY, or the user's data
// directory (made with MakePrivateDirectories from the environment's XDG_DATA_HOME and HOME).
[[nodiscard]] std::filesystem::path LedgerDirectory(const RunProgram& run);

}  // namespace app
