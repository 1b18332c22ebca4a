// SPDX-License-Identifier: MIT
#pragma once

// The balance report: File > Print Report prints the stored balance and coin counts.
//
//   RunBalanceReport: "Are you ready to print?" -- No --> nothing is opened or printed
//                                               -- Yes --> ReadBalance, ReadTallies (both files
//                     read afresh) --> BalanceReportLines --> platform::PrintLines --> printer
//
// Both files are read before the print job begins, so a missing or damaged ledger file stops
// the report before anything reaches the printer: the printer gets a whole report or nothing.
// The page is built as plain print lines first, so its layout is tested without a printer.

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "ledger/regional_settings.h"
#include "platform/printer.h"

class QWidget;

namespace platform {
struct Services;
}

namespace report {

// The column at which every text of the report starts.
inline constexpr int kReportColumn = 12;

// A tally as the report prints it: a number with a blank before it when it is zero or positive
// (a negative one has its minus sign in that place) and a blank after it; a text unchanged; the
// empty value as nothing. US settings:
//   Double(5) -> " 5 " ; Double(-2) -> "-2 " ; Text("abc") -> "abc" ; Empty -> ""
[[nodiscard]] std::string TallyText(const ledger::MixedValue& tally,
                                    const ledger::RegionalSettings& regional);
[[nodiscard]] std::string TallyText(std::int16_t nickels, const ledger::RegionalSettings& regional);

// The fifteen lines of the page: four empty lines in the printer's starting font; then, bold
// at 24 points, "Total Balance" underlined, the balance as "   $###,##0.00" formats it, four
// empty lines and the five tally lines, each at column 12 with its 14-character label.
//   1234.5f -> line 6 is "   $1,234.50" at column 12
//   dollars Double(5) -> line 11 is "Dollars:      " then " 5 "
[[nodiscard]] std::vector<platform::PrintLine> BalanceReportLines(
    float balance, const ledger::CoinTallies& tallies, const ledger::RegionalSettings& regional);

// The handler behind File > Print Report and Ctrl+P. Asks first; only Yes opens the ledger
// files and prints, on services.printToFile when that is set, else on the default printer.
// Throws what ReadBalance, ReadTallies and platform::PrintLines throw; nothing is printed then.
void RunBalanceReport(QWidget* parent, platform::Services& services);

}  // namespace report
