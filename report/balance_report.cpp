// SPDX-License-Identifier: MIT
#include "report/balance_report.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "ledger/mixed_value.h"
#include "ledger/number_to_text.h"

namespace report {
namespace {

// The column at which every text of the report starts.
constexpr int kReportColumn = 12;

// The face the document starts in (the printer's starting font) and the face set for the
// rest of the page. Each report is a fresh document, so the bold 24-point setting left at the
// end of one report never reaches the leading empty lines of the next.
constexpr platform::PrintFont kStartFont{};
constexpr platform::PrintFont kHeadingFont{.bold = true, .pointSize = 24, .underline = true};
constexpr platform::PrintFont kBodyFont{.bold = true, .pointSize = 24, .underline = false};

// A number's text with the line printer's sign place in front and a blank behind.
std::string SignedNumberText(std::string text, const ledger::RegionalSettings& regional) {
    const bool negative = !regional.negative.empty() && text.starts_with(regional.negative);
    return (negative ? "" : " ") + std::move(text) + " ";
}

platform::PrintLine TextLine(const platform::PrintFont& font, std::vector<std::string> texts) {
    platform::PrintLine line{.font = font, .items = {}};
    for (std::string& text : texts) {
        const int column = line.items.empty() ? kReportColumn : 0;
        line.items.push_back({.column = column, .text = std::move(text)});
    }
    return line;
}

void AddEmptyLines(std::vector<platform::PrintLine>& lines, const platform::PrintFont& font) {
    for (int i = 0; i < 4; ++i) lines.push_back({.font = font, .items = {}});
}

// A tally as the report prints it: a number in the line printer's form, a text unchanged, the
// empty value as nothing.
std::string TallyText(const ledger::MixedValue& tally, const ledger::RegionalSettings& regional) {
    if (!tally.IsNumber()) return ledger::NumberText(tally, regional);  // text as is, empty as ""
    return SignedNumberText(ledger::NumberText(tally, regional), regional);
}

std::string TallyText(std::int16_t nickels, const ledger::RegionalSettings& regional) {
    return SignedNumberText(ledger::NumberText(std::int64_t{nickels}, regional), regional);
}

}  // namespace

std::vector<platform::PrintLine> BalanceReportLines(float balance,
                                                    const ledger::CoinTallies& tallies,
                                                    const ledger::RegionalSettings& regional) {
    std::vector<platform::PrintLine> lines;
    AddEmptyLines(lines, kStartFont);
    lines.push_back(TextLine(kHeadingFont, {"Total Balance"}));
    lines.push_back(TextLine(
        kBodyFont, {ledger::FormatMoney(balance, ledger::MoneyPattern::Padded, regional)}));
    AddEmptyLines(lines, kBodyFont);
    const std::array<std::pair<const char*, std::string>, 5> tallyLines{{
        {"Dollars:      ", TallyText(tallies.dollars, regional)},
        {"Half-Dollars: ", TallyText(tallies.halfDollars, regional)},
        {"Quarters:     ", TallyText(tallies.quarters, regional)},
        {"Dimes:        ", TallyText(tallies.dimes, regional)},
        {"Nickels:      ", TallyText(tallies.nickels, regional)},
    }};
    for (const auto& [label, value] : tallyLines) {
        // An empty tally leaves the label alone on its line.
        std::vector<std::string> texts{label};
        if (!value.empty()) texts.push_back(value);
        lines.push_back(TextLine(kBodyFont, std::move(texts)));
    }
    return lines;
}

}  // namespace report
