/*
 * Drives the solution page through its life: made hidden, started, run by a real worker thread,
 * then finished, cancelled, closed or deleted. The tests pump the event loop until the page's
 * state or the worker count says the run is over, then look at the widgets, the reference count of
 * the solution and what the fake host was told. Two small algorithms stand in for the packing so
 * that a run ends in a chosen warning or broken rule. The layout tests share the stored registry
 * values, so these are cleared before each fixture test. A progress frame belongs to the page and
 * outlives its solution frame, so tests delete it themselves.
 */
#include "app/solution/sol_frame.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/calc/calc_host.h"
#include "app/calc/q6d_thread.h"
#include "app/calc/soap_error.h"
#include "app/calc/thr_frame.h"
#include "app/grids/grid_texts.h"
#include "app/lang/lang.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/folders.h"
#include "app/platform/image_list.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/solution/sol_host.h"
#include "managers/block_combiner_um.h"
#include "model/axles.h"
#include "model/item_impl.h"
#include "result/result_fakes.h"
#include "support/small_solution.h"
#include "support/event_wait.h"
#include "page_host.h"

namespace {

using namespace KESL::Q6D;

// The longest a wait may last. It is reached only when a run hangs, so a good run does not take
// this long.
constexpr int kHangMs = testsupport::kWorkBoundMs;

using FakeHost = FakePageHost;

// Waiting has to process events, because the worker's results reach the page through this thread's
// event loop. Callers assert the result, so a wait that runs out fails the test.
bool WaitUntil(const std::function<bool()>& done) { return ProcessEventsUntil(done, kHangMs); }

// Numbers kept under kLocationKey.
const char* const kLocationValues[] = {"SolgridResumeHeight", "SolTreeBoxListWidth"};
// Texts kept under kTableStateKey, each a list of column widths with a comma after every width.
const char* const kColumnValues[] = {"ResColumns", "TabColumns", "RstItmColumns", "RstVehColumns"};

// Removes every layout value the tests look at, so that no test sees the widths an earlier one
// saved. The ASSERT macros need a void function, which is why the fixture's constructor calls this
// and does not hold the code itself.
void ClearLayout()
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(TFrameSol::kLocationKey, true));
    for (const char* name : kLocationValues) registry.DeleteValue(name);
    ASSERT_TRUE(registry.OpenKey(TFrameSol::kTableStateKey, true));
    for (const char* name : kColumnValues) registry.DeleteValue(name);
}

// Gives nullopt when nothing is stored, which the tests use to tell "not written" from a written
// zero.
std::optional<std::int32_t> StoredInteger(const char* name)
{
    TRegistry registry;
    registry.OpenKey(TFrameSol::kLocationKey, true);
    return registry.ReadInteger(name);
}

// An empty value deletes the entry, so a table of cases can also ask for "nothing stored".
void Store(const char* key, const char* name, const std::optional<std::int32_t>& value)
{
    TRegistry registry;
    registry.OpenKey(key, true);
    if (value) {
        registry.WriteInteger(name, *value);
    } else {
        registry.DeleteValue(name);
    }
}

// A page frame whose progress frame ends with the given result code, set
// when the worker hands the solution back.
class CodedFrame final : public TFrameSol {
public:
    CodedFrame(QWidget* owner, const Ptr<Solution>& solution, int code)
        : TFrameSol(owner, solution, 1), code_(code)
    {
    }
    void OnResult(Solution* sol, Report* rep, int pageId) override
    {
        // The code must be in place before the base method runs, since that method ends the page
        // by it. The progress frame may be gone, hence the check.
        if (frameThr) frameThr->progress = code_;
        TFrameSol::OnResult(sol, rep, pageId);
    }

private:
    int code_;
};

class SolFrameTest : public ::testing::Test {
protected:
    SolFrameTest()
    {
        ClearLayout();
        first.SetCaption(QStringLiteral("Task"));
        calcPage.SetCaption(QStringLiteral("Calc 7"));
        // The calculation's page is the active one and "Task" has index 0, so a test can see a
        // closed tab by the pager falling back to page 0.
        pager.SetActivePageIndex(calcPage.PageIndex());
    }
    // Runs before the members are destroyed, so no worker is left running when the pages and the
    // host go.
    ~SolFrameTest() override { TQ6DThread::StopAll(); }

    // The first member is built first and destroyed last, so the host is there for as long as the
    // pager and its pages.
    FakeHost host;
    // The pages are declared after the pager and so are destroyed before it. Each then leaves its
    // parent by itself, and the pager never tries to delete a member of the fixture.
    TPager pager{nullptr, QStringLiteral("pagerMain"), nullptr};
    TPagerPage first{&pager, &pager, QStringLiteral("pageTask")};
    TPagerPage calcPage{&pager, &pager, QStringLiteral("pageSol")};
    // A plain widget that is not a page of a pager, for frames that have no tab.
    QWidget offPage;
    Ptr<Objective> job = testsupport::SmallTaskJob();
};

TEST_F(SolFrameTest, MadeHiddenStartsOnceAndHandsTheSolutionOver)
{
    const Ptr<Solution> calc = testsupport::NewSmallCalculation(job);
    auto frame = std::make_unique<TFrameSol>(&calcPage, calc, 3);
    EXPECT_EQ(frame->objectName(), QStringLiteral("FrameSol3"));
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(frame->GetState(), q6dStateNew);
    ASSERT_TRUE(frame->frameThr);
    EXPECT_TRUE(frame->frameThr->isHidden());
    // The progress frame is a child of the page and not of the solution frame, so deleting the
    // solution frame does not delete it.
    EXPECT_EQ(frame->frameThr->parentWidget(), &calcPage);
    EXPECT_EQ(frame->GetSolution().get(), calc.get());
    EXPECT_FALSE(frame->pagerSol->tabsClosable());
    EXPECT_EQ(frame->pagerSol->ActivePage(), frame->pageSol3dView);
    const std::vector<std::pair<QString, int>> tabs = {{"Resume", 74}, {"Table", 75}, {"View", 76},
                                                       {"Steps", 77},  {"Rest", 105}, {"Log", 191}};
    ASSERT_EQ(frame->pagerSol->PageCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(frame->pagerSol->Pages(i)->Caption(), tabs[i].first);
        EXPECT_EQ(frame->pagerSol->Pages(i)->ImageIndex(), tabs[i].second);
    }
    EXPECT_TRUE(frame->memoLog->isReadOnly());

    // Counted while the frame holds its reference. Start passes that reference on to the worker,
    // so the frame's pointer becomes null while the count stays the same. A higher count would
    // mean a copy had been kept.
    const int held = calc->RefCount();
    frame->Start(nullptr, nullptr);
    EXPECT_FALSE(frame->frameThr->isHidden());
    EXPECT_FALSE(frame->GetSolution());
    EXPECT_EQ(calc->RefCount(), held);
    EXPECT_EQ(frame->GetState(), q6dStateRunning);
    TQ6DThread* worker = frame->frameThr->thread;
    ASSERT_TRUE(worker);
    // Start also loads the layout, which shows the summary first.
    EXPECT_EQ(frame->pagerSol->ActivePage(), frame->pageSolResume);

    // A second Start during the run must neither replace the worker nor touch the solution.
    frame->Start(nullptr, nullptr);
    EXPECT_EQ(frame->frameThr->thread, worker);
    EXPECT_FALSE(frame->GetSolution());
    EXPECT_EQ(calc->RefCount(), held);

    frame->frameThr->Stop();
    // Stop does not wait for the worker. The thread pointer becomes null only once events are
    // processed, so the state is read after that.
    ASSERT_TRUE(WaitUntil([&] { return !frame->frameThr->thread; }));
    EXPECT_EQ(frame->GetState(), q6dStateCancelled);
    // Finish after a cancel must not turn the page into a finished one: it stays hidden and
    // cancelled, and the host hears of no change.
    frame->Finish(std::string());
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(frame->GetState(), q6dStateCancelled);
    EXPECT_TRUE(host.modified.empty());
}

TEST_F(SolFrameTest, StartOnAFinishedOrCancelledPageChangesNothing)
{
    // Start may act only on a new page. In these two states the solution, its count and the state
    // must stay as they were.
    for (const char state : {q6dStateFinished, q6dStateCancelled}) {
        SCOPED_TRACE(int(state));
        const Ptr<Solution> calc = testsupport::NewSmallCalculation(job);
        TFrameSol frame(&calcPage, calc, 1);
        frame.SetState(state);
        const int held = calc->RefCount();
        frame.Start(nullptr, nullptr);
        EXPECT_TRUE(frame.frameThr->isHidden());
        EXPECT_FALSE(frame.frameThr->thread);
        EXPECT_EQ(frame.GetSolution().get(), calc.get());
        EXPECT_EQ(calc->RefCount(), held);
        EXPECT_EQ(frame.GetState(), state);
        // Start loads the layout, which brings the summary to the front. The 3-D page still being
        // active shows that the layout was not loaded either.
        EXPECT_EQ(frame.pagerSol->ActivePage(), frame.pageSol3dView);
    }
}

TEST_F(SolFrameTest, OnResultTakesAReferenceOfItsOwnAndTheFrameLetsGo)
{
    Ptr<Solution> calc = testsupport::CalculatedSmallSolution();
    auto frame = std::make_unique<TFrameSol>(&calcPage, Ptr<Solution>(), 1);
    // As the worker hands it over: its reference given up.
    Ptr<Solution> worker = calc;
    Solution* handed = GiveUp(worker);
    // Counted after the hand-over, so the one reference more after OnResult is the frame's own,
    // and the count must be back at this value once the frame is gone.
    const int left = calc->RefCount();
    frame->OnResult(handed, nullptr, kQ6DPageId);
    EXPECT_EQ(calc->RefCount(), left + 1);
    EXPECT_EQ(frame->GetSolution().get(), calc.get());

    // The row objects it keeps go with it, and so does its reference.
    struct Kept : TGridObject {
        // The flag is a reference to a local variable of the test, so it can still be read after
        // the object has been deleted.
        explicit Kept(bool& flag) : gone(flag) {}
        ~Kept() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    TGrid& summary = frame->gridSolResume->Grid();
    summary.SetRowCount(3);
    // The grid takes the object over and deletes it with itself, so the test must not delete it.
    // The row count is raised first so that row 2 exists.
    summary.SetObject(0, 2, new Kept(gone));
    frame.reset();
    EXPECT_TRUE(gone);
    EXPECT_EQ(calc->RefCount(), left);
}

TEST_F(SolFrameTest, ARunThroughTheWorkerEndsFinishedOrClosedByItsResultCode)
{
    // The result code decides the end. 0 leaves the page finished with its tab shown, a remote
    // cancel closes it without a word, and another code such as 1000 closes it with a "calc_error"
    // alert.
    const struct {
        int code;
        char state;
        bool tabShown;
        std::vector<std::string> alerts;
    } cases[] = {
        {0, q6dStateFinished, true, {}},
        {kQ6DCancelRemote, q6dStateClosed, false, {}},
        {1000, q6dStateClosed, false, {"calc_error"}},
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&pager);
    window.resize(800, 560);
    window.show();
    auto* pageLayout = new QVBoxLayout(&calcPage);
    // The worker writes its log, named by the page's caption, while the log
    // folder exists.
    QDir logs(UserDataFolder() + QStringLiteral("/log"));
    ASSERT_TRUE(logs.mkpath(QStringLiteral(".")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        host.alerts.clear();
        host.modified.clear();
        // A case that ends closed hides the tab and moves the pager to page 0, so both are put
        // back before the next run.
        calcPage.SetTabVisible(true);
        pager.SetActivePageIndex(calcPage.PageIndex());
        const Ptr<Solution> calc = testsupport::NewSmallCalculation(job);
        auto frame = std::make_unique<CodedFrame>(&calcPage, calc, c.code);
        pageLayout->addWidget(frame.get());
        pageLayout->addWidget(frame->frameThr);
        const int held = calc->RefCount();
        frame->Start(nullptr, nullptr);
        // The running state lies below q6dStateFinished, and the finished and closed ends do not,
        // so this one test covers each case in the table.
        ASSERT_TRUE(WaitUntil([&] { return frame->GetState() >= q6dStateFinished; }));
        EXPECT_EQ(frame->GetState(), c.state);
        EXPECT_FALSE(frame->isHidden());
        EXPECT_TRUE(frame->frameThr->isHidden());
        EXPECT_EQ(frame->GetSolution().get(), calc.get());
        // The code comes from the progress frame alone: the solution itself is packed even when
        // the page closes.
        EXPECT_EQ(calc->GetStatus(), Solution::kPacked);
        EXPECT_EQ(calcPage.TabVisible(), c.tabShown);
        EXPECT_EQ(pager.ActivePageIndex(), c.tabShown ? calcPage.PageIndex() : 0);
        EXPECT_EQ(host.alerts, c.alerts);
        // The host is told of the change exactly once, with kind 4, whatever the result code.
        EXPECT_EQ(host.modified, std::vector<std::uint8_t>{4});
        EXPECT_EQ(host.calcErrors, 0);
        // The page can reach its final state while the worker is still winding up. Waiting until
        // none runs keeps a reference held by the worker out of the count below.
        ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
        // As before the run, but for the loaded views and info report: the
        // worker kept none.
        EXPECT_EQ(calc->RefCount(), held + 3);
        EXPECT_EQ(frame->repInfo->solution.get(), calc.get());
        EXPECT_TRUE(QFile::exists(TQ6DThread::LogFilePath(QStringLiteral("Calc 7"))));
        if (c.state == q6dStateFinished) {
            const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/solution-page.png");
            ASSERT_TRUE(window.grab().save(path));
            std::cout << "solution page: " << path.toStdString() << '\n';
        }
        // The progress frame is a child of the page, so it would stay in the page's layout beside
        // the next case's frame.
        delete frame->frameThr;
    }
    logs.removeRecursively();
    // The pager is the fixture's.
    layout->removeWidget(&pager);
    // Adding the pager to the layout made the window its parent. Without this the window, which
    // goes out of scope first, would delete a member of the fixture.
    pager.setParent(nullptr);
}

// A calculation that only combines its items with every combiner limit
// open, as the full level does, and places nothing.
class CombiningAlg : public virtual IQuadrova {
public:
    // Answers true for each parameter and writes nothing through the pointer, so what the caller
    // had there stays.
    bool GetParam(const KESL::Byte&, KESL::Long*) const override { return true; }
    void SetParam(const KESL::Byte&, const bool&, const KESL::Long&) override {}
    KESL::ULong GetSpeed() const override { return 3; }
    bool SetSpeed(const KESL::Byte&) override { return false; }
    void SetDefaults() override {}
    Ptr<Root> PackTask(const Ptr<PackResult>&, const Ptr<ItemList>& items, const Ptr<IListVehicle>&,
                       const Ptr<Root>&) override
    {
        const Ptr<BlockCombinerUM> combiner(new BlockCombinerUM);
        // BeginSub and EndSub enclose the combining, so the combiner is tied to this algorithm for
        // just as long as it works.
        BeginSub(combiner.get(), "COMBINE", 1.0);
        combiner->CombineList(items);
        EndSub(combiner.get());
        // Nothing was added to the result, so the run ends without a packed vehicle. The test
        // needs only its log.
        return Ptr<Root>();
    }
};

// A run whose combining ended at the store bound: the page's log shows the
// engine's warning once, in the page's language, with the bound and the
// count kept.
TEST_F(SolFrameTest, TheStoreBoundsWarningShowsOnceInThePagesLanguage)
{
    LangMulti langs;
    langs.LoadLanguages(QUADROVA_PROGRAM_DIR "/lang");
    SetGridTextLanguages(&langs);
    // Declared after langs and so destroyed before it. The global pointer is cleared while the
    // languages still exist, even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { SetGridTextLanguages(nullptr); }
    } restore;
    const struct {
        const char* code;
        const char* before;
        // The text on both sides of the kept count. The count itself is not fixed here, only read
        // from the log after this part.
        const char* after;
    } cases[] = {
        {"en", "block combining ended at its bound of 100000 stored blocks", "; the run keeps "},
        {"ru", "составление блоков остановлено на своей границе в 100000 хранимых блоков", "; расчёт сохраняет "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const LangText* lang = langs.FindLanguage(c.code);
        ASSERT_TRUE(lang);
        // The current language is an index, so it is worked out from the distance between the
        // found entry and the start of the array.
        langs.current = static_cast<std::int32_t>(lang - langs.data());
        // One item of many units: its grids alone pass the bound.
        job->GetItems()->clear();
        // The list is cleared for each case because both use the fixture's job. The 6000 units of
        // one small box give enough different grids to pass the bound of 100000.
        job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("grain", 7, 11, 13, 6000, 0, 1.0)));
        const Ptr<Solution> calc = testsupport::NewSmallCalculation(job);
        calc->alg = Ptr<IQuadrova>(new CombiningAlg);
        auto frame = std::make_unique<TFrameSol>(&calcPage, calc, 1);
        frame->Start(nullptr, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return frame->GetState() >= q6dStateFinished; }));
        ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
        const QString log = frame->memoLog->toPlainText();
        const QString before = QString::fromUtf8(c.before);
        EXPECT_EQ(log.count(before), 1) << log.toStdString();
        const QString after = QString::fromUtf8(c.after);
        const qsizetype at = log.indexOf(after);
        ASSERT_GE(at, 0) << log.toStdString();
        // Takes the word that follows the second part, up to the next space, as the kept count.
        // toInt gives 0 for a word that is no number, which fails the check too.
        EXPECT_GT(log.mid(at + after.size()).section(QLatin1Char(' '), 0, 0).toInt(), 100000);

        // The Resume page, where the result opens, says it too, and follows
        // a switch to the other language.
        const QString line = log.section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty);
        EXPECT_EQ(frame->lblSolNotes->text(), line);
        EXPECT_FALSE(frame->lblSolNotes->isHidden());
        const LangText* other = langs.FindLanguage(std::string(c.code) == "en" ? "ru" : "en");
        ASSERT_TRUE(other);
        langs.current = static_cast<std::int32_t>(other - langs.data());
        // Applying the language rewrites the texts of the frame's components, so the note changes
        // without another run.
        GridTextLanguage().ApplyForm(frame->textComponents);
        const QString switched = frame->lblSolNotes->text();
        EXPECT_EQ(switched.count(before), 0) << switched.toStdString();
        // Picks the other row of the table: the first case looks for the Russian text, the second
        // for the English one.
        EXPECT_TRUE(switched.contains(QString::fromUtf8(cases[&c == &cases[0] ? 1 : 0].before)))
            << switched.toStdString();
        // Compares the last word but one of both notes. It must be equal though the languages
        // differ, so the switch has kept the number and not counted anew.
        EXPECT_EQ(switched.section(QLatin1Char(' '), -2, -2), line.section(QLatin1Char(' '), -2, -2));
        delete frame->frameThr;
    }
}

// Lays the named items of the rest where it is told, in the first vehicle,
// and takes them from the rest unless told to lose them.
class PlacingAlg : public virtual IQuadrova {
public:
    struct Placed {
        // The name looked up among the items. A name that is not there is passed over silently, so
        // a misspelt case places nothing.
        const char* item;
        // The position along the length and the height. The second coordinate is zero for every
        // box.
        KESL::Long x, z;
    };
    // With counted false the placed units stay in the rest as well, which is how a case makes the
    // counts disagree.
    explicit PlacingAlg(std::vector<Placed> placed, bool counted = true) : places(std::move(placed)), lower(counted) {}
    bool GetParam(const KESL::Byte&, KESL::Long*) const override { return true; }
    void SetParam(const KESL::Byte&, const bool&, const KESL::Long&) override {}
    KESL::ULong GetSpeed() const override { return 3; }
    bool SetSpeed(const KESL::Byte&) override { return false; }
    void SetDefaults() override {}
    Ptr<Root> PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles,
                       const Ptr<Root>&) override
    {
        const Ptr<geo_test::ManyBoxSet> set(new geo_test::ManyBoxSet);
        for (const Placed& p : places)
            for (const Ptr<IItem>& item : *items) {
                auto* item3d = dynamic_cast<IItem3d*>(item.get());
                // Items without a 3-D shape are passed over, as are other names.
                if (!item3d || item->GetName() != p.item) continue;
                set->push_back(geo_test::Place(Ptr<IItem3d>(item3d), 0, geo_test::P3(p.x, 0, p.z)));
                // One entry places one unit, so one is taken off. With one unit asked for, the sum
                // is 1 placed and 0 left. Without this line it is 1 placed and 1 left.
                if (lower) item->SetQuantity(item->GetQuantity() - 1);
                // Ends the search at the first match, so an entry never places the same name
                // twice.
                break;
            }
        // All boxes go into a single set in the first vehicle, so the vehicle list must not be
        // empty.
        result->Append(restest::Packed(vehicles->Front(), restest::Holding({Ptr<IPackedSet>(set.get())})));
        return Ptr<Root>();
    }
    std::vector<Placed> places;
    bool lower;
};

// A run whose plan fails its check names what it breaks on the Resume page,
// in the page's language and in the other after a switch: the box over its
// press limit, the box that would tip, the axle over its limit, each with
// the load and the limit where it has them;
// the window is told of a broken rule, not of an internal error. A result
// whose counts do not add up is the internal error, and names nothing.
TEST_F(SolFrameTest, AResultThatBreaksARuleNamesItOnItsResumePage)
{
    LangMulti langs;
    langs.LoadLanguages(QUADROVA_PROGRAM_DIR "/lang");
    SetGridTextLanguages(&langs);
    struct Restore {
        ~Restore() { SetGridTextLanguages(nullptr); }
    } restore;
    // Cubes of 1000 a side, one unit each, so a box at height 1000 stands exactly on one at height
    // 0. Only the name, the press limit and the mass differ.
    const auto crate = [](const char* name, double press, double mass) {
        const Ptr<Item3dImpl> c(new Item3dImpl(name, 1000, 1000, 1000, 1, 0x112233, mass));
        c->press_value[4] = c->press_value[5] = press;
        return Ptr<IItem>(c.get());
    };
    const Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetName("axled");
    lorry->SetSize(0, 13600);
    lorry->SetSize(1, 2450);
    lorry->SetSize(2, 2700);
    lorry->SetQuantity(1);
    lorry->SetFrontAxlePos(1000);
    lorry->SetBackAxlePos(2000);
    lorry->SetFrontAxleMas(3000.0);
    lorry->SetBackAxleMas(4000.0);
    // With only the 2000 kg box at the front, its centre lies at 500. The axles stand at 1000 and
    // at 13600 - 2000 = 11600, so they are 10600 apart. The front one takes 2000 * (11600 - 500) /
    // 10600 = 2094.3 kg on top of its own 3000, which makes 5094.3 against this limit of 4000.
    lorry->SetFrontAxleTon(4000.0);
    const struct {
        const char* what;
        // In the first case "light" stands squarely on "glass", whose limit is zero, so its 5 kg
        // are too much. In the second it starts at 1000, where "glass" ends, so the two share only
        // an edge and nothing bears its centre at 1500.
        std::vector<PlacingAlg::Placed> placed;
        bool counted;
        // What the page says in English and in Russian; none for the
        // internal error.
        const char* english;
        // A null text marks the case of the internal error, and the checks below branch on it.
        const char* russian;
    } cases[] = {
        {"a box over its press limit", {{"glass", 0, 0}, {"light", 0, 1000}}, true,
         "box \"glass\" at 0, 0, 0 carries 5.0 kg where its press limit is 0.0 kg.",
         "груз \"glass\" в точке 0, 0, 0 несёт 5.0 кг, а его допустимая нагрузка 0.0 кг."},
        {"a box on an edge only", {{"glass", 0, 0}, {"light", 1000, 1000}}, true,
         "box \"light\" at 1000, 0, 1000 would tip: its own mass and all it carries act outside what it stands on.",
         "груз \"light\" в точке 1000, 0, 1000 опрокинется: его масса вместе со всем, что на нём лежит, приходится "
         "вне его опоры."},
        {"the front axle over its limit", {{"heavy", 0, 0}}, true,
         "the front axle carries 5094.3 kg, over its limit of 4000.0 kg.",
         "передняя ось несёт 5094.3 кг, больше своего предела 4000.0 кг."},
        {"a unit lost", {{"light", 5000, 0}}, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LangText* english = langs.FindLanguage("en");
        const LangText* russian = langs.FindLanguage("ru");
        ASSERT_TRUE(english && russian);
        // Set for each case, since the case before ended in Russian.
        langs.current = static_cast<std::int32_t>(english - langs.data());
        job->GetItems()->clear();
        // All three crates are in the job each time. Those a case does not place stay in the rest.
        job->GetItems()->push_back(crate("glass", 0.0, 150.0));
        job->GetItems()->push_back(crate("light", kNoPress, 5.0));
        job->GetItems()->push_back(crate("heavy", kNoPress, 2000.0));
        job->GetVehicles()->clear();
        job->GetVehicles()->push_back(Ptr<IVehicle>(lorry.get()));
        const Ptr<Solution> calc = testsupport::NewSmallCalculation(job);
        calc->alg = Ptr<IQuadrova>(new PlacingAlg(c.placed, c.counted));
        host.calcErrors = host.calcBreaks = 0;
        auto frame = std::make_unique<TFrameSol>(&calcPage, calc, 1);
        frame->Start(nullptr, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return frame->GetState() >= q6dStateFinished; }));
        ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
        ASSERT_TRUE(frame->GetSolution());
        EXPECT_EQ(frame->GetSolution()->GetStatus(), Solution::kCheckFailed);
        EXPECT_EQ(frame->pagerSol->ActivePage(), frame->pageSolResume);
        // The two counters exclude each other: a broken rule raises calcBreaks once and leaves
        // calcErrors alone, and the internal error does the reverse.
        EXPECT_EQ(host.calcBreaks, c.english ? 1 : 0);
        EXPECT_EQ(host.calcErrors, c.english ? 0 : 1);
        if (!c.english) {
            EXPECT_TRUE(frame->lblSolNotes->isHidden());
            EXPECT_EQ(frame->lblSolNotes->text(), QString());
            delete frame->frameThr;
            // The progress frame is deleted before this as well, because the delete at the end of
            // the loop is not reached.
            continue;
        }
        EXPECT_FALSE(frame->lblSolNotes->isHidden());
        const QString shown = frame->lblSolNotes->text();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("This plan breaks a rule of its task:\naxled:01, ")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.english))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("internal error"))) << shown.toStdString();

        langs.current = static_cast<std::int32_t>(russian - langs.data());
        GridTextLanguage().ApplyForm(frame->textComponents);
        const QString switched = frame->lblSolNotes->text();
        EXPECT_TRUE(switched.startsWith(QStringLiteral("Этот план нарушает правило своего задания:\naxled:01, ")))
            << switched.toStdString();
        EXPECT_TRUE(switched.contains(QString::fromUtf8(c.russian))) << switched.toStdString();
        // Only the axle case gets here with a single box. The lost unit also has one, but has
        // already left the loop body above.
        if (c.placed.size() == 1) {
            // What the planner reads of an axle over its limit, in Russian.
            frame->resize(900, 500);
            frame->show();
            const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/resume-axle-over.png");
            ASSERT_TRUE(frame->grab().save(path));
            std::cout << "resume page: " << path.toStdString() << '\n';
        }
        delete frame->frameThr;
    }
}

TEST_F(SolFrameTest, AFrameDeletedWhileItsWorkerRunsHearsNothingMore)
{
    const Ptr<Solution> calc = testsupport::NewSmallCalculation(job);
    auto frame = std::make_unique<TFrameSol>(&calcPage, calc, 1);
    // A guarded pointer turns null when the frame is deleted, so the test can prove that the
    // progress frame is still alive after the reset.
    const QPointer<TFrameThr> progress = frame->frameThr.data();
    frame->Start(nullptr, nullptr);
    ASSERT_TRUE(progress->thread);
    // The frame goes while the worker runs. Whatever the worker still sends must not reach it, nor
    // the host through it.
    frame.reset();
    // The progress frame stays with the page and sees the worker to its end.
    ASSERT_TRUE(progress);
    // The progress frame goes on receiving the worker's events and lets go of the thread at its
    // end.
    ASSERT_TRUE(WaitUntil([&] { return !progress->thread; }));
    EXPECT_TRUE(host.modified.empty());
    delete progress.data();
}

TEST(ColumnWidths, WrittenAsTextAndAppliedPieceByPiece)
{
    // Each piece sets the column of its own position, and a piece that gives no positive number
    // leaves that column alone. "0,abc,50" changes only the third. "7x" is read as 7, pieces
    // beyond the last column are dropped, and a number too long to hold counts as none.
    const struct {
        const char* text;
        std::vector<int> after;
    } cases[] = {
        {"120,80,", {120, 80, 30}},
        {"0,abc,50", {10, 20, 50}},
        {"-5,7x,", {10, 7, 30}},
        {"1,2,3,4,5", {1, 2, 3}},
        {"", {10, 20, 30}},
        {"123456789012345678901234567890,,", {10, 20, 30}},
    };
    TGrid grid;
    grid.SetColCount(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Back to 10, 20 and 30 before each case, so an untouched column can be told from a set
        // one.
        for (int col = 0; col < 3; ++col) grid.SetColWidth(col, 10 * (col + 1));
        ApplyColumnWidths(grid, c.text);
        EXPECT_EQ((std::vector<int>{grid.ColWidth(0), grid.ColWidth(1), grid.ColWidth(2)}), c.after);
    }
    grid.SetColWidth(0, 120);
    grid.SetColWidth(1, 80);
    grid.SetColWidth(2, 75);
    // Each width is followed by a comma, the last one too, which is why a grid without columns
    // gives an empty text.
    EXPECT_EQ(ColumnWidthsToText(grid), "120,80,75,");
    grid.SetColCount(0);
    EXPECT_EQ(ColumnWidthsToText(grid), "");
}

TEST_F(SolFrameTest, SavesTheTreeWidthOfTheShownTreePageOnly)
{
    TFrameSol frame(&calcPage, Ptr<Solution>(), 1);
    frame.gridSolResume->Grid().SetColWidth(1, 95);
    const struct {
        TPagerPage* page;
        // Null for a page without the tree, where no tree width may be stored.
        QWidget* panel;
    } cases[] = {{frame.pageSol3dView, frame.pnlSol3dView}, {frame.pageSolSteps, frame.pnlSolSteps},
                 {frame.pageSolTable, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page->Caption().toStdString());
        // Each case starts with nothing stored. Otherwise the table page would find the width
        // saved by the case before it.
        ClearLayout();
        // The page is chosen before the widths are set, because moving between the tree pages
        // carries the width along and would overwrite one of them.
        frame.pagerSol->SetActivePageIndex(c.page->PageIndex());
        // Distinct widths, so the value tells which panel it came from.
        frame.pnlSol3dView->setFixedWidth(170);
        frame.pnlSolSteps->setFixedWidth(140);
        frame.SaveLayout();
        EXPECT_EQ(StoredInteger("SolTreeBoxListWidth"),
                  c.panel ? std::optional<std::int32_t>(c.panel->width()) : std::nullopt);
        // The height of the summary grid is saved from whichever page is shown, unlike the tree
        // width.
        EXPECT_EQ(StoredInteger("SolgridResumeHeight"), frame.gridSolResume->height());
        TRegistry registry;
        registry.OpenKey(TFrameSol::kTableStateKey, false);
        // The second width is the 95 set above, the first is the grid's own 120.
        EXPECT_EQ(registry.ReadString("ResColumns"), QStringLiteral("120,95,"));
        EXPECT_EQ(registry.ReadString("TabColumns"),
                  QString::fromStdString(ColumnWidthsToText(frame.gridSolTable->Grid())));
        EXPECT_TRUE(registry.ValueExists("RstItmColumns"));
        EXPECT_TRUE(registry.ValueExists("RstVehColumns"));
    }
    // Moving between the tree pages takes the tree along with its width.
    frame.pagerSol->SetActivePageIndex(frame.pageSol3dView->PageIndex());
    frame.pagerSol->SetActivePageIndex(frame.pageSolSteps->PageIndex());
    EXPECT_EQ(frame.treeSolBoxList->parentWidget(), frame.pnlSolSteps);
    EXPECT_EQ(frame.pnlSolSteps->width(), frame.pnlSol3dView->width());
    // The way back must carry this new width to the 3-D page and not restore the one that panel
    // had.
    frame.pnlSolSteps->setFixedWidth(133);
    frame.pagerSol->SetActivePageIndex(frame.pageSol3dView->PageIndex());
    EXPECT_EQ(frame.treeSolBoxList->parentWidget(), frame.pnlSol3dView);
    EXPECT_EQ(frame.pnlSol3dView->width(), 133);
}

TEST_F(SolFrameTest, LoadsOnlyTheStoredValues)
{
    // Values not stored leave the sizes at 90 and 160. Stored ones are raised to a lower bound, 0
    // for the height and 1 for the width, so -4 and -9 become 0 and 1.
    const struct {
        std::optional<std::int32_t> height, width;
        int heightAfter, widthAfter;
    } cases[] = {
        {std::nullopt, std::nullopt, 90, 160},
        {77, 0, 77, 1},
        {-4, -9, 0, 1},
        {120, 210, 120, 210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height.value_or(-100) << " " << c.width.value_or(-100));
        TFrameSol frame(&calcPage, Ptr<Solution>(), 1);
        // Sizes that differ from the stored ones in each case, so a check cannot pass by chance
        // when a value is not loaded.
        frame.gridSolResume->setFixedHeight(90);
        frame.pnlSol3dView->setFixedWidth(160);
        frame.pnlSolSteps->setFixedWidth(160);
        frame.gridSolTable->Grid().SetColWidth(2, 61);
        Store(TFrameSol::kLocationKey, "SolgridResumeHeight", c.height);
        Store(TFrameSol::kLocationKey, "SolTreeBoxListWidth", c.width);
        {
            TRegistry registry;
            registry.OpenKey(TFrameSol::kTableStateKey, true);
            // Two widths for a grid with more columns: the first two become 33 and 44, and column
            // 2 must keep the 61 set above.
            registry.WriteString("TabColumns", "33,44,");
            registry.DeleteValue("ResColumns");
        }
        frame.LoadLayout();
        EXPECT_EQ(frame.gridSolResume->height(), c.heightAfter);
        // The one stored width goes to both panels, since the tree moves between them.
        EXPECT_EQ(frame.pnlSolSteps->width(), c.widthAfter);
        EXPECT_EQ(frame.pnlSol3dView->width(), c.widthAfter);
        EXPECT_EQ(frame.gridSolTable->Grid().ColWidth(0), 33);
        EXPECT_EQ(frame.gridSolTable->Grid().ColWidth(1), 44);
        EXPECT_EQ(frame.gridSolTable->Grid().ColWidth(2), 61);
        EXPECT_EQ(frame.gridSolResume->Grid().ColWidth(0), 120);
        EXPECT_EQ(frame.pagerSol->ActivePage(), frame.pageSolResume);
        ClearLayout();
    }
}

TEST_F(SolFrameTest, ClosingAFinishedPageHidesItsTabAndWritesTheLayout)
{
    TFrameSol onPage(&calcPage, Ptr<Solution>(), 1);
    onPage.SetState(q6dStateFinished);
    // Cancel on a finished page closes it: the tab is hidden, the pager falls back to the first
    // page and the layout is saved.
    onPage.Cancel();
    EXPECT_FALSE(calcPage.TabVisible());
    EXPECT_EQ(pager.ActivePageIndex(), 0);
    EXPECT_TRUE(StoredInteger("SolgridResumeHeight"));

    ClearLayout();
    // The parent of this frame is no page of a pager, so there is no tab to close and the layout
    // must stay unwritten.
    TFrameSol off(&offPage, Ptr<Solution>(), 2);
    off.SetState(q6dStateFinished);
    off.Cancel();
    EXPECT_FALSE(StoredInteger("SolgridResumeHeight"));
    TRegistry registry;
    registry.OpenKey(TFrameSol::kTableStateKey, true);
    EXPECT_FALSE(registry.ValueExists("ResColumns"));
}

TEST_F(SolFrameTest, LogNameIsTheTabCaptionAndTheLogFollowsTheDebugLevel)
{
    TFrameSol onPage(&calcPage, Ptr<Solution>(), 1);
    TFrameSol off(&offPage, Ptr<Solution>(), 2);
    EXPECT_EQ(onPage.GetLogName(), QStringLiteral("Calc 7"));
    // Without a tab there is no caption to take, so the log name is empty.
    EXPECT_EQ(off.GetLogName(), QString());

    SoapError error;
    error.address = "https://calc.other.example/soap";
    error.text = "Quota used up";
    for (const int level : {0, 1}) {
        SCOPED_TRACE(level);
        // The host is asked for the level, so changing it here takes effect on a page that already
        // exists.
        host.debug = level;
        onPage.memoLog->clear();
        // The bytes EF EE are the letters "по" in Windows-1251, so the line has to be decoded from
        // that code page and not from UTF-8. The tags must come out as plain characters.
        onPage.OnLogLine("<l>packed \xEF\xEE</l>", q6dLogMessage);
        onPage.OnServerError(error);
        const QString log = onPage.memoLog->toPlainText();
        if (level == 0) {
            EXPECT_TRUE(log.isEmpty());
        } else {
            // One block for each call: a server error takes a single line, like a log message.
            EXPECT_EQ(onPage.memoLog->blockCount(), 2);
            EXPECT_TRUE(log.startsWith(QStringLiteral("<l>packed по</l>")));
            EXPECT_TRUE(log.contains(QStringLiteral("Quota used up")));
        }
    }
}

TEST_F(SolFrameTest, AFailedSolutionIsShownAndTheErrorAskedOnce)
{
    // Both ways of failing ask for the error once, and a packed solution not at all.
    const struct {
        std::int32_t status;
        int errors;
    } cases[] = {{Solution::kPacked, 0}, {Solution::kFailed, 1}, {Solution::kTimeout, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        host.calcErrors = 0;
        host.modified.clear();
        // A new solution for each case, because its status is overwritten below and must not carry
        // over.
        const Ptr<Solution> calc = testsupport::CalculatedSmallSolution();
        calc->status_value = c.status;
        TFrameSol frame(&calcPage, calc, 1);
        // Called without a run before it: the new page must go straight to shown and finished,
        // even with a failed solution.
        frame.Finish(std::string());
        EXPECT_FALSE(frame.isHidden());
        EXPECT_EQ(frame.GetState(), q6dStateFinished);
        EXPECT_EQ(host.calcErrors, c.errors);
        EXPECT_EQ(host.modified, std::vector<std::uint8_t>{4});
    }
}

}  // namespace
