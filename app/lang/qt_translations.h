#pragma once
// Qt's own texts (its file, print and message dialogs, its context menus)
// in the language of the program: the translation Qt ships for that
// language's code, installed into the application in place of the one
// before; none for a code Qt has no translation of.
#include <string>

// True when a translation of Qt was found and installed for the code.
bool InstallQtTranslations(const std::string& code);
// Where the translations are looked for: Qt's own folder of them.
std::string QtTranslationsFolder();
