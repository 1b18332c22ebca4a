// SPDX-License-Identifier: MIT
// The chart module: the balance over time drawn with Qt Charts. Built as a module of its own and
// opened by windows::MakeBalanceChart the first time a History window shows a chart (see
// chart_module.h).
#include "windows/history/chart_module.h"

#include <QBrush>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QList>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <memory>

namespace {

QColor Colour(uint32_t argb) {
    return QColor::fromRgba(argb);
}

void Colour(QAbstractAxis* axis, const MoneysockChartRequest& request) {
    axis->setLabelsBrush(QBrush(Colour(request.text)));
    axis->setLinePenColor(Colour(request.text));
    axis->setGridLineColor(Colour(request.grid));
}

QWidget* Make(const MoneysockChartRequest& request) {
    auto chart = std::make_unique<QChart>();
    chart->legend()->hide();
    chart->setLocale(QLocale(QString::fromUtf8(request.locale)));
    chart->setLocalizeNumbers(true);
    chart->setBackgroundBrush(QBrush(Colour(request.background)));
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));

    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(request.pointCount));
    for (size_t i = 0; i < request.pointCount; ++i) {
        points.append(QPointF(request.points[i].time, request.points[i].balance));
    }
    auto* series = new QLineSeries;
    // One replace instead of an append per point: the series tells its views once.
    series->replace(points);
    series->setPen(QPen(Colour(request.line), 2));
    chart->addSeries(series);

    auto* time = new QDateTimeAxis;
    time->setFormat(QString::fromUtf8(request.dateFormat));
    time->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(request.timeFrom)),
                   QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(request.timeTo)));
    time->setTickCount(5);
    Colour(time, request);
    chart->addAxis(time, Qt::AlignBottom);
    series->attachAxis(time);

    // The balance's labels are the program's own money text, placed at their values.
    auto* balance = new QCategoryAxis;
    balance->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    if (request.tickCount > 0) {
        balance->setStartValue(request.ticks[0].value);
        for (size_t i = 0; i < request.tickCount; ++i) {
            const MoneysockChartTick& tick = request.ticks[i];
            balance->append(QString::fromUtf8(tick.label, static_cast<qsizetype>(tick.labelSize)),
                            tick.value);
        }
        balance->setRange(request.ticks[0].value, request.ticks[request.tickCount - 1].value);
    }
    Colour(balance, request);
    chart->addAxis(balance, Qt::AlignLeft);
    series->attachAxis(balance);

    auto* view = new QChartView(chart.release(), request.parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::NoFocus);
    view->setBackgroundBrush(QBrush(Colour(request.background)));
    return view;
}

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* moneysock_make_balance_chart_1(
    const MoneysockChartRequest* request, MoneysockChartFailure failure, void* context) noexcept {
    // Nothing may unwind into the program: every failure becomes the message the user reads.
    QByteArray message;
    try {
        return Make(*request);
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message =
            QCoreApplication::translate("ChartModule", "an unexpected error in the chart module")
                .toUtf8();
    }
    failure(context, message.constData());
    return nullptr;
}
