#include "render/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <limits>

// jpeglib.h uses FILE and size_t without including their headers.
#include <jpeglib.h>

namespace KESL::Q6D {

namespace {

// A failing encoding leaves libjpeg by a long jump back to the encoder: an
// exception cannot cross libjpeg's C frames, and its default hook exits.
struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // 1, or the lowest level of a message libjpeg emitted.
    int status;
};

void ErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// Warnings (level -1) fail the encoding; trace messages do not.
void EmitMessage(j_common_ptr info, int level)
{
    Failure* failure = reinterpret_cast<Failure*>(info->err);
    if (level < failure->status) failure->status = level;
}

void NoAction(j_compress_ptr) {}

// Out of room: the stream does not fit, which fails the encoding.
boolean NoRoom(j_compress_ptr info)
{
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// Only plain data lives here: the long jump skips destructors.
std::size_t Encode(const unsigned char* pixels, unsigned char* output, std::size_t capacity, int width, int height,
                   int quality, int kind)
{
    jpeg_compress_struct info;
    Failure failure;
    jpeg_destination_mgr room;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = ErrorExit;
    failure.manager.emit_message = EmitMessage;
    failure.status = 1;
    const int components = kind == kJpegGrey ? 1 : 3;

    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return 0;
    }
    jpeg_create_compress(&info);
    room.next_output_byte = output;
    room.free_in_buffer = capacity;
    room.init_destination = NoAction;
    room.empty_output_buffer = NoRoom;
    room.term_destination = NoAction;
    info.dest = &room;

    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = kind == kJpegRgb ? JCS_RGB : kind == kJpegYCbCr ? JCS_YCbCr : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(pixels + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    const std::size_t written = capacity - room.free_in_buffer;
    jpeg_destroy_compress(&info);
    return failure.status < 0 ? 0 : written;
}

}  // namespace

std::size_t RawImageSize(int width, int height, int kind)
{
    if (width <= 0 || height <= 0) return 0;
    const std::size_t components = kind == kJpegGrey ? 1 : 3;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    if (w > std::numeric_limits<std::size_t>::max() / h / components) return 0;
    return w * h * components;
}

std::size_t CompressJpeg(const unsigned char* pixels, unsigned char* output, std::size_t capacity, int width,
                         int height, int quality, int kind)
{
    if (!pixels || !output || capacity == 0 || width <= 0 || height <= 0) return 0;
    return Encode(pixels, output, capacity, width, height, quality, kind);
}

std::size_t CompressJpeg(const unsigned char* pixels, unsigned char* output, int width, int height, int quality,
                         int kind)
{
    return CompressJpeg(pixels, output, RawImageSize(width, height, kind), width, height, quality, kind);
}

}  // namespace KESL::Q6D
