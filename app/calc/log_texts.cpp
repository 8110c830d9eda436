#include "app/calc/log_texts.h"

#include "algorithm/limit_trim.h"
#include "app/grids/grid_texts.h"
#include "core/format.h"
#include "job/solution.h"
#include "managers/block_combiner.h"

#include <cstdlib>
#include <cstring>

namespace {

struct LogText {
    const char* key;
    const char* text;
};

// Only warnings a planner can act on: the rest of the log is the
// developers'.
constexpr LogText kLogTexts[] = {
    {KESL::Q6D::BlockCombinerImpl::kStoreBoundKey, KESL::Q6D::BlockCombinerImpl::kStoreBoundText},
    {KESL::Q6D::Solution::kPressBreakKey, KESL::Q6D::Solution::kPressBreakText},
    {KESL::Q6D::Solution::kPressMoreKey, KESL::Q6D::Solution::kPressMoreText},
    {KESL::Q6D::Solution::kTipKey, KESL::Q6D::Solution::kTipText},
    {KESL::Q6D::Solution::kTipMoreKey, KESL::Q6D::Solution::kTipMoreText},
    {KESL::Q6D::kTrimPressKey, KESL::Q6D::kTrimPressText},
    {KESL::Q6D::kTrimAxlesKey, KESL::Q6D::kTrimAxlesText},
};

}  // namespace

void RegisterLogTexts(LangText& lang)
{
    TextContainer& log = lang.others["log"];
    for (const LogText& entry : kLogTexts) {
        TextElement& element = log[entry.key];
        if (element.name.empty()) element.name = entry.text;
    }
}

std::map<std::string, std::string> CurrentLogTexts()
{
    LangText& lang = GridTextLanguage();
    RegisterLogTexts(lang);
    std::map<std::string, std::string> texts;
    for (const auto& [key, element] : lang.others["log"])
        if (!element.name.empty()) texts.emplace(key, element.name);
    return texts;
}

namespace {

using KESL::Q6D::BlockCombinerImpl;

// The store bound: the bound and the blocks kept, two unsigned figures.
bool IsStoreBound(const char* key) { return key && std::strcmp(key, BlockCombinerImpl::kStoreBoundKey) == 0; }

}  // namespace

const char* RunNoteFormat(const char* key) { return IsStoreBound(key) ? "%u %u" : nullptr; }

std::optional<RunNote> ReadRunNote(const char* key, const std::string& figures)
{
    if (!IsStoreBound(key)) return std::nullopt;
    RunNote note{key, {}};
    const char* at = figures.c_str();
    for (int n = 0; n < 2; ++n) {
        if (*at == ' ') ++at;
        if (*at < '0' || *at > '9') return std::nullopt;
        char* end = nullptr;
        note.figures.push_back(std::strtoul(at, &end, 10));
        at = end;
    }
    if (*at != '\0') return std::nullopt;
    return note;
}

std::string RunNoteText(const RunNote& note, const std::map<std::string, std::string>& texts)
{
    if (!IsStoreBound(note.key.c_str()) || note.figures.size() != 2) return {};
    const auto it = texts.find(note.key);
    const char* builtin = BlockCombinerImpl::kStoreBoundText;
    const char* format = it != texts.end() ? it->second.c_str() : builtin;
    return KESL::FormatC(1024, KESL::CheckedPrintfFormat(format, builtin), static_cast<unsigned>(note.figures[0]),
                         static_cast<unsigned>(note.figures[1]));
}
