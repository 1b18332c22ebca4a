// SPDX-License-Identifier: MIT
// Arbitrary bytes as History.csv, read by ParseHistory.
//
// ParseHistory never throws and reads the same whether the bytes come whole or one at a time.
// It names a bad line exactly when some line is not the header or a row, and that line is one
// of the file's. Every row it gives writes again without error, and what it writes reads back
// as a row that writes the same text: the writer and the reader agree on every row the reader
// accepts.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ledger/history_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string input = fuzz::Escaped(bytes.substr(0, 200));

    ledger::HistoryContents contents;
    try {
        contents = ledger::ParseHistory(bytes);
    } catch (...) {
        fuzz::Fail("ParseHistory never throws", input);
    }
    const ledger::HistoryContents byByte = ledger::ParseHistory(fuzz::OneByteAtATime(bytes));
    fuzz::Check(byByte.rows == contents.rows && byByte.firstBadLine == contents.firstBadLine,
                "bytes one at a time read as the whole", input);

    const auto lineEnds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    const std::size_t lines = lineEnds + (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
    fuzz::Check(contents.firstBadLine <= lines, "the bad line is one of the file's", input);
    fuzz::Check(contents.rows.size() <= lineEnds, "a row is a line with its line end", input);
    if (contents.firstBadLine == 0 && lines > 0) {
        fuzz::Check(contents.rows.size() + 1 == lines,
                    "with no bad line, every line but the header is a row", input);
    }

    for (const ledger::HistoryRow& row : contents.rows) {
        std::string text;
        fuzz::Check(fuzz::Returns([&] { text = ledger::HistoryRowText(row); }, input),
                    "every row that reads writes again", input);
        const ledger::HistoryContents again =
            ledger::ParseHistory(std::string(ledger::kHistoryHeader) + text);
        fuzz::Check(again.firstBadLine == 0 && again.rows.size() == 1,
                    "a written row reads back as one row", input + " -> " + text);
        fuzz::Check(ledger::HistoryRowText(again.rows[0]) == text,
                    "a written row reads back as the same text", input + " -> " + text);
    }
    return 0;
}
