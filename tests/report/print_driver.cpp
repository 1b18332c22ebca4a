// SPDX-License-Identifier: MIT
// Runs the balance report once in the current directory, as File > Print Report does, for the
// end-to-end test through the real printing system. Every message box that comes up is written
// to standard output as "box: <title>: <text>" and answered: Yes where the box has it, else OK.
// Exit status 0 when the report ran to its end or stopped with its error box shown.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/errors.h"
#include "platform/services.h"
#include "windows/main/print_report_command.h"

namespace {

class ReportRunner final : public QWidget {
public:
    explicit ReportRunner(platform::Services& services) : services_(services) {}
    void Print() { windows::PrintReport(this, services_); }

private:
    platform::Services& services_;
};

void AnswerBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    std::printf("box: %s: %s\n", box->windowTitle().toUtf8().constData(),
                box->text().toUtf8().constData());
    std::fflush(stdout);
    QAbstractButton* button = box->button(QMessageBox::Yes);
    if (button == nullptr) button = box->button(QMessageBox::Ok);
    if (button != nullptr) {
        button->click();
    } else {
        box->close();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &application, &AnswerBox);
    answer.start(20);
    // No run may hang the test: give up after a minute.
    QTimer::singleShot(60'000, &application, [] {
        std::fprintf(stderr, "print driver: timed out\n");
        std::_Exit(3);
    });

    platform::Services services(std::filesystem::current_path());
    ReportRunner runner(services);
    platform::Guarded(&runner, &ReportRunner::Print)();
    return 0;
}
