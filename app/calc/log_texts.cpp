#include "app/calc/log_texts.h"

#include "algorithm/limit_trim.h"
#include "app/grids/grid_texts.h"
#include "job/solution.h"
#include "managers/block_combiner.h"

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
