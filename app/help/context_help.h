#pragma once
// Where the help of the current language lies and how a page inside it is
// addressed. The help is the folder of pages the help builder writes; it
// exists when its start page does.
#include <string>

class LangMulti;

// The start page of every help folder.
inline constexpr const char* kHelpStartPage = "default.htm";

// The help folder of the current language: the user's own, built by the
// text editor (UserHelpFolder() + "/" + the language's folder code), when it
// holds a start page, else the one shipped in the language's folder.
std::string GetHelpFileName(const LangMulti& langs);
// The shipped help of a language: base + "/" + code + "/help".
std::string ShippedHelpFolderOf(const std::string& base, const std::string& code);
// Whether the folder holds its start page.
bool HelpFileExists(const std::string& folder);
// "/context/<section>/<key>.htm", with "#<anchor>" when an anchor is given.
// The key is taken as it is; an anchor must be an element of the key's
// container in that section of the current language ("forms", "tables",
// "others" or "rep_hints"), else the page is "".
std::string GetContextPage(const LangMulti& langs, const std::string& section, const std::string& key,
                           const std::string& anchor);
