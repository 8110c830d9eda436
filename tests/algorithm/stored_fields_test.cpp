/*
 * Checks the stored field descriptors of the algorithm core and of the layers wrapped around it.
 * Each layer puts its own fields in front of those of the class it wraps, and the resulting chain
 * decides the order in a written document. Reference fields accept an object only if it has the
 * right interface, both when set directly and when read from a document. A descriptor also shares
 * ownership of the object it describes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "algorithm/quadrova_axles.h"
#include "algorithm/quadrova_compact.h"
#include "managers/block_combiner_um.h"
#include "pack2d/pack_alg2d.h"
#include "pack3d/pack_alg3d.h"
#include "support/stored_chain.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::ChainOf;
using Names = std::vector<std::string>;
using Compact = QuadrovaCompact<QuadrovaImpl>;
using Axles = QuadrovaAxles<Compact>;

// The colons on both sides make the key match as a whole part of the entry, not as a piece of a
// longer key.
bool Logged(const RecordingLogger& log, const std::string& key)
{
    return std::any_of(log.calls.begin(), log.calls.end(),
                       [&key](const std::string& c) { return c.find(":" + key + ":") != std::string::npos; });
}

TEST(AlgorithmFields, LayersChainTheirOwnFieldsBeforeTheCore)
{
    const Names core = {"block_combiner:11", "pack_alg3d:11", "alg_kind:2", "door_area:7"};
    Names compact = {"compact_dir:5", "compact_coef:8"};
    // The expected chains grow from the inside out: the core's names follow the compact layer's,
    // and both follow the axles layer's.
    compact.insert(compact.end(), core.begin(), core.end());
    Names axles = {"use_axles:1"};
    axles.insert(axles.end(), compact.begin(), compact.end());
    QuadrovaImpl impl;
    Compact layered;
    Axles outer;
    EXPECT_EQ(ChainOf(impl), core);
    EXPECT_EQ(ChainOf(layered), compact);
    EXPECT_EQ(ChainOf(outer), axles);
    // The genome member the core registers is reached through its field.
    ASSERT_TRUE(impl.pack_alg3d);
    // A size above zero keeps the comparison below from passing as 0 == 0.
    EXPECT_GT(impl.GenomSize(), 0u);
    EXPECT_EQ(impl.GenomSize(), dynamic_cast<KESL::GEN::IGenomable&>(*impl.pack_alg3d).GenomSize());
}

TEST(AlgorithmFields, ReferencesTakeOnlyTheirInterface)
{
    const Ptr<Compact> alg(new Compact);
    // These copies hold the first objects, so a refused assignment can be checked by identity.
    const Ptr<IBlockCombiner> combiner = alg->block_combiner;
    const Ptr<IPackAlg3d> layers = alg->pack_alg3d;
    const Ptr<StorageData> bc = alg->GetField("block_combiner");
    const Ptr<StorageData> pa = alg->GetField("pack_alg3d");
    ASSERT_TRUE(bc && pa);

    EXPECT_FALSE(bc->SetRootRef(Ptr<Root>(new PackAlg3d)));
    EXPECT_TRUE(alg->block_combiner == combiner);
    EXPECT_FALSE(pa->SetRootRef(Ptr<Root>(new BlockCombinerUM)));
    EXPECT_TRUE(alg->pack_alg3d == layers);
    // The field holds an interface pointer while the descriptor returns a Root, and the two may
    // differ in address within one object, hence the cast.
    EXPECT_TRUE(bc->RootRefValue().get() == dynamic_cast<Root*>(combiner.get()));

    // Null is accepted, unlike an object of the wrong class, and empties the field.
    EXPECT_TRUE(bc->SetRootRef(Ptr<Root>()));
    EXPECT_FALSE(alg->block_combiner);
    EXPECT_FALSE(bc->RootRefValue());
    const Ptr<BlockCombinerUM> other(new BlockCombinerUM);
    EXPECT_TRUE(bc->SetRootRef(Ptr<Root>(other.get())));
    EXPECT_TRUE(alg->block_combiner.get() == other.get());
}

TEST(AlgorithmFields, CompactionLayerDocumentNestsCombinerAndLayersAndReadsBack)
{
    const Ptr<Compact> alg(new Compact);
    alg->SetParam(kParamCompactDir, true, 2);
    alg->alg_kind = 1;
    alg->door_area = 700;
    dynamic_cast<BlockCombinerUM&>(*alg->block_combiner).SetMaxIter(3);
    dynamic_cast<PackAlg3d&>(*alg->pack_alg3d).stop_criteria = 10.0;
    const std::string text = testsupport::Written(*alg);
    EXPECT_EQ(testsupport::TopFields(text), (Names{"compact_dir", "compact_coef", "block_combiner=BlockCombinerUM",
                                                   "pack_alg3d=PackAlg3d", "alg_kind", "door_area"}));

    const Ptr<Compact> back(new Compact);
    // Kept to show that reading puts a new combiner in place instead of filling the one already
    // there.
    const Ptr<IBlockCombiner> fresh = back->block_combiner;
    testsupport::ReadWithAll(text, *back);
    EXPECT_EQ(back->compact_dir, 2);
    EXPECT_EQ(back->alg_kind, 1);
    EXPECT_EQ(back->door_area, 700u);
    EXPECT_FALSE(back->block_combiner == fresh);
    // Writing again also covers the nested values not checked one by one, such as the 3 rounds and
    // the stop criterion of 10.0.
    EXPECT_EQ(testsupport::Written(*back), text);

    // A document that names another kind of object for the combiner.
    std::string wrong = text;
    const std::string id = "storage=\"BlockCombinerUM\"";
    // The text must contain the id, as replace throws std::out_of_range when find returns npos.
    wrong.replace(wrong.find(id), id.size(), "storage=\"PackAlg2d\"");
    const Ptr<Compact> kept(new Compact);
    const Ptr<IBlockCombiner> own = kept->block_combiner;
    const Ptr<RecordingLogger> log = testsupport::ReadWithAll(wrong, *kept);
    EXPECT_TRUE(kept->block_combiner == own);
    EXPECT_TRUE(Logged(*log, "XML_RefError"));
    // The refused reference does not stop the reading: door_area comes after the combiner in the
    // document and is still loaded.
    EXPECT_EQ(kept->door_area, 700u);
}

// Reports its own destruction through the caller's flag, which therefore has to outlive it.
struct Watched : QuadrovaImpl {
    explicit Watched(bool& gone) : gone_(gone) {}
    ~Watched() override { gone_ = true; }
    bool& gone_;
};

TEST(AlgorithmFields, DescriptorKeepsItsObjectAlive)
{
    bool gone = false;
    Ptr<QuadrovaImpl> alg(new Watched(gone));
    alg->door_area = 321;
    // Each step of the walk below releases the descriptor before it, so at the end the one for
    // door_area alone keeps the object alive.
    Ptr<StorageData> d = alg->GetStorageData();
    alg = nullptr;
    EXPECT_FALSE(gone);
    while (d && d->Name() != "door_area") d = d->Next();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ULongValue(), 321u);
    d = nullptr;
    EXPECT_TRUE(gone);
}

}  // namespace
