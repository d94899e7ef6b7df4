#pragma once
// Decoded sound held in memory: WAV (16-bit PCM), OGG Vorbis or samples made in code.
// Streams share their samples; each copy keeps its own loop settings, so a caller that
// wants a private loop takes `copy()` first.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct PcmData {
    int channels = 1;  // 1 or 2, interleaved
    int rate = 48000;  // frames per second
    std::vector<int16_t> samples;
    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

class AlBuffer;
class AudioEngine;

class AudioStream {
  public:
    enum class Loop { NONE, FORWARD };

    AudioStream() = default;
    explicit AudioStream(std::shared_ptr<const PcmData> pcm);

    // Parsers; on failure return null and put an English reason into *err.
    static std::shared_ptr<AudioStream> from_wav(std::string_view bytes,
                                                 std::string* err = nullptr);
    static std::shared_ptr<AudioStream> from_ogg(std::string_view bytes,
                                                 std::string* err = nullptr);
    // Picks the parser by the content's magic bytes.
    static std::shared_ptr<AudioStream> from_bytes(std::string_view bytes,
                                                   std::string* err = nullptr);
    // Samples in -1..1, interleaved by `channels` (1 or 2).
    static std::shared_ptr<AudioStream> from_samples(const std::vector<float>& samples,
                                                     int channels, int rate);

    std::shared_ptr<AudioStream> copy() const;

    // Loop over [begin, end) in sample frames; end <= 0 means the stream's end. Values are
    // clamped into the stream, so a region computed at another rate cannot overrun it.
    void set_loop(Loop mode, int64_t begin_frame = 0, int64_t end_frame = 0);
    Loop loop_mode() const { return loop_; }
    int64_t loop_begin() const { return loop_begin_; }
    int64_t loop_end() const;  // resolved end frame

    double length() const;  // seconds
    int64_t frames() const { return pcm_ ? pcm_->frames() : 0; }
    int rate() const { return pcm_ ? pcm_->rate : 0; }
    int channels() const { return pcm_ ? pcm_->channels : 0; }
    const std::shared_ptr<const PcmData>& pcm() const { return pcm_; }

    // The device buffer for the current loop settings; made on first use, shared by every
    // player of this stream on `engine`. Null when the stream is empty or the engine has no
    // mixer.
    std::shared_ptr<AlBuffer> device_buffer(const AudioEngine& engine) const;

    // Writes the samples as a 16-bit PCM WAV file image.
    std::string to_wav() const;
    // Encodes the samples as Ogg Vorbis (VBR quality -0.1..1); "" when encoding fails.
    std::string to_ogg(float quality = 0.5f) const;

  private:
    std::shared_ptr<const PcmData> pcm_;
    Loop loop_ = Loop::NONE;
    int64_t loop_begin_ = 0;
    int64_t loop_end_ = 0;
    mutable std::shared_ptr<AlBuffer> buffer_;
};

}  // namespace eng
