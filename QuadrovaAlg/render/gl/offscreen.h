#pragma once
// An off-screen GL context with no display: an EGL surfaceless context on
// Mesa and a framebuffer object of the picture's size, with colour and
// depth, bound for drawing and reading while it lives. The context current
// before it is current again afterwards.
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"

namespace KESL::Q6D {

class OffscreenContext {
public:
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes the context current with a framebuffer of width x height. ""
    // when it is, else "ERROR OpenGL: " and the EGL or GL error name, or
    // "Can't get BITMAP from HANDLE." when the framebuffer is not complete.
    std::string Open(Long width, Long height);
    // The framebuffer as red, green, blue bytes, top row first; "" or
    // "ERROR OpenGL: " and the GL error name.
    std::string ReadRgb(std::vector<unsigned char>& rgb) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace KESL::Q6D
