// SPDX-License-Identifier: MIT
#include "platform/printer.h"

#include <QString>
#include <string>

#include "platform/module_entry.h"
#include "platform/print_module.h"
#include "platform/qt_text.h"
#include "platform/translations.h"

namespace platform {
namespace {

// Flattens a document of print lines into the plain C structs of the module boundary, calls the
// module through a function pointer and turns a nonzero result into PrintError. ThrowNoPrinter
// adds the message prefix only when the module cannot be opened. Once the module runs, its own
// message is thrown as it stands, because it already carries that prefix.
[[noreturn]] void ThrowNoPrinter(const QString& reason) {
    throw PrintError(ToUtf8(Translate("PrintModule", "No usable printer: %1").arg(reason)));
}

// The printing module's entry point, opened on the first document and kept for the rest of the
// run. A failed attempt is not remembered, so a module installed later is found then.
MoneysockPrintLinesFunction OpenPrintModule() {
    static MoneysockPrintLinesFunction entry = nullptr;
    if (entry != nullptr) return entry;
    try {
        entry = reinterpret_cast<MoneysockPrintLinesFunction>(OpenModuleEntry(
            MONEYSOCK_BUILD_PRINT_MODULE, MONEYSOCK_INSTALLED_PRINT_MODULE, kPrintEntryPoint,
            {Translate("platform", "the printing module cannot be loaded (%1)"),
             Translate("platform", "the printing module %1 is of another version (%2)")}));
    } catch (const ModuleError& error) {
        ThrowNoPrinter(ToQString(error.what()));
    }
    return entry;
}

}  // namespace

void PrintLines(const std::vector<PrintLine>& lines, const PrintTarget& target) {
    const MoneysockPrintLinesFunction print = OpenPrintModule();

    // All items go into one array, filled completely before a pointer into it is taken, since a
    // later push_back could move the elements.
    std::vector<MoneysockPrintItem> items;
    for (const PrintLine& line : lines) {
        for (const PrintItem& item : line.items) {
            items.push_back({item.column, item.text.data(), item.text.size()});
        }
    }
    std::vector<MoneysockPrintLine> plain;
    plain.reserve(lines.size());
    // Moves through the flat array in step with the lines: item counts 2, 0, 3 give start offsets
    // 0, 2, 2.
    const MoneysockPrintItem* next = items.data();
    for (const PrintLine& line : lines) {
        plain.push_back({line.font.bold ? 1 : 0, line.font.pointSize, line.font.underline ? 1 : 0,
                         next, line.items.size()});
        next += line.items.size();
    }
    // The job only borrows: the texts in `lines`, both vectors and `target` must stay unchanged
    // until the call returns.
    const MoneysockPrintJob job{plain.data(), plain.size(), target.pdfFile.c_str(),
                                target.documentName.c_str()};

    std::string failure;
    if (print(&job, &KeepModuleFailure, &failure) != 0) throw PrintError(failure);
}

}  // namespace platform
