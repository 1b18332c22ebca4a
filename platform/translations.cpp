// SPDX-License-Identifier: MIT
#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <string>
#include <system_error>
#include <vector>

#include "platform/module_path.h"
#include "platform/qt_text.h"

using namespace Qt::Literals::StringLiterals;

namespace platform {
namespace fs = std::filesystem;

Translations::Translations(const fs::path& programCatalogues) {
    // The desktop's languages in its order of preference; Qt's own catalogue first, so that
    // the program's texts win where both have one.
    const QLocale languages = QLocale::system();
    const auto load = [&](const QString& name, const QString& directory) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(languages, name, u"_"_s, directory) &&
            QCoreApplication::installTranslator(translator.get()))
            translators_.push_back(std::move(translator));
    };
    load(u"qtbase"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    load(u"moneysock"_s, ToQString(programCatalogues.string()));
}

Translations::~Translations() {
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
}

fs::path ProgramCatalogues() {
    std::error_code error;
    // This process's own file, as the kernel knows it, as for the printing module: never the
    // current directory or a search path.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return ModulePath(executable, MONEYSOCK_BUILD_ROOT, MONEYSOCK_BUILD_CATALOGUES,
                      MONEYSOCK_INSTALLED_CATALOGUES);
}

QString Translate(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

namespace {

// A core text in the user's language: its pattern translated, its parts filled in, values as
// they stand.
std::string Translated(const ledger::Message& message) {
    if (message.Pattern() == nullptr) return message.Value();
    std::vector<std::string> parts;
    parts.reserve(message.Parts().size());
    for (const ledger::Message& part : message.Parts()) parts.push_back(Translated(part));
    return ledger::FillPattern(ToUtf8(Translate("ledger", message.Pattern())), parts);
}

}  // namespace

QString TranslateMessage(const ledger::LedgerError& error) {
    return Translate("ledger", ledger::KindName(error.Kind())) + u": "_s +
           ToQString(Translated(error.DetailMessage()));
}

}  // namespace platform
