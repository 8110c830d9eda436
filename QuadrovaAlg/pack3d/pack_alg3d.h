#pragma once
// The packing in layers: once per task the items are grouped into plane
// sets, ranked and snapshot; per vehicle the manager offers one plane after
// the other, every plane set that fits is tried on it by the flat packing,
// and the best filling is kept.
#include <string>

#include "core/fields.h"
#include "core/quality.h"
#include "genetic/genomable.h"
#include "model/item_list.h"
#include "model/pack_alg_if.h"
#include "pack2d/pack_alg2d.h"
#include "pack3d/plane_set_list.h"
#include "placement/pack_area_if.h"
#include "placement/pack_manager_if.h"

namespace KESL::Q6D {

class IPackAlg3d : public virtual IPackAlg {
public:
    // The plane sets of the items, ranked and prepared; their snapshot.
    virtual Ptr<Root> CreateLOPS(const Ptr<ItemList>& items) = 0;
    // Brings the item quantities a snapshot records up to date.
    virtual void RestoreLOPS(const Ptr<Root>& snapshot) = 0;
    // Fills the manager's vehicle from the snapshot (made here when null);
    // the number of items placed.
    virtual int Pack(const Ptr<ItemList>& items, const Ptr<IPackManager>& manager, const Ptr<Root>& snapshot) = 0;
    virtual void SetGapLimits(const Long& chink, const Long& brk) = 0;
    // 0: no limit on a plane set's height.
    virtual void SetMaxHeight(const ULong& height) = 0;
    virtual Byte GetPackStyle() const = 0;
    virtual void SetPackStyle(const Byte& style) = 0;
    IPackAlg3d* Self() override { return this; }
};

// A step's modes: bit 0 tries only the sets reserved for the floor, on the floor.
inline constexpr Byte kFloorOnly = 1;

class PackAlg3d : public virtual IPackAlg3d,
                  public virtual KESL::GEN::GenomableList,
                  public virtual KESL::IStorage {
public:
    using Qualificator = KESL::tIQualificator<double>;

    // With a new plane-set qualificator, plane qualificator and flat packing.
    PackAlg3d();

    KESL_CLASS_HEAD(PackAlg3d, "PackAlg3d")

    Ptr<Root> CreateLOPS(const Ptr<ItemList>& items) override;
    void RestoreLOPS(const Ptr<Root>& snapshot) override;
    int Pack(const Ptr<ItemList>& items, const Ptr<IPackManager>& manager, const Ptr<Root>& snapshot) override;
    void SetGapLimits(const Long& chink, const Long& brk) override;
    void SetMaxHeight(const ULong& height) override { max_height = height; }
    Byte GetPackStyle() const override { return pack_style; }
    void SetPackStyle(const Byte& style) override { pack_style = style; }
    // Both go to the flat packing; without it nothing is on.
    bool GetParam(const Byte& code, Long* value) const override;
    void SetParam(const Byte& code, const bool& on, const Long& value) override;

    // Fills one plane with the best of the sets that fit it; the items that
    // filling placed.
    int PackStep(ListOfPlaneSet3d& list, IPackArea3d& plane, const Byte& mode);
    // Strictly better only, so of equal fillings the earlier stays.
    static bool IsBetterPlane(const IPackArea2d& plane, const IPackArea2d& best);

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    void Clear() override;

    double stop_criteria = 1.0;
    Ptr<Qualificator> pset3d_qualificator;
    Ptr<Qualificator> plane_qualificator;
    Ptr<IPackAlg2d> alg2d;
    Byte pack_style = 0;
    ULong max_height = 0;

    KESL_STORAGE_BEGIN(PackAlg3d, KESL::IStorage)
    KESL_FIELD(stop_criteria)
    KESL_FIELD_REF(pset3d_qualificator)
    KESL_FIELD_REF(plane_qualificator)
    KESL_FIELD_REF(alg2d)
    KESL_FIELD(pack_style)
    KESL_STORAGE_END()

private:
    // The snapshot of a step's best filling, kept for the next step and the
    // next packing: most sets are as the last step left them, and a
    // snapshot that holds a set as it stands records only its quantities
    // again. A copy of the algorithm starts without one; Clear drops it.
    struct BestList {
        Ptr<ListOfPlaneSet3d::DumpObject> dump;
        BestList() = default;
        BestList(const BestList&) {}
        BestList& operator=(const BestList&)
        {
            dump = nullptr;
            return *this;
        }
    };
    BestList best_;

    // Sets without a press limit first, then from the highest limit down;
    // equal limits keep their order.
    static void PressOrder(ListOfPlaneSet3d& list);
    // The score of the plane added to its quality; 0 without a qualificator.
    void QualifyPlane(IPackArea3d& plane);
};

}  // namespace KESL::Q6D
