/*
 * Makes an empty model object from its type id, by walking a fixed table that pairs each id with a
 * function creating that class.
 */
#include "model/creator.h"

#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/item_type.h"
#include "model/item_type_list.h"
#include "model/veh_catalog.h"
#include "model/vehicle_list.h"

namespace KESL::Q6D {

namespace {
template <class C>
Ptr<Root> Make()
{
    return Ptr<Root>(static_cast<Root*>(new C));
}

// A new class needs a row here before its id can be created.
struct Row {
    const char* id;
    Ptr<Root> (*make)();
};

// Asked in this order; the first equal id decides.
const Row kRows[] = {
    {"Item3dImpl", &Make<Item3dImpl>},
    {"ItemList", &Make<ItemList>},
    {"VehicleInfo", &Make<VehicleInfo>},
    {"VehicleCategory", &Make<VehicleCategory>},
    {"VehicleList", &Make<VehicleList>},
    {"ItemType", &Make<ItemType>},
    {"Item3dElem", &Make<Item3dElem>},
    {"Item3dUniv", &Make<Item3dUniv>},
    {"ItemTypeList", &Make<ItemTypeList>},
};
}  // namespace

Ptr<Root> CreateModelObject(const std::string& typeId)
{
    // The comparison is exact, including case; an id without a row gives a null pointer, which the
    // caller must expect.
    for (const Row& row : kRows)
        if (typeId == row.id) return row.make();
    return Ptr<Root>();
}

}  // namespace KESL::Q6D
