// SPDX-License-Identifier: MIT
#include "windows/main/bank_form.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ledger/ledger_error.h"
#include "platform/clock_text.h"
#include "tests/support/modal_box.h"
#include "tests/windows/main/bank_form_fixture.h"
#include "windows/calendar/frm_cal.h"
#include "windows/coins/vizi_rida.h"
#include "windows/interest/frm_interest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using test_support::kStartTallies;

// The deposit and the withdrawal of 3 dollars and 2 quarters from the fixture's ledger
// ($12.34; counts 10, 4, 0, 5, 20).
constexpr const char* kAfterDeposit = "$15.84";
constexpr const char* kBankAfterDeposit = "15.84\r\n";
// One count per line. The first line is dollars, 10 + 3 = 13, and the third is quarters, 0 + 2 =
// 2; the other three stay as they were.
constexpr const char* kTalliesAfterDeposit = "13\r\n4\r\n2\r\n5\r\n20\r\n";
constexpr const char* kAfterWithdrawal = "$8.84";
constexpr const char* kBankAfterWithdrawal = "8.84\r\n";
// The quarters start at 0, so taking 2 away gives -2. A count may go below zero, and the
// withdrawal still goes through.
constexpr const char* kTalliesAfterWithdrawal = "7\r\n4\r\n-2\r\n5\r\n20\r\n";

class BankFormTest : public test_support::BankFormFixture {
public:
    // Needs an open window, because Box searches form_. The keys go straight to each box whether
    // it has the focus or not, and they add to text already there, so the total is $3.50 only when
    // both boxes start empty.
    void TypeCoins() {
        QTest::keyClicks(Box(u"TextDol"), u"3"_s);
        QTest::keyClicks(Box(u"TextQ"), u"2"_s);
    }
    // A QAction is not a widget, but the fixture's Find works for it too, since findChild accepts
    // any QObject type.
    QAction* Action(const char16_t* name) const { return Find<QAction>(name); }
    // Compares the caption and both files with the fixture's starting ledger, so it holds only
    // under the fixture's US settings. It also works after the window has been closed, because
    // form_ still owns the hidden window.
    void ExpectUntouched() const {
        EXPECT_EQ(Caption(), "$12.34");
        EXPECT_EQ(ledger_.Read("Bank.dat"), "12.34\r\n");
        EXPECT_EQ(ledger_.Read("ViziRida.dat"), kStartTallies);
    }
    // Looks through the application's top-level windows and returns null when no calendar exists.
    // A calendar that is hidden or still waiting for its deferred delete would be found as well,
    // so tests run those deletes before they expect null.
    static windows::FrmCal* OpenCalendar() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* calendar = qobject_cast<windows::FrmCal*>(window)) return calendar;
        }
        return nullptr;
    }
};

// Every way of starting the two transactions, from the focus in an entry box.
struct TransactionCase {
    // Shown by SCOPED_TRACE, so a failure names the way that was being tried.
    const char* way;
    // Takes the running test as a parameter, so the lambdas in the table capture nothing and work
    // on whichever window is open at that moment.
    std::function<void(BankFormTest&)> run;
    // Chooses between the two sets of expected values: $15.84 when true, $8.84 when false.
    bool deposit;
};

// Drives the same two transactions through every row of the table and checks caption, balance file
// and tally file each time, so no route can skip one of the three.
TEST_F(BankFormTest, DepositsAndWithdrawsThroughButtonsMenuAndKeys) {
    const TransactionCase cases[] = {
        {"Add button",
         [](BankFormTest& t) { QTest::mouseClick(t.Find<QPushButton>(u"Add"), Qt::LeftButton); },
         true},
        {"Actions > Add", [](BankFormTest& t) { t.Action(u"mnuAdd")->trigger(); }, true},
        {"Ctrl+A",
         [](BankFormTest& t) { QTest::keyClick(t.Box(u"TextQ"), Qt::Key_A, Qt::ControlModifier); },
         true},
        {"Subtract button",
         [](BankFormTest& t) {
             QTest::mouseClick(t.Find<QPushButton>(u"Subtract"), Qt::LeftButton);
         },
         false},
        {"Actions > Subtract", [](BankFormTest& t) { t.Action(u"mnuSubtract")->trigger(); }, false},
        {"Ctrl+S",
         [](BankFormTest& t) { QTest::keyClick(t.Box(u"TextQ"), Qt::Key_S, Qt::ControlModifier); },
         false},
        {"Alt+S",
         [](BankFormTest& t) { QTest::keyClick(t.Box(u"TextQ"), Qt::Key_S, Qt::AltModifier); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // Each pass starts from the same ledger, as the pass before has changed both files. They
        // must be written before Open, because the window reads the balance while it is being
        // constructed.
        ledger_.WriteLedger("12.34", kStartTallies);
        Open();
        TypeCoins();
        c.run(*this);
        // An access key clicks its button after a short press animation.
        (void)QTest::qWaitFor([&] { return Caption() != "$12.34"; }, 1000);
        // The result of the wait above is dropped on purpose: if the caption has not changed
        // within the second, this comparison fails and shows the old text.
        EXPECT_EQ(Caption(), c.deposit ? kAfterDeposit : kAfterWithdrawal);
        EXPECT_EQ(ledger_.Read("Bank.dat"), c.deposit ? kBankAfterDeposit : kBankAfterWithdrawal);
        EXPECT_EQ(ledger_.Read("ViziRida.dat"),
                  c.deposit ? kTalliesAfterDeposit : kTalliesAfterWithdrawal);
        // The typed counts stay in the boxes for the next transaction.
        EXPECT_EQ(Box(u"TextDol")->text(), u"3"_s);
        EXPECT_EQ(Box(u"TextQ")->text(), u"2"_s);
    }
}

// The settings are fetched at each action: the caption follows them, the files never do.
TEST_F(BankFormTest, CaptionFollowsTheRegionalSettingsAndTheFilesKeepThePeriod) {
    // Replaced before Open, so that the first caption is already made with these settings.
    services_.regional = [] {
        return ledger::RegionalSettings{.decimal = ",", .group = ".", .currency = "€"};
    };
    Open();
    // The decimal comma is taken over but the currency sign is not: the caption keeps its dollar
    // sign although the settings say euro.
    EXPECT_EQ(Caption(), "$12,34");
    TypeCoins();
    Action(u"mnuAdd")->trigger();
    EXPECT_EQ(Caption(), "$15,84");
    EXPECT_EQ(ledger_.Read("Bank.dat"), kBankAfterDeposit);
    EXPECT_EQ(ledger_.Read("ViziRida.dat"), kTalliesAfterDeposit);
}

TEST_F(BankFormTest, MenuDepositLeavesTheFocusWhereItWas) {
    Open();
    TypeCoins();
    // The window opens with the focus in TextDol, and TypeCoins does not move it. Another box is
    // chosen here so that a deposit which reset the focus to the first box would be noticed.
    Box(u"TextQ")->setFocus();
    Action(u"mnuAdd")->trigger();
    Action(u"mnuAdd")->trigger();
    // 12.34 + 3.50 + 3.50 = 19.34; the second deposit works because the first leaves the typed
    // counts in the boxes.
    EXPECT_EQ(Caption(), "$19.34");  // the same coins twice
    EXPECT_EQ(QApplication::focusWidget(), Box(u"TextQ"));
}

TEST_F(BankFormTest, CtrlXInAnEntryBoxClosesTheWindowAndCutsNothing) {
    Open();
    QLineEdit* box = Box(u"TextDol");
    QTest::keyClicks(box, u"42"_s);
    // With all the text selected and a known text on the clipboard, an ordinary cut would show
    // twice: the box would be empty and the clipboard would hold 42.
    box->selectAll();
    QApplication::clipboard()->setText(u"before"_s);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(form_->isVisible());
    // The box can still be read after closing, because the window is only hidden until form_ is
    // reset.
    EXPECT_EQ(box->text(), u"42"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s);
    ExpectUntouched();
}

TEST_F(BankFormTest, TypingAndCopyStillReachTheEntryBox) {
    Open();
    QLineEdit* box = Box(u"TextHD");
    // Letters and a space are typed along with the digit to show that the box takes any text;
    // nothing is filtered while typing.
    QTest::keyClicks(box, u"x7 coins"_s);
    box->selectAll();
    // Ctrl+C must still get through to the box, unlike Ctrl+X, which the window takes for itself.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"x7 coins"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"x7 coins"_s);
}

TEST_F(BankFormTest, EnterInAnEntryBoxClicksExitAndAddsNothing) {
    // Qt has two keys here: Key_Return on the main keyboard and Key_Enter on the keypad. Both must
    // reach the default button.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        Open();
        TypeCoins();
        // The spy must be connected before the key is pressed, or the click would go uncounted. It
        // shows that the window closed through the Exit button and not by some other way.
        QSignalSpy exitClicks(Find<QPushButton>(u"Exit"), &QPushButton::clicked);
        QTest::keyClick(Box(u"TextQ"), key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(exitClicks.count(), 1);
        EXPECT_FALSE(form_->isVisible());
        // The coins were typed but not added, so an unchanged ledger proves that Enter did not
        // start a deposit.
        ExpectUntouched();
    }
}

// A focused button takes Enter for itself, ahead of the default button Exit, which gets Enter when
// the focus is in an entry box.
TEST_F(BankFormTest, EnterAndSpaceClickTheFocusedButton) {
    struct KeyCase {
        Qt::Key key;
        const char16_t* button;
        const char* caption;
    } const cases[] = {
        {Qt::Key_Return, u"Add", kAfterDeposit},
        {Qt::Key_Enter, u"Subtract", kAfterWithdrawal},
        {Qt::Key_Space, u"Add", kAfterDeposit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Every case expects a result counted from $12.34, so the ledger is put back before the
        // new window loads it.
        ledger_.WriteLedger("12.34", kStartTallies);
        Open();
        TypeCoins();
        auto* button = Find<QPushButton>(c.button);
        button->setFocus();
        QTest::keyClick(button, c.key);
        EXPECT_EQ(Caption(), c.caption);
        EXPECT_TRUE(form_->isVisible());  // Exit was not clicked
    }
}

TEST_F(BankFormTest, EscapeDoesNothing) {
    Open();
    QTest::keyClick(Box(u"TextDol"), Qt::Key_Escape);
    EXPECT_TRUE(form_->isVisible());
    // In a QDialog 0 is the result both before it is finished and after it is rejected, so the
    // visibility check above is the one that would catch an Escape that closes the window.
    EXPECT_EQ(form_->result(), 0);
}

TEST_F(BankFormTest, TabVisitsTheControlsInOrderAndWrapsAround) {
    Open();
    // TextDol stands at both ends: the list has 11 names for 10 Tab presses, and the last press
    // must wrap round to the start.
    const char16_t* const order[] = {u"TextDol",     u"TextHD", u"TextQ",    u"TextDime",
                                     u"TextN",       u"Add",    u"Subtract", u"Exit",
                                     u"BankDetails", u"CommIC", u"TextDol"};
    EXPECT_EQ(QApplication::focusWidget(), Find(order[0]));
    for (const char16_t* name : std::span(order).subspan(1)) {
        // The key goes to whichever control has the focus now, so each step goes on from where the
        // last one landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf16(name));
    }
}

TEST_F(BankFormTest, CoinLabelAccessKeysFocusTheirOwnBox) {
    Open();
    // Alt+D comes last because TextDol has the focus at the start. By then the focus is in TextQ,
    // so reaching TextDol is a real move.
    const std::pair<Qt::Key, const char16_t*> keys[] = {{Qt::Key_H, u"TextHD"},
                                                        {Qt::Key_N, u"TextN"},
                                                        {Qt::Key_I, u"TextDime"},
                                                        {Qt::Key_Q, u"TextQ"},
                                                        {Qt::Key_D, u"TextDol"}};
    for (const auto& [key, box] : keys) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf16(box));
    }
}

// Alt+A is both the Add button's and the Actions menu's access key: the menu takes it.
TEST_F(BankFormTest, AltAOpensTheActionsMenuAndDepositsNothing) {
    Open();
    TypeCoins();
    QTest::keyClick(Box(u"TextDol"), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
    EXPECT_EQ(QApplication::activePopupWidget(), Find<QMenu>(u"mnuActions"));
    // The open menu would otherwise stay up and take the input meant for the window, so it is
    // closed before the wait.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // A button's access key presses it and clicks it when its animation ends: wait for the
    // Add button to be up again, then run what that click would have queued.
    const auto* add = Find<QPushButton>(u"Add");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !add->isDown(); }, 1000));
    QCoreApplication::processEvents();
    ExpectUntouched();
}

TEST_F(BankFormTest, ClearEmptiesTheFiveBoxesOnly) {
    Open();
    const char16_t* const boxes[] = {u"TextDol", u"TextHD", u"TextQ", u"TextDime", u"TextN"};
    // Text that is not a number is used, so clearing is shown not to depend on the content being a
    // valid count.
    for (const char16_t* name : boxes) QTest::keyClicks(Box(name), u"7 x"_s);
    // A box other than the first gets the focus, so a Clear that sent it back to TextDol would
    // fail below.
    Box(u"TextDime")->setFocus();
    Action(u"mnuClear")->trigger();
    for (const char16_t* name : boxes) EXPECT_TRUE(Box(name)->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), Box(u"TextDime"));
    ExpectUntouched();
}

TEST_F(BankFormTest, OpensWithTheStoredBalanceFocusInDollarsAndOnlyTheDateShown) {
    Open();
    EXPECT_EQ(Caption(), "$12.34");
    EXPECT_EQ(QApplication::focusWidget(), Box(u"TextDol"));
    EXPECT_FALSE(Action(u"mnuTime")->isChecked());
    EXPECT_TRUE(Action(u"mnuDate")->isChecked());
    EXPECT_FALSE(Find(u"Clock")->isVisible());
    for (const char16_t* name : {u"LblMonth", u"LblDay", u"Comma", u"LblYear"}) {
        EXPECT_TRUE(Find(name)->isVisible()) << QString::fromUtf16(name).toStdString();
    }
    // This is what makes Enter in an entry box click Exit.
    EXPECT_TRUE(Find<QPushButton>(u"Exit")->isDefault());
    // The timer runs although the clock is hidden, so the time is up to date as soon as it is
    // shown.
    EXPECT_TRUE(Find<QTimer>(u"Timer1")->isActive());
}

TEST_F(BankFormTest, DateLineShowsTodayInEnglishWithFixedPlaces) {
    const QDate today = QDate::currentDate();
    Open();
    EXPECT_EQ(Find<QLabel>(u"LblMonth")->text(),
              QLocale(QLocale::English).monthName(today.month()));
    EXPECT_EQ(Find<QLabel>(u"LblDay")->text(), QString::number(today.day()));
    EXPECT_EQ(Find<QLabel>(u"LblYear")->text(), QString::number(today.year()));
    EXPECT_EQ(Find<QLabel>(u"Comma")->text(), u","_s);
    // The day, the comma and the year have fixed left edges that do not follow the width of the
    // text: the comma is 16 pixels right of the day and the year 8 pixels right of the comma.
    EXPECT_EQ(Find(u"LblDay")->x(), 448);
    EXPECT_EQ(Find(u"Comma")->x(), 464);
    EXPECT_EQ(Find(u"LblYear")->x(), 472);
    // Right alignment makes month names of any length end at the same place, next to the day.
    EXPECT_TRUE(Find<QLabel>(u"LblMonth")->alignment() & Qt::AlignRight);
}

TEST_F(BankFormTest, ShowTimeShowsTheCurrentTimeAndShowDateTogglesTheWholeLine) {
    Open();
    QWidget* clock = Find(u"Clock");
    // The timer writes the caption whether the clock is visible or not.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Find<QLabel>(u"Clock")->text().isEmpty(); }, 2000));
    Action(u"mnuTime")->trigger();
    EXPECT_TRUE(Action(u"mnuTime")->isChecked());
    EXPECT_TRUE(clock->isVisible());
    const QTime shown =
        QTime::fromString(Find<QLabel>(u"Clock")->text(), platform::ClockFormat(QLocale::system()));
    // This has to stop the test: secsTo returns 0 for an invalid time, so the next check would
    // pass on text that could not be read.
    ASSERT_TRUE(shown.isValid()) << Find<QLabel>(u"Clock")->text().toStdString();
    // Two seconds of slack cover the time between the timer's last update and this reading, in
    // either direction.
    EXPECT_LE(std::abs(shown.secsTo(QTime::currentTime())), 2);
    Action(u"mnuTime")->trigger();
    EXPECT_FALSE(clock->isVisible());

    // Kept so that the last part can show that hiding the line and showing it again does not lose
    // its text.
    const QString month = Find<QLabel>(u"LblMonth")->text();
    const char16_t* const line[] = {u"LblMonth", u"LblDay", u"Comma", u"LblYear"};
    Action(u"mnuDate")->trigger();
    EXPECT_FALSE(Action(u"mnuDate")->isChecked());
    for (const char16_t* name : line) EXPECT_FALSE(Find(name)->isVisible());
    Action(u"mnuDate")->trigger();
    for (const char16_t* name : line) EXPECT_TRUE(Find(name)->isVisible());
    EXPECT_EQ(Find<QLabel>(u"LblMonth")->text(), month);
    EXPECT_FALSE(clock->isVisible());  // the two switches are independent
}

// A signed 16-bit count goes up to 32767, so 40000 is out of range. The valid 3 dollars typed
// beside it must not be added either: the deposit takes all the coins or none.
TEST_F(BankFormTest, DepositWithAnOverflowingNickelCountReportsAndChangesNothing) {
    Open();
    QTest::keyClicks(Box(u"TextDol"), u"3"_s);
    QTest::keyClicks(Box(u"TextN"), u"40000"_s);
    {
        // Set up before the click, because the message box appears while the click is being
        // handled. The inner scope ends the expectation before the ledger is checked.
        test_support::ExpectModalBox box(test_support::ProgramTitle(),
                                         u"Overflow: \"40000\" does not fit a 16-bit integer"_s,
                                         QMessageBox::Critical, QMessageBox::Ok);
        QTest::mouseClick(Find<QPushButton>(u"Add"), Qt::LeftButton);
    }
    ExpectUntouched();
    EXPECT_TRUE(form_->isVisible());  // the program carries on
}

// Root may write any file, so a read-only ledger file is tried as an ordinary user: when run
// as root, the test runs itself again in a fresh copy of this program as the user nobody (a
// fresh process, because a forked copy of a running Qt program can hang), and passes when
// that run passes.
int RunThisTestAsNobody() {
    // 65534 is the usual number of the user nobody and of its group on Linux. The numbers are used
    // directly, with no lookup by name.
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    // This is set while a test is running, so the function must be called from inside a test body.
    // The filter built from it makes the new process run just that one test.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // The build tree may sit in a directory that nobody cannot enter.
    const test_support::TempLedger scratch;
    const std::filesystem::path program = scratch.Path("tests");
    // On Linux /proc/self/exe leads to the running program's own file, whatever path it was
    // started from. The copy lives in scratch, which stays until this function returns, after the
    // child has ended.
    std::filesystem::copy_file("/proc/self/exe", program);
    // 0755 lets other users enter the directory, and on the next line read and run the copy, which
    // the child needs once it is nobody.
    std::filesystem::permissions(scratch.Directory(), std::filesystem::perms(0755));
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    // HOME is set to the scratch directory, and the old entry is skipped in the loop so that it
    // does not occur twice. XDG_RUNTIME_DIR is left out too, as it belongs to the user who started
    // the tests.
    std::vector<std::string> environment = {"HOME=" + scratch.Directory().string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).starts_with("HOME=") ||
            std::string_view(*entry).starts_with("XDG_RUNTIME_DIR=")) {
            continue;
        }
        environment.emplace_back(*entry);
    }
    // execve wants plain char pointers ended by a null. They point into the strings of
    // environment, so they are collected only once that vector is complete; adding to it later
    // could move the strings and leave the pointers dangling.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // argv needs writable characters, so the path and the filter get named strings that live until
    // the exec.
    std::string programName = program.string();
    std::string filterArgument = filter;
    char* argv[] = {programName.data(), filterArgument.data(), nullptr};
    // Writes out what is buffered before the child starts, so that the parent's earlier output
    // comes before the child's on a shared stream.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    // The groups go before the user id, because after setresuid the process no longer has the
    // right to change them. A successful execve does not return, so _exit is reached only when a
    // step has failed.
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (::setgroups(0, nullptr) == 0 && ::setresgid(kNoGroup, kNoGroup, kNoGroup) == 0 &&
            ::setresuid(kNobody, kNobody, kNobody) == 0) {
            ::execve(argv[0], argv, envp.data());
        }
        ::_exit(127);
    }
    int status = -1;
    // Gives back the raw wait status, not the exit code. It is 0 only for a normal exit with code
    // 0; a failed start with exit code 127 gives 127 × 256 = 32512, and a failed fork or wait
    // gives -1. The caller therefore needs to compare with 0 and nothing else.
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return status;
}

TEST_F(BankFormTest, DepositIntoAReadOnlyTallyFileReportsAndChangesNothing) {
    if (::geteuid() == 0) {
        // The second run has the user id 65534, skips this branch and does the real test, so the
        // restart happens once. The fixture's own ledger in this process is not used.
        EXPECT_EQ(RunThisTestAsNobody(), 0);
        return;
    }
    // 0444 takes the write permission from the owner as well, which is enough to stop an ordinary
    // user.
    ASSERT_EQ(::chmod(ledger_.Path("ViziRida.dat").c_str(), 0444), 0);
    Open();
    TypeCoins();
    {
        test_support::ExpectModalBox box(
            test_support::ProgramTitle(),
            QString::fromStdString("File access error: " + ledger_.Path("ViziRida.dat").string() +
                                   ": Permission denied"),
            QMessageBox::Critical, QMessageBox::Ok);
        Action(u"mnuAdd")->trigger();
    }
    // Bank.dat is still writable here, so this also shows that the balance is not changed when the
    // tally cannot be.
    ExpectUntouched();
    // The directory holds exactly the two ledger files: the failed deposit leaves no extra file
    // behind.
    EXPECT_EQ(ledger_.Listing(), "Bank.dat ViziRida.dat");
}

TEST_F(BankFormTest, CalendarLoadsOnceUnloadsOnCloseAndReloads) {
    Open();
    Action(u"Cal")->trigger();
    windows::FrmCal* first = OpenCalendar();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), u"Calender"_s);
    EXPECT_EQ(first->size(), QSize(515, 374));
    auto* calendar = first->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());

    // Shown again while open: the same window, not loaded again (the user's choice stays).
    calendar->setSelectedDate(QDate::currentDate().addDays(3));
    // The date was moved three days on beforehand, because a calendar that was loaded again would
    // go back to today and give itself away.
    Action(u"Cal")->trigger();
    EXPECT_EQ(OpenCalendar(), first);
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate().addDays(3));

    // A QPointer turns null by itself when its object is destroyed, so the deletion can be checked
    // without touching first, which dangles by then.
    QPointer<windows::FrmCal> closed(first);
    first->close();
    // Closing only queues the deletion. Processing events in the ordinary way leaves deferred
    // deletes waiting, so they are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(OpenCalendar(), nullptr);

    Action(u"Cal")->trigger();
    windows::FrmCal* second = OpenCalendar();
    ASSERT_NE(second, nullptr);
    // Today again, not the date three days on: the new window has loaded afresh and kept nothing
    // from the closed one.
    EXPECT_EQ(second->findChild<QCalendarWidget*>()->selectedDate(), QDate::currentDate());
    EXPECT_TRUE(form_->isVisible());  // modeless: the main window stays usable
    EXPECT_TRUE(form_->isEnabled());
}

// A window that is already open, shown again from the main window, comes to the front as the
// active window, with the keyboard focus inside it.
TEST_F(BankFormTest, ASecondaryWindowShownAgainWhileOpenTakesTheFocus) {
    struct ReopenCase {
        const char* window;
        std::function<void(BankFormTest&)> show;
    } const cases[] = {
        {"the coin tally",
         [](BankFormTest& t) {
             QTest::mouseClick(t.Find<QPushButton>(u"BankDetails"), Qt::LeftButton);
         }},
        {"the calculator", [](BankFormTest& t) { t.Action(u"mnuIC")->trigger(); }},
        {"the calendar", [](BankFormTest& t) { t.Action(u"Cal")->trigger(); }},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        c.show(*this);
        QWidget* shown = nullptr;
        // Picks the visible top-level window that is not the main one. This is clear only while a
        // single other window is open, which is why each case closes its window at the end.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != form_.get() && window->isVisible() && window->windowType() == Qt::Window)
                shown = window;
        }
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        // The main window is brought back to the front first; otherwise the second show would find
        // its window active already and prove nothing.
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        c.show(*this);
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
        EXPECT_TRUE(shown->isAncestorOf(QApplication::focusWidget()));
        shown->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BankFormTest, OpenTallyWindowKeepsWhatItLoadedUntilReopened) {
    Open();
    // Searches anew on each call instead of keeping a pointer, since the window is destroyed and
    // created again during the test.
    const auto tallyWindow = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* vizi = qobject_cast<windows::ViziRida*>(window)) return vizi;
        }
        return static_cast<windows::ViziRida*>(nullptr);
    };
    // Uses the window without a check, so it may be called only while a tally window exists.
    const auto dollarsShown = [&] {
        return tallyWindow()->findChild<QLineEdit*>(u"Text1"_s)->text().toStdString();
    };
    QTest::mouseClick(Find<QPushButton>(u"BankDetails"), Qt::LeftButton);
    ASSERT_NE(tallyWindow(), nullptr);
    EXPECT_EQ(dollarsShown(), "10");
    TypeCoins();
    Action(u"mnuAdd")->trigger();
    QTest::mouseClick(Find<QPushButton>(u"BankDetails"), Qt::LeftButton);
    EXPECT_EQ(dollarsShown(), "10");  // shown again, not loaded again
    tallyWindow()->close();
    // Without this the closed window could still be found, and the next click would not be tested
    // against a window that is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(Find<QPushButton>(u"BankDetails"), Qt::LeftButton);
    ASSERT_NE(tallyWindow(), nullptr);
    // 10 + 3 = 13: the reopened window has read the file that the deposit wrote.
    EXPECT_EQ(dollarsShown(), "13");
}

TEST_F(BankFormTest, TallyWindowThatFailsToLoadIsNotShown) {
    Open();
    // Removed after Open, so the main window is already up and the click below is what meets the
    // missing file.
    std::filesystem::remove(ledger_.Path("ViziRida.dat"));
    {
        test_support::ExpectModalBox box(
            test_support::ProgramTitle(),
            QString::fromStdString("File not found: " + ledger_.Path("ViziRida.dat").string()),
            QMessageBox::Critical, QMessageBox::Ok);
        QTest::mouseClick(Find<QPushButton>(u"BankDetails"), Qt::LeftButton);
    }
    // Gets rid of a window that was created and then given up, so the loop can demand that none
    // exists, not even a hidden one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<windows::ViziRida*>(window), nullptr);
    }
    // With the file back, the same button must work: one failed load must not block later ones.
    ledger_.Write("ViziRida.dat", kStartTallies);
    QTest::mouseClick(Find<QPushButton>(u"BankDetails"), Qt::LeftButton);
    bool shown = false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        shown =
            shown || (qobject_cast<windows::ViziRida*>(window) != nullptr && window->isVisible());
    }
    EXPECT_TRUE(shown);
}

TEST_F(BankFormTest, CalculatorButtonAndMenuShowTheSameSingleWindow) {
    Open();
    // Counts the visible calculators, so a second window opened by the other route would make the
    // size 2.
    const auto calculators = [] {
        std::vector<QWidget*> found;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<windows::frmInterest*>(window) != nullptr && window->isVisible()) {
                found.push_back(window);
            }
        }
        return found;
    };
    QTest::mouseClick(Find<QPushButton>(u"CommIC"), Qt::LeftButton);
    // Stops the test when the count is wrong, because front on an empty vector is undefined.
    ASSERT_EQ(calculators().size(), 1u);
    QWidget* first = calculators().front();
    Action(u"mnuIC")->trigger();
    ASSERT_EQ(calculators().size(), 1u);
    EXPECT_EQ(calculators().front(), first);
}

TEST_F(BankFormTest, WindowHasItsFixedPlaceBorderAndLook) {
    Open();
    EXPECT_EQ(form_->windowTitle(), u"Moneysock"_s);
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(form_->minimumSize(), form_->maximumSize());
    const Qt::WindowFlags flags = form_->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    // Add lies inside Operation, so its position is measured from there and not from the window.
    EXPECT_EQ(Find(u"Add")->parentWidget(), Find(u"Operation"));
    EXPECT_EQ(form_->cursor().hotSpot(), QPoint(2, 3));
    EXPECT_EQ(form_->cursor().pixmap().size(), QSize(32, 32));
    EXPECT_EQ(form_->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_EQ(Find<QLabel>(u"LabelBal")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(Find(u"TextN")->palette().color(QPalette::Base), QColor(192, 255, 255));
    EXPECT_EQ(Find(u"TextN")->accessibleName(), u"Nickels"_s);
    EXPECT_EQ(Find(u"TextHD")->accessibleName(), u"Half-Dollars"_s);
    EXPECT_EQ(Find(u"TextN")->toolTip(), u"Enter Nickels"_s);
}

// The places in plain pixels at 96 dots per inch, worked out by hand from the twips, so a fault
// in the twips conversion itself cannot hide behind it.
TEST_F(BankFormTest, InsideAndControlsSitAtTheirPixelPlaces) {
    // There are 1440 twips to an inch, so at 96 dots per inch a pixel is 15 twips; the x of 384
    // below comes from 5760 twips.
    Open();
    EXPECT_EQ(Find(u"Inside")->size(), QSize(572, 478));
    // This one is a place on the screen, while each geometry below is relative to the control's
    // own parent.
    EXPECT_EQ(Find(u"Inside")->mapToGlobal(QPoint(0, 0)), QPoint(176, 177));
    EXPECT_EQ(Find(u"TextDol")->geometry(), QRect(384, 176, 129, 25));
    EXPECT_EQ(Find(u"Add")->geometry(), QRect(16, 32, 113, 41));
    EXPECT_EQ(Find(u"Shape1")->geometry(), QRect(176, 32, 169, 73));
}

// Each change of the clock shows the second it changed in, in the regional clock format. How
// soon a new second shows is a figure of bench/run, not a test.
TEST_F(BankFormTest, ClockShowsTheCurrentSecondAtEachChange) {
    Open();
    Action(u"mnuTime")->trigger();
    auto* clock = Find<QLabel>(u"Clock");
    // Waits for the first text, so that going from empty to filled is not counted as one of the
    // three changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clock->text().isEmpty(); }, 2000));
    for (int change = 0; change < 3; ++change) {
        SCOPED_TRACE(change);
        const QString before = clock->text();
        // A change is due every second, so 2000 ms leaves room for a late one. The wait keeps
        // handling events, which lets the timer run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock->text() != before; }, 2000));
        EXPECT_EQ(clock->text(), platform::ClockText(QTime::currentTime(), QLocale::system()));
    }
}

// What assistive technology reads: boxes by their coin, buttons by their captions, the balance
// by its text with the tooltip as description.
TEST_F(BankFormTest, ControlsHaveMeaningfulAccessibleNames) {
    // Names and descriptions are compared exactly, capitals included: the name is Half-Dollars,
    // but its description says Half-dollars. Exit and CommIC must have an empty description.
    struct NameCase {
        const char16_t* control;
        QString name;
        QString description;
    } const cases[] = {
        {u"TextDol", u"Dollars"_s, u"Enter Dollars"_s},
        {u"TextHD", u"Half-Dollars"_s, u"Enter Half-dollars"_s},
        {u"TextQ", u"Quarters"_s, u"Enter Quarters"_s},
        {u"TextDime", u"Dimes"_s, u"Enter Dimes"_s},
        {u"TextN", u"Nickels"_s, u"Enter Nickels"_s},
        {u"Add", u"Add"_s, u"Enter coins then click here to add"_s},
        {u"Subtract", u"Subtract"_s, u"Enter coins then click here to subtract"_s},
        {u"Exit", u"Exit"_s, {}},
        {u"BankDetails", u"Click here to show Vizi Rida"_s,
         u"Click to show itemized list of coins"_s},
        {u"CommIC", u"Interest Calculator"_s, {}},
        {u"LabelBal", u"$12.34"_s, u"Balance Updates Automatically"_s},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Qt keeps and owns the interface it returns, so the test must not delete it.
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Find(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text(QAccessible::Name), c.name);
        EXPECT_EQ(control->text(QAccessible::Description), c.description);
    }
}

// Show Time and Show Date are menu items of their menu (the role that gives them a place among
// its children), can carry a check mark and tell whether they do; choosing one flips it.
TEST_F(BankFormTest, ShowTimeAndShowDateAreCheckableMenuItems) {
    Open();
    for (const auto& [entry, checked] :
         {std::pair{u"mnuTime", false}, std::pair{u"mnuDate", true}}) {
        SCOPED_TRACE(QString::fromUtf16(entry).toStdString());
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(Action(entry));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_TRUE(item->state().checkable);
        EXPECT_EQ(item->state().checked, checked);
        QAccessibleInterface* menu = item->parent();
        ASSERT_NE(menu, nullptr);
        // The place in the accessible tree must match the place in the menu's own list of actions,
        // or a screen reader would announce the wrong position.
        EXPECT_EQ(menu->indexOfChild(item),
                  Find<QMenu>(u"mnuView")->actions().indexOf(Action(entry)));
        // Toggles through the accessible interface instead of trigger, the way assistive
        // technology would do it.
        item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(item->state().checked, !checked);
    }
}

// A screen reader reads a box's text run by run: the whole text is one run, wherever it asks.
TEST_F(BankFormTest, EntryBoxTextIsOneAttributeRun) {
    Open();
    QTest::keyClicks(Box(u"TextDol"), u"2.5"_s);
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(Box(u"TextDol"))->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), u"2.5"_s);
    // The text 2.5 has three characters, so the offsets 0 to 2 cover them all; each must report
    // the same run, from 0 up to but not including 3.
    for (int offset = 0; offset < 3; ++offset) {
        SCOPED_TRACE(offset);
        // Start values that no run can have, so an attributes call that leaves them unset fails
        // the checks.
        int start = -1;
        int end = -1;
        (void)text->attributes(offset, &start, &end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 3);
    }
}

TEST_F(BankFormTest, FailingBalanceLoadThrowsOutOfTheConstructor) {
    ledger_.Write("Bank.dat", "");
    // Builds the window as a temporary and not through Open, so form_ stays null and the fixture's
    // destructor has no window to destroy.
    EXPECT_THROW(windows::BankForm{services_}, ledger::LedgerError);
    // The file is read again after the throw to show that a failed load does not write a balance
    // of its own.
    EXPECT_EQ(ledger_.Read("Bank.dat"), "");
}

}  // namespace
