#pragma once
// The task vocabulary: vehicles, item types, items and orders as readable
// elements inside engine XML documents. One plug-in per document takes over
// these objects whole; whatever it declines the document writes generically.
//
// Handlers come in threes per element: a writer (null = not this class), a
// creator (empty = not this element, or nothing could be made) and a reader
// (false = not this element or not this class). Element names are matched
// ignoring letter case, attribute names exactly. A reader whose object
// refuses what it read (AfterRead) answers false, registers nothing under
// "val" and warns through the plug-in's logger.
#include <string>

#include <libxml/tree.h>

#include "core/logger.h"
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

// WriteX, CreateX and ReadX of one kind X.
#define KESL_Q6D_VOCAB_TRIPLE(X)                                                          \
    xmlNodePtr Write##X(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs); \
    Ptr<IStorage> Create##X(xmlNodePtr node, RefTable* refs);                            \
    bool Read##X(IStorage* object, xmlNodePtr node, RefTable* refs)

class XMLAdapterQ6D : public virtual KESL::IXMLAdapter, public virtual Logger {
public:
    XMLAdapterQ6D() = default;

    xmlNodePtr Write(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs) override;
    Ptr<IStorage> CreateFromNode(xmlNodePtr node, RefTable* refs) override;
    bool ReadNode(IStorage* object, xmlNodePtr node, RefTable* refs) override;

    // "vehicle": any vehicle, a catalogue entry with the data of the vehicle
    // it describes; "vehicles": a vehicle list.
    KESL_Q6D_VOCAB_TRIPLE(Vehicle);
    KESL_Q6D_VOCAB_TRIPLE(VehicleList);

    // "type": an item type.
    KESL_Q6D_VOCAB_TRIPLE(ItemType);
    // "item": the self-typed item, its type fields inline.
    KESL_Q6D_VOCAB_TRIPLE(ItemImpl);
    // "elem": an item over a shared type, written inside it or referred to.
    KESL_Q6D_VOCAB_TRIPLE(ItemElem);
    // "item" first, then "elem".
    xmlNodePtr WriteItem(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs);
    Ptr<IItem3d> CreateItem(xmlNodePtr node, RefTable* refs);
    bool ReadItem(IStorage* object, xmlNodePtr node, RefTable* refs);
    // "types" and "items".
    KESL_Q6D_VOCAB_TRIPLE(ItemTypeList);
    KESL_Q6D_VOCAB_TRIPLE(ItemList);
    // The attribute "kind" and the type's children, shared by "type" and "item".
    bool WriteItemTypeFields(const ItemType& type, xmlNodePtr element);
    bool ReadItemTypeFields(ItemType& type, xmlNodePtr element);

    // "order" and "orders".
    KESL_Q6D_VOCAB_TRIPLE(Order);
    KESL_Q6D_VOCAB_TRIPLE(OrderList);
};

#undef KESL_Q6D_VOCAB_TRIPLE

}  // namespace KESL::Q6D
