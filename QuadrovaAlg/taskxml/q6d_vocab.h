#pragma once
// The task vocabulary: vehicles, item types, items and orders as readable
// elements inside engine XML documents. One plug-in per document takes over
// these objects whole; whatever it declines the document writes generically.
//
// Handlers come in threes per element: a writer (null = not this class), a
// creator (empty = not this element, or nothing could be made) and a reader
// (false = not this element or not this class). Element names are matched
// ignoring letter case, attribute names exactly.
#include <string>

#include <libxml/tree.h>

#include "core/types.h"
#include "io/xml.h"

namespace KESL::Q6D {

class IItem3d;
class ItemType;

// The object word of a document header: 0 "data", 1 "alg", 2 "vehicle",
// 4 "item", 5 "result", 6 "solution", 7 "report"; "" for any other kind.
const char* ObjectKindName(const Byte& kind);
// "container", "lorry", "freight_car", "trailer", "semi_trailer"; else "unknown".
const char* VehicleKindName(const Char& kind);
// Ignoring letter case; "freightcar" too. -100 for null, empty or unknown.
Char VehicleKindFromName(const char* text);
// "box" for 0, "unknown" for any other code.
const char* ItemKindName(const Char& kind);
// "box" in any letter case gives 0; anything else -100.
Char ItemKindFromName(const char* text);

class XMLAdapterQ6D : public virtual KESL::IXMLAdapter {
public:
    XMLAdapterQ6D() = default;

    xmlNodePtr Write(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs) override;
    Ptr<IStorage> CreateFromNode(xmlNodePtr node, RefTable* refs) override;
    bool ReadNode(IStorage* object, xmlNodePtr node, RefTable* refs) override;

    // "vehicle": any vehicle, a catalogue entry with the data of the vehicle
    // it describes; "vehicles": a vehicle list.
    xmlNodePtr WriteVehicle(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IStorage> CreateVehicle(xmlNodePtr node, RefTable* refs);
    bool ReadVehicle(IStorage* object, xmlNodePtr node, RefTable* refs);
    xmlNodePtr WriteVehicleList(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IStorage> CreateVehicleList(xmlNodePtr node, RefTable* refs);
    bool ReadVehicleList(IStorage* object, xmlNodePtr node, RefTable* refs);

    // "type": an item type.
    xmlNodePtr WriteItemType(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IStorage> CreateItemType(xmlNodePtr node, RefTable* refs);
    bool ReadItemType(IStorage* object, xmlNodePtr node, RefTable* refs);
    // "item": the self-typed item, its type fields inline.
    xmlNodePtr WriteItemImpl(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IStorage> CreateItemImpl(xmlNodePtr node, RefTable* refs);
    bool ReadItemImpl(IStorage* object, xmlNodePtr node, RefTable* refs);
    // "elem": an item over a shared type, written inside it or referred to.
    xmlNodePtr WriteItemElem(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IStorage> CreateItemElem(xmlNodePtr node, RefTable* refs);
    bool ReadItemElem(IStorage* object, xmlNodePtr node, RefTable* refs);
    // "item" first, then "elem".
    xmlNodePtr WriteItem(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IItem3d> CreateItem(xmlNodePtr node, RefTable* refs);
    bool ReadItem(IStorage* object, xmlNodePtr node, RefTable* refs);
    // "types" and "items".
    xmlNodePtr WriteItemTypeList(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IStorage> CreateItemTypeList(xmlNodePtr node, RefTable* refs);
    bool ReadItemTypeList(IStorage* object, xmlNodePtr node, RefTable* refs);
    xmlNodePtr WriteItemList(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IStorage> CreateItemList(xmlNodePtr node, RefTable* refs);
    bool ReadItemList(IStorage* object, xmlNodePtr node, RefTable* refs);
    // The attribute "kind" and the type's children, shared by "type" and "item".
    bool WriteItemTypeFields(const ItemType& type, xmlNodePtr element);
    bool ReadItemTypeFields(ItemType& type, xmlNodePtr element);

    // "order" and "orders".
    xmlNodePtr WriteOrder(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IStorage> CreateOrder(xmlNodePtr node, RefTable* refs);
    bool ReadOrder(IStorage* object, xmlNodePtr node, RefTable* refs);
    xmlNodePtr WriteOrderList(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IStorage> CreateOrderList(xmlNodePtr node, RefTable* refs);
    bool ReadOrderList(IStorage* object, xmlNodePtr node, RefTable* refs);
};

}  // namespace KESL::Q6D
