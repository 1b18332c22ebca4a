// SPDX-License-Identifier: MIT
#include "windows/main/print_report_command.h"

#include <QCoreApplication>
#include <QString>

#include "ledger/ledger_store.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "report/balance_report.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {

// Works as a straight sequence with an early return: a declined question ends it before the store
// is touched, and a throw from either read leaves before printing starts.
void PrintReport(QWidget* parent, platform::Services& services) {
    if (!platform::AskYesNo(parent,
                            QCoreApplication::translate("PrintReport", "Are you ready to print?"),
                            QCoreApplication::translate("PrintReport", "Printer Request")))
        return;
    // The figures come from the store, not from the parent window's label, so the report doesn't
    // depend on what is on screen.
    const float balance = services.store.ReadBalance();
    const ledger::CoinTallies tallies = services.store.ReadTallies();
    platform::PrintLines(report::BalanceReportLines(balance, tallies, services.regional()),
                         {.pdfFile = services.printToFile});
}

}  // namespace windows
