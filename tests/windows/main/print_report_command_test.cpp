// SPDX-License-Identifier: MIT
// The print command end to end on real ledger files and Qt's PDF output: the confirmation,
// reading both files afresh, and a whole report or nothing.
#include "windows/main/print_report_command.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/support/expect_ledger_error.h"
#include "tests/support/modal_box.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_ledger.h"
#include "tests/windows/main/bank_form_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One character of the report's bold 24-point fixed-pitch face.
constexpr double kPitch = 14.4;

class PrintReportCommand : public ::testing::Test {
protected:
    PrintReportCommand() : services(ledger.Directory()) {
        services.regional = [] { return ledger::RegionalSettings{}; };
        services.printToFile = Pdf().string();
    }

    // Runs the command with `answer` given to its confirmation box.
    void Run(QMessageBox::StandardButton answer) {
        const test_support::ExpectModalBox box(u"Printer Request"_s, u"Are you ready to print?"_s,
                                               QMessageBox::Question, answer);
        windows::PrintReport(nullptr, services);
    }

    [[nodiscard]] std::filesystem::path Pdf() const { return output.Path("report.pdf"); }

    test_support::TempLedger ledger;
    test_support::TempLedger output;
    platform::Services services;
};

// The page as pdftotext reads it back, from the column of "Total Balance". Blanks at the end of
// a line do not survive in a PDF, so the blank after each number is not seen here.
std::vector<std::string> ExpectedPage(const std::string& balance,
                                      const std::vector<std::string>& values) {
    const char* labels[] = {
        "Dollars:      ", "Half-Dollars: ", "Quarters:     ", "Dimes:        ", "Nickels:      "};
    std::vector<std::string> page = {"Total Balance", balance};
    for (std::size_t i = 0; i < 5; ++i) {
        std::string line = labels[i] + values[i];
        while (line.ends_with(' ')) line.pop_back();
        page.push_back(line);
    }
    return page;
}

TEST_F(PrintReportCommand, AnsweringNoPrintsNothingAndOpensNeitherFile) {
    // Both files are missing, so reading either would be an error.
    EXPECT_NO_THROW(Run(QMessageBox::No));
    EXPECT_FALSE(output.Exists("report.pdf"));
    EXPECT_EQ(ledger.Listing(), "");
}

TEST_F(PrintReportCommand, AnsweringYesPrintsTheStoredBalanceAndTallies) {
    ledger.WriteLedger("1234.5", "5\r\n0\r\n-2\r\n\"12 rolls\"\r\n-3\r\n");
    Run(QMessageBox::Yes);
    const auto text = test_support::ReadPdfText(Pdf(), kPitch);
    EXPECT_EQ(text.pages, 1);
    EXPECT_EQ(text.lines, ExpectedPage("   $1,234.50", {" 5", " 0", "-2", "12 rolls", "-3"}));
}

// The heading is underlined: below "Total Balance", and no lower than the balance under it,
// the page holds one dark rule as long as the heading, starting where it starts.
TEST_F(PrintReportCommand, UnderlinesTheHeading) {
    ledger.WriteLedger("12.5", "1\r\n0\r\n0\r\n0\r\n2\r\n");
    Run(QMessageBox::Yes);
    const auto text = test_support::ReadPdfText(Pdf(), kPitch);
    ASSERT_GE(text.bottoms.size(), 2u);
    const QImage page = test_support::RenderPdfPage(Pdf(), output.Directory());
    ASSERT_FALSE(page.isNull());
    struct Run {
        int row = -1, start = 0, length = 0;
    } longest;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0, start = 0; x <= page.width(); ++x) {
            if (x < page.width() && qGray(page.pixel(x, y)) < 128) continue;
            if (x - start > longest.length) longest = {y, start, x - start};
            start = x + 1;
        }
    }
    EXPECT_NEAR(longest.length, 13 * kPitch, kPitch);
    EXPECT_NEAR(longest.start, text.left, 2);  // the heading is the leftmost text
    EXPECT_GT(longest.row, text.bottoms[0] - 10);
    EXPECT_LT(longest.row, text.bottoms[1] - 20);
}

// Yes is the question's default button: Enter (either key) prints, as a click on Yes does.
TEST_F(PrintReportCommand, EnterOnTheQuestionPrints) {
    ledger.WriteLedger("12.5", "1\r\n0\r\n0\r\n0\r\n2\r\n");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        std::filesystem::remove(Pdf());
        {
            const test_support::ExpectModalBox box(
                u"Printer Request"_s, u"Are you ready to print?"_s, QMessageBox::Question, key);
            windows::PrintReport(nullptr, services);
        }
        ASSERT_TRUE(output.Exists("report.pdf"));
        EXPECT_EQ(test_support::ReadPdfText(Pdf(), kPitch).lines,
                  ExpectedPage("   $12.50", {" 1", " 0", " 0", " 0", " 2"}));
    }
}

TEST_F(PrintReportCommand, PrintsAnEmptyTallyAsTheLabelAlone) {
    ledger.WriteLedger("0", "\r\n1\r\n2\r\n3\r\n4\r\n");
    Run(QMessageBox::Yes);
    EXPECT_EQ(test_support::ReadPdfText(Pdf(), kPitch).lines,
              ExpectedPage("   $0.00", {"", " 1", " 2", " 3", " 4"}));
}

TEST_F(PrintReportCommand, TwoReportsInARowReadBothFilesAgain) {
    ledger.WriteLedger("12.5", "1\r\n0\r\n0\r\n0\r\n0\r\n");
    Run(QMessageBox::Yes);
    EXPECT_EQ(test_support::ReadPdfText(Pdf(), kPitch).lines,
              ExpectedPage("   $12.50", {" 1", " 0", " 0", " 0", " 0"}));

    // A deposit of three dollars and a nickel between the two reports.
    ledger.WriteLedger("15.55", "4\r\n0\r\n0\r\n0\r\n1\r\n");
    Run(QMessageBox::Yes);
    EXPECT_EQ(test_support::ReadPdfText(Pdf(), kPitch).lines,
              ExpectedPage("   $15.55", {" 4", " 0", " 0", " 0", " 1"}));
}

TEST_F(PrintReportCommand, ALedgerFileThatCannotBeReadPrintsNothing) {
    const struct {
        const char* name;
        const char* bank;     // nullptr: no file
        const char* tallies;  // nullptr: no file
        ledger::ErrorKind kind;
        const char* part;
    } cases[] = {
        {"no Bank.dat", nullptr, "1\r\n2\r\n3\r\n4\r\n5\r\n", ledger::ErrorKind::FileNotFound,
         "Bank.dat"},
        {"no ViziRida.dat", "12.5\r\n", nullptr, ledger::ErrorKind::FileNotFound, "ViziRida.dat"},
        // the balance is read first, so it is the one named
        {"neither file", nullptr, nullptr, ledger::ErrorKind::FileNotFound, "Bank.dat"},
        {"four tallies", "12.5\r\n", "1\r\n2\r\n3\r\n4\r\n", ledger::ErrorKind::ReadPastEnd,
         "ViziRida.dat"},
        {"nickels beyond 16 bits", "12.5\r\n", "1\r\n2\r\n3\r\n4\r\n40000\r\n",
         ledger::ErrorKind::Overflow, "40000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ledger.Path("Bank.dat"));
        std::filesystem::remove(ledger.Path("ViziRida.dat"));
        if (c.bank != nullptr) ledger.Write("Bank.dat", c.bank);
        if (c.tallies != nullptr) ledger.Write("ViziRida.dat", c.tallies);
        test_support::ExpectLedgerError(c.kind, c.part, [&] { Run(QMessageBox::Yes); });
        EXPECT_FALSE(output.Exists("report.pdf"));
    }
}

// The main window starts the command from File > Print Report and from Ctrl+P, even with the
// focus in an entry box.
class PrintReportFromTheMainWindow : public test_support::BankFormFixture {};

TEST_F(PrintReportFromTheMainWindow, CtrlPAndTheMenuAskBeforePrinting) {
    Open();
    services_.printToFile = ledger_.Path("report.pdf").string();
    // Ctrl+P first, while the window is active: the offscreen platform does not give the
    // activation back once the box has gone.
    for (const auto& start : std::initializer_list<std::function<void()>>{
             [&] { QTest::keyClick(Box(u"TextDol"), Qt::Key_P, Qt::ControlModifier); },
             [&] { Find<QAction>(u"mnuPrint")->trigger(); },
         }) {
        const test_support::ExpectModalBox box(u"Printer Request"_s, u"Are you ready to print?"_s,
                                               QMessageBox::Question, QMessageBox::No);
        start();
    }
    EXPECT_FALSE(ledger_.Exists("report.pdf"));
}

}  // namespace
