/*
 * Draws the daily activity page: a points bar with four chests, a scrolling list of task cards and
 * a footer line. DailyTasks holds the state. ActivityPage polls it on a timer, compares a text
 * signature of it and restyles the cards and the bar only when that differs. Presses on a card or
 * chest come back to the page, which claims through DailyTasks or sends the player to where the
 * task is done. The day number stored at build time guards these paths, so a page from an earlier
 * day is rebuilt before anything is claimed. ActivityTrack and ActivityReward keep their own
 * animation clocks and draw themselves.
 */
#include "quests/activity_track.h"

#include <algorithm>
#include <cmath>

#include "data/economy_account.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "quests/daily_tasks.h"
#include "quests/task_hub.h"
#include "shell/handbook_icons.h"
#include "shell/touch_scroll.h"
#include "shell/trade_art.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Rect2;
using eng::Vec2;
using json = nlohmann::json;

const Color GOLD = Color::hex("#e8c165");
const Color SAGE = Color::hex("#7f9a8c");
const Color INK = Color::hex("#e9f1e8");
const Color DIM = Color::hex("#a9bcb2");
const Color PALE_GREEN = Color::hex("#b9e6c8");

// Blends towards white at the colour's own alpha, so a translucent fill stays as translucent as it
// was. darker does the same towards black.
Color lighter(const Color& c, float k) { return c.lerp(Color::white().with_alpha(c.a), k); }
Color darker(const Color& c, float k) { return c.lerp(Color::black().with_alpha(c.a), k); }

// Fast at first, then settling: halfway through the time the result is already 1 - 0.5^3 = 0.875.
double ease_out_cubic(double t) { return 1.0 - std::pow(1.0 - t, 3.0); }
// Runs from 0 to 1 but goes past 1 on the way: at t = 0.5 it gives about 1.09. Callers must accept
// values above 1.
double ease_out_back(double t) {
    const double c1 = 1.70158, c3 = c1 + 1.0;
    return 1.0 + c3 * std::pow(t - 1.0, 3.0) + c1 * std::pow(t - 1.0, 2.0);
}

// Anything but an array, such as the null of a missing key, counts as an empty list. The
// comparison is by JSON type too, so thresholds must be passed as numbers and task ids as strings.
bool listed(const json& list, const json& v) {
    return list.is_array() && std::find(list.begin(), list.end(), v) != list.end();
}

// The left border has its own width, giving a card an accent stripe. It defaults to 1 whatever
// width is, and is set after the common width, which would otherwise overwrite it.
std::shared_ptr<eng::StyleBoxFlat> box(const Color& fill, const Color& border, float width = 1.0f,
                                       float left = 1.0f) {
    auto b = TradeArt::swatch(fill, border, 8.0f);
    b->set_border_width_all(width);
    b->border_width[eng::SIDE_LEFT] = left;
    return b;
}

void style_button(eng::Button* b, const Color& fill, const Color& border, const Color& text) {
    b->add_theme_stylebox_override("normal", box(fill, border));
    b->add_theme_stylebox_override("hover", box(lighter(fill, 0.12f), border));
    b->add_theme_stylebox_override("pressed", box(darker(fill, 0.15f), border));
    b->add_theme_stylebox_override("disabled", box(fill, border));
    b->add_theme_color_override("font_color", text);
    b->add_theme_color_override("font_hover_color", text);
    b->add_theme_color_override("font_disabled_color", text);
}

// With centred set, pos.x is the middle of the text instead of its left end. Draws nothing when
// the control has no theme font.
void draw_text(eng::Canvas& c, const eng::Control& at, Vec2 pos, const std::string& text, int size,
               const Color& color, bool centred = false) {
    std::shared_ptr<eng::Font> font = at.get_theme_font();
    if (!font) return;
    if (centred) pos.x -= font->measure(text, size) * 0.5f;
    c.draw_string(*font, pos, text, size, color);
}

}  // namespace

// --- a chest ---------------------------------------------------------------------------

ActivityReward::ActivityReward(int t, int th, int c)
    : eng::Button("", eng::format("Chest%d", int64_t(th))), tier(t), threshold(th), coins(c) {
    set_flat(true);
    set_custom_minimum_size(Vec2(116, 132));
    set_size(Vec2(116, 132));
    set_cursor_shape(CursorShape::POINTING_HAND);
    // Empty boxes for all five states keep the button's own look out of the way. draw() paints the
    // chest and its hover and focus outline instead.
    auto none = std::make_shared<eng::StyleBoxEmpty>();
    for (const char* s : {"normal", "hover", "pressed", "disabled", "focus"})
        add_theme_stylebox_override(s, none);
}

// Takes the new state and decides how the lid gets there. The old claimed flag must still be in
// place for the first test, so both flags are stored only after the lid is settled. coins must be
// up to date before the call, because the tooltip is built from it here.
void ActivityReward::refresh(bool now_ready, bool now_claimed, bool animate) {
    // Only a change from unclaimed to claimed starts the opening. A negative lid_time_ means no
    // opening is running; while one runs, a further refresh leaves the lid alone so it isn't cut
    // short.
    if (now_claimed && !claimed && animate) {
        lid = 0.0;
        lid_time_ = 0.0;
    } else if (lid_time_ < 0.0) {
        lid = now_claimed ? 1.0 : 0.0;
    }
    // An unclaimed chest is shut at once, even in the middle of an opening, as when a new day
    // clears the claims.
    if (!now_claimed) lid_time_ = -1.0, lid = 0.0;
    ready = now_ready;
    claimed = now_claimed;
    const char* state = claimed ? "已领取" : ready ? "点击开启" : nullptr;
    set_tooltip_text(eng::format("%d 活跃宝箱 · 银币 ×%d\n", int64_t(threshold), int64_t(coins)) +
                     (state ? std::string(state)
                            : eng::format("达到 %d 活跃后领取", int64_t(threshold))));
}

std::string ActivityReward::caption() const {
    if (claimed) return eng::format("已领 %d 银币", int64_t(coins));
    if (ready) return eng::format("领取 %d 银币", int64_t(coins));
    return eng::format("%d 银币", int64_t(coins));
}

void ActivityReward::process(double delta) {
    clock += delta;
    if (lid_time_ >= 0.0) {
        lid_time_ += delta;
        const double t = std::min(1.0, lid_time_ / LID_SECONDS);
        // The overshoot of ease_out_back throws the lid slightly past fully open before it falls
        // back to 1.
        lid = ease_out_back(t);
        if (t >= 1.0) {
            lid = 1.0;
            lid_time_ = -1.0;
        }
    }
}

// Paints back to front: outline, glow, body, lid, ornaments, sparkles, text. Only the chest and
// its effects use base_y and so bob; the captions stand at fixed heights and stay readable.
void ActivityReward::draw(eng::Canvas& c) {
    const float w = size().x;
    const float pulse = float((std::sin(clock * 3.2) + 1.0) * 0.5);
    const float bob = ready ? float(std::sin(clock * 2.6) * 1.5) : 0.0f;
    // The clamp keeps the colour index within 0 to 3 whatever tier the chest was made with.
    Color wood = Color::hex(COLORS[size_t(std::clamp(tier, 0, 3))]);
    if (claimed) wood = darker(wood, 0.27f);
    const Color band = Color::hex("#e2bd62");
    if (is_hovered() || has_focus())
        c.draw_rect(Rect2(Vec2(2, 2), size() - Vec2(4, 4)), Color(1, 1, 1, 0.12f), false, 1.0f);
    const float cx = w * 0.5f;
    const float base_y = 72.0f + bob;
    if (ready) {
        c.draw_circle(Vec2(cx, base_y - 14.0f), 40.0f, Color(1.0f, 0.82f, 0.35f, 0.10f + 0.10f * pulse));
        c.draw_circle(Vec2(cx, base_y - 14.0f), 28.0f, Color(1.0f, 0.85f, 0.4f, 0.10f + 0.08f * pulse));
    }
    // Body in three-quarter view: front face and a darker side.
    const float bw = 52.0f, bh = 30.0f, depth = 10.0f;
    // Top left corner of the front face, moved 4 left to make room for the side. At width 116 the
    // front starts at 58 - 26 - 4 = 28 and the side ends at 28 + 52 + 10 = 90, so the whole box
    // sits about centred.
    const Vec2 fl(cx - bw * 0.5f - 4.0f, base_y - bh);
    c.draw_polygon({fl + Vec2(bw, 0), fl + Vec2(bw + depth, -depth * 0.6f), fl + Vec2(bw + depth, bh - depth * 0.6f),
                    fl + Vec2(bw, bh)},
                   {darker(wood, 0.25f)});
    c.draw_rect(Rect2(fl, Vec2(bw, bh)), wood);
    c.draw_rect(Rect2(fl + Vec2(9, 0), Vec2(5, bh)), band);
    c.draw_rect(Rect2(fl + Vec2(bw - 14, 0), Vec2(5, bh)), band);
    c.draw_rect(Rect2(fl + Vec2(bw * 0.5f - 5, 6), Vec2(10, 12)), Color::hex("#f0cf74"));
    // The lid rises and slides as it opens.
    const float lift = float(lid) * 31.0f, slide = float(lid) * 6.0f;
    // Lid origin: equal to fl when shut, 6 right and 31 up when fully open. The lid's bands and
    // ornaments are placed from ll, so they travel with it.
    const Vec2 ll = fl + Vec2(slide, -lift);
    c.draw_polygon({ll + Vec2(0, 0), ll + Vec2(bw, 0), ll + Vec2(bw + depth, -depth * 0.6f),
                    ll + Vec2(bw + depth - 4, -16), ll + Vec2(4, -14)},
                   {lighter(wood, 0.08f)});
    c.draw_rect(Rect2(ll + Vec2(9, -14), Vec2(5, 14)), band);
    c.draw_rect(Rect2(ll + Vec2(bw - 14, -14), Vec2(5, 14)), band);
    // Ornaments add up with the tier: tier 0 has none, 1 and 2 have the diamond, 3 has the diamond
    // and a crown.
    if (tier >= 1) {
        const Vec2 e = ll + Vec2(bw * 0.5f, -8);
        c.draw_polygon({e + Vec2(0, -5), e + Vec2(5, 0), e + Vec2(0, 5), e + Vec2(-5, 0)}, {band});
    }
    if (tier >= 3) {
        const Vec2 k = ll + Vec2(bw * 0.5f + 14, -9);
        c.draw_polygon({k + Vec2(-6, 4), k + Vec2(-6, -3), k + Vec2(-3, 0), k + Vec2(0, -5), k + Vec2(3, 0),
                        k + Vec2(6, -3), k + Vec2(6, 4)},
                       {band});
    }
    if (ready)
        for (int i = 0; i < 3; ++i) {
            // The 2.1 radian step between the three sparkles keeps them from twinkling together.
            // Each arm grows from 2 to 5 pixels as its opacity rises from 0.4 to 1.
            const float tw = float((std::sin(clock * 4.0 + i * 2.1) + 1.0) * 0.5);
            const Vec2 p(cx - 26.0f + 26.0f * float(i), base_y - 58.0f + float(i % 2) * 8.0f);
            const float r = 2.0f + 3.0f * tw;
            const Color g(1.0f, 0.87f, 0.45f, 0.4f + 0.6f * tw);
            c.draw_line(p - Vec2(r, 0), p + Vec2(r, 0), g, 1.5f);
            c.draw_line(p - Vec2(0, r), p + Vec2(0, r), g, 1.5f);
        }
    const Color cap = claimed ? PALE_GREEN : GOLD;
    draw_text(c, *this, Vec2(cx, 89.0f), caption(), 14, cap, true);
    draw_text(c, *this, Vec2(cx, 127.0f), std::to_string(threshold), 16, ready || claimed ? GOLD : SAGE, true);
}

// --- the bar -----------------------------------------------------------------------------

ActivityTrack::ActivityTrack() : eng::Control("ActivityTrack") {
    set_custom_minimum_size(Vec2(0, HEIGHT));
    set_mouse_filter(MouseFilter::PASS);
}

// Spreads the four milestones evenly between x = 248 and 65 short of the right edge. At width 800
// they stand at 248, 410.3, 572.7 and 735. The room on the left belongs to the title and the big
// number.
float ActivityTrack::node_x(int i, float width) {
    const float t = float(std::clamp(i, 0, 3)) / 3.0f;
    return 248.0f + (width - 65.0f - 248.0f) * t;
}

// Turns points into the x where the gold part ends, at 25 points a segment. The first segment runs
// from RAIL_START to the first node and is shorter or longer than the others, so one straight
// scale over the rail would miss the nodes. Example: 60 points give p = 2.4, so the end lies 40%
// of the way from node 1 to node 2, at 475.3 for width 800.
float ActivityTrack::lit_end(double shown, float width) {
    const double p = std::clamp(shown / 25.0, 0.0, 4.0);
    if (p < 1.0) return RAIL_START + (node_x(0, width) - RAIL_START) * float(p);
    // Full points end here; further down, p = 4 would give a fraction of 1 only thanks to the cap
    // on k.
    if (p >= 4.0) return node_x(3, width);
    const int k = std::min(3, int(std::floor(p)));
    const float a = node_x(k - 1, width), b = node_x(k, width);
    return a + (b - a) * float(p - double(k));
}

// Makes the chests, with the index serving as tier and as the key into MILESTONES and REWARDS. The
// page pointer must be set before refresh(), which does nothing without it.
void ActivityTrack::setup(ActivityPage& owner) {
    page = &owner;
    for (int i = 0; i < 4; ++i) {
        auto* chest = add_child<ActivityReward>(i, DailyTasks::MILESTONES[size_t(i)],
                                                DailyTasks::REWARDS[size_t(i)]);
        // Copied so that the handler holds the number itself, not a pointer into the chest.
        const int threshold = chest->threshold;
        chest->pressed.connect(chest, [this, threshold] {
            if (page) page->claim_chest(threshold);
        });
        chests[size_t(i)] = chest;
    }
    place_chests();
}

void ActivityTrack::place_chests() {
    // 58 is half the chest's width of 116, which centres each chest on its milestone.
    for (int i = 0; i < 4; ++i)
        if (chests[size_t(i)]) chests[size_t(i)]->set_position(Vec2(node_x(i) - 58.0f, 0.0f));
}

// Pulls points and claims from DailyTasks and starts the animations they call for. The first
// refresh shows the present state at once, so opening the page neither counts up from zero nor
// replays chests opened earlier.
void ActivityTrack::refresh() {
    DailyTasks* tasks = page && page->hub ? page->hub->daily : nullptr;
    if (!tasks) return;
    const int now = tasks->points();
    if (first_) {
        shown_points = now;
        move_time_ = -1.0;
    } else if (now != points) {
        // Starts from the value on screen, not the old total, so points gained during a move carry
        // on without a jump.
        from_ = shown_points;
        move_time_ = 0.0;
    }
    points = now;
    const json& rewards = tasks->state()["rewards"];
    for (size_t i = 0; i < chests.size(); ++i) {
        ActivityReward* chest = chests[i];
        const bool claimed = listed(rewards, json(chest->threshold));
        const std::string token = DailyTasks::chest_token(chest->threshold);
        // A claimed chest asks paid() and an open one payout(), both with the same token and
        // nominal reward. This has to come before chest->refresh(), which writes coins into the
        // tooltip.
        chest->coins = int(claimed ? tasks->paid(token, DailyTasks::REWARDS[i])
                                   : tasks->payout(token, DailyTasks::REWARDS[i]));
        chest->refresh(now >= chest->threshold && !claimed, claimed, !first_);
    }
    first_ = false;
    place_chests();
}

// A negative move_time_ means the bar is at rest. Example: from 25 to 50 points, half the time
// gives 25 + 25 * 0.875 = 46.9, drawn as 47. The end sets the exact total so no rounding is left
// over.
void ActivityTrack::process(double delta) {
    if (move_time_ < 0.0) return;
    move_time_ += delta;
    const double t = std::min(1.0, move_time_ / MOVE_SECONDS);
    shown_points = from_ + (double(points) - from_) * ease_out_cubic(t);
    if (t >= 1.0) {
        shown_points = points;
        move_time_ = -1.0;
    }
}

void ActivityTrack::draw(eng::Canvas& c) {
    const float w = size().x;
    draw_text(c, *this, Vec2(8, 26), "今日活跃", 19, INK);
    const std::string number = eng::format("%02d", int64_t(std::lround(std::clamp(shown_points, 0.0, 100.0))));
    draw_text(c, *this, Vec2(8, 80), number, 48, GOLD);
    draw_text(c, *this, Vec2(70, 80), "/ 100", 20, DIM);
    draw_text(c, *this, Vec2(8, 106), "出海走走，带点收获回来。", 13, DIM);
    const float end_x = w - 65.0f;
    c.draw_rect(Rect2(Vec2(RAIL_START, RAIL_Y - 3.0f), Vec2(end_x - RAIL_START, 6.0f)), Color::hex("#3a4a45"));
    const float lit = lit_end(shown_points, w);
    if (lit > RAIL_START)
        c.draw_rect(Rect2(Vec2(RAIL_START, RAIL_Y - 3.0f), Vec2(lit - RAIL_START, 6.0f)), GOLD);
    for (int i = 0; i < 4; ++i) {
        const Vec2 d(node_x(i), RAIL_Y);
        // Tests the animated value, so a diamond turns gold as the bar reaches it. The small
        // margin absorbs rounding in the easing.
        const Color col = shown_points + 1e-6 >= DailyTasks::MILESTONES[size_t(i)] ? GOLD : SAGE;
        c.draw_polygon({d + Vec2(0, -6), d + Vec2(6, 0), d + Vec2(0, 6), d + Vec2(-6, 0)}, {col});
    }
}

// --- the page ----------------------------------------------------------------------------

ActivityPage::ActivityPage() : eng::VBoxContainer("ActivityBoard") { set_separation(8); }

void ActivityPage::setup(TaskHub& owner) { hub = &owner; }

// Builds the page for the current day from nothing and ends with a refresh to fill in the values.
// The pointers to the former nodes are dropped first, and the signature is emptied so that the
// refresh can't take the new, blank rows for up to date. Without DailyTasks the page stays empty
// and track stays null, which makes refresh() return early.
void ActivityPage::build() {
    hub->clear(this);
    rows.clear();
    track = nullptr;
    footer = nullptr;
    signature.clear();
    feedback.clear();
    fade_ = -1.0;
    DailyTasks* tasks = hub->daily;
    if (!tasks) return;
    day = tasks->state().value("day", int64_t(-1));

    track = add_child<ActivityTrack>();
    track->setup(*this);
    auto* scroll = add_child<TouchScroll>("TaskList");
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* list = scroll->add_child<eng::VBoxContainer>("Tasks");
    list->set_h_size_flags(SIZE_EXPAND_FILL);
    list->set_separation(6);
    // A width of 0 means the hub has no size yet and counts as wide. The choice is made here once
    // and holds until the next build.
    const bool narrow = hub->size().x > 0.0f && hub->size().x < NARROW_WIDTH;
    for (size_t i = 0; i < DailyTasks::TASKS.size(); ++i) {
        // PICTURES, TITLES and GOALS are read with the same index, so their order must match
        // TASKS.
        const DailyTasks::TaskRecord& task = DailyTasks::TASKS[i];
        Row row;
        row.id = task.id;
        row.card = list->add_child<eng::PanelContainer>(std::string("Daily_") + task.id);
        row.card->set_custom_minimum_size(Vec2(0, 66));
        auto* line = row.card->add_child<eng::HBoxContainer>("Line");
        line->set_separation(12);
        auto* pic = line->add_child<eng::TextureRect>(nullptr, "Picture");
        pic->set_texture(HandbookIcons::texture(this, PICTURES[i]));
        pic->set_custom_minimum_size(Vec2(64, 46));
        pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        pic->set_v_size_flags(SIZE_SHRINK_CENTER);
        auto* words = line->add_child<eng::VBoxContainer>("Words");
        words->set_h_size_flags(SIZE_EXPAND_FILL);
        words->set_v_size_flags(SIZE_SHRINK_CENTER);
        words->set_separation(2);
        const Color title_color = INK, goal_color = DIM;
        hub->label(words, TITLES[i], 18, &title_color)->set_autowrap(false);
        hub->label(words, GOALS[i], 13, &goal_color);
        auto* progress = line->add_child<eng::VBoxContainer>("Progress");
        progress->set_custom_minimum_size(Vec2(96, 0));
        progress->set_separation(4);
        progress->set_v_size_flags(SIZE_SHRINK_CENTER);
        row.count = progress->add_child<eng::Label>("", "Count");
        row.count->set_font_size(14);
        row.count->set_font_color(INK);
        row.bar = progress->add_child<eng::ProgressBar>("Bar");
        row.bar->set_custom_minimum_size(Vec2(96, 6));
        row.bar->set_max(task.target);
        // On a narrow page (a phone held upright) the prizes sit under the progress bar, so the
        // title keeps room to read.
        row.prizes = (narrow ? static_cast<eng::Node*>(progress) : line)->add_child<eng::HBoxContainer>("Prizes");
        row.prizes->set_separation(4);
        row.prizes->set_v_size_flags(SIZE_SHRINK_CENTER);
        row.prizes->set_tooltip_text(eng::format("银币 +%d · 活跃 +25", int64_t(task.coins)));
        auto icon = [&](const char* id) {
            auto* t = row.prizes->add_child<eng::TextureRect>(nullptr, "Icon");
            t->set_texture(HandbookIcons::texture(this, id));
            t->set_custom_minimum_size(Vec2(22, 22));
            t->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
            t->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
            t->set_v_size_flags(SIZE_SHRINK_CENTER);
        };
        icon("coin");
        row.coins = row.prizes->add_child<eng::Label>("", "Coins");
        row.coins->set_font_size(15);
        row.coins->set_font_color(GOLD);
        row.coins->set_custom_minimum_size(Vec2(30, 0));
        icon("sun");
        // The 25 is fixed text here, in the tooltip above and in the claim message, and lit_end()
        // divides by it. A different number of points per task means changing all of them.
        auto* sun = row.prizes->add_child<eng::Label>("+25", "Points");
        sun->set_font_size(15);
        sun->set_font_color(GOLD);
        const std::string id = task.id;
        row.action = line->add_child<eng::Button>("", std::string("Action_") + task.id);
        row.action->set_font_size(15);
        row.action->set_custom_minimum_size(Vec2(96, 42));
        row.action->set_icon_max_width(20);
        row.action->set_v_size_flags(SIZE_SHRINK_CENTER);
        row.action->pressed.connect(row.action, [this, id] { press_task(id); });
        rows.push_back(row);
    }
    footer = add_child<eng::Label>("", "Footer");
    footer->set_font_size(13);
    footer->set_font_color(DIM);
    footer->set_autowrap(true);
    footer->set_tooltip_text(
        "北京时间每日04:00刷新，最多80银币，各存档共享领取额度。任选四项可得满活跃，八项均可完成。");
    footer->set_mouse_filter(MouseFilter::STOP);
    refresh_clock_ = REFRESH_SECONDS;
    refresh();
}

// Brings the page up to the present state, or rebuilds it when the day has changed. build() calls
// back into this method, but has stored the new day by then, so the second pass goes on to fill
// the rows.
void ActivityPage::refresh() {
    DailyTasks* tasks = hub ? hub->daily : nullptr;
    if (!tasks || !track) return;
    json& st = tasks->state();
    if (st.value("day", int64_t(-1)) != day) {
        build();
        return;
    }
    // The account is part of the signature so that a change there, with this save's own task state
    // unchanged, still renews the coin amounts.
    const std::string account = tasks->host.account ? tasks->host.account().state().dump() : "";
    const std::string sig =
        st["progress"].dump() + st["claimed"].dump() + st["rewards"].dump() + st.value("paid", json()).dump() + account;
    // Equal text means nothing shown here has changed, so fonts, icons and style boxes aren't set
    // again. Code that must force a redraw empties the signature first, as celebrate() does.
    if (sig == signature) return;
    signature = sig;
    track->refresh();
    for (Row& row : rows) {
        const DailyTasks::TaskRecord task = DailyTasks::task(row.id);
        const bool claimed = listed(st["claimed"], json(row.id));
        const int64_t progress = st["progress"].value(row.id, int64_t(0));
        // Three states follow from this, claimed first: a claimed task stays claimed whatever its
        // progress. Otherwise reaching the target offers the claim, and anything less offers the
        // way to the task.
        const bool ready = !claimed && progress >= task.target;
        row.count->set_text(claimed ? std::string("已完成")
                                    : eng::format("%d / %d", progress, int64_t(task.target)));
        row.bar->set_value(double(std::min<int64_t>(progress, task.target)));
        const std::string token = DailyTasks::task_token(row.id);
        const int64_t coins = claimed ? tasks->paid(token, task.coins) : tasks->payout(token, task.coins);
        row.coins->set_text(eng::format("+%d", coins));
        row.prizes->set_modulate(Color(1, 1, 1, claimed ? 0.5f : 1.0f));
        if (claimed) {
            row.action->set_text("已领取");
            row.action->set_disabled(true);
            row.action->set_icon(HandbookIcons::texture(this, "check"));
            style_button(row.action, Color::hex("#3c4643"), Color::hex("#56625c"), Color::hex("#c3cbc5"));
            row.card->add_theme_stylebox_override("panel", box(Color::hex("#242c2acc"), Color::hex("#3d4743")));
        } else if (ready) {
            row.action->set_text("领取");
            row.action->set_disabled(false);
            row.action->set_icon(HandbookIcons::texture(this, "gift"));
            style_button(row.action, Color::hex("#e2b85a"), Color::hex("#f6dc93"), Color::hex("#2a2110"));
            row.card->add_theme_stylebox_override("panel", box(Color::hex("#2e3a2ccc"), GOLD, 2.0f, 6.0f));
        } else {
            row.action->set_text("前往");
            row.action->set_disabled(false);
            row.action->set_icon(HandbookIcons::texture(this, "next"));
            style_button(row.action, Color::hex("#2f7a5c"), Color::hex("#5fb08a"), Color::hex("#eefaf2"));
            row.card->add_theme_stylebox_override("panel", box(Color::hex("#1a3634cc"), Color::hex("#3e6a60")));
        }
    }
    // feedback outlasts later refreshes; only build() or a press on a chest still out of reach
    // empties it.
    footer->set_text(feedback.empty() ? std::string(FOOTER) : feedback);
}

void ActivityPage::process(double delta) {
    // Hidden pages neither poll nor fade, so a message waits with its colour until the page is
    // seen again.
    if (!is_visible_in_tree()) return;
    if (fade_ >= 0.0 && footer) {
        fade_ += delta;
        const float t = float(std::min(1.0, fade_ / FADE_SECONDS));
        const Color warm = Color::hex("#ffe1a0");
        footer->set_font_color(warm.lerp(DIM, t));
        if (t >= 1.0f) fade_ = -1.0;
    }
    refresh_clock_ -= delta;
    if (refresh_clock_ > 0.0) return;
    refresh_clock_ = REFRESH_SECONDS;
    refresh();
}

// Shows a message in the footer after a claim. Emptying the signature makes refresh() write the
// footer in any case. The fade starts after refresh(), because a rebuild inside it would set fade_
// back to -1.
void ActivityPage::celebrate(const std::string& message) {
    feedback = "✓  " + message;
    signature.clear();
    refresh();
    fade_ = 0.0;
    if (footer) footer->set_font_color(Color::hex("#ffe1a0"));
}

// One button serves as claim and as signpost, and the state at the time of the press decides
// which, not the label on it.
void ActivityPage::press_task(const std::string& id) {
    DailyTasks* tasks = hub ? hub->daily : nullptr;
    if (!tasks) return;
    json& st = tasks->state();
    // The row belongs to an earlier day, so the press only renews the page and never acts on the
    // new day's task.
    if (st.value("day", int64_t(-1)) != day) {
        hub->rebuild();
        return;
    }
    if (listed(st["claimed"], json(id))) return;
    const DailyTasks::TaskRecord task = DailyTasks::task(id);
    // An empty id marks a task that isn't in the table.
    if (task.id[0] == '\0') return;
    if (st["progress"].value(id, int64_t(0)) >= task.target) {
        if (tasks->claim_task(id, day))
            celebrate(eng::format("银币 +%d     今日活跃 +25", tasks->last_paid));
        // Returns even when the claim is refused: a finished task has nowhere to send the player.
        return;
    }
    go_to(id);
}

// Tasks done out on the water close the hub first; its host and world are still read afterwards,
// so close() must leave the hub alive. A bounty only changes the tab. An id not named here does
// nothing.
void ActivityPage::go_to(const std::string& id) {
    if (id == "caught" || id == "hooked" || id == "released") {
        hub->close();
        if (hub->host.open_fish_advice) hub->host.open_fish_advice();
    } else if (id == "sold" || id == "supply") {
        hub->nearest_shop();
    } else if (id == "sail") {
        hub->close();
        if (hub->world) hub->world->show_event(SAIL_EVENT);
    } else if (id == "visit") {
        hub->unvisited_port();
    } else if (id == "bounty") {
        hub->choose_tab(TaskHub::BOUNTY_PAGE);
    }
}

// Tries the claim first and explains only when it fails. A chest already opened, or one with
// enough points whose claim was refused, gives no message.
void ActivityPage::claim_chest(int threshold) {
    DailyTasks* tasks = hub ? hub->daily : nullptr;
    if (!tasks) return;
    json& st = tasks->state();
    if (st.value("day", int64_t(-1)) != day) {
        hub->rebuild();
        return;
    }
    if (tasks->claim_reward(threshold, day)) {
        celebrate(eng::format("宝箱已开启     银币 +%d", tasks->last_paid));
        return;
    }
    const int points = tasks->points();
    if (listed(st["rewards"], json(threshold)) || points >= threshold) return;
    int coins = 0;
    for (size_t i = 0; i < DailyTasks::MILESTONES.size(); ++i)
        if (DailyTasks::MILESTONES[i] == threshold) coins = DailyTasks::REWARDS[i];
    // The hint is written straight to the footer and leaves the signature alone, so it stays until
    // the state next changes and the usual text returns. Example: at 50 points a chest at 75 asks
    // for 25 more.
    feedback.clear();
    if (footer)
        footer->set_text(eng::format("再获得 %d 活跃，就能开启这个宝箱 · 内含 %d 银币",
                                     int64_t(threshold - points), int64_t(coins)));
}

}  // namespace game
