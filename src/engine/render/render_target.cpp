/*
 * Creates and draws into off-screen framebuffers, and copies pictures between them and the window.
 * A RenderTarget is sized by resize, bound by begin and finished by end, which brings multisampled
 * colour into the texture that others sample. The GL names are kept with the context generation
 * they were made in, and gl_owns is asked before they are deleted or reused. The window helpers
 * and VeiledPicture are built on the same targets, and KeepBoundTarget lets such work happen in
 * the middle of another pass.
 */
#include "engine/render/render_target.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"

namespace eng {

namespace {
// Serves both the sampled texture and the multisample buffer, so the resolve in end copies between
// equal formats. hdr_no_alpha counts only together with hdr.
GLenum color_format(const RenderTargetFormat& f) {
    if (!f.hdr) return GL_RGBA8;
    return f.hdr_no_alpha ? GL_R11F_G11F_B10F : GL_RGBA16F;
}
}  // namespace

KeepBoundTarget::KeepBoundTarget() {
    if (!gl_available()) return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    scissor_ = glIsEnabled(GL_SCISSOR_TEST);
}

// The saved framebuffer is bound for both drawing and reading. The scissor test is set either way,
// because the work in between may have switched it on or off.
KeepBoundTarget::~KeepBoundTarget() {
    if (!gl_available()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    if (scissor_) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
}

RenderTarget::~RenderTarget() {
    release();
}

// Can be called repeatedly or on a half-built target: GL ignores zero names in its delete calls,
// and every name is zeroed afterwards. The size and format stay, but resize also checks fbo_, so
// they cannot pass for a live target.
void RenderTarget::release() {
    if (gl_owns(gen_)) {
        GLuint fbs[] = {fbo_, msaa_fbo_};
        GLuint rbs[] = {depth_rb_, msaa_color_, msaa_depth_};
        GLuint texs[] = {color_, depth_tex_};
        glDeleteFramebuffers(2, fbs);
        glDeleteRenderbuffers(3, rbs);
        glDeleteTextures(2, texs);
    }
    fbo_ = color_ = depth_rb_ = depth_tex_ = msaa_fbo_ = msaa_color_ = msaa_depth_ = 0;
    gen_ = 0;
    // Others may hold this shared Texture, so it is emptied in place rather than left with a
    // deleted name.
    tex_->wrap(0, 0, 0);
}

bool RenderTarget::resize(int width, int height, RenderTargetFormat fmt) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (width == width_ && height == height_ && fbo_ && fmt.hdr == fmt_.hdr && gl_owns(gen_) &&
        fmt.depth == fmt_.depth && fmt.msaa == fmt_.msaa && fmt.hdr_no_alpha == fmt_.hdr_no_alpha &&
        fmt.linear == fmt_.linear && fmt.depth_texture == fmt_.depth_texture)
        return true;
    release();
    width_ = width;
    height_ = height;
    fmt_ = fmt;
    // Without GL the size is still recorded and the call succeeds, so width(), height() and read()
    // answer with the requested size.
    if (!gl_available()) return true;
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    // Set before any name is made, so that release() can delete a partly built target on the
    // failure path below.
    gen_ = gl_generation();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    GLint filter = fmt.linear ? GL_LINEAR : GL_NEAREST;
    // A depth texture takes precedence over the colour settings: hdr, depth and msaa then have no
    // effect.
    if (fmt.depth_texture) {
        glGenTextures(1, &depth_tex_);
        glBindTexture(GL_TEXTURE_2D, depth_tex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a shadow sampler return the result of comparing its reference with the stored
        // depth, 1 where the reference is less or equal, instead of the depth itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_tex_, 0);
        // There is no colour attachment, and in GL 3.3 a framebuffer whose draw or read buffer
        // names a missing one is incomplete. The setting belongs to the bound framebuffer, so it
        // must be made while fbo_ is bound.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else {
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, color_format(fmt), width, height, 0, GL_RGBA,
                     fmt.hdr ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps. Only level 0 exists here, so without this
        // the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        // With multisampling the scene is drawn into msaa_fbo_, which gets its own depth buffer
        // below; fbo_ then only receives resolved colour. A sample count of 1 is treated as no
        // multisampling.
        if (fmt.depth && fmt.msaa <= 1) {
            glGenRenderbuffers(1, &depth_rb_);
            glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      depth_rb_);
        }
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && fmt.msaa > 1 && !fmt.depth_texture) {
        glGenFramebuffers(1, &msaa_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
        glGenRenderbuffers(1, &msaa_color_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, fmt.msaa, color_format(fmt), width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaa_color_);
        if (fmt.depth) {
            glGenRenderbuffers(1, &msaa_depth_);
            glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, fmt.msaa, GL_DEPTH_COMPONENT24, width,
                                             height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      msaa_depth_);
        }
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Puts the caller's framebuffer back on success and on failure alike.
    glBindFramebuffer(GL_FRAMEBUFFER, prev);
    if (!ok) {
        std::fprintf(stderr, "render target %dx%d incomplete\n", width, height);
        // Leaves fbo_ at 0, so the next resize with the same arguments tries again instead of
        // returning early.
        release();
        return false;
    }
    tex_->wrap(color_, width, height);
    // GL stores the bottom row first. The flag lets a user of the texture turn it over: the
    // renderer's apply_material changes a v offset of 0 and scale of 1 into 1 and -1.
    tex_->set_flipped_y(true);
    return true;
}

void RenderTarget::begin() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
    glViewport(0, 0, width_, height_);
}

void RenderTarget::begin_transparent() const {
    begin();
    // glClear obeys the scissor test and the colour mask, so either could leave old pixels behind.
    // Both stay changed after the call, and depth is not cleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RenderTarget::end() const {
    if (msaa_fbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        // Averages the samples into fbo_. A multisample resolve cannot scale, so both rectangles
        // are the same size; depth is not copied.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::read() const {
    // A depth-only target has no colour to read, so it gets an image of its size without a
    // read-back.
    if (!fbo_ || fmt_.depth_texture) return Image(width_, height_);
    return read_framebuffer(fbo_, width_, height_);
}

void keep_window_picture(RenderTarget& target, int w, int h) {
    if (!gl_available() || w < 1 || h < 1) return;
    RenderTargetFormat f;
    // A blit of colour alone needs no depth buffer, and with the default msaa of 0 it lands
    // directly in the sampled texture.
    f.depth = false;
    target.resize(w, h, f);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.resolved_framebuffer());
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void show_window_picture(const RenderTarget& target, int w, int h) {
    if (!gl_available() || !target.resolved_framebuffer()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.resolved_framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // An enabled scissor test would clip the blit. Neither this nor the colour mask is restored on
    // return.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, target.width(), target.height(), 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      target.width() == w && target.height() == h ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

namespace {
// One triangle over the whole target, in one colour.
const char* const FILL_VERTEX_SRC = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* const FILL_FRAGMENT_SRC = R"(#version 330 core
uniform vec4 u_color;
out vec4 frag_color;
void main() { frag_color = u_color; }
)";
}  // namespace

VeiledPicture::~VeiledPicture() {
    if (vao_ && gl_owns(gen_)) glDeleteVertexArrays(1, &vao_);
}

bool VeiledPicture::make(const RenderTarget& picture, const glm::vec4& rgba) {
    if (!gl_available() || !picture.resolved_framebuffer() || failed_) return false;
    if (!fill_ || !fill_->valid()) {
        fill_ = std::make_unique<ShaderProgram>();
        std::string log;
        if (!fill_->build(FILL_VERTEX_SRC, FILL_FRAGMENT_SRC, &log)) {
            log_error("veiled picture: the fill does not build: %s", log);
            // Remembered for good, so a shader that does not build is logged once and not retried
            // every call.
            failed_ = true;
            return false;
        }
    }
    if (!gl_owns(gen_)) {
        // The triangle has no vertex data, but a core profile refuses to draw without a vertex
        // array bound, so an empty one is kept.
        glGenVertexArrays(1, &vao_);
        gen_ = gl_generation();
    }
    const int w = picture.width(), h = picture.height();
    RenderTargetFormat f;
    f.depth = false;
    // Must come before the bindings below change; its destructor then restores them on each later
    // return. Depth test, culling, blending and colour mask are not among what it puts back.
    KeepBoundTarget keep;
    if (!target_.resize(w, h, f)) return false;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.resolved_framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.resolved_framebuffer());
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.resolved_framebuffer());
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque picture stays opaque. Black at alpha 0.5 over
    // opaque white gives colour 0.5 and alpha 0.5 + 1 * 0.5 = 1; with the colour factors alpha
    // would fall to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    fill_->use();
    fill_->set("u_color", rgba);
    glBindVertexArray(vao_);
    // Vertex numbers 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), a triangle that contains the
    // whole clip square.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return !gl_check("VeiledPicture::make");
}

}  // namespace eng
