#pragma once
// One packed vehicle of a result: the vehicle, the pack manager that packed
// it and holds its planes, and how many identical vehicles are loaded this
// way. As a vehicle it answers through the vehicle it loads, except for what
// depends on the load and for its own quantity, so a pack manager attached
// to it goes on packing from the planes it holds.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/fields.h"
#include "core/logger.h"
#include "core/storage.h"
#include "model/item_list.h"
#include "model/veh_catalog.h"
#include "placement/box_pos.h"
#include "placement/pack_manager_if.h"
#include "result/axle_loads.h"

namespace KESL::Q6D {

// The unit of a loading step (level -1 to 5) and the direction of the
// loading order (axis, kLoadReverse from the far end): the key of a packed
// vehicle's step lists, ordered by level as a signed number, then by
// direction as an unsigned one.
struct StepStyle {
    StepStyle() = default;
    explicit StepStyle(Char lv) : level(lv) {}
    StepStyle(Char lv, UShort dir) : level(lv), direction(dir) {}
    bool operator<(const StepStyle& o) const
    {
        if (level != o.level) return static_cast<int>(level) < static_cast<int>(o.level);
        return static_cast<unsigned>(direction) < static_cast<unsigned>(o.direction);
    }

    Char level = 0;
    UShort direction = 0;
};

class PackResultElement : public VehicleRef, public virtual Logger, public virtual KESL::IStorage {
public:
    using StepLists = std::map<StepStyle, BoxPosList>;

    PackResultElement() = default;
    // Takes the element's map out of the boxes of its step lists.
    ~PackResultElement() override;

    KESL_CLASS_HEAD(PackResultElement, "PackResultElement")

    IVehicle* GetTarget() const override { return vehicle_value.get(); }
    Ptr<IVehicle> GetVehicle() const override { return vehicle_value; }
    Ptr<IPackManager> GetPackManager() const { return pset_value; }
    bool IsAddPack() const { return addpack_value; }
    bool IsOpen() const override { return vehicle_value && vehicle_value->IsOpen(); }
    // The vehicle's name, "name:NN" once the result has numbered the element;
    // "" without a vehicle.
    std::string GetName() const override;
    // An open vehicle is as high as its load; 0 on every axis without a vehicle.
    ULong Size(const UShort& axis) const override;

    ULong GetQuantity() const override { return quantity_value; }
    void SetQuantity(const ULong& n) override { quantity_value = n; }
    void AssignQuantity(const ULong& n) { quantity_value = n; }
    // Never below 0.
    void DecQuantity(const ULong& n) override { quantity_value = n > quantity_value ? 0 : quantity_value - n; }

    // No vehicle, no manager, or not one box placed: nothing was packed.
    static bool IsEmpty(const PackResultElement* element);

    // Measures of one vehicle's load; 0 without a manager.
    // Base items: a placed box counts 1, a block its base items.
    ULong GetItemCount() const;
    // The items volume, each item's share of its box filled.
    double Volume() const override;
    double GetPackVolume() const;
    double GetLoadMass() const;
    // Of vehicle and load together; without a vehicle, of the load alone.
    tPointNd<double, 3> GetMassCenter() const override;
    // Of the load alone; (0, 0, 0) when nothing has mass.
    tPointNd<double, 3> GetLoadCenter() const;
    // The extent along x of the manager's planes.
    Long GetLoadLength() const { return pset_value ? pset_value->GetLength() : 0; }

    // What is left of the vehicle: 0.0 without a vehicle; the rest tonnage
    // -1.0 for an unlimited vehicle and negative for an overloaded one.
    double RestVolume() const;
    double RestTonnage() const;
    // 0.0 without a vehicle; a mass fill of 1.0 where the tonnage sets no limit.
    double GetVolumeFill() const;
    double GetPackFill() const;
    double GetMassFill() const;

    // Loads on the front and the back axle, computed once until the next
    // AfterRead; -1.0 for a vehicle without axles.
    double GetAxleLoad1() const;
    double GetAxleLoad2() const;
    // -1 no axle data, 0 overloaded, 1 no limit, 2 within the limit; asked
    // afresh every time.
    Char GetAxleStatus1() const;
    Char GetAxleStatus2() const;
    Char GetAxleStatus() const;
    // What the figures above take: the load mass with the vehicle's own
    // mass, at the x of the centre of both; the load alone without a vehicle.
    AxleInput GetAxleInput() const;

    // Every placed box moved by dx along the length, each set moving its own;
    // the sets that are areas take the whole vehicle as their area again.
    // The caches start afresh.
    void ShiftAlongLength(const Long& dx);

    // --- Loading steps --------------------------------------------------
    // Appends the boxes of every set at a step level (0 as placed, 1 blocks
    // of one type, 2 single items, 3..5 layers along x, y, z); appends
    // nothing for a level outside 0..5 or without a manager. Answers how
    // many were appended.
    ULong CollectBoxes(BoxPosList& list, Long level) const;
    // The step list of a style, built on first use and kept until AfterRead
    // or a rebinding. Level -1 (one step per set) is one list of the boxes
    // as placed, unsorted, whatever the direction. A negative level or one
    // above 5 gives an empty list, kept like any other. Without a vehicle
    // there is no loading order: the boxes stay as collected.
    const BoxPosList& GetStep(const StepStyle& style) const;
    const BoxPosList& GetStep(Char level, UShort direction) const { return GetStep(StepStyle(level, direction)); }
    // Every single item, in loading order along x.
    const BoxPosList& GetSingleItemSteps() const { return GetStep(StepStyle(2, 0)); }
    // Null past the end of the list or for a box that is not in space.
    Ptr<IBoxPos3d> GetStepBox(ULong n, const StepStyle& style) const;
    // The n-th set of the manager; null past the end or without a manager.
    Ptr<IPackedSet> GetPlane(ULong n) const;
    // The items of one set, or of the n-th step of a style; after a
    // rebinding the task's items, single item by single item.
    ItemCountList GetStepItems(const Ptr<IPackedSet>& set) const;
    ItemCountList GetStepItemList(ULong n, const StepStyle& style) const;

    // --- Packed units and rebinding -------------------------------------
    // Gives every placed single item of a universal item the first task item
    // of its type that has packed units left (its count in packed goes down
    // by one), single items taken in loading order along x. An element
    // without universal items is left as it is, caches included.
    virtual void RebindItems(const Ptr<ItemList>& items, ItemCountMap& packed);
    // The units packed in the sets from the given one on (all for the empty
    // position), times factor; after a rebinding the rebound items count.
    void AddItemUnits(ItemCountMap& map, const ULong& factor,
                      const tIter<Ptr<IPackedSet>>& from = tIter<Ptr<IPackedSet>>()) const;
    ItemCountMap GetItemUnits(const tIter<Ptr<IPackedSet>>& from = tIter<Ptr<IPackedSet>>()) const;
    // Adds the parts of the items of every placed box in the sets from the
    // given one on (all for the empty position), a block as its parts, each
    // times factor; nothing without a manager.
    void CollectPartList(ItemCountList& list, const tIter<Ptr<IPackedSet>>& from, const ULong& factor) const;
    // The parts of the sets from the given one on, in set order.
    ItemCountList GetItemParts(const tIter<Ptr<IPackedSet>>& from = tIter<Ptr<IPackedSet>>()) const;

    // --- Placement check ------------------------------------------------
    // Every block as placed is a box in space with an item that can be
    // placed at all, in an orientation the item allows, inside the vehicle
    // and sharing no volume with another block, no single box carries more
    // than its press limit or would tip, and a loaded vehicle keeps the axle
    // limits the algorithm holds it to. False without a manager or a
    // vehicle; the findings themselves are FindPlacementBreaks'
    // (placement_breaks.h).
    bool CheckPlacement(const PackAlgPtr& alg) const;
    // The two boxes share volume; touching faces do not count.
    static bool BoxesCollide(const IBoxPos3d& a, const Ptr<IBoxPos3d>& b);
    // A single box that carries more on its top face than its press limit.
    struct PressBreak {
        Ptr<IBoxPos3d> box;
        double load = 0.0;  // kg resting on it
        double limit = 0.0; // kg it may carry
    };
    // Every single box whose top face carries more than it may: each box
    // hands its own mass and all it carries down to the boxes it stands on,
    // each taking what keeps the box in balance where the load stands on it,
    // none pulling (SpreadDownwardPushing). The placement check fails on any.
    std::vector<PressBreak> FindPressBreaks(const PackAlgPtr& alg) const;
    // Every single box above the vehicle's floor that would tip: its own mass
    // and all it carries act outside the hull of what it stands on, or it
    // stands on an edge or a corner only, or on nothing. The placement check
    // fails on any.
    std::vector<Ptr<IBoxPos3d>> FindTippingBoxes() const;
    // Both from one weighing; an absent list is not looked for.
    void WeighBoxes(const PackAlgPtr& alg, std::vector<PressBreak>* press,
                    std::vector<Ptr<IBoxPos3d>>* tipping) const;

    // Takes older documents' planes into the manager, binds the manager to
    // the vehicle and lets it rebuild itself; the caches start afresh.
    bool AfterRead() override;
    // Manager and vehicle through the map, so elements that share them share
    // the copies; the planes field and the caches are not copied.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    Ptr<IVehicle> vehicle_value;
    // The packed sets as older documents kept them.
    Ptr<KESL::tIPtrList<IPackedSet>> planes_value;
    // The manager that packed the vehicle; its list is the element's planes.
    Ptr<IPackManager> pset_value;
    ULong quantity_value = 0;
    ULong index_value = 0;
    bool addpack_value = true;

    // Working caches, never stored or copied.
    mutable StepLists step_lists;
    // The rebound single items by the key of their lower corner.
    BoxShareMap position_map;
    mutable double axle_load1 = -1.0;
    mutable double axle_load2 = -1.0;

    // What the last guard took off this load for its axles, so that the
    // rest can say why those units stayed over: the single boxes by item
    // name, and the load each overloaded axle had before (-1.0 for an axle
    // that was not over). Copied with the element, never stored.
    struct AxleTrim {
        std::map<std::string, ULong> units;
        double load1 = -1.0;
        double load2 = -1.0;
    };
    AxleTrim axle_trim;

private:
    // The centre of the sets' masses and the given mass with its moment.
    tPointNd<double, 3> CentreWith(double mass, const tPointNd<double, 3>& moment) const;
    // The rebound item at a single item's place, else its own item.
    Ptr<IItem> ReboundItem(const IBoxPos& box) const;
    // Into loading order along a direction; left as it is without a vehicle.
    void SortSteps(BoxPosList& list, UShort direction) const;
    // Empties step_lists, first taking position_map out of their boxes.
    void DropStepLists() const;

public:
    KESL_STORAGE_BEGIN(PackResultElement, KESL::IStorage)
    KESL_FIELD_REF(vehicle_value)
    KESL_FIELD_REF(planes_value)
    KESL_FIELD_REF(pset_value)
    KESL_FIELD(quantity_value)
    KESL_FIELD(index_value)
    KESL_FIELD(addpack_value)
    KESL_STORAGE_END()
};

// The parts of the items in the manager's sets from the given one on (all
// of them for the empty position), each box counting 1; empty without a
// manager.
ItemCountMap CountItems(const PackResultElement& element,
                        const tIter<Ptr<IPackedSet>>& from = tIter<Ptr<IPackedSet>>());

}  // namespace KESL::Q6D
