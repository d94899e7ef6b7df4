/*
 * Turns raw key, mouse and wheel events into the state of named actions. feed() rewrites an event
 * as one or more bindings, apply() notes them in the held set of the actions that own them, and
 * update() compares the outcome with the old state and stamps an edge when it flips. The stamps
 * are frame and step numbers one ahead of process_ and physics_, so the begin_ methods, which
 * attach() wires to the tree, must run before an edge can be seen. Handle lookups are cached
 * against a version renewed whenever actions come or go.
 */
#include "engine/input/input_map.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/held_service.h"
#include "engine/core/scene_tree.h"

namespace eng {

// Looks only at which key or button the event is about, not at whether it went down or up, so
// releases and echoes match too. Code 0 never matches a key event; otherwise an unset binding
// would match events that carry no code.
bool InputBinding::matches(const InputEvent& ev) const {
    switch (kind) {
        case Kind::PHYSICAL_KEY:
            return ev.type == InputEvent::Type::KEY && code != 0 && ev.physical == code;
        case Kind::KEY:
            return ev.type == InputEvent::Type::KEY && code != 0 && ev.keycode == code;
        case Kind::MOUSE_BUTTON:
            if (ev.type == InputEvent::Type::MOUSE_BUTTON) return ev.button == code;
            if (ev.type == InputEvent::Type::WHEEL) {
                return (code == mouse::WHEEL_UP && ev.wheel.y > 0) ||
                       (code == mouse::WHEEL_DOWN && ev.wheel.y < 0) ||
                       (code == mouse::WHEEL_LEFT && ev.wheel.x < 0) ||
                       (code == mouse::WHEEL_RIGHT && ev.wheel.x > 0);
            }
            return false;
    }
    return false;
}

namespace {
// One counter serves all maps and starts handing out at 1, so the version 0 of a fresh handle is
// never current.
uint64_t next_actions_version() {
    static uint64_t last = 0;
    return ++last;
}
}  // namespace

InputMap::InputMap() : actions_version_(next_actions_version()) {}
InputMap::~InputMap() = default;

void InputMap::actions_changed() { actions_version_ = next_actions_version(); }

// A miss is cached like a hit: a null action_ stays until the version changes. The cached pointer
// survives other insertions because std::map does not move its elements, and erasing one renews
// the version.
const InputMap::Action* InputMap::find(const ActionHandle& action) const {
    if (action.map_ != this || action.version_ != actions_version_) {
        action.map_ = this;
        action.version_ = actions_version_;
        action.action_ = find(action.name_);
    }
    return static_cast<const Action*>(action.action_);
}

InputMap::Action* InputMap::find(const std::string& action) {
    auto it = actions_.find(action);
    return it == actions_.end() ? nullptr : &it->second;
}

const InputMap::Action* InputMap::find(const std::string& action) const {
    auto it = actions_.find(action);
    return it == actions_.end() ? nullptr : &it->second;
}

void InputMap::add_action(const std::string& action) {
    if (actions_.try_emplace(action).second) actions_changed();
}

bool InputMap::has_action(const std::string& action) const {
    return find(action) != nullptr;
}

// The action takes its stamps with it, so a held one vanishes without a release edge.
void InputMap::erase_action(const std::string& action) {
    if (actions_.erase(action) > 0) actions_changed();
}

std::vector<std::string> InputMap::actions() const {
    std::vector<std::string> out;
    out.reserve(actions_.size());
    for (const auto& [name, a] : actions_) out.push_back(name);
    return out;
}

void InputMap::bind(const std::string& action, int physical_code) {
    bind(action, InputBinding::physical_key(physical_code));
}

void InputMap::bind(const std::string& action, InputBinding b) {
    auto [it, added] = actions_.try_emplace(action);
    if (added) actions_changed();
    Action& a = it->second;
    // A repeated binding is dropped, so one unbind() is enough. A key already down when it is
    // bound does not count until its next press, since only apply() fills the held set.
    if (std::find(a.bindings.begin(), a.bindings.end(), b) == a.bindings.end()) {
        a.bindings.push_back(b);
    }
}

void InputMap::unbind(const std::string& action, InputBinding b) {
    Action* a = find(action);
    if (!a) return;
    std::erase(a->bindings, b);
    // Ends the press only if this binding was the one holding it: with a second key still down, or
    // a press from code, update() sees no change and stamps nothing.
    if (a->held.erase(b) > 0) update(*a);
}

void InputMap::clear_bindings(const std::string& action) {
    Action* a = find(action);
    if (!a) return;
    a->bindings.clear();
    // Keys that held the action let go at once, with a release edge if nothing else presses it; a
    // press from code stays.
    a->held.clear();
    update(*a);
}

std::vector<InputBinding> InputMap::bindings(const std::string& action) const {
    const Action* a = find(action);
    return a ? a->bindings : std::vector<InputBinding>{};
}

bool InputMap::event_is_action(const InputEvent& ev, const std::string& action) const {
    const Action* a = find(action);
    if (!a) return false;
    return std::any_of(a->bindings.begin(), a->bindings.end(),
                       [&](const InputBinding& b) { return b.matches(ev); });
}

// Must follow every change to held or code_pressed, as it alone sets pressed and the stamps. With
// process_ at 10 and physics_ at 4, a press stamps 11 and 5. A second key pressed while the first
// is held changes nothing, so it makes no new edge.
void InputMap::update(Action& a) {
    bool now = a.code_pressed || !a.held.empty();
    if (now == a.pressed) return;
    a.pressed = now;
    // An edge shows in the next processing frame and the next fixed step.
    if (now) {
        a.pressed_process = process_ + 1;
        a.pressed_physics = physics_ + 1;
    } else {
        a.released_process = process_ + 1;
        a.released_physics = physics_ + 1;
    }
}

// Several actions may share a binding, so all are visited. The held set takes a repeated press
// without counting it twice.
void InputMap::apply(const InputBinding& b, bool down) {
    for (auto& [name, a] : actions_) {
        if (std::find(a.bindings.begin(), a.bindings.end(), b) == a.bindings.end()) continue;
        if (down) {
            a.held.insert(b);
        } else {
            a.held.erase(b);
        }
        update(a);
    }
}

void InputMap::feed(const InputEvent& ev) {
    using T = InputEvent::Type;
    switch (ev.type) {
        case T::KEY: {
            // Repeats must not press again an action that release() has stopped while its key is
            // still down.
            if (ev.echo) return;
            if (ev.physical != 0) {
                if (ev.pressed) {
                    keys_down_.insert(ev.physical);
                } else {
                    keys_down_.erase(ev.physical);
                }
                // One key event is applied twice, by position and by meaning, so an action bound
                // both ways holds two entries until the key goes up.
                apply(InputBinding::physical_key(ev.physical), ev.pressed);
            }
            if (ev.keycode != 0) apply(InputBinding::logical_key(ev.keycode), ev.pressed);
            return;
        }
        case T::MOUSE_BUTTON:
            mouse_position_ = ev.position;
            if (ev.pressed) {
                buttons_down_.insert(ev.button);
            } else {
                buttons_down_.erase(ev.button);
            }
            apply(InputBinding::mouse_button(ev.button), ev.pressed);
            return;
        case T::MOUSE_MOTION:
            mouse_position_ = ev.position;
            return;
        case T::WHEEL: {
            // Each notch is a press and a release in one go.
            for (int b :
                 {mouse::WHEEL_UP, mouse::WHEEL_DOWN, mouse::WHEEL_LEFT, mouse::WHEEL_RIGHT}) {
                // A wheel event that moves on both axes gives two notches. The press has to come
                // before the release: both edges are stamped for the same frame, and the action
                // ends up not pressed.
                InputBinding binding = InputBinding::mouse_button(b);
                if (!binding.matches(ev)) continue;
                apply(binding, true);
                apply(binding, false);
            }
            return;
        }
        case T::APP:
            // Keys released while the window is away would otherwise stay down for ever.
            if (ev.notice == InputEvent::Notice::FOCUS_LOST ||
                ev.notice == InputEvent::Notice::PAUSED) {
                release_all();
            }
            return;
        default:
            return;
    }
}

// Strength 1.7 becomes 1 and -0.5 becomes 0, yet strength 0 still counts as pressed. Pressing a
// pressed action changes its strength without a new edge.
void InputMap::press(const std::string& action, float strength) {
    auto [it, added] = actions_.try_emplace(action);
    if (added) actions_changed();
    Action& a = it->second;
    a.code_pressed = true;
    // A NaN from a touch control's arithmetic must not spread into the drive vector.
    a.code_strength = std::isnan(strength) ? 0.0f : std::clamp(strength, 0.0f, 1.0f);
    update(a);
}

void InputMap::release(const std::string& action) {
    Action* a = find(action);
    if (!a) return;
    a->code_pressed = false;
    a->code_strength = 0.0f;
    // The raw sets keep the key, so is_key_pressed() stays true while the action is off.
    a->held.clear();
    update(*a);
}

void InputMap::release_all() {
    for (auto& [name, a] : actions_) {
        a.code_pressed = false;
        a.code_strength = 0.0f;
        a.held.clear();
        update(a);
    }
    keys_down_.clear();
    buttons_down_.clear();
}

bool InputMap::is_pressed(const std::string& action) const {
    const Action* a = find(action);
    return a && a->pressed;
}

bool InputMap::is_pressed(const ActionHandle& action) const {
    const Action* a = find(action);
    return a && a->pressed;
}

// The last begin_ call decides which counter answers. If a frame runs two fixed steps, only the
// first of them sees the edge.
bool InputMap::just_pressed(const std::string& action) const {
    const Action* a = find(action);
    if (!a) return false;
    return in_physics_ ? a->pressed_physics == physics_ : a->pressed_process == process_;
}

bool InputMap::just_released(const std::string& action) const {
    const Action* a = find(action);
    if (!a) return false;
    return in_physics_ ? a->released_physics == physics_ : a->released_process == process_;
}

namespace {
// A template because Action is private to InputMap: the type is deduced and never named here. A
// held key outranks code, so a press of 0.3 reads as 1 while the key is down.
template <class A>
float strength_of(const A* a) {
    if (!a || !a->pressed) return 0.0f;
    if (!a->held.empty()) return 1.0f;
    return a->code_strength;
}
}  // namespace

float InputMap::strength(const std::string& action) const { return strength_of(find(action)); }

float InputMap::strength(const ActionHandle& action) const { return strength_of(find(action)); }

glm::vec2 InputMap::vector(const std::string& neg_x, const std::string& pos_x,
                           const std::string& neg_y, const std::string& pos_y) const {
    glm::vec2 v(strength(pos_x) - strength(neg_x), strength(pos_y) - strength(neg_y));
    float len = glm::length(v);
    // Both axes at full give (1, 1) with length 1.41, scaled to about (0.71, 0.71); (0.3, 0.4) has
    // length 0.5 and keeps its analog strength. A zero vector is never divided.
    return len > 1.0f ? v / len : v;
}

void InputMap::begin_process() {
    ++process_;
    in_physics_ = false;
}

void InputMap::begin_physics_step() {
    ++physics_;
    in_physics_ = true;
}

void InputMap::attach(SceneTree& tree) {
    // Only the latest attachment drives the counters.
    uint64_t gen = ++attach_generation_;
    // After a second attach() the first lambdas hold generation 1 against a current 2 and do
    // nothing, so no frame is counted twice. life_ goes with each connection because the lambdas
    // capture a bare this.
    tree.physics_frame_signal.connect_tracked(life_, [this, gen] {
        if (attach_generation_ == gen) begin_physics_step();
    });
    tree.process_frame.connect_tracked(life_, [this, gen] {
        if (attach_generation_ == gen) begin_process();
    });
}

InputMap* InputMap::of(const Node* any) {
    return any ? of(any->tree()) : nullptr;
}

InputMap* InputMap::of(const SceneTree* tree) {
    return HeldService<InputMap>::find(tree, SERVICE_NAME);
}

InputMap& InputMap::install(SceneTree& tree, std::shared_ptr<InputMap> map) {
    // The map already there wins: the one passed in is neither installed nor attached.
    if (InputMap* held = of(&tree)) return *held;
    InputMap& installed = HeldService<InputMap>::install(tree, SERVICE_NAME, std::move(map));
    // Without this the counters would stand still and the stamps, one ahead of them, would not
    // come due.
    installed.attach(tree);
    return installed;
}

}  // namespace eng
