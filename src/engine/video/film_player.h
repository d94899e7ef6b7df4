#pragma once
// Plays an Ogg film (Theora picture, Vorbis sound) into an RGBA picture and, where GL exists,
// a texture that the interface shows. The sound goes through the master bus. A film that
// cannot be opened or decoded logs an English line and ends on the next frame, so whoever
// waits for `finished` never waits for ever.
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace eng {

class AudioPlayer;

class FilmPlayer : public Node {
  public:
    explicit FilmPlayer(std::string name = "FilmPlayer");
    ~FilmPlayer() override;

    // Emitted once when the film has run to its end, or right after a failed start.
    Signal<> finished;

    // Both return false (with the reason logged) when the film cannot be used. Paths go
    // through the asset library: a real file first, else its bytes provider.
    bool open(const std::string& path);
    bool open_bytes(std::string bytes, const std::string& label = "(from memory)");

    void play();  // from the first frame
    void stop();
    void set_paused(bool paused);
    bool paused() const { return paused_; }
    bool is_playing() const { return playing_ && !paused_; }
    bool has_ended() const { return ended_; }

    bool is_open() const;
    int width() const { return width_; }
    int height() const { return height_; }
    double fps() const { return fps_; }
    int frame_count() const;
    double length() const;  // seconds: the longer of picture and sound
    double position() const { return time_; }
    // Frames decoded since play(); the picture shows the latest.
    int frames_shown() const { return shown_; }
    const Image& frame() const { return image_; }
    // Null without GL.
    const TextureRef& texture() const { return texture_; }
    bool has_sound() const { return sound_ != nullptr; }

    void set_volume_db(float db);
    const std::string& last_error() const { return error_; }

    void process(double dt) override;

  private:
    struct Decoder;
    // Forgets the open film: size, picture and sound child.
    void close();
    bool fail(const std::string& label, const std::string& why);
    bool decode_next();
    void show_frame();
    void end();

    std::unique_ptr<Decoder> dec_;
    AudioPlayer* sound_ = nullptr;
    Image image_;
    TextureRef texture_;
    std::string error_;
    std::string label_;  // names the film in log lines
    int width_ = 0;
    int height_ = 0;
    double fps_ = 0.0;
    double time_ = 0.0;
    int shown_ = 0;
    size_t next_packet_ = 0;
    float volume_db_ = 0.0f;
    bool playing_ = false;
    bool paused_ = false;
    bool ended_ = false;
    bool end_pending_ = false;  // a failed start ends on the next frame
};

}  // namespace eng
