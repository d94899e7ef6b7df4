/*
 * Decides which diary pages may hold a group photo, who is in it and what its scene is, and keeps
 * the photo as base64 JPEG text inside the story's JSON state. A new photo passes through keep to
 * keep_in, which checks the page, the people and the image expected to be there, then resizes,
 * encodes and stores it before keep asks for a save. On the way back, valid checks a stored set
 * from its JPEG headers without decoding pixels, while decode_image and undecodable run the full
 * decoder. Apart from the decoding helpers, which share an atomic counter for the length of one
 * call, the code holds no state of its own: answers are worked out from the JSON passed in.
 */
#include "volume_two/diary_photos.h"

#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <set>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/record_checks.h"
#include "engine/core/crypto.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game::DiaryPhotos {

namespace {

using RecordChecks::at;

template <typename List, typename Get>
bool has_id(const List& list, std::string_view id, Get get) {
    return std::any_of(list.begin(), list.end(), [&](const auto& row) { return get(row) == id; });
}

// The range from tab to carriage return covers the five ASCII control blanks. Unlike the C
// library's isspace this ignores the locale and can run at compile time, which char_classes needs.
constexpr bool is_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

enum CharClass : unsigned char { BAD, DATA, SPACE, PAD };

// Builds the 256-entry table at compile time. Indexing needs an unsigned byte: a plain char from
// 0x80 up may be negative and would index before the table.
constexpr std::array<CharClass, 256> char_classes() {
    std::array<CharClass, 256> t{};
    for (int c = 0; c < 256; ++c) {
        bool data = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '/';
        t[c] = data ? DATA : c == '=' ? PAD : is_space(static_cast<unsigned char>(c)) ? SPACE : BAD;
    }
    return t;
}

#if defined(__SSE2__)
// Whether all 16 characters from p are base64 data (no whitespace, padding or anything else).
bool sixteen_data(const char* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed compares: bytes from 0x80 are negative and fall outside every range.
    auto in = [&](char lo, char hi) {
        // SSE2 is used here through strict compares, so each bound is widened by one: 'A' to 'Z'
        // becomes above '@' and below '['.
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
    };
    // '/' sits directly before '0' in ASCII, so one range covers it and the ten digits; '+' stands
    // apart and needs its own equality test.
    __m128i ok = _mm_or_si128(_mm_or_si128(in('A', 'Z'), in('a', 'z')),
                              _mm_or_si128(in('/', '9'), _mm_cmpeq_epi8(v, _mm_set1_epi8('+'))));
    // The mask has one bit per byte, so 0xFFFF means that all sixteen passed.
    return _mm_movemask_epi8(ok) == 0xFFFF;
}
#endif

// The form eng::base64_decode accepts: whitespace anywhere, then groups of four characters
// with at most two '=' at the very end. `clean` is the number of characters besides
// whitespace. A photo is a few hundred thousand characters, so runs of plain data are checked
// sixteen at a time and the rest by a table lookup per character.
bool well_formed_base64(std::string_view text, size_t& clean) {
    static constexpr std::array<CharClass, 256> CLASSES = char_classes();
    size_t pad = 0;
    size_t spaces = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
#if defined(__SSE2__)
        // Once an '=' has been seen the fast path stays off, because it would skip over data
        // characters that must be refused after padding.
        if (pad == 0) {
            while (end - p >= 16 && sixteen_data(p)) p += 16;
            // The fast run can end exactly at the end of the text, and the lookup below would then
            // read one character too far.
            if (p == end) break;
        }
#endif
        CharClass k = CLASSES[static_cast<unsigned char>(*p++)];
        if (k == DATA) {
            // Data after padding is refused, so "QQ==QQ==" fails even though its length is a
            // multiple of four. Whitespace after padding is still accepted.
            if (pad > 0) return false;
        } else if (k == SPACE) {
            ++spaces;
        } else if (k == PAD) {
            ++pad;
        } else {
            return false;
        }
    }
    // Padding counts as part of clean: "QUI=" gives 4, with one pad. Empty or all-blank text gives
    // 0 and passes the test below, which is why callers also refuse a clean count of zero.
    clean = text.size() - spaces;
    return clean % 4 == 0 && pad <= 2;
}

// The shortest start of the text that holds `want` characters besides whitespace (want is a
// multiple of four and below the total, so the start never reaches the padding).
std::string_view base64_prefix(std::string_view text, size_t want) {
    size_t seen = 0;
    size_t i = 0;
    while (i < text.size() && seen < want) {
        if (!is_space(static_cast<unsigned char>(text[i]))) ++seen;
        ++i;
    }
    return text.substr(0, i);
}

// The size in a JPEG header; the image itself is never decoded. Handed a start that ends
// before the frame header, the reader says yes and leaves the size alone: that is no size.
bool jpeg_size(const std::string& bytes, int& width, int& height) {
    // Zeroed first so that a header call which succeeds without setting a size fails the
    // positive-size test at the end.
    width = 0;
    height = 0;
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    int subsampling = 0, colorspace = 0;
    int rc = tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<unsigned long>(bytes.size()), &width, &height,
                                 &subsampling, &colorspace);
    tjDestroy(handle);
    return rc == 0 && width > 0 && height > 0;
}

}  // namespace

bool is_key(std::string_view key) {
    return std::find(KEYS.begin(), KEYS.end(), key) != KEYS.end();
}

bool is_person(std::string_view id) {
    return has_id(PEOPLE, id, [](const Person& p) { return std::string_view(p.id); });
}

bool is_scene(std::string_view id) {
    return has_id(SCENES, id, [](const Scene& s) { return std::string_view(s.id); });
}

bool image_fits(std::string_view base64_text) {
    // The whole text must be well-formed base64, but only its start is decoded: a photo's
    // header sits in its first few hundred bytes, and decoding 14 whole photos on every load
    // would cost more than the rest of the save.
    size_t clean = 0;
    if (!well_formed_base64(base64_text, clean) || clean == 0) return false;
    // Each want is a multiple of four, so a prefix holds whole base64 groups and decodes on its
    // own. 4096 characters give 3072 bytes; if the frame header lies further in, the start grows
    // eightfold. A text of 100000 characters is tried at 4096, then 32768, then whole.
    for (size_t want = 4096;; want *= 8) {
        bool all = want >= clean;
        std::string_view part = all ? base64_text : base64_prefix(base64_text, want);
        std::optional<std::string> bytes = eng::base64_decode(part);
        if (!bytes || bytes->empty()) return false;
        int width = 0, height = 0;
        if (jpeg_size(*bytes, width, height)) {
            // The first size found settles the matter: a picture of any other size is refused
            // without reading further.
            return width == IMAGE_WIDTH && height == IMAGE_HEIGHT;
        }
        // The whole text was tried and gave no size. This also ends the loop, since want only
        // grows until it reaches clean.
        if (all) return false;
    }
}

// Pose, scene and version may be absent but must be valid when present; day, people and image get
// no such exemption. The image comes last because it is the costliest check. This does not compare
// the people with the story; keep_in does that when a photo is taken.
bool valid_record(const json& record) {
    using RecordChecks::whole;
    if (!record.is_object()) return false;
    if (record.contains("pose") && !whole(record["pose"], 0, 2)) return false;
    if (record.contains("scene")) {
        const json& scene = record["scene"];
        if (!scene.is_string() || !is_scene(scene.get_ref<const std::string&>())) return false;
    }
    if (record.contains("version") && !whole(record["version"], VERSION, VERSION)) return false;
    if (!whole(at(record, "day"), 0, MAX_DAY)) return false;
    const json& people = at(record, "people");
    if (!people.is_array() || people.empty() || people.size() > PEOPLE.size()) return false;
    std::set<std::string> seen;
    for (const auto& p : people) {
        if (!p.is_string() || !is_person(p.get_ref<const std::string&>())) return false;
        // insert reports false for an id already in the set, so a person listed twice makes the
        // record invalid.
        if (!seen.insert(p.get<std::string>()).second) return false;
    }
    const json& image = at(record, "image");
    if (!image.is_string()) return false;
    const std::string& text = image.get_ref<const std::string&>();
    // Base64 is plain ASCII, so bytes are characters here; anything else fails the decode.
    if (text.size() < MIN_IMAGE_CHARS || text.size() > MAX_IMAGE_CHARS) return false;
    return image_fits(text);
}

// An empty object is valid, meaning no photos yet. One bad key or record fails the whole set.
bool valid(const json& value) {
    if (!value.is_object() || value.size() > KEYS.size()) return false;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!is_key(it.key()) || !valid_record(it.value())) return false;
    }
    return true;
}

namespace {

// Returns a reference into state, so the result must not outlive it.
const json& side_story(const json& state, std::string_view person) {
    return at(at(at(state, "islanders"), "people"), person);
}

// A value that is not a string reads as empty text, so callers can compare it without checking its
// type first.
std::string text_at(const json& v, std::string_view key) {
    const json& t = at(v, key);
    return t.is_string() ? t.get<std::string>() : std::string();
}

int chapters_written(const json& state) {
    return int(RecordChecks::to_int(at(state, "chapter"), 0, 8, 0));
}

// The number of a plain "main_N" key, 0 for anything else.
int main_index(std::string_view key) {
    // The exact length rules out keys such as "main_12", and the digit test rules out "main_0" and
    // "main_8".
    if (key.size() != 6 || key.substr(0, 5) != "main_") return 0;
    const char c = key[5];
    return c >= '1' && c <= '7' ? c - '0' : 0;
}

// Main pages map to their person through MAIN, indexed from 1; any other key is returned
// unchanged, since a side story's key is its person's id. The view may point into key, so key must
// outlive it.
std::string_view person_of(std::string_view key) {
    const int n = main_index(key);
    return n > 0 ? MAIN[size_t(n)] : key;
}

}  // namespace

std::string_view scene_title(std::string_view scene) {
    for (const Scene& s : SCENES)
        if (scene == s.id) return s.title;
    return {};
}

std::string_view person_name(std::string_view id) {
    for (const Person& p : PEOPLE)
        if (id == p.id) return p.name;
    return {};
}

// An unknown id gives -1, which callers must check before using the result as a model number.
int person_model(std::string_view id) {
    for (const Person& p : PEOPLE)
        if (id == p.id) return p.model;
    return -1;
}

// Each kind of page has its own test of when it is finished. The order matters: is_key comes
// first, and the special keys return before the last line, which takes whatever remains as a side
// story.
bool eligible(const json& state, std::string_view key) {
    if (!state.is_object() || !is_key(key)) return false;
    const int chapter = chapters_written(state);
    // The count must be past the page's own number: "main_3" needs at least 4 chapters, and
    // "main_7" needs 8, the top of the range chapters_written asks for.
    if (const int n = main_index(key); n > 0) return chapter > n;
    if (key == "corn") return text_at(at(state, "corn_story"), "node") == "complete";
    if (key == "volume_two") {
        const json& v = at(state, "volume_two");
        const std::string order = text_at(v, "order");
        return chapter >= 8 && text_at(v, "voyage") == "ended" &&
               (order == "one" || order == "two" || order == "cancelled");
    }
    return RecordChecks::is_true(at(side_story(state, key), "completed"));
}

// The order of the result is part of the contract, because keep_in compares the list element by
// element. Dinner guests therefore follow the order of PEOPLE, not the order in the saved state.
std::vector<std::string> participants(const json& state, std::string_view key) {
    if (key == "main_7") {
        const json& dinner = at(state, "dinner");
        if (text_at(dinner, "phase") == "legacy") return {"corn"};
        const json& guests = at(dinner, "guests");
        std::vector<std::string> out;
        for (const Person& p : PEOPLE) {
            // These two join the dinner photo whatever guests says; the others need a true entry
            // under their id.
            const bool always = std::string_view(p.id) == "corn" || std::string_view(p.id) == "lin";
            if (always || RecordChecks::is_true(at(guests, p.id))) out.push_back(p.id);
        }
        return out;
    }
    if (key == "volume_two") {
        const json& v = at(state, "volume_two");
        // Either the goodbye flag or at least one counted cast puts corn in the picture.
        const bool corn = RecordChecks::is_true(at(v, "goodbye")) ||
                          RecordChecks::to_int(at(v, "npc_casts"), 0, 9999999, 0) > 0;
        if (corn) return {"corn", "lin"};
        return {"lin"};
    }
    return {std::string(person_of(key))};
}

// Works out the scene from the key and the story's choices. The branch is left at its default for
// "main_7", whose meal depends on whether any fish was served.
PhotoContext context(const json& state, std::string_view key) {
    PhotoContext c;
    const std::string_view person = person_of(key);
    const json& side = side_story(state, person);
    const std::string branch = text_at(side, "branch");
    if (key == "main_7") {
        c.scene = "home_meal";
        const json& fish = at(at(state, "dinner"), "fish");
        c.meal = fish.is_array() && !fish.empty() ? "fish" : "simple";
    } else if (key == "main_3" || key == "lin") {
        c.scene = "meal";
        c.branch = branch;
        c.meal = branch == "A" ? "soup" : branch == "B" ? "split" : branch == "C" ? "eggs" : "simple";
        // This overrides the branch's meal for the "lin" page alone: with branch "B" and next_meal
        // true it shows "soup", while "main_3" in the same state still shows "split".
        if (key == "lin" && RecordChecks::is_true(at(at(side, "facts"), "next_meal"))) c.meal = "soup";
    } else {
        // The person gives a first choice of scene, and the key tests below may replace it. They
        // must stay after this assignment or the person's scene would win.
        c.scene = person == "copper" ? "workshop"
                  : person == "awi"  ? "nets"
                  : person == "post" ? "post"
                  : person == "mei"  ? "gallery"
                                     : "harbor";
        if (key == "main_2") c.scene = "market";
        if (key == "main_5") c.scene = "letter";
        if (key == "main_6") c.scene = "lighthouse";
        if (key == "volume_two") c.scene = "voyage";
        c.branch = branch;
    }
    c.title = std::string(scene_title(c.scene));
    return c;
}

// Returns a copy, so it stays good after state changes; a page without a record gives an empty
// object.
json record(const json& state, std::string_view key) {
    const json& r = at(at(state, "diary_photos"), key);
    return r.is_object() ? r : json::object();
}

// Joins the names with "、" and adds the day, as in 与A、B · 第12天 for two people on day 12. Entries
// that are not strings are skipped.
std::string caption(const json& data) {
    std::string names;
    const json& people = at(data, "people");
    if (people.is_array())
        for (const json& p : people) {
            if (!p.is_string()) continue;
            if (!names.empty()) names += "、";
            names += std::string(person_name(p.get_ref<const std::string&>()));
        }
    const int64_t day = RecordChecks::to_int(at(data, "day"), 0, int64_t(MAX_DAY), 0);
    return "与" + names + " · 第" + std::to_string(day) + "天";
}

bool decode_image(std::string_view base64_text, eng::Image& out) {
    // Cleared before any check, so a failed decode leaves no earlier picture in out.
    out = eng::Image();
    if (base64_text.size() < MIN_IMAGE_CHARS || base64_text.size() > MAX_IMAGE_CHARS) return false;
    size_t clean = 0;
    if (!well_formed_base64(base64_text, clean) || clean == 0) return false;
    std::optional<std::string> bytes = eng::base64_decode(base64_text);
    if (!bytes || bytes->empty()) return false;
    int width = 0, height = 0;
    // The header alone says what the buffer would hold: nothing is allocated for a picture of
    // another size, whatever the file claims.
    if (!jpeg_size(*bytes, width, height) || width != IMAGE_WIDTH || height != IMAGE_HEIGHT)
        return false;
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    // The decoder writes straight into this buffer as RGBA, with a pitch of 0 meaning rows packed
    // without gaps. The size check above is what makes the buffer fit the picture.
    eng::Image img(IMAGE_WIDTH, IMAGE_HEIGHT);
    // Warnings (a cut or damaged stream) count as errors too: such a photo is not shown.
    const int rc = tjDecompress2(handle, reinterpret_cast<const unsigned char*>(bytes->data()),
                                 static_cast<unsigned long>(bytes->size()), img.pixels.data(),
                                 IMAGE_WIDTH, 0, IMAGE_HEIGHT, TJPF_RGBA, TJFLAG_STOPONWARNING);
    tjDestroy(handle);
    if (rc != 0) return false;
    out = std::move(img);
    return true;
}

// Lists the keys whose photo cannot be shown: first those with no image text, then those that
// failed to decode, in store order. The threads read strings inside store through pointers, so
// store must not change during the call.
std::vector<std::string> undecodable(const json& store) {
    std::vector<std::string> keys;
    if (!store.is_object()) return keys;
    std::vector<const std::string*> texts;
    std::vector<std::string> names;
    for (auto it = store.begin(); it != store.end(); ++it) {
        const json& image = at(it.value(), "image");
        if (!image.is_string()) {
            keys.push_back(it.key());
            continue;
        }
        names.push_back(it.key());
        texts.push_back(&image.get_ref<const std::string&>());
    }
    // A dozen photos take a dozen decoder runs: shared out over the cores, so a save with all
    // of them still loads at once.
    std::vector<char> shown(texts.size(), 0);
    // Each worker takes the next free index from this counter, so no photo is decoded twice and
    // each slot of shown has one writer. The slots are char because vector<bool> packs neighbours
    // into shared bytes, which would be a data race.
    std::atomic<size_t> next{0};
    auto work = [&] {
        eng::Image pixels;
        for (size_t i = next++; i < texts.size(); i = next++) shown[i] = DiaryPhotos::decode_image(*texts[i], pixels);
    };
    std::vector<std::thread> helpers;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread works too, hence the minus one: 14 photos on 8 cores start 7 helpers, and
    // a single photo starts none.
    const size_t wanted = texts.size() > 1 ? std::min(texts.size(), cores) - 1 : 0;
    try {
        for (size_t h = 0; h < wanted; ++h) helpers.emplace_back(work);
    } catch (const std::system_error& e) {
        // No thread to be had: this one decodes what is left.
        eng::log_warning("Diary photos decoded on one thread: %s", e.what());
    }
    work();
    // The joins must come before shown is read: they make the helpers' results visible here and
    // keep the locals they use alive until they finish.
    for (std::thread& t : helpers) t.join();
    for (size_t i = 0; i < texts.size(); ++i)
        if (!shown[i]) keys.push_back(names[i]);
    return keys;
}

namespace {

// The Lanczos window with three lobes. The formula is 0/0 at zero, so its limit of 1 is returned
// there; from 3 outwards the weight is zero.
double lanczos3(double x) {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// One pass along x of `src` (w x h floats, 4 channels) into `dw` columns.
std::vector<float> resample_rows(const std::vector<float>& src, int w, int h, int dw) {
    std::vector<float> out(size_t(dw) * h * 4, 0.0f);
    // Source pixels per output pixel. When shrinking, the filter is widened by this factor so that
    // skipped pixels still count and fine detail does not alias; when enlarging it keeps its
    // natural width of 3.
    const double scale = double(w) / dw;
    const double support = 3.0 * std::max(1.0, scale);
    const double filter_scale = std::max(1.0, scale);
    for (int x = 0; x < dw; ++x) {
        // Pixel centres lie at half positions. Going from 100 columns to 50, output 0 is centred
        // on 0.5 between source columns 0 and 1, and with a support of 6 its taps run from -5 to
        // 6.
        const double centre = (x + 0.5) * scale - 0.5;
        const int lo = int(std::floor(centre - support)) + 1;
        const int hi = int(std::floor(centre + support));
        std::vector<std::pair<int, double>> taps;
        double total = 0.0;
        for (int i = lo; i <= hi; ++i) {
            const double wgt = lanczos3((i - centre) / filter_scale);
            if (wgt == 0.0) continue;
            // Taps beyond the border reuse the edge pixel. The weight was computed from the
            // unclamped position, so the filter keeps its shape there.
            taps.emplace_back(std::clamp(i, 0, w - 1), wgt);
            total += wgt;
        }
        if (total == 0.0) continue;
        for (int y = 0; y < h; ++y) {
            float* o = &out[(size_t(y) * dw + x) * 4];
            for (const auto& [i, wgt] : taps) {
                const float* s = &src[(size_t(y) * w + i) * 4];
                // Dividing by the total makes the weights add up to 1, so an even colour keeps its
                // brightness.
                for (int c = 0; c < 4; ++c) o[c] += float(wgt / total) * s[c];
            }
        }
    }
    return out;
}

// Swaps rows and columns, turning a w by h picture into h by w, so that resample_rows can serve
// for the vertical pass as well.
std::vector<float> transpose(const std::vector<float>& src, int w, int h) {
    std::vector<float> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) out[(size_t(x) * h + y) * 4 + c] = src[(size_t(y) * w + x) * 4 + c];
    return out;
}

}  // namespace

// Resizes across, transposes, resizes what were the columns, and transposes back. Values stay in
// floating point between the passes, so rounding happens once. Empty input or a size that is not
// positive gives an empty image.
eng::Image lanczos_resize(const eng::Image& src, int width, int height) {
    if (src.empty() || width <= 0 || height <= 0) return eng::Image();
    if (src.width == width && src.height == height) return src;
    std::vector<float> f(src.pixels.begin(), src.pixels.end());
    std::vector<float> a = resample_rows(f, src.width, src.height, width);
    std::vector<float> t = transpose(a, width, src.height);
    std::vector<float> b = resample_rows(t, src.height, width, height);
    std::vector<float> r = transpose(b, height, width);
    eng::Image out(width, height);
    // Lanczos weights can be negative, so sums may overshoot near sharp edges: -3.2 must become 0
    // and 258.7 must become 255 rather than wrap around in a byte.
    for (size_t i = 0; i < r.size(); ++i)
        out.pixels[i] = static_cast<uint8_t>(std::clamp(std::lround(r[i]), 0L, 255L));
    return out;
}

// Width and height are scaled separately, so a photo of another shape is stretched, not cropped.
// An empty string means failure.
std::string encode_image(const eng::Image& photo) {
    const eng::Image sized = lanczos_resize(photo, IMAGE_WIDTH, IMAGE_HEIGHT);
    if (sized.empty()) return {};
    const std::string bytes = eng::encode_jpeg(sized, 88);
    return bytes.empty() ? std::string() : eng::base64_encode(bytes);
}

// All checks and the encoding come before the first write, so a false return leaves state as it
// was.
bool keep_in(json& state, int day, std::string_view key, const eng::Image& photo,
             const std::vector<std::string>& people, int pose, const std::string& expected_image) {
    if (!eligible(state, key) || photo.empty() || pose < 0 || pose > 2) return false;
    const json current = record(state, key);
    const std::string stored = text_at(current, "image");
    // The page must still hold the image the caller saw when it began, otherwise a photo stored
    // meanwhile would be overwritten. A page with no image reads as empty text, so a first photo
    // must expect that.
    if (stored != expected_image) return false;
    // The story may have moved on since the stage was set; a changed cast or a different order
    // refuses the photo.
    if (participants(state, key) != people) return false;
    std::string image = encode_image(photo);
    if (image.empty() || image.size() > MAX_IMAGE_CHARS) return false;
    if (!state.contains("diary_photos") || !state["diary_photos"].is_object())
        state["diary_photos"] = json::object();
    // Replaces the page's whole record, so nothing of an earlier photo remains. The day is clamped
    // to the range that valid_record accepts.
    state["diary_photos"][std::string(key)] = {
        {"day", std::clamp(day, 0, int(MAX_DAY))}, {"people", people}, {"image", std::move(image)},
        {"pose", pose}, {"scene", context(state, key).scene}, {"version", VERSION}};
    return true;
}

// The two results are separate: kept means the photo is in the story state, saved means that the
// save also succeeded. A failed save does not take the photo out again, so callers must handle
// kept without saved.
KeepResult keep(World& world, std::string_view key, const eng::Image& photo,
                const std::vector<std::string>& people, int pose, const std::string& expected_image) {
    KeepResult r;
    r.kept = keep_in(world.voyage.story, world.voyage.day_number, key, photo, people, pose,
                     expected_image);
    if (!r.kept) return r;
    SeaTrade* trade = world.component<SeaTrade>();
    // Without a SeaTrade component there is nothing to save with, and saved is false.
    r.saved = trade && trade->save();
    return r;
}

}  // namespace game::DiaryPhotos
