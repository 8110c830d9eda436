/*
 * Checks AlgParam by setting the same state through one route and reading it through another:
 * parameter codes, field facades, genome text, a written document and a copy. FlatOf goes down
 * through the layer packing to the flat one, so that a test can see what a call changed there.
 * LineOf runs an empty task and takes the logged parameter line, while Spy records virtual calls
 * before passing them on. Several cases first move settings away from their defaults, so that a
 * call that did nothing would show.
 */
#include "algorithm/alg_param.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithm/driver_doubles.h"
#include "managers/block_combiner_u.h"
#include "managers/block_combiner_um.h"
#include "pack2d/pack_alg2d.h"
#include "pack3d/pack_alg3d.h"
#include "support/stored_chain.h"

namespace {

using namespace algtest;
using Names = std::vector<std::string>;
using KESL::GEN::GenomPtr;

// The casts are to references, so a layer of another class throws std::bad_cast and fails the
// test. The result refers into alg and must not outlive its layers.
PackAlg2d& FlatOf(const AlgParam& alg)
{
    return dynamic_cast<PackAlg2d&>(*dynamic_cast<PackAlg3d&>(*alg.pack_alg3d).alg2d);
}

// The parameter line of a task pack with nothing to pack.
std::string LineOf(AlgParam& alg)
{
    const Ptr<RecordingLogger> log(new RecordingLogger);
    alg.SetLogger(Ptr<ILogger>(log.get()));
    alg.PackTask(Ptr<PackResult>(new PackResult), Ptr<ItemList>(new ItemList), Fleet({}), Ptr<Root>());
    // Detaches the recorder so that later work on alg is not logged into it; the local handle
    // keeps its calls readable.
    alg.SetLogger(Ptr<ILogger>());
    // Taking the first call also pins that the parameter line comes before other logging. An empty
    // log gives an empty string, which fails the caller's comparison without an out-of-range read.
    return log->calls.empty() ? std::string() : log->calls.front();
}

TEST(AlgParamSpeed, LevelsThroughTheLayersAndTheirStoredFields)
{
    const Ptr<AlgParam> alg(new AlgParam);
    Byte level = 2;
    EXPECT_TRUE(alg->SetSpeed(level));
    EXPECT_EQ(alg->GetSpeed(), 2u);
    // The flat packing's criterion reached as a document would reach it.
    const Ptr<Root> layers = alg->GetMemberField("pack_alg3d")->RootRefValue();
    const Ptr<Root> flat = DynamicCast<IStorage>(layers)->GetField("alg2d")->RootRefValue();
    ASSERT_TRUE(DynamicCast<IStorage>(flat)->GetField("stop_criteria")->SetReal(31.0));
    EXPECT_EQ(FlatOf(*alg).stop_criteria, 31.0);
    // GetSpeed went from 2 to 4 with no call to SetSpeed, so the level follows from the layers'
    // settings and is not a remembered number.
    EXPECT_EQ(alg->GetSpeed(), 4u);

    // Level 4 can be reported but not set: the call is refused and the criterion stays at 31.
    level = 4;
    EXPECT_FALSE(alg->SetSpeed(level));
    EXPECT_EQ(FlatOf(*alg).stop_criteria, 31.0);
    // With this combiner in place level 1 is refused too, and the reading stays at 4.
    alg->block_combiner = Ptr<IBlockCombiner>(new BlockCombinerU);
    level = 1;
    EXPECT_FALSE(alg->SetSpeed(level));
    EXPECT_EQ(alg->GetSpeed(), 4u);
}

// Records the calls that come through the object, in order.
struct Spy : AlgParam {
    void SetParam(const Byte& code, const bool& on, const Long& value) override
    {
        // The record is code, sign, value: code 5 switched on with 500 gives "5+500".
        calls.push_back(std::to_string(code) + (on ? "+" : "-") + std::to_string(value));
        AlgParam::SetParam(code, on, value);
    }
    bool SetSpeed(const Byte& level) override
    {
        calls.push_back("speed" + std::to_string(level));
        return AlgParam::SetSpeed(level);
    }
    Names calls;
};

TEST(AlgParamDefaults, EightCallsInOrderAndTheLineTheyGive)
{
    const Ptr<Spy> alg(new Spy);
    // Four settings are moved off their defaults, so that SetDefaults has something to undo.
    alg->SetParam(kParamPrinciple, true, 3);
    alg->SetParam(kParamCompactDir, false, 0);
    alg->SetParam(kParamAxles, false, 0);
    alg->SetParam(kParamDoorArea, true, 900);
    // Drops the records of the four calls above, leaving those SetDefaults makes.
    alg->calls.clear();
    alg->SetDefaults();
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(alg->calls, (Names{"speed0", "4-0", "1+0", "2+0", "3+0", "6+0", "7+0", "5+500"}));
    EXPECT_EQ(alg->GetSpeed(), 0u);
    Long door = 0;
    EXPECT_TRUE(alg->GetParam(kParamDoorArea, &door));
    EXPECT_EQ(door, 500);
    // A null second argument asks just whether the parameter is on.
    EXPECT_TRUE(alg->GetParam(kParamItemPress, nullptr) && alg->GetParam(kParamDirRestrict, nullptr));

    EXPECT_EQ(LineOf(*alg), "M:AlgParam:Parameters: speed=0, princ=0000, tonnage=1, group=0, order=0, pallet=0, "
                            "price=0, roof=0, compact=x, axles=1 .");
    // Switched off, the direction prints as a dash, whereas on with value 0 it printed x. The
    // principle is padded to four digits, so 3 gives 0003.
    alg->SetParam(kParamCompactDir, false, 0);
    alg->SetParam(kParamPrinciple, true, 3);
    alg->SetParam(kParamAxles, false, 0);
    alg->SetParam(kParamTonnage, false, 0);
    EXPECT_EQ(LineOf(*alg), "M:AlgParam:Parameters: speed=0, princ=0003, tonnage=0, group=0, order=0, pallet=0, "
                            "price=0, roof=0, compact=-, axles=0 .");
    alg->SetParam(kParamCompactDir, true, 2);
    EXPECT_NE(LineOf(*alg).find("compact=z,"), std::string::npos);
}

TEST(AlgParamGenome, TextOfTheLayerPackingsWeights)
{
    const Ptr<AlgParam> a(new AlgParam), b(new AlgParam);
    const ULong n = a->GenomSize();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(n, dynamic_cast<KESL::GEN::IGenomable&>(*a->pack_alg3d).GenomSize());
    GenomPtr g = b->GetGenom();
    // Each weight is its index plus a half, which is distinct and exact in binary: gene 3 gets
    // 3.5, and the expected line below can be built from the index alone.
    for (ULong i = 0; i < n; ++i) g->SetAt(i, 0.5 + static_cast<double>(i));
    ASSERT_TRUE(b->SetGenom(g));

    const std::string text = b->GetGenomText();
    EXPECT_EQ(text.rfind("GENOM\t" + std::to_string(n) + "\n", 0), 0u);
    ULong lines = 0;
    std::size_t at = text.find('\n') + 1;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1, ++lines) {
        const std::string line = text.substr(at, end - at);
        EXPECT_EQ(line, b->GeneName(lines) + "\t" + std::to_string(lines) + ".5") << lines;
    }
    EXPECT_EQ(lines, n);
    // Holds when the last line ends in a newline and nothing follows it.
    EXPECT_EQ(at, text.size());

    const std::string before = a->GetGenomText();
    // A zero count, a misspelt tag, and a text whose last line is cut before its tab. The third is
    // good up to its end, so weights applied while still reading would show in the comparison with
    // the text taken before.
    for (const std::string& bad : {std::string("GENOM\t0\n"), "GENOME\t1\n" + b->GeneName(0) + "\t9\n",
                                  text.substr(0, text.rfind('\t'))}) {
        EXPECT_FALSE(a->SetGenomText(bad)) << bad;
        EXPECT_EQ(a->GetGenomText(), before);
    }
    EXPECT_TRUE(a->SetGenomText(text));
    EXPECT_EQ(a->GetGenomText(), text);

    EXPECT_TRUE(a->GetMemberField("pack_alg3d"));
    // Both sides are brought to Root pointers, so the comparison is of one object's identity and
    // not of two interface addresses.
    EXPECT_TRUE(a->GetMemberFieldConst("pack_alg3d")->RootRefValue().get() ==
                dynamic_cast<Root*>(a->pack_alg3d.get()));
    // Layers and facades are looked up apart: the layer is no plain field, and the speed facade is
    // no member field.
    EXPECT_FALSE(a->GetMemberField("speed"));
    EXPECT_FALSE(a->GetField("pack_alg3d"));
}

TEST(AlgParamFields, FacadesOverTheParameterCodes)
{
    const Ptr<AlgParam> alg(new AlgParam);
    alg->SetDefaults();
    const auto field = [&alg](const char* name) { return alg->GetField(name); };

    alg->SetParam(kParamCompactDir, false, 0);
    // In this facade 3 stands for the parameter being off, and storing 3 switches it off again, as
    // checked below.
    EXPECT_EQ(field("compact")->UShortValue(), 3);
    ASSERT_TRUE(field("compact")->SetUShort(1));
    Long v = -1;
    EXPECT_TRUE(alg->GetParam(kParamCompactDir, &v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(field("compact")->SetUShort(3));
    EXPECT_FALSE(alg->GetParam(kParamCompactDir, nullptr));
    EXPECT_EQ(field("compact")->UShortValue(), 3);

    ASSERT_TRUE(field("pack_principle")->SetUShort(3));
    EXPECT_EQ(field("pack_principle")->UShortValue(), 3);
    // Zero means off here, and for the door area below as well.
    EXPECT_TRUE(field("pack_principle")->SetUShort(0));
    EXPECT_FALSE(alg->GetParam(kParamPrinciple, nullptr));
    EXPECT_EQ(field("pack_principle")->UShortValue(), 0);
    EXPECT_TRUE(field("door_area")->SetULong(0));
    EXPECT_FALSE(alg->GetParam(kParamDoorArea, nullptr));
    EXPECT_EQ(alg->door_area, 0u);
    EXPECT_TRUE(field("door_area")->SetULong(750));
    EXPECT_EQ(field("door_area")->ULongValue(), 750u);

    struct Flag {
        const char* name;
        Byte code;
    };
    // SetDefaults leaves all four on, so storing false first makes a real change before true
    // brings each back.
    for (const Flag f : {Flag{"tonnage", kParamTonnage}, Flag{"axles", kParamAxles}, Flag{"item_press", kParamItemPress},
                         Flag{"dir_restrict", kParamDirRestrict}}) {
        EXPECT_TRUE(field(f.name)->SetBool(false)) << f.name;
        EXPECT_FALSE(alg->GetParam(f.code, nullptr)) << f.name;
        EXPECT_FALSE(field(f.name)->BoolValue()) << f.name;
        EXPECT_TRUE(field(f.name)->SetBool(true)) << f.name;
        EXPECT_TRUE(alg->GetParam(f.code, nullptr)) << f.name;
    }

    // The level is the stored value's low byte; an unknown level is refused.
    EXPECT_TRUE(field("speed")->SetULong(258));
    EXPECT_EQ(alg->GetSpeed(), 2u);
    EXPECT_EQ(field("speed")->ULongValue(), 2u);
    EXPECT_FALSE(field("speed")->SetULong(7));
    EXPECT_EQ(alg->GetSpeed(), 2u);
    EXPECT_FALSE(field("genom")->SetString("GENOM\t0\n"));
}

TEST(AlgParamFields, DocumentHoldsTheNineFacadesAndReadsBack)
{
    const Ptr<AlgParam> alg(new AlgParam);
    alg->SetDefaults();
    Byte level = 2;
    alg->SetSpeed(level);
    alg->SetParam(kParamCompactDir, true, 1);
    alg->SetParam(kParamPrinciple, true, 3);
    alg->SetParam(kParamAxles, false, 0);
    alg->SetParam(kParamItemPress, false, 0);
    alg->SetParam(kParamDoorArea, true, 700);
    GenomPtr g = alg->GetGenom();
    g->SetAt(0, 123.0);
    ASSERT_TRUE(alg->SetGenom(g));

    const std::string text = testsupport::Written(*alg);
    EXPECT_EQ(testsupport::TopFields(text), (Names{"speed", "tonnage", "compact", "axles", "pack_principle",
                                                   "door_area", "item_press", "dir_restrict", "genom"}));
    // The layers' class names must not appear: their state travels in the speed and genom facades.
    EXPECT_EQ(text.find("BlockCombinerUM"), std::string::npos);
    EXPECT_EQ(text.find("PackAlg3d\""), std::string::npos);

    const Ptr<AlgParam> back(new AlgParam);
    testsupport::ReadWithAll(text, *back);
    EXPECT_EQ(back->GetSpeed(), 2u);
    EXPECT_EQ(back->GetGenom()->GetAt(0), 123.0);
    EXPECT_EQ(back->door_area, 700u);
    // Writing the object read back must give the same text, which covers the fields not checked
    // one by one.
    EXPECT_EQ(testsupport::Written(*back), text);

    // An object of an unrelated class goes in as Clone's second argument, and the clone must still
    // be a full AlgParam.
    const Ptr<Root> other(new BlockCombinerUM);
    const Ptr<Root> copy(alg->Clone(nullptr, other.get()));
    const auto same = DynamicCast<AlgParam>(copy);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->ClassName(), "AlgParam");
    EXPECT_EQ(testsupport::Written(*same), text);
    EXPECT_TRUE(same->pack_alg3d != alg->pack_alg3d);
}

// Every layer of a copy carries its settings but none of a pass's state,
// and the copy packs as its source does.
TEST(AlgParamCopy, EveryLayerCopiesItsSettingsAndTheCopyPacksAlike)
{
    const Ptr<AlgParam> alg(new AlgParam);
    alg->SetDefaults();
    alg->SetParam(kParamCompactDir, true, 1);
    alg->part_low = 0.25;
    alg->part_high = 0.5;
    alg->part_offset = 40.0;
    // Suspended and part_share are state of a pass: the copy is expected to come out with false
    // and 1.0, not with the values set here.
    alg->suspended = true;
    alg->use_axles = false;
    alg->part_share = 0.3;
    alg->door_area = 650;
    const Ptr<AlgParam> copy = CopyAs<AlgParam>(alg);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ClassName(), "AlgParam");
    EXPECT_EQ(copy->compact_dir, 1);
    EXPECT_EQ(copy->compact_coef, alg->compact_coef);
    EXPECT_EQ(copy->part_low, 0.25);
    EXPECT_EQ(copy->part_high, 0.5);
    EXPECT_EQ(copy->part_offset, 40.0);
    EXPECT_FALSE(copy->suspended);
    EXPECT_FALSE(copy->use_axles);
    EXPECT_EQ(copy->part_share, 1.0);
    EXPECT_EQ(copy->door_area, 650u);
    EXPECT_EQ(copy->GetSpeed(), alg->GetSpeed());
    EXPECT_EQ(copy->WriteGenom(), alg->WriteGenom());
    ASSERT_TRUE(copy->block_combiner && copy->pack_alg3d);
    EXPECT_NE(copy->block_combiner.get(), alg->block_combiner.get());
    EXPECT_NE(copy->pack_alg3d.get(), alg->pack_alg3d.get());

    // The copy is not suspended, so the source is released too before both pack. Their part_share
    // still differs, 0.3 against 1.0, and must not show in the result.
    alg->suspended = false;
    const std::string packed = PackedDocument(*alg);
    // Without a packed element in the text, two empty results would compare equal and prove
    // nothing.
    EXPECT_NE(packed.find("PackResultElement"), std::string::npos);
    EXPECT_EQ(PackedDocument(*copy), packed);
}

}  // namespace
