// SPDX-License-Identifier: MIT
#include "ledger/ledger_error.h"

#include <system_error>
#include <utility>

namespace ledger {

// Builds the core's one exception from an error kind and a detail message. Both throw helpers end
// in the LedgerError constructor, which puts the name from KindName in front of the detail's
// English text to form what().
const char* KindName(ErrorKind kind) noexcept {
    switch (kind) {
        case ErrorKind::TypeMismatch:
            return Translatable("ledger", "Type mismatch");
        case ErrorKind::Overflow:
            return Translatable("ledger", "Overflow");
        case ErrorKind::FileNotFound:
            return Translatable("ledger", "File not found");
        case ErrorKind::ReadPastEnd:
            return Translatable("ledger", "Input past end of file");
        case ErrorKind::FileAccess:
            return Translatable("ledger", "File access error");
        case ErrorKind::BadFileFormat:
            return Translatable("ledger", "Bad file format");
        case ErrorKind::LedgerInUse:
            return Translatable("ledger", "Ledger already open");
        case ErrorKind::DamagedLedger:
            return Translatable("ledger", "Damaged ledger");
        case ErrorKind::Unconfirmed:
            return Translatable("ledger", "Not confirmed on disk");
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // when a new kind lacks its name here.
    return "Error";
}

// The base class reads detail before the move empties it. english_ is filled from detail_, not
// from the moved parameter, so detail_ must stay declared before english_.
LedgerError::LedgerError(ErrorKind kind, Message detail)
    : std::runtime_error(std::string(KindName(kind)) + ": " + detail.English()),
      kind_(kind),
      detail_(std::move(detail)),
      english_(detail_.English()) {}

void ThrowLedgerError(ErrorKind kind, Message detail) {
    throw LedgerError(kind, std::move(detail));
}

void ThrowFileError(ErrorKind kind, const std::filesystem::path& file, int error) {
    // Zero means there is no system reason to add, as when FileSource meets ENOENT: the kind
    // already says it, giving "File not found: /x/Bank.dat".
    if (error == 0) ThrowLedgerError(kind, Message(file.string()));
    // The path and the system's reason, which the C library words in the user's language.
    ThrowLedgerError(kind, Translatable("ledger", "%1: %2"), file.string(),
                     std::system_category().message(error));
}

}  // namespace ledger
