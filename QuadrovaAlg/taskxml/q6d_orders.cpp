// Orders in the task vocabulary: "order" with its six values as children,
// "orders" with one "order" per record.
#include "core/method.h"
#include "io/order.h"
#include "taskxml/q6d_nodes.h"
#include "taskxml/q6d_vocab.h"

namespace KESL::Q6D {

using namespace vocab;

namespace {
const char kDateFormat[] = "%d/%m/%Y-%H:%M:%S";
}  // namespace

xmlNodePtr XMLAdapterQ6D::WriteOrder(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    const auto* order = dynamic_cast<const OrderInfo*>(object.get());
    if (!order || !parent) return nullptr;
    xmlNodePtr e = AddChild(parent, "order");
    if (RegisterShared(object, e, refs)) return e;
    SetAttribute(e, "id", WholeText(static_cast<Long>(order->GetId())));
    AddText(AddChild(e, "key"), order->key);
    AddText(AddChild(e, "name"), order->name);
    AddWhole(e, "status", order->status);
    // No date is an empty element.
    AddText(AddChild(e, "date"), TimeToText(order->date, kDateFormat));
    AddReal(e, "volume", order->volume, 6);
    AddReal(e, "mass", order->mass, 6);
    return e;
}

Ptr<IStorage> XMLAdapterQ6D::CreateOrder(xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "order")) return Ptr<IStorage>();
    if (Ptr<IStorage> known = FindRef(node, refs)) return known;
    Ptr<IStorage> order(new OrderInfo);
    return ReadOrder(order.get(), node, refs) ? order : Ptr<IStorage>();
}

bool XMLAdapterQ6D::ReadOrder(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "order")) return false;
    RegisterVal(object, node, refs);
    auto* order = dynamic_cast<OrderInfo*>(object);
    if (!order) return false;
    std::string id;
    order->SetId(GetAttribute(node, "id", id) ? WholeOf(id) : 0u);
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        const std::string text = Content(c);
        const bool empty = IsBlank(text);
        if (IsElement(c, "key")) {
            order->key = GetText(c);
        } else if (IsElement(c, "name")) {
            order->name = GetText(c);
        } else if (IsElement(c, "status")) {
            order->status = empty ? -2 : static_cast<Long>(WholeOf(text));
        } else if (IsElement(c, "date")) {
            order->date = empty ? DateTime(0) : TextToTime(GetText(c), kDateFormat);
        } else if (IsElement(c, "volume")) {
            order->volume = empty ? 0.0 : RealOf(text);
        } else if (IsElement(c, "mass")) {
            order->mass = empty ? -2.0 : RealOf(text);
        }
    }
    object->AfterRead();
    return true;
}

xmlNodePtr XMLAdapterQ6D::WriteOrderList(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    const auto* list = dynamic_cast<const OrderList*>(object.get());
    if (!list || !parent) return nullptr;
    xmlNodePtr e = AddChild(parent, "orders");
    if (RegisterShared(object, e, refs)) return e;
    for (const Ptr<OrderInfo>& order : *list) WriteOrder(DynamicCast<IStorage>(order), e, refs);
    return e;
}

Ptr<IStorage> XMLAdapterQ6D::CreateOrderList(xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "orders")) return Ptr<IStorage>();
    if (Ptr<IStorage> known = FindRef(node, refs)) return known;
    Ptr<IStorage> list(new OrderList);
    return ReadOrderList(list.get(), node, refs) ? list : Ptr<IStorage>();
}

bool XMLAdapterQ6D::ReadOrderList(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "orders")) return false;
    auto* list = dynamic_cast<OrderList*>(object);
    if (!list) return false;
    RegisterVal(object, node, refs);
    for (xmlNodePtr c = node->children; c; c = c->next)
        if (Ptr<OrderInfo> order = DynamicCast<OrderInfo>(CreateOrder(c, refs))) list->push_back(order);
    object->AfterRead();
    return true;
}

}  // namespace KESL::Q6D
