/*
 * Checks a list of items with counts, in which an item is known by its object and not by its
 * contents. Adding merges into an existing entry or appends a new one, so the order of first
 * insertion stays. Sums and products stop just below the largest value, which is reserved for
 * "unlimited".
 */
#include <gtest/gtest.h>

#include <string>

#include "geometry/item_count.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

struct Cargo : public virtual Root {
    explicit Cargo(std::string n) : name(std::move(n)) {}
    std::string name;
};

using Counts = tItemCountList<Cargo>;

TEST(ItemCountListTest, AddCountsBySameObject)
{
    // The twin has the same name as a but is another object, which shows that entries are matched
    // by pointer.
    Ptr<Cargo> a(new Cargo("box")), b(new Cargo("crate")), twin(new Cargo("box"));
    Counts list;
    Counts::Add(list, a, 2);
    Counts::Add(list, b, 1);
    Counts::Add(list, a, 5);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().first, a);
    EXPECT_EQ(list.front().second, 7u);

    // Equal contents are another item.
    Counts::Add(list, twin, 1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back().first, twin);
    EXPECT_EQ(list.back().second, 1u);
}

TEST(ItemCountListTest, AddScaledKeepsOrderAndMerges)
{
    Ptr<Cargo> a(new Cargo("a")), b(new Cargo("b")), c(new Cargo("c"));
    Counts list;
    Counts::Add(list, b, 1);
    Counts other;
    Counts::Add(other, a, 2);
    Counts::Add(other, b, 3);
    // A count of zero still makes an entry, and scaling carries it over.
    Counts::Add(other, c, 0);

    Counts::AddScaled(list, other, 4);
    ASSERT_EQ(list.size(), 3u);
    auto it = list.begin();
    EXPECT_EQ(it->first, b);
    // The existing 1 plus 3 * 4 makes 13. Item a is new to the list and follows with 2 * 4 = 8.
    EXPECT_EQ(it->second, 13u);
    ++it;
    EXPECT_EQ(it->first, a);
    EXPECT_EQ(it->second, 8u);
    ++it;
    EXPECT_EQ(it->first, c);
    EXPECT_EQ(it->second, 0u);

    // Scaling a list into itself uses the counts it had before.
    Counts::AddScaled(list, list, 1);
    EXPECT_EQ(list.front().second, 26u);
    EXPECT_EQ(list.size(), 3u);

    // Counts that would pass the unlimited value stop just below it;
    // unlimited stays unlimited.
    Counts big;
    Counts::Add(big, a, 0x80000000u);
    Counts::Add(big, b, kULongMax);
    Counts capped;
    Counts::AddScaled(capped, big, 3);
    // 0x80000000 * 3 needs more than 32 bits, so the count is held at 0xFFFFFFFE.
    EXPECT_EQ(capped.front().second, 0xFFFFFFFEu);
    EXPECT_EQ(capped.back().second, kULongMax);
    Counts::Add(capped, a, 1);
    Counts::Add(capped, b, 1);
    EXPECT_EQ(capped.front().second, 0xFFFFFFFEu);
    EXPECT_EQ(capped.back().second, kULongMax);
    Counts negative;
    Counts::AddScaled(negative, other, -1);
    EXPECT_EQ(negative.front().second, 0xFFFFFFFEu);
}

}  // namespace
