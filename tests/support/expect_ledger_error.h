// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ledger/ledger_error.h"

namespace test_support {

// Runs `action`, which must throw LedgerError of `kind` whose message contains `part`.
template <class Action>
void ExpectLedgerError(ledger::ErrorKind kind, std::string_view part, Action&& action) {
    try {
        action();
        ADD_FAILURE() << "no error; expected " << ledger::KindName(kind);
    } catch (const ledger::LedgerError& error) {
        EXPECT_EQ(ledger::KindName(error.Kind()), std::string(ledger::KindName(kind)))
            << error.what();
        EXPECT_NE(std::string(error.what()).find(part), std::string::npos)
            << "message: " << error.what() << "\nexpected to contain: " << part;
    }
}

}  // namespace test_support
