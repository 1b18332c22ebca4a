// SPDX-License-Identifier: MIT
#include "ledger/directory_lock.h"

#include <gtest/gtest.h>

#include "tests/support/expect_ledger_error.h"
#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

using test_support::ExpectLedgerError;

// Holds one lock on a temporary directory and expects a second, tried in the same process, to fail
// with LedgerInUse.
TEST(DirectoryLock, RefusesASecondHolder) {
    test_support::TempLedger dir;
    // Needs a name: an unnamed temporary would be destroyed at the end of this line, before the
    // second attempt.
    const DirectoryLock first(dir.Directory());
    ExpectLedgerError(ErrorKind::LedgerInUse, "already open",
                      [&] { DirectoryLock second(dir.Directory()); });
}

}  // namespace
}  // namespace ledger
