#pragma once
// The self-contained flat item, its own item type: the probe of the flat
// packing's pre-check and the strips that gap closing offers an area. And
// the light placed rectangle that owns one.
#include <string>

#include "model/item_if.h"
#include "model/item_type.h"
#include "placement/box_pos.h"

namespace KESL::Q6D {

class Item2dImpl : public virtual IItem2d, public virtual ItemType, public virtual Logger, public virtual KESL::IStorage {
public:
    Item2dImpl() = default;
    // Height 0; the other type fields at their defaults.
    Item2dImpl(const std::string& name, ULong length, ULong width, ULong quantity, ULong color, double mass);

    std::string ClassName() const override { return "Item2dImpl"; }

    UShort GetDims() const override { return 2; }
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

    // Type fields, quantity, colour and quality.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    ULong quantity_value = 1;
    ULong color_value = kWhite;

    KESL_STORAGE_BEGIN(Item2dImpl, ItemType)
    KESL_FIELD(quantity_value)
    KESL_FIELD(color_value)
    KESL_STORAGE_END()
};

// The light rectangle of the flat packing's inner loop: no storage, no type
// id, and always the code 0.
class BoxPos2dFake : public IBoxPos2d {
public:
    // Over a new item of its own.
    BoxPos2dFake();
    BoxPos2dFake(const Ptr<IItem2d>& item, const tPointNd<Long, 2>& pos) : item_(item), pos_(pos) {}

    tPointNd<Long, 2> GetPos() const override { return pos_; }
    void SetPos(const tPointNd<Long, 2>& pos) override { pos_ = pos; }
    void SetCoord(const UShort& axis, const Long& value) override
    {
        if (axis < 2) pos_[axis] = value;
    }
    UShort GetCrank() const override { return 0; }
    void SetCrank(const UShort&) override {}
    Ptr<IItem> GetItem() const override { return Ptr<IItem>(item_); }
    void SetItem(const Ptr<IItem>&) override {}
    BoxPosList BlockPartPositions() const override { return BoxPosList(); }
    BoxPosList ElementaryPositions() const override { return BoxPosList(); }

    // Shares the item, like the candidate it stands for.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override
    {
        return KESL::CloneSelf(*this, map, target);
    }

private:
    Ptr<IItem2d> item_;
    tPointNd<Long, 2> pos_;
};

}  // namespace KESL::Q6D
