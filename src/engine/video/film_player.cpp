/*
 * Opens a film by splitting the whole Ogg file up front: Theora packets are kept compressed, while
 * the sound is decoded completely and handed to a child audio player. play() makes a fresh Theora
 * decoder and shows the first picture; process() then advances the clock, decodes the packets that
 * are due and converts the newest one to RGBA. next_packet_ links the two, as it counts the
 * packets used since play(). Failures and the normal end both pass through end(), which emits
 * `finished`, whereas stop() is silent.
 */
#include "engine/video/film_player.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace eng {

namespace {

constexpr int MAX_FILM_SIDE = 8192;

uint8_t clamp8(int v) {
    return uint8_t(std::clamp(v, 0, 255));
}

}  // namespace

// Holds one loaded film. It is filled by load() and thrown away as a whole by close() or fail(),
// so no part of it outlives a film that turned out to be unusable.
struct FilmPlayer::Decoder {
    th_info ti{};
    th_comment tc{};
    // Built up by th_decode_headerin() and kept as long as the film is open, because play() needs
    // it for each new decoder context.
    th_setup_info* setup = nullptr;
    th_dec_ctx* ctx = nullptr;
    std::vector<std::string> packets;  // Theora data packets, one per frame
    std::shared_ptr<AudioStream> sound;

    Decoder() {
        th_info_init(&ti);
        th_comment_init(&tc);
    }
    ~Decoder() {
        if (ctx) th_decode_free(ctx);
        if (setup) th_setup_free(setup);
        th_comment_clear(&tc);
        th_info_clear(&ti);
    }

    // Reads the whole file: headers, every picture packet and all of the sound.
    // "" on success, else why not.
    std::string load(const std::string& bytes) {
        if (bytes.empty()) return "the file is empty";
        ogg_sync_state oy;
        ogg_sync_init(&oy);
        char* buf = ogg_sync_buffer(&oy, long(bytes.size()));
        if (buf == nullptr) {
            ogg_sync_clear(&oy);
            return "out of memory";
        }
        std::memcpy(buf, bytes.data(), bytes.size());
        ogg_sync_wrote(&oy, long(bytes.size()));

        struct Stream {
            ogg_stream_state os;
            enum { UNKNOWN, THEORA, VORBIS, OTHER } kind = UNKNOWN;
            int headers = 0;
        };
        std::map<int, Stream> streams;
        bool have_theora = false, theora_ready = false;
        bool have_vorbis = false;
        vorbis_info vi;
        vorbis_comment vc;
        vorbis_info_init(&vi);
        vorbis_comment_init(&vc);
        std::vector<ogg_packet> vorbis_data;  // copies of the packets' bytes live below
        std::vector<std::string> vorbis_bytes;
        std::vector<ogg_int64_t> vorbis_gp;
        std::string problem;
        bool pages = false;

        ogg_page og;
        int r;
        // `problem` is also the stop signal: a break in the packet loop leaves only that loop, and
        // this condition then ends the page loop, so the clean-up below runs on failures too.
        while (problem.empty() && (r = ogg_sync_pageout(&oy, &og)) != 0) {
            if (r < 0) {
                problem = pages ? "damaged data (a page failed its check)" : "not an Ogg file";
                break;
            }
            pages = true;
            int serial = ogg_page_serialno(&og);
            auto it = streams.find(serial);
            if (it == streams.end()) {
                if (!ogg_page_bos(&og)) continue;  // a stream whose start we never saw
                it = streams.emplace(serial, Stream{}).first;
                // Set up only after it sits in the map, whose elements never move, so the stream
                // state keeps its address while pages are fed to it.
                ogg_stream_init(&it->second.os, serial);
            }
            Stream& s = it->second;
            if (ogg_stream_pagein(&s.os, &og) != 0) {
                problem = "damaged data (a page does not fit its stream)";
                break;
            }
            ogg_packet op;
            int pr;
            while ((pr = ogg_stream_packetout(&s.os, &op)) != 0) {
                if (pr < 0) {
                    problem = "damaged data (packets are missing)";
                    break;
                }
                if (s.kind == Stream::UNKNOWN) {
                    // A stream is sorted once, by its first packet. The length test comes before
                    // memcmp so that a short packet is not read past its end. Only the first
                    // Theora and the first Vorbis stream are used; a second one becomes OTHER and
                    // its packets are dropped.
                    if (!have_theora && op.bytes >= 7 && op.packet[0] == 0x80 &&
                        std::memcmp(op.packet + 1, "theora", 6) == 0) {
                        s.kind = Stream::THEORA;
                        have_theora = true;
                    } else if (!have_vorbis && vorbis_synthesis_idheader(&op)) {
                        s.kind = Stream::VORBIS;
                        have_vorbis = true;
                    } else {
                        s.kind = Stream::OTHER;
                    }
                }
                if (s.kind == Stream::THEORA) {
                    if (!theora_ready) {
                        // A positive result means a header was consumed, a negative one that it
                        // was bad, and 0 that the headers are over and this packet already holds
                        // picture data, so it must not be skipped.
                        int h = th_decode_headerin(&ti, &tc, &setup, &op);
                        if (h > 0) continue;
                        if (h < 0) {
                            problem = "bad Theora headers";
                            break;
                        }
                        theora_ready = true;  // h == 0: this is the first picture packet
                    }
                    // Copied because op.packet points into the stream's own buffer. Empty packets,
                    // which stand for a repeated picture in Theora, are kept too, so the index
                    // stays equal to the frame number.
                    packets.emplace_back(reinterpret_cast<const char*>(op.packet),
                                         size_t(op.bytes));
                } else if (s.kind == Stream::VORBIS) {
                    if (s.headers < 3) {
                        if (vorbis_synthesis_headerin(&vi, &vc, &op) != 0) {
                            problem = "bad Vorbis headers";
                            break;
                        }
                        ++s.headers;
                        continue;
                    }
                    vorbis_bytes.emplace_back(reinterpret_cast<const char*>(op.packet),
                                              size_t(op.bytes));
                    // Keeps the granule position and end mark, from which libvorbis trims the last
                    // block. Its packet pointer goes stale and is replaced only after the loop,
                    // because vorbis_bytes may still grow and move its strings. Both vectors share
                    // one index.
                    ogg_packet copy = op;
                    vorbis_data.push_back(copy);
                }
            }
        }
        for (auto& [k, s] : streams) ogg_stream_clear(&s.os);
        ogg_sync_clear(&oy);

        if (problem.empty() && !have_theora)
            problem = pages ? "no Theora picture" : "not an Ogg file";
        if (problem.empty() && !theora_ready) problem = "the picture headers are incomplete";
        if (problem.empty() && packets.empty()) problem = "the film has no frames";
        // open_bytes() divides by fps_denominator and length() by the frame rate, so zeros have to
        // be refused here.
        if (problem.empty() &&
            (ti.pic_width == 0 || ti.pic_height == 0 || ti.pic_width > MAX_FILM_SIDE ||
             ti.pic_height > MAX_FILM_SIDE || ti.fps_numerator == 0 || ti.fps_denominator == 0)) {
            problem = "unusable picture size or frame rate";
        }
        if (problem.empty()) {
            ctx = th_decode_alloc(&ti, setup);
            if (ctx == nullptr) problem = "the Theora decoder refused the film";
        }
        if (problem.empty() && have_vorbis) {
            // Vorbis packets point into the page buffers that are gone: use the copies.
            for (size_t i = 0; i < vorbis_data.size(); ++i) {
                vorbis_data[i].packet = reinterpret_cast<unsigned char*>(vorbis_bytes[i].data());
            }
            problem = decode_sound(vi, vorbis_data);
        }
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
        return problem;
    }

    // Decodes all packets into one interleaved buffer. Each block can yield samples in several
    // portions, and vorbis_synthesis_read() must report them as used or the inner loop would get
    // the same ones again. If nothing comes out, `sound` stays null and the film plays silently.
    std::string decode_sound(vorbis_info& vi, std::vector<ogg_packet>& data) {
        if (vi.channels < 1 || vi.channels > 2 || vi.rate <= 0) {
            return "the film's sound must be mono or stereo";
        }
        vorbis_dsp_state vd;
        vorbis_block vb;
        if (vorbis_synthesis_init(&vd, &vi) != 0) return "bad Vorbis sound";
        vorbis_block_init(&vd, &vb);
        std::vector<float> pcm;
        std::string problem;
        for (auto& op : data) {
            if (vorbis_synthesis(&vb, &op) != 0) continue;  // a packet we cannot use
            vorbis_synthesis_blockin(&vd, &vb);
            float** out;
            int n;
            while ((n = vorbis_synthesis_pcmout(&vd, &out)) > 0) {
                for (int i = 0; i < n; ++i) {
                    for (int c = 0; c < vi.channels; ++c) pcm.push_back(out[c][i]);
                }
                vorbis_synthesis_read(&vd, n);
            }
        }
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        if (!pcm.empty()) sound = AudioStream::from_samples(pcm, vi.channels, int(vi.rate));
        return problem;
    }
};

FilmPlayer::FilmPlayer(std::string name) : Node(std::move(name)) {}

FilmPlayer::~FilmPlayer() = default;

bool FilmPlayer::is_open() const {
    return dec_ != nullptr;
}

int FilmPlayer::frame_count() const {
    return dec_ ? int(dec_->packets.size()) : 0;
}

// The longer part decides: 48 pictures at 24 fps last 2.0 s, and with 2.5 s of sound the result is
// 2.5, the last picture staying up for the rest.
double FilmPlayer::length() const {
    if (!dec_ || fps_ <= 0.0) return 0.0;
    double pic = double(dec_->packets.size()) / fps_;
    double snd = dec_->sound ? dec_->sound->length() : 0.0;
    return std::max(pic, snd);
}

// Drops the decoder but leaves error_ set, so a later play() finds no film and ends on the next
// process().
bool FilmPlayer::fail(const std::string& label, const std::string& why) {
    error_ = why;
    log_error("Cannot play film %s: %s", label, why);
    dec_.reset();
    return false;
}

bool FilmPlayer::open(const std::string& path) {
    std::string bytes, err = "no asset library on this film's tree";
    AssetLibrary* lib = AssetLibrary::of(this);
    if (!lib || !lib->load_bytes(path, bytes, &err)) {
        close();
        label_ = path;
        return fail(path, err);
    }
    return open_bytes(std::move(bytes), path);
}

// stop() runs first, while the sound child is still attached. error_ is cleared here, so a caller
// that wants to report a failure must call fail() after close(), not before. texture_ stays and is
// updated by the next film.
void FilmPlayer::close() {
    stop();
    ended_ = false;
    end_pending_ = false;
    error_.clear();
    if (sound_ != nullptr) {
        remove_child(sound_);
        sound_ = nullptr;
    }
    dec_.reset();
    width_ = height_ = 0;
    fps_ = 0.0;
    image_ = Image();
}

// The old film is gone even when the new one fails to load. dec_ is set only after a full success,
// so is_open() never reports a half-read film.
bool FilmPlayer::open_bytes(std::string bytes, const std::string& label) {
    close();
    label_ = label;
    auto dec = std::make_unique<Decoder>();
    std::string why = dec->load(bytes);
    if (!why.empty()) return fail(label, why);
    dec_ = std::move(dec);
    width_ = int(dec_->ti.pic_width);
    height_ = int(dec_->ti.pic_height);
    fps_ = double(dec_->ti.fps_numerator) / double(dec_->ti.fps_denominator);
    image_ = Image(width_, height_, 0x000000ff);
    if (dec_->sound) {
        sound_ = add_child<AudioPlayer>("FilmSound");
        sound_->set_stream(dec_->sound);
        // volume_db_ outlives the film, so a volume set earlier, even with no film open, reaches
        // the new sound child.
        sound_->set_volume_db(volume_db_);
    }
    return true;
}

void FilmPlayer::play() {
    playing_ = false;
    paused_ = false;
    ended_ = false;
    end_pending_ = false;
    time_ = 0.0;
    shown_ = 0;
    next_packet_ = 0;
    if (!dec_) {
        end_pending_ = true;  // nothing to show: end at once, never a black wait
        return;
    }
    // Start from a fresh decoder so replays see the first key frame again.
    th_decode_free(dec_->ctx);
    dec_->ctx = th_decode_alloc(&dec_->ti, dec_->setup);
    // ctx is null at this point, so the Decoder destroyed by fail() does not free it a second
    // time.
    if (dec_->ctx == nullptr) {
        fail(label_, "the Theora decoder refused the film");
        end_pending_ = true;
        return;
    }
    playing_ = true;
    // The first picture is decoded right away, so frame() is filled before the first process() and
    // next_packet_ already stands at 1.
    if (!decode_next()) {
        playing_ = false;
        end_pending_ = true;  // ends on the next frame, like a film that failed to open
        return;
    }
    show_frame();
    if (sound_ != nullptr) sound_->play();
}

// Leaves the time, the last picture and ended_ as they are and emits nothing; a pending end is
// cancelled as well.
void FilmPlayer::stop() {
    playing_ = false;
    paused_ = false;
    end_pending_ = false;
    if (sound_ != nullptr) sound_->stop();
}

void FilmPlayer::set_paused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (sound_ != nullptr && playing_) sound_->set_stream_paused(paused);
}

void FilmPlayer::set_volume_db(float db) {
    volume_db_ = db;
    if (sound_ != nullptr) sound_->set_volume_db(db);
}

bool FilmPlayer::decode_next() {
    if (!dec_ || next_packet_ >= dec_->packets.size()) return false;
    std::string& p = dec_->packets[next_packet_];
    ogg_packet op{};
    op.packet = reinterpret_cast<unsigned char*>(p.data());
    op.bytes = long(p.size());
    op.b_o_s = 0;
    op.e_o_s = next_packet_ + 1 == dec_->packets.size();
    op.granulepos = -1;
    // The three Theora headers took numbers 0 to 2, so the first picture packet is number 3.
    op.packetno = ogg_int64_t(next_packet_ + 3);
    ogg_int64_t gp = 0;
    int r = th_decode_packetin(dec_->ctx, &op, &gp);
    // Moved on before the error test, so the log counts from 1: damage in packet 0 is reported as
    // frame 1.
    ++next_packet_;
    if (r < 0) {
        log_error("Cannot play film %s: frame %d is damaged", label_, int(next_packet_));
        error_ = "damaged frame";
        return false;
    }
    ++shown_;
    return true;
}

void FilmPlayer::show_frame() {
    th_ycbcr_buffer yuv;
    if (th_decode_ycbcr_out(dec_->ctx, yuv) != 0) return;
    const th_info& ti = dec_->ti;
    // Chroma subsampling follows from the plane sizes.
    const int sx = yuv[1].width < yuv[0].width ? 1 : 0;
    const int sy = yuv[1].height < yuv[0].height ? 1 : 0;
    // The visible picture may start inside the larger coded frame, so its offset is added before
    // chroma is looked up.
    const int px = int(ti.pic_x), py = int(ti.pic_y);
    for (int y = 0; y < height_; ++y) {
        const unsigned char* yr = yuv[0].data + (py + y) * yuv[0].stride;
        const unsigned char* ur = yuv[1].data + ((py + y) >> sy) * yuv[1].stride;
        const unsigned char* vr = yuv[2].data + ((py + y) >> sy) * yuv[2].stride;
        uint8_t* out = image_.at(0, y);
        for (int x = 0; x < width_; ++x) {
            // 16.16 fixed point, the reverse of studio range: luma 235 gives 219 × 76309 =
            // 16711671, which rounds to 255, and luma 16 gives 0. Values outside are clamped.
            int c = 76309 * (yr[px + x] - 16);
            int d = ur[(px + x) >> sx] - 128;
            int e = vr[(px + x) >> sx] - 128;
            out[0] = clamp8((c + 104597 * e + 32768) >> 16);
            out[1] = clamp8((c - 25675 * d - 53279 * e + 32768) >> 16);
            out[2] = clamp8((c + 132201 * d + 32768) >> 16);
            out[3] = 255;
            out += 4;
        }
    }
    if (gl_available()) {
        if (!texture_) {
            texture_ = make_texture(width_, height_, image_.pixels.data());
        } else {
            texture_->update(width_, height_, image_.pixels.data());
        }
    }
}

// The flags are reset before the signal goes out and nothing follows it, so a listener can call
// play() or open another film without its new state being overwritten. `was` keeps a film that is
// not running from emitting again.
void FilmPlayer::end() {
    bool was = playing_ || end_pending_;
    playing_ = false;
    paused_ = false;
    end_pending_ = false;
    ended_ = true;
    if (sound_ != nullptr) sound_->stop();
    if (was) finished.emit();
}

void FilmPlayer::process(double dt) {
    // Comes before the test of dec_, because after a failed start there may be no decoder at all.
    if (end_pending_) {
        end();
        return;
    }
    if (!playing_ || paused_ || !dec_) return;
    time_ += std::max(0.0, dt);
    // With a live mixer the sound is the clock, so a stalled frame cannot pull the picture
    // away from it.
    AudioEngine* mixer = AudioService::of(this);
    if (sound_ != nullptr && sound_->is_playing() && mixer &&
        mixer->mode() != AudioEngine::Mode::MANUAL) {
        double heard = sound_->playback_position();
        // Small differences are ignored so the picture does not jitter: at 2.00 s a sound position
        // of 1.95 changes nothing, while 1.90 sets the clock back. Pictures are never undone; the
        // current one then stays until the clock catches up.
        if (std::abs(heard - time_) > 0.08) time_ = heard;
    }
    const size_t total = dec_->packets.size();
    // The picture for time t is number floor(t × fps), counted from 0, so at 24 fps and 0.5 s the
    // first 13 packets are due.
    size_t due = std::min(total, size_t(std::floor(time_ * fps_)) + 1);
    bool fresh = false;
    // After a long frame each missed packet is still decoded, since Theora pictures build on
    // earlier ones. Only the colour conversion is saved, as it runs once for the newest.
    while (next_packet_ < due) {
        if (!decode_next()) {
            end();  // a damaged frame ends the film at once
            return;
        }
        fresh = true;
    }
    if (fresh) show_frame();
    if (time_ >= length()) end();
}

}  // namespace eng
