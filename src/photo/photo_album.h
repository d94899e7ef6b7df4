#pragma once
// The album of touch devices: the screenshots of the capture folder one at a time, newest
// first, inside the game (desktops open the folder in the file browser instead).
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/ui/control.h"

namespace eng {
class Button;
class Label;
class TextureRect;
}  // namespace eng

namespace game {

class PhotoAlbum : public eng::Control {
  public:
    // A picture larger than this is not decoded (a 1080p capture is about 3 MB).
    static constexpr size_t MAX_FILE_BYTES = size_t(48) << 20;
    static constexpr int MAX_SIDE = 8192;

    PhotoAlbum();

    void open(const std::string& folder);
    void move(int step);
    void refresh();

    // The ".png" names (any case) of the regular files in the folder, newest first: links and
    // folders are left out, and captures of the same second follow their milliseconds.
    static std::vector<std::string> list_pictures(const std::string& folder);
    // Whether capture name a comes before b in time.
    static bool older(const std::string& a, const std::string& b);
    // Reads a picture without following a link, refusing large files and, before decoding,
    // pictures whose header promises more than MAX_SIDE pixels a side. "" or an English error.
    static std::string load_picture(const std::string& path, eng::Image& out);

    std::string directory;
    std::vector<std::string> paths;
    int selected = 0;
    eng::Label* caption = nullptr;
    eng::TextureRect* preview = nullptr;
    eng::Button* previous = nullptr;
    eng::Button* next = nullptr;
    eng::Button* close = nullptr;
};

}  // namespace game
