/*
 * Decompresses a whole JPEG from memory into one tightly packed pixel buffer. DecodeJpeg turns
 * away null or empty input, then Decode drives libjpeg through header, start, scanlines and finish
 * in that fixed order. A fatal libjpeg error jumps back into Decode, which frees the decompressor
 * and reports false.
 */
#pragma once
// Decodes a JPEG stream with libjpeg, to check what the writer made.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace testsupport {

struct DecodedJpeg {
    bool ok = false;
    int width = 0;
    int height = 0;
    int components = 0;
    // Rows top first.
    std::vector<unsigned char> pixels;

    // With width 10 and 3 components, At(2, 1) is byte (1 * 10 + 2) * 3 = 36. The coordinates are
    // not checked.
    const unsigned char* At(int x, int y) const
    {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) *
                                   static_cast<std::size_t>(components);
    }
};

namespace detail {
struct DecodeFailure {
    // Must stay the first member: DecodeExit casts the address of this manager back to the whole
    // struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
inline void DecodeExit(j_common_ptr info) { std::longjmp(reinterpret_cast<DecodeFailure*>(info->err)->jump, 1); }

// Plain data only across the jump; the pixels go to a caller's vector.
inline bool Decode(const unsigned char* bytes, std::size_t size, DecodedJpeg* out)
{
    jpeg_decompress_struct info;
    DecodeFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    // Set after jpeg_std_error, which fills in every handler; the default error_exit would end the
    // process.
    failure.manager.error_exit = DecodeExit;
    // The jump target must be set before the first libjpeg call that can fail.
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    out->components = info.output_components;
    out->pixels.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) *
                       static_cast<std::size_t>(out->components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->pixels.data() + static_cast<std::size_t>(info.output_scanline) *
                                                static_cast<std::size_t>(out->width) *
                                                static_cast<std::size_t>(out->components);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
}  // namespace detail

inline DecodedJpeg DecodeJpeg(const unsigned char* bytes, std::size_t size)
{
    DecodedJpeg out;
    // After a failure past the header, the sizes and some pixels may already be filled in, so only
    // ok tells.
    out.ok = bytes && size > 0 && detail::Decode(bytes, size, &out);
    return out;
}

}  // namespace testsupport
