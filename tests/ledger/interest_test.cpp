// SPDX-License-Identifier: MIT
#include "ledger/interest.h"

#include <gtest/gtest.h>

#include <string_view>

#include "ledger/ledger_error.h"
#include "ledger/number_to_text.h"
#include "ledger/text_to_number.h"
#include "tests/support/expect_ledger_error.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;

const RegionalSettings kUs{};

// The expected doubles come from an independent model of the same steps (each factor taken to
// the nearest single, the investment to the nearest ten-thousandth), so a row fails on a single
// rounding that goes the other way, not only on a wrong cent.
struct InterestCase {
    std::string_view rate, term, investment;
    double ending;
    std::string_view shown;  // as the calculator shows it; empty where the amount is too long
};

constexpr InterestCase kResults[] = {
    // worked examples; the first one's cents differ from the exact compound amount (2,158.92)
    {"8", "10", "1000", 2158.9250564575195, "$2,158.93"},
    {"5", "1", "100", 104.99999523162842, "$105.00"},
    {"7.5", "30", "2500", 21887.39061355591, "$21,887.39"},
    {"10", "100", "1", 13780.6240234375, "$13,780.62"},
    {"6", "12", "500.5", 1007.1041300296783, "$1,007.10"},
    // the term is rounded half to even; below 1 there is no period at all
    {"5", "0.4", "100", 100.0, "$100.00"},
    {"5", "2.5", "100", 110.24999618530273, "$110.25"},
    {"5", "3.5", "100", 121.55061960220337, "$121.55"},
    {"5", "-3", "100", 100.0, "$100.00"},
    {"5", "-32768", "100", 100.0, "$100.00"},
    // the rate as ToNumber reads it: "1,5" is fifteen percent, "5-" shrinks the investment
    {"1,5", "3", "100", 152.08749771118164, "$152.09"},
    {"5-", "3", "100", 85.73749661445618, "$85.74"},
    {"0", "3", "100", 100.0, "$100.00"},
    // the investment: group separators, more than four decimals taken to ten-thousandths
    {"8", "10", "1,000", 2158.9250564575195, "$2,158.93"},
    {"5", "0", "100.12346", 100.1235, "$100.12"},
    {"5", "0", "100.12344", 100.1234, "$100.12"},
    // a result whose cents carry through all nines
    {"0", "5", "99.996", 99.996, "$100.00"},
    {"0", "0", "999.9951", 999.9951, "$1,000.00"},
    // the last terms whose factor stays within the single range, and the longest term
    {"8", "1152", "1", 3.192762809426285e+38, ""},
    {"100", "127", "1", 1.7014118346046923e+38, ""},
    {"0.1", "32767", "1", 167270017925120.0, "$167,270,017,925,120.00"},
};

TEST(EndingInvestment, CompoundsInSinglePrecisionOncePerPeriod) {
    for (const auto& c : kResults) {
        SCOPED_TRACE(testing::Message() << c.rate << " / " << c.term << " / " << c.investment);
        const double ending = EndingInvestment({c.rate, c.term, c.investment}, kUs);
        EXPECT_EQ(ending, c.ending);
        if (!c.shown.empty()) {
            EXPECT_EQ(FormatMoney(ending, MoneyPattern::Plain, kUs), c.shown);
        }
    }
}

TEST(EndingInvestment, ReadsTheRateWithTheRegionalDecimalSeparator) {
    const RegionalSettings german{.decimal = ",", .group = ".", .currency = "€"};
    EXPECT_EQ(EndingInvestment({"7,5", "30", "2.500"}, german), 21887.39061355591);
}

struct ErrorCase {
    std::string_view rate, term, investment;
    ErrorKind kind;
};

constexpr ErrorCase kErrors[] = {
    // one bad entry
    {"8%", "10", "1000", ErrorKind::TypeMismatch},
    {"8", "5 coins", "1000", ErrorKind::TypeMismatch},
    {"8", "10", "1000 dollars", ErrorKind::TypeMismatch},
    {"8", "40000", "1000", ErrorKind::Overflow},
    {"8", "32767.5", "1000", ErrorKind::Overflow},
    {"8", "10", "1E15", ErrorKind::Overflow},
    // the periodic rate beyond the single range, even when no period runs
    {"1E41", "0", "1", ErrorKind::Overflow},
    // the factor leaves the single range in the first period past the last good term
    {"8", "1153", "1", ErrorKind::Overflow},
    {"100", "128", "1", ErrorKind::Overflow},
    {"-300", "128", "1", ErrorKind::Overflow},
    // with several bad entries the first in the order rate, term, investment decides
    {"8%", "40000", "1E15", ErrorKind::TypeMismatch},
    {"8", "40000", "abc", ErrorKind::Overflow},
    {"8", "2000", "abc", ErrorKind::TypeMismatch},
};

TEST(EndingInvestment, StopsAtTheFirstFailingStep) {
    for (const auto& c : kErrors) {
        SCOPED_TRACE(testing::Message() << c.rate << " / " << c.term << " / " << c.investment);
        ExpectLedgerError(c.kind, KindName(c.kind), [&] {
            (void)EndingInvestment({c.rate, c.term, c.investment}, kUs);
        });
    }
}

}  // namespace
}  // namespace ledger
