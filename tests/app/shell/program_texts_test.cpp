// The shipped languages stay in step with the windows: the English file is
// what the windows collect, every text of it has its Russian translation
// with the same conversions, and the program shows the Russian one.
#include "app/shell/program_texts.h"

#include <QLabel>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_texts.h"
#include "app/lang/lang.h"
#include "app/platform/action.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_frame.h"
#include "app/report_pages/report_nodes.h"
#include "app/shell/main_form.h"
#include "app/solution/sol_frame.h"
#include "core/format.h"
#include "support/clean_settings.h"
#include "support/event_wait.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "support/xmllint.h"

namespace {

using testsupport::ClearSettings;
const std::string kShipped = QUADROVA_PROGRAM_DIR "/lang";
const std::string kDocument = QUADROVA_PROGRAM_DIR "/examp/en/drums.q6d";

LangText Shipped(const std::string& code)
{
    LangText lang(code);
    EXPECT_TRUE(lang.Load(kShipped + "/" + code)) << code;
    return lang;
}

// The user's English store holds this language while it lives, as the
// collection's start-up then loads it.
class SeededStore {
public:
    explicit SeededStore(LangText lang)
    {
        ClearSettings();
        std::filesystem::remove_all(folder_);
        EXPECT_TRUE(lang.Save(folder_ + "/en"));
    }
    ~SeededStore()
    {
        std::filesystem::remove_all(folder_);
        ClearSettings();
    }
    SeededStore(const SeededStore&) = delete;
    SeededStore& operator=(const SeededStore&) = delete;

private:
    std::string folder_ = LangMulti::UserLanguageFolder();
};

// The sections by their names in the file.
struct Section {
    const char* name;
    TextSection LangText::*member;
};
const Section kSections[] = {{"forms", &LangText::forms},
                             {"tables", &LangText::tables},
                             {"others", &LangText::others},
                             {"rep_hints", &LangText::rep_hints}};

struct Field {
    const char* name;
    std::string TextElement::*text;
};
const Field kFields[] = {{"name", &TextElement::name}, {"desc", &TextElement::desc}, {"amin", &TextElement::amin},
                         {"amax", &TextElement::amax}, {"help", &TextElement::help}};

// What the collection would add to or change in the shipped file, each line
// led by the key: "forms/MainForm/lblTask: added". The collection is saved
// and read back first, so what the file cannot hold does not count.
std::vector<std::string> Changes(const LangText& collected, const LangText& shipped)
{
    testsupport::ScratchDir dir("collected");
    LangText written = collected;
    EXPECT_TRUE(written.Save(dir.Path()));
    LangText saved(collected.code);
    EXPECT_TRUE(saved.Load(dir.Path()));

    std::vector<std::string> changes;
    if (saved.name != shipped.name) changes.push_back("language name changed to " + saved.name);
    // The object texts the collection gives are the folder's "*.obj.xml" files.
    for (const auto& [key, text] : collected.objTexts) {
        const auto was = shipped.objTexts.find(key);
        if (was == shipped.objTexts.end())
            changes.push_back("objects/" + key + ": added");
        else if (was->second != text)
            changes.push_back("objects/" + key + ": changed");
    }
    for (const Section& section : kSections) {
        for (const auto& [key, container] : saved.*section.member) {
            const std::string at = std::string(section.name) + "/" + key;
            const TextContainer* old = (shipped.*section.member).Find(key);
            if (!old) {
                changes.push_back(at + ": added");
                continue;
            }
            if (container.name != old->name || container.header != old->header || container.footer != old->footer)
                changes.push_back(at + ": name changed to \"" + container.name + "\"");
            for (const auto& [elementKey, element] : container) {
                const TextElement* was = old->Find(elementKey);
                if (!was) {
                    changes.push_back(at + "/" + elementKey + ": added");
                    continue;
                }
                if (element.check != was->check || element.img != was->img)
                    changes.push_back(at + "/" + elementKey + ": check or img changed");
                for (const Field& field : kFields)
                    if (element.*field.text != was->*field.text)
                        changes.push_back(at + "/" + elementKey + ": " + field.name + " changed to \"" +
                                          element.*field.text + "\"");
            }
        }
    }
    return changes;
}

// The template tags of a sentence object's document, each as often as it
// stands there ("&lt;%name%&gt;" in the file's escaping).
std::multiset<std::string> Tags(const std::string& text)
{
    std::multiset<std::string> tags;
    for (std::size_t at = text.find("&lt;%"); at != std::string::npos; at = text.find("&lt;%", at + 1)) {
        const std::size_t end = text.find("%&gt;", at);
        if (end == std::string::npos) break;
        tags.insert(text.substr(at, end - at));
    }
    return tags;
}

// Where the Russian file does not match the English one: keys either has
// alone, img or check that differ, a text of en without its translation.
std::vector<std::string> Untranslated(const LangText& en, const LangText& ru)
{
    std::vector<std::string> faults;
    for (const Section& section : kSections) {
        const TextSection& theirs = ru.*section.member;
        for (const auto& [key, container] : en.*section.member) {
            const std::string at = std::string(section.name) + "/" + key;
            const TextContainer* translated = theirs.Find(key);
            if (!translated) {
                faults.push_back(at + ": missing");
                continue;
            }
            if (!container.name.empty() && translated->name.empty()) faults.push_back(at + ": name untranslated");
            for (const auto& [elementKey, element] : container) {
                const TextElement* t = translated->Find(elementKey);
                if (!t) {
                    faults.push_back(at + "/" + elementKey + ": missing");
                    continue;
                }
                if (t->img != element.img || t->check != element.check)
                    faults.push_back(at + "/" + elementKey + ": img or check differs");
                for (const Field& field : kFields)
                    if (!(element.*field.text).empty() && (t->*field.text).empty())
                        faults.push_back(at + "/" + elementKey + ": " + field.name + " untranslated");
            }
            for (const auto& [elementKey, element] : *translated)
                if (!container.Find(elementKey)) faults.push_back(at + "/" + elementKey + ": not in en");
        }
        for (const auto& [key, container] : theirs)
            if (!(en.*section.member).Find(key)) faults.push_back(std::string(section.name) + "/" + key + ": not in en");
    }
    // A sentence object is translated when it is another text with the
    // same tags.
    for (const auto& [key, text] : en.objTexts) {
        const auto translated = ru.objTexts.find(key);
        if (translated == ru.objTexts.end())
            faults.push_back("objects/" + key + ": missing");
        else if (translated->second == text)
            faults.push_back("objects/" + key + ": untranslated");
        else if (Tags(translated->second) != Tags(text))
            faults.push_back("objects/" + key + ": other tags");
    }
    for (const auto& [key, text] : ru.objTexts)
        if (!en.objTexts.count(key)) faults.push_back("objects/" + key + ": not in en");
    return faults;
}

// Texts whose English wording is a printf format and whose Russian one
// takes other conversions, or the same in another order.
std::vector<std::string> FormatMismatches(const LangText& en, const LangText& ru)
{
    std::vector<std::string> faults;
    for (const Section& section : kSections) {
        for (const auto& [key, container] : en.*section.member) {
            const TextContainer* translated = (ru.*section.member).Find(key);
            if (!translated) continue;
            for (const auto& [elementKey, element] : container) {
                const TextElement* t = translated->Find(elementKey);
                if (!t) continue;
                for (const Field& field : kFields) {
                    std::string want, got;
                    if (!KESL::PrintfArgKinds((element.*field.text).c_str(), want)) continue;
                    if (!KESL::PrintfArgKinds((t->*field.text).c_str(), got) || got != want)
                        faults.push_back(std::string(section.name) + "/" + key + "/" + elementKey + ": " +
                                         field.name + " takes \"" + got + "\", not \"" + want + "\"");
                }
            }
        }
    }
    return faults;
}

// Words an alert may say the same in both languages.
const std::set<std::string> kSameInBoth = {"OK"};

// Every keyed alert of the program and of the English file whose Russian
// text is missing or is the English one.
std::vector<std::string> AlertsLeftEnglish(const LangText& en, const LangText& ru)
{
    std::set<std::string> keys;
    for (const TKeyedAlertText& alert : KeyedAlertTexts()) keys.insert(alert.key);
    if (const TextContainer* english = en.others.Find("alert"))
        for (const auto& [key, element] : *english) keys.insert(key);
    const TextContainer* english = en.others.Find("alert");
    const TextContainer* russian = ru.others.Find("alert");
    std::vector<std::string> faults;
    for (const std::string& key : keys) {
        const std::string at = "others/alert/" + key;
        const TextElement* source = english ? english->Find(key) : nullptr;
        const TextElement* translated = russian ? russian->Find(key) : nullptr;
        if (!source || source->name.empty())
            faults.push_back(at + ": no English text");
        else if (!translated || translated->name.empty())
            faults.push_back(at + ": no Russian text");
        else if (translated->name == source->name && !kSameInBoth.count(source->name))
            faults.push_back(at + ": the Russian text is the English one");
    }
    return faults;
}

TEST(ShippedTexts, TheCollectionOverTheShippedEnglishChangesNothing)
{
    SeededStore seed(Shipped("en"));
    const TProgramTexts collected = CollectProgramTexts(kDocument);
    ASSERT_TRUE(collected.texts) << collected.error;
    EXPECT_EQ(Changes(*collected.texts, Shipped("en")), std::vector<std::string>{});
    // The pages and the editor were reached.
    for (const char* form : {"MainForm", "FrameSol", "FrameRep", "FrameThr", "DlgTrans", "AlertFor", "Actions"})
        EXPECT_TRUE(collected.texts->forms.Find(form)) << form;
    EXPECT_FALSE(collected.texts->others.Find("undo_redo")->empty());
}

TEST(ShippedTexts, ALabelAddedToAWindowFailsTheGuardWithItsKey)
{
    SeededStore seed(Shipped("en"));
    // Added as if designed in: the window collects it as its start does.
    const auto plant = [](QWidget& window) {
        auto* form = dynamic_cast<TMainForm*>(&window);
        if (!form) return;
        auto* label = new QLabel(QStringLiteral("Planted label"), form);
        label->setObjectName(QStringLiteral("lblPlanted"));
        form->textComponents.Add(label, TextKind::Label);
        CurrentLanguage(form->langs)->ApplyForm(form->textComponents).CollectForm(form->textComponents);
    };
    const TProgramTexts collected = CollectProgramTexts(kDocument, plant);
    ASSERT_TRUE(collected.texts) << collected.error;
    EXPECT_EQ(Changes(*collected.texts, Shipped("en")),
              std::vector<std::string>{"forms/MainForm/lblPlanted: added"});
}

TEST(ShippedTexts, BothFilesLoadAndPassXmllint)
{
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        LangText lang(code);
        EXPECT_TRUE(lang.Load(kShipped + "/" + code));
        EXPECT_FALSE(lang.forms.empty());
        EXPECT_TRUE(XmllintAcceptsFile(kShipped + "/" + code + "/text.xml"));
    }
    EXPECT_EQ(Shipped("ru").charset, kCyrillicCharset);
    EXPECT_EQ(LangMulti::ToUtf8(Shipped("ru").name), "Русский");
}

TEST(ShippedTexts, RussianTranslatesEveryEnglishTextWithItsConversions)
{
    LangText en = Shipped("en");
    LangText ru = Shipped("ru");
    EXPECT_EQ(Untranslated(en, ru), std::vector<std::string>{});
    EXPECT_EQ(FormatMismatches(en, ru), std::vector<std::string>{});
    EXPECT_EQ(AlertsLeftEnglish(en, ru), std::vector<std::string>{});

    // A copy with the two conversions of a format swapped.
    LangText planted = ru;
    const std::string key = NumberedKey(0);
    planted.others["hints"][key].name = "%s: %d";
    LangText source = en;
    source.others["hints"][key].name = "%d: %s";
    EXPECT_EQ(FormatMismatches(source, planted),
              std::vector<std::string>{"others/hints/" + key + ": name takes \"si\", not \"is\""});
}

// An alert key the English file gains fails the guard until Russian says
// it in its own words; a word the same in both passes.
TEST(ShippedTexts, AnAlertKeyWithoutItsRussianTextFailsTheGuard)
{
    LangText en = Shipped("en");
    LangText ru = Shipped("ru");
    en.others["alert"]["planted"].name = "Planted alert.";
    EXPECT_EQ(AlertsLeftEnglish(en, ru), std::vector<std::string>{"others/alert/planted: no Russian text"});
    EXPECT_EQ(Untranslated(en, ru), std::vector<std::string>{"others/alert/planted: missing"});
    ru.others["alert"]["planted"].name = "Planted alert.";
    EXPECT_EQ(AlertsLeftEnglish(en, ru),
              std::vector<std::string>{"others/alert/planted: the Russian text is the English one"});
    en.others["alert"]["planted"].name = ru.others["alert"]["planted"].name = "OK";
    EXPECT_EQ(AlertsLeftEnglish(en, ru), std::vector<std::string>{});
    // A keyed alert of the program the English file lacks.
    LangText without = Shipped("en");
    TextContainer alerts;
    for (const auto& [key, element] : without.others["alert"])
        if (key != "can_close") alerts[key] = element;
    without.others["alert"] = alerts;
    EXPECT_EQ(AlertsLeftEnglish(without, ru), std::vector<std::string>{"others/alert/can_close: no English text"});
}

// The window of the shipped languages, switched to Russian through its
// menu, then given a solution page and a report page, as a user's would be.
TEST(ShippedTexts, UnderRussianTheWindowAndItsPagesShowTheRussianTexts)
{
    ClearSettings();
    ScriptedModal modal;
    TMainForm form;
    form.timerInit->SetEnabled(false);
    form.langs.baseFolder = kShipped;
    form.langs.LoadLanguages(kShipped);
    form.langs.OnBuildLanguageMenu();
    form.langMenuClick(nullptr);
    TMenuItem* russian = nullptr;
    for (int i = 0; i < form.mitmLang->Count(); ++i)
        if (form.langs[static_cast<std::size_t>(i)].code == "ru") russian = form.mitmLang->Items(i);
    ASSERT_TRUE(russian);
    form.langMenuClick(russian);
    ASSERT_EQ(form.langs.GetCurrentCode(), "ru");

    form.OpenExample(kDocument);
    TFrameSol* sol = form.FindFrameSol();
    ASSERT_TRUE(sol);
    ASSERT_TRUE(form.actBuildReport->Execute());
    TFrameRep* rep = form.FindFrameRep();
    ASSERT_TRUE(rep);
    ASSERT_TRUE(ProcessEventsUntil([rep] { return rep->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));

    LangText ru = Shipped("ru");
    const auto screen = [](const QString& text) { return TGridView::EngineText(text); };
    EXPECT_EQ(screen(form.mnFile->Caption()), ru.forms["MainForm"]["mnFile"].name);
    EXPECT_EQ(screen(form.actNewTask->Caption()), ru.forms["Actions"]["actNewTask"].name);
    EXPECT_EQ(screen(form.pageTask->Caption()), ru.forms["MainForm"]["_PageTask"].name);
    EXPECT_EQ(screen(sol->pageSolResume->Caption()), ru.forms["FrameSol"]["_PageSolResume"].name);
    const std::string styles = ru.forms["FrameRep"][ReportNodeDescriptors::Get(tnStepStyles).key].name;
    ASSERT_FALSE(styles.empty());
    EXPECT_NE(screen(rep->treeReport->Nodes().at(1)->text(0)).find(styles), std::string::npos);
    // Russian, not English under another name.
    EXPECT_NE(form.mnFile->Caption(), QString::fromStdString(Shipped("en").forms["MainForm"]["mnFile"].name));
    const QString caption = form.mnFile->Caption();
    EXPECT_TRUE(std::any_of(caption.begin(), caption.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; }))
        << caption.toStdString();

    form.pagerMain->SetActivePageIndex(0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/main-window-ru.png");
    ASSERT_TRUE(form.grab().save(path, "PNG"));
    std::cout << "main window picture under ru: " << path.toStdString() << std::endl;
    ClearSettings();
}

}  // namespace
