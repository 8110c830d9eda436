#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "render/jpeg.h"
#include "support/jpeg_decode.h"

namespace {

using namespace KESL::Q6D;
using testsupport::DecodeJpeg;

// Red across, green down, blue constant: every pixel differs from its
// neighbours, so a row mixed up or cut shows.
std::vector<unsigned char> Gradient(int width, int height)
{
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<unsigned char>(x * 255 / (width - 1)));
            rgb.push_back(static_cast<unsigned char>(y * 255 / (height - 1)));
            rgb.push_back(96);
        }
    return rgb;
}

TEST(CompressJpeg, GradientDecodesBackToItsSizeAndColours)
{
    const std::vector<unsigned char> rgb = Gradient(64, 64);
    std::vector<unsigned char> out(rgb.size());
    const std::size_t n = CompressJpeg(rgb.data(), out.data(), 64, 64, 90, kJpegRgb);
    ASSERT_GT(n, 0u);
    ASSERT_LE(n, out.size());
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0xD8);
    EXPECT_EQ(out[n - 2], 0xFF);
    EXPECT_EQ(out[n - 1], 0xD9);

    const auto decoded = DecodeJpeg(out.data(), n);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 64);
    ASSERT_EQ(decoded.components, 3);
    // Top left, top right, bottom left: the rows are written top first.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{61, 2}, std::pair{2, 61}, std::pair{40, 20}})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(decoded.At(x, y)[c], rgb[static_cast<std::size_t>((y * 64 + x) * 3 + c)], 12)
                << x << "," << y << " component " << c;
}

TEST(CompressJpeg, KindsGiveTheirComponents)
{
    struct Case {
        int kind;
        int bytes_per_pixel;
        int decoded_components;
    };
    for (const Case c : {Case{kJpegGrey, 1, 1}, Case{kJpegYCbCr, 3, 3}, Case{kJpegRgb, 3, 3}}) {
        const std::vector<unsigned char> pixels(static_cast<std::size_t>(32 * 16 * c.bytes_per_pixel), 128);
        std::vector<unsigned char> out(4096);
        const std::size_t n = CompressJpeg(pixels.data(), out.data(), out.size(), 32, 16, 75, c.kind);
        ASSERT_GT(n, 0u) << "kind " << c.kind;
        const auto decoded = DecodeJpeg(out.data(), n);
        ASSERT_TRUE(decoded.ok) << "kind " << c.kind;
        EXPECT_EQ(decoded.width, 32);
        EXPECT_EQ(decoded.height, 16);
        EXPECT_EQ(decoded.components, c.decoded_components) << "kind " << c.kind;
    }
}

// The raw size of a 2 x 2 picture is 12 bytes, fewer than the headers: the
// writer fails and stops at the end of its room.
TEST(CompressJpeg, TooLittleRoomFailsWithoutWritingPastIt)
{
    const std::vector<unsigned char> rgb = Gradient(2, 2);
    constexpr std::size_t kRoom = 12;
    constexpr unsigned char kGuard = 0xA5;
    std::vector<unsigned char> out(kRoom + 256, kGuard);
    EXPECT_EQ(CompressJpeg(rgb.data(), out.data(), 2, 2, 90, kJpegRgb), 0u);
    EXPECT_EQ(CompressJpeg(rgb.data(), out.data(), kRoom, 2, 2, 90, kJpegRgb), 0u);
    for (std::size_t i = kRoom; i < out.size(); ++i) ASSERT_EQ(out[i], kGuard) << "byte " << i;

    // With room for the headers the same picture encodes.
    std::vector<unsigned char> roomy(4096);
    const std::size_t n = CompressJpeg(rgb.data(), roomy.data(), roomy.size(), 2, 2, 90, kJpegRgb);
    ASSERT_GT(n, kRoom);
    const auto decoded = DecodeJpeg(roomy.data(), n);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 2);
    EXPECT_EQ(decoded.height, 2);
}

TEST(CompressJpeg, RefusesWhatItCannotEncode)
{
    const std::vector<unsigned char> rgb = Gradient(8, 8);
    std::vector<unsigned char> out(4096);
    EXPECT_EQ(CompressJpeg(rgb.data(), out.data(), out.size(), 0, 8, 90, kJpegRgb), 0u);
    EXPECT_EQ(CompressJpeg(rgb.data(), out.data(), out.size(), 8, -1, 90, kJpegRgb), 0u);
    EXPECT_EQ(CompressJpeg(nullptr, out.data(), out.size(), 8, 8, 90, kJpegRgb), 0u);
    EXPECT_EQ(CompressJpeg(rgb.data(), nullptr, out.size(), 8, 8, 90, kJpegRgb), 0u);
    // Three bytes a pixel in a grey colour space: libjpeg's own error.
    EXPECT_EQ(CompressJpeg(rgb.data(), out.data(), out.size(), 8, 8, 90, 0), 0u);
    // Wider than JPEG allows.
    const std::vector<unsigned char> row(70000 * 3, 0);
    EXPECT_EQ(CompressJpeg(row.data(), out.data(), out.size(), 70000, 1, 90, kJpegRgb), 0u);
}

TEST(CompressJpeg, RawImageSize)
{
    EXPECT_EQ(RawImageSize(2, 2, kJpegRgb), 12u);
    EXPECT_EQ(RawImageSize(2, 2, kJpegGrey), 4u);
    EXPECT_EQ(RawImageSize(0, 2, kJpegRgb), 0u);
    EXPECT_EQ(RawImageSize(5, -2, kJpegRgb), 0u);
}

}  // namespace
