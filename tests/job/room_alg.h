#pragma once
// A packing algorithm for the recommendation tests: it loads the first
// vehicle of the list with the items' units one after another along x, but
// places at most a chosen number of units of each item type, so a trial
// succeeds exactly up to that room. It uses up the vehicle it loads, copies
// itself for trials, and tells what every packing (its copies' included)
// was given through a record it shares with them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "managers/pack_manager_stub.h"
#include "model/item_if.h"
#include "model/item_list.h"
#include "model/pack_alg_if.h"
#include "model/typed_item.h"
#include "model/vehicle_list.h"
#include "placement/box_pos.h"
#include "placement/packed_set.h"
#include "result/pack_result.h"

namespace jobtest {

using namespace KESL;
using namespace KESL::Q6D;

class RoomAlg : public virtual IQuadrova {
public:
    struct Shared {
        // Most units of a type (by its name) one packing places.
        std::map<std::string, ULong> room;
        // Units of added " (stub)" items that each packing was given.
        std::vector<ULong> stubs;
        // Stub boxes are laid half-way into the box before them.
        bool misplace_stubs = false;
        // Called with the stub's type name ("" without stub) before packing.
        std::function<void(const std::string&)> on_pack;
    };
    struct Param {
        Byte code;
        bool on;
        Long value;
    };

    bool GetParam(const Byte& code, Long*) const override { return code != kParamTonnage || tonnage; }
    void SetParam(const Byte& code, const bool& on, const Long& value) override
    {
        params.push_back({code, on, value});
    }
    ULong GetSpeed() const override { return 4; }
    bool SetSpeed(const Byte&) override { return false; }
    void SetDefaults() override {}
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override
    {
        return KESL::CloneSelf(*this, map, target);
    }

    static std::string TypeName(const IItem& item)
    {
        const auto* typed = dynamic_cast<const TypedItem*>(&item);
        return typed && typed->GetType() ? typed->GetType()->GetName() : item.GetName();
    }
    static bool IsStub(const IItem& item)
    {
        const std::string name = item.GetName();
        return name.size() > 7 && name.compare(name.size() - 7, 7, " (stub)") == 0;
    }

    Ptr<Root> PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles,
                       const Ptr<Root>&) override
    {
        ULong stub = 0;
        std::string stubType;
        for (const Ptr<IItem>& item : *items)
            if (item && IsStub(*item)) {
                stub += item->GetQuantity();
                stubType = TypeName(*item);
            }
        shared->stubs.push_back(stub);
        if (shared->on_pack) shared->on_pack(stubType);
        if (!result || vehicles->Size() == 0 || vehicles->Front()->GetQuantity() == 0) return Ptr<Root>();

        const Ptr<IVehicle> vehicle = vehicles->Front();
        const Ptr<PackManagerStub> manager(new PackManagerStub);
        manager->vehicle = vehicle;
        std::map<std::string, ULong> room = shared->room;
        Long x = 0;
        for (const Ptr<IItem>& item : *items) {
            auto* item3d = dynamic_cast<IItem3d*>(item.get());
            if (!item3d) continue;
            const auto limit = room.find(TypeName(*item));
            const Long length = static_cast<Long>(item3d->GetSize(0));
            ULong placed = 0;
            while (placed < item->GetQuantity() && x + length <= static_cast<Long>(vehicle->Size(0)) &&
                   (limit == room.end() || limit->second > 0)) {
                const Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
                const Long at = shared->misplace_stubs && IsStub(*item) && x > 0 ? x - length / 2 : x;
                set->SetElement(Ptr<IBoxPos3d>(new BoxPos3dImpl(Ptr<IItem3d>(item3d), 0, tPointNd<Long, 3>(at, 0, 0))));
                manager->AddPackedSet(Ptr<IPackedSet>(set.get()));
                x = at + length;
                ++placed;
                if (limit != room.end()) --limit->second;
            }
            item->DecQuantity(placed);
        }
        if (manager->empty()) return Ptr<Root>();
        vehicle->DecQuantity(1);
        const Ptr<PackResultElement> element(new PackResultElement);
        element->vehicle_value = vehicle;
        element->pset_value = manager;
        element->quantity_value = 1;
        element->AfterRead();
        result->Append(element);
        return Ptr<Root>();
    }

    bool tonnage = true;
    std::vector<Param> params;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
};

}  // namespace jobtest
