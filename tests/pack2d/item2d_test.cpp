/*
 * Exercises a flat item with its counts, cloning and storage, and a fake position that holds such
 * an item. Chain turns an object's linked storage fields into a comparable list, so the field
 * order can be held against that of the item type. The document test writes an item to text and
 * reads it into a second object, so both directions have to agree.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/fields.h"
#include "engine/init.h"
#include "io/xml.h"
#include "pack2d/item2d.h"

namespace {

using namespace KESL::Q6D;
using KESL::ULong;

struct Field {
    std::string name;
    int type;
    ULong count;
    bool operator==(const Field&) const = default;
};

// Walks the linked fields in storage order. Only a block field keeps its ULongValue, compared as
// its array length; the others get 0, so a stored number such as a quantity of 3 does not enter
// the comparison.
std::vector<Field> Chain(KESL::IStorage& object)
{
    std::vector<Field> out;
    for (Ptr<KESL::StorageData> f = object.GetStorageData(); f; f = f->Next())
        out.push_back({f->Name(), f->Type(), f->Type() == KESL::stBlock ? f->ULongValue() : 0});
    return out;
}

TEST(Item2dImpl, DefaultsAndQuantity)
{
    const Ptr<Item2dImpl> item(new Item2dImpl);
    EXPECT_EQ(item->ClassName(), "Item2dImpl");
    EXPECT_EQ(item->GetQuantity(), 1u);
    EXPECT_EQ(item->GetColor(), 0xFFFFFFu);
    EXPECT_EQ(item->Dim(), 2);
    EXPECT_EQ(item->GetDims(), 2);
    EXPECT_EQ(item->Size(0), 0u);
    EXPECT_EQ(item->Area(), 0.0);
    EXPECT_EQ(Item2dImpl("a", 3, 4, 1, 0, 0.0).Area(), 12.0);
    EXPECT_TRUE(item->IsElementary());

    const Item2dImpl probe("probe", 30, 20, 4, 0x102030, 2.5);
    EXPECT_EQ(probe.Size(0), 30u);
    EXPECT_EQ(probe.Size(1), 20u);
    EXPECT_EQ(probe.Size(2), 0u);
    EXPECT_EQ(probe.GetMinMaxSide(), 20u);
    EXPECT_EQ(probe.GetMass(), 2.5);

    // Taking away more than there is stops at 0 instead of wrapping the unsigned count: 3 - 5
    // gives 0, while 3 - 2 gives 1.
    for (auto [dec, left] : {std::pair<ULong, ULong>{5, 0}, {3, 0}, {2, 1}}) {
        Item2dImpl i;
        i.SetQuantity(3);
        i.DecQuantity(dec);
        EXPECT_EQ(i.GetQuantity(), left) << dec;
    }

    ItemCountList counts;
    // The same item added twice makes one entry with the sum, 2 + 3 = 5.
    item->AddPartsToList(counts, 2);
    item->AddPartsToList(counts, 3);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.front().second, 5u);
}

TEST(Item2dImpl, CloneOverwritesItsOwnClassOnly)
{
    const Ptr<Item2dImpl> source(new Item2dImpl("a", 7, 8, 9, 0x123456, 1.5));
    source->SetQuality(0.25);
    const Ptr<Item2dImpl> target(new Item2dImpl);
    CopyMap map;
    EXPECT_EQ(source->Clone(&map, target.get()), target.get());
    EXPECT_EQ(target->GetName(), "a");
    EXPECT_EQ(target->Size(1), 8u);
    EXPECT_EQ(target->GetQuantity(), 9u);
    EXPECT_EQ(target->GetColor(), 0x123456u);
    EXPECT_EQ(target->GetQuality(), 0.25);
    EXPECT_EQ(map.at(source.get()), target.get());

    // A target of another class is not filled: Clone makes a new Item2dImpl and returns that. The
    // null map shows that a map is optional.
    const Ptr<ItemType> other(new ItemType);
    const Ptr<Root> made(source->Clone(nullptr, other.get()));
    EXPECT_NE(made.get(), other.get());
    EXPECT_TRUE(dynamic_cast<Item2dImpl*>(made.get()));
}

TEST(Item2dImpl, StoredChainAndDocument)
{
    const Ptr<Item2dImpl> item(new Item2dImpl("plate", 120, 80, 3, 0xFF0000, 4.0));
    const std::vector<Field> chain = Chain(*item);
    ASSERT_GE(chain.size(), 3u);
    EXPECT_EQ(chain[0], (Field{"quantity_value", KESL::stULong, 0}));
    EXPECT_EQ(chain[1], (Field{"color_value", KESL::stULong, 0}));
    // Then the item type's fields, with arrays as long as two axes.
    const Ptr<ItemType> type(new ItemType);
    std::vector<Field> typeChain = Chain(*type);
    for (Field& f : typeChain)
        if (f.name == "size_value" || f.name == "dir_restrict_value") f.count = 2;
        else if (f.name == "press_value") f.count = 1;
    EXPECT_EQ(std::vector<Field>(chain.begin() + 2, chain.end()), typeChain);

    initKESL();
    // The factory creates nothing for this class name even after initKESL, so the reading below
    // goes into an object made by hand.
    EXPECT_FALSE(RootFactory::Create("Item2dImpl"));

    std::ostringstream out;
    {
        KESL::XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(item.get());
    }
    const Ptr<Item2dImpl> back(new Item2dImpl);
    std::istringstream in(out.str());
    KESL::XML doc(in, "");
    doc.Read(back.get());
    EXPECT_EQ(back->GetName(), "plate");
    EXPECT_EQ(back->Size(0), 120u);
    EXPECT_EQ(back->Size(1), 80u);
    EXPECT_EQ(back->GetQuantity(), 3u);
    EXPECT_EQ(back->GetColor(), 0xFF0000u);
    EXPECT_EQ(back->GetMass(), 4.0);
}

TEST(BoxPos2dFake, OwnsItsItemAndStaysUnturned)
{
    const Ptr<BoxPos2dFake> fake(new BoxPos2dFake);
    const Ptr<IItem> own = fake->GetItem();
    ASSERT_TRUE(dynamic_cast<Item2dImpl*>(own.get()));
    // Both setters are without effect here: the crank stays 0 and the item is still the one the
    // constructor made.
    fake->SetCrank(1);
    fake->SetItem(Ptr<IItem>(new Item2dImpl));
    EXPECT_EQ(fake->GetCrank(), 0);
    EXPECT_EQ(fake->GetItem(), own);
    EXPECT_EQ(fake->GetPos(), (tPointNd<KESL::Long, 2>(0, 0)));
    EXPECT_TRUE(fake->ElementaryPositions().empty());
}

}  // namespace
