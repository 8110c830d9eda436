#pragma once
// Why the strict reader of the text form refused a document, in a form a
// window can put into its own language.
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"

namespace KESL {

// Why a strict read refused a document, and where: the line (the header
// line is line 1), the cell counted from 1 (runs of tabs are one separator,
// so it is the column of the table's labels) and a code from
// TextRefusalTexts(). args are what that code's text takes, all as text,
// the line and the column first.
struct TextRefusal {
    ULong line = 0;
    ULong column = 0;
    std::string code;
    std::vector<std::string> args;
    explicit operator bool() const { return !code.empty(); }
};

struct TextRefusalText {
    const char* code;
    // A printf format of %s conversions only, one per argument.
    const char* text;
};
// Every refusal's English text, by code.
const std::vector<TextRefusalText>& TextRefusalTexts();
// The refusal as one sentence. text, when given, answers a language's
// format for a code and its built-in one; a format that does not take the
// built-in's arguments gives way to the built-in.
std::string DescribeRefusal(const TextRefusal& refusal,
                            const std::function<std::string(const char* code, const char* builtin)>& text = {});

}  // namespace KESL
