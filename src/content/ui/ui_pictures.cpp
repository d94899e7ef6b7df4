/*
 * Holds the interface pictures as code and hands them to the asset library under fixed paths.
 * Vector pictures start as fragments in two tables; trade_svg and menu_svg wrap a fragment in a
 * document that sets the grid and default strokes, and rasterized turns that into pixels. Material
 * textures skip SVG and are painted pixel by pixel from tiling noise. register_ui_assets ties it
 * together: it walks the tables and registers callbacks that carry their own id, so an entry added
 * to a table is registered without further code. The tables are built on first use and only read
 * after that.
 */
#include "content/ui/ui_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/ui/svg.h"

namespace game::ui_pictures {

namespace {

// Trade pictures: flat colours in a dark outline on a 64-unit grid, lit from the top left.
const std::map<std::string, std::string>& trade_bodies() {
    // Later shapes cover earlier ones, so order matters: bait_basic draws one curve twice, 11 wide
    // in dark and then 7 wide in pink, which leaves a 2-unit outline on each side. The document
    // around a body supplies the dark outline, and a shape drops it with stroke="none". Open
    // curves need fill="none" because SVG fills in black by default. The svg delimiter on the
    // literals is needed, since a quoted rotate(...) would end a plain raw literal.
    static const std::map<std::string, std::string> m = {
        {"fish", R"svg(<path d="M6 32 Q22 12 42 26 L58 16 L55 32 L58 48 L42 38 Q22 52 6 32 Z" fill="#6fd3c6"/>
<path d="M10 30 Q24 18 40 28 Q24 24 10 30 Z" fill="#c8f4ea" stroke="none"/>
<path d="M24 18 Q30 10 36 20 Z M26 44 Q31 52 35 42 Z" fill="#f4d77e"/>
<circle cx="17" cy="29" r="2.8" fill="#17303a" stroke="none"/>)svg"},
        {"shop_harbor", R"svg(<circle cx="32" cy="32" r="27" fill="#2f6f7a"/><path d="M32 14 L32 48 M22 22 L42 22 M16 38 Q18 50 32 50 Q46 50 48 38" fill="none" stroke="#f4e2a8" stroke-width="4"/><circle cx="32" cy="14" r="4" fill="#f4e2a8"/>)svg"},
        {"shop_town", R"svg(<circle cx="32" cy="32" r="27" fill="#8a5a3c"/><path d="M14 34 L32 16 L50 34 Z" fill="#e0745a"/><rect x="19" y="34" width="26" height="16" fill="#f4e2a8"/><rect x="28" y="40" width="8" height="10" fill="#5a3826"/>)svg"},
        {"shop_industry", R"svg(<circle cx="32" cy="32" r="27" fill="#4d5a63"/><path d="M14 48 L14 30 L24 36 L24 30 L34 36 L34 22 L42 22 L42 48 Z" fill="#d9c594"/><path d="M44 18 Q50 14 48 8" fill="none" stroke="#d8e2e4" stroke-width="3"/>)svg"},
        {"shop_transit", R"svg(<circle cx="32" cy="32" r="27" fill="#3d5f8a"/><path d="M12 40 L52 40 L46 48 L18 48 Z" fill="#f4e2a8"/><path d="M30 14 L30 38 L16 38 Z M34 18 L34 38 L46 38 Z" fill="#e8f0ef"/>)svg"},
        {"shop_reef", R"svg(<circle cx="32" cy="32" r="27" fill="#2f8a7a"/><path d="M32 50 L32 30 M32 38 Q22 34 22 22 M32 34 Q42 30 42 18 M22 22 L18 18 M42 18 L46 14" fill="none" stroke="#ff9a86" stroke-width="4.5"/>)svg"},
        {"shop_merchant", R"svg(<circle cx="32" cy="32" r="27" fill="#6a4f8a"/><circle cx="32" cy="32" r="14" fill="#f4d77e"/><path d="M26 24 L32 31 L38 24 M32 31 L32 42 M27 33 L37 33" fill="none" stroke="#17303a" stroke-width="3"/>)svg"},
        {"fuel", R"svg(<path d="M14 18 L38 18 L50 30 L50 56 L14 56 Z" fill="#e0574a"/><rect x="20" y="8" width="14" height="10" fill="#a8383a"/><path d="M22 30 L42 48 M42 30 L22 48" stroke="#f4e2a8" stroke-width="4"/>)svg"},
        {"water", R"svg(<path d="M32 6 Q14 30 14 40 Q14 58 32 58 Q50 58 50 40 Q50 30 32 6 Z" fill="#4fb6e8"/><path d="M22 40 Q22 48 30 50" fill="none" stroke="#d6f2ff" stroke-width="4"/>)svg"},
        {"food", R"svg(<path d="M8 42 Q32 4 56 42 Q56 56 32 56 Q8 56 8 42 Z" fill="#f7f2e2"/><rect x="20" y="40" width="24" height="16" fill="#24493f"/>)svg"},
        {"repair", R"svg(<path d="M40 8 Q54 6 56 20 L48 22 L44 18 L46 10 Z M44 18 L12 50 Q10 56 16 54 L48 22" fill="#c9d3d6"/><rect x="6" y="40" width="24" height="16" rx="3" fill="#b07a46" transform="rotate(-12 18 48)"/>)svg"},
        {"scrap", R"svg(<rect x="8" y="30" width="48" height="10" rx="2" fill="#b07a46" transform="rotate(-8 32 35)"/><rect x="10" y="42" width="44" height="10" rx="2" fill="#c98f55" transform="rotate(6 32 47)"/><rect x="14" y="16" width="38" height="10" rx="2" fill="#9a6a3c" transform="rotate(-18 32 21)"/>)svg"},
        {"bait_basic", R"svg(<path d="M12 44 Q8 22 26 26 Q40 30 36 42 Q32 54 48 50 Q58 46 54 32" fill="none" stroke="#17303a" stroke-width="11"/><path d="M12 44 Q8 22 26 26 Q40 30 36 42 Q32 54 48 50 Q58 46 54 32" fill="none" stroke="#ffb5a1" stroke-width="7"/><circle cx="54" cy="31" r="2" fill="#17303a" stroke="none"/>)svg"},
        {"bait_mid", R"svg(<path d="M44 14 Q58 28 46 46 Q34 58 18 50 Q30 48 34 38 Q20 40 14 30 Q30 30 34 22 Q38 14 44 14 Z" fill="#ff9a76"/><path d="M44 14 L56 6 M46 16 L58 14" stroke="#ff9a76" stroke-width="2.5"/><circle cx="46" cy="22" r="2.2" fill="#17303a" stroke="none"/>)svg"},
        {"bait_high", R"svg(<path d="M10 22 L44 14 L54 42 L18 52 Z" fill="#d9dfe4"/><path d="M14 26 L44 18 L50 40 L20 48 Z" fill="#e8787a" stroke="none"/><path d="M22 30 L44 25 M24 38 L46 33" stroke="#f7c4c0" stroke-width="2.5"/>)svg"},
        {"boat_starter", R"svg(<path d="M6 38 L58 38 L50 52 L14 52 Z" fill="#c9633f"/><rect x="20" y="24" width="18" height="14" fill="#f4e2a8"/><path d="M42 38 L42 14" stroke="#17303a" stroke-width="3"/><path d="M8 56 Q20 52 32 56 T56 56" fill="none" stroke="#4fb6e8" stroke-width="3"/>)svg"},
        {"boat_swift", R"svg(<path d="M4 40 L60 36 L48 50 L12 50 Z" fill="#3d7fc4"/><path d="M24 36 L34 24 L44 36 Z" fill="#e8f0ef"/><path d="M8 56 Q20 52 32 56 T56 56" fill="none" stroke="#4fb6e8" stroke-width="3"/>)svg"},
        {"boat_mule", R"svg(<path d="M6 36 L58 36 L54 52 L10 52 Z" fill="#6a8a3c"/><rect x="12" y="24" width="14" height="12" fill="#d9a45a"/><rect x="28" y="26" width="14" height="10" fill="#c98f55"/><rect x="44" y="18" width="8" height="18" fill="#f4e2a8"/><path d="M8 56 Q20 52 32 56 T56 56" fill="none" stroke="#4fb6e8" stroke-width="3"/>)svg"},
        {"boat_tide", R"svg(<path d="M6 40 L58 40 L50 52 L14 52 Z" fill="#2f8a7a"/><path d="M32 40 L32 8 L52 36 Z" fill="#f4e2a8"/><path d="M30 12 L14 36 L30 36 Z" fill="#e8f0ef"/><path d="M8 56 Q20 52 32 56 T56 56" fill="none" stroke="#4fb6e8" stroke-width="3"/>)svg"},
        {"salvage_crane", R"svg(<rect x="10" y="48" width="30" height="8" fill="#4d5a63"/><path d="M18 48 L24 14 L30 48 Z" fill="#f4d77e"/><path d="M24 14 L56 20" stroke="#f4d77e" stroke-width="5"/><path d="M52 20 L52 40" stroke="#17303a" stroke-width="2"/><path d="M47 40 Q52 50 57 40" fill="none" stroke="#c9d3d6" stroke-width="3"/>)svg"},
        {"hull_reinforced", R"svg(<path d="M6 26 L58 26 L50 50 L14 50 Z" fill="#8a5a3c"/><path d="M10 32 L54 32 L50 44 L14 44 Z" fill="#c9a43f"/><circle cx="18" cy="38" r="2.4" fill="#17303a" stroke="none"/><circle cx="32" cy="38" r="2.4" fill="#17303a" stroke="none"/><circle cx="46" cy="38" r="2.4" fill="#17303a" stroke="none"/><path d="M8 56 Q20 52 32 56 T56 56" fill="none" stroke="#4fb6e8" stroke-width="3"/>)svg"},
        {"engine_turbo", R"svg(<rect x="10" y="24" width="32" height="26" rx="3" fill="#4d5a63"/><rect x="16" y="16" width="8" height="8" fill="#8a8f80"/><rect x="28" y="16" width="8" height="8" fill="#8a8f80"/><path d="M42 30 L52 30 L52 22 L58 22" fill="none" stroke="#c9d3d6" stroke-width="4"/><path d="M44 44 L60 38 L52 48 Z" fill="#ff9a3c"/><circle cx="26" cy="37" r="6" fill="#e0574a"/>)svg"},
        {"line_reel_0", R"svg(<circle cx="32" cy="32" r="22" fill="#b07a46"/><circle cx="32" cy="32" r="12" fill="#e8dcc0"/><circle cx="32" cy="32" r="4" fill="#17303a" stroke="none"/>)svg"},
        {"line_reel_1", R"svg(<circle cx="32" cy="32" r="22" fill="#3d7fc4"/><circle cx="32" cy="32" r="12" fill="#cfe6f2"/><circle cx="32" cy="32" r="4" fill="#17303a" stroke="none"/><path d="M32 32 L52 20" stroke="#17303a" stroke-width="3"/>)svg"},
        {"line_reel_2", R"svg(<circle cx="32" cy="32" r="22" fill="#c9a43f"/><circle cx="32" cy="32" r="12" fill="#f4e2a8"/><circle cx="32" cy="32" r="4" fill="#17303a" stroke="none"/><path d="M32 32 L52 20 M50 18 L56 22" stroke="#17303a" stroke-width="3"/>)svg"},
        {"line_reel_3", R"svg(<circle cx="32" cy="32" r="22" fill="#8a3c5a"/><circle cx="32" cy="32" r="12" fill="#ffd0e0"/><circle cx="32" cy="32" r="4" fill="#17303a" stroke="none"/><path d="M32 10 L35 16 L32 22 L29 16 Z" fill="#f4d77e"/>)svg"},
        {"decor_lantern", R"svg(<rect x="22" y="24" width="20" height="30" fill="#f7f2e2"/><path d="M18 24 L32 10 L46 24 Z" fill="#c9633f"/><rect x="26" y="28" width="12" height="10" fill="#ffd76a"/><rect x="16" y="54" width="32" height="4" fill="#8a8f80"/>)svg"},
        {"decor_coral", R"svg(<path d="M32 56 L32 32 M32 40 Q20 36 20 22 M32 36 Q44 32 44 18" fill="none" stroke="#ff9a86" stroke-width="6"/><path d="M8 56 Q16 44 22 56 Z M42 56 Q50 40 56 56 Z" fill="#8fe0bf"/><circle cx="48" cy="50" r="4" fill="#f7f2e2"/>)svg"},
        {"decor_arch", R"svg(<path d="M10 56 L10 30 Q10 10 32 10 Q54 10 54 30 L54 56 L44 56 L44 30 Q44 20 32 20 Q20 20 20 30 L20 56 Z" fill="#7fa8a0"/><path d="M32 4 L34 9 L39 9 L35 12 L37 17 L32 14 L27 17 L29 12 L25 9 L30 9 Z" fill="#f4d77e"/>)svg"},
        {"anchor", R"svg(<circle cx="32" cy="12" r="5" fill="none" stroke="#c9d3d6" stroke-width="4"/><path d="M32 17 L32 54 M20 26 L44 26 M12 38 Q14 54 32 54 Q50 54 52 38" fill="none" stroke="#c9d3d6" stroke-width="5"/>)svg"},
        {"coin", R"svg(<circle cx="32" cy="32" r="25" fill="#f4d77e"/><circle cx="32" cy="32" r="18" fill="none" stroke="#c9a43f" stroke-width="2.5"/><path d="M24 20 L32 30 L40 20 M32 30 L32 46 M25 33 L39 33 M25 39 L39 39" fill="none" stroke="#17303a" stroke-width="3"/>)svg"},
        {"map", R"svg(<path d="M8 14 L24 8 L40 14 L56 8 L56 50 L40 56 L24 50 L8 56 Z" fill="#efe2bb"/><path d="M24 8 L24 50 M40 14 L40 56" stroke="#c8b27c" stroke-width="2"/><path d="M14 40 Q22 30 30 36 T46 24" fill="none" stroke="#c9633f" stroke-width="2.5" stroke-dasharray="3 3"/><path d="M44 20 L50 26 M50 20 L44 26" stroke="#c9633f" stroke-width="3"/>)svg"},
        {"compass", R"svg(<circle cx="32" cy="32" r="26" fill="#e8dcc0"/><circle cx="32" cy="32" r="20" fill="#24493f"/><path d="M32 14 L38 32 L32 36 Z" fill="#ef5550" stroke="none"/><path d="M32 50 L26 32 L32 28 Z" fill="#f7f2e2" stroke="none"/>)svg"},
        {"chest", R"svg(<rect x="8" y="28" width="48" height="26" rx="2" fill="#b07a46"/><path d="M8 28 Q8 12 32 12 Q56 12 56 28 Z" fill="#c98f55"/><path d="M8 28 L56 28" stroke="#17303a" stroke-width="3"/><rect x="27" y="24" width="10" height="12" fill="#f4d77e"/>)svg"},
        {"lantern", R"svg(<path d="M26 8 L38 8 M32 8 L32 14" stroke="#17303a" stroke-width="3"/><rect x="18" y="14" width="28" height="6" fill="#4d5a63"/><rect x="20" y="20" width="24" height="30" fill="#ffd76a"/><path d="M32 28 Q26 36 32 42 Q38 36 32 28 Z" fill="#ff9a3c" stroke="none"/><rect x="16" y="50" width="32" height="6" fill="#4d5a63"/>)svg"},
        {"book", R"svg(<path d="M6 14 Q18 10 32 16 Q46 10 58 14 L58 52 Q46 48 32 54 Q18 48 6 52 Z" fill="#f7f2e2"/><path d="M32 16 L32 54" stroke="#17303a" stroke-width="2.5"/><path d="M12 24 L26 23 M12 32 L26 31 M38 23 L52 24 M38 31 L52 32" stroke="#8aa39a" stroke-width="2.5"/>)svg"},
        {"codex_rarity_desc", R"svg(<path d="M14 10 L14 50 M6 42 L14 52 L22 42" fill="none" stroke="#edf5ef" stroke-width="4"/><path d="M30 14 L56 14 M30 28 L50 28 M30 42 L42 42" stroke="#f4d77e" stroke-width="5"/>)svg"},
        {"codex_rarity_asc", R"svg(<path d="M14 54 L14 14 M6 22 L14 12 L22 22" fill="none" stroke="#edf5ef" stroke-width="4"/><path d="M30 20 L42 20 M30 34 L50 34 M30 48 L56 48" stroke="#f4d77e" stroke-width="5"/>)svg"},
        {"quest_cast_range", R"svg(<circle cx="32" cy="36" r="22" fill="none" stroke="#51e5ff" stroke-width="3" stroke-dasharray="5 4"/><circle cx="32" cy="36" r="10" fill="none" stroke="#51e5ff" stroke-width="3"/><path d="M10 10 L32 36" stroke="#f4d77e" stroke-width="3.5"/><circle cx="32" cy="36" r="3" fill="#f4d77e"/>)svg"},
        {"quest_depth", R"svg(<path d="M6 14 Q14 8 22 14 T38 14 T54 14" fill="none" stroke="#62dceb" stroke-width="3.5"/><path d="M32 20 L32 52 M22 42 L32 54 L42 42" fill="none" stroke="#f4d77e" stroke-width="4"/><path d="M10 26 L10 54 M10 34 L16 34 M10 44 L16 44" stroke="#62dceb" stroke-width="3"/>)svg"},
    };
    return m;
}

// Menu icons: paper strokes with brass accents on a 48-unit grid.
const std::map<std::string, std::string>& menu_bodies() {
    // Here the surrounding document sets no fill and a paper stroke, so a shape names a colour
    // only where it differs: the compass needle sets both fill and stroke to brass. Some ids, such
    // as coin, are in the trade table too, with another drawing. Bodies cannot be moved between
    // the tables as they are, because a 64-unit drawing would be cut off by this table's 48-unit
    // view.
    static const std::map<std::string, std::string> m = {
        {"voyage", R"svg(<path d="M6 34 L42 34 L37 41 L11 41 Z M24 6 L24 34 M24 8 L37 30 L24 30 M22 12 L12 30 L22 30"/>)svg"},
        {"compass", R"svg(<circle cx="24" cy="24" r="17"/><path d="M24 11 L28 24 L24 27 L20 24 Z" fill="#bba778" stroke="#bba778"/><path d="M24 37 L20 24 M24 37 L28 24"/>)svg"},
        {"journal", R"svg(<path d="M10 6 L30 6 L38 14 L38 42 L10 42 Z M30 6 L30 14 L38 14 M16 22 L32 22 M16 28 L32 28 M16 34 L26 34"/>)svg"},
        {"wheel", R"svg(<circle cx="24" cy="24" r="13"/><circle cx="24" cy="24" r="4" stroke="#bba778"/><path d="M24 3 L24 20 M24 28 L24 45 M3 24 L20 24 M28 24 L45 24 M9 9 L21 21 M27 27 L39 39 M39 9 L27 21 M21 27 L9 39"/>)svg"},
        {"anchor", R"svg(<circle cx="24" cy="9" r="3.5" stroke="#bba778"/><path d="M24 13 L24 41 M15 19 L33 19 M9 29 Q10 41 24 41 Q38 41 39 29"/>)svg"},
        {"harbor", R"svg(<path d="M6 30 L42 30 M10 30 L10 40 M22 30 L22 40 M34 30 L34 40 M14 30 L14 16 L26 10 L38 16 L38 30"/><path d="M4 44 Q10 40 16 44 T28 44 T40 44" stroke="#bba778"/>)svg"},
        {"lighthouse", R"svg(<path d="M18 42 L20 16 L28 16 L30 42 Z M17 16 L31 16 M20 16 L20 10 L28 10 L28 16 M22 10 L24 6 L26 10"/><path d="M30 12 L42 8 M30 14 L42 18" stroke="#bba778"/><path d="M12 42 L36 42"/>)svg"},
        {"controls", R"svg(<rect x="6" y="14" width="36" height="22" rx="9"/><path d="M14 25 L20 25 M17 22 L17 28"/><circle cx="31" cy="22" r="1.5" stroke="#bba778"/><circle cx="34" cy="28" r="1.5" stroke="#bba778"/>)svg"},
        {"radio", R"svg(<rect x="6" y="16" width="36" height="24" rx="3"/><circle cx="17" cy="28" r="6" stroke="#bba778"/><path d="M28 24 L36 24 M28 30 L36 30 M12 16 L32 6"/>)svg"},
        {"developer", R"svg(<path d="M16 14 L6 24 L16 34 M32 14 L42 24 L32 34"/><path d="M27 10 L21 38" stroke="#bba778"/>)svg"},
        {"devlog", R"svg(<path d="M10 6 L38 6 L38 42 L10 42 Z M16 14 L32 14 M16 20 L32 20"/><path d="M16 30 L20 34 L16 38 M24 38 L31 38" stroke="#bba778"/>)svg"},
        {"chart", R"svg(<path d="M6 12 L18 8 L30 12 L42 8 L42 36 L30 40 L18 36 L6 40 Z M18 8 L18 36 M30 12 L30 40"/><path d="M11 30 Q18 22 24 26 T37 18" stroke="#bba778" stroke-dasharray="2 3"/>)svg"},
        {"moon", R"svg(<path d="M30 7 Q16 9 16 24 Q16 39 31 41 Q21 45 13 38 Q5 31 8 20 Q12 9 30 7 Z"/><path d="M36 12 L36 18 M33 15 L39 15" stroke="#bba778"/>)svg"},
        {"coin", R"svg(<circle cx="24" cy="24" r="17" stroke="#bba778"/><path d="M17 15 L24 23 L31 15 M24 23 L24 34 M18 25 L30 25 M18 30 L30 30"/>)svg"},
    };
    return m;
}

// Menu ids the trade look also asks for keep a menu picture only, so the trade look shows
// its own coloured picture for them.
bool menu_only(std::string_view id) {
    // Both navigation_ids and register_ui_assets ask this, which keeps the listed ids and the
    // registered navigation paths the same. With coin, for example, assets/menu/coin.png is
    // registered but assets/ui/navigation/coin.svg is not.
    return id == "compass" || id == "anchor" || id == "moon" || id == "coin";
}

// Draws a document into a square of side by side pixels. A failure is logged and goes no further:
// the caller gets img as the rasterizer left it and has no other sign that something went wrong.
eng::Image rasterized(const std::string& svg, int side) {
    eng::Image img;
    std::string err = eng::rasterize_svg(svg, side, side, img);
    if (!err.empty()) eng::log_error("ui picture: %s", err);
    return img;
}

// Small value noise that tiles over `period` pixels.
float noise(float x, float y, int period, uint32_t seed) {
    // Gives a lattice point a fixed pseudo-random value from 0 to 1. It depends only on the
    // wrapped coordinates and the seed, so a texture comes out the same each time it is painted,
    // and different seeds give layers that do not follow each other.
    auto hash = [&](int ix, int iy) {
        // C++ keeps the sign in a remainder, so the period is added before the second one: with
        // period 4, -1 becomes -1, then 3. Lattice point 4 becomes 0, and this is what joins the
        // right edge to the left.
        ix = ((ix % period) + period) % period;
        iy = ((iy % period) + period) % period;
        // The casts to uint32_t matter: unsigned products wrap on overflow, while the same
        // products in int would be undefined behaviour.
        uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iy) * 668265263u +
                     seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        // Only the low 16 bits are kept, so dividing by 65535 reaches both 0 and 1.
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    // floor rounds down for negative input too, where a bare cast would round towards zero, so the
    // fractions below stay within 0 to 1.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Smooths the fraction so that the slope is zero at lattice points and cell borders do not
    // show as creases: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // The four corners of the cell. The +1 neighbours may lie past the period; hash wraps them, so
    // no caller has to.
    float a = hash(x0, y0), b = hash(x0 + 1, y0), c = hash(x0, y0 + 1), d = hash(x0 + 1, y0 + 1);
    // Bilinear blend of the corners in expanded form. With both fractions 0 it gives a, and with
    // both 1 the terms cancel to d. The result stays within the corners' range, 0 to 1, and
    // material_image builds its brightness ranges on that.
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// Packs a colour with red in the highest byte and full opacity in the lowest, so pure red becomes
// 0xff0000ff.
uint32_t pack(float r, float g, float b) {
    // The clamp comes before the cast because a channel above 1 would spill into the next byte
    // once shifted. Adding 0.5 rounds to nearest: 0.5 gives 127.5, then 128.
    auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (c(r) << 24) | (c(g) << 16) | (c(b) << 8) | 0xffu;
}

}  // namespace

// Ids come out in the map's sorted order, not in the order written in the table. The material ids
// are not among them, although their pictures share the assets/trade folder.
std::vector<std::string> trade_ids() {
    std::vector<std::string> out;
    for (const auto& [id, body] : trade_bodies()) out.push_back(id);
    return out;
}

// Leaves out the ids that menu_only holds back, so the list names just the icons that have a path
// under assets/ui/navigation; menu_svg still draws the ones left out.
std::vector<std::string> navigation_ids() {
    std::vector<std::string> out;
    for (const auto& [id, body] : menu_bodies())
        if (!menu_only(id)) out.push_back(id);
    return out;
}

// Looks the id up in the trade table only, so the material ids give an empty string here;
// material_image handles those.
std::string trade_svg(std::string_view id) {
    // The map compares with the plain std::less, so find needs a real std::string and the view is
    // copied first.
    auto it = trade_bodies().find(std::string(id));
    if (it == trade_bodies().end()) return "";
    // Stroke settings on the root are inherited by the shapes inside, which is why most bodies
    // name only a fill. No fill is set here, so a closed shape that leaves it out turns black.
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="128" height="128" stroke="#17303a" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round">)svg" +
           it->second + "</svg>";
}

// Serves two uses: register_ui_assets rasterizes the text for the menu PNG and registers the same
// text unchanged as the navigation SVG. A change to the wrapper therefore shows in both.
std::string menu_svg(std::string_view id) {
    auto it = menu_bodies().find(std::string(id));
    if (it == menu_bodies().end()) return "";
    // At 96 pixels one grid unit covers 2 pixels, so the 2.6 stroke is drawn 5.2 pixels wide.
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" width="96" height="96" fill="none" stroke="#e4dfc7" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round">)svg" +
           it->second + "</svg>";
}

// Paints one texture from noise layers. For a layer to tile, the picture must hold a whole number
// of noise periods on each axis: dividing x by 32 gives 4 cells over 128 pixels, which matches the
// period of 4 passed with it. Check this again when changing S, a divisor or a period.
eng::Image material_image(std::string_view id) {
    constexpr int S = 128;
    eng::Image img(S, S, 0u);
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            uint32_t px = 0;
            if (id == "wood") {
                // Planks of 32 pixels with grain running along them.
                float grain = noise(fx / 32.0f, fy / 4.0f, 4, 1) * 0.6f + noise(fx / 8.0f, fy / 2.0f, 16, 2) * 0.4f;
                // Rows 0 and 1 of each 32-row plank are darkened to 55 percent to draw the gap. As
                // 128 is a multiple of 32, the planks also line up where tiles meet.
                float seam = (y % 32) < 2 ? 0.55f : 1.0f;
                // Middling grain of 0.5 gives 0.9 on a plank and 0.495 on a seam, so red ends up
                // as 142 or 78.
                float k = (0.75f + 0.3f * grain) * seam;
                px = pack(0.62f * k, 0.44f * k, 0.28f * k);
            } else if (id == "canvas") {
                // Integer division groups pixels into 2 x 2 blocks that alternate like a
                // chessboard: (0,0) and (2,2) are lighter, (2,0) is darker. The pattern repeats
                // after 4 pixels, so it tiles as well.
                float weave = ((x / 2 + y / 2) % 2 == 0 ? 0.04f : -0.04f);
                float n = noise(fx / 16.0f, fy / 16.0f, 8, 3) * 0.08f;
                // Stays between 0.82 and 0.98, so the weave shows without any channel reaching the
                // clamp in pack.
                float k = 0.86f + weave + n;
                px = pack(0.93f * k, 0.89f * k, 0.80f * k);
            } else if (id == "iron") {
                // Broad patches and fine specks count equally; each has its own seed, so the
                // specks do not repeat the patches.
                float n = noise(fx / 16.0f, fy / 16.0f, 8, 4) * 0.5f + noise(fx / 4.0f, fy / 4.0f, 32, 5) * 0.5f;
                // Only noise above 0.62 rusts, which leaves separate patches on bare metal. A
                // value of 0.82 gives 0.2 * 2.2 = 0.44.
                float rust = std::max(0.0f, noise(fx / 32.0f, fy / 32.0f, 4, 6) - 0.62f) * 2.2f;
                float k = 0.42f + 0.14f * n;
                // Rust lifts red most, green a little, and lowers blue. At 0.44 that is about
                // +0.154, +0.053 and -0.022, a shift to brown.
                px = pack(k + rust * 0.35f, k + rust * 0.12f, k + 0.02f - rust * 0.05f);
            } else if (id == "paper") {
                float n = noise(fx / 8.0f, fy / 8.0f, 16, 7) * 0.06f + noise(fx / 2.0f, fy / 2.0f, 64, 8) * 0.04f;
                // Reaches at most 1.02, and the largest factor below is 0.96, so red peaks at
                // about 0.98 and is not clipped.
                float k = 0.92f + n;
                px = pack(0.96f * k, 0.92f * k, 0.80f * k);
            } else {
                // An unknown id leaves at the very first pixel, so the caller gets an empty
                // picture, not a blank one of 128 x 128.
                return eng::Image();
            }
            img.set(x, y, px);
        }
    }
    return img;
}

// The root sets no defaults, so each shape must state fill="none" itself or it would be filled
// black. There is a viewBox but no width or height, so the document names no pixel size. The four
// literals are joined by the compiler into one string.
std::string dialogue_next_svg() {
    // White, so the panel can tint it: a ring with a chevron pointing on.
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)svg"
           R"svg(<circle cx="32" cy="32" r="25" fill="none" stroke="#ffffff" stroke-width="4" opacity="0.85"/>)svg"
           R"svg(<path d="M27 19 L41 32 L27 45" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>)svg"
           R"svg(</svg>)svg";
}

// The paths built here are the ones the header promises, so a changed folder or ending must be
// changed there and wherever a picture is looked up. The library is given functions, not finished
// pictures.
void register_ui_assets(eng::AssetLibrary& library) {
    library.register_bytes(std::string(DIALOGUE_NEXT), [] { return dialogue_next_svg(); });
    for (const auto& [id, body] : trade_bodies()) {
        // The callback captures this copy by value, so it does not depend on the loop variable,
        // which is gone when the step ends.
        std::string key = id;
        library.register_image("assets/trade/" + key + ".png",
                               [key] { return rasterized(trade_svg(key), 128); });
    }
    // Materials go into the same folder as the trade pictures, so an id must not appear in both
    // lists or two pictures would claim one path.
    for (std::string_view id : MATERIAL_IDS) {
        std::string key(id);
        library.register_image("assets/trade/" + key + ".png", [key] { return material_image(key); });
    }
    for (const auto& [id, body] : menu_bodies()) {
        std::string key = id;
        library.register_image("assets/menu/" + key + ".png",
                               [key] { return rasterized(menu_svg(key), 96); });
        // This registers the SVG text itself, not pixels. Voyage, for instance, gets both a menu
        // PNG and a navigation SVG.
        if (!menu_only(key))
            library.register_bytes("assets/ui/navigation/" + key + ".svg",
                                   [key] { return menu_svg(key); });
    }
}

}  // namespace game::ui_pictures
