// The result check of a calculation on one vehicle holding 1,000 and 5,000
// placed boxes (cubes in a dense grid, so every box touches its
// neighbours), and for comparison the same boxes tested pair by pair: the
// wall time and the process CPU time of a check.
//   check_bench [repeats]   (default 5 checks per size)
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "job/solution.h"
#include "managers/pack_manager_stub.h"
#include "model/item_impl.h"
#include "model/vehicle.h"
#include "placement/box_pos.h"
#include "placement/packed_set.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using Clock = std::chrono::steady_clock;

constexpr ULong kSide = 100;

double Since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double CpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// A calculation whose task asks for n cubes, all placed in one vehicle of
// 10 x 10 cubes across and as many rows along x as they need.
Ptr<Solution> Packed(ULong n, std::vector<Ptr<IBoxPos3d>>& boxes)
{
    const ULong rows = (n + 99) / 100;
    const Ptr<IVehicle> vehicle(new Vehicle("vehicle", rows * kSide, 10 * kSide, 10 * kSide, 1, -1.0));
    const Ptr<IItem3d> cube(new Item3dImpl("cube", kSide, kSide, kSide, n, 0x112233, 1.0));

    const Ptr<PackManagerStub> manager(new PackManagerStub);
    manager->vehicle = vehicle;
    for (ULong i = 0; i < n; ++i) {
        const tPointNd<Long, 3> at(static_cast<Long>(i / 100 * kSide), static_cast<Long>(i / 10 % 10 * kSide),
                                   static_cast<Long>(i % 10 * kSide));
        const Ptr<IBoxPos3d> box(new BoxPos3dImpl(cube, 0, at));
        boxes.push_back(box);
        const Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
        set->SetElement(box);
        manager->AddPackedSet(Ptr<IPackedSet>(set.get()));
    }
    const Ptr<PackResultElement> element(new PackResultElement);
    element->vehicle_value = vehicle;
    element->pset_value = manager;
    element->quantity_value = 1;
    element->AfterRead();

    const Ptr<Solution> s(new Solution);
    s->task->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("cube", kSide, kSide, kSide, n, 0x112233, 1.0)));
    s->task->GetVehicles()->push_back(vehicle);
    // Everything was placed: the rest holds the packed item at quantity 0.
    s->rest = Ptr<ITask>(new TaskSimple);
    cube->SetQuantity(0);
    s->rest->GetItems()->push_back(Ptr<IItem>(cube.get()));
    s->Append(element);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("%8s %14s %14s %18s %8s\n", "boxes", "ms per check", "cpu ms", "ms all pairs", "passes");
    for (const ULong n : {1000u, 5000u}) {
        std::vector<Ptr<IBoxPos3d>> boxes;
        const Ptr<Solution> s = Packed(n, boxes);
        bool passes = true;
        const Clock::time_point start = Clock::now();
        const double cpuStart = CpuMs();
        for (int r = 0; r < repeats; ++r) passes = s->CheckResult() && passes;
        const double perCheck = Since(start) / repeats;
        const double cpuPerCheck = (CpuMs() - cpuStart) / repeats;

        // The n(n-1)/2 pairwise tests that a check without sorting makes.
        const Clock::time_point pairs = Clock::now();
        ULong collisions = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (PackResultElement::BoxesCollide(*boxes[i], boxes[j])) ++collisions;
        const double allPairs = Since(pairs);

        std::printf("%8u %14.2f %14.2f %18.2f %8s\n", static_cast<unsigned>(n), perCheck, cpuPerCheck, allPairs,
                    passes && collisions == 0 ? "yes" : "NO");
    }
    return 0;
}
