/*
 * Guides a new player from the sailing screen: markers over the islanders, a gold target and a
 * lesson book for Old Corn, and a tip with the next step. Each frame, process calls refresh, which
 * reads the voyage's story and quest records, the world and the host's hooks, then updates the
 * book, the target, the markers and the tip in that order, because the later ones give way to the
 * earlier. The positions set here are wishes that the overlay placement may still shift. Presses
 * either start a conversation, when the islander is in reach, or set the voyage's waypoint.
 */
#include "guidance/voyage_guides.h"

#include <algorithm>
#include <cmath>

#include "data/fishing_tutorial.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "fishing/fishing_session.h"
#include "guidance/action_help.h"
#include "guidance/rest_activity.h"
#include "guidance/voyage_markers.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"
#include "trade/sea_merchant.h"
#include "trade/sea_trade.h"
#include "world/overlay_placement.h"
#include "world/world.h"
#include "world/world_curve.h"
#include "world/world_residents.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using json = nlohmann::json;
constexpr float TAU = 6.28318530718f;
const Color GOLD = Color::hex("#ffe09a");
const Color INK = Color::hex("#173531ef");
const Color MINT = Color::hex("#a2f1cd");

Color faded(Color c, float a) {
    // Multiplied, not replaced, so a colour that is already translucent keeps its share.
    c.a *= a;
    return c;
}

// The record's entry for `key`, or null: one lookup, asked several times a frame.
const json* entry(const json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

// Reads a counter from a saved record without trusting its form: a missing, non-numeric or
// non-finite entry gives 0, -2 gives 0 and 3.9 gives 3. The upper clamp keeps the conversion
// within int, where a larger double would be undefined.
int count_of(const json& story, const char* key) {
    const json* e = entry(story, key);
    if (!e || !e->is_number()) return 0;
    const double v = e->get<double>();
    return std::isfinite(v) ? int(std::clamp(v, 0.0, 1e9)) : 0;
}

// Only a real boolean true counts; a number 1 or a string is false.
bool flag_of(const json& story, const char* key) {
    const json* e = entry(story, key);
    return e && e->is_boolean() && e->get<bool>();
}

// Accepts both forms of the record, an object of flags by island and a plain list of island names.
// Other types mean no talk has taken place.
bool talked_with(const json& story, const char* island) {
    const json* talked = entry(story, "talked");
    if (!talked) return false;
    const json& t = *talked;
    if (t.is_object()) return flag_of(t, island);
    if (t.is_array())
        for (const json& e : t)
            if (e.is_string() && e.get<std::string>() == island) return true;
    return false;
}

// Ranges are measured over the water; the height of a figure on its dock must not count.
float flat_length(const glm::vec3& v) { return std::hypot(v.x, v.z); }

bool encloses(const eng::Rect2& outer, const eng::Rect2& inner) {
    // Touching edges count as inside, so a marker flush with the border still fits.
    return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y;
}

// Text with an ink outline, centred on `x` or starting there.
void outlined(eng::Canvas& c, const eng::Font& font, Vec2 at, const std::string& text, int size, const Color& color,
              float outline, bool centred, float width) {
    const float w = font.measure(text, size);
    // Centred text ignores at.x. When it is wider than the box, the start turns negative and the
    // text spills evenly over both sides.
    const Vec2 p(centred ? (width - w) * 0.5f : at.x, at.y);
    c.draw_string(font, p, text, size, color, outline, INK);
}

std::shared_ptr<eng::Font> marker_font(const eng::Control& c) {
    auto f = c.get_theme_font();
    return f ? f : eng::Font::default_font();
}

}  // namespace

// --- the two drawn markers --------------------------------------------------------------------

NoviceTargetMarker::NoviceTargetMarker() : eng::Button("", "FindOldCorn") {
    set_flat(true);
    set_focus_mode(FocusMode::NONE);
    set_custom_minimum_size({WIDTH, HEIGHT});
    set_size({WIDTH, HEIGHT});
    set_cursor_shape(CursorShape::POINTING_HAND);
    set_tooltip_text("跟随金色图标寻找老玉米；靠近后点击或按交谈键");
    // Empty boxes for all five states keep the theme's button frame from showing behind the marker
    // that draw paints.
    for (const char* s : {"normal", "hover", "pressed", "focus", "disabled"})
        add_theme_stylebox_override(s, std::make_shared<eng::StyleBoxEmpty>());
    hide();
}

void NoviceTargetMarker::process(double dt) {
    // The clock stops while the marker is hidden, so the pulse goes on from where it was, and no
    // redraws are asked for unseen art.
    if (is_visible_in_tree()) {
        clock += dt;
        queue_redraw();
    }
}

void NoviceTargetMarker::draw(eng::Canvas& c) {
    // Swings between 0 and 1 about every 1.8 s; ring, alpha and pointer share it and so pulse
    // together.
    const float p = float((std::sin(3.5 * clock) + 1.0) * 0.5);
    const Color tone = nearby ? MINT : GOLD;
    const Vec2 o(WIDTH * 0.5f, 30.0f);
    c.draw_circle(o, 24.0f, INK);
    c.draw_arc(o, 26.0f + 5.0f * p, 0.0f, TAU, 48, faded(GOLD, 0.3f + 0.4f * p), 2.0f);
    if (edge) {
        const Vec2 d = direction;
        // The perpendicular of the direction, which is taken to have unit length. For (1, 0) the
        // arrow has its tip at (15, 0), its tail corners at (-10, 10) and (-10, -10), and a notch
        // at (-5, 0) between them.
        const Vec2 s(-d.y, d.x);
        c.draw_polygon({o + d * 15.0f, o - d * 10.0f + s * 10.0f, o - d * 5.0f, o - d * 10.0f - s * 10.0f},
                       {tone});
    } else {
        c.draw_circle(o + Vec2(0.0f, -11.0f), 5.0f, tone);
        // With y running down, the second half turn is the upper arc: shoulders under the head
        // drawn above.
        c.draw_arc(o + Vec2(0.0f, 1.0f), 9.0f, TAU * 0.5f, TAU, 16, tone, 3.0f);
        const float bob = 3.0f * p;
        c.draw_polygon({o + Vec2(-6.0f, 6.0f), o + Vec2(6.0f, 6.0f), o + Vec2(0.0f, 15.0f + bob)}, {tone});
    }
    const auto font = marker_font(*this);
    if (!font) return;
    outlined(c, *font, {0.0f, 81.0f}, heading, 18, tone, 5.0f, true, WIDTH);
    outlined(c, *font, {0.0f, 104.0f}, hint, 13, Color::hex("#eef0d8"), 5.0f, true, WIDTH);
}

CornTutorialMarker::CornTutorialMarker() : eng::Button("", "CornTutorialEntry") {
    set_flat(true);
    set_focus_mode(FocusMode::NONE);
    set_custom_minimum_size({WIDTH, HEIGHT});
    set_size({WIDTH, HEIGHT});
    set_cursor_shape(CursorShape::POINTING_HAND);
    set_tooltip_text("点击进入老玉米的新手指引；未靠近时标记家园码头");
    for (const char* s : {"normal", "hover", "pressed", "focus", "disabled"})
        add_theme_stylebox_override(s, std::make_shared<eng::StyleBoxEmpty>());
    hide();
}

void CornTutorialMarker::process(double dt) {
    if (is_visible_in_tree()) {
        clock += dt;
        queue_redraw();
    }
}

void CornTutorialMarker::draw(eng::Canvas& c) {
    // A little slower than the gold target's pulse, about 2.1 s a cycle.
    const float p = float((std::sin(3.0 * clock) + 1.0) * 0.5);
    const Vec2 o(29.0f, 30.0f);
    c.draw_circle(o, 23.0f, INK);
    c.draw_arc(o, 25.0f + 4.0f * p, 0.0f, TAU, 48, faded(GOLD, 0.3f + 0.35f * p), 2.0f);
    // An open book and a small pointer at its lower right.
    c.draw_polygon({o + Vec2(-12.0f, -8.0f), o + Vec2(-1.0f, -5.0f), o + Vec2(-1.0f, 9.0f), o + Vec2(-12.0f, 6.0f)},
                   {GOLD});
    c.draw_polygon({o + Vec2(1.0f, -5.0f), o + Vec2(12.0f, -8.0f), o + Vec2(12.0f, 6.0f), o + Vec2(1.0f, 9.0f)},
                   {GOLD});
    c.draw_polygon({o + Vec2(8.0f, 6.0f), o + Vec2(8.0f, 16.0f), o + Vec2(11.0f, 13.0f), o + Vec2(15.0f, 14.0f)},
                   {Color::hex("#edf0d7")});
    const auto font = marker_font(*this);
    if (!font) return;
    outlined(c, *font, {63.0f, 25.0f}, title, 16, GOLD, 4.0f, false, WIDTH);
    outlined(c, *font, {63.0f, 47.0f}, hint, 12, Color::hex("#edf0d7"), 4.0f, false, WIDTH);
}

// --- the layer --------------------------------------------------------------------------------

VoyageGuides::VoyageGuides() : eng::CanvasLayer(LAYER, "VoyageGuides") {}

// Old Corn's marker counts as his while the first-lesson entry or target stands in for it.
bool VoyageGuides::resident_marker_shown(int resident) const {
    // Callers may pass an index with no marker, such as the -1 of nobody, and get false.
    if (resident < 0 || resident >= int(markers.size())) return false;
    if (resident == 0 && ((tutorial_entry && tutorial_entry->is_visible()) ||
                          (novice_target && novice_target->is_visible())))
        return true;
    return markers[size_t(resident)] && markers[size_t(resident)]->is_visible();
}

void VoyageGuides::crane_missing() {
    if (action_help) action_help->present("crane");
}

void VoyageGuides::setup(World& w, Host hooks) {
    world = &w;
    host = std::move(hooks);
    // Registered under two interfaces, so that others can find the guides through the world's
    // component table without knowing this class.
    world->components.add_as<TradeGuide>(*this);
    world->components.add_as<ResidentTalk>(*this);
    set_process_priority(PRIORITY);
    root = add_child<eng::Control>("GuidesRoot");
    root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    root->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    root->set_theme(TradeArt::theme());
    action_help = root->add_child<VoyageActionHelp>();
    action_help->setup(w);
    // The index is the resident's number and serves the marker, the figure and the conversation
    // alike, so the order of these lists must agree.
    for (int i = 0; i < World::RESIDENT_COUNT; ++i) {
        auto* b = root->add_child<eng::Button>("", eng::format("ResidentGuide%d", int64_t(i)));
        b->set_font_size(16);
        b->add_theme_color_override("font_color", Color::hex("#ffe29d"));
        b->add_theme_color_override("font_hover_color", Color::hex("#fff3c8"));
        b->set_custom_minimum_size({124.0f, 32.0f});
        b->set_focus_mode(eng::Control::FocusMode::NONE);
        // The index is captured by value, since the press comes long after the loop has ended.
        b->pressed.connect(this, [this, i] { press_marker(i); });
        b->hide();
        markers[size_t(i)] = b;
    }
    novice_target = root->add_child<NoviceTargetMarker>();
    novice_target->pressed.connect(this, [this] {
        if (!world) return;
        // Asked of the world at the moment of the press, as the boat may have moved since the
        // marker was last drawn.
        if (world->nearby_resident() == 0) {
            world->interact_resident(0);
        } else {
            world->voyage.waypoint = home_island::BERTH;
            world->voyage.has_waypoint = true;
        }
    });
    tutorial_entry = root->add_child<CornTutorialMarker>();
    tutorial_entry->pressed.connect(this, [this] { open_tutorial_entry(); });

    tip = root->add_child<eng::PanelContainer>("NoviceGuide");
    tip->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#10241fd9"), Color::hex("#b89a58"), 9.0f));
    tip->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto* row = tip->add_child<eng::HBoxContainer>("Row");
    row->set_separation(8);
    row->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    copy = row->add_child<eng::Label>("", "Copy");
    copy->set_font_size(14);
    copy->set_autowrap(true);
    copy->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    copy->set_vertical_alignment(eng::VAlign::CENTER);
    copy->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    copy->set_font_color(Color::hex("#f0ead2"));
    upgrade_button = row->add_child<eng::Button>("标记商店", "UpgradeButton");
    upgrade_button->set_font_size(13);
    upgrade_button->pressed.connect(this, [this] { navigate_upgrade(); });
    auto* close = row->add_child<eng::Button>("×", "CloseGuide");
    close->set_tooltip_text("隐藏指引（设置中可重新开启）");
    close->set_custom_minimum_size({30.0f, 0.0f});
    close->pressed.connect(this, [this] {
        // The setting keeps the tip away on later frames; hiding it here as well spares the player
        // a wait for the next refresh.
        if (GameSettings* s = world ? GameSettings::find(world) : nullptr) s->set_value("show_guides", false);
        tip->hide();
    });
    tip->hide();
    register_overlays();
    // Deferred, so it runs after ready_ is set below; refresh does nothing before that. Without a
    // tree the first process does the same work.
    if (eng::SceneTree* t = w.tree()) t->call_deferred([this] { refresh(); });
    ready_ = true;
}

void VoyageGuides::register_overlays() {
    OverlayPlacement* overlays = world ? OverlayPlacement::of(*world) : nullptr;
    // Without a placement service the controls simply stay where refresh puts them.
    if (!overlays) return;
    using P = OverlayPlacement;
    // A control that shows is placed from where this frame put it.
    const auto shown = [](eng::Control* c, unsigned may, float reach) -> std::optional<P::Wish> {
        // No wish means the control takes no room this frame. The check is made whenever the
        // placement asks, so hiding a control needs no word to it.
        if (!c || !c->is_visible_in_tree()) return std::nullopt;
        P::Wish w;
        w.rect = P::screen_rect(*c);
        w.may = may;
        w.reach = reach;
        return w;
    };
    // The gold target and the lesson book stand at Old Corn: they step aside a little at most.
    overlays->add(this, "novice_target", P::LEAD_MARKER,
                  // On the border (pointing off screen) any spot along it says the same.
                  [this, shown] { return shown(novice_target, P::MOVE, novice_target->edge ? 240.0f : 90.0f); },
                  [this](const P::Placed& p) { P::move_to(*novice_target, p); });
    overlays->add(this, "tutorial_entry", P::LEAD_MARKER,
                  [this, shown] { return shown(tutorial_entry, P::MOVE, 200.0f); },
                  [this](const P::Placed& p) { P::move_to(*tutorial_entry, p); });
    overlays->add(this, "guide_tip", P::TIP,
                  [this, shown]() -> std::optional<P::Wish> {
                      // The tip may move any distance, but only up or down, which keeps it
                      // centred. It may also shrink to 0.8, and its own window scale is handed to
                      // move_to so that the two combine.
                      auto w = shown(tip, P::MOVE | P::SHRINK | P::WAIT, 1e9f);
                      if (w) w->vertical_only = true;
                      if (w) w->min_scale = 0.8f;
                      return w;
                  },
                  [this](const P::Placed& p) { P::move_to(*tip, p, tip_scale_); });
    if (action_help)
        overlays->add(this, "action_help", P::HELP_CARD,
                      [this, shown] { return shown(action_help, P::MOVE | P::WAIT, 1e9f); },
                      [this](const P::Placed& p) { P::move_to(*action_help, p); });
    // Captures the index, not the button, and gives each marker its own name. They may move 60 px
    // at most or wait unseen, so a marker never strays far from its islander.
    for (size_t i = 0; i < markers.size(); ++i)
        overlays->add(this, "resident_marker_" + std::to_string(i), P::RESIDENT_MARKER,
                      [this, i, shown] { return shown(markers[i], P::MOVE | P::WAIT, 60.0f); },
                      [this, i](const P::Placed& p) { P::move_to(*markers[i], p); });
}

bool VoyageGuides::touch() const { return host.touch ? host.touch() : (world && MobileControls::touch_mode(world)); }

// Guides are on by default: only a stored false turns them off, not missing settings or a missing
// entry.
bool VoyageGuides::guides_on() const {
    const GameSettings* s = world ? GameSettings::find(world) : nullptr;
    return !s || !s->values.has("show_guides") || s->values.get_bool("show_guides");
}

std::string VoyageGuides::key(int command) const {
    const GameSettings* s = world ? GameSettings::find(world) : nullptr;
    if (s) return key_names_.of(*s, command);
    // Without settings the command's own value serves as its key letter. The fishing command is
    // the exception and is spelled out, because a blank would be unreadable in a hint.
    return command == World::CMD_FISH ? std::string("Space") : std::string(1, char(command));
}

// --- the predicates ---------------------------------------------------------------------------

bool VoyageGuides::completed_by(const json& story, bool lesson_completed) {
    // Any one sign is enough: the seen flag, a sale in the story or a finished lesson. A player
    // who sold a fish without the lesson therefore isn't sent back to it.
    return flag_of(story, "fishing_tutorial_seen") || count_of(story, "sold") > 0 || lesson_completed;
}

// A commission in hand or a running lesson takes Old Corn's conversation key away from the
// tutorial, even when it isn't completed.
bool VoyageGuides::primary_by(bool completed, bool commission, bool lesson_active) {
    return !completed && !commission && !lesson_active;
}

bool VoyageGuides::tutorial_completed() const {
    if (!world) return false;
    return completed_by(world->voyage.story, host.lesson_completed && host.lesson_completed());
}

bool VoyageGuides::tutorial_is_primary() const {
    if (!world) return false;
    const json& quest = world->voyage.island_quest;
    return primary_by(tutorial_completed(), quest.is_object() && !quest.empty(),
                      host.lesson_active && host.lesson_active());
}

bool VoyageGuides::first_arrival() const {
    // Without the guidance hook this is never a first arrival, whereas a missing lesson_started
    // hook below counts as not started.
    if (!world || !host.task_guidance || !host.task_guidance()) return false;
    const json& story = world->voyage.story;
    const json& quest = world->voyage.island_quest;
    // Stricter than an unfinished tutorial: merely starting the lesson or taking a quest ends the
    // first arrival, and the gold target with it.
    return !(host.lesson_started && host.lesson_started()) && !flag_of(story, "fishing_tutorial_seen") &&
           count_of(story, "sold") == 0 && !(quest.is_object() && !quest.empty());
}

bool VoyageGuides::blocked() const {
    // No world counts as blocked, so callers need no check of their own. Hooks the host left out
    // count as closed panels.
    if (!world) return true;
    const eng::SceneTree* t = world->tree();
    const SeaTrade* trade = world->component<SeaTrade>();
    return world->voyage.menu_active || (t && t->paused) || (trade && trade->is_busy()) || SeaChart::expanded_in(*world) ||
           (host.codex_open && host.codex_open()) || (host.toolbar_expanded && host.toolbar_expanded());
}

// --- placement helpers ------------------------------------------------------------------------

Vec2 VoyageGuides::view_size() const { return root ? root->size() : Vec2(1280.0f, 720.0f); }

glm::vec3 VoyageGuides::anchor_for(const glm::vec3& resident, float raise) const {
    const glm::vec3 boat = world->boat_position();
    // The resident is placed by its navigation offset from the boat, the same offset the range
    // checks measure, so the distance and the drawn spot agree. The curve's height is added last,
    // for the point finally chosen, so that the marker follows the bent sea.
    glm::vec3 a = boat + World::navigation_offset(boat, resident);
    a.y += raise;
    a.y += WorldCurve::surface_height(a, boat);
    return a;
}

bool VoyageGuides::project(const eng::Camera3D& camera, const glm::vec3& anchor, Vec2& out) const {
    // On false the output is left untouched, so callers must test the result before using the
    // point.
    if (camera.is_position_behind(anchor)) return false;
    const glm::vec2 p = camera.unproject_position(anchor);
    const glm::ivec2 vp = camera.viewport_size();
    const Vec2 view = view_size();
    // Converts camera pixels to this layer's units: with a 2560×1440 viewport and a 1280×720
    // layer, pixel (1280, 720) becomes (640, 360). The max avoids a division by zero while a
    // viewport has no size.
    out = Vec2(p.x * view.x / float(std::max(1, vp.x)), p.y * view.y / float(std::max(1, vp.y)));
    return true;
}

// The part of the screen where the gold target may stand. At 1280×720 it is 950×280 from (140,
// 230), or with touch 950×188.8 from (140, 190). Small windows still give at least 1×1, never a
// negative size.
eng::Rect2 VoyageGuides::target_area(Vec2 view, bool on_touch) {
    if (on_touch) return eng::Rect2(140.0f, 190.0f, std::max(1.0f, view.x - 330.0f), std::max(1.0f, 0.64f * view.y - 272.0f));
    return eng::Rect2(140.0f, 230.0f, std::max(1.0f, view.x - 330.0f), std::max(1.0f, view.y - 440.0f));
}

std::string VoyageGuides::distance_text(float metres) {
    // Rounds up, so 12.3 m reads 13 and the count reaches 0 only at the target itself. The small
    // subtraction stops float noise from turning 12.00005 into 13.
    return eng::format("寻找老玉米 · %d m", int64_t(std::ceil(std::max(0.0f, metres) - 1e-4f)));
}

// --- the frame --------------------------------------------------------------------------------

void VoyageGuides::process(double dt) {
    if (!ready_ || !world) return;
    // Trials advance before the refresh, so the tip already shows their result in the same frame.
    // They stand still while the menu is open.
    if (!world->voyage.menu_active && host.tick_trials) host.tick_trials();
    refresh();
    if (action_help) action_help->tick(dt);
}

void VoyageGuides::refresh() {
    if (!ready_ || !world) return;
    const bool b = blocked();
    const eng::Camera3D* camera = world->camera;
    // The nearest resident is asked once and kept for this pass, so that the book, target, markers
    // and tip agree on who is in reach. It is dropped at the end, and calls from outside a refresh
    // ask the world afresh.
    refresh_nearby_ = world->nearby_resident();
    // First, because the target hides when the book is visible, and the markers and the tip look
    // at both.
    tutorial_entry->set_visible(update_tutorial_entry(b, camera));
    update_novice_target(b, camera);
    update_markers(b, camera);
    update_tip(b);
    refresh_nearby_.reset();
}

// Needs a live world, which the callers have checked.
int VoyageGuides::nearby() const { return refresh_nearby_ ? *refresh_nearby_ : world->nearby_resident(); }

bool VoyageGuides::update_tutorial_entry(bool b, const eng::Camera3D* camera) {
    if (tutorial_completed()) return false;
    const bool hud = world->hud.root && world->hud.root->is_visible_in_tree();
    // Turning the guides off hides the book, except on a first arrival, when the player still has
    // to find the lesson.
    if (b || world->fishing || !camera || !hud || (!guides_on() && !first_arrival())) return false;
    eng::Node3D* corn = world->resident(0);
    if (!corn || !corn->is_visible_in_tree()) return false;
    const glm::vec3 at = corn->global_position();
    if (flat_length(World::navigation_offset(world->boat_position(), at)) > ENTRY_RANGE) return false;
    Vec2 p;
    if (!project(*camera, anchor_for(at, 1.2f), p)) return false;
    const Vec2 view = view_size();
    const eng::Rect2 safe(16.0f, 16.0f, view.x - 32.0f, view.y - 32.0f);
    const Vec2 size(CornTutorialMarker::WIDTH, CornTutorialMarker::HEIGHT);
    auto fits = [&](Vec2 tl) { return encloses(safe, eng::Rect2(tl, size)); };
    // Tried to the right of the figure first, then mirrored to its left with the same 28 px gap.
    // If neither lies wholly inside the 16 px border, the book stays hidden and the gold target
    // may take over.
    Vec2 tl = p + Vec2(28.0f, -32.0f);
    if (!fits(tl)) tl = p - Vec2(size.x + 28.0f, 32.0f);
    if (!fits(tl)) return false;
    tutorial_entry->set_position({std::round(tl.x), std::round(tl.y)});
    tutorial_entry->nearby = nearby() == 0;
    // Decides two things: whether the title offers the conversation key, and whether
    // update_markers hides Old Corn's ordinary marker.
    tutorial_entry->keyboard_entry = tutorial_is_primary();
    const bool t = touch();
    if (tutorial_entry->nearby && t) tutorial_entry->title = "点击学习";
    else if (tutorial_entry->nearby && tutorial_entry->keyboard_entry)
        tutorial_entry->title = eng::format("[ %s ] 新手指引", key(World::CMD_NEARBY));
    else tutorial_entry->title = "新手指引";
    tutorial_entry->hint = tutorial_entry->nearby ? "老玉米 · 点击进入" : "老玉米 · 靠近进入";
    return true;
}

void VoyageGuides::update_novice_target(bool b, const eng::Camera3D* camera) {
    const bool hud = world->hud.root && world->hud.root->is_visible_in_tree();
    eng::Node3D* corn = world->resident(0);
    // The book wins over the target, so the two never show together after a refresh.
    if (!first_arrival() || b || tutorial_entry->is_visible() || world->fishing || !camera || !hud || !corn) {
        novice_target->hide();
        return;
    }
    const glm::vec3 at = corn->global_position();
    novice_target->distance = flat_length(World::navigation_offset(world->boat_position(), at));
    novice_target->nearby = nearby() == 0;
    const Vec2 view = view_size();
    const bool t = touch();
    const CursorPlace place = VoyageMarkers::cursor_in(*camera, anchor_for(at, 3.4f), view, target_area(view, t));
    novice_target->edge = place.edge;
    Vec2 point = place.at;
    if (place.edge) {
        novice_target->direction = place.direction;
        // On touch screens an off-screen target leaves the border for a fixed spot, (320, 374) at
        // 1280×720. Only the arrow then tells the way.
        if (t) point = Vec2(0.25f * view.x, 0.52f * view.y);
    }
    if (novice_target->nearby) {
        novice_target->heading = t ? "点击与老玉米交谈" : eng::format("[ %s ] 与老玉米交谈", key(World::CMD_NEARBY));
        novice_target->hint = "已到家园码头";
    } else {
        novice_target->heading = distance_text(novice_target->distance);
        novice_target->hint = place.edge ? "转向箭头方向 · 家园码头" : "靠近金色标记 · 家园码头";
    }
    // The 30 matches the icon's centre in draw, so the icon, not the button's corner, sits on the
    // point.
    novice_target->set_position({std::round(point.x - NoviceTargetMarker::WIDTH * 0.5f), std::round(point.y - 30.0f)});
    novice_target->show();
}

std::string VoyageGuides::marker_text(bool reach, bool guiding, bool on_touch, const std::string& talk_key,
                                      const std::string& symbol, const std::string& name) {
    // The lesson's wording comes before the others, then the talk prompt, then the commission's
    // symbol. With key E, a named islander in reach reads \"[ E ] 与…交谈\"; out of reach with no
    // symbol it is a plain \"!\".
    if (guiding) {
        const std::string prefix = reach ? (on_touch ? "点击 · " : eng::format("[ %s ] ", talk_key)) : "! ";
        return prefix + "老玉米 · 新手教学";
    }
    if (reach) return on_touch ? "点击交谈" : eng::format("[ %s ] %s交谈", talk_key, name.empty() ? "" : "与" + name);
    return symbol.empty() ? "!" : symbol;
}

void VoyageGuides::update_markers(bool b, const eng::Camera3D* camera) {
    const int near = nearby();
    const bool t = touch();
    const json& quest = world->voyage.island_quest;
    const bool commission = quest.is_object() && !quest.empty();
    // Stays -1 without a commission or a numeric island, which matches no resident.
    const int issuer = commission && quest.contains("island") && quest["island"].is_number() ? quest["island"].get<int>() : -1;
    const CommissionController* quests = world->component<CommissionController>();
    const Vec2 view = view_size();
    for (int i = 0; i < World::RESIDENT_COUNT; ++i) {
        eng::Button* m = markers[size_t(i)];
        eng::Node3D* figure = world->resident(i);
        // The markers belong to the sailing screen: a panel that hides the HUD hides them too.
        const bool hud = world->hud.root && world->hud.root->is_visible_in_tree();
        bool hide = b || world->fishing || !camera || !hud || !figure || !figure->is_visible_in_tree();
        // One sign for Old Corn at a time: his button yields to the target, and to the book only
        // while the key opens the tutorial. Otherwise book and button stand side by side, as they
        // lead to different talks.
        if (i == 0 && (novice_target->is_visible() || (tutorial_entry->is_visible() && tutorial_entry->keyboard_entry)))
            hide = true;
        const glm::vec3 at = figure ? figure->global_position() : glm::vec3(0.0f);
        const bool guiding = i == 0 && !tutorial_completed();
        // Until the tutorial is done, Old Corn's marker has a range of its own, separate from the
        // other islanders'.
        if (!hide && flat_length(World::navigation_offset(world->boat_position(), at)) >
                         (guiding ? GUIDING_RANGE : MARKER_RANGE))
            hide = true;
        Vec2 p;
        if (!hide && !project(*camera, anchor_for(at, 2.8f), p)) hide = true;
        if (hide) {
            m->hide();
            continue;
        }
        const bool reach = near == i;
        std::string symbol;
        if (!reach && commission && issuer == i && i < 5) {
            // At least one piece is required, even if the quest says 0 or nothing. Holding 3 of 3
            // gives the tick, 2 of 3 the diamond.
            const int amount = std::max(1, quest.value("amount", 1));
            symbol = quests && quests->owned(quest) >= amount ? "✓" : "◆";
        }
        const std::string text = marker_text(reach, guiding, t, key(World::CMD_NEARBY), symbol, DockResident::name(i));
        // Written only on a change, as this runs for every shown marker each frame.
        if (m->text() != text) m->set_text(text);
        const std::string tip_text = std::string(DockResident::PEOPLE[size_t(i)]) +
                                     (reach ? " · 按键或点击交谈" : " · 点击指引码头");
        if (m->tooltip_text() != tip_text) m->set_tooltip_text(tip_text);
        // Measured after the text is set, since the width depends on it. The marker's bottom
        // centre then rests on the projected point.
        const Vec2 size = m->combined_minimum_size();
        m->set_size(size);
        const Vec2 tl(std::round(p.x - size.x * 0.5f), std::round(p.y - size.y));
        m->set_position(tl);
        // A marker cut by the screen's edge is hidden whole, not moved inwards, where it would
        // point at the wrong place.
        m->set_visible(encloses(eng::Rect2(0.0f, 0.0f, view.x, view.y), eng::Rect2(tl, size)));
    }
}

// Chooses the tip from the facts alone, and the first matching branch wins: fishing, Old Corn in
// reach, a pending trial, the first talk, gear after a sale, the first fish, the first sale. An
// empty result means no tip. A new input must become a field of the facts, or guide_text will not
// notice that it changed.
std::string VoyageGuides::text_for(const TextFacts& f, const std::function<std::string(int)>& key) {
    const auto two = [](const std::string& a, const std::string& b) { return a + "\n" + b; };
    if (f.fishing) {
        // Fishing hints are for mouse and keyboard players who have not sold a fish yet.
        if (f.touch || f.sold > 0) return "";
        switch (Phase(f.phase)) {
            case Phase::INTRO: return two("新手指引 · 就位", "移动鼠标转头 · Tab 临时显示光标");
            case Phase::READY:
            case Phase::CHARGE: return two("抛竿 · 移动鼠标瞄准", "按住左键蓄力，松开抛出 · Tab 选择饵料");
            case Phase::WAIT:
            case Phase::NIBBLE:
                return two("观察鱼漂 · 轻晃只是试探，先别扬竿",
                           eng::format("等‘咬钩’提示再按 %s · 提前按会收回重抛", key(World::CMD_FISH)));
            case Phase::BITE: return two("咬钩了！", eng::format("按 %s 扬竿，中鱼后按住收线", key(World::CMD_FISH)));
            case Phase::LAND: return two("提鱼出水 · 等待动画结束", "随后点‘入护’保留渔获，带回商店出售");
            default: return "";
        }
    }
    if (f.corn_near_and_primary) {
        if (f.touch) return two("轻点老玉米身旁的书本或右下「交谈」", "在指引中选择「开始实钓」");
        return two("老玉米 · 新手指引", eng::format("点击他身旁的书本光标，或按 %s 进入；在指引中选择「开始实钓」。",
                                                   key(World::CMD_NEARBY)));
    }
    // A trial's text comes before the way to Old Corn and the selling steps, but after the fishing
    // hints.
    if (!f.trial.empty()) return f.trial;
    if (!f.talked_harbor) {
        if (f.touch)
            return two(f.wheel ? "转动方向盘，按住前进 · 滑动空白处转动视角" : "左侧摇杆驾驶 · 滑动空白处转动视角",
                       "跟随金色箭头找老玉米，靠近点「交谈」");
        return two("初到rado · 找到家园码头的老玉米",
                   eng::format("%s%s%s%s 驾驶，跟随金色人物光标；镜头外看箭头，靠近按 %s 交谈", key(World::CMD_FORWARD),
                               key(World::CMD_LEFT), key(World::CMD_BACK), key(World::CMD_RIGHT), key(World::CMD_NEARBY)));
    }
    // After a sale the tip concerns gear only: levels 0 and 1 get the upgrade text and level 2
    // ends the advice.
    if (f.sold > 0) return f.gear <= 1 ? FishingTutorial::upgrade_text(std::max(0, f.gear)) : "";
    if (f.caught < 1) {
        if (f.touch) return two("驶离岛岸 24 米，在开阔水面点「垂钓」", "轻点右上小地图查看海图");
        return two("第一尾鱼 · 驶离岛岸 24 米",
                   eng::format("在开阔海域按 %s 开始垂钓 · %s 查看海图", key(World::CMD_FISH), key(World::CMD_CHART)));
    }
    if (f.touch) return "靠近商店点「交易」· 在「出售」页卖鱼换补给";
    return two("把收获换成补给", eng::format("靠近岛屿商店，按 %s 交易，在“出售”页卖鱼", key(World::CMD_INTERACT)));
}

std::string VoyageGuides::guide_text() const {
    if (!world) return "";
    TextFacts f;
    f.fishing = world->fishing;
    // With no hook the phase is -1, which falls to the default case and shows nothing.
    f.phase = host.fishing_phase ? host.fishing_phase() : -1;
    f.touch = touch();
    f.wheel = host.wheel && host.wheel();
    f.corn_near_and_primary = nearby() == 0 && tutorial_is_primary();
    f.talked_harbor = talked_with(world->voyage.story, "harbor");
    f.sold = count_of(world->voyage.story, "sold");
    f.caught = count_of(world->voyage.story, "caught");
    f.gear = world->gear_level();
    if (trial_pending()) f.trial = host.trial_text ? host.trial_text() : std::string();
    const GameSettings* s = GameSettings::find(world);
    ShownText& shown = shown_text_;
    // The text names keys, so rebinding one must rebuild it even when the facts are equal; the
    // revision tracks that.
    const uint64_t keys = s ? key_names_.revision(*s) : 0;
    if (!shown.made || shown.settings != s || shown.keys != keys || !(shown.facts == f)) {
        shown.text = text_for(f, [this](int c) { return key(c); });
        shown.made = true;
        shown.settings = s;
        shown.keys = keys;
        // Moved only after text_for has read them. The next call compares its own facts against
        // these.
        shown.facts = std::move(f);
    }
    return shown.text;
}

void VoyageGuides::update_tip(bool b) {
    const std::string message = guide_text();
    const bool t = touch();
    const bool fishing = world->fishing;
    // The checks below can only turn the tip off, so their order is free. The text is still worked
    // out first, because an empty one also hides it.
    bool show = !b && guides_on() && !message.empty() && !(host.lesson_active && host.lesson_active());
    const int sold = count_of(world->voyage.story, "sold");
    if (show && t && fishing) show = false;
    // After a sale the tip waits until the next steps were seen, unless a delivery is ready or the
    // host's task guidance is off.
    if (show && sold > 0 && !flag_of(world->voyage.story, "next_steps_seen") && host.task_guidance &&
        host.task_guidance() && !(host.delivery_ready && host.delivery_ready()))
        show = false;
    if (show && fishing && host.fishing_phase && host.fishing_phase() == int(Phase::FIGHT)) show = false;
    if (show && t && !fishing && tutorial_entry->is_visible()) show = false;
    // With an islander in reach the talk marker says enough, except while the gold target is up
    // and the tip explains it.
    if (show && !fishing && nearby() >= 0 && !novice_target->is_visible()) show = false;
    const bool trial = trial_pending();
    // Offered for a trial, or after a sale while the gear is below level 2. The label tells where
    // navigate_upgrade will lead: the trial, the shop at level 0, or the travelling merchant.
    const bool upgrade = !fishing && (trial || (sold > 0 && world->gear_level() < 2));
    upgrade_button->set_visible(upgrade);
    if (upgrade) upgrade_button->set_text(trial ? "开始试用" : world->gear_level() == 0 ? "标记商店" : "寻找行商");
    tip->set_visible(show);
    if (!show) return;
    if (copy->text() != message) copy->set_text(message);
    const Vec2 view = view_size();
    if (t && !fishing) {
        tip_scale_ = 1.0f;
        tip->set_scale({1.0f, 1.0f});
        const float w = std::min(560.0f, 0.4f * view.x);
        // The touch tip has its own size and place: at 1280 wide it is 512, starting at x = 384
        // and 76% of the way down.
        copy->set_font_size(18);
        tip->set_size({w, 64.0f});
        tip->set_position({std::round((view.x - w) * 0.5f), std::round(0.76f * view.y)});
        return;
    }
    copy->set_font_size(14);
    // Large windows grow the tip with the HUD, which keeps its corners clear of it.
    const float k = std::max(1.0f, TradeArt::content_scale(view));
    tip_scale_ = k;
    tip->set_scale({k, k});
    // The size is in units before scaling, so the view is divided by k here and the width
    // multiplied back for x. At 1920 wide with k = 1.5 the tip is 620, covers 930 px and starts at
    // 495.
    const float w = std::min(620.0f, view.x / k - 16.0f);
    const float x = std::round((view.x - w * k) * 0.5f);
    // Where it meets the compass, a marker or a card, the overlay placement moves it.
    const float top = tip_top(view, k, fishing, novice_target->is_visible());
    tip->set_size({w, 76.0f});
    tip->set_position({x, std::round(top)});
}

// Picks the starting height, the tall fishing view before the gold target. At 1280×720 with k = 1
// the usual top is 438, and 112 while the target leads.
float VoyageGuides::tip_top(Vec2 view, float k, bool fishing, bool target_shown) {
    // In a tall window the fishing view's gear column fills the low band: the tip takes the
    // open water under the line gauge, as the lesson panel does there.
    if (fishing && view.y > view.x) return std::round(0.24f * view.y);
    // While the gold target leads to Old Corn, the tip keeps the top band, off the sea he is on.
    if (target_shown && view.x >= 960.0f) return std::round(112.0f * k);
    return view.y - 282.0f * k;
}

// --- actions ----------------------------------------------------------------------------------

void VoyageGuides::press_marker(int i) {
    if (!world) return;
    // In reach a press talks; from afar it only replaces the waypoint.
    if (world->nearby_resident() == i) {
        world->interact_resident(i);
        return;
    }
    // Residents 1 to 4 lead to the shop of the same index, and later ones share the approach of
    // shop 0. Old Corn has the home berth.
    if (i == 0) world->voyage.waypoint = home_island::BERTH;
    else if (i <= 4) world->voyage.waypoint = TradeCatalog::SHOPS[size_t(i)].approach;
    else world->voyage.waypoint = TradeCatalog::SHOPS[0].approach;
    world->voyage.has_waypoint = true;
}

void VoyageGuides::open_tutorial_entry() {
    if (!world) return;
    const SeaTrade* trade = world->component<SeaTrade>();
    const eng::SceneTree* t = world->tree();
    // The entry may be pressed, or reached through talk_to_resident, in a moment the guides don't
    // suit, so the state is checked again here and not left to the button's visibility.
    if ((trade && trade->is_busy()) || world->fishing || world->voyage.menu_active || (t && t->paused)) return;
    if (world->nearby_resident() != 0) {
        world->voyage.waypoint = home_island::BERTH;
        world->voyage.has_waypoint = true;
        return;
    }
    if (ConversationRouter* talk = world->component<ConversationRouter>()) {
        // The tutorial opens inside the conversation panel, so the panel comes first; if it
        // refuses to open, the lesson isn't asked for.
        talk->open_panel(0);
        if (talk->panel_open()) talk->open_tutorial();
    }
    // Updates the guides at once, so they answer to the opened panel without a frame's delay.
    refresh();
}

void VoyageGuides::talk_to_resident(int index) {
    // While the lesson is still due, talking to Old Corn takes the same path as pressing the book,
    // with its checks.
    if (index == 0 && tutorial_is_primary()) return open_tutorial_entry();
    if (ConversationRouter* talk = world ? world->component<ConversationRouter>() : nullptr)
        talk->open_panel(index);
}

// Neither a missing hook nor an empty answer counts as a trial.
bool VoyageGuides::trial_pending() const { return host.trial_pending && !host.trial_pending().empty(); }

void VoyageGuides::navigate_upgrade() {
    if (!world) return;
    // A trial closes a trade panel itself and opens even while fishing.
    if (trial_pending()) {
        if (host.open_trial) host.open_trial();
        return;
    }
    SeaTrade* trade = world->component<SeaTrade>();
    if (world->fishing || (trade && trade->is_busy())) return;
    // First gear comes from the fixed shop 0. Later gear comes from the travelling merchant, who
    // can be marked only while arriving or anchored; otherwise the old waypoint stays and a
    // message explains.
    if (world->gear_level() <= 0) {
        world->voyage.waypoint = TradeCatalog::SHOPS[0].approach;
        world->voyage.has_waypoint = true;
        world->show_event(eng::format("已标记雾港商店 · 靠近按 %s → 补给 → 蓝钢纺车竿", key(World::CMD_INTERACT)));
    } else if (trade && trade->merchant &&
               (trade->merchant->state == "arriving" || trade->merchant->state == "anchored")) {
        world->voyage.waypoint = trade->merchant_anchor();
        world->voyage.has_waypoint = true;
        world->show_event("已标记雾灯行商停泊点 · 等行商停稳后靠近交易");
    } else {
        world->show_event("雾灯行商暂未停泊 · 出海时留意到访提示与海图商船标记");
    }
    // Opened in all three cases, so the player sees the new mark or can look for the merchant. An
    // expanded chart makes blocked() true, which hides the guides until it closes.
    if (SeaChart* chart = world->component<SeaChart>()) chart->set_expanded(true);
}

}  // namespace game
