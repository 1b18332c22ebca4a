// SPDX-License-Identifier: MIT
// The printer adapter's line-printer rules, drawn through Qt's PDF output and read back with
// pdftotext, and its refusal to print without a usable printer.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <QPrinterInfo>
#include <QtGlobal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/module_path.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_ledger.h"

namespace {

using platform::PrintFont;
using platform::PrintLine;

constexpr PrintFont kPlain{};
constexpr PrintFont kLarge{.bold = true, .pointSize = 24, .underline = false};
// One character of the fixed-pitch face at 24 points: 0.6 em.
constexpr double kPitch = 14.4;

TEST(PrintLines, PutsTextsAtTheirCharacterColumnsInOrder) {
    const test_support::TempLedger directory;
    const auto pdf = directory.Path("columns.pdf");
    const std::vector<PrintLine> lines = {
        {kPlain, {}},
        {kLarge, {{1, "first"}}},
        {kLarge, {{12, "Total"}}},
        {kLarge, {{12, "Label: "}, {0, "value"}}},
        {kLarge, {{4, "abc"}, {20, "xyz"}}},
    };
    platform::PrintLines(lines, {.pdfFile = pdf.string()});

    const auto text = test_support::ReadPdfText(pdf, kPitch);
    // US Letter, and column 1 at the half-inch margin.
    EXPECT_DOUBLE_EQ(text.pageWidth, 612);
    EXPECT_DOUBLE_EQ(text.pageHeight, 792);
    EXPECT_NEAR(text.left, 36, 0.01);
    EXPECT_EQ(text.lines, (std::vector<std::string>{
                              "first",
                              "           Total",
                              "           Label: value",
                              "   abc             xyz",
                          }));
}

TEST(PrintLines, GivesAnEmptyLineTheHeightOfItsFont) {
    const test_support::TempLedger directory;
    const auto bottomOfX = [&](std::vector<PrintLine> lines) {
        const auto pdf = directory.Path("height.pdf");
        lines.push_back({kLarge, {{1, "x"}}});
        platform::PrintLines(lines, {.pdfFile = pdf.string()});
        const auto text = test_support::ReadPdfText(pdf, kPitch);
        return text.bottoms.empty() ? 0.0 : text.bottoms.back();
    };
    const double alone = bottomOfX({});
    const double belowEmpty = bottomOfX({{kPlain, {}}, {kPlain, {}}, {kPlain, {}}, {kPlain, {}}});
    const double belowText = bottomOfX(
        {{kPlain, {{1, "a"}}}, {kPlain, {{1, "b"}}}, {kPlain, {{1, "c"}}}, {kPlain, {{1, "d"}}}});
    EXPECT_NEAR(belowEmpty, belowText, 0.01);
    // Four lines of 12 points, each a little taller than its size.
    EXPECT_GT(belowEmpty - alone, 4 * 12.0);
    EXPECT_LT(belowEmpty - alone, 4 * 12.0 * 1.3);
}

TEST(PrintLines, StartsANewPageWhenTheLinesRunPastTheBottom) {
    const test_support::TempLedger directory;
    const auto pdf = directory.Path("long.pdf");
    std::vector<PrintLine> lines;
    for (int i = 1; i <= 40; ++i) lines.push_back({kLarge, {{1, "line " + std::to_string(i)}}});
    platform::PrintLines(lines, {.pdfFile = pdf.string()});

    const auto text = test_support::ReadPdfText(pdf, kPitch);
    EXPECT_EQ(text.pages, 2);
    ASSERT_EQ(text.lines.size(), 40u);
    EXPECT_EQ(text.lines.front(), "line 1");
    EXPECT_EQ(text.lines.back(), "line 40");
    // Every line's box lies inside the printable area, which ends half an inch above the
    // page's bottom edge, and the first page is full: its next line would not have fitted.
    const double printableBottom = text.pageHeight - 36;
    std::size_t onFirstPage = 0;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        SCOPED_TRACE(text.lines[i]);
        EXPECT_LE(text.bottoms[i], printableBottom + 0.01);
        if (text.linePages[i] == 1) ++onFirstPage;
    }
    ASSERT_GE(onFirstPage, 2u);
    const double pitch = text.bottoms[1] - text.bottoms[0];
    EXPECT_GT(text.bottoms[onFirstPage - 1] + pitch, printableBottom);
}

TEST(PrintLines, RefusesAPdfFileThatCannotBeCreated) {
    const test_support::TempLedger directory;
    const auto pdf = directory.Path("no-such-directory") / "report.pdf";
    try {
        platform::PrintLines({{kPlain, {{1, "x"}}}}, {.pdfFile = pdf.string()});
        ADD_FAILURE() << "no error";
    } catch (const platform::PrintError& error) {
        EXPECT_EQ(std::string(error.what()), "No usable printer: the print job for \"" +
                                                 pdf.string() + "\" cannot be started");
    }
}

TEST(PrintLines, RefusesToPrintWithoutAPrintingServer) {
    // A socket that nobody listens on stands for a machine without a CUPS server. It stays set
    // for the rest of the process, which keeps later tests away from any real printer.
    const test_support::TempLedger directory;
    qputenv("CUPS_SERVER", directory.Path("no-cupsd.sock").string().c_str());
    // libcups reads CUPS_SERVER once per process: never send a page to a real printer when an
    // earlier test in this process has already reached one.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a default printer answers";
    try {
        platform::PrintLines({{kPlain, {{1, "x"}}}}, {});
        ADD_FAILURE() << "no error";
    } catch (const platform::PrintError& error) {
        EXPECT_STREQ(error.what(),
                     "No usable printer: there is no default printer (no printing server "
                     "answers, or it has no default destination)");
    }
}

// The program finds its printing module from its own real location only: the build tree's
// module inside the build tree, else the installed place relative to the program's directory.
TEST(ModulePath, TakesTheBuildTreesModuleOnlyInsideTheBuildTree) {
    const char* root = "/src/build/release";
    const char* built = "/src/build/release/platform/moneysock-print.so";
    const char* relative = "../lib/moneysock/moneysock-print.so";
    const struct {
        const char* executable;
        std::filesystem::path expected;
    } cases[] = {
        // in the build tree, at any depth
        {"/src/build/release/app/moneysock", built},
        {"/src/build/release/tests/report/moneysock_print_driver", built},
        // installed, under any prefix
        {"/usr/bin/moneysock", "/usr/lib/moneysock/moneysock-print.so"},
        {"/opt/moneysock/bin/moneysock", "/opt/moneysock/lib/moneysock/moneysock-print.so"},
        // a sibling whose name begins with the root's, and the root's parent, are outside
        {"/src/build/release-old/app/moneysock",
         "/src/build/release-old/lib/moneysock/moneysock-print.so"},
        {"/src/build/app/moneysock", "/src/build/lib/moneysock/moneysock-print.so"},
        // a path that climbs out of the build tree is outside it
        {"/src/build/release/../other/bin/moneysock",
         "/src/build/other/lib/moneysock/moneysock-print.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(platform::ModulePath(c.executable, root, built, relative), c.expected);
    }
    // A root written with a trailing separator is the same root.
    EXPECT_EQ(platform::ModulePath("/src/build/release/app/moneysock", "/src/build/release/", built,
                                   relative),
              built);
}

}  // namespace
