/*
 * Looks up display texts by term, falling back from the current language to English and then to
 * the term itself. One unlocked State holds the content folder, the current terms, the English
 * base and the gaps already warned about. Init, SetLanguage and Reload go through TryUse, which
 * swaps the current terms only after a load succeeds, and call UseBase when it does not. LoadBase
 * reads English on demand, so Get and Has work before Init. CheckFiles stands apart: it reads a
 * given folder and leaves the State alone.
 */
#include "platform/app/Localization.h"

#include "platform/app/Application.h"
#include "platform/core/JsonText.h"
#include "platform/core/SafeFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/Log.h"

namespace eng {
namespace {

using Terms = std::map<std::string, std::string, std::less<>>;

// TryUse and UseBase set `current` and `terms` together, so the code CurrentLanguage reports
// matches the terms Get searches first.
struct State {
    std::string folder = DRESSUP_SOURCE_DIR "/content";
    std::string current = Localization::BASE_LANGUAGE;
    Terms terms; // the current language's
    Terms base;  // English, for terms the current language lacks
    bool baseLoaded = false;
    std::set<std::pair<std::string, std::string>> warned; // (language, term)
};

State& S() {
    static State state;
    return state;
}

std::string FileOf(const std::string& code) {
    return "loc/" + code + ".json";
}

// Reads one language file; errors name the file and where in it. False when the file
// is missing or is not a JSON object; single bad entries are skipped.
bool LoadTermsFile(const std::string& file, Terms& out) {
    std::string text, why;
    if (!ReadFileBounded(S().folder + "/" + file, MAX_JSON_BYTES, text, why)) {
        // A missing file is left to the caller to report, since falling back is normal; one that
        // exists but cannot be read is logged here.
        std::error_code ec;
        if (std::filesystem::exists(S().folder + "/" + file, ec))
            Log::Error(file + ": cannot be read (" + why + ")");
        return false;
    }
    JsonText parsed = ParseJsonText(text, false);
    if (!parsed.Ok()) {
        Log::Error(file + ": invalid JSON at " + parsed.error);
        return false;
    }
    const nlohmann::json& doc = parsed.doc;
    if (!doc.is_object()) {
        Log::Error(file + ": expected an object of term -> text, found " + doc.type_name());
        return false;
    }
    for (auto& [term, value] : doc.items()) {
        if (!value.is_string()) {
            Log::Error(file + " /" + term + ": expected text, found " + value.type_name());
            continue;
        }
        out[term] = value.get<std::string>();
    }
    return true;
}

// A language's terms; in a browser, with the few that say something else there (loc/web/).
bool LoadTerms(const std::string& code, Terms& out) {
    // Filled locally and moved out at the end, so a failed load leaves `out` as it was.
    Terms terms;
    if (!LoadTermsFile(FileOf(code), terms))
        return false;
    // The second file is optional, so its result is not checked; its terms replace those of the
    // same name and the rest stay.
    if (Application::InBrowser())
        LoadTermsFile("loc/web/" + code + ".json", terms);
    out = std::move(terms);
    return true;
}

// The problems of one language file's text, by the rules LoadTerms follows.
std::vector<std::string> CheckTerms(const std::string& file, const std::string& text) {
    JsonText parsed = ParseJsonText(text, false);
    if (!parsed.Ok())
        return {file + ": invalid JSON at " + parsed.error};
    if (!parsed.doc.is_object())
        return {file + ": expected an object of term -> text, found " + parsed.doc.type_name()};
    // A bad entry does not stop the check, so one run lists them all; the two failures above end
    // it with a single message.
    std::vector<std::string> errors;
    for (auto& [term, value] : parsed.doc.items())
        if (!value.is_string())
            errors.push_back(file + " /" + term + ": expected text, found " + value.type_name());
    return errors;
}

void LoadBase() {
    State& s = S();
    if (s.baseLoaded)
        return;
    // Set before loading, so a missing English file is tried and logged once, not on every Get;
    // Reload and Reset clear it.
    s.baseLoaded = true;
    if (!LoadTerms(Localization::BASE_LANGUAGE, s.base))
        Log::Error("No English texts (" + s.folder + "/" + FileOf(Localization::BASE_LANGUAGE) +
                   "): every text shows its term");
}

// Makes `lang` current when its file loads; English always does, even without a file.
bool TryUse(const std::string& lang) {
    State& s = S();
    // English is loaded whatever language is asked for: Get needs it for missing terms, and the
    // branch for English copies it.
    LoadBase();
    if (lang.empty())
        return false;
    if (lang == Localization::BASE_LANGUAGE) {
        s.current = lang;
        s.terms = s.base;
        return true;
    }
    Terms terms;
    if (!LoadTerms(lang, terms))
        return false;
    s.current = lang;
    s.terms = std::move(terms);
    return true;
}

void UseBase() {
    State& s = S();
    LoadBase();
    s.current = Localization::BASE_LANGUAGE;
    s.terms = s.base;
}

} // namespace

void Localization::SetContentFolder(std::string folder) {
    Reset();
    S().folder = std::move(folder);
}

std::string Localization::ContentFolder() {
    return S().folder;
}

std::string Localization::Init(const std::string& requested) {
    // "fr_FR.UTF-8" is tried as "fr". An option such as "12" becomes "", which TryUse refuses, and
    // the warning then names the option as given.
    std::string asked = LanguageOfLocale(requested);
    if (!requested.empty()) {
        if (TryUse(asked))
            return CurrentLanguage();
        Log::Warning("No texts for language '" + requested + "' (" +
                     FileOf(asked.empty() ? requested : asked) + ")");
    }
    std::string system = SystemLanguage();
    // A system language equal to the one just refused is skipped, as its file would only fail
    // again.
    if (!system.empty() && system != asked) {
        if (TryUse(system))
            return CurrentLanguage();
        // A player's locale we have not translated is normal, not a fault.
        Log::Info("No texts for the system language '" + system + "'; using English");
    }
    UseBase();
    return CurrentLanguage();
}

bool Localization::SetLanguage(const std::string& code) {
    if (TryUse(LanguageOfLocale(code)))
        return true;
    Log::Warning("No texts for language '" + code + "'; using English");
    UseBase();
    return false;
}

const std::string& Localization::CurrentLanguage() {
    return S().current;
}

std::string Localization::Get(const std::string& term) {
    if (term.empty())
        return {};
    State& s = S();
    LoadBase();
    if (auto it = s.terms.find(term); it != s.terms.end())
        return it->second;
    auto base = s.base.find(term);
    // The language is part of the key, so after a switch from "fr" to "de" the same missing term
    // is warned about once more.
    if (s.warned.emplace(s.current, term).second) {
        if (base != s.base.end())
            Log::Warning("Term '" + term + "' has no text in '" + s.current + "'; showing the English text");
        else
            Log::Warning("Missing text for term '" + term + "'");
    }
    return base != s.base.end() ? base->second : term;
}

bool Localization::Has(const std::string& term) {
    LoadBase();
    return S().terms.contains(term) || S().base.contains(term);
}

std::string Localization::LanguageOfLocale(std::string_view locale) {
    if (locale == "C" || locale == "POSIX")
        return {};
    std::string code;
    // Takes letters up to the first separator: "pt-BR" stops at '-' and gives "pt". A digit or
    // other character before that rejects the whole value.
    for (char ch : locale) {
        if (ch == '_' || ch == '-' || ch == '.' || ch == '@')
            break;
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')))
            return {};
        // Setting bit 0x20 turns 'F' (0x46) into 'f' (0x66) and leaves lower-case letters alone;
        // the check above lets only ASCII letters through.
        code += char(ch | 0x20); // lower case
    }
    return code;
}

// The first variable with a value decides alone: LC_ALL=C gives "" even when LANG names a
// language.
std::string Localization::SystemLanguage() {
    // POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v)
            return LanguageOfLocale(v);
    return {};
}

std::vector<std::string> Localization::CheckFiles(const std::string& folder) {
    std::vector<std::string> errors;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(std::filesystem::path(folder) / "loc", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json")
            files.push_back(it->path());
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(files.begin(), files.end());
    for (auto& path : files) {
        std::string text, why;
        const std::string file = "loc/" + path.filename().string();
        if (!ReadFileBounded(path.string(), MAX_JSON_BYTES, text, why)) {
            errors.push_back(file + ": cannot be read (" + why + ")");
            continue;
        }
        for (auto& e : CheckTerms(file, text))
            errors.push_back(e);
    }
    return errors;
}

void Localization::Reload() {
    State& s = S();
    std::string lang = s.current;
    // Makes the LoadBase inside TryUse read English again. The base is emptied as well, because
    // LoadTerms writes only on success and a failed read would otherwise keep the old texts.
    s.baseLoaded = false;
    s.base.clear();
    s.warned.clear();
    if (!TryUse(lang))
        UseBase();
}

void Localization::Reset() {
    State& s = S();
    // The assignment below would put the default folder back, so the chosen one is carried across.
    std::string folder = s.folder;
    s = State{};
    s.folder = folder;
}

} // namespace eng
