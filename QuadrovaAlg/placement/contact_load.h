#pragma once
// How a load on a box comes down on what the box stands on. A box is taken
// as rigid on a bed that gives evenly, so the pressure under it is linear
// across its contact: the reactions balance the load in force and in moment
// about both horizontal axes. A load near one end of a box thus presses most
// on the support at that end, and a box bridging two supports presses on
// each so that it balances, not by their areas alone.
#include <cstddef>
#include <vector>

#include "core/types.h"

namespace KESL::Q6D {

class IBoxPos3d;

// A force along the height with its first moments (force times x, times y),
// so that loads add by adding their fields and the point they act at is
// (mx / force, my / force).
struct VerticalLoad {
    double force = 0.0;
    double mx = 0.0;
    double my = 0.0;

    VerticalLoad& operator+=(const VerticalLoad& o)
    {
        force += o.force;
        mx += o.mx;
        my += o.my;
        return *this;
    }
};

// One rectangle of contact on the floor plan.
struct ContactRect {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    double Area() const { return (x1 - x0) * (y1 - y0); }
};

// The share of the load each contact rectangle takes, in the order given;
// they add up to the load. Empty rectangles take nothing; without any area
// nothing is spread and every share is zero.
void SpreadOnContacts(const std::vector<ContactRect>& contacts, const VerticalLoad& load,
                      std::vector<VerticalLoad>& shares);

// As SpreadOnContacts, but no contact pulls: while a share is negative, the
// contact of the most negative one takes none and the others are spread
// again. The shares still add up to the load, and balance its moments as far
// as the contacts left can.
void SpreadPushing(const std::vector<ContactRect>& contacts, const VerticalLoad& load,
                   std::vector<VerticalLoad>& shares);

// The point the load acts at lies in the convex hull of the contacts' areas,
// or no farther than slack outside it. Contacts without area (an edge, a
// corner) span nothing, so a load on those alone, or on none, lies outside.
bool LoadWithinContacts(const std::vector<ContactRect>& contacts, const VerticalLoad& load, double slack);

// A box of a stack as the loads see it.
struct StackBox {
    Long low[3] = {0, 0, 0};
    Long high[3] = {0, 0, 0};
    VerticalLoad own;      // its own mass at its centre of mass
    VerticalLoad carried;  // what rests on it, filled in by SpreadDownward
    bool tips = false;     // set by SpreadDownwardPushing only
};

// A placed box's own mass at its centre of mass.
VerticalLoad OwnLoad(const IBoxPos3d& box);
// A placed box with its extents and its own load, nothing carried yet.
StackBox StackBoxOf(const IBoxPos3d& box);

// Every box hands its own load and all it carries to the boxes whose tops
// meet its foot, highest first, so that each box ends with all that rests
// on it. Boxes with nothing beneath (the floor, or outside the set) keep
// their load.
void SpreadDownward(std::vector<StackBox>& boxes);

// The result check's weighing: as SpreadDownward, but with SpreadPushing, so
// that no box beneath pulls; and a box whose foot is above the floor is
// marked to tip where its load (its own and all it carries) lies outside
// the hull of its contacts (LoadWithinContacts, within kTipSlack), as one
// resting on edges only or on nothing does.
void SpreadDownwardPushing(std::vector<StackBox>& boxes, Long floor);
// The engine's centres of mass stand at whole millimetres.
inline constexpr double kTipSlack = 1.0;

}  // namespace KESL::Q6D
