/*
 * Checks the list that groups the stands of 3D items into plane sets, together with its index from
 * key to set. Collecting goes through the items, skips stands that are not allowed or too high,
 * and puts each remaining one into the set of its key. From there the tests follow the list's
 * life: emptied sets are removed, a snapshot restores sets and quantities, and copies and XML
 * rebuild the index. List and index have to agree after each of these, and items shared between
 * sets have to stay shared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/creator.h"
#include "io/xml.h"
#include "model/fakes.h"
#include "pack2d/item2d.h"
#include "pack3d/plane_set_list.h"
#include "placement/geo_fakes.h"
#include "support/recording_logger.h"

namespace {

using namespace geo_test;
using model_test::Alg;

// A plain copy of a key, whose defaulted comparison lets whole vectors of keys be compared at
// once.
struct KeyRow {
    ULong height;
    double press;
    ULong only4bottom;
    bool operator==(const KeyRow&) const = default;
};

// Gives the keys in list order, which is the order of collection and not the sorted order of the
// index.
std::vector<KeyRow> Keys(const ListOfPlaneSet3d& list)
{
    std::vector<KeyRow> out;
    for (const Ptr<PlaneSet3d>& s : list.GetListConst())
        out.push_back({s->height_value, s->press_value, s->only4bottom_value});
    return out;
}

// The handles keep the sets alive after the list has dropped them, and comparing two such vectors
// tests for the same objects, not equal ones.
std::vector<Ptr<PlaneSet3d>> Sets(const ListOfPlaneSet3d& list)
{
    return {list.GetListConst().begin(), list.GetListConst().end()};
}

// Each element of a set as its item's name, stand and quantity.
std::string Describe(const PlaneSet3d& set)
{
    std::string out;
    for (auto it = set.Begin(); !it.AtEnd(); ++it) {
        // An element of another class shows up as a dash instead of being dropped, so the expected
        // texts would notice it.
        const auto e = DynamicCast<PlaneSet3dElement>(*it);
        out += e ? e->GetName() + "x" + std::to_string(e->GetQuantity()) + " " : "- ";
    }
    return out;
}

std::vector<std::string> Describe(const ListOfPlaneSet3d& list)
{
    std::vector<std::string> out;
    for (const Ptr<PlaneSet3d>& s : list.GetListConst()) out.push_back(Describe(*s));
    return out;
}

Ptr<ItemList> Items(std::initializer_list<Ptr<IItem>> items)
{
    Ptr<ItemList> list(new ItemList);
    list->assign(items);
    return list;
}

// The parameters and the height limit are set before collecting, since both decide which stands
// get in. Alg(true, true) puts presses and direction restrictions in force; a maximum height of 0
// means no limit.
Ptr<ListOfPlaneSet3d> Collected(const Ptr<ItemList>& items, ULong maxHeight = 0)
{
    Ptr<ListOfPlaneSet3d> list(new ListOfPlaneSet3d);
    list->param_source = Alg(true, true);
    list->max_height = maxHeight;
    list->CollectList(items);
    return list;
}

// A logger whose n-th procedure closes with an error counted against it.
struct FailingStep : RecordingLogger {
    explicit FailingStep(int n) : failAt(n) {}
    bool ProcFinish() override
    {
        RecordingLogger::ProcFinish();
        // The finish is recorded first, so the log looks the same as for a step that succeeds;
        // only the returned false marks the failure.
        return ++finished != failAt;
    }
    int failAt;
    int finished = 0;
};

TEST(PlaneSetListTest, CollectsEachAdmissibleStandInTheSetOfItsKey)
{
    // T stands 30, 5 or 5 high, P 10, 20 or 30. Height 30 is therefore met first by T and later
    // joined by P and H, while both low stands of T share one key.
    const Ptr<Item3dImpl> tall = Box(30, 5, 5, 1.0, 1, "T"), plain = Box(10, 20, 30, 1.0, 1, "P");
    // Held with its height along z, it stands on that axis only.
    const Ptr<Item3dImpl> held = Box(10, 20, 30, 1.0, 1, "H");
    held->dir_restrict_value[2] = 2;
    // The null entry and the flat item must be skipped without ending the collection: P and H come
    // after them and are still collected.
    const Ptr<ListOfPlaneSet3d> list =
        Collected(Items({tall, nullptr, Ptr<IItem>(new Item2dImpl("flat", 10, 10, 1, 0, 1.0)), plain, held}));

    // In the order the keys were first met; both stands of T of height 5
    // are in one set.
    EXPECT_EQ(Keys(*list), (std::vector<KeyRow>{{30, -1, 0}, {5, -1, 0}, {10, -1, 0}, {20, -1, 0}}));
    EXPECT_EQ(Describe(*list), (std::vector<std::string>{"{T|+0}x1 {P|+2}x1 {H|+2}x1 ", "{T|+1}x1 {T|+2}x1 ",
                                                         "{P|+0}x1 ", "{P|+1}x1 "}));
    ASSERT_EQ(list->GetIndex().size(), 4u);
    // A set carries its own key and can be looked up by itself; the index must lead back to the
    // same object.
    for (const Ptr<PlaneSet3d>& s : Sets(*list)) EXPECT_TRUE(list->GetIndex().at(*s) == s);
    // Switched off, the restriction lets H stand on every axis.
    const Ptr<ListOfPlaneSet3d> free(new ListOfPlaneSet3d);
    free->param_source = Alg(true, false);
    free->CollectList(Items({held}));
    EXPECT_EQ(free->Size(), 3u);
    EXPECT_FALSE(free->Collect(held));
    EXPECT_EQ(free->Reserved(), 0u);
}

TEST(PlaneSetListTest, MaxHeightLimitsTheStandsCollected)
{
    struct Case {
        ULong maxHeight;
        ULong sets;
    };
    // The limit is inclusive: 30 still admits the stand 30 high and 29 does not. At 19 only the
    // height 10 is left, at 9 nothing.
    const Case cases[] = {{0, 3}, {30, 3}, {29, 2}, {20, 2}, {19, 1}, {9, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Collected(Items({Box(10, 20, 30)}), c.maxHeight)->Size(), c.sets) << c.maxHeight;
}

TEST(PlaneSetListTest, CollectionRunsOneNumberedStepPerItem)
{
    const Ptr<RecordingLogger> log(new RecordingLogger);
    const Ptr<ListOfPlaneSet3d> empty(new ListOfPlaneSet3d);
    empty->SetLogger(log);
    EXPECT_EQ(empty->CollectList(Items({})), 0u);
    // No step is opened for an empty list, but the progress still ends at 1.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"P:1.000000"}));
    EXPECT_EQ(empty->CollectList(Ptr<ItemList>()), 0u);

    const Ptr<RecordingLogger> steps(new RecordingLogger);
    const Ptr<ListOfPlaneSet3d> two(new ListOfPlaneSet3d);
    two->SetLogger(steps);
    EXPECT_EQ(two->CollectList(Items({Box(10, 10, 10), Box(20, 20, 20)})), 2u);
    // Progress is reported before each step as the share already done, 0 / 2 and 1 / 2, and a last
    // report of 1 closes the run.
    EXPECT_EQ(steps->calls, (std::vector<std::string>{"P:0.000000", "S:STEP0001", "F", "P:0.500000", "S:STEP0002",
                                                      "F", "P:1.000000"}));
    EXPECT_TRUE(steps->errors.empty());
}

TEST(PlaneSetListTest, AFailedStepStopsTheCollectionAndKeepsItsSets)
{
    const Ptr<FailingStep> log(new FailingStep(2));
    const Ptr<ListOfPlaneSet3d> list(new ListOfPlaneSet3d);
    list->SetLogger(log);
    // The second item is collected before its step closes with the error, so its set counts and
    // stays. The third item is not reached.
    EXPECT_EQ(list->CollectList(Items({Box(10, 10, 10), Box(20, 20, 20), Box(30, 30, 30)})), 2u);
    EXPECT_EQ(Keys(*list), (std::vector<KeyRow>{{10, -1, 0}, {20, -1, 0}}));
    EXPECT_EQ(log->errors,
              (std::vector<std::string>{"Collector_forEach: Error in step 2. Container collecting stoped."}));
    // The progress is brought to 1 even though the collection stopped early.
    EXPECT_EQ(log->calls.back(), "P:1.000000");
    EXPECT_EQ(log->calls.end()[-3], "F");
}

TEST(PlaneSetListTest, RemoveEmptyCleansTheSetsFirst)
{
    // A and B share the set of height 10. A alone has the sets 20 and 30, B alone the set 40.
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 2, "A"), b = Box(10, 40, 40, 1.0, 1, "B");
    const Ptr<ListOfPlaneSet3d> list = Collected(Items({a, b}));
    const std::vector<KeyRow> before = Keys(*list);
    EXPECT_EQ(list->RemoveEmpty(), 0u);
    EXPECT_EQ(Keys(*list), before);

    // B alone stands at height 40; with B used up that set goes.
    b->DecQuantity(1);
    EXPECT_EQ(list->RemoveEmpty(), 1u);
    EXPECT_EQ(Keys(*list), (std::vector<KeyRow>{{10, -1, 0}, {20, -1, 0}, {30, -1, 0}}));
    // The set of height 10 survives because A is left in it, but B's used-up element has gone from
    // it.
    EXPECT_EQ(Describe(*list)[0], "{A|+0}x2 ");
    EXPECT_EQ(list->GetIndex().size(), 3u);

    // From the first set with A used up: nothing is left.
    a->DecQuantity(2);
    // Removes the empty sets from the given place on and returns the first one that still has
    // something; here all of them go and the end is returned.
    const auto at = list->SkipEmpty(list->Begin());
    EXPECT_TRUE(at.AtEnd());
    EXPECT_EQ(list->Size(), 0u);
    EXPECT_TRUE(list->GetIndex().empty());
}

TEST(PlaneSetListTest, RestoreFromGivesTheSnapshotBack)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 2, "A"), b = Box(10, 40, 40, 1.0, 3, "B");
    const Ptr<ListOfPlaneSet3d> list = Collected(Items({a, b}));
    // Kept for comparison by identity: the restored list must hold these very sets and not new
    // ones.
    const std::vector<Ptr<PlaneSet3d>> sets = Sets(*list);
    const std::vector<std::string> described = Describe(*list);
    Ptr<ListOfPlaneSet3d::DumpObject> snapshot;
    list->MakeDump(snapshot);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->size(), sets.size());

    // A is used up and B falls to 2, so the sets of heights 20 and 30 leave the list. The snapshot
    // must bring back both the sets and the old quantities.
    a->DecQuantity(2);
    b->DecQuantity(1);
    list->RemoveEmpty();
    ASSERT_LT(list->Size(), sets.size());

    const Ptr<ListOfPlaneSet3d> working(new ListOfPlaneSet3d);
    working->RestoreFrom(snapshot);
    EXPECT_EQ(Sets(*working), sets);
    EXPECT_EQ(Describe(*working), described);
    EXPECT_EQ(working->GetIndex().size(), sets.size());

    // Packed meanwhile: the snapshot takes the new quantities, not new sets.
    b->DecQuantity(1);
    a->DecQuantity(2);
    working->RemoveEmpty();
    const std::vector<std::string> packed = Describe(*working);
    // Takes over the present quantities, A 0 and B 2. The working list must not change through
    // this.
    snapshot->RefreshCounts();
    EXPECT_EQ(Describe(*working), packed);
    EXPECT_EQ(snapshot->size(), sets.size());
    // Different quantities are put in, so that the 0 and 2 expected after the restore can only
    // have come from the snapshot.
    a->SetQuantity(2);
    b->SetQuantity(3);
    working->RestoreFrom(snapshot);
    EXPECT_EQ(Sets(*working), sets);
    EXPECT_EQ(Describe(*working), (std::vector<std::string>{"{A|+0}x0 {B|+0}x2 ", "{A|+1}x0 ", "{A|+2}x0 ",
                                                            "{B|+1}x2 {B|+2}x2 "}));
    // The restored sets still hold A's elements at quantity 0. Heights 20 and 30 consist of A
    // alone, so two sets go.
    EXPECT_EQ(working->RemoveEmpty(), 2u);
    // The sets of A have no element left.
    EXPECT_EQ(snapshot->RemoveEmpty(), 2u);
}

TEST(PlaneSetListTest, TheIndexHoldsTheLaterOfEqualKeys)
{
    const Ptr<ListOfPlaneSet3d> list = Collected(Items({Box(10, 10, 10)}));
    ASSERT_EQ(list->Size(), 1u);
    const Ptr<PlaneSet3d> first = list->Front();
    // Only the key part of the first set is passed on, which gives an empty set with an equal key.
    const Ptr<PlaneSet3d> twin(new PlaneSet3d(static_cast<const KeyOfPlaneSet3d&>(*first)));
    list->PushBack(twin);
    // Rebuilt after adding to the list directly. Two sets with one key leave a single entry, since
    // the later one replaces the earlier.
    list->Reindex();
    ASSERT_EQ(list->GetIndex().size(), 1u);
    EXPECT_TRUE(list->GetIndex().begin()->second == twin);

    // A clone copies both and indexes the copy of the later one.
    const Ptr<ListOfPlaneSet3d> copy = CopyAs<ListOfPlaneSet3d>(list);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Size(), 2u);
    EXPECT_FALSE(copy->Front() == first);
    EXPECT_TRUE(copy->GetIndex().begin()->second == copy->Back());
    // The parameter source is shared with the original, unlike the sets, which are copied.
    EXPECT_TRUE(copy->param_source == list->param_source);

    // Assigned, another list shares the sets and the index.
    const Ptr<ListOfPlaneSet3d> other(new ListOfPlaneSet3d);
    other->max_height = 7;
    other->Assign(*list);
    EXPECT_EQ(Sets(*other), Sets(*list));
    EXPECT_TRUE(other->GetIndex().begin()->second == twin);
    // Assign takes the sets and the index but leaves the target's own settings alone.
    EXPECT_EQ(other->max_height, 7u);
    EXPECT_FALSE(other->param_source);
}

TEST(PlaneSetListTest, CloneKeepsSharedItemsShared)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 4, "A");
    // The limit of 25 shuts out the stand 30 high, which leaves the two sets of heights 10 and 20.
    const Ptr<ListOfPlaneSet3d> list = Collected(Items({a}), 25);
    const Ptr<ListOfPlaneSet3d> copy = CopyAs<ListOfPlaneSet3d>(list);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Size(), 2u);
    EXPECT_EQ(copy->max_height, 25u);
    const auto e0 = DynamicCast<PlaneSet3dElement>(copy->Front()->Front());
    const auto e1 = DynamicCast<PlaneSet3dElement>(copy->Back()->Front());
    ASSERT_TRUE(e0 && e1);
    EXPECT_FALSE(e0->GetItem() == a);
    // Both sets must refer to one copied item. With two copies, packing from one set would not
    // lower the quantity seen in the other.
    EXPECT_TRUE(e0->GetItem() == e1->GetItem());
}

TEST(PlaneSetListTest, WrittenAndReadBackThroughXml)
{
    const Ptr<Item3dImpl> a = Box(10, 20, 30, 1.0, 2, "A"), b = Box(10, 40, 40, 1.0, 3, "B");
    const Ptr<ListOfPlaneSet3d> list = Collected(Items({a, b}));
    // Only the elements are stored; the index is not, so reading has to rebuild it.
    EXPECT_EQ(Chain(*list), (std::vector<std::string>{"elements:13"}));

    std::ostringstream out;
    {
        // The inner block ends the writer before the text is taken from the stream.
        XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(list.get());
    }
    const RootFactory::Scoped models(&CreateModelObject);
    // Creates the two classes that need constructor arguments. The arguments are placeholders that
    // the fields read from the document replace; an unknown name gives null.
    const RootFactory::Scoped sets([](const std::string& id) -> Ptr<Root> {
        if (id == PlaneSet3d::TypeId()) return Ptr<Root>(new PlaneSet3d(KeyOfPlaneSet3d()));
        if (id == PlaneSet3dElement::TypeId()) return Ptr<Root>(new PlaneSet3dElement(nullptr, 0));
        return Ptr<Root>();
    });
    const Ptr<ListOfPlaneSet3d> back(new ListOfPlaneSet3d);
    {
        std::istringstream in(out.str());
        XML doc(in, "");
        doc.Read(back.get());
    }
    EXPECT_EQ(Keys(*back), Keys(*list));
    EXPECT_EQ(Describe(*back), Describe(*list));
    ASSERT_EQ(back->GetIndex().size(), list->GetIndex().size());
    // Both indexes are sorted by the same order, so they can be walked side by side after their
    // sizes have been found equal.
    auto original = list->GetIndex().begin();
    const std::vector<Ptr<PlaneSet3d>> read = Sets(*back), written = Sets(*list);
    for (const auto& [key, set] : back->GetIndex()) {
        EXPECT_FALSE(key < original->first || original->first < key);
        // The same place in the list as the set the written index named.
        const std::size_t at = static_cast<std::size_t>(std::find(read.begin(), read.end(), set) - read.begin());
        // A set missing from the list would give at == read.size(); the assertion stops the test
        // before that is used as an index.
        ASSERT_LT(at, written.size());
        EXPECT_TRUE(written[at] == original->second) << at;
        ++original;
    }
    // A's stands share one read item.
    const auto e0 = DynamicCast<PlaneSet3dElement>(read[0]->Front());
    const auto e1 = DynamicCast<PlaneSet3dElement>(read[1]->Front());
    ASSERT_TRUE(e0 && e1);
    EXPECT_TRUE(e0->GetItem() == e1->GetItem());
}

}  // namespace
