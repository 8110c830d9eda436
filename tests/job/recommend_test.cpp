/*
 * Exercises the recommendation pass of Solution: how many more items of each type would still fit,
 * or which items were left over. Recommending builds a one-lorry task over RoomAlg, whose shared
 * state sets how many items of a type fit and records the stub units of each packing; Trace logs
 * procedures, progress and warnings. A test adds types, sets limits or hooks, calls Run, and then
 * compares the trial quantities, the record list and the status. Later tests call
 * PruneRecommendations and Volume directly on solutions filled by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "job/room_alg.h"
#include "job/solution.h"
#include "model/item_elem.h"
#include "model/vehicle.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using jobtest::RoomAlg;

// Procedure starts as "S:name:part", progress as "P:innermost:part", the
// warnings as "W:key".
struct Trace : ILogger {
    std::vector<std::string> calls;
    // A stack of the procedures still running, the innermost last. ProcStart pushes, ProcFinish
    // pops and Reset clears it; ProcUnwind and SetDepth leave it alone.
    std::vector<std::string> open;

    static std::string Num(double p)
    {
        char text[32];
        // %g drops trailing zeros, so 1.0 is logged as "1" and 0.0625 as "0.0625"; the expected
        // sequences below rely on this form.
        std::snprintf(text, sizeof text, "%g", p);
        return text;
    }
    void Message(const std::string&, const char*) override {}
    void Warning(const std::string&, const char* k) override { calls.push_back(std::string("W:") + k); }
    void Error(const std::string&, const char* k) override { calls.push_back(std::string("E:") + k); }
    void Progress(double p) override { calls.push_back("P:" + (open.empty() ? "" : open.back()) + ":" + Num(p)); }
    void ProcStart(const std::string& n, double p) override
    {
        calls.push_back("S:" + n + ":" + Num(p));
        open.push_back(n);
    }
    bool ProcFinish() override
    {
        // A finish without a start must not reach pop_back, which is undefined on an empty vector.
        if (!open.empty()) open.pop_back();
        return true;
    }
    unsigned Depth() override { return static_cast<unsigned>(open.size()); }
    void Reset() override { open.clear(); }
    void ProcUnwind(const std::string&) override {}
    void SetDepth(unsigned) override {}
    void CountError() override {}

    // What the recommendation pass itself reports: its procedures and the
    // progress inside the run's "RCMD" and the searches.
    std::vector<std::string> Recommending() const
    {
        std::vector<std::string> out;
        // rfind with position 0 is a prefix test. "S:RCMD" also takes in the starts of RCMD-R,
        // RCMD+ and RCMD+R, whereas the colon after the name in the two progress prefixes keeps
        // out progress reported inside the single trials.
        for (const std::string& c : calls)
            if (c.rfind("S:RCMD", 0) == 0 || c.rfind("P:RCMD:", 0) == 0 || c.rfind("P:RCMD-R:", 0) == 0)
                out.push_back(c);
        return out;
    }
};

// A task named Load on one lorry, calculated with "-r" over the room
// algorithm.
struct Recommending {
    // The default lorry holds 42 cubes of side 100 end to end. With the usual two boxes in the
    // task, 40 more would fit by volume, which is why so many searches below start at 20. A
    // tonnage of -1 means no limit.
    explicit Recommending(ULong length = 4200, ULong width = 100, ULong height = 100, double tonnage = -1.0,
                          ULong lorries = 1)
    {
        task->SetName("Load");
        task->GetVehicles()->push_back(Ptr<IVehicle>(new Vehicle("lorry", length, width, height, lorries, tonnage)));
        solution->alg = alg;
        solution->task = task;
        solution->func_value = "-r";
        solution->SetLogger(log);
    }

    // Types must be added before Run, and their order matters: the position in the list becomes
    // the record's id. A quantity of 0 adds the type without any item, so it can only show up as a
    // candidate for addition.
    Ptr<ItemType> AddType(const std::string& name, ULong quantity, ULong l = 100, ULong w = 100, ULong h = 100,
                          double mass = 1.0)
    {
        const Ptr<ItemType> type(new ItemType(name, l, w, h, mass));
        task->GetItemTypes()->push_back(type);
        if (quantity > 0) task->GetItems()->push_back(Ptr<IItem>(new Item3dElem(name, type, quantity, 0x112233, 0.0)));
        return type;
    }

    void Run()
    {
        // Reset comes first on each run but leaves the settings alone, so success limits, a
        // deadline or room counts may be set at any time before Run.
        solution->Reset();
        solution->Calculate();
    }

    // The stub units of every trial, in order; the first packing is the
    // calculation's own.
    std::vector<ULong> Probes() const
    {
        const std::vector<ULong>& all = alg->shared->stubs;
        // The emptiness check guards begin() + 1, which would be invalid when nothing was packed.
        return all.empty() ? all : std::vector<ULong>(all.begin() + 1, all.end());
    }

    Ptr<ITask> task{new TaskSimple};
    Ptr<RoomAlg> alg{new RoomAlg};
    Ptr<Trace> log{new Trace};
    Ptr<Solution> solution{new Solution};
};

Solution::Recom Record(const Ptr<IItemType>& type, Long quantity)
{
    Solution::Recom r;
    r.name = type ? type->GetName() : "untyped";
    r.quantity = quantity;
    r.type = type;
    return r;
}

// Flattens the list to "id name quantity", such as "0001 Box 12", so that one comparison checks
// content and order together.
std::vector<std::string> Listed(const Solution& s)
{
    std::vector<std::string> out;
    for (const Solution::Recom& r : s.recommendations) out.push_back(r.id + " " + r.name + " " + std::to_string(r.quantity));
    return out;
}

TEST(RecommendTest, UnlimitedVolumeAndCapacityChangeNothing)
{
    // kULongMax lorries stand for an unlimited number; volume and tonnage are then both -1 and
    // there is no bound to search under.
    Recommending c(4200, 100, 100, -1.0, kULongMax);
    c.AddType("Box", 2);
    c.Run();
    EXPECT_EQ(c.solution->status_value, 3);
    EXPECT_DOUBLE_EQ(c.solution->Volume(), -1.0);
    EXPECT_DOUBLE_EQ(c.solution->GetTotalTonnage(), -1.0);
    EXPECT_TRUE(c.Probes().empty());

    // The record put in by hand survives, which shows that the pass returns before it touches the
    // list when there is no bound.
    c.solution->recommendations.push_back(Record(Ptr<IItemType>(), 5));
    c.solution->Recommend();
    EXPECT_EQ(c.solution->status_value, 3);
    EXPECT_EQ(c.solution->recommendations.size(), 1u);
}

TEST(RecommendTest, UnpackedItemsGiveNegativeRecordsInTypeOrder)
{
    struct Case {
        Long success_min;
        Long status;
    };
    // The score is -3 + -2 = -5. Against a minimum of 0 it falls short and the status is 5; a
    // minimum of -5 is just met and gives 4.
    for (const Case& k : {Case{0, 5}, Case{-5, 4}}) {
        SCOPED_TRACE(k.success_min);
        Recommending c;
        c.AddType("A", 4);
        c.AddType("C", 2);
        c.AddType("B", 2);
        // C has no entry here and is packed in full, so it yields no record. B still gets id 0003,
        // since ids count the positions of the types and not the records.
        c.alg->shared->room = {{"A", 1}, {"B", 0}};
        c.solution->success_min_value = k.success_min;
        c.Run();
        EXPECT_EQ(c.solution->status_value, k.status);
        EXPECT_EQ(Listed(*c.solution), (std::vector<std::string>{"0001 A -3", "0003 B -2"}));
        // Nothing was added by trials.
        EXPECT_TRUE(c.Probes().empty());
        EXPECT_EQ(c.solution->PruneRecommendations(), -5);

        // An element without a type left in the rest is no record.
        const Ptr<Item3dElem> untyped(new Item3dElem);
        untyped->name_value = "loose";
        c.solution->rest->GetItems()->push_back(Ptr<IItem>(untyped.get()));
        // Calling the pass again rebuilds the list; if it appended, both records would appear
        // twice.
        c.solution->Recommend();
        EXPECT_EQ(Listed(*c.solution), (std::vector<std::string>{"0001 A -3", "0003 B -2"}));
    }
}

TEST(RecommendTest, TheSearchHalvesThenStepsAndKeepsTheBestTrial)
{
    Recommending c;
    const Ptr<ItemType> box = c.AddType("Box", 2);
    // Room for 14 with 2 in the task leaves 12 to add, the quantity the search has to find.
    c.alg->shared->room = {{"Box", 14}};
    c.solution->user_value = "ann";
    c.solution->host_value = "dock";
    c.solution->success_min_value = -7;
    c.solution->success_max_value = 9;
    c.Run();

    // The bound is 40. Halving tries 20 (fails), 10 (packs), 15 (fails), 12 (packs) and 13
    // (fails), which leaves no number between 12 and 13. Steps of one then go on from the best, 13
    // to 17, and end after five failures in a row.
    EXPECT_EQ(c.Probes(), (std::vector<ULong>{20, 10, 15, 12, 13, 13, 14, 15, 16, 17}));
    EXPECT_EQ(c.solution->status_value, 6);
    ASSERT_EQ(Listed(*c.solution), (std::vector<std::string>{"0001 Box 12"}));
    const Solution::Recom& r = c.solution->recommendations.front();
    ASSERT_TRUE(r.type);
    // The search works on a copy of the task, so the record's type is equal in name but is not the
    // caller's object.
    EXPECT_NE(r.type.get(), box.get());

    const Ptr<Solution> trial = r.solution;
    ASSERT_TRUE(trial);
    EXPECT_EQ(trial->status_value, 3);
    // A trial must not search for recommendations itself, or each one would start further trials.
    EXPECT_TRUE(trial->recommendations.empty());
    EXPECT_EQ(trial->task->GetName(), "Load + 12 Box");
    EXPECT_EQ(trial->user_value, "ann");
    EXPECT_EQ(trial->host_value, "dock");
    EXPECT_EQ(trial->success_min_value, -7);
    EXPECT_EQ(trial->success_max_value, 9);
    // Its own copy of the algorithm, told to pack without compaction.
    const auto* trialAlg = dynamic_cast<const RoomAlg*>(trial->alg.get());
    ASSERT_TRUE(trialAlg);
    // The trial's algorithm is a separate object, yet its packings still show up in Probes because
    // the copies report into the same shared state.
    EXPECT_NE(trialAlg, c.alg.get());
    ASSERT_EQ(trialAlg->params.size(), 1u);
    EXPECT_EQ(trialAlg->params[0].code, 2);
    EXPECT_FALSE(trialAlg->params[0].on);
    EXPECT_EQ(trialAlg->params[0].value, 3);
    // The setting made for the trial must not leak back into the caller's algorithm.
    EXPECT_TRUE(c.alg->params.empty());

    // The added item stands over the trial task's own type.
    const auto* stub = dynamic_cast<const Item3dElem*>(trial->task->GetItems()->back().get());
    ASSERT_TRUE(stub);
    EXPECT_EQ(stub->GetName(), "Box (stub)");
    EXPECT_EQ(stub->GetColor(), 16777215u);
    EXPECT_EQ(stub->mass_value, 0.0);
    EXPECT_EQ(stub->GetQuantity(), 12u);
    EXPECT_EQ(stub->initial_quantity, 12u);
    ASSERT_EQ(trial->task->GetItemTypes()->size(), 1u);
    EXPECT_EQ(stub->GetType().get(), static_cast<IItemType*>(trial->task->GetItemTypes()->front().get()));

    // The shares differ by phase: each halving trial takes 0.0625 of the search, while the steps
    // take 0.25, 0.125 and so on, each half of the one before. As their number is not known
    // beforehand, the shares can shrink for ever without their sum passing 0.5, the part left
    // after the halving.
    const std::vector<std::string> expected = {
        "S:RCMD:0.3",        "P:RCMD:0",          "S:RCMD:1",          "S:RCMD-R:1",        "S:RCMD+:0.0625",
        "S:RCMD+R:1",        "S:RCMD+:0.0625",    "S:RCMD+R:1",        "S:RCMD+:0.0625",    "S:RCMD+R:1",
        "S:RCMD+:0.0625",    "S:RCMD+R:1",        "S:RCMD+:0.0625",    "S:RCMD+R:1",        "P:RCMD-R:0.5",
        "S:RCMD+:0.25",      "S:RCMD+R:1",        "S:RCMD+:0.125",     "S:RCMD+R:1",        "S:RCMD+:0.0625",
        "S:RCMD+R:1",        "S:RCMD+:0.03125",   "S:RCMD+R:1",        "S:RCMD+:0.015625",  "S:RCMD+R:1",
        "P:RCMD-R:1",
    };
    EXPECT_EQ(c.log->Recommending(), expected);
    // Every trial runs without recommendations.
    std::size_t runs = 0;
    for (const std::string& call : c.log->calls) runs += call == "S:RUN:0.98";
    // Ten runs match the ten probes, so the calculation's own run, which does recommend, is logged
    // with another share.
    EXPECT_EQ(runs, 10u);
}

TEST(RecommendTest, NothingAddableLeavesAnEmptyListAndABestOfNoneIsNamedSo)
{
    Recommending c;
    c.AddType("Box", 2);
    c.alg->shared->room = {{"Box", 2}};
    c.Run();
    // Even the first step fails here, so the best stays at none: halving goes down to 1, and the
    // steps then try 1 to 5.
    EXPECT_EQ(c.Probes(), (std::vector<ULong>{20, 10, 5, 2, 1, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(c.solution->recommendations.empty());
    EXPECT_EQ(c.solution->PruneRecommendations(), 0);
    EXPECT_EQ(c.solution->status_value, 4);

    // A bound of 1 first tries the unchanged task, which packs.
    const Ptr<ITask> work = CopyAs<ITask>(c.task);
    work->MakeTypedItems();
    // With a bound of 1 the middle is (0 + 1) / 2 = 0, so the task is packed without any addition
    // before the steps 1 to 5 fail. The last argument is the type's number and becomes the id
    // 0007.
    const Solution::Recom r = c.solution->SearchAddQuantity(work, work->GetItemTypes()->front(), 1, 7);
    EXPECT_EQ(r.quantity, 0);
    EXPECT_EQ(r.id, "0007");
    ASSERT_TRUE(r.solution);
    // A quantity of 0 takes the minus form of the name, unlike "Load + 12 Box" above, which has a
    // positive one.
    EXPECT_EQ(r.solution->task->GetName(), "Load - 0 Box");
    EXPECT_EQ(c.Probes(), (std::vector<ULong>{20, 10, 5, 2, 1, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}));
}

TEST(RecommendTest, ABoundOfOneStartsWithTheUnchangedTask)
{
    // Room for three boxes along the lorry, two of them in the task.
    Recommending c(300);
    c.AddType("Box", 2);
    c.Run();
    // 0 and 1 pack, then 2 to 6 fail. The step to 1 succeeded, so the five failures that end the
    // search are counted from there.
    EXPECT_EQ(c.Probes(), (std::vector<ULong>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Listed(*c.solution), (std::vector<std::string>{"0001 Box 1"}));
    EXPECT_EQ(c.solution->status_value, 6);
}

TEST(RecommendTest, TheBoundComesFromFreeVolumeAndWithTonnageFromCapacity)
{
    struct Case {
        const char* what;
        ULong length, width, height;
        ULong side;  // of the item cube
        double tonnage;
        bool tonnage_on;
        double mass;
        // No value means that no trial may run at all.
        std::optional<ULong> first;  // the first probe, half the bound
    };
    // Free capacity is tonnage less the packed mass: 10 - 2 leaves 8 boxes of mass 1, so the first
    // probe is 4, and 100 - 2 gives 98 and 49. The lorry of length 250 has half a box of volume
    // left, which rounds to none. Massless items put no limit on capacity, so volume alone
    // decides.
    const Case cases[] = {
        {"volume for 40", 4200, 100, 100, 100, -1.0, true, 1.0, 20},
        {"capacity for 8", 4200, 100, 100, 100, 10.0, true, 1.0, 4},
        {"capacity while tonnage is off", 4200, 100, 100, 100, 10.0, false, 1.0, 20},
        {"capacity for massless items", 4200, 100, 100, 100, 10.0, true, 0.0, 20},
        {"less than one item of volume", 250, 100, 100, 100, -1.0, true, 1.0, std::nullopt},
        // Overloaded: the free capacity is negative.
        {"overloaded", 4200, 100, 100, 100, 0.5, true, 1.0, std::nullopt},
        // 10^13 cubes of 1 mm: more than 32 bits count, so no bound.
        {"a volume bound past 32 bits", 100000, 10000, 10000, 1, -1.0, true, 1.0, std::nullopt},
        {"past 32 bits, bounded by capacity", 100000, 10000, 10000, 1, 100.0, true, 1.0, 49},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Recommending c(k.length, k.width, k.height, k.tonnage);
        c.AddType("Box", 2, k.side, k.side, k.side, k.mass);
        // Neither a flat type nor one larger than the free volume is tried.
        c.AddType("Flat", 0, 100, 100, 0);
        // Huge measures 10^9 against a free volume of 4 * 10^7 in the default lorry. In the
        // lorries of 10^13 it would fit and be tried, so it is left out there.
        if (k.side == 100) c.AddType("Huge", 0, 1000, 1000, 1000);
        c.alg->tonnage = k.tonnage_on;
        // Room for just the two boxes already in the task makes each trial fail, so the list stays
        // empty and the status is the same for all cases.
        c.alg->shared->room = {{"Box", 2}};
        std::set<std::string> tried;
        // The hook may be called with an empty name, which is not a candidate. It holds a
        // reference to tried, so no packing may follow once that set is gone.
        c.alg->shared->on_pack = [&tried](const std::string& type) {
            if (!type.empty()) tried.insert(type);
        };
        c.Run();
        const std::vector<ULong> probes = c.Probes();
        if (k.first) {
            ASSERT_FALSE(probes.empty());
            EXPECT_EQ(probes.front(), *k.first);
            EXPECT_EQ(tried, (std::set<std::string>{"Box"}));
        } else {
            EXPECT_TRUE(probes.empty());
        }
        EXPECT_TRUE(c.solution->recommendations.empty());
        EXPECT_EQ(c.solution->status_value, 4);
    }
}

TEST(RecommendTest, ATrialThatFailsTheResultCheckCountsAsFailed)
{
    Recommending c;
    c.AddType("Box", 2);
    // Here the room does not limit the boxes; the trials fail only because the stubs are put in
    // wrong places. The probes are therefore the same as when nothing fits.
    c.alg->shared->misplace_stubs = true;
    c.Run();
    EXPECT_EQ(c.Probes(), (std::vector<ULong>{20, 10, 5, 2, 1, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(c.solution->recommendations.empty());
    EXPECT_EQ(c.solution->status_value, 4);
}

TEST(RecommendTest, AdditionsFarBelowTheLargestAreDropped)
{
    const Ptr<IItemType> unit(new ItemType("unit", 1, 1, 1, 1.0));
    const Ptr<IItemType> other(new ItemType("other", 1, 1, 1, 1.0));
    const Ptr<IItemType> wide(new ItemType("wide", 10, 10, 25, 1.0));
    const Ptr<IItemType> narrow(new ItemType("narrow", 10, 10, 15, 1.0));
    struct Case {
        const char* what;
        std::vector<Solution::Recom> records;
        std::vector<std::string> kept;
        Long score;
    };
    // Additions are compared by volume, not by count: wide is 4 * 2500 = 10000 and narrow 6 * 1500
    // = 9000, which is 90% and stays, with a score of (4 + 6) / 2 = 5. Without a positive record
    // the negatives are kept and summed. Records without type have volume 0, so none falls below
    // the largest.
    const Case cases[] = {
        {"8.0 is below 85% of 10.0; negatives go too",
         {Record(unit, 10), Record(other, -3), Record(other, 8)},
         {"unit 10"},
         10},
        {"9 of 10 stays", {Record(wide, 4), Record(narrow, 6)}, {"wide 4", "narrow 6"}, 5},
        {"only unpacked items", {Record(unit, -3), Record(other, -2)}, {"unit -3", "other -2"}, -5},
        {"records without type", {Record(nullptr, 3), Record(nullptr, 4)}, {"untyped 3", "untyped 4"}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Solution s;
        s.recommendations.assign(k.records.begin(), k.records.end());
        EXPECT_EQ(s.PruneRecommendations(), k.score);
        std::vector<std::string> kept;
        for (const Solution::Recom& r : s.recommendations) kept.push_back(r.name + " " + std::to_string(r.quantity));
        EXPECT_EQ(kept, k.kept);
    }
}

TEST(RecommendTest, CloseAdditionsOfTwoTypesBothStayAndRaiseTheStatus)
{
    Recommending c(1000, 10, 25);
    c.AddType("X", 1, 10, 10, 25);
    c.AddType("Y", 1, 10, 10, 15);
    // Less the one of each in the task, this leaves 4 of X and 6 of Y, again 10000 against 9000 by
    // volume, so neither is dropped.
    c.alg->shared->room = {{"X", 5}, {"Y", 7}};
    c.Run();
    EXPECT_EQ(Listed(*c.solution), (std::vector<std::string>{"0001 X 4", "0002 Y 6"}));
    EXPECT_EQ(c.solution->PruneRecommendations(), 5);
    EXPECT_EQ(c.solution->status_value, 6);
}

TEST(RecommendTest, ADeadlineInsideATrialEndsTheRunAndKeepsEarlierRecords)
{
    FakeClock clock;
    Recommending c;
    c.AddType("Box", 2);
    c.AddType("Crate", 1);
    c.alg->shared->room = {{"Box", 14}, {"Crate", 1}};
    // The hook gets the name of the type being added, so the clock does not move during the first
    // packing, although a Crate is part of it, nor during the search for Box. The first Crate
    // trial then jumps 100 past a deadline only 30 away.
    c.alg->shared->on_pack = [&clock](const std::string& type) {
        if (type == "Crate") clock.Advance(100);
    };
    c.solution->SetStart(clock.Now());
    c.solution->SetDeadline(clock.Now() + 30);
    c.Run();
    EXPECT_EQ(c.solution->status_value, 11);
    EXPECT_EQ(c.log->calls.back(), "W:Solution_timeout");
    // The Box record was complete before the time ran out and must stay in the list.
    EXPECT_EQ(Listed(*c.solution), (std::vector<std::string>{"0001 Box 12"}));
}

TEST(RecommendTest, FreeVolumeAddsTheRestsVehiclesUnlessEitherIsUnlimited)
{
    struct Case {
        const char* what;
        ULong packed_quantity;  // of the packed vehicle
        bool rest;
        bool rest_vehicles;
        ULong rest_quantity;
        double volume;
    };
    // Each vehicle counts with its quantity: 10 * 10 * 10 once plus 2 * 2 * 2 three times is 1024.
    // One unlimited quantity on either side makes the whole result -1 instead of a huge product.
    const Case cases[] = {
        {"both parts", 1, true, true, 3, 1000.0 + 3 * 8.0},
        {"no rest", 1, false, false, 0, 1000.0},
        {"a rest without vehicle list", 1, true, false, 0, 1000.0},
        {"unlimited rest vehicles", 1, true, true, kULongMax, -1.0},
        {"unlimited packed vehicle", kULongMax, true, true, 3, -1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Ptr<Solution> s(new Solution);
        const Ptr<PackResultElement> element(new PackResultElement);
        element->vehicle_value = Ptr<IVehicle>(new Vehicle("big", 10, 10, 10, k.packed_quantity, -1.0));
        element->quantity_value = 1;
        s->Append(element);
        // A new TaskSimple comes with a vehicle list, so the case without one has to remove it
        // explicitly; Volume must then count the rest as nothing.
        if (k.rest) {
            s->rest = Ptr<ITask>(new TaskSimple);
            if (k.rest_vehicles)
                s->rest->GetVehicles()->push_back(Ptr<IVehicle>(new Vehicle("small", 2, 2, 2, k.rest_quantity, -1.0)));
            else
                s->rest->SetVehicles(nullptr);
        }
        EXPECT_DOUBLE_EQ(s->Volume(), k.volume);
    }
}

}  // namespace
