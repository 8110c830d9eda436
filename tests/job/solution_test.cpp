/*
 * Checks how a Solution becomes ready, resets, reads its options, calculates and ends, with each
 * outcome read from its status. Calculation joins a solution to a fake algorithm, a fake clock and
 * a logger that records its calls; a test adjusts these, calls Calculate and compares the status,
 * the recorded calls and what is left in the rest. The order matters: the task must be set before
 * Reset, which copies it into the rest, and Calculate needs both that rest and an algorithm. The
 * last tests cover the creators and the solution's name.
 */
#include "job/solution.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cancel.h"
#include "engine/creator.h"
#include "job/fake_alg.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/typed_item.h"
#include "model/vehicle.h"
#include "result/result_fakes.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using jobtest::FakeAlg;

// What the calculation tells its logger: "P:0.0", "S:RUN:1.0", "F",
// "M:key:text", "W:...", "E:...". Once stopped it throws at every call, as
// the calculation thread's logger does after a stop.
struct Halt {};

// Only the calls that go through Note are recorded or can throw. The depth methods, ProcUnwind and
// CountError stay silent, so the exact call lists in the tests do not depend on them.
struct CallLog : ILogger {
    std::vector<std::string> calls;
    bool stopped = false;
    // Number of stages now open: ProcStart raises it and ProcFinish lowers it, while Reset and
    // SetDepth overwrite it.
    unsigned depth = 0;

    void Note(const std::string& call)
    {
        // Tested before the call is stored, so a call that throws leaves no entry in the list.
        if (stopped) throw Halt{};
        calls.push_back(call);
    }
    // Rounds to one decimal, so a share such as 0.69999 is recorded as 0.7 and the tests can
    // compare plain text.
    static std::string Part(double p)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", p);
        return text;
    }
    void Message(const std::string& t, const char* k) override { Note(std::string("M:") + k + ":" + t); }
    void Warning(const std::string& t, const char* k) override { Note(std::string("W:") + k + ":" + t); }
    void Error(const std::string& t, const char* k) override { Note(std::string("E:") + k + ":" + t); }
    void Progress(double p) override { Note("P:" + Part(p)); }
    void ProcStart(const std::string& n, double p) override
    {
        // Noted before the depth is raised: if the logger is stopped, the throw leaves the depth
        // unchanged.
        Note("S:" + n + ":" + Part(p));
        ++depth;
    }
    bool ProcFinish() override
    {
        Note("F");
        // The depth is unsigned, so lowering it at zero would wrap round to a huge value.
        if (depth) --depth;
        return true;
    }
    unsigned Depth() override { return depth; }
    void Reset() override { depth = 0; }
    void ProcUnwind(const std::string&) override {}
    void SetDepth(unsigned n) override { depth = n; }
    void CountError() override {}
};

// Every edge is 1000, so the number of cubes that fit in a row is the vehicle's length divided by
// 1000.
Ptr<IItem> Cube(const std::string& name, ULong quantity)
{
    return Ptr<IItem>(new Item3dImpl(name, 1000, 1000, 1000, quantity, 0x112233, 1.0));
}

// The default length gives one row of 4000 / 1000 = 4 cubes. The run tests count on that single
// row, although a width of 2400 would take a second one.
Ptr<IVehicle> Lorry(ULong length = 4000) { return Ptr<IVehicle>(new Vehicle("lorry", length, 2400, 2600, 1, -1.0)); }

Ptr<ItemList> Items(std::initializer_list<Ptr<IItem>> items)
{
    const Ptr<ItemList> list(new ItemList);
    for (const Ptr<IItem>& i : items) list->push_back(i);
    return list;
}

Ptr<VehicleList> Vehicles(std::initializer_list<Ptr<IVehicle>> vehicles)
{
    const Ptr<VehicleList> list(new VehicleList);
    for (const Ptr<IVehicle>& v : vehicles) list->push_back(v);
    return list;
}

// Sets only items and vehicles. The list of item types is the one TaskSimple brings, and a
// readiness case below adds to it.
Ptr<ITask> TaskOf(const Ptr<ItemList>& items, const Ptr<VehicleList>& vehicles)
{
    const Ptr<ITask> task(new TaskSimple);
    task->SetItems(items);
    task->SetVehicles(vehicles);
    return task;
}

// Gives 0 both for an item with no units left and for one that is not in the list, so a caller
// need not know whether used-up items stay in the rest. With equal names the first one counts.
ULong QuantityOf(const Ptr<ITask>& task, const std::string& name)
{
    for (const Ptr<IItem>& item : *task->GetItems())
        if (item && item->GetName() == name) return item->GetQuantity();
    return 0;
}

bool Logged(const CallLog& log, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the start of the text, so "S:RCMD"
    // finds "S:RCMD:0.3" but not a call that has it further in.
    for (const std::string& c : log.calls)
        if (c.rfind(prefix, 0) == 0) return true;
    return false;
}

// A reset calculation of three A and two B over the fake algorithm on a
// lorry that holds four of them.
struct Calculation {
    Calculation()
    {
        solution->alg = alg;
        solution->task = TaskOf(Items({Cube("A", 3), Cube("B", 2)}), Vehicles({Lorry()}));
        // Must follow the task, since the rest is made from it here. Items given to the task later
        // would not reach the rest.
        solution->Reset();
        solution->SetLogger(log);
        // The algorithm receives the address of this object's own clock, so a Calculation must
        // stay where it was built; a copy would still use the first one's clock.
        alg->clock = &clock;
    }

    // Declared before the algorithm and the solution, so it is destroyed after them.
    FakeClock clock;
    Ptr<FakeAlg> alg{new FakeAlg};
    Ptr<CallLog> log{new CallLog};
    Ptr<Solution> solution{new Solution};
};

TEST(SolutionTest, IsReadyWithAlgorithmItemsAndVehiclesOrAnElement)
{
    // Each change is applied to a solution that would otherwise be ready, so a case shows the
    // effect of that change alone. Status 1 is ready and 0 is not.
    struct Case {
        const char* what;
        std::function<void(Solution&)> change;
        Char status;
    };
    const Case cases[] = {
        {"algorithm, items and vehicles", [](Solution&) {}, 1},
        {"no algorithm", [](Solution& s) { s.alg = nullptr; }, 0},
        {"no task", [](Solution& s) { s.task = nullptr; }, 0},
        {"no item list", [](Solution& s) { s.task->SetItems(nullptr); }, 0},
        {"no vehicle list", [](Solution& s) { s.task->SetVehicles(nullptr); }, 0},
        {"no vehicles", [](Solution& s) { s.task->GetVehicles()->clear(); }, 0},
        {"no vehicles but a packed element",
         [](Solution& s) {
             // An element that is already packed makes up for the missing vehicles.
             s.task->GetVehicles()->clear();
             s.Append(Ptr<PackResultElement>(new PackResultElement));
         },
         1},
        {"no items but item types",
         [](Solution& s) {
             // Item types alone are enough: the item list may be empty as long as there is a type.
             s.task->GetItems()->clear();
             s.task->GetItemTypes()->push_back(Ptr<ItemType>(new ItemType("T", 100, 100, 100, 1.0)));
         },
         1},
        {"neither items nor item types", [](Solution& s) { s.task->GetItems()->clear(); }, 0},
        {"no items and no item-type list",
         [](Solution& s) {
             // A missing type list has to count as an empty one, not be followed as a pointer.
             s.task->GetItems()->clear();
             s.task->SetItemTypes(nullptr);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<Solution> s(new Solution);
        s->alg = Ptr<IQuadrova>(new FakeAlg);
        s->task = TaskOf(Items({Cube("A", 1)}), Vehicles({Lorry()}));
        c.change(*s);
        // GetStatus comes first because a new solution's status is 0; the next line checks that
        // the call also stored its answer in the field.
        EXPECT_EQ(s->GetStatus(), c.status);
        EXPECT_EQ(s->status_value, c.status);
    }
}

TEST(SolutionTest, ResetCopiesTheTaskWithoutEmptyEntries)
{
    const Ptr<Solution> s(new Solution(-2, 3));
    EXPECT_EQ(s->success_min_value, -2);
    EXPECT_EQ(s->success_max_value, 3);
    // One item and, after the next line, one lorry have no units. Both must be left out of the
    // rest but stay in the task.
    s->task = TaskOf(Items({Cube("A", 2), Cube("none", 0)}), Vehicles({Lorry(), Lorry()}));
    s->task->GetVehicles()->back()->SetQuantity(0);
    // Something for Reset to remove: the element list must be empty afterwards.
    s->Append(Ptr<PackResultElement>(new PackResultElement));
    s->func_value = "-r";
    s->Reset();
    EXPECT_EQ(s->status_value, 1);
    EXPECT_TRUE(s->GetElements().empty());
    ASSERT_TRUE(s->rest);
    EXPECT_NE(s->rest.get(), s->task.get());
    ASSERT_EQ(s->rest->GetItems()->size(), 1u);
    // The items themselves are copied, not just the list, so packing can lower quantities in the
    // rest while the task stays as entered.
    EXPECT_NE(s->rest->GetItems()->front().get(), s->task->GetItems()->front().get());
    EXPECT_EQ(s->rest->GetVehicles()->size(), 1u);
    EXPECT_EQ(s->task->GetItems()->size(), 2u);
    EXPECT_EQ(s->func_value, "-r");

    // Without a task, Reset must drop the earlier rest, or a later run would pack items of a task
    // that is gone.
    s->task = nullptr;
    s->Reset();
    EXPECT_FALSE(s->rest);
}

TEST(SolutionTest, OptionsAreExactWords)
{
    struct Case {
        const char* text;
        bool recommend, select, addpack;
    };
    // Words are parted by white space and must match whole and in the same case: "-rs" is not "-r"
    // and "-s" together, and "--recommend" is not "--recomm". Unknown words are passed over, and a
    // repeated word changes nothing.
    const Case cases[] = {
        {"", false, false, false},
        {"-r", true, false, false},
        {"--recomm", true, false, false},
        {"-r --debug=2", true, false, false},
        {"\t-s\n", false, true, false},
        {"--select", false, true, false},
        {"-a", false, false, true},
        {"--addpack -r", true, false, true},
        {"--recommend", false, false, false},
        {"-R", false, false, false},
        {"--recomm=1", false, false, false},
        {"-rs", false, false, false},
        {"-r -r  -s -s", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Solution::Options o = Solution::ParseOptions(c.text);
        EXPECT_EQ(o.recommend, c.recommend);
        EXPECT_EQ(o.select, c.select);
        EXPECT_EQ(o.addpack, c.addpack);
    }
}

TEST(SolutionTest, CalculationWithoutRestFailsSilently)
{
    // The first pass has no rest. The second gets its rest back through Reset but loses the
    // algorithm.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        Calculation c;
        c.solution->rest = nullptr;
        if (reset) {
            // Reset, but without an algorithm.
            c.solution->Reset();
            c.solution->alg = nullptr;
        }
        c.solution->Calculate();
        EXPECT_EQ(c.solution->status_value, 9);
        EXPECT_TRUE(c.log->calls.empty());
        // The fixture holds its own pointer to the fake algorithm, so the counter can be read even
        // after the solution has let it go.
        EXPECT_EQ(c.alg->calls, 0);
    }
}

TEST(SolutionTest, RunPacksTheRestAndReportsItsStages)
{
    struct Case {
        const char* options;
        std::vector<std::string> calls;
        // The one unit left over is recommended as unpacked.
        Long status;
        std::size_t records;
    };
    // Without recommendations the packing stage gets the whole progress, 1.0; with them it gets
    // 0.7 and the recommendation stage the other 0.3. The final status differs too, 3 against 5.
    // The call lists are compared whole, so an added, missing or reordered report fails the test.
    const Case cases[] = {
        {"",
         {"P:0.0", "S:RUN:1.0", "F", "M:Solution_finish:Finish calculation", "S:VALID:0.0", "F", "P:1.0", "P:1.0"},
         3,
         0},
        {"-r --debug=2",
         {"P:0.0", "S:RUN:0.7", "F", "M:Solution_finish:Finish calculation", "S:VALID:0.0", "F", "P:0.7",
          "S:RCMD:0.3", "F", "P:1.0", "P:1.0"},
         5,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Calculation calc;
        Solution& s = *calc.solution;
        s.func_value = c.options;
        // A leftover record from an earlier run, which Calculate must remove even when no
        // recommendations are asked for.
        s.recommendations.push_back(Solution::Recom());
        // This delay runs on the fake clock, so the work time checked below is exactly 7 with no
        // real waiting.
        calc.alg->late_by = 7;
        s.Calculate();

        EXPECT_EQ(s.status_value, c.status);
        EXPECT_EQ(calc.log->calls, c.calls);
        // The earlier list is gone either way.
        EXPECT_EQ(s.recommendations.size(), c.records);
        // There are 3 + 2 = 5 units and 4 fit, so one is left and is recorded as -1. Without "-r"
        // the list is empty and the loop checks nothing.
        for (const Solution::Recom& r : s.recommendations) EXPECT_EQ(r.quantity, -1);
        EXPECT_DOUBLE_EQ(s.GetWorkTime(), 7.0);
        ASSERT_EQ(s.Size(), 1u);
        // Packed elements are numbered from 1, and the number appears in the name with two digits
        // after the vehicle's name.
        EXPECT_EQ(s.GetElements().front()->index_value, 1u);
        EXPECT_EQ(s.GetElements().front()->GetName(), "lorry:01");
        // Four units fit: the rest keeps one B; the task is as entered.
        EXPECT_EQ(QuantityOf(s.rest, "A"), 0u);
        // The three A go in first and take three of the four places, so one B is packed and one
        // stays.
        EXPECT_EQ(QuantityOf(s.rest, "B"), 1u);
        EXPECT_EQ(QuantityOf(s.task, "A"), 3u);
        EXPECT_EQ(QuantityOf(s.task, "B"), 2u);
        EXPECT_TRUE(s.CheckResult());
    }
}

TEST(SolutionTest, FailuresEndInTheirStatus)
{
    struct Case {
        const char* what;
        std::function<void(FakeAlg&)> arm;
        const char* logged;
        Long status;
    };
    // The first two rows reach the timeout by different ways, a progress report after the deadline
    // and a thrown exception, and must end alike. Messages are compared as whole texts, key
    // included, so a change of wording in Solution has to be made here too.
    const Case cases[] = {
        {"progress past the deadline",
         [](FakeAlg& a) {
             // The clock ends up 60 past the start while the loop below allows 30, so the next
             // progress report comes too late.
             a.mode = FakeAlg::Mode::LateProgress;
             a.late_by = 60;
         },
         "W:Solution_timeout:Solution was canceled by timeout.", 11},
        {"deadline thrown",
         [](FakeAlg& a) {
             a.mode = FakeAlg::Mode::Throw;
             a.thrower = [] { throw KESL::DeadLineException(5); };
         },
         "W:Solution_timeout:Solution was canceled by timeout.", 11},
        {"cancel",
         [](FakeAlg& a) {
             a.mode = FakeAlg::Mode::Throw;
             a.thrower = [] { throw KESL::CancelException(); };
         },
         "W:Solution_cancel:Solution was canceled by ures.", 7},
        {"standard exception",
         [](FakeAlg& a) {
             a.mode = FakeAlg::Mode::Throw;
             // The exception's own text must appear in the logged message.
             a.thrower = [] { throw std::runtime_error("disk full"); };
         },
         "E:Solution_exception:Solution was stoped by exception: disk full.", 9},
        {"anything else",
         [](FakeAlg& a) {
             a.mode = FakeAlg::Mode::Throw;
             // An int is not a std::exception, so only a handler for everything can catch it.
             a.thrower = [] { throw 42; };
         },
         "E:Solution_unhandled:Solution was stoped by unhandled.", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calculation calc;
        // Start and deadline are taken from the same fake clock that the algorithm uses, so the
        // result does not depend on how fast the test runs.
        calc.solution->SetStart(calc.clock.Now());
        calc.solution->SetDeadline(calc.clock.Now() + 30);
        c.arm(*calc.alg);
        calc.solution->Calculate();
        EXPECT_EQ(calc.solution->status_value, c.status);
        ASSERT_FALSE(calc.log->calls.empty());
        // The message must be the last call: after these failures not even a closing progress of
        // 1.0 follows.
        EXPECT_EQ(calc.log->calls.back(), c.logged);
        EXPECT_FALSE(Logged(*calc.log, "M:Solution_finish"));
    }
}

TEST(SolutionTest, WhatTheLoggerThrowsLeavesTheCalculation)
{
    Calculation calc;
    // The very first report of the run now throws. Unlike what the algorithm throws, this
    // exception must pass through Calculate to the caller.
    calc.log->stopped = true;
    EXPECT_THROW(calc.solution->Calculate(), Halt);
    // As the run left it when the logger first threw.
    EXPECT_EQ(calc.solution->status_value, 2);
    // The run could not set a final status itself, so the caller does it. GetStatus must then keep
    // 7 and not work out readiness again, although the solution still has all it needs.
    calc.solution->SetCanceled();
    EXPECT_EQ(calc.solution->GetStatus(), 7);
}

TEST(SolutionTest, AFailedCheckEndsTheRunWithoutRecommendations)
{
    Calculation calc;
    // The packing itself ends normally but its result does not pass the check, which gives status
    // 10.
    calc.alg->mode = FakeAlg::Mode::Misplace;
    calc.solution->func_value = "-r";
    calc.solution->Calculate();
    EXPECT_EQ(calc.solution->status_value, 10);
    EXPECT_FALSE(Logged(*calc.log, "S:RCMD"));
    // Progress of 0.7 is reported only after a passed check, so its absence shows that the run
    // ended before the recommendation stage, even though "-r" was set.
    EXPECT_FALSE(Logged(*calc.log, "P:0.7"));
    // A failed check still closes the progress, unlike a run ended by an exception.
    EXPECT_EQ(calc.log->calls.back(), "P:1.0");
}

TEST(SolutionTest, TheCreatorsMakeTheDefaultAlgorithmAndTheSolution)
{
    // With no factory in place there is no default algorithm, and a new Solution simply starts
    // without one.
    EXPECT_FALSE(CreateDefaultAlg());
    EXPECT_FALSE((Solution().alg));
    {
        // The factory holds only inside this block, so the next block starts without it.
        const RootFactory::Scoped algs([](const std::string& id) {
            return id == "AlgParam" ? Ptr<Root>(new FakeAlg) : Ptr<Root>();
        });
        EXPECT_TRUE(dynamic_cast<FakeAlg*>(CreateDefaultAlg().get()));
        const Ptr<Solution> s(new Solution);
        EXPECT_TRUE(dynamic_cast<FakeAlg*>(s->alg.get()));
    }
    {
        // What the id makes must be a packing algorithm.
        const RootFactory::Scoped other([](const std::string& id) {
            // The id is known here but yields an object of another class, which must give an empty
            // pointer.
            return id == "AlgParam" ? Ptr<Root>(new ItemType) : Ptr<Root>();
        });
        EXPECT_FALSE(CreateDefaultAlg());
    }

    const Ptr<Root> made = CreateModelObject("Solution");
    // A plain pointer is enough, since made keeps the object alive to the end of the test.
    const auto* s = dynamic_cast<Solution*>(made.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(made->ClassName(), "Solution");
    EXPECT_EQ(s->status_value, 0);
    EXPECT_EQ(s->success_min_value, 0);
    EXPECT_EQ(s->success_max_value, 0);
    ASSERT_TRUE(s->task);
    // A new solution has a task with lists ready to fill, but no rest until Reset makes one.
    EXPECT_TRUE(s->task->GetItems() && s->task->GetVehicles());
    EXPECT_FALSE(s->rest);
}

TEST(SolutionTest, NameIsTheTasksUserAndHostAsStored)
{
    Solution sol;
    // Without a task the name must be empty rather than read through a null pointer.
    sol.task = Ptr<ITask>();
    EXPECT_EQ(sol.GetName(), "");
    sol.task = Ptr<ITask>(new TaskSimple);
    sol.task->SetName("week 12");
    sol.user_value = "ivan";
    sol.host_value = "depot";
    // The name comes from the task, while user and host are the solution's own fields.
    EXPECT_EQ(sol.GetName(), "week 12");
    EXPECT_EQ(sol.GetUser(), "ivan");
    EXPECT_EQ(sol.GetHost(), "depot");
}

}  // namespace
