/*
 * Checks which fields three block combiner classes store and in what order, and that a stored
 * BlockCombinerUM reads back. The expected lists are nested: the shared limits, the pair fields
 * before them, and max_iter before both. The second test reads the text into a combiner with other
 * settings, then compares the values and the text it writes in turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managers/block_combiner_m.h"
#include "managers/block_combiner_u.h"
#include "managers/block_combiner_um.h"
#include "support/stored_chain.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::ChainOf;
using Names = std::vector<std::string>;

TEST(BlockCombinerFields, EachClassChainsItsOwnFieldsBeforeTheSharedLimits)
{
    const Names limits = {"max_quantity:6", "max_enumeration:7", "max_time:7"};
    const Names pair = {"max_multi_iter:7", "max_multi_warp:7"};
    Names m = pair, um = {"max_iter:7"};
    // m has to be complete before it goes into um, which otherwise would lack the shared limits.
    m.insert(m.end(), limits.begin(), limits.end());
    um.insert(um.end(), m.begin(), m.end());

    BlockCombinerU u;
    BlockCombinerM bm;
    BlockCombinerUM bum;
    EXPECT_EQ(ChainOf(u), limits);
    EXPECT_EQ(ChainOf(bm), m);
    EXPECT_EQ(ChainOf(bum), um);
}

TEST(BlockCombinerFields, UniMultiDocumentReadsBackWithItsSizeAndMassLimitsReset)
{
    const Ptr<BlockCombinerUM> c(new BlockCombinerUM);
    c->SetMaxIter(3);
    c->SetMaxMultiIter(5);
    c->SetMaxMultiWarp(12);
    c->SetMaxQuantity(-10000);
    c->SetMaxEnumeration(10000000);
    c->SetMaxTime(3600);
    const std::string text = testsupport::Written(*c);
    EXPECT_EQ(testsupport::TopFields(text),
              (Names{"max_iter", "max_multi_iter", "max_multi_warp", "max_quantity", "max_enumeration", "max_time"}));

    const Ptr<BlockCombinerUM> back(new BlockCombinerUM);
    // These limits are not in the text. They are set away from 0 first, so the zeros below show
    // that reading resets them and does not merely leave them alone.
    back->SetMaxSize(9000);
    back->SetMaxMiddleSize(800);
    back->SetMaxMass(20.0);
    testsupport::ReadWithAll(text, *back);
    EXPECT_EQ(back->GetMaxIter(), 3u);
    EXPECT_EQ(back->GetMaxMultiIter(), 5u);
    EXPECT_EQ(back->GetMaxMultiWarp(), 12u);
    // Signed, unlike its neighbours.
    EXPECT_EQ(back->GetMaxQuantity(), -10000);
    EXPECT_EQ(back->GetMaxEnumeration(), 10000000u);
    EXPECT_EQ(back->GetMaxTime(), 3600u);
    EXPECT_EQ(back->GetMaxSize(), 0u);
    EXPECT_EQ(back->GetMaxMiddleSize(), 0u);
    EXPECT_EQ(back->GetMaxMass(), 0.0);
    EXPECT_EQ(testsupport::Written(*back), text);
}

}  // namespace
