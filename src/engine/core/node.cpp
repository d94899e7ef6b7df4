#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace eng {

namespace {
// Nodes waiting for the end of the frame; weak so a node destroyed meanwhile is skipped.
std::vector<WeakRef<Node>>& free_queue() {
    static std::vector<WeakRef<Node>> q;
    return q;
}
}  // namespace

bool glob_match(std::string_view p, std::string_view t) {
    size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ti;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

Node::Node(std::string name) : name_(name.empty() ? "Node" : std::move(name)) {}

Node::~Node() {
    // Children still in the tree are told they leave; this node's own exit_tree cannot be
    // dispatched from its destructor, so owners detach before destroying (remove_child).
    if (tree_) {
        for (auto& c : children_) c->propagate_exit();
    }
    children_.clear();
}

std::string Node::unique_child_name(std::string wanted, const Node* except) const {
    auto taken = [&](const std::string& n) {
        for (auto& c : children_)
            if (c.get() != except && c->name_ == n) return true;
        return false;
    };
    if (!taken(wanted)) return wanted;
    // Strip a trailing number so "Fish2" clashing gives "Fish3", not "Fish22".
    std::string base = wanted;
    while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
    if (base.empty()) base = wanted;
    for (int i = 2;; ++i) {
        std::string n = base + std::to_string(i);
        if (!taken(n)) return n;
    }
}

void Node::set_name(std::string name) {
    if (name.empty()) name = "Node";
    name_ = parent_ ? parent_->unique_child_name(std::move(name), this) : std::move(name);
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (child->parent_) {
        log_error("Node::add_child: '%s' already has a parent", child->name_);
        return nullptr;
    }
    if (child.get() == this || child->is_ancestor_of(this)) {
        log_error("Node::add_child: '%s' cannot become its own descendant", child->name_);
        return nullptr;
    }
    Node* raw = child.get();
    raw->name_ = unique_child_name(raw->name_, nullptr);
    raw->parent_ = this;
    children_.push_back(std::move(child));
    if (tree_) {
        tree_->mark_order_dirty();
        raw->propagate_enter(tree_);
        raw->propagate_ready();
    }
    children_changed();
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    if (tree_) {
        child->propagate_exit();
        tree_->mark_order_dirty();
    }
    // Found again: exit_tree handlers may have reordered the children.
    it = std::find_if(children_.begin(), children_.end(),
                      [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    children_changed();
    return out;
}

void Node::move_child(Node* child, int index) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    int n = int(children_.size());
    if (index < 0) index += n;
    index = std::clamp(index, 0, n - 1);
    std::unique_ptr<Node> keep = std::move(*it);
    children_.erase(it);
    children_.insert(children_.begin() + index, std::move(keep));
    if (tree_) tree_->mark_order_dirty();
    children_changed();
}

int Node::get_index() const {
    if (!parent_) return -1;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return int(i);
    return -1;
}

Node* Node::get_node(std::string_view path) const {
    const Node* cur = this;
    if (!path.empty() && path[0] == '/') {
        while (cur->parent_) cur = cur->parent_;
        path.remove_prefix(1);
        // "/root/..." names the root itself first.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        if (first.empty()) return const_cast<Node*>(cur);
        if (first != cur->name_) return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            continue;
        }
        const Node* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

Node* Node::find_child(std::string_view pattern, bool recursive) const {
    // Pre-order, like find_children: a match inside an earlier child wins over a later child.
    for (auto& c : children_) {
        if (glob_match(pattern, c->name_)) return c.get();
        if (recursive)
            if (Node* n = c->find_child(pattern, true)) return n;
    }
    return nullptr;
}

std::vector<Node*> Node::find_children(std::string_view pattern, bool recursive) const {
    std::vector<Node*> out;
    for (auto& c : children_) {
        if (glob_match(pattern, c->name_)) out.push_back(c.get());
        if (recursive) {
            auto sub = c->find_children(pattern, true);
            out.insert(out.end(), sub.begin(), sub.end());
        }
    }
    return out;
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

std::string Node::path() const {
    std::string out;
    for (const Node* n = this; n; n = n->parent_) out = "/" + n->name_ + out;
    return out;
}

void Node::process(double) {
    own_process_ = false;
    if (tree_) tree_->step_order_dirty_ = true;
}

void Node::physics_process(double) {
    own_physics_ = false;
    if (tree_) tree_->step_order_dirty_ = true;
}

bool Node::can_process() const {
    if (!tree_) return false;
    if (tree_->is_held(this)) return false;
    if (!tree_->paused) return true;
    for (const Node* n = this; n; n = n->parent_) {
        if (n->process_mode_ == ProcessMode::ALWAYS) return true;
        if (n->process_mode_ == ProcessMode::PAUSABLE) return false;
    }
    return false;  // the root counts as pausable
}

void Node::set_process_priority(int p) {
    if (p == priority_) return;
    priority_ = p;
    if (tree_) tree_->mark_order_dirty();
}

void Node::queue_free() {
    if (queued_free_) return;
    queued_free_ = true;
    free_queue().push_back(WeakRef<Node>(this));
}

void Node::free_queued() {
    // Frees may queue more (exit_tree handlers), so drain until empty.
    for (int round = 0; round < 16 && !free_queue().empty(); ++round) {
        std::vector<WeakRef<Node>> batch;
        batch.swap(free_queue());
        for (auto& ref : batch) {
            Node* n = ref.get();
            if (!n) continue;
            Node* parent = n->parent_;
            if (!parent) {
                log_error("Node::queue_free: '%s' has no parent and cannot be freed here",
                          n->name_);
                n->queued_free_ = false;
                continue;
            }
            std::unique_ptr<Node> owned = parent->remove_child(n);
            owned.reset();
        }
    }
}

void Node::set_meta(const std::string& key, std::any value) {
    meta_[key] = std::move(value);
}
bool Node::has_meta(const std::string& key) const {
    return meta_.count(key) != 0;
}
void Node::remove_meta(const std::string& key) {
    meta_.erase(key);
}
std::any Node::get_meta(const std::string& key) const {
    auto it = meta_.find(key);
    return it == meta_.end() ? std::any{} : it->second;
}

bool Node::meta_flag(const std::string& key) const {
    auto it = meta_.find(key);
    if (it == meta_.end()) return false;
    const std::any& v = it->second;
    if (auto b = std::any_cast<bool>(&v)) return *b;
    if (auto i = std::any_cast<int>(&v)) return *i != 0;
    if (auto l = std::any_cast<int64_t>(&v)) return *l != 0;
    if (auto d = std::any_cast<double>(&v)) return *d != 0.0;
    if (auto f = std::any_cast<float>(&v)) return *f != 0.0f;
    return v.has_value();
}

void Node::propagate_enter(SceneTree* t) {
    tree_ = t;
    enter_tree();
    t->node_entered(this);
    // Index loop: enter_tree handlers may add children, which enter on their own.
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (c->tree_ != t) c->propagate_enter(t);
    }
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
    if (!ready_done_ && tree_) {
        ready_done_ = true;
        ready();
    }
}

void Node::propagate_exit() {
    if (!tree_) return;
    for (size_t i = children_.size(); i-- > 0;) {
        if (i < children_.size()) children_[i]->propagate_exit();
    }
    exit_tree();
    SceneTree* t = tree_;
    tree_ = nullptr;
    t->node_exited(this);
}

}  // namespace eng
