/*
 * Turns RGBA pictures and float samples into one Ogg file held in memory, with a Theora stream
 * and, if asked for, a Vorbis stream. begin() must come first: it opens the codecs and stores the
 * header pages. add_frame() and add_audio() then fill two separate page lists, which finish()
 * joins by time. The working state lives behind st_, which fail() and a successful finish() both
 * drop, so another begin() is needed after either.
 */
#include "engine/video/film_encoder.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

#include "engine/core/files.h"

namespace eng {

namespace {

// A finished Ogg page and the time in seconds at which its last complete packet ends; finish()
// orders the two lists by that time.
struct Page {
    double time;
    std::string bytes;
};

// Copies the page at once, because an ogg_page only points into memory owned by the stream, which
// later calls on that stream may overwrite.
std::string page_bytes(const ogg_page& og) {
    std::string s(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
    s.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    return s;
}

uint8_t clamp8(int v) {
    return uint8_t(std::clamp(v, 0, 255));
}

}  // namespace

// Owns the codec objects of one film. The two init flags tell the destructor which C structures
// were set up, so a begin() that stops half way frees just what it made.
struct FilmEncoder::State {
    FilmSettings cfg;
    th_info ti{};
    th_enc_ctx* enc = nullptr;
    ogg_stream_state to{};
    bool to_init = false;
    // Sound
    vorbis_info vi{};
    vorbis_comment vc{};
    vorbis_dsp_state vd{};
    vorbis_block vb{};
    ogg_stream_state vo{};
    bool vorbis_init = false;
    bool audio_ended = false;
    // Output
    std::string head;  // first pages of both streams, then the remaining headers
    std::vector<Page> video_pages;
    std::vector<Page> audio_pages;
    // The last frame is held back so its packet can carry the end-of-stream mark.
    std::vector<uint8_t> planes[3];
    bool pending = false;

    ~State() {
        if (enc) th_encode_free(enc);
        th_info_clear(&ti);
        if (to_init) ogg_stream_clear(&to);
        if (vorbis_init) {
            ogg_stream_clear(&vo);
            vorbis_block_clear(&vb);
            vorbis_dsp_clear(&vd);
            vorbis_comment_clear(&vc);
            vorbis_info_clear(&vi);
        }
    }
};

FilmEncoder::FilmEncoder() = default;
FilmEncoder::~FilmEncoder() = default;

// Keeps the reason in error_ and drops the state, so later calls find a null st_ and answer with
// the same reason until begin() clears it.
std::string FilmEncoder::fail(const std::string& why) {
    error_ = why;
    st_.reset();
    return why;
}

std::string FilmEncoder::begin(const FilmSettings& cfg) {
    st_.reset();
    error_.clear();
    frames_ = 0;
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 8192 || cfg.height > 8192 ||
        (cfg.width & 1) || (cfg.height & 1)) {
        return fail("film size must be even and between 2 and 8192 pixels");
    }
    if (cfg.fps <= 0 || cfg.fps > 240) return fail("film frame rate out of range");
    if (cfg.audio_channels < 0 || cfg.audio_channels > 2) {
        return fail("film sound must be mono or stereo");
    }
    // Built in a local pointer and moved to st_ at the very end, so an early return frees the
    // half-built state and st_ is either null or complete.
    auto st = std::make_unique<State>();
    st->cfg = cfg;
    th_info_init(&st->ti);
    // Theora codes whole 16 × 16 blocks, so the frame is rounded up while pic_width and pic_height
    // keep the real size: height 1080 gives 1095 & ~15 = 1088.
    st->ti.frame_width = uint32_t((cfg.width + 15) & ~15);
    st->ti.frame_height = uint32_t((cfg.height + 15) & ~15);
    st->ti.pic_width = uint32_t(cfg.width);
    st->ti.pic_height = uint32_t(cfg.height);
    st->ti.pic_x = 0;
    st->ti.pic_y = 0;
    st->ti.fps_numerator = uint32_t(cfg.fps);
    st->ti.fps_denominator = 1;
    st->ti.aspect_numerator = 1;
    st->ti.aspect_denominator = 1;
    st->ti.colorspace = TH_CS_ITU_REC_470BG;
    st->ti.pixel_fmt = TH_PF_420;
    st->ti.target_bitrate = 0;
    st->ti.quality = std::clamp(cfg.quality, 0, 63);
    st->enc = th_encode_alloc(&st->ti);
    if (st->enc == nullptr) return fail("the Theora encoder refused the film settings");
    if (cfg.fast) {
        // Films are often made while the game starts: favour speed over size.
        int level = 0;
        if (th_encode_ctl(st->enc, TH_ENCCTL_GET_SPLEVEL_MAX, &level, sizeof(level)) == 0) {
            th_encode_ctl(st->enc, TH_ENCCTL_SET_SPLEVEL, &level, sizeof(level));
        }
    }
    // The serial numbers of the two streams must differ, because a reader sorts pages into streams
    // by them.
    ogg_stream_init(&st->to, 0x4c5a0001);
    st->to_init = true;

    th_comment tc;
    th_comment_init(&tc);
    ogg_packet op;
    ogg_page og;
    std::string video_rest;
    bool first = true;
    int r;
    while ((r = th_encode_flushheader(st->enc, &tc, &op)) > 0) {
        ogg_stream_packetin(&st->to, &op);
        if (first) {
            // The identification header sits alone on the first page.
            while (ogg_stream_flush(&st->to, &og)) st->head += page_bytes(og);
            first = false;
        }
    }
    th_comment_clear(&tc);
    if (r < 0) return fail("the Theora encoder could not write its headers");
    while (ogg_stream_flush(&st->to, &og)) video_rest += page_bytes(og);

    std::string audio_rest;
    if (cfg.audio_channels > 0) {
        vorbis_info_init(&st->vi);
        if (vorbis_encode_init_vbr(&st->vi, cfg.audio_channels, cfg.audio_rate,
                                   std::clamp(cfg.audio_quality, -0.1f, 1.0f)) != 0) {
            // vorbis_init is still false here, so the destructor would skip vi; it has to be
            // cleared by hand.
            vorbis_info_clear(&st->vi);
            return fail("the Vorbis encoder refused the sound settings");
        }
        vorbis_comment_init(&st->vc);
        vorbis_analysis_init(&st->vd, &st->vi);
        vorbis_block_init(&st->vd, &st->vb);
        ogg_stream_init(&st->vo, 0x4c5a0002);
        st->vorbis_init = true;
        ogg_packet h[3];
        vorbis_analysis_headerout(&st->vd, &st->vc, &h[0], &h[1], &h[2]);
        // The first Vorbis header gets a page of its own in head. The other two may share pages
        // but are flushed as well, so sound data starts on a fresh page.
        ogg_stream_packetin(&st->vo, &h[0]);
        while (ogg_stream_flush(&st->vo, &og)) st->head += page_bytes(og);
        ogg_stream_packetin(&st->vo, &h[1]);
        ogg_stream_packetin(&st->vo, &h[2]);
        while (ogg_stream_flush(&st->vo, &og)) audio_rest += page_bytes(og);
    }
    // Every first page, then every remaining header, before any data.
    st->head += video_rest + audio_rest;
    // The planes have the padded size, with chroma halved both ways: 1920 × 1080 needs 1920 × 1088
    // luma bytes and 960 × 544 for each chroma plane.
    const size_t fw = st->ti.frame_width, fh = st->ti.frame_height;
    st->planes[0].resize(fw * fh);
    st->planes[1].resize(fw / 2 * (fh / 2));
    st->planes[2].resize(fw / 2 * (fh / 2));
    st_ = std::move(st);
    return "";
}

// Encodes the held picture, if there is one, and collects the pages that are ready. `last` puts
// the end mark on the final packet and forces out the partly filled page. On an error fail() has
// already destroyed the state, so the caller must not touch it again.
std::string FilmEncoder::encode_pending(bool last) {
    State& st = *st_;
    if (!st.pending) return "";
    th_ycbcr_buffer buf;
    const int fw = int(st.ti.frame_width), fh = int(st.ti.frame_height);
    buf[0] = {fw, fh, fw, st.planes[0].data()};
    buf[1] = {fw / 2, fh / 2, fw / 2, st.planes[1].data()};
    buf[2] = {fw / 2, fh / 2, fw / 2, st.planes[2].data()};
    if (th_encode_ycbcr_in(st.enc, buf) != 0) return fail("the Theora encoder refused a frame");
    st.pending = false;
    ogg_packet op;
    int r;
    while ((r = th_encode_packetout(st.enc, last ? 1 : 0, &op)) > 0) {
        ogg_stream_packetin(&st.to, &op);
    }
    if (r < 0) return fail("the Theora encoder failed on a frame");
    ogg_page og;
    // pageout waits until a page is well filled, which keeps the overhead low; flush empties the
    // stream whatever its fill.
    while (last ? ogg_stream_flush(&st.to, &og) : ogg_stream_pageout(&st.to, &og)) {
        double t = th_granule_time(st.enc, ogg_page_granulepos(&og));
        st.video_pages.push_back({t, page_bytes(og)});
    }
    return "";
}

std::string FilmEncoder::add_frame(const Image& frame) {
    if (!st_) return error_.empty() ? "the film was not started" : error_;
    State& st = *st_;
    if (frame.width != st.cfg.width || frame.height != st.cfg.height || frame.empty()) {
        return fail("a film frame has the wrong size");
    }
    // The held picture must be encoded before the loops below overwrite its planes.
    std::string e = encode_pending(false);
    if (!e.empty()) return e;
    const int fw = int(st.ti.frame_width), fh = int(st.ti.frame_height);
    const int w = frame.width, h = frame.height;
    // BT.601 studio range; the padding beyond the picture repeats its edge.
    auto px = [&](int x, int y) { return frame.at(std::min(x, w - 1), std::min(y, h - 1)); };
    uint8_t* yp = st.planes[0].data();
    for (int y = 0; y < fh; ++y) {
        for (int x = 0; x < fw; ++x) {
            const uint8_t* p = px(x, y);
            // 16.16 fixed point, with 32768 added below to round. White sums to 56284 × 255 + (16
            // << 16) = 15400996 and comes out as 235; black comes out as 16.
            int v = (16 << 16) + 16829 * p[0] + 33039 * p[1] + 6416 * p[2];
            yp[size_t(y) * fw + x] = clamp8((v + 32768) >> 16);
        }
    }
    const int cw = fw / 2, ch = fh / 2;
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const uint8_t* p = px(2 * x + (k & 1), 2 * y + (k >> 1));
                r += p[0];
                g += p[1];
                b += p[2];
            }
            // Sums of four pixels: the coefficients carry the quarter.
            int cb = (128 << 16) + (-9714 * r - 19070 * g + 28784 * b) / 4;
            int cr = (128 << 16) + (28784 * r - 24103 * g - 4681 * b) / 4;
            st.planes[1][size_t(y) * cw + x] = clamp8((cb + 32768) >> 16);
            st.planes[2][size_t(y) * cw + x] = clamp8((cr + 32768) >> 16);
        }
    }
    st.pending = true;
    ++frames_;
    return "";
}

// Moves finished blocks through analysis and the bitrate manager into packets, then into pages.
// Without `flush`, a partly filled page stays in the stream for the next call.
void FilmEncoder::drain_audio(bool flush) {
    State& st = *st_;
    ogg_packet op;
    ogg_page og;
    while (vorbis_analysis_blockout(&st.vd, &st.vb) == 1) {
        vorbis_analysis(&st.vb, nullptr);
        vorbis_bitrate_addblock(&st.vb);
        while (vorbis_bitrate_flushpacket(&st.vd, &op)) ogg_stream_packetin(&st.vo, &op);
    }
    while (flush ? ogg_stream_flush(&st.vo, &og) : ogg_stream_pageout(&st.vo, &og)) {
        double t = vorbis_granule_time(&st.vd, ogg_page_granulepos(&og));
        st.audio_pages.push_back({t, page_bytes(og)});
    }
}

std::string FilmEncoder::add_audio(const float* samples, size_t frames) {
    if (!st_) return error_.empty() ? "the film was not started" : error_;
    State& st = *st_;
    if (!st.vorbis_init) return fail("this film was started without sound");
    if (st.audio_ended) return fail("sound added after the film ended");
    if (samples == nullptr && frames > 0) return fail("film sound without samples");
    const int chans = st.cfg.audio_channels;
    size_t done = 0;
    while (done < frames) {
        int n = int(std::min<size_t>(4096, frames - done));
        float** buf = vorbis_analysis_buffer(&st.vd, n);
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < chans; ++c) {
                float v = samples[(done + size_t(i)) * size_t(chans) + size_t(c)];
                // Interleaved input is split into one buffer per channel. NaN and infinities
                // become silence, and louder samples are cut to the range.
                buf[c][i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            }
        }
        vorbis_analysis_wrote(&st.vd, n);
        drain_audio(false);
        done += size_t(n);
    }
    return "";
}

// `out` is written only once both streams have ended without error, so after a failure it keeps
// its old content.
std::string FilmEncoder::finish(std::string& out) {
    if (!st_) return error_.empty() ? "the film was not started" : error_;
    if (frames_ == 0) return fail("a film needs at least one frame");
    std::string e = encode_pending(true);
    if (!e.empty()) return e;
    State& st = *st_;
    if (st.vorbis_init && !st.audio_ended) {
        // A count of zero tells libvorbis that the sound is over, which lets it emit the last
        // blocks with the end mark.
        vorbis_analysis_wrote(&st.vd, 0);
        st.audio_ended = true;
        drain_audio(true);
    }
    // Pages in time order, so a player reading front to back finds sound and picture together.
    out = st.head;
    // Merges the two lists. With sound pages at 0.9, 1.0 and 1.5 and picture pages at 1.0 and 2.0,
    // the order is 0.9 sound, 1.0 picture, 1.0 sound, 1.5 sound, 2.0 picture: on a tie the picture
    // goes first.
    size_t a = 0;
    for (const auto& vp : st.video_pages) {
        while (a < st.audio_pages.size() && st.audio_pages[a].time < vp.time) {
            out += st.audio_pages[a++].bytes;
        }
        out += vp.bytes;
    }
    while (a < st.audio_pages.size()) out += st.audio_pages[a++].bytes;
    st_.reset();
    return "";
}

std::string FilmEncoder::finish_to_file(const std::string& path) {
    std::string bytes;
    std::string e = finish(bytes);
    if (!e.empty()) return e;
    return files::write_atomic(path, bytes);
}

}  // namespace eng
