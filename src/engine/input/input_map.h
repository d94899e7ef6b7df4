#pragma once
// Named input actions. An action is pressed while any of its bound keys or buttons is held, or
// while code (touch controls, tests) presses it; code presses carry an analog strength.
//
// Edges ("just pressed/released") belong to the next processing frame and the next physics step
// after they happen, so an edge seen by input handlers is visible exactly once to each of the
// frame's processing and the following fixed step, whatever the frame rate.
#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/input_event.h"

namespace eng {

class Node;
class SceneTree;

// Mouse button numbers for bindings. The wheel counts as buttons that press and release at once.
namespace mouse {
inline constexpr int LEFT = 1;
inline constexpr int RIGHT = 2;
inline constexpr int MIDDLE = 3;
inline constexpr int WHEEL_UP = 4;
inline constexpr int WHEEL_DOWN = 5;
inline constexpr int WHEEL_LEFT = 6;
inline constexpr int WHEEL_RIGHT = 7;
}  // namespace mouse

struct InputBinding {
    enum class Kind { PHYSICAL_KEY, KEY, MOUSE_BUTTON };
    Kind kind = Kind::PHYSICAL_KEY;
    int code = 0;  // game key code, or mouse button number

    static InputBinding physical_key(int c) { return {Kind::PHYSICAL_KEY, c}; }
    static InputBinding logical_key(int c) { return {Kind::KEY, c}; }
    static InputBinding mouse_button(int b) { return {Kind::MOUSE_BUTTON, b}; }
    bool matches(const InputEvent& ev) const;
    auto operator<=>(const InputBinding&) const = default;
};

class InputMap;

// An action named once and found again only after the map's actions were added or erased:
// rebinding its keys keeps it, so a caller asking every step pays no name lookup.
class ActionHandle {
  public:
    explicit ActionHandle(std::string name = {}) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

  private:
    friend class InputMap;
    std::string name_;
    mutable const InputMap* map_ = nullptr;
    mutable const void* action_ = nullptr;
    mutable uint64_t version_ = 0;
};

// A service of the scene tree: the app installs the map it feeds on its tree, a test its own.
// Nodes reach it through their tree (InputMap::of).
class InputMap {
  public:
    static constexpr const char* SERVICE_NAME = "InputMap";

    InputMap();
    ~InputMap();
    InputMap(const InputMap&) = delete;
    InputMap& operator=(const InputMap&) = delete;

    // --- actions and bindings ------------------------------------------------------------
    // Adding an action that exists keeps it as it is.
    void add_action(const std::string& action);
    bool has_action(const std::string& action) const;
    void erase_action(const std::string& action);
    std::vector<std::string> actions() const;

    // Binds a physical key (the code of its position); unknown actions are created.
    void bind(const std::string& action, int physical_code);
    void bind(const std::string& action, InputBinding b);
    void unbind(const std::string& action, InputBinding b);
    // Removes every binding; the action stays (and keeps its state until released).
    void clear_bindings(const std::string& action);
    std::vector<InputBinding> bindings(const std::string& action) const;
    // Whether this key or button event belongs to the action.
    bool event_is_action(const InputEvent& ev, const std::string& action) const;

    // --- state ---------------------------------------------------------------------------
    // Key, mouse button, wheel and focus-lost events change the state; echoes are ignored.
    void feed(const InputEvent& ev);
    // Presses from code with a strength clamped to 0..1; pressing again updates the strength.
    void press(const std::string& action, float strength = 1.0f);
    // Stops the action entirely: a key held now counts again only after a new press.
    void release(const std::string& action);
    void release_all();

    bool is_pressed(const std::string& action) const;
    bool is_pressed(const ActionHandle& action) const;
    bool just_pressed(const std::string& action) const;
    bool just_released(const std::string& action) const;
    // 1 for a held key; the code strength otherwise; 0 when released.
    float strength(const std::string& action) const;
    float strength(const ActionHandle& action) const;
    // (pos_x - neg_x, pos_y - neg_y), no longer than 1.
    glm::vec2 vector(const std::string& neg_x, const std::string& pos_x, const std::string& neg_y,
                     const std::string& pos_y) const;

    // Raw state, tracked from fed events.
    bool is_key_pressed(int physical_code) const { return keys_down_.count(physical_code) > 0; }
    bool is_mouse_button_pressed(int button) const { return buttons_down_.count(button) > 0; }
    glm::vec2 mouse_position() const { return mouse_position_; }

    // --- frames --------------------------------------------------------------------------
    // Call at the start of each frame's processing and of each fixed step (attach() does it).
    void begin_process();
    void begin_physics_step();
    // Follows the tree's frame and physics signals.
    void attach(SceneTree& tree);

    // The map installed on the tree of `any` (or on `tree`), or null.
    static InputMap* of(const Node* any);
    static InputMap* of(const SceneTree* tree);
    // Puts `map` (a new one when null) on the tree and attaches it there; a tree that has a map
    // keeps it.
    static InputMap& install(SceneTree& tree, std::shared_ptr<InputMap> map = nullptr);

  private:
    struct Action {
        std::vector<InputBinding> bindings;
        std::set<InputBinding> held;  // bindings whose key or button is down now
        bool code_pressed = false;
        float code_strength = 0.0f;
        bool pressed = false;
        uint64_t pressed_process = 0, pressed_physics = 0;
        uint64_t released_process = 0, released_physics = 0;
    };
    Action* find(const std::string& action);
    const Action* find(const ActionHandle& action) const;
    // An action was added to or erased from the map: every handle looks again.
    void actions_changed();
    const Action* find(const std::string& action) const;
    void update(Action& a);
    void apply(const InputBinding& b, bool down);

    std::map<std::string, Action> actions_;
    std::set<int> keys_down_;
    std::set<int> buttons_down_;
    glm::vec2 mouse_position_{0.0f, 0.0f};
    uint64_t process_ = 0;
    uint64_t physics_ = 0;
    bool in_physics_ = false;
    uint64_t attach_generation_ = 0;
    // Unique over every map, so a handle never mistakes another map's version for this one's.
    uint64_t actions_version_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace eng
