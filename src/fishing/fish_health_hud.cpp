/*
 * Each update turns the session's phase, stamina, tension and line state into what the panel
 * shows; the session itself is only read. The constructor builds the controls, then update_state
 * settles visibility, sets the stamina bar, lets the trail bar catch up with it and fills the
 * heading and hint. The trail depends on last_health and damage_delay kept from the previous
 * update, and reset puts both, and the two bars, back to a full fish. The hint's text comes from
 * advice in the lesson and from the sparser quiet_text elsewhere.
 */
#include "fishing/fish_health_hud.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "fishing/fishing_session.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/shiny_text.h"
#include "shell/trade_art.h"

namespace game {

namespace {

constexpr double EPS = FishingSession::TIME_EPSILON;

// Asks the settings first, so the hint names the key as they report it; without settings in reach
// the engine's own name for the key is used.
std::string space_key_of(const eng::Node* node) {
    if (const GameSettings* s = GameSettings::find(node)) return s->key_name(eng::key::SPACE);
    return eng::key_name(eng::key::SPACE);
}

std::shared_ptr<eng::StyleBoxFlat> bar_box(const char* color, float alpha = 1.0f) {
    auto box = std::make_shared<eng::StyleBoxFlat>();
    box->bg_color = eng::Color::hex(color).with_alpha(alpha);
    box->set_corner_radius_all(2.0f);
    return box;
}

eng::Label* panel_label(eng::Control* parent, const char* name, int size) {
    auto* l = parent->add_child<eng::Label>("", name);
    l->set_font_size(size);
    l->set_horizontal_alignment(eng::HAlign::CENTER);
    l->set_shadow(eng::Color(0.0f, 0.0f, 0.0f, 0.75f), {1.0f, 2.0f});
    // The panel sits over bright sky as often as over the sea.
    l->set_outline(2, eng::Color(0.02f, 0.05f, 0.06f, 0.7f));
    l->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    l->set_font_color(eng::Color::hex(FishHealthHud::BASE));
    return l;
}

double escape_limit() { return FishingSession::SLACK_ESCAPE_METERS; }

}  // namespace

FishHealthHud::FishHealthHud() : eng::VBoxContainer("FishHealthHud") {
    set_visible(false);
    set_mouse_filter(MouseFilter::IGNORE);
    set_theme(TradeArt::theme());
    add_theme_constant_override("separation", 5);

    heading = panel_label(this, "Heading", 14);

    bar_stack_ = add_child<eng::Control>("Bars");
    bar_stack_->set_mouse_filter(MouseFilter::IGNORE);
    // Both bars fill the same rectangle and run from 0 to 1, so a stamina fraction goes in
    // unscaled. Only the trail bar gets a dark background: the stamina bar's is empty, otherwise
    // it would cover the trail showing past its end.
    auto make_bar = [this](const char* name, const char* fill, bool backed) {
        auto* bar = bar_stack_->add_child<eng::ProgressBar>(name);
        bar->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
        bar->set_min(0.0);
        bar->set_max(1.0);
        bar->set_value_no_signal(1.0);
        bar->show_percentage = false;
        bar->add_theme_stylebox_override("fill", bar_box(fill));
        if (backed)
            bar->add_theme_stylebox_override("background", bar_box("#0b1416", 0.78f));
        else
            bar->add_theme_stylebox_override("background", std::make_shared<eng::StyleBoxEmpty>());
        return bar;
    };
    damage = make_bar("Damage", "#e9a43a", true);
    health = make_bar("Health", "#e0453c", false);

    hint = panel_label(this, "Hint", 14);
    hint->set_autowrap(true);
    tension_damage = panel_label(this, "TensionDamage", 13);
    tension_damage->set_font_color(eng::Color::hex(CALM));
    apply_touch_layout();
}

void FishHealthHud::enter_tree() {
    eng::VBoxContainer::enter_tree();
    // A value set beforehand survives the "or". The layout has to be applied again because the
    // constructor ran it while touch still had its default of false.
    touch = touch || MobileControls::touch_mode(this);
    apply_touch_layout();
}

void FishHealthHud::apply_touch_layout() {
    heading->set_font_size(touch ? 20 : 14);
    bar_stack_->set_custom_minimum_size({0.0f, touch ? 10.0f : 7.0f});
}

void FishHealthHud::reset() {
    health->set_value_no_signal(1.0);
    damage->set_value_no_signal(1.0);
    last_health = 1.0;
    damage_delay = 0.0;
}

void FishHealthHud::set_color(eng::Label* label, const char* color) {
    const eng::Color c = eng::Color::hex(color);
    // Skips the override when the label already has this colour, since update_state calls this on
    // each shown update; the counter therefore counts real changes only.
    if (label->get_theme_color("font_color") == c) return;
    label->set_font_color(c);
    ++color_writes_;
}

// The first matching test returns, so the order of the tests is the priority. With tension above
// LINE_DANGER and line_edge_time at 0.5, for example, the tension warning wins and the line-end
// warning waits. Moving a test changes what the player is told when several conditions hold at
// once.
FishHealthHud::Advice FishHealthHud::advice(const FishingSession& s, bool touch,
                                            const std::string& space_key) {
    const std::string hold_reel =
        touch ? std::string("按住右下「收线」") : eng::format("按住 %s / 左键收线", space_key);
    const double limit = escape_limit();
    if (s.phase == Phase::LAND)
        return {s.finisher == Finisher::POWER ? "强力甩竿！" : "提鱼出水", BASE};
    if (s.phase == Phase::HOOK) return {hold_reel, BASE};
    if (s.landing_pending)
        return {eng::format("按住收线 · 拉近至 %.0f 米提鱼", s.haul_in_distance()), BASE};
    if (s.tension > FishingSession::LINE_DANGER) {
        // Tension can still be high after half a second of slack; telling the player to stop
        // reeling would then be pointless, so the advice turns to the drag setting.
        if (s.slack_time > 0.5) return {"已松线 · 调低泄力，留意余线", WARNING};
        return {s.integrity < 0.3 ? "即将断线 · 停止收线" : "张力过高 · 停止收线", WARNING};
    }
    if (s.line_edge_time > 0.3) {
        return {s.gear < 3 ? "余线将尽 · 及时收线，下次换更长的竿" : "余线将尽 · 及时收线，抛竿留缓冲",
                WARNING};
    }
    if (s.slack_escape_distance > 0.05) {
        if (s.slack_recovering)
            return {eng::format("外跑 %.1f / %.0f m ↓", s.slack_escape_distance, limit), GOOD};
        // The warning colour starts at seven tenths of the escape limit. EPS keeps a distance
        // meant to sit exactly on that mark from missing it through rounding.
        const bool far = s.slack_escape_distance >= 0.7 * limit - EPS;
        return {eng::format("外跑 %.1f / %.0f m · 收线", s.slack_escape_distance, limit),
                far ? WARNING : BASE};
    }
    // Needs a weakened fish within 0.6 of the landing distance and a power roll not yet made; once
    // power_roll_done is set, the later tests decide.
    if (s.stamina < FishingSession::POWER_HEALTH &&
        s.distance <= s.haul_in_distance() + 0.6 + EPS && !s.power_roll_done)
        return {"强力甩竿机会 · 持续收线", CHANCE};
    // The wind-up is tested before slack, so a player who has already let the line go slack still
    // sees which move is coming.
    if (s.move_windup > 0.0) {
        if (s.frontier_buffer_active) return {"稳契缓冲 · 松线减负 25%", BASE};
        return {s.move == Move::DIVE ? "下潜 · 松线" : "冲刺 · 松线", BASE};
    }
    if (s.slack_time > 0.5) return {"松弛 · 收线", BASE};
    if (s.frontier_buffer_active) return {"稳契缓冲 · 松线减负 25%", BUFFER};
    if (s.direction_match > 0.35)
        return {s.follow_damage_multiplier() > 1.0 ? "龙魂跟竿 · 双倍伤害" : "跟竿成功", GOOD};
    // Empty text on purpose: while there is a direction hint but no good match, the generic
    // reeling line is held back.
    if (std::abs(s.direction_hint) > 0.1) return {"", BASE};
    return {hold_reel, BASE};
}

std::string FishHealthHud::quiet_text(const FishingSession& s) {
    const double limit = escape_limit();
    // Same 0.3 threshold as in advice, so both modes report the end of the line at the same
    // moment.
    if (s.line_edge_time > 0.3) return "余线将尽";
    if (s.slack_escape_distance > 0.65 * limit)
        return eng::format("外跑 %.1f / %.0f m", s.slack_escape_distance, limit);
    return {};
}

void FishHealthHud::update_state(const FishingSession& s, double delta) {
    // Shown through the hook, the fight and the landing only.
    const bool shown = s.phase == Phase::HOOK || s.phase == Phase::FIGHT || s.phase == Phase::LAND;
    if (is_visible() != shown) set_visible(shown);
    // Nothing below runs while hidden, so the trail and its delay stay frozen until the panel is
    // shown again.
    if (!shown) return;

    // Tension and damage line.
    const bool fight = s.phase == Phase::FIGHT;
    if (fight) {
        const double t = std::clamp(s.tension, 0.0, 1.0);
        // The three multipliers are combined into the one figure shown. The reel level is counted
        // from 0 and displayed from 1.
        const double mult =
            s.tension_damage_multiplier() * s.line_damage_multiplier() * s.follow_damage_multiplier();
        tension_damage->set_text(eng::format("张力 %d%% · 线轮 %d · 伤害 ×%.2f",
                                             int(std::lround(t * 100.0)), s.line_reel_level + 1,
                                             mult));
        set_color(tension_damage, s.tension > FishingSession::LINE_DANGER ? WARNING : CALM);
    }
    bool tension_shown = fight;

    // Stamina and its trail.
    const double v = std::clamp(s.stamina, 0.0, 1.0);
    // Each further loss restarts the delay, so a run of quick hits keeps the trail at its slow
    // rate until the fish stops losing stamina.
    if (v < last_health) damage_delay = TRAIL_DELAY;
    damage_delay = std::max(0.0, damage_delay - delta);
    if (damage_delay < EPS) damage_delay = 0.0;
    health->set_value_no_signal(v);
    // The trail creeps during the delay and hurries after it. With stamina falling from 1.0 to 0.7
    // and a delta of 0.1, the delay drops from 0.22 to 0.12 and the trail moves to 0.986; once the
    // delay reaches zero, the same step takes off 0.065.
    const double rate = damage_delay > 0.0 ? TRAIL_SLOW : TRAIL_FAST;
    double trail = damage->value();
    trail -= std::clamp(trail - v, -rate * delta, rate * delta);
    // The trail never sits below the stamina bar, so when stamina recovers past it, it jumps up at
    // once.
    damage->set_value_no_signal(std::max(trail, v));
    last_health = v;

    // Heading.
    const int percent = int(std::ceil(v * 100.0 - 1e-9));
    heading->set_text(eng::format("%s · %d%%", s.shiny ? "✦ 炫彩鱼" : "鱼", percent));
    ShinyText::apply(heading, s.shiny, eng::Color::hex(BASE));

    // Advice.
    const Advice a = advice(s, touch, space_key_of(this));
    set_color(hint, a.color);
    if (tutorial) {
        hint->set_text(a.text);
        if (!hint->is_visible()) hint->show();
    } else {
        // Outside the lesson the tension line stays hidden even during the fight, though its text
        // is kept current above.
        tension_shown = false;
        const std::string quiet = quiet_text(s);
        hint->set_text(quiet);
        if (hint->is_visible() == quiet.empty()) hint->set_visible(!quiet.empty());
    }
    if (tension_damage->is_visible() != tension_shown) tension_damage->set_visible(tension_shown);
}

}  // namespace game
