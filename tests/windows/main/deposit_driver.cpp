// SPDX-License-Identifier: MIT
// A copy of the program that deposits until it is killed: it starts as main() does (lock,
// recovery, main window) in the current directory, types 1 into each of the five coin boxes
// once and then clicks Add again and again, each click through the window's own handler.
// After each click that moved the caption it writes one byte to the file descriptor named by
// its argument. Any message box means a deposit failed: the driver reports it and ends.
//
//   moneysock_deposit_driver <progress fd>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/start.h"
#include "platform/services.h"
#include "windows/main/bank_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void Fail(const QString& why) {
    std::fprintf(stderr, "deposit driver: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    _exit(3);
}

void ClickAdd(QWidget& form, int progress) {
    auto* caption = form.findChild<QLabel*>(u"LabelBal"_s);
    auto* add = form.findChild<QPushButton*>(u"Add"_s);
    if (caption == nullptr || add == nullptr) Fail(u"no LabelBal or Add"_s);
    const QString before = caption->text();
    QTest::mouseClick(add, Qt::LeftButton);
    if (caption->text() == before) Fail(u"the caption stayed at "_s + before);
    if (::write(progress, "+", 1) != 1) _exit(5);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int progress = std::atoi(argv[1]);
    QApplication application(argc, argv);
    QTimer clicker;
    // A failed deposit shows its message box from inside the click; the timer still runs in
    // the box's own event loop and ends the driver there.
    QObject::connect(&clicker, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            Fail(u"message box: "_s + box->text());
    });
    return app::Start(std::filesystem::current_path(),
                      [&](platform::Services& services) -> std::unique_ptr<QWidget> {
                          auto form = std::make_unique<windows::BankForm>(services);
                          for (const QString& name :
                               {u"TextDol"_s, u"TextHD"_s, u"TextQ"_s, u"TextDime"_s, u"TextN"_s}) {
                              auto* box = form->findChild<QLineEdit*>(name);
                              if (box == nullptr) Fail(u"no box "_s + name);
                              QTest::keyClicks(box, u"1"_s);
                          }
                          QWidget* shown = form.get();
                          QObject::connect(&clicker, &QTimer::timeout,
                                           [shown, progress] { ClickAdd(*shown, progress); });
                          clicker.start(0);
                          return form;
                      });
}
