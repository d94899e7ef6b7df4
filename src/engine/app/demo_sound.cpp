// `lingzhou --demo sound`: a humming loop circles the listener while a bell rings every
// 1.2 s at a changing pitch. Both sounds are built in code and loaded by asset path.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/demos.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/sound_library.h"
#include "engine/core/log.h"

namespace eng {

namespace {

constexpr const char* HUM_PATH = "assets/audio/demo/circling_hum.wav";
constexpr const char* BELL_PATH = "assets/audio/demo/bell.wav";
constexpr int RATE = 48000;

// A buzzy hum (a few harmonics with a slow tremolo) that loops without a click: one second
// of whole periods.
std::shared_ptr<AudioStream> make_hum() {
    std::vector<float> s(RATE);
    for (int i = 0; i < RATE; ++i) {
        double t = double(i) / RATE;
        double v = 0.0;
        for (int h = 1; h <= 5; ++h) v += std::sin(2 * M_PI * 110.0 * h * t) / h;
        v *= 0.25 * (0.8 + 0.2 * std::sin(2 * M_PI * 4.0 * t));
        s[size_t(i)] = float(v);
    }
    return AudioStream::from_samples(s, 1, RATE);
}

// A struck bell: inharmonic partials with an exponential decay.
std::shared_ptr<AudioStream> make_bell() {
    const int n = RATE * 3 / 4;
    std::vector<float> s(size_t(n) * 2);
    const double partials[][2] = {{660.0, 1.0}, {1320.0 * 1.19, 0.5}, {660.0 * 2.76, 0.3}};
    for (int i = 0; i < n; ++i) {
        double t = double(i) / RATE;
        double v = 0.0;
        for (const auto& p : partials) v += p[1] * std::sin(2 * M_PI * p[0] * t);
        v *= 0.3 * std::exp(-5.0 * t) * std::min(1.0, t * 500.0);
        s[size_t(i) * 2] = float(v);
        s[size_t(i) * 2 + 1] = float(v);
    }
    return AudioStream::from_samples(s, 2, RATE);
}

class SoundDemo : public Node {
  public:
    SoundDemo() : Node("SoundDemo") {}

    void ready() override {
        set_process_mode(ProcessMode::ALWAYS);
        listener_ = add_child<AudioListener3D>("DemoListener");
        listener_->make_current();  // at the origin, facing -z

        hum_ = add_child<AudioPlayer3D>("CirclingHum");
        if (hum_->load(HUM_PATH)) {
            auto looped = hum_->stream()->copy();
            looped->set_loop(AudioStream::Loop::FORWARD);
            hum_->set_stream(looped);
        }
        hum_->set_unit_size(6.0f);
        hum_->set_max_distance(60.0f);
        hum_->set_max_db(0.0f);
        hum_->set_position(glm::vec3(RADIUS, 0.0f, 0.0f));
        hum_->play();

        bell_ = add_child<AudioPlayer>("PitchedBell");
        bell_->load(BELL_PATH);
        bell_->set_volume_db(-4.0f);

        log_info("Sound demo: mixing at %d Hz; a hum circles the listener, a bell rings",
                 AudioService::of(this) ? AudioService::of(this)->mix_rate() : 0);
    }

    void process(double dt) override {
        angle_ += dt * 2.0 * M_PI / LAP_SECONDS;
        hum_->set_position(glm::vec3(RADIUS * std::cos(angle_), 0.0f, RADIUS * std::sin(angle_)));
        bell_timer_ -= dt;
        if (bell_timer_ <= 0.0) {
            static constexpr float PITCHES[] = {1.0f, 1.26f, 1.5f, 0.75f};
            bell_->set_pitch(PITCHES[ring_++ % 4]);
            bell_->play();  // cuts the last ring if it still sounds
            bell_timer_ = 1.2;
        }
    }

  private:
    static constexpr float RADIUS = 8.0f;
    static constexpr double LAP_SECONDS = 4.0;
    AudioListener3D* listener_ = nullptr;
    AudioPlayer3D* hum_ = nullptr;
    AudioPlayer* bell_ = nullptr;
    double angle_ = 0.0;
    double bell_timer_ = 0.3;
    unsigned ring_ = 0;
};

}  // namespace

int run_sound_demo(App& app) {
    AssetLibrary& lib = AssetLibrary::install(app.tree());
    if (!sounds::has_provider(lib, HUM_PATH)) sounds::register_provider(lib, HUM_PATH, make_hum);
    if (!sounds::has_provider(lib, BELL_PATH)) sounds::register_provider(lib, BELL_PATH, make_bell);
    app.set_clear_color(0.05f, 0.12f, 0.18f);
    app.tree().set_scene_now(std::make_unique<SoundDemo>());
    return app.run();
}

}  // namespace eng
