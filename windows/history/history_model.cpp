// SPDX-License-Identifier: MIT
#include "windows/history/history_model.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <array>
#include <utility>

#include "ledger/mixed_value.h"
#include "ledger/number_to_text.h"
#include "platform/qt_text.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {
namespace {

// The position is the column number that headerData looks up, so the order must follow the columns
// Text switches on. An entry too few would compile and leave a null pointer at the end. The macro
// only marks the texts; they are translated when asked for.
constexpr std::array<const char*, HistoryModel::kColumns> kHeaders = {
    QT_TRANSLATE_NOOP("HistoryModel", "Date and time"),
    QT_TRANSLATE_NOOP("HistoryModel", "Operation"),
    QT_TRANSLATE_NOOP("HistoryModel", "Dollars"),
    QT_TRANSLATE_NOOP("HistoryModel", "Half-Dollars"),
    QT_TRANSLATE_NOOP("HistoryModel", "Quarters"),
    QT_TRANSLATE_NOOP("HistoryModel", "Dimes"),
    QT_TRANSLATE_NOOP("HistoryModel", "Nickels"),
    QT_TRANSLATE_NOOP("HistoryModel", "Amount"),
    QT_TRANSLATE_NOOP("HistoryModel", "Balance")};

// The operations in the file's own words, as the table shows them to the user.
const char* OperationCaption(ledger::HistoryOperation operation) {
    switch (operation) {
        case ledger::HistoryOperation::Opening:
            return QT_TRANSLATE_NOOP("HistoryModel", "Opening");
        case ledger::HistoryOperation::Deposit:
            return QT_TRANSLATE_NOOP("HistoryModel", "Deposit");
        case ledger::HistoryOperation::Withdrawal:
            return QT_TRANSLATE_NOOP("HistoryModel", "Withdrawal");
        case ledger::HistoryOperation::OutsideChange:
            return QT_TRANSLATE_NOOP("HistoryModel", "Outside change");
    }
    // Reached only by a value outside the four cases, which the language lets an enum hold.
    return "";
}

// Compares exactly, doubles included. A field left out here could change in an old row without the
// view being told to redraw it.
bool SameRow(const ledger::HistoryRow& a, const ledger::HistoryRow& b) {
    return a.secondsSinceEpoch == b.secondsSinceEpoch && a.utcOffsetSeconds == b.utcOffsetSeconds &&
           a.operation == b.operation && a.coins == b.coins && a.amount == b.amount &&
           a.balance == b.balance;
}

}  // namespace

HistoryModel::HistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces the rows as a whole but tells the view as little as it can: an insertion keeps its
// selection and current cell, while a reset drops them.
void HistoryModel::SetRows(std::vector<ledger::HistoryRow> rows,
                           const ledger::RegionalSettings& regional, const QLocale& locale) {
    // Cells are formatted when asked for, from the settings kept here, so a change in one of these
    // alters rows already shown and calls for a reset.
    const bool sameText = regional.decimal == regional_.decimal &&
                          regional.group == regional_.group &&
                          regional.negative == regional_.negative && locale == locale_;
    // The size test must come first: std::equal reads as many elements from `rows` as rows_ holds.
    // An equal number of rows does not count as an extension, even if nothing changed, and ends in
    // a reset.
    const bool extends = sameText && rows.size() > rows_.size() &&
                         std::equal(rows_.begin(), rows_.end(), rows.begin(), SameRow);
    if (extends) {
        // Newest first: the appended rows go in above the ones shown.
        beginInsertRows({}, 0, static_cast<int>(rows.size() - rows_.size()) - 1);
        // The swap has to fall between the begin and end calls, and the count above is taken
        // before the move. With 3 rows growing to 5, view rows 0 and 1 are inserted and the old
        // top row, rows_[2], moves to view row 2.
        rows_ = std::move(rows);
        endInsertRows();
        return;
    }
    // Taken for fewer rows, an altered old row, the same rows again or new settings.
    beginResetModel();
    rows_ = std::move(rows);
    regional_ = regional;
    locale_ = locale;
    endResetModel();
}

// A valid parent is a cell, and cells have no children in a table.
int HistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString HistoryModel::Text(int viewRow, int column) const {
    // rows_ runs oldest first and the view newest first: of three rows, view row 0 is rows_[2].
    // The row is not checked here, and one past the end would wrap the unsigned index, so data and
    // CopyText check it before they call.
    const ledger::HistoryRow& row = rows_[rows_.size() - 1 - static_cast<std::size_t>(viewRow)];
    const auto money = [this](double value) {
        return platform::ToQString(
            ledger::FormatMoney(value, ledger::MoneyPattern::Plain, regional_));
    };
    switch (column) {
        case Time:
            // The booking's time as its own clock showed it, whatever the zone is now.
            return locale_.toString(
                QDateTime::fromSecsSinceEpoch(row.secondsSinceEpoch, Qt::OffsetFromUTC,
                                              row.utcOffsetSeconds),
                QLocale::ShortFormat);
        case Operation:
            return QCoreApplication::translate("HistoryModel", OperationCaption(row.operation));
        case Amount:
            return money(row.amount);
        case Balance:
            return money(row.balance);
        // The coin counts lie side by side from Dollars on, so Dollars reads index 0 and the
        // column after it index 1. A column beyond the coins makes at() throw.
        default:
            return platform::ToQString(
                ledger::NumberText(ledger::MixedValue::Double(
                                       row.coins.at(static_cast<std::size_t>(column - Dollars))),
                                   regional_));
    }
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    // A valid index can still be older than the last reset and point below the rows there are now.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return Text(index.row(), index.column());
        // This relies on the text columns standing before Dollars.
        case Qt::TextAlignmentRole:
            // Numbers line up on their right edge, as in a ledger's columns.
            return QVariant::fromValue(index.column() >= Dollars
                                           ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles get Qt's defaults. The range test also guards the lookup below.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QCoreApplication::translate("HistoryModel",
                                       kHeaders.at(static_cast<std::size_t>(section)));
}

// Gives tab-separated lines, headings first, in the table's order whatever order the rows were
// picked in. The list is a copy, free to be sorted; sorting also brings duplicates together for
// unique, so 3, 1, 3 gives rows 1 and 3.
QString HistoryModel::CopyText(QList<int> viewRows) const {
    std::sort(viewRows.begin(), viewRows.end());
    viewRows.erase(std::unique(viewRows.begin(), viewRows.end()), viewRows.end());
    QString text;
    const auto line = [&text](auto cell) {
        for (int column = 0; column < kColumns; ++column) {
            if (column > 0) text += u'\t';
            text += cell(column);
        }
        text += u'\n';
    };
    // Written even when no row follows.
    line([this](int column) { return headerData(column, Qt::Horizontal).toString(); });
    for (const int row : viewRows) {
        if (row < 0 || row >= rowCount()) continue;
        line([this, row](int column) { return Text(row, column); });
    }
    return text;
}

}  // namespace windows
