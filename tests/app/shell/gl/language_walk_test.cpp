// The whole program walked through in Russian, as a user would: the boxes
// example opened and run, every page of its solution page, the 3-D view's
// context menu, a report page and every dialog of the main window, Qt's own
// open, save, import, export and print dialogs among them, the question to
// save the changes and a bad file's message. No text it shows is an English
// text of the program; switched back to English, no text outside the
// example's data is Russian. Pictures of the Russian pages are left for
// review.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrintDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <algorithm>
#include <iostream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/alerts/alert_form.h"
#include "app/grids/grid_texts.h"
#include "app/calc/soap_error.h"
#include "app/grids/gmng_vehicles.h"
#include "app/help/examp_form.h"
#include "app/lang/lang.h"
#include "app/platform/action.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_label.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_frame.h"
#include "app/shell/main_form.h"
#include "app/shell/program_start.h"
#include "app/solution/sol_frame.h"
#include "app/translation/dlg_transl.h"
#include "io/cp1251.h"
#include "job/objective.h"
#include "job/solution.h"
#include "job/task.h"
#include "model/item_list.h"
#include "model/vehicle_kind.h"
#include "model/vehicle_list.h"
#include "support/clean_settings.h"
#include "support/event_wait.h"
#include "support/scripted_modal.h"

namespace {

using testsupport::ClearSettings;
const std::string kShipped = QUADROVA_PROGRAM_DIR "/lang";
const std::string kBoxes = QUADROVA_PROGRAM_DIR "/examp/ru/boxes.q6d";
constexpr int kCalculationBoundMs = testsupport::kWorkBoundMs;

QString Plain(const QString& text)
{
    QString plain = text.contains(QLatin1Char('<')) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // An accelerator mark is no letter of the text.
    plain.remove(QRegularExpression(QStringLiteral("&(?=\\S)")));
    return plain.simplified();
}

// What a text shows where its bytes were read in the wrong encoding.
const QChar kGarbled(0xFFFD);

// Every text shown, each with where it was seen.
class ShownTexts {
public:
    // The text editor shows the store's keys and both languages' texts:
    // its tree, grid and lists are data; its captions are not.
    bool captionsOnly = false;
    // Controls that show data: the folders a file dialog looks in, the
    // printers a print dialog offers and the chosen one's type.
    std::set<QString> dataControls;

    void Add(const QString& where, const QString& text)
    {
        const QString plain = Plain(text);
        if (!plain.isEmpty()) texts_.emplace(plain, where);
    }

    // What the window shows: captions, labels, buttons, tabs, trees,
    // grid titles and label cells, the HTML views, the menus.
    void AddWindow(QWidget& window, const QString& name)
    {
        Add(name + " title", window.windowTitle());
        QList<QWidget*> widgets = window.findChildren<QWidget*>();
        widgets.prepend(&window);
        for (QWidget* w : widgets) {
            if (w != &window && !w->isVisibleTo(&window)) continue;
            if (dataControls.count(w->objectName()) != 0) continue;
            const QString at = name + "/" + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
            if (auto* label = dynamic_cast<QLabel*>(w)) Add(at, label->text());
            if (auto* label = dynamic_cast<THtmlLabel*>(w)) Add(at, label->Html());
            if (auto* button = dynamic_cast<QAbstractButton*>(w)) Add(at, button->text());
            if (auto* box = dynamic_cast<QGroupBox*>(w)) Add(at, box->title());
            if (auto* tabs = dynamic_cast<QTabBar*>(w))
                for (int i = 0; i < tabs->count(); ++i) Add(at, tabs->tabText(i));
            if (captionsOnly && (dynamic_cast<QAbstractItemView*>(w) || dynamic_cast<QAbstractScrollArea*>(w))) continue;
            if (auto* tree = dynamic_cast<QTreeWidget*>(w))
                for (QTreeWidgetItemIterator it(tree); *it; ++it) Add(at, (*it)->text(0));
            if (auto* view = dynamic_cast<THtmlView*>(w)) Add(at, view->toPlainText());
            if (auto* list = dynamic_cast<QListWidget*>(w))
                for (int i = 0; i < list->count(); ++i) Add(at, list->item(i)->text());
            if (auto* combo = dynamic_cast<QComboBox*>(w); combo && !combo->isEditable())
                for (int i = 0; i < combo->count(); ++i) Add(at, combo->itemText(i));
            if (auto* grid = dynamic_cast<TGridView*>(w)) AddGrid(at, grid->Grid());
            if (auto* bar = dynamic_cast<QMenuBar*>(w)) AddMenu(at, bar->actions());
        }
    }

    // Titles and the label cells of the fixed rows and columns.
    void AddGrid(const QString& at, const TGrid& grid)
    {
        for (int row = 0; row < grid.AllRowCount(); ++row)
            for (int col = 0; col < grid.AllColCount(); ++col)
                if (grid.IsFixed(col, row) && !grid.IsColumnHidden(col))
                    Add(at, TGridView::ScreenText(grid.Text(col, row)));
    }

    // The column titles of the views of a dialog Qt draws (a file list's).
    void AddHeaders(QWidget& window, const QString& name)
    {
        for (QHeaderView* header : window.findChildren<QHeaderView*>()) {
            if (!header->isVisibleTo(&window) || !header->model()) continue;
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    Add(name + " header", header->model()->headerData(i, header->orientation()).toString());
        }
    }

    void AddMenu(const QString& at, const QList<QAction*>& actions)
    {
        for (QAction* action : actions) {
            if (!action->isVisible() || action->isSeparator()) continue;
            Add(at, action->text());
            if (action->menu()) AddMenu(at + "/" + action->text(), action->menu()->actions());
        }
    }

    // Texts with a Latin word of two letters or more outside the allowed
    // ones, once data names are taken out.
    std::vector<std::string> English(const std::vector<QString>& data, const std::set<QString>& allowed) const
    {
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        std::vector<std::string> found;
        for (const auto& [text, where] : texts_) {
            const QString rest = WithoutData(text, data);
            if (rest.contains(kGarbled)) {
                found.push_back((where + ": " + text).toStdString());
                continue;
            }
            for (auto match = word.globalMatch(rest); match.hasNext();) {
                if (allowed.count(match.next().captured()) == 0) {
                    found.push_back((where + ": " + text).toStdString());
                    break;
                }
            }
        }
        return found;
    }

    std::vector<std::string> Cyrillic(const std::vector<QString>& data) const
    {
        std::vector<std::string> found;
        for (const auto& [text, where] : texts_) {
            const QString rest = WithoutData(text, data);
            if (rest.contains(kGarbled) ||
                std::any_of(rest.begin(), rest.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; }))
                found.push_back((where + ": " + text).toStdString());
        }
        return found;
    }

    std::size_t size() const { return texts_.size(); }

private:
    static QString WithoutData(QString text, const std::vector<QString>& data)
    {
        for (const QString& name : data) text.remove(name);
        // A file type's patterns are file names, not words.
        static const QRegularExpression patterns(QStringLiteral("\\(\\*\\.[^)]*\\)"));
        text.remove(patterns);
        return text;
    }

    std::multimap<QString, QString> texts_;
};

// Every dialog is looked at as it would show, then closed as cancelled.
class LookingModal : public ScriptedModal {
public:
    ShownTexts* shown = nullptr;
    // Called with each form as it would show, before anything else.
    std::function<void(QDialog&)> onForm;
    int RunForm(QDialog& form) override
    {
        if (onForm) onForm(form);
        // Shown as a user sees it, with what its show event puts there.
        form.show();
        QCoreApplication::processEvents();
        if (shown) {
            shown->captionsOnly = dynamic_cast<TDlgTransl*>(&form) != nullptr;
            shown->AddWindow(form, form.objectName());
            shown->captionsOnly = false;
        }
        form.hide();
        return ScriptedModal::RunForm(form);
    }
    // Qt's dialogs, made as the screen makes them, in the language of the
    // translation installed; then cancelled.
    std::optional<QString> File(QWidget* parent, const TFileRequest& request) override
    {
        if (shown) {
            const std::unique_ptr<QFileDialog> dialog = MakeScreenFileDialog(parent, request);
            // Its folders are this machine's, not texts.
            dialog->setDirectory(QDir::rootPath());
            LookAt(*dialog, QStringLiteral("file dialog"), {QStringLiteral("lookInCombo")});
            for (const QString& filter : dialog->nameFilters()) fileTypes.push_back(filter);
        }
        return ScriptedModal::File(parent, request);
    }
    std::optional<TPrintChoice> Print(QWidget* parent, const TPrintRequest& request) override
    {
        if (shown)
            if (const std::unique_ptr<QPrintDialog> dialog = MakeScreenPrintDialog(parent, request))
                LookAt(*dialog, QStringLiteral("print dialog"), {QStringLiteral("printers"), QStringLiteral("type")});
        return ScriptedModal::Print(parent, request);
    }
    TMsgAnswer Message(QWidget* parent, const TMessageRequest& request) override
    {
        if (shown) {
            shown->Add(QStringLiteral("message title"), request.caption);
            shown->Add(QStringLiteral("message"), request.text);
        }
        return ScriptedModal::Message(parent, request);
    }

    // The file types the file dialogs offered, as Qt shows them.
    std::vector<QString> fileTypes;
    // Pictures of the first file and print dialogs are left for review.
    bool pictures = false;

private:
    std::set<QString> shots;

    void LookAt(QDialog& dialog, const QString& name, std::set<QString> data)
    {
        dialog.show();
        QCoreApplication::processEvents();
        if (pictures && shots.insert(name).second) {
            const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/language-ru-") + QString(name).replace(' ', '-') +
                                 QStringLiteral(".png");
            if (dialog.grab().save(path, "PNG")) std::cout << "picture: " << path.toStdString() << std::endl;
        }
        shown->dataControls = std::move(data);
        shown->AddWindow(dialog, name);
        shown->AddHeaders(dialog, name);
        shown->dataControls.clear();
        dialog.hide();
    }
};

// The example's own names: they stay in the language they were written in.
void ExpectNone(const std::vector<std::string>& found, const char* what)
{
    for (const std::string& text : found) std::cout << what << ": " << text << std::endl;
    EXPECT_TRUE(found.empty()) << found.size() << " texts " << what << ", listed above";
}

std::vector<QString> DataNames(TMainForm& form)
{
    std::vector<QString> names;
    const auto add = [&names](const std::string& name) {
        if (!name.empty()) names.push_back(Plain(TGridView::ScreenText(name)));
    };
    if (const auto items = form.job->GetItems())
        for (const auto& item : *items) add(item->GetName());
    if (const auto vehicles = form.job->GetVehicles())
        for (const auto& vehicle : *vehicles) add(vehicle->GetName());
    names.push_back(QStringLiteral("boxes.q6d"));
    // The program's names and its server's site are no texts of a language.
    names.push_back(QCoreApplication::applicationName());
    names.push_back(QStringLiteral("Quadrova"));
    names.push_back(QUrl(ServerSiteLink()).host());
    // Each language is listed under its own name.
    for (const LangText& lang : form.langs) names.push_back(TGridView::ScreenText(lang.name));
    // Longer names first, so a name inside another goes with it.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return names;
}

void SaveShot(const QImage& image, const char* name)
{
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/") + QString::fromLatin1(name);
    ASSERT_TRUE(image.save(path, "PNG")) << name;
    std::cout << "picture: " << path.toStdString() << std::endl;
}

class LanguageWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearSettings();
        windows = CreateProgramWindows();
        form = windows->mainForm.get();
        form->timerInit->SetEnabled(false);
        form->langs.baseFolder = kShipped;
        form->langs.LoadLanguages(kShipped);
        form->langs.OnBuildLanguageMenu();
        form->resize(1400, 900);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form, testsupport::kEventBoundMs));
        ASSERT_TRUE(scratch.isValid());
        badFile = scratch.filePath(QStringLiteral("bad.q6d")).toStdString();
        QFile bad(QString::fromStdString(badFile));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("q6");
    }
    void TearDown() override
    {
        windows.reset();
        ClearSettings();
    }

    void Switch(const std::string& code)
    {
        for (int i = 0; i < form->mitmLang->Count(); ++i)
            if (form->langs[static_cast<std::size_t>(i)].code == code) form->langMenuClick(form->mitmLang->Items(i));
        ASSERT_EQ(form->langs.GetCurrentCode(), code);
        QCoreApplication::processEvents();
    }

    // Every page of the solution and report pages, the 3-D view's menu and
    // the main window's dialogs.
    void Look(ShownTexts& shown, TFrameSol* sol, TFrameRep* rep, bool pictures)
    {
        form->pagerMain->SetActivePageIndex(0);
        QCoreApplication::processEvents();
        shown.AddWindow(*form, QStringLiteral("task"));

        form->pagerMain->SetActivePageIndex(PageIndexOf(sol));
        // A step chosen in the box list, so the Steps page describes it.
        QTreeWidgetItem* vehicle = sol->treeSolBoxList->topLevelItem(0);
        ASSERT_TRUE(vehicle && vehicle->childCount() > 0);
        sol->treeSolBoxList->setCurrentItem(vehicle->child(0));
        for (int i = 0; i < sol->pagerSol->count(); ++i) {
            sol->pagerSol->SetActivePageIndex(i);
            QCoreApplication::processEvents();
            shown.AddWindow(*form, QStringLiteral("solution page %1").arg(i));
            if (!pictures) continue;
            if (sol->pagerSol->currentWidget() == sol->pageSolResume) SaveShot(form->grab().toImage(), "language-ru-summary.png");
            if (sol->pagerSol->currentWidget() == sol->pageSolSteps) SaveShot(form->grab().toImage(), "language-ru-steps.png");
        }

        // The context menu over the 3-D view, drawn into the window's picture.
        sol->pagerSol->SetActivePageIndex(sol->pageSol3dView->PageIndex());
        QCoreApplication::processEvents();
        QMenu* menu = sol->pmenu3dView->Menu();
        const QPoint at = sol->pnlOpenGL->mapToGlobal(sol->pnlOpenGL->rect().center());
        menu->popup(at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, testsupport::kEventBoundMs));
        shown.AddMenu(QStringLiteral("3-D menu"), menu->actions());
        if (pictures) {
            QImage image = form->grab().toImage();
            QPainter painter(&image);
            painter.drawPixmap(form->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
            painter.end();
            SaveShot(image, "language-ru-3d-menu.png");
        }
        menu->hide();

        form->pagerMain->SetActivePageIndex(PageIndexOf(rep));
        QCoreApplication::processEvents();
        shown.AddWindow(*form, QStringLiteral("report page"));
        if (pictures) SaveShot(form->grab().toImage(), "language-ru-report.png");

        // The dialogs, each looked at as it shows.
        modal.shown = &shown;
        modal.pictures = pictures;
        form->actAbout->Execute();
        form->actSetAlert->Execute();
        form->actSetServerExecute(nullptr);
        form->RunReportDialog(rep, true);
        form->actTextEdit->Execute();
        // Without the examples beside the test program the window has no page.
        if (windows->exampForm && windows->exampForm->isLoaded)
            shown.AddWindow(*windows->exampForm, QStringLiteral("examples"));
        // The alert window, on a question the program asks.
        form->ShowAlert("", "?", 0);
        // Qt's dialogs: open, save, import and export of the File menu, and
        // the report page's print dialog.
        for (TAction* action : {form->actOpen, form->actSaveAs, form->actOpenItm, form->actSaveItm})
            action->Execute();
        // The editor's closing applied the language again, which builds
        // the report anew.
        form->pagerMain->SetActivePageIndex(PageIndexOf(rep));
        EXPECT_TRUE(ProcessEventsUntil([rep] { return rep->GetState() == q6dStateFinished; }, kCalculationBoundMs));
        EXPECT_TRUE(form->actPrintReport->Execute());
        // A file that is no document: the run left changes, so the save
        // question comes first, then the bad file's message.
        const std::size_t messages = modal.messages.size();
        const std::size_t forms = modal.forms.size();
        EXPECT_FALSE(form->OpenDocument(badFile.c_str()));
        EXPECT_EQ(modal.forms.size(), forms + 1) << "no save question";
        EXPECT_EQ(modal.messages.size(), messages + 1) << "no message of the bad file";
        // Too short to be any document: the message of a bad format.
        if (modal.messages.size() > messages) {
            EXPECT_TRUE(modal.messages.back().text.contains(
                TGridView::ScreenText(CurrentLanguage(form->langs)->others["alert"]["io004"].name)))
                << modal.messages.back().text.toStdString();
        }
        modal.shown = nullptr;
    }

    int PageIndexOf(QWidget* frame) const
    {
        for (int i = 0; i < form->pagerMain->PageCount(); ++i)
            if (form->pagerMain->Pages(i)->isAncestorOf(frame)) return i;
        return 0;
    }

    LookingModal modal;
    QTemporaryDir scratch;
    std::string badFile;
    std::unique_ptr<TProgramWindows> windows;
    TMainForm* form = nullptr;
};

TEST_F(LanguageWalk, RussianShowsNoEnglishTextAndEnglishNoRussianOne)
{
    Switch("ru");
    form->OpenExample(kBoxes);
    ASSERT_GT(form->job->GetItems()->size(), 0u);
    ASSERT_TRUE(modal.messages.empty());
    // More of the last item than the container holds, so that the Rest page
    // lists what is left, with its kind.
    form->job->GetItems()->back()->SetQuantity(60);
    form->LoadGridsFromTask();
    // A run of its own, in Russian.
    ASSERT_TRUE(form->actRun->Execute());
    TFrameSol* sol = form->FindFrameSol();
    ASSERT_TRUE(sol);
    ASSERT_TRUE(ProcessEventsUntil([sol] { return sol->GetState() == q6dStateFinished; }, kCalculationBoundMs));
    ASSERT_TRUE(sol->GetSolution() && sol->GetSolution()->rest && sol->GetSolution()->rest->GetItems() &&
                !sol->GetSolution()->rest->GetItems()->empty());
    // The Rest page names the items' kind in Russian (its cells are data
    // to the walk below, which reads only the titles).
    {
        const TGrid& rest = sol->gridRestItm->Grid();
        ASSERT_GT(rest.AllRowCount(), rest.FixedRows());
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (int row = rest.FixedRows(); row < rest.AllRowCount(); ++row) {
            const QString kind = TGridView::ScreenText(rest.Text(4, row));
            if (!kind.isEmpty()) {
                EXPECT_FALSE(kind.contains(latin)) << kind.toStdString();
            }
        }
    }
    // A step style other than the one the page started with rewrites the table.
    sol->SetStepStyle(1);
    ASSERT_TRUE(form->actBuildReport->Execute());
    TFrameRep* rep = form->FindFrameRep();
    ASSERT_TRUE(rep);
    ASSERT_TRUE(ProcessEventsUntil([rep] { return rep->GetState() == q6dStateFinished; }, kCalculationBoundMs));

    std::vector<QString> data = DataNames(*form);
    // The bad file's message names it.
    data.insert(data.begin(), QString::fromStdString(badFile));
    // Symbols and names that are the same in both languages: the formats'
    // names among them.
    const std::set<QString> allowed = {QStringLiteral("OK"), QStringLiteral("HTML"), QStringLiteral("XML"),
                                       QStringLiteral("TXT"), QStringLiteral("Excel")};

    ShownTexts russian;
    Look(russian, sol, rep, true);
    EXPECT_GT(russian.size(), 100u);
    // Four file dialogs were looked at, each with the program's file types.
    EXPECT_GE(modal.files.size(), 4u);
    EXPECT_FALSE(modal.fileTypes.empty());
    EXPECT_EQ(modal.prints.size(), 1u);
    ExpectNone(russian.English(data, allowed), "in English under Russian");

    Switch("en");
    // The report page builds its body again in the new language.
    ASSERT_TRUE(ProcessEventsUntil(
        [rep] { return rep->state == q6dStateFinished && !rep->rebuilding && !rep->timerRebuild->isActive(); },
        kCalculationBoundMs));
    ShownTexts english;
    Look(english, sol, rep, false);
    ExpectNone(english.Cyrillic(data), "in Russian under English");
}

namespace {

// Every kind of vehicle there is.
constexpr KESL::Q6D::VehicleKind kVehicleKinds[] = {KESL::Q6D::kKindContainer, KESL::Q6D::kKindLorry,
                                                    KESL::Q6D::kKindFreightCar, KESL::Q6D::kKindTrailer,
                                                    KESL::Q6D::kKindSemiTrailer};

// The kind names the Rest page may show, in the current language.
std::set<std::string> KindNames()
{
    std::set<std::string> names = {GetItemText(0)};
    for (KESL::Q6D::VehicleKind kind : kVehicleKinds) names.insert(GetVehicleKindText(kind));
    return names;
}

// Each vehicle kind's name, in the current language, is among the cells.
::testing::AssertionResult NamesEveryKind(const std::vector<std::string>& cells)
{
    for (KESL::Q6D::VehicleKind kind : kVehicleKinds)
        if (std::find(cells.begin(), cells.end(), GetVehicleKindText(kind)) == cells.end())
            return ::testing::AssertionFailure() << "no " << KESL::Cp1251ToUtf8(GetVehicleKindText(kind));
    return ::testing::AssertionSuccess();
}

// The texts of a grid's column below its title.
std::vector<std::string> ColumnCells(const TGrid& grid, int col)
{
    std::vector<std::string> cells;
    for (int row = grid.FixedRows(); row < grid.AllRowCount(); ++row)
        if (!grid.Text(col, row).empty()) cells.push_back(grid.Text(col, row));
    return cells;
}

}  // namespace

// A Rest page made in one language shows, switched to the other, the kinds
// of the items and the vehicles left in the new one: no kind name of the
// language it was made in; and the box list names its planes in the new
// one. Both ways.
TEST_F(LanguageWalk, TheRestPagesKindsFollowASwitchBothWays)
{
    Switch("en");
    form->OpenExample(kBoxes);
    ASSERT_GT(form->job->GetItems()->size(), 0u);
    // Items left over, and a vehicle of every kind too small to be used.
    form->job->GetItems()->back()->SetQuantity(60);
    for (KESL::Q6D::VehicleKind kind : kVehicleKinds) {
        Ptr<KESL::Q6D::IVehicle> small = KESL::Q6D::MakeVehicle(kind, {});
        small->SetName("small " + std::to_string(static_cast<int>(kind)));
        for (KESL::UShort axis = 0; axis < 3; ++axis) small->SetSize(axis, 50);
        form->job->GetVehicles()->push_back(small);
    }
    form->LoadGridsFromTask();
    for (const auto& [made, shown] : {std::pair{"en", "ru"}, std::pair{"ru", "en"}}) {
        SCOPED_TRACE(std::string(made) + " to " + shown);
        Switch(made);
        ASSERT_TRUE(form->actRun->Execute());
        TFrameSol* sol = form->FindFrameSol();
        ASSERT_TRUE(sol);
        ASSERT_TRUE(ProcessEventsUntil([sol] { return sol->GetState() == q6dStateFinished; }, kCalculationBoundMs));
        const std::set<std::string> madeNames = KindNames();
        const TGrid& vehicles = sol->gridRestVeh->Grid();
        const TGrid& items = sol->gridRestItm->Grid();
        // The page was made in its language, every kind of vehicle left.
        ASSERT_GE(ColumnCells(vehicles, 3).size(), std::size(kVehicleKinds));
        ASSERT_FALSE(ColumnCells(items, 4).empty());
        for (const std::string& kind : ColumnCells(vehicles, 3)) EXPECT_EQ(madeNames.count(kind), 1u) << kind;
        EXPECT_TRUE(NamesEveryKind(ColumnCells(vehicles, 3)));
        // The steps by planes: the box list names its planes.
        sol->SetStepStyle(-1);
        const QString madePlane = TGridView::ScreenText(GetHintText(33));

        Switch(shown);
        int planes = 0;
        for (QTreeWidgetItemIterator it(sol->treeSolBoxList); *it; ++it) {
            const QString caption = Plain((*it)->text(0));
            EXPECT_FALSE(caption.contains(madePlane)) << caption.toStdString();
            planes += caption.contains(TGridView::ScreenText(GetHintText(33))) ? 1 : 0;
        }
        EXPECT_GT(planes, 0);
        const std::set<std::string> shownNames = KindNames();
        EXPECT_TRUE(NamesEveryKind(ColumnCells(vehicles, 3)));
        std::vector<std::string> kinds = ColumnCells(vehicles, 3);
        for (const std::string& kind : ColumnCells(items, 4)) kinds.push_back(kind);
        for (const std::string& kind : kinds) {
            EXPECT_EQ(shownNames.count(kind), 1u) << KESL::Cp1251ToUtf8(kind);
            EXPECT_EQ(madeNames.count(kind), 0u) << KESL::Cp1251ToUtf8(kind);
        }
    }
}

// The run of a task that nothing fits ends under the empty result's
// message in Russian: the page shown behind it speaks Russian already.
TEST_F(LanguageWalk, APageShownUnderTheEmptyResultsMessageSpeaksItsLanguage)
{
    Switch("ru");
    form->OpenExample(kBoxes);
    for (const Ptr<KESL::Q6D::IVehicle>& vehicle : *form->job->GetVehicles()) vehicle->SetSize(2, 50);
    form->LoadGridsFromTask();
    std::vector<QString> seen;
    modal.onForm = [this, &seen](QDialog&) {
        TFrameSol* sol = form->FindFrameSol();
        if (!sol || !sol->isVisible() || !seen.empty()) return;
        for (int i = 0; i < sol->pagerSol->count(); ++i) seen.push_back(sol->pagerSol->tabText(i));
        seen.push_back(sol->toolSStyleLevel->text());
        seen.push_back(sol->toolSStyleDir->text());
    };
    ASSERT_TRUE(form->actRun->Execute());
    TFrameSol* sol = form->FindFrameSol();
    ASSERT_TRUE(sol);
    ASSERT_TRUE(ProcessEventsUntil([sol] { return sol->GetState() == q6dStateFinished; }, kCalculationBoundMs));
    modal.onForm = nullptr;
    ASSERT_TRUE(sol->GetSolution());
    EXPECT_EQ(sol->GetSolution()->Size(), 0u);
    ASSERT_GE(seen.size(), 8u) << "no message over the shown page";
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString& text : seen) EXPECT_FALSE(Plain(text).contains(latin)) << text.toStdString();
}

}  // namespace
