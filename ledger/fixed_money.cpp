// SPDX-License-Identifier: MIT
#include "ledger/fixed_money.h"

#include <charconv>
#include <string>

namespace ledger {

// Dividing the count by 10,000.0 in double would round twice for counts beyond 2^53 (once when
// the count becomes a double, once in the division). Reading the decimal text of the exact
// quotient rounds once.
double ToDouble(FixedMoney money) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, money.tenThousandths).ptr;
    std::string digits(buffer, end);
    const bool negative = digits.front() == '-';
    if (negative) digits.erase(0, 1);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    digits.insert(digits.size() - 4, 1, '.');
    if (negative) digits.insert(0, 1, '-');
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

}  // namespace ledger
