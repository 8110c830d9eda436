#include "render/gl/offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace KESL::Q6D {

namespace {

const std::string kError = "ERROR OpenGL: ";
const std::string kIncomplete = "Can't get BITMAP from HANDLE.";

std::string EglErrorName(EGLint error)
{
    switch (error) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    }
    return "EGL error " + std::to_string(error);
}

std::string GlErrorName(GLenum error)
{
    switch (error) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    }
    return "GL error " + std::to_string(error);
}

std::string EglFailure() { return kError + EglErrorName(eglGetError()); }

// Errors left by earlier calls, so that the next check sees only its own.
void DrainGlErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The one surfaceless display of the process, initialised on first use and
// kept: contexts of other threads may live on it.
struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string error;

    Display()
    {
        const auto get_display =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!get_display) {
            error = kError + EglErrorName(EGL_BAD_DISPLAY);
            return;
        }
        EGLDisplay d = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) {
            error = EglFailure();
            return;
        }
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(d, &major, &minor)) {
            error = EglFailure();
            return;
        }
        display = d;
    }
};

const Display& TheDisplay()
{
    static const Display display;
    return display;
}

// Framebuffer objects are not GL 1.x: their functions are looked up.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC gen_framebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind_framebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC gen_renderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC delete_renderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bind_renderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status = nullptr;

    template <class F>
    static void Find(F& f, const char* name)
    {
        f = reinterpret_cast<F>(eglGetProcAddress(name));
    }

    FramebufferCalls()
    {
        Find(gen_framebuffers, "glGenFramebuffers");
        Find(delete_framebuffers, "glDeleteFramebuffers");
        Find(bind_framebuffer, "glBindFramebuffer");
        Find(gen_renderbuffers, "glGenRenderbuffers");
        Find(delete_renderbuffers, "glDeleteRenderbuffers");
        Find(bind_renderbuffer, "glBindRenderbuffer");
        Find(renderbuffer_storage, "glRenderbufferStorage");
        Find(framebuffer_renderbuffer, "glFramebufferRenderbuffer");
        Find(check_framebuffer_status, "glCheckFramebufferStatus");
    }
    bool Complete() const
    {
        return gen_framebuffers && delete_framebuffers && bind_framebuffer && gen_renderbuffers &&
               delete_renderbuffers && bind_renderbuffer && renderbuffer_storage && framebuffer_renderbuffer &&
               check_framebuffer_status;
    }
};

const FramebufferCalls& Framebuffers()
{
    static const FramebufferCalls calls;
    return calls;
}

}  // namespace

struct OffscreenContext::Parts {
    // What was current before, put back at the end.
    EGLDisplay previous_display = EGL_NO_DISPLAY;
    EGLContext previous_context = EGL_NO_CONTEXT;
    EGLSurface previous_draw = EGL_NO_SURFACE;
    EGLSurface previous_read = EGL_NO_SURFACE;
    EGLenum previous_api = EGL_OPENGL_ES_API;

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool current = false;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    Long width = 0;
    Long height = 0;
};

OffscreenContext::OffscreenContext() : parts_(std::make_unique<Parts>()) {}

OffscreenContext::~OffscreenContext()
{
    Parts& p = *parts_;
    if (p.current) {
        const FramebufferCalls& fb = Framebuffers();
        if (p.framebuffer) {
            fb.bind_framebuffer(GL_FRAMEBUFFER, 0);
            fb.delete_framebuffers(1, &p.framebuffer);
        }
        if (p.colour) fb.delete_renderbuffers(1, &p.colour);
        if (p.depth) fb.delete_renderbuffers(1, &p.depth);
    }
    if (p.context != EGL_NO_CONTEXT) {
        if (p.current) eglMakeCurrent(p.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(p.display, p.context);
    }
    if (p.previous_context != EGL_NO_CONTEXT) {
        eglBindAPI(p.previous_api);
        eglMakeCurrent(p.previous_display, p.previous_draw, p.previous_read, p.previous_context);
    }
    eglBindAPI(p.previous_api);
}

std::string OffscreenContext::Open(Long width, Long height)
{
    Parts& p = *parts_;
    if (p.context != EGL_NO_CONTEXT || width <= 0 || height <= 0) return kError + GlErrorName(GL_INVALID_VALUE);
    p.previous_api = eglQueryAPI();
    p.previous_context = eglGetCurrentContext();
    if (p.previous_context != EGL_NO_CONTEXT) {
        p.previous_display = eglGetCurrentDisplay();
        p.previous_draw = eglGetCurrentSurface(EGL_DRAW);
        p.previous_read = eglGetCurrentSurface(EGL_READ);
    }

    const Display& d = TheDisplay();
    if (d.display == EGL_NO_DISPLAY) return d.error;
    p.display = d.display;
    if (!eglBindAPI(EGL_OPENGL_API)) return EglFailure();
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(p.display, wanted, &config, 1, &found)) return EglFailure();
    // No attributes: a compatibility context, for GL 1.x.
    p.context = eglCreateContext(p.display, found > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (p.context == EGL_NO_CONTEXT) return EglFailure();
    if (!eglMakeCurrent(p.display, EGL_NO_SURFACE, EGL_NO_SURFACE, p.context)) return EglFailure();
    p.current = true;

    const FramebufferCalls& fb = Framebuffers();
    if (!fb.Complete()) return kIncomplete;
    DrainGlErrors();
    fb.gen_framebuffers(1, &p.framebuffer);
    fb.bind_framebuffer(GL_FRAMEBUFFER, p.framebuffer);
    fb.gen_renderbuffers(1, &p.colour);
    fb.bind_renderbuffer(GL_RENDERBUFFER, p.colour);
    fb.renderbuffer_storage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    fb.framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.colour);
    fb.gen_renderbuffers(1, &p.depth);
    fb.bind_renderbuffer(GL_RENDERBUFFER, p.depth);
    fb.renderbuffer_storage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    fb.framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth);
    fb.bind_renderbuffer(GL_RENDERBUFFER, 0);
    const GLenum error = glGetError();
    if (error == GL_OUT_OF_MEMORY) return kError + GlErrorName(error);
    if (fb.check_framebuffer_status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return kIncomplete;
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, width, height);
    p.width = width;
    p.height = height;
    return {};
}

std::string OffscreenContext::ReadRgb(std::vector<unsigned char>& rgb) const
{
    const Parts& p = *parts_;
    if (p.width <= 0 || p.height <= 0) return kError + GlErrorName(GL_INVALID_OPERATION);
    const auto w = static_cast<std::size_t>(p.width);
    const auto h = static_cast<std::size_t>(p.height);
    std::vector<unsigned char> rgba(w * h * 4);
    DrainGlErrors();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) return kError + GlErrorName(error);
    // GL hands the rows bottom-up.
    rgb.resize(w * h * 3);
    for (std::size_t y = 0; y < h; ++y) {
        const unsigned char* from = rgba.data() + (h - 1 - y) * w * 4;
        unsigned char* to = rgb.data() + y * w * 3;
        for (std::size_t x = 0; x < w; ++x) std::memcpy(to + x * 3, from + x * 4, 3);
    }
    return {};
}

}  // namespace KESL::Q6D
