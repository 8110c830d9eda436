#include "model/item_list_counts.h"

#include <gtest/gtest.h>

#include "model/item_impl.h"
#include "placement/block_uni.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

TEST(ItemListCounts, BlocksAndEmptyEntriesDoNotCount)
{
    Ptr<ItemList> list(new ItemList);
    EXPECT_EQ(CountItems(*list), 0u);
    EXPECT_EQ(MinElementarySide(*list), 0u);
    EXPECT_EQ(GetItemsVolume(*list), 0.0);
    const Ptr<Item3dImpl> a(new Item3dImpl("a", 300, 120, 500, 4, 0, 1.0));
    const Ptr<Item3dImpl> b(new Item3dImpl("b", 200, 200, 200, 0, 0, 1.0));
    list->push_back(Ptr<IItem>(a.get()));
    list->push_back(Ptr<IItem>());
    list->push_back(Ptr<IItem>(b.get()));
    // A block of two a, shorter on no side than a itself but counted never.
    list->push_back(Ptr<IItem>(new Block3dU(Ptr<IItem3d>(a.get()), 2, 1, 1)));
    EXPECT_EQ(CountItems(*list), 4u);
    EXPECT_EQ(CountActiveElements(*list, false), 2u);
    EXPECT_EQ(CountActiveElements(*list, true), 1u);
    EXPECT_EQ(MinElementarySide(*list), 120u);
    EXPECT_EQ(GetItemsVolume(*list), 4.0 * 300 * 120 * 500);
    a->SetQuantity(kULongMax);
    b->SetQuantity(3);
    EXPECT_EQ(CountItems(*list), kULongMax);
}

// Both sums are over the single items: a block's parts stand in the list
// on their own already.
TEST(ItemListCounts, MassAndVolumeSumTheSingleItemsOnly)
{
    Ptr<ItemList> list(new ItemList);
    EXPECT_EQ(GetItemsMass(*list), 0.0);
    const Ptr<Item3dImpl> a(new Item3dImpl("a", 1000, 500, 400, 2, 0, 12.5));
    const Ptr<Item3dImpl> b(new Item3dImpl("b", 100, 100, 100, 3, 0, 0.5));
    list->push_back(Ptr<IItem>(new Block3dU(Ptr<IItem3d>(a.get()), 2, 1, 1)));
    list->push_back(Ptr<IItem>(a.get()));
    list->push_back(Ptr<IItem>());
    list->push_back(Ptr<IItem>(b.get()));
    EXPECT_DOUBLE_EQ(GetItemsMass(*list), 2 * 12.5 + 3 * 0.5);
    EXPECT_DOUBLE_EQ(GetItemsVolume(*list), 2 * 2e8 + 3 * 1e6);
}

}  // namespace
