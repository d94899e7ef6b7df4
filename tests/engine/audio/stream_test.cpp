// Decoding WAV and Ogg Vorbis, refusing bad files, and loading by asset path.
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio_fixture.h"
#include "engine/assets/asset_export.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/sound_library.h"
#include "engine/core/files.h"

using namespace eng;

namespace {

// Encodes `seconds` of a sine tone (left) and silence (right) as Ogg Vorbis.
std::string encode_ogg(double seconds, int rate = 44100) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, 2, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    std::string out;
    ogg_page og;
    auto write_page = [&] {
        out.append((char*)og.header, og.header_len).append((char*)og.body, og.body_len);
    };
    ogg_packet h[3];
    vorbis_analysis_headerout(&vd, &vc, &h[0], &h[1], &h[2]);
    for (auto& p : h) ogg_stream_packetin(&os, &p);
    while (ogg_stream_flush(&os, &og)) write_page();
    long total = long(seconds * rate), done = 0;
    while (true) {
        long n = std::min(1024L, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i) {
                buf[0][i] = 0.5f * float(std::sin(2 * M_PI * 440.0 * double(done + i) / rate));
                buf[1][i] = 0.0f;
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        bool eos = false;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    write_page();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (eos || n <= 0) {
            while (ogg_stream_flush(&os, &og)) write_page();
            break;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::string wav_header(int format, int channels, int rate, int bits, uint32_t data_len) {
    std::string s = "RIFF";
    auto p32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
    };
    auto p16 = [&](uint16_t v) {
        s.push_back(char(v));
        s.push_back(char(v >> 8));
    };
    p32(36 + data_len);
    s += "WAVEfmt ";
    p32(16);
    p16(uint16_t(format));
    p16(uint16_t(channels));
    p32(uint32_t(rate));
    p32(uint32_t(rate * channels * bits / 8));
    p16(uint16_t(channels * bits / 8));
    p16(uint16_t(bits));
    s += "data";
    p32(data_len);
    return s;
}

std::string temp_dir(const char* name) {
    std::string d = files::join(files::data_dir(), name);
    files::make_dirs(d);
    return d;
}

}  // namespace

TEST(AudioStream, WavRoundTrip) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        auto s = audio_test::tone(0.25, 300.0, 0.5f, channels, 22050);
        std::string err;
        auto back = AudioStream::from_wav(s->to_wav(), &err);
        ASSERT_TRUE(back) << err;
        EXPECT_EQ(back->channels(), channels);
        EXPECT_EQ(back->rate(), 22050);
        EXPECT_NEAR(back->length(), 0.25, 1e-3);
        EXPECT_EQ(back->pcm()->samples, s->pcm()->samples);
    }
}

// A WAV with extra chunks before the data, and an odd-sized chunk padded to even.
TEST(AudioStream, WavSkipsOtherChunks) {
    std::string body = wav_header(1, 1, 8000, 16, 4);
    std::string data = body.substr(body.size() - 8);  // "data" + length
    body.resize(body.size() - 8);
    body += std::string(
        "LIST\x03\x00\x00\x00"
        "abc\x00",
        12);
    body += data + std::string("\x10\x00\xf0\xff", 4);
    auto s = AudioStream::from_wav(body);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->frames(), 2);
    EXPECT_EQ(s->pcm()->samples[0], 16);
    EXPECT_EQ(s->pcm()->samples[1], -16);
}

TEST(AudioStream, RefusesBadFiles) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not RIFF", std::string(64, 'x')},
        {"8-bit", wav_header(1, 1, 8000, 8, 0)},
        {"float samples", wav_header(3, 1, 8000, 16, 0)},
        {"six channels", wav_header(1, 6, 8000, 16, 0)},
        {"no data chunk", wav_header(1, 1, 8000, 16, 0).substr(0, 36)},
        {"Ogg header only", std::string("OggS") + std::string(60, '\0')},
        {"truncated format", std::string("RIFF\x20\0\0\0WAVEfmt \x10\0\0\0\x01\0", 22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        EXPECT_FALSE(AudioStream::from_bytes(c.bytes, &err));
        EXPECT_FALSE(err.empty());
    }
}

TEST(AudioStream, OggVorbisDecodes) {
    std::string ogg = encode_ogg(0.5);
    std::string err;
    auto s = AudioStream::from_bytes(ogg, &err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->channels(), 2);
    EXPECT_EQ(s->rate(), 44100);
    EXPECT_NEAR(s->length(), 0.5, 0.01);
    // The tone is on the left only.
    double l = 0, r = 0;
    const auto& v = s->pcm()->samples;
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        l += double(v[i]) * v[i];
        r += double(v[i + 1]) * v[i + 1];
    }
    l = std::sqrt(l / double(v.size() / 2)) / 32767.0;
    r = std::sqrt(r / double(v.size() / 2)) / 32767.0;
    EXPECT_NEAR(l, 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_LT(r, 0.01);

    // Cut in the middle of the audio data: what decodes is kept or the file is refused,
    // never a crash.
    auto cut = AudioStream::from_bytes(ogg.substr(0, ogg.size() / 2), &err);
    if (cut) {
        EXPECT_LT(cut->length(), 0.5);
    }
}

TEST(AudioStream, LoopRegionIsClampedIntoTheStream) {
    auto s = audio_test::tone(1.0, 440.0, 0.5f, 1, 44100);
    // A region worked out at another rate may overrun: it ends at the stream's end.
    s->set_loop(AudioStream::Loop::FORWARD, 0, int64_t(1.0 * 48000));
    EXPECT_EQ(s->loop_end(), 44100);
    s->set_loop(AudioStream::Loop::FORWARD, 50000, 0);
    EXPECT_LT(s->loop_begin(), s->loop_end());
    // A copy keeps its own loop settings.
    auto c = s->copy();
    c->set_loop(AudioStream::Loop::NONE);
    EXPECT_EQ(s->loop_mode(), AudioStream::Loop::FORWARD);
    EXPECT_EQ(c->pcm(), s->pcm());
}

// Real file first, then the provider; a file that will not decode falls back too.
TEST(SoundLibrary, RealFileFirstThenProvider) {
    AssetLibrary lib;
    std::string root = temp_dir("sound-lib");
    lib.set_search_roots({root});
    const std::string path = "assets/audio/test/ping.wav";
    int built = 0;
    sounds::register_provider(lib, path, [&] {
        ++built;
        return audio_test::tone(0.1, 880.0, 0.5f, 1, 48000);
    });
    files::remove_file(files::join(root, path));
    auto a = sounds::load(lib, path);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rate(), 48000);
    EXPECT_EQ(sounds::load(lib, path), a);  // cached
    EXPECT_EQ(built, 1);

    // A real file at the path replaces the built sound.
    files::make_dirs(files::join(root, "assets/audio/test"));
    auto real = audio_test::tone(0.3, 220.0, 0.5f, 2, 22050);
    ASSERT_EQ(files::write_atomic(files::join(root, path), real->to_wav()), "");
    sounds::clear_cache(lib);
    auto b = sounds::load(lib, path);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->rate(), 22050);
    EXPECT_EQ(b->channels(), 2);

    // An unreadable real file falls back to the provider.
    ASSERT_EQ(files::write_atomic(files::join(root, path), "garbage"), "");
    sounds::clear_cache(lib);
    auto c = sounds::load(lib, path);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->rate(), 48000);

    std::string err;
    EXPECT_FALSE(sounds::load(lib, "assets/audio/test/missing.ogg", &err));
    EXPECT_NE(err.find("missing.ogg"), std::string::npos);
    EXPECT_FALSE(sounds::load(lib, "../outside.wav", &err));
}

// Bytes registered with the asset library (a WAV or Ogg image) load as sounds.
TEST(SoundLibrary, LoadsBytesProviders) {
    const std::string path = "assets/audio/test/bytes.ogg";
    AssetLibrary lib;
    lib.register_bytes(path, [] { return audio_test::tone(0.2)->to_ogg(); });
    std::string err;
    auto s = sounds::load(lib, path, &err);
    ASSERT_TRUE(s) << err;
    EXPECT_NEAR(s->length(), 0.2, 0.01);
}

// Sound providers and the loaded sounds belong to the library they were registered with: a
// second library neither finds the sound nor shares the first one's stream.
TEST(SoundLibrary, ProvidersAndCacheBelongToTheirLibrary) {
    AssetLibrary first, second;
    const std::string path = "assets/audio/test/own.wav";
    int built = 0;
    sounds::register_provider(first, path, [&] {
        ++built;
        return audio_test::tone(0.05);
    });
    EXPECT_TRUE(sounds::has_provider(first, path));
    EXPECT_FALSE(sounds::has_provider(second, path));
    std::string err;
    EXPECT_EQ(sounds::load(second, path, &err), nullptr);
    EXPECT_NE(err.find("own.wav"), std::string::npos) << err;
    auto s = sounds::load(first, path);
    ASSERT_TRUE(s);
    EXPECT_EQ(sounds::load(first, path), s);
    sounds::register_provider(second, path, [] { return audio_test::tone(0.05); });
    EXPECT_NE(sounds::load(second, path), s);
    EXPECT_EQ(built, 1);
}

// Sounds asked for ahead are built off the calling thread, once, and later loads take them from
// the cache; a path with no sound is passed over and the rest still come in. A library dropped
// while its preloads run waits for them.
TEST(SoundLibrary, PreloadsOffTheCallingThreadOnce) {
    const std::string a = "assets/audio/test/ahead_a.wav", b = "assets/audio/test/ahead_b.wav";
    std::atomic<int> built{0};
    std::atomic<bool> on_caller{false};
    const std::thread::id caller = std::this_thread::get_id();
    {
        AssetLibrary lib;
        for (const std::string& p : {a, b})
            sounds::register_provider(lib, p, [&] {
                ++built;
                if (std::this_thread::get_id() == caller) on_caller = true;
                return audio_test::tone(0.05);
            });
        sounds::preload(lib, {a, "assets/audio/test/none.wav", b});
        sounds::wait_for_preloads(lib);
        EXPECT_TRUE(sounds::is_loaded(lib, a));
        EXPECT_TRUE(sounds::is_loaded(lib, b));
        EXPECT_FALSE(on_caller.load());
        EXPECT_TRUE(sounds::load(lib, a));
        sounds::preload(lib, {a, b});  // already in: nothing to do
        sounds::wait_for_preloads(lib);
        EXPECT_EQ(built.load(), 2);
        sounds::clear_cache(lib);
        sounds::preload(lib, {a, b});
    }
    EXPECT_GE(built.load(), 2);
}

// Export goes through the asset library: a ".ogg" sound is written as Ogg Vorbis, others
// as WAV, and both read back.
TEST(SoundLibrary, ExportWritesEveryProvider) {
    struct Case {
        const char* path;
        const char* magic;
    };
    const Case cases[] = {{"assets/audio/test/export_me.ogg", "OggS"},
                          {"assets/audio/test/export_me.wav", "RIFF"}};
    AssetLibrary lib;
    for (const auto& c : cases) {
        sounds::register_provider(lib, c.path, [] { return audio_test::tone(0.05); });
    }
    std::string dir = temp_dir("sound-export");
    EXPECT_EQ(export_assets(lib, dir), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        ASSERT_TRUE(files::read_file(files::join(dir, c.path), bytes, 1 << 20));
        EXPECT_EQ(bytes.substr(0, 4), c.magic);
        auto s = AudioStream::from_bytes(bytes);
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->length(), 0.05, 2e-3);
    }
}
