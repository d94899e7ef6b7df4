/*
 * Turns SVG text into pixels by drawing it with librsvg on a Cairo surface and converting the
 * result to straight alpha, then optionally hands those pixels on as a texture. Errors travel as
 * text from the first function; the second logs them and returns null.
 */
#include "engine/ui/svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>

#include "engine/core/log.h"

namespace eng {

std::string rasterize_svg(std::string_view svg, int width, int height, Image& out) {
    // Checked before anything is allocated, so this return has nothing to release.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return "bad icon size";
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!handle) {
        std::string msg = err && err->message ? err->message : "unreadable SVG";
        if (err) g_error_free(err);
        return "SVG: " + msg;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    // `err` is still null here, since the handle was created, and can be used for a second call.
    gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    std::string result;
    if (!ok) {
        result = std::string("SVG: ") + (err && err->message ? err->message : "cannot render");
        if (err) g_error_free(err);
    } else {
        // Cairo requires a flush before its pixels are read directly, so that pending drawing has
        // reached memory.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Rows may be padded, so they are stepped by the stride and not by width * 4.
        int stride = cairo_image_surface_get_stride(surface);
        // `out` is replaced only after a successful render; on an error it keeps its old contents.
        out = Image(width, height);
        // Cairo gives premultiplied native-endian ARGB (BGRA bytes on little-endian).
        for (int y = 0; y < height; ++y) {
            const uint32_t* row =
                reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < width; ++x) {
                uint32_t px = row[x];
                uint32_t a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
                uint8_t* o = out.at(x, y);
                // Zero alpha holds no colour to recover and would divide by zero below.
                if (a == 0) {
                    o[0] = o[1] = o[2] = o[3] = 0;
                    continue;
                }
                // Undoes the premultiplication, with a / 2 added to round to nearest: red 64 at
                // alpha 128 gives (16320 + 64) / 128 = 128.
                o[0] = static_cast<uint8_t>(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
                o[1] = static_cast<uint8_t>(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
                o[2] = static_cast<uint8_t>(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
                o[3] = static_cast<uint8_t>(a);
            }
        }
    }
    // Success and render failure both pass through here, so the context, surface and handle are
    // released either way.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return result;
}

TextureRef svg_texture(std::string_view svg, int width, int height) {
    Image img;
    std::string err = rasterize_svg(svg, width, height, img);
    if (!err.empty()) {
        log_error("%s", err);
        return nullptr;
    }
    return make_texture(img.width, img.height, img.pixels.data(),
                        TextureOptions{true, false, false});
}

}  // namespace eng
