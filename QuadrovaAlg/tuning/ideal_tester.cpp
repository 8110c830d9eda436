/*
 * Generates packing tasks from boxes that exactly cut up a container, and scores an algorithm by
 * how much of the container it fills again. CreateTest draws the box and kind counts, takes the
 * grid from MakeIdealBoxes and turns it into a vehicle and named items; CreateTests repeats that
 * until enough distinct names are found. RunTest wraps the task and algorithm in a solution,
 * calculates it, and can save it as XML before reading the score.
 */
#include "tuning/ideal_tester.h"

#include <cstdio>
#include <set>
#include <sstream>
#include <utility>

#include "algorithm/alg_param.h"
#include "core/format.h"
#include "io/atomic_file.h"
#include "io/xml.h"
#include "job/objective.h"
#include "job/solution.h"
#include "job/task.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/vehicle_kind.h"
#include "model/vehicle_list.h"
#include "taskxml/q6d_vocab.h"
#include "tuning/ideal_boxes.h"

namespace KESL::Q6D {

namespace {

// The product of two draws covers a wider range than one draw does.
ULong DrawProduct()
{
    const ULong a = static_cast<ULong>(KESL::Rand());
    const ULong b = static_cast<ULong>(KESL::Rand());
    return a * b;
}

// Both bounds can come out: 20 to 200 has a span of 181, so a draw of 500 leaves 138 and gives
// 158.
ULong DrawBetween(ULong lo, ULong hi)
{
    if (lo > hi) std::swap(lo, hi);
    // Unsigned, so the full range wraps to a modulus of 0; then any draw goes.
    const ULong span = hi - lo + 1;
    const ULong r = DrawProduct();
    return (span ? r % span : r) + lo;
}

}  // namespace

IdealTester::IdealTester() : alg(new AlgParam)
{
    alg->SetSpeed(0);
    alg->SetParam(kParamTonnage, false, 0);
    alg->SetParam(kParamCompactDir, false, 3);
    alg->SetParam(kParamAxles, false, 0);
    alg->SetParam(kParamItemPress, false, 0);
    alg->SetParam(kParamDoorArea, false, 0);
}

KESL::GEN::GenTestPtr IdealTester::CreateTest()
{
    // Reseeding from the generator itself makes all later draws of this task, the cuts included,
    // follow from one seed.
    KESL::SRand(DrawProduct());
    const ULong n = DrawBetween(min_items, max_items);
    ULong t = DrawBetween(min_types, max_types);
    // There cannot be more kinds than boxes.
    if (t > n) t = n;

    const Ptr<TaskSimple> task(new TaskSimple);
    const Ptr<IVehicle> vehicle = MakeVehicle(kKindContainer, Ptr<IVehicle>());
    task->GetVehicles()->push_back(vehicle);
    const IdealBoxes boxes = MakeIdealBoxes(n, t);
    for (UShort axis = 0; axis < 3; ++axis) vehicle->SetSize(axis, boxes.vehicle[axis]);
    const Ptr<ItemList> items = task->GetItems();
    Long k = 0;
    for (const IdealBoxKind& kind : boxes.kinds) {
        char name[16];
        std::snprintf(name, sizeof name, "i%03d", static_cast<int>(k));
        items->push_back(MakePtr<Item3dImpl>(name, kind.size[0], kind.size[1], kind.size[2], kind.count,
                                                   DefaultItemColor(k), 0.0));
        ++k;
    }
    return KESL::GEN::GenTestPtr(task.get());
}

KESL::GEN::GenTestList IdealTester::CreateTests(ULong n)
{
    KESL::GEN::GenTestList tests;
    std::set<std::string> names;
    ULong attempts = 0;
    while (tests.size() < n) {
        // A narrow range of bounds may not offer n distinct names, so the attempts are capped and
        // the list can come back shorter.
        if (++attempts >= 999999) break;
        const KESL::GEN::GenTestPtr test = CreateTest();
        // A task whose name was already seen is dropped and a new one drawn.
        if (names.insert(test->Name()).second) tests.push_back(test);
    }
    return tests;
}

long double IdealTester::RunTest(const KESL::GEN::GenTestPtr& test, const Ptr<KESL::GEN::IGenomable>& genomable,
                                 const char* resultFile)
{
    const Ptr<Solution> solution(new Solution);
    solution->alg = DynamicCast<IQuadrova>(genomable);
    solution->task = DynamicCast<ITask>(test);
    // The algorithm and task are assigned before Reset, and Reset comes before Calculate.
    solution->Reset();
    ShareWith(solution.get());
    solution->Calculate();
    // A null or empty name means the run is only scored.
    if (resultFile && *resultFile) {
        // The whole document is built in memory first, and the inner scope ends it before the text
        // is taken from the stream.
        std::ostringstream out;
        {
            KESL::XML doc(out, ObjectKindName(kPartSolution), "1.4", "windows-1251");
            doc.adapter = new XMLAdapterQ6D();
            doc.Write(solution.get());
            doc.Close();
        }
        // A failed write leaves the previous document, not a cut one.
        KESL::ReplaceFile(resultFile, out.str());
    }
    return solution->GetMeanVolumeFill();
}

Ptr<KESL::GEN::IGenomable> IdealTester::Genomable() const { return DynamicCast<KESL::GEN::IGenomable>(alg); }

std::string IdealTester::Description() const
{
    // The casts match the %d conversions, which expect int.
    return FormatC(128, "items=(%d-%d), types=(%d-%d)", static_cast<int>(min_items), static_cast<int>(max_items),
                   static_cast<int>(min_types), static_cast<int>(max_types));
}

}  // namespace KESL::Q6D
