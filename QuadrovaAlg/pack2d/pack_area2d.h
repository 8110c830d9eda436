#pragma once
// The free region of one plane that the flat packing fills: its outline as a
// front line (what placements change) and a closing line, the carrying
// capacity left, and the running figures the qualificators read. Planes and
// candidate areas derive from it.
#include <cstddef>
#include <vector>

#include "pack2d/polyline.h"
#include "placement/box_pos.h"
#include "placement/pack_area_if.h"

namespace KESL::Q6D {

class PackArea2dImpl : public virtual IPackArea2d {
public:
    explicit PackArea2dImpl(const double& massLimit) : mass_limit(massLimit) {}

    // Brings the largest point distance up to date with the outline; always
    // true. It is computed when first asked, so candidates that lose never
    // pay for it.
    virtual bool Recalc();

    UShort GetDirection() const override { return direction; }
    Polyline2d* GetPointList1() override { return &point_list1; }
    Polyline2d* GetPointList2() override { return &point_list2; }
    Polyline2d* GetPointList3() override { return &point_list3; }
    double GetSquare() const override;
    double GetMassLimit() const override { return mass_limit; }
    bool CanPlace(const Ptr<IBoxPos2d>& box) const override;
    // Puts the item at a corner: a front-line point, or a closing-line point
    // projected onto the front line. Null, with the area as it was, when
    // refused (a projected corner leaves its two equal points behind).
    Ptr<IBoxPos2d> FindPlace(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                             const UShort& orientation) override;
    // A candidate copy with the item placed, or null; this area stays as it is.
    Ptr<IPackArea2d> MakeCandidate(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                                   const UShort& orientation) override;
    // Whether MakeCandidate would give a candidate for the item in this
    // orientation at some corner in some direction; builds none.
    bool TakesSomewhere(const Ptr<IItem2d>& item, const UShort& orientation);
    // Takes the outline, direction, mass limit and distance of the chosen
    // area; the maxima only where they are larger; not the quality.
    void Commit(IPackArea2d& chosen) override;
    // Joins a box already placed to the front line and closes gaps with the
    // area's own maxima; false when it does not touch the front line.
    bool AttachBox(const Ptr<IBoxPos3d>& box);
    // Closes chinks and breaks of the front line up to the two limits.
    bool CloseGaps(const Long& maxChink, const Long& maxBreak) override;
    double GetPressLimit(const PackAlgPtr&) const override { return -1.0; }
    ULong GetMaxX() const override { return max_chink; }
    ULong GetMaxY() const override { return max_break; }
    ULong GetMaxPointDistance() const override;
    bool AcceptsElement(const Ptr<IItem2d>&, const PackAlgPtr&) const override { return true; }

    // The state: direction, the three lists, mass limit, max_chink and the
    // quality, folded in by the running mean. A missing target, or one of
    // another class, is replaced by a new area; a missing or foreign source
    // changes nothing.
    void CopyTo(Ptr<IPackArea2d>& target) const override;
    // Only when both qualities are set.
    bool IsEqual(const Ptr<IPackArea2d>& other) const override;
    // Leaves max_break and the point distance as they are.
    void Assign(const Ptr<IPackArea2d>& other) override;

    // Whether the area takes a rectangle outside its current outline; a
    // plane tests it against the outline it was built with.
    virtual bool IsSupported(const Ptr<IBoxPos2d>&) const { return true; }

    // Lays the outline out once for the many fit tests of one packing step,
    // which read it until the hold ends: the lines must not change meanwhile,
    // and the items tested must live on unchanged, as their sizes are kept.
    class OutlineHold {
    public:
        explicit OutlineHold(PackArea2dImpl& area);
        ~OutlineHold();
        OutlineHold(const OutlineHold&) = delete;
        OutlineHold& operator=(const OutlineHold&) = delete;

    private:
        PackArea2dImpl& area_;
    };

    PackArea2dImpl* Self() override { return this; }
    // The outline and the three maxima, not the quality.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    UShort direction = 0;
    Polyline2d point_list1;
    Polyline2d point_list2;
    double mass_limit;
    ULong max_chink = 0;
    ULong max_break = 0;
    ULong max_point_distance = 0;
    // The attach line; nothing fills it yet.
    Polyline2d point_list3;

protected:
    PackArea2dImpl(const PackArea2dImpl&) = default;

protected:
    // The steps after the tests: the attach line, the front line, the mass
    // limit and the distance; null only when the attach line refuses.
    Ptr<IBoxPos2d> PlaceTested(Polyline2d::iterator corner, const Ptr<IBoxPos2d>& box, const Ptr<IItem2d>& item,
                               const UShort& direction, const UShort& orientation);

private:
    void CopyStateInto(PackArea2dImpl& to) const;
    // The read-only tests of a front-line corner, as a candidate copy of
    // this area would run them; the box when they pass.
    Ptr<IBoxPos2d> TestFrontCorner(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                                   const UShort& orientation);

    // The tests FindPlace runs at a closing-line corner, on this area's lists
    // with the split only imagined.
    bool ClosingCornerFits(const ULong& corner, const IItem2d& item, const UShort& direction,
                           const UShort& orientation);

    mutable bool distance_pending_ = false;

    // What a hold lays out: the closed outline, its bounds and square, the
    // direction each front corner refuses, where each closing point projects
    // onto the front line, and the sizes of the item last tested.
    struct StepOutline {
        static constexpr std::size_t kNoSplit = static_cast<std::size_t>(-1);
        static constexpr int kRefusesNone = -1;

        bool held = false;
        // The lines the layout was made of, as the area handed them out.
        const Polyline2d* front = nullptr;
        const Polyline2d* closing = nullptr;
        const Polyline2d* attach = nullptr;
        std::size_t front_size = 0;
        std::size_t closing_size = 0;
        std::vector<OutlinePoint> closed;
        std::vector<int> refused;
        std::vector<std::size_t> split_after;
        std::vector<OutlinePoint> split_point;
        OutlinePoint least, most;
        double square = 0.0;

        const IItem2d* item = nullptr;
        bool square_fits = false;
        unsigned sizes_known = 0;
        // Per turn (bit 0 of the orientation, all that the rectangle reads):
        // the sizes along x and y that move the corner back, and the extents
        // from the near corner to the far one.
        Long back[2][2] = {};
        Long extent[2][2] = {};

        void Build(PackArea2dImpl& area);
        // Held, and the lines still of the sizes it was laid out for.
        bool Fresh() const { return held && front->size() == front_size && closing->size() == closing_size; }
        void TakeItem(const IItem2d& item);
        // The placed rectangle's corners, as PlacedCorners gives them.
        void Corners(const OutlinePoint& corner, UShort direction, UShort orientation, OutlinePoint& lo,
                     OutlinePoint& hi);
        bool Within(const OutlinePoint& lo, const OutlinePoint& hi) const
        {
            return least.x <= lo.x && least.y <= lo.y && hi.x <= most.x && hi.y <= most.y;
        }
    };
    // Copies of an area start without a hold.
    struct StepSlot {
        StepOutline outline;
        StepSlot() = default;
        StepSlot(const StepSlot&) {}
        StepSlot& operator=(const StepSlot&) { return *this; }
    };
    StepSlot step_;

    Ptr<IBoxPos2d> TestHeldFrontCorner(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                                       const UShort& orientation);
    bool HeldClosingCornerFits(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                               const UShort& orientation);
};

// The largest distance between two points of the two lists, truncated; 0
// when either holds fewer than two points.
ULong MaxPointDistance(const Polyline2d& a, const Polyline2d& b);

}  // namespace KESL::Q6D
