// SPDX-License-Identifier: MIT
#include "app/start.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>

#include "ledger/directory_lock.h"
#include "ledger/ledger_store.h"
#include "platform/services.h"
#include "tests/support/modal_box.h"
#include "tests/support/odd_files.h"
#include "tests/support/temp_ledger.h"
#include "windows/calendar/frm_cal.h"
#include "windows/main/bank_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGiveUpMs = 10000;  // a start that never ends fails instead of hanging

// Runs the real start in a temporary directory with the real main window and fixed US
// settings; `drive` runs inside the event loop once the window is up.
class StartTest : public ::testing::Test {
public:
    int Run(std::function<void(windows::BankForm&)> drive = {}) {
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end";
            QApplication::closeAllWindows();
            QCoreApplication::exit(99);
        });
        giveUp.start(kGiveUpMs);
        return app::Start(ledger_.Directory(), [&](platform::Services& services) {
            services.regional = [] { return ledger::RegionalSettings{}; };
            auto form = std::make_unique<windows::BankForm>(services);
            form_ = form.get();
            if (drive) QTimer::singleShot(0, form.get(), [this, drive] { drive(*form_); });
            return form;
        });
    }

    static QAction* Action(windows::BankForm& form, const char16_t* name) {
        return form.findChild<QAction*>(QString::fromUtf16(name));
    }
    static windows::FrmCal* Calendar() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* calendar = qobject_cast<windows::FrmCal*>(window)) return calendar;
        }
        return nullptr;
    }
    // A stop box with the program's title and the error's message.
    static test_support::ExpectModalBox StopBox(const std::string& text) {
        return {test_support::ProgramTitle(), QString::fromStdString(text), QMessageBox::Critical,
                QMessageBox::Ok};
    }
    [[nodiscard]] std::string Path(const char* name) const { return ledger_.Path(name).string(); }

    test_support::TempLedger ledger_;
    windows::BankForm* form_ = nullptr;
};

TEST_F(StartTest, FirstStartCreatesAnEmptyLedgerAndShowsZero) {
    std::string caption;
    EXPECT_EQ(Run([&](windows::BankForm& form) {
                  caption = form.findChild<QLabel*>(u"LabelBal"_s)->text().toStdString();
                  form.close();
              }),
              0);
    EXPECT_EQ(caption, "$0.00");
    EXPECT_EQ(ledger_.Listing(), "Bank.dat ViziRida.dat");
    EXPECT_EQ(ledger_.Read("Bank.dat"), "0\r\n");
    EXPECT_EQ(ledger_.Read("ViziRida.dat"), "0\r\n0\r\n0\r\n0\r\n0\r\n");
}

TEST_F(StartTest, StartsOnTheStoredBalance) {
    ledger_.WriteLedger("1234.5", "1\r\n2\r\n3\r\n4\r\n5\r\n");
    std::string caption;
    EXPECT_EQ(Run([&](windows::BankForm& form) {
                  caption = form.findChild<QLabel*>(u"LabelBal"_s)->text().toStdString();
                  form.close();
              }),
              0);
    EXPECT_EQ(caption, "$1,234.50");
}

// Starts that must stop with the error in the stop box and leave every file as it was.
TEST_F(StartTest, RefusesToStartOnADamagedUnreadableOrBusyLedger) {
    struct RefusedCase {
        const char* what;
        const char* bank;     // nullptr: no Bank.dat
        const char* tallies;  // nullptr: no ViziRida.dat
        bool locked;
        std::function<std::string(const StartTest&)> message;
    };
    const RefusedCase cases[] = {
        {"only Bank.dat", "5\r\n", nullptr, false,
         [](const StartTest& t) {
             return "Damaged ledger: " + t.Path("ViziRida.dat") +
                    " is missing while Bank.dat exists; restore it from a copy or remove "
                    "Bank.dat to start a new ledger";
         }},
        {"only ViziRida.dat", nullptr, "1\r\n2\r\n3\r\n4\r\n5\r\n", false,
         [](const StartTest& t) {
             return "Damaged ledger: " + t.Path("Bank.dat") +
                    " is missing while ViziRida.dat exists; restore it from a copy or remove "
                    "ViziRida.dat to start a new ledger";
         }},
        {"empty Bank.dat", "", "1\r\n2\r\n3\r\n4\r\n5\r\n", false,
         [](const StartTest& t) { return "Input past end of file: " + t.Path("Bank.dat"); }},
        {"second copy", "5\r\n", "1\r\n2\r\n3\r\n4\r\n5\r\n", true,
         [](const StartTest& t) {
             return "Ledger already open: the ledger in " + t.ledger_.Directory().string() +
                    " is already open in another copy of Moneysock";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"Bank.dat", "ViziRida.dat"}) {
            std::filesystem::remove(ledger_.Path(name));
        }
        if (c.bank != nullptr) ledger_.Write("Bank.dat", c.bank);
        if (c.tallies != nullptr) ledger_.Write("ViziRida.dat", c.tallies);
        const std::string listing = ledger_.Listing();
        std::optional<ledger::DirectoryLock> otherCopy;
        if (c.locked) otherCopy.emplace(ledger_.Directory());
        {
            auto box = StopBox(c.message(*this));
            EXPECT_EQ(Run(), 1);
        }
        EXPECT_EQ(ledger_.Listing(), listing);
        if (c.bank != nullptr) {
            EXPECT_EQ(ledger_.Read("Bank.dat"), c.bank);
        }
        if (c.tallies != nullptr) {
            EXPECT_EQ(ledger_.Read("ViziRida.dat"), c.tallies);
        }
    }
}

// A commit that a crash cut off is finished or discarded before the balance is shown.
TEST_F(StartTest, FinishesOrDiscardsACommitThatACrashCutOff) {
    struct LeftOverCase {
        const char* what;
        const char* bank;
        const char* balanceTemporary;  // nullptr: none
        const char* caption;
        const char* tallies;
    };
    const LeftOverCase cases[] = {
        {"cut off before the balance rename", "12.34\r\n", "16.19\r\n", "$12.34",
         "10\r\n4\r\n0\r\n5\r\n20\r\n"},
        {"cut off after it", "16.19\r\n", nullptr, "$16.19", "13\r\n4\r\n2\r\n5\r\n27\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ledger_.WriteLedger("", "10\r\n4\r\n0\r\n5\r\n20\r\n");
        ledger_.Write("Bank.dat", c.bank);
        if (c.balanceTemporary != nullptr)
            ledger_.Write("Bank.dat.moneysock-new", c.balanceTemporary);
        ledger_.Write("ViziRida.dat.moneysock-new", "13\r\n4\r\n2\r\n5\r\n27\r\n");
        std::string caption;
        EXPECT_EQ(Run([&](windows::BankForm& form) {
                      caption = form.findChild<QLabel*>(u"LabelBal"_s)->text().toStdString();
                      form.close();
                  }),
                  0);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(ledger_.Read("ViziRida.dat"), c.tallies);
        EXPECT_EQ(ledger_.Listing(), "Bank.dat ViziRida.dat");
    }
}

// A temporary's name held by anything but a regular file of the user's with one link is no
// remains of a commit: the start installs and removes nothing, neither that nor the other
// temporary, and names it. Before, a link to one of the user's files became ViziRida.dat, and
// the next deposit overwrote the file behind it.
TEST_F(StartTest, RefusesToStartWhenSomethingElseHasATemporarysName) {
    constexpr const char* kTallies = "10\r\n4\r\n0\r\n5\r\n20\r\n";
    constexpr const char* kNewTallies = "13\r\n4\r\n2\r\n5\r\n27\r\n";
    for (const char* temporary : {"Bank.dat.moneysock-new", "ViziRida.dat.moneysock-new"}) {
        for (const test_support::OddFile& odd : test_support::OddFiles()) {
            SCOPED_TRACE(std::string(temporary) + ": " + odd.what);
            for (const auto& entry : std::filesystem::directory_iterator(ledger_.Directory()))
                std::filesystem::remove_all(entry.path());
            ledger_.WriteLedger("16.19", kTallies);
            ledger_.Write("notes.txt", test_support::kNotes);
            // Beside an odd mark, a tally temporary that a drop would remove first.
            if (std::string_view(temporary).starts_with("Bank"))
                ledger_.Write("ViziRida.dat.moneysock-new", kNewTallies);
            odd.plant(ledger_, temporary);
            const std::string listing = ledger_.Listing();
            {
                auto box = StopBox(test_support::OddFileMessage(ledger_.Path(temporary), odd));
                EXPECT_EQ(Run(), 1);
            }
            EXPECT_EQ(ledger_.Listing(), listing);
            EXPECT_EQ(ledger_.Read("Bank.dat"), "16.19\r\n");
            EXPECT_EQ(ledger_.Read("ViziRida.dat"), kTallies);
            EXPECT_EQ(ledger_.Read("notes.txt"), test_support::kNotes);
            EXPECT_TRUE(std::filesystem::is_regular_file(
                std::filesystem::symlink_status(ledger_.Path("ViziRida.dat"))));
        }
    }
}

// The lock comes before the recovery: a second copy must not finish the first one's commit,
// which the first is still making.
TEST_F(StartTest, ASecondCopyLeavesTheFirstsCommitAlone) {
    ledger_.WriteLedger("16.19", "10\r\n4\r\n0\r\n5\r\n20\r\n");
    ledger_.Write("ViziRida.dat.moneysock-new", "13\r\n4\r\n2\r\n5\r\n27\r\n");
    const ledger::DirectoryLock firstCopy(ledger_.Directory());
    {
        auto box = StopBox("Ledger already open: the ledger in " + ledger_.Directory().string() +
                           " is already open in another copy of Moneysock");
        EXPECT_EQ(Run(), 1);
    }
    EXPECT_EQ(ledger_.Listing(), "Bank.dat ViziRida.dat ViziRida.dat.moneysock-new");
    EXPECT_EQ(ledger_.Read("ViziRida.dat"), "10\r\n4\r\n0\r\n5\r\n20\r\n");
}

TEST_F(StartTest, ExitButtonEndsTheProgramWithEveryWindow) {
    bool calendarWasOpen = false;
    EXPECT_EQ(Run([&](windows::BankForm& form) {
                  Action(form, u"Cal")->trigger();
                  calendarWasOpen = Calendar() != nullptr && Calendar()->isVisible();
                  form.findChild<QPushButton*>(u"Exit"_s)->click();
              }),
              0);
    EXPECT_TRUE(calendarWasOpen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Calendar(), nullptr);
}

// File > Exit, Ctrl+X and the close box unload the main window only; the program goes on
// until the last window has closed.
TEST_F(StartTest, OtherWaysOfLeavingEndTheProgramWithTheLastWindow) {
    const std::pair<const char*, std::function<void(windows::BankForm&)>> ways[] = {
        {"File > Exit", [](windows::BankForm& form) { Action(form, u"mnuExit")->trigger(); }},
        {"Ctrl+X",
         [](windows::BankForm&) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
         }},
        {"close box", [](windows::BankForm& form) { form.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        const auto& leave = way.second;  // named apart: a structured binding cannot be captured
        bool calendarStayed = false;
        bool mainWindowGone = false;
        EXPECT_EQ(Run([&](windows::BankForm& form) {
                      EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
                      Action(form, u"Cal")->trigger();
                      leave(form);
                      mainWindowGone = !form.isVisible();
                      QTimer::singleShot(50, [&] {
                          calendarStayed = Calendar() != nullptr && Calendar()->isVisible();
                          if (Calendar() != nullptr) Calendar()->close();
                      });
                  }),
                  0);
        EXPECT_TRUE(mainWindowGone);
        EXPECT_TRUE(calendarStayed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
