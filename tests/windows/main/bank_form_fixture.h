// SPDX-License-Identifier: MIT
#pragma once

// A main window on a real ledger in a temporary directory, with fixed US settings, shown and
// active on the offscreen platform so that window shortcuts work.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "platform/services.h"
#include "tests/support/temp_ledger.h"
#include "windows/main/bank_form.h"

namespace test_support {

inline constexpr const char* kStartTallies = "10\r\n4\r\n0\r\n5\r\n20\r\n";

class BankFormFixture : public ::testing::Test {
public:
    BankFormFixture() : services_(ledger_.Directory()) {
        services_.regional = [] { return ledger::RegionalSettings{}; };
        ledger_.WriteLedger("12.34", kStartTallies);
    }
    ~BankFormFixture() override {
        form_.reset();
        // Windows that deleted themselves on closing are gone only once their deferred
        // deletes run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    windows::BankForm& Open() {
        form_ = std::make_unique<windows::BankForm>(services_);
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        return *form_;
    }

    template <class Widget = QWidget>
    Widget* Find(const char16_t* name) const {
        auto* found = form_->findChild<Widget*>(QString::fromUtf16(name));
        EXPECT_NE(found, nullptr) << QString::fromUtf16(name).toStdString();
        return found;
    }
    QLineEdit* Box(const char16_t* name) const { return Find<QLineEdit>(name); }
    [[nodiscard]] std::string Caption() const {
        return Find<QLabel>(u"LabelBal")->text().toStdString();
    }

    TempLedger ledger_;
    platform::Services services_;
    std::unique_ptr<windows::BankForm> form_;
};

}  // namespace test_support
