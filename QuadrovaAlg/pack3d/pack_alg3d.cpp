/*
 * Groups items into ranked plane sets and fills a vehicle plane by plane from them. Pack restores
 * a working list from a snapshot, calling CreateLOPS for one if none is given, then runs PackStep
 * on each area the manager offers until the areas or the sets run out. PackStep tries the sets one
 * at a time through the flat packing, undoing each trial that placed items, and finally puts back
 * the best filling. List and plane must be saved and restored together, since a filling changes
 * both.
 */
#include "pack3d/pack_alg3d.h"

#include <vector>

#include "core/mergesort.h"
#include "pack3d/qualificators.h"

namespace KESL::Q6D {

namespace {

// The stage of the vehicle loop: "A3" and the Cyrillic capital Es.
const char* const kVehicleStage = "A3\xD1";

Ptr<ListOfPlaneSet3d::DumpObject> AsSnapshot(const Ptr<Root>& snapshot)
{
    return DynamicCast<ListOfPlaneSet3d::DumpObject>(snapshot);
}

}  // namespace

PackAlg3d::PackAlg3d()
    : pset3d_qualificator(new PlaneSet3dQualificator),
      plane_qualificator(new PlaneQualificator),
      alg2d(new PackAlg2d)
{
    AddGenomable("pset3d_qualificator", true);
    AddGenomable("plane_qualificator", true);
    AddGenomable("alg2d", true);
}

void PackAlg3d::SetGapLimits(const Long& chink, const Long& brk)
{
    // Without a flat packing the limits are dropped, not stored, so one set later does not receive
    // them.
    if (alg2d) alg2d->SetGapLimits(chink, brk);
}

bool PackAlg3d::GetParam(const Byte& code, Long* value) const { return alg2d && alg2d->GetParam(code, value); }

void PackAlg3d::SetParam(const Byte& code, const bool& on, const Long& value)
{
    if (alg2d) alg2d->SetParam(code, on, value);
}

void PackAlg3d::PressOrder(ListOfPlaneSet3d& list)
{
    std::vector<Ptr<PlaneSet3d>> sets(list.GetListConst().begin(), list.GetListConst().end());
    KESL::StableMergeSort(sets, [](const Ptr<PlaneSet3d>& a, const Ptr<PlaneSet3d>& b) {
        if (!a || !b) return false;
        const double pa = a->press_value, pb = b->press_value;
        // -1.0 means no limit and is tested before the numeric comparison, which would otherwise
        // put it last. Limits 5, -1, 8, -1 come out as -1, -1, 8, 5.
        if (pa == -1.0) return pb != -1.0;
        return pb != -1.0 && pa > pb;
    });
    list.GetList().assign(sets.begin(), sets.end());
}

Ptr<Root> PackAlg3d::CreateLOPS(const Ptr<ItemList>& items)
{
    KESL::CallHold hold(this);
    const ULong entries = items ? items->Size() : 0;
    MessageF("", "Start create LOPS from %d items.", static_cast<int>(entries));
    const Ptr<ListOfPlaneSet3d> list(new ListOfPlaneSet3d);
    ShareWith(list.get());
    list->param_source = PackAlgPtr(this);
    list->max_height = max_height;
    // The bar by the measured costs: collecting a quarter, qualifying and
    // sorting 0.4, preparing the flat packing the rest.
    ProcStart("A3L", 0.25);
    if (items) list->CollectList(items);
    ProcFinish();
    const int sets = static_cast<int>(list->Size());
    MessageF("PackAld3d_pset", "PACK3D: %d plane sets of %d 3d-items created.", sets, static_cast<int>(entries));
    MessageF("", "%d LOPS created", sets);
    // Without a qualificator the sets keep the order they were collected in.
    if (pset3d_qualificator) list->Qualify(*pset3d_qualificator);
    list->Sort(true);
    // Runs after Sort because the merge sort is stable: sets with the same press limit keep their
    // rank order.
    if (GetParam(kParamItemPress, nullptr)) PressOrder(*list);
    MessageF("PackAld3d_pset_qulified", "PACK3D: %d plane sets of 3d-items qualified and sorted.", sets);
    Progress(0.65);
    if (alg2d) {
        ShareWith(alg2d.get());
        int prepared = 0;
        for (const Ptr<PlaneSet3d>& set : list->GetListConst()) {
            if (set) alg2d->Prepare(*set);
            // The product is formed first, so the division is done in double: with 4 sets the
            // first gives 0.65 + 0.35 / 4 = 0.7375. Null entries are counted too.
            Progress(0.65 + 0.35 * ++prepared / sets);
        }
    }
    Ptr<ListOfPlaneSet3d::DumpObject> dump;
    list->MakeDump(dump);
    // The list goes with this call; what it asked for parameters goes too.
    list->param_source = nullptr;
    return Ptr<Root>(dump.get());
}

void PackAlg3d::RestoreLOPS(const Ptr<Root>& snapshot)
{
    if (const Ptr<ListOfPlaneSet3d::DumpObject> dump = AsSnapshot(snapshot)) dump->RefreshCounts();
}

void PackAlg3d::QualifyPlane(IPackArea3d& plane)
{
    // Without a qualificator every filling scores 0: the first that places
    // items is kept.
    const long double q = plane_qualificator ? plane_qualificator->Evaluate(plane) : 0.0L;
    plane.AddQuality(static_cast<double>(q));
}

bool PackAlg3d::IsBetterPlane(const IPackArea2d& plane, const IPackArea2d& best)
{
    return plane.Quality() > best.Quality();
}

// Returns 0 when no set could be placed, and the list then keeps its quantities. Otherwise list
// and plane both hold the best filling on return.
int PackAlg3d::PackStep(ListOfPlaneSet3d& list, IPackArea3d& plane, const Byte& mode)
{
    if (!alg2d) return 0;
    const bool floorOnly = (mode & kFloorOnly) != 0;
    const bool onFloor = plane.IsOnFloor();
    if (floorOnly && !onFloor) return 0;
    KESL::CallHold hold(this);
    const PackAlgPtr self(this);

    int bestCount = 0;
    Ptr<IPackArea2d> bestState;
    Ptr<ListOfPlaneSet3d::DumpObject>& bestList = best_.dump;
    // Scored before the copy below, so every trial starts from the same base quality and adds only
    // its own score to it.
    QualifyPlane(plane);
    Ptr<IPackArea2d> emptyState;
    plane.CopyTo(emptyState);

    const ULong n = list.Size();
    Logger* sub = alg2d.get();
    ULong position = 0;
    // One snapshot object serves every trial.
    PlaneSet3d::Dump saved;
    for (auto it = list.GetList().begin(); it != list.GetList().end(); ++it, ++position) {
        PlaneSet3d* set = it->get();
        if (!set) continue;
        // Floor-only mode takes just the reserved sets, and a plane off the floor takes just the
        // others. On the floor without that mode both kinds are tried.
        if (floorOnly && onFloor && set->only4bottom_value == 0) continue;
        if (!onFloor && set->only4bottom_value != 0) continue;
        if (!plane.FitHeight(set->height_value, self)) continue;

        PlaneSet3d::SaveDump(*set, saved);
        BeginSub(sub, "A2D", 1.0 / static_cast<double>(n));
        const int placed = alg2d->Pack(*set, plane, true);
        EndSub(sub);
        // This skips the restore below, so it relies on a flat packing that places nothing leaving
        // set and plane unchanged. The stop rule is not tested for such a set either.
        if (placed == 0) continue;

        QualifyPlane(plane);
        // While bestCount is 0, bestState is still null, so the count must be tested first.
        if (bestCount == 0 || IsBetterPlane(plane, *bestState)) {
            plane.CopyTo(bestState);
            // Must come before RestoreDump: the list is recorded while this set still shows the
            // quantities left after the trial.
            if (bestList)
                list.RecordInto(*bestList);
            else
                list.MakeDump(bestList);
            bestCount = placed;
        }
        // By the sets passed, as the trials' parts above: never back.
        Progress(static_cast<double>(position + 1) / static_cast<double>(n));
        PlaneSet3d::RestoreDump(*set, saved);
        plane.Assign(emptyState);
        // The flat packing's end rule, over the sets: at 1.0 every set that fits is tried.
        if (StepEnds(stop_criteria, position + 1, n)) break;
    }

    // The count decides, not bestList, which may still hold the snapshot of an earlier step.
    if (bestCount > 0) {
        list.RestoreFrom(bestList);
        plane.Assign(bestState);
    }
    Progress(1.0);
    MessageF("PackAld3d_end_step", "PACK3D: Finish one step of pack3d process, %d items was packed in this step.",
             bestCount);
    return bestCount;
}

int PackAlg3d::Pack(const Ptr<ItemList>& items, const Ptr<IPackManager>& manager, const Ptr<Root>& snapshot)
{
    if (!items || !manager) return 0;
    KESL::CallHold hold(this);
    if (const Ptr<IBox> free = manager->FreeArea()) {
        const Ptr<IVehicle> vehicle = manager->GetVehicle();
        MessageF("PackAld3d_start", "ALG3D: start packind %d items into box [%dx%dx%d] in vehicle %s [%dx%dx%d].",
                 static_cast<int>(items->Size()), static_cast<int>(free->Size(0)), static_cast<int>(free->Size(1)),
                 static_cast<int>(free->Size(2)), vehicle ? vehicle->GetName().c_str() : "",
                 static_cast<int>(vehicle ? vehicle->Size(0) : 0), static_cast<int>(vehicle ? vehicle->Size(1) : 0),
                 static_cast<int>(vehicle ? vehicle->Size(2) : 0));
    }
    if (items->Size() == 0) return 0;

    Progress(0.0);
    ProcStart("A3P", 0.1);
    Ptr<Root> lops = snapshot;
    if (!lops) lops = CreateLOPS(items);
    const Ptr<ListOfPlaneSet3d> list(new ListOfPlaneSet3d);
    list->RestoreFrom(AsSnapshot(lops));
    ProcFinish();
    Progress(0.1);

    int steps = 0, packed = 0;
    Ptr<IPackArea3d> current = manager->CurrentArea();
    ProcStart(kVehicleStage, 0.9);
    // The number of planes is not known ahead, so each step gets half the weight of the one
    // before: the bar goes 0.5, 0.75, 0.875 and does not pass 1.
    double weight = 0.5, done = 0.0;
    while (current && list->Size() > 0) {
        ProcStart("A3", weight);
        int n = 0;
        // The first pass gives the reserved sets precedence on the floor; off the floor it returns
        // 0 at once. The second runs only if the first placed nothing, so a plane gets at most one
        // filling.
        for (int k = 1; k <= 2; ++k) {
            ProcStart("A3-i", 0.5);
            n = PackStep(*list, *current, k == 1 ? kFloorOnly : 0);
            ProcFinish();
            Progress(k / 2.0);
            if (n > 0) break;
        }
        packed += n;
        // Moves on even when nothing was placed, so an unfillable plane is not offered again by
        // this loop; the loop then ends when CurrentArea gives null or the list is empty.
        manager->NextPlane();
        current = manager->CurrentArea();
        // Used-up sets must go before the loop condition looks at the size, or further planes
        // would be tried with nothing left to place.
        list->RemoveEmpty();
        ++steps;
        MessageF("PackAld3d_step", "ALG3D: step %d passed, %d planes packed, %d plane-sets remained.", steps,
                 static_cast<int>(manager->Size()), static_cast<int>(list->Size()));
        ProcFinish();
        done += weight;
        weight *= 0.5;
        Progress(done);
    }
    ProcFinish();
    Progress(1.0);
    MessageF("PackAld3d_end", "ALG3D: Finish of pack3d process, %d items was packed.", packed);
    return packed;
}

Root* PackAlg3d::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackAlg3d> copy(*this, map, target);
    // Recorded before the members are copied, so that a reference leading back here through the
    // map finds this copy.
    PackAlg3d* c = copy.Record();
    if (c == this) return c;
    c->stop_criteria = stop_criteria;
    c->pack_style = pack_style;
    c->max_height = max_height;
    c->pset3d_qualificator = KESL::CopyAs<Qualificator>(pset3d_qualificator, map);
    c->plane_qualificator = KESL::CopyAs<Qualificator>(plane_qualificator, map);
    c->alg2d = KESL::CopyAs<IPackAlg2d>(alg2d, map);
    return c;
}

// The parts are cleared before they are released, so another holder of the same part sees it
// cleared too. Afterwards PackStep returns 0 until a new alg2d is set.
void PackAlg3d::Clear()
{
    best_.dump = nullptr;
    if (pset3d_qualificator) pset3d_qualificator->Clear();
    pset3d_qualificator = nullptr;
    if (plane_qualificator) plane_qualificator->Clear();
    plane_qualificator = nullptr;
    if (alg2d) alg2d->Clear();
    alg2d = nullptr;
}

}  // namespace KESL::Q6D
