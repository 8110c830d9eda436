// Loops and deep chains through any mix of blocks, typed items and types.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geo_fakes.h"
#include "model/item_elem.h"
#include "model/item_links.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"

namespace {

using namespace geo_test;

// One object per letter: U a uniform block, C a cached one, M a two-part
// block, E an element, V a universal item. Blocks get their counts, nothing
// gets a link.
Ptr<IItem3d> Make(char kind)
{
    switch (kind) {
    case 'U': return Ptr<IItem3d>(new Block3dUni(nullptr, 1, 1, 1));
    case 'C': return Ptr<IItem3d>(new Block3dU(nullptr, 1, 1, 1));
    case 'M': return Ptr<IItem3d>(new Block3dM(nullptr, 8, nullptr, 8));
    case 'E': return Ptr<IItem3d>(new Item3dElem("e", nullptr, 1, 0, 0.0));
    default: return Ptr<IItem3d>(new Item3dUniv);
    }
}

// Sets the links of from (both parts of a two-part block) through its
// stored fields, as a reader does.
bool Link(const Ptr<IItem3d>& from, const Ptr<IItem3d>& to)
{
    auto& storage = dynamic_cast<IStorage&>(*from);
    bool linked = false;
    for (const char* name : {"type_value", "item_value", "item_value1", "item_value2"})
        if (Ptr<StorageData> field = storage.GetField(name)) {
            if (!field->SetRootRef(Ptr<Root>(to))) return false;
            linked = true;
        }
    return linked;
}

bool Read(const Ptr<IItem3d>& item) { return dynamic_cast<IStorage&>(*item).AfterRead(); }

std::vector<Ptr<IItem3d>> Chain(const std::string& kinds)
{
    std::vector<Ptr<IItem3d>> chain;
    for (char k : kinds) chain.push_back(Make(k));
    return chain;
}

TEST(ItemLinksTest, LoopsThroughAnyMixOfLinksAreRefused)
{
    // Each chain ends in a typed item, whose type can close the loop behind
    // the setter's back.
    for (const std::string kinds : {"UE", "CE", "MV", "CV", "EE", "EV", "UMVE", "CEMVUE"}) {
        SCOPED_TRACE(kinds);
        const std::vector<Ptr<IItem3d>> chain = Chain(kinds);
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) ASSERT_TRUE(Link(chain[i], chain[i + 1])) << i;
        EXPECT_FALSE(Link(chain.back(), chain.front()));
        EXPECT_FALSE(Link(chain.back(), chain.back()));
        EXPECT_FALSE(DynamicCast<TypedItem>(chain.back())->GetType());
        for (std::size_t i = 0; i < chain.size(); ++i) EXPECT_TRUE(Read(chain[i])) << i;

        DynamicCast<TypedItem>(chain.back())->type_value = chain.front();
        for (std::size_t i = 0; i < chain.size(); ++i)
            EXPECT_FALSE(Read(chain[i])) << i;
        DynamicCast<TypedItem>(chain.back())->type_value = nullptr;
    }
}

TEST(ItemLinksTest, NestingLimitCountsEveryKindOfLink)
{
    // Bottom up: a plain type, then typed items and blocks in turn, each
    // linked to the one before until a setter refuses.
    const std::string kinds = "EUVMECVU";
    std::vector<Ptr<IItem3d>> chain{Box(1, 2, 3)};
    for (std::size_t i = 0; i < 1000; ++i) {
        chain.push_back(Make(kinds[i % kinds.size()]));
        if (!Link(chain.back(), chain[chain.size() - 2])) break;
    }
    EXPECT_EQ(chain.size(), static_cast<std::size_t>(kMaxItemDepth) + 3);
    EXPECT_TRUE(Read(chain[chain.size() - 2]));

    // The same link made behind the setter's back fails the read.
    const Ptr<Item3dElem> over(new Item3dElem("over", chain[chain.size() - 2], 1, 0, 0.0));
    EXPECT_FALSE(over->AfterRead());
}

TEST(ItemLinksTest, LoopNotThroughTheTargetCountsAsLeadingToIt)
{
    const Ptr<Item3dElem> a(new Item3dElem("a", nullptr, 1, 0, 0.0));
    const Ptr<Block3dUni> b(new Block3dUni(a, 1, 1, 1));
    a->type_value = b;
    const Ptr<Block3dUni> outside(new Block3dUni(nullptr, 1, 1, 1));
    EXPECT_TRUE(LeadsTo(b.get(), outside.get()));
    EXPECT_FALSE(Link(outside, b));
    a->type_value = nullptr;
    EXPECT_FALSE(LeadsTo(b.get(), outside.get()));
}

// A block built on parts checks only how deep they reach, and must refuse
// exactly the blocks a read refuses.
TEST(ItemLinksTest, LinkHeightAndBuiltBlocksFollowTheNestingLimit)
{
    std::vector<Ptr<IItem3d>> chain{Box(1, 2, 3)};
    while (chain.size() < static_cast<std::size_t>(kMaxItemDepth) + 40)
        chain.push_back(Ptr<IItem3d>(new Item3dElem("e", chain.back(), 1, 0, 0.0)));
    for (const int n : {0, 1, kMaxItemDepth - 1, kMaxItemDepth, kMaxItemDepth + 1, kMaxItemDepth + 30}) {
        SCOPED_TRACE(n);
        const Ptr<IItem3d>& head = chain[static_cast<std::size_t>(n)];
        EXPECT_EQ(LinkHeight(head.get()), std::min(n, kMaxItemDepth + 1));
        const Ptr<Block3dMulti> read(new Block3dMulti(head, 8, head, 8));
        const Ptr<Block3dM> multi(new Block3dM(head, 8, head, 8));
        EXPECT_EQ(multi->KnownLinkHeight() >= 0, Read(read));
        const Ptr<Block3dU> uni(new Block3dU(head, 1, 1, 2));
        EXPECT_EQ(uni->KnownLinkHeight() >= 0, Read(Ptr<IItem3d>(new Block3dUni(head, 1, 1, 2))));
        // A block on a kept height counts from it.
        if (multi->KnownLinkHeight() >= 0) {
            EXPECT_EQ(multi->KnownLinkHeight(), n + 1);
            const Ptr<Block3dM> outer(new Block3dM(multi, 8, head, 8));
            EXPECT_EQ(outer->KnownLinkHeight() >= 0, n + 1 <= kMaxItemDepth);
        }
    }

    // A loop below reaches any depth.
    const Ptr<Item3dElem> a(new Item3dElem("a", nullptr, 1, 0, 0.0));
    const Ptr<Block3dUni> b(new Block3dUni(a, 1, 1, 1));
    a->type_value = b;
    EXPECT_EQ(LinkHeight(b.get()), kMaxItemDepth + 1);
    EXPECT_LT(Ptr<Block3dM>(new Block3dM(b, 8, b, 8))->KnownLinkHeight(), 0);
    a->type_value = nullptr;
}

TEST(ItemLinksTest, LongAlternatingChainIsReleased)
{
    // Built behind the setters' backs: blocks of typed items typed by blocks,
    // 100,000 objects deep over one type.
    const Ptr<ItemType> bottom(new ItemType("t", 1, 2, 3, 1.0));
    {
        Ptr<IItem3d> head(new Item3dElem("e", bottom, 1, 0, 0.0));
        for (int i = 0; i < 50000; ++i) {
            const Ptr<IItem3d> block = i % 2 ? Ptr<IItem3d>(new Block3dMulti(head, 8, head, 8))
                                             : Ptr<IItem3d>(new Block3dUni(head, 1, 1, 1));
            if (i % 3) {
                head = Ptr<IItem3d>(new Item3dElem("e", block, 1, 0, 0.0));
            } else {
                const Ptr<Item3dUniv> univ(new Item3dUniv);
                univ->type_value = block;
                head = univ;
            }
        }
        EXPECT_EQ(bottom->RefCount(), 2);
    }
    EXPECT_EQ(bottom->RefCount(), 1);
}

}  // namespace
