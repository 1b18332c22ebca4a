// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "ledger/message.h"

namespace ledger {

// What went wrong. The first two come from the conversions and the arithmetic, the others from
// the ledger files.
enum class ErrorKind {
    TypeMismatch,   // a text is not a number of the required form
    Overflow,       // a value does not fit its target kind
    FileNotFound,   // a ledger file to be read does not exist
    ReadPastEnd,    // a ledger file ends before all the fields a reader needs
    FileAccess,     // a ledger file cannot be opened, created, replaced or synced
    BadFileFormat,  // a ledger file holds a field too long to be a value the program wrote
    LedgerInUse,    // another copy of the program holds the ledger directory
    DamagedLedger,  // one of the two ledger files exists without the other
    Unconfirmed,    // a commit reached the files, but the disk did not confirm it
};

// The one error type of the core. what() is the text the user reads, in English: the kind's
// name, then the detail, which for file errors names the file's full path and the operating
// system's reason. The detail is kept as a Message too, for the windows to translate.
//   (Overflow, {"%1 does not fit a 16-bit integer", {"40000"}}) -> what() "Overflow: 40000
//   does not fit a 16-bit integer", Detail() "40000 does not fit a 16-bit integer"
class LedgerError : public std::runtime_error {
public:
    LedgerError(ErrorKind kind, Message detail);

    [[nodiscard]] ErrorKind Kind() const noexcept { return kind_; }
    // The message without the kind's name in front.
    [[nodiscard]] const std::string& Detail() const noexcept { return english_; }
    [[nodiscard]] const Message& DetailMessage() const noexcept { return detail_; }

private:
    ErrorKind kind_;
    Message detail_;
    std::string english_;
};

// Throws LedgerError{kind, detail}.
[[noreturn]] void ThrowLedgerError(ErrorKind kind, Message detail);

// Throws LedgerError{kind} whose detail is `pattern` (from Translatable) filled with `parts`:
// (Overflow, "%1 does not fit a 16-bit integer", "40000") -> "Overflow: 40000 does not fit a
// 16-bit integer"
template <class... Parts>
[[noreturn]] void ThrowLedgerError(ErrorKind kind, const char* pattern, Parts&&... parts) {
    ThrowLedgerError(kind, Message(pattern, {Message(std::forward<Parts>(parts))...}));
}

// Throws LedgerError{kind} naming `file` and, unless `error` is 0, the system's reason for the
// errno value `error`: (FileAccess, /x/Bank.dat, EACCES) ->
// "File access error: /x/Bank.dat: Permission denied"
[[noreturn]] void ThrowFileError(ErrorKind kind, const std::filesystem::path& file, int error);

// The name that starts every message of that kind: Overflow -> "Overflow".
[[nodiscard]] const char* KindName(ErrorKind kind) noexcept;

}  // namespace ledger
