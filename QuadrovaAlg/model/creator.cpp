#include "model/creator.h"

#include "geometry/block_multi.h"
#include "geometry/block_uni.h"
#include "geometry/box_impl.h"
#include "geometry/box_pos.h"
#include "geometry/packed_set.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/item_type.h"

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
    {"Item3dImpl", &Make<Item3dImpl>}, {"ItemList", &Make<ItemList>},     {"ItemType", &Make<ItemType>},
    {"Item3dElem", &Make<Item3dElem>}, {"Item3dUniv", &Make<Item3dUniv>},
    {"BoxImpl3d", &Make<tBoxImpl<3>>}, {"BoxImpl2d", &Make<tBoxImpl<2>>},
    {"BoxPos3dImpl", &Make<BoxPos3dImpl>}, {"BoxPos2dImpl", &Make<BoxPos2dImpl>},
    {"OneBoxPackedSet", &Make<OneBoxPackedSet>},
    {"Block3dUni", &Make<Block3dUni>}, {"Block3dU", &Make<Block3dU>},
    {"Block3dMulti", &Make<Block3dMulti>}, {"Block3dM", &Make<Block3dM>},
};
}  // namespace

Ptr<Root> CreateModelObject(const std::string& typeId)
{
    for (const Row& row : kRows)
        if (typeId == row.id) return row.make();
    return Ptr<Root>();
}

}  // namespace KESL::Q6D
