// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace platform {
struct Services;
}

namespace windows {

// The main window's File > Print Report and Ctrl+P:
//
//   "Are you ready to print?" -- No --> nothing is opened or printed
//                             -- Yes --> ReadBalance, ReadTallies (both files read afresh)
//                                        --> report::BalanceReportLines --> platform::PrintLines
//
// The question is a modal Yes/No box titled "Printer Request", Yes the default. Both files are
// read before the print job begins, so a missing or damaged ledger file stops the report before
// anything reaches the printer: the printer gets a whole report or nothing. The page goes to
// services.printToFile when that is set, else to the default printer. Throws what ReadBalance,
// ReadTallies and platform::PrintLines throw.
void PrintReport(QWidget* parent, platform::Services& services);

}  // namespace windows
