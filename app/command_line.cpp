// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <sys/stat.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "ledger/ledger_error.h"

using namespace Qt::Literals::StringLiterals;

namespace app {

namespace {

// Turns the argument list into either a request to run or a finished answer, prints such an
// answer, and later turns a request to run into a ledger directory. A typed directory is checked
// and resolved while the command line is read, so a bad one becomes an EndProgram value with
// status 1. The user's data directory is only noted at that point; LedgerDirectory works out its
// path and creates it. Failures at that later stage are thrown, not returned.
constexpr char16_t kProgram[] = u"moneysock";

// QGuiApplication and QApplication take these from the command line themselves; the parser
// only has to know them so that it does not call them unknown. They take a value unless listed
// as flags.
constexpr const char16_t* kQtOptionsWithValue[] = {
    u"platform",
    u"platformpluginpath",
    u"platformtheme",
    u"plugin",
    u"display",
    u"geometry",
    u"qwindowgeometry",
    u"qwindowicon",
    u"qwindowtitle",
    u"session",
    u"name",
    u"style",
    u"stylesheet",
    u"qmljsdebugger",
};
constexpr const char16_t* kQtFlags[] = {u"reverse", u"widgetcount", u"sync", u"nograb", u"dograb"};

// Registers the names hidden from the help, so that the parser steps over them and the help text
// lists only this program's options.
void AcceptQtOptions(QCommandLineParser& parser) {
    for (const char16_t* name : kQtOptionsWithValue) {
        QCommandLineOption option(QString::fromUtf16(name));
        // A value name is what makes the option consume the next word. Without it, the xcb in
        // "-platform xcb" would be left over as a positional argument and be taken for DIRECTORY.
        option.setValueName(u"value"_s);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char16_t* name : kQtFlags) {
        QCommandLineOption option(QString::fromUtf16(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Adds the program's name in front and the newline behind, so messages are passed in without
// either. Usage stays empty for a directory that cannot be used and holds the help text for a
// command line that cannot be read.
EndProgram Refuse(int status, const QString& message, const QString& usage = {}) {
    return {status,
            (QString::fromUtf16(kProgram) + u": "_s + message + u'\n' + usage).toStdString(), true};
}

// DIRECTORY as the ledger directory, as `cd DIRECTORY` would make it the current one.
CommandLine GivenDirectory(const QString& typed) {
    const std::filesystem::path given(QFile::encodeName(typed).toStdString());
    // An empty argument would vanish from the message; quoted, the user sees what was given.
    const QString argument = typed.isEmpty() ? u"''"_s : typed;
    struct stat status {};
    if (::stat(given.c_str(), &status) != 0) {
        // Copied at once, because building the translated message may itself change errno.
        const int error = errno;
        if (error == ENOENT) {
            return Refuse(1, QCoreApplication::translate("CommandLine",
                                                         "the ledger directory %1 does not exist")
                                 .arg(argument));
        }
        return Refuse(1, QCoreApplication::translate("CommandLine",
                                                     "cannot use %1 as the ledger directory: %2")
                             .arg(argument, QString::fromLocal8Bit(std::strerror(error))));
    }
    // stat follows symbolic links, so a link to a directory passes here.
    if (!S_ISDIR(status.st_mode)) {
        return Refuse(
            1, QCoreApplication::translate("CommandLine", "%1 is not a directory").arg(argument));
    }
    // Resolving can still fail after stat has succeeded, for example when the directory is removed
    // in between. The error_code form turns that into a refusal instead of an exception. The
    // result is absolute: "../data" typed in /home/u becomes /home/data when no links are
    // involved.
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(given, error);
    if (error) {
        return Refuse(1, QCoreApplication::translate("CommandLine",
                                                     "cannot use %1 as the ledger directory: %2")
                             .arg(argument, QString::fromStdString(error.message())));
    }
    return RunProgram{LedgerPlace::GivenDirectory, std::move(resolved)};
}

// Takes the error number as an argument, so a caller can pass a saved errno or one it picks
// itself, such as ENOTDIR.
[[noreturn]] void ThrowFileAccess(const std::filesystem::path& path, int error) {
    ledger::ThrowFileError(ledger::ErrorKind::FileAccess, path, error);
}

}  // namespace

// The order of the checks decides between mixed arguments: a parse error comes before help, help
// before version, and both before the directories are counted. So "--bogus --help" is refused with
// status 2, while "--help a b" prints the help with status 0.
CommandLine ReadCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform), so -h and -v are words too and never
    // a bundle of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Keeps a coin savings ledger in two files, Bank.dat and ViziRida.dat, in DIRECTORY or "
        "else in the current directory."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption userLedger(
        u"user-ledger"_s,
        QCoreApplication::translate("CommandLine",
                                    "Keeps the ledger in the user's data directory, "
                                    "$XDG_DATA_HOME/moneysock (~/.local/share/moneysock), made "
                                    "on first use. The desktop's menu starts Moneysock so."));
    parser.addOption(userLedger);
    AcceptQtOptions(parser);
    parser.addPositionalArgument(
        u"DIRECTORY"_s,
        QCoreApplication::translate(
            "CommandLine", "The directory that holds the ledger (default: the current one)."),
        u"[DIRECTORY]"_s);

    // parse only reports a failure; the parser's process would print the message and end the
    // program itself, leaving nothing to return.
    if (!parser.parse(arguments)) return Refuse(2, parser.errorText(), parser.helpText());
    // Qt's extra --help-all would list Qt's own options, which only a running QApplication
    // knows; both answer with this program's help.
    if (parser.isSet(help) || parser.isSet(u"help-all"_s))
        return EndProgram{0, parser.helpText().toStdString(), false};
    if (parser.isSet(version)) {
        return EndProgram{
            0, QString::fromUtf16(kProgram).toStdString() + " " MONEYSOCK_VERSION "\n", false};
    }
    const QStringList directories = parser.positionalArguments();
    if (directories.size() > 1) {
        return Refuse(2,
                      QCoreApplication::translate("CommandLine", "one DIRECTORY at most, not %1")
                          .arg(directories.join(u' ')),
                      parser.helpText());
    }
    if (parser.isSet(userLedger)) {
        if (!directories.isEmpty()) {
            return Refuse(2,
                          QCoreApplication::translate(
                              "CommandLine", "--user-ledger and a DIRECTORY exclude each other"),
                          parser.helpText());
        }
        // The path stays empty here because reading the command line must not create anything;
        // LedgerDirectory fills it in.
        return RunProgram{LedgerPlace::UserData, {}};
    }
    // The test is on the list, not on the text: an argument of "" is still one entry, so it
    // reaches GivenDirectory and is refused there instead of meaning the current directory.
    if (!directories.isEmpty()) return GivenDirectory(directories.front());
    return RunProgram{};
}

int PrintAnswer(const EndProgram& end, std::FILE* out, std::FILE* err) {
    std::FILE* stream = end.toStandardError ? err : out;
    // fputs may leave the text in the stream's buffer, so a full disk can show up only at fflush.
    // Both must succeed before the status counts.
    if (std::fputs(end.text.c_str(), stream) != EOF && std::fflush(stream) == 0) {
        return end.status;
    }
    const int error = errno;
    std::fprintf(err, "moneysock: write error: %s\n", std::strerror(error));
    // A failed write turns 0 into 1 but keeps a status that already reports an error: 2 stays 2.
    return end.status == 0 ? 1 : end.status;
}

std::filesystem::path UserLedgerDirectory(const char* xdgDataHome, const char* home) {
    // Covers unset and empty values as well: null is tested before the first character is read,
    // and an empty string starts with its terminator, not a slash.
    const auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
    if (absolute(xdgDataHome)) return std::filesystem::path(xdgDataHome) / "moneysock";
    if (!absolute(home)) {
        ledger::ThrowLedgerError(
            ledger::ErrorKind::FileAccess,
            ledger::Translatable("ledger",
                                 "no home directory for the ledger: HOME is not an absolute path"));
    }
    return std::filesystem::path(home) / ".local" / "share" / "moneysock";
}

// Walks down from the top, trying each prefix in turn: for /home/u/.local these are /, /home,
// /home/u and /home/u/.local. If a step throws, the directories made before it remain.
void MakePrivateDirectories(const std::filesystem::path& directory) {
    std::filesystem::path path;
    for (const std::filesystem::path& part : directory) {
        path /= part;
        // Creating first and looking at the error afterwards leaves no gap between a check and the
        // creation. Only a directory made by this very call reaches the chmod, which is how
        // existing ones keep their mode.
        if (::mkdir(path.c_str(), 0700) == 0) {
            // mkdir's mode passes through the umask; the user's data stays the user's alone.
            if (::chmod(path.c_str(), 0700) != 0) ThrowFileAccess(path, errno);
            continue;
        }
        const int error = errno;
        struct stat status {};
        if (error != EEXIST) ThrowFileAccess(path, error);
        // EEXIST says only that the name is taken. stat follows links, so a link to a directory is
        // accepted and a dangling one throws.
        if (::stat(path.c_str(), &status) != 0) ThrowFileAccess(path, errno);
        // stat has succeeded here, so errno holds no reason and ENOTDIR is given explicitly.
        if (!S_ISDIR(status.st_mode)) ThrowFileAccess(path, ENOTDIR);
    }
}

std::filesystem::path LedgerDirectory(const RunProgram& run) {
    switch (run.place) {
        case LedgerPlace::GivenDirectory:
            return run.directory;
        case LedgerPlace::UserData: {
            // getenv gives null for an unset variable, which UserLedgerDirectory accepts for both
            // arguments.
            std::filesystem::path directory =
                UserLedgerDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
            MakePrivateDirectories(directory);
            return directory;
        }
        case LedgerPlace::CurrentDirectory:
            break;
    }
    // Asked at the time of the call, so a change of the current directory before it would change
    // the answer.
    return std::filesystem::current_path();
}

}  // namespace app
