#pragma once
// The greedy flat packing: every step tries each remaining item at each
// corner of the area's outline, in four directions and two or four
// orientations, scores the candidates and commits the best one. It also
// holds the switches (tonnage, item press, direction restrictions) that
// items and planes consult through it.
#include <string>

#include "core/fields.h"
#include "core/ptrlist.h"
#include "core/quality.h"
#include "genetic/genomable.h"
#include "model/item_if.h"
#include "model/pack_alg_if.h"
#include "placement/pack_area_if.h"

namespace KESL::Q6D {

class IPackAlg2d : public virtual IPackAlg {
public:
    // Scores the items and ranks them, best first; equal scores keep their order.
    virtual void Prepare(KESL::tIPtrList<IItem2d>& items) = 0;
    // The number of items placed.
    virtual int Pack(KESL::tIPtrList<IItem2d>& items, IPackArea2d& area, bool prepared) = 0;
    // Handed to the gap closing of every chosen candidate.
    virtual void SetGapLimits(const Long& chink, const Long& brk) = 0;
    // Adds the candidate score to the area's quality.
    virtual void QualifyArea(IPackArea2d& area) = 0;
    IPackAlg2d* Self() override { return this; }
};

// Whether a step may stop looking once it has a candidate, after examined of
// the n items of its range; s is the algorithm's stop_criteria. s <= 0 stops
// after the first item that gave a candidate, 0 < s <= 1 once s * n items
// are examined, s > 1 once s items are; a value that is no number never
// stops early.
bool StepEnds(const double& s, const ULong& examined, const ULong& n);

class PackAlg2d : public virtual IPackAlg2d,
                  public virtual KESL::GEN::GenomableList,
                  public virtual KESL::IStorage {
public:
    using Items = KESL::tIPtrList<IItem2d>;
    using Position = tIter<Ptr<IItem2d>>;
    using Qualificator = KESL::tIQualificator<double>;

    // With a new item qualificator and a new candidate qualificator.
    PackAlg2d();

    KESL_CLASS_HEAD(PackAlg2d, "PackAlg2d")

    void SetGapLimits(const Long& chink, const Long& brk) override;
    void Prepare(Items& items) override;
    int Pack(Items& items, IPackArea2d& area, bool prepared) override;
    void QualifyArea(IPackArea2d& area) override;
    // Codes 1 (tonnage), 6 (item press) and 7 (direction restrictions); the
    // value is not touched.
    bool GetParam(const Byte& code, Long* value) const override;
    void SetParam(const Byte& code, const bool& on, const Long& value) override;

    // Settings, gap limits and switches; the qualificators through the map,
    // so one shared by both fields stays one.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    void Clear() override;

    Long ChinkLimit() const { return chink_limit_; }
    Long BreakLimit() const { return break_limit_; }

    double stop_criteria = 1.0;
    Ptr<Qualificator> item2d_qualificator;
    Ptr<Qualificator> bound_qualificator;
    bool use_tonnage = true;
    bool use_item_press = true;
    bool use_dir_restrict = true;

    KESL_STORAGE_BEGIN(PackAlg2d, KESL::IStorage)
    KESL_FIELD(stop_criteria)
    KESL_FIELD_REF(item2d_qualificator)
    KESL_FIELD_REF(bound_qualificator)
    KESL_FIELD(use_tonnage)
    KESL_FIELD(use_item_press)
    KESL_FIELD(use_dir_restrict)
    KESL_STORAGE_END()

protected:
    // Whether some corner takes a square of the smallest item side.
    bool CanPackAny(const Items& items, IPackArea2d& area);
    // Commits the best candidate of one step; the position of the first item
    // that gave any candidate, or the end when none did.
    Position PackStep(const Position& start, IPackArea2d& area, const PackAlgPtr& self);

private:
    Long chink_limit_ = 0;
    Long break_limit_ = 0;
};

}  // namespace KESL::Q6D
