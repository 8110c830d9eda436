#pragma once
// Items: item types with a quantity and a colour, in three dimensions (the
// cargo) or two (projections for the flat packing). Items that consist of
// other items (blocks) report their elementary parts with counts.
#include <map>

#include "core/count.h"
#include "core/quality.h"
#include "core/root.h"
#include "core/types.h"
#include "geometry/item_count.h"
#include "model/item_type.h"

namespace KESL::Q6D {

class IItem;
class IItem3d;
class IBlock;

// Items ordered by identity: by creation serial, never by address.
struct ItemIdentityLess {
    bool operator()(const Ptr<IItem>& a, const Ptr<IItem>& b) const;
};
// Element counts: item -> count, one entry per item object.
using ItemCountMap = std::map<Ptr<IItem>, ULong, ItemIdentityLess>;

// White: universal items, and the start of elements and self-typed items.
inline constexpr ULong kWhite = 0xFFFFFF;

class IItem : public virtual IItemType, public virtual KESL::tIQualified<double> {
public:
    virtual ULong GetQuantity() const = 0;
    virtual void SetQuantity(const ULong& n) = 0;
    // Never below 0.
    virtual void DecQuantity(const ULong& n) = 0;
    virtual ULong GetColor() const = 0;
    virtual void SetColor(const ULong& color) = 0;
    virtual bool IsElementary() const = 0;
    virtual ULong GetUnitCount() const = 0;
    virtual ULong GetPartCount() const = 0;
    virtual ULong GetLeafCount() const = 0;
    virtual ULong GetMinMaxSide() const = 0;
    // The elementary composition times factor; an elementary item adds itself.
    virtual void AddPartsToMap(ItemCountMap& map, const ULong& factor) const = 0;
    virtual void AddPartsToList(ItemCountList& list, const ULong& factor) const = 0;
    // The units: an elementary item counts itself, anything else each of its
    // elementary parts; an unlimited count is never raised.
    virtual void AddUnitsToMap(ItemCountMap& map, const ULong& factor) const;
    virtual void AddUnitsToList(ItemCountList& list, const ULong& factor) const;
    virtual bool IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr& alg) const = 0;
    // The item's own kinds, answered by the item: the comparisons of the
    // block combiners ask them of every candidate, where a cast would cost
    // more than the comparison. Null when the item is not of that kind; a
    // const item answers const.
    virtual const IItem3d* As3d() const { return nullptr; }
    virtual IItem3d* As3d() { return nullptr; }
    virtual const IBlock* AsBlock() const { return nullptr; }
    virtual IBlock* AsBlock() { return nullptr; }

    // AddPartsToMap and AddPartsToList with factor 1 into a fresh container.
    static ItemCountMap GetElementCounts(const IItem& item);
    static ItemCountList GetElementCountList(const IItem& item);

protected:
    // This item as a held pointer, for the count containers.
    Ptr<IItem> SelfPtr() const { return Ptr<IItem>(const_cast<IItem*>(this)); }
};

class IItem3d : public virtual IItem {
public:
    // Sizes matching under one of the six axis assignments, the press per
    // area and the bottom permission of every side going with them.
    bool IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr& alg) const override;
    const IItem3d* As3d() const override { return this; }
    IItem3d* As3d() override { return this; }
    virtual UShort GetDims() const { return 3; }
    ULong GetSize(const UShort& axis) const override = 0;
    UShort Dim() const override { return GetDims(); }
};

// What the 3-D equivalence of two items compares, read once: the sizes and,
// side by side, the press per area and the bottom permission under a query.
struct ShapeProfile {
    ULong size[3] = {0, 0, 0};
    double press[6] = {0, 0, 0, 0, 0, 0};
    bool bottom[6] = {false, false, false, false, false, false};
    // Some side has a press; a block that has one stands only on its own
    // bottom sides (IsCrankAllowed).
    bool limited = false;
    // The side can be on top: the side opposite is a bottom, or for a
    // single box either side of the axis is.
    bool top[6] = {false, false, false, false, false, false};

    ShapeProfile() = default;
    ShapeProfile(const IItem3d& item, const PackAlgPtr& alg);
    // Under one of the six axis assignments the sizes match, and the presses
    // and permissions of the sides going with them.
    bool SameAs(const ShapeProfile& other) const;
    // This shape serves wherever the other does: under one of the six axis
    // assignments, each axis also turned end for end where either has a
    // press, the sizes and bottom permissions match and every side that can
    // be on top bears at least what the other's bears. Without presses it
    // answers as SameAs.
    bool Covers(const ShapeProfile& other) const;
};

class IItem2d : public virtual IItem {
public:
    virtual UShort GetDims() const { return 2; }
    // The two sizes, in either order unless the other's mass is centred.
    bool IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr& alg) const override;
    UShort Dim() const override { return GetDims(); }
};

}  // namespace KESL::Q6D
