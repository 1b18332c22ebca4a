// SPDX-License-Identifier: MIT
#include "ledger/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

struct ResolveCase {
    const char* name;
    std::vector<const char*> present;
    const char* resolved;
};

// What each reader and the writer open for "Bank.dat", whatever the listing order.
const ResolveCase kResolveCases[] = {
    {"the exact spelling", {"Bank.dat"}, "Bank.dat"},
    {"another spelling", {"BANK.DAT"}, "BANK.DAT"},
    {"the exact spelling wins", {"BANK.DAT", "Bank.dat", "bank.dat"}, "Bank.dat"},
    {"BANK.DAT beside bank.dat: the first in byte order", {"bank.dat", "BANK.DAT"}, "BANK.DAT"},
    {"a name that only looks alike", {"Bank.dat.new", "Bank.da"}, "Bank.dat"},
    {"none: the spelling new files get", {}, "Bank.dat"},
};

TEST(ResolveName, MatchesTheNameWithoutRegardToCase) {
    for (const auto& c : kResolveCases) {
        SCOPED_TRACE(c.name);
        const test_support::TempLedger dir;
        for (const char* name : c.present) dir.Write(name, "1\r\n");
        EXPECT_EQ(ResolveName(dir.Directory(), "Bank.dat"), dir.Path(c.resolved));
    }
}

}  // namespace
}  // namespace ledger
