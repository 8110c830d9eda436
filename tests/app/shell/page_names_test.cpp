// A page's name the program made is a text of the language: a result run
// under one language and saved reads in the language of whoever opens the
// document, and follows every switch; a name the user typed stays as typed.
#include <QLineEdit>
#include <gtest/gtest.h>
#include <string>

#include "app/lang/lang.h"
#include "app/platform/action.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/shell/main_form.h"
#include "app/solution/sol_frame.h"
#include "support/clean_settings.h"
#include "support/event_wait.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"

namespace {

using testsupport::ClearSettings;
const std::string kShipped = QUADROVA_PROGRAM_DIR "/lang";
const std::string kDrums = QUADROVA_PROGRAM_DIR "/examp/en/drums.q6d";
constexpr int kCalculationBoundMs = testsupport::kWorkBoundMs;

// The program with the shipped languages, in the one of the code.
class Program {
public:
    explicit Program(const std::string& code)
    {
        form.timerInit->SetEnabled(false);
        form.langs.baseFolder = kShipped;
        form.langs.LoadLanguages(kShipped);
        form.langs.OnBuildLanguageMenu();
        Switch(code);
    }

    void Switch(const std::string& code)
    {
        for (int i = 0; i < form.mitmLang->Count(); ++i)
            if (form.langs[static_cast<std::size_t>(i)].code == code) form.langMenuClick(form.mitmLang->Items(i));
        if (form.langs.GetCurrentCode() != code) form.langMenuClick(nullptr);
        ASSERT_EQ(form.langs.GetCurrentCode(), code);
    }

    // The caption of the one result page.
    QString ResultCaption()
    {
        EXPECT_EQ(form.pagerMain->PageCount(), 2);
        return form.pagerMain->PageCount() > 1 ? form.pagerMain->Pages(1)->Caption() : QString();
    }

    TMainForm form;
};

TEST(PageNames, AResultRunInRussianReopensInEnglishAsResultAndATypedNameStays)
{
    struct Case {
        // Typed into the solution name; empty for the program's name.
        QString typed;
        QString russian, english;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("Результат"), QStringLiteral("Result")},
        {QStringLiteral("Рейс 7"), QStringLiteral("Рейс 7"), QStringLiteral("Рейс 7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ClearSettings();
        ScriptedModal modal;
        testsupport::ScratchDir dir("page-names");
        const QString saved = QString::fromStdString(dir.File("run.q6d"));
        {
            Program russian("ru");
            TMainForm& form = russian.form;
            form.OpenExample(kDrums);
            if (!c.typed.isEmpty()) form.edtSolName->setText(c.typed);
            ASSERT_TRUE(form.actRun->Execute());
            TFrameSol* sol = form.FindFrameSol();
            ASSERT_TRUE(sol);
            ASSERT_TRUE(ProcessEventsUntil([sol] { return sol->GetState() == q6dStateFinished; }, kCalculationBoundMs));
            EXPECT_EQ(russian.ResultCaption(), c.russian);
            modal.fileAnswers.push_back(saved);
            ASSERT_TRUE(form.actSaveAs->Execute());
            ASSERT_EQ(form.modified, 0) << "not saved";
        }
        // Another start, in English.
        Program english("en");
        ASSERT_TRUE(english.form.OpenDocument(saved.toStdString().c_str()));
        EXPECT_EQ(english.ResultCaption(), c.english);
        english.Switch("ru");
        EXPECT_EQ(english.ResultCaption(), c.russian);
        english.Switch("en");
        EXPECT_EQ(english.ResultCaption(), c.english);
        EXPECT_TRUE(modal.messages.empty());
    }
    ClearSettings();
}

}  // namespace
