// SPDX-License-Identifier: MIT
// Hostile input through the real paths: typed entries and ledger files that no careful user
// makes. Each has a defined outcome, a value or a clear error, and none may crash, hang or
// change a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "ledger/ledger_error.h"
#include "ledger/ledger_store.h"
#include "ledger/mixed_value.h"
#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"
#include "ledger/transactions.h"
#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

using namespace std::string_literals;

constexpr std::string_view kBalanceBefore = "12.34\r\n";
constexpr std::string_view kTalliesBefore = "10\r\n4\r\n0\r\n5\r\n20\r\n";
constexpr std::size_t kMegabyte = 1 << 20;

// An outcome: a value of type T, or the kind of the error thrown.
template <class T>
using Outcome = std::variant<T, ErrorKind>;

template <class T>
std::string Describe(const Outcome<T>& outcome) {
    if (const auto* kind = std::get_if<ErrorKind>(&outcome)) return KindName(*kind);
    std::ostringstream text;
    text << std::get<T>(outcome);
    return text.str();
}

// Runs `operation`, turning a LedgerError into its kind. The message of that error must stay
// short whatever the input: it is shown in a message box.
template <class T, class Operation>
Outcome<T> Try(Operation&& operation) {
    try {
        return operation();
    } catch (const LedgerError& error) {
        EXPECT_LT(std::string_view(error.what()).size(), 400u) << "an overlong message";
        return error.Kind();
    }
}

std::string Repeat(std::size_t count, char c) {
    return std::string(count, c);
}

// --- typed entries ------------------------------------------------------------------------

struct EntryCase {
    std::string name;
    std::string text;
    double leading;                // LeadingNumber: does it count?
    Outcome<double> number;        // ToNumber, US-like settings
    Outcome<std::string> deposit;  // a deposit with the text in the dollar box, from $12.34
};

std::vector<EntryCase> EntryCases() {
    const double inf = HUGE_VAL;
    return {
        // very long texts: read once, no quadratic scan, no 1 MB message
        {"1 MB of digits", Repeat(kMegabyte, '7'), inf, ErrorKind::Overflow, ErrorKind::Overflow},
        {"1 MB of blanks around a 5", Repeat(kMegabyte / 2, ' ') + "5" + Repeat(kMegabyte / 2, ' '),
         5, 5.0, "$17.34"s},
        {"1 MB of letters", Repeat(kMegabyte, 'x'), 0, ErrorKind::TypeMismatch, "$12.34"s},
        {"1 MB of group separators between two digits", "1" + Repeat(kMegabyte, ',') + "0", 1, 10.0,
         "$22.34"s},
        // control characters, NUL bytes, text that is not UTF-8, marks of writing direction
        {"a control character in front",
         "\x01"
         "5",
         0, ErrorKind::TypeMismatch, "$12.34"s},
        {"a control character behind", "5\x07", 5, ErrorKind::TypeMismatch,
         ErrorKind::TypeMismatch},
        {"a tab and a line feed inside", "1\t0\n0", 100, ErrorKind::TypeMismatch,
         ErrorKind::TypeMismatch},
        {"a NUL byte behind", "5\0"s, 5, ErrorKind::TypeMismatch, ErrorKind::TypeMismatch},
        {"a NUL byte in front",
         "\0"
         "5"s,
         0, ErrorKind::TypeMismatch, "$12.34"s},
        {"invalid UTF-8 behind", "5\xFF", 5, ErrorKind::TypeMismatch, ErrorKind::TypeMismatch},
        {"invalid UTF-8 in front",
         "\xC3\x28"
         "5",
         0, ErrorKind::TypeMismatch, "$12.34"s},
        {"a right-to-left mark in front",
         "\u200F"
         "5",
         0, ErrorKind::TypeMismatch, "$12.34"s},
        {"a left-to-right mark behind", "5\u200E", 5, ErrorKind::TypeMismatch,
         ErrorKind::TypeMismatch},
        {"Arabic-Indic digits", "\u0665\u0660", 0, ErrorKind::TypeMismatch, "$12.34"s},
        // numbers beyond every range
        {"400 digits", "1" + Repeat(399, '0'), inf, ErrorKind::Overflow, ErrorKind::Overflow},
        {"400 digits, most of them leading zeros", Repeat(397, '0') + "125", 125, 125.0,
         "$137.34"s},
        {"a fraction of 400 digits", "0." + Repeat(398, '0') + "1", 0, 0.0, "$12.34"s},
        {"1e400", "1e400", inf, ErrorKind::Overflow, ErrorKind::Overflow},
        {"-1e400", "-1e400", -inf, ErrorKind::Overflow, "$12.34"s},
        {"1e-400", "1e-400", 0, 0.0, "$12.34"s},
        {"an exponent of 400 digits", "1e" + Repeat(400, '9'), inf, ErrorKind::Overflow,
         ErrorKind::Overflow},
        {"&H with 40 digits", "&H" + Repeat(40, 'F'), 0, ErrorKind::Overflow, "$12.34"s},
        {"&H with 40 leading zeros", "&H" + Repeat(40, '0') + "10", 16, 16.0, "$28.34"s},
        {"&O with 40 digits", "&O" + Repeat(40, '7'), 0, ErrorKind::Overflow, "$12.34"s},
        {"&H alone", "&H", 0, ErrorKind::TypeMismatch, "$12.34"s},
    };
}

class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override { WriteWorkedLedger(); }

    // The worked ledger without a history: a failed deposit must not start one.
    void WriteWorkedLedger() const {
        dir.WriteLedger("12.34", kTalliesBefore);
        std::filesystem::remove(dir.Path("History.csv"));
    }

    void ExpectUnchanged() const {
        EXPECT_EQ(dir.Read("Bank.dat"), kBalanceBefore);
        EXPECT_EQ(dir.Read("ViziRida.dat"), kTalliesBefore);
        EXPECT_EQ(dir.Listing(), "Bank.dat ViziRida.dat");
    }

    test_support::TempLedger dir;
    LedgerStore store{dir.Directory()};
};

TEST_F(HostileInputTest, EveryTypedEntryGivesAValueOrAClearErrorAndAFailedOneChangesNoFile) {
    const RegionalSettings us;
    for (const auto& c : EntryCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeadingNumber(c.text), c.leading);
        const auto number = Try<double>([&] { return ToNumber(c.text, us); });
        EXPECT_EQ(Describe(number), Describe(c.number));
        const CoinEntries entries{c.text, "", "", "", ""};
        const auto deposit =
            Try<std::string>([&] { return Deposit(store, entries, "$12.34", us); });
        EXPECT_EQ(Describe(deposit), Describe(c.deposit));
        if (std::holds_alternative<ErrorKind>(deposit)) ExpectUnchanged();
        WriteWorkedLedger();
    }
}

// The nickel box reads its entry with ToInteger, which has a range of its own.
struct NickelCase {
    std::string name;
    std::string text;
    Outcome<std::string> deposit;
};

TEST_F(HostileInputTest, HostileNickelEntriesOverflowOrDoNotCount) {
    const std::vector<NickelCase> cases = {
        {"1 MB of digits", Repeat(kMegabyte, '7'), ErrorKind::Overflow},
        {"1e400", "1e400", ErrorKind::Overflow},
        {"&H with 40 digits", "&H" + Repeat(40, 'F'), "$12.34"s},  // no leading number: 0
        {"&H7FFF", "&H7FFF", ErrorKind::Overflow},                 // 32767 more than the 20 stored
        {"a NUL byte behind", "5\0"s, ErrorKind::TypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CoinEntries entries{"", "", "", "", c.text};
        const auto deposit =
            Try<std::string>([&] { return Deposit(store, entries, "$12.34", {}); });
        EXPECT_EQ(Describe(deposit), Describe(c.deposit));
        if (std::holds_alternative<ErrorKind>(deposit)) ExpectUnchanged();
        WriteWorkedLedger();
    }
}

// A count edited by hand to the largest double: its 15-digit form rounds past the double range,
// so a transaction must write it in a form that still reads back, or every later one would fail.
TEST_F(HostileInputTest, ACountAtTheLargestDoubleStillReadsBackAfterATransaction) {
    dir.Write("ViziRida.dat", "0\r\n0\r\n0\r\n-1.7976931348623157E+308\r\n0\r\n");
    const CoinEntries none{"", "", "", "", ""};
    for (int transaction = 1; transaction <= 2; ++transaction) {
        SCOPED_TRACE(transaction);
        EXPECT_EQ(Describe(Try<std::string>([&] { return Deposit(store, none, "$12.34", {}); })),
                  "$12.34");
        EXPECT_EQ(store.ReadTallies().dimes, MixedValue::Double(-1.7976931348623157e308));
    }
}

// --- ledger files ---------------------------------------------------------------------------

struct BalanceFileCase {
    const char* name;
    std::string bytes;
    Outcome<std::string> caption;  // LoadBalance
};

TEST_F(HostileInputTest, HostileBalanceFilesGiveACaptionOrAClearError) {
    const std::vector<BalanceFileCase> cases = {
        {"a NUL byte inside the number",
         "12\0"
         "34\r\n"s,
         "$12.00"s},
        {"a NUL byte alone", "\0\r\n"s, "$0.00"s},
        {"no line end at all", "12.5", "$12.50"s},
        {"only a quote", "\"", "$0.00"s},
        {"a quote that never closes", "\"12.5\r\n", "$12.50"s},
        {"CR-only line ends", "12.5\r", "$12.50"s},
        {"LF-only line ends", "12.5\n", "$12.50"s},
        {"a UTF-8 byte order mark in front",
         "\xEF\xBB\xBF"
         "12.5\r\n",
         "$12.50"s},
        {"Latin-1 text",
         "\xA3"
         "12.50\r\n",
         "$0.00"s},  // "£12.50": no leading number
        {"an empty file", "", ErrorKind::ReadPastEnd},
        {"a balance beyond the single range", "1E+39\r\n", ErrorKind::Overflow},
        {"a field longer than any value written", Repeat(5000, '1') + "\r\n",
         ErrorKind::BadFileFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("Bank.dat", c.bytes);
        const auto caption = Try<std::string>([&] { return LoadBalance(store, {}); });
        EXPECT_EQ(Describe(caption), Describe(c.caption));
        EXPECT_EQ(dir.Read("Bank.dat"), c.bytes);
    }
}

struct TallyFileCase {
    const char* name;
    std::string bytes;
    Outcome<std::string> shown;  // the five counts as the tally window shows them, or an error
    std::optional<ErrorKind> depositFails;
};

std::string Shown(const CoinTallies& tallies) {
    const RegionalSettings us;
    return NumberText(tallies.dollars, us) + "|" + NumberText(tallies.halfDollars, us) + "|" +
           NumberText(tallies.quarters, us) + "|" + NumberText(tallies.dimes, us) + "|" +
           NumberText(std::int64_t{tallies.nickels}, us);
}

TEST_F(HostileInputTest, HostileTallyFilesGiveCountsOrAClearErrorAndADepositChangesNothing) {
    const std::vector<TallyFileCase> cases = {
        {"a NUL byte in a count", "1\0\r\n2\r\n3\r\n4\r\n5\r\n"s, "1\0|2|3|4|5"s,
         ErrorKind::TypeMismatch},
        {"CR-only line ends", "1\r2\r3\r4\r5\r", "1|2|3|4|5"s, std::nullopt},
        {"LF-only line ends", "1\n2\n3\n4\n5\n", "1|2|3|4|5"s, std::nullopt},
        {"every kind of line end at once", "1\r\n2\n3\r4,5", "1|2|3|4|5"s, std::nullopt},
        {"no line end at all", "1,2,3,4,5", "1|2|3|4|5"s, std::nullopt},
        {"only a quote", "\"", ErrorKind::ReadPastEnd, ErrorKind::ReadPastEnd},
        {"a quote that never closes", "\"1\r\n2\r\n3\r\n4\r\n5\r\n", ErrorKind::ReadPastEnd,
         ErrorKind::ReadPastEnd},
        // Shown as the characters meant ("été") by platform::ToQString; a deposit cannot add to it.
        {"Latin-1 text in a count", "1\r\n\xE9t\xE9\r\n3\r\n4\r\n5\r\n", "1|\xE9t\xE9|3|4|5"s,
         ErrorKind::TypeMismatch},
        {"a UTF-8 byte order mark in front",
         "\xEF\xBB\xBF"
         "1\r\n2\r\n3\r\n4\r\n5\r\n",
         "1|2|3|4|5"s, std::nullopt},
        {"a nickel count beyond 16 bits", "1\r\n2\r\n3\r\n4\r\n1e400\r\n", ErrorKind::Overflow,
         ErrorKind::Overflow},
        {"a count beyond the double range", "1e400\r\n2\r\n3\r\n4\r\n5\r\n", "1e400|2|3|4|5"s,
         ErrorKind::Overflow},
        {"a field longer than any value written", Repeat(5000, '1'), ErrorKind::BadFileFormat,
         ErrorKind::BadFileFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("ViziRida.dat", c.bytes);
        const auto shown = Try<std::string>([&] { return Shown(store.ReadTallies()); });
        EXPECT_EQ(Describe(shown), Describe(c.shown));
        const auto deposit = Try<std::string>([&] {
            return Deposit(store, {"3", "", "2", "abc", "7"}, "$12.34", {});
        });
        if (c.depositFails) {
            EXPECT_EQ(Describe(deposit), KindName(*c.depositFails));
            EXPECT_EQ(dir.Read("Bank.dat"), kBalanceBefore);
            EXPECT_EQ(dir.Read("ViziRida.dat"), c.bytes);
        } else {
            EXPECT_EQ(Describe(deposit), "$16.19");
            EXPECT_EQ(dir.Read("ViziRida.dat"), "4\r\n2\r\n5\r\n4\r\n12\r\n");
        }
        EXPECT_EQ(dir.Listing(),
                  c.depositFails ? "Bank.dat ViziRida.dat" : "Bank.dat History.csv ViziRida.dat");
        std::filesystem::remove(dir.Path("History.csv"));
        WriteWorkedLedger();
    }
}

// Bytes this process has read through read(2) so far, from /proc/self/io; empty where the
// kernel does not tell.
std::optional<long long> BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return std::nullopt;
}

// A sparse file: `head` and then zeros up to `size` bytes, none of them written to the disk.
void WriteSparse(const std::filesystem::path& file, std::string_view head, off_t size) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// What stands in front of the first field's end: a field, blanks before one, or text after a
// closing quote, each a megabyte or more, and then zeros up to 100 MB.
struct HugeFieldCase {
    const char* name;
    std::string head;
};

TEST_F(HostileInputTest, AHundredMegabyteFirstFieldIsRefusedAfterItsFirstFewKilobytes) {
    constexpr off_t kHundredMegabytes = 100LL * 1024 * 1024;
    const HugeFieldCase cases[] = {
        {"a field", Repeat(8192, '1')},
        {"blanks before the field", Repeat(kMegabyte, ' ') + "1"},
        {"text after a closing quote", "\"1\"" + Repeat(kMegabyte, 'x')},
    };
    for (const auto& c : cases) {
        for (const char* name : {"Bank.dat", "ViziRida.dat"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + name);
            WriteSparse(dir.Path(name), c.head, kHundredMegabytes);
            const auto before = BytesRead();
            const auto outcome = Try<int>([&] {
                if (std::string_view(name) == "Bank.dat")
                    static_cast<void>(store.ReadBalance());
                else
                    static_cast<void>(store.ReadTallies());
                return 0;
            });
            const auto after = BytesRead();
            EXPECT_EQ(Describe(outcome), KindName(ErrorKind::BadFileFormat));
            if (before && after) {
                EXPECT_LT(*after - *before, 64 * 1024) << "it read on and on";
            }
            EXPECT_EQ(std::filesystem::file_size(dir.Path(name)), kHundredMegabytes);
            WriteWorkedLedger();
        }
    }
}

// A named pipe where a ledger file should be has no writer: reading it must end at once
// instead of waiting for one. The child has ten seconds before an alarm ends it.
TEST_F(HostileInputTest, ANamedPipeInPlaceOfALedgerFileIsReportedWithoutWaiting) {
    for (const char* name : {"Bank.dat", "ViziRida.dat"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(dir.Path(name));
        ASSERT_EQ(::mkfifo(dir.Path(name).c_str(), 0644), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10);
            try {
                if (std::string_view(name) == "Bank.dat")
                    static_cast<void>(LoadBalance(store, {}));
                else
                    static_cast<void>(Deposit(store, {"1", "", "", "", ""}, "$12.34", {}));
            } catch (const LedgerError&) {
                _exit(0);
            }
            _exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_FALSE(WIFSIGNALED(status)) << "the reader waited for a writer";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no error was reported";
        std::filesystem::remove(dir.Path(name));
        WriteWorkedLedger();
    }
}

}  // namespace
}  // namespace ledger
