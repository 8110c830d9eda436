// The Language menu of the main window: a switch at run time reaches the
// window, its task page, the result and report pages, the task grids, the
// alert window, the alert settings and the examples window, in a fixed
// order; a failure on the way ends it quietly; the text editor's edits are
// applied again; and the choice survives a restart.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_set_form.h"
#include "app/calc/soap_form.h"
#include "app/grids/grid_texts.h"
#include "app/grids/gmng_alg.h"
#include "app/grids/gmng_items.h"
#include "app/grids/gmng_vehicles.h"
#include "app/help/examp_form.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_label.h"
#include "app/platform/html_tree.h"
#include "app/platform/registry.h"
#include "app/report_pages/rep_frame.h"
#include "app/report_pages/report_nodes.h"
#include "app/shell/grid_mng_maker.h"
#include "app/solution/sol_frame.h"
#include "support/clean_settings.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace KESL::Q6D;
using testsupport::CleanSettings;

// Builds marked texts such as "ru:File", so that a caption shows by itself which language it came
// from.
std::string Text(const std::string& code, const char* what) { return code + ":" + what; }

// What the windows' text hooks and the task grids' text transfers were
// asked, as "<owner> apply" and "<owner> collect", with undoLock at each;
// the line named in throwAt throws.
struct Trace {
    std::vector<std::string> lines;
    // Runs parallel to lines: the entry at an index holds the lock's state when the line at the
    // same index was noted.
    std::vector<bool> locked;
    std::string throwAt;
    // Null until the fixture points it at the form's undoLock; until then each line is noted as
    // not locked.
    const bool* lock = nullptr;

    // The line is recorded before the throw, so after a failure the last line is the one that
    // failed. An empty throwAt matches no noted line and so switches the failures off.
    void Note(const std::string& line)
    {
        lines.push_back(line);
        locked.push_back(lock && *lock);
        if (line == throwAt) throw std::runtime_error(line);
    }
};

// Stands in front of a registry's hooks while it lives.
class TracedHooks : public TextHooks {
public:
    // The former hooks are read in the initializer list, before the body installs this object. The
    // other way round, inner_ would point to the object itself and each call would recurse without
    // end.
    TracedHooks(Trace& trace, std::string name, TComponentRegistry& registry)
        : trace_(trace), name_(std::move(name)), registry_(registry), inner_(registry.Hooks())
    {
        registry_.SetHooks(this);
    }
    // Writes to the registry, which therefore has to outlive this object.
    ~TracedHooks() override { registry_.SetHooks(inner_); }
    void ApplyTexts(TextContainer& container) override
    {
        // Noted before forwarding, so a planted failure also keeps the window's own hook from
        // running.
        trace_.Note(name_ + " apply");
        // A registry may have had no hooks before, in which case the call is only noted.
        if (inner_) inner_->ApplyTexts(container);
    }
    void CollectTexts(TextContainer& container) override
    {
        trace_.Note(name_ + " collect");
        if (inner_) inner_->CollectTexts(container);
    }

private:
    Trace& trace_;
    std::string name_;
    TComponentRegistry& registry_;
    TextHooks* inner_;
};

// Does for the grid managers what TracedHooks does for the windows, but by overriding: the
// managers take and give their texts through these two virtual methods, so there is no registry to
// hook into.
template <class Base>
class TracedTable : public Base {
public:
    TracedTable(Trace& trace, const char* name, IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel)
        : Base(host, std::move(job), grid, panel), trace_(trace), name_(name)
    {
    }
    void ApplyTexts(TextContainer& texts) override
    {
        trace_.Note(name_ + " apply");
        Base::ApplyTexts(texts);
    }
    void CollectTexts(TextContainer& texts) override
    {
        trace_.Note(name_ + " collect");
        Base::CollectTexts(texts);
    }

private:
    Trace& trace_;
    std::string name_;
};

// Given to the form in place of the usual maker, so the three task grids run with their real
// managers and are traced as well. The names passed here are those that the expected order of the
// switch is compared with.
class TracedMaker : public GridMngMaker {
public:
    explicit TracedMaker(Trace& trace) : trace_(trace) {}
    GridMng* MakeItems(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new TracedTable<GridMngItems>(trace_, "Items", host, std::move(job), grid, panel);
    }
    GridMng* MakeVehicles(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new TracedTable<GridMngVehicles>(trace_, "Vehicles", host, std::move(job), grid, panel);
    }
    GridMng* MakeAlg(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new TracedTable<GridMngAlg>(trace_, "AlgSettings", host, std::move(job), grid, panel);
    }

private:
    Trace& trace_;
};

// The container without the element under key.
void DropElement(TextContainer& container, const std::string& key)
{
    // Copies everything but the one element and then replaces the container. The container's own
    // fields are copied by hand, so a field added to TextContainer has to be added here too, or it
    // would be lost.
    TextContainer kept;
    kept.charset = container.charset;
    kept.name = container.name;
    kept.header = container.header;
    kept.footer = container.footer;
    for (const auto& [name, element] : container)
        if (name != key) kept[name] = element;
    container = kept;
}

// The shipped en and ru, each giving a few texts of every window its own
// wording ("<code>:<what>"), written into base with its default.lng.
struct LanguageFolder {
    // Both keys are looked up from the running program by the fixture. Tests that don't check the
    // column or the node put in any word, which just adds an entry that nobody reads.
    std::string columnKey;
    std::string nodeKey;
    bool ruHasPageTask = true;

    // The ASSERTs only leave this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void Write(const std::string& base) const
    {
        testsupport::WriteBytes(base + "/default.lng", "");
        for (const std::string code : {"en", "ru"}) {
            LangText lang(code);
            ASSERT_TRUE(lang.Load(std::string(QUADROVA_PROGRAM_DIR) + "/lang/" + code)) << code;
            // Has to come before the marked texts are set, and the condition below must match it:
            // indexing "_PageTask" would create the element again.
            if (code == "ru" && !ruHasPageTask) DropElement(lang.forms["MainForm"], "_PageTask");
            lang.forms["MainForm"]["mnFile"].name = Text(code, "File");
            if (code == "en" || ruHasPageTask)
                lang.forms["MainForm"]["_PageTask"] = TextElement(Text(code, "Task"), Text(code, "TaskHint"), 0);
            lang.forms["Actions"]["actNewTask"].name = Text(code, "New");
            lang.forms["FrameSol"]["_PageSolResume"].name = Text(code, "Summary");
            lang.forms["FrameRep"][nodeKey].name = Text(code, "Styles");
            lang.forms["AlertFor"]["ButtonOk"].name = Text(code, "Ok");
            lang.forms["AlertSet"]["ButtonCancel"].name = Text(code, "Cancel");
            lang.forms["ExampFor"]["btnOK"].name = Text(code, "Close");
            // An alert under a key of the tests' own, so ShowAlert can be checked without
            // depending on a real message.
            lang.others["alert"]["lang_probe"].name = Text(code, "Probe");
            lang.tables["itm"][columnKey].name = Text(code, "Column");
            // Each language is saved to a folder named after its code, next to default.lng.
            ASSERT_TRUE(lang.Save(base + "/" + code)) << code;
        }
    }
};

// The window's languages from base, as the start loads them.
void UseLanguages(TMainForm& form, const std::string& base)
{
    // The order matters: the languages are loaded before the menu is built from them, and the null
    // sender at the end applies the current language without choosing another.
    form.langs.baseFolder = base;
    form.langs.LoadLanguages(base);
    form.langs.OnBuildLanguageMenu();
    form.langMenuClick(nullptr);
}

TMenuItem* LanguageItem(TMainForm& form, const std::string& code)
{
    // Uses the index in the list as the index in the menu, so it relies on the menu showing the
    // languages in the same order. Null when the code isn't there.
    for (std::size_t i = 0; i < form.langs.size(); ++i)
        if (form.langs[i].code == code) return form.mitmLang->Items(static_cast<int>(i));
    return nullptr;
}

// The key of the items grid's first described column, and that column.
std::string FirstColumnKey(TMainForm& form, int& column)
{
    // Goes through the columns from the left and takes the first that has a description with a
    // key, because a text can only be stored under a key. If there is none, it returns "" and
    // leaves the column as it was.
    GridMng* items = form.gridMngs[form.gridItm];
    for (int col = 0; col < items->grid.AllColCount(); ++col) {
        const ObjGridColDescr* descr = items->GetColDescr(static_cast<std::uint8_t>(col));
        if (descr && !descr->key.empty()) {
            column = col;
            return descr->key;
        }
    }
    return std::string();
}

// Brings a text from the screen into the form in which the language store holds it, so both can be
// compared as plain strings.
std::string Screen(const QString& text) { return TGridView::EngineText(text); }

// Opens a window of each kind that a switch has to reach and traces their text hooks. Trace, maker
// and form depend on each other in that order, the other windows use the form's languages and
// images, and the hooks come last so that they are taken out while all the registries still exist.
class LanguageSwitchTest : public ::testing::Test {
protected:
    // The flag is a constructor argument because the language files are written in SetUp; a
    // derived fixture has to decide before that.
    explicit LanguageSwitchTest(bool ruHasPageTask = true)
    {
        trace.lock = &form.undoLock;
        folder.ruHasPageTask = ruHasPageTask;
        folder.columnKey = FirstColumnKey(form, column);
        folder.nodeKey = ReportNodeDescriptors::Get(tnStepStyles).key;
    }

    void SetUp() override
    {
        // Without a described column the check of the grid's title would have nothing to look for,
        // so the test stops here.
        ASSERT_FALSE(folder.columnKey.empty());
        ASSERT_NO_FATAL_FAILURE(folder.Write(dir.Path()));
        // The result page and the report page are added in this order, which makes them pages 1
        // and 2 of the pager; another test takes them by these numbers.
        auto* solPage = new TPagerPage(&form, form.pagerMain);
        sol = new TFrameSol(solPage, form.job->NewSolution("Result"), form.solPageCount++);
        sol->show();
        auto* repPage = new TPagerPage(&form, form.pagerMain);
        rep = new TFrameRep(repPage, sol, "default", Ptr<Report>(new Report));
        // Fills the report's tree, whose second node is read by ExpectShown.
        rep->ShowReport();
        rep->show();
        // Comes before the hooks are put in, so the first application of the texts isn't traced
        // for the windows.
        UseLanguages(form, dir.Path());
        hooks.emplace_back(new TracedHooks(trace, "MainForm", form.textComponents));
        hooks.emplace_back(new TracedHooks(trace, "FrameSol", sol->textComponents));
        hooks.emplace_back(new TracedHooks(trace, "FrameRep", rep->textComponents));
        hooks.emplace_back(new TracedHooks(trace, "AlertSet", alertSettings.textComponents));
        hooks.emplace_back(new TracedHooks(trace, "AlertFor", alerts.textComponents));
        hooks.emplace_back(new TracedHooks(trace, "ExampFor", examples.textComponents));
        // The grid managers have been noting since the form was built, so the trace is emptied to
        // hold only what a test itself causes.
        trace.lines.clear();
        trace.locked.clear();
    }

    void Switch(const std::string& code)
    {
        TMenuItem* item = LanguageItem(form, code);
        ASSERT_TRUE(item) << code;
        // Calls the handler with the menu item as its sender, which is how the handler learns the
        // chosen language.
        form.langMenuClick(item);
    }

    // The texts of the window and of each of the others by code: "" where a
    // window should show its language, the other code where not.
    struct Shown {
        std::string window, solution, report, items, alertSet, alert, examples;
    };
    void ExpectShown(const Shown& s)
    {
        EXPECT_EQ(Screen(form.mnFile->Caption()), Text(s.window, "File"));
        EXPECT_EQ(Screen(form.actNewTask->Caption()), Text(s.window, "New"));
        EXPECT_EQ(Screen(form.pageTask->Caption()), Text(s.window, "Task"));
        EXPECT_EQ(Screen(form.pageTask->Hint()), Text(s.window, "TaskHint"));
        EXPECT_EQ(Screen(sol->pageSolResume->Caption()), Text(s.solution, "Summary"));
        // Searched for and not compared as a whole, because the node's text may hold more than the
        // plain wording; the column title in the next check is treated the same way.
        EXPECT_NE(Screen(rep->treeReport->Nodes().at(1)->text(0)).find(Text(s.report, "Styles")), std::string::npos);
        EXPECT_NE(form.gridItm->Grid().Text(column, 0).find(Text(s.items, "Column")), std::string::npos);
        EXPECT_EQ(Screen(alertSettings.ButtonCancel->text()), Text(s.alertSet, "Cancel"));
        EXPECT_EQ(Screen(alerts.ButtonOk->text()), Text(s.alert, "Ok"));
        EXPECT_EQ(Screen(examples.btnOK->text()), Text(s.examples, "Close"));
        const std::string page = "/examp/" + s.examples + "/";
        // Checks that the folder ends in, say, "/examp/ru/". The length is compared first: the
        // sizes are unsigned, so for a shorter folder the difference would wrap and compare would
        // throw.
        EXPECT_TRUE(examples.folder.size() >= page.size() &&
                    examples.folder.compare(examples.folder.size() - page.size(), page.size(), page) == 0)
            << examples.folder;
    }
    // For the usual case in which each window shows the same language.
    static Shown All(const std::string& code) { return {code, code, code, code, code, code, code}; }

    CleanSettings clean;
    testsupport::ScratchDir dir{"lang-switch"};
    Trace trace;
    TracedMaker maker{trace};
    TMainForm form{nullptr, &maker};
    TAlertForm alerts{form.langs, &form.ilistMain};
    TAlertSetForm alertSettings{form.langs, &form.ilistMain, &form};
    TExampForm examples{form.langs, QUADROVA_PROGRAM_DIR, &form};
    LanguageFolder folder;
    int column = -1;
    TFrameSol* sol = nullptr;
    TFrameRep* rep = nullptr;
    std::vector<std::unique_ptr<TracedHooks>> hooks;
};

TEST_F(LanguageSwitchTest, TheMenuListsTheLanguagesAndChecksTheCurrentOne)
{
    ASSERT_EQ(form.mitmLang->Count(), 2);
    QStringList captions;
    std::vector<bool> checked;
    for (int i = 0; i < form.mitmLang->Count(); ++i) {
        captions << form.mitmLang->Items(i)->Caption();
        checked.push_back(form.mitmLang->Items(i)->Checked());
    }
    EXPECT_EQ(captions, QStringList({"English", QString::fromUtf8("Русский")}));
    // With clean settings English is the current language, which the tests after this one take as
    // their start.
    EXPECT_EQ(checked, (std::vector<bool>{true, false}));

    // Chosen as the user does, through the menu's entry.
    LanguageItem(form, "ru")->Shown()->trigger();
    EXPECT_EQ(form.langs.GetCurrentCode(), "ru");
    EXPECT_FALSE(form.mitmLang->Items(0)->Checked());
    EXPECT_TRUE(form.mitmLang->Items(1)->Checked());
}

TEST_F(LanguageSwitchTest, EveryOpenWindowTakesTheChosenLanguageAndBackAgain)
{
    ExpectShown(All("en"));
    ScriptedModal modal;
    // The way back is as important: each switch also collects the shown texts into a language, and
    // if it chose the wrong one, English would come back with Russian words.
    for (const std::string code : {"ru", "en"}) {
        SCOPED_TRACE(code);
        Switch(code);
        EXPECT_EQ(form.langs.GetCurrentCode(), code);
        ExpectShown(All(code));
        // Keyed alerts take the language's wording.
        form.ShowAlert("lang_probe", "Probe", kAlertOk);
        EXPECT_NE(Screen(alerts.HTMLLabelMsg->Html()).find(Text(code, "Probe")), std::string::npos);
        EXPECT_FALSE(form.undoLock);
    }
}

// Pages the program named from a default text follow the language, as does
// the connection dialog; a page the user named keeps its name.
TEST_F(LanguageSwitchTest, PagesNamedByTheProgramAndTheConnectionDialogFollowTheLanguage)
{
    ScriptedModal modal;
    TSoapForm soap(form.langs, &form.ilistMain, &form);
    TPagerPage* solPage = form.pagerMain->Pages(1);
    TPagerPage* repPage = form.pagerMain->Pages(2);
    // Records which hint text the caption was taken from, 24 for the solution and 26 for the
    // report; the page made further down gets no such mark.
    MarkDefaultCaption(solPage, 24);
    MarkDefaultCaption(repPage, 26);
    // The report has a name of its own besides the page's caption; it starts as the default
    // wording, and the switch has to renew both.
    rep->report->name = GetHintText(26);
    auto* named = new TPagerPage(&form, form.pagerMain);
    named->SetCaption(QStringLiteral("Mine"));
    new TFrameSol(named, form.job->NewSolution("Mine"), form.solPageCount++);
    for (const std::string code : {"ru", "en"}) {
        SCOPED_TRACE(code);
        Switch(code);
        // Read after the switch, so the expected words are those of the new language.
        const std::string solution = GetHintText(24);
        const std::string report = GetHintText(26);
        EXPECT_EQ(Screen(solPage->Caption()), solution);
        EXPECT_EQ(rep->report->name, report);
        // The report page's caption goes on after the name, so only its beginning is compared,
        // with the space that ends the name.
        EXPECT_EQ(Screen(repPage->Caption()).rfind(report + " ", 0), 0u) << Screen(repPage->Caption());
        EXPECT_NE(Screen(rep->treeReport->topLevelItem(0)->text(0)).find(report), std::string::npos);
        EXPECT_EQ(named->Caption(), QStringLiteral("Mine"));
        EXPECT_EQ(Screen(soap.windowTitle()), form.langs.FindLanguage(code)->forms["SoapForm"]["Caption"].name);
    }
    EXPECT_EQ(GetHintText(24), "Result");
    // Shows that the two languages have different titles; if they were equal, the check in the
    // loop would pass without any switch.
    EXPECT_NE(Screen(soap.windowTitle()), form.langs.FindLanguage("ru")->forms["SoapForm"]["Caption"].name);
}

TEST_F(LanguageSwitchTest, WindowsAreSwitchedInTheirOrderEachAppliedThenCollected)
{
    // These three fields have no counterpart on the screen. Collecting writes the shown name back
    // into the same element and mustn't reset them.
    TextElement& task = form.langs.FindLanguage("ru")->forms["MainForm"]["_PageTask"];
    task.check = true;
    task.img = 7;
    task.help = "kept";
    Switch("ru");
    // The main window comes first, then its pages, the task grids and last the separate windows.
    // Each owner is collected right after it is applied, before the next one is touched.
    const std::vector<std::string> expected = {
        "MainForm apply", "MainForm collect", "FrameSol apply",    "FrameSol collect",
        "FrameRep apply", "FrameRep collect", "Items apply",       "Items collect",
        "Vehicles apply", "Vehicles collect", "AlgSettings apply", "AlgSettings collect",
        "AlertSet apply", "AlertSet collect", "AlertFor apply",    "AlertFor collect",
        "ExampFor apply", "ExampFor collect"};
    EXPECT_EQ(trace.lines, expected);
    // Eighteen lines, each noted with the lock on: text changes during a switch mustn't be taken
    // for the user's edits.
    EXPECT_EQ(trace.locked, std::vector<bool>(expected.size(), true));
    EXPECT_FALSE(form.undoLock);
    // The language gained what it lacked: the undo texts and the grids'
    // other columns among them.
    LangText& ru = *CurrentLanguage(form.langs);
    // These texts weren't planted, so they show that collecting also fills in what the language
    // file didn't hold.
    EXPECT_FALSE(ru.others["undo_redo"].empty());
    EXPECT_GT(ru.tables["itm"].size(), 1u);
    EXPECT_TRUE(ru.forms["AlertFor"].Find("CheckBoxShow"));
    // The task page's element keeps what the window does not show.
    const TextElement& collected = ru.forms["MainForm"]["_PageTask"];
    EXPECT_EQ(collected.name, "ru:Task");
    EXPECT_TRUE(collected.check);
    EXPECT_EQ(collected.img, 7);
    EXPECT_EQ(collected.help, "kept");
    EXPECT_FALSE(ru.forms["MainForm"].name.empty());
}

TEST_F(LanguageSwitchTest, ADialogGivenToTheWindowIsSwitchedBeforeTheGrids)
{
    QDialog editor;
    editor.setObjectName(QStringLiteral("DlgTransl"));
    TComponentRegistry texts(&editor);
    auto* button = new QPushButton(QStringLiteral("Close"), &editor);
    button->setObjectName(QStringLiteral("butClose"));
    texts.Add(button, TextKind::Button);
    // Declared after the registry, so it is destroyed first and can still put the former hooks
    // back.
    TracedHooks traced(trace, "DlgTransl", texts);
    form.textEditor = {&editor, &texts};
    // The dialog is named DlgTransl, but its texts are kept under "DlgTrans", the first eight
    // letters. Under the full name they wouldn't be found.
    CurrentLanguage(form.langs)->forms["DlgTrans"]["butClose"].name = "en:Close";
    form.langs.FindLanguage("ru")->forms["DlgTrans"]["butClose"].name = "ru:Close";

    Switch("ru");
    EXPECT_EQ(button->text(), QString("ru:Close"));
    // Gives the end of the trace for a line that is missing, so a lost "FrameRep collect" fails
    // the comparison below.
    const auto at = [&](const char* line) { return std::find(trace.lines.begin(), trace.lines.end(), line); };
    EXPECT_LT(at("FrameRep collect"), at("DlgTransl apply"));
    // No other line may come in between: the dialog is the last to be switched before the grids.
    EXPECT_EQ(at("DlgTransl collect") + 1, at("Items apply"));
}

TEST_F(LanguageSwitchTest, TheCurrentItemOrAnotherSenderChangesNothing)
{
    QObject stranger;
    // Unlike the null sender, which applies the current language again, none of these three may
    // apply anything.
    const std::vector<std::pair<const char*, QObject*>> senders = {
        {"current item", LanguageItem(form, "en")}, {"no menu item", &stranger}, {"another menu's item", form.mnFile}};
    for (const auto& [what, sender] : senders) {
        SCOPED_TRACE(what);
        // A planted caption serves as the probe: had any texts been applied, it would read
        // "en:Task" again.
        form.pageTask->SetCaption(QStringLiteral("by hand"));
        form.langMenuClick(sender);
        EXPECT_EQ(form.pageTask->Caption(), QString("by hand"));
        EXPECT_EQ(form.langs.GetCurrentCode(), "en");
        EXPECT_TRUE(LanguageItem(form, "en")->Checked());
        EXPECT_FALSE(LanguageItem(form, "ru")->Checked());
        EXPECT_TRUE(trace.lines.empty());
        EXPECT_FALSE(form.undoLock);
    }
}

TEST_F(LanguageSwitchTest, AFailingHookEndsTheSwitchQuietlyWhereItStands)
{
    struct Case {
        const char* throwAt;
        Shown shown;
    };
    // The languages are listed in the order of Shown: window, solution, report, items, alert
    // settings, alert, examples. A failure in "FrameRep apply" leaves the first two in Russian.
    // One in "Vehicles apply" comes after the items, so four have changed. In "AlertFor collect"
    // the alert already has its new text, and only the examples window stays English.
    const Case cases[] = {
        {"FrameRep apply", {"ru", "ru", "en", "en", "en", "en", "en"}},
        {"Vehicles apply", {"ru", "ru", "ru", "ru", "en", "en", "en"}},
        {"AlertFor collect", {"ru", "ru", "ru", "ru", "ru", "ru", "en"}},
    };
    ScriptedModal modal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throwAt);
        // Brings the windows left behind by the case before back to one language, so each case
        // starts from a full English state.
        Switch("en");
        ASSERT_EQ(form.langs.GetCurrentCode(), "en");
        ExpectShown(All("en"));

        trace.throwAt = c.throwAt;
        trace.lines.clear();
        Switch("ru");
        EXPECT_EQ(trace.lines.back(), c.throwAt);
        // The choice itself is kept although some windows didn't follow: current language and
        // check mark are both Russian.
        EXPECT_EQ(form.langs.GetCurrentCode(), "ru");
        EXPECT_TRUE(LanguageItem(form, "ru")->Checked());
        // The lock has to be released on the way out of the exception too, or it would stay on
        // after the failed switch.
        EXPECT_FALSE(form.undoLock);
        ExpectShown(c.shown);
        // Cleared for the next round, whose switch back to English has to run through all the
        // hooks.
        trace.throwAt.clear();
    }
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_TRUE(modal.forms.empty());
}

TEST_F(LanguageSwitchTest, TheSolutionNameIsTheLanguagesOwnOrTheDefault)
{
    TRegistry registry;
    // The name is kept under a key per language, here "Text-ru"; the second argument creates the
    // key, as it doesn't exist in clean settings.
    ASSERT_TRUE(registry.OpenKey(QString::fromLatin1(TRegistry::kProductKey) + "\\Text-ru", true));
    registry.WriteString(QStringLiteral("SolutionName"), QString::fromUtf8("Погрузка"));
    registry.CloseKey();

    // English comes second on purpose: it has no stored name, so the field must go back to the
    // default and not keep the Russian one.
    const std::pair<const char*, QString> cases[] = {
        {"ru", QString::fromUtf8("Погрузка")}, {"en", QStringLiteral("Result")}};
    for (const auto& [code, name] : cases) {
        Switch(code);
        EXPECT_EQ(form.edtSolName->text(), name) << code;
    }
}

TEST_F(LanguageSwitchTest, TheTextEditorsEditsReachTheWindowsWithoutASwitch)
{
    Switch("ru");
    QDialog editor;
    editor.setWindowTitle(QStringLiteral("Text editor"));
    // Only the window is set, without a registry of texts, so the action has a dialog to run but
    // nothing of its own to switch.
    form.textEditor.window = &editor;
    // The editor changes the store in place while it is shown.
    class EditingModal : public ScriptedModal {
    public:
        std::function<void()> edit;
        int RunForm(QDialog& dialog) override
        {
            // Runs while the dialog counts as open, so the edits are in the store before the
            // action goes on. The function must be set before any dialog is run, since calling an
            // empty one throws.
            edit();
            return ScriptedModal::RunForm(dialog);
        }
    } modal;
    modal.edit = [&] {
        LangText& ru = *CurrentLanguage(form.langs);
        ru.forms["MainForm"]["mnFile"].name = "ru:Edited";
        ru.forms["FrameSol"]["_PageSolResume"].name = "ru:EditedSummary";
    };
    // After the editor even the caption set by hand is replaced, so the texts are applied in full
    // although the language is the same; choosing the current menu item wouldn't do that.
    form.pageTask->SetCaption(QStringLiteral("by hand"));
    form.actTextEdit->Execute();

    EXPECT_EQ(modal.forms, std::vector<QString>{"Text editor"});
    EXPECT_EQ(form.mnFile->Caption(), QString("ru:Edited"));
    EXPECT_EQ(sol->pageSolResume->Caption(), QString("ru:EditedSummary"));
    EXPECT_EQ(form.pageTask->Caption(), QString("ru:Task"));
    EXPECT_EQ(form.langs.GetCurrentCode(), "ru");
    EXPECT_FALSE(LanguageItem(form, "en")->Checked());
    EXPECT_TRUE(LanguageItem(form, "ru")->Checked());
    EXPECT_FALSE(form.undoLock);
}

class LanguageWithoutTaskPageTest : public LanguageSwitchTest {
protected:
    // Passes false, so the Russian file is written without the task page's element while the
    // English one keeps it.
    LanguageWithoutTaskPageTest() : LanguageSwitchTest(false) {}
};

TEST_F(LanguageWithoutTaskPageTest, TheTaskPageKeepsItsTextsAndTheLanguageLearnsThem)
{
    // Looks with Find and not by index, because indexing would create the very element that has to
    // be missing.
    ASSERT_FALSE(form.langs.FindLanguage("ru")->forms["MainForm"].Find("_PageTask"));
    Switch("ru");
    // The page has nothing to take from Russian and keeps its English texts. Collecting then
    // writes these into the Russian store, which is why the element exists below.
    EXPECT_EQ(form.pageTask->Caption(), QString("en:Task"));
    EXPECT_EQ(form.pageTask->Hint(), QString("en:TaskHint"));
    const TextElement* learnt = CurrentLanguage(form.langs)->forms["MainForm"].Find("_PageTask");
    ASSERT_TRUE(learnt);
    EXPECT_EQ(learnt->name, "en:Task");
    EXPECT_EQ(learnt->desc, "en:TaskHint");
    // Only the missing element stays English; the rest of the same window has switched.
    EXPECT_EQ(Screen(form.mnFile->Caption()), "ru:File");
}

TEST(LanguageChoice, SurvivesARestartInTheSameConfigFolder)
{
    CleanSettings clean;
    testsupport::ScratchDir dir("lang-restart");
    LanguageFolder folder;
    folder.columnKey = "unused";
    folder.nodeKey = "unused";
    ASSERT_NO_FATAL_FAILURE(folder.Write(dir.Path()));
    {
        // The first window lives in a block of its own, so it is gone before the next one is built
        // and only the settings can carry the choice over.
        TMainForm form;
        UseLanguages(form, dir.Path());
        ASSERT_EQ(form.langs.GetCurrentCode(), "en");
        form.langMenuClick(LanguageItem(form, "ru"));
        // Called directly in place of closing a shown window.
        form.FormClose(&form);
    }
    TMainForm next;
    UseLanguages(next, dir.Path());
    // No menu item was clicked in this window, so Russian can only come from the settings; without
    // them it would start in English, as the first one did.
    EXPECT_EQ(next.langs.GetCurrentCode(), "ru");
    EXPECT_TRUE(LanguageItem(next, "ru")->Checked());
    EXPECT_FALSE(LanguageItem(next, "en")->Checked());
    EXPECT_EQ(next.pageTask->Caption(), QString("ru:Task"));
    EXPECT_EQ(next.mnFile->Caption(), QString("ru:File"));
}

TEST(LanguageChoice, APictureOfTheWindowInRussian)
{
    CleanSettings clean;
    testsupport::ScratchDir dir("lang-picture");
    TMainForm form;
    LanguageFolder folder;
    int column = -1;
    // The key has to come from this form, so the form is built before the files are written; the
    // column itself isn't needed here.
    folder.columnKey = FirstColumnKey(form, column);
    folder.nodeKey = "unused";
    ASSERT_NO_FATAL_FAILURE(folder.Write(dir.Path()));
    UseLanguages(form, dir.Path());
    form.langMenuClick(LanguageItem(form, "ru"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Lets pending layout and painting finish, so the picture shows the final state.
    QCoreApplication::processEvents();
    // main-window-ru.png is the shipped Russian's.
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/main-window-ru-planted.png");
    ASSERT_TRUE(form.grab().save(path, "PNG"));
    std::cout << "main window in planted Russian: " << path.toStdString() << std::endl;
    EXPECT_EQ(form.pageTask->Caption(), QString("ru:Task"));
}

}  // namespace
