/*
 * Mixes sound in software and hands it out as interleaved float stereo. Everything meets in
 * render(), which SDL's callback, the pacer thread through pump(), or a direct caller may run; it
 * fills the block, copies it to the capture rings, then applies gain and mute. The mixer is set up
 * completely before either puller starts, and both pullers are stopped before it is torn down.
 * Separate mutexes guard rendering, the list of captures and each ring, while the master volume
 * and mute are atomics.
 */
#include "engine/audio/audio_engine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

namespace {

constexpr int PREFERRED_RATE = 48000;
constexpr double MAX_PUMP_SECONDS = 0.25;  // a stall is skipped, not replayed
// About half a device's usual callback period.
constexpr std::chrono::milliseconds PACER_PERIOD{10};

// The steady clock does not go back when the system time is changed, so the elapsed time in pump()
// cannot turn negative.
int64_t now_usec() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using FormatSupportedFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);

// SDL gives the length in bytes, and one stereo frame is two floats: 8192 bytes are 1024 frames.
void sdl_callback(void* user, Uint8* stream, int len) {
    auto* engine = static_cast<AudioEngine*>(user);
    engine->render(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

}  // namespace

// Twenty decibels are a factor of ten, so 0 gives 1.0 and -20 gives 0.1. Exactly -80 already
// counts as silence and gives 0.
float db_to_linear(float db) {
    if (!(db > -80.0f)) return 0.0f;  // NaN too
    return std::pow(10.0f, db / 20.0f);
}

float linear_to_db(float linear) {
    // 0.0001 is -80 dB, the same floor as in db_to_linear(). Zero, negative values and NaN fail
    // the test too, so log10 sees only positive input.
    if (!(linear > 0.0001f)) return -80.0f;
    return 20.0f * std::log10(linear);
}

// --- AudioCapture ------------------------------------------------------------------------

size_t AudioCapture::frames_available() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

std::vector<StereoFrame> AudioCapture::take(size_t max_frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = std::min(max_frames, count_);
    std::vector<StereoFrame> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = ring_[(head_ + i) % ring_.size()];
    // The check matters before set_capacity() has run: the ring is then empty and the modulo would
    // divide by zero.
    if (n > 0) head_ = (head_ + n) % ring_.size();
    count_ -= n;
    return out;
}

void AudioCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    head_ = 0;
    count_ = 0;
}

void AudioCapture::set_capacity(size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    // At least one frame is kept so the modulo arithmetic has a valid divisor. Resizing discards
    // what was captured, since old indices mean nothing in the new ring.
    ring_.assign(std::max<size_t>(frames, 1), StereoFrame{});
    head_ = 0;
    count_ = 0;
}

void AudioCapture::push(const float* data, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t cap = ring_.size();
    if (cap == 0) return;
    if (frames > cap) {  // only the newest fit
        // Skips the oldest input frames, two floats for each.
        data += (frames - cap) * 2;
        frames = cap;
    }
    // Makes room by moving the read position past the oldest frames. With room for 4, 3 stored and
    // 2 arriving, the overflow is 1: head_ moves on by one, count_ drops to 2, and after the copy
    // it is 4.
    size_t overflow = count_ + frames > cap ? count_ + frames - cap : 0;
    head_ = (head_ + overflow) % cap;
    count_ -= overflow;
    size_t tail = (head_ + count_) % cap;
    for (size_t i = 0; i < frames; ++i) {
        ring_[tail] = StereoFrame{data[2 * i], data[2 * i + 1]};
        tail = (tail + 1) % cap;
    }
    count_ += frames;
}

// --- AlBuffer ----------------------------------------------------------------------------

AlBuffer::~AlBuffer() {
    // Holding the engine keeps its context from being destroyed during the delete. Buffer ids mean
    // something only within their own context, hence the check that this one is current.
    std::shared_ptr<const AudioEngine> engine = engine_.lock();
    if (id_ != 0 && engine && engine->al_context_ != nullptr &&
        alcGetCurrentContext() == engine->al_context_) {
        ALuint b = id_;
        alDeleteBuffers(1, &b);
    }
}

bool AlBuffer::made_by(const AudioEngine& engine) const {
    std::shared_ptr<const AudioEngine> e = engine_.lock();
    return e.get() == &engine;
}

// --- AudioEngine -------------------------------------------------------------------------

std::shared_ptr<AudioEngine> AudioEngine::open(Mode wanted) {
    // One context per process: a second holder shares the engine the first one opened.
    static std::mutex open_mutex;
    // Held weakly, so this static does not keep the engine alive: it closes with its last outside
    // holder, and the next call opens a new one.
    static std::weak_ptr<AudioEngine> held;
    std::lock_guard<std::mutex> lock(open_mutex);
    if (std::shared_ptr<AudioEngine> e = held.lock()) return e;
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<AudioEngine> e(new AudioEngine(wanted));
    held = e;
    return e;
}

AudioEngine::AudioEngine(Mode wanted) {
    if (wanted != Mode::NONE) open_mixer(wanted);
}

AudioEngine::~AudioEngine() {
    // The pacer thread and SDL's callback both call render(), which uses the OpenAL device. Both
    // must have ended before that device is closed further down.
    stop_pacer();
    if (sdl_device_ != 0) {
        SDL_CloseAudioDevice(sdl_device_);
        sdl_device_ = 0;
    }
    if (sdl_audio_init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    {
        std::lock_guard<std::mutex> lock(capture_mutex_);
        captures_.clear();
    }
    if (al_context_ != nullptr) {
        // A context must not be current while it is destroyed, and it has to go before its device.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(al_context_));
    }
    if (al_device_ != nullptr) alcCloseDevice(static_cast<ALCdevice*>(al_device_));
}

void AudioEngine::open_mixer(Mode wanted) {
    // Each early return from here on leaves mode_ at NONE and al_device_ null, so render() writes
    // silence. An SDL device opened by then stays paused until the destructor closes it.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        log_error("Audio: OpenAL has no loopback device support; sound is off");
        return;
    }
    auto open_loopback =
        reinterpret_cast<LoopbackOpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<FormatSupportedFn>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render_fn_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open_loopback == nullptr || supported == nullptr || render_fn_ == nullptr) {
        log_error("Audio: OpenAL loopback functions are missing; sound is off");
        return;
    }

    // The output device decides the mix rate; without one we mix at 48 kHz.
    int rate = PREFERRED_RATE;
    SDL_AudioSpec obtained{};
    if (wanted == Mode::DEVICE) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            sdl_audio_init_ = true;
            SDL_AudioSpec want{};
            want.freq = PREFERRED_RATE;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = 1024;
            want.callback = sdl_callback;
            want.userdata = this;
            // Only the frequency may differ from the request; SDL converts the rest, so the
            // callback can rely on float stereo. The device opens paused, so no callback runs
            // while the mixer is still being built.
            sdl_device_ =
                SDL_OpenAudioDevice(nullptr, 0, &want, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (sdl_device_ == 0) {
                log_warning("Audio: no output device (%s); mixing silently", SDL_GetError());
            } else {
                rate = obtained.freq;
            }
        } else {
            log_warning("Audio: SDL audio unavailable (%s); mixing silently", SDL_GetError());
        }
    }

    ALCdevice* dev = open_loopback(nullptr);
    if (dev == nullptr) {
        log_error("Audio: cannot open the OpenAL loopback device; sound is off");
        return;
    }
    if (!supported(dev, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        log_error("Audio: loopback cannot render float stereo at %d Hz; sound is off", rate);
        alcCloseDevice(dev);
        return;
    }
    std::vector<ALCint> attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,           ALC_FREQUENCY,   rate};
    if (alcIsExtensionPresent(dev, "ALC_SOFT_HRTF")) {
        attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    }
    if (alcIsExtensionPresent(dev, "ALC_SOFT_output_limiter")) {
        // Levels stay linear; the output stage clamps.
        attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    // OpenAL reads name and value pairs up to a terminating zero.
    attrs.push_back(0);
    ALCcontext* ctx = alcCreateContext(dev, attrs.data());
    if (ctx == nullptr || alcMakeContextCurrent(ctx) == ALC_FALSE) {
        log_error("Audio: cannot create the OpenAL context; sound is off");
        if (ctx != nullptr) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return;
    }
    // The members are set only once the context is current, so a failed attempt leaves no
    // half-built mixer behind.
    al_device_ = dev;
    al_context_ = ctx;
    listener_sent_ = false;
    mix_rate_ = rate;
    // Players work out their own distance gain; OpenAL only pans.
    alDistanceModel(AL_NONE);
    alListener3f(AL_POSITION, 0, 0, 0);
    ALfloat ori[6] = {0, 0, -1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, ori);
    alListenerf(AL_GAIN, 1.0f);

    if (wanted == Mode::MANUAL) {
        mode_ = Mode::MANUAL;
    } else if (sdl_device_ != 0) {
        mode_ = Mode::DEVICE;
        // Unpausing comes last because the callback may call render() from its own thread right
        // away.
        SDL_PauseAudioDevice(sdl_device_, 0);
    } else {
        mode_ = Mode::PACED;
        start_pacer();
    }
}

void AudioEngine::start_pacer() {
    pacer_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(pacer_mutex_);
        // A timeout returns false and pumps once more; a stop request returns true and ends the
        // loop. The lock is dropped around pump() so that stop_pacer() need not wait for a mix to
        // set its flag.
        while (!pacer_wake_.wait_for(lock, PACER_PERIOD, [this] { return pacer_stop_; })) {
            lock.unlock();
            pump();
            lock.lock();
        }
    });
}

void AudioEngine::stop_pacer() {
    if (!pacer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(pacer_mutex_);
        // Set under the mutex so the change cannot fall between the pacer's check of the flag and
        // its wait, where the wake-up would be missed.
        pacer_stop_ = true;
    }
    pacer_wake_.notify_all();
    pacer_.join();
}

void AudioEngine::set_master_volume_db(float db) {
    if (std::isnan(db)) db = -80.0f;
    master_db_.store(db);
}

void AudioEngine::add_capture(const std::shared_ptr<AudioCapture>& capture) {
    if (!capture) return;
    // The ring is sized before the capture joins the list, so push() finds it ready. Two seconds
    // at 48000 Hz make 96000 frames; a negative length becomes 0, which set_capacity() raises to
    // 1.
    capture->set_capacity(size_t(std::max(0.0, capture->buffer_seconds()) * mix_rate_));
    std::lock_guard<std::mutex> lock(capture_mutex_);
    captures_.push_back(capture);
}

void AudioEngine::remove_capture(const AudioCapture* capture) {
    std::lock_guard<std::mutex> lock(capture_mutex_);
    // Going backwards, an erase shifts only entries that have already been checked.
    for (size_t i = captures_.size(); i-- > 0;) {
        if (captures_[i].get() == capture) captures_.erase(captures_.begin() + long(i));
    }
}

void AudioEngine::render(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(render_mutex_);
    if (al_device_ == nullptr) {
        std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
        return;
    }
    reinterpret_cast<RenderFn>(render_fn_)(static_cast<ALCdevice*>(al_device_), out, frames);
    {
        std::lock_guard<std::mutex> clock(capture_mutex_);
        for (auto& c : captures_) c->push(out, size_t(frames));
    }
    float gain = master_mute_.load() ? 0.0f : db_to_linear(master_db_.load());
    // With OpenAL's limiter turned off, this clamp is what bounds the output: a sample of 0.8 at
    // +6 dB becomes about 1.6 and is cut to 1.0.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
}

void AudioEngine::pump() {
    int64_t now = now_usec();
    // The first call only sets the starting time, as there is no earlier one to measure from.
    if (last_pump_usec_ < 0) {
        last_pump_usec_ = now;
        return;
    }
    double seconds = std::min(double(now - last_pump_usec_) / 1e6, MAX_PUMP_SECONDS);
    int frames = int(seconds * mix_rate_);
    if (frames <= 0) return;
    // Keep the fraction that did not make a whole frame for the next call.
    last_pump_usec_ = now - int64_t((seconds - double(frames) / mix_rate_) * 1e6);
    scratch_.resize(size_t(frames) * 2);
    render(scratch_.data(), frames);
}

void AudioEngine::set_listener(const glm::vec3& position, const glm::mat3& basis) {
    // The listener is placed every frame; a still one costs the mixer's lock nothing.
    if (listener_sent_ && position == listener_pos_ && basis == listener_basis_) return;
    // Stored even without a context, so listener_position() still answers with the latest place.
    listener_pos_ = position;
    listener_basis_ = basis;
    if (al_context_ == nullptr) return;
    listener_sent_ = true;
    // The basis looks along its negative Z axis, so the third column is negated; the identity
    // gives the same orientation that open_mixer() sets.
    glm::vec3 fwd = -basis[2];
    glm::vec3 up = basis[1];
    ALfloat ori[6] = {fwd.x, fwd.y, fwd.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListenerfv(AL_ORIENTATION, ori);
}

unsigned AudioEngine::make_source() {
    if (al_context_ == nullptr) return 0;
    // Clears an earlier error, so the check below reports on alGenSources alone.
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        log_error("Audio: no more sound sources available");
        return 0;
    }
    return id;
}

void AudioEngine::free_source(unsigned id) {
    if (id == 0 || al_context_ == nullptr) return;
    ALuint s = id;
    // The source is stopped first because OpenAL refuses to change the buffer of a playing one.
    // Detaching then lets the buffer be deleted by its own holder.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
}

}  // namespace eng
