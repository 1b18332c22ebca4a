// SPDX-License-Identifier: MIT
#include "ledger/message.h"

#include <cstddef>
#include <utility>

namespace ledger {

// Renders a tree of messages as English, depth first: a leaf gives its value, and a node turns its
// parts into finished strings before they go into its pattern.
Message::Message(std::string value) : value_(std::move(value)) {}

Message::Message(const char* pattern, std::vector<Message> parts)
    : pattern_(pattern), parts_(std::move(parts)) {}

std::string Message::English() const {
    if (pattern_ == nullptr) return value_;
    std::vector<std::string> parts;
    parts.reserve(parts_.size());
    for (const Message& part : parts_) parts.push_back(part.English());
    return FillPattern(pattern_, parts);
}

std::string FillPattern(std::string_view pattern, const std::vector<std::string>& parts) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // The character after % is read only when there is one, so a % at the end is copied as it
        // stands. %0 is copied too, and "%12" is place 1 followed by the character 2.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < parts.size()) {
                text += parts[index];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

}  // namespace ledger
