#pragma once
// The one seam through which saves, slots and the daily account reach the disk, so that
// tests can make any single write fail and check that nothing is lost.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::SaveIo {

// Returns "" on success or an English error; a failed write leaves the old file whole.
using WriteFn = std::function<std::string(const std::string& path, std::string_view data)>;

// Installs a replacement writer; an empty function puts the atomic file writer back.
void set_writer(WriteFn fn);

// Atomic write (temporary file, fsync, rename) through the installed writer.
std::string write(const std::string& path, std::string_view data);

// Reads a whole file of at most max_bytes; false when missing, unreadable or too large.
bool read(const std::string& path, std::string& out, size_t max_bytes, std::string* err = nullptr);

// What a save document read from disk may be: a full save with all 14 photos is about 2.5 MiB,
// a full hold of 999 fish about 15,000 values, the longest string a photo of a few hundred
// KiB. Any file, however made, is then read or refused within the load and memory budgets.
inline constexpr size_t MAX_SAVE_BYTES = 16u * 1024u * 1024u;
inline constexpr size_t MAX_SAVE_VALUES = 60000;
inline constexpr size_t MAX_SAVE_STRING_BYTES = 2u * 1024u * 1024u;

// Reads and parses a save document within those bounds; false (with the English reason) when
// missing, not a regular file, too large, not JSON or past a bound.
bool read_document(const std::string& path, nlohmann::json& out, std::string* err = nullptr);

}  // namespace game::SaveIo
