#include "engine/creator.h"

#include "model/axles.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/item_type.h"
#include "model/item_type_list.h"
#include "model/veh_catalog.h"
#include "model/veh_info.h"
#include "model/vehicle_list.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"
#include "placement/box_impl.h"
#include "placement/box_pos.h"
#include "placement/packed_set.h"

namespace KESL::Q6D {

namespace {
template <class C>
Ptr<Root> Make()
{
    return Ptr<Root>(static_cast<Root*>(new C));
}

struct Row {
    const char* id;
    Ptr<Root> (*make)();
};

// Asked in this order; the first equal id decides.
const Row kRows[] = {
    // Rows of classes still to come (pack managers, planes, results, the
    // job, report sections) take their places in this order as they land.
    {"Item3dImpl", &Make<Item3dImpl>},
    {"Block3dUni", &Make<Block3dUni>},
    {"Block3dU", &Make<Block3dU>},
    {"Block3dMulti", &Make<Block3dMulti>},
    {"Block3dM", &Make<Block3dM>},
    {"BoxImpl2d", &Make<tBoxImpl<2>>},
    {"BoxImpl3d", &Make<tBoxImpl<3>>},
    {"BoxPos2dImpl", &Make<BoxPos2dImpl>},
    {"BoxPos3dImpl", &Make<BoxPos3dImpl>},
    {"ItemList", &Make<ItemList>},
    {"OneBoxPackedSet", &Make<OneBoxPackedSet>},
    {"VehicleWithInfo", &Make<VehContainer>},
    {"Vehicle", &Make<VehContainer>},
    {"VehicleWithInfoWithAxles", &Make<VehLorry>},
    {"VehicleA", &Make<VehLorry>},
    {"VehicleWithAxles", &Make<VehLorry>},
    {"FreightCarWithInfo", &Make<VehFreightCar>},
    {"FreightCar", &Make<VehFreightCar>},
    {"FreightCarWithRoof", &Make<VehFreightCar>},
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
    for (const Row& row : kRows)
        if (typeId == row.id) return row.make();
    return Ptr<Root>();
}

}  // namespace KESL::Q6D
