#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeInfo.h"

namespace eng {

// The texts of the current language: one flat JSON object of term -> text per
// language, in loc/LANG.json under the content folder. English is the base: a term
// the current language lacks shows its English text, and a term neither has shows
// its key. Each gap is warned about once per language and term, not every frame.
// Main thread only.
class Localization {
  public:
    static constexpr const char* BASE_LANGUAGE = "en";

    // Default: the source tree's content/ folder.
    static void SetContentFolder(std::string folder);
    static std::string ContentFolder();

    // Start-up choice: `requested` (the --lang option) when given and its file
    // exists, else the system locale's language when its file exists, else English.
    // Returns the language now current.
    static std::string Init(const std::string& requested = "");
    // Loads one language; a code without a readable file leaves English current,
    // with a warning. Returns whether the asked language is now current.
    static bool SetLanguage(const std::string& code);
    static const std::string& CurrentLanguage();

    static std::string Get(const std::string& term);
    static std::string Get(const LocalizedString& text) { return Get(text.term); }
    // Whether the current language or English has the term.
    static bool Has(const std::string& term);

    // A language code from a locale or an option: "fr_FR.UTF-8", "fr-FR" and "FR"
    // give "fr". "C", "POSIX", empty values and codes that are not letters give "".
    static std::string LanguageOfLocale(std::string_view locale);
    // LC_ALL, else LC_MESSAGES, else LANG: the first that is set and not empty.
    static std::string SystemLanguage();

    // Every problem of every language file (loc/*.json) in a content folder, for `dressup --check`:
    // "loc/fr.json: ..." lines, by the same rules as loading.
    static std::vector<std::string> CheckFiles(const std::string& folder);

    // Reads the current language's file and English again (one was saved under --watch); a language
    // whose file no longer loads leaves English current.
    static void Reload();

    // Back to nothing loaded and no warnings given (tests).
    static void Reset();
};

} // namespace eng
