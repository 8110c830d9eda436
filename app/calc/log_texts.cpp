/*
 * Enters the engine's default warning texts into a language, hands out a copy of that language's
 * log texts, and carries some warnings as bare figures. Such a warning is printed through the
 * format from RunNoteFormat, parsed back by ReadRunNote and worded by RunNoteText in whichever
 * language's texts it is given. These three steps share one table, so the format written and the
 * count read back come from the same entry.
 */
#include "app/calc/log_texts.h"

#include "algorithm/alg_param.h"
#include "algorithm/limit_trim.h"
#include "algorithm/quadrova_axles.h"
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
    {KESL::Q6D::kKeptPlanKey, KESL::Q6D::kKeptPlanText},
    {KESL::Q6D::BlockCombinerImpl::kStoreBoundKey, KESL::Q6D::BlockCombinerImpl::kStoreBoundText},
    {KESL::Q6D::BlockCombinerImpl::kWorkBoundKey, KESL::Q6D::BlockCombinerImpl::kWorkBoundText},
    {KESL::Q6D::Solution::kPressBreakKey, KESL::Q6D::Solution::kPressBreakText},
    {KESL::Q6D::Solution::kPressMoreKey, KESL::Q6D::Solution::kPressMoreText},
    {KESL::Q6D::Solution::kTipKey, KESL::Q6D::Solution::kTipText},
    {KESL::Q6D::Solution::kTipMoreKey, KESL::Q6D::Solution::kTipMoreText},
    {KESL::Q6D::kTrimPressKey, KESL::Q6D::kTrimPressText},
    {KESL::Q6D::kTrimAxlesKey, KESL::Q6D::kTrimAxlesText},
    {KESL::Q6D::kEmptyOverKey, KESL::Q6D::kEmptyOverText},
};

}  // namespace

void RegisterLogTexts(LangText& lang)
{
    TextContainer& log = lang.others["log"];
    for (const LogText& entry : kLogTexts) {
        TextElement& element = log[entry.key];
        // Only an empty name is filled, so a translation stays and repeated calls change nothing.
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

// The warnings noted, each of unsigned figures alone: the store bound (the
// bound and the blocks kept) and the work bounds (blocks built, pairs
// tried, blocks kept).
struct Noted {
    const char* key;
    const char* builtin;
    // Must hold exactly count conversions, all %u. RunNoteText treats any count other than 2 as
    // three figures, so an entry of another size needs its own branch there.
    const char* figures;
    std::size_t count;
};
constexpr Noted kNoted[] = {
    {BlockCombinerImpl::kStoreBoundKey, BlockCombinerImpl::kStoreBoundText, "%u %u", 2},
    {BlockCombinerImpl::kWorkBoundKey, BlockCombinerImpl::kWorkBoundText, "%u %u %u", 3},
};

const Noted* NotedOf(const char* key)
{
    // strcmp must not get a null; callers rely on this to pass their key unchecked.
    if (!key) return nullptr;
    for (const Noted& n : kNoted)
        if (std::strcmp(key, n.key) == 0) return &n;
    return nullptr;
}

}  // namespace

const char* RunNoteFormat(const char* key)
{
    const Noted* noted = NotedOf(key);
    return noted ? noted->figures : nullptr;
}

std::optional<RunNote> ReadRunNote(const char* key, const std::string& figures)
{
    const Noted* noted = NotedOf(key);
    if (!noted) return std::nullopt;
    RunNote note{key, {}};
    const char* at = figures.c_str();
    for (std::size_t n = 0; n < noted->count; ++n) {
        if (*at == ' ') ++at;
        // strtoul would itself skip spaces and accept a sign, so a digit is required first. With
        // two figures expected, "12 7" gives 12 and 7, "12" fails here on the second pass, and "12
        // 7 3" fails below on the leftover " 3".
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
    const Noted* noted = NotedOf(note.key.c_str());
    // The size check keeps the indexing below within the vector.
    if (!noted || note.figures.size() != noted->count) return {};
    const auto it = texts.find(note.key);
    const char* format = KESL::CheckedPrintfFormat(it != texts.end() ? it->second.c_str() : noted->builtin,
                                                   noted->builtin);
    // %u reads an unsigned int, while the stored unsigned long may be wider.
    const auto figure = [&](std::size_t n) { return static_cast<unsigned>(note.figures[n]); };
    if (noted->count == 2) return KESL::FormatC(1024, format, figure(0), figure(1));
    return KESL::FormatC(1024, format, figure(0), figure(1), figure(2));
}
