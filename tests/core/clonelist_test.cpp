#include <gtest/gtest.h>

#include <list>

#include "core/root.h"

namespace {

struct IPart : public virtual Root {};
struct IThing : public virtual Root {};

// Both an IPart and an IThing, so lists of either class can hold one object.
struct Part : public virtual IPart, public virtual IThing {
    int value = 0;
    Root* Clone(CopyMap* map, Root* target) const override { return KESL::CloneSelf(*this, map, target); }
};

// Holds two members that may share one object.
struct Pair : public virtual Root {
    Ptr<Part> a, b;
    Root* Clone(CopyMap* map, Root* target) const override
    {
        Pair* copy = KESL::CloneSelf(*this, map, target);
        copy->a = KESL::CopyAs<Part>(a, map);
        copy->b = KESL::CopyAs<Part>(b, map);
        return copy;
    }
};

// Its copy is of another class.
struct Odd : public virtual IPart {
    Root* Clone(CopyMap*, Root*) const override { return new Pair; }
};

TEST(CloneList, SharedEntriesStaySharedAcrossListsOfOneMap)
{
    Ptr<Part> p(new Part);
    p->value = 3;
    std::list<Ptr<IPart>> parts = {p, nullptr, p, Ptr<IPart>(new Odd)};
    std::list<Ptr<IThing>> things = {p};
    std::list<Ptr<IPart>> partCopies = {Ptr<IPart>(new Part)};  // replaced, not kept
    std::list<Ptr<IThing>> thingCopies;

    CopyMap map;
    KESL::CloneList(parts, partCopies, &map);
    KESL::CloneList(things, thingCopies, &map);

    ASSERT_EQ(partCopies.size(), 4u);
    auto at = partCopies.begin();
    Ptr<IPart> first = *at++;
    EXPECT_FALSE(*at++);
    EXPECT_TRUE(*at++ == first);  // one object twice: one copy twice
    EXPECT_FALSE(*at);             // a copy of the wrong class gives a null entry
    EXPECT_FALSE(first == p);
    EXPECT_EQ(dynamic_cast<Part&>(*first).value, 3);
    ASSERT_EQ(thingCopies.size(), 1u);
    EXPECT_TRUE(thingCopies.front() == first);  // the other list's class, the same copy
    for (auto& [src, copy] : map) EXPECT_FALSE(dynamic_cast<Pair*>(copy)) << "entry of the dropped copy";

    // Without a map, sharing holds within the one call.
    std::list<Ptr<IPart>> fresh;
    KESL::CloneList(parts, fresh);
    EXPECT_TRUE(fresh.front() == *std::next(fresh.begin(), 2));
    EXPECT_FALSE(fresh.front() == first);

    // Into itself: the list becomes its own copy.
    KESL::CloneList(parts, parts);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_FALSE(parts.front() == p);
    EXPECT_TRUE(parts.front() == *std::next(parts.begin(), 2));
    EXPECT_EQ(p->RefCount(), 2);  // only the two test-held pointers remain
}

TEST(CopyAs, WithoutAMapKeepsWhatTheObjectShares)
{
    Ptr<Pair> pair(new Pair);
    pair->a = new Part;
    pair->b = pair->a;
    Ptr<Pair> copy = KESL::CopyAs<Pair>(pair);
    ASSERT_TRUE(copy && copy->a);
    EXPECT_TRUE(copy->a == copy->b);
    EXPECT_FALSE(copy->a == pair->a);
    // The wrong class without a map: the copy and its member copies go.
    EXPECT_FALSE(KESL::CopyAs<Part>(pair));
    EXPECT_FALSE(KESL::CopyAs<IPart>(Ptr<Root>()));
}

}  // namespace
