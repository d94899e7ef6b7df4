#pragma once
// The sound device: OpenAL Soft renders through a loopback device, and the mixed result
// goes to SDL's audio callback. The one master bus lives here: its capture taps see the
// mix before the master gain, the speakers after it.
//
// With no usable output device the mix is still rendered, paced by the wall clock from
// the players' updates, so playback positions, loops and end notices behave as usual.
// Tests select the manual mode and pull the mix themselves with render().
//
// OpenAL keeps one current context per process, so there is one engine per process, shared
// by its holders: the app opens it where it makes its tree and hands it to the tree as a
// service (see AudioService); code reaches it through that service, never through here.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct StereoFrame {
    float left = 0.0f;
    float right = 0.0f;
};

// A ring buffer filled with the master mix (before the master gain) and drained by its
// owner on the main thread. When full, the oldest frames give way.
class AudioCapture {
  public:
    explicit AudioCapture(double buffer_seconds = 2.0) : buffer_seconds_(buffer_seconds) {}

    double buffer_seconds() const { return buffer_seconds_; }
    size_t frames_available() const;
    // Takes up to `max_frames` of the oldest captured frames.
    std::vector<StereoFrame> take(size_t max_frames = SIZE_MAX);
    // Drops everything captured so far (for stretches that must not be recorded).
    void clear();

    // Called by the mixer.
    void set_capacity(size_t frames);
    void push(const float* interleaved_stereo, size_t frames);

  private:
    double buffer_seconds_;
    mutable std::mutex mutex_;
    std::vector<StereoFrame> ring_;
    size_t head_ = 0;  // next frame to read
    size_t count_ = 0;
};

class AudioEngine;

// One OpenAL buffer; deleted when the last player that holds it lets go. A buffer outlived
// by its engine is gone with the engine's device and is left alone.
class AlBuffer {
  public:
    AlBuffer(unsigned id, std::weak_ptr<const AudioEngine> engine)
        : id_(id), engine_(std::move(engine)) {}
    ~AlBuffer();
    AlBuffer(const AlBuffer&) = delete;
    AlBuffer& operator=(const AlBuffer&) = delete;
    unsigned id() const { return id_; }
    // False for a buffer of an engine that has since closed (or of another engine).
    bool made_by(const AudioEngine& engine) const;

  private:
    unsigned id_;
    std::weak_ptr<const AudioEngine> engine_;
};

class AudioEngine : public std::enable_shared_from_this<AudioEngine> {
  public:
    enum class Mode {
        DEVICE,  // SDL's callback pulls the mix
        PACED,   // no device: a thread of its own pulls the mix at wall-clock pace
        MANUAL,  // nothing pulls on its own; render() does (tests)
        NONE,    // OpenAL itself is unavailable: players stay silent
    };

    // The process's engine, opened now in the way asked when no one holds it yet (DEVICE falls
    // back to PACED without an output device; PACED mixes without opening one, for headless
    // runs; MANUAL for tests' deterministic mixing); while it is held it is returned as it is.
    // Only the app and tests' fixtures call this.
    static std::shared_ptr<AudioEngine> open(Mode wanted);

    Mode mode() const { return mode_; }
    bool has_mixer() const { return mode_ != Mode::NONE; }
    int mix_rate() const { return mix_rate_; }

    // Master bus.
    void set_master_volume_db(float db);
    float master_volume_db() const { return master_db_.load(); }
    void set_master_mute(bool mute) { master_mute_.store(mute); }
    bool master_muted() const { return master_mute_.load(); }

    void add_capture(const std::shared_ptr<AudioCapture>& capture);
    // Removes every occurrence, searching from the last attached.
    void remove_capture(const AudioCapture* capture);

    // Renders `frames` stereo frames into `out` (interleaved, 2 × frames floats), feeds the
    // capture taps and applies the master gain. Thread-safe against the main thread's
    // player calls.
    void render(float* out, int frames);
    // Listener used by positional players; a separate node makes itself current.
    void set_listener(const glm::vec3& position, const glm::mat3& basis);
    const glm::vec3& listener_position() const { return listener_pos_; }
    const glm::mat3& listener_basis() const { return listener_basis_; }

    // Source handles for players; 0 when none can be made.
    unsigned make_source();
    void free_source(unsigned id);

    ~AudioEngine();

  private:
    explicit AudioEngine(Mode wanted);
    void open_mixer(Mode wanted);
    // Without a device the mix is still pulled off the main thread, as a device's callback
    // would pull it, so the logic step never mixes.
    void start_pacer();
    void stop_pacer();
    // Renders (and discards) the mix for the wall time since the last call.
    void pump();
    friend class AlBuffer;

    Mode mode_ = Mode::NONE;
    int mix_rate_ = 48000;
    void* al_device_ = nullptr;   // ALCdevice*
    void* al_context_ = nullptr;  // ALCcontext*
    void* render_fn_ = nullptr;   // alcRenderSamplesSOFT
    uint32_t sdl_device_ = 0;
    bool sdl_audio_init_ = false;
    std::atomic<float> master_db_{0.0f};
    std::atomic<bool> master_mute_{false};
    std::mutex render_mutex_;
    std::mutex capture_mutex_;
    std::vector<std::shared_ptr<AudioCapture>> captures_;
    std::vector<float> scratch_;
    int64_t last_pump_usec_ = -1;
    std::thread pacer_;
    std::mutex pacer_mutex_;
    std::condition_variable pacer_wake_;
    bool pacer_stop_ = false;
    glm::vec3 listener_pos_{0.0f};
    glm::mat3 listener_basis_{1.0f};
    bool listener_sent_ = false;  // the context holds listener_pos_ and listener_basis_
};

// -80 dB and below is silence.
float db_to_linear(float db);
float linear_to_db(float linear);

}  // namespace eng
