// SPDX-License-Identifier: MIT
#pragma once

// The balance report's page, as plain print lines: no Qt, no file, no printer.
//
//   stored balance, CoinTallies --BalanceReportLines--> fifteen platform::PrintLine
//   (FormatMoney "   $###,##0.00" for the balance, NumberText with the sign place for the tallies)
//
// The main window's print command (windows/main/print_report_command.h) asks the question,
// reads both ledger files, and hands these lines to platform::PrintLines, which puts them on
// paper as a line printer with character columns would. The layout is tested here, character
// by character, without a printer.

#include <vector>

#include "ledger/ledger_store.h"
#include "ledger/regional_settings.h"
#include "platform/print_lines.h"

namespace report {

// The fifteen lines of the page: four empty lines in the printer's starting font; then, bold
// at 24 points, "Total Balance" underlined, the balance as "   $###,##0.00" formats it, four
// empty lines and the five tally lines, each at column 12 with its 14-character label. A number
// tally follows its label with a blank in front when it is zero or positive (a negative one has
// its sign in that place) and a blank behind; a text tally prints unchanged; an empty one
// leaves the label alone on its line. US settings:
//   1234.5f -> line 6 is "   $1,234.50" at column 12
//   dollars Double(5) -> line 11 is "Dollars:      " then " 5 " ; Double(-2) -> "-2 "
//   dimes Text("abc") -> line 14 is "Dimes:        " then "abc" ; Empty -> the label alone
[[nodiscard]] std::vector<platform::PrintLine> BalanceReportLines(
    float balance, const ledger::CoinTallies& tallies, const ledger::RegionalSettings& regional);

}  // namespace report
