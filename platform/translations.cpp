// SPDX-License-Identifier: MIT
#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstring>
#include <string_view>
#include <system_error>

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

QString TranslateMessage(const ledger::LedgerError& error) {
    const std::string_view message = error.what();
    const std::string_view detail = message.substr(std::strlen(ledger::KindName(error.Kind())) + 2);
    return Translate("ledger", ledger::KindName(error.Kind())) + u": "_s + ToQString(detail);
}

}  // namespace platform
