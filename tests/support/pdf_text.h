// SPDX-License-Identifier: MIT
#pragma once

// The text of a PDF file laid out in character columns, read with pdftotext (poppler-utils),
// and its first page drawn with pdftoppm.
//
// `pdftotext -layout` guesses one character pitch for the whole page and rounds positions to
// it, which turns the exact columns of a fixed-pitch printout into an approximation (the
// half-inch margin alone is 2.5 columns at 24 points). So the words come from `pdftotext
// -bbox`, which gives each word's exact box, and are placed here on a grid of the pitch the
// test names, counted from the leftmost word of the document: a word whose left edge stands
// n pitches to the right of it gets n blanks in front. Empty lines are not kept.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct PdfText {
    int pages = 0;
    std::vector<std::string> lines;
    std::vector<double> bottoms;  // each line's lowest box edge, in points from the page top
    std::vector<int> linePages;   // the page each line is on, from 1
    double left = 0;              // the leftmost word's left edge, in points
    double pageWidth = 0, pageHeight = 0;  // of the last page, in points
};

// Runs a poppler tool on `pdf` to its end. False, with the failure recorded, when it fails.
inline bool RunPdfTool(QProcess& process, const QString& tool, const QStringList& arguments,
                       const std::filesystem::path& pdf) {
    process.start(tool, arguments);
    if (process.waitForFinished(30'000) && process.exitCode() == 0) return true;
    process.kill();
    process.waitForFinished(5'000);
    ADD_FAILURE() << tool.toStdString() << " failed on " << pdf << ": "
                  << process.readAllStandardError().toStdString();
    return false;
}

inline PdfText ReadPdfText(const std::filesystem::path& pdf, double pitch) {
    QProcess process;
    if (!RunPdfTool(process, QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                     QString::fromStdString(pdf.string()), QStringLiteral("-")},
                    pdf)) {
        return {};
    }
    const QString xhtml = QString::fromUtf8(process.readAllStandardOutput());

    struct Word {
        int page;
        double left, bottom;
        QString text;
    };
    std::vector<Word> words;
    PdfText result;
    static const QRegularExpression kTag(QStringLiteral(
        R"re(<page width="([0-9.]+)" height="([0-9.]+)"|<word xMin="([-0-9.]+)" yMin="[-0-9.]+" xMax="[-0-9.]+" yMax="([-0-9.]+)">([^<]*)</word>)re"));
    for (auto it = kTag.globalMatch(xhtml); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++result.pages;
            result.pageWidth = match.captured(1).toDouble();
            result.pageHeight = match.captured(2).toDouble();
            continue;
        }
        QString text = match.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back(
            {result.pages, match.captured(3).toDouble(), match.captured(4).toDouble(), text});
    }
    if (words.empty()) return result;

    const double leftmost = result.left =
        std::min_element(words.begin(), words.end(), [](const Word& a, const Word& b) {
            return a.left < b.left;
        })->left;
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        if (a.page != b.page) return a.page < b.page;
        if (std::abs(a.bottom - b.bottom) > 1.0) return a.bottom < b.bottom;
        return a.left < b.left;
    });
    QString line;
    const Word* previous = nullptr;
    for (const Word& word : words) {
        if (previous != nullptr &&
            (word.page != previous->page || std::abs(word.bottom - previous->bottom) > 1.0)) {
            result.lines.push_back(line.toStdString());
            result.bottoms.push_back(previous->bottom);
            result.linePages.push_back(previous->page);
            line.clear();
        }
        const auto column = static_cast<qsizetype>(std::lround((word.left - leftmost) / pitch));
        if (line.size() < column) line += QString(column - line.size(), u' ');
        line += word.text;
        previous = &word;
    }
    result.lines.push_back(line.toStdString());
    result.bottoms.push_back(previous->bottom);
    result.linePages.push_back(previous->page);
    return result;
}

// The first page of a PDF file as pdftoppm draws it, in grey at one pixel a point, so that
// what the text cannot show (an underline) can be looked for on the page itself.
inline QImage RenderPdfPage(const std::filesystem::path& pdf,
                            const std::filesystem::path& scratch) {
    using namespace Qt::Literals::StringLiterals;
    const std::filesystem::path root = scratch / "page";
    QProcess process;
    if (!RunPdfTool(
            process, u"pdftoppm"_s,
            {u"-gray"_s, u"-r"_s, u"72"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s,
             QString::fromStdString(pdf.string()), QString::fromStdString(root.string())},
            pdf)) {
        return {};
    }
    return QImage(QString::fromStdString(root.string() + ".pgm"));
}

}  // namespace test_support
