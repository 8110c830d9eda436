#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "algorithm/alg_param.h"
#include "algorithm/quadrova_impl.h"
#include "core/storage.h"
#include "engine/creator.h"
#include "engine/init.h"
#include "job/calc_request.h"
#include "managers/block_combiner_u.h"
#include "model/block_combiner_if.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

TEST(ModelCreatorTest, MakesDefaultObjectsByExactId)
{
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
        ASSERT_TRUE(made) << c.id;
        EXPECT_EQ(made->RefCount(), 1);
        EXPECT_EQ(made->ClassName(), c.id);
        std::size_t n = 0;
        for (Ptr<const StorageData> d = dynamic_cast<IStorage&>(*made).GetStorageDataConst(); d; d = d->NextConst()) ++n;
        EXPECT_EQ(n, c.fields) << c.id;
    }
    for (const char* unknown : {"VehicleRef", "vehiclelist", "VehicleList ", "itemtype", "ItemType ", " ItemType", "", "Item3d",
                                "ReportBase"})
        EXPECT_FALSE(CreateModelObject(unknown)) << '"' << unknown << '"';
    Ptr<Root> one = CreateModelObject("ItemType"), two = CreateModelObject("ItemType");
    EXPECT_NE(one.get(), two.get());
}

TEST(ModelCreatorTest, ListsAndCatalogueRecordsWithTheirFields)
{
    struct Case {
        const char* id;
        std::vector<std::pair<std::string, StorageType>> fields;
    };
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
    for (const char* none : {"VehTrailer", "VehSemiTrailer", "TypedItem", "KeyOfPlaneSet3d", "PlaneSet3dElement"})
        EXPECT_FALSE(KESL::Q6D::CreateModelObject(none)) << none;
}

}  // namespace

namespace {

// The combiners come before the flat packing in the algorithm creator.
TEST(AlgCreatorTest, MakesTheBlockCombinersByExactId)
{
    for (const char* id : {"BlockCombinerU", "BlockCombinerM", "BlockCombinerUM", "PackAlg2d", "QuadrovaAdv", "AlgParam"}) {
        Ptr<Root> made = KESL::Q6D::CreateAlgObject(id);
        ASSERT_TRUE(made) << id;
        EXPECT_EQ(made->RefCount(), 1);
        EXPECT_EQ(made->ClassName(), id);
    }
    EXPECT_TRUE(DynamicCast<KESL::Q6D::IBlockCombiner>(KESL::Q6D::CreateAlgObject("BlockCombinerUM")));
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
    initKESL();
    for (const char* id : {"QuadrovaTest", "QuadrovaTester", "BlockCombinerU", "BlockCombinerM", "BlockCombinerUM",
                           "QuadrovaImpl", "PackAlg2d", "PackAlg3d", "QuadrovaAdv", "Quadrova",
                           "PlaneSet3dQualificator", "Item2dQualificator", "PackVol2dQualificator",
                           "PlaneQualificator", "AlgParam", "IdealTester", "CalcIdKey", "CalcRequest"}) {
        const Ptr<Root> made = RootFactory::Create(id);
        ASSERT_TRUE(made) << id;
        EXPECT_EQ(made->RefCount(), 1) << id;
        EXPECT_EQ(made->ClassName(), id);
        EXPECT_NE(RootFactory::Create(id).get(), made.get()) << id;
    }
    for (const char* none : {"algparam", "AlgParam ", "", "QuadrovaCompact", "QuadrovaAxles"}) {
        EXPECT_FALSE(KESL::Q6D::CreateAlgObject(none)) << '"' << none << '"';
        EXPECT_FALSE(RootFactory::Create(none)) << '"' << none << '"';
    }
}

TEST(AlgCreatorTest, DefaultsOfTheObjectsMade)
{
    const auto alg = DynamicCast<KESL::Q6D::AlgParam>(KESL::Q6D::CreateAlgObject("AlgParam"));
    ASSERT_TRUE(alg);
    Long dir = 77;
    EXPECT_TRUE(alg->GetParam(KESL::Q6D::kParamCompactDir, &dir));
    EXPECT_EQ(dir, 0);

    const auto uni = DynamicCast<KESL::Q6D::BlockCombinerU>(KESL::Q6D::CreateAlgObject("BlockCombinerU"));
    ASSERT_TRUE(uni);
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
        EXPECT_EQ(layers->GenomSize(), KESL::Q6D::QuadrovaImpl().GenomSize());
    }

    const auto core = DynamicCast<KESL::Q6D::QuadrovaImpl>(KESL::Q6D::CreateAlgObject("QuadrovaImpl"));
    ASSERT_TRUE(core && core->block_combiner && core->pack_alg3d);
    EXPECT_EQ(core->block_combiner->ClassName(), "BlockCombinerUM");
    EXPECT_EQ(core->pack_alg3d->ClassName(), "PackAlg3d");

    // A new request with a calculation of bounds 0 and 0.
    const auto request = DynamicCast<KESL::Q6D::CalcRequest>(KESL::Q6D::CreateAlgObject("CalcRequest"));
    ASSERT_TRUE(request && request->solution);
    EXPECT_EQ(request->solution->success_min_value, 0);
    EXPECT_EQ(request->solution->success_max_value, 0);
    EXPECT_EQ(request->phase, 0);
    EXPECT_EQ(request->status, -2);
}

}  // namespace
