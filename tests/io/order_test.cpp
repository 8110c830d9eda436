/*
 * Checks order records as they are copied, written to XML and read back, and listed as table
 * columns. CalcIdKey is an order with a row id, while a plain OrderInfo answers 0 for its id. That
 * id travels between keys and has a column, but it is not among the stored fields, so a document
 * does not carry it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "io/order.h"
#include "io/xml.h"

using namespace KESL;
using namespace KESL::Q6D;

namespace {

// Fills the given order, or a new one, and returns a counted reference to it. A caller that passes
// key.get() may drop the result, because key still holds the order.
Ptr<OrderInfo> Sample(OrderInfo* order = new OrderInfo)
{
    order->key = "K1";
    order->name = "Name";
    order->date = 1343224989;
    order->status = -3;
    order->volume = 2.5;
    order->mass = 1234.5;
    return Ptr<OrderInfo>(order);
}

// Leaves the id out, since it may differ between orders with equal values; the tests check it
// apart.
void ExpectSameValues(const OrderInfo& a, const OrderInfo& b)
{
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.mass, b.mass);
}

struct Row : ISQL {
    Long width = 0;
    std::string label;
    std::string TableName() const override { return "rows"; }
    KESL_STORAGE_BEGIN(Row, KESL::IStorage)
    KESL_FIELD(width)
    KESL_FIELD(label)
    KESL_STORAGE_END()
};

}  // namespace

TEST(Orders, NewOrderHasDefinedValues)
{
    OrderInfo o;
    EXPECT_EQ(o.ClassName(), "OrderInfo");
    EXPECT_EQ(o.key, "");
    EXPECT_EQ(o.date, 0u);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.volume, 0.0);
    EXPECT_EQ(o.GetId(), 0u);
    // A plain order accepts the call but has no place for the id, so it still answers 0.
    o.SetId(5);
    EXPECT_EQ(o.GetId(), 0u);
}

TEST(Orders, CloneIntoOrdersAndOthers)
{
    Ptr<OrderInfo> source = Sample();
    // A target of another class is left alone: a new order is made.
    Row other;
    other.width = 9;
    CopyMap map;
    Ptr<OrderInfo> copy = CopyAs<OrderInfo>(source, &map, &other);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), source.get());
    ExpectSameValues(*source, *copy);
    EXPECT_EQ(other.width, 9);
    // The map links the source to its copy as Root pointers, so the copy is cast before comparing.
    EXPECT_EQ(map.at(source.get()), static_cast<Root*>(copy.get()));

    // An existing order is overwritten; a key target keeps its id when the source is a plain order.
    Ptr<CalcIdKey> key(new CalcIdKey);
    key->SetId(77);
    EXPECT_EQ(CopyAs<OrderInfo>(source, nullptr, key.get()), key);
    ExpectSameValues(*source, *key);
    // The 77 set before is gone: the key now reads 0, the id that a plain order gives.
    EXPECT_EQ(key->GetId(), 0u);

    // Between keys the row id is carried; a key copied without a target stays a key.
    key->SetId(31);
    Ptr<CalcIdKey> keyCopy = CopyAs<CalcIdKey>(key);
    ASSERT_TRUE(keyCopy);
    EXPECT_EQ(keyCopy->GetId(), 31u);
    ExpectSameValues(*key, *keyCopy);
}

TEST(Orders, StoredFieldsRoundTripWithoutTheId)
{
    Ptr<CalcIdKey> key(new CalcIdKey);
    Sample(key.get());
    key->SetId(8);
    std::vector<std::pair<std::string, StorageType>> chain;
    for (Ptr<const StorageData> d = key->GetStorageDataConst(); d; d = d->NextConst())
        chain.emplace_back(d->Name(), d->Type());
    EXPECT_EQ(chain, (std::vector<std::pair<std::string, StorageType>>{{"key", stString},
                                                                        {"name", stString},
                                                                        {"date", stDateTime},
                                                                        {"status", stLong},
                                                                        {"volume", stReal},
                                                                        {"mass", stReal}}));
    std::ostringstream out;
    {
        // The block ends the document before its text is taken, so anything it writes on closing
        // is in out by then.
        XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(key.get());
    }
    Ptr<CalcIdKey> back(new CalcIdKey);
    std::istringstream in(out.str());
    XML doc(in, "UTF-8");
    doc.Read(back.get());
    ExpectSameValues(*key, *back);
    // The fresh key shows 0 although 8 was set before writing, because the id is not in the chain
    // of fields above.
    EXPECT_EQ(back->GetId(), 0u);
}

TEST(Orders, TableColumns)
{
    CalcIdKey key;
    EXPECT_EQ(key.ClassName(), "CalcIdKey");
    EXPECT_EQ(key.TableName(), "q6d_data");
    // The id comes first here, ahead of the six stored fields.
    EXPECT_EQ(key.GetColumns(), (ISQL::Columns{{"id", stULong},
                                                {"key", stString},
                                                {"name", stString},
                                                {"date", stDateTime},
                                                {"status", stLong},
                                                {"volume", stReal},
                                                {"mass", stReal}}));
    Row row;
    EXPECT_EQ(row.GetColumns(), (ISQL::Columns{{"width", stLong}, {"label", stString}}));
}
