// SPDX-License-Identifier: MIT
#pragma once

// The boundary between the History window and its chart module. Qt Charts, with the OpenGL
// libraries it pulls in, lives in a module of its own that the window opens the first time it
// shows a chart, so that no start of the program pays for it:
//
//   windows::MakeBalanceChart --(plain C structs)--> moneysock_make_balance_chart_1
//                             <--(the chart's widget, or null and the message the user reads)--
//      in moneysock-chart.so
//
// Both sides share the program's Qt Widgets, so the one Qt type that crosses is the widget the
// module makes, owned by `parent` from then on. No C++ exception crosses. The number in the
// entry point's name changes whenever these structs do, so an old module is refused by name.

#include <stddef.h>
#include <stdint.h>

class QWidget;

extern "C" {

// One point of the balance line: the booking's instant in milliseconds since 1970 (UTC) and
// the balance after it, in dollars.
struct MoneysockChartPoint {
    double time;
    double balance;
};

// A labelled line across the chart at a balance.
struct MoneysockChartTick {
    double value;
    const char* label;  // UTF-8, not terminated
    size_t labelSize;
};

struct MoneysockChartRequest {
    const MoneysockChartPoint* points;  // in the order they are drawn
    size_t pointCount;
    double timeFrom;  // the time axis' range, milliseconds since 1970
    double timeTo;
    const MoneysockChartTick* ticks;  // ascending; the first and the last bound the balance axis
    size_t tickCount;
    const char* locale;      // the regional settings' name ("de_DE"), for the time axis
    const char* dateFormat;  // the time axis' labels, a Qt date format, UTF-8
    uint32_t background;     // colours as 0xAARRGGBB
    uint32_t text;
    uint32_t line;
    uint32_t grid;
    QWidget* parent;
};

// Receives the reason no chart was made, as the text the user reads; called at most once,
// before the entry point returns. `message` lives until the call returns.
typedef void (*MoneysockChartFailure)(void* context, const char* message);

// Makes the chart's widget as a child of request->parent. Returns null after calling `failure`
// when it cannot.
typedef QWidget* (*MoneysockMakeChartFunction)(const MoneysockChartRequest* request,
                                               MoneysockChartFailure failure, void* context);
}

namespace windows {

inline constexpr const char* kChartEntryPoint = "moneysock_make_balance_chart_1";

}  // namespace windows
