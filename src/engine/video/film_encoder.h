#pragma once
// Writes an Ogg film: Theora video from RGBA frames, optionally with Vorbis sound.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace eng {

struct FilmSettings {
    int width = 1280;
    int height = 720;
    int fps = 24;
    int quality = 48;  // Theora quality 0..63
    bool fast = true;  // the encoder's quickest search (larger files)
    // Sound; 0 channels writes a silent film with no sound stream.
    int audio_channels = 0;  // 0, 1 or 2
    int audio_rate = 48000;
    float audio_quality = 0.4f;  // Vorbis VBR quality -0.1..1
};

class FilmEncoder {
  public:
    FilmEncoder();
    ~FilmEncoder();
    FilmEncoder(const FilmEncoder&) = delete;
    FilmEncoder& operator=(const FilmEncoder&) = delete;

    // Each returns "" on success or an English error; after an error the encoder refuses
    // further input.
    std::string begin(const FilmSettings& settings);
    // The picture must have the film's size.
    std::string add_frame(const Image& frame);
    // Interleaved samples in -1..1, `frames` × channels values.
    std::string add_audio(const float* samples, size_t frames);
    // Ends both streams and hands back the whole file.
    std::string finish(std::string& out);
    // finish(), then an atomic write to `path`.
    std::string finish_to_file(const std::string& path);

    int frames_written() const { return frames_; }

  private:
    struct State;
    std::string fail(const std::string& why);
    std::string encode_pending(bool last);
    void drain_audio(bool flush);

    std::unique_ptr<State> st_;
    std::string error_;
    int frames_ = 0;
};

}  // namespace eng
