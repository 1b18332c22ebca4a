// SPDX-License-Identifier: MIT
#include "windows/history/history_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "ledger/history_format.h"
#include "platform/accessibility.h"
#include "platform/errors.h"
#include "platform/program_images.h"
#include "platform/qt_text.h"
#include "platform/services.h"
#include "platform/twips.h"
#include "windows/history/balance_chart.h"
#include "windows/history/chart_data.h"
#include "windows/history/history_model.h"

using namespace Qt::Literals::StringLiterals;

namespace windows {
namespace {

// The widest text each column is expected to hold beside its header, so that the columns are
// sized without reading every row of a long history. The time column measures a late time of
// day in the locale's own short form.
constexpr std::array<const char16_t*, HistoryModel::kColumns> kWidestCells = {
    u"",       u"Outside change", u"-888.5",      u"-888.5",      u"-888.5",
    u"-888.5", u"-888.5",         u"-$88,888.00", u"-$888,888.00"};

QString WidestCell(int column) {
    if (column != HistoryModel::Time) {
        return QString::fromUtf16(kWidestCells.at(static_cast<std::size_t>(column)));
    }
    return QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58)),
                                      QLocale::ShortFormat);
}

// The bookings' table. When the focus comes into it, it tells assistive technology of its
// current cell as well, so that a screen reader reads the row the user is on, also on the
// window's first focus; by itself the view tells only of the table.
class BookingsTable final : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QTableView::focusInEvent(event);
        // After the event loop has told of the table's own focus, which follows this event.
        QTimer::singleShot(0, this, [this] {
            const QModelIndex current = currentIndex();
            if (hasFocus() && current.isValid()) currentChanged(current, current);
        });
    }
};

}  // namespace

HistoryWindow::HistoryWindow(platform::Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services) {
    platform::SetAccessibleRole(this, QAccessible::Window);
    setObjectName(u"HistoryWindow"_s);
    setWindowTitle(tr("History"));
    setWindowIcon(platform::ProgramIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    resize(platform::TwipsSize(9000, 8400));
    BuildControls();
    Form_Load();
}

void HistoryWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    chartPlace_ = new QVBoxLayout;
    layout->addLayout(chartPlace_, 2);
    ChartNote = new QLabel(this);
    ChartNote->setObjectName(u"ChartNote"_s);
    ChartNote->setAlignment(Qt::AlignCenter);
    ChartNote->setWordWrap(true);
    ChartNote->setMinimumHeight(platform::Twips(2400));
    chartPlace_->addWidget(ChartNote);

    Problem = new QLabel(this);
    Problem->setObjectName(u"Problem"_s);
    Problem->setWordWrap(true);
    Problem->hide();
    layout->addWidget(Problem);

    model_ = new HistoryModel(this);
    Table = new BookingsTable(this);
    Table->setObjectName(u"Table"_s);
    Table->setAccessibleName(tr("Bookings"));
    Table->setModel(model_);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setTabKeyNavigation(false);  // Tab leaves the table for the close button
    Table->setWordWrap(false);
    Table->verticalHeader()->hide();
    // Every row one line high, fixed: the view then never measures rows it does not show.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->horizontalHeader()->setHighlightSections(false);
    Table->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics metrics = Table->fontMetrics();
    int tableWidth = 2 * Table->frameWidth() + Table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < HistoryModel::kColumns; ++column) {
        const QString header = model_->headerData(column, Qt::Horizontal).toString();
        const int width = std::max(metrics.horizontalAdvance(header),
                                   metrics.horizontalAdvance(WidestCell(column))) +
                          2 * metrics.averageCharWidth();
        Table->setColumnWidth(column, width);
        tableWidth += width;
    }
    // The window opens wide enough for every column.
    const QMargins margins = layout->contentsMargins();
    resize(std::max(width(), tableWidth + margins.left() + margins.right()), height());
    layout->addWidget(Table, 3);

    CloseButton = new QPushButton(tr("&Close"), this);
    CloseButton->setObjectName(u"CloseButton"_s);
    CloseButton->setAutoDefault(true);  // Enter on the focused button closes too
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    setTabOrder(Table, CloseButton);

    auto* copy = new QAction(tr("Copy"), Table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    Table->addAction(copy);
    auto* escape = new QShortcut(QKeySequence::Cancel, this);

    connect(copy, &QAction::triggered, this, platform::Guarded(this, &HistoryWindow::Copy_Click));
    connect(escape, &QShortcut::activated, this,
            platform::Guarded(this, &HistoryWindow::CloseButton_Click));
    connect(CloseButton, &QPushButton::clicked, this,
            platform::Guarded(this, &HistoryWindow::CloseButton_Click));
}

void HistoryWindow::Form_Load() {
    Refresh();
    Table->setFocus();
    if (model_->rowCount() > 0) {
        Table->selectionModel()->setCurrentIndex(
            model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void HistoryWindow::Refresh() {
    ledger::HistoryContents contents = services_.store.ReadHistory();
    model_->SetRows(std::move(contents.rows), services_.regional(), QLocale::system());
    if (contents.firstBadLine != 0) {
        Problem->setText(
            tr("Line %1 of History.csv cannot be read; the rows that can be read are shown.")
                .arg(contents.firstBadLine));
    }
    Problem->setVisible(contents.firstBadLine != 0);
    ShowChart();
}

void HistoryWindow::ShowChart() {
    const std::vector<ledger::HistoryRow>& rows = model_->Rows();
    const ledger::RegionalSettings regional = services_.regional();
    delete Chart;
    Chart = nullptr;
    if (rows.empty()) {
        ChartNote->setText(tr("No bookings yet"));
        ChartNote->show();
        return;
    }
    try {
        Chart = MakeBalanceChart(ChartOf(rows, regional), Table->palette(), this);
    } catch (const ChartError& error) {
        // The table still shows the history; the chart's place says why there is no chart.
        ChartNote->setText(platform::ToQString(error.what()));
        ChartNote->show();
        return;
    }
    Chart->setObjectName(u"Chart"_s);
    platform::SetAccessibleRole(Chart, QAccessible::Chart);
    Chart->setAccessibleName(tr("Balance over time"));
    Chart->setAccessibleDescription(ChartDescription(rows, regional));
    Chart->setMinimumHeight(platform::Twips(2400));
    chartPlace_->addWidget(Chart);
    ChartNote->hide();
}

void HistoryWindow::Copy_Click() {
    QList<int> rows;
    for (const QModelIndex& index : Table->selectionModel()->selectedRows()) rows << index.row();
    if (rows.isEmpty()) return;
    QApplication::clipboard()->setText(model_->CopyText(rows));
}

void HistoryWindow::CloseButton_Click() {
    close();
}

}  // namespace windows
