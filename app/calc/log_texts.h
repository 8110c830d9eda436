#pragma once
// The engine's warnings that the calculation page shows, in the current
// language: a language keeps them in its "log" texts under the engine's log
// key. A worker takes them when it starts, on the window thread, and its
// logger hands them to the engine, whose keyed formats fall back to their
// own text when a translation does not take their arguments.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/lang/lang_text.h"

// Enters the English defaults the language lacks.
void RegisterLogTexts(LangText& lang);

// The current language's log texts by key; window thread.
std::map<std::string, std::string> CurrentLogTexts();

// A warning the result page repeats beside the log, in its own language
// after a switch too: the key and the figures it was given.
struct RunNote {
    std::string key;
    std::vector<unsigned long> figures;
};
// For a key whose warning is noted, the format the worker's logger hands
// the engine in place of the language's: the figures alone, so that they
// read back whole; null for any other key.
const char* RunNoteFormat(const char* key);
// The note of such a text; none when it is not the figures of its key.
std::optional<RunNote> ReadRunNote(const char* key, const std::string& figures);
// The warning in the language of texts (CurrentLogTexts), or in the
// built-in text where that takes other figures; "" for an unknown key.
std::string RunNoteText(const RunNote& note, const std::map<std::string, std::string>& texts);
