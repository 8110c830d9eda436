/*
 * Checks the root object Quadrova, which holds one algorithm in its alg field and passes packing,
 * settings, speed and genome calls on to it. A recording algorithm shows what arrives there, while
 * the default QuadrovaImpl and AlgParam show the same path with real classes. Without an algorithm
 * the calls must do nothing and answer false, zero or null. The last tests cover copying through a
 * shared map and writing to a document and reading back, where the copy has to pack like its
 * source.
 */
#include "algorithm/quadrova.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithm/alg_param.h"
#include "algorithm/driver_doubles.h"
#include "managers/block_combiner_u.h"
#include "managers/block_combiner_um.h"
#include "support/stored_chain.h"

namespace {

using namespace algtest;
using Names = std::vector<std::string>;

// An algorithm that is not genomable; it notes what a task pack found.
struct PlainAlg : public virtual IQuadrova {
    Ptr<Root> PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles,
                       const Ptr<Root>& preproc) override
    {
        // Logger and deadline are no arguments of the call, so they are read here, at the moment
        // of the pack. The root must have handed them over by then.
        seen_logger = GetLogger();
        seen_deadline = GetDeadline();
        seen_result = result;
        seen_items = items;
        seen_vehicles = vehicles;
        seen_preproc = preproc;
        return answer;
    }
    bool GetParam(const Byte& code, Long* value) const override
    {
        // The value depends on the code, so an answer can be told from one for another code. The
        // pointer may be null, in which case the answer alone counts.
        if (value) *value = code * 10;
        return true;
    }
    void SetParam(const Byte& code, const bool& on, const Long& value) override
    {
        calls.push_back("set " + std::to_string(code) + (on ? " on " : " off ") + std::to_string(value));
    }
    // Differs from the 0 that the default driver reports, which shows whose speed the root
    // returns.
    ULong GetSpeed() const override { return 3; }
    bool SetSpeed(const Byte& level) override
    {
        calls.push_back("speed " + std::to_string(level));
        return true;
    }
    void SetDefaults() override { calls.push_back("defaults"); }

    // Its content does not matter: the test compares the pointer, to see that the root returns
    // this very object.
    Ptr<Root> answer{new ItemList};
    Ptr<ILogger> seen_logger;
    DateTime seen_deadline;
    Ptr<PackResult> seen_result;
    Ptr<ItemList> seen_items;
    Ptr<IListVehicle> seen_vehicles;
    Ptr<Root> seen_preproc;
    std::vector<std::string> calls;
};

TEST(QuadrovaRoot, NewRootHoldsACoreDriverAndForwardsToIt)
{
    const Ptr<Quadrova> root(new Quadrova);
    EXPECT_EQ(root->ClassName(), "Quadrova");
    const auto core = DynamicCast<QuadrovaImpl>(root->alg);
    ASSERT_TRUE(core);
    EXPECT_EQ(core->ClassName(), "QuadrovaImpl");
    EXPECT_EQ(root->GetSpeed(), 0u);
    Byte level = 1;
    // The core driver has no speed levels, so the root passes on its refusal.
    EXPECT_FALSE(root->SetSpeed(level));
    root->SetParam(kParamDoorArea, true, 640);
    // Core and root->alg are the same object, so a setting made through the root can be read
    // directly from the driver's field.
    EXPECT_EQ(core->door_area, 640u);
    Long area = 0;
    EXPECT_TRUE(root->GetParam(kParamDoorArea, &area));
    EXPECT_EQ(area, 640);
    EXPECT_EQ(testsupport::ChainOf(*root), (Names{"alg:11"}));
}

TEST(QuadrovaRoot, PackTaskHandsOnTheLoggerTheDeadlineAndEveryArgument)
{
    const Ptr<Quadrova> root(new Quadrova);
    const Ptr<PlainAlg> alg(new PlainAlg);
    // Replaces the driver that the root was made with. The local pointer stays, to read what was
    // recorded.
    root->alg = Ptr<IQuadrova>(alg.get());
    const Ptr<RecordingLogger> log(new RecordingLogger);
    root->SetLogger(Ptr<ILogger>(log.get()));
    const DateTime deadline = CurrentTime() + 3600;
    root->SetDeadline(deadline);
    const Ptr<PackResult> result(new PackResult);
    const Ptr<ItemList> items(new ItemList);
    const Ptr<IListVehicle> vehicles = Fleet({Truck("t", 1)});
    const Ptr<Root> preproc(new ItemList);
    EXPECT_EQ(root->PackTask(result, items, vehicles, preproc), alg->answer);
    EXPECT_EQ(alg->seen_logger.get(), static_cast<ILogger*>(log.get()));
    EXPECT_EQ(alg->seen_deadline, deadline);
    EXPECT_EQ(alg->seen_result, result);
    EXPECT_EQ(alg->seen_items, items);
    EXPECT_EQ(alg->seen_vehicles, vehicles);
    EXPECT_EQ(alg->seen_preproc, preproc);

    Byte level = 2;
    EXPECT_TRUE(root->SetSpeed(level));
    EXPECT_EQ(root->GetSpeed(), 3u);
    root->SetParam(kParamAxles, false, 5);
    root->SetDefaults();
    // The recorded order and values show that the settings went through unchanged, including an
    // off switch that still carries its 5.
    EXPECT_EQ(alg->calls, (Names{"speed 2", "set 3 off 5", "defaults"}));
}

TEST(QuadrovaRoot, WithoutAnAlgorithmEveryCallIsANoOp)
{
    const Ptr<Quadrova> root(new Quadrova);
    // A null reference is a valid value for the field and clears it, so the call answers true,
    // unlike one with an object of the wrong class.
    ASSERT_TRUE(root->GetField("alg")->SetRootRefValue(Ptr<Root>()));
    EXPECT_FALSE(root->alg);
    Long value = 77;
    EXPECT_FALSE(root->GetParam(kParamDoorArea, &value));
    EXPECT_EQ(value, 77);
    EXPECT_EQ(root->GetSpeed(), 0u);
    Byte level = 1;
    EXPECT_FALSE(root->SetSpeed(level));
    root->SetParam(kParamDoorArea, true, 5);
    root->SetDefaults();
    const Ptr<PackResult> result(new PackResult);
    const Ptr<Item3dImpl> a = Unit("A", 3);
    EXPECT_FALSE(root->PackTask(result, ListOf({a}), Fleet({Truck("t", 1)}), Ptr<Root>()));
    EXPECT_EQ(result->Size(), 0u);
    EXPECT_EQ(a->GetQuantity(), 3u);
    // None of the calls before has quietly made a new algorithm.
    EXPECT_FALSE(root->alg);
}

TEST(QuadrovaRoot, AlgFieldTakesOnlyAnAlgorithm)
{
    const Ptr<Quadrova> root(new Quadrova);
    const Ptr<IQuadrova> core = root->alg;
    // A combiner is a Root but not an algorithm: the field refuses it and keeps what it held.
    EXPECT_FALSE(root->GetField("alg")->SetRootRefValue(Ptr<Root>(new BlockCombinerUM)));
    EXPECT_EQ(root->alg, core);
    const Ptr<Root> param(new AlgParam);
    EXPECT_TRUE(root->GetField("alg")->SetRootRefValue(param));
    // The field takes the object itself and not a copy, so the same pointer is read back.
    EXPECT_EQ(root->alg, param);
    EXPECT_EQ(root->GetField("alg")->RootRefValue(), param);
}

TEST(QuadrovaRoot, GenomeIsTheAlgorithmsOwn)
{
    const Ptr<Quadrova> root(new Quadrova);
    const Ptr<AlgParam> alg(new AlgParam);
    root->alg = Ptr<IQuadrova>(alg.get());
    // An empty genome would let the loop below pass without a comparison and leave no gene 0 to
    // change later.
    ASSERT_GT(alg->GenomSize(), 0u);
    ASSERT_EQ(root->GenomSize(), alg->GenomSize());
    for (ULong i = 0; i < alg->GenomSize(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(root->GeneName(i), alg->GeneName(i));
        EXPECT_EQ(root->GeneMin(i), alg->GeneMin(i));
        EXPECT_EQ(root->GeneMax(i), alg->GeneMax(i));
        EXPECT_EQ(root->GeneStep(i), alg->GeneStep(i));
    }
    EXPECT_EQ(root->WriteGenom(), alg->WriteGenom());
    KESL::GEN::GenomPtr g = root->GetGenom();
    g->SetAt(0, 123.0);
    ASSERT_TRUE(root->SetGenom(g));
    // The gene is changed in the genome taken from the root, and the new value is then read from
    // the algorithm, so SetGenom has written through to it.
    EXPECT_EQ(alg->GetGenom()->GetAt(0), 123.0);

    root->alg = Ptr<IQuadrova>(new PlainAlg);
    // An algorithm that is not genomable counts like none at all: the size is 0 in both cases.
    EXPECT_EQ(root->GenomSize(), 0u);
    root->alg = nullptr;
    EXPECT_EQ(root->GenomSize(), 0u);
    EXPECT_EQ(root->WriteGenom(), "GENOM\t0\n");
}

TEST(QuadrovaRoot, CopiesShareWhatTheSourcesShared)
{
    const Ptr<Quadrova> a(new Quadrova), b(new Quadrova);
    b->alg = a->alg;
    CopyMap map;
    // The shared map makes the second clone reuse the algorithm copied by the first. It is a new
    // object all the same, apart from the sources' one.
    const Ptr<Quadrova> ca = CopyAs<Quadrova>(a, &map), cb = CopyAs<Quadrova>(b, &map);
    ASSERT_TRUE(ca && cb && ca->alg);
    EXPECT_NE(ca.get(), cb.get());
    EXPECT_EQ(ca->alg, cb->alg);
    EXPECT_NE(ca->alg, a->alg);
    EXPECT_EQ(ca->alg->ClassName(), "QuadrovaImpl");
    EXPECT_EQ(map[static_cast<Root*>(a.get())], static_cast<Root*>(ca.get()));

    // Another class as target: a new root.
    const Ptr<Root> other(new BlockCombinerU);
    const Ptr<Root> fresh(a->Clone(nullptr, other.get()));
    ASSERT_TRUE(DynamicCast<Quadrova>(fresh));
    EXPECT_NE(fresh.get(), other.get());

    // A root as target keeps its identity; its old algorithm goes.
    const Ptr<Quadrova> target(new Quadrova);
    // Held here so that its count can be read once the target has let go; 1 then means that no one
    // else keeps it.
    const Ptr<IQuadrova> old = target->alg;
    a->alg = Ptr<IQuadrova>(new AlgParam);
    EXPECT_EQ(a->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    ASSERT_TRUE(target->alg);
    EXPECT_EQ(target->alg->ClassName(), "AlgParam");
    EXPECT_NE(target->alg, a->alg);
    EXPECT_EQ(old->RefCount(), 1);

    a->alg = nullptr;
    a->Clone(nullptr, target.get());
    // Cloning from a root without an algorithm also empties the target, rather than leaving the
    // algorithm it had.
    EXPECT_FALSE(target->alg);
}

// Only the user's settings travel in the document: the algorithm read back
// has the classes it was made with, and packs as the one written.
TEST(QuadrovaRoot, DocumentOfAnAlgorithmPacksAsItsSource)
{
    const Ptr<Quadrova> root(new Quadrova);
    const Ptr<AlgParam> alg(new AlgParam);
    // Defaults come first, so that the speed and the settings made after them are what the
    // document carries.
    alg->SetDefaults();
    Byte level = 1;
    ASSERT_TRUE(alg->SetSpeed(level));
    alg->SetParam(kParamCompactDir, true, 1);
    alg->SetParam(kParamDoorArea, true, 640);
    root->alg = Ptr<IQuadrova>(alg.get());
    const std::string text = testsupport::Written(*root);
    EXPECT_EQ(testsupport::TopFields(text), (Names{"alg=AlgParam"}));

    const Ptr<Quadrova> back(new Quadrova);
    const Ptr<RecordingLogger> log = testsupport::ReadWithAll(text, *back);
    EXPECT_TRUE(log->errors.empty());
    const auto read = DynamicCast<AlgParam>(back->alg);
    ASSERT_TRUE(read);
    // Writing the copy again must give the same text, which covers all that the document holds;
    // the two checks after it name single settings.
    EXPECT_EQ(testsupport::Written(*back), text);
    EXPECT_EQ(read->GetSpeed(), 1u);
    EXPECT_EQ(read->door_area, 640u);
    const std::string packed = PackedDocument(*root);
    // Makes sure that something was packed, as two documents without a load could be equal for the
    // wrong reason.
    EXPECT_NE(packed.find("PackResultElement"), std::string::npos);
    EXPECT_EQ(PackedDocument(*back), packed);

    // Another combiner class changes how the source packs, but the class is not part of the
    // document. The algorithm read back therefore has the BlockCombinerUM it was made with.
    alg->block_combiner = Ptr<IBlockCombiner>(new BlockCombinerU);
    const Ptr<Quadrova> again(new Quadrova);
    testsupport::ReadWithAll(testsupport::Written(*root), *again);
    const auto second = DynamicCast<AlgParam>(again->alg);
    ASSERT_TRUE(second && second->block_combiner);
    EXPECT_EQ(second->block_combiner->ClassName(), "BlockCombinerUM");
}

}  // namespace
