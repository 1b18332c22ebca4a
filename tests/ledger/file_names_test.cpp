// SPDX-License-Identifier: MIT
#include "ledger/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_ledger.h"

namespace ledger {
namespace {

// The files in present are created before the lookup. The resolved name need not be among them:
// with no match it is the standard spelling, which a new file would get.
struct ResolveCase {
    const char* description;
    const char* name;
    std::vector<const char*> present;
    const char* resolved;
};

// What each reader and the writer open for either ledger file, whatever the listing order.
// Every letter of both names folds, upper to lower and lower to upper.
const ResolveCase kResolveCases[] = {
    {"the exact spelling", kBalanceFile, {"Bank.dat"}, "Bank.dat"},
    {"all capitals", kBalanceFile, {"BANK.DAT"}, "BANK.DAT"},
    {"all small letters", kBalanceFile, {"bank.dat"}, "bank.dat"},
    {"every letter's case turned", kBalanceFile, {"bANK.DAT"}, "bANK.DAT"},
    {"the tallies in capitals", kTalliesFile, {"VIZIRIDA.DAT"}, "VIZIRIDA.DAT"},
    {"the tallies in small letters", kTalliesFile, {"vizirida.dat"}, "vizirida.dat"},
    {"the tallies with every letter's case turned", kTalliesFile, {"vIZIrIDA.DAT"}, "vIZIrIDA.DAT"},
    {"the exact spelling wins", kBalanceFile, {"BANK.DAT", "Bank.dat", "bank.dat"}, "Bank.dat"},
    {"BANK.DAT beside bank.dat: the first in byte order",
     kBalanceFile,
     {"bank.dat", "BANK.DAT"},
     "BANK.DAT"},
    {"a name that only looks alike", kBalanceFile, {"Bank.dat.new", "Bank.da"}, "Bank.dat"},
    {"the other file's name", kTalliesFile, {"BANK.DAT"}, "ViziRida.dat"},
    {"none: the spelling new files get", kTalliesFile, {}, "ViziRida.dat"},
};

// The cases with several spellings need a file system that tells them apart. On one that ignores
// case, BANK.DAT and bank.dat would be a single file.
TEST(ResolveName, MatchesTheNameWithoutRegardToCase) {
    for (const auto& c : kResolveCases) {
        SCOPED_TRACE(c.description);
        // Each case gets its own directory, so a spelling left by an earlier case cannot match in
        // a later one.
        const test_support::TempLedger dir;
        for (const char* name : c.present) dir.Write(name, "1\r\n");
        // Whole paths are compared, so the result has to lie in the given directory as well as
        // have the right spelling. In byte order capitals come before small letters, which is why
        // BANK.DAT wins over bank.dat.
        EXPECT_EQ(ResolveName(dir.Directory(), c.name).path, dir.Path(c.resolved));
    }
}

}  // namespace
}  // namespace ledger
