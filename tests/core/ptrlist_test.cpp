#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "core/logger.h"
#include "core/ptrlist.h"

namespace {

int gAlive = 0;

struct IShape : public virtual Root {
    virtual int Id() const = 0;
};

struct Alive {
    Alive() { ++gAlive; }
    Alive(const Alive&) { ++gAlive; }
    Alive& operator=(const Alive&) = default;
    ~Alive() { --gAlive; }
};

// The stored element: a shape with a quality.
struct Shape : public virtual IShape, public virtual KESL::tIQualified<double> {
    explicit Shape(int id) : id_(id) {}
    int Id() const override { return id_; }
    Root* Clone(CopyMap* map, Root* target) const override { return KESL::CloneSelf(*this, map, target); }
    int id_;
    Alive alive_;
};

// A shape of another class: no quality, and the list cannot store it.
struct Plain : public virtual IShape {
    int Id() const override { return -1; }
};

// An owner interface of its own over the list interface, as model lists have.
struct IShapeList : public virtual KESL::tIPtrList<IShape> {
    virtual int SumIds() const
    {
        int s = 0;
        for (Iter it = Begin(); !it.AtEnd(); ++it)
            if (*it) s += (*it)->Id();
        return s;
    }
};

// The owner supplies the std::list (as its first base) and answers GetList.
class ShapeList : public std::list<Ptr<Shape>>,
                  public virtual IShapeList,
                  public virtual KESL::tStdPtrList<Shape, IShape>,
                  public virtual Logger {
public:
    std::list<Ptr<Shape>>& GetList() override { return *this; }
    const std::list<Ptr<Shape>>& GetListConst() const override { return *this; }
};

// Counts shapes with a negative id as empty as well.
class SkipNegative : public ShapeList {
public:
    bool IsEmptyEntry(const Ptr<IShape>& p) const override { return p->Id() < 0; }
};

class ShapeArray : public virtual KESL::tArrPtrList<IShape> {
public:
    std::vector<Ptr<IShape>> items;
    Ptr<IShape> At(KESL::Long i) const override { return items.at(static_cast<std::size_t>(i)); }
    KESL::ULong Size() const override { return static_cast<KESL::ULong>(items.size()); }
};

using Iter = tIter<Ptr<IShape>>;

Ptr<IShape> S(int id, double quality = 0, bool qualified = false)
{
    Shape* s = new Shape(id);
    if (qualified) s->AddQuality(quality);
    return Ptr<IShape>(s);
}

// The ids in list order, 0 for a null entry.
std::vector<int> Ids(const KESL::tIPtrListConst<IShape>& l)
{
    std::vector<int> ids;
    for (Iter it = l.Begin(); !it.AtEnd(); ++it) ids.push_back(*it ? (*it)->Id() : 0);
    return ids;
}

class PtrListTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(gAlive, 0); }
};

TEST_F(PtrListTest, OrderEndsResizeAndRelease)
{
    Ptr<ShapeList> l(new ShapeList);
    EXPECT_FALSE(l->Front());
    EXPECT_FALSE(l->Back());
    l->PushBack(S(2));
    l->PushFront(S(1));
    l->PushBack(S(3));
    l->PushBack(Ptr<IShape>(new Plain));  // not a Shape: a null entry
    EXPECT_EQ(Ids(*l), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(l->Front()->Id(), 1);
    EXPECT_FALSE(l->Back());
    EXPECT_EQ(l->SumIds(), 6);

    l->Resize(6);
    EXPECT_EQ(Ids(*l), (std::vector<int>{1, 2, 3, 0, 0, 0}));
    l->Resize(2);
    EXPECT_EQ(Ids(*l), (std::vector<int>{1, 2}));
    EXPECT_EQ(gAlive, 2);

    // Root's clean-up hook empties the list and releases its elements.
    Ptr<Root>(l)->Clear();
    EXPECT_EQ(l->Size(), 0u);
    EXPECT_EQ(gAlive, 0);
}

TEST_F(PtrListTest, EraseOnlyAtThisListsPositions)
{
    ShapeList a, b;
    for (int i = 1; i <= 3; ++i) a.PushBack(S(i));
    b.PushBack(S(9));

    Iter second = a.Begin();
    ++second;
    Iter next = a.Erase(second);
    EXPECT_EQ((*next)->Id(), 3);
    EXPECT_EQ(Ids(a), (std::vector<int>{1, 3}));

    // Another list's position, the end, and the empty position remove nothing.
    ShapeArray arr;
    arr.items = {S(7)};
    Iter other[] = {b.Begin(), a.End(), Iter(), arr.Begin()};
    for (const Iter& pos : other) {
        Iter back = a.Erase(pos);
        EXPECT_TRUE(back == pos);
    }
    EXPECT_EQ(Ids(a), (std::vector<int>{1, 3}));
    EXPECT_EQ(Ids(b), (std::vector<int>{9}));

    Ptr<IShape> twice = S(5);
    a.PushBack(twice);
    a.PushFront(twice);
    a.PushBack(Ptr<IShape>());
    EXPECT_EQ(a.Remove(a.Front()), 2u);  // the argument is one of the entries
    EXPECT_EQ(a.Remove(nullptr), 1u);
    EXPECT_EQ(Ids(a), (std::vector<int>{1, 3}));
}

TEST_F(PtrListTest, PruningCases)
{
    struct Case {
        const char* name;
        std::vector<int> entries;  // 0 = null
        int start;                 // index of the start position; -1 = End
        int landsOn;               // id at the returned position; 0 = End
        std::vector<int> after;
    } cases[] = {
        {"empty list", {}, -1, 0, {}},
        {"null then shape", {0, 4}, 0, 4, {4}},
        {"from the end", {0, 4, 0}, -1, 0, {4}},
        {"only nulls", {0, 0, 0}, 0, 0, {}},
        {"on a shape, nulls around", {0, 1, 0, 2, 0}, 1, 1, {1, 2}},
        {"nulls up to the end", {1, 0, 0}, 1, 0, {1}},
    };
    for (const Case& c : cases) {
        ShapeList l;
        for (int id : c.entries) l.PushBack(id ? S(id) : Ptr<IShape>());
        Iter from = c.start < 0 ? l.End() : l.Begin();
        for (int i = 0; i < c.start; ++i) ++from;
        Iter at = l.SkipEmpty(from);
        if (c.landsOn)
            EXPECT_EQ(at->get() ? (*at)->Id() : 0, c.landsOn) << c.name;
        else
            EXPECT_TRUE(at == l.End()) << c.name;
        EXPECT_EQ(Ids(l), c.after) << c.name;

        ShapeList again;
        for (int id : c.entries) again.PushBack(id ? S(id) : Ptr<IShape>());
        KESL::ULong nulls = static_cast<KESL::ULong>(c.entries.size() - c.after.size());
        EXPECT_EQ(again.RemoveEmpty(), nulls) << c.name;
        // The interface's own pruning, through Begin, Erase and Size only.
        EXPECT_EQ(again.KESL::tIPtrList<IShape>::RemoveEmpty(), 0u) << c.name;
    }
}

TEST_F(PtrListTest, IteratingWhilePruningIsSafe)
{
    // Shapes with a negative id count as empty here; SkipEmpty must never
    // return a position that the pruning takes out.
    SkipNegative l;
    for (int id : {-1, 1, -2, 0, 2, -3, 3, -4}) l.PushBack(id ? S(id) : Ptr<IShape>());
    std::vector<int> seen;
    for (Iter it = l.SkipEmpty(l.Begin()); !it.AtEnd(); it = l.SkipEmpty(it.Next())) seen.push_back((*it)->Id());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Ids(l), (std::vector<int>{1, 2, 3}));

    // The interface defaults agree with the same rule.
    SkipNegative d;
    for (int id : {-1, 5, -2}) d.PushBack(S(id));
    Iter at = d.KESL::tIPtrList<IShape>::SkipEmpty(d.Begin());
    EXPECT_EQ((*at)->Id(), 5);
    EXPECT_EQ(Ids(d), (std::vector<int>{5}));

    // Erasing while walking.
    ShapeList e;
    for (int id = 1; id <= 6; ++id) e.PushBack(S(id));
    for (Iter it = e.Begin(); !it.AtEnd();) it = (*it)->Id() % 2 ? e.Erase(it) : it.Next();
    EXPECT_EQ(Ids(e), (std::vector<int>{2, 4, 6}));
}

TEST_F(PtrListTest, IteratorEqualityAndMoves)
{
    ShapeList a, b;
    ShapeArray arr;
    // Empty lists: their begin is their end, yet two lists never meet.
    EXPECT_TRUE(a.Begin() == a.End());
    EXPECT_FALSE(a.Begin() == b.Begin());
    EXPECT_FALSE(a.End() == b.End());
    EXPECT_FALSE(arr.End() == a.End());
    ShapeArray arr2;
    EXPECT_FALSE(arr.End() == arr2.End());
    EXPECT_TRUE(Iter() == Iter());
    EXPECT_FALSE(Iter() == a.End());
    EXPECT_FALSE(a.End() == Iter());

    a.PushBack(S(1));
    a.PushBack(S(2));
    Iter x = a.Begin();
    Iter y = x;  // a copy is a position of its own
    ++y;
    EXPECT_EQ((*x)->Id(), 1);
    EXPECT_EQ((*y)->Id(), 2);
    EXPECT_TRUE(x != y);
    EXPECT_TRUE(x.Next() == y);

    // Never past the end nor before the first entry.
    Iter end = a.End();
    ++end;
    EXPECT_TRUE(end == a.End());
    EXPECT_FALSE(*end);
    --end;
    EXPECT_EQ((*end)->Id(), 2);
    Iter first = a.Begin();
    --first;
    EXPECT_TRUE(first == a.Begin());

    // Array positions step by index the same way.
    arr.items = {S(7), S(8)};
    EXPECT_EQ(Ids(arr), (std::vector<int>{7, 8}));
    EXPECT_EQ(arr.Front()->Id(), 7);
    EXPECT_EQ(arr.Back()->Id(), 8);
    EXPECT_FALSE(ShapeArray().Front());
    Iter ai = arr.End();
    --ai;
    EXPECT_EQ((*ai)->Id(), 8);
    ++ai;
    ++ai;
    EXPECT_TRUE(ai == arr.End());
}

TEST_F(PtrListTest, IteratorHoldsAHeldListAndClonesIntoATarget)
{
    Iter it;
    {
        Ptr<ShapeList> l(new ShapeList);
        l->PushBack(S(1));
        it = l->Begin();
    }
    // The last Ptr is gone; the position still keeps the list.
    EXPECT_EQ((*it)->Id(), 1);
    EXPECT_EQ(gAlive, 1);
    it = Iter();
    EXPECT_EQ(gAlive, 0);

    ShapeList l;
    l.PushBack(S(1));
    l.PushBack(S(2));
    using Impl = KESL::tStdPtrList<Shape, IShape>::RootIteratorImpl;
    Ptr<Impl> target(new Impl(&l, l.GetListConst().end()));
    Iter second = l.Begin();
    ++second;
    CopyMap map;
    Root* copy = second.Iterator()->Clone(&map, target.get());
    EXPECT_EQ(copy, static_cast<Root*>(target.get()));
    EXPECT_EQ(target->RefCount(), 1);
    EXPECT_EQ(target->Get()->Id(), 2);
    EXPECT_EQ(map.at(second.Iterator()), copy);
}

// Elements and interface the same: it holds shapes of any class.
class AnyShapeList : public std::list<Ptr<IShape>>, public virtual KESL::tStdPtrList<IShape> {
public:
    std::list<Ptr<IShape>>& GetList() override { return *this; }
    const std::list<Ptr<IShape>>& GetListConst() const override { return *this; }
};

TEST_F(PtrListTest, SortsByQualityKeepingEqualsInOrder)
{
    // (id, quality); id 0 = null entry, -1 = a shape without a quality.
    const std::pair<int, double> entries[] = {{1, 2}, {2, 5}, {-1, 0}, {3, 2}, {0, 0}, {4, 5}, {5, 1}, {6, 2}};
    struct Case {
        bool descending;
        std::vector<int> order;
    } cases[] = {
        {true, {2, 4, 1, 3, 6, 5, -1, 0}},
        {false, {5, 1, 3, 6, 2, 4, -1, 0}},
    };
    for (const Case& c : cases) {
        for (bool stable : {false, true}) {
            AnyShapeList l;
            for (auto [id, q] : entries)
                l.PushBack(id > 0 ? S(id, q, true) : id < 0 ? Ptr<IShape>(new Plain) : Ptr<IShape>());
            Iter onTwo = l.Begin();
            ++onTwo;
            if (stable)
                l.StableSort(c.descending);
            else
                l.Sort(c.descending);
            EXPECT_EQ(Ids(l), c.order) << "descending " << c.descending << " stable " << stable;
            // Sort moves nodes, so a position follows its element.
            if (!stable) {
                EXPECT_EQ((*onTwo)->Id(), 2);
            }
        }
    }
}

struct ById : public KESL::tIQualificator<double> {
    int calls = 0;
    long double Evaluate(KESL::tIQualified<double>& object) override
    {
        ++calls;
        return dynamic_cast<IShape&>(object).Id() * 10.0L;
    }
};

TEST_F(PtrListTest, CriterionRanksAList)
{
    AnyShapeList l;
    for (int id : {2, 0, 3, -1, 1}) l.PushBack(id > 0 ? S(id) : id < 0 ? Ptr<IShape>(new Plain) : Ptr<IShape>());
    ById byId;
    l.Qualify(byId);
    EXPECT_EQ(byId.calls, 3);  // null and unqualified entries are passed over
    l.Sort(true);
    EXPECT_EQ(Ids(l), (std::vector<int>{3, 2, 1, 0, -1}));

    // A range [first, last): only the first two get a second score, which
    // joins their running mean.
    Iter first = l.Begin();
    Iter last = l.Begin();
    ++(++last);
    KESL::ApplyCriterion<IShape>(byId, first, last);
    auto quality = [](const Ptr<IShape>& p) { return dynamic_cast<Shape&>(*p).QualityCount(); };
    EXPECT_EQ(quality(l.Front()), 2u);
    EXPECT_EQ(quality(*(++l.Begin())), 2u);
    EXPECT_DOUBLE_EQ(dynamic_cast<Shape&>(*l.Front()).Quality(), 30.0);

    // A last position of another list is never reached: the walk ends at the end.
    AnyShapeList other;
    byId.calls = 0;
    KESL::ApplyCriterion<IShape>(byId, l.Begin(), other.End());
    EXPECT_EQ(byId.calls, 3);

    // The same over plain list positions.
    byId.calls = 0;
    KESL::ApplyCriterion<IShape>(byId, l.GetListConst().begin(), l.GetListConst().end());
    EXPECT_EQ(byId.calls, 3);
}

}  // namespace
