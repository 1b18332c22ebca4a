// SPDX-License-Identifier: MIT
#include "platform/printer.h"

#include <QLibrary>
#include <QString>
#include <exception>
#include <system_error>

#include "platform/module_path.h"
#include "platform/print_module.h"
#include "platform/qt_text.h"
#include "platform/translations.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowNoPrinter(const QString& reason) {
    throw PrintError(ToUtf8(Translate("PrintModule", "No usable printer: %1").arg(reason)));
}

// This process's own file, as the kernel knows it: the real path, whatever link or relative
// name it was started by. Deliberately no fallback to argv[0] or PATH, which the user's
// directory or environment could point elsewhere.
fs::path OwnExecutable() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        ThrowNoPrinter(Translate("platform", "the program cannot find its own location (%1)")
                           .arg(ToQString(error.message())));
    }
    return executable;
}

// The printing module's entry point, opened on the first document and kept for the rest of the
// run. A failed attempt is not remembered, so a module installed later is found then.
MoneysockPrintLinesFunction OpenPrintModule() {
    static MoneysockPrintLinesFunction entry = nullptr;
    if (entry != nullptr) return entry;
    const fs::path path =
        ModulePath(OwnExecutable(), MONEYSOCK_BUILD_ROOT, MONEYSOCK_BUILD_PRINT_MODULE,
                   MONEYSOCK_INSTALLED_PRINT_MODULE);
    QLibrary library(QString::fromStdString(path.string()));
    if (!library.load()) {
        ThrowNoPrinter(Translate("platform", "the printing module cannot be loaded (%1)")
                           .arg(library.errorString()));
    }
    entry = reinterpret_cast<MoneysockPrintLinesFunction>(library.resolve(kPrintEntryPoint));
    if (entry == nullptr) {
        ThrowNoPrinter(Translate("platform", "the printing module %1 is of another version (%2)")
                           .arg(ToQString(path.string()), library.errorString()));
    }
    return entry;
}

// Called by the module with the reason for a refusal; it must not throw back into it.
void KeepFailure(void* context, const char* message) noexcept {
    try {
        static_cast<std::string*>(context)->assign(message);
    } catch (...) {
        // Out of memory: the empty message still reports the failure.
    }
}

}  // namespace

void PrintLines(const std::vector<PrintLine>& lines, const PrintTarget& target) {
    const MoneysockPrintLinesFunction print = OpenPrintModule();

    std::vector<MoneysockPrintItem> items;
    for (const PrintLine& line : lines) {
        for (const PrintItem& item : line.items) {
            items.push_back({item.column, item.text.data(), item.text.size()});
        }
    }
    std::vector<MoneysockPrintLine> plain;
    plain.reserve(lines.size());
    const MoneysockPrintItem* next = items.data();
    for (const PrintLine& line : lines) {
        plain.push_back({line.font.bold ? 1 : 0, line.font.pointSize, line.font.underline ? 1 : 0,
                         next, line.items.size()});
        next += line.items.size();
    }
    const MoneysockPrintJob job{plain.data(), plain.size(), target.pdfFile.c_str(),
                                target.documentName.c_str()};

    std::string failure;
    if (print(&job, &KeepFailure, &failure) != 0) throw PrintError(failure);
}

}  // namespace platform
