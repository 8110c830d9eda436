#pragma once
// What the Resume page says above the summary: what a result that failed its
// check breaks (the vehicle and axle, the box or the two boxes, with the
// load and the limit), and the warnings of the run that speak of its plan.
// Each text is the language's once applied, the built-in one before.
#include <string>
#include <vector>

#include "app/calc/log_texts.h"
#include "job/left_reasons.h"
#include "model/vehicle_list.h"
#include "result/placement_breaks.h"

// The findings' texts: the heading, then one format per kind of finding
// (the vehicle's name first, each box as its name and x, y, z), then the
// count of those not listed.
inline constexpr int kCheckTextCount = 9;
inline constexpr const char* kCheckTextKeys[kCheckTextCount] = {
    "_CheckBroken", "_CheckOrientation", "_CheckOutside", "_CheckOverlap", "_CheckPress",
    "_CheckAxleFront", "_CheckAxleBack", "_CheckTipping", "_CheckMore"};
inline constexpr const char* kCheckTextDefaults[kCheckTextCount] = {
    "This plan breaks a rule of its task:",
    "%s, box \"%s\" at %ld, %ld, %ld is turned in a way its item does not allow.",
    "%s, box \"%s\" at %ld, %ld, %ld is not wholly inside the vehicle.",
    "%s, boxes \"%s\" at %ld, %ld, %ld and \"%s\" at %ld, %ld, %ld overlap.",
    "%s, box \"%s\" at %ld, %ld, %ld carries %.1f kg where its press limit is %.1f kg.",
    "%s, the front axle carries %.1f kg, over its limit of %.1f kg.",
    "%s, the back axle carries %.1f kg, over its limit of %.1f kg.",
    "%s, box \"%s\" at %ld, %ld, %ld would tip: its own mass and all it carries act outside what it stands on.",
    "%lu more findings."};
// Findings listed before the count of the others.
inline constexpr std::size_t kListedBreaks = 10;

// A vehicle over an axle limit when empty is not loaded: one format per
// axle (the vehicle's name, the empty load, the limit).
inline constexpr int kEmptyAxleTextCount = 2;
inline constexpr const char* kEmptyAxleKeys[kEmptyAxleTextCount] = {"_EmptyAxleFront", "_EmptyAxleBack"};
inline constexpr const char* kEmptyAxleDefaults[kEmptyAxleTextCount] = {
    "%s is not loaded: empty, its front axle carries %.1f kg, over its limit of %.1f kg.",
    "%s is not loaded: empty, its back axle carries %.1f kg, over its limit of %.1f kg."};

// The findings that name a limit or a place; a check that failed for none
// of them failed for another reason (counts, or a load that could not be
// looked at).
KESL::Q6D::PlacementBreaks NamedBreaks(const KESL::Q6D::PlacementBreaks& breaks);

// The lines of the findings (the heading first; none without findings),
// from texts in the order of kCheckTextKeys; windows-1251.
std::vector<std::string> CheckBreakLines(const KESL::Q6D::PlacementBreaks& breaks, const std::string* texts);

// A line for each axle over its limit of each vehicle of the list (null for
// none) that the axle rule of alg keeps and that is over it when empty, from
// texts in the order of kEmptyAxleKeys; windows-1251.
std::vector<std::string> EmptyAxleLines(const KESL::Q6D::VehicleList* vehicles, const KESL::Q6D::PackAlgPtr& alg,
                                        const std::string* texts);
