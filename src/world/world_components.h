#pragma once
// The world's component table: each component registers itself here when its build step makes
// it, and everyone else finds it by its type. A type that nobody registered reads null, and a
// registered node reads null again once it is freed, so no caller keeps a dangling pointer.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/node.h"

namespace game {

class WorldComponents {
  public:
    // Registers `component` under its own type, replacing an earlier one of that type.
    template <class T>
    T& add(T& component) {
        add_as<T>(component);
        return component;
    }

    // Registers `component` under the narrow interface `I` it implements, for the callers that
    // declared it; a node is still forgotten when it is freed.
    template <class I, class T>
    I& add_as(T& component) {
        I& face = component;
        Entry e{type_key<I>(), &face, {}, false};
        if constexpr (std::is_base_of_v<eng::Node, T>) {
            e.life = static_cast<const eng::Node&>(component).lifetime();
            e.tracked = true;
        }
        for (Entry& old : entries_)
            if (old.key == e.key) {
                old = std::move(e);
                return face;
            }
        entries_.push_back(std::move(e));
        return face;
    }

    // Registers a part of `owner` under `I`, forgotten when the owner is freed.
    template <class I, class T>
    I& add_as(T& part, const eng::Node& owner) {
        I& face = add_as<I>(part);
        for (Entry& e : entries_)
            if (e.key == type_key<I>()) {
                e.life = owner.lifetime();
                e.tracked = true;
            }
        return face;
    }

    // The same under the part's own type.
    template <class T>
    T& add_owned(T& part, const eng::Node& owner) {
        add_as<T>(part, owner);
        return part;
    }

    template <class T>
    T* get() const {
        for (const Entry& e : entries_)
            if (e.key == type_key<T>()) {
                if (e.tracked && e.life.expired()) return nullptr;
                return static_cast<T*>(e.object);
            }
        return nullptr;
    }

    template <class T>
    bool has() const {
        return get<T>() != nullptr;
    }

    // Forgets the component of that type (its owner is going away).
    template <class T>
    void remove() {
        std::erase_if(entries_, [](const Entry& e) { return e.key == type_key<T>(); });
    }

    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        const void* key;
        void* object;
        std::weak_ptr<void> life;
        bool tracked;
    };
    // One address per type, also for a type that is only declared where it is looked up.
    template <class T>
    static const void* type_key() {
        static const char k = 0;
        return &k;
    }
    std::vector<Entry> entries_;
};

}  // namespace game
