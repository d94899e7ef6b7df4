#pragma once
// Tweens: timed changes of values through setters, in sequential or parallel steps, with
// intervals, callbacks and the usual easing curves. A tween belongs to a node: it stops when
// the node is freed and, by default, pauses when the node would not process.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/ui/geometry.h"

namespace eng {

class SceneTree;
class Control;

enum class Trans { LINEAR, SINE, QUAD, CUBIC, QUART, QUINT, EXPO, CIRC, BACK, ELASTIC, BOUNCE };
enum class Ease { IN, OUT, IN_OUT, OUT_IN };

// Eased progress for t in [0, 1]; 0 -> 0 and 1 -> 1 for every curve.
float ease_value(Trans trans, Ease ease, float t);

inline float tween_lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec2 tween_lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
inline Color tween_lerp(const Color& a, const Color& b, float t) {
    return a.lerp(b, t);
}

class Tweener {
  public:
    virtual ~Tweener() = default;
    Tweener& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    Tweener& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    Tweener& set_delay(double d) {
        delay_ = d > 0.0 ? d : 0.0;
        return *this;
    }
    double duration() const { return duration_; }

    // Internal: start of its step, and time passing. advance() returns the time left over
    // after it finished, or a negative number while it runs.
    virtual void start() { elapsed_ = 0.0; }
    double advance(double dt);
    void reset() {
        elapsed_ = 0.0;
        fired_ = false;
    }

  protected:
    virtual void apply(float /*eased*/) {}
    virtual void fire() {}
    double duration_ = 0.0;
    double delay_ = 0.0;
    double elapsed_ = 0.0;
    bool fired_ = false;
    Trans trans_ = Trans::LINEAR;
    Ease ease_ = Ease::IN_OUT;
    friend class Tween;
};

template <typename T>
class ValueTweener : public Tweener {
  public:
    ValueTweener(std::function<T()> getter, std::function<void(T)> setter, T to, double dur)
        : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {
        duration_ = dur;
    }
    // Start from this value instead of the one read when the step begins.
    ValueTweener& from(T v) {
        from_ = v;
        has_from_ = true;
        return *this;
    }
    // The end value is this much beyond the start.
    ValueTweener& as_relative() {
        relative_ = true;
        return *this;
    }
    void start() override {
        Tweener::start();
        start_ = has_from_ || !getter_ ? from_ : getter_();
        end_ = relative_ ? start_ + to_ : to_;
    }

  protected:
    void apply(float eased) override {
        if (setter_) setter_(tween_lerp(start_, end_, eased));
    }

  private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T to_{}, from_{}, start_{}, end_{};
    bool has_from_ = false;
    bool relative_ = false;
};

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    // BOUND: runs when the owner would process (pauses with it); STOP: stops while the tree
    // is paused; PROCESS: always runs.
    enum class PauseMode { BOUND, STOP, PROCESS };

    // Kept alive by the tween list until it finishes or is killed.
    static std::shared_ptr<Tween> create(Node* owner);

    template <typename T>
    ValueTweener<T>& tween_value(std::function<T()> getter, std::function<void(T)> setter, T to,
                                 double duration) {
        auto t =
            std::make_unique<ValueTweener<T>>(std::move(getter), std::move(setter), to, duration);
        return static_cast<ValueTweener<T>&>(add(std::move(t)));
    }
    template <typename T>
    ValueTweener<T>& tween_method(std::function<void(T)> setter, T from, T to, double duration) {
        return tween_value<T>(nullptr, std::move(setter), to, duration).from(from);
    }
    Tweener& tween_interval(double seconds);
    Tweener& tween_callback(std::function<void()> fn);

    // Targets on a control (held weakly: a freed control is skipped).
    ValueTweener<float>& tween_alpha(Control* c, float to, double duration);
    ValueTweener<Vec2>& tween_scale(Control* c, Vec2 to, double duration);  // about its pivot
    ValueTweener<float>& tween_rotation(Control* c, float to, double duration);
    ValueTweener<Vec2>& tween_position(Control* c, Vec2 to, double duration);
    ValueTweener<Color>& tween_modulate(Control* c, const Color& to, double duration);
    // The control's own tint only, not its children's.
    ValueTweener<Color>& tween_self_modulate(Control* c, const Color& to, double duration);

    // Every following tweener runs alongside the previous one (until chain()).
    Tween& set_parallel(bool on = true) {
        parallel_all_ = on;
        return *this;
    }
    // The next tweener joins the step of the previous one.
    Tween& parallel() {
        join_next_ = true;
        return *this;
    }
    // The next tweener starts a new step.
    Tween& chain() {
        chain_next_ = true;
        return *this;
    }
    // Defaults for tweeners added afterwards.
    Tween& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    Tween& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    // 0 loops forever.
    Tween& set_loops(int loops = 0) {
        loops_ = loops;
        return *this;
    }
    Tween& set_pause_mode(PauseMode m) {
        pause_mode_ = m;
        return *this;
    }
    Tween& set_speed_scale(double s) {
        speed_ = s;
        return *this;
    }

    void kill();
    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    bool is_running() const { return !killed_ && !done_ && !paused_; }
    bool is_valid() const { return !killed_ && !done_; }
    Node* owner() const { return owner_.get(); }

    // Advances by dt seconds; false once finished or killed.
    bool step(double dt);
    Signal<> finished;
    Signal<int> step_finished;
    Signal<int> loop_finished;

    // Steps every live tween of the tree (the interface does this each frame).
    static void process_all(SceneTree* tree, double dt);
    static size_t live_count();

  private:
    Tweener& add(std::unique_ptr<Tweener> t);
    bool may_run(SceneTree* tree) const;

    WeakRef<Node> owner_;
    bool has_owner_ = false;
    std::vector<std::vector<std::unique_ptr<Tweener>>> steps_;
    size_t current_ = 0;
    bool step_started_ = false;
    bool parallel_all_ = false, join_next_ = false, chain_next_ = false;
    Trans trans_ = Trans::LINEAR;
    Ease ease_ = Ease::IN_OUT;
    int loops_ = 1;
    int loop_count_ = 0;
    PauseMode pause_mode_ = PauseMode::BOUND;
    double speed_ = 1.0;
    bool killed_ = false, done_ = false, paused_ = false;
};

using TweenRef = std::shared_ptr<Tween>;

// A tween bound to a node, started on the next frame.
inline TweenRef create_tween(Node* owner) {
    return Tween::create(owner);
}

}  // namespace eng
