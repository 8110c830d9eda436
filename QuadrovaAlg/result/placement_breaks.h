#pragma once
// What the result check finds wrong with packed vehicles, each finding with
// what names it to the planner: the box or the two boxes and where they
// stand, or the axle, with the load and the limit. An element passes the
// placement check exactly when its list is empty.
#include <vector>

#include "model/pack_alg_if.h"
#include "result/pack_result_element.h"

namespace KESL::Q6D {

class PackResult;

struct PlacementBreak {
    enum Kind : Byte {
        // No manager or no vehicle, or a block that is no box in space, has
        // no item of space or an item that may lie on no side: nothing more
        // of the vehicle is looked at.
        kUnchecked,
        // box stands in an orientation its item forbids
        kOrientation,
        // box is not wholly inside the vehicle
        kOutside,
        // box and other share volume
        kOverlap,
        // box carries load kg where its press limit is limit kg
        kPress,
        // axle (1 front, 2 back) carries load kg over its limit of limit kg
        kAxle,
        // box, above the floor, would tip: its own mass and all it carries
        // act outside what it stands on
        kTipping,
    };
    Kind kind = kUnchecked;
    // The element found so; set by the result's list only.
    Ptr<PackResultElement> element;
    Ptr<IBoxPos3d> box;
    Ptr<IBoxPos3d> other;
    UShort axle = 0;
    double load = 0.0;
    double limit = 0.0;
};
using PlacementBreaks = std::vector<PlacementBreak>;

// The algorithm holds the vehicle's axles to their limits, as its axle pass
// does: axle loads in force, the plain layer kind of algorithm, and axle data
// with a limit. Without an algorithm nothing is switched off.
bool AxleLimitsInForce(const IVehicle& vehicle, const PackAlgPtr& alg);

// Every finding on one packed vehicle: orientations and places box by box,
// then the overlapping pairs (the first kMostOverlaps of them), the boxes
// over their press limits (FindPressBreaks), the boxes that would tip
// (FindTippingBoxes), and each axle over its limit where the algorithm
// keeps axle limits and the empty vehicle holds them.
PlacementBreaks FindPlacementBreaks(const PackResultElement& element, const PackAlgPtr& alg);
inline constexpr std::size_t kMostOverlaps = 1000;

// The findings of every element of the result, in element order, each
// naming its element.
PlacementBreaks FindPlacementBreaks(const PackResult& result, const PackAlgPtr& alg);

}  // namespace KESL::Q6D
