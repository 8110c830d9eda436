/*
 * Exercises the template language: plain text is copied, placeholders ask the section for a tag,
 * and if, else and fi marks choose between blocks. Section plays the part of a report and notes
 * the tags that Substitute and EvalCondition ask for, so tests can check which branches were
 * evaluated and in what order. PartLogger does the same for the logged procedures. The formatting
 * functions are called directly with a tag and its suffix.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/method.h"
#include "reports/report_base.h"
#include "reports/template.h"
#include "support/comma_locale.h"
#include "support/recording_logger.h"
#include "support/tz_guard.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// "quantity" is an integer tag matched as a prefix; other tags come from a
// table of texts. Every tag asked for is recorded.
class Section : public ReportBase {
public:
    Long quantity = 0;
    std::map<std::string, std::string> texts;
    std::vector<std::string> asked;
    // Runs after the tag is recorded and before it is answered, so a test can change the section
    // in the middle of a render.
    std::function<void(const std::string&)> onAsk;

    std::string GetValue(const std::string& tag) override
    {
        asked.push_back(tag);
        if (onAsk) onAsk(tag);
        if (tag.compare(0, 8, "quantity") == 0) return FormatInt(tag, "quantity", quantity);
        const auto it = texts.find(tag);
        return it == texts.end() ? std::string() : it->second;
    }
};

// The recording logger, with the part of each procedure.
struct PartLogger : RecordingLogger {
    std::vector<double> parts;
    void ProcStart(const std::string& name, double part) override
    {
        RecordingLogger::ProcStart(name, part);
        parts.push_back(part);
    }
};

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(TemplateLanguage, WorkedExampleWithItsProcedures)
{
    const std::string text = "Count: <%if:[quantity]>0%>exactly <%quantity%> pieces<%else%>none<%fi%>.";
    struct Case {
        Long quantity;
        const char* gives;
        std::vector<std::string> calls;
        std::vector<double> parts;
    };
    // With 4 the chosen block is rendered inside the procedure of the if, so both F calls come at
    // the end. The lookup of [quantity] in the condition opens no procedure of its own, nor do
    // else and fi.
    const Case cases[] = {
        {4, "Count: exactly 4 pieces.", {"S:Key_if:[quantity]>0", "S:Key_quantity", "F", "F"}, {0.2, 0.5}},
        {0, "Count: none.", {"S:Key_if:[quantity]>0", "F"}, {0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        Ptr<PartLogger> log(new PartLogger);
        Section s;
        s.SetLogger(log);
        s.quantity = c.quantity;
        EXPECT_EQ(Substitute(s, text), c.gives);
        EXPECT_EQ(log->calls, c.calls);
        EXPECT_EQ(log->parts, c.parts);
    }

    Ptr<PartLogger> log(new PartLogger);
    Section s;
    s.SetLogger(log);
    EXPECT_EQ(Substitute(s, "100% plain %> text <"), "100% plain %> text <");
    EXPECT_TRUE(log->calls.empty());
}

TEST(TemplateLanguage, SuffixesFormatNumbersAndTimes)
{
    // With a decimal comma in force, the expected points hold only if neither printing nor reading
    // -0.5 follows the locale.
    CommaLocale ru;
    ASSERT_COMMA_LOCALE(ru);
    struct Case {
        char kind;  // i integer, r real, t time
        double value;
        const char* suffix;
        const char* gives;
    };
    // A zero divisor, a missing number or an unknown operator leaves the value as it is. INT_MAX +
    // 1 wraps to the smallest value and INT_MIN / -1 stays there, where plain signed arithmetic
    // would be undefined. The remainder keeps the sign of the left side: -7 % 3 is -1.
    const Case cases[] = {
        {'i', 0, "+1", "1"},
        {'i', 0, "", "0"},
        {'i', 255, "h", "FF"},
        {'i', -1, "h", "FFFFFFFF"},
        {'i', -7, "%3", "-1"},
        {'i', 42, "/0", "42"},
        {'i', 42, "x5", "42"},
        {'i', 42, "+", "42"},
        {'i', INT_MAX, "+1", "-2147483648"},
        {'i', INT_MIN, "/-1", "-2147483648"},
        {'i', INT_MIN, "%-1", "0"},
        {'r', 2.5, "", "2.500000"},
        {'r', 2.5, ":.1f", "2.5"},
        {'r', 2.5, "*2:.0f", "5"},
        {'r', 2.5, "*0", "2.500000"},
        {'r', 2.5, "-0.5:.1f", "2.0"},
        {'r', 2.5, "x:.1f", "2.5"},
        {'t', 0, ":%H:%M:%S", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.value) + " " + c.suffix);
        if (c.kind == 'i')
            EXPECT_EQ(FormatInt(std::string("index") + c.suffix, "index", static_cast<Long>(c.value)), c.gives);
        else if (c.kind == 'r')
            EXPECT_EQ(FormatDouble(std::string("mass") + c.suffix, "mass", c.value), c.gives);
        else
            EXPECT_EQ(FormatTime(std::string("create_time") + c.suffix, "create_time", static_cast<ULong>(c.value)),
                      c.gives);
    }
}

// Template text picks no printf conversion of its own: only flags, width,
// precision and one floating conversion are taken, in 127 characters.
TEST(TemplateLanguage, RealFormatsOutsideTheSafeFormPrintAsTheDefault)
{
    for (const std::string& suffix :
         std::vector<std::string>{":s", ":n", ":%d", ":*.*f", ":.2fx", ":Lf", ":1234f", ":",
                                  ":" + std::string(199, '+') + "f", ":" + std::string(126, '+') + "f"})
        EXPECT_EQ(FormatDouble("mass" + suffix, "mass", 2.5), "2.500000") << suffix;
    EXPECT_EQ(FormatDouble("mass:" + std::string(125, '+') + "f", "mass", 2.5), "+2.500000");
    // This form is allowed, but its width of 999 prints too much, so the result is empty rather
    // than the default.
    EXPECT_EQ(FormatDouble("mass:-+ #0999.999lG", "mass", 2.5), "");
    EXPECT_EQ(FormatDouble("mass*2:+08.2e", "mass", 2.5), "+5.00e+00");
    // A printed value past 127 characters is no text, as for times.
    EXPECT_EQ(FormatDouble("mass:127f", "mass", 2.5).size(), 127u);
    EXPECT_EQ(FormatDouble("mass:128f", "mass", 2.5), "");
    EXPECT_EQ(FormatDouble("mass", "mass", 1e200), "");
}

TEST(TemplateLanguage, TimeFormatsTakeTheLibraryConversionsOnly)
{
    TzGuard utc("UTC0");
    const DateTime t = 1721046645u;  // 2024-07-15 12:30:45 UTC
    // An unknown conversion rejects the whole format, as does a text of 128 characters, and the
    // default is printed. In the last case the format is accepted, but 32 four-digit years and an
    // x make 129 characters, so the result is empty.
    const std::pair<std::string, const char*> cases[] = {
        {"made", "15/07/2024-12:30:45"},
        {"made:%d/%m/%Y", "15/07/2024"},
        {"made%H", "12"},
        {"made:%Q", "15/07/2024-12:30:45"},
        {"made:%s", "15/07/2024-12:30:45"},
        {"made:" + std::string(128, 'x'), "15/07/2024-12:30:45"},
        {"made:" + Repeat("%Y", 32) + "x", ""},
    };
    for (const auto& [tag, gives] : cases) EXPECT_EQ(FormatTime(tag, "made", t), gives) << tag;
}

TEST(TemplateLanguage, ConditionsSplitAtTheFirstOperator)
{
    struct Case {
        const char* condition;
        bool holds;
        std::vector<std::string> asked;
    };
    // Brackets must enclose the whole side to name a tag: the space in the second case makes it
    // plain text. Comparing by size cuts both sides to 32-bit integers, so 12.7>12 is 12 > 12 and
    // false, and 4294967301, which is 2^32 + 5, counts as 5.
    const Case cases[] = {
        {"[quantity]>2", true, {"quantity"}},
        {"[quantity] >2", false, {}},
        {"[quantity]<2", false, {"quantity"}},
        {"a!=a", true, {}},
        {"[a]=[b]", true, {"a", "b"}},
        {"[a]=[c]", false, {"a", "c"}},
        {"[a=x", false, {}},
        {"12.7<13", true, {}},
        {"12.7>12", false, {}},
        {"4294967301<6", true, {}},
        {"no operator", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        Section s;
        s.quantity = 3;
        s.texts = {{"a", "x"}, {"b", "x"}, {"c", "y"}};
        EXPECT_EQ(EvalCondition(s, c.condition), c.holds);
        EXPECT_EQ(s.asked, c.asked);
    }
}

TEST(TemplateLanguage, BlocksAndBrokenPlaceholders)
{
    struct Case {
        const char* text;
        const char* gives;
        std::vector<std::string> asked;
    };
    // Of two else marks the last divides the block; the earlier one is asked for as an ordinary
    // tag and gives nothing. The branch not taken is not evaluated, so the fourth case asks for b
    // alone. A stray fi disappears, an if without its fi is dropped while its text stays, and an
    // unclosed opening mark cuts off the rest.
    const Case cases[] = {
        {"<%if:1=1%>A<%else%>B<%else%>C<%fi%>", "AB", {"else"}},
        {"<%if:1=2%>A<%else%>B<%else%>C<%fi%>", "C", {}},
        {"<%if:1=1%>[<%if:1=2%>no<%fi%>]<%else%>E<%fi%>.", "[].", {}},
        {"<%if:1=2%><%a%><%else%><%b%><%fi%>", "y", {"b"}},
        {"a<%fi%>b", "ab", {}},
        {"a<%if:1=2%>b<%else%>c", "abc", {"else"}},
        {"a< %fi%>b<% fi%>c", "a< %fi%>bc", {" fi"}},
        {"ab<%a%>c<%d", "abxc", {"a"}},
        {"<%", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Section s;
        s.texts = {{"a", "x"}, {"b", "y"}};
        EXPECT_EQ(Substitute(s, c.text), c.gives);
        EXPECT_EQ(s.asked, c.asked);
    }
}

// Deeper blocks than the cap render as nothing; those within it as usual.
TEST(TemplateLanguage, NestingIsCappedAt64Blocks)
{
    struct Case {
        int depth;
        std::string gives;
    };
    const Case cases[] = {{64, std::string(64, 'x') + "y"}, {65, std::string(64, 'x')}, {100000, std::string(64, 'x')}};
    for (const Case& c : cases) {
        Section s;
        // The y stands in the innermost block and the z after them all, so at depth 65 the y is
        // lost with its block while the z shows that the fi marks were still matched.
        const std::string text = Repeat("<%if:1=1%>x", c.depth) + "y" + Repeat("<%fi%>", c.depth) + "z";
        EXPECT_EQ(Substitute(s, text), c.gives + "z") << c.depth;
    }
}

TEST(TemplateLanguage, PassedDeadlineStopsAtATagBoundary)
{
    Ptr<PartLogger> log(new PartLogger);
    Section s;
    s.SetLogger(log);
    s.texts = {{"a", "A"}, {"b", "B"}, {"c", "C"}};
    s.onAsk = [&s](const std::string& tag) {
        if (tag == "b") s.SetDeadline(1);
    };
    EXPECT_THROW(Substitute(s, "x<%a%>y<%b%>z<%c%>w"), DeadLineException);
    EXPECT_EQ(s.asked, (std::vector<std::string>{"a", "b"}));
    // The procedure of b has started but has no F: the exception leaves before it is finished, and
    // c is never asked for.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"S:Key_a", "F", "S:Key_b"}));
}

}  // namespace
