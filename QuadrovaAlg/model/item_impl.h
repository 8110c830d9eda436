#pragma once
// The self-typed item: an elementary item that carries its own item type
// instead of referring to a shared one.
#include <string>

#include "model/item_if.h"
#include "model/item_single.h"
#include "model/item_type.h"

namespace KESL::Q6D {

// An elementary item that is its own item type, of N axes: the box item
// and the flat packing's item.
template <class View, UShort N>
class tSelfTypedItem : public tElementaryItem<View>, public virtual ItemType {
public:
    UShort GetDims() const override { return N; }
    UShort Dim() const override { return GetDims(); }
    ULong GetSize(const UShort& axis) const override { return ItemType::GetSize(axis); }

    ULong GetColor() const override { return color_value; }
    void SetColor(const ULong& color) override { color_value = color; }

    ULong color_value;

protected:
    // The most derived class initialises the item type, a virtual base.
    tSelfTypedItem(ULong quantity, ULong color) : tElementaryItem<View>(quantity), color_value(color) {}
};

// One box until a document or a maker says otherwise.
class Item3dImpl : public tSelfTypedItem<IItem3d, 3> {
public:
    Item3dImpl() : tSelfTypedItem(1, kWhite) {}
    // The item type as the source's view answers it (an element's own name
    // and effective mass), its quantity and colour; a fresh quality.
    explicit Item3dImpl(const IItem& source);
    // Kind 0 and the type's defaults for press, bottom and restrictions.
    Item3dImpl(const std::string& name, ULong length, ULong width, ULong height, ULong quantity, ULong color,
               double mass);

    KESL_CLASS_HEAD(Item3dImpl, "Item3dImpl")

    // The whole state: type fields, quantity, colour, quality, loggers.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(Item3dImpl, ItemType)
    KESL_FIELD(quantity_value)
    KESL_FIELD(color_value)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
