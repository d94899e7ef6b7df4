/*
 * Drives one OpenAL source for each player and places the listener. play() makes the source on
 * demand, attaches the stream's buffer and, while a play is under way, connects to the tree's
 * frame signal. Each frame the player first looks for the end of the sound, then applies a change
 * in whether its node may process, then updates position and gain. The 3D player adds its own
 * gain, source setup and node following. Listeners share one current slot in the audio service,
 * and only the one in that slot moves the engine's listener.
 */
#include "engine/audio/audio_player.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/sound_library.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

#ifndef AL_SOURCE_SPATIALIZE_SOFT
#define AL_SOURCE_SPATIALIZE_SOFT 0x1214
#endif
#ifndef AL_SOURCE_RADIUS
#define AL_SOURCE_RADIUS 0x1031
#endif

namespace eng {

namespace {

constexpr float MIN_PITCH = 0.01f;
constexpr float MAX_PITCH = 8.0f;

// Strips scale and shear from a basis, keeping the direction of Z, and of Y as far as it is
// perpendicular to Z. OpenAL takes its facing and up vectors from the result.
glm::mat3 orthonormal(const glm::mat3& m) {
    glm::vec3 z = m[2];
    glm::vec3 y = m[1];
    if (glm::dot(z, z) < 1e-12f) z = glm::vec3(0, 0, 1);
    z = glm::normalize(z);
    glm::vec3 x = glm::cross(y, z);
    // Y is zero or parallel to Z here, so another axis stands in. For Z = (0, 1, 0) the world's up
    // would be parallel as well, so (1, 0, 0) is used and X becomes (0, 0, 1).
    if (glm::dot(x, x) < 1e-12f) {
        y = std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        x = glm::cross(y, z);
    }
    x = glm::normalize(x);
    y = glm::cross(z, x);
    return glm::mat3(x, y, z);
}

// Off the tree (or on one without a mixer) the listener stands at the origin.
glm::vec3 listener_of(const Node& n) {
    AudioEngine* e = AudioService::of(&n);
    return e ? e->listener_position() : glm::vec3(0.0f);
}

}  // namespace

// --- AudioPlayback ---------------------------------------------------------------------------

AudioPlayback::~AudioPlayback() {
    release_source();
}

AudioPlayer::AudioPlayer(std::string name)
    : Node(std::move(name)), AudioPlayback(static_cast<Node&>(*this)) {}

void AudioPlayback::set_stream(std::shared_ptr<AudioStream> stream) {
    // Ends the current play, without emitting finished, before the stream it came from is
    // replaced.
    stop();
    stream_ = std::move(stream);
}

bool AudioPlayback::load(const std::string& path) {
    std::string err = "no asset library on this player's tree";
    // The library is found through the owner's tree, so a player outside a tree cannot load by
    // path. On failure the previous stream stays in place and keeps playing.
    AssetLibrary* lib = AssetLibrary::of(&owner_);
    auto s = lib ? sounds::load(*lib, path, &err) : nullptr;
    if (!s) {
        log_error("Cannot load sound %s: %s", path, err);
        return false;
    }
    set_stream(s);
    return true;
}

bool AudioPlayback::ensure_source() {
    if (source_ != 0) return true;
    AudioEngine* eng = AudioService::of(&owner_);
    if (!eng || !eng->has_mixer()) return false;
    source_ = eng->make_source();
    if (source_ == 0) return false;
    source_engine_ = eng->weak_from_this();
    // No real gain is negative, so the next apply_gain() is certain to send its value to the new
    // source.
    sent_gain_ = -1.0f;
    // The default ceiling of 1 would cut every boost; 64 allows about +36 dB.
    alSourcef(source_, AL_MAX_GAIN, 64.0f);
    configure_source();
    return true;
}

void AudioPlayback::release_source() {
    if (source_ != 0) {
        // A source outlived by its engine went with the engine's context.
        if (std::shared_ptr<AudioEngine> eng = source_engine_.lock()) eng->free_source(source_);
    }
    source_ = 0;
    source_engine_.reset();
    // The buffer is let go after the source is freed, because OpenAL will not delete a buffer that
    // a source still uses.
    attached_.reset();
}

void AudioPlayback::configure_source() {
    // Relative to the listener and at its origin, the source sounds the same wherever the listener
    // goes.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcei(source_, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
    alGetError();  // older OpenAL builds lack the spatialize switch
}

void AudioPlayback::play(double from_seconds) {
    start(from_seconds);
    // Only a play under way needs the frames: an idle player costs them nothing.
    if (playing_) {
        listen();
    } else {
        unlisten();
    }
}

void AudioPlayback::start(double from_seconds) {
    playing_ = false;
    end_pending_ = false;
    user_paused_ = false;
    // With nothing to play, playing_ stays false and finished is not emitted; play() then drops
    // the frame connection.
    if (!stream_ || stream_->frames() == 0) {
        return;
    }
    if (!ensure_source()) {
        // No mixer: a one-shot still ends, so code waiting for `finished` moves on.
        playing_ = true;
        // frame_update() emits finished on a later frame, not inside play(). A looping stream has
        // no end and stays playing in silence until it is stopped.
        end_pending_ = stream_->loop_mode() == AudioStream::Loop::NONE;
        return;
    }
    const bool loops = stream_->loop_mode() == AudioStream::Loop::FORWARD;
    // The buffer can be changed only on a source that is neither playing nor paused.
    alSourceStop(source_);
    std::shared_ptr<AudioEngine> eng = source_engine_.lock();
    auto buf = eng ? stream_->device_buffer(*eng) : nullptr;
    if (!buf) {
        playing_ = true;
        end_pending_ = stream_->loop_mode() == AudioStream::Loop::NONE;
        return;
    }
    // attached_ shares ownership of the buffer for as long as the source uses it. Replaying the
    // same stream skips the attachment.
    if (attached_ != buf) {
        alSourcei(source_, AL_BUFFER, ALint(buf->id()));
        attached_ = buf;
    }
    alSourcei(source_, AL_LOOPING, loops ? AL_TRUE : AL_FALSE);
    alSourcef(source_, AL_PITCH, pitch_);
    double len = stream_->length();
    // For a 3-second sound, -1 and NaN start at 0, while 5 is clamped to 3: a one-shot then ends
    // on the next frame and a forward loop begins again at 0.
    double at = std::isfinite(from_seconds) ? std::clamp(from_seconds, 0.0, len) : 0.0;
    if (at >= len) {
        if (!loops) {  // nothing left to hear: the play ends on the next frame
            playing_ = true;
            end_pending_ = true;
            return;
        }
        at = 0.0;
    }
    // An offset set on a stopped source takes effect when it is next played.
    alSourcef(source_, AL_SEC_OFFSET, float(at));
    // Frames leave an idle source alone: it takes its place as it starts.
    configure_source();
    apply_gain();
    playing_ = true;
    suspended_ = owner_.tree() != nullptr && !owner_.can_process();
    if (suspended_) {
        alSourcePause(source_);  // starts when the node may process again
        return;
    }
    alSourcePlay(source_);
}

void AudioPlayback::stop() {
    playing_ = false;
    end_pending_ = false;
    user_paused_ = false;
    if (source_ != 0) alSourceStop(source_);
    unlisten();
}

void AudioPlayback::set_stream_paused(bool paused) {
    if (paused == user_paused_) return;
    user_paused_ = paused;
    if (source_ == 0 || !playing_) return;
    // Asked after the flag has changed, so lifting the pause resumes the source only when nothing
    // else holds the player.
    if (held()) {
        alSourcePause(source_);
    } else {
        alSourcePlay(source_);
    }
}

bool AudioPlayback::is_playing() const {
    return playing_ && !held();
}

void AudioPlayback::set_volume_db(float db) {
    volume_db_ = std::isnan(db) ? -80.0f : db;
    apply_gain();
}

void AudioPlayback::set_pitch(float pitch) {
    // NaN and infinities fall back to normal speed. The clamp keeps the value above zero, which
    // OpenAL requires, and the stored pitch is sent again by start().
    if (!std::isfinite(pitch)) pitch = 1.0f;
    pitch_ = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    if (source_ != 0) alSourcef(source_, AL_PITCH, pitch_);
}

double AudioPlayback::playback_position() const {
    // Without a source there is no clock to read, so a silent play without a mixer reports 0
    // throughout.
    if (source_ == 0 || !playing_) return 0.0;
    ALfloat sec = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &sec);
    return sec;
}

float AudioPlayback::compute_gain() const {
    return db_to_linear(volume_db_);
}

void AudioPlayback::apply_gain() {
    applied_gain_ = compute_gain();
    // Called every frame while listening, so an unchanged gain is not sent again.
    if (source_ != 0 && applied_gain_ != sent_gain_) {
        alSourcef(source_, AL_GAIN, applied_gain_);
        sent_gain_ = applied_gain_;
    }
}

void AudioPlayback::refresh() {
    // Only a source that sounds (or waits paused) follows its node every frame.
    if (source_ != 0 && playing_) follow_node();
    apply_gain();
}

void AudioPlayback::attach() {
    if (playing_) listen();  // started before it joined the tree
}

void AudioPlayback::detach() {
    // A player that leaves the scene falls silent, like everything else in it.
    stop();
}

void AudioPlayback::listen() {
    SceneTree* t = owner_.tree();
    // A nonzero frame_conn_ means already connected; without this test a second play() would run
    // frame_update() twice a frame.
    if (t == nullptr || frame_conn_ != 0) return;
    frame_conn_ = t->process_frame.connect(&owner_, [this] { frame_update(); });
}

void AudioPlayback::unlisten() {
    if (frame_conn_ != 0 && owner_.tree() != nullptr) {
        owner_.tree()->process_frame.disconnect(frame_conn_);
    }
    frame_conn_ = 0;
}

void AudioPlayback::frame_update() {
    // The end is read before any resume: resuming a source that already ran out would
    // start it over.
    std::weak_ptr<void> life = owner_.lifetime();
    if (playing_ && !held()) {
        if (end_pending_) {
            // The flags are cleared before the signal goes out, so a handler that calls play()
            // keeps the state it has just set.
            playing_ = false;
            end_pending_ = false;
            finished.emit();
        } else if (source_ != 0) {
            ALint state = AL_STOPPED;
            // Only a source that ran out reads as stopped here; one that is still sounding reads
            // as playing.
            alGetSourcei(source_, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) {
                playing_ = false;
                finished.emit();
            }
        }
        if (life.expired()) return;  // a handler may drop the player
        if (!playing_) {  // ended, and not started again by a handler
            unlisten();
            return;
        }
    }
    bool hold = !owner_.can_process();
    if (hold != suspended_) {
        suspended_ = hold;
        // suspended_ is updated in any case, but the source is touched only when the user has not
        // paused it, so regaining the right to process does not undo set_stream_paused().
        if (source_ != 0 && playing_ && !user_paused_) {
            if (suspended_) {
                alSourcePause(source_);
            } else {
                alSourcePlay(source_);
            }
        }
    }
    refresh();
}

// --- AudioPlayer3D -------------------------------------------------------------------------

AudioPlayer3D::AudioPlayer3D(std::string name)
    : Node3D(std::move(name)), AudioPlayback(static_cast<Node&>(*this)) {}

void AudioPlayer3D::set_unit_size(float u) {
    // Kept above zero because compute_gain() takes the logarithm of its ratio to the distance.
    unit_size_ = std::isfinite(u) && u > 0.0f ? u : 0.01f;
    refresh();
}

void AudioPlayer3D::set_max_distance(float d) {
    // Zero means no limit; negative, NaN and infinite values all end up there.
    max_distance_ = std::isfinite(d) && d > 0.0f ? d : 0.0f;
    refresh();
}

void AudioPlayer3D::set_max_db(float db) {
    max_db_ = std::isnan(db) ? 3.0f : db;
    refresh();
}

void AudioPlayer3D::set_attenuation(Attenuation a) {
    attenuation_ = a;
    refresh();
}

float AudioPlayer3D::compute_gain() const {
    // Checked before distance is added, so a player turned down to silence stays silent even when
    // closeness would raise its level.
    if (!(volume_db() > -80.0f)) return 0.0f;
    float db = volume_db();
    if (attenuation_ == Attenuation::INVERSE_DISTANCE) {
        float dist = glm::length(global_position() - listener_of(*this));
        if (max_distance_ > 0.0f && dist > max_distance_) return 0.0f;
        // The level equals the volume at unit_size_ and falls about 6 dB with each doubling. With
        // a unit of 10 and volume 0, distance 20 gives about half gain; distance 5 would give +6
        // dB, which max_db_ may limit below. The floor on the distance avoids dividing by zero.
        db += 20.0f * std::log10(unit_size_ / std::max(dist, 1e-4f));
    }
    return db_to_linear(std::min(db, max_db_));
}

void AudioPlayer3D::configure_source() {
    if (source() == 0) return;
    alSourcei(source(), AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcei(source(), AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    alGetError();  // older OpenAL builds lack the spatialize switch
    // Forces follow_node() to send position and radius even when they equal the last ones sent.
    told_ = false;
    follow_node();
}

void AudioPlayer3D::follow_node() {
    if (source() == 0) return;
    const glm::vec3 p = global_position();
    // A source as wide as a share of its distance keeps the same spread near and far, so
    // the far ear still hears it when it passes to one side (a point source pans it away).
    const float radius = glm::length(p - listener_of(*this)) * SPREAD_SHARE;
    if (!told_ || p != sent_position_) {
        alSource3f(source(), AL_POSITION, p.x, p.y, p.z);
        sent_position_ = p;
    }
    // Tested apart from the position because the radius also changes when only the listener moves.
    if (!told_ || radius != sent_radius_) {
        alSourcef(source(), AL_SOURCE_RADIUS, radius);
        sent_radius_ = radius;
    }
    told_ = true;
}

// --- AudioListener3D -----------------------------------------------------------------------

AudioListener3D::AudioListener3D(std::string name) : Node3D(std::move(name)) {}

AudioListener3D::~AudioListener3D() = default;

void AudioListener3D::make_current() {
    // Remembered so that a call made outside a tree takes effect in enter_tree().
    wants_current_ = true;
    if (AudioService* s = AudioService::on(tree())) s->listener.reset(this);
    update();
}

void AudioListener3D::clear_current() {
    // Read before anything is reset. A true result also proves that the service exists, which is
    // why s is used below without a test.
    const bool was = is_current();
    wants_current_ = false;
    if (!was) return;
    AudioService* s = AudioService::on(tree());
    s->listener.reset();
    s->engine().set_listener(glm::vec3(0.0f), glm::mat3(1.0f));
}

bool AudioListener3D::is_current() const {
    const AudioService* s = AudioService::on(tree());
    return s && s->listener.get() == this;
}

void AudioListener3D::update() {
    // All listeners in the tree get the frame signal, so this test keeps the others from
    // overwriting the current one's place.
    if (!is_current()) return;
    AudioEngine* eng = AudioService::of(this);
    if (!eng) return;
    Transform3D t = global_transform();
    eng->set_listener(t.origin, orthonormal(t.basis));
}

void AudioListener3D::enter_tree() {
    if (wants_current_) make_current();
    // Connected whether or not it is current, so a later make_current() needs no connection of its
    // own.
    if (tree() != nullptr) frame_conn_ = tree()->process_frame.connect(this, [this] { update(); });
}

void AudioListener3D::exit_tree() {
    // Runs first because it finds the service through tree(). It also clears wants_current_, so a
    // listener that enters again waits for a new make_current().
    clear_current();
    if (tree() != nullptr && frame_conn_ != 0) tree()->process_frame.disconnect(frame_conn_);
    frame_conn_ = 0;
}

}  // namespace eng
