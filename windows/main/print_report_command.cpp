// SPDX-License-Identifier: MIT
#include "windows/main/print_report_command.h"

#include <QString>

#include "ledger/ledger_store.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "report/balance_report.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {

void PrintReport(QWidget* parent, platform::Services& services) {
    if (!platform::AskYesNo(parent, u"Are you ready to print?"_s, u"Printer Request"_s)) return;
    const float balance = services.store.ReadBalance();
    const ledger::CoinTallies tallies = services.store.ReadTallies();
    platform::PrintLines(report::BalanceReportLines(balance, tallies, services.regional()),
                         {.pdfFile = services.printToFile});
}

}  // namespace windows
