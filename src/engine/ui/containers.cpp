/*
 * Lays out and paints the interface's containers. Layout has two halves: get_minimum_size reports
 * what a container needs from its children's combined minimums, and sort_children later divides
 * the size it was given and hands every managed child a rectangle, mostly through
 * fit_child_in_rect. The two must agree on separations, margins and style boxes, or children get
 * less room than was asked for. The scroll and tab containers also own helper controls, kept as
 * ordinary children, whose signals lead back into layout or selection. sort_finished is emitted
 * after the children are placed.
 */
#include "engine/ui/containers.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/text_layout.h"

namespace eng {

// ---- Container -------------------------------------------------------------------------------

void Container::fit_child_in_rect(Control* c, const Rect2& r) {
    // Without SIZE_FILL on an axis the child shrinks to its minimum, but never beyond the slot, so
    // a slot that is too small cuts the child instead of letting it spill over. With SIZE_FILL it
    // takes the slot's length as it is, even below its minimum.
    Vec2 min = c->combined_minimum_size();
    Rect2 out = r;
    int hf = c->h_size_flags(), vf = c->v_size_flags();
    if (!(hf & SIZE_FILL)) {
        out.size.x = std::min(min.x, r.size.x);
        // With neither shrink flag set the child stays at the slot's start. If both are set, the
        // end wins, as it is tested first.
        if (hf & SIZE_SHRINK_END) {
            out.position.x += r.size.x - out.size.x;
        } else if (hf & SIZE_SHRINK_CENTER) {
            // Floored so a centred child starts a whole number of pixels into the slot: a 40 pixel
            // child in a 101 pixel slot moves by 30, not 30.5.
            out.position.x += std::floor((r.size.x - out.size.x) * 0.5f);
        }
    }
    if (!(vf & SIZE_FILL)) {
        out.size.y = std::min(min.y, r.size.y);
        if (vf & SIZE_SHRINK_END) {
            out.position.y += r.size.y - out.size.y;
        } else if (vf & SIZE_SHRINK_CENTER) {
            out.position.y += std::floor((r.size.y - out.size.y) * 0.5f);
        }
    }
    c->set_rect_from_container(out);
}

// Returns the children that take part in layout, in child order. Hidden ones are left out and so
// take neither space nor a separation; top-level ones are placed by other means. The list is built
// anew at each call, so an index into it is good just for that pass.
std::vector<Control*> Container::managed_children() const {
    std::vector<Control*> out;
    for (size_t i = 0; i < child_count(); ++i) {
        Control* c = as_control(child(i));
        if (c && c->is_visible() && !c->is_top_level()) out.push_back(c);
    }
    return out;
}

// ---- BoxContainer ----------------------------------------------------------------------------

Vec2 BoxContainer::get_minimum_size() const {
    auto kids = managed_children();
    float sep = static_cast<float>(separation());
    Vec2 m(0.0f);
    for (Control* c : kids) {
        Vec2 cm = c->combined_minimum_size();
        if (vertical_) {
            m.y += cm.y;
            m.x = std::max(m.x, cm.x);
        } else {
            m.x += cm.x;
            m.y = std::max(m.y, cm.y);
        }
    }
    // Separations go between children, so n children have n - 1 of them. The size test also keeps
    // the unsigned subtraction from wrapping round when there are no children.
    if (kids.size() > 1) (vertical_ ? m.y : m.x) += sep * static_cast<float>(kids.size() - 1);
    return m;
}

// Works along one main axis (y when vertical_, else x) in three steps: settle each child's length,
// choose the starting position, then place the children with rounded lengths. Across the main axis
// a child is offered the full size, and its flags decide how much of it is used.
void BoxContainer::sort_children() {
    auto kids = managed_children();
    if (kids.empty()) return;
    float sep = static_cast<float>(separation());
    float total = vertical_ ? size().y : size().x;
    float cross = vertical_ ? size().x : size().y;
    struct Item {
        float min;
        bool expand;
        float ratio;
        float final;
        bool fixed;
    };
    std::vector<Item> items;
    float min_sum = 0.0f;
    for (Control* c : kids) {
        Vec2 cm = c->combined_minimum_size();
        int flags = vertical_ ? c->v_size_flags() : c->h_size_flags();
        Item it{vertical_ ? cm.y : cm.x, (flags & SIZE_EXPAND) != 0, c->stretch_ratio(), 0, false};
        // The minimum is the starting length, so a child that gets no share below still has a
        // valid one.
        it.final = it.min;
        min_sum += it.min;
        items.push_back(it);
    }
    float seps = sep * static_cast<float>(kids.size() - 1);
    // What remains after the separations and, below, the minimums of the children that do not
    // expand. The expanders' own minimums stay in it, because a share replaces the minimum and is
    // not added to it.
    float stretch_space = total - seps;
    bool any_expand = false;
    for (Item& it : items) {
        if (it.expand) {
            any_expand = true;
        } else {
            stretch_space -= it.min;
            it.fixed = true;
        }
    }
    if (any_expand && stretch_space > 0.0f) {
        // Share the space by ratio; an expander whose share is below its minimum keeps its
        // minimum and leaves the sharing, and the rest is shared again.
        bool refit = true;
        // With 300 pixels and three expanders of ratio 1 and minimums 50, 200 and 20, the first
        // share is 100. The second child needs 200, so it is fixed and 100 pixels remain; the next
        // pass gives the others 50 each. Each repeat fixes one more child, so the loop ends.
        while (refit) {
            refit = false;
            float ratio_sum = 0.0f;
            float space = stretch_space;
            for (Item& it : items) {
                if (!it.fixed) ratio_sum += it.ratio;
            }
            // Reached when every item is fixed or the remaining ratios add up to zero. It prevents
            // a division by zero, and those children stay at the length they already have.
            if (ratio_sum <= 0.0f) break;
            for (Item& it : items) {
                if (it.fixed) continue;
                float share = space * it.ratio / ratio_sum;
                if (share < it.min) {
                    it.fixed = true;
                    it.final = it.min;
                    stretch_space -= it.min;
                    refit = true;
                    // Shares handed out earlier in this pass were based on too much space, so the
                    // pass is dropped and the next one overwrites them.
                    break;
                }
                it.final = share;
            }
        }
    }
    float used = seps;
    for (Item& it : items) used += it.final;
    float pos = 0.0f;
    // Alignment matters when no expander has taken up the spare room. If the children are longer
    // than the container, free is negative, so centred or end-aligned content starts before 0 and
    // sticks out at the front.
    if (!any_expand || stretch_space <= 0.0f) {
        float free = total - used;
        if (alignment_ == Alignment::CENTER) pos = std::floor(free * 0.5f);
        if (alignment_ == Alignment::END) pos = free;
    }
    // Round positions, carrying the remainder, so children tile without gaps.
    float carry = 0.0f;
    // Three children of 33.33 pixels get 33, 34 and 33: the 0.33 lost on the first is carried to
    // the second, which rounds 33.67 up, and the third takes the difference back. Rounding each
    // alone would give 99 of the 100 pixels.
    for (size_t i = 0; i < kids.size(); ++i) {
        float exact = items[i].final + carry;
        float len = std::round(exact);
        carry = exact - len;
        Rect2 r = vertical_ ? Rect2(0.0f, pos, cross, len) : Rect2(pos, 0.0f, len, cross);
        fit_child_in_rect(kids[i], r);
        pos += len + sep;
    }
    sort_finished.emit();
}

// ---- GridContainer ---------------------------------------------------------------------------

void GridContainer::measure(std::vector<float>& col_w, std::vector<float>& row_h) const {
    auto kids = managed_children();
    size_t cols = static_cast<size_t>(columns_);
    // Division rounding up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    size_t rows = (kids.size() + cols - 1) / cols;
    // With fewer children than columns, the unused columns get no entry, so they add neither width
    // nor separation.
    col_w.assign(std::min(cols, kids.size()), 0.0f);
    row_h.assign(rows, 0.0f);
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 cm = kids[i]->combined_minimum_size();
        col_w[i % cols] = std::max(col_w[i % cols], cm.x);
        row_h[i / cols] = std::max(row_h[i / cols], cm.y);
    }
}

Vec2 GridContainer::get_minimum_size() const {
    std::vector<float> cw, rh;
    measure(cw, rh);
    float hs = static_cast<float>(get_theme_constant("h_separation"));
    float vs = static_cast<float>(get_theme_constant("v_separation"));
    Vec2 m(0.0f);
    for (float w : cw) m.x += w;
    for (float h : rh) m.y += h;
    if (cw.size() > 1) m.x += hs * static_cast<float>(cw.size() - 1);
    if (rh.size() > 1) m.y += vs * static_cast<float>(rh.size() - 1);
    return m;
}

void GridContainer::sort_children() {
    auto kids = managed_children();
    if (kids.empty()) return;
    std::vector<float> cw, rh;
    measure(cw, rh);
    size_t cols = static_cast<size_t>(columns_);
    float hs = static_cast<float>(get_theme_constant("h_separation"));
    float vs = static_cast<float>(get_theme_constant("v_separation"));
    // A column (row) expands when any of its children asks to.
    std::vector<bool> col_exp(cw.size(), false), row_exp(rh.size(), false);
    for (size_t i = 0; i < kids.size(); ++i) {
        if (kids[i]->h_size_flags() & SIZE_EXPAND) col_exp[i % cols] = true;
        if (kids[i]->v_size_flags() & SIZE_EXPAND) row_exp[i / cols] = true;
    }
    // Grows the expanding entries of sizes in place until they fill avail, which must already be
    // free of separations. Entries that do not expand keep their measured minimum. With no
    // expander or no spare room nothing changes, so an undersized grid keeps its minimums and
    // overflows.
    auto spread = [](std::vector<float>& sizes, const std::vector<bool>& exp, float avail) {
        float used = 0.0f;
        int n = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            used += sizes[i];
            n += exp[i] ? 1 : 0;
        }
        float extra = avail - used;
        if (n == 0 || extra <= 0.0f) return;
        // Expanding columns end up equally wide where their minimums allow.
        std::vector<bool> fixed(sizes.size(), false);
        bool again = true;
        // For 300 pixels and expanding columns with minimums 40, 150 and 50, the even width is
        // 100. The second column needs more, so it is fixed at 150 and the other two share the
        // remaining 150 as 75 each. A pass that fixes nothing is the last, and it writes the
        // widths.
        while (again) {
            again = false;
            float pool = avail;
            int count = 0;
            for (size_t i = 0; i < sizes.size(); ++i) {
                if (!exp[i] || fixed[i]) {
                    pool -= sizes[i];
                } else {
                    ++count;
                }
            }
            // Every expanding entry is fixed at its minimum, so there is nothing left to divide,
            // and dividing by zero is avoided.
            if (count == 0) return;
            float each = pool / static_cast<float>(count);
            for (size_t i = 0; i < sizes.size(); ++i) {
                if (!exp[i] || fixed[i]) continue;
                if (each < sizes[i]) {
                    fixed[i] = true;
                    again = true;
                }
            }
            if (!again) {
                for (size_t i = 0; i < sizes.size(); ++i) {
                    if (exp[i] && !fixed[i]) sizes[i] = each;
                }
            }
        }
    };
    spread(cw, col_exp, size().x - hs * static_cast<float>(cw.size() > 1 ? cw.size() - 1 : 0));
    spread(rh, row_exp, size().y - vs * static_cast<float>(rh.size() > 1 ? rh.size() - 1 : 0));
    std::vector<float> xs(cw.size(), 0.0f), ys(rh.size(), 0.0f);
    // Each start is the previous start plus its length and the separation. The sums stay
    // fractional and are rounded at placement, so rounding errors do not add up along the grid.
    for (size_t i = 1; i < cw.size(); ++i) xs[i] = xs[i - 1] + cw[i - 1] + hs;
    for (size_t i = 1; i < rh.size(); ++i) ys[i] = ys[i - 1] + rh[i - 1] + vs;
    for (size_t i = 0; i < kids.size(); ++i) {
        size_t c = i % cols, r = i / cols;
        fit_child_in_rect(kids[i], Rect2(std::round(xs[c]), std::round(ys[r]), std::round(cw[c]),
                                         std::round(rh[r])));
    }
    sort_finished.emit();
}

// ---- MarginContainer -------------------------------------------------------------------------

void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
}

Vec2 MarginContainer::get_minimum_size() const {
    Vec2 m(0.0f);
    // Children overlap in the same inner rectangle, so the largest minimum per axis counts, not
    // the sum.
    for (Control* c : managed_children()) m = glm::max(m, c->combined_minimum_size());
    return m + Vec2(margin("margin_left") + margin("margin_right"),
                    margin("margin_top") + margin("margin_bottom"));
}

void MarginContainer::sort_children() {
    Rect2 inner(margin("margin_left"), margin("margin_top"),
                size().x - margin("margin_left") - margin("margin_right"),
                size().y - margin("margin_top") - margin("margin_bottom"));
    // Margins wider than the container would give a negative size; children then get a zero size
    // instead.
    inner.size = glm::max(inner.size, Vec2(0.0f));
    for (Control* c : managed_children()) fit_child_in_rect(c, inner);
    sort_finished.emit();
}

// ---- CenterContainer -------------------------------------------------------------------------

Vec2 CenterContainer::get_minimum_size() const {
    Vec2 m(0.0f);
    for (Control* c : managed_children()) m = glm::max(m, c->combined_minimum_size());
    return m;
}

// Gives each child exactly its minimum size and does not go through fit_child_in_rect, so size
// flags have no effect here.
void CenterContainer::sort_children() {
    for (Control* c : managed_children()) {
        Vec2 cm = c->combined_minimum_size();
        // With use_top_left the child's middle lies on the container's origin, so half of it has
        // negative coordinates. Otherwise it is centred in the container, floored to whole pixels;
        // a child larger than the container gets a negative position and sticks out on both sides.
        Vec2 pos = use_top_left ? -cm * 0.5f : glm::floor((size() - cm) * 0.5f);
        c->set_rect_from_container(Rect2(pos, cm));
    }
    sort_finished.emit();
}

// ---- Panel / PanelContainer ------------------------------------------------------------------

void Panel::draw(Canvas& canvas) {
    if (StyleBoxRef b = get_theme_stylebox("panel")) b->draw(canvas, Rect2(Vec2(0.0f), size()));
}

Vec2 PanelContainer::get_minimum_size() const {
    Vec2 m(0.0f);
    for (Control* c : managed_children()) m = glm::max(m, c->combined_minimum_size());
    // The box's own minimum is added on top of the children's. sort_children takes the frame off
    // again through content_rect, so both must use the same "panel" box.
    if (StyleBoxRef b = get_theme_stylebox("panel")) m += b->minimum_size();
    return m;
}

void PanelContainer::sort_children() {
    Rect2 r(Vec2(0.0f), size());
    if (StyleBoxRef b = get_theme_stylebox("panel")) r = b->content_rect(r);
    r.size = glm::max(r.size, Vec2(0.0f));
    for (Control* c : managed_children()) fit_child_in_rect(c, r);
    sort_finished.emit();
}

void PanelContainer::draw(Canvas& canvas) {
    if (StyleBoxRef b = get_theme_stylebox("panel")) b->draw(canvas, Rect2(Vec2(0.0f), size()));
}

// ---- FlowContainer ---------------------------------------------------------------------------

Vec2 FlowContainer::get_minimum_size() const {
    // As narrow as the widest child; as tall as the rows need at the current width.
    float hs = static_cast<float>(get_theme_constant("h_separation"));
    float vs = static_cast<float>(get_theme_constant("v_separation"));
    float width = size().x;
    Vec2 m(0.0f);
    float x = 0.0f, row_h = 0.0f, height = 0.0f;
    bool first_row = true;
    for (Control* c : managed_children()) {
        Vec2 cm = c->combined_minimum_size();
        m.x = std::max(m.x, cm.x);
        // The x > 0 test lets a child wider than the whole container stay at the start of a row;
        // without it an empty row would be closed ahead of it.
        if (x > 0.0f && x + cm.x > width) {
            height += row_h + (first_row ? 0.0f : vs);
            first_row = false;
            x = 0.0f;
            row_h = 0.0f;
        }
        x += cm.x + hs;
        row_h = std::max(row_h, cm.y);
    }
    // The last row is never closed inside the loop, so it is added here. Rows of 20, 30 and 10
    // with a separation of 4 come to 20 + 34 + 14 = 68.
    height += row_h + (first_row ? 0.0f : vs);
    m.y = height;
    return m;
}

// Runs in two passes: the first cuts the children into rows and finds each row's height and width,
// the second places them. A row's height and spare width are known only once its last child has
// been seen.
void FlowContainer::sort_children() {
    float hs = static_cast<float>(get_theme_constant("h_separation"));
    float vs = static_cast<float>(get_theme_constant("v_separation"));
    auto kids = managed_children();
    // A row covers the children from begin up to but not including end. Its width includes the
    // separations between them, but not one after the last.
    struct Row {
        size_t begin, end;
        float height, width;
    };
    std::vector<Row> rows;
    float x = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 cm = kids[i]->combined_minimum_size();
        if (rows.empty() || (x > 0.0f && x + cm.x > size().x)) {
            rows.push_back({i, i, 0.0f, 0.0f});
            x = 0.0f;
        }
        Row& r = rows.back();
        r.end = i + 1;
        r.height = std::max(r.height, cm.y);
        // Taken before the separation is added to x, so the trailing gap does not reduce the spare
        // width shared out below.
        r.width = x + cm.x;
        x += cm.x + hs;
    }
    float y = 0.0f;
    for (const Row& r : rows) {
        // Expanding children of a row share its spare width.
        int expanders = 0;
        for (size_t i = r.begin; i < r.end; ++i)
            expanders += (kids[i]->h_size_flags() & SIZE_EXPAND) ? 1 : 0;
        // A row 140 wide in a 200 pixel container with two expanders gives each of them 30 pixels
        // more. The clamp covers a row with a single child that is wider than the container.
        float extra =
            expanders ? std::max(0.0f, size().x - r.width) / static_cast<float>(expanders) : 0.0f;
        float cx = 0.0f;
        for (size_t i = r.begin; i < r.end; ++i) {
            Vec2 cm = kids[i]->combined_minimum_size();
            float w = cm.x + ((kids[i]->h_size_flags() & SIZE_EXPAND) ? extra : 0.0f);
            fit_child_in_rect(kids[i], Rect2(cx, y, w, r.height));
            cx += w + hs;
        }
        y += r.height + vs;
    }
    // The minimum height follows the number of rows, so the parent has to ask again when that
    // number changes. Comparing with lines_ stops this from requesting a new layout after every
    // sort.
    if (static_cast<int>(rows.size()) != lines_) {
        lines_ = static_cast<int>(rows.size());
        update_minimum_size();
    }
    sort_finished.emit();
}

// ---- ScrollContainer -------------------------------------------------------------------------

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::STOP);
    vbar_ = add_child<ScrollBar>(true, "_v_scroll");
    hbar_ = add_child<ScrollBar>(false, "_h_scroll");
    // The content is placed at the bars' offsets.
    vbar_->value_changed.connect([this](double) {
        // The new value is just a number until a sort shifts the content by it. These handlers can
        // also run during a sort, because sort_bars sets the bars' values itself.
        queue_sort();
        scrolled.emit();
    });
    hbar_->value_changed.connect([this](double) {
        queue_sort();
        scrolled.emit();
    });
}

// The first child that is neither a bar nor top-level is the scrolled content; further children
// are not laid out. It may be hidden, so callers that measure or place it check visibility
// themselves.
Control* ScrollContainer::content() const {
    for (size_t i = 0; i < child_count(); ++i) {
        Control* c = as_control(child(i));
        if (c && c != vbar_ && c != hbar_ && !c->is_top_level()) return c;
    }
    return nullptr;
}

float ScrollContainer::v_scroll() const {
    return static_cast<float>(vbar_->value());
}
float ScrollContainer::h_scroll() const {
    return static_cast<float>(hbar_->value());
}

void ScrollContainer::set_v_scroll(float px) {
    // The limits of the last layout may be stale (content rebuilt since, or never laid out):
    // size the bars from the content now, so a restored offset is not cut to the old length.
    if (!sorting_) sort_children();
    vbar_->set_value(px);
}

void ScrollContainer::set_h_scroll(float px) {
    if (!sorting_) sort_children();
    hbar_->set_value(px);
}

float ScrollContainer::max_v_scroll() const {
    // The largest offset is the content's length minus the visible length: 1000 pixels seen
    // through 300 can scroll by 700. It is 0 when everything fits or the axis is disabled.
    return static_cast<float>(std::max(0.0, vbar_->max_value() - vbar_->page()));
}
float ScrollContainer::max_h_scroll() const {
    return static_cast<float>(std::max(0.0, hbar_->max_value() - hbar_->page()));
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode m) {
    v_mode_ = m;
    update_minimum_size();
}

void ScrollContainer::set_horizontal_scroll_mode(ScrollMode m) {
    h_mode_ = m;
    update_minimum_size();
}

// A scrolling axis does not pass the content's minimum on, which is what allows the container to
// be smaller than its content. A bar in ALWAYS mode reserves its thickness; one in AUTO mode does
// not.
Vec2 ScrollContainer::get_minimum_size() const {
    Vec2 m(0.0f);
    Control* c = content();
    Vec2 cm = c && c->is_visible() ? c->combined_minimum_size() : Vec2(0.0f);
    // On an axis that does not scroll, the content's minimum counts.
    if (h_mode_ == ScrollMode::DISABLED) m.x = cm.x;
    if (v_mode_ == ScrollMode::DISABLED) m.y = cm.y;
    if (v_mode_ == ScrollMode::ALWAYS) m.x += vbar_->combined_minimum_size().x;
    if (h_mode_ == ScrollMode::ALWAYS) m.y += hbar_->combined_minimum_size().y;
    if (StyleBoxRef b = get_theme_stylebox("panel")) m += b->minimum_size();
    return m;
}

Vec2 ScrollContainer::view_size() const {
    // Uses the bars' present visibility and size, so it describes the last layout. Call layout_now
    // first when the content may have changed, as ensure_control_visible does.
    Vec2 v = size();
    if (vbar_->is_visible()) v.x -= vbar_->size().x;
    if (hbar_->is_visible()) v.y -= hbar_->size().y;
    return glm::max(v, Vec2(0.0f));
}

void ScrollContainer::sort_children() {
    // Scroll setters called from the handlers below must not sort again.
    if (sorting_) return;
    sorting_ = true;
    sort_bars();
    // A listener may destroy this container while the signal is being emitted. The weak reference
    // tells whether the object still exists before the flag is written; the flag stays set until
    // then, so listeners can scroll without starting another sort.
    WeakRef<ScrollContainer> self(this);
    sort_finished.emit();
    if (self) sorting_ = false;
}

void ScrollContainer::sort_bars() {
    // Bars draw above the content.
    if (child_count() > 0 && child(child_count() - 1) != vbar_) {
        // Moving the horizontal bar to the end and then the vertical one leaves the vertical bar
        // last, which is the order the test above looks for. Content added after construction
        // lands behind the bars in the child list and triggers this.
        move_child(hbar_, -1);
        move_child(vbar_, -1);
    }
    Rect2 area(Vec2(0.0f), size());
    if (StyleBoxRef b = get_theme_stylebox("panel")) area = b->content_rect(area);
    Control* c = content();
    Vec2 cm = c && c->is_visible() ? c->combined_minimum_size() : Vec2(0.0f);
    float vw = vbar_->combined_minimum_size().x;
    float hh = hbar_->combined_minimum_size().y;
    auto shows = [](ScrollMode m, bool overflow) {
        return m == ScrollMode::ALWAYS || (m == ScrollMode::AUTO && overflow);
    };
    // Each bar takes room from the other axis. With a 100 by 100 area and bars 10 thick, content
    // of 105 by 95 needs no vertical bar at first, but the horizontal bar leaves a height of 90,
    // so the vertical one is tested again and appears.
    bool show_v = shows(v_mode_, cm.y > area.size.y);
    bool show_h = shows(h_mode_, cm.x > area.size.x - (show_v ? vw : 0.0f));
    if (!show_v && show_h) show_v = shows(v_mode_, cm.y > area.size.y - hh);
    Vec2 view = area.size - Vec2(show_v ? vw : 0.0f, show_h ? hh : 0.0f);
    view = glm::max(view, Vec2(0.0f));
    // The content is stretched to fill the view when it is smaller. On a disabled axis it gets
    // exactly the view's length, even if its minimum is larger.
    Vec2 csize = cm;
    if (h_mode_ == ScrollMode::DISABLED || csize.x < view.x) csize.x = view.x;
    if (v_mode_ == ScrollMode::DISABLED || csize.y < view.y) csize.y = view.y;
    content_size_ = csize;

    vbar_->set_visible(show_v);
    hbar_->set_visible(show_h);
    // Limits and pages go in before the values are set again below, as the clamp needs both. A
    // disabled axis gets a maximum of 0, so there is no distance to scroll.
    vbar_->set_max(v_mode_ == ScrollMode::DISABLED ? 0.0 : csize.y);
    vbar_->set_page(view.y);
    hbar_->set_max(h_mode_ == ScrollMode::DISABLED ? 0.0 : csize.x);
    hbar_->set_page(view.x);
    vbar_->set_value(vbar_->value());  // clamp to the new limits
    hbar_->set_value(hbar_->value());
    // Each bar stops short of the corner where the two would cross. The rectangles are set for
    // hidden bars too, so their sizes are up to date when they appear.
    vbar_->set_rect_from_container(
        Rect2(area.end().x - vw, area.position.y, vw, area.size.y - (show_h ? hh : 0.0f)));
    hbar_->set_rect_from_container(
        Rect2(area.position.x, area.end().y - hh, area.size.x - (show_v ? vw : 0.0f), hh));
    if (c && c->is_visible()) {
        // The offset is rounded so the content lands on whole pixels, though the bar keeps its
        // fractional value. Scrolling down moves the content up, hence the subtraction.
        Vec2 off(std::round(h_scroll()), std::round(v_scroll()));
        c->set_rect_from_container(Rect2(area.position - off, csize));
    }
}

// Scrolls by the smallest amount that brings a descendant of the content into view, and not at all
// when it is already visible. Null, or a control outside the content, is ignored.
void ScrollContainer::ensure_control_visible(Control* c) {
    Control* ct = content();
    if (!c || !ct || !ct->is_ancestor_of(c)) return;
    // Positions are read from transforms, so pending layout must be done first. The layout at the
    // end then puts the content at the new offset before the caller goes on.
    layout_now();
    // The control's rect in the content's coordinates.
    Transform2D to_content = ct->global_transform().inverse() * c->global_transform();
    Rect2 r = to_content.xform_rect(Rect2(Vec2(0.0f), c->size()));
    Vec2 view = view_size();
    // Content coordinates do not depend on the scroll offset, so they compare directly with it.
    // With a view of 200 at offset 100, an item from 350 to 400 ends below 300, and the offset
    // becomes 400 - 200 = 200.
    float v = v_scroll();
    if (r.position.y < v) {
        v = r.position.y;
    } else if (r.end().y > v + view.y) {
        v = r.end().y - view.y;
    }
    float h = h_scroll();
    if (r.position.x < h) {
        h = r.position.x;
    } else if (r.end().x > h + view.x) {
        h = r.end().x - view.x;
    }
    set_v_scroll(v);
    set_h_scroll(h);
    layout_now();
}

// Brings the control's top edge to the top of the view, even if it was already visible, and leaves
// the horizontal offset alone. Near the end of the content the bar's limit stops it earlier.
void ScrollContainer::scroll_to(Control* c) {
    Control* ct = content();
    if (!c || !ct || !ct->is_ancestor_of(c)) return;
    layout_now();
    Transform2D to_content = ct->global_transform().inverse() * c->global_transform();
    Rect2 r = to_content.xform_rect(Rect2(Vec2(0.0f), c->size()));
    set_v_scroll(r.position.y);
    layout_now();
}

void ScrollContainer::gui_input(InputEvent& ev) {
    if (ev.type == InputEvent::Type::WHEEL) {
        float before_v = v_scroll(), before_h = h_scroll();
        // Shift sends the wheel to the horizontal axis, and so does a disabled vertical axis. A
        // plain vertical wheel can therefore scroll a list that runs sideways.
        if (v_mode_ != ScrollMode::DISABLED && ev.wheel.y != 0.0f && !ev.shift) {
            set_v_scroll(before_v - ev.wheel.y * wheel_step);
        } else if (h_mode_ != ScrollMode::DISABLED) {
            // A real sideways wheel movement takes precedence over the vertical one. Positive
            // wheel values lower the offset on both axes.
            float amount = ev.wheel.x != 0.0f ? -ev.wheel.x : -ev.wheel.y;
            set_h_scroll(before_h + amount * wheel_step);
        }
        // Consumed only when it moved, so an outer list can scroll at the ends.
        if (v_scroll() != before_v || h_scroll() != before_h) {
            ev.handled = true;
            layout_now();
        }
    }
}

void ScrollContainer::draw(Canvas& canvas) {
    if (StyleBoxRef b = get_theme_stylebox("panel")) b->draw(canvas, Rect2(Vec2(0.0f), size()));
}

// ---- TabBar ----------------------------------------------------------------------------------

TabBar::TabBar(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::CLICK);
    set_cursor_shape(CursorShape::POINTING_HAND);
}

int TabBar::add_tab(const std::string& title, TextureRef icon) {
    tabs_.push_back(Tab{title, std::move(icon), false, false, ""});
    // The first tab added becomes current without tab_changed being emitted, so listeners learn
    // nothing of this initial choice.
    if (current_ < 0) current_ = 0;
    update_minimum_size();
    return static_cast<int>(tabs_.size()) - 1;
}

void TabBar::set_tab_title(int i, const std::string& t) {
    if (i < 0 || i >= tab_count()) return;
    tabs_[static_cast<size_t>(i)].title = t;
    update_minimum_size();
}

void TabBar::set_tab_icon(int i, TextureRef icon) {
    if (i < 0 || i >= tab_count()) return;
    tabs_[static_cast<size_t>(i)].icon = std::move(icon);
    update_minimum_size();
}

void TabBar::set_tab_hidden(int i, bool hidden) {
    if (i < 0 || i >= tab_count()) return;
    tabs_[static_cast<size_t>(i)].hidden = hidden;
    update_minimum_size();
}

void TabBar::set_tab_disabled(int i, bool disabled) {
    if (i < 0 || i >= tab_count()) return;
    // No new minimum size is requested, because tab_size does not look at the disabled flag.
    tabs_[static_cast<size_t>(i)].disabled = disabled;
}

void TabBar::set_tab_tooltip(int i, const std::string& t) {
    if (i < 0 || i >= tab_count()) return;
    tabs_[static_cast<size_t>(i)].tooltip = t;
}

void TabBar::clear_tabs() {
    tabs_.clear();
    // With current_ back at -1, the next add_tab makes its tab current again. Resetting hover_
    // keeps an old index from highlighting a new tab.
    current_ = -1;
    hover_ = -1;
    update_minimum_size();
}

// Sets the current tab and emits tab_changed only for a real change with notify set. Disabled tabs
// are not refused here, so code can select one; gui_input does that check for clicks.
void TabBar::select_tab(int i, bool notify) {
    if (i < 0 || i >= tab_count()) return;
    bool changed = i != current_;
    current_ = i;
    if (changed && notify) tab_changed.emit(i);
}

Vec2 TabBar::icon_size(const Tab& t) const {
    if (!t.icon || t.icon->width() <= 0) return Vec2(0.0f);
    Vec2 s(static_cast<float>(t.icon->width()), static_cast<float>(t.icon->height()));
    int maxw = get_theme_constant("icon_max_width");
    // Scales both sides by one factor to keep the proportions: a 64 by 32 icon with a limit of 16
    // becomes 16 by 8. Smaller icons are not enlarged, and a limit of 0 means none.
    if (maxw > 0 && s.x > static_cast<float>(maxw)) s *= static_cast<float>(maxw) / s.x;
    return s;
}

// Measures one tab; i must be a valid index. Hover and disabled styles are left out on purpose of
// the sum, so a tab keeps its width when the pointer enters it even if draw picks another box.
Vec2 TabBar::tab_size(int i) const {
    const Tab& t = tabs_[static_cast<size_t>(i)];
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    float sep = static_cast<float>(get_theme_constant("h_separation"));
    // An empty title has no width but still counts one line of height, so tabs with just an icon
    // are as tall as those with text.
    Vec2 text(t.title.empty() ? 0.0f : font->measure(t.title, fs), font->line_height(fs));
    Vec2 icon = icon_size(t);
    Vec2 content(text.x + icon.x + (icon.x > 0 && text.x > 0 ? sep : 0.0f),
                 std::max(text.y, icon.y));
    StyleBoxRef box = get_theme_stylebox(i == current_ ? "tab_selected" : "tab_unselected");
    if (box) content += box->minimum_size();
    return glm::ceil(content);
}

// Adds up the visible tabs before i to find its left edge; the height is the whole bar's. A hidden
// tab or an index out of range gives a default rectangle.
Rect2 TabBar::tab_rect(int i) const {
    float x = 0.0f;
    float sep = static_cast<float>(get_theme_constant("tab_separation"));
    for (int k = 0; k < tab_count(); ++k) {
        if (tabs_[static_cast<size_t>(k)].hidden) continue;
        Vec2 s = tab_size(k);
        if (k == i) return Rect2(x, 0.0f, s.x, size().y);
        x += s.x + sep;
    }
    return Rect2();
}

int TabBar::tab_at(Vec2 local) const {
    for (int k = 0; k < tab_count(); ++k) {
        if (tabs_[static_cast<size_t>(k)].hidden) continue;
        if (tab_rect(k).has_point(local)) return k;
    }
    // A point in the gap between two tabs or beyond the last one belongs to no tab.
    return -1;
}

Vec2 TabBar::get_minimum_size() const {
    Vec2 m(0.0f);
    float sep = static_cast<float>(get_theme_constant("tab_separation"));
    int shown = 0;
    for (int k = 0; k < tab_count(); ++k) {
        if (tabs_[static_cast<size_t>(k)].hidden) continue;
        Vec2 s = tab_size(k);
        m.x += s.x;
        m.y = std::max(m.y, s.y);
        ++shown;
    }
    if (shown > 1) m.x += sep * static_cast<float>(shown - 1);
    return m;
}

void TabBar::draw(Canvas& canvas) {
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    float sep = static_cast<float>(get_theme_constant("h_separation"));
    for (int k = 0; k < tab_count(); ++k) {
        const Tab& t = tabs_[static_cast<size_t>(k)];
        if (t.hidden) continue;
        Rect2 r = tab_rect(k);
        // Disabled comes before selected, and selected before hovered, for the box and the font
        // colour alike. If the theme lacks the special box, the plain selected or unselected one
        // is used.
        const char* style = t.disabled      ? "tab_disabled"
                            : k == current_ ? "tab_selected"
                            : k == hover_   ? "tab_hovered"
                                            : "tab_unselected";
        StyleBoxRef box = get_theme_stylebox(style);
        if (!box) box = get_theme_stylebox(k == current_ ? "tab_selected" : "tab_unselected");
        const char* color = t.disabled      ? "font_disabled_color"
                            : k == current_ ? "font_selected_color"
                            : k == hover_ && has_theme_color("font_hovered_color")
                                ? "font_hovered_color"
                                : "font_unselected_color";
        if (box) box->draw(canvas, r);
        Rect2 content = box ? box->content_rect(r) : r;
        Vec2 icon = icon_size(t);
        float text_w = t.title.empty() ? 0.0f : font->measure(t.title, fs);
        float total = icon.x + text_w + (icon.x > 0 && text_w > 0 ? sep : 0.0f);
        // Icon, gap and title are centred as one group within the box's content area.
        float x = content.position.x + std::floor((content.size.x - total) * 0.5f);
        if (icon.x > 0) {
            canvas.draw_texture_rect(
                t.icon,
                Rect2(x, content.position.y + (content.size.y - icon.y) * 0.5f, icon.x, icon.y));
            x += icon.x + sep;
        }
        if (text_w > 0) {
            // draw_string expects the baseline, so the ascent is added to the top of the
            // vertically centred line.
            float y = content.position.y + (content.size.y - font->line_height(fs)) * 0.5f +
                      font->ascent(fs);
            canvas.draw_string(*font, Vec2(x, y), t.title, fs, get_theme_color(color));
        }
    }
}

void TabBar::gui_input(InputEvent& ev) {
    using T = InputEvent::Type;
    if (ev.type == T::MOUSE_MOTION) {
        hover_ = tab_at(ev.position);
    } else if (ev.type == T::MOUSE_BUTTON && ev.button == 1 && ev.pressed) {
        int k = tab_at(ev.position);
        if (k >= 0 && !tabs_[static_cast<size_t>(k)].disabled) {
            // tab_clicked comes first, so its listeners still see the previous current tab, and it
            // is emitted for a click on the current tab too. If a listener removes tabs, the range
            // check in select_tab drops an index that no longer exists.
            tab_clicked.emit(k);
            select_tab(k, true);
        }
        // A left press is consumed even on a gap or a disabled tab, so it does not go on to other
        // controls.
        ev.handled = true;
    }
}

std::string TabBar::tooltip_at(Vec2 local) const {
    int k = tab_at(local);
    if (k >= 0 && !tabs_[static_cast<size_t>(k)].tooltip.empty()) {
        return tabs_[static_cast<size_t>(k)].tooltip;
    }
    return tooltip_text();
}

// ---- TabContainer ----------------------------------------------------------------------------

TabContainer::TabContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::STOP);
    bar_ = add_child<TabBar>("_tabs");
    // Clicks reach the container this way. Its select_tab updates the bar with notify off, so the
    // two do not call each other in a circle.
    bar_->tab_changed.connect([this](int i) { select_tab(i, true); });
}

// Hidden children are included, unlike in managed_children, because the pages not on show are
// hidden. A page's index is its place among the children without the bar, and the tab of the same
// index belongs to it.
std::vector<Control*> TabContainer::pages() const {
    std::vector<Control*> out;
    for (size_t i = 0; i < child_count(); ++i) {
        Control* c = as_control(child(i));
        if (c && c != bar_ && !c->is_top_level()) out.push_back(c);
    }
    return out;
}

int TabContainer::tab_count() const {
    return static_cast<int>(pages().size());
}

Control* TabContainer::page(int i) const {
    auto p = pages();
    return i >= 0 && i < static_cast<int>(p.size()) ? p[static_cast<size_t>(i)] : nullptr;
}

// Brings the bar to one tab per page and is called before tab indices are used. New pages add tabs
// at the end with their names. It is const because get_minimum_size needs it too; the changes go
// to the bar, not to this object's own fields.
void TabContainer::sync_tabs() const {
    auto p = pages();
    while (bar_->tab_count() < static_cast<int>(p.size())) {
        bar_->add_tab(p[static_cast<size_t>(bar_->tab_count())]->name());
    }
    while (bar_->tab_count() > static_cast<int>(p.size())) {
        // Pages were removed: rebuild the titles from the names.
        bar_->clear_tabs();
        for (Control* c : p) bar_->add_tab(c->name());
        // clear_tabs dropped the selection, so it is restored from current_, limited to the tabs
        // that remain. Notify is off because this is bookkeeping, not a choice by the user.
        if (!p.empty()) bar_->select_tab(std::clamp(current_, 0, bar_->tab_count() - 1), false);
    }
}

void TabContainer::select_tab(int i, bool notify) {
    sync_tabs();
    if (i < 0 || i >= tab_count()) return;
    bool changed = i != current_;
    current_ = i;
    bar_->select_tab(i, false);
    auto p = pages();
    // Visibility is set on every page, even when the index did not change, so repeating a
    // selection also repairs pages shown or hidden by other code.
    for (size_t k = 0; k < p.size(); ++k) p[k]->set_visible(static_cast<int>(k) == i);
    if (changed && notify) tab_changed.emit(i);
}

void TabContainer::set_tab_title(int i, const std::string& t) {
    sync_tabs();
    bar_->set_tab_title(i, t);
}

void TabContainer::set_tab_icon(int i, TextureRef icon) {
    sync_tabs();
    bar_->set_tab_icon(i, std::move(icon));
}

void TabContainer::set_tab_hidden(int i, bool hidden) {
    sync_tabs();
    bar_->set_tab_hidden(i, hidden);
}

Vec2 TabContainer::get_minimum_size() const {
    sync_tabs();
    Vec2 m(0.0f);
    // Only the page on show counts, as the others are hidden.
    if (Control* c = page(current_)) m = c->combined_minimum_size();
    if (StyleBoxRef b = get_theme_stylebox("panel")) m += b->minimum_size();
    if (tabs_visible) {
        Vec2 t = bar_->combined_minimum_size();
        // Bar and page are stacked: the wider of the two sets the width, and the heights add up.
        m.x = std::max(m.x, t.x);
        m.y += t.y;
    }
    return m;
}

void TabContainer::sort_children() {
    sync_tabs();
    float top = 0.0f;
    bar_->set_visible(tabs_visible);
    if (tabs_visible) {
        top = bar_->combined_minimum_size().y;
        bar_->set_rect_from_container(Rect2(0.0f, 0.0f, size().x, top));
    }
    Rect2 area(0.0f, top, size().x, std::max(0.0f, size().y - top));
    if (StyleBoxRef b = get_theme_stylebox("panel")) area = b->content_rect(area);
    area.size = glm::max(area.size, Vec2(0.0f));
    auto p = pages();
    // Pages may have been removed since the last selection, so the last remaining page takes over,
    // without tab_changed. With no pages left current_ becomes 0, which makes the next page added
    // the one on show.
    if (current_ >= static_cast<int>(p.size()))
        current_ = std::max(0, static_cast<int>(p.size()) - 1);
    for (size_t k = 0; k < p.size(); ++k) {
        bool shown = static_cast<int>(k) == current_;
        if (p[k]->is_visible() != shown) p[k]->set_visible(shown);
        if (shown) fit_child_in_rect(p[k], area);
    }
    sort_finished.emit();
}

void TabContainer::draw(Canvas& canvas) {
    // Starts the panel below the strip of tabs, using the height the last sort gave the bar; the
    // bar draws itself as a child.
    float top = tabs_visible ? bar_->size().y : 0.0f;
    if (StyleBoxRef b = get_theme_stylebox("panel")) {
        b->draw(canvas, Rect2(0.0f, top, size().x, std::max(0.0f, size().y - top)));
    }
}

// ---- ViewportContainer -----------------------------------------------------------------------

void ViewportContainer::set_sub_viewport(SubViewport* v) {
    // The new viewport gets its size and visibility at once, since no resize or visibility event
    // may follow. Null is accepted: both handlers check the reference.
    viewport_.reset(v);
    on_resized();
    on_visibility_changed();
}

void ViewportContainer::set_view_scale(float scale) {
    // NaN would pass through std::clamp unchanged, so a value that is not finite becomes 1 first.
    // The result lies between 0.25 and 1, so the view can be rendered smaller than the control but
    // not larger.
    const float s = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
    if (s == view_scale_) return;
    view_scale_ = s;
    on_resized();
}

void ViewportContainer::on_resized() {
    // Without stretch the render size is left to its owner. Below one pixel, as before the first
    // layout, the previous size is kept.
    if (!stretch || size().x < 1.0f || size().y < 1.0f) return;
    // A 1280 by 720 control at scale 0.5 renders at 640 by 360. The lower bound matters for tiny
    // controls: 3 pixels at 0.25 would be cut to 0.
    glm::ivec2 s(std::max(1, static_cast<int>(size().x * view_scale_)),
                 std::max(1, static_cast<int>(size().y * view_scale_)));
    if (SubViewport* v = viewport_.get()) v->set_size(s);
    if (target_) target_->resize(s.x, s.y, target_->format());
}

void ViewportContainer::on_visibility_changed() {
    if (SubViewport* v = viewport_.get()) v->visible_hint = is_visible_in_tree();
}

void ViewportContainer::draw(Canvas& canvas) {
    // An explicit texture takes precedence over this shortcut, and over the viewport and the
    // target below. The later sources are tried only while no texture has been found.
    if (!texture_ && viewport_ && viewport_->into_window) return;  // already in the window
    TextureRef tex = texture_;
    if (!tex && viewport_) tex = viewport_->texture();
    if (!tex && target_) tex = target_->texture();
    if (!tex) return;
    if (stretch) {
        // Stretching to the control's size also makes up for view_scale_: a picture rendered at
        // half size still fills the control.
        canvas.draw_texture_rect(tex, Rect2(Vec2(0.0f), size()));
    } else {
        canvas.draw_texture(tex, Vec2(0.0f));
    }
}

}  // namespace eng
