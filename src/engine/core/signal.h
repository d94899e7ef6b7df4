#pragma once
// Synchronous signals: handlers run in connection order; disconnecting (or destroying the
// signal's owner) while an emission is under way is safe.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

template <typename... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Returns a connection id (never 0).
    int connect(Handler fn) { return add(std::move(fn), false, {}, false); }
    // Runs once, then disconnects itself before the handler is called.
    int connect_once(Handler fn) { return add(std::move(fn), true, {}, false); }
    // Skipped (and dropped) once `life` has expired, e.g. a Node's lifetime().
    int connect_tracked(std::weak_ptr<void> life, Handler fn, bool once = false) {
        return add(std::move(fn), once, std::move(life), true);
    }
    // Any object with a lifetime() member (Nodes) may own a connection; a null owner connects
    // nothing and gives 0.
    template <typename Owner>
    int connect(const Owner* owner, Handler fn) {
        return owner ? connect_tracked(owner->lifetime(), std::move(fn)) : 0;
    }
    template <typename Owner>
    int connect_once(const Owner* owner, Handler fn) {
        return owner ? connect_tracked(owner->lifetime(), std::move(fn), true) : 0;
    }

    bool disconnect(int id) {
        auto it = std::find_if(slots_.begin(), slots_.end(),
                               [id](const std::shared_ptr<Slot>& s) { return s->id == id; });
        if (it == slots_.end()) return false;
        (*it)->active = false;
        slots_.erase(it);
        return true;
    }
    void disconnect_all() {
        for (auto& s : slots_) s->active = false;
        slots_.clear();
    }
    bool is_connected(int id) const {
        return std::any_of(slots_.begin(), slots_.end(),
                           [id](const std::shared_ptr<Slot>& s) { return s->id == id; });
    }
    size_t connection_count() const { return slots_.size(); }

    // Handlers connected during an emission first run on the next one. The loop works on a
    // snapshot and never touches `this` after a handler ran, so a handler may destroy the signal.
    template <typename... A>
    void emit(A&&... args) {
        if (slots_.empty()) return;
        std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        std::shared_ptr<bool> alive = alive_;
        for (auto& s : snapshot) {
            if (!s->active) continue;
            if (s->tracked && s->life.expired()) {
                if (*alive) disconnect(s->id);
                continue;
            }
            if (s->once && *alive) disconnect(s->id);
            s->fn(args...);
        }
    }

    ~Signal() {
        *alive_ = false;
        for (auto& s : slots_) s->active = false;
    }

  private:
    struct Slot {
        int id = 0;
        Handler fn;
        bool once = false;
        bool active = true;
        bool tracked = false;
        std::weak_ptr<void> life;
    };

    int add(Handler fn, bool once, std::weak_ptr<void> life, bool tracked) {
        auto s = std::make_shared<Slot>();
        s->id = ++next_id_;
        s->fn = std::move(fn);
        s->once = once;
        s->tracked = tracked;
        s->life = std::move(life);
        slots_.push_back(s);
        return s->id;
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    int next_id_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace eng
