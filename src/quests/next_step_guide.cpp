/*
 * Decides what the player should do next and points at it on screen. The NextStepGuide functions
 * turn a snapshot of the game's state, Inputs, into at most one GuidanceObjective and a card
 * title, without changing the game. TaskGuidance takes a new snapshot on refresh, frames the
 * control that serves the objective with a halo and asks for the card; a click on the card takes
 * another snapshot and acts on it. Overlay placement then moves the card and captions or makes
 * them wait. setup must run before step, which uses the root and the card it creates.
 */
#include "quests/next_step_guide.h"

#include <algorithm>
#include <cmath>

#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/log.h"
#include "engine/ui/all.h"
#include "fishing/fight_cues.h"
#include "fishing/fishing_studio.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/conversation_stories.h"
#include "quests/quest_panel.h"
#include "quests/task_hub.h"
#include "shell/sailing_ui_art.h"
#include "shell/trade_art.h"
#include "trade/npc_bonds.h"
#include "trade/sea_trade.h"
#include "world/overlay_placement.h"
#include "world/world.h"

namespace game {

namespace NextStepGuide {

namespace {
bool has_talked(const Inputs& in, const char* id) {
    return std::find(in.talked.begin(), in.talked.end(), id) != in.talked.end();
}
// The search restarts at the beginning, so a match formed by an erasure goes too: removing "ab"
// from "aabb" leaves "ab", then nothing. The text to remove must not be empty, since an empty one
// is found forever.
void erase_all(std::string& s, const std::string& what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what)) s.erase(at, what.size());
}
}  // namespace

// An index outside the residents gives no objective. Resident 0 is met at the home berth, resident
// 5 at shop 0, the others at the shop of their own number. `ready` marks something to hand over
// and changes the icon to a coin.
std::optional<GuidanceObjective> person(int index, const std::string& title, bool ready) {
    if (index < 0 || index >= NpcBonds::PEOPLE) return std::nullopt;
    GuidanceObjective g;
    // The fog harbour's resident stands at its shop, not at a dock of her own.
    g.center = index == 0 ? home_island::BERTH
                          : TradeCatalog::SHOPS[size_t(index == 5 ? 0 : index)].approach;
    g.center.y = 0.0f;
    g.radius = 7.0;
    g.title = title;
    g.resident = index;
    g.ready = ready;
    g.icon = ready ? "coin" : "map";
    return g;
}

// The height is dropped, as for the other objectives. The radius of 24 is a default that order
// replaces with the spot's own.
GuidanceObjective water(const glm::vec3& point, const std::string& title) {
    GuidanceObjective g;
    g.center = {point.x, 0.0f, point.z};
    g.radius = 24.0;
    g.water = true;
    g.title = title;
    g.icon = "fish";
    return g;
}

GuidanceObjective shop(int index, const std::string& title) {
    GuidanceObjective g;
    // Unlike person, a bad index still yields an objective: -1 becomes shop 0, and one past the
    // end becomes the last shop.
    index = std::clamp(index, 0, int(TradeCatalog::SHOPS.size()) - 1);
    g.center = TradeCatalog::SHOPS[size_t(index)].approach;
    g.center.y = 0.0f;
    g.radius = 7.0;
    g.title = title;
    g.shop = index;
    g.icon = "coin";
    return g;
}

// Goods in hand outrank the search for them. For an order of 3, owning 3 sends the player back to
// the resident; owning 2 leads to the fishing spot for fish or to the island's shop for other
// goods. A fish order without a known spot has no objective.
std::optional<GuidanceObjective> order(const Order& q) {
    if (q.owned >= q.amount)
        return person(q.island, std::string("返回交付 · ") + NpcBonds::NAMES[size_t(std::clamp(q.island, 0, 5))], true);
    if (q.fish) {
        if (!q.spot) return std::nullopt;
        GuidanceObjective g = water(*q.spot, "任务钓点");
        g.radius = q.spot_radius;
        g.fish = q.item;
        return g;
    }
    return shop(q.island, "购买委托物资");
}

bool delivery_ready(const Inputs& in) { return in.order && in.order->owned >= in.order->amount; }

// The hint about what comes next waits while a lesson runs or a delivery can be handed in; it
// stays pending meanwhile.
bool next_steps_due(const Inputs& in) { return in.next_steps_pending && !in.lesson_active && !delivery_ready(in); }

std::optional<GuidanceObjective> main_goal(const Inputs& in) {
    // A chapter that can be completed has no place to go: its reward is taken from the diary,
    // which card_title and perform_next handle on their own.
    if (!in.chapter_accepted || in.chapter_can_complete || in.chapter >= 8) return std::nullopt;
    switch (in.chapter) {
        case 0:
        case 1:
        case 7: return person(0, "主线 · 回家找老玉米");
        case 2:
            // Chapters 2, 4, 5 and 6 have two steps, and the second takes over once the first is
            // done. In chapter 2, no fish caught leads to the practice water, and one or more
            // leads to shop 0.
            if (in.caught >= 1) return shop(0, "主线 · 出售渔获");
            return water(HOME_PRACTICE, "主线 · 钓鱼入护");
        case 3: return person(1, "主线 · 找vu准备饭局");
        case 4:
            // Until the talk with "industry" is recorded the goal is resident 2, afterwards the
            // upgrade at shop 2.
            if (has_talked(in, "industry")) return shop(2, "主线 · 安装船只升级");
            return person(2, "主线 · 找老铜");
        case 5:
            if (has_talked(in, "transit")) return water({75.0f, 0.0f, 75.0f}, "主线 · 发现不同鱼类");
            return person(3, "主线 · 找阿轨");
        case 6:
            if (has_talked(in, "reef")) return person(0, "主线 · 傍晚回家");
            return person(4, "主线 · 找梅婆");
        default: return std::nullopt;
    }
}

namespace {
// The route tag tells perform_next to hand the click to the story's own navigation instead of
// setting a waypoint.
std::optional<GuidanceObjective> main_destination(const Inputs& in) {
    std::optional<GuidanceObjective> g = main_goal(in);
    if (g) g->route = "main";
    return g;
}
// An unset hook counts as no goal. The flag lets perform_next offer the goal to host.volume_action
// first.
std::optional<GuidanceObjective> volume(const Inputs& in) {
    std::optional<GuidanceObjective> g = in.volume_goal ? in.volume_goal() : std::nullopt;
    if (g) g->volume_two = true;
    return g;
}
// The id travels with the goal because follow_side needs it when the card is clicked.
std::optional<GuidanceObjective> side(const Inputs& in, const std::string& id) {
    std::optional<GuidanceObjective> g = in.side_goal ? in.side_goal(id) : std::nullopt;
    if (g) {
        g->route = "side";
        g->side_id = id;
    }
    return g;
}
}  // namespace

// The first matching rule wins: a ready delivery, the running lesson, the first lesson, the
// player's chosen focus, then an open order, tracked volume, tracked side story and main story.
// With an order at 1 of 3 and volume tracked, the order is shown; a focus on "volume" reverses
// that, and reaching 3 of 3 puts the delivery on top whatever the focus.
std::optional<GuidanceObjective> destination(const Inputs& in) {
    // A first lesson that is due keeps guidance working even with guides switched off.
    if (!in.guides_on && !in.first_lesson_due) return std::nullopt;
    if (delivery_ready(in)) return order(*in.order);
    if (in.lesson_active) {
        // Step 7 is the sale: the shop is looked up by id, and an id that matches none falls back
        // to shop 0. Other steps lead to the lesson's waypoint.
        if (in.lesson_step == 7) {
            for (size_t i = 0; i < TradeCatalog::SHOPS.size(); ++i)
                if (TradeCatalog::SHOPS[i].id == in.lesson_sale_shop)
                    return shop(int(i), "教学 · " + std::string(TradeCatalog::SHOPS[i].title) + "卖鱼");
            return shop(0, "教学 · 商店卖鱼");
        }
        return water(in.lesson_waypoint, "教学 · 开阔水面");
    }
    if (in.first_lesson_due) {
        // Read without a check, which relies on index 0 being a valid resident.
        std::optional<GuidanceObjective> g = person(0, "老玉米 · 新手教学");
        g->onboarding = true;
        g->icon.clear();
        return g;
    }
    // A focus on the main story counts only for the chapter it was set in. Once a focus applies,
    // its answer is final even when empty: a chapter ready to complete gives no destination here,
    // and an open order is not tried instead.
    if (in.focus_route == "main" && in.focus_chapter == in.chapter && in.chapter_accepted)
        return main_destination(in);
    if (in.focus_route == "volume" && in.volume_tracked) return volume(in);
    if (in.focus_route == "side" && in.side_focus_open) return side(in, in.focus_id);
    if (in.order) return order(*in.order);
    if (in.volume_tracked) return volume(in);
    if (!in.side_tracked.empty()) return side(in, in.side_tracked);
    return main_destination(in);
}

// The checks run in the same order of urgency as destination, with the chapter reward, which has
// no place of its own, in between.
std::string card_title(const Inputs& in, const std::optional<GuidanceObjective>& goal) {
    std::string title;
    if (delivery_ready(in)) title = "物品齐了 · 回去交付";
    else if (in.first_lesson_due) title = "找老玉米 · 学会钓鱼";
    else if (in.chapter_accepted && in.chapter_can_complete) title = "打开日记 · 领取本章奖励";
    else if (goal) {
        title = goal->title;
        erase_all(title, "剧情 · ");
    } else title = "接下来做什么？";
    // Comes last on purpose: any goal on the water replaces the title chosen above, including that
    // of a finished chapter.
    if (goal && goal->water) title = "前往钓点 · 钓到后入护";
    return title;
}

}  // namespace NextStepGuide

// --- the halo ----------------------------------------------------------------------------

GuidanceHalo::GuidanceHalo() : eng::Control("GuidanceHalo") {
    // The halo lies over the control it frames, so it must let clicks and focus pass through to
    // it.
    set_mouse_filter(MouseFilter::IGNORE);
    set_focus_mode(FocusMode::NONE);
    add_theme_stylebox_override("panel", std::make_shared<eng::StyleBoxEmpty>());
}

// Without a font the width is estimated at 14 pixels per three bytes, the UTF-8 size of a common
// Chinese character: four of them, 12 bytes, give 56. The shift from overlay placement is not
// included.
eng::Rect2 GuidanceHalo::caption_rect() const {
    std::shared_ptr<eng::Font> font = get_theme_font();
    return tag_rect(font ? caption_width_.of(font, caption, 14) : 14.0f * float(caption.size()) / 3.0f);
}

// Works in the halo's own coordinates, with 8 pixels of padding at either side of the text. The
// edge tests convert to screen coordinates, because only those tell whether the tag would leave
// the window.
eng::Rect2 GuidanceHalo::tag_rect(float text_width) const {
    const float w = text_width + 16.0f;
    const eng::Vec2 s = size();
    if (tag_beside) {
        const float left = -w - 6.0f;
        if (global_transform().xform(eng::Vec2(left, 0.0f)).x >= 4.0f)
            return eng::Rect2(eng::Vec2(left, std::round((s.y - 24.0f) * 0.5f)), eng::Vec2(w, 24.0f));
        // No room at the screen's edge: under the frame, over the row's footnote at most.
        return eng::Rect2(eng::Vec2(0.0f, s.y + 6.0f), eng::Vec2(w, 24.0f));
    }
    // Right-aligned, left of the badge on the frame's corner.
    float x = std::max(0.0f, s.x - w - 18.0f);
    float y = -28.0f;
    // The tag normally ends 4 pixels above the frame; when its top would come within 4 pixels of
    // the screen's edge it goes below instead.
    if (global_transform().xform(eng::Vec2(0.0f, y)).y < 4.0f) y = s.y + 6.0f;
    return eng::Rect2(eng::Vec2(x, y), eng::Vec2(w, 24.0f));
}

void GuidanceHalo::process(double delta) {
    // A hidden halo keeps its phase, so the pulse resumes where it stopped.
    if (is_visible()) clock += delta;
}

void GuidanceHalo::draw(eng::Canvas& c) {
    const float pulse = float((std::sin(2.8 * clock) + 1.0) * 0.5);
    const eng::Color base = eng::Color::hex(complete ? "#91edc2" : "#f4d38d");
    const eng::Vec2 s = size();
    const float grow[3] = {6.0f, 3.0f, 0.0f};
    // Two wide, faint frames make the pulsing glow, and the last one, drawn on the control's edge,
    // is the steady line.
    for (int i = 0; i < 3; ++i) {
        const float g = grow[i];
        const float width = i < 2 ? 5.0f : 2.0f;
        const float alpha = i < 2 ? 0.07f + 0.05f * pulse : 0.75f;
        eng::StyleBoxFlat frame;
        frame.draw_center = false;
        frame.border_color = base.with_alpha(alpha);
        frame.set_border_width_all(width);
        frame.set_corner_radius_all(12.0f);
        frame.draw(c, eng::Rect2(eng::Vec2(-g), s + eng::Vec2(2.0f * g)));
    }
    // The badge sits out on the frame's corner, off the framed control's own text.
    const eng::Vec2 badge(s.x + 5.0f, -5.0f);
    c.draw_circle(badge, 10.0f, eng::Color::hex("#183c36"));
    c.draw_arc(badge, 11.0f + 2.0f * pulse, 0.0f, 6.2832f, 32, base.with_alpha(0.35f + 0.35f * pulse), 2.0f);
    // A tick stands for something to collect, an exclamation mark for something to do.
    if (complete) {
        c.draw_polyline({badge + eng::Vec2(-5, 0), badge + eng::Vec2(-1, 4), badge + eng::Vec2(6, -4)}, base, 2.5f);
    } else {
        c.draw_line(badge + eng::Vec2(0, -6), badge + eng::Vec2(0, 2), base, 2.5f);
        c.draw_circle(badge + eng::Vec2(0, 6), 1.6f, base);
    }
    std::shared_ptr<eng::Font> font = get_theme_font();
    // A caption that has to wait leaves the frame and badge in place, so the control stays marked.
    if (!font || caption_waiting) return;
    eng::Rect2 tag = caption_rect();
    tag.position += caption_shift;
    c.draw_rounded_rect(tag, eng::Color::hex("#183c36").with_alpha(0.96f), 6.0f);
    c.draw_string(*font, tag.position + eng::Vec2(8.0f, 17.0f), caption, 14, base);
}

// --- the guidance layer ------------------------------------------------------------------

TaskGuidance::TaskGuidance() : eng::CanvasLayer(LAYER, "TaskGuidance") {}
TaskGuidance::~TaskGuidance() = default;

void TaskGuidance::setup(World& w, SeaTrade* trade_controller, CommissionController* commissions,
                         ConversationRouter* router, TaskHub* task_hub, Host hooks) {
    world = &w;
    trade = trade_controller;
    quests = commissions;
    talk = router;
    hub = task_hub;
    host = std::move(hooks);
    root = add_child<eng::Control>("GuidanceRoot");
    root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    root->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    root->set_theme(TradeArt::theme());
    next_card = root->add_child<eng::Button>("", "NextStepCard");
    next_card->set_font_size(16);
    next_card->alignment = eng::HAlign::LEFT;
    next_card->set_clip_text(true);
    next_card->set_icon(SailingUiArt::icon("quest"));
    next_card->set_icon_max_width(26);
    next_card->set_tooltip_text("点击前往目标或查看当前行动；右上指引可重看全部玩法");
    next_card->add_theme_stylebox_override(
        "normal", TradeArt::swatch(eng::Color::hex("#173a36e8"), eng::Color::hex("#8fd3b0"), 10.0f));
    next_card->add_theme_stylebox_override(
        "hover", TradeArt::swatch(eng::Color::hex("#1f4a44f0"), eng::Color::hex("#c9f2d8"), 10.0f));
    next_card->pressed.connect(next_card, [this] { perform_next(); });
    next_card->hide();
    // A fixed pool, reused on every refresh: halos[i] belongs to targets[i], and the pool's size
    // limits how many controls can be framed at once.
    for (auto& h : halos) {
        h = root->add_child<GuidanceHalo>();
        h->hide();
    }
    // Comes last because the callbacks it registers use the root, the card and the halos.
    register_overlays();
}

NextStepGuide::Inputs TaskGuidance::inputs() const {
    return host.inputs ? host.inputs() : NextStepGuide::Inputs{};
}

std::optional<GuidanceObjective> TaskGuidance::destination() const { return NextStepGuide::destination(inputs()); }

// Reuses the goal that refresh worked out in this same frame, even if it was "none", and computes
// it anew otherwise. Before the first use in a frame, or after a refresh that stopped early, the
// stored frame number does not match.
std::optional<GuidanceObjective> TaskGuidance::step_destination() const {
    if (tree() && tree()->frame() == step_frame_) return step_goal_;
    return destination();
}

bool TaskGuidance::delivery_ready() const { return NextStepGuide::delivery_ready(inputs()); }

// The control's rectangle in screen pixels, or nothing unless it is wholly visible. A row partly
// scrolled out of a clipping parent gets no frame, since the halo is not clipped and would hang
// over the parent's edge. Half a pixel is tolerated: a right edge at 400.4 fits a parent ending at
// 400, one at 401 does not. FightCues names its own rectangle to frame.
std::optional<eng::Rect2> TaskGuidance::framed_rect(const eng::Control& control, eng::Vec2 screen) {
    eng::Rect2 r = control.global_rect();
    if (const auto* cues = dynamic_cast<const FightCues*>(&control)) r = cues->guidance_rect();
    auto inside = [](const eng::Rect2& outer, const eng::Rect2& inner) {
        return inner.position.x >= outer.position.x - 0.5f && inner.position.y >= outer.position.y - 0.5f &&
               inner.position.x + inner.size.x <= outer.position.x + outer.size.x + 0.5f &&
               inner.position.y + inner.size.y <= outer.position.y + outer.size.y + 0.5f;
    };
    for (const eng::Control* up = control.parent_control(); up; up = up->parent_control())
        if (up->clip_contents() && !inside(up->global_rect(), r)) return std::nullopt;
    if (!inside(eng::Rect2(eng::Vec2(0.0f), screen), r)) return std::nullopt;
    return r;
}

// Takes the next free halo for a control, or returns false and takes none when the control is
// null, hidden, disabled, cut off, or the pool is used up. Callers may therefore pass a null hook
// result straight in.
bool TaskGuidance::frame(eng::Control* control, bool ready) {
    if (!control || targets.size() >= halos.size()) return false;
    if (!control->is_visible_in_tree()) return false;
    auto* button = dynamic_cast<eng::BaseButton*>(control);
    if (button && button->disabled()) return false;
    // The root's size is in layer pixels; times its scale it is the screen size framed_rect
    // compares with.
    const float k = root->scale().x > 0.0f ? root->scale().x : 1.0f;
    const std::optional<eng::Rect2> r = framed_rect(*control, root->size() * k);
    if (!r) return false;
    GuidanceHalo* h = halos[targets.size()];
    targets.push_back(control);
    h->complete = ready;
    // Reset because halos are reused; a caller that wants the tag at the side sets it after frame
    // succeeds.
    h->tag_beside = false;
    h->caption = button ? (ready ? "点击领取" : "点击这里") : "看这里";
    fit(*h, *control, *r);
    h->show();
    return true;
}

void TaskGuidance::fit(GuidanceHalo& h, const eng::Control& control, const eng::Rect2& r) const {
    // The halo lives in the layer's scaled pixels, the rectangle is the screen's; the frame,
    // badge and caption take the framed control's own scale, not the layer's.
    const float k = root->scale().x > 0.0f ? root->scale().x : 1.0f;
    const eng::Rect2 own = control.global_rect();
    const float target_k = control.size().x > 0.0f ? std::max(0.5f, own.size.x / control.size().x) : k;
    const float s = target_k / k;
    h.set_scale(eng::Vec2(s));
    // Example with layer scale 2 and a control drawn at scale 1, at (100, 60) and 200 by 40: s is
    // 0.5, the halo goes to (48, 28) with size 208 by 48. On screen that starts at (96, 56) and
    // measures 208 by 48, so 4 pixels stand out on every side.
    h.set_position(r.position / k - eng::Vec2(4.0f * s));
    h.set_size(r.size / target_k + eng::Vec2(8.0f));
}

void TaskGuidance::register_overlays() {
    OverlayPlacement* overlays = world ? OverlayPlacement::of(*world) : nullptr;
    // Without overlay placement the card and captions simply keep the places given by place_card
    // and tag_rect.
    if (!overlays) return;
    using P = OverlayPlacement;
    // The first callback says where the card would like to be, or nothing when the last refresh
    // did not ask for it; the second applies the decision, which may hide the card for now.
    overlays->add(this, "next_card", P::NEXT_CARD,
                  [this]() -> std::optional<P::Wish> {
                      if (!card_wanted || !root->is_visible_in_tree()) return std::nullopt;
                      P::Wish w;
                      w.rect = P::screen_rect(*next_card);
                      w.may = P::MOVE | P::WAIT;
                      return w;
                  },
                  [this](const P::Placed& p) {
                      next_card->set_visible(p.shown);
                      P::move_to(*next_card, p);
                  });
    for (size_t i = 0; i < halos.size(); ++i)
        overlays->add(this, "halo_caption_" + std::to_string(i), P::CAPTION,
                      [this, i]() -> std::optional<P::Wish> {
                          GuidanceHalo* h = halos[i];
                          // Cleared before measuring, so the shift of the last pass neither adds
                          // up nor lingers on a caption that makes no request this time.
                          h->caption_shift = eng::Vec2(0.0f);
                          h->caption_waiting = false;
                          if (!h->is_visible_in_tree() || i >= targets.size() || !targets[i]) return std::nullopt;
                          // A framed marker the pass made wait takes its halo with it.
                          if (!targets[i]->is_visible_in_tree()) {
                              h->hide();
                              return std::nullopt;
                          }
                          // A panel fading in brings its halo with it, not before it.
                          float seen = 1.0f;
                          for (const eng::Control* c = targets[i]; c; c = c->parent_control()) seen *= c->modulate().a;
                          if (h->modulate().a != seen) h->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, seen));
                          // The framed control may have been moved by the pass: the halo follows.
                          const float k = root->scale().x > 0.0f ? root->scale().x : 1.0f;
                          // If the control can no longer be framed whole, the halo keeps its last
                          // fit until the next refresh decides.
                          if (const auto r = framed_rect(*targets[i], root->size() * k)) fit(*h, *targets[i], *r);
                          P::Wish w;
                          const eng::Rect2 tag = h->caption_rect();
                          const eng::Transform2D t = h->global_transform();
                          w.rect = t.xform_rect(tag);
                          w.target = h->global_rect();
                          w.keep_clear = P::panel_text(*targets[i], w.target);
                          w.may = P::MOVE | P::WAIT;
                          w.reach = 110.0f;
                          return w;
                      },
                      [this, i](const P::Placed& p) {
                          GuidanceHalo* h = halos[i];
                          h->caption_waiting = !p.shown;
                          if (!p.shown) return;
                          const eng::Vec2 want = h->global_transform().xform(h->caption_rect().position);
                          // Both points are taken into the halo's coordinates first, because draw
                          // adds the shift there. With the halo drawn at scale 2, a tag moved 30
                          // screen pixels gets a shift of 15.
                          h->caption_shift = h->to_local(p.rect.position) - h->to_local(want);
                      });
}

void TaskGuidance::step(double delta) {
    clock_ -= delta;
    // The battery saver limits the work to about one refresh per 0.1 s: at ticks of 0.04 s every
    // third one gets through. A delta of 0 always refreshes. Skipped ticks leave the card and
    // halos as they were.
    if (host.battery_saver && host.battery_saver() && delta > 0.0) {
        if (clock_ > 0.0) return;
        clock_ = 0.1;
    }
    // Withdrawn before every refresh, so any early return in there also takes the card away.
    card_wanted = false;
    // Grows with large windows as the HUD does, so the card and captions keep their size.
    const eng::Vec2 view = root->parent_area_size();
    if (view.x > 0.0f && view.y > 0.0f) {
        // Never below 1, so small windows do not shrink the layer. Position and size undo the
        // scale: at k = 2 a view 2560 wide gets a root 1280 wide, which covers it again.
        const float k = std::max(1.0f, TradeArt::content_scale(view));
        // Fitted again only when the window or the scale moved it (each fit lays the layer out).
        if (!root_fitted_ || root->scale() != eng::Vec2(k) || root->position() != eng::Vec2(0.0f) ||
            root->size() != view / k) {
            root->set_anchors_preset(eng::LayoutPreset::TOP_LEFT);
            root->set_scale(eng::Vec2(k));
            root->set_position(eng::Vec2(0.0f));
            root->set_size(view / k);
            root_fitted_ = true;
        }
    }
    refresh();
    if (next_card->is_visible() != card_wanted) next_card->set_visible(card_wanted);
}

// Rebuilds the guidance from nothing: old frames go first, then each condition that makes pointing
// unwelcome ends the refresh with none. What is left is handled by place: conversation panel,
// fishing view, then the sailing HUD.
void TaskGuidance::refresh() {
    targets.clear();
    for (GuidanceHalo* h : halos) h->hide();
    // No real frame has this number, so after an early return step_destination computes a goal
    // instead of handing out an old one.
    step_frame_ = UINT64_MAX;
    if (!world) return;
    // A hook that is not set counts as "no".
    const auto asked = [](const std::function<bool()>& f) { return f && f(); };
    if (world->voyage.menu_active || asked(host.paused) || asked(host.opening) || asked(host.toolbar_expanded))
        return;
    const NextStepGuide::Inputs in = inputs();
    const std::optional<GuidanceObjective> goal = NextStepGuide::destination(in);
    if (tree()) {
        // Stored before the remaining checks, because the goal is valid for step_destination even
        // when nothing is framed.
        step_goal_ = goal;
        step_frame_ = tree()->frame();
    }
    const bool lesson_page = talk && talk->panel_open() && talk->tutorial_page >= 0;
    const bool hint_due = NextStepGuide::next_steps_due(in);
    const bool busy = host.busy ? host.busy() : trade && trade->is_busy();
    // With guides off, three things still get through: a due first lesson, an open lesson page,
    // and the hint about next steps while the player is neither busy nor fishing.
    if (!in.guides_on && !in.first_lesson_due && !lesson_page && !(hint_due && !busy && !world->fishing)) return;
    // The lesson rings its own step; a ready delivery outranks it while the rod is stowed.
    const bool lesson_rings = asked(host.lesson_shown) && (world->fishing || !NextStepGuide::delivery_ready(in));
    if (asked(host.guide_active) || lesson_rings || asked(host.chart_expanded) || asked(host.handbook_open)) return;
    // An open conversation gets at most one frame, on its own buttons, and ends the refresh; HUD
    // controls behind it are not pointed at.
    if (talk && talk->panel_open()) {
        QuestPanel* panel = talk->panel;
        // The page's last line of text stands right above the command row.
        if (panel && panel->lesson_start) {
            // frame has just added the target, so its halo is the one at targets.size() - 1.
            if (frame(panel->lesson_start, false)) halos[targets.size() - 1]->tag_beside = true;
        }
        else if (panel && (!panel->content || !panel->content->find_child("QuestItem", true))) frame(panel->primary, false);
        return;
    }
    // The fishing view hides the sailing HUD and brings its own controls.
    if (!world->fishing && (!world->hud.root || !world->hud.root->is_visible())) return;
    if (busy || world->showcase_timer > 0.0) return;
    if (hub && hub->shown()) return;
    if (world->fishing) {
        FishingStudio* view = host.fishing_view ? host.fishing_view() : nullptr;
        // The fishing controls are pointed out until the first sale, and later only while an order
        // is open.
        if (!view || (!in.order && in.sold > 0)) return;
        const FishingHud& h = view->hud;
        switch (view->session.phase) {
            case Phase::READY:
            case Phase::CHARGE:
            case Phase::BITE: frame(h.action, false); break;
            case Phase::WAIT:
            case Phase::NIBBLE: frame(h.float_frame, false); break;
            case Phase::FIGHT: frame(h.fight_cues, false); break;
            case Phase::RESULT:
                // After a landing the first result button is framed as something to collect; a
                // broken line points at the recast hint, any other end at the main action.
                if (view->session.landed && h.result_actions && h.result_actions->child_count() > 0)
                    frame(dynamic_cast<eng::Control*>(h.result_actions->child(0)), true);
                else if (view->session.line_broken) frame(h.recast_hint, false);
                else frame(h.action, false);
                break;
            default: break;
        }
        return;
    }
    // While the hint is due the card is not asked for at all; otherwise a refresh with nothing to
    // put on the card ends here.
    if (!hint_due && !prepare_card(in, goal)) return;
    // The card can be framed only once it shows, from the refresh before.
    if (goal && goal->volume_two && goal->ready && next_card->is_visible()) frame(next_card, true);
    if (hint_due) {
        frame(host.guide_shortcut ? host.guide_shortcut() : nullptr, false);
        return;
    }
    if (goal && goal->onboarding) {
        frame(host.lesson_marker ? host.lesson_marker() : nullptr, false);
        return;
    }
    if (in.chapter_accepted && in.chapter_can_complete && next_card->is_visible()) frame(next_card, true);
    if (!goal) return;
    // Markers are framed only within reach: a resident when nearest, water when the boat is inside
    // the goal's radius and fishing is allowed. Farther away the card alone shows the way.
    if (goal->resident >= 0 && goal->resident == world->nearby_resident()) {
        frame(host.resident_marker ? host.resident_marker(goal->resident) : nullptr, goal->ready);
    } else if (goal->water) {
        // Only x and z count, so the boat's height does not affect the distance.
        const glm::vec3 o = World::navigation_offset(world->boat_position(), goal->center);
        if (std::hypot(o.x, o.z) <= goal->radius && host.fishing_allowed && host.fishing_allowed())
            frame(world->hud.fish_button, false);
    } else if (goal->shop >= 0) {
        frame(host.shop_marker ? host.shop_marker(goal->shop) : nullptr, false);
    }
}

// Fills and places the card, and returns false when there is neither a goal nor a chapter reward
// to collect. It only sets card_wanted; step and overlay placement do the showing.
bool TaskGuidance::prepare_card(const NextStepGuide::Inputs& in, const std::optional<GuidanceObjective>& goal) {
    const bool completable = in.chapter_accepted && in.chapter_can_complete;
    if (!goal && !completable) return false;
    next_card->set_text("下一步  " + NextStepGuide::card_title(in, goal) + "  ›");
    place_card();
    card_wanted = true;
    return true;
}

void TaskGuidance::place_card() {
    const eng::Vec2 view = root->size();
    // Keeps 24 pixels free at both sides: a view 400 wide gives a card of 352, and from 418 up it
    // stays at 370.
    const eng::Vec2 box(std::min(370.0f, view.x - 48.0f), 48.0f);
    const bool touch = host.touch && host.touch();
    next_card->set_size(box);
    // Its corner; the overlay placement moves it clear of what stands there.
    next_card->set_position(touch ? eng::Vec2(24.0f, 238.0f) : eng::Vec2(24.0f, view.y - 206.0f));
}

// Reads the state afresh, since it may have changed after the card was drawn. The order of the
// checks follows card_title, so that the click does what the card announces, and whatever no
// special route handles ends as a waypoint on the chart.
void TaskGuidance::perform_next() {
    if (!world || world->voyage.menu_active || world->fishing || (host.busy ? host.busy() : trade && trade->is_busy())) return;
    const NextStepGuide::Inputs in = inputs();
    const auto open_guide = [this] {
        if (host.open_interface_guide) host.open_interface_guide();
    };
    if (NextStepGuide::next_steps_due(in)) return open_guide();
    const bool ready = NextStepGuide::delivery_ready(in);
    ConversationStories* story = talk ? talk->stories : nullptr;
    // A ready delivery or a due first lesson comes before the diary here, as it does in the title.
    if (in.chapter_accepted && in.chapter_can_complete && !ready && !in.first_lesson_due && story)
        return story->open_book();
    const std::optional<GuidanceObjective> goal = NextStepGuide::destination(in);
    if (!goal) return open_guide();
    // When the hook declines by returning false, the goal goes on through the ordinary checks
    // below.
    if (goal->volume_two && host.volume_action && host.volume_action(*goal)) return;
    if (goal->route == "main" && story) return story->navigate_chapter();
    if (goal->route == "side" && !goal->water && hub) return hub->follow_side(goal->side_id);
    // With the resident already near, a waypoint would lead nowhere, so the talk opens at once:
    // the lesson entry for resident 0 if the first lesson is due, else the panel, in "ordinary"
    // mode when goods are ready to hand over.
    if (goal->resident >= 0 && goal->resident == world->nearby_resident()) {
        if (goal->resident == 0 && in.first_lesson_due && host.open_tutorial_entry) return host.open_tutorial_entry();
        if (talk) talk->open_panel(goal->resident, ready ? "ordinary" : "auto");
        return;
    }
    world->voyage.waypoint = World::map_position(goal->center);
    world->voyage.has_waypoint = true;
    if (host.expand_chart) host.expand_chart(true);
}

}  // namespace game
