/*
 * Checks IdealTester, which makes packing tasks with a known perfect answer and scores an
 * algorithm on them. Its bounds on items and types shape the tasks from CreateTest and
 * CreateTests, and RunTest packs such a task with the algorithm that Genomable() returns. The
 * tasks are random, so most checks set limits on them and do not expect exact contents.
 */
#include "tuning/ideal_tester.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "algorithm/alg_param.h"
#include "core/types.h"
#include "job/task.h"
#include "model/item_list.h"
#include "model/vehicle_list.h"
#include "support/scratch_dir.h"
#include "support/stored_chain.h"
#include "tuning/quadrova_tester.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using Names = std::vector<std::string>;

// Adds up quantities, since one list entry can stand for many equal boxes.
ULong BoxCount(const ITask& task)
{
    ULong count = 0;
    for (const Ptr<IItem>& item : *task.GetItems()) count += item->GetQuantity();
    return count;
}

TEST(IdealTester, FieldsDefaultsAndDescription)
{
    const Ptr<IdealTester> tester(new IdealTester);
    EXPECT_EQ(tester->ClassName(), "IdealTester");
    // The order of the stored fields is compared too, so moving one fails here.
    EXPECT_EQ(testsupport::ChainOf(*tester),
              (Names{"alg:11", "min_items:7", "max_items:7", "min_types:7", "max_types:7"}));
    EXPECT_EQ(tester->Description(), "items=(20-200), types=(1-20)");
    tester->min_items = 4;
    tester->max_items = 8;
    tester->max_types = 2;
    EXPECT_EQ(tester->Description(), "items=(4-8), types=(1-2)");

    const Ptr<AlgParam> alg = DynamicCast<AlgParam>(tester->alg);
    ASSERT_TRUE(alg);
    EXPECT_EQ(alg->GetSpeed(), 0u);
    EXPECT_FALSE(alg->GetTonnage());
    EXPECT_EQ(alg->GetCompact(), 3u);
    EXPECT_FALSE(alg->GetAxles());
    EXPECT_FALSE(alg->GetItemPress());
    EXPECT_FALSE(alg->GetParam(kParamDoorArea, nullptr));
    // Principle and direction restrictions keep the algorithm's defaults.
    const Ptr<AlgParam> plain(new AlgParam);
    EXPECT_EQ(alg->GetPackPrincipleValue(), plain->GetPackPrincipleValue());
    EXPECT_EQ(alg->GetDirRestrict(), plain->GetDirRestrict());
    // The algorithm is one object seen through two interfaces; the cast gives the address of the
    // right base for comparing.
    EXPECT_EQ(tester->Genomable().get(), static_cast<GEN::IGenomable*>(alg.get()));
}

TEST(IdealTester, AlgTakesOnlyAnAlgorithm)
{
    const Ptr<IdealTester> tester(new IdealTester);
    const Ptr<IQuadrova> own = tester->alg;
    // A list is no algorithm, so the setter answers false and the field keeps its old value.
    EXPECT_FALSE(tester->GetField("alg")->SetRootRefValue(Ptr<Root>(new ItemList)));
    EXPECT_EQ(tester->alg, own);
    const Ptr<AlgParam> other(new AlgParam);
    EXPECT_TRUE(tester->GetField("alg")->SetRootRefValue(Ptr<Root>(other.get())));
    EXPECT_EQ(tester->alg.get(), static_cast<IQuadrova*>(other.get()));
    // Null is accepted, unlike an object of the wrong class, and it clears the field.
    EXPECT_TRUE(tester->GetField("alg")->SetRootRefValue(Ptr<Root>()));
    EXPECT_FALSE(tester->alg);
    EXPECT_FALSE(tester->Genomable());
}

TEST(IdealTester, TasksFillOneContainerAndCarryDistinctNames)
{
    const Ptr<IdealTester> tester(new IdealTester);
    tester->min_items = 4;
    tester->max_items = 8;
    tester->max_types = 2;
    const GEN::GenTestList tests = tester->CreateTests(3);
    ASSERT_FALSE(tests.empty());
    // CreateTests may return fewer tests than asked for; what counts is that their names differ,
    // which insert() reports through second.
    EXPECT_LE(tests.size(), 3u);
    std::set<std::string> names;
    for (const GEN::GenTestPtr& test : tests) {
        EXPECT_TRUE(names.insert(test->Name()).second) << test->Name();
        const Ptr<TaskSimple> task = DynamicCast<TaskSimple>(test);
        ASSERT_TRUE(task);
        ASSERT_EQ(task->GetVehicles()->size(), 1u);
        EXPECT_LE(task->GetItems()->size(), 2u);
        // The lower bound is 1 and not min_items, because the grid can hold fewer boxes than
        // requested: in the ideal boxes test, 3 items give 2.
        EXPECT_GE(BoxCount(*task), 1u);
        EXPECT_LE(BoxCount(*task), 8u);
        EXPECT_EQ(task->GetItems()->front()->GetName(), "i000");
    }
}

// Bounds given the wrong way round are taken in order, not as a wrapped span.
TEST(IdealTester, BoundsAboveEachOtherAreTakenInOrder)
{
    const Ptr<IdealTester> tester(new IdealTester);
    tester->min_items = 30;
    tester->max_items = 20;
    tester->min_types = 3;
    tester->max_types = 1;
    // Five draws are made because a single random task could stay within the limits by luck.
    for (int i = 0; i < 5; ++i) {
        const Ptr<ITask> task = DynamicCast<ITask>(tester->CreateTest());
        ASSERT_TRUE(task);
        // 20 to 30 items make grids of 18 to 27 boxes in 1000-unit cells.
        EXPECT_LE(BoxCount(*task), 27u);
        EXPECT_LE(task->GetItems()->size(), 3u);
        const Ptr<IVehicle> vehicle = task->GetVehicles()->front();
        // The largest grid, 27 boxes, is 3 by 3 by 3 cells, which gives 3000 units along an axis.
        for (UShort axis = 0; axis < 3; ++axis) EXPECT_LE(vehicle->Size(axis), 3000u);
    }
}

TEST(IdealTester, OneBoxScoresPerfectAndTheSolutionIsSavedOnlyWhenNamed)
{
    // With one item of one type, the box fills the vehicle entirely, so the score must be exactly
    // 1.
    const Ptr<IdealTester> tester(new IdealTester);
    tester->min_items = tester->max_items = 1;
    tester->min_types = tester->max_types = 1;
    const GEN::GenTestPtr test = tester->CreateTest();
    testsupport::ScratchDir dir("ideal-tester");

    const std::string file = dir.File("one.q6s");
    EXPECT_DOUBLE_EQ(static_cast<double>(tester->RunTest(test, tester->Genomable(), file.c_str())), 1.0);
    const std::string text = testsupport::ReadBytes(file);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("\"solution\""), std::string::npos);
    EXPECT_EQ(dir.Names().size(), 1u);

    // An empty file name gives the same score but saves nothing, so the directory still holds one
    // file.
    EXPECT_DOUBLE_EQ(static_cast<double>(tester->RunTest(test, tester->Genomable(), "")), 1.0);
    EXPECT_EQ(dir.Names().size(), 1u);
    // The test itself is untouched: its box is still there to pack.
    EXPECT_EQ(BoxCount(*DynamicCast<ITask>(test)), 1u);
    // Without an algorithm or a task the solution packs nothing.
    EXPECT_EQ(tester->RunTest(test, Ptr<GEN::IGenomable>(), ""), 0.0L);
    // A new QuadrovaTest has been given no task, and the result is a score of zero, not a failure.
    EXPECT_EQ(tester->RunTest(GEN::GenTestPtr(new QuadrovaTest), tester->Genomable(), ""), 0.0L);
}

}  // namespace
