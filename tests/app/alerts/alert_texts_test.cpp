// The keyed alerts' English texts: one per key, the file results and the
// calculation check's findings among them, entering a language where it
// has no text of its own.
#include "app/alerts/alert_texts.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

#include "app/lang/lang_text.h"
#include "job/check_findings.h"

namespace {

TEST(AlertTexts, EveryKeyOnceWithItsTextAndTheFindingsOfTheCheck)
{
    std::set<std::string> keys;
    for (const TKeyedAlertText& alert : KeyedAlertTexts()) {
        EXPECT_TRUE(keys.insert(alert.key).second) << alert.key;
        EXPECT_FALSE(alert.text.empty()) << alert.key;
    }
    for (const char* key : {"can_close", "can_overwrite", "io001", "io004", "io008", "empty_result", "table_error"})
        EXPECT_EQ(keys.count(key), 1u) << key;
    for (const KESL::Q6D::CheckFinding& finding : KESL::Q6D::CheckFindings())
        EXPECT_EQ(KeyedAlertText(std::string("run_") + finding.code), finding.text) << finding.code;
    EXPECT_EQ(KeyedAlertText("io004"), "Bad format of file");
    EXPECT_EQ(KeyedAlertText("io009"), "");
}

TEST(AlertTexts, EnterALanguageWhereItHasNoTextOfItsOwn)
{
    LangText lang("de");
    lang.others["alert"]["can_close"].name = "Speichern?";
    lang.others["alert"]["io004"];
    RegisterAlertTexts(lang);
    const TextContainer& alerts = lang.others["alert"];
    EXPECT_EQ(alerts.size(), KeyedAlertTexts().size());
    for (const TKeyedAlertText& alert : KeyedAlertTexts()) {
        const TextElement* element = alerts.Find(alert.key);
        ASSERT_TRUE(element) << alert.key;
        EXPECT_EQ(element->name, alert.key == "can_close" ? "Speichern?" : alert.text) << alert.key;
    }
}

}  // namespace
