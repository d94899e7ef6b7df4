/*
 * Queues captured stereo sound and cuts it into PCM blocks of fixed length. take appends to sound_
 * and trims what the recording clock cannot account for; pcm_frame reads at cursor_, then erases
 * what it has passed, so cursor_ counts from the front of the queue. reset sets the rate that both
 * of them depend on.
 */
#include "photo/capture_sound.h"

#include <algorithm>
#include <cmath>

namespace game {

void CaptureSound::reset(double rate) {
    sound_.clear();
    cursor_ = 0.0;
    capture_rate_ = rate > 0.0 && std::isfinite(rate) ? rate : OUTPUT_RATE;
    taken_ = 0;
    dropped_ = 0;
}

void CaptureSound::take(const std::vector<eng::StereoFrame>& frames, double elapsed) {
    if (frames.empty()) return;
    const double clock = std::isfinite(elapsed) ? std::max(elapsed, 0.0) : 0.0;
    // The allowance is a running total since the reset: at 48000 Hz and 1 s elapsed, about 57600
    // samples. Dropped samples are left out of taken_, so they use none of it.
    const uint64_t allowed = uint64_t(std::ceil((clock + LEAD_SECONDS) * capture_rate_));
    const uint64_t room = allowed > taken_ ? allowed - taken_ : 0;
    const size_t skip = frames.size() > room ? size_t(frames.size() - room) : 0;
    dropped_ += skip;
    taken_ += frames.size() - skip;
    sound_.insert(sound_.end(), frames.begin() + std::ptrdiff_t(skip), frames.end());
}

std::string CaptureSound::pcm_frame(float gain) {
    std::string out(size_t(BLOCK_SAMPLES) * 4, '\0');
    // Source samples per output sample: 44100 Hz gives 0.91875, so one block moves the cursor on
    // by 1837.5.
    const double ratio = capture_rate_ / OUTPUT_RATE;
    const size_t n = sound_.size();
    auto put = [&](size_t at, float v) {
        const float c = std::clamp(v * gain, -1.0f, 1.0f);
        const int16_t s = int16_t(std::lround(c * 32767.0f));
        out[at] = char(uint16_t(s) & 0xFF);
        out[at + 1] = char(uint16_t(s) >> 8);
    };
    for (int k = 0; k < BLOCK_SAMPLES; ++k) {
        const double fi = std::floor(cursor_);
        if (fi >= 0.0 && fi < double(n)) {
            const size_t i = size_t(fi);
            const size_t j = std::min(i + 1, n - 1);
            const float t = float(cursor_ - fi);
            put(size_t(k) * 4, sound_[i].left + (sound_[j].left - sound_[i].left) * t);
            put(size_t(k) * 4 + 2, sound_[i].right + (sound_[j].right - sound_[i].right) * t);
        }
        cursor_ += ratio;
    }
    const size_t used = std::min(size_t(std::floor(cursor_)), n);
    sound_.erase(sound_.begin(), sound_.begin() + std::ptrdiff_t(used));
    // The fraction carries over to the next block, which keeps the joins smooth. After a shortage
    // the queue is empty and the cursor returns to 0, so later sound is not skipped.
    cursor_ = std::max(0.0, cursor_ - double(used));
    if (sound_.empty()) cursor_ = 0.0;
    return out;
}

int CaptureSound::frames_due(double elapsed, int written) {
    const double due = std::isfinite(elapsed) ? std::floor(std::max(elapsed, 0.0) * 24.0) : 0.0;
    // At 1 s, 20 written gives 4, and 30 written still gives 1.
    return std::max(1, int(due) - written);
}

float CaptureSound::master_gain(float volume_db, bool muted) {
    if (muted || !std::isfinite(volume_db)) return 0.0f;
    return std::pow(10.0f, volume_db / 20.0f);
}

}  // namespace game
