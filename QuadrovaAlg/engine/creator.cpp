/*
 * Turns stored type ids into new default objects through two fixed tables, one for the packing
 * model and one for the algorithm module. The public functions only choose a table: MakeFrom scans
 * it for an id and calls the maker of the matching row, while IdsOf copies its ids out. The tables
 * are built on first use and stay constant afterwards, so no call changes what a later one finds.
 * A class can be made by id here only if it has a row, and the row order is also the order of the
 * id lists.
 */
#include "engine/creator.h"

#include <vector>

#include "algorithm/alg_param.h"
#include "algorithm/quadrova.h"
#include "algorithm/quadrova_adv.h"
#include "algorithm/quadrova_impl.h"
#include "io/order.h"
#include "job/calc_request.h"
#include "job/objective.h"
#include "job/solution.h"
#include "job/task.h"
#include "managers/block_combiner_m.h"
#include "managers/block_combiner_u.h"
#include "managers/block_combiner_um.h"
#include "managers/pack_manager_criteria.h"
#include "managers/pack_manager_lorry.h"
#include "managers/pack_manager_stub.h"
#include "managers/pack_manager_wagon.h"
#include "model/axles.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/item_type.h"
#include "model/item_type_list.h"
#include "model/veh_catalog.h"
#include "model/veh_info.h"
#include "model/vehicle_list.h"
#include "pack2d/pack_alg2d.h"
#include "pack2d/qualificators.h"
#include "pack3d/pack_alg3d.h"
#include "pack3d/plane.h"
#include "pack3d/qualificators.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"
#include "placement/box_impl.h"
#include "placement/box_pos.h"
#include "placement/packed_set.h"
#include "reports/report.h"
#include "reports/report_info.h"
#include "reports/report_res_step.h"
#include "reports/report_result.h"
#include "reports/report_tsk.h"
#include "reports/report_tsk_alg.h"
#include "result/pack_result.h"
#include "result/pack_result_element.h"
#include "result/packed_set_list.h"
#include "tuning/ideal_tester.h"
#include "tuning/quadrova_tester.h"

namespace KESL::Q6D {

namespace {
using KESL::Alias;
using KESL::Registration;
using KESL::TypeRegistration;

// Asked in this order; the first equal id decides. The aliases are the
// older ids of stored documents: they make their class, which then reports
// (and is written back under) its own id.
const std::vector<TypeRegistration>& Classes()
{
    // Built once, on the first call, even if several threads arrive together. As a local it does
    // not depend on the order in which globals of other files are constructed, so the creators
    // also work during program start. An alias row shares its class with the main row: "VehicleA"
    // and "VehicleWithAxles" both make a VehLorry.
    static const std::vector<TypeRegistration> rows = {
        Registration<Item3dImpl>(),
        Registration<Block3dUni>(),
        Registration<Block3dU>(),
        Registration<Block3dMulti>(),
        Registration<Block3dM>(),
        Registration<PackManagerStub>(),
        Registration<PackManagerLorry>(),
        Registration<PackManagerLorryMinZ>(),
        Registration<PackManagerLorryMaxSq>(),
        Registration<PackManagerWagon>(),
        Registration<PlaneImpl>(),
        Registration<PackResultElement>(),
        Registration<PackResult>(),
        Registration<tBoxImpl<2>>(),
        Registration<tBoxImpl<3>>(),
        Registration<BoxPos2dImpl>(),
        Registration<BoxPos3dImpl>(),
        Registration<ItemList>(),
        Registration<TaskSimple>(),
        Registration<Solution>(),
        Registration<PackedSetList>(),
        Registration<OneBoxPackedSet>(),
        Alias<PackedSetList>("PlaneList"),
        Registration<Objective>(),
        Registration<ReportTskAlg>(),
        Registration<ReportTskVeh>(),
        Registration<ReportTskItm>(),
        Registration<ReportVehInf>(),
        Registration<ReportResult>(),
        Registration<ReportInfo>(),
        Registration<ReportRecommend>(),
        Registration<ReportTsk>(),
        Registration<ReportResStep>(),
        Registration<ReportResElem>(),
        Registration<Report>(),
        Registration<VehContainer>(),
        Alias<VehContainer>("Vehicle"),
        Registration<VehLorry>(),
        Alias<VehLorry>("VehicleA"),
        Alias<VehLorry>("VehicleWithAxles"),
        Registration<VehFreightCar>(),
        Alias<VehFreightCar>("FreightCar"),
        Alias<VehFreightCar>("FreightCarWithRoof"),
        Registration<VehicleInfo>(),
        Registration<VehicleCategory>(),
        Registration<VehicleList>(),
        Registration<ItemType>(),
        Registration<Item3dElem>(),
        Registration<Item3dUniv>(),
        Registration<ItemTypeList>(),
    };
    return rows;
}

// Compares whole ids, letter case included, and stops at the first match, so a second row with an
// equal id would never be reached. Only the matching row's maker runs; a failed lookup constructs
// nothing.
Ptr<Root> MakeFrom(const std::vector<TypeRegistration>& rows, const std::string& typeId)
{
    for (const TypeRegistration& row : rows)
        if (typeId == row.id) return row.make();
    // An unknown id is an ordinary outcome told by null, not by an exception, so callers must test
    // the pointer before using it.
    return Ptr<Root>();
}

// Copies the ids in row order without making objects. The caller owns the result and may sort or
// change it without touching the table.
std::vector<std::string> IdsOf(const std::vector<TypeRegistration>& rows)
{
    std::vector<std::string> ids;
    for (const TypeRegistration& row : rows) ids.push_back(row.id);
    return ids;
}

// The algorithm module's classes, in the order the creator compares them.
// The two middle layers of the chain are left out on purpose: they exist
// only as parts of the post-processing or the user parameter layer.
const std::vector<TypeRegistration>& AlgClasses()
{
    // "CalcRequest" is made with the score bounds 0 and 0.
    static const std::vector<TypeRegistration> rows = {
        Registration<QuadrovaTest>(),
        Registration<QuadrovaTester>(),
        Registration<BlockCombinerU>(),
        Registration<BlockCombinerM>(),
        Registration<BlockCombinerUM>(),
        Registration<QuadrovaImpl>(),
        Registration<PackAlg2d>(),
        Registration<PackAlg3d>(),
        Registration<QuadrovaAdv>(),
        Registration<Quadrova>(),
        Registration<PlaneSet3dQualificator>(),
        Registration<Item2dQualificator>(),
        Registration<PackVol2dQualificator>(),
        Registration<PlaneQualificator>(),
        Registration<AlgParam>(),
        Registration<IdealTester>(),
        Registration<CalcIdKey>(),
        Registration<CalcRequest>(),
    };
    return rows;
}
}  // namespace

// Searches the model table alone; an id that only the algorithm table holds gives null here.
Ptr<Root> CreateModelObject(const std::string& typeId)
{
    return MakeFrom(Classes(), typeId);
}

// The counterpart for the algorithm table, with the same rule of null for an unknown id.
Ptr<Root> CreateAlgObject(const std::string& typeId) { return MakeFrom(AlgClasses(), typeId); }

// Lists ids, not classes: one with aliases appears once per row, so VehFreightCar accounts for
// three entries.
std::vector<std::string> ModelTypeIds() { return IdsOf(Classes()); }

// This table has no alias rows, so each entry stands for a different class.
std::vector<std::string> AlgTypeIds() { return IdsOf(AlgClasses()); }

}  // namespace KESL::Q6D
