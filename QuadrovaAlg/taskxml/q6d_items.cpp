// Item types and items in the task vocabulary: "type", "item" (a self-typed
// item, its type fields inline), "elem" (an item over a shared type) and the
// lists "types" and "items". Items and the type list share one type object
// through the document's reference table, never by name.
#include <exception>

#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/item_type.h"
#include "model/item_type_list.h"
#include "taskxml/q6d_shape.h"

namespace KESL::Q6D {

using namespace vocab;

namespace {

const char* const kAxisNames[3] = {"length", "width", "height"};

// The item axis that a child of "dir" or "press" names, or -1.
int AxisOf(xmlNodePtr node)
{
    for (int a = 0; a < 3; ++a)
        if (IsElement(node, kAxisNames[a])) return a;
    return -1;
}

const char* DirLetter(UShort code)
{
    switch (code) {
    case 0: return "x";
    case 1: return "y";
    case 2: return "z";
    default: return "a";
    }
}

// Only the first character counts; capitals are not axes.
UShort DirFromText(const std::string& text)
{
    if (text.empty()) return kDirAny;
    switch (text[0]) {
    case 'x': return 0;
    case 'y': return 1;
    case 'z': return 2;
    default: return kDirAny;
    }
}

// A press as the vocabulary writes it: nothing for no limit.
double PressOf(const std::string& text) { return IsBlank(text) ? kNoPress : RealOf(text); }
std::string PressText(double press) { return press == kNoPress ? std::string() : RealText(press, 6); }

// The one press of an axis whose faces may differ; a negative one is no
// limit, as the press queries read it.
double AxisPress(double low, double high)
{
    if (low < 0 && high >= 0) return high;
    if (high < 0 || low <= high) return low;
    return high;
}

}  // namespace

// ---------------------------------------------------------------------------
// Type fields

bool XMLAdapterQ6D::WriteItemTypeFields(const ItemType& type, xmlNodePtr e)
{
    if (!e) return false;
    SetAttribute(e, "kind", ItemKindName(type.GetKind()));
    AddText(AddChild(e, "name"), type.name_value);
    for (int a = 0; a < 3; ++a) AddWhole(e, kAxisNames[a], static_cast<Long>(type.size_value[a]));
    AddReal(e, "mass", type.mass_value, 6);
    xmlNodePtr dir = AddChild(e, "dir");
    for (int a = 0; a < 3; ++a)
        xmlNodeAddContent(AddChild(dir, kAxisNames[a]), BAD_CAST DirLetter(type.dir_restrict_value[a]));
    xmlNodePtr press = AddChild(e, "press");
    for (int a = 0; a < 3; ++a) {
        const double low = type.press_value[2 * a];
        const double high = type.press_value[2 * a + 1];
        // The axis' text is what a reader of one value per axis gives both
        // faces: where they differ, the tighter, so that no plan made from
        // it loads either face beyond its limit.
        const double both = AxisPress(low, high);
        xmlNodePtr child = both == kNoPress ? AddChild(press, kAxisNames[a]) : AddReal(press, kAxisNames[a], both, 6);
        if (low != high) {
            SetAttribute(child, "low", PressText(low));
            SetAttribute(child, "high", PressText(high));
        }
    }
    return true;
}

bool XMLAdapterQ6D::ReadItemTypeFields(ItemType& type, xmlNodePtr e)
{
    for (xmlNodePtr c = e ? e->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (IsElement(c, "name")) {
            type.name_value = GetText(c);
        } else if (const int a = AxisOf(c); a >= 0) {
            type.size_value[a] = WholeOf(Content(c), this);
        } else if (IsElement(c, "mass")) {
            type.mass_value = MeasureOf(Content(c), this);
        } else if (IsElement(c, "dir")) {
            for (xmlNodePtr d = c->children; d; d = d->next)
                if (const int axis = AxisOf(d); axis >= 0) type.dir_restrict_value[axis] = DirFromText(Content(d));
        } else if (IsElement(c, "press")) {
            for (xmlNodePtr p = c->children; p; p = p->next) {
                const int axis = AxisOf(p);
                if (axis < 0) continue;
                const double value = PressOf(Content(p));
                type.press_value[2 * axis] = value;
                type.press_value[2 * axis + 1] = value;
                // A face of its own overrides the axis' value.
                std::string face;
                if (GetAttribute(p, "low", face)) type.press_value[2 * axis] = PressOf(face);
                if (GetAttribute(p, "high", face)) type.press_value[2 * axis + 1] = PressOf(face);
            }
        }
    }
    // Read last and always applied: a missing attribute is the unknown kind.
    std::string kind;
    const bool hasKind = GetAttribute(e, "kind", kind);
    type.SetKind(ItemKindFromName(hasKind ? kind.c_str() : nullptr));
    return true;
}

// ---------------------------------------------------------------------------
// The kinds

namespace {

// "type": an item type.
struct ItemTypeNode : Kind<ItemType> {
    static constexpr const char* kElement = "type";
    static constexpr bool kCatches = true;
    static bool WriteBody(XMLAdapterQ6D& plugin, const ItemType& type, const Ptr<IStorage>&, xmlNodePtr e, RefTable*)
    {
        return plugin.WriteItemTypeFields(type, e);
    }
    static void ReadBody(XMLAdapterQ6D& plugin, ItemType& type, IStorage&, xmlNodePtr node, RefTable*)
    {
        plugin.ReadItemTypeFields(type, node);
    }
};

// "item": the type fields inline, then colour and quantity.
struct ItemImplNode : Kind<Item3dImpl> {
    static constexpr const char* kElement = "item";
    static constexpr bool kCatches = true;
    static bool WriteBody(XMLAdapterQ6D& plugin, const Item3dImpl& item, const Ptr<IStorage>&, xmlNodePtr e,
                          RefTable*)
    {
        try {
            plugin.WriteItemTypeFields(item, e);
            XMLAdapterQ6D::AddColor(AddChild(e, "color"), item.GetColor());
            AddWhole(e, "quantity", static_cast<Long>(item.GetQuantity()));
        } catch (const std::exception&) {
            // What was written stays; the object counts as declined.
            return false;
        }
        return true;
    }
    static void ReadBody(XMLAdapterQ6D& plugin, Item3dImpl& item, IStorage&, xmlNodePtr node, RefTable*)
    {
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (IsElement(c, "quantity"))
                item.SetQuantity(CountOf(Content(c), &plugin));
            else if (IsElement(c, "color"))
                item.SetColor(XMLAdapterQ6D::GetColor(c));
        }
        plugin.ReadItemTypeFields(item, node);
    }
};

// "elem": its type first, as a full "type" or one that refers to it.
struct ItemElemNode : Kind<Item3dElem> {
    static constexpr const char* kElement = "elem";
    static bool WriteBody(XMLAdapterQ6D& plugin, const Item3dElem& item, const Ptr<IStorage>&, xmlNodePtr e,
                          RefTable* refs)
    {
        // A type of a class outside the vocabulary leaves no trace.
        if (Ptr<IItemType> type = item.GetType()) plugin.WriteItemType(DynamicCast<IStorage>(type), e, refs);
        plugin.AddText(AddChild(e, "name"), item.GetName());
        AddReal(e, "mass", item.GetMass(), 6);
        AddWhole(e, "initial_quantity", static_cast<Long>(item.initial_quantity));
        XMLAdapterQ6D::AddColor(AddChild(e, "color"), item.GetColor());
        AddWhole(e, "quantity", static_cast<Long>(item.GetQuantity()));
        return true;
    }
    static void ReadBody(XMLAdapterQ6D& plugin, Item3dElem& item, IStorage&, xmlNodePtr node, RefTable* refs)
    {
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (IsElement(c, "name"))
                item.name_value = plugin.GetText(c);
            else if (IsElement(c, "quantity"))
                item.quantity_value = CountOf(Content(c), &plugin);
            else if (IsElement(c, "initial_quantity"))
                item.initial_quantity = CountOf(Content(c), &plugin);
            else if (IsElement(c, "mass"))
                item.mass_value = MeasureOf(Content(c), &plugin);
            else if (IsElement(c, "color"))
                item.color_value = XMLAdapterQ6D::GetColor(c);
            else if (IsElement(c, "type"))
                // SetType refuses only a type that leads back to this item.
                item.SetType(DynamicCast<IItemType>(plugin.CreateItemType(c, refs)));
        }
    }
};

// "items" holds either item element; an entry of another class is left out.
constexpr char kItems[] = "items";
using ItemListNode = ListKind<kItems, ItemList, IItem, &XMLAdapterQ6D::WriteItem, &XMLAdapterQ6D::CreateItem>;
constexpr char kTypes[] = "types";
using ItemTypeListNode =
    ListKind<kTypes, ItemTypeList, ItemType, &XMLAdapterQ6D::WriteItemType, &XMLAdapterQ6D::CreateItemType>;

}  // namespace

KESL_Q6D_VOCAB_HANDLERS(ItemType, ItemTypeNode)
KESL_Q6D_VOCAB_HANDLERS(ItemImpl, ItemImplNode)
KESL_Q6D_VOCAB_HANDLERS(ItemElem, ItemElemNode)
KESL_Q6D_VOCAB_HANDLERS(ItemList, ItemListNode)
KESL_Q6D_VOCAB_HANDLERS(ItemTypeList, ItemTypeListNode)

// ---------------------------------------------------------------------------
// Either item element

xmlNodePtr XMLAdapterQ6D::WriteItem(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    if (xmlNodePtr e = WriteItemImpl(object, parent, refs)) return e;
    return WriteItemElem(object, parent, refs);
}

Ptr<IItem3d> XMLAdapterQ6D::CreateItem(xmlNodePtr node, RefTable* refs)
{
    if (Ptr<IStorage> made = CreateItemImpl(node, refs)) return DynamicCast<IItem3d>(made);
    return DynamicCast<IItem3d>(CreateItemElem(node, refs));
}

bool XMLAdapterQ6D::ReadItem(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    return ReadItemImpl(object, node, refs) || ReadItemElem(object, node, refs);
}

}  // namespace KESL::Q6D
