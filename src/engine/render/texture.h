#pragma once
// GL texture wrapper shared by the 3D renderer and the interface.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gl.h"

namespace eng {

struct Image;

struct TextureOptions {
    bool linear = true;    // bilinear filtering, else nearest
    bool mipmaps = false;  // build a mip chain on create/update
    bool repeat = false;   // wrap (repeat) instead of clamp to edge
    // One 8-bit channel (R8) of coverage, sampled as (1, 1, 1, coverage): a quarter of the
    // memory of RGBA8 for pictures that are only alpha. Rows given are then 1 byte a pixel.
    bool coverage = false;
};

class Texture {
  public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& o) noexcept;
    Texture& operator=(Texture&& o) noexcept;

    // Uploads straight-alpha RGBA8 rows (coverage bytes for a coverage texture), top row
    // first. `rgba` may be null (uninitialised). Without a GL context only the size is kept.
    bool create(int width, int height, const uint8_t* rgba, TextureOptions opt = {});
    // Replaces the whole picture (same size) or, when the size differs, recreates it.
    bool update(int width, int height, const uint8_t* rgba);
    // Replaces a sub-rectangle; rows of `rgba` are `w` pixels wide.
    bool update_region(int x, int y, int w, int h, const uint8_t* rgba);
    // Takes an existing GL texture (e.g. a render target's colour buffer) without owning it.
    void wrap(GLuint id, int width, int height);
    void release();

    // Pictures given while no GL context existed are uploaded on first use.
    GLuint id() const {
        if (pending_ && gl_available()) upload_pending();
        return gl_owns(gen_) ? id_ : 0;
    }
    int width() const { return width_; }
    int height() const { return height_; }
    bool valid() const { return id() != 0; }
    // Whether a cache may hand this picture out again: it draws in the current GL context, or
    // there is no context to make it afresh in (one made in a closed window's context is not).
    bool reusable() const { return valid() || !gl_available(); }
    // Rows are stored top-down, so texture v=0 is the top row; samplers must flip v when
    // the picture came from GL-native (bottom-up) sources. Render targets report true.
    bool flipped_y() const { return flipped_y_; }
    void set_flipped_y(bool f) { flipped_y_ = f; }
    const TextureOptions& options() const { return opt_; }

    void bind(int unit) const;

    // The picture this texture was made from, when the maker kept it (asset export).
    std::shared_ptr<const Image> source;

  private:
    void upload_pending() const;
    mutable GLuint id_ = 0;
    mutable uint64_t gen_ = 0;
    mutable std::shared_ptr<std::vector<uint8_t>> pending_;
    int width_ = 0, height_ = 0;
    mutable bool owned_ = false;
    bool flipped_y_ = false;
    TextureOptions opt_;
};

using TextureRef = std::shared_ptr<Texture>;

// Convenience: a new shared texture from RGBA pixels (null on failure when GL is present).
TextureRef make_texture(int width, int height, const uint8_t* rgba, TextureOptions opt = {});

}  // namespace eng
