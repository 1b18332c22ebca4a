// SPDX-License-Identifier: MIT
#include "platform/printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointF>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <cstring>

#include "platform/qt_text.h"

// After Qt's includes: cups.h is plain C and defines nothing that clashes with them.
#include <cups/cups.h>

namespace platform {
namespace {

using namespace Qt::Literals::StringLiterals;

// A fixed-pitch face, so that character columns line up the way a line printer's do and the
// fourteen-character labels put every value in the same place. Liberation Mono ships with the
// program's font packages; without it fontconfig picks another monospaced face.
const QString kFontFamily = u"Liberation Mono"_s;
constexpr qreal kMarginInches = 0.5;

[[noreturn]] void ThrowNoPrinter(const QString& reason) {
    throw PrintError("No usable printer: " + ToUtf8(reason));
}

QFont FontFor(const PrintFont& printFont) {
    QFont font(kFontFamily);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(printFont.bold);
    font.setPointSize(printFont.pointSize);
    font.setUnderline(printFont.underline);
    return font;
}

// One text placed on the page, in device pixels relative to the printable area.
struct PlacedText {
    int page = 0;
    QFont font;
    QPointF baseline;
    QString text;
};

// The line-printer rules turned into positions. Done before the job begins, so that nothing
// that can fail (fonts, text conversion, memory) happens while a document is open.
std::vector<PlacedText> Place(const std::vector<PrintLine>& lines, const QPrinter& printer) {
    const qreal pageHeight = printer.height();
    std::vector<PlacedText> placed;
    int page = 0;
    qreal top = 0;
    for (const PrintLine& line : lines) {
        const QFont font = FontFor(line.font);
        const QFontMetricsF metrics(font, &printer);
        const qreal height = metrics.lineSpacing();
        if (top > 0 && top + height > pageHeight) {
            ++page;
            top = 0;
        }
        qreal x = 0;
        for (const PrintItem& item : line.items) {
            if (item.column > 0) x = (item.column - 1) * metrics.averageCharWidth();
            const QString text = ToQString(item.text);
            placed.push_back({page, font, QPointF(x, top + metrics.ascent()), text});
            x += metrics.horizontalAdvance(text);
        }
        top += height;
    }
    return placed;
}

// The system's default printer, or the reason why there is none that can print. Qt reports a
// valid QPrinter even without any printer (it falls back to PDF output with no file), so the
// CUPS default destination and its state are checked here.
QString DefaultPrinterName() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        ThrowNoPrinter(
            u"there is no default printer (no printing server answers, or it has no "
            u"default destination)"_s);
    }
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted) {
        ThrowNoPrinter(
            u"the printer \"%1\" is stopped or reports an error"_s.arg(info.printerName()));
    }
    // A destination that rejects jobs would drop the job without a word to Qt.
    const QByteArray name = info.printerName().toLocal8Bit();
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr)) {
        const char* accepting =
            cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        const bool rejects = accepting != nullptr && std::strcmp(accepting, "false") == 0;
        cupsFreeDests(1, dest);
        if (rejects) {
            ThrowNoPrinter(u"the printer \"%1\" is not accepting jobs"_s.arg(info.printerName()));
        }
    }
    return info.printerName();
}

// Qt hands the finished document to CUPS in painter.end() on this thread and ignores the
// answer; libcups keeps it as this thread's last error.
void CheckJobTaken(const QString& printerName) {
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ThrowNoPrinter(u"the printer \"%1\" did not take the job (%2)"_s.arg(
            printerName, QString::fromLocal8Bit(cupsLastErrorString())));
    }
}

}  // namespace

void PrintLines(const std::vector<PrintLine>& lines, const PrintTarget& target) {
    QPrinter printer(QPrinter::HighResolution);
    QString destination;
    if (target.pdfFile.empty()) {
        destination = DefaultPrinterName();
        printer.setPrinterName(destination);
    } else {
        destination = ToQString(target.pdfFile);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(destination);
    }
    printer.setDocName(ToQString(target.documentName));
    printer.setFullPage(false);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    // A printer whose hardware margins are wider keeps its own; the page still starts at the
    // printable area's top-left corner.
    printer.setPageMargins(QMarginsF(kMarginInches, kMarginInches, kMarginInches, kMarginInches),
                           QPageLayout::Inch);

    const std::vector<PlacedText> placed = Place(lines, printer);

    QPainter painter;
    if (!painter.begin(&printer)) {
        ThrowNoPrinter(u"the print job for \"%1\" cannot be started"_s.arg(destination));
    }
    try {
        int page = 0;
        for (const PlacedText& text : placed) {
            if (text.page != page) {
                if (!printer.newPage()) throw PrintError("The printer refused a new page");
                page = text.page;
            }
            painter.setFont(text.font);
            painter.drawText(text.baseline, text.text);
        }
    } catch (...) {
        // Whole report or nothing. Qt's PDF-based engines (its CUPS engine among them) cannot
        // abort once begun, which is why every step that can fail runs before begin().
        printer.abort();
        throw;
    }
    painter.end();
    if (target.pdfFile.empty()) CheckJobTaken(destination);
}

}  // namespace platform
