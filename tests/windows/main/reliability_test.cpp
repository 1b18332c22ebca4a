// SPDX-License-Identifier: MIT
// The main window under faults: a copy of the program killed at random moments while its Add
// button deposits, a tally file with a Latin-1 count opened from the main window, the caption
// seen at every call of a commit, and a disk that does not confirm a deposit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "ledger/transactions.h"
#include "tests/support/crash_harness.h"
#include "tests/support/modal_box.h"
#include "tests/support/pdf_text.h"
#include "tests/support/recording_file_system.h"
#include "tests/support/temp_ledger.h"
#include "tests/windows/main/bank_form_fixture.h"
#include "windows/main/print_report_command.h"

using namespace Qt::Literals::StringLiterals;

extern char** environ;

namespace windows {
namespace {

using namespace std::chrono_literals;

// Between fork and exec only async-signal-safe calls may run, so the driver's arguments and
// environment are made before: offscreen, and the C locale's US-like settings, as the
// reference ledger uses.
class DriverCommand {
public:
    explicit DriverCommand(const std::filesystem::path& directory) : directory_(directory) {
        arguments_ = {MONEYSOCK_DEPOSIT_DRIVER, "3"};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view variable = *entry;
            if (!variable.starts_with("QT_QPA_PLATFORM=") && !variable.starts_with("LC_") &&
                !variable.starts_with("LANG"))
                environment_.emplace_back(variable);
        }
        environment_.emplace_back("QT_QPA_PLATFORM=offscreen");
        // Qt wants a private runtime directory and complains at every start without one.
        if (std::getenv("XDG_RUNTIME_DIR") == nullptr)
            environment_.emplace_back("XDG_RUNTIME_DIR=" + runtime_.Directory().string());
        environment_.emplace_back("LC_ALL=C");
        for (std::string& text : arguments_) argv_.push_back(text.data());
        for (std::string& text : environment_) envp_.push_back(text.data());
        argv_.push_back(nullptr);
        envp_.push_back(nullptr);
    }

    // In the forked child: the progress pipe becomes descriptor 3, then the driver runs.
    [[noreturn]] void Exec(int progress) const {
        if (::dup2(progress, 3) < 0 || ::chdir(directory_.c_str()) != 0) _exit(126);
        ::execve(argv_[0], argv_.data(), envp_.data());
        _exit(127);
    }

private:
    std::filesystem::path directory_;
    test_support::TempLedger runtime_;  // a fresh private directory
    std::vector<std::string> arguments_, environment_;
    std::vector<char*> argv_, envp_;
};

TEST(WindowCrashConsistency, AddClicksKilledAtRandomMomentsLeaveTheFilesInStep) {
    const test_support::TempLedger dir;
    const DriverCommand driver(dir.Directory());
    test_support::CrashRun run(
        dir, [&](int progress) { driver.Exec(progress); },
        test_support::CrashRun::Wait::WhileDepositing);
    // Each kill costs a start of the program, so fewer than the core's run.
    const int kills = test_support::EnvironmentNumber("MONEYSOCK_WINDOW_CRASH_KILLS", 100);
    const int survived = run.Run(kills, 8000us);
    EXPECT_EQ(survived, kills);
    std::printf("window kills survived: %d of %d; deposits on file: %d\n", survived, kills,
                run.Deposits());
    std::printf("left for the recovery: %s\n", run.LeftBehind().c_str());
}

class LatinTallyTest : public test_support::BankFormFixture {};

// A count typed into ViziRida.dat with an editor that saves Latin-1 shows as the characters
// meant, and a deposit on top of it stops with a type mismatch, changing nothing.
TEST_F(LatinTallyTest, ALatin1CountShowsAsItsCharactersAndStopsADeposit) {
    const std::string tallies = "10\r\n\xE9t\xE9\r\n0\r\n5\r\n20\r\n";
    ledger_.Write("ViziRida.dat", tallies);
    Open();
    QTest::mouseClick(Find<QPushButton>(u"BankDetails"), Qt::LeftButton);
    QLineEdit* halfDollars = nullptr;
    for (int i = 0; i < 100 && halfDollars == nullptr; ++i) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"ViziRida"_s && window->isVisible())
                halfDollars = window->findChild<QLineEdit*>(u"Text2"_s);
        }
        if (halfDollars == nullptr) QTest::qWait(10);
    }
    ASSERT_NE(halfDollars, nullptr) << "the tally window did not open";
    EXPECT_EQ(halfDollars->text(), u"\u00E9t\u00E9"_s);
    halfDollars->window()->close();

    QTest::keyClicks(Box(u"TextHD"), u"1"_s);
    {
        // The message quotes the count as the characters meant, too.
        const test_support::ExpectModalBox box(
            test_support::ProgramTitle(), u"Type mismatch: \"\u00E9t\u00E9\" is not a number"_s,
            QMessageBox::Critical, QMessageBox::Ok);
        QTest::mouseClick(Find<QPushButton>(u"Add"), Qt::LeftButton);
    }
    EXPECT_EQ(Caption(), "$12.34");
    EXPECT_EQ(ledger_.Read("ViziRida.dat"), tallies);
    EXPECT_EQ(ledger_.Read("Bank.dat"), "12.34\r\n");
}

class CommitSeenFromTheWindowTest : public test_support::BankFormFixture {
protected:
    void UseRecordingDisk() { services_.store = ledger::LedgerStore(ledger_.Directory(), disk_); }

    void TypeTheWorkedCoins() {
        QTest::keyClicks(Box(u"TextDol"), u"3"_s);
        QTest::keyClicks(Box(u"TextQ"), u"2"_s);
        QTest::keyClicks(Box(u"TextN"), u"7"_s);
    }

    // Text1 to Text5 of the coin tally window, opened from the main window.
    std::vector<std::string> TallyWindowCounts() {
        QTest::mouseClick(Find<QPushButton>(u"BankDetails"), Qt::LeftButton);
        std::vector<std::string> counts;
        for (int i = 0; i < 100 && counts.empty(); ++i) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() != u"ViziRida"_s || !window->isVisible()) continue;
                for (const char16_t* name : {u"Text1", u"Text2", u"Text3", u"Text4", u"Text5"})
                    counts.push_back(window->findChild<QLineEdit*>(QString::fromUtf16(name))
                                         ->text()
                                         .trimmed()
                                         .toStdString());
                window->close();
            }
            if (counts.empty()) QTest::qWait(10);
        }
        EXPECT_FALSE(counts.empty()) << "the tally window did not open";
        return counts;
    }

    test_support::RecordingFileSystem disk_;
};

// The caption shows the new balance only once the commit has returned: a power cut before
// the last sync may still bring back the old balance, and nothing on screen may be ahead of
// the disk.
TEST_F(CommitSeenFromTheWindowTest, TheCaptionChangesOnlyOnceTheCommitHasReturned) {
    UseRecordingDisk();
    Open();
    TypeTheWorkedCoins();
    std::vector<std::string> seen;
    disk_.OnCall([&](const test_support::FileCall&) { seen.push_back(Caption()); });
    QTest::mouseClick(Find<QPushButton>(u"Add"), Qt::LeftButton);
    ASSERT_GT(seen.size(), 10u) << disk_.Describe();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "$12.34"),
              static_cast<std::ptrdiff_t>(seen.size()))
        << "the caption changed during the commit: " << disk_.Describe();
    EXPECT_EQ(Caption(), "$16.19");
}

// The disk fails to confirm a deposit once the new balance is in Bank.dat. The caption must
// follow the files, not stay behind them: otherwise the next deposit would start from the old
// caption and write a balance out of step with the counts. The tally window and the report
// show the counts that go with that balance, which the next start installs.
TEST_F(CommitSeenFromTheWindowTest, TheWindowsFollowTheFilesWhenTheDiskDoesNotConfirmADeposit) {
    disk_.FailFirst(test_support::SyncAfterTheBalanceRename, EIO);
    UseRecordingDisk();
    services_.printToFile = ledger_.Path("report.pdf").string();
    Open();
    TypeTheWorkedCoins();
    {
        const test_support::ExpectModalBox box(
            test_support::ProgramTitle(),
            QString::fromStdString("Not confirmed on disk: " + ledger_.Path("Bank.dat").string() +
                                   ": Input/output error; the change is in the files, but the "
                                   "disk could not confirm that it is saved"),
            QMessageBox::Critical, QMessageBox::Ok);
        QTest::mouseClick(Find<QPushButton>(u"Add"), Qt::LeftButton);
        EXPECT_TRUE(box.Seen());
    }
    EXPECT_EQ(Caption(), "$16.19");
    EXPECT_EQ(ledger_.Read("Bank.dat"), "16.19\r\n");
    EXPECT_EQ(TallyWindowCounts(), (std::vector<std::string>{"13", "4", "2", "5", "27"}));
    {
        const test_support::ExpectModalBox question(u"Printer Request"_s,
                                                    u"Are you ready to print?"_s,
                                                    QMessageBox::Question, QMessageBox::Yes);
        windows::PrintReport(form_.get(), services_);
    }
    const std::vector<std::string> page =
        test_support::ReadPdfText(ledger_.Path("report.pdf"), 14.4).lines;
    ASSERT_EQ(page.size(), 7u);
    EXPECT_TRUE(page[2].ends_with(" 13")) << page[2];
    EXPECT_TRUE(page[6].ends_with(" 27")) << page[6];
    std::filesystem::remove(ledger_.Path("report.pdf"));
    // The next deposit finishes the commit first and goes on from the caption shown.
    QTest::mouseClick(Find<QPushButton>(u"Add"), Qt::LeftButton);
    EXPECT_EQ(Caption(), "$20.04");
    EXPECT_EQ(ledger_.Read("Bank.dat"), "20.04\r\n");
    EXPECT_EQ(ledger_.Read("ViziRida.dat"), "16\r\n4\r\n4\r\n5\r\n34\r\n");
    EXPECT_EQ(ledger_.Listing(), "Bank.dat History.csv ViziRida.dat");
}

}  // namespace
}  // namespace windows
