// SPDX-License-Identifier: MIT
#include "windows/interest/module1.h"

#include <QLineEdit>
#include <QString>

#include "ledger/text_to_number.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "windows/interest/frm_interest.h"

using namespace Qt::Literals::StringLiterals;

namespace windows::Module1 {

std::int16_t CheckEntries(frmInterest& form) {
    const std::pair<QLineEdit*, QString> entries[] = {
        {form.txtRate, windows::frmInterest::tr("Enter a value for the rate")},
        {form.txtTerm, windows::frmInterest::tr("Enter a value for the term")},
        {form.txtInvest, windows::frmInterest::tr("Enter a value for the investment")},
    };
    for (const auto& [box, message] : entries) {
        // Written as "not greater" so that a leading number that is not a number counts as
        // missing too.
        if (!(ledger::LeadingNumber(platform::ToUtf8(box->text())) > 0)) {
            platform::ShowStop(&form, message);
            box->setFocus();
            return 1;
        }
    }
    return 0;
}

}  // namespace windows::Module1
