#pragma once
// Writes one recording as an AVI 1.0 file: Motion-JPEG video at 24 frames a second and 16-bit
// stereo PCM at 48 kHz, one video and one sound chunk per frame, then the index. The caller
// hands over ready JPEG and PCM bytes; the writer knows nothing of pictures or sound.
//
// The file grows under a temporary name beside the destination and takes its real name only
// when finish() has written the index, so a crash never leaves a half file under that name.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace eng {

class CaptureAvi {
  public:
    static constexpr int FPS = 24;
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int SAMPLES_PER_FRAME = 2000;
    static constexpr uint64_t MAX_BYTES = 1500000000;
    static constexpr int HEADER_BYTES = 324;
    // What finish() and a second finish() answer without an open file.
    static constexpr const char* NOT_STARTED = "the video writer has no open file";

    CaptureAvi() = default;
    ~CaptureAvi();
    CaptureAvi(const CaptureAvi&) = delete;
    CaptureAvi& operator=(const CaptureAvi&) = delete;

    // Opens the file for a capture of size.x × size.y pixels and writes the header.
    // "" or the English error (nothing is written then).
    std::string start(const std::string& destination, glm::ivec2 size);
    // One frame: its JPEG and its PCM block. False when nothing is open, when the file would
    // pass the size limit (nothing written then), or when the file reports an error.
    bool append(std::string_view jpeg, std::string_view audio);
    // Writes the index and the counts, closes the file and gives it its name.
    // "" or the English error.
    std::string finish();

    bool is_open() const { return file_ != nullptr; }
    int frames() const { return frames_; }
    const std::string& path() const { return path_; }
    // The bytes written so far (header and chunks, without the index to come).
    uint64_t size() const { return size_; }
    // The size limit; tests lower it to reach it with small frames.
    uint64_t max_bytes = MAX_BYTES;

  private:
    void tag(std::string_view code);
    void u16(uint32_t value);
    void u32(uint64_t value);
    void bytes(std::string_view data);
    void patch(uint64_t at, uint64_t value);
    uint64_t begin_list(std::string_view kind);
    void end_list(uint64_t at);
    void chunk(std::string_view id, std::string_view data);
    void close_and_remove();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string temp_path_;
    std::string index_;
    uint64_t size_ = 0;
    int frames_ = 0;
    uint64_t movie_size_at_ = 0, movie_start_ = 0;
    uint64_t total_frames_at_ = 0, video_length_at_ = 0, audio_length_at_ = 0;
};

}  // namespace eng
