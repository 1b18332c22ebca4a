// SPDX-License-Identifier: MIT
// Every text that a user reads goes through the translation: the program's windows, menus,
// tooltips, accessible names and messages are shown under a pseudo-translation in which each
// catalogue entry is its English text between U+27E6 and U+27E7, loaded by the program's own
// loader for the desktop's language (LANGUAGE=eo, set by the test's environment), and every
// text on screen must carry the markers. Numbers and money text meanwhile follow the regional
// settings (LANG=de_DE), not the language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <set>

#include "platform/services.h"
#include "platform/translations.h"
#include "tests/support/modal_box.h"
#include "tests/support/temp_ledger.h"
#include "windows/main/bank_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kOpen = u"\u27e6"_s, kClose = u"\u27e7"_s;

bool Translated(const QString& text) {
    return text.startsWith(kOpen) && text.endsWith(kClose);
}

// Labels whose text (and so their accessible name) is the ledger's, the date's or the clock's
// data, not a caption; their tooltips are captions all the same.
const std::set<QString> kDataLabels = {u"LabelBal"_s, u"Clock"_s,   u"LblMonth"_s,
                                       u"LblDay"_s,   u"LblYear"_s, u"Comma"_s};

// Each text of `window` that a user can read or hear, with where it is, for the failure
// message. The calendar's own grid and buttons are Qt's (its catalogue, not the program's).
std::vector<std::pair<QString, QString>> ShownTexts(QWidget* window) {
    std::vector<std::pair<QString, QString>> texts;
    const auto add = [&](const QObject* where, const QString& what, const QString& text) {
        if (!text.isEmpty()) texts.emplace_back(where->objectName() + u' ' + what, text);
    };
    add(window, u"title"_s, window->windowTitle());
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) && !qobject_cast<QMenu*>(widget)) continue;
        const QWidget* calendar = widget;
        while (calendar != nullptr && !qobject_cast<const QCalendarWidget*>(calendar))
            calendar = calendar->parentWidget();
        if (calendar != nullptr && calendar != widget) continue;
        add(widget, u"tooltip"_s, widget->toolTip());
        if (kDataLabels.contains(widget->objectName())) continue;
        add(widget, u"accessible name"_s, widget->accessibleName());
        add(widget, u"accessible description"_s, widget->accessibleDescription());
        if (const auto* label = qobject_cast<QLabel*>(widget)) add(label, u"text"_s, label->text());
        if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            add(button, u"text"_s, button->text());
        if (const auto* group = qobject_cast<QGroupBox*>(widget))
            add(group, u"title"_s, group->title());
        if (const auto* box = qobject_cast<QLineEdit*>(widget))
            add(box, u"placeholder"_s, box->placeholderText());
        if (const auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            for (int column = 0; column < view->model()->columnCount(); ++column)
                add(view, u"column header"_s,
                    view->model()->headerData(column, Qt::Horizontal).toString());
        }
        for (const QAction* action : widget->actions()) {
            if (!action->isSeparator()) add(widget, u"action"_s, action->text());
        }
    }
    return texts;
}

class TranslationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        translations_ = std::make_unique<platform::Translations>(MONEYSOCK_PSEUDO_CATALOGUES);
    }
    static void TearDownTestSuite() { translations_.reset(); }

    void SetUp() override {
        ledger_.WriteLedger("12.34", "3\r\n0\r\n12\r\n-2\r\n7\r\n");
        services_ = std::make_unique<platform::Services>(ledger_.Directory());
        form_ = std::make_unique<windows::BankForm>(*services_);
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    void Trigger(const QString& action) {
        form_->findChild<QAction*>(action)->trigger();
        QCoreApplication::processEvents();
    }

    static void ExpectAllTranslated(QWidget* window) {
        for (const auto& [where, text] : ShownTexts(window)) {
            EXPECT_TRUE(Translated(text)) << where.toStdString() << ": " << text.toStdString();
        }
    }

    inline static std::unique_ptr<platform::Translations> translations_;
    test_support::TempLedger ledger_;
    std::unique_ptr<platform::Services> services_;
    std::unique_ptr<windows::BankForm> form_;
};

TEST_F(TranslationTest, EveryCaptionMenuTooltipAndNameOfEveryWindowIsTranslated) {
    ExpectAllTranslated(form_.get());
    form_->findChild<QPushButton*>(u"BankDetails"_s)->click();
    Trigger(u"mnuIC"_s);
    Trigger(u"Cal"_s);
    Trigger(u"mnuHistory"_s);
    int windows = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == form_.get() || !window->isVisible() || qobject_cast<QMenu*>(window)) continue;
        SCOPED_TRACE(window->objectName().toStdString());
        ExpectAllTranslated(window);
        ++windows;
    }
    EXPECT_EQ(windows, 4) << "the coin tally, interest, calendar and history windows";
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != form_.get()) window->close();
    }
}

TEST_F(TranslationTest, MessagesAndQuestionsAreTranslated) {
    // The calculator's own message for an empty rate.
    Trigger(u"mnuIC"_s);
    QWidget* calculator = QApplication::activeWindow();
    ASSERT_NE(calculator, nullptr);
    {
        const test_support::ExpectModalBox box(u"⟦Moneysock⟧"_s, u"⟦Enter a value for the rate⟧"_s,
                                               QMessageBox::Critical, QMessageBox::Ok);
        calculator->findChild<QPushButton*>(u"cmdCompute"_s)->click();
    }
    calculator->close();
    // An error of the core: its kind's name and its detail's words in the user's language, the
    // value in it (the stored count that is no number) as it stands.
    ledger_.Write("ViziRida.dat", "abc\r\n0\r\n12\r\n-2\r\n7\r\n");
    form_->findChild<QLineEdit*>(u"TextDol"_s)->setText(u"1"_s);
    {
        const test_support::ExpectModalBox box(u"⟦Moneysock⟧"_s,
                                               u"⟦Type mismatch⟧: ⟦\"abc\" is not a number⟧"_s,
                                               QMessageBox::Critical, QMessageBox::Ok);
        form_->findChild<QPushButton*>(u"Add"_s)->click();
    }
    // The printing question.
    {
        const test_support::ExpectModalBox box(u"⟦Printer Request⟧"_s,
                                               u"⟦Are you ready to print?⟧"_s,
                                               QMessageBox::Question, QMessageBox::No);
        Trigger(u"mnuPrint"_s);
    }
}

// The History window of a program without its chart module beside it: the line in the chart's
// place and the reason in it are in the user's language too. Only the copy of this program that
// runs outside the build tree (without_modules.sh) is without the module.
class ChartWithoutModuleTest : public TranslationTest {};

TEST_F(ChartWithoutModuleTest, TheLineInTheChartsPlaceAndItsReasonAreTranslated) {
    ledger_.Write("History.csv",
                  "Time,Operation,Dollars,Half-Dollars,Quarters,Dimes,Nickels,Amount,Balance\r\n"
                  "2026-12-01T09:00:00+01:00,Opening,3,0,12,-2,7,12.34,12.34\r\n");
    Trigger(u"mnuHistory"_s);
    QWidget* history = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == u"HistoryWindow"_s && window->isVisible()) history = window;
    }
    ASSERT_NE(history, nullptr);
    const auto* note = history->findChild<QLabel*>(u"ChartNote"_s);
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible()) << "a chart was drawn: the program found its chart module";
    const QString text = note->text();
    EXPECT_TRUE(
        text.startsWith(u"⟦The chart cannot be shown: ⟦the chart module cannot be loaded ("_s))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(u")⟧⟧"_s)) << text.toStdString();
    history->close();
}

TEST_F(TranslationTest, MoneyAndNumbersFollowTheRegionalSettingsNotTheLanguage) {
    EXPECT_EQ(form_->findChild<QLabel*>(u"LabelBal"_s)->text(), u"$12,34"_s);
    form_->findChild<QLineEdit*>(u"TextDol"_s)->setText(u"1,5"_s);
    form_->findChild<QPushButton*>(u"Add"_s)->click();
    EXPECT_EQ(form_->findChild<QLabel*>(u"LabelBal"_s)->text(), u"$13,84"_s);
    EXPECT_EQ(ledger_.Read("Bank.dat"), "13.84\r\n");
}

}  // namespace
