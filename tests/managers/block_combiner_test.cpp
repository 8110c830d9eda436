/*
 * Checks the block combiners' limits, their runs and their cloning with a fake clock and recording
 * loggers, so that times and warning texts can be compared exactly. Limits are set through one
 * helper and read back as a single Limits value, which makes a lost or leaked setting show up in
 * one comparison. The run rules are driven through ProbeCombiner, which opens a run, feeds it
 * counts and elapsed time and asks whether the limits still hold. Nested calls join the run of the
 * outermost call and share its state. A run has to end closed on normal return and on an exception
 * alike, so the run tests finish with RunClosed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "combiner_fakes.h"
#include "core/cancel.h"
#include "core/method.h"
#include "managers/block_combiner_m.h"
#include "managers/block_combiner_u.h"
#include "managers/block_combiner_um.h"
#include "model/item_impl.h"
#include "model/vehicle.h"
#include "model/vehicle_list.h"

namespace {

using namespace combtest;

// Every limit set apart from its default, so a copy shows each one.
void SetEveryLimit(BlockCombinerImpl& c)
{
    c.SetMaxTime(7);
    // A negative quantity is a limit per entry, while a positive one caps the whole run;
    // RunLimitTest works through both.
    c.SetMaxQuantity(-3);
    c.SetMaxEnumeration(50);
    c.SetMaxSize(12000);
    c.SetMaxMiddleSize(2600);
    c.SetMinSize(100);
    c.SetMaxMass(20000.0);
    c.SetMinMass(5.0);
    c.SetMaxUnits(6);
}

// The nine common limits as one value, so that a test compares them all at once. The constants
// below fill it by position: a field moved here has to move in LimitsOf and in each braced list as
// well. The iteration and warp limits of the concrete combiners are not part of it and are checked
// separately.
struct Limits {
    ULong time, enumeration, size, middle, min, units;
    Long quantity;
    double maxMass, minMass;
    bool operator==(const Limits&) const = default;
};

Limits LimitsOf(const BlockCombinerImpl& c)
{
    return {c.GetMaxTime(),    c.GetMaxEnumeration(), c.GetMaxSize(),     c.GetMaxMiddleSize(), c.GetMinSize(),
            c.GetMaxUnits(),   c.GetMaxQuantity(),    c.GetMaxMass(),     c.GetMinMass()};
}

const Limits kNoLimits{0, 0, 0, 0, 0, 0, 0, 0.0, 0.0};
// Mirrors SetEveryLimit in field order, not in call order, so the quantity of -3 comes after the 6
// units. Change both together.
const Limits kEveryLimit{7, 50, 12000, 2600, 100, 6, -3, 20000.0, 5.0};

TEST(BlockCombinerTest, NewCombinersStartWithoutLimitsRunOrQuery)
{
    Ptr<BlockCombinerU> u(new BlockCombinerU);
    EXPECT_EQ(LimitsOf(*u), kNoLimits);
    EXPECT_TRUE(RunClosed(*u));
    EXPECT_EQ(u->GetConstraintQuery(), nullptr);
    EXPECT_EQ(u->GetMaxMultiWarp(), 0u);
    u->SetMaxMultiWarp(10);  // only the pair combiner has a tolerance
    EXPECT_EQ(u->GetMaxMultiWarp(), 0u);

    Ptr<BlockCombinerM> m(new BlockCombinerM);
    EXPECT_EQ(LimitsOf(*m), kNoLimits);
    // Unlike the limits in Limits, where 0 is the starting value, the iteration limits start at
    // the largest 32-bit unsigned value.
    EXPECT_EQ(m->GetMaxMultiIter(), 4294967295u);
    EXPECT_EQ(m->GetMaxMultiWarp(), 0u);
    m->SetMaxMultiWarp(10);
    EXPECT_EQ(m->GetMaxMultiWarp(), 10u);

    Ptr<BlockCombinerUM> um(new BlockCombinerUM);
    EXPECT_EQ(LimitsOf(*um), kNoLimits);
    EXPECT_EQ(um->GetMaxIter(), 4294967295u);
    EXPECT_EQ(um->GetMaxMultiIter(), 4294967295u);

    EXPECT_EQ(u->ClassName(), "BlockCombinerU");
    EXPECT_EQ(m->ClassName(), "BlockCombinerM");
    EXPECT_EQ(um->ClassName(), "BlockCombinerUM");
    EXPECT_EQ(BlockCombinerImpl::TypeId(), "BlockCombinerImpl");
}

TEST(BlockCombinerTest, ResetAndReadClearOnlyTheBlockLimits)
{
    Ptr<FakeQuadrova> alg(new FakeQuadrova);
    Ptr<BlockCombinerU> c(new BlockCombinerU);
    c->SetConstraintQuery(alg.get());
    SetEveryLimit(*c);
    c->ResetLimits();
    // Time, enumeration and quantity govern a run and survive the reset; the size, mass and unit
    // limits go back to zero.
    const Limits runLimitsOnly{7, 50, 0, 0, 0, 0, -3, 0.0, 0.0};
    EXPECT_EQ(LimitsOf(*c), runLimitsOnly);
    EXPECT_EQ(c->GetConstraintQuery(), alg.get());

    SetEveryLimit(*c);
    // Finishing a read has the same effect as ResetLimits, so block limits set beforehand do not
    // outlast it.
    EXPECT_TRUE(c->AfterRead());
    EXPECT_EQ(LimitsOf(*c), runLimitsOnly);

    // Clear also drops the constraint query, which ResetLimits left in place.
    c->Clear();
    EXPECT_EQ(c->GetConstraintQuery(), nullptr);
}

TEST(BlockCombinerTest, VehiclesRaiseTheSizeAndMassLimits)
{
    struct Case {
        const char* what;
        std::vector<Ptr<IVehicle>> vehicles;
        ULong size, middle;
        double mass;
    };
    // The first case takes 12000 as the longest axis and 2600 as the largest middle axis: sorted,
    // the vehicles measure 12000, 2600, 2400 and 6000, 2500, 2500. A mass of -1.0 sets no limit,
    // so 20000 comes from the first vehicle alone. In the second case the two equal axes of 2400
    // supply both the size and the middle size, and the mass limit stays at 0.
    const Case cases[] = {
        {"the fleet's longest, middle and finite heaviest",
         {new Vehicle("long", 12000, 2400, 2600, 1, 20000.0), new Vehicle("free", 6000, 2500, 2500, 1, -1.0)},
         12000,
         2600,
         20000.0},
        {"ties keep the lower axes", {new Vehicle("square", 2400, 2400, 2000, 1, -1.0)}, 2400, 2400, 0.0},
    };
    for (const Case& c : cases) {
        Ptr<BlockCombinerU> combiner(new BlockCombinerU);
        SetEveryLimit(*combiner);
        // The reset is needed for the check to mean anything: SetEveryLimit has just stored 12000,
        // 2600 and 20000, exactly what the first case expects from the vehicles. The time limit of
        // 7 stays and must still be there at the end.
        combiner->ResetLimits();
        Ptr<VehicleList> list(new VehicleList);
        for (const Ptr<IVehicle>& v : c.vehicles) list->push_back(v);
        list->Constrain(Ptr<IBlockCombiner>(combiner));
        EXPECT_EQ(combiner->GetMaxSize(), c.size) << c.what;
        EXPECT_EQ(combiner->GetMaxMiddleSize(), c.middle) << c.what;
        EXPECT_EQ(combiner->GetMaxMass(), c.mass) << c.what;
        EXPECT_EQ(combiner->GetMinSize(), 0u) << c.what;
        EXPECT_EQ(combiner->GetMaxTime(), 7u) << c.what;
    }
}

// Drives the base's run directly: the combining calls of a real combiner
// are made of these steps.
class ProbeCombiner : public virtual BlockCombinerImpl {
public:
    // Marks a probe without a nested call. A nested size of 0 is different, as it still opens the
    // nested run and tests it.
    static constexpr ULong kNone = kULongMax;
    std::vector<RunState> seen;  // the run state inside each call
    bool cancelInItem = false;
    // Takes effect only when a nested size is given, because Probe returns before the throw
    // otherwise.
    bool cancelAfterProbe = false;
    // Pairs of parts each probe tries besides its candidates.
    std::uint64_t pairs = 0;

    // Opens a run of `entries`, builds `built` candidates, lets `seconds`
    // pass and tests with the opener's list of `size`; with `nested` the
    // test is a nested call's, with a list of that size.
    bool Probe(ULong entries, ULong built, ULong seconds, ULong size, ULong nested, FakeClock& clock)
    {
        // The run is a scoped object: leaving this function by return or by exception closes it,
        // and the nested one below is destroyed first.
        Run run(*this, entries);
        for (ULong i = 0; i < built; ++i) CountEnumeration();
        CountPairs(pairs);
        clock.Advance(seconds);
        // Tested even when a nested call follows, because this call tells the run how many blocks
        // the opener holds. The nested test adds its own list to that number, and the result here
        // is then dropped.
        const bool own = run.LimitsHold(size);
        if (nested == kNone) return own;
        Run inner(*this, 1);
        const bool holds = inner.LimitsHold(nested);
        if (cancelAfterProbe) throw CancelException();
        return holds;
    }

    Ptr<ItemList> CombineItem(const Ptr<IItem>&, Position, Position, ULong) override
    {
        Run run(*this, 1);
        CountEnumeration();
        // Stores a copy of the state, so later counting in the same run does not change what was
        // seen here.
        seen.push_back(GetRunState());
        if (cancelInItem) throw CancelException();
        return Ptr<ItemList>(new ItemList);
    }
    Ptr<ItemList> CombineList(const Ptr<ItemList>& list) override
    {
        Run run(*this, static_cast<ULong>(list->size()));
        for (const Ptr<IItem>& e : *list) CombineItem(e, list->cend(), list->cend(), 1);
        // Recorded after the entries, so the list's own state is the last element of seen.
        seen.push_back(GetRunState());
        return Ptr<ItemList>(new ItemList);
    }
};

TEST(BlockCombinerTest, RunLimitTest)
{
    const ULong none = ProbeCombiner::kNone;
    const ULong store = BlockCombinerImpl::kMaxStoredBlocks;
    // The columns are the three limits, then the arguments of Probe in order, then its expected
    // result. A limit of 0 means that limit is not set.
    struct Case {
        const char* what;
        Long quantity;
        ULong enumeration, time;
        ULong entries, built, seconds, size, nested;
        bool holds;
    };
    // The per-entry rows fit whole-number division: with -3 and 10 entries, 39 / 10 gives 3 and
    // holds, while 40 / 10 gives 4 and does not. Nested sizes are added first, so 30 + 9 passes
    // and 30 + 10 fails. Quantity limits admit their exact value, whereas enumeration and time end
    // the run on reaching theirs: 5 blocks pass a quantity of 5, but 5 built blocks or 5 seconds
    // end the run.
    const Case cases[] = {
        {"nothing set", 0, 0, 0, 10, 100000, 100000, store, none, true},
        {"nothing set: past the store", 0, 0, 0, 10, 0, 0, store + 1, none, false},
        {"nothing set: a nested list past the store", 0, 0, 0, 10, 0, 0, store - 5, 6, false},
        {"a quantity limit is its own bound, not the store's", 4000000, 0, 0, 10, 0, 0, store + 1, none, true},
        {"a limit per entry past the store", -20000, 0, 0, 10, 0, 0, store + 1, none, true},
        {"-3 per entry of 10: 39", -3, 0, 0, 10, 0, 0, 39, none, true},
        {"-3 per entry of 10: 40", -3, 0, 0, 10, 0, 0, 40, none, false},
        {"a nested list adds to the opener's count", -3, 0, 0, 10, 0, 0, 30, 9, true},
        {"a nested list adds to the opener's count: past", -3, 0, 0, 10, 0, 0, 30, 10, false},
        // The store bound is not the bound of a limit per entry.
        {"the most negative bound", INT_MIN, 0, 0, 1, 0, 0, 2147483648u, none, true},
        {"the most negative bound: one past", INT_MIN, 0, 0, 1, 0, 0, 2147483649u, none, false},
        {"at most 5: 5", 5, 0, 0, 10, 0, 0, 5, none, true},
        {"at most 5: 6", 5, 0, 0, 10, 0, 0, 6, none, false},
        {"at most 5: nested 2 after 4", 5, 0, 0, 10, 0, 0, 4, 2, false},
        {"enumeration below the limit", 0, 5, 0, 10, 4, 0, 0, none, true},
        {"enumeration reached", 0, 5, 0, 10, 5, 0, 0, none, false},
        {"4 of 5 seconds", 0, 0, 5, 10, 0, 4, 0, none, true},
        {"5 of 5 seconds", 0, 0, 5, 10, 0, 5, 0, none, false},
        {"6 of 5 seconds", 0, 0, 5, 10, 0, 6, 0, none, false},
        {"the longest limit does not wrap", 0, 0, 4294967295u, 10, 0, 3600, 0, none, true},
    };
    for (const Case& c : cases) {
        // The late start matters for the last row: 4000000000 + 4294967295 wraps in 32 bits to
        // 3999999999, a deadline already past. Comparing elapsed time, 3600, with the limit avoids
        // that.
        FakeClock clock(4000000000u);
        Ptr<ProbeCombiner> combiner(new ProbeCombiner);
        combiner->SetMaxQuantity(c.quantity);
        combiner->SetMaxEnumeration(c.enumeration);
        combiner->SetMaxTime(c.time);
        EXPECT_EQ(combiner->Probe(c.entries, c.built, c.seconds, c.size, c.nested, clock), c.holds) << c.what;
        EXPECT_TRUE(RunClosed(*combiner)) << c.what;
    }
}

// The store's bound ends a run without a quantity limit; a warning says so
// once, when the run closes, with the bound and what the run keeps, and
// only when the bound was what ended it.
TEST(BlockCombinerTest, AFullStoreEndsTheRunAndIsLoggedOnce)
{
    const ULong store = BlockCombinerImpl::kMaxStoredBlocks;
    // At store the opener's own test passes and only the nested one fails; at store + 1 both fail,
    // and there must still be a single warning.
    for (const ULong size : {store, store + 1}) {
        FakeClock clock(5000);
        Ptr<ProbeCombiner> combiner(new ProbeCombiner);
        Ptr<RecordingLogger> log(new RecordingLogger);
        combiner->SetLogger(log);
        std::vector<std::string> warnings;
        // Refills warnings from the log at each call and returns their number, so it has to be
        // called before warnings is read.
        const auto said = [&] {
            warnings.clear();
            for (const std::string& call : log->calls)
                if (call.rfind("W:BlockCombinerImpl_store:", 0) == 0) warnings.push_back(call);
            return warnings.size();
        };
        // The nested test passes the bound either way.
        EXPECT_FALSE(combiner->Probe(10, 0, 0, size, store + 1, clock));
        // An assertion rather than an expectation, since the next check indexes the first warning.
        ASSERT_EQ(said(), 1u) << size;
        // The bound is spelled out here as 100000, so this text has to follow any change to
        // kMaxStoredBlocks. The count of kept blocks is the opener's size, without the nested
        // list.
        EXPECT_EQ(warnings[0], "W:BlockCombinerImpl_store:COMBINE: block combining ended at its bound of 100000 "
                               "stored blocks, whatever the time and enumeration limits; the run keeps " +
                                   std::to_string(size) + " blocks.");
        EXPECT_TRUE(RunClosed(*combiner));
        log->calls.clear();
        const bool full = size > store;
        // The same combiner runs again, which shows that the warning is given once per run and not
        // once per combiner.
        EXPECT_EQ(combiner->Probe(10, 0, 0, size, ProbeCombiner::kNone, clock), !full);
        EXPECT_EQ(said(), full ? 1u : 0u) << size;
    }

    // Unwinding, the run closes without a word: the logger may be what threw.
    FakeClock clock(5000);
    Ptr<ProbeCombiner> combiner(new ProbeCombiner);
    Ptr<RecordingLogger> log(new RecordingLogger);
    combiner->SetLogger(log);
    combiner->cancelAfterProbe = true;
    // The nested test has already gone past the bound when the exception is thrown, so a normal
    // close would have logged the warning.
    EXPECT_THROW(combiner->Probe(10, 0, 0, store, store + 1, clock), CancelException);
    EXPECT_TRUE(log->calls.empty());
    EXPECT_TRUE(RunClosed(*combiner));
}

// A run without a quantity limit ends at its bounds on blocks built and on
// pairs tried however few blocks it keeps (a merge may keep one of many
// built); a warning says so once, with both bounds and what the run keeps.
// A run with a quantity limit has neither bound.
TEST(BlockCombinerTest, TheWorkBoundsEndARunWithoutAQuantityLimit)
{
    const ULong built = BlockCombinerImpl::kMaxBuiltBlocks;
    const std::uint64_t pairs = BlockCombinerImpl::kMaxPairsTried;
    struct Case {
        const char* what;
        Long quantity;
        ULong enumeration, built;
        std::uint64_t pairs;
        bool holds;
    };
    // One below both bounds still holds, and reaching either one ends the run. An enumeration
    // limit of built + 10 does not raise the bound on built blocks. With a quantity of -10000 the
    // run reaches both bounds and goes on, since 7 blocks are far below that limit.
    const Case cases[] = {
        {"blocks built one below the bound", 0, 0, built - 1, pairs - 1, true},
        {"blocks built at the bound", 0, 0, built, 0, false},
        {"pairs tried at the bound", 0, 0, 0, pairs, false},
        {"an enumeration limit past the bound", 0, built + 10, built, 0, false},
        {"a quantity limit has neither bound", -10000, 0, built, pairs, true},
    };
    for (const Case& c : cases) {
        FakeClock clock(5000);
        Ptr<ProbeCombiner> combiner(new ProbeCombiner);
        Ptr<RecordingLogger> log(new RecordingLogger);
        combiner->SetLogger(log);
        combiner->SetMaxQuantity(c.quantity);
        combiner->SetMaxEnumeration(c.enumeration);
        combiner->pairs = c.pairs;
        EXPECT_EQ(combiner->Probe(10, c.built, 0, 7, ProbeCombiner::kNone, clock), c.holds) << c.what;
        EXPECT_TRUE(RunClosed(*combiner)) << c.what;
        std::vector<std::string> warnings;
        // The prefix is wider than the work warning's own, so a store warning given by mistake
        // would be counted too.
        for (const std::string& call : log->calls)
            if (call.rfind("W:BlockCombinerImpl_", 0) == 0) warnings.push_back(call);
        if (c.holds) {
            EXPECT_TRUE(warnings.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_EQ(warnings[0], "W:BlockCombinerImpl_work:COMBINE: block combining ended at its bound of " +
                                   std::to_string(built) + " blocks built or " + std::to_string(pairs) +
                                   " pairs tried, whatever the time and enumeration limits; the run keeps 7 blocks.")
            << c.what;
    }
}

TEST(BlockCombinerTest, TheOutermostCallOwnsTheRun)
{
    FakeClock clock(5000);
    Ptr<ProbeCombiner> combiner(new ProbeCombiner);
    Ptr<ItemList> list(new ItemList);
    for (int i = 0; i < 3; ++i) list->push_back(Ptr<IItem>(new Item3dImpl("box", 10, 10, 10, 2, 0, 1.0)));

    combiner->CombineList(list);
    // The item calls ran in the list's run: its size, its start, one count.
    ASSERT_EQ(combiner->seen.size(), 4u);
    // The first three states come from the items and the fourth from the list. A nested call that
    // opened its own run would show a start size of 1 and a count of 1 each time; instead the
    // counts read 1, 2, 3 and again 3.
    for (ULong i = 0; i < 4; ++i) {
        EXPECT_EQ(combiner->seen[i].start_size, 3u);
        EXPECT_EQ(combiner->seen[i].start_time, 5000u);
        EXPECT_EQ(combiner->seen[i].enumeration_count, i < 3 ? i + 1 : 3);
    }
    EXPECT_TRUE(RunClosed(*combiner));

    // Alone, an item call opens a run of its own.
    combiner->seen.clear();
    combiner->CombineItem(list->front(), list->cend(), list->cend(), 1);
    ASSERT_EQ(combiner->seen.size(), 1u);
    EXPECT_EQ(combiner->seen[0].start_size, 1u);
    EXPECT_TRUE(RunClosed(*combiner));

    // A cancel out of a nested call still closes the run.
    combiner->cancelInItem = true;
    EXPECT_THROW(combiner->CombineList(list), CancelException);
    EXPECT_TRUE(RunClosed(*combiner));
}

TEST(BlockCombinerTest, CloneIntoAUniMultiCombinerKeepsItsQueryAndClearsItsRun)
{
    // Two separate queries, so the last check can tell whether the target kept its own or took the
    // source's.
    Ptr<FakeQuadrova> sourceAlg(new FakeQuadrova), targetAlg(new FakeQuadrova);
    Ptr<BlockCombinerUM> source(new BlockCombinerUM), target(new BlockCombinerUM);
    SetEveryLimit(*source);
    source->SetMaxIter(3);
    source->SetMaxMultiIter(4);
    source->SetMaxMultiWarp(10);
    source->SetConstraintQuery(sourceAlg.get());
    target->SetConstraintQuery(targetAlg.get());

    // Copied into while the target's uniform part runs, so its run is open.
    Ptr<HookLogger> log(new HookLogger);
    target->SetLogger(log);
    CopyMap map;
    Root* copy = nullptr;
    BlockCombinerImpl::RunState during;
    // The logger is called in the middle of the target's run, which gives the test a point at
    // which to clone into it. The check on copy lets this happen once only. A failed assertion
    // leaves just the hook, and copy then stays null for the checks below.
    log->hook = [&](const std::string& call) {
        if (copy || call.rfind("M:BlockCombinerU:COMB-UI", 0) != 0) return;
        ASSERT_EQ(target->GetRunState().start_size, 1u);
        copy = source->Clone(&map, target.get());
        during = target->GetRunState();
    };
    Ptr<ItemList> one(new ItemList);
    one->push_back(Ptr<IItem>(new Item3dImpl("box", 10, 10, 10, 1, 0, 1.0)));
    // The qualified call skips virtual dispatch and runs the uniform part alone. The list has one
    // entry, hence the start size of 1 that the hook expects.
    target->BlockCombinerU::CombineList(one);

    EXPECT_EQ(copy, static_cast<Root*>(target.get()));
    EXPECT_EQ(map[source.get()], copy);
    // Cloning into a combiner clears its run state even while a call is still using it.
    EXPECT_EQ(during.start_size, 0u);
    EXPECT_EQ(during.start_time, 0u);
    EXPECT_EQ(LimitsOf(*target), kEveryLimit);
    EXPECT_EQ(target->GetMaxIter(), 3u);
    EXPECT_EQ(target->GetMaxMultiIter(), 4u);
    EXPECT_EQ(target->GetMaxMultiWarp(), 10u);
    EXPECT_EQ(target->GetConstraintQuery(), targetAlg.get());
}

TEST(BlockCombinerTest, CloneIntoNothingOrAnotherClassMakesANewCombinerWithoutQuery)
{
    Ptr<FakeQuadrova> alg(new FakeQuadrova);
    Ptr<BlockCombinerUM> source(new BlockCombinerUM);
    SetEveryLimit(*source);
    source->SetMaxIter(3);
    source->SetMaxMultiIter(4);
    source->SetMaxMultiWarp(10);
    source->SetConstraintQuery(alg.get());

    Ptr<BlockCombinerU> uniform(new BlockCombinerU);  // a base of the source's class, not its class
    Ptr<BlockCombinerM> pair(new BlockCombinerM);
    // No target, a base of the source's class and a different combiner: none has exactly the
    // source's class, so each must lead to a new object.
    for (Root* target : {static_cast<Root*>(nullptr), static_cast<Root*>(uniform.get()), static_cast<Root*>(pair.get())}) {
        CopyMap map;
        Ptr<IBlockCombiner> copy = CopyAs<IBlockCombiner>(source, &map, target);
        auto* um = dynamic_cast<BlockCombinerUM*>(copy.get());
        ASSERT_NE(um, nullptr);
        EXPECT_NE(static_cast<Root*>(um), target);
        EXPECT_NE(um, source.get());
        EXPECT_EQ(map[source.get()], static_cast<Root*>(um));
        EXPECT_EQ(LimitsOf(*um), kEveryLimit);
        EXPECT_EQ(um->GetMaxIter(), 3u);
        EXPECT_EQ(um->GetMaxMultiIter(), 4u);
        EXPECT_EQ(um->GetMaxMultiWarp(), 10u);
        // A new combiner has no query of its own to keep, and the source's is not carried over.
        EXPECT_EQ(um->GetConstraintQuery(), nullptr);
    }
    // The targets that were passed over must not have received any of the source's limits.
    EXPECT_EQ(LimitsOf(*uniform), kNoLimits);
    EXPECT_EQ(LimitsOf(*pair), kNoLimits);

    // The other classes copy their own members into their own class.
    Ptr<BlockCombinerM> pairSource(new BlockCombinerM), pairTarget(new BlockCombinerM);
    pairSource->SetMaxMultiIter(4);
    pairSource->SetMaxMultiWarp(10);
    pairSource->SetMaxSize(900);
    // A null map is accepted, and a target of the same class is filled and returned itself.
    EXPECT_EQ(pairSource->Clone(nullptr, pairTarget.get()), static_cast<Root*>(pairTarget.get()));
    EXPECT_EQ(pairTarget->GetMaxMultiIter(), 4u);
    EXPECT_EQ(pairTarget->GetMaxMultiWarp(), 10u);
    EXPECT_EQ(pairTarget->GetMaxSize(), 900u);
    Ptr<BlockCombinerU> uniSource(new BlockCombinerU);
    uniSource->SetMaxSize(900);
    // Here the target's class derives from the source's, the reverse of the case above. It is
    // still not used: a new BlockCombinerU comes back, and the target keeps its size of 12000
    // instead of taking 900.
    Ptr<Root> uniCopy(uniSource->Clone(nullptr, source.get()));
    EXPECT_EQ(uniCopy->ClassName(), "BlockCombinerU");
    EXPECT_EQ(source->GetMaxSize(), 12000u);
}

}  // namespace
