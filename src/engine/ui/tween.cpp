/*
 * Runs timed changes as a list of steps, each holding one or more tweeners that advance together.
 * Creating a tween puts it in a shared list that keeps it alive; process_all() walks that list and
 * calls step(), which starts the current step's tweeners, advances them and carries unused time
 * into the next step. A tweener turns its elapsed time into eased progress and hands that to its
 * setter or callback. Killing or finishing only sets a flag, and the list is swept at the end of
 * process_all().
 */
#include "engine/ui/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"

namespace eng {

namespace {

constexpr float PI = 3.14159265358979f;

// Four parabolas that meet at 1/2.75, 2/2.75 and 2.5/2.75. At t = 0.5 the second applies: t
// becomes about -0.045, and the result is 0.0156 + 0.75, about 0.766.
float bounce_out(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Holds just the ease-in form of each curve; ease_value() derives the other three by mirroring and
// halving it.
float ease_in(Trans trans, float t) {
    switch (trans) {
        case Trans::LINEAR:
            return t;
        case Trans::SINE:
            return 1.0f - std::cos(t * PI * 0.5f);
        case Trans::QUAD:
            return t * t;
        case Trans::CUBIC:
            return t * t * t;
        case Trans::QUART:
            return t * t * t * t;
        case Trans::QUINT:
            return t * t * t * t * t;
        case Trans::EXPO:
            // The power alone would give about 0.001 at t = 0, so the start is pinned to 0.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Trans::CIRC:
            return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Trans::BACK: {
            const float c = 1.70158f;
            // Dips below 0 before rising, about -0.088 at t = 0.5. Setters must therefore accept
            // values beyond the two ends, as they must with ELASTIC.
            return t * t * ((c + 1.0f) * t - c);
        }
        case Trans::ELASTIC:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.075f) * 2.0f * PI / 0.3f);
        case Trans::BOUNCE:
            return 1.0f - bounce_out(1.0f - t);
    }
    return t;
}

std::vector<std::shared_ptr<Tween>>& live_tweens() {
    static std::vector<std::shared_ptr<Tween>> list;
    return list;
}

}  // namespace

float ease_value(Trans trans, Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::IN:
            return ease_in(trans, t);
        case Ease::OUT:
            return 1.0f - ease_in(trans, 1.0f - t);
        case Ease::IN_OUT:
            // Each half runs the curve at double speed and half height. With QUAD, t = 0.25 gives
            // 0.5 * 0.5 * 0.5 = 0.125, and t = 0.75 gives 0.875.
            return t < 0.5f ? ease_in(trans, t * 2.0f) * 0.5f
                            : 1.0f - ease_in(trans, (1.0f - t) * 2.0f) * 0.5f;
        case Ease::OUT_IN:
            return t < 0.5f ? (1.0f - ease_in(trans, 1.0f - t * 2.0f)) * 0.5f
                            : 0.5f + ease_in(trans, t * 2.0f - 1.0f) * 0.5f;
    }
    return t;
}

// A result of 0 already means finished; only a negative one means still running or waiting for the
// delay. In a parallel step a finished tweener is still advanced until the others are done: it
// applies its end value again, and the time it returns grows.
double Tweener::advance(double dt) {
    elapsed_ += dt;
    if (elapsed_ < delay_) return -1.0;
    if (!fired_) {
        // Set before the call, so a callback that steps the tween again does not fire twice.
        fired_ = true;
        fire();
    }
    double run = elapsed_ - delay_;
    // A zero duration jumps straight to the end value and avoids a division by zero.
    float progress = duration_ > 0.0 ? static_cast<float>(std::min(1.0, run / duration_)) : 1.0f;
    apply(ease_value(trans_, ease_, progress));
    if (run >= duration_) return run - duration_;
    return -1.0;
}

namespace {
class CallbackTweener : public Tweener {
  public:
    explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}

  protected:
    void fire() override {
        if (fn_) fn_();
    }

  private:
    std::function<void()> fn_;
};
}  // namespace

std::shared_ptr<Tween> Tween::create(Node* owner) {
    auto t = std::shared_ptr<Tween>(new Tween());
    t->owner_.reset(owner);
    // Remembers that there was an owner, so that a freed owner can be told from a tween made
    // without one.
    t->has_owner_ = owner != nullptr;
    live_tweens().push_back(t);
    return t;
}

Tweener& Tween::add(std::unique_ptr<Tweener> t) {
    t->trans_ = trans_;
    t->ease_ = ease_;
    // chain() wins over both parallel settings, and the first tweener always opens a step. With
    // set_parallel(), adding A and B, then chain(), then C and D gives the steps {A, B} and {C,
    // D}. Both one-shot flags are used up here even when they had no effect.
    bool join = !steps_.empty() && !chain_next_ && (parallel_all_ || join_next_);
    if (!join) steps_.emplace_back();
    join_next_ = false;
    chain_next_ = false;
    steps_.back().push_back(std::move(t));
    // The tweener lives on the heap, so this reference survives growth of the vectors, but not the
    // tween itself.
    return *steps_.back().back();
}

Tweener& Tween::tween_interval(double seconds) {
    // A plain Tweener applies and fires nothing, so it merely takes up time.
    auto t = std::make_unique<Tweener>();
    t->duration_ = std::max(0.0, seconds);
    return add(std::move(t));
}

Tweener& Tween::tween_callback(std::function<void()> fn) {
    return add(std::make_unique<CallbackTweener>(std::move(fn)));
}

ValueTweener<float>& Tween::tween_alpha(Control* c, float to, double duration) {
    WeakRef<Control> w(c);
    return tween_value<float>([w]() { return w ? w->modulate().a : 0.0f; },
                              [w](float a) {
                                  if (!w) return;
                                  // The colour is read afresh each time and only its alpha
                                  // replaced, so changes made to the other channels meanwhile are
                                  // kept.
                                  Color m = w->modulate();
                                  m.a = a;
                                  w->set_modulate(m);
                              },
                              to, duration);
}

ValueTweener<Vec2>& Tween::tween_scale(Control* c, Vec2 to, double duration) {
    WeakRef<Control> w(c);
    return tween_value<Vec2>([w]() { return w ? w->scale() : Vec2(1.0f); },
                             [w](Vec2 s) {
                                 if (w) w->set_scale(s);
                             },
                             to, duration);
}

ValueTweener<float>& Tween::tween_rotation(Control* c, float to, double duration) {
    WeakRef<Control> w(c);
    return tween_value<float>([w]() { return w ? w->rotation() : 0.0f; },
                              [w](float r) {
                                  if (w) w->set_rotation(r);
                              },
                              to, duration);
}

ValueTweener<Vec2>& Tween::tween_position(Control* c, Vec2 to, double duration) {
    WeakRef<Control> w(c);
    return tween_value<Vec2>([w]() { return w ? w->position() : Vec2(0.0f); },
                             [w](Vec2 p) {
                                 if (w) w->set_position(p);
                             },
                             to, duration);
}

// Writes all four channels. Run in parallel with tween_alpha() on one control, the tweener added
// later decides the alpha.
ValueTweener<Color>& Tween::tween_modulate(Control* c, const Color& to, double duration) {
    WeakRef<Control> w(c);
    return tween_value<Color>([w]() { return w ? w->modulate() : Color::white(); },
                              [w](Color m) {
                                  if (w) w->set_modulate(m);
                              },
                              to, duration);
}

ValueTweener<Color>& Tween::tween_self_modulate(Control* c, const Color& to, double duration) {
    WeakRef<Control> w(c);
    return tween_value<Color>([w]() { return w ? w->self_modulate() : Color::white(); },
                              [w](Color m) {
                                  if (w) w->set_self_modulate(m);
                              },
                              to, duration);
}

// Does not emit finished. The tween stays in the list until the next process_all() sweeps it.
void Tween::kill() {
    killed_ = true;
}

bool Tween::step(double dt) {
    if (killed_ || done_) return false;
    if (has_owner_ && !owner_) {
        killed_ = true;
        return false;
    }
    // Paused still counts as live, hence true.
    if (paused_) return true;
    dt *= speed_;
    if (steps_.empty()) {
        done_ = true;
        finished.emit();
        return false;
    }
    // Zero-length loops would spin forever within one frame; stop at a fixed count.
    int guard = 0;
    while (current_ < steps_.size() && guard++ < 10000) {
        auto& step = steps_[current_];
        if (!step_started_) {
            // Start values are read only now, so a step begins from wherever the earlier steps
            // left the target.
            for (auto& t : step) t->start();
            step_started_ = true;
        }
        double leftover = std::numeric_limits<double>::infinity();
        bool all_done = true;
        for (auto& t : step) {
            double l = t->advance(dt);
            if (l < 0.0) {
                all_done = false;
            } else {
                // The smallest remainder belongs to the tweener that ended last. With durations
                // 0.2 and 0.5 after 0.6 seconds the remainders are 0.4 and 0.1, and 0.1 goes on to
                // the next step.
                leftover = std::min(leftover, l);
            }
        }
        // Setters and callbacks may have killed the tween during the loop above.
        if (killed_) return false;
        if (!all_done) return true;
        dt = std::isfinite(leftover) ? leftover : 0.0;
        step_started_ = false;
        int finished_index = static_cast<int>(current_);
        ++current_;
        step_finished.emit(finished_index);
        if (killed_) return false;
        if (current_ >= steps_.size()) {
            ++loop_count_;
            // With set_loops(3), loop_finished is emitted with 1 and 2; the third round ends in
            // finished instead.
            if (loops_ == 0 || loop_count_ < loops_) {
                loop_finished.emit(loop_count_);
                current_ = 0;
                for (auto& s : steps_) {
                    // Clears the fired flag, which start() leaves alone; without this, callbacks
                    // would run in the first round only.
                    for (auto& t : s) t->reset();
                }
                if (dt <= 0.0) return true;
            }
        }
        // The time left over goes on into the next step.
    }
    done_ = true;
    finished.emit();
    return false;
}

bool Tween::may_run(SceneTree* tree) const {
    switch (pause_mode_) {
        case PauseMode::PROCESS:
            return true;
        case PauseMode::STOP:
            return !(tree && tree->paused);
        case PauseMode::BOUND: {
            Node* o = owner_.get();
            // With no owner to follow, BOUND behaves like STOP.
            if (!o) return !(tree && tree->paused);
            // An owner outside the tree holds its tween back without ending it.
            return o->is_inside_tree() ? o->can_process() : false;
        }
    }
    return true;
}

void Tween::process_all(SceneTree* tree, double dt) {
    auto& list = live_tweens();
    // Copy: callbacks may create or kill tweens.
    std::vector<std::shared_ptr<Tween>> snapshot = list;
    for (auto& t : snapshot) {
        // Checked again for each tween, as one stepped earlier in this pass may have killed it.
        // Tweens created during the pass are not in the snapshot and wait for the next call.
        if (t->killed_ || t->done_) continue;
        if (t->has_owner_ && !t->owner_) {
            t->killed_ = true;
            continue;
        }
        Node* o = t->owner_.get();
        SceneTree* owner_tree = o ? o->tree() : nullptr;
        if (o && owner_tree != tree) continue;
        if (!t->may_run(tree)) continue;
        t->step(dt);
    }
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [](const std::shared_ptr<Tween>& t) { return t->killed_ || t->done_; }),
        list.end());
}

// Paused tweens are counted; killed ones not yet swept are not.
size_t Tween::live_count() {
    size_t n = 0;
    for (auto& t : live_tweens()) n += (!t->killed_ && !t->done_) ? 1 : 0;
    return n;
}

}  // namespace eng
