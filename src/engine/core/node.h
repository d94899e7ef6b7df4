#pragma once
// The scene node: a named element of an ordered tree that the SceneTree processes each frame.
#include <any>
#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/input_event.h"

namespace eng {

class SceneTree;
class Node;

// A reference that reads null once the node is destroyed.
template <typename T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* node) { reset(node); }  // NOLINT: implicit on purpose
    void reset(T* node = nullptr) {
        ptr_ = node;
        life_ = node ? node->lifetime() : std::weak_ptr<void>{};
    }
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

class Node {
  public:
    enum class ProcessMode { INHERIT, PAUSABLE, ALWAYS };

    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and tree -------------------------------------------------------------
    const std::string& name() const { return name_; }
    // Siblings keep unique names: a clash gets a numeric suffix ("Fish2").
    void set_name(std::string name);
    Node* parent() const { return parent_; }
    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    bool is_ready() const { return ready_done_; }

    // Takes ownership; enter_tree/ready follow at once when this node is inside the tree.
    Node* add_child(std::unique_ptr<Node> child);
    template <typename T>
    requires std::derived_from<T, Node> T* adopt(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    template <typename T, typename... A>
    requires std::derived_from<T, Node> && std::constructible_from<T, A...> T* add_child(
        A&&... args) {
        return adopt(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Detaches (exit_tree runs) and hands the child back; null when it is not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    // Negative index counts from the end (-1 = last).
    void move_child(Node* child, int index);
    int get_index() const;
    size_t child_count() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // "A/B/C" relative to this node, ".." for the parent, leading "/" from the root.
    Node* get_node(std::string_view path) const;
    template <typename T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    // Depth-first pre-order, any depth; the pattern is a glob ("*", "?").
    Node* find_child(std::string_view pattern, bool recursive = true) const;
    std::vector<Node*> find_children(std::string_view pattern, bool recursive = true) const;
    bool is_ancestor_of(const Node* other) const;
    std::string path() const;  // "/root/World/Boat"
    // Whether this node is an interface control or a drawing layer: asked by every layout
    // and draw walk, where a cast per node would cost more than the walk.
    bool is_control() const { return kind_ == NodeKind::CONTROL; }
    bool is_canvas_layer() const { return kind_ == NodeKind::CANVAS_LAYER; }
    bool is_node3d() const { return kind_ == NodeKind::NODE3D; }
    bool is_sub_viewport() const { return kind_ == NodeKind::SUB_VIEWPORT; }

    // --- processing ----------------------------------------------------------------------
    void set_process_mode(ProcessMode m) { process_mode_ = m; }
    ProcessMode process_mode() const { return process_mode_; }
    // Whether this node runs now, taking INHERIT and the tree's pause into account.
    bool can_process() const;
    void set_process(bool on) { process_on_ = on; }
    bool is_processing() const { return process_on_; }
    void set_physics_process(bool on) { physics_on_ = on; }
    bool is_physics_processing() const { return physics_on_; }
    void set_process_input(bool on) { input_on_ = on; }
    bool is_processing_input() const { return input_on_; }
    // Lower runs first; equal priorities keep tree order.
    void set_process_priority(int p);
    int process_priority() const { return priority_; }

    // Marked now, destroyed at the end of the frame (SceneTree::end_frame, or free_queued()).
    // A node with no parent cannot be freed this way; its owner must drop it.
    void queue_free();
    // Destroys every node queued so far (children of a queued node go with it).
    static void free_queued();
    bool is_queued_for_deletion() const { return queued_free_; }

    // Expires when this node is destroyed; for WeakRef and tracked signal connections.
    std::weak_ptr<void> lifetime() const { return life_; }

    // --- metadata ------------------------------------------------------------------------
    void set_meta(const std::string& key, std::any value);
    bool has_meta(const std::string& key) const;
    void remove_meta(const std::string& key);
    // The stored value, or an empty any.
    std::any get_meta(const std::string& key) const;
    template <typename T>
    T get_meta_as(const std::string& key, T fallback = T{}) const {
        auto it = meta_.find(key);
        if (it == meta_.end()) return fallback;
        if (const T* v = std::any_cast<T>(&it->second)) return *v;
        return fallback;
    }
    // A flag: false when missing; bool, integer and double values are read as truthy.
    bool meta_flag(const std::string& key) const;

    // --- overridables --------------------------------------------------------------------
    virtual void enter_tree() {}
    virtual void exit_tree() {}
    virtual void ready() {}  // once, after all children entered and readied
    // A class that overrides these never calls Node's own (they are private): reaching them
    // tells the tree the node has no step of its own, and it stops visiting it.
  private:
    virtual void process(double dt);
    virtual void physics_process(double dt);

  public:
    // Early phase, before the interface.
    virtual void input(InputEvent& /*ev*/) {}
    // After the interface, for events nothing consumed.
    virtual void unhandled_input(InputEvent& /*ev*/) {}
    // A child was added, removed or moved.
    virtual void children_changed() {}

  protected:
    enum class NodeKind : uint8_t { NODE, CONTROL, CANVAS_LAYER, NODE3D, SUB_VIEWPORT };
    void set_kind(NodeKind k) { kind_ = k; }

  private:
    friend class SceneTree;
    void propagate_enter(SceneTree* t);
    void propagate_ready();
    void propagate_exit();
    std::string unique_child_name(std::string wanted, const Node* except) const;

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    ProcessMode process_mode_ = ProcessMode::INHERIT;
    bool process_on_ = true;
    bool physics_on_ = true;
    bool input_on_ = true;
    // Until Node's own process/physics_process runs, assumed overridden.
    bool own_process_ = true;
    bool own_physics_ = true;
    bool ready_done_ = false;
    bool queued_free_ = false;
    int priority_ = 0;
    NodeKind kind_ = NodeKind::NODE;
    std::map<std::string, std::any> meta_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Glob match with "*" and "?" (byte-wise, fine for UTF-8 literals).
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace eng
