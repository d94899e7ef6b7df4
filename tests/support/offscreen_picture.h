#pragma once
// Shared by the picture tests: where an offscreen run saves its frame, the switches that ask a
// demo for it, reading it back, averaging pixel blocks and comparing two pictures.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/image.h"

namespace eng::test_support {

// A file under XDG_DATA_HOME (the build folder in tests), its folder made. Each test process
// gets a folder of its own: ctest runs the cases of one suite side by side, and each would
// otherwise overwrite the picture another is still reading.
inline std::string picture_path(const std::string& file) {
    const char* home = std::getenv("XDG_DATA_HOME");
    std::string path = std::string(home ? home : "/tmp") + "/pictures-" +
                       std::to_string(long(getpid())) + "/" + file;
    files::make_dirs(path.substr(0, path.find_last_of('/')));
    return path;
}

// The user switches that make a demo save frame `frame` to `path` and quit.
inline std::vector<std::string> capture_switches(const std::string& path, int frame) {
    return {"--", "--capture", path, "--capture-frame", std::to_string(frame)};
}

// The saved PNG, or an empty image when there is none; the file and its folder are removed
// so that runs do not pile up pictures.
inline Image load_picture(const std::string& path) {
    Image img;
    std::string data;
    if (files::read_file(path, data, 64u << 20)) decode_png(data, img);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(std::filesystem::path(path).parent_path(), ec);
    return img;
}

// Mean colour (0..255 per channel) of the (2r+1)² block around (cx, cy), clipped to the image.
// C has double members r, g, b starting at 0.
template <class C>
C block_mean(const Image& img, int cx, int cy, int r) {
    C c;
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const uint8_t* px = img.at(x, y);
            c.r += px[0];
            c.g += px[1];
            c.b += px[2];
            ++n;
        }
    }
    if (n) c.r /= n, c.g /= n, c.b /= n;
    return c;
}

// Pixels where two pictures of one size differ by more than `tolerance` in a colour channel;
// -1 when their sizes differ.
inline int differing_pixels(const Image& a, const Image& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])) > tolerance) {
                ++n;
                break;
            }
    return n;
}

}  // namespace eng::test_support
