/*
 * Places controls by anchors and offsets inside their parent or by a container's sort, keeps their
 * minimum sizes and theme items in caches, and routes visibility and focus changes to the
 * interface. Setters record a change and mark this control and its ancestors, and a later pass
 * through layout_children() descends into the marked parts. Rects end up in set_rect_internal(),
 * which decides how a resize is announced to that pass. Minimum sizes are measured on demand and
 * theme lookups are resolved on first use, both checked against Theme::generation(). The
 * file-level counters are plain globals shared by all controls, with no locking.
 */
#include "engine/ui/control.h"

#include <atomic>

#include "engine/core/scene_tree.h"
#include "engine/ui/theme_overrides.h"
#include "engine/ui/ui.h"

namespace eng {

namespace {
uint64_t g_layer_serial = 0;
uint64_t g_layer_numbering = 1;
// Children placed by any control, for the benches and tests that check a pass did nothing.
uint64_t g_sorts = 0;
// Inside a placement of children: a size set there is reached by the same pass.
int g_placing = 0;

// Digest of one theme item, built byte by byte with xor then multiply in the manner of FNV-1a. The
// cache compares this number alone, so whatever tells two items apart has to be mixed in here.
uint64_t item_key(int kind, const std::string& name, const std::string& type) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    mix(static_cast<unsigned char>(kind));
    for (char c : name) mix(static_cast<unsigned char>(c));
    // The separator keeps name and type apart: without it "ab" with "c" would hash the same as "a"
    // with "bc". The byte 0xff does not occur in UTF-8 text.
    mix(0xff);
    for (char c : type) mix(static_cast<unsigned char>(c));
    return h;
}

// The kind goes into the cache key, so a colour and a constant of the same name get separate
// entries. The HAS kinds are separate because a cached colour of white does not tell whether the
// item was found.
enum ThemeItem { ITEM_COLOR, ITEM_CONSTANT, ITEM_FONT_SIZE, ITEM_FONT, ITEM_STYLEBOX, ITEM_ICON,
                 ITEM_HAS_COLOR, ITEM_HAS_STYLEBOX };
}  // namespace

// ---- CanvasLayer -----------------------------------------------------------------------------

CanvasLayer::CanvasLayer(int layer, std::string name)
    : Node(std::move(name)), layer_(layer), serial_(++g_layer_serial) {
    set_kind(NodeKind::CANVAS_LAYER);
}

// Setting the number it already has leaves the numbering alone, so an order worked out from that
// numbering stays valid.
void CanvasLayer::set_layer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++g_layer_numbering;
}

uint64_t CanvasLayer::numbering() {
    return g_layer_numbering;
}

void CanvasLayer::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    visibility_changed.emit();
}

// ---- Control ---------------------------------------------------------------------------------

Control::Control(std::string name) : Node(std::move(name)) {
    set_kind(NodeKind::CONTROL);
}

// Undoes the registration made in ensure(). The destructor body runs before members are destroyed,
// so the theme still exists when it is handed over.
Control::~Control() {
    if (overrides_) set_override_theme(overrides_.get(), false);
}

// Returning null for a top-level control cuts the chain for everything that climbs through here:
// dirty marks, transforms, clipping and the parent area all treat such a control as a root.
Control* Control::parent_control() const {
    if (top_level_) return nullptr;
    return as_control(parent());
}

// Climbs plain node parents rather than parent_control(), so a top-level control, or one under a
// non-control node, still finds its layer.
CanvasLayer* Control::canvas_layer() const {
    for (Node* n = parent(); n; n = n->parent()) {
        if (n->is_canvas_layer()) return static_cast<CanvasLayer*>(n);
    }
    return nullptr;
}

// Goes through Ui::of(), the call enter_tree() uses to bring the interface into being. Queries
// that merely ask about state use Ui::find() and cope with null.
Ui* Control::ui() const {
    return tree() ? Ui::of(tree()) : nullptr;
}

// With a 1280 by 720 screen and a layer scale of 2, a root control gets 640 by 360. A scale of
// zero or less on either axis falls through to the plain screen size, which also avoids dividing
// by zero.
Vec2 Control::parent_area_size() const {
    if (Control* p = parent_control()) return p->size_;
    // The interface may not exist yet (a panel built before the first frame); it starts at
    // this size too, and lays everything out again once it runs.
    Vec2 screen = Vec2(1280.0f, 720.0f);
    if (Ui* u = Ui::find(tree())) screen = u->viewport_size();
    // A root control fills its layer's area: a layer scaled by a content scale lays its
    // panels out in its own units, so they keep their proportions at every window size.
    if (CanvasLayer* l = canvas_layer(); l && l->scale.x > 0.0f && l->scale.y > 0.0f)
        return Vec2(screen.x / l->scale.x, screen.y / l->scale.y);
    return screen;
}

// The ancestors' transform stands on the left, so a point goes through this control's own
// transform first. Nothing is cached: each call climbs the whole chain again.
Transform2D Control::global_transform() const {
    Transform2D local = local_transform();
    if (Control* p = parent_control()) return p->global_transform() * local;
    if (CanvasLayer* l = canvas_layer()) return l->transform() * local;
    return local;
}

// Takes the screen point back through the parent's transform. Under a parent at (100, 50) scaled
// by 2, the point (140, 90) becomes position (20, 20).
void Control::set_global_position(Vec2 p) {
    Transform2D parent_t = Transform2D{};
    if (Control* pc = parent_control()) {
        parent_t = pc->global_transform();
    } else if (CanvasLayer* l = canvas_layer()) {
        parent_t = l->transform();
    }
    set_position(parent_t.inverse().xform(p));
}

// An edge lies at anchor * extent + offset. Moving an anchor from 0 to 1 in an extent of 640 with
// keep_offset turns an offset of 100 into -540, and 640 - 540 is still 100. Children are not
// placed here; if the size changes, they are marked for the next layout.
void Control::set_anchor(Side s, float v, bool keep_offset) {
    Vec2 ps = parent_area_size();
    float extent = (s == SIDE_LEFT || s == SIDE_RIGHT) ? ps.x : ps.y;
    if (keep_offset) {
        // The edge stays where it is on screen.
        offset_[s] += (anchor_[s] - v) * extent;
    }
    anchor_[s] = v;
    apply_anchors(ps);
}

void Control::set_offset(Side s, float v) {
    offset_[s] = v;
    apply_anchors(parent_area_size());
    layout_children();
}

// The flag works the other way round from set_anchor()'s: here true leaves the offsets untouched,
// so the edges move with the anchors, while false rewrites the offsets so the edges stay where
// they are.
void Control::set_anchors_preset(LayoutPreset p, bool keep_offsets) {
    // All four start at 0, so each case sets just the anchors that differ from the top left
    // corner.
    float l = 0, t = 0, r = 0, b = 0;
    switch (p) {
        case LayoutPreset::TOP_LEFT:
            break;
        case LayoutPreset::TOP_RIGHT:
            l = r = 1;
            break;
        case LayoutPreset::BOTTOM_LEFT:
            t = b = 1;
            break;
        case LayoutPreset::BOTTOM_RIGHT:
            l = r = t = b = 1;
            break;
        case LayoutPreset::CENTER_LEFT:
            t = b = 0.5f;
            break;
        case LayoutPreset::CENTER_TOP:
            l = r = 0.5f;
            break;
        case LayoutPreset::CENTER_RIGHT:
            l = r = 1;
            t = b = 0.5f;
            break;
        case LayoutPreset::CENTER_BOTTOM:
            l = r = 0.5f;
            t = b = 1;
            break;
        case LayoutPreset::CENTER:
            l = r = t = b = 0.5f;
            break;
        case LayoutPreset::LEFT_WIDE:
            b = 1;
            break;
        case LayoutPreset::TOP_WIDE:
            r = 1;
            break;
        case LayoutPreset::RIGHT_WIDE:
            l = r = 1;
            b = 1;
            break;
        case LayoutPreset::BOTTOM_WIDE:
            t = b = 1;
            r = 1;
            break;
        case LayoutPreset::VCENTER_WIDE:
            t = b = 0.5f;
            r = 1;
            break;
        case LayoutPreset::HCENTER_WIDE:
            l = r = 0.5f;
            b = 1;
            break;
        case LayoutPreset::FULL_RECT:
            r = b = 1;
            break;
    }
    // Growth past the minimum keeps the anchor point where it is: a centred panel stays
    // centred and a corner one stays in its corner as its content grows.
    auto grow_for = [](float lo, float hi) {
        // Differing anchors mean the control is stretched along that axis, and extra size goes to
        // the far edge.
        if (lo != hi) return GrowDirection::END;
        if (lo >= 1.0f) return GrowDirection::BEGIN;
        if (lo > 0.0f) return GrowDirection::BOTH;
        return GrowDirection::END;
    };
    // Replaces whatever set_grow_direction() chose before, so a custom direction has to be set
    // after the preset.
    h_grow_ = grow_for(l, r);
    v_grow_ = grow_for(t, b);
    Vec2 ps = parent_area_size();
    const float v[4] = {l, t, r, b};
    for (int s = 0; s < 4; ++s) {
        if (keep_offsets) {
            anchor_[s] = v[s];
        } else {
            float extent = (s == SIDE_LEFT || s == SIDE_RIGHT) ? ps.x : ps.y;
            // Has to read the old anchor, so it comes before the anchor is overwritten.
            offset_[s] += (anchor_[s] - v[s]) * extent;
            anchor_[s] = v[s];
        }
    }
    apply_anchors(ps);
    layout_children();
}

// Works out a target rect in the parent and turns it into offsets against the anchors in force
// now. It does not set anchors itself, so they should already be in place.
void Control::set_offsets_preset(LayoutPreset p, float margin) {
    Vec2 ps = parent_area_size();
    Vec2 sz = glm::max(size_, combined_minimum_size());
    float x0 = 0, y0 = 0;  // left/top edge positions in the parent
    // In a parent 640 wide, a control 100 wide with margin 10 lands at 10 for fraction 0, at 530
    // for fraction 1 and at 270 for anything between. The margin plays no part in the centred
    // case.
    auto place_x = [&](float anchor_frac) {
        if (anchor_frac <= 0.0f) return margin;
        if (anchor_frac >= 1.0f) return ps.x - sz.x - margin;
        return (ps.x - sz.x) * 0.5f;
    };
    auto place_y = [&](float anchor_frac) {
        if (anchor_frac <= 0.0f) return margin;
        if (anchor_frac >= 1.0f) return ps.y - sz.y - margin;
        return (ps.y - sz.y) * 0.5f;
    };
    float w = sz.x, h = sz.y;
    switch (p) {
        case LayoutPreset::LEFT_WIDE:
        case LayoutPreset::RIGHT_WIDE:
        case LayoutPreset::HCENTER_WIDE:
            y0 = margin;
            h = ps.y - 2 * margin;
            x0 = place_x(p == LayoutPreset::LEFT_WIDE    ? 0.0f
                         : p == LayoutPreset::RIGHT_WIDE ? 1.0f
                                                         : 0.5f);
            break;
        case LayoutPreset::TOP_WIDE:
        case LayoutPreset::BOTTOM_WIDE:
        case LayoutPreset::VCENTER_WIDE:
            x0 = margin;
            w = ps.x - 2 * margin;
            y0 = place_y(p == LayoutPreset::TOP_WIDE      ? 0.0f
                         : p == LayoutPreset::BOTTOM_WIDE ? 1.0f
                                                          : 0.5f);
            break;
        case LayoutPreset::FULL_RECT:
            x0 = y0 = margin;
            w = ps.x - 2 * margin;
            h = ps.y - 2 * margin;
            break;
        // Corner and centre presets are placed by the midpoint of the current anchors, not by p,
        // so the result depends on the anchors set earlier.
        default: {
            float ax = (anchor_[SIDE_LEFT] + anchor_[SIDE_RIGHT]) * 0.5f;
            float ay = (anchor_[SIDE_TOP] + anchor_[SIDE_BOTTOM]) * 0.5f;
            x0 = place_x(ax);
            y0 = place_y(ay);
        }
    }
    offsets_from_rect(Rect2(x0, y0, w, h), ps);
    apply_anchors(ps);
    layout_children();
}

// Anchors go first because the offsets are computed from them. The first call can also change the
// size the second one reads: a full-rect control with zero offsets set to CENTER has coinciding
// edges, shrinks to its minimum, and is then centred at that size.
void Control::set_anchors_and_offsets_preset(LayoutPreset p, float margin) {
    set_anchors_preset(p, true);
    set_offsets_preset(p, margin);
}

// The inverse of the edge formula in apply_anchors(): a right edge at 300 with anchor 0.5 in a
// width of 640 gives an offset of -20. The anchors stay as they are, so the control keeps
// following its parent's size.
void Control::offsets_from_rect(const Rect2& r, Vec2 ps) {
    offset_[SIDE_LEFT] = r.position.x - anchor_[SIDE_LEFT] * ps.x;
    offset_[SIDE_TOP] = r.position.y - anchor_[SIDE_TOP] * ps.y;
    offset_[SIDE_RIGHT] = r.end().x - anchor_[SIDE_RIGHT] * ps.x;
    offset_[SIDE_BOTTOM] = r.end().y - anchor_[SIDE_BOTTOM] * ps.y;
}

// Children are stored relative to this control, so a move alone needs no layout of them.
void Control::set_position(Vec2 p) {
    Vec2 ps = parent_area_size();
    offsets_from_rect(Rect2(p, size_), ps);
    apply_anchors(ps);
}

// A size below the combined minimum is grown back by apply_anchors(), toward the grow direction,
// so size() afterwards can be larger than s and the position can shift.
void Control::set_size(Vec2 s) {
    Vec2 ps = parent_area_size();
    offsets_from_rect(Rect2(pos_, s), ps);
    apply_anchors(ps);
    layout_children();
}

void Control::set_rect(const Rect2& r) {
    Vec2 ps = parent_area_size();
    offsets_from_rect(r, ps);
    apply_anchors(ps);
    layout_children();
}

// The offsets are rewritten as well, so a later pass through apply_anchors() starts from the rect
// the container gave.
void Control::set_rect_from_container(const Rect2& r) {
    offsets_from_rect(r, parent_area_size());
    set_rect_internal(r.position, r.size);
}

// Resolves the edges, then widens each axis that falls short of the minimum. Edges 100 to 140 with
// a minimum of 60 become 100 to 160 for END, 80 to 140 for BEGIN and 90 to 150 for BOTH. Crossed
// edges count as a negative length, so they too end at the minimum.
void Control::apply_anchors(Vec2 ps) {
    float l = anchor_[SIDE_LEFT] * ps.x + offset_[SIDE_LEFT];
    float t = anchor_[SIDE_TOP] * ps.y + offset_[SIDE_TOP];
    float r = anchor_[SIDE_RIGHT] * ps.x + offset_[SIDE_RIGHT];
    float b = anchor_[SIDE_BOTTOM] * ps.y + offset_[SIDE_BOTTOM];
    Vec2 m = combined_minimum_size();
    auto grow = [](float& lo, float& hi, float min, GrowDirection g) {
        float need = min - (hi - lo);
        if (need <= 0.0f) return;
        if (g == GrowDirection::END) {
            hi += need;
        } else if (g == GrowDirection::BEGIN) {
            lo -= need;
        } else {
            lo -= need * 0.5f;
            hi += need * 0.5f;
        }
    };
    grow(l, r, m.x, h_grow_);
    grow(t, b, m.y, v_grow_);
    set_rect_internal(Vec2(l, t), Vec2(r - l, b - t));
}

// The new size is stored before the virtual and the signal run, so handlers read the final rect. A
// change of position alone marks and announces nothing.
void Control::set_rect_internal(Vec2 pos, Vec2 size) {
    pos_ = pos;
    bool changed = size != size_;
    size_ = size;
    if (changed) {
        // Its children are placed against its size. Placed by its parent's pass, it is
        // reached by that pass; set from outside, the next layout has to come down to it.
        if (g_placing > 0) layout_dirty_ = true;
        else mark_layout_dirty();
        on_resized();
        resized.emit();
    }
}

// The marks must reach the top, because the pass descends from above and turns back at a visible
// control that is neither marked, stale nor resized.
void Control::mark_layout_dirty() {
    for (Control* c = this; c; c = c->parent_control()) c->layout_dirty_ = true;
}

void Control::queue_sort() {
    mark_layout_dirty();
}

uint64_t Control::sorts_done() {
    return g_sorts;
}

void Control::layout_children() {
    // Cleared before any placing, so a mark set by a handler during this pass survives for the
    // next one.
    layout_dirty_ = false;
    ++g_sorts;
    // A counter rather than a flag because this method recurses. It is raised before
    // sort_children() so that rects set by a container count as part of the pass.
    ++g_placing;
    if (manages_children()) sort_children();
    bool managed = manages_children();
    for (size_t i = 0; i < child_count(); ++i) {
        Control* c = as_control(child(i));
        if (!c || c->top_level_) continue;
        // Taken after sort_children(), so a resize made by the container does not show as a
        // difference here. Such a child is still reached because set_rect_internal() set its
        // layout_dirty_.
        const Vec2 before = c->size_;
        // A visible child of a container keeps the rect from sort_children(); a hidden one is
        // placed by its anchors instead.
        if (!managed || !c->visible_) c->apply_anchors(size_);
        c->layout_subtree_if_due(before);
    }
    // Lowered before the signal below, so once the outermost pass is done a size set by a handler
    // marks the ancestors too.
    --g_placing;
    Vec2 m = combined_minimum_size();
    if (m != last_min_) {
        // last_min_ starts at -1, meaning not measured yet, so the first layout records the
        // minimum without announcing a change.
        bool first = last_min_.x < 0.0f;
        last_min_ = m;
        if (!first) minimum_size_changed.emit();
    }
}

// The stale flag gets past the hidden check in layout_subtree_if_due(). It is set on the ancestors
// too, since a hidden one would otherwise stop the pass before it got here.
void Control::queue_layout() {
    for (Control* c = this; c; c = c->parent_control()) c->layout_stale_ = true;
}

// A stale or resized control is laid out even when hidden. A hidden one skipped here keeps its
// dirty flag, so the work is still due when it is shown.
void Control::layout_subtree_if_due(Vec2 before) {
    if (!layout_stale_ && size_ == before) {
        // Hidden panels (whole screens, the HUD under a page) would otherwise cost their full
        // layout every frame for nothing drawn; a shown subtree where nothing changed is
        // placed as it was.
        if (!visible_ || !layout_dirty_) return;
    }
    // Cleared first, so a queue_layout() call made by a handler during the layout is kept.
    layout_stale_ = false;
    layout_children();
}

namespace {
// Every control of the subtree, this one first.
template <typename F>
void each_below(Control* top, F&& f) {
    // An explicit stack instead of recursion, so deep trees do not use up the call stack. The walk
    // passes through controls alone: one below a plain node is not reached, while a top-level
    // child is.
    std::vector<Control*> stack{top};
    while (!stack.empty()) {
        Control* c = stack.back();
        stack.pop_back();
        f(c);
        for (size_t i = 0; i < c->child_count(); ++i)
            if (Control* ch = as_control(c->child(i))) stack.push_back(ch);
    }
}
}  // namespace

void Control::layout_now() {
    // Asked for by name: everything below is placed again, changed or not.
    each_below(this, [](Control* c) { c->layout_dirty_ = true; });
    Control* p = parent_control();
    // A visible child of a container keeps the rect it was given, since its anchors would not
    // reproduce the container's choice of size.
    if (!p || !p->manages_children() || !visible_) apply_anchors(parent_area_size());
    // Called directly, so this control is laid out even when hidden. Hidden descendants still go
    // through layout_subtree_if_due() and need a new size or a stale flag.
    layout_children();
}

void Control::set_custom_minimum_size(Vec2 s) {
    if (s == custom_min_) return;
    custom_min_ = s;
    update_minimum_size();
}

// Measures again when marked dirty or when the theme generation has moved, since fonts and style
// margins can alter a minimum without any call on this control.
Vec2 Control::combined_minimum_size() const {
    const uint64_t gen = Theme::generation();
    if (min_dirty_ || min_theme_gen_ != gen) {
        min_cache_ = glm::max(custom_min_, get_minimum_size());
        min_dirty_ = false;
        min_theme_gen_ = gen;
    }
    return min_cache_;
}

// When the cache is already dirty a new measurement is due anyway, so nothing is compared.
// Otherwise each call pays for one get_minimum_size().
void Control::refresh_minimum_size() {
    if (!min_dirty_ && glm::max(custom_min_, get_minimum_size()) != min_cache_) update_minimum_size();
}

// Measures nothing itself, so several changes in a row cost one measurement when the value is next
// asked for. The whole chain is marked because a container's minimum can depend on its children's.
void Control::update_minimum_size() {
    for (Control* c = this; c; c = c->parent_control()) {
        c->min_dirty_ = true;
        c->layout_dirty_ = true;
    }
}

// Flags do not alter this control's own minimum, but a container above may read them when it
// sorts, and the marks climbing from here make it sort again. The other flag setter and the
// stretch ratio rely on the same.
void Control::set_h_size_flags(int f) {
    if (f == h_flags_) return;
    h_flags_ = f;
    update_minimum_size();
}

void Control::set_v_size_flags(int f) {
    if (f == v_flags_) return;
    v_flags_ = f;
    update_minimum_size();
}

void Control::set_stretch_ratio(float r) {
    if (r == stretch_ratio_) return;
    stretch_ratio_ = r;
    update_minimum_size();
}

void Control::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    // Showing or hiding can change what the parent has to place, so the ancestors are marked
    // before anyone is told.
    update_minimum_size();
    if (!v) {
        if (Ui* u = Ui::find(tree())) u->forget(this);
    }
    notify_visibility();
}

// Hidden children are skipped with everything below them: they were not showing before and are not
// showing now.
void Control::notify_visibility() {
    on_visibility_changed();
    visibility_changed.emit();
    for (size_t i = 0; i < child_count(); ++i) {
        if (Control* c = as_control(child(i)); c && c->visible_) c->notify_visibility();
    }
}

// Climbs node parents, not parent_control(), so hidden ancestors and layers above a top-level
// control count as well.
bool Control::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    if (tree()->is_held(this)) return false;  // a scene waiting for its turn shows nothing
    for (const Node* n = this; n; n = n->parent()) {
        if (const Control* c = as_control(n); c && !c->visible_) return false;
        if (n->is_canvas_layer() && !static_cast<const CanvasLayer*>(n)->is_visible())
            return false;
    }
    return true;
}

// Compares screen bounding boxes, one clipping ancestor at a time. True means one of them misses
// the control entirely; false does not prove that a pixel shows, for instance when two clips leave
// no common area. The climb stops at a top-level control, so ancestors above a popup do not clip
// it.
bool Control::is_clipped_or_hidden() const {
    if (!is_visible_in_tree()) return true;
    Rect2 mine = global_rect();
    for (const Control* c = parent_control(); c; c = c->parent_control()) {
        if (c->clip_ && !c->global_rect().intersects(mine)) return true;
    }
    return false;
}

void Control::set_top_level(bool on, int layer) {
    Ui* u = Ui::find(tree());
    // Taken out of the roots while the old flag still stands, then added again below if it is now
    // top-level or has no control as parent.
    if (u && top_level_ != on) u->remove_root(this);
    top_level_ = on;
    top_level_layer_ = layer;
    // Raised even when just the layer number changed, since that too can alter the order of the
    // roots.
    if (u) ++u->roots_version_;
    if (u && is_inside_tree()) {
        if (on || !as_control(parent())) u->add_root(this);
    }
}

// Turning focus off while holding it gives it up, so a control set to NONE does not remain the
// owner.
void Control::set_focus_mode(FocusMode m) {
    focus_mode_ = m;
    if (m == FocusMode::NONE && has_focus()) release_focus();
}

void Control::grab_focus() {
    if (focus_mode_ == FocusMode::NONE) return;
    if (Ui* u = ui()) u->set_focus(this);
}

// Does nothing unless this control is the owner, so it cannot take the focus from another one.
void Control::release_focus() {
    if (Ui* u = Ui::find(tree()); u && u->focus_owner() == this) u->set_focus(nullptr);
}

bool Control::has_focus() const {
    Ui* u = Ui::find(tree());
    return u && u->focus_owner() == this;
}

bool Control::is_hovered() const {
    Ui* u = Ui::find(tree());
    return u && u->hovered() == this;
}

bool Control::has_point(Vec2 local) const {
    return Rect2(Vec2(0.0f), size_).has_point(local);
}

void Control::enter_tree() {
    // Under new ancestors: their themes and places are not the ones resolved before.
    forget_theme();
    min_dirty_ = true;
    layout_dirty_ = true;
    // The marks above concern this control; this call carries them on to its new ancestors.
    update_minimum_size();
    // The first control in a tree brings its interface, so panels lay out (and take input)
    // even where nobody asked for the interface, as in headless game tests.
    if (!Ui::find(tree())) Ui::of(tree());
}

void Control::exit_tree() {
    update_minimum_size();
}

// Besides emptying the cache this moves theme_edits_, and with it theme_state(), which is how a
// holder of that number learns that theme items may differ.
void Control::forget_theme() {
    theme_cache_.clear();
    ++theme_edits_;
}

void Control::children_changed() {
    update_minimum_size();
}

// Descendants may have resolved items through this control's theme, so each one drops its cache
// and its minimum. The last call then marks the ancestors, whose sizes may follow.
void Control::theme_changed_below() {
    each_below(this, [](Control* c) {
        c->forget_theme();
        c->min_dirty_ = true;
        c->layout_dirty_ = true;
    });
    update_minimum_size();
}

// ---- theme -------------------------------------------------------------------------------------

void Control::set_theme(ThemeRef t) {
    if (t == theme_) return;
    theme_ = std::move(t);
    theme_changed_below();
}

namespace {
// Creates the override theme on first use and registers it once; the destructor takes the
// registration back. While the pointer is null, lookups skip the override step.
Theme& ensure(std::unique_ptr<Theme>& t) {
    if (!t) {
        t = std::make_unique<Theme>();
        set_override_theme(t.get(), true);
    }
    return *t;
}
}  // namespace

// Overrides are stored under the empty type, which is where lookup() reads them. A colour cannot
// change a size, so unlike the other add methods this one requests no layout.
void Control::add_theme_color_override(const std::string& name, const Color& c) {
    // Set again every frame by many a screen: the same colour changes nothing.
    if (overrides_ && overrides_->has_color(name, "") && overrides_->get_color(name, "") == c) return;
    ensure(overrides_).set_color(name, "", c);
    forget_theme();
}
void Control::add_theme_constant_override(const std::string& name, int v) {
    if (overrides_ && overrides_->has_constant(name, "") && overrides_->get_constant(name, "") == v) return;
    ensure(overrides_).set_constant(name, "", v);
    forget_theme();
    update_minimum_size();
}
void Control::add_theme_font_size_override(const std::string& name, int v) {
    if (overrides_ && overrides_->has_font_size(name, "") && overrides_->get_font_size(name, "") == v) return;
    ensure(overrides_).set_font_size(name, "", v);
    forget_theme();
    update_minimum_size();
}
void Control::add_theme_font_override(const std::string& name, std::shared_ptr<Font> f) {
    // A null font does not take this shortcut and is written through; the stylebox and icon
    // versions do the same.
    if (overrides_ && f && overrides_->get_font(name, "") == f) return;
    ensure(overrides_).set_font(name, "", std::move(f));
    forget_theme();
    update_minimum_size();
}
void Control::add_theme_stylebox_override(const std::string& name, StyleBoxRef box) {
    if (overrides_ && box && overrides_->get_stylebox(name, "") == box) return;
    ensure(overrides_).set_stylebox(name, "", std::move(box));
    forget_theme();
    update_minimum_size();
}
void Control::add_theme_icon_override(const std::string& name, TextureRef tex) {
    if (overrides_ && tex && overrides_->get_icon(name, "") == tex) return;
    ensure(overrides_).set_icon(name, "", std::move(tex));
    forget_theme();
    update_minimum_size();
}
void Control::remove_theme_color_override(const std::string& name) {
    if (overrides_) overrides_->clear_color(name, "");
    forget_theme();
}
void Control::remove_theme_stylebox_override(const std::string& name) {
    if (overrides_) overrides_->clear_stylebox(name, "");
    forget_theme();
    update_minimum_size();
}

template <typename T>
bool Control::lookup(const std::string& name, const std::string& type_in, T& out,
                     bool (Theme::*has)(const std::string&, const std::string&) const,
                     T (Theme::*get)(const std::string&, const std::string&) const) const {
    // Kept in a local because type may refer to it for the rest of the method.
    std::string own = theme_type();
    const std::string& type = type_in.empty() ? own : type_in;
    // Overrides answer for the control's own type alone: asking for another type by name skips
    // them.
    if (overrides_ && (type_in.empty() || type_in == own) && (overrides_.get()->*has)(name, "")) {
        out = (overrides_.get()->*get)(name, "");
        return true;
    }
    // Type is the outer loop and ancestors the inner one, so a closer type beats a closer theme:
    // an entry for the asked type in the built-in theme wins over a base type entry in this
    // control's own theme. When nothing matches, out is left untouched.
    for (std::string t = type; !t.empty(); t = Theme::base_type(t)) {
        for (const Node* n = this; n; n = n->parent()) {
            const Control* c = as_control(n);
            if (!c || !c->theme_) continue;
            if ((c->theme_.get()->*has)(name, t)) {
                out = (c->theme_.get()->*get)(name, t);
                return true;
            }
        }
        if ((Theme::builtin().get()->*has)(name, t)) {
            out = (Theme::builtin().get()->*get)(name, t);
            return true;
        }
    }
    return false;
}

template <typename T, typename Resolve>
T Control::cached_theme(int kind, const std::string& name, const std::string& type,
                        Resolve&& resolve) const {
    const uint64_t gen = Theme::generation();
    // A new generation drops the whole cache rather than single entries, because any of them may
    // come from the theme that changed.
    if (theme_cache_gen_ != gen) {
        theme_cache_.clear();
        theme_cache_gen_ = gen;
    }
    const uint64_t key = item_key(kind, name, type);
    for (const ThemeCacheEntry& e : theme_cache_) {
        if (e.key != key) continue;
        if (const T* v = std::get_if<T>(&e.value)) return *v;
        break;
    }
    T v = resolve();
    // Fallback results such as white, 0 or null are stored too, so a missing item does not repeat
    // the full search on every call.
    theme_cache_.push_back({key, ThemeValue(v)});
    return v;
}

Color Control::get_theme_color(const std::string& name, const std::string& type) const {
    return cached_theme<Color>(ITEM_COLOR, name, type, [&] {
        Color c = Color::white();
        if (!lookup<Color>(name, type, c, &Theme::has_color, &Theme::get_color)) return Color::white();
        return c;
    });
}

// A missing constant reads as 0, the same as one stored as 0.
int Control::get_theme_constant(const std::string& name, const std::string& type) const {
    return cached_theme<int>(ITEM_CONSTANT, name, type, [&] {
        int v = 0;
        lookup<int>(name, type, v, &Theme::has_constant, &Theme::get_constant);
        return v;
    });
}

// A size of zero or less counts as missing. The fallback then takes the nearest positive default
// from this control upward, whatever the type, and the built-in theme's default last.
int Control::get_theme_font_size(const std::string& name, const std::string& type) const {
    return cached_theme<int>(ITEM_FONT_SIZE, name, type, [&] {
        int v = 0;
        if (lookup<int>(name, type, v, &Theme::has_font_size, &Theme::get_font_size) && v > 0) {
            return v;
        }
        for (const Node* n = this; n; n = n->parent()) {
            const Control* c = as_control(n);
            if (c && c->theme_ && c->theme_->default_font_size > 0)
                return c->theme_->default_font_size;
        }
        return Theme::builtin()->default_font_size;
    });
}

// Falls back like the font size, with a null font counting as missing.
std::shared_ptr<Font> Control::get_theme_font(const std::string& name,
                                              const std::string& type) const {
    return cached_theme<std::shared_ptr<Font>>(ITEM_FONT, name, type, [&] {
        std::shared_ptr<Font> f;
        if (lookup<std::shared_ptr<Font>>(name, type, f, &Theme::has_font, &Theme::get_font) &&
            f) {
            return f;
        }
        for (const Node* n = this; n; n = n->parent()) {
            const Control* c = as_control(n);
            if (c && c->theme_ && c->theme_->default_font) return c->theme_->default_font;
        }
        return Theme::builtin()->default_font;
    });
}

// Null when no theme has the item, so callers have to check.
StyleBoxRef Control::get_theme_stylebox(const std::string& name, const std::string& type) const {
    return cached_theme<StyleBoxRef>(ITEM_STYLEBOX, name, type, [&] {
        StyleBoxRef b;
        lookup<StyleBoxRef>(name, type, b, &Theme::has_stylebox, &Theme::get_stylebox);
        return b;
    });
}

TextureRef Control::get_theme_icon(const std::string& name, const std::string& type) const {
    return cached_theme<TextureRef>(ITEM_ICON, name, type, [&] {
        TextureRef t;
        lookup<TextureRef>(name, type, t, &Theme::has_icon, &Theme::get_icon);
        return t;
    });
}

// Cached as an int because ThemeValue has no bool alternative.
bool Control::has_theme_color(const std::string& name, const std::string& type) const {
    return cached_theme<int>(ITEM_HAS_COLOR, name, type, [&] {
        Color c;
        return int(lookup<Color>(name, type, c, &Theme::has_color, &Theme::get_color));
    }) != 0;
}

bool Control::has_theme_stylebox(const std::string& name, const std::string& type) const {
    return cached_theme<int>(ITEM_HAS_STYLEBOX, name, type, [&] {
        StyleBoxRef b;
        return int(lookup<StyleBoxRef>(name, type, b, &Theme::has_stylebox, &Theme::get_stylebox));
    }) != 0;
}

}  // namespace eng
