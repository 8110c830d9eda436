/*
 * Turns check findings, and axle limits exceeded by empty vehicles, into lines of text.
 * CheckBreakLines filters the findings through NamedBreaks, puts the heading first and has Line
 * word each listed one, with NameOf supplying the name and position of a box. Formats from the
 * caller are first checked against the built-in ones, because the argument lists are fixed here.
 * Nothing is kept between calls.
 */
#include "app/solution/sol_notes.h"

#include "core/format.h"
#include "placement/box_pos.h"
#include "result/placement_breaks.h"

using KESL::Q6D::IBoxPos3d;
using KESL::Q6D::PlacementBreak;
using KESL::Q6D::PlacementBreaks;

namespace {

constexpr std::size_t kLineSize = 2048;

struct Named {
    std::string name;
    long x = 0, y = 0, z = 0;
};

// A null box gives an empty name at 0, 0, 0, and a box without an item keeps its position, so the
// line can still be written.
Named NameOf(const Ptr<IBoxPos3d>& box)
{
    Named named;
    if (!box) return named;
    if (const Ptr<KESL::Q6D::IItem> item = box->GetItem()) named.name = item->GetName();
    const KESL::Q6D::tPointNd<KESL::Long, 3> at = box->GetPos();
    named.x = static_cast<long>(at[0]);
    named.y = static_cast<long>(at[1]);
    named.z = static_cast<long>(at[2]);
    return named;
}

// One text of the list: the language's when it takes the built-in one's
// arguments, else the built-in one.
const char* Format(const std::string* texts, int k)
{
    return KESL::CheckedPrintfFormat(texts[k].c_str(), kCheckTextDefaults[k]);
}

std::string Line(const PlacementBreak& b, const std::string* texts)
{
    const std::string vehicle = b.element ? b.element->GetName() : std::string();
    const Named box = NameOf(b.box);
    switch (b.kind) {
    case PlacementBreak::kOrientation:
    case PlacementBreak::kOutside:
    case PlacementBreak::kTipping: {
        // These three kinds take the same arguments, so only the text index differs: 1, 2 or 7.
        const int k = b.kind == PlacementBreak::kOrientation ? 1 : b.kind == PlacementBreak::kOutside ? 2 : 7;
        return KESL::FormatC(kLineSize, Format(texts, k), vehicle.c_str(), box.name.c_str(), box.x, box.y, box.z);
    }
    case PlacementBreak::kOverlap: {
        const Named other = NameOf(b.other);
        return KESL::FormatC(kLineSize, Format(texts, 3), vehicle.c_str(), box.name.c_str(), box.x, box.y, box.z,
                             other.name.c_str(), other.x, other.y, other.z);
    }
    case PlacementBreak::kPress:
        return KESL::FormatC(kLineSize, Format(texts, 4), vehicle.c_str(), box.name.c_str(), box.x, box.y, box.z,
                             b.load, b.limit);
    case PlacementBreak::kAxle:
        return KESL::FormatC(kLineSize, Format(texts, b.axle == 1 ? 5 : 6), vehicle.c_str(), b.load, b.limit);
    case PlacementBreak::kUnchecked: break;
    }
    return {};
}

}  // namespace

PlacementBreaks NamedBreaks(const PlacementBreaks& breaks)
{
    PlacementBreaks named;
    for (const PlacementBreak& b : breaks)
        if (b.kind != PlacementBreak::kUnchecked) named.push_back(b);
    return named;
}

std::vector<std::string> CheckBreakLines(const PlacementBreaks& breaks, const std::string* texts)
{
    std::vector<std::string> lines;
    const PlacementBreaks named = NamedBreaks(breaks);
    if (named.empty()) return lines;
    // The heading is copied, not used as a format, so a percent sign in it stays as written.
    lines.push_back(texts[0]);
    for (std::size_t i = 0; i < named.size() && i < kListedBreaks; ++i) lines.push_back(Line(named[i], texts));
    // With 13 named findings the result is the heading, ten lines and a count of 3; with exactly
    // ten there is no count line.
    if (named.size() > kListedBreaks)
        lines.push_back(KESL::FormatC(kLineSize, Format(texts, 8), static_cast<unsigned long>(named.size() - kListedBreaks)));
    return lines;
}

std::vector<std::string> EmptyAxleLines(const KESL::Q6D::VehicleList* vehicles, const KESL::Q6D::PackAlgPtr& alg,
                                        const std::string* texts)
{
    std::vector<std::string> lines;
    if (!vehicles) return lines;
    for (const Ptr<KESL::Q6D::IVehicle>& v : *vehicles) {
        // The null test has to stay first, as the other two dereference v.
        if (!v || v->GetQuantity() == 0 || !KESL::Q6D::AxleLimitsInForce(*v, alg)) continue;
        for (const KESL::Q6D::AxleOverload& a : KESL::Q6D::EmptyAxleOverloads(*v)) {
            // Axle 1 takes text 0, any other value text 1; the same index picks the built-in
            // format it is checked against.
            const int k = a.axle == 1 ? 0 : 1;
            lines.push_back(KESL::FormatC(kLineSize, KESL::CheckedPrintfFormat(texts[k].c_str(), kEmptyAxleDefaults[k]),
                                          a.vehicle.c_str(), a.load, a.limit));
        }
    }
    return lines;
}
