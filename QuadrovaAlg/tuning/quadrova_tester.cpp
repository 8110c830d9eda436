/*
 * Builds random loading tasks and rates an algorithm by fill against time. CreateTest draws a
 * vehicle and adds items until their volume reaches the vehicle's. RunTest packs the test's own
 * item list, not a copy, so it notes the quantities beforehand and puts them back afterwards; this
 * lets the same test be run again for another algorithm. A deadline during packing ends in a score
 * of 0, and the quantities are still restored.
 */
#include "tuning/quadrova_tester.h"

#include <cmath>
#include <cstdio>

#include "core/types.h"
#include "model/item_impl.h"
#include "model/item_list_counts.h"
#include "model/pack_alg_if.h"
#include "model/vehicle.h"
#include "model/vehicle_list.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

namespace {

ULong Draw() { return static_cast<ULong>(KESL::Rand()); }

// One side of a coarse (step 10) or fine (step 5) item: a then b drawn.
ULong GridSide(ULong step, ULong m)
{
    // Separate statements fix which draw is a and which is b; inside one expression the order
    // would be unspecified. With step 10 and m 100, a = 37 and b = 3 give 370 + 30 + 10 = 410.
    const ULong a = Draw();
    const ULong b = Draw();
    return step * (a % m) + 10 * (b % 5) + step;
}

}  // namespace

// A full load in 0 seconds scores 10^4 / log10(10) = 10000, and the same load in 90 seconds 10^4 /
// log10(100) = 5000. An empty load still has a base of 3, so it scores up to 81. The 10 added to
// the time keeps the divisor at 1 or more.
long double PackingScore(double fill, double seconds)
{
    if (seconds < 0.0) return 0.0L;
    const long double base = 7.0L * fill + 3.0L;
    return base * base * base * base / std::log10(10.0L + seconds);
}

KESL::GEN::GenTestPtr QuadrovaTester::CreateTest()
{
    const Ptr<QuadrovaTest> test(new QuadrovaTest);
    // Heights run from 1500 to 2500, widths from 2000 to 4000 and lengths from 9000 to 11000.
    const ULong height = 1500 + 50 * (Draw() % 21);
    const ULong width = 2000 + 100 * (Draw() % 21);
    const ULong length = 9000 + 100 * (Draw() % 21);
    test->veh = MakePtr<Vehicle>("veh", length, width, height, 1, -1.0);
    test->ilist = new ItemList;
    const double volume = static_cast<double>(length) * width * height;
    static constexpr ULong kLimit[3] = {100, 150, 200};
    // Every item has sides and a quantity of at least 1, so the volume grows on each pass. The
    // last item usually takes it past the vehicle's volume, so a complete load is not guaranteed.
    for (ULong i = 0; volume > GetItemsVolume(*test->ilist); ++i) {
        const Ptr<Item3dImpl> item(new Item3dImpl);
        // One draw decides for all three sides: a quarter of the items are coarse, a quarter fine,
        // and the rest have sides of any whole length up to ten times the limit.
        const double u = static_cast<double>(Draw()) / kRandMax;
        for (UShort axis = 0; axis < 3; ++axis) {
            if (u < 0.25)
                item->size_value[axis] = GridSide(10, kLimit[axis]);
            else if (u < 0.5)
                item->size_value[axis] = GridSide(5, kLimit[axis]);
            else
                item->size_value[axis] = Draw() % (kLimit[axis] * 10) + 1;
        }
        // The quantity is drawn below a limit that is itself drawn from 10 to 100, which makes
        // small quantities more frequent.
        const ULong m = 10 * (Draw() % 10) + 10;
        item->SetQuantity(Draw() % m + 1);
        char name[16];
        std::snprintf(name, sizeof name, "i%02u", static_cast<unsigned>(i));
        item->SetName(name);
        test->ilist->push_back(Ptr<IItem>(item.get()));
    }
    return KESL::GEN::GenTestPtr(test.get());
}

long double QuadrovaTester::RunTest(const KESL::GEN::GenTestPtr& genTest, const Ptr<KESL::GEN::IGenomable>& genomable,
                                    const char*)
{
    const Ptr<QuadrovaTest> test = DynamicCast<QuadrovaTest>(genTest);
    const Ptr<IQuadrova> alg = DynamicCast<IQuadrova>(genomable);
    if (!test || !test->veh || !test->ilist || !alg) return 0.0L;
    ItemList& items = *test->ilist;
    const double volume0 = GetItemsVolume(items);
    // Written as a negation so that a NaN is turned away too; the volume is a divisor further
    // down.
    if (!(volume0 > 0.0)) return 0.0L;
    const ItemCountList counts = items.CountList();
    const ULong vehicles = test->veh->GetQuantity();
    ILogger* log = EffectiveLogger();
    // Remembered because a deadline exception skips EndSub, and the handler has to bring the log
    // back to this depth itself.
    const unsigned depth = log ? log->Depth() : 0;

    // These starting values are what the closing message reports after a deadline, except for the
    // time, which the exception supplies.
    long double quality = 0.0L;
    double fill = 0.0;
    double seconds = 0.0;
    ULong packed = 0;
    try {
        BeginSub(alg.get(), "Q6D_GEN_ALG", 1.0);
        const Ptr<PackResult> result(new PackResult);
        const Ptr<VehicleList> list(new VehicleList);
        list->push_back(test->veh);
        alg->PackTask(result, test->ilist, Ptr<IListVehicle>(list.get()), Ptr<Root>());
        EndSub(alg.get());
        fill = result->GetMeanVolumeFill();
        seconds = result->GetWorkTime();
        packed = result->GetItemCount();
        quality = PackingScore(fill, seconds);
    } catch (const KESL::DeadLineException& e) {
        seconds = static_cast<double>(e.Elapsed());
        if (log) log->SetDepth(depth);
        WarningF("GEN_test_deadline", "dead line was arrived, qulity of test = 0");
    }
    // The leftover share has to be measured before the counts are restored; afterwards it would
    // come out as 1.
    const double rest = GetItemsVolume(items) / volume0;
    items.SetFromCounts(counts);
    test->veh->SetQuantity(vehicles);

    // The item counts in the message are taken after the restore, so they describe the task as it
    // was given.
    MessageF("Q6D_Optimization_alg", "Q6D: qual res: (%d/%d itm) => (%d itm, %.2f vol, %.2f rst, %.3f tim, %.3f res).",
             static_cast<int>(CountItems(items)), static_cast<int>(CountActiveElements(items, false)),
             static_cast<int>(packed), fill, rest, seconds, static_cast<double>(quality));
    return quality;
}

}  // namespace KESL::Q6D
