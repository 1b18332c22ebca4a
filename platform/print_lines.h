// SPDX-License-Identifier: MIT
#pragma once

// A printed document as plain data: lines of texts at character columns, each line in one
// font. The report builds its page from these without Qt, and platform::PrintLines
// (printer.h) puts them on paper. This header is the one part of the platform layer that the
// report's target sees, so it stays plain C++: it builds without Qt on the include path.

#include <string>
#include <vector>

namespace platform {

// The printer's font for one line. The defaults are the font a document starts in: the plain
// fixed-pitch base face at 12 points.
struct PrintFont {
    bool bold = false;
    int pointSize = 12;
    bool underline = false;

    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

// A text at character column `column` (counted from 1), or after the previous item when
// `column` is 0. The text is UTF-8 and prints unchanged.
struct PrintItem {
    int column = 0;
    std::string text;

    friend bool operator==(const PrintItem&, const PrintItem&) = default;
};

// One line of the document in one font; a line without items is an empty line.
struct PrintLine {
    PrintFont font;
    std::vector<PrintItem> items;

    friend bool operator==(const PrintLine&, const PrintLine&) = default;
};

}  // namespace platform
