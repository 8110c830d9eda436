/*
 * Applies each speed level to a fresh or changed algorithm, then checks the seven limits it writes
 * and the level read back from them. The limits are spread over the block combiner, the 3D packer
 * and the 2D packer inside it, and Core reaches these through casts that throw on another class.
 * Settings gathers the limits into one value, so a single comparison catches a partial write. The
 * last case runs real combining at each level and tells from the logger whether the stored block
 * bound was met.
 */
#include "algorithm/speed_level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managers/block_combiner_u.h"
#include "managers/block_combiner_um.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "pack2d/pack_alg2d.h"
#include "pack3d/pack_alg3d.h"
#include "support/recording_logger.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Equality on the doubles is exact, which suits values that are set from literals and never
// computed.
struct Settings {
    ULong max_time;
    Long max_quantity;
    ULong max_enumeration;
    ULong max_iter;
    ULong max_multi_iter;
    double stop3d;
    double stop2d;
    bool operator==(const Settings&) const = default;
};

// A part of another class makes these casts throw std::bad_cast, so a test that swaps a part out
// must read it some other way afterwards.
struct Core {
    Ptr<QuadrovaImpl> alg{new QuadrovaImpl};
    BlockCombinerUM& combiner() const { return dynamic_cast<BlockCombinerUM&>(*alg->block_combiner); }
    PackAlg3d& layers() const { return dynamic_cast<PackAlg3d&>(*alg->pack_alg3d); }
    PackAlg2d& flat() const { return dynamic_cast<PackAlg2d&>(*layers().alg2d); }
    Settings Read() const
    {
        const BlockCombinerUM& c = combiner();
        // The values fill Settings by position, so this order has to follow its fields.
        return {c.GetMaxTime(),    c.GetMaxQuantity(),         c.GetMaxEnumeration(), c.GetMaxIter(),
                c.GetMaxMultiIter(), layers().stop_criteria, flat().stop_criteria};
    }
};

TEST(SpeedLevel, EachPresetWritesItsSevenSettingsAndReadsBackAsItsLevel)
{
    // The index is the level.
    const Settings presets[] = {
        {7200, -10000, 0, 0, 0, 0.0, 0.0},
        {7200, -10000, 0, 0, 0, 10.0, 30.0},
        {3600, -10000, 10000000, 3, 5, 10.0, 30.0},
        {0, 0, 0, 4294967295u, 4294967295u, 1.0, 1.0},
    };
    Core core;
    // The constructors' defaults are those of the last level.
    EXPECT_EQ(SpeedLevelOf(*core.alg), 3u);
    // The order makes each level overwrite different values: going from 2 to 0, for instance, must
    // bring the enumeration limit from 10000000 back to 0.
    for (ULong level : {2u, 0u, 3u, 1u}) {
        EXPECT_TRUE(ApplySpeedLevel(*core.alg, level)) << level;
        EXPECT_EQ(core.Read(), presets[level]) << level;
        EXPECT_EQ(SpeedLevelOf(*core.alg), level);
    }
}

TEST(SpeedLevel, OnlyRoundsAndStopCriteriaDecideTheLevel)
{
    Core core;
    // Level 2 leaves 3600, 10000000 and 3 behind, which level 1 must replace.
    ASSERT_TRUE(ApplySpeedLevel(*core.alg, 2));
    ASSERT_TRUE(ApplySpeedLevel(*core.alg, 1));
    EXPECT_EQ(core.combiner().GetMaxTime(), 7200u);
    EXPECT_EQ(core.combiner().GetMaxEnumeration(), 0u);
    EXPECT_EQ(core.combiner().GetMaxIter(), 0u);

    // Neither 100 nor 5 belongs to a preset, yet the level stays 1 because the rounds and both
    // stop criteria still match.
    core.combiner().SetMaxTime(100);
    core.combiner().SetMaxEnumeration(5);
    EXPECT_EQ(SpeedLevelOf(*core.alg), 1u);
    ASSERT_TRUE(ApplySpeedLevel(*core.alg, 0));
    core.combiner().SetMaxTime(100);
    EXPECT_EQ(SpeedLevelOf(*core.alg), 0u);

    ASSERT_TRUE(ApplySpeedLevel(*core.alg, 2));
    // One step away from the 30.0 of level 2 is enough to match no preset.
    core.flat().stop_criteria = 31.0;
    EXPECT_EQ(SpeedLevelOf(*core.alg), kSpeedCustom);
}

TEST(SpeedLevel, OtherLevelsOrClassesChangeNothing)
{
    Core core;
    ASSERT_TRUE(ApplySpeedLevel(*core.alg, 1));
    const Settings before = core.Read();
    EXPECT_FALSE(ApplySpeedLevel(*core.alg, 4));
    // 258 is 2 modulo 256, so a level cut down to one byte would pass for level 2.
    EXPECT_FALSE(ApplySpeedLevel(*core.alg, 258));
    EXPECT_EQ(core.Read(), before);

    {
        Core c;
        c.layers().alg2d = nullptr;
        EXPECT_EQ(SpeedLevelOf(*c.alg), kSpeedCustom);
        EXPECT_FALSE(ApplySpeedLevel(*c.alg, 2));
        // The constructor's 1.0 and 0 are still there, where level 2 would have put 10.0 and 3600:
        // the parts are checked before the first write.
        EXPECT_EQ(c.layers().stop_criteria, 1.0);
        EXPECT_EQ(c.combiner().GetMaxTime(), 0u);
    }
    {
        Core c;
        // The test reads the limits through this typed pointer, since combiner() casts to
        // BlockCombinerUM.
        const Ptr<BlockCombinerU> uniform(new BlockCombinerU);
        c.alg->block_combiner = Ptr<IBlockCombiner>(uniform.get());
        EXPECT_EQ(SpeedLevelOf(*c.alg), kSpeedCustom);
        EXPECT_FALSE(ApplySpeedLevel(*c.alg, 0));
        EXPECT_EQ(c.layers().stop_criteria, 1.0);
        EXPECT_EQ(uniform->GetMaxTime(), 0u);
    }
    {
        Core c;
        c.alg->pack_alg3d = nullptr;
        EXPECT_EQ(SpeedLevelOf(*c.alg), kSpeedCustom);
        EXPECT_FALSE(ApplySpeedLevel(*c.alg, 0));
        EXPECT_EQ(c.combiner().GetMaxTime(), 0u);
    }
}

// Only the full level opens the quantity limit, so only its combining meets
// the store bound, and its warning comes once, with the count kept. One item
// of many units is enough: its grids alone pass the bound.
TEST(SpeedLevel, OnlyTheFullLevelMeetsTheStoreBoundAndSaysSoOnce)
{
    // Only the warnings are kept: the run reports every block it builds.
    struct Warnings : RecordingLogger {
        void Message(const std::string&, const char*) override {}
        void Progress(double) override {}
        // The depth is still counted, but neither the start nor the finish of a procedure adds an
        // entry to the calls compared below.
        void ProcStart(const std::string&, double) override { ++depth; }
        bool ProcFinish() override
        {
            --depth;
            return true;
        }
    };
    const ULong store = BlockCombinerImpl::kMaxStoredBlocks;
    for (ULong level : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(level);
        Core core;
        ASSERT_TRUE(ApplySpeedLevel(*core.alg, level));
        Ptr<Warnings> log(new Warnings);
        core.combiner().SetLogger(log);
        Ptr<ItemList> list(new ItemList);
        list->push_back(Ptr<IItem>(new Item3dImpl("grain", 7, 11, 13, 6000, 0, 1.0)));
        const ULong kept = static_cast<ULong>(core.combiner().CombineList(list)->size());
        if (level < 3) {
            // The message is evaluated only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(log->calls.empty()) << log->calls.front();
            EXPECT_LE(kept, 10001u) << "the level's own quantity limit";
            continue;
        }
        // The run may end somewhat above the bound, so the expected warning quotes the count
        // returned rather than the bound.
        EXPECT_GT(kept, store);
        EXPECT_EQ(log->calls, std::vector<std::string>{"W:BlockCombinerImpl_store:COMBINE: block combining ended at "
                                                       "its bound of 100000 stored blocks, whatever the time and "
                                                       "enumeration limits; the run keeps " +
                                                       std::to_string(kept) + " blocks."});
    }
}

}  // namespace
