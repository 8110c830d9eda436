/*
 * Checks the 24 orientation codes of an item: their text, the item axis that lies along each
 * vehicle axis, its sense, and the code that results when two turns are combined. A table holds
 * the expected answers for the single codes. The composition test over all pairs builds rotation
 * matrices from the same texts, so its expected results come from matrix products. Number 24
 * stands for no orientation, and several tests fix what is answered for it and for larger values.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "geometry/crank.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Per code: its text, and for vehicle axes x, y, z the item axis lying along
// it (0 length, 1 width, 2 height) with its sense.
struct Row {
    const char* text;
    int axis[3];
    int sense[3];
};

// The text goes by item axis, the two arrays go by vehicle axis, so one is the inverse of the
// other and they must change together. Code 6, "+x+z-y", sends length to +x, width to +z and
// height to -y; read from x, y, z that is axes 0, 2, 1 with senses +1, -1, +1.
const Row kTable[24] = {
    {"+x+y+z", {0, 1, 2}, {+1, +1, +1}}, {"-x-y+z", {0, 1, 2}, {-1, -1, +1}},
    {"+x-y-z", {0, 1, 2}, {+1, -1, -1}}, {"-x+y-z", {0, 1, 2}, {-1, +1, -1}},
    {"+x-z+y", {0, 2, 1}, {+1, +1, -1}}, {"-x-z-y", {0, 2, 1}, {-1, -1, -1}},
    {"+x+z-y", {0, 2, 1}, {+1, -1, +1}}, {"-x+z+y", {0, 2, 1}, {-1, +1, +1}},
    {"+z+x+y", {1, 2, 0}, {+1, +1, +1}}, {"+z-x-y", {1, 2, 0}, {-1, -1, +1}},
    {"-z+x-y", {1, 2, 0}, {+1, -1, -1}}, {"-z-x+y", {1, 2, 0}, {-1, +1, -1}},
    {"+y+x-z", {1, 0, 2}, {+1, +1, -1}}, {"-y-x-z", {1, 0, 2}, {-1, -1, -1}},
    {"-y+x+z", {1, 0, 2}, {+1, -1, +1}}, {"+y-x+z", {1, 0, 2}, {-1, +1, +1}},
    {"+y+z+x", {2, 0, 1}, {+1, +1, +1}}, {"-y+z-x", {2, 0, 1}, {-1, -1, +1}},
    {"-y-z+x", {2, 0, 1}, {+1, -1, -1}}, {"+y-z-x", {2, 0, 1}, {-1, +1, -1}},
    {"-z+y+x", {2, 1, 0}, {+1, +1, -1}}, {"-z-y-x", {2, 1, 0}, {-1, -1, -1}},
    {"+z-y+x", {2, 1, 0}, {+1, -1, +1}}, {"+z+y-x", {2, 1, 0}, {-1, +1, +1}},
};

// Six blanks, as long as a real code's text. CrankToText gives it for 24 and above, and
// TextToCrank reads it back as 24.
const std::string kBlank(6, ' ');

TEST(CrankTest, TableOfCodes)
{
    for (UShort c = 0; c < 24; ++c) {
        const Row& r = kTable[c];
        EXPECT_EQ(CrankToText(c), r.text) << c;
        EXPECT_EQ(TextToCrank(CrankToText(c)), c);
        for (UShort a = 0; a < 3; ++a) {
            EXPECT_EQ(Crank3d::ItemAxisAlong(c, a), r.axis[a]) << c << " axis " << a;
            EXPECT_EQ(Crank3d::SenseAlong(c, a), r.sense[a]) << c << " axis " << a;
        }
        // There is no vehicle axis 3: the answers are axis 3 and sense 0, which no real axis
        // gives.
        EXPECT_EQ(Crank3d::ItemAxisAlong(c, 3), 3);
        EXPECT_EQ(Crank3d::SenseAlong(c, 3), 0);
    }
    EXPECT_EQ(CrankToText(24), kBlank);
    EXPECT_EQ(CrankToText(65535), kBlank);
}

// Axis first: a swapped pair would answer 3 for every code from 3 on.
TEST(CrankTest, ItemAxisAlongTakesTheAxisFirst)
{
    struct Case {
        UShort code;
        UShort along[3];
    };
    for (const Case& c : {Case{0, {0, 1, 2}}, Case{4, {0, 2, 1}}, Case{8, {1, 2, 0}}, Case{20, {2, 1, 0}}}) {
        for (UShort a = 0; a < 3; ++a) EXPECT_EQ(ItemAxisAlong(a, c.code), c.along[a]) << c.code << " axis " << a;
        EXPECT_EQ(ItemAxisAlong(3, c.code), 3) << c.code;
    }
}

TEST(CrankTest, LenientReader)
{
    struct Case {
        std::string text;
        UShort code;
    };
    // Only the first six characters count and the letters must be lower case. A sign other than
    // minus passes as plus, so "?x?z?y" has length along +x and height along +y, which is code 4
    // although its text has a minus before z.
    const Case cases[] = {
        {kBlank, 24},
        {"+x+y", 24},
        {"+X+Y+Z", 24},
        {"+x+y+z trailing", 0},
        {"+y+z+x\n", 16},
        {"xxxxxx", 0},
        {"?x?z?y", 4},
        {"--x---", 24},
        {"-x-y-z", 1},  // the item axis along z is not looked at
        {"", 24},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToCrank(c.text), c.code) << '"' << c.text << '"';
}

TEST(CrankTest, RectangleCodes)
{
    const UShort along[4][2] = {{0, 1}, {1, 0}, {0, 1}, {1, 0}};
    for (UShort c = 0; c < 4; ++c) {
        EXPECT_EQ(Crank2d::ItemAxisAlong(c, 0), along[c][0]) << c;
        EXPECT_EQ(Crank2d::ItemAxisAlong(c, 1), along[c][1]) << c;
        EXPECT_EQ(Crank2d::ItemAxisAlong(c, 2), 2);
    }
}

// Rotation matrix from a code's text: column j is where item axis j goes.
using Matrix = std::array<std::array<int, 3>, 3>;

Matrix FromText(const std::string& t)
{
    Matrix m{};
    // Each axis takes two characters, sign then letter. "-y+z-x" sets m[1][0] = -1, m[2][1] = 1
    // and m[0][2] = -1. The letter becomes a row index unchecked, so the text must be a valid one
    // from the table.
    for (int j = 0; j < 3; ++j) m[t[2 * j + 1] - 'x'][j] = t[2 * j] == '-' ? -1 : 1;
    return m;
}

Matrix Mul(const Matrix& a, const Matrix& b)
{
    // The loop adds into the cells, so they have to start at zero.
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

TEST(CrankTest, BlockCompositionExamples)
{
    struct Case {
        UShort outer, inner, result;
    };
    // Two unturned codes do not give 0, because the block frame itself is a turn: {0, 0} gives 16,
    // "+y+z+x". Inner code 8, "+z+x+y", undoes that turn, hence {0, 8} gives 0.
    const Case cases[] = {{0, 0, 16}, {0, 8, 0}, {16, 0, 8}, {1, 0, 17}, {0, 4, 15}, {3, 3, 18}};
    for (const Case& c : cases) EXPECT_EQ(Crank3d::ComposeBlockCrank(c.outer, c.inner), c.result) << c.outer << "," << c.inner;

    for (UShort c = 0; c < 32; ++c) {
        EXPECT_EQ(Crank3d::ComposeBlockCrank(24, c), 24);
        EXPECT_EQ(Crank3d::ComposeBlockCrank(65535, c), 24);
    }
    for (UShort c = 0; c < 24; ++c) {
        // An inner code past 23 is not refused but folded back by 24: 24 acts as 0 and 31 as 7.
        // Only the outer code can make the result 24.
        EXPECT_EQ(Crank3d::ComposeBlockCrank(c, 24), Crank3d::ComposeBlockCrank(c, 0));
        EXPECT_EQ(Crank3d::ComposeBlockCrank(c, 31), Crank3d::ComposeBlockCrank(c, 7));
    }
}

TEST(CrankTest, BlockCompositionIsRotation)
{
    // The block frame: x to block axis 1, y to 2, z to 0.
    Matrix q{};
    q[1][0] = q[2][1] = q[0][2] = 1;
    std::array<Matrix, 24> rot;
    for (int c = 0; c < 24; ++c) rot[c] = FromText(kTable[c].text);

    for (UShort outer = 0; outer < 24; ++outer) {
        std::set<UShort> results;
        for (UShort inner = 0; inner < 24; ++inner) {
            const UShort r = Crank3d::ComposeBlockCrank(outer, inner);
            ASSERT_LT(r, 24) << outer << "," << inner;
            // Matrices act on column vectors, so the product reads from the right: the inner turn
            // first, then the block frame, then the outer turn. Swapping the factors would give
            // other codes.
            EXPECT_EQ(rot[r], Mul(Mul(rot[outer], q), rot[inner])) << outer << "," << inner;
            results.insert(r);
        }
        // Multiplying by a fixed rotation can be undone, so 24 different inner codes must give 24
        // different results.
        EXPECT_EQ(results.size(), 24u) << outer;
    }
}

TEST(CrankTest, PlaneCompositionExamples)
{
    // Here a = 4 puts item axis 1 vertical and pointing down, and b = 3 puts axis (1 + 1 + 1) % 3
    // = 0 along x. Code 5, "-x-z-y", is such an orientation.
    EXPECT_EQ(ComposeCrank(4, 3), 5);
    EXPECT_EQ(ComposeCrank(1, 1), 6);
    EXPECT_EQ(ComposeCrank(0, 0), 8);
    EXPECT_EQ(ComposeCrank(5, 3), 13);
    // Past the table's last entry.
    EXPECT_EQ(ComposeCrank(6, 0), 6);
    // The answer 6 is also a real code, the one for (1, 1), so a caller cannot tell bad arguments
    // from the result.
    EXPECT_EQ(ComposeCrank(0, 24), 6);
    EXPECT_EQ(ComposeCrank(65535, 65535), 6);
}

TEST(CrankTest, PlaneCompositionStandsTheVerticalAxis)
{
    std::set<UShort> seen;
    for (UShort a = 0; a < 6; ++a)
        for (UShort b = 0; b < 4; ++b) {
            const UShort c = ComposeCrank(a, b);
            ASSERT_LT(c, 24) << a << "," << b;
            seen.insert(c);
            // Item axis a mod 3 vertical, up below 3; the rectangle's axis
            // b & 1 (item axis a + 1 + (b & 1)) along x.
            EXPECT_EQ(Crank3d::ItemAxisAlong(c, 2), a % 3) << a << "," << b;
            EXPECT_EQ(Crank3d::SenseAlong(c, 2), a < 3 ? 1 : -1) << a << "," << b;
            EXPECT_EQ(Crank3d::ItemAxisAlong(c, 0), (a % 3 + 1 + (b & 1)) % 3) << a << "," << b;
            // Two quarter turns more is a half turn about the vertical.
            if (b < 2) {
                const UShort turned = ComposeCrank(a, static_cast<UShort>(b + 2));
                EXPECT_EQ(Crank3d::SenseAlong(turned, 0), -Crank3d::SenseAlong(c, 0)) << a << "," << b;
            }
        }
    // Six values of a times four of b make 24 pairs, so every code is reached exactly once.
    EXPECT_EQ(seen.size(), 24u);
}

}  // namespace
