/*
 * Turns a small table of SVG fragments into the advice card's icons. Registration walks the ids
 * taken from that table and gives the library one callback per icon; the callback wraps the
 * fragment in a full document, rasterizes it and returns the picture. The table and the id list
 * are built once, on first use, and only read afterwards, so a new entry in the table is enough to
 * register a new icon.
 */
#include "content/ui/fish_advice_icons.h"

#include <map>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/ui/svg.h"

namespace game::fish_advice_icons {

namespace {

const std::map<std::string, std::string, std::less<>>& drawings() {
    // A fragment must not contain a closing parenthesis followed by a double quote, as a quoted
    // rotate(...) would, because that pair ends these raw literals. std::less<> lets find take a
    // string_view without building a string.
    static const std::map<std::string, std::string, std::less<>> m = {
        {"unknown", R"(<circle cx="24" cy="24" r="19"/><path d="M18 18 Q18 11 24 11 Q31 11 31 18 Q31 23 24 25 L24 30"/><circle cx="24" cy="36" r="1.6" fill="#a9d1cd"/>)"},
        {"rod", R"(<path d="M10 40 L38 8"/><path d="M38 8 Q42 22 40 34"/><circle cx="40" cy="36" r="2"/><circle cx="15" cy="34" r="4"/>)"},
        {"bait", R"(<path d="M24 6 L24 28 Q24 38 16 38 Q10 38 10 32"/><path d="M10 32 L14 30"/><path d="M28 16 Q36 20 32 28 Q28 34 34 40"/>)"},
        {"clock", R"(<circle cx="24" cy="24" r="17"/><path d="M24 13 L24 24 L32 29"/>)"},
        {"weather", R"(<circle cx="18" cy="17" r="6"/><path d="M18 5 L18 7 M8 17 L6 17 M11 10 L9.5 8.5 M25 10 L26.5 8.5"/><path d="M14 36 Q8 36 8 30 Q8 24 15 25 Q17 19 24 19 Q32 19 33 26 Q40 26 40 31 Q40 36 34 36 Z"/>)"},
        {"route", R"(<path d="M6 12 L17 8 L31 12 L42 8 L42 36 L31 40 L17 36 L6 40 Z"/><path d="M17 8 L17 36 M31 12 L31 40"/><path d="M11 31 Q18 22 24 26 Q30 30 37 17" stroke-dasharray="2.5 3"/>)"},
        {"target", R"(<circle cx="24" cy="24" r="17"/><circle cx="24" cy="24" r="10"/><circle cx="24" cy="24" r="3" fill="#a9d1cd"/><path d="M24 3 L24 9 M24 39 L24 45 M3 24 L9 24 M39 24 L45 24"/>)"},
        {"back", R"(<path d="M29 10 L15 24 L29 38"/>)"},
        {"next", R"(<path d="M19 10 L33 24 L19 38"/>)"},
        {"close", R"(<path d="M13 13 L35 35 M35 13 L13 35"/>)"},
        {"info", R"(<circle cx="24" cy="24" r="18"/><path d="M24 21 L24 34"/><circle cx="24" cy="15" r="1.6" fill="#a9d1cd"/>)"},
    };
    return m;
}

}  // namespace

const std::vector<std::string>& ids() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out;
        for (const auto& [id, body] : drawings()) out.push_back(id);
        return out;
    }();
    return k;
}

std::string document(std::string_view id) {
    auto it = drawings().find(id);
    // The result is used below without another check, so the info entry must stay in the table.
    if (it == drawings().end()) it = drawings().find("info");
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" width="48" height="48">)") +
           R"(<g fill="none" stroke="#a9d1cd" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round">)" +
           it->second + "</g></svg>";
}

void register_icons(eng::AssetLibrary& library) {
    for (const std::string& id : ids()) {
        library.register_image(std::string(FOLDER) + id + ".png", [id] {
            // On the 48-unit grid 96 pixels doubles the drawing, so the 2.5 stroke is 5 pixels
            // wide; at 288 the factor is 6 and the stroke 15.
            const int side = id == "unknown" ? 288 : 96;
            eng::Image img;
            const std::string err = eng::rasterize_svg(document(id), side, side, img);
            if (!err.empty()) eng::log_error("fish advice icon %s: %s", id, err);
            return img;
        });
    }
}

}  // namespace game::fish_advice_icons
