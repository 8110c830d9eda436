/*
 * Checks that the main window acts as the host behind CalcHost(), SolHost() and RepHost() for as
 * long as it exists, and that pages built meanwhile receive the window's own actions, images and
 * undo list. Each host test reads the accessor before, inside and after a nested scope that owns
 * the window, so those braces are part of the check. The last test fills a SoapError and compares
 * the message that what() builds from the current language's "soap_error" texts. Missing texts are
 * entered there as defaults and stay, so its later assertions depend on the cases run before them.
 */
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/calc/calc_host.h"
#include "app/calc/soap_error.h"
#include "app/platform/html_label.h"
#include "app/platform/tool_bar.h"
#include "app/report_pages/rep_frame.h"
#include "app/report_pages/rep_host.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_host.h"
#include "support/scripted_modal.h"
#include "support/alert_runner.h"

#include <QToolButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(MainFormCalcHost, TheWindowServesTheCalculationPagesWhileItLives)
{
    // A window left alive by an earlier test in the same process would already show here.
    EXPECT_EQ(CalcHost(), nullptr);
    {
        AlertRunner runner;
        TMainForm form;
        // Built on the window's languages and images, so it is declared after the window and
        // destroyed before it.
        TAlertForm alerts(form.langs, &form.ilistMain);
        EXPECT_EQ(CalcHost(), static_cast<ICalcHost*>(&form));
        EXPECT_FALSE(CalcServerToggled());
        form.actServer->SetChecked(true);
        EXPECT_TRUE(CalcServerToggled());
        form.debugLevel = 5;
        EXPECT_EQ(CalcDebugLevel(), 5);

        // The alert takes the language's text of its key.
        form.langs[form.langs.current].others["alert"]["calc_error"].name = "Wrong result.";
        runner.formAnswers = {kAnswerOk};
        EXPECT_EQ(CalcAlert("calc_error", "Incorrect result of calculation.", kAlertOk), kAnswerOk);
        EXPECT_EQ(runner.shown, std::vector<QString>{QStringLiteral("Wrong result.")});

        // The key has no text yet: the passed default is returned and also entered in the
        // language, which the next line reads back.
        EXPECT_EQ(ServerErrorText("e_host", "No server."), "No server.");
        EXPECT_EQ(form.langs[form.langs.current].others["soap_error"]["e_host"].name, "No server.");
    }
    // The toggle and level 5 set above lived in the window. Without it the helpers fall back to
    // false, 0, Cancel and the caller's own text.
    EXPECT_EQ(CalcHost(), nullptr);
    EXPECT_FALSE(CalcServerToggled());
    EXPECT_EQ(CalcDebugLevel(), 0);
    EXPECT_EQ(CalcAlert("calc_error", "text", kAlertOk), kAnswerCancel);
    EXPECT_EQ(ServerErrorText("unknown", "Unknown error."), "Unknown error.");
}

TEST(MainFormSolHost, TheWindowServesTheSolutionPagesWhileItLives)
{
    EXPECT_EQ(SolHost(), nullptr);
    {
        ScriptedModal runner;
        TMainForm form;
        ASSERT_EQ(SolHost(), static_cast<ISolHost*>(&form));
        EXPECT_EQ(SolHost()->SolImages(), &form.ilistMain);

        // A page's tool bar carries the window's actions, the report
        // templates dropping down from Build Report.
        QWidget page;
        // Declared after its parent widget and therefore destroyed first, as Qt requires of a
        // child on the stack.
        TFrameSol frame(&page, Ptr<KESL::Q6D::Solution>(), 1);
        std::vector<QAction*> actions;
        QToolButton* report = nullptr;
        for (QToolButton* button : frame.tbarSol->findChildren<QToolButton*>()) {
            if (!button->defaultAction()) continue;
            actions.push_back(button->defaultAction());
            if (button->defaultAction() == form.actBuildReport) report = button;
        }
        // Compared by pointer and in order: the bar must hold the window's own action objects, so
        // enabling or disabling one there reaches the page too.
        EXPECT_EQ(actions, (std::vector<QAction*>{form.actRestoreTask, form.actBuildReportDef, form.actBuildReport,
                                                  form.actDebugCheck}));
        ASSERT_TRUE(report);
        EXPECT_EQ(report->menu(), form.pmenuRTemplate->Menu());
        EXPECT_EQ(frame.pagerSol->Images(), &form.ilistMain);

        SolHost()->SolModified(4);
        EXPECT_EQ(form.modified, 4);
        SolHost()->SolCalcError();
        ASSERT_EQ(runner.messages.size(), 1u);
        EXPECT_EQ(runner.messages[0].icon, TMsgIcon::Error);
        EXPECT_TRUE(runner.messages[0].text.startsWith(QStringLiteral("Result of calculation is incorrent.")));
    }
    EXPECT_EQ(SolHost(), nullptr);
}

TEST(MainFormRepHost, TheWindowServesTheReportPagesWhileItLives)
{
    EXPECT_EQ(RepHost(), nullptr);
    {
        ScriptedModal runner;
        TMainForm form;
        ASSERT_EQ(RepHost(), static_cast<IRepHost*>(&form));
        EXPECT_EQ(RepHost()->RepImages(), &form.ilistMain);
        EXPECT_EQ(&RepHost()->RepUndo(), &form.undoRedo);

        QWidget page;
        TFrameRep frame(&page, nullptr, "", Ptr<KESL::Q6D::Report>(new KESL::Q6D::Report));
        std::vector<QAction*> actions;
        for (QToolButton* button : frame.tbarReport->findChildren<QToolButton*>()) {
            if (button->defaultAction()) actions.push_back(button->defaultAction());
        }
        EXPECT_EQ(actions, (std::vector<QAction*>{form.actRebuildReport, form.actLoadRTemplate,
                                                  form.actSaveRTemplate, form.actRepHTM}));
        RepHost()->RepModified(5);
        EXPECT_EQ(form.modified, 5);

        // Templates lie per language, the user's beside the edited languages.
        form.langs.baseFolder = "/base";
        for (std::size_t i = 0; i < form.langs.size(); ++i) {
            form.langs.current = static_cast<std::int32_t>(i);
            const std::string code = form.langs[i].code;
            // With a language of code "en" current, the two folders are /base/en/reports/ and the
            // user's language folder followed by /en/reports/.
            EXPECT_EQ(form.GetLanguageCode(), code);
            EXPECT_EQ(RepHost()->RepReportsDir(), "/base/" + code + "/reports/");
            EXPECT_EQ(RepHost()->RepUserReportsDir(), LangMulti::UserLanguageFolder() + "/" + code + "/reports/");
        }
        form.langs.baseFolder.clear();
        // An empty base folder must give an empty path; joining the parts regardless would point
        // at the root of the file system.
        EXPECT_EQ(form.GetReportsDir(), "");
    }
    EXPECT_EQ(RepHost(), nullptr);
}

TEST(SoapError, MessagesInTheUsersLanguage)
{
    TMainForm form;
    TextContainer& texts = form.langs[form.langs.current].others["soap_error"];
    texts["q6d_user_pass"].name = "Wrong user name or password for our server.";
    texts["user_pass"].name = "Wrong user name or password.";

    const std::string own = "https://" + std::string(kDefaultServerHost) + "/soap";
    const std::string other = "https://calc.other.example/soap";
    struct Case {
        const char* name;
        std::string code, text, address;
        int withHeader;
        std::string expected;
    };
    const std::string header = "Error SOAP-connection to " + other + " for ann<hr>";
    // For user_pass the address decides between two translated texts, and both beat the server's
    // "Bad login". An untranslated code falls back to the server's text, then to the code itself
    // as with E42, then to "Unknown error."
    const Case cases[] = {
        {"nothing sent", "", "", other, 1, header + "Unknown error."},
        {"no code", "", "Server busy.", other, 1, header + "Server busy."},
        {"own server's user_pass", "user_pass", "Bad login", own, 1,
         "Error SOAP-connection to " + own + " for ann<hr>Wrong user name or password for our server."},
        {"other server's user_pass", "user_pass", "Bad login", other, 1, header + "Wrong user name or password."},
        {"untranslated code", "quota", "Quota used up.", other, 1, header + "Quota used up."},
        {"code alone", "E42", "", other, 1, header + "E42"},
        {"without header", "", "Server busy.", other, 0, "Server busy."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoapError error;
        error.code = c.code;
        error.text = c.text;
        error.address = c.address;
        error.user = "ann";
        error.withHeader = c.withHeader;
        // The fields are set after construction, so what() has to compose the text when called;
        // message is compared after that call.
        EXPECT_EQ(std::string(error.what()), c.expected);
        EXPECT_EQ(error.message, c.expected);
        const SoapError copy = error;
        EXPECT_EQ(std::string(copy.what()), c.expected);
    }

    // Each default enters once; later defaults do not replace it.
    EXPECT_EQ(texts["unknown"].name, "Unknown error.");
    EXPECT_EQ(texts["header"].name, kSoapHeader);
    EXPECT_EQ(texts["q6d_header"].name, kSoapHeader);
    EXPECT_EQ(texts["quota"].name, "Quota used up.");
    // The "untranslated code" case above entered "Quota used up." under this key, so it wins over
    // "Another text."
    SoapError again;
    again.code = "quota";
    again.text = "Another text.";
    again.withHeader = 0;
    EXPECT_STREQ(again.what(), "Quota used up.");

    // A translated header must take three texts, or the built-in one is used.
    SoapError fallback;
    fallback.address = other;
    fallback.user = "ann";
    // The first format takes address, user and message. The second has three specifiers too, but
    // %d and %n do not take strings, and the third asks for a fourth argument that is not there.
    for (const auto& [translation, expected] : std::vector<std::pair<std::string, std::string>>{
             {"%s / %s: %s", other + " / ann: Unknown error."},
             {"%d %s %n", header + "Unknown error."},
             {"%s %s %s %s", header + "Unknown error."},
         }) {
        texts["header"].name = translation;
        // The same object is asked again under each header, so a text kept from an earlier call
        // would fail here.
        EXPECT_EQ(std::string(fallback.what()), expected) << translation;
    }
}

}  // namespace
