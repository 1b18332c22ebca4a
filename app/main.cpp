// SPDX-License-Identifier: MIT
// The program: Qt, the font substitutes, then the start in the current directory with the
// main window. Every error on the way ends in the one stop box (app::Start); what escapes
// even that goes to the terminal.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/start.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/program_images.h"
#include "windows/main/bank_form.h"

int main(int argc, char** argv) {
    try {
        QApplication application(argc, argv);
        platform::InstallFontSubstitutes();
        QApplication::setWindowIcon(platform::ProgramIcon());
        // The installed desktop entry: Wayland desktops match the window to it (its name and
        // icon in the task bar) by this name; X11 desktops use the window class "moneysock".
        QApplication::setDesktopFileName(QStringLiteral("org.example.Moneysock"));
        std::filesystem::path directory;
        try {
            directory = std::filesystem::current_path();
        } catch (const std::exception& error) {
            platform::ReportError(nullptr, error);
            return 1;
        }
        return app::Start(directory, [](platform::Services& services) -> std::unique_ptr<QWidget> {
            return std::make_unique<windows::BankForm>(services);
        });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "moneysock: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "moneysock: unexpected error\n");
    }
    return 1;
}
