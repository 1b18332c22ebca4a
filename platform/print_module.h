// SPDX-License-Identifier: MIT
#pragma once

// The boundary between the program and its printing module. Qt Print Support and libcups, with
// the twenty-odd libraries they pull in, live in a module of their own that the program opens
// on the first printed document, so that no start pays for them:
//
//   platform::PrintLines --(plain C structs)--> moneysock_print_lines_1 in moneysock-print.so
//                        <--(0, or 1 and the message the user reads)--
//
// The interface is C: no C++ exception, allocation or standard library type crosses it. The
// number in the entry point's name changes whenever these structs do, so an old module is
// refused by name instead of being called with the wrong layout.

#include <stddef.h>

extern "C" {

struct MoneysockPrintItem {
    int column;        // character column counted from 1, or 0 to continue after the previous item
    const char* text;  // UTF-8, not terminated
    size_t textSize;
};

struct MoneysockPrintLine {
    int bold;  // 0 or 1
    int pointSize;
    int underline;  // 0 or 1
    const MoneysockPrintItem* items;
    size_t itemCount;
};

struct MoneysockPrintJob {
    const MoneysockPrintLine* lines;
    size_t lineCount;
    const char* pdfFile;  // "" for the system's default printer, else a PDF file to write
    const char* documentName;
};

// Receives the reason a document was not printed, as the text the user reads; called at most
// once, before the entry point returns. `message` lives until the call returns.
typedef void (*MoneysockPrintFailure)(void* context, const char* message);

// Prints the job as one document. Returns 0 when it was handed to the printer (or written), 1
// after calling `failure` when nothing was printed.
typedef int (*MoneysockPrintLinesFunction)(const MoneysockPrintJob* job,
                                           MoneysockPrintFailure failure, void* context);
}

namespace platform {

inline constexpr const char* kPrintEntryPoint = "moneysock_print_lines_1";

}  // namespace platform
