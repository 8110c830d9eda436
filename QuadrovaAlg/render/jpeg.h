#pragma once
// The JPEG writer of the pictures, on libjpeg.
#include <cstddef>

namespace KESL::Q6D {

// Pixel kinds: one grey byte, or three bytes of YCbCr or of red, green, blue.
inline constexpr int kJpegGrey = 1;
inline constexpr int kJpegYCbCr = 2;
inline constexpr int kJpegRgb = 3;

// Encodes rows of width x components bytes, top row first, into output, which
// holds capacity bytes and is never written past. Answers the length of the
// stream, or 0 when the encoding failed, libjpeg warned, or the stream did
// not fit.
std::size_t CompressJpeg(const unsigned char* pixels, unsigned char* output, std::size_t capacity, int width,
                         int height, int quality, int kind);
// The same with the raw image size as the room: too little for the headers
// of a very small picture.
std::size_t CompressJpeg(const unsigned char* pixels, unsigned char* output, int width, int height, int quality,
                         int kind);

// The room of a raw image of that size, 0 for a size that has none.
std::size_t RawImageSize(int width, int height, int kind);

}  // namespace KESL::Q6D
