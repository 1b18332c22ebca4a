// SPDX-License-Identifier: MIT
#pragma once

// The program's texts in the user's language. Every text a user reads is written in English in
// the sources and goes through Qt's translation (tr() in a window, Translate() elsewhere, and
// the core's messages through TranslateMessage); the catalogues that give the other languages
// are loaded here, once per application object, for the languages the desktop asks for
// (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG). Numbers, money and the clock do not follow the
// language but the regional settings (regional.h, clock_text.h).

#include <QString>
#include <QTranslator>
#include <filesystem>
#include <memory>
#include <vector>

#include "ledger/ledger_error.h"

namespace platform {

// The catalogues installed into the running application; they stay in force while this
// lives. Qt's own (the texts of its dialogs and of the command line parser) come from Qt's
// translations directory, the program's from `programCatalogues` (moneysock_<language>.qm). A
// language without a catalogue keeps the English source texts.
class Translations {
public:
    explicit Translations(const std::filesystem::path& programCatalogues);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

private:
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

// Where the program's catalogues are, from the program's own real location: those built
// beside a program in the build tree, else share/moneysock/translations beside the installed
// program's prefix.
[[nodiscard]] std::filesystem::path ProgramCatalogues();

// A text of the platform layer or of the program's start in the user's language, in the
// context the catalogue files it under ("platform", "app").
[[nodiscard]] QString Translate(const char* context, const char* text);

// The text a user reads for a core error, in the user's language: the kind's name and the
// detail, each translated from the core's English, with the values that the core put in.
[[nodiscard]] QString TranslateMessage(const ledger::LedgerError& error);

}  // namespace platform
