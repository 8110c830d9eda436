#include "pack3d/plane.h"

#include <algorithm>
#include <vector>

#include "geometry/crank.h"
#include "model/vehicle_if.h"
#include "pack3d/plane_set_element.h"
#include "placement/block_if.h"
#include "placement/packed_set.h"

namespace KESL::Q6D {

namespace {

// The floor corners (masks of IBox::Corner) of the wall a box is filled
// from and of the wall opposite, per direction code; front then closing
// runs clockwise around the floor.
struct Walls {
    Byte front[2];
    Byte closing[2];
};

const Walls* WallsOf(UShort code)
{
    static const Walls kX0{{0, 2}, {3, 1}}, kY0{{1, 0}, {2, 3}}, kX1{{3, 1}, {0, 2}}, kY1{{2, 3}, {1, 0}};
    switch (code) {
    case 0: return &kX0;
    case 1: return &kY0;
    case 0x8000: return &kX1;
    case 0x8001: return &kY1;
    default: return nullptr;
    }
}

UShort AxisOf(UShort code) { return code >= 0x8000 ? static_cast<UShort>(code - 0x8000) : code; }

tPointNd<Long, 2> FloorCorner(const IBox& box, Byte mask)
{
    const tPointNd<Long, 3> c = IBox::Corner(box, mask);
    return tPointNd<Long, 2>(c[0], c[1]);
}

// Appends the two corners of a wall; false for a code without walls.
bool AppendWall(Polyline2d& line, const IBox& box, bool front)
{
    const Walls* walls = WallsOf(box.GetDir());
    if (!walls) return false;
    for (Byte mask : front ? walls->front : walls->closing) line.push_back(OutlinePoint(FloorCorner(box, mask)));
    return true;
}

PlaneImpl* AsPlane(const Ptr<IPackArea2d>& p) { return p ? dynamic_cast<PlaneImpl*>(p.get()) : nullptr; }

}  // namespace

PlaneImpl::PlaneImpl() : PackArea2dImpl(-1.0) {}

PlaneImpl::PlaneImpl(const Ptr<IBox>& box, const double& massLimit, const Ptr<IPlane>& border)
    : PackArea2dImpl(massLimit), border_plane(border), vehicle(box)
{
    if (const Ptr<IBox> own = GetVehicle()) direction = AxisOf(own->GetDir());
    BuildOutline();
    PackArea2dImpl::Recalc();
}

PlaneImpl::PlaneImpl(const Ptr<IPlane>& bottom, const double& massLimit, const Ptr<IPlane>& border)
    : PackArea2dImpl(massLimit), bottom_plane(bottom), border_plane(border)
{
    if (bottom_plane) direction = bottom_plane->GetDirection();
    BuildOutline();
    PackArea2dImpl::Recalc();
}

// --- the outline -----------------------------------------------------------

bool PlaneImpl::BuildOutline()
{
    if (bottom_plane) {
        const Polyline2d* front = bottom_plane->GetOutline();
        const Polyline2d* closing = bottom_plane->GetFarBoundary();
        if (!front || !closing || front->size() < 2 || closing->size() < 2) return false;
    }
    if (!BuildFront() || !BuildClosing()) return false;
    point_list3.clear();
    base_outline = point_list1;
    return true;
}

bool PlaneImpl::BuildFront()
{
    // A copy takes the points and the label of its source.
    const Polyline2d* source = nullptr;
    if (border_plane)
        source = border_plane->GetOutline();
    else if (bottom_plane)
        source = bottom_plane->GetBaseOutline();
    if (source) {
        point_list1 = *source;
        return true;
    }
    point_list1.clear();
    return !border_plane && !bottom_plane && vehicle && AppendWall(point_list1, *vehicle, true);
}

bool PlaneImpl::BuildClosing()
{
    if (bottom_plane) {
        // Around what the plane beneath has filled: out to one end of its
        // closing line, back along its front, out to the other end.
        const Polyline2d* front = bottom_plane->GetOutline();
        const Polyline2d* closing = bottom_plane->GetFarBoundary();
        if (!front || !closing || closing->empty()) {
            point_list2.clear();
            return false;
        }
        Polyline2d line(*front);
        line.reverse();
        line.push_front(closing->front());
        line.push_back(closing->back());
        SimplifyOutline(line);
        point_list2 = std::move(line);
        return true;
    }
    point_list2.clear();
    return vehicle && AppendWall(point_list2, *vehicle, false);
}

bool PlaneImpl::CutChainCycle()
{
    // Level, heights and press go down the bottom planes; the box chain goes
    // down them too, else to the border plane, until a plane has a box.
    std::vector<const PlaneImpl*> passed;
    const auto cutIn = [&](bool boxChain) {
        passed.clear();
        for (PlaneImpl* p = this;;) {
            passed.push_back(p);
            if (boxChain && p->vehicle) return false;
            Ptr<IPlane>& next = p->bottom_plane || !boxChain ? p->bottom_plane : p->border_plane;
            auto* q = next ? dynamic_cast<PlaneImpl*>(next.get()) : nullptr;
            if (!q) return false;
            if (std::find(passed.begin(), passed.end(), q) == passed.end()) {
                p = q;
                continue;
            }
            // The plane led back to may be held by nothing else (a plane
            // read on the stack): the cut must not destroy it.
            Root* target = q;
            target->AddRef();
            next = nullptr;
            target->DecRef();
            return true;
        }
    };
    const bool bottoms = cutIn(false);
    const bool boxes = cutIn(true);
    return bottoms || boxes;
}

bool PlaneImpl::Recalc()
{
    const bool cut = CutChainCycle();
    bool built = false;
    if (const Ptr<IBox> box = GetVehicle()) {
        direction = AxisOf(box->GetDir());
        built = BuildOutline();
        for (const Ptr<BoxPos3dImpl>& b : Elements()) {
            if (!built) break;
            if (b && !AttachBox(Ptr<IBoxPos3d>(b.get()))) built = false;
        }
    } else {
        point_list1.clear();
        point_list2.clear();
    }
    PackArea2dImpl::Recalc();
    return built && !cut;
}

double PlaneImpl::OccupiedArea() const
{
    double sum = 0.0;
    for (const Ptr<BoxPos3dImpl>& b : Elements())
        if (b) sum += static_cast<double>(IBoxPos3d::SizeAlong(*b, 0)) * IBoxPos3d::SizeAlong(*b, 1);
    return sum;
}

double PlaneImpl::GetSquareUpTo(const Ptr<IBox>& box)
{
    const Walls* walls = vehicle ? WallsOf(vehicle->GetDir()) : nullptr;
    const bool ownBox = box && vehicle && IBox::Corner(*box, 0) == IBox::Corner(*vehicle, 0) &&
                        IBox::Corner(*box, 3) == IBox::Corner(*vehicle, 3);
    if (!walls || !box || ownBox) return OutlineSquare(*GetOutline(), point_list2);
    return OutlineSquareWithSegment(*GetOutline(), FloorCorner(*box, walls->closing[0]),
                                    FloorCorner(*box, walls->closing[1]));
}

// --- the chain -------------------------------------------------------------

Ptr<IBox> PlaneImpl::GetVehicle() const
{
    if (vehicle) return vehicle;
    if (bottom_plane) return bottom_plane->GetVehicle();
    if (border_plane) return border_plane->GetVehicle();
    return Ptr<IBox>();
}

void PlaneImpl::SetVehicle(const Ptr<IBox>& box)
{
    if (!vehicle) return;
    vehicle = box;
    point_list2.clear();
    if (vehicle) AppendWall(point_list2, *vehicle, false);
    PackArea2dImpl::Recalc();
}

void PlaneImpl::Resettle(const Ptr<IBox>& box)
{
    if (box) SetVehicle(box);
    Recalc();
}

// --- heights ---------------------------------------------------------------

ULong PlaneImpl::UsedHeight() const
{
    ULong used = 0;
    for (const Ptr<BoxPos3dImpl>& b : Elements())
        if (b) used = std::max(used, IBoxPos3d::SizeAlong(*b, 2));
    return used;
}

ULong PlaneImpl::FreeHeightAbove() const
{
    const ULong free = FreeHeight();
    const ULong used = UsedHeight();
    return free > used ? free - used : 0;
}

ULong PlaneImpl::FreeHeight() const
{
    if (bottom_plane) return bottom_plane->FreeHeightAbove();
    if (vehicle) return vehicle->Size(2);
    return 0;
}

Long PlaneImpl::GetLevel() const
{
    if (bottom_plane) return bottom_plane->TopLevel();
    if (vehicle) return vehicle->GetPos()[2];
    return 0;
}

Long PlaneImpl::MinCoord(const UShort& axis) const
{
    if (axis == 2) return GetLevel();
    bool any = false;
    Long least = 0;
    for (const Ptr<BoxPos3dImpl>& b : Elements()) {
        if (!b) continue;
        const Long c = b->MinCoord(axis);
        least = any ? std::min(least, c) : c;
        any = true;
    }
    return least;
}

Long PlaneImpl::MaxCoord(const UShort& axis) const
{
    if (axis == 2) return TopLevel();
    Long most = 0;
    for (const Ptr<BoxPos3dImpl>& b : Elements())
        if (b) most = std::max(most, b->MaxCoord(axis));
    return most;
}

// --- packing ---------------------------------------------------------------

bool PlaneImpl::AcceptsElement(const Ptr<IItem2d>& element, const PackAlgPtr& alg) const
{
    const auto* e = dynamic_cast<const PlaneSet3dElement*>(element.get());
    if (!e) return false;
    const Ptr<IBox> box = GetVehicle();
    if (!box) return false;
    if (const Ptr<IVehicle> v = box->GetVehicle())
        if (!v->CanPassDoor(Ptr<IItem>(e->GetItem()))) return false;
    const long double square = e->GetSquare();
    if (bottom_plane) {
        ULong longest = 0;
        for (UShort axis = 0; axis < e->Dim(); ++axis) longest = std::max(longest, e->Size(axis));
        if (GetMaxPointDistance() < longest) return false;
        if (square > GetSquare()) return false;
    }
    if (square > 0) {
        const double limit = GetPressLimit(alg);
        if (limit != -1.0 && limit < e->GetMass() / square) return false;
    }
    return true;
}

double PlaneImpl::GetPressLimit(const PackAlgPtr& alg) const
{
    return bottom_plane ? bottom_plane->GetRemainingPress(alg) : -1.0;
}

namespace {

// A box at the foot of a placed item, with its own mass and all that rests
// on it within the item: a block is weighed part by part, so that a heavy
// part beside light ones presses as it is, not by the block's mean.
struct FootPiece {
    Long low[2];
    Long high[2];
    VerticalLoad load;
};

void FootPiecesOf(const IBoxPos3d& placed, std::vector<FootPiece>& out)
{
    out.clear();
    const Ptr<IItem> item = placed.GetItem();
    if (!item) return;
    const auto whole = [&](const IBoxPos3d& box, const VerticalLoad& load) {
        out.push_back({{box.MinCoord(0), box.MinCoord(1)}, {box.MaxCoord(0), box.MaxCoord(1)}, load});
    };
    if (item->IsElementary()) {
        whole(placed, OwnLoad(placed));
        return;
    }
    BoxPosList list;
    placed.CollectItems(list, kStepElements);
    std::vector<StackBox> boxes;
    std::vector<const IBoxPos3d*> of;
    for (const Ptr<IBoxPos>& p : list) {
        const auto* box = dynamic_cast<const IBoxPos3d*>(p.get());
        if (!box || !box->GetItem()) continue;
        boxes.push_back(StackBoxOf(*box));
        of.push_back(box);
    }
    if (boxes.empty()) {
        whole(placed, OwnLoad(placed));
        return;
    }
    SpreadDownward(boxes);
    const Long bottom = placed.MinCoord(2);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].low[2] != bottom) continue;
        VerticalLoad load = boxes[i].own;
        load += boxes[i].carried;
        whole(*of[i], load);
    }
}

double FootArea(const FootPiece& p)
{
    return (static_cast<double>(p.high[0]) - p.low[0]) * (static_cast<double>(p.high[1]) - p.low[1]);
}

}  // namespace

double PlaneImpl::GetRemainingPress(const PackAlgPtr& alg) const
{
    if (Elements().empty() || !Elements().front()) return -1.0;
    // What the plane's own boxes bear on their tops: the weakest of them, so
    // that a box of press 0 carries nothing whatever stands beneath it.
    double own = kNoPress;
    for (const Ptr<BoxPos3dImpl>& b : Elements())
        if (b) own = TighterPress(own, b->TopFacePress(alg));
    const double below = bottom_plane ? bottom_plane->GetRemainingPress(alg) : -1.0;
    if (below == -1.0) return own;
    const double s = OccupiedArea();
    if (s == 0.0) return TighterPress(own, below);
    const double load = GetPackedSetMass(*this) / s;
    double carried = load < below ? below - load : 0.0;
    // The mean load hides a heavy box, a heavy part of a block, and one that
    // rests on part of its foot: none may hand down more than the plane
    // beneath bears.
    std::vector<FootPiece> pieces;
    for (const Ptr<BoxPos3dImpl>& b : Elements()) {
        if (!b) continue;
        FootPiecesOf(*b, pieces);
        for (const FootPiece& p : pieces) {
            const double foot = FootArea(p);
            if (foot <= 0.0) continue;
            const double bound = below * RestingArea(p.low, p.high) / foot - p.load.force / foot;
            carried = std::min(carried, std::max(0.0, bound));
        }
    }
    return TighterPress(own, carried);
}

void PlaneImpl::ContactsBeneath(const Long (&low)[2], const Long (&high)[2], std::vector<ContactRect>& out) const
{
    out.clear();
    const auto* under = dynamic_cast<const PlaneImpl*>(bottom_plane.get());
    if (!under) {
        out.push_back({static_cast<double>(low[0]), static_cast<double>(low[1]), static_cast<double>(high[0]),
                       static_cast<double>(high[1])});
        return;
    }
    const Long level = GetLevel();
    for (const Ptr<BoxPos3dImpl>& b : under->Elements()) {
        if (!b || b->MaxCoord(2) != level) continue;
        const Long x0 = std::max(low[0], b->MinCoord(0)), x1 = std::min(high[0], b->MaxCoord(0));
        const Long y0 = std::max(low[1], b->MinCoord(1)), y1 = std::min(high[1], b->MaxCoord(1));
        if (x1 > x0 && y1 > y0)
            out.push_back({static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                           static_cast<double>(y1)});
    }
}

double PlaneImpl::RestingArea(const Long (&low)[2], const Long (&high)[2]) const
{
    std::vector<ContactRect> contacts;
    ContactsBeneath(low, high, contacts);
    double area = 0.0;
    for (const ContactRect& c : contacts) area += c.Area();
    return area;
}

bool PlaneImpl::BearsPlacedBox(const IBoxPos2d& box, const double& pressLimit) const
{
    const Ptr<IItem> item = box.GetItem();
    const auto* element = dynamic_cast<const PlaneSet3dElement*>(item.get());
    if (!element || !bottom_plane) return true;
    // The box as it would stand, so that its parts and its centre of mass
    // are where they would be.
    const Ptr<BoxPos3dImpl> placed(new BoxPos3dImpl(element->GetItem(), ComposeCrank(element->GetZ(), box.GetCrank()),
                                                    tPointNd<Long, 3>(box.MinCoord(0), box.MinCoord(1), GetLevel())));
    std::vector<FootPiece> pieces;
    FootPiecesOf(*placed, pieces);
    std::vector<ContactRect> contacts;
    std::vector<VerticalLoad> shares;
    for (const FootPiece& p : pieces) {
        ContactsBeneath(p.low, p.high, contacts);
        // A box over nothing at all is the support rule's to judge.
        if (contacts.empty()) continue;
        // Each support takes what keeps the piece in balance; none more than
        // the plane beneath bears where the piece rests on it.
        SpreadOnContacts(contacts, p.load, shares);
        for (std::size_t i = 0; i < contacts.size(); ++i) {
            const double bears = pressLimit * contacts[i].Area();
            if (shares[i].force > bears + 1e-9 * std::max(1.0, bears)) return false;
        }
    }
    return true;
}

void PlaneImpl::Commit(IPackArea2d& chosen)
{
    // Checked first, so that the outline never takes a placement the boxes
    // do not show.
    const Ptr<IBoxPos2d> placed = chosen.GetPlacedBox();
    const Ptr<IItem> item = placed ? placed->GetItem() : Ptr<IItem>();
    const auto* element = dynamic_cast<const PlaneSet3dElement*>(item.get());
    if (!element) return;
    PackArea2dImpl::Commit(chosen);
    const tPointNd<Long, 3> at(placed->MinCoord(0), placed->MinCoord(1), GetLevel());
    push_back(Ptr<BoxPos3dImpl>(
        new BoxPos3dImpl(element->GetItem(), ComposeCrank(element->GetZ(), placed->GetCrank()), at)));
}

bool PlaneImpl::IsSupported(const Ptr<IBoxPos2d>& box) const
{
    return box && RectangleFits(*box, base_outline, point_list2);
}

double PlaneImpl::GetMeanFill() const
{
    ItemCountMap counts;
    AddPackedSetPartsToMap(*this, counts, 1);
    double filled = 0.0, total = 0.0;
    for (const auto& [item, count] : counts) {
        if (!item) continue;
        filled += count * item->GetFill();
        total += count;
    }
    return total > 0.0 ? filled / total : 0.0;
}

// --- state -----------------------------------------------------------------

void PlaneImpl::CopyPlaneStateInto(PlaneImpl& to) const
{
    to.Elements() = Elements();
    to.base_outline = base_outline;
    to.bottom_plane = bottom_plane;
    to.border_plane = border_plane;
    to.vehicle = vehicle;
}

void PlaneImpl::CopyTo(Ptr<IPackArea2d>& target) const
{
    if (!AsPlane(target)) target = MakePtr<PlaneImpl>();
    PackArea2dImpl::CopyTo(target);
    CopyPlaneStateInto(*AsPlane(target));
}

bool PlaneImpl::IsEqual(const Ptr<IPackArea2d>& other) const
{
    const PlaneImpl* o = AsPlane(other);
    if (!o || !PackArea2dImpl::IsEqual(other)) return false;
    return Elements() == o->Elements() && base_outline == o->base_outline && bottom_plane == o->bottom_plane &&
           border_plane == o->border_plane && vehicle == o->vehicle;
}

void PlaneImpl::Assign(const Ptr<IPackArea2d>& other)
{
    const PlaneImpl* o = AsPlane(other);
    if (!o) return;
    PackArea2dImpl::Assign(other);
    if (o != this) o->CopyPlaneStateInto(*this);
}

Root* PlaneImpl::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PlaneImpl> copy(*this, map, target);
    // Recorded first: planes that lie on each other lead back here.
    copy.Record();
    if (copy.get() != this) {
        KESL::CloneList(Elements(), copy->Elements(), map);
        copy->base_outline = base_outline;
        copy->bottom_plane = KESL::CopyAs<IPlane>(bottom_plane, map);
        copy->border_plane = KESL::CopyAs<IPlane>(border_plane, map);
        copy->vehicle = KESL::CopyAs<IBox>(vehicle, map);
    }
    PackArea2dImpl::Clone(map, copy.get());
    return copy.get();
}

}  // namespace KESL::Q6D
