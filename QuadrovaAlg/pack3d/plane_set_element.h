#pragma once
// An item as a plane set holds it: standing on one of its axes, it is the
// flat item the two-dimensional packing places. Its footprint is made of the
// two sizes that lie flat, and its quantity is the item's own, so placing it
// in one plane set uses up the item in every set that holds it.
//
// The vertical-axis code z: item axis a = z mod 3 stands vertical, upwards
// for z below 3 and downwards from 3 on. Flat axis i is item axis
// (a + 1 + i) mod 3, axis 2 is a itself; the face on top is 2a + 1 upwards,
// 2a downwards.
#include <string>

#include "core/fields.h"
#include "core/storage.h"
#include "geometry/crank.h"
#include "model/item_if.h"

namespace KESL::Q6D {

class PlaneSet3dElement : public Crank3d, public virtual IItem2d, public virtual KESL::IStorage {
public:
    PlaneSet3dElement(const Ptr<IItem3d>& item, const UShort& z);

    // The item standing upwards on `axis`, or downwards when no rotation
    // of the upward stand is allowed (whether or not one of the downward
    // stand is: the plane set asks).
    static Ptr<PlaneSet3dElement> Make(const Ptr<IItem3d>& item, const UShort& axis, const PackAlgPtr& params);
    // Some quarter turn about the vertical keeps the item's bottom and
    // direction rules.
    bool HasAllowedCrank(const PackAlgPtr& params) const;

    Ptr<IItem3d> GetItem() const { return item_value; }
    const IItem3d* ItemPointer() const { return item_value.get(); }
    UShort GetZ() const { return z_value; }

    KESL_CLASS_HEAD(PlaneSet3dElement, "PlaneSet3dElement")

    // The item's answers, turned by z where they concern an axis or a face.
    // Without an item (a document may clear it) the answers are neutral:
    // nothing left, no size, no mass, no limit, no restriction.
    Char GetKind() const override { return kBoxKind; }
    bool SetKind(const Char&) override { return false; }
    // "{name|+a}" upwards, "{name|-a}" downwards.
    std::string GetName() const override;
    void SetName(const std::string&) override {}
    ULong GetSize(const UShort& axis) const override
    {
        return item_value ? item_value->GetSize(ItemAxis(axis)) : 0;
    }
    double GetMass() const override { return item_value ? item_value->GetMass() : 0.0; }
    double GetFill() const override { return item_value ? item_value->GetFill() : 0.0; }
    UShort GetDirRestrict(const UShort& axis, const PackAlgPtr& params) const override
    {
        return item_value ? item_value->GetDirRestrict(ItemAxis(axis), params) : kDirAny;
    }
    // The item's offsets along the two flat axes; 0 across the plane.
    tPointNd<double, 3> GetMassCenter() const override;
    // The press the top face bears, whichever side is asked.
    double GetPressPerArea(const UShort& side, const PackAlgPtr& params) const override;
    // The element stands the way z says; every side of it may be the bottom.
    bool IsBottomAllowed(const UShort&, const PackAlgPtr&) const override { return true; }
    UShort GetBottomMask(const PackAlgPtr&) const override { return 0xFF; }
    ULong GetOnly4Bottom(const PackAlgPtr& params) const override
    {
        return item_value && item_value->GetOnly4Bottom(params) != 0 ? 1 : 0;
    }

    // Final: the plane sets ask the item itself what is left.
    ULong GetQuantity() const final { return item_value ? item_value->GetQuantity() : 0; }
    void SetQuantity(const ULong& n) override
    {
        if (item_value) item_value->SetQuantity(n);
    }
    void DecQuantity(const ULong& n) override
    {
        if (item_value) item_value->DecQuantity(n);
    }
    ULong GetColor() const override { return item_value ? item_value->GetColor() : kWhite; }
    void SetColor(const ULong&) override {}
    bool IsElementary() const override { return false; }
    ULong GetUnitCount() const override { return item_value ? item_value->GetUnitCount() : 0; }
    ULong GetPartCount() const override { return item_value ? item_value->GetPartCount() : 0; }
    ULong GetLeafCount() const override { return item_value ? item_value->GetLeafCount() : 0; }
    ULong GetMinMaxSide() const override { return item_value ? item_value->GetMinMaxSide() : 0; }
    void AddPartsToMap(ItemCountMap& map, const ULong& factor) const override
    {
        if (item_value) item_value->AddPartsToMap(map, factor);
    }
    void AddPartsToList(ItemCountList& list, const ULong& factor) const override
    {
        if (item_value) item_value->AddPartsToList(list, factor);
    }
    // Another element of the very same item object whose footprint matches
    // this one's as flat items do.
    bool IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr& params) const override;

    // The item through the map; into an element target (then AfterRead),
    // else a new element. The quality is not copied.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    void Clear() override { item_value = nullptr; }

private:
    UShort ItemAxis(const UShort& axis) const { return static_cast<UShort>((z_value % 3 + 1 + axis) % 3); }

    Ptr<IItem3d> item_value;
    UShort z_value;

public:
    KESL_STORAGE_BEGIN(PlaneSet3dElement, KESL::IStorage)
    KESL_FIELD_REF(item_value)
    KESL_FIELD(z_value)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
