// SPDX-License-Identifier: MIT
#pragma once

// The History window's table: the history's rows, newest first, as text in the regional
// settings. The rows stay as the reader parsed them; each cell's text is made when a view asks
// for it, so a history of any length opens as fast as its visible rows can be drawn.

#include <QAbstractTableModel>
#include <QList>
#include <QLocale>
#include <QString>
#include <vector>

#include "ledger/history_format.h"
#include "ledger/regional_settings.h"

namespace windows {

class HistoryModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Time,
        Operation,
        Dollars,
        HalfDollars,
        Quarters,
        Dimes,
        Nickels,
        Amount,
        Balance
    };
    static constexpr int kColumns = Balance + 1;

    explicit HistoryModel(QObject* parent = nullptr);

    // The rows in file order, shown newest (last) first, in these settings and this locale's
    // short date and time. Rows that only extend the ones shown (bookings appended since) are
    // inserted at the top, so the views keep their selection; anything else resets the model.
    void SetRows(std::vector<ledger::HistoryRow> rows, const ledger::RegionalSettings& regional,
                 const QLocale& locale);
    [[nodiscard]] const std::vector<ledger::HistoryRow>& Rows() const noexcept { return rows_; }

    // The header and the given rows (view rows, in any order) as tab-separated text, one line
    // each in the order shown, every line ended by a line feed; what a spreadsheet pastes as
    // cells.
    //   {0} -> "Date and time\tOperation\t...\tBalance\n12/25/26 2:03 PM\tDeposit\t...\t$28.83\n"
    [[nodiscard]] QString CopyText(QList<int> viewRows) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    [[nodiscard]] QString Text(int viewRow, int column) const;

    std::vector<ledger::HistoryRow> rows_;
    ledger::RegionalSettings regional_;
    QLocale locale_;
};

}  // namespace windows
