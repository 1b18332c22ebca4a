// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// The one pair of conversions between the core's UTF-8 text and Qt's. Bytes that are not valid
// UTF-8 (a Latin-1 count typed into a ledger file elsewhere) are read as Latin-1, so they show
// as the characters the user meant instead of replacement marks.
[[nodiscard]] QString ToQString(std::string_view utf8);
[[nodiscard]] std::string ToUtf8(const QString& text);

}  // namespace platform
