#pragma once
// The language manager: every language of the base folder beside the
// program, the current one, the remembered choice in the settings, and the
// saving of edited languages into the user's folder.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lang/lang_text.h"

class LangMulti : public std::vector<LangText> {
public:
    // Finds the base folder beside the running program, loads the languages
    // and asks the owner to build its language menu.
    void FindBaseFolder();
    // The same for a given program folder: the first of its "resources/lang",
    // "res", "lang", "../lang" and "../../lang" that holds a file
    // "default.lng" is the base folder.
    void FindBaseFolder(const std::string& programFolder);
    // Replaces the list with the folder's languages, sorted by name, and
    // makes the remembered one current. When the folder yields none, the list
    // holds one built-in language "en", so current always indexes one.
    void LoadLanguages(const std::string& folder);
    // Saves every language into folder + "/" + code when the texts were
    // edited, then remembers the current code.
    void SaveLanguages(const std::string& folder);
    // SaveLanguages into the user's language folder; the shipped ones are
    // never written.
    void SaveCurrentLanguage();
    std::string GetCurrentCode() const;
    // The first language with that code, or null.
    LangText* FindLanguage(std::string_view code);
    const LangText* FindLanguage(std::string_view code) const;
    // The display name of the language at the index; "" outside the list.
    std::string GetLanguageName(std::int32_t index) const;

    // The help of the language with that code (every language for ""),
    // each into folder + "/" + code, from the templates there or in
    // shippedBase + "/" + code. An empty folder builds nothing.
    void GenerateHelp(const std::string& folder, const std::string& code, const HelpImages& images,
                      const std::string& shippedBase, const HelpTableOrder& order = {}) const;
    // With the templates shipped beside the program.
    void GenerateHelp(const std::string& folder, const std::string& code, const HelpImages& images,
                      const HelpTableOrder& order = {}) const;
    // Where the help goes by default: the user's data folder + "/help".
    static std::string UserHelpFolder();

    // The project's codec; kept under these names for the callers.
    static std::string ToUtf8(std::string_view text);
    static std::string FromUtf8(std::string_view text);

    // Where edited languages go: the user's data folder + "/lang".
    static std::string UserLanguageFolder();

    // Set by the text editor on every edit; never cleared.
    bool modified = false;
    std::string baseFolder;
    std::int32_t current = 0;
    // The owner's language menu, built once the languages are loaded.
    std::function<void()> OnBuildLanguageMenu;
};
