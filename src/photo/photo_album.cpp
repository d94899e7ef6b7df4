/*
 * Shows the PNG files of one folder one at a time on a full-screen panel. open() lists the folder
 * and starts at index 0, the newest; move() shifts the index within that list, and both end in
 * refresh(), which decodes the selected picture alone and sets the caption and the step buttons.
 * The list is a snapshot: a file that has vanished or broken since then ends as a note in the
 * caption, and the other pictures stay within reach.
 */
#include "photo/photo_album.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/all.h"
#include "shell/trade_art.h"

namespace game {

namespace {

bool ends_with_png(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// "澪舟_<date>T<time>_<ms>.png" → the part before the milliseconds and the milliseconds'
// digits; false for a name of another shape.
bool split_capture(const std::string& name, std::string& when, std::string& ms) {
    // The underscore is searched backwards from the dot, so earlier underscores stay part of when.
    // At least one character must stand between the two, which keeps ms from being empty below.
    const size_t dot = name.find_last_of('.');
    const size_t bar = name.find_last_of('_', dot == std::string::npos ? name.size() : dot);
    if (bar == std::string::npos || dot == std::string::npos || dot <= bar + 1) return false;
    ms = name.substr(bar + 1, dot - bar - 1);
    if (!std::all_of(ms.begin(), ms.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Leading zeros go, but the last digit stays: "007" becomes "7", and "000", where the search
    // finds nothing, is cut at size - 1 and becomes "0". older() relies on this when it takes
    // length for magnitude.
    ms.erase(0, std::min(ms.find_first_not_of('0'), ms.size() - 1));
    when = name.substr(0, bar);
    return true;
}

// Reads four bytes, highest first; the caller makes sure that at + 3 is inside s. The cast to
// uint8_t stops a byte of 0x80 or more from being sign-extended over the others: 00 00 07 80 gives
// 1920.
uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

}  // namespace

bool PhotoAlbum::older(const std::string& a, const std::string& b) {
    std::string wa, ma, wb, mb;
    if (split_capture(a, wa, ma) && split_capture(b, wb, mb)) {
        if (wa != wb) return wa < wb;
        // Milliseconds as numbers: fewer digits is the smaller number.
        if (ma.size() != mb.size()) return ma.size() < mb.size();
        if (ma != mb) return ma < mb;
    }
    // Reached for names of another shape and for captures equal in time, such as "_07" and "_7":
    // the plain text decides.
    return a < b;
}

std::vector<std::string> PhotoAlbum::list_pictures(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    // A folder that cannot be opened gives the same empty list as one without pictures.
    if (!d) return out;
    const int dfd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || !ends_with_png(name)) continue;
        struct stat st {};
        // lstat: a link is not a picture of this folder, whatever it names.
        if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        out.push_back(name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), older);
    std::reverse(out.begin(), out.end());
    return out;
}

std::string PhotoAlbum::load_picture(const std::string& path, eng::Image& out) {
    out = eng::Image();
    // O_NONBLOCK keeps open() from waiting on a FIFO that has no writer. The checks then run on
    // the descriptor, so they judge the very file that is read, even if the path is replaced
    // meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot open '" + path + "': " + std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "not a regular file: '" + path + "'";
    }
    if (size_t(st.st_size) > MAX_FILE_BYTES) {
        ::close(fd);
        return "picture too large: '" + path + "'";
    }
    std::string data(size_t(st.st_size), '\0');
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        // A signal only repeats the read; an error or an early end leaves the loop, and the resize
        // drops the part that was never filled.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    data.resize(got);
    // The header's size, before the decoder allocates for it.
    static const char SIGNATURE[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // 24 bytes reach to the end of the height: signature 8, chunk length 4, type at 12, width at
    // 16, height at 20.
    if (data.size() < 24 || std::memcmp(data.data(), SIGNATURE, 8) != 0 ||
        data.compare(12, 4, "IHDR") != 0)
        return "not a PNG picture: '" + path + "'";
    const uint32_t w = be32(data, 16), h = be32(data, 20);
    if (w == 0 || h == 0 || w > uint32_t(MAX_SIDE) || h > uint32_t(MAX_SIDE))
        return "picture size refused: '" + path + "'";
    std::string err;
    if (!eng::decode_png(data, out, &err)) {
        out = eng::Image();
        // An empty text means success to the caller, so a decoder that failed without one gets a
        // text here.
        return err.empty() ? "cannot decode '" + path + "'" : err;
    }
    return "";
}

PhotoAlbum::PhotoAlbum() : eng::Control("PhotoAlbum") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::STOP);
    const eng::ThemeRef& theme = TradeArt::theme();
    auto* frame = add_child<eng::PanelContainer>("AlbumFrame");
    frame->set_theme(theme);
    frame->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    frame->set_offset(eng::SIDE_LEFT, 24.0f);
    frame->set_offset(eng::SIDE_TOP, 24.0f);
    frame->set_offset(eng::SIDE_RIGHT, -24.0f);
    frame->set_offset(eng::SIDE_BOTTOM, -24.0f);
    auto* rows = frame->add_child<eng::VBoxContainer>("AlbumRows");
    rows->set_separation(10);
    auto* top = rows->add_child<eng::HBoxContainer>("AlbumTop");
    caption = top->add_child<eng::Label>("");
    caption->set_theme(theme);
    caption->set_h_size_flags(SIZE_EXPAND_FILL);
    auto button = [&](eng::Control* parent, const char* text, const char* name) {
        auto* b = parent->add_child<eng::Button>(text, name);
        b->set_theme(theme);
        b->set_custom_minimum_size(eng::Vec2(120.0f, 48.0f));
        b->set_focus_mode(FocusMode::NONE);
        return b;
    };
    close = button(top, "关闭相册", "AlbumClose");
    close->pressed.connect(this, [this] { hide(); });
    preview = rows->add_child<eng::TextureRect>(nullptr, "AlbumPicture");
    preview->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    preview->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    preview->set_v_size_flags(SIZE_EXPAND_FILL);
    preview->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* bottom = rows->add_child<eng::HBoxContainer>("AlbumSteps");
    bottom->set_alignment(eng::BoxContainer::Alignment::CENTER);
    bottom->set_separation(16);
    previous = button(bottom, "上一张", "AlbumPrevious");
    previous->pressed.connect(this, [this] { move(-1); });
    next = button(bottom, "下一张", "AlbumNext");
    next->pressed.connect(this, [this] { move(1); });
    hide();
}

void PhotoAlbum::open(const std::string& folder) {
    directory = folder;
    paths = list_pictures(folder);
    selected = 0;
    show();
    refresh();
}

void PhotoAlbum::move(int step) {
    // An empty list gives last = 0, so selected stays 0 and clamp() never gets an upper bound
    // below its lower one.
    const int last = std::max(0, int(paths.size()) - 1);
    selected = std::clamp(selected + step, 0, last);
    refresh();
}

void PhotoAlbum::refresh() {
    const int count = int(paths.size());
    // With no pictures both tests hold (0 <= 0 and 0 >= -1), so both buttons are off.
    previous->set_disabled(selected <= 0);
    next->set_disabled(selected >= count - 1);
    if (count == 0) {
        caption->set_text("海上相册 · 点「截图」留下第一张照片");
        preview->set_texture(nullptr);
        return;
    }
    std::string text = eng::format("海上相册 · %d / %d", selected + 1, count);
    eng::Image picture;
    const std::string err =
        load_picture(eng::files::join(directory, paths[size_t(selected)]), picture);
    if (err.empty() && !picture.empty()) {
        preview->set_texture(eng::make_texture(picture.width, picture.height, picture.pixels.data()));
    } else {
        if (!err.empty()) eng::log_warning("album: %s", err);
        preview->set_texture(nullptr);
        text += " · 这张照片暂时无法读取";
    }
    caption->set_text(text);
}

}  // namespace game
