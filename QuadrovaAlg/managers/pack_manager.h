#pragma once
// What the packing managers share: the plane list, the vehicle and the part
// of it that may be filled, the closed count, the tonnage left, and the
// adoption of a stored result's planes. The concrete managers choose where
// the next plane goes.
#include <string>

#include "core/fields.h"
#include "core/logger.h"
#include "core/storage.h"
#include "placement/box_impl.h"
#include "placement/geometry_lists.h"
#include "placement/pack_manager_if.h"
#include "placement/plane_if.h"
#include "result/pack_result_element.h"

namespace KESL::Q6D {

// True when the element has no vehicle, no manager, or no box in its sets:
// packing into it starts afresh rather than going on from its planes.
bool IsResultEmpty(const PackResultElement& element);

// The source as a result element that holds planes to go on from; null for
// a plain vehicle or an empty result.
const PackResultElement* ContinuedResult(const Ptr<IVehicle>& source);

class PackManagerImpl : public PackedSetPtrList,
                        public virtual IPackManager,
                        public virtual Logger,
                        public virtual KESL::IStorage {
public:
    using Entries = PackedSetPtrList::Entries;

    PackManagerImpl() = default;

    KESL_CLASS_HEAD(PackManagerImpl, "PackManagerImpl")

    Entries& GetList() override { return *this; }
    const Entries& GetListConst() const override { return *this; }

    Ptr<IVehicle> GetVehicle() const override { return vehicle; }
    void SetVehicle(const Ptr<IVehicle>& v) override { vehicle = v; }
    void Close() override { closed = static_cast<UShort>(closed + 1); }
    // The logger's closing of its channels stays reachable beside it.
    using ILogger::Close;
    bool AfterRead() override { return true; }
    // Takes the source's vehicle, the fill and its axis; a result element's
    // planes are appended, measured against this manager's free box.
    bool Attach(const Ptr<IVehicle>& source, double fill, UShort axis) override;
    Ptr<IBox> FreeArea() override;
    // A plane on top of the base (when it is a plane) and no border plane.
    Ptr<IPackArea3d> CreatePlane(const Ptr<IPackArea3d>& base) override;
    // No vehicle, nothing to carry.
    double RemainingTonnage() const override;
    void AddPackedSet(const Ptr<IPackedSet>& set) override { push_back(set); }
    Long GetPackPrinciple() const override { return pack_principle; }
    void SetPackPrinciple(Long principle) override { pack_principle = principle; }
    // "mng: axis|fill, mod:[x:y:z], veh: [l:w:h]"; sizes 0 without a vehicle.
    std::string Describe() const override;
    // Drops the vehicle and the planes; emptying the plane list alone is
    // Clear, the clean-up hook of the list.
    virtual void Detach();
    // Into a manager target only (the planes and the vehicle through the
    // map); any other target comes back unchanged.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // x, y, z: 1.0 except fill on fill_axis, times mod.
    void GetFillFractions(double f[3]) const;
    // The vehicle's box cut to the fractions, loaded along axis d; null
    // without a vehicle or for a negative height fraction.
    Ptr<tBoxImpl<3>> MakeFreeBox(const double f[3], UShort d) const;
    // The far corner of the part of the vehicle that Attach was given: its
    // sizes, the one along fill_axis cut to fill; the near corner is 0.
    tPointNd<Long, 3> FillLimit() const;

    Ptr<IVehicle> vehicle;
    double fill = 1.0;
    // No axis until Attach names one; with fill 1.0 it would not matter.
    UShort fill_axis = 3;
    UShort closed = 0;
    // The default principle until the driver hands over its own.
    Long pack_principle = 0;

    KESL_STORAGE_BEGIN(PackManagerImpl, KESL::IStorage)
    KESL_FIELD_LIST_AT(plane_list, Entries, static_cast<Entries&>(o))
    KESL_FIELD(pack_principle)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
