/*
 * Fills a car zone by zone, stacking planes in the zone that the base's closed counter names.
 * Attach starts or resumes the run; NextPlane reads the ends of the zone lists, then adds a plane
 * or closes the zone and moves on. FreeArea sizes a zone's box from closed and from the loads
 * already in the lists, so closed must be set before it is called. A plane sits both in the base's
 * plane list and in a zone list, and AfterRead rebuilds the zone lists from the plane list by
 * position.
 */
#include "managers/pack_manager_wagon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace KESL::Q6D {

namespace {
constexpr UShort kLowEnd = 0;
constexpr UShort kHighEnd = 1;
constexpr UShort kDoorZone = 2;
constexpr UShort kDoorArea = 3;
constexpr UShort kFinished = 4;

// An empty list is a zone not yet started, not a closed one; NextPlane depends on the difference.
bool IsClosed(const ZoneList& list) { return !list.empty() && !list.back(); }

// size × f toward zero; a negative fraction leaves nothing rather than
// wrapping to a huge size.
ULong Scaled(double size, double f)
{
    const double v = std::trunc(size * f);
    // Negated so that NaN ends up as 0 too.
    if (!(v > 0.0)) return 0;
    return v >= 4294967295.0 ? 4294967295u : static_cast<ULong>(v);
}

// Passes over closing nulls and sets without boxes, so that neither moves a zone's measured
// extent.
template <class F>
void ForEachFilled(const ZoneList& list, F f)
{
    for (const Ptr<IPackedSet>& set : list)
        if (set && set->Size() > 0) f(*set);
}

Long Clamp(Long v, Long low, Long high) { return std::max(low, std::min(high, v)); }

// from..to as a size, in unsigned 32 bits.
ULong Span(Long from, Long to) { return static_cast<ULong>(to) - static_cast<ULong>(from); }

// Differences summed in 32 bits, wrapping as the stored lengths always did.
ULong Extent(const ZoneList& list, UShort axis)
{
    return static_cast<ULong>(ListMaxCoord(list, axis)) - static_cast<ULong>(ListMinCoord(list, axis));
}
}  // namespace

Long ListMaxCoord(const ZoneList& list, UShort axis)
{
    Long most = 0;
    ForEachFilled(list, [&](const IPackedSet& set) { most = std::max(most, set.MaxCoord(axis)); });
    return most;
}

Long ListMinCoord(const ZoneList& list, UShort axis)
{
    // Without the flag the start value 0 would win over positive coordinates.
    bool any = false;
    Long least = 0;
    ForEachFilled(list, [&](const IPackedSet& set) {
        const Long c = set.MinCoord(axis);
        least = any ? std::min(least, c) : c;
        any = true;
    });
    return least;
}

ZoneList& PackManagerWagon::Zone(UShort zone)
{
    switch (zone) {
    case kLowEnd:
        return low_end_list;
    case kHighEnd:
        return high_end_list;
    case kDoorZone:
        return door_zone_list;
    default:
        return door_area_list;
    }
}

void PackManagerWagon::ClearZones()
{
    low_end_list.clear();
    high_end_list.clear();
    door_zone_list.clear();
    door_area_list.clear();
}

void PackManagerWagon::DoorSpan(Long& low, Long& high) const
{
    // Door data that reach past an end of the car are held to the car, so
    // that no end zone gets a negative length.
    const Long minX = IBox::MinCoord(*vehicle, 0), maxX = IBox::MaxCoord(*vehicle, 0);
    low = Clamp(DoorMinX(*vehicle), minX, maxX);
    // A door whose ends are swapped gives an empty span here, not a negative one.
    high = std::max(low, Clamp(DoorMaxX(*vehicle), minX, maxX));
}

void PackManagerWagon::MiddleSpan(Long& low, Long& high) const
{
    // A 0 stands for no load, and the car's own end takes its place. Low loads up to 4000 and high
    // ones from 9000 give the span 4000 to 9000, even if the door itself is only 5000 to 8000.
    low = ListMaxCoord(low_end_list, 0);
    if (low == 0) low = IBox::MinCoord(*vehicle, 0);
    high = ListMinCoord(high_end_list, 0);
    if (high == 0) high = IBox::MaxCoord(*vehicle, 0);
    // Ends whose loads overlap leave the door's own span.
    if (low >= high) DoorSpan(low, high);
}

ULong PackManagerWagon::GetDoorArea() const
{
    if (!vehicle) return door_area;
    return std::min(vehicle->Size(1), door_area);
}

Long PackManagerWagon::GetZone(const Ptr<IPackedSet>& set) const
{
    if (!vehicle || !set) return kLowEnd;
    Long low = 0, high = 0;
    DoorSpan(low, high);
    // Touching the door's edge still counts as outside: with a door from 5000 to 8000, a set
    // ending at 5000 is low end and one starting at 8000 is high end.
    if (set->MaxCoord(0) <= low) return kLowEnd;
    if (set->MinCoord(0) >= high) return kHighEnd;
    const ULong depth = GetDoorArea();
    // Summed in 64 bits, as position plus depth may leave the 32-bit range. Just the set's lower y
    // decides, so a set that begins in the door area and reaches beyond it still belongs there.
    if (depth > 0 && std::int64_t{set->MinCoord(1)} < std::int64_t{IBox::MinCoord(*vehicle, 1)} + depth)
        return kDoorArea;
    return kDoorZone;
}

Ptr<IBox> PackManagerWagon::FreeArea()
{
    if (closed >= kFinished || !vehicle) return Ptr<IBox>();
    const ULong L = vehicle->Size(0), W = vehicle->Size(1), H = vehicle->Size(2);
    const double floor = vehicle->Area();
    // The door's shares of the car are undefined without length or floor:
    // no zone is offered, so such a car is finished at once.
    if (L == 0 || floor == 0.0) return Ptr<IBox>();

    double f[3];
    GetFillFractions(f);
    const double ax = f[0], ay = f[1], az = f[2], share = ax * ay;
    const ULong w = vehicle->GetDoorWidth();
    const ULong d = GetDoorArea();
    // The ends offer 1 - s1 of the floor, and everything but the door area 1 - s2. For length
    // 12000, door width 3000, depth 500 and floor 30000000, that is 0.75 and 0.95: a share of 0.5
    // needs the ends alone, 0.9 opens the door zone, 0.97 the door area as well.
    const double s1 = static_cast<double>(w) / L;
    const double s2 = static_cast<double>(d) * w / floor;
    const tPointNd<Long, 3> pos = vehicle->GetPos();
    const Long minX = pos[0], minY = pos[1];
    const Long maxX = IBox::MaxCoord(*vehicle, 0), maxY = IBox::MaxCoord(*vehicle, 1);

    ULong h = 0;
    if (az > 1000.0) {
        // Two heights in one value: the ends' share in the thousands, the
        // middle zones' in the fraction.
        const double i = std::trunc(az);
        // An az of 1750.5 gives the ends three quarters of H and the middle zones half of it.
        h = closed < kDoorZone ? Scaled(H, (i - 1000.0) * 0.001) : Scaled(H, az - i);
    } else if (az > 1.0 && az <= 2.0) {
        h = H;
    } else {
        h = Scaled(H, az);
    }

    Ptr<tBoxImpl<3>> box(new tBoxImpl<3>);
    box->vehicle_value = vehicle;
    box->pos_value[2] = pos[2];
    Long low = 0, high = 0;
    DoorSpan(low, high);
    switch (closed) {
    case kLowEnd:
    case kHighEnd: {
        const bool far = closed == kHighEnd;
        ULong length = far ? Span(high, maxX) : Span(minX, low);
        ULong width = W;
        // Ends with more floor than asked for are cut by both fractions; otherwise they are taken
        // whole and the middle zones add the rest.
        if (1.0 - s1 > share) {
            length = Scaled(length, ax);
            width = Scaled(width, ay);
        }
        box->dir_value = far ? kLoadReverse : 0;
        // Anchored to the upper corner, so the position must follow the cut: maxX 12000 with a
        // length of 2000 starts at 10000.
        box->pos_value[0] = far ? static_cast<Long>(static_cast<ULong>(maxX) - length) : minX;
        box->pos_value[1] = far ? static_cast<Long>(static_cast<ULong>(maxY) - width) : minY;
        box->size_value = {length, width, h};
        return box;
    }
    case kDoorZone: {
        // The test of d against W also keeps W - d below from wrapping.
        if (!(1.0 - s1 < share) || d >= W) return Ptr<IBox>();
        MiddleSpan(low, high);
        box->dir_value = kLoadReverse | 1;
        box->pos_value[0] = low;
        box->pos_value[1] = static_cast<Long>(static_cast<ULong>(maxY) - (W - d));
        box->size_value = {Span(low, high), W - d, h};
        return box;
    }
    default: {
        if (!(1.0 - s2 < share) || d == 0) return Ptr<IBox>();
        // The roof rule below would wrap the height of a car without one.
        if (H == 0) return Ptr<IBox>();
        MiddleSpan(low, high);
        // The door area stops where the door zone's load begins; 0 stands for no load there, and
        // the far wall takes over.
        Long farY = ListMinCoord(door_zone_list, 1);
        if (farY == 0) farY = maxY;
        if (vehicle->GetDoorHeight() < h) h = vehicle->GetDoorHeight();
        // The box stands on the floor: reaching the roof, it ends one unit below.
        if (h >= H) h = H - 1;
        box->dir_value = kLoadReverse | 1;
        box->pos_value[0] = low;
        box->pos_value[1] = minY;
        box->size_value = {Span(low, high), farY > minY ? Span(minY, farY) : 0u, h};
        return box;
    }
    }
}

// The zone list is picked by closed, which must already name the plane's zone.
void PackManagerWagon::Append(const Ptr<PlaneImpl>& plane)
{
    const Ptr<IPackedSet> set(plane.get());
    Zone(closed).push_back(set);
    push_back(set);
}

// NextPlane may open the next zone and come back here when that has no room either, so several
// zones can close in one call.
void PackManagerWagon::CloseZoneAndGoOn(ZoneList& list)
{
    list.push_back(Ptr<IPackedSet>());
    NextPlane();
}

void PackManagerWagon::OpenZone(UShort zone)
{
    // Set first, because FreeArea and Append go by it.
    closed = zone;
    const Ptr<IBox> box = FreeArea();
    if (!box || box->Volume() == 0.0) {
        CloseZoneAndGoOn(Zone(zone));
        return;
    }
    Append(MakePtr<PlaneImpl>(box, RemainingTonnage(), Ptr<IPlane>()));
}

void PackManagerWagon::BuildOnBox(const Ptr<IPlane>& border)
{
    // Room is not asked here: a plane that takes nothing closes the zone.
    const Ptr<IBox> box = FreeArea();
    if (!box) {
        CloseZoneAndGoOn(Zone(closed));
        return;
    }
    Append(MakePtr<PlaneImpl>(box, RemainingTonnage(), border));
}

bool PackManagerWagon::Attach(const Ptr<IVehicle>& source, double fraction, UShort axis)
{
    // Zone 0 from the start, so that adopted planes are measured against a box.
    closed = kLowEnd;
    const bool ok = PackManagerImpl::Attach(source, fraction, axis);
    if (ContinuedResult(source)) {
        // Sorting comes first, as the middle zones' boxes in FitPlanesToZones depend on the sorted
        // loads. NextPlane then finds the zone to resume from the lists.
        AfterRead();
        FitPlanesToZones();
        if (ok) NextPlane();
        return ok;
    }
    ClearZones();
    BuildOnBox(Ptr<IPlane>());
    return ok;
}

Ptr<IPackArea3d> PackManagerWagon::CurrentArea()
{
    if (empty()) return Ptr<IPackArea3d>();
    return Ptr<IPackArea3d>(dynamic_cast<IPackArea3d*>(back().get()));
}

void PackManagerWagon::NextPlane()
{
    // There is no plane to go on from, or the final null is already in place.
    if (empty() || !back()) return;
    const bool c0 = IsClosed(low_end_list), c1 = IsClosed(high_end_list), c2 = IsClosed(door_zone_list);
    const bool ends = c0 && c1, allButArea = ends && c2;
    if (allButArea && (IsClosed(door_area_list) || door_area == 0)) {
        push_back(Ptr<IPackedSet>());
        closed = kFinished;
        return;
    }
    // Tested from the last zone back: a zone is opened here once those before it are closed and it
    // has no entry yet.
    if (allButArea && door_area_list.empty()) return OpenZone(kDoorArea);
    if (ends && door_zone_list.empty()) return OpenZone(kDoorZone);
    if (c0 && high_end_list.empty()) return OpenZone(kHighEnd);
    if (low_end_list.empty()) return OpenZone(kLowEnd);

    closed = allButArea ? kDoorArea : ends ? kDoorZone : c0 ? kHighEnd : kLowEnd;
    ZoneList& list = Zone(closed);
    if (list.empty()) return OpenZone(closed);
    const Ptr<IPlane> last(dynamic_cast<IPlane*>(list.back().get()));
    // A set of another kind ends its zone: nothing can stand on it.
    if (!last) return CloseZoneAndGoOn(list);
    if (last->Size() > 0) {
        Append(MakePtr<PlaneImpl>(last, RemainingTonnage(), Ptr<IPlane>()));
        return;
    }
    // Given up: it leaves the zone but stays in the plane list.
    list.pop_back();
    // If an empty plane B stood on A, the next plane goes beside A at A's level: on A's own base,
    // or on the zone's box when A has none. An empty plane with nothing beneath it closes the
    // zone.
    const Ptr<IPlane> below = last->GetBottom();
    if (!below) return CloseZoneAndGoOn(list);
    if (const Ptr<IPlane> base = below->GetBottom())
        Append(MakePtr<PlaneImpl>(base, RemainingTonnage(), below));
    else
        BuildOnBox(below);
}

void PackManagerWagon::AddPackedSet(const Ptr<IPackedSet>& set)
{
    // The zone follows from the set's position, not from closed, so the current zone stays as it
    // is.
    push_back(set);
    if (set) Zone(static_cast<UShort>(GetZone(set))).push_back(set);
}

bool PackManagerWagon::AfterRead()
{
    if (!vehicle) return true;
    // Cleared first, so that a repeated call does not list the sets twice.
    ClearZones();
    closed = kLowEnd;
    for (const Ptr<IPackedSet>& set : GetListConst())
        if (set) Zone(static_cast<UShort>(GetZone(set))).push_back(set);
    const Ptr<IPackedSet> marker;
    // The nulls must come after the sorting, since IsClosed looks at the last entry. With sets in
    // the door area, the three other zones are closed and NextPlane goes on in the door area.
    if (!door_area_list.empty()) {
        low_end_list.push_back(marker);
        high_end_list.push_back(marker);
        door_zone_list.push_back(marker);
    } else if (!door_zone_list.empty()) {
        low_end_list.push_back(marker);
        high_end_list.push_back(marker);
    }
    return true;
}

void PackManagerWagon::FitPlanesToZones()
{
    // FreeArea answers for the current zone, so closed is moved through the zones and then put
    // back.
    const UShort current = closed;
    Ptr<IBox> boxes[4];
    for (UShort zone = kLowEnd; zone <= kDoorArea; ++zone) {
        closed = zone;
        boxes[zone] = FreeArea();
    }
    closed = current;
    for (const Ptr<IPackedSet>& set : GetListConst())
        if (set)
            if (const Ptr<IBox>& box = boxes[GetZone(set)]) set->SetVehicle(box);
}

Long PackManagerWagon::GetLength() const
{
    // Low loads over x 0 to 4000, high ones over 9000 to 12000 and a door zone over y 500 to 2400
    // give 4000 + 3000 + 1900 = 8900.
    ULong length = Extent(low_end_list, 0) + Extent(high_end_list, 0) + Extent(door_zone_list, 1);
    if (!door_area_list.empty() && door_area_list.front()) length += Extent(door_area_list, 1);
    return static_cast<Long>(length);
}

void PackManagerWagon::Detach()
{
    ClearZones();
    PackManagerImpl::Detach();
}

Root* PackManagerWagon::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackManagerWagon> copy(*this, map, target);
    // Copying onto itself must stop here, or ClearZones would empty this manager's own zones.
    if (copy.get() == this) return copy.get();
    copy->door_area = door_area;
    // A reused target must not keep zones of planes it no longer holds.
    copy->ClearZones();
    PackManagerImpl::Clone(map, copy.get());
    return copy.Record();
}

}  // namespace KESL::Q6D
