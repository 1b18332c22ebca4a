// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "ledger/ledger_error.h"
#include "tests/support/expect_ledger_error.h"
#include "tests/support/temp_ledger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

namespace fs = std::filesystem;

// Checks what the program makes of its command line and how it chooses and creates the ledger's
// directory. Word lists become the argument list that ReadCommandLine takes, and its answer is a
// variant: EndProgram with a status, a text and a stream, or RunProgram with a place and a
// directory; a test first picks the alternative it expects, then compares the fields. Where real
// paths are needed they lie in a TempLedger scratch directory. PrintAnswer is given open C streams
// and UserLedgerDirectory plain strings, so neither test touches the process's own streams or
// environment.
QStringList Arguments(std::initializer_list<std::string_view> words) {
    // The program's own name comes first, as in argv, so the case's words start at index 1.
    QStringList arguments{u"moneysock"_s};
    for (std::string_view word : words) {
        // The length goes along because a string_view need not end in a null character; an empty
        // word still becomes an argument of its own.
        arguments << QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
    }
    return arguments;
}

// The case's words with {dir} standing for a real directory and {file} for a real file.
QStringList Substituted(std::initializer_list<std::string_view> words, const fs::path& dir,
                        const fs::path& file) {
    QStringList arguments = Arguments(words);
    for (QString& word : arguments) {
        // A placeholder may be just part of a word: {dir}/missing becomes a path below the scratch
        // directory, and a word without one stays as it is.
        word.replace(u"{dir}"_s, QString::fromStdString(dir.string()));
        word.replace(u"{file}"_s, QString::fromStdString(file.string()));
    }
    return arguments;
}

struct EndCase {
    // The words' backing arrays live as long as kEndCases because they are written in braces
    // inside that object; a list assigned later from elsewhere would dangle.
    std::initializer_list<std::string_view> words;
    // In the table 0 goes with an answer the user asked for, 2 with words that cannot be read, and
    // 1 with a directory that cannot be used.
    int status;
    bool toStandardError;
    std::string_view textStart;  // what the answer begins with
};
const EndCase kEndCases[] = {
    // answers that end the program at once
    {{"--help"}, 0, false, "Usage: "},
    {{"-h"}, 0, false, "Usage: "},
    {{"--help-all"}, 0, false, "Usage: "},
    {{"--version"}, 0, false, "moneysock " MONEYSOCK_VERSION "\n"},
    {{"-v"}, 0, false, "moneysock " MONEYSOCK_VERSION "\n"},
    {{"--help", "{dir}", "--user-ledger"}, 0, false, "Usage: "},
    // a command line that cannot be read: the reason, then the usage
    {{"--bogus"}, 2, true, "moneysock: Unknown option 'bogus'.\nUsage: "},
    {{"-x"}, 2, true, "moneysock: Unknown option 'x'.\nUsage: "},
    {{"-hv"}, 2, true, "moneysock: Unknown option 'hv'.\nUsage: "},
    {{"--user-ledger=yes"}, 2, true, "moneysock: Unexpected value after '--user-ledger'.\n"},
    {{"{dir}", "{dir}"}, 2, true, "moneysock: one DIRECTORY at most"},
    {{"--user-ledger", "{dir}"},
     2,
     true,
     "moneysock: --user-ledger and a DIRECTORY exclude each other\nUsage: "},
    // a DIRECTORY that cannot hold the ledger
    {{"{dir}/missing"}, 1, true, "moneysock: the ledger directory {dir}/missing does not exist\n"},
    {{"{file}"}, 1, true, "moneysock: {file} is not a directory\n"},
    {{""}, 1, true, "moneysock: the ledger directory '' does not exist\n"},
    {{"{file}/below"}, 1, true, "moneysock: cannot use {file}/below as the ledger directory: "},
};

TEST(CommandLine, AnswersOnTheTerminalAndEndsWithTheStatus) {
    const test_support::TempLedger scratch;
    scratch.Write("Bank.dat", "1\r\n");
    const fs::path file = scratch.Path("Bank.dat");
    for (const EndCase& c : kEndCases) {
        const QStringList arguments = Substituted(c.words, scratch.Directory(), file);
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const app::CommandLine read = app::ReadCommandLine(arguments);
        // Null when the command line was accepted as a run; the assertion then leaves the test
        // before the pointer is used.
        const auto* end = std::get_if<app::EndProgram>(&read);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->status, c.status);
        EXPECT_EQ(end->toStandardError, c.toStandardError);
        std::string expected(c.textStart);
        // The expected text has the same placeholders as the arguments, so it gets the same paths
        // before the comparison.
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"{dir}", scratch.Directory().string()},
              {"{file}", file.string()}}) {
            // The search restarts at the front after each replacement, which ends only because a
            // path put in does not itself contain the placeholder.
            for (auto at = expected.find(from); at != std::string::npos; at = expected.find(from))
                expected.replace(at, from.size(), to);
        }
        // Only the beginning is compared, as the usage text or the system's reason may follow. An
        // answer shorter than expected fails here too.
        EXPECT_EQ(end->text.substr(0, expected.size()), expected);
        EXPECT_EQ(end->text.back(), '\n');
    }
    // Reading the arguments made nothing, not even {dir}/missing, and removed nothing.
    EXPECT_EQ(scratch.Listing(), "Bank.dat");
}

// An answer that cannot be written is an error, as GNU tools make it: --version into a full
// disk ends with status 1 and says why; a refusal keeps its own status.
TEST(CommandLine, AnAnswerThatCannotBeWrittenEndsWithAWriteError) {
    // Writes to this device fail for lack of space, but stdio may buffer the text and report that
    // only at the flush, so a check of the print call alone could miss it.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(app::PrintAnswer({0, "moneysock " MONEYSOCK_VERSION "\n", false}, full, err), 1);
    // C requires a repositioning between writing and reading the same stream; this one also
    // returns to the start of the message.
    std::rewind(err);
    std::array<char, 200> line{};
    ASSERT_NE(std::fgets(line.data(), static_cast<int>(line.size()), err), nullptr);
    EXPECT_STREQ(line.data(), "moneysock: write error: No space left on device\n");
    // The flag selects the second stream, which is now the full device: the refusal cannot be
    // written either, yet 2 does not become 1.
    EXPECT_EQ(app::PrintAnswer({2, "moneysock: Unknown option 'x'.\n", true}, err, full), 2);
    std::fclose(full);
    std::fclose(err);
}

TEST(CommandLine, HelpNamesEveryOptionAndTheDirectory) {
    const app::CommandLine read = app::ReadCommandLine(Arguments({"--help"}));
    // Refers into the variant above, which therefore has to stay a named local; std::get throws if
    // the answer is not an EndProgram.
    const std::string& help = std::get<app::EndProgram>(read).text;
    for (const char* part : {"[DIRECTORY]", "-h, --help", "-v, --version", "--user-ledger",
                             "~/.local/share/moneysock"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part << " missing from\n" << help;
    }
    // Qt's own options are accepted but not this program's to explain.
    EXPECT_EQ(help.find("-platform"), std::string::npos);
}

TEST(CommandLine, SaysWhereTheLedgerLives) {
    const test_support::TempLedger scratch;
    const fs::path real = scratch.Path("real");
    fs::create_directory(real);
    // Gives the case after -- an existing directory whose name is also an option.
    fs::create_directory(scratch.Path("-v"));
    fs::create_directory_symlink(real, scratch.Path("link"));
    const std::string linked = scratch.Path("link").string();
    struct RunCase {
        QStringList arguments;
        app::LedgerPlace place;
        // Empty unless the place is GivenDirectory; the other two places are reported without a
        // path.
        fs::path directory;
    };
    const RunCase cases[] = {
        {Arguments({}), app::LedgerPlace::CurrentDirectory, {}},
        {Arguments({"--user-ledger"}), app::LedgerPlace::UserData, {}},
        // DIRECTORY resolved as the current directory would be after `cd DIRECTORY`
        {Arguments({linked}), app::LedgerPlace::GivenDirectory, fs::canonical(real)},
        {Arguments({linked + "/."}), app::LedgerPlace::GivenDirectory, fs::canonical(real)},
        {Arguments({"real"}), app::LedgerPlace::GivenDirectory, fs::canonical(real)},
        // after --, a name that looks like an option is a directory's
        {Arguments({"--", "-v"}), app::LedgerPlace::GivenDirectory,
         fs::canonical(scratch.Path("-v"))},
        // Qt's own options are left to QApplication
        {Arguments({"-platform", "offscreen", linked}), app::LedgerPlace::GivenDirectory,
         fs::canonical(real)},
        {Arguments({"-reverse", "--style=Fusion"}), app::LedgerPlace::CurrentDirectory, {}},
        {Arguments({"-nograb", "-dograb"}), app::LedgerPlace::CurrentDirectory, {}},
    };
    const fs::path before = fs::current_path();
    // The relative names "real" and "-v" resolve only from here. The working directory belongs to
    // the whole process, so the old one is put back after the loop.
    fs::current_path(scratch.Directory());
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const app::CommandLine read = app::ReadCommandLine(c.arguments);
        const auto* run = std::get_if<app::RunProgram>(&read);
        // The message is evaluated only on failure, when the refusal's text tells why the words
        // were not accepted.
        ASSERT_NE(run, nullptr) << std::get<app::EndProgram>(read).text;
        EXPECT_EQ(run->place, c.place);
        EXPECT_EQ(run->directory, c.directory);
    }
    fs::current_path(before);
}

TEST(UserLedgerDirectory, FollowsTheXdgRule) {
    struct Case {
        // A null pointer stands for an unset variable, as getenv reports it; the empty string is a
        // case of its own with the same outcome.
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {"/data", "/home/u", "/data/moneysock"},
        {"/data/", "/home/u", "/data/moneysock"},
        {nullptr, "/home/u", "/home/u/.local/share/moneysock"},
        {"", "/home/u", "/home/u/.local/share/moneysock"},
        // a relative XDG_DATA_HOME is invalid and ignored
        {"data", "/home/u", "/home/u/.local/share/moneysock"},
        {"/data", nullptr, "/data/moneysock"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expected);
        // Normalised so that the comparison concerns the location, not doubled slashes: "/data/"
        // and "/data" have to give the same directory.
        EXPECT_EQ(app::UserLedgerDirectory(c.xdgDataHome, c.home).lexically_normal(),
                  fs::path(c.expected));
    }
    // Unset, empty and relative homes share one message. The cast gives the list a single element
    // type, which a bare nullptr would prevent.
    for (const char* home : {static_cast<const char*>(nullptr), "", "home"}) {
        test_support::ExpectLedgerError(
            ledger::ErrorKind::FileAccess,
            "File access error: no home directory for the ledger: HOME is not an absolute path",
            [&] { (void)app::UserLedgerDirectory(nullptr, home); });
    }
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // Drops the file type and keeps the permission, set-ID and sticky bits: a directory's 040755
    // reads as 0755.
    return status.st_mode & 07777;
}

TEST(MakePrivateDirectories, MakesEachMissingDirectoryForTheUserAloneWhateverTheUmask) {
    const test_support::TempLedger scratch;
    fs::create_directory(scratch.Path("shared"));
    // Set explicitly, since the mode that create_directory gives depends on the umask the tests
    // run under.
    fs::permissions(scratch.Path("shared"), fs::perms(0755));
    // A umask that takes the owner's own write and search bits: the ledger must still be usable.
    const mode_t umask = ::umask(0377);
    // Under this umask a plain mkdir with 0700 would leave 0400, and an ordinary user could not
    // create "moneysock" inside such a "data". Each new directory thus needs its mode before the
    // next is made.
    app::MakePrivateDirectories(scratch.Path("shared") / "data" / "moneysock");
    app::MakePrivateDirectories(scratch.Path("shared") / "data" / "moneysock");  // again: no change
    ::umask(umask);
    EXPECT_EQ(ModeOf(scratch.Path("shared")), 0755u) << "an existing directory keeps its mode";
    EXPECT_EQ(ModeOf(scratch.Path("shared") / "data"), 0700u);
    EXPECT_EQ(ModeOf(scratch.Path("shared") / "data" / "moneysock"), 0700u);
}

TEST(MakePrivateDirectories, NamesAFileInTheWay) {
    const test_support::TempLedger scratch;
    scratch.Write("data", "");
    const fs::path wanted = scratch.Path("data") / "moneysock";
    // The error names the component that blocks the way, "data", and not the whole path that was
    // asked for.
    test_support::ExpectLedgerError(
        ledger::ErrorKind::FileAccess,
        "File access error: " + scratch.Path("data").string() + ": Not a directory",
        [&] { app::MakePrivateDirectories(wanted); });
    EXPECT_EQ(scratch.Listing(), "data");
}

}  // namespace
