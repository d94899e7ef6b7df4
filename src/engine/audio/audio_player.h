#pragma once
// Sound players as scene nodes. AudioPlayer is flat (no position); AudioPlayer3D is a Node3D
// heard from its global position through the current AudioListener3D. A player whose node
// cannot process (the game is paused and it is pausable) holds its sound until it can.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/audio_stream.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/scene/node3d.h"

namespace eng {

class AlBuffer;
class AudioEngine;

// What both kinds of player share; the node that owns it drives it through the tree.
class AudioPlayback {
  public:
    virtual ~AudioPlayback();
    AudioPlayback(const AudioPlayback&) = delete;
    AudioPlayback& operator=(const AudioPlayback&) = delete;

    // Emitted on the main thread when a play reaches the end of a stream that does not loop.
    Signal<> finished;

    // Setting a stream stops what was playing.
    void set_stream(std::shared_ptr<AudioStream> stream);
    const std::shared_ptr<AudioStream>& stream() const { return stream_; }
    // Through the sound library; false (and an English log line) when it cannot be loaded.
    bool load(const std::string& path);

    // Starts from `from_seconds`; a play already under way is cut off.
    void play(double from_seconds = 0.0);
    void stop();
    // Pause keeps the position; play() still restarts from the given offset.
    void set_stream_paused(bool paused);
    bool stream_paused() const { return user_paused_; }
    // True from play() until the end, stop(), or while paused.
    bool is_playing() const;

    // -80 dB and below is silence.
    void set_volume_db(float db);
    float volume_db() const { return volume_db_; }
    // Applies at once, also while playing.
    void set_pitch(float pitch);
    float pitch() const { return pitch_; }

    double playback_position() const;  // seconds into the stream
    double stream_length() const { return stream_ ? stream_->length() : 0.0; }

    // The linear gain currently handed to the mixer (after distance rules).
    float applied_gain() const { return applied_gain_; }

    // Re-reads listener and position; done every frame while it plays, and at once by
    // callers that move things between frames.
    void refresh();

  protected:
    explicit AudioPlayback(Node& owner) : owner_(owner) {}
    virtual float compute_gain() const;
    // Sets the source up for its node, when it is made and as a play starts.
    virtual void configure_source();
    // Each frame while it sounds: tells the mixer what moved since.
    virtual void follow_node() {}
    unsigned source() const { return source_; }
    // From the owner's enter_tree / exit_tree.
    void attach();
    void detach();

  private:
    void start(double from_seconds);
    void frame_update();
    // Frames reach a player only while a play is under way.
    void listen();
    void unlisten();
    void apply_gain();
    bool ensure_source();
    void release_source();
    bool held() const { return user_paused_ || suspended_; }

    Node& owner_;
    std::shared_ptr<AudioStream> stream_;
    std::shared_ptr<AlBuffer> attached_;
    unsigned source_ = 0;
    std::weak_ptr<AudioEngine> source_engine_;  // the engine the source was made on
    float volume_db_ = 0.0f;
    float pitch_ = 1.0f;
    float applied_gain_ = 0.0f;
    float sent_gain_ = -1.0f;  // what the source was last given (none yet: below any gain)
    bool playing_ = false;  // a play was started and has not ended
    bool user_paused_ = false;
    bool suspended_ = false;    // held while the node cannot process
    bool end_pending_ = false;  // a play without a mixer ends on the next frame
    int frame_conn_ = 0;
};

class AudioPlayer : public Node, public AudioPlayback {
  public:
    explicit AudioPlayer(std::string name = "AudioPlayer");
    void enter_tree() override { attach(); }
    void exit_tree() override { detach(); }
};

class AudioPlayer3D : public Node3D, public AudioPlayback {
  public:
    enum class Attenuation {
        INVERSE_DISTANCE,  // unit_size / distance, silent beyond max_distance
        DISABLED,          // direction only: panned, never quieter with distance
    };

    explicit AudioPlayer3D(std::string name = "AudioPlayer3D");
    void enter_tree() override { attach(); }
    void exit_tree() override { detach(); }

    void set_unit_size(float u);
    float unit_size() const { return unit_size_; }
    // 0 means heard at any distance.
    void set_max_distance(float d);
    float max_distance() const { return max_distance_; }
    // The loudest the player may get after distance gain, in dB.
    void set_max_db(float db);
    float max_db() const { return max_db_; }
    void set_attenuation(Attenuation a);
    // Source radius as a share of its distance from the listener (a spread of about 128°).
    static constexpr float SPREAD_SHARE = 0.9f;
    Attenuation attenuation() const { return attenuation_; }

  protected:
    float compute_gain() const override;
    void configure_source() override;
    void follow_node() override;

  private:
    float unit_size_ = 10.0f;
    // What the source was last told, so an unmoved one costs the mixer nothing.
    glm::vec3 sent_position_{0.0f};
    float sent_radius_ = 0.0f;
    bool told_ = false;  // whether the source has been told either since it was set up
    float max_distance_ = 0.0f;
    float max_db_ = 3.0f;
    Attenuation attenuation_ = Attenuation::INVERSE_DISTANCE;
};

// The ears of positional sound, separate from any camera: a Node3D whose global transform
// (its -z facing forward) is heard from while it is current. Each tree has its own current
// listener, kept by its audio service.
class AudioListener3D : public Node3D {
  public:
    explicit AudioListener3D(std::string name = "AudioListener3D");
    ~AudioListener3D() override;

    // Made current before it enters a tree, it becomes current when it does.
    void make_current();
    void clear_current();
    bool is_current() const;

    // Hands the global transform to the mixer now (also done every frame).
    void update();

    void enter_tree() override;
    void exit_tree() override;

  private:
    int frame_conn_ = 0;
    bool wants_current_ = false;
};

}  // namespace eng
