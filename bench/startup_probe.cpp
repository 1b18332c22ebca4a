// SPDX-License-Identifier: MIT
// Start-up and idle probe for bench/run: the real program's start beside a bare Qt dialog with
// the same controls, in one binary with one Qt setup. Both sides share the binary's libraries
// and faces, so the ratio shows only what the program's own code adds on top of them; what
// those cost beside a plain Qt program, bench/run measures from outside (first_pixels.cpp,
// naive_form.cpp).
//
//   moneysock_startup_probe startup real|bare   prints "first_paint_ns=N" (CLOCK_MONOTONIC)
//   moneysock_startup_probe idle real|bare S    clock shown, prints "idle_cpu_ms=X" over S s
//
// "real" runs what main() runs (font substitutes, icon, lock, recovery, BankForm with its load)
// in the current directory; "bare" is a QDialog with the same menu bar, five entry boxes, five
// buttons, group box, eleven labels and outline frame, in the same fonts, colours and places,
// the focus in the first box, and a clock label set by a 250 ms timer.
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "app/start.h"
#include "platform/fonts.h"
#include "platform/program_images.h"
#include "platform/twips.h"
#include "platform/widgets.h"
#include "windows/main/bank_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using platform::TwipsRect;

long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

double CpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Calls `painted` once, on the event loop's next turn after the first paint of a top-level
// window, that is once the first frame has been drawn and handed to the window system.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(std::function<void()> painted) : painted_(std::move(painted)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            seen_ = true;
            QTimer::singleShot(0, this, painted_);
        }
        return false;
    }

private:
    std::function<void()> painted_;
    bool seen_ = false;
};

// The same controls as the main window, at the same places, without any of its behaviour.
std::unique_ptr<QDialog> BareForm() {
    auto form = std::make_unique<QDialog>();
    form->setWindowTitle(u"Moneysock"_s);
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form->setFont(platform::Face(u"MS Sans Serif"_s, 8, QFont::Normal));
    const QColor grey(224, 224, 224), buttonGrey(192, 192, 192), cyan(192, 255, 255);
    platform::Paint(form.get(), QPalette::Window, grey);

    auto* menuBar = new QMenuBar(form.get());
    QMenu* const menus[] = {menuBar->addMenu(u"&File"_s), menuBar->addMenu(u"&Edit"_s),
                            menuBar->addMenu(u"&View"_s), menuBar->addMenu(u"&Actions"_s)};
    const struct {
        int menu;
        const char16_t* caption;
        const char16_t* shortcut;
    } entries[] = {
        {0, u"Print Report", u"Ctrl+P"},
        {0, u"Exit", u"Ctrl+X"},
        {1, u"Clear", u""},
        {2, u"Calender", u""},
        {2, u"Interest Calculator", u""},
        {2, u"Show Time", u""},
        {2, u"Show Date", u""},
        {3, u"Add", u"Ctrl+A"},
        {3, u"Subtract", u"Ctrl+S"},
    };
    for (const auto& e : entries) {
        QAction* action = menus[e.menu]->addAction(QString::fromUtf16(e.caption));
        action->setShortcut(QKeySequence(QString::fromUtf16(e.shortcut)));
        action->setCheckable(e.menu == 2 && QString::fromUtf16(e.caption).startsWith(u"Show"_s));
    }

    auto* inside = new QWidget(form.get());
    inside->setFixedSize(platform::TwipsSize(8580, 7170));
    QLineEdit* firstBox = nullptr;
    for (int top : {2640, 3360, 4080, 4800, 5520}) {
        auto* box = new QLineEdit(inside);
        box->setGeometry(TwipsRect(5760, top, 1935, 375));
        box->setToolTip(u"Enter coins"_s);
        platform::Paint(box, QPalette::Base, cyan);
        if (firstBox == nullptr) firstBox = box;
    }
    // The focus starts in the first entry box, as in the main window, so both blink a cursor.
    firstBox->setFocus();
    auto* operation = new QGroupBox(u"Operation"_s, inside);
    operation->setGeometry(TwipsRect(720, 2280, 2295, 2295));
    const struct {
        QWidget* parent;
        const char16_t* caption;
        QRect place;
        QFont font;
    } buttons[] = {
        {inside, u"Interest Calculator", TwipsRect(2160, 5760, 1215, 615), form->font()},
        {inside, u"Click here to show Vizi Rida", TwipsRect(6000, 600, 1695, 1455),
         platform::Face(u"Matura MT Script Capitals"_s, 14.25, QFont::DemiBold)},
        {inside, u"Exit", TwipsRect(600, 5760, 1215, 615),
         platform::Face(u"Rage Italic"_s, 15.75, QFont::Normal, true)},
        {operation, u"&Subtract", TwipsRect(240, 1320, 1695, 615), form->font()},
        {operation, u"&Add", TwipsRect(240, 480, 1695, 615), form->font()},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.caption), b.parent);
        button->setGeometry(b.place);
        button->setFont(b.font);
        platform::Paint(button, QPalette::Button, buttonGrey);
    }
    const struct {
        const char16_t* caption;
        QRect place;
    } labels[] = {
        {u"Balance", TwipsRect(3240, 600, 1215, 435)},
        {u"$0.00", TwipsRect(3480, 1080, 855, 255)},
        {u"&Dollars", TwipsRect(4560, 2640, 735, 375)},
        {u"&Quarters", TwipsRect(4560, 4080, 855, 375)},
        {u"D&imes", TwipsRect(4560, 4800, 735, 375)},
        {u"&Nickels", TwipsRect(4560, 5520, 855, 375)},
        {u"&Half-Dollars", TwipsRect(4560, 3360, 975, 375)},
        {u"December", TwipsRect(5520, 6120, 1095, 255)},
        {u"22", TwipsRect(6720, 6120, 285, 195)},
        {u",", TwipsRect(6960, 6120, 75, 195)},
        {u"2026", TwipsRect(7080, 6120, 975, 255)},
    };
    QList<QLabel*> made;
    for (const auto& l : labels) {
        auto* label = new QLabel(QString::fromUtf16(l.caption), inside);
        label->setGeometry(l.place);
        label->setAutoFillBackground(true);
        made << label;
    }
    // The balance heading and the balance have faces of their own.
    QFont heading = platform::Face(u"Script MT Bold"_s, 18, QFont::Bold);
    heading.setUnderline(true);
    made.at(0)->setFont(heading);
    made.at(1)->setFont(platform::Face(u"MS Sans Serif"_s, 12, QFont::Normal));
    platform::Paint(made.at(1), QPalette::WindowText, QColor(255, 0, 0));
    auto* shape = new QFrame(inside);
    shape->setGeometry(TwipsRect(2640, 480, 2535, 1095));
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setLineWidth(3);
    auto* clock = new QLabel(inside);
    clock->setGeometry(TwipsRect(3240, 1800, 1335, 255));
    clock->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* timer = new QTimer(form.get());
    QObject::connect(timer, &QTimer::timeout, clock,
                     [clock] { clock->setText(QTime::currentTime().toString(u"hh:mm:ss"_s)); });
    timer->start(250);

    auto* layout = new QVBoxLayout(form.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(inside);
    form->move(platform::TwipsPoint(2640, 2655));
    return form;
}

// After the first frame: report now (start-up) or after `idleSeconds` with the clock shown.
void Measure(bool idle, int idleSeconds) {
    if (!idle) {
        std::printf("first_paint_ns=%lld\n", MonotonicNs());
        std::fflush(stdout);
        QCoreApplication::exit(0);
        return;
    }
    // Half a second for whatever the start leaves behind (font caches, the first layouts).
    QTimer::singleShot(500, [idleSeconds] {
        const double start = CpuMs();
        QTimer::singleShot(idleSeconds * 1000, [start] {
            std::printf("idle_cpu_ms=%.3f\n", CpuMs() - start);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
}

int Usage() {
    std::fprintf(stderr, "usage: moneysock_startup_probe startup|idle real|bare [SECONDS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string_view what = argv[1], side = argv[2];
    const bool idle = what == "idle";
    int seconds = 10;
    if (argc > 3) std::from_chars(argv[3], argv[3] + std::strlen(argv[3]), seconds);
    if ((!idle && what != "startup") || (side != "real" && side != "bare")) return Usage();

    QApplication application(argc, argv);
    platform::InstallFontSubstitutes();
    FirstPaint firstPaint([idle, seconds] { Measure(idle, seconds); });
    application.installEventFilter(&firstPaint);

    if (side == "bare") {
        const std::unique_ptr<QDialog> form = BareForm();
        form->show();
        return QApplication::exec();
    }
    QApplication::setWindowIcon(platform::ProgramIcon());
    QApplication::setDesktopFileName(QStringLiteral(MONEYSOCK_APP_ID));
    return app::Start(std::filesystem::current_path(),
                      [idle](platform::Services& services) -> std::unique_ptr<QWidget> {
                          auto form = std::make_unique<windows::BankForm>(services);
                          if (idle) form->findChild<QAction*>(u"mnuTime"_s)->trigger();
                          return form;
                      });
}
