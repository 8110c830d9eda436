/*
 * Tests the checks that stand between format texts from a translation table or from outside and
 * the formatting calls. CheckedPrintfFormat takes a translated text only if its conversions
 * consume the same arguments in the same order as the built-in one, and otherwise returns the
 * built-in text; IsSafeTimeFormat answers yes or no. FormatC must ignore the process locale, and
 * the last test sends whole log lines through a translating logger.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/format.h"
#include "core/logger.h"
#include "support/comma_locale.h"
#include "support/recording_logger.h"

namespace {

TEST(CheckedFormat, TranslationMustTakeTheBuiltInArguments)
{
    const char* builtin = "%d items of %s at %lf";
    struct Case {
        const char* translated;
        bool used;
    };
    // The kind of argument counts, not the letter: %i may stand for %d and %g for %lf, while %ld
    // or %Lf would read an argument of another type.
    const Case cases[] = {
        {"%d Stueck %s, %f", true},
        {"%-5d|%10.3s|%+.2e 100%%", true},
        {"%i %s %g", true},
        {"%s items of %d at %f", false},  // reordered kinds
        {"%s %s %f", false},              // a string where an int is given
        {"%d items of %s at %f%n", false},
        {"%d items of %s", false},  // fewer arguments
        {"%d %s %f %d", false},     // more arguments
        {"%ld %s %f", false},       // long where an int is given
        {"%d %s %Lf", false},
        {"%*d %s %f", false},
        {"%1$d %2$s %3$f", false},
        {"%d %s %f %", false},
        {"%d %s %f %q", false},
        {"%d %ls %f", false},
        // Widths and precisions: up to three digits, or the built-in ones.
        {"%999d %.999s %999.999f", true},
        {"%0999d %s %f", true},
        {"%1000d %s %f", false},
        {"%999999999d %s %f", false},
        {"%d %.1000s %f", false},
        {"%d %s %.99999999999999999999f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translated);
        // Both sides are char pointers, so this checks that one of the two given texts itself
        // comes back, not a copy.
        EXPECT_EQ(KESL::CheckedPrintfFormat(c.translated, builtin), c.used ? c.translated : builtin);
    }
    EXPECT_EQ(KESL::CheckedPrintfFormat(nullptr, builtin), builtin);
    // A wide size the built-in text writes itself stays allowed.
    EXPECT_STREQ(KESL::CheckedPrintfFormat("[%1024s]", "<%1024s>"), "[%1024s]");
    EXPECT_STREQ(KESL::CheckedPrintfFormat("[%1025s]", "<%1024s>"), "<%1024s>");
}

TEST(CheckedFormat, TimeFormatsAllowTheStandardConversionsOnly)
{
    for (const char* ok : {"%d/%m/%Y-%H:%M:%S", "%Ex %OH 100%%", "%F %T %z %Z%n", "plain", ""})
        EXPECT_TRUE(KESL::IsSafeTimeFormat(ok)) << ok;
    for (const char* bad : {"%Y %Q", "%Y %", "%E", "%Ez", "%Oq", "%5Y", "%-d", "%s"})
        EXPECT_FALSE(KESL::IsSafeTimeFormat(bad)) << bad;
    EXPECT_FALSE(KESL::IsSafeTimeFormat(nullptr));
}

TEST(CheckedFormat, CFormIsCutAndLocaleFree)
{
    CommaLocale ru;
    ASSERT_COMMA_LOCALE(ru);
    EXPECT_EQ(KESL::FormatC(64, "%.2f %g %e", 1.5, 0.25, 1e10), "1.50 0.25 1.000000e+10");
    // The size includes the closing null character, so 4 leaves room for three digits and 1 for
    // none.
    EXPECT_EQ(KESL::FormatC(4, "%d", 123456), "123");
    EXPECT_EQ(KESL::FormatC(1, "%d", 1), "");
    // The process locale itself is left as it was.
    EXPECT_EQ(std::localeconv()->decimal_point[0], ',');
}

// A logger whose language table replaces some keyed texts.
struct TranslatingLogger : public RecordingLogger {
    std::map<std::string, std::string> table;
    std::string Translate(const char* key, const char* text) override
    {
        const auto it = table.find(key);
        return it == table.end() ? text : it->second;
    }
};

struct Obj : public virtual Logger {};

TEST(CheckedFormat, KeyedLinesFallBackToTheBuiltInText)
{
    Ptr<TranslatingLogger> l(new TranslatingLogger);
    // Only "good" keeps the argument kinds of its built-in text. "int_as_text" wants a string
    // where 3 is passed, and "writes" adds %n, so both lines come out in the built-in form.
    l->table = {{"good", "%s: %d Stueck, %.1f kg"}, {"int_as_text", "%s: %s"}, {"writes", "%s%n"}};
    Ptr<Obj> o(new Obj);
    o->SetLogger(l);
    o->MessageF("good", "%s: %d pieces, %.1f kg", "box", 3, 2.5);
    o->WarningF("int_as_text", "%s: %d", "box", 3);
    o->ErrorF("writes", "%s", "box");
    EXPECT_EQ(l->calls, (std::vector<std::string>{"M:good:box: 3 Stueck, 2.5 kg", "W:int_as_text:box: 3",
                                                  "E:writes:box"}));
}

}  // namespace
