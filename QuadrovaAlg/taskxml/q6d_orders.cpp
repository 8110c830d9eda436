// Orders in the task vocabulary: "order" with its six values as children,
// "orders" with one "order" per record.
#include "core/method.h"
#include "io/order.h"
#include "taskxml/q6d_shape.h"

namespace KESL::Q6D {

using namespace vocab;

namespace {

// Writing and reading share this format, so a date survives the round trip: 5 March 2024, 14:07:09
// is "05/03/2024-14:07:09".
const char kDateFormat[] = "%d/%m/%Y-%H:%M:%S";

// Kind supplies the type test and the new object; exceptions while reading pass on to the caller.
struct OrderNode : Kind<OrderInfo> {
    static constexpr const char* kElement = "order";
    static bool WriteBody(XMLAdapterQ6D& plugin, const OrderInfo& order, const Ptr<IStorage>&, xmlNodePtr e,
                          RefTable*)
    {
        // Ids above 2147483647 come out negative: 4294967295 is written "-1".
        SetAttribute(e, "id", WholeText(static_cast<Long>(order.GetId())));
        plugin.AddText(AddChild(e, "key"), order.key);
        plugin.AddText(AddChild(e, "name"), order.name);
        AddWhole(e, "status", order.status);
        // No date is an empty element.
        plugin.AddText(AddChild(e, "date"), TimeToText(order.date, kDateFormat));
        AddReal(e, "volume", order.volume, 6);
        AddReal(e, "mass", order.mass, 6);
        return true;
    }
    static void ReadBody(XMLAdapterQ6D& plugin, OrderInfo& order, IStorage&, xmlNodePtr node, RefTable*)
    {
        std::string id;
        // A missing id resets the object's to 0, whereas a missing child element leaves its field
        // as it was.
        order.SetId(GetAttribute(node, "id", id) ? WholeOf(id) : 0u);
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            const std::string text = Content(c);
            const bool empty = IsBlank(text);
            if (IsElement(c, "key")) {
                order.key = plugin.GetText(c);
            } else if (IsElement(c, "name")) {
                order.name = plugin.GetText(c);
            } else if (IsElement(c, "status")) {
                // Blank text must be caught first, since WholeOf would give 0. The cast restores
                // negatives: "-2" arrives as 4294967294 and becomes -2 again.
                order.status = empty ? -2 : static_cast<Long>(WholeOf(text));
            } else if (IsElement(c, "date")) {
                order.date = empty ? DateTime(0) : TextToTime(plugin.GetText(c), kDateFormat);
            } else if (IsElement(c, "volume")) {
                order.volume = empty ? 0.0 : RealOf(text);
            } else if (IsElement(c, "mass")) {
                // Blank mass becomes -2, unlike blank volume, which becomes 0; WriteBody writes it
                // as "-2.000000", not as an empty element.
                order.mass = empty ? -2.0 : RealOf(text);
            }
        }
    }
};

// A named array, because a string literal cannot be a template argument.
constexpr char kOrders[] = "orders";
using OrderListNode = ListKind<kOrders, OrderList, OrderInfo, &XMLAdapterQ6D::WriteOrder, &XMLAdapterQ6D::CreateOrder>;

}  // namespace

KESL_Q6D_VOCAB_HANDLERS(Order, OrderNode)
KESL_Q6D_VOCAB_HANDLERS(OrderList, OrderListNode)

}  // namespace KESL::Q6D
