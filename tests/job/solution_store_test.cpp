/*
 * Checks that a Solution keeps its state when it is written to text and read back, and when it is
 * copied through a CopyMap or cloned into another object. Packed2 builds the usual subject: it
 * resets a solution over the six-unit task, then changes the rest and appends a matching packed
 * element by hand, so that no algorithm has to run. The checks look at object identity as well as
 * values, since items, vehicles and the algorithm are shared between parts of a solution and must
 * still be shared afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/creator.h"
#include "job/fake_alg.h"
#include "job/solution.h"
#include "model/item_elem.h"
#include "model/item_type.h"
#include "result/result_fakes.h"
#include "support/fixtures.h"
#include "support/model_xml.h"
#include "support/stored_chain.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;
using Recom = Solution::Recom;

// Leaves the record's type and solution links unset; the copy test sets those itself.
Recom Record(const std::string& id, const std::string& name, Long quantity)
{
    Recom r;
    r.id = id;
    r.name = name;
    r.quantity = quantity;
    return r;
}

// The factory hands out a plain Root, so the cast is needed before the object can be stored as an
// algorithm. As a default argument of Packed2 it is called anew at each call that names no
// algorithm.
Ptr<IQuadrova> DefaultAlg() { return DynamicCast<IQuadrova>(CreateAlgObject("AlgParam")); }

// A task of six items over one type and a container.
Ptr<TaskSimple> SixOfA()
{
    const Ptr<TaskSimple> task(new TaskSimple);
    const Ptr<ItemType> type(new ItemType("A", 1000, 1000, 1000, 5.0));
    task->GetItemTypes()->push_back(type);
    // The item gets the very type object that the task's type list holds, not an equal one.
    task->GetItems()->push_back(Ptr<IItem>(new Item3dElem("A", Ptr<IItemType>(type.get()), 6, 0x00FF00, 0.0)));
    task->GetVehicles()->push_back(OfKind(kKindContainer, "C", 6000, 2400, 2600));
    return task;
}

// A calculation of SixOfA whose rest lost two items to one packed vehicle,
// with its own fields set.
Ptr<Solution> Packed2(const Ptr<IQuadrova>& alg = DefaultAlg())
{
    const Ptr<Solution> s(new Solution(-1, 5));
    s->alg = alg;
    s->task = SixOfA();
    // Reset has to come before the edits below: it makes the rest from the task, empties the
    // elements and sets the status back.
    s->Reset();
    const Ptr<IItem> item = s->rest->GetItems()->front();
    // Done by hand as a packing would do it: 6 - 2 = 4 units stay in the rest, while the task
    // keeps 6.
    item->SetQuantity(4);
    const Ptr<IItem3d> item3d = DynamicCast<IItem3d>(item);
    std::vector<Ptr<OneBoxPackedSet>> sets;
    // Two cubes of 1000 touch without overlapping, at 0 to 1000 and 1000 to 2000.
    for (const Long x : {0, 1000}) {
        sets.emplace_back(new OneBoxPackedSet);
        sets.back()->SetElement(At(item3d, x));
    }
    // The boxes refer to the item of the rest and the element to its vehicle, a link the round
    // trip below must restore.
    s->Append(Packed(s->rest->GetVehicles()->front(), Holding({sets[0], sets[1]})));
    s->status_value = Solution::kPacked;
    s->func_value = "-r --debug=5";
    s->user_value = "ann";
    s->host_value = "pc1";
    s->recommendations = {Record("0001", "A", 3), Record("0002", "A", 1)};
    return s;
}

TEST(SolutionStoreTest, FieldChain)
{
    // The whole list is compared, so a field that is renamed, added, removed or merely moved in
    // the chain fails here.
    const Ptr<Solution> s(new Solution);
    EXPECT_EQ(testsupport::ChainOf(*s),
              (std::vector<std::string>{"alg:11", "task:11", "rest:11", "recommend:10", "status_value:6",
                                        "user_value:10", "host_value:10", "success_min_value:6",
                                        "success_max_value:6", "func_value:10", "elements:13", "work_time:8"}));
}

TEST(SolutionStoreTest, WrittenAndReadBack)
{
    // Keeps the algorithm factory in place for the whole test, reading included.
    const RootFactory::Scoped algs(&CreateAlgObject);
    const Ptr<Solution> s = Packed2();
    ASSERT_TRUE(s->alg);
    const std::string text = testsupport::Written(*s);

    const Ptr<Solution> back(new Solution);
    const Ptr<RecordingLogger> log = testsupport::ReadInto(text, *back);
    EXPECT_TRUE(log->errors.empty()) << ::testing::PrintToString(log->errors);
    EXPECT_EQ(back->status_value, Solution::kPacked);
    EXPECT_EQ(back->func_value, "-r --debug=5");
    // A new Solution starts with 0 and 0 here, so -1 and 5 can only have come from the text.
    EXPECT_EQ(back->success_min_value, -1);
    EXPECT_EQ(back->success_max_value, 5);
    EXPECT_EQ(back->user_value, "ann");
    EXPECT_EQ(back->host_value, "pc1");
    EXPECT_EQ(back->GetRecommend(), s->GetRecommend());
    EXPECT_EQ(back->alg ? back->alg->ClassName() : "", s->alg->ClassName());
    ASSERT_TRUE(back->task && back->rest);
    // Six here and four in the rest below show that the two tasks are read as separate objects.
    EXPECT_EQ(back->task->GetItems()->front()->GetQuantity(), 6u);
    ASSERT_EQ(back->rest->GetItems()->size(), 1u);
    const Ptr<IItem> restItem = back->rest->GetItems()->front();
    EXPECT_EQ(restItem->GetQuantity(), 4u);

    ASSERT_EQ(back->GetElements().size(), 1u);
    const Ptr<PackResultElement> e = back->GetElements().front();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetItemCount(), 2u);
    const ItemCountList units = e->GetStepItemList(0, StepStyle(2, 0));
    ASSERT_EQ(units.size(), 1u);
    // Compares pointers: the packed boxes must lead to the item object of the rest, not to a
    // second item with equal values.
    EXPECT_TRUE(units.front().first == restItem);
}

TEST(SolutionStoreTest, AlgFieldTakesOnlyAPackingAlgorithm)
{
    const Ptr<jobtest::FakeAlg> alg(new jobtest::FakeAlg);
    const Ptr<Solution> s(new Solution);
    s->alg = alg;
    // A refused value returns false and leaves the earlier algorithm in place.
    EXPECT_FALSE(s->SetAlg(Ptr<Root>(new TaskSimple)));
    EXPECT_TRUE(s->alg == alg);
    EXPECT_FALSE(s->SetTask(Ptr<Root>(alg.get())));
    EXPECT_FALSE(s->SetRest(Ptr<Root>(alg.get())));
    EXPECT_TRUE(s->SetRest(Ptr<Root>(new TaskSimple)));
    EXPECT_TRUE(s->GetRest() && s->GetTask());

    // In a document: a task under "alg" is a reader error, an empty one no
    // algorithm.
    const std::string withTask =
        testsupport::Written(*fixture::Make("Solution", {fixture::Ref("alg", Ptr<Root>(new TaskSimple))}));
    // Reads into the solution that still holds alg, so the check after it shows that a reference
    // of the wrong class does not clear the field.
    Ptr<RecordingLogger> log = testsupport::ReadInto(withTask, *s);
    EXPECT_TRUE(fixture::Has(*log, "E:XML_RefError"));
    EXPECT_TRUE(s->alg == alg);

    // An empty reference is valid content, unlike the wrong class above: it clears the algorithm
    // and logs no error.
    const std::string empty = testsupport::Written(*fixture::Make("Solution", {fixture::Ref("alg", Ptr<Root>())}));
    log = testsupport::ReadInto(empty, *s);
    EXPECT_TRUE(log->errors.empty()) << ::testing::PrintToString(log->errors);
    EXPECT_FALSE(s->alg);
}

TEST(SolutionStoreTest, CopiesShareWhatTheOriginalsShare)
{
    // One algorithm is passed to both solutions; the default argument would call the factory
    // separately for each.
    const Ptr<IQuadrova> alg = DefaultAlg();
    const Ptr<Solution> a = Packed2(alg);
    const Ptr<Solution> b = Packed2(alg);
    a->recommendations.front().type = a->task->GetItemTypes()->front();
    a->recommendations.front().solution = b;
    // The rest shares the task's vehicle.
    a->rest->GetVehicles()->front() = a->task->GetVehicles()->front();

    // Both copies use this one map, which remembers what was already copied. That is why the
    // algorithm is copied once and cb receives the same copy as ca.
    CopyMap map;
    const Ptr<Solution> ca = KESL::CopyAs<Solution>(a, &map);
    const Ptr<Solution> cb = KESL::CopyAs<Solution>(b, &map);
    ASSERT_TRUE(ca && cb && ca != a);
    ASSERT_TRUE(ca->alg && ca->alg != alg);
    EXPECT_TRUE(ca->alg == cb->alg);
    ASSERT_TRUE(ca->task && ca->rest && ca->task != a->task);
    EXPECT_TRUE(ca->task->GetVehicles()->front() == ca->rest->GetVehicles()->front());
    EXPECT_FALSE(ca->task->GetVehicles()->front() == a->task->GetVehicles()->front());

    EXPECT_EQ(ca->GetRecommend(), a->GetRecommend());
    // The text of the records survives copying, but their links to a type and a solution are
    // dropped; the original keeps its own.
    for (const Recom& r : ca->recommendations) EXPECT_FALSE(r.type || r.solution);
    EXPECT_TRUE(a->recommendations.front().type && a->recommendations.front().solution);

    EXPECT_EQ(ca->status_value, a->status_value);
    EXPECT_EQ(ca->func_value, a->func_value);
    EXPECT_EQ(ca->user_value + ca->host_value, "annpc1");
    EXPECT_EQ(ca->success_min_value, -1);
    EXPECT_EQ(ca->success_max_value, 5);
    ASSERT_EQ(ca->GetElements().size(), 1u);
    EXPECT_FALSE(ca->GetElements().front() == a->GetElements().front());
    EXPECT_EQ(ca->GetElements().front()->GetItemCount(), 2u);
}

TEST(SolutionStoreTest, CloneIntoAnExistingSolutionReplacesItsContent)
{
    // The source is nearly empty on purpose: its missing parts must overwrite the filled target,
    // not be skipped.
    const Ptr<Solution> source(new Solution(2, 3));
    source->alg = nullptr;
    source->task = nullptr;
    source->recommendations = {Record("1", "X", -4)};

    const Ptr<Solution> target = Packed2();
    // The raw result is the target itself, which its Ptr already owns. In the last case the call
    // makes a new object, so the result goes into a Ptr at once.
    Root* copy = source->Clone(nullptr, target.get());
    EXPECT_EQ(copy, static_cast<Root*>(target.get()));
    EXPECT_TRUE(target->GetElements().empty());
    EXPECT_FALSE(target->alg || target->task || target->rest);
    // One record gives id, name and quantity parted by tabs, then two line feeds; the minus sign
    // is kept.
    EXPECT_EQ(target->GetRecommend(), "1\tX\t-4\n\n");
    EXPECT_EQ(target->status_value, Solution::kNew);
    EXPECT_EQ(target->func_value + target->user_value + target->host_value, "");
    EXPECT_EQ(target->success_min_value, 2);
    EXPECT_EQ(target->success_max_value, 3);

    // Into another class: a new solution.
    const Ptr<Root> other(new TaskSimple);
    const Ptr<Root> made(source->Clone(nullptr, other.get()));
    EXPECT_TRUE(DynamicCast<Solution>(made));
    EXPECT_FALSE(made == other);
}

}  // namespace
