// SPDX-License-Identifier: MIT
// The printing module: the line-printer rules of platform/printer.h drawn through Qt Print
// Support, with libcups asked what Qt does not tell. Built as a module of its own and opened by
// platform::PrintLines on the first document (see platform/print_module.h).
#include "platform/print_module.h"

#include <QCoreApplication>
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
#include <QtGlobal>
#include <cstring>
#include <exception>
#include <vector>

// After Qt's includes: cups.h is plain C and defines nothing that clashes with them.
#include <cups/cups.h>

namespace {

using namespace Qt::Literals::StringLiterals;

// A fixed-pitch face, so that character columns line up the way a line printer's do and the
// fourteen-character labels put every value in the same place. Liberation Mono ships with the
// program's font packages; without it fontconfig picks another monospaced face.
const QString kFontFamily = u"Liberation Mono"_s;
constexpr qreal kMarginInches = 0.5;

// Why a document is not printed: the text the user reads. Thrown inside the module only; the
// entry point hands it over as text.
struct Refusal {
    QString message;
};

[[noreturn]] void ThrowNoPrinter(const QString& reason) {
    throw Refusal{QCoreApplication::translate("PrintModule", "No usable printer: %1").arg(reason)};
}

QString FromUtf8(const char* text, size_t size) {
    return QString::fromUtf8(text, static_cast<qsizetype>(size));
}

QFont FontFor(const MoneysockPrintLine& line) {
    QFont font(kFontFamily);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(line.bold != 0);
    font.setPointSize(line.pointSize);
    font.setUnderline(line.underline != 0);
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
std::vector<PlacedText> Place(const MoneysockPrintJob& job, const QPrinter& printer) {
    const qreal pageHeight = printer.height();
    std::vector<PlacedText> placed;
    int page = 0;
    qreal top = 0;
    for (size_t l = 0; l < job.lineCount; ++l) {
        const MoneysockPrintLine& line = job.lines[l];
        const QFont font = FontFor(line);
        const QFontMetricsF metrics(font, &printer);
        const qreal height = metrics.lineSpacing();
        if (top > 0 && top + height > pageHeight) {
            ++page;
            top = 0;
        }
        qreal x = 0;
        for (size_t i = 0; i < line.itemCount; ++i) {
            const MoneysockPrintItem& item = line.items[i];
            if (item.column > 0) x = (item.column - 1) * metrics.averageCharWidth();
            const QString text = FromUtf8(item.text, item.textSize);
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
        ThrowNoPrinter(QCoreApplication::translate(
            "PrintModule",
            "there is no default printer (no printing server answers, or it has no default "
            "destination)"));
    }
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted) {
        ThrowNoPrinter(QCoreApplication::translate(
                           "PrintModule", "the printer \"%1\" is stopped or reports an error")
                           .arg(info.printerName()));
    }
    // A destination that rejects jobs would drop the job without a word to Qt.
    const QByteArray name = info.printerName().toLocal8Bit();
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr)) {
        const char* accepting =
            cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        const bool rejects = accepting != nullptr && std::strcmp(accepting, "false") == 0;
        cupsFreeDests(1, dest);
        if (rejects) {
            ThrowNoPrinter(QCoreApplication::translate("PrintModule",
                                                       "the printer \"%1\" is not accepting jobs")
                               .arg(info.printerName()));
        }
    }
    return info.printerName();
}

// Qt hands the finished document to CUPS in painter.end() on this thread and ignores the
// answer; libcups keeps it as this thread's last error.
void CheckJobTaken(const QString& printerName) {
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ThrowNoPrinter(QCoreApplication::translate("PrintModule",
                                                   "the printer \"%1\" did not take the job (%2)")
                           .arg(printerName, QString::fromLocal8Bit(cupsLastErrorString())));
    }
}

void Print(const MoneysockPrintJob& job) {
    const bool toPdf = job.pdfFile[0] != '\0';
    QPrinter printer(QPrinter::HighResolution);
    QString destination;
    if (!toPdf) {
        destination = DefaultPrinterName();
        printer.setPrinterName(destination);
    } else {
        destination = QString::fromUtf8(job.pdfFile);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(destination);
    }
    printer.setDocName(QString::fromUtf8(job.documentName));
    printer.setFullPage(false);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    // A printer whose hardware margins are wider keeps its own; the page still starts at the
    // printable area's top-left corner.
    printer.setPageMargins(QMarginsF(kMarginInches, kMarginInches, kMarginInches, kMarginInches),
                           QPageLayout::Inch);

    const std::vector<PlacedText> placed = Place(job, printer);

    QPainter painter;
    if (!painter.begin(&printer)) {
        ThrowNoPrinter(
            QCoreApplication::translate("PrintModule", "the print job for \"%1\" cannot be started")
                .arg(destination));
    }
    try {
        int page = 0;
        for (const PlacedText& text : placed) {
            if (text.page != page) {
                if (!printer.newPage())
                    ThrowNoPrinter(QCoreApplication::translate("PrintModule",
                                                               "the printer refused a new page"));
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
    if (!toPdf) CheckJobTaken(destination);
}

}  // namespace

extern "C" Q_DECL_EXPORT int moneysock_print_lines_1(const MoneysockPrintJob* job,
                                                     MoneysockPrintFailure failure,
                                                     void* context) noexcept {
    // Nothing may unwind into the program: every failure becomes the message the user reads.
    QByteArray message;
    try {
        Print(*job);
        return 0;
    } catch (const Refusal& refusal) {
        message = refusal.message.toUtf8();
    } catch (const std::exception& error) {
        message = QCoreApplication::translate("PrintModule", "No usable printer: %1")
                      .arg(QString::fromUtf8(error.what()))
                      .toUtf8();
    } catch (...) {
        message = QCoreApplication::translate("PrintModule", "No usable printer: %1")
                      .arg(QCoreApplication::translate(
                          "PrintModule", "an unexpected error in the printing module"))
                      .toUtf8();
    }
    failure(context, message.constData());
    return 1;
}
