// SPDX-License-Identifier: MIT
#include "ledger/message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/ledger_error.h"

namespace {

using ledger::FillPattern;
using ledger::Message;

// Checks how a pattern takes its parts and how the finished text comes out of the types built on
// it. Table rows drive the plain filling, one test nests messages inside a message, and the last
// throws a ledger error and reads its message back, both as a pattern with parts and as English.
struct FillCase {
    const char* pattern;
    std::vector<std::string> parts;
    const char* expected;
};
const FillCase kFillCases[] = {
    {"%1 does not fit a 16-bit integer", {"\"40000\""}, "\"40000\" does not fit a 16-bit integer"},
    // each place once, in any order, a place used twice
    {"%2 before %1", {"a", "b"}, "b before a"},
    {"remove %1 or keep %1", {"x"}, "remove x or keep x"},
    // one pass: a part that holds a place is not filled again
    {"%1 and %2", {"%2", "b"}, "%2 and b"},
    // what is not a place stays as written
    {"100% sure", {}, "100% sure"},
    {"%0 %a %", {"x"}, "%0 %a %"},
    {"%3 has no part", {"a"}, "%3 has no part"},
};

TEST(FillPattern, PutsEachPartInItsPlaceInOnePass) {
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FillPattern(c.pattern, c.parts), c.expected);
    }
}

TEST(Message, WritesItsEnglishFromTheNestedParts) {
    // The inner message is written out too: its %1 takes 2, and "a file with 2 links" then stands
    // in place of %2 in the outer one.
    const Message odd("%1 is %2",
                      {Message("/x/a"), Message("a file with %1 links", {std::string("2")})});
    EXPECT_EQ(odd.English(), "/x/a is a file with 2 links");
    EXPECT_STREQ(odd.Parts()[1].Pattern(), "a file with %1 links");
    // A message built from a plain value has a null pattern and keeps its text in Value().
    EXPECT_EQ(odd.Parts()[0].Pattern(), nullptr);
    EXPECT_EQ(odd.Parts()[0].Value(), "/x/a");
}

TEST(LedgerError, KeepsTheDetailAsAMessageBesideItsEnglish) {
    try {
        ledger::ThrowLedgerError(ledger::ErrorKind::Overflow, "%1 does not fit a 16-bit integer",
                                 "\"40000\"");
        // FAIL ends the test here; without it, a call that returned normally would pass with
        // nothing checked.
        FAIL() << "no throw";
    } catch (const ledger::LedgerError& error) {
        // what() puts the kind's name and a colon in front, while Detail() leaves them out.
        EXPECT_STREQ(error.what(), "Overflow: \"40000\" does not fit a 16-bit integer");
        EXPECT_EQ(error.Detail(), "\"40000\" does not fit a 16-bit integer");
        EXPECT_STREQ(error.DetailMessage().Pattern(), "%1 does not fit a 16-bit integer");
        EXPECT_EQ(error.DetailMessage().Parts().at(0).Value(), "\"40000\"");
    }
}

}  // namespace
