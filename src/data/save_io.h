#pragma once
// Reading saves within bounds, and what every writer of the data folder shares. The writes
// themselves go through the tree's SaveDisk.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::SaveIo {

// What the player is told when another copy of the game holds the data folder.
inline constexpr const char* ANOTHER_COPY_RUNNING = "另一个澪舟正在运行：这次不会保存进度。";
// And when the folder's lock file is a link, a folder or another kind of file: no lock can be
// taken, so nothing is written rather than writing unguarded.
inline constexpr const char* LOCK_NOT_A_FILE = "锁文件 instance.lock 不是普通文件：这次不会保存进度。";

// A replacement for the atomic file writer (see SaveDisk): "" on success or an English
// error; a failed write leaves the old file whole.
using WriteFn = std::function<std::string(const std::string& path, std::string_view data)>;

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
