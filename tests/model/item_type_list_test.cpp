/*
 * Checks how the type list treats null entries, qualification and cloning. Nulls are legal
 * entries: removal drops them, while qualifying and cloning leave them in place. Self-typed items
 * may stand among plain types, and shared types must remain shared in a copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "model/item_impl.h"
#include "model/item_type_list.h"

namespace {

using namespace model_test;

Ptr<ItemType> Named(const std::string& name) { return Ptr<ItemType>(new ItemType(name, 100, 200, 300, 4.0)); }

std::vector<std::string> Names(const ItemTypeList& list)
{
    std::vector<std::string> names;
    for (const Ptr<ItemType>& t : list) names.push_back(t ? t->GetName() : "-");
    return names;
}

TEST(ItemTypeListTest, EmptyEntries)
{
    Ptr<ItemTypeList> list(new ItemTypeList);
    EXPECT_EQ(list->RemoveEmpty(), 0u);
    list->assign({nullptr, Named("a"), nullptr});
    EXPECT_EQ(list->RemoveEmpty(), 2u);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a"}));

    list->assign({nullptr, Named("b"), nullptr});
    // Skipping also removes: the nulls on both sides of "b" disappear, so the size falls from 3 to
    // 1.
    ItemTypeList::Iter at = list->SkipEmpty(list->Begin());
    ASSERT_FALSE(at.AtEnd());
    EXPECT_EQ((*at)->GetName(), "b");
    EXPECT_EQ(list->size(), 1u);

    list->push_back(nullptr);
    // Even from the end position, the null just appended is removed.
    EXPECT_TRUE(list->SkipEmpty(list->End()).AtEnd());
    EXPECT_EQ(list->size(), 1u);
}

class Constant : public KESL::tIQualificator<double> {
public:
    long double Evaluate(KESL::tIQualified<double>&) override { return 2.5L; }
};

TEST(ItemTypeListTest, QualifyReachesOnlySelfTypedItems)
{
    Ptr<Item3dImpl> item(new Item3dImpl("self", 1, 1, 1, 1, kWhite, 1.0));
    Ptr<ItemTypeList> list(new ItemTypeList);
    list->assign({Named("plain"), nullptr, Ptr<ItemType>(item.get())});
    Constant criterion;
    // The plain type and the null must be passed over without failing; only the item can take a
    // quality.
    list->Qualify(criterion);
    EXPECT_DOUBLE_EQ(item->Quality(), 2.5);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"plain", "-", "self"}));
}

TEST(ItemTypeListTest, CloneCopiesSharedTypesOnce)
{
    Ptr<ItemType> t = Named("t");
    Ptr<ItemTypeList> list(new ItemTypeList);
    list->assign({t, nullptr, t});
    Ptr<Root> copy(list->Clone());
    auto* cloned = dynamic_cast<ItemTypeList*>(copy.get());
    ASSERT_TRUE(cloned);
    ASSERT_EQ(cloned->size(), 3u);
    EXPECT_FALSE(cloned->front() == t);
    // The type listed twice is copied once, and both entries point at that copy.
    EXPECT_TRUE(cloned->front() == cloned->back());
    EXPECT_EQ(cloned->front()->GetSize(2), 300u);
    EXPECT_EQ(copy->ClassName(), "ItemTypeList");

    Ptr<ItemTypeList> target(new ItemTypeList);
    target->push_back(Named("kept"));
    EXPECT_EQ(list->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    // Existing entries of the target stay in front, and the null is carried over in its place.
    EXPECT_EQ(Names(*target), (std::vector<std::string>{"kept", "t", "-", "t"}));

    // Only the three entries present at the start are copied, so the list doubles and the loop
    // ends.
    list->Clone(nullptr, list.get());
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"t", "-", "t", "t", "-", "t"}));
}

}  // namespace
