#pragma once
// The program's built-in texts as its windows give them: the start-up over
// the language it loads (the main window with its windows, grid managers and
// numbered lists), a document's solution page with its result, a report
// page built from it, the progress frames and the text editor, and at last
// the undo descriptions, as the window collects them when it closes. The
// shipped English file is what this collection gives over an empty store.
#include <optional>
#include <string>

#include "app/lang/lang_text.h"
#include "app/shell/program_start.h"

struct TProgramTexts {
    // The current language after the collection; empty when it failed.
    std::optional<LangText> texts;
    // Why it failed, with what the windows asked on the way; empty otherwise.
    std::string error;
};

// document: a job with a calculated result. The program's folder must hold
// no languages, so the store is the one the user's data folder gives.
// made is told of each window as the start-up makes it.
TProgramTexts CollectProgramTexts(const std::string& document, const TWindowMade& made = {});
