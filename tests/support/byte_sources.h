// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "ledger/file_format.h"

namespace test_support {

// The bytes handed to a reader one at a time, so that every field, quote and line end
// straddles a piece boundary somewhere.
inline ledger::ByteSource OneByteAtATime(std::string_view bytes) {
    return [bytes]() mutable {
        const std::string_view piece = bytes.substr(0, 1);
        bytes.remove_prefix(piece.size());
        return piece;
    };
}

}  // namespace test_support
