// SPDX-License-Identifier: MIT
// The program: the command line first (it needs no display), then the window system, the
// catalogues of the user's language, the font substitutes, and the start with the main window in
// the ledger directory the command line chose. Every error on the way ends in the one stop box
// (app::Start), which also writes it to standard error; what escapes even that goes to the terminal
// alone.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <variant>

#include "app/command_line.h"
#include "app/start.h"
#include "app/window_system.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/program_images.h"
#include "platform/translations.h"
#include "windows/main/bank_form.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    try {
        app::CommandLine commandLine;
        {
            // A core application decodes the arguments as QApplication would, and connects to
            // no window system, so --help works on a console.
            const QCoreApplication reader(argc, argv);
            const platform::Translations translations(platform::ProgramCatalogues());
            commandLine = app::ReadCommandLine(QCoreApplication::arguments());
        }
        if (const auto* end = std::get_if<app::EndProgram>(&commandLine)) {
            return app::PrintAnswer(*end, stdout, stderr);
        }
        const std::unique_ptr<QApplication> application = app::OpenWindowSystem(argc, argv);
        if (!application) return 1;
        const platform::Translations translations(platform::ProgramCatalogues());
        platform::InstallFontSubstitutes();
        QApplication::setWindowIcon(platform::ProgramIcon());
        // The installed desktop entry: Wayland desktops match the window to it (its name and
        // icon in the task bar) by this name; X11 desktops use the window class "moneysock".
        QApplication::setDesktopFileName(u"" MONEYSOCK_APP_ID ""_s);
        std::filesystem::path directory;
        try {
            directory = app::LedgerDirectory(std::get<app::RunProgram>(commandLine));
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
