/*
 * Checks the tuning test, a vehicle paired with an item list, and the tester that generates such
 * tests, runs a packing algorithm on them and scores the outcome. The run tests hand the tester a
 * small hand-made problem and a fake algorithm, which records the counts it is given and then
 * either uses up one item or throws a deadline. What the tester did is then read from three
 * places: the score, the recording logger's calls and the quantities left in the item list. The
 * remaining tests cover storage of both classes, the score formula and the ranges of generated
 * tests.
 */
#include "tuning/quadrova_tester.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/types.h"
#include "model/item_impl.h"
#include "model/item_list_counts.h"
#include "model/veh_info.h"
#include "model/vehicle.h"
#include "model/vehicle_list.h"
#include "result/pack_result.h"
#include "support/recording_logger.h"
#include "support/stored_chain.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using Names = std::vector<std::string>;

TEST(QuadrovaTestFields, VehicleAndItemsEachTakeOnlyTheirInterface)
{
    const Ptr<QuadrovaTest> test(new QuadrovaTest);
    EXPECT_EQ(test->ClassName(), "QuadrovaTest");
    EXPECT_EQ(testsupport::ChainOf(*test), (Names{"veh:11", "ilist:11"}));
    EXPECT_FALSE(test->veh);
    EXPECT_FALSE(test->ilist);

    const Ptr<VehContainer> vehicle(new VehContainer);
    const Ptr<ItemList> items(new ItemList);
    ASSERT_TRUE(test->GetField("veh")->SetRootRefValue(Ptr<Root>(vehicle.get())));
    ASSERT_TRUE(test->GetField("ilist")->SetRootRefValue(Ptr<Root>(items.get())));
    // Both objects are valid but offered to the wrong field. The fields are compared only after
    // these refusals, so the checks also show that a refused value leaves the earlier one in
    // place.
    EXPECT_FALSE(test->GetField("veh")->SetRootRefValue(Ptr<Root>(items.get())));
    EXPECT_FALSE(test->GetField("ilist")->SetRootRefValue(Ptr<Root>(vehicle.get())));
    // The field holds an IVehicle pointer, so the container is converted to that base before the
    // addresses are compared.
    EXPECT_EQ(test->veh.get(), static_cast<IVehicle*>(vehicle.get()));
    EXPECT_EQ(test->ilist, items);
    // An empty reference is accepted, unlike an object of the wrong class, and clears the field.
    EXPECT_TRUE(test->GetField("veh")->SetRootRefValue(Ptr<Root>()));
    EXPECT_FALSE(test->veh);
}

TEST(QuadrovaTestFields, DocumentCarriesTheVehicleAndTheItems)
{
    const Ptr<QuadrovaTest> test(new QuadrovaTest);
    const Ptr<VehContainer> vehicle(new VehContainer);
    vehicle->SetSize(0, 6000);
    test->veh = Ptr<IVehicle>(vehicle.get());
    test->ilist = new ItemList;
    test->ilist->push_back(Ptr<IItem>(new Item3dImpl("A", 500, 400, 300, 12, 0, 1.5)));
    const std::string text = testsupport::Written(*test);
    EXPECT_EQ(testsupport::TopFields(text), (Names{"veh=VehicleWithInfo", "ilist"}));

    const Ptr<QuadrovaTest> back(new QuadrovaTest);
    EXPECT_TRUE(testsupport::ReadWithAll(text, *back)->errors.empty());
    ASSERT_TRUE(back->veh && back->ilist);
    EXPECT_EQ(back->veh->Size(0), 6000u);
    EXPECT_EQ(back->ilist->size(), 1u);
    // Writing the copy again and comparing the whole text also catches differences in values not
    // compared one by one above.
    EXPECT_EQ(testsupport::Written(*back), text);
}

TEST(QuadrovaTesterFields, StoresNothing)
{
    const Ptr<QuadrovaTester> tester(new QuadrovaTester);
    EXPECT_EQ(tester->ClassName(), "QuadrovaTester");
    EXPECT_FALSE(tester->GetStorageData());
    EXPECT_FALSE(tester->GetStorageDataConst());
    const std::string text = testsupport::Written(*tester);
    EXPECT_TRUE(testsupport::TopFields(text).empty());
    const Ptr<QuadrovaTester> back(new QuadrovaTester);
    EXPECT_TRUE(testsupport::ReadWithAll(text, *back)->errors.empty());
}

// Packs by taking units off the first item, or meets its deadline inside a
// procedure of its own.
class FakeAlg : public virtual IQuadrova, public virtual KESL::GEN::IGenomable {
public:
    bool deadline = false;
    std::vector<ItemCountList> seen;

    Ptr<Root> PackTask(const Ptr<PackResult>&, const Ptr<ItemList>& items, const Ptr<IListVehicle>&,
                       const Ptr<Root>&) override
    {
        // Recorded before anything is changed or thrown, so each entry shows the quantities as the
        // tester handed them over, in the deadline case too.
        seen.push_back(items->CountList());
        // No matching end follows on either path, so the caller has to bring the logger's depth
        // back itself.
        ProcStart("inner", 1.0);
        if (deadline) throw KESL::DeadLineException(7);
        // Only the quantity changes; nothing is put into the vehicle. The tester's report
        // therefore shows fewer items left but a filled volume of 0.00.
        items->front()->SetQuantity(0);
        return Ptr<Root>();
    }
    bool GetParam(const Byte&, Long*) const override { return false; }
    void SetParam(const Byte&, const bool&, const Long&) override {}
    ULong GetSpeed() const override { return 0; }
    bool SetSpeed(const Byte&) override { return true; }
    void SetDefaults() override {}
    ULong GenomSize() const override { return 0; }
    KESL::GEN::GenomPtr GetGenom() const override { return KESL::GEN::GenomPtr(); }
    bool SetGenom(const KESL::GEN::GenomPtr&) override { return true; }
    double GeneMin(const ULong&) const override { return 0.0; }
    double GeneMax(const ULong&) const override { return 0.0; }
    double GeneStep(const ULong&) const override { return 0.0; }
    std::string GeneName(const ULong&) const override { return ""; }
    FakeAlg* Self() override { return this; }
};

// Each item has an eighth of the vehicle's volume: 500^3 against 1000^3. The 4 of "a" and 6 of "b"
// make 1.25 vehicle volumes, so using up "a" leaves 6 of 10 equal units.
Ptr<QuadrovaTest> SmallTest()
{
    const Ptr<QuadrovaTest> test(new QuadrovaTest);
    test->veh = Ptr<IVehicle>(new Vehicle("veh", 1000, 1000, 1000, 1, -1.0));
    test->ilist = new ItemList;
    test->ilist->push_back(Ptr<IItem>(new Item3dImpl("a", 500, 500, 500, 4, 0, 0.0)));
    test->ilist->push_back(Ptr<IItem>(new Item3dImpl("b", 500, 500, 500, 6, 0, 0.0)));
    return test;
}

TEST(QuadrovaTesterScore, FillOutweighsTime)
{
    // With zero time the expected scores fit (3 + 7 * fill)^4: half full gives 6.5^4 = 1785.0625
    // and full gives 10^4. A time of 90 halves the full score, and a negative time gives 0
    // whatever the fill.
    EXPECT_DOUBLE_EQ(static_cast<double>(PackingScore(0.5, 0.0)), 1785.0625);
    EXPECT_DOUBLE_EQ(static_cast<double>(PackingScore(1.0, 0.0)), 10000.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(PackingScore(1.0, 90.0)), 5000.0);
    EXPECT_EQ(PackingScore(1.0, -1.0), 0.0L);
}

TEST(QuadrovaTesterRun, RunsSeeTheSameQuantitiesAndPutThemBack)
{
    const Ptr<QuadrovaTester> tester(new QuadrovaTester);
    const Ptr<RecordingLogger> log(new RecordingLogger);
    tester->SetLogger(Ptr<ILogger>(log.get()));
    const Ptr<QuadrovaTest> test = SmallTest();
    const Ptr<FakeAlg> alg(new FakeAlg);
    for (int run = 0; run < 2; ++run)
        tester->RunTest(KESL::GEN::GenTestPtr(test.get()), Ptr<KESL::GEN::IGenomable>(alg.get()), "");
    ASSERT_EQ(alg->seen.size(), 2u);
    // The fake sets the first quantity to 0 in each run, so equal records mean the second run
    // started from restored quantities.
    EXPECT_EQ(alg->seen[0], alg->seen[1]);
    EXPECT_EQ(test->ilist->front()->GetQuantity(), 4u);
    EXPECT_EQ(test->veh->GetQuantity(), 1u);
    // 10 units in 2 list entries went in. 6 of the 10 equal volumes remain, hence 0.60, and an
    // empty vehicle scores 3^4 = 81, even though the algorithm returned an empty result.
    EXPECT_EQ(log->calls.back(), "M:Q6D_Optimization_alg:Q6D: qual res: (10/2 itm) => "
                                 "(0 itm, 0.00 vol, 0.60 rst, 0.000 tim, 81.000 res).");
}

TEST(QuadrovaTesterRun, DeadlineScoresZeroAndRestoresDepth)
{
    const Ptr<QuadrovaTester> tester(new QuadrovaTester);
    const Ptr<RecordingLogger> log(new RecordingLogger);
    tester->SetLogger(Ptr<ILogger>(log.get()));
    const Ptr<QuadrovaTest> test = SmallTest();
    const Ptr<FakeAlg> alg(new FakeAlg);
    alg->deadline = true;
    EXPECT_EQ(tester->RunTest(KESL::GEN::GenTestPtr(test.get()), Ptr<KESL::GEN::IGenomable>(alg.get()), ""), 0.0L);
    // The exception left "inner" open, so depth 0 shows that the tester unwound it.
    EXPECT_EQ(log->depth, 0u);
    // Guards the size() - 2 index below, which would wrap around on a shorter list.
    ASSERT_GE(log->calls.size(), 2u);
    EXPECT_EQ(log->calls[log->calls.size() - 2], "W:GEN_test_deadline:dead line was arrived, qulity of test = 0");
    // The time is the 7 carried by the exception, and the rest is 1.00 because the fake threw
    // before using up any item.
    EXPECT_EQ(log->calls.back(), "M:Q6D_Optimization_alg:Q6D: qual res: (10/2 itm) => "
                                 "(0 itm, 0.00 vol, 1.00 rst, 7.000 tim, 0.000 res).");
    EXPECT_EQ(test->ilist->front()->GetQuantity(), 4u);
}

TEST(QuadrovaTesterRun, WrongClassesOrNoVolumeScoreZero)
{
    const Ptr<QuadrovaTester> tester(new QuadrovaTester);
    const Ptr<FakeAlg> alg(new FakeAlg);
    const Ptr<QuadrovaTest> empty = SmallTest();
    empty->ilist->clear();
    EXPECT_EQ(tester->RunTest(KESL::GEN::GenTestPtr(empty.get()), Ptr<KESL::GEN::IGenomable>(alg.get()), ""), 0.0L);
    EXPECT_EQ(tester->RunTest(KESL::GEN::GenTestPtr(SmallTest().get()), Ptr<KESL::GEN::IGenomable>(), ""), 0.0L);
    EXPECT_EQ(tester->RunTest(KESL::GEN::GenTestPtr(), Ptr<KESL::GEN::IGenomable>(alg.get()), ""), 0.0L);
    // None of the three calls reached PackTask, so the zero scores come from the tester's own
    // checks.
    EXPECT_TRUE(alg->seen.empty());
}

TEST(QuadrovaTesterCreate, VehicleAndItemsWithinTheirRanges)
{
    const Ptr<QuadrovaTester> tester(new QuadrovaTester);
    EXPECT_EQ(tester->Description(), "");
    EXPECT_FALSE(tester->Genomable());
    // A fixed seed makes the generated tests repeatable; the three rounds draw on from the same
    // sequence.
    KESL::SRand(5);
    for (int n = 0; n < 3; ++n) {
        const Ptr<QuadrovaTest> test = DynamicCast<QuadrovaTest>(tester->CreateTest());
        ASSERT_TRUE(test && test->veh && test->ilist);
        const IVehicle& veh = *test->veh;
        EXPECT_GE(veh.Size(0), 9000u);
        EXPECT_LE(veh.Size(0), 11000u);
        EXPECT_GE(veh.Size(1), 2000u);
        EXPECT_LE(veh.Size(1), 4000u);
        EXPECT_GE(veh.Size(2), 1500u);
        EXPECT_LE(veh.Size(2), 2500u);
        EXPECT_EQ(veh.GetQuantity(), 1u);
        EXPECT_LT(veh.GetTonnage(), 0.0);
        // The cast comes first so that the whole product is computed in double: the upper limits
        // give 11000 * 4000 * 2500 = 1.1e11, beyond 32 bits.
        const double volume = static_cast<double>(veh.Size(0)) * veh.Size(1) * veh.Size(2);
        EXPECT_GE(GetItemsVolume(*test->ilist), volume);
        int i = 0;
        for (const auto& item : *test->ilist) {
            char name[16];
            std::snprintf(name, sizeof name, "i%02d", i++);
            EXPECT_EQ(item->GetName(), name);
            EXPECT_GE(item->GetQuantity(), 1u);
            EXPECT_LE(item->GetQuantity(), 100u);
        }
        // Without its last entry the list falls short of the vehicle's volume, so generation stops
        // at the first entry that reaches it. This shortens the list, so it has to follow the
        // checks on the full one.
        test->ilist->pop_back();
        EXPECT_LT(GetItemsVolume(*test->ilist), volume);
    }
}

}  // namespace
