#pragma once
// The self-typed item: an elementary item that carries its own item type
// instead of referring to a shared one.
#include <string>

#include "model/item_if.h"
#include "model/item_single.h"
#include "model/item_type.h"

namespace KESL::Q6D {

// One box until a document or a maker says otherwise.
class Item3dImpl : public ElementaryItem, public virtual ItemType {
public:
    Item3dImpl() : ElementaryItem(1) {}
    // The item type as the source's view answers it (an element's own name
    // and effective mass), its quantity and colour; a fresh quality.
    explicit Item3dImpl(const IItem& source);
    // Kind 0 and the type's defaults for press, bottom and restrictions.
    Item3dImpl(const std::string& name, ULong length, ULong width, ULong height, ULong quantity, ULong color,
               double mass);

    static std::string TypeId() { return "Item3dImpl"; }
    std::string ClassName() const override { return TypeId(); }

    UShort GetDims() const override { return 3; }
    UShort Dim() const override { return GetDims(); }
    ULong GetSize(const UShort& axis) const override { return ItemType::GetSize(axis); }

    ULong GetColor() const override { return color_value; }
    void SetColor(const ULong& color) override { color_value = color; }

    // The whole state: type fields, quantity, colour, quality, loggers.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    ULong color_value = kWhite;

    KESL_STORAGE_BEGIN(Item3dImpl, ItemType)
    KESL_FIELD(quantity_value)
    KESL_FIELD(color_value)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
