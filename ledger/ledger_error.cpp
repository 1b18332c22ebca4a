// SPDX-License-Identifier: MIT
#include "ledger/ledger_error.h"

#include <system_error>

namespace ledger {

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
    return "Error";
}

LedgerError::LedgerError(ErrorKind kind, const std::string& detail)
    : std::runtime_error(std::string(KindName(kind)) + ": " + detail),
      kind_(kind),
      detail_(detail) {}

void ThrowLedgerError(ErrorKind kind, const std::string& detail) {
    throw LedgerError(kind, detail);
}

void ThrowFileError(ErrorKind kind, const std::filesystem::path& file, int error) {
    std::string detail = file.string();
    if (error != 0) detail += ": " + std::system_category().message(error);
    ThrowLedgerError(kind, detail);
}

}  // namespace ledger
