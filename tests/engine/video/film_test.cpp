// Films written by the encoder play back frame for frame; broken films end at once.
#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <cmath>
#include <cstring>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/video/film_encoder.h"
#include "engine/video/film_player.h"
#include "support/test_mixer.h"

using namespace eng;

namespace {

// This initialiser runs before main, so manual_mixer() has been called before any test body
// starts. Nothing reads the bool; it exists so that the lambda has something to initialise.
[[maybe_unused]] const bool manual = [] {
    test_support::manual_mixer();
    return true;
}();

// Twelve frames at 24 fps make a film of 0.5 s. The times and step counts in the tests below are
// worked out from these figures, so changing FPS or FRAMES means revisiting them.
constexpr int W = 70, H = 40, FRAMES = 12, FPS = 24;

// Red climbs and green falls by 20 per frame, so a picture one frame off misses by 20 in two
// channels, twice what expect_colour tolerates. Frame 0 is red 10, green 240; frame 11 is red 230,
// green 20. Green would go below zero from i = 13, so longer films need another formula.
uint32_t frame_colour(int i) {
    return uint32_t(20 * i + 10) << 24 | uint32_t(240 - 20 * i) << 16 | 128u << 8 | 255u;
}

// Left half: the frame's own colour; right half: black; a white band along the top.
Image make_frame(int i) {
    Image img(W, H, 0x000000ff);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W / 2; ++x) img.set(x, y, frame_colour(i));
    }
    // The band is drawn last because it overwrites the top eight rows of both halves. Tests that
    // want the frame's colour must therefore sample at y of 8 or more, as they do at (10, 30).
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < W; ++x) img.set(x, y, 0xffffffff);
    }
    return img;
}

// The checks here are EXPECT, not ASSERT, because ASSERT returns without a value and cannot be
// used in a function that returns a string. A failed encoder step is reported but the remaining
// steps still run.
std::string make_film(bool with_sound, int frames = FRAMES) {
    FilmEncoder enc;
    FilmSettings cfg;
    cfg.width = W;
    cfg.height = H;
    cfg.fps = FPS;
    cfg.quality = 63;
    cfg.audio_channels = with_sound ? 2 : 0;
    EXPECT_EQ(enc.begin(cfg), "");
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(enc.add_frame(make_frame(i)), "");
        if (with_sound) {
            // 1/24 s of a tone on the left channel per frame.
            std::vector<float> pcm(2 * 2000);
            // At 48000 samples a second, 2000 samples last one film frame. Counting from i * 2000
            // carries the phase on across frames, so the tone has no click at the joins. The odd
            // slots keep the vector's zeros, which leaves the right channel silent.
            for (int k = 0; k < 2000; ++k) {
                pcm[2 * k] = 0.5f * float(std::sin(2 * M_PI * 440.0 * (i * 2000 + k) / 48000.0));
            }
            EXPECT_EQ(enc.add_audio(pcm.data(), 2000), "");
        }
    }
    std::string out;
    EXPECT_EQ(enc.finish(out), "");
    return out;
}

// Compares red, green and blue with a tolerance of 10, since the film's coding does not return
// exact pixels. The lowest byte, alpha, is left out.
void expect_colour(const Image& img, int x, int y, uint32_t want) {
    uint32_t got = img.get(x, y);
    for (int shift : {24, 16, 8}) {
        int g = int(got >> shift & 0xff), w = int(want >> shift & 0xff);
        EXPECT_NEAR(g, w, 10) << "at " << x << "," << y << " channel shift " << shift;
    }
}

// Member order matters: mixer and lib are installed into tree, so tree has to be constructed
// first. The signal handler captures this, so a Stage must stay where it was built and not be
// copied or moved.
struct Stage {
    SceneTree tree{true};
    eng::AudioEngine& mixer = test_support::install_manual_mixer(tree);
    AssetLibrary& lib = AssetLibrary::install(tree);
    FilmPlayer* film;
    int ends = 0;
    Stage() {
        tree.set_scene_now(std::make_unique<Node>("Launch"));
        film = tree.current_scene()->add_child<FilmPlayer>("LaunchFilm");
        film->finished.connect([this] { ++ends; });
    }
    // Time moves only through this call, so the tests decide exactly how far a film has played.
    void step(double dt = 1.0 / 60.0) { tree.advance(dt); }
};

}  // namespace

TEST(FilmPlayer, PlaysAnEncodedFilmFrameForFrame) {
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound ? "with sound" : "picture only");
        Stage s;
        ASSERT_TRUE(s.film->open_bytes(make_film(sound)));
        EXPECT_EQ(s.film->width(), W);
        EXPECT_EQ(s.film->height(), H);
        EXPECT_EQ(s.film->frame_count(), FRAMES);
        EXPECT_DOUBLE_EQ(s.film->fps(), FPS);
        EXPECT_EQ(s.film->has_sound(), sound);
        s.film->play();
        // Checked before the first step: the opening picture has to be there as soon as play()
        // returns.
        expect_colour(s.film->frame(), 10, 30, frame_colour(0));
        // Into frame 6 (0.25 s .. 0.29 s).
        while (s.film->position() < 0.26) s.step();
        // Frame 6 covers 6/24 = 0.25 s to 7/24 = 0.292 s. The loop overshoots 0.26 by at most one
        // step of 0.017 s, so it stops inside that frame.
        expect_colour(s.film->frame(), 10, 30, frame_colour(6));
        expect_colour(s.film->frame(), 60, 30, 0x000000ff);
        expect_colour(s.film->frame(), 60, 2, 0xffffffff);
        // 600 steps are ten seconds for a half-second film. If the end never comes, the check on
        // ends fails instead of the test hanging.
        int guard = 0;
        while (s.ends == 0 && guard++ < 600) s.step();
        EXPECT_EQ(s.ends, 1);
        EXPECT_EQ(s.film->frames_shown(), FRAMES);
        // The tolerance of 0.02 s is a little more than one step of 1/60 s, because the end is
        // noticed on a step and not at the exact moment.
        EXPECT_NEAR(s.film->position(), double(FRAMES) / FPS, 0.02);
        expect_colour(s.film->frame(), 10, 30, frame_colour(FRAMES - 1));
        EXPECT_TRUE(s.film->has_ended());
        // Stepping on after the end must not emit finished a second time.
        for (int i = 0; i < 10; ++i) s.step();
        EXPECT_EQ(s.ends, 1);
    }
}

// The film's sound reaches the master bus (and so the recorder's tap).
TEST(FilmPlayer, SoundGoesThroughTheMasterBus) {
    Stage s;
    ASSERT_TRUE(s.film->open_bytes(make_film(true)));
    s.film->play();
    auto& engine = test_support::mixer();
    auto tap = std::make_shared<AudioCapture>(1.0);
    // The tap has to be attached before render() and detached before its samples are read.
    // Rendering by hand pulls 4800 frames, a tenth of a second or 44 periods of the 440 Hz tone.
    engine.add_capture(tap);
    std::vector<float> buf(2 * 4800);
    engine.render(buf.data(), 4800);
    engine.remove_capture(tap.get());
    auto frames = tap->take();
    double l = 0, r = 0;
    for (auto& f : frames) {
        l += f.left * f.left;
        r += f.right * f.right;
    }
    // A sine of amplitude 0.5 has an RMS of about 0.35, so 0.1 leaves room for coding loss, while
    // the silent right side may carry a little leakage. An empty capture gives 0/0, a NaN, which
    // fails both comparisons.
    EXPECT_GT(std::sqrt(l / double(frames.size())), 0.1);
    EXPECT_LT(std::sqrt(r / double(frames.size())), 0.02);
}

TEST(FilmPlayer, PauseHoldsThePicture) {
    Stage s;
    ASSERT_TRUE(s.film->open_bytes(make_film(false)));
    s.film->play();
    for (int i = 0; i < 6; ++i) s.step();
    s.film->set_paused(true);
    double at = s.film->position();
    int shown = s.film->frames_shown();
    // Two seconds of steps are four times the film's length, so a pause that let time through
    // would run it to the end. The position is compared exactly because it must not drift at all.
    for (int i = 0; i < 120; ++i) s.step();
    EXPECT_EQ(s.film->position(), at);
    EXPECT_EQ(s.film->frames_shown(), shown);
    EXPECT_EQ(s.ends, 0);
    s.film->set_paused(false);
    int guard = 0;
    while (s.ends == 0 && guard++ < 600) s.step();
    EXPECT_EQ(s.ends, 1);
    // The total after resuming is still twelve, so the pause neither skips a picture nor counts
    // one twice.
    EXPECT_EQ(s.film->frames_shown(), FRAMES);
}

// Whatever is wrong with the file, the film ends on the first frame with a log line.
TEST(FilmPlayer, BrokenFilmsEndAtOnce) {
    std::string good = make_film(true);
    std::string flipped = good;
    // XOR with a nonzero value is certain to change the byte. Ogg pages carry a checksum over
    // their contents, so one altered byte is enough to spoil its page.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x5a);
    // Only the first pages: the headers are cut short.
    std::string headers_only = good.substr(0, 200);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not Ogg", std::string(4096, 'x')},
        {"damaged in the middle", flipped},
        {"cut off in the headers", headers_only},
        {"sound only",
         [] {
             // An Ogg file whose only stream is not a picture.
             std::string s = "OggS";
             s += std::string(60, '\0');
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        // The error count carries over from earlier cases, so it is compared with its value just
        // before the open.
        int errors = log_error_count();
        EXPECT_FALSE(s.film->open_bytes(c.bytes, "broken.ogv"));
        EXPECT_GT(log_error_count(), errors);
        EXPECT_FALSE(s.film->last_error().empty());
        // Playing a film that failed to open still emits finished on the next step, so code
        // waiting for the end is not left hanging.
        s.film->play();
        s.step();
        EXPECT_EQ(s.ends, 1);
        EXPECT_TRUE(s.film->has_ended());
        EXPECT_EQ(s.film->frames_shown(), 0);
    }
    // A missing file after a good film leaves nothing of the old one behind.
    Stage missing;
    // A good film with sound goes in first, so that the failed open has a size, a sound flag and a
    // FilmSound child to clear away.
    ASSERT_TRUE(missing.film->open_bytes(good));
    EXPECT_FALSE(missing.film->open("assets/video/no_such_film.ogv"));
    EXPECT_FALSE(missing.film->is_open());
    EXPECT_EQ(missing.film->width(), 0);
    EXPECT_FALSE(missing.film->has_sound());
    EXPECT_EQ(missing.film->get_node("FilmSound"), nullptr);
    missing.film->play();
    missing.step();
    EXPECT_EQ(missing.ends, 1);
}

// A bytes provider of the asset library builds the film when no file exists; a real file
// at the path wins over it.
TEST(FilmPlayer, LoadsByAssetPathFileFirst) {
    Stage s;
    AssetLibrary& lib = s.lib;
    const std::string path = "assets/video/test_provider.ogv";
    // The provider's film has three frames and the file's has five, so the frame count tells which
    // source was used.
    lib.register_bytes(path, [] { return make_film(false, 3); });
    const std::string root = files::join(files::data_dir(), "film-root");
    // The file written further down may remain from an earlier run; it has to go, or the first
    // open would find it and not the provider.
    files::remove_file(files::join(root, path));
    lib.set_search_roots({root});
    ASSERT_TRUE(s.film->open(path));
    EXPECT_EQ(s.film->frame_count(), 3);

    ASSERT_EQ(files::make_dirs(files::join(root, "assets/video")), "");
    ASSERT_EQ(files::write_atomic(files::join(root, path), make_film(false, 5)), "");
    ASSERT_TRUE(s.film->open(path));
    EXPECT_EQ(s.film->frame_count(), 5);
}

namespace {

// Rewrites a picture-only film with the header-type bit set on one picture packet, which the
// decoder refuses; the pages themselves stay intact.
std::string spoil_packet(const std::string& film, int frame) {
    ogg_sync_state oy;
    ogg_sync_init(&oy);
    char* buf = ogg_sync_buffer(&oy, long(film.size()));
    std::memcpy(buf, film.data(), film.size());
    ogg_sync_wrote(&oy, long(film.size()));
    ogg_stream_state in{}, out{};
    bool started = false;
    std::string result;
    ogg_page og;
    int index = 0;
    while (ogg_sync_pageout(&oy, &og) == 1) {
        // A stream state needs the serial number from the first page. The output takes the same
        // number, so the rewritten film keeps its stream identity.
        if (!started) {
            ogg_stream_init(&in, ogg_page_serialno(&og));
            ogg_stream_init(&out, ogg_page_serialno(&og));
            started = true;
        }
        ogg_stream_pagein(&in, &og);
        ogg_packet op;
        while (ogg_stream_packetout(&in, &op) == 1) {
            // The packet's memory belongs to the input stream, so the change is made on a copy.
            // ogg_stream_packetin copies the data again, which lets bytes go out of scope after
            // each turn.
            std::string bytes(reinterpret_cast<char*>(op.packet), size_t(op.bytes));
            // Theora puts three header packets ahead of the pictures, so picture n is packet n +
            // 3: frame 5 is the packet with index 8.
            if (index++ == frame + 3 && !bytes.empty()) bytes[0] = char(0x80);
            op.packet = reinterpret_cast<unsigned char*>(bytes.data());
            ogg_stream_packetin(&out, &op);
            ogg_page page;
            // Flushing after each packet writes it out in pages of its own with newly computed
            // checksums. The damage therefore passes the page layer and is met only by the
            // decoder.
            while (ogg_stream_flush(&out, &page)) {
                result.append(reinterpret_cast<char*>(page.header), size_t(page.header_len));
                result.append(reinterpret_cast<char*>(page.body), size_t(page.body_len));
            }
        }
    }
    ogg_stream_clear(&in);
    ogg_stream_clear(&out);
    ogg_sync_clear(&oy);
    return result;
}

}  // namespace

// A frame that will not decode ends the film there, with a log line, instead of freezing. A
// spoiled first frame reads as a bad header, so that film does not even open.
TEST(FilmPlayer, DamagedFrameEndsTheFilmThere) {
    struct Case {
        int bad_frame;
        bool opens;
    };
    for (const auto& c : {Case{5, true}, Case{FRAMES - 1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.bad_frame);
        Stage s;
        int errors = log_error_count();
        EXPECT_EQ(s.film->open_bytes(spoil_packet(make_film(false), c.bad_frame)), c.opens);
        s.film->play();
        for (int i = 0; i < 60 && s.ends == 0; ++i) s.step();
        EXPECT_EQ(s.ends, 1);
        // The bad frame is not counted: with frame 5 spoiled, frames 0 to 4 make five shown. Its
        // position must stay below 6/24 + 0.02 = 0.27 s, well short of the normal end at 0.5 s.
        EXPECT_EQ(s.film->frames_shown(), c.bad_frame);
        EXPECT_LT(s.film->position(), double(c.bad_frame + 1) / FPS + 0.02);
        EXPECT_GT(log_error_count(), errors);
    }
}

TEST(FilmEncoder, RefusesBadInput) {
    FilmEncoder enc;
    FilmSettings odd;
    odd.width = 71;
    odd.height = 40;
    EXPECT_NE(enc.begin(odd), "");
    FilmSettings ok;
    ok.width = W;
    ok.height = H;
    ASSERT_EQ(enc.begin(ok), "");
    std::string out;
    FilmEncoder empty;
    ASSERT_EQ(empty.begin(ok), "");
    EXPECT_NE(empty.finish(out), "");  // no frames
    // This width is even, so the frame is refused for not matching the size given to begin().
    EXPECT_NE(enc.add_frame(Image(W + 2, H)), "");
    EXPECT_NE(enc.add_frame(make_frame(0)), "");  // refuses after an error
    FilmEncoder silent;
    ASSERT_EQ(silent.begin(ok), "");
    float pcm[4] = {0, 0, 0, 0};
    EXPECT_NE(silent.add_audio(pcm, 2), "");
    // The settings now ask for sound, so the refusal below comes from the null samples and not
    // from missing audio channels.
    ok.audio_channels = 2;
    FilmEncoder no_samples;
    ASSERT_EQ(no_samples.begin(ok), "");
    EXPECT_NE(no_samples.add_audio(nullptr, 100), "");
}
