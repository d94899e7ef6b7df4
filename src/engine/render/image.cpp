/*
 * Holds pictures as tightly packed 8-bit RGBA rows, top row first, and moves them between memory,
 * GL framebuffers, PNG and JPEG. The pixel operations either edit an image in place or build a new
 * one, and an image without pixels has width and height 0. Encoders and decoders report failure
 * through return values, which differ in form: PNG writing returns an error text, JPEG encoding an
 * empty string, decoding a bool. Decoding from unknown bytes enters at decode_image, which picks
 * the codec from the leading bytes.
 */
#include "engine/render/image.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/files.h"

namespace eng {

// Colours are packed with red in the top byte and alpha in the lowest, so a fill of 0xFF800040
// stores the bytes 255, 128, 0, 64. A zero or negative side gives the empty image.
Image::Image(int w, int h, uint32_t fill) : width(w), height(h) {
    if (w <= 0 || h <= 0) {
        width = height = 0;
        return;
    }
    // The cast comes first so that the product is computed in size_t rather than int.
    pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill >> 24;
        pixels[i + 1] = (fill >> 16) & 255;
        pixels[i + 2] = (fill >> 8) & 255;
        pixels[i + 3] = fill & 255;
    }
}

// Outside the image this returns 0, which is also what a transparent black pixel gives, so callers
// can't tell the two apart.
uint32_t Image::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = at(x, y);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void Image::set(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = at(x, y);
    p[0] = c >> 24;
    p[1] = (c >> 16) & 255;
    p[2] = (c >> 8) & 255;
    p[3] = c & 255;
}

// Swaps rows from the outside in through one spare row. With height 5 it swaps 0 with 4 and 1 with
// 3, and row 2 stays where it is.
void Image::flip_vertical() {
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &pixels[y * row];
        uint8_t* b = &pixels[(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

// Bilinear: each target pixel blends the four source pixels around its centre. Shrinking by more
// than half skips source pixels; going from 8 wide to 2 reads only columns 1, 2, 5 and 6.
Image Image::resized(int w, int h) const {
    Image out(w, h);
    if (out.empty() || empty()) return out;
    for (int y = 0; y < h; ++y) {
        // The half-pixel shifts line up pixel centres. Going from 2 rows to 4, row 0 maps to -0.25
        // and row 3 to 1.25; the clamp brings them to 0 and 1, so edge rows repeat and no index
        // leaves the source.
        float sy = std::clamp((y + 0.5f) * height / h - 0.5f, 0.0f, float(height - 1));
        int y0 = int(sy), y1 = std::min(y0 + 1, height - 1);
        float fy = sy - y0;
        for (int x = 0; x < w; ++x) {
            float sx = std::clamp((x + 0.5f) * width / w - 0.5f, 0.0f, float(width - 1));
            int x0 = int(sx), x1 = std::min(x0 + 1, width - 1);
            float fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                float a = at(x0, y0)[c] * (1 - fx) + at(x1, y0)[c] * fx;
                float b = at(x0, y1)[c] * (1 - fx) + at(x1, y1)[c] * fx;
                out.at(x, y)[c] = uint8_t(std::lround(a * (1 - fy) + b * fy));
            }
        }
    }
    return out;
}

// The rectangle is cut to the image, so the result can be smaller than asked: x = -2 with w = 5 on
// a 10 wide image gives columns 0 to 2. No overlap gives an empty image.
Image Image::cropped(int x, int y, int w, int h) const {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
    if (x1 <= x0 || y1 <= y0) return Image();
    Image out(x1 - x0, y1 - y0);
    for (int yy = y0; yy < y1; ++yy)
        std::memcpy(out.at(0, yy - y0), at(x0, yy), static_cast<size_t>(x1 - x0) * 4);
    return out;
}

Image read_framebuffer(GLuint fbo, int width, int height) {
    Image img(width, height);
    // Without a context the caller still gets an image of the requested size, holding just its
    // initial fill.
    if (img.empty() || !gl_available()) return img;
    GLint prev = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, prev);
    // GL returns the bottom row first, while images here start at the top.
    img.flip_vertical();
    return img;
}

namespace {

// Largest picture side we decode (256 MiB of RGBA at most).
constexpr int MAX_SIDE = 8192;

void png_write_to_string(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), len);
}
void png_flush_noop(png_structp) {}

// Errors come back as return values; libpng must not print them itself.
void png_quiet_error(png_structp png, png_const_charp) {
    // libpng requires an error handler not to return; this lands in the setjmp branch of the
    // encoder or decoder that is running.
    png_longjmp(png, 1);
}
void png_quiet_warning(png_structp, png_const_charp) {}

struct PngReadState {
    std::string_view data;
    size_t pos = 0;
};
void png_read_from_view(png_structp png, png_bytep out, png_size_t len) {
    auto* s = static_cast<PngReadState*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when all the bytes are there.
    if (s->pos + len > s->data.size()) png_error(png, "truncated PNG");
    std::memcpy(out, s->data.data() + s->pos, len);
    s->pos += len;
}

}  // namespace

// libpng reports errors by longjmp; nothing with a destructor may live across setjmp in
// these two functions, hence the plain pointers and vectors sized before it.
std::string encode_png(const Image& img, std::string& out) {
    out.clear();
    if (img.empty()) return "empty image";
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
    if (!png) return "png_create_write_struct failed";
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(img.height);
    for (int y = 0; y < img.height; ++y) rows[y] = const_cast<png_bytep>(img.at(0, y));
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return "PNG encoding failed";
    }
    png_set_write_fn(png, &out, png_write_to_string, png_flush_noop);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return "";
}

// The whole PNG is built in memory first, so a failed encode never reaches the file.
std::string save_png(const Image& img, const std::string& path) {
    std::string data;
    std::string err = encode_png(img, data);
    if (!err.empty()) return err;
    return files::write_atomic(path, data);
}

// JPEG has no alpha, so that channel is dropped. An empty string means failure.
std::string encode_jpeg(const Image& img, int quality) {
    if (img.empty()) return "";
    tjhandle h = tjInitCompress();
    if (!h) return "";
    // Starting from null lets TurboJPEG allocate the output itself, which is why it must go back
    // through tjFree.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    int q = std::clamp(quality, 1, 100);
    int rc = tjCompress2(h, img.pixels.data(), img.width, 0, img.height, TJPF_RGBA, &buf, &size,
                         TJSAMP_420, q, TJFLAG_ACCURATEDCT);
    std::string out;
    if (rc == 0 && buf) out.assign(reinterpret_cast<const char*>(buf), size);
    if (buf) tjFree(buf);
    tjDestroy(h);
    return out;
}

bool decode_png(std::string_view data, Image& out, std::string* err) {
    if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8)) {
        if (err) *err = "not a PNG";
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    PngReadState state{data, 0};
    std::vector<png_bytep> rows;
    out = Image();
    // A png_error in any later libpng call resumes here, so this one branch frees the structs and
    // drops a half-filled image.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        out = Image();
        if (err) *err = "corrupt PNG";
        return false;
    }
    png_set_read_fn(png, &state, png_read_from_view);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before the pixel buffer is sized, so a header can't demand a huge allocation.
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE) png_error(png, "bad size");
    // These conversions bring palette, grey, 16-bit and alpha-less files to 8-bit RGBA, making
    // each row exactly w * 4 bytes as the buffer expects. They must be set before
    // png_read_update_info, and a missing alpha becomes 255.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = int(w);
    out.height = int(h);
    out.pixels.resize(size_t(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.at(0, int(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool decode_jpeg(std::string_view data, Image& out, std::string* err) {
    tjhandle h = tjInitDecompress();
    if (!h) return false;
    int w = 0, hh = 0, sub = 0, cs = 0;
    auto* src = reinterpret_cast<const unsigned char*>(data.data());
    // The header is read first because its size decides the allocation, and oversized pictures
    // stop here.
    bool ok = tjDecompressHeader3(h, src, data.size(), &w, &hh, &sub, &cs) == 0 && w > 0 &&
              hh > 0 && w <= MAX_SIDE && hh <= MAX_SIDE;
    if (ok) {
        out = Image(w, hh);
        ok = tjDecompress2(h, src, data.size(), out.pixels.data(), w, 0, hh, TJPF_RGBA, 0) == 0;
    }
    tjDestroy(h);
    if (!ok) {
        out = Image();
        if (err) *err = "corrupt JPEG";
    }
    return ok;
}

bool decode_image(std::string_view data, Image& out, std::string* err) {
    // The cast matters where char is signed, since 0x89 would then compare as negative. Two bytes
    // suffice to choose, as decode_png checks the full signature.
    if (data.size() >= 8 && static_cast<unsigned char>(data[0]) == 0x89 && data[1] == 'P')
        return decode_png(data, out, err);
    if (data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF &&
        static_cast<unsigned char>(data[1]) == 0xD8)
        return decode_jpeg(data, out, err);
    if (err) *err = "unknown picture format";
    return false;
}

}  // namespace eng
