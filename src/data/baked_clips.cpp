/*
 * Packs baked animation clips into a byte string, reads them back and samples them at a time in
 * seconds. encode and decode must keep the same field order: the magic, the clips with their ids,
 * counts and floats, then the locals. For playback, sample_into asks locate for a frame and a
 * fraction, then blends that frame with the next.
 */
#include "data/baked_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace game::baked_clips {

namespace {

constexpr char MAGIC[8] = {'L', 'Z', 'C', 'L', 'I', 'P', 'S', '1'};
// Far above any clip we bake; keeps a damaged count from asking for gigabytes.
constexpr uint32_t MAX_COUNT = 1u << 20;

// The bytes keep the host's order, and Reader copies them back the same way, so writer and reader
// must agree on it.
void put_u32(std::string& out, uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
void put_f32(std::string& out, float v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
void put_text(std::string& out, const std::string& s) {
    put_u32(out, uint32_t(s.size()));
    out += s;
}

// A failed read clears ok for good, and later reads return zero or empty text without moving on.
// decode can thus read several fields and check ok once. at never passes the end, so in.size() -
// at cannot wrap.
struct Reader {
    const std::string& in;
    size_t at = 0;
    bool ok = true;
    uint32_t u32() {
        if (!ok || in.size() - at < 4) return ok = false, 0;
        uint32_t v;
        std::memcpy(&v, in.data() + at, 4);
        at += 4;
        return v;
    }
    float f32() {
        if (!ok || in.size() - at < 4) return ok = false, 0.0f;
        float v;
        std::memcpy(&v, in.data() + at, 4);
        at += 4;
        return v;
    }
    std::string text() {
        uint32_t n = u32();
        if (!ok || n > MAX_COUNT || in.size() - at < n) return ok = false, std::string();
        std::string s = in.substr(at, n);
        at += n;
        return s;
    }
};

bool fail(std::string* err, const char* why) {
    if (err) *err = why;
    return false;
}

}  // namespace

std::string encode(const BakedClipSet& set) {
    std::string out(MAGIC, sizeof MAGIC);
    put_text(out, "clips");
    put_u32(out, uint32_t(set.clips.size()));
    for (const auto& [id, clip] : set.clips) {
        put_text(out, id);
        // The header stores the counts once per clip, so the first frame decides them. A shorter
        // frame is padded with default transforms and zeros, and a longer one is cut.
        const size_t nx = clip.empty() ? 0 : clip.front().xforms.size();
        const size_t nr = clip.empty() ? 0 : clip.front().reals.size();
        put_u32(out, uint32_t(clip.size()));
        put_u32(out, uint32_t(nx));
        put_u32(out, uint32_t(nr));
        for (const BakedFrame& f : clip) {
            for (size_t i = 0; i < nx; ++i) {
                const eng::Transform3D& t = i < f.xforms.size() ? f.xforms[i] : eng::Transform3D();
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 3; ++r) put_f32(out, t.basis[c][r]);
                for (int c = 0; c < 3; ++c) put_f32(out, t.origin[c]);
            }
            for (size_t i = 0; i < nr; ++i) put_f32(out, i < f.reals.size() ? f.reals[i] : 0.0f);
        }
    }
    put_text(out, "locals");
    put_u32(out, uint32_t(set.locals.size()));
    for (const std::string& n : set.locals) put_text(out, n);
    return out;
}

// Fills a local set and moves it to out only after the last check, so a failure leaves out as it
// was.
bool decode(const std::string& bytes, BakedClipSet& out, std::string* err) {
    if (bytes.size() < sizeof MAGIC || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0)
        return fail(err, "not a clip resource");
    Reader r{bytes, sizeof MAGIC};
    BakedClipSet set;
    if (r.text() != "clips") return fail(err, "no clips");
    const uint32_t clips = r.u32();
    if (!r.ok || clips > MAX_COUNT) return fail(err, "bad clip count");
    for (uint32_t c = 0; c < clips; ++c) {
        std::string id = r.text();
        const uint32_t n = r.u32(), nx = r.u32(), nr = r.u32();
        if (!r.ok || n > MAX_COUNT || nx > 4096 || nr > 4096) return fail(err, "bad clip header");
        // Every frame's floats must be there before any is read.
        const uint64_t need = uint64_t(n) * (uint64_t(nx) * 12 + nr) * 4;
        // A transform takes 12 floats, so 100 frames of 2 transforms and 1 real need 100 * 25 * 4
        // = 10000 bytes. The limits above keep the product well inside 64 bits.
        if (need > bytes.size() - r.at) return fail(err, "clip cut short");
        BakedClip clip(n);
        for (BakedFrame& f : clip) {
            f.xforms.resize(nx);
            f.reals.resize(nr);
            for (eng::Transform3D& t : f.xforms) {
                for (int col = 0; col < 3; ++col)
                    for (int row = 0; row < 3; ++row) t.basis[col][row] = r.f32();
                for (int i = 0; i < 3; ++i) t.origin[i] = r.f32();
            }
            for (float& v : f.reals) v = r.f32();
        }
        // A repeated id replaces the earlier clip.
        set.clips[id] = std::move(clip);
    }
    if (r.text() != "locals") return fail(err, "no locals");
    const uint32_t locals = r.u32();
    if (!r.ok || locals > MAX_COUNT) return fail(err, "bad locals count");
    for (uint32_t i = 0; i < locals; ++i) set.locals.push_back(r.text());
    if (!r.ok) return fail(err, "locals cut short");
    if (r.at != bytes.size()) return fail(err, "trailing bytes");
    out = std::move(set);
    return true;
}

// Frames of unequal size blend only the entries both have. Since out is resized in place, passing
// the same one each time can reuse its storage.
void blend_into(const BakedFrame& a, const BakedFrame& b, float f, BakedFrame& out) {
    const size_t nx = std::min(a.xforms.size(), b.xforms.size());
    const size_t nr = std::min(a.reals.size(), b.reals.size());
    out.xforms.resize(nx);
    out.reals.resize(nr);
    for (size_t i = 0; i < nx; ++i) out.xforms[i] = a.xforms[i].interpolate_with(b.xforms[i], f);
    for (size_t i = 0; i < nr; ++i) out.reals[i] = a.reals[i] + (b.reals[i] - a.reals[i]) * f;
}

BakedFrame blend(const BakedFrame& a, const BakedFrame& b, float f) {
    BakedFrame out;
    blend_into(a, b, f, out);
    return out;
}

void locate(size_t frames, double seconds, size_t& index, float& fraction) {
    if (frames == 0) {
        index = 0;
        fraction = 0.0f;
        return;
    }
    double at = std::isfinite(seconds) ? std::clamp(FPS * seconds, 0.0, double(frames - 1)) : 0.0;
    // 60 × 3.25 s lands a hair under 195 in floating point; a clip time is never meant to
    // fall between frames by less than a millionth of one.
    double whole = std::floor(at + 1e-6);
    if (whole > double(frames - 1)) whole = double(frames - 1);
    index = size_t(whole);
    // whole can exceed at by up to a millionth, so the difference is kept from going negative.
    fraction = float(std::max(0.0, at - whole));
}

void sample_into(const BakedClip& clip, double seconds, BakedFrame& out) {
    if (clip.empty()) {
        out.xforms.clear();
        out.reals.clear();
        return;
    }
    size_t i;
    float f;
    locate(clip.size(), seconds, i, f);
    // On the last frame the neighbour is that frame itself, which keeps the index in range.
    blend_into(clip[i], clip[std::min(i + 1, clip.size() - 1)], f, out);
}

BakedFrame sample(const BakedClip& clip, double seconds) {
    BakedFrame out;
    sample_into(clip, seconds, out);
    return out;
}

}  // namespace game::baked_clips
