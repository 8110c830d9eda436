// The end of the program's start: the command line, the default task parts
// and the examples window, offered at start and from the Help menu; and the
// shipped example page with its links in the shown window.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/help/examp_form.h"
#include "app/platform/folders.h"
#include "app/platform/html_view.h"
#include "app/platform/links.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "support/clean_settings.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <QCheckBox>
#include <QDir>
#include <QTest>
#include <QTextBlock>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using namespace KESL::Q6D;
namespace fs = std::filesystem;
using testsupport::ClearSettings;
using testsupport::CleanSettings;

// A seam whose forms may do something while they are "shown".
class FormModal : public ScriptedModal {
public:
    // May stay empty, in which case forms are just answered as scripted. A test that sets it
    // changes it for all later forms, until it is set again.
    std::function<void(QDialog&)> onForm;
    // The hook runs before the scripted answer is given, so what it changes on the form is already
    // there when the caller goes on to read the form.
    int RunForm(QDialog& form) override
    {
        if (onForm) onForm(form);
        return ScriptedModal::RunForm(form);
    }
};

// Tests tell items apart by name alone; the sizes and the other numbers are the same for all of
// them.
Ptr<IItem> Item(const std::string& name) { return Ptr<IItem>(new Item3dImpl(name, 500, 400, 300, 2, 0x445566, 1.5)); }

std::string Names(const std::list<Ptr<IItem>>& items)
{
    std::string names;
    // The comma goes before every name but the first: a and b give "a,b", and an empty list gives
    // "".
    for (const Ptr<IItem>& item : items) names += (names.empty() ? "" : ",") + item->GetName();
    return names;
}

// A job document holding only vehicles or items of the given names.
void SavePart(const std::string& path, PartKind kind, const std::vector<std::string>& names)
{
    const Ptr<Objective> job(new Objective);
    // Cleared first so that the document holds the given names and nothing a new job may bring
    // along.
    job->GetVehicles()->Clear();
    job->GetItems()->Clear();
    for (const std::string& name : names) {
        if (kind == kPartVehicles) {
            job->GetVehicles()->push_back(job->NewVehicle(kKindContainer, name, Ptr<IVehicle>()));
        } else {
            job->GetItems()->push_back(Item(name));
        }
    }
    // The kind decides which part of the job is written. A failed ASSERT leaves only this helper,
    // so the calling test would go on without the file.
    ASSERT_EQ(job->Save(path.c_str(), kind, Ptr<Solution>(), 1), kStreamOk);
}

std::string VehicleNames(const Objective& job)
{
    std::string names;
    for (const Ptr<IVehicle>& vehicle : *job.GetVehicles()) names += (names.empty() ? "" : ",") + vehicle->GetName();
    return names;
}

// With no record under the key the result is nullopt, which equals no number, so a missing record
// fails a check and is not taken for 0.
std::optional<std::int32_t> RecordValue(const std::string& key, const char* value)
{
    TRegistry registry;
    if (!registry.OpenKey(AlertRecordKey(key), false)) return std::nullopt;
    return registry.ReadInteger(QString::fromLatin1(value));
}

class StartupTest : public ::testing::Test {
protected:
    // A window of its own per run, as each program start has.
    struct Start {
        // The test runs the start itself.
        explicit Start(const std::string& exeDir)
        {
            // Set before the start is run, because the shipped default parts are looked for in
            // this folder.
            form.exeDir = exeDir;
            // Several tests show the window and handle events before calling Run; with the timer
            // on, the start could already happen there, without the test's arguments.
            form.timerInit->SetEnabled(false);
        }
        TMainForm form;
    };
    // Puts a program path in front, as in a real command line, so the cases list only what follows
    // it. The timer's handler is called directly, which means the whole start, with any forms it
    // shows, is over when Run returns.
    void Run(TMainForm& form, QStringList args)
    {
        args.prepend(QString::fromStdString(dir.File("bin/quadrova-solo")));
        form.commandLine = args;
        form.timerInitTimer(form.timerInit);
    }
    QStringList Messages() const
    {
        QStringList texts;
        for (const TMessageRequest& m : modal.messages) texts << m.text;
        return texts;
    }

    // Members are destroyed in reverse order, so this one goes last. A Start is local to a test
    // body, and its window is gone before any of these.
    CleanSettings clean;
    FormModal modal;
    testsupport::ScratchDir dir{"startup"};
};

TEST_F(StartupTest, SwitchesOfTheCommandLine)
{
    struct Case {
        QStringList args;
        std::int32_t debug;
        std::string rest;
    };
    // The level is the leading whole number of the value: "-3" gives -3, " +12abc" gives 12, "x"
    // gives 0, and 99999999999 stops at 2147483647, the largest 32-bit value. A bare --debug means
    // 5. The last switch wins, so "--debug" and then "--debug=2" gives 2, and the other order
    // gives 5. Names are case-sensitive, as --DEBUG shows. An unknown switch and a path with
    // leading backslashes are passed over without a message.
    const std::vector<Case> cases = {
        {{"--debug=x"}, 0, ""},
        {{"--debug=-3"}, -3, ""},
        {{"--debug= +12abc"}, 12, ""},
        {{"--debug", "--debug=2"}, 2, ""},
        {{"--debug=2", "--debug"}, 5, ""},
        {{"--DEBUG"}, 0, ""},
        {{"--debug=99999999999"}, 2147483647, ""},
        {{"--rest_autosave="}, 0, ""},
        {{"--rest_autosave=/tmp/rest.xml", "--rest_autosave=/tmp/last.xml"}, 0, "/tmp/last.xml"},
        {{"-x", "\\\\srv\\a.q6d"}, 0, ""},
    };
    for (const Case& c : cases) {
        // The window is new for each case, but the seam is shared, so messages of the case before
        // would be counted again.
        modal.messages.clear();
        Start start(dir.Path());
        Run(start.form, c.args);
        EXPECT_EQ(start.form.debugLevel, c.debug) << c.args.join(' ').toStdString();
        EXPECT_EQ(start.form.restAutosave, c.rest) << c.args.join(' ').toStdString();
        EXPECT_TRUE(start.form.recentFiles.empty()) << c.args.join(' ').toStdString();
        EXPECT_TRUE(Messages().isEmpty()) << c.args.join(' ').toStdString();
        // The start must not turn its timer on again, or it would run a second time.
        EXPECT_FALSE(start.form.timerInit->Enabled());
    }
}

TEST_F(StartupTest, DocumentsOfTheCommandLineOpenInOrder)
{
    const std::string first = dir.File("first.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(first.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    const std::string vans = dir.File("vans.q6v");
    SavePart(vans, kPartVehicles, {"van a", "van b"});
    // Only a name; no file is ever written there.
    const std::string gone = dir.File("gone.q6d");
    // A separate copy of the same small job supplies the expected names, independent of what the
    // windows load.
    const Ptr<Objective> small = testsupport::SmallTaskJob();

    struct Case {
        QStringList args;
        QStringList messages;
        std::list<std::string> recent;
        std::string vehicles;
    };
    const QString q1 = QString::fromStdString(first), qv = QString::fromStdString(vans),
                  qg = QString::fromStdString(gone);
    // The third case shows that a file that cannot be opened gives its message, stays out of the
    // recent files and does not stop the documents after it. The switch between the two paths is
    // not taken for a document.
    const std::vector<Case> cases = {
        // An absolute path begins with "/" and is a document.
        {{q1}, {}, {first}, VehicleNames(*small)},
        // The second replaces what it holds, the vehicles; the items stay.
        // Taken in as an import, it is no document of the recent files.
        {{q1, qv}, {}, {first}, "van a,van b"},
        {{qg, "--debug", q1}, {qg + "\nCan't open file."}, {first}, VehicleNames(*small)},
    };
    for (const Case& c : cases) {
        modal.messages.clear();
        // Recent files stored by the case before would otherwise come up in the next window and
        // spoil the comparison.
        ClearSettings();
        Start start(dir.Path());
        Run(start.form, c.args);
        EXPECT_EQ(Messages(), c.messages) << c.args.join(' ').toStdString();
        EXPECT_EQ(start.form.recentFiles, c.recent) << c.args.join(' ').toStdString();
        EXPECT_EQ(VehicleNames(*start.form.job), c.vehicles) << c.args.join(' ').toStdString();
        EXPECT_EQ(Names(*start.form.job->GetItems()), Names(*small->GetItems())) << c.args.join(' ').toStdString();
    }
}

TEST_F(StartupTest, AHelpBuildFirstIsTheWholeRun)
{
    const std::string program = dir.File("prog");
    fs::create_directories(program);
    SavePart(program + "/def_veh.xml", kPartVehicles, {"shipped van"});
    const std::string task = dir.File("task.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(task.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    struct Case {
        QStringList args;
        bool helpRun;
    };
    // --gh counts only as the first argument, and it counts even with an empty value. In the third
    // case it comes second, so the run is an ordinary one with the default parts, the examples
    // window and level 5 from --debug.
    const std::vector<Case> cases = {
        {{"--gh=xx", QString::fromStdString(task), "--debug"}, true},
        {{"--gh=", QString::fromStdString(task)}, true},
        {{"--debug", "--gh=xx"}, false},
    };
    for (const Case& c : cases) {
        modal.forms.clear();
        // A remembered answer would keep the examples window away, and the ordinary run expects
        // exactly one form.
        ClearSettings();
        Start start(program);
        TAlertForm alertForm(start.form.langs, &start.form.ilistMain);
        TExampForm examples(start.form.langs, QUADROVA_PROGRAM_DIR);
        ASSERT_TRUE(examples.isLoaded);
        // Shown first, so that a hidden window afterwards can only be the work of the help run.
        start.form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&start.form));
        Run(start.form, c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(start.form.isVisible(), !c.helpRun) << what;
        // An empty list shows that a help run loads neither the task named after the switch nor
        // the default vehicles.
        EXPECT_EQ(VehicleNames(*start.form.job), c.helpRun ? "" : "shipped van") << what;
        EXPECT_EQ(start.form.fileName, "") << what;
        EXPECT_EQ(start.form.debugLevel, c.helpRun ? 0 : 5) << what;
        EXPECT_EQ(modal.forms.size(), c.helpRun ? 0u : 1u) << what;
    }
}

TEST_F(StartupTest, TheUsersDefaultPartWinsOverTheShippedOne)
{
    const std::string program = dir.File("prog");
    fs::create_directories(program);
    SavePart(program + "/def_itm.xml", kPartItems, {"shipped item"});
    SavePart(program + "/def_veh.xml", kPartVehicles, {"shipped van"});
    // This is the folder the program itself uses, not the scratch folder, so what is put there has
    // to be removed again.
    const std::string user = UserDataFolder().toStdString();
    fs::create_directories(user);
    SavePart(user + "/def_itm.xml", kPartItems, {"own item"});
    // A destructor does the removal, so it also happens when an assertion ends the test early. It
    // takes away the one file and leaves the folder.
    struct RemoveOwn {
        std::string path;
        ~RemoveOwn() { fs::remove(path); }
    } removeOwn{user + "/def_itm.xml"};

    Start start(program);
    // Must be gone afterwards: a default part replaces the items already in the job and does not
    // add to them.
    start.form.job->GetItems()->push_back(Item("before"));
    Run(start.form, {});
    EXPECT_EQ(Names(*start.form.job->GetItems()), "own item");
    // There are no vehicles of the user's own, so the shipped ones are taken. The choice is made
    // for each part by itself.
    EXPECT_EQ(VehicleNames(*start.form.job), "shipped van");
    EXPECT_TRUE(start.form.job->GetAlg());
    // And the grids show them.
    EXPECT_EQ(start.form.gridMngs.at(start.form.gridVeh)->GetCellValue(2, 3), "shipped van");
}

TEST_F(StartupTest, TheExamplesWindowIsOfferedUntilItsBoxIsTicked)
{
    Start start(dir.Path());
    TAlertForm alerts(start.form.langs, &start.form.ilistMain);
    TExampForm examples(start.form.langs, QUADROVA_PROGRAM_DIR, &start.form);
    ASSERT_TRUE(examples.isLoaded);
    // The question as it is recorded; the check of "Msg" below fails if the program's wording
    // differs from it.
    const std::string text = "Do you want load some examples?";

    // The first two fields set the scene, an answer stored beforehand and a tick made while the
    // window is up; shown and checked are what must come of it.
    struct Case {
        const char* name;
        std::optional<std::int32_t> remembered;
        bool tick, shown, checked;
    };
    const Case cases[] = {
        {"remembered", 1, false, false, true},
        {"shown, left", std::nullopt, false, true, false},
        {"shown, ticked", std::nullopt, true, true, true},
    };
    for (const Case& c : cases) {
        ClearSettings();
        modal.forms.clear();
        if (c.remembered) alerts.StoreAnswer("show_examp", *c.remembered, text, kAlertOk, true);
        // Ticks the box while the window counts as open, as a user would, so the tick is there
        // when the answer is recorded. The hook is set anew in each round because it refers to the
        // current case.
        modal.onForm = [&](QDialog& form) {
            if (&form == &examples && c.tick) examples.chkNotShow->setChecked(true);
        };
        Run(start.form, {});
        EXPECT_EQ(modal.forms.size(), c.shown ? 1u : 0u) << c.name;
        EXPECT_EQ(examples.chkNotShow->isChecked(), c.checked) << c.name;
        if (c.shown) {
            EXPECT_EQ(RecordValue("show_examp", "Value"), kAnswerOk) << c.name;
            EXPECT_EQ(RecordValue("show_examp", "Flags"), kAlertOk) << c.name;
            // In spite of its name the value is 1 when the box was ticked and the window is not to
            // come again, and 0 when it is still to be offered. The answer and its flags are
            // recorded either way.
            EXPECT_EQ(RecordValue("show_examp", "IsShow"), c.tick ? 1 : 0) << c.name;
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey(AlertRecordKey("show_examp"), false));
            EXPECT_EQ(registry.ReadString("Msg"), QString::fromStdString(text));
        }
    }

    // From the Help menu, whatever the record says, and recorded the same.
    modal.forms.clear();
    // The last case left the box ticked. The menu must open the window all the same, and taking
    // the tick away must bring the recorded value back to 0.
    modal.onForm = [&](QDialog&) { examples.chkNotShow->setChecked(false); };
    start.form.actHelpExamp->Update();
    ASSERT_TRUE(start.form.actHelpExamp->Execute());
    EXPECT_EQ(modal.forms.size(), 1u);
    EXPECT_EQ(RecordValue("show_examp", "IsShow"), 0);
    EXPECT_EQ(RecordValue("show_examp", "Value"), kAnswerOk);

    // Without its page the window is never offered.
    TExampForm empty(start.form.langs, dir.File("nowhere"));
    // The action goes off below although the first examples window still exists and has its page:
    // the window made last is the one that counts.
    EXPECT_FALSE(empty.isLoaded);
    start.form.actHelpExamp->Update();
    EXPECT_FALSE(start.form.actHelpExamp->isEnabled());
    modal.forms.clear();
    // With no record left, only the missing page can keep the window from being offered.
    ClearSettings();
    Run(start.form, {});
    EXPECT_TRUE(modal.forms.empty());
    EXPECT_TRUE(modal.messages.empty());
}

// The example links of a page's document, in page order, each once.
QStringList ExampleLinks(const THtmlView& view)
{
    QStringList links;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        // A block is split into fragments wherever the format changes, so one link may come up
        // several times with the same address; the test for contains drops the repeats. Plain text
        // has an empty address.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && !links.contains(href)) links << href;
        }
    }
    return links;
}

TEST_F(StartupTest, TheShippedExamplesOpenFromTheShownWindow)
{
    std::vector<QString> opened;
    // Takes the place of the system's way to open addresses, so no browser or mail program starts.
    // Returning true reports the address as opened.
    SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    // The opener refers to the local list above, so it must be unset before that list goes.
    // Declared after the list, this object is destroyed before it, also when an assertion ends the
    // test early.
    struct ResetOpener {
        ~ResetOpener() { SetUrlOpener({}); }
    } resetOpener;

    Start start(dir.Path());
    TAlertForm alerts(start.form.langs, &start.form.ilistMain);
    TExampForm examples(start.form.langs, QUADROVA_PROGRAM_DIR, &start.form);
    // Connects the two windows as the program would; the example's file name comes in here. The
    // main window is declared first and therefore outlives the examples window that calls it.
    examples.OnOpenExample = [&](const std::string& file) { start.form.OpenExample(file); };
    ASSERT_TRUE(examples.isLoaded);
    start.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&start.form));

    const QStringList links = ExampleLinks(*examples.htmlExamp);
    QStringList tasks;
    for (const QString& link : links) {
        if (link.startsWith("q6d:")) tasks << link;
    }
    // Stops the test here if the page has changed, since the loop and the last step below depend
    // on these links.
    ASSERT_EQ(tasks.size(), 2) << links.join(' ').toStdString();

    // Web and mail links leave the window open.
    examples.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&examples));
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/examples-window.png");
    ASSERT_TRUE(examples.grab().save(picture, "PNG"));
    std::cout << "examples window picture: " << picture.toStdString() << std::endl;
    for (const QString& link : links) {
        // Emits the view's own signal for each web and mail link, which saves finding its place on
        // the page. Task links are left for the next step.
        if (link.startsWith("http:") || link.startsWith("mailto:")) {
            Q_EMIT examples.htmlExamp->anchorClicked(QUrl(link));
        }
    }
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(examples.isVisible());

    // Each task opens without a message; the one with a loading shows it.
    for (const QString& task : tasks) {
        // Opening a task closes the examples window, so it is shown again for each one.
        examples.show();
        modal.messages.clear();
        // Without this a changed document would bring up the question about closing, which is
        // tested separately at the end.
        start.form.SetModified(0);
        Q_EMIT examples.htmlExamp->anchorClicked(QUrl(task));
        const std::string what = task.toStdString();
        EXPECT_FALSE(examples.isVisible()) << what;
        EXPECT_TRUE(Messages().isEmpty()) << what;
        // A new task with the example's content; the example stays shipped.
        EXPECT_EQ(start.form.fileName, "") << what;
        // The suggested name is the part behind the last slash, so a link ending in "/drums.q6d"
        // suggests "drums.q6d".
        EXPECT_EQ(start.form.suggestedName, task.mid(task.lastIndexOf('/') + 1).toStdString()) << what;
        EXPECT_FALSE(start.form.job->GetItems()->empty()) << what;
        EXPECT_EQ(start.form.job->Check(Ptr<Solution>(), nullptr, nullptr), kCheckOk) << what;
        // Page 0 is always there; a second page means that the file brought a result with it. That
        // page must then be in front, and of the two examples only the drums have one.
        const bool hasResult = start.form.pagerMain->PageCount() > 1;
        EXPECT_EQ(start.form.pagerMain->ActivePageIndex(), hasResult ? 1 : 0) << what;
        EXPECT_EQ(hasResult, task.endsWith("drums.q6d")) << what;
    }

    // On an edited document the question comes first; No goes on.
    start.form.SetModified(3);
    modal.formAnswers = {kAnswerNo};
    modal.forms.clear();
    Q_EMIT examples.htmlExamp->anchorClicked(QUrl(tasks[0]));
    // Just the question was asked. After No the example replaces the edited document, which leaves
    // the changed mark at 0 and, as before, no file name and no recent file.
    EXPECT_EQ(modal.forms.size(), 1u);
    EXPECT_EQ(RecordValue("can_close", "Flags"), kAlertYesNo);
    EXPECT_EQ(start.form.modified, 0);
    EXPECT_EQ(start.form.fileName, "");
    EXPECT_TRUE(start.form.recentFiles.empty());
}

}  // namespace
