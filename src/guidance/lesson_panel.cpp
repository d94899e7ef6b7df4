/*
 * Shows the fishing lesson over the game: a card with the goal and one instruction, a portrait,
 * and a halo round the control to use next. process() runs the step machine and, on a short clock,
 * refresh(), which gathers the situation, sets the texts, lays out the card with place() and then
 * aims the halo. halo_target() makes the choice from plain values, and refresh() maps it to a live
 * control. The overlay placement may afterwards shift the card and the halo's caption. Positions
 * are measured on screen and divided by the layer's scale.
 */
#include "guidance/lesson_panel.h"

#include <algorithm>
#include <cmath>

#include "data/trade_catalog.h"
#include "data/tutorial_fish_sale.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box.h"
#include "engine/ui/ui.h"
#include "fishing/fight_cues.h"
#include "fishing/fishing_studio.h"
#include "fishing/fishing_view_hint.h"
#include "guidance/lesson_teacher.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"
#include "trade/sea_trade.h"
#include "trade/trade_panel.h"
#include "world/overlay_placement.h"
#include "world/world.h"

namespace game {

namespace {

const eng::Color GOLD = eng::Color::hex("#f0c86a");
const eng::Color MINT = eng::Color::hex("#8fe3bf");
const eng::Color INK = eng::Color::hex("#e7dfbf");
const eng::Color DARK = eng::Color(0.05f, 0.09f, 0.09f, 0.9f);

// A rounded rectangle's outline as a closed list of points.
std::vector<eng::Vec2> rounded_outline(const eng::Rect2& r, float radius) {
    std::vector<eng::Vec2> pts;
    // The radius is held to half the shorter side, or the corner arcs would cross: a 40 by 12 box
    // asked for 10 gets 6.
    const float k = std::min(radius, std::min(r.size.x, r.size.y) * 0.5f);
    const eng::Vec2 corners[4] = {{r.position.x + r.size.x - k, r.position.y + k},
                                  {r.position.x + r.size.x - k, r.position.y + r.size.y - k},
                                  {r.position.x + k, r.position.y + r.size.y - k},
                                  {r.position.x + k, r.position.y + k}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= 6; ++i) {
            // Each corner takes seven points 15 degrees apart. Corner 0 starts at -90 degrees,
            // straight up on screen, so the 28 points run clockwise from the top right and the
            // closed polyline draws the straight sides between the arcs.
            const float a = float(-1.5707963 + c * 1.5707963 + i * 1.5707963 / 6.0);
            pts.push_back({corners[c].x + std::cos(a) * k, corners[c].y + std::sin(a) * k});
        }
    return pts;
}

// Being visible in the tree is not enough, since a control can have no area or lie outside the
// window, where a halo would point at nothing. Touching an edge from outside does not count.
// Without a Ui there is no viewport to compare with, and the control is taken as shown.
bool on_screen(const eng::Control* c) {
    if (!c || !c->is_visible_in_tree()) return false;
    const eng::Rect2 r = c->global_rect();
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return false;
    const eng::Ui* ui = c->tree() ? eng::Ui::find(c->tree()) : nullptr;
    if (!ui) return true;
    const eng::Vec2 v = ui->viewport_size();
    return r.position.x < v.x && r.position.y < v.y && r.position.x + r.size.x > 0.0f &&
           r.position.y + r.size.y > 0.0f;
}

// Half a pixel of slack on each side keeps rounding from turning an exact fit into a miss.
bool inside(const eng::Rect2& inner, const eng::Rect2& outer) {
    return inner.position.x >= outer.position.x - 0.5f && inner.position.y >= outer.position.y - 0.5f &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x + 0.5f &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y + 0.5f;
}

}  // namespace

// --- the halo and the pointer --------------------------------------------------------------

LessonHalo::LessonHalo() : eng::Control("LessonHalo") { set_mouse_filter(MouseFilter::IGNORE); }

void LessonHalo::process(double dt) {
    if (is_visible_in_tree()) time += dt;
}

void LessonHalo::draw(eng::Canvas& canvas) {
    // p swings between 0 and 1 about every 1.6 seconds. The glow grows from 2 to 4 units past the
    // ring with it, while the ring itself keeps its place and only changes in strength.
    const float p = float((std::sin(time * 4.0) + 1.0) * 0.5);
    const eng::Color tone = complete ? MINT : GOLD;
    const eng::Rect2 r(eng::Vec2(0.0f), size());
    eng::Color glow = tone;
    glow.a = 0.25f + 0.25f * p;
    canvas.draw_polyline(rounded_outline(r.grow(2.0f + 2.0f * p), 10.0f), glow, 5.0f, true);
    eng::Color ring = tone;
    ring.a = 0.75f + 0.25f * p;
    canvas.draw_polyline(rounded_outline(r, 8.0f), ring, 2.5f, true);
    // The badge out on the top-right corner, off the framed control's own text.
    const float m = mark_scale;
    const eng::Vec2 badge = badge_rect().center();
    canvas.draw_circle(badge, 9.0f * m, tone);
    const eng::Color mark = DARK;
    // A tick marks a finished goal; otherwise the badge shows an exclamation mark built from a
    // line and a dot.
    if (complete) {
        canvas.draw_polyline({badge + eng::Vec2(-4.0f, 0.0f) * m, badge + eng::Vec2(-1.0f, 3.5f) * m,
                              badge + eng::Vec2(4.5f, -3.5f) * m},
                             mark, 2.2f * m);
    } else {
        canvas.draw_line(badge + eng::Vec2(0.0f, -4.6f) * m, badge + eng::Vec2(0.0f, 1.4f) * m, mark, 2.4f * m);
        canvas.draw_circle(badge + eng::Vec2(0.0f, 4.4f) * m, 1.4f * m, mark);
    }
    auto font = get_theme_font();
    if (!font) font = eng::Font::default_font();
    // caption_waiting is set by the overlay placement when it found no place for the tag. The ring
    // and the badge above are drawn even then.
    if (!font || caption.empty() || caption_waiting) return;
    const int fs = caption_size();
    eng::Rect2 tag = caption_rect();
    // The shift is in the halo's own units and is added only here, so caption_rect() keeps giving
    // the unshifted place from which the next placement starts.
    tag.position += caption_shift;
    canvas.draw_rounded_rect(tag, DARK, 5.0f * m);
    // The line's whole height sits inside the tag, so no stroke is cut at its foot.
    const float pad = (tag.size.y - font->line_height(fs)) * 0.5f;
    canvas.draw_string(*font, {tag.position.x + 6.0f * m, tag.position.y + pad + font->ascent(fs)}, caption, fs,
                       tone);
}

// The box fits the badge's circle of radius 9 exactly. For a halo 100 wide at mark scale 1 it
// starts at (95, -13), which puts the centre at (104, -4). Drawing and overlay placement both use
// it, so the area kept clear follows the drawn badge.
eng::Rect2 LessonHalo::badge_rect() const {
    const float m = mark_scale;
    return eng::Rect2(size().x - 5.0f * m, -13.0f * m, 18.0f * m, 18.0f * m);
}

int LessonHalo::caption_size() const { return std::max(8, int(std::lround(float(CAPTION_SIZE) * mark_scale))); }

eng::Rect2 LessonHalo::caption_rect() const {
    // Above the ring (below it near the top of the screen); the overlay placement moves it
    // off anything it would cover.
    auto font = get_theme_font();
    if (!font) font = eng::Font::default_font();
    const int fs = caption_size();
    const float m = mark_scale;
    // Without a font the width is guessed from the bytes, taking three bytes of UTF-8 as one
    // full-width character: the 12 bytes of "点击这里" count as four characters.
    const float w = font ? font->measure(caption, fs) : float(fs) * float(caption.size()) / 3.0f;
    const float h = std::ceil((font ? font->line_height(fs) : float(fs) * 1.3f) + 4.0f * m);
    // Within 30 pixels of the window's top there is little room for the tag, so it hangs under the
    // ring.
    const bool below = global_rect().position.y < 30.0f;
    const float y = below ? size().y + 4.0f * m : -6.0f * m - h;
    return eng::Rect2((size().x - w) * 0.5f - 6.0f * m, y, w + 12.0f * m, h);
}

LessonPointer::LessonPointer() : eng::Control("LessonPointer") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_focus_mode(FocusMode::NONE);
    set_size({SIZE, SIZE});
}

void LessonPointer::process(double dt) {
    if (is_visible_in_tree()) time += dt;
}

void LessonPointer::draw(eng::Canvas& canvas) {
    const float p = float((std::sin(2.8 * time) + 1.0) * 0.5);
    const eng::Vec2 c(SIZE * 0.5f, SIZE * 0.5f);
    canvas.draw_circle(c, 13.0f, DARK);
    eng::Color ring = GOLD;
    ring.a = 0.4f + 0.3f * p;
    canvas.draw_arc(c, 14.0f + 2.0f * p, 0.0f, 6.2831853f, 32, ring, 1.5f);
    // An arrow cursor of seven corners, its tip up and left of the centre.
    const eng::Vec2 o = c + eng::Vec2(-5.0f, -8.0f);
    const std::vector<eng::Vec2> arrow = {o,
                                          o + eng::Vec2(0.0f, 15.0f),
                                          o + eng::Vec2(3.8f, 11.4f),
                                          o + eng::Vec2(6.6f, 17.0f),
                                          o + eng::Vec2(9.2f, 15.8f),
                                          o + eng::Vec2(6.4f, 10.4f),
                                          o + eng::Vec2(11.0f, 10.4f)};
    canvas.draw_polygon(arrow, {GOLD});
    canvas.draw_polyline(arrow, eng::Color(0.1f, 0.08f, 0.02f, 0.9f), 1.0f, true);
}

// --- where the halo goes -------------------------------------------------------------------

HaloTarget halo_target(const HaloSituation& s) {
    // The order of these tests matters. Next to the shop the halo prefers the shop cursor and
    // falls back to the card's own button, but a delivery that is ready skips both. Away from the
    // shop the sale step ends at NONE, with only the card's text to lead the player.
    if (!s.fishing && s.step == 7 && !s.selling && !s.delivery_ready && s.near_sale_shop)
        return s.shop_cursor_shown ? HaloTarget::SHOP_CURSOR : HaloTarget::SALE_ENTRY;
    if (!s.fishing && s.step == 0) return s.fishing_allowed ? HaloTarget::FISH_BUTTON : HaloTarget::CHART;
    if (s.selling) return s.sale_tab ? HaloTarget::SALE_BUTTON : HaloTarget::SALE_TAB;
    if (!s.fishing) return HaloTarget::NONE;
    if (s.step == 7) return HaloTarget::EXIT;
    // This step asks the player to bring out the pointer and look at the bait, so the hint on how
    // to do that is framed first and the bait menu once the pointer is there.
    if (s.step == 1) return s.pointer_ui ? HaloTarget::BAIT_MENU : HaloTarget::VIEW_HINT;
    switch (s.phase) {
        case Phase::READY:
        case Phase::CHARGE:
        case Phase::BITE: return HaloTarget::ACTION;
        case Phase::WAIT:
        case Phase::NIBBLE: return HaloTarget::FLOAT;
        case Phase::FIGHT: return s.touch ? HaloTarget::NONE : HaloTarget::FIGHT_CUES;
        case Phase::RESULT:
            if (s.landed) return HaloTarget::KEEP;
            // After a lost fish the ring goes to the recast hint if the line broke, otherwise to
            // the action button.
            return s.line_broken ? HaloTarget::RECAST : HaloTarget::ACTION;
        // Phases such as CAST, HOOK and LAND need no press on a control, so the ring goes round
        // the lesson's own card.
        default: return HaloTarget::PANEL;
    }
}

// --- the layer -------------------------------------------------------------------------------

LiveLesson::LiveLesson() : eng::CanvasLayer(ORDER, "LiveLesson") {
    // It hides its panel itself while the game is paused.
    set_process_mode(ProcessMode::ALWAYS);
}

LiveLesson::~LiveLesson() = default;

// World and host are kept by address and must outlive this layer. world_ has to be set before
// build(), which registers the overlays through it. The catch signal is connected only if the
// fishing view already exists at this point.
void LiveLesson::setup(World& world, LessonHost& host, Links links) {
    world_ = &world;
    host_ = &host;
    links_ = std::move(links);
    set_layer(ORDER);
    machine = std::make_unique<LessonMachine>(host);
    build();
    machine->show_page = [this](int page) {
        if (portrait) portrait->set_page(page, 0);
    };
    machine->refresh_panel = [this] { refresh(); };
    machine->hide_panel = [this] { hide_panel(); };
    machine->hide_halo = [this] {
        if (highlight) highlight->hide();
    };
    // After the world's own handler, so the kept fish is already in the hold.
    if (FishingStudio* v = view()) v->catch_decided.connect(this, [this](bool keep) {
        machine->on_catch_decided(keep);
        // Redrawn at once, since the step has just changed and the timed refresh may still be a
        // moment away.
        refresh();
    });
    hide_panel();
}

void LiveLesson::build() {
    ui = add_child<eng::Control>("LessonUi");
    ui->set_theme(TradeArt::theme());
    ui->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    ui->set_position({0.0f, 0.0f});
    ui->set_size({FRAME_W, FRAME_H});

    // The portrait is added before the card so that its edge tucks under it.
    portrait = ui->add_child<LessonTeacher>();
    portrait->set_mouse_filter(eng::Control::MouseFilter::IGNORE);

    auto* box = ui->add_child<eng::PanelContainer>("LessonPanel");
    auto style = TradeArt::swatch(eng::Color(0.05f, 0.11f, 0.11f, 0.86f), eng::Color::hex("#8a7d52"), 12.0f);
    style->set_border_width_all(1.5f);
    box->add_theme_stylebox_override("panel", style);
    box->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    panel = box;
    auto* column = box->add_child<eng::VBoxContainer>("Column");
    column->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    column->add_theme_constant_override("separation", 6);
    auto* top = column->add_child<eng::HBoxContainer>("TopRow");
    top->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    heading = top->add_child<eng::Label>("", "Heading");
    heading->set_clip_text(true);
    heading->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    heading->set_font_color(GOLD);
    heading->set_tooltip_text(HEADING_TIP);
    heading->set_mouse_filter(eng::Control::MouseFilter::PASS);
    pause_button = top->add_child<eng::Button>(PAUSE_TEXT, "PauseLesson");
    pause_button->set_tooltip_text(PAUSE_TIP);
    // The lesson asks for keys such as Space, so this button must not take the keyboard focus away
    // from the game.
    pause_button->set_focus_mode(eng::Control::FocusMode::NONE);
    pause_button->pressed.connect(this, [this] { machine->pause(); });
    copy = column->add_child<eng::Label>("", "Instruction");
    copy->set_autowrap(true);
    copy->set_font_color(INK);
    copy->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    sale_entry_button = column->add_child<eng::Button>(SALE_ENTRY_TEXT, "SaleEntry");
    sale_entry_button->set_focus_mode(eng::Control::FocusMode::NONE);
    sale_entry_button->hide();
    sale_entry_button->pressed.connect(this, [this] {
        // The shop id is read at the press and not when the button is built, because the machine
        // picks the shop only when the sale step comes.
        if (SeaTrade* t = trade(); t && !machine->sale_shop.empty()) t->open_shop(machine->sale_shop);
    });

    highlight = ui->add_child<LessonHalo>();
    highlight->hide();
    // The overlay callbacks look the pointer up when they run and test it for null, so registering
    // them before it exists does no harm.
    register_overlays();
    panel_pointer = ui->add_child<LessonPointer>();
}

std::string LiveLesson::key(int code) const {
    const GameSettings* s = world_ ? world_->settings() : nullptr;
    return s ? s->key_name(code) : std::string(GameSettings::UNBOUND);
}

bool LiveLesson::touch() const { return host_ && host_->touch(); }

FishingStudio* LiveLesson::view() const { return world_ ? world_->component<FishingStudio>() : nullptr; }

SeaTrade* LiveLesson::trade() const { return world_ ? world_->component<SeaTrade>() : nullptr; }

int LiveLesson::sale_shop_index() const {
    if (!machine) return -1;
    for (size_t i = 0; i < TradeCatalog::SHOPS.size(); ++i)
        if (TradeCatalog::SHOPS[i].id == machine->sale_shop) return int(i);
    return -1;
}

// The distance is flat and goes to the shop's position, while the waypoint leads to its approach
// point. The limit is the trade range itself, so the halo offers the shop from the distance at
// which trading is in reach.
bool LiveLesson::near_sale_shop() const {
    const int i = sale_shop_index();
    if (i < 0 || !world_) return false;
    const glm::vec3 d = World::navigation_offset(world_->boat_position(), TradeCatalog::SHOPS[size_t(i)].position);
    return std::sqrt(d.x * d.x + d.z * d.z) <= SeaTrade::INTERACT_RANGE;
}

// True only at the sale step with the trade panel open on its "shop" page. It turns the card into
// a low strip in place() and keeps refresh() from hiding the lesson behind a busy trade screen.
bool LiveLesson::selling() const {
    const SeaTrade* t = trade();
    return machine && machine->step == LessonMachine::SALE_STEP && t && t->panel &&
           t->panel->is_visible_in_tree() && t->panel->page == "shop";
}

int LiveLesson::departure_key() const {
    if (!world_ || !machine) return LessonInstructions::KEY_W;
    // Once the lesson has given up its waypoint, lesson_waypoint may be out of date, so the
    // direction is taken to the practice water instead.
    const glm::vec3 to = machine->owns_waypoint ? machine->lesson_waypoint : LessonMachine::FISHING_CENTER;
    const glm::vec3 d = World::navigation_offset(world_->boat_position(), to);
    return LessonInstructions::departure_key(d.x, d.z, world_->yaw);
}

LessonSituation LiveLesson::situation() const {
    LessonSituation s;
    if (!machine || !world_) return s;
    s.step = machine->step;
    s.fishing = world_->fishing;
    if (const FishingStudio* v = view()) {
        const FishingSession& f = v->session;
        s.phase = f.phase;
        s.landed = f.landed;
        s.result = f.result;
        // The session keeps the text after it has faded; the timer tells whether it still shows.
        // Left empty, it lets the step's own line through.
        if (v->controls.cast_warning_timer > 0.0) s.cast_warning = v->controls.cast_warning;
        s.tension = f.tension;
        s.direction_hint = f.direction_hint;
        s.finisher = f.finisher;
        s.quick_catch = f.quick_catch;
        s.stamina = f.stamina;
        s.distance = f.distance;
        s.haul_in_distance = f.haul_in_distance();
        s.power_roll_done = f.power_roll_done;
    }
    s.return_marked = host_->return_marked();
    if (s.step == LessonMachine::SALE_STEP && world_) {
        // A small adapter that shows the sale rules this voyage's hold and island quest. It
        // reports the lesson as active at the sale step and gives no story orders. The check runs
        // at that step alone; at the others sale_candidates keeps its default of true.
        struct Sale : TutorialSaleWorld {
            const World& w;
            explicit Sale(const World& world) : w(world) {}
            bool has_live_lesson() const override { return true; }
            bool live_lesson_active() const override { return true; }
            int live_lesson_step() const override { return LessonMachine::SALE_STEP; }
            const nlohmann::json& fish_hold() const override { return w.voyage.hold; }
            const nlohmann::json& island_quest() const override { return w.voyage.island_quest; }
            std::optional<std::string> volume_two_order() const override { return std::nullopt; }
            std::optional<std::string> side_story_order(std::string_view) const override {
                return std::nullopt;
            }
        } sale(*world_);
        s.sale_candidates = !TutorialFishSale::candidates(sale).empty();
    }
    if (const SeaTrade* t = trade(); t && t->panel && t->panel->is_visible_in_tree() && t->panel->page == "shop") {
        s.shop_open = true;
        // The search is for part of the title, so extra text around the word does not matter.
        s.sale_tab = t->panel->current_tab_title().find("出售") != std::string::npos;
    }
    s.near_sale_shop = near_sale_shop();
    if (const int i = sale_shop_index(); i >= 0) s.sale_shop_title = std::string(TradeCatalog::SHOPS[size_t(i)].title);
    const auto& stock = world_->voyage.bait_stock_counts;
    // The line about buying bait appears only when all three kinds are used up, not when the
    // chosen one is.
    s.out_of_bait = stock[0] <= 0 && stock[1] <= 0 && stock[2] <= 0;
    if (links_.restriction) s.restriction = links_.restriction(world_->boat_position());
    s.departure_key = departure_key();
    return s;
}

std::string LiveLesson::desktop_instructions() const {
    return LessonInstructions::desktop(situation(), [this](int code) { return key(code); });
}

std::string LiveLesson::instructions() const {
    const std::string text = desktop_instructions();
    if (!touch()) return text;
    const MobileControls* m = MobileControls::of(this);
    const bool wheel = m && m->wheel_style() == 1;
    // The key lookup is the same one that desktop_instructions() used; touch() finds its phrases
    // by those names.
    return LessonInstructions::touch(text, [this](int code) { return key(code); }, wheel,
                                     world_ && world_->fishing);
}

float LiveLesson::layer_scale() const {
    const eng::Ui* u = tree() ? eng::Ui::find(tree()) : nullptr;
    const eng::Vec2 v = u ? u->viewport_size() : eng::Vec2(FRAME_W, FRAME_H);
    // A tall, narrow window would shrink the text out of reading: there the panel keeps the
    // scale at which it spans the width instead.
    if (v.y > v.x) return std::min(1.0f, v.x / NARROW_W);
    // The smaller ratio wins and the scale stays at 1 or below. A landscape window at 0.8 of
    // FRAME_W and 0.9 of FRAME_H gives 0.8.
    return std::min({1.0f, v.x / FRAME_W, v.y / FRAME_H});
}

void LiveLesson::register_overlays() {
    OverlayPlacement* overlays = world_ ? OverlayPlacement::of(*world_) : nullptr;
    if (!overlays) return;
    using P = OverlayPlacement;
    // The lesson's card and its portrait keep their place: what floats round them steps aside.
    // The portrait tucks under the card's left edge; as a piece it ends where the card (and the
    // glyph on its corner) begins.
    const auto stays = [this](bool card) -> std::optional<P::Wish> {
        if (!ui || !ui->is_visible_in_tree() || !panel || !panel->is_visible_in_tree()) return std::nullopt;
        P::Wish w;
        w.rect = panel->global_rect();
        // It moves up or down off the HUD it would cover (the sale strip over the status row,
        // the card over the fishing view's meters); the portrait goes with it.
        if (card) {
            w.may = P::MOVE;
            w.vertical_only = true;
            // In a tall window's fishing view it stands in the open water under the gauges:
            // off them it steps down, never up onto the status line.
            w.down_only = tall_fishing();
            // The pointer glyph pokes past the card's corner: it keeps off the meters too.
            if (panel_pointer && panel_pointer->is_visible_in_tree())
                w.carried.push_back({"lesson_pointer", panel_pointer->global_rect()});
            return w;
        }
        if (!portrait || !portrait->is_visible_in_tree()) return std::nullopt;
        eng::Rect2 r = portrait->global_rect();
        float ends = w.rect.position.x;
        if (panel_pointer && panel_pointer->is_visible_in_tree()) ends = std::min(ends, panel_pointer->global_rect().position.x);
        // The portrait reaches under the card, so its box is cut for the placement. At scale 1,
        // with the portrait from 8 to 168, the card at 162 and no pointer glyph, the width becomes
        // 162 - 8 - 1 = 153.
        r.size.x = std::min(r.size.x, std::floor(ends - r.position.x) - 1.0f);
        if (r.size.x <= 0.0f) return std::nullopt;
        w.rect = r;
        return w;
    };
    overlays->add(this, "lesson_card", P::LESSON_CARD, [stays] { return stays(true); },
                  [this](const P::Placed& p) {
                      // Taken before the card moves, because the glyph and the portrait are
                      // shifted by the same difference afterwards.
                      const eng::Vec2 from = panel->global_rect().position;
                      if (!p.shown || from == p.rect.position) return;
                      panel->set_global_position(p.rect.position);
                      // The pointer glyph on the card's corner and the portrait go with it.
                      for (eng::Control* c : {static_cast<eng::Control*>(panel_pointer), static_cast<eng::Control*>(portrait)})
                          if (c) c->set_global_position(c->global_rect().position + p.rect.position - from);
                  });
    // The portrait has no callback for a new place: it is moved along with the card above, and a
    // second move would pull the two apart.
    overlays->add(this, "lesson_portrait", P::LESSON_CARD, [stays] { return stays(false); });
    overlays->add(this, "lesson_caption", P::CAPTION,
                  [this]() -> std::optional<P::Wish> {
                      // Last round's result is cleared first, so each placement starts from the
                      // caption's natural spot and shifts do not pile up.
                      highlight->caption_shift = eng::Vec2(0.0f);
                      highlight->caption_waiting = false;
                      if (!highlight->is_visible_in_tree() || highlight->caption.empty()) return std::nullopt;
                      // What it framed went (a sold fish's row): the ring goes too, not on an empty spot.
                      const eng::Control* framed = highlight_aim_.get();
                      if (!framed || !framed->is_visible_in_tree()) {
                          highlight->hide();
                          return std::nullopt;
                      }
                      P::Wish w;
                      w.rect = highlight->global_transform().xform_rect(highlight->caption_rect());
                      // What it frames: the ring grows a few pixels past the control.
                      w.target = highlight->global_rect().grow(-6.0f);
                      // The caption must cover neither the text around the framed control nor the
                      // halo's own badge.
                      w.keep_clear = P::panel_text(*framed, highlight->global_rect());
                      w.keep_clear.push_back(highlight->global_transform().xform_rect(highlight->badge_rect()));
                      w.may = P::MOVE | P::WAIT;
                      w.reach = 110.0f;
                      return w;
                  },
                  [this](const P::Placed& p) {
                      highlight->caption_waiting = !p.shown;
                      if (!p.shown) return;
                      const eng::Vec2 want = highlight->global_transform().xform(highlight->caption_rect().position);
                      // Both points are turned into the halo's own units before they are
                      // subtracted, because draw() adds the shift there. On a layer at scale 0.5,
                      // a move of 10 pixels becomes a shift of 20.
                      highlight->caption_shift = highlight->to_local(p.rect.position) - highlight->to_local(want);
                  });
}

std::vector<eng::Rect2> LiveLesson::screen_rects() const {
    std::vector<eng::Rect2> out;
    if (!ui || !ui->is_visible_in_tree()) return out;
    if (panel && panel->is_visible_in_tree()) out.push_back(panel->global_rect());
    if (portrait && portrait->is_visible_in_tree()) out.push_back(portrait->global_rect());
    return out;
}

bool LiveLesson::tall_fishing() const {
    const eng::Ui* u = tree() ? eng::Ui::find(tree()) : nullptr;
    return u && u->viewport_size().y > u->viewport_size().x && world_ && world_->fishing && !selling();
}

// A link that was not set counts as not covering.
bool LiveLesson::covered() const {
    return (links_.chart_expanded && links_.chart_expanded()) || (links_.covered && links_.covered());
}

void LiveLesson::hide_panel() {
    if (ui) ui->hide();
    // The halo is hidden on its own as well, so showing `ui` again does not bring back a ring
    // round an old target.
    if (highlight) highlight->hide();
}

void LiveLesson::place(float k) {
    const eng::Ui* u = tree() ? eng::Ui::find(tree()) : nullptr;
    const eng::Vec2 v = u ? u->viewport_size() : eng::Vec2(FRAME_W, FRAME_H);
    const float w = v.x / k, h = v.y / k;
    ui->set_size({w, h});
    const bool strip = selling();
    const bool on_touch = touch();
    const int fs = on_touch ? 18 : 14;
    heading->set_font_size(fs);
    copy->set_font_size(fs);
    pause_button->add_theme_font_size_override("font_size", fs - 1);
    sale_entry_button->add_theme_font_size_override("font_size", fs);
    const float line = float(fs) * 1.5f;
    float panel_w = 0.0f, x = 0.0f, portrait_w = 0.0f, portrait_h = 0.0f;
    float bottom = 0.0f;
    if (strip) {
        panel_w = std::min(920.0f, w - 32.0f);
        x = (w - panel_w) * 0.5f;
        bottom = 12.0f;
    } else if (on_touch) {
        portrait_w = 120.0f;
        portrait_h = 144.0f;
        panel_w = std::min(560.0f, w - portrait_w - 40.0f);
        // Card and portrait are centred as one group. In a width of 1280 the card is 560 wide and
        // starts at 420, the portrait's 120 go to its left, and the group runs from 300 to 980.
        x = (w - panel_w + portrait_w) * 0.5f;
        bottom = 150.0f;
    } else {
        // Above the fishing view's button row and clear of the catch card's keep button.
        portrait_w = 160.0f;
        portrait_h = 192.0f;
        panel_w = 350.0f;
        x = 12.0f + portrait_w - 10.0f;
        // The fishing view's HUD grows with the window's height; its button row with it.
        bottom = 104.0f * std::max(1.0f, v.y / FRAME_H) / k;
    }
    const float text_w = panel_w - 24.0f;
    // As many lines as the text needs (wrapping breaks between any two characters).
    auto font = copy->get_theme_font();
    const float width = font ? font->measure(copy->text(), fs) : float(copy->text().size()) * fs / 3.0f;
    // Two characters' width is taken off each line to allow for uneven breaks. On the desktop 326
    // - 28 leaves 298, so a text 700 wide needs three lines. The clamp keeps the card from growing
    // over the view; the strip gets at most three lines.
    const int lines = std::clamp(int(std::ceil(width / std::max(1.0f, text_w - 2.0f * float(fs)))), 1, strip ? 3 : 6);
    copy->set_custom_minimum_size({text_w, line * float(lines)});
    const float extra = sale_entry_button->is_visible() ? 44.0f : 0.0f;
    // The parts are the padding, the heading row, the gap, the text and the sale button if it
    // shows. Three lines at font size 14 give 16 + 32 + 6 + 63 + 16 = 133, or 177 with the button.
    const float panel_h = 16.0f + 32.0f + 6.0f + line * float(lines) + extra + 16.0f;
    // In a tall window the fishing view's gear fills the bottom: the panel goes up to the open
    // water under the line gauge.
    const float y = tall_fishing() ? std::round(h * 0.24f) : h - bottom - panel_h;
    panel->set_position({x, y});
    panel->set_size({panel_w, panel_h});
    portrait->set_visible(!strip);
    if (!strip) {
        portrait->set_size({portrait_w, portrait_h});
        // The portrait stands on the card's bottom line and reaches 6 units under its left edge.
        portrait->set_position({x - portrait_w + 6.0f, y + panel_h - portrait_h});
    }
    panel_pointer->set_position({x - LessonPointer::SIZE * 0.5f, y - LessonPointer::SIZE * 0.5f});
}

namespace {

// The framed control's scale on screen over the lesson layer's `k`.
float mark_scale_for(const eng::Control& target, float k) {
    // Lets the badge and caption match the size of what they mark. A control drawn at 1.5 on a
    // layer at 0.75 gives 2.0; the clamp keeps the marks readable on small controls and modest on
    // large ones. A control without width counts as scale 1.
    const float own = target.size().x > 0.0f ? target.global_rect().size.x / target.size().x : 1.0f;
    return std::clamp(own / std::max(k, 0.1f), 0.75f, 2.0f);
}

}  // namespace

void LiveLesson::aim_halo(eng::Control* target, float grow, float k) {
    // Nothing is hidden here: refresh() has already hidden the halo, so a target that is missing
    // or off screen simply leaves it off.
    if (!target || !on_screen(target)) return;
    // The caption's placement reads this later and drops the halo when the framed control has
    // gone.
    highlight_aim_.reset(target);
    highlight->mark_scale = mark_scale_for(*target, k);
    eng::Rect2 r = target->global_rect();
    // The fight cues name the part of themselves worth framing, which replaces their whole box.
    if (auto* cues = dynamic_cast<FightCues*>(target)) r = cues->guidance_rect();
    r = r.grow(grow);
    highlight->set_position(r.position / k);
    highlight->set_size(r.size / k);
    highlight->show();
}

void LiveLesson::refresh() {
    if (!machine || !ui || !world_) return;
    ++refreshes;
    const SeaTrade* t = trade();
    const bool sell = selling();
    // An open trade screen hides the lesson unless it is the very shop page the sale step needs.
    const bool busy = t && t->is_busy() && !sell;
    const eng::SceneTree* tr = tree();
    if (!machine->active || busy || covered() || world_->voyage.menu_active || (tr && tr->paused)) {
        hide_panel();
        return;
    }
    ui->show();
    const float k = layer_scale();
    scale = {k, k};
    const int step = machine->step;
    // The sale step can begin while the fishing view is still open, and then the heading asks the
    // player to leave it first.
    if (step == LessonMachine::SALE_STEP && world_->fishing)
        heading->set_text("目标 8 / 8 · 退出垂钓");
    else
        heading->set_text(eng::format("目标 %d / 8 · %s", int64_t(step + 1), LessonMachine::TITLES[size_t(step)]));
    copy->set_text(instructions());
    // Both start hidden on each refresh and come back only if the target chosen below calls for
    // them, so nothing stays from the step before.
    sale_entry_button->hide();
    highlight->hide();

    FishingStudio* v = view();
    HaloSituation hs;
    hs.step = step;
    hs.fishing = world_->fishing;
    hs.selling = sell;
    hs.delivery_ready = links_.delivery_ready && links_.delivery_ready();
    hs.near_sale_shop = near_sale_shop();
    eng::Control* cursor = links_.shop_cursor ? links_.shop_cursor(sale_shop_index()) : nullptr;
    // A cursor that exists but lies off screen counts as absent, and the card's own button is
    // offered in its place.
    hs.shop_cursor_shown = on_screen(cursor);
    hs.fishing_allowed = !links_.restriction || links_.restriction(world_->boat_position()).empty();
    // `sell` is true only with a live trade panel, so testing it first guards the pointers after
    // it.
    hs.sale_tab = sell && t->panel->current_tab_title().find("出售") != std::string::npos;
    hs.touch = touch();
    if (v) {
        hs.pointer_ui = v->controls.pointer_ui;
        hs.phase = v->session.phase;
        hs.landed = v->session.landed;
        hs.line_broken = v->session.line_broken;
    }
    const HaloTarget target = halo_target(hs);
    // Shown before place(), which adds 44 units to the card's height for it.
    if (target == HaloTarget::SALE_ENTRY && !machine->sale_shop.empty()) sale_entry_button->show();
    place(k);

    eng::Control* aim = nullptr;
    float grow = 5.0f;
    switch (target) {
        case HaloTarget::SHOP_CURSOR: aim = cursor; break;
        case HaloTarget::SALE_ENTRY: aim = sale_entry_button->is_visible() ? sale_entry_button : nullptr; break;
        case HaloTarget::CHART: aim = links_.chart_control ? links_.chart_control() : nullptr; break;
        case HaloTarget::FISH_BUTTON: aim = world_->hud.fish_button; break;
        case HaloTarget::SALE_TAB:
        case HaloTarget::SALE_BUTTON: break;  // below
        case HaloTarget::EXIT: aim = v ? v->hud.exit_button : nullptr; break;
        case HaloTarget::BAIT_MENU:
            aim = v && v->hud.setting_menus.size() > 1 ? reinterpret_cast<eng::Control*>(v->hud.setting_menus[1]) : nullptr;
            break;
        case HaloTarget::VIEW_HINT: aim = v ? v->hud.view_hint : nullptr; break;
        case HaloTarget::ACTION: aim = v ? v->hud.action : nullptr; break;
        case HaloTarget::FLOAT: aim = v ? v->hud.float_frame : nullptr; break;
        case HaloTarget::FIGHT_CUES: aim = v ? v->hud.fight_cues : nullptr; break;
        case HaloTarget::KEEP:
            // The first child of the result buttons is taken as the one to frame, so the order in
            // which that row is filled matters here.
            aim = v && v->hud.result_actions && v->hud.result_actions->child_count() > 0
                      ? dynamic_cast<eng::Control*>(v->hud.result_actions->child(0))
                      : nullptr;
            break;
        case HaloTarget::RECAST: aim = v ? v->hud.recast_hint : nullptr; break;
        case HaloTarget::PANEL: aim = panel; break;
        case HaloTarget::NONE: break;
    }
    if (target == HaloTarget::SALE_TAB && t && t->panel && t->panel->tabs) {
        eng::TabBar* tabs = t->panel->tabs;
        for (int i = 0; i < tabs->tab_count(); ++i) {
            if (tabs->tab(i).title.find("出售") == std::string::npos) continue;
            // A tab is not a control of its own, so its box is taken from the tab bar and brought
            // to the screen by the bar's transform. Only the first tab with the word in its title
            // is framed.
            const eng::Rect2 r = tabs->global_transform().xform_rect(tabs->tab_rect(i)).grow(3.0f);
            if (on_screen(tabs)) {
                highlight_aim_.reset(tabs);
                highlight->mark_scale = mark_scale_for(*tabs, k);
                highlight->set_position(r.position / k);
                highlight->set_size(r.size / k);
                highlight->show();
            }
            break;
        }
    } else if (target == HaloTarget::SALE_BUTTON && t && t->panel && t->panel->content) {
        eng::Button* first = nullptr;
        for (eng::Node* n : t->panel->content->find_children("*")) {
            auto* b = dynamic_cast<eng::Button*>(n);
            // The button must carry the sale label, be enabled and visible, and have the flag for
            // fish that the lesson may sell. The first such button wins; if none is found, the
            // halo stays off.
            if (b && b->text() == "出售" && !b->disabled() && b->meta_flag("tutorial_sale_safe") &&
                b->is_visible_in_tree()) {
                first = b;
                break;
            }
        }
        if (first && t->panel->scroll) {
            const eng::Rect2 view_rect = t->panel->scroll->global_rect();
            // The list is scrolled only when the target button or the size of the view changes.
            // Doing it on each refresh would pull the list back whenever the player scrolls.
            if (first != sale_highlight || view_rect.size.x != sale_view.x || view_rect.size.y != sale_view.y) {
                sale_highlight = first;
                sale_view = view_rect.size;
                reveal_sale_control(first);
            }
            // A button that is partly scrolled out gets no ring, since the ring would lie over
            // whatever is beside the list. A later refresh adds it once the button is fully in
            // view.
            if (inside(first->global_rect(), view_rect)) aim_halo(first, 3.0f, k);
        }
    } else {
        if (target == HaloTarget::SALE_ENTRY) grow = 3.0f;
        aim_halo(aim, grow, k);
    }
    // The tick belongs to a landed fish waiting to be kept; at the sale step the ring asks for a
    // click again.
    highlight->complete = world_->fishing && step != LessonMachine::SALE_STEP && hs.phase == Phase::RESULT && hs.landed;
    highlight->caption = highlight->complete ? "完成" : "点击这里";
}

void LiveLesson::reveal_sale_control(eng::Button* button) {
    eng::SceneTree* tr = tree();
    if (!tr || !button) return;
    // The button may be deleted before the deferred call runs, for instance when the list is
    // rebuilt. The weak handle expires with it and is tested before the pointer is used.
    std::weak_ptr<void> alive = button->lifetime();
    tr->call_deferred([this, button, alive] {
        if (alive.expired() || !machine || !machine->active) return;
        SeaTrade* t = trade();
        if (!t || !t->panel || !t->panel->is_visible_in_tree() || !t->panel->scroll) return;
        eng::ScrollContainer* list = t->panel->scroll;
        const eng::Rect2 b = list->global_rect();
        const eng::Rect2 r = button->global_rect().grow(6.0f);
        float d = 0.0f;
        // d is negative when the button starts above the view and positive when it ends below.
        // With a view from 100 to 400 and a button from 380 to 430 it is 30.
        if (r.position.y < b.position.y) d = r.position.y - b.position.y;
        else d = std::max(0.0f, r.position.y + r.size.y - (b.position.y + b.size.y));
        // The screen distance is turned into the list's own units: at a drawn scale of 0.5, those
        // 30 pixels are a scroll of 60.
        const float vertical = list->size().y > 0.0f ? b.size.y / list->size().y : 1.0f;
        if (d != 0.0f) list->set_v_scroll(list->v_scroll() + std::ceil(d / std::max(vertical, 0.01f)));
    });
}

void LiveLesson::process(double dt) {
    if (!machine) return;
    // False means that the lesson is idle or held. The refresh clock stands still then, and the
    // card is not brought back while the game is paused.
    if (!machine->frame(dt)) return;
    refresh_clock -= dt;
    // A page opened or closed over the view moves the card in that frame, not a refresh later.
    const size_t pages = world_ ? world_->hud.modals.size() : 0;
    if (refresh_clock <= 0.0 || pages != pages_seen_) {
        pages_seen_ = pages;
        refresh_clock = REFRESH_SECONDS;
        refresh();
    }
}

}  // namespace game
