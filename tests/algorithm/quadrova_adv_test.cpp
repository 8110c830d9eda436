/*
 * Checks the outermost packing driver against the layers it is built on: when the result's
 * after-read hook runs, that packing otherwise matches the layer below, and how settings survive
 * defaults, cloning and a write and read back. The packing tests run on scripted layers and a
 * recording log, so calls and quantities can be compared exactly. The level and field tests build
 * the algorithm directly and pack nothing.
 */
#include "algorithm/quadrova_adv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithm/driver_doubles.h"
#include "managers/block_combiner_um.h"
#include "pack3d/pack_alg3d.h"
#include "support/stored_chain.h"

namespace {

using namespace algtest;
using Names = std::vector<std::string>;

// Counts the after-read calls that reach it.
class CountingResult : public PackResult {
public:
    bool AfterRead() override
    {
        ++reads;
        return true;
    }
    int reads = 0;
};

struct AdvRig : DriverOf<QuadrovaAdv> {
    AdvRig()
    {
        // Both pointers refer to one object: the driver packs into it as a plain result while the
        // test reads its counter.
        counting = new CountingResult;
        result = Ptr<PackResult>(counting.get());
    }
    Ptr<CountingResult> counting;
};

TEST(QuadrovaAdvTask, ResultIsReadAfterEveryPackThatReturns)
{
    AdvRig rig;
    // Nothing left to pack: the core answers null.
    EXPECT_FALSE(rig.Pack(ListOf({Unit("a", 0)}), Fleet({Truck("t", 1)})));
    EXPECT_EQ(rig.counting->reads, 1);

    // Packs on the same rig, so the count goes from 1 to 2, while the single element shows that
    // the empty pack added none.
    EXPECT_TRUE(rig.Pack(ListOf({Unit("a", 2)}), Fleet({Truck("t", 1)})));
    EXPECT_EQ(rig.counting->reads, 2);
    EXPECT_EQ(rig.counting->Size(), 1u);
}

TEST(QuadrovaAdvTask, UnwoundPackSkipsTheRead)
{
    for (unsigned k : {1u, 5u, 12u}) {
        // A fresh rig for each k keeps the log's call count and the read counter from carrying
        // over.
        AdvRig rig;
        rig.log->k = k;
        EXPECT_THROW(rig.Pack(ListOf({Unit("a", 7)}), Fleet({Truck("t", 1), Truck("u", 2)})), CancelException) << k;
        EXPECT_EQ(rig.counting->reads, 0) << k;
    }
}

TEST(QuadrovaAdvTask, PlainResultPacksAsTheLayersBelow)
{
    DriverOf<QuadrovaAdv> adv;
    DriverOf<QuadrovaAdv::Axles> below;
    for (auto* layers : {adv.layers.get(), below.layers.get()}) layers->script = {4, 2, 1};
    // Packing takes units off the items, so each driver needs a list of its own with full
    // quantities.
    const auto task = [] { return ListOf({Unit("a", 5), Unit("b", 4)}); };
    adv.Pack(task(), Fleet({Truck("t", 1), Truck("u", 3)}));
    below.Pack(task(), Fleet({Truck("t", 1), Truck("u", 3)}));
    EXPECT_EQ(adv.log->calls, below.log->calls);
    ASSERT_EQ(adv.result->Size(), below.result->Size());
    // Walks the second result in step with the first; the size assertion above keeps it from
    // running past the end.
    auto e = below.result->GetElements().begin();
    for (const Ptr<PackResultElement>& a : adv.result->GetElements()) {
        EXPECT_EQ(a->GetQuantity(), (*e)->GetQuantity());
        EXPECT_EQ(a->GetName(), (*e)->GetName());
        ++e;
    }
}

TEST(QuadrovaAdvLevel, NoPresetsAndCopiesOfItsOwnClass)
{
    const Ptr<QuadrovaAdv> alg(new QuadrovaAdv);
    EXPECT_EQ(alg->ClassName(), "QuadrovaAdv");
    Byte level = 2;
    EXPECT_FALSE(alg->SetSpeed(level));
    EXPECT_EQ(alg->GetSpeed(), 0u);
    alg->SetParam(kParamCompactDir, false, 0);
    alg->door_area = 42;
    alg->SetDefaults();
    EXPECT_FALSE(alg->GetParam(kParamCompactDir, nullptr));
    EXPECT_EQ(alg->door_area, 42u);

    // A clone target of another class cannot be filled, so the cast below succeeds only if a new
    // object was made.
    const Ptr<Root> other(new PackAlg3d);
    const Ptr<Root> copy(alg->Clone(nullptr, other.get()));
    const auto adv = DynamicCast<QuadrovaAdv>(copy);
    ASSERT_TRUE(adv);
    EXPECT_EQ(adv->door_area, 42u);
    EXPECT_FALSE(adv->GetParam(kParamCompactDir, nullptr));
    EXPECT_TRUE(adv->block_combiner && adv->block_combiner != alg->block_combiner);
}

TEST(QuadrovaAdvFields, DocumentCarriesTheLayersFieldsAndNestedObjects)
{
    const Ptr<QuadrovaAdv> alg(new QuadrovaAdv);
    alg->SetParam(kParamAxles, false, 0);
    alg->SetParam(kParamCompactDir, true, 1);
    alg->door_area = 650;
    dynamic_cast<BlockCombinerUM&>(*alg->block_combiner).SetMaxQuantity(-10000);
    const std::string text = testsupport::Written(*alg);
    EXPECT_EQ(testsupport::TopFields(text),
              (Names{"use_axles", "compact_dir", "compact_coef", "block_combiner=BlockCombinerUM",
                     "pack_alg3d=PackAlg3d", "alg_kind", "door_area"}));
    const Ptr<QuadrovaAdv> back(new QuadrovaAdv);
    testsupport::ReadWithAll(text, *back);
    EXPECT_FALSE(back->GetParam(kParamAxles, nullptr));
    EXPECT_EQ(back->door_area, 650u);
    // Writing the read-back object again also covers the fields not checked one by one, such as
    // the combiner's quantity of -10000.
    EXPECT_EQ(testsupport::Written(*back), text);
}

}  // namespace
