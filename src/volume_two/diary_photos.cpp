#include "volume_two/diary_photos.h"

#include <turbojpeg.h>

#include <algorithm>
#include <set>

#include "engine/core/crypto.h"
#include "world/record_checks.h"

namespace game::DiaryPhotos {

namespace {

using RecordChecks::at;

template <typename List, typename Get>
bool has_id(const List& list, std::string_view id, Get get) {
    return std::any_of(list.begin(), list.end(), [&](const auto& row) { return get(row) == id; });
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
    std::optional<std::string> bytes = eng::base64_decode(base64_text);
    if (!bytes || bytes->empty()) return false;
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    // Reads only the header; the image itself is never decoded here.
    int rc = tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(bytes->data()),
                                 static_cast<unsigned long>(bytes->size()), &width, &height,
                                 &subsampling, &colorspace);
    tjDestroy(handle);
    return rc == 0 && width == IMAGE_WIDTH && height == IMAGE_HEIGHT;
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
