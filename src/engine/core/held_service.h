#pragma once
// A tree's hold on an object it shares with whoever else holds it (the app, a test that keeps
// one for its whole run, another tree): the library, the renderer, the input map. The object
// lives as long as its last holder.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace eng {

template <typename T>
class HeldService : public Node {
  public:
    HeldService(std::string name, std::shared_ptr<T> held)
        : Node(std::move(name)), held_(std::move(held)) {}
    T& held() const { return *held_; }
    const std::shared_ptr<T>& shared() const { return held_; }

    // What the tree holds under `name`, or null.
    static HeldService* on(const SceneTree* tree, const std::string& name) {
        return tree ? tree->service_as<HeldService>(name) : nullptr;
    }
    static T* find(const SceneTree* tree, const std::string& name) {
        HeldService* s = on(tree, name);
        return s ? &s->held() : nullptr;
    }
    // Puts `held` on the tree under `name` (when null, a new T for a T made from nothing); a
    // tree that holds one already keeps it.
    static T& install(SceneTree& tree, const std::string& name, std::shared_ptr<T> held) {
        if (T* t = find(&tree, name)) return *t;
        if constexpr (std::is_default_constructible_v<T>)
            if (!held) held = std::make_shared<T>();
        auto* s = static_cast<HeldService*>(
            tree.register_service(name, std::make_unique<HeldService>(name, std::move(held))));
        return s->held();
    }

  private:
    std::shared_ptr<T> held_;
};

}  // namespace eng
