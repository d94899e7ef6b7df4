/*
 * Wraps a GL texture whose pixels may arrive before there is a context to hold them. create() then
 * parks a copy in pending_, and the next id() call made with a context uploads it; valid() and
 * bind() both go through id(). gen_ ties the GL name to the generation it was made in, so a name
 * from another one reads as 0 and is not deleted. owned_ tells textures generated here from those
 * borrowed through wrap().
 */
#include "engine/render/texture.h"

#include <utility>

namespace eng {

namespace {

size_t bytes_per_pixel(const TextureOptions& opt) { return opt.coverage ? 1 : 4; }
GLenum pixel_format(const TextureOptions& opt) { return opt.coverage ? GL_RED : GL_RGBA; }

}  // namespace

Texture::~Texture() {
    release();
}

Texture::Texture(Texture&& o) noexcept {
    *this = std::move(o);
}

// The name and the ownership are taken out of `o`, so its destructor deletes nothing. This
// object's own texture is released first, or its name would be lost.
Texture& Texture::operator=(Texture&& o) noexcept {
    if (this != &o) {
        release();
        id_ = std::exchange(o.id_, 0);
        gen_ = o.gen_;
        width_ = o.width_;
        height_ = o.height_;
        owned_ = std::exchange(o.owned_, false);
        flipped_y_ = o.flipped_y_;
        opt_ = o.opt_;
        pending_ = std::move(o.pending_);
        source = std::move(o.source);
    }
    return *this;
}

bool Texture::create(int width, int height, const uint8_t* rgba, TextureOptions opt) {
    // Runs before the size check, so a rejected size still costs the old texture.
    release();
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    opt_ = opt;
    if (!gl_available()) {
        // The pixels are copied because the caller's buffer need not outlive this call. A 2x3
        // picture takes 24 bytes, or 6 as coverage.
        if (rgba) {
            pending_ =
                std::make_shared<std::vector<uint8_t>>(
                rgba, rgba + size_t(width) * height * bytes_per_pixel(opt));
        }
        return true;
    }
    glGenTextures(1, &id_);
    gen_ = gl_generation();
    owned_ = true;
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows are tightly packed. GL's default alignment of 4 would read a coverage row 3 pixels wide
    // as 4 bytes and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, opt.coverage ? GL_R8 : GL_RGBA8, width, height, 0,
                 pixel_format(opt), GL_UNSIGNED_BYTE, rgba);
    if (opt.coverage) {
        // One parameter a channel: GLES has no GL_TEXTURE_SWIZZLE_RGBA.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    GLint mag = opt.linear ? GL_LINEAR : GL_NEAREST;
    GLint min =
        opt.mipmaps ? (opt.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = opt.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Without pixels there is nothing to reduce yet; a later update() of the same size builds the
    // chain.
    if (opt.mipmaps && rgba) glGenerateMipmap(GL_TEXTURE_2D);
    return !gl_check("Texture::create");
}

bool Texture::update(int width, int height, const uint8_t* rgba) {
    // A new size, no context or a name from another generation all lead to a fresh create() with
    // the same options.
    if (width != width_ || height != height_ || !gl_available() || !valid()) {
        return create(width, height, rgba, opt_);
    }
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, pixel_format(opt_), GL_UNSIGNED_BYTE,
                    rgba);
    // The smaller levels are made from level 0 and would go on showing the old picture.
    if (opt_.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return !gl_check("Texture::update");
}

bool Texture::update_region(int x, int y, int w, int h, const uint8_t* rgba) {
    if (!valid()) return gl_available() ? false : true;
    // A region may touch the edge but not cross it: in a width of 8, x = 6 with w = 2 passes and w
    // = 3 is refused.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return false;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, pixel_format(opt_), GL_UNSIGNED_BYTE, rgba);
    if (opt_.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return !gl_check("Texture::update_region");
}

// The lender keeps ownership and must keep the GL texture alive while this object uses it.
void Texture::wrap(GLuint id, int width, int height) {
    release();
    id_ = id;
    gen_ = id ? gl_generation() : 0;
    width_ = width;
    height_ = height;
    owned_ = false;
}

void Texture::upload_pending() const {
    // The pixels are moved to a local first, because create() calls release(), which resets
    // pending_ and would free the buffer being uploaded. They are gone afterwards even if the
    // upload fails, so it is not tried again.
    auto px = std::move(pending_);
    pending_.reset();
    if (!px || width_ <= 0 || height_ <= 0) return;
    auto* self = const_cast<Texture*>(this);
    TextureOptions opt = opt_;
    int w = width_, h = height_;
    std::shared_ptr<const Image> keep = source;
    self->create(w, h, px->data(), opt);
    self->source = keep;
}

void Texture::release() {
    if (id_ && owned_ && gl_owns(gen_)) glDeleteTextures(1, &id_);
    id_ = 0;
    gen_ = 0;
    owned_ = false;
    pending_.reset();
}

void Texture::bind(int unit) const {
    // The unit is chosen before id() is called, since a pending upload binds its texture to
    // whichever unit is active.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id());
}

TextureRef make_texture(int width, int height, const uint8_t* rgba, TextureOptions opt) {
    auto t = std::make_shared<Texture>();
    if (!t->create(width, height, rgba, opt)) return nullptr;
    return t;
}

}  // namespace eng
