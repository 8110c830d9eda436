#pragma once
// The manager of freight cars, loaded through a door in the side wall at low
// y. The car is filled in four zones, one after another, each plane on top
// of the last one of its zone:
//   0 low end    from the car's lower x end to the door
//   1 high end   from the door to the upper x end, kept to the far corner
//   2 door zone  the span the ends left free, from door_area deep to the far wall
//   3 door area  the same span, from the door wall to the door zone's load
// A zone list ends with a null once the zone is closed; the closed count of
// the base is the current zone, 4 once every zone is finished, and the plane
// list then ends with a null as well.
#include <list>
#include <string>

#include "managers/pack_manager.h"
#include "pack3d/plane.h"

namespace KESL::Q6D {

using ZoneList = std::list<Ptr<IPackedSet>>;

// Over the entries that hold boxes, closing nulls skipped: the largest upper
// coordinate, never below 0, and the smallest lower one, 0 without any.
Long ListMaxCoord(const ZoneList& list, UShort axis);
Long ListMinCoord(const ZoneList& list, UShort axis);

class PackManagerWagon : public virtual PackManagerImpl {
public:
    PackManagerWagon() = default;

    KESL_CLASS_HEAD(PackManagerWagon, "PackManagerWagon")

    // Sorts the plane list into the zones and closes the zones before the
    // last one in use; nothing without a vehicle.
    bool AfterRead() override;
    // Goes on from a stored result in the zone it ended in, else starts with
    // a plane on the low end.
    bool Attach(const Ptr<IVehicle>& source, double fill, UShort axis) override;
    // The last entry of the plane list; null once finished.
    Ptr<IPackArea3d> CurrentArea() override;
    void NextPlane() override;
    // The box of the current zone, or null.
    Ptr<IBox> FreeArea() override;
    // Into the plane list, and into its zone's list unless null.
    void AddPackedSet(const Ptr<IPackedSet>& set) override;
    // The ends along x plus the door zone and the door area across.
    Long GetLength() const override;
    // The depth: door_area, at most the width of the vehicle.
    ULong GetDoorArea() const override;
    void SetDoorArea(const ULong& area) override { door_area = area; }
    Long GetZone(const Ptr<IPackedSet>& set) const override;
    UShort GetStage() const override { return closed; }
    // Gives every set its zone's box as its bounding box.
    void FitPlanesToZones();
    void Detach() override;
    // door_area and the base part; the zones are rebuilt by the copy's next
    // Attach or AfterRead.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    ZoneList low_end_list;
    ZoneList high_end_list;
    ZoneList door_zone_list;
    ZoneList door_area_list;
    ULong door_area = 500;

    KESL_STORAGE_BEGIN(PackManagerWagon, PackManagerImpl)
    KESL_FIELD(door_area)
    KESL_STORAGE_END()

    // The list of a zone; 3 and above give the door area's.
    ZoneList& Zone(UShort zone);

private:
    void ClearZones();
    // The door's span along x, held within the car's.
    void DoorSpan(Long& low, Long& high) const;
    // The x span of the door zone and the door area.
    void MiddleSpan(Long& low, Long& high) const;
    // Makes the zone current; a zone without a box or room is closed at once.
    void OpenZone(UShort zone);
    // A plane on the current zone's box beside border; without a box the
    // zone is closed instead.
    void BuildOnBox(const Ptr<IPlane>& border);
    void Append(const Ptr<PlaneImpl>& plane);
    void CloseZoneAndGoOn(ZoneList& list);
};

}  // namespace KESL::Q6D
