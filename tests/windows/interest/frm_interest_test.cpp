// SPDX-License-Identifier: MIT
#include "windows/interest/frm_interest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <optional>
#include <string>

#include "ledger/interest.h"
#include "ledger/ledger_error.h"
#include "platform/qt_text.h"
#include "platform/services.h"
#include "tests/support/modal_box.h"
#include "tests/support/temp_ledger.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {
namespace {

// Drives the interest calculator window through typed entries, clicks and keys, and checks its
// result, its message boxes, its focus and its closing. The fixture's constructor already opens
// the window, so a test starts with an active, empty one. Settings reach the window through
// services_, whose regional function a test may replace while the window is open. A test that
// expects a message box sets up ExpectModalBox before the click that raises it. After a close,
// WaitUntilDeleted watches the QPointer until it turns null.
class FrmInterestTest : public testing::Test {
protected:
    FrmInterestTest() : services_(ledger_.Directory()) {
        services_.regional = [] { return ledger::RegionalSettings{}; };
        window_ = new frmInterest(services_);
        window_->show();
        // EXPECT rather than ASSERT, because googletest's fatal macros return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    ~FrmInterestTest() override { delete window_; }

    [[nodiscard]] QLineEdit* Box(const QString& name) const {
        auto* box = window_->findChild<QLineEdit*>(name);
        // This only records the failure: ASSERT needs a function returning void, so a missing box
        // still reaches the caller as null.
        EXPECT_NE(box, nullptr) << name.toStdString();
        return box;
    }
    [[nodiscard]] QPushButton* Button(const QString& name) const {
        auto* button = window_->findChild<QPushButton*>(name);
        EXPECT_NE(button, nullptr) << name.toStdString();
        return button;
    }
    [[nodiscard]] QString FocusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName() : u"(none)"_s;
    }

    // Types the three entries as a user would, into emptied boxes.
    void Enter(const QString& rate, const QString& term, const QString& investment) {
        for (const auto& [name, text] :
             {std::pair{u"txtRate"_s, rate}, {u"txtTerm"_s, term}, {u"txtInvest"_s, investment}}) {
            QLineEdit* box = Box(name);
            // Typed keys go in at the cursor, so without the clear a second call would add to the
            // earlier entry.
            box->clear();
            QTest::keyClicks(box, text);
        }
    }

    // Waits, bounded, until the closed window has been deleted.
    [[nodiscard]] bool WaitUntilDeleted() {
        // Ends early once the QPointer turns null, and gives up after 200 waits of 5 ms.
        for (int i = 0; i < 200 && window_ != nullptr; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(5);
        }
        return window_ == nullptr;
    }

    test_support::TempLedger ledger_;  // the calculator must leave it empty
    platform::Services services_;
    QPointer<frmInterest> window_;
};

struct CheckCase {
    QString rate, term, investment;
    QString message;  // empty: the entries pass and the result is shown
    QString focus;    // the box that has the focus afterwards
    QString ending;
};

TEST_F(FrmInterestTest, ComputeNamesTheFirstMissingEntryAndMovesTheFocusThere) {
    const QString rateMessage = u"Enter a value for the rate"_s;
    const QString termMessage = u"Enter a value for the term"_s;
    const QString investMessage = u"Enter a value for the investment"_s;
    // Put into the result box by hand before each click, so that a rejected computation that
    // touched the result would show.
    const QString before = u"$1.00"_s;
    // The passing cases pin the precision. For 5, 10 and 1000000 the factor 1.05^10 = 1.6288946268
    // becomes 1.6288945675 in single precision, and the product is 1628894.57; a double factor
    // would give 1628894.63. Likewise 1.08^10 times 1000 is 2158.92 with a double factor but
    // 2158.93 with a single one. A term of 0.4 is above 0 and passes the check, yet counts as 0
    // whole periods, so 100 stays 100.00.
    const CheckCase cases[] = {
        // the first missing entry in the order rate, term, investment
        {u""_s, u""_s, u""_s, rateMessage, u"txtRate"_s, before},
        {u"8"_s, u""_s, u""_s, termMessage, u"txtTerm"_s, before},
        {u"8"_s, u"10"_s, u""_s, investMessage, u"txtInvest"_s, before},
        {u""_s, u"10"_s, u"1000"_s, rateMessage, u"txtRate"_s, before},
        // a leading number that is not above 0, or none at all
        {u"0"_s, u"10"_s, u"1000"_s, rateMessage, u"txtRate"_s, before},
        {u"-5"_s, u"10"_s, u"1000"_s, rateMessage, u"txtRate"_s, before},
        {u"abc"_s, u"10"_s, u"1000"_s, rateMessage, u"txtRate"_s, before},
        {u"$5"_s, u"10"_s, u"1000"_s, rateMessage, u"txtRate"_s, before},
        {u"8"_s, u"0"_s, u"1000"_s, termMessage, u"txtTerm"_s, before},
        {u"8"_s, u"10"_s, u"$1,000"_s, investMessage, u"txtInvest"_s, before},
        // all three count: the focus stays on the button
        {u"8"_s, u"10"_s, u"1,000"_s, u""_s, u"cmdCompute"_s, u"$2,158.93"_s},
        {u"8"_s, u"0.4"_s, u"100"_s, u""_s, u"cmdCompute"_s, u"$100.00"_s},
        // the result in double precision, cut to fifteen digits only for showing
        {u"5"_s, u"10"_s, u"1000000"_s, u""_s, u"cmdCompute"_s, u"$1,628,894.57"_s},
        // cents that carry through all nines
        {u"0.0001"_s, u"1"_s, u"99.996"_s, u""_s, u"cmdCompute"_s, u"$100.00"_s},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate.toStdString() << " / " << c.term.toStdString()
                                        << " / " << c.investment.toStdString());
        Enter(c.rate, c.term, c.investment);
        Box(u"txtEnding"_s)->setText(before);
        // Each case starts with the focus on the button, so a message has to move it to the faulty
        // box and a passing computation has to leave it there.
        Button(u"cmdCompute"_s)->setFocus();
        {
            // Only the cases with a message set up an expected box. It must exist before the
            // click, and the enclosing block destroys it before the focus and the texts are
            // checked.
            std::optional<test_support::ExpectModalBox> box;
            if (!c.message.isEmpty()) {
                box.emplace(test_support::ProgramTitle(), c.message, QMessageBox::Critical,
                            QMessageBox::Ok);
            }
            QTest::mouseClick(Button(u"cmdCompute"_s), Qt::LeftButton);
        }
        // The window's own focus: the offscreen platform has no window manager to hand the
        // activation back from the closed box.
        ASSERT_NE(window_->focusWidget(), nullptr);
        EXPECT_EQ(window_->focusWidget()->objectName().toStdString(), c.focus.toStdString());
        EXPECT_EQ(Box(u"txtEnding"_s)->text().toStdString(), c.ending.toStdString());
        // The entries stay exactly as typed, whether they were accepted or rejected.
        EXPECT_EQ(Box(u"txtRate"_s)->text(), c.rate);
        EXPECT_EQ(Box(u"txtTerm"_s)->text(), c.term);
        EXPECT_EQ(Box(u"txtInvest"_s)->text(), c.investment);
    }
    EXPECT_EQ(ledger_.Listing(), "");
}

TEST_F(FrmInterestTest, ReadsTheRegionalSettingsAtEachComputation) {
    Enter(u"7.5"_s, u"30"_s, u"2500"_s);
    QTest::mouseClick(Button(u"cmdCompute"_s), Qt::LeftButton);
    EXPECT_EQ(Box(u"txtEnding"_s)->text(), u"$21,887.39"_s);

    // Replaced while the window is open, so settings remembered from the first computation would
    // fail the second. The separators in the result follow the new settings, but its sign stays
    // "$" although the currency is now "€".
    services_.regional = [] {
        return ledger::RegionalSettings{.decimal = ",", .group = ".", .currency = "€"};
    };
    Enter(u"7,5"_s, u"30"_s, u"2.500"_s);
    QTest::mouseClick(Button(u"cmdCompute"_s), Qt::LeftButton);
    EXPECT_EQ(Box(u"txtEnding"_s)->text(), u"$21.887,39"_s);
}

struct ErrorCase {
    const char* rate;
    const char* term;
    const char* investment;
};

TEST_F(FrmInterestTest, AnErrorIsReportedAndLeavesTheLastResult) {
    Enter(u"8"_s, u"10"_s, u"1000"_s);
    QTest::mouseClick(Button(u"cmdCompute"_s), Qt::LeftButton);
    ASSERT_EQ(Box(u"txtEnding"_s)->text(), u"$2,158.93"_s);

    // Each entry starts with a number above 0, so it gets past the check for missing entries and
    // fails only in the calculation. "8%" starts with 8, for instance, but is no number as a
    // whole. 40000 exceeds 32767, the largest signed 16-bit value. 1.08^1153 is about 3.45E+38,
    // just over the single limit of about 3.40E+38, while 1.08^1152, about 3.19E+38, would still
    // fit.
    constexpr ErrorCase kErrors[] = {
        {"8%", "10", "1000"},         // type mismatch in the rate
        {"8", "5 coins", "1000"},     // ... in the term
        {"8", "10", "1000 dollars"},  // ... in the investment
        {"8", "40000", "1000"},       // the term beyond 16 bits
        {"8", "1153", "1"},           // the factor beyond the single range
    };
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(testing::Message() << c.rate << " / " << c.term << " / " << c.investment);
        std::string message;
        // The expected text comes from the calculation itself, so the test checks that the window
        // passes the message on unchanged and does not depend on its wording.
        try {
            (void)ledger::EndingInvestment({c.rate, c.term, c.investment}, services_.regional());
        } catch (const ledger::LedgerError& error) {
            message = error.what();
        }
        ASSERT_FALSE(message.empty()) << "these entries do not fail";
        Enter(QString::fromUtf8(c.rate), QString::fromUtf8(c.term),
              QString::fromUtf8(c.investment));
        {
            test_support::ExpectModalBox box(test_support::ProgramTitle(),
                                             platform::ToQString(message), QMessageBox::Critical,
                                             QMessageBox::Ok);
            QTest::mouseClick(Button(u"cmdCompute"_s), Qt::LeftButton);
        }
        // Still the result of the valid computation before the loop, which no failing case may
        // clear or replace.
        EXPECT_EQ(Box(u"txtEnding"_s)->text(), u"$2,158.93"_s);
        EXPECT_TRUE(window_->isVisible());
    }
}

TEST_F(FrmInterestTest, ResultBoxRefusesTypingButLetsItsTextBeSelected) {
    Enter(u"5"_s, u"1"_s, u"100"_s);
    QTest::mouseClick(Button(u"cmdCompute"_s), Qt::LeftButton);
    QLineEdit* ending = Box(u"txtEnding"_s);
    ending->setFocus();
    QTest::keyClicks(ending, u"12"_s);
    QTest::keyClick(ending, Qt::Key_Backspace);
    EXPECT_EQ(ending->text(), u"$105.00"_s);
    QTest::keyClick(ending, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ending->selectedText(), u"$105.00"_s);
}

TEST_F(FrmInterestTest, OpensWithTheFocusInTheRateAndTabsInTheGivenOrder) {
    // The first name is checked before any Tab is sent, which covers the focus on opening; the
    // second txtRate checks that Tab wraps round after cmdExit.
    const QString order[] = {u"txtRate"_s,    u"txtTerm"_s, u"txtInvest"_s, u"txtEnding"_s,
                             u"cmdCompute"_s, u"cmdExit"_s, u"txtRate"_s};
    for (const QString& name : order) {
        EXPECT_EQ(FocusName().toStdString(), name.toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST_F(FrmInterestTest, EnterAndEscapeDoNothingSpecial) {
    Enter(u"8"_s, u"10"_s, u"1000"_s);
    // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them separately,
    // so both are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(Box(u"txtInvest"_s), key);
        QTest::keyClick(Box(u"txtEnding"_s), key);
    }
    // Had a key closed the window, its deletion might still be queued. Delivering it now turns
    // window_ null, so the next check would notice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(window_, nullptr);
    EXPECT_TRUE(window_->isVisible());
    // The three entries are complete, so an Enter that triggered the computation would have filled
    // this box.
    EXPECT_EQ(Box(u"txtEnding"_s)->text(), u""_s);
}

TEST_F(FrmInterestTest, AltRClosesTheWindowAndTheNextOneStartsEmpty) {
    Enter(u"8"_s, u"10"_s, u"1000"_s);
    QTest::keyClick(Box(u"txtInvest"_s), Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(WaitUntilDeleted());

    // The former window is already deleted, so assigning over the pointer leaks nothing.
    window_ = new frmInterest(services_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    for (const QString& name : {u"txtRate"_s, u"txtTerm"_s, u"txtInvest"_s, u"txtEnding"_s}) {
        EXPECT_EQ(Box(name)->text(), u""_s) << name.toStdString();
    }
    EXPECT_EQ(FocusName(), u"txtRate"_s);
}

TEST_F(FrmInterestTest, IsCentredWithItsOwnCursorAndNamesItsControls) {
    EXPECT_EQ(window_->windowTitle(), u"Interest Calculation"_s);
    EXPECT_EQ(window_->size(), QSize(530, 448));
    const QRect screen = window_->screen()->availableGeometry();
    // A tolerance of two pixels, both directions added together, allows for the rounding of
    // centres when sizes are odd or even.
    EXPECT_LE((window_->geometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_NE(window_->minimumSize(), window_->maximumSize()) << "the window must be resizable";

    EXPECT_EQ(window_->cursor().hotSpot(), QPoint(6, 7));
    EXPECT_EQ(window_->cursor().pixmap().size(), QSize(32, 32));

    const std::pair<QString, QString> names[] = {
        {u"txtRate"_s, u"Interest rate (8 for 8%)"_s},
        {u"txtTerm"_s, u"Term (annual periods)"_s},
        {u"txtInvest"_s, u"Investment Amount"_s},
        {u"txtEnding"_s, u"Ending Investment"_s},
    };
    for (const auto& [box, name] : names) {
        EXPECT_EQ(Box(box)->accessibleName(), name);
        EXPECT_EQ(Box(box)->accessibleDescription(), Box(box)->toolTip());
    }
}

}  // namespace
}  // namespace windows
