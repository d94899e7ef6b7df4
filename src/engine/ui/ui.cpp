/*
 * Runs the user interface of a scene tree, from finding its root controls to laying them out,
 * feeding them input and drawing them. Ui is a service of the tree: signals of the tree keep its
 * root list current, and ordered_roots() sorts that list into the back-to-front order shared by
 * layout, hit testing and drawing. Input enters at route_input(), passes through route_pointer()
 * when it has a position, and ends in dispatch(), which climbs from a target to its parents. In a
 * frame, process() advances tweens, tooltips and layout, and draw() then paints, unless
 * draw_aside() has already done so. Handlers may free controls midway, so roots, popups, focus,
 * hover and press are remembered as weak references.
 */
#include "engine/ui/ui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/input/keys.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/containers.h"
#include "engine/ui/tween.h"

namespace eng {

// ---- Popup -----------------------------------------------------------------------------------

Popup::Popup(std::string name) : Control(std::move(name)) {
    // Starting hidden lets a popup sit in the tree until popup() shows it. FocusMode::ALL lets the
    // popup itself take focus and appear in the Tab order.
    Control::set_visible(false);
    set_focus_mode(FocusMode::ALL);
}

// Shows the popup at a rect that is first grown to the minimum size and then pushed back on
// screen. The order matters: the rect is settled, then the control is shown, then it joins the
// Ui's popup stack, and only then does it ask for focus.
void Popup::popup(const Rect2& screen_rect) {
    set_top_level(true, Ui::POPUP_LAYER);
    // Emitted before the minimum size is read, so a handler may still fill in entries and have
    // them counted in the size.
    about_to_popup.emit();
    Vec2 size = screen_rect.size;
    Vec2 min = combined_minimum_size();
    size = glm::max(size, min);
    Rect2 r(screen_rect.position, size);
    if (Ui* u = ui()) {
        // Keep it on screen, in the pixels of the layer it is drawn in (a scaled layer's
        // rect is not in window pixels).
        Vec2 vp = u->viewport_size();
        // A layer scaled by 2 in a window 1280 wide has only 640 units to offer. The check for a
        // positive scale also keeps the division away from zero.
        if (CanvasLayer* l = canvas_layer(); l && l->scale.x > 0.0f && l->scale.y > 0.0f) vp = vp / l->scale;
        // In 800 units, a popup 300 wide asked for at x = 600 is moved to 500. One wider than the
        // screen gets an upper bound of 0 instead of a negative one, which std::clamp needs, and
        // so starts at the left edge.
        r.position.x = std::clamp(r.position.x, 0.0f, std::max(0.0f, vp.x - r.size.x));
        r.position.y = std::clamp(r.position.y, 0.0f, std::max(0.0f, vp.y - r.size.y));
    }
    // Anchors go first, so that set_rect() has the last word on place and size.
    set_anchors_preset(LayoutPreset::TOP_LEFT, true);
    set_rect(r);
    show();
    if (Ui* u = ui()) u->open_popup(this);
    grab_focus();
}

// The minimum size is applied before centring; left to popup(), the growth would go right and down
// only. With a 1280 by 720 viewport, a 400 by 200 box lands at (440, 260). Without a Ui that same
// viewport size is assumed.
void Popup::popup_centered(Vec2 size) {
    Vec2 vp = ui() ? ui()->viewport_size() : Vec2(1280.0f, 720.0f);
    Vec2 s = glm::max(size, combined_minimum_size());
    popup(Rect2((vp - s) * 0.5f, s));
}

// Catches a popup whose own flag is still up while an ancestor has been hidden: it is closed
// properly, leaving the stack and emitting popup_hide. After the close its own flag is down, so
// the test no longer holds.
void Popup::on_visibility_changed() {
    if (is_visible() && is_inside_tree() && !is_visible_in_tree()) close();
}

// Does nothing when already hidden, so popup_hide is not emitted twice for one closing. With a Ui
// the stack entry must go too, which is why close_popup() does the hiding there.
void Popup::close() {
    if (!is_visible()) return;
    if (Ui* u = ui()) {
        u->close_popup(this);
    } else {
        hide();
        popup_hide.emit();
    }
}

// ---- Ui --------------------------------------------------------------------------------------

Ui::Ui() : Node(SERVICE) {
    set_process_mode(ProcessMode::ALWAYS);
    // Layout runs after every other node's frame processing.
    set_process_priority(1 << 29);
}

// The tree's signals hold lambdas with a raw pointer to this object, so they must be disconnected
// before it goes. connected_ is set only by of(); an instance made another way has nothing to
// undo.
Ui::~Ui() {
    if (connected_) {
        connected_->node_added.disconnect(added_conn_);
        connected_->node_removed.disconnect(removed_conn_);
    }
}

// Only looks the service up and returns null when there is none; of() is the variant that creates
// it.
Ui* Ui::find(SceneTree* tree) {
    return tree ? tree->service_as<Ui>(SERVICE) : nullptr;
}

// Text still being composed by an input method is kept aside for display. Once SDL reports
// committed text the composition is over, so it is emptied.
void Ui::handle_sdl_event(const SDL_Event& e) {
    if (e.type == SDL_TEXTEDITING) {
        set_ime_composition(e.edit.text, e.edit.start);
    } else if (e.type == SDL_TEXTINPUT) {
        set_ime_composition("", 0);
    }
}

// Returns the tree's Ui, making and registering it on first use; null for a null tree or a refused
// registration. The signals report only later changes, so the scan picks up the controls that are
// already there.
Ui* Ui::of(SceneTree* tree) {
    if (!tree) return nullptr;
    if (Ui* u = tree->service_as<Ui>(SERVICE)) return u;
    auto made = std::make_unique<Ui>();
    Ui* raw = made.get();
    if (!tree->register_service(SERVICE, std::move(made))) return nullptr;
    raw->connected_ = tree;
    raw->added_conn_ = tree->node_added.connect([raw](Node* n) { raw->track(n); });
    raw->removed_conn_ = tree->node_removed.connect([raw](Node* n) { raw->untrack(n); });
    raw->scan(tree->root());
    return raw;
}

void Ui::scan(Node* n) {
    if (!n) return;
    track(n);
    for (size_t i = 0; i < n->child_count(); ++i) scan(n->child(i));
}

// A control is a root when it is top-level or its parent is not a control; the others are reached
// through their parents. Nodes that are not controls are ignored.
void Ui::track(Node* n) {
    Control* c = as_control(n);
    if (!c) return;
    c->update_minimum_size();  // a new child changes its parent's minimum
    if (c->top_level_ || !as_control(c->parent())) add_root(c);
}

// Focus, hover and press are released before the root entry goes. This runs for ordinary child
// controls as well, for which remove_root() finds no entry of their own.
void Ui::untrack(Node* n) {
    Control* c = as_control(n);
    if (!c) return;
    c->update_minimum_size();
    forget(c);
    remove_root(c);
}

// Adding the same control twice is harmless. The canvas layer is looked up at this moment and kept
// weakly for sorting, whereas layout and drawing ask the control for it afresh.
void Ui::add_root(Control* c) {
    for (const Root& r : roots_) {
        if (r.control.get() == c) return;
    }
    roots_.push_back({WeakRef<Control>(c), WeakRef<CanvasLayer>(c->canvas_layer())});
    ++roots_version_;
}

// Entries whose control has died are swept out along the way. The version rises even if nothing
// was removed, at the cost of one extra sort.
void Ui::remove_root(Control* c) {
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                                [c](const Root& r) { return !r.control || r.control.get() == c; }),
                 roots_.end());
    ++roots_version_;
}

// Drops what the Ui remembers about a control or its descendants when it leaves the tree. Focus
// and hover leave with their usual exit calls, while a held press is dropped silently, without a
// release event.
void Ui::forget(Control* c) {
    auto inside = [c](Control* x) { return x && (x == c || c->is_ancestor_of(x)); };
    if (inside(focus_.get())) set_focus(nullptr);
    if (inside(hover_.get())) {
        Control* h = hover_.get();
        // Cleared before the exit handlers run, so code they call no longer finds the leaving
        // control as hovered.
        hover_.reset();
        tooltip_text_.clear();
        h->on_mouse_exit();
        h->mouse_exited.emit();
    }
    if (inside(pressed_.get())) pressed_.reset();
}

// A layer given explicitly to a top-level control wins over the canvas layer it sits in; INT_MIN
// marks that none was given. Controls without a canvas layer are on layer 0.
int Ui::root_layer(const Root& r) const {
    Control* c = r.control.get();
    if (c && c->top_level_ && c->top_level_layer_ != INT_MIN) return c->top_level_layer_;
    CanvasLayer* l = r.layer.get();
    return l ? l->layer() : 0;
}

std::vector<Control*> Ui::roots_in_order() const {
    return ordered_roots();
}

// Gives the roots from back to front. The sorted list is kept and rebuilt only when the tree
// structure, the layer numbering or the root list has changed since. The reference points at that
// kept list, which a later call may refill, so callers that run outside code while iterating take
// a copy first.
const std::vector<Control*>& Ui::ordered_roots() const {
    const uint64_t structure = connected_ ? connected_->structure_version() : 0;
    if (structure == order_structure_ && CanvasLayer::numbering() == order_numbering_ &&
        roots_version_ == order_roots_) {
        return order_;
    }
    order_structure_ = structure;
    order_numbering_ = CanvasLayer::numbering();
    order_roots_ = roots_version_;
    struct Key {
        int layer;
        uint64_t serial;
        int top;
        std::vector<int> path;
        Control* c;
    };
    std::vector<Key> keys;
    for (const Root& r : roots_) {
        Control* c = r.control.get();
        if (!c || !c->is_inside_tree()) continue;
        Key k;
        k.layer = root_layer(r);
        bool explicit_layer = c->top_level_ && c->top_level_layer_ != INT_MIN;
        // Serial 0 is shared by explicit layers and by roots without a canvas layer, so among
        // equal layer numbers these are not sorted by a canvas layer's serial.
        k.serial = explicit_layer ? 0 : (r.layer ? r.layer->serial() : 0);
        k.top = c->top_level_ ? 1 : 0;
        // Child indices are collected from the control upwards and then reversed, so comparison
        // starts at the top of the tree. Vectors compare element by element: {0, 2} sorts before
        // {0, 2, 1}, and that before {0, 10}, which is the order of a depth-first walk.
        for (const Node* n = c; n && n->parent(); n = n->parent()) k.path.push_back(n->get_index());
        std::reverse(k.path.begin(), k.path.end());
        k.c = c;
        keys.push_back(std::move(k));
    }
    // Layer number decides first, then the canvas layer's serial, then top-level controls above
    // ordinary ones, and last the position in the tree.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.serial != b.serial) return a.serial < b.serial;
        if (a.top != b.top) return a.top < b.top;
        return a.path < b.path;
    });
    order_.clear();
    for (auto& k : keys) order_.push_back(k.c);
    return order_;
}

// Empty sizes are ignored, so the last usable size stays in force. The new size is stored before
// the signal, so handlers read it, and layout follows so that it includes what they changed.
void Ui::set_viewport_size(Vec2 size) {
    if (size.x <= 0.0f || size.y <= 0.0f || size == viewport_) return;
    viewport_ = size;
    viewport_resized.emit(size);
    layout();
}

void Ui::layout() {
    // A theme's items changed: every size and place may follow.
    const bool everything = laid_theme_ != Theme::generation();
    // Noted before the pass, so a theme change made by a handler during it is seen as new by the
    // next layout().
    laid_theme_ = Theme::generation();
    // Resize handlers of one root may free another (a screen rebuilt for the new size), so
    // every root is held weakly before any of them is laid out.
    std::vector<WeakRef<Control>> order;
    order.reserve(ordered_roots().size());
    for (Control* c : ordered_roots()) order.emplace_back(c);
    for (const WeakRef<Control>& w : order) {
        Control* c = w.get();
        if (!c) continue;
        if (everything) {
            c->layout_now();
            continue;
        }
        // The window or the layer's scale may have changed: each root is placed again, and
        // below it only what changed. A root's area is the window in its layer's units.
        Vec2 area = viewport_;
        if (CanvasLayer* l = c->canvas_layer(); l && l->scale.x > 0.0f && l->scale.y > 0.0f)
            area = Vec2(viewport_.x / l->scale.x, viewport_.y / l->scale.y);
        // The size before the anchors are applied is what layout_subtree_if_due() needs to tell
        // whether the root itself was resized.
        const Vec2 before = c->size_;
        c->apply_anchors(area);
        c->layout_subtree_if_due(before);
    }
}

// ---- input -----------------------------------------------------------------------------------

Control* Ui::hit(Control* c, Vec2 screen) const {
    // Finds the topmost control under a point within one subtree. A hidden control hides its
    // children too. A child that reaches outside its parent can still be hit, unless the parent
    // clips.
    if (!c->visible_) return nullptr;
    Vec2 local = c->to_local(screen);
    bool inside = c->has_point(local);
    if (c->clip_ && !inside) return nullptr;
    // Children are tried last to first, the reverse of drawing, so the one painted on top wins.
    // Top-level children are skipped because they are roots of their own.
    for (size_t i = c->child_count(); i-- > 0;) {
        Control* ch = as_control(c->child(i));
        if (!ch || ch->top_level_) continue;
        if (Control* h = hit(ch, screen)) return h;
    }
    // A control that ignores the mouse is passed over only after its children had their chance, so
    // a plain container does not block the buttons in it.
    if (inside && c->mouse_filter_ != Control::MouseFilter::IGNORE) return c;
    return nullptr;
}

Control* Ui::control_at(Vec2 screen) const {
    const std::vector<Control*> order = ordered_roots();
    for (size_t i = order.size(); i-- > 0;) {
        Control* c = order[i];
        if (!c->is_visible_in_tree()) continue;
        if (Control* h = hit(c, screen)) return h;
    }
    return nullptr;
}

// The stack is searched from the most recently opened, passing over entries that have died or are
// currently not visible.
Popup* Ui::top_popup() const {
    for (size_t i = popups_.size(); i-- > 0;) {
        Popup* p = popups_[i].get();
        if (p && p->is_visible_in_tree()) return p;
    }
    return nullptr;
}

// Opening a popup again moves it to the top instead of listing it twice.
void Ui::open_popup(Popup* p) {
    if (!p) return;
    popups_.erase(std::remove_if(popups_.begin(), popups_.end(),
                                 [p](const WeakRef<Popup>& w) { return !w || w.get() == p; }),
                  popups_.end());
    popups_.push_back(WeakRef<Popup>(p));
    tooltip_text_.clear();
}

// The popup leaves the stack before it is hidden, so handlers of the hiding already see the one
// beneath as topmost. Hiding may also free it, hence the weak reference checked before the signal.
void Ui::close_popup(Popup* p) {
    if (!p) return;
    popups_.erase(std::remove_if(popups_.begin(), popups_.end(),
                                 [p](const WeakRef<Popup>& w) { return !w || w.get() == p; }),
                  popups_.end());
    WeakRef<Popup> keep(p);
    p->hide();
    if (keep) p->popup_hide.emit();
}

// Moves focus, or clears it for null. The new target is stored before any handler runs, so a
// handler may call set_focus() itself. After each round of calls, focus_ is compared with c again:
// if focus moved on or c was freed, the comparison fails and c is not touched.
void Ui::set_focus(Control* c) {
    if (c == focus_.get()) return;
    WeakRef<Control> old = focus_;
    focus_.reset(c);
    if (Control* o = old.get()) {
        o->on_focus_exit();
        o->focus_exited.emit();
    }
    if (c && focus_.get() == c) {
        c->on_focus_enter();
        c->focus_entered.emit();
    }
    if (c && focus_.get() == c) {
        // With nested scroll containers, the inner one scrolls first and then the outer ones,
        // until the focused control is in view in each that follows focus.
        for (Node* n = c->parent(); n; n = n->parent()) {
            if (auto* sc = dynamic_cast<ScrollContainer*>(n); sc && sc->follow_focus) {
                sc->ensure_control_visible(c);
            }
        }
    }
}

// Lists the controls reachable by keyboard, parents before children, which is also the Tab order.
// While a popup is open only its own subtree counts, so focus cannot be tabbed out of it.
std::vector<Control*> Ui::focusables() const {
    std::vector<Control*> list;
    std::function<void(Control*)> collect = [&](Control* c) {
        if (!c->visible_) return;
        if (c->focus_mode_ == Control::FocusMode::ALL) list.push_back(c);
        for (size_t i = 0; i < c->child_count(); ++i) {
            Control* ch = as_control(c->child(i));
            if (ch && !ch->top_level_) collect(ch);
        }
    };
    if (Popup* p = top_popup()) {
        collect(p);
    } else {
        for (Control* r : roots_in_order()) {
            if (r->is_visible_in_tree() && !r->top_level_) collect(r);
        }
    }
    return list;
}

// Wraps around at both ends. The added n is needed because % keeps the sign in C++: going back
// from index 0 of 4 gives -1 % 4 = -1, then (-1 + 4) % 4 = 3. A start that is not in the list
// leads to the first entry, or the last when going backwards.
Control* Ui::next_focusable(Control* from, bool backwards) const {
    std::vector<Control*> list = focusables();
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    if (it == list.end()) return backwards ? list.back() : list.front();
    long i = it - list.begin();
    long n = static_cast<long>(list.size());
    return list[static_cast<size_t>(((backwards ? i - 1 : i + 1) % n + n) % n)];
}

// Picks the focusable control with the lowest score in a direction, measured between centres.
// Going right, one at offset (100, 0) scores 100 and one at (60, 40) scores 60 + 2 * 40 = 140, so
// the farther but straight one wins. Equal scores keep the earlier one in Tab order.
Control* Ui::focus_neighbor(Control* from, Vec2 dir) const {
    if (!from) return nullptr;
    Rect2 fr = from->global_rect();
    Control* best = nullptr;
    float best_score = 0.0f;
    for (Control* c : focusables()) {
        if (c == from || c->is_clipped_or_hidden()) continue;
        Vec2 d = c->global_rect().center() - fr.center();
        float along = d.x * dir.x + d.y * dir.y;
        // Skips controls behind the start, beside it, or no more than one unit ahead.
        if (along <= 1.0f) continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats diagonal: sideways distance weighs more.
        float score = along + across * 2.0f;
        if (!best || score < best_score) {
            best = c;
            best_score = score;
        }
    }
    return best;
}

// Offers an event to the target and then to its parents until one handles it. Pointer events skip
// controls that ignore the mouse and end at one that stops it; keys and text climb regardless of
// the mouse filter.
void Ui::dispatch(Control* target, InputEvent& ev) {
    bool pointer = ev.is_pointer();
    WeakRef<Control> w(target);
    while (Control* c = w.get()) {
        // Fetched before the handlers run, because they may free this control or move it
        // elsewhere.
        WeakRef<Control> parent(c->parent_control());
        if (!pointer || c->mouse_filter_ != Control::MouseFilter::IGNORE) {
            // A fresh copy per control, so that each converts the original window position and not
            // one already converted for a child. The motion goes through the basis alone, as a
            // distance must not be shifted by the control's place.
            InputEvent local = ev;
            if (pointer) {
                Transform2D inv = c->global_transform().inverse();
                local.position = inv.xform(ev.position);
                local.relative = inv.basis_xform(ev.relative);
            }
            c->gui_input(local);
            if (!local.handled && w) c->gui_input_signal.emit(local);
            // Read from the copy before the check for a freed control, so a handler that handles
            // the event and frees its own control still counts as having handled it.
            if (local.handled) {
                ev.handled = true;
                return;
            }
            if (!w) return;
            // Wheel turns bubble up past stopping controls until something scrolls, so a
            // list scrolls with the pointer over its rows.
            if (pointer && c->mouse_filter_ == Control::MouseFilter::STOP &&
                ev.type != InputEvent::Type::WHEEL) {
                ev.handled = true;
                return;
            }
        }
        w = parent;
    }
}

bool Ui::outside_open_popup(const Control* c) const {
    Popup* top = top_popup();
    return top && c != top && !top->is_ancestor_of(c);
}

// Finds what the pointer is over and sends the exit and enter calls. An open modal popup keeps
// everything outside it from being hovered; a popup that is not modal does not. As in set_focus(),
// the new value is stored first and checked again before entering.
void Ui::update_hover(Vec2 screen) {
    Control* h = control_at(screen);
    if (Popup* p = top_popup(); p && p->modal() && h && h != p && !p->is_ancestor_of(h)) {
        h = nullptr;
    }
    if (h == hover_.get()) return;
    WeakRef<Control> old = hover_;
    hover_.reset(h);
    hover_time_ = 0.0;
    tooltip_text_.clear();
    if (Control* o = old.get()) {
        o->on_mouse_exit();
        o->mouse_exited.emit();
    }
    if (h && hover_.get() == h) {
        h->on_mouse_enter();
        h->mouse_entered.emit();
    }
}

// Handles mouse events, wheel turns and raw touches. A press captures the pointer: motion and
// release go to the pressed control even after the pointer has left it.
void Ui::route_pointer(InputEvent& ev) {
    using T = InputEvent::Type;
    Vec2 p = ev.position;
    if (ev.type == T::MOUSE_MOTION) {
        // Movement restarts the waiting time of the tooltip. A tip already shown survives as long
        // as the point under the pointer still gives the same text.
        if (p != mouse_) {
            hover_time_ = 0.0;
            if (!tooltip_text_.empty() && hover_ &&
                hover_->tooltip_at(hover_->to_local(p)) != tooltip_text_) {
                tooltip_text_.clear();
            }
        }
        mouse_ = p;
        update_hover(p);
        Control* target = pressed_ ? pressed_.get() : hover_.get();
        if (target) dispatch(target, ev);
        return;
    }
    mouse_ = p;
    Control* h = control_at(p);
    Popup* top = top_popup();
    // Also true when the point hits no control at all.
    bool outside_popup = top && !(h && (h == top || top->is_ancestor_of(h)));
    if (ev.type == T::MOUSE_BUTTON && ev.pressed) {
        tooltip_text_.clear();
        hover_time_ = 0.0;
        // A press outside closes a popup that is not modal and does nothing to a modal one. It is
        // swallowed either way, so the click that dismisses a menu does not also press what lies
        // beneath.
        if (outside_popup) {
            if (!top->modal()) top->close();
            ev.handled = true;
            return;
        }
        // Focus handlers may free the control under the pointer (a list rebuilt when an
        // entry loses focus); the press then goes nowhere.
        WeakRef<Control> target(h);
        // A press moves focus to a control that accepts it; pressing something else, or empty
        // space, clears the focus.
        if (h && h->focus_mode_ != Control::FocusMode::NONE) {
            set_focus(h);
        } else if (focus_ && h != focus_.get()) {
            set_focus(nullptr);
        }
        if (h && !target) {
            ev.handled = true;
            return;
        }
        // Recorded before the dispatch, so a press handler already sees the capture and may
        // release it by freeing the control.
        pressed_.reset(h);
        pressed_button_ = ev.button;
        if (h) dispatch(h, ev);
        return;
    }
    if (ev.type == T::MOUSE_BUTTON && !ev.pressed) {
        Control* target = pressed_ ? pressed_.get() : h;
        // Only the button pressed last ends the capture. It ends before the release is delivered,
        // so release handlers no longer see a held press.
        if (ev.button == pressed_button_) pressed_.reset();
        if (!target && outside_popup) {
            ev.handled = true;
            return;
        }
        if (target) dispatch(target, ev);
        // The release handlers may have moved or hidden what is under the pointer, so hover is
        // worked out again.
        update_hover(p);
        return;
    }
    // Wheel and raw touches.
    if (outside_popup) {
        // Outside a modal popup the event is swallowed. Outside another popup it stays unhandled
        // and reaches no control.
        if (top->modal()) ev.handled = true;
        return;
    }
    if (h) dispatch(h, ev);
}

// Entry point for events; one that is already handled is left alone. On return ev.handled tells
// the caller whether the interface took the event.
void Ui::route_input(InputEvent& ev) {
    using T = InputEvent::Type;
    if (ev.handled) return;
    switch (ev.type) {
        case T::APP: {
            using N = InputEvent::Notice;
            if (ev.notice == N::FOCUS_LOST || ev.notice == N::PAUSED) {
                // The release may never arrive once the app is in the background, so press, touch,
                // tip and hover are dropped now instead of being left stuck.
                pressed_.reset();
                touch_held_ = false;
                tooltip_text_.clear();
                if (Control* h = hover_.get()) {
                    hover_.reset();
                    h->on_mouse_exit();
                    h->mouse_exited.emit();
                }
            }
            if (ev.notice == N::BACK_REQUEST) {
                if (Popup* p = top_popup(); p && p->close_on_escape) {
                    p->close();
                    ev.handled = true;
                }
            }
            // Sent for every notice that gets here, including a back request that has just closed
            // a popup.
            app_notice.emit(ev.notice);
            return;
        }
        case T::KEY:
        case T::TEXT: {
            Control* target = focus_.get();
            // A focused control that is hidden gets no keys. If a popup is open and focus lies
            // outside it, the popup itself becomes the target.
            if (target && !target->is_visible_in_tree()) target = nullptr;
            Popup* top = top_popup();
            if (top && !(target && (target == top || top->is_ancestor_of(target)))) target = top;
            // A key handler may free the popup (a dialog answered with Enter).
            WeakRef<Popup> top_ref(top);
            if (target) dispatch(target, ev);
            if (ev.handled) return;
            top = top_ref.get();
            if (ev.type == T::KEY && ev.pressed) {
                if (ev.keycode == key::ESCAPE && top && top->close_on_escape) {
                    top->close();
                    ev.handled = true;
                    return;
                }
                // Tab works only from an existing focus; without one the key stays available to
                // others. With one it is consumed even if there is nowhere to go.
                if ((ev.keycode == key::TAB || ev.keycode == key::BACKTAB) && focus_) {
                    bool back = ev.shift || ev.keycode == key::BACKTAB;
                    if (Control* n = next_focusable(focus_.get(), back)) set_focus(n);
                    ev.handled = true;
                    return;
                }
                Vec2 dir(0.0f);
                if (ev.keycode == key::UP) dir = Vec2(0, -1);
                if (ev.keycode == key::DOWN) dir = Vec2(0, 1);
                if (ev.keycode == key::LEFT) dir = Vec2(-1, 0);
                if (ev.keycode == key::RIGHT) dir = Vec2(1, 0);
                // An arrow key is consumed only when a neighbour was found, so at the edge of a
                // menu it stays unhandled unless a modal popup is open.
                if (dir != Vec2(0.0f) && focus_ && focus_->is_visible_in_tree()) {
                    if (Control* n = focus_neighbor(focus_.get(), dir)) {
                        set_focus(n);
                        ev.handled = true;
                        return;
                    }
                }
            }
            // A modal popup keeps keys from the game underneath.
            if (top && top->modal()) ev.handled = true;
            return;
        }
        case T::TOUCH:
        case T::DRAG: {
            Control* h = control_at(ev.position);
            // Whether the first finger acts as the mouse is settled when it goes down, so a
            // drag that ends over a control taking raw touches still releases the press.
            bool as_mouse = false;
            // Only the finger with index 0 can act as the mouse; the others reach the control
            // under them as raw touches, without capture.
            if (ev.index == 0) {
                if (ev.type == T::TOUCH && ev.pressed) {
                    // Empty space counts as mouse, so a tap there can close a popup or clear the
                    // focus as a click would.
                    touch_mouse_ = !h || h->touch_as_mouse_;
                    touch_held_ = true;
                    as_mouse = touch_mouse_;
                } else if (touch_held_) {
                    as_mouse = touch_mouse_;
                    if (ev.type == T::TOUCH) touch_held_ = false;
                } else {
                    // No press is on record, for instance after the app lost focus, so the control
                    // under the finger decides for this event alone.
                    as_mouse = !h || h->touch_as_mouse_;
                }
            }
            if (as_mouse) {
                // The conversion is done on a copy: the caller's event keeps its touch type and
                // gets only the handled flag back.
                InputEvent m = ev;
                if (ev.type == T::TOUCH) {
                    m.type = T::MOUSE_BUTTON;
                    m.button = 1;
                } else {
                    m.type = T::MOUSE_MOTION;
                }
                route_pointer(m);
                ev.handled = m.handled;
                return;
            }
            route_pointer(ev);
            return;
        }
        case T::MOUSE_BUTTON:
        case T::MOUSE_MOTION:
        case T::WHEEL:
            route_pointer(ev);
            return;
        case T::NONE:
            return;
    }
}

void Ui::set_ime_composition(std::string text, int cursor) {
    ime_text_ = std::move(text);
    ime_cursor_ = cursor;
}

Control::CursorShape Ui::cursor_shape() const {
    Control* h = hover_.get();
    return h ? h->cursor_ : Control::CursorShape::ARROW;
}

// Runs once per processing step: tweens move first, then hover and tooltip are brought up to date,
// and layout comes last to settle the changes of both.
void Ui::process(double dt) {
    time_ += dt;
    Tween::process_all(tree(), dt);
    // A shown tip follows what is under a still pointer: a panel closed by a key or a map
    // folded away takes its tip with it.
    if (!tooltip_text_.empty()) {
        update_hover(mouse_);
        Control* h = hover_.get();
        if (!h || !h->is_visible_in_tree() || h->tooltip_at(h->to_local(mouse_)) != tooltip_text_ ||
            outside_open_popup(h)) {
            tooltip_text_.clear();
            hover_time_ = 0.0;
        }
    }
    if (Control* h = hover_.get()) {
        hover_time_ += dt;
        // An open drop-down list is not covered by the tip of the button it came from.
        if (tooltip_text_.empty() && hover_time_ >= tooltip_delay && !pressed_ && !outside_open_popup(h)) {
            std::string t = h->tooltip_at(h->to_local(mouse_));
            if (!t.empty()) {
                tooltip_text_ = t;
                // The place is fixed when the tip appears and does not follow later movement. With
                // the pointer at (100, 100) it starts at (114, 120), clear of the cursor.
                tooltip_pos_ = mouse_ + Vec2(14.0f, 20.0f);
            }
        }
    }
    layout();
}

// ---- drawing ---------------------------------------------------------------------------------

void Ui::draw_control(Control* c, const Transform2D& parent, const Color& parent_mod) {
    // Draws a control, its children over it, and then its draw_over() on top. Modulate is passed
    // down while self_modulate is not: with a parent alpha of 0.5, a modulate of 0.5 and a
    // self_modulate of 0.4, the control is drawn at 0.1 but its children start from 0.25. An alpha
    // of zero skips the whole subtree.
    if (!c->visible_) return;
    Color mod = parent_mod * c->modulate_;
    if (mod.a <= 0.0f) return;
    Transform2D t = parent * c->local_transform();
    Rect2 screen = t.xform_rect(Rect2(Vec2(0.0f), c->size_));
    Canvas& cv = *canvas_;
    cv.set_transform(t);
    const Color own = mod * c->self_modulate_;
    cv.set_modulate(own);
    if (c->material_) cv.set_material(c->material_, Rect2(Vec2(0.0f), c->size_));
    // The opaque mark holds only at full alpha. drew_opaque_ gathers it over the whole drawing for
    // draw_aside() to consult.
    const bool opaque = c->opaque_ && own.a >= 1.0f;
    drew_opaque_ = drew_opaque_ || opaque;
    if (opaque) cv.set_opaque(true);
    // A waiting backdrop may take over the control's fill, in which case its own drawing is left
    // out.
    if (!backdrop_ || !backdrop_takes(c, t, own)) draw_own(c, t, own);
    if (opaque) cv.set_opaque(false);
    if (c->material_) cv.set_material(nullptr, Rect2());
    // Pushed after the control's own drawing, so the clip binds its children and draw_over() but
    // not draw().
    if (c->clip_) cv.push_clip(screen);
    for (size_t i = 0; i < c->child_count(); ++i) {
        Control* ch = as_control(c->child(i));
        if (!ch || ch->top_level_) continue;
        draw_control(ch, t, mod);
    }
    // The children have left their own transform and colour on the canvas, so both are set again.
    cv.set_transform(t);
    cv.set_modulate(mod * c->self_modulate_);
    c->draw_over(cv);
    if (c->clip_) cv.pop_clip();
}

namespace {
// Continues a running hash byte by byte, so several values can be chained into one key. It
// compares bytes, not values: 0.0 and -0.0 give different keys, which costs a needless redraw and
// nothing worse.
uint64_t mix_key(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

// Draws a control from its kept recording when nothing it depends on has changed. That needs
// draw_key() to describe the content, no material, and no listener on draw_signal, since a
// listener's drawing is not covered by the key.
void Ui::draw_own(Control* c, const Transform2D& t, const Color& own) {
    Canvas& cv = *canvas_;
    uint64_t key = 0;
    const bool keep = !c->material_ && c->draw_signal.connection_count() == 0 && c->draw_key(key);
    if (!keep) {
        c->recording_.reset();
        c->draw(cv);
        c->draw_signal.emit(cv);
        return;
    }
    // Where and in what colour it lands, and the clip it is drawn under, are baked into the
    // kept vertices.
    key = mix_key(key, &t, sizeof t);
    key = mix_key(key, &own, sizeof own);
    Rect2 clip;
    const bool clipped = cv.current_clip(clip);
    key = mix_key(key, &clipped, sizeof clipped);
    if (clipped) key = mix_key(key, &clip, sizeof clip);
    Canvas::Recording* rec = c->recording_.get();
    // A replay can fail even with a matching key; the control is then drawn and recorded again.
    if (rec && rec->valid && rec->key == key && cv.replay(*rec)) return;
    const Canvas::Mark m = cv.mark();
    c->draw(cv);
    if (!rec) {
        c->recording_ = std::make_unique<Canvas::Recording>();
        rec = c->recording_.get();
    }
    if (cv.record(m, *rec)) rec->key = key;
}

// Runs the waiting backdrop callback, at most once for each time it was set. The member and the
// canvas hook are cleared before the call, and explicitly so, because a moved-from std::function
// has no specified state. Returns true only when a fill was passed and the callback took it over.
bool Ui::lay_backdrop(const Color* fill) {
    if (!backdrop_) return false;
    const Backdrop b = std::move(backdrop_);
    backdrop_ = nullptr;
    if (canvas_) canvas_->before_first_draw = nullptr;
    return b(fill) && fill;
}

// Tries to hand a window-filling plain control to the backdrop callback as a colour. It must be
// the first thing drawn in the frame, upright, free of material and covering every pixel;
// otherwise false is returned and the control is drawn as usual.
bool Ui::backdrop_takes(Control* c, const Transform2D& t, const Color& own) {
    Canvas& cv = *canvas_;
    const Canvas::Mark m = cv.mark();
    if (m.vertex != 0 || m.flushes != frame_flushes_) return false;  // something lies under it
    Color fill;
    if (c->material_ || !c->plain_fill(fill)) return false;
    if (t.b != 0.0f || t.c != 0.0f) return false;  // turned: not a box along the window
    // Every pixel's centre inside it, and inside the clip when there is one.
    const Vec2 win = cv.screen_size();
    // In a window 800 wide the outermost pixel centres are at 0.5 and 799.5, so a box from 0.4 to
    // 799.6 covers it, while one starting at 0.5 does not.
    auto covers = [win](const Rect2& r) {
        return r.position.x < 0.5f && r.position.y < 0.5f && r.end().x > win.x - 0.5f &&
               r.end().y > win.y - 0.5f;
    };
    if (!covers(t.xform_rect(Rect2(Vec2(0.0f), c->size_)))) return false;
    Rect2 clip;
    if (cv.current_clip(clip) && !covers(clip)) return false;
    const Color landed = fill * own;
    return lay_backdrop(&landed);
}

// Draws the tip in window pixels with the theme of the hovered control. Text wraps at 45 percent
// of the viewport, which is 576 in a width of 1280.
void Ui::draw_tooltip() {
    if (tooltip_text_.empty()) return;
    Control* h = hover_.get();
    if (!h) return;
    auto font = h->get_theme_font("font", "TooltipLabel");
    int size = h->get_theme_font_size("font_size", "TooltipLabel");
    StyleBoxRef box = h->get_theme_stylebox("panel", "TooltipPanel");
    Color col = h->get_theme_color("font_color", "TooltipLabel");
    if (!font) return;
    TextBlock block = text::layout(*font, tooltip_text_, size, viewport_.x * 0.45f);
    Vec2 content(block.width, block.height());
    Vec2 box_size = content + (box ? box->minimum_size() : Vec2(0.0f));
    Vec2 pos = tooltip_pos_;
    if (pos.x + box_size.x > viewport_.x) pos.x = std::max(0.0f, viewport_.x - box_size.x);
    // At the bottom the tip flips above the pointer rather than sliding under it. In a height of
    // 720, a tip 40 high placed at 700 for a pointer at 680 moves to 700 - 28 - 40 = 632 and ends
    // at 672.
    if (pos.y + box_size.y > viewport_.y)
        pos.y = std::max(0.0f, tooltip_pos_.y - 28.0f - box_size.y);
    Canvas& cv = *canvas_;
    cv.set_transform(Transform2D{});
    cv.set_modulate(Color::white());
    Rect2 r(pos, box_size);
    if (box) box->draw(cv, r);
    Vec2 origin = pos + (box ? box->offset() : Vec2(0.0f));
    for (size_t i = 0; i < block.lines.size(); ++i) {
        // Glyphs are placed on their baseline, so the first line lies one ascent below the top and
        // each further one a line height lower.
        cv.draw_glyphs(
            block.lines[i].glyphs,
            origin + Vec2(0.0f, block.ascent + block.line_height * static_cast<float>(i)), size,
            col);
    }
}

namespace {
// Sets the system cursor only when the shape changes. Cursors are created on first use and kept in
// static storage, shared by all Ui instances. The enum values index the table directly, so both
// must keep the same order and stay below 8.
void apply_cursor(Control::CursorShape shape) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    static SDL_Cursor* cursors[8] = {};
    static int current = -1;
    int i = static_cast<int>(shape);
    if (i == current) return;
    static const SDL_SystemCursor map[8] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM,
                                            SDL_SYSTEM_CURSOR_HAND,  SDL_SYSTEM_CURSOR_CROSSHAIR,
                                            SDL_SYSTEM_CURSOR_WAIT,  SDL_SYSTEM_CURSOR_SIZEALL,
                                            SDL_SYSTEM_CURSOR_NO,    SDL_SYSTEM_CURSOR_SIZEALL};
    if (!cursors[i]) cursors[i] = SDL_CreateSystemCursor(map[i]);
    if (cursors[i]) SDL_SetCursor(cursors[i]);
    current = i;
}
}  // namespace

// Tells whether a root hides everything beneath it, looking at the root and its direct children
// only. A false answer merely means more is drawn. Checking the four window corners is enough even
// for a turned control, because a box that contains all corners contains the area between them.
bool Ui::covers_window(Control* root) const {
    if (!root->is_visible_in_tree() || root->modulate_.a < 1.0f) return false;
    auto covers = [this](const Control* c) {
        if (!c->opaque_ || !c->visible_ || c->self_modulate_.a < 1.0f) return false;
        const Vec2 corners[4] = {Vec2(0.0f), Vec2(viewport_.x, 0.0f), viewport_, Vec2(0.0f, viewport_.y)};
        for (const Vec2& p : corners) {
            const Vec2 l = c->to_local(p);
            if (l.x < -0.5f || l.y < -0.5f || l.x > c->size_.x + 0.5f || l.y > c->size_.y + 0.5f) return false;
        }
        return true;
    };
    if (covers(root)) return true;
    for (size_t i = 0; i < root->child_count(); ++i) {
        Control* ch = as_control(root->child(i));
        if (ch && !ch->top_level_ && ch->modulate_.a >= 1.0f && covers(ch)) return true;
    }
    return false;
}

// Paints the frame into the window, or only finishes it when draw_aside() has already drawn the
// controls.
void Ui::draw(int width, int height) {
    if (drawn_aside_) {
        // The world's last pass laid this frame's drawing in already.
        drawn_aside_ = false;
        finish_frame(width, height);
        return;
    }
    set_viewport_size(Vec2(static_cast<float>(width), static_cast<float>(height)));
    // set_viewport_size() lays out only when the size changed, so this call picks up whatever else
    // changed since process().
    layout();
    if (!gl_available()) {
        // Dropped unused, so that it does not linger into a later frame.
        backdrop_ = nullptr;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    draw_roots(width, height);
    lay_backdrop(nullptr);  // a frame with nothing drawn (or no canvas) still gets it
    finish_frame(width, height);
}

// Draws the interface into the framebuffer the caller has bound, ahead of draw(). False means
// nothing was drawn and draw() will do it all. drew_opaque_ comes from the previous drawing, so an
// opaque control appearing here sends the following frame back to draw().
bool Ui::draw_aside(int width, int height) {
    drawn_aside_ = false;
    // A kept picture goes under the drawing in the window itself; an opaque control may leave
    // its texture's alpha where it covers, which the world would show through.
    if (!gl_available() || backdrop_ || drew_opaque_) return false;
    set_viewport_size(Vec2(static_cast<float>(width), static_cast<float>(height)));
    layout();
    glViewport(0, 0, width, height);
    draw_roots(width, height);
    drawn_aside_ = true;
    return true;
}

// The returned function holds a raw pointer to this Ui and must not be called after the Ui is
// gone.
std::function<bool(int, int)> Ui::world_overlay() {
    return [this](int width, int height) { return draw_aside(width, height); };
}

// Shared by draw() and draw_aside(); both must have set the viewport and laid out before. The
// canvas is made on first use.
void Ui::draw_roots(int width, int height) {
    if (!canvas_) canvas_ = std::make_unique<Canvas>();
    canvas_->renderer = Renderer::of(tree());
    canvas_->begin(width, height, time_);
    // Read right after begin(), so backdrop_takes() can tell whether anything has been flushed in
    // this frame.
    frame_flushes_ = canvas_->mark().flushes;
    // If no control takes the backdrop over, it is laid just before the first real drawing and so
    // still ends up underneath.
    if (backdrop_) canvas_->before_first_draw = [this] { lay_backdrop(nullptr); };
    drew_opaque_ = false;
    const std::vector<Control*> roots = ordered_roots();
    // Nothing beneath the topmost root that covers the window shows: it is not drawn.
    size_t first = 0;
    for (size_t i = roots.size(); i-- > 0;) {
        if (covers_window(roots[i])) {
            first = i;
            break;
        }
    }
    for (size_t i = first; i < roots.size(); ++i) {
        Control* c = roots[i];
        if (!c->is_visible_in_tree()) continue;
        CanvasLayer* l = c->canvas_layer();
        draw_control(c, l ? l->transform() : Transform2D{}, Color::white());
    }
    // Last, so the tip lies above every root.
    draw_tooltip();
    canvas_->end();
}

// Ends a frame by applying the cursor and, if asked for, copying the window into a texture. The
// copy has to follow all drawing, since it reads the window's framebuffer as it stands.
void Ui::finish_frame(int width, int height) {
    apply_cursor(cursor_shape());
    if (!keep_last_frame_ || !gl_available()) return;
    if (!last_frame_) last_frame_ = std::make_shared<Texture>();
    if (last_frame_->width() != width || last_frame_->height() != height ||
        !last_frame_->valid()) {
        // Storage is made again only when the size differs or the texture is not valid; otherwise
        // the copy reuses it.
        last_frame_->create(width, height, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, last_frame_->id());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    // OpenGL counts rows from the bottom, so the copied picture is upside down to code that counts
    // from the top.
    last_frame_->set_flipped_y(true);
    gl_check("Ui::keep_last_frame");
}

// Draws one control and its children into a render target on a transparent ground. Layout is
// forced first, as the control may have changes not yet laid out. Returns false without touching
// the target when there is no control, no GL or no width.
bool Ui::render_subtree(Control* c, RenderTarget& target) {
    if (!c || !gl_available() || target.width() <= 0) return false;
    if (!canvas_) canvas_ = std::make_unique<Canvas>();
    canvas_->renderer = Renderer::of(tree());
    // Saved because the target is drawn with a viewport of its own; the caller's is put back at
    // the end.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    c->layout_now();
    target.begin();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    canvas_->begin(target.width(), target.height(), time_);
    // Cancels the control's own position: one placed at (40, 30) is shifted by (-40, -30) and
    // lands in the target's corner.
    draw_control(c, Transform2D::translation(-c->position()), Color::white());
    canvas_->end();
    target.end();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

}  // namespace eng
