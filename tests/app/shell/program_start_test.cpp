// The program's start through the start function that main uses: the
// windows in their order, numbers under a decimal-comma locale, exceptions
// that leave a handler or the start; and the Help, Settings and Run actions
// of the main window reached from there.
#include "app/shell/program_start.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_set_form.h"
#include "app/calc/q6d_thread.h"
#include "app/calc/soap_form.h"
#include "app/grids/grid_texts.h"
#include "app/help/about_box.h"
#include "app/help/examp_form.h"
#include "app/platform/application.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/links.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/platform/tool_bar.h"
#include "app/report_pages/dlg_report.h"
#include "app/shell/main_form.h"
#include "app/solution/sol_frame.h"
#include "support/clean_settings.h"
#include "support/comma_locale.h"
#include "support/event_wait.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace {

using namespace KESL::Q6D;
using testsupport::ClearSettings;

// CreateProgramWindows returns an object that owns the windows, and the tests follow the window
// globals from their making until that object is released. A scripted modal takes the place of
// message boxes and dialogs, so an action or a thrown exception is judged by the requests it left
// there. The tests of single actions share a fixture that makes the windows through the same
// function, keeps the settings clean and hands out the messages shown since the last look.
TEST(ProgramStart, TheWindowsAreMadeInTheirOrderEachInItsGlobal)
{
    ScriptedModal modal;
    std::vector<std::string> made;
    std::vector<QWidget*> windows;
    auto program = CreateProgramWindows([&](QWidget& window) {
        made.push_back(window.objectName().toStdString());
        windows.push_back(&window);
    });
    EXPECT_EQ(made, (std::vector<std::string>{"MainForm", "DlgReport", "AboutBox", "AlertForm", "SoapForm",
                                              "AlertSetForm", "ExampForm"}));
    // Built only now, after the windows exist, and compared by address: each global must point to
    // the very window reported in its place.
    const std::vector<QWidget*> globals{MainForm, DlgReport, AboutBox, AlertForm, SoapForm, AlertSetForm, ExampForm};
    EXPECT_EQ(windows, globals);
    EXPECT_EQ(program->mainForm.get(), MainForm);
    EXPECT_TRUE(mainFormReady);
    // The About window opens the main window's help.
    EXPECT_TRUE(AboutBox->OnShowHelpTopic);
    // Releasing the owner must also empty the globals, or they would point to destroyed windows.
    program.reset();
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(DlgReport, nullptr);
    EXPECT_EQ(AboutBox, nullptr);
    EXPECT_EQ(AlertForm, nullptr);
    EXPECT_EQ(ExampForm, nullptr);
}

TEST(ProgramStart, NumbersKeepTheDecimalPointUnderACommaLocale)
{
    ScriptedModal modal;
    testsupport::ScratchDir dir("comma-locale");
    // In force before PrepareApplication is called, so that call has to bring the decimal point
    // back. With the comma still in effect, 1.5 would show as "1,500" below.
    CommaLocale comma;
    ASSERT_COMMA_LOCALE(comma);
    // What the program does once Qt took the environment's locale.
    PrepareApplication(*qApp);
    auto program = CreateProgramWindows();
    TGrid& grid = program->mainForm->gridItm->Grid();
    grid.SetFloatValue(1, 2, 1.5);
    EXPECT_EQ(grid.Text(1, 2), "1.500");

    const std::string path = dir.File("task.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Looks through the whole file for a comma between two digits, whatever element it stands in.
    EXPECT_FALSE(std::regex_search(text.str(), std::regex("[0-9],[0-9]")));
    // Shows that the file does hold fractions; without one the check above would prove nothing.
    EXPECT_TRUE(std::regex_search(text.str(), std::regex("[0-9]\\.[0-9]")));
}

TEST(ProgramStart, AnExceptionLeavingAHandlerIsShownAndTheLoopGoesOn)
{
    ScriptedModal modal;
    QWidget window;
    TActionList list(&window, nullptr);
    auto* action = new TAction(&list, QStringLiteral("actBroken"));
    int thrown = 0;
    action->OnExecute = [&thrown](TAction*) {
        // The counter picks the kind of exception: the first run throws a standard one with a
        // text, the second a plain int.
        if (thrown++ == 0) throw std::runtime_error("broken handler");
        throw 42;
    };
    bool after = false;
    // Started from timers, the handlers run inside the event loop and their exceptions leave
    // through it, not through this test's own calls. The third timer sets the flag only if the
    // loop outlived both.
    QTimer::singleShot(0, action, [action] { action->Execute(); });
    QTimer::singleShot(0, action, [action] { action->Execute(); });
    QTimer::singleShot(0, action, [&after] { after = true; });
    EXPECT_TRUE(QTest::qWaitFor([&after] { return after; }, testsupport::kEventBoundMs));
    ASSERT_EQ(modal.messages.size(), 2u);
    EXPECT_EQ(modal.messages[0].text, QStringLiteral("broken handler"));
    // An int carries no description, so the message is still shown but its text is empty.
    EXPECT_EQ(modal.messages[1].text, QString());
    for (const TMessageRequest& m : modal.messages) EXPECT_EQ(m.icon, TMsgIcon::Error);
}

TEST(ProgramStart, AFailedStartIsShownAndEndsWithAnErrorCode)
{
    ScriptedModal modal;
    // Without an exception the function's own result comes back unchanged, 0 as well as 3, and
    // nothing is shown.
    EXPECT_EQ(RunGuarded([] { return 0; }), 0);
    EXPECT_EQ(RunGuarded([] { return 3; }), 3);
    EXPECT_TRUE(modal.messages.empty());
    // Only a code other than 0 is asked for; its exact value is left open.
    EXPECT_NE(RunGuarded([]() -> int { throw std::runtime_error("no windows"); }), 0);
    EXPECT_NE(RunGuarded([]() -> int { throw 1; }), 0);
    ASSERT_EQ(modal.messages.size(), 2u);
    EXPECT_EQ(modal.messages[0].text, QStringLiteral("no windows"));
    EXPECT_EQ(modal.messages[1].text, QString());
}

class WindowActions : public ::testing::Test {
protected:
    WindowActions()
    {
        ClearSettings();
        // The start's own run stays out: it would replace the task a test loads.
        Form().timerInit->SetEnabled(false);
    }
    ~WindowActions() override
    {
        // A test's opener may hold references to that test's locals, which are gone by now, so it
        // is taken out before anything else.
        SetUrlOpener(nullptr);
        // The windows go before the settings are cleared, so whatever they store on their way out
        // is cleared too.
        program.reset();
        ClearSettings();
    }
    TMainForm& Form() { return *program->mainForm; }
    // Returns the texts in the engine's encoding and empties the list, so a second call reports
    // only what was shown in between. Keep the result if it is needed twice.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const TMessageRequest& m : modal.messages) texts.push_back(TGridView::EngineText(m.text));
        modal.messages.clear();
        return texts;
    }

    // Declared before the windows, so it is in place while they are made and is destroyed after
    // them.
    ScriptedModal modal;
    std::unique_ptr<TProgramWindows> program = CreateProgramWindows();
};

TEST_F(WindowActions, ServerModeShowsTheOnlineTipsAndRunsNoLocalWorker)
{
    TMainForm& form = Form();
    form.actServer->setVisible(true);
    form.actViewOnlineTbar->SetChecked(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(form.actServer->Execute());
    EXPECT_TRUE(form.actServer->Checked());
    EXPECT_TRUE(form.actViewOnlineTbar->isVisible());
    EXPECT_TRUE(form.tbarOnline->isVisible());

    testsupport::ScratchDir dir("server-run");
    const std::string path = dir.File("task.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    ASSERT_TRUE(form.LoadFile(path.c_str(), &kPartData));
    form.LoadGridsFromTask();
    ASSERT_TRUE(form.actRun->Execute());
    ASSERT_EQ(form.pagerMain->PageCount(), 2);
    ASSERT_TRUE(form.FindFrameSol(form.pagerMain->Pages(1)));
    // There is no event to wait for when something must not happen; the fixed pause gives a local
    // worker time to appear before the count is read.
    QTest::qWait(200);
    EXPECT_EQ(TQ6DThread::Running(), 0);

    // The same action switches the mode off again, and the online tool bar has to go with it.
    ASSERT_TRUE(form.actServer->Execute());
    EXPECT_FALSE(form.actServer->Checked());
    EXPECT_FALSE(form.actViewOnlineTbar->isVisible());
    EXPECT_FALSE(form.tbarOnline->isVisible());
}

TEST_F(WindowActions, GettingStartedOpensOnlyWebAndMailLinks)
{
    TMainForm& form = Form();
    std::vector<QString> opened;
    // Records the address and reports success, so no browser or mail program is started.
    SetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    // A reference into the current language's texts, where the action finds its address; what the
    // test writes here takes effect at the next Execute.
    TextElement& element = form.langs[static_cast<std::size_t>(form.langs.current)].forms["Actions"]["actHelpStart"];
    // With an empty address the action falls back to the built-in start page and also writes it
    // into the element, as the next checks show.
    element.help.clear();
    ASSERT_TRUE(form.actHelpStart->Execute());
    EXPECT_EQ(element.help, TMainForm::kStartPageAddress);
    EXPECT_EQ(opened, std::vector<QString>{QString::fromLatin1(TMainForm::kStartPageAddress)});
    EXPECT_TRUE(Messages().empty());

    const struct {
        const char* help;
        bool leaves;
    } cases[] = {{"file:///bin/sh", false}, {"/usr/bin/xterm", false}, {"help:start.htm", false},
                 {"mailto:start@example.org", true}, {"https://example.org/start", true}};
    for (const auto& c : cases) {
        opened.clear();
        element.help = c.help;
        ASSERT_TRUE(form.actHelpStart->Execute());
        EXPECT_EQ(opened.size(), c.leaves ? 1u : 0u) << c.help;
        // A refused address gives exactly one message, hint 31, and opens nothing; one that leaves
        // the program gives no message.
        EXPECT_EQ(Messages(), c.leaves ? std::vector<std::string>{} : std::vector<std::string>{GetHintText(31)})
            << c.help;
    }
}

TEST_F(WindowActions, ConnectionOpensTheConnectionDialog)
{
    TMainForm& form = Form();
    EXPECT_EQ(form.actSetServer->Caption(), QStringLiteral("&Connection"));
    form.actSetServer->setVisible(true);
    ASSERT_TRUE(form.actSetServer->Execute());
    EXPECT_EQ(modal.forms, std::vector<QString>{SoapForm->windowTitle()});
}

TEST_F(WindowActions, DebugCheckComplainsOnlyAboutAResultThatFailsItsCheck)
{
    TMainForm& form = Form();
    form.actDebugCheck->setVisible(true);
    // No result page is open yet, and the check has to stay silent.
    ASSERT_TRUE(form.actDebugCheck->Execute());
    EXPECT_TRUE(Messages().empty());

    auto* page = new TPagerPage(&form, form.pagerMain);
    Ptr<Solution> solution = testsupport::CalculatedSmallSolution();
    auto* frame = new TFrameSol(page, solution, form.solPageCount++);
    // The solution comes already calculated and no thread runs for this page, so the state is set
    // by hand.
    frame->SetState(q6dStateFinished);
    // FindFrameSol without an argument must find this frame, so its page is made the active one
    // first.
    form.pagerMain->SetActivePageIndex(page->PageIndex());
    ASSERT_EQ(form.FindFrameSol(), frame);
    ASSERT_TRUE(solution->CheckResult());
    ASSERT_TRUE(form.actDebugCheck->Execute());
    EXPECT_TRUE(Messages().empty());

    // One unit more in the task than was placed or left.
    Ptr<IItem> first = solution->task->GetItems()->front();
    // The item is shared with the solution's task, so the change reaches it: if 5 were ordered and
    // accounted for, the task now asks for 6 and the sums no longer agree.
    first->SetQuantity(first->GetQuantity() + 1);
    ASSERT_FALSE(solution->CheckResult());
    ASSERT_TRUE(form.actDebugCheck->Execute());
    // Held in a local because reading the messages empties them.
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Result of calculation is incorrent"), std::string::npos);

    // Without a result there is nothing to check.
    frame->solution = form.job->NewSolution("empty");
    ASSERT_TRUE(form.actDebugCheck->Execute());
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
