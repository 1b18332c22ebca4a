// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstdint>

namespace ledger {

// Fixed-point money with four decimal places: the count of ten-thousandths of a dollar.
// Range -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
struct FixedMoney {
    std::int64_t tenThousandths = 0;

    friend constexpr auto operator<=>(FixedMoney, FixedMoney) = default;
};

// The double nearest to the exact value count / 10,000: {25007500} -> 2500.75.
[[nodiscard]] double ToDouble(FixedMoney money);

}  // namespace ledger
