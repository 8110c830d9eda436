#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/gl/glyph_outlines.h"

namespace {

using namespace KESL::Q6D;

// Twice the signed area of each triangle, summed; every one must turn
// counter-clockwise.
double FilledArea(const OutlineGlyph& g, bool& all_ccw)
{
    double area = 0;
    all_ccw = true;
    const auto& t = g.triangles;
    for (std::size_t i = 0; i + 6 <= t.size(); i += 6) {
        const double a = (t[i + 2] - t[i]) * (t[i + 5] - t[i + 1]) - (t[i + 4] - t[i]) * (t[i + 3] - t[i + 1]);
        if (a < -1e-9) all_ccw = false;
        area += a / 2;
    }
    return area;
}

class LabelGlyphs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(glyphs.Loaded()) << "no label font at " << GlyphOutlines::LabelFontPath(); }
    const GlyphOutlines& glyphs = GlyphOutlines::Label();
};

TEST_F(LabelGlyphs, LatinAndCyrillicBytesHaveOutlinesAdvancesAndHeights)
{
    // A, W, g, the windows-1251 bytes of А, Я, я, ё and Ё.
    for (const unsigned char byte : std::string("AWg\xC0\xDF\xFF\xB8\xA8")) {
        const OutlineGlyph& g = glyphs.Glyph(byte);
        SCOPED_TRACE(static_cast<int>(byte));
        EXPECT_GT(g.metrics.cell_inc_x, 0.2f);
        EXPECT_LT(g.metrics.cell_inc_x, 1.5f);
        EXPECT_EQ(g.metrics.cell_inc_y, 0.0f);
        EXPECT_GT(g.metrics.black_box_y, 0.3f);
        EXPECT_LT(g.metrics.black_box_y, 1.2f);
        EXPECT_GT(g.metrics.black_box_x, 0.0f);
        EXPECT_FALSE(g.triangles.empty());
        EXPECT_FALSE(g.contours.empty());
    }
    // The descender of g reaches below the base line, the top of Ё above
    // that of E.
    EXPECT_LT(glyphs.Glyph('g').metrics.origin_y - glyphs.Glyph('g').metrics.black_box_y, 0.0f);
    EXPECT_GT(glyphs.Glyph(0xA8).metrics.origin_y, glyphs.Glyph('E').metrics.origin_y);
}

TEST_F(LabelGlyphs, BlankAdvancesWithoutHeightAndUnmappedBytesAreEmpty)
{
    const OutlineGlyph& blank = glyphs.Glyph(' ');
    EXPECT_GT(blank.metrics.cell_inc_x, 0.1f);
    EXPECT_EQ(blank.metrics.black_box_y, 0.0f);
    EXPECT_TRUE(blank.triangles.empty());
    // 0x98 has no windows-1251 character, 0x01 is a control code.
    for (const unsigned char byte : {0x98, 0x01}) {
        const OutlineGlyph& g = glyphs.Glyph(byte);
        EXPECT_EQ(g.metrics.cell_inc_x, 0.0f) << int(byte);
        EXPECT_EQ(g.metrics.black_box_y, 0.0f) << int(byte);
        EXPECT_TRUE(g.triangles.empty()) << int(byte);
    }
}

// The tessellation fills the outline: a bar fills its box, a ring leaves
// its hole, and both contours of a ring wind the same way once filled.
TEST_F(LabelGlyphs, TrianglesCoverTheOutline)
{
    bool ccw = false;
    const OutlineGlyph& bar = glyphs.Glyph('I');
    const double box = bar.metrics.black_box_x * bar.metrics.black_box_y;
    EXPECT_NEAR(FilledArea(bar, ccw), box, box * 0.01);
    EXPECT_TRUE(ccw);

    const OutlineGlyph& ring = glyphs.Glyph('O');
    EXPECT_EQ(ring.contours.size(), 2u);
    const double ring_area = FilledArea(ring, ccw);
    EXPECT_TRUE(ccw);
    EXPECT_GT(ring_area, 0.2 * ring.metrics.black_box_x * ring.metrics.black_box_y);
    EXPECT_LT(ring_area, 0.7 * ring.metrics.black_box_x * ring.metrics.black_box_y);
}

TEST(GlyphOutlines, AMissingFontLeavesEveryGlyphEmpty)
{
    const GlyphOutlines none("/nonexistent/font.ttf");
    EXPECT_FALSE(none.Loaded());
    for (int byte = 0; byte < 256; ++byte) {
        const OutlineGlyph& g = none.Glyph(static_cast<unsigned char>(byte));
        ASSERT_EQ(g.metrics.cell_inc_x, 0.0f);
        ASSERT_EQ(g.metrics.black_box_y, 0.0f);
        ASSERT_TRUE(g.triangles.empty());
    }
}

}  // namespace
