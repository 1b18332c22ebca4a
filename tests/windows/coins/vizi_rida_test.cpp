// SPDX-License-Identifier: MIT
#include "windows/coins/vizi_rida.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <string_view>

#include "ledger/ledger_error.h"
#include "platform/services.h"
#include "tests/support/temp_ledger.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {
namespace {

// Drives the ViziRida window against ViziRida.dat files written into a temporary ledger, checking
// the texts it shows, its two ways of closing, its focus order, its accessible names and its load
// errors. The window reads the file while it is constructed, so a test writes the file first and
// then calls Open. Controls are looked up by object name, and a QPointer in the fixture tells when
// a closed window is really gone.
constexpr const char* kBoxes[] = {"Text1", "Text2", "Text3", "Text4", "Text5"};

class ViziRidaTest : public testing::Test {
protected:
    ViziRidaTest() : services_(ledger_.Directory()) {
        services_.regional = [] { return ledger::RegionalSettings{}; };
    }
    // Deleting through a null QPointer does nothing, so this also suits tests whose window has
    // already deleted itself.
    ~ViziRidaTest() override { delete window_; }

    void Open() {
        window_ = new ViziRida(services_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }

    // The five box texts, joined by "|".
    [[nodiscard]] std::string Shown() const {
        std::string shown;
        for (const char* name : kBoxes) {
            auto* box = window_->findChild<QLineEdit*>(QString::fromLatin1(name));
            // A missing box comes back as text, so the caller's comparison fails with its name
            // instead of crashing on null.
            if (box == nullptr) return "no box " + std::string(name);
            shown += (shown.empty() ? "" : "|") + box->text().toStdString();
        }
        return shown;
    }

    // Waits, bounded, until the closed window has been deleted.
    [[nodiscard]] bool WaitUntilDeleted() {
        // At most 200 rounds of 5 ms, about a second. Deferred deletes are sent by hand because
        // plain event processing outside a running event loop does not deliver them.
        for (int i = 0; i < 200 && window_ != nullptr; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(5);
        }
        return window_ == nullptr;
    }

    // Must stay declared before services_, which is built from its directory; members are
    // initialised in declaration order.
    test_support::TempLedger ledger_;
    platform::Services services_;
    QPointer<ViziRida> window_;
};

struct TallyCase {
    std::string_view file;
    std::string_view shown;
};

// In the fourth case 123456789012345678 is rounded to fifteen digits, so ...345678 becomes ...346,
// and its eighteen digits give the exponent 17. The same case holds 32767, the largest signed
// 16-bit value, which still loads; compare 40000 in kLoadErrors.
constexpr TallyCase kTallies[] = {
    // plain counts, no blank before or after
    {"12\r\n3\r\n0\r\n7\r\n25\r\n", "12|3|0|7|25"},
    // more taken out than put in
    {"-2\r\n-0.5\r\n0\r\n0\r\n-4\r\n", "-2|-0.5|0|0|-4"},
    // a text as it is, an empty field as an empty box
    {"\"four\"\r\n\r\nabc\r\n\"\"\r\n1\r\n", "four||abc||1"},
    // fifteen significant digits, then the exponent form
    {"123456789012345678\r\n0.1\r\n1E+15\r\n2.5\r\n32767\r\n",
     "1.23456789012346E+17|0.1|1E+15|2.5|32767"},
    // one comma-separated line reads like five lines
    {"3,0,12,-2,7", "3|0|12|-2|7"},
};

TEST_F(ViziRidaTest, ShowsEachStoredTallyAsItsNumberText) {
    for (const auto& c : kTallies) {
        SCOPED_TRACE(c.file);
        ledger_.Write("ViziRida.dat", c.file);
        Open();
        EXPECT_EQ(Shown(), c.shown);
        // Open overwrites window_ without deleting the former window, so each case removes its
        // own.
        delete window_;
    }
}

TEST_F(ViziRidaTest, KeepsWhatItReadUntilClosedAndReadsAfreshWhenBuiltAgain) {
    ledger_.Write("ViziRida.dat", "1\r\n2\r\n3\r\n4\r\n5\r\n");
    Open();
    // The file changes under the open window; showing and raising it again must not read it a
    // second time.
    ledger_.Write("ViziRida.dat", "10\r\n20\r\n30\r\n40\r\n50\r\n");
    window_->show();
    window_->raise();
    EXPECT_EQ(Shown(), "1|2|3|4|5");

    QTest::mouseClick(window_->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton);
    ASSERT_TRUE(WaitUntilDeleted()) << "the red button leaves the window loaded";

    Open();
    EXPECT_EQ(Shown(), "10|20|30|40|50");
    ledger_.Write("ViziRida.dat", "7\r\n7\r\n7\r\n7\r\n7\r\n");
    window_->close();
    ASSERT_TRUE(WaitUntilDeleted()) << "the close box leaves the window loaded";
    Open();
    EXPECT_EQ(Shown(), "7|7|7|7|7");
}

TEST_F(ViziRidaTest, BoxesRefuseTypingButLetTheirTextBeSelected) {
    ledger_.Write("ViziRida.dat", "12\r\n3\r\n0\r\n7\r\n25\r\n");
    Open();
    for (const char* name : kBoxes) {
        SCOPED_TRACE(name);
        auto* box = window_->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        const QString before = box->text();
        box->setFocus();
        QTest::keyClicks(box, u"99x"_s);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(box->text(), before);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->selectedText(), before);
    }
}

TEST_F(ViziRidaTest, TabVisitsTheBoxesInCoinOrderThenTheRedButton) {
    ledger_.Write("ViziRida.dat", "12\r\n3\r\n0\r\n7\r\n25\r\n");
    Open();
    // The first name is checked before any Tab, so the window must open with the focus in Text1;
    // the repeated Text1 at the end proves that Tab wraps round from the button.
    const QString order[] = {u"Text1"_s, u"Text2"_s,    u"Text3"_s, u"Text4"_s,
                             u"Text5"_s, u"Command1"_s, u"Text1"_s};
    for (const QString& name : order) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST_F(ViziRidaTest, NamesEveryBoxAndTheRedButtonForAssistiveTechnology) {
    ledger_.Write("ViziRida.dat", "12\r\n3\r\n0\r\n7\r\n25\r\n");
    Open();
    const std::pair<const char*, QString> names[] = {
        {"Text1", u"Dollars"_s}, {"Text2", u"Half-Dollars"_s}, {"Text3", u"Quarters"_s},
        {"Text4", u"Dimes"_s},   {"Text5", u"Nickels"_s},      {"Command1", u"Return"_s},
    };
    for (const auto& [control, name] : names) {
        auto* widget = window_->findChild<QWidget*>(QString::fromLatin1(control));
        ASSERT_NE(widget, nullptr) << control;
        EXPECT_EQ(widget->accessibleName(), name) << control;
    }
}

struct LoadErrorCase {
    const char* file;  // nullptr: no ViziRida.dat at all
    ledger::ErrorKind kind;
};

// The missing file has to come first: the cases share one ledger and nothing removes a file once
// written. Four values leave the fifth read without data, and 40000 exceeds 32767.
constexpr LoadErrorCase kLoadErrors[] = {
    {nullptr, ledger::ErrorKind::FileNotFound},
    {"1\r\n2\r\n3\r\n4\r\n", ledger::ErrorKind::ReadPastEnd},
    {"1\r\n2\r\n3\r\n4\r\n40000\r\n", ledger::ErrorKind::Overflow},
};

TEST_F(ViziRidaTest, AFailingLoadThrowsAndLeavesNoWindow) {
    for (const auto& c : kLoadErrors) {
        SCOPED_TRACE(c.file ? c.file : "missing");
        if (c.file != nullptr) ledger_.Write("ViziRida.dat", c.file);
        try {
            // Built directly rather than through Open, since the exception leaves the constructor
            // and no window remains to show.
            ViziRida window(services_);
            ADD_FAILURE() << "the window loaded";
        } catch (const ledger::LedgerError& error) {
            EXPECT_EQ(error.Kind(), c.kind) << error.what();
            EXPECT_NE(std::string_view(error.what()).find("ViziRida.dat"), std::string_view::npos)
                << error.what();
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            EXPECT_EQ(qobject_cast<ViziRida*>(widget), nullptr);
        }
    }
}

}  // namespace
}  // namespace windows
