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
#include "taskxml/q6d_nodes.h"
#include "taskxml/q6d_vocab.h"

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
        const double p = type.press_value[2 * a];
        if (p == kNoPress)
            AddChild(press, kAxisNames[a]);
        else
            AddReal(press, kAxisNames[a], p, 6);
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
            type.size_value[a] = WholeOf(Content(c));
        } else if (IsElement(c, "mass")) {
            type.mass_value = RealOf(Content(c));
        } else if (IsElement(c, "dir")) {
            for (xmlNodePtr d = c->children; d; d = d->next)
                if (const int axis = AxisOf(d); axis >= 0) type.dir_restrict_value[axis] = DirFromText(Content(d));
        } else if (IsElement(c, "press")) {
            for (xmlNodePtr p = c->children; p; p = p->next) {
                const int axis = AxisOf(p);
                if (axis < 0) continue;
                const std::string text = Content(p);
                const double value = IsBlank(text) ? kNoPress : RealOf(text);
                type.press_value[2 * axis] = value;
                type.press_value[2 * axis + 1] = value;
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
// "type"

xmlNodePtr XMLAdapterQ6D::WriteItemType(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    const auto* type = dynamic_cast<const ItemType*>(object.get());
    if (!type || !parent) return nullptr;
    xmlNodePtr e = AddChild(parent, "type");
    if (RegisterShared(object, e, refs)) return e;
    WriteItemTypeFields(*type, e);
    return e;
}

Ptr<IStorage> XMLAdapterQ6D::CreateItemType(xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "type")) return Ptr<IStorage>();
    if (Ptr<IStorage> known = FindRef(node, refs)) return known;
    Ptr<IStorage> type(new ItemType);
    return ReadItemType(type.get(), node, refs) ? type : Ptr<IStorage>();
}

bool XMLAdapterQ6D::ReadItemType(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "type")) return false;
    try {
        RegisterVal(object, node, refs);
        auto* type = dynamic_cast<ItemType*>(object);
        if (!type) return false;
        ReadItemTypeFields(*type, node);
        object->AfterRead();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// "item"

xmlNodePtr XMLAdapterQ6D::WriteItemImpl(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    const auto* item = dynamic_cast<const Item3dImpl*>(object.get());
    if (!item || !parent) return nullptr;
    xmlNodePtr e = AddChild(parent, "item");
    if (RegisterShared(object, e, refs)) return e;
    try {
        WriteItemTypeFields(*item, e);
        AddColor(AddChild(e, "color"), item->GetColor());
        AddWhole(e, "quantity", static_cast<Long>(item->GetQuantity()));
    } catch (const std::exception&) {
        // What was written stays; the object counts as declined.
        return nullptr;
    }
    return e;
}

Ptr<IStorage> XMLAdapterQ6D::CreateItemImpl(xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "item")) return Ptr<IStorage>();
    if (Ptr<IStorage> known = FindRef(node, refs)) return known;
    Ptr<IStorage> item(new Item3dImpl);
    return ReadItemImpl(item.get(), node, refs) ? item : Ptr<IStorage>();
}

bool XMLAdapterQ6D::ReadItemImpl(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "item")) return false;
    try {
        RegisterVal(object, node, refs);
        auto* item = dynamic_cast<Item3dImpl*>(object);
        if (!item) return false;
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (IsElement(c, "quantity"))
                item->SetQuantity(WholeOf(Content(c)));
            else if (IsElement(c, "color"))
                item->SetColor(GetColor(c));
        }
        ReadItemTypeFields(*item, node);
        object->AfterRead();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// "elem"

xmlNodePtr XMLAdapterQ6D::WriteItemElem(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    const auto* item = dynamic_cast<const Item3dElem*>(object.get());
    if (!item || !parent) return nullptr;
    xmlNodePtr e = AddChild(parent, "elem");
    if (RegisterShared(object, e, refs)) return e;
    // A type of a class outside the vocabulary leaves no trace.
    if (Ptr<IItemType> type = item->GetType()) WriteItemType(DynamicCast<IStorage>(type), e, refs);
    AddText(AddChild(e, "name"), item->GetName());
    AddReal(e, "mass", item->GetMass(), 6);
    AddWhole(e, "initial_quantity", static_cast<Long>(item->initial_quantity));
    AddColor(AddChild(e, "color"), item->GetColor());
    AddWhole(e, "quantity", static_cast<Long>(item->GetQuantity()));
    return e;
}

Ptr<IStorage> XMLAdapterQ6D::CreateItemElem(xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "elem")) return Ptr<IStorage>();
    if (Ptr<IStorage> known = FindRef(node, refs)) return known;
    Ptr<IStorage> item(new Item3dElem);
    return ReadItemElem(item.get(), node, refs) ? item : Ptr<IStorage>();
}

bool XMLAdapterQ6D::ReadItemElem(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "elem")) return false;
    RegisterVal(object, node, refs);
    auto* item = dynamic_cast<Item3dElem*>(object);
    if (!item) return false;
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (IsElement(c, "name"))
            item->name_value = GetText(c);
        else if (IsElement(c, "quantity"))
            item->quantity_value = WholeOf(Content(c));
        else if (IsElement(c, "initial_quantity"))
            item->initial_quantity = WholeOf(Content(c));
        else if (IsElement(c, "mass"))
            item->mass_value = RealOf(Content(c));
        else if (IsElement(c, "color"))
            item->color_value = GetColor(c);
        else if (IsElement(c, "type"))
            // SetType refuses only a type that leads back to this item.
            item->SetType(DynamicCast<IItemType>(CreateItemType(c, refs)));
    }
    object->AfterRead();
    return true;
}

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

// ---------------------------------------------------------------------------
// "items"

xmlNodePtr XMLAdapterQ6D::WriteItemList(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    const auto* list = dynamic_cast<const ItemList*>(object.get());
    if (!list || !parent) return nullptr;
    xmlNodePtr e = AddChild(parent, "items");
    if (RegisterShared(object, e, refs)) return e;
    for (const Ptr<IItem>& item : list->GetListConst()) WriteItem(DynamicCast<IStorage>(item), e, refs);
    return e;
}

Ptr<IStorage> XMLAdapterQ6D::CreateItemList(xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "items")) return Ptr<IStorage>();
    if (Ptr<IStorage> known = FindRef(node, refs)) return known;
    Ptr<IStorage> list(new ItemList);
    return ReadItemList(list.get(), node, refs) ? list : Ptr<IStorage>();
}

bool XMLAdapterQ6D::ReadItemList(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "items")) return false;
    auto* list = dynamic_cast<ItemList*>(object);
    if (!list) return false;
    RegisterVal(object, node, refs);
    for (xmlNodePtr c = node->children; c; c = c->next)
        if (Ptr<IItem3d> item = CreateItem(c, refs)) list->GetList().push_back(Ptr<IItem>(item));
    object->AfterRead();
    return true;
}

// ---------------------------------------------------------------------------
// "types"

xmlNodePtr XMLAdapterQ6D::WriteItemTypeList(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    const auto* list = dynamic_cast<const ItemTypeList*>(object.get());
    if (!list || !parent) return nullptr;
    xmlNodePtr e = AddChild(parent, "types");
    if (RegisterShared(object, e, refs)) return e;
    for (const Ptr<ItemType>& type : list->GetListConst()) WriteItemType(DynamicCast<IStorage>(type), e, refs);
    return e;
}

Ptr<IStorage> XMLAdapterQ6D::CreateItemTypeList(xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "types")) return Ptr<IStorage>();
    if (Ptr<IStorage> known = FindRef(node, refs)) return known;
    Ptr<IStorage> list(new ItemTypeList);
    return ReadItemTypeList(list.get(), node, refs) ? list : Ptr<IStorage>();
}

bool XMLAdapterQ6D::ReadItemTypeList(IStorage* object, xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, "types")) return false;
    auto* list = dynamic_cast<ItemTypeList*>(object);
    if (!list) return false;
    RegisterVal(object, node, refs);
    for (xmlNodePtr c = node->children; c; c = c->next)
        if (Ptr<ItemType> type = DynamicCast<ItemType>(CreateItemType(c, refs))) list->GetList().push_back(type);
    object->AfterRead();
    return true;
}

}  // namespace KESL::Q6D
