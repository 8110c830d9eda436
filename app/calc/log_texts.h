#pragma once
// The engine's warnings that the calculation page shows, in the current
// language: a language keeps them in its "log" texts under the engine's log
// key. A worker takes them when it starts, on the window thread, and its
// logger hands them to the engine, whose keyed formats fall back to their
// own text when a translation does not take their arguments.
#include <map>
#include <string>

#include "app/lang/lang_text.h"

// Enters the English defaults the language lacks.
void RegisterLogTexts(LangText& lang);

// The current language's log texts by key; window thread.
std::map<std::string, std::string> CurrentLogTexts();
