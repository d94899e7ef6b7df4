/*
 * Turns WAV or Ogg Vorbis bytes, or float samples, into interleaved 16-bit PCM, and writes that
 * PCM back out in either format. The parsers check sizes and limits while reading and give a
 * stream only on success. Loop settings sit beside the shared samples, and the OpenAL buffer is
 * built from both on demand, so changing the loop drops the cached buffer.
 */
#include "engine/audio/audio_stream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_engine.h"

namespace eng {

namespace {

// Guards against absurd headers: two hours of stereo at 48 kHz.
constexpr int64_t MAX_FRAMES = int64_t(48000) * 7200;

// Assembling from single bytes gives the little-endian value on any host and needs no alignment.
// The caller must make sure four bytes are there.
uint32_t rd32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t rd16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

std::shared_ptr<AudioStream> fail(std::string* err, const std::string& why) {
    if (err) *err = why;
    return nullptr;
}

// A read cursor over borrowed bytes. pos never passes data.size(), which keeps the subtraction in
// mem_read from wrapping.
struct MemFile {
    std::string_view data;
    size_t pos = 0;
};

// Follows fread: only whole items are copied and the item count is returned. With 10 bytes left,
// size 4 and n 3, it copies 8 bytes and returns 2.
size_t mem_read(void* ptr, size_t size, size_t n, void* src) {
    auto* f = static_cast<MemFile*>(src);
    if (size == 0) return 0;
    size_t want = size * n;
    size_t left = f->data.size() - f->pos;
    size_t got = std::min(want, left) / size * size;
    std::memcpy(ptr, f->data.data() + f->pos, got);
    f->pos += got;
    return got / size;
}

int mem_seek(void* src, ogg_int64_t off, int whence) {
    auto* f = static_cast<MemFile*>(src);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? int64_t(f->pos)
                                        : int64_t(f->data.size());
    int64_t to = base + off;
    // Landing exactly on the end is allowed, since vorbisfile seeks there to learn the stream's
    // size. A refused seek leaves pos as it was.
    if (to < 0 || to > int64_t(f->data.size())) return -1;
    f->pos = size_t(to);
    return 0;
}

long mem_tell(void* src) {
    return long(static_cast<MemFile*>(src)->pos);
}

}  // namespace

AudioStream::AudioStream(std::shared_ptr<const PcmData> pcm) : pcm_(std::move(pcm)) {}

// Walks the RIFF chunks, remembering format and data wherever they appear, and validates only
// after the walk, so unknown chunks are skipped and chunk order does not matter.
std::shared_ptr<AudioStream> AudioStream::from_wav(std::string_view bytes, std::string* err) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        return fail(err, "not a RIFF/WAVE file");
    }
    size_t pos = 12;
    int channels = 0, rate = 0, bits = 0, format = 0;
    const unsigned char* data = nullptr;
    size_t data_len = 0;
    while (pos + 8 <= n) {
        const unsigned char* ck = p + pos;
        size_t len = rd32(ck + 4);
        size_t body = pos + 8;
        size_t avail = n - body;
        if (std::memcmp(ck, "fmt ", 4) == 0) {
            if (len < 16 || len > avail) return fail(err, "truncated WAV format chunk");
            format = rd16(ck + 8);
            channels = rd16(ck + 10);
            rate = int(rd32(ck + 12));
            bits = rd16(ck + 22);
            // The extensible form keeps the real format code in the first two bytes of its
            // subformat GUID, 24 bytes into the chunk body.
            if (format == 0xFFFE && len >= 40) format = rd16(ck + 8 + 24);  // extensible
        } else if (std::memcmp(ck, "data", 4) == 0) {
            data = ck + 8;
            data_len = std::min(len, avail);  // a short last chunk keeps what is there
        }
        // Stops before pos would move past the end of the bytes.
        if (len > avail) break;
        // RIFF pads odd chunks to an even length, so a chunk of 5 bytes is followed by one pad
        // byte and the next header starts 6 bytes after the body.
        pos = body + len + (len & 1);
    }
    if (format == 0) return fail(err, "WAV file without a format chunk");
    if (format != 1) return fail(err, "WAV file is not PCM");
    if (bits != 16) return fail(err, "WAV file is not 16-bit");
    if (channels != 1 && channels != 2) return fail(err, "WAV file must be mono or stereo");
    // A rate too big for int turns negative in the cast above and is refused here as well.
    if (rate < 1000 || rate > 384000) return fail(err, "WAV sample rate out of range");
    if (data == nullptr) return fail(err, "WAV file without a data chunk");
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = channels;
    pcm->rate = rate;
    // Rounds down to whole frames: 10 bytes of stereo are 5 samples, of which 4 are kept, making 2
    // frames.
    size_t count = data_len / 2 / size_t(channels) * size_t(channels);
    if (int64_t(count / size_t(channels)) > MAX_FRAMES) return fail(err, "WAV file too long");
    pcm->samples.resize(count);
    for (size_t i = 0; i < count; ++i) pcm->samples[i] = int16_t(rd16(data + 2 * i));
    return std::make_shared<AudioStream>(pcm);
}

// Decodes the whole stream up front through the in-memory callbacks. Once the open has succeeded,
// each way out must call ov_clear.
std::shared_ptr<AudioStream> AudioStream::from_ogg(std::string_view bytes, std::string* err) {
    MemFile file{bytes, 0};
    // The null entry is the close callback: the bytes belong to the caller and the cursor lives on
    // this stack frame, so there is nothing to close.
    ov_callbacks cb{mem_read, mem_seek, nullptr, mem_tell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, cb) != 0) {
        return fail(err, "not an Ogg Vorbis stream");
    }
    vorbis_info* info = ov_info(&vf, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2) {
        ov_clear(&vf);
        return fail(err, "Ogg Vorbis stream must be mono or stereo");
    }
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = info->channels;
    pcm->rate = int(info->rate);
    // Used only to reserve memory. It can be negative on error, and the loop below enforces the
    // length limit on what was really decoded.
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0 && total <= MAX_FRAMES)
        pcm->samples.reserve(size_t(total) * size_t(info->channels));
    char buf[16384];
    int section = 0;
    for (;;) {
        // Asks for little-endian, 2-byte, signed samples. The result is a byte count, 0 at the end
        // and negative on error, and may be less than the buffer holds.
        long got = ov_read(&vf, buf, sizeof(buf), 0, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the data; keep going
        if (got < 0) {
            ov_clear(&vf);
            return fail(err, "corrupt Ogg Vorbis data");
        }
        // Chained Ogg streams carry separate headers for each section, so the channel count is
        // checked after each read; a change would break the interleaving.
        vorbis_info* cur = ov_info(&vf, section);
        if (cur == nullptr || cur->channels != pcm->channels) {
            ov_clear(&vf);
            return fail(err, "Ogg Vorbis stream changes its channel count");
        }
        size_t count = size_t(got) / 2;
        size_t old = pcm->samples.size();
        pcm->samples.resize(old + count);
        std::memcpy(pcm->samples.data() + old, buf, count * 2);
        if (pcm->frames() > MAX_FRAMES) {
            ov_clear(&vf);
            return fail(err, "Ogg Vorbis stream too long");
        }
    }
    ov_clear(&vf);
    return std::make_shared<AudioStream>(pcm);
}

std::shared_ptr<AudioStream> AudioStream::from_bytes(std::string_view bytes, std::string* err) {
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return from_ogg(bytes, err);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "RIFF") return from_wav(bytes, err);
    return fail(err, "unknown sound format (WAV or Ogg Vorbis expected)");
}

// Any channel count other than 2 is treated as mono, rates below 1000 are raised to 1000, and
// samples that do not fill a last frame are dropped.
std::shared_ptr<AudioStream> AudioStream::from_samples(const std::vector<float>& samples,
                                                       int channels, int rate) {
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = channels == 2 ? 2 : 1;
    pcm->rate = std::max(1000, rate);
    size_t count = samples.size() / size_t(pcm->channels) * size_t(pcm->channels);
    pcm->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // NaN and infinities become silence, because clamp would pass a NaN on to lround. Scaling
        // by 32767 keeps 1.0 within int16_t; 0.5 becomes 16384.
        float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        pcm->samples[i] = int16_t(std::lround(v * 32767.0f));
    }
    return std::make_shared<AudioStream>(pcm);
}

// Shares the samples but not the device buffer, since that buffer may carry loop points of its
// own.
std::shared_ptr<AudioStream> AudioStream::copy() const {
    auto s = std::make_shared<AudioStream>(pcm_);
    s->loop_ = loop_;
    s->loop_begin_ = loop_begin_;
    s->loop_end_ = loop_end_;
    return s;
}

// loop_end_ stays 0 for "to the end". On 1000 frames, begin 600 with end 500 is stored as 600 and
// 0, so it loops 600 to 1000.
void AudioStream::set_loop(Loop mode, int64_t begin_frame, int64_t end_frame) {
    int64_t n = frames();
    int64_t b = std::clamp<int64_t>(begin_frame, 0, std::max<int64_t>(n - 1, 0));
    int64_t e = end_frame <= 0 ? 0 : std::min(end_frame, n);
    if (e != 0 && e <= b) e = 0;  // an empty region loops the whole tail instead
    // Compares the clamped values, so repeating a setting keeps the buffer already uploaded.
    if (mode == loop_ && b == loop_begin_ && e == loop_end_) return;
    loop_ = mode;
    loop_begin_ = b;
    loop_end_ = e;
    buffer_.reset();  // players that hold the old buffer keep it until they restart
}

int64_t AudioStream::loop_end() const {
    return loop_end_ > 0 ? loop_end_ : frames();
}

double AudioStream::length() const {
    if (!pcm_ || pcm_->rate <= 0) return 0.0;
    return double(pcm_->frames()) / pcm_->rate;
}

std::shared_ptr<AlBuffer> AudioStream::device_buffer(const AudioEngine& engine) const {
    // A buffer made by another engine is not reused; the cache holds one buffer, for the latest
    // engine that asked.
    if (buffer_ && buffer_->made_by(engine)) return buffer_;
    buffer_.reset();
    if (!pcm_ || pcm_->frames() == 0) return nullptr;
    if (!engine.has_mixer()) return nullptr;
    // Clears any older error, so that the check after alGenBuffers reports only that call.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    ALenum fmt = pcm_->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, fmt, pcm_->samples.data(), ALsizei(pcm_->samples.size() * sizeof(int16_t)),
                 pcm_->rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return nullptr;
    }
    // Loop points are set while the buffer is new and on no source, as the extension refuses them
    // on a buffer in use. A whole-stream loop needs none.
    if (loop_ == Loop::FORWARD && (loop_begin_ > 0 || loop_end_ > 0)) {
        ALint pts[2] = {ALint(loop_begin_), ALint(loop_end())};
        alBufferiv(id, AL_LOOP_POINTS_SOFT, pts);
        alGetError();  // without the extension the whole stream loops
    }
    buffer_ = std::make_shared<AlBuffer>(id, engine.weak_from_this());
    return buffer_;
}

// Without samples this still gives a valid 44-byte header with an empty data chunk.
std::string AudioStream::to_wav() const {
    std::string out;
    const size_t bytes = pcm_ ? pcm_->samples.size() * 2 : 0;
    const int ch = pcm_ ? pcm_->channels : 1;
    const int rate = pcm_ ? pcm_->rate : 48000;
    out += "RIFF";
    // The RIFF size counts what follows this field: 4 for WAVE, 24 for the format chunk and 8 for
    // the data header, plus the samples. 100 stereo frames give 436.
    put32(out, uint32_t(36 + bytes));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, uint16_t(ch));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * ch * 2));
    put16(out, uint16_t(ch * 2));
    put16(out, 16);
    out += "data";
    put32(out, uint32_t(bytes));
    if (pcm_) {
        for (int16_t s : pcm_->samples) put16(out, uint16_t(s));
    }
    return out;
}

std::string AudioStream::to_ogg(float quality) const {
    if (!pcm_ || pcm_->frames() == 0) return "";
    const int ch = pcm_->channels;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, ch, pcm_->rate, std::clamp(quality, -0.1f, 1.0f)) != 0) {
        vorbis_info_clear(&vi);
        return "";
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4c5a0003);
    std::string out;
    ogg_page og;
    auto put_page = [&] {
        out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    };
    ogg_packet h[3];
    vorbis_analysis_headerout(&vd, &vc, &h[0], &h[1], &h[2]);
    // The three header packets go first and are flushed, so that audio data begins on a fresh page
    // as Vorbis requires.
    for (auto& p : h) ogg_stream_packetin(&os, &p);
    while (ogg_stream_flush(&os, &og)) put_page();
    const int64_t total = pcm_->frames();
    int64_t done = 0;
    bool eos = false;
    while (!eos) {
        // Feeds blocks of at most 4096 frames. 10000 frames go in as 4096, 4096 and 1808, then a
        // pass with n at 0 ends the stream.
        int64_t n = std::min<int64_t>(4096, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (int64_t i = 0; i < n; ++i) {
                for (int c = 0; c < ch; ++c) {
                    // The encoder wants one float array per channel, so the interleaved samples
                    // are split here.
                    buf[c][i] = pcm_->samples[size_t((done + i) * ch + c)] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        // One write may complete several blocks or none, so each layer is drained in turn: blocks,
        // then packets, then full pages.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    put_page();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // After the final pass, flush pushes out a partly filled page that pageout would hold
        // back.
        if (n <= 0) {
            while (ogg_stream_flush(&os, &og)) put_page();
            eos = true;
        }
    }
    // Torn down in reverse order of setup, because the block refers to the dsp state and that
    // refers to the info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace eng
