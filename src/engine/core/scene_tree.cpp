/*
 * Drives a frame over the node tree: fixed physics steps, then per-frame processing and timers,
 * then deferred calls, frees and a pending scene change. Node walks use cached lists of weak
 * references, rebuilt when a dirty flag is set, so handlers may add or destroy nodes during a
 * walk. Scene changes are only recorded when asked for and carried out in end_frame(), when no
 * walk from here is running; set_scene_now() is the immediate exception. Services, the current
 * scene and a held scene are all children of the root, which owns them, while the tree keeps weak
 * references.
 */
#include "engine/core/scene_tree.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

SceneTree::SceneTree(bool headless) : headless_(headless) {
    root_ = std::make_unique<Node>("root");
    // The root has no parent to inherit from, so it needs a mode of its own.
    root_->set_process_mode(Node::ProcessMode::PAUSABLE);
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    pending_scene_.reset();
    // Detach the scene first, then the services in reverse order of registration, so every
    // node sees exit_tree while the tree and the services are still there.
    if (Node* scene = current_.get()) root_->remove_child(scene).reset();
    while (root_->child_count() > 0) {
        Node* last = root_->child(root_->child_count() - 1);
        root_->remove_child(last).reset();
    }
    root_->propagate_exit();
    timers_.clear();
}

std::string SceneTree::change_scene(const std::function<std::unique_ptr<Node>()>& build) {
    if (!build) return "change_scene: no scene builder";
    std::unique_ptr<Node> scene = build();
    if (!scene) return "change_scene: the scene could not be built";
    // A second request in the same frame replaces the first, whose scene is destroyed without ever
    // entering. A held scene stays held, but its handover is cancelled.
    pending_scene_ = std::move(scene);
    scene_change_pending_ = true;
    held_handover_ = false;
    return "";
}

Node* SceneTree::hold_scene(std::unique_ptr<Node> scene) {
    drop_held_scene();
    if (!scene) return nullptr;
    // Held before it enters, so not even its first frame runs.
    Node* raw = scene.get();
    held_.reset(raw);
    root_->add_child(std::move(scene));
    // Read back through held_ because ready() has already run: if it dropped the held scene, the
    // caller gets null.
    return held_.get();
}

std::string SceneTree::change_to_held_scene() {
    if (!held_) return "change_to_held_scene: no scene is held";
    pending_scene_.reset();
    scene_change_pending_ = true;
    held_handover_ = true;
    return "";
}

void SceneTree::drop_held_scene() {
    Node* h = held_.get();
    held_.reset();
    // A handover that was already requested is called off too, so the current scene stays. No
    // built scene is lost, since change_to_held_scene() had cleared pending_scene_.
    if (held_handover_) {
        held_handover_ = false;
        scene_change_pending_ = false;
    }
    if (h) h->queue_free();
}

void SceneTree::set_scene_now(std::unique_ptr<Node> scene) {
    if (Node* old = current_.get()) root_->remove_child(old).reset();
    current_.reset();
    // The scene enters and readies inside add_child(), before current_ is set, so current_scene()
    // is still null in its ready().
    if (scene) current_.reset(root_->add_child(std::move(scene)));
}

Node* SceneTree::register_service(const std::string& name, std::unique_ptr<Node> node) {
    if (!node) return nullptr;
    // The name is taken only while its node lives; once that is destroyed the entry reads null and
    // may be replaced. A refused node is destroyed on return.
    if (services_.count(name) && services_[name]) {
        log_error("SceneTree: service '%s' is already registered", name);
        return nullptr;
    }
    node->set_name(name);
    Node* raw = root_->add_child(std::move(node));
    // Services sit before the scene so they process and see input in a fixed order.
    if (Node* scene = current_.get()) root_->move_child(scene, -1);
    services_[name] = WeakRef<Node>(raw);
    return raw;
}

Node* SceneTree::service(std::string_view name) const {
    auto it = services_.find(name);
    return it == services_.end() ? nullptr : it->second.get();
}

void SceneTree::call_deferred(std::function<void()> fn) {
    if (fn) deferred_.push_back(std::move(fn));
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool runs_while_paused) {
    auto t = std::make_shared<SceneTreeTimer>();
    // NaN or infinity would never count down to zero, so both become 0, like negative times, and
    // fire at the next countdown.
    t->time_left_ = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    t->always_ = runs_while_paused;
    timers_.push_back(t);
    return t;
}

void SceneTree::node_entered(Node* n) {
    order_dirty_ = true;
    // Renewed before the signal, so a handler that compares versions already sees the change.
    structure_version_ = next_structure_version();
    node_added.emit(n);
}

void SceneTree::node_exited(Node* n) {
    order_dirty_ = true;
    structure_version_ = next_structure_version();
    node_removed.emit(n);
}

uint64_t SceneTree::next_structure_version() {
    // One counter serves all trees, which keeps versions distinct between them; it is atomic in
    // case trees live on different threads.
    static std::atomic<uint64_t> next{1};
    return next++;
}

namespace {
// Pre-order: parents before children, children in order.
std::vector<Node*> flatten(Node* root) {
    std::vector<Node*> flat;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        flat.push_back(n);
        // Pushed last to first so the first child is popped next: a root with A (child A1) and B
        // gives root, A, A1, B.
        for (size_t i = n->child_count(); i-- > 0;) stack.push_back(n->child(i));
    }
    return flat;
}
}  // namespace

void SceneTree::build_step_orders() {
    order_dirty_ = step_order_dirty_ = false;
    std::vector<Node*> flat = flatten(root_.get());
    // Stability keeps tree order among equals: A 0, B -5, C 0 becomes B, A, C.
    std::stable_sort(flat.begin(), flat.end(),
                     [](Node* a, Node* b) { return a->priority_ < b->priority_; });
    auto process = std::make_shared<Order>();
    auto physics = std::make_shared<Order>();
    for (Node* n : flat) {
        if (n->own_process_) process->emplace_back(n);
        if (n->own_physics_) physics->emplace_back(n);
    }
    process_order_ = std::move(process);
    physics_order_ = std::move(physics);
}

std::shared_ptr<const SceneTree::Order> SceneTree::process_order() {
    if (order_dirty_ || step_order_dirty_ || !process_order_) build_step_orders();
    return process_order_;
}

std::shared_ptr<const SceneTree::Order> SceneTree::physics_order() {
    if (order_dirty_ || step_order_dirty_ || !physics_order_) build_step_orders();
    return physics_order_;
}

std::shared_ptr<const SceneTree::Order> SceneTree::input_order() {
    if (!input_dirty_ && input_order_) return input_order_;
    input_dirty_ = false;
    // Reverse pre-order: the last child (drawn on top) hears an event first, children before
    // their parent.
    std::vector<Node*> flat = flatten(root_.get());
    auto order = std::make_shared<Order>();
    order->reserve(flat.size());
    for (auto it = flat.rbegin(); it != flat.rend(); ++it) order->emplace_back(*it);
    input_order_ = std::move(order);
    return input_order_;
}

int SceneTree::run_physics(double dt) {
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    // time_scale changes how many steps run, not their length. At scale 1, a dt of 0.04 runs two
    // steps and leaves about 0.0067, a fraction of 0.4.
    accumulator_ += dt * time_scale;
    int steps = 0;
    while (accumulator_ >= PHYSICS_DT && steps < MAX_PHYSICS_STEPS) {
        accumulator_ -= PHYSICS_DT;
        ++steps;
        ++physics_frames_;
        physics_frame_signal.emit();
        // Nodes added by a handler start on the next step.
        std::shared_ptr<const Order> order = physics_order();
        for (const auto& ref : *order) {
            Node* n = ref.get();
            // Checked again for each node, as an earlier handler may have destroyed it, detached
            // it, queued it for deletion or switched it off since the list was built.
            if (n && n->tree_ == this && n->physics_on_ && !n->queued_free_ && n->can_process())
                n->physics_process(PHYSICS_DT);
        }
    }
    // Too far behind: drop the lag rather than spiral.
    if (accumulator_ >= PHYSICS_DT) accumulator_ = std::fmod(accumulator_, PHYSICS_DT);
    return steps;
}

void SceneTree::run_process(double dt) {
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    dt *= time_scale;
    process_frame.emit();
    std::shared_ptr<const Order> order = process_order();
    for (const auto& ref : *order) {
        Node* n = ref.get();
        if (n && n->tree_ == this && n->process_on_ && !n->queued_free_ && n->can_process())
            n->process(dt);
    }
    // Timers get the scaled dt and run after the nodes, so one created in a process() already
    // loses this frame's time.
    run_timers(dt);
}

void SceneTree::run_timers(double dt) {
    if (timers_.empty()) return;
    std::vector<std::shared_ptr<SceneTreeTimer>> due;
    for (auto& t : timers_) {
        if (paused && !t->always_) continue;
        t->time_left_ -= dt;
        if (t->time_left_ <= 0.0) {
            t->time_left_ = 0.0;
            due.push_back(t);
        }
    }
    if (due.empty()) return;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::shared_ptr<SceneTreeTimer>& t) {
                                     return t->time_left_ <= 0.0;
                                 }),
                  timers_.end());
    // Emitted only after the list is settled, because a handler may call create_timer() and grow
    // timers_. The pointers in due keep the timers alive meanwhile.
    for (auto& t : due) {
        t->fired_ = true;
        t->timeout.emit();
    }
}

void SceneTree::run_deferred() {
    // Calls queued by deferred calls run in the same flush, within reason.
    for (int round = 0; round < 64 && !deferred_.empty(); ++round) {
        std::vector<std::function<void()>> batch;
        // Swapped out so that calls may queue more without disturbing the loop. What is left after
        // 64 rounds, such as a call that keeps requeueing itself, waits for the next flush.
        batch.swap(deferred_);
        for (auto& fn : batch) fn();
    }
}

void SceneTree::flush_frees() {
    Node::free_queued();
}

void SceneTree::end_frame() {
    // Deferred calls go first: they can still reach nodes queued for deletion, nodes they queue
    // are freed in this frame, and a scene change they ask for happens below.
    run_deferred();
    flush_frees();
    if (scene_change_pending_) {
        // Taken first: the old scene's exit handlers may ask for yet another change, which
        // then waits for the next frame.
        scene_change_pending_ = false;
        std::unique_ptr<Node> next = std::move(pending_scene_);
        Node* held = held_handover_ ? held_.get() : nullptr;
        held_handover_ = false;
        // Cleared before the old scene exits, so a drop_held_scene() from its exit handlers cannot
        // free the scene that is about to take over.
        if (held) held_.reset();
        if (Node* old = current_.get()) root_->remove_child(old).reset();
        current_.reset();
        if (held) {
            // Already inside: it only moves last, where the scene hears input first.
            root_->move_child(held, -1);
            current_.reset(held);
        } else if (next) {
            current_.reset(root_->add_child(std::move(next)));
        }
        // The new scene's ready() may have deferred work of its own.
        run_deferred();
        flush_frees();
    }
    ++frame_;
}

int SceneTree::advance(double dt) {
    int steps = run_physics(dt);
    run_process(dt);
    end_frame();
    return steps;
}

void SceneTree::dispatch_input(InputEvent& ev) {
    if (ev.handled) return;
    std::shared_ptr<const Order> order = input_order();
    for (const auto& ref : *order) {
        Node* n = ref.get();
        if (n && n->tree_ == this && n->input_on_ && !n->queued_free_ && n->can_process())
            n->input(ev);
        if (ev.handled) return;
    }
}

void SceneTree::dispatch_unhandled(InputEvent& ev) {
    if (ev.handled) return;
    std::shared_ptr<const Order> order = input_order();
    for (const auto& ref : *order) {
        Node* n = ref.get();
        if (n && n->tree_ == this && n->input_on_ && !n->queued_free_ && n->can_process())
            n->unhandled_input(ev);
        if (ev.handled) return;
    }
}

void SceneTree::quit(int code) {
    // The first call decides the exit code: quit(1) followed by quit(0) leaves 1. Nothing stops
    // here; the app's loop has to read quit_requested().
    if (quit_requested_) return;
    quit_requested_ = true;
    exit_code_ = code;
}

}  // namespace eng
