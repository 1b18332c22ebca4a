// SPDX-License-Identifier: MIT
#pragma once

// A text that the user reads, kept as what it is made of, so that the windows can show it in
// the user's language while the core itself writes English: a pattern with numbered places
// (%1 to %9), marked with Translatable for the translators' catalogue, and the parts that fill
// them, each either a value as it stands (a path, a number, the system's reason) or a text of
// its own.
//   Message("%1 does not fit a 16-bit integer", {"\"40000\""}).English()
//     -> "\"40000\" does not fit a 16-bit integer"
//   Message("%1 is %2", {"/x/a", Message("a named pipe")}).English() -> "/x/a is a named pipe"

#include <string>
#include <string_view>
#include <vector>

namespace ledger {

// Marks an English text that the user reads for the translators' catalogue: the build collects
// every call, and the windows show the text in the user's language, in `context`. Returns
// `text` itself.
constexpr const char* Translatable(const char* /*context*/, const char* text) noexcept {
    return text;
}

class Message {
public:
    // A value as it stands, never translated.
    Message(std::string value);  // NOLINT(google-explicit-constructor): values read as values
    // A text to be translated: `pattern` comes from Translatable, `parts` fill %1, %2, ...
    Message(const char* pattern, std::vector<Message> parts);

    // The pattern, or nullptr for a value.
    [[nodiscard]] const char* Pattern() const noexcept { return pattern_; }
    // A value's text.
    [[nodiscard]] const std::string& Value() const noexcept { return value_; }
    [[nodiscard]] const std::vector<Message>& Parts() const noexcept { return parts_; }

    // The text in English: the value, or the pattern filled with the parts' English.
    [[nodiscard]] std::string English() const;

private:
    const char* pattern_ = nullptr;
    std::string value_;
    std::vector<Message> parts_;
};

// `pattern` with each %1 to %9 replaced by that part, in one pass: a part that itself holds
// "%1" stays as it is; a place without a part, and any other %, stay as written.
//   ("%1 and %2", {"a", "%1"}) -> "a and %1" ; ("100%", {}) -> "100%"
[[nodiscard]] std::string FillPattern(std::string_view pattern,
                                      const std::vector<std::string>& parts);

}  // namespace ledger
