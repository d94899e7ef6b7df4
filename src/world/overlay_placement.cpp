// One placement a frame for everything that floats over the world and the HUD.
#include "world/overlay_placement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "world/world.h"

namespace game {

using eng::Rect2;
using eng::Vec2;

OverlayPlacement::OverlayPlacement() : eng::Node("OverlayPlacement") {
    set_process_priority(PRIORITY);
    // Pieces stay where they were put while a menu pauses the tree.
    set_process_mode(ProcessMode::ALWAYS);
}

OverlayPlacement* OverlayPlacement::of(const World& world) { return world.hud.overlays; }

void OverlayPlacement::add(const eng::Node* owner, std::string name, int rank, Want want, Put put) {
    Entry e;
    e.life = owner ? owner->lifetime() : std::weak_ptr<void>{};
    e.name = std::move(name);
    e.rank = rank;
    e.want = std::move(want);
    e.put = std::move(put);
    e.order = next_order_++;
    entries_.push_back(std::move(e));
    pieces_stale_ = true;
}

void OverlayPlacement::add_fixed(const eng::Node* owner, std::string name, Cover cover) {
    Entry e;
    e.life = owner ? owner->lifetime() : std::weak_ptr<void>{};
    e.name = std::move(name);
    e.fixed = true;
    e.cover = std::move(cover);
    e.order = next_order_++;
    entries_.push_back(std::move(e));
    pieces_stale_ = true;
}

const OverlayPlacement::Placed* OverlayPlacement::find(const std::string& name) const {
    for (size_t i = 0; i < std::min(recorded_, placed_.size()); ++i)
        if (placed_[i].name == name) return &placed_[i];
    return nullptr;
}

bool OverlayPlacement::clear_of(const Rect2& r, const std::vector<Rect2>& taken, float gap) {
    // A hair under the gap, so a spot put exactly `gap` from a rect counts as clear of it.
    const Rect2 grown = r.grow(std::max(0.0f, gap - 0.01f));
    for (const Rect2& t : taken)
        if (t.has_area() && grown.intersects(t)) return false;
    return true;
}

namespace {

bool inside(const Rect2& outer, const Rect2& r) {
    return r.position.x >= outer.position.x - 0.5f && r.position.y >= outer.position.y - 0.5f &&
           r.end().x <= outer.end().x + 0.5f && r.end().y <= outer.end().y + 0.5f;
}

Rect2 scaled_about_centre(const Rect2& r, float s) {
    const Vec2 size = r.size * s;
    return Rect2(r.center() - size * 0.5f, size);
}

// `r` moved and scaled as `from` became `to` (what a piece carries, when it moves or shrinks).
Rect2 follow(const Rect2& r, const Rect2& from, const Rect2& to) {
    const float s = from.size.x > 0.0f ? to.size.x / from.size.x : 1.0f;
    return Rect2(to.position + (r.position - from.position) * s, r.size * s);
}

// The wish and what it carries, all at once.
Rect2 bounds(const Rect2& want, const OverlayPlacement::Wish& how) {
    Rect2 box = want;
    for (const OverlayPlacement::Wish::Carried& c : how.carried) box = box.merge(follow(c.rect, how.rect, want));
    return box;
}

// The wish standing at `at`: it and what it carries keep clear of everything taken.
bool room_at(const Rect2& at, const std::vector<Rect2>& taken, const OverlayPlacement::Wish& how) {
    if (!OverlayPlacement::clear_of(at, taken)) return false;
    for (const OverlayPlacement::Wish::Carried& c : how.carried)
        if (!OverlayPlacement::clear_of(follow(c.rect, how.rect, at), taken)) return false;
    return true;
}

}  // namespace

std::optional<Rect2> OverlayPlacement::find_room(const Rect2& want, const std::vector<Rect2>& taken,
                                                 const Rect2& window, const Wish& how) {
    const Rect2 box = bounds(want, how);
    if (inside(window, box) && room_at(want, taken, how)) return want;
    if (!(how.may & MOVE)) return std::nullopt;
    // Spots are tried for the box round the wish and what it carries; the wish keeps its place
    // in that box.
    const Vec2 lead = want.position - box.position;
    const Vec2 size = box.size;
    const float lo_x = window.position.x, hi_x = window.end().x - size.x;
    const float lo_y = window.position.y, hi_y = window.end().y - size.y;
    if (hi_x < lo_x - 0.5f || hi_y < lo_y - 0.5f) return std::nullopt;
    // The spots worth trying: the wish itself pulled into the window, and every side of every
    // rect in the way (a free spot nearest the wish always touches one of them or the edge).
    // Whole pixels, rounded away from the rect they step off, so a spot a gap away stays clear.
    // Several searches a frame: the spot lists keep their storage between them.
    thread_local std::vector<float> xs, ys, cols, rows;
    thread_local std::vector<Rect2> near;
    xs.assign({std::round(std::clamp(box.position.x, lo_x, hi_x))});
    ys.assign({std::round(std::clamp(box.position.y, lo_y, hi_y)), std::ceil(lo_y), std::floor(hi_y)});
    if (!how.vertical_only) {
        xs.push_back(std::ceil(lo_x));
        xs.push_back(std::floor(hi_x));
    }
    for (const Rect2& t : taken) {
        if (!t.has_area()) continue;
        ys.push_back(std::floor(t.position.y - GAP - size.y));
        ys.push_back(std::ceil(t.end().y + GAP));
        if (how.vertical_only) continue;
        xs.push_back(std::floor(t.position.x - GAP - size.x));
        xs.push_back(std::ceil(t.end().x + GAP));
    }
    // Equal spots after the first never win (a tie keeps the first tried): each is tried once.
    const auto usable = [](const std::vector<float>& all, std::vector<float>& out, auto&& ok) {
        out.clear();
        for (float v : all)
            if (ok(v) && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    };
    usable(xs, cols, [&](float x) { return x >= lo_x - 0.5f && x <= hi_x + 0.5f; });
    usable(ys, rows, [&](float y) {
        return y >= lo_y - 0.5f && y <= hi_y + 0.5f && !(how.down_only && y < box.position.y - 0.5f);
    });
    // The nearest spot within reach that has room; a sideways step reads as further than one up
    // or down (text keeps its column). Squared costs order as the distances do. Columns and rows
    // are walked nearest first, so a column stops at its first free row and the walk stops at the
    // first column that cannot beat the best; a tie still goes to the spot first in the lists.
    const double reach2 = double(how.reach) * double(how.reach);
    const auto nearest_first = [](const std::vector<float>& spots, float from, std::vector<uint32_t>& order) {
        order.resize(spots.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return std::abs(double(spots[a] - from)) < std::abs(double(spots[b] - from));
        });
    };
    thread_local std::vector<uint32_t> col_order, row_order;
    nearest_first(cols, box.position.x, col_order);
    nearest_first(rows, box.position.y, row_order);
    std::optional<Rect2> best;
    double best_cost = 1e300;
    uint32_t best_col = 0;
    for (uint32_t ci : col_order) {
        const float x = cols[ci];
        const double dx = double(x - box.position.x);
        if (1.5625 * dx * dx > best_cost) break;
        // Per column, only what stands within a gap of the box's width can be in its way.
        bool near_ready = false;
        for (uint32_t ri : row_order) {
            const double dy = double(rows[ri] - box.position.y);
            const double cost = 1.5625 * dx * dx + dy * dy;
            if (cost > best_cost || (cost == best_cost && ci > best_col) || dx * dx + dy * dy > reach2) break;
            if (!near_ready) {
                near.clear();
                for (const Rect2& t : taken)
                    if (t.has_area() && t.position.x <= x + size.x + GAP && t.end().x >= x - GAP) near.push_back(t);
                near_ready = true;
            }
            const Rect2 r(Vec2(x, rows[ri]) + lead, want.size);
            if (!room_at(r, near, how)) continue;
            best = r;
            best_cost = cost;
            best_col = ci;
            break;
        }
    }
    return best;
}

void OverlayPlacement::record(const Placed& p) {
    if (recorded_ < placed_.size()) placed_[recorded_] = p;
    else placed_.push_back(p);
    ++recorded_;
}

void OverlayPlacement::place(Vec2 view) {
    static uint64_t passes = 0;
    pass_ = ++passes;
    recorded_ = 0;
    const size_t before = entries_.size();
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.life.expired(); }),
                   entries_.end());
    if (entries_.size() != before) pieces_stale_ = true;
    if (pieces_stale_) {
        pieces_.clear();
        for (const Entry& e : entries_)
            if (!e.fixed) pieces_.push_back(&e);
        std::stable_sort(pieces_.begin(), pieces_.end(), [](const Entry* a, const Entry* b) {
            return a->rank != b->rank ? a->rank > b->rank : a->order < b->order;
        });
        memo_.clear();
        pieces_stale_ = false;
    }
    const Rect2 window(Vec2(MARGIN), Vec2(std::max(1.0f, view.x - 2.0f * MARGIN), std::max(1.0f, view.y - 2.0f * MARGIN)));
    std::vector<Rect2>& taken = taken_;
    taken.clear();
    for (const Entry& e : entries_) {
        if (!e.fixed || !e.cover) continue;
        const size_t from = taken.size();
        e.cover(taken);
        // Only rects with area cover anything.
        size_t kept = from;
        for (size_t i = from; i < taken.size(); ++i) {
            if (!taken[i].has_area()) continue;
            taken[kept++] = taken[i];
            record({e.name, 0, true, true, taken[i], 1.0f, std::nullopt, {}});
        }
        taken.resize(kept);
    }
    bool same = view == memo_view_ && taken == memo_fixed_ && memo_.size() == pieces_.size();
    memo_view_ = view;
    memo_fixed_ = taken;
    memo_.resize(pieces_.size());
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const Entry* e = pieces_[i];
        Memo& memo = memo_[i];
        std::optional<Wish> wish = e->want ? e->want() : std::nullopt;
        if (wish && !wish->rect.has_area()) wish.reset();
        same = same && memo.order == e->order && memo.wish == wish;
        if (!same) {
            memo.order = e->order;
            memo.wish = std::move(wish);
            memo.given = memo.wish ? place_one(*e, *memo.wish, taken, window) : std::vector<Placed>{};
        }
        if (memo.given.empty()) continue;
        const Placed& p = memo.given.front();
        if (p.shown) {
            taken.push_back(p.rect);
            if (p.target) taken.push_back(*p.target);
            for (size_t c = 1; c < memo.given.size(); ++c) taken.push_back(memo.given[c].rect);
        }
        for (const Placed& g : memo.given) record(g);
        if (e->put) e->put(p);
    }
    placed_.resize(recorded_);
}

std::vector<OverlayPlacement::Placed> OverlayPlacement::place_one(const Entry& e, const Wish& wish,
                                                                   const std::vector<Rect2>& taken,
                                                                   const Rect2& window) {
    std::vector<Rect2>& blocked = blocked_;
    blocked.assign(taken.begin(), taken.end());
    if (wish.target) blocked.push_back(*wish.target);
    blocked.insert(blocked.end(), wish.keep_clear.begin(), wish.keep_clear.end());
    Placed p{e.name, e.rank, false, false, wish.rect, 1.0f, wish.target, {}};
    std::optional<Rect2> room = find_room(wish.rect, blocked, window, wish);
    for (float s = 0.9f; !room && (wish.may & SHRINK) && s >= wish.min_scale - 1e-3f; s -= 0.1f) {
        room = find_room(scaled_about_centre(wish.rect, s), blocked, window, wish);
        if (room) p.scale = s;
    }
    if (room) {
        p.rect = *room;
        p.shown = true;
    } else if (!(wish.may & WAIT)) {
        // Nowhere free and it may not wait: it stands where it asked, inside the window.
        p.shown = true;
        p.rect.position.x = std::clamp(p.rect.position.x, window.position.x, std::max(window.position.x, window.end().x - p.rect.size.x));
        p.rect.position.y = std::clamp(p.rect.position.y, window.position.y, std::max(window.position.y, window.end().y - p.rect.size.y));
    }
    std::vector<Placed> given{p};
    for (const Wish::Carried& c : wish.carried)
        given.push_back({c.name, e.rank, false, p.shown, follow(c.rect, wish.rect, p.rect), p.scale, std::nullopt, e.name});
    return given;
}

Rect2 OverlayPlacement::screen_rect(const eng::Control& c) { return c.global_rect(); }

namespace {

bool holds(const eng::Node& outer, const eng::Node* n) {
    for (; n; n = n->parent())
        if (n == &outer) return true;
    return false;
}

// What of `c` shows through its clipping holders up to `panel` (a scrolled-away row: nothing).
Rect2 seen_part(const eng::Control& c, const eng::Control& panel) {
    Rect2 r = c.global_rect();
    for (const eng::Node* n = c.parent(); n; n = n->parent()) {
        const auto* holder = eng::as_control(n);
        if (holder && (holder->clip_contents() || holder == &panel)) {
            const Rect2 h = holder->global_rect();
            const Vec2 a = glm::max(r.position, h.position), b = glm::min(r.end(), h.end());
            if (b.x <= a.x || b.y <= a.y) return Rect2();
            r = Rect2(a, b - a);
        }
        if (n == &panel) break;
    }
    return r;
}

// A label's text (its widest line), not the row it is stretched over: a caption may stand
// beside it.
Rect2 text_part(const eng::Label& label, const Rect2& seen) {
    const float k = label.size().x > 0.0f ? label.global_rect().size.x / label.size().x : 1.0f;
    const float w = label.block().width * k;
    if (w <= 0.0f || w >= seen.size.x) return seen;
    const Rect2 whole = label.global_rect();
    float x = whole.position.x;
    if (label.horizontal_alignment() == eng::HAlign::CENTER) x += (whole.size.x - w) * 0.5f;
    if (label.horizontal_alignment() == eng::HAlign::RIGHT) x = whole.end().x - w;
    const float a = std::max(x, seen.position.x), b = std::min(x + w, seen.end().x);
    return b > a ? Rect2(Vec2(a, seen.position.y), Vec2(b - a, seen.size.y)) : Rect2();
}

}  // namespace

Rect2 OverlayPlacement::label_text(const eng::Label& label) { return text_part(label, label.global_rect()); }

std::vector<Rect2> OverlayPlacement::panel_text(const eng::Control& framed, const std::optional<Rect2>& aim) {
    const eng::Control* panel = nullptr;
    for (const eng::Node* n = framed.parent(); n; n = n->parent())
        if (const auto* c = eng::as_control(n);
            c && (dynamic_cast<const eng::PanelContainer*>(c) || c->get_meta_as<bool>(PANEL_META, false)))
            panel = c;
    std::vector<Rect2> out;
    if (!panel) return out;
    for (const eng::Node* n : panel->find_children("*")) {
        const auto* c = eng::as_control(n);
        if (!c || !c->is_visible_in_tree()) continue;
        // A tab strip's tabs are text of their own, the framed strip's too but for the framed tab.
        if (const auto* bar = dynamic_cast<const eng::TabBar*>(c)) {
            for (int i = 0; i < bar->tab_count(); ++i) {
                if (bar->tab(i).hidden) continue;
                const Rect2 tab = bar->global_transform().xform_rect(bar->tab_rect(i));
                if (aim && aim->has_point(tab.center())) continue;
                if (tab.has_area()) out.push_back(tab);
            }
            continue;
        }
        if (c == &framed || holds(framed, c) || holds(*c, &framed)) continue;
        const auto* label = dynamic_cast<const eng::Label*>(c);
        const auto* button = dynamic_cast<const eng::Button*>(c);
        if (!(label && !label->text().empty()) && !button) continue;
        Rect2 r = seen_part(*c, *panel);
        if (label) r = text_part(*label, r);
        if (r.has_area()) out.push_back(r);
    }
    return out;
}

void OverlayPlacement::move_to(eng::Control& c, const Placed& p, float base_scale) {
    if (!p.shown) {
        c.hide();
        return;
    }
    if (base_scale > 0.0f) {
        const float s = base_scale * p.scale;
        if (std::abs(c.scale().x - s) > 1e-4f || std::abs(c.scale().y - s) > 1e-4f) c.set_scale(Vec2(s));
    }
    if ((c.global_rect().position - p.rect.position) != Vec2(0.0f)) c.set_global_position(p.rect.position);
}

void OverlayPlacement::process(double) {
    eng::Ui* ui = tree() ? eng::Ui::find(tree()) : nullptr;
    if (!ui) return;
    place(ui->viewport_size());
}

}  // namespace game
