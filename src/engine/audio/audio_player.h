#pragma once
// Sound players as scene nodes. AudioPlayer is flat (no position); AudioPlayer3D sits at a
// world position and is heard through the current AudioListener3D. A player whose node
// cannot process (the game is paused and it is pausable) holds its sound until it can.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/audio_stream.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

class AlBuffer;

class AudioPlayer : public Node {
  public:
    explicit AudioPlayer(std::string name = "AudioPlayer");
    ~AudioPlayer() override;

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

    // Re-reads listener and position; called every frame, public for tests and callers that
    // move things between frames.
    void refresh();

    void enter_tree() override;
    void exit_tree() override;

  protected:
    virtual float compute_gain() const;
    virtual void configure_source();
    unsigned source() const { return source_; }

  private:
    void frame_update();
    void apply_gain();
    bool ensure_source();
    void release_source();
    bool held() const { return user_paused_ || suspended_; }

    std::shared_ptr<AudioStream> stream_;
    std::shared_ptr<AlBuffer> attached_;
    unsigned source_ = 0;
    float volume_db_ = 0.0f;
    float pitch_ = 1.0f;
    float applied_gain_ = 0.0f;
    bool playing_ = false;  // a play was started and has not ended
    bool user_paused_ = false;
    bool suspended_ = false;    // held while the node cannot process
    bool end_pending_ = false;  // a play without a mixer ends on the next frame
    int frame_conn_ = 0;
};

class AudioPlayer3D : public AudioPlayer {
  public:
    enum class Attenuation {
        INVERSE_DISTANCE,  // unit_size / distance, silent beyond max_distance
        DISABLED,          // direction only: panned, never quieter with distance
    };

    explicit AudioPlayer3D(std::string name = "AudioPlayer3D");

    void set_position(const glm::vec3& p);
    const glm::vec3& position() const { return position_; }
    void set_unit_size(float u);
    float unit_size() const { return unit_size_; }
    // 0 means heard at any distance.
    void set_max_distance(float d);
    float max_distance() const { return max_distance_; }
    // The loudest the player may get after distance gain, in dB.
    void set_max_db(float db);
    float max_db() const { return max_db_; }
    void set_attenuation(Attenuation a);
    Attenuation attenuation() const { return attenuation_; }

  protected:
    float compute_gain() const override;
    void configure_source() override;

  private:
    glm::vec3 position_{0.0f};
    float unit_size_ = 10.0f;
    float max_distance_ = 0.0f;
    float max_db_ = 3.0f;
    Attenuation attenuation_ = Attenuation::INVERSE_DISTANCE;
};

// The ears of positional sound, separate from any camera.
class AudioListener3D : public Node {
  public:
    explicit AudioListener3D(std::string name = "AudioListener3D");
    ~AudioListener3D() override;

    void make_current();
    void clear_current();
    bool is_current() const;
    static AudioListener3D* current();

    // The basis is orthonormalised; its -z column is where the listener faces.
    void set_transform(const glm::vec3& position, const glm::mat3& basis);
    void set_position(const glm::vec3& position) { set_transform(position, basis_); }
    const glm::vec3& position() const { return position_; }
    const glm::mat3& basis() const { return basis_; }

    void exit_tree() override;

  private:
    void push();
    glm::vec3 position_{0.0f};
    glm::mat3 basis_{1.0f};
};

}  // namespace eng
