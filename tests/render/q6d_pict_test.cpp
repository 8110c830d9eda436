/*
 * Checks the picture record's ownership of its byte block: Assign copies a stream in and replaces
 * the one before, and a move hands the same block on and empties the source. The moves compare
 * block addresses, so one that copied the bytes would fail.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "render/q6d_pict.h"

namespace {

using KESL::Q6D::Q6DPict;

static_assert(!std::is_copy_constructible_v<Q6DPict> && !std::is_copy_assignable_v<Q6DPict>);

const unsigned char kBytes[] = {0xFF, 0xD8, 0x01, 0xFF, 0xD9};

void ExpectEmpty(const Q6DPict& p)
{
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.height, 0);
    EXPECT_EQ(p.size, 0);
    EXPECT_EQ(p.data, nullptr);
}

TEST(Q6DPict, NewRecordIsEmpty) { ExpectEmpty(Q6DPict{}); }

// Each block is freed once: the sanitizers report a second free or a lost
// block.
TEST(Q6DPict, AssignCopiesTheStreamWithAZeroAfterIt)
{
    Q6DPict p;
    p.Assign(20, 10, kBytes, 5);
    // The shorter second stream ends at kBytes[3], so data[4] has to be the added zero and not the
    // 0xD9 that follows in the source.
    p.Assign(40, 30, kBytes, 4);
    EXPECT_EQ(p.width, 40);
    EXPECT_EQ(p.height, 30);
    ASSERT_EQ(p.size, 4);
    ASSERT_NE(p.data, nullptr);
    EXPECT_EQ(p.data[3], 0xFF);
    EXPECT_EQ(p.data[4], 0);
}

TEST(Q6DPict, AMovedRecordLeavesOneOwner)
{
    Q6DPict a;
    a.Assign(20, 10, kBytes, 5);
    const unsigned char* block = a.data.get();

    Q6DPict b(std::move(a));
    ExpectEmpty(a);
    EXPECT_EQ(b.data.get(), block);
    EXPECT_EQ(b.size, 5);
    EXPECT_EQ(b.width, 20);

    Q6DPict c;
    c.Assign(1, 1, kBytes, 2);
    c = std::move(b);
    ExpectEmpty(b);
    EXPECT_EQ(c.data.get(), block);
    EXPECT_EQ(c.height, 10);

    Q6DPict& same = c;
    // A move onto itself must neither free nor empty the record.
    c = std::move(same);
    EXPECT_EQ(c.data.get(), block);
    EXPECT_EQ(c.size, 5);
}

}  // namespace
