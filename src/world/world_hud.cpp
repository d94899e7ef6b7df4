// The world HUD, the key-naming texts and the fishing-spot rings.
#include <cmath>

#include "engine/core/format.h"
#include "engine/input/keys.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui.h"
#include "shell/game_settings.h"
#include "shell/menu_art.h"
#include "shell/trade_art.h"
#include "world/overlay_placement.h"
#include "world/world_residents.h"
#include "world/world.h"
#include "world/world_peers.h"

namespace game {

namespace {

// Stands for the save command when its key's name is looked up; the caption shows whatever name
// the settings return for this code.
constexpr int SAVE_COMMAND = eng::key::F5;

// Hands the child to the parent and returns a typed pointer that owns nothing, so it can be kept
// in the HUD's fields while the scene holds the node.
template <typename T>
T* add(eng::Node* parent, std::unique_ptr<T> child) {
    return parent->adopt(std::move(child));
}

// The box can span the whole width of the screen, so it ignores the mouse itself and leaves input
// to the controls inside and below it.
std::unique_ptr<eng::MarginContainer> margin_box(const char* name, eng::LayoutPreset preset) {
    auto box = std::make_unique<eng::MarginContainer>(name);
    box->set_anchors_and_offsets_preset(preset);
    box->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    return box;
}

std::unique_ptr<eng::VBoxContainer> column(const char* name, int sep = 2) {
    auto c = std::make_unique<eng::VBoxContainer>(name);
    c->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    c->set_separation(sep);
    return c;
}

// On screen, the player's own boat seen through the sailing camera (none while fishing or while
// the HUD is hidden).
std::optional<eng::Rect2> boat_screen_rect(const World& w) {
    const eng::Camera3D* camera = w.camera;
    if (w.fishing || !camera || !w.boat || !w.hud.root || !w.hud.root->is_visible_in_tree()) return std::nullopt;
    // The tree is null while the world is not in a scene, so it is checked before the UI is looked
    // up.
    const eng::Ui* ui = w.tree() ? eng::Ui::find(w.tree()) : nullptr;
    const glm::ivec2 vp = camera->viewport_size();
    // Both sizes are divisors in the loop below, so an empty viewport ends here.
    if (!ui || vp.x <= 0 || vp.y <= 0) return std::nullopt;
    const eng::Vec2 view = ui->viewport_size();
    // The hull and wheelhouse as a box about the boat, seen through the sailing camera.
    const glm::vec3 at = w.boat_position();
    // Starts inside out, so the first corner sets both bounds.
    eng::Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the corner: bit 0 the x side, bit 1 the height, bit 2 the z
        // side. So i = 5 gives (3, 0, 3) and i = 2 gives (-3, 4, -3). The box keeps to the world's
        // axes and does not turn with the boat.
        const glm::vec3 corner = at + glm::vec3(i & 1 ? 3.0f : -3.0f, i & 2 ? 4.0f : 0.0f, i & 4 ? 3.0f : -3.0f);
        // A point behind the camera has no usable place on screen, so a single such corner gives
        // up the whole rectangle.
        if (camera->is_position_behind(corner)) return std::nullopt;
        const glm::vec2 p = camera->unproject_position(corner);
        // Camera pixels become UI units, as the two viewports may differ in size: with a camera
        // 1280 wide and a UI 1920 wide, x = 640 becomes 960.
        const eng::Vec2 s(p.x * view.x / float(vp.x), p.y * view.y / float(vp.y));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    // Cut to the visible part; a boat wholly off screen leaves no area and so gives none.
    const eng::Rect2 r = eng::Rect2(lo, hi - lo).intersection(eng::Rect2(eng::Vec2(0.0f), view));
    if (!r.has_area()) return std::nullopt;
    return r;
}

// On screen, a world label as the renderer draws it (its floor and ceiling applied), or none
// while it is hidden or behind the camera.
std::optional<eng::Rect2> label_screen_rect(const eng::Camera3D& camera, const eng::Label3D& label, eng::Vec2 view) {
    if (!label.is_visible_in_tree() || label.text().empty()) return std::nullopt;
    const glm::vec3 at = label.global_position();
    if (camera.is_position_behind(at)) return std::nullopt;
    const glm::ivec2 vp = camera.viewport_size();
    // View space looks down the negative z axis, so the sign is turned to make the depth positive
    // ahead of the camera.
    const float depth = -(camera.view_matrix() * glm::vec4(at, 1.0f)).z;
    // The depth divides below, so values near zero are refused. A label faded out entirely at
    // close range takes no room either.
    if (depth <= 0.01f || label.near_alpha(depth) <= 0.0f) return std::nullopt;
    // The projection's vertical scale, needed both for the label's size limits and for the step
    // from metres to pixels.
    const float focal = camera.projection_matrix(float(vp.x) / float(std::max(1, vp.y)))[1][1];
    const glm::vec2 quad = label.quad_size() * label.floor_scale(depth, focal);
    // Metres at that depth to window pixels: half the view's height spans `depth / focal` metres.
    const float px = 0.5f * view.y * focal / depth;
    const glm::vec2 p = camera.unproject_position(at);
    const eng::Vec2 centre(p.x * view.x / float(vp.x), p.y * view.y / float(vp.y));
    // With a view 720 high, a focal of 2 and a depth of 10, px is 0.5 * 720 * 2 / 10 = 72 pixels
    // to the metre, so a label 1.5 m wide covers 108 pixels.
    const eng::Vec2 size(quad.x * px, quad.y * px);
    const eng::Rect2 r = eng::Rect2(centre - size * 0.5f, size).intersection(eng::Rect2(eng::Vec2(0.0f), view));
    if (!r.has_area()) return std::nullopt;
    return r;
}

}  // namespace

// Returns a label that nobody owns yet: the caller must give it to a parent or a unique_ptr at
// once, as build_hud does.
eng::Label* World::make_label(const std::string& text, int size, const std::string& color) {
    auto* l = new eng::Label(text);
    l->set_font_size(size);
    l->set_font_color(eng::Color::hex(color));
    l->set_shadow(eng::Color(0.03f, 0.08f, 0.09f, 0.9f), eng::Vec2(1.0f, 2.0f));
    l->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    return l;
}

// Put together anew at each call; without settings the text for an unbound key stands in for the
// key's name.
std::string World::save_button_text() const {
    GameSettings* s = settings();
    return "存档 · " + (s ? s->key_name(SAVE_COMMAND) : std::string(GameSettings::UNBOUND));
}

// Keeps no copy of the key names, so the next call after a rebinding already gives the new ones.
std::string World::photo_shortcut_hint() const {
    GameSettings* s = settings();
    auto key = [&](int code) {
        return s ? s->key_name(code) : std::string(GameSettings::UNBOUND);
    };
    return eng::format("相机 · %s / 截图 %s / 录像 %s", key(eng::key::F7), key(eng::key::F12),
                       key(eng::key::F10));
}

// Runs on each change of the settings. The pointers are tested because the HUD's nodes may not be
// built yet.
void World::refresh_key_texts() {
    if (hud.save_button) hud.save_button->set_text(save_button_text());
    // An empty status line stays empty; only a text already on show is written again.
    if (hud.status_label && !hud.status_label->text().empty()) hud.status_label->set_text(status_text());
    apply_hull_bar(hull_flooding());
}

// Compares the present count and restriction with hud_lines_shown and touches the nodes only on a
// difference. While fishing it leaves both the nodes and the remembered values alone.
void World::refresh_catch_line() {
    if (fishing) return;
    const std::string r = fishing_restriction(boat_position());
    // Formatted again only when the count or the water's rule changed.
    HudLinesShown& shown = hud_lines_shown;
    const int count = voyage.fish_count();
    // The label's address is compared too, so a newly built label gets its text even when count
    // and rule are the same. A count of 7 in open water reads "渔获 07  /  可垂钓水域".
    if (hud.catch_label && (count != shown.fish_count || r != shown.restriction ||
                            hud.catch_label != shown.catch_line))
        hud.catch_label->set_text(eng::format("渔获 %02d  /  %s", count,
                                          r.empty() ? "可垂钓水域" : "岛屿近岸禁钓区"));
    // An empty restriction means fishing is allowed; any other text disables the button and
    // becomes its tooltip, so the player can read the reason.
    if (hud.fish_button && (r != shown.restriction || hud.fish_button != shown.fish_button)) {
        hud.fish_button->set_disabled(!r.empty());
        hud.fish_button->set_tooltip_text(r.empty() ? "垂钓" : r);
    }
    // Stored only after both tests above, since each compares with the old values; setting the
    // restriction earlier would keep the button from following the change.
    shown.fish_count = count;
    shown.restriction = r;
    shown.catch_line = hud.catch_label;
    shown.fish_button = hud.fish_button;
}

// The point counts only while has_waypoint is set, so the two are written together.
void World::destination_selected(const glm::vec3& point) {
    voyage.waypoint = point;
    voyage.has_waypoint = true;
}

// Drops the habitat marker along with the waypoint, and empties the navigation line at once. The
// label may still be null before the HUD is built.
void World::destination_cleared() {
    voyage.has_waypoint = false;
    voyage.waypoint = glm::vec3(0.0f);
    voyage.habitat_marker = json::object();
    if (hud.navigation_label) hud.navigation_label->set_text("");
}

// Builds the tree from the top down, each piece handed to its parent while hud keeps a plain
// pointer to it. The overlay placement must exist before the blocks and the toast register with
// it.
void World::build_hud() {
    using eng::Control;
    // The alerts layer, above the HUD, for the notices that come with later components.
    hud.alerts_layer = adopt(std::make_unique<eng::CanvasLayer>(20, "Alerts"));
    hud.overlays = adopt(std::make_unique<OverlayPlacement>());
    // The residents' greetings stand over their heads in the world: cards and markers step
    // aside from them.
    hud.overlays->add_fixed(this, "greetings", [this](std::vector<eng::Rect2>& out) {
        // Worked out afresh at each call, because camera, residents and visibility can all change.
        // While fishing or with the HUD hidden it adds nothing.
        const eng::Ui* ui = tree() ? eng::Ui::find(tree()) : nullptr;
        if (!camera || !ui || fishing || !hud.root || !hud.root->is_visible_in_tree()) return;
        for (int i = 0; i < RESIDENT_COUNT; ++i)
            if (const DockResident* r = dock_resident(i); r && r->label)
                if (const auto rect = label_screen_rect(*camera, *r->label, ui->viewport_size())) out.push_back(*rect);
    });
    // Nothing floating sits on the player's own boat.
    hud.overlays->add_fixed(this, "own boat", [this](std::vector<eng::Rect2>& out) {
        // Adds nothing when the boat has no rectangle, so cards may then use the whole view.
        if (const auto r = boat_screen_rect(*this)) out.push_back(*r);
    });
    // The version line in the corner prints over everything: cards keep off it.
    hud.overlays->add_fixed(this, "version line", [this](std::vector<eng::Rect2>& out) {
        const GameSettings* s = settings();
        const eng::Label* version = s ? s->version_label() : nullptr;
        if (version && version->is_visible_in_tree()) out.push_back(OverlayPlacement::label_text(*version));
    });
    // The HUD root.
    eng::Node* layer = hud.layer ? hud.layer : this;
    auto root = std::make_unique<Control>("HudRoot");
    root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // The root covers the full screen; if it took the mouse itself, it would stand between the
    // pointer and the world.
    root->set_mouse_filter(Control::MouseFilter::IGNORE);
    hud.root = add(layer, std::move(root));
    const eng::ThemeRef& theme = TradeArt::theme();

    // Header: the title column and the time column.
    auto head = margin_box("Header", eng::LayoutPreset::TOP_WIDE);
    head->set_margins(30, 24, 30, 0);
    hud.header = add(hud.root, std::move(head));
    auto* row = add(hud.header, std::make_unique<eng::HBoxContainer>("HeaderRow"));
    row->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* titles = add(row, column("TitleColumn"));
    // The title column takes all the spare width, which pushes the time column to the right edge.
    titles->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    titles->add_child(std::unique_ptr<eng::Node>(make_label("澪舟", 28, "#eee9d0")));
    // add_child gives back the base node type; the cast holds because make_label has just created
    // a Label.
    hud.region_label = static_cast<eng::Label*>(
        titles->add_child(std::unique_ptr<eng::Node>(make_label("雾港  /  rado", 14, "#c1d3cb"))));
    hud.wallet_label = static_cast<eng::Label*>(
        titles->add_child(std::unique_ptr<eng::Node>(make_label("", 15, "#ebc578"))));
    hud.navigation_label = static_cast<eng::Label*>(
        titles->add_child(std::unique_ptr<eng::Node>(make_label("", 14, "#e6bb69"))));
    auto* times = add(row, column("TimeColumn", 4));
    hud.day_label = static_cast<eng::Label*>(
        times->add_child(std::unique_ptr<eng::Node>(make_label("", 15, "#e2e5d8"))));
    hud.weather_label = static_cast<eng::Label*>(
        times->add_child(std::unique_ptr<eng::Node>(make_label("薄雾  /  07:40", 13, "#b7cbc3"))));
    for (eng::Label* l : {hud.day_label, hud.weather_label}) l->set_horizontal_alignment(eng::HAlign::RIGHT);
    auto* buttons = add(times, std::make_unique<eng::HBoxContainer>("TimeButtons"));
    buttons->set_mouse_filter(Control::MouseFilter::IGNORE);
    buttons->set_alignment(eng::BoxContainer::Alignment::END);
    hud.chart_button = add(buttons, std::make_unique<eng::Button>("海图", "ChartButton"));
    hud.chart_button->set_theme(theme);
    // The chart's state is read at the press, not remembered here, so the button still toggles
    // correctly after the chart was closed another way.
    hud.chart_button->pressed.connect([this] { set_chart_open(!chart_open()); });
    hud.codex_button = add(buttons, std::make_unique<eng::Button>("航海图鉴", "CodexButton"));
    hud.codex_button->set_theme(theme);
    // The handbook's build step connects it.
    // The save button in the trade look, margins 2 above and below in every state.
    hud.save_button = add(buttons, std::make_unique<eng::Button>(save_button_text(), "SaveButton"));
    hud.save_button->set_theme(theme);
    hud.save_button->set_font_size(14);
    for (const char* state : {"normal", "hover", "pressed", "disabled", "focus"}) {
        eng::StyleBoxRef box = theme->get_stylebox(state, "Button");
        if (!box) continue;
        // The theme's boxes are shared by its other buttons, so the margins are set on a copy that
        // only this button uses.
        eng::StyleBoxRef copy = box->clone();
        copy->set_content_margin(eng::SIDE_TOP, 2.0f);
        copy->set_content_margin(eng::SIDE_BOTTOM, 2.0f);
        hud.save_button->add_theme_stylebox_override(state, copy);
    }
    // The settings button.
    hud.settings_button = add(hud.root, std::make_unique<eng::Button>("", "SettingsButton"));
    hud.settings_button->set_theme(theme);
    hud.settings_button->set_icon(MenuArt::icon(hud.settings_button, "wheel"));
    hud.settings_button->set_icon_max_width(28);
    hud.settings_button->set_tooltip_text("暂停 / 设置 / 读取存档");
    hud.settings_button->set_position(eng::Vec2(24.0f, 138.0f));
    hud.settings_button->set_custom_minimum_size(eng::Vec2(44.0f, 44.0f));
    hud.settings_button->set_size(eng::Vec2(44.0f, 44.0f));
    // The settings are looked up at the press, so the button does nothing while there are none.
    hud.settings_button->pressed.connect([this] {
        if (GameSettings* s = settings()) s->open_menu(0);
    });

    // Footer: the readings column, the fishing bar and the fishing button.
    auto foot = margin_box("Footer", eng::LayoutPreset::BOTTOM_WIDE);
    foot->set_margins(30, 0, 30, 20);
    // The footer hangs from the bottom edge, and its top lies 136 above it.
    foot->set_offset(eng::SIDE_TOP, -136.0f);
    hud.footer = add(hud.root, std::move(foot));
    auto* frow = add(hud.footer, std::make_unique<eng::HBoxContainer>("FooterRow"));
    frow->set_mouse_filter(Control::MouseFilter::IGNORE);
    frow->set_separation(12);
    auto* readings = add(frow, column("Readings", 3));
    // Takes the spare width, so the fishing bar and button stay at the right; the lines themselves
    // gather at the bottom of the footer.
    readings->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    readings->set_v_size_flags(Control::SIZE_SHRINK_END);
    hud.status_label = static_cast<eng::Label*>(
        readings->add_child(std::unique_ptr<eng::Node>(make_label("", 16, "#e7e8da"))));
    hud.survival_label = static_cast<eng::Label*>(
        readings->add_child(std::unique_ptr<eng::Node>(make_label("", 13, "#d7d0ad"))));
    // The four supply bars.
    auto* bars = add(readings, std::make_unique<eng::HBoxContainer>("SupplyBars"));
    bars->set_mouse_filter(Control::MouseFilter::IGNORE);
    bars->set_separation(8);
    // The names are also the keys that resource_bar looks up: the boat upgrades ask for "船体". A
    // renamed row would make that lookup return null, and the hull bar's maximum would then
    // quietly stay as it was.
    const std::pair<const char*, const char*> bar_rows[4] = {
        {"燃料", "#e6b85c"}, {"饥饿", "#d98268"}, {"饮水", "#70b9d1"}, {"船体", "#83c58d"}};
    // One background serves all four bars, while the fill is made for each bar because its colour
    // differs.
    auto background = std::make_shared<eng::StyleBoxFlat>();
    background->bg_color = eng::Color(0.05f, 0.1f, 0.1f, 0.7f);
    background->set_corner_radius_all(3);
    for (const auto& [name, colour] : bar_rows) {
        auto* bar = add(bars, std::make_unique<eng::ProgressBar>(name));
        bar->set_custom_minimum_size(eng::Vec2(64.0f, 7.0f));
        bar->set_h_size_flags(Control::SIZE_SHRINK_BEGIN);
        bar->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
        // Starting values only; the boat upgrades later set another maximum on the hull bar.
        bar->set_max(100.0);
        bar->set_value(100.0);
        bar->show_percentage = false;
        bar->set_tooltip_text(name);
        // The bar has a tooltip, so it must notice the mouse, unlike the containers around it.
        bar->set_mouse_filter(Control::MouseFilter::PASS);
        auto fill = std::make_shared<eng::StyleBoxFlat>();
        fill->bg_color = eng::Color::hex(colour);
        fill->set_corner_radius_all(3);
        bar->add_theme_stylebox_override("fill", fill);
        bar->add_theme_stylebox_override("background", background);
        hud.resource_bars.emplace_back(name, bar);
    }
    hud.catch_label = static_cast<eng::Label*>(
        readings->add_child(std::unique_ptr<eng::Node>(make_label("", 14, "#b6cfc5"))));
    hud.fishing_hint = static_cast<eng::Label*>(
        readings->add_child(std::unique_ptr<eng::Node>(make_label("", 13, "#e9d99e"))));
    hud.fishing_hint->hide();
    hud.event_label = static_cast<eng::Label*>(
        readings->add_child(std::unique_ptr<eng::Node>(make_label("", 14, "#f0d28a"))));
    hud.event_label->hide();
    // The event line's toast is the lowest piece: under a card it waits, its clock stopped.
    hud.overlays->add(
        this, "event_line", OverlayPlacement::TOAST,
        [this]() -> std::optional<OverlayPlacement::Wish> {
            eng::Label* line = hud.event_label;
            // Without a wish there is nothing to place, so room is granted here; otherwise an
            // earlier refusal could keep holding the toasts' clock.
            if (toasts.empty() || !line || !line->is_visible_in_tree() || !line->global_rect().has_area()) {
                toasts.set_room(true);
                return std::nullopt;
            }
            // As wide as its text: the label itself spans the notices' column.
            const eng::Rect2 r = line->global_rect();
            OverlayPlacement::Wish w;
            // A label 600 wide whose text needs 220 asks for 220, so a card over the empty part of
            // the column does not make the toast wait.
            w.rect = eng::Rect2(r.position, eng::Vec2(std::min(r.size.x, line->combined_minimum_size().x), r.size.y));
            w.may = OverlayPlacement::WAIT;
            return w;
        },
        [this](const OverlayPlacement::Placed& p) {
            // The toasts learn first whether they have room, so the line is refreshed from the new
            // state.
            toasts.set_room(p.shown);
            refresh_event_line();
        });
    hud.fishing_bar = add(frow, std::make_unique<eng::ProgressBar>("FishingBar"));
    hud.fishing_bar->set_custom_minimum_size(eng::Vec2(180.0f, 8.0f));
    hud.fishing_bar->show_percentage = false;
    hud.fishing_bar->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    hud.fishing_bar->hide();
    // The fishing button.
    hud.fish_button = add(frow, std::make_unique<eng::Button>("垂钓", "FishButton"));
    hud.fish_button->set_theme(theme);
    hud.fish_button->set_icon(TradeArt::texture(hud.fish_button, "fish"));
    hud.fish_button->set_icon_max_width(24);
    hud.fish_button->set_custom_minimum_size(eng::Vec2(96.0f, 36.0f));
    hud.fish_button->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    // The fishing component is looked up at each press; without one the button does nothing.
    hud.fish_button->pressed.connect([this] {
        if (auto* angling = component<FishingAboard>()) angling->begin_fishing();
    });

    // The sea chart comes with its own folder; its close button is ready for it.
    auto close = std::make_unique<eng::Button>("×", "CloseChart");
    close->set_tooltip_text("关闭海图 · Esc");
    close->set_font_size(28);
    close->add_theme_color_override("font_color", eng::Color::hex("#eee9d0"));
    close->add_theme_stylebox_override(
        "normal", TradeArt::swatch(eng::Color::hex("#203d3d"), eng::Color::hex("#92a698"), 7));
    close->add_theme_stylebox_override(
        "hover", TradeArt::swatch(eng::Color::hex("#426358"), eng::Color::hex("#ffe29a"), 7));
    // Pins the button to the top right corner, so the offsets below count from there: -68 to -24
    // across and 20 to 64 down make a square of 44.
    close->set_anchors_preset(eng::LayoutPreset::TOP_RIGHT);
    close->set_offset(eng::SIDE_LEFT, -68.0f);
    close->set_offset(eng::SIDE_RIGHT, -24.0f);
    close->set_offset(eng::SIDE_TOP, 20.0f);
    close->set_offset(eng::SIDE_BOTTOM, 64.0f);
    // Hidden until the chart is open; pressing it goes through set_chart_open, as the chart button
    // does.
    close->hide();
    hud.close_chart = add(hud.root, std::move(close));
    hud.close_chart->pressed.connect([this] { set_chart_open(false); });

    // Texts that name a key follow a rebinding at once.
    if (GameSettings* s = settings())
        settings_conn_ = s->changed.connect([life = lifetime(), this] {
            // The settings can outlive the world, so the handler tests the world's lifetime before
            // it touches any member.
            if (!life.expired()) refresh_key_texts();
        });
}

// --- fishing spots ---------------------------------------------------------------------

void World::add_fishing_spot(const glm::vec3& point) {
    // One material serves the ring and its ripples, so a change to it would colour the whole spot.
    auto mat = std::make_shared<eng::StandardMaterial>();
    mat->albedo = glm::vec4(eng::Color::hex("#aec9b1").r, eng::Color::hex("#aec9b1").g,
                            eng::Color::hex("#aec9b1").b, 1.0f);
    // Unshaded, so the ring keeps its colour whatever the hour's light.
    mat->unshaded = true;
    auto ring_mesh = std::make_shared<eng::Mesh>();
    ring_mesh->add_surface(eng::primitives::torus(1.8f, 1.88f, 24, 4), mat);
    auto ripple_mesh = std::make_shared<eng::Mesh>();
    ripple_mesh->add_surface(eng::primitives::torus(0.26f, 0.3f, 12, 3), mat);
    // Named by the number of markers before this one is added: the first is FishingSpot0, the next
    // FishingSpot1.
    auto ring = std::make_unique<eng::MeshInstance3D>(
        eng::format("FishingSpot%d", int(hud.fish_markers.size())));
    ring->set_mesh(ring_mesh);
    ring->set_position(point + glm::vec3(0.0f, 0.12f, 0.0f));
    // Each ripple sits 1.2 from the centre, 2.4 radians on from the last, which scatters the five
    // without overlap. Ripple1 lies at about (0.81, 0, -0.88). As children of the ring they bob
    // and turn with it.
    for (int i = 0; i < 5; ++i) {
        auto* ripple = ring->add_child<eng::MeshInstance3D>(eng::format("Ripple%d", i));
        ripple->set_mesh(ripple_mesh);
        ripple->set_position({std::sin(2.4f * i) * 1.2f, 0.0f, std::cos(2.4f * i) * 1.2f});
    }
    // The scene owns the ring; the list only points at it, for the animation in
    // update_fishing_spots.
    hud.fish_markers.push_back(adopt(std::move(ring)));
}

// Adds one ring for each region, in the table's order. The rings are appended, so a second call
// would double them.
void World::build_fishing_spot() {
    for (const Region& r : REGIONS) add_fishing_spot(r.fish);
}

// Height and turn are computed from the clock rather than added up, so they cannot drift with the
// length of a step.
void World::update_fishing_spots() {
    for (eng::MeshInstance3D* ring : hud.fish_markers) {
        // x and z are read back and kept, so a ring moved elsewhere stays where it was put.
        glm::vec3 p = ring->position();
        // Swings between 0.085 and 0.155. The height is absolute: it replaces the one the ring was
        // given when it was added.
        p.y = float(0.12 + 0.035 * std::sin(clock));
        ring->set_position(p);
        // A full turn takes 2π / 0.12, about 52 units of the clock.
        ring->set_rotation({0.0f, float(clock * 0.12), 0.0f});
    }
}

}  // namespace game
