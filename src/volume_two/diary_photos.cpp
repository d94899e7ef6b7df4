#include "volume_two/diary_photos.h"

#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/record_checks.h"
#include "engine/core/crypto.h"

namespace game::DiaryPhotos {

namespace {

using RecordChecks::at;

template <typename List, typename Get>
bool has_id(const List& list, std::string_view id, Get get) {
    return std::any_of(list.begin(), list.end(), [&](const auto& row) { return get(row) == id; });
}

constexpr bool is_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

enum CharClass : unsigned char { BAD, DATA, SPACE, PAD };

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
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
    };
    __m128i ok = _mm_or_si128(_mm_or_si128(in('A', 'Z'), in('a', 'z')),
                              _mm_or_si128(in('/', '9'), _mm_cmpeq_epi8(v, _mm_set1_epi8('+'))));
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
        if (pad == 0) {
            while (end - p >= 16 && sixteen_data(p)) p += 16;
            if (p == end) break;
        }
#endif
        CharClass k = CLASSES[static_cast<unsigned char>(*p++)];
        if (k == DATA) {
            if (pad > 0) return false;
        } else if (k == SPACE) {
            ++spaces;
        } else if (k == PAD) {
            ++pad;
        } else {
            return false;
        }
    }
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

// The size in a JPEG header; the image itself is never decoded.
bool jpeg_size(const std::string& bytes, int& width, int& height) {
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    int subsampling = 0, colorspace = 0;
    int rc = tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<unsigned long>(bytes.size()), &width, &height,
                                 &subsampling, &colorspace);
    tjDestroy(handle);
    return rc == 0;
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
    for (size_t want = 4096;; want *= 8) {
        bool all = want >= clean;
        std::string_view part = all ? base64_text : base64_prefix(base64_text, want);
        std::optional<std::string> bytes = eng::base64_decode(part);
        if (!bytes || bytes->empty()) return false;
        int width = 0, height = 0;
        if (jpeg_size(*bytes, width, height)) {
            return width == IMAGE_WIDTH && height == IMAGE_HEIGHT;
        }
        if (all) return false;
    }
}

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
        if (!seen.insert(p.get<std::string>()).second) return false;
    }
    const json& image = at(record, "image");
    if (!image.is_string()) return false;
    const std::string& text = image.get_ref<const std::string&>();
    // Base64 is plain ASCII, so bytes are characters here; anything else fails the decode.
    if (text.size() < MIN_IMAGE_CHARS || text.size() > MAX_IMAGE_CHARS) return false;
    return image_fits(text);
}

bool valid(const json& value) {
    if (!value.is_object() || value.size() > KEYS.size()) return false;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!is_key(it.key()) || !valid_record(it.value())) return false;
    }
    return true;
}

}  // namespace game::DiaryPhotos
