// SPDX-License-Identifier: MIT
#include "windows/interest/module1.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>

#include "ledger/text_to_number.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"

namespace windows::Module1 {

std::int16_t CheckEntries(QLineEdit* rate, QLineEdit* term, QLineEdit* investment) {
    const std::pair<QLineEdit*, QString> entries[] = {
        // In the calculator's own context, where the catalogue files its texts.
        {rate, QCoreApplication::translate("windows::frmInterest", "Enter a value for the rate")},
        {term, QCoreApplication::translate("windows::frmInterest", "Enter a value for the term")},
        {investment,
         QCoreApplication::translate("windows::frmInterest", "Enter a value for the investment")},
    };
    for (const auto& [box, message] : entries) {
        // Written as "not greater" so that a leading number that is not a number counts as
        // missing too.
        if (!(ledger::LeadingNumber(platform::ToUtf8(box->text())) > 0)) {
            platform::ShowStop(box->window(), message);
            box->setFocus();
            return 1;
        }
    }
    return 0;
}

}  // namespace windows::Module1
