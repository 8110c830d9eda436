#pragma once
// The self-typed item: an elementary item that carries its own item type
// instead of referring to a shared one.
#include <string>

#include "model/item_if.h"
#include "model/item_type.h"

namespace KESL::Q6D {

class Item3dImpl : public virtual IItem3d, public virtual ItemType {
public:
    Item3dImpl() = default;
    // The item type as the source's view answers it (an element's own name
    // and effective mass), its quantity and colour; a fresh quality.
    explicit Item3dImpl(const IItem& source);
    // Kind 0 and the type's defaults for press, bottom and restrictions.
    Item3dImpl(const std::string& name, ULong length, ULong width, ULong height, ULong quantity, ULong color,
               double mass);

    std::string ClassName() const override { return "Item3dImpl"; }

    UShort GetDims() const override { return 3; }
    UShort Dim() const override { return GetDims(); }
    ULong GetSize(const UShort& axis) const override { return ItemType::GetSize(axis); }

    ULong GetQuantity() const override { return quantity_value; }
    void SetQuantity(const ULong& n) override { quantity_value = n; }
    void DecQuantity(const ULong& n) override { quantity_value = n <= quantity_value ? quantity_value - n : 0; }
    ULong GetColor() const override { return color_value; }
    void SetColor(const ULong& color) override { color_value = color; }
    bool IsElementary() const override { return true; }
    ULong GetUnitCount() const override { return 1; }
    ULong GetPartCount() const override { return 1; }
    ULong GetLeafCount() const override { return 1; }
    ULong GetMinMaxSide() const override { return IBox::MinSize(*this); }
    void AddPartsToMap(ItemCountMap& map, const ULong& factor) const override;
    void AddPartsToList(ItemCountList& list, const ULong& factor) const override;

    // The whole state: type fields, quantity, colour, quality, loggers.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // One box until a document or a maker says otherwise.
    ULong quantity_value = 1;
    ULong color_value = kWhite;

    KESL_STORAGE_BEGIN(Item3dImpl, ItemType)
    KESL_FIELD(quantity_value)
    KESL_FIELD(color_value)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
