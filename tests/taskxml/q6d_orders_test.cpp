/*
 * Checks how XMLAdapterQ6D turns an OrderInfo and an OrderList into XML elements and back. Some
 * tests compare the written element with exact text, others read hand-written fragments through
 * OrderFrom and look at the fields. Dates are stored as local time, so the tests that expect a
 * real date in the text fix the zone with TzGuard first. Records held twice depend on a RefTable,
 * one for writing and a fresh one for reading.
 */
#include <gtest/gtest.h>

#include "support/tz_guard.h"
#include "vocab_support.h"

using namespace vocab_test;

namespace {

// With into set, the fragment is read into that object; otherwise the adapter makes a new order.
// The count that Ptr uses sits in the object itself, so an into that no other Ptr holds would be
// deleted as soon as the caller drops the result.
Ptr<OrderInfo> OrderFrom(const std::string& xml, OrderInfo* into = nullptr)
{
    Fragment f(xml);
    XMLAdapterQ6D plugin;
    if (into) {
        EXPECT_TRUE(plugin.ReadOrder(into, f.node(), nullptr));
        return Ptr<OrderInfo>(into);
    }
    return DynamicCast<OrderInfo>(plugin.CreateOrder(f.node(), nullptr));
}

}  // namespace

TEST(Q6dOrders, OrderExactlyAndBack)
{
    TzGuard tz("UTC0");
    Ptr<OrderInfo> order(new OrderInfo);
    order->key = "K-7 <a>";
    order->name = "\xC7\xE0\xEA\xE0\xE7";
    order->date = 1343224989;  // 25 July 2012, 14:03:09 UTC
    order->status = 3;
    order->volume = 12.5;
    order->mass = -1.0;
    Scratch s;
    xmlNodePtr e = XMLAdapterQ6D().Write(Ptr<IStorage>(order), s.root(), nullptr);
    EXPECT_EQ(Dump(e), "<order id=\"0\"><key>K-7 &lt;a&gt;</key><name>\xD0\x97\xD0\xB0\xD0\xBA\xD0\xB0\xD0\xB7</name>"
                       "<status>3</status><date>25/07/2012-14:03:09</date><volume>12.500000</volume>"
                       "<mass>-1.000000</mass></order>");
    Ptr<OrderInfo> back = DynamicCast<OrderInfo>(XMLAdapterQ6D().CreateFromNode(e, nullptr));
    ASSERT_TRUE(back);
    ExpectSameOrder(*order, *back);
}

TEST(Q6dOrders, DateIsLocalTime)
{
    // The zone is four hours ahead of UTC (POSIX writes the offset with the opposite sign), so
    // 10:03:09 UTC has to appear as 14:03:09.
    TzGuard tz("<+04>-4");
    Ptr<OrderInfo> order(new OrderInfo);
    order->date = 1343224989 - 4 * 3600;
    Scratch s;
    const std::string text = Dump(XMLAdapterQ6D().WriteOrder(Ptr<IStorage>(order), s.root(), nullptr));
    EXPECT_NE(text.find("<date>25/07/2012-14:03:09</date>"), std::string::npos) << text;
    EXPECT_EQ(OrderFrom("<order><date>25/07/2012-14:03:09</date></order>")->date, order->date);
}

TEST(Q6dOrders, EmptyAndMissingValues)
{
    // Date 0 is an empty element and reads back as 0.
    Ptr<OrderInfo> order(new OrderInfo);
    Scratch s;
    xmlNodePtr e = XMLAdapterQ6D().WriteOrder(Ptr<IStorage>(order), s.root(), nullptr);
    EXPECT_EQ(Dump(e), "<order id=\"0\"><key/><name/><status>0</status><date/><volume>0.000000</volume>"
                       "<mass>0.000000</mass></order>");
    // A non-zero date shows that the empty element really sets 0 instead of leaving the field
    // alone.
    order->date = 77;
    order = OrderFrom(Dump(e), order.get());
    EXPECT_EQ(order->date, 0u);

    // Empty numbers do not share one default: status becomes -2 and mass -2.0, while volume and
    // date become 0. A blank name keeps its space.
    Ptr<OrderInfo> empty = OrderFrom("<order id=\"5\"><key/><name> </name><status/><date/><volume/><mass/></order>");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->key, "");
    EXPECT_EQ(empty->name, " ");
    EXPECT_EQ(empty->status, -2);
    EXPECT_EQ(empty->date, 0u);
    EXPECT_EQ(empty->volume, 0.0);
    EXPECT_EQ(empty->mass, -2.0);
    // A plain order has no id of its own.
    EXPECT_EQ(empty->GetId(), 0u);

    // Missing children leave the fields; a repeated one overwrites; capitals read alike.
    Ptr<OrderInfo> kept(new OrderInfo);
    kept->status = 9;
    kept->mass = 4.0;
    // Reading 1.5e2x stops at the x and gives 150. The fragment has no status or mass, so 9 and
    // 4.0 must survive.
    OrderFrom("<ORDER><KEY>a</KEY><Key>b</Key><VOLUME>1.5e2x</VOLUME><other>1</other></ORDER>", kept.get());
    EXPECT_EQ(kept->key, "b");
    EXPECT_EQ(kept->volume, 150.0);
    EXPECT_EQ(kept->status, 9);
    EXPECT_EQ(kept->mass, 4.0);
}

TEST(Q6dOrders, RequestKeyTakesTheId)
{
    Ptr<CalcIdKey> key(new CalcIdKey);
    OrderFrom("<order id=\"42\"><key>r</key></order>", key.get());
    EXPECT_EQ(key->GetId(), 42u);
    EXPECT_EQ(key->key, "r");
    Scratch s;
    EXPECT_NE(Dump(XMLAdapterQ6D().WriteOrder(Ptr<IStorage>(key), s.root(), nullptr)).find("<order id=\"42\">"),
              std::string::npos);
    // Without the attribute the id becomes 0.
    OrderFrom("<order/>", key.get());
    EXPECT_EQ(key->GetId(), 0u);
}

TEST(Q6dOrders, ListKeepsDocumentOrderAndAppends)
{
    Ptr<OrderList> list(new OrderList);
    list->push_back(Ptr<OrderInfo>(new OrderInfo));
    list->back()->key = "old";
    Fragment f("<orders><order><key>1</key></order><note/><Order><key>2</key></Order></orders>");
    XMLAdapterQ6D plugin;
    EXPECT_TRUE(plugin.ReadNode(list.get(), f.node(), nullptr));
    std::vector<std::string> keys;
    for (const Ptr<OrderInfo>& o : *list) keys.push_back(o->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"old", "1", "2"}));

    // One record held twice is written once.
    list->push_back(list->front());
    Scratch s;
    // The numbers run over the list and its entries: the list takes 1 and the first order 2, so
    // the fourth entry becomes a reference to 2.
    RefTable refs;
    xmlNodePtr e = plugin.WriteOrderList(Ptr<IStorage>(list), s.root(), &refs);
    EXPECT_NE(Dump(e).find("<order ref=\"2\"/></orders>"), std::string::npos) << Dump(e);
    RefTable read;
    Ptr<OrderList> back = DynamicCast<OrderList>(plugin.CreateOrderList(e, &read));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 4u);
    EXPECT_EQ(back->front(), back->back());
}
