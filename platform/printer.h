// SPDX-License-Identifier: MIT
#pragma once

// The one printer adapter. The report describes its page as plain print lines (print_lines.h), and
// PrintLines hands them to the printing module (print_module.h), opened on the first document,
// which puts them on paper through Qt Print Support the way a line printer with character
// columns would:
//
//   - the print position starts at the left edge of the first line of the printable area;
//   - column n starts (n - 1) average character widths of the line's font from the left edge;
//   - an item without a column continues where the previous item of the line ended;
//   - each line is as tall as its font needs (the font's line spacing); a line that would run
//     past the bottom of the printable area starts a new page.
//
// The page is US Letter, portrait, with half-inch margins on every side, whatever the printer's
// own defaults say. Each call prints one document on a fresh QPrinter, so no font state carries
// from one document into the next.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/print_lines.h"

namespace platform {

// A printer that cannot take the document. what() is the text the user reads.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a document goes: the system's default printer (the CUPS default destination) when
// pdfFile is empty, else a PDF file drawn by the same code.
struct PrintTarget {
    std::string pdfFile;
    std::string documentName = "Moneysock Balance Report";
};

// Prints `lines` as one document on `target`. Throws PrintError, whose message starts
// "No usable printer: " and gives the reason, when there is no default destination (no CUPS
// server, or no default set), when the destination is stopped, in an error state or not
// accepting jobs, when the print job cannot be started, when the scheduler refuses the
// finished job, or when the printing module cannot be loaded; nothing is printed then. A failure
// after the job has begun aborts the job, so the printer receives the whole document or nothing.
void PrintLines(const std::vector<PrintLine>& lines, const PrintTarget& target);

}  // namespace platform
