/*
 * Makes test tones, pulls audio out of the shared mixer by hand and measures its level. A test
 * usually plays a tone, renders a stretch of time and passes the captured frames to the level
 * measurement.
 */
#include "audio_fixture.h"
#include "support/test_mixer.h"

#include <cmath>

namespace audio_test {

namespace {
// Before any test touches the mixer.
[[maybe_unused]] const bool manual = [] {
    // Runs while the program's statics are set up, which is before main and so before the first
    // test.
    test_support::manual_mixer();
    return true;
}();
}  // namespace

std::shared_ptr<eng::AudioStream> tone(double seconds, double hz, float amp, int channels,
                                       int rate) {
    size_t n = size_t(seconds * rate);
    std::vector<float> s;
    s.reserve(n * size_t(channels));
    for (size_t i = 0; i < n; ++i) {
        float v = amp * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c) s.push_back(v);
    }
    return eng::AudioStream::from_samples(s, channels, rate);
}

// Stops at the end of the frames or after count of them, whichever comes first; with nothing to
// measure the levels stay zero.
Levels rms(const std::vector<eng::StereoFrame>& frames, size_t from, size_t count) {
    Levels l;
    double sl = 0, sr = 0;
    for (size_t i = from; i < frames.size() && l.frames < count; ++i, ++l.frames) {
        sl += double(frames[i].left) * frames[i].left;
        sr += double(frames[i].right) * frames[i].right;
    }
    if (l.frames > 0) {
        l.left = std::sqrt(sl / double(l.frames));
        l.right = std::sqrt(sr / double(l.frames));
    }
    return l;
}

std::vector<eng::StereoFrame> render(double seconds, std::vector<float>* out) {
    auto& engine = test_support::mixer();
    auto cap = std::make_shared<eng::AudioCapture>(seconds + 1.0);
    engine.add_capture(cap);
    int frames = int(seconds * engine.mix_rate());
    std::vector<float> buf;
    std::vector<float> all;
    const int block = 512;
    // The last block may be shorter: 4800 frames are nine blocks of 512 and one of 192.
    for (int done = 0; done < frames; done += block) {
        int n = std::min(block, frames - done);
        buf.resize(size_t(n) * 2);
        engine.render(buf.data(), n);
        if (out) all.insert(all.end(), buf.begin(), buf.end());
    }
    engine.remove_capture(cap.get());
    if (out) *out = std::move(all);
    return cap->take();
}

}  // namespace audio_test
