#pragma once
// CPU-side pictures: RGBA8, rows top-down. Capture, PNG and JPEG live here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gl.h"

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, straight alpha, top row first

    Image() = default;
    Image(int w, int h, uint32_t fill_rgba = 0);
    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
    // Packed 0xRRGGBBAA; out-of-range reads give 0.
    uint32_t get(int x, int y) const;
    void set(int x, int y, uint32_t rgba);
    void flip_vertical();
    Image resized(int w, int h) const;  // bilinear
    Image cropped(int x, int y, int w, int h) const;
};

// Reads the colour buffer of framebuffer `fbo` (0 = the window) into a top-down image.
Image read_framebuffer(GLuint fbo, int width, int height);

// PNG through libpng. Returns "" on success or an English error.
std::string encode_png(const Image& img, std::string& out);
std::string save_png(const Image& img, const std::string& path);
// JPEG through libturbojpeg; quality 1..100. Empty result on failure.
std::string encode_jpeg(const Image& img, int quality = 90);

// Decoders for the asset loader; return false and fill err on bad data.
bool decode_png(std::string_view data, Image& out, std::string* err = nullptr);
bool decode_jpeg(std::string_view data, Image& out, std::string* err = nullptr);
// Picks the decoder by the file's signature.
bool decode_image(std::string_view data, Image& out, std::string* err = nullptr);

}  // namespace eng
