#pragma once
// The running tree: root, current scene, global services, pause, deferred calls, timers and
// the fixed-rate physics step.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

class SceneTree;

// A one-shot countdown owned by the tree until it fires.
class SceneTreeTimer {
  public:
    Signal<> timeout;
    double time_left() const { return time_left_; }
    void set_time_left(double s) { time_left_ = s; }
    bool runs_while_paused() const { return always_; }
    bool fired() const { return fired_; }

  private:
    friend class SceneTree;
    double time_left_ = 0.0;
    bool always_ = true;
    bool fired_ = false;
};

class SceneTree {
  public:
    static constexpr double PHYSICS_HZ = 60.0;
    static constexpr double PHYSICS_DT = 1.0 / PHYSICS_HZ;
    // More lag than this many steps is dropped instead of caught up.
    static constexpr int MAX_PHYSICS_STEPS = 8;

    explicit SceneTree(bool headless = true);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return root_.get(); }
    Node* current_scene() const { return current_.get(); }
    bool headless() const { return headless_; }
    void set_headless(bool h) { headless_ = h; }

    // Builds the new scene now; at the end of the frame the old scene is freed and the new one
    // enters under the root. Services stay. Returns "" or an English error (nothing changes).
    std::string change_scene(const std::function<std::unique_ptr<Node>()>& build);
    // Replaces the scene at once (start-up and tests).
    void set_scene_now(std::unique_ptr<Node> scene);

    // The next scene, built while the current one still runs: it enters under the root now
    // (its ready() runs) but is held, neither processing, hearing input nor showing its
    // interface, until change_to_held_scene() hands it over. One at a time: an earlier held
    // scene is freed.
    Node* hold_scene(std::unique_ptr<Node> scene);
    Node* held_scene() const { return held_.get(); }
    // Whether `n` is the held scene or inside it.
    bool is_held(const Node* n) const {
        const Node* h = held_.get();
        return h && n && (n == h || h->is_ancestor_of(n));
    }
    // At the end of the frame the held scene becomes the current one without leaving the tree,
    // and the old scene is freed. Returns "" or an English error (nothing held).
    std::string change_to_held_scene();
    // Frees the held scene (at the end of the frame).
    void drop_held_scene();

    // Services live under the root, before the scene, for the whole run.
    Node* register_service(const std::string& name, std::unique_ptr<Node> node);
    Node* service(std::string_view name) const;
    template <typename T>
    T* service_as(std::string_view name) const {
        return dynamic_cast<T*>(service(name));
    }

    bool paused = false;

    // Runs at the end of the current frame, in the order queued.
    void call_deferred(std::function<void()> fn);
    // The tree keeps the timer until it fires; keep the pointer only to read or stop it.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool runs_while_paused = true);

    // --- one frame ------------------------------------------------------------------------
    // Runs the whole frame: physics steps for the elapsed time, processing, timers, deferred
    // calls and frees. Returns the number of physics steps taken.
    int advance(double dt);
    // The pieces of advance(), for the app's loop (input and drawing sit between them).
    int run_physics(double dt);
    void run_process(double dt);
    void end_frame();

    void dispatch_input(InputEvent& ev);      // early phase
    void dispatch_unhandled(InputEvent& ev);  // after the interface

    uint64_t frame() const { return frame_; }
    uint64_t physics_frame() const { return physics_frames_; }
    // Physics time not yet stepped, as a fraction of a step (for interpolation).
    double physics_fraction() const { return accumulator_ / PHYSICS_DT; }
    double time_scale = 1.0;

    void quit(int code = 0);
    bool quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

    Signal<Node*> node_added;       // every node that enters, scene-wide
    Signal<Node*> node_removed;     // every node that exits
    Signal<> physics_frame_signal;  // before each physics step
    Signal<> process_frame;         // before each frame's processing
    Signal<> close_requested;       // the window was asked to close

    // Frees nodes that called queue_free (also called by end_frame()).
    void flush_frees();
    // Changes whenever a node enters, leaves or moves, and is never the same in two trees:
    // a walk of the tree's shape can be kept while it holds.
    uint64_t structure_version() const { return structure_version_; }

  private:
    friend class Node;
    void node_entered(Node* n);
    void node_exited(Node* n);
    using Order = std::vector<WeakRef<Node>>;
    void mark_order_dirty() {
        order_dirty_ = input_dirty_ = true;
        structure_version_ = next_structure_version();
    }
    static uint64_t next_structure_version();
    // Shared so a walk keeps its list even if a handler changes the tree meanwhile. The step's
    // orders hold only nodes with a process (physics_process) of their own: most nodes have
    // none, and visiting every one each step costs a cache miss or two apiece once a frame's
    // drawing has pushed them out.
    std::shared_ptr<const Order> process_order();
    std::shared_ptr<const Order> physics_order();
    void build_step_orders();
    std::shared_ptr<const Order> input_order();
    void run_deferred();
    void run_timers(double dt);

    std::unique_ptr<Node> root_;
    WeakRef<Node> current_;
    std::unique_ptr<Node> pending_scene_;
    bool scene_change_pending_ = false;
    WeakRef<Node> held_;
    bool held_handover_ = false;  // the pending change takes the held scene
    std::map<std::string, WeakRef<Node>, std::less<>> services_;  // looked up by any string
    std::vector<std::function<void()>> deferred_;
    std::vector<std::shared_ptr<SceneTreeTimer>> timers_;
    std::shared_ptr<const Order> process_order_;
    std::shared_ptr<const Order> physics_order_;
    std::shared_ptr<const Order> input_order_;
    bool order_dirty_ = true;
    bool step_order_dirty_ = false;  // a node turned out to have no step of its own
    bool input_dirty_ = true;
    uint64_t structure_version_ = next_structure_version();
    bool headless_ = true;
    double accumulator_ = 0.0;
    uint64_t frame_ = 0;
    uint64_t physics_frames_ = 0;
    bool quit_requested_ = false;
    int exit_code_ = 0;
};

}  // namespace eng
