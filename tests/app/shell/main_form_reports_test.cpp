// Reports from the main window: the template menu over language folders of
// its own, building a report page from the active solution page, the print
// actions, and the step-style menus.
#include "app/shell/main_form.h"

#include "app/calc/q6d_thread.h"
#include "app/calc/thr_frame.h"
#include "app/platform/registry.h"
#include "app/report_pages/dlg_report.h"
#include "app/report_pages/rep_frame.h"
#include "app/report_pages/rep_host_fake.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/menu.h"
#include "app/platform/modal.h"
#include "app/platform/timer.h"
#include "app/solution/sol_frame.h"
#include "support/clean_settings.h"
#include "support/event_wait.h"
#include "support/pdf_tools.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"
#include "io/cp1251.h"
#include "job/objective.h"
#include "model/item_impl.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using namespace KESL::Q6D;
using testsupport::CleanSettings;

bool WaitUntil(const std::function<bool()>& done) { return ProcessEventsUntil(done, testsupport::kWorkBoundMs); }

class RecordingJob : public Objective {
public:
    std::vector<std::string> reportNames;
    Ptr<IReport> NewReport(const char* name) override
    {
        reportNames.emplace_back(name);
        return Objective::NewReport(name);
    }
};

// A window that tells the modified kinds it was given, the template names
// its report frames were made with, and the name and rest switch of the
// template each new frame read, before its first build.
class RecordingForm : public TMainForm {
public:
    std::vector<std::uint8_t> kinds;
    std::vector<std::string> templateNames;
    std::vector<std::pair<std::string, bool>> templatesRead;
    void SetModified(const std::uint8_t& kind) override
    {
        kinds.push_back(kind);
        TMainForm::SetModified(kind);
    }
    TFrameRep* NewReportFrame(TPagerPage* page, TFrameSol* source, const std::string& name,
                              const Ptr<Report>& report, const std::string& file) override
    {
        templateNames.push_back(name);
        TFrameRep* frame = TMainForm::NewReportFrame(page, source, name, report, file);
        if (frame->report) templatesRead.emplace_back(frame->report->name, frame->report->rst->show);
        return frame;
    }
};

class RecordingRepFrame : public TFrameRep {
public:
    using TFrameRep::TFrameRep;
    int prints = 0;
    void PrintReport() override { ++prints; }
};

void Touch(const std::string& path) { std::ofstream(path) << "not read\n"; }

class ReportsTest : public ::testing::Test {
protected:
    ReportsTest()
    {
        // The start's own run stays out: it would renew the job during the waits.
        form.timerInit->SetEnabled(false);
        form.job = Ptr<Objective>(job);
        form.langs.baseFolder = dir.Path();
        std::filesystem::create_directories(form.GetReportsDir());
        std::filesystem::create_directories(form.GetUserReportsDir());
    }
    ~ReportsTest() override
    {
        form.CloseResultPages();
        TQ6DThread::StopAll();
        std::filesystem::remove_all(LangMulti::UserLanguageFolder());
    }

    std::string Shipped() const { return form.GetReportsDir(); }
    std::string User() const { return form.GetUserReportsDir(); }

    TPagerPage* NewPage()
    {
        auto* page = new TPagerPage(&form, form.pagerMain);
        page->SetCaption(QStringLiteral("Result"));
        return page;
    }
    // An active solution page; finished, it shows a real calculation.
    TFrameSol* AddSolPage(bool finished)
    {
        TPagerPage* page = NewPage();
        auto* frame = new TFrameSol(page, finished ? testsupport::CalculatedSmallSolution() : Ptr<Solution>(),
                                    form.solPageCount++);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(frame);
        layout->addWidget(frame->frameThr);
        if (finished) frame->LoadResult();
        form.pagerMain->SetActivePageIndex(page->PageIndex());
        return frame;
    }
    QStringList MenuNames() const
    {
        QStringList names;
        for (int i = 0; i < form.pmenuRTemplate->Count(); ++i) names << form.pmenuRTemplate->Items(i)->Name();
        return names;
    }
    QStringList MenuCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < form.pmenuRTemplate->Count(); ++i)
            captions << form.pmenuRTemplate->Items(i)->Caption();
        return captions;
    }
    TMenuItem* MenuItem(const char* caption) const
    {
        for (int i = 0; i < form.pmenuRTemplate->Count(); ++i) {
            if (form.pmenuRTemplate->Items(i)->Caption() == QLatin1String(caption))
                return form.pmenuRTemplate->Items(i);
        }
        return nullptr;
    }

    CleanSettings clean;
    ScriptedModal modal;
    testsupport::ScratchDir dir{"lang-base"};
    RecordingForm form;
    RecordingJob* job = new RecordingJob;
};

TEST_F(ReportsTest, TheMenuListsTheDefaultTemplateFirstThenTheOthersInByteOrder)
{
    for (const char* name : {"b", "Report", "report", "x&y", "a"}) PlantTemplate(Shipped() + name + ".q6t", name);
    PlantTemplate(User() + "a.q6t", "the user's a");
    PlantTemplate(User() + "mine.q6t", "mine");
    // Neither a template file nor a template.
    Touch(Shipped() + "notes.txt");
    Touch(Shipped() + "old.q6t.bak");
    std::filesystem::create_directories(Shipped() + "folder.q6t");

    form.BuildReportTemplateMenu();
    EXPECT_EQ(MenuNames(), QStringList({"mitm00", "mitm01", "mitm02", "mitm03", "mitm04", "mitm05"}));
    // "&&" shows a plain "&".
    EXPECT_EQ(MenuCaptions(), QStringList({"Report", "a", "b", "mine", "report", "x&&y"}));
    EXPECT_EQ(form.ListReportTemplates(), (std::vector<std::string>{"Report", "a", "b", "mine", "report", "x&y"}));

    // Clicked while a solution page is active: the name reaches the frame
    // whole, and the user's template of a name is the one read.
    AddSolPage(false);
    const int solPage = form.pagerMain->currentIndex();
    for (const char* caption : {"x&&y", "a"}) {
        TMenuItem* item = MenuItem(caption);
        ASSERT_TRUE(item) << caption;
        form.pagerMain->SetActivePageIndex(solPage);
        item->Shown()->trigger();
    }
    EXPECT_EQ(form.templateNames, (std::vector<std::string>{"x&y", "a"}));
    const TFrameRep* frame = form.FindFrameRep(nullptr);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetReport()->name, "the user's a");

    // Another language made current without a switch of the windows: the
    // folder follows at once, the menu waits for the switch to rebuild it.
    LangText other = form.langs[static_cast<std::size_t>(form.langs.current)];
    other.code = "zz";
    form.langs.push_back(other);
    form.langs.current = static_cast<std::int32_t>(form.langs.size() - 1);
    EXPECT_EQ(form.GetReportsDir(), dir.Path() + "/zz/reports/");
    EXPECT_EQ(form.ListReportTemplates(), std::vector<std::string>());
    EXPECT_EQ(MenuCaptions(), QStringList({"Report", "a", "b", "mine", "report", "x&&y"}));
}

TEST_F(ReportsTest, AMenuItemBuildsItsTemplateOnANewReportPage)
{
    PlantTemplate(Shipped() + "Report.q6t", "Report");
    {
        const Ptr<Report> second(new Report);
        second->name = "Second";
        second->tsk->show = true;
        KESL::XML doc(Shipped() + "Second.q6t", KESL::IOF::kOut, "report", "1.4", "windows-1251");
        doc.adapter = Ptr<KESL::IXMLAdapter>(new XMLAdapterQ6D);
        doc.Write(second.get());
        doc.Close();
    }
    form.BuildReportTemplateMenu();
    ASSERT_EQ(form.pmenuRTemplate->Count(), 2);
    TFrameSol* source = AddSolPage(true);
    ASSERT_EQ(source->GetState(), q6dStateFinished);
    form.kinds.clear();

    form.pmenuRTemplate->Items(1)->Shown()->trigger();
    ASSERT_EQ(form.pagerMain->PageCount(), 3);
    TPagerPage* page = form.pagerMain->Pages(2);
    EXPECT_EQ(form.pagerMain->ActivePage(), page);
    EXPECT_EQ(page->ImageIndex(), 103);
    EXPECT_EQ(job->reportNames, std::vector<std::string>{"Report"});
    EXPECT_EQ(form.templateNames, std::vector<std::string>{"Second"});
    ASSERT_FALSE(form.kinds.empty());
    EXPECT_EQ(form.kinds.back(), 5);
    TFrameRep* frame = form.FindFrameRep(page);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->source, source);
    ASSERT_TRUE(frame->frameThr);
    EXPECT_TRUE(frame->frameThr->thread);

    ASSERT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateFinished; }));
    ASSERT_TRUE(frame->GetReport());
    EXPECT_EQ(frame->GetReport()->name, "Second");
    EXPECT_TRUE(frame->GetReport()->tsk->show);
    EXPECT_FALSE(frame->GetReport()->html.empty());

    form.resize(900, 640);
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/main-window-report-page.png");
    ASSERT_TRUE(form.grab().save(path, "PNG"));
    std::cout << "main window with a report page: " << path.toStdString() << std::endl;
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
}

TEST_F(ReportsTest, BuildReportWithoutTemplatesAsksForTheDefaultAndNeedsASolutionPage)
{
    form.BuildReportTemplateMenu();
    ASSERT_EQ(form.pmenuRTemplate->Count(), 0);

    // The task page is active.
    ASSERT_TRUE(form.actBuildReport->Execute());
    EXPECT_EQ(form.pagerMain->PageCount(), 1);
    EXPECT_TRUE(job->reportNames.empty());

    AddSolPage(false);
    form.kinds.clear();
    ASSERT_TRUE(form.actBuildReport->Execute());
    ASSERT_EQ(form.pagerMain->PageCount(), 3);
    EXPECT_EQ(form.pagerMain->ActivePage()->ImageIndex(), 103);
    EXPECT_EQ(form.templateNames, std::vector<std::string>{"Report"});
    EXPECT_EQ(job->reportNames, std::vector<std::string>{"Report"});
    ASSERT_FALSE(form.kinds.empty());
    EXPECT_EQ(form.kinds.back(), 5);
}

TEST_F(ReportsTest, PrintIsOfferedOnlyOnAFinishedReportPage)
{
    TFrameSol* source = AddSolPage(false);
    TPagerPage* solPage = form.pagerMain->ActivePage();
    TPagerPage* repPage = NewPage();
    auto* frame = new RecordingRepFrame(repPage, source, "", Ptr<Report>(new Report));
    form.pagerMain->SetActivePageIndex(repPage->PageIndex());
    // Hidden actions read as disabled: shown, their rule can be seen.
    form.actRepHTM->setVisible(true);

    const struct {
        TPagerPage* page;
        char state;
        bool offered;
    } cases[] = {
        {repPage, q6dStateRunning, false}, {repPage, q6dStateFinished, true},
        {solPage, q6dStateFinished, false}, {repPage, q6dStateCancelled, false},
        {form.pageTask, q6dStateFinished, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page->PageIndex() << " state " << int(c.state));
        form.pagerMain->SetActivePageIndex(c.page->PageIndex());
        frame->SetState(c.state);
        form.mainActionManager->UpdateActions();
        EXPECT_EQ(form.actPrintReport->isEnabled(), c.offered);
        EXPECT_EQ(form.actRepHTM->isEnabled(), c.offered);
    }

    form.pagerMain->SetActivePageIndex(solPage->PageIndex());
    EXPECT_FALSE(form.actPrintReport->Execute());
    form.pagerMain->SetActivePageIndex(repPage->PageIndex());
    frame->SetState(q6dStateFinished);
    EXPECT_TRUE(form.actPrintReport->Execute());
    EXPECT_EQ(frame->prints, 1);
    EXPECT_EQ(form.RepPrintDialog(), &form.dlgPrint);
}

TEST_F(ReportsTest, StepMenusOfferTheReportTreesChoicesAndSetTheActivePage)
{
    TFrameSol* frame = AddSolPage(false);
    frame->stepStyle = StepStyle(-1, 0);
    TMenuItem* menu = form.pmenuSStyle;

    form.BuildStepLevelMenu(menu, frame->stepStyle.level);
    ASSERT_EQ(menu->Count(), 7);
    for (int k = -1; k <= 5; ++k) {
        const TMenuItem* item = menu->Items(k + 1);
        EXPECT_EQ(item->Name(), QStringLiteral("ss%1").arg(k));
        EXPECT_EQ(item->Checked(), k == -1) << k;
    }
    EXPECT_EQ(menu->Items(0)->Caption(), QStringLiteral("Planes"));
    EXPECT_EQ(menu->Items(0)->ImageIndex(), 150);
    EXPECT_EQ(menu->Items(0)->Hint(), QStringLiteral("Flat set of blocks and items."));
    menu->Items(3)->Shown()->trigger();
    EXPECT_EQ(frame->stepStyle.level, 2);

    // The direction menu right after holds only its own three items.
    form.BuildStepDirMenu(menu, frame->stepStyle.direction);
    ASSERT_EQ(menu->Count(), 3);
    const char* const hints[] = {"Pack steps along X direction.", "Pack steps along Y direction.",
                                 "Pack steps along Z direction."};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(menu->Items(k)->Name(), QStringLiteral("sd%1").arg(k));
        EXPECT_EQ(menu->Items(k)->Hint(), QString::fromLatin1(hints[k]));
        EXPECT_EQ(menu->Items(k)->ImageIndex(), 111 + k);
        EXPECT_EQ(menu->Items(k)->Checked(), k == 0);
    }
    menu->Items(2)->Shown()->trigger();
    EXPECT_EQ(frame->stepStyle.direction, 2);
    EXPECT_EQ(frame->stepStyle.level, 2);

    // Not on a solution page: nothing changes.
    form.pagerMain->SetActivePageIndex(0);
    menu->Items(1)->Shown()->trigger();
    form.BuildStepLevelMenu(menu, frame->stepStyle.level);
    menu->Items(0)->Shown()->trigger();
    EXPECT_EQ(frame->stepStyle.direction, 2);
    EXPECT_EQ(frame->stepStyle.level, 2);
}

TEST_F(ReportsTest, ThePagesStepButtonsPopTheMenuUpRefilledWithThePagesStyle)
{
    TFrameSol* frame = AddSolPage(true);
    TMenuItem* menu = form.pmenuSStyle;
    const auto checked = [&] {
        QStringList names;
        for (int i = 0; i < menu->Count(); ++i) {
            if (menu->Items(i)->Checked()) names << menu->Items(i)->Name();
        }
        return names;
    };
    EXPECT_EQ(frame->toolSStyleLevel->text(), QStringLiteral("Step &Style"));
    EXPECT_EQ(frame->toolSStyleDir->toolTip(), QStringLiteral("Choose direction of steps"));

    frame->toolSStyleLevel->click();
    ASSERT_EQ(menu->Count(), 7);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("ss0")});
    menu->Menu()->hide();
    menu->Items(0)->Shown()->trigger();
    EXPECT_EQ(frame->stepStyle.level, -1);
    frame->toolSStyleLevel->click();
    EXPECT_EQ(checked(), QStringList{QStringLiteral("ss-1")});
    EXPECT_EQ(menu->Items(0)->Caption(), QStringLiteral("Planes"));
    menu->Menu()->hide();

    frame->toolSStyleDir->click();
    ASSERT_EQ(menu->Count(), 3);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("sd0")});
    menu->Menu()->hide();
    menu->Items(2)->Shown()->trigger();
    EXPECT_EQ(frame->stepStyle.level, -1);
    EXPECT_EQ(frame->stepStyle.direction, 2);
    EXPECT_EQ(frame->view->GetStepStyle().direction, 2);
}

TEST(StepMenuCaption, TheBoldPartAndTheImageOfANodeCaption)
{
    const struct {
        const char* html;
        const char* caption;
        int image;
    } cases[] = {
        {"<img src=\"idx:150\"> <b>Planes</b>", "Planes", 150},
        {"Flat <i>set</i>", "Flat <i>set</i>", -1},
        {"<img src=\"idx:x\"> <b>X</b>", "X", 0},
        {"idx: -7 <b>a</b> b</b>", "a", -7},
        {"<b>no end", "no end", -1},
        {"before</b>after", "before", -1},
        {"", "", -1},
    };
    for (const auto& c : cases) {
        int image = -1;
        EXPECT_EQ(StepMenuCaption(c.html, image), c.caption) << c.html;
        EXPECT_EQ(image, c.image) << c.html;
    }
}

}  // namespace

namespace {

// Each showing runs the next step, which works the dialog and answers.
class DialogSteps final : public ScriptedModal {
public:
    std::deque<std::function<int(QDialog&)>> steps;
    int RunForm(QDialog& dialog) override
    {
        forms.push_back(dialog.windowTitle());
        if (steps.empty()) return QDialog::Rejected;
        auto step = std::move(steps.front());
        steps.pop_front();
        return step(dialog);
    }
};

TEST_F(ReportsTest, TheTemplateActionsOpenTheDialogOnTheReportPageInFront)
{
    PlantTemplate(User() + "b.q6t", "b", "from b");
    PlantTemplate(Shipped() + "a.q6t", "a");
    PlantTemplate(Shipped() + "Report.q6t", "Report");
    DialogSteps steps;
    TFrameSol* source = AddSolPage(false);
    // Nothing in front that holds a report.
    form.actLoadRTemplateExecute(nullptr);
    EXPECT_TRUE(steps.forms.empty());

    TPagerPage* page = NewPage();
    auto* frame = new TFrameRep(page, source, "", Ptr<Report>(new Report));
    form.pagerMain->SetActivePageIndex(page->PageIndex());
    form.kinds.clear();
    steps.steps.push_back([&](QDialog&) {
        // The default template first, the others in byte order.
        EXPECT_EQ(DlgReport->listRepors->count(), 3);
        EXPECT_EQ(DlgReport->listRepors->item(0)->text(), "Report");
        EXPECT_EQ(DlgReport->listRepors->item(2)->text(), "b");
        DlgReport->listRepors->setCurrentRow(2);
        DlgReport->listReporsChange();
        return DlgReport->result();
    });
    form.actLoadRTemplateExecute(nullptr);
    ASSERT_TRUE(DlgReport);
    EXPECT_EQ(DlgReport->parent(), &form);
    EXPECT_EQ(frame->report->report, "from b");
    EXPECT_EQ(page->Caption(), "b 1-1");
    EXPECT_EQ(form.kinds, std::vector<std::uint8_t>{5});
    // The page's report is not kept by the dialog.
    EXPECT_FALSE(DlgReport->report);

    steps.steps.push_back([&](QDialog&) {
        EXPECT_FALSE(DlgReport->editReportName->isHidden());
        DlgReport->editReportName->setText(QStringLiteral("saved"));
        DlgReport->OKBtn->click();
        return DlgReport->result();
    });
    form.actSaveRTemplateExecute(nullptr);
    EXPECT_TRUE(std::filesystem::exists(User() + "saved.q6t"));
    EXPECT_EQ(frame->report->name, "saved");
    EXPECT_EQ(page->Caption(), "saved 1-1");
    EXPECT_EQ(steps.forms, (std::vector<QString>{QStringLiteral("Reports"), QStringLiteral("Reports")}));
}

}  // namespace

namespace {

// A report page built from the first template (the built-in one without any)
// over a finished solution page, shown in the window.
class ReportPageTest : public ReportsTest {
protected:
    TFrameRep* BuiltPage()
    {
        form.BuildReportTemplateMenu();
        solution = AddSolPage(true);
        form.actBuildReportExecute(nullptr);
        TFrameRep* frame = form.FindFrameRep(nullptr);
        EXPECT_TRUE(frame);
        if (!frame) return nullptr;
        EXPECT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateFinished; }));
        EXPECT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
        form.resize(900, 700);
        form.show();
        return frame;
    }
    // The page shown once the report was built again after the last change.
    static std::string Rebuilt(TFrameRep* frame, const std::string& before)
    {
        EXPECT_TRUE(WaitUntil([&] {
            return !frame->timerRebuild->isActive() && !frame->rebuilding && frame->htmlReport->Text() != before;
        }));
        EXPECT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
        return frame->htmlReport->Text();
    }

    TFrameSol* solution = nullptr;
};

// What the sections of the built-in template leave on the page.
constexpr const char* kInfoMark = "Volume quality:";
constexpr const char* kTaskMark = "<tr bgcolor=";

bool Has(const std::string& html, const char* mark) { return html.find(mark) != std::string::npos; }

}  // namespace

TEST_F(ReportPageTest, ASwitchAnUndoAndAnEditReachTheShownReportOnceTheUserPauses)
{
    TFrameRep* frame = BuiltPage();
    ASSERT_TRUE(frame);
    std::string shown = frame->htmlReport->Text();
    ASSERT_TRUE(Has(shown, kInfoMark));
    ASSERT_FALSE(Has(shown, kTaskMark));
    QScrollBar* bar = frame->htmlReport->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(bar->maximum() / 2);
    const int at = bar->value();

    frame->treeReport->ClickSwitch(frame->FindNodeByData(tnInfo));
    frame->treeReport->ClickSwitch(frame->FindNodeByData(tnTask));
    // Nothing is built while the user goes on.
    EXPECT_TRUE(frame->timerRebuild->isActive());
    EXPECT_EQ(frame->htmlReport->Text(), shown);
    shown = Rebuilt(frame, shown);
    EXPECT_FALSE(Has(shown, kInfoMark));
    EXPECT_TRUE(Has(shown, kTaskMark));
    EXPECT_EQ(frame->GetState(), q6dStateFinished);
    EXPECT_EQ(bar->value(), at);

    // Ctrl+Z in the window takes the last switch back, and the page follows.
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    QTest::keyClick(frame->treeReport, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(frame->GetReport()->tsk->show);
    shown = Rebuilt(frame, shown);
    EXPECT_FALSE(Has(shown, kTaskMark));
    EXPECT_FALSE(Has(shown, kInfoMark));

    // A text typed into the editor; another typed while that build runs is
    // built after it.
    if (frame->pnlEditReport->isHidden()) frame->ToggleEditor();
    frame->treeReport->SelectNode(frame->FindNodeByData(tnTemplate));
    frame->memoTemplate->moveCursor(QTextCursor::Start);
    QTest::keyClicks(frame->memoTemplate, "Typed by hand ");
    ASSERT_TRUE(WaitUntil([&] { return frame->rebuilding; }));
    QTest::keyClicks(frame->memoTemplate, "and more ");
    shown = Rebuilt(frame, shown);
    if (!Has(shown, "and more")) shown = Rebuilt(frame, shown);
    EXPECT_TRUE(Has(shown, "Typed by hand and more")) << shown.substr(0, 200);
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/report-page-rebuilt.png");
    ASSERT_TRUE(form.grab().save(path, "PNG"));
    std::cout << "report page rebuilt after an edit: " << path.toStdString() << std::endl;

    // Closed while a rebuild runs, the page ends it and goes as a finished one.
    auto* page = dynamic_cast<TPagerPage*>(frame->parentWidget());
    ASSERT_TRUE(page);
    frame->Rebuild();
    ASSERT_TRUE(frame->rebuilding);
    frame->Cancel();
    EXPECT_FALSE(page->TabVisible());
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
    EXPECT_FALSE(frame->rebuilding);
    EXPECT_EQ(frame->GetState(), q6dStateFinished);
    EXPECT_FALSE(frame->timerRebuild->isActive());
}

TEST_F(ReportPageTest, ATemplateSavedFromThePageIsOfferedAtOnceAndBuildsAsSaved)
{
    TFrameRep* frame = BuiltPage();
    ASSERT_TRUE(frame);
    // The commands drop down from the tree button.
    EXPECT_EQ(frame->toolRTemplTree->menu(), frame->pmenuTemplateFile->Menu());
    EXPECT_EQ(frame->toolRTemplTree->popupMode(), QToolButton::MenuButtonPopup);
    frame->treeReport->ClickSwitch(frame->FindNodeByData(tnInfo));
    frame->treeReport->ClickSwitch(frame->FindNodeByData(tnRest));
    DialogSteps steps;
    steps.steps.push_back([&](QDialog&) {
        EXPECT_FALSE(DlgReport->editReportName->isHidden());
        DlgReport->editReportName->setText(QStringLiteral("Mine"));
        DlgReport->OKBtn->click();
        return DlgReport->result();
    });
    frame->mitmSaveTemplate->Shown()->trigger();
    ASSERT_EQ(steps.forms.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(User() + "Mine.q6t"));
    EXPECT_TRUE(MenuCaptions().contains(QStringLiteral("Mine"))) << MenuCaptions().join(',').toStdString();
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));

    // A new page from the saved template shows its switches.
    auto* solutionPage = dynamic_cast<TPagerPage*>(solution->parentWidget());
    ASSERT_TRUE(solutionPage);
    form.pagerMain->SetActivePageIndex(solutionPage->PageIndex());
    ASSERT_EQ(form.FindFrameSol(nullptr), solution);
    TMenuItem* item = MenuItem("Mine");
    ASSERT_TRUE(item);
    item->Shown()->trigger();
    TFrameRep* mine = form.FindFrameRep(nullptr);
    ASSERT_TRUE(mine);
    ASSERT_NE(mine, frame);
    ASSERT_TRUE(WaitUntil([&] { return mine->GetState() == q6dStateFinished; }));
    EXPECT_EQ(mine->GetReport()->name, "Mine");
    EXPECT_FALSE(mine->FindNodeByData(tnInfo)->SwitchOn());
    EXPECT_TRUE(mine->FindNodeByData(tnRest)->SwitchOn());
    EXPECT_FALSE(Has(mine->htmlReport->Text(), kInfoMark));
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
}

TEST_F(ReportPageTest, ASaveDuringARebuildWritesTheReportAsShownWhileRunAndPrintStayOffered)
{
    TFrameRep* frame = BuiltPage();
    ASSERT_TRUE(frame);
    ASSERT_FALSE(frame->GetReport()->tsk->show);
    const std::string path = dir.Path() + "/during-rebuild.q6d";
    form.fileName = path;
    form.SetModified(5);

    // The switch, then Save as soon as the page builds again: the worker
    // waits for the window to draw its pictures, so the save comes while it
    // builds.
    frame->treeReport->ClickSwitch(frame->FindNodeByData(tnTask));
    ASSERT_TRUE(WaitUntil([&] { return frame->rebuilding; }));
    ASSERT_TRUE(form.actSave->Execute());
    EXPECT_TRUE(frame->rebuilding);
    EXPECT_EQ(form.modified, 0);
    form.mainActionManager->UpdateActions();
    EXPECT_TRUE(form.actRun->isEnabled());
    EXPECT_TRUE(form.actPrintReport->isEnabled());
    // Printed meanwhile: the report the page shows, without the task yet.
    const QString pdf = QString::fromStdString(dir.Path() + "/during-rebuild.pdf");
    modal.printAnswers = {ScriptedPrint{std::nullopt, pdf}};
    ASSERT_TRUE(form.actPrintReport->Execute());
    EXPECT_TRUE(frame->rebuilding);
    const std::string printed = testsupport::PdfText(pdf);
    EXPECT_NE(printed.find(kInfoMark), std::string::npos);
    // The built-in task table prints its masses with six decimals.
    constexpr const char* kTaskTableMark = ".000000";
    EXPECT_EQ(printed.find(kTaskTableMark), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return !frame->rebuilding; }));
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
    const QString after = QString::fromStdString(dir.Path() + "/after-rebuild.pdf");
    modal.printAnswers = {ScriptedPrint{std::nullopt, after}};
    ASSERT_TRUE(form.actPrintReport->Execute());
    EXPECT_NE(testsupport::PdfText(after).find(kTaskTableMark), std::string::npos);

    // Read again: the solution and its report, with the switch.
    const Ptr<Objective> reread(new Objective);
    ASSERT_EQ(reread->Load(path.c_str(), kPartData), kStreamOk);
    std::vector<Ptr<Report>> reports;
    for (const Ptr<KESL::IStorage>& entry : reread->GetEntries())
        if (const Ptr<Report> report = DynamicCast<Report>(entry)) reports.push_back(report);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0]->tsk->show);
    EXPECT_TRUE(reports[0]->sol);
}

TEST_F(ReportPageTest, ASaveDuringAFirstBuildWaitsForItWithTheWindowAnswering)
{
    form.BuildReportTemplateMenu();
    solution = AddSolPage(true);
    form.actBuildReportExecute(nullptr);
    TFrameRep* frame = form.FindFrameRep(nullptr);
    ASSERT_TRUE(frame);
    ASSERT_FALSE(frame->GetReport());
    const std::string path = dir.Path() + "/during-build.q6d";
    form.fileName = path;
    // The window keeps answering: a timer of its own fires during the wait,
    // which lasts at least until the build's end reaches the window.
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    ASSERT_TRUE(form.actSave->Execute());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(frame->ShowsReport());
    EXPECT_EQ(form.modified, 0);
    const Ptr<Objective> reread(new Objective);
    ASSERT_EQ(reread->Load(path.c_str(), kPartData), kStreamOk);
    EXPECT_EQ(reread->GetEntries().size(), 2u);

    // A build held by the user is not waited for, and the document stays
    // unsaved.
    form.pagerMain->SetActivePageIndex(dynamic_cast<TPagerPage*>(solution->parentWidget())->PageIndex());
    form.actBuildReportExecute(nullptr);
    TFrameRep* held = form.FindFrameRep(nullptr);
    ASSERT_TRUE(held && held != frame);
    held->frameThr->btnPauseClick(nullptr);
    ASSERT_EQ(held->GetState(), q6dStatePaused);
    ASSERT_TRUE(form.actSave->Execute());
    EXPECT_NE(form.modified, 0);
    held->frameThr->btnPlayClick(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return held->ShowsReport(); }));
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
}

namespace {

const std::string kShippedLanguages = QUADROVA_PROGRAM_DIR "/lang";

bool HasCyrillic(const std::string& html)
{
    const QString text = QString::fromStdString(KESL::Cp1251ToUtf8(html));
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// The first step's sentence on a page.
std::string FirstStep(const std::string& html)
{
    const std::string text = KESL::Cp1251ToUtf8(html);
    for (const char* mark : {"<b>Step 1</b>", "<b>\xD0\xA8\xD0\xB0\xD0\xB3 1</b>"}) {
        const std::size_t at = text.find(mark);
        if (at != std::string::npos) return text.substr(at, text.find("</td>", at) - at);
    }
    return {};
}

// Report pages in the shipped languages.
class ReportLanguageTest : public ReportPageTest {
protected:
    ReportLanguageTest()
    {
        form.langs.baseFolder = kShippedLanguages;
        form.langs.LoadLanguages(kShippedLanguages);
        form.langs.OnBuildLanguageMenu();
        Switch("en");
    }
    void Switch(const std::string& code)
    {
        for (int i = 0; i < form.mitmLang->Count(); ++i)
            if (form.langs[static_cast<std::size_t>(i)].code == code) form.langMenuClick(form.mitmLang->Items(i));
        ASSERT_EQ(form.langs.GetCurrentCode(), code);
    }
    // The page shown once no build is running or asked for.
    static bool Settled(const TFrameRep* frame)
    {
        return frame->state == q6dStateFinished && !frame->rebuilding && !frame->timerRebuild->isActive() &&
               !frame->reloadAfterBuild;
    }
};

}  // namespace

TEST_F(ReportLanguageTest, ASwitchBuildsAnEditedPageAndAPageOnItsFirstBuildInTheNewLanguage)
{
    TFrameRep* edited = BuiltPage();
    ASSERT_TRUE(edited);
    const std::string english = edited->htmlReport->Text();
    ASSERT_NE(FirstStep(english).find("Step 1"), std::string::npos);
    ASSERT_FALSE(HasCyrillic(english));
    // Typed into the page's main template.
    if (edited->pnlEditReport->isHidden()) edited->ToggleEditor();
    edited->treeReport->SelectNode(edited->FindNodeByData(tnTemplate));
    edited->memoTemplate->moveCursor(QTextCursor::Start);
    QTest::keyClicks(edited->memoTemplate, "Mine ");
    ASSERT_TRUE(edited->timerRebuild->isActive());
    ASSERT_NE(edited->GetReport()->report.find("Mine"), std::string::npos);

    // A second page, still on its first build when the language changes.
    auto* solutionPage = dynamic_cast<TPagerPage*>(solution->parentWidget());
    ASSERT_TRUE(solutionPage);
    form.pagerMain->SetActivePageIndex(solutionPage->PageIndex());
    form.actBuildReportExecute(nullptr);
    TFrameRep* first = form.FindFrameRep(nullptr);
    ASSERT_TRUE(first && first != edited);
    ASSERT_FALSE(first->GetReport());

    Switch("ru");
    for (TFrameRep* frame : {edited, first}) {
        SCOPED_TRACE(frame == edited ? "edited" : "first build");
        ASSERT_TRUE(WaitUntil([&] { return Settled(frame) && HasCyrillic(frame->htmlReport->Text()); }));
        const std::string step = FirstStep(frame->htmlReport->Text());
        EXPECT_NE(step.find("\xD0\xA8\xD0\xB0\xD0\xB3 1"), std::string::npos) << step;
        EXPECT_TRUE(HasCyrillic(step.substr(step.find("</b>")))) << step;
        EXPECT_EQ(frame->htmlReport->Text().find("Volume quality:"), std::string::npos);
    }
    // The edit is given up, in the editor too.
    EXPECT_FALSE(edited->memoTemplate->toPlainText().contains(QStringLiteral("Mine")));
    EXPECT_EQ(edited->htmlReport->Text().find("Mine"), std::string::npos);
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/report-page-ru-after-switch.png");
    form.pagerMain->SetActivePageIndex(dynamic_cast<TPagerPage*>(edited->parentWidget())->PageIndex());
    ASSERT_TRUE(form.grab().save(picture, "PNG"));
    std::cout << "report page after the switch to Russian: " << picture.toStdString() << std::endl;

    // Back in English: no Russian left on either page, whose data is English.
    Switch("en");
    for (TFrameRep* frame : {edited, first}) {
        SCOPED_TRACE(frame == edited ? "edited" : "first build");
        ASSERT_TRUE(WaitUntil([&] { return Settled(frame) && !HasCyrillic(frame->htmlReport->Text()); }));
        EXPECT_NE(FirstStep(frame->htmlReport->Text()).find("Step 1"), std::string::npos);
    }
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
}

namespace {

// The small task with a box no vehicle takes, calculated: a page of it
// has a rest table to print.
Ptr<Solution> SmallWithARest()
{
    const Ptr<Objective> small = testsupport::SmallTaskJob();
    small->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("too long", 7000, 500, 500, 1, 0x336633, 10.0)));
    const Ptr<Solution> solution = testsupport::NewSmallCalculation(small);
    solution->Calculate();
    EXPECT_TRUE(solution->rest && solution->rest->GetItems() && !solution->rest->GetItems()->empty());
    return solution;
}

}  // namespace

// A result page made in English, then Russian and English again: the Build
// report menu lists the language's templates, each entry builds its own,
// and "Summary and rest" prints its rest table's heading in either language.
TEST_F(ReportLanguageTest, EachBuildReportEntryBuildsItsOwnTemplateAfterASwitchAndBack)
{
    form.BuildReportTemplateMenu();
    const Ptr<Solution> result = SmallWithARest();
    ASSERT_TRUE(result);
    TPagerPage* resultPage = NewPage();
    auto* frame = new TFrameSol(resultPage, result, form.solPageCount++);
    auto* layout = new QVBoxLayout(resultPage);
    layout->addWidget(frame);
    layout->addWidget(frame->frameThr);
    frame->LoadResult();
    ASSERT_EQ(frame->GetState(), q6dStateFinished);

    const struct {
        const char* code;
        QStringList entries;    // the menu's captions
        const char* rest;       // the entry with the rest table
        const char* heading;    // that table's heading
    } languages[] = {
        {"en", {"Report", "Steps by planes", "Summary and rest"}, "Summary and rest", "Items not loaded"},
        {"ru",
         {QStringLiteral("Отчёт"), QStringLiteral("Итоги и остаток"), QStringLiteral("Шаги по плоскостям")},
         "Итоги и остаток", "Незагруженные грузы"},
        {"en", {"Report", "Steps by planes", "Summary and rest"}, "Summary and rest", "Items not loaded"},
    };
    int printed = 0;
    for (const auto& language : languages) {
        SCOPED_TRACE(language.code);
        Switch(language.code);
        EXPECT_EQ(MenuCaptions().join(" / ").toStdString(), language.entries.join(" / ").toStdString());
        for (int i = 0; i < form.pmenuRTemplate->Count(); ++i) {
            const QString entry = form.pmenuRTemplate->Items(i)->Caption();
            SCOPED_TRACE(entry.toStdString());
            form.pagerMain->SetActivePageIndex(resultPage->PageIndex());
            // The page's own Build report menu is the window's.
            ASSERT_EQ(form.FindFrameSol(nullptr), frame);
            form.templatesRead.clear();
            form.pmenuRTemplate->Items(i)->Shown()->trigger();
            TFrameRep* report = form.FindFrameRep(nullptr);
            ASSERT_TRUE(report);
            // The template's own name, written in its file, and its rest switch.
            const bool rest = entry == QString::fromUtf8(language.rest);
            ASSERT_EQ(form.templatesRead.size(), 1u);
            EXPECT_EQ(TGridView::ScreenText(form.templatesRead[0].first), entry);
            EXPECT_EQ(form.templatesRead[0].second, rest);
            // Built and printed: the rest table's heading is on paper.
            if (rest) {
                ASSERT_TRUE(WaitUntil([&] { return Settled(report); }));
                const QString pdf = QString::fromStdString(dir.Path() + "/rest-" + language.code + ".pdf");
                modal.printAnswers = {ScriptedPrint{std::nullopt, pdf}};
                ASSERT_TRUE(form.actPrintReport->Execute());
                const QString text = QString::fromStdString(testsupport::PdfText(pdf)).simplified();
                EXPECT_TRUE(text.contains(QString::fromUtf8(language.heading))) << text.toStdString();
                ++printed;
            }
            // Gone, the page is not built again by the next switch.
            delete report->parentWidget();
        }
    }
    EXPECT_EQ(printed, 3);
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
}

namespace {

// What a template lays out: its sections' switches and its step style.
std::vector<int> Layout(const Report& report)
{
    std::vector<int> out{report.show, report.steps_level, report.steps_dir};
    for (const ReportBase* section : std::initializer_list<const ReportBase*>{
             report.tsk.get(), report.inf.get(), report.tab.get(), report.stp.get(), report.rst.get()})
        out.push_back(section ? section->show : -1);
    return out;
}

}  // namespace

// Pages open when the language changes are built again from their own
// templates: a shipped one from its counterpart of the new language, in its
// words; a user's template of one language from its own file; a template
// loaded into a page through the dialog is the page's from then on. The
// layout stays, and the rest table's heading is on paper in the template's
// words; back in English each page is its English template again.
TEST_F(ReportLanguageTest, AnOpenPageIsBuiltAgainFromItsOwnTemplateAfterASwitch)
{
    // The user's own, English only, laid out as "Summary and rest".
    {
        std::ifstream in(kShippedLanguages + "/en/reports/Summary and rest.q6t", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string stored = ">Summary and rest<";
        ASSERT_NE(text.find(stored), std::string::npos);
        text.replace(text.find(stored), stored.size(), ">Mine<");
        std::filesystem::create_directories(User());
        std::ofstream(User() + "Mine.q6t", std::ios::binary) << text;
    }
    form.BuildReportTemplateMenu();
    const Ptr<Solution> result = SmallWithARest();
    ASSERT_TRUE(result);
    TPagerPage* resultPage = NewPage();
    auto* source = new TFrameSol(resultPage, result, form.solPageCount++);
    auto* layout = new QVBoxLayout(resultPage);
    layout->addWidget(source);
    layout->addWidget(source->frameThr);
    source->LoadResult();
    ASSERT_EQ(source->GetState(), q6dStateFinished);

    const std::string kRestEn = "Items not loaded";
    const std::string kRestRu = "Незагруженные грузы";
    const struct {
        const char* entry;       // opened from the menu in English
        const char* loaded;      // then loaded through the dialog; null for none
        const char* english;     // the page's template name in English
        const char* russian;     // and after the switch
        const std::string* rest; // the rest table's heading in Russian; null for no rest table
    } cases[] = {
        {"Report", nullptr, "Report", "Отчёт", nullptr},
        {"Summary and rest", nullptr, "Summary and rest", "Итоги и остаток", &kRestRu},
        {"Mine", nullptr, "Mine", "Mine", &kRestEn},
        {"Report", "Summary and rest", "Summary and rest", "Итоги и остаток", &kRestRu},
    };
    std::vector<TFrameRep*> pages;
    std::vector<std::vector<int>> layouts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded ? c.loaded : c.entry);
        form.pagerMain->SetActivePageIndex(resultPage->PageIndex());
        TMenuItem* item = MenuItem(c.entry);
        ASSERT_TRUE(item);
        item->Shown()->trigger();
        TFrameRep* page = form.FindFrameRep(nullptr);
        ASSERT_TRUE(page);
        ASSERT_TRUE(WaitUntil([&] { return Settled(page); }));
        if (c.loaded) {
            {
                DialogSteps steps;
                steps.steps.push_back([&](QDialog&) {
                    const QList<QListWidgetItem*> found =
                        DlgReport->listRepors->findItems(QString::fromUtf8(c.loaded), Qt::MatchExactly);
                    EXPECT_EQ(found.size(), 1);
                    if (!found.empty()) DlgReport->listRepors->setCurrentItem(found.front());
                    DlgReport->OKBtn->click();
                    return DlgReport->result();
                });
                page->mitmLoadTemplate->Shown()->trigger();
                ASSERT_EQ(steps.forms.size(), 1u);
            }
            SetModalRunner(&modal);
            ASSERT_TRUE(WaitUntil([&] { return Settled(page); }));
        }
        ASSERT_EQ(page->GetReport()->name, c.english);
        pages.push_back(page);
        layouts.push_back(Layout(*page->GetReport()));
    }
    // The layouts differ where the templates do.
    EXPECT_NE(layouts[0], layouts[1]);

    int printed = 0;
    const auto print = [&](TFrameRep* page) {
        form.pagerMain->SetActivePageIndex(dynamic_cast<TPagerPage*>(page->parentWidget())->PageIndex());
        const QString pdf = QString::fromStdString(dir.Path() + "/open-page-" + std::to_string(printed++) + ".pdf");
        modal.printAnswers = {ScriptedPrint{std::nullopt, pdf}};
        EXPECT_TRUE(form.actPrintReport->Execute());
        return QString::fromStdString(testsupport::PdfText(pdf)).simplified();
    };
    for (const char* code : {"ru", "en"}) {
        SCOPED_TRACE(code);
        Switch(code);
        const bool russian = std::string(code) == "ru";
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(c.loaded ? c.loaded : c.entry);
            TFrameRep* page = pages[i];
            ASSERT_TRUE(WaitUntil([&] { return Settled(page); }));
            const std::string name = russian ? c.russian : c.english;
            EXPECT_EQ(KESL::Cp1251ToUtf8(page->GetReport()->name), name);
            const QString tab = dynamic_cast<TPagerPage*>(page->parentWidget())->Caption();
            EXPECT_TRUE(tab.startsWith(QString::fromStdString(name + " "))) << tab.toStdString();
            EXPECT_EQ(Layout(*page->GetReport()), layouts[i]);
            if (!c.rest) continue;
            const std::string heading = russian ? *c.rest : (c.rest == &kRestRu ? kRestEn : *c.rest);
            const QString text = print(page);
            EXPECT_TRUE(text.contains(QString::fromStdString(heading))) << text.toStdString();
            if (heading != kRestEn) {
                EXPECT_FALSE(text.contains(QString::fromStdString(kRestEn))) << text.toStdString();
            }
        }
    }
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
}
