#pragma once
// A small packing algorithm for the calculation tests: it loads the first
// vehicle of the list with the items' units one after another along x, as
// far as the vehicle is long, over a stored-result manager, and lowers the
// items' quantities by what it placed. It can be told to throw, to report
// progress after the time it took has passed the deadline, or to lay one box over another.
#include <functional>

#include "core/method.h"
#include "managers/pack_manager_stub.h"
#include "model/item_if.h"
#include "model/item_list.h"
#include "model/pack_alg_if.h"
#include "model/vehicle_list.h"
#include "placement/box_pos.h"
#include "placement/packed_set.h"
#include "result/pack_result.h"

namespace jobtest {

using namespace KESL;
using namespace KESL::Q6D;

class FakeAlg : public virtual IQuadrova {
public:
    enum class Mode { Pack, Throw, LateProgress, Misplace };

    bool GetParam(const Byte&, Long*) const override { return true; }
    void SetParam(const Byte&, const bool&, const Long&) override {}
    ULong GetSpeed() const override { return 4; }
    bool SetSpeed(const Byte&) override { return false; }
    void SetDefaults() override {}

    Ptr<Root> PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles,
                       const Ptr<Root>&) override
    {
        ++calls;
        if (mode == Mode::Throw) thrower();
        // The packing takes late_by seconds of the test's clock.
        if (clock) clock->Advance(late_by);
        if (mode == Mode::LateProgress) Progress(0.5);
        if (!result || !items || !vehicles || vehicles->Size() == 0) return Ptr<Root>();
        const Ptr<IVehicle> vehicle = vehicles->Front();
        const Ptr<PackManagerStub> manager(new PackManagerStub);
        manager->vehicle = vehicle;
        Long x = 0;
        for (const Ptr<IItem>& item : *items) {
            auto* item3d = dynamic_cast<IItem3d*>(item.get());
            if (!item3d) continue;
            const Long length = static_cast<Long>(item3d->GetSize(0));
            ULong placed = 0;
            while (placed < item->GetQuantity() && x + length <= static_cast<Long>(vehicle->Size(0))) {
                const Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
                // A misplaced box starts half-way into the one before it.
                const bool over = mode == Mode::Misplace && x > 0;
                const Long at = over ? x - length / 2 : x;
                set->SetElement(Ptr<IBoxPos3d>(new BoxPos3dImpl(Ptr<IItem3d>(item3d), 0, tPointNd<Long, 3>(at, 0, 0))));
                manager->AddPackedSet(Ptr<IPackedSet>(set.get()));
                x = at + length;
                ++placed;
            }
            item->DecQuantity(placed);
        }
        if (manager->empty()) return Ptr<Root>();
        const Ptr<PackResultElement> element(new PackResultElement);
        element->vehicle_value = vehicle;
        element->pset_value = manager;
        element->quantity_value = 1;
        element->AfterRead();
        result->Append(element);
        return Ptr<Root>();
    }

    Mode mode = Mode::Pack;
    std::function<void()> thrower;
    FakeClock* clock = nullptr;
    ULong late_by = 0;
    int calls = 0;
};

}  // namespace jobtest
