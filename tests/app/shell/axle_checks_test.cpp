// Axle checks as a planner meets them in the real window: the axles box of
// the vehicles grid switched by a click, an axle limit below the empty load
// alarmed, items that no vehicle can take marked, and the solution page
// saying what an axle or a vehicle left behind.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/calc/thr_frame.h"
#include "app/grids/gmng_items.h"
#include "app/grids/grid_texts.h"
#include "app/grids/gmng_vehicles.h"
#include "app/platform/grid/grid_driver.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/platform/pager.h"
#include "app/solution/sol_frame.h"
#include "job/objective.h"
#include "model/axles.h"
#include "model/item_impl.h"
#include "model/vehicle_kind.h"
#include "support/event_wait.h"
#include "support/scripted_main_window.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace KESL::Q6D;

class AxleChecksTest : public ::testing::Test, protected testsupport::ScriptedMainWindow {
protected:
    AxleChecksTest()
    {
        form.timerInit->SetEnabled(false);
        form.job->GetVehicles()->clear();
        form.job->GetItems()->clear();
    }
    TGrid& Veh() { return form.gridVeh->Grid(); }
    TGrid& Itm() { return form.gridItm->Grid(); }

    void Show()
    {
        form.resize(1200, 800);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
    }
    void Click(TGridView* view, const QPoint& at)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // Runs the task as the Run action does and waits for the page's end:
    // the end's messages are answered by the modal seam.
    TFrameSol* Run()
    {
        // Compaction gives way to the axle limits: yes.
        if (form.job->GetAlg()->GetParam(kParamAxles, nullptr)) modal.formAnswers.push_back(kAnswerYes);
        EXPECT_TRUE(form.actRun->Execute());
        if (form.pagerMain->PageCount() < 2) return nullptr;
        TFrameSol* frame = form.FindFrameSol(form.pagerMain->Pages(form.pagerMain->PageCount() - 1));
        if (!frame) return nullptr;
        EXPECT_TRUE(ProcessEventsUntil([&] { return frame->GetState() == q6dStateFinished; }, kHangMs));
        QApplication::processEvents();
        return frame;
    }
    // The rest page's reasons, by item name.
    std::map<std::string, std::string> Reasons(TFrameSol& frame)
    {
        std::map<std::string, std::string> out;
        const TGrid& grid = frame.gridRestItm->Grid();
        for (int row = 1; row < grid.AllRowCount(); ++row) out[grid.Text(1, row)] = grid.Text(9, row);
        return out;
    }
    void Picture(QWidget& widget, const char* name)
    {
        const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/") + QLatin1String(name);
        ASSERT_TRUE(widget.grab().save(path, "PNG"));
        std::cout << name << ": " << path.toStdString() << std::endl;
    }
    static Ptr<IVehicle> Lorry(double backLimit, double backEmpty)
    {
        Ptr<IVehicle> v = MakeVehicle(kKindLorry, {});
        v->SetName("Lorry 13.6 m");
        v->SetQuantity(1);
        v->SetSize(0, 13600);
        v->SetSize(1, 2450);
        v->SetSize(2, 2700);
        v->SetTonnage(20000.0);
        auto& axles = dynamic_cast<IVehAxles&>(*v);
        axles.SetFrontAxlePos(1500);
        axles.SetBackAxlePos(3000);
        axles.SetFrontAxleTon(8000.0);
        axles.SetBackAxleTon(backLimit);
        axles.SetFrontAxleMas(4000.0);
        axles.SetBackAxleMas(backEmpty);
        return v;
    }
    static constexpr int kHangMs = testsupport::kWorkBoundMs;
};

TEST_F(AxleChecksTest, TheAxlesBoxTogglesOnAClickLikeTheTonnageBox)
{
    form.job->GetVehicles()->push_back(MakeVehicle(kKindLorry, {}));
    form.job->GetAlg()->SetParam(kParamAxles, true, 0);
    form.job->GetAlg()->SetParam(kParamTonnage, true, 0);
    form.LoadGridsFromTask();
    Show();
    auto* mng = dynamic_cast<GridMngVehicles*>(form.gridMngs[form.gridVeh]);
    ASSERT_TRUE(mng);
    mng->ShowAdvanced(true);
    QApplication::processEvents();
    for (int col : {vcTonnage, vcFrontAxleTonnage}) {
        SCOPED_TRACE(col);
        ASSERT_TRUE(Veh().CheckBoxState(col, 1));
        const QRect box = form.gridVeh->ControlRect(col, 1);
        ASSERT_FALSE(box.isEmpty());
        Click(form.gridVeh, box.center());
        EXPECT_FALSE(Veh().CheckBoxState(col, 1));
        Click(form.gridVeh, box.center());
        EXPECT_TRUE(Veh().CheckBoxState(col, 1));
    }

    // Off, the calculation packs without the axle pass.
    form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("box", 1200, 800, 1000, 1, 0x996633, 400.0)));
    form.LoadGridsFromTask();
    mng->ShowAdvanced(true);
    QApplication::processEvents();
    form.debugLevel = 1;
    const QPoint axles = form.gridVeh->ControlRect(vcFrontAxleTonnage, 1).center();
    Click(form.gridVeh, axles);
    ASSERT_FALSE(Veh().CheckBoxState(vcFrontAxleTonnage, 1));
    TFrameSol* frame = Run();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(form.job->GetAlg()->GetParam(kParamAxles, nullptr));
    const std::string log = TGridView::EngineText(frame->memoLog->toPlainText());
    EXPECT_NE(log.find("PACK-AXLE: SKIP!"), std::string::npos);
    EXPECT_EQ(log.find("PACK-AXLE: --> start"), std::string::npos);
    form.pagerMain->SetActivePageIndex(0);
    QApplication::processEvents();
    Click(form.gridVeh, axles);
    EXPECT_TRUE(Veh().CheckBoxState(vcFrontAxleTonnage, 1));
    form.StoreGridsToTask();
    EXPECT_TRUE(form.job->GetAlg()->GetParam(kParamAxles, nullptr));
}

// A back axle limit of 2500 where the empty lorry puts 3000 on that axle:
// the cell is alarmed with the empty load, the row too, and yet the task
// runs; the lorry is not loaded, and its result names the axle.
TEST_F(AxleChecksTest, ALimitBelowTheEmptyLoadIsAlarmedAndTheResultNamesTheAxle)
{
    form.job->GetVehicles()->push_back(Lorry(2500.0, 3000.0));
    form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("pallet", 1200, 800, 1000, 2, 0x996633, 400.0)));
    form.job->GetAlg()->SetParam(kParamAxles, true, 0);
    form.LoadGridsFromTask();
    Show();
    const int row = Veh().FixedRows();
    EXPECT_EQ(Veh().Text(vcBackAxleTonnage, row), "2500");
    ASSERT_TRUE(Veh().HasComment(vcBackAxleTonnage, row));
    EXPECT_NE(Veh().Comment(vcBackAxleTonnage, row).find("3000"), std::string::npos);
    EXPECT_FALSE(Veh().HasComment(vcFrontAxleTonnage, row));
    EXPECT_NE(Veh().Text(1, row).find("href=\"alarm\""), std::string::npos);
    TGridDriver driver(Veh());
    EXPECT_EQ(driver.HoverAnchor(1, row, "alarm"), Veh().Comment(vcBackAxleTonnage, row));
    // A limit the empty load keeps takes the alarm away.
    driver.Edit(vcBackAxleTonnage, row, "13000");
    EXPECT_FALSE(Veh().HasComment(vcBackAxleTonnage, row));
    EXPECT_EQ(Veh().Text(1, row).find("href=\"alarm\""), std::string::npos);
    driver.Edit(vcBackAxleTonnage, row, "2500");
    ASSERT_TRUE(Veh().HasComment(vcBackAxleTonnage, row));

    TFrameSol* frame = Run();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->GetSolution());
    const std::string back = "back axle of Lorry 13.6 m";
    bool named = false;
    const TGrid& summary = frame->gridSolResume->Grid();
    for (int r = 3; r < summary.AllRowCount(); ++r)
        named = named || summary.Comment(8, r).find("Back axle over its limit of 2500") != std::string::npos;
    for (const auto& [name, why] : Reasons(*frame))
        named = named || (why.find(back) != std::string::npos && why.find("limit of 2500") != std::string::npos);
    EXPECT_TRUE(named);
    // The log's warning stays readable after the run, without debugging.
    ASSERT_EQ(form.debugLevel, 0);
    EXPECT_TRUE(frame->pageLog->TabVisible());
    EXPECT_TRUE(TGridView::EngineText(frame->memoLog->toPlainText())
                    .find("Lorry 13.6 m is over an axle limit when empty and is not loaded") != std::string::npos);
    EXPECT_TRUE(frame->GetSolution()->GetElements().empty());
    EXPECT_NE(frame->lblSolNotes->text().toStdString().find(
                  "Lorry 13.6 m is not loaded: empty, its back axle carries 3000.0 kg, over its limit of 2500.0 kg."),
              std::string::npos);
    frame->pagerSol->SetActivePageIndex(frame->pageSolResume->PageIndex());
    QApplication::processEvents();
    Picture(*frame, "axle-limit-below-empty.png");
}

// Length "-5" on a lorry with axles alarms Length and both axle positions;
// Ctrl+Z puts the row back as it was, its alarms with its values, and F5
// runs. Ctrl+Y brings the value and its alarms back.
TEST_F(AxleChecksTest, UndoOfALengthTakesTheAxleAlarmsBackAndRunRuns)
{
    form.job->GetVehicles()->push_back(Lorry(13000.0, 3000.0));
    form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("pallet", 1200, 800, 1000, 2, 0x996633, 400.0)));
    form.job->GetAlg()->SetParam(kParamAxles, true, 0);
    form.LoadGridsFromTask();
    Show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    const int row = Veh().FixedRows();
    const std::string length = Veh().Text(vcLength, row);
    ASSERT_EQ(length, "13600");
    const auto alarms = [&] {
        std::vector<std::string> tips;
        for (int col : {vcLength, vcFrontAxlePos, vcBackAxlePos})
            tips.push_back(Veh().HasComment(col, row) ? Veh().Comment(col, row) : std::string());
        return tips;
    };
    const auto rowAlarmed = [&] { return Veh().Text(1, row).find("href=\"alarm\"") != std::string::npos; };
    const std::string crossed = GetHintText(48);
    ASSERT_EQ(crossed, "Incorrect positions of axles.");
    ASSERT_EQ(alarms(), (std::vector<std::string>(3)));

    TGridDriver driver(Veh());
    driver.Edit(vcLength, row, "-5");
    EXPECT_EQ(alarms(), (std::vector<std::string>(3, crossed)));
    EXPECT_TRUE(rowAlarmed());

    QTest::keyClick(form.gridVeh, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Veh().Text(vcLength, row), length);
    EXPECT_EQ(alarms(), (std::vector<std::string>(3)));
    EXPECT_FALSE(rowAlarmed());

    QTest::keyClick(form.gridVeh, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Veh().Text(vcLength, row), "-5");
    EXPECT_EQ(alarms(), (std::vector<std::string>(3, crossed)));
    QTest::keyClick(form.gridVeh, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(alarms(), (std::vector<std::string>(3)));

    // Compaction gives way to the axle limits: yes.
    modal.formAnswers.push_back(kAnswerYes);
    QTest::keyClick(form.gridVeh, Qt::Key_F5);
    EXPECT_TRUE(modal.messages.empty()) << TGridView::EngineText(modal.messages.front().text);
    ASSERT_EQ(form.pagerMain->PageCount(), 2);
    TFrameSol* frame = form.FindFrameSol(form.pagerMain->Pages(1));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame->GetState() == q6dStateFinished; }, kHangMs));
    ASSERT_TRUE(frame->GetSolution());
    EXPECT_GT(frame->GetSolution()->Size(), 0u);
}

// A Run refused for incorrect input keeps its words and names the first
// incorrect cell: its table, its row, its column and its alarm, in the
// program's language; the upper table's cell comes first.
TEST_F(AxleChecksTest, ARunRefusedForAnIncorrectCellNamesTheCellAndWhy)
{
    const std::string kRefusal = "Action is impossible. Some table has incorrect input data, please corret errors.";
    struct Case {
        const char* name;
        const char* language;
        // Vehicles' Length of the lorry and Width of the second item; empty
        // leaves the cell.
        const char* length;
        const char* width;
        std::string message;  // UTF-8; empty: compared by its parts below
    };
    const Case cases[] = {
        {"a vehicle's Length", "en", "-5", "",
         kRefusal + "\nThe first incorrect cell: Vehicles, row 1, Length: Incorrect positions of axles."},
        {"an item's Width", "en", "", "0", kRefusal + "\nThe first incorrect cell: Items, row 2, Width: Min width of item is 1."},
        {"both: the vehicle's, the table above", "en", "-5", "0",
         kRefusal + "\nThe first incorrect cell: Vehicles, row 1, Length: Incorrect positions of axles."},
        {"an item's Width in Russian", "ru", "", "0", ""},
    };
    form.langs.baseFolder = QUADROVA_PROGRAM_DIR "/lang";
    form.langs.LoadLanguages(form.langs.baseFolder);
    form.langs.OnBuildLanguageMenu();
    const auto choose = [&](const std::string& code) {
        for (int i = 0; i < form.mitmLang->Count(); ++i)
            if (form.langs[static_cast<std::size_t>(i)].code == code) form.langMenuClick(form.mitmLang->Items(i));
        ASSERT_EQ(form.langs.GetCurrentCode(), code);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.language);
        form.job->GetVehicles()->clear();
        form.job->GetItems()->clear();
        form.job->GetVehicles()->push_back(Lorry(13000.0, 3000.0));
        for (const char* name : {"first", "second"})
            form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl(name, 1200, 800, 1000, 2, 0x996633, 400.0)));
        form.LoadGridsFromTask();
        TGridDriver vehicles(Veh());
        TGridDriver items(Itm());
        if (*c.length) vehicles.Edit(vcLength, Veh().FixedRows(), c.length);
        const int second = Itm().FixedRows() + 1;
        if (*c.width) items.Edit(icWidth, second, c.width);
        modal.messages.clear();
        const int pages = form.pagerMain->PageCount();
        EXPECT_TRUE(form.actRun->Execute());
        EXPECT_EQ(form.pagerMain->PageCount(), pages) << "no calculation";
        ASSERT_EQ(modal.messages.size(), 1u);
        const QString shown = modal.messages.front().text;
        if (!c.message.empty()) {
            EXPECT_EQ(shown.toStdString(), c.message);
            continue;
        }
        // The language's own words, the cell's Russian alarm among them.
        const QStringList lines = shown.split('\n');
        ASSERT_EQ(lines.size(), 2) << shown.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Действие невозможно: в таблице неверные данные, исправьте ошибки."));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Первая неверная ячейка: "))) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral(", строка 2, "))) << lines[1].toStdString();
        const QString alarm = TGridView::ScreenText(Itm().Comment(icWidth, second));
        EXPECT_TRUE(std::any_of(alarm.begin(), alarm.end(), [](QChar ch) { return ch.script() == QChar::Script_Cyrillic; }))
            << alarm.toStdString();
        EXPECT_TRUE(lines[1].endsWith(": " + alarm)) << lines[1].toStdString();
    }
}

// Alarms set in English, then a switch to Russian and back: every alarmed
// cell's tip, warned ones included, and the refused Run's line speak the
// language now current, and the English words come back as they were.
TEST_F(AxleChecksTest, AlarmsSetBeforeALanguageSwitchSpeakTheNewLanguage)
{
    form.langs.baseFolder = QUADROVA_PROGRAM_DIR "/lang";
    form.langs.LoadLanguages(form.langs.baseFolder);
    form.langs.OnBuildLanguageMenu();
    const auto choose = [&](const std::string& code) {
        for (int i = 0; i < form.mitmLang->Count(); ++i)
            if (form.langs[static_cast<std::size_t>(i)].code == code) form.langMenuClick(form.mitmLang->Items(i));
        ASSERT_EQ(form.langs.GetCurrentCode(), code);
    };
    const auto cyrillic = [](const std::string& text) {
        const QString shown = TGridView::ScreenText(text);
        return std::any_of(shown.begin(), shown.end(), [](QChar ch) { return ch.script() == QChar::Script_Cyrillic; });
    };
    choose("en");
    // The back axle's limit below its empty load: warned, not incorrect.
    form.job->GetVehicles()->push_back(Lorry(2500.0, 3000.0));
    for (const char* name : {"first", "second"})
        form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl(name, 1200, 800, 1000, 2, 0x996633, 400.0)));
    form.job->GetAlg()->SetParam(kParamAxles, true, 0);
    form.LoadGridsFromTask();
    const int lorry = Veh().FixedRows();
    const int first = Itm().FixedRows();
    TGridDriver(Veh()).Edit(vcLength, lorry, "-5");
    TGridDriver(Itm()).Edit(icWidth, first, "0");
    TGridDriver(Itm()).Edit(icQuantity, first + 1, "12kg");

    const struct {
        const char* name;
        TGrid& grid;
        int col;
        int row;
    } cells[] = {
        {"Length, axles crossed", Veh(), vcLength, lorry},
        {"front axle position", Veh(), vcFrontAxlePos, lorry},
        {"back axle position", Veh(), vcBackAxlePos, lorry},
        {"back axle limit below the empty load", Veh(), vcBackAxleTonnage, lorry},
        {"item width below its minimum", Itm(), icWidth, first},
        {"quantity that is no number", Itm(), icQuantity, first + 1},
    };
    const auto tips = [&] {
        std::vector<std::string> out;
        for (const auto& cell : cells)
            out.push_back(cell.grid.HasComment(cell.col, cell.row) ? cell.grid.Comment(cell.col, cell.row) : "");
        return out;
    };
    // The refusal's line that names the first incorrect cell.
    const auto refusal = [&] {
        modal.messages.clear();
        EXPECT_TRUE(form.actRun->Execute());
        EXPECT_EQ(modal.messages.size(), 1u);
        const QStringList lines = modal.messages.empty() ? QStringList() : modal.messages.front().text.split('\n');
        return lines.size() == 2 ? lines[1] : QString();
    };
    const std::vector<std::string> english = tips();
    const QString englishLine = refusal();
    for (std::size_t i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(cells[i].name);
        ASSERT_FALSE(english[i].empty());
        EXPECT_FALSE(cyrillic(english[i])) << english[i];
    }
    ASSERT_EQ(english[0], "Incorrect positions of axles.");
    ASSERT_EQ(englishLine.toStdString(), "The first incorrect cell: Vehicles, row 1, Length: " + english[0]);

    choose("ru");
    const std::vector<std::string> russian = tips();
    for (std::size_t i = 0; i < russian.size(); ++i) {
        SCOPED_TRACE(cells[i].name);
        EXPECT_TRUE(cyrillic(russian[i])) << russian[i];
        EXPECT_NE(russian[i], english[i]);
    }
    // Each axle cell says what a check in Russian says.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(russian[i], GetHintText(48)) << cells[i].name;
    EXPECT_NE(russian[3].find("3000"), std::string::npos) << russian[3];
    const QString russianLine = refusal();
    EXPECT_TRUE(russianLine.startsWith(QStringLiteral("Первая неверная ячейка: "))) << russianLine.toStdString();
    EXPECT_TRUE(russianLine.endsWith(": " + TGridView::ScreenText(russian[0]))) << russianLine.toStdString();

    choose("en");
    EXPECT_EQ(tips(), english);
    EXPECT_EQ(refusal(), englishLine);
}

// An item 20000 long for vehicles of 13800 and 4000 is marked in the items
// grid; the run leaves it, and the rest page says why.
TEST_F(AxleChecksTest, AnItemNoVehicleTakesIsMarkedAndTheRestSaysWhy)
{
    for (KESL::ULong length : {13800u, 4000u}) {
        Ptr<IVehicle> v = MakeVehicle(kKindContainer, {});
        v->SetName("c" + std::to_string(length));
        v->SetSize(0, length);
        v->SetQuantity(1);
        form.job->GetVehicles()->push_back(v);
    }
    form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("box", 1200, 800, 1000, 2, 0x996633, 400.0)));
    form.LoadGridsFromTask();
    Show();
    TGridDriver driver(Itm());
    const int row = Itm().RowCount() - 1;
    driver.Edit(icName, row, "long");
    const int added = Itm().RealRowIndex(row);
    driver.Edit(icLength, row, "20000");
    ASSERT_TRUE(Itm().HasComment(icLength, added));
    EXPECT_EQ(Itm().Comment(icLength, added), GetHintText(50));
    EXPECT_NE(Itm().Text(1, added).find("href=\"alarm\""), std::string::npos);
    EXPECT_EQ(TGridDriver(Itm()).HoverAnchor(1, row, "alarm"), GetHintText(50));
    // The first box stays unmarked.
    EXPECT_FALSE(Itm().HasComment(icLength, added - 1));

    TFrameSol* frame = Run();
    ASSERT_TRUE(frame);
    const std::map<std::string, std::string> reasons = Reasons(*frame);
    ASSERT_EQ(reasons.count("long"), 1u);
    EXPECT_EQ(reasons.at("long"), "Too big for every vehicle");
    EXPECT_EQ(reasons.count("box"), 0u);
    frame->pagerSol->SetActivePageIndex(frame->pageRest->PageIndex());
    QApplication::processEvents();
    Picture(*frame, "rest-too-big.png");
}

// Every vehicle typed lower than every item alarms every item row; one made
// high again clears the alarms. A vehicle typed into the new row, its
// deletion, and vehicles loaded from the task move the alarms the same way.
TEST_F(AxleChecksTest, VehiclesShrunkBelowEveryItemAlarmEveryRowUntilOneHoldsThemAgain)
{
    for (const char* name : {"c1", "c2"}) {
        Ptr<IVehicle> v = MakeVehicle(kKindContainer, {});
        v->SetName(name);
        v->SetSize(0, 6000);
        v->SetSize(1, 2400);
        v->SetSize(2, 2400);
        form.job->GetVehicles()->push_back(v);
    }
    for (KESL::ULong side : {400u, 600u, 900u})
        form.job->GetItems()->push_back(
            Ptr<IItem>(new Item3dImpl("box" + std::to_string(side), side, side + 100, side, 1, 0x996633, 10.0)));
    form.LoadGridsFromTask();
    Show();
    const int first = Veh().FixedRows();
    const auto alarmed = [this] {
        int rows = 0;
        for (int row = Itm().FixedRows(); row < Itm().AllRowCount() - 1; ++row) {
            const bool length = Itm().HasComment(icLength, row) && Itm().Comment(icLength, row) == GetHintText(50);
            const bool header = Itm().Text(1, row).find("href=\"alarm\"") != std::string::npos;
            EXPECT_EQ(length, header) << row;
            rows += length ? 1 : 0;
        }
        return rows;
    };
    ASSERT_EQ(Itm().AllRowCount() - 1 - Itm().FixedRows(), 3);
    EXPECT_EQ(alarmed(), 0);

    TGridDriver vehicles(Veh());
    vehicles.Edit(vcHeight, first, "300");
    EXPECT_EQ(alarmed(), 0) << "the other vehicle holds every item";
    vehicles.Edit(vcHeight, first + 1, "300");
    EXPECT_EQ(alarmed(), 3);
    vehicles.Edit(vcHeight, first + 1, "2400");
    EXPECT_EQ(alarmed(), 0);

    // A vehicle typed into the new row takes the model's sizes, which hold
    // every item; deleted, it leaves the items alarmed again.
    vehicles.Edit(vcHeight, first + 1, "300");
    ASSERT_EQ(alarmed(), 3);
    const int added = Veh().AllRowCount() - 1;
    vehicles.Edit(vcName, added, "big");
    ASSERT_EQ(Veh().AllRowCount() - 1, added + 1);
    EXPECT_EQ(alarmed(), 0);
    // The manager deletes the row itself and refuses the grid's delete.
    vehicles.DeleteRow(added);
    ASSERT_EQ(Veh().AllRowCount() - 1, added);
    EXPECT_EQ(alarmed(), 3);

    // Loaded: the job's vehicles, which the edits above never reached.
    form.LoadPartGridFromTask(kPartVehicles);
    EXPECT_EQ(Veh().Text(vcHeight, first + 1), "2400");
    EXPECT_EQ(alarmed(), 0);
    form.job->GetVehicles()->front()->SetSize(2, 300);
    form.job->GetVehicles()->back()->SetSize(2, 300);
    form.LoadGridsFromTask();
    EXPECT_EQ(alarmed(), 3);
}

// One pallet of 15000 kg overloads an axle wherever it stands: the run ends
// with the empty result's message, and after it the rest page names both
// axles and their limits, and the log shows what the run warned of.
TEST_F(AxleChecksTest, AnImpossiblePalletIsLeftAndTheRestNamesTheAxles)
{
    ASSERT_EQ(form.job->Load(QUADROVA_ENGINE_TEST_DATA "/lorry_pallet_15t.q6d", kPartData), kStreamOk);
    form.LoadGridsFromTask();
    Show();
    TFrameSol* frame = Run();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->GetSolution());
    EXPECT_EQ(frame->GetSolution()->Size(), 0u);
    EXPECT_FALSE(modal.forms.empty());
    const std::map<std::string, std::string> reasons = Reasons(*frame);
    ASSERT_EQ(reasons.count("pallet"), 1u);
    const std::string& why = reasons.at("pallet");
    EXPECT_EQ(why.rfind("Axle limit: ", 0), 0u) << why;
    EXPECT_NE(why.find("the front axle of Lorry 13.6 m would carry 8500, over its limit of 8000"), std::string::npos)
        << why;
    EXPECT_NE(why.find("the back axle of Lorry 13.6 m would carry 13500, over its limit of 13000"), std::string::npos)
        << why;
    frame->pagerSol->SetActivePageIndex(frame->pageRest->PageIndex());
    QApplication::processEvents();
    Picture(*frame, "rest-axle-limit.png");
}

}  // namespace
