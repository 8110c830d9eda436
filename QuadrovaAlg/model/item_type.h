#pragma once
// Item types: what one kind of cargo box is, independent of how many boxes of
// it a task holds. Sides are numbered 2a+k: the face across item axis a, k = 0
// at the axis' low end and 1 at its high end.
#include <string>
#include <vector>

#include "core/fields.h"
#include "core/root.h"
#include "core/types.h"
#include "geometry/box.h"
#include "geometry/point.h"
#include "model/pack_alg_if.h"

namespace KESL::Q6D {

// Direction restriction of an item axis: the vehicle axis it must lie along.
inline constexpr UShort kDirAny = 3;
inline constexpr UShort kDirUnusable = 4;
// Kind of a plain box; blocks report kBlockKind.
inline constexpr Char kBoxKind = 0;
inline constexpr Char kBlockKind = 100;
// Press of a side or per area: no limit.
inline constexpr double kNoPress = -1.0;

// The tighter of two press limits, kNoPress standing for none.
inline double TighterPress(double a, double b)
{
    if (a == kNoPress) return b;
    if (b == kNoPress) return a;
    return a < b ? a : b;
}

class IItemType : public virtual IBox {
public:
    virtual Char GetKind() const = 0;
    virtual bool SetKind(const Char& kind) = 0;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    // Extent along item axis 0 (length), 1 (width) or 2 (height), mm.
    virtual ULong GetSize(const UShort& axis) const = 0;
    virtual long double GetSquare() const;
    virtual long double GetVolume() const;
    virtual double GetMass() const = 0;
    virtual double GetFill() const = 0;
    // 0..2 a vehicle axis, 3 any; 3 as well while the algorithm has option 7 off.
    virtual UShort GetDirRestrict(const UShort& axis, const PackAlgPtr& alg) const = 0;
    // Offset of the mass centre from the box centre, per item axis.
    virtual tPointNd<double, 3> GetMassCenter() const = 0;
    // kg per mm^2 on a side; -1.0 for no limit.
    virtual double GetPressPerArea(const UShort& side, const PackAlgPtr& alg) const = 0;
    // kg on a side; any negative value is no limit.
    virtual double GetPress(const UShort& side, const PackAlgPtr& alg) const;
    virtual bool IsBottomAllowed(const UShort& side, const PackAlgPtr& alg) const = 0;
    // Bit s for every side s of 0..5 that may be the bottom.
    virtual UShort GetBottomMask(const PackAlgPtr& alg) const;
    // Non-zero: the item belongs into the bottom-only plane sets.
    virtual ULong GetOnly4Bottom(const PackAlgPtr& alg) const = 0;
    // Same kind, sizes, restrictions, mass centre, press per area and bottom
    // mask over this type's axes, exactly; name and mass take no part.
    virtual bool IsEqual(const Ptr<IItemType>& other) const;
    // Appends what this object holds that is an item type too (a typed
    // item's type, a block's parts); a plain type holds none. The walk of
    // model/item_links.h follows these.
    virtual void AddLinks(std::vector<const IItemType*>&) const {}
    // The longest chain of links below this object when it keeps it (see
    // LinkHeight), else -1.
    virtual int KnownLinkHeight() const { return -1; }

    // An item type is a box that is not placed.
    ULong Size(const UShort& axis) const override { return GetSize(axis); }
    double Area() const override { return static_cast<double>(GetSquare()); }
    double Volume() const override { return static_cast<double>(GetVolume()); }
};

// The stored item type. Its fields are set directly by editors and readers.
class ItemType : public virtual IItemType, public virtual KESL::IStorage {
public:
    ItemType() = default;
    ItemType(const std::string& name, ULong length, ULong width, ULong height, double mass);
    // A stored copy of any item type view, read through the interface (the
    // press values as GetPress answers them, unconstrained).
    explicit ItemType(const IItemType& source);
    ItemType(const ItemType&) = default;
    ItemType& operator=(const ItemType&) = default;

    KESL_CLASS_HEAD(ItemType, "ItemType")
    // Number of axes the stored arrays expose: 3, or 2 for flat projections.
    virtual UShort GetDims() const { return 3; }
    UShort Dim() const override { return GetDims(); }

    Char GetKind() const override;
    bool SetKind(const Char& kind) override;
    std::string GetName() const override { return name_value; }
    void SetName(const std::string& name) override { name_value = name; }
    double GetMass() const override { return mass_value; }
    ULong GetSize(const UShort& axis) const override { return axis < 3 ? size_value[axis] : 0; }
    double GetFill() const override { return 1.0; }
    UShort GetDirRestrict(const UShort& axis, const PackAlgPtr& alg) const override;
    tPointNd<double, 3> GetMassCenter() const override { return tPointNd<double, 3>(); }
    double GetPressPerArea(const UShort& side, const PackAlgPtr& alg) const override;
    double GetPress(const UShort& side, const PackAlgPtr& alg) const override;
    bool IsBottomAllowed(const UShort& side, const PackAlgPtr& alg) const override;
    ULong GetOnly4Bottom(const PackAlgPtr&) const override { return 0; }

    // Fields and logger links into an item type target, else into a new one.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    UShort kind_value = 0;
    std::string name_value;
    ULong size_value[3] = {0, 0, 0};
    Real mass_value = 0.0;
    Real press_value[6] = {kNoPress, kNoPress, kNoPress, kNoPress, kNoPress, kNoPress};
    UShort bottom_value = 255;
    UShort dir_restrict_value[3] = {kDirAny, kDirAny, kDirAny};

    // A flat projection exposes 2 sizes, 1 press value and 2 restrictions.
    static ULong StoredAxes(const ItemType& t) { return t.GetDims() < 3 ? t.GetDims() : 3; }
    static ULong StoredPresses(const ItemType& t) { return t.GetDims() == 3 ? 6 : 1; }

    KESL_STORAGE_BEGIN(ItemType, KESL::IStorage)
    KESL_FIELD(kind_value)
    KESL_FIELD(name_value)
    KESL_FIELD_ARRAY_AT(size_value, KESL::ULong, o.size_value, ItemType::StoredAxes(o))
    KESL_FIELD(mass_value)
    KESL_FIELD_ARRAY_AT(press_value, KESL::Real, o.press_value, ItemType::StoredPresses(o))
    KESL_FIELD(bottom_value)
    KESL_FIELD_ARRAY_AT(dir_restrict_value, KESL::UShort, o.dir_restrict_value, ItemType::StoredAxes(o))
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
