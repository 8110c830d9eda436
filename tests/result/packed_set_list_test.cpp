/*
 * Checks how a list of packed sets drops empty entries, ignores one way of sorting but obeys
 * another, is stored and is copied. An entry counts as empty when it is null or a set without a
 * box, so the tests put in both kinds. Comparisons go through raw pointers taken from the list,
 * which show order and identity at once. The storage test wraps the list in a small document class
 * so that it is read by reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "result/packed_set_list.h"
#include "result/result_fakes.h"

namespace {

using namespace restest;

// A document holding a list of packed sets by reference, as a result
// element's planes field does.
class PlanesShelf : public virtual IStorage {
public:
    static std::string TypeId() { return "PlanesShelf"; }
    std::string ClassName() const override { return TypeId(); }

    // Declared as the base list type, so the class built on reading depends on the id written with
    // the reference.
    Ptr<tIPtrList<IPackedSet>> planes;

    KESL_STORAGE_BEGIN(PlanesShelf, KESL::IStorage)
    KESL_FIELD_REF(planes)
    KESL_STORAGE_END()
};

// A set with a quality to sort by.
class RatedSet : public OneBoxPackedSet, public virtual tIQualified<double> {
public:
    explicit RatedSet(double q) { SetQuality(q); }
};

Ptr<ManyBoxSet> TwoBoxes()
{
    const Ptr<ManyBoxSet> set(new ManyBoxSet);
    set->push_back(Place(Box(100, 100, 100), 0));
    set->push_back(Place(Box(100, 100, 100), 0, P3(100, 0, 0)));
    return set;
}

std::vector<IPackedSet*> Entries(const PackedSetList& list)
{
    // Null entries stay as nullptr. The pointers own nothing, so the sets must be held elsewhere
    // while they are compared.
    std::vector<IPackedSet*> out;
    for (const Ptr<IPackedSet>& p : list) out.push_back(p.get());
    return out;
}

TEST(PackedSetListTest, EmptySetsGoWithTheNullEntries)
{
    const Ptr<PackedSetList> list(new PackedSetList);
    const Ptr<ManyBoxSet> full = TwoBoxes();
    list->PushBack(Ptr<IPackedSet>());
    list->PushBack(Ptr<IPackedSet>(new OneBoxPackedSet));
    list->PushBack(full);
    EXPECT_EQ(list->RemoveEmpty(), 2u);
    EXPECT_EQ(Entries(*list), (std::vector<IPackedSet*>{full.get()}));

    // From the front of a list with nothing in it: the end, and nothing left.
    const Ptr<PackedSetList> hollow(new PackedSetList);
    hollow->PushBack(Ptr<IPackedSet>());
    hollow->PushBack(Ptr<IPackedSet>(new OneBoxPackedSet));
    EXPECT_TRUE(hollow->SkipEmpty(hollow->Begin()).AtEnd());
    EXPECT_EQ(hollow->Size(), 0u);

    // From a set that stays: that position, the empty entries around it gone.
    const Ptr<PackedSetList> mixed(new PackedSetList);
    const Ptr<OneBoxPackedSet> a = OneBox(0, 100, 1.0), b = OneBox(100, 100, 1.0);
    for (const Ptr<IPackedSet>& p : {Ptr<IPackedSet>(), Ptr<IPackedSet>(a), Ptr<IPackedSet>(new OneBoxPackedSet),
                                     Ptr<IPackedSet>(b), Ptr<IPackedSet>()})
        mixed->PushBack(p);
    // Three steps from the null at the front lead to b. Both nulls and the boxless set go, a stays
    // although it lies before the position, and the iterator still stands on b after the removals.
    tIter<Ptr<IPackedSet>> at = mixed->Begin();
    at.Next().Next().Next();
    const tIter<Ptr<IPackedSet>> kept = mixed->SkipEmpty(at);
    EXPECT_TRUE(*kept == b);
    EXPECT_TRUE(kept == at);
    EXPECT_EQ(Entries(*mixed), (std::vector<IPackedSet*>{a.get(), b.get()}));
}

TEST(PackedSetListTest, KeepsItsOrderUnlessStablySorted)
{
    const Ptr<RatedSet> low(new RatedSet(1.0)), high(new RatedSet(5.0));
    const Ptr<PackedSetList> list(new PackedSetList);
    list->PushBack(low);
    list->PushBack(high);

    // Adds 10 to every quality it is handed.
    class AddTen : public tIQualificator<double> {
    public:
        long double Evaluate(tIQualified<double>&) override { return 10.0L; }
    } criterion;
    // Neither call has an effect on this list: the criterion would raise the qualities to 11 and
    // 15, and a descending Sort would swap the two sets, as StableSort does below.
    list->Qualify(criterion);
    list->Sort(true);
    EXPECT_EQ(Entries(*list), (std::vector<IPackedSet*>{low.get(), high.get()}));
    EXPECT_EQ(low->Quality(), 1.0);
    EXPECT_EQ(high->Quality(), 5.0);

    list->StableSort(true);
    EXPECT_EQ(Entries(*list), (std::vector<IPackedSet*>{high.get(), low.get()}));

    list->Clear();
    EXPECT_EQ(list->Size(), 0u);
}

TEST(PackedSetListTest, ReadUnderEitherIdWrittenUnderItsOwn)
{
    EXPECT_EQ(Chain(PackedSetList()), (std::vector<std::string>{"pset_list:13"}));
    for (const char* id : {"PackedSetList", "PlaneList"}) {
        const Ptr<Root> made = CreateModelObject(id);
        ASSERT_TRUE(dynamic_cast<PackedSetList*>(made.get())) << id;
        EXPECT_EQ(made->ClassName(), "PackedSetList");
    }

    const Ptr<PlanesShelf> shelf(new PlanesShelf);
    const Ptr<PackedSetList> list(new PackedSetList);
    list->PushBack(OneBox(0, 100, 1.0));
    list->PushBack(OneBox(100, 200, 1.0));
    shelf->planes = list;
    std::string text = Written(*shelf);
    // The quotes belong to the search text, so the swap hits the whole id and not a longer word
    // containing it.
    const std::string own = "\"PackedSetList\"";
    const std::size_t at = text.find(own);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, own.size(), "\"PlaneList\"");

    const Ptr<PlanesShelf> back(new PlanesShelf);
    const Ptr<RecordingLogger> log = ReadInto(text, *back);
    EXPECT_TRUE(log->calls.empty()) << ::testing::PrintToString(log->calls);
    ASSERT_TRUE(dynamic_cast<PackedSetList*>(back->planes.get()));
    ASSERT_EQ(back->planes->Size(), 2u);
    // The second box starts at 100 and is 200 long, so it ends at 300.
    EXPECT_EQ(back->planes->Back()->MaxCoord(0), 300);
    // Although read under PlaneList, the list is written as PackedSetList again, so both texts
    // agree.
    EXPECT_EQ(Written(*back), Written(*shelf));
}

TEST(PackedSetListTest, ASetStandingTwiceIsCopiedOnce)
{
    const Ptr<OneBoxPackedSet> set = OneBox(0, 100, 1.0);
    const Ptr<PackedSetList> list(new PackedSetList);
    list->PushBack(set);
    list->PushBack(Ptr<IPackedSet>());
    list->PushBack(set);

    CopyMap map;
    const Ptr<Root> made(list->Clone(&map));
    const auto* copy = dynamic_cast<PackedSetList*>(made.get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(map[static_cast<Root*>(list.get())] == copy);
    const std::vector<IPackedSet*> entries = Entries(*copy);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_NE(entries[0], set.get());
    // The first and last entries were one set and must share one copy; the null between them keeps
    // its place.
    EXPECT_EQ(entries[0], entries[2]);
    EXPECT_EQ(entries[1], nullptr);

    // Into a list target, whose own entries go.
    const Ptr<PackedSetList> target(new PackedSetList);
    target->PushBack(OneBox(0, 1, 1.0));
    EXPECT_EQ(list->Clone(nullptr, target.get()), target.get());
    // The three copied entries replace the target's single one; adding to it would give 4.
    EXPECT_EQ(target->Size(), 3u);
}

}  // namespace
