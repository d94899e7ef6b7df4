/*
 * Reads save files under fixed limits: the byte limit goes to the file read and the value and
 * string limits to the parser, so an oversized file is refused before parsing starts.
 */
#include "data/save_io.h"

#include "engine/core/files.h"
#include "engine/core/json_util.h"

namespace game::SaveIo {

bool read(const std::string& path, std::string& out, size_t max_bytes, std::string* err) {
    return eng::files::read_file(path, out, max_bytes, err);
}

bool read_document(const std::string& path, nlohmann::json& out, std::string* err) {
    std::string text;
    if (!read(path, text, MAX_SAVE_BYTES, err)) return false;
    eng::json_util::ParseLimits limits;
    limits.max_values = MAX_SAVE_VALUES;
    limits.max_string_bytes = MAX_SAVE_STRING_BYTES;
    return eng::json_util::parse_bounded(text, out, limits, err, MAX_SAVE_BYTES);
}

}  // namespace game::SaveIo
