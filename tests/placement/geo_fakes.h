#pragma once
// Items for the geometry tests: plain boxes, boxes with an off-centre mass or
// a press that names the side asked, a flat rectangle, and a packed set of
// several boxes.
#include <string>
#include <vector>

#include "core/storage.h"
#include "model/item_impl.h"
#include "placement/box_pos.h"
#include "placement/geometry_lists.h"
#include "placement/packed_set.h"

namespace geo_test {

using namespace KESL;
using namespace KESL::Q6D;

using P2 = tPointNd<Long, 2>;
using P3 = tPointNd<Long, 3>;
using R3 = tPointNd<double, 3>;

inline Ptr<Item3dImpl> Box(ULong l, ULong w, ULong h, double mass = 1.0, ULong quantity = 1,
                           const std::string& name = "box")
{
    return Ptr<Item3dImpl>(new Item3dImpl(name, l, w, h, quantity, 0x102030, mass));
}

// A box whose mass centre lies off its middle. (The item type is a virtual
// base: the most derived class constructs it.)
class OffCentre : public Item3dImpl {
public:
    OffCentre(ULong l, ULong w, ULong h, const R3& c) : ItemType("off", l, w, h, 1.0), centre(c) {}
    R3 GetMassCenter() const override { return centre; }
    R3 centre;
};

// A box that answers the press per area with the number of the side asked.
class SideEcho : public Item3dImpl {
public:
    SideEcho() : ItemType("echo", 10, 20, 30, 1.0) {}
    double GetPressPerArea(const UShort& side, const PackAlgPtr&) const override { return side; }
};

// A box that answers GetOnly4Bottom with a chosen value.
class BottomOnly : public Item3dImpl {
public:
    BottomOnly(ULong l, ULong w, ULong h, ULong only) : ItemType("bottom", l, w, h, 1.0), only4bottom(only) {}
    ULong GetOnly4Bottom(const PackAlgPtr&) const override { return only4bottom; }
    ULong only4bottom;
};

// A rectangle of the flat packing.
class Flat : public virtual IItem2d, public virtual ItemType {
public:
    Flat(ULong l, ULong w) : ItemType("flat", l, w, 0, 1.0) {}
    UShort GetDims() const override { return 2; }
    UShort Dim() const override { return 2; }
    ULong GetSize(const UShort& axis) const override { return ItemType::GetSize(axis); }
    ULong GetQuantity() const override { return 1; }
    void SetQuantity(const ULong&) override {}
    void DecQuantity(const ULong&) override {}
    ULong GetColor() const override { return 0; }
    void SetColor(const ULong&) override {}
    bool IsElementary() const override { return true; }
    ULong GetUnitCount() const override { return 1; }
    ULong GetPartCount() const override { return 1; }
    ULong GetLeafCount() const override { return 1; }
    ULong GetMinMaxSide() const override { return 0; }
    void AddPartsToMap(ItemCountMap& map, const ULong& f) const override { map[SelfPtr()] += f; }
    void AddPartsToList(ItemCountList& list, const ULong& f) const override { ItemCountList::Add(list, SelfPtr(), f); }
    Root* Clone(CopyMap* map, Root* target) const override { return KESL::CloneSelf(*this, map, target); }
};

// A packed set of any number of boxes, the way a plane holds them.
class ManyBoxSet : public virtual IPackedSet, public BoxPos3dList {
public:
    Long MinCoord(const UShort&) const override { return 0; }
    Long MaxCoord(const UShort&) const override { return 0; }
    void SetVehicle(const Ptr<IBox>&) override {}
};

// Stores a press so that the side's press per area is perArea.
inline void SetPressPerArea(ItemType& type, UShort side, double perArea)
{
    const unsigned a = side / 2u;
    type.press_value[side] = perArea * type.size_value[(a + 1) % 3] * type.size_value[(a + 2) % 3];
}

inline Ptr<BoxPos3dImpl> Place(const Ptr<IItem3d>& item, UShort code, const P3& at = P3())
{
    return Ptr<BoxPos3dImpl>(new BoxPos3dImpl(item, code, at));
}

// Names and type codes of a stored object's chain, in order.
inline std::vector<std::string> Chain(const IStorage& o)
{
    std::vector<std::string> out;
    for (Ptr<const StorageData> d = o.GetStorageDataConst(); d; d = d->NextConst())
        out.push_back(d->Name() + ":" + std::to_string(d->Type()));
    return out;
}

}  // namespace geo_test
