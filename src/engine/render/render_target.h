#pragma once
// Off-screen framebuffer with a sampleable colour texture, optional MSAA (resolved on
// end()), and readback.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/image.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace eng {

struct RenderTargetFormat {
    bool hdr = false;            // RGBA16F colour, else RGBA8
    bool hdr_no_alpha = false;   // with hdr: packed R11G11B10F, half the bytes (no alpha)
    bool depth = true;           // depth buffer
    int msaa = 0;                // 0, 2 or 4 samples
    bool linear = true;          // filtering of the resolved texture
    bool depth_texture = false;  // depth only, sampleable (shadow maps)
};

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when size or format changed. No-op without GL.
    bool resize(int width, int height, RenderTargetFormat fmt = {});
    void release();

    // Binds for drawing (the MSAA buffer when there is one) and sets the viewport.
    void begin() const;
    // begin(), then the whole colour cleared to transparent black (the scissor test off).
    void begin_transparent() const;
    // Resolves MSAA into the texture. Leaves framebuffer 0 bound.
    void end() const;

    int width() const { return width_; }
    int height() const { return height_; }
    const RenderTargetFormat& format() const { return fmt_; }
    GLuint framebuffer() const { return msaa_fbo_ ? msaa_fbo_ : fbo_; }
    GLuint resolved_framebuffer() const { return fbo_; }
    GLuint color_id() const { return color_; }
    GLuint depth_id() const { return depth_tex_; }
    // The resolved colour as a Texture (non-owning view, stays valid across resize).
    const std::shared_ptr<Texture>& texture() const { return tex_; }
    // Reads the resolved colour back (after end()).
    Image read() const;

  private:
    int width_ = 0, height_ = 0;
    RenderTargetFormat fmt_;
    GLuint fbo_ = 0, color_ = 0, depth_rb_ = 0, depth_tex_ = 0;
    GLuint msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
    uint64_t gen_ = 0;
    std::shared_ptr<Texture> tex_ = std::make_shared<Texture>();
};

// Keeps the bound framebuffer, the viewport and the scissor test while a picture is drawn
// aside in the middle of someone else's pass, and puts them back when it goes.
class KeepBoundTarget {
  public:
    KeepBoundTarget();
    ~KeepBoundTarget();
    KeepBoundTarget(const KeepBoundTarget&) = delete;
    KeepBoundTarget& operator=(const KeepBoundTarget&) = delete;

  private:
    GLint fbo_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0};
    GLboolean scissor_ = GL_FALSE;
};

// The window's picture (w×h, colour only) copied into `target`, which is made to fit; and a
// target's picture copied back over the window. For a still that stands in for a scene.
void keep_window_picture(RenderTarget& target, int w, int h);
void show_window_picture(const RenderTarget& target, int w, int h);

// A kept picture with a flat colour laid over it as the interface lays a fill over the window
// (straight alpha, the same blend): a page's veil made once instead of drawn every frame.
class VeiledPicture {
  public:
    VeiledPicture() = default;
    ~VeiledPicture();
    VeiledPicture(const VeiledPicture&) = delete;
    VeiledPicture& operator=(const VeiledPicture&) = delete;

    // `picture` under `rgba` into target(), made to fit; false without GL or when the fill's
    // program does not build. Leaves the bound framebuffer, viewport and scissor as they were.
    bool make(const RenderTarget& picture, const glm::vec4& rgba);
    const RenderTarget& target() const { return target_; }

  private:
    RenderTarget target_;
    std::unique_ptr<ShaderProgram> fill_;
    GLuint vao_ = 0;
    uint64_t gen_ = 0;
    bool failed_ = false;
};

}  // namespace eng
