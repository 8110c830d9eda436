/*
 * Pins down which object each stored id produces and what state it starts in. The table tests hand
 * an id to CreateModelObject or CreateAlgObject, then look at the reference count, the reported
 * ClassName and, for classes that are stored, the chain of field records. Some ids are aliases, so
 * the id asked for and the id reported can differ. Tests that go through RootFactory, or make a
 * Solution, call initKESL first. The last test closes the circle: a vehicle list written under an
 * alias is read, and written again under the class's own id.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "algorithm/alg_param.h"
#include "algorithm/quadrova_impl.h"
#include "core/numeric.h"
#include "core/storage.h"
#include "engine/creator.h"
#include "engine/init.h"
#include "genetic/creator.h"
#include "job/calc_request.h"
#include "job/solution.h"
#include "managers/block_combiner_u.h"
#include "managers/pack_manager_stub.h"
#include "model/axles.h"
#include "model/block_combiner_if.h"
#include "model/item_elem.h"
#include "model/vehicle_list.h"
#include "pack3d/plane.h"
#include "placement/block_multi.h"
#include "placement/box_pos.h"
#include "reports/report.h"
#include "reports/report_info.h"
#include "reports/report_result.h"
#include "reports/report_tsk.h"
#include "reports/report_tsk_alg.h"
#include "result/pack_result.h"
#include "result/pack_result_element.h"
#include "result/packed_set_list.h"
#include "support/model_xml.h"
#include "support/recording_logger.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Each id must give a fresh object that reports the same id and exposes the expected number of
// storage fields. Near misses must give null instead of the closest match.
TEST(ModelCreatorTest, MakesDefaultObjectsByExactId)
{
    // The number counts records in the object's storage chain, not C++ members. A class that gains
    // or loses a stored field needs its figure changed here.
    struct Case {
        const char* id;
        std::size_t fields;
    };
    for (const Case& c : {Case{"Item3dImpl", 9}, Case{"ItemList", 1}, Case{"ItemType", 7}, Case{"Item3dElem", 6},
                          Case{"Item3dUniv", 2}, Case{"PlaneImpl", 6}, Case{"ReportTskAlg", 2},
                          Case{"ReportTskVeh", 9}, Case{"ReportTskItm", 4}, Case{"ReportVehInf", 9}, Case{"ReportTsk", 4},
                          Case{"ReportInfo", 5}, Case{"ReportRecommend", 5},
                          Case{"ReportResult", 3}, Case{"ReportResStep", 12}, Case{"ReportResElem", 4}}) {
        Ptr<Root> made = CreateModelObject(c.id);
        // A failed ASSERT leaves the whole test, not just this round of the loop, which keeps the
        // dereferences below from running on a null pointer.
        ASSERT_TRUE(made) << c.id;
        // A count of one means that the pointer held here is the only owner; the creator has kept
        // no reference of its own.
        EXPECT_EQ(made->RefCount(), 1);
        EXPECT_EQ(made->ClassName(), c.id);
        std::size_t n = 0;
        // The chain is walked until a null record. The cast is to a reference, so a class without
        // IStorage throws std::bad_cast here and cannot pass as one with zero fields.
        for (Ptr<const StorageData> d = dynamic_cast<IStorage&>(*made).GetStorageDataConst(); d; d = d->NextConst()) ++n;
        EXPECT_EQ(n, c.fields) << c.id;
    }
    // Matching neither folds case nor trims blanks, and a beginning is not enough: "Item3d" starts
    // several known ids and still makes nothing. The empty id gives null too.
    for (const char* unknown : {"VehicleRef", "vehiclelist", "VehicleList ", "itemtype", "ItemType ", " ItemType", "", "Item3d",
                                "ReportBase"})
        EXPECT_FALSE(CreateModelObject(unknown)) << '"' << unknown << '"';
    // Both pointers stay alive during the comparison, so different addresses prove two separate
    // objects and not memory used again.
    Ptr<Root> one = CreateModelObject("ItemType"), two = CreateModelObject("ItemType");
    EXPECT_NE(one.get(), two.get());
}

// Goes further than counting: name, type and position of every stored field are compared, so
// renaming, retyping or reordering a field in one of these classes shows up.
TEST(ModelCreatorTest, ListsAndCatalogueRecordsWithTheirFields)
{
    // The pairs stand in the order in which the storage chain yields them.
    struct Case {
        const char* id;
        std::vector<std::pair<std::string, StorageType>> fields;
    };
    // Order counts within a row. PackManagerWagon, for example, yields door_area ahead of the two
    // fields it has in common with the lorry managers, while the stub has plane_list alone.
    const Case cases[] = {
        {"ItemTypeList", {{"item_list", stBlock}}},
        {"VehicleList", {{"vehicle_list", stBlock}}},
        {"PackManagerLorry", {{"plane_list", stBlock}, {"pack_principle", stLong}}},
        {"PackManagerLorryMinZ", {{"plane_list", stBlock}, {"pack_principle", stLong}}},
        {"PackManagerLorryMaxSq", {{"plane_list", stBlock}, {"pack_principle", stLong}}},
        {"PackManagerWagon", {{"door_area", stULong}, {"plane_list", stBlock}, {"pack_principle", stLong}}},
        {"PackManagerStub", {{"plane_list", stBlock}}},
        {"PackedSetList", {{"pset_list", stBlock}}},
        {"Report",
         {{"name", stString},
          {"tsk", stRootRef},
          {"inf", stRootRef},
          {"tab", stRootRef},
          {"stp", stRootRef},
          {"rst", stRootRef},
          {"steps_level", stShort},
          {"steps_dir", stShort},
          {"sol", stRootRef},
          {"show", stBool},
          {"report", stString}}},
        {"Objective", {{"alg", stRootRef}, {"tsk", stRootRef}, {"solutions", stBlock}}},
        {"TaskSimple",
         {{"m_name", stString},
          {"m_descr", stString},
          {"m_prio", stUShort},
          {"m_status", stUShort},
          {"vlist", stRootRef},
          {"tlist", stRootRef},
          {"ilist", stRootRef},
          {"create_time", stDateTime},
          {"confirm_time", stDateTime}}},
        {"PackResultElement",
         {{"vehicle_value", stRootRef},
          {"planes_value", stRootRef},
          {"pset_value", stRootRef},
          {"quantity_value", stULong},
          {"index_value", stULong},
          {"addpack_value", stBool}}},
        {"VehicleCategory", {{"name_value", stString}, {"descr_value", stString}, {"kind_value", stUShort}}},
        {"VehicleInfo",
         {{"vehicle_value", stRootRef},
          {"category_value", stRootRef},
          {"descr_value", stString},
          {"brand_value", stString},
          {"image_value", stString},
          {"image_value_big", stString},
          {"param_list", stBlock}}},
    };
    for (const Case& c : cases) {
        Ptr<Root> made = CreateModelObject(c.id);
        ASSERT_TRUE(made) << c.id;
        EXPECT_EQ(made->RefCount(), 1);
        EXPECT_EQ(made->ClassName(), c.id);
        // Gathered afresh for each id. The vector comparison below covers the length first, so a
        // surplus field at the end fails as surely as a missing one.
        std::vector<std::pair<std::string, StorageType>> fields;
        for (Ptr<const StorageData> d = dynamic_cast<IStorage&>(*made).GetStorageDataConst(); d; d = d->NextConst())
            fields.emplace_back(d->Name(), d->Type());
        EXPECT_EQ(fields, c.fields) << c.id;
    }
}

}  // namespace

namespace {

// The vehicle vocabulary of stored documents: aliases make the class of
// their row and report that class's own id.
TEST(ModelCreatorTest, VehicleIdsAndAliases)
{
    // The left side is the id asked for, the right side what ClassName must answer. FreightCar and
    // FreightCarWithRoof both end in FreightCarWithInfo, so the id asked for cannot be recovered
    // from the object.
    const std::pair<const char*, const char*> cases[] = {
        {"VehicleWithInfo", "VehicleWithInfo"},
        {"Vehicle", "VehicleWithInfo"},
        {"VehicleWithInfoWithAxles", "VehicleWithInfoWithAxles"},
        {"VehicleA", "VehicleWithInfoWithAxles"},
        {"VehicleWithAxles", "VehicleWithInfoWithAxles"},
        {"FreightCarWithInfo", "FreightCarWithInfo"},
        {"FreightCar", "FreightCarWithInfo"},
        {"FreightCarWithRoof", "FreightCarWithInfo"},
        {"BoxImpl3d", "BoxImpl3d"},
        {"Block3dM", "Block3dM"},
        {"PlaneList", "PackedSetList"},
    };
    for (const auto& [id, reported] : cases) {
        Ptr<Root> made = KESL::Q6D::CreateModelObject(id);
        ASSERT_TRUE(made) << id;
        EXPECT_EQ(made->ClassName(), reported) << id;
    }
    // The model creator has no entry for these names and must answer null, although some resemble
    // ids or classes in use.
    for (const char* none : {"VehTrailer", "VehSemiTrailer", "TypedItem", "KeyOfPlaneSet3d", "PlaneSet3dElement"})
        EXPECT_FALSE(KESL::Q6D::CreateModelObject(none)) << none;
}

}  // namespace

namespace {

// The combiners come before the flat packing in the algorithm creator.
TEST(AlgCreatorTest, MakesTheBlockCombinersByExactId)
{
    // Here the id asked for and the id reported are the same, also for AlgParam, which has a class
    // of its own name and is not renamed to QuadrovaAdv.
    for (const char* id : {"BlockCombinerU", "BlockCombinerM", "BlockCombinerUM", "PackAlg2d", "QuadrovaAdv", "AlgParam"}) {
        Ptr<Root> made = KESL::Q6D::CreateAlgObject(id);
        ASSERT_TRUE(made) << id;
        EXPECT_EQ(made->RefCount(), 1);
        EXPECT_EQ(made->ClassName(), id);
    }
    // A matching name alone does not make the object usable as a combiner, so the cast to the
    // interface has to succeed as well.
    EXPECT_TRUE(DynamicCast<KESL::Q6D::IBlockCombiner>(KESL::Q6D::CreateAlgObject("BlockCombinerUM")));
    // "BlockCombiner" begins all three known combiner ids and yet must not select one of them;
    // wrong case and a trailing blank are refused likewise.
    for (const char* unknown :
         {"BlockCombinerImpl", "blockcombineru", "BlockCombiner", "BlockCombinerU ", "QuadrovaCompact", "QuadrovaAxles"})
        EXPECT_FALSE(KESL::Q6D::CreateAlgObject(unknown)) << '"' << unknown << '"';
}

}  // namespace

namespace {

// Every id of the algorithm module, reached as a document reader reaches
// it: through the factory, after the engine start.
TEST(AlgCreatorTest, EveryAlgorithmIdThroughTheFactory)
{
    // Several tests in this program make this call within one process, so the start has to bear
    // being repeated.
    initKESL();
    for (const char* id : {"QuadrovaTest", "QuadrovaTester", "BlockCombinerU", "BlockCombinerM", "BlockCombinerUM",
                           "QuadrovaImpl", "PackAlg2d", "PackAlg3d", "QuadrovaAdv", "Quadrova",
                           "PlaneSet3dQualificator", "Item2dQualificator", "PackVol2dQualificator",
                           "PlaneQualificator", "AlgParam", "IdealTester", "CalcIdKey", "CalcRequest"}) {
        const Ptr<Root> made = RootFactory::Create(id);
        ASSERT_TRUE(made) << id;
        EXPECT_EQ(made->RefCount(), 1) << id;
        EXPECT_EQ(made->ClassName(), id);
        // The first object is still held while the second is made, so the factory cannot pass this
        // by handing out the same address again after a release.
        EXPECT_NE(RootFactory::Create(id).get(), made.get()) << id;
    }
    // Asked both ways, because a null from the algorithm creator alone would not show whether the
    // factory finds the id somewhere else.
    for (const char* none : {"algparam", "AlgParam ", "", "QuadrovaCompact", "QuadrovaAxles"}) {
        EXPECT_FALSE(KESL::Q6D::CreateAlgObject(none)) << '"' << none << '"';
        EXPECT_FALSE(RootFactory::Create(none)) << '"' << none << '"';
    }
}

// Fixes the values that an object has before anyone sets a parameter. Changing a constructor's
// default breaks this test even when every id still works.
TEST(AlgCreatorTest, DefaultsOfTheObjectsMade)
{
    const auto alg = DynamicCast<KESL::Q6D::AlgParam>(KESL::Q6D::CreateAlgObject("AlgParam"));
    ASSERT_TRUE(alg);
    // Starts at 77 so that a GetParam which returns true without writing the value is caught: the
    // variable would still hold 77 where 0 is expected.
    Long dir = 77;
    EXPECT_TRUE(alg->GetParam(KESL::Q6D::kParamCompactDir, &dir));
    EXPECT_EQ(dir, 0);

    const auto uni = DynamicCast<KESL::Q6D::BlockCombinerU>(KESL::Q6D::CreateAlgObject("BlockCombinerU"));
    ASSERT_TRUE(uni);
    // A combiner made by id brings no figures of its own: all bounds are zero and there is no
    // constraint query, so whoever needs others has to set them after creation.
    EXPECT_EQ(uni->GetMaxTime(), 0u);
    EXPECT_EQ(uni->GetMaxQuantity(), 0);
    EXPECT_EQ(uni->GetMaxEnumeration(), 0u);
    EXPECT_EQ(uni->GetMaxSize(), 0u);
    EXPECT_EQ(uni->GetMaxMiddleSize(), 0u);
    EXPECT_EQ(uni->GetMinSize(), 0u);
    EXPECT_EQ(uni->GetMaxMass(), 0.0);
    EXPECT_EQ(uni->GetMinMass(), 0.0);
    EXPECT_EQ(uni->GetMaxUnits(), 0u);
    EXPECT_EQ(uni->GetConstraintQuery(), nullptr);

    // Compaction along x with 8.0, axle loads in use, the core's defaults.
    for (const char* id : {"QuadrovaAdv", "AlgParam"}) {
        SCOPED_TRACE(id);
        // The cast holds for both ids, so an object made as "AlgParam" can also be used as a
        // QuadrovaAdv and has to carry the same starting values.
        const auto layers = DynamicCast<KESL::Q6D::QuadrovaAdv>(KESL::Q6D::CreateAlgObject(id));
        ASSERT_TRUE(layers);
        EXPECT_EQ(layers->compact_dir, 0);
        EXPECT_EQ(layers->compact_coef, 8.0);
        EXPECT_EQ(layers->coef_on, 8.0);
        EXPECT_EQ(layers->part_low, 1.0);
        EXPECT_EQ(layers->part_high, 1.0);
        EXPECT_FALSE(layers->suspended);
        EXPECT_EQ(layers->part_offset, 0.0);
        EXPECT_TRUE(layers->use_axles);
        EXPECT_EQ(layers->axle_part, 0);
        EXPECT_EQ(layers->part_share, 1.0);
        EXPECT_EQ(layers->alg_kind, 0);
        EXPECT_EQ(layers->door_area, 1000u);
        // The reference is a plain core built on the spot, not a fixed number. The core's genome
        // may therefore change its size, but the derived classes must not report another one.
        EXPECT_EQ(layers->GenomSize(), KESL::Q6D::QuadrovaImpl().GenomSize());
    }

    const auto core = DynamicCast<KESL::Q6D::QuadrovaImpl>(KESL::Q6D::CreateAlgObject("QuadrovaImpl"));
    // The two parts are dereferenced below, so they are required together with the cast. They are
    // present right after creation, with no call in between to attach them.
    ASSERT_TRUE(core && core->block_combiner && core->pack_alg3d);
    EXPECT_EQ(core->block_combiner->ClassName(), "BlockCombinerUM");
    EXPECT_EQ(core->pack_alg3d->ClassName(), "PackAlg3d");

    // A new request with a calculation of bounds 0 and 0.
    const auto request = DynamicCast<KESL::Q6D::CalcRequest>(KESL::Q6D::CreateAlgObject("CalcRequest"));
    // The request has to arrive with its solution already attached; nothing in this test supplies
    // one.
    ASSERT_TRUE(request && request->solution);
    EXPECT_EQ(request->solution->success_min_value, 0);
    EXPECT_EQ(request->solution->success_max_value, 0);
    EXPECT_EQ(request->phase, 0);
    EXPECT_EQ(request->status, -2);
}

}  // namespace

namespace {

// Every key of the model's table in its order, with the id that the object
// made for it reports; the aliases report their class's own id.
const std::pair<const char*, const char*> kModelTable[] = {
    {"Item3dImpl", "Item3dImpl"},
    {"Block3dUni", "Block3dUni"},
    {"Block3dU", "Block3dU"},
    {"Block3dMulti", "Block3dMulti"},
    {"Block3dM", "Block3dM"},
    {"PackManagerStub", "PackManagerStub"},
    {"PackManagerLorry", "PackManagerLorry"},
    {"PackManagerLorryMinZ", "PackManagerLorryMinZ"},
    {"PackManagerLorryMaxSq", "PackManagerLorryMaxSq"},
    {"PackManagerWagon", "PackManagerWagon"},
    {"PlaneImpl", "PlaneImpl"},
    {"PackResultElement", "PackResultElement"},
    {"PackResult", "PackResult"},
    {"BoxImpl2d", "BoxImpl2d"},
    {"BoxImpl3d", "BoxImpl3d"},
    {"BoxPos2dImpl", "BoxPos2dImpl"},
    {"BoxPos3dImpl", "BoxPos3dImpl"},
    {"ItemList", "ItemList"},
    {"TaskSimple", "TaskSimple"},
    {"Solution", "Solution"},
    {"PackedSetList", "PackedSetList"},
    {"OneBoxPackedSet", "OneBoxPackedSet"},
    {"PlaneList", "PackedSetList"},
    {"Objective", "Objective"},
    {"ReportTskAlg", "ReportTskAlg"},
    {"ReportTskVeh", "ReportTskVeh"},
    {"ReportTskItm", "ReportTskItm"},
    {"ReportVehInf", "ReportVehInf"},
    {"ReportResult", "ReportResult"},
    {"ReportInfo", "ReportInfo"},
    {"ReportRecommend", "ReportRecommend"},
    {"ReportTsk", "ReportTsk"},
    {"ReportResStep", "ReportResStep"},
    {"ReportResElem", "ReportResElem"},
    {"Report", "Report"},
    {"VehicleWithInfo", "VehicleWithInfo"},
    {"Vehicle", "VehicleWithInfo"},
    {"VehicleWithInfoWithAxles", "VehicleWithInfoWithAxles"},
    {"VehicleA", "VehicleWithInfoWithAxles"},
    {"VehicleWithAxles", "VehicleWithInfoWithAxles"},
    {"FreightCarWithInfo", "FreightCarWithInfo"},
    {"FreightCar", "FreightCarWithInfo"},
    {"FreightCarWithRoof", "FreightCarWithInfo"},
    {"VehicleInfo", "VehicleInfo"},
    {"VehicleCategory", "VehicleCategory"},
    {"VehicleList", "VehicleList"},
    {"ItemType", "ItemType"},
    {"Item3dElem", "Item3dElem"},
    {"Item3dUniv", "Item3dUniv"},
    {"ItemTypeList", "ItemTypeList"},
};
// Adding or dropping a row stops the build until this number is changed too, so the table cannot
// shrink unnoticed. A new key in the model creator needs its row above and the count raised by
// one.
static_assert(std::size(kModelTable) == 50);

// Runs the full table through the model creator and the factory, and checks that the other
// creators refuse the same ids, so none of these keys has a second owner among them.
TEST(ModelCreatorTest, GoldenTable)
{
    // Solution asks the factory for its algorithm.
    initKESL();
    for (const auto& [id, reported] : kModelTable) {
        SCOPED_TRACE(id);
        // Both are held together, which makes the test for different addresses meaningful and lets
        // each show a count of one independently of the other.
        const Ptr<Root> one = CreateModelObject(id), two = CreateModelObject(id);
        ASSERT_TRUE(one && two);
        EXPECT_NE(one.get(), two.get());
        EXPECT_EQ(one->RefCount(), 1);
        EXPECT_EQ(two->RefCount(), 1);
        EXPECT_EQ(one->ClassName(), reported);
        // An alias makes exactly the class of the id it reports, and a key
        // that begins another key makes its own class.
        const Ptr<Root> own = CreateModelObject(reported);
        ASSERT_TRUE(own);
        // Plain references give typeid a simple operand. Since Root is polymorphic, it then yields
        // the class of the object itself and not Root.
        const Root& madeObject = *one;
        const Root& ownObject = *own;
        // Stronger than comparing names, since two classes could report the same string. For
        // "VehicleA" this demands the very class that "VehicleWithInfoWithAxles" makes.
        EXPECT_EQ(typeid(madeObject), typeid(ownObject));
        // Through the factory, as the document readers ask.
        const Ptr<Root> read = RootFactory::Create(id);
        ASSERT_TRUE(read);
        const Root& readObject = *read;
        EXPECT_EQ(typeid(readObject), typeid(ownObject));
        // The id must be unknown to the genetic, algorithm and numeric creators, so that it means
        // one class wherever it is asked for.
        EXPECT_FALSE(KESL::GEN::CreateObject(id));
        EXPECT_FALSE(CreateAlgObject(id));
        EXPECT_FALSE(CreateNumericObject(id));
    }
    for (const char* none : {"vehicle", " Vehicle", "Vehicle ", "", "TypedItem", "ReportBase", "PackManagerImpl",
                             "PackManagerCriteriaImpl", "VehTrailer", "VehSemiTrailer", "Item2dImpl"})
        EXPECT_FALSE(CreateModelObject(none)) << '"' << none << '"';
}

// Makes an object by id and casts it to the class wanted. Null means either an unknown id or an
// object of another class, and both are recorded as a failure.
template <class T>
Ptr<T> Made(const char* id)
{
    const Ptr<T> made = DynamicCast<T>(CreateModelObject(id));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a pointer. Callers test the result and skip their block,
    // so the remaining objects are still checked.
    EXPECT_TRUE(made) << id;
    return made;
}

TEST(ModelCreatorTest, DefaultStatesOfTheObjectsMade)
{
    // Needed for the Solution at the end of the test, which gets its algorithm from the factory.
    initKESL();
    if (const auto e = Made<PackResultElement>("PackResultElement")) {
        EXPECT_EQ(e->GetQuantity(), 0u);
        EXPECT_EQ(e->index_value, 0u);
        EXPECT_TRUE(e->addpack_value);
        EXPECT_EQ(e->axle_load1, -1.0);
        EXPECT_EQ(e->axle_load2, -1.0);
        // Joined with "or" under EXPECT_FALSE, so a single reference that is set is enough to
        // fail: all three must start null.
        EXPECT_FALSE(e->vehicle_value || e->pset_value || e->planes_value);
    }
    if (const auto r = Made<PackResult>("PackResult")) {
        EXPECT_EQ(r->Size(), 0u);
        EXPECT_EQ(r->GetWorkTime(), 0.0);
    }
    // The alias and the class's own id must both give an empty list.
    for (const char* id : {"PackedSetList", "PlaneList"})
        if (const auto l = Made<PackedSetList>(id)) {
            EXPECT_EQ(l->Size(), 0u) << id;
        }
    if (const auto m = Made<PackManagerStub>("PackManagerStub")) {
        EXPECT_TRUE(m->empty());
        EXPECT_FALSE(m->GetVehicle());
    }
    if (const auto p = Made<PlaneImpl>("PlaneImpl")) {
        EXPECT_EQ(p->GetMassLimit(), -1.0);
        EXPECT_FALSE(p->bottom_plane || p->border_plane || p->vehicle);
        EXPECT_EQ(p->max_chink, 0u);
        EXPECT_EQ(p->max_break, 0u);
    }
    // Both cranks of a multi block start at 24, while the crank of a plain box position below
    // starts at 0. The two defaults are not interchangeable.
    if (const auto b = Made<Block3dMulti>("Block3dMulti")) {
        EXPECT_EQ(b->GetCrank1(), 24u);
        EXPECT_EQ(b->GetCrank2(), 24u);
    }
    if (const auto b = Made<BoxPos3dImpl>("BoxPos3dImpl")) {
        EXPECT_EQ(b->GetCrank(), 0u);
    }
    if (const auto i = Made<Item3dElem>("Item3dElem")) {
        // An Item3dElem starts as one piece, with its initial quantity in step; the Item3dUniv
        // below starts at zero.
        EXPECT_EQ(i->GetQuantity(), 1u);
        EXPECT_EQ(i->initial_quantity, 1u);
        EXPECT_EQ(i->mass_value, 0.0);
        EXPECT_EQ(i->GetColor(), 0xFFFFFFu);
    }
    if (const auto i = Made<Item3dUniv>("Item3dUniv")) {
        EXPECT_EQ(i->GetQuantity(), 0u);
    }
    // One class under three ids, so the axle defaults have to agree whichever id a document uses.
    // The loads start at -1.0, the positions at 0.
    for (const char* id : {"VehicleWithInfoWithAxles", "VehicleA", "VehicleWithAxles"})
        if (const auto v = Made<VehLorry>(id)) {
            EXPECT_EQ(v->GetFrontAxleTon(), -1.0) << id;
            EXPECT_EQ(v->GetBackAxleTon(), -1.0) << id;
            EXPECT_EQ(v->GetFrontAxlePos(), 0) << id;
            EXPECT_EQ(v->GetBackAxlePos(), 0) << id;
        }
    if (const auto s = Made<ReportTskAlg>("ReportTskAlg")) {
        EXPECT_TRUE(s->show);
        EXPECT_EQ(s->report, "");
    }
    if (const auto r = Made<Report>("Report")) {
        // Fatal, because the next line reaches through these members. There the chain tests
        // tab->veh before tab->veh->step, and the left to right order keeps a null from being
        // followed.
        ASSERT_TRUE(r->tsk && r->inf && r->tab && r->stp && r->rst);
        EXPECT_TRUE(r->tsk->veh && r->tab->veh && r->tab->veh->step && r->inf->recommend);
    }
    if (const auto s = Made<Solution>("Solution")) {
        // A solution made by id alone already owns an algorithm and a task, and both are asked for
        // their ids below.
        ASSERT_TRUE(s->GetAlg() && s->GetTask());
        EXPECT_EQ(s->GetAlg()->ClassName(), "AlgParam");
        EXPECT_EQ(s->GetTask()->ClassName(), "TaskSimple");
    }
}

// A document written under an old id is read into the class of that id and
// written back under the class's own id.
TEST(ModelCreatorTest, AliasDocumentsWriteBackTheClassIds)
{
    // Pairs each alias with a vehicle built directly from its class, so the expected side does not
    // depend on the creator under test.
    const std::pair<const char*, Ptr<IVehicle>> cases[] = {
        {"Vehicle", Ptr<IVehicle>(new VehContainer)},
        {"VehicleA", Ptr<IVehicle>(new VehLorry)},
        {"VehicleWithAxles", Ptr<IVehicle>(new VehLorry)},
        {"FreightCar", Ptr<IVehicle>(new VehFreightCar)},
        {"FreightCarWithRoof", Ptr<IVehicle>(new VehFreightCar)},
    };
    for (const auto& [alias, vehicle] : cases) {
        SCOPED_TRACE(alias);
        vehicle->SetQuantity(3);
        Ptr<VehicleList> list(new VehicleList);
        list->push_back(vehicle);
        const std::string text = testsupport::Written(*list);
        // The closing quote belongs to the pattern. Without it, storage="VehicleWithInfo would
        // also match the start of storage="VehicleWithInfoWithAxles".
        const std::string own = "storage=\"" + vehicle->ClassName() + "\"";
        std::string old = text;
        const std::size_t at = old.find(own);
        // If the id were not found there would be nothing to swap, and replace would throw on
        // npos. Stopping here shows the written text instead.
        ASSERT_NE(at, std::string::npos) << text;
        // Only the storage attribute changes, for example from VehicleWithInfoWithAxles to
        // VehicleA; the rest of the document stays as written.
        old.replace(at, own.size(), "storage=\"" + std::string(alias) + "\"");

        Ptr<VehicleList> back(new VehicleList);
        const Ptr<RecordingLogger> log = testsupport::ReadInto(old, *back);
        // Reading an alias must be silent: any call that reached the logger fails the test and is
        // printed.
        EXPECT_TRUE(log->calls.empty()) << ::testing::PrintToString(log->calls);
        ASSERT_EQ(back->size(), 1u);
        EXPECT_EQ(back->front()->GetQuantity(), 3u);
        // Compared with the text from before the swap, so the alias must be gone and everything
        // else must have come through unchanged.
        EXPECT_EQ(testsupport::Written(*back), text);
    }
}

}  // namespace
